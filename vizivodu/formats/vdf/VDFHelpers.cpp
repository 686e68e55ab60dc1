// Line writing, string encodings, the header tokenizer and hex text of the native format.
#include "vizivodu/formats/vdf/VDFHelpers.h"

#include "platform/rtl/Classes.h"

#include <limits>

namespace vizivodu {

namespace {

bool IsEnd(char c) {
    return c == '\0' || c == ' ';
}

// Takes one blank at most. After two blanks in a row the cursor stands on the second, and
// VDFReadToken then reports an empty token.
void SkipBlank(const char *&p) {
    if (*p == ' ') {
        ++p;
    }
}

} // namespace

void VDFWrite(rtl::TStream &stream, std::string_view s) {
    if (!s.empty()) {
        stream.WriteBuffer(s.data(), static_cast<int32_t>(s.size()));
    }
}

void VDFWriteLine(rtl::TStream &stream, std::string_view s) {
    VDFWrite(stream, s);
    VDFWrite(stream, VDFCrLf);
}

std::string VDFEscapeLineBreaks(std::string_view s) {
    std::string out(s);
    // Each replacement is one byte for one byte. In UTF-8 the bytes of a multi-byte character are
    // all 0x80 or higher, so none of them can be mistaken for CR, LF or NUL.
    for (char &c : out) {
        // A NUL would end the line where the reader looks: it goes as "?", as in item text.
        c = c == '\r' ? '\x01' : c == '\n' ? '\x02' : c == '\0' ? '?' : c;
    }
    return out;
}

std::string VDFUnescapeLineBreaks(std::string_view s) {
    std::string out(s);
    for (char &c : out) {
        c = c == '\x01' ? '\r' : c == '\x02' ? '\n' : c;
    }
    return out;
}

std::string VDFEncodeString(std::u16string_view s) {
    return VDFEscapeLineBreaks(rtl::Utf16ToUtf8(s));
}

TVDUnicodeString VDFDecodeString(std::string_view s, bool utf8) {
    const std::string plain = VDFUnescapeLineBreaks(s);
    return utf8 ? rtl::Utf8ToUtf16(plain) : RawUnicodeToString(AnsiToRawUnicode(0, plain));
}

// The quotes keep a value that is itself the text 0 apart from the bare 0 of an empty value. A
// value a"b is written as "a""b".
std::string VDFFormatOptionalString(bool, std::u16string_view s) {
    if (s.empty()) {
        return "0";
    }
    std::u16string quoted = u"\"";
    for (char16_t c : s) {
        quoted += c;
        if (c == u'"') {
            quoted += c;
        }
    }
    quoted += u'"';
    return VDFEncodeString(quoted);
}

bool VDFReadToken(const char *&p, std::string &s) {
    s.clear();
    // Stops on the NUL without passing it, so further calls at the end of a line keep returning
    // false and never run beyond it.
    while (!IsEnd(*p)) {
        s += *p++;
    }
    SkipBlank(p);
    return !s.empty();
}

bool VDFReadInteger(const char *&p, int32_t &value) {
    // Works on a copy of the cursor; p and value change only on success. ReadStyleRef depends on
    // this to try a name at the same place.
    const char *q = p;
    const bool negative = *q == '-';
    if (!negative && (*q < '0' || *q > '9')) {
        return false;
    }
    if (negative) {
        ++q;
    }
    int64_t magnitude = 0;
    for (; !IsEnd(*q); ++q) {
        if (*q < '0' || *q > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (*q - '0');
        // Checked after each digit, so a long run of digits cannot overflow the 64-bit sum. The
        // bound is 2147483648, one above the largest int32_t, to let -2147483648 through; the same
        // digits without a minus are refused after the loop.
        if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) {
            return false;
        }
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    value = static_cast<int32_t>(result);
    p = q;
    SkipBlank(p);
    return true;
}

bool VDFReadIntegerW(const char16_t *&p, int32_t &value) {
    std::string narrow;
    const char16_t *q = p;
    for (; *q != u'\0' && *q != u' '; ++q) {
        // A plain cast would drop the high byte and could make a digit of another character:
        // U+0130 would become 0x30, the digit 0. An x makes VDFReadInteger fail instead.
        narrow += *q < 0x80 ? static_cast<char>(*q) : 'x';
    }
    const char *n = narrow.c_str();
    if (!VDFReadInteger(n, value)) {
        return false;
    }
    p = q;
    if (*p == u' ') {
        ++p;
    }
    return true;
}

void VDFExtractQuotedString(const char *&p, char quote, std::string &s) {
    s.clear();
    if (*p != quote) {
        return;
    }
    ++p;
    while (*p != '\0') {
        if (*p == quote) {
            // Looking one character ahead stays inside the line, because its NUL follows at the
            // latest. For "a""b" the first inner quote is skipped and the second one kept, which
            // gives a"b.
            if (p[1] != quote) {
                ++p;
                return;
            }
            ++p;
        }
        s += *p++;
    }
}

void VDFReadQuotedString(const char *&p, std::string &s) {
    VDFExtractQuotedString(p, '"', s);
    SkipBlank(p);
}

bool VDFReadOptionalString(const char *&p, bool, bool allowQuoted, bool utf8, TVDUnicodeString &s) {
    std::string raw;
    // Tested before the bare token, so a quoted "0" yields the text 0, while a bare 0 yields an
    // empty string. An empty pair of quotes also counts as a value and returns true.
    if (allowQuoted && *p == '"') {
        VDFReadQuotedString(p, raw);
        s = VDFDecodeString(raw, utf8);
        return true;
    }
    if (!VDFReadToken(p, raw)) {
        return false;
    }
    s = raw == "0" ? TVDUnicodeString() : VDFDecodeString(raw, utf8);
    return true;
}

std::string VDFStringToHex(std::string_view s) {
    std::string hex;
    hex.reserve(s.size() * 2);
    for (char c : s) {
        // char may be signed; without the cast a byte such as 0xE9 could give a negative index
        // into the digit table.
        const auto b = static_cast<uint8_t>(c);
        hex += VDFHexDigits[b >> 4];
        hex += VDFHexDigits[b & 15];
    }
    return hex;
}

int VDFHexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

TVDRawByteString VDFHexToString(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return {};
    }
    TVDRawByteString out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = VDFHexDigitValue(hex[i]);
        const int lo = VDFHexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            break;
        }
        // The first digit is the high half: 4A gives 4 * 16 + 10 = 74.
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

} // namespace vizivodu
