// Internal: what the EMF and WMF readers share: bounded little-endian reading, the handle
// table of a file's objects, device-independent bitmaps, and a player that turns a file's
// records into calls on the recording canvas.
//
// Every read is checked against the bytes given; a file that breaks a rule raises
// rtl::Exception with the reason, and nothing of it is kept.
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/System.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace gfx::detail {

// The reader's limits: real files stay far below them.
inline constexpr uint32_t kMaxMetaRecords = 1u << 20;
inline constexpr int32_t kMaxSaveDepth = 1024;
inline constexpr size_t kMaxMetaPoints = 1u << 22;  // points drawn by one file, curves flattened
inline constexpr int32_t kMaxPicturePixels = 32767; // a side of the picture at 96 pixels an inch
// The clip work of one file: the clip's rectangles that every record carries along, and the
// rows of clip rectangles turned by a world transform (each row a rectangle of its own).
inline constexpr int64_t kMaxClipWork = int64_t(1) << 25;

// A device coordinate from a computed one, clamped far inside the 32-bit range.
inline int32_t Coordinate(double v) {
    return int32_t(std::clamp(std::lround(v), -2000000000L, 2000000000L));
}

[[noreturn]] void BadMetafile(std::u16string_view reason);

// A window on the file's bytes; every read outside it is a broken file.
class TMetaBytes {
public:
    TMetaBytes() = default;
    TMetaBytes(const uint8_t *data, size_t size) : FData(data), FSize(size) {}
    size_t Size() const { return FSize; }
    const uint8_t *Data() const { return FData; }
    bool Has(size_t at, size_t count) const { return at <= FSize && count <= FSize - at; }
    void Need(size_t at, size_t count) const;
    uint8_t U8(size_t at) const {
        Need(at, 1);
        return FData[at];
    }
    uint16_t U16(size_t at) const {
        Need(at, 2);
        return uint16_t(FData[at] | (FData[at + 1] << 8));
    }
    int16_t I16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const {
        Need(at, 4);
        return FData[at] | (FData[at + 1] << 8) | (FData[at + 2] << 16) |
               (uint32_t(FData[at + 3]) << 24);
    }
    int32_t I32(size_t at) const { return int32_t(U32(at)); }
    float F32(size_t at) const;
    // count bytes from at, as a window of their own.
    TMetaBytes Sub(size_t at, size_t count) const {
        Need(at, count);
        return {FData + at, count};
    }

private:
    const uint8_t *FData = nullptr;
    size_t FSize = 0;
};

// A device-independent bitmap decoded to $AARRGGBB rows, top row first, opaque.
struct TDib {
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    TPixels32 View() const { return {Pixels.data(), Width, Height, Width * 4}; }
};

// Decodes a BITMAPINFO (header and colour table) with its bits. Uncompressed 1, 4, 8, 16, 24
// and 32 bits a pixel, bit fields included; other compressions give nothing (the record is
// skipped). A header or bits that do not fit their bytes, or a picture over the pixel limit
// of the image codecs, is a broken file. budget is what the file's pictures may still use.
// With keepAlpha a 32-bit picture keeps its fourth bytes (premultiplied, as AlphaBlend
// records hold them) turned into straight alpha.
std::optional<TDib> DecodeDib(const TMetaBytes &info, const TMetaBytes &bits, int64_t &budget,
                              bool keepAlpha = false);
// The size of the bits a BITMAPINFO announces, for records that keep them unmeasured (WMF).
size_t DibHeaderSize(const TMetaBytes &info);

// The objects of a file's handle table.
struct TMetaPen {
    TPen Pen;
};
struct TMetaBrush {
    TBrush Brush;
    std::shared_ptr<TBitmap> Pattern;
};
struct TMetaFont {
    TLogFont Font;
};
struct TMetaRegion {
    TRegion Region; // logical units (WMF regions)
};
struct TMetaOther {}; // palettes and the like: held, never drawn with
using TMetaObject = std::variant<TMetaPen, TMetaBrush, TMetaFont, TMetaRegion, TMetaOther>;

// The pen and brush of a LOGPEN and LOGBRUSH (colour as COLORREF, styles as Windows numbers).
TPen PenOf(uint32_t style, int32_t width, uint32_t colorRef);
TBrush BrushOf(uint32_t style, uint32_t colorRef, uint32_t hatch);
// A file's logical font made safe to draw: its height bounded, and its width at most 16 times
// its height (the font engine cannot draw glyphs stretched thousands of times).
TLogFont SafeLogFont(TLogFont font);
// Bytes in a font's character set as UTF-16 (a symbol font's bytes as U+F0xx).
rtl::UnicodeString TextInCharSet(std::string_view bytes, uint8_t charSet);

// Plays a file's records on the recording canvas: the handle table, the saved states, the
// raster operations, the budgets. The readers decode records and call it.
class TMetaPlayer {
public:
    TMetaPlayer(TCanvas &canvas, size_t handles);

    TCanvas &Canvas() { return FCanvas; }
    // The handle table: a new object at index (EMF) or in the first free slot (WMF).
    void PutObject(uint32_t index, TMetaObject object);
    void AddObject(TMetaObject object);
    void SelectObject(uint32_t index);
    void SelectStockObject(uint32_t number);
    void DeleteObject(uint32_t index);
    const TMetaObject *ObjectAt(uint32_t index) const;
    void SetRop2(int32_t rop2);
    void SaveDC();
    void RestoreDC(int32_t relativeOrAbsolute);
    // After a mapping record: a map that makes one logical unit more than 10^5 device pixels
    // is refused (curves of such a scale cost the canvas minutes to flatten).
    void CheckMapping() const;
    // Counts a record against the limit, with the clip it carries.
    void CountRecord();
    // After the clip changed: what records carry from now on.
    void ClipChanged();
    // Before logical, a rectangle in the canvas's mapping, becomes part of the clip: under a
    // turned map, each device row it covers is a rectangle of the region.
    void CountClipRows(const TRect &logical);
    // Counts points against the limit.
    void CountPoints(size_t points);
    int64_t &PixelBudget() { return FPixelBudget; }

    // A block transfer: the bitmap (or none: a pattern or colour fill) onto dest with the
    // ternary raster operation.
    void BlockTransfer(const TRect &dest, const TDib *dib, const TRect &src, uint32_t rop);
    // Cubic Bézier segments from start (3 points each) as a polyline's points.
    std::vector<TPoint> Flattened(TPoint start, const std::vector<TPoint> &controls);

private:
    void ApplyPen(const TPen &pen);
    void CountClipWork(int64_t work);

    TCanvas &FCanvas;
    // The table holds FHandles slots; only those up to the highest one used are made, since a
    // file may declare 65,535 and use three.
    size_t FHandles;
    std::vector<std::optional<TMetaObject>> FObjects;
    std::vector<std::shared_ptr<TBitmap>> FPatterns; // alive while the canvas may use them
    TPenMode FPenMode = pmCopy;
    int32_t FDepth = 0;
    uint32_t FRecords = 0;
    size_t FPoints = 0;
    int64_t FClipRects = 0;
    int64_t FClipWork = 0;
    int64_t FPixelBudget = 0;
};

// The picture a file describes, read from its header: its size in pixels at 96 per inch,
// its frame in 0.01 mm, and how the file's units reach those pixels.
struct TMetaFrame {
    bool Enhanced = true;
    int32_t Width = 0, Height = 0;     // pixels at 96 per inch
    int32_t MMWidth = 0, MMHeight = 0; // 0.01 mm
    TDeviceCaps Device;                // the file's reference device (EMF)
    TAffine FileToPicture;             // the file's device pixels to the picture's
    // WMF: the logical window the picture shows.
    TRect Window;
    int32_t Handles = 0;  // the handle table's size
    size_t RecordsAt = 0; // the first record after the header(s)
};

TMetaFrame ReadEmfHeader(const TMetaBytes &file);
void PlayEmf(const TMetaBytes &file, TMetaPlayer &player);
TMetaFrame ReadWmfHeader(const TMetaBytes &file);
void PlayWmf(const TMetaBytes &file, const TMetaFrame &frame, TMetaPlayer &player);

} // namespace gfx::detail
