// Palette BMP files for the tests of pictures written from their colour indices: rows of indices
// packed and padded as a BMP file packs them, or a run-length stream, behind the headers.
#pragma once

#include "tests/support/HostilePictures.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace wbtest {

// A BMP file of width x height pixels (a negative height: rows top first) of bits (1, 4 or 8) a
// pixel, the colour table given ($RRGGBB, its size written as the colours used), compression 0
// (plain), 1 (RLE8) or 2 (RLE4), and the pixel data as it is.
inline std::vector<uint8_t> PaletteBmp(int32_t width, int32_t height, uint16_t bits,
                                       uint32_t compression, const std::vector<uint32_t> &colours,
                                       const std::vector<uint8_t> &data) {
    const uint32_t headers = 14 + 40 + 4 * uint32_t(colours.size());
    std::vector<uint8_t> bmp = Bytes({'B', 'M'});
    Put(bmp, headers + uint32_t(data.size()), 4);
    Put(bmp, 0, 4);
    Put(bmp, headers, 4);
    for (const uint32_t value : {40u, uint32_t(width), uint32_t(height)}) {
        Put(bmp, value, 4);
    }
    Put(bmp, 1, 2);
    Put(bmp, bits, 2);
    for (const uint32_t value :
         {compression, uint32_t(data.size()), 2835u, 2835u, uint32_t(colours.size()), 0u}) {
        Put(bmp, value, 4);
    }
    for (const uint32_t colour : colours) {
        Put(bmp, colour, 4);
    }
    bmp.insert(bmp.end(), data.begin(), data.end());
    return bmp;
}

// The plain pixel data of a palette BMP file: index(x, y) for each pixel, y counted from the top,
// rows in the file's order (bottom first unless the height is negative).
inline std::vector<uint8_t> PaletteRows(int32_t width, int32_t height, uint16_t bits,
                                        const std::function<uint8_t(int32_t, int32_t)> &index) {
    const size_t stride = size_t((int64_t(width) * bits + 31) / 32 * 4);
    const int32_t rows = height < 0 ? -height : height;
    std::vector<uint8_t> data(stride * size_t(rows), 0);
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t *row = &data[size_t(height < 0 ? y : rows - 1 - y) * stride];
        for (int32_t x = 0; x < width; ++x) {
            const int shift = 8 - bits - int(int64_t(x) * bits % 8);
            row[size_t(int64_t(x) * bits / 8)] |= uint8_t(index(x, y) << shift);
        }
    }
    return data;
}

} // namespace wbtest
