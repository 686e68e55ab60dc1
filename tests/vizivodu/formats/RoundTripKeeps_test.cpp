// What the round trip through our own formats lost until mended: the base of every kind of
// style template (loaded and inserted) and the hidden flag of every item kind in the native
// format; through RTF, the cell of an item that starts a paragraph after a nested table, and
// the formatting of an item a header leaves out.
#include "vizivodu/VDStartup.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/RoundTripDocument.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "tests/vizivodu/formats/vdf/VDFBytes.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/Classes.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

class RoundTripKeeps : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }
};

const char *KindName(TVDStyleTemplateKind kind) {
    return kind == vdstkText ? "text" : kind == vdstkPara ? "para" : "para-text";
}

// A template based on another of a kind it may be based on keeps its base in the native
// format, binary and text. Mended: the reader checked each parent id against the template's
// kind before it had read that kind, so a character template lost its character base.
TEST_F(RoundTripKeeps, EveryTemplateKindKeepsItsBaseInTheNativeFormat) {
    struct TCase {
        TVDStyleTemplateKind Child;
        TVDStyleTemplateKind Base;
    };
    constexpr TCase kCases[] = {
        {vdstkText, vdstkText},     {vdstkPara, vdstkPara},         {vdstkPara, vdstkParaText},
        {vdstkParaText, vdstkPara}, {vdstkParaText, vdstkParaText},
    };
    for (const TCase &c : kCases) {
        for (const bool binary : {true, false}) {
            const std::string name = std::string(KindName(c.Child)) + " on " + KindName(c.Base) +
                                     (binary ? " (binary)" : " (text)");
            TVDStyle source(nullptr);
            TVDStyleTemplateCollection &templates = source.GetStyleTemplates();
            TVDStyleTemplate &base = templates.Add();
            base.SetName(u"Base");
            base.SetKind(c.Base);
            TVDStyleTemplate &child = templates.Add();
            child.SetName(u"Child");
            child.SetKind(c.Child);
            child.SetParentId(base.GetId());
            ASSERT_EQ(child.GetParentId(), base.GetId()) << name;
            test::TTestDocument doc(&source);
            doc.StyleTemplates = true;
            doc.AddNL(u"x", 0, 0);
            TVDFOptions options{vdfoSaveTextStyles, vdfoSaveParaStyles};
            if (binary) {
                options.Include(vdfoSaveBinary);
            }
            const std::string bytes = test::SaveVDFBytes(doc, options);

            TVDStyle style(nullptr);
            test::TTestDocument read(&style);
            read.StyleTemplates = true;
            ASSERT_TRUE(test::LoadVDFBytes(read, bytes)) << name;
            const TVDStyleTemplate *readBase = style.GetStyleTemplates().FindItemByName(u"Base");
            const TVDStyleTemplate *readChild = style.GetStyleTemplates().FindItemByName(u"Child");
            ASSERT_TRUE(readBase && readChild) << name;
            EXPECT_EQ(readChild->GetKind(), c.Child) << name;
            EXPECT_EQ(readChild->GetParentId(), readBase->GetId()) << name;
            EXPECT_EQ(readChild->GetParent(), readBase) << name;
        }
    }
}

// A document whose bullets come from the round trip's image list.
class TKeepsImagesDocument : public test::TTestDocument {
public:
    TKeepsImagesDocument(TVDStyle *style, gfx::TCustomImageList &images)
        : TTestDocument(style), FImages(images) {}
    gfx::TCustomImageList *VDFImageListNeeded(int32_t tag) override {
        return tag == FImages.GetTag() ? &FImages : nullptr;
    }

private:
    gfx::TCustomImageList &FImages;
};

// Templates inserted from the native format into a sheet whose template of their base's name
// is of the other kind go without that base. Mended: the merge asked the sheet to link them
// anyway, which refused it and failed the whole insert.
TEST_F(RoundTripKeeps, InsertedTemplatesTakeNoBaseOfTheOtherKind) {
    TVDStyle source(nullptr);
    TVDStyleTemplate &base = source.GetStyleTemplates().Add();
    base.SetName(u"Base");
    base.SetKind(vdstkPara);
    TVDStyleTemplate &child = source.GetStyleTemplates().Add();
    child.SetName(u"Child");
    child.SetKind(vdstkPara);
    child.SetParentId(base.GetId());
    test::TTestDocument doc(&source);
    doc.StyleTemplates = true;
    doc.AddNL(u"x", 0, 0);
    const std::string bytes = test::SaveVDFBytes(doc, {vdfoSaveTextStyles, vdfoSaveParaStyles});

    TVDStyle style(nullptr);
    TVDStyleTemplate &mine = style.GetStyleTemplates().Add();
    mine.SetName(u"Base");
    mine.SetKind(vdstkText);
    test::TTestDocument target(&style);
    target.StyleTemplates = true;
    ASSERT_TRUE(test::InsertVDFBytes(target, bytes));
    const TVDStyleTemplate *inserted = style.GetStyleTemplates().FindItemByName(u"Child");
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetParent(), nullptr);
}

std::unique_ptr<gfx::TGraphic> SmallBitmap() {
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->SetPixelFormat(gfx::pf24bit);
    bitmap->SetSize(2, 2);
    return bitmap;
}

// Every item that is no text keeps its own hidden flag in the native format, binary and text.
// Mended: a tab wrote none of its extra properties, so a hidden tab came back shown.
TEST_F(RoundTripKeeps, EveryItemKindKeepsItsHiddenFlagInTheNativeFormat) {
    using TMake =
        std::function<std::unique_ptr<TCustomVDItemInfo>(TCustomVDData &, gfx::TCustomImageList &)>;
    struct TCase {
        const char *Kind;
        TMake Make;
    };
    const TCase kCases[] = {
        {"tab", [](TCustomVDData &d,
                   gfx::TCustomImageList &) { return std::make_unique<TVDTabItemInfo>(&d); }},
        {"break", [](TCustomVDData &d,
                     gfx::TCustomImageList &) { return std::make_unique<TVDBreakItemInfo>(&d); }},
        {"bullet",
         [](TCustomVDData &d, gfx::TCustomImageList &images) {
             return std::make_unique<TVDBulletItemInfo>(&d, 1, &images, vdvaBaseline);
         }},
        {"hotspot",
         [](TCustomVDData &d, gfx::TCustomImageList &images) {
             return std::make_unique<TVDHotspotItemInfo>(&d, 1, 2, &images, vdvaBaseline);
         }},
        {"picture",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             return std::make_unique<TVDGraphicItemInfo>(&d, SmallBitmap(), vdvaBaseline);
         }},
        {"hot picture",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             return std::make_unique<TVDHotGraphicItemInfo>(&d, SmallBitmap(), vdvaBaseline);
         }},
        {"label",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             return std::make_unique<TVDLabelItemInfo>(&d, 0, u"label");
         }},
        {"sequence",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             return std::make_unique<TVDSeqItemInfo>(&d, u"fig", vdseqDecimal, 0, 1, false);
         }},
        {"page number",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             return std::make_unique<TVDPageNumberItemInfo>(&d, vdpntDecimal, 0);
         }},
        {"page count",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             return std::make_unique<TVDPageCountItemInfo>(&d, vdpntDecimal, 0);
         }},
        {"footnote",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             auto note = std::make_unique<TVDFootnoteItemInfo>(&d, 0, 0, false);
             note->GetDocument().AddNL(u"note", 0, 0);
             return note;
         }},
        {"endnote",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             auto note = std::make_unique<TVDEndnoteItemInfo>(&d, 0, 0, false);
             note->GetDocument().AddNL(u"note", 0, 0);
             return note;
         }},
        {"sidenote",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             auto note = std::make_unique<TVDSidenoteItemInfo>(&d, 0, 0, false);
             note->GetDocument().AddNL(u"note", 0, 0);
             return note;
         }},
        {"text box",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             auto box = std::make_unique<TVDTextBoxItemInfo>(&d, 0, 0, false);
             box->GetDocument().AddNL(u"box", 0, 0);
             return box;
         }},
        {"table",
         [](TCustomVDData &d, gfx::TCustomImageList &) {
             auto table = TVDTableItemInfo::CreateEx(1, 1, &d);
             table->GetCells(0, 0)->Clear();
             table->GetCells(0, 0)->AddNL(u"cell", 0, 0);
             return table;
         }},
    };
    const std::unique_ptr<gfx::TImageList> images = test::MakeRoundTripImages();
    for (const TCase &c : kCases) {
        for (const bool binary : {true, false}) {
            const std::string name = std::string(c.Kind) + (binary ? " (binary)" : " (text)");
            TVDStyle style(nullptr);
            TKeepsImagesDocument doc(&style, *images);
            doc.AddNL(u"before", 0, 0);
            std::unique_ptr<TCustomVDItemInfo> item = c.Make(doc, *images);
            item->ParaNo = item->StyleNo == StyleNoTable ? 0 : -1;
            ASSERT_TRUE(item->SetExtraIntProperty(vdepHidden, 1)) << name;
            doc.AddItem(u"", std::move(item));
            doc.AddNL(u"after", 0, 0);
            TVDFOptions options{vdfoSaveTextStyles, vdfoSaveParaStyles, vdfoSavePicturesBody};
            if (binary) {
                options.Include(vdfoSaveBinary);
            }
            const std::string bytes = test::SaveVDFBytes(doc, options);

            TVDStyle readStyle(nullptr);
            TKeepsImagesDocument read(&readStyle, *images);
            ASSERT_TRUE(test::LoadVDFBytes(read, bytes)) << name;
            ASSERT_EQ(read.ItemCount(), 3) << name;
            EXPECT_TRUE(read.GetItem(1)->IsHiddenNonText()) << name;
        }
    }
}

// An item that starts a paragraph of an outer cell right after a nested table stays in the
// outer cell, after the nested table, whatever its kind. Mended: a note there (with its mark
// or without) did not end the nested table first, so it and the text after it went into the
// nested table's row and the tables came back merged.
TEST_F(RoundTripKeeps, AnItemStartingAParagraphAfterANestedTableStaysInTheOuterCell) {
    struct TCase {
        const char *Item;
        int32_t StyleNo; // of the item, or 0 for text
    };
    constexpr TCase kCases[] = {
        {R"(\chftn{\footnote\pard\plain\itap0 \chftn  note})", StyleNoFootnote},
        {R"({\footnote\pard\plain\itap0 note})", StyleNoFootnote},
        {R"({\field{\*\fldinst {PAGE}}{\fldrslt {1}}})", StyleNoPageNumber},
        {R"({\field{\*\fldinst {NUMPAGES}}{\fldrslt {1}}})", StyleNoPageCount},
        {R"({\field{\*\fldinst {SEQ fig}}{\fldrslt {1}}})", StyleNoSequence},
        {R"({\v\tab})", StyleNoTab},
        {R"({\*\bkmkstart b}{\*\bkmkend b}text)", 0},
    };
    for (const TCase &c : kCases) {
        const std::string rtf =
            std::string(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard\plain before\par)"
                        R"(\pard\intbl\itap1 {\pard\intbl\itap2 nested\nestcell)"
                        R"({\*\nesttableprops\trowd\cellx1000\nestrow}}\pard\intbl\itap1 )") +
            c.Item + R"( after\cell\trowd\cellx3000\row\pard\plain after\par})";
        TVDStyle style(nullptr);
        test::TTestDocument read(&style);
        ASSERT_EQ(test::ReadRTFAddingStyles(rtf, read, true), rtf_ec_OK) << c.Item;
        ASSERT_EQ(read.ItemCount(), 3) << c.Item << "\n" << test::Dump(read);
        const auto *table = dynamic_cast<TVDTableItemInfo *>(read.GetItem(1));
        ASSERT_NE(table, nullptr) << c.Item;
        ASSERT_EQ(table->GetRowCount() * 10 + table->GetColCount(), 11) << c.Item;
        TVDTableCellData &cell = *table->GetCells(0, 0);
        ASSERT_GE(cell.ItemCount(), 2) << c.Item << "\n" << test::Dump(cell);
        const auto *nested = dynamic_cast<TVDTableItemInfo *>(cell.GetItem(0));
        ASSERT_NE(nested, nullptr) << c.Item;
        EXPECT_EQ(nested->GetRowCount() * 10 + nested->GetColCount(), 11) << c.Item;
        EXPECT_TRUE(cell.GetItem(1)->ParaStart(false)) << c.Item;
        EXPECT_EQ(cell.GetItem(1)->StyleNo < 0 ? cell.GetItem(1)->StyleNo : 0, c.StyleNo) << c.Item;
    }
}

// A note or a note's reference mark in a header writes nothing there, not even its formatting
// or link, at a paragraph's start or after text. Mended: the formatting and link written before
// it came back as a text style of nothing, which the document read wrote again in another
// order (its RTF differed at the second way).
TEST_F(RoundTripKeeps, AnItemLeftOutOfAHeaderWritesNoFormattingThere) {
    using TMake = std::function<std::unique_ptr<TCustomVDItemInfo>(TCustomVDData &, int32_t)>;
    struct TCase {
        const char *Kind;
        TMake Make;
    };
    const TCase kCases[] = {
        {"footnote",
         [](TCustomVDData &d, int32_t styleNo) {
             auto note = std::make_unique<TVDFootnoteItemInfo>(&d, styleNo, 0, false);
             note->GetDocument().AddNL(u"note", 0, 0);
             return note;
         }},
        {"endnote",
         [](TCustomVDData &d, int32_t styleNo) {
             auto note = std::make_unique<TVDEndnoteItemInfo>(&d, styleNo, 0, false);
             note->GetDocument().AddNL(u"note", 0, 0);
             return note;
         }},
        {"note reference",
         [](TCustomVDData &d, int32_t styleNo) {
             return std::make_unique<TVDNoteReferenceItemInfo>(&d, styleNo);
         }},
    };
    for (const TCase &c : kCases) {
        for (const bool atStart : {true, false}) {
            const std::string what = std::string(c.Kind) + (atStart ? " at the start" : "");
            TVDStyle style(nullptr);
            TFontInfo &marked = style.GetTextStyles().Add();
            marked.SetStyle({gfx::fsStrikeOut});
            marked.SetJump(true);
            test::TTestDocument doc(&style);
            doc.AddNL(u"main", 0, 0);
            test::TTestDocument header(&style);
            if (!atStart) {
                header.AddNL(u"head", 0, 0);
            }
            std::unique_ptr<TCustomVDItemInfo> item =
                c.Make(header, style.GetTextStyles().GetCount() - 1);
            item->ParaNo = 0;
            item->Tag = u"report.rtf";
            header.AddItem(u"", std::move(item));
            if (!atStart) {
                header.GetItem(header.ItemCount() - 1)->SetSameAsPrev(true);
            }
            header.AddNL(u"after", 0, -1);
            rtl::TMemoryStream stream;
            TVDRTFSavingData saving;
            ASSERT_TRUE(doc.SaveRTFToStream(stream, false, 0, gfx::clWindow, nullptr, saving,
                                            vdrtfdtMain, true, false, &header, nullptr, nullptr,
                                            nullptr, nullptr, nullptr))
                << what;
            const std::string rtf(reinterpret_cast<const char *>(stream.GetMemory()),
                                  size_t(stream.GetSize()));
            ASSERT_NE(rtf.find("{\\header"), std::string::npos) << what;
            EXPECT_EQ(rtf.find("\\strike"), std::string::npos) << what;
            EXPECT_EQ(rtf.find("HYPERLINK"), std::string::npos) << what;
        }
    }
}

} // namespace
} // namespace vizivodu
