// BMP files made whole before the decoder: run-length compressed pixels expanded, pixel data
// cut short filled up, so that the decoder never hands on a pixel the file did not define.
#include "platform/gfx/ImageCodecs_p.h"

#include <algorithm>
#include <cstring>

namespace gfx::codecs {

namespace {

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2 };

uint32_t Le32(const std::vector<uint8_t> &d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

uint16_t Le16(const std::vector<uint8_t> &d, size_t at) {
    return uint16_t(d[at] | d[at + 1] << 8);
}

void PutLe32(std::vector<uint8_t> &d, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        d[at + size_t(i)] = uint8_t(value >> (8 * i));
    }
}

// What the headers say of the pixel data.
struct TBmpHeaders {
    size_t InfoSize = 0, PixelsAt = 0;
    int64_t Width = 0, Height = 0; // Height < 0: rows top first
    uint32_t Bits = 0, Compression = 0;
};

// The rows of the picture with every pixel of colour 0, written by the runs of rle.
class TRleRows {
public:
    TRleRows(const TBmpHeaders &h, size_t stride)
        : FWidth(h.Width), FRows(h.Height < 0 ? -h.Height : h.Height), FStride(stride),
          FFour(h.Compression == BI_RLE4), FPixels(stride * size_t(FRows), 0) {}

    // Windows' runs: a count and a colour (two alternating colours in RLE4); an escape (0) then
    // 0 ends the line, 1 the picture, 2 moves by the next two bytes, 3 and more give that many
    // pixels as they are, padded to a 16-bit boundary. Runs past the row's end are cut there.
    void Expand(const uint8_t *data, size_t size) {
        size_t at = 0;
        int64_t x = 0, y = 0;
        while (size - at >= 2 && y < FRows) {
            const uint8_t count = data[at], value = data[at + 1];
            at += 2;
            if (count > 0) {
                for (int k = 0; k < count; ++k) {
                    Put(x + k, y, Index(value, k));
                }
                x += count;
            } else if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                return;
            } else if (value == 2) {
                if (size - at < 2) {
                    return;
                }
                x += data[at];
                y += data[at + 1];
                at += 2;
            } else {
                const size_t bytes = FFour ? (size_t(value) + 1) / 2 : value;
                for (int k = 0; k < value && at + size_t(FFour ? k / 2 : k) < size; ++k) {
                    Put(x + k, y, Index(data[at + size_t(FFour ? k / 2 : k)], k));
                }
                x += value;
                at = std::min(size, at + bytes + bytes % 2);
            }
        }
    }

    const std::vector<uint8_t> &Pixels() const { return FPixels; }

private:
    // Pixel k of a run or of pixels given as they are: in RLE4 a byte's two colours alternate.
    uint8_t Index(uint8_t value, int k) const {
        return FFour ? uint8_t(k % 2 == 0 ? value >> 4 : value & 0x0F) : value;
    }

    void Put(int64_t x, int64_t y, uint8_t index) {
        if (x >= FWidth || y >= FRows) {
            return;
        }
        uint8_t &byte = FPixels[size_t(y) * FStride + size_t(FFour ? x / 2 : x)];
        if (!FFour) {
            byte = index;
        } else if (x % 2 == 0) {
            byte = uint8_t((byte & 0x0F) | index << 4);
        } else {
            byte = uint8_t((byte & 0xF0) | index);
        }
    }

    int64_t FWidth, FRows;
    size_t FStride;
    bool FFour;
    std::vector<uint8_t> FPixels;
};

bool ReadHeaders(const std::vector<uint8_t> &data, TBmpHeaders &h) {
    if (data.size() < 26 || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    h.PixelsAt = Le32(data, 10);
    h.InfoSize = Le32(data, 14);
    if (h.InfoSize == 12) { // BITMAPCOREHEADER: no compression
        h.Width = Le16(data, 18);
        h.Height = Le16(data, 20);
        h.Bits = Le16(data, 24);
    } else if (h.InfoSize >= 40 && data.size() >= 14 + 40) {
        h.Width = int32_t(Le32(data, 18));
        h.Height = int32_t(Le32(data, 22));
        h.Bits = Le16(data, 28);
        h.Compression = Le32(data, 30);
    } else {
        return false;
    }
    const bool known =
        h.Bits == 1 || h.Bits == 4 || h.Bits == 8 || h.Bits == 16 || h.Bits == 24 || h.Bits == 32;
    const bool rle =
        (h.Compression == BI_RLE8 && h.Bits == 8) || (h.Compression == BI_RLE4 && h.Bits == 4);
    // Bit fields (3 and 6) keep the layout of uncompressed pixels.
    const bool plain = h.Compression == BI_RGB || h.Compression == 3 || h.Compression == 6;
    // A file may end inside its colour table (at most 256 colours of four bytes).
    return known && (rle || plain) && h.Width > 0 && h.Height != 0 &&
           h.PixelsAt >= 14 + h.InfoSize && h.PixelsAt <= data.size() + 1024 &&
           PixelsFitData(h.Width, h.Height < 0 ? -h.Height : h.Height, data.size());
}

} // namespace

void MakeBmpWhole(const std::vector<uint8_t> &data, std::vector<uint8_t> &whole) {
    whole.clear();
    TBmpHeaders h;
    if (!ReadHeaders(data, h)) {
        return;
    }
    const size_t stride = size_t((h.Width * h.Bits + 31) / 32 * 4);
    const size_t pixelBytes = stride * size_t(h.Height < 0 ? -h.Height : h.Height);
    const bool rle = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
    if (!rle) {
        // Rows the file lacks are of colour 0, as rows of runs that never reach them; colours
        // of the table it lacks are black.
        if (data.size() < h.PixelsAt + pixelBytes) {
            whole = data;
            whole.resize(h.PixelsAt + pixelBytes, 0);
        }
        return;
    }
    TRleRows rows(h, stride);
    const size_t given = std::min(data.size(), h.PixelsAt);
    rows.Expand(data.data() + given, data.size() - given);
    whole.assign(data.begin(), data.begin() + std::ptrdiff_t(given));
    whole.resize(h.PixelsAt, 0);
    whole.insert(whole.end(), rows.Pixels().begin(), rows.Pixels().end());
    // At most 2^26 pixels of a byte (PixelsFitData): the sizes fit the header's fields.
    PutLe32(whole, 2, uint32_t(whole.size()));
    PutLe32(whole, 30, BI_RGB);
    PutLe32(whole, 34, uint32_t(pixelBytes));
}

} // namespace gfx::codecs
