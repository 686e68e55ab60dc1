// Device-independent bitmaps inside metafile records: the BITMAPINFO header, colour table and
// uncompressed bits (1 to 32 bits a pixel, bit fields) decoded to opaque 32-bit rows.
#include "platform/gfx/ImageCodecs_p.h"
#include "platform/gfx/Metafile_Read_p.h"

#include <algorithm>
#include <array>
#include <bit>

namespace gfx::detail {

namespace {

// Turns the header, colour table and rows of a bitmap record into a TDib. ReadHeader brings the
// header variants into one structure, which both DibHeaderSize and DecodeDib work from. DecodeDib
// settles format, size, pixel budget and available bytes before it allocates the picture, because
// Pixel then reads the rows through a bare pointer without checks. Broken headers throw, while
// kinds of bitmap that are not handled give an empty result, so the rest of the picture still
// plays.
struct TDibHeader {
    int64_t Width = 0, Height = 0; // Height < 0: rows top first
    uint32_t Bits = 0, Compression = 0, Colors = 0;
    size_t HeaderSize = 0, TableAt = 0, EntrySize = 4;
    std::array<uint32_t, 3> Masks{};
};

enum : uint32_t { BI_RGB = 0, BI_BITFIELDS = 3 };

TDibHeader ReadHeader(const TMetaBytes &info) {
    TDibHeader h;
    h.HeaderSize = info.U32(0);
    if (h.HeaderSize == 12) { // BITMAPCOREHEADER
        h.Width = info.U16(4);
        h.Height = info.U16(6);
        h.Bits = info.U16(10);
        // The old header's colour table has three bytes an entry, without the padding byte of the
        // later ones.
        h.EntrySize = 3;
    } else if (h.HeaderSize >= 40 && h.HeaderSize <= info.Size()) {
        h.Width = info.I32(4);
        h.Height = info.I32(8);
        h.Bits = info.U16(14);
        h.Compression = info.U32(16);
        h.Colors = info.U32(32);
    } else {
        BadMetafile(u"неверный заголовок рисунка");
    }
    h.TableAt = h.HeaderSize;
    if (h.Compression == BI_BITFIELDS) {
        // After a 40-byte header the masks take bytes 40 to 51 and the table starts at 52. Longer
        // headers hold the masks at the same offset inside themselves, so their table follows the
        // header directly.
        const size_t at = h.HeaderSize >= 52 ? 40 : h.HeaderSize; // V4/V5 hold their masks
        h.Masks = {info.U32(at), info.U32(at + 4), info.U32(at + 8)};
        h.TableAt = h.HeaderSize >= 52 ? h.HeaderSize : h.HeaderSize + 12;
    } else if (h.Bits == 16) {
        // Without masks of its own a 16-bit pixel is 5-5-5, with the top bit unused.
        h.Masks = {0x7C00, 0x03E0, 0x001F};
    } else {
        h.Masks = {0xFF0000, 0xFF00, 0xFF};
    }
    // A count of 0 means the full table, 16 colours at 4 bits.
    if (h.Bits <= 8 && h.Colors == 0) {
        h.Colors = 1u << h.Bits;
    }
    if (h.Colors > 256 && h.Bits <= 8) {
        BadMetafile(u"неверная таблица цветов рисунка");
    }
    return h;
}

// One channel of a bit-field pixel scaled to 8 bits.
uint32_t Channel(uint32_t px, uint32_t mask) {
    // An empty mask would give a shift by 32 below, which is undefined.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    // Channels wider than 8 bits keep only their top 8; the next line shifts the rest away.
    const int width = std::min(8, std::popcount(mask >> shift));
    const uint32_t v = (px & mask) >> shift >> (std::popcount(mask >> shift) - width);
    const uint32_t top = (1u << width) - 1;
    // Rounded scaling that reaches both ends: in a 5-bit channel 31 becomes 255, and 16 becomes
    // (4080 + 15) / 31 = 132.
    return (v * 255 + top / 2) / top;
}

uint32_t Pixel(const TDibHeader &h, const std::vector<uint32_t> &table, const uint8_t *row,
               int64_t x) {
    switch (h.Bits) {
    case 1:
    case 2:
    case 4:
    case 8: {
        const int64_t bit = x * h.Bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const uint32_t index = (row[bit / 8] >> (8 - h.Bits - bit % 8)) & ((1u << h.Bits) - 1);
        // An index past a shortened colour table draws black.
        return index < table.size() ? table[index] : 0xFF000000u;
    }
    case 16:
    case 32: {
        const uint32_t px =
            h.Bits == 16 ? uint32_t(row[2 * x] | (row[2 * x + 1] << 8))
                         : uint32_t(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                                    (uint32_t(row[4 * x + 3]) << 24));
        return 0xFF000000u | (Channel(px, h.Masks[0]) << 16) | (Channel(px, h.Masks[1]) << 8) |
               Channel(px, h.Masks[2]);
    }
    default: // 24
        return 0xFF000000u | (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) |
               row[3 * x];
    }
}

// A premultiplied pixel with straight alpha.
uint32_t Straight(uint32_t px) {
    const uint32_t a = px >> 24;
    // Alpha 0 would divide by zero, and at 255 both forms are the same.
    if (a == 0 || a == 255) {
        return px;
    }
    // Undoes the multiplication with rounding: 64 at alpha 128 gives 128. The cap is for channels
    // larger than their alpha.
    const auto div = [a](uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((px >> 16) & 0xFF) << 16) | (div((px >> 8) & 0xFF) << 8) |
           div(px & 0xFF);
}

} // namespace

// The offset of the bits when they directly follow a packed header. A 40-byte header with 4-bit
// pixels and a colour count of 0 gives 40 + 16 * 4 = 104.
size_t DibHeaderSize(const TMetaBytes &info) {
    const TDibHeader h = ReadHeader(info);
    return h.TableAt + size_t(h.Bits <= 8 ? h.Colors : 0) * h.EntrySize;
}

std::optional<TDib> DecodeDib(const TMetaBytes &info, const TMetaBytes &bits, int64_t &budget,
                              bool keepAlpha) {
    const TDibHeader h = ReadHeader(info);
    const bool known = h.Bits == 1 || h.Bits == 2 || h.Bits == 4 || h.Bits == 8 || h.Bits == 16 ||
                       h.Bits == 24 || h.Bits == 32;
    if (!known || (h.Compression != BI_RGB && h.Compression != BI_BITFIELDS) ||
        (h.Compression == BI_BITFIELDS && h.Bits != 16 && h.Bits != 32)) {
        return std::nullopt; // compressed or unusual pictures are left out, not refused
    }
    // Held in 64 bits, so that even a height of INT32_MIN can be negated.
    const int64_t height = h.Height < 0 ? -h.Height : h.Height;
    if (h.Width <= 0 || height == 0) {
        return std::nullopt;
    }
    if (!codecs::PixelsFitData(h.Width, height, bits.Size()) || h.Width * height > budget) {
        BadMetafile(u"рисунок в метафайле слишком велик");
    }
    // Rows are padded to whole 32-bit words: 10 pixels of 24 bits are 30 bytes and take 32.
    const size_t stride = size_t((h.Width * h.Bits + 31) / 32 * 4);
    // This one check covers the raw row reads made by Pixel below.
    bits.Need(0, stride * size_t(height));
    std::vector<uint32_t> table;
    if (h.Bits <= 8) {
        for (uint32_t i = 0; i < h.Colors; ++i) {
            const size_t at = h.TableAt + i * h.EntrySize;
            // Table entries are stored blue, green, red.
            table.push_back(0xFF000000u | (uint32_t(info.U8(at + 2)) << 16) |
                            (uint32_t(info.U8(at + 1)) << 8) | info.U8(at));
        }
    }
    budget -= h.Width * height;
    TDib dib;
    dib.Width = int32_t(h.Width);
    dib.Height = int32_t(height);
    dib.Pixels.resize(size_t(h.Width) * size_t(height));
    for (int64_t y = 0; y < height; ++y) {
        // Rows normally run from the bottom up: at height 3, output row 0 comes from file row 2.
        const int64_t fileRow = h.Height < 0 ? y : height - 1 - y;
        const uint8_t *row = bits.Data() + size_t(fileRow) * stride;
        uint32_t *out = &dib.Pixels[size_t(y) * size_t(h.Width)];
        for (int64_t x = 0; x < h.Width; ++x) {
            out[x] = Pixel(h, table, row, x);
        }
        if (keepAlpha && h.Bits == 32 && h.Compression == BI_RGB) {
            for (int64_t x = 0; x < h.Width; ++x) {
                // Pixel has set the alpha to opaque, so the real one is taken again from the row's
                // fourth byte.
                out[x] = Straight((out[x] & 0xFFFFFFu) | (uint32_t(row[4 * x + 3]) << 24));
            }
        }
    }
    return dib;
}

} // namespace gfx::detail
