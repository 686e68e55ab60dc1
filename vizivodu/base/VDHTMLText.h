// The one escaping routine behind every HTML text and attribute value the writers make, and the
// two encodings of its result (UTF-8, and 7-bit text with character references).
#pragma once

#include <string>
#include <string_view>

namespace vizivodu {

// What EscapeHTMLMarkup does beyond "&", "<" and ">" (always escaped, "&" never twice).
struct TVDHTMLEscape {
    bool Quotes = false; // the double quote as "&quot;"
    // Blanks kept visible: every blank followed by another as "&nbsp;", so a run of n blanks is
    // n - 1 "&nbsp;" and one blank (the plain blank last, where a line start cannot drop it).
    bool Blanks = false;
    bool LeadingNbsp = false;  // with Blanks, a first blank as "&nbsp;" (the text starts a line)
    bool TrailingNbsp = false; // with Blanks, a last blank as "&nbsp;" (a blank follows the text)
    // Control characters (below 32), the non-characters U+FDD0..U+FDEF, U+FFFE, U+FFFF and an
    // unpaired surrogate as "?": none is allowed raw in HTML or XML.
    bool ControlsToQuestion = false;
    bool NoBreakSpaceEntity = false; // U+00A0 as "&nbsp;" (only for text that is Unicode)
};

// Escapes s; every other unit stays as it is, so text whose units are the bytes of an 8-bit
// encoding (each byte widened) keeps its bytes.
std::u16string EscapeHTMLMarkup(std::u16string_view s, const TVDHTMLEscape &how);

// Control characters below 32 and the non-characters named above.
bool IsControlOrNonCharacter(char16_t ch);

// 7-bit HTML: every unit from 128 on as "&#N;" in decimal, a surrogate pair as one reference to
// its code point, an unpaired surrogate as "?".
std::string HTMLTextToAscii(std::u16string_view s);

enum class TVDHTMLEncoding { Ascii, UTF8 };

// Text of a document run as HTML text: escaped with visible blanks, no-break spaces as
// "&nbsp;" and control characters as "?" unless code (the run is HTML code, written as it
// stands); then encoded.
std::string TextToHTML(std::u16string_view s, TVDHTMLEncoding encoding, bool code, bool leadingNbsp,
                       bool trailingNbsp);

} // namespace vizivodu
