// HTML text of item text, and the display form of a text run.
#include "vizivodu/base/VDUnicode.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDHTMLText.h"

#include "platform/rtl/StrUtils.h"

#include <array>
#include <cstring>

namespace vizivodu {

namespace {

// Turns item text into HTML and into the form in which a run is drawn. The HTML routines decode
// the raw Unicode and leave the escaping to TextToHTML. The display form is built on a copy in a
// fixed order: capitals, then replacement of special hyphens, then removal of the soft hyphens
// that are left. The caller's positions change only in the removal step, since the earlier steps
// keep the number of characters.
constexpr char16_t kSoftHyphen = 0x00AD;
constexpr char16_t kNotSign = 0x00AC;
constexpr char16_t kNonBreakingHyphen = 0x2011;
constexpr char16_t kZeroWidthSpace = 0x200B;
constexpr char16_t kWordJoiner = 0x2060;

// Writes the low byte first, the order in which RawUnitAt reads the unit back.
void SetUnitAt(TVDRawByteString &raw, size_t i, char16_t ch) {
    raw[2 * i] = static_cast<char>(ch & 0xFF);
    raw[2 * i + 1] = static_cast<char>(ch >> 8);
}

// Upper-casing in the ANSI code page, byte for byte; a letter whose capital the code page lacks
// stays as it is.
TVDRawByteString UpperCaseAnsi(const TVDRawByteString &text) {
    // Built once, on the first call, by sending each byte through Unicode and back. With code page
    // 1251, byte E0 becomes U+0430, its capital U+0410, and then C0.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const TVDUnicodeString ch = RawUnicodeToString(AnsiToRawUnicode(0, byte));
            const TVDAnsiString upper =
                RawUnicodeToAnsi(0, StringToRawUnicode(rtl::AnsiUpperCase(ch)));
            // A "?" means that the capital could not be converted, and another length would break
            // the byte-for-byte rule; in both cases the byte keeps its own value. The byte "?"
            // itself also ends up unchanged this way.
            t[static_cast<size_t>(b)] =
                (upper.size() == 1 && upper[0] != '?') ? upper[0] : static_cast<char>(b);
        }
        return t;
    }();
    TVDRawByteString result = text;
    for (char &b : result) {
        b = table[static_cast<uint8_t>(b)];
    }
    return result;
}

} // namespace

std::string GetHTMLEntity(char16_t ch) {
    switch (ch) {
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case 0x00A0:
        return "&nbsp;";
    default:
        return {};
    }
}

std::string RawUnicodeToHTMLWithEntities(std::string_view raw, bool specialCode,
                                         bool finalSpaceAsNbsp) {
    return TextToHTML(RawUnicodeToString(raw), TVDHTMLEncoding::Ascii, specialCode, false,
                      finalSpaceAsNbsp);
}

std::string RawUnicodeToHTMLUTF8(std::string_view raw, bool specialCode, bool finalSpaceAsNbsp) {
    return TextToHTML(RawUnicodeToString(raw), TVDHTMLEncoding::UTF8, specialCode, false,
                      finalSpaceAsNbsp);
}

// ---- Display form ----

TVDRawByteString GetTextForDrawingEx(const TVDRawByteString &text, const TVDDrawTextForm &form,
                                     bool softHyphenAtEnd, int32_t &pos1, int32_t &pos2,
                                     bool noChange, bool removeInvisible, bool showSpecial) {
    if (!form.showSoftHyphens) {
        showSpecial = false;
    }
    TVDRawByteString result = text;
    if (form.allCaps) {
        if (form.unicode) {
            // One unit for one unit, so positions kept by the caller stay valid.
            const TVDUnicodeString upper = rtl::AnsiUpperCase(RawUnicodeToString(text));
            result = StringToRawUnicode(upper);
        } else {
            result = UpperCaseAnsi(text);
        }
    }
    // 8-bit text leaves here with its hyphens untouched, and noChange stops everything but the
    // capitals.
    if (!form.unicode || noChange) {
        return result;
    }
    CheckUnicodeByteLength(result.size());
    const size_t count = result.size() / 2;
    for (size_t i = 0; i < count; ++i) {
        const char16_t ch = RawUnitAt(result, i);
        if (ch == kSoftHyphen) {
            // The end of the run is tested first, so a final soft hyphen becomes "-" even when
            // special characters are shown. A replaced unit is no longer a soft hyphen and
            // therefore survives the removal below.
            if (softHyphenAtEnd && i + 1 == count) {
                SetUnitAt(result, i, u'-');
            } else if (showSpecial) {
                SetUnitAt(result, i, kNotSign);
            }
        } else if (ch == kNonBreakingHyphen) {
            SetUnitAt(result, i, u'-');
        }
    }
    if (removeInvisible) {
        // Going backwards keeps the indices still to be visited valid after each erase.
        for (size_t j = count; j-- > 0;) {
            const char16_t ch = RawUnitAt(result, j);
            const bool invisible =
                ch == kSoftHyphen ||
                (!IsVistaOrLater && (ch == kZeroWidthSpace || ch == kWordJoiner));
            if (!invisible) {
                continue;
            }
            result.erase(2 * j, 2);
            const auto at = static_cast<int64_t>(j);
            // j is 0-based and pos1 is 1-based, so only a removal before the position moves it.
            // With pos1 = 4, removing j = 1 gives 3, while removing j = 3, the unit at the
            // position itself, leaves 4, which then names the unit that followed.
            if (at < int64_t{pos1} - 1) {
                --pos1;
            }
            if (at < int64_t{pos2} - 1) {
                --pos2;
            }
        }
    }
    return result;
}

TVDRawByteString GetTextForDrawing(const TVDRawByteString &text, const TVDDrawTextForm &form,
                                   bool softHyphenAtEnd, bool noChange, bool removeInvisible,
                                   bool showSpecial) {
    // With 0 the test in the removal loop compares against -1 and never holds, so these dummies
    // stay unchanged.
    int32_t pos1 = 0;
    int32_t pos2 = 0;
    return GetTextForDrawingEx(text, form, softHyphenAtEnd, pos1, pos2, noChange, removeInvisible,
                               showSpecial);
}

} // namespace vizivodu
