// The editor's answers to the hooks its editable documents and tables ask: events raised with
// the root editor as sender, and the live spelling of the caret's item.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/editing/control/VDAccessibleText.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

namespace vizivodu {

TVDEditVDData *TCustomViziVoduEdit::TopLevelData() {
    return &GetTopLevelEditor()->GetEditVDData();
}

// Without an OnCheckStickingItems handler the answer is false; a handler changes it through the
// reference. The sender is the root editor, or this editor when it has no root.
bool TCustomViziVoduEdit::Sticking(TVDEditVDData &vdData, int32_t firstItemNo) {
    bool sticking = false;
    if (OnCheckStickingItems) {
        TCustomViziVoduEdit *root = GetRootEditor();
        const THandlerRun run(*this);
        OnCheckStickingItems(root ? root : this, vdData, firstItemNo, sticking);
    }
    return sticking;
}

// Deleting is allowed unless an OnDeleting handler sets canDelete to false.
bool TCustomViziVoduEdit::AllowDeleting() {
    bool canDelete = true;
    if (OnDeleting) {
        TCustomViziVoduEdit *root = GetRootEditor();
        const THandlerRun run(*this);
        OnDeleting(root ? root : this, canDelete);
    }
    return canDelete;
}

// Does nothing unless the root's word thread holds a modified word. The caret is read from the
// top-level editor's document, and an empty document or a negative item number ends it quietly.
void TCustomViziVoduEdit::SpellCurrentItem() {
    TVDWordEnumThread *thread = GetRootWordEnumThread();
    if (!thread || !thread->GetHasModifiedWord()) {
        return;
    }
    TCustomViziVoduEdit *top = GetTopLevelEditor();
    TVDEditVDData &doc = top->GetEditVDData();
    if (doc.ItemCount() > 0 && doc.GetCurItemNo() >= 0) {
        top->LiveSpellingCheckCurrentItem(&doc, doc.GetCurItemNo());
    }
}

void TCustomViziVoduEdit::ItemsFormatted(TCustomVDData &vdData, int32_t firstItemNo,
                                         int32_t lastItemNo) {
    // Compared by address: another document, such as a cell's, counts its items in a list of its
    // own, so its numbers would mislead the accessible text.
    if (FAccessibleText && &vdData == &GetEditVDData()) {
        FAccessibleText->ItemsFormatted(firstItemNo, lastItemNo, vdData.ItemCount());
    }
}

} // namespace vizivodu
