// Headers and footers on style sheets of their own, saved with the document as RTF and DOCX:
// both are written with their styles (also as LibreOffice lays the files out), the styles added
// for the save are gone afterwards, a header or footer that disagrees about style templates
// fails the save (and an RTF read) instead of being left out.
#include "vizivodu/formats/common/VDHFSavingData.h"

#include "tests/support/Commands.h"
#include "tests/support/StreamBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/formats/StyledItemsTestSupport.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"

#include <functional>

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

// The counts of the three style collections.
std::string Counts(const TVDStyle &style) {
    return std::to_string(style.GetTextStyles().GetCount()) + "/" +
           std::to_string(style.GetParaStyles().GetCount()) + "/" +
           std::to_string(style.GetListStyles().GetCount());
}

// A sheet of its own with a text and a paragraph style the main sheet lacks (indexes past its
// own), used by the header and footer's only paragraph.
struct THFView {
    explicit THFView(const char16_t *text) {
        View.SetStyle(&Style);
        TFontInfo &font = Style.GetTextStyles().AddFont(u"Courier New", 20, gfx::clRed, gfx::clNone,
                                                        {gfx::fsBold});
        font.SetSize(20);
        Style.GetParaStyles().Add().SetAlignment(vdaCenter);
        View.AddNL(text, Style.GetTextStyles().GetCount() - 1,
                   Style.GetParaStyles().GetCount() - 1);
    }
    test::TLayoutStyle Style;
    TViziVodu View{nullptr};
};

class HeaderFooterSaving : public testing::Test {
protected:
    HeaderFooterSaving() {
        Main.SetStyle(&Style);
        Main.AddNL(u"Body words", 0, 0);
        Main.RTFOptions.Include(vdrtfSaveHeaderFooter);
        TVDRTFReaderProperties &props = *Main.GetRTFReadProperties();
        props.SetHeader(&Header.View.GetVDData(), vdhftNormal);
        props.SetFooter(&Footer.View.GetVDData(), vdhftNormal);
    }

    std::string SaveRTF(bool expected = true) {
        rtl::TMemoryStream stream;
        EXPECT_EQ(Main.SaveRTFToStream(stream, false), expected);
        return wbtest::StreamBytes(stream);
    }
    std::string SaveDocX(bool expected = true) {
        rtl::TMemoryStream stream;
        EXPECT_EQ(Main.SaveDocXToStream(stream, false), expected);
        std::string bytes = wbtest::StreamBytes(stream);
        if (expected) {
            test::UnpackEntries(bytes); // holds its parts against the schema's order
        }
        return bytes;
    }

    test::TLayoutStyle Style;
    TViziVodu Main{nullptr};
    THFView Header{u"Header words"};
    THFView Footer{u"Footer words"};
};

TEST_F(HeaderFooterSaving, RTFKeepsHeaderAndFooterWithTheirStylesAndFreesTheAddedStyles) {
    const std::string before = Counts(Style);
    const std::string rtf = SaveRTF();
    EXPECT_EQ(Counts(Style), before);
    ASSERT_NE(rtf.find("{\\header "), std::string::npos) << rtf;
    ASSERT_NE(rtf.find("{\\footer "), std::string::npos) << rtf;

    // Read back into a viewer on a sheet of the main kind: the header's font and alignment came
    // through.
    test::TLayoutStyle backStyle;
    TViziVodu back(nullptr);
    back.SetStyle(&backStyle);
    TViziVodu header(nullptr), footer(nullptr);
    header.SetStyle(&backStyle);
    footer.SetStyle(&backStyle);
    back.GetRTFReadProperties()->SetHeader(&header.GetVDData(), vdhftNormal);
    back.GetRTFReadProperties()->SetFooter(&footer.GetVDData(), vdhftNormal);
    back.GetRTFReadProperties()->SetTextStyleMode(vdrsAddIfNeeded);
    back.GetRTFReadProperties()->SetParaStyleMode(vdrsAddIfNeeded);
    rtl::TMemoryStream in;
    in.Write(rtf.data(), int32_t(rtf.size()));
    in.SetPosition(0);
    ASSERT_TRUE(back.LoadRTFFromStream(in));
    EXPECT_EQ(test::Dump(back.GetVDData()), "P0:Body words");
    ASSERT_EQ(header.GetVDData().ItemCount(), 1);
    EXPECT_EQ(rtl::Utf16ToUtf8(header.GetVDData().GetItemText(0)), "Header words");
    EXPECT_EQ(rtl::Utf16ToUtf8(footer.GetVDData().GetItemText(0)), "Footer words");
    const TFontInfo &font =
        backStyle.GetTextStyles().GetItem(header.GetVDData().GetItem(0)->StyleNo);
    EXPECT_EQ(font.GetFontName(), u"Courier New");
    EXPECT_EQ(font.GetSize(), 20);
    EXPECT_TRUE(font.GetStyle().Contains(gfx::fsBold));
    EXPECT_EQ(
        backStyle.GetParaStyles().GetItem(header.GetVDData().GetItem(0)->ParaNo).GetAlignment(),
        vdaCenter);
}

TEST_F(HeaderFooterSaving, DocXKeepsHeaderAndFooterAndFreesTheAddedStyles) {
    const std::string before = Counts(Style);
    const auto entries = test::UnpackEntries(SaveDocX());
    EXPECT_EQ(Counts(Style), before);
    const std::string header = test::EntryText(entries, "word/header.xml");
    const std::string footer = test::EntryText(entries, "word/footer.xml");
    EXPECT_NE(header.find("Header words"), std::string::npos) << header;
    EXPECT_NE(header.find("Courier New"), std::string::npos) << header;
    EXPECT_NE(footer.find("Footer words"), std::string::npos) << footer;
    const std::string document = test::EntryText(entries, "word/document.xml");
    EXPECT_NE(document.find("<w:headerReference w:type=\"default\" r:id=\"rIdHF0\"/>"),
              std::string::npos);
    EXPECT_NE(document.find("<w:footerReference w:type=\"default\" r:id=\"rIdHF1\"/>"),
              std::string::npos);
}

// Mended: a header or footer ending with a table was written with a paragraph end after the
// table's last row, which came back as an empty paragraph at its end (one more with each save
// through RTF of a header that ended with one).
TEST_F(HeaderFooterSaving, AHeaderEndingWithATableComesBackWithoutAnEmptyParagraph) {
    for (THFView *view : {&Header, &Footer}) {
        view->View.GetVDData().AddItem(u"",
                                       TVDTableItemInfo::CreateEx(1, 2, &view->View.GetVDData()));
    }
    const std::string rtf = SaveRTF();
    test::TLayoutStyle backStyle;
    TViziVodu back(nullptr), header(nullptr), footer(nullptr);
    for (TViziVodu *v : {&back, &header, &footer}) {
        v->SetStyle(&backStyle);
    }
    back.GetRTFReadProperties()->SetHeader(&header.GetVDData(), vdhftNormal);
    back.GetRTFReadProperties()->SetFooter(&footer.GetVDData(), vdhftNormal);
    rtl::TMemoryStream in;
    in.Write(rtf.data(), int32_t(rtf.size()));
    in.SetPosition(0);
    ASSERT_TRUE(back.LoadRTFFromStream(in));
    for (TViziVodu *v : {&header, &footer}) {
        TCustomVDData &doc = v->GetVDData();
        ASSERT_EQ(doc.ItemCount(), 2) << rtf;
        EXPECT_EQ(doc.GetItem(1)->StyleNo, StyleNoTable) << rtf;
    }
}

// An empty header document holds no header: written as one, it would give other programs an
// empty header area the document never had (and a text style of its own when read again).
TEST_F(HeaderFooterSaving, AnEmptyHeaderIsNotWritten) {
    Header.View.GetVDData().Clear();
    const std::string rtf = SaveRTF();
    EXPECT_EQ(rtf.find("{\\header"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\footer "), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Footer words"), std::string::npos) << rtf;
}

// A first-page header or footer was written without the title page that shows it: other programs
// printed the running header on page 1. The title page is written once, also when the document
// parameters ask for one, and not without a first-page header or footer.
TEST_F(HeaderFooterSaving, AFirstPageHeaderComesWithATitlePage) {
    auto count = [](const std::string &text, const std::string &word) {
        int n = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count(SaveRTF(), "\\titlepg"), 0);
    EXPECT_EQ(count(test::EntryText(test::UnpackEntries(SaveDocX()), "word/document.xml"),
                    "<w:titlePg/>"),
              0);
    THFView first{u"First page"};
    TVDRTFReaderProperties &props = *Main.GetRTFReadProperties();
    for (const bool footer : {false, true}) {
        props.SetHeader(footer ? nullptr : &first.View.GetVDData(), vdhftFirstPage);
        props.SetFooter(footer ? &first.View.GetVDData() : nullptr, vdhftFirstPage);
        for (const bool params : {false, true}) {
            SCOPED_TRACE(std::string(footer ? "footer" : "header") +
                         (params ? ", parameters" : ""));
            if (params) {
                Main.RTFOptions.Include(vdrtfSaveDocParameters);
                Main.GetDocParameters()->TitlePage = true;
            }
            const std::string rtf = SaveRTF();
            EXPECT_EQ(count(rtf, "\\titlepg"), 1) << rtf;
            EXPECT_LT(rtf.find("\\titlepg"), rtf.find(footer ? "{\\footerf " : "{\\headerf "));
            const std::string document =
                test::EntryText(test::UnpackEntries(SaveDocX()), "word/document.xml");
            EXPECT_EQ(count(document, "<w:titlePg/>"), 1) << document;
            EXPECT_LT(document.find("<w:pgMar") == std::string::npos ? 0
                                                                     : document.find("<w:pgMar"),
                      document.find("<w:titlePg/>"));
            Main.RTFOptions.Exclude(vdrtfSaveDocParameters);
        }
    }
    props.SetHeader(nullptr, vdhftFirstPage);
    props.SetFooter(nullptr, vdhftFirstPage);
}

// The try-out programs, as an application reading whole documents would, give the reader a
// document for each of the six kinds; most stay empty. The DOCX wrote the empty first-page ones
// as parts and with them a title page, so page 1 lost its running header and footer (and a
// one-page document lost them altogether). Only the documents with items are written, as in RTF,
// and LibreOffice prints the header and the footer on page 1.
TEST_F(HeaderFooterSaving, EmptyFirstPageAndEvenPageDocumentsMakeNoTitlePage) {
    TViziVodu firstHeader(nullptr), firstFooter(nullptr), evenHeader(nullptr), evenFooter(nullptr);
    TVDRTFReaderProperties &props = *Main.GetRTFReadProperties();
    props.SetHeader(&firstHeader.GetVDData(), vdhftFirstPage);
    props.SetFooter(&firstFooter.GetVDData(), vdhftFirstPage);
    props.SetHeader(&evenHeader.GetVDData(), vdhftEvenPages);
    props.SetFooter(&evenFooter.GetVDData(), vdhftEvenPages);
    const rtl::TScopeExit forget([&]() noexcept {
        for (const TVDHFType kind : {vdhftFirstPage, vdhftEvenPages}) {
            props.SetHeader(nullptr, kind);
            props.SetFooter(nullptr, kind);
        }
    });
    for (TViziVodu *view : {&firstHeader, &firstFooter, &evenHeader, &evenFooter}) {
        view->SetStyle(&Style);
    }
    const std::string docx = SaveDocX();
    const auto entries = test::UnpackEntries(docx);
    for (const char *part : {"word/headerFirstPage.xml", "word/footerFirstPage.xml",
                             "word/headerEvenPages.xml", "word/footerEvenPages.xml"}) {
        EXPECT_TRUE(test::EntryText(entries, part).empty()) << part;
    }
    const std::string document = test::EntryText(entries, "word/document.xml");
    EXPECT_EQ(document.find("<w:titlePg/>"), std::string::npos) << document;
    EXPECT_EQ(document.find("w:type=\"first\""), std::string::npos) << document;
    EXPECT_EQ(document.find("w:type=\"even\""), std::string::npos) << document;
    EXPECT_NE(test::EntryText(entries, "word/header.xml").find("Header words"), std::string::npos);
    EXPECT_EQ(SaveRTF().find("\\titlepg"), std::string::npos);

    if (!wbtest::HaveTool("soffice") || !wbtest::HaveTool("pdftotext")) {
        GTEST_SKIP() << "soffice or pdftotext is missing";
    }
    wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string();
    wbtest::WriteFileBytes(folder / "onepage.docx", docx);
    wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                       "/profile --headless --convert-to pdf onepage.docx >/dev/null 2>&1");
    const std::string page1 = wbtest::PdfPageText(dir + "/onepage.pdf", 1);
    EXPECT_NE(page1.find("Header words"), std::string::npos) << page1;
    EXPECT_NE(page1.find("Footer words"), std::string::npos) << page1;
    EXPECT_NE(page1.find("Body words"), std::string::npos) << page1;
}

// A list in the header adds a list style to the main sheet for the save only.
TEST_F(HeaderFooterSaving, ListStylesAddedForTheHeaderGoAfterwards) {
    Header.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    TCustomVDData &header = Header.View.GetVDData();
    header.SetListMarkerInfo(-1, Header.Style.GetListStyles().GetCount() - 1, 0, 1, 0, false);
    header.AddNL(u"Item", 0, -1);
    const std::string before = Counts(Style);
    EXPECT_NE(SaveRTF().find("{\\*\\listtable"), std::string::npos);
    EXPECT_EQ(Counts(Style), before);
    const auto entries = test::UnpackEntries(SaveDocX());
    EXPECT_NE(test::EntryText(entries, "word/numbering.xml").find("<w:abstractNum"),
              std::string::npos);
    EXPECT_EQ(Counts(Style), before);
}

// A header on the main sheet is written as it is; selections never get headers.
TEST_F(HeaderFooterSaving, SharedSheetAndSelectionNeedNoCopy) {
    TViziVodu shared(nullptr);
    shared.SetStyle(&Style);
    shared.AddNL(u"Shared header", 1, 0);
    Main.GetRTFReadProperties()->SetHeader(&shared.GetVDData(), vdhftNormal);
    TVDHFSavingData hf;
    hf.ProcessVDData(0, &shared.GetVDData(), Main);
    TCustomVDData *doc = nullptr;
    TCustomViziVodu *vd = nullptr;
    ASSERT_TRUE(hf.GetVDDataByIndex(0, doc));
    ASSERT_TRUE(hf.GetVDByIndex(0, vd));
    EXPECT_EQ(doc, &shared.GetVDData());
    EXPECT_EQ(vd, nullptr);
    EXPECT_FALSE(hf.GetVDDataByIndex(6, doc));
    EXPECT_FALSE(hf.GetVDByIndex(-1, vd));
    EXPECT_NE(SaveRTF().find("Shared header"), std::string::npos);

    Main.GetVDData().SelectAll();
    rtl::TMemoryStream stream;
    ASSERT_TRUE(Main.SaveRTFToStream(stream, true));
    EXPECT_EQ(wbtest::StreamBytes(stream).find("{\\header"), std::string::npos);
}

// A selection is a fragment of the text: its DOCX has neither header nor footer parts, nor
// references to them, and leaves the header and footer sheets as they were.
TEST_F(HeaderFooterSaving, ASelectionSavedAsDocXHasNoHeaderOrFooter) {
    const std::string before = Counts(Header.Style);
    Main.Format();
    Main.SelectAll();
    rtl::TMemoryStream stream;
    ASSERT_TRUE(Main.SaveDocXToStream(stream, true));
    const auto entries = test::UnpackEntries(wbtest::StreamBytes(stream));
    EXPECT_TRUE(test::EntryText(entries, "word/header.xml").empty());
    EXPECT_TRUE(test::EntryText(entries, "word/footer.xml").empty());
    const std::string document = test::EntryText(entries, "word/document.xml");
    EXPECT_NE(document.find("Body words"), std::string::npos) << document;
    EXPECT_EQ(document.find("Reference"), std::string::npos) << document;
    EXPECT_EQ(test::EntryText(entries, "word/_rels/document.xml.rels").find("rIdHF"),
              std::string::npos);
    EXPECT_EQ(test::EntryText(entries, "[Content_Types].xml").find("header"), std::string::npos);
    EXPECT_EQ(Counts(Header.Style), before);
}

// Style templates: the two errors, each failing the save with the main sheet as it was.
TEST_F(HeaderFooterSaving, StyleTemplateMismatchFailsTheSave) {
    struct TCase {
        const char *Name;
        bool HeaderUsesTemplates;
        bool HeaderSharesTemplates;
        TVDStyleTemplateInsertMode HeaderMode;
        const char16_t *Message;
    };
    const TCase cases[] = {
        {"own templates", true, false, vdstimUseTargetFormatting,
         u"Headers/footers must use StyleTemplates of the main document"},
        {"templates unused", false, true, vdstimUseTargetFormatting,
         u"Headers/footers and main document have mismatched values of UseStyleTemplates "
         u"and/or StyleTemplateInsertMode"},
        {"other insert mode", true, true, vdstimIgnoreSourceStyleTemplates,
         u"Headers/footers and main document have mismatched values of UseStyleTemplates "
         u"and/or StyleTemplateInsertMode"},
    };
    Main.UseStyleTemplates = true;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Header.View.UseStyleTemplates = c.HeaderUsesTemplates;
        Header.View.StyleTemplateInsertMode = c.HeaderMode;
        Header.Style.SetMainVDStyle(c.HeaderSharesTemplates ? &Style : nullptr);
        Footer.View.UseStyleTemplates = true;
        Footer.Style.SetMainVDStyle(&Style);
        try {
            CheckStyleTemplates(&Header.View.GetVDData(), Main);
            ADD_FAILURE() << "no error";
        } catch (const EViziVoduError &e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        const std::string before = Counts(Style);
        SaveRTF(false);
        EXPECT_EQ(Counts(Style), before);
        SaveDocX(false);
        EXPECT_EQ(Counts(Style), before);
        EXPECT_EQ(Header.View.GetVDData().ItemCount(), 1);

        // Reading RTF into such a header fails before the header is touched.
        rtl::TMemoryStream in;
        const std::string rtf = "{\\rtf1{\\header x\\par}y\\par}";
        in.Write(rtf.data(), int32_t(rtf.size()));
        in.SetPosition(0);
        EXPECT_EQ(Main.GetRTFReadProperties()->ReadFromStream(in, Main.GetVDData(), true),
                  rtf_ec_Exception);
        EXPECT_EQ(rtl::Utf16ToUtf8(Header.View.GetVDData().GetItemText(0)), "Header words");
    }
}

// The save writes an item in the text style its paragraph's template gives it, and keeps that
// style in the item; with headers or footers the styles added during the save were all freed
// afterwards, so a run, tab, label, field, sequence or note named a style past the sheet's end
// and came back from the next save in a style taken from elsewhere. Mended: the styles the
// documents still name stay.
TEST_F(HeaderFooterSaving, ItemsKeepTheTemplateStylesTheSaveGaveThem) {
    TVDStyleTemplate &heading = Style.GetStyleTemplates().Add();
    heading.SetName(u"Heading");
    heading.SetKind(vdstkParaText);
    const int32_t paraNo = Style.GetParaStyles().GetCount();
    Style.GetParaStyles().Add().SetStyleTemplateId(heading.GetId());
    const int32_t styleNo = Style.GetTextStyles().GetCount();
    Style.GetTextStyles().AddFont(u"Courier New", 14, gfx::clRed, gfx::clNone, {gfx::fsItalic});
    Main.UseStyleTemplates = true;
    for (THFView *view : {&Header, &Footer}) {
        view->View.UseStyleTemplates = true;
        view->Style.SetMainVDStyle(&Style);
    }
    const std::pair<const char *, std::function<void()>> saves[] = {
        {"RTF", [this] { SaveRTF(); }}, {"DOCX", [this] { SaveDocX(); }}};
    TFontInfo own(nullptr);
    own.Assign(Style.GetTextStyles().GetItem(styleNo));
    for (const test::TStyledItemKind &kind : test::StyledItemKinds()) {
        for (const auto &[format, save] : saves) {
            SCOPED_TRACE(std::string(kind.Name) + " saved as " + format);
            TCustomVDData &doc = Main.GetVDData();
            doc.Clear();
            while (Style.GetTextStyles().GetCount() > styleNo + 1) { // the last case's
                Style.GetTextStyles().Delete(Style.GetTextStyles().GetCount() - 1);
            }
            doc.AddNL(u"Heading", 0, paraNo);
            test::AddStyledItem(doc, kind, styleNo);
            save();
            TCustomVDItemInfo &last = *doc.GetItem(doc.ItemCount() - 1);
            const int32_t named = last.IsText() ? last.StyleNo : last.GetAssociatedTextStyleNo();
            if (named >= Style.GetTextStyles().GetCount()) {
                ADD_FAILURE() << "style " << named << " of " << Style.GetTextStyles().GetCount();
                continue;
            }
            const TFontInfo &shown = Style.GetTextStyles().GetItem(named);
            EXPECT_EQ(shown.GetFontName(), own.GetFontName());
            EXPECT_EQ(shown.GetStyle(), own.GetStyle());
            EXPECT_EQ(shown.GetColor(), own.GetColor());
        }
    }
}

// A file that cannot be made fails the save; the main sheet is as it was.
TEST_F(HeaderFooterSaving, UnwritableFileFailsTheSave) {
    const std::string before = Counts(Style);
    EXPECT_FALSE(Main.SaveRTF(u"/nonexistent-folder/x.rtf", false));
    EXPECT_FALSE(Main.SaveDocX(u"/nonexistent-folder/x.docx", false));
    EXPECT_EQ(Counts(Style), before);
}

// LibreOffice lays out both files with the header and the footer on the page.
TEST_F(HeaderFooterSaving, LibreOfficeShowsHeaderAndFooter) {
    if (!wbtest::HaveTool("soffice") || !wbtest::HaveTool("pdftotext")) {
        GTEST_SKIP() << "soffice or pdftotext is missing";
    }
    wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string();
    wbtest::WriteFileBytes(folder / "hfrtf.rtf", SaveRTF());
    wbtest::WriteFileBytes(folder / "hfdocx.docx", SaveDocX());
    wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                       "/profile --headless --convert-to pdf --outdir '" + dir +
                       "/pdf' hfrtf.rtf hfdocx.docx >/dev/null 2>&1");
    for (const char *name : {"hfrtf", "hfdocx"}) {
        SCOPED_TRACE(name);
        const std::string text = wbtest::RunCommand("pdftotext -raw -enc UTF-8 '" + dir + "/pdf/" +
                                                    name + ".pdf' - 2>&1");
        const size_t header = text.find("Header words");
        const size_t body = text.find("Body words");
        const size_t footer = text.find("Footer words");
        ASSERT_NE(header, std::string::npos) << text;
        ASSERT_NE(body, std::string::npos) << text;
        ASSERT_NE(footer, std::string::npos) << text;
        EXPECT_LT(header, body);
        EXPECT_LT(body, footer);
    }
}

} // namespace
} // namespace vizivodu
