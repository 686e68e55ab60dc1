// Documents whose RTF tables (fonts, colours, lists) hold a control word out of place: read, they
// save natively to the same bytes twice and come back whole from every format.
#include "tests/vizivodu/formats/RoundTripCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu {
namespace {

// The tables with word in each: a font's entry (where a destination takes the font's name), the
// colour table and a list override (where a list id names no list); the body uses the font in
// its text and a list level's number, and the list.
std::string TablesHolding(const std::string &word) {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f2" + word +
           " Courier New;}}{\\colortbl;\\red200\\green0\\blue0;" + word +
           "\\red0\\green0\\blue160;}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel"
           "\\levelnfc0\\levelstartat1\\f2{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360"
           "\\li720}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7"
           "\\listoverridecount0" +
           word + "\\ls1}}\\pard\\ls1\\f2\\cf1 a\\par\\pard\\f2 b\\par}";
}

// Mended: a font whose name a destination in its entry took became a text style without a face,
// which the native format reads back as the default face; and the marker of no list that a list
// override naming no list gives was read back from the native format as an item of the first
// list. A nameless font is now the Normal style's face, and a marker of no list stays one.
TEST(RTFTablesSavedTwice, AWordOutOfPlaceInTheTablesSavesTheSameTwice) {
    for (const char *word : {"", "\\bkmkstart", "\\colortbl", "\\f", "\\listid", "\\listid0",
                             "\\listid2147483647", "{\\*\\bkmkstart x}"}) {
        const std::string rtf = TablesHolding(word);
        SCOPED_TRACE(rtf);
        for (const std::string &fault : test::CheckRoundTripOfRTF(rtf)) {
            ADD_FAILURE() << fault;
        }
    }
}

} // namespace
} // namespace vizivodu
