// BMP files made whole before the decoder (run-length compressed pixels expanded, pixel data cut
// short filled up, so that it never hands on a pixel the file did not define), run-length files
// decoded from their runs straight into a reduced picture, and palette files written as indexed
// PNG files from their indices.
#include "platform/gfx/ImageCodecs_p.h"

#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/QtBridge_p.h"

#include <QImage>

#include <algorithm>
#include <array>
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

// Windows' runs, walked for sink: a count and a colour (two alternating colours in RLE4); an
// escape (0) then 0 ends the line, 1 the picture, 2 moves by the next two bytes, 3 and more give
// that many pixels as they are, padded to a 16-bit boundary. Rows are counted in the stream's
// order and never go back, nor x within a row, so a pixel is given at most once. sink.Run(x, y,
// count, value) takes count pixels of a run, sink.Given(x, y, bytes, count) count pixels as they
// are (cut to the bytes there are); sink.Past(y) tells that no row from y on is wanted. Runs and
// moves past the row or the picture are the sink's to cut.
template <class TSink>
void WalkRuns(const uint8_t *data, size_t size, bool four, int64_t rows, TSink &sink) {
    size_t at = 0;
    int64_t x = 0, y = 0;
    while (size - at >= 2 && y < rows && !sink.Past(y)) {
        const uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            sink.Run(x, y, count, value);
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
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            const size_t there = std::min(bytes, size - at);
            sink.Given(x, y, data + at, int(four ? std::min<size_t>(value, there * 2) : there));
            x += value;
            at = std::min(size, at + bytes + bytes % 2);
        }
    }
}

// Pixel k of a run or of pixels given as they are: in RLE4 a byte's two colours alternate.
uint8_t IndexOf(bool four, uint8_t value, int k) {
    return four ? uint8_t(k % 2 == 0 ? value >> 4 : value & 0x0F) : value;
}

// The rows of the picture with every pixel of colour 0, written by the runs of rle.
class TRleRows {
public:
    TRleRows(const TBmpHeaders &h, size_t stride)
        : FWidth(h.Width), FRows(h.Height < 0 ? -h.Height : h.Height), FStride(stride),
          FFour(h.Compression == BI_RLE4), FPixels(stride * size_t(FRows), 0) {}

    void Expand(const uint8_t *data, size_t size) { WalkRuns(data, size, FFour, FRows, *this); }

    const std::vector<uint8_t> &Pixels() const { return FPixels; }
    std::vector<uint8_t> TakePixels() { return std::move(FPixels); }

    bool Past(int64_t) const { return false; }
    void Run(int64_t x, int64_t y, int count, uint8_t value) {
        for (int k = 0; k < count; ++k) {
            Put(x + k, y, IndexOf(FFour, value, k));
        }
    }
    void Given(int64_t x, int64_t y, const uint8_t *bytes, int count) {
        for (int k = 0; k < count; ++k) {
            Put(x + k, y, IndexOf(FFour, bytes[FFour ? k / 2 : k], k));
        }
    }

private:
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

// The colours of the table, opaque (a colour the table lacks, or the file, is black).
std::array<uint32_t, 256> ColoursOf(const std::vector<uint8_t> &data, const TBmpHeaders &h) {
    std::array<uint32_t, 256> colours;
    colours.fill(0xFF000000u);
    const size_t table = 14 + h.InfoSize;
    const uint32_t used = Le32(data, 46);
    const size_t count = used == 0 || used > (1u << h.Bits) ? size_t(1) << h.Bits : used;
    for (size_t i = 0; i < count && table + 4 * i + 3 < std::min(data.size(), h.PixelsAt); ++i) {
        colours[i] |= Le32(data, table + 4 * i) & 0xFFFFFFu;
    }
    return colours;
}

// Runs summed into blocks of factor x factor pixels, one output pixel each, for the part (in
// output pixels) asked for; the pixels of a block no run gives are of colour 0. Holds one row of
// blocks' sums, and reads the stream only as far as the part's last row.
class TRleReducer {
public:
    TRleReducer(const TBmpHeaders &h, const std::array<uint32_t, 256> &colours, uint32_t factor,
                const TRect &part, QImage &image)
        : FWidth(h.Width), FHeight(h.Height < 0 ? -h.Height : h.Height), FTopFirst(h.Height < 0),
          FFour(h.Compression == BI_RLE4), FFactor(factor), FPart(part),
          FFirst(int64_t(part.Left) * factor), FEnd(std::min(FWidth, int64_t(part.Right) * factor)),
          FColours(colours), FImage(image), FSums(size_t(part.Width()) * 4, 0) {
        FImage.fill(FColours[0]);
    }

    int64_t Rows() const { return FHeight; }
    bool Four() const { return FFour; }

    // Rows come in the stream's order: bottom first unless the height is negative.
    bool Past(int64_t y) const {
        const int64_t block = BlockOf(y);
        return FTopFirst ? block >= FPart.Bottom : block < FPart.Top;
    }
    void Run(int64_t x, int64_t y, int count, uint8_t value) {
        if (!Take(x, y, count)) {
            return;
        }
        const int64_t from = std::max(x, FFirst), to = std::min(x + count, FEnd);
        if (!FFour || value >> 4 == (value & 0x0F)) {
            const uint32_t colour = FColours[FFour ? value & 0x0F : value];
            for (int64_t at = from; at < to;) {
                const int64_t end = std::min(to, (at / FFactor + 1) * FFactor);
                Add(at, colour, uint32_t(end - at));
                at = end;
            }
            return;
        }
        for (int64_t at = from; at < to; ++at) {
            Add(at, FColours[IndexOf(true, value, int(at - x))], 1);
        }
    }
    void Given(int64_t x, int64_t y, const uint8_t *bytes, int count) {
        if (!Take(x, y, count)) {
            return;
        }
        const int64_t to = std::min(x + count, FEnd);
        for (int64_t at = std::max(x, FFirst); at < to; ++at) {
            const int k = int(at - x);
            Add(at, FColours[IndexOf(FFour, bytes[FFour ? k / 2 : k], k)], 1);
        }
    }

    // The last row of blocks summed, once the stream has ended.
    void Finish() {
        if (FBlock >= 0) {
            Emit();
        }
    }

private:
    int64_t BlockOf(int64_t y) const { return (FTopFirst ? y : FHeight - 1 - y) / FFactor; }

    // Whether pixels x.. of row y fall in the part; the row of blocks summed before is put out
    // when y starts another.
    bool Take(int64_t x, int64_t y, int count) {
        const int64_t block = BlockOf(y);
        if (block != FBlock) {
            if (FBlock >= 0) {
                Emit();
            }
            FBlock = block >= FPart.Top && block < FPart.Bottom ? block : -1;
        }
        return FBlock >= 0 && x < FEnd && x + count > FFirst;
    }

    void Add(int64_t x, uint32_t colour, uint32_t count) {
        uint64_t *s = &FSums[size_t(x / FFactor - FPart.Left) * 4];
        s[0] += uint64_t(colour & 0xFF) * count;
        s[1] += uint64_t(colour >> 8 & 0xFF) * count;
        s[2] += uint64_t(colour >> 16 & 0xFF) * count;
        s[3] += count;
    }

    void Emit() {
        const int64_t rows = std::min<int64_t>(FFactor, FHeight - FBlock * FFactor);
        auto *out = reinterpret_cast<uint32_t *>(FImage.scanLine(int(FBlock - FPart.Top)));
        const uint32_t zero = FColours[0];
        for (int x = 0; x < FImage.width(); ++x) {
            uint64_t *s = &FSums[size_t(x) * 4];
            const int64_t cols =
                std::min<int64_t>(FFactor, FWidth - (int64_t(FPart.Left) + x) * FFactor);
            const uint64_t count = uint64_t(cols * rows), missing = count - s[3];
            uint32_t pixel = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const uint64_t sum = s[c] + uint64_t(zero >> (8 * c) & 0xFF) * missing;
                pixel |= uint32_t((sum + count / 2) / count) << (8 * c);
            }
            out[x] = pixel;
            std::fill(s, s + 4, 0);
        }
        FBlock = -1;
    }

    int64_t FWidth, FHeight;
    bool FTopFirst, FFour;
    int64_t FFactor;
    TRect FPart;
    int64_t FFirst, FEnd; // the columns of the part
    const std::array<uint32_t, 256> &FColours;
    QImage &FImage;
    std::vector<uint64_t> FSums; // blue, green, red and the pixels given, for each output column
    int64_t FBlock = -1;         // the row of blocks summed, -1 when none
};

} // namespace

bool IsRunLengthBmp(const std::vector<uint8_t> &data) {
    if (data.size() < 34 || data[0] != 'B' || data[1] != 'M' || Le32(data, 14) < 40) {
        return false;
    }
    const uint32_t compression = Le32(data, 30);
    return compression == BI_RLE8 || compression == BI_RLE4;
}

QImage DecodeBmpRleReduced(const std::vector<uint8_t> &bmp, int32_t factor, const TRect *part,
                           rtl::UnicodeString &reason) {
    TBmpHeaders h;
    if (factor < 1 || !ReadHeaders(bmp, h) ||
        (h.Compression != BI_RLE8 && h.Compression != BI_RLE4)) {
        reason = BrokenReason();
        return {};
    }
    const int64_t f = factor, height = h.Height < 0 ? -h.Height : h.Height;
    const TRect whole = Rect(0, 0, int32_t((h.Width + f - 1) / f), int32_t((height + f - 1) / f));
    const TRect wanted = part ? IntersectRect(*part, whole) : whole;
    if (wanted.IsEmpty()) {
        reason = BrokenReason();
        return {};
    }
    QImage image = qt::NewImage32(wanted.Width(), wanted.Height(), true);
    if (image.isNull()) {
        reason = TooLargeReason();
        return {};
    }
    const std::array<uint32_t, 256> colours = ColoursOf(bmp, h);
    TRleReducer reducer(h, colours, uint32_t(factor), wanted, image);
    const size_t given = std::min(bmp.size(), h.PixelsAt);
    WalkRuns(bmp.data() + given, bmp.size() - given, reducer.Four(), reducer.Rows(), reducer);
    reducer.Finish();
    return image;
}

uint32_t BlockAverage(const QImage &whole, int32_t bx, int32_t by, int32_t factor) {
    uint32_t sums[3] = {};
    uint32_t count = 0;
    for (int32_t y = by * factor; y < std::min(whole.height(), (by + 1) * factor); ++y) {
        for (int32_t x = bx * factor; x < std::min(whole.width(), (bx + 1) * factor); ++x) {
            const QRgb p = whole.pixel(x, y);
            sums[0] += uint32_t(qBlue(p));
            sums[1] += uint32_t(qGreen(p));
            sums[2] += uint32_t(qRed(p));
            ++count;
        }
    }
    uint32_t pixel = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        pixel |= (sums[c] + count / 2) / count << (8 * c);
    }
    return pixel;
}

bool RunLengthReducedAgreesWithWhole(const std::vector<uint8_t> &bmp, int32_t factor,
                                     const TRect &asked) {
    rtl::UnicodeString reason;
    const QImage whole = DecodeBmpRleReduced(bmp, 1, nullptr, reason);
    if (whole.isNull()) {
        return true;
    }
    const int32_t w = (whole.width() + factor - 1) / factor;
    const int32_t h = (whole.height() + factor - 1) / factor;
    const TRect part = IntersectRect(asked, Rect(0, 0, w, h));
    if (part.Width() <= 0 || part.Height() <= 0) {
        return true;
    }
    const QImage image = DecodeBmpRleReduced(bmp, factor, &part, reason);
    if (image.width() != part.Width() || image.height() != part.Height()) {
        return false;
    }
    for (int32_t y = part.Top; y < part.Bottom; ++y) {
        for (int32_t x = part.Left; x < part.Right; ++x) {
            if (image.pixel(x - part.Left, y - part.Top) != BlockAverage(whole, x, y, factor)) {
                return false;
            }
        }
    }
    return true;
}

bool IndexedPngOfBmp(const std::vector<uint8_t> &bmp, bool keepAlpha, std::vector<uint8_t> &png) {
    png.clear();
    TBmpHeaders h;
    if (!ReadHeaders(bmp, h) || h.InfoSize < 40 || h.Bits > 8) {
        return false;
    }
    const bool rle = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
    const size_t table = 14 + h.InfoSize;
    const uint32_t used = Le32(bmp, 46);
    // Qt's reader, which decodes the uncompressed files, reads the colour table of a plain
    // header at its place whatever the pixels' offset, and a colour the file cuts short from
    // the bytes there are: only a table wholly before the pixels and within the file gives the
    // colours ColoursOf gives. A colour a short table lacks it gives no alpha, and a 1-bit
    // picture's second colour white.
    const size_t colours = used == 0 ? size_t(1) << h.Bits : used;
    const bool shortTable = colours < (size_t(1) << h.Bits);
    if (!rle && (h.InfoSize != 40 || h.Compression != BI_RGB || used > (1u << h.Bits) ||
                 table + 4 * colours > std::min(h.PixelsAt, bmp.size()) ||
                 (shortTable && (keepAlpha || h.Bits == 1)))) {
        return false;
    }
    const size_t stride = size_t((h.Width * h.Bits + 31) / 32 * 4);
    const int64_t height = h.Height < 0 ? -h.Height : h.Height;
    // The pixels, bottom row first unless the height is negative: the file's own, or the runs
    // expanded into indices.
    std::vector<uint8_t> expanded;
    const uint8_t *pixels = nullptr;
    size_t available = 0;
    const size_t given = std::min(bmp.size(), h.PixelsAt);
    if (rle) {
        TRleRows rows(h, stride);
        rows.Expand(bmp.data() + given, bmp.size() - given);
        expanded = rows.TakePixels();
        pixels = expanded.data();
        available = expanded.size();
    } else {
        pixels = bmp.data() + given;
        available = bmp.size() - given;
    }
    // A row the file cuts short is filled up with colour 0.
    std::vector<uint8_t> cut(stride, 0);
    TIndexedRows rows;
    rows.Width = int32_t(h.Width);
    rows.Height = int32_t(height);
    rows.Bits = int(h.Bits);
    rows.Colours = ColoursOf(bmp, h);
    rows.Row = [&](int32_t y) -> const uint8_t * {
        const size_t at = size_t(h.Height < 0 ? y : height - 1 - y) * stride;
        if (at + stride <= available) {
            return pixels + at;
        }
        std::fill(cut.begin(), cut.end(), 0);
        if (at < available) {
            std::copy(pixels + at, pixels + available, cut.begin());
        }
        return cut.data();
    };
    return EncodeIndexedPng(rows, png);
}

bool MakeBmpWhole(const std::vector<uint8_t> &data, std::vector<uint8_t> &whole) {
    whole.clear();
    TBmpHeaders h;
    if (!ReadHeaders(data, h)) {
        // Qt's reader takes pixels from wherever it stands when the offset fails it.
        const bool bmp = data.size() >= 18 && data[0] == 'B' && data[1] == 'M';
        return !bmp || (Le32(data, 10) >= 14 + size_t(Le32(data, 14)) &&
                        Le32(data, 10) <= data.size() + 1024);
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
        return true;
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
    return true;
}

} // namespace gfx::codecs
