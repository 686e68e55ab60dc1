// The editor control's live spelling: starting and finishing the spelling thread, and stopping
// it around every change so that it never reads the document while it changes.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/editing/control/VDWordEnumThread.h"

#include <algorithm>
#include <functional>

namespace vizivodu {

namespace {

// Runs f on every item of the document and of its sub-documents (table cells, nested tables).
void ForEachItemOfTree(TCustomVDData &doc, const std::function<void(TCustomVDData &, int32_t)> &f) {
    doc.EnumItemsEx([&f](TCustomVDData &vdData, int32_t &itemNo, void *&, bool &,
                         bool &) { f(vdData, itemNo); },
                    nullptr, 0);
}

void ClearMarksOfTree(TCustomVDData &doc) {
    ForEachItemOfTree(doc, [](TCustomVDData &vdData, int32_t itemNo) {
        vdData.GetItem(itemNo)->ClearLiveSpellingResult();
    });
}

} // namespace

void TCustomViziVoduEdit::StartLiveSpelling() {
    if (!OnSpellingCheck || !GetStyle() || FDestroying) {
        return;
    }
    if (FWordEnumThread) {
        FWordEnumThread->Stop(true, true);
    } else {
        FWordEnumThread = std::make_unique<TVDWordEnumThread>();
    }
    ClearMarksOfTree(*GetEditVDData().GetSourceVDData());
    FWordEnumThread->Reset(this);
    FWordEnumThread->DoContinueCheck();
}

void TCustomViziVoduEdit::InvalidateWithInplaceEditors() {
    Invalidate();
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->Invalidate();
    }
}

void TCustomViziVoduEdit::ClearLiveSpellingResults() {
    if (!FWordEnumThread) {
        return;
    }
    FinishLiveSpelling();
    ClearMarksOfTree(*GetEditVDData().GetSourceVDData());
    InvalidateWithInplaceEditors();
}

void TCustomViziVoduEdit::LiveSpellingValidateWord(const rtl::UnicodeString &word) {
    bool removed = false;
    ForEachItemOfTree(*GetEditVDData().GetSourceVDData(), [&word, &removed](TCustomVDData &vdData,
                                                                            int32_t itemNo) {
        removed =
            vdData.GetItem(itemNo)->ValidateMisspelledWord(vdData.GetItemTextW(itemNo), word) ||
            removed;
    });
    if (removed) {
        InvalidateWithInplaceEditors();
    }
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

TVDWordEnumThread *TCustomViziVoduEdit::GetRootWordEnumThread() {
    TCustomViziVoduEdit *root = GetRootEditor();
    return root ? root->FWordEnumThread.get() : FWordEnumThread.get();
}

void TCustomViziVoduEdit::LaterSetBackLiveSpellingTo(TCustomVDData *vdData, int32_t itemNo,
                                                     int32_t offs) {
    if (TVDWordEnumThread *thread = GetRootWordEnumThread(); thread && vdData) {
        thread->LaterSetBackTo(vdData->GetSourceVDData(), itemNo, offs);
    }
}

void TCustomViziVoduEdit::RemoveVDDataFromLiveSpelling(TCustomVDData *vdData) {
    if (TVDWordEnumThread *thread = GetRootWordEnumThread()) {
        thread->RemoveVDData(vdData);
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
    // A cell editor's change ends with its main document's (the table reports it), whose
    // editor lets the root's thread go on; here the edited place in the cell is only recorded.
    if (!FWordEnumThread) {
        if (doc.ItemCount() > 0) {
            const int32_t caretNo = std::clamp(doc.GetCurItemNo(), 0, doc.ItemCount() - 1);
            LaterSetBackLiveSpellingTo(&doc, doc.GetFirstParaItem(caretNo), 0);
        }
    } else if (doc.ItemCount() > 0) {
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
// A cell editor's undo stops the root editor's thread, which reads the cell too.
void TCustomViziVoduEdit::StopLiveSpellingForUndo() {
    if (TVDWordEnumThread *thread = GetRootWordEnumThread()) {
        thread->Stop(true, false);
        thread->LaterSetBackTo(GetEditVDData().GetSourceVDData(), 0, 0);
    }
}

TVDLiveSpellingPause::TVDLiveSpellingPause(TCustomVDData *vdData) {
    TCustomVDData *root = vdData ? vdData->GetAbsoluteRootData() : nullptr;
    // During the root editor's destruction its thread is gone and the cast fails.
    auto *editor = root ? dynamic_cast<TCustomViziVoduEdit *>(root->GetParentControl()) : nullptr;
    FThread = editor && !editor->IsDestroying() ? editor->GetRootWordEnumThread() : nullptr;
    // A thread held by a change in progress (stopped, or asked to stop while it waits out a
    // typing pause) stays held: that change lets it go on.
    if (FThread && !FThread->GetSuspended() &&
        FThread->GetStatus() == TVDWordEnumThread::wsWorking) {
        FThread->Stop(false, true);
    } else {
        FThread = nullptr;
    }
}

TVDLiveSpellingPause::~TVDLiveSpellingPause() {
    if (FThread) {
        FThread->DoContinueCheck();
    }
}

} // namespace vizivodu
