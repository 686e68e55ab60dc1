// Layers drawn over an image control's bitmap: collection, change reports, mouse dispatch,
// positioned and bitmap layers.
#include "raster/controls/Raster_Layers.h"

#include "raster/Raster_MicroTiles.h"
#include "raster/Raster_Resamplers.h"
#include "raster/controls/Raster_Image.h"

#include "platform/rtl/Containers.h"

#include <algorithm>
#include <cmath>

namespace raster {

namespace {

// Gives the mask that FLayerStates uses for a button: left 1, right 2, middle 4. A button value
// without its own case counts as left.
uint8_t ButtonBit(ui::TMouseButton button) {
    switch (button) {
    case ui::mbRight:
        return 1u << lsMouseRight;
    case ui::mbMiddle:
        return 1u << lsMouseMiddle;
    default:
        return 1u << lsMouseLeft;
    }
}

} // namespace

TCursor GetScreenCursor() {
    return ui::Screen->GetCursor();
}

void SetScreenCursor(TCursor value) {
    ui::Screen->SetCursor(value);
}

// ---- TCustomLayer -------------------------------------------------------------------------

TCustomLayer::TCustomLayer(TLayerCollection *layerCollection) {
    // AttachLayer reports lnLayerAdded from inside this call, when a descendant's part is not yet
    // constructed, so a list handler reached here sees a plain TCustomLayer.
    SetLayerCollection(layerCollection);
}

// OnDestroy runs while the layer is still attached, so its handler can read the index and the
// collection. A descendant's own members are already gone by then. Detaching afterwards also gives
// up the mouse capture.
TCustomLayer::~TCustomLayer() {
    if (OnDestroy) {
        OnDestroy(this);
    }
    SetLayerCollection(nullptr);
}

TCustomLayer *TCustomLayer::NewLike(TLayerCollection *collection) const {
    return new TCustomLayer(collection); // owned by the collection it attached to
}

void TCustomLayer::Assign(const TCustomLayer &source) {
    BeginUpdate();
    // The target keeps its own loInvalid bit and takes the others from the source: source
    // 0xA0000000 onto a target carrying 0x04000000 gives 0xA4000000.
    FLayerOptions = (source.FLayerOptions & ~loInvalid) | (FLayerOptions & loInvalid);
    FCursor = source.FCursor;
    FTag = source.FTag;
    EndUpdate();
    // Changed returns at once while FUpdateCount is above zero, so it has to follow EndUpdate.
    Changed();
}

void TCustomLayer::SetCursor(TCursor value) {
    if (value == FCursor) {
        return;
    }
    FCursor = value;
    // Without the capture the new cursor waits for the next HandleMouseMove, which puts FCursor on
    // the screen.
    if (FLayerCollection != nullptr && FLayerCollection->FMouseListener == this) {
        SetScreenCursor(value);
    }
}

void TCustomLayer::SetAsMouseListener() {
    if (FLayerCollection != nullptr) {
        FLayerCollection->SetMouseListener(this);
    }
    SetScreenCursor(FCursor);
}

// Moves the layer between collections, or takes it out when value is null. FLayerCollection itself
// is written by AttachLayer and DetachLayer, not here.
void TCustomLayer::SetLayerCollection(TLayerCollection *value) {
    if (value == FLayerCollection) {
        return;
    }
    if (FLayerCollection != nullptr) {
        // DetachLayer does not touch FMouseListener, so the capture must be dropped first or the
        // collection would keep a pointer to a layer it no longer holds.
        if (FLayerCollection->FMouseListener == this) {
            FLayerCollection->SetMouseListener(nullptr);
        }
        FLayerCollection->DetachLayer(this);
    }
    if (value != nullptr) {
        value->AttachLayer(this);
    }
}

int32_t TCustomLayer::GetIndex() const {
    if (FLayerCollection == nullptr) {
        return -1;
    }
    const auto &items = FLayerCollection->FItems;
    const auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : int32_t(it - items.begin());
}

void TCustomLayer::SetIndex(int32_t value) {
    if (FLayerCollection == nullptr || value == GetIndex()) {
        return;
    }
    // An attached layer means a count of at least 1, so the clamp range is valid. BringToFront
    // relies on this: with 3 layers it passes 3, which becomes 2. The second comparison then
    // catches a layer that is already at the clamped position.
    value = std::clamp(value, 0, FLayerCollection->GetCount() - 1);
    if (value == GetIndex()) {
        return;
    }
    // The update bracket makes a visible layer's move fire OnChanging before and OnChange after
    // it; a hidden layer changes places without either.
    if (GetVisible()) {
        FLayerCollection->BeginUpdate();
        FLayerCollection->MoveLayer(this, value);
        FLayerCollection->EndUpdate();
    } else {
        FLayerCollection->MoveLayer(this, value);
    }
}

void TCustomLayer::BringToFront() {
    if (FLayerCollection != nullptr) {
        SetIndex(FLayerCollection->GetCount());
    }
}

void TCustomLayer::SendToBack() {
    SetIndex(0);
}

// Announces a change before it is made, so it judges by the options still in force. It stays
// silent for a hidden layer, inside the layer's own update bracket and under loNoUpdate.
void TCustomLayer::LayerChanging() {
    if (FUpdateCount <= 0 && GetVisible() && FLayerCollection != nullptr &&
        (FLayerOptions & loNoUpdate) == 0 && FLayerCollection->OnChanging) {
        FLayerCollection->OnChanging(FLayerCollection);
    }
}

// LayerChanging tests the old options and Changed the new ones. Showing a hidden layer therefore
// skips the layer's OnChanging report but does produce the change reports.
void TCustomLayer::SetLayerOptions(uint32_t value) {
    LayerChanging();
    FLayerOptions = value;
    Changed();
}

void TCustomLayer::SetVisible(bool value) {
    if (value) {
        SetLayerOptions(FLayerOptions | loVisible);
        return;
    }
    // Once loVisible is cleared, Update would skip the layer. The force bit is part of the value
    // passed on, so it survives into Changed and lets the hiding reach LayerUpdated; it is removed
    // straight afterwards.
    SetForceUpdateFlag(true);
    SetLayerOptions(FLayerOptions & ~loVisible);
    SetForceUpdateFlag(false);
}

void TCustomLayer::SetMouseEvents(bool value) {
    SetLayerOptions(value ? FLayerOptions | loMouseEvents : FLayerOptions & ~loMouseEvents);
}

// Writes the bit directly instead of through SetLayerOptions, so marking a layer invalid triggers
// no change report.
void TCustomLayer::SetInvalidFlag(bool flag) {
    FLayerOptions = flag ? FLayerOptions | loInvalid : FLayerOptions & ~loInvalid;
}

void TCustomLayer::SetForceUpdateFlag(bool flag) {
    FLayerOptions = flag ? FLayerOptions | loForceUpdate : FLayerOptions & ~loForceUpdate;
}

void TCustomLayer::Changed() {
    if (FUpdateCount > 0 || FLayerCollection == nullptr || (FLayerOptions & loNoUpdate) != 0) {
        return;
    }
    // The layer's own report goes out before the collection's general OnChange, so a handler that
    // gathers areas has them by the time OnChange arrives.
    Update();
    if (GetVisible()) {
        FLayerCollection->Changed();
    } else if ((FLayerOptions & loGDIOverlay) != 0) {
        FLayerCollection->NotifyGDIUpdate();
    }
    TNotifiablePersistent::Changed();
}

void TCustomLayer::Changed(const TRect &rect) {
    if (FUpdateCount > 0 || FLayerCollection == nullptr || (FLayerOptions & loNoUpdate) != 0) {
        return;
    }
    Update(rect);
    if (GetVisible()) {
        FLayerCollection->Changed();
    } else if ((FLayerOptions & loGDIOverlay) != 0) {
        FLayerCollection->NotifyGDIUpdate();
    }
    TNotifiablePersistent::Changed();
}

void TCustomLayer::Update() {
    if (FLayerCollection != nullptr && (FLayerOptions & (loVisible | loForceUpdate)) != 0) {
        FLayerCollection->LayerUpdated(this);
    }
}

void TCustomLayer::Update(const TRect &rect) {
    if (FLayerCollection != nullptr) {
        FLayerCollection->AreaUpdated(rect);
    }
}

// OnHitTest receives the class's result by reference even when that result is a miss, so a handler
// can turn it either way.
bool TCustomLayer::HitTest(int32_t x, int32_t y) {
    bool passed = HitTestPoint(x, y);
    if (OnHitTest) {
        OnHitTest(this, x, y, passed);
    }
    return passed;
}

void TCustomLayer::RenderLayer(TBitmap32 &buffer) {
    // The class paints first, so whatever OnPaint draws lies over it.
    PaintOn(buffer);
    if (OnPaint) {
        OnPaint(this, &buffer);
    }
}

void TCustomLayer::HandleMouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                   int32_t y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
}

void TCustomLayer::HandleMouseMove(ui::TShiftState shift, int32_t x, int32_t y) {
    SetScreenCursor(FCursor);
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
}

void TCustomLayer::HandleMouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                 int32_t y) {
    // The cursor is reset before the event, so a cursor that OnMouseUp sets stays until the next
    // cursor change.
    SetScreenCursor(crDefault);
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
}

// ---- TLayerCollection ---------------------------------------------------------------------

TLayerCollection::TLayerCollection(ui::TControl *owner) : FOwner(owner) {}

TLayerCollection::~TLayerCollection() {
    // With the count starting at 1, Clear's bracket raises it to 2 and returns it to 1. It is not
    // 0 at any point, so neither OnChanging nor OnChange fires.
    FUpdateCount = 1; // nothing is reported while the layers go
    // NotifyList does not look at FUpdateCount, so the handler has to be removed separately.
    OnListNotify = nullptr;
    Clear();
}

void TLayerCollection::SetItem(int32_t index, const TCustomLayer &value) {
    GetItem(index)->Assign(value);
}

void TLayerCollection::FreeLayers() {
    while (!FItems.empty()) {
        // The layer's destructor calls DetachLayer, which erases it from FItems and so ends the
        // loop. Do not erase the entry here: DetachLayer returns early for a layer it cannot find
        // and would skip the lnLayerDeleted report.
        std::unique_ptr<TCustomLayer> layer(FItems.back()); // detaches itself when freed
    }
}

void TLayerCollection::Assign(const TLayerCollection &source) {
    // Freeing the layers first would destroy the source when a collection is assigned to itself.
    if (&source == this) {
        return;
    }
    BeginUpdate();
    FreeLayers();
    for (const TCustomLayer *s : source.FItems) {
        // NewLike attaches the copy through its constructor, in source order, so the stacking is
        // kept. The report that follows is the one that shows handlers the fully constructed
        // layer, though its settings arrive with the Assign after it.
        TCustomLayer *layer = s->NewLike(this);
        NotifyList(lnLayerAdded, layer, layer->GetIndex());
        layer->Assign(*s);
    }
    EndUpdate();
}

TCustomLayer *TLayerCollection::GetItem(int32_t index) const {
    if (index < 0 || index >= GetCount()) {
        rtl::detail::TClassicListErrors::Index(index);
    }
    return FItems[size_t(index)];
}

void TLayerCollection::Delete(int32_t index) {
    std::unique_ptr<TCustomLayer> layer(GetItem(index)); // detaches itself when freed
}

void TLayerCollection::Clear() {
    BeginUpdate();
    FreeLayers();
    // Handlers have already had one lnLayerDeleted for each layer; this last report carries no
    // layer.
    NotifyList(lnCleared, nullptr, 0);
    EndUpdate();
}

// Brackets nest: OnChanging fires on entering the outermost one and OnChange on leaving it,
// whether or not anything changed between.
void TLayerCollection::BeginUpdate() {
    if (FUpdateCount == 0 && OnChanging) {
        OnChanging(this);
    }
    ++FUpdateCount;
}

void TLayerCollection::EndUpdate() {
    // Tested before the decrement, so a failed call leaves the count at 0 and later brackets still
    // pair up.
    if (FUpdateCount <= 0) {
        throw EBitmapException("Unpaired EndUpdate");
    }
    if (--FUpdateCount == 0) {
        Changed();
    }
}

void TLayerCollection::Changed() {
    if (FUpdateCount == 0 && OnChange) {
        OnChange(this);
    }
}

void TLayerCollection::SetMouseEvents(bool value) {
    FMouseEvents = value;
    SetMouseListener(nullptr);
}

void TLayerCollection::SetMouseListener(TCustomLayer *value) {
    if (value == FMouseListener) {
        return;
    }
    // Clearing the held buttons keeps an old press from prolonging a later capture of the same
    // layer.
    if (FMouseListener != nullptr) {
        FMouseListener->FLayerStates = 0;
    }
    FMouseListener = value;
}

void TLayerCollection::AttachLayer(TCustomLayer *layer) {
    BeginUpdate();
    FItems.push_back(layer);
    layer->FLayerCollection = this;
    NotifyList(lnLayerAdded, layer, GetCount() - 1);
    EndUpdate();
}

void TLayerCollection::DetachLayer(TCustomLayer *layer) {
    const auto it = std::find(FItems.begin(), FItems.end(), layer);
    if (it == FItems.end()) {
        return;
    }
    BeginUpdate();
    // The index is taken before the erase, which invalidates the iterator. Handlers get this
    // former position together with a layer whose collection is already null.
    const int32_t index = int32_t(it - FItems.begin());
    FItems.erase(it);
    layer->FLayerCollection = nullptr;
    NotifyList(lnLayerDeleted, layer, index);
    EndUpdate();
}

// index is the position in the finished list: moving A to 2 in A B C leaves B C, then gives B C A.
// The layer must be in the list and index between 0 and count - 1.
void TLayerCollection::MoveLayer(TCustomLayer *layer, int32_t index) {
    FItems.erase(std::find(FItems.begin(), FItems.end(), layer));
    FItems.insert(FItems.begin() + index, layer);
}

void TLayerCollection::NotifyList(TLayerListNotification action, TCustomLayer *layer,
                                  int32_t index) {
    if (OnListNotify) {
        OnListNotify(this, action, layer, index);
    }
}

void TLayerCollection::NotifyGDIUpdate() {
    if (FUpdateCount == 0 && OnGDIUpdate) {
        OnGDIUpdate(this);
    }
}

void TLayerCollection::AreaUpdated(const TRect &rect) {
    // Area reports go out even inside an update bracket; the bracket holds back just the OnChange
    // that follows.
    if (OnAreaUpdated) {
        OnAreaUpdated(this, rect, AreaInfoRect);
    }
    Changed();
}

void TLayerCollection::LayerUpdated(TCustomLayer *layer) {
    if (OnLayerUpdated) {
        OnLayerUpdated(this, layer);
    }
    Changed();
}

void TLayerCollection::GetViewportScale(float &scaleX, float &scaleY) const {
    scaleX = 1;
    scaleY = 1;
    if (OnGetViewportScale) {
        OnGetViewportScale(scaleX, scaleY);
    }
}

void TLayerCollection::GetViewportShift(float &shiftX, float &shiftY) const {
    shiftX = 0;
    shiftY = 0;
    if (OnGetViewportShift) {
        OnGetViewportShift(shiftX, shiftY);
    }
}

// Scales first, then shifts: 10 with scale 2 and shift 5 gives 25. ViewportToLocal undoes this in
// reverse order, (25 - 5) / 2 = 10, and so needs non-zero scales.
TFloatPoint TLayerCollection::LocalToViewport(const TFloatPoint &p, bool scaled) const {
    if (!scaled) {
        return p;
    }
    float sx, sy, hx, hy;
    GetViewportScale(sx, sy);
    GetViewportShift(hx, hy);
    return {p.X * sx + hx, p.Y * sy + hy};
}

TFloatPoint TLayerCollection::ViewportToLocal(const TFloatPoint &p, bool scaled) const {
    if (!scaled) {
        return p;
    }
    float sx, sy, hx, hy;
    GetViewportScale(sx, sy);
    GetViewportShift(hx, hy);
    return {(p.X - hx) / sx, (p.Y - hy) / sy};
}

void TLayerCollection::ShowOwnerCursor() {
    if (FOwner != nullptr) {
        SetScreenCursor(FOwner->GetCursor());
    }
}

TCustomLayer *TLayerCollection::LayerAt(int32_t x, int32_t y, uint32_t optionsMask) const {
    // Runs from the end of the list, the topmost layer, downwards. Options are checked first, so
    // OnHitTest handlers run just for layers sharing a bit with the mask.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        if (((*it)->GetLayerOptions() & optionsMask) != 0 && (*it)->HitTest(x, y)) {
            return *it;
        }
    }
    return nullptr;
}

TCustomLayer *TLayerCollection::DispatchMouseDown(ui::TMouseButton button, ui::TShiftState shift,
                                                  int32_t x, int32_t y) {
    // While a layer holds the capture it receives the event wherever the mouse is, with no hit
    // test.
    TCustomLayer *layer = FMouseListener ? FMouseListener : LayerAt(x, y, loMouseEvents);
    // A layer with loNoCapture is returned to the caller without becoming the listener.
    if (layer != FMouseListener &&
        (layer == nullptr || (layer->GetLayerOptions() & loNoCapture) == 0)) {
        SetMouseListener(layer);
    }
    if (FMouseListener != nullptr) {
        FMouseListener->FLayerStates |= ButtonBit(button);
        FMouseListener->HandleMouseDown(button, shift, x, y);
    }
    return layer;
}

TCustomLayer *TLayerCollection::DispatchMouseMove(ui::TShiftState shift, int32_t x, int32_t y) {
    TCustomLayer *layer = FMouseListener ? FMouseListener : LayerAt(x, y, loMouseEvents);
    if (layer != nullptr) {
        layer->HandleMouseMove(shift, x, y);
    } else {
        ShowOwnerCursor();
    }
    return layer;
}

TCustomLayer *TLayerCollection::DispatchMouseUp(ui::TMouseButton button, ui::TShiftState shift,
                                                int32_t x, int32_t y) {
    TCustomLayer *layer = FMouseListener ? FMouseListener : LayerAt(x, y, loMouseEvents);
    if (layer != nullptr) {
        // With left and right held the state is 3; releasing right leaves 1 and the capture stays,
        // releasing left leaves 0 and ends it below.
        layer->FLayerStates &= uint8_t(~ButtonBit(button));
        layer->HandleMouseUp(button, shift, x, y);
    }
    // Runs after HandleMouseUp, so the handler still sees the listener. FMouseListener is read
    // again because the handler may have changed it.
    if (FMouseListener != nullptr && FMouseListener->FLayerStates == 0) {
        SetMouseListener(nullptr);
    }
    return layer;
}

// ---- TPositionedLayer ---------------------------------------------------------------------

TPositionedLayer::TPositionedLayer(TLayerCollection *layerCollection)
    : TCustomLayer(layerCollection) {
    // Set after the base constructor has attached the layer, and written directly, so adding mouse
    // events causes no report of its own.
    FLayerOptions = loVisible | loMouseEvents;
}

TCustomLayer *TPositionedLayer::NewLike(TLayerCollection *collection) const {
    return new TPositionedLayer(collection); // owned by the collection it attached to
}

void TPositionedLayer::Assign(const TCustomLayer &source) {
    // The location is copied before the base Assign, whose closing Changed then reports the new
    // place. A source of another class contributes just the common settings.
    if (const auto *p = dynamic_cast<const TPositionedLayer *>(&source)) {
        FLocation = p->FLocation;
        FScaled = p->FScaled;
    }
    TCustomLayer::Assign(source);
}

TFloatRect TPositionedLayer::GetAdjustedRect(const TFloatRect &r) const {
    if (!FScaled || FLayerCollection == nullptr) {
        return r;
    }
    float sx, sy, hx, hy;
    FLayerCollection->GetViewportScale(sx, sy);
    FLayerCollection->GetViewportShift(hx, hy);
    return {r.Left * sx + hx, r.Top * sy + hy, r.Right * sx + hx, r.Bottom * sy + hy};
}

bool TPositionedLayer::HitTestPoint(int32_t x, int32_t y) {
    const TFloatRect r = GetAdjustedLocation();
    // Right and bottom edges are excluded, so a layer from 0 to 64 is hit at 0 to 63 and two
    // layers sharing an edge are not both hit there.
    return float(x) >= r.Left && float(x) < r.Right && float(y) >= r.Top && float(y) < r.Bottom;
}

void TPositionedLayer::SetLocation(const TFloatRect &value) {
    LayerChanging();
    // StoreLocation is virtual, so a descendant can adjust the value between the two reports.
    StoreLocation(value);
    Changed();
}

void TPositionedLayer::SetScaled(bool value) {
    if (value != FScaled) {
        LayerChanging();
        FScaled = value;
        Changed();
    }
}

// ---- TBitmapLayer -------------------------------------------------------------------------

TBitmapLayer::TBitmapLayer(TLayerCollection *layerCollection)
    : TPositionedLayer(layerCollection), FBitmap(std::make_unique<TBitmap32>()) {
    FBitmap->OnAreaChanged = [this](TCustomBitmap32 *, const TRect &area, uint32_t) {
        BitmapAreaChanged(area);
    };
}

TBitmapLayer::~TBitmapLayer() {
    // FBitmap is destroyed after this body, and its handler captures this; clearing it prevents a
    // call into a layer that is partly gone.
    FBitmap->OnAreaChanged = nullptr;
}

TCustomLayer *TBitmapLayer::NewLike(TLayerCollection *collection) const {
    return new TBitmapLayer(collection); // owned by the collection it attached to
}

void TBitmapLayer::Assign(const TCustomLayer &source) {
    if (const auto *b = dynamic_cast<const TBitmapLayer *>(&source)) {
        // Copying the pixels can trigger BitmapAreaChanged. The raised FUpdateCount makes its
        // Changed return, leaving the report to the base Assign.
        BeginUpdate();
        FBitmap->Assign(b->FBitmap.get());
        FAlphaHit = b->FAlphaHit;
        FCropped = b->FCropped;
        EndUpdate();
    }
    TPositionedLayer::Assign(source);
}

void TBitmapLayer::SetCropped(bool value) {
    if (value != FCropped) {
        FCropped = value;
        Changed();
    }
}

bool TBitmapLayer::HitTestPoint(int32_t x, int32_t y) {
    if (!TPositionedLayer::HitTestPoint(x, y)) {
        return false;
    }
    if (!FAlphaHit) {
        return true;
    }
    const TFloatRect r = GetAdjustedLocation();
    const int32_t w = Round(r.Right - r.Left), h = Round(r.Bottom - r.Top);
    // A location narrower than half a pixel can round to 0, which would be a zero divisor below.
    if (w < 1 || h < 1) {
        return false;
    }
    // Maps the mouse to a bitmap pixel: in a 32-pixel bitmap stretched over 0 to 64, x = 20 gives
    // 10. Rounding can pass the last column, as x = 63 gives 31.5 and then 32, so the lookup has
    // to cope with coordinates just outside.
    const int32_t bx = Round((x - r.Left) * double(FBitmap->GetWidth()) / w);
    const int32_t by = Round((y - r.Top) * double(FBitmap->GetHeight()) / h);
    return (FBitmap->GetPixelS(bx, by) >> 24) != 0;
}

void TBitmapLayer::PaintOn(TBitmap32 &buffer) {
    if (FBitmap->Empty()) {
        return;
    }
    const TFloatRect loc = GetAdjustedLocation();
    const TRect dstRect = MakeRectRounded(loc);
    TRect clip = buffer.GetClipRect(), test;
    IntersectRects(test, clip, dstRect);
    if (RectIsEmpty(test)) {
        return;
    }
    // Null without a collection, without an owner or when the owner is another kind of control;
    // cropping is then skipped.
    const auto *image = FLayerCollection != nullptr
                            ? dynamic_cast<const TCustomImage32 *>(FLayerCollection->GetOwner())
                            : nullptr;
    if (FCropped && image != nullptr && !image->GetPaintToMode()) {
        if (loc.Right - loc.Left < 0.5f || loc.Bottom - loc.Top < 0.5f) {
            return;
        }
        // Just the clip shrinks. dstRect keeps its size, so cropping does not alter the stretch.
        IntersectRects(clip, clip, image->GetBitmapRect());
    }
    TransferStretched(&buffer, dstRect, clip, FBitmap.get(), FBitmap->BoundsRect(),
                      FBitmap->GetResampler(), FBitmap->GetDrawMode(), FBitmap->OnPixelCombine);
}

void TBitmapLayer::BitmapAreaChanged(const TRect &area) {
    // The empty test also protects the divisions by width and height below.
    if (FBitmap->Empty() || FLayerCollection == nullptr || (FLayerOptions & loNoUpdate) != 0) {
        return;
    }
    const TFloatRect t = GetAdjustedLocation();
    const double sx = (t.Right - t.Left) / double(FBitmap->GetWidth());
    const double sy = (t.Bottom - t.Top) / double(FBitmap->GetHeight());
    // Rounds outwards so partly covered pixels are included: at a scale of 2 with the left edge at
    // 10.5, columns 3 to 5 map to 16.5 and 20.5, giving 16 to 21.
    TRect r{
        int32_t(std::floor(t.Left + area.Left * sx)), int32_t(std::floor(area.Top * sy + t.Top)),
        int32_t(std::ceil(area.Right * sx + t.Left)), int32_t(std::ceil(area.Bottom * sy + t.Top))};
    const TCustomResampler *resampler = FBitmap->GetResampler();
    // A resampler blends neighbouring pixels, so a change shows beyond its own area. The margin is
    // the resampler's width plus 1, or 1 without a resampler.
    const int32_t w = (resampler != nullptr ? int32_t(resampler->GetWidth()) : 0) + 1;
    GrowArea(r, w, w);
    Changed(r);
}

} // namespace raster
