// The RTF style sheet of a document whose styles are templates: the bytes of paragraph,
// linked, character and paragraph-only styles, and the style references of the body.
#include "vizivodu/document/CVDData.h"

#include "tests/support/Commands.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vizivodu {
namespace {

std::string Between(const std::string &s, const std::string &from, const std::string &to) {
    const size_t a = s.find(from);
    const size_t b = a == std::string::npos ? a : s.find(to, a);
    return b == std::string::npos ? std::string() : s.substr(a, b + to.size() - a);
}

// "Normal" with "Heading 1" based on it (next: Normal), the character template "Strong" and
// the paragraph-only "Quote" based on Normal. Paragraph style 0 is a Heading 1 paragraph and
// text style 0 is Strong's.
class RTFTemplateSheet : public testing::Test {
protected:
    RTFTemplateSheet() : Style(nullptr), Doc(&Style) {
        Doc.SetRTFOptions({});
        Doc.StyleTemplates = true;
        TVDStyleTemplateCollection &templates = Style.GetStyleTemplates();
        TVDStyleTemplate &normal = templates.Add();
        normal.SetName(u"Normal");
        normal.GetTextStyle().SetFontName(u"Arial");
        normal.ValidTextProperties = {vdfiFontName, vdfiSize};
        TVDStyleTemplate &heading = templates.Add();
        heading.SetName(u"Heading 1");
        heading.SetKind(vdstkParaText);
        heading.SetParentId(normal.GetId());
        heading.SetNextId(normal.GetId());
        heading.GetParaStyle().SetSpaceBefore(10);
        heading.ValidParaProperties = {vdpiSpaceBefore};
        heading.GetTextStyle().SetStyle({gfx::fsBold});
        heading.ValidTextProperties = {vdfiBold};
        TVDStyleTemplate &strong = templates.Add();
        strong.SetName(u"Strong");
        strong.SetKind(vdstkText);
        strong.GetTextStyle().SetColor(gfx::clRed);
        strong.ValidTextProperties = {vdfiColor};
        TVDStyleTemplate &quote = templates.Add();
        quote.SetName(u"Quote");
        quote.SetKind(vdstkPara);
        quote.SetParentId(normal.GetId());
        Style.GetParaStyles().GetItem(0).SetStyleTemplateId(heading.GetId());
        Style.GetTextStyles().GetItem(0).SetStyleTemplateId(strong.GetId());
    }

    TVDStyle Style;
    test::TTestDocument Doc;
};

TEST_F(RTFTemplateSheet, TheSheetNamesEveryTemplateWithItsBaseNextAndLink) {
    Doc.AddNL(u"x", 0, 0);
    // "Normal" is a paragraph template (its reserved name says so). Numbers: 0 Normal, 1
    // Default Paragraph Font (before the first template that is not paragraph-only), 2 Heading
    // 1, 3 its linked character style, 4 Strong, 5 Quote. Only the root names its font and
    // size; the others inherit them. Strong's red is colour 5, after the sheet's own colours.
    EXPECT_EQ(Between(test::SaveRTFBytes(Doc), "{\\stylesheet", "Quote;}}"),
              "{\\stylesheet{\\s0\\fi0\\li0\\ql\\ri0\\sb0\\sa0 \\f0\\fs20\\afs20 Normal;}"
              "{\\*\\cs1 \\additive \\ssemihidden \\sunhideused Default Paragraph Font;}"
              "{\\s2\\fi0\\li0\\ql\\ri0\\sb150\\sa0 \\sbasedon0\\snext0\\slink3\\b\\ab Heading 1;}"
              "{\\*\\cs3 \\additive\\slink2\\sbasedon1\\b\\ab Heading 1 Text;}"
              "{\\*\\cs4 \\additive\\cf5 Strong;}"
              "{\\s5\\fi0\\li0\\ql\\ri0\\sb0\\sa0 \\sbasedon0 Quote;}}");
}

TEST_F(RTFTemplateSheet, TheBodyRefersToTheSheetsNumbers) {
    Doc.AddNL(u"x", 0, 0);
    const std::string rtf = test::SaveRTFBytes(Doc);
    // The character formatting is reset after the paragraph style's number: the runs state
    // their own, not the style's.
    EXPECT_NE(rtf.find("\\pard\\s2\\plain\\fi0"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\itap0 \\cs4\\f0"), std::string::npos) << rtf;
}

TEST_F(RTFTemplateSheet, ALinkedNameTakenByATemplateIsMadeUnique) {
    Style.GetStyleTemplates().Add().SetName(u"Heading 1 Text");
    Doc.AddNL(u"x", 0, 0);
    EXPECT_NE(test::SaveRTFBytes(Doc).find("\\b\\ab Heading 1 Text_;}"), std::string::npos)
        << test::SaveRTFBytes(Doc);
}

TEST_F(RTFTemplateSheet, WithoutTemplatesTheSheetIsLeftOut) {
    Doc.StyleTemplates = false;
    Doc.AddNL(u"x", 0, 0);
    const std::string rtf = test::SaveRTFBytes(Doc);
    EXPECT_EQ(rtf.find("\\stylesheet"), std::string::npos);
    EXPECT_EQ(rtf.find("\\cs"), std::string::npos);
}

TEST_F(RTFTemplateSheet, LibreOfficeKeepsTheStyleNames) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    Doc.AddNL(u"heading text", 0, 0);
    wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string();
    wbtest::WriteFileBytes(folder / "styles.rtf", test::SaveRTFBytes(Doc));
    wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                       "/profile --headless --convert-to odt styles.rtf >/dev/null 2>&1");
    const std::string styles =
        wbtest::RunCommand("unzip -p '" + dir + "/styles.odt' styles.xml content.xml");
    for (const char *name : {"Heading 1", "Quote", "Strong", "heading text"}) {
        EXPECT_NE(styles.find(name), std::string::npos) << name;
    }
}

// A template set apart from its base by one property, through our RTF into templates again.
// Sheet: the root "Normal" (Arial, in Cyrillic; a size of 12 points it does not set, as RTF
// writers give by habit), "Base" on it and "Own" on Base, or on Normal.
struct TOwnPropertyCase {
    const char *Name;
    std::function<void(TVDStyleTemplate &base, TVDStyleTemplate &own)> Set;
    TVDFontInfoProperties Text; // what Own shows and sets, compared after the way
    TVDParaInfoProperties Para;
    bool OnNormal = false;
};

const std::vector<TOwnPropertyCase> &OwnPropertyCases() {
    using B = TVDStyleTemplate;
    static const std::vector<TOwnPropertyCase> cases = {
        {"12 points on a base of 14",
         [](B &b, B &o) {
             b.GetTextStyle().SetSizeDouble(28);
             b.ValidTextProperties.Include(vdfiSize);
             o.GetTextStyle().SetSizeDouble(24);
             o.ValidTextProperties.Include(vdfiSize);
         },
         {vdfiSize},
         {}},
        {"10 points on a root of 12 by habit",
         [](B &, B &o) {
             o.GetTextStyle().SetSizeDouble(20);
             o.ValidTextProperties.Include(vdfiSize);
         },
         {vdfiSize},
         {},
         true},
        {"the root's font on a base of another",
         [](B &b, B &o) {
             b.GetTextStyle().SetFontName(u"Courier New");
             b.ValidTextProperties.Include(vdfiFontName);
             o.GetTextStyle().SetFontName(u"Arial");
             o.ValidTextProperties.Include(vdfiFontName);
         },
         {vdfiFontName},
         {}},
        {"a font of its own in the root's charset",
         [](B &, B &o) {
             o.GetTextStyle().SetFontName(u"Courier New");
             o.ValidTextProperties.Include(vdfiFontName);
         },
         {vdfiFontName, vdfiCharset},
         {}},
        {"regular on a bold and italic base",
         [](B &b, B &o) {
             b.GetTextStyle().SetStyle(
                 {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline, gfx::fsStrikeOut});
             b.ValidTextProperties =
                 b.ValidTextProperties +
                 TVDFontInfoProperties{vdfiBold, vdfiItalic, vdfiUnderline, vdfiStrikeout};
             o.ValidTextProperties =
                 o.ValidTextProperties +
                 TVDFontInfoProperties{vdfiBold, vdfiItalic, vdfiUnderline, vdfiStrikeout};
         },
         {vdfiBold, vdfiItalic, vdfiUnderline, vdfiStrikeout},
         {}},
        {"plain on a base in capitals, superscript, hidden",
         [](B &b, B &o) {
             b.GetTextStyle().SetStyleEx({vdfsAllCaps});
             b.GetTextStyle().SetSubSuperScriptType(vdsssSuperScript);
             b.GetTextStyle().SetOptions({vdteoHidden});
             const TVDFontInfoProperties p{vdfiAllCaps, vdfiSubSuperScriptType, vdfiHidden};
             b.ValidTextProperties = b.ValidTextProperties + p;
             o.ValidTextProperties = o.ValidTextProperties + p;
         },
         {vdfiAllCaps, vdfiSubSuperScriptType, vdfiHidden},
         {}},
        {"the automatic colour on a red base",
         [](B &b, B &o) {
             b.GetTextStyle().SetColor(gfx::clRed);
             b.ValidTextProperties.Include(vdfiColor);
             o.ValidTextProperties.Include(vdfiColor);
         },
         {vdfiColor},
         {}},
        {"left, without indents and spaces, on a base with them",
         [](B &b, B &o) {
             TVDSTParaInfo &p = b.GetParaStyle();
             p.SetAlignment(vdaCenter);
             p.SetLeftIndent(48);
             p.SetRightIndent(24);
             p.SetFirstIndent(16);
             p.SetSpaceBefore(10);
             p.SetSpaceAfter(20);
             const TVDParaInfoProperties own{vdpiAlignment,   vdpiLeftIndent,  vdpiRightIndent,
                                             vdpiFirstIndent, vdpiSpaceBefore, vdpiSpaceAfter};
             b.ValidParaProperties = b.ValidParaProperties + own;
             o.ValidParaProperties = o.ValidParaProperties + own;
         },
         {},
         {vdpiAlignment, vdpiLeftIndent, vdpiRightIndent, vdpiFirstIndent, vdpiSpaceBefore,
          vdpiSpaceAfter}},
        {"single spacing without widow control on a base with both",
         [](B &b, B &o) {
             b.GetParaStyle().SetLineSpacing(150);
             b.GetParaStyle().SetOptions({vdpaoWidowOrphanControl});
             const TVDParaInfoProperties own{vdpiLineSpacing, vdpiLineSpacingType,
                                             vdpiWidowOrphanControl};
             b.ValidParaProperties = b.ValidParaProperties + own;
             o.ValidParaProperties = o.ValidParaProperties + own;
         },
         {},
         {vdpiLineSpacing, vdpiWidowOrphanControl}},
    };
    return cases;
}

// Mended: our RTF read into templates again gave a template another value of a property it set
// (or took from its chain) than the one it had: a value equal to the reader's start (12 points,
// the first font, left, no indent) was taken as not stated and became its base's; the writer
// left out a size equal to the default's, the off state of bold and the like, single spacing
// and the automatic colour; a font the template named went with the default charset, not its
// chain's.
TEST(RTFTemplateProperties, ATemplateKeepsWhatSetsItApartThroughOurRTF) {
    for (const TOwnPropertyCase &c : OwnPropertyCases()) {
        SCOPED_TRACE(c.Name);
        TVDStyle style(nullptr);
        test::TTestDocument doc(&style);
        doc.SetRTFOptions({});
        doc.StyleTemplates = true;
        TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
        TVDStyleTemplate &normal = templates.Add();
        normal.SetName(u"Normal");
        normal.GetTextStyle().SetFontName(u"Arial");
        normal.GetTextStyle().SetCharset(204);
        normal.GetTextStyle().SetSizeDouble(24);
        normal.ValidTextProperties = {vdfiFontName, vdfiCharset};
        TVDStyleTemplate &base = templates.Add();
        base.SetName(u"Base");
        base.SetParentId(normal.GetId());
        TVDStyleTemplate &own = templates.Add();
        own.SetName(u"Own");
        own.SetParentId(c.OnNormal ? normal.GetId() : base.GetId());
        c.Set(base, own);
        style.GetParaStyles().GetItem(0).SetStyleTemplateId(own.GetId());
        doc.AddNL(u"x", 0, 0);
        const std::string rtf = test::SaveRTFBytes(doc);

        TVDStyle backStyle(nullptr);
        test::TTestDocument back(&backStyle);
        back.StyleTemplates = true;
        TVDRTFReaderProperties props;
        props.SetTextStyleMode(vdrsAddIfNeeded);
        props.SetParaStyleMode(vdrsAddIfNeeded);
        ASSERT_EQ(test::ReadRTFBytes(rtf, back, props), rtf_ec_OK);
        const TVDStyleTemplate *read = backStyle.GetStyleTemplates().FindItemByName(u"Own");
        ASSERT_NE(read, nullptr) << rtf;
        EXPECT_EQ(read->ValidTextProperties * c.Text, own.ValidTextProperties * c.Text) << rtf;
        EXPECT_EQ(read->ValidParaProperties * c.Para, own.ValidParaProperties * c.Para) << rtf;
        TFontInfo shown(nullptr), shownBack(nullptr);
        TVDStyleTemplate::ApplyToTextStyle(&own, shown, nullptr);
        TVDStyleTemplate::ApplyToTextStyle(read, shownBack, nullptr);
        EXPECT_EQ(shownBack.CalculateModifiedProperties(shown, c.Text), TVDFontInfoProperties{})
            << rtf;
        TParaInfo para(nullptr), paraBack(nullptr);
        TVDStyleTemplate::ApplyToParaStyle(&own, para);
        TVDStyleTemplate::ApplyToParaStyle(read, paraBack);
        EXPECT_EQ(paraBack.CalculateModifiedProperties(para, c.Para), TVDParaInfoProperties{})
            << rtf;
    }
}

} // namespace
} // namespace vizivodu
