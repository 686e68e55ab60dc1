// PNG files decoded row by row by libpng into 8-bit ARGB, reduced by a power of two as the rows
// arrive, so that neither a 16-bit copy nor the full-size picture is ever held.
#include "platform/gfx/EncodedPicture_p.h"

#include "platform/gfx/ImageCodecs_p.h"

#include <QImage>

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>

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
};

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
    if (bitDepth == 16) {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        header.GreyBits = bitDepth == 16 ? 8 : bitDepth;
        header.Passes = png_set_interlace_handling(png);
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
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    header.Passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header.Width = png_get_image_width(png, info);
    header.Height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == size_t(header.Width) * 4;
}

// The rows of an image that is not interlaced, one at a time into row, handed to take.
template <class TTake>
bool ReadRowByRow(TPngRead &read, uint8_t *row, uint32_t height, TTake *take) {
    png_structp png = read.FPng;
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    for (uint32_t y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        (*take)(y, row);
    }
    return true;
}

// An interlaced image needs all its rows at once.
bool ReadWhole(TPngRead &read, png_bytepp rows) {
    if (setjmp(png_jmpbuf(read.FPng))) {
        return false;
    }
    png_read_image(read.FPng, rows);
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
          FImage(part.Width(), part.Height(), QImage::Format_ARGB32),
          FSums(size_t(part.Width()) * 4, 0) {
        while ((1u << FShift) < FFactor) {
            ++FShift;
        }
    }

    bool Valid() const { return !FImage.isNull(); }
    // The source rows the part needs.
    uint32_t RowsNeeded() const { return std::min(FHeight, uint32_t(FPart.Bottom) * FFactor); }

    void operator()(uint32_t y, const uint8_t *bgra) {
        if (!Wanted(y)) {
            return;
        }
        if (FFactor == 1) {
            std::memcpy(Out(y), bgra + size_t(FFirst) * 4, size_t(FEnd - FFirst) * 4);
            return;
        }
        for (uint32_t x = FFirst; x < FEnd; ++x) {
            const uint8_t *p = bgra + size_t(x) * 4;
            uint64_t *s = &FSums[size_t((x >> FShift) - uint32_t(FPart.Left)) * 4];
            s[0] += uint64_t(p[0]) * p[3];
            s[1] += uint64_t(p[1]) * p[3];
            s[2] += uint64_t(p[2]) * p[3];
            s[3] += p[3];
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
                const auto g = uint32_t((s[0] + count / 2) / count);
                out[x] = 0xFF000000u | g << 16 | g << 8 | g;
            } else {
                uint32_t pixel = uint32_t((s[3] + count / 2) / count) << 24;
                if (s[3] > 0) {
                    for (int c = 0; c < 3; ++c) {
                        pixel |= uint32_t((s[c] + s[3] / 2) / s[3]) << (8 * c);
                    }
                }
                out[x] = pixel;
            }
            std::fill(s, s + 4, 0);
        }
    }

    uint32_t FWidth, FHeight, FFactor;
    uint32_t FShift = 0; // factor = 1 << FShift: a shift, not a division, for every pixel
    TRect FPart;
    uint32_t FFirst, FEnd; // the source columns of the part
    QImage FImage;
    std::vector<uint64_t> FSums;
    std::vector<uint8_t> FWidened; // a row of fewer bits a pixel, a byte a pixel
};

} // namespace

QImage DecodePngReduced(const std::vector<uint8_t> &png, int32_t factor, const TRect *part,
                        rtl::UnicodeString &reason) {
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
    const int bits = header.GreyBits;
    const size_t rowBytes =
        bits > 0 ? (size_t(header.Width) * size_t(bits) + 7) / 8 : size_t(header.Width) * 4;
    const auto take = [&reducer, bits](uint32_t y, const uint8_t *row) {
        if (bits > 0) {
            reducer.AddGreyRow(y, row, bits);
        } else {
            reducer(y, row);
        }
    };
    bool done = false;
    if (header.Passes == 1) {
        // Rows below the part are not read.
        std::vector<uint8_t> row(rowBytes);
        done = ReadRowByRow(read, row.data(), reducer.RowsNeeded(), &take);
    } else {
        std::vector<uint8_t> rows(rowBytes * header.Height);
        std::vector<png_bytep> starts(header.Height);
        for (uint32_t y = 0; y < header.Height; ++y) {
            starts[y] = rows.data() + size_t(y) * rowBytes;
        }
        done = ReadWhole(read, starts.data());
        for (uint32_t y = 0; done && y < header.Height; ++y) {
            take(y, starts[y]);
        }
    }
    if (!done) {
        reason = BrokenReason();
        return {};
    }
    return reducer.Take();
}

} // namespace gfx::codecs
