// Item text access, code-page conversions, charset tables and encoding probes.
#include "vizivodu/base/VDUnicode.h"

#include "vizivodu/base/VDError.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <unicode/uchar.h>

// Gives item text, held as plain bytes, 1-based character access, and converts it between code
// pages, UTF-16 and UTF-8. Character indices are turned into byte positions for a small set of
// clamping byte helpers. Conversions to and from a code page try the asked page, then the system
// page, and end in question marks instead of an exception. The probes read a little of a stream
// and turn its exceptions into a result value. Strings made from raw Unicode pass a byte-length
// check first, because viewing bytes as units would silently drop an odd last byte.
static_assert(std::endian::native == std::endian::little,
              "raw Unicode is read and written as the host's char16_t");

namespace vizivodu {

void RaiseUnicodeOperationError() {
    throw EViziVoduError(rtl::UnicodeString(errmsg::UnicodeOperation));
}

namespace {

constexpr TVDCodePage kMacCodePage = 2;
// The Macintosh code page of a Russian system (Mac Cyrillic).
constexpr TVDCodePage kSystemMacCodePage = 10007;

// Only the number 2 is replaced; 0 and 1 pass through to the platform unchanged. It is applied
// just before a platform call, so the callers keep working with the number they were given.
TVDCodePage ResolveCodePage(TVDCodePage codePage) {
    return codePage == kMacCodePage ? kSystemMacCodePage : codePage;
}

// Turns an encoding failure into false so that the caller can try another page. Only
// EEncodingError is caught; other exceptions still reach the caller.
bool TryAnsiToUnicode(std::string_view s, TVDCodePage codePage, rtl::UnicodeString &out) {
    try {
        out = rtl::AnsiToUnicode(s, ResolveCodePage(codePage));
        return true;
    } catch (const rtl::EEncodingError &) {
        return false;
    }
}

bool TryUnicodeToAnsi(std::u16string_view s, TVDCodePage codePage, TVDAnsiString &out) {
    try {
        out = rtl::UnicodeToAnsi(s, ResolveCodePage(codePage));
        return true;
    } catch (const rtl::EEncodingError &) {
        return false;
    }
}

// The class library's Copy/Delete/Insert clamping, on bytes (1-based start, byte count).
TVDRawByteString CopyBytes(const TVDRawByteString &s, int64_t start, int64_t count) {
    start = std::max<int64_t>(start, 1);
    const auto size = static_cast<int64_t>(s.size());
    if (start > size || count < 1) {
        return {};
    }
    // size - start + 1 is the number of bytes from start to the end: with size 6, start 5 and
    // count 4 it is 2, so two bytes are copied.
    count = std::min(count, size - start + 1);
    return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

// Unlike CopyBytes, a start below 1 deletes nothing instead of being raised to 1.
void DeleteBytes(TVDRawByteString &s, int64_t start, int64_t count) {
    const auto size = static_cast<int64_t>(s.size());
    if (start < 1 || start > size || count < 1) {
        return;
    }
    count = std::min(count, size - start + 1);
    s.erase(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

void InsertBytes(const TVDRawByteString &sub, TVDRawByteString &s, int64_t start) {
    // The upper limit is size + 1, the position just after the last byte, so any larger start
    // appends.
    start = std::clamp<int64_t>(start, 1, static_cast<int64_t>(s.size()) + 1);
    s.insert(static_cast<size_t>(start - 1), sub);
}

// The view owns nothing and is valid only while the bytes behind raw live unchanged. The division
// drops an odd last byte, so callers check the length first where it may be odd.
std::u16string_view AsUnits(std::string_view raw) {
    return {reinterpret_cast<const char16_t *>(raw.data()), raw.size() / 2};
}

} // namespace

// ---- Item text access ----

TVDRawByteString CopyItemText(const TVDRawByteString &text, int32_t index, int32_t count,
                              TVDItemOptions options) {
    if (options.Contains(vdioUnicode)) {
        // Character n begins at 1-based byte 2n - 1: index 3 and count 2 become byte 5 and four
        // bytes. The arithmetic is done in 64 bits because doubling a large index or count, such
        // as one meaning "to the end", would overflow 32 bits.
        return CopyBytes(text, 2 * int64_t{index} - 1, 2 * int64_t{count});
    }
    return CopyBytes(text, index, count);
}

int32_t GetItemTextLength(const TVDRawByteString &text, TVDItemOptions options) {
    const auto bytes = static_cast<int32_t>(text.size());
    return options.Contains(vdioUnicode) ? bytes / 2 : bytes;
}

bool IsItemTextSpaceAt(const TVDRawByteString &text, int32_t index, TVDItemOptions options) {
    if (index < 1 || index > GetItemTextLength(text, options)) {
        return false;
    }
    if (options.Contains(vdioUnicode)) {
        // The 0-based offset of the unit's low byte: index 3 gives 4, and bytes 4 and 5 are
        // compared with 20 00, a little-endian U+0020. The range check above guarantees that both
        // bytes exist.
        const size_t at = 2 * static_cast<size_t>(index) - 2;
        return text[at] == ' ' && text[at + 1] == 0;
    }
    return text[static_cast<size_t>(index) - 1] == ' ';
}

void DeleteItemText(TVDRawByteString &text, int32_t index, int32_t count, TVDItemOptions options) {
    if (options.Contains(vdioUnicode)) {
        DeleteBytes(text, 2 * int64_t{index} - 1, 2 * int64_t{count});
    } else {
        DeleteBytes(text, index, count);
    }
}

int32_t GetItemTextWidth(const TVDRawByteString &text, gfx::TCanvas &canvas, TVDItemOptions options,
                         TVDGraphicInterface &graphicInterface, TVDRunOptions runOptions) {
    // The run points into text without copying it, and its length counts characters, not bytes.
    const TVDTextRun run{text.data(), GetItemTextLength(text, options),
                         options.Contains(vdioUnicode), runOptions.Contains(vdroBiDi),
                         runOptions.Contains(vdroIgnoreSpecialChars)};
    return graphicInterface.TextSize(canvas, run).cx;
}

void InsertItemText(const TVDRawByteString &sub, TVDRawByteString &text, int32_t index,
                    TVDItemOptions options) {
    if (options.Contains(vdioUnicode)) {
        InsertBytes(sub, text, 2 * int64_t{index} - 1);
    } else {
        InsertBytes(sub, text, index);
    }
}

// ---- Conversions ----

TVDUnicodeString RawUnicodeToString(std::string_view raw) {
    CheckUnicodeByteLength(raw.size());
    return TVDUnicodeString(AsUnits(raw));
}

TVDRawByteString StringToRawUnicode(std::u16string_view s) {
    TVDRawByteString raw(s.size() * 2, '\0');
    if (!s.empty()) {
        std::memcpy(raw.data(), s.data(), raw.size());
    }
    return raw;
}

TVDRawByteString AnsiToRawUnicode(TVDCodePage codePage, std::string_view s) {
    if (s.empty()) {
        return {};
    }
    rtl::UnicodeString text;
    // The system page is tried only when the asked page was another one, since repeating page 0
    // would fail in the same way. If both fail, the result still has one unit for each input byte.
    if (!TryAnsiToUnicode(s, codePage, text) && (codePage == 0 || !TryAnsiToUnicode(s, 0, text))) {
        text.assign(s.size(), u'?');
    }
    return StringToRawUnicode(text);
}

// For a single-byte page each byte is looked up in a 256-entry table; other pages go through
// AnsiToRawUnicode with its fallbacks. s must not point into out, because out is resized and
// overwritten while s is being read.
void AnsiToRawUnicodeInto(TVDCodePage codePage, std::string_view s, TVDRawByteString &out) {
    // The table of the code page last asked for: looking it up takes a lock and a search.
    thread_local TVDCodePage lastCodePage = 0;
    // Kept per thread, so the remembered page and table need no lock of their own. A null table is
    // looked up again on the next call, even for the same page.
    thread_local const std::array<char16_t, 256> *lastTable = nullptr;
    if (!lastTable || lastCodePage != codePage) {
        lastTable = rtl::SingleByteTable(ResolveCodePage(codePage));
        lastCodePage = codePage;
    }
    if (!lastTable) {
        out = AnsiToRawUnicode(codePage, s);
        return;
    }
    out.resize(s.size() * 2);
    char *to = out.data();
    for (const char byte : s) {
        const char16_t unit = (*lastTable)[static_cast<uint8_t>(byte)];
        std::memcpy(to, &unit, 2);
        to += 2;
    }
}

rtl::UnicodeString AnsiToUnitPerByte(TVDCodePage codePage, std::string_view s) {
    rtl::UnicodeString text = RawUnicodeToString(AnsiToRawUnicode(codePage, s));
    // Equal lengths are taken to mean one unit for each byte. A two-byte character gives one unit
    // for two bytes, so the lengths differ and every byte is then converted alone to restore the
    // count.
    if (text.size() != s.size()) {
        text.clear();
        for (size_t i = 0; i < s.size(); ++i) {
            const rtl::UnicodeString one =
                RawUnicodeToString(AnsiToRawUnicode(codePage, s.substr(i, 1)));
            text.push_back(one.size() == 1 ? one[0] : u'?');
        }
    }
    return text;
}

TVDRawByteString SymbolAnsiToRawUnicode(std::string_view s) {
    TVDRawByteString raw(s.size() * 2, '\0');
    for (size_t i = 0; i < s.size(); ++i) {
        raw[2 * i] = s[i];
        // The high byte comes second in little-endian order: byte B7 becomes B7 F0, which is
        // U+F0B7.
        raw[2 * i + 1] = static_cast<char>(0xF0);
    }
    return raw;
}

// Ordinary units are gathered in run and converted together, while symbol units are written
// directly. For U+0041, U+F0B7, U+F100 the run "A" is converted first, then byte B7 is added, and
// U+F100 adds nothing.
TVDAnsiString UnicodeRawToSymbolAnsi(std::string_view raw) {
    CheckUnicodeByteLength(raw.size());
    TVDAnsiString out;
    std::u16string run; // units below U+F000 waiting for conversion
    auto flush = [&] {
        if (!run.empty()) {
            out += RawUnicodeToAnsi(0, StringToRawUnicode(run));
            run.clear();
        }
    };
    for (char16_t ch : AsUnits(raw)) {
        if (ch < 0xF000) {
            run += ch;
        } else {
            // The waiting units must be written before this one, or the output would lose the
            // order of the text.
            flush();
            if (ch <= 0xF0FF) {
                out += static_cast<char>(ch & 0xFF);
            }
        }
    }
    flush();
    return out;
}

std::string AnsiToUTF8(TVDCodePage codePage, std::string_view s) {
    if (s.empty()) {
        return {};
    }
    // The temporary raw string lives until the end of this whole expression, so the view into it
    // stays valid during the conversion.
    return rtl::Utf16ToUtf8(AsUnits(AnsiToRawUnicode(codePage, s)));
}

TVDAnsiString RawUnicodeToAnsi(TVDCodePage codePage, std::string_view raw) {
    CheckUnicodeByteLength(raw.size());
    if (raw.empty()) {
        return {};
    }
    const std::u16string_view units = AsUnits(raw);
    TVDAnsiString out;
    // A failed attempt is repeated with the system page unless that was the page asked for. The
    // last resort counts units, not bytes: six raw bytes give three question marks.
    if (!TryUnicodeToAnsi(units, codePage, out) &&
        (codePage == 0 || !TryUnicodeToAnsi(units, 0, out))) {
        out.assign(units.size(), '?');
    }
    return out;
}

bool CanConvertToCodePage(std::string_view, TVDCodePage) {
    return false;
}

TVDRawByteString KeyboardAnsiToRawUnicode(std::string_view s) {
    return AnsiToRawUnicode(GetKeyboardCodePage(), s);
}

TVDUnicodeString ItemTextToString(const TVDRawByteString &text, bool isUnicode,
                                  TVDCodePage codePage) {
    return isUnicode ? RawUnicodeToString(text)
                     : RawUnicodeToString(AnsiToRawUnicode(codePage, text));
}

TVDRawByteString StringToItemText(std::u16string_view s, bool isUnicode, TVDCodePage codePage) {
    TVDRawByteString raw = StringToRawUnicode(s);
    return isUnicode ? raw : RawUnicodeToAnsi(codePage, raw);
}

void SwapUTF16Bytes(char16_t *p, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        // The shift is done in int, and the cast cuts off what moves above 16 bits: 0x0041 becomes
        // 0x4100.
        p[i] = static_cast<char16_t>((p[i] >> 8) | (p[i] << 8));
    }
}

// count includes the signature and is not changed here, so a caller whose p has moved has one unit
// fewer left. With count 5 and U+FFFE in front, the four units after it are swapped in the
// caller's buffer.
void SkipUnicodeByteOrderMark(char16_t *&p, int32_t count) {
    if (count <= 0) {
        return;
    }
    if (*p == 0xFEFF) {
        ++p;
    } else if (*p == 0xFFFE) {
        ++p;
        SwapUTF16Bytes(p, count - 1);
    }
}

// ---- Code pages, charsets and locales ----

bool IsDBCSCodePage() {
    // The system's ANSI code page is a single-byte one (1251).
    return false;
}

TVDCodePage CharsetToCodePage(uint8_t charset) {
    switch (charset) {
    case 0:
    case 254:
        return 1252;
    case 2:
        return IsDBCSCodePage() ? 1252 : 0;
    case 77:
        // This is the generic Mac number; ResolveCodePage turns it into a real page when a
        // conversion is made.
        return kMacCodePage;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 1; // the OEM code page
    default:
        return 0; // 1 (DEFAULT_CHARSET) and every unknown charset
    }
}

// The values are language identifiers built as in MakeLanguageId, with the sublanguage above the
// low ten bits: 1041 is (1 << 10) | 17 and 2052 is (2 << 10) | 4. Charsets not listed give 1024,
// which is primary language 0 with sublanguage 1.
uint16_t CharsetToLanguage(uint8_t charset) {
    switch (charset) {
    case 0:
    case 1:
    case 178:
    case 186:
    case 238:
        return 0;
    case 128:
        return 1041;
    case 129:
        return 1042;
    case 130:
        return 2066;
    case 134:
        return 2052;
    case 136:
        return 1028;
    case 161:
        return 1032;
    case 162:
        return 1055;
    case 163:
        return 1066;
    case 177:
        return 1037;
    case 204:
        return 1049;
    case 222:
        return 1054;
    default:
        return 1024;
    }
}

TVDCodePage GetKeyboardCodePage() {
    return rtl::GetACP();
}

// ---- Encoding probes ----

int32_t TestStreamForUnicode(rtl::TStream &stream) {
    try {
        const int64_t size = stream.GetSize();
        if (size == 0) {
            return 3;
        }
        if (size % 2 != 0) {
            return 0;
        }
        uint8_t head[2] = {};
        stream.ReadBuffer(head, 2);
        // The unit is put together low byte first, so 0xFEFF means little-endian text and 0xFFFE
        // means big-endian text. Both count as UTF-16.
        const unsigned unit = head[0] | (head[1] << 8);
        if (unit == 0xFEFF || unit == 0xFFFE) {
            return 1;
        }
        // Two bytes are already read, so at most size - 2 remain. A two-byte stream without a
        // signature gives a probe of 0 bytes and the answer 2.
        const auto probe = static_cast<int32_t>(std::min<int64_t>(size - 2, 500));
        std::string buffer(static_cast<size_t>(probe), '\0');
        stream.ReadBuffer(buffer.data(), probe);
        // Latin text in UTF-16 has a zero high byte in its units, such as 41 00 for "A", while
        // 8-bit text normally has no zero bytes. UTF-16 text without such units gives 2, so 2 does
        // not prove that the text is 8-bit.
        return buffer.find('\0') != std::string::npos ? 1 : 2;
    } catch (const rtl::Exception &) {
        return 4;
    }
}

int32_t TestFileForUnicode(const rtl::UnicodeString &fileName) {
    try {
        rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        return TestStreamForUnicode(stream);
    } catch (const rtl::Exception &) {
        return 4;
    }
}

int32_t TestStringForUnicode(std::string_view s) {
    if (s.size() % 2 != 0) {
        return 0;
    }
    try {
        rtl::TMemoryStream stream;
        // The parity of the whole string is tested above, before the cut. As 500 is even, the
        // shortened copy cannot turn into an odd-sized stream.
        const auto length = static_cast<int32_t>(std::min<size_t>(s.size(), 500));
        stream.WriteBuffer(s.data(), length);
        // Writing leaves the position at the end, so the stream must be rewound before the probe
        // reads it.
        stream.SetPosition(0);
        return TestStreamForUnicode(stream);
    } catch (const rtl::Exception &) {
        return 4;
    }
}

bool StreamHasUTF8ByteOrderMark(rtl::TStream &stream) {
    try {
        if (stream.GetSize() <= 2) {
            return false;
        }
        uint8_t head[3] = {};
        // Read reports how many bytes it got, so a short read gives false here.
        return stream.Read(head, 3) == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF;
    } catch (const rtl::Exception &) {
        return false;
    }
}

bool FileHasUTF8ByteOrderMark(const rtl::UnicodeString &fileName) {
    try {
        rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        return StreamHasUTF8ByteOrderMark(stream);
    } catch (const rtl::Exception &) {
        return false;
    }
}

// ---- Wide-character search ----

const char16_t *ScanWideChar(const char16_t *p, char16_t ch, int32_t count) {
    if (p == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (p[i] == ch) {
            return p + i;
        }
    }
    return nullptr;
}

const char16_t *FindWideSubString(const char16_t *p, const char16_t *sub, int32_t len,
                                  int32_t subLen) {
    if (p == nullptr || sub == nullptr || len <= 0 || subLen <= 0 || subLen > len) {
        return nullptr;
    }
    // The last start tried is len - subLen, which keeps p[i + k] inside the text. Starts on a zero
    // unit are skipped, so a sub that begins with zero is never found.
    for (int32_t i = 0; i <= len - subLen; ++i) {
        if (p[i] == 0) {
            continue;
        }
        int32_t k = 0;
        while (k < subLen && p[i + k] == sub[k] && sub[k] != 0) {
            ++k;
        }
        // An ordinal compare that stops at a zero unit in both counts as equal there.
        if (k == subLen || (p[i + k] == 0 && sub[k] == 0)) {
            return p + i;
        }
    }
    return nullptr;
}

// ---- Direction of text ----

void GetStrongDirections(std::u16string_view text, TVDBiDiMode &start, TVDBiDiMode &end) {
    bool first = true;
    for (char16_t ch : text) {
        const UCharDirection d = u_charDirection(ch);
        TVDBiDiMode mode = vdbdUnspecified;
        if (d == U_LEFT_TO_RIGHT) {
            mode = vdbdLeftToRight;
        } else if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) {
            mode = vdbdRightToLeft;
        }
        if (mode == vdbdUnspecified) {
            continue;
        }
        // start is fixed by the first strong character, while end is overwritten by each one. A
        // Latin letter, a digit and a Hebrew letter give left-to-right for start and right-to-left
        // for end.
        if (first) {
            start = mode;
            first = false;
        }
        end = mode;
    }
}

} // namespace vizivodu
