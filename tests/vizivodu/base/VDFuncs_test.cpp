// Shared routines: numbering, colours under the colour modes, luminance, units, screen and
// device conversions, tab expansion and the rotation transform.
#include "vizivodu/base/VDFuncs.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/Exceptions.h"

#include "tests/vizivodu/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vizivodu;

TEST(VDFuncs, RoundQuotientTiesGoToEven) {
    struct TCase {
        int64_t Numerator, Denominator, Expected;
    };
    // 2.5 goes to 2 and 3.5 to 4, so the cases fail for rounding half up as well as for
    // truncation. 6 / -4 is -1.5 and must give -2, which checks that the sign of the denominator
    // counts too.
    const TCase cases[] = {{5, 2, 2}, {7, 2, 4},   {-5, 2, -2}, {-7, 2, -4}, {1, 3, 0},
                           {2, 3, 1}, {-2, 3, -1}, {6, -4, -2}, {0, 5, 0},   {15, 10, 2}};
    for (const TCase &c : cases) {
        EXPECT_EQ(RoundQuotient(c.Numerator, c.Denominator), c.Expected)
            << c.Numerator << " / " << c.Denominator;
    }
}

TEST(VDFuncs, RomanNumeralsAndLetters) {
    struct TCase {
        int32_t N;
        const char16_t *Roman;
        const char16_t *Letters;
    };
    // Letters count without a zero digit: A to Z take 1 to 26, AA to ZZ take 27 to 702, and 703
    // starts AAA. BXR is 2 * 676 + 24 * 26 + 18 = 1994. Zero and negative numbers have no numeral
    // in either form and give a question mark.
    const TCase cases[] = {
        {0, u"?", u"?"},         {-3, u"?", u"?"},         {1, u"I", u"A"},
        {4, u"IV", u"D"},        {26, u"XXVI", u"Z"},      {27, u"XXVII", u"AA"},
        {28, u"XXVIII", u"AB"},  {52, u"LII", u"AZ"},      {53, u"LIII", u"BA"},
        {702, u"DCCII", u"ZZ"},  {703, u"DCCIII", u"AAA"}, {1994, u"MCMXCIV", u"BXR"},
        {4000, u"MMMM", u"EWV"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(IntToRoman(c.N), c.Roman) << c.N;
        EXPECT_EQ(IntToLetters(c.N), c.Letters) << c.N;
    }
    // A counter from a file can reach two thousand million: no numeral of a million letters.
    EXPECT_EQ(IntToRoman(MaxRomanNumber), std::u16string(1000, u'M'));
    // The limit itself still gives a numeral, 1000 letters M for one million; the next number up
    // already falls back to the question mark.
    EXPECT_EQ(IntToRoman(MaxRomanNumber + 1), u"?");
    EXPECT_EQ(IntToRoman(std::numeric_limits<int32_t>::max()), u"?");
}

TEST(VDFuncs, LuminanceGreyAndScaledLuminance) {
    EXPECT_EQ(GetColorLuminance(gfx::clWhite), 255);
    EXPECT_EQ(GetColorLuminance(gfx::clRed), 76);   // 76.5 to even
    EXPECT_EQ(GetColorLuminance(gfx::clLime), 150); // 150.45
    EXPECT_EQ(GetColorLuminance(gfx::clBlue), 28);  // 28.05
    // The colour is named by its role and not by its red, green and blue parts; it has to be
    // resolved to black before the luminance can come out as 0.
    EXPECT_EQ(GetColorLuminance(gfx::clWindowText), 0);
    EXPECT_EQ(ColorToGray(gfx::clRed), gfx::RGB(76, 76, 76));
    // clNone stands for no colour, so it must come back unchanged and not turn into a grey that
    // would then be painted.
    EXPECT_EQ(ColorToGray(gfx::clNone), gfx::clNone);
    EXPECT_EQ(ScaleColorLuminance(gfx::clRed, 1.0f), gfx::clRed);
    // Half of 255 is 127.5. Red at half luminance gives 128 in its channel (clMaroon), while white
    // on the next line gives 127 in each, so a change in the rounding steps shows up in one of the
    // two.
    EXPECT_EQ(ScaleColorLuminance(gfx::clRed, 0.5f), gfx::clMaroon);
    EXPECT_EQ(ScaleColorLuminance(gfx::clWhite, 0.5f), gfx::RGB(127, 127, 127));
    // A factor above 1 cannot push a channel past 255: white stays white and does not wrap round.
    EXPECT_EQ(ScaleColorLuminance(gfx::clWhite, 3.0f), gfx::clWhite);
}

TEST(VDFuncs, ColoursUnderTheColourModes) {
    const TColor lightGrey = gfx::RGB(200, 200, 200);
    struct TCase {
        TColor Color;
        TVDColorMode Mode;
        // Text and background are kept apart because the two-tone modes split them: light grey
        // under vdcmBlackAndWhite becomes black as text but white as background. White stays white
        // in both, and clNone is passed through.
        TColor Text, Back;
    };
    const TCase cases[] = {
        {gfx::clBtnFace, vdcmColor, gfx::clBtnFace, gfx::clBtnFace},
        {gfx::clBtnFace, vdcmPrinterColor, gfx::clSilver, gfx::clSilver},
        {gfx::clScrollBar, vdcmPrinterColor, gfx::clSilver, gfx::clSilver},
        {gfx::clWindow, vdcmPrinterColor, gfx::clWhite, gfx::clWhite},
        {gfx::clBtnHighlight, vdcmPrinterColor, gfx::clWhite, gfx::clWhite},
        {gfx::clWindowText, vdcmPrinterColor, gfx::clBlack, gfx::clBlack},
        {gfx::clBtnShadow, vdcmPrinterColor, gfx::clGray, gfx::clGray},
        {gfx::clHighlight, vdcmPrinterColor, gfx::clHighlight, gfx::clHighlight},
        {gfx::clRed, vdcmGrayScale, gfx::RGB(76, 76, 76), gfx::RGB(76, 76, 76)},
        {gfx::clBtnFace, vdcmGrayScale, gfx::clSilver, gfx::clSilver},
        {lightGrey, vdcmBlackAndWhite, gfx::clBlack, gfx::clWhite},
        {gfx::clWhite, vdcmBlackAndWhite, gfx::clWhite, gfx::clWhite},
        {gfx::clWindow, vdcmBlackOnWhite, gfx::clWhite, gfx::clWhite},
        {gfx::clNavy, vdcmBlackOnWhite, gfx::clBlack, gfx::clWhite},
        {gfx::clNone, vdcmBlackAndWhite, gfx::clNone, gfx::clNone},
        {gfx::clNone, vdcmGrayScale, gfx::clNone, gfx::clNone},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(GetTextColorForMode(c.Color, c.Mode), c.Text)
            << std::hex << c.Color << " " << int(c.Mode);
        EXPECT_EQ(GetBackColorForMode(c.Color, c.Mode), c.Back)
            << std::hex << c.Color << " " << int(c.Mode);
    }
}

TEST(VDFuncs, OpacitySizesAndThickness) {
    EXPECT_EQ(OpacityToAlpha(-1), 0);
    EXPECT_EQ(OpacityToAlpha(0), 0);
    // 100000 is full opacity, so 50000 gives 127.5, rounded to 128. Values outside 0 to 100000 are
    // clamped, as the cases -1 and 200000 show.
    EXPECT_EQ(OpacityToAlpha(50000), 128);
    EXPECT_EQ(OpacityToAlpha(99999), 255);
    EXPECT_EQ(OpacityToAlpha(200000), 255);
    EXPECT_EQ(OpacityToAlpha(1000), 3); // 2.55

    // The size is two thirds of the font size, rounded to the nearest: 10 gives 6.67 and so 7, 4
    // gives 2.67 and so 3.
    EXPECT_EQ(GetSubSuperScriptSize(12), 8);
    EXPECT_EQ(GetSubSuperScriptSize(10), 7);
    EXPECT_EQ(GetSubSuperScriptSize(4), 3);
    EXPECT_EQ(GetSubSuperScriptSize(3), 2);

    struct TCase {
        int32_t Size, Thickness;
    };
    // The thickness fits the size divided by 15, rounded, and is at least 1: 22 / 15 is 1.47 and
    // gives 1, 23 / 15 is 1.53 and gives 2. The sign of the size is ignored, and the pairs 22 and
    // 23, 37 and 38 stand on both sides of a step.
    const TCase cases[] = {{0, 1}, {22, 1}, {-22, 1}, {23, 2}, {37, 2}, {38, 3}, {-38, 3}, {53, 4}};
    for (const TCase &c : cases) {
        EXPECT_EQ(GetUnderlineThickness(c.Size), c.Thickness) << c.Size;
    }
}

TEST(VDFuncs, StringsAndIntegers) {
    // Each tab becomes a fixed number of spaces wherever it stands; it does not advance to a tab
    // stop. With a count of 0 the tabs just disappear.
    EXPECT_EQ(ExpandTabsAnsi("a\tb\t", 2), "a  b  ");
    EXPECT_EQ(ExpandTabsAnsi("a\tb", 0), "ab");
    // These are 16-bit characters stored low byte first: a letter, a tab and U+0109. The last has
    // 0x09 as its low byte and must survive, so the expansion has to compare whole characters and
    // not bytes. The length is passed explicitly because the literal contains zero bytes.
    const TVDRawByteString raw("a\0\t\0\t\x01", 6);
    EXPECT_EQ(ExpandTabsRawUnicode(raw, 2), TVDRawByteString("a\0 \0 \0\t\x01", 8));
    EXPECT_TRUE(AreTagsEqual(CopyItemTag(u"tag"), u"tag"));
    AnsiString a = "x", b = "y";
    SwapAnsiStrings(a, b);
    EXPECT_EQ(a + b, "yx");
    EXPECT_TRUE(IsHorizontalFontName(u"Arial"));
    // A leading @ marks the vertical variant of a font in Windows font lists. An empty name does
    // not count as horizontal either.
    EXPECT_FALSE(IsHorizontalFontName(u"@Arial"));
    EXPECT_FALSE(IsHorizontalFontName(u""));
    EXPECT_EQ(ClampToNonNegative(-4), 0);
    EXPECT_EQ(ClampToNonNegative(4), 4);
    EXPECT_EQ(SignOf(-9), -1);
    EXPECT_EQ(SignOf(0), 0);
    EXPECT_EQ(SignOf(3), 1);
    // The rectangle is given as left, top, width and height, and its far edges lie outside: with
    // left 10 and width 5, x = 10 is in and x = 15 is out.
    EXPECT_TRUE(PointInBounds(10, 20, 10, 20, 5, 5));
    EXPECT_FALSE(PointInBounds(15, 20, 10, 20, 5, 5));
    EXPECT_FALSE(PointInBounds(10, 25, 10, 20, 5, 5));
}

TEST(VDFuncs, UnitsOfThePage) {
    // Only the pixel unit depends on this setting: 1440 twips / 96 pixels gives the 15 expected
    // below. The other units are fixed fractions of an inch.
    test::TPixelsPerInchOverride ppi(96);
    EXPECT_EQ(VDUnitsToTwips(vduInches, 1), 1440);
    // 1440 / 2.54 is 566.93, which is rounded to 567 and not cut to 566.
    EXPECT_EQ(VDUnitsToTwips(vduCentimeters, 1), 567);
    EXPECT_EQ(VDUnitsToTwips(vduPoints, 1), 20);
    EXPECT_EQ(VDUnitsToTwips(vduPixels, 1), 15);
    EXPECT_EQ(VDUnitsToTwips(vduPicas, 1), 240);
    EXPECT_DOUBLE_EQ(double(TwipsToVDUnits(720, vduMillimeters)), 12.7);
    EXPECT_DOUBLE_EQ(double(ConvertVDUnits(vduMillimeters, vduInches, 25.4L)), 1.0);
    // The resolution comes before the value: 10 mm at 600 pixels per inch is 236.2, and 6 points
    // at 96 are 6 * 96 / 72 = 8.
    EXPECT_EQ(VDUnitsToPixelsAtPPI(vduMillimeters, 600, 10), 236);
    EXPECT_EQ(VDUnitsToPixelsAtPPI(vduPoints, 96, 6), 8);
    // The second override takes effect while the first is still in scope, so the pixel unit has to
    // read the current resolution at each call.
    test::TPixelsPerInchOverride wide(120);
    EXPECT_DOUBLE_EQ(double(GetUnitsPerInch(vduPixels)), 120.0);
}

TEST(VDFuncs, ScreenAndDevice) {
    // The horizontal and vertical device resolutions differ on purpose, so that a conversion using
    // the wrong axis gives a wrong number.
    const TVDScreenAndDevice sad{96, 96, 600, 300, 0, 0};
    EXPECT_EQ(ScreenToDeviceX(96, sad), 600);
    EXPECT_EQ(ScreenToDeviceY(96, sad), 300);
    EXPECT_EQ(DeviceToScreenX(601, sad), 96);
    EXPECT_EQ(DeviceToScreenY(5, sad), 2); // 1.6
    // MulDiv rounds a tie away from zero.
    const TVDScreenAndDevice twice{96, 96, 192, 192, 0, 0};
    // 5 * 96 / 192 is 2.5 and becomes 3 here, whereas RoundQuotient would give 2; the two
    // roundings are not interchangeable.
    EXPECT_EQ(DeviceToScreenX(5, twice), 3);
    EXPECT_EQ(DeviceToScreenX(-5, twice), -3);
    rtl::TRect r = rtl::Rect(600, 300, 1200, 600);
    DeviceRectToScreen(r, sad);
    EXPECT_EQ(r, rtl::Rect(96, 96, 192, 192));
}

TEST(VDFuncs, RotationTransforms) {
    struct TCase {
        TVDDocRotation Rotation;
        TVDVerticalAlign Align;
        // The order is eM11, eM12, eM21, eM22, eDx, eDy. Only the shift depends on the alignment.
        // Unrotated or at 180 degrees the spare room is 50 - 20 = 30, so the middle moves eDy by
        // 15; at 90 and 270 it is 100 - 20 = 80 across the width, so the middle moves eDx by 40.
        TXForm Expected;
    };
    // Content 20 high in an area of 100 x 50 at (2, 3).
    const TCase cases[] = {
        {vdrotNone, vdveraTop, {1, 0, 0, 1, 0, 0}},
        {vdrotNone, vdveraMiddle, {1, 0, 0, 1, 0, 15}},
        {vdrotNone, vdveraBottom, {1, 0, 0, 1, 0, 30}},
        {vdrot90, vdveraTop, {0, 1, -1, 0, 95, -1}},
        {vdrot90, vdveraMiddle, {0, 1, -1, 0, 55, -1}},
        {vdrot90, vdveraBottom, {0, 1, -1, 0, 15, -1}},
        {vdrot180, vdveraTop, {-1, 0, 0, -1, 96, 44}},
        {vdrot180, vdveraMiddle, {-1, 0, 0, -1, 96, 29}},
        {vdrot180, vdveraBottom, {-1, 0, 0, -1, 96, 14}},
        {vdrot270, vdveraTop, {0, -1, 1, 0, 1, 45}},
        {vdrot270, vdveraMiddle, {0, -1, 1, 0, 41, 45}},
        {vdrot270, vdveraBottom, {0, -1, 1, 0, 81, 45}},
    };
    for (const TCase &c : cases) {
        const TXForm xf = GetRotationXForm(c.Rotation, 2, 3, 100, 50, 20, c.Align);
        EXPECT_EQ(xf, c.Expected) << int(c.Rotation) << " " << int(c.Align) << ": " << xf.eM11
                                  << " " << xf.eM12 << " " << xf.eM21 << " " << xf.eM22 << " "
                                  << xf.eDx << " " << xf.eDy;
    }
    // Half of the spare 21 - 10 stays 5.5: the shift is not rounded to a whole unit.
    EXPECT_FLOAT_EQ(GetRotationXForm(vdrotNone, 0, 0, 10, 21, 10, vdveraMiddle).eDy, 5.5f);
}

TEST(VDFuncs, RandomIdentifiersFollowTheSeed) {
    SetRandomSeedForTesting(7);
    const int32_t first = VDRandom(2147483647);
    // Setting the same seed again must restart the sequence, so that the next draw repeats the
    // first one.
    SetRandomSeedForTesting(7);
    EXPECT_EQ(VDRandom(2147483647), first);
    for (int i = 0; i < 100; ++i) {
        // The argument is an exclusive upper bound: 10 allows 0 to 9.
        const int32_t v = VDRandom(10);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 10);
    }
}

// A clipboard that stays locked: five attempts with 250, 500, 750 and 1000 ms between them
// (2.5 seconds), then the error; one that opens at the third attempt waits 750 ms.
TEST(VDFuncs, OpeningALockedClipboardRetriesThenRaises) {
    struct TCase {
        int FailuresBeforeOpen;
        std::vector<int32_t> Waits;
        bool Raises;
    };
    for (const TCase &c : {TCase{0, {}, false}, TCase{2, {250, 500}, false},
                           TCase{99, {250, 500, 750, 1000}, true}}) {
        int attempts = 0;
        std::vector<int32_t> waits;
        auto open = [&] {
            // The counter goes up on every call, including the one that succeeds, so it holds the
            // number of attempts afterwards. 99 failures are more than the retries can outlast.
            if (attempts++ < c.FailuresBeforeOpen) {
                throw gfx::EClipboardException(u"Cannot open clipboard: Access is denied");
            }
        };
        // The waits are recorded and not slept, so the test runs at once and can compare the exact
        // delays.
        auto wait = [&](int32_t ms) { waits.push_back(ms); };
        if (c.Raises) {
            EXPECT_THROW(OpenClipboardWithRetry(open, wait), gfx::EClipboardException);
            EXPECT_EQ(attempts, 5);
        } else {
            EXPECT_TRUE(OpenClipboardWithRetry(open, wait));
        }
        EXPECT_EQ(waits, c.Waits) << c.FailuresBeforeOpen;
    }
    // A failure that is not the clipboard's own (no error object, or another error) is not
    // retried.
    int attempts = 0;
    EXPECT_THROW(OpenClipboardWithRetry([&] { ++attempts, throw 1; }, [](int32_t) {}), int);
    EXPECT_EQ(attempts, 1);
    attempts = 0;
    std::vector<int32_t> waits;
    EXPECT_THROW(
        OpenClipboardWithRetry([&] { ++attempts, throw rtl::EOutOfMemory(u"Out of memory"); },
                               [&](int32_t ms) { waits.push_back(ms); }),
        rtl::EOutOfMemory);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(waits.empty());
    // With the default arguments the clipboard is really opened and left open for the caller,
    // hence the Close that follows.
    EXPECT_TRUE(OpenClipboardWithRetry());
    gfx::Clipboard().Close();
}
