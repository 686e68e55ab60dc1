// Tests of the gradient renderers, the block-replication blits and the masked bitmap draw.
#include "controls/BvGrafx.h"

#include "tests/support/PixelColors.h"

#include <gtest/gtest.h>

namespace {

using wbtest::PixelRgb;
using wbtest::Rgb;
using namespace controls;
using gfx::RGB;

constexpr TColor Bg = RGB(1, 2, 3);

// Takes the colour through Rgb, so system colours can be compared with pixels too.
bool AllPixels(gfx::TBitmap &b, TColor c) {
    for (int y = 0; y < b.GetHeight(); ++y) {
        for (int x = 0; x < b.GetWidth(); ++x) {
            if (PixelRgb(b, x, y) != Rgb(c)) {
                return false;
            }
        }
    }
    return true;
}

// Drives the tests that must hold for all directions. A new direction is not covered until it is
// added here by hand.
const TGradientDirection AllDirections[] = {
    gdDiagonalUp,  gdDiagonalDown,   gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox,
    gdVerticalEnd, gdVerticalCenter, gdVerticalBox,   gdSquareBox,        gdBigSquareBox};

// The first rectangle has no width and the second no height. Either one must end the drawing
// before steps are worked out from a size of zero.
TEST(Gradients, EmptyRectanglesPaintNothing) {
    for (TGradientDirection d : AllDirections) {
        gfx::TBitmap b = wbtest::FilledBitmap(6, 6, Bg);
        PaintGradientRect(b.GetCanvas(), gfx::Rect(2, 2, 2, 5), d, gfx::clRed, gfx::clBlue, 1);
        PaintGradientRect(b.GetCanvas(), gfx::Rect(2, 2, 5, 2), d, gfx::clRed, gfx::clBlue, 1);
        EXPECT_TRUE(AllPixels(b, Bg)) << int(d);
    }
}

// With equal ends there is no gradient to see, so a pixel missed by rounding or mirroring would
// stand out. The odd sizes 9 and 7 leave a middle line that has no partner.
TEST(Gradients, EqualColoursFillSolid) {
    for (TGradientDirection d : AllDirections) {
        gfx::TBitmap b = wbtest::FilledBitmap(9, 7, Bg);
        PaintGradientRect(b.GetCanvas(), gfx::Rect(0, 0, 9, 7), d, gfx::clTeal, gfx::clTeal, 1);
        EXPECT_TRUE(AllPixels(b, gfx::clTeal)) << int(d);
    }
}

// A box of 4 by 4 is filled with the start colour alone, whereas the 20 by 16 box further down
// reaches the stop colour at its centre.
TEST(Gradients, SmallBoxIsSolidStartColour) {
    for (TGradientDirection d : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox}) {
        gfx::TBitmap b = wbtest::FilledBitmap(4, 4, Bg);
        PaintGradientRect(b.GetCanvas(), gfx::Rect(0, 0, 4, 4), d, gfx::clRed, gfx::clBlue, 1);
        EXPECT_TRUE(AllPixels(b, gfx::clRed)) << int(d);
    }
}

TEST(Gradients, EndGradientsRunFromStartToStop) {
    gfx::TBitmap b = wbtest::FilledBitmap(3, 4, Bg);
    PaintGradientRect(b.GetCanvas(), gfx::Rect(0, 0, 3, 4), gdHorizontalEnd, gfx::clBlack,
                      RGB(255, 0, 100), 1);
    // Row y is y quarters of the way, rounded down: 255 * 1 / 4 = 63, then 127 and 191. The stop
    // colour itself is never reached, as the last row stands at three quarters. The horizontal
    // direction changes from row to row, the vertical one from column to column.
    const TColor rows[] = {RGB(0, 0, 0), RGB(63, 0, 25), RGB(127, 0, 50), RGB(191, 0, 75)};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(PixelRgb(b, x, y), Rgb(rows[y])) << x << "," << y;
        }
    }
    gfx::TBitmap c = wbtest::FilledBitmap(4, 2, Bg);
    PaintGradientRect(c.GetCanvas(), gfx::Rect(0, 0, 4, 2), gdVerticalEnd, gfx::clBlack,
                      RGB(255, 0, 100), 1);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(PixelRgb(c, x, 1), Rgb(rows[x]));
    }
    // With a single row there is just the first step, which is the start colour.
    gfx::TBitmap one = wbtest::FilledBitmap(5, 1, Bg);
    PaintGradientRect(one.GetCanvas(), gfx::Rect(0, 0, 5, 1), gdHorizontalEnd, gfx::clRed,
                      gfx::clBlue, 1);
    EXPECT_TRUE(AllPixels(one, gfx::clRed));
}

// An odd height of 11 has one middle row, 5, and that row must be pure white while rows 0 and 10
// are black. Each row must have the same colour across its whole width.
TEST(Gradients, CenterGradientsAreMirroredAndCopiedAcross) {
    gfx::TBitmap b = wbtest::FilledBitmap(20, 11, Bg);
    PaintGradientRect(b.GetCanvas(), gfx::Rect(0, 0, 20, 11), gdHorizontalCenter, gfx::clBlack,
                      gfx::clWhite, 1);
    EXPECT_EQ(PixelRgb(b, 0, 0), Rgb(gfx::clBlack));
    EXPECT_EQ(PixelRgb(b, 0, 10), Rgb(gfx::clBlack));
    EXPECT_EQ(PixelRgb(b, 0, 5), Rgb(gfx::clWhite));
    for (int y = 0; y < 11; ++y) {
        for (int x = 1; x < 20; ++x) {
            ASSERT_EQ(PixelRgb(b, x, y), PixelRgb(b, 0, y)) << x << "," << y;
        }
    }
    for (int y = 1; y < 5; ++y) {
        // The colours are greys, so the low byte alone gives the brightness.
        EXPECT_GT(PixelRgb(b, 0, y) & 0xFF, PixelRgb(b, 0, y - 1) & 0xFF)
            << y; // brightens to the middle
    }
    // The same across the columns: 9 columns put the middle at 4, and the bottom row must equal
    // the top one.
    gfx::TBitmap c = wbtest::FilledBitmap(9, 12, Bg);
    PaintGradientRect(c.GetCanvas(), gfx::Rect(0, 0, 9, 12), gdVerticalCenter, gfx::clBlack,
                      gfx::clWhite, 1);
    EXPECT_EQ(PixelRgb(c, 0, 3), Rgb(gfx::clBlack));
    EXPECT_EQ(PixelRgb(c, 8, 3), Rgb(gfx::clBlack));
    EXPECT_EQ(PixelRgb(c, 4, 3), Rgb(gfx::clWhite));
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(PixelRgb(c, x, 11), PixelRgb(c, x, 0));
    }
}

TEST(Gradients, BoxGradientsGrowFromTheCentre) {
    for (TGradientDirection d : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox}) {
        gfx::TBitmap b = wbtest::FilledBitmap(20, 16, Bg);
        PaintGradientRect(b.GetCanvas(), gfx::Rect(0, 0, 20, 16), d, gfx::clBlack, gfx::clWhite, 1);
        EXPECT_EQ(PixelRgb(b, 0, 0), Rgb(gfx::clBlack)) << int(d);
        // Pixel (9, 7) is the last one of the top-left quarter, which is 10 by 8, and so lies next
        // to the centre.
        EXPECT_EQ(PixelRgb(b, 9, 7), Rgb(gfx::clWhite)) << int(d);
        // The quarter is mirrored: rows and columns read the same from either end.
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(PixelRgb(b, 2, y), PixelRgb(b, 2, 15 - y)) << int(d) << " row " << y;
        }
        // On a width of 20, column x mirrors 19 - x, which pairs 3 with 16.
        EXPECT_EQ(PixelRgb(b, 3, 4), PixelRgb(b, 16, 4)) << int(d);
    }
}

// Up runs from the bottom-left corner to the top-right, down from the top-left to the
// bottom-right. The start is exact, but the far corner need only be nearly white, above 0xF0,
// because the last step may fall short of the stop colour.
TEST(Gradients, DiagonalGradientsRunCornerToCorner) {
    gfx::TBitmap up = wbtest::FilledBitmap(30, 20, Bg);
    PaintGradientRect(up.GetCanvas(), gfx::Rect(0, 0, 30, 20), gdDiagonalUp, gfx::clBlack,
                      gfx::clWhite, 1);
    EXPECT_EQ(PixelRgb(up, 0, 19), Rgb(gfx::clBlack));
    EXPECT_GT(PixelRgb(up, 29, 0) & 0xFF, 0xF0u);
    EXPECT_LT(PixelRgb(up, 0, 19) & 0xFF, PixelRgb(up, 15, 10) & 0xFF);
    gfx::TBitmap down = wbtest::FilledBitmap(30, 20, Bg);
    PaintGradientRect(down.GetCanvas(), gfx::Rect(0, 0, 30, 20), gdDiagonalDown, gfx::clBlack,
                      gfx::clWhite, 1);
    EXPECT_EQ(PixelRgb(down, 0, 0), Rgb(gfx::clBlack));
    EXPECT_GT(PixelRgb(down, 29, 19) & 0xFF, 0xF0u);
}

// The block of 3 by 2 in the top-left corner is the source for the whole area. Neither 10 nor 7 is
// a multiple of the block's size, so the last copies are cut off: column 9 repeats column 0 and
// row 6 repeats row 0.
TEST(Blits, DoublingCopiesTheBlockOverTheArea) {
    gfx::TBitmap b = wbtest::FilledBitmap(10, 7, Bg);
    const TColor block[2][3] = {{gfx::clRed, gfx::clLime, gfx::clBlue},
                                {gfx::clYellow, gfx::clAqua, gfx::clFuchsia}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            b.GetCanvas().SetPixel(x, y, block[y][x]);
        }
    }
    FillByDoublingBlits(b, 0, 0, 10, 7, 3, 2);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(PixelRgb(b, x, y), Rgb(block[y % 2][x % 3])) << x << "," << y;
        }
    }
}

TEST(Blits, MaskedDrawLeavesTheTransparentColourOut) {
    // Holds two cells of 2 by 2 side by side. The left one is all olive, the transparent colour,
    // and the right one has a red pixel in its top-right corner.
    gfx::TBitmap glyph(4, 2);
    glyph.GetCanvas().GetBrush().SetColor(gfx::clOlive);
    glyph.GetCanvas().FillRect(gfx::Rect(0, 0, 4, 2));
    glyph.GetCanvas().SetPixel(3, 0, gfx::clRed);
    gfx::TBitmap b = wbtest::FilledBitmap(2, 2, Bg);
    DrawMaskedBitmap(b.GetCanvas(), glyph, gfx::Rect(0, 0, 2, 2), gfx::Rect(0, 0, 2, 2),
                     gfx::clOlive);
    EXPECT_TRUE(AllPixels(b, Bg)) << "a cell of only transparent pixels changes nothing";
    // Draws over the same bitmap, which the first draw left unchanged. Red at (3, 0) in the glyph
    // lands on (1, 0), as the source cell starts at column 2.
    DrawMaskedBitmap(b.GetCanvas(), glyph, gfx::Rect(0, 0, 2, 2), gfx::Rect(2, 0, 4, 2),
                     gfx::clOlive);
    EXPECT_EQ(PixelRgb(b, 1, 0), Rgb(gfx::clRed));
    EXPECT_EQ(PixelRgb(b, 0, 0), Rgb(Bg));
    EXPECT_EQ(PixelRgb(b, 1, 1), Rgb(Bg));
}

TEST(Gradients, GradientRingLeavesTheInsideAlone) {
    gfx::TBitmap b = wbtest::FilledBitmap(10, 10, Bg);
    // Both ends are black, so only the place of the ring is tested, not its shading. It is two
    // pixels wide: columns 0, 1 and 8 are painted, column 2 and row 2 are not.
    PaintGradientRing(b.GetCanvas(), gfx::Rect(0, 0, 10, 10), gdHorizontalEnd, gfx::clBlack,
                      gfx::clBlack);
    EXPECT_EQ(PixelRgb(b, 0, 5), Rgb(gfx::clBlack));
    EXPECT_EQ(PixelRgb(b, 1, 5), Rgb(gfx::clBlack));
    EXPECT_EQ(PixelRgb(b, 8, 5), Rgb(gfx::clBlack));
    EXPECT_EQ(PixelRgb(b, 2, 5), Rgb(Bg));
    EXPECT_EQ(PixelRgb(b, 5, 2), Rgb(Bg));
    // The flag lies outside this test, so it is switched back on before the result is checked.
    // Left off, it would affect later tests that draw a ring.
    SetFullColorScreenForTesting(false);
    gfx::TBitmap c = wbtest::FilledBitmap(10, 10, Bg);
    PaintGradientRing(c.GetCanvas(), gfx::Rect(0, 0, 10, 10), gdHorizontalEnd, gfx::clBlack,
                      gfx::clBlack);
    SetFullColorScreenForTesting(true);
    EXPECT_TRUE(AllPixels(c, Bg)) << "nothing on a screen of 256 colours";
}

} // namespace
