// The canvas's GDI rules, checked on the pixels of bitmaps and of external pixel memory.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace gfx;

namespace {

// A white 20 x 20 bitmap with a black pen and a red brush.
struct CanvasFixture : ::testing::Test {
    // The bitmap must be declared before the reference, because members are initialised in that
    // order and c is taken from bmp.
    TBitmap bmp{20, 20};
    TCanvas &c = bmp.GetCanvas();
    void SetUp() override {
        c.GetPen().SetColor(clBlack);
        c.GetBrush().SetColor(clRed);
    }
    // GetPixel answers -1 outside the current clip, so tests that clip call ResetClipRect before
    // they look at pixels beyond it.
    TColor At(int x, int y) { return c.GetPixel(x, y); }
};

} // namespace

TEST_F(CanvasFixture, FillRectLeavesOutRightAndBottomEdges) {
    // Covers x 2 to 5 and y 3 to 7; the checks take the first and last filled pixel and a
    // neighbour on each side.
    c.FillRect(Rect(2, 3, 6, 8));
    EXPECT_EQ(At(2, 3), clRed);
    EXPECT_EQ(At(5, 7), clRed);
    EXPECT_EQ(At(6, 3), clWhite);
    EXPECT_EQ(At(2, 8), clWhite);
    EXPECT_EQ(At(1, 3), clWhite);
    EXPECT_EQ(At(2, 2), clWhite);
}

// An operation that draws through others (text through ExtTextOut, a polygon through
// PolyPolygon) reports once; setting objects and measuring report nothing.
TEST_F(CanvasFixture, EveryDrawingOperationReportsItsChangeOnce) {
    int changes = 0;
    c.OnChange = [&changes] { ++changes; };
    const struct {
        const char *name;
        std::function<void()> draw;
        int expected;
    } cases[] = {
        {"FillRect", [&] { c.FillRect(Rect(1, 1, 4, 4)); }, 1},
        {"Rectangle", [&] { c.Rectangle(1, 1, 9, 9); }, 1},
        {"Polygon",
         [&] {
             c.Polygon({{1, 1}, {8, 1}, {4, 8}});
         },
         1},
        {"LineTo", [&] { c.LineTo(10, 10); }, 1},
        {"SetPixel", [&] { c.SetPixel(3, 3, clBlue); }, 1},
        {"TextOut", [&] { c.TextOut(0, 0, u"Ab"); }, 1},
        {"TextRect", [&] { c.TextRect(Rect(0, 0, 10, 10), 0, 0, u"Ab"); }, 1},
        {"DrawText",
         [&] {
             TRect r = Rect(0, 0, 20, 20);
             c.DrawText(u"Ab cd", r, DT_WORDBREAK);
         },
         1},
        {"TextExtent and pen", [&] { (void)c.TextExtent(u"Ab"), c.GetPen().SetWidth(2); }, 0},
    };
    // The cases share one canvas and one callback, so the count restarts at 0 for each. The pen
    // starts at (0, 0), which gives the LineTo case a line of real length.
    for (const auto &k : cases) {
        changes = 0;
        k.draw();
        EXPECT_EQ(changes, k.expected) << k.name;
    }
}

TEST_F(CanvasFixture, FillRectOfInvertedRectangleDrawsNothing) {
    // Right 2 is less than left 6 and the corners are not swapped; (4, 5) would be red if they
    // were.
    c.FillRect(Rect(6, 8, 2, 3));
    EXPECT_EQ(At(4, 5), clWhite);
}

TEST_F(CanvasFixture, RectangleFramesWithPenInsideTheRightAndBottomEdges) {
    // The frame runs through x = 1 and 5 and y = 1 and 4, leaving x 2 to 4 and y 2 to 3 for the
    // brush.
    c.Rectangle(1, 1, 6, 5);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {5, 1}, {1, 4}, {5, 4}, {3, 1}}) {
        EXPECT_EQ(At(x, y), clBlack) << x << "," << y;
    }
    EXPECT_EQ(At(2, 2), clRed);
    EXPECT_EQ(At(4, 3), clRed);
    EXPECT_EQ(At(6, 1), clWhite);
    EXPECT_EQ(At(1, 5), clWhite);
}

TEST_F(CanvasFixture, RectangleWithClearPenFillsOnePixelLess) {
    c.GetPen().SetStyle(psClear);
    // Without a pen the fill covers x 1 to 4 and y 1 to 3. Column 5 and row 4, where the frame
    // would have its right and bottom sides, stay white instead of being filled.
    c.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(At(1, 1), clRed);
    EXPECT_EQ(At(4, 3), clRed);
    EXPECT_EQ(At(5, 3), clWhite);
    EXPECT_EQ(At(4, 4), clWhite);
}

TEST_F(CanvasFixture, LineToLeavesOutItsLastPixelAndKeepsThePenThere) {
    struct Case {
        TPoint from, to, lastDrawn;
    };
    const Case cases[] = {
        {{1, 1}, {6, 1}, {5, 1}},       // right
        {{6, 3}, {1, 3}, {2, 3}},       // left
        {{2, 4}, {2, 9}, {2, 8}},       // down
        {{10, 10}, {14, 14}, {13, 13}}, // diagonal
        {{15, 9}, {15, 4}, {15, 5}},    // up
    };
    for (const Case &k : cases) {
        c.MoveTo(k.from.X, k.from.Y);
        c.LineTo(k.to.X, k.to.Y);
        EXPECT_EQ(At(k.from.X, k.from.Y), clBlack);
        EXPECT_EQ(At(k.lastDrawn.X, k.lastDrawn.Y), clBlack);
        EXPECT_EQ(At(k.to.X, k.to.Y), clWhite) << k.to.X << "," << k.to.Y;
        // The pen rests on the undrawn end point, so a following LineTo starts by drawing it and
        // joined lines leave no gap.
        EXPECT_EQ(c.GetPenPos(), k.to);
    }
}

TEST_F(CanvasFixture, LineToTheSamePointDrawsNothing) {
    c.MoveTo(3, 3);
    // The only pixel of this line is also its last one, which LineTo leaves out.
    c.LineTo(3, 3);
    EXPECT_EQ(At(3, 3), clWhite);
}

TEST_F(CanvasFixture, ClipRectKeepsDrawingInside) {
    c.IntersectClipRect(Rect(5, 5, 10, 10));
    c.FillRect(Rect(0, 0, 20, 20));
    // The clip is read before the reset; the reset then lets At see the white pixels around it.
    EXPECT_EQ(c.GetClipRect(), Rect(5, 5, 10, 10));
    c.ResetClipRect();
    EXPECT_EQ(At(5, 5), clRed);
    EXPECT_EQ(At(9, 9), clRed);
    EXPECT_EQ(At(10, 9), clWhite);
    EXPECT_EQ(At(4, 5), clWhite);
    // Even without a clip, a point off the bitmap reads as -1, which is no colour a pixel can
    // have.
    EXPECT_EQ(At(-1, 0), -1);
}

TEST_F(CanvasFixture, PixelsReadBackWhatWasSet) {
    c.SetPixel(7, 8, RGB(1, 2, 3));
    EXPECT_EQ(At(7, 8), RGB(1, 2, 3));
    // A system colour is resolved when it is written, so the pixel reads back as the plain colour
    // and not as clBtnFace.
    c.SetPixel(0, 0, clBtnFace);
    EXPECT_EQ(uint32_t(At(0, 0)), ColorToRGB(clBtnFace));
}

TEST_F(CanvasFixture, ResizingKeepsPixelsAndCanvasState) {
    c.SetPixel(1, 1, clBlue);
    // The canvas reference taken before the resize stays usable. The bitmap grows to the right and
    // shrinks in height: old pixels stay, new columns are white, and the clip follows the new
    // size.
    bmp.SetSize(30, 5);
    EXPECT_EQ(At(1, 1), clBlue);
    EXPECT_EQ(At(25, 2), clWhite);
    EXPECT_EQ(c.GetBrush().GetColor(), clRed);
    EXPECT_EQ(c.GetClipRect(), Rect(0, 0, 30, 5));
}

TEST(PixelCanvas, DrawsStraightIntoTheCallersMemory) {
    // The stride is in bytes: 32 bytes are 8 words, so pixel (x, y) is mem[y * 8 + x] and words 6
    // and 7 of each row are padding.
    const int w = 6, h = 4, stride = 8 * 4; // two padding words per row
    std::vector<uint32_t> mem(size_t(stride / 4 * h), 0x11223344u);
    TPixelCanvas pc(mem.data(), w, h, stride);
    pc.GetBrush().SetColor(clRed);
    pc.FillRect(Rect(1, 1, 3, 3));
    // Memory words hold alpha, red, green, blue from the top byte down, the reverse of TColor's
    // colour order, and drawing sets alpha to FF.
    EXPECT_EQ(mem[1 * 8 + 1], 0xFFFF0000u);
    EXPECT_EQ(mem[2 * 8 + 2], 0xFFFF0000u);
    EXPECT_EQ(mem[1 * 8 + 3], 0x11223344u);
    EXPECT_EQ(mem[0 * 8 + 6], 0x11223344u); // padding untouched
    // A fill larger than the surface is cut to 6 x 4; otherwise it would run into the padding and
    // past the end of the vector.
    pc.FillRect(Rect(0, 0, 20, 20));
    EXPECT_EQ(mem[3 * 8 + 7], 0x11223344u);
    EXPECT_EQ(pc.GetSurfaceSize(), (TSize{6, 4}));
}

TEST(PixelCanvas, ReadsPixelsIgnoringAlpha) {
    std::vector<uint32_t> mem(4, 0x0000FF00u); // green with alpha 0
    TPixelCanvas pc(mem.data(), 2, 2, 8);
    EXPECT_EQ(pc.GetPixel(1, 1), clLime);
}

TEST(DrawPixels32, CopiesIgnoringAlphaAndScales) {
    // 2 x 2 source: red, green / blue, white with assorted alpha bytes.
    const uint32_t src[4] = {0x00FF0000u, 0x8000FF00u, 0x000000FFu, 0x7FFFFFFFu};
    TBitmap bmp(6, 6);
    TCanvas &c = bmp.GetCanvas();
    // Each source pixel becomes a 2 x 2 block: green, at (1, 0), fills x 2 to 3 and y 0 to 1. The
    // 8 is the source stride in bytes, two words per row.
    c.DrawPixels32(Rect(0, 0, 4, 4), src, 2, 2, 8, Rect(0, 0, 2, 2));
    EXPECT_EQ(c.GetPixel(0, 0), clRed);
    EXPECT_EQ(c.GetPixel(1, 1), clRed);
    EXPECT_EQ(c.GetPixel(2, 0), clLime);
    EXPECT_EQ(c.GetPixel(1, 3), clBlue);
    EXPECT_EQ(c.GetPixel(3, 3), clWhite);
    EXPECT_EQ(c.GetPixel(4, 4), clWhite); // outside dest
}

TEST(DrawPixels32, DropsTheSourcePartOutsideTheMemory) {
    const uint32_t src[1] = {0x000000FFu};
    TBitmap bmp(4, 4);
    TCanvas &c = bmp.GetCanvas();
    // A black ground shows which pixels the copy leaves alone, as a new bitmap is white.
    c.GetBrush().SetColor(clBlack);
    c.FillRect(Rect(0, 0, 4, 4));
    // The source rectangle is 2 x 2 at scale 1, but only its pixel (0, 0) exists in memory. That
    // one keeps its place, dest (1, 1), and is neither stretched nor moved to the corner; the
    // other three dest pixels stay black.
    c.DrawPixels32(Rect(0, 0, 2, 2), src, 1, 1, 4, Rect(-1, -1, 1, 1));
    EXPECT_EQ(c.GetPixel(0, 0), clBlack);
    EXPECT_EQ(c.GetPixel(1, 1), clBlue);
    EXPECT_EQ(c.GetPixel(2, 2), clBlack);
}

// Regression: an unscaled copy used to carry the source's alpha byte into targets that keep
// alpha (a pf32bit bitmap, pixel memory), so the copied pixels were not opaque.
TEST(DrawPixels32, LeavesOpaquePixelsInTargetsThatKeepAlpha) {
    const uint32_t src[4] = {0x00FF0000u, 0x8000FF00u, 0x000000FFu, 0x7FFFFFFFu};
    struct Case {
        const char *name;
        TRect dest;
    };
    for (const Case &k : {Case{"unscaled", Rect(0, 0, 2, 2)}, Case{"scaled", Rect(0, 0, 4, 4)}}) {
        SCOPED_TRACE(k.name);
        TBitmap bmp(4, 4);
        bmp.SetPixelFormat(pf32bit);
        bmp.GetCanvas().DrawPixels32(k.dest, src, 2, 2, 8, Rect(0, 0, 2, 2));
        EXPECT_EQ(bmp.ScanLine(0)[0], 0xFFFF0000u);
        // The bottom right corner of dest comes from the white source pixel with alpha 7F, so FF
        // here shows that alpha was replaced and not copied.
        EXPECT_EQ(bmp.ScanLine(k.dest.Bottom - 1)[k.dest.Right - 1], 0xFFFFFFFFu);
        std::vector<uint32_t> mem(16, 0u);
        TPixelCanvas pc(mem.data(), 4, 4, 16);
        pc.DrawPixels32(k.dest, src, 2, 2, 8, Rect(0, 0, 2, 2));
        EXPECT_EQ(mem[0], 0xFFFF0000u);
        // The top right corner of dest is green in both cases: mem[1] unscaled, mem[3] scaled.
        EXPECT_EQ(mem[size_t(k.dest.Right - 1)], 0xFF00FF00u);
        EXPECT_EQ(mem[15], k.dest.Right == 4 ? 0xFFFFFFFFu : 0u); // outside dest stays
    }
}

TEST(DrawPixels32, CopiesALowerPartOfMemoryWithAlpha) {
    // Full-width rows below the first: the opaque copy of the part must keep its offset.
    const uint32_t src[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
    TBitmap bmp(2, 1);
    bmp.SetPixelFormat(pf32bit);
    // The source rectangle selects row 1, which starts two words into src, so blue and white are
    // expected. Losing the offset would give red and green.
    bmp.GetCanvas().DrawPixels32(Rect(0, 0, 2, 1), src, 2, 2, 8, Rect(0, 1, 2, 2));
    EXPECT_EQ(bmp.ScanLine(0)[0], 0xFF0000FFu);
    EXPECT_EQ(bmp.ScanLine(0)[1], 0xFFFFFFFFu);
}

TEST(Bitmap, DrawsOnAnotherCanvasOpaque) {
    TBitmap a(3, 3), b(5, 5);
    a.GetCanvas().SetPixel(0, 0, clRed);
    b.GetCanvas().Draw(2, 2, a);
    EXPECT_EQ(b.GetCanvas().GetPixel(2, 2), clRed);
    EXPECT_EQ(b.GetCanvas().GetPixel(1, 1), clWhite);
    TBitmap copy(a);
    EXPECT_EQ(copy.GetCanvas().GetPixel(0, 0), clRed);
    EXPECT_EQ(copy.ScanLine(0)[0], 0xFFFF0000u);
    // Rows run from 0 to 2; one past the last gives a null pointer, so callers must check the row
    // or the result.
    EXPECT_EQ(copy.ScanLine(3), nullptr);
}

TEST_F(CanvasFixture, ClipRegionsExcludeAndUnite) {
    c.IntersectClipRect(Rect(0, 0, 10, 10));
    c.ExcludeClipRect(Rect(2, 2, 4, 4));
    // The clip is now a region of separate parts: a 10 x 10 square with a hole at 2 to 3, and a 2
    // x 2 square at (15, 15).
    c.UnionClipRect(Rect(15, 15, 17, 17));
    c.FillRect(Rect(0, 0, 20, 20));
    EXPECT_EQ(At(3, 3), -1); // outside the clip, as GetPixel reports it
    // GetClipRect gives only the box around the region. That box includes (3, 3) and (12, 12),
    // which are not drawn, so use PtVisible to test a point.
    EXPECT_EQ(c.GetClipRect(), Rect(0, 0, 17, 17));
    EXPECT_FALSE(c.PtVisible({3, 3}));
    c.ResetClipRect();
    EXPECT_EQ(At(1, 1), clRed);
    EXPECT_EQ(At(3, 3), clWhite);
    EXPECT_EQ(At(12, 12), clWhite);
    EXPECT_EQ(At(16, 16), clRed);
}

TEST_F(CanvasFixture, RestoreDCBringsBackObjectsAndClip) {
    const int level = c.SaveDC();
    c.IntersectClipRect(Rect(0, 0, 2, 2));
    c.GetBrush().SetColor(clBlue);
    c.MoveTo(9, 9);
    c.SaveDC();
    c.GetPen().SetWidth(3);
    // Restoring the outer level also discards the inner save, undoing the pen width set after it
    // along with the brush, clip and pen position changed before it.
    EXPECT_TRUE(c.RestoreDC(level));
    EXPECT_EQ(c.GetBrush().GetColor(), clRed);
    EXPECT_EQ(c.GetPen().GetWidth(), 1);
    EXPECT_EQ(c.GetPenPos(), (TPoint{0, 0}));
    // Filling everything proves the restored clip: (10, 10) lies outside the 2 x 2 clip set above.
    c.FillRect(Rect(0, 0, 20, 20));
    EXPECT_EQ(At(10, 10), clRed);
    // -1 asks for the most recent save.
    EXPECT_FALSE(c.RestoreDC(-1)); // nothing saved any more
}

TEST_F(CanvasFixture, PatternBrushTilesFromTheDeviceOrigin) {
    TBitmap pattern(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            pattern.GetCanvas().SetPixel(x, y, (x + y) % 2 == 0 ? clSilver : clBlue);
        }
    }
    c.GetBrush().SetBitmap(&pattern);
    c.FillRect(Rect(3, 5, 12, 14));
    // The 8 x 8 tile repeats in bitmap coordinates: (11, 13) takes pattern pixel (3, 5), whose sum
    // is even, so silver.
    EXPECT_EQ(At(3, 5), clSilver); // (3 + 5) is even
    EXPECT_EQ(At(4, 5), clBlue);
    EXPECT_EQ(At(11, 13), clSilver);
    EXPECT_EQ(At(12, 13), clWhite);
    // The pattern is local to this test and the fixture's canvas outlives it, so the brush is
    // detached first.
    c.GetBrush().SetBitmap(nullptr);
}

TEST_F(CanvasFixture, FocusRectInvertsEveryOtherBorderPixelAndUndoes) {
    // The border runs through x = 2 and 7 and y = 2 and 5. A pixel is inverted when its distances
    // from the left and top edges add up to an even number: (7, 4) gives 5 + 2 = 7 and stays
    // white.
    c.DrawFocusRect(Rect(2, 2, 8, 6));
    EXPECT_EQ(At(2, 2), clBlack);
    EXPECT_EQ(At(3, 2), clWhite);
    EXPECT_EQ(At(4, 2), clBlack);
    EXPECT_EQ(At(7, 5), clBlack); // (7 - 2) + (5 - 2) is even
    EXPECT_EQ(At(7, 4), clWhite);
    EXPECT_EQ(At(4, 4), clWhite); // inside untouched
    // Inverting the same pixels again restores them, so erasing a focus rectangle takes the same
    // rectangle, with the pixels beneath unchanged in between.
    c.DrawFocusRect(Rect(2, 2, 8, 6));
    EXPECT_EQ(At(2, 2), clWhite);
}
