// Canvas lines and shapes: the one-pixel rule from any clipped start, far coordinates, pen
// styles and widths, curves and fills.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace gfx;

namespace {

// Canvas calls are checked by painting on a small white surface in memory and reading its pixels
// back as 0xRRGGBB. PixelSurface owns the pixels and lends them to its canvas, so whatever the
// canvas draws can be read at once through At or, as a set of coordinates, through Painted. Random
// lines are compared as whole sets with the output of ReferenceLine, while the other tests probe
// single pixels chosen inside, outside or on an edge. Expected values such as 0 for a line also
// rely on the canvas starting with a black, one-pixel pen.
struct PixelSurface {
    int W, H;
    std::vector<uint32_t> mem;
    // Members are built in the order of their declaration: the canvas takes mem.data(), so it has
    // to stand after mem.
    TPixelCanvas c;
    PixelSurface(int w, int h)
        : W(w), H(h), mem(size_t(w * h), 0xFFFFFFFFu), c(mem.data(), w, h, w * 4) {}
    // The mask drops the top byte, so white compares as 0xFFFFFF whatever drawing leaves there.
    // Coordinates are not checked: x = W would read the first pixel of the next row.
    uint32_t At(int x, int y) const { return mem[size_t(y * W + x)] & 0xFFFFFFu; }
    std::set<std::pair<int, int>> Painted() const {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // A pixel painted white counts as unpainted, so shapes measured this way need
                // other colours.
                if (At(x, y) != 0xFFFFFF) {
                    s.insert({x, y});
                }
            }
        }
        return s;
    }
};

// The stepwise line of the class library (Bresenham without its last pixel), as reference.
std::set<std::pair<int, int>> ReferenceLine(TPoint a, TPoint b, int w, int h) {
    std::set<std::pair<int, int>> pts;
    int dx = std::abs(b.X - a.X), sx = a.X < b.X ? 1 : -1;
    int dy = -std::abs(b.Y - a.Y), sy = a.Y < b.Y ? 1 : -1;
    // dy is kept negative, so err balances both axes. From (0,0) to (3,1), dx = 3, dy = -1 and err
    // = 2 give (0,0), (1,0), (2,1); the loop then stops at (3,1) without storing it.
    int err = dx + dy, x = a.X, y = a.Y;
    while (x != b.X || y != b.Y) {
        // Points off the surface are left out but still stepped through, so err reaches the
        // visible part with the value it has on the whole line.
        if (x >= 0 && y >= 0 && x < w && y < h) {
            pts.insert({x, y});
        }
        // Taken once before err changes, so both tests below judge the same error and a step can
        // move diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return pts;
}

} // namespace

TEST(Lines, ClippedLinesDrawTheSamePixelsAsTheWholeLine) {
    // The fixed seed gives the same 400 lines on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-400, 400);
    for (int i = 0; i < 400; ++i) {
        const TPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        PixelSurface s(48, 40);
        s.c.MoveTo(a.X, a.Y);
        s.c.LineTo(b.X, b.Y);
        // A line that misses the surface must leave both sets empty.
        ASSERT_EQ(s.Painted(), ReferenceLine(a, b, s.W, s.H))
            << "(" << a.X << "," << a.Y << ")-(" << b.X << "," << b.Y << ")";
    }
}

// Regression: a line to a far point used to step through every one of its pixels (and keep
// them in memory) before the clip dropped them.
TEST(Lines, ALineToTwoBillionDrawsItsVisiblePartAndReturnsAtOnce) {
    PixelSurface s(64, 16);
    s.c.MoveTo(0, 3);
    s.c.LineTo(2000000000, 3);
    // The ends lie 4000000000 apart on each axis, more than a signed 32-bit difference can hold.
    s.c.MoveTo(-2000000000, -2000000000);
    s.c.LineTo(2000000000, 2000000000);
    s.c.GetPen().SetWidth(3);
    s.c.MoveTo(0, 10);
    s.c.LineTo(2000000000, 10);
    // The ellipse encloses the whole surface, so with a filling brush it would cover the lines
    // probed below.
    s.c.GetBrush().SetStyle(bsClear);
    s.c.Polygon({{-2000000000, 12}, {2000000000, 12}, {0, 2000000000}});
    s.c.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(s.At(x, 3), 0u) << x;
        EXPECT_EQ(s.At(x, 10), 0u) << x;
    }
    EXPECT_EQ(s.At(5, 5), 0u); // the diagonal through (5, 5)
    EXPECT_EQ(s.At(30, 15), 0xFFFFFFu) << "the huge shapes' outlines are far away";
    // The pen position keeps the unclipped end of the last LineTo; Polygon and Ellipse do not move
    // it.
    EXPECT_EQ(s.c.GetPenPos(), (TPoint{2000000000, 10}));
}

TEST(Lines, StyledPensRepeatTheirDashesAndFillGapsWhenOpaque) {
    struct Case {
        TPenStyle style;
        const char *pattern; // first pixels: '#' pen, 'o' gap colour, '.' untouched
        int bkMode;
    };
    // Dots and gaps are 3 pixels each, a dash is 18 with a gap of 6, and dash-dot runs 9, 6, 3, 6
    // before it repeats after 24 pixels.
    const Case cases[] = {
        {psDot, "###ooo###ooo", OPAQUE},
        {psDot, "###...###...", TRANSPARENT},
        {psDash, "##################oooooo##", OPAQUE},
        {psDashDot, "#########oooooo###oooooo###", OPAQUE},
        {psAlternate, "#.#.#.#.", TRANSPARENT},
    };
    for (const Case &k : cases) {
        PixelSurface s(40, 3);
        s.c.GetPen().SetStyle(k.style);
        s.c.GetPen().SetColor(clBlack);
        s.c.SetBkColor(clRed);
        s.c.SetBkMode(k.bkMode);
        s.c.MoveTo(0, 1);
        s.c.LineTo(40, 1);
        std::string got;
        for (size_t x = 0; x < std::strlen(k.pattern); ++x) {
            const uint32_t px = s.At(int(x), 1);
            // Any other colour becomes '?', which occurs in no pattern and so fails the
            // comparison.
            got += px == 0 ? '#' : px == 0xFF0000u ? 'o' : px == 0xFFFFFFu ? '.' : '?';
        }
        EXPECT_EQ(got, k.pattern) << "style " << int(k.style);
    }
}

TEST(Lines, WidePensAreCentredAndRound) {
    PixelSurface s(30, 30);
    s.c.GetPen().SetWidth(5);
    s.c.MoveTo(5, 15);
    s.c.LineTo(25, 15);
    // Width 5 around y = 15 covers 15 - 2 to 15 + 2, so rows 12 and 18 stay white.
    for (int y = 13; y <= 17; ++y) {
        EXPECT_EQ(s.At(15, y), 0u) << y;
    }
    EXPECT_EQ(s.At(15, 12), 0xFFFFFFu);
    EXPECT_EQ(s.At(15, 18), 0xFFFFFFu);
    EXPECT_EQ(s.At(3, 15), 0u) << "round end reaches past the start";
    // The pixel lies 2 left and 2 above the start, about 2.83 away and so outside the pen's radius
    // of 2.5; (3,15) is only 2 away.
    EXPECT_EQ(s.At(3, 13), 0xFFFFFFu) << "but not in its corner";
}

TEST(Shapes, PolygonFillModesDifferOnlyWhereTheOutlineCrossesItself) {
    // A pentagram: the centre is inside for WINDING, outside for ALTERNATE.
    const std::vector<TPoint> star = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    for (const int mode : {ALTERNATE, WINDING}) {
        PixelSurface s(40, 40);
        // Without a pen, the probes see nothing but the fill.
        s.c.GetPen().SetStyle(psClear);
        s.c.GetBrush().SetColor(clBlue);
        s.c.SetPolyFillMode(mode);
        s.c.Polygon(star);
        // A ray to the right from (20,20) crosses two edges running the same way: an even count
        // for ALTERNATE, a winding of 2 for WINDING. The tip at (20,8) is enclosed once, so both
        // modes fill it.
        EXPECT_EQ(s.At(20, 20), mode == WINDING ? 0x0000FFu : 0xFFFFFFu) << mode;
        EXPECT_EQ(s.At(20, 8), 0x0000FFu) << mode;
    }
}

TEST(Shapes, EllipseStaysInsideItsBoxWithoutTheRightAndBottomEdges) {
    PixelSurface s(30, 30);
    s.c.GetBrush().SetColor(clRed);
    s.c.Ellipse(5, 5, 25, 15);
    const auto painted = s.Painted();
    // The start values lie outside the 30 x 30 surface, so an empty drawing fails the checks too.
    int left = 99, top = 99, right = -1, bottom = -1;
    for (const auto &[x, y] : painted) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(left, 5);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(right, 24);
    EXPECT_EQ(bottom, 14);
    EXPECT_EQ(s.At(15, 10), 0xFF0000u); // brush inside
    EXPECT_EQ(s.At(15, 5), 0u);         // pen on the edge
}

TEST(Shapes, PieAndChordCloseTheirArcsAsGdiDoes) {
    // Counter-clockwise from the ray through the first point to the ray through the second:
    // from the top through the left side to the bottom covers the left half.
    PixelSurface pie(40, 40), chord(40, 40), arc(40, 40);
    for (PixelSurface *s : {&pie, &chord, &arc}) {
        s->c.GetBrush().SetColor(clLime);
    }
    // The last two points only give the directions of the rays from the centre (20,20): straight
    // up, then straight down.
    pie.c.Pie(0, 0, 40, 40, 20, 0, 20, 40);
    chord.c.Chord(0, 0, 40, 40, 40, 20, 0, 20);
    arc.c.Arc(0, 0, 40, 40, 20, 0, 20, 40);
    EXPECT_EQ(pie.At(10, 20), 0x00FF00u);
    EXPECT_EQ(pie.At(30, 20), 0xFFFFFFu);
    EXPECT_EQ(chord.At(20, 10), 0x00FF00u); // the upper half
    EXPECT_EQ(chord.At(20, 30), 0xFFFFFFu);
    EXPECT_EQ(arc.At(10, 20), 0xFFFFFFu) << "an arc fills nothing";
    EXPECT_EQ(arc.At(0, 20), 0u) << "but draws the left side";
    EXPECT_EQ(arc.At(39, 20), 0xFFFFFFu);
}

TEST(Shapes, HatchBrushesStartAtTheBrushOrigin) {
    struct Case {
        TBrushStyle style;
        TPoint on, off;
    };
    // Lines repeat every 8 pixels from the origin. For bsFDiagonal, (9,9) has x - y = 0 and is on
    // a line, while (9,10) is one pixel below it.
    const Case cases[] = {
        {bsHorizontal, {3, 8}, {3, 9}}, {bsVertical, {8, 3}, {9, 3}},
        {bsFDiagonal, {9, 9}, {9, 10}}, {bsBDiagonal, {8, 7}, {8, 8}},
        {bsCross, {5, 8}, {5, 9}},      {bsDiagCross, {10, 10}, {11, 10}},
    };
    for (const Case &k : cases) {
        PixelSurface s(16, 16);
        s.c.GetBrush().SetColor(clNavy);
        s.c.GetBrush().SetStyle(k.style);
        s.c.SetBkMode(TRANSPARENT);
        s.c.SetBrushOrg({0, 0});
        s.c.FillRect(Rect(0, 0, 16, 16));
        EXPECT_EQ(s.At(k.on.X, k.on.Y), 0x000080u) << "style " << int(k.style);
        EXPECT_EQ(s.At(k.off.X, k.off.Y), 0xFFFFFFu) << "style " << int(k.style);
    }
    // An opaque background fills the gaps; a moved origin moves the lines.
    PixelSurface s(16, 16);
    s.c.GetBrush().SetColor(clNavy);
    s.c.GetBrush().SetStyle(bsHorizontal);
    s.c.SetBkMode(OPAQUE);
    s.c.SetBkColor(clYellow);
    // The line of row 0 moves down to row 3, which leaves row 4 as a gap in the background colour.
    s.c.SetBrushOrg({0, 3});
    s.c.FillRect(Rect(0, 0, 16, 16));
    EXPECT_EQ(s.At(0, 3), 0x000080u);
    EXPECT_EQ(s.At(0, 4), 0xFFFF00u);
}

TEST(Shapes, RoundRectAndAlphaFills) {
    PixelSurface s(30, 30);
    s.c.GetBrush().SetColor(clRed);
    s.c.RoundRect(0, 0, 30, 30, 12, 12);
    EXPECT_EQ(s.At(0, 0), 0xFFFFFFu) << "the corner is cut";
    EXPECT_EQ(s.At(0, 15), 0u);
    EXPECT_EQ(s.At(15, 15), 0xFF0000u);
    // 128 of 255 is about half: blue rises from 0 to about 128 and red falls from 255 to about
    // 127, within the tolerance of 2.
    s.c.FillRectAlpha(Rect(10, 10, 20, 20), clBlue, 128);
    const uint32_t mixed = s.At(15, 15);
    EXPECT_NEAR(int(mixed & 0xFF), 0x7F, 2);         // blue
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 0x7F, 2); // red
    EXPECT_EQ(s.c.GetBrush().GetColor(), clRed) << "the brush is left alone";
    // clNone paints nothing whatever the alpha, so the earlier mix must remain.
    s.c.FillRectAlpha(Rect(10, 10, 20, 20), clNone, 200);
    EXPECT_EQ(s.At(15, 15), mixed);
}
