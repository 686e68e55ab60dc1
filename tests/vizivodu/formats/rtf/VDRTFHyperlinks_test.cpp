// HYPERLINK instructions taken apart (escapes, switches, tooltip, location, percent-decoding,
// absolute links), and what a HYPERLINK field gives the text, pictures and fields in its result.
#include "vizivodu/formats/rtf/build/VDRTFHyperlinks.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/PictureHex.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

TEST(HyperlinkInstruction, IsTakenApart) {
    struct TCase {
        const char16_t *Code; // as the field instruction holds it (RTF escapes undone)
        bool PercentEncoded;
        bool Ok;
        const char16_t *Target;
        const char16_t *Hint;
        const char16_t *Extras;
    };
    const TCase cases[] = {
        // Two backslashes in the target are one; location after "#", tooltip.
        {u"HYPERLINK \"a\\\\b\" \\l \"top\" \\o \"tip\"", false, true, u"a\\b#top", u"tip",
         u"\\l \"top\" \\o \"tip\""},
        {u"HYPERLINK \"a\\\"b\"", false, true, u"a\"b", u"", u""},
        // Each pair is reduced once: runs of backslashes halve instead of chaining into one (a
        // network name lost one of its two leading backslashes).
        {u"HYPERLINK \"\\\\\\\\srv\\\\share\\\\f.txt\"", false, true, u"\\\\srv\\share\\f.txt", u"",
         u""},
        {u"HYPERLINK \"a\\\\\\\"b\"", false, true, u"a\\\"b", u"", u""},
        {u"HYPERLINK \"a\\\\\\b\"", false, true, u"a\\\\b", u"", u""},
        // An empty location adds no "#"; one with "#" is not given a second.
        {u"HYPERLINK \"http://x/\" \\l \"\"", false, true, u"http://x/", u"", u"\\l \"\""},
        {u"HYPERLINK \"http://x/\" \\l \"#s\"", false, true, u"http://x/#s", u"", u"\\l \"#s\""},
        // Only a location: the switch is no target.
        {u"HYPERLINK \\l \"sec\"", false, true, u"#sec", u"", u"\\l \"sec\""},
        {u"  HYPERLINK  \\l sec \\o tip", false, true, u"#sec", u"tip", u"\\l sec \\o tip"},
        // The tooltip's escaped quotes; a switch inside quotes is text.
        {u"HYPERLINK \"t\" \\o \"say \\\"hi\\\"\"", false, true, u"t", u"say \"hi\"",
         u"\\o \"say \\\"hi\\\"\""},
        {u"HYPERLINK \"t\" \"\\o fake\" \\o \"real\"", false, true, u"t", u"real",
         u"\"\\o fake\" \\o \"real\""},
        // Percent-decoding (UTF-8, "+" a blank) unless the document keeps links encoded.
        {u"HYPERLINK \"http://x/a%20b%D0%B0+c\"", false, true, u"http://x/a bа c", u"", u""},
        {u"HYPERLINK \"http://x/a%20b\"", true, true, u"http://x/a%20b", u"", u""},
        // A leading backslash and any case; other fields are no hyperlinks.
        {u"\\HYPERLINK \"x\"", false, true, u"x", u"", u""},
        {u"hyperlink \"x\"", false, true, u"x", u"", u""},
        {u"PAGE \\* roman", false, false, u"", u"", u""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.Code));
        TVDRTFLinkSettings settings;
        settings.PercentEncoded = c.PercentEncoded;
        TVDRTFHyperlink link;
        ASSERT_EQ(ParseHyperlinkCode(c.Code, settings, link), c.Ok);
        if (c.Ok) {
            EXPECT_EQ(rtl::Utf16ToUtf8(link.Target), rtl::Utf16ToUtf8(c.Target));
            EXPECT_EQ(rtl::Utf16ToUtf8(link.Hint), rtl::Utf16ToUtf8(c.Hint));
            EXPECT_EQ(rtl::Utf16ToUtf8(link.Extras), rtl::Utf16ToUtf8(c.Extras));
        }
    }
}

TEST(HyperlinkInstruction, RelativeTargetsAreMadeAbsolute) {
    struct TCase {
        const char16_t *Link;
        const char16_t *Base;
        const char16_t *Expected;
    };
    const TCase cases[] = {
        {u"doc.rtf", u"/home/u/", u"/home/u/doc.rtf"},
        {u"/abs/doc.rtf", u"http://srv/dir/", u"http://srv/abs/doc.rtf"},
        {u"\\abs\\doc.rtf", u"http://srv/dir/", u"http://srv\\abs\\doc.rtf"},
        {u"#mark", u"/home/u/", u"#mark"},
        {u"//srv/share", u"/home/u/", u"//srv/share"},
        {u"\\\\srv\\share", u"/home/u/", u"\\\\srv\\share"},
        {u"C:\\doc.rtf", u"/home/u/", u"C:\\doc.rtf"},
        {u"http://x/", u"/home/u/", u"http://x/"},
        {u"mailto:a@b.c", u"/home/u/", u"mailto:a@b.c"},
        {u"", u"/home/u/", u""},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(rtl::Utf16ToUtf8(MakeAbsoluteLink(c.Link, c.Base)), rtl::Utf16ToUtf8(c.Expected))
            << rtl::Utf16ToUtf8(c.Link);
    }
    TVDRTFLinkSettings settings;
    settings.BasePath = u"/home/u/";
    TVDRTFHyperlink link;
    ASSERT_TRUE(ParseHyperlinkCode(u"HYPERLINK \"doc.rtf\"", settings, link));
    EXPECT_EQ(link.Target, u"/home/u/doc.rtf");
    settings.BasePathLinks = false;
    ASSERT_TRUE(ParseHyperlinkCode(u"HYPERLINK \"doc.rtf\"", settings, link));
    EXPECT_EQ(link.Target, u"doc.rtf");
}

class HyperlinkReading : public testing::Test {
protected:
    HyperlinkReading() : Style(nullptr), Doc(&Style) {}

    TVDRTFErrorCode Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, Doc, false);
    }

    TVDStyle Style;
    test::TTestDocument Doc;
    TVDRTFReaderProperties Props;
};

// Text, a picture, a page number and a sequence number in one hyperlink's result all link to its
// target with its tooltip; the picture becomes a hot picture; after the field nothing links.
TEST_F(HyperlinkReading, EveryItemOfTheResultLinks) {
    Props.BasePath = u"/docs/";
    ASSERT_EQ(Read("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"a%20b.rtf\" \\\\l \"top\" \\\\o "
                   "\"the tip\"}{\\fldrslt see {\\pict\\pngblip " +
                   test::PictureHex("small.png") +
                   "}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}{\\field{\\*\\fldinst SEQ fig}"
                   "{\\fldrslt 2}}}} after\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 5);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TCustomVDItemInfo &item = *Doc.GetItem(i);
        EXPECT_EQ(rtl::Utf16ToUtf8(item.Tag), "/docs/a b.rtf#top");
        EXPECT_EQ(rtl::Utf16ToUtf8(item.Hint), "the tip");
    }
    EXPECT_EQ(Doc.GetItem(1)->StyleNo, StyleNoHotPicture);
    EXPECT_NE(dynamic_cast<TVDHotGraphicItemInfo *>(Doc.GetItem(1)), nullptr);
    EXPECT_NE(dynamic_cast<TVDPageNumberItemInfo *>(Doc.GetItem(2)), nullptr);
    EXPECT_NE(dynamic_cast<TVDSeqItemInfo *>(Doc.GetItem(3)), nullptr);
    EXPECT_TRUE(Doc.GetItem(4)->Tag.empty());
    EXPECT_TRUE(Doc.GetItem(4)->Hint.empty());
}

// A network name as Word writes it (each backslash doubled in the instruction) keeps both of its
// leading backslashes, and keeps them through our own RTF.
TEST_F(HyperlinkReading, ANetworkTargetKeepsItsBackslashesThroughOurRTF) {
    Props.SetBasePathLinks(false);
    ASSERT_EQ(Read("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK "
                   "\"" +
                   std::string(8, '\\') + "srv" + std::string(4, '\\') + "share" +
                   std::string(4, '\\') + "f.txt\"}{\\fldrslt file}}\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 1);
    EXPECT_EQ(rtl::Utf16ToUtf8(Doc.GetItem(0)->Tag), "\\\\srv\\share\\f.txt");
    test::TTestDocument again(&Style);
    TVDRTFReaderProperties props;
    props.SetBasePathLinks(false);
    ASSERT_EQ(test::ReadRTFBytes(test::SaveRTFBytes(Doc), again, props), rtf_ec_OK);
    ASSERT_EQ(again.ItemCount(), 1);
    EXPECT_EQ(rtl::Utf16ToUtf8(again.GetItem(0)->Tag), "\\\\srv\\share\\f.txt");
}

// A picture outside any hyperlink stays a plain picture.
TEST_F(HyperlinkReading, PictureOutsideStaysPlain) {
    ASSERT_EQ(Read("{\\rtf1 {\\pict\\pngblip " + test::PictureHex("small.png") + "}\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 1);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, StyleNoPicture);
    EXPECT_TRUE(Doc.GetItem(0)->Tag.empty());
}

} // namespace
} // namespace vizivodu
