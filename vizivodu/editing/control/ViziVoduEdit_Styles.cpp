// The editor's style and list commands: which undo group opens and which conversion routine
// the document runs to compute each new style number.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

// The routine lives in the document only for the duration of the command.
void TCustomViziVoduEdit::WithConversion(TVDStyleConversionEvent_ routine,
                                         const std::function<void()> &call) {
    TVDEditVDData &doc = GetEditVDData();
    doc.FCurStyleConversion = std::move(routine);
    try {
        call();
    } catch (...) {
        doc.FCurStyleConversion = nullptr;
        throw;
    }
    doc.FCurStyleConversion = nullptr;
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
    GetEditVDData().ApplyParaStyle(paraStyleNo, vdscParaStyle, true, true);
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
    if ((doc.SelectionExists(false, true) && !BeforeChange(false)) || !OnStyleConversion) {
        return;
    }
    WithConversion(
        [this](TVDEditVDData &, int32_t styleNo, int32_t, int32_t data, bool appliedToText,
               int32_t &newStyleNo) {
            OnStyleConversion(this, styleNo, data, appliedToText, newStyleNo);
        },
        [&] { doc.ApplyStyleConversion_(userData, vdscTextStyleConversion, recursive); });
}

void TCustomViziVoduEdit::ApplyParaStyleConversion(int32_t userData, bool recursive) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ApplyParaStyleConversion(userData, recursive);
        return;
    }
    if (!BeforeChange(false) || !OnParaStyleConversion) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    doc.BeginUndoSequence(vdutPara, true);
    WithConversion(
        [this](TVDEditVDData &, int32_t styleNo, int32_t, int32_t data, bool appliedToText,
               int32_t &newStyleNo) {
            OnParaStyleConversion(this, styleNo, data, appliedToText, newStyleNo);
        },
        [&] { doc.ApplyParaStyle(userData, vdscParaStyleConversion, recursive, true); });
}

// List commands ask this editor but work in the document that holds the caret.
void TCustomViziVoduEdit::ApplyListStyle(int32_t listNo, int32_t listLevel, int32_t startFrom,
                                         bool useStartFrom, bool recursive) {
    if (BeforeChange(false)) {
        GetTopLevelEditor()->GetEditVDData().ApplyListStyle(listNo, listLevel, startFrom,
                                                            useStartFrom, recursive, vdplopChange);
    }
}

void TCustomViziVoduEdit::RemoveLists(bool recursive) {
    if (BeforeChange(false)) {
        GetTopLevelEditor()->GetEditVDData().ApplyListStyle(-1, -1, -1, false, recursive,
                                                            vdplopRemove);
    }
}

void TCustomViziVoduEdit::ChangeListLevels(int32_t levelDelta) {
    if (BeforeChange(false)) {
        GetTopLevelEditor()->GetEditVDData().ApplyListStyle(-1, levelDelta, -1, false, false,
                                                            vdplopLevel);
    }
}

} // namespace vizivodu
