// The main cells of a table's positions found row by row: the writers' answer must be the one
// GetMainCell gives, position by position, however the rows are visited.
#include "vizivodu/tables/VDTable_MainCells.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// The fields stand in the order of MergeCells' arguments, with the column span before the row
// span: {0, 0, 6, 5} covers a grid of 5 rows and 6 columns.
struct TMerge {
    int32_t Row, Col, ColSpan, RowSpan;
};

::testing::AssertionResult SameAsGetMainCell(const TVDTableItemInfo &table,
                                             const std::vector<int32_t> &rowOrder) {
    const TVDTableRows &rows = const_cast<TVDTableItemInfo &>(table).GetRows();
    // One walk serves the whole row order, so whatever it keeps from one row is still there at the
    // next SeekRow. A new walk for each row would not show a mistake carried over between rows.
    TVDTableMainCells walk(rows);
    for (int32_t r : rowOrder) {
        walk.SeekRow(r);
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            // Both pairs start at -1, which is no position of the grid, so a lookup that leaves
            // its outputs unset cannot pass for one that found row 0 or column 0.
            int32_t wr = -1, wc = -1, mr = -1, mc = -1;
            const TVDTableCellData *walked = walk.Get(c, wr, wc);
            const TVDTableCellData *found = rows.GetMainCell(r, c, mr, mc);
            if (walked != found || wr != mr || wc != mc) {
                return ::testing::AssertionFailure() << "at " << r << "," << c << ": " << wr << ","
                                                     << wc << " instead of " << mr << "," << mc;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(TableMainCells, EveryPositionAsGetMainCellFindsIt) {
    struct TCase {
        const char *Name;
        int32_t Rows, Cols;
        std::vector<TMerge> Merges;
    };
    // The merges of a case must not overlap. In the last one rows 0-1 hold columns 0-2 beside a
    // cell over columns 3-4 that goes on to row 2, so the cells of a row start and end at
    // different heights.
    const TCase cases[] = {
        {"no merges", 3, 4, {}},
        {"one cell over the grid", 5, 6, {{0, 0, 6, 5}}},
        {"a wide cell", 3, 7, {{1, 1, 6, 1}}},
        {"a tall cell", 6, 2, {{0, 1, 1, 6}}},
        {"a tall cell beside a wide one", 7, 5, {{0, 0, 2, 1}, {1, 2, 2, 6}, {3, 0, 2, 2}}},
        {"cells side by side and under each other",
         6,
         7,
         {{0, 0, 3, 2}, {0, 3, 2, 3}, {2, 0, 1, 4}, {3, 4, 3, 3}, {5, 1, 2, 1}}},
    };
    TVDStyle style(nullptr);
    TTestDocument doc(&style);
    for (const TCase &c : cases) {
        auto table = TVDTableItemInfo::CreateEx(c.Rows, c.Cols, &doc);
        for (const TMerge &m : c.Merges) {
            table->GetRows().MergeCells(m.Row, m.Col, m.ColSpan, m.RowSpan, true, false);
        }
        // A merge list that breaks the grid ends the test here, before the two lookups are
        // compared on it.
        ASSERT_TRUE(GridRuleHolds(*table)) << c.Name;
        // Printing seeks each part's first row: straight to a row far down, or from the top
        // to the last row.
        const std::vector<int32_t> middle{c.Rows / 2}, firstAndLast{0, c.Rows - 1};
        std::vector<int32_t> forward, skipping, back;
        for (int32_t r = 0; r < c.Rows; ++r) {
            forward.push_back(r);
            back.push_back(c.Rows - 1 - r);
            // Only odd rows are taken, 1, 3 and 5 of seven, so a tall cell starting in row 0 is
            // first met in a row it merely covers.
            if (r % 2 == 1) {
                skipping.push_back(r);
            }
        }
        EXPECT_TRUE(SameAsGetMainCell(*table, forward)) << c.Name;
        EXPECT_TRUE(SameAsGetMainCell(*table, skipping)) << c.Name;
        EXPECT_TRUE(SameAsGetMainCell(*table, back)) << c.Name;
        EXPECT_TRUE(SameAsGetMainCell(*table, middle)) << c.Name;
        EXPECT_TRUE(SameAsGetMainCell(*table, firstAndLast)) << c.Name;
    }
}

} // namespace
