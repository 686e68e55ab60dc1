// Replacing the style templates in the editor: every paragraph and text style derived again
// from the new templates, styles that became equal merged, items renumbered, all undoably.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/undo/VDUndo_Records.h"
#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

namespace {

// The template of id in templates, or null (ids <= 0 name none).
TVDStyleTemplate *TemplateOf(const TVDStyleTemplateCollection &templates, TVDStyleTemplateId id) {
    return id > 0 ? templates.FindItemById(id) : nullptr;
}

} // namespace

// Rebuilds each paragraph style of subDoc that has a template, then merges the styles that became
// equal and renumbers the items. The old templates are read from the style itself, so this must
// run before Do_ChangeStyleTemplates replaces them. The result is true only if styles were merged,
// not whenever a style changed.
bool TVDEditVDData::ApplyChangedStyleTemplatesToParagraphs(
    const TVDStyleTemplateCollection &newTemplates, TCustomVDData &subDoc, TVDUndoList *list) {
    TVDStyle &style = *subDoc.GetVDStyle();
    const TVDStyleTemplateCollection &oldTemplates = style.GetStyleTemplates();
    TParaInfos &paras = style.GetParaStyles();
    for (int32_t i = 0; i < paras.GetCount(); ++i) {
        TParaInfo &para = paras.GetItem(i);
        if (para.GetStyleTemplateId() <= 0) {
            continue;
        }
        // The comparison with the old template has to happen while the style still holds its old
        // values; ApplyToParaStyle comes afterwards.
        TVDStyleTemplate::UpdateModifiedParaStyleProperties(
            TemplateOf(oldTemplates, para.GetStyleTemplateId()), para);
        const TVDStyleTemplate *templ = TemplateOf(newTemplates, para.GetStyleTemplateId());
        // A character template cannot shape a paragraph.
        if (templ && templ->GetKind() == vdstkText) {
            para.SetStyleTemplateId(-1);
            templ = nullptr;
        }
        // This covers both a template absent from the new collection and a character template
        // rejected above: the normal template takes over.
        if (!templ) {
            templ = newTemplates.GetNormalStyleTemplate();
        }
        TVDStyleTemplate::ApplyToParaStyle(templ, para);
    }
    TVDIntegerList map;
    if (!MergeDuplicateStyles(paras, map)) {
        return false;
    }
    // The duplicates are already gone from the list, so items still hold old numbers until this
    // call maps them.
    Do_ChangeAllParas(&map, subDoc, list, nullptr);
    return true;
}

// Does for text styles what the paragraph pass does, but a text style can draw on two templates:
// its own and that of its paragraph. Either may be absent, and a style with neither is left alone.
bool TVDEditVDData::ApplyChangedStyleTemplatesToText(const TVDStyleTemplateCollection &newTemplates,
                                                     TCustomVDData &subDoc, TVDUndoList *list) {
    TVDStyle &style = *subDoc.GetVDStyle();
    const TVDStyleTemplateCollection &oldTemplates = style.GetStyleTemplates();
    TFontInfos &fonts = style.GetTextStyles();
    for (int32_t i = 0; i < fonts.GetCount(); ++i) {
        TFontInfo &font = fonts.GetItem(i);
        const TVDStyleTemplateId id = font.GetStyleTemplateId();
        const TVDStyleTemplateId paraId = font.GetParaStyleTemplateId();
        if (id <= 0 && paraId <= 0) {
            continue;
        }
        // Both ids were read before the checks below can reset them, so the old templates are
        // looked up by the links the style had until now.
        TVDStyleTemplate::UpdateModifiedTextStyleProperties(TemplateOf(oldTemplates, id), font,
                                                            TemplateOf(oldTemplates, paraId));
        const TVDStyleTemplate *templ = TemplateOf(newTemplates, id);
        const TVDStyleTemplate *paraTempl = TemplateOf(newTemplates, paraId);
        // The two links accept opposite kinds: a paragraph template cannot serve as the text
        // template, nor a text template as the paragraph one.
        if (templ && templ->GetKind() == vdstkPara) {
            font.SetStyleTemplateId(-1);
            templ = nullptr;
        }
        if (paraTempl && paraTempl->GetKind() == vdstkText) {
            font.SetParaStyleTemplateId(-1);
            paraTempl = nullptr;
        }
        // The paragraph's template already gives these properties.
        if (font.GetStyleTemplateId() > 0 &&
            font.GetStyleTemplateId() == font.GetParaStyleTemplateId()) {
            font.SetStyleTemplateId(-1);
            templ = nullptr;
        }
        // Tests the id read at the start, so a link just reset to -1 for its wrong kind also falls
        // back to the normal template. Unlike the paragraph pass, the replacement's id is stored,
        // or -1 if there is no normal template.
        if (paraId > 0 && !paraTempl) {
            paraTempl = newTemplates.GetNormalStyleTemplate();
            font.SetParaStyleTemplateId(paraTempl ? paraTempl->GetId() : -1);
        }
        TVDStyleTemplate::ApplyToTextStyle(templ, font, paraTempl);
    }
    TVDIntegerList map;
    if (!MergeDuplicateStyles(fonts, map)) {
        return false;
    }
    Do_ChangeAllTextStyles(&map, subDoc, list, nullptr);
    return true;
}

// Every document sharing this style sheet is converted against the old templates first, and only
// then are the templates replaced. Doing it the other way round would leave the passes comparing
// styles with the new templates instead of the old.
void TVDEditVDData::ChangeStyleTemplates(const TVDStyleTemplateCollection &newTemplates) {
    if (!UseStyleTemplates()) {
        Beep();
        return;
    }
    TVDUndoList *list = GetUndoList();
    TVDStyle *ownStyle = GetVDStyle();
    const auto apply = [&](TCustomVDData &doc) {
        // The styles are recorded before the two passes, which edit and delete them in place.
        Do_RememberStyles(doc, list);
        ApplyChangedStyleTemplatesToParagraphs(newTemplates, doc, list);
        ApplyChangedStyleTemplatesToText(newTemplates, doc, list);
    };
    if (TVDExtraDocuments *extra = GetExtraDocuments()) {
        for (const TVDExtraDocument &d : *extra) {
            TCustomVDData *doc = d.Data;
            // Extra documents whose main style is not this one are skipped, as are those with no
            // data or no style.
            if (doc && doc->GetVDStyle() && doc->GetVDStyle()->GetMainVDStyle() == ownStyle) {
                apply(*doc);
            }
        }
    }
    apply(*this);
    Do_ChangeStyleTemplates(newTemplates);
    // Comes last, so handlers see the merged styles and the new templates together.
    CallStyleChangeEvents();
}

bool TVDEditVDData::Do_ChangeStyleTemplates(const TVDStyleTemplateCollection &newTemplates) {
    TVDStyle &style = *GetVDStyle();
    if (TVDUndoList *list = GetUndoList()) {
        // The record owns a full copy of the old collection, since the assignment below overwrites
        // the live one. With no undo list the change still happens, but nothing is recorded.
        auto info = std::make_unique<TVDUndoStyleTemplate>();
        info->Action = vduMisc;
        info->OldStyleTemplates = std::make_unique<TVDStyleTemplateCollection>(nullptr);
        info->OldStyleTemplates->AssignStyleTemplates(style.GetStyleTemplates(), true);
        list->AddInfo(std::move(info));
    }
    // The styles refer to the templates by id: the copy keeps them.
    style.GetStyleTemplates().AssignStyleTemplates(newTemplates, true);
    DoStyleTemplatesChange();
    return true;
}

} // namespace vizivodu
