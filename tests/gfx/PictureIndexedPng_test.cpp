// Bitmaps written as PNG images (PngFromPixels) read back with the pixels the bitmap shows: a
// palette BMP file's picture as an indexed PNG written from its indices (odd widths, every bit
// count, rows top first, runs, indices past the table, data cut short), anything else from its
// 32-bit pixels.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/QtBridge_p.h"
#include "platform/rtl/Classes.h"
#include "tests/support/PalettePictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace gfx;

namespace {

const std::vector<uint32_t> IndexedPngColours = {0x405060, 0xFF0000, 0x00FF00, 0x0000FF,
                                                 0xFFFFFF, 0x102030, 0x808080, 0xF0E0D0};

// A plain palette BMP file with a table of colours entries (all 2^bits when 0), the first eight
// those above; colour 0 is neither black nor white, so that a pixel left out shows.
std::vector<uint8_t> IndexedPngPlain(int32_t width, int32_t height, uint16_t bits,
                                     const std::function<uint8_t(int32_t, int32_t)> &index,
                                     size_t colours = 0) {
    std::vector<uint32_t> table(colours == 0 ? size_t(1) << bits : colours);
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = i < IndexedPngColours.size() ? IndexedPngColours[i]
                                                : uint32_t(i * 0x0A0B0Du) & 0xFFFFFFu;
    }
    return wbtest::PaletteBmp(width, height, bits, 0, table,
                              wbtest::PaletteRows(width, height, bits, index));
}

struct TIndexedPngCase {
    const char *Name;
    std::vector<uint8_t> Bmp;
    bool Indexed;                 // written from its indices
    bool DrawnOn = false;         // a pixel drawn after loading: the file no longer is the picture
    bool IndexedWithAlpha = true; // written from its indices with the alpha kept too
};

std::vector<TIndexedPngCase> IndexedPngCases() {
    const auto pattern = [](int32_t x, int32_t y) { return uint8_t((x * 3 + y) % 8); };
    std::vector<TIndexedPngCase> cases = {
        {"8 bits, odd width", IndexedPngPlain(7, 5, 8, pattern), true},
        {"8 bits, rows top first", IndexedPngPlain(7, -5, 8, pattern), true},
        {"4 bits, odd width", IndexedPngPlain(5, 3, 4, pattern), true},
        {"1 bit, odd width",
         IndexedPngPlain(13, 3, 1, [](int32_t x, int32_t y) { return uint8_t((x + y) % 3 == 0); }),
         true},
        {"8 bits, a drawn pixel", IndexedPngPlain(7, 5, 8, pattern), false, true},
        // RLE8: a run, pixels as they are (odd, padded), a move, a line ended early, the end.
        {"RLE8, odd width",
         wbtest::PaletteBmp(7, 4, 8, 1, IndexedPngColours,
                            {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 2, 1, 0, 0, 0, 7, 6, 0, 1}),
         true},
        {"RLE8, rows top first",
         wbtest::PaletteBmp(7, -3, 8, 1, IndexedPngColours, {7, 5, 0, 0, 2, 3, 0, 0, 0, 1}), true},
        // RLE4: a run of two alternating colours, pixels as they are, a move.
        {"RLE4, odd width",
         wbtest::PaletteBmp(5, 3, 4, 2, IndexedPngColours,
                            {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 1, 1, 2, 0x77, 0, 1}),
         true},
        // Colours 8 to 15 of a 4-bit picture are not in its table of eight: black, and with the
        // alpha kept, transparent as Qt's reader gives them.
        {"4 bits, indices past the table",
         IndexedPngPlain(
             9, 4, 4, [](int32_t x, int32_t y) { return uint8_t((x + 5 * y) % 16); }, 8),
         true, false, false},
        // Qt's reader makes the second colour of a 1-bit table of one white.
        {"1 bit, a table of one colour",
         IndexedPngPlain(
             5, 2, 1, [](int32_t x, int32_t) { return uint8_t(x % 2); }, 1),
         false},
        {"24 bits", {}, false},
        {"32 bits with alpha", {}, false},
    };
    // Pixel data cut short: the rows it lacks are of colour 0.
    std::vector<uint8_t> cut = IndexedPngPlain(6, 6, 8, pattern);
    cut.resize(cut.size() - 20);
    cases.push_back({"8 bits, data cut short", cut, true});
    // A table that runs into the pixels: the plain decoder reads its colours where it lies.
    std::vector<uint8_t> overlapping = IndexedPngPlain(4, 2, 8, pattern);
    overlapping[10] = uint8_t(overlapping[10] - 8);
    cases.push_back({"8 bits, table running into the pixels", overlapping, false});
    // A file that ends inside its colour table: Qt's reader takes the part of colour 0 there is
    // (blue and green), which every pixel the file lacks is of.
    std::vector<uint8_t> tableCut = IndexedPngPlain(4, 2, 8, pattern, 4);
    tableCut.resize(14 + 40 + 2);
    cases.push_back({"8 bits, file ending inside the table", tableCut, false});
    for (TIndexedPngCase &c : cases) {
        if (c.Bmp.empty()) {
            const bool alpha = std::string(c.Name) == "32 bits with alpha";
            TBitmap pixels(5, 3);
            for (int32_t y = 0; y < 3; ++y) {
                for (int32_t x = 0; x < 5; ++x) {
                    pixels.ScanLine(y)[x] = (alpha ? uint32_t(40 * (x + y)) << 24 : 0xFF000000u) |
                                            uint32_t(x * 50) << 16 | uint32_t(y * 90) | 0x3000u;
                }
            }
            pixels.SetPixelFormat(alpha ? pf32bit : pf24bit);
            rtl::TMemoryStream stream;
            SaveBitmapToStream(pixels, stream);
            c.Bmp.resize(size_t(stream.GetSize()));
            stream.SetPosition(0);
            stream.ReadBuffer(c.Bmp.data(), int32_t(c.Bmp.size()));
        }
    }
    return cases;
}

// The PNG file of the bitmap, as PngFromPixels writes it.
std::vector<uint8_t> IndexedPngWritten(const TBitmap &bitmap, bool keepAlpha) {
    const std::unique_ptr<TPngImage> png = PngFromPixels(bitmap, keepAlpha);
    rtl::TMemoryStream written;
    png->SaveToStream(written);
    std::vector<uint8_t> bytes(size_t(written.GetSize()));
    written.SetPosition(0);
    written.ReadBuffer(bytes.data(), int32_t(bytes.size()));
    return bytes;
}

// Each case with and without the alpha kept: the pixels of a palette picture are opaque, so
// both give them.
TEST(PictureIndexedPng, PngOfABitmapReadsBackWithItsPixels) {
    for (const TIndexedPngCase &c : IndexedPngCases()) {
        for (const bool keepAlpha : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (keepAlpha ? ", alpha kept" : ""));
            TBitmap bitmap;
            rtl::TMemoryStream stream;
            stream.Write(c.Bmp.data(), int32_t(c.Bmp.size()));
            stream.SetPosition(0);
            LoadBitmapFromStream(bitmap, stream);
            if (c.DrawnOn) {
                bitmap.GetCanvas().SetPixel(2, 1, TColor(0x00AA55));
            }
            const std::vector<uint8_t> bytes = IndexedPngWritten(bitmap, keepAlpha);
            ASSERT_GT(bytes.size(), 26u);
            // The header's colour type: 3 is indexed.
            EXPECT_EQ(bytes[25] == 3, c.Indexed && (!keepAlpha || c.IndexedWithAlpha));
            // Read back by our decoder and by Qt's (libpng both, by different paths).
            TPngImage read;
            read.LoadFromMemory(bytes.data(), bytes.size());
            QImage outside;
            ASSERT_TRUE(outside.loadFromData(bytes.data(), int(bytes.size()), "PNG"));
            const QImage ours = qt::ImageOf(read).convertToFormat(QImage::Format_ARGB32);
            outside = outside.convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(ours.width(), bitmap.GetWidth());
            ASSERT_EQ(ours.height(), bitmap.GetHeight());
            ASSERT_EQ(outside.size(), ours.size());
            int wrong = 0;
            for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
                const uint32_t *row = static_cast<const TBitmap &>(bitmap).ScanLine(y);
                for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
                    const uint32_t want = keepAlpha ? row[x] : row[x] | 0xFF000000u;
                    wrong += ours.pixel(x, y) != want || outside.pixel(x, y) != want ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

} // namespace
