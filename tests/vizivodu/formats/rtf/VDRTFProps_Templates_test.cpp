// RTF to document: the RTF style sheet as style templates, read into an empty document or
// merged into a document that has templates of its own, and the styles bound to them.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vizivodu {
namespace {

class TTemplateDocument : public test::TTestDocument {
public:
    using test::TTestDocument::TTestDocument;
    TVDStyleTemplateInsertMode StyleTemplateInsertMode() override { return InsertMode; }
    void DoStyleTemplatesChange() override { ++Changes; }
    TVDFlags GetFlags() override { return {vdflRoot}; }
    TVDStyleTemplateInsertMode InsertMode = vdstimUseTargetFormatting;
    int32_t Changes = 0;
};

// Normal; a heading based on it; a character style on "Default Paragraph Font"; a paragraph
// style with a linked character style; a section style.
const std::string SheetRtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times New Roman;}{\f1 Arial;}})"
                             R"({\stylesheet{\s0\fs24 Normal;})"
                             R"({\s1\sbasedon0\snext0\sqformat\b\f1\fs32 heading 1;})"
                             R"({\*\cs10\additive Default Paragraph Font;})"
                             R"({\*\cs11\additive\sbasedon10\i Emphasis;})"
                             R"({\s2\sbasedon0\slink12\li720\fs20 Quote;})"
                             R"({\*\cs12\sbasedon10\slink2\fs20 Quote Char;})"
                             R"({\*\ds3 Section;}})";
const std::string BodyRtf = R"({\pard\plain\s1\b\f1\fs32 Title\par})"
                            R"({\pard\plain\s0\fs24 Body {\cs11\i em}\par}})";

class RTFStyleTemplates : public testing::Test {
protected:
    RTFStyleTemplates() : Style(nullptr), Doc(&Style) {
        Doc.StyleTemplates = true;
        Props.SetTextStyleMode(vdrsAddIfNeeded);
        Props.SetParaStyleMode(vdrsAddIfNeeded);
    }

    TVDRTFErrorCode Read(const std::string &rtf, bool insert = false) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, Doc, insert);
    }

    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        TVDStyleTemplateCollection &t = Style.GetStyleTemplates();
        for (int32_t i = 0; i < t.GetCount(); ++i) {
            names.push_back(t.GetItem(i).GetName());
        }
        return names;
    }

    TVDStyleTemplate &Template(const std::u16string &name) const {
        TVDStyleTemplate *t = Style.GetStyleTemplates().FindItemByName(name);
        EXPECT_NE(t, nullptr) << rtl::Utf16ToUtf8(name);
        return *t;
    }

    // The text style of the item whose text is `text`.
    TFontInfo &TextStyleOf(const std::u16string &text) {
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            if (Doc.GetItem(i)->IsText() && Doc.GetItemText(i) == text) {
                return Style.GetTextStyles().GetItem(Doc.GetItem(i)->StyleNo);
            }
        }
        ADD_FAILURE() << "no item " << rtl::Utf16ToUtf8(text);
        return Style.GetTextStyles().GetItem(0);
    }

    TParaInfo &ParaStyleOf(const std::u16string &text) {
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            if (Doc.GetItem(i)->IsText() && Doc.GetItemText(i) == text) {
                return Style.GetParaStyles().GetItem(Doc.GetItemPara(i));
            }
        }
        ADD_FAILURE() << "no item " << rtl::Utf16ToUtf8(text);
        return Style.GetParaStyles().GetItem(0);
    }

    // A target with its own "heading 1" (red, nothing else) and an item, so that a read inserts.
    void PrepareTarget() {
        TVDStyleTemplate &h = Style.GetStyleTemplates().Add();
        h.SetName(u"heading 1");
        h.GetTextStyle().SetColor(gfx::clRed);
        h.ValidTextProperties = TVDFontInfoProperties{vdfiColor};
        Doc.AddNLATag("before", 0, 0, {});
    }

    TVDStyle Style;
    TTemplateDocument Doc;
    TVDRTFReaderProperties Props;
};

TEST_F(RTFStyleTemplates, StyleSheetBecomesTheTemplatesOfAnEmptyDocument) {
    ASSERT_EQ(Read(SheetRtf + BodyRtf), rtf_ec_OK);
    // No template for "Default Paragraph Font", a linked character style or a section style.
    EXPECT_EQ(Names(),
              (std::vector<std::u16string>{u"Normal", u"heading 1", u"Emphasis", u"Quote"}));
    TVDStyleTemplate &normal = Template(u"Normal");
    TVDStyleTemplate &heading = Template(u"heading 1");
    TVDStyleTemplate &emphasis = Template(u"Emphasis");
    TVDStyleTemplate &quote = Template(u"Quote");
    EXPECT_EQ(Style.GetStyleTemplates().GetNormalStyleTemplate(), &normal);
    EXPECT_EQ(heading.GetParent(), &normal);
    EXPECT_EQ(heading.GetNext(), &normal);
    EXPECT_TRUE(heading.GetQuickAccess());
    EXPECT_FALSE(quote.GetQuickAccess());
    EXPECT_EQ(heading.GetKind(), vdstkParaText);
    EXPECT_EQ(emphasis.GetKind(), vdstkText);
    EXPECT_EQ(quote.GetKind(), vdstkParaText);
    EXPECT_EQ(emphasis.GetParent(), nullptr);
    EXPECT_TRUE(emphasis.GetTextStyle().GetStyle().Contains(gfx::fsItalic));
    EXPECT_EQ(quote.GetParaStyle().GetLeftIndent(), Style.TwipsToUnits(720));

    // Valid properties: what differs from the parent, or from the defaults at the root, where
    // 12 points and Times New Roman do not count; a character template has no paragraph ones.
    EXPECT_TRUE(heading.ValidTextProperties.Contains(vdfiBold));
    EXPECT_TRUE(heading.ValidTextProperties.Contains(vdfiSize));
    EXPECT_TRUE(heading.ValidTextProperties.Contains(vdfiFontName));
    EXPECT_FALSE(heading.ValidTextProperties.Contains(vdfiItalic));
    EXPECT_FALSE(normal.ValidTextProperties.Contains(vdfiSize));
    EXPECT_FALSE(normal.ValidTextProperties.Contains(vdfiFontName));
    EXPECT_TRUE(quote.ValidParaProperties.Contains(vdpiLeftIndent));
    EXPECT_TRUE(emphasis.ValidParaProperties.Empty());

    // The styles of the text are bound to the templates read.
    EXPECT_EQ(ParaStyleOf(u"Title").GetStyleTemplateId(), heading.GetId());
    EXPECT_EQ(ParaStyleOf(u"Body ").GetStyleTemplateId(), normal.GetId());
    EXPECT_EQ(TextStyleOf(u"Title").GetParaStyleTemplateId(), heading.GetId());
    EXPECT_EQ(TextStyleOf(u"em").GetStyleTemplateId(), emphasis.GetId());
    EXPECT_EQ(TextStyleOf(u"em").GetParaStyleTemplateId(), normal.GetId());
    // The old styles made way for ones of the Normal template.
    EXPECT_EQ(Style.GetParaStyles().GetItem(0).GetStyleTemplateId(), normal.GetId());
    EXPECT_EQ(Style.GetTextStyles().GetItem(0).GetParaStyleTemplateId(), normal.GetId());
    EXPECT_EQ(Doc.Changes, 1);
}

// A paragraph of no style sheet entry after one of "Quote" is bound to what it is bound to
// alone.
TEST_F(RTFStyleTemplates, ParagraphAfterAStyledOneKeepsNothingOfItsTemplate) {
    const std::string plain = R"({\pard\plain Plain\par}})";
    TVDStyle aloneStyle(nullptr);
    TTemplateDocument alone(&aloneStyle);
    alone.StyleTemplates = true;
    TVDRTFReaderProperties props;
    props.SetTextStyleMode(vdrsAddIfNeeded);
    props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(test::ReadRTFBytes(SheetRtf + plain, alone, props), rtf_ec_OK);
    ASSERT_EQ(Read(SheetRtf + R"({\pard\plain\s2 Quoted\par})" + plain), rtf_ec_OK);
    // Template numbers differ between sheets: the templates are compared by name.
    auto templateName = [](TVDStyle &sheet, const TParaInfo &para) {
        const TVDStyleTemplate *t =
            sheet.GetStyleTemplates().FindItemById(para.GetStyleTemplateId());
        return t ? t->GetName() : std::u16string(u"(none)");
    };
    const TParaInfo &expected = aloneStyle.GetParaStyles().GetItem(alone.GetItemPara(0));
    const TParaInfo &after = ParaStyleOf(u"Plain");
    EXPECT_EQ(templateName(Style, ParaStyleOf(u"Quoted")), u"Quote");
    EXPECT_EQ(templateName(Style, after), templateName(aloneStyle, expected));
    EXPECT_EQ(after.ModifiedProperties, expected.ModifiedProperties);
    EXPECT_EQ(after.GetLeftIndent(), expected.GetLeftIndent());
}

TEST_F(RTFStyleTemplates, InsertionMergesTheStyleSheetIntoTheTargetsTemplates) {
    struct TCase {
        TVDStyleTemplateInsertMode Mode;
        TColor TitleColor;
        bool TitleBold;
    };
    // With the target's formatting the title takes the target's "heading 1" (red, and the
    // defaults for what it does not define); with the source's it keeps its own.
    for (const TCase &c : {TCase{vdstimUseTargetFormatting, gfx::clRed, false},
                           TCase{vdstimUseSourceFormatting, gfx::clWindowText, true}}) {
        SCOPED_TRACE(int(c.Mode));
        Doc.Clear();
        Style.GetStyleTemplates().Clear();
        Style.GetTextStyles().Clear();
        Style.GetTextStyles().Add();
        Style.GetParaStyles().Clear();
        Style.GetParaStyles().Add();
        Doc.InsertMode = c.Mode;
        PrepareTarget();
        const TColor before = Template(u"heading 1").GetTextStyle().GetColor();
        ASSERT_EQ(Read(SheetRtf + BodyRtf, true), rtf_ec_OK);
        EXPECT_EQ(Names(),
                  (std::vector<std::u16string>{u"heading 1", u"Normal", u"Emphasis", u"Quote"}));
        TVDStyleTemplate &heading = Template(u"heading 1");
        EXPECT_EQ(heading.GetTextStyle().GetColor(), before);
        EXPECT_EQ(ParaStyleOf(u"Title").GetStyleTemplateId(), heading.GetId());
        EXPECT_EQ(TextStyleOf(u"Title").GetColor(), c.TitleColor);
        EXPECT_EQ(TextStyleOf(u"Title").GetStyle().Contains(gfx::fsBold), c.TitleBold);
        EXPECT_EQ(TextStyleOf(u"em").GetStyleTemplateId(), Template(u"Emphasis").GetId());
        EXPECT_TRUE(TextStyleOf(u"em").GetStyle().Contains(gfx::fsItalic));
        // The target's own text keeps its style.
        EXPECT_EQ(Doc.GetItem(0)->StyleNo, 0);
    }
}

TEST_F(RTFStyleTemplates, SecondStyleSheetWhileInsertingFailsAndLeavesTheDocument) {
    PrepareTarget();
    const std::string second = R"({\stylesheet{\s0 Normal;}})";
    EXPECT_EQ(Read(SheetRtf + second + BodyRtf, true), rtf_ec_Exception);
    EXPECT_EQ(Doc.ItemCount(), 1);
}

TEST_F(RTFStyleTemplates, SettingsThatKeepTheStyleSheetOut) {
    struct TCase {
        const char *Name;
        bool StyleTemplates;
        TVDReaderStyleMode TextMode, ParaMode;
        TVDStyleTemplateInsertMode InsertMode;
    };
    for (const TCase &c : {
             TCase{"no templates in the document", false, vdrsAddIfNeeded, vdrsAddIfNeeded,
                   vdstimUseTargetFormatting},
             TCase{"closest text styles", true, vdrsUseClosest, vdrsAddIfNeeded,
                   vdstimUseTargetFormatting},
             TCase{"specified paragraph style", true, vdrsAddIfNeeded, vdrsUseSpecified,
                   vdstimUseTargetFormatting},
             TCase{"source templates ignored", true, vdrsAddIfNeeded, vdrsAddIfNeeded,
                   vdstimIgnoreSourceStyleTemplates},
         }) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        Doc.StyleTemplates = c.StyleTemplates;
        Doc.InsertMode = c.InsertMode;
        Props.SetTextStyleMode(c.TextMode);
        Props.SetParaStyleMode(c.ParaMode);
        ASSERT_EQ(Read(SheetRtf + BodyRtf), rtf_ec_OK);
        EXPECT_EQ(Style.GetStyleTemplates().GetCount(), 0);
    }
}

TEST_F(RTFStyleTemplates, BasedOnCircleReadsWithoutTheCircle) {
    const std::string rtf = R"({\rtf1\ansi{\stylesheet{\s1\sbasedon2 A;}{\s2\sbasedon1 B;})"
                            R"({\*\cs3\sbasedon1 C;}}{\pard\s2 x\par}})";
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert);
        Doc.Clear();
        Style.GetStyleTemplates().Clear();
        ASSERT_EQ(Read(rtf, insert), rtf_ec_OK);
        TVDStyleTemplate &a = Template(u"A");
        TVDStyleTemplate &b = Template(u"B");
        EXPECT_FALSE(a.GetParent() == &b && b.GetParent() == &a);
        // A character style cannot stand on a paragraph style.
        EXPECT_EQ(Template(u"C").GetParent(), nullptr);
        EXPECT_EQ(ParaStyleOf(u"x").GetStyleTemplateId(), b.GetId());
    }
}

TEST_F(RTFStyleTemplates, BordersAndTabsOfAParagraphStyleReachItsTemplate) {
    Style.SetUnits(vdstuTwips);
    const std::string rtf = R"({\rtf1\ansi{\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                            R"({\stylesheet{\s0 Normal;})"
                            R"({\s1\sbasedon0\brdrb\brdrtnthsg\brdrw30\brsp60\brdrcf1\cbpat2)"
                            R"(\tqc\tlul\tx2880\tx1440\keepn Boxed;}})"
                            R"({\pard\plain\s1\brdrb\brdrtnthsg\brdrw30\brsp60\brdrcf1\cbpat2)"
                            R"(\tqc\tlul\tx2880\tx1440\keepn x\par}})";
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    TVDStyleTemplate &boxed = Template(u"Boxed");
    const TCustomVDParaInfo &text = ParaStyleOf(u"x");
    for (const TCustomVDParaInfo *p :
         {static_cast<const TCustomVDParaInfo *>(&boxed.GetParaStyle()), &text}) {
        SCOPED_TRACE(p == &text ? "text" : "template");
        // The bottom side alone: thick-thin facing the text, 15 twips with a 23 twip gap.
        const TVDBorder &b = p->GetBorder();
        EXPECT_EQ(b.Style, vdbThickInside);
        EXPECT_EQ(b.Width, 15);
        EXPECT_EQ(b.InternalWidth, 23);
        EXPECT_EQ(b.Color, gfx::RGB(255, 0, 0));
        EXPECT_TRUE(b.VisibleBorders.IsEqual2(false, false, false, true));
        EXPECT_EQ(b.GetBorderOffsets().Bottom, 60);
        EXPECT_EQ(p->GetBackground().GetBorderOffsets().Bottom, 60);
        EXPECT_EQ(p->GetBackground().Color, gfx::RGB(0, 0, 255));
        EXPECT_EQ(p->GetSpaceAfter(), 60 + 3 * 15 + 23 - 1);
        EXPECT_TRUE(p->GetOptions().Contains(vdpaoKeepWithNext));
        const TVDTabInfos &tabs = p->GetTabs();
        ASSERT_EQ(tabs.GetCount(), 2);
        EXPECT_EQ(tabs.GetItem(0).GetPosition(), 1440);
        EXPECT_EQ(tabs.GetItem(1).GetPosition(), 2880);
        // A tab's kind and leader come before its position and hold for that stop alone.
        EXPECT_EQ(tabs.GetItem(0).GetAlign(), vdtaLeft);
        EXPECT_EQ(tabs.GetItem(0).GetLeader(), u"");
        EXPECT_EQ(tabs.GetItem(1).GetAlign(), vdtaCenter);
        EXPECT_EQ(tabs.GetItem(1).GetLeader(), u"_");
    }
    EXPECT_TRUE(boxed.ValidParaProperties.Contains(vdpiBorder_Style));
    EXPECT_TRUE(boxed.ValidParaProperties.Contains(vdpiTabs));
    EXPECT_TRUE(boxed.ValidParaProperties.Contains(vdpiBackground_Color));
    EXPECT_EQ(ParaStyleOf(u"x").GetStyleTemplateId(), boxed.GetId());
}

// A chain of three styles as LibreOffice writes it, the text naming its style and stating nothing
// of its own: "Normal" gives the font, the size and the alignment, "Text Body" on it the space
// after and bold, "Quote Body" on that italic and an indent.
const std::string ChainSheetRtf =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}})"
    R"({\stylesheet{\s0\snext0\f1\fs22\qc Normal;}{\s21\sbasedon0\snext21\sa140\b Text Body;})"
    R"({\s22\sbasedon21\snext22\i\li720 Quote Body;}})"
    R"(\pard\plain\s22 Deep\par\pard\plain\s21 Body\par\pard\plain\s0 Root\par})";

struct TStyleGivenCase {
    const char16_t *Text;
    const char *Property;
    std::function<bool(const TFontInfo &, const TParaInfo &)> Shows;
};

// A document of a style sheet of its own, in twips, that rtf was read into (into templates or
// not), adding the styles it needs.
struct TSheetRead {
    TVDStyle Style{nullptr};
    test::TTestDocument Doc{&Style};
    TVDRTFErrorCode Result;

    TSheetRead(const std::string &rtf, bool templates) {
        Style.SetUnits(vdstuTwips);
        Doc.StyleTemplates = templates;
        TVDRTFReaderProperties props;
        props.SetTextStyleMode(vdrsAddIfNeeded);
        props.SetParaStyleMode(vdrsAddIfNeeded);
        Result = test::ReadRTFBytes(rtf, Doc, props);
    }
};

// Mended: read into templates, the text lost what its style gives: the sheet's entries gave
// their formatting to the templates and kept none, so a paragraph naming its style took the
// reader's start (12 points, the first font, left) and our RTF, HTML and DOCX wrote that.
TEST(RTFStyleGivenFormatting, TextTakesWhatItsStyleChainGivesWithAndWithoutTemplates) {
    const std::vector<TStyleGivenCase> cases = {
        {u"Deep", "font", [](auto &t, auto &) { return t.GetFontName() == u"Arial"; }},
        {u"Deep", "size", [](auto &t, auto &) { return t.GetSizeDouble() == 22; }},
        {u"Deep", "bold", [](auto &t, auto &) { return t.GetStyle().Contains(gfx::fsBold); }},
        {u"Deep", "italic", [](auto &t, auto &) { return t.GetStyle().Contains(gfx::fsItalic); }},
        {u"Deep", "alignment", [](auto &, auto &p) { return p.GetAlignment() == vdaCenter; }},
        {u"Deep", "space after", [](auto &, auto &p) { return p.GetSpaceAfter() == 140; }},
        {u"Deep", "indent", [](auto &, auto &p) { return p.GetLeftIndent() == 720; }},
        {u"Body", "size", [](auto &t, auto &) { return t.GetSizeDouble() == 22; }},
        {u"Body", "alignment", [](auto &, auto &p) { return p.GetAlignment() == vdaCenter; }},
        {u"Body", "no italic",
         [](auto &t, auto &) { return !t.GetStyle().Contains(gfx::fsItalic); }},
        {u"Root", "font", [](auto &t, auto &) { return t.GetFontName() == u"Arial"; }},
        {u"Root", "no bold", [](auto &t, auto &) { return !t.GetStyle().Contains(gfx::fsBold); }},
        {u"Root", "space after", [](auto &, auto &p) { return p.GetSpaceAfter() == 0; }},
    };
    for (const bool templates : {false, true}) {
        TSheetRead read(ChainSheetRtf, templates);
        ASSERT_EQ(read.Result, rtf_ec_OK);
        TVDStyle &style = read.Style;
        test::TTestDocument &doc = read.Doc;
        for (const TStyleGivenCase &c : cases) {
            SCOPED_TRACE(std::string(templates ? "templates, " : "no templates, ") +
                         rtl::Utf16ToUtf8(c.Text) + ": " + c.Property);
            int32_t item = 0;
            while (item < doc.ItemCount() && doc.GetItemText(item) != c.Text) {
                ++item;
            }
            ASSERT_LT(item, doc.ItemCount());
            EXPECT_TRUE(c.Shows(style.GetTextStyles().GetItem(doc.GetItem(item)->StyleNo),
                                style.GetParaStyles().GetItem(doc.GetItemPara(item))));
        }
    }
}

// rtf read (into templates or not) adding the styles it needs: a copy of the paragraph style of
// each of texts, null for a text not found.
std::vector<std::unique_ptr<TParaInfo>> ParaStylesOfTexts(const std::string &rtf, bool templates,
                                                          std::span<const char16_t *const> texts) {
    TSheetRead read(rtf, templates);
    EXPECT_EQ(read.Result, rtf_ec_OK);
    const TVDStyle &style = read.Style;
    test::TTestDocument &doc = read.Doc;
    std::vector<std::unique_ptr<TParaInfo>> paras(texts.size());
    for (int32_t item = 0; item < doc.ItemCount(); ++item) {
        for (size_t k = 0; k < texts.size(); ++k) {
            if (!paras[k] && doc.GetItemText(item) == texts[k]) {
                paras[k] = std::make_unique<TParaInfo>(nullptr);
                paras[k]->Assign(style.GetParaStyles().GetItem(doc.GetItemPara(item)));
            }
        }
    }
    return paras;
}

// Expects the paragraph of each text (read with and without templates) to have the tab stops
// of the same place in stops, in twips.
void ExpectStopsOfTexts(const std::string &rtf, std::span<const char16_t *const> texts,
                        std::span<const std::vector<int32_t>> stops) {
    for (const bool templates : {false, true}) {
        const auto paras = ParaStylesOfTexts(rtf, templates, texts);
        for (size_t k = 0; k < texts.size(); ++k) {
            SCOPED_TRACE(std::string(templates ? "templates, " : "no templates, ") +
                         rtl::Utf16ToUtf8(texts[k]));
            ASSERT_NE(paras[k], nullptr);
            std::vector<int32_t> read;
            for (int32_t i = 0; i < paras[k]->GetTabs().GetCount(); ++i) {
                read.push_back(paras[k]->GetTabs().GetItem(i).GetPosition());
            }
            EXPECT_EQ(read, stops[k]);
        }
    }
}

// The tab stops a paragraph takes from its style: a style's own, or its base's one or two bases
// up; a paragraph or style that states stops of its own has those alone. Mended: a style that
// took its base's stops took them as a list still open, so each of its paragraphs dropped the
// last one; and a paragraph's own stops were added to its style's.
TEST(RTFStyleTabStops, AParagraphHasItsStylesStopsOrItsOwn) {
    const std::string rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}})"
                            R"({\stylesheet{\s0\tx720\tx2880 Normal;}{\s1\sbasedon0 Child;})"
                            R"({\s2\sbasedon1 Grandchild;}{\s3\sbasedon0\tx1440 Own;}})"
                            R"(\pard\s0 Normal\par\pard\s1 Child\par\pard\s2 Grandchild\par)"
                            R"(\pard\s3 Own\par\pard\s0\tx1440 Normal stating\par)"
                            R"(\pard\s1\tqr\tx1440 Child stating\par})";
    const char16_t *const texts[] = {u"Normal", u"Child",          u"Grandchild",
                                     u"Own",    u"Normal stating", u"Child stating"};
    const std::vector<int32_t> stops[] = {{720, 2880}, {720, 2880}, {720, 2880},
                                          {1440},      {1440},      {1440}};
    ExpectStopsOfTexts(rtf, texts, stops);
}

// A list's tab (\jclisttab) is its number's, not a stop of the paragraph: alone it leaves the
// style's stops standing, before or after stops of the paragraph's own it is left out of them.
// Mended: it took the style's stops away, so a paragraph we write in a picture list's indents
// (which states the list's tab and no list) came back with no stops, and the next way with its
// template's.
TEST(RTFStyleTabStops, AListTabLeavesTheStylesStopsStanding) {
    const std::string rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}})"
                            R"({\stylesheet{\s0\tx720\tx2880 Normal;}{\s1\sbasedon0 Child;}})"
                            R"(\pard\s0\li675\fi-450\jclisttab\tx780 List tab\par)"
                            R"(\pard\s1\jclisttab\tqc\tx780 Aligned list tab\par)"
                            R"(\pard\s0\jclisttab\tx780\tx1440 List tab first\par)"
                            R"(\pard\s0\tx1440\jclisttab\tx780 List tab last\par)"
                            R"(\pard\jclisttab\tx780 No style\par})";
    const char16_t *const texts[] = {u"List tab", u"Aligned list tab", u"List tab first",
                                     u"List tab last", u"No style"};
    const std::vector<int32_t> stops[] = {{720, 2880}, {720, 2880}, {1440}, {1440}, {}};
    ExpectStopsOfTexts(rtf, texts, stops);
}

// A template whose entry names no font has no font of its own, nor a charset: the reader's start
// (the first font, here of charset 0) is no choice of the template's. A font named gives both.
// Mended: the charset of the reader's start stayed the template's own, so a character template
// of no font written by us came back with charset 0 in place of the default.
TEST(RTFStyleTemplateCharsets, ATemplateOfNoFontHasNoCharsetOfItsOwn) {
    const std::string rtf =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0\fcharset0 Times New Roman;}{\f1\fcharset204 Courier New;}})"
        R"({\stylesheet{\s0 Normal;}{\*\cs1\additive\i Plain;}{\*\cs2\additive\f1 Cyrillic;}})"
        R"(\pard\s0 x\par})";
    const struct {
        const char16_t *Name;
        bool Font;
    } cases[] = {{u"Normal", false}, {u"Plain", false}, {u"Cyrillic", true}};
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    doc.StyleTemplates = true;
    TVDRTFReaderProperties props;
    props.SetTextStyleMode(vdrsAddIfNeeded);
    props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(test::ReadRTFBytes(rtf, doc, props), rtf_ec_OK);
    for (const auto &c : cases) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.Name));
        const TVDStyleTemplate *t = style.GetStyleTemplates().FindItemByName(c.Name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->ValidTextProperties.Contains(vdfiFontName), c.Font);
        EXPECT_EQ(t->ValidTextProperties.Contains(vdfiCharset), c.Font);
    }
}

// The border a paragraph takes from its style: the style's, or the one the paragraph states,
// whole. Mended: the sides the paragraph states were added to its style's border, so a side it
// left out came back with the style's line, and a side it states kept the style's kind of line.
TEST(RTFStyleBorders, AParagraphHasItsStylesBorderOrItsOwn) {
    const std::string rtf =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}{\colortbl;\red255\green0\blue0;})"
        R"({\stylesheet{\s0\box\brdrdb\brdrw15\brdrcf1 Normal;}})"
        R"(\pard\s0 Style's\par)"
        R"(\pard\s0\brdrl\brdrs\brdrw15\brdrcf1\brdrt\brdrs\brdrw15\brdrcf1 Own\par)"
        R"(\pard\s0\box\brdrnone None\par})";
    const struct {
        const char16_t *Text;
        TVDBorderStyle Kind;
        const char *Sides; // left, top, right, bottom
    } cases[] = {
        {u"Style's", vdbDouble, "1111"}, {u"Own", vdbSingle, "1100"}, {u"None", vdbNone, ""}};
    for (const bool templates : {false, true}) {
        std::vector<const char16_t *> texts;
        for (const auto &c : cases) {
            texts.push_back(c.Text);
        }
        const auto paras = ParaStylesOfTexts(rtf, templates, texts);
        for (size_t k = 0; k < std::size(cases); ++k) {
            SCOPED_TRACE(std::string(templates ? "templates, " : "no templates, ") +
                         rtl::Utf16ToUtf8(cases[k].Text));
            ASSERT_NE(paras[k], nullptr);
            const TVDBorder &b = paras[k]->GetBorder();
            EXPECT_EQ(b.Style, cases[k].Kind);
            if (cases[k].Kind != vdbNone) {
                const TVDBooleanRect &v = b.VisibleBorders;
                const std::string sides = {char('0' + v.Left), char('0' + v.Top),
                                           char('0' + v.Right), char('0' + v.Bottom)};
                EXPECT_EQ(sides, cases[k].Sides);
            }
        }
    }
}

TEST_F(RTFStyleTemplates, StyleSheetAfterTextKeepsTheTextsStyles) {
    const std::string rtf = R"({\rtf1\ansi{\pard\b bold\par})"
                            R"({\stylesheet{\s0 Normal;}{\s1\i Other;}}{\pard\s1\i it\par}})";
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    EXPECT_TRUE(TextStyleOf(u"bold").GetStyle().Contains(gfx::fsBold));
    EXPECT_TRUE(TextStyleOf(u"it").GetStyle().Contains(gfx::fsItalic));
    EXPECT_EQ(ParaStyleOf(u"it").GetStyleTemplateId(), Template(u"Other").GetId());
}

// A header or footer that cannot take the main document's style templates fails the read
// before anything is read or any header or footer cleared.
TEST_F(RTFStyleTemplates, HeaderOrFooterThatCannotShareTheTemplatesFailsTheRead) {
    struct TCase {
        const char *Name;
        bool OwnSheet, Templates;
        TVDStyleTemplateInsertMode Mode;
    };
    const TCase cases[] = {
        {"on a sheet of its own", true, true, vdstimUseTargetFormatting},
        {"without templates", false, false, vdstimUseTargetFormatting},
        {"inserting otherwise", false, true, vdstimUseSourceFormatting},
    };
    TVDStyle ownSheet(nullptr);
    for (const TCase &c : cases) {
        for (const bool footer : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (footer ? " footer" : " header"));
            TTemplateDocument bad(c.OwnSheet ? &ownSheet : &Style);
            bad.StyleTemplates = c.Templates;
            bad.InsertMode = c.Mode;
            bad.AddNLATag("bad", 0, 0, {});
            TTemplateDocument good(&Style);
            good.StyleTemplates = true;
            good.AddNLATag("good", 0, 0, {});
            Props.SetHeader(footer ? &good : &bad, vdhftNormal);
            Props.SetFooter(footer ? &bad : &good, vdhftFirstPage);
            EXPECT_EQ(Read(SheetRtf + R"({\header\pard h\par}{\footerf\pard f\par})" + BodyRtf),
                      rtf_ec_Exception);
            EXPECT_EQ(Doc.ItemCount(), 0);
            EXPECT_EQ(bad.GetItemTextW(0), u"bad");
            EXPECT_EQ(good.GetItemTextW(0), u"good");
            Props.SetHeader(nullptr, vdhftNormal);
            Props.SetFooter(nullptr, vdhftFirstPage);
        }
    }
    // A header that shares them reads.
    TTemplateDocument header(&Style);
    header.StyleTemplates = true;
    Props.SetHeader(&header, vdhftNormal);
    EXPECT_EQ(Read(SheetRtf + R"({\header\pard h\par})" + BodyRtf), rtf_ec_OK);
    EXPECT_EQ(header.GetItemTextW(0), u"h");
    Props.SetHeader(nullptr, vdhftNormal);
}

// Pasting RTF into an editor whose sheet has its own "heading 1": the pasted heading takes the
// editor's formatting, the RTF's other templates join the editor's, and the document's header
// is left alone.
TEST(RTFInsertionIntoAnEditor, StylesMapToTheEditorsTemplates) {
    test::TEditFixture d;
    d.Editor->UseStyleTemplates = true;
    TVDStyleTemplate &h = d.Style.GetStyleTemplates().Add();
    h.SetName(u"heading 1");
    h.GetTextStyle().SetColor(gfx::clRed);
    h.ValidTextProperties = TVDFontInfoProperties{vdfiColor};
    TVDRTFReaderProperties &props = *d.Editor->GetRTFReadProperties();
    props.SetTextStyleMode(vdrsAddIfNeeded);
    props.SetParaStyleMode(vdrsAddIfNeeded);
    TVDStyle headerStyle(nullptr);
    test::TTestDocument header(&headerStyle);
    header.AddNLATag("header", 0, 0, {});
    props.SetHeader(&header, vdhftNormal);
    d.Doc().AddNL(u"abcd", 0, 0);
    d.Format();
    d.SetCaret(0, 4);

    rtl::TMemoryStream stream;
    // The first pasted paragraph joins the one at the caret; the title starts its own.
    const std::string rtf = SheetRtf + R"({\pard\plain\s0 x\par})" + BodyRtf;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    ASSERT_TRUE(d.Doc().InsertRTFFromStreamEd_(stream));

    EXPECT_NE(d.Dump().find("Title"), std::string::npos) << d.Dump();
    TVDStyleTemplateCollection &templates = d.Style.GetStyleTemplates();
    EXPECT_EQ(templates.GetItem(0).GetName(), u"heading 1");
    EXPECT_EQ(templates.GetItem(0).GetTextStyle().GetColor(), gfx::clRed);
    ASSERT_NE(templates.FindItemByName(u"Emphasis"), nullptr);
    for (int32_t i = 0; i < d.Doc().ItemCount(); ++i) {
        if (d.Doc().GetItem(i)->IsText() && d.Doc().GetItemTextW(i) == u"Title") {
            const TFontInfo &title = d.Style.GetTextStyles().GetItem(d.Doc().GetItem(i)->StyleNo);
            EXPECT_EQ(title.GetColor(), gfx::clRed);
            EXPECT_EQ(d.Style.GetParaStyles().GetItem(d.Doc().GetItemPara(i)).GetStyleTemplateId(),
                      templates.GetItem(0).GetId());
        }
        if (d.Doc().GetItem(i)->IsText() && d.Doc().GetItemTextW(i) == u"em") {
            EXPECT_EQ(
                d.Style.GetTextStyles().GetItem(d.Doc().GetItem(i)->StyleNo).GetStyleTemplateId(),
                templates.FindItemByName(u"Emphasis")->GetId());
        }
    }
    ASSERT_EQ(header.ItemCount(), 1);
    EXPECT_EQ(header.GetItemTextW(0), u"header");
    props.SetHeader(nullptr, vdhftNormal);
}

} // namespace
} // namespace vizivodu
