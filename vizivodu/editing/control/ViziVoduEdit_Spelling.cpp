// The editor control's part of live spelling: stopping the spelling thread around every change so
// that it never reads the document while it changes, and letting it go on afterwards.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/viewer/VDWordEnumThread.h"

#include "platform/rtl/ScopeExit.h"

#include <utility>

namespace vizivodu {

TVDWordEnumThread *TCustomViziVoduEdit::GetRootWordEnumThread() {
    TCustomViziVoduEdit *root = GetRootEditor();
    return root ? root->GetWordEnumThread() : GetWordEnumThread();
}

// A key stops the thread without forgetting where it is: typing adjusts the marks and records
// its own restarts. Any other change starts from the item a modified word is in; the change
// itself records where it touched the document.
void TCustomViziVoduEdit::StopLiveSpellingForChange() {
    TVDWordEnumThread *thread = GetWordEnumThread();
    if (!thread) {
        return;
    }
    TVDEditVDData &top = GetTopLevelEditor()->GetEditVDData();
    const bool typing = top.State.Contains(vdstKeyPress);
    thread->Stop(!typing, false);
    if (!typing) {
        thread->SetBackToCurItem(top.GetSourceVDData(), top.GetCurItemNo());
    }
}

// A cell editor has no thread: its change ends with its main document's (the table reports
// it), whose editor lets the root's thread go on. Inside a key's handler the key's own change
// is still to come: the thread stays held (or not yet started) until that change ends.
void TCustomViziVoduEdit::ContinueLiveSpellingAfterChange() {
    TVDWordEnumThread *thread = GetWordEnumThread();
    TCustomViziVoduEdit *root = GetRootEditor();
    TCustomViziVoduEdit &owner = root ? *root : *this;
    owner.FLiveSpellingHeldChange = owner.FLiveSpellingHeldChange || owner.FLiveSpellingHeld;
    if (LiveSpellingHeldByChange()) {
        if (thread) {
            thread->ContinueCheckWithoutResuming();
        }
    } else if (thread) {
        RestartLiveSpellingCheck();
    } else if (LiveSpellingMode == vdlspOnChange && !FDestroying) {
        StartLiveSpelling();
    }
}

// A key's handler runs inside the key's change, and an operation's undo group holds the thread
// until the group is over.
bool TCustomViziVoduEdit::LiveSpellingHeldByChange() {
    TCustomViziVoduEdit *root = GetRootEditor();
    const TCustomViziVoduEdit &owner = root ? *root : *this;
    return owner.FLiveSpellingHeld || GetEditVDData().UndoList->GroupModeCount > 0 ||
           GetTopLevelEditor()->GetEditVDData().UndoList->GroupModeCount > 0;
}

bool TCustomViziVoduEdit::RunKeyPressHandlerHoldingSpelling(char16_t &key) {
    TCustomViziVoduEdit *root = GetRootEditor();
    TCustomViziVoduEdit &owner = root ? *root : *this;
    // A key typed by a handler has a handler of its own: what it notes belongs to the outer key.
    const bool notedBefore = std::exchange(owner.FLiveSpellingHeldChange, false);
    {
        const rtl::TValueScope held(owner.FLiveSpellingHeld, true);
        TCustomViziVodu::KeyPress(key);
    }
    const bool changed = owner.FLiveSpellingHeldChange;
    owner.FLiveSpellingHeldChange = notedBefore || changed;
    return changed;
}

void TCustomViziVoduEdit::ContinueLiveSpellingAfterGroup() {
    TCustomViziVoduEdit *root = GetRootEditor();
    (root ? root : this)->ContinueLiveSpellingAfterChange();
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
    if (!FThread) {
        return;
    }
    FThreadLife = FThread->LifeToken();
    FThread->Hold();
    // A thread held by a change in progress (stopped, or asked to stop while it waits out a
    // typing pause) stays held: that change lets it go on.
    if (!FThread->GetSuspended() && FThread->GetStatus() == TVDWordEnumThread::wsWorking) {
        FThread->Stop(false, true);
        FStopped = true;
    }
}

// A handler of the paused work's events that ended live spelling (clearing the document does)
// freed the thread.
TVDLiveSpellingPause::~TVDLiveSpellingPause() {
    if (FThread && !FThreadLife.expired()) {
        FThread->Release(FStopped);
    }
}

} // namespace vizivodu
