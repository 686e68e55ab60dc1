// Shared colour, numbering, string, unit and rotation routines.
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDFuncs_Cursors.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/Font.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Cursors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>
#include <thread>
#include <utility>

namespace vizivodu {

// Converts colours, numbers, strings, units and rotations between the forms the library needs.
// RoundQuotient does the exact halves-to-even rounding for line spacing, opacity and script sizes,
// whereas screen/device conversions go through MulDiv and unit conversions through long double, so
// the same half can round differently. The colour-mode routines replace system colours first and
// only then reduce to grey or to black and white. Unit conversions meet in GetUnitsPerInch, whose
// pixel answer follows the global PixelsPerInchOverride. The clipboard and cursor routines at the
// end act on platform objects instead of plain values.
bool ReadWholeInteger(std::string_view text, int32_t &value) {
    int32_t result = 0;
    // from_chars skips no blanks, accepts no plus sign and stops at the first character that is
    // not a digit, so "12a" converts but ends early and is refused by the end test. Empty text and
    // numbers outside int32_t come back as errors.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    // Written only on success, so a default that the caller put into value survives a failed read.
    value = result;
    return true;
}

using gfx::TColor;

int32_t GetScreenPixelsPerInchY() {
    return PixelsPerInchOverride > 0 ? PixelsPerInchOverride : gfx::ScreenPixelsPerInch;
}

int32_t LineSpacingIn240ths(int32_t percent) {
    // One percent is 2.4 units, so the half unit at most lost here is about 0.2 percent and
    // disappears when read back: 101 gives 242.4, kept as 242, which is 100.83 percent and rounds
    // to 101 again.
    return int32_t(RoundQuotient(int64_t(percent) * 240, 100));
}

int64_t RoundQuotient(int64_t numerator, int64_t denominator) {
    // The remainder tests below hold only for a positive divisor, so the sign moves to the
    // numerator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Integer division truncates toward zero, so -7 / 2 first gives -3 with remainder -1; the
    // correction turns that into -4 with remainder 1, the floor.
    int64_t quotient = numerator / denominator;
    int64_t remainder = numerator % denominator;
    // Bring the remainder into [0, denominator) so that quotient is the floor.
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    // Comparing twice the remainder with the denominator finds halves without floating point. On a
    // tie only an odd quotient moves up: 5 / 2 stays 2, 7 / 2 becomes 4, and -7 / 2 stays -4.
    const int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0)) {
        ++quotient;
    }
    return quotient;
}

namespace {

// Seeded on first use and shared by VDRandom and SetRandomSeedForTesting, so a new seed governs
// every later draw in the process.
std::mt19937 &Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

} // namespace

int32_t VDRandom(int32_t range) {
    // Both bounds of the distribution are inclusive, hence range - 1; a range of 1 gives 0, and a
    // smaller one would put the upper bound below the lower, which the distribution does not
    // allow.
    return std::uniform_int_distribution<int32_t>(0, range - 1)(Generator());
}

void SetRandomSeedForTesting(uint32_t seed) {
    // The standard fixes the engine's sequence but not how the distribution maps it to a range, so
    // the numbers for one seed may differ between standard libraries.
    Generator().seed(seed);
}

// ---- Colours ------------------------------------------------------------------------------

int32_t GetColorLuminance(TColor color) {
    const uint32_t rgb = gfx::ColorToRGB(color);
    // The weights add up to 1, so a grey keeps its value, while pure green gives 150.45 and so
    // 150.
    return static_cast<int32_t>(rtl::Round(
        0.3L * gfx::GetRValue(rgb) + 0.59L * gfx::GetGValue(rgb) + 0.11L * gfx::GetBValue(rgb)));
}

TColor ColorToGray(TColor color) {
    if (color == gfx::clNone) {
        return color;
    }
    const uint8_t grey = static_cast<uint8_t>(std::min(GetColorLuminance(color), 255));
    return gfx::RGB(grey, grey, grey);
}

namespace {

// The hue-luminance-saturation model on the 0 to 240 scale that the platform's colour
// routines use (the classic algorithm with HLSMAX 240 and RGBMAX 255; an undefined hue is
// 160, two thirds of the scale).
constexpr int HLSMax = 240;
constexpr int RGBMax = 255;
constexpr int UndefinedHue = HLSMax * 2 / 3;

// Each part runs from 0 to HLSMax. H is a position on a circle, and it carries no meaning when S
// is 0.
struct THLS {
    int H;
    int L;
    int S;
};

THLS RGBToHLS(uint32_t rgb) {
    const int r = gfx::GetRValue(rgb);
    const int g = gfx::GetGValue(rgb);
    const int b = gfx::GetBValue(rgb);
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    THLS hls{};
    // Adding RGBMax, half the divisor, rounds to nearest: black gives 0 and white 240.
    hls.L = ((cMax + cMin) * HLSMax + RGBMax) / (2 * RGBMax);
    // Greys leave here because the hue formulas divide by the spread between the channels, which
    // is 0 for them.
    if (cMax == cMin) {
        hls.S = 0;
        hls.H = UndefinedHue;
        return hls;
    }
    const int delta = cMax - cMin;
    // Saturation is the spread relative to the widest one possible at this lightness, measured
    // from black in the lower half and from white in the upper. Neither divisor can be 0 once the
    // channels differ.
    if (hls.L <= HLSMax / 2) {
        hls.S = (delta * HLSMax + (cMax + cMin) / 2) / (cMax + cMin);
    } else {
        hls.S = (delta * HLSMax + (2 * RGBMax - cMax - cMin) / 2) / (2 * RGBMax - cMax - cMin);
    }
    // Each delta is the channel's distance below the largest one, scaled to 0 to 40, a sixth of
    // the hue circle.
    const int rDelta = ((cMax - r) * (HLSMax / 6) + delta / 2) / delta;
    const int gDelta = ((cMax - g) * (HLSMax / 6) + delta / 2) / delta;
    const int bDelta = ((cMax - b) * (HLSMax / 6) + delta / 2) / delta;
    // The largest channel picks the base hue (red 0, green 80, blue 160) and the other two shift
    // it by up to 40. Ties go to red, then green: magenta counts as red and gives 0 - 40, which
    // wraps to 200 below.
    if (r == cMax) {
        hls.H = bDelta - gDelta;
    } else if (g == cMax) {
        hls.H = HLSMax / 3 + rDelta - bDelta;
    } else {
        hls.H = 2 * HLSMax / 3 + gDelta - rDelta;
    }
    if (hls.H < 0) {
        hls.H += HLSMax;
    }
    if (hls.H > HLSMax) {
        hls.H -= HLSMax;
    }
    return hls;
}

// Gives one channel's level for a hue: a rise from n1 to n2 over the first sixth of the circle, n2
// up to the half, a fall until two thirds, then n1. One wrap each way is enough because callers
// shift a hue by a third of the circle at most.
int HueToRGB(int n1, int n2, int hue) {
    if (hue < 0) {
        hue += HLSMax;
    }
    if (hue > HLSMax) {
        hue -= HLSMax;
    }
    if (hue < HLSMax / 6) {
        return n1 + ((n2 - n1) * hue + HLSMax / 12) / (HLSMax / 6);
    }
    if (hue < HLSMax / 2) {
        return n2;
    }
    if (hue < HLSMax * 2 / 3) {
        return n1 + ((n2 - n1) * (HLSMax * 2 / 3 - hue) + HLSMax / 12) / (HLSMax / 6);
    }
    return n1;
}

TColor HLSToRGB(const THLS &hls) {
    if (hls.S == 0) {
        const auto grey = static_cast<uint8_t>(hls.L * RGBMax / HLSMax);
        return gfx::RGB(grey, grey, grey);
    }
    // magic2 is the level of the strongest channel and magic1 that of the weakest, placed so that
    // their mean is L. Pure green (H 80, L 120, S 240) gives 240 and 0.
    const int magic2 = hls.L <= HLSMax / 2 ? (hls.L * (HLSMax + hls.S) + HLSMax / 2) / HLSMax
                                           : hls.L + hls.S - (hls.L * hls.S + HLSMax / 2) / HLSMax;
    const int magic1 = 2 * hls.L - magic2;
    auto channel = [&](int hue) {
        const int v = (HueToRGB(magic1, magic2, hue) * RGBMax + HLSMax / 2) / HLSMax;
        return static_cast<uint8_t>(std::clamp(v, 0, RGBMax));
    };
    // One curve serves all three channels, read a third of the circle ahead for red and a third
    // behind for blue.
    return gfx::RGB(channel(hls.H + HLSMax / 3), channel(hls.H), channel(hls.H - HLSMax / 3));
}

} // namespace

TColor ScaleColorLuminance(TColor color, float factor) {
    THLS hls = RGBToHLS(gfx::ColorToRGB(color));
    // Clamping happens in 64 bits before narrowing, so a large factor ends at white. Even factor 1
    // is not an exact round trip: grey 128 becomes L 120 and returns as 127.
    hls.L = static_cast<int>(std::clamp<int64_t>(rtl::Round(double(hls.L) * factor), 0, HLSMax));
    return HLSToRGB(hls);
}

TColor ResolveSysColorForPrinting(TColor color) {
    // The cases match the system colour constants themselves, so this must run before ColorToRGB;
    // a colour already resolved falls through to default.
    switch (color) {
    case gfx::clScrollBar:
    case gfx::clBtnFace:
        return gfx::clSilver;
    case gfx::clWindow:
    case gfx::clBtnHighlight:
        return gfx::clWhite;
    case gfx::clWindowText:
        return gfx::clBlack;
    case gfx::clBtnShadow:
        return gfx::clGray;
    default:
        return color;
    }
}

TColor GetTextColorForMode(TColor color, TVDColorMode mode) {
    if (color == gfx::clNone) {
        return color;
    }
    switch (mode) {
    case vdcmColor:
        return color;
    case vdcmPrinterColor:
        return ResolveSysColorForPrinting(color);
    case vdcmGrayScale:
        return ColorToGray(ResolveSysColorForPrinting(color));
    case vdcmBlackAndWhite:
    case vdcmBlackOnWhite:
        break;
    }
    // The comparison uses the resolved value, so a system colour that currently resolves to white
    // also counts as white. Anything else, even silver, turns black.
    return gfx::ColorToRGB(ResolveSysColorForPrinting(color)) == uint32_t(gfx::clWhite)
               ? gfx::clWhite
               : gfx::clBlack;
}

TColor GetBackColorForMode(TColor color, TVDColorMode mode) {
    // Tested before the modes, as the black-and-white ones would otherwise turn "no fill" into a
    // white fill.
    if (color == gfx::clNone) {
        return color;
    }
    switch (mode) {
    case vdcmColor:
        return color;
    case vdcmPrinterColor:
        return ResolveSysColorForPrinting(color);
    case vdcmGrayScale:
        return ColorToGray(ResolveSysColorForPrinting(color));
    case vdcmBlackAndWhite:
    case vdcmBlackOnWhite:
        break;
    }
    return gfx::clWhite;
}

uint8_t OpacityToAlpha(TVDOpacity opacity) {
    if (opacity <= 0) {
        return 0;
    }
    if (opacity >= 100000) {
        return 255;
    }
    // Opacity counts in thousandths of a percent; 50000 gives 127.5, a tie that goes to the even
    // 128.
    return static_cast<uint8_t>(RoundQuotient(int64_t(opacity) * 255, 100000));
}

// ---- Numbering ----------------------------------------------------------------------------

UnicodeString IntToRoman(int32_t n) {
    // Beyond a million the numeral is over a thousand letters; a counter read from a file (up
    // to two thousand million) must not make megabytes of text for every number.
    if (n < 1 || n > MaxRomanNumber) {
        return u"?";
    }
    // The order must stay descending with the subtractive pairs in place, since the loop takes the
    // largest value that fits: 1994 gives M, CM, XC, IV.
    static constexpr std::array<std::pair<int32_t, const char16_t *>, 13> Table = {{
        {1000, u"M"},
        {900, u"CM"},
        {500, u"D"},
        {400, u"CD"},
        {100, u"C"},
        {90, u"XC"},
        {50, u"L"},
        {40, u"XL"},
        {10, u"X"},
        {9, u"IX"},
        {5, u"V"},
        {4, u"IV"},
        {1, u"I"},
    }};
    UnicodeString result;
    for (const auto &[value, text] : Table) {
        while (n >= value) {
            result += text;
            n -= value;
        }
    }
    return result;
}

UnicodeString IntToLetters(int32_t n) {
    if (n < 1) {
        return u"?";
    }
    UnicodeString result;
    while (n > 0) {
        // Letters stand for 1 to 26 with no zero, so one is taken off before each division: 28
        // becomes 27, giving B and carrying 1, which becomes 0 and gives A, hence "AB". The last
        // letter comes out first, so each is put in front.
        --n;
        result.insert(result.begin(), char16_t(u'A' + n % 26));
        n /= 26;
    }
    return result;
}

int32_t GetSubSuperScriptSize(int32_t sizePoints) {
    return static_cast<int32_t>(RoundQuotient(int64_t(sizePoints) * 2, 3));
}

int32_t GetUnderlineThickness(int32_t fontSize) {
    // Widened before taking the absolute value, because the smallest int32_t has no positive
    // counterpart. Sizes 23 to 37 give 2, and 38 gives 3.
    const int64_t size = std::llabs(int64_t(fontSize));
    return size <= 22 ? 1 : static_cast<int32_t>((size - 23) / 15 + 2);
}

// ---- Strings ------------------------------------------------------------------------------

AnsiString ExpandTabsAnsi(const AnsiString &s, int32_t n) {
    // Without the max, a negative n would become an enormous size_t length.
    const AnsiString blanks(static_cast<size_t>(std::max(n, 0)), ' ');
    AnsiString result;
    result.reserve(s.size());
    for (char c : s) {
        if (c == '\t') {
            result += blanks;
        } else {
            result.push_back(c);
        }
    }
    return result;
}

TVDRawByteString ExpandTabsRawUnicode(const TVDRawByteString &s, int32_t n) {
    TVDRawByteString blanks;
    for (int32_t i = 0; i < n; ++i) {
        // The length is passed explicitly because the second byte is NUL, where a plain C string
        // would end.
        blanks += AnsiString(" \0", 2);
    }
    TVDRawByteString result;
    result.reserve(s.size());
    size_t i = 0;
    for (; i + 1 < s.size(); i += 2) {
        // Both bytes of a code unit are tested, and the loop moves by whole units, so a byte 9
        // inside another character, such as U+0109, is not taken for a tab.
        if (s[i] == '\t' && s[i + 1] == '\0') {
            result += blanks;
        } else {
            result.append(s, i, 2);
        }
    }
    result.append(s, i, s.size() - i);
    return result;
}

void SwapAnsiStrings(AnsiString &a, AnsiString &b) {
    a.swap(b);
}

bool IsHorizontalFontName(const UnicodeString &name) {
    return !name.empty() && name[0] != u'@';
}

// ---- Resolution and units -----------------------------------------------------------------

int32_t ScreenToDeviceX(int32_t value, const TVDScreenAndDevice &sad) {
    // The record's resolutions must be filled in first, as each is a divisor in one direction.
    // From 96 to 600 per inch, 10 gives 62.5 and so 63.
    return gfx::MulDiv(value, sad.ppixDevice, sad.ppixScreen);
}

int32_t ScreenToDeviceY(int32_t value, const TVDScreenAndDevice &sad) {
    return gfx::MulDiv(value, sad.ppiyDevice, sad.ppiyScreen);
}

int32_t DeviceToScreenX(int32_t value, const TVDScreenAndDevice &sad) {
    return gfx::MulDiv(value, sad.ppixScreen, sad.ppixDevice);
}

int32_t DeviceToScreenY(int32_t value, const TVDScreenAndDevice &sad) {
    return gfx::MulDiv(value, sad.ppiyScreen, sad.ppiyDevice);
}

rtl::TRect ClampedBounds(int64_t left, int64_t top, int64_t width, int64_t height) {
    const auto edge = [](int64_t v) {
        return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    // The far edges are added in 64 bits and clamped afterwards, so a huge width stops at the
    // largest integer instead of wrapping to a negative edge.
    return rtl::Rect(edge(left), edge(top), edge(left + width), edge(top + height));
}

void DeviceRectToScreen(rtl::TRect &rect, const TVDScreenAndDevice &sad) {
    // Edges are converted one by one, not as origin and size, so rectangles that share an edge in
    // device pixels still share it on the screen.
    rect.Left = DeviceToScreenX(rect.Left, sad);
    rect.Right = DeviceToScreenX(rect.Right, sad);
    rect.Top = DeviceToScreenY(rect.Top, sad);
    rect.Bottom = DeviceToScreenY(rect.Bottom, sad);
}

long double GetUnitsPerInch(TVDUnits units) {
    switch (units) {
    case vduInches:
        return 1.0L;
    case vduCentimeters:
        return 2.54L;
    case vduMillimeters:
        return 25.4L;
    case vduPicas:
        return 6.0L;
    case vduPixels:
        return GetScreenPixelsPerInchY();
    case vduPoints:
        return 72.0L;
    }
    return 1.0L;
}

int32_t VDUnitsToTwips(TVDUnits units, TVDLength value) {
    return static_cast<int32_t>(rtl::Round(value * 1440.0L / GetUnitsPerInch(units)));
}

TVDLength TwipsToVDUnits(int32_t value, TVDUnits units) {
    return GetUnitsPerInch(units) * value / 1440.0L;
}

TVDLength ConvertVDUnits(TVDUnits fromUnits, TVDUnits toUnits, TVDLength value) {
    return value * GetUnitsPerInch(toUnits) / GetUnitsPerInch(fromUnits);
}

int32_t VDUnitsToPixelsAtPPI(TVDUnits units, int32_t ppi, TVDLength value) {
    // Halves go to even here: 10 pixels at a screen resolution of 96 become 62 at 600 ppi, where
    // ScreenToDeviceX gives 63.
    return static_cast<int32_t>(rtl::Round(value * ppi / GetUnitsPerInch(units)));
}

// ---- Rotation -----------------------------------------------------------------------------

TXForm GetRotationXForm(TVDDocRotation rotation, int32_t x, int32_t y, int32_t width,
                        int32_t height, int32_t contentHeight, TVDVerticalAlign vAlign) {
    // The free space along the turned vertical axis, and how much of it lies before the
    // content for each alignment.
    auto shift = [&](int32_t extent) -> float {
        // The result is negative when the content is taller than the extent, which moves middle
        // and bottom aligned content out past the starting edge.
        switch (vAlign) {
        case vdveraMiddle:
            return float(extent - contentHeight) / 2;
        case vdveraBottom:
            return float(extent - contentHeight);
        case vdveraTop:
            break;
        }
        return 0;
    };
    TXForm xf{0, 0, 0, 0, 0, 0};
    switch (rotation) {
    case vdrotNone:
        xf.eM11 = 1;
        xf.eM22 = 1;
        xf.eDy = shift(height);
        break;
    case vdrot90:
        // With x and y 0, the content's origin lands on the top right corner and its x axis runs
        // downwards. Its vertical axis now runs leftwards, so the free space is measured on the
        // width and subtracted; the 270 degree case runs rightwards and adds it.
        xf.eM12 = 1;
        xf.eM21 = -1;
        xf.eDx = float(width - x - y) - shift(width);
        xf.eDy = float(x - y);
        break;
    case vdrot180:
        xf.eM11 = -1;
        xf.eM22 = -1;
        xf.eDx = float(width - 2 * x);
        xf.eDy = float(height - 2 * y) - shift(height);
        break;
    case vdrot270:
        xf.eM12 = -1;
        xf.eM21 = 1;
        xf.eDx = float(y - x) + shift(width);
        xf.eDy = float(height - x - y);
        break;
    }
    return xf;
}

bool OpenClipboardWithRetry(const std::function<void()> &open,
                            const std::function<void(int32_t)> &wait) {
    // The loop has no condition of its own: it ends by returning true or by throwing, so callers
    // never see false.
    for (int32_t attempt = 1;; ++attempt) {
        try {
            open();
            return true;
        } catch (const gfx::EClipboardException &) {
            if (attempt == 5) {
                throw;
            }
        }
        // The waits add up to 2.5 seconds before the last attempt, and the overload without
        // arguments spends them sleeping on the calling thread.
        wait(250 * attempt);
    }
}

bool OpenClipboardWithRetry() {
    return OpenClipboardWithRetry(
        [] { gfx::Clipboard().Open(); },
        [](int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
}

rtl::TPoint GetCursorPosOrZero() {
    try {
        const gfx::TPoint p = ui::Screen->GetCursorPos();
        return {p.X, p.Y};
    } catch (const rtl::Exception &) {
        // A caller can't tell this from a mouse really standing at the screen's top left corner.
        return {0, 0};
    }
}

// ---- Cursors from resources ----

TVDResourceCursors::TVDResourceCursors(
    std::initializer_list<std::pair<ui::TCursor, const char16_t *>> resources) {
    // An entry is added for each resource even when no image was loaded, and Set passes over the
    // empty ones.
    for (const auto &[cursor, name] : resources) {
        FCursors.emplace_back(cursor, gfx::LoadCursorResource(gfx::HInstance, name));
    }
}

void TVDResourceCursors::Set() const {
    for (const auto &[cursor, image] : FCursors) {
        if (image) {
            ui::Screen->SetCursorImage(cursor, image->Image, image->HotX, image->HotY);
        }
    }
}

} // namespace vizivodu
