// An in-memory 32-bit picture with its own canvas (the class library's TBitmap).
#pragma once

#include "platform/gfx/DecodedPixels.h"
#include "platform/gfx/Graphic.h"
#include "platform/gfx/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

class TEncodedPicture;

enum TPixelFormat : uint8_t {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit
};

// How a transparent bitmap picks its see-through colour: tmAuto takes the bottom-left pixel,
// tmFixed the colour that was set.
enum TTransparentMode : uint8_t { tmAuto, tmFixed };

// A new bitmap is 0 x 0. Resizing keeps the pixels that still fit and makes the new ones white.
// Pixels are stored as $AARRGGBB words; with pf32bit the alpha byte is kept (and is what
// ScanLine shows), otherwise the bitmap is opaque. When Transparent is set, drawing leaves out
// every pixel of the transparent colour, so what lies beneath shows through.
//
// A bitmap read from encoded bytes (a BMP file, a JPEG picture's bitmap) keeps them: its size
// comes from their header, drawing decodes them for the size drawn (a cache the decoded-pixel
// budget may take back), and its pixels are decoded in full only when something reads them
// (ScanLine, the canvas). Anything that may change the pixels (the canvas, a writable
// ScanLine, a new size) forgets the bytes.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int32_t width, int32_t height);
    TBitmap(const TBitmap &other);
    TBitmap &operator=(const TBitmap &other);
    ~TBitmap() override;

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    void SetSize(int32_t width, int32_t height);
    TPixelFormat GetPixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat format) { FPixelFormat = format; }

    TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    // tmFixed keeps the colour the bitmap has now as its fixed colour; tmAuto forgets it.
    void SetTransparentMode(TTransparentMode mode);
    // $00BBGGRR: the fixed colour, or with tmAuto the bottom-left pixel's (clDefault when empty).
    TColor GetTransparentColor() const;
    // Fixes the colour (tmFixed); clDefault goes back to tmAuto.
    void SetTransparentColor(TColor color);

    TCanvas &GetCanvas();
    void DrawOn(TCanvas &canvas, const TRect &dest) const override;
    // DrawOpaquePicture (OpaquePicture.h): a bitmap still the picture of its bytes and not
    // transparent, which DrawOn shows opaque.
    bool DrawOpaque(TCanvas &canvas, const TRect &dest, bool smooth) const;
    void Assign(const TGraphic &source); // copies any picture, drawn at its own size

    // The pixel row y ($AARRGGBB words), valid until the next resize; nullptr outside.
    uint32_t *ScanLine(int32_t y);
    const uint32_t *ScanLine(int32_t y) const;
    int32_t StrideBytes() const;

    // The pixels came from a decoder and count against the decoded-pixel budget by share
    // until they are replaced or resized; a copy of the bitmap counts its own.
    void HoldDecodedPixels(TDecodedPixels share) { FDecoded = std::move(share); }

    // The BMP file the pixels are still those of (see above); nullptr when none, also when the
    // bytes are of another format.
    const std::vector<uint8_t> *GetEncodedBytes() const;
    // Makes the bitmap the picture of encoded (its pixels decoded when needed); platform
    // readers only.
    void SetEncoded(std::shared_ptr<const TEncodedPicture> encoded);

    // Loads a BMP or PNG file; throws EInvalidGraphic-like rtl::Exception on bad data.
    void LoadFromFile(const rtl::UnicodeString &fileName);
    void SaveToFile(const rtl::UnicodeString &fileName) const; // PNG or BMP by extension

private:
    // Moves new pixels in (rows of width words) and points the canvas at them.
    void Adopt(std::vector<uint32_t> pixels, int32_t width, int32_t height) const;
    // Decodes the encoded bytes into the pixels when that has not happened yet.
    void Materialize() const;
    // Before a change of the pixels: they are decoded, and the bytes no longer describe them.
    void ForgetEncoded();

    // Our own memory, rows FWidth words apart; made from FEncoded on first need.
    mutable std::vector<uint32_t> FPixels;
    mutable int32_t FWidth = 0, FHeight = 0;
    std::unique_ptr<TPixelCanvas> FCanvas;
    TPixelFormat FPixelFormat = pfDevice;
    TTransparentMode FTransparentMode = tmAuto;
    TColor FTransparentColor = clDefault;
    mutable TDecodedPixels FDecoded;
    std::shared_ptr<const TEncodedPicture> FEncoded;
    mutable bool FMaterialized = true;
};

} // namespace gfx
