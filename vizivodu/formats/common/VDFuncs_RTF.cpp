// RTF text routines shared by the format writers.
#include "vizivodu/formats/common/VDFuncs_RTF.h"

#include "vizivodu/formats/common/VDFuncs_HTML.h"

#include "platform/rtl/Classes.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <charconv>

namespace vizivodu {

namespace {

// A raw backslash would start a control word and a raw brace would open or close a group, so these
// three are the characters that can change the document's structure.
bool IsRTFSpecial(char ch) {
    return ch == '\\' || ch == '{' || ch == '}';
}

// The control word of a typographic character; null for others.
const char *TypographicControlWord(char16_t unit) {
    // The words that end in a letter carry a delimiter blank, which the reader swallows; without
    // it a following letter would be read as part of the word. The symbols \~ and \- end by
    // themselves and need none.
    switch (unit) {
    case 160:
        return "\\~";
    case 173:
        return "\\-";
    case 0x2002:
        return "{\\enspace }";
    case 0x2003:
        return "{\\emspace }";
    case 0x2005:
        return "{\\qmspace }";
    case 0x200C:
        return "\\zwnj ";
    case 0x200D:
        return "\\zwj ";
    case 0x2013:
        return "\\endash ";
    case 0x2014:
        return "\\emdash ";
    case 0x2018:
        return "\\lquote ";
    case 0x2019:
        return "\\rquote ";
    case 0x201C:
        return "\\ldblquote ";
    case 0x201D:
        return "\\rdblquote ";
    default:
        return nullptr;
    }
}

// One 8-bit character as EscapeRTFAnsi writes it, into p (at most 9 characters); returns the
// end. The writers escape every character of every run, so nothing here allocates.
char *EscapeAnsiInto(char *p, char ch, bool backslashes, bool specialAsWords, bool bracesAsHex,
                     bool fieldArg) {
    static const char kHex[] = "0123456789abcdef";
    const auto put = [&p](std::string_view s) { p = std::copy(s.begin(), s.end(), p); };
    // The unsigned copy keeps bytes above 127 positive where char is signed, which the range tests
    // and the kHex indexes rely on.
    const auto b = static_cast<uint8_t>(ch);
    if (backslashes && IsRTFSpecial(ch)) {
        *p++ = '\\';
        *p++ = ch;
    } else if (backslashes && fieldArg && ch == '"') {
        // Writes two backslashes and the quote. The RTF reader turns the pair into one backslash,
        // which then escapes the quote inside the field argument.
        put("\\\\\"");
    } else if (specialAsWords && b == 149) {
        // The two word cases must precede the hexadecimal one, since 149 and 160 are above 127 and
        // would otherwise come out as \'95 and \'a0.
        put("\\bullet ");
    } else if (specialAsWords && b == 160) {
        put("\\~");
    } else if ((bracesAsHex && IsRTFSpecial(ch)) || b < 32 || b > 127) {
        put("\\'");
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 15];
    } else {
        *p++ = ch;
    }
    return p;
}

} // namespace

AnsiString EscapeRTFAnsi(std::string_view s, bool noEscape, bool specialAsWords, bool bracesAsHex,
                         bool fieldArg) {
    // bracesAsHex has to switch the backslash form off, because EscapeAnsiInto tests that form
    // first and would never reach the hexadecimal one for these characters.
    const bool backslashes = !noEscape && !bracesAsHex;
    AnsiString out;
    out.reserve(s.size());
    char buffer[16];
    for (char ch : s) {
        out.append(buffer,
                   EscapeAnsiInto(buffer, ch, backslashes, specialAsWords, bracesAsHex, fieldArg));
    }
    return out;
}

// Built without temporaries: the writers call this for every run of text.
AnsiString RawUnicodeToRTF(std::string_view raw, TVDCodePage codePage,
                           const TVDRTFUnicodeOptions &options) {
    const bool fallbacks = options.UseFallback || options.FallbackFlag;
    const bool backslashes = !options.NoEscape && !options.BracesAsHex;
    const size_t startCount = options.FallbackFlag ? 1 : 0;
    size_t count = startCount;
    AnsiString out;
    out.reserve(raw.size() * 4);
    char buffer[64];
    // Comparing i + 1 with the size, rather than i with size - 1, keeps empty input from wrapping
    // around to a huge bound.
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<uint8_t>(raw[i]) |
                                                (static_cast<uint8_t>(raw[i + 1]) << 8));
        char *p = buffer;
        if (unit >= 1 && unit <= 127) {
            if (unit == u'\\' && options.DoubleBackslashes && !options.NoEscape) {
                // Four backslashes lose half their number in the RTF reader and half again in the
                // field instruction, leaving one.
                p = std::fill_n(p, 4, '\\');
            } else {
                p = EscapeAnsiInto(p, static_cast<char>(unit), backslashes, false,
                                   options.BracesAsHex, options.FieldArg);
            }
        } else if (const char *word = options.NoEscape ? nullptr : TypographicControlWord(unit)) {
            // A control word goes straight to the output and takes no fallback, so count stays as
            // it was.
            out += word;
            continue;
        } else {
            TVDAnsiString fallback;
            if (fallbacks) {
                fallback = RawUnicodeToAnsi(codePage, raw.substr(i, 2));
                fallback.resize(std::min<size_t>(fallback.size(), 4));
                if (fallback.size() != count) {
                    count = fallback.size();
                    p = std::copy_n("\\uc", 3, p);
                    p = std::to_chars(p, buffer + 8, count).ptr;
                }
            }
            p = std::copy_n("\\u", 2, p);
            p = std::to_chars(p, p + 6, unsigned(unit)).ptr;
            *p++ = ' ';
            // The fallback is hexadecimal, never a control word such as "\bullet": readers
            // skip the fallback by \uc's count, and LibreOffice and pandoc show a skipped
            // control word as a second character and drop the next one.
            for (char ch : fallback) {
                p = EscapeAnsiInto(p, ch, backslashes, false, options.BracesAsHex,
                                   options.FieldArg);
            }
        }
        out.append(buffer, p);
    }
    if (count != startCount) {
        out += "\\uc";
        out += std::to_string(startCount);
    }
    return out;
}

void WriteUnicodeAsRTF(rtl::TStream &stream, std::string_view raw, TVDCodePage codePage,
                       const TVDRTFUnicodeOptions &options) {
    // The whole text is converted before anything reaches the stream, and an empty result causes
    // no write.
    const AnsiString s = RawUnicodeToRTF(raw, codePage, options);
    if (!s.empty()) {
        stream.WriteBuffer(s.data(), static_cast<int32_t>(s.size()));
    }
}

AnsiString UnicodeToRTF(const UnicodeString &s, TVDCodePage codePage, bool fallbackFlag) {
    TVDRTFUnicodeOptions options;
    options.FallbackFlag = fallbackFlag;
    options.UseFallback = true;
    return RawUnicodeToRTF(StringToRawUnicode(s), codePage, options);
}

AnsiString UnicodeToRTFFieldArg(const UnicodeString &s, TVDCodePage codePage, bool fallbackFlag) {
    TVDRTFUnicodeOptions options;
    options.FallbackFlag = fallbackFlag;
    options.UseFallback = true;
    options.FieldArg = true;
    // FieldArg covers the quotes and DoubleBackslashes the backslashes; both are needed to keep
    // the quoted argument in one piece. The text a\"b" becomes a\\\\\\"b\\" here.
    options.DoubleBackslashes = true;
    return RawUnicodeToRTF(StringToRawUnicode(s), codePage, options);
}

AnsiString UnicodeToRTFEx(const UnicodeString &s, TVDCodePage codePage, bool fallbackFlag,
                          bool useFallback, bool noEscape, bool bracesAsHex) {
    TVDRTFUnicodeOptions options;
    options.FallbackFlag = fallbackFlag;
    options.UseFallback = useFallback;
    options.NoEscape = noEscape;
    // BracesAsHex outranks NoEscape for a backslash or brace, which then still becomes \'hh.
    options.BracesAsHex = bracesAsHex;
    return RawUnicodeToRTF(StringToRawUnicode(s), codePage, options);
}

UnicodeString MakeBookmarkName(const UnicodeString &s) {
    UnicodeString out = s;
    const auto length = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        // Reads a whole code point and moves i past it, so letters outside the 16-bit range are
        // recognised instead of being judged as two surrogates.
        U16_NEXT(s.data(), i, length, c);
        if (!u_isalnum(c)) {
            // One underscore for each code unit keeps the length unchanged: a character stored as
            // a surrogate pair gives two.
            std::fill(out.begin() + start, out.begin() + i, u'_');
        }
    }
    return out;
}

UnicodeString MakeHintAttribute(TVDSaveFormat saveFormat, const UnicodeString &hint) {
    if (hint.empty()) {
        return {};
    }
    switch (saveFormat) {
    case vdsfHTML:
        return u"title=\"" + EscapeHTMLTextUnicode(hint) + u"\"";
    case vdsfRTF:
        // The hint say "hi" becomes \o "say 'hi'". The backslash of the switch is a single one,
        // and no RTF escaping is applied at this point.
        return u"\\o \"" + ReplaceCharsInSet(hint, "\"", u'\'') + u"\"";
    case vdsfDocX:
        return u"w:tooltip=\"" + EscapeXMLAttrUnicode(hint) + u"\"";
    default:
        return hint;
    }
}

UnicodeString ReplaceCharsInSet(const UnicodeString &s, std::string_view chars, char16_t ch) {
    UnicodeString out = s;
    for (char16_t &c : out) {
        // The range test must come before the cast: U+0122 cut to eight bits would be 0x22 and
        // match a double quote.
        if (c < 128 && chars.find(static_cast<char>(c)) != std::string_view::npos) {
            c = ch;
        }
    }
    return out;
}

AnsiString InsertBeforeCharsInSet(std::string_view s, std::string_view chars,
                                  std::string_view text) {
    AnsiString out;
    out.reserve(s.size());
    for (char c : s) {
        // Only the bytes of s are tested, so inserted text that itself contains one of chars is
        // not expanded again. With chars "{}" and a backslash as text, a{b becomes a\{b.
        if (chars.find(c) != std::string_view::npos) {
            out += text;
        }
        out += c;
    }
    return out;
}

} // namespace vizivodu
