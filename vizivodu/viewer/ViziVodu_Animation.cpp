// Animation of pictures in the viewer control: the root document's animator list and the
// control's timer 2 that drives it.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/layout/formatting/VDAnimate.h"
#include "vizivodu/viewer/VDVDData.h"

namespace vizivodu {

// ---- The root document ----

bool TViziVoduVDData::AllowAnimation() {
    // Only the root answers from the viewer's mode. Any other document hands the question to the
    // inherited implementation, as the two overrides below do too.
    if (!IsRoot()) {
        return TVDControlData::AllowAnimation();
    }
    TCustomViziVodu *viewer = Viewer();
    // A root without a viewer refuses animation, because there is then no mode to consult.
    return viewer && viewer->AnimationMode != vdaniDisabled;
}

// The root creates its list with the first animator it receives, so a document without animated
// pictures carries none. FPlayingAnimation remembers an earlier request to play. If StartAnimation
// ran while the list was missing or empty, the timer was not set then, and the call from here sets
// it now that there is something to animate. When the list is already active, that call changes
// nothing.
void TViziVoduVDData::InsertAnimator(std::unique_ptr<TVDAnimator> &animator) {
    if (!IsRoot()) {
        TVDControlData::InsertAnimator(animator);
        return;
    }
    if (!FAnimatorList) {
        FAnimatorList = std::make_unique<TVDAnimatorList>();
    }
    FAnimatorList->Add(animator);
    if (FPlayingAnimation) {
        if (TCustomViziVodu *viewer = Viewer()) {
            viewer->StartAnimation();
        }
    }
}

void TViziVoduVDData::ResetAniBackground() {
    if (!IsRoot()) {
        TVDControlData::ResetAniBackground();
    } else if (FAnimatorList) {
        FAnimatorList->ResetBackground();
    }
}

// ---- The control ----

namespace {

// Every picture of the document tree gets, keeps or loses its animator.
void UpdateAnimators(TCustomVDData &vdData) {
    for (int32_t i = 0; i < vdData.ItemCount(); ++i) {
        TCustomVDItemInfo *item = vdData.GetItem(i);
        // The item is updated against the document that directly holds it, and the recursion below
        // does the same for the documents nested inside the item.
        item->UpdateAnimator(&vdData);
        // The state carries the position from the vddFirst call to the vddNext calls, so each item
        // needs a fresh one and it must outlive the inner loop.
        std::unique_ptr<TVDStoreSubVDData> state;
        for (TCustomVDData *sub = item->GetSubVDData(state, vddFirst); sub;
             sub = item->GetSubVDData(state, vddNext)) {
            UpdateAnimators(*sub);
        }
    }
}

} // namespace

// The wish to play is recorded before the list is looked at, so it survives an empty document and
// InsertAnimator can act on it later. The Active check keeps a repeated call from setting the
// timer again.
void TCustomViziVodu::StartAnimation() {
    TViziVoduVDData &data = GetVDData();
    data.FPlayingAnimation = true;
    TVDAnimatorList *list = data.FAnimatorList.get();
    if (list && list->Count() > 0 && !list->Active) {
        list->Active = true;
        // AnimationTimer compares against this value, so it must hold the interval the timer was
        // really set with.
        list->LastMinInterval = list->MinInterval;
        SetTimer(AnimationTimerId, uint32_t(list->MinInterval));
    }
}

// Clearing FPlayingAnimation even when no list is active also cancels a start that was still
// waiting for its first animator.
void TCustomViziVodu::StopAnimation() {
    if (!FVDData) {
        return;
    }
    FVDData->FPlayingAnimation = false;
    TVDAnimatorList *list = FVDData->FAnimatorList.get();
    if (list && list->Active) {
        list->Active = false;
        KillTimer(AnimationTimerId);
    }
}

void TCustomViziVodu::ResetAnimation() {
    if (FVDData && FVDData->FAnimatorList) {
        FVDData->FAnimatorList->Reset();
    }
}

void TCustomViziVodu::SetAnimationMode(TVDAnimationMode value) {
    if (value == AnimationMode) {
        return;
    }
    AnimationMode = value;
    // Disabling also clears FPlayingAnimation through StopAnimation. Animators inserted after a
    // later mode change therefore stay still until StartAnimation is called again.
    if (value == vdaniDisabled) {
        FreeAnimators();
    } else {
        // The new mode is already stored here, so AllowAnimation answers by it during the walk.
        UpdateAnimators(GetVDData());
    }
}

void TCustomViziVodu::FreeAnimators() {
    // Stopping comes first because StopAnimation finds the running timer through the list's Active
    // flag. With the list gone, it would leave the timer ticking.
    StopAnimation();
    if (FVDData && FVDData->FAnimatorList) {
        FVDData->FAnimatorList->FreeAnimators();
        FVDData->FAnimatorList.reset();
    }
}

void TCustomViziVodu::AnimationTimer() {
    TVDAnimatorList *list = FVDData ? FVDData->FAnimatorList.get() : nullptr;
    // A tick that finds nothing to animate cancels the timer instead of letting it fire idly.
    if (!list || list->Count() == 0) {
        KillTimer(AnimationTimerId);
        return;
    }
    list->TimerEvent();
    // The timer is set again only when the shortest interval has changed. If it was set at 100 and
    // the list now reports 40, it is set to 40 and 40 is remembered, so the next tick with the
    // same interval leaves it alone.
    if (list->MinInterval != list->LastMinInterval) {
        SetTimer(AnimationTimerId, uint32_t(list->MinInterval));
        list->LastMinInterval = list->MinInterval;
    }
}

} // namespace vizivodu
