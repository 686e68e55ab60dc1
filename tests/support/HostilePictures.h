// Small picture files that claim huge pictures, shared by the reader tests and benchmarks: each
// must be refused in bounded time and memory. The last three are legal, at the largest size the
// per-picture checks allow, and decode in full: only a budget over all pictures stops many.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace wbtest {

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) {
        bytes.push_back(uint8_t(v));
    }
    return bytes;
}

inline void Put(std::vector<uint8_t> &bytes, uint32_t value, int count, bool bigEndian = false) {
    for (int i = 0; i < count; ++i) {
        const int shift = bigEndian ? 8 * (count - 1 - i) : 8 * i;
        bytes.push_back(uint8_t(value >> shift));
    }
}

// A PNG signature and header chunk, then a text chunk that claims 1.5 GB.
inline std::vector<uint8_t> PngClaimingAHugeTextChunk() {
    std::vector<uint8_t> png = Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    Put(png, 13, 4, true);
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    Put(png, 1, 4, true);
    Put(png, 1, 4, true);
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    Put(png, 1500000000u, 4, true);
    png.insert(png.end(), {'t', 'E', 'X', 't', 'a', 'b', 'c'});
    return png;
}

// The bitmap-info header and colour table of a 1-bit picture of width x height pixels.
inline void PutOneBitInfo(std::vector<uint8_t> &bytes, uint32_t width, uint32_t height) {
    Put(bytes, 40, 4);
    Put(bytes, width, 4);
    Put(bytes, height, 4);
    Put(bytes, 1, 2);
    Put(bytes, 1, 2);
    for (int i = 0; i < 6; ++i) {
        Put(bytes, 0, 4);
    }
    Put(bytes, 0, 4);
    Put(bytes, 0xFFFFFF, 4);
}

// A 1-bit BMP file of 4 x 16,580,353 pixels whose pixel data is 8 bytes.
inline std::vector<uint8_t> BmpClaimingHugeDimensions() {
    std::vector<uint8_t> bmp = Bytes({'B', 'M'});
    Put(bmp, 70, 4);
    Put(bmp, 0, 4);
    Put(bmp, 62, 4);
    PutOneBitInfo(bmp, 4, 16580353);
    Put(bmp, 0, 4);
    Put(bmp, 0, 4);
    return bmp;
}

// A GIF whose screen and one image are 8000 x 8000 pixels, with a few bytes of data.
inline std::vector<uint8_t> GifClaimingHugeDimensions() {
    std::vector<uint8_t> gif = Bytes({'G', 'I', 'F', '8', '9', 'a'});
    Put(gif, 8000, 2);
    Put(gif, 8000, 2);
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255, ','});
    Put(gif, 0, 4);
    Put(gif, 8000, 2);
    Put(gif, 8000, 2);
    gif.insert(gif.end(), {0, 2, 2, 0x4C, 0x01, 0, ';'});
    return gif;
}

// An enhanced metafile that draws one 1-bit bitmap of 16,000 x 16,000 pixels whose pixel
// data is 8 bytes: a header, an EMR_STRETCHDIBITS record and the end record.
inline std::vector<uint8_t> EmfClaimingAHugeBitmap() {
    std::vector<uint8_t> emf;
    Put(emf, 1, 4); // EMR_HEADER
    Put(emf, 88, 4);
    for (int i = 0; i < 8; ++i) {
        Put(emf, i % 4 < 2 ? 0 : 100, 4); // bounds and frame
    }
    Put(emf, 0x464D4520, 4); // " EMF"
    Put(emf, 0x10000, 4);
    Put(emf, 88 + 136 + 20, 4); // bytes
    Put(emf, 3, 4);             // records
    Put(emf, 0, 4);
    Put(emf, 0, 4);
    Put(emf, 0, 4);
    Put(emf, 0, 4);
    Put(emf, 1920, 4);
    Put(emf, 1080, 4);
    Put(emf, 508, 4);
    Put(emf, 286, 4);
    Put(emf, 81, 4); // EMR_STRETCHDIBITS
    Put(emf, 136, 4);
    for (int i = 0; i < 10; ++i) {
        Put(emf, 0, 4); // bounds, destination and source
    }
    Put(emf, 80, 4);  // offBmiSrc
    Put(emf, 48, 4);  // cbBmiSrc
    Put(emf, 128, 4); // offBitsSrc
    Put(emf, 8, 4);   // cbBitsSrc
    Put(emf, 0, 4);   // DIB_RGB_COLORS
    Put(emf, 0x00CC0020, 4);
    Put(emf, 100, 4);
    Put(emf, 100, 4);
    PutOneBitInfo(emf, 16000, 16000);
    Put(emf, 0, 4);
    Put(emf, 0, 4);
    Put(emf, 14, 4); // EMR_EOF
    Put(emf, 20, 4);
    Put(emf, 0, 4);
    Put(emf, 0, 4);
    Put(emf, 20, 4);
    return emf;
}

// An enhanced metafile of 1,000 x 1,000 pixels whose reference device claims 1,000,000 x
// 1,000,000 pixels: a world transform turns it by 45 degrees, a clip rectangle two million units
// wide is intersected under it, and texts clipped to such a rectangle follow (texts of them
// make some 1.1 KB). Each turned rectangle is a region of one rectangle per device row.
inline std::vector<uint8_t> EmfOfTurnedClips(int texts) {
    const auto floatBits = [](float f) {
        uint32_t bits = 0;
        static_assert(sizeof bits == sizeof f);
        __builtin_memcpy(&bits, &f, 4);
        return bits;
    };
    std::vector<uint8_t> emf;
    const uint32_t size = 88 + 32 + 24 + 88 * uint32_t(texts) + 20;
    for (uint32_t v : {1u,     88u,    0u,     0u,          999u,     999u,     0u,
                       0u,     26458u, 26458u, 0x464D4520u, 0x10000u, size,     uint32_t(texts) + 4,
                       1u,     0u,     0u,     0u,          1000000u, 1000000u, 264583u,
                       264583u}) {
        Put(emf, v, 4);
    }
    const float c = 0.70710677f;
    for (uint32_t v : {35u, 32u, floatBits(c), floatBits(c), floatBits(-c), floatBits(c), 0u, 0u}) {
        Put(emf, v, 4); // EMR_SETWORLDTRANSFORM
    }
    const uint32_t far = 1000000;
    for (uint32_t v : {30u, 24u, 0u - far, 0u - far, far, far}) {
        Put(emf, v, 4); // EMR_INTERSECTCLIPRECT
    }
    for (int i = 0; i < texts; ++i) {
        // EMR_EXTTEXTOUTW: bounds, graphics mode, scales, then the text: its place, 2 characters
        // at 76, ETO_CLIPPED, the clip rectangle, advances at 80.
        for (uint32_t v : {84u, 88u, 0u,  0u, 0u,       0u,       2u,  0u,  0u,  uint32_t(10 * i),
                           20u, 2u,  76u, 4u, 0u - far, 0u - far, far, far, 80u, 0x00420041u,
                           10u, 10u}) {
            Put(emf, v, 4);
        }
    }
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) {
        Put(emf, v, 4); // EMR_EOF
    }
    return emf;
}

// An enhanced metafile whose frame declares pixels x pixels at 96 dpi, with nothing in it (the
// header and the end): 108 bytes.
inline std::vector<uint8_t> EmfDeclaringAFrame(uint32_t pixels) {
    const uint32_t frame = uint32_t(uint64_t(pixels) * 2540 / 96);
    std::vector<uint8_t> emf;
    for (uint32_t v :
         {1u,       88u,  0u, 0u, pixels - 1, pixels - 1, 0u, 0u,    frame, frame, 0x464D4520u,
          0x10000u, 108u, 2u, 1u, 0u,         0u,         0u, 1920u, 1080u, 508u,  286u}) {
        Put(emf, v, 4);
    }
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) {
        Put(emf, v, 4); // EMR_EOF
    }
    return emf;
}

// An enhanced metafile of 32 x 32 pixels whose header counts one handle (the table's slot 0,
// which no object takes) and which then makes a pen in slot 1: its player refuses it.
inline std::vector<uint8_t> EmfUsingMoreHandlesThanItCounts() {
    std::vector<uint8_t> emf;
    for (uint32_t v : {1u,       88u,  0u, 0u, 31u, 31u, 0u, 0u,    846u,  846u, 0x464D4520u,
                       0x10000u, 136u, 3u, 1u, 0u,  0u,  0u, 1920u, 1080u, 508u, 286u}) {
        Put(emf, v, 4);
    }
    for (uint32_t v : {38u, 28u, 1u, 0u, 1u, 0u, 0u}) {
        Put(emf, v, 4); // EMR_CREATEPEN in slot 1: a solid black pen
    }
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) {
        Put(emf, v, 4); // EMR_EOF
    }
    return emf;
}

// A PNG chunk: length, type, data and the CRC of type and data.
inline void PutPngChunk(std::vector<uint8_t> &png, const char *type,
                        const std::vector<uint8_t> &data) {
    Put(png, uint32_t(data.size()), 4, true);
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0, &png[typeAt], uInt(png.size() - typeAt));
    Put(png, uint32_t(crc), 4, true);
}

// A PNG of width x height whose header gives bitDepth, colourType and the interlace method, with
// chunks (type, data) before its data, the deflated filtered rows packed.
inline std::vector<uint8_t>
PngOfDeflatedRows(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                  const std::vector<uint8_t> &packed,
                  const std::vector<std::pair<const char *, std::vector<uint8_t>>> &chunks = {},
                  uint8_t interlace = 0) {
    std::vector<uint8_t> png = Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    std::vector<uint8_t> header;
    Put(header, width, 4, true);
    Put(header, height, 4, true);
    header.insert(header.end(), {bitDepth, colourType, 0, 0, interlace});
    PutPngChunk(png, "IHDR", header);
    for (const auto &[type, data] : chunks) {
        PutPngChunk(png, type, data);
    }
    PutPngChunk(png, "IDAT", packed);
    PutPngChunk(png, "IEND", {});
    return png;
}

// The same from the filtered rows themselves (a filter byte, then the pixels, each row; for an
// interlaced picture the rows of its passes).
inline std::vector<uint8_t>
PngOfRows(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
          const std::vector<uint8_t> &rows,
          const std::vector<std::pair<const char *, std::vector<uint8_t>>> &chunks = {},
          uint8_t interlace = 0) {
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9);
    packed.resize(packedSize);
    return PngOfDeflatedRows(width, height, bitDepth, colourType, packed, chunks, interlace);
}

// A 1-bit grey PNG of width x height from its filtered rows (a filter byte, then the pixels).
inline std::vector<uint8_t> OneBitPng(uint32_t width, uint32_t height,
                                      const std::vector<uint8_t> &rows) {
    return PngOfRows(width, height, 1, 0, rows);
}

// A 1-bit grey PNG of width x height black pixels (8192 x 8192 packs into some 8 KB).
inline std::vector<uint8_t> PngOfBlackPixels(uint32_t width, uint32_t height) {
    return OneBitPng(width, height,
                     std::vector<uint8_t>(size_t(height) * (1 + (width + 7) / 8), 0));
}

// A baseline grey JPEG of width x height whose scan stops after scanBytes bytes (no end
// marker). Each Huffman table has one code of one bit, for a zero DC difference and for the
// end of a block, so every zero bit of the scan is half a blank 8 x 8 block.
inline std::vector<uint8_t> JpegWithATruncatedScan(uint16_t width, uint16_t height,
                                                   size_t scanBytes) {
    std::vector<uint8_t> jpeg = Bytes({0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0});
    jpeg.insert(jpeg.end(), 64, 1);
    jpeg.insert(jpeg.end(), {0xFF, 0xC0, 0, 11, 8});
    Put(jpeg, height, 2, true);
    Put(jpeg, width, 2, true);
    jpeg.insert(jpeg.end(), {1, 1, 0x11, 0});
    for (int tableClass : {0x00, 0x10}) {
        jpeg.insert(jpeg.end(), {0xFF, 0xC4, 0, 20, uint8_t(tableClass), 1});
        jpeg.insert(jpeg.end(), 15, 0);
        jpeg.push_back(0);
    }
    jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 63, 0});
    jpeg.insert(jpeg.end(), scanBytes, 0);
    return jpeg;
}

// A whole JPEG (it ends) of 64 x 64 pixels whose one component takes a quantization table the
// file does not define: its header reads, its pixels never decode.
inline std::vector<uint8_t> JpegOfAnUndefinedQuantTable() {
    std::vector<uint8_t> jpeg = JpegWithATruncatedScan(64, 64, 64);
    const uint8_t frame[] = {0xFF, 0xC0};
    std::search(jpeg.begin(), jpeg.end(), frame, frame + 2)[12] = 1;
    jpeg.insert(jpeg.end(), {0xFF, 0xD9});
    return jpeg;
}

// A page of A4 scanned at 300 dpi (2480 x 3508 pixels, one bit each): white, with a black line
// at a row of its own for each page number, so that every page differs. Some 2 KB.
inline std::vector<uint8_t> PngOfAScannedPage(int page) {
    constexpr uint32_t width = 2480, height = 3508, rowBytes = 1 + width / 8;
    std::vector<uint8_t> rows(size_t(rowBytes) * height, 0xFF);
    for (uint32_t y = 0; y < height; ++y) {
        rows[size_t(y) * rowBytes] = 0; // no filter
    }
    const size_t line = size_t(100 + 50 * page) * rowBytes + 1;
    std::fill(rows.begin() + ptrdiff_t(line), rows.begin() + ptrdiff_t(line + width / 8), 0);
    return OneBitPng(width, height, rows);
}

// Deflated runs of rows (a filtered row, a filter byte then the pixels, and how many times it
// comes), a row at a time.
inline std::vector<uint8_t>
DeflatedRuns(const std::vector<std::pair<std::vector<uint8_t>, uint32_t>> &runs) {
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<uint8_t> packed;
    std::vector<uint8_t> out(1 << 16);
    const auto put = [&](uint8_t *in, size_t size, int flush) {
        z.next_in = in;
        z.avail_in = uInt(size);
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            packed.insert(packed.end(), out.data(), out.data() + (out.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    for (const auto &[row, count] : runs) {
        std::vector<uint8_t> in = row;
        for (uint32_t i = 0; i < count; ++i) {
            put(in.data(), in.size(), Z_NO_FLUSH);
        }
    }
    put(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return packed;
}

// A PNG of height copies of one filtered row (a filter byte, then the pixels) whose header gives
// width, bitDepth and colourType, deflated a row at a time.
inline std::vector<uint8_t> PngOfEqualRows(uint32_t width, uint32_t height, uint8_t bitDepth,
                                           uint8_t colourType, const std::vector<uint8_t> &row) {
    return PngOfDeflatedRows(width, height, bitDepth, colourType, DeflatedRuns({{row, height}}));
}

// A PNG of width x height pixels each stored as pixel (whole bytes at bitDepth and colourType),
// with chunks before its data; interlaced, the rows of each of its seven passes.
inline std::vector<uint8_t>
PngOfEqualPixels(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                 const std::vector<uint8_t> &pixel,
                 const std::vector<std::pair<const char *, std::vector<uint8_t>>> &chunks = {},
                 bool interlaced = false) {
    struct TPass {
        uint32_t X, Y, StepX, StepY;
    };
    const std::vector<TPass> passes =
        interlaced ? std::vector<TPass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<TPass>{{0, 0, 1, 1}};
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> runs;
    for (const TPass &pass : passes) {
        const uint32_t cols = width > pass.X ? (width - pass.X + pass.StepX - 1) / pass.StepX : 0;
        const uint32_t rows = height > pass.Y ? (height - pass.Y + pass.StepY - 1) / pass.StepY : 0;
        if (cols > 0 && rows > 0) {
            std::vector<uint8_t> row(1, 0);
            for (uint32_t x = 0; x < cols; ++x) {
                row.insert(row.end(), pixel.begin(), pixel.end());
            }
            runs.emplace_back(std::move(row), rows);
        }
    }
    return PngOfDeflatedRows(width, height, bitDepth, colourType, DeflatedRuns(runs), chunks,
                             interlaced ? 1 : 0);
}

// A 16-bit RGBA PNG of width x height opaque black pixels (8192 x 8192 packs into some 500 KB,
// and decodes to 512 MB at 16 bits a channel).
inline std::vector<uint8_t> PngOfSixteenBitPixels(uint32_t width, uint32_t height) {
    std::vector<uint8_t> row(1 + size_t(width) * 8, 0);
    for (size_t x = 0; x < width; ++x) {
        row[1 + x * 8 + 6] = row[1 + x * 8 + 7] = 0xFF; // alpha
    }
    return PngOfEqualRows(width, height, 16, 6, row);
}

// An 8-bit grey PNG of width x height whose every row runs from black to white.
inline std::vector<uint8_t> PngOfGreyRamps(uint32_t width, uint32_t height) {
    std::vector<uint8_t> row(1 + size_t(width), 0);
    for (size_t x = 0; x < width; ++x) {
        row[1 + x] = uint8_t(x * 256 / width);
    }
    return PngOfEqualRows(width, height, 8, 0, row);
}

// An 8-bit BMP of width x height pixels compressed with RLE8 whose data is only ends of lines
// (lineEnds of them, so that the file is as large as the pixels need) and the end of the
// bitmap: the decoder fills every pixel with colour 0.
inline std::vector<uint8_t> Rle8BmpOfEmptyLines(uint32_t width, uint32_t height,
                                                uint32_t lineEnds) {
    const uint32_t dataSize = 2 * lineEnds + 2;
    std::vector<uint8_t> bmp = Bytes({'B', 'M'});
    Put(bmp, 14 + 40 + 8 + dataSize, 4);
    Put(bmp, 0, 4);
    Put(bmp, 14 + 40 + 8, 4);
    Put(bmp, 40, 4);
    Put(bmp, width, 4);
    Put(bmp, height, 4);
    Put(bmp, 1, 2);
    Put(bmp, 8, 2);
    Put(bmp, 1, 4); // BI_RLE8
    Put(bmp, dataSize, 4);
    Put(bmp, 0, 4);
    Put(bmp, 0, 4);
    Put(bmp, 2, 4); // colours used
    Put(bmp, 0, 4);
    Put(bmp, 0, 4);
    Put(bmp, 0xFFFFFF, 4);
    for (uint32_t i = 0; i < lineEnds; ++i) {
        Put(bmp, 0, 2);
    }
    bmp.insert(bmp.end(), {0, 1});
    return bmp;
}

} // namespace wbtest
