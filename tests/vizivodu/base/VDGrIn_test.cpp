// The graphic interface's shared algorithms: spreading justification over advances and over
// coordinates, the character extra, special characters, text ranges and their clip regions,
// output at a reference canvas's positions, the canvas font copy, transform scaling, the
// dotted guide lines, and 8-bit text of every character set in both engines.
#include "vizivodu/base/VDGrIn.h"

#include "tests/vizivodu/base/GrInTestSupport.h"
#include "vizivodu/VDStartup.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// The protected character-extra routines.
struct TExposed : TVDGraphicInterface {
    using TVDGraphicInterface::ApplyCharExtraToDX;
    using TVDGraphicInterface::GetCharExtraDelta;
};

// A run of n characters without text: every position counts.
TVDTextRun Positions(int32_t n) {
    return {nullptr, n, true};
}

// Turns advances into right edges: {3, 0, 5} gives {3, 3, 8}. The last entry is the total width,
// and a character without width shares the edge of the one before it.
std::vector<int32_t> Cumulative(const std::vector<int32_t> &advances) {
    std::vector<int32_t> edges(advances.size());
    std::partial_sum(advances.begin(), advances.end(), edges.begin());
    return edges;
}

// The clip region of a canvas in device pixels, empty for none.
std::vector<rtl::TRect> ClipRects(gfx::TCanvas &canvas) {
    gfx::TRegion region;
    // As in GDI, 1 means that the canvas has a clip region and it was copied. With any other
    // result the region holds nothing useful, so the answer is an empty list.
    return canvas.GetClipRgn(region) == 1 ? region.GetRects() : std::vector<rtl::TRect>{};
}

} // namespace

TEST(GraphicInterface, DistributeSpacingToDXSpreadsTheRestEvenly) {
    struct TCase {
        std::vector<int32_t> Advances;
        // Left and Right are positions that keep their advance, -1 for none. With 0 and 9 and an
        // extra of 7, the seven inner positions that have width get one pixel each.
        int32_t Extra, Left, Right;
        std::vector<int32_t> Expected;
    };
    const TCase cases[] = {
        // Ten positions: 2 each and one more for the 3rd, 6th and 8th.
        {std::vector<int32_t>(10, 1), 23, -1, -1, {3, 3, 4, 3, 3, 4, 3, 4, 3, 3}},
        {std::vector<int32_t>(10, 5), -3, -1, -1, {5, 5, 4, 5, 5, 4, 5, 4, 5, 5}},
        {std::vector<int32_t>(10, 5), 0, -1, -1, std::vector<int32_t>(10, 5)},
        // The excluded ends and a zero advance never widen.
        {{4, 4, 4, 4, 0, 4, 4, 4, 4, 4}, 7, 0, 9, {4, 5, 5, 5, 0, 5, 5, 5, 5, 4}},
        {{0, 0, 0}, 5, -1, -1, {0, 0, 0}},
        {{2, 2, 2}, 1, -1, -1, {2, 3, 2}},
    };
    for (const TCase &c : cases) {
        std::vector<int32_t> pdx = c.Advances;
        // The advances are changed in place, so each case works on its own copy. The empty last
        // argument stands for output in text order, unlike the reversed order in the next test.
        TVDGraphicInterface::DistributeSpacingToDX(Positions(int32_t(pdx.size())), pdx, c.Extra,
                                                   c.Left, c.Right, {});
        EXPECT_EQ(pdx, c.Expected) << c.Extra;
    }
}

TEST(GraphicInterface, DistributeSpacingToDXGoesThroughTheOrderAndSkipsMarks) {
    // Output positions reversed: logical 0 is output 2.
    std::vector<int32_t> pdx = {10, 20, 30};
    const std::vector<uint32_t> order = {2, 1, 0};
    // Left 0 protects logical character 0, whose advance is pdx[order[0]], the 30 at the end. The
    // 3 pixels go to the other two: logical 1 gets 2 (20 to 22) and logical 2 gets 1 (10 to 11).
    // Without the order, the 10 would have stayed instead.
    TVDGraphicInterface::DistributeSpacingToDX(Positions(3), pdx, 3, 0, -1, order);
    EXPECT_EQ(pdx, (std::vector<int32_t>{11, 22, 30}));
    // A combining mark with an advance of its own does not start a character.
    const std::u16string text = u"ae\u0301i";
    // Three of the four code units start a character, so each start gets one of the 3 pixels and
    // the mark at index 2 keeps its 5.
    std::vector<int32_t> marks = {5, 5, 5, 5};
    TVDGraphicInterface::DistributeSpacingToDX(TextRun(text), marks, 3, -1, -1, {});
    EXPECT_EQ(marks, (std::vector<int32_t>{6, 6, 5, 6}));
}

TEST(GraphicInterface, ExpandSpacesInDXGivesTheRemainderToTheLaterSpaces) {
    const std::u16string text = u"a b c d";
    struct TCase {
        // SpaceCount is the divisor the caller passes, and it need not match the spaces in the
        // text. With 5 and an extra of 10 each space gets 2, so the three real spaces take 6 and 4
        // pixels stay unused. A count of 0 changes nothing.
        int32_t SpaceCount, Extra;
        std::vector<int32_t> Expected;
    };
    // The spaces are at 1, 3 and 5. An extra of 10 over three is 3 each with 1 left for the last:
    // 4, 4, 5. An extra of -4 is -1 each with -1 left over: 0, 0, -1, so an advance may become
    // negative.
    const TCase cases[] = {
        {3, 10, {1, 4, 1, 4, 1, 5, 1}},      {3, -4, {1, 0, 1, 0, 1, -1, 1}},
        {2, 10, {1, 6, 1, 6, 1, 1, 1}}, // spaces beyond the count get nothing
        {5, 10, {1, 3, 1, 3, 1, 3, 1}}, // a count above the spaces leaves the rest unspread
        {0, 10, std::vector<int32_t>(7, 1)},
    };
    for (const TCase &c : cases) {
        std::vector<int32_t> pdx(7, 1);
        TVDGraphicInterface::ExpandSpacesInDX(TextRun(text), pdx, c.SpaceCount, c.Extra, {});
        EXPECT_EQ(pdx, c.Expected) << c.SpaceCount << " " << c.Extra;
    }
    std::vector<int32_t> ordered(7, 1);
    const std::vector<uint32_t> reversed = {6, 5, 4, 3, 2, 1, 0};
    // "Later" is meant in text order, not in output order: the last space, logical 5, is output 1
    // here, and that is where the 5 with the remainder appears.
    TVDGraphicInterface::ExpandSpacesInDX(TextRun(text), ordered, 3, 10, reversed);
    EXPECT_EQ(ordered, (std::vector<int32_t>{1, 5, 1, 4, 1, 4, 1}));
}

TEST(GraphicInterface, SpreadingOverCoordinatesMatchesSpreadingOverAdvances) {
    // The seed is fixed, and the standard defines the generator's sequence exactly, so a failing
    // round can be repeated. The values are taken with % because the results of the library's
    // distributions differ between implementations.
    std::mt19937 random(12345);
    const std::u16string text = u"Lorem ipsum dolor sit amet, consectetur adipiscing";
    const int32_t n = int32_t(text.size());
    for (int round = 0; round < 200; ++round) {
        std::vector<int32_t> advances(static_cast<size_t>(n));
        // Advances of 3 to 14 pixels, some 0; no character is narrowed past its left edge.
        for (int32_t &a : advances) {
            a = random() % 7 == 0 ? 0 : 3 + int32_t(random() % 12);
        }
        // From 0 to 8 while the text has six spaces, so the rounds cover counts below, equal to
        // and above the real one, zero included.
        const int32_t spaces = int32_t(random() % 9);
        // The lower bound is two pixels per counted space, less than the smallest nonzero advance
        // of 3. With 8 spaces the range is -16 to 104. The cast comes before the subtraction, so
        // the result can be negative instead of wrapping as an unsigned value.
        const int32_t extra = int32_t(random() % 121) - 2 * std::max(spaces, 1);
        // From -1 (no position excluded) to n - 1. Both ends are drawn independently, so Left may
        // also lie to the right of Right; the two routines must agree there as well.
        const int32_t left = int32_t(random() % (n + 1)) - 1;
        const int32_t right = int32_t(random() % (n + 1)) - 1;
        for (bool distribute : {false, true}) {
            std::vector<int32_t> pdx = advances;
            std::vector<int32_t> coordsR = Cumulative(advances);
            std::vector<int32_t> coordsL(coordsR.size());
            // A left edge is the right edge less the advance. Advances {4, 0, 5} give right edges
            // {4, 4, 9} and left edges {0, 4, 4}.
            std::transform(coordsR.begin(), coordsR.end(), advances.begin(), coordsL.begin(),
                           std::minus<int32_t>());
            // There is one caret more than there are characters: position 0, then the right edge
            // of each character.
            std::vector<int32_t> carets = {0};
            carets.insert(carets.end(), coordsR.begin(), coordsR.end());
            if (distribute) {
                TVDGraphicInterface::DistributeSpacingToDX(TextRun(text), pdx, extra, left, right,
                                                           {});
                TVDGraphicInterface::DistributeSpacingInCoords(TextRun(text), coordsL, coordsR,
                                                               carets, extra, left, right);
            } else {
                TVDGraphicInterface::ExpandSpacesInDX(TextRun(text), pdx, spaces, extra, {});
                TVDGraphicInterface::ExpandSpacesInCoords(TextRun(text), coordsL, coordsR, carets,
                                                          spaces, extra);
            }
            // Zero advances make coordinates that compare alike: the right edges stand for
            // the advances only where the character has width.
            const std::vector<int32_t> expected = Cumulative(pdx);
            for (int32_t i = 0; i < n; ++i) {
                if (advances[size_t(i)] != 0) {
                    ASSERT_EQ(coordsR[size_t(i)], expected[size_t(i)])
                        << "round " << round << " distribute " << distribute << " at " << i;
                }
            }
            // Checked without a condition: the last caret must be the full width after spreading,
            // even when the last character has no advance and the loop above skipped its edge.
            EXPECT_EQ(carets.back(), expected.back());
        }
    }
}

TEST(GraphicInterface, CharacterExtraChangesAdvancesAtCharacterStarts) {
    struct TCase {
        int32_t CharExtra;
        std::vector<int32_t> Advances, Expected;
    };
    const TCase cases[] = {
        {2, {5, 0, 1}, {7, 0, 3}},
        {-3, {5, 3, 1, 0}, {2, 1, 1, 0}}, // advances not above 3 become 1, zero stays
        {0, {5, 0}, {5, 0}},
    };
    for (const TCase &c : cases) {
        std::vector<int32_t> pdx = c.Advances;
        const TVDTextRun run = Positions(int32_t(pdx.size()));
        // The delta has to be taken before the next call, which changes pdx in place. It is the
        // real change of the total, not the extra times the count: for -3 and {5, 3, 1, 0} the sum
        // falls from 9 to 4, so the delta is -5 and not -9.
        const int32_t delta = TExposed::GetCharExtraDelta(run, c.CharExtra, pdx);
        TExposed::ApplyCharExtraToDX(run, c.CharExtra, pdx);
        EXPECT_EQ(pdx, c.Expected);
        EXPECT_EQ(delta, std::accumulate(pdx.begin(), pdx.end(), 0) -
                             std::accumulate(c.Advances.begin(), c.Advances.end(), 0));
    }
    const std::u16string text = u"e\u0301x";
    std::vector<int32_t> pdx = {5, 5, 5};
    TExposed::ApplyCharExtraToDX(TextRun(text), 2, pdx);
    // The combining acute at index 1 starts no character and keeps its 5, while "e" and "x" grow
    // by 2.
    EXPECT_EQ(pdx, (std::vector<int32_t>{7, 5, 7}));
}

// Every character 10 wide, a soft hyphen 6 and a zero width space 4 (as fonts draw them);
// counts the measurements.
struct TFixedWidths : TVDGraphicInterface {
    int Calls = 0;
    // The interface's other measuring methods reach this override, so the tests below get exact
    // numbers that depend on no installed font. The height is 12 even for an empty run.
    rtl::TSize TextSizeBasic(gfx::TCanvas &, const TVDTextRun &run) override {
        ++Calls;
        int32_t width = 0;
        for (int32_t i = 0; i < run.Length; ++i) {
            // A run without text has no characters to read, so each of its positions counts as an
            // ordinary one, 10 wide.
            const char16_t c = run.Str ? run.CharAt(i) : u'x';
            width += c == 0x00AD ? 6 : c == 0x200B ? 4 : 10;
        }
        return {width, 12};
    }
};

TEST(GraphicInterface, SoftHyphensTakeNoWidth) {
    TTextCanvas k;
    TFixedWidths gi;
    gfx::TCanvas &c = k.Canvas();
    EXPECT_EQ(gi.TextWidth(c, u"\u00AD"), 0);
    EXPECT_EQ(gi.TextWidth(c, u"ab\u00ADcd"), 40);
    const std::u16string hyphenated = u"ab\u00ADcd";
    // With the last argument of TextRun set, the soft hyphen keeps its 6 pixels: 40 + 6.
    EXPECT_EQ(gi.TextSize(c, TextRun(hyphenated, false, true)).cx, 46);
    // From Vista on a zero width space keeps the width the font gives it.
    EXPECT_EQ(gi.TextWidth(c, u"a\u200Bb"), 24);
    EXPECT_EQ(gi.TextWidth(c, u""), 0);
    EXPECT_EQ(gi.TextHeight(c, u""), 12);
    // Starts at a value that cannot be a count, so the 0 expected below must have been written by
    // MaxFit.
    int32_t fit = -1;
    rtl::TSize size;
    const std::u16string empty;
    gi.MaxFit(c, TextRun(empty), 100, fit, size);
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(size, (rtl::TSize{0, 12}));
}

TEST(GraphicInterface, SpecialCharacterWidthsAreMeasuredOncePerRecord) {
    TFixedWidths gi;
    TTextCanvas k;
    const std::u16string text = u"a\u00ADb\u00ADc\u00AD";
    TVDStringAdjRecord rec;
    // Three soft hyphens of 6 give -18 from a single measurement. The width is stored in the
    // record, and the second call with the same record reads it from there, so Calls stays at 1.
    EXPECT_EQ(gi.GetTextWidthAdjustingDeltaEx(k.Canvas(), TextRun(text), rec), -18);
    EXPECT_EQ(gi.Calls, 1);
    EXPECT_EQ(rec.SHRWidth, 6);
    // -1 means not measured yet: the text has no zero width space, so its width was never asked
    // for.
    EXPECT_EQ(rec.ZWSWidth, -1);
    EXPECT_EQ(gi.GetTextWidthAdjustingDeltaEx(k.Canvas(), TextRun(text), rec), -18);
    EXPECT_EQ(gi.Calls, 1);
    // The literal is in two parts because a hex escape takes every hex digit that follows it, and
    // "b" is one.
    const std::string ansi = "a\xAD"
                             "b";
    // Only Unicode runs are adjusted. In 8-bit text the byte 0xAD keeps its width, so the delta is
    // 0.
    EXPECT_EQ(gi.GetTextWidthAdjustingDelta(k.Canvas(), AnsiRun(ansi)), 0);
}

TEST(GraphicInterface, ASoftHyphenAnywhereInALongRunIsMeasured) {
    TFixedWidths gi;
    TTextCanvas k;
    for (size_t at = 0; at < 40; ++at) {
        std::u16string text(40, u'\u0436');
        text[at] = 0x00AD;
        // A new record for each position, so that no width is carried over from the round before.
        // Trying all 40 positions would reveal a search that misses the start or the end of the
        // run.
        TVDStringAdjRecord rec;
        EXPECT_EQ(gi.GetTextWidthAdjustingDeltaEx(k.Canvas(), TextRun(text), rec), -6) << at;
    }
}

TEST(GraphicInterface, AdjustCoordArrayTakesOutSoftHyphensAndWordJoiners) {
    const std::u16string text = u"a\u00ADb\u2060c\u200B";
    // Running right edges, so each width taken out moves everything after it. The soft hyphen's 5
    // brings 25 to 20, and the word joiner's 3 makes it 8 in all: 38 becomes 30 and 40 becomes 32.
    std::vector<int32_t> coords = {10, 15, 25, 28, 38, 40};
    TVDGraphicInterface::AdjustCoordArray(TextRun(text), coords);
    // From Vista on the zero width space keeps its width.
    EXPECT_EQ(coords, (std::vector<int32_t>{10, 10, 20, 20, 30, 32}));
}

TEST(GraphicInterface, TextRangesFollowTheCharactersAsShown) {
    TTextCanvas k;
    InitializeLibrary();
    TVDUniscribeGraphicInterface uniscribe;
    TVDWinGraphicInterface gdi;
    const std::u16string latin = u"Hello world";
    for (TVDGraphicInterface *gi : std::initializer_list<TVDGraphicInterface *>{&gdi, &uniscribe}) {
        // Both ends of the range are included: it runs from the left edge of character 2 to the
        // right edge of character 6. Text in one direction gives a single range.
        const TVDCoordRanges ranges =
            gi->GetTextRangeCoords(k.Canvas(), TextRun(latin), 0, 0, 2, 6, -1, -1);
        ASSERT_EQ(ranges.size(), 1u);
        const auto data = gi->GetGlyphDX(k.Canvas(), TextRun(latin), 0, 0, {vdgnCoords}, -1, -1);
        EXPECT_EQ(ranges[0].Left, data->PXL[2]);
        EXPECT_EQ(ranges[0].Right, data->PXR[6]);
    }
    // "b", the space and two Hebrew letters: the letters stand apart, at the word's right end.
    const std::u16string mixed = u"ab \u05E9\u05DC\u05D5\u05DD cd";
    TVDCoordRanges ranges =
        uniscribe.GetTextRangeCoords(k.Canvas(), TextRun(mixed, true), 0, 0, 1, 4, -1, -1);
    ASSERT_EQ(ranges.size(), 2u);
    // The gap holds the two Hebrew letters outside the range, which are shown to the left of the
    // chosen ones.
    EXPECT_LT(ranges[0].Right, ranges[1].Left);
    // Drops the ranges after the first and keeps that one.
    TVDGraphicInterface::FreeAdditionalCoordRangeRecords(ranges);
    EXPECT_EQ(ranges.size(), 1u);
}

TEST(GraphicInterface, TextRangeRegionClipsToTheCharacters) {
    TTextCanvas k;
    TVDWinGraphicInterface gi;
    gfx::TCanvas &c = k.Canvas();
    const std::u16string text = u"Hello world";
    const auto data = gi.GetGlyphDX(c, TextRun(text), 0, 0, {vdgnCoords}, -1, -1);
    // Reversed: nothing happens.
    EXPECT_FALSE(gi.ApplyTextRangeRegion(c, c, TextRun(text), 0, 0, 3, 2, 10, 10, 0, 30, -1, -1));
    EXPECT_TRUE(ClipRects(c).empty());
    // 5 is the item's left edge, 10 is where its text starts, and 0 and 30 are top and bottom. The
    // glyph coordinates count from the text, hence the 10 added to them below.
    ASSERT_TRUE(gi.ApplyTextRangeRegion(c, c, TextRun(text), 0, 0, 1, 2, 5, 10, 0, 30, -1, -1));
    EXPECT_EQ(ClipRects(c),
              (std::vector<rtl::TRect>{rtl::Rect(10 + data->PXL[1], 0, 10 + data->PXR[2], 30)}));
    // From the first character on, the item's leading space is covered too.
    c.SelectClipRgn(nullptr);
    ASSERT_TRUE(gi.ApplyTextRangeRegion(c, c, TextRun(text), 0, 0, 0, 2, 5, 10, 0, 30, -1, -1));
    EXPECT_EQ(ClipRects(c), (std::vector<rtl::TRect>{rtl::Rect(5, 0, 10 + data->PXR[2], 30)}));
}

TEST(GraphicInterface, SplitTextRangeStaysClippedOnACanvasWithoutClipRegion) {
    InitializeLibrary();
    TVDUniscribeGraphicInterface gi;
    for (bool withClip : {false, true}) {
        TTextCanvas k;
        gfx::TCanvas &c = k.Canvas();
        if (withClip) {
            c.IntersectClipRect(0, 0, 600, 20);
        }
        const std::u16string mixed = u"ab \u05E9\u05DC\u05D5\u05DD cd";
        const TVDTextRun run = TextRun(mixed, true);
        const TVDCoordRanges ranges = gi.GetTextRangeCoords(c, run, 0, 0, 1, 4, -1, -1);
        ASSERT_EQ(ranges.size(), 2u);
        // The two ranges do not overlap, so cutting the clip with one and then the other would
        // leave nothing. The result has to be both ranges together, cut with the canvas's own clip
        // if it has one.
        ASSERT_TRUE(gi.ApplyTextRangeRegion(c, c, run, 0, 0, 1, 4, 0, 0, 0, 30, -1, -1));
        // The clip set above ends at 20 and the range at 30; the smaller bottom wins.
        const int32_t bottom = withClip ? 20 : 30;
        std::vector<rtl::TRect> expected = {rtl::Rect(ranges[0].Left, 0, ranges[0].Right, bottom),
                                            rtl::Rect(ranges[1].Left, 0, ranges[1].Right, bottom)};
        EXPECT_EQ(ClipRects(c), expected) << withClip;
    }
}

TEST(GraphicInterface, ReferenceOutputPlacesCharactersWhereTheReferenceCanvasPutThem) {
    TVDWinGraphicInterface gi;
    const std::u16string text = u"Wide text";
    TTextCanvas drawn, direct, reference(u"Arial", 40);
    gi.TextOutRef(drawn.Canvas(), reference.Canvas(), 0, 0, TextRun(text), vdtoDevice, -1, -1);
    // The same text drawn with the reference's advances directly.
    const auto data = gi.GetGlyphDX(reference.Canvas(), TextRun(text), 0, 0, {vdgnDX}, -1, -1);
    gi.TextOutWithDX(direct.Canvas(), 0, 0, TextRun(text), vdtoDevice, *data);
    for (int32_t y = 0; y < 80; y += 3) {
        for (int32_t x = 0; x < 600; ++x) {
            ASSERT_EQ(drawn.Canvas().GetPixel(x, y), direct.Canvas().GetPixel(x, y)) << x;
        }
    }
    // Makes sure the comparison above means something: if the reference font were about as wide as
    // the drawn one, the pixels would match even if the reference were ignored.
    EXPECT_GT(std::accumulate(data->PDX.begin(), data->PDX.end(), 0),
              gi.TextWidth(drawn.Canvas(), text) + 50);
}

TEST(GraphicInterface, CopyingACanvasFontRestoresEverythingItChanged) {
    TVDWinGraphicInterface gi;
    TTextCanvas source(u"Times New Roman", 30), dest(u"Arial", 12);
    source.Canvas().GetFont().SetCharset(gfx::RUSSIAN_CHARSET);
    source.Canvas().SetTextAlign(TA_RTLREADING);
    source.Canvas().SetTextCharacterExtra(3);
    gfx::TCanvas &d = dest.Canvas();
    // Differs from both the source's 3 and the default 0, so a restore that merely resets the
    // value would be noticed.
    d.SetTextCharacterExtra(-1);
    const gfx::TLogFont before = d.GetLogFont();
    const gfx::TFont fontBefore = d.GetFont();
    TVDCanvasStoreFontParams state;
    gi.CopyCanvasFont(source.Canvas(), d, state);
    EXPECT_EQ(d.GetLogFont(), source.Canvas().GetLogFont());
    EXPECT_EQ(d.GetTextAlign(), TA_RTLREADING);
    EXPECT_EQ(d.GetTextCharacterExtra(), 3);
    EXPECT_EQ(d.GetFont().GetCharset(), gfx::RUSSIAN_CHARSET);
    // Needs the state filled by CopyCanvasFont, which holds what the destination had before.
    gi.FinalizeCopyCanvasFont(source.Canvas(), d, state);
    EXPECT_EQ(d.GetLogFont(), before);
    EXPECT_TRUE(d.GetFont().SameAs(fontBefore));
    EXPECT_EQ(d.GetTextAlign(), 0u);
    EXPECT_EQ(d.GetTextCharacterExtra(), -1);
}

TEST(GraphicInterface, ScalingTheCanvasTransformIsUndoneExactly) {
    TVDWinGraphicInterface gi;
    for (bool advanced : {false, true}) {
        TTextCanvas k;
        gfx::TCanvas &c = k.Canvas();
        // GDI ignores new extents in the fixed mapping modes, so the mode is set first. The
        // extents then give two device pixels per unit: without a world transform (40, 30) becomes
        // ((40 - 7) x 2, (30 + 3) x 2) = (66, 66).
        c.SetMapMode(gfx::MM_ANISOTROPIC);
        c.SetWindowExtEx(300, 200);
        c.SetViewportExtEx(600, 400);
        c.SetWindowOrgEx(7, -3);
        if (advanced) {
            // GDI accepts a world transform only in the advanced graphics mode, so the mode has to
            // come first.
            gi.SetGraphicsMode(c, vdgmAdvanced);
            c.SetWorldTransform({0.5f, 0.25f, -0.25f, 0.5f, 11, 13});
        }
        const gfx::TXForm xf = c.GetWorldTransform();
        const rtl::TPoint at = c.LPtoDP({40, 30});
        TVDCanvasStoreTransformParams state;
        gi.ScaleCanvasTransform(c, state, 100);
        // After scaling by 100 one old unit is 100 new ones, so (4000, 3000) must land on the
        // pixel where (40, 30) was.
        EXPECT_EQ(c.LPtoDP({4000, 3000}), at) << advanced;
        gi.RestoreCanvasTransform(c, state);
        // The settings are compared as well as the mapped point, since other extents in the same
        // ratio would map the point alike.
        EXPECT_EQ(c.GetWindowExtEx(), (rtl::TSize{300, 200}));
        EXPECT_EQ(c.GetWindowOrgEx(), (rtl::TPoint{7, -3}));
        EXPECT_EQ(c.GetWorldTransform(), xf);
        EXPECT_EQ(c.LPtoDP({40, 30}), at);
    }
}

TEST(GraphicInterface, MovingTheOriginPutsZeroWhereTheOffsetWas) {
    TVDWinGraphicInterface gi;
    for (bool advanced : {false, true}) {
        TTextCanvas k;
        gfx::TCanvas &c = k.Canvas();
        if (advanced) {
            gi.SetGraphicsMode(c, vdgmAdvanced);
            c.SetWorldTransform({2, 0, 0, 2, 5, 5});
        }
        // Taken before the move, while the old origin still applies. With the world transform the
        // target is (2 x 30 + 5, 2 x -12 + 5) = (65, -19); a window origin moved by the plain
        // offset would ignore the factor 2.
        const rtl::TPoint target = c.LPtoDP({30, -12});
        gi.MoveWindowOrgAdvanced(c, 30, -12);
        EXPECT_EQ(c.LPtoDP({0, 0}), target) << advanced;
    }
}

TEST(GraphicInterface, DottedGuideLines) {
    using TLine = TLineRecorder::TLine;
    TTextCanvas k;
    TLineRecorder gi;
    // Dots two pixels wide on the even rows from -3 to 2: the first is at -2, and the bottom row 2
    // is included.
    gi.LineDragDropCaret(k.Canvas(), 5, -3, 2);
    EXPECT_EQ(gi.Lines, (std::vector<TLine>{{5, -2, 7, -2}, {5, 0, 7, 0}, {5, 2, 7, 2}}));
    gi.Lines.clear();
    // The dots come in threes, and a group once begun is finished, so they reach y = 4 although
    // the line ends at 1.
    gi.DrawTableResizeVLine(k.Canvas(), 4, 0, 1);
    EXPECT_EQ(gi.Lines, (std::vector<TLine>{{4, 0, 4, 1}, {4, 2, 4, 3}, {4, 4, 4, 5}}));
    gi.Lines.clear();
    // A group of three dots starts every 8 pixels, at 0 and at 8. The second begins before the end
    // at 9 and is drawn in full, up to 13.
    gi.DrawTableResizeHLine(k.Canvas(), 0, 9, 6);
    EXPECT_EQ(gi.Lines, (std::vector<TLine>{{0, 6, 1, 6},
                                            {2, 6, 3, 6},
                                            {4, 6, 5, 6},
                                            {8, 6, 9, 6},
                                            {10, 6, 11, 6},
                                            {12, 6, 13, 6}}));
}

// Mended: 8-bit text in a font of a character set whose code page the platform could not
// convert (Mac, 77, to code page 2 in the GDI engine; Johab, 130, in the complex-script engine)
// threw out of measuring, so a document in such a font aborted the program that laid it out.
// Every character set's 8-bit text is measured and drawn by both engines, each byte one
// character.
TEST(GraphicInterface, EightBitTextOfEveryCharsetIsMeasuredAndDrawn) {
    InitializeLibrary();
    TVDWinGraphicInterface gdi;
    TVDUniscribeGraphicInterface uniscribe;
    // In several East Asian code pages B0 A1 is one double-byte character, and E0 can be a lead
    // byte, here with nothing after it. The count of five characters must hold for those character
    // sets too.
    const std::string bytes = "\xB0\xA1 a\xE0";
    const TVDTextRun run = AnsiRun(bytes);
    for (TVDGraphicInterface *gi : {static_cast<TVDGraphicInterface *>(&gdi),
                                    static_cast<TVDGraphicInterface *>(&uniscribe)}) {
        const char *engine = gi == &gdi ? "GDI" : "complex-script";
        for (int charset = 0; charset < 256; ++charset) {
            TTextCanvas k;
            gfx::TCanvas &c = k.Canvas();
            c.GetFont().SetCharset(gfx::TFontCharset(charset));
            // Caught for each character set, so one that throws is reported with its engine and
            // number and the loop goes on to the rest.
            try {
                EXPECT_GT(gi->TextSizeBasic(c, run).cx, 0) << engine << " " << charset;
                int32_t fit = 0;
                rtl::TSize size;
                // 1000 pixels are meant to be ample for five characters, so all of them must fit.
                // The null pointer asks for no partial widths.
                gi->GetTextExtentExPoint(c, run, 1000, nullptr, fit, size);
                EXPECT_EQ(fit, int32_t(bytes.size())) << engine << " " << charset;
                EXPECT_NE(gi->GetGlyphDX(c, run, 0, 0, {vdgnDX}, -1, -1), nullptr);
                gi->TextOut(c, 0, 0, run, vdtoDevice);
            } catch (const rtl::Exception &e) {
                ADD_FAILURE() << engine << " " << charset << ": " << rtl::Utf16ToUtf8(e.Message());
            }
        }
    }
}
