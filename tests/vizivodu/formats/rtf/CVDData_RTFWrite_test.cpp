// The RTF writer: the frame and body bytes of small documents, the items' groups, tables,
// notes, lists and failures.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/StyleTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vizivodu {
namespace {

class RTFWriter : public testing::Test {
protected:
    RTFWriter() : Style(nullptr), Doc(&Style) { Doc.SetRTFOptions({}); }

    TVDStyle Style;
    test::TTestDocument Doc;
};

TEST_F(RTFWriter, OneParagraphWritesTheFrameAndTheText) {
    Doc.AddNL(u"Hi", 0, 0);
    // The default sheet's text styles bring their colours; code page 0 is the system's 1251.
    EXPECT_EQ(
        test::SaveRTFBytes(Doc),
        "{\\rtf1\\fbidis\\ansi\\ansicpg1251\\uc0\\deff0\\deflang0\\deflangfe0\\ftnrstpg"
        "{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl;\\red0\\green0\\blue255;"
        "\\red0\\green0\\blue128;\\red128\\green0\\blue0;\\red0\\green128\\blue0;}"
        "\r\n\r\n\r\n\\pard\\plain\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\f0\\af0\\fs20\\afs20 "
        "Hi\\par}");
}

TEST_F(RTFWriter, AnEmptyDocumentWritesNothing) {
    EXPECT_EQ(test::SaveRTFBytes(Doc), "");
}

// A document whose selection is saved by one of its items (as a table saves selected cells).
class TPartlySavingDocument : public test::TTestDocument {
public:
    using test::TTestDocument::TTestDocument;
    TCustomVDItemInfo *GetItemSavingRange(TVDFSaveScope scope) override {
        return scope == vdfss_Selection ? GetItem(0) : nullptr;
    }
};

// The selection's range here is the whole document; the item that saves the selection itself
// must still keep the writer from writing it.
TEST(RTFWriterSelection, APartlySavedItemWritesNothing) {
    TVDStyle style(nullptr);
    TPartlySavingDocument doc(&style);
    doc.AddNL(u"whole", 0, 0);
    EXPECT_EQ(test::SaveRTFBytes(doc, true), "");
    EXPECT_NE(test::SaveRTFBytes(doc, false).find("whole"), std::string::npos);
}

TEST_F(RTFWriter, TwoParagraphsOfOneStyleShareTheirFormatting) {
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNL(u"b", 0, 0);
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("a\r\n\\par b"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\pard"), rtf.rfind("\\pard")) << rtf;
}

TEST_F(RTFWriter, ALineBreakWritesLineWithoutParagraphFormatting) {
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNL(u"b", 0, -1);
    Doc.GetItem(1)->SetBR(true);
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("a\r\n\\line b"), std::string::npos) << rtf;
}

TEST_F(RTFWriter, ACheckpointNamedWithSpacesWritesAnUnderscoredBookmark) {
    Doc.AddNL(u"a", 0, 0);
    Doc.SetCheckpointInfo(0, {}, u"my mark", false);
    EXPECT_NE(test::SaveRTFBytes(Doc).find("{\\*\\bkmkstart my_mark}{\\*\\bkmkend my_mark}"),
              std::string::npos);
}

// A link to a place in a file: the file is the field's argument, the place its \l switch
// (percent-encoded with the rest), and reading the field back joins them again. A place in this
// document is the name its bookmark is written under (a link kept "-" where the bookmark had
// "_"). The instruction is a group of its own inside \fldinst: pandoc reads no other form, and
// lost the link and its words.
TEST(RTFWriterLinks, APlaceInAFileIsTheBookmarkSwitch) {
    const struct {
        std::u16string Target;
        std::string Instruction;
        std::u16string ReadBack;
    } cases[] = {
        {u"notes.rtf#part 2", "HYPERLINK \"notes.rtf\" \\\\l \"part%202\"", u"notes.rtf#part 2"},
        {u"#top", "HYPERLINK  \\\\l \"top\"", u"#top"},
        {u"#part-2 b", "HYPERLINK  \\\\l \"part_2_b\"", u"#part_2_b"},
    };
    for (const auto &c : cases) {
        TVDStyle style(nullptr);
        test::TTestDocument doc(&style);
        doc.SetRTFOptions({});
        TFontInfo &link = style.GetTextStyles().Add();
        link.SetJump(true);
        doc.AddNL(u"see ", 0, 0);
        doc.AddNLTag(u"there", link.GetIndex(), -1, c.Target);
        const std::string rtf = test::SaveRTFBytes(doc);
        EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{" + c.Instruction + "}}{\\fldrslt "),
                  std::string::npos)
            << rtf;
        TVDStyle backStyle(nullptr);
        test::TTestDocument back(&backStyle);
        TVDRTFReaderProperties props;
        props.SetBasePathLinks(false);
        ASSERT_EQ(test::ReadRTFBytes(rtf, back, props), rtf_ec_OK);
        ASSERT_EQ(back.ItemCount(), 2) << rtf;
        EXPECT_TRUE(backStyle.GetTextStyles().GetItem(back.GetItem(1)->StyleNo).GetJump());
        EXPECT_EQ(back.GetItem(1)->Tag, c.ReadBack);
    }
}

// A document of a direction, for the frame's direction word.
class TFrameDocument : public test::TTestDocument {
public:
    using test::TTestDocument::TTestDocument;
    TVDBiDiMode GetBiDiMode() override { return Direction; }
    TVDBiDiMode Direction = vdbdUnspecified;
};

// The frame of a complete document: its direction, the endnote separators, the A4 page of a
// document without parameters, the page colour in the colour table, and the bookmark of a
// checkpoint after the last item.
TEST(RTFWriterFrame, WordsOfTheWholeDocument) {
    const struct {
        const char *Name;
        std::function<void(TFrameDocument &)> Make;
        gfx::TColor Color;
        std::string Expected;
    } cases[] = {
        {"LeftToRight", [](TFrameDocument &d) { d.Direction = vdbdLeftToRight; }, gfx::clWindow,
         "\\deflangfe0\\ltrdoc"},
        {"RightToLeft", [](TFrameDocument &d) { d.Direction = vdbdRightToLeft; }, gfx::clWindow,
         "\\deflangfe0\\rtldoc"},
        {"Endnote",
         [](TFrameDocument &d) {
             test::AddNote<TVDEndnoteItemInfo>(
                 d, [](TVDEndnoteItemInfo &n) { n.GetDocument().AddNL(u"end", 0, 0); });
         },
         gfx::clWindow,
         "\\fet2{\\*\\aftnsep\\pard\\plain\\chftnsep }{\\*\\aftnsepc\\pard\\plain"
         "\\chftnsepc}{\\fonttbl"},
        {"A4WithoutParameters",
         [](TFrameDocument &d) { d.SetRTFOptions({vdrtfSaveDocParameters}); }, gfx::clWindow,
         "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\r\n{\\fonttbl"},
        {"PageColour", [](TFrameDocument &) {}, gfx::clRed,
         "\\red0\\green128\\blue0;\\red255\\green0\\blue0;}"},
        {"CheckpointAfterTheLastItem",
         [](TFrameDocument &d) { d.AddNamedCheckpointExTag(u"", false, {}); }, gfx::clWindow,
         "a{\\*\\bkmkstart ViziVoduCheckpoint0}{\\*\\bkmkend ViziVoduCheckpoint0}\\par}"},
    };
    for (const auto &c : cases) {
        TVDStyle style(nullptr);
        TFrameDocument doc(&style);
        doc.SetRTFOptions({});
        doc.AddNL(u"a", 0, 0);
        c.Make(doc);
        rtl::TMemoryStream stream;
        TVDRTFSavingData saving;
        ASSERT_TRUE(doc.SaveRTFToStream(stream, false, 0, c.Color, nullptr, saving, vdrtfdtMain,
                                        true, false, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr));
        const std::string rtf(reinterpret_cast<const char *>(stream.GetMemory()),
                              size_t(stream.GetSize()));
        EXPECT_NE(rtf.find(c.Expected), std::string::npos) << c.Name << "\n" << rtf;
    }
}

// Without style templates, the option writes every standard paragraph and text style into a
// style sheet, and the body names its styles by their numbers there; a reader takes the sheet.
TEST_F(RTFWriter, TheSimpleStyleSheetNamesEveryStandardStyle) {
    Doc.SetRTFOptions({vdrtfSaveStyleSheet});
    Doc.AddNL(u"a", 1, 0);
    const std::string rtf = test::SaveRTFBytes(Doc);
    const int32_t paras = Style.GetParaStyles().GetCount();
    for (const std::string &expected :
         {std::string("{\\stylesheet{\\s0\\fi0"), std::string("{\\*\\cs") + std::to_string(paras),
          std::string("Heading;}"), std::string("\\pard\\s0\\plain"),
          "\\cs" + std::to_string(paras + 1) + "\\f0"}) {
        EXPECT_NE(rtf.find(expected), std::string::npos) << expected << "\n" << rtf;
    }
    TVDRTFReader reader;
    std::vector<std::string> entries;
    reader.OnStyleSheet = [&entries](TVDRTFReader &r) {
        for (int32_t i = 0; i < r.StyleSheet().Count(); ++i) {
            const TVDRTFStyleSheetEntry &e = r.StyleSheet()[i];
            entries.push_back(std::to_string(e.FNumber) +
                              (e.FStyleType == rtf_sst_Par ? "p " : "c ") +
                              rtl::Utf16ToUtf8(e.FName));
        }
    };
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    ASSERT_EQ(reader.ReadFromStream(stream), rtf_ec_OK);
    ASSERT_EQ(entries.size(), size_t(paras + Style.GetTextStyles().GetCount()));
    EXPECT_EQ(entries[0],
              "0p " + rtl::Utf16ToUtf8(Style.GetParaStyles().GetItem(0).GetStyleName()));
    EXPECT_EQ(entries[size_t(paras) + 1], std::to_string(paras + 1) + "c Heading");
}

TEST_F(RTFWriter, TheFallbackCountFollowsTheDuplicateOption) {
    Doc.AddNL(u"Ж", 0, 0);
    EXPECT_NE(test::SaveRTFBytes(Doc).find("\\uc0\\deff0"), std::string::npos);
    Doc.SetRTFOptions({vdrtfDuplicateUnicode});
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("\\uc1\\deff0"), std::string::npos);
    EXPECT_NE(rtf.find("\\u1046 \\'c6"), std::string::npos) << rtf;
}

TEST_F(RTFWriter, ATabWritesTabAndAHiddenOneAHiddenGroup) {
    Doc.AddNL(u"a", 0, 0);
    Doc.AddTab(0, -1);
    Doc.AddTab(0, -1);
    static_cast<TVDNonTextItemInfo *>(Doc.GetItem(2))->Hidden = true;
    EXPECT_NE(test::SaveRTFBytes(Doc).find("a\\tab {\\v\\tab}"), std::string::npos)
        << test::SaveRTFBytes(Doc);
}

struct TBreakCase {
    int32_t Level;
    const char *Cell;
};

class RTFBreak : public RTFWriter, public testing::WithParamInterface<TBreakCase> {
protected:
    std::string SaveAtLevel() {
        rtl::TMemoryStream stream;
        TVDRTFSavingData saving;
        EXPECT_TRUE(Doc.SaveRTFToStream(stream, false, GetParam().Level, gfx::clWindow, nullptr,
                                        saving, vdrtfdtMain, false, false, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr));
        return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                           size_t(stream.GetSize()));
    }
    std::string Bordered() const {
        return "\\pard" + std::string(GetParam().Cell) + "\\plain\\fs6\\brdrb\\brdrs\\brdrw" +
               std::to_string(Style.GetAsTwips(2)) + "\\brdrcf0";
    }
};

TEST_P(RTFBreak, ABreakIsAnEmptyParagraphWithABottomBorder) {
    Doc.AddBreakEx(2, vdbsLine, gfx::clNone);
    Doc.AddNL(u"b", 0, 0);
    const std::string rtf = SaveAtLevel();
    EXPECT_NE(rtf.find(Bordered() + "\\par\\pard" + GetParam().Cell), std::string::npos) << rtf;
}

TEST_P(RTFBreak, TheParagraphAfterABreakGetsNoSecondParagraphEndAndItsOwnFormatting) {
    // The break ends its own paragraph and resets the formatting with "\pard": another "\par"
    // would leave an empty paragraph behind it, and the next paragraph of the break's style
    // would lose its formatting.
    Doc.AddNL(u"a", 0, 0);
    Doc.AddBreakEx(2, vdbsLine, gfx::clNone);
    Doc.GetItem(1)->ParaNo = 0;
    Doc.AddNL(u"b", 0, 0);
    const std::string rtf = SaveAtLevel();
    const std::string after =
        Bordered() + "\\par\\pard" + GetParam().Cell + "\r\n\\pard\\plain\\fi0";
    EXPECT_NE(rtf.find(after), std::string::npos) << rtf;
}

TEST_P(RTFBreak, ABreakEndingItsDocumentLeavesItsParagraphToTheEnclosingEnd) {
    // A cell's "\cell", a note's group or the document's last "\par" ends the bordered
    // paragraph; the break's own end would add an empty paragraph there.
    Doc.AddNL(u"a", 0, 0);
    Doc.AddBreakEx(2, vdbsLine, gfx::clNone);
    const std::string rtf = SaveAtLevel();
    EXPECT_EQ(rtf.substr(rtf.size() - Bordered().size()), Bordered()) << rtf;
}

INSTANTIATE_TEST_SUITE_P(Levels, RTFBreak,
                         testing::Values(TBreakCase{0, ""}, TBreakCase{1, "\\intbl\\itap1"},
                                         TBreakCase{2, "\\itap2"}));

TEST_F(RTFWriter, ABreakEndingTheDocumentIsEndedByTheLastParagraphEnd) {
    Doc.AddNL(u"a", 0, 0);
    Doc.AddBreakEx(2, vdbsLine, gfx::clNone);
    const std::string rtf = test::SaveRTFBytes(Doc);
    const std::string end = "\\brdrcf0\\par}";
    EXPECT_EQ(rtf.substr(rtf.size() - end.size()), end) << rtf;
}

TEST_F(RTFWriter, ALabelIsWrittenInItsTextStyle) {
    // A label's own style number is the label kind: its associated text style formats its text.
    Doc.AddNL(u"a", 0, 0);
    auto label = std::make_unique<TVDLabelItemInfo>(&Doc, 1, u"L");
    label->ParaNo = -1;
    Doc.AddItem(u"", std::move(label));
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("a\\plain \\f0\\af0\\b\\ab\\fs20\\afs20\\cf1 L\\par}"), std::string::npos)
        << rtf;
}

TEST_F(RTFWriter, AFailingStreamGivesFalse) {
    class TFullStream : public rtl::TStream {
    public:
        int32_t Read(void *, int32_t) override { return 0; }
        int32_t Write(const void *, int32_t) override { return 0; }
        int64_t Seek(int64_t, rtl::TSeekOrigin) override { return 0; }
    } stream;
    Doc.AddNL(u"a", 0, 0);
    TVDRTFSavingData saving;
    EXPECT_FALSE(Doc.SaveRTFToStream(stream, false, 0, gfx::clWindow, nullptr, saving, vdrtfdtMain,
                                     true, false, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr));
    EXPECT_EQ(saving.RTFTables, nullptr);
}

// The RTF reader stores level 1's placeholder as "%s", which formatting takes as the argument
// after the last one: it was written as text, and LibreOffice showed "%s." for every number.
TEST_F(RTFWriter, EveryPlaceholderOfALevelIsANumber) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"%s.", "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"},
        {u"%0:s.%s)", "{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}"},
        {u"%%%s", "{\\leveltext\\'02%\\'00;}{\\levelnumbers\\'02;}"},
    };
    for (const auto &[format, expected] : cases) {
        TVDListInfo &list = Style.GetListStyles().Add();
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(vdlstDecimal);
        level.SetFormatString(format);
        Doc.Clear();
        Doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&Doc, list.GetIndex(), 0, 1, false));
        Doc.AddNL(u"a", 0, -1);
        const std::string rtf = test::SaveRTFBytes(Doc);
        EXPECT_NE(rtf.find(expected), std::string::npos) << rtf;
    }
}

TEST_F(RTFWriter, AListOfThreeLevelsWritesNineAndARestartWritesAnOverride) {
    TVDListInfo &list = Style.GetListStyles().Add();
    for (int32_t k = 0; k < 3; ++k) {
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(vdlstDecimal);
        level.SetFormatString(u"%" + std::u16string(1, char16_t(u'0' + k)) + u":s.");
    }
    auto first = std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 2, 1, false);
    first->ParaNo = 0;
    Doc.AddItem(u"", std::move(first));
    Doc.AddNL(u"a", 0, -1);
    auto restart = std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 1, 5, true);
    restart->ParaNo = 0;
    Doc.AddItem(u"", std::move(restart));
    Doc.AddNL(u"b", 0, -1);
    const std::string rtf = test::SaveRTFBytes(Doc);
    size_t levels = 0;
    for (size_t p = rtf.find("{\\listlevel"); p != std::string::npos;
         p = rtf.find("{\\listlevel", p + 1)) {
        ++levels;
    }
    EXPECT_EQ(levels, 9u);
    // The third level, copied into the last six: its placeholder is the third level's number.
    EXPECT_NE(rtf.find("{\\leveltext\\'02\\'02.;}{\\levelnumbers\\'01;}"), std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\listoverridecount2{\\lfolevel}{\\lfolevel\\listoverridestartat"
                       "\\levelstartat5}\\ls2}"),
              std::string::npos)
        << rtf;
    // The first marker continues (override 1), the restarting one takes override 2.
    EXPECT_NE(rtf.find("\\tab}\\ls1\\ilvl2 "), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\tab}\\ls2\\ilvl1 "), std::string::npos) << rtf;
}

// The numbers that follow each occurrence of word in text.
std::vector<std::string> NumbersAfter(const std::string &text, const std::string &word) {
    std::vector<std::string> numbers;
    for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) {
        const size_t digits = p + word.size();
        numbers.push_back(
            text.substr(digits, text.find_first_not_of("0123456789", digits) - digits));
    }
    return numbers;
}

// Each list is written with its own id, so that the file read back and saved again keeps its
// bytes; a list whose id an earlier list has gets another, distinct also from the template ids.
TEST_F(RTFWriter, ListsAreWrittenWithTheirOwnDistinctIds) {
    for (const int32_t id : {77, 77, 5}) {
        TVDListInfo &list = Style.GetListStyles().Add();
        list.GetLevels().Add().SetListType(vdlstDecimal);
        list.SetListID(id);
    }
    Doc.AddNL(u"a", 0, 0);
    const std::string rtf = test::SaveRTFBytes(Doc);
    const size_t table = rtf.find("{\\*\\listtable");
    const size_t overrides = rtf.find("{\\*\\listoverridetable");
    ASSERT_LT(table, overrides) << rtf;
    const std::string listTable = rtf.substr(table, overrides - table);
    const std::vector<std::string> listIds = NumbersAfter(listTable, "\\listid");
    ASSERT_EQ(listIds.size(), 3u) << rtf;
    EXPECT_EQ(listIds[0], "77");
    EXPECT_EQ(listIds[2], "5");
    EXPECT_EQ(NumbersAfter(rtf.substr(overrides), "\\listid"), listIds);
    std::vector<std::string> ids = NumbersAfter(listTable, "\\listtemplateid");
    ids.insert(ids.end(), listIds.begin(), listIds.end());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()) - ids.begin(), 6) << rtf;
}

// A selection that starts inside a list paragraph, after its marker, writes the paragraph's
// formatting and marker first: read back, the selected text is still numbered.
TEST(RTFWriterSelection, StartingAfterTheMarkerKeepsTheNumber) {
    test::TLayoutStyle style;
    style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    for (const int32_t startOffs : {1, 3}) {
        SCOPED_TRACE(startOffs);
        test::TTestFormattedDocument doc(&style);
        doc.SetRTFOptions({});
        auto marker = std::make_unique<TVDMarkerItemInfo>(&doc, 0, 0, 1, false);
        marker->ParaNo = 0;
        doc.AddItem(u"", std::move(marker));
        doc.AddNL(u"numbered", 0, -1);
        doc.AddNL(u"plain", 0, 0);
        doc.Format(false, false);
        // From inside the numbered text (or its very start) to the end of the next paragraph.
        doc.SetSelectionBounds(1, startOffs, 2, 6);
        const std::string rtf = test::SaveRTFBytes(doc, true);
        EXPECT_NE(rtf.find("\\ls1\\ilvl0 "), std::string::npos) << rtf;

        test::TTestDocument back(&style);
        TVDRTFReaderProperties props;
        props.SetParaStyleMode(vdrsAddIfNeeded);
        props.SetTextStyleMode(vdrsAddIfNeeded);
        rtl::TMemoryStream in;
        in.Write(rtf.data(), int32_t(rtf.size()));
        in.SetPosition(0);
        ASSERT_EQ(props.ReadFromStream(in, back, false), rtf_ec_OK);
        ASSERT_GE(back.ItemCount(), 2);
        EXPECT_EQ(back.GetItem(0)->StyleNo, StyleNoListMarker);
        EXPECT_EQ(rtl::Utf16ToUtf8(back.GetItemText(1)),
                  std::string("numbered").substr(size_t(startOffs - 1)));
    }
}

// A picture level shows its picture, an image-list level its image (the counter type the
// image of its number), in place of the marker's text, and the list keeps them numbered.
struct TMarkerPictureCase {
    const char *Name;
    TVDListType Type;
    const char *Group;
};

class RTFMarkerPicture : public RTFWriter,
                         public testing::WithParamInterface<TMarkerPictureCase> {};

TEST_P(RTFMarkerPicture, AMarkerPictureIsWrittenAsAPictGroup) {
    // Two 2 x 1 images, red and blue; the picture is a white 2 x 1 bitmap.
    gfx::TImageList images(nullptr, 2, 1);
    for (gfx::TColor c : {gfx::clRed, gfx::clBlue}) {
        gfx::TBitmap image(2, 1);
        image.GetCanvas().GetBrush().SetColor(c);
        image.GetCanvas().FillRect(rtl::Rect(0, 0, 2, 1));
        images.Add(image, nullptr);
    }
    gfx::TBitmap white(2, 1);
    white.GetCanvas().GetBrush().SetColor(gfx::clWhite);
    white.GetCanvas().FillRect(rtl::Rect(0, 0, 2, 1));
    gfx::TPicture picture;
    picture.SetGraphic(&white);
    TVDListLevel &level = Style.GetListStyles().Add().GetLevels().Add();
    level.SetListType(GetParam().Type);
    level.SetPicture(&picture);
    level.SetImageList(&images);
    Doc.SetRTFOptions({vdrtfSaveBitmapDefault}); // images of lists are metafiles otherwise
    for (int32_t i = 0; i < 2; ++i) {
        auto marker = std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 1, false);
        marker->ParaNo = 0;
        Doc.AddItem(u"", std::move(marker));
        Doc.AddNL(u"x", 0, -1);
    }
    const std::string rtf = test::SaveRTFBytes(Doc);
    const size_t second = rtf.find("\\par ");
    ASSERT_NE(second, std::string::npos) << rtf;
    EXPECT_NE(rtf.find(GetParam().Group, second), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\listtext"), std::string::npos) << rtf;
    level.SetImageList(nullptr);
}

// The DIB without its file header: the 40-byte header, then one row of two pixels in blue,
// green, red order, padded to 8 bytes; a bitmap of one row gives its width as the scan line;
// 2 x 1 pixels are 30 x 15 twips.
INSTANTIATE_TEST_SUITE_P(
    Types, RTFMarkerPicture,
    testing::Values(
        TMarkerPictureCase{"Picture", vdlstPicture,
                           "{\\pict\\picwgoal30\\pichgoal15\\dibitmap0\\wbmwidthbytes"},
        TMarkerPictureCase{"ImageList", vdlstImageList,
                           "{\\pict\\dibitmap0\\wbmwidthbytes2\\picw2\\pich1\\picwgoal30"
                           "\\pichgoal15 280000000200000001000000010018000000000008000000C40E0000C4"
                           "0E00000000000000000000"
                           "0000FF0000FF0000}\\f0"},
        TMarkerPictureCase{"ImageListCounter", vdlstImageListCounter,
                           "{\\pict\\dibitmap0\\wbmwidthbytes2\\picw2\\pich1\\picwgoal30"
                           "\\pichgoal15 280000000200000001000000010018000000000008000000C40E0000C4"
                           "0E00000000000000000000"
                           "FF0000FF00000000}\\f0"}),
    [](const testing::TestParamInfo<TMarkerPictureCase> &info) { return info.param.Name; });

TEST_F(RTFWriter, AFootnoteWritesItsDocumentInsideTheNoteGroup) {
    Doc.AddNL(u"a", 0, 0);
    test::AddNote<TVDFootnoteItemInfo>(
        Doc, [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"note", 0, 0); });
    auto &hidden = test::AddNote<TVDEndnoteItemInfo>(
        Doc, [](TVDEndnoteItemInfo &n) { n.GetDocument().AddNL(u"end", 0, 0); });
    hidden.Hidden = true;
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("\\fet2{\\*\\ftnsep\\pard\\plain\\chftnsep }"), std::string::npos);
    EXPECT_NE(rtf.find("\\chftn{\\footnote{}\r\n\\pard"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("note}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{\\v\\chftn{\\footnote\\ftnalt \r\n\\pard"), std::string::npos) << rtf;
}

// Hidden items that hold text, each added to doc: a footnote, an endnote, a table; each gives
// the document inside it.
const std::vector<std::function<TCustomVDData &(TCustomVDData &)>> &HiddenItemMakers() {
    static const std::vector<std::function<TCustomVDData &(TCustomVDData &)>> makers = {
        [](TCustomVDData &doc) -> TCustomVDData & {
            auto &note = test::AddNote<TVDFootnoteItemInfo>(
                doc, [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"inside", 0, 0); });
            note.Hidden = true;
            return note.GetDocument();
        },
        [](TCustomVDData &doc) -> TCustomVDData & {
            auto &note = test::AddNote<TVDEndnoteItemInfo>(
                doc, [](TVDEndnoteItemInfo &n) { n.GetDocument().AddNL(u"inside", 0, 0); });
            note.Hidden = true;
            return note.GetDocument();
        },
        [](TCustomVDData &doc) -> TCustomVDData & {
            auto table = TVDTableItemInfo::CreateEx(1, 1, &doc);
            table->GetCells(0, 0)->Clear();
            table->GetCells(0, 0)->AddNL(u"inside", 0, 0);
            table->Hidden = true;
            TCustomVDData &cell = *table->GetCells(0, 0);
            doc.AddItem(u"", std::move(table));
            return cell;
        },
    };
    return makers;
}

// Mended: the text of a hidden note (and of a hidden table's cells) was written after "\v " and
// the space that ends every character formatting, which reads as text: each save through RTF
// put one more space before it. Read back, the text is as written, the first time and the next.
TEST_F(RTFWriter, TextInsideAHiddenItemGainsNoSpace) {
    const auto &hiddenItems = HiddenItemMakers();
    // The document inside the hidden item, found again in what was read.
    const auto inside = [](TCustomVDData &doc) -> TCustomVDData * {
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(doc.GetItem(i))) {
                return &note->GetDocument();
            }
            if (auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i))) {
                return table->GetCells(0, 0);
            }
        }
        return nullptr;
    };
    for (size_t k = 0; k < hiddenItems.size(); ++k) {
        SCOPED_TRACE(k);
        Doc.Clear();
        Doc.AddNL(u"a", 0, 0);
        hiddenItems[k](Doc);
        Doc.AddNL(u"b", 0, 0);
        std::string rtf = test::SaveRTFBytes(Doc);
        for (int32_t way = 1; way <= 2; ++way) {
            SCOPED_TRACE(way);
            TVDStyle backStyle(nullptr);
            test::TTestDocument back(&backStyle);
            back.SetRTFOptions({});
            TVDRTFReaderProperties props;
            props.SetSkipHiddenText(false);
            ASSERT_EQ(test::ReadRTFBytes(rtf, back, props), rtf_ec_OK);
            TCustomVDData *read = inside(back);
            ASSERT_NE(read, nullptr) << rtf;
            std::string text;
            for (int32_t i = 0; i < read->ItemCount(); ++i) {
                text += rtl::Utf16ToUtf8(read->GetItemText(i));
            }
            EXPECT_EQ(text, "inside") << rtf;
            rtf = test::SaveRTFBytes(back);
        }
    }
}

// Mended: text inside a hidden item was written with "\v" after its formatting, and read back it
// is text of a hidden style, which writes "\v" among its formatting: the document read wrote
// other RTF than it was read from. It is written as text of a hidden style now.
TEST_F(RTFWriter, TextInsideAHiddenItemWritesAsTextOfAHiddenStyle) {
    const auto &hiddenItems = HiddenItemMakers();
    for (size_t k = 0; k < hiddenItems.size(); ++k) {
        SCOPED_TRACE(k);
        Doc.Clear();
        Doc.AddNL(u"a", 0, 0);
        hiddenItems[k](Doc);
        const std::string rtf = test::SaveRTFBytes(Doc);
        TVDStyle backStyle(nullptr);
        test::TTestDocument back(&backStyle);
        back.SetRTFOptions({});
        TVDRTFReaderProperties props;
        props.SetSkipHiddenText(false);
        props.SetTextStyleMode(vdrsAddIfNeeded);
        ASSERT_EQ(test::ReadRTFBytes(rtf, back, props), rtf_ec_OK);
        // The formatting the text is written in, since the paragraph's start.
        const auto formatting = [](const std::string &written) {
            const size_t text = written.find("inside");
            const size_t start = written.rfind("\\pard", text);
            return text == std::string::npos || start == std::string::npos
                       ? written
                       : written.substr(start, text - start);
        };
        EXPECT_EQ(formatting(test::SaveRTFBytes(back)), formatting(rtf)) << rtf;
    }
}

TEST_F(RTFWriter, AOneCharacterFormatIsTheFootnotesOwnSign) {
    Doc.AddNL(u"a", 0, 0);
    test::AddNote<TVDFootnoteItemInfo>(Doc, [](TVDFootnoteItemInfo &n) {
        n.FormatString = u"+";
        n.GetDocument().AddNL(u"note", 0, 0);
    });
    const std::string rtf = test::SaveRTFBytes(Doc);
    const size_t group = rtf.find("{\\footnote{}");
    ASSERT_NE(group, std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\chftn{\\footnote"), std::string::npos) << rtf;
    EXPECT_NE(rtf.rfind('+', group), std::string::npos) << rtf;
}

// A note's own mark stood bare before the note, in formatting written outside any group:
// LibreOffice took the words after the note for the mark, and lost them up to the paragraph's
// end. The mark, its formatting and the note are one group; the words after it state their
// formatting again, and our reader reads the note and the words back. A mark outside the basic
// plane comes back whole (it came back "?", the note numbered).
TEST_F(RTFWriter, AFootnotesOwnMarkAndTheNoteAreAGroupOfTheirOwn) {
    for (const std::u16string mark : {u"*", u"\U0001D504"}) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(mark));
        TVDStyle style(nullptr);
        test::TTestDocument doc(&style);
        doc.AddNL(u"a", 0, 0);
        test::AddNote<TVDFootnoteItemInfo>(doc, [&mark](TVDFootnoteItemInfo &n) {
            n.FormatString = mark;
            n.GetDocument().AddNL(u"note", 0, 0);
        });
        doc.AddNL(u" after", 0, -1);
        const std::string rtf = test::SaveRTFBytes(doc);
        const size_t note = rtf.find("{\\footnote{}");
        ASSERT_NE(note, std::string::npos) << rtf;
        const size_t open = rtf.rfind("{\\plain ", note);
        ASSERT_NE(open, std::string::npos) << rtf;
        EXPECT_EQ(rtf.find('}', open), rtf.find("{}", open) + 1) << rtf; // nothing closes before
        const size_t close = rtf.find("note}}", note);
        ASSERT_NE(close, std::string::npos) << rtf;
        EXPECT_EQ(rtf.find("\\plain ", close), close + 6) << rtf;

        TVDStyle backStyle(nullptr);
        test::TTestDocument back(&backStyle);
        TVDRTFReaderProperties props;
        ASSERT_EQ(test::ReadRTFBytes(rtf, back, props), rtf_ec_OK);
        // The mark's run gives its sign to the note and stays empty until the load's merge.
        std::string shown;
        for (int32_t i = 0; i < back.ItemCount(); ++i) {
            const auto *read = ItemCast<TVDFootnoteItemInfo>(back.GetItem(i));
            shown += read ? "[" + rtl::Utf16ToUtf8(read->FormatString) + "]"
                          : rtl::Utf16ToUtf8(back.GetItemText(i));
        }
        EXPECT_EQ(shown, "a[" + rtl::Utf16ToUtf8(mark) + "] after") << rtf;
    }
}

// A list paragraph's bookmark was written before its number ("{\listtext ...}\ls"): LibreOffice
// then applied no list to the paragraph, which printed without its number. The bookmark follows.
TEST_F(RTFWriter, AListParagraphsBookmarkFollowsItsNumber) {
    Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    auto marker = std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 1, false);
    marker->ParaNo = 0;
    Doc.AddItem(u"", std::move(marker));
    Doc.SetCheckpointInfo(0, {}, u"item-1", false);
    Doc.AddNL(u"first", 0, -1);
    const std::string rtf = test::SaveRTFBytes(Doc);
    const size_t number = rtf.find("{\\listtext");
    const size_t bookmark = rtf.find("{\\*\\bkmkstart item_1}");
    ASSERT_NE(number, std::string::npos) << rtf;
    ASSERT_NE(bookmark, std::string::npos) << rtf;
    EXPECT_LT(number, bookmark) << rtf;
    EXPECT_LT(bookmark, rtf.find("first")) << rtf;
}

// A paragraph that starts a page wrote "\page" before its own formatting: the break stood in
// the paragraph before, and LibreOffice gave that paragraph's list to this one (a chapter after
// a list printed numbered). The break is the paragraph's \pagebb, its formatting stated even
// where the style is the one before, and our reader reads it back.
TEST_F(RTFWriter, AParagraphThatStartsAPageSaysSoInItsFormatting) {
    Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    Doc.AddNL(u"intro", 0, 0);
    auto marker = std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 1, false);
    marker->ParaNo = 0;
    Doc.AddItem(u"", std::move(marker));
    Doc.AddNL(u"item", 0, -1);
    Doc.AddNL(u"chapter", 0, 0);
    Doc.GetItem(3)->SetPageBreakBefore(true);
    Doc.AddNL(u"same style", 0, 0);
    Doc.GetItem(4)->SetPageBreakBefore(true);
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_EQ(rtf.find("\\page "), std::string::npos) << rtf;
    for (const char *words : {"chapter", "same style"}) {
        const size_t at = rtf.find(words);
        const size_t pard = rtf.rfind("\\pard", at);
        ASSERT_NE(pard, std::string::npos) << rtf;
        EXPECT_NE(rtf.substr(pard, at - pard).find("\\pagebb"), std::string::npos) << rtf;
        EXPECT_LT(rtf.rfind("\\par ", at), pard) << rtf;
    }
    TVDStyle backStyle(nullptr);
    test::TTestDocument back(&backStyle);
    TVDRTFReaderProperties props;
    props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(test::ReadRTFBytes(rtf, back, props), rtf_ec_OK);
    ASSERT_EQ(back.ItemCount(), 5) << rtf;
    EXPECT_FALSE(back.GetItem(1)->GetPageBreakBefore());
    EXPECT_TRUE(back.GetItem(3)->GetPageBreakBefore());
    EXPECT_TRUE(back.GetItem(3)->ParaStart(false));
    EXPECT_TRUE(back.GetItem(4)->GetPageBreakBefore());
}

// Mended: the paragraph after one that starts a page, in the same styles, went on under the
// formatting with "\\pagebb" (no "\\pard" of its own): read back, in our reader as in
// LibreOffice, it started a page too, and so did every paragraph after it up to a new style.
TEST_F(RTFWriter, TheParagraphAfterOneThatStartsAPageStartsNone) {
    Doc.AddNL(u"intro", 0, 0);
    Doc.AddNL(u"chapter", 0, 0);
    Doc.GetItem(1)->SetPageBreakBefore(true);
    Doc.AddNL(u"next", 0, 0);
    Doc.AddNL(u"last", 0, 0);
    const std::string rtf = test::SaveRTFBytes(Doc);
    TVDStyle backStyle(nullptr);
    test::TTestDocument back(&backStyle);
    TVDRTFReaderProperties props;
    props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(test::ReadRTFBytes(rtf, back, props), rtf_ec_OK);
    ASSERT_EQ(back.ItemCount(), 4) << rtf;
    EXPECT_TRUE(back.GetItem(1)->GetPageBreakBefore()) << rtf;
    EXPECT_FALSE(back.GetItem(2)->GetPageBreakBefore()) << rtf;
    EXPECT_FALSE(back.GetItem(3)->GetPageBreakBefore()) << rtf;
}

TEST_F(RTFWriter, APictureIsAPictGroupOfHexData) {
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->SetPixelFormat(gfx::pf24bit);
    bitmap->SetSize(2, 1);
    auto item = std::make_unique<TVDGraphicItemInfo>(&Doc, std::move(bitmap), vdvaBaseline);
    item->ParaNo = 0;
    Doc.AddItem(u"", std::move(item));
    const std::string rtf = test::SaveRTFBytes(Doc);
    // 2 x 1 pixels at 96 pixels per inch: 30 x 15 twips; a bitmap of one row gives its width
    // as the scan line; the DIB without its file header: the 40-byte header, then one white
    // row padded to 8 bytes.
    EXPECT_NE(rtf.find("{\\pict\\picwgoal30\\pichgoal15\\dibitmap0\\wbmwidthbytes2\\picw2\\pich1 "
                       "280000000200000001000000010018000000000008000000C40E0000C40E0000000000"
                       "0000000000FFFFFFFFFFFF0000}"),
              std::string::npos)
        << rtf;
}

// Goal sizes are twips at the library's pixels per inch, on the way out and on the way back:
// at 120 pixels per inch 4 x 2 pixels are 48 x 24 twips, and the picture shown twice as wide
// reads back twice as wide.
TEST_F(RTFWriter, PictureSizesFollowTheLibrarysPixelsPerInch) {
    const test::TPixelsPerInchOverride ppi(120);
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->SetPixelFormat(gfx::pf24bit);
    bitmap->SetSize(4, 2);
    auto item = std::make_unique<TVDGraphicItemInfo>(&Doc, std::move(bitmap), vdvaBaseline);
    item->ParaNo = 0;
    item->ImageWidth = Style.PixelsToUnits(8);
    Doc.AddItem(u"", std::move(item));
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("{\\pict\\picscalex200\\picwgoal48\\pichgoal24\\dibitmap0"),
              std::string::npos)
        << rtf;
    TVDStyle readStyle(nullptr);
    test::TTestDocument read(&readStyle);
    TVDRTFReaderProperties props;
    ASSERT_EQ(test::ReadRTFBytes(rtf, read, props), rtf_ec_OK);
    ASSERT_EQ(read.ItemCount(), 1);
    auto *picture = dynamic_cast<TVDGraphicItemInfo *>(read.GetItem(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetImage()->GetWidth(), 4);
    EXPECT_EQ(picture->ImageWidth, readStyle.PixelsToUnits(8));
    EXPECT_EQ(picture->ImageHeight, readStyle.PixelsToUnits(2));
}

TEST_F(RTFWriter, ATableRowWritesRowPropertiesCellsAndRow) {
    auto table = TVDTableItemInfo::CreateEx(2, 2, &Doc);
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 2; ++c) {
            table->GetCells(r, c)->Clear();
            table->GetCells(r, c)->AddNL(std::u16string(1, char16_t(u'a' + 2 * r + c)), 0, 0);
        }
    }
    table->MergeCells(0, 0, 1, 2, false);
    Doc.AddItem(u"", std::move(table));
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("{\\pard\\intbl\\trowd\\trgaph"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\clvmgf"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\clvmrg"), std::string::npos) << rtf;
    // The character formatting is reset before "\\intbl", not between it and the text.
    EXPECT_NE(rtf.find("\\pard\\plain\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\intbl \\f0"), std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\cell}{\r\n\\pard"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\lastrow"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\row}"), std::string::npos) << rtf;
    // The row below the merged cell writes an empty cell for it.
    EXPECT_NE(rtf.find("{\\cell}"), std::string::npos) << rtf;
}

// As the workbench's report has its logo beside the title.
TEST_F(RTFWriter, APictureInATableCellIsWrittenInItsCell) {
    auto table = TVDTableItemInfo::CreateEx(1, 2, &Doc);
    TVDTableCellData &cell = *table->GetCells(0, 1);
    cell.Clear();
    auto bitmap = std::make_unique<gfx::TBitmap>();
    bitmap->SetSize(2, 1);
    cell.AddPictureEx({}, std::move(bitmap), 0, vdvaRight);
    Doc.AddItem(u"", std::move(table));
    const std::string rtf = test::SaveRTFBytes(Doc);
    const size_t picture = rtf.find("{\\pict");
    ASSERT_NE(picture, std::string::npos) << rtf;
    EXPECT_LT(picture, rtf.find("\\cell}", rtf.find("\\cell}") + 1)) << "in the second cell";
}

TEST_F(RTFWriter, ATableInACellWritesTheNestingKeywords) {
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    TVDTableCellData &cell = *table->GetCells(0, 0);
    cell.Clear();
    auto inner = TVDTableItemInfo::CreateEx(1, 1, &cell);
    inner->GetCells(0, 0)->Clear();
    inner->GetCells(0, 0)->AddNL(u"x", 0, 0);
    cell.AddItem(u"", std::move(inner));
    Doc.AddItem(u"", std::move(table));
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("\\pard\\plain\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap2 \\f0"), std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("{\\pard\\intbl\\itap2{"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\nestcell}{\\*\\nesttableprops\\trowd"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\nestrow}}"), std::string::npos) << rtf;
}

TEST_F(RTFWriter, ATableEndingADocumentLeavesTheNextSaveAlike) {
    Doc.AddNL(u"a", 0, 0);
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    table->GetCells(0, 0)->Clear();
    table->GetCells(0, 0)->AddNL(u"x", 0, 0);
    Doc.AddItem(u"", std::move(table));
    const std::string first = test::SaveRTFBytes(Doc);
    EXPECT_EQ(test::SaveRTFBytes(Doc), first);
    Doc.AddNL(u"b", 0, 0);
    // The row ends its paragraph: the next paragraph writes no paragraph end, and states its
    // formatting again after resetting the character formatting.
    EXPECT_NE(test::SaveRTFBytes(Doc).find("\\row}\r\n\\pard\\plain\\fi0"), std::string::npos)
        << test::SaveRTFBytes(Doc);
}

} // namespace
} // namespace vizivodu
