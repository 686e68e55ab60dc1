// Run-length BMP files (RLE8 and RLE4) decoded straight into the reduced picture and into a part
// of it agree with the file expanded whole, read by Qt and then averaged over each block, for
// streams with every kind of step: runs, pixels given as they are with their padding, moves, ends
// of lines, an early end, runs and moves past the row or the picture, a stream cut short.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/ImageCodecs_p.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "tests/support/HostilePictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace gfx;

namespace {

// Colour 0 is neither black nor white, so that a pixel left out shows.
const std::vector<uint32_t> RunLengthColours = {0x405060, 0xFF0000, 0x00FF00, 0x0000FF,
                                                0xFFFFFF, 0x102030, 0x808080, 0xF0E0D0};

// A BMP file of width x height pixels (negative: rows top first) of 8 or 4 bits a pixel,
// compressed with RLE8 or RLE4, of the stream given.
std::vector<uint8_t> RunLengthBmp(int32_t width, int32_t height, uint16_t bits,
                                  const std::vector<uint8_t> &stream) {
    const uint32_t headers = 14 + 40 + 4 * uint32_t(RunLengthColours.size());
    std::vector<uint8_t> bmp = {'B', 'M'};
    wbtest::Put(bmp, headers + uint32_t(stream.size()), 4);
    wbtest::Put(bmp, 0, 4);
    wbtest::Put(bmp, headers, 4);
    for (const uint32_t value : {40u, uint32_t(width), uint32_t(height)}) {
        wbtest::Put(bmp, value, 4);
    }
    wbtest::Put(bmp, 1, 2);
    wbtest::Put(bmp, bits, 2);
    for (const uint32_t value : {bits == 8 ? 1u : 2u, uint32_t(stream.size()), 2835u, 2835u,
                                 uint32_t(RunLengthColours.size()), 0u}) {
        wbtest::Put(bmp, value, 4);
    }
    for (const uint32_t colour : RunLengthColours) {
        wbtest::Put(bmp, colour, 4);
    }
    bmp.insert(bmp.end(), stream.begin(), stream.end());
    return bmp;
}

// A stream of random steps of every kind, mostly runs and pixels as they are.
std::vector<uint8_t> RandomRunLengthStream(uint32_t seed, bool four) {
    std::mt19937 rng(seed);
    const uint32_t colours = four ? 0x77u : 7u; // both halves of an RLE4 byte within the table
    std::vector<uint8_t> stream;
    for (int step = 0; step < 120; ++step) {
        const uint32_t kind = rng() % 20;
        if (kind < 9) {
            stream.insert(stream.end(), {uint8_t(1 + rng() % 12), uint8_t(rng() & colours)});
        } else if (kind < 16) {
            const uint8_t count = uint8_t(3 + rng() % 9);
            const size_t bytes = four ? (count + 1) / 2 : count;
            stream.insert(stream.end(), {0, count});
            for (size_t i = 0; i < bytes + bytes % 2; ++i) {
                stream.push_back(uint8_t(rng() & colours));
            }
        } else if (kind < 18) {
            stream.insert(stream.end(), {0, 0});
        } else {
            stream.insert(stream.end(), {0, 2, uint8_t(rng() % 6), uint8_t(rng() % 3)});
        }
    }
    stream.insert(stream.end(), {0, 1});
    return stream;
}

struct TRunLengthCase {
    const char *Name;
    int32_t Width, Height;
    uint16_t Bits;
    std::vector<uint8_t> Stream;
};

std::vector<TRunLengthCase> RunLengthCases() {
    return {
        {"RLE8 runs and line ends", 7, 5, 8, {3, 1, 4, 2, 0, 0, 7, 3, 0, 0, 2, 4, 0, 1}},
        {"RLE8 pixels as they are, an odd count padded",
         9,
         3,
         8,
         {0, 3, 1, 2, 3, 0, 0, 5, 4, 5, 6, 7, 1, 0, 1, 2, 0, 1}},
        {"RLE8 moves", 9, 7, 8, {2, 1, 0, 2, 3, 2, 1, 5, 0, 2, 0, 1, 2, 6, 0, 1}},
        {"RLE8 ended early", 6, 6, 8, {6, 2, 0, 0, 3, 3, 0, 1, 6, 4, 6, 4}},
        {"RLE8 runs past the row", 5, 4, 8, {200, 3, 4, 1, 0, 0, 3, 2, 0, 3, 1, 2, 3, 0}},
        {"RLE8 move past the picture", 6, 5, 8, {2, 3, 0, 2, 255, 255, 5, 1}},
        {"RLE8 move past the row", 6, 5, 8, {2, 3, 0, 2, 200, 1, 5, 1, 0, 1}},
        {"RLE8 cut inside pixels as they are", 8, 3, 8, {4, 2, 0, 9, 1, 2}},
        {"RLE8 cut inside a move", 8, 3, 8, {4, 2, 0, 2, 1}},
        {"RLE8 rows top first", 5, -6, 8, {5, 1, 0, 0, 2, 2, 0, 2, 1, 2, 3, 3, 0, 1}},
        {"RLE8 of no runs", 9, 9, 8, {0, 1}},
        {"RLE4 runs of two colours", 9, 4, 4, {9, 0x12, 0, 0, 5, 0x33, 4, 0x45, 0, 1}},
        {"RLE4 an odd count as they are",
         7,
         3,
         4,
         {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 3, 0x67, 0x10, 0, 1}},
        {"RLE4 moves and runs past the row", 6, 5, 4, {0, 2, 1, 1, 30, 0x21, 0, 0, 2, 0x77}},
        {"RLE4 rows top first, cut short", 5, -4, 4, {5, 0x16, 0, 0, 0, 7, 0x12}},
        {"RLE8 of random steps", 37, 29, 8, RandomRunLengthStream(1, false)},
        {"RLE8 of random steps, rows top first", 41, -23, 8, RandomRunLengthStream(2, false)},
        {"RLE4 of random steps", 35, 31, 4, RandomRunLengthStream(3, true)},
        {"RLE4 of random steps, rows top first", 33, -19, 4, RandomRunLengthStream(4, true)},
    };
}

// The file expanded whole and read by Qt at its own size, the way every run-length file was
// decoded before, in 32-bit ARGB.
QImage RunLengthDecodedWhole(const std::vector<uint8_t> &bmp) {
    std::vector<uint8_t> whole;
    codecs::MakeBmpWhole(bmp, whole);
    QImage image;
    EXPECT_TRUE(image.loadFromData(whole.data(), int(whole.size()), "BMP"));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The pixels of part of the picture reduced, as the whole one averaged gives them, and as the
// image holds them, where they differ ("x,y: want got").
std::string RunLengthDifferences(const QImage &whole, int32_t factor, const TRect &part,
                                 const QImage &image) {
    std::string out;
    for (int32_t y = part.Top; y < part.Bottom; ++y) {
        for (int32_t x = part.Left; x < part.Right; ++x) {
            const uint32_t want = codecs::BlockAverage(whole, x, y, factor);
            const uint32_t got = image.pixel(x - part.Left, y - part.Top);
            if (want != got) {
                out += std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(want) +
                       " " + std::to_string(got) + "; ";
            }
        }
    }
    return out;
}

} // namespace

// Every step of a stream, at every reduction, whole and in parts (a corner, a row, a column, the
// middle): each output pixel is its block of the whole picture averaged, and a pixel no run gives
// is of colour 0.
TEST(PictureRunLength, ReducedAndPartAgreeWithTheWholePictureAveraged) {
    for (const TRunLengthCase &c : RunLengthCases()) {
        const std::vector<uint8_t> bmp = RunLengthBmp(c.Width, c.Height, c.Bits, c.Stream);
        const QImage whole = RunLengthDecodedWhole(bmp);
        ASSERT_EQ(whole.width(), c.Width) << c.Name;
        for (const int32_t factor : {1, 2, 4, 8}) {
            const int32_t w = (c.Width + factor - 1) / factor;
            const int32_t h = (std::abs(c.Height) + factor - 1) / factor;
            const TRect parts[] = {Rect(0, 0, w, h), Rect(0, 0, (w + 1) / 2, (h + 1) / 2),
                                   Rect(0, h / 2, w, h / 2 + 1), Rect(w - 1, 0, w, h),
                                   Rect(w / 3, h / 3, w - w / 3, h - h / 3 + 1)};
            for (const TRect &asked : parts) {
                const TRect part = IntersectRect(asked, Rect(0, 0, w, h));
                SCOPED_TRACE(std::string(c.Name) + ", reduced by " + std::to_string(factor) +
                             ", part " + std::to_string(part.Left) + "," +
                             std::to_string(part.Top) + "-" + std::to_string(part.Right) + "," +
                             std::to_string(part.Bottom));
                rtl::UnicodeString reason;
                const QImage image = codecs::DecodeBmpRleReduced(bmp, factor, &part, reason);
                ASSERT_EQ(image.size(), QSize(part.Width(), part.Height()));
                EXPECT_EQ(RunLengthDifferences(whole, factor, part, image), "");
            }
        }
    }
}

// Mended: a run-length picture drawn smaller than its own size was expanded to its whole array
// of pixels and read by Qt at that size before it was scaled (an 8,192 pixel square picture cost
// 64 MB and a second to print), and the scaling spread a block over its neighbours where the
// picture's size is not a multiple of the reduction. Drawn reduced, a bitmap shows each block
// averaged.
TEST(PictureRunLength, ABitmapDrawnReducedShowsEachBlockAveraged) {
    for (const TRunLengthCase &c : RunLengthCases()) {
        const std::vector<uint8_t> bmp = RunLengthBmp(c.Width, c.Height, c.Bits, c.Stream);
        const QImage whole = RunLengthDecodedWhole(bmp);
        for (const int32_t factor : {2, 4}) {
            SCOPED_TRACE(std::string(c.Name) + ", reduced by " + std::to_string(factor));
            const int32_t w = (c.Width + factor - 1) / factor;
            const int32_t h = (std::abs(c.Height) + factor - 1) / factor;
            rtl::TMemoryStream stream;
            stream.WriteBuffer(bmp.data(), int32_t(bmp.size()));
            stream.SetPosition(0);
            TBitmap bitmap;
            LoadBitmapFromStream(bitmap, stream);
            TBitmap target(w, h);
            target.GetCanvas().StretchDraw(Rect(0, 0, w, h), bitmap);
            QImage drawn(w, h, QImage::Format_ARGB32);
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    const uint32_t bgr = uint32_t(target.GetCanvas().GetPixel(x, y));
                    drawn.setPixel(
                        x, y, qRgb(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF)));
                }
            }
            EXPECT_EQ(RunLengthDifferences(whole, factor, Rect(0, 0, w, h), drawn), "");
        }
    }
}
