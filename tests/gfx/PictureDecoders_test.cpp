// Every pixel a decoder hands on is defined by the file: run-length bitmaps whose runs leave
// pixels out, bitmaps whose pixel data is cut short, interlaced PNGs, a JPEG cut short, icons;
// read as pixels, drawn onto a canvas filled with a colour first, and loaded from a file.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace gfx;

namespace {

using wbtest::Put;

// Colour 0 of the bitmaps' tables is red, so that a pixel left as zero bytes in memory would
// not pass for it; 1 is lime, 2 blue.
const std::vector<uint32_t> Table = {0xFF0000, 0x00FF00, 0x0000FF};
constexpr TColor R = clRed, L = clLime, B = clBlue, K = clBlack;

// A BMP file of width x height pixels (a negative height: rows top first) of bits a pixel with
// the compression, the colour table and the pixel data as given (and bit-field masks before
// the table with compression 3).
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                         const std::vector<uint32_t> &table, const std::vector<uint8_t> &data) {
    const uint32_t headers = 14 + 40 + (compression == 3 ? 12 : 0) + 4 * uint32_t(table.size());
    std::vector<uint8_t> bmp = {'B', 'M'};
    Put(bmp, headers + uint32_t(data.size()), 4);
    Put(bmp, 0, 4);
    Put(bmp, headers, 4);
    Put(bmp, 40, 4);
    Put(bmp, uint32_t(width), 4);
    Put(bmp, uint32_t(height), 4);
    Put(bmp, 1, 2);
    Put(bmp, bits, 2);
    Put(bmp, compression, 4);
    Put(bmp, uint32_t(data.size()), 4);
    Put(bmp, 2835, 4);
    Put(bmp, 2835, 4);
    Put(bmp, uint32_t(table.size()), 4);
    Put(bmp, 0, 4);
    if (compression == 3) {
        for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) {
            Put(bmp, mask, 4);
        }
    }
    for (uint32_t colour : table) {
        Put(bmp, colour, 4);
    }
    bmp.insert(bmp.end(), data.begin(), data.end());
    return bmp;
}

// An icon of one 4 x 3 image of 8 bits a pixel with the compression and the pixel data (colour
// rows, then the mask's) as given.
std::vector<uint8_t> Ico(uint32_t compression, const std::vector<uint8_t> &data) {
    std::vector<uint8_t> ico;
    Put(ico, 0, 2);
    Put(ico, 1, 2);
    Put(ico, 1, 2);
    for (uint32_t value : {4u, 3u, 3u, 0u}) {
        Put(ico, value, 1);
    }
    Put(ico, 1, 2);
    Put(ico, 8, 2);
    Put(ico, 40 + 4 * uint32_t(Table.size()) + uint32_t(data.size()), 4);
    Put(ico, 22, 4);
    // The header of the image gives the height of the colours and the mask together.
    for (uint32_t value : {40u, 4u, 6u}) {
        Put(ico, value, 4);
    }
    Put(ico, 1, 2);
    Put(ico, 8, 2);
    for (uint32_t value : {compression, uint32_t(data.size()), 0u, 0u, 3u, 0u}) {
        Put(ico, value, 4);
    }
    for (uint32_t colour : Table) {
        Put(ico, colour, 4);
    }
    ico.insert(ico.end(), data.begin(), data.end());
    return ico;
}

struct TDecoderCase {
    const char *Name;
    std::vector<uint8_t> File;
    int32_t Width;
    // The pixels, top row first.
    std::vector<TColor> Pixels;
};

std::vector<uint8_t> Twice(const std::vector<uint8_t> &bytes) {
    std::vector<uint8_t> twice = bytes;
    twice.insert(twice.end(), bytes.begin(), bytes.end());
    return twice;
}

// The file without the last colour of its table and what follows.
std::vector<uint8_t> CutInTable(std::vector<uint8_t> bmp) {
    bmp.resize(14 + 40 + 4 * (Table.size() - 1));
    return bmp;
}

std::vector<TDecoderCase> Cases() {
    const std::vector<uint8_t> rgb24 = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0}; // blue, lime, padding
    return {
        {"RLE8 whose rows all end at once",
         Bmp(4, 3, 8, 1, Table, {0, 0, 0, 0, 0, 0, 0, 1}),
         4,
         {R, R, R, R, R, R, R, R, R, R, R, R}},
        {"RLE8 with a line end, a move and the end of the picture",
         Bmp(4, 3, 8, 1, Table, {2, 1, 1, 2, 0, 0, 0, 2, 2, 1, 1, 1, 0, 1}),
         4,
         {R, R, L, R, R, R, R, R, L, L, B, R}},
        {"RLE8 cut short", Bmp(4, 2, 8, 1, Table, {4, 1}), 4, {R, R, R, R, L, L, L, L}},
        {"RLE8 run past the row's end", Bmp(2, 2, 8, 1, Table, {5, 2, 0, 1}), 2, {R, R, B, B}},
        {"RLE8 that ends inside its colour table", CutInTable(Bmp(4, 2, 8, 1, Table, {})), 4,
         std::vector<TColor>(8, R)},
        {"8-bit that ends inside its colour table", CutInTable(Bmp(4, 2, 8, 0, Table, {})), 4,
         std::vector<TColor>(8, R)},
        {"RLE4 with a run and an odd absolute run",
         Bmp(5, 2, 4, 2, Table, {5, 0x12, 0, 0, 0, 3, 0x21, 0x00, 0, 1}),
         5,
         {B, L, R, R, R, L, B, L, B, L}},
        {"8-bit cut short",
         Bmp(4, 3, 8, 0, Table, {1, 2, 1, 2}),
         4,
         {R, R, R, R, R, R, R, R, L, B, L, B}},
        {"24-bit cut short", Bmp(2, 2, 24, 0, {}, rgb24), 2, {K, K, B, L}},
        {"24-bit top-down", Bmp(2, -2, 24, 0, {}, Twice(rgb24)), 2, {B, L, B, L}},
        {"24-bit top-down cut short", Bmp(2, -2, 24, 0, {}, rgb24), 2, {B, L, K, K}},
        // Five bits a channel are shifted to eight, as Windows shows them.
        {"16-bit bit fields cut short",
         Bmp(2, 2, 16, 3, {}, {0x00, 0xF8, 0x1F, 0x00}),
         2,
         {K, K, TColor(0x0000F8), TColor(0xF80000)}},
        {"interlaced PNG", wbtest::PngOfEqualPixels(3, 9, 8, 2, {0, 0, 255}, {}, true), 3,
         std::vector<TColor>(27, B)},
        {"JPEG cut short", wbtest::JpegWithATruncatedScan(16, 16, 2), 16,
         std::vector<TColor>(256, TColor(0x808080))},
    };
}

std::string Dump(const std::vector<TColor> &pixels) {
    std::string out;
    for (TColor c : pixels) {
        out += std::to_string(uint32_t(c)) + " ";
    }
    return out;
}

std::vector<TColor> PixelsOf(TCanvas &canvas, int32_t width, int32_t height) {
    std::vector<TColor> pixels;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            pixels.push_back(canvas.GetPixel(x, y));
        }
    }
    return pixels;
}

// Mended: a run-length bitmap drew colour indices never written where its runs left pixels out
// (rows that end at once, moves, the data's end), and a bitmap of colour indices whose pixel
// data was cut short drew its missing rows from whatever the memory held. Those pixels are of
// colour 0, as in a bitmap Windows makes from such data; every decoder's pixels are the file's.
// Mended too: a bitmap whose rows run top first was refused as damaged (its header's height is
// negative).
TEST(PictureDecoders, EveryPixelHandedOnIsDefinedByTheFile) {
    const wbtest::TTempFolder folder;
    for (const TDecoderCase &c : Cases()) {
        SCOPED_TRACE(c.Name);
        const int32_t height = int32_t(c.Pixels.size()) / c.Width;
        TPicture picture;
        picture.LoadFromMemory(c.File.data(), c.File.size());
        const auto *graphic = picture.GetGraphic();
        ASSERT_NE(graphic, nullptr);
        ASSERT_EQ(graphic->GetWidth(), c.Width);
        ASSERT_EQ(graphic->GetHeight(), height);
        // Drawn over a colour none of the pictures has, which a pixel left out would show.
        TBitmap drawn(c.Width, height);
        drawn.GetCanvas().GetBrush().SetColor(clFuchsia);
        drawn.GetCanvas().FillRect(rtl::Rect(0, 0, c.Width, height));
        drawn.GetCanvas().Draw(0, 0, *graphic);
        EXPECT_EQ(Dump(PixelsOf(drawn.GetCanvas(), c.Width, height)), Dump(c.Pixels)) << "drawn";
        if (const auto *bitmap = dynamic_cast<const TBitmap *>(graphic)) {
            TBitmap pixels = *bitmap;
            EXPECT_EQ(Dump(PixelsOf(pixels.GetCanvas(), c.Width, height)), Dump(c.Pixels))
                << "read as pixels";
        }
        const std::filesystem::path path = folder / "picture";
        wbtest::WriteFileBytes(
            path, std::string_view(reinterpret_cast<const char *>(c.File.data()), c.File.size()));
        TBitmap loaded;
        loaded.LoadFromFile(path.u16string());
        EXPECT_EQ(Dump(PixelsOf(loaded.GetCanvas(), c.Width, height)), Dump(c.Pixels))
            << "loaded from a file";
    }
}

// An icon's image whose pixels the file does not give whole is refused, never drawn from
// memory: colours cut short, the mask missing, pixels compressed (which icons do not use).
TEST(PictureDecoders, AnIconWhosePixelsAreNotAllGivenIsRefused) {
    const std::vector<uint8_t> colours = {1, 2, 1, 2, 2, 1, 2, 1, 1, 1, 1, 1};
    std::vector<uint8_t> whole = colours;
    whole.resize(colours.size() + 3 * 4, 0);
    TIcon icon;
    icon.LoadFromMemory(Ico(0, whole));
    EXPECT_EQ(icon.GetWidth(), 4);
    EXPECT_EQ(icon.GetHeight(), 3);
    const struct {
        const char *Name;
        std::vector<uint8_t> File;
    } refused[] = {
        {"colours cut short", Ico(0, {1, 2, 1, 2})},
        {"no mask", Ico(0, colours)},
        {"RLE8 whose rows all end at once", Ico(1, {0, 0, 0, 0, 0, 0, 0, 1})},
        {"RLE8 of whole rows", Ico(1, {4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 1})},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(TIcon().LoadFromMemory(c.File), rtl::Exception);
    }
}

// The file with its pixel data said to begin at offset.
std::vector<uint8_t> PixelsAt(std::vector<uint8_t> bmp, uint32_t offset) {
    for (int i = 0; i < 4; ++i) {
        bmp[size_t(10 + i)] = uint8_t(offset >> (8 * i));
    }
    return bmp;
}

// Mended: a bitmap whose pixel data was said to begin outside the file (past its end, or inside
// its headers) went to Qt's reader unchecked, which handed on colour indices it never wrote (a
// run-length bitmap) or rows it never read. Such a file is damaged: it draws the broken mark,
// read as pixels as well as drawn, whatever its compression.
TEST(PictureDecoders, ABitmapWhosePixelsLieOutsideTheFileIsBroken) {
    // As large as the mark, which a copy read as pixels shows at the picture's own size.
    const std::vector<uint8_t> rle8 = Bmp(32, 32, 8, 1, Table, {32, 1, 0, 0, 32, 2, 0, 1});
    const std::vector<uint8_t> rle4 = Bmp(32, 32, 4, 2, Table, {32, 0x12, 0, 0, 32, 0x21, 0, 1});
    const std::vector<uint8_t> plain8 = Bmp(32, 32, 8, 0, Table, std::vector<uint8_t>(1024, 1));
    const std::vector<uint8_t> plain24 = Bmp(32, 32, 24, 0, {}, std::vector<uint8_t>(3072, 0x40));
    const struct {
        const char *Name;
        std::vector<uint8_t> File;
    } cases[] = {
        {"RLE8, past the end", PixelsAt(rle8, 0x420005)},
        {"RLE8, inside the headers", PixelsAt(rle8, 20)},
        {"RLE4, past the end", PixelsAt(rle4, 0x420005)},
        {"RLE4, inside the headers", PixelsAt(rle4, 30)},
        {"8-bit, past the end", PixelsAt(plain8, 0x420005)},
        {"8-bit, inside the headers", PixelsAt(plain8, 20)},
        {"24-bit, past the end", PixelsAt(plain24, 0x420005)},
        {"24-bit, inside the headers", PixelsAt(plain24, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        picture.LoadFromMemory(c.File.data(), c.File.size());
        const auto *graphic = picture.GetGraphic();
        ASSERT_NE(graphic, nullptr);
        TBitmap drawn(32, 32);
        drawn.GetCanvas().StretchDraw(rtl::Rect(0, 0, 32, 32), *graphic);
        EXPECT_EQ(drawn.GetCanvas().GetPixel(0, 0), clRed) << "drawn";
        EXPECT_EQ(drawn.GetCanvas().GetPixel(16, 2), clWhite) << "drawn";
        if (const auto *bitmap = dynamic_cast<const TBitmap *>(graphic)) {
            TBitmap pixels = *bitmap;
            EXPECT_EQ(pixels.GetCanvas().GetPixel(0, 0), clRed) << "read as pixels";
            EXPECT_EQ(pixels.GetCanvas().GetPixel(16, 2), clWhite) << "read as pixels";
        }
    }
}

} // namespace
