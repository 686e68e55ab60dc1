// String routines of the class library: trimming, copying, case, integer and real text.
#include "platform/rtl/StrUtils.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace rtl {

namespace {

// Widens a unit through its unsigned type. Plain char may be signed: a byte such as 0xC0, compared
// as it stands, would be negative, count as a blank in TrimmedOf and sort below the ASCII letters
// in CompareTextOf.
template <typename Char> uint32_t CodeUnit(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c);
}

// The string without the control characters and spaces at the ends asked for, copied once.
template <typename Str> Str TrimmedOf(const Str &s, bool left, bool right) {
    size_t first = 0, end = s.size();
    while (left && first < end && CodeUnit(s[first]) <= 0x20) {
        ++first;
    }
    // The bound is first, not 0: when both ends are trimmed and the string is all blanks, the loop
    // above has already reached end, and the result is empty.
    while (right && end > first && CodeUnit(s[end - 1]) <= 0x20) {
        --end;
    }
    return s.substr(first, end - first);
}

template <typename Str> Str CopyOf(const Str &s, Integer index, Integer count) {
    if (index < 1) {
        index = 1;
    }
    // index is at least 1 here, so the subtraction cannot wrap. substr throws when start lies
    // beyond the size, hence the test before it, but cuts a too large count itself: Copy("abcd",
    // 3, 10) gives "cd".
    const size_t start = static_cast<size_t>(index) - 1;
    if (count < 1 || start >= s.size()) {
        return Str();
    }
    return s.substr(start, static_cast<size_t>(count));
}

template <typename Str> Integer PosOf(const Str &sub, const Str &s, Integer offset) {
    if (sub.empty() || offset < 1 || static_cast<size_t>(offset) > s.size()) {
        return 0;
    }
    // The 1-based offset becomes find's 0-based start, and the hit is turned back: Pos("b",
    // "abcb", 3) starts at index 2, finds 3 and returns 4.
    const size_t found = s.find(sub, static_cast<size_t>(offset) - 1);
    return found == Str::npos ? 0 : static_cast<Integer>(found + 1);
}

template <typename Str, typename Fn> Str MapUnits(Str s, Fn fn) {
    for (auto &c : s) {
        c = fn(c);
    }
    return s;
}

template <typename Str> Integer CompareTextOf(const Str &a, const Str &b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const Integer ca = static_cast<Integer>(CodeUnit(AsciiUpper(a[i])));
        const Integer cb = static_cast<Integer>(CodeUnit(AsciiUpper(b[i])));
        if (ca != cb) {
            return ca - cb;
        }
    }
    // Reached when one string begins the other, ASCII case aside; the shorter then sorts first:
    // "ab" against "ABC" gives -1.
    return static_cast<Integer>(a.size()) - static_cast<Integer>(b.size());
}

template <typename Fn> UnicodeString MapCodePoints(const UnicodeString &s, Fn fn) {
    UnicodeString result;
    result.reserve(s.size());
    const int32_t length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U16_NEXT reads one code point and advances i by one or two units, which is why the loop
        // header has no increment. An unpaired surrogate comes back as its own value.
        U16_NEXT(s.data(), i, length, c);
        const UChar32 mapped = fn(c);
        if (U_IS_BMP(mapped)) {
            result.push_back(static_cast<char16_t>(mapped));
        } else {
            result.push_back(U16_LEAD(mapped));
            result.push_back(U16_TRAIL(mapped));
        }
    }
    return result;
}

UnicodeString AsciiToUnicode(std::string_view ascii) {
    return UnicodeString(ascii.begin(), ascii.end());
}

// The value of a digit, or -1 when c is none.
int DigitValue(char16_t c, bool hex) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (hex && c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (hex && c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Blanks, sign and hexadecimal prefix; returns the index of the first digit.
size_t ReadIntegerPrefix(const UnicodeString &s, bool &negative, bool &hex) {
    size_t i = 0;
    while (i < s.size() && s[i] == u' ') {
        ++i;
    }
    negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    hex = false;
    if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    return i;
}

// Integer text as the class library's Val reads it. bits is 32 or 64; the result is the value
// in that many bits, sign-extended.
bool ParseInteger(const UnicodeString &s, int bits, Int64 &value) {
    bool negative = false;
    bool hex = false;
    size_t i = ReadIntegerPrefix(s, negative, hex);
    // Nothing follows the prefix: "", "-", "$" and "0x" end here.
    if (i == s.size()) {
        return false;
    }
    const uint64_t hexLimit = bits == 64 ? ~uint64_t{0} : 0xFFFFFFFFu;
    // The negative range reaches one further: in 32 bits the limit is 2147483647, or 2147483648
    // after a minus sign.
    const uint64_t decimalLimit = (uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
    const uint64_t limit = hex ? hexLimit : decimalLimit;
    const uint64_t radix = hex ? 16 : 10;
    uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const int digit = DigitValue(s[i], hex);
        // Tests before multiplying, so magnitude never overflows. For "2147483648" in 32 bits, the
        // last digit compares 214748364 with (2147483647 - 8) / 10 = 214748363 and is refused;
        // after a minus sign the quotient is 214748364 and it passes.
        if (digit < 0 || magnitude > (limit - static_cast<uint64_t>(digit)) / radix) {
            return false;
        }
        magnitude = magnitude * radix + static_cast<uint64_t>(digit);
    }
    // Negates in unsigned arithmetic, where the lowest value cannot overflow. For 32 bits the low
    // half is then taken as signed, so "$FFFFFFFF" becomes -1 and "-$FFFFFFFF" becomes 1.
    const uint64_t bitsValue = negative ? (~magnitude + 1) : magnitude;
    value = bits == 32 ? static_cast<int32_t>(static_cast<uint32_t>(bitsValue))
                       : static_cast<Int64>(bitsValue);
    return true;
}

[[noreturn]] void ThrowNotInteger(const UnicodeString &s) {
    throw EConvertError(u"'" + s + u"' is not a valid integer value");
}

// A real number's text rebuilt in the form std::from_chars reads, with the decimal exponent of
// its leading digit so that results out of range can be told apart (too large or too small).
struct TRealText {
    std::string Text;
    bool AllZero = true;
    long LeadExponent = 0;
};

bool ReadDigits(const UnicodeString &s, size_t &i, std::string &out) {
    const size_t start = i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        out.push_back(static_cast<char>(s[i]));
        ++i;
    }
    return i > start;
}

// True also when there is no exponent, which leaves exponent as the caller set it; it must start
// at 0, as the digits are accumulated onto it. False only for an "e" without digits, as in "1e+".
bool ReadExponent(const UnicodeString &s, size_t &i, long &exponent) {
    if (i >= s.size() || (s[i] != u'e' && s[i] != u'E')) {
        return true;
    }
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    std::string digits;
    if (!ReadDigits(s, i, digits)) {
        return false;
    }
    // Far beyond any real's range; saturating keeps the arithmetic below defined.
    for (const char d : digits) {
        exponent = std::min(exponent * 10 + (d - '0'), 1000000L);
    }
    if (negative) {
        exponent = -exponent;
    }
    return true;
}

// Checks the whole syntax and rebuilds the text with a point, so that the settings' separator
// never reaches std::from_chars. out is filled only when the text is accepted.
bool ScanReal(const UnicodeString &s, char16_t decimalSeparator, TRealText &out) {
    size_t i = 0;
    while (i < s.size() && s[i] == u' ') {
        ++i;
    }
    std::string sign;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        // A plus sign is dropped, since std::from_chars does not accept one.
        sign = s[i] == u'-' ? "-" : "";
        ++i;
    }
    std::string intDigits, fracDigits;
    bool any = ReadDigits(s, i, intDigits);
    if (i < s.size() && s[i] == decimalSeparator) {
        ++i;
        // ReadDigits stands first so that the fraction is consumed even when integer digits were
        // found; swapped, "1.5" would stop before the 5 and be refused.
        any = ReadDigits(s, i, fracDigits) || any;
    }
    long exponent = 0;
    if (!any || !ReadExponent(s, i, exponent)) {
        return false;
    }
    while (i < s.size() && s[i] == u' ') {
        ++i;
    }
    if (i != s.size()) {
        return false;
    }
    const std::string all = intDigits + fracDigits;
    const size_t firstNonZero = all.find_first_not_of('0');
    out.AllZero = firstNonZero == std::string::npos;
    // Places the first nonzero digit relative to the separator: "123" gives 3 - 0 = 3, "0.001"
    // gives 1 - 3 = -2, "1e400" gives 1 - 0 + 400 = 401. For all zeros the number means nothing,
    // and ParseReal does not use it.
    out.LeadExponent =
        static_cast<long>(intDigits.size()) - static_cast<long>(firstNonZero) + exponent;
    out.Text = sign + (intDigits.empty() ? "0" : intDigits) + "." + fracDigits + "e" +
               std::to_string(exponent);
    return true;
}

template <typename Real>
bool ParseReal(const UnicodeString &s, Real &value, const TFormatSettings &settings) {
    TRealText text;
    if (!ScanReal(s, settings.DecimalSeparator, text)) {
        return false;
    }
    const bool negative = text.Text[0] == '-';
    // Zeros are settled here, before LeadExponent could be consulted; the sign is kept, so "-0"
    // gives negative zero.
    if (text.AllZero) {
        value = negative ? -Real(0) : Real(0);
        return true;
    }
    Real parsed{};
    const auto result =
        std::from_chars(text.Text.data(), text.Text.data() + text.Text.size(), parsed);
    // std::from_chars reports too large and too small alike and leaves parsed unchanged.
    // LeadExponent tells them apart: "1e5000" has 5001 and is refused, "1e-5000" has -4999 and
    // becomes a zero with the text's sign.
    if (result.ec == std::errc::result_out_of_range) {
        if (text.LeadExponent > 0) {
            return false;
        }
        parsed = negative ? -Real(0) : Real(0);
    } else if (result.ec != std::errc()) {
        return false;
    }
    // value is written only on success, so a failed TryStrToFloat leaves the caller's variable
    // alone.
    value = parsed;
    return true;
}

} // namespace

UnicodeString Trim(const UnicodeString &s) {
    return TrimmedOf(s, true, true);
}
UnicodeString TrimLeft(const UnicodeString &s) {
    return TrimmedOf(s, true, false);
}
UnicodeString TrimRight(const UnicodeString &s) {
    return TrimmedOf(s, false, true);
}
AnsiString Trim(const AnsiString &s) {
    return TrimmedOf(s, true, true);
}
AnsiString TrimLeft(const AnsiString &s) {
    return TrimmedOf(s, true, false);
}
AnsiString TrimRight(const AnsiString &s) {
    return TrimmedOf(s, false, true);
}

UnicodeString Copy(const UnicodeString &s, Integer index, Integer count) {
    return CopyOf(s, index, count);
}
AnsiString Copy(const AnsiString &s, Integer index, Integer count) {
    return CopyOf(s, index, count);
}

Integer Pos(const UnicodeString &sub, const UnicodeString &s, Integer offset) {
    return PosOf(sub, s, offset);
}
Integer Pos(const AnsiString &sub, const AnsiString &s, Integer offset) {
    return PosOf(sub, s, offset);
}

UnicodeString UpperCase(const UnicodeString &s) {
    return MapUnits(s, AsciiUpper<char16_t>);
}
UnicodeString LowerCase(const UnicodeString &s) {
    return MapUnits(s, AsciiLower<char16_t>);
}
AnsiString UpperCase(const AnsiString &s) {
    return MapUnits(s, AsciiUpper<char>);
}
AnsiString LowerCase(const AnsiString &s) {
    return MapUnits(s, AsciiLower<char>);
}

UnicodeString AnsiUpperCase(const UnicodeString &s) {
    // u_toupper maps one code point to one, so "ß" stays as it is instead of becoming "SS".
    return MapCodePoints(s, [](UChar32 c) { return u_toupper(c); });
}
UnicodeString AnsiLowerCase(const UnicodeString &s) {
    return MapCodePoints(s, [](UChar32 c) { return u_tolower(c); });
}

Integer CompareText(const UnicodeString &a, const UnicodeString &b) {
    return CompareTextOf(a, b);
}
Integer CompareText(const AnsiString &a, const AnsiString &b) {
    return CompareTextOf(a, b);
}
bool SameText(const UnicodeString &a, const UnicodeString &b) {
    return a.size() == b.size() && CompareTextOf(a, b) == 0;
}
bool SameText(const AnsiString &a, const AnsiString &b) {
    return a.size() == b.size() && CompareTextOf(a, b) == 0;
}
char32_t UpperCodePoint(char32_t c) {
    if (c < 0x80) {
        return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
    }
    return char32_t(u_toupper(UChar32(c)));
}

// Code point by code point, as the upper-case copies would compare, without making them (font
// names are compared so on every text measurement).
bool AnsiSameText(std::u16string_view a, std::u16string_view b) {
    const int32_t na = static_cast<int32_t>(a.size());
    const int32_t nb = static_cast<int32_t>(b.size());
    int32_t i = 0, j = 0;
    while (i < na && j < nb) {
        UChar32 ca, cb;
        U16_NEXT(a.data(), i, na, ca);
        U16_NEXT(b.data(), j, nb, cb);
        // Equal code points skip the mapping; only a differing pair is upper-cased.
        if (ca != cb && UpperCodePoint(char32_t(ca)) != UpperCodePoint(char32_t(cb))) {
            return false;
        }
    }
    // Both strings must be used up: one that is only the beginning of the other is not equal.
    return i == na && j == nb;
}

UnicodeString IntToStr(Integer value) {
    // The cast selects the Int64 overload; without it the function would call itself without end.
    return IntToStr(static_cast<Int64>(value));
}

UnicodeString IntToStr(Int64 value) {
    // The lowest Int64 takes 19 digits and a sign, so the buffer suffices. std::to_chars writes no
    // terminating zero, hence the length from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return AsciiToUnicode(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

std::u16string_view RussianCountNoun(Int64 count, std::u16string_view one, std::u16string_view few,
                                     std::u16string_view many) {
    // The remainder is taken before the sign is dropped, as negating the lowest Int64 would
    // overflow. -111 gives lastTwo 11 and last 1; the test for 11 to 14 must come first, or it
    // would take the form for one.
    const Int64 lastTwo = count < 0 ? -(count % 100) : count % 100, last = lastTwo % 10;
    if (lastTwo >= 11 && lastTwo <= 14) {
        return many;
    }
    if (last == 1) {
        return one;
    }
    return last >= 2 && last <= 4 ? few : many;
}

UnicodeString IntToHex(Integer value, Integer digits) {
    // Going through uint32_t keeps the sign from being extended to 64 bits: -1 shows 8 digits, not
    // 16.
    return IntToHex(static_cast<Int64>(static_cast<uint32_t>(value)), digits);
}

UnicodeString IntToHex(Int64 value, Integer digits) {
    char buffer[20];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<uint64_t>(value), 16);
    UnicodeString text = UpperCase(
        AsciiToUnicode(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer))));
    // Only pads, never cuts: IntToHex(10, 4) turns "A" into "000A". The comparison is signed, so a
    // zero or negative digits adds nothing.
    if (digits > static_cast<Integer>(text.size())) {
        text.insert(0, static_cast<size_t>(digits) - text.size(), u'0');
    }
    return text;
}

bool TryStrToInt(const UnicodeString &s, Integer &value) {
    Int64 parsed = 0;
    if (!ParseInteger(s, 32, parsed)) {
        return false;
    }
    value = static_cast<Integer>(parsed);
    return true;
}

Integer StrToInt(const UnicodeString &s) {
    Integer value = 0;
    if (!TryStrToInt(s, value)) {
        ThrowNotInteger(s);
    }
    return value;
}

Integer StrToIntDef(const UnicodeString &s, Integer defaultValue) {
    Integer value = 0;
    // The default also stands in for a number out of range: StrToIntDef("3000000000", 7) gives 7.
    return TryStrToInt(s, value) ? value : defaultValue;
}

bool TryStrToInt64(const UnicodeString &s, Int64 &value) {
    return ParseInteger(s, 64, value);
}

Int64 StrToInt64(const UnicodeString &s) {
    Int64 value = 0;
    if (!TryStrToInt64(s, value)) {
        ThrowNotInteger(s);
    }
    return value;
}

Int64 StrToInt64Def(const UnicodeString &s, Int64 defaultValue) {
    Int64 value = 0;
    return TryStrToInt64(s, value) ? value : defaultValue;
}

Extended StrToFloat(const UnicodeString &s) {
    return StrToFloat(s, FormatSettings());
}

Extended StrToFloat(const UnicodeString &s, const TFormatSettings &settings) {
    Extended value = 0;
    if (!ParseReal(s, value, settings)) {
        throw EConvertError(u"'" + s + u"' is not a valid floating point value");
    }
    return value;
}

bool TryStrToFloat(const UnicodeString &s, Extended &value) {
    return ParseReal(s, value, FormatSettings());
}
bool TryStrToFloat(const UnicodeString &s, Extended &value, const TFormatSettings &settings) {
    return ParseReal(s, value, settings);
}
bool TryStrToFloat(const UnicodeString &s, double &value) {
    // Parsed directly as double, so the range checked is that of double: "1e400" is refused here.
    return ParseReal(s, value, FormatSettings());
}
bool TryStrToFloat(const UnicodeString &s, double &value, const TFormatSettings &settings) {
    return ParseReal(s, value, settings);
}

} // namespace rtl
