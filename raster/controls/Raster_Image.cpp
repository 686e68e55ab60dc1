// The paint box: back buffer sizing, repaint modes and copying the buffer to the window.
#include "raster/controls/Raster_Image.h"

#include "raster/Raster_Backends.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace raster {

namespace {

// Holds a bitmap's lock for a scope, released also when a step raises.
class TLockGuard {
public:
    // The guard keeps only a reference, so the object must outlive it. Guards on one buffer can
    // nest, as CopyBufferToCanvas calls Flush while holding its own, so Lock must be re-enterable
    // on the same thread.
    explicit TLockGuard(TThreadPersistent &object) : FObject(object) { FObject.Lock(); }
    ~TLockGuard() { FObject.Unlock(); }
    TLockGuard(const TLockGuard &) = delete;
    TLockGuard &operator=(const TLockGuard &) = delete;

private:
    TThreadPersistent &FObject;
};

// The new buffer extent for a viewport extent: grow with slack, shrink only when the viewport
// became more than the slack smaller.
int32_t BufferExtent(int32_t current, int32_t viewport, int32_t oversize) {
    // With an oversize of 40, a current extent of 200 and a viewport of 210 give 250. That size
    // then stays for viewports from 210 to 250, and a viewport of 209 shrinks it to 209. This
    // avoids a new allocation at every small resize.
    int32_t w = current;
    if (w < viewport) {
        w = viewport + oversize;
    } else if (viewport < w - oversize) {
        w = viewport;
    }
    // A zero viewport still gets an extent of one pixel.
    return std::max(w, 1);
}

} // namespace

TCustomPaintBox32::TCustomPaintBox32(ui::TComponent *owner)
    : ui::TCustomControl(owner), FBuffer(std::make_unique<TBitmap32>()) {
    // The optimizer receives plain pointers to the buffer and the rectangle list, so both must
    // exist for as long as it does.
    FRepaintOptimizer =
        std::make_unique<TMicroTilesRepaintOptimizer>(FBuffer.get(), &FInvalidRects);
    SetBounds(GetLeft(), GetTop(), 192, 192);
    AdjustBufferSize();
}

TCustomPaintBox32::~TCustomPaintBox32() {
    // The handlers set by SetRepaintMode capture this control and may use the optimizer, so they
    // are detached before it goes. The optimizer in turn goes before the buffer it points to.
    FBuffer->OnAreaChanged = nullptr;
    FRepaintOptimizer.reset();
}

TRect TCustomPaintBox32::GetViewportRect() const {
    return {0, 0, GetWidth(), GetHeight()};
}

void TCustomPaintBox32::Invalidate() {
    // A stale buffer makes the next Paint run PaintBuffer; while the flag stays true, Paint only
    // copies the existing pixels.
    FBufferValid = false;
    ui::TControl::Invalidate();
}

void TCustomPaintBox32::Repaint() {
    Invalidate();
    ui::TControl::Update();
}

void TCustomPaintBox32::ForceFullInvalidate() {
    if (FRepaintOptimizer->GetEnabled()) {
        FRepaintOptimizer->Reset();
    }
    // Makes PaintBuffer drop the collected rectangles, so the whole viewport is copied instead of
    // parts of it.
    FForceFullRepaint = true;
    Invalidate();
}

void TCustomPaintBox32::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    ui::TCustomControl::SetBounds(left, top, width, height);
    FBufferValid = false;
}

void TCustomPaintBox32::Resize() {
    AdjustBufferSize();
    FBufferValid = false;
    ui::TCustomControl::Resize();
}

void TCustomPaintBox32::ColorChanged() {
    FBufferValid = false;
    ui::TCustomControl::ColorChanged();
}

void TCustomPaintBox32::SetBufferOversize(int32_t value) {
    value = std::max(value, 0);
    if (value != FBufferOversize) {
        FBufferOversize = value;
        AdjustBufferSize();
        FBufferValid = false;
    }
}

void TCustomPaintBox32::AdjustBufferSize() {
    if (!FBuffer) {
        return; // the base class sizes the control before the buffer exists
    }
    const TRect vp = GetViewportRect();
    const int32_t w = BufferExtent(FBuffer->GetWidth(), std::max(vp.Width(), 0), FBufferOversize);
    const int32_t h = BufferExtent(FBuffer->GetHeight(), std::max(vp.Height(), 0), FBufferOversize);
    // An unchanged size keeps the buffer and skips the forced full repaint.
    if (w == FBuffer->GetWidth() && h == FBuffer->GetHeight()) {
        return;
    }
    const int32_t oldWidth = FBuffer->GetWidth();
    const int32_t oldHeight = FBuffer->GetHeight();
    {
        // The inner scope releases this lock before BufferResized and ForceFullInvalidate run.
        TLockGuard lock(*FBuffer);
        FBuffer->SetSize(w, h);
    }
    BufferResized(oldWidth, oldHeight);
    ForceFullInvalidate();
}

void TCustomPaintBox32::BufferResized(int32_t, int32_t) {
    if (FRepaintOptimizer->GetEnabled()) {
        // The optimizer is given the buffer's extent, which includes the slack and can exceed the
        // viewport.
        FRepaintOptimizer->BufferResizedHandler(FBuffer->GetWidth(), FBuffer->GetHeight());
    }
}

void TCustomPaintBox32::Flush() {
    if (FBuffer->Empty()) {
        return;
    }
    TLockGuard lock(*FBuffer);
    const TRect vp = GetViewportRect();
    // Source and destination have the same size, so pixels are copied unscaled from the buffer's
    // top left corner and the slack to the right and below is left out. The row stride is four
    // bytes per pixel.
    GetCanvas().DrawPixels32(vp, FBuffer->GetBits(), FBuffer->GetWidth(), FBuffer->GetHeight(),
                             FBuffer->GetWidth() * 4, gfx::Rect(0, 0, vp.Width(), vp.Height()));
}

void TCustomPaintBox32::Flush(const TRect &srcRect) {
    if (FBuffer->Empty()) {
        return;
    }
    TLockGuard lock(*FBuffer);
    const TRect vp = GetViewportRect();
    TRect dst = srcRect;
    // srcRect is in buffer coordinates; the shift by the viewport origin turns it into canvas
    // coordinates.
    MoveRect(dst, vp.Left, vp.Top);
    GetCanvas().DrawPixels32(dst, FBuffer->GetBits(), FBuffer->GetWidth(), FBuffer->GetHeight(),
                             FBuffer->GetWidth() * 4, srcRect);
}

void TCustomPaintBox32::AssignTo(TCustomPaintBox32 &dest) const {
    dest.FBuffer->Assign(FBuffer.get());
    dest.FBufferOversize = FBufferOversize;
    dest.FBufferValid = FBufferValid;
    dest.FRepaintMode = FRepaintMode;
    dest.FForceFullRepaint = FForceFullRepaint;
    dest.FOptions = FOptions;
    dest.OnGDIOverlay = OnGDIOverlay;
    dest.OnMouseEnter = OnMouseEnter;
    dest.OnMouseLeave = OnMouseLeave;
}

bool TCustomPaintBox32::OptimizedRepaintDue() const {
    // Updates count only while no full repaint is pending, since that would discard their
    // rectangles anyway.
    return FRepaintOptimizer->GetEnabled() && !FForceFullRepaint &&
           FRepaintOptimizer->UpdatesAvailable();
}

void TCustomPaintBox32::PrepareInvalidRects() {
    if (FRepaintOptimizer->GetEnabled() && !FForceFullRepaint) {
        FRepaintOptimizer->PerformOptimization();
    }
}

void TCustomPaintBox32::PaintBuffer() {
    if (FForceFullRepaint) {
        FForceFullRepaint = false;
        // An empty list tells CopyBufferToCanvas to copy the whole viewport.
        FInvalidRects.Clear();
    } else {
        PrepareInvalidRects();
    }
    FBufferValid = true;
}

void TCustomPaintBox32::PaintGDIOverlay() {
    if (OnGDIOverlay) {
        OnGDIOverlay(this);
    }
}

// Through the buffer's paint support; a buffer without it is copied here the same way.
void TCustomPaintBox32::CopyBufferToCanvas(IPaintSupport *paint) {
    TLockGuard lock(*FBuffer);
    if (paint != nullptr) {
        paint->DoPaint(*FBuffer, FInvalidRects, GetCanvas(), GetViewportRect());
        return;
    }
    // No rectangles means that everything is copied, not that nothing changed.
    if (FInvalidRects.GetCount() == 0) {
        Flush();
        return;
    }
    for (int32_t i = 0; i < FInvalidRects.GetCount(); ++i) {
        Flush(*FInvalidRects.Get(i));
    }
}

void TCustomPaintBox32::Paint() {
    if (GetParent() == nullptr) {
        return;
    }
    FPainting = true;
    // Clears the flag on every way out, including an exception. If it stayed set,
    // DirectAreaChanged would never trigger a repaint again.
    const rtl::TScopeExit painting([this]() noexcept { FPainting = false; });
    TCustomRepaintOptimizer &opt = *FRepaintOptimizer;
    if (opt.GetEnabled()) {
        opt.BeginPaint();
    }
    // The result is null when the backend offers no paint support, and each later use allows for
    // that.
    IPaintSupport *paint = dynamic_cast<IPaintSupport *>(FBuffer->GetBackend());
    if (!FBufferValid) {
        if (paint != nullptr) {
            // The paint support is called on both sides of the rendering, ImageNeeded before
            // PaintBuffer and CheckPixmap after it. Both are skipped when the buffer is still
            // valid.
            paint->ImageNeeded();
        }
        PaintBuffer();
        if (paint != nullptr) {
            paint->CheckPixmap();
        }
    }
    CopyBufferToCanvas(paint);
    // The overlay is drawn after the copy, so the buffer's pixels do not cover it.
    PaintGDIOverlay();
    if (opt.GetEnabled()) {
        opt.EndPaint();
    }
    // The rectangles are needed until the copy is done; clearing them here keeps them out of the
    // next paint.
    FInvalidRects.Clear();
    FForceFullRepaint = false;
}

void TCustomPaintBox32::SetRepaintMode(TRepaintMode value) {
    if (!FRepaintOptimizer) {
        return;
    }
    switch (value) {
    case rmOptimizer:
        if (dynamic_cast<TCustomImage32 *>(this) != nullptr) {
            FBuffer->OnAreaChanged = nullptr; // the image control wires its bitmap instead
        } else {
            // Changes to the buffer are only reported to the optimizer here; unlike the direct
            // mode, this handler does not itself start a repaint.
            FBuffer->OnAreaChanged = [this](TCustomBitmap32 *, const TRect &area, uint32_t info) {
                FRepaintOptimizer->AreaUpdateHandler(area, info);
            };
        }
        break;
    case rmDirect:
        FBuffer->OnAreaChanged = [this](TCustomBitmap32 *, const TRect &area, uint32_t) {
            DirectAreaChanged(area);
        };
        break;
    default:
        FBuffer->OnAreaChanged = nullptr;
        break;
    }
    // The optimizer runs in just one mode; leaving that mode switches it off along with its
    // handler.
    FRepaintOptimizer->SetEnabled(value == rmOptimizer);
    FRepaintMode = value;
    Invalidate();
}

void TCustomPaintBox32::DirectAreaChanged(const TRect &area) {
    // The area is recorded before the repaint so that only this part is copied. Changes made
    // during painting are just collected, because a Repaint from there would re-enter Paint.
    FInvalidRects.Add(area);
    if (!FPainting) {
        Repaint();
    }
}

void TCustomPaintBox32::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                  int32_t y) {
    if ((FOptions & pboAutoFocus) != 0 && CanFocus()) {
        SetFocus();
    }
    ui::TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomPaintBox32::DoMouseEnter() {
    FMouseInControl = true;
    if (OnMouseEnter) {
        OnMouseEnter(this);
    }
}

void TCustomPaintBox32::DoMouseLeave() {
    FMouseInControl = false;
    if (OnMouseLeave) {
        OnMouseLeave(this);
    }
}

void TCustomPaintBox32::Dispatch(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_ERASEBKGND:
        message.Result = 1; // the buffer covers the whole control
        return;
    case ui::WM_GETDLGCODE:
        // Only the arrow-key bit is set or cleared; the other bits already in Result are kept.
        message.Result = (FOptions & pboWantArrowKeys) != 0 ? (message.Result | DLGC_WANTARROWS)
                                                            : (message.Result & ~DLGC_WANTARROWS);
        return;
    case ui::WM_PAINT:
        // With collected updates only their rectangles are rendered and copied; when none are
        // ready the whole viewport is.
        if (OptimizedRepaintDue()) {
            // This must come before the base class handles the message, so that the rectangles are
            // ready when painting starts.
            InvalidRectsReady();
        }
        ui::TCustomControl::Dispatch(message);
        return;
    case ui::CM_MOUSEENTER:
        DoMouseEnter();
        return;
    case ui::CM_MOUSELEAVE:
        DoMouseLeave();
        return;
    default:
        ui::TCustomControl::Dispatch(message);
    }
}

// ---- Paint stages -------------------------------------------------------------------------

TPaintStage *TPaintStages::Add() {
    FItems.emplace_back();
    return &FItems.back();
}

TPaintStage *TPaintStages::Insert(int32_t index) {
    // Out-of-range positions are moved to the nearest end: -1 inserts at the front, and anything
    // above Count() appends. Delete throws instead.
    index = std::clamp(index, 0, Count());
    // The pointer refers to an element inside FItems. Inserting or deleting stages can move the
    // others, so earlier pointers should not be kept across such calls.
    return &*FItems.insert(FItems.begin() + index, TPaintStage{});
}

void TPaintStages::Delete(int32_t index) {
    if (index < 0 || index >= Count()) {
        throw rtl::EListError("Invalid stage index");
    }
    FItems.erase(FItems.begin() + index);
}

} // namespace raster
