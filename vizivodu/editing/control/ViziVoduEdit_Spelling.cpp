// The editor control's live spelling: starting and finishing the spelling thread, stopping it
// around every change so that it never reads the document while it changes, the marks that
// follow typing and deleting, and the check of the item the caret leaves.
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

// A key stops the thread without forgetting where it is: typing adjusts the marks and records
// its own restarts. Any other change starts from the item a modified word is in; the change
// itself records where it touched the document.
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
}

// A cell editor has no thread: its change ends with its main document's (the table reports
// it), whose editor lets the root's thread go on.
void TCustomViziVoduEdit::ContinueLiveSpellingAfterChange() {
    TVDEditVDData &doc = GetEditVDData();
    TVDEditVDData &top = GetTopLevelEditor()->GetEditVDData();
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

void TCustomViziVoduEdit::ContinueLiveSpellingAfterGroup() {
    TCustomViziVoduEdit *root = GetRootEditor();
    (root ? root : this)->ContinueLiveSpellingAfterChange();
}

namespace {

// The marks of an item the thread has passed follow the text. Otherwise they go, and the thread
// checks the whole item when it gets there: an item checked in an earlier walk would be passed
// with marks that no longer fit. Without a thread (finished, its marks kept) they go too.
void AdjustMarks(TVDWordEnumThread *thread, TCustomVDData *vdData, int32_t itemNo,
                 const std::function<bool(TCustomVDData &, TCustomVDItemInfo &)> &adjust) {
    if (!vdData) {
        return;
    }
    TCustomVDData &doc = *vdData->GetVDData();
    if (itemNo < 0 || itemNo >= doc.ItemCount()) {
        return;
    }
    TCustomVDItemInfo &item = *doc.GetItem(itemNo);
    TCustomVDData *source = vdData->GetSourceVDData();
    if (!thread || !thread->IsChecked(source, itemNo)) {
        item.ClearLiveSpellingResult();
    } else if (adjust(doc, item)) {
        thread->SetHasModifiedWord(false);
        thread->SetCheckUnchecked(true);
        thread->LaterSetBackTo(source, itemNo, 0);
    } else {
        thread->SetHasModifiedWord(true);
    }
}

} // namespace

void TCustomViziVoduEdit::AdjustLiveSpellingOnKeyPress(TCustomVDData *vdData, int32_t itemNo,
                                                       int32_t index, char16_t ch) {
    AdjustMarks(
        GetRootWordEnumThread(), vdData, itemNo, [=](TCustomVDData &doc, TCustomVDItemInfo &item) {
            return item.AdjustWordPaintersOnInsert(index, doc.GetItemTextW(itemNo), ch, &doc);
        });
}

void TCustomViziVoduEdit::AdjustLiveSpellingOnDelete(TCustomVDData *vdData, int32_t itemNo,
                                                     int32_t index, int32_t count) {
    AdjustMarks(GetRootWordEnumThread(), vdData, itemNo,
                [=](TCustomVDData &, TCustomVDItemInfo &item) {
                    return item.AdjustWordPaintersOnDelete(index, count);
                });
}

// Called also while a change or an opening cell editor holds the thread (the selection is set
// then): the restart is recorded, and the holder lets the thread go on.
void TCustomViziVoduEdit::LiveSpellingCheckCurrentItem(TCustomVDData *vdData, int32_t itemNo) {
    TVDWordEnumThread *thread = GetRootWordEnumThread();
    if (!thread || !vdData || !thread->GetHasModifiedWord()) {
        return;
    }
    const int32_t status = thread->GetStatus();
    if (status == TVDWordEnumThread::wsFinished) {
        return;
    }
    const bool held = status != TVDWordEnumThread::wsWorking;
    if (!held) {
        thread->Stop(true, false);
    }
    thread->SetHasModifiedWord(false);
    // An item after the thread's place (it went back meanwhile) would be passed as checked.
    TCustomVDData &doc = *vdData->GetVDData();
    if (!thread->IsChecked(vdData, itemNo) && itemNo >= 0 && itemNo < doc.ItemCount()) {
        doc.GetItem(itemNo)->ClearLiveSpellingResult();
    }
    thread->SetCheckUnchecked(true);
    thread->LaterSetBackTo(vdData->GetSourceVDData(), itemNo, 0);
    if (held) {
        thread->ContinueCheckWithoutResuming();
    } else {
        thread->ContinueCheck();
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
