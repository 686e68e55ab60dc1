// What the editable document asks of its editor control: the current styles set through the
// control (so that its change events fire), its caret-move, deleting and sticking events, and
// its field highlighting.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/control/ViziVoduEdit.h"

namespace vizivodu {

namespace {

TCustomViziVoduEdit *EditorOf(TCustomVDData &doc) {
    return dynamic_cast<TCustomViziVoduEdit *>(doc.GetParentControl());
}

} // namespace

void TVDEditVDData::SetCurTextStyleNo(int32_t value) {
    if (TCustomViziVoduEdit *editor = EditorOf(*this)) {
        editor->SetCurTextStyleNo(value);
        return;
    }
    FCurTextStyleNo = value;
    State.Exclude(vdstForceStyleChangeEvent);
}

void TVDEditVDData::SetCurParaStyleNo(int32_t value) {
    if (TCustomViziVoduEdit *editor = EditorOf(*this)) {
        editor->SetCurParaStyleNo(value);
        return;
    }
    FCurParaStyleNo = value;
}

bool TVDEditVDData::IsSticking(int32_t firstItemNo, bool noSound) {
    bool sticking = TViziVoduVDData::IsSticking(firstItemNo, true);
    if (!sticking) {
        TCustomViziVoduEdit *editor = EditorOf(*this);
        if (editor && editor->OnCheckStickingItems) {
            TCustomViziVoduEdit *root = editor->GetRootEditor();
            editor->OnCheckStickingItems(root ? root : editor, *this, firstItemNo, sticking);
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
    TCustomViziVoduEdit *editor = EditorOf(*this);
    return editor && editor->ForceFieldHighlight;
}

// The places the caret passes while a table opens a cell editor are not the user's moves: the
// editor reports the caret once it stands in the cell.
void TVDEditVDData::AfterCaretMove() {
    if (GetAbsoluteRootData()->State.Contains(vdstCreatingInplace)) {
        return;
    }
    if (TCustomViziVoduEdit *editor = EditorOf(*this)) {
        editor->AfterCaretMove();
    }
}

bool TVDEditVDData::DoDeleting() {
    TCustomViziVoduEdit *editor = EditorOf(*this);
    bool canDelete = true;
    if (editor && editor->OnDeleting) {
        TCustomViziVoduEdit *root = editor->GetRootEditor();
        editor->OnDeleting(root ? root : editor, canDelete);
    }
    return canDelete;
}

} // namespace vizivodu
