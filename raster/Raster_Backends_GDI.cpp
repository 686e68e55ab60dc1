// The platform back end on our canvas, and the device side of TBitmap32.
#include "raster/Raster_Backends_GDI.h"

#include "raster/Raster_Resamplers.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace raster {

namespace {

// Text is measured on this canvas while a bitmap has no pixels of its own.
struct TMeasuringCanvas {
    // Held by TextExtent from selecting the font until the size is read, because every back end
    // without pixels shares this one canvas and another thread could otherwise swap the font in
    // between.
    std::mutex Lock;
    uint32_t Bits[8 * 8] = {};
    // Declared after Bits because it is built on a pointer to them. The last argument is the row
    // length in bytes, 8 pixels of 4 bytes.
    gfx::TPixelCanvas Canvas{Bits, 8, 8, 32};
};

// The function-local static is built on the first call, and the language makes that first
// construction thread-safe. Later use of the canvas still needs Lock.
TMeasuringCanvas &MeasuringCanvas() {
    static TMeasuringCanvas m;
    return m;
}

// The interfaces are not bases of TCustomBackend, so only a run-time cast across the concrete
// object can find them. A null back end gives a null cast and so raises the same exception. The
// reference points into the back end itself and must not be kept past its replacement.
template <class I> I &Require(TCustomBackend *backend) {
    I *i = dynamic_cast<I *>(backend);
    if (i == nullptr) {
        throw rtl::EInvalidCast(std::string_view("Interface not supported"));
    }
    return *i;
}

} // namespace

TCustomBackend *PlatformBackendClass() {
    return new TGDIBackend();
}

// The handler captures this, which holds because the back end owns the font. It compares the font
// with the snapshot taken by RecreateFontWithQuality: after fqNonAntialiased is set, a new colour
// keeps that quality, while a new height puts it back to fqDefault.
TGDIBackend::TGDIBackend() : FFont(std::make_unique<gfx::TFont>()) {
    FFont->OnChange = [this] {
        // A new font handle would have the default quality; the colour is not part of it.
        if (FFontQuality != fqDefault && !SameFontButColour(*FFont, FQualityFont)) {
            FFontQuality = fqDefault;
        }
        if (OnFontChange) {
            OnFontChange();
        }
    };
}

// Gives a copy of a the colour of b before comparing, so a difference in colour alone can't make
// the result false.
bool TGDIBackend::SameFontButColour(const gfx::TFont &a, const gfx::TFont &b) {
    gfx::TFont c = a;
    c.SetColor(b.GetColor());
    return c.SameAs(b);
}

// Leaves FFont untouched, so no font change is reported. The snapshot is what later font changes
// are measured against; without it the next colour change could drop the quality just set.
void TGDIBackend::RecreateFontWithQuality(TFontQuality quality) {
    FFontQuality = quality;
    FQualityFont = *FFont;
}

// The pixels have to be released here: once this destructor has finished, a virtual call from the
// base class no longer reaches this ReleaseSurface.
TGDIBackend::~TGDIBackend() {
    DeleteCanvas();
    ReleaseSurface();
}

// The unnamed flag is ignored, since the memory is zeroed in either case. The size fields are set
// only once the memory is there, because the canvas, the text code and DrawTo use them as the
// extent of FBits.
void TGDIBackend::AllocateSurface(int32_t newWidth, int32_t newHeight, bool) {
    FBitmapInfo.bmiHeader.biWidth = newWidth;
    // Negative height marks the rows as top-down, matching FBits, where row 0 comes first. A 10 x
    // 5 surface gets biHeight -5 and biSizeImage 200.
    FBitmapInfo.bmiHeader.biHeight = -newHeight;
    FBitmapInfo.bmiHeader.biSizeImage = uint32_t(newWidth) * uint32_t(newHeight) * 4;
    try {
        FBits = AllocatePixels(newWidth, newHeight);
    } catch (const rtl::EOutOfMemory &) {
        throw EBitmapException(std::string_view("Can't allocate the DIB handle"));
    }
    std::memset(FBits, 0, size_t(newWidth) * size_t(newHeight) * 4);
    FSurfaceWidth = newWidth;
    FSurfaceHeight = newHeight;
}

// The canvas goes first because it wraps FBits and would otherwise be left pointing at freed
// memory.
void TGDIBackend::ReleaseSurface() {
    DeleteCanvas();
    FreePixels(FBits);
    FBits = nullptr;
    FSurfaceWidth = FSurfaceHeight = 0;
}

// Built on first use and then kept. It takes the pixel pointer and size at construction, so it
// must be deleted whenever the surface changes. Rows are packed without padding, hence a stride of
// width times 4.
gfx::TCanvas &TGDIBackend::GetCanvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<gfx::TPixelCanvas>(FBits, FSurfaceWidth, FSurfaceHeight,
                                                      FSurfaceWidth * 4);
        FCanvas->OnChange = [this] {
            // While FOwnDrawing is above zero the back end itself is drawing and reports the exact
            // area through ReportToOwner, so passing on the canvas change as well would announce
            // the same drawing twice.
            if (FOwnDrawing == 0 && OnCanvasChange) {
                OnCanvasChange();
            }
        };
    }
    return *FCanvas;
}

void TGDIBackend::DeleteCanvas() {
    FCanvas.reset();
}

gfx::TFont &TGDIBackend::GetFont() {
    return *FFont;
}

// Copies into the existing font object rather than replacing it, so references handed out by
// GetFont and the handler set in the constructor stay in force.
void TGDIBackend::SetFont(const gfx::TFont &font) {
    FFont->Assign(font);
    if (OnFontChange) {
        OnFontChange();
    }
}

void TGDIBackend::UpdateFont() {
    gfx::TCanvas &c = GetCanvas();
    c.SetFont(*FFont);
    // With a clear brush only the glyphs are drawn; a filled one would paint a box behind the text
    // over the bitmap's pixels.
    c.GetBrush().SetStyle(gfx::bsClear);
}

// A back end without an owner counts as not measuring, so it draws normally.
bool TGDIBackend::OwnerMeasuring() const {
    return FOwner != nullptr && FOwner->GetMeasuringMode();
}

void TGDIBackend::ReportToOwner(const TRect &area) {
    if (FOwner != nullptr) {
        FOwner->Changed(area, AreaInfoRect);
    }
}

// Common path of both positioned Textout overloads. Text goes through the mask when the quality is
// fqNonAntialiased, otherwise through the canvas. When measuring or without pixels nothing is
// drawn, but the area is still reported. A null clip means the whole surface.
void TGDIBackend::TextoutClipped(int32_t x, int32_t y, const TRect *clip,
                                 const rtl::UnicodeString &text) {
    UpdateFont();
    if (!OwnerMeasuring() && FBits != nullptr && FFontQuality == fqNonAntialiased) {
        TextoutWholePixels(
            x, y, clip != nullptr ? *clip : TRect{0, 0, FSurfaceWidth, FSurfaceHeight}, text);
    } else if (!OwnerMeasuring() && FBits != nullptr) {
        ++FOwnDrawing;
        // The scope exit lowers the counter even if drawing throws; a counter left above zero
        // would silence OnCanvasChange for good.
        const rtl::TScopeExit own([this]() noexcept { --FOwnDrawing; });
        gfx::TCanvas &c = GetCanvas();
        if (clip != nullptr) {
            c.IntersectClipRect(*clip);
        }
        c.TextOut(x, y, text);
        // The canvas is kept between calls, so a clip left in place would also cut off later
        // drawing by others.
        c.ResetClipRect();
    }
    const TSize size = TextExtent(text);
    // The area is one pixel larger than the measured text on the right and bottom and is not cut
    // to the clip: text of 30 x 12 at (10, 5) reports {10, 5, 41, 18}.
    ReportToOwner({x, y, x + size.cx + 1, y + size.cy + 1});
}

// Text without antialiasing: the font engine's coverage of the text, drawn white into a mask,
// decides each pixel whole (half covered or more).
void TGDIBackend::TextoutWholePixels(int32_t x, int32_t y, const TRect &clip,
                                     const rtl::UnicodeString &text) {
    const TSize extent = TextExtent(text);
    if (extent.cx <= 0 || extent.cy <= 0) {
        return;
    }
    // The mask starts at zero and is exactly as large as the text, so its pixel (i, j) belongs to
    // bitmap pixel (x + i, y + j).
    std::vector<uint32_t> mask(size_t(extent.cx) * size_t(extent.cy), 0);
    gfx::TPixelCanvas canvas(mask.data(), extent.cx, extent.cy, extent.cx * 4);
    gfx::TFont white = *FFont;
    white.SetColor(gfx::clWhite);
    canvas.SetFont(white);
    canvas.GetBrush().SetStyle(gfx::bsClear);
    canvas.TextOut(0, 0, text);
    const uint32_t rgb = gfx::ColorToRGB(FFont->GetColor());
    // The font colour has red in the low byte, a TColor32 has blue there, so the outer two
    // channels change places: 0x00336699 becomes 0xFF996633, fully opaque.
    const TColor32 colour =
        0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    TRect r;
    IntersectRects(r, clip, {0, 0, FSurfaceWidth, FSurfaceHeight});
    // The loop bounds keep each write inside both the clip and the surface, since FBits is written
    // directly with no canvas to clip it. For text at x = -3 and a clip from 0, i starts at 3 and
    // writes column 0.
    for (int32_t j = std::max(0, r.Top - y); j < extent.cy && y + j < r.Bottom; ++j) {
        for (int32_t i = std::max(0, r.Left - x); i < extent.cx && x + i < r.Right; ++i) {
            // White text has equal channels, so the low byte alone gives the coverage. A value of
            // 127 leaves the pixel as it was, 128 replaces it entirely; nothing is blended.
            if ((mask[size_t(j) * size_t(extent.cx) + size_t(i)] & 0xFF) >= 128) {
                FBits[size_t(y + j) * size_t(FSurfaceWidth) + size_t(x + i)] = colour;
            }
        }
    }
}

void TGDIBackend::Textout(int32_t x, int32_t y, const rtl::UnicodeString &text) {
    // The owner's clip rectangle applies only while its clipping is on. The overload with an
    // explicit clipRect uses that rectangle alone.
    if (FOwner != nullptr && FOwner->GetClipping()) {
        const TRect clip = FOwner->GetClipRect();
        TextoutClipped(x, y, &clip, text);
    } else {
        TextoutClipped(x, y, nullptr, text);
    }
}

void TGDIBackend::Textout(int32_t x, int32_t y, const TRect &clipRect,
                          const rtl::UnicodeString &text) {
    TextoutClipped(x, y, &clipRect, text);
}

void TGDIBackend::Textout(TRect &dstRect, uint32_t flags, const rtl::UnicodeString &text) {
    UpdateFont();
    if (!OwnerMeasuring() && FBits != nullptr) {
        ++FOwnDrawing;
        const rtl::TScopeExit own([this]() noexcept { --FOwnDrawing; });
        gfx::TRect r = dstRect;
        GetCanvas().DrawText(text, r, flags);
    }
    ReportToOwner(dstRect);
}

TSize TGDIBackend::TextExtent(const rtl::UnicodeString &text) {
    // With pixels present the bitmap's own canvas measures, without taking the shared lock. The
    // font is selected in both branches because the canvas may still hold another one.
    if (FBits != nullptr) {
        gfx::TCanvas &c = GetCanvas();
        c.SetFont(*FFont);
        const gfx::TSize s = c.TextExtent(text);
        return {s.cx, s.cy};
    }
    TMeasuringCanvas &m = MeasuringCanvas();
    std::lock_guard<std::mutex> guard(m.Lock);
    m.Canvas.SetFont(*FFont);
    const gfx::TSize s = m.Canvas.TextExtent(text);
    return {s.cx, s.cy};
}

// Null tells the caller that there are no pixels; otherwise the canvas is created on demand, and
// it remains the property of the back end.
gfx::TCanvas *TGDIBackend::GetHandle() {
    return FBits != nullptr ? &GetCanvas() : nullptr;
}

void TGDIBackend::Draw(const TRect &dstRect, const TRect &srcRect, gfx::TCanvas &src) {
    if (FBits == nullptr) {
        return;
    }
    if (!OwnerMeasuring()) {
        ++FOwnDrawing;
        const rtl::TScopeExit own([this]() noexcept { --FOwnDrawing; });
        GetCanvas().CopyRect(dstRect, src, srcRect);
    }
    // Reported in measuring mode too, where the copy is skipped, so the owner learns the area
    // without its pixels changing.
    ReportToOwner(dstRect);
}

void TGDIBackend::DrawTo(gfx::TCanvas &dst, int32_t dstX, int32_t dstY) {
    if (FBits == nullptr) {
        return;
    }
    dst.DrawPixels32({dstX, dstY, dstX + FSurfaceWidth, dstY + FSurfaceHeight}, FBits,
                     FSurfaceWidth, FSurfaceHeight, FSurfaceWidth * 4,
                     {0, 0, FSurfaceWidth, FSurfaceHeight});
}

void TGDIBackend::DrawTo(gfx::TCanvas &dst, const TRect &dstRect, const TRect &srcRect) {
    if (FBits == nullptr) {
        return;
    }
    dst.DrawPixels32(dstRect, FBits, FSurfaceWidth, FSurfaceHeight, FSurfaceWidth * 4, srcRect);
}

void TGDIBackend::DoPaint(TBitmap32 &buffer, const TRectList &invalidRects, gfx::TCanvas &canvas,
                          const TRect &viewport) {
    if (buffer.Empty()) {
        return;
    }
    // Source and destination have the same size, so nothing is scaled. With the viewport's corner
    // at (10, 20), the buffer rectangle {5, 5, 15, 15} lands on {15, 25, 25, 35}.
    const auto copy = [&](const TRect &src) {
        TRect dst = src;
        MoveRect(dst, viewport.Left, viewport.Top);
        canvas.DrawPixels32(dst, buffer.GetBits(), buffer.GetWidth(), buffer.GetHeight(),
                            buffer.GetWidth() * 4, src);
    };
    if (invalidRects.GetCount() == 0) {
        copy({0, 0, viewport.Width(), viewport.Height()});
        return;
    }
    for (int32_t i = 0; i < invalidRects.GetCount(); ++i) {
        copy(invalidRects.List()[i]);
    }
}

void InitializePlatformSide() {
    if (!SystemColorResolver) {
        SystemColorResolver = [](int32_t index) { return int32_t(gfx::GetSysColor(index)); };
    }
}

namespace {
bool Supports(TCustomBackend *b, TBackendInterface i) {
    switch (i) {
    case biCanvas:
        return dynamic_cast<ICanvasSupport *>(b) != nullptr;
    case biFont:
        return dynamic_cast<IFontSupport *>(b) != nullptr;
    case biText:
        return dynamic_cast<ITextSupport *>(b) != nullptr;
    case biDeviceContext:
        return dynamic_cast<IDeviceContextSupport *>(b) != nullptr;
    case biBitmapContext:
        return dynamic_cast<IBitmapContextSupport *>(b) != nullptr;
    case biPaint:
        return dynamic_cast<IPaintSupport *>(b) != nullptr;
    }
    return false;
}
} // namespace

void EnsureBackendSupport(TCustomBitmap32 &bitmap,
                          std::initializer_list<TBackendInterface> interfaces,
                          TBackendSupportMode mode, bool clearOnSwitch, TCustomBackend *&released) {
    // Starts from the answer for an empty list: bsmAll then passes, while bsmAny fails and causes
    // a switch. The loop stops at the first interface that settles the result.
    bool pass = mode == bsmAll;
    for (TBackendInterface i : interfaces) {
        const bool s = Supports(bitmap.GetBackend(), i);
        if (mode == bsmAll && !s) {
            pass = false;
            break;
        }
        if (mode == bsmAny && s) {
            pass = true;
            break;
        }
    }
    // Null tells the caller that no switch took place, and ReinstateBackend then does nothing, so
    // the two calls can be paired without a further test.
    released = nullptr;
    if (pass) {
        return;
    }
    if (clearOnSwitch) {
        // Emptied before the old back end is detached, so there are no pixels left to carry over
        // to the new one.
        bitmap.SetSize(0, 0);
    }
    released = bitmap.ReleaseBackend();
    bitmap.SetBackend(PlatformBackendClass());
}

void ReinstateBackend(TCustomBitmap32 &bitmap, TCustomBackend *released) {
    if (released != nullptr) {
        bitmap.SetBackend(released);
    }
}

// ---- TBitmap32, device side -------------------------------------------------------------

gfx::TCanvas &TBitmap32::GetCanvas() {
    return Require<ICanvasSupport>(GetBackend()).GetCanvas();
}

gfx::TFont &TBitmap32::GetFont() {
    return Require<IFontSupport>(GetBackend()).GetFont();
}

void TBitmap32::SetFont(const gfx::TFont &font) {
    Require<IFontSupport>(GetBackend()).SetFont(font);
}

void TBitmap32::UpdateFont() {
    Require<IFontSupport>(GetBackend()).UpdateFont();
}

gfx::TCanvas *TBitmap32::GetHandle() {
    return Require<IDeviceContextSupport>(GetBackend()).GetHandle();
}

TBitmapHandle TBitmap32::GetBitmapHandle() {
    return Require<IBitmapContextSupport>(GetBackend()).GetBitmapHandle();
}

TBitmapInfo TBitmap32::GetBitmapInfo() {
    return Require<IBitmapContextSupport>(GetBackend()).GetBitmapInfo();
}

void TBitmap32::Textout(int32_t x, int32_t y, const rtl::UnicodeString &text) {
    Require<ITextSupport>(GetBackend()).Textout(x, y, text);
}

void TBitmap32::Textout(int32_t x, int32_t y, const TRect &clipRect,
                        const rtl::UnicodeString &text) {
    Require<ITextSupport>(GetBackend()).Textout(x, y, clipRect, text);
}

void TBitmap32::Textout(const TRect &dstRect, uint32_t flags, const rtl::UnicodeString &text) {
    // The back end's overload takes a non-const rectangle, so a local copy is passed and the
    // caller's stays unchanged.
    TRect copy = dstRect;
    Require<ITextSupport>(GetBackend()).Textout(copy, flags, text);
}

TSize TBitmap32::TextExtent(const rtl::UnicodeString &text) {
    return Require<ITextSupport>(GetBackend()).TextExtent(text);
}

int32_t TBitmap32::TextWidth(const rtl::UnicodeString &text) {
    return TextExtent(text).cx;
}

int32_t TBitmap32::TextHeight(const rtl::UnicodeString &text) {
    return TextExtent(text).cy;
}

void TBitmap32::DrawTo(gfx::TCanvas &dst, int32_t dstX, int32_t dstY) {
    // The test comes before Require, so an empty bitmap draws nothing and raises no exception even
    // if its back end lacks the interface.
    if (!Empty()) {
        Require<IDeviceContextSupport>(GetBackend()).DrawTo(dst, dstX, dstY);
    }
}

void TBitmap32::DrawTo(gfx::TCanvas &dst, const TRect &dstRect, const TRect &srcRect) {
    if (!Empty()) {
        Require<IDeviceContextSupport>(GetBackend()).DrawTo(dst, dstRect, srcRect);
    }
}

void TBitmap32::Draw(const TRect &dstRect, const TRect &srcRect, gfx::TCanvas &src) {
    if (!Empty()) {
        Require<IDeviceContextSupport>(GetBackend()).Draw(dstRect, srcRect, src);
    }
}

namespace {

// White text on transparent black at S = 2^aaLevel times the font size, averaged into blocks of
// S x S: each pixel of the result gets Color's RGB and the block's mean coverage as alpha.
void RenderSupersampled(TBitmap32 &source, TBitmap32 &out, const rtl::UnicodeString &text,
                        int32_t aaLevel, TColor32 color) {
    // For aaLevel 2, s is 4 and each result pixel averages 16 large ones.
    const int32_t s = 1 << aaLevel;
    TBitmap32 big;
    gfx::TFont font = source.GetFont();
    font.SetHeight(font.GetHeight() * s);
    font.SetColor(0xFFFFFF);
    // Only the font's attributes are copied, not the quality set on the source, so the large text
    // is drawn with the new bitmap's own quality.
    big.SetFont(font);
    const TSize extent = big.TextExtent(text + u" ");
    // The extra s makes up for the rounding down in the shift below: at s = 4 an extent of 21
    // gives 25, so 6 result pixels covering 24 large ones, where 21 alone would give 5 and lose
    // the last column.
    big.SetSize(extent.cx + s, extent.cy + s);
    big.Clear(0);
    big.Textout(0, 0, text);
    out.SetSize(big.GetWidth() >> aaLevel, big.GetHeight() >> aaLevel);
    for (int32_t y = 0; y < out.GetHeight(); ++y) {
        for (int32_t x = 0; x < out.GetWidth(); ++x) {
            uint32_t sum = 0;
            for (int32_t j = 0; j < s; ++j) {
                const TColor32 *p = big.GetPixelPtr(x * s, y * s + j);
                for (int32_t i = 0; i < s; ++i) {
                    sum += p[i] & 0xFF;
                }
            }
            // Shifting by 2 * aaLevel divides by s * s. At level 2 a fully covered block sums to
            // 16 * 255 = 4080, and 4080 >> 4 is 255. The colour's own alpha is left out here and
            // applied by RenderText.
            out.SetPixel(x, y, (color & 0x00FFFFFFu) | ((sum >> (2 * aaLevel)) << 24));
        }
    }
}

// The font engine's own antialiasing: the coverage of white text becomes the alpha.
void RenderDirect(TBitmap32 &source, TBitmap32 &out, const rtl::UnicodeString &text,
                  TColor32 color) {
    const TSize extent = source.TextExtent(text + u" ");
    // The text is drawn from the corner of this bitmap, so anything beyond the source's width or
    // height is cut off before blending.
    out.SetSize(std::min(extent.cx, source.GetWidth()), std::min(extent.cy, source.GetHeight()));
    out.SetFont(source.GetFont());
    // The copy takes the font as recreated with its quality, as a shared font handle would.
    Require<IFontSupport>(out.GetBackend())
        .RecreateFontWithQuality(Require<IFontSupport>(source.GetBackend()).GetFontQuality());
    out.Clear(0);
    // This comes after the quality is set, which works because a change of colour alone doesn't
    // reset it.
    out.GetFont().SetColor(0xFFFFFF);
    out.Textout(0, 0, text);
    const int32_t n = out.GetWidth() * out.GetHeight();
    TColor32 *bits = out.GetBits();
    for (int32_t i = 0; i < n; ++i) {
        // The canvas makes the pixels it draws opaque; untouched pixels are still 0.
        if (bits[i] != 0) {
            // A drawn pixel 0xFF808080 with colour 0xC0FF0000 becomes 0x80FF0000; the 0xC0 follows
            // later as master alpha.
            bits[i] = (color & 0x00FFFFFFu) | ((bits[i] & 0xFF) << 24);
        }
    }
}

} // namespace

// Draws the text into a temporary bitmap whose alpha is the coverage, then blends that onto this
// one. Level -1 uses the font engine's antialiasing, 0 whole pixels, and 1 to 4 supersampling by 2
// to 16 in each direction. Levels outside this range are clamped.
void TBitmap32::RenderText(int32_t x, int32_t y, const rtl::UnicodeString &text, int32_t aaLevel,
                           TColor32 color) {
    if (Empty()) {
        return;
    }
    aaLevel = std::clamp(aaLevel, -1, 4);
    IFontSupport &font = Require<IFontSupport>(GetBackend());
    font.RecreateFontWithQuality(aaLevel < 0 ? fqAntialiased : fqNonAntialiased);
    // Runs on leaving the function, also by an exception, so the quality chosen for this call
    // doesn't affect later text output. It sets fqDefault, not the quality in force before.
    const rtl::TScopeFinally restore([&font] { font.RecreateFontWithQuality(fqDefault); });
    TBitmap32 b;
    if (aaLevel > 0) {
        RenderSupersampled(*this, b, text, aaLevel, color);
    } else {
        RenderDirect(*this, b, text, color);
    }
    b.SetDrawMode(dmBlend);
    // The text bitmap's alpha holds coverage only, so the colour's own transparency is brought in
    // here for the whole blend.
    b.SetMasterAlpha(color >> 24);
    b.SetCombineMode(GetCombineMode());
    b.DrawTo(this, x, y);
}

// Bounds the memory of a large stretched drawing to one tile of at most 1024 x 1024.
void TBitmap32::TileTo(gfx::TCanvas &dst, const TRect &dstRect, const TRect &srcRect) {
    constexpr int32_t kTile = 1024;
    const int32_t w = dstRect.Width(), h = dstRect.Height();
    if (h <= 0 || w <= 0) {
        return;
    }
    TBitmap32 buffer;
    for (int32_t ty = 0; ty < h; ty += kTile) {
        for (int32_t tx = 0; tx < w; tx += kTile) {
            const int32_t tw = std::min(kTile, w - tx), th = std::min(kTile, h - ty);
            buffer.SetSize(tw, th);
            TRect shifted = dstRect;
            // The full destination is shifted, not cut, so every tile keeps the same scale and the
            // buffer's bounds do the clipping. For a dstRect of {100, 50, 1600, 800} the second
            // tile has tx = 1024 and tw = 476; shifted is {-1024, 0, 476, 750}, and the tile lands
            // on {1124, 50, 1600, 800}.
            MoveRect(shifted, -dstRect.Left - tx, -dstRect.Top - ty);
            TransferStretched(&buffer, shifted, buffer.BoundsRect(), this, srcRect, GetResampler(),
                              GetDrawMode(), OnPixelCombine);
            buffer.DrawTo(dst,
                          {dstRect.Left + tx, dstRect.Top + ty, dstRect.Left + tx + tw,
                           dstRect.Top + ty + th},
                          {0, 0, tw, th});
        }
    }
}

} // namespace raster
