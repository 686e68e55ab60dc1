// Cells laid out as their native bytes read back lay out: a cell that the document's deletions
// empty whole keeps one empty line, as a cell read or inserted without items gets one, and a
// hidden table's cells keep no layout.
#include "tests/vizivodu/tables/CellLayoutTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

struct TCellEmptying {
    const char *Name;
    // Prepares cell (0, 0) when needed, then empties it.
    std::function<void(TVDTableCellData &)> Empty;
};

const TCellEmptying CellEmptyings[] = {
    {"DeleteItems", [](TVDTableCellData &cell) { cell.DeleteItems(0, cell.ItemCount()); }},
    {"DeleteItemsBeyondTheEnd", [](TVDTableCellData &cell) { cell.DeleteItems(0, 1000); }},
    {"DeleteSection",
     [](TVDTableCellData &cell) {
         cell.AddNL(u"more", 0, 0);
         cell.CreateItemCheckpoint(0, u"", false, u"whole");
         cell.DeleteSection(u"whole");
     }},
    {"RemoveListMarkerOfTheOnlyItem",
     [](TVDTableCellData &cell) {
         cell.Clear();
         cell.SetListMarkerInfo(-1, -1, 0, 1, 0, false);
         ASSERT_EQ(cell.ItemCount(), 1);
         cell.RemoveListMarker(0);
     }},
};

// The cells' layouts of a new editor that reads bytes.
std::string CellLayoutsReadBack(const std::string &bytes) {
    test::TEditFixture fresh;
    fresh.Doc().Clear();
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
    uint32_t color = 0;
    EXPECT_TRUE(fresh.Doc().LoadVDFFromStream(stream, color, nullptr, nullptr));
    fresh.Format();
    std::string out;
    test::CellLayouts(fresh.Doc(), out);
    return out;
}

// "before", a 2 x 2 table and "after", laid out in f's editor; the table.
TVDTableItemInfo &LaidOutTable(test::TEditFixture &f) {
    f.Doc().Clear();
    test::AddTableBetweenParagraphs(f.Doc(), 2, 2);
    f.Format();
    return *test::FirstTableIn(f.Doc());
}

class CellEmptiedWhole : public ::testing::TestWithParam<TCellEmptying> {};

} // namespace

TEST_P(CellEmptiedWhole, KeepsAnEmptyLineLaidOutAsItsBytesReadBack) {
    test::TEditFixture f;
    TVDTableItemInfo &table = LaidOutTable(f);
    TVDTableCellData &cell = *table.GetCells(0, 0);
    GetParam().Empty(cell);
    f.Format();

    ASSERT_EQ(cell.ItemCount(), 1);
    EXPECT_TRUE(cell.GetItem(0)->IsText());
    EXPECT_EQ(cell.GetItemTextR(0), "");
    EXPECT_GT(cell.GetHeight(), 0);
    std::string laidOut;
    test::CellLayouts(f.Doc(), laidOut);
    EXPECT_EQ(laidOut, CellLayoutsReadBack(f.VDFBytes()));
}

INSTANTIATE_TEST_SUITE_P(Deletions, CellEmptiedWhole, ::testing::ValuesIn(CellEmptyings),
                         [](const auto &info) { return std::string(info.param.Name); });

// Clear empties a cell for a builder that furnishes it anew: the cell's first paragraph is the
// builder's.
TEST(CellEmptiedWholeByClear, TakesTheBuildersParagraphsAlone) {
    test::TEditFixture f;
    f.Doc().Clear();
    test::AddTableBetweenParagraphs(f.Doc(), 1, 1);
    TVDTableCellData &cell = *test::FirstTableIn(f.Doc())->GetCells(0, 0);
    cell.Clear();
    cell.AddNL(u"title", 0, 0);
    EXPECT_EQ(test::CellText(cell), "title");
}

// A table hidden after it was laid out keeps no layout of its cells, as a table never laid out
// has none; shown again, it lays out as its bytes read back do.
TEST(HiddenTable, KeepsNoLayoutOfItsCellsAndLaysOutAgainWhenShown) {
    test::TEditFixture f;
    TVDTableItemInfo &table = LaidOutTable(f);
    const int32_t itemNo = f.Doc().GetItemNo(&table);
    const std::string shown = CellLayoutsReadBack(f.VDFBytes());
    for (const int32_t hidden : {1, 0}) {
        SCOPED_TRACE(hidden);
        ASSERT_TRUE(f.Editor->SetItemExtraIntProperty(itemNo, vdepHidden, hidden));
        f.Format();
        std::string laidOut;
        test::CellLayouts(f.Doc(), laidOut);
        EXPECT_EQ(laidOut, CellLayoutsReadBack(f.VDFBytes()));
        for (int32_t r = 0; r < table.GetRowCount(); ++r) {
            for (int32_t c = 0; c < table.GetColCount(); ++c) {
                EXPECT_EQ(table.GetCells(r, c)->GetBoxWidth() == 0, hidden == 1) << r << c;
            }
        }
    }
    std::string again;
    test::CellLayouts(f.Doc(), again);
    EXPECT_EQ(again, shown);
}
