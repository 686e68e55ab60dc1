// The editor's style and list commands: which undo group opens and which conversion routine
// the document runs to compute each new style number.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <utility>

namespace vizivodu {

// The routine lives in the document only for the duration of the command. An application's
// handler that the command raises (a conversion, a table's OnCellEditing) may clear the document
// or close the cell whose items it holds: the command ends there (the document stays alive
// meanwhile, a closed cell editor being freed only after the handlers).
void TCustomViziVoduEdit::WithConversion(TVDStyleConversionEvent_ routine,
                                         const std::function<void()> &call) {
    TVDEditVDData &doc = GetEditVDData();
    // A handler's own style command runs inside this one: it gives this routine back at its end.
    TVDStyleConversionEvent_ outer = std::exchange(doc.FCurStyleConversion, std::move(routine));
    const rtl::TScopeExit restore(
        [&doc, &outer]() noexcept { doc.FCurStyleConversion = std::move(outer); });
    try {
        call();
    } catch (const EVDDocumentCleared &) {
    }
}

TVDStyleConversionEvent_ TCustomViziVoduEdit::HandlerConversion(TVDStyleConversionEvent &handler) {
    return [this, &handler, clears = GetEditVDData().ClearCount()](
               TVDEditVDData &, int32_t styleNo, int32_t, int32_t data, bool appliedToText,
               int32_t &newStyleNo) {
        const int32_t items = GetEditVDData().ItemCount();
        const uint64_t group = GetEditVDData().UndoList->LastSerial();
        {
            const THandlerRun run(*this);
            handler(this, styleNo, data, appliedToText, newStyleNo);
        }
        TVDEditVDData &doc = GetEditVDData();
        doc.StopIfClearedSince(clears);
        // Items added or taken away, or the command's group dropped with the undo lists, by an
        // application building the document outside them: the command's item numbers and its
        // group no longer hold, and it ends there as after a clear.
        if (doc.ItemCount() != items || doc.UndoList->LastSerial() != group) {
            throw EVDDocumentCleared();
        }
    };
}

void TCustomViziVoduEdit::ApplyParaStyle(int32_t paraStyleNo) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ApplyParaStyle(paraStyleNo);
        return;
    }
    if (!BeforeChange(false)) {
        return;
    }
    GetEditVDData().BeginUndoSequence(vdutPara, true);
    WithConversion(nullptr,
                   [&] { GetEditVDData().ApplyParaStyle(paraStyleNo, vdscParaStyle, true, true); });
}

void TCustomViziVoduEdit::ApplyTextStyle(int32_t textStyleNo) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ApplyTextStyle(textStyleNo);
        return;
    }
    if (!BeforeChange(false)) {
        return;
    }
    // Text of a style-protected style keeps it; the current style follows the command.
    WithConversion(
        [textStyleNo](TVDEditVDData &doc, int32_t styleNo, int32_t, int32_t, bool appliedToText,
                      int32_t &newStyleNo) {
            const TFontInfos &fonts = doc.GetVDStyle()->GetTextStyles();
            if (appliedToText && styleNo >= 0 && styleNo < fonts.GetCount() &&
                fonts.GetItem(styleNo).GetProtection().Contains(vdprStyleProtect)) {
                return;
            }
            newStyleNo = textStyleNo;
        },
        [&] { GetEditVDData().ApplyStyleConversion_(textStyleNo, vdscTextStyle, true); });
}

void TCustomViziVoduEdit::ApplyStyleConversion(int32_t userData, bool recursive) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ApplyStyleConversion(userData, recursive);
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    // Without a selection only an empty item at the caret changes; else only the current style.
    const int32_t itemNo = doc.GetCurItemNo();
    const bool emptyAtCaret = itemNo >= 0 && itemNo < doc.ItemCount() &&
                              doc.GetItem(itemNo)->IsText() &&
                              doc.GetItem(itemNo)->ItemText.empty();
    const bool changesDocument = doc.SelectionExists(false, true) || emptyAtCaret;
    if ((changesDocument && !BeforeChange(false)) || !OnStyleConversion) {
        return;
    }
    WithConversion(HandlerConversion(OnStyleConversion), [&] {
        doc.ApplyStyleConversion_(userData, vdscTextStyleConversion, recursive);
    });
}

void TCustomViziVoduEdit::ApplyParaStyleConversion(int32_t userData, bool recursive) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ApplyParaStyleConversion(userData, recursive);
        return;
    }
    // Without a handler there is nothing to ask about.
    if (!OnParaStyleConversion || !BeforeChange(false)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.BeginUndoSequence(vdutPara, true);
    WithConversion(HandlerConversion(OnParaStyleConversion),
                   [&] { doc.ApplyParaStyle(userData, vdscParaStyleConversion, recursive, true); });
}

// ---- Style templates ----

namespace {

// Template templateNo of the sheet, nullptr for a negative or unknown number.
const TVDStyleTemplate *TemplateAt(const TVDStyleTemplateCollection &templates,
                                   int32_t templateNo) {
    return templateNo >= 0 && templateNo < templates.GetCount() ? &templates.GetItem(templateNo)
                                                                : nullptr;
}

// The routine that gives a paragraph style template userData (-1: no template). reset drops
// the formatting the style adds to its present template.
TVDStyleConversionEvent_ ParaTemplateRoutine(bool reset) {
    return [reset](TVDEditVDData &doc, int32_t styleNo, int32_t, int32_t templateNo, bool,
                   int32_t &newStyleNo) {
        TVDStyle &style = *doc.GetVDStyle();
        const TParaInfos &paras = style.GetParaStyles();
        if (styleNo < 0 || styleNo >= paras.GetCount()) {
            return;
        }
        const TParaInfo &para = paras.GetItem(styleNo);
        if (para.GetOptions().Contains(vdpaoStyleProtect)) {
            return;
        }
        if (templateNo < 0 && !doc.UseStyleTemplates()) {
            newStyleNo = 0;
            return;
        }
        const TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
        TParaInfo copy(nullptr);
        copy.Assign(para);
        if (templateNo < 0) {
            templates.ClearParaFormat(copy);
        } else {
            if (reset) {
                copy.ModifiedProperties = {};
            } else {
                TVDStyleTemplate::UpdateModifiedParaStyleProperties(
                    templates.FindItemById(copy.GetStyleTemplateId()), copy);
            }
            TVDStyleTemplate::ApplyToParaStyle(TemplateAt(templates, templateNo), copy);
        }
        newStyleNo = doc.GetOrAddParaStyle(copy);
    };
}

// The routine that gives a text style template userData (-1: none) inside a paragraph of style
// paraNo; the paragraph's own template (or Normal) is not applied again to its text.
TVDStyleConversionEvent_ TextTemplateRoutine(bool reset) {
    return [reset](TVDEditVDData &doc, int32_t styleNo, int32_t paraNo, int32_t templateNo, bool,
                   int32_t &newStyleNo) {
        TVDStyle &style = *doc.GetVDStyle();
        const TFontInfos &fonts = style.GetTextStyles();
        if (styleNo < 0 || styleNo >= fonts.GetCount()) {
            return;
        }
        const TFontInfo &font = fonts.GetItem(styleNo);
        if (font.GetProtection().Contains(vdprStyleProtect)) {
            return;
        }
        if (templateNo < 0 && !doc.UseStyleTemplates()) {
            newStyleNo = 0;
            return;
        }
        const TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
        TFontInfo copy(nullptr);
        copy.Assign(font);
        if (templateNo < 0) {
            templates.ClearTextFormat(copy);
        } else {
            const TParaInfos &paras = style.GetParaStyles();
            const TVDStyleTemplate *paraTemplate =
                paraNo >= 0 && paraNo < paras.GetCount()
                    ? templates.FindItemById(paras.GetItem(paraNo).GetStyleTemplateId())
                    : nullptr;
            if (reset) {
                copy.ModifiedProperties = {};
            } else {
                TVDStyleTemplate::UpdateModifiedTextStyleProperties(
                    templates.FindItemById(copy.GetStyleTemplateId()), copy, paraTemplate);
            }
            const TVDStyleTemplate *applied = TemplateAt(templates, templateNo);
            if (paraTemplate &&
                (applied == paraTemplate || applied == templates.GetNormalStyleTemplate())) {
                applied = nullptr;
            }
            TVDStyleTemplate::ApplyToTextStyle(applied, copy, paraTemplate);
        }
        newStyleNo = doc.GetOrAddTextStyle(copy);
    };
}

} // namespace

void TCustomViziVoduEdit::ApplyParaStyleTemplate(int32_t templateNo, bool resetAdditionalFormatting,
                                                 bool recursive) {
    const TVDStyleTemplate *templ = TemplateAt(GetStyle()->GetStyleTemplates(), templateNo);
    if ((templateNo >= 0 && (!UseStyleTemplates || !templ)) ||
        (templ && templ->GetKind() == vdstkText)) {
        SystemBeep();
        return;
    }
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ApplyParaStyleTemplate(templateNo, resetAdditionalFormatting, recursive);
        return;
    }
    if (!BeforeChange(false)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.BeginUndoSequence(vdutStyleTemplate, true);
    WithConversion(ParaTemplateRoutine(resetAdditionalFormatting), [&] {
        doc.ApplyParaStyle(templateNo,
                           resetAdditionalFormatting ? vdscParaStyleTemplateReset
                                                     : vdscParaStyleTemplateNoReset,
                           recursive, true);
    });
}

void TCustomViziVoduEdit::ApplyTextStyleTemplate(int32_t templateNo, bool resetAdditionalFormatting,
                                                 bool recursive) {
    const TVDStyleTemplateCollection &templates = GetStyle()->GetStyleTemplates();
    const TVDStyleTemplate *templ = TemplateAt(templates, templateNo);
    if ((templateNo >= 0 && (!UseStyleTemplates || !templ)) ||
        (templ && templ->GetKind() == vdstkPara && templ != templates.GetNormalStyleTemplate())) {
        SystemBeep();
        return;
    }
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ApplyTextStyleTemplate(templateNo, resetAdditionalFormatting, recursive);
        return;
    }
    if (!BeforeChange(false)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.BeginUndoSequence(vdutStyleTemplate, true);
    WithConversion(TextTemplateRoutine(resetAdditionalFormatting), [&] {
        doc.ApplyStyleConversion_(templateNo,
                                  resetAdditionalFormatting ? vdscTextStyleTemplateReset
                                                            : vdscTextStyleTemplateNoReset,
                                  recursive);
    });
}

void TCustomViziVoduEdit::ApplyStyleTemplate(int32_t templateNo, bool recursive) {
    const TVDStyleTemplate *templ = TemplateAt(GetStyle()->GetStyleTemplates(), templateNo);
    if (templateNo >= 0 && (!UseStyleTemplates || !templ)) {
        SystemBeep();
        return;
    }
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ApplyStyleTemplate(templateNo, recursive);
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    const bool normal = templ && templ->GetName() == u"Normal";
    bool toParagraphs = templ && templ->GetKind() == vdstkPara && !normal;
    const bool selection = doc.SelectionExists(false, false);
    if (!templ || templ->GetKind() != vdstkText) {
        toParagraphs = toParagraphs || !selection || doc.IsMultiParagraphSelection() ||
                       doc.IsWholeParagraphSelection();
    }
    if (!BeforeChange(false)) {
        return;
    }
    doc.BeginUndoSequence(vdutStyleTemplate, true);
    doc.SetUndoGroupMode(true);
    {
        const rtl::TScopeExit groupOff([&doc]() noexcept { doc.SetUndoGroupMode(false); });
        if (toParagraphs) {
            WithConversion(ParaTemplateRoutine(true), [&] {
                doc.ApplyParaStyle(templateNo, vdscParaStyleTemplateReset, recursive, true);
            });
        }
        if (!toParagraphs || (templateNo < 0 && selection)) {
            // Normal on text means no template of its own.
            const int32_t textTemplateNo = normal ? -1 : templateNo;
            WithConversion(TextTemplateRoutine(true), [&] {
                doc.ApplyStyleConversion_(textTemplateNo, vdscTextStyleTemplateReset, recursive);
            });
        }
    }
    // The changes were reported inside the group, which holds the spelling thread.
    ContinueLiveSpellingAfterGroup();
}

void TCustomViziVoduEdit::ChangeStyleTemplates(
    const TVDStyleTemplateCollection &newStyleTemplates) {
    // A page-layout component names the editor the change belongs to; without one, the root
    // editor does.
    IVDRazavIrezIzirInterface *layout = GetEditVDData().GetRazavIrezIzirInterface();
    TCustomViziVoduEdit *active =
        layout ? dynamic_cast<TCustomViziVoduEdit *>(layout->GetActiveEditor()) : GetRootEditor();
    if (!layout && !active) {
        active = this;
    }
    if (active != this) {
        if (active && active->GetStyle() == GetStyle()) {
            GetEditVDData().Beep();
            return;
        }
        if (layout) {
            layout->StyleTemplatesChanged(false);
        }
        if (active) {
            active->ChangeStyleTemplates(newStyleTemplates);
        }
        return;
    }
    if (!BeforeChange(false)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.BeginUndoSequence(vdutStyleTemplate, true);
    doc.ChangeStyleTemplates(newStyleTemplates);
    doc.EndUndoSequence();
    Change();
    ReformatAll();
    if (layout) {
        layout->StyleTemplatesChanged(false);
        layout->StyleTemplatesChanged(true);
    }
}

// List commands ask this editor but work in the document that holds the caret.
// A list command numbers the lists it changed after it placed the caret: its caret moves and
// selection events wait for the numbering's records, which a handler could leave no group for
// (emptying the undo lists) or a typing group that takes none.
void TCustomViziVoduEdit::RunListCommand(int32_t listNo, int32_t listLevel, int32_t startFrom,
                                         bool useStartFrom, bool recursive,
                                         TVDParaListOperation operation) {
    if (!BeforeChange(false)) {
        return;
    }
    TCustomViziVoduEdit &editor = *GetTopLevelEditor();
    TEventsHeld held(editor, TEventsHeld::TScope::Always);
    try {
        editor.GetEditVDData().ApplyListStyle(listNo, listLevel, startFrom, useStartFrom, recursive,
                                              operation);
    } catch (const EVDDocumentCleared &) {
        return;
    }
    held.Raise();
}

void TCustomViziVoduEdit::ApplyListStyle(int32_t listNo, int32_t listLevel, int32_t startFrom,
                                         bool useStartFrom, bool recursive) {
    RunListCommand(listNo, listLevel, startFrom, useStartFrom, recursive, vdplopChange);
}

void TCustomViziVoduEdit::RemoveLists(bool recursive) {
    RunListCommand(-1, -1, -1, false, recursive, vdplopRemove);
}

void TCustomViziVoduEdit::ChangeListLevels(int32_t levelDelta) {
    RunListCommand(-1, levelDelta, -1, false, false, vdplopLevel);
}

} // namespace vizivodu
