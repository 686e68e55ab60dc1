// RTF to document: paragraph borders, background, options, line spacing and tab stops as
// paragraph-style values.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/formats/rtf/RTFDataFile.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu {
namespace {

struct TBorderCase {
    const char *Name;
    TVDRTFBorderType Type;
    int32_t WidthTw;
    bool RightOrBottom;
    TVDBorderStyle Style;
    TVDStyleLength Width, InternalWidth;
};

class RTFBorderTypes : public testing::TestWithParam<TBorderCase> {};

TEST_P(RTFBorderTypes, ConvertToParagraphBorderValues) {
    const TBorderCase &c = GetParam();
    TVDStyle style(nullptr);
    style.SetUnits(vdstuTwips);
    TVDBorderStyle bs = vdbNone;
    TVDStyleLength internal = -7, width = -7;
    TVDRTFReaderProperties::ConvertBorderType(c.Type, c.WidthTw, c.RightOrBottom, style, bs,
                                              internal, width);
    EXPECT_EQ(bs, c.Style);
    EXPECT_EQ(width, c.Width);
    EXPECT_EQ(internal, c.InternalWidth);
}

// Type numbers follow the border keywords: 1 \brdrs, 2 \brdrth, 4 \brdrdb, 5 \brdrdot,
// 7 \brdrhair, 11 \brdrtriple, 12 \brdrtnthsg ... 20 \brdrtnthtnlg, 22 \brdrwavydb.
const TBorderCase BorderCases[] = {
    {"None", 0, 20, false, vdbNone, 0, 0},
    {"Single", 1, 20, false, vdbSingle, 20, 0},
    {"DoubleThickness", 2, 20, false, vdbSingle, 40, 0},
    {"Double", 4, 20, false, vdbDouble, 20, 39},
    {"Dotted", 5, 10, false, vdbSingle, 10, 0},
    {"Hairline", 7, 20, false, vdbSingle, 1, 0},
    {"Triple", 11, 20, false, vdbTriple, 20, 39},
    {"ThickThinSmallRight", 12, 30, true, vdbThickInside, 15, 23},
    {"ThickThinSmallLeft", 12, 30, false, vdbThickOutside, 15, 23},
    {"ThickThinSmallHalfToEven", 12, 25, false, vdbThickOutside, 12, 18},
    {"ThinThickSmallLeft", 13, 40, false, vdbThickInside, 30, 45},
    {"ThinThickThinSmall", 14, 30, false, vdbTriple, 10, 19},
    {"ThickThinMediumBottom", 15, 30, true, vdbThickInside, 15, 38},
    {"ThinThickMediumTop", 16, 20, false, vdbThickInside, 10, 25},
    {"ThinThickThinMedium", 17, 20, false, vdbTriple, 10, 29},
    {"ThickThinLargeRight", 18, 20, true, vdbThickInside, 15, 35},
    {"ThinThickLargeRight", 19, 20, true, vdbThickOutside, 15, 35},
    {"ThinThickThinLarge", 20, 20, false, vdbTriple, 15, 20},
    {"DoubleWavy", 22, 10, false, vdbDouble, 10, 19},
    {"HugeWidthClamped", 2, INT32_MAX, false, vdbSingle, INT32_MAX, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RTFBorderTypes, testing::ValuesIn(BorderCases),
                         [](const auto &info) { return std::string(info.param.Name); });

class RTFParagraphStyles : public testing::Test {
protected:
    RTFParagraphStyles() : Style(nullptr), Doc(&Style) {
        Style.SetUnits(vdstuTwips);
        Props.SetTextStyleMode(vdrsAddIfNeeded);
        Props.SetParaStyleMode(vdrsAddIfNeeded);
    }

    TVDRTFErrorCode Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, Doc, false);
    }

    const TParaInfo &ParaOf(int32_t item) {
        return Style.GetParaStyles().GetItem(Doc.GetItem(item)->ParaNo);
    }

    TVDStyle Style;
    test::TTestDocument Doc;
    TVDRTFReaderProperties Props;
};

TEST_F(RTFParagraphStyles, BorderBackgroundOptionsAndTabsReachTheStyle) {
    ASSERT_EQ(Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                   "\\pard\\li100\\brdrt\\brdrs\\brdrw30\\brsp40\\brdrcf1"
                   "\\brdrb\\brdrdb\\brdrw15\\brsp20\\cbpat2\\keep\\keepn\\widctlpar"
                   "\\tqr\\tldot\\tx4320\\tx720\\qd boxed\\par}"),
              rtf_ec_OK);
    const TParaInfo &p = ParaOf(0);
    // The top side gives the kind, width and colour; each side its visibility and offset.
    const TVDBorder &b = p.GetBorder();
    EXPECT_EQ(b.Style, vdbSingle);
    EXPECT_EQ(b.Width, 30);
    EXPECT_EQ(b.InternalWidth, 0);
    EXPECT_EQ(b.Color, gfx::RGB(255, 0, 0));
    EXPECT_TRUE(b.VisibleBorders.IsEqual2(false, true, false, true));
    const TVDRect &offsets = b.GetBorderOffsets();
    EXPECT_TRUE(offsets.Left == 0 && offsets.Top == 40 && offsets.Right == 0 &&
                offsets.Bottom == 20);
    EXPECT_TRUE(p.GetBackground().GetBorderOffsets().IsEqual(offsets));
    EXPECT_EQ(p.GetBackground().Color, gfx::RGB(0, 0, 255));
    // The indents make room for the border (offset + thickness - 1) where they are smaller.
    EXPECT_EQ(p.GetLeftIndent(), 100);
    EXPECT_EQ(p.GetSpaceBefore(), 69);
    EXPECT_EQ(p.GetRightIndent(), 29);
    EXPECT_EQ(p.GetSpaceAfter(), 49);
    EXPECT_EQ(p.GetAlignment(), vdaDistribute);
    EXPECT_EQ(p.GetLastLineAlignment(), vdllaJustify);
    EXPECT_EQ(p.GetOptions(),
              (TVDParaOptions{vdpaoKeepLinesTogether, vdpaoKeepWithNext, vdpaoWidowOrphanControl}));
    // Tab stops in ascending order, whatever the order of the file.
    const TVDTabInfos &tabs = p.GetTabs();
    ASSERT_EQ(tabs.GetCount(), 2);
    EXPECT_EQ(tabs.GetItem(0).GetPosition(), 720);
    EXPECT_EQ(tabs.GetItem(0).GetAlign(), vdtaLeft);
    EXPECT_EQ(tabs.GetItem(0).GetLeader(), u"");
    EXPECT_EQ(tabs.GetItem(1).GetPosition(), 4320);
    EXPECT_EQ(tabs.GetItem(1).GetAlign(), vdtaRight);
    EXPECT_EQ(tabs.GetItem(1).GetLeader(), u".");
}

// A border without \brdrcf (Word's and most writers' automatic black) was read in no colour: our
// viewer drew it nowhere and our RTF left it out, though our DOCX and other programs showed it.
// It is in the automatic colour, as a border naming the colour table's automatic entry is, and
// our RTF writes it again.
TEST_F(RTFParagraphStyles, ABorderWithoutAColourIsInTheAutomaticColour) {
    ASSERT_EQ(Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard\\box\\brdrs\\brdrw10 a\\par"
                   "\\pard\\brdrt\\brdrs\\brdrw10\\brdrcf0 b\\par\\pard\\brdrb\\brdrs c\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ParaOf(i).GetBorder().Style, vdbSingle);
        EXPECT_EQ(ParaOf(i).GetBorder().Color, gfx::clWindowText);
    }
    EXPECT_TRUE(ParaOf(0).GetBorder().VisibleBorders.IsEqual2(true, true, true, true));
    Doc.SetRTFOptions({});
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_NE(rtf.find("\\brdrl\\brsp0\\brdrs\\brdrcf0\\brdrw10\\brdrt"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\brdrbtw\\brdrt\\brsp0\\brdrs\\brdrcf0\\brdrw10"), std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("\\brdrbtw\\brdrb\\brsp0\\brdrs\\brdrcf0"), std::string::npos) << rtf;
}

TEST_F(RTFParagraphStyles, LineSpacingKinds) {
    ASSERT_EQ(Read("{\\rtf1\\pard\\sl360\\slmult1 a\\par\\pard\\sl-300\\slmult0 b\\par"
                   "\\pard\\sl-300\\slmult0 c\\par\\pard\\sl-30\\slmult0 d\\par"
                   "\\pard\\sl300\\slmult0 e\\par\\pard\\sl0\\slmult1 f\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 6);
    struct TExpected {
        TVDLineSpacingType Type;
        int32_t Value;
    };
    // A negative \sl is an exact height, unless 3 pixels or less; a multiple of nothing is
    // single spacing, not lines of no height.
    const TExpected expected[] = {{vdlsPercent, 150},           {vdlsLineHeightExact, 300},
                                  {vdlsLineHeightExact, 300},   {vdlsPercent, 100},
                                  {vdlsLineHeightAtLeast, 300}, {vdlsPercent, 100}};
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ParaOf(i).GetLineSpacingType(), expected[i].Type);
        EXPECT_EQ(ParaOf(i).GetLineSpacing(), expected[i].Value);
    }
    // Two paragraphs of one exact height share one style.
    EXPECT_EQ(Doc.GetItem(1)->ParaNo, Doc.GetItem(2)->ParaNo);
}

// Mended: a multiple was truncated to percent when read and to 240ths when written, and lost a
// little at every save ("\\sl259\\slmult1" came back 256, 254, 252). Rounded both ways, the
// value read is the value written, and the percentage stays at every later save.
TEST(RTFLineSpacingSaves, AMultipleReadAndWrittenAgainStays) {
    const struct {
        int32_t Sl, Percent;
    } cases[] = {{250, 104}, {259, 108}, {262, 109}, {276, 115}, {300, 125}, {2880, 1200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Sl);
        const std::string words = "\\sl" + std::to_string(c.Sl) + "\\slmult1";
        std::string rtf = "{\\rtf1\\pard" + words + " a\\par}";
        for (int32_t save = 0; save < 3; ++save) {
            TVDStyle style(nullptr);
            test::TTestDocument doc(&style);
            TVDRTFReaderProperties props;
            props.SetParaStyleMode(vdrsAddIfNeeded);
            ASSERT_EQ(test::ReadRTFBytes(rtf, doc, props), rtf_ec_OK);
            EXPECT_EQ(style.GetParaStyles().GetItem(doc.GetItem(0)->ParaNo).GetLineSpacing(),
                      c.Percent);
            rtf = test::SaveRTFBytes(doc);
            EXPECT_NE(rtf.find(words), std::string::npos) << rtf;
        }
    }
}

TEST_F(RTFParagraphStyles, TabStopsBeyondSixtyFourAreIgnored) {
    std::string rtf = "{\\rtf1\\pard";
    for (int32_t i = 1; i <= 100; ++i) {
        rtf += "\\tx" + std::to_string(i * 10);
    }
    ASSERT_EQ(Read(rtf + " a\\par}"), rtf_ec_OK);
    const TVDTabInfos &tabs = ParaOf(0).GetTabs();
    ASSERT_EQ(tabs.GetCount(), 64);
    EXPECT_EQ(tabs.GetItem(63).GetPosition(), 640);
}

TEST_F(RTFParagraphStyles, TabStopOfALaterParagraphJoinsTheStopsBefore) {
    // As LibreOffice reads it: the second paragraph keeps the first one's stop and adds its own.
    ASSERT_EQ(Read("{\\rtf1\\pard\\tx720 a\\tab A\\par\\tqr\\tx2880 b\\tab B\\par}"), rtf_ec_OK);
    ASSERT_EQ(ParaOf(0).GetTabs().GetCount(), 1);
    const TVDTabInfos &tabs = ParaOf(Doc.ItemCount() - 1).GetTabs();
    ASSERT_EQ(tabs.GetCount(), 2);
    EXPECT_EQ(tabs.GetItem(0).GetPosition(), 720);
    EXPECT_EQ(tabs.GetItem(0).GetAlign(), vdtaLeft);
    EXPECT_EQ(tabs.GetItem(1).GetPosition(), 2880);
    EXPECT_EQ(tabs.GetItem(1).GetAlign(), vdtaRight);
}

// Mended: the writer takes a bordered side's offset off the paragraph's space there (RTF's
// space lies outside the border and its spacing), and the reader did not add it back: through
// our RTF a paragraph of 8 pixels above a border 2 pixels off its text came back with 6, and a
// document went on losing that much at each way through RTF and the native format until the
// space was no more than the border needs.
TEST(RTFParagraphSpaces, ABorderedParagraphKeepsItsSpacesThroughOurRTF) {
    TVDStyle style(nullptr);
    TParaInfo &boxed = style.GetParaStyles().Add();
    boxed.SetSpaceBefore(8);
    boxed.SetSpaceAfter(20);
    TVDBorder &border = boxed.GetBorder();
    border.Style = vdbSingle;
    border.Width = 1;
    border.Color = gfx::clBlack;
    border.VisibleBorders.SetValues(true, true, true, true);
    border.GetBorderOffsets().SetAll(2);
    border.GetBorderOffsets().Bottom = 5;
    test::TTestDocument doc(&style);
    doc.AddNL(u"boxed", 0, style.GetParaStyles().GetCount() - 1);
    for (int32_t way = 1; way <= 3; ++way) {
        SCOPED_TRACE(way);
        const std::string rtf = test::SaveRTFBytes(doc);
        TVDRTFReaderProperties props;
        props.SetParaStyleMode(vdrsAddIfNeeded);
        doc.Clear();
        ASSERT_EQ(test::ReadRTFBytes(rtf, doc, props), rtf_ec_OK);
        const TParaInfo &read = style.GetParaStyles().GetItem(doc.GetItem(0)->ParaNo);
        EXPECT_EQ(read.GetSpaceBefore(), 8);
        EXPECT_EQ(read.GetSpaceAfter(), 20);
    }
}

// Mended: a paragraph LibreOffice boxes with room above and below it, read from RTF, saved
// natively and opened again through our RTF, lost the border's spacing from that room at each
// save (283 twips, then 225, 165, 105, 45) until there was none.
TEST(RTFParagraphSpaces, ALibreOfficeBoxedParagraphKeepsItsSpacesThroughNativeSaves) {
    std::string rtf = test::RtfDataFile("lo_boxed.rtf");
    std::string first;
    for (int32_t save = 1; save <= 4; ++save) {
        SCOPED_TRACE(save);
        TVDStyle style(nullptr);
        TViziVodu viewer(nullptr);
        viewer.SetStyle(&style);
        viewer.GetRTFReadProperties()->SetParaStyleMode(vdrsAddIfNeeded);
        viewer.VDFOptions.Include(vdfoSaveParaStyles);
        rtl::TMemoryStream in, native, out;
        in.Write(rtf.data(), int32_t(rtf.size()));
        in.SetPosition(0);
        ASSERT_TRUE(viewer.LoadRTFFromStream(in));
        ASSERT_TRUE(viewer.SaveVDFToStream(native, false));
        native.SetPosition(0);
        ASSERT_TRUE(viewer.LoadVDFFromStream(native));
        ASSERT_TRUE(viewer.SaveRTFToStream(out, false));
        rtf = wbtest::StreamBytes(out);
        // The boxed paragraph's spaces as our RTF writes them.
        const size_t boxed = rtf.find("\\brdrb\\brsp");
        ASSERT_NE(boxed, std::string::npos);
        const size_t space = rtf.find("\\sb", boxed);
        ASSERT_NE(space, std::string::npos);
        const std::string spaces = rtf.substr(space, rtf.find("\\itap", space) - space);
        if (first.empty()) {
            first = spaces;
            EXPECT_EQ(first, "\\sb285\\sa285");
        }
        EXPECT_EQ(spaces, first);
    }
}

} // namespace
} // namespace vizivodu
