// Animated pictures: animators, the bitmap animator, the animator list and the make-animator hook.
#include "vizivodu/layout/formatting/VDAnimate.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Control.h"

#include <algorithm>
#include <limits>

namespace vizivodu {

// Plays pictures whose bitmap is a grid of equal frames. MakeBitmapAnimator decides whether an
// item gets an animator and hands a new one to the document data. A TVDAnimatorList refers to
// animators without owning them and counts their intervals down on shared timer ticks. When an
// animator's interval runs out, TimerEvent calls ChangeFrame, then UpdateVisibility, then
// DrawFrame, which uses the rectangles UpdateVisibility has just stored. DrawFrame only requests a
// repaint or notifies the page component; Draw copies the frame itself.
int32_t MaxAnimators = 100000;
TVDMakeAnimatorProc MakeAnimatorProc = MakeBitmapAnimator;

namespace {

constexpr int32_t MaxInt = std::numeric_limits<int32_t>::max();

// A null item also gives null, so a single check by the caller covers both no item and an item
// that is not a picture.
TVDGraphicItemInfo *AsPicture(TCustomVDItemInfo *item) {
    return dynamic_cast<TVDGraphicItemInfo *>(item);
}

TVDStyle *StyleOf(TCustomVDFormattedData *vdData) {
    return vdData ? vdData->GetVDStyle() : nullptr;
}

} // namespace

// ---- TVDAnimator ----

TVDAnimator::TVDAnimator(TCustomVDFormattedData *vdData, TCustomVDItemInfo *item) {
    Update(vdData, item);
}

// Unlinks from both sides, so neither the list nor the item keeps a pointer to a freed animator.
// Code that drops the list or item first must null the matching field.
TVDAnimator::~TVDAnimator() {
    if (List) {
        List->Remove(this);
    }
    if (Item) {
        Item->RemoveLinkToAnimator();
    }
}

void TVDAnimator::Update(TCustomVDFormattedData *vdData, TCustomVDItemInfo *item) {
    // A null vdData keeps the earlier document data, while the item is replaced even by null.
    if (vdData) {
        VDData = vdData;
    }
    Item = item;
}

void TVDAnimator::NextFrame() {
    ++FrameIndex;
    // Using >= also brings the index back to 0 when the count is 0 or has shrunk below the current
    // index.
    if (FrameIndex >= GetFrameCount()) {
        FrameIndex = 0;
    }
}

void TVDAnimator::GetExportImageSize(int32_t &width, int32_t &height) {
    TVDStyle *style = StyleOf(VDData);
    width = Item ? Item->GetImageWidth(style) : 0;
    height = Item ? Item->GetImageHeight(style) : 0;
}

bool TVDAnimator::UpdateVisibility() {
    if (!VDData || !Item || Item->DrawItemNo < 0 || Item->DrawItemNo >= VDData->DrawItems.Count()) {
        return false;
    }
    // Reading through the index operator first makes any tail move still pending for this draw
    // item, so the position is current.
    const TVDDrawLineInfo &di = *VDData->DrawItems[Item->DrawItemNo];
    FVDVDDataRect =
        rtl::Bounds(di.GetObjectLeft(), di.Top, di.GetObjectWidth(), di.GetObjectHeight());
    rtl::TRect r = FVDVDDataRect;
    VDData->RotateRectFromDocToScreen(r, vdtrbAbsRoot);
    auto *root = dynamic_cast<TCustomVDFormattedData *>(VDData->GetAbsoluteRootData());
    if (root) {
        // The viewer's document-to-client conversion: the root document's scroll offsets.
        r = rtl::Rect(r.Left - root->GetHOffs(), r.Top - root->GetVOffs(),
                      r.Right - root->GetHOffs(), r.Bottom - root->GetVOffs());
    }
    // Must come before the assignment below, which overwrites the rectangle of the previous call.
    Moved = r != FVDClientRect;
    FVDClientRect = r;
    // A page-layout component shows the document itself: it places the picture and decides.
    if (IVDRazavIrezIzirInterface *pages = VDData->GetRazavIrezIzirInterface()) {
        FSVDClientRect = FVDClientRect;
        FZoomPercent = 100.0f;
        return pages->AdjustAnimatedPicture(VDData, FSVDClientRect, FZoomPercent);
    }
    ui::TControl *control = VDData->GetParentControl();
    const int32_t clientHeight = control ? control->GetClientHeight() : 0;
    // Only the vertical position counts. With a client height of 600, a picture at 590..690 is
    // visible and one starting at 600 is not.
    return FVDClientRect.Bottom >= 1 && FVDClientRect.Top < clientHeight;
}

void TVDAnimator::DrawFrame() {
    if (!VDData || !Item || Item->DrawItemNo < 0 || Item->DrawItemNo >= VDData->DrawItems.Count()) {
        return;
    }
    VDData->ResetSubCoords();
    if (IVDRazavIrezIzirInterface *pages = VDData->GetRazavIrezIzirInterface()) {
        // The page component gets the rectangle and zoom from the last UpdateVisibility call, so
        // that call has to come first.
        pages->AnimationFrameDue(VDData, FSVDClientRect, FZoomPercent);
        return;
    }
    ui::TControl *control = VDData->GetParentControl();
    TVDStyle *style = StyleOf(VDData);
    if (control && style) {
        style->GetGraphicInterface().InvalidateRect(*control, &FVDClientRect);
    }
}

// ---- TVDBitmapAnimator ----

gfx::TBitmap *TVDBitmapAnimator::FrameBitmap() const {
    TVDGraphicItemInfo *picture = AsPicture(Item);
    if (!picture) {
        return nullptr;
    }
    gfx::TGraphic *g = picture->GetImageCopy() ? picture->GetImageCopy() : picture->GetImage();
    return dynamic_cast<gfx::TBitmap *>(g);
}

int32_t TVDBitmapAnimator::ItemIntervalMs() const {
    TVDGraphicItemInfo *picture = AsPicture(Item);
    // One interval unit is 10 ms, so 25 gives 250. The product is taken in 64 bits because a large
    // interval would overflow 32 bits before the clamp; negative values become 0.
    const int64_t ms = picture ? int64_t(picture->Interval) * 10 : 0;
    return int32_t(std::clamp<int64_t>(ms, 0, MaxInt));
}

int32_t TVDBitmapAnimator::GetFrameCount() {
    TVDGraphicItemInfo *picture = AsPicture(Item);
    if (!picture || !picture->GetImage()) {
        return 0;
    }
    TVDStyle *style = StyleOf(VDData);
    const int32_t w = picture->GetImageWidth(style);
    const int32_t h = picture->GetImageHeight(style);
    if (w <= 0 || h <= 0) {
        return 0;
    }
    const gfx::TGraphic &image = *picture->GetImage();
    // Whole frames only: a 320 x 200 image with 100 x 100 frames gives 3 * 2 = 6, and the 20
    // pixels left at the right are ignored.
    return (image.GetWidth() / w) * (image.GetHeight() / h);
}

void TVDBitmapAnimator::Reset() {
    Interval = ItemIntervalMs();
    FrameIndex = 0;
}

void TVDBitmapAnimator::ChangeFrame() {
    Interval = ItemIntervalMs();
    NextFrame();
}

void TVDBitmapAnimator::Draw(int32_t x, int32_t y, gfx::TCanvas &canvas, bool) {
    gfx::TBitmap *bmp = FrameBitmap();
    TVDStyle *style = StyleOf(VDData);
    if (!bmp || !style) {
        return;
    }
    const int32_t w = Item->GetImageWidth(style);
    const int32_t h = Item->GetImageHeight(style);
    const int32_t columns = w > 0 ? bmp->GetWidth() / w : 0;
    if (columns <= 0 || h <= 0) {
        return;
    }
    // Frames run left to right, then down. With 3 columns of 100 x 100 frames, index 4 is column
    // 1, row 1, so the source starts at (100, 100).
    const rtl::TRect source =
        rtl::Bounds(w * (FrameIndex % columns), (FrameIndex / columns) * h, w, h);
    style->GetGraphicInterface().CopyRect(canvas, rtl::Bounds(x, y, w, h), bmp->GetCanvas(),
                                          source);
}

// Exports frame 0, whichever frame is showing.
void TVDBitmapAnimator::DrawForExport(gfx::TCanvas &canvas) {
    // The frame shown is put back however drawing ends.
    const rtl::TValueScope restore(FrameIndex, 0);
    Draw(0, 0, canvas, false);
}

// ---- TVDAnimatorList ----

TVDAnimatorList::TVDAnimatorList() : LastMinInterval(MaxInt), MinInterval(MaxInt) {}

// Animators can outlive the list; with List nulled, their destructors do not call Remove on a
// destroyed list.
TVDAnimatorList::~TVDAnimatorList() {
    // Not Clear(): a virtual call here would not reach a descendant's override anyway.
    for (TVDAnimator *a : FItems) {
        a->List = nullptr;
    }
}

void TVDAnimatorList::Add(std::unique_ptr<TVDAnimator> &item) {
    if (!item) {
        return;
    }
    // At the limit the animator is freed and the caller's pointer becomes null, so callers must
    // check it after the call.
    if (Count() >= MaxAnimators) {
        item.reset();
        return;
    }
    item->Reset();
    MinInterval = std::min(MinInterval, item->Interval);
    FItems.push_back(item.get());
    item->List = this;
}

void TVDAnimatorList::Clear() {
    for (TVDAnimator *a : FItems) {
        a->List = nullptr;
    }
    FItems.clear();
    Active = false;
}

void TVDAnimatorList::FreeAnimators() {
    std::vector<TVDAnimator *> items;
    // Emptying the list first keeps the loop on a private copy, and nulling List stops each
    // destructor from calling Remove.
    items.swap(FItems);
    for (TVDAnimator *a : items) {
        a->List = nullptr;
        // The item owns the animator and gives it up as the animator goes
        // (RemoveLinkToAnimator), so freeing it here leaves no owner behind.
        const std::unique_ptr<TVDAnimator> dying(a);
    }
    Active = false;
}

void TVDAnimatorList::Reset() {
    MinInterval = MaxInt;
    for (TVDAnimator *a : FItems) {
        a->Reset();
        MinInterval = std::min(MinInterval, a->Interval);
    }
}

void TVDAnimatorList::ResetBackground() {
    for (TVDAnimator *a : FItems) {
        a->ResetBackground();
    }
}

// One tick stands for the shortest remaining interval. With 100 and 250 left, the tick takes 100
// from both: the first changes frame and reloads 100, the second keeps 150, and the next tick is
// 100. Nothing called in the loop may add or remove animators, as that would invalidate the
// iteration.
void TVDAnimatorList::TimerEvent() {
    const int32_t elapsed = MinInterval;
    MinInterval = MaxInt;
    for (TVDAnimator *a : FItems) {
        a->Interval -= std::min(elapsed, a->Interval);
        if (a->Interval < 1) {
            a->ChangeFrame();
            if (a->UpdateVisibility()) {
                a->DrawFrame();
            } else {
                a->ResetBackground();
            }
        }
        MinInterval = std::min(MinInterval, a->Interval);
    }
}

// MinInterval is left alone; it may now be shorter than any remaining interval, and the next
// TimerEvent recomputes it.
void TVDAnimatorList::Remove(TVDAnimator *animator) {
    auto it = std::find(FItems.begin(), FItems.end(), animator);
    if (it != FItems.end()) {
        FItems.erase(it);
    }
    if (FItems.empty()) {
        Active = false;
    }
}

// ---- The hook ----

void MakeBitmapAnimator(TCustomVDItemInfo *item, TCustomVDFormattedData *vdData,
                        std::unique_ptr<TVDAnimator> &animator) {
    TVDGraphicItemInfo *picture = AsPicture(item);
    const bool animated = picture && picture->Interval > 0 &&
                          dynamic_cast<gfx::TBitmap *>(picture->GetImage()) != nullptr;
    // An animator of another kind cannot play a bitmap grid, so it is freed and a new one is made
    // below.
    if (animated && dynamic_cast<TVDBitmapAnimator *>(animator.get()) == nullptr) {
        animator.reset();
    }
    if (animated && !animator) {
        auto made = std::make_unique<TVDBitmapAnimator>(vdData, item);
        // A single frame needs no animation, so the animator is kept only from two frames up.
        if (made->GetFrameCount() > 1) {
            animator = std::move(made);
            vdData->InsertAnimator(animator);
            return;
        }
        made->Item = nullptr; // never linked to the item
    } else if (animated) {
        animator->Update(vdData, item);
        if (animator->GetFrameCount() > 1) {
            animator->Reset();
            return;
        }
    }
    // Reached when the item is not animated or has fewer than two frames; an animator left from
    // before is freed, which also unlinks it from its list.
    animator.reset();
}

} // namespace vizivodu
