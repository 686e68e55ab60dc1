// The WordprocessingML run and paragraph properties of text and paragraph styles, checked as
// XML by xmllint and against the schema's order.
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "tests/support/Commands.h"
#include "tests/support/DocXSchemaOrder.h"
#include "tests/vizivodu/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace vizivodu {
namespace {

// Sets properties on one text style and one paragraph style and compares the WordprocessingML
// strings they return with exact text. A test changes Style or Para, both living in Sheet, then
// passes Sheet together with the set of properties wanted; what is not in the set is mostly left
// out of the result. The test framework builds a new fixture for each test, so nothing set in one
// reaches the next. The last test joins many such fragments into a whole document and checks its
// element order and that it parses.
class StyleOOXML : public ::testing::Test {
protected:
    // Lengths set in the tests are therefore twips, twentieths of a point, unless a test changes
    // the units itself.
    StyleOOXML() { Sheet.SetUnits(vdstuTwips); }

    // Declared before Sheet, so it is constructed first and destroyed last. At 96 pixels an inch,
    // one pixel is 1440 / 96 = 15 twips, which the pixel cases below count on.
    test::TPixelsPerInchOverride Ppi{96};
    TVDStyle Sheet{nullptr};
    // These references point into Sheet, so they have to be declared after it.
    TFontInfo &Style = Sheet.GetTextStyles().GetItem(0);
    TParaInfo &Para = Sheet.GetParaStyles().GetItem(0);
};

TEST_F(StyleOOXML, VerticalShiftAsPosition) {
    // The shift is a percentage of the font size: 50 % of 24 half-points is 12, and w:position
    // counts in half-points too.
    Style.SetVShift(50);
    Style.SetSizeDouble(24);
    EXPECT_EQ(Style.GetOOXMLStr(Sheet, {vdfiVShift, vdfiSize}),
              "<w:position w:val=\"12\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>");
}

// The letter spacing was written as the sheet stores it: in a sheet counting in pixels, 15 times
// too small for the twentieths of a point that the element holds.
TEST_F(StyleOOXML, LetterSpacingInTwentiethsOfAPoint) {
    // Twips pass through unchanged, while pixels are multiplied by 15: 4 becomes 60 and -2 becomes
    // -30.
    const struct {
        TVDStyleUnits Units;
        TVDStyleLength Spacing;
        const char *Expected;
    } cases[] = {
        {vdstuTwips, -350, "<w:spacing w:val=\"-350\"/>"},
        {vdstuTwips, 60, "<w:spacing w:val=\"60\"/>"},
        {vdstuPixels, 4, "<w:spacing w:val=\"60\"/>"},
        {vdstuPixels, -2, "<w:spacing w:val=\"-30\"/>"},
    };
    for (const auto &c : cases) {
        Sheet.SetUnits(c.Units);
        Style.SetCharSpacing(c.Spacing);
        EXPECT_EQ(Style.GetOOXMLStr(Sheet, {vdfiCharSpacing}), c.Expected) << c.Spacing;
    }
}

// An underline coloured "auto" was invisible in LibreOffice, which takes the colour for a
// transparent line; auto is what no colour means, so none is written.
TEST_F(StyleOOXML, UnderlineWithoutAutoColour) {
    // The two properties act separately: vdfiUnderline brings w:val and vdfiUnderlineColor brings
    // w:color. With neither attribute to write there is no element at all. A colour asked for
    // alone is written even when the text is not underlined, but next to w:val="none" it is
    // dropped.
    const struct {
        bool Underlined;
        TColor Color;
        TVDFontInfoProperties Properties;
        const char *Expected;
    } cases[] = {
        {true, gfx::clNone, {vdfiUnderline, vdfiUnderlineColor}, "<w:u w:val=\"single\"/>"},
        {true, gfx::clWindowText, {vdfiUnderline, vdfiUnderlineColor}, "<w:u w:val=\"single\"/>"},
        {true, gfx::clNone, {vdfiUnderlineColor}, ""},
        {true, gfx::clBlue, {vdfiUnderline}, "<w:u w:val=\"single\"/>"},
        {true,
         gfx::clBlue,
         {vdfiUnderline, vdfiUnderlineColor},
         "<w:u w:val=\"single\" w:color=\"0000FF\"/>"},
        {true, gfx::clBlue, {vdfiUnderlineColor}, "<w:u w:color=\"0000FF\"/>"},
        {false, gfx::clBlue, {vdfiUnderline, vdfiUnderlineColor}, "<w:u w:val=\"none\"/>"},
        {false, gfx::clBlue, {vdfiUnderlineColor}, "<w:u w:color=\"0000FF\"/>"},
        {true, gfx::clBlue, {}, ""},
    };
    for (const auto &c : cases) {
        // The whole set is replaced, so an underline from the case before does not linger.
        Style.SetStyle(c.Underlined ? gfx::TFontStyles{gfx::fsUnderline} : gfx::TFontStyles{});
        Style.SetUnderlineColor(c.Color);
        EXPECT_EQ(Style.GetOOXMLStr(Sheet, c.Properties), c.Expected) << c.Expected;
    }
}

TEST_F(StyleOOXML, RunPropertiesInOrder) {
    Style.SetFontName(u"Times \"New\" & Roman");
    Style.SetStyle({gfx::fsBold, gfx::fsUnderline});
    // The type takes the place of the plain "single" value, but w:u needs fsUnderline in the style
    // as well.
    Style.SetUnderlineType(vdutDashDotted);
    Style.SetStyleEx({vdfsAllCaps});
    Style.SetSubSuperScriptType(vdsssSubscript);
    Style.SetCharScale(90);
    Style.SetCharSpacing(-20);
    Style.SetColor(gfx::clRed);
    Style.SetBiDiMode(vdbdRightToLeft);
    // The schema's order of run properties (CT_RPr).
    EXPECT_EQ(Style.GetOOXMLStr(Sheet, AllTextStyleProperties),
              "<w:rFonts w:ascii=\"Times &quot;New&quot; &amp; Roman\" w:hAnsi=\"Times "
              "&quot;New&quot; &amp; Roman\" w:cs=\"Times &quot;New&quot; &amp; Roman\"/><w:b/>"
              "<w:bCs/><w:i w:val=\"0\"/><w:iCs w:val=\"0\"/><w:caps/><w:strike "
              "w:val=\"0\"/><w:color w:val=\"FF0000\"/><w:spacing w:val=\"-20\"/><w:w "
              "w:val=\"90\"/><w:position w:val=\"0\"/><w:sz w:val=\"20\"/><w:szCs "
              "w:val=\"20\"/><w:u "
              "w:val=\"dotDash\"/><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"auto\"/>"
              "<w:vertAlign w:val=\"subscript\"/><w:rtl/>");
    // An empty set gives an empty string, though many properties differ from their defaults by
    // now.
    EXPECT_EQ(Style.GetOOXMLStr(Sheet, {}), "");
}

// Complex-script text (Hebrew, Arabic) is printed in the "Cs" font, size, bold and italic: they
// say what the others say, or a right-to-left paragraph printed in the reader's default size.
TEST_F(StyleOOXML, ComplexScriptTextTakesTheRunsFontAndSize) {
    Style.SetFontName(u"Arial");
    Style.SetSizeDouble(28);
    // Bold is asked for but not set, so w:b and w:bCs both say 0; leaving them out would let a
    // base style's bold through.
    Style.SetStyle({gfx::fsItalic});
    EXPECT_EQ(Style.GetOOXMLStr(Sheet, {vdfiFontName, vdfiSize, vdfiBold, vdfiItalic}),
              "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/><w:b w:val=\"0\"/>"
              "<w:bCs w:val=\"0\"/><w:i/><w:iCs/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/>");
}

// In a right-to-left paragraph "left" names the side its lines start from: the side the text
// stands at is written mirrored there.
TEST_F(StyleOOXML, ARightToLeftParagraphsAlignmentIsMirrored) {
    // Only left and right swap; centre and justify have no side to mirror. An unspecified
    // direction is treated as left-to-right.
    const struct {
        TVDBiDiMode Direction;
        TVDAlignment Alignment;
        const char *Jc;
    } cases[] = {
        {vdbdRightToLeft, vdaRight, "left"},    {vdbdRightToLeft, vdaLeft, "right"},
        {vdbdRightToLeft, vdaCenter, "center"}, {vdbdRightToLeft, vdaJustify, "both"},
        {vdbdLeftToRight, vdaRight, "right"},   {vdbdUnspecified, vdaLeft, "left"},
    };
    for (const auto &c : cases) {
        Para.SetBiDiMode(c.Direction);
        Para.SetAlignment(c.Alignment);
        // The set holds only the alignment, yet the result depends on the direction stored in
        // Para.
        EXPECT_EQ(Para.GetOOXMLStr(Sheet, -1, nullptr, {vdpiAlignment}),
                  std::string("<w:jc w:val=\"") + c.Jc + "\"/>");
    }
    // Without w:jc a right-to-left paragraph stands at its start: one at the left says so.
    Para.SetBiDiMode(vdbdRightToLeft);
    Para.SetAlignment(vdaLeft);
    // Here the set holds only the direction, and w:jc comes along with it.
    EXPECT_EQ(Para.GetOOXMLStr(Sheet, -1, nullptr, {vdpiBiDiMode}),
              "<w:bidi/><w:jc w:val=\"right\"/>");
}

TEST_F(StyleOOXML, PercentLineSpacingAndHangingIndent) {
    // With the "auto" rule w:line counts 240ths of a line: 150 % is 150 * 240 / 100 = 360. The
    // negative indent becomes w:hanging with its sign dropped, since a hanging indent is given as
    // a positive amount.
    Para.SetLineSpacing(150);
    Para.SetFirstIndent(-720);
    EXPECT_EQ(Para.GetOOXMLStr(Sheet, -1, nullptr, {vdpiLineSpacing, vdpiFirstIndent}),
              "<w:spacing w:lineRule=\"auto\" w:line=\"360\"/><w:ind w:hanging=\"720\"/>");
    EXPECT_EQ(Para.GetOOXMLStr(Sheet, -1, nullptr, {}), "");
    // Rounded, as RTF's "\\sl" is: 107 % is 256.8 240ths (it was written 256, read 106.7 %).
    for (const auto &[percent, line] : {std::pair{107, "257"}, std::pair{108, "259"}}) {
        // 108 % is 259.2 and gives 259, so the pair shows rounding to the nearest number and not
        // simply upwards.
        Para.SetLineSpacing(percent);
        EXPECT_EQ(Para.GetOOXMLStr(Sheet, -1, nullptr, {vdpiLineSpacing}),
                  std::string("<w:spacing w:lineRule=\"auto\" w:line=\"") + line + "\"/>");
    }
}

// Asked for everything, no outline level is body text (9): nothing leaves a base's heading level.
TEST_F(StyleOOXML, NoBorderAskedForEverythingWritesFourNoneSides) {
    // Properties at their defaults are spelled out, so that they override what a base style says.
    // Tabs are the exception: the paragraph has none and no parent list is passed, so there is no
    // w:tabs element.
    const AnsiString s = Para.GetOOXMLStr(Sheet, -1, nullptr, AllParaStyleProperties);
    // The schema's order of paragraph properties (CT_PPrBase).
    EXPECT_EQ(s, "<w:keepNext w:val=\"0\"/><w:keepLines w:val=\"0\"/><w:widowControl "
                 "w:val=\"0\"/><w:pBdr><w:top w:val=\"none\" w:sz=\"0\" w:space=\"0\" "
                 "w:color=\"auto\"/><w:left w:val=\"none\" w:sz=\"0\" w:space=\"0\" "
                 "w:color=\"auto\"/><w:bottom w:val=\"none\" w:sz=\"0\" w:space=\"0\" "
                 "w:color=\"auto\"/><w:right w:val=\"none\" w:sz=\"0\" w:space=\"0\" "
                 "w:color=\"auto\"/></w:pBdr><w:shd w:val=\"clear\" w:color=\"auto\" "
                 "w:fill=\"auto\"/><w:wordWrap/><w:bidi w:val=\"0\"/><w:spacing w:before=\"0\" "
                 "w:after=\"0\" w:lineRule=\"auto\" w:line=\"240\"/><w:ind w:left=\"0\" "
                 "w:right=\"0\" w:firstLine=\"0\"/><w:jc w:val=\"left\"/>"
                 "<w:outlineLvl w:val=\"9\"/>");
}

TEST_F(StyleOOXML, ThickBordersAndTabsMergedWithTheTemplate) {
    // The thick line is to lie on the outer side, so the order of thin and thick is reversed
    // between the top and left sides and the bottom one. The width of 30 twips is 1.5 points, or
    // 12 eighths, and the expected w:sz is twice that, 24.
    Para.GetBorder().Style = vdbThickOutside;
    Para.GetBorder().Width = 30;
    // A hidden side is still written, as "none", and keeps its w:sz.
    Para.GetBorder().VisibleBorders.Right = false;
    // w:space is in whole points: 45 twips are 2.25 points, written as 2. Only the top offset is
    // in the set, so the other sides have no w:space.
    Para.GetBorder().GetBorderOffsets().Top = 45;
    EXPECT_EQ(Para.GetOOXMLStr(Sheet, -1, nullptr, {vdpiBorder_Width, vdpiBorder_BO_Top}),
              "<w:pBdr><w:top w:val=\"thinThickSmallGap\" w:sz=\"24\" w:space=\"2\"/><w:left "
              "w:val=\"thinThickSmallGap\" w:sz=\"24\"/><w:bottom w:val=\"thickThinSmallGap\" "
              "w:sz=\"24\"/><w:right w:val=\"none\" w:sz=\"24\"/></w:pBdr>");
    TVDTabInfo &own = Para.GetTabs().Add();
    own.SetPosition(720);
    own.SetAlign(vdtaRight);
    own.SetLeader(u".");
    // Stops that the parent has and the paragraph lacks, 360 and 1440, are written as "clear", or
    // they would still be inherited. They are merged with the paragraph's own 720 in order of
    // position.
    TVDTabInfos parent;
    parent.Add().SetPosition(360);
    parent.Add().SetPosition(1440);
    EXPECT_EQ(Para.GetOOXMLStr(Sheet, 360, &parent, {vdpiTabs}),
              "<w:tabs><w:tab w:val=\"clear\" w:pos=\"360\"/><w:tab w:val=\"right\" "
              "w:pos=\"720\" w:leader=\"dot\"/><w:tab w:val=\"clear\" w:pos=\"1440\"/></w:tabs>");
    // With no parent list there is nothing to clear, and just the paragraph's own stop remains.
    EXPECT_EQ(Para.GetOOXMLStr(Sheet, -1, nullptr, {vdpiTabs}),
              "<w:tabs><w:tab w:val=\"right\" w:pos=\"720\" w:leader=\"dot\"/></w:tabs>");
}

TEST_F(StyleOOXML, FragmentsParseAsXML) {
    std::string body;
    // The pass number picks the values below by different remainders, so the settings meet in
    // changing combinations. It is also cast straight to an underline type, so raising the count
    // needs an enumerator for the new number.
    for (int i = 0; i < 13; ++i) {
        gfx::TFontStyles styles;
        for (gfx::TFontStyle fs :
             {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut}) {
            // The enumerator's value serves as a bit position, so the pass number works as a mask
            // of font styles.
            if (i & (1 << fs)) {
                styles.Include(fs);
            }
        }
        Style.SetStyle(styles);
        Style.SetUnderlineType(static_cast<TVDUnderlineType>(i));
        Style.SetUnderlineColor(i % 2 ? gfx::clGreen : gfx::clNone);
        // Two passes in three use a name with markup characters and Cyrillic letters, which breaks
        // the XML if it is not escaped.
        Style.SetFontName(i % 3 ? u"<Шрифт & \"x\">" : u"Arial");
        Style.SetSubSuperScriptType(static_cast<TVDSubSuperScriptType>(i % 3));
        Style.SetBackColor(i % 2 ? gfx::clNone : gfx::clAqua);
        const std::string run =
            "<w:r><w:rPr>" + Style.GetOOXMLStr(Sheet, AllTextStyleProperties) + "</w:rPr></w:r>";
        Para.SetAlignment(static_cast<TVDAlignment>(i % 5));
        Para.SetLineSpacingType(static_cast<TVDLineSpacingType>(i % 4));
        Para.GetBorder().Style = static_cast<TVDBorderStyle>(i % 6);
        Para.GetBorder().VisibleBorders.Top = i % 2 == 0;
        Para.SetOutlineLevel(i % 4);
        Para.SetFirstIndent(i % 2 ? -100 : 100);
        // Tabs pile up, as Para is reused: pass i adds stop number i, which is why GetItem(i) on
        // the next line finds it. The last paragraph has 13 stops, from 100 to 1300.
        Para.GetTabs().Add().SetPosition(100 * (i + 1));
        Para.GetTabs().GetItem(i).SetLeader(i % 2 ? u"-" : u"");
        body += "<w:p><w:pPr>" + Para.GetOOXMLStr(Sheet, 250, nullptr, AllParaStyleProperties) +
                "</w:pPr>" + run + "</w:p>";
    }
    // The prefixes used in the fragments have to be declared on the root element, or the parser
    // reports them.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:document " +
                            GetOOXMLNamespaceAttrs({"w", "r"}) + "><w:body>" + body +
                            "</w:body></w:document>\n";
    // Every property element in its schema place too.
    EXPECT_EQ(wbtest::WordprocessingOrderFaults(xml), std::vector<std::string>());
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("vdooxml-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".xml");
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // xmllint reads it.
    std::ofstream(file) << xml;
    if (wbtest::HaveTool("xmllint")) {
        // On success xmllint prints nothing and "valid" is the whole output. On an error its
        // messages are captured instead and show up in the failed comparison. Without the tool
        // this step is skipped, and the order check above still counts.
        const std::string result =
            wbtest::RunCommand("xmllint --noout '" + file.string() + "' 2>&1 && echo valid");
        EXPECT_EQ(result, "valid\n");
    }
    // Reached after a mismatch too, because EXPECT_EQ does not leave the test.
    std::filesystem::remove(file);
}

} // namespace
} // namespace vizivodu
