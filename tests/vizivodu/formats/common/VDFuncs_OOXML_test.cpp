// OOXML text and elements, URLs and file paths.
#include "vizivodu/base/VDFuncs_URL.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

TEST(OOXML, Colours) {
    // Red is the low byte of the value: 0x563412 gives 123456, here without the "#" that HTML
    // uses.
    EXPECT_EQ(ColorToOOXMLStr(0x563412, false), "123456");
    EXPECT_EQ(ColorToOOXMLStr(gfx::clRed, true), "FF0000");
    // With true, the window text colour and no colour both become "auto"; with false they need
    // real values, black and white.
    EXPECT_EQ(ColorToOOXMLStr(gfx::clWindowText, true), "auto");
    EXPECT_EQ(ColorToOOXMLStr(gfx::clNone, true), "auto");
    EXPECT_EQ(ColorToOOXMLStr(gfx::clWindowText, false), "000000");
    EXPECT_EQ(ColorToOOXMLStr(gfx::clNone, false), "FFFFFF");
}

TEST(OOXML, StringsAndAttributeValues) {
    // Quotes may stay in element text, while the tab and the noncharacter become question marks.
    // The Cyrillic letter comes out as its two UTF-8 bytes.
    EXPECT_EQ(MakeOOXMLStr(u"a<b>&\"c\"\t\u0416\uFFFE"), "a&lt;b&gt;&amp;\"c\"?\xD0\x96?");
    EXPECT_EQ(MakeOOXMLStrW(u"&amp;"), "&amp;amp;");
    // Inside an attribute the quote has to be escaped as well, or it would end the value.
    EXPECT_EQ(MakeOOXMLAttrStr(u"\"x\" & <y>"), "&quot;x&quot; &amp; &lt;y&gt;");
    // Percent encoding and XML escaping together: the blank and the plus are encoded, the quote
    // becomes an entity, and the letter outside ASCII stays as UTF-8 bytes. The second argument
    // set to true, as in the next check, keeps the plus.
    EXPECT_EQ(MakeOOXMLURL(u"http://h/a b+c\"\u0416", false), "http://h/a%20b%2Bc&quot;\xD0\x96");
    EXPECT_EQ(MakeOOXMLURL(u"a b+c", true), "a%20b+c");
}

TEST(OOXML, PropertyElements) {
    EXPECT_EQ(GetOOXMLBoolProp("b", true), "<w:b/>");
    // Off is written out, because leaving the element away would let the value of the style apply.
    EXPECT_EQ(GetOOXMLBoolProp("b", false), "<w:b w:val=\"0\"/>");
    EXPECT_EQ(GetOOXMLStrProp("jc", "center"), "<w:jc w:val=\"center\"/>");
    EXPECT_EQ(GetOOXMLIntProp("sz", -4), "<w:sz w:val=\"-4\"/>");
    // Colour properties use the form with "auto".
    EXPECT_EQ(GetOOXMLColorProp("color", gfx::clWindowText), "<w:color w:val=\"auto\"/>");
}

// Children contributed by several writers are put in the order of their element's sequence in
// the schema; what the sequence does not name stays behind the child before it; what is not a
// row of whole elements stays as it is.
TEST(OOXML, ChildrenInSchemaOrder) {
    const struct {
        // Picks the schema sequence by which the children are sorted.
        TVDOOXMLSequence Sequence;
        const char *Children;
        const char *Expected;
    } cases[] = {
        {vdoxsParaProps, "<w:spacing w:after=\"0\"/><w:numPr><w:ilvl w:val=\"0\"/></w:numPr>",
         "<w:numPr><w:ilvl w:val=\"0\"/></w:numPr><w:spacing w:after=\"0\"/>"},
        {vdoxsParaProps, "<w:jc w:val=\"both\"/><w:rPr><w:vanish/></w:rPr><w:pStyle w:val=\"1\"/>",
         "<w:pStyle w:val=\"1\"/><w:jc w:val=\"both\"/><w:rPr><w:vanish/></w:rPr>"},
        {vdoxsParaProps, "<w:ind/><w:pageBreakBefore/>", "<w:pageBreakBefore/><w:ind/>"},
        {vdoxsRunProps, "<w:sz w:val=\"24\"/><w:color w:val=\"FF0000\"/><w:vanish/>",
         "<w:vanish/><w:color w:val=\"FF0000\"/><w:sz w:val=\"24\"/>"},
        {vdoxsTableProps, "<w:tblW/><w:tblLayout/><w:tblBorders><w:top/></w:tblBorders><w:tblInd/>",
         "<w:tblW/><w:tblInd/><w:tblBorders><w:top/></w:tblBorders><w:tblLayout/>"},
        {vdoxsRowProps, "<w:tblHeader/><w:cantSplit/>", "<w:cantSplit/><w:tblHeader/>"},
        {vdoxsCellProps, "<w:vMerge/><w:tcW/><w:gridSpan/><w:vAlign/><w:shd/>",
         "<w:tcW/><w:gridSpan/><w:vMerge/><w:shd/><w:vAlign/>"},
        {vdoxsSectionProps, "<w:titlePg/><w:pgSz/><w:headerReference/>",
         "<w:headerReference/><w:pgSz/><w:titlePg/>"},
        {vdoxsStyle, "<w:name/><w:qFormat/><w:basedOn/><w:pPr/>",
         "<w:name/><w:basedOn/><w:qFormat/><w:pPr/>"},
        {vdoxsAbstractNum, "<w:multiLevelType/><w:nsid/>", "<w:nsid/><w:multiLevelType/>"},
        {vdoxsLevel, "<w:numFmt/><w:lvlText/><w:lvlJc/><w:start/><w:lvlRestart/>",
         "<w:start/><w:numFmt/><w:lvlRestart/><w:lvlText/><w:lvlJc/>"},
        {vdoxsSettings, "<w:compat/><w:zoom/>", "<w:zoom/><w:compat/>"},
        // The application's own element keeps to the one before it.
        {vdoxsRunProps, "<w:sz/><x:own a=\">\"/><w:b/>", "<w:b/><w:sz/><x:own a=\">\"/>"},
        {vdoxsRunProps, "<x:own/><w:sz/><w:b/>", "<x:own/><w:b/><w:sz/>"},
        // Already in order, empty, or no row of whole elements: unchanged.
        {vdoxsRunProps, "<w:b/><w:sz/>", "<w:b/><w:sz/>"},
        {vdoxsRunProps, "", ""},
        {vdoxsRunProps, "<w:sz/>text<w:b/>", "<w:sz/>text<w:b/>"},
        {vdoxsRunProps, "<w:sz/><w:b>", "<w:sz/><w:b>"},
        {vdoxsRunProps, "<w:sz/></w:rPr><w:b/>", "<w:sz/></w:rPr><w:b/>"},
        {vdoxsRunProps, "<w:sz/><!-- c --><w:b/>", "<w:sz/><!-- c --><w:b/>"},
    };
    for (const auto &c : cases) {
        // Each child moves as a whole: w:vanish travels inside its w:rPr and isn't sorted by
        // itself. In the x:own case the ">" within the quoted attribute must not end the tag.
        // Foreign elements follow their predecessor, so sz, own, b becomes b, sz, own, and one
        // that stands first stays first.
        EXPECT_EQ(OrderOOXMLChildren(c.Sequence, c.Children), c.Expected) << c.Children;
    }
}

TEST(OOXML, NamespaceDeclarations) {
    // Prefixes come out in the order given; the unknown one is skipped without leaving a double
    // blank.
    EXPECT_EQ(GetOOXMLNamespaceAttrs({"w", "unknown", "r", "o"}),
              "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
              "xmlns:o=\"urn:schemas-microsoft-com:office:office\"");
    EXPECT_EQ(GetOOXMLNamespaceAttrs({"ve"}),
              "xmlns:ve=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"");
    EXPECT_EQ(GetOOXMLNamespaceAttrs({"x"}), "");
}

TEST(URL, Recognition) {
    const std::pair<std::u16string, bool> cases[] = {
        {u"www.", false},        {u"WWW.example.com", true}, {u"http://", false},
        {u"mailto:a@b.c", true}, {u"ftp.host", true},        {u"example.com", false},
        {u"news:group", true},   {u"File://x", true}};
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(IsURL(text), expected) << rtl::Utf16ToUtf8(text);
    }
    IsURLCheck = [](const UnicodeString &text) { return text == u"custom"; };
    EXPECT_TRUE(IsURL(u"custom"));
    EXPECT_TRUE(IsURL(u"www.x"));
    // The hook is global, so it must be cleared or it would act on later tests.
    IsURLCheck = nullptr;
    EXPECT_FALSE(IsURL(u"custom"));
}

TEST(URL, EmailAddresses) {
    // A dot has to follow the "@"; one before it, as in "a.b@c", isn't enough.
    EXPECT_FALSE(IsEmailAddress(u"a@b"));
    EXPECT_FALSE(IsEmailAddress(u"a.b@c"));
    EXPECT_TRUE(IsEmailAddress(u"a.b@c.d"));
    EXPECT_FALSE(IsEmailAddress(u"a.b"));
}

TEST(URL, PercentEncoding) {
    // The percent sign is encoded too, so encoding a URL twice changes it again. The ampersand
    // stays, as it separates parameters.
    EXPECT_EQ(PercentEncodeURL(u"a b\r\n\"%+&"), u"a%20b%0D%0A%22%25%2B&");
    EXPECT_EQ(PercentEncodeSpaces(u"a b\"%+"), u"a%20b\"%+");
    // Letters outside ASCII as their UTF-8 bytes; what is encoded already stays.
    EXPECT_EQ(PercentEncodeNonASCII(u"http://h/\u042D\u041A\u0413?q=%D0%B0&x"),
              u"http://h/%D0%AD%D0%9A%D0%93?q=%D0%B0&x");
    // Built from a number because a string literal can't name a lone surrogate. It has no UTF-8
    // form and is encoded as U+FFFD, while the proper pair before it becomes one four-byte
    // sequence.
    const rtl::UnicodeString loneSurrogate(1, char16_t(0xD800));
    EXPECT_EQ(PercentEncodeNonASCII(u"\U0001F600 " + loneSurrogate), u"%F0%9F%98%80 %EF%BF%BD");
    EXPECT_EQ(PercentEncodeNonASCII(u"plain"), u"plain");
}

TEST(URL, Decoding) {
    // Neighbouring encoded bytes are collected before they are read as UTF-8, so D0 B0 yields a
    // single letter.
    EXPECT_EQ(DecodeURL(u"%D0%B0", false), u"\u0430");
    EXPECT_EQ(DecodeURL(u"a+b++", false), u"a b  ");
    // Encoded line breaks stay encoded unless the second argument allows them.
    EXPECT_EQ(DecodeURL(u"a%0D%0Ab", false), u"a%0D%0Ab");
    EXPECT_EQ(DecodeURL(u"a%0d%0Ab", true), u"a\r\nb");
    // "%2B" becomes a plus that must not turn into a blank afterwards, and sequences that are
    // malformed or cut short are kept as text.
    EXPECT_EQ(DecodeURL(u"%41%2B%zz%4", false), u"A+%zz%4");
    // The line break kept in its encoded form parts the two bytes of the letter, so each is
    // invalid UTF-8 alone and becomes U+FFFD.
    EXPECT_EQ(DecodeURL(u"%D0%0A%B0", false), u"\uFFFD%0A\uFFFD");
}

TEST(URL, FileURLsBecomePathsOfThisPlatform) {
    EXPECT_EQ(FileURLToPath(u"file:///home/u/a.htm"), u"/home/u/a.htm");
    // The scheme is matched without regard to case, and backslashes turn into slashes. An address
    // with another scheme comes back unchanged.
    EXPECT_EQ(FileURLToPath(u"FILE://C:\\dir\\a.htm"), u"C:/dir/a.htm");
    EXPECT_EQ(FileURLToPath(u"http://x/y"), u"http://x/y");
}

TEST(URL, ServerDriveAndPath) {
    EXPECT_EQ(ExtractURLServer(u"http://host.org/a/b?q"), u"http://host.org");
    EXPECT_EQ(ExtractURLServer(u"host\\a"), u"host");
    EXPECT_EQ(ExtractURLOrFileDrive(u"C:\\a\\b.txt"), u"C:");
    // For a network path, server and share together stand in place of the drive.
    EXPECT_EQ(ExtractURLOrFileDrive(u"\\\\srv\\share\\a.txt"), u"\\\\srv\\share");
    EXPECT_EQ(ExtractURLOrFileDrive(u"/home/a.txt"), u"");
    // Server and file name are cut off, and the separators at both ends stay, in the style of the
    // input.
    EXPECT_EQ(ExtractURLPath(u"http://h/a/b/c.htm"), u"/a/b/");
    EXPECT_EQ(ExtractURLPath(u"C:\\a\\b.txt"), u"\\a\\");
    EXPECT_EQ(ExtractURLPath(u"b.txt"), u"");
}

TEST(URL, RelativeURLs) {
    // The common folder is "x/". The page lies one folder below it, which gives one "../",
    // followed by the rest of the target, "z/pic.png".
    EXPECT_EQ(MakeRelativeURL(u"x/y/page.htm", u"x/z/pic.png"), u"../z/pic.png");
    EXPECT_EQ(MakeRelativeURL(u"/home/u/doc/page.htm", u"/home/u/doc/img/p.png"), u"img/p.png");
    // No relative path leads to another drive, nor to another server as in the last check, so the
    // target is returned whole.
    EXPECT_EQ(MakeRelativeURL(u"C:\\x\\y\\page.htm", u"D:\\x\\z\\pic.png"), u"D:\\x\\z\\pic.png");
    // A target with a query is returned as given, although both lie in the same folder.
    EXPECT_EQ(MakeRelativeURL(u"x/page.htm", u"x/pic.png?1"), u"x/pic.png?1");
    EXPECT_EQ(MakeRelativeURL(u"http://h/a/b.htm", u"http://h/c/d.png"), u"../c/d.png");
    EXPECT_EQ(MakeRelativeURL(u"http://h/a/b.htm", u"http://k/a/d.png"), u"http://k/a/d.png");
}

TEST(URL, HexDigits) {
    EXPECT_EQ(HexDigitValue(u'0'), 0);
    EXPECT_EQ(HexDigitValue(u'f'), 15);
    EXPECT_EQ(HexDigitValue(u'B'), 11);
    EXPECT_FALSE(IsHexDigit(u'g'));
    // The full-width zero is a digit in Unicode but not a hex digit here.
    EXPECT_FALSE(IsHexDigit(u'\uFF10'));
}

} // namespace
} // namespace vizivodu
