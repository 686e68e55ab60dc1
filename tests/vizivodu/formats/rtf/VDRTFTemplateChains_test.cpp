// The formatting the RTF writer finds for each template of a sheet once a save equals what the
// templates' own walks along their chains of bases give: random sheets, bases after the
// templates based on them, a line spacing and its kind set by different templates, and a long
// chain of templates setting nothing.
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"

#include "tests/vizivodu/styles/RandomStyleSheet.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/StrUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vizivodu {
namespace {

// Builds the chains once for the collection, then asks for each template by index and compares
// with a walk from that template itself. The index must equal the template's place in the
// collection, or the formatting compared would belong to another template.
void ExpectChainsAsWalked(const TVDStyleTemplateCollection &templates, const std::string &what) {
    const TVDTemplateChains chains(templates);
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        const TVDStyleTemplate &templ = templates.GetItem(i);
        EXPECT_EQ(chains.IndexOf(&templ), i) << what;
        // Both sides start from equally fresh objects, so a property that no template of the chain
        // sets stays equal and a difference can come only from the two ways of finding it.
        TFontInfo found(nullptr), walked(nullptr);
        chains.CharFormatting(i, found);
        TemplateRTFCharFormatting(templ, walked);
        EXPECT_TRUE(found.IsEqual(walked, {})) << what << ", template " << i;
        EXPECT_EQ(found.GetStyleTemplateId(), walked.GetStyleTemplateId()) << what;
        // Text templates are compared by character formatting alone; the paragraph half runs for
        // the other kinds.
        if (templ.GetKind() != vdstkText) {
            TParaInfo foundPara(nullptr), walkedPara(nullptr);
            chains.ParaFormatting(i, foundPara);
            TVDStyleTemplate::ApplyToParaStyle(&templ, walkedPara);
            EXPECT_TRUE(foundPara.IsEqual(walkedPara, {})) << what << ", template " << i;
            EXPECT_EQ(foundPara.GetStyleTemplateId(), walkedPara.GetStyleTemplateId()) << what;
        }
    }
}

TEST(RTFTemplateChains, RandomSheetsAsWalked) {
    // The generator is seeded once, outside the loop: each sheet goes on from where the last one
    // stopped, so a failing sheet number is reached only by making the sheets before it.
    std::mt19937 random(20261217);
    for (int sheet = 0; sheet < 300; ++sheet) {
        // A sheet's templates keep their links to their bases.
        TVDStyle style(nullptr);
        test::FillRandomTemplates(style.GetStyleTemplates(), random);
        ExpectChainsAsWalked(style.GetStyleTemplates(), "sheet " + std::to_string(sheet));
    }
}

TVDStyleTemplate &AddTemplate(TVDStyleTemplateCollection &templates, const char16_t *name,
                              TVDStyleTemplateKind kind) {
    // Callers keep this reference while they add further templates, so they rely on the collection
    // not moving its items.
    TVDStyleTemplate &templ = templates.Add();
    templ.SetName(name);
    templ.SetKind(kind);
    return templ;
}

TEST(RTFTemplateChains, ShapedSheetsAsWalked) {
    struct Case {
        const char *Name;
        std::function<void(TVDStyleTemplateCollection &)> Make;
    };
    const Case cases[] = {
        {"bases after the templates based on them",
         [](TVDStyleTemplateCollection &templates) {
             // The order of adding gives C index 0, B index 1 and A index 2, while the chain runs
             // from C to B to A. A pass by rising index therefore meets a template before its base
             // is worked out.
             TVDStyleTemplate &c = AddTemplate(templates, u"C", vdstkPara);
             TVDStyleTemplate &b = AddTemplate(templates, u"B", vdstkParaText);
             TVDStyleTemplate &a = AddTemplate(templates, u"A", vdstkPara);
             a.GetTextStyle().SetFontName(u"Courier New");
             a.GetTextStyle().SetSizeDouble(20);
             // The size of 20 is set but not listed as valid, so both ways must agree on what
             // becomes of it in B and C.
             a.ValidTextProperties = {vdfiFontName};
             a.GetParaStyle().SetSpaceBefore(7);
             a.ValidParaProperties = {vdpiSpaceBefore};
             b.GetTextStyle().SetStyle({gfx::fsBold});
             b.ValidTextProperties = {vdfiBold};
             b.SetParentId(a.GetId());
             c.GetParaStyle().SetSpaceBefore(3);
             // C's 3 competes with A's 7 from two steps up, and the left indent is listed without
             // having been given a value.
             c.ValidParaProperties = {vdpiSpaceBefore, vdpiLeftIndent};
             c.SetParentId(b.GetId());
         }},
        {"a line spacing and its kind set by different templates",
         [](TVDStyleTemplateCollection &templates) {
             TVDStyleTemplate &root = AddTemplate(templates, u"Root", vdstkPara);
             root.GetParaStyle().SetLineSpacingType(vdlsPercent);
             root.GetParaStyle().SetLineSpacing(150);
             // Root lists only the kind and Middle only the number. By these sets alone, Leaf
             // would pair Root's percent with Middle's 40, while Root's 150 and Middle's own kind
             // are set but not listed.
             root.ValidParaProperties = {vdpiLineSpacingType};
             TVDStyleTemplate &middle = AddTemplate(templates, u"Middle", vdstkPara);
             middle.GetParaStyle().SetLineSpacingType(vdlsSpaceBetween);
             middle.GetParaStyle().SetLineSpacing(40);
             middle.ValidParaProperties = {vdpiLineSpacing};
             middle.SetParentId(root.GetId());
             TVDStyleTemplate &leaf = AddTemplate(templates, u"Leaf", vdstkPara);
             leaf.SetParentId(middle.GetId());
         }},
        {"a long chain of templates setting nothing",
         [](TVDStyleTemplateCollection &templates) {
             TVDStyleTemplate *base = &AddTemplate(templates, u"S0", vdstkPara);
             // Gives S0 to S199, each based on the one before, so S199 has 199 bases above it.
             // Numbers divisible by 3 get the other kind, and as none is a text template,
             // paragraph formatting is compared along the whole chain.
             for (int i = 1; i < 200; ++i) {
                 TVDStyleTemplate &t = AddTemplate(templates, (u"S" + rtl::IntToStr(i)).c_str(),
                                                   i % 3 ? vdstkPara : vdstkParaText);
                 t.SetParentId(base->GetId());
                 base = &t;
             }
         }},
    };
    for (const Case &c : cases) {
        TVDStyle style(nullptr);
        // Emptied first, so that the indexes and the count of based templates below concern only
        // what the case adds.
        style.GetStyleTemplates().Clear();
        TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
        c.Make(templates);
        int based = 0;
        for (int32_t i = 0; i < templates.GetCount(); ++i) {
            based += templates.GetItem(i).GetParent() ? 1 : 0;
        }
        // Guards against a case that passes because its links were not made: without bases there
        // is nothing to inherit. The first two cases have exactly 2 based templates, the long
        // chain 199.
        EXPECT_GE(based, 2) << c.Name;
        ExpectChainsAsWalked(templates, c.Name);
    }
}

} // namespace
} // namespace vizivodu
