// Pixel tests of the frame routines and the panel's composite frame routine.
#include "controls/BvCommon.h"
#include "controls/BvPanel.h"

#include "platform/gfx/Bitmap.h"

#include "tests/support/PixelColors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wbtest::PixelRgb;
using wbtest::Rgb;
using namespace controls;
using gfx::RGB;

// The three channels differ, so a mixed-up or partly changed channel shows. Inverting this colour
// gives 254, 253, 252, which the dotted frame test expects.
constexpr TColor Untouched = RGB(1, 2, 3); // the canvas before drawing
constexpr TColor Parent = RGB(9, 9, 9);    // the parent's colour for the rounded style

// Stays above FrameCases, which copies its value: namespace constants in one source file are
// initialised in the order of their definitions.
const TColor F = LightenColor(gfx::clBtnShadow, 30); // the flat colour with its adjustment

// Colours of the outer and inner ring at the middle of the left/top and right/bottom sides,
// and the width of the frame on each drawn side.
struct FrameCase {
    // Also serves as the index into the name list in FrameCaseName, so the numeric value of the
    // style matters there, not the position of its row in the table.
    TFrameStyleEx style;
    // Untouched in the two inner colours means the style draws a single ring. The pixel next to
    // the edge must then still show the canvas.
    TColor outerLT, outerRB, innerLT, innerRB;
    int inset;
};

// Raised and ButtonUp differ only in their left/top colours, which trade places between the outer
// and the inner ring. The rounded row expects clBtnFace on its inner ring, not the Parent colour
// that the test passes in. A new style needs a row here and a name in FrameCaseName.
const FrameCase FrameCases[] = {
    {fsNone, Untouched, Untouched, Untouched, Untouched, 0},
    {fsFlat, F, F, Untouched, Untouched, 1},
    {fsGroove, gfx::clBtnShadow, gfx::clBtnHighlight, gfx::clBtnHighlight, gfx::clBtnShadow, 2},
    {fsBump, gfx::clBtnHighlight, gfx::clBtnShadow, gfx::clBtnShadow, gfx::clBtnHighlight, 2},
    {fsLowered, gfx::clBtnShadow, gfx::clBtnHighlight, gfx::cl3DDkShadow, gfx::cl3DLight, 2},
    {fsButtonDown, gfx::clBtnText, gfx::clBtnText, gfx::clBtnShadow, gfx::clBtnShadow, 2},
    {fsRaised, gfx::cl3DLight, gfx::cl3DDkShadow, gfx::clBtnHighlight, gfx::clBtnShadow, 2},
    {fsButtonUp, gfx::clBtnHighlight, gfx::cl3DDkShadow, gfx::cl3DLight, gfx::clBtnShadow, 2},
    {fsStatus, gfx::clBtnShadow, gfx::clBtnHighlight, Untouched, Untouched, 1},
    {fsPopup, gfx::clBtnHighlight, gfx::clBtnShadow, Untouched, Untouched, 1},
    {fsFlatBold, F, F, F, F, 2},
    {fsFlatRounded, F, F, gfx::clBtnFace, gfx::clBtnFace, 2},
};

// Covers all sides, two pairs that meet in a corner, one side alone and no side. With the empty
// set no probed pixel may change and the rectangle must come back whole, whatever the style.
const TSides SideSets[] = {AllSides, TSides{sdLeft, sdTop}, TSides{sdRight, sdBottom},
                           TSides{sdTop}, TSides{}};

class PanelFrameTable : public ::testing::TestWithParam<std::tuple<FrameCase, TSides>> {};

// Every edge probe sits at the middle of a side, at row or column 6 of 12, well away from the
// corners. How two sides share a corner therefore has no effect here; the groove, rounded and side
// line tests below look at that.
TEST_P(PanelFrameTable, EdgePixelsAndInnerRectangle) {
    const FrameCase c = std::get<0>(GetParam());
    const TSides sides = std::get<1>(GetParam());
    gfx::TBitmap b = wbtest::FilledBitmap(12, 12, Untouched);
    TBvPanelFrameParams p;
    p.Outer = c.style;
    p.Sides = sides;
    p.ParentColor = Parent;
    const TRect r = PaintPanelFrames(b.GetCanvas(), gfx::Rect(0, 0, 12, 12), p);
    // A side left out of the set must keep the canvas colour, so one row of the table serves every
    // set of sides. For fsFlat with only sdTop, pixel (6, 0) expects F while (0, 6) expects
    // Untouched.
    auto want = [&](TSide side, TColor color) {
        return Rgb(sides.Contains(side) ? color : Untouched);
    };
    // On a canvas 12 wide the outer ring is column 0 on the left and 11 on the right, the inner
    // ring columns 1 and 10. Rows follow the same pattern.
    EXPECT_EQ(PixelRgb(b, 0, 6), want(sdLeft, c.outerLT));
    EXPECT_EQ(PixelRgb(b, 1, 6), want(sdLeft, c.innerLT));
    EXPECT_EQ(PixelRgb(b, 6, 0), want(sdTop, c.outerLT));
    EXPECT_EQ(PixelRgb(b, 6, 1), want(sdTop, c.innerLT));
    EXPECT_EQ(PixelRgb(b, 11, 6), want(sdRight, c.outerRB));
    EXPECT_EQ(PixelRgb(b, 10, 6), want(sdRight, c.innerRB));
    EXPECT_EQ(PixelRgb(b, 6, 11), want(sdBottom, c.outerRB));
    EXPECT_EQ(PixelRgb(b, 6, 10), want(sdBottom, c.innerRB));
    EXPECT_EQ(PixelRgb(b, 6, 6), Rgb(Untouched)) << "the inside is left to the fill";
    // A side that is not drawn takes no room. For fsGroove with left and top the inset is 2 on
    // those two sides and 0 on the others, so the expected rectangle is (2, 2, 12, 12).
    auto in = [&](TSide side) { return sides.Contains(side) ? c.inset : 0; };
    EXPECT_EQ(r, gfx::Rect(in(sdLeft), in(sdTop), 12 - in(sdRight), 12 - in(sdBottom)));
}

// Builds names such as Groove_sides followed by the set's bits. GoogleTest needs names that are
// unique within the suite and made of letters, digits and underscores. The bits keep the five side
// sets of one style apart.
std::string FrameCaseName(const ::testing::TestParamInfo<std::tuple<FrameCase, TSides>> &info) {
    // Indexed by the enumeration value, so the order must follow the declaration of TFrameStyleEx
    // and the list must reach its highest value in the table. A style beyond the end would read
    // outside the array.
    static const char *const names[] = {"None",    "Flat",       "Groove",   "Bump",
                                        "Lowered", "ButtonDown", "Raised",   "ButtonUp",
                                        "Status",  "Popup",      "FlatBold", "FlatRounded"};
    const TSides s = std::get<1>(info.param);
    return std::string(names[std::get<0>(info.param).style]) + "_sides" + std::to_string(s.Bits());
}

// Combine pairs each of the 12 styles with each of the 5 side sets, which makes 60 tests.
INSTANTIATE_TEST_SUITE_P(Styles, PanelFrameTable,
                         ::testing::Combine(::testing::ValuesIn(FrameCases),
                                            ::testing::ValuesIn(SideSets)),
                         FrameCaseName);

TEST(FrameRoutines, RoundedFlatFrameCutsTheCorners) {
    gfx::TBitmap b = wbtest::FilledBitmap(10, 10, Untouched);
    const TRect r =
        PaintRoundedFlatFrameSides(b.GetCanvas(), gfx::Rect(0, 0, 10, 10), gfx::clRed, AllSides);
    EXPECT_EQ(r, gfx::Rect(2, 2, 8, 8));
    // Counts the red pixels along the four outer edges. A comparison adds 1 when it holds and 0
    // when it does not.
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 10; ++i) {
        left += PixelRgb(b, 0, i) == Rgb(gfx::clRed);
        top += PixelRgb(b, i, 0) == Rgb(gfx::clRed);
        right += PixelRgb(b, 9, i) == Rgb(gfx::clRed);
        bottom += PixelRgb(b, i, 9) == Rgb(gfx::clRed);
    }
    // An edge of 10 pixels loses two at either end, which leaves 10 - 2 * 2 = 6. The count alone
    // would not show where the gap lies, so the corner pixels are checked separately below.
    EXPECT_EQ(left, 6);
    EXPECT_EQ(top, 6);
    EXPECT_EQ(right, 6);
    EXPECT_EQ(bottom, 6);
    // The diagonal neighbours of the corners carry the frame round the cut, joining the shortened
    // edges.
    for (auto [x, y] : {std::pair{1, 1}, {8, 1}, {8, 8}, {1, 8}}) {
        EXPECT_EQ(PixelRgb(b, x, y), Rgb(gfx::clRed)) << x << "," << y;
    }
    EXPECT_EQ(PixelRgb(b, 0, 0), Rgb(Untouched));
    EXPECT_EQ(PixelRgb(b, 1, 0), Rgb(Untouched));
}

// With clNone for both colours nothing is painted, yet the rectangle still shrinks by one pixel
// per side. The layout inside a frame thus stays the same whether or not its lines are visible.
TEST(FrameRoutines, SideLinesWithoutColoursStillShrink) {
    gfx::TBitmap b = wbtest::FilledBitmap(6, 6, Untouched);
    const TRect r =
        PaintSideLines(b.GetCanvas(), gfx::Rect(0, 0, 6, 6), gfx::clNone, gfx::clNone, AllSides);
    EXPECT_EQ(r, gfx::Rect(1, 1, 5, 5));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(PixelRgb(b, x, y), Rgb(Untouched));
        }
    }
}

TEST(FrameRoutines, SideLinesLeaveOutTheirEndPoints) {
    gfx::TBitmap b = wbtest::FilledBitmap(6, 6, Untouched);
    PaintSideLines(b.GetCanvas(), gfx::Rect(0, 0, 6, 6), gfx::clRed, gfx::clBlue, AllSides);
    // With all four sides drawn, only the top-left corner shows the left/top colour. The other
    // three corners take the right/bottom colour, so changing the order or the end points of the
    // lines can break these checks.
    EXPECT_EQ(PixelRgb(b, 0, 0), Rgb(gfx::clRed));
    EXPECT_EQ(PixelRgb(b, 5, 0), Rgb(gfx::clBlue)); // the right line is drawn after the top line
    EXPECT_EQ(PixelRgb(b, 0, 5), Rgb(gfx::clBlue));
    EXPECT_EQ(PixelRgb(b, 5, 5), Rgb(gfx::clBlue));
    EXPECT_EQ(PixelRgb(b, 1, 1), Rgb(Untouched));
}

// Three rings on a canvas of 10 cover columns 0 to 2 and 7 to 9, leaving (3, 3, 7, 7). The probes
// at 2 and 7 hit the innermost ring, and the one at 3 is the first pixel inside. A width of 0 and
// the style fsNone both return the rectangle as it came in.
TEST(FrameRoutines, BevelRingsAndNone) {
    gfx::TBitmap b = wbtest::FilledBitmap(10, 10, Untouched);
    EXPECT_EQ(PaintBevelRings(b.GetCanvas(), gfx::Rect(0, 0, 10, 10), gfx::clRed, gfx::clBlue, 3,
                              AllSides),
              gfx::Rect(3, 3, 7, 7));
    EXPECT_EQ(PixelRgb(b, 2, 5), Rgb(gfx::clRed));
    EXPECT_EQ(PixelRgb(b, 7, 5), Rgb(gfx::clBlue));
    EXPECT_EQ(PixelRgb(b, 3, 5), Rgb(Untouched));
    EXPECT_EQ(PaintBevelRings(b.GetCanvas(), gfx::Rect(0, 0, 10, 10), gfx::clRed, gfx::clBlue, 0,
                              AllSides),
              gfx::Rect(0, 0, 10, 10));
    EXPECT_EQ(PaintStyleFrameSides(b.GetCanvas(), gfx::Rect(1, 2, 8, 9), fsNone, AllSides),
              gfx::Rect(1, 2, 8, 9));
}

TEST(FrameRoutines, GrooveCornerPixelsForPartialSides) {
    gfx::TBitmap b = wbtest::FilledBitmap(8, 8, Untouched);
    // Only the top: (R-1, T) takes UL and (L, T+1) takes LR.
    const TRect r =
        PaintStyleFrameSides(b.GetCanvas(), gfx::Rect(0, 0, 8, 8), fsGroove, TSides{sdTop});
    // Both rings of the groove are taken off the top alone: 0 becomes 2, and the other three edges
    // keep their values.
    EXPECT_EQ(r, gfx::Rect(0, 2, 8, 8));
    EXPECT_EQ(PixelRgb(b, 0, 1), Rgb(gfx::clBtnHighlight)); // (L, T+1) := LR
    EXPECT_EQ(PixelRgb(b, 3, 0), Rgb(gfx::clBtnShadow));
    EXPECT_EQ(PixelRgb(b, 3, 1), Rgb(gfx::clBtnHighlight));
    EXPECT_EQ(PixelRgb(b, 7, 0), Rgb(gfx::clBtnShadow)); // (R-1, T) := UL
}

// The tints stand where fsRaised has its system colours in FrameCases: lightened by 50 for
// cl3DLight, by 100 for clBtnHighlight, darkened by 100 for cl3DDkShadow and by 50 for
// clBtnShadow.
TEST(FrameRoutines, TintedFramesDeriveFromTheFace) {
    const TColor face = RGB(200, 100, 50);
    gfx::TBitmap b = wbtest::FilledBitmap(8, 8, Untouched);
    PaintTintedStyleFrameSides(b.GetCanvas(), gfx::Rect(0, 0, 8, 8), face, fsRaised, AllSides);
    EXPECT_EQ(PixelRgb(b, 0, 4), Rgb(LightenColor(face, 50)));
    EXPECT_EQ(PixelRgb(b, 7, 4), Rgb(DarkenColor(face, 100)));
    EXPECT_EQ(PixelRgb(b, 1, 4), Rgb(LightenColor(face, 100)));
    EXPECT_EQ(PixelRgb(b, 6, 4), Rgb(DarkenColor(face, 50)));
    gfx::TBitmap c = wbtest::FilledBitmap(8, 8, Untouched);
    // With true as the last argument the outer ring has the same dark colour on the left and on
    // the right, as fsButtonDown has in the table, instead of a light and a dark side.
    PaintTintedPushFrame(c.GetCanvas(), gfx::Rect(0, 0, 8, 8), face, true);
    EXPECT_EQ(PixelRgb(c, 0, 4), Rgb(DarkenColor(face, 100)));
    EXPECT_EQ(PixelRgb(c, 7, 4), Rgb(DarkenColor(face, 100)));
    EXPECT_EQ(PixelRgb(c, 1, 4), Rgb(DarkenColor(face, 50)));
}

TEST(FrameRoutines, DottedFrameInvertsWithoutColour) {
    gfx::TBitmap b = wbtest::FilledBitmap(6, 5, Untouched);
    const TRect r = PaintDottedFrame(b.GetCanvas(), gfx::Rect(0, 0, 6, 5), gfx::clNone);
    EXPECT_EQ(r, gfx::Rect(1, 1, 5, 4));
    const uint32_t inverted = Rgb(RGB(254, 253, 252));
    // The dots fall on odd positions along a side: odd x at the top and bottom, odd y at the left
    // and right. Inverting a pixel twice restores it, so (5, 0), where the top and right sides
    // meet, must be inverted once only.
    for (auto [x, y] : {std::pair{0, 1}, {0, 3}, {5, 1}, {1, 0}, {3, 0}, {5, 0}, {1, 4}}) {
        EXPECT_EQ(PixelRgb(b, x, y), inverted) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{0, 0}, {0, 2}, {2, 0}, {2, 4}}) {
        EXPECT_EQ(PixelRgb(b, x, y), Rgb(Untouched)) << x << "," << y;
    }
}

// The parts nest from the outside in: the flat frame takes column 0, the band columns 1 and 2, the
// inner frame columns 3 and 4. Together that is 1 + 2 + 2 = 5, so the inside is 5 to 11 of 16.
// BevelWidth widens fsStatus from its single ring to two.
TEST(PanelFrames, BorderBandAndInnerFrameNest) {
    gfx::TBitmap b = wbtest::FilledBitmap(16, 16, Untouched);
    TBvPanelFrameParams p;
    p.Outer = fsFlat;
    p.BorderWidth = 2;
    p.BorderColor = gfx::clRed;
    p.Inner = fsStatus;
    p.BevelWidth = 2;
    const TRect r = PaintPanelFrames(b.GetCanvas(), gfx::Rect(0, 0, 16, 16), p);
    EXPECT_EQ(r, gfx::Rect(5, 5, 11, 11));
    EXPECT_EQ(PixelRgb(b, 0, 8), Rgb(F));
    EXPECT_EQ(PixelRgb(b, 1, 8), Rgb(gfx::clRed));
    EXPECT_EQ(PixelRgb(b, 2, 8), Rgb(gfx::clRed));
    EXPECT_EQ(PixelRgb(b, 3, 8), Rgb(gfx::clBtnShadow));
    EXPECT_EQ(PixelRgb(b, 4, 8), Rgb(gfx::clBtnShadow));
    EXPECT_EQ(PixelRgb(b, 12, 8), Rgb(gfx::clBtnHighlight));
}

} // namespace

namespace {

// The bounding box of the pixels that are not bg.
gfx::TRect InkBox(gfx::TBitmap &b, TColor bg) {
    // Starts inside out, so the first differing pixel sets all four edges. Right and Bottom are
    // exclusive: a lone pixel at (3, 4) gives (3, 4, 4, 5). A bitmap without ink keeps the
    // starting values, with a negative width and height.
    gfx::TRect box{b.GetWidth(), b.GetHeight(), -1, -1};
    for (int y = 0; y < b.GetHeight(); ++y) {
        for (int x = 0; x < b.GetWidth(); ++x) {
            if (PixelRgb(b, x, y) != Rgb(bg)) {
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
            }
        }
    }
    return box;
}

} // namespace

// A caption drawn at 90 degrees runs bottom-up from its reference point: its ink lies above the
// point and to its right, as tall as the text is long and as wide as a line is high.
TEST(TextRoutines, RotatedFontDrawsACaptionBottomUp) {
    gfx::TFont font;
    font.SetName(u"Verdana");
    font.SetSize(8);
    font.SetStyle({gfx::fsBold, gfx::fsItalic});
    font.SetPitch(gfx::fpVariable);
    const gfx::TFont rotated = CreateRotatedFont(font, 90);
    const gfx::TLogFont lf = rotated.GetLogFont();
    // Escapement is counted in tenths of a degree, so 90 degrees is 900.
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfWeight, gfx::FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfHeight, font.GetHeight());
    EXPECT_EQ(lf.lfWidth, 0);
    // The low two bits hold the pitch, and 2 is the variable pitch set above.
    EXPECT_EQ(lf.lfPitchAndFamily & 3, 2);
    EXPECT_EQ(lf.lfFaceName, u"Verdana");
    EXPECT_EQ(CreateRotatedFont(gfx::TFont(), 0).GetLogFont().lfWeight, gfx::FW_NORMAL);

    gfx::TBitmap b = wbtest::FilledBitmap(60, 120, Untouched);
    gfx::TCanvas &c = b.GetCanvas();
    // Without a clear brush the text would paint its background as well, and InkBox would count
    // that as ink.
    c.GetBrush().SetStyle(gfx::bsClear);
    c.SetFont(font);
    const gfx::TSize flat = c.TextExtent(u"Docked");
    c.SetFont(rotated);
    EXPECT_EQ(c.TextExtent(u"Docked"), flat) << "text measures along its run";
    c.TextOut(20, 110, u"Docked");
    const gfx::TRect ink = InkBox(b, Untouched);
    EXPECT_GE(ink.Left, 20);
    // The line height now runs across the page and the text length up it, so cy limits the width
    // and cx the height. The extra pixel allows for glyph edges.
    EXPECT_LE(ink.Right, 20 + flat.cy + 1);
    EXPECT_LE(ink.Bottom, 111);
    EXPECT_GE(ink.Top, 110 - flat.cx - 1);
    EXPECT_GT(ink.Height(), 2 * ink.Width()) << "the caption stands upright";
    // This check also proves that something was drawn. For a blank canvas the box is (60, 120, -1,
    // -1), with height -121 and width -61, and that would pass the checks above.
    EXPECT_GE(ink.Height(), flat.cx - 4);
}
