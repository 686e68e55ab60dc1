// Pictures are decoded for what a drawing shows: drawn smaller than their own size, reduced, each
// pixel the average of its block (for every kind of PNG the reduced pixels agree with the whole
// picture decoded and then averaged); a small part of a large picture, that part. Only a picture
// without transparency draws opaque, over nothing a printer made for it.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DecodedPixels.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/OpaquePicture.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/QtBridge_p.h"
#include "platform/gfx/WICImage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/PalettePictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace gfx;

namespace {

struct TReducedPngKind {
    const char *Name;
    uint8_t Depth, Colour;
    bool Interlaced = false;
    bool TransparentGrey = false; // a tRNS chunk naming grey value 0
    bool OpaqueAlpha = false;     // an alpha channel whose every sample is opaque
};

int SamplesOf(uint8_t colour) {
    switch (colour) {
    case 0:
    case 3:
        return 1;
    case 4:
        return 2;
    case 2:
        return 3;
    default:
        return 4;
    }
}

// Samples of the pixels (x, y) for x in xs, packed at depth (big-endian 16-bit samples, bits
// from the high end of a byte), after a filter byte of none.
void PackRow(std::vector<uint8_t> &out, const std::vector<uint16_t> &samples, uint8_t depth) {
    out.push_back(0);
    if (depth >= 8) {
        for (const uint16_t s : samples) {
            if (depth == 16) {
                out.push_back(uint8_t(s >> 8));
            }
            out.push_back(uint8_t(s));
        }
        return;
    }
    uint32_t bit = 0;
    for (const uint16_t s : samples) {
        if (bit % 8 == 0) {
            out.push_back(0);
        }
        out.back() |= uint8_t(s << (8 - depth - bit % 8));
        bit += depth;
    }
}

// A PNG of the kind, width x height of the samples of image (row by row, each pixel's samples
// in the file's order), with the rows of its Adam7 passes when interlaced.
std::vector<uint8_t> PngOfSamples(const TReducedPngKind &kind, uint32_t width, uint32_t height,
                                  const std::vector<uint16_t> &image) {
    const int samples = SamplesOf(kind.Colour);
    struct TPass {
        uint32_t X, Y, StepX, StepY;
    };
    const std::vector<TPass> passes =
        kind.Interlaced ? std::vector<TPass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                        : std::vector<TPass>{{0, 0, 1, 1}};
    std::vector<uint8_t> rows;
    for (const TPass &pass : passes) {
        for (uint32_t y = pass.Y; y < height && pass.X < width; y += pass.StepY) {
            std::vector<uint16_t> row;
            for (uint32_t x = pass.X; x < width; x += pass.StepX) {
                const uint16_t *p = &image[(size_t(y) * width + x) * samples];
                row.insert(row.end(), p, p + samples);
            }
            PackRow(rows, row, kind.Depth);
        }
    }
    std::vector<std::pair<const char *, std::vector<uint8_t>>> chunks;
    if (kind.Colour == 3) {
        std::vector<uint8_t> palette, alpha;
        for (int i = 0; i < 16; ++i) {
            palette.insert(palette.end(), {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5)});
            alpha.push_back(uint8_t(i * 17));
        }
        chunks = {{"PLTE", palette}, {"tRNS", alpha}};
    } else if (kind.TransparentGrey) {
        chunks = {{"tRNS", std::vector<uint8_t>{0, 0}}};
    }
    return wbtest::PngOfRows(width, height, kind.Depth, kind.Colour, rows, chunks,
                             kind.Interlaced ? 1 : 0);
}

// A PNG of the kind, width x height of random samples; with OpaqueAlpha, every alpha sample is
// opaque.
std::vector<uint8_t> RandomPngOf(const TReducedPngKind &kind, uint32_t width, uint32_t height) {
    std::mt19937 rng(width * 131 + kind.Depth * 7 + kind.Colour);
    const int samples = SamplesOf(kind.Colour);
    const uint32_t top = kind.Colour == 3 ? 15 : (1u << kind.Depth) - 1;
    std::vector<uint16_t> image(size_t(width) * height * samples);
    for (size_t i = 0; i < image.size(); ++i) {
        const bool alpha =
            (kind.Colour == 4 || kind.Colour == 6) && i % size_t(samples) == size_t(samples) - 1;
        image[i] = uint16_t(alpha && kind.OpaqueAlpha ? top : rng() % (top + 1));
    }
    return PngOfSamples(kind, width, height, image);
}

// The whole picture (decoded by Qt) averaged over blocks of factor square as the reduced decode
// averages (colours weighed by alpha), then laid on black as drawing blends it.
uint32_t AveragedOnBlack(const QImage &whole, int32_t bx, int32_t by, int32_t factor) {
    uint64_t sums[4] = {};
    uint64_t count = 0;
    for (int y = by * factor; y < std::min(whole.height(), (by + 1) * factor); ++y) {
        for (int x = bx * factor; x < std::min(whole.width(), (bx + 1) * factor); ++x) {
            const QRgb p = whole.pixel(x, y);
            sums[0] += uint64_t(qRed(p)) * qAlpha(p);
            sums[1] += uint64_t(qGreen(p)) * qAlpha(p);
            sums[2] += uint64_t(qBlue(p)) * qAlpha(p);
            sums[3] += qAlpha(p);
            ++count;
        }
    }
    const uint64_t alpha = (sums[3] + count / 2) / count;
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
        const uint64_t value = sums[3] > 0 ? (sums[c] + sums[3] / 2) / sums[3] : 0;
        rgb |= uint32_t((value * alpha + 127) / 255) << (8 * c); // $00BBGGRR
    }
    return rgb;
}

} // namespace

// Grey of each depth is read as it is stored, not expanded to 32 bits first (a page of large
// grey thumbnails took seconds); every other kind goes through libpng's expansion. Both agree
// with the whole picture averaged, at odd sizes whose last blocks are partial.
TEST(PictureReduced, AReducedPngAgreesWithTheWholeOneAveraged) {
    const TReducedPngKind kinds[] = {
        {"grey 1", 1, 0},
        {"grey 2", 2, 0},
        {"grey 4", 4, 0},
        {"grey 8", 8, 0},
        {"grey 16", 16, 0},
        {"grey 8, a transparent value", 8, 0, false, true},
        {"grey 16, a transparent value", 16, 0, false, true},
        {"grey 1 interlaced", 1, 0, true},
        {"grey 8 interlaced", 8, 0, true},
        {"grey 16 interlaced", 16, 0, true},
        {"palette 4", 4, 3},
        {"palette 4 interlaced", 4, 3, true},
        {"RGB 8", 8, 2},
        {"RGB 16", 16, 2},
        {"RGBA 16", 16, 6},
        {"RGBA 16 interlaced", 16, 6, true},
        {"grey and alpha 8", 8, 4},
        {"grey and alpha 16", 16, 4},
    };
    constexpr uint32_t width = 77, height = 45;
    for (const TReducedPngKind &kind : kinds) {
        const std::vector<uint8_t> bytes = RandomPngOf(kind, width, height);
        QImage whole;
        ASSERT_TRUE(whole.loadFromData(bytes.data(), int(bytes.size()), "PNG")) << kind.Name;
        whole = whole.convertToFormat(QImage::Format_ARGB32);
        for (const int32_t factor : {1, 2, 4, 8, 16}) {
            SCOPED_TRACE(std::string(kind.Name) + ", reduced by " + std::to_string(factor));
            const int32_t w = int32_t((width + factor - 1) / factor);
            const int32_t h = int32_t((height + factor - 1) / factor);
            TPngImage png;
            png.LoadFromMemory(bytes.data(), bytes.size());
            TBitmap target(w, h);
            target.GetCanvas().GetBrush().SetColor(clBlack);
            target.GetCanvas().FillRect(Rect(0, 0, w, h));
            target.GetCanvas().StretchDraw(Rect(0, 0, w, h), png);
            int32_t worst = 0;
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    const uint32_t got = uint32_t(target.GetCanvas().GetPixel(x, y));
                    const uint32_t want = AveragedOnBlack(whole, x, y, factor);
                    for (int c = 0; c < 3; ++c) {
                        worst = std::max(worst, std::abs(int32_t((got >> (8 * c)) & 0xFF) -
                                                         int32_t((want >> (8 * c)) & 0xFF)));
                    }
                }
            }
            EXPECT_LE(worst, 2);
        }
    }
}

// 16-bit samples are scaled to 8 bits by the decoder's own pass, as libpng scales them (the
// nearest of 255 steps): at its own size, every sample of every 16-bit kind, interlaced or not,
// decodes to what libpng gives.
TEST(PictureReduced, SixteenBitSamplesDecodeAsLibpngScalesThem) {
    const TReducedPngKind kinds[] = {
        {"grey 16", 16, 0},
        {"grey and alpha 16", 16, 4},
        {"RGB 16", 16, 2},
        {"RGBA 16", 16, 6},
        {"RGBA 16 interlaced", 16, 6, true},
        {"grey 16 interlaced", 16, 0, true},
    };
    constexpr uint32_t width = 256, height = 257; // odd, so that the last row is an even one
    for (const TReducedPngKind &kind : kinds) {
        SCOPED_TRACE(kind.Name);
        const int samples = SamplesOf(kind.Colour);
        // Every 16-bit value, shuffled over the samples.
        std::vector<uint16_t> image(size_t(width) * height * samples);
        for (size_t i = 0; i < image.size(); ++i) {
            image[i] = uint16_t(i * 40503u);
        }
        std::shuffle(image.begin(), image.end(), std::mt19937(samples));
        const std::vector<uint8_t> bytes = PngOfSamples(kind, width, height, image);
        TPngImage png;
        png.LoadFromMemory(bytes.data(), bytes.size());
        const QImage pixels = qt::ImageOf(png); // decoded whole, straight alpha
        ASSERT_EQ(pixels.width(), int32_t(width));
        const auto scaled = [](uint16_t v) { return (uint32_t(v) * 255 + 32895) >> 16; };
        int32_t differing = 0;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint16_t *p = &image[(size_t(y) * width + x) * samples];
                const bool colour = samples >= 3, alpha = samples % 2 == 0;
                const uint32_t r = scaled(p[0]), g = scaled(p[colour ? 1 : 0]);
                const uint32_t b = scaled(p[colour ? 2 : 0]);
                const uint32_t a = alpha ? scaled(p[samples - 1]) : 255;
                differing += pixels.pixel(int(x), int(y)) != (a << 24 | r << 16 | g << 8 | b);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// Mended: two pictures each as large as the budget, shown at their own size in one window, each
// needed the whole budget, so drawing one gave back the other and every paint decoded both again.
// A small part of a large picture is decoded with what lies around it, and both stay.
TEST(PictureReduced, TwoPicturesAsLargeAsTheBudgetShownInOneWindowBothStay) {
    constexpr int32_t side = 2048;
    const int64_t before = DecodedPixelsInUse();
    SetDecodedPixelBudgetForTesting(before + int64_t(side) * side);
    const rtl::TScopeExit restore([]() noexcept { SetDecodedPixelBudgetForTesting(0); });
    const std::vector<uint8_t> bytes = wbtest::PngOfBlackPixels(side, side);
    TPngImage upper, lower;
    upper.LoadFromMemory(bytes.data(), bytes.size());
    lower.LoadFromMemory(bytes.data(), bytes.size());
    TBitmap window(120, 80);
    const auto paint = [&] {
        window.GetCanvas().Draw(0, 40 - side, upper); // its last 40 rows
        window.GetCanvas().Draw(0, 40, lower);        // its first 40 rows
    };
    paint();
    const int64_t held = DecodedPixelsInUse() - before;
    EXPECT_LE(held, int64_t(side) * side / 4);
    paint();
    EXPECT_EQ(DecodedPixelsInUse() - before, held);
    EXPECT_EQ(window.GetCanvas().GetPixel(10, 10), clBlack);
    EXPECT_EQ(window.GetCanvas().GetPixel(10, 70), clBlack);
}

namespace {

// A JPEG of width x height grey pixels, as Qt encodes it.
std::vector<uint8_t> GreyJpeg(int32_t width, int32_t height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(128, 128, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return {bytes.begin(), bytes.end()};
}

std::unique_ptr<TGraphic> LoadPng(const std::vector<uint8_t> &bytes) {
    auto picture = std::make_unique<TPngImage>();
    picture->LoadFromMemory(bytes.data(), bytes.size());
    return picture;
}

std::unique_ptr<TGraphic> LoadJpeg(const std::vector<uint8_t> &bytes) {
    auto picture = std::make_unique<TJPEGImage>();
    picture->LoadFromMemory(bytes);
    return picture;
}

std::unique_ptr<TGraphic> LoadBmp(const std::vector<uint8_t> &bytes) {
    rtl::TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    auto picture = std::make_unique<TBitmap>();
    LoadBitmapFromStream(*picture, stream);
    return picture;
}

std::unique_ptr<TGraphic> LoadTransparentBmp(const std::vector<uint8_t> &bytes) {
    std::unique_ptr<TGraphic> picture = LoadBmp(bytes);
    picture->SetTransparent(true);
    return picture;
}

std::unique_ptr<TGraphic> LoadAnyFormat(const std::vector<uint8_t> &bytes) {
    auto picture = std::make_unique<TWICImage>();
    picture->LoadFromMemory(bytes);
    return picture;
}

struct TPictureOfBytes {
    const char *Name;
    std::vector<uint8_t> Bytes;
    std::function<std::unique_ptr<TGraphic>(const std::vector<uint8_t> &)> Load;
};

} // namespace

// Mended: every picture read from bytes decoded for itself, so one picture shown 1,000 times (or
// at 1,000 sizes) was decoded 1,000 times for the screen and again for the printer. Pictures of
// equal bytes share what is decoded of them, whichever class reads them.
TEST(PictureReduced, PicturesOfEqualBytesAreDecodedOnce) {
    const TPictureOfBytes cases[] = {
        {"PNG", wbtest::PngOfGreyRamps(1024, 1024), LoadPng},
        {"JPEG", GreyJpeg(1024, 1024), LoadJpeg},
        {"any format", wbtest::PngOfGreyRamps(1024, 512), LoadAnyFormat},
    };
    for (const TPictureOfBytes &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TGraphic> first = c.Load(c.Bytes), second = c.Load(c.Bytes);
        const int64_t before = DecodedPixelsInUse();
        TBitmap target(100, 100);
        target.GetCanvas().StretchDraw(Rect(0, 0, 100, 100), *first);
        const int64_t one = DecodedPixelsInUse() - before;
        EXPECT_GT(one, 0);
        target.GetCanvas().StretchDraw(Rect(0, 0, 100, 100), *second);
        EXPECT_EQ(DecodedPixelsInUse() - before, one);
    }
}

// A picture drawn opaque hides what lies behind it, so a printer draws it with no bitmap of what
// lies there (a bitmap for each occurrence made a picture shown at 1,000 sizes print in 10 s):
// only a PNG or JPEG picture whose header rules out transparency, a PNG whose alpha channel is
// opaque in every pixel, or a bitmap still its BMP file and not transparent (drawn opaque), may
// be drawn so, and it then shows what it shows drawn as ever. Another
// draws nothing and goes through a bitmap. Mended cost: a 16-bit RGBA picture of 8,192 pixels
// square, all opaque, printed through a bitmap of 4,096 pixels square; 30 copies of an RLE8
// bitmap, which draws opaque, printed through a fresh bitmap of each page's picture.
TEST(PictureReduced, OnlyAPictureWithoutTransparencyDrawsOpaque) {
    const auto pngOf = [](const TReducedPngKind &kind) { return RandomPngOf(kind, 37, 29); };
    const struct {
        TPictureOfBytes Picture;
        bool Opaque;
    } cases[] = {
        {{"grey 1", pngOf({"", 1, 0}), LoadPng}, true},
        {{"grey 8 interlaced", pngOf({"", 8, 0, true}), LoadPng}, true},
        {{"RGB 8", pngOf({"", 8, 2}), LoadPng}, true},
        {{"grey 8, a transparent value", pngOf({"", 8, 0, false, true}), LoadPng}, false},
        {{"palette 4 with alpha", pngOf({"", 4, 3}), LoadPng}, false},
        {{"grey and alpha 8", pngOf({"", 8, 4}), LoadPng}, false},
        {{"RGBA 16", pngOf({"", 16, 6}), LoadPng}, false},
        {{"RGBA 16 all opaque", pngOf({"", 16, 6, false, false, true}), LoadPng}, true},
        {{"grey and alpha 8 all opaque", pngOf({"", 8, 4, false, false, true}), LoadPng}, true},
        {{"RGBA 16 interlaced all opaque", pngOf({"", 16, 6, true, false, true}), LoadPng}, true},
        {{"JPEG", GreyJpeg(37, 29), LoadJpeg}, true},
        {{"any format", pngOf({"", 8, 2}), LoadAnyFormat}, false},
        {{"RLE8 bitmap", wbtest::Rle8BmpOfEmptyLines(37, 29, 8), LoadBmp}, true},
        {{"transparent RLE8 bitmap", wbtest::Rle8BmpOfEmptyLines(37, 29, 8), LoadTransparentBmp},
         false},
    };
    const TRect dest = Rect(0, 0, 37, 29);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Picture.Name);
        const std::unique_ptr<TGraphic> picture = c.Picture.Load(c.Picture.Bytes);
        TBitmap drawn(37, 29), opaque(37, 29);
        drawn.GetCanvas().StretchDraw(dest, *picture);
        opaque.GetCanvas().GetBrush().SetColor(clFuchsia);
        opaque.GetCanvas().FillRect(dest);
        EXPECT_EQ(DrawOpaquePicture(opaque.GetCanvas(), dest, *picture, false), c.Opaque);
        int32_t differing = 0;
        for (int32_t y = 0; y < dest.Bottom; ++y) {
            for (int32_t x = 0; x < dest.Right; ++x) {
                const TColor want = c.Opaque ? drawn.GetCanvas().GetPixel(x, y) : clFuchsia;
                differing += opaque.GetCanvas().GetPixel(x, y) != want;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// Qt scaled an indexed image (a plain palette bitmap's, drawn reduced) through its painter, which
// read each pixel's colour at its index unchecked: an index past the bitmap's short colour table
// read memory past the table (valgrind: invalid reads in every case below; the picture reader's
// fuzz target faulted now and then). Every pixel of these is one colour past a table of two, so
// drawn reduced (first, before a copy of its own size is kept) a picture is of the colour it has
// at its own size.
TEST(PictureReduced, APaletteBitmapsColoursPastItsTableDrawReducedAsAtItsOwnSize) {
    const struct {
        uint8_t Index;
        int32_t Width;
    } cases[] = {{7, 19}, {130, 10}, {255, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Index) + ", drawn " + std::to_string(c.Width) + " wide");
        const std::vector<uint8_t> bmp = wbtest::PaletteBmp(
            37, 1, 8, 0, {0x405060, 0xF0E0D0},
            wbtest::PaletteRows(37, 1, 8, [&c](int32_t, int32_t) { return c.Index; }));
        TPicture picture;
        picture.LoadFromMemory(bmp.data(), bmp.size());
        TBitmap drawn(c.Width, 1), own(37, 1);
        drawn.GetCanvas().StretchDraw(Rect(0, 0, c.Width, 1), *picture.GetGraphic());
        own.GetCanvas().StretchDraw(Rect(0, 0, 37, 1), *picture.GetGraphic());
        const TColor want = own.GetCanvas().GetPixel(0, 0);
        int32_t differing = 0;
        for (int32_t x = 0; x < c.Width; ++x) {
            differing += drawn.GetCanvas().GetPixel(x, 0) != want;
        }
        EXPECT_EQ(differing, 0);
    }
}
