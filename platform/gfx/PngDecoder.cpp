// PNG files decoded row by row by libpng into 8-bit ARGB, reduced by a power of two as the rows
// arrive, so that neither a 16-bit copy nor the full-size picture is ever held.
#include "platform/gfx/EncodedPicture_p.h"

#include "platform/gfx/ImageCodecs_p.h"
#include "platform/gfx/QtBridge_p.h"
#include "platform/rtl/LargeBlocks.h"

#include <QImage>

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace gfx::codecs {

namespace {

struct TPngSource {
    const uint8_t *Data = nullptr;
    size_t Size = 0;
    size_t At = 0;
};

void ReadFromSource(png_structp png, png_bytep out, size_t length) {
    auto *source = static_cast<TPngSource *>(png_get_io_ptr(png));
    if (length > source->Size - source->At) {
        png_error(png, "the data ends inside a chunk");
    }
    std::memcpy(out, source->Data + source->At, length);
    source->At += length;
}

// libpng's errors leave through the jump buffer, quietly; warnings are dropped.
void JumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

class TPngRead {
public:
    TPngRead() {
        FPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
        FInfo = FPng ? png_create_info_struct(FPng) : nullptr;
    }
    ~TPngRead() { png_destroy_read_struct(&FPng, FInfo ? &FInfo : nullptr, nullptr); }
    TPngRead(const TPngRead &) = delete;
    TPngRead &operator=(const TPngRead &) = delete;
    bool Valid() const { return FPng && FInfo; }
    png_structp FPng = nullptr;
    png_infop FInfo = nullptr;
};

struct THeader {
    uint32_t Width = 0, Height = 0;
    int Passes = 1;
    // Grey without transparency comes as it is stored (1, 2, 4 or 8 bits a pixel): expanded to
    // 32 bits before it is reduced, a large picture cost ten times the time.
    int GreyBits = 0;
    // 16-bit samples without a transparent colour come as stored (Samples a pixel: grey, grey and
    // alpha, RGB, RGBA) and are scaled to 8 bits with the pixel's other work in one pass:
    // libpng's scaling, swapping and filling took a pass each over a row of 8 bytes a pixel.
    int Samples16 = 0;
};

// The samples of a stored row of 16-bit samples, Samples16 a pixel, scaled to 8 bits as libpng
// scales them (the nearest of 255 steps), as BGRA or, for grey alone, as grey bytes. Each step
// is a plain loop the compiler makes vector code of.
void ScaleRow16(const uint8_t *stored, uint32_t width, int samples, uint8_t *out) {
    const size_t count = size_t(width) * size_t(samples);
    uint8_t *scaled = samples == 4 || samples == 1 ? out : out + size_t(width) * 4 - count;
    for (size_t i = 0; i < count; ++i) {
        uint16_t sample = 0;
        std::memcpy(&sample, stored + 2 * i, 2);
        const uint32_t v = __builtin_bswap16(sample);
        scaled[i] = uint8_t((v * 255 + 32895) >> 16);
    }
    auto *pixels = reinterpret_cast<uint32_t *>(out);
    if (samples == 4) { // RGBA to BGRA
        for (size_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[x];
            pixels[x] = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
        }
    } else if (samples == 3) { // RGB, kept at the row's end, to BGRA in front of it
        for (size_t x = 0; x < width; ++x) {
            const uint8_t *p = scaled + x * 3;
            pixels[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    } else if (samples == 2) { // grey and alpha, likewise
        for (size_t x = 0; x < width; ++x) {
            const uint8_t *p = scaled + x * 2;
            pixels[x] = uint32_t(p[1]) << 24 | uint32_t(p[0]) * 0x010101u;
        }
    }
}

// Reads the header and asks libpng for 8-bit BGRA rows, or grey rows as stored. No C++ object
// lives in this frame, so leaving it through libpng's jump skips no destructor.
bool ReadHeader(TPngRead &read, TPngSource &source, THeader &header) {
    png_structp png = read.FPng;
    png_infop info = read.FInfo;
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &source, ReadFromSource);
    png_set_chunk_malloc_max(png, size_t(64) << 20);
    // The chunks' own checksums still hold the data; zlib's second one only costs time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    header.Passes = interlaced ? 7 : 1;
    if (bitDepth == 16 && !transparentColour) {
        header.Samples16 = png_get_channels(png, info);
        png_read_update_info(png, info);
        header.Width = png_get_image_width(png, info);
        header.Height = png_get_image_height(png, info);
        return png_get_rowbytes(png, info) == size_t(header.Width) * size_t(header.Samples16) * 2;
    }
    if (bitDepth == 16) {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && !transparentColour) {
        // The pixels of an interlaced picture's passes are placed a byte each.
        if (interlaced && bitDepth < 8) {
            png_set_expand_gray_1_2_4_to_8(png);
        }
        header.GreyBits = interlaced ? 8 : bitDepth;
        png_read_update_info(png, info);
        header.Width = png_get_image_width(png, info);
        header.Height = png_get_image_height(png, info);
        return png_get_rowbytes(png, info) == (size_t(header.Width) * header.GreyBits + 7) / 8;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (transparentColour) {
        png_set_tRNS_to_alpha(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    header.Width = png_get_image_width(png, info);
    header.Height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == size_t(header.Width) * 4;
}

// A stored row as the reducer takes it: 16-bit samples scaled to 8 bits, other rows as they come.
class TRowBuffers {
public:
    explicit TRowBuffers(const THeader &header)
        : FWidth(header.Width), FSamples16(header.Samples16),
          FUnit(header.GreyBits > 0 || header.Samples16 == 1 ? 1 : 4), FStored(StoredBytes(header)),
          FScaled(FSamples16 > 0 ? size_t(FWidth) * FUnit : 0) {}

    uint8_t *Stored() { return FStored.data(); }
    // The bytes a pixel of the rows taken (grey at 8 bits or BGRA); grey of fewer bits is taken
    // as stored.
    size_t Unit() const { return FUnit; }
    const uint8_t *Taken(uint32_t pixels) {
        if (FSamples16 == 0) {
            return FStored.data();
        }
        ScaleRow16(FStored.data(), pixels, FSamples16, FScaled.data());
        return FScaled.data();
    }

private:
    static size_t StoredBytes(const THeader &h) {
        if (h.Samples16 > 0) {
            return size_t(h.Width) * size_t(h.Samples16) * 2;
        }
        return h.GreyBits > 0 ? (size_t(h.Width) * size_t(h.GreyBits) + 7) / 8
                              : size_t(h.Width) * 4;
    }

    uint32_t FWidth;
    int FSamples16;
    size_t FUnit;
    std::vector<uint8_t> FStored, FScaled;
};

// The rows of an image that is not interlaced, one at a time, handed to take.
template <class TTake>
bool ReadRowByRow(TPngRead &read, TRowBuffers *rows, uint32_t width, uint32_t height, TTake *take) {
    png_structp png = read.FPng;
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        png_read_row(png, rows->Stored(), nullptr);
        (*take)(y, rows->Taken(width));
    }
    return true;
}

// The count pixels of a pass's row (unit bytes each) to every step-th pixel of row from first.
void Scatter(const uint8_t *from, uint32_t count, uint32_t first, uint32_t step, size_t unit,
             uint8_t *row) {
    if (unit == 1) {
        for (uint32_t i = 0; i < count; ++i) {
            row[first + i * step] = from[i];
        }
        return;
    }
    auto *pixels = reinterpret_cast<uint32_t *>(row);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(&pixels[first + i * step], from + size_t(i) * 4, 4);
    }
}

// An interlaced image's passes as they come: the first six hold the even rows, kept (half the
// picture) until the seventh, which holds the odd rows, hands each pair to take in order. Read
// whole, the picture was held at its own size, and at 16 bits a sample.
template <class TTake>
bool ReadPasses(TPngRead &read, TRowBuffers *rows, uint8_t *even, uint32_t width, uint32_t height,
                TTake *take) {
    png_structp png = read.FPng;
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    const size_t unit = rows->Unit(), evenBytes = size_t(width) * unit;
    for (int pass = 0; pass < 6; ++pass) {
        const uint32_t cols = PNG_PASS_COLS(width, pass);
        for (uint32_t r = 0; cols > 0 && r < PNG_PASS_ROWS(height, pass); ++r) {
            png_read_row(png, rows->Stored(), nullptr);
            const uint8_t *from = rows->Taken(cols);
            uint8_t *to = even + size_t(PNG_ROW_FROM_PASS_ROW(r, pass) / 2) * evenBytes;
            Scatter(from, cols, PNG_PASS_START_COL(pass), uint32_t(1) << PNG_PASS_COL_SHIFT(pass),
                    unit, to);
        }
    }
    for (uint32_t y = 1; y < height; y += 2) {
        (*take)(y - 1, even + size_t(y / 2) * evenBytes);
        png_read_row(png, rows->Stored(), nullptr);
        (*take)(y, rows->Taken(width));
    }
    if (height % 2 == 1) {
        (*take)(height - 1, even + size_t(height / 2) * evenBytes);
    }
    return true;
}

// Sums blocks of factor x factor source pixels into one output pixel each, for the part (in
// output pixels) asked for; colours are weighed by their alpha so that see-through pixels lend
// no colour.
class TReducer {
public:
    TReducer(uint32_t width, uint32_t height, int32_t factor, const TRect &part)
        : FWidth(width), FHeight(height), FFactor(uint32_t(factor)), FPart(part),
          FFirst(uint32_t(part.Left) * FFactor),
          FEnd(std::min(width, uint32_t(part.Right) * FFactor)),
          FImage(qt::NewImage32(part.Width(), part.Height(), true)),
          FSums(size_t(part.Width()) * 4, 0) {}

    bool Valid() const { return !FImage.isNull(); }
    // The source rows the part needs.
    uint32_t RowsNeeded() const { return std::min(FHeight, uint32_t(FPart.Bottom) * FFactor); }

    void operator()(uint32_t y, const uint8_t *bgra) {
        if (!Wanted(y)) {
            return;
        }
        if (FFactor == 1) {
            std::memcpy(Out(y), bgra + size_t(FFirst) * 4, size_t(FEnd - FFirst) * 4);
            uint32_t alpha = 0xFF;
            for (uint32_t x = FFirst; x < FEnd; ++x) {
                alpha &= bgra[size_t(x) * 4 + 3];
            }
            FOpaque = FOpaque && alpha == 0xFF;
            return;
        }
        // A block's row summed in 32 bits (at most 256 pixels of 255 x 255), then added.
        for (int c = 0; c < FImage.width(); ++c) {
            const uint32_t from = (uint32_t(FPart.Left) + uint32_t(c)) * FFactor;
            const uint8_t *p = bgra + size_t(from) * 4;
            const uint8_t *end = bgra + size_t(std::min(FWidth, from + FFactor)) * 4;
            uint32_t b = 0, g = 0, r = 0, a = 0;
            for (; p < end; p += 4) {
                b += uint32_t(p[0]) * p[3];
                g += uint32_t(p[1]) * p[3];
                r += uint32_t(p[2]) * p[3];
                a += p[3];
            }
            FOpaque = FOpaque && a == 255u * uint32_t(end - (bgra + size_t(from) * 4)) / 4;
            uint64_t *s = &FSums[size_t(c) * 4];
            s[0] += b;
            s[1] += g;
            s[2] += r;
            s[3] += a;
        }
        if (BlockEnds(y)) {
            Emit(y, false);
        }
    }

    // A row of grey pixels of bits each, as stored (the unused bits of the last byte ignored).
    void AddGreyRow(uint32_t y, const uint8_t *grey, int bits) {
        if (!Wanted(y)) {
            return;
        }
        if (bits == 1 && FFactor >= 8) {
            AddOneBitRow(grey);
        } else {
            // Fewer bits are widened to a byte a pixel, eight pixels at a time by a table: one
            // pixel at a time, a page scanned at 300 dpi took a tenth of a second to decode.
            const uint8_t *bytes = bits == 8 ? grey : WidenedGrey(grey, bits);
            if (FFactor == 1) {
                auto *out = Out(y);
                for (uint32_t x = FFirst; x < FEnd; ++x) {
                    out[x - FFirst] = 0xFF000000u | uint32_t(bytes[x]) * 0x010101u;
                }
                return;
            }
            AddByteRow(bytes);
        }
        if (BlockEnds(y)) {
            Emit(y, true);
        }
    }

    QImage Take() { return std::move(FImage); }
    // Whether every pixel of the part read is opaque.
    bool Opaque() const { return FOpaque; }

private:
    // Each block's grey bytes summed, a block at a time.
    void AddByteRow(const uint8_t *grey) {
        for (int c = 0; c < FImage.width(); ++c) {
            const uint32_t from = (uint32_t(FPart.Left) + uint32_t(c)) * FFactor;
            const uint32_t to = std::min(FWidth, from + FFactor);
            uint32_t sum = 0;
            for (uint32_t x = from; x < to; ++x) {
                sum += grey[x];
            }
            FSums[size_t(c) * 4] += sum;
        }
    }

    // The row of grey at bits a pixel (1, 2 or 4) as a byte a pixel, scaled to 0..255.
    const uint8_t *WidenedGrey(const uint8_t *grey, int bits) {
        const auto &table = WideningTable(bits);
        const uint32_t perByte = 8 / uint32_t(bits), bytes = (FWidth * uint32_t(bits) + 7) / 8;
        FWidened.resize(size_t(bytes) * 8);
        for (uint32_t i = 0; i < bytes; ++i) {
            std::memcpy(&FWidened[size_t(i) * perByte], &table[grey[i]], 8);
        }
        return FWidened.data();
    }

    // For each byte, its pixels at bits each as bytes (the first pixel in the high bits first).
    static const std::array<uint64_t, 256> &WideningTable(int bits) {
        static const auto make = [](int b) {
            std::array<uint64_t, 256> table{};
            const uint32_t mask = (1u << b) - 1;
            for (uint32_t v = 0; v < 256; ++v) {
                uint8_t pixels[8] = {};
                for (uint32_t i = 0; i < 8 / uint32_t(b); ++i) {
                    const uint32_t sample = (v >> (8 - uint32_t(b) * (i + 1))) & mask;
                    pixels[i] = uint8_t(sample * (255 / mask));
                }
                std::memcpy(&table[v], pixels, 8);
            }
            return table;
        };
        static const std::array<uint64_t, 256> one = make(1), two = make(2), four = make(4);
        return bits == 1 ? one : bits == 2 ? two : four;
    }

    // Blocks start on whole bytes: the white pixels of a block are counted eight bytes at a time.
    void AddOneBitRow(const uint8_t *grey) {
        const uint32_t blockBytes = FFactor / 8, rowBytes = (FWidth + 7) / 8;
        for (int c = 0; c < FImage.width(); ++c) {
            const uint32_t from = (uint32_t(FPart.Left) + uint32_t(c)) * blockBytes;
            const uint32_t to = std::min(rowBytes, from + blockBytes);
            uint64_t white = 0;
            uint32_t i = from;
            for (; i + 8 <= to; i += 8) {
                uint64_t word = 0;
                std::memcpy(&word, grey + i, 8);
                white += uint64_t(__builtin_popcountll(word));
            }
            for (; i < to; ++i) {
                white += uint64_t(__builtin_popcount(grey[i]));
            }
            if (to == rowBytes && FWidth % 8 != 0) { // the unused bits of the last byte
                white -= uint64_t(__builtin_popcount(grey[to - 1] & (0xFFu >> (FWidth % 8))));
            }
            FSums[size_t(c) * 4] += white * 255;
        }
    }

    bool Wanted(uint32_t y) const {
        const uint32_t outY = y / FFactor;
        return outY >= uint32_t(FPart.Top) && outY < uint32_t(FPart.Bottom);
    }
    bool BlockEnds(uint32_t y) const { return (y + 1) % FFactor == 0 || y + 1 == FHeight; }
    uint32_t *Out(uint32_t y) {
        return reinterpret_cast<uint32_t *>(FImage.scanLine(int(y / FFactor) - FPart.Top));
    }

    // The output row of the block that ends at source row y; grey sums hold the grey alone.
    void Emit(uint32_t y, bool grey) {
        const uint32_t rows = y % FFactor + 1;
        auto *out = Out(y);
        for (int x = 0; x < FImage.width(); ++x) {
            uint64_t *s = &FSums[size_t(x) * 4];
            const uint32_t cols =
                std::min(FFactor, FWidth - (uint32_t(FPart.Left) + uint32_t(x)) * FFactor);
            const uint64_t count = uint64_t(cols) * rows;
            if (grey) {
                const uint32_t g = RoundedQuotient(s[0], count);
                out[x] = 0xFF000000u | g << 16 | g << 8 | g;
            } else {
                uint32_t pixel = RoundedQuotient(s[3], count) << 24;
                if (s[3] > 0) {
                    for (int c = 0; c < 3; ++c) {
                        pixel |= RoundedQuotient(s[c], s[3]) << (8 * c);
                    }
                }
                out[x] = pixel;
            }
            std::fill(s, s + 4, 0);
        }
    }

    // (sum + by / 2) / by for a quotient of at most 255: a double's division gives its floor
    // exactly while sum stays below 2^53 and by below 2^44 (a block's sums are far below), at a
    // fraction of the cost of a 64-bit integer division, four of which an output pixel took.
    static uint32_t RoundedQuotient(uint64_t sum, uint64_t by) {
        return uint32_t(double(int64_t(sum + by / 2)) / double(int64_t(by)));
    }

    uint32_t FWidth, FHeight, FFactor;
    TRect FPart;
    uint32_t FFirst, FEnd; // the source columns of the part
    QImage FImage;
    std::vector<uint64_t> FSums;
    std::vector<uint8_t> FWidened; // a row of fewer bits a pixel, a byte a pixel
    bool FOpaque = true;
};

} // namespace

QImage DecodePngReduced(const std::vector<uint8_t> &png, int32_t factor, const TRect *part,
                        rtl::UnicodeString &reason, bool *opaque) {
    TPngRead read;
    TPngSource source{png.data(), png.size(), 0};
    THeader header;
    if (!read.Valid() || factor < 1 || !ReadHeader(read, source, header) || header.Width == 0 ||
        header.Height == 0) {
        reason = BrokenReason();
        return {};
    }
    if (!PixelsFitData(header.Width, header.Height, png.size())) {
        reason = TooLargeReason();
        return {};
    }
    const auto f = uint32_t(factor);
    const TRect whole =
        Rect(0, 0, int32_t((header.Width + f - 1) / f), int32_t((header.Height + f - 1) / f));
    const TRect wanted = part ? IntersectRect(*part, whole) : whole;
    TReducer reducer(header.Width, header.Height, factor, wanted);
    if (wanted.IsEmpty() || !reducer.Valid()) {
        reason = wanted.IsEmpty() ? BrokenReason() : TooLargeReason();
        return {};
    }
    const int bits = header.Samples16 == 1 ? 8 : header.GreyBits;
    const auto take = [&reducer, bits](uint32_t y, const uint8_t *row) {
        if (bits > 0) {
            reducer.AddGreyRow(y, row, bits);
        } else {
            reducer(y, row);
        }
    };
    TRowBuffers rows(header);
    bool done = false;
    if (header.Passes == 1) {
        // Rows below the part are not read.
        done = ReadRowByRow(read, &rows, header.Width, reducer.RowsNeeded(), &take);
    } else {
        const size_t evenBytes =
            size_t(header.Height / 2 + header.Height % 2) * header.Width * rows.Unit();
        // Not cleared: the passes fill every pixel before it is taken.
        const std::unique_ptr<uint8_t[]> even(new uint8_t[evenBytes]);
        rtl::AdviseLargeBlock(even.get(), evenBytes);
        done = ReadPasses(read, &rows, even.get(), header.Width, header.Height, &take);
    }
    if (!done) {
        reason = BrokenReason();
        return {};
    }
    if (opaque) {
        *opaque = reducer.Opaque();
    }
    return reducer.Take();
}

} // namespace gfx::codecs
