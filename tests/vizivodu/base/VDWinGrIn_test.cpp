// The GDI engine: extents and fit, glyph advances and coordinates of plain and reordered runs,
// caret positions, expandable characters, translucent fills in tiles, mapping, clipping,
// canvases and transparent bitmaps.
#include "vizivodu/base/VDWinGrIn.h"

#include "platform/gfx/ImgList.h"
#include "tests/vizivodu/base/GrInTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// The canvas's own cumulative extents.
std::vector<int32_t> Edges(gfx::TCanvas &c, const std::u16string &text) {
    // The entry at i is the width of the first i + 1 characters, so the tests read the width of n
    // characters at index n - 1.
    std::vector<int32_t> edges;
    c.GetTextExtentExPoint(text, -1, nullptr, &edges);
    return edges;
}

// Placement always fails, as on a device without it.
struct TNoPlacement : TVDWinGraphicInterface {
    // Returning false leaves the results unfilled, so a caller has to fall back on measuring the
    // run in its logical order.
    bool Place(gfx::TCanvas &, const TVDTextRun &, size_t, gfx::TGcpResults &) override {
        return false;
    }
};

// Records the rectangles blended; blending fails from the failAt-th on (never for -1).
struct TTileRecorder : TVDWinGraphicInterface {
    // Kept in the order of the calls and compared as a whole, so the tests fix the tiling order
    // too.
    std::vector<rtl::TRect> Tiles;
    // Compared with the number of tiles recorded so far: 0 refuses the first blend, 2 would let
    // two through and refuse the third.
    int FailAt = -1;
    bool AlphaBlend(gfx::TCanvas &canvas, const rtl::TRect &dest, const gfx::TPixels32 &pixels,
                    uint8_t opacity) override {
        // Tested before the tile is recorded, so a refused rectangle never appears in Tiles.
        if (FailAt >= 0 && int(Tiles.size()) >= FailAt) {
            return false;
        }
        Tiles.push_back(dest);
        // The pixel source has to be exactly as large as its tile, so that blending does not
        // stretch it.
        EXPECT_EQ(pixels.Width, dest.Width());
        EXPECT_EQ(pixels.Height, dest.Height());
        // The real blend still runs, so the tests can also look at the pixels left on the canvas.
        return TVDWinGraphicInterface::AlphaBlend(canvas, dest, pixels, opacity);
    }
};

// Left and Top start huge and Right and Bottom at -1, so the first inked pixel replaces all four.
// Right and Bottom are the last inked column and row, not one past them. On a blank canvas Count
// is 0 and the box keeps its starting values.
struct TInk {
    int32_t Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1, Count = 0;
};

// The bounding box and number of the pixels that are not white.
TInk InkOf(gfx::TCanvas &canvas) {
    TInk ink;
    const rtl::TSize size = canvas.GetSurfaceSize();
    for (int32_t y = 0; y < size.cy; ++y) {
        for (int32_t x = 0; x < size.cx; ++x) {
            // Anything but pure white counts, so the soft edge of a smoothed glyph is ink as well.
            if (canvas.GetPixel(x, y) != gfx::clWhite) {
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
                ink.Top = std::min(ink.Top, y);
                ink.Bottom = std::max(ink.Bottom, y);
                ++ink.Count;
            }
        }
    }
    return ink;
}

} // namespace

TEST(WinGraphicInterface, ExtentsCountWhatFits) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    const std::u16string text = u"Hello";
    const std::vector<int32_t> edges = Edges(c, text);
    // The limits stand on either side of a character's edge. A limit equal to the edge still lets
    // that character in, while one pixel less leaves it out: edges[4] - 1 fits four of the five
    // letters, edges[4] fits all.
    struct TCase {
        int32_t MaxExtent, Fit;
    } cases[] = {{edges[0] - 1, 0}, {edges[0], 1}, {edges[1], 2},
                 {edges[4] - 1, 4}, {edges[4], 5}, {2147483647, 5}};
    for (const TCase &tc : cases) {
        int32_t fit = -1;
        rtl::TSize size;
        // Only the first Fit entries are compared below; the test says nothing about what the
        // others hold after the call.
        std::vector<int32_t> coords(5, -7);
        gi.GetTextExtentExPoint(c, TextRun(text), tc.MaxExtent, coords.data(), fit, size);
        EXPECT_EQ(fit, tc.Fit) << tc.MaxExtent;
        // The width returned is that of the fitting part, not of the whole text. Nothing fitting
        // gives 0, and that case must be split off because there is no edge at index -1.
        EXPECT_EQ(size.cx, tc.Fit == 0 ? 0 : edges[size_t(tc.Fit) - 1]) << tc.MaxExtent;
        for (int32_t i = 0; i < tc.Fit; ++i) {
            EXPECT_EQ(coords[size_t(i)], edges[size_t(i)]);
        }
    }
}

TEST(WinGraphicInterface, EightBitTextIsReadInTheFontsCodePage) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    // The charset of the font selected in the canvas decides how the bytes are read, so it has to
    // be set before either run is measured.
    c.GetFont().SetCharset(gfx::RUSSIAN_CHARSET);
    const std::string ansi = "\xCF\xF0\xE8\xE2\xE5\xF2"; // "Привет" in code page 1251
    const std::u16string wide = u"Привет";
    EXPECT_EQ(gi.TextSizeBasic(c, AnsiRun(ansi)), gi.TextSizeBasic(c, TextRun(wide)));
    int32_t fitAnsi = 0, fitWide = 0;
    rtl::TSize sizeAnsi, sizeWide;
    // The coordinates may be left out by passing null. The same limit of 40 must stop both forms
    // of the text at the same character.
    gi.GetTextExtentExPoint(c, AnsiRun(ansi), 40, nullptr, fitAnsi, sizeAnsi);
    gi.GetTextExtentExPoint(c, TextRun(wide), 40, nullptr, fitWide, sizeWide);
    EXPECT_EQ(fitAnsi, fitWide);
    EXPECT_EQ(sizeAnsi, sizeWide);
}

TEST(WinGraphicInterface, ExtentsOfBiDiTextWithCharacterExtraGoPrefixByPrefix) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    c.SetTextCharacterExtra(2);
    const TVDTextRun run = TextRun(Hebrew, true);
    std::vector<int32_t> coords(4, 0);
    int32_t fit = 0;
    rtl::TSize size;
    gi.GetTextExtentExPoint(c, run, 2147483647, coords.data(), fit, size);
    EXPECT_EQ(fit, 4);
    for (int32_t i = 1; i <= 4; ++i) {
        // The copy points at the same text and only its length changes, so each coordinate is
        // checked against a separate measurement of the first i characters.
        TVDTextRun prefix = run;
        prefix.Length = i;
        EXPECT_EQ(coords[size_t(i) - 1], gi.TextSizeBasic(c, prefix).cx);
    }
    // The extra is a setting of the canvas, so measuring has to leave it as the caller set it.
    EXPECT_EQ(c.GetTextCharacterExtra(), 2);
}

TEST(WinGraphicInterface, BiDiTextSizeAddsTheCharacterExtraPerGlyph) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    const int32_t plain = gi.TextSizeBasic(c, TextRun(Hebrew, true)).cx;
    c.SetTextCharacterExtra(3);
    // The four letters give four glyphs, each widened by 3, so the run grows by 12, the last
    // glyph's extra included.
    EXPECT_EQ(gi.TextSizeBasic(c, TextRun(Hebrew, true)).cx, plain + 4 * 3);
    EXPECT_EQ(c.GetTextCharacterExtra(), 3);
}

TEST(WinGraphicInterface, GlyphDXOfAPlainRun) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    const std::u16string text = u"a b c";
    // The two zeros are the number of spaces and the pixels to share among them, so this call
    // gives the natural advances that the justified one is compared with.
    const auto data = gi.GetGlyphDX(c, TextRun(text), 0, 0, {vdgnDX, vdgnCoords}, -1, -1);
    const std::vector<int32_t> edges = Edges(c, text);
    ASSERT_EQ(data->PDX.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // With both kinds of data asked for, PDX holds single advances, and each right edge is the
        // left edge plus the advance. The right edges must also agree with the canvas's own
        // cumulative extents.
        EXPECT_EQ(data->PXR[i], data->PXL[i] + data->PDX[i]);
        EXPECT_EQ(data->PXR[i], edges[i]);
    }
    // A plain run is displayed in logical order, which is expressed by an empty order rather than
    // by 0, 1, 2 and so on.
    EXPECT_TRUE(data->POrder.empty());
    // Justified: the two spaces share 9 pixels, the later one taking the odd one.
    const auto justified = gi.GetGlyphDX(c, TextRun(text), 2, 9, {vdgnDX, vdgnCoords}, -1, -1);
    // The spaces are the characters at 1 and 3. 9 shared by two gives 4 and leaves 5 for the
    // second, so no pixel is lost and the last right edge moves by the full 9.
    EXPECT_EQ(justified->PDX[1], data->PDX[1] + 4);
    EXPECT_EQ(justified->PDX[3], data->PDX[3] + 5);
    EXPECT_EQ(justified->PXR[4], edges[4] + 9);
    // Coordinates only: the advances stay cumulative edges.
    const auto coordsOnly = gi.GetGlyphDX(c, TextRun(text), 0, 0, {vdgnCoords}, -1, -1);
    // Without vdgnDX the array is not turned into single advances: PDX[2] is the width of "a b",
    // not that of "b".
    EXPECT_EQ(coordsOnly->PDX, edges);
}

TEST(WinGraphicInterface, ReorderedRunsArePlacedRightToLeft) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    const auto data = gi.GetGlyphDX(c, TextRun(Hebrew, true), 0, 0, {vdgnDX, vdgnCoords}, -1, -1);
    // The glyphs are kept in the derived data type only, so the general result has to be cast
    // before they can be checked.
    const auto *win = dynamic_cast<const TVDWinGlyphDXData *>(data.get());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->nGlyphs, 4);
    EXPECT_EQ(win->PGlyphs.size(), 4u);
    // In a run that is wholly right to left, logical index and display position mirror each other:
    // letter 0 stands at position 3, letter 3 at position 0.
    EXPECT_EQ(data->POrder, (std::vector<uint32_t>{3, 2, 1, 0}));
    const int32_t width = std::accumulate(data->PDX.begin(), data->PDX.end(), 0);
    EXPECT_EQ(data->PXR[0], width); // the first letter at the right end
    EXPECT_EQ(data->PXL[3], 0);
    for (size_t i = 1; i < 4; ++i) {
        // The boxes touch without gap or overlap: each letter ends on the right where the letter
        // before it in logical order begins.
        EXPECT_EQ(data->PXR[i], data->PXL[i - 1]);
    }
    // Carets: the first one at the right end, the last at the left.
    std::vector<int32_t> pcp(5, -9);
    // Four characters need five positions, one before each and one after the last. The -9 put in
    // beforehand shows that the checked entries are really written.
    gi.GetCaretPositions(c, TextRun(Hebrew, true), 0, 0, pcp, -1, -1);
    EXPECT_EQ(pcp[0], data->PXR[0]);
    EXPECT_EQ(pcp[4], 0);
}

TEST(WinGraphicInterface, EveryCharacterOfAReorderedClusterHasItsBox) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    // Shin with qamats, lamed, vav with holam, final mem: marks share their letter's cluster.
    const std::u16string pointed = u"\u05E9\u05B8\u05DC\u05D5\u05B9\u05DD";
    // The six code units make four clusters: 0 and 1, 2, 3 and 4, and 5 alone. Coordinates are
    // still given per code unit, hence six boxes.
    const auto data = gi.GetGlyphDX(k.Canvas(), TextRun(pointed, true), 0, 0, {vdgnCoords}, -1, -1);
    ASSERT_EQ(data->PXL.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_GE(data->PXL[i], 0) << i;
        // Strictly greater, so a mark may not end up with an empty box of its own.
        EXPECT_GT(data->PXR[i], data->PXL[i]) << i;
    }
    // The mark at 1 takes the whole box of the letter at 0, and below the one at 4 takes that of
    // the letter at 3.
    EXPECT_EQ(data->PXL[1], data->PXL[0]);
    EXPECT_EQ(data->PXR[1], data->PXR[0]);
    EXPECT_EQ(data->PXL[4], data->PXL[3]);
    // The lamed at 2 is the next cluster in logical order, so it stands directly to the left of
    // the shin.
    EXPECT_EQ(data->PXL[0], data->PXR[2]);
}

TEST(WinGraphicInterface, FailedPlacementGivesTheUnreorderedResult) {
    TTextCanvas k;
    TNoPlacement failing;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    // The run asks for reordering but Place refuses it. The reference below has the same letters
    // without that request, so equal arrays show that the fallback is the plain calculation.
    const auto bidi =
        failing.GetGlyphDX(c, TextRun(Hebrew, true), 0, 0, {vdgnDX, vdgnCoords}, -1, -1);
    const auto plain = gi.GetGlyphDX(c, TextRun(Hebrew), 0, 0, {vdgnDX, vdgnCoords}, -1, -1);
    EXPECT_EQ(bidi->PDX, plain->PDX);
    EXPECT_EQ(bidi->PXL, plain->PXL);
    EXPECT_EQ(bidi->PXR, plain->PXR);
    std::vector<int32_t> pcp(5);
    failing.GetCaretPositions(c, TextRun(Hebrew, true), 0, 0, pcp, -1, -1);
    // The carets now run from 0 at the left to the full width, the reverse of a run that was
    // placed.
    EXPECT_EQ(pcp[0], 0);
    EXPECT_EQ(pcp[4], std::accumulate(plain->PDX.begin(), plain->PDX.end(), 0));
    int32_t left = 0, right = 0;
    // Without placement the right end is the last logical character, index 3 of four, just as in
    // left-to-right text.
    failing.GetOutermostNonExpandableCharacters(c, TextRun(Hebrew, true), {vdreLeft, vdreRight},
                                                left, right);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, 3);
}

TEST(WinGraphicInterface, ReorderedOutputDrawsAsTheCanvasDoes) {
    TTextCanvas placed, direct;
    TVDWinGraphicInterface gi;
    const std::u16string mixed = u"ab \u05E9\u05B8\u05DC\u05D5\u05B9\u05DD cd";
    const auto data = gi.GetGlyphDX(placed.Canvas(), TextRun(mixed, true), 0, 0, {vdgnDX}, -1, -1);
    // The comparison below is about glyph output. With no glyphs in the data it could pass without
    // any having been drawn.
    ASSERT_FALSE(dynamic_cast<const TVDWinGlyphDXData &>(*data).PGlyphs.empty());
    gi.TextOutWithDX(placed.Canvas(), 10, 10, TextRun(mixed, true), vdtoDevice, *data);
    direct.Canvas().ExtTextOut(10, 10, 0, nullptr, mixed);
    // The glyph advances are rounded in display order, the canvas's own in logical order: the
    // text stands within a pixel of where the canvas puts it.
    const TInk a = InkOf(placed.Canvas()), b = InkOf(direct.Canvas());
    // Two blank canvases would agree with each other, so a fair amount of ink is required first.
    EXPECT_GT(a.Count, 100);
    EXPECT_LE(std::abs(a.Left - b.Left), 1);
    EXPECT_LE(std::abs(a.Right - b.Right), 1);
    // Rounding of advances moves glyphs only sideways, so the vertical bounds must match exactly,
    // while the left and right ones may differ by a pixel.
    EXPECT_EQ(a.Top, b.Top);
    EXPECT_EQ(a.Bottom, b.Bottom);
    // Up to a twentieth of the ink may differ: with 400 inked pixels, 20.
    EXPECT_LE(std::abs(a.Count - b.Count), a.Count / 20);
}

TEST(WinGraphicInterface, OutermostNonExpandableCharacters) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    const std::u16string text = u"abcd";
    const std::u16string empty;
    // Right is the last character's index if the right end is asked for and the run has one,
    // otherwise -1. Left is -1 in all three cases, since no leading character is left out.
    struct TCase {
        const std::u16string *Text;
        TVDRunEnds Ends;
        int32_t Right;
    } cases[] = {
        {&text, {vdreLeft, vdreRight}, 3}, {&text, {vdreLeft}, -1}, {&empty, {vdreRight}, -1}};
    for (const TCase &tc : cases) {
        // Both start at 5, a value no case expects, so the call must write them even when the
        // answer is -1.
        int32_t left = 5, right = 5;
        gi.GetOutermostNonExpandableCharacters(k.Canvas(), TextRun(*tc.Text), tc.Ends, left, right);
        EXPECT_EQ(left, -1);
        EXPECT_EQ(right, tc.Right);
    }
    EXPECT_EQ(gi.GetExpandableCharCount(k.Canvas(), TextRun(text)), 4);
    const std::u16string marks = u"e\u0301e\u0301";
    // Each e and the combining accent after it count once, so four code units give two places to
    // expand.
    EXPECT_EQ(gi.GetExpandableCharCount(k.Canvas(), TextRun(marks)), 2);
    EXPECT_EQ(gi.GetExpandableCharCount(k.Canvas(), TextRun(empty)), 0);
}

TEST(WinGraphicInterface, PreferMaxFitOnlyOnTheFormatCanvasForShortRuns) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    // The first four rows stand on either side of the limit. With an estimated fit of 10, a length
    // of 59 is below six times the fit and 60 reaches it. A fit of 0 gives the same limit as a fit
    // of 1: 5 passes, 6 does not.
    struct TCase {
        int32_t Length, EstimFit;
        TVDMeasureCanvas Canvas;
        bool Expected;
    } cases[] = {{5, 0, vdmcFormatCanvas, true},
                 {6, 0, vdmcFormatCanvas, false},
                 {59, 10, vdmcFormatCanvas, true},
                 {60, 10, vdmcFormatCanvas, false},
                 {5, 0, vdmcCanvas, false}};
    for (const TCase &tc : cases) {
        // The run has a length but a null text pointer, so the decision has to be made without
        // reading characters.
        EXPECT_EQ(gi.PreferMaxFit(k.Canvas(), {nullptr, tc.Length, true}, tc.Canvas, tc.EstimFit),
                  tc.Expected)
            << tc.Length << " " << tc.EstimFit;
    }
    // The two runs differ in their last field alone, and that alone decides the answer.
    EXPECT_TRUE(gi.DoesTextOutSupportSpacing({nullptr, 3, true, false}));
    EXPECT_FALSE(gi.DoesTextOutSupportSpacing({nullptr, 3, true, true}));
}

TEST(WinGraphicInterface, TranslucentFillsGoInTiles) {
    using rtl::Rect;
    // Tiles measure at most 1000 by 1000 and are counted from the area's own corner. The
    // full-height rows come first, column by column and top to bottom, with a narrower last
    // column. What remains at the bottom follows from left to right. So 2100 by 2100 gives four
    // whole tiles, two 100 wide, then three 100 high.
    struct TCase {
        rtl::TRect Area;
        std::vector<rtl::TRect> Tiles;
    } cases[] = {
        {Rect(0, 0, 2500, 300),
         {Rect(0, 0, 1000, 300), Rect(1000, 0, 2000, 300), Rect(2000, 0, 2500, 300)}},
        {Rect(10, 20, 2510, 2020),
         {Rect(10, 20, 1010, 1020), Rect(10, 1020, 1010, 2020), Rect(1010, 20, 2010, 1020),
          Rect(1010, 1020, 2010, 2020), Rect(2010, 20, 2510, 1020), Rect(2010, 1020, 2510, 2020)}},
        {Rect(0, 0, 2100, 2100),
         {Rect(0, 0, 1000, 1000), Rect(0, 1000, 1000, 2000), Rect(1000, 0, 2000, 1000),
          Rect(1000, 1000, 2000, 2000), Rect(2000, 0, 2100, 1000), Rect(2000, 1000, 2100, 2000),
          Rect(0, 2000, 1000, 2100), Rect(1000, 2000, 2000, 2100), Rect(2000, 2000, 2100, 2100)}},
    };
    TTextCanvas k;
    for (const TCase &tc : cases) {
        // A new recorder for each case, because Tiles only grows.
        TTileRecorder gi;
        gi.FillRectAlpha(k.Canvas(), tc.Area, gfx::clRed, 128);
        EXPECT_EQ(gi.Tiles, tc.Tiles);
    }
    TTileRecorder nothing;
    // Zero opacity, no colour and a rectangle without width each have to return before any
    // blending.
    nothing.FillRectAlpha(k.Canvas(), Rect(0, 0, 10, 10), gfx::clRed, 0);
    nothing.FillRectAlpha(k.Canvas(), Rect(0, 0, 10, 10), gfx::clNone, 100);
    nothing.FillRectAlpha(k.Canvas(), Rect(5, 0, 5, 10), gfx::clRed, 100);
    EXPECT_TRUE(nothing.Tiles.empty());
}

TEST(WinGraphicInterface, TranslucentFillsBlendOrFillOpaqueWhereBlendingFails) {
    // Colours hold red in the low byte. Red at 128 over white keeps red at 255 and lowers green
    // and blue to 255 * 127 / 255 = 127, which is 0x7F7FFF. In the last row the first blend fails,
    // and the area is then filled with the full colour in spite of the opacity.
    struct TCase {
        uint8_t Opacity;
        int FailAt;
        gfx::TColor Expected;
    } cases[] = {{128, -1, 0x7F7FFF}, {255, -1, gfx::clRed}, {128, 0, gfx::clRed}};
    for (const TCase &tc : cases) {
        TTextCanvas k;
        // The expected mixtures assume a white ground, so it is painted rather than taken for
        // granted.
        k.Canvas().GetBrush().SetColor(gfx::clWhite);
        k.Canvas().FillRect(rtl::Rect(0, 0, 600, 80));
        TTileRecorder gi;
        gi.FailAt = tc.FailAt;
        gi.FillRectAlpha(k.Canvas(), rtl::Rect(10, 10, 20, 20), gfx::clRed, tc.Opacity);
        const gfx::TColor pixel = k.Canvas().GetPixel(15, 15);
        // One step of difference is allowed for rounding in the blend.
        EXPECT_LE(std::abs(int(pixel & 0xFF) - int(tc.Expected & 0xFF)), 1);
        EXPECT_LE(std::abs(int((pixel >> 8) & 0xFF) - int((tc.Expected >> 8) & 0xFF)), 1);
        EXPECT_EQ(k.Canvas().GetPixel(25, 25), gfx::clWhite);
    }
}

TEST(WinGraphicInterface, CompatibleModeResetsTheWorldTransformFirst) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    EXPECT_EQ(gi.SetGraphicsMode(c, vdgmAdvanced), vdgmCompatible);
    // Swaps the axes and shifts by 50: the point (10, 5) goes to (45, 10). Any transform other
    // than the identity would do here.
    ASSERT_TRUE(gi.SetWorldTransform(c, {0, 1, -1, 0, 50, 0}));
    // GDI refuses to go back to compatible mode while a world transform other than the identity is
    // set, so the transform has to be reset before the mode changes. The value returned is the
    // mode that was in force before.
    EXPECT_EQ(gi.SetGraphicsMode(c, vdgmCompatible), vdgmAdvanced);
    EXPECT_FALSE(gi.IsAdvancedGraphicsMode(c));
    gfx::TXForm xf;
    gi.GetWorldTransform(c, xf);
    EXPECT_EQ(xf, gfx::TXForm());
    // Asking again for the mode already set is allowed and reports that same mode.
    EXPECT_EQ(gi.SetGraphicsMode(c, vdgmCompatible), vdgmCompatible);
}

TEST(WinGraphicInterface, ClipRegionsAreSavedAndPutBack) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    TVDClipRgn none;
    // The canvas had no clip region yet, so the saved one is marked as not valid. That means "no
    // clipping" and must not be confused with an empty region, which would hide everything.
    gi.IntersectClipRectEx(c, 0, 0, 50, 50, none);
    EXPECT_FALSE(none.Valid);
    TVDClipRgn square;
    // Saves the region and takes it off the canvas in one call, after which GetClipRgn reports 0
    // for no region.
    gi.RemoveClipRgn(c, square);
    ASSERT_TRUE(square.Valid);
    EXPECT_EQ(square.Rgn.GetRects(), std::vector<rtl::TRect>{rtl::Rect(0, 0, 50, 50)});
    gfx::TRegion region;
    EXPECT_EQ(c.GetClipRgn(region), 0);
    gi.IntersectClipRect(c, 40, 40, 80, 80);
    gi.UnionClipRgn(c, square);
    c.GetClipRgn(region);
    EXPECT_EQ(region,
              gfx::TRegion(rtl::Rect(0, 0, 50, 50)).Union(gfx::TRegion(rtl::Rect(40, 40, 80, 80))));
    gi.UnionClipRgn(c, none); // nothing
    // The region is now the union of both squares, and cutting it with the first leaves just that
    // one.
    gi.IntersectClipRgn(c, square);
    c.GetClipRgn(region);
    EXPECT_EQ(region, gfx::TRegion(rtl::Rect(0, 0, 50, 50)));
    gi.IntersectClipRgn(c, none); // removes clipping
    EXPECT_EQ(c.GetClipRgn(region), 0);
    // Restoring uses up the saved region, so it is not valid afterwards and cannot be put back
    // twice.
    gi.RestoreClipRgn(c, square);
    EXPECT_FALSE(square.Valid);
    c.GetClipRgn(region);
    EXPECT_EQ(region, gfx::TRegion(rtl::Rect(0, 0, 50, 50)));
}

TEST(WinGraphicInterface, CanvasesForMeasuring) {
    TVDWinGraphicInterface gi;
    std::unique_ptr<gfx::TCanvas> printer = gi.CreatePrinterCanvas();
    ASSERT_NE(printer, nullptr);
    // Font sizes in points are turned into pixels by the font's resolution, so it must be that of
    // the printer for measured text to match the page.
    EXPECT_EQ(printer->GetFont().GetPixelsPerInch(), printer->GetDeviceCaps(gfx::LOGPIXELSY));
    // The mode has to come first, since GDI accepts a world transform only in advanced mode.
    gi.SetGraphicsMode(*printer, vdgmAdvanced);
    gi.SetWorldTransform(*printer, {2, 0, 0, 2, 1, 1});
    // Resolution, mode, transform and font resolution all have to carry over, because text
    // measured on this canvas stands in for text on the printer.
    std::unique_ptr<gfx::TCanvas> compatible = gi.CreateCompatibleCanvas(*printer);
    EXPECT_EQ(compatible->GetDeviceCaps(gfx::LOGPIXELSX), printer->GetDeviceCaps(gfx::LOGPIXELSX));
    EXPECT_TRUE(gi.IsAdvancedGraphicsMode(*compatible));
    EXPECT_EQ(compatible->GetWorldTransform(), printer->GetWorldTransform());
    EXPECT_EQ(compatible->GetFont().GetPixelsPerInch(), printer->GetFont().GetPixelsPerInch());
    // The owning pointer is passed by reference and emptied, so the caller is not left with a
    // destroyed canvas.
    gi.DestroyCompatibleCanvas(compatible);
    EXPECT_EQ(compatible, nullptr);
    std::unique_ptr<gfx::TCanvas> screen = gi.CreateScreenCanvas();
    EXPECT_EQ(screen->GetDeviceCaps(gfx::LOGPIXELSY), 96);
    gi.DestroyScreenCanvas(screen);
    EXPECT_EQ(screen, nullptr);
}

TEST(WinGraphicInterface, FontsAndBrushes) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    gfx::TOutlineTextMetric otm;
    // With no buffer the call returns the size it needs. One byte less than that is refused with 0
    // below, and the exact size is returned when the data was filled in.
    const uint32_t needed = gi.GetOutlineTextMetrics(c, 0, nullptr);
    EXPECT_GT(needed, 0u);
    EXPECT_EQ(gi.GetOutlineTextMetrics(c, needed - 1, &otm), 0u);
    EXPECT_EQ(gi.GetOutlineTextMetrics(c, needed, &otm), needed);
    EXPECT_EQ(otm.otmTextMetrics.tmHeight, c.GetTextMetrics().tmHeight);
    gfx::TLogFont lf = c.GetLogFont();
    // A negative height asks for the character height, a positive one for the cell height, so the
    // sign has to survive the trip.
    lf.lfHeight = -33;
    gi.SetLogFont(c, lf);
    EXPECT_EQ(c.GetFont().GetHeight(), -33);
    lf.lfFaceName = u"Courier New";
    // The font replaced is handed back so that a caller can select it again later; its height of
    // -33 shows that it is the one set just above.
    const TVDFontHandle previous = gi.SetFontHandle(c, lf);
    EXPECT_EQ(previous.lfHeight, -33);
    EXPECT_EQ(c.GetLogFont().lfFaceName, u"Courier New");
    // The second colour goes to the hatch lines and the first to the ground between them, which is
    // painted only with an opaque background mode.
    gi.SetDiagonalBrush(c, gfx::clYellow, gfx::clBlue, 3, 4);
    EXPECT_EQ(c.GetBrush().GetStyle(), gfx::bsFDiagonal);
    EXPECT_EQ(c.GetBrush().GetColor(), gfx::clBlue);
    EXPECT_EQ(c.GetBkColor(), gfx::clYellow);
    EXPECT_EQ(c.GetBkMode(), gfx::OPAQUE);
    EXPECT_EQ(c.GetBrushOrg(), (rtl::TPoint{3, 4}));
}

TEST(WinGraphicInterface, ImageListsDrawnPlainOrHalfInTheBlendColour) {
    gfx::TImageList list(nullptr, 4, 4);
    gfx::TBitmap image(4, 4);
    image.GetCanvas().GetBrush().SetColor(gfx::clRed);
    image.GetCanvas().FillRect(rtl::Rect(0, 0, 4, 4));
    image.GetCanvas().SetPixel(3, 3, gfx::clLime);
    list.AddMasked(image, gfx::clLime); // the bottom-right pixel is left out
    TVDWinGraphicInterface gi;
    // Half red and half blue gives about 128 of each, 0x800080; with no blend colour the image
    // keeps its own red.
    struct TCase {
        gfx::TColor Blend, Expected;
    } cases[] = {{gfx::clNone, gfx::clRed}, {gfx::clBlue, 0x800080}};
    for (const TCase &c : cases) {
        TTextCanvas k;
        k.Canvas().GetBrush().SetColor(gfx::clYellow);
        k.Canvas().FillRect(rtl::Rect(0, 0, 20, 20));
        gi.DrawImageList(k.Canvas(), list, 0, 5, 6, c.Blend);
        // Drawn at (5, 6), the image covers columns 5 to 8 and rows 6 to 9. The loop stops before
        // row 9, which holds the masked pixel checked separately below.
        for (int32_t y = 6; y < 9; ++y) {
            for (int32_t x = 5; x < 9; ++x) {
                const gfx::TColor pixel = k.Canvas().GetPixel(x, y);
                EXPECT_LE(std::abs(int(pixel & 0xFF) - int(c.Expected & 0xFF)), 1) << x << "," << y;
                EXPECT_LE(std::abs(int(pixel >> 16) - int(c.Expected >> 16)), 1) << x << "," << y;
            }
        }
        EXPECT_EQ(k.Canvas().GetPixel(8, 9), gfx::clYellow); // left out: the ground shows
        EXPECT_EQ(k.Canvas().GetPixel(9, 6), gfx::clYellow);
    }
    TTextCanvas k;
    gi.DrawImageList(k.Canvas(), list, 3, 0, 0, gfx::clBlue); // no such image: nothing
    EXPECT_EQ(k.Canvas().GetPixel(1, 1), gfx::clWhite);
}

// Bitmaps go on the canvas whole, except that a transparent one leaves out its transparent
// colour (as the class library's canvas draws it), at its own size and stretched.
TEST(WinGraphicInterface, TransparentBitmapsLeaveOutTheirColour) {
    gfx::TBitmap bmp(2, 1);
    // Scan lines hold red in the third byte and blue in the lowest, the reverse of the colour
    // constants, so this pixel is the same red as clRed.
    bmp.ScanLine(0)[0] = 0xFFFF0000u; // red, the key
    bmp.ScanLine(0)[1] = 0xFF0000FFu; // blue
    bmp.SetTransparentColor(gfx::clRed);
    TVDWinGraphicInterface gi;
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        bmp.SetTransparent(transparent);
        gfx::TBitmap target(6, 1);
        target.GetCanvas().GetBrush().SetColor(gfx::clLime);
        target.GetCanvas().FillRect(rtl::Rect(0, 0, 6, 1));
        gi.DrawBitmap(target.GetCanvas(), 0, 0, bmp);
        // Two source pixels spread over four columns, so each becomes two wide.
        gi.StretchDrawBitmap(target.GetCanvas(), rtl::Rect(2, 0, 6, 1), bmp);
        // Where the key is left out the lime ground shows through; in the opaque pass the red
        // itself is drawn.
        const uint32_t key = transparent ? 0x00FF00u : 0xFF0000u;
        // The first two pixels are the bitmap at its own size, the other four the stretched copy,
        // with the key doubled before the blue.
        const uint32_t expected[6] = {key, 0x0000FFu, key, key, 0x0000FFu, 0x0000FFu};
        for (int x = 0; x < 6; ++x) {
            // The top byte is masked off, as only the colour is compared.
            EXPECT_EQ(target.ScanLine(0)[x] & 0xFFFFFFu, expected[x]) << "pixel " << x;
        }
    }
}
