// Block and stretch transfers, resamplers, and the interpolation and block-average routines.
#include "raster/Raster_Resamplers.h"

#include "raster/Raster_System.h"

#include <gtest/gtest.h>

#include <vector>

using namespace raster;

namespace {

// Each pixel encodes its own position, x in the low byte and y in the next, so (5, 5) holds
// 0xFF000505 and a copied pixel shows where it came from. This works while x and y stay below 256.
// Pixel (0, 0) encodes to 0xFF000000, the same value as fresh bitmap memory.
void Fill(TCustomBitmap32 &b, int w, int h) {
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            b.SetPixel(x, y, 0xFF000000u | uint32_t(y << 8) | uint32_t(x));
        }
    }
}

} // namespace

TEST(Transfer, NilBitmapsRaise) {
    TCustomBitmap32 b;
    b.SetSize(2, 2);
    // The rectangles passed here are empty as well, so the null check has to come before any early
    // exit for an empty area. Draw differs from the direct call: it accepts a null source and
    // returns quietly.
    EXPECT_THROW(TransferBlock(nullptr, 0, 0, {}, &b, {}, dmOpaque), EBitmapException);
    EXPECT_THROW(TransferBlock(&b, 0, 0, {}, nullptr, {}, dmOpaque), EBitmapException);
    EXPECT_NO_THROW(b.Draw(0, 0, nullptr));
}

TEST(Transfer, NegativeOffsetCutsTheSourceAndReportsFromZero) {
    TCustomBitmap32 src, dst;
    Fill(src, 10, 10);
    dst.SetSize(10, 10);
    std::vector<TRect> areas;
    // Attached after SetSize, because a resize reports an area too and would add an entry to the
    // list.
    dst.OnAreaChanged = [&areas](TCustomBitmap32 *, const TRect &r, uint32_t) {
        areas.push_back(r);
    };
    // Source pixel (5, 5) lands on (0, 0) and (9, 9) on (4, 4). Destination (5, 5) would need
    // source pixel (10, 10), which does not exist, so it keeps its black. The reported area is the
    // part written, not the requested position.
    dst.Draw(-5, -5, &src);
    EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(5, 5));
    EXPECT_EQ(dst.GetPixel(4, 4), src.GetPixel(9, 9));
    EXPECT_EQ(dst.GetPixel(5, 5), 0xFF000000u);
    EXPECT_EQ(areas, (std::vector<TRect>{{0, 0, 5, 5}}));
}

TEST(Transfer, BlendWithZeroMasterAlphaDoesNothing) {
    TCustomBitmap32 src, dst;
    Fill(src, 4, 4);
    dst.SetSize(4, 4);
    src.SetDrawMode(dmBlend);
    // With a master alpha of zero a blend cannot alter the destination, so the transfer must end
    // before it notifies anyone.
    src.SetMasterAlpha(0);
    int events = 0;
    dst.OnAreaChanged = [&events](TCustomBitmap32 *, const TRect &, uint32_t) { ++events; };
    dst.Draw(0, 0, &src);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(dst.GetPixel(1, 1), 0xFF000000u);
}

TEST(Transfer, MeasuringDestinationOnlyReports) {
    TCustomBitmap32 src, dst;
    Fill(src, 4, 4);
    dst.SetSize(4, 4);
    std::vector<TRect> areas;
    dst.BeginMeasuring(
        [&areas](TCustomBitmap32 *, const TRect &r, uint32_t) { areas.push_back(r); });
    // The 4 x 4 source placed at (2, 1) is cut to the destination, giving {2, 1, 4, 4}. Pixel (3,
    // 3) would have received source (1, 2), which is 0xFF000201, so finding black there shows that
    // nothing was written.
    dst.Draw(2, 1, &src);
    dst.EndMeasuring();
    EXPECT_EQ(dst.GetPixel(3, 3), 0xFF000000u);
    EXPECT_EQ(areas, (std::vector<TRect>{{2, 1, 4, 4}}));
}

TEST(Transfer, DrawModes) {
    TCustomBitmap32 src, dst;
    src.SetSize(3, 1);
    src.SetPixel(0, 0, 0);
    src.SetPixel(1, 0, 0x80FFFFFFu);
    src.SetPixel(2, 0, 0xFF00FF00u);
    dst.SetSize(3, 1);
    // Transparent mode skips the pixel with value 0 and copies the others raw. The
    // half-transparent white therefore arrives with its alpha of 0x80 instead of being mixed.
    src.SetDrawMode(dmTransparent);
    dst.Draw(0, 0, &src);
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0x80FFFFFFu);
    // Back to opaque black, so that the blend below starts from a known background and not from
    // the previous mode's output.
    dst.Clear();
    src.SetDrawMode(dmBlend);
    dst.Draw(0, 0, &src);
    EXPECT_EQ(dst.GetPixel(1, 0), BlendPixel(0x80FFFFFFu, 0xFF000000u));
    EXPECT_EQ(dst.GetPixel(2, 0), 0xFF00FF00u);
    dst.Clear();
    src.SetDrawMode(dmCustom); // without an event: opaque
    dst.Draw(0, 0, &src);
    EXPECT_EQ(dst.GetPixel(0, 0), 0u);
    // The handler gets the source pixel, the destination pixel by reference and the master alpha,
    // which is still 255 here. For the green pixel that makes 0xFF00FF00 ^ 0xFF = 0xFF00FFFF.
    src.OnPixelCombine = [](TColor32 f, TColor32 &b, TColor32 m) { b = f ^ m; };
    dst.Draw(0, 0, &src);
    EXPECT_EQ(dst.GetPixel(2, 0), 0xFF00FF00u ^ 255u);
}

TEST(Transfer, StretchTrimsASourceRectangleThatLeavesTheSource) {
    TCustomBitmap32 src, dst;
    Fill(src, 10, 10);
    dst.SetSize(40, 20);
    std::vector<TRect> areas;
    dst.OnAreaChanged = [&areas](TCustomBitmap32 *, const TRect &r, uint32_t) {
        areas.push_back(r);
    };
    // Twenty source columns map to forty destination columns, a scale of 2. The ten columns left
    // of the source are cut, and with them the first 20 destination columns, so the scale of the
    // remaining part is unchanged.
    dst.Draw(TRect{0, 0, 40, 20}, TRect{-10, 0, 10, 10}, &src);
    EXPECT_EQ(areas, (std::vector<TRect>{{20, 0, 40, 20}}));
    EXPECT_EQ(dst.GetPixel(19, 0), 0xFF000000u);
    EXPECT_EQ(dst.GetPixel(20, 0), src.GetPixel(0, 0));
    EXPECT_EQ(dst.GetPixel(39, 19), src.GetPixel(9, 9));
}

// An empty source rectangle has no scale; the trimming divided by its zero width.
TEST(Transfer, StretchFromAnEmptySourceRectangleDoesNothing) {
    TCustomBitmap32 src, dst;
    Fill(src, 10, 10);
    dst.SetSize(8, 8);
    int events = 0;
    dst.OnAreaChanged = [&events](TCustomBitmap32 *, const TRect &, uint32_t) { ++events; };
    // The first rectangle has no width and lies left of the source, so it would need trimming; the
    // second lies inside the source and has neither width nor height. Both must end without a
    // division, a write or a notification.
    EXPECT_NO_THROW(dst.Draw(TRect{0, 0, 8, 8}, TRect{-3, 2, -3, 6}, &src));
    EXPECT_NO_THROW(dst.Draw(TRect{0, 0, 8, 8}, TRect{4, 4, 4, 4}, &src));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(dst.GetPixel(3, 3), 0xFF000000u);
}

TEST(Resamplers, NearestStretchMapsColumns) {
    TCustomBitmap32 src, dst;
    Fill(src, 2, 1);
    dst.SetSize(4, 1);
    dst.Draw(TRect{0, 0, 4, 1}, TRect{0, 0, 2, 1}, &src);
    EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(0, 0));
    EXPECT_EQ(dst.GetPixel(1, 0), src.GetPixel(0, 0));
    EXPECT_EQ(dst.GetPixel(2, 0), src.GetPixel(1, 0));
    EXPECT_EQ(dst.GetPixel(3, 0), src.GetPixel(1, 0));
}

TEST(Resamplers, NearestInvalidSourceRectangleRaises) {
    TCustomBitmap32 src, dst;
    Fill(src, 2, 2);
    dst.SetSize(4, 4);
    // Calling the stretch routine directly skips the trimming that Draw does first, so a source
    // rectangle starting at -1 is rejected with an exception.
    EXPECT_THROW(
        StretchByNearest(&dst, {0, 0, 4, 4}, {0, 0, 4, 4}, &src, {-1, 0, 2, 2}, dmOpaque, nullptr),
        rtl::Exception);
}

TEST(Resamplers, LinearStretchOfTwoByTwo) {
    TCustomBitmap32 src, dst;
    src.SetSize(2, 2);
    src.SetPixel(0, 0, 0xFF000000u);
    src.SetPixel(1, 0, 0xFFFFFFFFu);
    src.SetPixel(0, 1, 0xFF000000u);
    src.SetPixel(1, 1, 0xFFFFFFFFu);
    // The stretch uses the resampler of the source bitmap; the destination keeps its default one.
    src.SetResamplerClassName("TLinearResampler");
    dst.SetSize(4, 4);
    dst.Draw(TRect{0, 0, 4, 4}, TRect{0, 0, 2, 2}, &src);
    // Weights of the left pixel: 256, 192, 64, 0.
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFF000000u);
    // White has weight 256 - 192 = 64 here, and 255 * 64 / 256 = 63.75 is cut to 0x3F. In the next
    // column 255 * 192 / 256 = 191.25 gives 0xBF.
    EXPECT_EQ(dst.GetPixel(1, 0), 0xFF3F3F3Fu);
    EXPECT_EQ(dst.GetPixel(2, 0), 0xFFBFBFBFu);
    EXPECT_EQ(dst.GetPixel(3, 0), 0xFFFFFFFFu);
}

// The half-pixel offset would reach the neighbours of a one-column rectangle.
TEST(Resamplers, LinearStretchOfOneColumnTakesThatColumnWhole) {
    TCustomBitmap32 src, dst;
    src.SetSize(3, 3);
    src.Clear(0xFF000000u);
    for (int y = 0; y < 3; ++y) {
        src.SetPixel(1, y, 0xFFFFFFFFu);
    }
    dst.SetSize(4, 4);
    // Only the white middle column is selected. Its black neighbours are valid pixels of the
    // bitmap, so any read outside the rectangle would show up as grey.
    StretchByLinear(&dst, TRect{0, 0, 4, 4}, dst.BoundsRect(), &src, TRect{1, 0, 2, 3}, dmOpaque,
                    nullptr);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(dst.GetPixel(x, y), 0xFFFFFFFFu) << x << ", " << y;
        }
    }
}

TEST(Resamplers, DraftReductionAveragesBlocks) {
    TCustomBitmap32 src, dst;
    src.SetSize(4, 2);
    for (int x = 0; x < 4; ++x) {
        // The two rows form a checkerboard, so each 2 x 2 block holds two black and two white
        // pixels. A colour channel sums to 510, and 510 / 4 is cut to 127 or 0x7F, while alpha
        // sums to 1020 and stays 255.
        src.SetPixel(x, 0, (x & 1) ? 0xFFFFFFFFu : 0xFF000000u);
        src.SetPixel(x, 1, (x & 1) ? 0xFF000000u : 0xFFFFFFFFu);
    }
    src.SetResamplerClassName("TDraftResampler");
    dst.SetSize(2, 1);
    dst.Draw(TRect{0, 0, 2, 1}, TRect{0, 0, 4, 2}, &src);
    EXPECT_EQ(dst.GetPixel(0, 0), 0xFF7F7F7Fu);
    EXPECT_EQ(dst.GetPixel(1, 0), 0xFF7F7F7Fu);
}

TEST(Resamplers, NearestSamplesRoundFixedPositionsHalfDown) {
    TCustomBitmap32 b;
    Fill(b, 4, 1);
    TCustomResampler *r = b.GetResampler();
    r->PrepareSampling();
    // Positions are 16.16 fixed point: 0x18000 is exactly 1.5 and goes down to column 1, and one
    // unit more goes to column 2.
    EXPECT_EQ(r->GetSampleFixed(0x18000, 0), b.GetPixel(1, 0));
    EXPECT_EQ(r->GetSampleFixed(0x18001, 0), b.GetPixel(2, 0));
    r->SetPixelAccessMode(pamTransparentEdge);
    // Sampling is prepared again after the access mode changes. One pixel outside the bitmap then
    // yields the colour of the nearest edge pixel with its alpha cleared.
    r->PrepareSampling();
    EXPECT_EQ(r->GetSampleInt(-1, 0), b.GetPixel(0, 0) & 0x00FFFFFFu);
}

TEST(Resamplers, LinearTransparentEdgeFarOutsideIsTransparentBlack) {
    TCustomBitmap32 b;
    Fill(b, 4, 4);
    b.SetResamplerClassName("TLinearResampler");
    TCustomResampler *r = b.GetResampler();
    r->SetPixelAccessMode(pamTransparentEdge);
    r->PrepareSampling();
    // The x position is one fixed-point unit beyond -2, past the one-pixel fringe in which an edge
    // still fades out.
    EXPECT_EQ(r->GetSampleFixed(-2 * 65536 - 1, 65536), 0u);
}

TEST(Resamplers, LinearInterpolateAtFullWeights) {
    const TColor32 top[2] = {0x11223344u, 0x55667788u};
    const TColor32 bottom[2] = {0x99AABBCCu, 0xDDEEFF00u};
    // The first weight belongs to the left pixel and the second to the top row. Full weight is
    // 256, not 255, so the ends of the range return a corner pixel exactly.
    EXPECT_EQ(LinearInterpolate(256, 256, top, bottom), 0x11223344u);
    EXPECT_EQ(LinearInterpolate(0, 0, top, bottom), 0xDDEEFF00u);
}

TEST(Resamplers, AverageOfTwoBlackAndTwoWhite) {
    const TColor32 block[4] = {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};
    // The last argument is the row stride in bytes: two pixels of four bytes.
    EXPECT_EQ(AverageBlock(2, 2, block, 8), 0xFF7F7F7Fu);
}

// Vector block averages summed lines in 16-bit lanes and so held at most 257 pixels a line.
TEST(Resamplers, BlockAverageWiderThan257Pixels) {
    // (Sum * (2^24 div N)) shr 24 with N = 300: a white block gives 254 per channel.
    std::vector<TColor32> line(300, 0xFFFFFFFFu);
    // A channel sums to 300 * 255 = 76500, more than the 65535 a 16-bit lane can hold. With 2^24
    // div 300 = 55924 the product falls just short of 255 * 2^24, hence 254.
    EXPECT_EQ(AverageBlock(300, 1, line.data(), 1200), 0xFEFEFEFEu);
    for (size_t i = 0; i < line.size(); i += 2) {
        line[i] = 0xFF000000u;
    }
    // Colour sums drop to 150 * 255 = 38250 and give 127, while the alpha sum is unchanged and
    // still gives 254.
    EXPECT_EQ(AverageBlock(300, 1, line.data(), 1200), 0xFE7F7F7Fu);
    EXPECT_EQ(AverageBlock(300, 1, line.data(), 1200),
              reference::AverageBlock(300, 1, line.data(), 1200));
}

TEST(Resamplers, RegistryListsTheResamplerClassesInOrder) {
    InitializeRaster();
    ASSERT_GE(ResamplerList().Count(), 3);
    EXPECT_EQ(ResamplerList().First().ClassName, "TNearestResampler");
    // The lookup is case-sensitive and returns null for a name it does not know. Setting an
    // unknown class name on a bitmap raises nothing and leaves it with a usable resampler.
    EXPECT_EQ(ResamplerList().Find("tnearestresampler"), nullptr);
    TCustomBitmap32 b;
    b.SetResamplerClassName("TNoSuchResampler");
    EXPECT_EQ(b.GetResamplerClassName(), "TNearestResampler");
}

namespace {
const TCPUFeatures kFeatureSets[] = {NoCPUFeatures, CPUFeature(ciSSE2), 0xFF};
}

// Each stage of the interpolation over all (weight, left, right) channel triples; the other
// stage is held at full weight so that it passes its input through exactly.
TEST(Resamplers, LinearInterpolateVariantsEqualReferenceExhaustively) {
    InitializeRaster();
    for (TCPUFeatures f : kFeatureSets) {
        ForceProcessorFeaturesForTesting(f);
        for (uint32_t w = 0; w <= 256; ++w) {
            for (uint32_t i = 0; i < 65536; ++i) {
                // The high byte of i is one channel value and the low byte the other, each
                // repeated in all four channels: i = 0x12FF gives 0x12121212 and 0xFFFFFFFF.
                const TColor32 a = (i >> 8) * 0x01010101u, b = (i & 0xFF) * 0x01010101u;
                // The bottom row mirrors the top. At vertical weight 256 only the top pair a, b
                // counts, and at horizontal weight 256 only the left column, again a over b, so
                // both stages see the same pair.
                const TColor32 top[2] = {a, b}, bottom[2] = {b, a};
                const TColor32 s1 = LinearInterpolate(w, 256, top, bottom);
                const TColor32 s2 = LinearInterpolate(256, w, top, bottom);
                if (s1 != reference::LinearInterpolate(w, 256, top, bottom) ||
                    s2 != reference::LinearInterpolate(256, w, top, bottom)) {
                    // FAIL returns from the test at once, so the forced features must be restored
                    // first or they would stay in effect for later tests.
                    RestoreProcessorFeaturesForTesting();
                    FAIL() << "features " << int(f) << " w " << w << " pixels " << a << " " << b;
                }
            }
        }
    }
    RestoreProcessorFeaturesForTesting();
}

TEST(Resamplers, AverageBlockVariantsEqualReference) {
    InitializeRaster();
    std::vector<TColor32> pixels(1200 * 3);
    uint32_t seed = 1;
    for (TColor32 &p : pixels) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run and a
        // failure can be repeated.
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    for (TCPUFeatures f : kFeatureSets) {
        ForceProcessorFeaturesForTesting(f);
        // The widths step across the 257-pixel limit of 16-bit sums and include small odd counts
        // that leave pixels over after whole vector groups.
        for (int32_t w : {1, 2, 3, 5, 8, 255, 256, 257, 258, 300, 1000, 1200}) {
            for (int32_t h : {1, 2, 3}) {
                // The stride stays at 1200 pixels for every width, so a routine that took rows as
                // tightly packed would read the wrong pixels for two or three rows.
                EXPECT_EQ(AverageBlock(w, h, pixels.data(), 1200 * 4),
                          reference::AverageBlock(w, h, pixels.data(), 1200 * 4))
                    << "features " << int(f) << " " << w << " x " << h;
            }
        }
    }
    RestoreProcessorFeaturesForTesting();
}
