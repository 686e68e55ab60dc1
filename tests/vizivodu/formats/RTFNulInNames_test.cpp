// U+0000 and other characters XML cannot hold, given by number in the parts of an RTF file that are
// no body text: the document goes through every format whole.
#include "tests/vizivodu/formats/RoundTripCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu {
namespace {

// A document with nul (a control character or a non-character by number) in the one place
// named.
std::string NulDocument(const std::string &place, const std::string &nul) {
    const std::string font = place == "font" ? nul : "";
    const std::string style = place == "style" ? nul : "";
    std::string info;
    for (const char *part : {"title", "author", "doccomm"}) {
        if (place == part) {
            info = "{\\info{\\" + place + " a" + nul + "b}}";
        }
    }
    const std::string bookmark = "{\\*\\bkmkstart m" + (place == "bookmark" ? nul : "") + "k}";
    const std::string field =
        place == "field" ? "{\\field{\\*\\fldinst HYPERLINK \"#m" + nul + "k\"}{\\fldrslt x}}" : "";
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Ar" + font + "ial;}}{\\stylesheet{\\s0 Normal;}{\\s1 Ot" +
           style + "her;}}" + info + "\\pard\\s1 a" + bookmark + "b" + field + "\\par}";
}

// Mended: \u0 (or another control character, or U+FFFE or U+FFFF) in a font's or a style's name,
// the title, the author, the comment, a bookmark's name or a field's instruction was kept, and the
// HTML and DOCX written with it were not well formed. Each of these takes none now, as the body
// text takes none.
TEST(RTFNulInNames, EveryPartWithoutBodyTextTakesNoNul) {
    for (const char *place : {"font", "style", "title", "author", "doccomm", "bookmark", "field"}) {
        for (const char *nul : {"\\u0?", "\\uc0\\u0 ", "\\u1?", "\\u31?", "\\u-1?", "\\u-2?"}) {
            const std::string rtf = NulDocument(place, nul);
            SCOPED_TRACE(rtf);
            for (const std::string &fault : test::CheckRoundTripOfRTF(rtf)) {
                ADD_FAILURE() << fault;
            }
        }
    }
}

} // namespace
} // namespace vizivodu
