// HTML and CSS text routines shared by the format writers.
#include "vizivodu/formats/common/VDFuncs_HTML.h"

#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/gfx/Font.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vizivodu {

// ---- Colours ----

namespace {

// The window text colour is fixed to black here instead of being looked up, so text in the default
// colour is written as #000000 whatever ColorToRGB would give for it.
uint32_t ResolvedRGB(TColor color) {
    return color == gfx::clWindowText ? 0 : gfx::ColorToRGB(color);
}

// High half of the byte first, always two digits: 10 gives "0a". The digits string must hold 16
// characters.
std::string HexByte(uint8_t b, const char *digits) {
    return {digits[b >> 4], digits[b & 15]};
}

} // namespace

// No colour gives an empty string even when quotes are asked for, so a caller can test for empty
// before writing an attribute. Red 255, green 128, blue 0 gives #ff8000.
AnsiString ColorToHTMLStrAnsi(TColor color, bool quoted) {
    if (color == gfx::clNone) {
        return {};
    }
    const uint32_t rgb = ResolvedRGB(color);
    static const char kLower[] = "0123456789abcdef";
    AnsiString s = "#" + HexByte(gfx::GetRValue(rgb), kLower) +
                   HexByte(gfx::GetGValue(rgb), kLower) + HexByte(gfx::GetBValue(rgb), kLower);
    return quoted ? "\"" + s + "\"" : s;
}

UnicodeString ColorToHTMLStr(TColor color, bool quoted) {
    return rtl::Utf8ToUtf16(ColorToHTMLStrAnsi(color, quoted));
}

// Unlike the HTML form, no colour has a CSS word of its own, so the result is never empty.
AnsiString ColorToCSS(TColor color) {
    return color == gfx::clNone ? AnsiString("transparent") : ColorToHTMLStrAnsi(color, false);
}

// Opacity counts in 1/100000: 50000 on pure red gives rgba(255,0,0,0.5). No colour is tested first
// because ColorToCSS would answer "transparent" for it, where this function answers with an empty
// string.
AnsiString ColorOpacityToCSS(TColor color, TVDOpacity opacity) {
    if (color == gfx::clNone) {
        return {};
    }
    if (opacity == 100000) {
        return ColorToCSS(color);
    }
    const uint32_t rgb = ResolvedRGB(color);
    return "rgba(" + std::to_string(gfx::GetRValue(rgb)) + "," +
           std::to_string(gfx::GetGValue(rgb)) + "," + std::to_string(gfx::GetBValue(rgb)) + "," +
           FormatDecimal2(opacity / 100000.0L) + ")";
}

// Expects zero or more: floor rounds downwards, so the fraction of a negative value would be
// measured from the wrong side. FloatToPointsStr takes the sign off first. The point is put in by
// hand, which keeps the result independent of the locale.
AnsiString FormatDecimal2(long double value) {
    const long double whole = std::floor(value);
    // Halves to even, nudged up by 1e-19 as the library always rounded this fraction.
    auto hundredths = static_cast<int64_t>(rtl::Round((value - whole) * 100 + 1e-19L));
    auto integer = static_cast<int64_t>(whole);
    // Rounding can fill the fraction up: 1.999 gives 100 hundredths, carried here so that the
    // result is "2".
    if (hundredths >= 100) {
        ++integer;
        hundredths -= 100;
    }
    AnsiString s = std::to_string(integer);
    // Trailing zeros are dropped but a leading one is kept: 50 hundredths give ".5", 5 give ".05",
    // and none leave out the point as well.
    if (hundredths != 0) {
        s += "." + std::string{char('0' + hundredths / 10)};
        if (hundredths % 10 != 0) {
            s += char('0' + hundredths % 10);
        }
    }
    return s;
}

AnsiString FloatToPointsStr(long double points) {
    return (points < 0 ? "-" : "") + FormatDecimal2(points < 0 ? -points : points) + "pt";
}

// ---- Escaping ----

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative there, count as
// control characters and break UTF-8 text. Tab and line breaks do count as control characters.
bool IsControlByte(char ch) {
    return static_cast<uint8_t>(ch) < 32;
}

// 8-bit text goes through the one escaping routine byte for byte: each byte widened to a unit
// and back, so any 8-bit encoding, UTF-8 included, keeps its bytes.
AnsiString EscapeBytes(std::string_view s, const TVDHTMLEscape &how) {
    std::u16string wide(s.size(), u'\0');
    // Widening through uint8_t keeps 0xE9 as 0x00E9; a signed char would extend to 0xFFE9.
    std::transform(s.begin(), s.end(), wide.begin(),
                   [](char ch) { return static_cast<char16_t>(static_cast<uint8_t>(ch)); });
    const std::u16string escaped = EscapeHTMLMarkup(wide, how);
    AnsiString out(escaped.size(), '\0');
    // Narrowing keeps the low byte only, so it relies on EscapeHTMLMarkup adding no unit above
    // 0xFF.
    std::transform(escaped.begin(), escaped.end(), out.begin(),
                   [](char16_t ch) { return static_cast<char>(ch); });
    return out;
}

} // namespace

AnsiString EscapeHTMLAnsi(std::string_view s, bool quotes, bool controlsToQuestion) {
    return EscapeBytes(s, {.Quotes = quotes, .ControlsToQuestion = controlsToQuestion});
}

AnsiString EscapeHTMLTextAnsi(std::string_view s, bool raw, bool trailingNbsp) {
    // Raw text is passed on untouched, control characters included, so it must already be valid
    // where it is written.
    if (raw) {
        return AnsiString(s);
    }
    return EscapeBytes(s,
                       {.Blanks = true, .TrailingNbsp = trailingNbsp, .ControlsToQuestion = true});
}

UnicodeString EscapeHTMLTextUnicode(const UnicodeString &s) {
    return EscapeHTMLMarkup(s, {.Quotes = true, .Blanks = true, .ControlsToQuestion = true});
}

UnicodeString EscapeHTMLAttrUnicode(const UnicodeString &s) {
    return EscapeHTMLMarkup(s, {.Quotes = true, .ControlsToQuestion = true});
}

// Shares the HTML attribute escaping, so a change to that one also changes XML output.
UnicodeString EscapeXMLAttrUnicode(const UnicodeString &s) {
    return EscapeHTMLAttrUnicode(s);
}

AnsiString ControlCharsToQuestionAnsi(std::string_view s) {
    AnsiString out(s);
    for (char &ch : out) {
        if (IsControlByte(ch)) {
            ch = '?';
        }
    }
    return out;
}

UnicodeString ControlCharsToQuestion(const UnicodeString &s) {
    UnicodeString out = s;
    for (char16_t &ch : out) {
        // The test is wider than the byte version's, but the replacement is still one unit for
        // one, so positions in the text stay valid.
        if (IsControlOrNonCharacter(ch)) {
            ch = u'?';
        }
    }
    return out;
}

// ---- HTML and XHTML forms ----

AnsiString GetXHTMLTagEnd(TVDSaveOptions saveOptions) {
    return saveOptions.Contains(vdsoXHTML) ? " /" : "";
}

AnsiString GetHTMLBoolAttr(std::string_view name, TVDSaveOptions saveOptions) {
    // XHTML allows no attribute without a value, so the name is repeated as its value.
    if (saveOptions.Contains(vdsoXHTML)) {
        return AnsiString(name) + "=\"" + AnsiString(name) + "\"";
    }
    return AnsiString(name);
}

AnsiString IntToHTMLAttrValue(int32_t value, TVDSaveOptions saveOptions) {
    const AnsiString s = std::to_string(value);
    return saveOptions.Contains(vdsoXHTML) ? "\"" + s + "\"" : s;
}

UnicodeString IntToHTMLAttrValueW(int32_t value, TVDSaveOptions saveOptions) {
    return rtl::Utf8ToUtf16(IntToHTMLAttrValue(value, saveOptions));
}

AnsiString QuoteHTMLAttrValue(const AnsiString &s, TVDSaveOptions saveOptions) {
    if (!saveOptions.Contains(vdsoXHTML)) {
        return s;
    }
    // A value already in quotes is not quoted again. The length test keeps a lone quote character
    // from passing as both the opening and the closing one. Quotes inside the value are not
    // escaped here.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        return s;
    }
    return "\"" + s + "\"";
}

// ---- Charsets and sizes ----

AnsiString CharsetToHTMLCharsetName(uint8_t charset) {
    struct TRow {
        uint8_t Charset;
        const char *Name;
    };
    static constexpr TRow kRows[] = {
        {0, "Windows-1252"},   {128, "shift_jis"},    {129, "EUC-KR"},       {130, "CP1361"},
        {134, "gb2312"},       {136, "big5"},         {161, "Windows-1253"}, {162, "Windows-1254"},
        {163, "Windows-1258"}, {177, "Windows-1255"}, {178, "Windows-1256"}, {186, "Windows-1257"},
        {204, "Windows-1251"}, {222, "Windows-874"},  {238, "Windows-1250"}, {255, "ascii"}};
    for (const TRow &row : kRows) {
        if (row.Charset == charset) {
            return row.Name;
        }
    }
    // A charset outside the table gives an empty name, which the caller has to handle.
    return {};
}

int32_t FontSizeToHTMLSize(int32_t sizePoints) {
    // Inclusive upper bounds in points for sizes 1 to 6: 10 gives 2, 11 gives 3, and anything
    // above 24 gives 7. Zero and negative sizes give 1. The loop's limit must match the table's
    // length.
    static constexpr int32_t kUpper[] = {8, 10, 12, 14, 18, 24};
    for (int32_t i = 0; i < 6; ++i) {
        if (sizePoints <= kUpper[i]) {
            return i + 1;
        }
    }
    return 7;
}

// ---- Strings ----

void AppendWithSeparator(UnicodeString &s, const UnicodeString &str,
                         const UnicodeString &separator) {
    // The separator goes only between two non-empty parts, so a list can be built in a loop
    // without a leading or doubled separator.
    if (s.empty()) {
        s = str;
    } else if (!str.empty()) {
        s += separator + str;
    }
}

void AppendWithSeparatorAnsi(AnsiString &s, std::string_view str, std::string_view separator) {
    if (s.empty()) {
        s = AnsiString(str);
    } else if (!str.empty()) {
        s += AnsiString(separator) + AnsiString(str);
    }
}

void AppendWithSpace(UnicodeString &s, const UnicodeString &str) {
    AppendWithSeparator(s, str, u" ");
}

void AppendWithSpaceAnsi(AnsiString &s, std::string_view str) {
    AppendWithSeparatorAnsi(s, str, " ");
}

UnicodeString BackslashesToSlashes(const UnicodeString &s) {
    UnicodeString out = s;
    std::replace(out.begin(), out.end(), u'\\', u'/');
    return out;
}

namespace {

// Without forward, the search restarts at the beginning after each replacement and so finds
// matches the replacement has just formed: "aaaa" with "aa" made "a" ends as "a", while forward
// gives "aa".
template <class String>
void ReplaceAll(String &s, const String &pattern, const String &replacement, bool forward) {
    // An empty pattern is found at every position, so the loop would never end.
    if (pattern.empty()) {
        return;
    }
    size_t from = 0;
    for (size_t at = s.find(pattern); at != String::npos; at = s.find(pattern, from)) {
        s.replace(at, pattern.size(), replacement);
        // Forward steps over the inserted text, so a replacement may contain its own pattern.
        from = forward ? at + replacement.size() : 0;
    }
}

} // namespace

// The replacement must not contain the pattern, or the rescan finds it again without end;
// ReplaceAllUnicodeForward takes such pairs.
void ReplaceAllUnicode(UnicodeString &s, const UnicodeString &pattern,
                       const UnicodeString &replacement) {
    ReplaceAll(s, pattern, replacement, false);
}

void ReplaceAllAnsi(AnsiString &s, std::string_view pattern, std::string_view replacement) {
    ReplaceAll(s, AnsiString(pattern), AnsiString(replacement), false);
}

void ReplaceAllUnicodeForward(UnicodeString &s, const UnicodeString &pattern,
                              const UnicodeString &replacement) {
    ReplaceAll(s, pattern, replacement, true);
}

// One pass from left to right: "x" made "xx" turns "axb" into "axxb" and stops.
void ReplaceAllAnsiForward(AnsiString &s, std::string_view pattern, std::string_view replacement) {
    ReplaceAll(s, AnsiString(pattern), AnsiString(replacement), true);
}

} // namespace vizivodu
