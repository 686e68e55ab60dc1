// The editor control's live spelling: starting and finishing the spelling thread, and stopping
// it around every change so that it never reads the document while it changes.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/editing/control/VDWordEnumThread.h"

#include <algorithm>

namespace vizivodu {

void TCustomViziVoduEdit::StartLiveSpelling() {
    if (FWordEnumThread || !OnSpellingCheck || !GetStyle() || FDestroying) {
        return;
    }
    FWordEnumThread = std::make_unique<TVDWordEnumThread>();
    FWordEnumThread->Reset(this);
    FWordEnumThread->DoContinueCheck();
}

void TCustomViziVoduEdit::RestartLiveSpellingCheck() {
    if (FWordEnumThread) {
        FWordEnumThread->Stop(false, false);
        FWordEnumThread->ContinueCheck();
    }
}

void TCustomViziVoduEdit::FinishLiveSpelling() {
    if (FWordEnumThread) {
        FWordEnumThread->Finish();
        FWordEnumThread.reset();
    }
}

// The document's primitives do not report their places to the thread, so the editor records
// the restart itself: every change starts at or after the selection's first paragraph, and
// the thread passes quickly over the items it has checked since.
void TCustomViziVoduEdit::StopLiveSpellingForChange() {
    if (!FWordEnumThread) {
        return;
    }
    TVDEditVDData &top = GetTopLevelEditor()->GetEditVDData();
    const bool typing = top.State.Contains(vdstKeyPress);
    FWordEnumThread->Stop(!typing, false);
    if (!typing) {
        FWordEnumThread->SetBackToCurItem(top.GetSourceVDData(), top.GetCurItemNo());
    }
    TVDEditVDData &doc = GetEditVDData();
    if (doc.ItemCount() == 0) {
        return;
    }
    int32_t startNo = 0, startOffs = 0, endNo = 0, endOffs = 0;
    doc.GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
    if (startNo < 0) {
        startNo = doc.GetCurItemNo();
    }
    startNo = std::clamp(startNo, 0, doc.ItemCount() - 1);
    FWordEnumThread->LaterSetBackTo(&doc, doc.GetFirstParaItem(startNo), 0);
}

void TCustomViziVoduEdit::ContinueLiveSpellingAfterChange() {
    TVDEditVDData &doc = GetEditVDData();
    TVDEditVDData &top = GetTopLevelEditor()->GetEditVDData();
    if (FWordEnumThread && doc.ItemCount() > 0) {
        const int32_t caretNo = std::clamp(doc.GetCurItemNo(), 0, doc.ItemCount() - 1);
        FWordEnumThread->LaterSetBackTo(&doc, doc.GetFirstParaItem(caretNo), 0);
    }
    if (doc.UndoList->GroupModeCount > 0 || top.UndoList->GroupModeCount > 0) {
        if (FWordEnumThread) {
            FWordEnumThread->ContinueCheckWithoutResuming();
        }
    } else if (FWordEnumThread) {
        RestartLiveSpellingCheck();
    } else if (LiveSpellingMode == vdlspOnChange) {
        StartLiveSpelling();
    }
}

// Undo may change any place of the document: the thread starts over, passing the items it has
// checked since.
void TCustomViziVoduEdit::StopLiveSpellingForUndo() {
    if (FWordEnumThread) {
        FWordEnumThread->Stop(true, false);
        FWordEnumThread->LaterSetBackTo(&GetEditVDData(), 0, 0);
    }
}

} // namespace vizivodu
