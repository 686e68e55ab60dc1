// The one HTML escaping routine and the encodings of its result.
#include "vizivodu/base/VDHTMLText.h"

#include "platform/rtl/System.h"

#include <cstdint>

namespace vizivodu {

namespace {

// Turns UTF-16 text into HTML in two stages: markup characters, blanks and unwanted units are
// replaced first, then the result is encoded as UTF-8 or as 7-bit text with numeric references.
// The escaping loop asks a helper about one unit at a time and copies the unit when the helper
// returns null. The order matters, because the references made by the 7-bit stage contain "&" and
// would be broken by escaping after it.
bool IsHighSurrogate(char16_t ch) {
    return ch >= 0xD800 && ch <= 0xDBFF;
}

bool IsLowSurrogate(char16_t ch) {
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

// A surrogate that is not one half of a pair in s.
bool IsUnpairedSurrogate(std::u16string_view s, size_t i) {
    const char16_t ch = s[i];
    if (IsHighSurrogate(ch)) {
        // The end test comes first, so s[i + 1] is read only when it exists.
        return i + 1 == s.size() || !IsLowSurrogate(s[i + 1]);
    }
    if (IsLowSurrogate(ch)) {
        return i == 0 || !IsHighSurrogate(s[i - 1]);
    }
    return false;
}

// Looks only at the next unit, so for "a", three blanks, "b" the first two become "&nbsp;" and the
// third stays plain. A lone blank inside the text stays plain too.
const char16_t *BlankForm(std::u16string_view s, size_t i, const TVDHTMLEscape &how) {
    const bool last = i + 1 == s.size();
    const bool runGoesOn = !last && s[i + 1] == u' ';
    const bool nbsp = runGoesOn || (last && how.TrailingNbsp) || (i == 0 && how.LeadingNbsp);
    return nbsp ? u"&nbsp;" : u" ";
}

const char16_t *EntityOf(std::u16string_view s, size_t i, const TVDHTMLEscape &how) {
    switch (s[i]) {
    case u'&':
        return u"&amp;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    case u'"':
        return how.Quotes ? u"&quot;" : nullptr;
    case u' ':
        return how.Blanks ? BlankForm(s, i, how) : nullptr;
    case 0x00A0:
        return how.NoBreakSpaceEntity ? u"&nbsp;" : nullptr;
    default:
        break;
    }
    // Tab, carriage return and line feed are below 32, so they become "?" as well.
    if (how.ControlsToQuestion && (IsControlOrNonCharacter(s[i]) || IsUnpairedSurrogate(s, i))) {
        return u"?";
    }
    return nullptr;
}

} // namespace

bool IsControlOrNonCharacter(char16_t ch) {
    return ch < 32 || (ch >= 0xFDD0 && ch <= 0xFDEF) || ch == 0xFFFE || ch == 0xFFFF;
}

// One pass, so that an entity made is never escaped again.
std::u16string EscapeHTMLMarkup(std::u16string_view s, const TVDHTMLEscape &how) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (const char16_t *entity = EntityOf(s, i, how)) {
            out += entity;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string HTMLTextToAscii(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t ch = s[i];
        if (ch < 128) {
            out += static_cast<char>(ch);
        } else if (IsHighSurrogate(ch) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
            // For the pair D83D DE00: 0x10000 + 0xF400 + 0x200 = 0x1F600, written as "&#128512;".
            const uint32_t code = 0x10000 + ((ch - 0xD800u) << 10) + (s[i + 1] - 0xDC00u);
            out += "&#" + std::to_string(code) + ";";
            // Skips the low half, which would otherwise be taken as unpaired and add a "?".
            ++i;
        } else if (IsHighSurrogate(ch) || IsLowSurrogate(ch)) {
            out += '?';
        } else {
            out += "&#" + std::to_string(static_cast<unsigned>(ch)) + ";";
        }
    }
    return out;
}

std::string TextToHTML(std::u16string_view s, TVDHTMLEncoding encoding, bool code, bool leadingNbsp,
                       bool trailingNbsp) {
    // Declared outside the branch because s views this buffer until the encoding is done.
    std::u16string escaped;
    if (!code) {
        // Quotes stays off, so double quotes come out unchanged.
        escaped = EscapeHTMLMarkup(s, {.Blanks = true,
                                       .LeadingNbsp = leadingNbsp,
                                       .TrailingNbsp = trailingNbsp,
                                       .ControlsToQuestion = true,
                                       .NoBreakSpaceEntity = true});
        s = escaped;
    }
    return encoding == TVDHTMLEncoding::UTF8 ? rtl::Utf16ToUtf8(s) : HTMLTextToAscii(s);
}

} // namespace vizivodu
