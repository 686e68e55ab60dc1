// Plain-text files in their own encoding and line ends.
#include "tools/vdedit/TextFiles.h"

#include "platform/rtl/CodePages.h"

#include <algorithm>

namespace vdedit {

namespace {

// The marks are compared with a file's raw bytes before any decoding. None of the three begins
// another, so the order in which they are tested does not matter.
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16Mark = "\xFF\xFE";
constexpr std::string_view Utf16BEMark = "\xFE\xFF";
constexpr uint32_t AnsiCodePage = 1251;

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[i]);
        size_t length = 0;
        uint32_t low = 0, high = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are left out because they could only begin overlong forms of ASCII, and leads
        // above F4 because they would pass U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, low = 0x80, high = 0x7FF;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, low = 0x800, high = 0xFFFF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, low = 0x10000, high = 0x10FFFF;
        } else {
            return false;
        }
        // Must come before the loop below, which reads up to bytes[i + length - 1]. A sequence cut
        // off by the end of the file makes the whole text count as not UTF-8.
        if (bytes.size() - i < length) {
            return false;
        }
        // The mask keeps the lead's own bits: 0x0F for three bytes. E2 82 AC gives 2, then 0x82,
        // then 0x20AC.
        uint32_t code = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The byte patterns alone let some bad codes through: E0 9F BF gives 0x7FF, which is below
        // low for three bytes, ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives
        // 0x110000.
        if (code < low || code > high || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The break at text[at] (CR or LF) and its length in units.
TLineBreak BreakAt(std::u16string_view text, size_t at, size_t &length) {
    const bool crlf = text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n';
    length = crlf ? 2 : 1;
    return crlf ? TLineBreak::lbCRLF : text[at] == u'\r' ? TLineBreak::lbCR : TLineBreak::lbLF;
}

// Compares each break with the first and stops at one that differs, so a text with no break or a
// single one is not mixed.
bool HasMixedLineBreaks(std::u16string_view text) {
    size_t at = text.find_first_of(u"\r\n");
    if (at == std::u16string_view::npos) {
        return false;
    }
    size_t length = 0;
    const TLineBreak first = BreakAt(text, at, length);
    // Searching on from at + length steps over both units of a CR LF; otherwise its LF would be
    // met again as a break of another kind.
    for (at = text.find_first_of(u"\r\n", at + length); at != std::u16string_view::npos;
         at = text.find_first_of(u"\r\n", at + length)) {
        if (BreakAt(text, at, length) != first) {
            return true;
        }
    }
    return false;
}

// Counts what a save would not give back (see TDecodedText) and makes zeros "?".
void NoteWhatASaveChanges(rtl::UnicodeString &text, TDecodedText &result) {
    for (char16_t &c : text) {
        if (c == u'\0') {
            c = u'?';
            ++result.ZerosReplaced;
        }
    }
    result.FormFeeds = std::count(text.begin(), text.end(), u'\f');
    result.VerticalTabs = std::count(text.begin(), text.end(), u'\v');
    result.MixedLineBreaks = HasMixedLineBreaks(text);
}

// A text without breaks gives LF. The length is needed only for the call to BreakAt.
TLineBreak FirstLineBreak(std::u16string_view text) {
    const size_t at = text.find_first_of(u"\r\n");
    size_t length = 0;
    return at == std::u16string_view::npos ? TLineBreak::lbLF : BreakAt(text, at, length);
}

// Every CR LF, lone CR and lone LF of text replaced by lineBreak.
rtl::UnicodeString WithLineBreaks(std::u16string_view text, std::u16string_view lineBreak) {
    rtl::UnicodeString out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            // Skipping the LF of a pair makes CR LF one break; without it each such line end would
            // come out as two.
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            out += lineBreak;
        } else if (text[i] == u'\n') {
            out += lineBreak;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::u16string_view LineBreakText(TLineBreak lineBreak) {
    switch (lineBreak) {
    case TLineBreak::lbCRLF:
        return u"\r\n";
    case TLineBreak::lbCR:
        return u"\r";
    default:
        return u"\n";
    }
}

// The code units after the mark; a last odd byte, the rest of a unit the file was cut in, is
// U+FFFD.
rtl::UnicodeString Utf16Units(std::string_view bytes, bool bigEndian, bool &cut) {
    rtl::UnicodeString text;
    text.reserve(bytes.size() / 2 + 1);
    // The condition leaves an odd last byte unread: five bytes give two units, and the fifth
    // becomes U+FFFD below.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<uint8_t>(bytes[i]);
        const auto second = static_cast<uint8_t>(bytes[i + 1]);
        text += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    cut = bytes.size() % 2 != 0;
    if (cut) {
        text += u'\uFFFD';
    }
    return text;
}

// The inverse of Utf16Units, with the mark put in front. Units are written one by one without
// looking at surrogates, so an unpaired one is written as it stands.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes(bigEndian ? Utf16BEMark : Utf16Mark);
    for (const char16_t unit : text) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

// The marks are tried first, then strict UTF-8, and code page 1251 takes what is left. Pure ASCII
// and an empty file pass as UTF-8, so they are never marked teAnsi, and letters typed into them
// later are saved as UTF-8.
TDecodedText DecodeTextFile(std::string_view bytes) {
    TDecodedText result;
    rtl::UnicodeString text;
    if (bytes.starts_with(Utf16Mark) || bytes.starts_with(Utf16BEMark)) {
        const bool bigEndian = bytes.starts_with(Utf16BEMark);
        result.Format.Encoding = bigEndian ? TTextEncoding::teUtf16BE : TTextEncoding::teUtf16;
        text = Utf16Units(bytes.substr(2), bigEndian, result.CutChar);
    } else if (bytes.starts_with(Utf8Mark)) {
        result.Format.Encoding = TTextEncoding::teUtf8Bom;
        text = rtl::Utf8ToUtf16(bytes.substr(Utf8Mark.size()));
    } else if (IsValidUtf8(bytes)) {
        text = rtl::Utf8ToUtf16(bytes);
    } else {
        result.Format.Encoding = TTextEncoding::teAnsi;
        text = rtl::AnsiToUnicode(bytes, AnsiCodePage);
    }
    // The notes and the first line break must be taken before WithLineBreaks runs: afterwards
    // every break is CR LF, and neither mixed breaks nor the file's own kind could be told.
    NoteWhatASaveChanges(text, result);
    result.Format.LineBreak = FirstLineBreak(text);
    result.Text = WithLineBreaks(text, u"\r\n");
    return result;
}

bool FitsAnsiCodePage(std::u16string_view text) {
    // A character the code page cannot hold does not come back the same from the round trip, so
    // comparing the result with the text finds it.
    return rtl::AnsiToUnicode(rtl::UnicodeToAnsi(text, AnsiCodePage), AnsiCodePage) == text;
}

size_t FirstOutsideAnsiCodePage(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // A high surrogate is tested together with the unit after it, so that the conversion sees
        // the whole character and the index returned is that of its first unit.
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
        if (!FitsAnsiCodePage(text.substr(i, pair ? 2 : 1))) {
            return i;
        }
        i += pair ? 1 : 0;
    }
    return text.size();
}

std::string EncodeTextFile(std::u16string_view text, TTextFormat &format) {
    const rtl::UnicodeString lines = WithLineBreaks(text, LineBreakText(format.LineBreak));
    // The change is made in the caller's format, so the caller can see that the encoding became
    // UTF-8 without a mark, and a later save with that format stays UTF-8.
    if (format.Encoding == TTextEncoding::teAnsi && !FitsAnsiCodePage(lines)) {
        format.Encoding = TTextEncoding::teUtf8;
    }
    switch (format.Encoding) {
    case TTextEncoding::teAnsi:
        return rtl::UnicodeToAnsi(lines, AnsiCodePage);
    case TTextEncoding::teUtf8Bom:
        return std::string(Utf8Mark) + rtl::Utf16ToUtf8(lines);
    case TTextEncoding::teUtf16:
    case TTextEncoding::teUtf16BE:
        return Utf16Bytes(lines, format.Encoding == TTextEncoding::teUtf16BE);
    default:
        return rtl::Utf16ToUtf8(lines);
    }
}

} // namespace vdedit
