// The caret an application draws itself (CustomCaretInterval above 0 and OnDrawCustomCaret):
// window timer 3 ticks at the interval, and each tick repaints the caret's rectangle, whose
// paint calls OnDrawCustomCaret after the document, so that what a tick shows (the caret or
// the text under it) is up to the handler. The platform paints a window only in its paint
// events: the rectangle repainted without the caret is how the caret is taken away.
#include "vizivodu/editing/control/ViziVoduEdit.h"

namespace vizivodu {

bool TCustomViziVoduEdit::UsesCustomCaret() const {
    return CustomCaretInterval > 0 && OnDrawCustomCaret != nullptr;
}

void TCustomViziVoduEdit::ActivateCustomCaretTimer() {
    if (FCustomCaretActive || CustomCaretInterval <= 0 || !WindowCreated()) {
        return;
    }
    SetTimer(CustomCaretTimerId, uint32_t(CustomCaretInterval));
    FCustomCaretActive = true;
}

void TCustomViziVoduEdit::DeactivateCustomCaretTimer() {
    if (!FCustomCaretActive) {
        return;
    }
    if (WindowCreated()) {
        KillTimer(CustomCaretTimerId);
    }
    FCustomCaretActive = false;
}

void TCustomViziVoduEdit::ClearCustomCaret() {
    if (!FCustomCaretShown) {
        return;
    }
    FCustomCaretShown = false;
    InvalidateRect(FCustomCaretShownRect);
}

void TCustomViziVoduEdit::DrawCustomCaret() {
    ClearCustomCaret();
    TVDEditVDData &doc = GetEditVDData();
    auto *absRoot = dynamic_cast<TCustomVDFormattedData *>(doc.GetAbsoluteRootData());
    if (!UsesCustomCaret() || InplaceEdit() || !Focused() || doc.GetResizer() ||
        doc.FPartialSelectedItem || (absRoot && absRoot->GetDragDropCaretInfo()) ||
        !OnDrawCustomCaret || doc.CaretDrawItemNo < 0) {
        return;
    }
    rtl::TRect rect = doc.FCustomCaretRect;
    TCustomViziVoduEdit *root = GetRootEditor();
    try {
        if (OnMeasureCustomCaret) {
            OnMeasureCustomCaret(root ? root : this, rect);
        }
    } catch (...) {
        // A failing handler shows no caret.
        return;
    }
    FCustomCaretShownRect = rect;
    FCustomCaretShown = true;
    InvalidateRect(rect);
}

void TCustomViziVoduEdit::PaintCustomCaret(gfx::TCanvas &canvas) {
    if (!FCustomCaretShown || !OnDrawCustomCaret) {
        return;
    }
    TCustomViziVoduEdit *root = GetRootEditor();
    try {
        OnDrawCustomCaret(root ? root : this, canvas, FCustomCaretShownRect);
    } catch (...) {
        // A failing handler shows no caret; the next tick repaints the rectangle.
    }
}

void TCustomViziVoduEdit::BeforeScroll() {
    ClearCustomCaret();
    TCustomViziVodu::BeforeScroll();
}

// A scroll moves the text under a caret that stays at its place in the document: the caret's
// rectangle follows the text, and no caret move is reported. The current styles stay too, so that
// a style chosen for the next typed text survives a look elsewhere.
void TCustomViziVoduEdit::ReplaceCaretAfterScroll() {
    TVDEditVDData &doc = GetEditVDData();
    // A scroll inside a formatting sees half-built lines; the formatting places the caret itself.
    const auto stopOutside = [&doc] {
        return doc.CaretOffs < 0 || doc.CaretOffs >= static_cast<int32_t>(doc.CharEnds.size()) ||
               doc.CharEnds[static_cast<size_t>(doc.CaretOffs)].DrawItemNo >= doc.DrawItems.Count();
    };
    if (!GetStyle() || doc.GetAbsoluteRootData()->State.Contains(vdstFormattingPart) ||
        (doc.CaretDrawItemNo != -1 && stopOutside())) {
        return;
    }
    const TCaretMovesUnreported quiet(*this);
    doc.ChangeCaret(false, false, true, false);
}

void TCustomViziVoduEdit::DoVScrolled() {
    ReplaceCaretAfterScroll();
    TCustomViziVodu::DoVScrolled();
}

void TCustomViziVoduEdit::DoHScrolled() {
    ReplaceCaretAfterScroll();
    TCustomViziVodu::DoHScrolled();
}

} // namespace vizivodu
