// What the editable document asks of its editor control: the current styles set through the
// control (so that its change events fire), its caret-move, deleting and sticking events, and
// its field highlighting.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/styles/VDEditorHooks.h"

namespace vizivodu {

void TVDEditVDData::SetCurTextStyleNo(int32_t value) {
    if (TVDEditorHooks *editor = GetEditorHooks()) {
        editor->SetTextStyle(value);
        return;
    }
    FCurTextStyleNo = value;
    State.Exclude(vdstForceStyleChangeEvent);
}

void TVDEditVDData::SetCurParaStyleNo(int32_t value) {
    if (TVDEditorHooks *editor = GetEditorHooks()) {
        editor->SetParaStyle(value);
        return;
    }
    FCurParaStyleNo = value;
}

bool TVDEditVDData::IsSticking(int32_t firstItemNo, bool noSound) {
    bool sticking = TViziVoduVDData::IsSticking(firstItemNo, true);
    if (!sticking) {
        if (TVDEditorHooks *editor = GetEditorHooks()) {
            sticking = editor->Sticking(*this, firstItemNo);
        }
    }
    if (sticking && !noSound) {
        Beep();
    }
    return sticking;
}

bool TVDEditVDData::GetForceFieldHighlight() {
    TCustomVDData *root = GetAbsoluteRootData();
    if (root && root != this) {
        auto *formatted = dynamic_cast<TCustomVDFormattedData *>(root);
        return formatted && formatted->GetForceFieldHighlight();
    }
    TVDEditorHooks *editor = GetEditorHooks();
    return editor && editor->FieldHighlight();
}

// The places the caret passes while a table opens a cell editor are not the user's moves: the
// editor reports the caret once it stands in the cell.
void TVDEditVDData::AfterCaretMove() {
    if (GetAbsoluteRootData()->State.Contains(vdstCreatingInplace)) {
        return;
    }
    if (TVDEditorHooks *editor = GetEditorHooks()) {
        editor->CaretMoved();
    }
}

bool TVDEditVDData::DoDeleting() {
    TVDEditorHooks *editor = GetEditorHooks();
    return !editor || editor->AllowDeleting();
}

} // namespace vizivodu
