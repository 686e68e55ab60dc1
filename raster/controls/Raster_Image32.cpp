// The image control: bitmap placement and scaling, paint stages, layers and mouse dispatch.
#include "raster/controls/Raster_Image.h"

#include "raster/Raster_MicroTiles.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/ScopeExit.h"

#include <cmath>
#include <limits>

namespace raster {

namespace {

// Pairs BeginUpdate with EndUpdate on one object through its lifetime, so the bracket closes even
// when a drawing step throws. It holds only a reference; the object must outlive the guard.
class TUpdateGuard {
public:
    explicit TUpdateGuard(TNotifiablePersistent &object) : FObject(object) {
        FObject.BeginUpdate();
    }
    ~TUpdateGuard() { FObject.EndUpdate(); }
    TUpdateGuard(const TUpdateGuard &) = delete;
    TUpdateGuard &operator=(const TUpdateGuard &) = delete;

private:
    TNotifiablePersistent &FObject;
};

int32_t Rnd(double v) {
    return Round(v);
}

} // namespace

TCustomImage32::TCustomImage32(ui::TComponent *owner)
    : TCustomPaintBox32(owner), FBitmap(std::make_unique<TBitmap32>()),
      FLayers(std::make_unique<TLayerCollection>(this)) {
    // The callbacks capture this, so the destructor has to silence or remove them before the
    // control's members go away.
    FBitmap->OnResize = [this](TNotifiablePersistent *) { BitmapSizeChanged(); };
    FLayers->OnChange = [this](TLayerCollection *) { Changed(); };
    FLayers->OnGDIUpdate = [this](TLayerCollection *) { Repaint(); };
    // Layers pull scale and shift from the geometry cache on demand. During PaintTo the cache
    // holds the destination's values, so layers then follow destRect and not the control.
    FLayers->OnGetViewportScale = [this](float &sx, float &sy) {
        RefreshCache();
        sx = CachedScaleX;
        sy = CachedScaleY;
    };
    FLayers->OnGetViewportShift = [this](float &sx, float &sy) {
        RefreshCache();
        sx = CachedShiftX;
        sy = CachedShiftY;
    };
    GetRepaintOptimizer().RegisterLayerCollection(FLayers.get());
    // FRepaintMode already starts as rmFull, but only this call hooks the bitmap's change events.
    // Virtual calls in a constructor stop at this class, so a descendant's SetRepaintMode or
    // AddDefaultStages does not run here.
    SetRepaintMode(rmFull);
    AddDefaultStages();
}

TCustomImage32::~TCustomImage32() {
    // The raised count is never lowered again: Changed does nothing from here on, even if the
    // layers report changes while they are destroyed.
    BeginUpdate();
    // The optimizer is told first, while the collection still exists, so it is not left with a
    // pointer to freed layers.
    GetRepaintOptimizer().UnregisterLayerCollection(FLayers.get());
    FLayers.reset();
    // FBitmap lives until the members are destroyed, after this body. Without its handlers it can
    // no longer call into a half-destroyed control.
    FBitmap->OnResize = nullptr;
    FBitmap->OnChange = nullptr;
    FBitmap->OnAreaChanged = nullptr;
}

// The stages are added in drawing order: background, bitmap, then layers on top. The two frame
// stages have RunTime off, so PaintBuffer and PaintTo pass over them. The parameter of
// stgDrawLayers is the option mask that ExecDrawLayers tests.
void TCustomImage32::AddDefaultStages() {
    const struct {
        bool runTime;
        uint32_t stage;
        uint32_t parameter;
    } defaults[] = {{true, stgClearBackground, 0},
                    {false, stgControlFrame, 0},
                    {true, stgDrawBitmap, 0},
                    {false, stgBitmapFrame, 0},
                    {true, stgDrawLayers, loVisible}};
    for (const auto &d : defaults) {
        TPaintStage *s = FPaintStages.Add();
        s->DsgnTime = true;
        s->RunTime = d.runTime;
        s->Stage = d.stage;
        s->Parameter = d.parameter;
    }
}

// ---- Updates and notifications ------------------------------------------------------------

void TCustomImage32::SetupBitmap(bool doClear, TColor32 clearColor) {
    // The bracket joins resizing and clearing into one update of the bitmap. The explicit Changed
    // at the end then asks for the repaint, unless the control itself is inside an update bracket.
    FBitmap->BeginUpdate();
    const TRect vp = GetViewportRect();
    FBitmap->SetSize(vp.Width(), vp.Height());
    if (doClear) {
        FBitmap->Clear(clearColor);
    }
    FBitmap->EndUpdate();
    DropCache();
    Changed();
}

void TCustomImage32::BeginUpdate() {
    ++FUpdateCount;
}

// Only lowers the count. Changes made inside the bracket are not remembered, so a caller that
// wants a repaint calls Changed after the last EndUpdate. The test comes before the decrement,
// which keeps the count from going below zero.
void TCustomImage32::EndUpdate() {
    if (FUpdateCount <= 0) {
        throw EBitmapException("Unpaired EndUpdate call");
    }
    --FUpdateCount;
}

void TCustomImage32::Changed() {
    if (FUpdateCount == 0) {
        Invalidate();
        if (OnChange) {
            OnChange(this);
        }
    }
}

// Reports a changed area, in control coordinates, to the optimizer. With the optimizer disabled
// the call has no effect.
void TCustomImage32::Update(const TRect &rect) {
    if (GetRepaintOptimizer().GetEnabled()) {
        GetRepaintOptimizer().AreaUpdateHandler(rect, AreaInfoRect);
    }
}

void TCustomImage32::Invalidate() {
    FBufferValid = false;
    // Clearing the flag makes the next RefreshCache work out placement and scale again.
    CacheValid = false;
    TCustomPaintBox32::Invalidate();
}

void TCustomImage32::Repaint() {
    Invalidate();
    // The class is named because Update(const TRect &) here hides the inherited Update without
    // arguments.
    ui::TControl::Update();
}

void TCustomImage32::Resize() {
    // Placement depends on the control's size, so the old geometry goes before the base class
    // reacts to the new size.
    DropCache();
    TCustomPaintBox32::Resize();
}

void TCustomImage32::DropCache() {
    if (GetRepaintOptimizer().GetEnabled()) {
        GetRepaintOptimizer().Reset();
    }
    CacheValid = false;
}

void TCustomImage32::InitStages() {
    if (OnInitStages) {
        OnInitStages(this);
    }
}

void TCustomImage32::ScaleChanged() {
    if (OnScaleChange) {
        OnScaleChange(this);
    }
}

void TCustomImage32::BitmapContentChanged(const TRect &) {
    Changed();
}

void TCustomImage32::BitmapSizeChanged() {
    if (FAutoSize) {
        int32_t w = FBitmap->GetWidth(), h = FBitmap->GetHeight();
        if (FScaleMode == smScale) {
            w = Rnd(w * FScaleX);
            h = Rnd(h * FScaleY);
        }
        // A bitmap with an empty side leaves the control at its present size instead of collapsing
        // it.
        if (w > 0 && h > 0) {
            SetBounds(GetLeft(), GetTop(), w, h);
        }
    }
    // An update bracket suppresses only the event; the cache is still dropped and the control
    // still invalidated, because the old geometry no longer fits the bitmap.
    if (FUpdateCount == 0 && OnBitmapResize) {
        OnBitmapResize(this);
    }
    DropCache();
    ForceFullInvalidate();
}

void TCustomImage32::SetAutoSize(bool value) {
    if (value != FAutoSize) {
        FAutoSize = value;
        AdjustSize();
    }
}

// Starts from the bitmap's size, multiplied by the scales in smScale: 200 x 100 at scale 0.5 wants
// 100 x 50. With alTop only newHeight is set, with alLeft only newWidth, and an alignment outside
// those tested leaves both as passed in. This version always agrees; an override can return false
// to make AdjustSize keep the bounds.
bool TCustomImage32::CanAutoSize(int32_t &newWidth, int32_t &newHeight) {
    DropCache();
    int32_t w = FBitmap->GetWidth(), h = FBitmap->GetHeight();
    if (FScaleMode == smScale) {
        w = Rnd(w * FScaleX);
        h = Rnd(h * FScaleY);
    }
    const ui::TAlign align = GetAlign();
    if (align == ui::alNone || align == ui::alLeft || align == ui::alRight) {
        newWidth = w;
    }
    if (align == ui::alNone || align == ui::alTop || align == ui::alBottom) {
        newHeight = h;
    }
    return true;
}

void TCustomImage32::AdjustSize() {
    if (!FAutoSize || !FBitmap) {
        return;
    }
    // The current size is the starting value, so an axis that CanAutoSize leaves alone stays as it
    // is.
    int32_t w = GetWidth(), h = GetHeight();
    if (CanAutoSize(w, h)) {
        SetBounds(GetLeft(), GetTop(), w, h);
    }
}

// The rmFull handler. No area is known in this mode, so the optimizer's state is discarded and the
// whole bitmap is reported as changed.
void TCustomImage32::BitmapChangeNotify() {
    GetRepaintOptimizer().Reset();
    BitmapContentChanged(FBitmap->BoundsRect());
}

// Maps a changed bitmap area to control pixels. It is grown first because a resampler spreads one
// source pixel over its neighbours, and the extra 1 covers rounding. Without a resampler, at scale
// 2 and shift 10, columns 5 to 8 grow to 4 to 9 and become 18 to 28.
TRect TCustomImage32::BitmapAreaToControl(const TRect &area) {
    TRect r = area;
    const int32_t w =
        FBitmap->GetResampler() ? int32_t(FBitmap->GetResampler()->GetWidth()) + 1 : 1;
    GrowArea(r, w, w); // a line's area may be reversed; it grows in its own direction
    const TPoint tl = BitmapToControl(TPoint{r.Left, r.Top});
    const TPoint br = BitmapToControl(TPoint{r.Right, r.Bottom});
    return {tl.X, tl.Y, br.X, br.Y};
}

// Calls f once for r, or once for each tile position when the bitmap is tiled. It reads
// CachedBitmapRect without refreshing it; BitmapAreaNotify meets this by calling
// BitmapAreaToControl first.
void TCustomImage32::ForEachTile(const TRect &r,
                                 const std::function<void(const TRect &)> &f) const {
    if (FBitmapAlign != baTile) {
        f(r);
        return;
    }
    const TRect &c = CachedBitmapRect;
    if (c.Right <= 0 || c.Bottom <= 0) {
        return; // an empty control has no tiles to update
    }
    // A tiled rectangle starts at 0, 0, so Right and Bottom are the tile's size. The inclusive
    // bound covers the partly visible last tile: a 250 pixel wide buffer with 100 pixel tiles
    // gives 250 / 100 = 2, so i runs 0, 1, 2.
    for (int32_t j = 0; j <= GetBuffer().GetHeight() / c.Bottom; ++j) {
        for (int32_t i = 0; i <= GetBuffer().GetWidth() / c.Right; ++i) {
            TRect t = r;
            MoveRect(t, i * c.Right, j * c.Bottom);
            f(t);
        }
    }
}

// Handles an area event from the bitmap. The optimizer path hands the mapped areas to the
// optimizer and then goes through BitmapContentChanged; the direct path puts them in FInvalidRects
// and repaints at once.
void TCustomImage32::BitmapAreaNotify(const TRect &area, bool direct) {
    const TRect r = BitmapAreaToControl(area);
    if (!direct) {
        ForEachTile(r, [this](const TRect &t) {
            GetRepaintOptimizer().AreaUpdateHandler(t, AreaInfoRect);
        });
        BitmapContentChanged(area);
        return;
    }
    // Areas are recorded even inside an update bracket, where neither the repaint nor OnChange
    // follows.
    ForEachTile(r, [this](const TRect &t) { FInvalidRects.Add(t); });
    if (FUpdateCount == 0) {
        // A bitmap changed during painting, for example by a stage handler, must not start a
        // second paint inside the first. The base Repaint is named because this class's own
        // version also clears CacheValid.
        if (!Painting()) {
            TCustomPaintBox32::Repaint();
        }
        if (OnChange) {
            OnChange(this);
        }
    }
}

// Chooses which bitmap event drives repainting. Each branch sets one handler and clears the other,
// so a change is not handled twice, once as an area and once as a whole.
void TCustomImage32::SetRepaintMode(TRepaintMode value) {
    TCustomPaintBox32::SetRepaintMode(value);
    switch (value) {
    case rmDirect:
        FBitmap->OnAreaChanged = [this](TCustomBitmap32 *, const TRect &a, uint32_t) {
            BitmapAreaNotify(a, true);
        };
        FBitmap->OnChange = nullptr;
        break;
    case rmOptimizer:
        FBitmap->OnAreaChanged = [this](TCustomBitmap32 *, const TRect &a, uint32_t) {
            BitmapAreaNotify(a, false);
        };
        FBitmap->OnChange = nullptr;
        break;
    default:
        FBitmap->OnAreaChanged = nullptr;
        FBitmap->OnChange = [this](TNotifiablePersistent *) { BitmapChangeNotify(); };
        break;
    }
}

// ---- Properties ---------------------------------------------------------------------------

void TCustomImage32::SetBitmap(const TBitmap32 *value) {
    DropCache();
    FBitmap->Assign(value);
}

// Unlike the scale mode and the offsets, setting the present value again still drops the cache and
// repaints.
void TCustomImage32::SetBitmapAlign(TBitmapAlign value) {
    DropCache();
    FBitmapAlign = value;
    Changed();
}

void TCustomImage32::SetOnBitmapPixelCombine(TPixelCombineEvent value) {
    FBitmap->OnPixelCombine = std::move(value);
    Changed();
}

void TCustomImage32::SetScaleMode(TScaleMode value) {
    if (value != FScaleMode) {
        DropCache();
        FScaleMode = value;
        Changed();
    }
}

void TCustomImage32::SetOffsetHorz(float value) {
    if (value != FOffsetHorz) {
        FOffsetHorz = value;
        DropCache();
        Changed();
    }
}

void TCustomImage32::SetOffsetVert(float value) {
    if (value != FOffsetVert) {
        FOffsetVert = value;
        DropCache();
        Changed();
    }
}

void TCustomImage32::SetScaleFields(float value, bool x, bool y) {
    // The lower limit keeps the reciprocals finite: 1 / 0.001 is 1000.
    value = std::max(value, 0.001f);
    if ((x && value != FScaleX) || (!x && y && value != FScaleY)) {
        DropCache();
        if (x) {
            FScaleX = CachedScaleX = value;
            CachedRecScaleX = 1 / value;
        }
        if (y) {
            FScaleY = CachedScaleY = value;
            CachedRecScaleY = 1 / value;
        }
        ScaleChanged();
        Changed();
    }
}

void TCustomImage32::SetScale(float value) {
    SetScaleFields(value, true, true);
}

void TCustomImage32::SetScaleX(float value) {
    SetScaleFields(value, true, false);
}

void TCustomImage32::SetScaleY(float value) {
    SetScaleFields(value, false, true);
}

// ---- Geometry -----------------------------------------------------------------------------

TSize TCustomImage32::GetBitmapSize() const {
    if (FBitmap->Empty() || GetWidth() == 0 || GetHeight() == 0) {
        return {0, 0};
    }
    const TRect vp = GetViewportRect();
    const int32_t vw = vp.Width(), vh = vp.Height();
    const int32_t bw = FBitmap->GetWidth(), bh = FBitmap->GetHeight();
    TScaleMode mode = FScaleMode;
    // The optimal modes shrink only when needed. A 400 x 100 bitmap in a 200 x 100 viewport is too
    // wide and becomes smResize; a 100 x 50 one stays smNormal. smOptimalScaled makes the same
    // test with the scaled size.
    if (mode == smOptimal) {
        mode = (vw < bw || vh < bh) ? smResize : smNormal;
    } else if (mode == smOptimalScaled) {
        mode = (vw < Rnd(bw * FScaleX) || vh < Rnd(bh * FScaleY)) ? smResize : smScale;
    }
    TSize s{bw, bh};
    switch (mode) {
    case smStretch:
        s = {vw, vh};
        break;
    case smResize: {
        // The smaller ratio wins, so the whole bitmap fits and keeps its proportions. For 400 x
        // 100 in 200 x 100, rx is 0.5 and ry is 1, which gives 200 x 50.
        const float rx = float(vw) / float(bw);
        const float ry = float(vh) / float(bh);
        s = rx >= ry ? TSize{Rnd(bw * ry), vh} : TSize{vw, Rnd(bh * rx)};
        break;
    }
    case smScale:
        s = {Rnd(bw * FScaleX), Rnd(bh * FScaleY)};
        break;
    default:
        break;
    }
    return {std::max(s.cx, 0), std::max(s.cy, 0)};
}

// Top-left and tiled bitmaps stay at 0, 0, and the tile loops rely on that. A centred bitmap
// larger than the control gets a negative origin, so both sides are cut: 200 pixels in a 100 pixel
// wide control start at -50.
TRect TCustomImage32::GetBitmapRect() const {
    if (FBitmap->Empty()) {
        return {};
    }
    const TSize s = GetBitmapSize();
    TRect r{0, 0, s.cx, s.cy};
    if (FBitmapAlign == baCenter) {
        MoveRect(r, (GetWidth() - s.cx) / 2, (GetHeight() - s.cy) / 2);
    } else if (FBitmapAlign == baCustom) {
        MoveRect(r, Rnd(FOffsetHorz), Rnd(FOffsetVert));
    }
    return r;
}

void TCustomImage32::RefreshCache() {
    if (CacheValid) {
        return;
    }
    CachedBitmapRect = GetBitmapRect();
    if (FBitmap->Empty()) {
        CachedShiftX = CachedShiftY = 0;
        CachedScaleX = CachedScaleY = 1;
    } else {
        CachedShiftX = float(CachedBitmapRect.Left);
        CachedShiftY = float(CachedBitmapRect.Top);
        // The scale comes from the rounded rectangle and not from FScaleX, so coordinates match
        // the pixels drawn. A bitmap 3 wide at scale 1.25 is shown 4 wide, and the cached scale is
        // 4 / 3.
        CachedScaleX = float(CachedBitmapRect.Width()) / float(FBitmap->GetWidth());
        CachedScaleY = float(CachedBitmapRect.Height()) / float(FBitmap->GetHeight());
    }
    // A scale of 0 is possible: 100 pixels at 0.001 round to a width of 0. The reciprocal 0 marks
    // this case for ControlToBitmap.
    CachedRecScaleX = CachedScaleX == 0 ? 0 : 1 / CachedScaleX;
    CachedRecScaleY = CachedScaleY == 0 ? 0 : 1 / CachedScaleY;
    CacheValid = true;
}

TPoint TCustomImage32::BitmapToControl(const TPoint &p) {
    RefreshCache();
    return {int32_t(p.X * CachedScaleX + CachedShiftX), int32_t(p.Y * CachedScaleY + CachedShiftY)};
}

TFloatPoint TCustomImage32::BitmapToControl(const TFloatPoint &p) {
    RefreshCache();
    return {p.X * CachedScaleX + CachedShiftX, p.Y * CachedScaleY + CachedShiftY};
}

// Rounds down rather than toward zero, so points just before the bitmap do not land on its first
// pixel: with shift 10 and scale 2, x = 9 gives -0.5 and so -1. Where the scale is 0 there is no
// inverse, and the largest integer is returned as a position far outside.
TPoint TCustomImage32::ControlToBitmap(const TPoint &p) {
    RefreshCache();
    auto map = [](int32_t v, float shift, float rec) {
        return rec == 0 ? std::numeric_limits<int32_t>::max()
                        : int32_t(std::floor((v - shift) * rec));
    };
    return {map(p.X, CachedShiftX, CachedRecScaleX), map(p.Y, CachedShiftY, CachedRecScaleY)};
}

TFloatPoint TCustomImage32::ControlToBitmap(const TFloatPoint &p) {
    RefreshCache();
    auto map = [](float v, float shift, float rec) {
        return rec == 0 ? 2147483648.0f : (v - shift) * rec;
    };
    return {map(p.X, CachedShiftX, CachedRecScaleX), map(p.Y, CachedShiftY, CachedRecScaleY)};
}

// ---- Rendering ----------------------------------------------------------------------------

void TCustomImage32::ExecStage(uint32_t stage, TBitmap32 &dest, int32_t stageNum) {
    switch (stage) {
    case stgCustom:
        ExecCustom(dest, stageNum);
        break;
    case stgClearBuffer:
        ExecClearBuffer(dest, stageNum);
        break;
    case stgClearBackground:
        ExecClearBackgnd(dest, stageNum);
        break;
    case stgDrawBitmap:
        ExecDrawBitmap(dest, stageNum);
        break;
    case stgDrawLayers:
        ExecDrawLayers(dest, stageNum);
        break;
    case stgControlFrame:
        ExecControlFrame(dest, stageNum);
        break;
    case stgBitmapFrame:
        ExecBitmapFrame(dest, stageNum);
        break;
    default:
        break; // unknown stage kinds are skipped
    }
}

// Renders the run-time stages into the back buffer, once over the viewport when no rectangles are
// listed, otherwise the full sequence for each rectangle.
void TCustomImage32::PaintBuffer() {
    TCustomRepaintOptimizer &opt = GetRepaintOptimizer();
    if (opt.GetEnabled()) {
        opt.BeginPaintBuffer();
    }
    // Must come before the stages, since the bitmap and background stages read CachedBitmapRect
    // directly.
    RefreshCache();
    std::vector<int32_t> stages; // the run-time stages with a known kind, in order
    for (int32_t i = 0; i < FPaintStages.Count(); ++i) {
        const TPaintStage &s = FPaintStages[i];
        if (s.RunTime && s.Stage >= stgCustom && s.Stage <= stgBitmapFrame) {
            // The index in FPaintStages is kept, not the position in this list, because
            // ExecDrawLayers uses it to look up the stage's parameter.
            stages.push_back(i);
        }
    }
    TBitmap32 &buffer = GetBuffer();
    {
        TUpdateGuard update(buffer);
        const TRect vp = GetViewportRect();
        auto runAll = [&](const TRect &clip) {
            buffer.SetClipRect(clip);
            for (int32_t i : stages) {
                ExecStage(FPaintStages[i].Stage, buffer, i);
            }
        };
        if (FInvalidRects.GetCount() == 0) {
            runAll(vp);
        } else {
            for (int32_t i = 0; i < FInvalidRects.GetCount(); ++i) {
                runAll(*FInvalidRects.Get(i));
            }
            // Without this the buffer would stay clipped to the last invalid rectangle.
            buffer.SetClipRect(vp);
        }
    }
    if (opt.GetEnabled()) {
        opt.EndPaintBuffer();
    }
    // Set last, so a stage that throws does not get the buffer marked as valid.
    FBufferValid = true;
}

bool TCustomImage32::InvalidRectsReady() {
    PrepareInvalidRects();
    return FInvalidRects.GetCount() > 0;
}

void TCustomImage32::ExecCustom(TBitmap32 &dest, int32_t stageNum) {
    if (OnPaintStage) {
        OnPaintStage(this, &dest, uint32_t(stageNum));
    }
}

void TCustomImage32::ExecClearBuffer(TBitmap32 &dest, int32_t) {
    dest.Clear(ColorToColor32(GetColor()));
}

void TCustomImage32::ExecClearBackgnd(TBitmap32 &dest, int32_t) {
    const TColor32 c = ColorToColor32(GetColor());
    if (FInvalidRects.GetCount() > 0) {
        for (int32_t i = 0; i < FInvalidRects.GetCount(); ++i) {
            dest.FillRectS(*FInvalidRects.Get(i), c);
        }
        return;
    }
    // Anything but an opaque bitmap may let the background show through, so the colour has to lie
    // under it as well.
    if (FBitmap->Empty() || FBitmap->GetDrawMode() != dmOpaque) {
        dest.Clear(c);
        return;
    }
    const TRect &r = CachedBitmapRect;
    const int32_t w = GetWidth(), h = GetHeight();
    if (FBitmapAlign == baTile || (r.Left <= 0 && r.Right >= w && r.Top <= 0 && r.Bottom >= h)) {
        return;
    }
    // Fills only the border, in four strips that do not overlap. For a 100 x 80 control with the
    // bitmap at 20, 10 to 70, 60 they are rows 0 to 10 and 60 to 80 at full width, then columns 0
    // to 20 and 70 to 100 between them.
    dest.FillRectS(0, 0, w, r.Top, c);
    dest.FillRectS(0, r.Bottom, w, h, c);
    dest.FillRectS(0, r.Top, r.Left, r.Bottom, c);
    dest.FillRectS(r.Right, r.Top, w, r.Bottom, c);
}

void TCustomImage32::ExecDrawBitmap(TBitmap32 &dest, int32_t) {
    const TRect &r = CachedBitmapRect;
    if (FBitmap->Empty() || RectIsEmpty(r)) {
        return;
    }
    TThreadPersistent &bitmap = *FBitmap;
    bitmap.Lock();
    // Releases the lock on both return paths and when DrawTo throws.
    const rtl::TScopeExit unlock([&bitmap]() noexcept { bitmap.Unlock(); });
    if (FBitmapAlign != baTile) {
        FBitmap->DrawTo(&dest, r);
        return;
    }
    for (int32_t j = 0; j <= dest.GetHeight() / r.Bottom; ++j) {
        for (int32_t i = 0; i <= dest.GetWidth() / r.Right; ++i) {
            TRect t = r;
            MoveRect(t, i * r.Right, j * r.Bottom);
            FBitmap->DrawTo(&dest, t);
        }
    }
}

void TCustomImage32::ExecDrawLayers(TBitmap32 &dest, int32_t stageNum) {
    const uint32_t mask = FPaintStages[stageNum].Parameter;
    for (int32_t i = 0; i < FLayers->GetCount(); ++i) {
        TCustomLayer *layer = FLayers->GetItem(i);
        // One shared bit is enough for a layer to be drawn. Layers go from index 0 up, so later
        // ones cover earlier ones.
        if ((layer->GetLayerOptions() & mask) != 0) {
            layer->RenderLayer(dest);
        }
    }
}

void TCustomImage32::ExecControlFrame(TBitmap32 &dest, int32_t) {
    dest.GetCanvas().DrawFocusRect(gfx::Rect(0, 0, GetWidth(), GetHeight()));
}

void TCustomImage32::ExecBitmapFrame(TBitmap32 &dest, int32_t) {
    const TRect &r = CachedBitmapRect;
    dest.GetCanvas().DrawFocusRect(gfx::Rect(r.Left, r.Top, r.Right, r.Bottom));
}

// Overlay layers draw on the control's canvas instead of the buffer, so their output is not kept
// there and is drawn anew with each overlay pass.
void TCustomImage32::PaintGDIOverlay() {
    for (int32_t i = 0; i < FLayers->GetCount(); ++i) {
        TCustomLayer *layer = FLayers->GetItem(i);
        if ((layer->GetLayerOptions() & loGDIOverlay) != 0) {
            layer->PaintOnCanvas(GetCanvas());
        }
    }
    TCustomPaintBox32::PaintGDIOverlay();
}

void TCustomImage32::PaintTo(TBitmap32 *dest, const TRect &destRect) {
    if (dest == nullptr) {
        return;
    }
    const TRepaintMode oldMode = GetRepaintMode();
    // In rmFull a bitmap change during the rendering cannot add rectangles to FInvalidRects, as
    // the rmDirect handler would.
    SetRepaintMode(rmFull);
    CachedBitmapRect = destRect;
    if (destRect.Width() < 1 || destRect.Height() < 1 || FBitmap->Empty()) {
        CachedShiftX = CachedShiftY = 0;
        CachedScaleX = CachedScaleY = 1;
    } else {
        CachedShiftX = float(destRect.Left);
        CachedShiftY = float(destRect.Top);
        CachedScaleX = float(destRect.Width()) / float(FBitmap->GetWidth());
        CachedScaleY = float(destRect.Height()) / float(FBitmap->GetHeight());
    }
    // Marking the cache valid keeps RefreshCache from replacing these values with the control's
    // own placement while the stages run. A 300 pixel wide destRect and a 100 pixel wide bitmap
    // give a scale of 3.
    CacheValid = true;
    PaintToMode = true;
    const rtl::TScopeFinally restore([this, oldMode] {
        PaintToMode = false;
        // The cache still describes destRect, so it is invalidated and the next use computes the
        // control's geometry again.
        CacheValid = false;
        SetRepaintMode(oldMode);
    });
    for (int32_t i = 0; i < FPaintStages.Count(); ++i) {
        if (FPaintStages[i].RunTime) {
            ExecStage(FPaintStages[i].Stage, *dest, i);
        }
    }
}

// ---- Mouse --------------------------------------------------------------------------------

void TCustomImage32::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                               int32_t y) {
    TCustomPaintBox32::MouseDown(button, shift, x, y);
    if (GetTabStop() && CanFocus()) {
        SetFocus();
    }
    TCustomLayer *layer =
        FLayers->GetMouseEvents() ? FLayers->DispatchMouseDown(button, shift, x, y) : nullptr;
    // Capture keeps move and release events coming when the mouse leaves the control. The listener
    // is tested after the dispatch, so one set by a layer during this press counts for other
    // buttons too.
    if (button == ui::mbLeft || FLayers->GetMouseListener() != nullptr) {
        SetMouseCapture(true);
    }
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y, layer);
    }
}

void TCustomImage32::MouseMove(ui::TShiftState shift, int32_t x, int32_t y) {
    TCustomPaintBox32::MouseMove(shift, x, y);
    // With layer mouse events off, the handler still runs and gets a null layer.
    TCustomLayer *layer =
        FLayers->GetMouseEvents() ? FLayers->DispatchMouseMove(shift, x, y) : nullptr;
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y, layer);
    }
}

void TCustomImage32::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) {
    TCustomLayer *layer =
        FLayers->GetMouseEvents() ? FLayers->DispatchMouseUp(button, shift, x, y) : nullptr;
    if (button == ui::mbLeft || FLayers->GetMouseListener() != nullptr) {
        SetMouseCapture(false);
    }
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y, layer);
    }
}

void TCustomImage32::DblClick() {
    // The listener is dropped first, so the release simulated below does not go to a layer still
    // held from the press. That MouseUp also gives up the capture, and OnMouseUp sees position 0,
    // 0 instead of the real one.
    FLayers->SetMouseListener(nullptr);
    MouseUp(ui::mbLeft, {}, 0, 0);
    TCustomPaintBox32::DblClick();
}

void TCustomImage32::DoMouseLeave() {
    // While a layer is the mouse listener the cursor stays as it is, since the drag goes on
    // outside the control.
    if (FLayers->GetMouseEvents() && FLayers->GetMouseListener() == nullptr) {
        SetScreenCursor(crDefault);
    }
    TCustomPaintBox32::DoMouseLeave();
}

} // namespace raster
