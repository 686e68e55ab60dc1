// Nested tables printed: the lines of the deepest cell, running over several pages, are each
// printed once and in order at every depth up to the reader's limit.
#include "vizivodu/tables/VDTable_Print.h"

#include "tests/vizivodu/tables/TablePrintTestSupport.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// Tables nested depth deep, each level's cell opening with "a", the deepest cell holding the
// paragraphs "x1" to "x<lines>".
std::string NestedTablesRTF(int32_t depth, int32_t lines) {
    std::string rtf = "{\\rtf1 ";
    for (int32_t level = 1; level <= depth; ++level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) + " a\\par";
    }
    for (int32_t i = 1; i <= lines; ++i) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(depth) + " x" + std::to_string(i) + "\\par";
    }
    for (int32_t level = depth; level > 1; --level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) +
               " z\\nestcell{\\*\\nesttableprops\\trowd\\cellx5000\\nestrow}{\\nonesttables\\par}";
    }
    return rtf + "\\pard\\intbl z\\cell\\trowd\\cellx5000\\row\\pard end\\par}";
}

// Mended: a cell's first page, measured to see whether its row fits and then formatted again for
// the page, was formatted twice at every level, so 16 levels formatted the deepest cell 65,536
// times (seconds, minutes under the sanitizers); the measured page is now the one printed.
TEST(NestedTablePrinting, TheDeepestCellsLinesArePrintedOnceInOrderOverThePages) {
    for (const int32_t depth : {1, 2, 5, TVDRTFReader::MaxTableNesting}) {
        TRecordingPrintFixture f;
        const std::string rtf = NestedTablesRTF(depth, 150);
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        ASSERT_TRUE(f.Source.LoadRTFFromStream(stream)) << "depth " << depth;
        const int32_t pages = f.Paginate();
        EXPECT_GE(pages, 2) << "depth " << depth;
        std::vector<int32_t> printed;
        for (int32_t p = 1; p <= pages; ++p) {
            for (const std::u16string &text : f.PageTexts(p)) {
                const std::string line = rtl::Utf16ToUtf8(text);
                if (line.size() > 1 && line[0] == 'x') {
                    printed.push_back(std::stoi(line.substr(1)));
                }
            }
        }
        std::vector<int32_t> expected;
        for (int32_t i = 1; i <= 150; ++i) {
            expected.push_back(i);
        }
        EXPECT_EQ(printed, expected) << "depth " << depth;
    }
}

} // namespace
