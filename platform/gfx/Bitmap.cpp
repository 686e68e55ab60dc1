// TBitmap: 32-bit pixels in our own memory with a canvas drawing straight into them.
#include "platform/gfx/Bitmap.h"

#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/ImageCodecs_p.h"
#include "platform/gfx/QtBridge_p.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LargeBlocks.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

namespace gfx {

namespace {

// count pixels of value, in memory the system backs with huge pages when large (see NewImage32).
std::vector<uint32_t> NewPixels(size_t count, uint32_t value) {
    std::vector<uint32_t> pixels;
    pixels.reserve(count);
    rtl::AdviseLargeBlock(pixels.data(), count * 4);
    pixels.assign(count, value);
    return pixels;
}

} // namespace

namespace qt {

QImage NewImage32(int width, int height, bool alpha) {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!image.isNull()) {
        rtl::AdviseLargeBlock(image.bits(), size_t(image.sizeInBytes()));
    }
    return image;
}

QImage ImageOf(const TBitmap &bitmap) {
    if (bitmap.Empty()) {
        return QImage();
    }
    const uint32_t *row = bitmap.ScanLine(0);
    return QImage(reinterpret_cast<const uchar *>(row), bitmap.GetWidth(), bitmap.GetHeight(),
                  bitmap.StrideBytes(), QImage::Format_RGB32);
}

void SetImage(TBitmap &bitmap, const QImage &image) {
    // Alpha stays in the words (what ScanLine of a pf32bit bitmap shows); opaque images get 255.
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    bitmap.SetSize(0, 0);
    bitmap.SetSize(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        std::memcpy(bitmap.ScanLine(y), rgb.constScanLine(y), size_t(rgb.width()) * 4);
    }
}

} // namespace qt

TBitmap::TBitmap() {
    FCanvas = std::make_unique<TPixelCanvas>(nullptr, 0, 0, 0);
}

TBitmap::TBitmap(int32_t width, int32_t height) : TBitmap() {
    SetSize(width, height);
}

TBitmap::TBitmap(const TBitmap &other) : TBitmap() {
    *this = other;
}

TBitmap &TBitmap::operator=(const TBitmap &other) {
    if (this != &other) {
        FPixelFormat = other.FPixelFormat;
        FTransparentMode = other.FTransparentMode;
        FTransparentColor = other.FTransparentColor;
        if (!other.FMaterialized) {
            // A copy of bytes not yet decoded shares them, and decodes them when it must.
            SetEncoded(other.FEncoded);
            return *this;
        }
        other.FCanvas->Flush();
        Adopt(other.FPixels, other.FWidth, other.FHeight);
        FDecoded = TDecodedPixels::Force(other.FDecoded.Pixels());
        FEncoded = other.FEncoded;
        Changed();
    }
    return *this;
}

TBitmap::~TBitmap() {
    FCanvas.reset();
}

void TBitmap::Adopt(std::vector<uint32_t> pixels, int32_t width, int32_t height) const {
    FCanvas->Flush();
    FDecoded = TDecodedPixels();
    FMaterialized = true;
    // The canvas moves to the new memory before the old memory goes.
    std::vector<uint32_t> old = std::move(FPixels);
    FPixels = std::move(pixels);
    FWidth = FPixels.empty() ? 0 : width;
    FHeight = FPixels.empty() ? 0 : height;
    FCanvas->Retarget(FPixels.empty() ? nullptr : FPixels.data(), FWidth, FHeight, FWidth * 4);
}

void TBitmap::SetEncoded(std::shared_ptr<const TEncodedPicture> encoded) {
    Adopt({}, 0, 0);
    FEncoded = std::move(encoded);
    if (FEncoded) {
        FWidth = FEncoded->Width();
        FHeight = FEncoded->Height();
        FMaterialized = false;
    }
    Changed();
}

const std::vector<uint8_t> *TBitmap::GetEncodedBytes() const {
    return FEncoded && FEncoded->Format() == "bmp" ? &FEncoded->Bytes() : nullptr;
}

// Data that passed its header check and still does not decode leaves the broken mark at the
// picture's size, so that what reads the pixels reads what drawing shows: it left white, so a
// transparent picture, or a thumbnail made of one, showed nothing where it did not draw.
void TBitmap::Materialize() const {
    if (FMaterialized) {
        return;
    }
    const int32_t width = FWidth, height = FHeight;
    TDecodedPixels share;
    QImage image;
    try {
        image = FEncoded->DecodeFull(share);
    } catch (const rtl::Exception &) {
        Adopt(NewPixels(size_t(width) * size_t(height), 0xFFFFFFFFu), width, height);
        DrawBrokenMark(*FCanvas, Rect(0, 0, width, height));
        return;
    }
    std::vector<uint32_t> pixels = NewPixels(size_t(image.width()) * size_t(image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(&pixels[size_t(y) * size_t(image.width())], image.constScanLine(y),
                    size_t(image.width()) * 4);
    }
    Adopt(std::move(pixels), image.width(), image.height());
    FDecoded = std::move(share);
}

void TBitmap::ForgetEncoded() {
    Materialize();
    FEncoded.reset();
}

int32_t TBitmap::GetWidth() const {
    return FWidth;
}

int32_t TBitmap::GetHeight() const {
    return FHeight;
}

void TBitmap::SetWidth(int32_t width) {
    SetSize(width, GetHeight());
}

void TBitmap::SetHeight(int32_t height) {
    SetSize(GetWidth(), height);
}

void TBitmap::SetSize(int32_t width, int32_t height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == FWidth && height == FHeight) {
        return;
    }
    if (!FMaterialized && (width == 0 || height == 0)) {
        FEncoded.reset(); // nothing of the picture stays: no need to decode it
        Adopt({}, 0, 0);
        Changed();
        return;
    }
    // Pixels that still fit stay; new ones are white. The canvas keeps pen, brush and font.
    ForgetEncoded();
    FCanvas->Flush();
    std::vector<uint32_t> next = NewPixels(size_t(width) * size_t(height), 0xFFFFFFFFu);
    const int32_t w = std::min(width, FWidth), h = std::min(height, FHeight);
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(&next[size_t(y) * size_t(width)], &FPixels[size_t(y) * size_t(FWidth)],
                    size_t(w) * 4);
    }
    Adopt(std::move(next), width, height);
    Changed();
}

TCanvas &TBitmap::GetCanvas() {
    ForgetEncoded();
    return *FCanvas;
}

namespace {

// $AARRGGBB pixel to $00BBGGRR colour and back (alpha dropped).
TColor PixelToColor(uint32_t pixel) {
    return TColor(((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu));
}

uint32_t ColorToPixel(uint32_t rgb) {
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

} // namespace

void TBitmap::SetTransparentMode(TTransparentMode mode) {
    if (mode == FTransparentMode) {
        return;
    }
    if (mode == tmFixed) {
        SetTransparentColor(GetTransparentColor());
    } else {
        SetTransparentColor(clDefault);
    }
}

TColor TBitmap::GetTransparentColor() const {
    if (FTransparentMode == tmFixed) {
        return FTransparentColor;
    }
    if (Empty()) {
        return clDefault;
    }
    Materialize();
    return PixelToColor(ScanLine(FHeight - 1)[0]);
}

void TBitmap::SetTransparentColor(TColor color) {
    if (color == clDefault) {
        FTransparentMode = tmAuto;
        FTransparentColor = clDefault;
    } else {
        FTransparentMode = tmFixed;
        FTransparentColor = TColor(ColorToRGB(color));
    }
    Changed();
}

void TBitmap::DrawOn(TCanvas &canvas, const TRect &dest) const {
    if (!FMaterialized && !GetTransparent()) {
        DrawEncodedOpaque(canvas, dest, *FEncoded, false, false);
        return;
    }
    Materialize();
    FCanvas->Flush();
    const TRect src = Rect(0, 0, FWidth, FHeight);
    if (!GetTransparent() || Empty()) {
        canvas.DrawPixels32(dest, FPixels.data(), FWidth, FHeight, FWidth * 4, src);
        return;
    }
    // The colour key becomes alpha 0 and every other pixel alpha 255; unfiltered scaling keeps
    // the key's edges exact, so the key colour never blends into its neighbours.
    const uint32_t key = ColorToPixel(uint32_t(GetTransparentColor()));
    std::vector<uint32_t> masked(FPixels.size());
    for (size_t i = 0; i < FPixels.size(); ++i) {
        const uint32_t rgb = FPixels[i] & 0x00FFFFFFu;
        masked[i] = rgb == key ? rgb : (rgb | 0xFF000000u);
    }
    TBlendFunction blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    canvas.AlphaBlend(dest, {masked.data(), FWidth, FHeight, FWidth * 4}, src, blend, false);
}

bool TBitmap::DrawOpaque(TCanvas &canvas, const TRect &dest, bool smooth) const {
    if (FMaterialized || GetTransparent()) {
        return false;
    }
    DrawEncodedOpaque(canvas, dest, *FEncoded, smooth, true);
    return true;
}

void TBitmap::Assign(const TGraphic &source) {
    if (auto *b = dynamic_cast<const TBitmap *>(&source)) {
        *this = *b;
        return;
    }
    SetSize(0, 0);
    SetSize(source.GetWidth(), source.GetHeight());
    source.DrawOn(*FCanvas, Rect(0, 0, GetWidth(), GetHeight()));
    FCanvas->Flush();
}

uint32_t *TBitmap::ScanLine(int32_t y) {
    if (y < 0 || y >= FHeight) {
        return nullptr;
    }
    ForgetEncoded();
    FCanvas->Flush();
    return &FPixels[size_t(y) * size_t(FWidth)];
}

const uint32_t *TBitmap::ScanLine(int32_t y) const {
    if (y < 0 || y >= FHeight) {
        return nullptr;
    }
    Materialize();
    FCanvas->Flush();
    return &FPixels[size_t(y) * size_t(FWidth)];
}

int32_t TBitmap::StrideBytes() const {
    return FWidth * 4;
}

void TBitmap::LoadFromFile(const rtl::UnicodeString &fileName) {
    FEncoded.reset();
    codecs::LoadPictureFile(fileName, [this](const std::vector<uint8_t> &bytes) {
        TDecodedPixels share;
        qt::SetImage(
            *this,
            codecs::DecodeOrThrow(bytes, nullptr, share).convertToFormat(QImage::Format_RGB32));
        HoldDecodedPixels(std::move(share));
    });
    Changed();
}

void TBitmap::SaveToFile(const rtl::UnicodeString &fileName) const {
    codecs::SavePictureFile(qt::ImageOf(*this), fileName, codecs::FormatOfFileName(fileName));
}

} // namespace gfx
