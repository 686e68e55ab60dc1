// Nested tables laid out: the geometry of every level, and the work it takes, which grows with
// the nesting depth and not with its square.
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// Tables nested depth deep, each a row of two cells: the first opens with "a<level>" and holds
// the next level, the second a word that grows with the level; the deepest first cell holds a
// few words. cells: what the two cells' definitions say before their right edges.
std::string NestedTablesRTF(int32_t depth, const std::pair<std::string, std::string> &cells) {
    const std::string row = "\\trowd" + cells.first + "\\cellx2000" + cells.second + "\\cellx5000";
    std::string rtf = "{\\rtf1 ";
    for (int32_t level = 1; level <= depth; ++level) {
        rtf +=
            "\\pard\\intbl\\itap" + std::to_string(level) + " a" + std::to_string(level) + "\\par";
    }
    rtf += "\\pard\\intbl\\itap" + std::to_string(depth) + " the deepest words\\par";
    for (int32_t level = depth; level >= 1; --level) {
        const std::string itap = "\\pard\\intbl\\itap" + std::to_string(level) + " ";
        const std::string side = std::string(size_t(level), 'w');
        if (level > 1) {
            rtf += itap + "z\\nestcell " + itap + side + "\\nestcell{\\*\\nesttableprops" + row +
                   "\\nestrow}{\\nonesttables\\par}";
        } else {
            rtf += itap + "z\\cell " + itap + side + "\\cell" + row + "\\row";
        }
    }
    return rtf + "\\pard end\\par}";
}

class NestedTables : public ::testing::Test {
protected:
    NestedTables() : Doc(&Style) {
        Doc.Width = 600;
        Doc.AreaWidth = 600;
    }

    void Read(int32_t depth, const std::pair<std::string, std::string> &cells = {}) {
        const std::string rtf = NestedTablesRTF(depth, cells);
        TVDRTFReaderProperties props;
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        ASSERT_EQ(props.ReadFromStream(stream, Doc, false), rtf_ec_OK);
    }

    // The first table item of a document, nullptr when it has none.
    static TVDTableItemInfo *TableIn(TCustomVDData &data) {
        for (int32_t i = 0; i < data.ItemCount(); ++i) {
            if (auto *table = dynamic_cast<TVDTableItemInfo *>(data.GetItem(i))) {
                return table;
            }
        }
        return nullptr;
    }

    // The tables from the outermost down.
    std::vector<TVDTableItemInfo *> Levels() {
        std::vector<TVDTableItemInfo *> levels;
        for (TVDTableItemInfo *table = TableIn(Doc); table;
             table = TableIn(*table->GetCells(0, 0))) {
            levels.push_back(table);
        }
        return levels;
    }

    TLayoutStyle Style;
    TTestFormattedDocument Doc;
};

// Each table's width, height, column widths and row height, from the outermost down.
std::string Geometry(const std::vector<TVDTableItemInfo *> &levels) {
    std::string dump;
    for (TVDTableItemInfo *table : levels) {
        const TVDTableItemFormattingInfo &fmt = table->GetFormattingInfo();
        dump += std::to_string(fmt.FWidth) + "x" + std::to_string(fmt.FHeight);
        for (int32_t w : fmt.ColWidths) {
            dump += " " + std::to_string(w);
        }
        for (int32_t h : fmt.RowHeights) {
            dump += " / " + std::to_string(h);
        }
        dump += "\n";
    }
    return dump;
}

TEST_F(NestedTables, EveryLevelIsLaidOutInsideTheCellThatHoldsIt) {
    struct TCase {
        const char *Name;
        std::pair<std::string, std::string> Cells;
        int32_t DocWidth;
        std::string Expected;
    };
    const TCase cases[] = {
        // Each inner table, declared wider than the cell holding it, is narrowed to that cell on
        // reading: from the third level down the words' own widths decide.
        {"fixed widths",
         {},
         600,
         "1824x700 1624 200 / 700\n"
         "1624x660 1545 79 / 660\n"
         "1545x620 1466 79 / 620\n"
         "1466x580 1387 79 / 580\n"
         "1387x540 1308 79 / 540\n"
         "1308x500 1229 79 / 500\n"
         "1229x460 1150 79 / 460\n"
         "1150x420 1070 80 / 420\n"
         "1070x380 980 90 / 380\n"
         "980x340 880 100 / 340\n"
         "880x300 770 110 / 300\n"
         "770x260 650 120 / 260\n"
         "650x220 520 130 / 220\n"
         "520x180 380 140 / 180\n"
         "380x140 230 150 / 140\n"
         "230x100 70 160 / 100\n"},
        {"automatic widths",
         {"\\clftsWidth1", "\\clftsWidth3\\clwWidth600"},
         300,
         "1490x700 1450 40 / 700\n"
         "1450x660 1410 40 / 660\n"
         "1410x620 1370 40 / 620\n"
         "1370x580 1330 40 / 580\n"
         "1330x540 1280 50 / 540\n"
         "1280x500 1220 60 / 500\n"
         "1220x460 1150 70 / 460\n"
         "1150x420 1070 80 / 420\n"
         "1070x380 980 90 / 380\n"
         "980x340 880 100 / 340\n"
         "880x300 770 110 / 300\n"
         "770x260 650 120 / 260\n"
         "650x220 520 130 / 220\n"
         "520x180 380 140 / 180\n"
         "380x140 230 150 / 140\n"
         "230x100 70 160 / 100\n"},
    };
    for (const TCase &c : cases) {
        Doc.Clear();
        Read(TVDRTFReader::MaxTableNesting, c.Cells);
        Doc.Width = c.DocWidth;
        Doc.AreaWidth = c.DocWidth;
        Doc.Format(false, false);
        const std::vector<TVDTableItemInfo *> levels = Levels();
        ASSERT_EQ(levels.size(), size_t(TVDRTFReader::MaxTableNesting)) << c.Name;
        EXPECT_EQ(Geometry(levels), c.Expected) << c.Name;
    }
}

// The work of one layout, counted: cells measured for their narrowest width and walks up to
// a root or a style.
struct TLayoutWork {
    int64_t Measures = 0;
    int64_t Walks = 0;
};

TLayoutWork LayOut(int32_t depth) {
    TLayoutStyle style;
    TTestFormattedDocument doc(&style);
    doc.Width = 300;
    doc.AreaWidth = 300;
    const std::string rtf = NestedTablesRTF(depth, {});
    TVDRTFReaderProperties props;
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    EXPECT_EQ(props.ReadFromStream(stream, doc, false), rtf_ec_OK);
    const int64_t measures = TVDTableCellData::MinWidthMeasuresForTesting();
    const int64_t walks = TVDItemFormattedData::RootWalksForTesting();
    doc.Format(false, false);
    return {TVDTableCellData::MinWidthMeasuresForTesting() - measures,
            TVDItemFormattedData::RootWalksForTesting() - walks};
}

// Every level measured its inner tables again, several times, and every question a cell's
// content asked walked up through all the levels: the work grew with the cube of the depth.
TEST(NestedTableWork, GrowsInProportionToTheDepth) {
    const TLayoutWork one = LayOut(1);
    const TLayoutWork four = LayOut(4);
    const TLayoutWork sixteen = LayOut(TVDRTFReader::MaxTableNesting);
    EXPECT_GT(one.Measures, 0);
    EXPECT_GT(one.Walks, 0);
    EXPECT_EQ(sixteen.Measures - four.Measures, 4 * (four.Measures - one.Measures));
    EXPECT_EQ(sixteen.Walks - four.Walks, 4 * (four.Walks - one.Walks));
}

} // namespace
