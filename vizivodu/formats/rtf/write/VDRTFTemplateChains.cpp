// The formatting each style template shows through its chain of bases, found once a save.
#include "vizivodu/formats/rtf/write/VDRTFWriter_p.h"

#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

namespace vizivodu {

TVDTemplateChains::TVDTemplateChains(const TVDStyleTemplateCollection &templates) {
    const int32_t count = templates.GetCount();
    FChains.resize(size_t(count));
    FIndexes.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        FIndexes.emplace(&templates.GetItem(i), i);
    }
    enum TState : uint8_t { Open, OnPath, Found };
    std::vector<TState> state(size_t(count), Open);
    std::vector<int32_t> path;
    for (int32_t i = 0; i < count; ++i) {
        // Up to a template found before, the root or a circle; then down, each template's chain
        // made from its base's.
        path.clear();
        int32_t k = i;
        bool walk = false;
        while (k >= 0 && state[size_t(k)] == Open) {
            state[size_t(k)] = OnPath;
            path.push_back(k);
            const TVDStyleTemplate *parent = templates.GetItem(k).GetParent();
            k = parent ? IndexOf(parent) : -1;
            // A base outside the sheet is walked as the templates themselves walk it.
            walk = parent && k < 0;
        }
        if (k >= 0) {
            walk = state[size_t(k)] == OnPath || FChains[size_t(k)].Walk;
        }
        for (size_t j = path.size(); j-- > 0;) {
            const int32_t index = path[j];
            const TChain *base = j + 1 < path.size() ? &FChains[size_t(path[j + 1])]
                                 : k >= 0            ? &FChains[size_t(k)]
                                                     : nullptr;
            Link(templates.GetItem(index), walk ? nullptr : base, walk, FChains[size_t(index)]);
            state[size_t(index)] = Found;
        }
    }
}

namespace {

// The template with what it sets itself, then each template of its base's chain with what it
// sets that the template does not.
template <class TEntries, class TProperties>
void Nearest(TEntries &entries, const TVDStyleTemplate &templ, TProperties own,
             const TEntries *base) {
    if (!own.Empty()) {
        entries.emplace_back(&templ, own);
    }
    if (base) {
        for (const auto &[t, props] : *base) {
            if (const TProperties left = props - own; !left.Empty()) {
                entries.emplace_back(t, left);
            }
        }
    }
}

} // namespace

// What the template sets itself goes first, then what each base sets that no nearer template
// does: the order in which the templates' own walk assigns it.
void TVDTemplateChains::Link(const TVDStyleTemplate &templ, const TChain *base, bool walk,
                             TChain &chain) {
    chain.Templ = &templ;
    chain.Walk = walk;
    if (walk) {
        return;
    }
    const TVDFontInfoProperties ownText = templ.ValidTextProperties;
    chain.Root = base ? base->Root : &templ;
    chain.TextSet = ownText + (base ? base->TextSet : TVDFontInfoProperties{});
    Nearest(chain.Text, templ, ownText, base ? &base->Text : nullptr);
    // The paragraph walk stops at a character template.
    if (templ.GetKind() == vdstkText) {
        chain.ParaStops = true;
        return;
    }
    const TVDParaInfoProperties ownPara = templ.ValidParaProperties;
    chain.ParaStops = base && base->ParaStops;
    Nearest(chain.Para, templ, ownPara, base ? &base->Para : nullptr);
}

int32_t TVDTemplateChains::IndexOf(const TVDStyleTemplate *templ) const {
    const auto found = FIndexes.find(templ);
    return found == FIndexes.end() ? -1 : found->second;
}

void TVDTemplateChains::CharFormatting(int32_t index, TFontInfo &text) const {
    const TChain &chain = FChains[size_t(index)];
    const TVDStyleTemplate &templ = *chain.Templ;
    if (chain.Walk) {
        TemplateRTFCharFormatting(templ, text);
        return;
    }
    // TVDStyleTemplate::ApplyToTextStyle without a paragraph template.
    const TVDFontInfoProperties remaining = AllTextStyleProperties - text.ModifiedProperties;
    text.SetStyleTemplateId(templ.GetKind() == vdstkPara ? -1 : templ.GetId());
    TVDFontInfoProperties done;
    for (const auto &[t, props] : chain.Text) {
        if (const TVDFontInfoProperties p = remaining * props; !p.Empty()) {
            text.AssignSelectedProperties(t->GetTextStyle(), p);
            done = done + p;
        }
    }
    if (const TVDFontInfoProperties p = remaining - done; !p.Empty()) {
        const TFontInfo defaults(nullptr);
        text.AssignSelectedProperties(defaults, p);
    }
    if (templ.GetKind() != vdstkText) {
        text.AssignSelectedProperties(chain.Root->GetTextStyle(),
                                      AllTextStyleProperties - chain.TextSet);
    }
}

void TVDTemplateChains::ParaFormatting(int32_t index, TParaInfo &para) const {
    const TChain &chain = FChains[size_t(index)];
    const TVDStyleTemplate &templ = *chain.Templ;
    if (chain.Walk) {
        TVDStyleTemplate::ApplyToParaStyle(&templ, para);
        return;
    }
    // TVDStyleTemplate::ApplyToParaStyle.
    const TVDParaInfoProperties remaining = AllParaStyleProperties - para.ModifiedProperties;
    para.SetStyleTemplateId(templ.GetId());
    TVDParaInfoProperties done;
    for (const auto &[t, props] : chain.Para) {
        if (const TVDParaInfoProperties p = remaining * props; !p.Empty()) {
            para.AssignSelectedProperties(t->GetParaStyle(), p);
            done = done + p;
        }
    }
    if (chain.ParaStops) {
        return;
    }
    if (const TVDParaInfoProperties p = remaining - done; !p.Empty()) {
        const TParaInfo defaults(nullptr);
        para.AssignSelectedProperties(defaults, p);
    }
}

} // namespace vizivodu
