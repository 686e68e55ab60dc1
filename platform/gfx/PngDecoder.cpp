// PNG files decoded row by row by libpng into 8-bit ARGB, reduced by a power of two as the rows
// arrive, so that neither a 16-bit copy nor the full-size picture is ever held.
#include "platform/gfx/EncodedPicture_p.h"

#include "platform/gfx/ImageCodecs_p.h"

#include <QImage>

#include <png.h>

#include <algorithm>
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
};

// Reads the header and asks libpng for 8-bit BGRA rows. No C++ object lives in this frame, so
// leaving it through libpng's jump skips no destructor.
bool ReadHeader(TPngRead &read, TPngSource &source, THeader &header) {
    png_structp png = read.FPng;
    png_infop info = read.FInfo;
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &source, ReadFromSource);
    png_set_chunk_malloc_max(png, size_t(64) << 20);
    png_read_info(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    if (bitDepth == 16) {
        png_set_scale_16(png);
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

// Sums blocks of factor x factor source pixels into one output pixel each; colours are weighed
// by their alpha so that see-through pixels lend no colour.
class TReducer {
public:
    TReducer(uint32_t width, uint32_t height, int32_t factor)
        : FWidth(width), FHeight(height), FFactor(uint32_t(factor)),
          FImage(int((width + FFactor - 1) / FFactor), int((height + FFactor - 1) / FFactor),
                 QImage::Format_ARGB32),
          FSums(size_t(FImage.width()) * 4, 0) {}

    bool Valid() const { return !FImage.isNull(); }

    void operator()(uint32_t y, const uint8_t *bgra) {
        if (FFactor == 1) {
            std::memcpy(FImage.scanLine(int(y)), bgra, size_t(FWidth) * 4);
            return;
        }
        for (uint32_t x = 0; x < FWidth; ++x) {
            const uint8_t *p = bgra + size_t(x) * 4;
            uint64_t *s = &FSums[size_t(x / FFactor) * 4];
            s[0] += uint64_t(p[0]) * p[3];
            s[1] += uint64_t(p[1]) * p[3];
            s[2] += uint64_t(p[2]) * p[3];
            s[3] += p[3];
        }
        if ((y + 1) % FFactor == 0 || y + 1 == FHeight) {
            Emit(y / FFactor, y % FFactor + 1);
        }
    }

    QImage Take() { return std::move(FImage); }

private:
    void Emit(uint32_t outY, uint32_t rows) {
        auto *out = reinterpret_cast<uint32_t *>(FImage.scanLine(int(outY)));
        for (int x = 0; x < FImage.width(); ++x) {
            uint64_t *s = &FSums[size_t(x) * 4];
            const uint32_t cols = std::min(FFactor, FWidth - uint32_t(x) * FFactor);
            const uint64_t count = uint64_t(cols) * rows;
            uint32_t pixel = uint32_t((s[3] + count / 2) / count) << 24;
            if (s[3] > 0) {
                for (int c = 0; c < 3; ++c) {
                    pixel |= uint32_t((s[c] + s[3] / 2) / s[3]) << (8 * c);
                }
            }
            out[x] = pixel;
            std::fill(s, s + 4, 0);
        }
    }

    uint32_t FWidth, FHeight, FFactor;
    QImage FImage;
    std::vector<uint64_t> FSums;
};

} // namespace

QImage DecodePngReduced(const std::vector<uint8_t> &png, int32_t factor,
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
    TReducer reducer(header.Width, header.Height, factor);
    if (!reducer.Valid()) {
        reason = TooLargeReason();
        return {};
    }
    bool done = false;
    if (header.Passes == 1) {
        std::vector<uint8_t> row(size_t(header.Width) * 4);
        done = ReadRowByRow(read, row.data(), header.Height, &reducer);
    } else {
        std::vector<uint8_t> whole(size_t(header.Width) * 4 * header.Height);
        std::vector<png_bytep> rows(header.Height);
        for (uint32_t y = 0; y < header.Height; ++y) {
            rows[y] = whole.data() + size_t(y) * header.Width * 4;
        }
        done = ReadWhole(read, rows.data());
        for (uint32_t y = 0; done && y < header.Height; ++y) {
            reducer(y, rows[y]);
        }
    }
    if (!done) {
        reason = BrokenReason();
        return {};
    }
    return reducer.Take();
}

} // namespace gfx::codecs
