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

} // namespace
} // namespace vizivodu
