// RTF to document: the RTF style sheet read into style templates (straight into the target's,
// or merged into them when inserting), and text and paragraph styles bound to the templates.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/rtf/build/VDRTFProps_Tables.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace vizivodu {

namespace {

bool MakesTemplate(const TVDRTFStyleSheetEntry &e) {
    if (e.FStyleType == rtf_sst_Par) {
        return true;
    }
    return e.FStyleType == rtf_sst_Char && e.FLinkIndex < 0 && e.FName != u"Default Paragraph Font";
}

// Keeps the properties of templ that differ from its parent's, or from the defaults. A character
// template also keeps a size or font its entry states where its parent shows another: a parent
// that states none holds the reader's start (12 points, the first font) but shows the defaults.
void CalculateValidProperties(TVDStyleTemplate &templ, const TVDRTFStyleSheetEntry &entry) {
    const TVDStyleTemplate *parent = templ.GetTemplates()->FindItemById(templ.GetParentId());
    if (parent) {
        templ.ValidParaProperties = templ.GetParaStyle().CalculateModifiedProperties(
            parent->GetParaStyle(), AllParaStyleProperties);
        templ.ValidTextProperties = templ.GetTextStyle().CalculateModifiedProperties(
            parent->GetTextStyle(), AllTextStyleProperties);
        if (templ.GetKind() == vdstkText) {
            TFontInfo shown(nullptr);
            TVDStyleTemplate::ApplyToTextStyle(parent, shown, nullptr);
            const TVDFontInfoProperties differs = templ.GetTextStyle().CalculateModifiedProperties(
                shown, {vdfiSize, vdfiFontName, vdfiCharset});
            if (entry.StatesCharWord(kRTFWordSize) && differs.Contains(vdfiSize)) {
                templ.ValidTextProperties.Include(vdfiSize);
            }
            if (entry.StatesCharWord(kRTFWordFont)) {
                templ.ValidTextProperties =
                    templ.ValidTextProperties +
                    differs * TVDFontInfoProperties{vdfiFontName, vdfiCharset};
            }
        }
    } else {
        templ.ValidParaProperties =
            templ.GetParaStyle().CalculateModifiedProperties2(AllParaStyleProperties);
        templ.ValidTextProperties =
            templ.GetTextStyle().CalculateModifiedProperties2(AllTextStyleProperties);
        // What RTF writers put in a root style by habit, not as a choice of its author; a
        // character template has what its entry states (12 points stated came back as 10).
        const bool text = templ.GetKind() == vdstkText;
        if (text ? !entry.StatesCharWord(kRTFWordSize)
                 : templ.GetTextStyle().GetSizeDouble() == 24) {
            templ.ValidTextProperties.Exclude(vdfiSize);
        }
        // The charset goes with the font: one of the reader's start (the first font's) came back
        // as the template's own.
        if (text ? !entry.StatesCharWord(kRTFWordFont)
                 : templ.GetTextStyle().GetFontName() == u"Times New Roman") {
            templ.ValidTextProperties.Exclude(vdfiFontName);
            templ.ValidTextProperties.Exclude(vdfiCharset);
        }
    }
    if (templ.GetKind() == vdstkText) {
        templ.ValidParaProperties = {};
    }
}

// A character template holds what its chain gives it beyond its own properties, not what the
// entry stated or took from the reader's start: a size or font RTF writers give by habit came
// back otherwise from our RTF, which states only a character template's own.
void KeepOnlyOwnCharFormatting(TVDStyleTemplate &templ) {
    if (templ.GetKind() != vdstkText) {
        return;
    }
    TFontInfo shown(nullptr);
    TVDStyleTemplate::ApplyToTextStyle(&templ, shown, nullptr);
    templ.GetTextStyle().AssignSelectedProperties(shown, AllTextStyleProperties -
                                                             templ.ValidTextProperties);
}

// A character template's vertical shift is a share of the size it shows: its entry's shift
// (half points) taken as a share of the reader's start of 12 points came back scaled by 20/24
// where the chain gives no size.
void ShiftBySizeShown(TVDStyleTemplate &templ, int32_t shiftHalfPoints) {
    if (templ.GetKind() != vdstkText || !templ.ValidTextProperties.Contains(vdfiVShift)) {
        return;
    }
    TFontInfo shown(nullptr);
    TVDStyleTemplate::ApplyToTextStyle(&templ, shown, nullptr);
    const int32_t size = std::max(shown.GetSizeDouble(), 1);
    templ.GetTextStyle().SetVShift(int32_t(rtl::Round(double(shiftHalfPoints) * 100 / size)));
}

// name with "_" appended until neither a name taken nor the template's own (generated) name
// has it. Names are only ever added to taken, so the candidates counted in underscores stay
// taken and the search goes on from the last of them.
rtl::UnicodeString UnusedName(const rtl::UnicodeString &name, const rtl::UnicodeString &own,
                              const std::unordered_set<rtl::UnicodeString> &taken,
                              size_t &underscores) {
    rtl::UnicodeString candidate = name + rtl::UnicodeString(underscores, u'_');
    while (taken.contains(candidate)) {
        candidate += u"_";
        ++underscores;
    }
    while (taken.contains(candidate) || candidate == own) {
        candidate += u"_";
    }
    return candidate;
}

} // namespace

void TVDRTFReaderProperties::ReadStyleSheetTo(TVDStyleTemplateCollection &templates,
                                              std::vector<int32_t> &map) {
    TVDRTFStyleSheet &sheet = FReader->StyleSheet();
    templates.Clear();
    map.assign(size_t(sheet.Count()), -1);
    // The names of the templates made so far: searching the collection for each entry's name
    // cost the square of the sheet's length.
    std::unordered_set<rtl::UnicodeString> names;
    // Per entry name, how many "_" its candidates that are all taken have: each candidate of
    // many entries of one name was otherwise built and hashed again for every entry.
    std::unordered_map<rtl::UnicodeString, size_t> underscoresTaken;
    // Per template, the entry it was made of.
    std::vector<int32_t> entries;
    for (int32_t i = 0; i < sheet.Count(); ++i) {
        TVDRTFStyleSheetEntry &e = sheet[i];
        if (!MakesTemplate(e)) {
            continue;
        }
        entries.push_back(i);
        TVDStyleTemplate &t = templates.Add();
        // Two entries of one name would make the second unreachable by name.
        if (!e.FName.empty()) {
            t.SetName(UnusedName(e.FName, t.GetName(), names, underscoresTaken[e.FName]));
        }
        names.insert(t.GetName());
        t.SetQuickAccess(e.FQuickAccess);
        t.SetKind(e.FStyleType == rtf_sst_Char ? vdstkText
                                               : (e.FLinkIndex >= 0 ? vdstkParaText : vdstkPara));
        // Read, not taken: the paragraphs that name the entry take its formatting from it.
        static const TVDRTFStyleFormatting defaults;
        const TVDRTFStyleFormatting &f = e.FFormatting ? *e.FFormatting : defaults;
        AssignRTFCharProps(f.FCharProps, t.GetTextStyle(), -1, false);
        AssignRTFParaProps(f.FParaProps, t.GetParaStyle(), false);
        map[size_t(i)] = templates.GetCount() - 1;
    }
    LinkStyleSheetTemplates(templates, map);
    templates.UpdateReferences();
    // Parents first: a character template is compared with what its parent shows.
    std::vector<bool> done(size_t(templates.GetCount()), false);
    std::vector<TVDStyleTemplate *> chain;
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        chain.clear();
        for (TVDStyleTemplate *t = &templates.GetItem(i); t && !done[size_t(t->GetIndex())];
             t = t->GetParent()) {
            done[size_t(t->GetIndex())] = true;
            chain.push_back(t);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            CalculateValidProperties(**it, sheet[entries[size_t((*it)->GetIndex())]]);
        }
    }
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        const TVDRTFStyleFormatting *f = sheet[entries[size_t(i)]].FFormatting.get();
        ShiftBySizeShown(templates.GetItem(i), f ? f->FCharProps.FVShiftPt : 0);
    }
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        KeepOnlyOwnCharFormatting(templates.GetItem(i));
    }
}

// Linked character styles share their paragraph style's template; based-on entries become
// parents and next-style entries next templates.
void TVDRTFReaderProperties::LinkStyleSheetTemplates(TVDStyleTemplateCollection &templates,
                                                     std::vector<int32_t> &map) const {
    const TVDRTFStyleSheet &sheet = FReader->StyleSheet();
    auto templateOf = [&](int32_t entry) -> TVDStyleTemplate * {
        return entry >= 0 && entry < sheet.Count() && map[size_t(entry)] >= 0
                   ? &templates.GetItem(map[size_t(entry)])
                   : nullptr;
    };
    for (int32_t i = 0; i < sheet.Count(); ++i) {
        const TVDRTFStyleSheetEntry &e = sheet[i];
        if (e.FStyleType == rtf_sst_Char && e.FLinkIndex >= 0) {
            if (TVDStyleTemplate *linked = templateOf(e.FLinkIndex)) {
                map[size_t(i)] = linked->GetIndex();
            }
            continue;
        }
        TVDStyleTemplate *t = templateOf(i);
        if (!t) {
            continue;
        }
        TVDStyleTemplate *parent = templateOf(e.FBasedOnIndex);
        if (parent && parent != t) {
            if (t->GetKind() == vdstkText && parent->GetKind() == vdstkParaText) {
                t->SetKind(vdstkParaText);
            }
            // A character style based on a paragraph style, or a based-on circle, leaves the
            // template on its own rather than failing the whole file.
            if ((t->GetKind() == vdstkText) == (parent->GetKind() == vdstkText)) {
                try {
                    t->SetParentId(parent->GetId());
                } catch (const rtl::Exception &) {
                }
            }
        }
        TVDStyleTemplate *next = e.FNextIndex != i ? templateOf(e.FNextIndex) : nullptr;
        if (next) {
            t->SetNextId(next->GetId());
        }
    }
}

// A content-free sheet: one text and one paragraph style, in the Normal template when there is
// one.
void TVDRTFReaderProperties::ResetStylesToNormal(TVDStyle &sheet, TCustomVDData &doc) const {
    TFontInfos &texts = sheet.GetTextStyles();
    const bool unicode = texts.GetCount() > 0 && texts.GetItem(0).GetUnicode();
    texts.Clear();
    TFontInfo &text = texts.Add();
    text.SetUnicode(unicode);
    TParaInfos &paras = sheet.GetParaStyles();
    paras.Clear();
    TParaInfo &para = paras.Add();
    if (const TVDStyleTemplate *normal = sheet.GetStyleTemplates().GetNormalStyleTemplate()) {
        TVDStyleTemplate::ApplyToParaStyle(normal, para);
        TVDStyleTemplate::ApplyToTextStyle(nullptr, text, normal);
        text.SetParaStyleTemplateId(normal->GetId());
    }
    doc.AfterAddStyle(text);
    doc.AfterAddStyle(para);
}

bool TVDRTFReaderProperties::HasReadContent() const {
    if (FVDData->ItemCount() > 0 || !FTables.empty() || !FNotes.empty()) {
        return true;
    }
    for (TCustomVDData *d : FHFData) {
        if (d && d->ItemCount() > 0) {
            return true;
        }
    }
    return false;
}

void TVDRTFReaderProperties::ReaderStyleSheet() {
    FParaStyleTemplate = FRTFParaStyleTemplate = nullptr;
    ClearTextStyleCache();
    // A style sheet after text read from the same file is merged as when inserting: clearing
    // the styles then would leave that text with style numbers that no longer exist.
    if (FInsertFlag || HasReadContent()) {
        if (FRTFStyleTemplates) {
            throw EViziVoduError("RTF must have a single style sheet");
        }
        FRTFStyleTemplates = std::make_unique<TVDStyleTemplateCollection>(nullptr);
        FStyleTemplateToTemplateMap = std::make_unique<TVDIntegerList>();
        ReadStyleSheetTo(*FRTFStyleTemplates, *FStyleTemplateMap);
        FVDStyle->GetStyleTemplates().MergeWith(*FRTFStyleTemplates,
                                                FStyleTemplateToTemplateMap.get());
        return;
    }
    ReadStyleSheetTo(FVDStyle->GetStyleTemplates(), *FStyleTemplateMap);
    ResetStylesToNormal(*FVDStyle, *FVDData);
    FFirstAddedTextStyle = 1;
    for (TCustomVDData *d : FHFData) {
        TVDStyle *sheet = d ? d->GetVDStyle() : nullptr;
        if (!sheet || sheet == FVDStyle) {
            continue;
        }
        sheet->GetTextStyles().Clear();
        sheet->GetTextStyles().Add().Assign(FVDStyle->GetTextStyles().GetItem(0));
        sheet->GetParaStyles().Clear();
        sheet->GetParaStyles().Add().Assign(FVDStyle->GetParaStyles().GetItem(0));
        d->AfterAddStyle(sheet->GetTextStyles().GetItem(0));
        d->AfterAddStyle(sheet->GetParaStyles().GetItem(0));
    }
}

const TVDStyleTemplate *TVDRTFReaderProperties::RTFTemplateOf(int32_t entry) const {
    if (!FStyleTemplateMap || entry < 0 || size_t(entry) >= FStyleTemplateMap->size()) {
        return nullptr;
    }
    const int32_t index = (*FStyleTemplateMap)[size_t(entry)];
    const TVDStyleTemplateCollection &templates =
        FRTFStyleTemplates ? *FRTFStyleTemplates : FVDStyle->GetStyleTemplates();
    return index >= 0 && index < templates.GetCount() ? &templates.GetItem(index) : nullptr;
}

TVDStyleTemplate *TVDRTFReaderProperties::TargetTemplateOf(int32_t entry) const {
    const TVDStyleTemplate *rtf = RTFTemplateOf(entry);
    if (!rtf) {
        return nullptr;
    }
    int32_t index = rtf->GetIndex();
    if (FStyleTemplateToTemplateMap) {
        const TVDIntegerList &map = *FStyleTemplateToTemplateMap;
        index = index < map.GetCount() ? map[index] : -1;
    }
    const TVDStyleTemplateCollection &templates = FVDStyle->GetStyleTemplates();
    return index >= 0 && index < templates.GetCount() ? &templates.GetItem(index) : nullptr;
}

void TVDRTFReaderProperties::BindTextStyleToTemplates(TFontInfo &style, int32_t paraNo) {
    const bool useTemplates = FCurrentVDData->UseStyleTemplates();
    if (FStyleTemplateMap) {
        const bool merged = FStyleTemplateToTemplateMap != nullptr;
        const bool targetFormatting =
            FCurrentVDData->StyleTemplateInsertMode() == vdstimUseTargetFormatting;
        const int32_t entry = FReader->CharProps().FStyleSheetIndex;
        const TVDStyleTemplate *rtf = RTFTemplateOf(entry);
        const TVDStyleTemplate *target = TargetTemplateOf(entry);
        if (rtf && target && merged && targetFormatting) {
            TVDStyleTemplate::UpdateModifiedTextStyleProperties(rtf, style, FRTFParaStyleTemplate);
            TVDStyleTemplate::ApplyToTextStyle(target, style, FParaStyleTemplate);
        } else if (target) {
            style.SetStyleTemplateId(target->GetId());
        } else if (merged && targetFormatting) {
            TVDStyleTemplate::UpdateModifiedTextStyleProperties(nullptr, style,
                                                                FRTFParaStyleTemplate);
            TVDStyleTemplate::ApplyToTextStyle(nullptr, style, FParaStyleTemplate);
        }
    } else if (useTemplates && style.GetJump()) {
        if (const TVDStyleTemplate *link =
                FVDStyle->GetStyleTemplates().FindItemByName(u"Hyperlink")) {
            style.SetStyleTemplateId(link->GetId());
        }
    }
    if (FStyleTemplateMap || useTemplates) {
        style.SetParaStyleTemplateId(
            paraNo >= 0 ? FVDStyle->GetParaStyles().GetItem(paraNo).GetStyleTemplateId() : -1);
    }
}

void TVDRTFReaderProperties::BindParaStyleToTemplates(TParaInfo &style) {
    FRTFParaStyleTemplate = FParaStyleTemplate = nullptr;
    TVDStyleTemplateCollection &targets = FVDStyle->GetStyleTemplates();
    const TVDStyleTemplate *rtfNormal =
        FRTFStyleTemplates ? FRTFStyleTemplates->GetNormalStyleTemplate() : nullptr;
    if (!FStyleTemplateMap) {
        if (FCurrentVDData->UseStyleTemplates() && targets.GetNormalStyleTemplate()) {
            FRTFParaStyleTemplate = rtfNormal;
            FParaStyleTemplate = targets.GetNormalStyleTemplate();
            style.SetStyleTemplateId(FParaStyleTemplate->GetId());
        }
        return;
    }
    const bool merged = FStyleTemplateToTemplateMap != nullptr;
    const bool targetFormatting =
        FCurrentVDData->StyleTemplateInsertMode() == vdstimUseTargetFormatting;
    const int32_t entry = FReader->Para().FStyleSheetIndex;
    if (TVDStyleTemplate *target = TargetTemplateOf(entry)) {
        if (merged) {
            FRTFParaStyleTemplate = RTFTemplateOf(entry);
            FParaStyleTemplate = target;
            if (targetFormatting) {
                TVDStyleTemplate::UpdateModifiedParaStyleProperties(FRTFParaStyleTemplate, style);
                TVDStyleTemplate::ApplyToParaStyle(target, style);
            } else {
                style.SetStyleTemplateId(target->GetId());
            }
        } else {
            style.SetStyleTemplateId(target->GetId());
        }
    }
    if (style.GetStyleTemplateId() > 0) {
        return;
    }
    FRTFParaStyleTemplate = rtfNormal;
    FParaStyleTemplate = targets.GetNormalStyleTemplate();
    if (targetFormatting && FInsertFlag) {
        TVDStyleTemplate::UpdateModifiedParaStyleProperties(FRTFParaStyleTemplate, style);
        TVDStyleTemplate::ApplyToParaStyle(FParaStyleTemplate, style);
    } else if (FParaStyleTemplate) {
        style.SetStyleTemplateId(FParaStyleTemplate->GetId());
    }
}

} // namespace vizivodu
