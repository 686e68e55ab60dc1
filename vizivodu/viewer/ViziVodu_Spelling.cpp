// The viewer's live spelling: starting and finishing the spelling thread, the marks that follow
// typing and deleting, and the check of the item the caret leaves. The editor adds stopping the
// thread around every change.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include <algorithm>
#include <functional>

namespace vizivodu {

namespace {

std::unique_ptr<TVDWordEnumThread> MakeWordEnumThread() {
    return std::make_unique<TVDWordEnumThread>();
}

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

TVDWordEnumThreadClass WordEnumThreadClass = MakeWordEnumThread;

void TCustomViziVodu::StartLiveSpelling() {
    // A change an application's handler makes during a reading (a clear handler's, say) would
    // start the thread on the items the reading goes on adding.
    if (!Flags.Contains(vdflRoot) || !OnSpellingCheck || !FStyle || IsDestroying() ||
        FReadings > 0) {
        return;
    }
    if (FWordEnumThread) {
        FWordEnumThread->Stop(true, true);
    } else {
        FWordEnumThread = WordEnumThreadClass();
    }
    ClearMarksOfTree(*GetVDData().GetSourceVDData());
    FWordEnumThread->Reset(this);
    FWordEnumThread->Priority = ui::tpLowest;
    if (!LiveSpellingHeldByChange()) {
        FWordEnumThread->DoContinueCheck();
    }
}

void TCustomViziVodu::InvalidateWithInplaceEditors() {
    TVDScroller *c = this;
    while (c && c->WindowCreated() && !c->IsDestroying()) {
        if (auto *viewer = dynamic_cast<TCustomViziVodu *>(c)) {
            viewer->Invalidate();
        } else {
            c->Invalidate();
        }
        c = dynamic_cast<TVDScroller *>(c->InplaceEditor());
    }
}

void TCustomViziVodu::ClearLiveSpellingResults() {
    if (!FWordEnumThread) {
        return;
    }
    FinishLiveSpelling();
    ClearMarksOfTree(*GetVDData().GetSourceVDData());
    InvalidateWithInplaceEditors();
}

// The thread reads the marks of an item it checks again in its unmarked words only.
void TCustomViziVodu::LiveSpellingValidateWord(const rtl::UnicodeString &word) {
    TVDWordEnumThread *thread = GetRootWordEnumThread();
    const bool held = thread && thread->HoldForChange();
    bool removed = false;
    ForEachItemOfTree(
        *GetVDData().GetSourceVDData(), [&word, &removed](TCustomVDData &vdData, int32_t itemNo) {
            removed =
                vdData.GetItem(itemNo)->ValidateMisspelledWord(vdData.GetItemTextW(itemNo), word) ||
                removed;
        });
    if (held) {
        thread->DoContinueCheck();
    }
    if (removed) {
        InvalidateWithInplaceEditors();
    }
}

void TCustomViziVodu::RestartLiveSpellingCheck() {
    if (FWordEnumThread && FReadings == 0 && !LiveSpellingHeldByChange()) {
        FWordEnumThread->Stop(false, false);
        FWordEnumThread->ContinueCheck();
    }
}

void TCustomViziVodu::FinishLiveSpelling() {
    if (FWordEnumThread) {
        FWordEnumThread->Finish();
        FWordEnumThread.reset();
    }
}

TVDLiveSpellingLoad::TVDLiveSpellingLoad(TCustomViziVodu &viziVodu, int32_t firstItemNo)
    : FViziVodu(viziVodu), FThread(viziVodu.GetWordEnumThread()),
      FFirstItemNo(std::max(firstItemNo, 0)) {
    ++FViziVodu.FReadings;
    // Working or idle after the whole document; any other status is a change's hold.
    if (FThread && FThread->GetStatus() == TVDWordEnumThread::wsWorking) {
        FThread->Stop(false, true);
        FStopped = true;
    }
}

TVDLiveSpellingLoad::~TVDLiveSpellingLoad() {
    --FViziVodu.FReadings;
    // A reading that cleared the document ended the thread.
    if (!FThread || FViziVodu.GetWordEnumThread() != FThread ||
        FThread->GetStatus() == TVDWordEnumThread::wsFinished) {
        return;
    }
    FThread->LaterSetBackTo(FViziVodu.GetVDData().GetSourceVDData(), FFirstItemNo, 0);
    if (FStopped) {
        FThread->ContinueCheckWithoutResuming();
        FThread->DoContinueCheck();
    }
}

TVDWordEnumThread *TCustomViziVodu::GetRootWordEnumThread() {
    TCustomVDData *root = GetVDData().GetAbsoluteRootData();
    auto *viewer = root ? dynamic_cast<TCustomViziVodu *>(root->GetParentControl()) : nullptr;
    return viewer && viewer != this ? viewer->GetRootWordEnumThread() : FWordEnumThread.get();
}

void TCustomViziVodu::LaterSetBackLiveSpellingTo(TCustomVDData *vdData, int32_t itemNo,
                                                 int32_t offs) {
    if (TVDWordEnumThread *thread = GetRootWordEnumThread(); thread && vdData) {
        thread->LaterSetBackTo(vdData->GetSourceVDData(), itemNo, offs);
    }
}

void TCustomViziVodu::RemoveVDDataFromLiveSpelling(TCustomVDData *vdData) {
    if (TVDWordEnumThread *thread = GetRootWordEnumThread()) {
        thread->RemoveVDData(vdData);
    }
}

void TCustomViziVodu::AdjustLiveSpellingOnKeyPress(TCustomVDData *vdData, int32_t itemNo,
                                                   int32_t index, char16_t ch) {
    AdjustMarks(
        GetRootWordEnumThread(), vdData, itemNo, [=](TCustomVDData &doc, TCustomVDItemInfo &item) {
            return item.AdjustWordPaintersOnInsert(index, doc.GetItemTextW(itemNo), ch, &doc);
        });
}

void TCustomViziVodu::AdjustLiveSpellingOnDelete(TCustomVDData *vdData, int32_t itemNo,
                                                 int32_t index, int32_t count) {
    AdjustMarks(GetRootWordEnumThread(), vdData, itemNo,
                [=](TCustomVDData &, TCustomVDItemInfo &item) {
                    return item.AdjustWordPaintersOnDelete(index, count);
                });
}

// Called also while a change or an opening cell editor holds the thread (the selection is set
// then): the restart is recorded, and the holder lets the thread go on.
void TCustomViziVodu::LiveSpellingCheckCurrentItem(TCustomVDData *vdData, int32_t itemNo) {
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

} // namespace vizivodu
