// What style templates lost through RTF until mended: names holding ";", what a paragraph turns
// off that its template turns on, a text direction a template turns off, a paragraph's own
// tab stops, a paragraph without the Normal template's stops, and a template's colours.
#include "vizivodu/VDStartup.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"

#include "platform/rtl/System.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

class RoundTripTemplates : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }

    // Reads the document's RTF into a new document with style templates, adding styles as
    // needed.
    static TVDRTFErrorCode ReadWithTemplates(TCustomVDData &doc, test::TTestDocument &read) {
        read.StyleTemplates = true;
        return test::ReadRTFAddingStyles(test::SaveRTFBytes(doc), read);
    }
};

// A template's name holding ";" (anywhere, or all of it) comes back whole from RTF, for every
// kind. Mended: the reader dropped every ";" of a style sheet entry, not only the one that ends
// its name, so "Template 2;" came back as "Template 2" and its styles lost it.
TEST_F(RoundTripTemplates, ATemplateNameHoldingASemicolonComesBackWhole) {
    constexpr const char16_t *kNames[] = {u"Template 2;", u"a;b", u"x;;", u";", u"Normal"};
    for (const TVDStyleTemplateKind kind : {vdstkText, vdstkPara, vdstkParaText}) {
        for (const char16_t *name : kNames) {
            const std::string what =
                rtl::Utf16ToUtf8(name) + " of kind " + std::to_string(int32_t(kind));
            TVDStyle source(nullptr);
            TVDStyleTemplate &t = source.GetStyleTemplates().Add();
            t.SetName(name);
            t.SetKind(kind);
            test::TTestDocument doc(&source);
            doc.StyleTemplates = true;
            doc.AddNL(u"x", 0, 0);

            TVDStyle style(nullptr);
            test::TTestDocument read(&style);
            ASSERT_EQ(ReadWithTemplates(doc, read), rtf_ec_OK) << what;
            EXPECT_NE(style.GetStyleTemplates().FindItemByName(name), nullptr) << what;
        }
    }
}

// A border of one line, drawn on every side or on none.
void SetTemplateTestBorder(TVDBorder &b, TVDBorderStyle style, gfx::TColor colour, bool sides) {
    b.Style = style;
    b.Width = 1;
    b.Color = colour;
    b.VisibleBorders.SetValues(sides, sides, sides, sides);
}

// A paragraph keeps off what its template turns on, for every paragraph property RTF states by
// a word that is only ever on. Mended: the reader starts a paragraph from the formatting of the
// style it names, and the writer stated only what the paragraph has on: a paragraph of the
// Normal template that keeps its lines apart came back keeping them together, with the
// template's spacing, background, border, heading level and direction; one whose own border
// has no side to draw came back with the template's border.
TEST_F(RoundTripTemplates, AParagraphKeepsOffWhatItsTemplateTurnsOn) {
    struct TCase {
        const char *Name;
        TVDParaInfoProperty Property;
        std::function<void(TCustomVDParaInfo &)> TurnOn;
        std::function<bool(const TCustomVDParaInfo &)> IsOn;
        // What the paragraph (and the child template) has of its own that is not on.
        std::function<void(TCustomVDParaInfo &)> Own = [](TCustomVDParaInfo &) {};
    };
    const auto option = [](const char *name, TVDParaInfoProperty property, TVDParaOption o) {
        return TCase{
            name, property,
            [o](TCustomVDParaInfo &p) { p.SetOptions(p.GetOptions() + TVDParaOptions{o}); },
            [o](const TCustomVDParaInfo &p) { return p.GetOptions().Contains(o); }};
    };
    std::vector<TCase> cases = {
        option("keep", vdpiKeepLinesTogether, vdpaoKeepLinesTogether),
        option("keep with next", vdpiKeepWithNext, vdpaoKeepWithNext),
        option("widow control", vdpiWidowOrphanControl, vdpaoWidowOrphanControl)};
    cases.push_back({"heading", vdpiOutlineLevel,
                     [](TCustomVDParaInfo &p) { p.SetOutlineLevel(2); },
                     [](const TCustomVDParaInfo &p) { return p.GetOutlineLevel() != 0; }});
    cases.push_back(
        {"right to left", vdpiBiDiMode,
         [](TCustomVDParaInfo &p) { p.SetBiDiMode(vdbdRightToLeft); },
         [](const TCustomVDParaInfo &p) { return p.GetBiDiMode() == vdbdRightToLeft; }});
    cases.push_back(
        {"background", vdpiBackground_Color,
         [](TCustomVDParaInfo &p) { p.GetBackground().Color = gfx::clYellow; },
         [](const TCustomVDParaInfo &p) { return p.GetBackground().Color != gfx::clNone; }});
    cases.push_back({"border", vdpiBorder_Style,
                     [](TCustomVDParaInfo &p) {
                         SetTemplateTestBorder(p.GetBorder(), vdbSingle, gfx::clRed, true);
                     },
                     [](const TCustomVDParaInfo &p) { return p.GetBorder().Style != vdbNone; }});
    // A line of no side is written as no border at all: the template's would stand.
    cases.push_back({"border of no side", vdpiBorder_Style, cases.back().TurnOn,
                     [](const TCustomVDParaInfo &p) {
                         return p.GetBorder().Style != vdbNone &&
                                !p.GetBorder().VisibleBorders.IsAllEqual(false);
                     },
                     [](TCustomVDParaInfo &p) {
                         SetTemplateTestBorder(p.GetBorder(), vdbDouble, gfx::clBlue, false);
                     }});
    cases.push_back({"line spacing", vdpiLineSpacing,
                     [](TCustomVDParaInfo &p) {
                         p.SetLineSpacingType(vdlsPercent);
                         p.SetLineSpacing(200);
                     },
                     [](const TCustomVDParaInfo &p) { return p.HasLineSpacing(); }});
    for (const TCase &c : cases) {
        TVDParaInfoProperties set{c.Property};
        if (c.Property == vdpiBorder_Style) {
            set = set + TVDParaInfoProperties{vdpiBorder_Color,     vdpiBorder_Width,
                                              vdpiBorder_Vis_Left,  vdpiBorder_Vis_Top,
                                              vdpiBorder_Vis_Right, vdpiBorder_Vis_Bottom};
        }
        if (c.Property == vdpiLineSpacing) {
            set.Include(vdpiLineSpacingType);
        }
        // The paragraph turns it off in Normal's paragraph style, or in a template based on
        // Normal that turns it off itself.
        for (const bool child : {false, true}) {
            const std::string what = std::string(c.Name) + (child ? " (in a child)" : "");
            TVDStyle source(nullptr);
            TVDStyleTemplate &normal = source.GetStyleTemplates().Add();
            normal.SetName(u"Normal");
            c.TurnOn(normal.GetParaStyle());
            normal.ValidParaProperties = set;
            TVDStyleTemplate *templ = &normal;
            if (child) {
                templ = &source.GetStyleTemplates().Add();
                templ->SetName(u"Child");
                templ->SetKind(vdstkPara);
                templ->SetParentId(normal.GetId());
                templ->ValidParaProperties = set;
                c.Own(templ->GetParaStyle());
            }
            TParaInfo &para = source.GetParaStyles().GetItem(0);
            para.SetStyleTemplateId(templ->GetId());
            c.Own(para);
            TVDStyleTemplate::UpdateModifiedParaStyleProperties(templ, para);
            ASSERT_FALSE(c.IsOn(para)) << what;
            test::TTestDocument doc(&source);
            doc.StyleTemplates = true;
            doc.AddNL(u"x", 0, 0);

            TVDStyle style(nullptr);
            test::TTestDocument read(&style);
            ASSERT_EQ(ReadWithTemplates(doc, read), rtf_ec_OK) << what;
            ASSERT_GT(read.ItemCount(), 0) << what;
            const TParaInfo &readPara = style.GetParaStyles().GetItem(read.GetItem(0)->ParaNo);
            EXPECT_FALSE(c.IsOn(readPara)) << what;
            const TVDStyleTemplate *readTempl =
                style.GetStyleTemplates().FindItemByName(child ? u"Child" : u"Normal");
            ASSERT_NE(readTempl, nullptr) << what;
            EXPECT_EQ(readPara.GetStyleTemplateId(), readTempl->GetId()) << what;
            TParaInfo shown(nullptr);
            TVDStyleTemplate::ApplyToParaStyle(readTempl, shown);
            EXPECT_EQ(c.IsOn(shown), !child) << what;
        }
    }
}

// A template whose base writes right to left and that writes in no direction of its own comes
// back so, a character template and a paragraph template alike. Mended: nothing said so, and
// the reader gave it its base's direction again.
TEST_F(RoundTripTemplates, ATemplateKeepsOffTheTextDirectionOfItsBase) {
    for (const TVDStyleTemplateKind kind : {vdstkText, vdstkPara}) {
        const std::string what = kind == vdstkText ? "character" : "paragraph";
        TVDStyle source(nullptr);
        TVDStyleTemplateCollection &templates = source.GetStyleTemplates();
        TVDStyleTemplate &base = templates.Add();
        base.SetName(kind == vdstkText ? u"Base" : u"Normal");
        base.SetKind(kind);
        base.GetTextStyle().SetBiDiMode(vdbdRightToLeft);
        base.ValidTextProperties.Include(vdfiBiDiMode);
        TVDStyleTemplate &child = templates.Add();
        child.SetName(u"Child");
        child.SetKind(kind);
        child.SetParentId(base.GetId());
        child.ValidTextProperties.Include(vdfiBiDiMode);
        test::TTestDocument doc(&source);
        doc.StyleTemplates = true;
        doc.AddNL(u"x", 0, 0);

        TVDStyle style(nullptr);
        test::TTestDocument read(&style);
        ASSERT_EQ(ReadWithTemplates(doc, read), rtf_ec_OK) << what;
        const TVDStyleTemplate *readChild = style.GetStyleTemplates().FindItemByName(u"Child");
        ASSERT_NE(readChild, nullptr) << what;
        TFontInfo shown(nullptr);
        TVDStyleTemplate::ApplyToTextStyle(readChild, shown, nullptr);
        EXPECT_EQ(shown.GetBiDiMode(), vdbdUnspecified) << what;
    }
}

// The positions of the tab stops, in twips.
std::vector<int32_t> TabStopTwips(const TVDStyle &style, const TCustomVDParaInfo &para) {
    std::vector<int32_t> stops;
    for (int32_t i = 0; i < para.GetTabs().GetCount(); ++i) {
        stops.push_back(style.GetAsTwips(para.GetTabs().GetItem(i).GetPosition()));
    }
    return stops;
}

void AddTabStops(const TVDStyle &style, TCustomVDParaInfo &para,
                 const std::vector<int32_t> &twips) {
    for (const int32_t tw : twips) {
        para.GetTabs().Add().SetPosition(style.TwipsToUnits(tw));
    }
}

// A paragraph's own tab stops come back as all of its stops, in a template that has others
// itself or from its base. Mended: the reader started the paragraph from its style's stops and
// added those the paragraph states, so a paragraph with a stop of its own in a template with
// another came back with both (and with more on every further way through RTF).
TEST_F(RoundTripTemplates, AParagraphsOwnTabStopsAreAllItsStops) {
    struct TCase {
        const char *Name;
        std::vector<int32_t> Template, Own;
        bool Child; // the paragraph's template takes its stops from its base
    };
    const TCase cases[] = {
        {"one stop elsewhere", {720}, {1440}, false},
        {"two of its own", {720, 2880}, {1440, 2160}, false},
        {"one of the template's", {720, 2880}, {2880}, false},
        {"its template's from its base", {720}, {1440}, true},
    };
    for (const TCase &c : cases) {
        TVDStyle source(nullptr);
        TVDStyleTemplate &normal = source.GetStyleTemplates().Add();
        normal.SetName(u"Normal");
        AddTabStops(source, normal.GetParaStyle(), c.Template);
        normal.ValidParaProperties.Include(vdpiTabs);
        TVDStyleTemplate *templ = &normal;
        if (c.Child) {
            templ = &source.GetStyleTemplates().Add();
            templ->SetName(u"Child");
            templ->SetKind(vdstkPara);
            templ->SetParentId(normal.GetId());
        }
        TParaInfo &para = source.GetParaStyles().GetItem(0);
        TVDStyleTemplate::ApplyToParaStyle(templ, para);
        para.GetTabs().Clear();
        AddTabStops(source, para, c.Own);
        TVDStyleTemplate::UpdateModifiedParaStyleProperties(templ, para);
        test::TTestDocument doc(&source);
        doc.StyleTemplates = true;
        doc.AddNL(u"x\ty", 0, 0);

        // Twice through RTF: the second way starts from what the first read.
        TVDStyle style(nullptr), again(nullptr);
        test::TTestDocument read(&style), readAgain(&again);
        ASSERT_EQ(ReadWithTemplates(doc, read), rtf_ec_OK) << c.Name;
        ASSERT_EQ(ReadWithTemplates(read, readAgain), rtf_ec_OK) << c.Name;
        for (test::TTestDocument *d : {&read, &readAgain}) {
            ASSERT_GT(d->ItemCount(), 0) << c.Name;
            const TVDStyle &sheet = *d->GetVDStyle();
            EXPECT_EQ(TabStopTwips(sheet, sheet.GetParaStyles().GetItem(d->GetItem(0)->ParaNo)),
                      c.Own)
                << c.Name << (d == &read ? "" : ", read again");
        }
    }
}

// A colour a template gives comes back from RTF where its base gives the rest of the property
// (a border's line): every colour a template gives. Mended: the colour table took a template's
// border colour only where the template drew a line of its own, so a colour given under its
// base's line was written as no colour of the table and came back as the text's.
TEST_F(RoundTripTemplates, AColourATemplateGivesComesBackUnderItsBasesProperty) {
    constexpr gfx::TColor kColour = gfx::TColor(0xC00000);
    struct TCase {
        const char *Name;
        std::function<void(TVDStyleTemplate &)> Give;
        std::function<gfx::TColor(const TVDStyleTemplate &)> Shown;
    };
    const auto paraColour = [](gfx::TColor(get)(const TParaInfo &)) {
        return [get](const TVDStyleTemplate &t) {
            TParaInfo shown(nullptr);
            TVDStyleTemplate::ApplyToParaStyle(&t, shown);
            return get(shown);
        };
    };
    const auto textColour = [](gfx::TColor(get)(const TFontInfo &)) {
        return [get](const TVDStyleTemplate &t) {
            TFontInfo shown(nullptr);
            TVDStyleTemplate::ApplyToTextStyle(&t, shown, nullptr);
            return get(shown);
        };
    };
    const TCase cases[] = {
        {"border colour",
         [](TVDStyleTemplate &t) {
             t.GetParaStyle().GetBorder().Color = kColour;
             t.ValidParaProperties.Include(vdpiBorder_Color);
         },
         paraColour([](const TParaInfo &p) { return p.GetBorder().Color; })},
        {"background",
         [](TVDStyleTemplate &t) {
             t.GetParaStyle().GetBackground().Color = kColour;
             t.ValidParaProperties.Include(vdpiBackground_Color);
         },
         paraColour([](const TParaInfo &p) { return p.GetBackground().Color; })},
        {"text colour",
         [](TVDStyleTemplate &t) {
             t.GetTextStyle().SetColor(kColour);
             t.ValidTextProperties.Include(vdfiColor);
         },
         textColour([](const TFontInfo &f) { return f.GetColor(); })},
        {"text background",
         [](TVDStyleTemplate &t) {
             t.GetTextStyle().SetBackColor(kColour);
             t.ValidTextProperties.Include(vdfiBackColor);
         },
         textColour([](const TFontInfo &f) { return f.GetBackColor(); })},
    };
    for (const TCase &c : cases) {
        TVDStyle source(nullptr);
        TVDStyleTemplate &normal = source.GetStyleTemplates().Add();
        normal.SetName(u"Normal");
        SetTemplateTestBorder(normal.GetParaStyle().GetBorder(), vdbSingle, gfx::clRed, true);
        normal.ValidParaProperties = {
            vdpiBorder_Style,   vdpiBorder_Color,     vdpiBorder_Width,     vdpiBorder_Vis_Left,
            vdpiBorder_Vis_Top, vdpiBorder_Vis_Right, vdpiBorder_Vis_Bottom};
        TVDStyleTemplate &child = source.GetStyleTemplates().Add();
        child.SetName(u"Child");
        child.SetKind(vdstkParaText);
        child.SetParentId(normal.GetId());
        c.Give(child);
        ASSERT_EQ(c.Shown(child), kColour) << c.Name;
        test::TTestDocument doc(&source);
        doc.StyleTemplates = true;
        doc.AddNL(u"x", 0, 0);

        TVDStyle style(nullptr);
        test::TTestDocument read(&style);
        ASSERT_EQ(ReadWithTemplates(doc, read), rtf_ec_OK) << c.Name;
        const TVDStyleTemplate *readChild = style.GetStyleTemplates().FindItemByName(u"Child");
        ASSERT_NE(readChild, nullptr) << c.Name;
        EXPECT_EQ(c.Shown(*readChild), kColour) << c.Name;
    }
}

// The paragraph style of the first paragraph: in the main text, or in the first cell of the
// first table.
const TParaInfo &StopsParagraphStyle(TCustomVDData &doc, bool inCell) {
    const TVDStyle &sheet = *doc.GetVDStyle();
    for (int32_t i = 0; inCell && i < doc.ItemCount(); ++i) {
        if (auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i))) {
            return sheet.GetParaStyles().GetItem(table->GetCells(0, 0)->GetItem(0)->ParaNo);
        }
    }
    return sheet.GetParaStyles().GetItem(doc.GetItem(0)->ParaNo);
}

// A paragraph without tab stops comes back without them where the Normal template has some,
// whether it is in Normal or in no template (which RTF reads as Normal), in the main text or in
// a cell, through RTF once and twice. Mended: the writer named the Normal template's style
// sheet entry, whose stops the reader gives a paragraph that states none (RTF has no word that
// takes a style's stop away): a paragraph of Normal came back with them, and one of no template
// came back in Normal without them and with them on the next way.
TEST_F(RoundTripTemplates, AParagraphWithoutTheNormalTemplatesTabStopsComesBackWithoutThem) {
    for (const bool inNormal : {true, false}) {
        for (const bool inCell : {false, true}) {
            const std::string what = std::string(inNormal ? "in Normal" : "in no template") +
                                     (inCell ? ", in a cell" : ", in the main text");
            TVDStyle source(nullptr);
            TVDStyleTemplate &normal = source.GetStyleTemplates().Add();
            normal.SetName(u"Normal");
            AddTabStops(source, normal.GetParaStyle(), {720});
            normal.ValidParaProperties.Include(vdpiTabs);
            TParaInfo &para = source.GetParaStyles().GetItem(0);
            para.SetStyleTemplateId(inNormal ? normal.GetId() : 0);
            test::TTestDocument doc(&source);
            doc.StyleTemplates = true;
            if (inCell) {
                auto table = TVDTableItemInfo::CreateEx(1, 1, &doc);
                table->GetCells(0, 0)->Clear();
                table->GetCells(0, 0)->AddNL(u"x\ty", 0, 0);
                table->ParaNo = 0;
                doc.AddItem(u"", std::move(table));
                doc.AddNL(u"z", 0, 0);
            } else {
                doc.AddNL(u"x\ty", 0, 0);
            }

            TVDStyle style(nullptr), again(nullptr);
            test::TTestDocument read(&style), readAgain(&again);
            ASSERT_EQ(ReadWithTemplates(doc, read), rtf_ec_OK) << what;
            ASSERT_EQ(ReadWithTemplates(read, readAgain), rtf_ec_OK) << what;
            for (test::TTestDocument *d : {&read, &readAgain}) {
                ASSERT_GT(d->ItemCount(), 0) << what;
                const TParaInfo &readPara = StopsParagraphStyle(*d, inCell);
                const std::string way = what + (d == &read ? "" : ", read again");
                EXPECT_EQ(TabStopTwips(*d->GetVDStyle(), readPara), std::vector<int32_t>{}) << way;
                const TVDStyleTemplate *readNormal =
                    d->GetVDStyle()->GetStyleTemplates().FindItemByName(u"Normal");
                ASSERT_NE(readNormal, nullptr) << way;
                EXPECT_EQ(readPara.GetStyleTemplateId(), readNormal->GetId()) << way;
            }
        }
    }
}

} // namespace
} // namespace vizivodu
