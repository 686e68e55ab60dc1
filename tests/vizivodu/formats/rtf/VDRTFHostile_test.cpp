// Hostile RTF read and laid out: values at the integer limits, deep table nesting and long style
// sheets, each the smallest input that showed a fault.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vizivodu {
namespace {

class RTFHostile : public testing::Test {
protected:
    RTFHostile() : Doc(&Style) {}

    TVDRTFErrorCode Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, Doc, false);
    }

    test::TLayoutStyle Style;
    test::TTestFormattedDocument Doc;
    TVDRTFReaderProperties Props;
};

// Mended: comparing the run's scale with each style's overflowed a 32-bit score.
TEST_F(RTFHostile, CharacterScaleAtTheIntegerLimitFindsAStyle) {
    Props.SetTextStyleMode(vdrsUseClosest);
    for (const char *scale : {"-2147483647", "2147483647"}) {
        Doc.Clear();
        ASSERT_EQ(Read(std::string("{\\rtf1{\\charscalex") + scale + " x}}"), rtf_ec_OK);
        ASSERT_EQ(Doc.ItemCount(), 1) << scale;
        EXPECT_EQ(Doc.GetItemText(0), u"x");
        Doc.Format(false, false);
    }
}

// Mended: a scale at the integer limit became a style's scale, and selecting the style's font
// overflowed its width (lfWidth = average * scale / 100); the scale is kept within 1 to 600.
TEST_F(RTFHostile, CharacterScaleAtTheIntegerLimitIsClampedInAStyleOfItsOwn) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(Read("{\\rtf1{\\charscalex-2147483647 x}{\\charscalex2147483647 y}\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 2);
    EXPECT_EQ(Style.GetTextStyles().GetItem(Doc.GetItem(0)->StyleNo).GetCharScale(), MinCharScale);
    EXPECT_EQ(Style.GetTextStyles().GetItem(Doc.GetItem(1)->StyleNo).GetCharScale(), MaxCharScale);
    Doc.Format(false, false);
}

// Mended: a multiple of line spacing at the integer limit became some 900 million percent, and
// the line finisher's extra space overflowed; a multiple is kept within 132 lines.
TEST_F(RTFHostile, LineSpacingAtTheIntegerLimitIsClampedAndLaysOut) {
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(Read("{\\rtf1\\pard\\sl2147483647\\slmult1 a\\line b\\par}"), rtf_ec_OK);
    const TParaInfo &para = Style.GetParaStyles().GetItem(Doc.GetItem(0)->ParaNo);
    EXPECT_EQ(para.GetLineSpacingType(), vdlsPercent);
    EXPECT_EQ(para.GetLineSpacing(), MaxLineSpacingPercent);
    Doc.Format(false, false);
    EXPECT_GT(Doc.DrawItems[1]->Top, Doc.DrawItems[0]->Top);
}

// Mended: a font size at the integer limit (some billion points) became the style's, and the
// layout's line heights overflowed; every keyword that sizes a font keeps it within 16383.5
// points, as a form field's size is kept.
TEST_F(RTFHostile, FontSizeAtTheIntegerLimitIsClampedAndLaysOut) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    const std::string list = "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0"
                             "\\fs2147483647{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
                             "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7"
                             "\\listoverridecount0\\ls1}}";
    for (const std::string &body :
         {std::string("\\fs2147483647 a\\line b\\par"), std::string("\\fs-2147483648 a\\par"),
          std::string("\\afs2147483647\\hich\\af0 a\\line b\\par"), list + "\\pard\\ls1 a\\par",
          std::string("{\\*\\pn\\pnlvlbody\\pndec\\pnfs2147483647}a\\line b\\par")}) {
        SCOPED_TRACE(body);
        Doc.Clear();
        ASSERT_EQ(Read("{\\rtf1" + body + "}"), rtf_ec_OK);
        for (int32_t i = 0; i < Style.GetTextStyles().GetCount(); ++i) {
            EXPECT_LE(Style.GetTextStyles().GetItem(i).GetSizeDouble(), 32767) << i;
        }
        Doc.Format(false, false);
    }
}

// Mended: a picture's goal size and scale at the integer limit overflowed its outer size in
// layout's width measuring; the box now stays within half the integer range.
TEST_F(RTFHostile, PictureScaledToTheIntegerLimitLaysOut) {
    const std::string big = "2147483647";
    ASSERT_EQ(Read("{\\rtf1 a{\\pict\\wmetafile8\\picwgoal" + big + "\\pichgoal" + big +
                   "\\picscalex" + big + "\\picscaley" + big + " 0100}b\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 3);
    auto *picture = dynamic_cast<TVDGraphicItemInfo *>(Doc.GetItem(1));
    ASSERT_NE(picture, nullptr);
    picture->BorderWidth = 1000;
    Doc.Format(false, false);
    for (TVDScreenAndDevice sad :
         {TVDScreenAndDevice{96, 96, 96, 96}, TVDScreenAndDevice{96, 96, 9600, 9600}}) {
        const int32_t width = picture->GetWidthEx(&Style, &sad);
        EXPECT_GT(width, 0);
        EXPECT_LE(width, INT32_MAX / 2);
        EXPECT_GT(picture->GetHeightEx(&Style, &sad), 0);
    }
}

// Tables nested depth levels deep, a paragraph before each inner table and one after it, as Word
// writes them.
std::string NestedTables(int32_t depth) {
    std::string rtf = "{\\rtf1 ";
    for (int32_t level = 1; level <= depth; ++level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) + " a\\par";
    }
    for (int32_t level = depth; level > 1; --level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) +
               " z\\nestcell{\\*\\nesttableprops\\trowd\\cellx5000\\nestrow}{\\nonesttables\\par}";
    }
    return rtf + "\\pard\\intbl z\\cell\\trowd\\cellx5000\\row\\pard end\\par}";
}

int32_t NestingDepth(TCustomVDData &doc) {
    int32_t depth = 0;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i))) {
            for (int32_t r = 0; r < table->GetRowCount(); ++r) {
                for (int32_t c = 0; c < table->GetColCount(); ++c) {
                    if (TVDTableCellData *cell = table->GetCells(r, c)) {
                        depth = std::max(depth, 1 + NestingDepth(*cell));
                    }
                }
            }
        }
    }
    return depth;
}

TEST_F(RTFHostile, TablesNestedToTheLimitLayOut) {
    ASSERT_EQ(Read(NestedTables(TVDRTFReader::MaxTableNesting)), rtf_ec_OK);
    EXPECT_EQ(NestingDepth(Doc), TVDRTFReader::MaxTableNesting);
    Doc.Format(false, false);
    EXPECT_GE(Doc.GetItem(0)->DrawItemNo, 0);
}

// Mended: a thousand nested tables were clamped to 64 levels, whose deepest cells held the rest:
// 15 s to lay out. Deeper tables now join the cells of the 16th level, their text kept.
TEST_F(RTFHostile, ThousandNestedTablesAreClampedToTheLimit) {
    ASSERT_EQ(Read(NestedTables(1000)), rtf_ec_OK);
    EXPECT_EQ(NestingDepth(Doc), TVDRTFReader::MaxTableNesting);
    Doc.Format(false, false);
    EXPECT_GE(Doc.GetItem(0)->DrawItemNo, 0);
}

class THostileTemplateDocument : public test::TTestDocument {
public:
    using test::TTestDocument::TTestDocument;
    TVDFlags GetFlags() override { return {vdflRoot}; }
};

// Mended: every template made walked its ancestors with a set of those seen and searched the
// sheet for its name, its parent and its next style: 12,500 styles in a based-on chain took
// half a minute.
TEST(RTFHostileStyleSheet, LongBasedOnChainBecomesTemplates) {
    constexpr int32_t count = 12500;
    std::string rtf = "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}";
    for (int32_t i = 1; i < count; ++i) {
        const std::string n = std::to_string(i);
        rtf += "{\\s" + n + "\\sbasedon" + std::to_string(i - 1) + "\\snext" + n + " S" + n + ";}";
    }
    rtf +=
        "{\\s" + std::to_string(count) + " S1;}}\\pard\\s" + std::to_string(count - 1) + " a\\par}";
    TVDStyle style(nullptr);
    THostileTemplateDocument doc(&style);
    doc.StyleTemplates = true;
    TVDRTFReaderProperties props;
    props.SetTextStyleMode(vdrsAddIfNeeded);
    props.SetParaStyleMode(vdrsAddIfNeeded);
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    ASSERT_EQ(props.ReadFromStream(stream, doc, false), rtf_ec_OK);
    const TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
    ASSERT_EQ(templates.GetCount(), count + 1);
    const TVDStyleTemplate &last = templates.GetItem(count - 1);
    EXPECT_EQ(last.GetName(), u"S" + rtl::Utf8ToUtf16(std::to_string(count - 1)));
    EXPECT_TRUE(last.IsInheritedFrom(u"Normal"));
    EXPECT_TRUE(templates.GetItem(0).IsAncestorFor(&last));
    EXPECT_EQ(templates.GetItem(count).GetName(), u"S1_"); // a second "S1"
}

// Entries of one name become templates named with "_" appended until the name is free, also
// among names that already carry some: each search goes on from the candidates known taken
// instead of building and hashing every one again (4,000 entries of one name took 41 s).
TEST(RTFHostileStyleSheet, EntriesOfOneNameTakeTheNextFreeName) {
    std::string rtf = "{\\rtf1\\ansi{\\stylesheet";
    const char *names[] = {"A", "A", "A__", "A", "B", "A_", "A", "A"};
    for (size_t i = 0; i < std::size(names); ++i) {
        rtf += "{\\s" + std::to_string(i) + " " + names[i] + ";}";
    }
    rtf += "}\\pard a\\par}";
    TVDStyle style(nullptr);
    THostileTemplateDocument doc(&style);
    doc.StyleTemplates = true;
    TVDRTFReaderProperties props;
    props.SetTextStyleMode(vdrsAddIfNeeded);
    props.SetParaStyleMode(vdrsAddIfNeeded);
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    ASSERT_EQ(props.ReadFromStream(stream, doc, false), rtf_ec_OK);
    const TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
    const char16_t *expected[] = {u"A", u"A_",    u"A__",    u"A___",
                                  u"B", u"A____", u"A_____", u"A______"};
    ASSERT_EQ(templates.GetCount(), int32_t(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(templates.GetItem(int32_t(i)).GetName(), expected[i]) << i;
    }
}

} // namespace
} // namespace vizivodu
