// The complex-script engine: runs of length 0 and missing analyses go to the GDI engine,
// right-to-left reading, the character extra, fit counting, glyph data, carets and
// justification, the logical ends of a run, and metafile output.
#include "vizivodu/base/VDUniscribeGrIn.h"

#include "tests/vizivodu/base/GrInTestSupport.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDUniscribe.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <vector>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// Holds one canvas and both engines, so the GDI engine can serve as the reference for the same
// font and canvas state. GoogleTest builds a new fixture for every test, so an alignment or
// character extra set in one test does not reach the next.
class UniscribeGraphicInterface : public ::testing::Test {
protected:
    // GoogleTest calls this after the fixture is constructed, so the canvas and both engines
    // already exist when the library is initialised.
    void SetUp() override { InitializeLibrary(); }
    TTextCanvas K;
    // Refers to the canvas owned by the member above. Members are built in the order of their
    // declaration, so it has to stay below that one.
    gfx::TCanvas &C = K.Canvas();
    TVDUniscribeGraphicInterface GI;
    TVDWinGraphicInterface GDI;
};

} // namespace

TEST_F(UniscribeGraphicInterface, RunsOfLengthZeroGetTheGDIResults) {
    const std::u16string empty;
    const TVDTextRun run = TextRun(empty, true);
    EXPECT_EQ(GI.TextSizeBasic(C, run), GDI.TextSizeBasic(C, run));
    // The two counts start with different values, so they can only be equal afterwards if the
    // calls really wrote them.
    int32_t fit = -1, gdiFit = -2;
    rtl::TSize size, gdiSize;
    GI.GetTextExtentExPoint(C, run, 50, nullptr, fit, size);
    GDI.GetTextExtentExPoint(C, run, 50, nullptr, gdiFit, gdiSize);
    EXPECT_EQ(fit, gdiFit);
    EXPECT_EQ(size, gdiSize);
    // The class of the returned data tells which engine did the work: for an empty run it is the
    // GDI engine's.
    EXPECT_NE(
        dynamic_cast<TVDWinGlyphDXData *>(GI.GetGlyphDX(C, run, 0, 0, {vdgnDX}, -1, -1).get()),
        nullptr);
    // Caret positions number one more than the characters, so an empty run has exactly one. The
    // odd starting value shows that it was written.
    std::vector<int32_t> pcp = {-5};
    GI.GetCaretPositions(C, run, 0, 0, pcp, -1, -1);
    EXPECT_EQ(pcp[0], 0);
    EXPECT_EQ(GI.GetExpandableCharCount(C, run), 0);
    EXPECT_FALSE(GI.DoesTextOutSupportSpacing(run));
    EXPECT_TRUE(GI.DoesTextOutSupportSpacing(TextRun(Hebrew, true)));
}

TEST_F(UniscribeGraphicInterface, PlainRunsMeasureAsTheGDIEngine) {
    for (const std::u16string text : {u"Hello, world", u"Съешь же ещё этих мягких булок"}) {
        EXPECT_EQ(GI.TextSizeBasic(C, TextRun(text)), GDI.TextSizeBasic(C, TextRun(text)));
        const auto uni = GI.GetGlyphDX(C, TextRun(text), 0, 0, {vdgnDX, vdgnCoords}, -1, -1);
        const auto gdi = GDI.GetGlyphDX(C, TextRun(text), 0, 0, {vdgnDX, vdgnCoords}, -1, -1);
        // Without this check the comparisons below would prove little, since a run handed over to
        // the GDI engine would agree with it anyway.
        EXPECT_NE(dynamic_cast<TVDUniscribeGlyphDXData *>(uni.get()), nullptr);
        EXPECT_EQ(uni->PDX, gdi->PDX);
        EXPECT_EQ(uni->PXL, gdi->PXL);
        EXPECT_EQ(uni->PXR, gdi->PXR);
    }
}

// Long runs placed one after another, some placements alive while the next is made, give the
// edges a placement of their own run gives, whatever arrays an earlier one gave back.
TEST_F(UniscribeGraphicInterface, EdgesOfLongRunsPlacedInTurnAreTheirOwn) {
    // Wide and narrow letters alternate and the lengths go down and up, so edges left over from
    // another run would differ from the right ones.
    const std::u16string texts[] = {std::u16string(30000, u'W'), std::u16string(20000, u'i'),
                                    std::u16string(25000, u'm'), std::u16string(40000, u'.'),
                                    std::u16string(20000, u'W')};
    std::vector<std::unique_ptr<TCustomVDGlyphDXData>> alive;
    for (size_t k = 0; k < std::size(texts); ++k) {
        SCOPED_TRACE(k);
        const TVDTextRun run = TextRun(texts[k]);
        auto uni = GI.GetGlyphDX(C, run, 0, 0, {vdgnCoords}, -1, -1);
        const auto gdi = GDI.GetGlyphDX(C, run, 0, 0, {vdgnCoords}, -1, -1);
        EXPECT_EQ(uni->PXL, gdi->PXL);
        EXPECT_EQ(uni->PXR, gdi->PXR);
        // Data of even passes is kept and that of odd passes is freed at the end of the pass.
        // Later placements therefore meet both arrays still in use and arrays just given back.
        if (k % 2 == 0) {
            alive.push_back(std::move(uni));
        }
    }
}

TEST_F(UniscribeGraphicInterface, RightToLeftParagraphsStartAtTheRightEnd) {
    const std::u16string mixed = u"\u05E9\u05DC\u05D5\u05DD abc";
    const int32_t width = GI.TextSizeBasic(C, TextRun(mixed)).cx;
    std::vector<int32_t> pcp(mixed.size() + 1);
    // The reading direction comes from the canvas's text alignment, not from the run. It is set
    // explicitly before each query, and the same caret array is then filled anew.
    GI.SetTextAlign(C, 0);
    GI.GetCaretPositions(C, TextRun(mixed), 0, 0, pcp, -1, -1);
    const int32_t leftToRight = pcp[0];
    GI.SetTextAlign(C, TA_RTLREADING);
    GI.GetCaretPositions(C, TextRun(mixed), 0, 0, pcp, -1, -1);
    EXPECT_EQ(pcp[0], width); // the paragraph reads from the right
    EXPECT_LT(leftToRight, width);
    // Reading direction moves the carets but not the width, which equals the one measured before
    // the alignment was set.
    EXPECT_EQ(GI.TextSizeBasic(C, TextRun(mixed)).cx, width);
}

TEST_F(UniscribeGraphicInterface, CharacterExtraWidensEveryCharacterAndIsPutBack) {
    const std::u16string text = u"abcdefghij";
    const int32_t plain = GI.TextSizeBasic(C, TextRun(text)).cx;
    C.SetTextCharacterExtra(2);
    // Ten characters with 2 units each add 20. The canvas must still report 2 afterwards, as it
    // must after the fit counting below.
    EXPECT_EQ(GI.TextSizeBasic(C, TextRun(text)).cx, plain + 20);
    EXPECT_EQ(C.GetTextCharacterExtra(), 2);
    // Fit counting sums the widened widths.
    int32_t fit = 0;
    rtl::TSize size;
    // Measured with the extra in force, so this width already contains 3 times 2. Used as the
    // limit it must yield exactly three characters, which shows that a width equal to the limit
    // still fits.
    const int32_t threeWide = GI.TextSizeBasic(C, TextRun(text.substr(0, 3))).cx;
    std::u16string copy = text;
    GI.GetTextExtentExPoint(C, TextRun(copy), threeWide, nullptr, fit, size);
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(size.cx, threeWide);
    EXPECT_EQ(C.GetTextCharacterExtra(), 2);
    // Marks take no extra of their own.
    const std::u16string marks = u"e\u0301e\u0301";
    // The extra is cleared first so that the base width is free of it. The text has four units but
    // only two letters with a mark each, so an extra of 3 adds 6 and not 12.
    C.SetTextCharacterExtra(0);
    const int32_t unspaced = GI.TextSizeBasic(C, TextRun(marks)).cx;
    C.SetTextCharacterExtra(3);
    EXPECT_EQ(GI.TextSizeBasic(C, TextRun(marks)).cx, unspaced + 6);
}

TEST_F(UniscribeGraphicInterface, FitCountingClipsAtTheWidth) {
    const std::u16string text = u"Lorem ipsum dolor";
    const auto dx = GI.GetGlyphDX(C, TextRun(text), 0, 0, {vdgnDX}, -1, -1);
    // A reference into the glyph data, which has to stay alive for as long as the widths are used.
    const std::vector<int32_t> &w = dx->PDX;
    const int32_t five = std::accumulate(w.begin(), w.begin() + 5, 0);
    // The limits sit on the edges: one unit short of the first character gives 0, the exact width
    // of five gives 5, and one unit short of the sixth still gives 5. The largest 32-bit value
    // takes all 17 characters and must not overflow.
    struct TCase {
        int32_t MaxExtent, Fit;
    } cases[] = {{0, 0}, {w[0] - 1, 0}, {five, 5}, {five + w[5] - 1, 5}, {2147483647, 17}};
    for (const TCase &tc : cases) {
        int32_t fit = -1;
        rtl::TSize size;
        GI.MaxFit(C, TextRun(text), tc.MaxExtent, fit, size);
        EXPECT_EQ(fit, tc.Fit) << tc.MaxExtent;
        // The size returned is the width of the characters that fit, not the limit that was
        // passed.
        EXPECT_EQ(size.cx, std::accumulate(w.begin(), w.begin() + tc.Fit, 0));
    }
    std::vector<int32_t> coords(17);
    int32_t fit = 0;
    rtl::TSize size;
    // Asking for the single coordinates raises an error in this engine. The same call with a null
    // array works, as the test above does it.
    EXPECT_THROW(GI.GetTextExtentExPoint(C, TextRun(text), 100, coords.data(), fit, size),
                 rtl::EInvalidOperation);
}

// The line breaker fits a run, then measures the piece that fits and later places the whole
// item, while the canvas's font may change in between: each answer is the new font's (as the
// GDI engine, which keeps nothing between calls, gives it).
TEST_F(UniscribeGraphicInterface, MeasuringAfterAFontChangeAnswersForTheNewFont) {
    const std::u16string text = u"Съешь же ещё этих мягких французских булок";
    // Twelve units are exactly the first three words, the sort of piece a line breaker measures
    // after fitting.
    const std::u16string piece = text.substr(0, 12);
    // Each row changes one property of the font. The last changes nothing, so that repeated
    // measuring with the same font is held to the same reference.
    struct TCase {
        const char *Name;
        std::function<void(gfx::TFont &)> Change;
    } cases[] = {
        {"height", [](gfx::TFont &f) { f.SetHeight(-27); }},
        {"bold", [](gfx::TFont &f) { f.SetStyle({gfx::fsBold}); }},
        {"face", [](gfx::TFont &f) { f.SetName(u"Times New Roman"); }},
        {"nothing", [](gfx::TFont &) {}},
    };
    for (const TCase &tc : cases) {
        SCOPED_TRACE(tc.Name);
        // Each row gets its own canvas, so font changes do not add up. The engine is shared by all
        // rows, so anything it kept from the row before would show in the results.
        TTextCanvas k;
        gfx::TCanvas &c = k.Canvas();
        int32_t fit = 0;
        rtl::TSize size;
        // Measures with the old font before the change, so that the engine has worked on this very
        // text when the font is replaced.
        GI.MaxFit(c, TextRun(text), 200, fit, size);
        // The piece has to lie inside the part that fitted, or the row would not cover the case
        // described above. ASSERT ends the test in that event.
        ASSERT_GT(fit, int32_t(piece.size()));
        tc.Change(c.GetFont());
        EXPECT_EQ(GI.TextSize(c, TextRun(piece)), GDI.TextSize(c, TextRun(piece)));
        EXPECT_EQ(GI.TextSize(c, TextRun(text)), GDI.TextSize(c, TextRun(text)));
        const auto uni = GI.GetGlyphDX(c, TextRun(text), 0, 0, {vdgnDX, vdgnCoords}, -1, -1);
        const auto gdi = GDI.GetGlyphDX(c, TextRun(text), 0, 0, {vdgnDX, vdgnCoords}, -1, -1);
        EXPECT_EQ(uni->PDX, gdi->PDX);
        EXPECT_EQ(uni->PXL, gdi->PXL);
        EXPECT_EQ(uni->PXR, gdi->PXR);
    }
}

TEST_F(UniscribeGraphicInterface, JustifiedRunsAgreeInAdvancesCoordinatesAndCarets) {
    const std::u16string text = u"one two three four";
    const auto natural = GI.GetGlyphDX(C, TextRun(text), 0, 0, {vdgnDX}, -1, -1);
    const int32_t width = std::accumulate(natural->PDX.begin(), natural->PDX.end(), 0);
    // Neither way divides evenly: 25 over three spaces leaves 1, and 25 over the 17 characters
    // before the last leaves 8. The sum below therefore also shows that the remainder is not lost.
    for (int32_t spaceCount : {3, vdDistributeSpacing}) {
        const auto data =
            GI.GetGlyphDX(C, TextRun(text), spaceCount, 25, {vdgnDX, vdgnCoords}, -1, 17);
        std::vector<int32_t> pcp(text.size() + 1);
        GI.GetCaretPositions(C, TextRun(text), spaceCount, 25, pcp, -1, 17);
        EXPECT_EQ(std::accumulate(data->PDX.begin(), data->PDX.end(), 0), width + 25);
        EXPECT_EQ(data->PDX[17], natural->PDX[17]); // the right end never widens
        // A running sum of the advances. Each character's left edge and caret must equal it before
        // the advance is added and its right edge afterwards, so neighbouring characters meet
        // without gaps.
        int32_t x = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(data->PXL[i], x) << spaceCount << " " << i;
            EXPECT_EQ(pcp[i], x);
            x += data->PDX[i];
            EXPECT_EQ(data->PXR[i], x);
        }
        EXPECT_EQ(pcp.back(), width + 25);
    }
}

TEST_F(UniscribeGraphicInterface, OutermostNonExpandableCharactersAreTheLogicalEnds) {
    int32_t left = 0, right = 0;
    const std::u16string latin = u"abcd";
    // The character that must not widen is the last one in reading order. In Latin text it stands
    // at the right, index 3, and the left side has none, given as -1.
    GI.GetOutermostNonExpandableCharacters(C, TextRun(latin), {vdreLeft, vdreRight}, left, right);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, 3);
    GI.SetTextAlign(C, TA_RTLREADING);
    GI.GetOutermostNonExpandableCharacters(C, TextRun(Hebrew), {vdreLeft, vdreRight}, left, right);
    EXPECT_EQ(left, 3); // the last letter is shown leftmost
    EXPECT_EQ(right, -1);
    // With no side asked for, both results are set to -1, and the 3 from the call before does not
    // remain.
    GI.GetOutermostNonExpandableCharacters(C, TextRun(Hebrew), {}, left, right);
    EXPECT_EQ(left, -1);
    EXPECT_EQ(right, -1);
    // The count covers all four letters; the outermost one is not subtracted here.
    EXPECT_EQ(GI.GetExpandableCharCount(C, TextRun(Hebrew)), 4);
}

TEST_F(UniscribeGraphicInterface, PreferMaxFitForShortRuns) {
    // With an estimate of 10 and no extra, the change lies between lengths 35 and 45. With an
    // extra it lies at 80, eight times the estimate, where 79 is still accepted. An estimate of 0
    // accepts a length of 3 but not 4.
    struct TCase {
        int32_t Length, EstimFit, CharExtra;
        bool Expected;
    } cases[] = {{35, 10, 0, true},  {45, 10, 0, false}, {45, 10, 1, true}, {79, 10, 1, true},
                 {80, 10, 1, false}, {3, 0, 0, true},    {4, 0, 0, false}};
    for (const TCase &tc : cases) {
        // The extra is read from the canvas, so it has to be set before each call. The run itself
        // is given with a null text and only a length.
        C.SetTextCharacterExtra(tc.CharExtra);
        EXPECT_EQ(GI.PreferMaxFit(C, {nullptr, tc.Length, true}, vdmcCanvas, tc.EstimFit),
                  tc.Expected)
            << tc.Length << " " << tc.EstimFit << " " << tc.CharExtra;
    }
}

TEST_F(UniscribeGraphicInterface, MetafileOutputFoldsMarksIntoTheirBase) {
    const std::u16string text = u"e\u0301x";
    TVDUniscribeGlyphDXData data;
    data.PDX = {5, 3, 7};
    // For a metafile the mark's advance is added to its base letter, 5 plus 3 giving 8 and 0, so
    // the total of 15 is unchanged. The caller's data is altered in place.
    GI.TextOutWithDX(C, 0, 0, TextRun(text), vdtoMetafile, data);
    EXPECT_EQ(data.PDX, (std::vector<int32_t>{8, 0, 7}));
    // The advances are filled in again because the call above changed them. Output to a device
    // must leave them as they are.
    data.PDX = {5, 3, 7};
    GI.TextOutWithDX(C, 0, 0, TextRun(text), vdtoDevice, data);
    EXPECT_EQ(data.PDX, (std::vector<int32_t>{5, 3, 7}));
}

TEST_F(UniscribeGraphicInterface, WithoutAnAnalysisTheGDIOperationAnswersWhole) {
    const std::u16string text = u"Hello";
    // This takes the script engine away for more than this object, so it is loaded again further
    // down. EXPECT checks do not end a test, so a failed one in between does not prevent that.
    FreeUniscribe();
    EXPECT_FALSE(IsUniscribeAvailable());
    EXPECT_EQ(GI.TextSizeBasic(C, TextRun(text)), GDI.TextSizeBasic(C, TextRun(text)));
    // The GDI glyph data measures coordinates with the GDI extents, not with this engine's.
    const auto data = GI.GetGlyphDX(C, TextRun(text), 0, 0, {vdgnDX, vdgnCoords}, -1, -1);
    EXPECT_NE(dynamic_cast<TVDWinGlyphDXData *>(data.get()), nullptr);
    EXPECT_EQ(data->PXR, GDI.GetGlyphDX(C, TextRun(text), 0, 0, {vdgnCoords}, -1, -1)->PXR);
    std::vector<int32_t> pcp(6);
    // Five characters need six carets. Although a space count of 2 and an extra of 4 are passed,
    // the last caret stands at the plain width of the run.
    GI.GetCaretPositions(C, TextRun(text), 2, 4, pcp, -1, -1);
    EXPECT_EQ(pcp[5], GDI.TextSizeBasic(C, TextRun(text)).cx);
    {
        // A style made while the script engine is away must offer another graphic interface. It
        // goes out of scope before the reload, and the check after that uses a new style.
        TVDStyle sheet(nullptr);
        EXPECT_EQ(dynamic_cast<TVDUniscribeGraphicInterface *>(&sheet.GetGraphicInterface()),
                  nullptr);
    }
    LoadUniscribe();
    EXPECT_TRUE(IsUniscribeAvailable());
    TVDStyle sheet(nullptr);
    EXPECT_NE(dynamic_cast<TVDUniscribeGraphicInterface *>(&sheet.GetGraphicInterface()), nullptr);
}
