// Headings in every format a document is written to: a paragraph of outline level N, and one
// whose style template is called "Heading N" (as LibreOffice names its headings in RTF, with no
// outline level), are headings of level N in DOCX (a style named "heading N" with its outline
// level, which pandoc and python-docx go by), HTML (hN, levels 1 to 6) and RTF (the style sheet's
// name, or the outline level).
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Headings.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/formats/html/RootTestDocument.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace vizivodu {
namespace {

enum class THeadingBy { OutlineLevel, TemplateName, Both };

struct THeadingCase {
    int32_t Level;
    THeadingBy By;
    bool Templates; // the document uses style templates
    const char16_t *Name = u"Heading %d";
};

std::string NameOf(const THeadingCase &c) {
    rtl::UnicodeString name = c.Name;
    const size_t at = name.find(u"%d");
    if (at != rtl::UnicodeString::npos) {
        name.replace(at, 2, rtl::UnicodeString(1, char16_t(u'0' + c.Level)));
    }
    return rtl::Utf16ToUtf8(name);
}

// "Normal", and for a heading by name the template of that name; the paragraph style added to
// the sheet (after its own two) is the heading's ("Title"), paragraph style 0 the body's ("Text").
class HeadingDocument {
public:
    explicit HeadingDocument(const THeadingCase &c) : Style(nullptr), Doc(&Style) {
        Doc.StyleTemplates = c.Templates;
        TVDStyleTemplateCollection &templates = Style.GetStyleTemplates();
        TVDStyleTemplate &normal = templates.Add();
        normal.SetName(u"Normal");
        Style.GetParaStyles().GetItem(0).SetStyleTemplateId(normal.GetId());
        const int32_t headingNo = Style.GetParaStyles().GetCount();
        TParaInfo &heading = Style.GetParaStyles().Add();
        heading.SetStyleTemplateId(normal.GetId());
        if (c.By != THeadingBy::OutlineLevel) {
            TVDStyleTemplate &named = templates.Add();
            named.SetName(rtl::Utf8ToUtf16(NameOf(c)));
            named.SetParentId(normal.GetId());
            heading.SetStyleTemplateId(named.GetId());
        }
        if (c.By != THeadingBy::TemplateName) {
            heading.SetOutlineLevel(c.Level);
        }
        Doc.AddNL(u"Title", 0, headingNo);
        Doc.AddNL(u"Text", 0, 0);
    }
    TVDStyle Style;
    test::TRootTestDocument Doc;
};

std::vector<THeadingCase> HeadingCases() {
    std::vector<THeadingCase> cases;
    for (int32_t level = 1; level <= MaxHeadingLevel; ++level) {
        for (THeadingBy by :
             {THeadingBy::OutlineLevel, THeadingBy::TemplateName, THeadingBy::Both}) {
            cases.push_back({level, by, true});
        }
        cases.push_back({level, THeadingBy::OutlineLevel, false});
    }
    cases.push_back({2, THeadingBy::TemplateName, true, u"heading %d"});
    cases.push_back({3, THeadingBy::TemplateName, true, u"HEADING %d"});
    return cases;
}

std::string Describe(const THeadingCase &c) {
    const char *by[] = {"outline", "name", "both"};
    return std::to_string(c.Level) + " by " + by[int(c.By)] + (c.Templates ? "" : " no templates") +
           " " + NameOf(c);
}

// The style element of the styles part with this id, "" when none.
std::string StyleElement(const std::string &styles, const std::string &id) {
    const size_t at = styles.find("w:styleId=\"" + id + "\">");
    return at == std::string::npos ? std::string()
                                   : styles.substr(at, styles.find("</w:style>", at) - at);
}

// Mended: a paragraph of outline level N was a "Normal" paragraph with w:outlineLvl, which pandoc
// and python-docx do not take for a heading (pandoc found no heading in any of our DOCX). Its
// paragraph names a style "heading N" of that outline level; a "Heading N" template's style
// carries its outline level too.
TEST(Headings, DocXParagraphsNameAHeadingStyleWithItsOutlineLevel) {
    for (const THeadingCase &c : HeadingCases()) {
        SCOPED_TRACE(Describe(c));
        HeadingDocument d(c);
        const auto entries = test::UnpackEntries(test::SaveDocXBytes(d.Doc));
        const std::string body = test::EntryText(entries, "word/document.xml");
        const std::string styles = test::EntryText(entries, "word/styles.xml");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(body, m, std::regex("<w:pStyle w:val=\"([^\"]+)\"/>")))
            << body;
        const std::string style = StyleElement(styles, m[1]);
        const bool byName = c.By != THeadingBy::OutlineLevel;
        EXPECT_NE(style.find("<w:name w:val=\"" +
                             (byName ? NameOf(c) : "heading " + std::to_string(c.Level)) + "\"/>"),
                  std::string::npos)
            << style;
        EXPECT_NE(style.find("<w:outlineLvl w:val=\"" + std::to_string(c.Level - 1) + "\"/>"),
                  std::string::npos)
            << style;
        // One pStyle: the body paragraph names none.
        EXPECT_EQ(body.find("<w:pStyle", body.find("<w:pStyle") + 1), std::string::npos) << body;
    }
}

// Mended: a document that uses style templates none of which is "Normal" (RTF without a style
// sheet, as vdconvert reads pandoc's) had no default paragraph style in its styles part, so
// python-docx found no style for its body paragraphs. Every style a paragraph or the added heading
// style names is written, and a paragraph style is the default.
TEST(Headings, DocXStylesNamedByParagraphsAreWrittenWithOrWithoutANormalTemplate) {
    const struct {
        bool Templates;
        const char16_t *Template;
    } cases[] = {{false, nullptr}, {true, nullptr}, {true, u"Normal"}, {true, u"Heading 1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Templates ? "templates " : "no templates ") +
                     (c.Template ? rtl::Utf16ToUtf8(c.Template) : ""));
        TVDStyle style(nullptr);
        test::TRootTestDocument doc(&style);
        doc.StyleTemplates = c.Templates;
        if (c.Template) {
            style.GetStyleTemplates().Add().SetName(c.Template);
        }
        const int32_t headingNo = style.GetParaStyles().GetCount();
        style.GetParaStyles().Add().SetOutlineLevel(2);
        doc.AddNL(u"Title", 0, headingNo);
        doc.AddNL(u"Text", 0, 0);
        const auto entries = test::UnpackEntries(test::SaveDocXBytes(doc));
        const std::string body = test::EntryText(entries, "word/document.xml");
        const std::string styles = test::EntryText(entries, "word/styles.xml");
        EXPECT_NE(styles.find("<w:style w:type=\"paragraph\" w:default=\"1\""), std::string::npos)
            << styles;
        const std::regex named("<w:(?:pStyle|basedOn) w:val=\"([^\"]+)\"/>");
        for (const std::string *part : {&body, &styles}) {
            for (auto m = std::sregex_iterator(part->begin(), part->end(), named);
                 m != std::sregex_iterator(); ++m) {
                EXPECT_NE(StyleElement(styles, (*m)[1]), "") << (*m)[0] << styles;
            }
        }
    }
}

// The name of the innermost block element (hN, p or div) whose text starts with text, "" when none.
std::string BlockHolding(const std::string &html, const std::string &text) {
    std::smatch m;
    const std::regex block("<(h[1-9]|p|div)[ >](?:[^<]*>)?(?:<(?:span|font)[^>]*>)*" + text);
    return std::regex_search(html, m, block) ? m[1].str() : std::string();
}

// Mended: a paragraph whose template is "Heading N" (LibreOffice's RTF gives no outline level)
// was a div or p in HTML. Both kinds are hN elements up to level 6, paragraphs past it.
TEST(Headings, HTMLHeadingsAreHElementsToLevelSix) {
    for (const THeadingCase &c : HeadingCases()) {
        SCOPED_TRACE(Describe(c));
        HeadingDocument d(c);
        for (bool css : {false, true}) {
            TVDHTMLSaveParams params;
            params.Options = {vdsoMiddleOnly};
            TVDMemoryStream stream;
            ASSERT_TRUE(css ? d.Doc.SaveHTMLToStreamEx(stream, params)
                            : d.Doc.SaveHTMLToStream(stream, params));
            const std::string html = wbtest::StreamBytes(stream);
            const std::string body = css ? "p" : "div";
            EXPECT_EQ(BlockHolding(html, "Title"),
                      c.Level <= 6 ? "h" + std::to_string(c.Level) : body)
                << html;
            EXPECT_EQ(BlockHolding(html, "Text"), body) << html;
        }
    }
}

// RTF keeps both: the template's name in the style sheet, which the paragraph names, and the
// outline level.
TEST(Headings, RTFNamesTheTemplateOrWritesTheOutlineLevel) {
    for (const THeadingCase &c : HeadingCases()) {
        SCOPED_TRACE(Describe(c));
        HeadingDocument d(c);
        const std::string rtf = test::SaveRTFBytes(d.Doc);
        const std::string title = rtf.substr(0, rtf.find("Title"));
        const std::string para = title.substr(title.rfind("\\pard"));
        if (c.By != THeadingBy::TemplateName) {
            EXPECT_NE(para.find("\\outlinelevel" + std::to_string(c.Level - 1)), std::string::npos)
                << para;
        }
        if (c.By != THeadingBy::OutlineLevel) {
            std::smatch m;
            ASSERT_TRUE(std::regex_search(para, m, std::regex("\\\\s([0-9]+)"))) << para;
            EXPECT_NE(rtf.find("{\\s" + m[1].str() + "\\"), std::string::npos) << rtf;
            EXPECT_NE(rtf.find(" " + NameOf(c) + ";}"), std::string::npos) << rtf;
        }
    }
}

TEST(Headings, LevelsOfNamesTemplatesAndParagraphs) {
    const struct {
        const char16_t *Name;
        int32_t Level;
    } names[] = {{u"Heading 1", 1},  {u"heading 9", 9}, {u"HeAdInG 4", 4}, {u"Heading 0", 0},
                 {u"Heading 10", 0}, {u"Heading", 0},   {u"Heading1", 0},  {u"Заголовок 1", 0}};
    for (const auto &n : names) {
        EXPECT_EQ(HeadingLevelOfName(n.Name), n.Level) << rtl::Utf16ToUtf8(n.Name);
    }
    TVDStyle style(nullptr);
    EXPECT_EQ(FindHeadingTemplate(style.GetStyleTemplates(), 4), nullptr);
    TVDStyleTemplate &chapter = style.GetStyleTemplates().Add();
    chapter.SetName(u"Chapter");
    EXPECT_EQ(HeadingLevelOfTemplate(&chapter), 0);
    chapter.GetParaStyle().SetOutlineLevel(2);
    chapter.ValidParaProperties = {vdpiOutlineLevel};
    EXPECT_EQ(HeadingLevelOfTemplate(&chapter), 2);
    EXPECT_EQ(HeadingLevelOfTemplate(nullptr), 0);
    TParaInfo &para = style.GetParaStyles().GetItem(0);
    para.SetStyleTemplateId(chapter.GetId());
    EXPECT_EQ(HeadingLevelOfPara(style, para, true), 2);
    EXPECT_EQ(HeadingLevelOfPara(style, para, false), 0);
    para.SetOutlineLevel(5);
    EXPECT_EQ(HeadingLevelOfPara(style, para, false), 5);
}

} // namespace
} // namespace vizivodu
