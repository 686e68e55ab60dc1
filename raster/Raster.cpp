// Bitmap storage, notification, back ends, settings and whole-bitmap operations; geometry
// routines, the gamma table and the library's start-up.
#include "raster/Raster.h"

#include "raster/Raster_Backends.h"
#include "raster/Raster_Filters.h"
#include "raster/Raster_MicroTiles.h"
#include "raster/Raster_Resamplers.h"
#include "raster/Raster_System.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace raster {

// Holds zeros until BuildGammaTable runs. InitializeRaster fills it with exponent 0.7, and a later
// BuildGammaTable call replaces the whole table.
uint8_t GammaTable[256];
// Asked by ColorToColor32 for negative colors. While it is empty, such colors turn into opaque
// black.
std::function<int32_t(int32_t index)> SystemColorResolver;

int32_t Round(double value) {
    return rtl::RoundSaturated<int32_t>(value);
}

// Maps i to 255 * (i / 255)^gamma, rounded. With a positive gamma the ends stay at 0 and 255; an
// exponent below 1 lifts the middle, so at 0.7 entry 128 becomes 157.
void BuildGammaTable(float gamma) {
    for (int i = 0; i < 256; ++i) {
        GammaTable[i] = static_cast<uint8_t>(Round(255.0 * std::pow(i / 255.0, double(gamma))));
    }
}

// Runs the set-up once per process. Threads arriving meanwhile wait for it to finish, and if a
// step throws, the next call starts again from the top. The bitmap constructor calls this
// function, so no step may construct a bitmap: it would re-enter the same once_flag.
void InitializeRaster() {
    static std::once_flag once;
    std::call_once(once, [] {
        DetectProcessorFeatures();
        // Static, so the pointer stored in SharedPerfTimer stays valid after the lambda returns.
        static TPerfTimer sharedTimer;
        SharedPerfTimer = &sharedTimer;
        InitializeLowLevel();
        InitializeBlend();
        InitializeFilters();
        ProcessorCountAtStart = ProcessorCount();
        InitializeTransforms();
        InitializeResamplers();
        BuildGammaTable(0.7f);
        InitializeMicroTiles();
#ifdef WB_RASTER_PLATFORM
        InitializePlatformSide();
#endif
    });
}

TColor32 ColorToColor32(int32_t color) {
    // A set top bit marks a system color whose low byte is the index handed to the resolver.
    if (color < 0) {
        color = SystemColorResolver ? SystemColorResolver(color & 0xFF) : 0;
    }
    const uint32_t c = static_cast<uint32_t>(color);
    // Swaps the red and blue bytes and forces full alpha, ignoring the input's top byte:
    // 0x00112233 becomes 0xFF332211.
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// For edges 1.2 and 3.7, rrOutside gives 1..4 and rrInside gives 2..3; the default rounds each
// edge by itself.
TRect MakeRectRounded(const TFloatRect &r, TRectRounding mode) {
    switch (mode) {
    case rrOutside:
        return {static_cast<int32_t>(std::floor(r.Left)), static_cast<int32_t>(std::floor(r.Top)),
                static_cast<int32_t>(std::ceil(r.Right)),
                static_cast<int32_t>(std::ceil(r.Bottom))};
    case rrInside: {
        TRect x{static_cast<int32_t>(std::ceil(r.Left)), static_cast<int32_t>(std::ceil(r.Top)),
                static_cast<int32_t>(std::floor(r.Right)),
                static_cast<int32_t>(std::floor(r.Bottom))};
        // A span lying between two whole numbers would come out inverted: 1.2..1.8 gives Left 2
        // and Right 1. Raising Right to Left makes it an empty span at 2 instead.
        x.Right = std::max(x.Right, x.Left);
        x.Bottom = std::max(x.Bottom, x.Top);
        return x;
    }
    default:
        return {Round(r.Left), Round(r.Top), Round(r.Right), Round(r.Bottom)};
    }
}

TRect MakeRectRounded(const TFixedRect &r, TRectRounding mode) {
    switch (mode) {
    case rrOutside:
        return {FixedToIntFloor(r.Left), FixedToIntFloor(r.Top), FixedToIntCeil(r.Right),
                FixedToIntCeil(r.Bottom)};
    case rrInside: {
        TRect x{FixedToIntCeil(r.Left), FixedToIntCeil(r.Top), FixedToIntFloor(r.Right),
                FixedToIntFloor(r.Bottom)};
        // As in the float overload, a span that contains no whole coordinate collapses to zero
        // size rather than a negative one.
        x.Right = std::max(x.Right, x.Left);
        x.Bottom = std::max(x.Bottom, x.Top);
        return x;
    }
    default:
        return {FixedToIntRound(r.Left), FixedToIntRound(r.Top), FixedToIntRound(r.Right),
                FixedToIntRound(r.Bottom)};
    }
}

// Rectangles that only touch count as intersecting: 0..10 and 10..20 return true with a zero-width
// result, so a caller that needs area must also ask RectIsEmpty. Disjoint rectangles give a zeroed
// dst. The result is built in a local first, so dst may be r1 or r2 itself.
bool IntersectRects(TRect &dst, const TRect &r1, const TRect &r2) {
    const TRect r{std::max(r1.Left, r2.Left), std::max(r1.Top, r2.Top),
                  std::min(r1.Right, r2.Right), std::min(r1.Bottom, r2.Bottom)};
    const bool ok = r.Right >= r.Left && r.Bottom >= r.Top;
    dst = ok ? r : TRect{};
    return ok;
}

bool SameRects(const TRect &r1, const TRect &r2) {
    return r1 == r2;
}

void GrowRect(TRect &r, int32_t dx, int32_t dy) {
    r.Left -= dx;
    r.Top -= dy;
    r.Right += dx;
    r.Bottom += dy;
}

void MoveRect(TRect &r, int32_t dx, int32_t dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

// Inverted rectangles count as empty too, not just those of zero size.
bool RectIsEmpty(const TRect &r) {
    return !(r.Left < r.Right && r.Top < r.Bottom);
}

// Left and top edges belong to the rectangle, right and bottom edges do not, so adjoining
// rectangles share no point.
bool PointInRect(const TRect &r, const TPoint &p) {
    return r.Left <= p.X && p.X < r.Right && r.Top <= p.Y && p.Y < r.Bottom;
}

// ---- Notification chain -----------------------------------------------------------------

void TNotifiablePersistent::Changed() {
    // A change made inside an update block is dropped, not remembered for later.
    if (FUpdateCount == 0 && OnChange) {
        OnChange(this);
    }
}

void TNotifiablePersistent::BeginUpdate() {
    ++FUpdateCount;
}

// Closes one level of the update block without notifying anyone. Callers that changed something
// follow it with Changed() themselves, as Assign does in the bitmap.
void TNotifiablePersistent::EndUpdate() {
    if (FUpdateCount <= 0) {
        throw EBitmapException(std::string_view("Unpaired TThreadPersistent.EndUpdate"));
    }
    --FUpdateCount;
}

void TThreadPersistent::Lock() {
    ++FLockCount;
    FLock.lock();
}

void TThreadPersistent::Unlock() {
    FLock.unlock();
    --FLockCount;
}

void TCustomMap::SetWidth(int32_t value) {
    SetSize(value, FHeight);
}

void TCustomMap::SetHeight(int32_t value) {
    SetSize(FWidth, value);
}

// Negative sizes count as 0. An unchanged size returns false with contents untouched and no
// events. Otherwise the storage is changed first, so the Changed and Resized handlers already see
// the new size.
bool TCustomMap::SetSize(int32_t newWidth, int32_t newHeight) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    if (newWidth == FWidth && newHeight == FHeight) {
        return false;
    }
    // FWidth and FHeight go in by reference: ResizeStorage is what writes the new size, so an
    // override that throws decides what size remains.
    ResizeStorage(FWidth, FHeight, newWidth, newHeight);
    Changed();
    Resized();
    return true;
}

void TCustomMap::Delete() {
    SetSize(0, 0);
}

bool TCustomMap::Empty() const {
    return FWidth == 0 || FHeight == 0;
}

void TCustomMap::ResizeStorage(int32_t &width, int32_t &height, int32_t newWidth,
                               int32_t newHeight) {
    width = newWidth;
    height = newHeight;
}

void TCustomMap::Resized() {
    if (OnResize) {
        OnResize(this);
    }
}

// ---- Back ends --------------------------------------------------------------------------

// At most as many pixels as the bitmap file reader takes, so that every pixel and byte count
// of a bitmap (its fills, copies and streams) fits 32 bits.
TColor32 *AllocatePixels(int32_t width, int32_t height) {
    constexpr uint64_t kMaxPixels = 0x1FFFFFFF;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // std::aligned_alloc wants a size that is a multiple of the alignment, so the byte count is
    // rounded up to 64: 10 x 10 pixels take 400 bytes and get 448.
    const uint64_t rounded = (pixels * 4 + 63) & ~uint64_t(63);
    void *p = pixels > kMaxPixels ? nullptr : std::aligned_alloc(64, rounded);
    if (p == nullptr) {
        throw rtl::EOutOfMemory(std::string_view("Out of memory"));
    }
    return static_cast<TColor32 *>(p);
}

void FreePixels(TColor32 *bits) {
    std::free(bits);
}

TCustomBackend::TCustomBackend() = default;

TCustomBackend::~TCustomBackend() = default;

// The object may delete itself here, so the caller must not touch it after giving up its
// reference.
void TCustomBackend::Release() {
    if (--FRefCount == 0) {
        delete this;
    }
}

void TCustomBackend::NotifyChanging() {
    if (OnChanging) {
        OnChanging(this);
    }
}

// The order matters. OnChanging fires while the old pixels still exist, so that whatever depends
// on them can be let go; then the surface is released and the size zeroed. If allocation throws,
// the owner is left as a consistent empty bitmap. The size references are usually the owner's own
// fields.
void TCustomBackend::ChangeSize(int32_t &width, int32_t &height, int32_t newWidth,
                                int32_t newHeight, bool clearBuffer) {
    NotifyChanging();
    ReleaseSurface();
    width = 0;
    height = 0;
    // Changed runs the owner's handlers, which may throw: an explicit try, not a scope guard.
    try {
        // A size with one zero side, such as 0 x 5, is recorded as given but gets no surface.
        if (newWidth > 0 && newHeight > 0) {
            AllocateSurface(newWidth, newHeight, clearBuffer);
        }
        width = newWidth;
        height = newHeight;
    } catch (...) {
        // Sent on failure as well, so that the owner rereads the pixel pointer and drops the one
        // just released.
        Changed();
        throw;
    }
    Changed();
}

void TCustomBackend::Clear() {
    if (FOwner) {
        ChangeSize(FOwner->FWidth, FOwner->FHeight, 0, 0, false);
    } else {
        // Without an owner there are no size fields to update, so throwaway locals take the
        // result.
        int32_t w = 0, h = 0;
        ChangeSize(w, h, 0, 0, false);
    }
}

// Sizes live in the owners, so without both of them nothing is copied.
void TCustomBackend::Assign(const TCustomBackend &source) {
    if (FOwner == nullptr || source.FOwner == nullptr) {
        return;
    }
    // Must be read before ChangeSize. While SetBackend swaps back ends, both have the same owner,
    // and ChangeSize zeroes that owner's size on the way.
    const int32_t w = source.FOwner->GetWidth();
    const int32_t h = source.FOwner->GetHeight();
    // The buffer is left uncleared because the copy below overwrites it.
    ChangeSize(FOwner->FWidth, FOwner->FHeight, w, h, false);
    if (!source.Empty() && FBits && source.FBits) {
        MoveDWords(source.FBits, FBits, w * h);
    }
}

void TCustomBackend::AllocateSurface(int32_t, int32_t, bool) {}

void TCustomBackend::ReleaseSurface() {}

TMemoryBackend::~TMemoryBackend() {
    // Has to happen in this destructor: by the time the base destructor runs, a virtual call would
    // reach the empty base version and the pixels would leak.
    ReleaseSurface();
}

void TMemoryBackend::AllocateSurface(int32_t newWidth, int32_t newHeight, bool clearBuffer) {
    FBits = AllocatePixels(newWidth, newHeight);
    if (clearBuffer) {
        // New pixels start opaque black when clearing is asked for. Otherwise their contents are
        // undefined until the caller writes them. The product fits 32 bits because AllocatePixels
        // refuses larger sizes.
        FillDWords(FBits, newWidth * newHeight, 0xFF000000u);
    }
}

void TMemoryBackend::ReleaseSurface() {
    FreePixels(FBits);
    // Nulling the pointer makes a repeated release harmless, since freeing null does nothing.
    FBits = nullptr;
}

// ---- Samplers ---------------------------------------------------------------------------

TColor32 TCustomSampler::GetSampleInt(int32_t x, int32_t y) {
    return GetSampleFixed(FixedFromInt(x), FixedFromInt(y));
}

TColor32 TCustomSampler::GetSampleFixed(TFixed x, TFixed y) {
    return GetSampleFloat(x / 65536.0f, y / 65536.0f);
}

// The fixed and float defaults call each other, so a sampler must override at least one of them or
// sampling recurses without end. GetSampleInt goes through the fixed one.
TColor32 TCustomSampler::GetSampleFloat(float x, float y) {
    return GetSampleFixed(Round(double(x) * 65536), Round(double(y) * 65536));
}

// Infinite bounds mean that the sampler sets no limit of its own on where it can be sampled.
TFloatRect TCustomSampler::GetSampleBounds() const {
    const float inf = INFINITY;
    return {-inf, -inf, inf, inf};
}

// Given a bitmap, the resampler installs itself and the bitmap takes ownership. It must therefore
// be created with new, and its creator must not delete it.
TCustomResampler::TCustomResampler(TCustomBitmap32 *bitmap) : FBitmap(bitmap) {
    if (bitmap) {
        bitmap->SetResampler(this);
    }
}

void TCustomResampler::Changed() {
    if (FBitmap) {
        FBitmap->Changed();
    }
}

void TCustomResampler::PrepareSampling() {
    // Takes a snapshot of the clip rectangle; a later clip change is not seen until sampling is
    // prepared again. Needs a bitmap.
    FClipRect = FBitmap->GetClipRect();
}

bool TCustomResampler::HasBounds() const {
    return FPixelAccessMode != pamWrap;
}

TFloatRect TCustomResampler::GetSampleBounds() const {
    const TRect c = FBitmap->GetClipRect();
    TFloatRect r{float(c.Left), float(c.Top), float(c.Right), float(c.Bottom)};
    // One pixel more on each side leaves room for the fade to transparent at the edge: a clip of
    // 0..10 gives bounds of -1..11.
    if (FPixelAccessMode == pamTransparentEdge) {
        r = {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1};
    }
    return r;
}

void TCustomResampler::Assign(const TPublishedObject &source) {
    if (dynamic_cast<const TCustomResampler *>(&source) == nullptr) {
        TPublishedObject::Assign(source);
    }
    CopyPublishedProperties(source, *this, tkProperties);
}

namespace {
// Indexed by the TPixelAccessMode value in both directions. A new mode needs its name at the
// matching position and a larger loop limit in SetPropValue.
const char *const kPixelAccessModeNames[] = {"pamUnsafe", "pamSafe", "pamWrap",
                                             "pamTransparentEdge"};
} // namespace

void TCustomResampler::GetPropList(std::vector<TPropInfo> &list) const {
    list.push_back({"PixelAccessMode", tkEnumeration});
}

TPropertyValue TCustomResampler::GetPropValue(const std::string &name) const {
    if (name == "PixelAccessMode") {
        return std::string(kPixelAccessModeNames[FPixelAccessMode]);
    }
    return TPublishedObject::GetPropValue(name);
}

void TCustomResampler::SetPropValue(const std::string &name, const TPropertyValue &value) {
    if (name != "PixelAccessMode") {
        TPublishedObject::SetPropValue(name, value);
        return;
    }
    const std::string &text = TextOf(name, value);
    for (int i = 0; i < 4; ++i) {
        if (text == kPixelAccessModeNames[i]) {
            SetPixelAccessMode(TPixelAccessMode(i));
            return;
        }
    }
    throw EPropertyError(std::string_view("Invalid property value"));
}

void TCustomResampler::SetPixelAccessMode(TPixelAccessMode value) {
    if (FPixelAccessMode != value) {
        FPixelAccessMode = value;
        Changed();
    }
}

// ---- Bitmap -----------------------------------------------------------------------------

TCustomBitmap32::TCustomBitmap32() {
    InitializeRaster();
    // Virtual calls made in a base constructor stop at this class, so a TBitmap32 also starts on a
    // memory back end and swaps it in its own constructor.
    SetBackend(new TMemoryBackend());
    new TNearestResampler(this); // installs itself; the bitmap owns it
}

TCustomBitmap32::~TCustomBitmap32() {
    DestroyStorage();
}

// Called from the destructors of both bitmap classes. The derived one runs first, while its
// overrides are still in force; the base call then finds no back end and returns.
void TCustomBitmap32::DestroyStorage() {
    if (FBackend == nullptr) {
        return;
    }
    // Left open on purpose: the object is going away, so OnChange should stay silent. SetSize can
    // still run other handlers such as OnResize, and their exceptions are swallowed because a
    // destructor must not let them out.
    BeginUpdate();
    Lock();
    try {
        SetSize(0, 0);
    } catch (...) {
    }
    FResampler.reset();
    DiscardBackend();
    Unlock();
}

bool TCustomBitmap32::Empty() const {
    return (FBackend == nullptr || FBackend->Empty()) || FWidth == 0 || FHeight == 0;
}

void TCustomBitmap32::Changed() {
    // While measuring, areas are reported even inside an update block, and OnChange is held back
    // instead, since no pixels are meant to change.
    if ((FUpdateCount == 0 || FMeasuringMode) && OnAreaChanged) {
        OnAreaChanged(this, BoundsRect(), AreaInfoRect);
    }
    if (!FMeasuringMode) {
        TNotifiablePersistent::Changed();
    }
}

void TCustomBitmap32::Changed(const TRect &area, uint32_t info) {
    if ((FUpdateCount == 0 || FMeasuringMode) && OnAreaChanged) {
        OnAreaChanged(this, area, info);
    }
    if (!FMeasuringMode) {
        TNotifiablePersistent::Changed();
    }
}

void TCustomBitmap32::PropertyChanged() {
    // Raises OnChange alone, without reporting a changed area.
    TNotifiablePersistent::Changed();
}

// Diverts area reports to the callback until EndMeasuring; meanwhile Clear and ResetAlpha report
// their area without writing pixels. Calls do not nest: a second one would save the first callback
// as the handler to restore.
void TCustomBitmap32::BeginMeasuring(TAreaChangedEvent callback) {
    FMeasuringMode = true;
    FOldOnAreaChanged = OnAreaChanged;
    OnAreaChanged = std::move(callback);
}

void TCustomBitmap32::EndMeasuring() {
    FMeasuringMode = false;
    OnAreaChanged = FOldOnAreaChanged;
}

void TCustomBitmap32::ResizeStorage(int32_t &width, int32_t &height, int32_t newWidth,
                                    int32_t newHeight) {
    // Resizing does not keep the picture: the new surface starts opaque black.
    FBackend->ChangeSize(width, height, newWidth, newHeight, true);
}

// Takes over the caller's reference to the back end; null or the current one is ignored. The old
// pixels are copied across before the old back end is let go, and the handlers are attached only
// after that, so the copy does not call back into a half-swapped bitmap.
void TCustomBitmap32::SetBackend(TCustomBackend *backend) {
    if (backend == nullptr || backend == FBackend) {
        return;
    }
    BeginUpdate();
    backend->FOwner = this;
    if (FBackend) {
        backend->Assign(*FBackend);
        DiscardBackend();
    }
    FBackend = backend;
    backend->OnChange = [this](TNotifiablePersistent *) { BackendChangedNotify(); };
    backend->OnChanging = [this](TNotifiablePersistent *) { BackendChangingNotify(); };
    EndUpdate();
    // Must come before the bitmap's own Changed: it makes BackendChangedNotify reread FBits, which
    // until now still refers to the old back end's pixels.
    backend->Changed();
    Changed();
}

// The bitmap keeps using the back end. The caller gets an additional reference and must give it
// back with Release.
TCustomBackend *TCustomBitmap32::ReleaseBackend() {
    FBackend->AddRef();
    return FBackend;
}

// Someone holding a reference from ReleaseBackend can keep the back end alive after this. The
// owner and handlers are cleared because the handlers capture this bitmap and must not be called
// once it has moved on or died.
void TCustomBitmap32::DiscardBackend() {
    TCustomBackend *b = FBackend;
    FBackend = nullptr;
    b->FOwner = nullptr;
    b->OnChange = nullptr;
    b->OnChanging = nullptr;
    b->Release();
}

// Runs on the back end's own Changed, which the bitmap's update block does not hold back, so FBits
// stays current even inside one. A clip rectangle set earlier is lost: it returns to the whole
// bitmap.
void TCustomBitmap32::BackendChangedNotify() {
    FBits = FBackend ? FBackend->GetBits() : nullptr;
    ResetClipRect();
}

// Null empties the bitmap. The update block folds the pixel and setting changes into one final
// Changed, and the failure path closes the block too, so the update count stays balanced.
void TCustomBitmap32::Assign(const TCustomBitmap32 *source) {
    BeginUpdate();
    // EndUpdate and Changed run the handlers, which may throw: an explicit try, not a scope guard.
    try {
        if (source == nullptr) {
            SetSize(0, 0);
        } else {
            source->CopyPixelsTo(*this);
            source->CopySettingsTo(*this);
        }
    } catch (...) {
        EndUpdate();
        Changed();
        throw;
    }
    EndUpdate();
    Changed();
}

void TCustomBitmap32::CopyPixelsTo(TCustomBitmap32 &dst) const {
    dst.SetSize(FWidth, FHeight);
    // Copying onto itself needs nothing, and the regions handed to MoveDWords would be the same
    // one.
    if (!Empty() && &dst != this) {
        MoveDWords(FBits, dst.FBits, FWidth * FHeight);
    }
}

void TCustomBitmap32::CopySettingsTo(TCustomBitmap32 &dst) const {
    dst.SetDrawMode(FDrawMode);
    dst.SetCombineMode(FCombineMode);
    dst.SetWrapMode(FWrapMode);
    dst.SetMasterAlpha(FMasterAlpha);
    dst.SetOuterColor(FOuterColor);
    // Gives dst a resampler of its own of the same class; the properties are copied onto it
    // afterwards. The clip rectangle is not among the settings copied.
    dst.SetResamplerClassName(GetResamplerClassName());
    if (FResampler && dst.FResampler) {
        dst.FResampler->Assign(*FResampler);
    }
}

// Clips value to the bitmap; a rectangle wholly outside becomes all zeros. The fixed-point copies,
// FClipping and the wrap functions are derived from the result, so FClipRect must not be changed
// anywhere else.
void TCustomBitmap32::SetClipRect(const TRect &value) {
    IntersectRects(FClipRect, value, BoundsRect());
    FFixedClipRect = {FixedFromInt(FClipRect.Left), FixedFromInt(FClipRect.Top),
                      FixedFromInt(FClipRect.Right), FixedFromInt(FClipRect.Bottom)};
    // 24.8 fixed point covers 2^23 pixels; wider bitmaps wrap as the 32-bit original did.
    auto to248 = [](int32_t v) { return rtl::WrapToInt32(int64_t(v) * 256); };
    F256ClipRect = {to248(FClipRect.Left), to248(FClipRect.Top), to248(FClipRect.Right),
                    to248(FClipRect.Bottom)};
    FClipping = !(FClipRect == BoundsRect());
    RebuildWrapProcs();
}

void TCustomBitmap32::ResetClipRect() {
    SetClipRect(BoundsRect());
}

void TCustomBitmap32::RebuildWrapProcs() {
    // The wrap functions take an inclusive maximum: a clip of 0..100 wraps within 0..99.
    WrapProcHorz = FastWrapProcFor(FWrapMode, FClipRect.Left, FClipRect.Right - 1);
    WrapProcVert = FastWrapProcFor(FWrapMode, FClipRect.Top, FClipRect.Bottom - 1);
}

void TCustomBitmap32::SetDrawMode(TDrawMode value) {
    if (FDrawMode != value) {
        FDrawMode = value;
        Changed();
    }
}

void TCustomBitmap32::SetCombineMode(TCombineMode value) {
    if (FCombineMode != value) {
        FCombineMode = value;
        Changed();
    }
}

void TCustomBitmap32::SetWrapMode(TWrapMode value) {
    if (FWrapMode != value) {
        FWrapMode = value;
        // Comes before Changed, so a handler that redraws at once already uses the new mode.
        RebuildWrapProcs();
        Changed();
    }
}

void TCustomBitmap32::SetMasterAlpha(uint32_t value) {
    if (FMasterAlpha != value) {
        FMasterAlpha = value;
        Changed();
    }
}

// Takes ownership and deletes the previous resampler, so pointers to that one become invalid. Null
// is ignored, which keeps a resampler in place.
void TCustomBitmap32::SetResampler(TCustomResampler *value) {
    if (value == nullptr || value == FResampler.get()) {
        return;
    }
    FResampler.reset(value);
    Changed();
}

std::string TCustomBitmap32::GetResamplerClassName() const {
    return FResampler ? FResampler->ClassName() : std::string();
}

void TCustomBitmap32::SetResamplerClassName(const std::string &value) {
    if (value.empty() || value == GetResamplerClassName()) {
        return;
    }
    // Passing the bitmap is enough, because a resampler's constructor installs itself in the
    // bitmap it receives.
    CreateResamplerByName(value, this);
}

void TCustomBitmap32::Clear() {
    Clear(0xFF000000u);
}

void TCustomBitmap32::Clear(TColor32 fillColor) {
    if (Empty()) {
        return;
    }
    if (!FMeasuringMode) {
        // With a clip rectangle set, just that part is filled; without one the whole array is
        // filled in one run.
        if (FClipping) {
            FillRect(FClipRect.Left, FClipRect.Top, FClipRect.Right, FClipRect.Bottom, fillColor);
        } else {
            FillDWords(FBits, FWidth * FHeight, fillColor);
        }
    }
    Changed();
}

void TCustomBitmap32::ResetAlpha() {
    ResetAlpha(255);
}

void TCustomBitmap32::ResetAlpha(uint32_t alphaValue) {
    if (!FMeasuringMode && FBits) {
        // Only the low byte counts, so 256 acts as 0. With 255, pixel 0x80112233 becomes
        // 0xFF112233. The clip rectangle plays no part here.
        const uint32_t a = (alphaValue & 0xFF) << 24;
        const int32_t n = FWidth * FHeight;
        for (int32_t i = 0; i < n; ++i) {
            FBits[i] = (FBits[i] & 0x00FFFFFFu) | a;
        }
    }
    Changed();
}

// The pixel array moves as one linear block, so horizontal rolling carries pixels across rows.
void TCustomBitmap32::Roll(int32_t dx, int32_t dy, bool fillBack, TColor32 fillColor) {
    if (Empty() || (dx == 0 && dy == 0)) {
        return;
    }
    // Nothing of the picture would remain in view. Without fillBack the bitmap is then left
    // exactly as it was, and no change is reported.
    if (std::abs(dx) >= FWidth || std::abs(dy) >= FHeight) {
        if (fillBack) {
            Clear(fillColor);
        }
        return;
    }
    const int64_t n = int64_t(FWidth) * FHeight;
    // In a 4 x 3 bitmap, dx = 1 and dy = 1 give a shift of 5: pixel (0, 0) lands on (1, 1), while
    // (3, 0) runs over the row end to (0, 2). Source and target overlap, hence memmove.
    const int64_t shift = dx + int64_t(dy) * FWidth;
    if (shift > 0) {
        std::memmove(FBits + shift, FBits, size_t(n - shift) * 4);
    } else if (shift < 0) {
        std::memmove(FBits, FBits - shift, size_t(n + shift) * 4);
    }
    if (fillBack) {
        TRect r;
        // r is where the moved picture lies within the bitmap. The rest is filled as one
        // full-width strip and one side strip: in the 4 x 3 example, row 0 and then column 0 of
        // rows 1 and 2, which also covers the pixels that ran over.
        IntersectRects(r, {dx, dy, dx + FWidth, dy + FHeight}, BoundsRect());
        if (r.Top > 0) {
            FillRect(0, 0, FWidth, r.Top, fillColor);
        } else {
            FillRect(0, r.Bottom, FWidth, FHeight, fillColor);
        }
        if (r.Left > 0) {
            FillRect(0, r.Top, r.Left, r.Bottom, fillColor);
        } else {
            FillRect(r.Right, r.Top, FWidth, r.Bottom, fillColor);
        }
    }
    Changed();
}

void TCustomBitmap32::FlipHorz(TCustomBitmap32 *dst) {
    if (dst != nullptr && dst != this) {
        // Holds back OnChange from the resize until the mirrored pixels are in place.
        dst->BeginUpdate();
        dst->SetSize(FWidth, FHeight);
        for (int32_t y = 0; y < FHeight; ++y) {
            const TColor32 *s = GetScanLine(y);
            TColor32 *d = dst->GetScanLine(y);
            for (int32_t x = 0; x < FWidth; ++x) {
                d[FWidth - 1 - x] = s[x];
            }
        }
        dst->EndUpdate();
        dst->Changed();
        return;
    }
    for (int32_t y = 0; y < FHeight; ++y) {
        std::reverse(GetScanLine(y), GetScanLine(y) + FWidth);
    }
    Changed();
}

void TCustomBitmap32::FlipVert(TCustomBitmap32 *dst) {
    if (dst != nullptr && dst != this) {
        dst->SetSize(FWidth, FHeight);
        for (int32_t y = 0; y < FHeight; ++y) {
            MoveDWords(GetScanLine(y), dst->GetScanLine(FHeight - 1 - y), FWidth);
        }
        dst->Changed();
        return;
    }
    // One spare row is enough to swap rows pairwise from the outside in. With an odd height the
    // middle row stays: for 5 rows, 0 swaps with 4 and 1 with 3.
    std::vector<TColor32> row(static_cast<size_t>(FWidth));
    for (int32_t y = 0; y < FHeight / 2; ++y) {
        TColor32 *a = GetScanLine(y);
        TColor32 *b = GetScanLine(FHeight - 1 - y);
        MoveDWords(a, row.data(), FWidth);
        MoveDWords(b, a, FWidth);
        MoveDWords(row.data(), b, FWidth);
    }
    Changed();
}

namespace {
// Quarter turns: clockwise sends (x, y) to (H - 1 - y, x); counter-clockwise to (y, W - 1 - x).
void RotateInto(const TCustomBitmap32 &src, TCustomBitmap32 &dst, bool clockwise) {
    const int32_t w = src.GetWidth();
    const int32_t h = src.GetHeight();
    // The sides trade places: a 3 x 2 source gives a 2 x 3 result, and its pixel (2, 0) goes to
    // (1, 2) clockwise or (0, 0) counter-clockwise. dst must not be src, since resizing discards
    // the pixels still to be read.
    dst.SetSize(h, w);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (clockwise) {
                dst.SetPixel(h - 1 - y, x, src.GetPixel(x, y));
            } else {
                dst.SetPixel(y, w - 1 - x, src.GetPixel(x, y));
            }
        }
    }
}
} // namespace

void TCustomBitmap32::Rotate90(TCustomBitmap32 *dst) {
    if (dst != nullptr && dst != this) {
        dst->BeginUpdate();
        RotateInto(*this, *dst, true);
        dst->EndUpdate();
        dst->Changed();
        return;
    }
    // Turning in place goes through a temporary, because the resize would destroy the source
    // pixels.
    TCustomBitmap32 tmp;
    RotateInto(*this, tmp, true);
    tmp.CopyPixelsTo(*this);
}

void TCustomBitmap32::Rotate270(TCustomBitmap32 *dst) {
    if (dst != nullptr && dst != this) {
        dst->BeginUpdate();
        RotateInto(*this, *dst, false);
        dst->EndUpdate();
        dst->Changed();
        return;
    }
    TCustomBitmap32 tmp;
    RotateInto(*this, tmp, false);
    tmp.CopyPixelsTo(*this);
}

void TCustomBitmap32::Rotate180(TCustomBitmap32 *dst) {
    const int32_t n = FWidth * FHeight;
    if (dst != nullptr && dst != this) {
        dst->SetSize(FWidth, FHeight);
        for (int32_t i = 0; i < n; ++i) {
            // Reversing the linear array turns both axes at once: in a 3 x 2 bitmap, index 1,
            // pixel (1, 0), goes to index 4, pixel (1, 1).
            dst->FBits[n - 1 - i] = FBits[i];
        }
        dst->Changed();
        return;
    }
    if (n > 0) {
        std::reverse(FBits, FBits + n);
    }
    Changed();
}

// The Draw overloads hand the work to the source, so the source's draw mode, combine handler and,
// when stretching, resampler apply, while this bitmap contributes its clip rectangle.
void TCustomBitmap32::Draw(int32_t dstX, int32_t dstY, TCustomBitmap32 *src) {
    if (src) {
        src->DrawTo(this, dstX, dstY);
    }
}

void TCustomBitmap32::Draw(int32_t dstX, int32_t dstY, const TRect &srcRect, TCustomBitmap32 *src) {
    if (src) {
        src->DrawTo(this, dstX, dstY, srcRect);
    }
}

void TCustomBitmap32::Draw(const TRect &dstRect, const TRect &srcRect, TCustomBitmap32 *src) {
    if (src) {
        src->DrawTo(this, dstRect, srcRect);
    }
}

void TCustomBitmap32::DrawTo(TCustomBitmap32 *dst) {
    DrawTo(dst, 0, 0);
}

void TCustomBitmap32::DrawTo(TCustomBitmap32 *dst, int32_t dstX, int32_t dstY) {
    DrawTo(dst, dstX, dstY, BoundsRect());
}

void TCustomBitmap32::DrawTo(TCustomBitmap32 *dst, int32_t dstX, int32_t dstY,
                             const TRect &srcRect) {
    TransferBlock(dst, dstX, dstY, dst ? dst->GetClipRect() : TRect{}, this, srcRect, FDrawMode,
                  OnPixelCombine);
}

void TCustomBitmap32::DrawTo(TCustomBitmap32 *dst, const TRect &dstRect) {
    DrawTo(dst, dstRect, BoundsRect());
}

void TCustomBitmap32::DrawTo(TCustomBitmap32 *dst, const TRect &dstRect, const TRect &srcRect) {
    TransferStretched(dst, dstRect, dst ? dst->GetClipRect() : TRect{}, this, srcRect,
                      FResampler.get(), FDrawMode, OnPixelCombine);
}

// ---- TBitmap32 --------------------------------------------------------------------------

namespace {
// Read whenever a TBitmap32 is constructed; changing it does not affect bitmaps that already
// exist.
TBackendFactory GPlatformBackendFactory = nullptr;
}

void SetPlatformBackendFactory(TBackendFactory factory) {
    GPlatformBackendFactory = factory;
}

TBackendFactory PlatformBackendFactory() {
    return GPlatformBackendFactory;
}

TBitmap32::TBitmap32() {
    TBackendFactory factory = GPlatformBackendFactory;
#ifdef WB_RASTER_PLATFORM
    // A registered factory takes precedence over the platform's back end. With neither, the bitmap
    // keeps the memory back end from the base constructor.
    if (factory == nullptr) {
        factory = PlatformBackendClass;
    }
#endif
    if (factory != nullptr) {
        SetBackend(factory());
    }
}

TBitmap32::~TBitmap32() {
    // Must run here, while this class's DiscardBackend is still the one called; from the base
    // destructor the canvas handler would not be detached.
    DestroyStorage();
}

void TBitmap32::CopySettingsTo(TCustomBitmap32 &dst) const {
    TCustomBitmap32::CopySettingsTo(dst);
    // The font travels only when dst is a TBitmap32 and both back ends support fonts; otherwise
    // the rest of the settings are copied without it.
    auto *from = dynamic_cast<IFontSupport *>(GetBackend());
    auto *to = dynamic_cast<TBitmap32 *>(&dst) != nullptr
                   ? dynamic_cast<IFontSupport *>(dst.GetBackend())
                   : nullptr;
    if (from != nullptr && to != nullptr) {
        to->SetFont(from->GetFont());
    }
}

void TBitmap32::SetBackend(TCustomBackend *backend) {
    if (auto *canvas = dynamic_cast<ICanvasSupport *>(backend)) {
        // Drawing through the canvas bypasses the bitmap's own methods, so this is how the bitmap
        // learns of it and notifies its listeners.
        canvas->OnCanvasChange = [this] { Changed(); };
    }
    TCustomBitmap32::SetBackend(backend);
}

void TBitmap32::DiscardBackend() {
    if (auto *canvas = dynamic_cast<ICanvasSupport *>(GetBackend())) {
        // The handler captures this bitmap, so it goes before the base class gives up the
        // reference; another holder may keep the back end alive.
        canvas->OnCanvasChange = nullptr;
    }
    TCustomBitmap32::DiscardBackend();
}

bool TBitmap32::CanvasAllocated() const {
    auto *c = dynamic_cast<ICanvasSupport *>(GetBackend());
    return c != nullptr && c->CanvasAllocated();
}

void TBitmap32::DeleteCanvas() {
    if (auto *c = dynamic_cast<ICanvasSupport *>(GetBackend())) {
        c->DeleteCanvas();
    }
}

void TBitmap32::BackendChangingNotify() {
    // Called at the start of ChangeSize, before the surface is released, so the canvas does not
    // outlive the pixels it draws on.
    DeleteCanvas();
}

void TBitmap32::BackendChangedNotify() {
    // The base version goes first, so OnHandleChanged handlers find the new pixel pointer and clip
    // rectangle.
    TCustomBitmap32::BackendChangedNotify();
    if (OnHandleChanged) {
        OnHandleChanged(this);
    }
}

} // namespace raster
