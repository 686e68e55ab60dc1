// Merging, unmerging and splitting cells: which rectangles merge, where the content goes, the
// merged preferred width, unmerged shares, splitting into columns and rows, and the report's
// group rows merged across all ten columns.
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// The fixture behind the merge tests: tables are built on Doc, and Beeps counts the refusals.
// Style is declared before Doc because Doc is given its address, and members are destroyed in
// reverse order. In the grid dumps "|" parts columns and "/" parts rows, "-" is a position covered
// by a merged cell, "+" joins the texts a merge brought together, and ":3x1" is a span of 3
// columns and 1 row. Nothing between the bars is an empty cell.
class Merge : public ::testing::Test {
protected:
    Merge() : Style(nullptr), Doc(&Style) {}

    // Each cell gets its row and column digits as text, so "12" in a dump is what began in row 1,
    // column 2, wherever a merge has moved it.
    std::unique_ptr<TVDTableItemInfo> Filled(int32_t rows, int32_t cols) {
        auto table = TVDTableItemInfo::CreateEx(rows, cols, &Doc);
        FillWithPositions(*table);
        return table;
    }

    TVDStyle Style;
    TTestDocument Doc;
    TBeepCounter Beeps;
};

} // namespace

TEST_F(Merge, ARowOfCellsBecomesItsFirstCellWithTheTextInOrder) {
    auto table = Filled(2, 3);
    SetCellText(*table->GetCells(0, 1), u"");
    // This passes without the permission for whole rows and columns, although it takes all of row
    // 0: the row keeps its first cell, and columns 1 and 2 still have cells of their own in row 1.
    table->MergeCells(0, 0, 3, 1, false);
    EXPECT_EQ(DumpGrid(*table), "00+02:3x1|-|- / 10|11|12"); // the empty cell gives nothing
    EXPECT_TRUE(GridRuleHolds(*table));
    EXPECT_TRUE(table->GetState().Contains(vdtsModified));
    EXPECT_EQ(Beeps.Count, 0);
}

TEST_F(Merge, WholeRowsAndColumnsMergeOnlyWhenAllowed) {
    auto table = Filled(2, 3);
    EXPECT_FALSE(table->CanMergeCells(0, 0, 3, 2, false));
    table->MergeCells(0, 0, 3, 2, false); // columns 1, 2 and row 1 would keep no cell
    // One beep after both calls: asking CanMergeCells and then being refused by MergeCells does
    // not count twice.
    EXPECT_EQ(Beeps.Count, 1);
    EXPECT_EQ(DumpGrid(*table), "00|01|02 / 10|11|12");
    EXPECT_TRUE(table->CanMergeCells(0, 0, 3, 2, true));
    table->MergeCells(0, 0, 3, 2, true);
    EXPECT_EQ(DumpGrid(*table), "00+01+02+10+11+12:3x2|-|- / -|-|-");
    EXPECT_TRUE(GridRuleHolds(*table));
}

TEST_F(Merge, RectanglesAreClippedAndSingleCellsIgnoredWithoutABeep) {
    auto table = Filled(2, 3);
    table->MergeCells(0, 1, 5, 1, true); // the span is cut to 2
    EXPECT_EQ(DumpGrid(*table), "00|01+02:2x1|- / 10|11|12");
    table->MergeCells(1, 0, 1, 1, false);
    table->MergeCells(0, 1, 2, 1, false); // already one cell
    table->MergeCells(1, 2, 1, 7, false); // one cell after clipping
    EXPECT_EQ(Beeps.Count, 0);
    EXPECT_EQ(DumpGrid(*table), "00|01+02:2x1|- / 10|11|12");
    // A span that clips below 1 while the other spans rows is an error of the caller.
    table->MergeCells(1, 3, 2, 1, true); // both spans below 2 after clipping: ignored
    // Column 4 lies past the 3 columns, so the column span is cut to 3 - 4 = -1 while the row span
    // stays 2. One span of 2 or more is enough to keep the call from being ignored as a single
    // cell.
    EXPECT_THROW(table->MergeCells(0, 4, 1, 2, true), EViziVoduError);
    // The rows' own MergeCells is called directly here, and the error is caught by hand because
    // its text is checked too.
    try {
        table->GetRows().MergeCells(0, 5, 1, 2, true, true);
        FAIL();
    } catch (const EViziVoduError &e) {
        EXPECT_STREQ(e.what(), "Parameters for cell merging are not correct");
    }
}

// The merged cell takes rows 0-1 of columns 1-2. A rectangle must hold such a cell whole or not
// touch it; a refusal beeps and leaves the grid as it was.
TEST_F(Merge, ARectangleThatCutsAMergedCellIsRefused) {
    auto table = Filled(3, 3);
    table->MergeCells(0, 1, 2, 2, true);
    table->MergeCells(0, 0, 2, 1, true); // would take half of the merged cell
    table->MergeCells(1, 0, 2, 2, true); // would take its lower left corner
    EXPECT_EQ(Beeps.Count, 2);
    EXPECT_EQ(DumpGrid(*table), "00|01+02+11+12:2x2|- / 10|-|- / 20|21|22");
    table->MergeCells(0, 0, 3, 2, true); // covers it whole
    EXPECT_EQ(Beeps.Count, 2);
    // The content is gathered cell by cell in row order, so the merged cell's four texts stay
    // together and come before 10, although 10 lies to the left of 11.
    EXPECT_EQ(DumpGrid(*table), "00+01+02+11+12+10:3x2|-|- / -|-|- / 20|21|22");
    EXPECT_TRUE(GridRuleHolds(*table));
}

// A negative length is a percentage, a positive one is absolute and 0 is automatic. Each row is
// added up first, its percentages alone if it has some, and then the rows are compared: {100, 150}
// and {300, 0} give 250 and 300, so 300 is kept, while one percentage row beats all absolute ones.
TEST_F(Merge, TheMergedPreferredWidth) {
    struct {
        const char *name;
        std::vector<std::vector<TVDHTMLLength>> widths; // rows of two cells
        TVDHTMLLength merged;
    } cases[] = {
        {"absolute widths add up", {{100, 150}}, 250},
        {"a percentage wins in its row", {{-20, 150}}, -20},
        {"percentages add up in a row", {{-20, -30}}, -50},
        {"a percentage row wins over a wider absolute row", {{100, 150}, {-30, 0}}, -30},
        {"the larger percentage of two rows", {{-20, 0}, {-30, 0}}, -30},
        {"the larger absolute sum of two rows", {{100, 150}, {300, 0}}, 300},
        {"automatic cells change nothing", {{0, 0}, {0, 40}}, 40},
        {"no widths", {{0, 0}}, 0},
    };
    for (const auto &c : cases) {
        const int32_t rows = static_cast<int32_t>(c.widths.size());
        auto table = Filled(rows, 2);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t col = 0; col < 2; ++col) {
                table->SetCellBestWidth(c.widths[r][col], r, col);
            }
        }
        // The width is asked for while the cells are still separate, and the merge below must then
        // store the same value in the cell that remains.
        EXPECT_EQ(table->GetRows().GetMergedBestWidth(0, 0, 2, rows), c.merged) << c.name;
        table->MergeCells(0, 0, 2, rows, true);
        EXPECT_EQ(table->GetCells(0, 0)->GetBestWidth(), c.merged) << c.name;
    }
}

TEST_F(Merge, TheReportMergesGroupRowsAcrossAllTenColumns) {
    auto table = TVDTableItemInfo::CreateEx(36, 10, &Doc);
    for (int32_t c = 0; c < 10; ++c) {
        // Only row 0 gets widths, and no group row is row 0. The merged cells therefore add up
        // automatic widths, which is why their width is expected to be 0 below.
        table->GetCells(0, c)->SetBestWidth(c == 1 ? 0 : 40 + c);
    }
    const int32_t groupRows[] = {1, 6, 12, 17, 23, 27, 33};
    for (int32_t row : groupRows) {
        table->MergeCells(row, 0, 10, 1, true);
        TVDTableCellData &group = *table->GetCells(row, 0);
        // The cell is fetched after the merge, and whatever it holds by then is cleared so that
        // the group's text is its only content.
        group.Clear();
        group.AddNL(u"group", 1, 1);
    }
    EXPECT_EQ(Beeps.Count, 0);
    EXPECT_TRUE(GridRuleHolds(*table));
    for (int32_t row : groupRows) {
        const TVDTableCellData &group = *table->GetCells(row, 0);
        EXPECT_EQ(group.GetColSpan(), 10);
        EXPECT_EQ(group.GetRowSpan(), 1);
        EXPECT_EQ(group.GetBestWidth(), 0);
        for (int32_t c = 1; c < 10; ++c) {
            EXPECT_EQ(table->GetCells(row, c), nullptr);
        }
    }
    EXPECT_EQ(table->GetCells(2, 9)->GetColSpan(), 1);
    // A merged row leaves the heading rule alone: only row spans matter there.
    table->SetHeadingRowCount(1);
    EXPECT_EQ(table->GetRealHeadingRowCount(), 1);
}

// ---- Unmerging ----

TEST_F(Merge, UnmergingColumnsSharesTheWidthAndKeepsTheRowSpan) {
    struct {
        TVDHTMLLength width;
        TVDHTMLLength share;
    } cases[] = {{300, 100}, {2, 1}, {-2, -1}, {-90, -30}, {0, 0}, {100, 33}};
    for (const auto &c : cases) {
        auto table = Filled(3, 3);
        table->MergeCells(0, 0, 3, 2, true);
        table->SetCellBestWidth(c.width, 0, 0);
        table->SetCellColor(gfx::clRed, 0, 0);
        // The last two arguments choose rows and columns separately. With only columns unmerged,
        // the 3x2 cell becomes three cells of 1x2; the text stays in the first, and the new ones
        // take over its colour.
        table->UnmergeCells(0, 0, 3, 3, false, true);
        EXPECT_TRUE(GridRuleHolds(*table)) << c.width;
        EXPECT_EQ(DumpGrid(*table), "00+01+02+10+11+12:1x2|:1x2|:1x2 / -|-|- / 20|21|22");
        for (int32_t col = 0; col < 3; ++col) {
            const TVDTableCellData &cell = *table->GetCells(0, col);
            EXPECT_EQ(cell.GetBestWidth(), c.share) << c.width << " column " << col;
            EXPECT_EQ(cell.GetOwnColor(), gfx::clRed);
        }
    }
}

TEST_F(Merge, UnmergingRowsDividesTheHeightAndThenTheColumns) {
    auto table = Filled(3, 3);
    table->MergeCells(0, 1, 2, 3, true);
    table->SetCellBestHeight(91, 0, 1);
    table->SetCellBestWidth(60, 0, 1);
    // A rectangle of one position is enough: the merged cell that starts there is unmerged over
    // all its three rows. The height 91 is shared as 30 each, with the remainder dropped.
    table->UnmergeCells(0, 1, 1, 1, true, false);
    EXPECT_EQ(DumpGrid(*table), "00|01+02+11+12+21+22:2x1|- / 10|:2x1|- / 20|:2x1|-");
    EXPECT_EQ(table->GetCells(0, 1)->GetBestHeight(), 30);
    EXPECT_EQ(table->GetCells(1, 1)->GetBestHeight(), 30);
    EXPECT_EQ(table->GetCells(2, 1)->GetBestWidth(), 60); // rows keep the whole width
    EXPECT_TRUE(GridRuleHolds(*table));

    auto both = Filled(3, 3);
    both->MergeCells(0, 1, 2, 3, true);
    both->SetCellBestWidth(60, 0, 1);
    // With both directions on, the 2x3 cell falls apart into six single cells. Each row divides
    // the width by the two columns, 60 / 2 = 30, and does not share it among the rows.
    both->UnmergeCells(0, 0, 3, 3, true, true);
    EXPECT_EQ(DumpGrid(*both), "00|01+02+11+12+21+22| / 10|| / 20||");
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(both->GetCells(r, 1)->GetBestWidth(), 30);
        EXPECT_EQ(both->GetCells(r, 2)->GetBestWidth(), 30);
    }
    EXPECT_TRUE(GridRuleHolds(*both));
}

TEST_F(Merge, UnmergingSingleCellsChangesNothing) {
    auto table = Filled(2, 2);
    table->UnmergeCells(0, 0, 2, 2, true, true);
    EXPECT_EQ(DumpGrid(*table), "00|01 / 10|11");
}

// ---- Splitting ----

TEST_F(Merge, SplittingACellIntoColumnsWidensTheOtherRows) {
    auto table = Filled(2, 2);
    table->SetCellBestWidth(300, 0, 0);
    table->SetCellBestWidth(300, 1, 0);
    // The result is the number of columns added to the grid: three parts in a cell of one column
    // need 2 more. The cell below in row 1 is spread over all three, so the columns still line up.
    EXPECT_EQ(table->GetRows().SplitCellsVertically(0, 0, 1, 1, 3), 2);
    EXPECT_EQ(DumpGrid(*table), "00|||01 / 10:3x1|-|-|11");
    EXPECT_TRUE(GridRuleHolds(*table));
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(table->GetCells(0, c)->GetBestWidth(), 100); // the width is shared
    }
    EXPECT_EQ(table->GetCells(1, 0)->GetBestWidth(), 300); // merged back whole
}

TEST_F(Merge, SplittingAWideCellIntoFewerPartsRegroupsIt) {
    auto table = Filled(2, 4);
    table->MergeCells(0, 0, 4, 1, true);
    // A cell that already spans 4 columns has room for 2 parts of 2 columns each, so the grid
    // gains nothing and the result is 0.
    EXPECT_EQ(table->GetRows().SplitCellsVertically(0, 0, 4, 1, 2), 0);
    EXPECT_EQ(DumpGrid(*table), "00+01+02+03:2x1|-|:2x1|- / 10|11|12|13");
    EXPECT_TRUE(GridRuleHolds(*table));

    auto three = Filled(1, 5);
    three->MergeCells(0, 0, 5, 1, true);
    three->GetRows().SplitCellsVertically(0, 0, 5, 1, 3);
    EXPECT_EQ(DumpGrid(*three), "00+01+02+03+04:2x1|-|:2x1|-|"); // parts of 2, 2 and 1
}

TEST_F(Merge, SplittingACellIntoRowsLengthensTheOtherColumns) {
    auto table = Filled(2, 2);
    table->SetCellBestHeight(90, 0, 0);
    // The same rule turned by a quarter: 2 rows are added, the neighbour 01 grows to a row span of
    // 3, and the height 90 is shared as 30 each.
    EXPECT_EQ(table->GetRows().SplitCellsHorizontally(0, 0, 1, 1, 3), 2);
    EXPECT_EQ(DumpGrid(*table), "00|01:1x3 / |- / |- / 10|11");
    EXPECT_TRUE(GridRuleHolds(*table));
    EXPECT_EQ(table->GetCells(0, 0)->GetBestHeight(), 30);
    EXPECT_EQ(table->GetCells(2, 0)->GetBestHeight(), 30);

    auto tall = Filled(4, 1);
    tall->MergeCells(0, 0, 1, 4, true);
    EXPECT_EQ(tall->GetRows().SplitCellsHorizontally(0, 0, 1, 4, 2), 0);
    EXPECT_EQ(DumpGrid(*tall), "00+10+20+30:1x2 / - / :1x2 / -");
}

TEST_F(Merge, SplittingARectangleAddsTheColumnsItGains) {
    auto table = Filled(2, 3);
    // Columns 0 and 1 gain one column each, so the old column 2 moves to index 4. Both rows are
    // split alike, and no cell has to be widened to make up for the new columns.
    EXPECT_EQ(table->GetRows().SplitCellsVertically(0, 0, 2, 2, 2), 2);
    EXPECT_EQ(DumpGrid(*table), "00||01||02 / 10||11||12");
    EXPECT_TRUE(GridRuleHolds(*table));
    EXPECT_EQ(table->GetRows().SplitCellVertically(0, 0, 1), 0); // one part: nothing
    EXPECT_EQ(table->GetRows().SplitCellVertically(0, 0, 0), 0);
}

TEST_F(Merge, SplitThenMergeBackKeepsTheGridRule) {
    auto table = Filled(3, 3);
    table->MergeCells(1, 1, 2, 2, true);
    table->GetRows().SplitCellsVertically(0, 0, 3, 3, 2);
    EXPECT_TRUE(GridRuleHolds(*table));
    // The column span comes before the row span here too: this splits the cells of column 0
    // through rows 0-2, not the first row.
    table->GetRows().SplitCellsHorizontally(0, 0, 1, 3, 2);
    EXPECT_TRUE(GridRuleHolds(*table));
    // The counts are read again because the splits have enlarged the grid; the old 3 by 3 would
    // leave part of it merged.
    table->UnmergeCells(0, 0, table->GetColCount(), table->GetRowCount(), true, true);
    EXPECT_TRUE(GridRuleHolds(*table));
    for (int32_t r = 0; r < table->GetRowCount(); ++r) {
        for (int32_t c = 0; c < table->GetColCount(); ++c) {
            // GetCells gives null for a position covered by another cell, so a grid without nulls
            // has no span left.
            EXPECT_NE(table->GetCells(r, c), nullptr);
        }
    }
}
