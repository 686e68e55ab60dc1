// Palette pictures written by libpng as indexed PNG files, row by row from their colour indices.
#include "platform/gfx/ImageCodecs_p.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace gfx::codecs {

namespace {

void AppendToOutput(png_structp png, png_bytep data, size_t length) {
    auto *out = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc &) {
        png_error(png, "out of memory");
    }
}

void FlushNothing(png_structp) {}

// libpng's errors leave through the jump buffer, quietly; warnings are dropped.
void JumpOnWriteError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWriteWarning(png_structp, png_const_charp) {}

// The frame libpng may leave by its jump: it holds no C++ object, so none is skipped.
bool WriteRows(png_structp png, png_infop info, const TIndexedRows &rows,
               std::vector<uint8_t> &out) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, &out, AppendToOutput, FlushNothing);
    png_set_IHDR(png, info, uint32_t(rows.Width), uint32_t(rows.Height), rows.Bits,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    const int colours = 1 << rows.Bits;
    for (int i = 0; i < colours; ++i) {
        const uint32_t c = rows.Colours[size_t(i)];
        palette[i] = {png_byte(c >> 16), png_byte(c >> 8), png_byte(c)};
    }
    png_set_PLTE(png, info, palette, colours);
    // Filters rarely help indices (the PNG format's own advice), and cost a pass a row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int32_t y = 0; y < rows.Height; ++y) {
        png_write_row(png, rows.Row(y));
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool EncodeIndexedPng(const TIndexedRows &rows, std::vector<uint8_t> &png) {
    png.clear();
    if (rows.Width <= 0 || rows.Height <= 0 ||
        (rows.Bits != 1 && rows.Bits != 2 && rows.Bits != 4 && rows.Bits != 8)) {
        return false;
    }
    png_structp write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnWriteError,
                                                IgnoreWriteWarning);
    png_infop info = write ? png_create_info_struct(write) : nullptr;
    const bool written = info && WriteRows(write, info, rows, png);
    png_destroy_write_struct(&write, info ? &info : nullptr);
    if (!written) {
        png.clear();
    }
    return written;
}

} // namespace gfx::codecs
