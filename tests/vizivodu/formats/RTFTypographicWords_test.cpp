// Characters our RTF writer writes as control words, beside spaces and letters, come back as
// they were.
#include "tests/vizivodu/formats/RoundTripCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu {
namespace {

// Mended: the zero-width joiner and non-joiner were written as \zwj and \zwnj without a
// delimiter, so a space after one was read as the delimiter and a letter after one made an
// unknown control word of both: the space or the letter was lost; and the control character
// U+0095 was written as \bullet and came back a bullet. Every character written as a control
// word is checked before a space and before a letter.
TEST(RTFTypographicWords, EachComesBackWithTheSpaceOrLetterAfterIt) {
    for (const int unit : {149, 160, 173, 0x2002, 0x2003, 0x2005, 0x200C, 0x200D, 0x2013, 0x2014,
                           0x2018, 0x2019, 0x201C, 0x201D}) {
        const std::string u = "\\u" + std::to_string(unit) + "?";
        const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard a" + u + " b" + u +
                                "c\\par " + u + " d" + u + "\\par}";
        SCOPED_TRACE(rtf);
        for (const std::string &fault : test::CheckRoundTripOfRTF(rtf)) {
            ADD_FAILURE() << fault;
        }
    }
}

} // namespace
} // namespace vizivodu
