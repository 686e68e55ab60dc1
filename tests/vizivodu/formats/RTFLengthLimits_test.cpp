// Lengths of every size an RTF file may give (0, 1, -1 and the 32-bit limits) in each place a
// document holds text, taken down every path; list paragraphs indented so come back from our RTF.
#include "tests/vizivodu/formats/DocumentPathsTestSupport.h"
#include "tests/vizivodu/formats/RoundTripCheck.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu {
namespace {

// Each value a control word is checked with, one paragraph (or row) apiece.
const char *const LengthValues[] = {"0", "1", "-1", "-2147483648", "2147483647"};

// LongWords long enough that their characters' widths add up.
const std::string LongWords = "a abcdefghijklmnopqrstuvwxyz ";

// A paragraph for each value, word applying to it; inside a table's cells when cells.
std::string LengthParagraphs(const std::string &word, bool cells) {
    std::string rtf;
    for (const char *value : LengthValues) {
        const std::string w = "\\" + word + value + " ";
        rtf += cells ? "\\trowd" + w + "\\cellx2000\\cellx4000\\pard\\intbl" + w + LongWords + "{" +
                           w + LongWords + "}\\cell" + w + LongWords + "\\cell\\row"
                     : "{\\pard" + w + LongWords + "{" + w + LongWords + "}\\par}";
    }
    return rtf;
}

enum TLengthPlace { lpBody, lpCell, lpNote, lpHeader };

std::string LengthDocument(const std::string &word, TLengthPlace place) {
    const std::string head =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
        "\\fi-360\\li720}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7"
        "\\listoverridecount0\\ls1}}";
    switch (place) {
    case lpBody:
        return head + LengthParagraphs(word, false) + "\\pard\\ls1 " +
               LengthParagraphs(word, false) + "}";
    case lpCell:
        return head + LengthParagraphs(word, true) + "\\pard\\par}";
    case lpNote:
        return head + "\\pard e{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} n" +
               LengthParagraphs(word, false) + "}f\\par}";
    case lpHeader:
        return head + "{\\header" + LengthParagraphs(word, false) + "}\\pard body\\par}";
    }
    return {};
}

// Mended: an indent or character spacing at the 32-bit limits was taken as it came, and
// layout's sums (a table's least width over its cells, a word's width over its characters) and
// the RTF writer's sum of a cell's right edge and the table's indent overflowed. Lengths that are
// summed, scaled or negated afterwards now stay within what a page can hold; none of them may
// overflow in any place.
TEST(RTFLengthLimits, LengthsAtTheIntegerLimitsGoEveryWayInEveryPlace) {
    const char *const words[] = {
        "li",     "ri",    "fi",       "expndtw",  "tx",          "sb",       "sa",   "brsp",
        "up",     "dn",    "sl",       "fs",       "trleft",      "trgaph",   "trrh", "trpaddl",
        "trspdl", "cellx", "clwWidth", "trwWidth", "levelindent", "pnindent",
    };
    test::TDocumentPaths paths;
    paths.Setup = [](TCustomViziVodu &viewer) {
        TVDRTFReaderProperties &props = *viewer.GetRTFReadProperties();
        props.SetTextStyleMode(vdrsAddIfNeeded);
        props.SetParaStyleMode(vdrsAddIfNeeded);
    };
    for (const char *word : words) {
        for (TLengthPlace place : {lpBody, lpCell, lpNote, lpHeader}) {
            const std::string rtf = LengthDocument(word, place);
            SCOPED_TRACE(rtf);
            for (const std::string &fault : test::TakeDocumentEverywhere(rtf, paths)) {
                ADD_FAILURE() << fault;
            }
        }
    }
}

// Mended: a list paragraph of a style indented to the bound has its number's tab beyond the
// bound, written so by our RTF writer; read back, the tab was bounded as an indent is and the
// level's first-line indent changed. A tab may stand as far as an indent and a first-line indent
// together.
TEST(RTFLengthLimits, ListParagraphsIndentedToTheBoundComeBackFromOurRTF) {
    for (const char *word : {"\\li2147483647", "\\fi2147483647", "\\li-2147483648",
                             "\\fi-2147483648", "\\ri2147483647", "\\tx2147483647"}) {
        const std::string rtf =
            std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s2") +
            word +
            " Other;}}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
            "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid7}}"
            "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
            "\\pard\\s2\\ls1 a\\par\\pard b\\par}";
        SCOPED_TRACE(rtf);
        for (const std::string &fault : test::CheckRoundTripOfRTF(rtf)) {
            ADD_FAILURE() << fault;
        }
    }
}

} // namespace
} // namespace vizivodu
