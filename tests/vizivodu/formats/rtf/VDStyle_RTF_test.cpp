// The RTF control words of text and paragraph styles.
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/StyleTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

// Checks the exact RTF words that text and paragraph styles write, and where a right-to-left run's
// words stand in a whole saved document. The fixture's helpers save one style into a memory stream
// and return its bytes, and the tests compare the complete string, so the order of the words
// counts as much as their values. Style and Para are items of the fixture's own sheet, changed in
// place before the save. The last test builds its own sheet and document and searches the saved
// RTF instead.
std::string Text(rtl::TMemoryStream &stream) {
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       static_cast<size_t>(stream.GetSize()));
}

// Members are built in declaration order: Style and Para are references into Sheet, so Sheet has
// to stay above them. GoogleTest makes a new fixture for each test, so changes to item 0 do not
// carry over.
class StyleRTF : public ::testing::Test {
protected:
    StyleRTF() {
        for (TColor c : {gfx::clRed, gfx::clBlue, gfx::clYellow}) {
            Tables.AddColor(c);
        }
        // In twips the indents and spacings set by the tests appear in the RTF with the same
        // numbers.
        Sheet.SetUnits(vdstuTwips);
    }
    std::string TextRTF(const TCustomVDFontInfo &style, bool inherited = false) {
        rtl::TMemoryStream stream;
        style.SaveRTFToStream(stream, nullptr, &Tables, Sheet, inherited);
        return Text(stream);
    }
    // An empty fili lets the style's own indents give \fi and \li; a non-empty one is written in
    // their place.
    std::string ParaRTF(const TCustomVDParaInfo &para, TVDStyleLength minTab = -1,
                        const AnsiString &fili = "") {
        rtl::TMemoryStream stream;
        para.SaveRTFToStream(stream, &Tables, minTab, fili, Sheet);
        return Text(stream);
    }

    test::TPixelsPerInchOverride Ppi{96};
    TVDStyle Sheet{nullptr};
    TVDRTFTables Tables;
    TFontInfo &Style = Sheet.GetTextStyles().GetItem(0);
    TParaInfo &Para = Sheet.GetParaStyles().GetItem(0);
};

TEST_F(StyleRTF, DefaultTextStyle) {
    EXPECT_EQ(TextRTF(Style), "\\fs20\\afs20");
    EXPECT_EQ(TextRTF(Style, true), "");
}

TEST_F(StyleRTF, VerticalShiftInHalfPoints) {
    Style.SetVShift(50);
    Style.SetSizeDouble(24);
    EXPECT_EQ(TextRTF(Style), "\\up12\\fs24\\afs24");
    // 25 percent of 26 is 6.5 and is written as 6. The word follows the sign of the shift, so a
    // negative size still gives \dn.
    Style.SetVShift(-25);
    Style.SetSizeDouble(-26);
    EXPECT_EQ(TextRTF(Style), "\\dn6\\fs-26\\afs-26");
}

TEST_F(StyleRTF, EveryTextPropertyInOrder) {
    Style.SetStyle({gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut});
    Style.SetUnderlineType(vdutThickDashDotDotted);
    Style.SetUnderlineColor(gfx::clBlue);
    Style.SetSubSuperScriptType(vdsssSuperScript);
    Style.SetCharScale(80);
    Style.SetCharSpacing(-30);
    Style.SetStyleEx({vdfsAllCaps});
    Style.SetBiDiMode(vdbdRightToLeft);
    // Charset 204 is the Russian one and is written as a language, \lang1049.
    Style.SetCharset(204);
    Style.SetOptions({vdteoHidden});
    Style.SetBackColor(gfx::clYellow);
    Style.SetColor(gfx::clRed);
    EXPECT_EQ(TextRTF(Style),
              "\\b\\ab\\i\\ai\\ulthdashdd\\ulc1\\strike\\super\\charscalex80\\expndtw-30"
              "\\caps\\lang1049\\fs20\\afs20\\chcbpat2\\cf0\\rtlch\\ab\\ai\\afs20\\v");
}

TEST_F(StyleRTF, PercentLineSpacingAndHangingIndent) {
    // Under \slmult1 a value of 240 is single spacing, so 150 percent becomes 240 * 150 / 100 =
    // 360.
    Para.SetLineSpacing(150);
    Para.SetFirstIndent(-720);
    Para.SetLeftIndent(720);
    EXPECT_EQ(ParaRTF(Para), "\\sl360\\slmult1\\fi-720\\li720\\ql\\ri0\\sb0\\sa0");
    EXPECT_EQ(ParaRTF(Para, -1, "\\fi-360\\li360"),
              "\\sl360\\slmult1\\fi-360\\li360\\ql\\ri0\\sb0\\sa0");
}

TEST_F(StyleRTF, TopBorderOffsetComesOutOfSpaceBefore) {
    Para.GetBorder().Style = vdbThickInside;
    Para.GetBorder().Color = gfx::clBlue;
    // With this border style a width of 20 is written as \brdrw40, and the top and bottom edges
    // get mirrored words, \brdrthtnmg and \brdrtnthmg.
    Para.GetBorder().Width = 20;
    Para.GetBorder().GetBorderOffsets().Top = 100;
    Para.GetBorder().GetBorderOffsets().Bottom = 40;
    Para.GetBorder().VisibleBorders.Left = false;
    Para.GetBorder().VisibleBorders.Right = false;
    // The border offset is taken off the spacing and the result stops at 0: above, 60 - 100 gives
    // \sb0; below, 100 - 40 gives \sa60.
    Para.SetSpaceBefore(60);
    Para.SetSpaceAfter(100);
    EXPECT_EQ(ParaRTF(Para),
              "\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrt\\brsp100\\brdrthtnmg\\brdrcf1\\brdrw40"
              "\\brdrb\\brsp40\\brdrtnthmg\\brdrcf1\\brdrw40\\sb0\\sa60");
}

TEST_F(StyleRTF, TabsOptionsHeadingAndBackground) {
    Para.SetBiDiMode(vdbdLeftToRight);
    Para.SetLineSpacingType(vdlsLineHeightExact);
    // An exact height is written as a negative \sl, which RTF readers take as fixed; a positive
    // one would be a minimum.
    Para.SetLineSpacing(300);
    Para.SetOptions({vdpaoKeepLinesTogether, vdpaoKeepWithNext, vdpaoWidowOrphanControl});
    // The leaders cover no leader, the four with a word of their own, and "x", which has none and
    // falls back to dots, \tldot.
    const std::pair<TVDTabAlign, UnicodeString> tabs[] = {{vdtaLeft, u""},       {vdtaRight, u"-"},
                                                          {vdtaCenter, u"="},    {vdtaLeft, u"_"},
                                                          {vdtaLeft, u"\u00B7"}, {vdtaLeft, u"x"}};
    // Left of the list's text (200 here) a stop would take the tab after the number and is
    // left out; the one right at 200 restates the list's own tab and is written.
    Para.GetTabs().Add().SetPosition(150);
    // Raised before each use, so the six stops stand at 200, 300 and so on up to 700.
    int position = 100;
    for (const auto &[align, leader] : tabs) {
        TVDTabInfo &tab = Para.GetTabs().Add();
        tab.SetPosition(position += 100);
        tab.SetAlign(align);
        tab.SetLeader(leader);
    }
    Para.SetAlignment(vdaDistribute);
    // RTF counts outline levels from 0, so level 2 is written as \outlinelevel1.
    Para.SetOutlineLevel(2);
    Para.GetBackground().Color = gfx::clYellow;
    EXPECT_EQ(ParaRTF(Para, 200),
              "\\ltrpar\\sl-300\\slmult0\\keep\\keepn\\widctlpar\\fi0\\li0\\tx200\\tqr\\tlhyph"
              "\\tx300\\tqc\\tleq\\tx400\\tlul\\tx500\\tlmdot\\tx600\\tldot\\tx700\\qd\\ri0"
              "\\outlinelevel1\\cbpat2\\sb0\\sa0");
}

// Mended: a right-to-left run wrote its associated words (\\ab, \\ai, \\afs, \\af) only before
// "\\rtlch", where LibreOffice takes them for the run's other script: it printed the run in its
// default size, regular. They follow "\\rtlch" wherever the run's direction comes from.
TEST(StyleRTFDirection, ARightToLeftRunHasItsAssociatedWordsAfterRtlch) {
    const struct {
        const char *Name;
        bool OwnDirection, RightToLeftParagraph, AfterAnotherParagraph, StyleSheet;
    } cases[] = {
        {"the style's own direction", true, false, false, false},
        {"the paragraph's direction", false, true, false, false},
        {"the paragraph's direction, the style going on from the paragraph before", false, true,
         true, false},
        {"the style's own direction in a style sheet's entry", true, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TVDStyle style(nullptr);
        TFontInfo &text = style.GetTextStyles().Add();
        text.SetStyle({gfx::fsBold, gfx::fsItalic});
        // 36 differs from the default size of 20, so a run that fell back to the default would not
        // match \afs36.
        text.SetSizeDouble(36);
        text.SetStyleName(u"Hebrew");
        text.SetStandard(true);
        if (c.OwnDirection) {
            text.SetBiDiMode(vdbdRightToLeft);
        }
        // The added styles are last in their lists, after those the sheet starts with, so their
        // numbers are taken from the counts.
        const int32_t textNo = style.GetTextStyles().GetCount() - 1;
        style.GetParaStyles().Add().SetBiDiMode(c.RightToLeftParagraph ? vdbdRightToLeft
                                                                       : vdbdUnspecified);
        const int32_t paraNo = style.GetParaStyles().GetCount() - 1;
        test::TTestDocument doc(&style);
        doc.SetRTFOptions(c.StyleSheet ? TVDRTFOptions{vdrtfSaveStyleSheet} : TVDRTFOptions{});
        if (c.AfterAnotherParagraph) {
            // Same text style but paragraph style 0, so that between the two paragraphs the text
            // style goes on and the paragraph style changes.
            doc.AddNL(u"before", textNo, 0);
        }
        doc.AddNL(u"run", textNo, paraNo);
        const std::string rtf = test::SaveRTFBytes(doc);
        // In the style sheet the entry's words end at the style's name and a semicolon; in the
        // body they end at the run's text.
        const size_t at = rtf.find(c.StyleSheet ? " Hebrew;" : " run");
        ASSERT_NE(at, std::string::npos) << rtf;
        // Searching backwards from the text finds the nearest \rtlch, the one that governs this
        // run or entry.
        const size_t rtlch = rtf.rfind("\\rtlch", at);
        ASSERT_NE(rtlch, std::string::npos) << rtf;
        // The added backslash closes the last word, so each word can be sought with a backslash on
        // both sides: \afs36 then cannot match the start of \afs360.
        const std::string after = rtf.substr(rtlch, at - rtlch) + "\\";
        for (const char *word : {"\\ab\\", "\\ai\\", "\\afs36\\", "\\af0\\"}) {
            EXPECT_NE(after.find(word), std::string::npos) << word << " in " << rtf;
        }
    }
}

} // namespace
} // namespace vizivodu
