// The ECG picture: scales, baseline layout, spare-height spread, gauge sizing, grid, captions
// and traces, and the picture of the real recording against its golden image.
#include "app/UECGDrawing.h"

#include "EcgPictureSupport.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace workbench;

namespace {

std::vector<int16_t> Constant(int32_t n, int16_t v) {
    return std::vector<int16_t>(size_t(n), v);
}

// A lead of zeros with the single value v at one position. The index is not checked, so at must
// lie from 0 to n - 1.
std::vector<int16_t> WithSpike(int32_t n, int32_t at, int16_t v) {
    auto lead = Constant(n, 0);
    lead[size_t(at)] = v;
    return lead;
}

// Maps the place in which a lead is drawn to its index in the data; here the two are the same.
const uint8_t kInOrder[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

} // namespace

TEST(ECGScales, FollowTheControlWidthAmplitudeAndSpeed) {
    struct Case {
        int32_t width;
        TScale scale;
        TScanning scanning;
        int32_t frequency, leadLength;
        double ppcm, u, k;
        int32_t shown;
    } cases[] = {
        {1019, hs25, vs1, 250, 2500, 39.16, 0.3916, 0.3916, 2500},
        {1019, hs25, vs2, 250, 2500, 39.16, 0.1958, 0.3916, 2500},
        {1019, hs25, vs05, 250, 2500, 39.16, 0.7832, 0.3916, 2500},
        {1019, hs50, vs1, 250, 2500, 39.16, 0.3916, 0.7832, 1250},
        {1019, hs6_25, vs1, 250, 2500, 39.16, 0.3916, 0.0979, 2500}, // capped at the length
        {1019, hs25, vs1, 250, 1000, 39.16, 0.3916, 0.3916, 1000},   // a short record
        {1920, hs25, vs1, 500, 5000, 75.2, 0.752, 0.376, 5000},
        {1004, hs25, vs4, 250, 2500, 38.56, 0.0964, 0.3856, 2500},
    };
    for (const Case &c : cases) {
        const TECGScales s =
            ComputeECGScales(c.width, c.scale, c.scanning, c.frequency, c.leadLength);
        EXPECT_NEAR(s.PixelsPerCm, c.ppcm, 1e-9) << c.width;
        EXPECT_NEAR(s.PixelsPerMm, c.ppcm / 10, 1e-9) << c.width;
        EXPECT_NEAR(s.PixelsPerUnit, c.u, 1e-9) << c.width << " " << int(c.scanning);
        EXPECT_NEAR(s.PixelsPerSample, c.k, 1e-9) << c.width << " " << int(c.scale);
        EXPECT_EQ(s.ShownSamples, c.shown) << c.width << " " << int(c.scale);
    }
}

TEST(ECGScales, AControlNoWiderThanTheCaptionBarsHasNoPaper) {
    // From 40 pixels down nothing is left between the bars. A plain division would give (39 - 40)
    // / 25 = -0.04 pixels per centimetre, but the scales must be 0 and not negative.
    for (int32_t width : {0, 1, 39, 40}) {
        const TECGScales s = ComputeECGScales(width, hs25, vs1, 250, 2500);
        EXPECT_EQ(s.PixelsPerCm, 0) << width;
        EXPECT_EQ(s.PixelsPerUnit, 0) << width;
        EXPECT_EQ(s.PixelsPerSample, 0) << width;
    }
}

// The first baseline is the first lead's peak plus 25. A later one adds 25 and the largest sum,
// over the windows, of the upper lead's depth and the lower lead's peak. With -100 and 100 in one
// window that gives 25 + 200 + 25 = 250; in separate windows the larger sum is 100, which gives
// 150.
TEST(LeadBaselines, KeepNeighboursApartWithinEveryWindowOfTwentySamples) {
    struct Case {
        const char *what;
        TLeadData leads;
        // The expected baselines from top to bottom, followed by one more entry, the total height
        // in units.
        std::vector<int32_t> ax;
    } cases[] = {
        {"flat leads stack 25 units apart", {Constant(100, 0), Constant(100, 0)}, {25, 50, 50}},
        {"the first baseline clears the first lead's peak",
         {WithSpike(100, 7, 40), Constant(100, 0)},
         {65, 90, 90}},
        {"an all-zero lead sits 25 units below the lowest point above it",
         {WithSpike(100, 30, -30), Constant(100, 0)},
         {25, 80, 80}},
        {"extremes in different windows do not add up",
         {WithSpike(100, 5, -100), WithSpike(100, 50, 100)},
         {25, 150, 250}},
        {"a window's end position belongs to both windows",
         {WithSpike(100, 20, -100), WithSpike(100, 21, 100)},
         {25, 250, 350}},
        {"positions just either side of a window end are in different windows",
         {WithSpike(100, 19, -100), WithSpike(100, 21, 100)},
         {25, 150, 250}},
        {"the last position closes the last window",
         {WithSpike(95, 94, -100), WithSpike(95, 94, 100)},
         {25, 250, 350}},
        {"the total adds the last lead's range",
         {Constant(50, 0), WithSpike(50, 3, -60)},
         {25, 50, 110}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> ax;
        // The whole length of the first lead is laid out; the leads of a case are equally long.
        const int32_t shown = int32_t(c.leads[0].size());
        const int32_t total =
            LayoutLeadBaselines(c.leads, kInOrder, int32_t(c.leads.size()), shown, ax);
        EXPECT_EQ(ax, c.ax) << c.what;
        EXPECT_EQ(total, c.ax.back()) << c.what;
    }
}

TEST(LeadBaselines, FollowTheDrawnLeadOrderAndOnlyTheShownSamples) {
    const TLeadData leads{Constant(100, 0), WithSpike(100, 90, 500)};
    std::vector<int32_t> ax;
    // Draws lead 1 first. Its peak of 500 then sets the first baseline, 500 + 25 = 525, and the
    // flat lead follows 25 lower at 550.
    const uint8_t swapped[] = {1, 0};
    LayoutLeadBaselines(leads, swapped, 2, 100, ax);
    EXPECT_EQ(ax, (std::vector<int32_t>{525, 550, 550}));
    LayoutLeadBaselines(leads, swapped, 2, 80, ax); // the spike is beyond the shown part
    EXPECT_EQ(ax, (std::vector<int32_t>{25, 50, 50}));
}

// Mended: the baselines were 16-bit and wrapped for tall recordings.
TEST(LeadBaselines, BaselinesOfFullScaleLeadsAreComputedIn32Bits) {
    std::vector<int16_t> swing(40);
    // The two extremes alternate, so they meet in every window and neighbours stand as far apart
    // as 16-bit samples allow: 32768 + 32767 + 25 = 65560 units. The twelfth baseline is then
    // 32792 + 11 x 65560 = 753952 and the total 819487.
    for (size_t j = 0; j < swing.size(); ++j) {
        swing[j] = j % 2 ? 32767 : -32768;
    }
    const TLeadData leads(12, swing);
    std::vector<int32_t> ax;
    const int32_t total = LayoutLeadBaselines(leads, kInOrder, 12, 40, ax);
    EXPECT_EQ(ax[0], 32767 + 25);
    EXPECT_EQ(ax[1], 32767 + 25 + 65535 + 25);
    EXPECT_EQ(ax[11], 32767 + 25 + 11 * (65535 + 25));
    EXPECT_EQ(total, ax[11] + 65535);
    EXPECT_GT(total, std::numeric_limits<int16_t>::max());
}

TEST(LeadBaselines, NoLeadsOrNoSamplesGiveAnEmptyLayout) {
    std::vector<int32_t> ax;
    EXPECT_EQ(LayoutLeadBaselines({}, kInOrder, 0, 2500, ax), 0);
    // Even without leads the result has one entry, the total of 0, so reading the last element
    // stays valid.
    EXPECT_EQ(ax, std::vector<int32_t>{0});
    const TLeadData empty(2);
    // Leads without samples count as flat: the gaps of 25 units remain, and the last lead adds
    // nothing to the total.
    EXPECT_EQ(LayoutLeadBaselines(empty, kInOrder, 2, 0, ax), 50);
    EXPECT_EQ(ax, (std::vector<int32_t>{25, 50, 50}));
}

// When the leads fit, the first baseline stays, lead i moves down by i shares of the spare pixels,
// and the last entry becomes the control's height in units: 563 / 0.3916 = 1437.7, rounded to
// 1438. For two leads the share is 85 pixels, or 85 / 0.3916 = 217 units.
TEST(SpareHeight, IsSpreadEvenlyBetweenTheLeadsWhenTheyFit) {
    const double u = 0.3916;
    struct Case {
        std::vector<int32_t> ax;
        int32_t height;
        bool fits;
        std::vector<int32_t> expected;
    } cases[] = {
        // needed round(0.3916 x 1000) = 392 px; d = floor((563 - 392) / 2) = 85 px per lead.
        {{400, 600, 1000}, 563, true, {400, 600 + 217, 1438}},
        // three leads: d = floor(171 / 3) = 57 px; lead i moves by round(57 i / u).
        {{300, 600, 900, 1000}, 563, true, {300, 600 + 146, 900 + 291, 1438}},
        // exactly the needed height: nothing to spread, the total is the control's height.
        {{400, 600, 1000}, 392, true, {400, 600, 1001}},
        // one pixel short: the baselines stay and the gauge bar scrolls the rest.
        {{400, 600, 1000}, 391, false, {400, 600, 1000}},
    };
    for (const Case &c : cases) {
        std::vector<int32_t> ax = c.ax;
        // The last entry is the total and not a baseline, so the number of leads is one less than
        // the size.
        const int32_t n = int32_t(ax.size()) - 1;
        EXPECT_EQ(SpreadSpareHeight(ax, n, c.height, u), c.fits) << c.height;
        EXPECT_EQ(ax, c.expected) << c.height;
    }
}

TEST(SpareHeight, HalfTheAmplitudeNeedsHalfTheHeight) {
    const TLeadData leads{WithSpike(2500, 100, 300), WithSpike(2500, 900, -400),
                          WithSpike(2500, 1700, 250)};
    TECGDrawing at1, at2;
    for (TECGDrawing *d : {&at1, &at2}) {
        // The drawing is given a pointer to the leads, so they must live as long as it is used.
        d->Leads = &leads;
        d->VisibleCount = 3;
        d->LeadLength = 2500;
    }
    at2.Scanning = vs2;
    at1.Layout(1019, 100); // too low: no spread, the layouts are comparable
    at2.Layout(1019, 100);
    const double u1 = 0.3916, u2 = u1 / 2;
    // Baselines are kept in units and do not depend on the amplitude scale; just their conversion
    // to pixels does. The total here is 1025 units, which makes 401 pixels at full amplitude and
    // 201 at half, both more than the 100 available.
    EXPECT_EQ(at1.Baselines(), at2.Baselines());
    EXPECT_EQ(raster::Round(u2 * at2.Baselines().back()),
              raster::Round(u1 * at1.Baselines().back() / 2));
}

// Max is the number of pixels that do not fit. The handle is to the control's height as that
// height is to the whole picture: 563 x 563 / 700 = 452.8, rounded to 453. When the picture fits,
// the gauge is hidden and all its numbers are 0, even if a position of 70 was passed in.
TEST(GaugeSizing, ShowsTheOverflowWithAProportionalHandle) {
    struct Case {
        int32_t totalUnits;
        double u;
        int32_t height, position;
        TScrollSizing expected;
    } cases[] = {
        {1788, 0.3916, 563, 0, {true, 137, 0, 453}},     // round(700.2) - 563 = 137
        {1788, 0.3916, 563, 500, {true, 137, 137, 453}}, // the position is lowered to fit
        {1788, 0.3916, 563, 40, {true, 137, 40, 453}},
        {1438, 0.3916, 563, 70, {false, 0, 0, 0}}, // fits exactly
        {1000, 0.3916, 563, 0, {false, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        const TScrollSizing s = SizeVerticalScroll(c.totalUnits, c.u, c.height, c.position);
        EXPECT_EQ(s.Visible, c.expected.Visible) << c.totalUnits;
        EXPECT_EQ(s.Max, c.expected.Max) << c.totalUnits;
        EXPECT_EQ(s.Position, c.expected.Position) << c.totalUnits << " " << c.position;
        EXPECT_EQ(s.HandleSize, c.expected.HandleSize) << c.totalUnits;
    }
}

TEST(Grid, HasStrongerLinesEveryFiveAndTenMillimetres) {
    raster::TBitmap32 grid;
    DrawGrid(grid, 200, 120, 4.0); // 4 pixels per millimetre
    ASSERT_EQ(grid.GetWidth(), 200);
    ASSERT_EQ(grid.GetHeight(), 120);
    // A pixel between the lines, used as the reference for bare paper. The mask drops the alpha
    // byte, so just the colour is compared.
    const raster::TColor32 between = grid.GetPixel(2, 2);
    EXPECT_EQ(between & 0xFFFFFFu, kEcgBackColor & 0xFFFFFFu);
    // Vertical lines at x = 4k, read halfway between two horizontal lines.
    const uint32_t mm = ecgtest::Brightness(grid.GetPixel(4, 2));
    // At 4 pixels per millimetre x = 20 is the 5 mm line and x = 40 the 10 mm line. They are read
    // at y = 2, away from the horizontal lines, because a crossing would mix two lines.
    const uint32_t five = ecgtest::Brightness(grid.GetPixel(20, 2));
    const uint32_t cm = ecgtest::Brightness(grid.GetPixel(40, 2));
    EXPECT_LT(ecgtest::Brightness(between), mm);
    EXPECT_LT(mm, five);
    EXPECT_LT(five, cm);
    EXPECT_EQ(grid.GetPixel(0, 2), grid.GetPixel(40, 2));  // k = 0 is a centimetre line
    EXPECT_EQ(grid.GetPixel(2, 40), grid.GetPixel(40, 2)); // horizontal lines alike
    EXPECT_EQ(grid.GetPixel(2, 4), grid.GetPixel(4, 2));
}

namespace {

// Silver (192, 192, 192) at opacity alpha of 255 over the dark blue (0, 51, 102), each channel
// within 2 of the exact blend (antialiasing coverage and the raster library's blend round down).
void ExpectSilverOverBackground(raster::TColor32 c, uint32_t alpha, const char *where) {
    const uint32_t back[3] = {0, 51, 102};
    const uint32_t got[3] = {raster::RedComponent(c), raster::GreenComponent(c),
                             raster::BlueComponent(c)};
    for (int i = 0; i < 3; ++i) {
        const double expected = back[i] + (192.0 - back[i]) * alpha / 255.0;
        EXPECT_NEAR(double(got[i]), expected, 2.0) << where << " channel " << i;
    }
}

} // namespace

TEST(Grid, LinesAreSilverAtOpacity20Or60Or100OnDarkBlue) {
    raster::TBitmap32 grid;
    DrawGrid(grid, 200, 120, 4.0); // 4 pixels per millimetre: lines on whole pixels
    EXPECT_EQ(grid.GetPixel(2, 2) & 0xFFFFFFu, raster::Color32(0, 51, 102) & 0xFFFFFFu);
    ExpectSilverOverBackground(grid.GetPixel(4, 2), 20, "1 mm vertical");
    ExpectSilverOverBackground(grid.GetPixel(20, 2), 60, "5 mm vertical");
    ExpectSilverOverBackground(grid.GetPixel(40, 2), 100, "10 mm vertical");
    ExpectSilverOverBackground(grid.GetPixel(0, 2), 100, "0 mm vertical");
    ExpectSilverOverBackground(grid.GetPixel(2, 4), 20, "1 mm horizontal");
    ExpectSilverOverBackground(grid.GetPixel(2, 20), 60, "5 mm horizontal");
    ExpectSilverOverBackground(grid.GetPixel(2, 80), 100, "20 mm horizontal");
}

// Mended: a control narrower than the two caption bars made the millimetre step 0 or negative
// and the grid loops never ended.
TEST(Grid, ImageControlTooNarrowForTheGridDrawsNoLinesAndEnds) {
    raster::TBitmap32 grid;
    // Both a step of 0 and a negative step are tried. That DrawGrid returns at all is part of the
    // test; the corner pixels then show bare background.
    for (double ppmm : {0.0, -0.4}) {
        DrawGrid(grid, 30, 50, ppmm);
        EXPECT_EQ(grid.GetPixel(0, 0) & 0xFFFFFFu, kEcgBackColor & 0xFFFFFFu);
        EXPECT_EQ(grid.GetPixel(29, 49) & 0xFFFFFFu, kEcgBackColor & 0xFFFFFFu);
    }
    const TLeadData leads(12, Constant(2500, 100));
    TECGDrawing d;
    d.Leads = &leads;
    d.VisibleCount = 12;
    d.LeadLength = 2500;
    for (int32_t width : {1, 20, 40}) {
        raster::TBitmap32 bitmap;
        bitmap.SetSize(width, 300);
        // Every Paint in these tests comes after RebuildGrid and Layout for the bitmap's own size,
        // and after the drawing's fields have been set.
        d.RebuildGrid(width, 300);
        d.Layout(width, 300);
        // With a scale of 0 the leads take up no pixels in height, so nothing overflows and no
        // gauge is needed.
        EXPECT_FALSE(d.ScrollSizing(300, 0).Visible) << width;
        d.Paint(bitmap, 0);
        EXPECT_EQ(ecgtest::CountColor(bitmap, kEcgTraceColor), 0) << width;
    }
}

TEST(Traces, DrawSamplesZeroToSMinusTwoAtTwentyFiveMillimetresPerSecond) {
    // 250 samples per second at 25 mm/s: 2500 samples, the last drawn is number 2498, whose
    // point is 24.98 cm from the left bar: x = round(20 + 2498 x 0.3916) = 998.
    const TLeadData leads{Constant(3000, 0)};
    TECGDrawing d;
    d.Leads = &leads;
    d.VisibleCount = 1;
    d.LeadLength = 3000;
    raster::TBitmap32 bitmap;
    bitmap.SetSize(1019, 100);
    d.RebuildGrid(1019, 100);
    d.Layout(1019, 100);
    d.Paint(bitmap, 0);
    // A flat lead has its baseline at 25 units, or 9.79 pixels, so the trace runs along row 10.
    // Spreading the spare height does not move the first lead.
    const int32_t y = raster::Round(d.Baselines()[0] * 0.3916); // baseline of a flat lead
    EXPECT_EQ(bitmap.GetPixel(20, y), kEcgTraceColor);          // on the first grid line
    // Checks the colour by its components, since the other checks would pass with whatever value
    // the constant held.
    EXPECT_EQ(bitmap.GetPixel(500, y) & 0xFFFFFFu, raster::Color32(255, 255, 128) & 0xFFFFFFu);
    EXPECT_EQ(bitmap.GetPixel(997, y), kEcgTraceColor);
    EXPECT_NE(bitmap.GetPixel(999, y), kEcgTraceColor);
    EXPECT_NE(bitmap.GetPixel(19, y), kEcgTraceColor);
    // The line's end point at x = 998 is itself not painted, so 997 - 20 + 1 = 978 pixels carry
    // the trace colour.
    EXPECT_EQ(ecgtest::CountColor(bitmap, kEcgTraceColor), 978); // x = 20 .. 997, one row
}

TEST(Traces, AShortRecordDrawsEverySampleButTheLastAndPositiveSamplesGoUp) {
    // 5 samples: points 0 .. 3 are joined; sample 4 is not drawn.
    const TLeadData leads{{0, 100, 100, 100, -900}};
    TECGDrawing d;
    d.Leads = &leads;
    d.VisibleCount = 1;
    d.LeadLength = 5;
    d.Scale = hs100; // k = 39.16 x 100 / 2500 = 1.5664 pixels per sample
    raster::TBitmap32 bitmap;
    bitmap.SetSize(1019, 300);
    d.RebuildGrid(1019, 300);
    d.Layout(1019, 300);
    d.Paint(bitmap, 0);
    // The peak of 100 puts the baseline at 125 units, which rounds to row 49. The value 100 is
    // drawn 39.16 pixels higher, at row 10, and sample 2 stands at x = 20 + 3.13, rounded to 23.
    const int32_t base = raster::Round(d.Baselines()[0] * 0.3916);
    const int32_t up = raster::Round(base - 100 * 0.3916);
    EXPECT_LT(up, base);
    EXPECT_EQ(bitmap.GetPixel(raster::Round(20 + 2 * 1.5664), up), kEcgTraceColor);
    int32_t below = 0; // sample 4 (-9 mV) would go far below the baseline
    // A line to sample 4 would run between x = 24 and 27 and leave the bitmap at the bottom, so it
    // would have to cross the area searched here. The search starts 5 rows below the baseline to
    // stay clear of the trace proper.
    for (int32_t y = base + 5; y < 300; ++y) {
        for (int32_t x = 20; x < 40; ++x) {
            below += bitmap.GetPixel(x, y) == kEcgTraceColor ? 1 : 0;
        }
    }
    EXPECT_EQ(below, 0);
}

// Mended: a record of fewer than 3 samples read before the start of its leads for the right
// caption and the last trace point.
TEST(Traces, RecordOfFewerThanThreeSamplesIsDrawnWithoutReadingOutsideItsLeads) {
    // The last drawn sample is number n - 2, which for these lengths is -2, -1 and 0. Even two
    // samples leave a single point and no line to draw.
    for (int32_t n : {0, 1, 2}) {
        const TLeadData leads(12, Constant(n, 50));
        TECGDrawing d;
        d.Leads = &leads;
        d.VisibleCount = 12;
        d.LeadLength = n;
        raster::TBitmap32 bitmap;
        bitmap.SetSize(600, 400);
        d.RebuildGrid(600, 400);
        d.Layout(600, 400);
        d.Paint(bitmap, 0);
        EXPECT_EQ(ecgtest::CountColor(bitmap, kEcgTraceColor), 0) << n;
        // Twelve baselines and the total, whatever the number of samples.
        EXPECT_EQ(d.Baselines().size(), 13u) << n;
    }
}

TEST(Captions, SitWhereTheirTraceBeginsAndEnds) {
    // A lead rising from -2 mV to +2 mV: its left caption is centred on the trace's start
    // height, its right caption on the height of sample s - 2.
    std::vector<int16_t> ramp(2500);
    for (size_t j = 0; j < ramp.size(); ++j) {
        // The division is done in whole numbers: sample 1 is still -200, sample 2498 is 199 and
        // the last one 200. The product is taken in 32 bits, as it reaches 999600.
        ramp[j] = int16_t(-200 + int32_t(j) * 400 / 2499);
    }
    const TLeadData leads{ramp};
    TECGDrawing d;
    d.Leads = &leads;
    d.VisibleCount = 1;
    d.LeadLength = 2500;
    raster::TBitmap32 bitmap;
    bitmap.SetSize(1019, 400);
    d.RebuildGrid(1019, 400);
    d.Layout(1019, 400);
    d.Paint(bitmap, 0);
    const double u = 0.3916;
    const double base = raster::Round(d.Baselines()[0] * u);
    gfx::TFont &font = bitmap.GetFont();
    // The text sizes below are measured with the font the bitmap carries after Paint. Another font
    // would make the expected positions meaningless, so the test stops here if it differs.
    ASSERT_EQ(font.GetName(), u"Tahoma");
    ASSERT_EQ(font.GetSize(), 8);
    const int32_t hA = bitmap.TextHeight(u"A");
    const int32_t tw = bitmap.TextWidth(u"I");
    const int32_t halfHeight = hA / 2; // whole pixels on both sides
    // The peak of 200 puts the baseline at 225 units, or row 88. The left caption's middle is then
    // 88 + 78.3, about row 166, and the right one's 88 - 77.9, about row 10.
    const int32_t leftY = raster::Round(base - ramp[1] * u) - halfHeight;
    const int32_t rightY = raster::Round(base - ramp[2498] * u - halfHeight);
    // Searches the two bars, 20 pixels wide at either edge. The bar's frame must not count as
    // bright, or the bounds would begin at the frame and not at the letter.
    const raster::TRect left = ecgtest::BoundsOfBright(bitmap, {0, 0, 20, 400});
    const raster::TRect right = ecgtest::BoundsOfBright(bitmap, {999, 0, 1019, 400});
    ASSERT_FALSE(raster::RectIsEmpty(left));
    ASSERT_FALSE(raster::RectIsEmpty(right));
    // The text is centred in its 20-pixel bar. Limits are checked and not exact positions, because
    // the visible strokes of a letter fill less than its text box.
    EXPECT_GE(left.Left, (20 - tw) / 2);
    EXPECT_LE(left.Right, (20 - tw) / 2 + tw + 1);
    EXPECT_GE(left.Top, leftY);
    EXPECT_LE(left.Bottom, leftY + hA);
    EXPECT_GE(right.Left, 999 + (20 - tw) / 2);
    EXPECT_GE(right.Top, rightY);
    EXPECT_LE(right.Bottom, rightY + hA);
    EXPECT_GT(left.Top, right.Top + 100); // the trace rises by 4 mV = 157 px
}

TEST(CaptionBars, AreDarkBlueWithASilverFrameOverTheGrid) {
    const TLeadData leads{Constant(2500, 0)};
    TECGDrawing d;
    d.Leads = &leads;
    d.VisibleCount = 1;
    d.LeadLength = 2500;
    raster::TBitmap32 bitmap;
    bitmap.SetSize(300, 200);
    d.RebuildGrid(300, 200);
    d.Layout(300, 200);
    d.Paint(bitmap, 0);
    // One pixel of the left bar's outer edge serves as the reference. The others lie on its inner
    // edge, on both edges of the right bar, which covers x = 280 to 299, and on the top and bottom
    // edges.
    const raster::TColor32 frame = bitmap.GetPixel(0, 100);
    EXPECT_EQ(bitmap.GetPixel(19, 100), frame);
    EXPECT_EQ(bitmap.GetPixel(280, 100), frame);
    EXPECT_EQ(bitmap.GetPixel(299, 100), frame);
    EXPECT_EQ(bitmap.GetPixel(2, 0), frame);
    EXPECT_EQ(bitmap.GetPixel(10, 199), frame);
    ExpectSilverOverBackground(frame, 128, "caption bar frame");
    // At this width a millimetre is just 1.04 pixels, so grid lines lie almost side by side. Plain
    // background here shows that the bar covers the grid. Row 150 is also well below the caption,
    // which sits near the top with the baseline.
    EXPECT_EQ(bitmap.GetPixel(5, 150) & 0xFFFFFFu, raster::Color32(0, 51, 102) & 0xFFFFFFu);
    EXPECT_EQ(bitmap.GetPixel(285, 150) & 0xFFFFFFu, raster::Color32(0, 51, 102) & 0xFFFFFFu);
}

TEST(Picture, OfTheRealRecordingMatchesItsGoldenImage) {
    const TLeadData leads =
        ecgtest::ReadRawLeads((wbtest::TestDataDir() + "/ecg/REAL12_250.edf").c_str());
    // The test stops unless there are twelve leads, because the first one is read below and twelve
    // are drawn.
    ASSERT_EQ(leads.size(), 12u);
    TECGDrawing d;
    d.Leads = &leads;
    d.VisibleCount = 12;
    // The first lead's length stands for all twelve.
    d.LeadLength = int32_t(leads[0].size());
    raster::TBitmap32 bitmap;
    // The size must be that of the golden image, which its file name repeats.
    bitmap.SetSize(1019, 563);
    d.RebuildGrid(1019, 563);
    d.Layout(1019, 563);
    d.Paint(bitmap, 0);
    ecgtest::ExpectMatchesGolden(bitmap, "ecg_picture_real12_1019x563.png");
}
