// Inserting and deleting rows and columns around merged cells, the public operations with their
// index checks, the selection of cells and the operations beside it, and a randomised run that
// keeps the grid rule through every operation.
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

#include <random>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// Tables are built from cells whose text names their position, restructured, and compared with
// DumpGrid's picture of the result. In that picture " / " parts rows, "|" parts cells, "-" is a
// position covered by a merged cell, ":2x1" is a span of two columns and one row, and "+" joins
// the texts of merged cells; a new cell shows no text. GridRuleHolds checks the spans separately.
// Tests that need a selection put the table into the document first, and Beeps counts the refusals
// of operations that need selected cells.
class Restructure : public ::testing::Test {
protected:
    Restructure() : Style(nullptr), Doc(&Style) {}

    // The text "12" stands for row 1, column 2, so a dump shows where each original cell went. The
    // table is created for Doc but not added to it, and the caller owns it.
    std::unique_ptr<TVDTableItemInfo> Filled(int32_t rows, int32_t cols) {
        auto table = TVDTableItemInfo::CreateEx(rows, cols, &Doc);
        FillWithPositions(*table);
        return table;
    }

    // A filled table appended to a document that allows selection.
    TVDTableItemInfo &Inserted(int32_t rows, int32_t cols) {
        Doc.SetOptions({vdoAllowSelection});
        auto table = Filled(rows, cols);
        // The reference is taken before the move, since the document owns the table afterwards and
        // the pointer is empty.
        TVDTableItemInfo &result = *table;
        Doc.AddItem(u"", std::move(table));
        return result;
    }

    // Returns the text of the library's error, or "no error" when the operation succeeds. An
    // exception of another type passes through and fails the test.
    static std::string InvalidIndexMessage(const std::function<void()> &operation) {
        try {
            operation();
        } catch (const EViziVoduError &e) {
            return e.what();
        }
        return "no error";
    }

    // Declared before Doc, which is given its address, so the style is destroyed after the
    // document.
    TVDStyle Style;
    TTestDocument Doc;
    TBeepCounter Beeps;
};

} // namespace

// ---- Columns ----

TEST_F(Restructure, AppendingAColumnAddsPlainCells) {
    auto table = Filled(2, 2);
    table->SetCellColor(gfx::clRed, 0, 1);
    // An index equal to the column count appends, and the copy index -1 means no source column.
    // The red neighbour at (0, 1) shows that nothing is inherited without one.
    table->InsertCols(2, 1, -1, false);
    EXPECT_EQ(DumpGrid(*table), "00|01| / 10|11|");
    EXPECT_EQ(table->GetCells(0, 2)->GetOwnColor(), gfx::clNone);
    EXPECT_TRUE(GridRuleHolds(*table));
}

TEST_F(Restructure, InsertedColumnsWidenCrossingCellsAndCopyAttributesStylesAndRowSpans) {
    auto table = Filled(3, 4);
    table->MergeCells(0, 0, 3, 1, true);
    table->MergeCells(1, 0, 1, 2, true);
    SetCellText(*table->GetCells(1, 0), u"x", 1, 1);
    table->SetCellColor(gfx::clRed, 1, 0);
    // Row 0's cell covers columns 0 to 2 and so crosses the insertion point: its span grows from 3
    // to 5. The cell at (1, 0) ends at that point, so it is copied instead, once for each new
    // column, with its span of two rows.
    table->InsertCols(1, 2, 0, false);
    EXPECT_EQ(DumpGrid(*table),
              "00+01+02:5x1|-|-|-|-|03 / x:1x2|:1x2|:1x2|11|12|13 / -|-|-|21|22|23");
    EXPECT_TRUE(GridRuleHolds(*table));
    for (int32_t c = 1; c <= 2; ++c) {
        const TVDTableCellData &cell = *table->GetCells(1, c);
        EXPECT_EQ(cell.GetOwnColor(), gfx::clRed);
        // A copy has one item without the source's text "x", but with its style and paragraph
        // numbers.
        ASSERT_EQ(cell.ItemCount(), 1);
        EXPECT_EQ(cell.GetItem(0)->StyleNo, 1);
        EXPECT_EQ(cell.GetItem(0)->ParaNo, 1);
    }
}

TEST_F(Restructure, InsertedRowsCopyColumnSpansAndLengthenCrossingCells) {
    auto table = Filled(2, 3);
    table->MergeCells(0, 0, 2, 1, true);
    table->SetRowVAlign(vdcBottom, 0);
    table->SetRowKeepTogether(true, 0);
    table->SetRowPageBreakBefore(true, 0);
    // The cell over columns 0 and 1 lies wholly in row 0, so the new row gets a copy with the same
    // span of two columns, and the row's alignment and keep-together setting go with it.
    table->InsertRows(1, 1, 0, false);
    EXPECT_EQ(DumpGrid(*table), "00+01:2x1|-|02 / :2x1|-| / 10|11|12");
    const TVDTableRow &row = *table->GetRows().Get(1);
    EXPECT_EQ(row.VAlign, vdcBottom);
    EXPECT_TRUE(row.KeepTogether);
    EXPECT_FALSE(row.PageBreakBefore); // not copied
    EXPECT_TRUE(GridRuleHolds(*table));

    auto tall = Filled(4, 2);
    tall->MergeCells(0, 0, 1, 3, true);
    // Column 0's cell covers rows 0 to 2 and crosses the insertion, so it grows to four rows; only
    // column 1 gets a new cell.
    tall->InsertRows(1, 1, 0, false);
    EXPECT_EQ(DumpGrid(*tall), "00+10+20:1x4|01 / -| / -|11 / -|21 / 30|31");
    EXPECT_TRUE(GridRuleHolds(*tall));

    // A copy row at or after the insertion point is the same row after the insertion.
    auto below = Filled(2, 1);
    below->SetCellColor(gfx::clRed, 1, 0);
    // The two new rows take indexes 1 and 2 and the source row moves to 3, so the copy must still
    // be made from the red row although its index has changed.
    below->InsertRows(1, 2, 1, false);
    EXPECT_EQ(below->GetCells(1, 0)->GetOwnColor(), gfx::clRed);
    EXPECT_EQ(below->GetCells(3, 0)->GetOwnColor(), gfx::clRed);
}

// The source (0, 3) spans two rows, but row 1's cell grows from 3 to 4 columns and takes (1, 1),
// so the copy at (0, 1) is cut to a single row.
TEST_F(Restructure, CopiedRowSpansStopAtCellsWidenedByTheInsertion) {
    auto table = Filled(3, 4);
    table->MergeCells(0, 3, 1, 2, true);
    table->MergeCells(1, 0, 3, 1, true);
    // Row 1's cell crosses the new column; the copy of (0, 3) must not reach down into it.
    table->InsertCols(1, 1, 3, false);
    EXPECT_TRUE(GridRuleHolds(*table)) << DumpGrid(*table);
    EXPECT_EQ(DumpGrid(*table), "00||01|02|03+13:1x2 / 10+11+12:4x1|-|-|-|- / 20||21|22|23");
}

// The same conflict with rows and columns exchanged: the source (3, 0) spans two columns, but
// column 1's cell grows from 3 to 4 rows and takes (1, 1), so the copy at (1, 0) is one column
// wide.
TEST_F(Restructure, CopiedColumnSpansStopAtCellsLengthenedByTheInsertion) {
    auto table = Filled(4, 3);
    table->MergeCells(0, 1, 1, 3, true);
    table->MergeCells(3, 0, 2, 1, true);
    table->InsertRows(1, 1, 3, false);
    EXPECT_TRUE(GridRuleHolds(*table)) << DumpGrid(*table);
    EXPECT_EQ(DumpGrid(*table), "00|01+11+21:1x4|02 / |-| / 10|-|12 / 20|-|22 / 30+31:2x1|-|32");
}

// For two rows or columns, an insertion index may be 0 to 2 and a copy index -1 to 1. A deletion
// must start at an existing index with a count of at least 1, and from index 0 the count may not
// exceed the size.
TEST_F(Restructure, BadIndexesAreRefusedBeforeAnyChange) {
    auto table = Filled(2, 2);
    const std::string invalid = "Invalid row or column index";
    EXPECT_EQ(InvalidIndexMessage([&] { table->InsertCols(3, 1, -1, false); }), invalid);
    EXPECT_EQ(InvalidIndexMessage([&] { table->InsertCols(-1, 1, -1, false); }), invalid);
    EXPECT_EQ(InvalidIndexMessage([&] { table->InsertCols(0, 1, 2, false); }), invalid);
    EXPECT_EQ(InvalidIndexMessage([&] { table->InsertCols(0, 1, -2, false); }), invalid);
    EXPECT_EQ(InvalidIndexMessage([&] { table->InsertRows(3, 1, -1, false); }), invalid);
    EXPECT_EQ(InvalidIndexMessage([&] { table->DeleteRows(0, 3, false); }), invalid);
    EXPECT_EQ(InvalidIndexMessage([&] { table->DeleteRows(2, 1, false); }), invalid);
    EXPECT_EQ(InvalidIndexMessage([&] { table->DeleteRows(0, 0, false); }), invalid);
    EXPECT_EQ(InvalidIndexMessage([&] { table->DeleteCols(0, 3, false); }), invalid);
    EXPECT_EQ(InvalidIndexMessage([&] { table->DeleteCols(-1, 1, false); }), invalid);
    EXPECT_EQ(DumpGrid(*table), "00|01 / 10|11");
    // A refused call must not even mark the table as modified.
    EXPECT_FALSE(table->GetState().Contains(vdtsModified));
}

// ---- Deleting ----

TEST_F(Restructure, ACountPastTheEndIsCutFromTheSecondRowOn) {
    auto table = Filled(5, 1);
    // From index 1 the count 100 is cut to the four rows that remain, whereas from index 0 a count
    // that is too large is an error.
    table->DeleteRows(1, 100, false);
    EXPECT_EQ(DumpGrid(*table), "00");
    table->DeleteRows(0, 1, false);
    EXPECT_EQ(table->GetRowCount(), 0);
    table->DeleteRows(0, 1, false); // an empty grid: nothing, no error
    table->DeleteCols(0, 1, false);

    auto wide = Filled(2, 3);
    wide->DeleteCols(1, 9, false);
    EXPECT_EQ(DumpGrid(*wide), "00 / 10");
    wide->DeleteCols(0, 1, false); // every column: rows without positions
    EXPECT_EQ(wide->GetRowCount(), 2);
    EXPECT_EQ(wide->GetColCount(), 0);
    // The row collection counts as empty when its rows have no positions, even though two rows are
    // still there.
    EXPECT_TRUE(wide->GetRows().Empty());
}

TEST_F(Restructure, DeletingTheTopOfARowSpanLeavesAnEmptyCellWithItsShareOfTheHeight) {
    for (bool decrease : {false, true}) {
        auto table = Filled(4, 2);
        table->MergeCells(0, 0, 1, 3, true);
        table->SetCellBestHeight(90, 0, 0);
        table->SetCellColor(gfx::clRed, 0, 0);
        // The cell loses its top row, where its text was, so rows 1 and 2 get a new empty cell
        // with the old colour. Its height is the share of the two rows left, 90 * 2 / 3 = 60,
        // whichever value decrease has.
        table->DeleteRows(0, 1, decrease);
        EXPECT_EQ(DumpGrid(*table), ":1x2|11 / -|21 / 30|31") << decrease;
        const TVDTableCellData &part = *table->GetCells(0, 0);
        EXPECT_EQ(part.GetBestHeight(), 60);
        EXPECT_EQ(part.GetOwnColor(), gfx::clRed);
        EXPECT_TRUE(GridRuleHolds(*table));
    }
}

TEST_F(Restructure, DeletedRowsShortenCellsThatStartAbove) {
    auto table = Filled(4, 2);
    table->MergeCells(0, 0, 1, 3, true);
    table->SetCellBestHeight(90, 0, 0);
    // The cell starts above the block, so it keeps its text and only its span shrinks, from 3 rows
    // to 1; with decrease set the height follows, 90 / 3 = 30.
    table->DeleteRows(1, 2, true); // the block ends where the cell ends
    EXPECT_EQ(DumpGrid(*table), "00+10+20|01 / 30|31");
    EXPECT_EQ(table->GetCells(0, 0)->GetBestHeight(), 30);

    auto crossed = Filled(5, 2);
    crossed->MergeCells(0, 0, 1, 5, true);
    crossed->SetCellBestHeight(100, 0, 0);
    // Three of the five rows remain, so the height becomes 100 * 3 / 5 = 60.
    crossed->DeleteRows(1, 2, true); // the cell reaches past the block
    EXPECT_EQ(DumpGrid(*crossed), "00+10+20+30+40:1x3|01 / -|31 / -|41");
    EXPECT_EQ(crossed->GetCells(0, 0)->GetBestHeight(), 60);
    // With decrease false the span shrinks again, from 3 rows to 2, but the height stays at 60.
    crossed->DeleteRows(1, 1, false);
    EXPECT_EQ(crossed->GetCells(0, 0)->GetBestHeight(), 60);
    EXPECT_TRUE(GridRuleHolds(*crossed));
}

TEST_F(Restructure, DeletedColumnsCutAndNarrowCrossingCells) {
    auto table = Filled(2, 4);
    table->MergeCells(0, 1, 3, 1, true);
    table->SetCellBestWidth(300, 0, 1);
    // The first of the cell's three columns goes, and its text with it. The other two keep an
    // empty cell of width 300 * 2 / 3 = 200.
    table->DeleteCols(1, 1, true); // the cell starts in the block and reaches beyond it
    EXPECT_EQ(DumpGrid(*table), "00|:2x1|- / 10|12|13");
    EXPECT_EQ(table->GetCells(0, 1)->GetBestWidth(), 200);
    EXPECT_TRUE(GridRuleHolds(*table));

    auto narrowed = Filled(2, 4);
    narrowed->MergeCells(0, 0, 4, 1, true);
    // A negative width is scaled in the same way and keeps its sign: two of four columns remain,
    // so -80 becomes -40.
    narrowed->SetCellBestWidth(-80, 0, 0);
    narrowed->DeleteCols(1, 2, true);
    EXPECT_EQ(DumpGrid(*narrowed), "00+01+02+03:2x1|- / 10|13");
    EXPECT_EQ(narrowed->GetCells(0, 0)->GetBestWidth(), -40);
}

TEST_F(Restructure, EmptyRowsAndColumnsAreThoseWhereNoCellStarts) {
    auto table = Filled(2, 3);
    table->MergeCells(0, 1, 2, 1, true);
    table->MergeCells(1, 1, 2, 1, true);
    // Both merged cells start in column 1 and cover column 2, where no cell starts. Removing
    // column 2 narrows them to one column without losing text.
    table->DeleteEmptyCols();
    EXPECT_EQ(DumpGrid(*table), "00|01+02 / 10|11+12");
    EXPECT_TRUE(GridRuleHolds(*table));
    table->DeleteEmptyCols(); // nothing more
    EXPECT_EQ(DumpGrid(*table), "00|01+02 / 10|11+12");

    auto rows = Filled(3, 2);
    rows->MergeCells(0, 0, 1, 2, true);
    rows->MergeCells(0, 1, 1, 2, true);
    // Row 1 is covered in both columns by cells that start in row 0, so it is the row that goes.
    rows->DeleteEmptyRows();
    EXPECT_EQ(DumpGrid(*rows), "00+10|01+11 / 20|21");
    EXPECT_TRUE(GridRuleHolds(*rows));
}

// ---- Selection ----

TEST_F(Restructure, TheSelectionIsWidenedOverMergedCells) {
    TVDTableItemInfo &table = Inserted(3, 3);
    int32_t top = 0;
    int32_t left = 0;
    int32_t cols = 0;
    int32_t rows = 0;
    EXPECT_FALSE(table.GetNormalizedSelectionBounds(true, top, left, cols, rows));
    // The arguments are the start row and column, then the row and column offsets, which may be
    // negative. The normalised bounds give the top left cell and counts, so offsets of -2 become 3
    // rows and 3 columns.
    table.Select(2, 2, -2, -2);
    ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 3);

    table.MergeCells(0, 0, 2, 2, true);
    table.Select(0, 0, 1, 1);
    ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 2);
    table.Select(1, 2, 0, 0); // a cell next to the merged one
    EXPECT_FALSE(table.IsCellSelected(1, 1));
    EXPECT_TRUE(table.IsCellSelected(1, 2));
    // Going up one row from (2, 1) ends on (1, 1), which the merged cell covers. Taking that cell
    // whole moves the top to row 0 and the left to column 0, giving 3 rows by 2 columns.
    table.Select(2, 1, -1, 0); // reaches into the merged cell: it counts whole
    ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 2);
    EXPECT_TRUE(table.IsCellSelected(0, 0));
    EXPECT_TRUE(table.IsCellSelected(1, 0)); // a covered position of the selected cell
    EXPECT_TRUE(table.GetCells(0, 0)->State.Contains(vdstCompletelySelected));
    EXPECT_FALSE(table.GetCells(2, 2)->State.Contains(vdstCompletelySelected));
    // Deselecting must clear the mark kept in each cell as well as the bounds.
    table.Deselect();
    EXPECT_FALSE(table.GetCells(0, 0)->State.Contains(vdstCompletelySelected));
    EXPECT_FALSE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
}

TEST_F(Restructure, ATableOutsideADocumentOrWithoutSelectionSelectsNothing) {
    auto loose = Filled(2, 2);
    loose->SelectRows(0, 1);
    EXPECT_FALSE(loose->GetState().Contains(vdtsSelExists));
    TVDTableItemInfo &table = Inserted(2, 2);
    // Inserted switches selection on, so the options are cleared only after it.
    Doc.SetOptions({});
    table.SelectRows(0, 1);
    EXPECT_FALSE(table.GetState().Contains(vdtsSelExists));
}

TEST_F(Restructure, InsertingBesideTheSelectionCopiesItsEdgeAndSelectsTheNewCells) {
    TVDTableItemInfo &table = Inserted(2, 3);
    table.InsertColsLeft(1); // no selection: a beep and nothing else
    EXPECT_EQ(Beeps.Count, 1);
    EXPECT_EQ(table.GetColCount(), 3);
    table.SetCellColor(gfx::clRed, 0, 2);
    table.SelectCols(1, 2);
    // The new columns copy the last selected column, so (0, 3) takes the red of (0, 2), and the
    // selection then moves to them: columns 3 and 4.
    table.InsertColsRight(2);
    EXPECT_EQ(DumpGrid(table), "00|01|02|| / 10|11|12||");
    EXPECT_EQ(table.GetCells(0, 3)->GetOwnColor(), gfx::clRed);
    int32_t top = 0;
    int32_t left = 0;
    int32_t cols = 0;
    int32_t rows = 0;
    ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_EQ(left, 3);
    EXPECT_EQ(cols, 2);
    EXPECT_EQ(rows, 2);

    table.SelectRows(1, 1);
    // The new row takes index 1 and becomes the selection, and the old row 1 moves to 2. The next
    // insertion is made relative to the new row.
    table.InsertRowsAbove(1);
    EXPECT_EQ(DumpGrid(table), "00|01|02|| / |||| / 10|11|12||");
    table.InsertRowsBelow(2); // the selection is the new row 1
    EXPECT_EQ(table.GetRowCount(), 5);
    ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_EQ(top, 2);
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(GridRuleHolds(table));
}

TEST_F(Restructure, OperationsOnTheSelectedCells) {
    TVDTableItemInfo &table = Inserted(2, 2);
    table.Select(0, 0, 0, 1);
    EXPECT_TRUE(table.CanMergeSelectedCells(false));
    table.MergeSelectedCells(false);
    EXPECT_EQ(DumpGrid(table), "00+01:2x1|- / 10|11");

    TVDTableItemInfo &split = Inserted(2, 2);
    split.Select(0, 0, 0, 0);
    // Splitting (0, 0) into three adds two columns to the grid, so the cell below it must widen to
    // three columns to keep its place.
    split.SplitSelectedCellsVertically(3);
    EXPECT_EQ(DumpGrid(split), "00|||01 / 10:3x1|-|-|11");
    int32_t top = 0;
    int32_t left = 0;
    int32_t cols = 0;
    int32_t rows = 0;
    ASSERT_TRUE(split.GetNormalizedSelectionBounds(false, top, left, cols, rows));
    EXPECT_EQ(cols, 3); // the new columns are selected with the cell
    EXPECT_EQ(rows, 1);
    // The selected parts of the split are single cells already. The merged cell is in row 1, so it
    // has to be selected on its own before unmerging divides it.
    split.UnmergeSelectedCells(true, true);
    split.Select(1, 0, 0, 0);
    split.UnmergeSelectedCells(true, true);
    EXPECT_EQ(DumpGrid(split), "00|||01 / 10|||11");
    // Rows 0 and 1 of columns 1 and 2, the columns that the split added; deleting them restores
    // the 2x2 grid.
    split.Select(0, 1, 1, 1);
    split.DeleteSelectedCols();
    EXPECT_EQ(DumpGrid(split), "00|01 / 10|11");
    EXPECT_FALSE(split.GetState().Contains(vdtsSelExists)); // deleting deselects
    split.Select(1, 0, 0, 0);
    split.DeleteSelectedRows();
    EXPECT_EQ(DumpGrid(split), "00|01");
    split.DeleteSelectedRows(); // nothing selected: a beep
    // The count of one also shows that none of the earlier operations beeped.
    EXPECT_EQ(Beeps.Count, 1);
}

TEST_F(Restructure, ClearingSelectedCellsNeedsAnEditableDocument) {
    TVDTableItemInfo &table = Inserted(1, 2);
    EXPECT_TRUE(table.CanDeletePartiallySelected()); // nothing selected
    table.Select(0, 0, 0, 1);
    EXPECT_TRUE(table.CanDeletePartiallySelected()); // a read-only document
    // A true answer from CanDeletePartiallySelected does not mean that text will go: here the call
    // leaves both cells as they were.
    table.DeletePartiallySelected();
    EXPECT_EQ(DumpGrid(table), "00|01");
    // The selection is unchanged, so the different answer comes from the table's options alone.
    table.SetTableOptions({});
    EXPECT_FALSE(table.CanDeletePartiallySelected());
}

// ---- The grid rule under random operations ----

TEST_F(Restructure, RandomOperationsKeepTheGridRule) {
    // The fixed seed repeats the same run with the same compiler and library. Elsewhere the
    // sequence may differ, because the distribution's algorithm and the order in which a call's
    // arguments are evaluated are not fixed by the language.
    std::mt19937 random(20240611);
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    for (int round = 0; round < 300; ++round) {
        auto table = Filled(pick(1, 6), pick(1, 6));
        for (int step = 0; step < 30; ++step) {
            const int32_t rows = table->GetRowCount();
            const int32_t cols = table->GetColCount();
            // Deletions can use up the grid, and pick(0, -1) would break the distribution's
            // requirement that low is not above high.
            if (rows == 0 || cols == 0) {
                break;
            }
            const int32_t r = pick(0, rows - 1);
            const int32_t c = pick(0, cols - 1);
            const int32_t operation = pick(0, 9);
            std::string what;
            // Taken before the operation, since a failure report needs the grid that the operation
            // started from.
            const std::string before = DumpGrid(*table);
            switch (operation) {
            // Two of the ten numbers merge, so that merged cells, which make the other operations
            // difficult, are frequent. The requested area may reach past the grid's edge.
            case 0:
            case 1:
                what = "merge";
                table->MergeCells(r, c, pick(1, 4), pick(1, 4), pick(0, 1) == 1);
                break;
            case 2:
                what = "unmerge";
                // Unlike the merge, the area is limited to the columns and rows left from (r, c),
                // so it stays inside the grid.
                table->UnmergeCells(r, c, pick(1, cols - c), pick(1, rows - r), pick(0, 1) == 1,
                                    pick(0, 1) == 1);
                break;
            case 3: {
                // The index may equal the column count, which appends, and the copy index may be
                // -1 for plain cells. The values go into the message because (r, c) plays no part
                // in this operation.
                const int32_t index = pick(0, cols);
                const int32_t count = pick(1, 2);
                const int32_t copyIndex = pick(-1, cols - 1);
                what = "insert columns " + std::to_string(index) + " " + std::to_string(count) +
                       " " + std::to_string(copyIndex);
                table->InsertCols(index, count, copyIndex, false);
                break;
            }
            case 4:
                what = "insert rows";
                table->InsertRows(pick(0, rows), pick(1, 2), pick(-1, rows - 1), false);
                break;
            case 5:
                what = "delete columns";
                // From column 0 a count above the size would be refused with an exception, so it
                // is limited here. From later columns the table cuts it itself, and the run tests
                // that too.
                table->DeleteCols(c, c == 0 ? std::min(pick(1, 2), cols) : pick(1, 2),
                                  pick(0, 1) == 1);
                break;
            case 6:
                what = "delete rows";
                table->DeleteRows(r, r == 0 ? std::min(pick(1, 2), rows) : pick(1, 2),
                                  pick(0, 1) == 1);
                break;
            case 7:
                what = "split into columns";
                table->GetRows().SplitCellsVertically(r, c, 1, 1, pick(1, 4));
                break;
            case 8:
                what = "split into rows";
                table->GetRows().SplitCellsHorizontally(r, c, 1, 1, pick(1, 4));
                break;
            default:
                what = "delete empty rows and columns";
                // Both calls do nothing unless earlier merges have left a row or column where no
                // cell starts.
                table->DeleteEmptyRows();
                table->DeleteEmptyCols();
                break;
            }
            // Checked after each step, so the report names the operation that broke the rule, with
            // the grid before and after it.
            ASSERT_TRUE(GridRuleHolds(*table)) << "round " << round << " step " << step << ": "
                                               << what << " at (" << r << ", " << c << ")\n"
                                               << before << "\n"
                                               << DumpGrid(*table);
        }
    }
}
