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
#include <initializer_list>
#include <random>
#include <sstream>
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
    bool Characters = false; // Base and Own are character templates, Base a root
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
        {"no background, scale, spacing or shift on a base with them",
         [](B &b, B &o) {
             TVDSTFontInfo &t = b.GetTextStyle();
             t.SetBackColor(gfx::clYellow);
             t.SetCharScale(150);
             t.SetCharSpacing(2);
             t.SetVShift(30);
             const TVDFontInfoProperties p{vdfiBackColor, vdfiCharScale, vdfiCharSpacing,
                                           vdfiVShift};
             b.ValidTextProperties = b.ValidTextProperties + p;
             o.ValidTextProperties = o.ValidTextProperties + p;
         },
         {vdfiBackColor, vdfiCharScale, vdfiCharSpacing, vdfiVShift},
         {}},
        {"the automatic underline colour on a base underlined in red",
         [](B &b, B &o) {
             b.GetTextStyle().SetStyle({gfx::fsUnderline});
             b.GetTextStyle().SetUnderlineColor(gfx::clRed);
             b.ValidTextProperties =
                 b.ValidTextProperties + TVDFontInfoProperties{vdfiUnderline, vdfiUnderlineColor};
             o.ValidTextProperties.Include(vdfiUnderlineColor);
         },
         {vdfiUnderline, vdfiUnderlineColor},
         {}},
        {"no background or border on a boxed and shaded base",
         [](B &b, B &o) {
             TVDSTParaInfo &p = b.GetParaStyle();
             p.GetBackground().Color = gfx::clYellow;
             p.GetBorder().Style = vdbSingle;
             const TVDParaInfoProperties own{vdpiBackground_Color, vdpiBorder_Style};
             b.ValidParaProperties = b.ValidParaProperties + own;
             o.ValidParaProperties = o.ValidParaProperties + own;
         },
         {},
         {vdpiBackground_Color, vdpiBorder_Style}},
        {"12 points on a character base without a size",
         [](B &, B &o) {
             o.GetTextStyle().SetSizeDouble(24);
             o.ValidTextProperties.Include(vdfiSize);
         },
         {vdfiSize},
         {},
         false,
         true},
        {"raised on a character base without a size",
         [](B &, B &o) {
             o.GetTextStyle().SetVShift(30);
             o.ValidTextProperties.Include(vdfiVShift);
         },
         {vdfiVShift},
         {},
         false,
         true},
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
        TVDStyleTemplate &own = templates.Add();
        own.SetName(u"Own");
        if (c.Characters) {
            base.SetKind(vdstkText);
            own.SetKind(vdstkText);
        } else {
            base.SetParentId(normal.GetId());
        }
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

namespace vizivodu {
namespace {

// Random template sheets of what RTF says, through our RTF into templates again: a root
// "Normal" and up to seven templates on it, on each other (chains of three and more) or on
// none, each setting a random few properties to a value or to its "off" (the default) where
// its chain may have another. Left out: what RTF cannot say (tab stops, keeping lines together or
// with the next, an outline level taken away, a root paragraph template's own 12 points;
// docs/vizivodu_rtf_writer.md).
class TRandomTemplateSheet {
public:
    explicit TRandomTemplateSheet(uint32_t seed) : FRandom(seed) {}

    void Fill(TVDStyleTemplateCollection &templates) {
        TVDStyleTemplate &normal = templates.Add();
        normal.SetName(u"Normal");
        SetPara(normal);
        SetText(normal);
        for (int i = Int(2, 7); i > 0; --i) {
            TVDStyleTemplate &t = templates.Add();
            t.SetName(u"T" + rtl::UnicodeString(1, char16_t(u'0' + templates.GetCount())));
            t.SetKind(TVDStyleTemplateKind(Int(0, 2)));
            std::vector<const TVDStyleTemplate *> bases;
            for (int32_t k = 0; k + 1 < templates.GetCount(); ++k) {
                const TVDStyleTemplate &b = templates.GetItem(k);
                if ((b.GetKind() == vdstkText) == (t.GetKind() == vdstkText)) {
                    bases.push_back(&b);
                }
            }
            if (!bases.empty() && Int(0, 3) > 0) {
                t.SetParentId(bases[size_t(Int(0, int(bases.size()) - 1))]->GetId());
            }
            if (t.GetKind() != vdstkText) {
                SetPara(t);
            }
            if (t.GetKind() != vdstkPara) {
                SetText(t);
            }
        }
    }

private:
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    bool Sets() { return Int(0, 2) == 0; }
    template <typename T> T Pick(std::initializer_list<T> values) {
        return values.begin()[Int(0, int(values.size()) - 1)];
    }

    void SetText(TVDStyleTemplate &t) {
        TVDSTFontInfo &f = t.GetTextStyle();
        TVDFontInfoProperties &valid = t.ValidTextProperties;
        auto set = [&](TVDFontInfoProperty p, auto apply) {
            if (Sets()) {
                apply();
                valid.Include(p);
            }
        };
        set(vdfiFontName, [&] { f.SetFontName(Pick({u"Arial", u"Courier New"})); });
        // A root paragraph template's 12 points read as the size RTF writers give by habit.
        const bool habit = t.GetKind() != vdstkText && !t.GetParent();
        set(vdfiSize, [&] { f.SetSizeDouble(habit ? Pick({20, 28}) : Pick({20, 24, 28})); });
        for (const auto &[p, fs] : {std::pair{vdfiBold, gfx::fsBold},
                                    {vdfiItalic, gfx::fsItalic},
                                    {vdfiStrikeout, gfx::fsStrikeOut}}) {
            set(p, [&, fs = fs] {
                gfx::TFontStyles style = f.GetStyle();
                style.Set(fs, Int(0, 1) == 1);
                f.SetStyle(style);
            });
        }
        set(vdfiUnderline, [&] {
            gfx::TFontStyles style = f.GetStyle();
            style.Set(gfx::fsUnderline, Int(0, 1) == 1);
            f.SetStyle(style);
            f.SetUnderlineType(Pick({vdutNormal, vdutDouble}));
            f.SetUnderlineColor(Pick({gfx::clNone, gfx::clRed}));
            valid = valid + TVDFontInfoProperties{vdfiUnderlineType, vdfiUnderlineColor};
        });
        set(vdfiAllCaps,
            [&] { f.SetStyleEx(Int(0, 1) ? TVDFontStyles{vdfsAllCaps} : TVDFontStyles{}); });
        set(vdfiSubSuperScriptType, [&] {
            f.SetSubSuperScriptType(Pick({vdsssNormal, vdsssSubscript, vdsssSuperScript}));
        });
        // Shares of every size above that are whole half points.
        set(vdfiVShift, [&] { f.SetVShift(Pick({0, 50, -25})); });
        set(vdfiColor, [&] { f.SetColor(Pick({gfx::clWindowText, gfx::clBlue})); });
        set(vdfiBackColor, [&] { f.SetBackColor(Pick({gfx::clNone, gfx::clYellow})); });
        set(vdfiCharScale, [&] { f.SetCharScale(Pick({100, 150})); });
        set(vdfiCharSpacing, [&] { f.SetCharSpacing(Pick({0, 2})); });
        set(vdfiHidden,
            [&] { f.SetOptions(Int(0, 1) ? TVDTextOptions{vdteoHidden} : TVDTextOptions{}); });
    }

    void SetPara(TVDStyleTemplate &t) {
        TVDSTParaInfo &p = t.GetParaStyle();
        TVDParaInfoProperties &valid = t.ValidParaProperties;
        auto set = [&](TVDParaInfoProperty property, auto apply) {
            if (Sets()) {
                apply();
                valid.Include(property);
            }
        };
        set(vdpiAlignment, [&] {
            p.SetAlignment(Pick({vdaLeft, vdaRight, vdaCenter, vdaJustify}));
        });
        set(vdpiLeftIndent, [&] { p.SetLeftIndent(Pick({0, 24, 48})); });
        set(vdpiRightIndent, [&] { p.SetRightIndent(Pick({0, 24})); });
        set(vdpiFirstIndent, [&] { p.SetFirstIndent(Pick({0, 16, -16})); });
        set(vdpiSpaceBefore, [&] { p.SetSpaceBefore(Pick({0, 10})); });
        set(vdpiSpaceAfter, [&] { p.SetSpaceAfter(Pick({0, 20})); });
        set(vdpiLineSpacing, [&] {
            p.SetLineSpacing(Pick({100, 150}));
            valid.Include(vdpiLineSpacingType);
        });
        set(vdpiWidowOrphanControl, [&] {
            p.SetOptions(Int(0, 1) ? TVDParaOptions{vdpaoWidowOrphanControl} : TVDParaOptions{});
        });
        set(vdpiBackground_Color, [&] {
            p.GetBackground().Color = Pick({gfx::clNone, gfx::clYellow});
        });
        set(vdpiBorder_Style, [&] { p.GetBorder().Style = Pick({vdbNone, vdbSingle}); });
    }

    std::mt19937 FRandom;
};

// What a template shows of what the sheets above set, as text.
std::string ShownTemplate(const TVDStyleTemplate &t) {
    TFontInfo f(nullptr);
    TVDStyleTemplate::ApplyToTextStyle(&t, f, nullptr);
    TParaInfo p(nullptr);
    TVDStyleTemplate::ApplyToParaStyle(&t, p);
    std::ostringstream s;
    s << rtl::Utf16ToUtf8(t.GetName()) << ":";
    if (t.GetKind() != vdstkPara) {
        s << " font " << rtl::Utf16ToUtf8(f.GetFontName()) << " size " << f.GetSizeDouble()
          << " style " << f.GetStyle().Contains(gfx::fsBold) << f.GetStyle().Contains(gfx::fsItalic)
          << f.GetStyle().Contains(gfx::fsUnderline) << f.GetStyle().Contains(gfx::fsStrikeOut)
          << " caps " << int(f.GetStyleEx().Bits()) << " script " << int(f.GetSubSuperScriptType())
          << " shift " << f.GetVShift() << " colour " << f.GetColor() << " back "
          << f.GetBackColor() << " scale " << f.GetCharScale() << " spacing " << f.GetCharSpacing()
          << " hidden " << int(f.GetOptions().Bits());
    }
    // An underline's kind and colour show only with the underline (RTF says them only so).
    if (t.GetKind() != vdstkPara && f.GetStyle().Contains(gfx::fsUnderline)) {
        s << " underline " << int(f.GetUnderlineType()) << "/" << f.GetUnderlineColor();
    }
    if (t.GetKind() != vdstkText) {
        s << " align " << int(p.GetAlignment()) << " indents " << p.GetLeftIndent() << ","
          << p.GetRightIndent() << "," << p.GetFirstIndent() << " spaces " << p.GetSpaceBefore()
          << "," << p.GetSpaceAfter() << " lines " << p.GetLineSpacing() << "/"
          << int(p.GetLineSpacingType()) << " widows " << int(p.GetOptions().Bits()) << " back "
          << p.GetBackground().Color << " border " << int(p.GetBorder().Style);
    }
    return s.str();
}

// Mended: of 2,000 such sheets, hundreds came back changed: a template that set off what its
// base sets (background, scale, spacing, shift, the automatic underline colour, a paragraph's
// background and border) came back with the base's; a character template of 12 points on one
// without a size came back 10, and a character template's shift scaled by 20/24.
TEST(RTFTemplateProperties, RandomTemplateSheetsComeBackAsTheyWere) {
    int changed = 0;
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
        TVDStyle style(nullptr);
        test::TTestDocument doc(&style);
        doc.SetRTFOptions({});
        doc.StyleTemplates = true;
        TRandomTemplateSheet(seed).Fill(style.GetStyleTemplates());
        style.GetParaStyles().GetItem(0).SetStyleTemplateId(
            style.GetStyleTemplates().GetItem(0).GetId());
        doc.AddNL(u"x", 0, 0);
        const std::string rtf = test::SaveRTFBytes(doc);

        TVDStyle backStyle(nullptr);
        test::TTestDocument back(&backStyle);
        back.StyleTemplates = true;
        TVDRTFReaderProperties props;
        props.SetTextStyleMode(vdrsAddIfNeeded);
        props.SetParaStyleMode(vdrsAddIfNeeded);
        ASSERT_EQ(test::ReadRTFBytes(rtf, back, props), rtf_ec_OK);
        const TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
        for (int32_t i = 0; i < templates.GetCount(); ++i) {
            const TVDStyleTemplate &t = templates.GetItem(i);
            const TVDStyleTemplate *read =
                backStyle.GetStyleTemplates().FindItemByName(t.GetName());
            const std::string was = ShownTemplate(t);
            const std::string is = read ? ShownTemplate(*read) : "missing";
            if (was != is && ++changed <= 3) {
                ADD_FAILURE() << "seed " << seed << "\n"
                              << was << "\n"
                              << is << "\n"
                              << Between(rtf, "{\\stylesheet", "}}");
            }
            if (was != is) {
                break;
            }
        }
    }
    EXPECT_EQ(changed, 0);
}

} // namespace
} // namespace vizivodu

namespace vizivodu {
namespace {

// Mended: a template without the border and the character background of its base wrote nothing
// of either, and LibreOffice showed its text boxed and shaded as the base's. LibreOffice reads
// the style as having neither; a paragraph background taken away it does not read (our reader
// does).
TEST(RTFTemplateProperties, LibreOfficeReadsABorderAndBackgroundTakenAway) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    doc.SetRTFOptions({});
    doc.StyleTemplates = true;
    TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
    TVDStyleTemplate &normal = templates.Add();
    normal.SetName(u"Normal");
    TVDStyleTemplate &boxed = templates.Add();
    boxed.SetName(u"Boxed");
    boxed.SetParentId(normal.GetId());
    boxed.GetParaStyle().GetBorder().Style = vdbSingle;
    boxed.GetTextStyle().SetBackColor(gfx::clYellow);
    boxed.ValidParaProperties = {vdpiBorder_Style};
    boxed.ValidTextProperties = {vdfiBackColor};
    TVDStyleTemplate &plain = templates.Add();
    plain.SetName(u"Plain");
    plain.SetParentId(boxed.GetId());
    plain.ValidParaProperties = {vdpiBorder_Style};
    plain.ValidTextProperties = {vdfiBackColor};
    style.GetParaStyles().GetItem(0).SetStyleTemplateId(plain.GetId());
    doc.AddNL(u"plain text", 0, 0);
    wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string();
    wbtest::WriteFileBytes(folder / "off.rtf", test::SaveRTFBytes(doc));
    wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                       "/profile --headless --convert-to fodt off.rtf >/dev/null 2>&1");
    const std::string fodt = wbtest::ReadFileBytes(folder / "off.fodt");
    const std::string own = Between(fodt, "<style:style style:name=\"Plain\"", "</style:style>");
    ASSERT_FALSE(own.empty()) << fodt;
    EXPECT_NE(own.find("fo:border=\"none\""), std::string::npos) << own;
    EXPECT_NE(own.find("fo:background-color=\"transparent\""), std::string::npos) << own;
}

} // namespace
} // namespace vizivodu
