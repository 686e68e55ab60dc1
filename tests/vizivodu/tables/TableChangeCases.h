// Test support for the table's public operations that change the document: every one of them as
// a case, and a 3 x 3 table at each place a table can lie in an editor (in the main document, in
// an open cell, in a closed cell).
#pragma once

#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/gfx/Bitmap.h"

#include <functional>
#include <memory>
#include <vector>

namespace vizivodu::test {

// Supplies two lists that a test can cross: places for a 3 x 3 table, and operations to run on it.
// TPlacedTable builds the table for a place and hands it out as Placed; a case's Prepare brings
// that table to the state the operation needs, and its Change then performs the operation. The
// order matters, because a case such as MergeSelectedCells acts on whatever Prepare left selected.
// Both lists are built on the first call and returned as const references, so tests share the
// entries and keep anything that varies in the table.
enum class TTablePlace { TopLevel, OpenCell, ClosedCell };

// Keeps the wording beside the enumerator, so that a loop over the places can say in a failure
// message where the table lay.
struct TTablePlaceName {
    TTablePlace Place;
    // Points to a string literal, which nothing has to free; the buffer of a temporary string
    // would dangle here.
    const char *Name;
};

// The static vector lives until the program ends, so the reference stays good, and because the
// function is inline, all the files that include it share one vector.
inline const std::vector<TTablePlaceName> &TablePlaces() {
    static const std::vector<TTablePlaceName> places = {
        {TTablePlace::TopLevel, "in the main document"},
        {TTablePlace::OpenCell, "in an open cell"},
        {TTablePlace::ClosedCell, "in a closed cell"},
    };
    return places;
}

// The 3 x 3 table filled with positions in the main document, or inside the cell (0, 0) of a
// table there, which is open for TTablePlace::OpenCell.
struct TPlacedTable : TNestedCells {
    // The base builds the nested layout first and the body adapts it: TopLevel rebuilds it,
    // OpenCell opens the outer cell, ClosedCell leaves it as built. A place added to the enum
    // without a branch here would therefore behave as ClosedCell.
    explicit TPlacedTable(TTablePlace place) : TNestedCells(3, 3) {
        if (place == TTablePlace::TopLevel) {
            // Table is read after Reset, so that Placed names the table Reset leaves behind and
            // not the one the base constructor set up.
            Reset(3, 3);
            Placed = Table;
            return;
        }
        // For both cell places the table under test is the inner one, while Table stays the outer
        // table around it. The pointer is taken before the cell is opened, so it relies on the
        // inner table remaining the same object when the editor takes over.
        Placed = &Inner();
        if (place == TTablePlace::OpenCell) {
            Table->EditCell(0, 0);
            Settle();
            // Drops the undo records left by the set-up, so that a test which counts or undoes
            // records sees only those of the change itself.
            F.Doc().UndoList->Clear();
        }
    }
    // Does not own the table. Only the constructor assigns it, so a later Reset of the fixture
    // does not bring it up to date.
    TVDTableItemInfo *Placed = nullptr;
};

// Filled by position in the list below, so the order of the members matters. Omitted trailing
// members keep their defaults; to reach the last flag a case must also write the count before it,
// as DeletePartiallySelected does with "1, false".
struct TTableChangeCase {
    const char *Name;
    // Run first (the editor writable): a merged cell to unmerge, cells to select.
    std::function<void(TVDTableItemInfo &)> Prepare;
    // Gets the same table as Prepare and fixes all other arguments itself; rows and columns must
    // stay within 0 to 2. Whatever the operation returns is dropped, so a refusal has to be
    // noticed from the table or its reports.
    std::function<void(TVDTableItemInfo &)> Change;
    // The change reports it makes: each of its steps is a change of its own for the setters
    // made of several (0: one or more).
    int32_t Reports = 1;
    // It changes a table in a closed cell too (not one asking CanChange, which lets a table
    // change only in an editable document).
    bool InClosedCell = true;
};

// Selects from (row, col) to (row + rowOffs, col + colOffs), both included: (1, 1, 0, 1) takes
// cells (1, 1) and (1, 2), and offsets 0, 0 take one cell. If StartSelecting refuses, the function
// returns silently and the case goes on without this selection.
inline void SelectCellsForTesting(TVDTableItemInfo &t, int32_t row, int32_t col, int32_t rowOffs,
                                  int32_t colOffs) {
    if (t.StartSelecting(row, col, true)) {
        t.Select(row, col, rowOffs, colOffs);
    }
}

// Every public operation of a table, its cells and rows that changes the document.
inline const std::vector<TTableChangeCase> &TableChangeCases() {
    // These shared preparations capture nothing, so the copies kept in the static list stay usable
    // after the locals are gone.
    const auto none = [](TVDTableItemInfo &) {};
    const auto twoSelected = [](TVDTableItemInfo &t) { SelectCellsForTesting(t, 1, 1, 0, 1); };
    const auto oneSelected = [](TVDTableItemInfo &t) { SelectCellsForTesting(t, 1, 1, 0, 0); };
    // The spans go columns first: cell (0, 0) becomes two columns wide and one row high, covering
    // (0, 1). The UnmergeCells case names the same rectangle.
    const auto merged = [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 2, 1, true); };
    // A new case needs a value that differs from the one a fresh table has, since setting an equal
    // value leaves nothing to observe.
    static const std::vector<TTableChangeCase> cases = {
        {"Color", none, [](TVDTableItemInfo &t) { t.SetColor(vdtcColor, 0xC0C0C0); }},
        {"OddRowsColor", none, [](TVDTableItemInfo &t) { t.SetColor(vdtcOddRowsColor, 0xFF); }},
        {"HeadingRowCount", none, [](TVDTableItemInfo &t) { t.SetHeadingRowCount(1); }},
        {"RowBandSize", none, [](TVDTableItemInfo &t) { t.SetRowBandSize(2); }},
        {"ColBandSize", none, [](TVDTableItemInfo &t) { t.SetColBandSize(2); }},
        {"BestWidth", none, [](TVDTableItemInfo &t) { t.SetBestWidth(300); }},
        {"BorderWidth", none, [](TVDTableItemInfo &t) { t.SetBorderWidth(3); }},
        {"BorderStyle", none, [](TVDTableItemInfo &t) { t.SetBorderStyle(vdtbLowered); }},
        {"BorderVSpacing", none, [](TVDTableItemInfo &t) { t.SetBorderVSpacing(7); }},
        {"BorderHSpacing", none, [](TVDTableItemInfo &t) { t.SetBorderHSpacing(7); }},
        {"CellBorderWidth", none, [](TVDTableItemInfo &t) { t.SetCellBorderWidth(3); }},
        {"CellBorderStyle", none, [](TVDTableItemInfo &t) { t.SetCellBorderStyle(vdtbRaised); }},
        {"CellHSpacing", none, [](TVDTableItemInfo &t) { t.SetCellHSpacing(6); }},
        {"CellVSpacing", none, [](TVDTableItemInfo &t) { t.SetCellVSpacing(6); }},
        {"CellHPadding", none, [](TVDTableItemInfo &t) { t.SetCellHPadding(9); }},
        {"CellVPadding", none, [](TVDTableItemInfo &t) { t.SetCellVPadding(9); }},
        {"CellPadding", none, [](TVDTableItemInfo &t) { t.SetCellPadding(9); }, 2},
        {"HRuleWidth", none, [](TVDTableItemInfo &t) { t.SetHRuleWidth(2); }},
        {"VRuleWidth", none, [](TVDTableItemInfo &t) { t.SetVRuleWidth(2); }},
        {"HOutermostRule", none, [](TVDTableItemInfo &t) { t.SetHOutermostRule(true); }},
        {"VOutermostRule", none, [](TVDTableItemInfo &t) { t.SetVOutermostRule(true); }},
        {"Opacity", none, [](TVDTableItemInfo &t) { t.SetOpacity(50000); }},
        {"BackgroundImage", none,
         [](TVDTableItemInfo &t) {
             // The bitmap ends with the lambda, so the table has to take what it needs from the
             // pointer during the call.
             const gfx::TBitmap picture(6, 6);
             t.SetBackgroundImage(&picture);
         }},
        {"BackgroundStyle", none, [](TVDTableItemInfo &t) { t.SetBackgroundStyle(vdbsTiled); }},
        {"TableVisibleBorders", none,
         [](TVDTableItemInfo &t) { t.SetTableVisibleBorders(false, true, false, true); }},
        {"AssignProperties", none,
         [](TVDTableItemInfo &t) {
             // This table has no document (the null argument) and only carries property values, so
             // its 1 x 1 size does not matter to the 3 x 3 target.
             TVDTableItemInfo source(1, 1, nullptr);
             source.SetBorderWidth(4);
             // Padding alone counts as two changes in the CellPadding case, and the border width
             // is set too, which is why this case asks for one or more reports (0) and not an
             // exact number.
             source.SetCellPadding(11);
             t.AssignProperties(source);
         },
         0},
        {"ChangeIntProperty", none,
         [](TVDTableItemInfo &t) { t.ChangeIntProperty(u"VRuleWidth", 3, false, false); }},
        {"CellBestWidth", none, [](TVDTableItemInfo &t) { t.SetCellBestWidth(120, 1, 1); }},
        {"CellBestHeight", none, [](TVDTableItemInfo &t) { t.SetCellBestHeight(90, 1, 1); }},
        {"CellRotation", none, [](TVDTableItemInfo &t) { t.SetCellRotation(vdrot90, 1, 1); }},
        {"CellOptions", none,
         [](TVDTableItemInfo &t) {
             // SetCellOptions takes a whole set, not a flag to add, so the set is built first and
             // passed complete.
             TVDTableCellOptions options;
             options.Include(vdtcoReverseLineOrder);
             t.SetCellOptions(options, 1, 1);
         }},
        {"CellColor", none, [](TVDTableItemInfo &t) { t.SetCellColor(0xFF00, 1, 1); }},
        {"CellOpacity", none, [](TVDTableItemInfo &t) { t.SetCellOpacity(40000, 1, 1); }},
        {"CellBorderColor", none, [](TVDTableItemInfo &t) { t.SetCellBorderColor(0xFF, 1, 1); }},
        {"CellBorderLightColor", none,
         [](TVDTableItemInfo &t) { t.SetCellBorderLightColor(0xFF, 1, 1); }},
        {"CellVAlign", none, [](TVDTableItemInfo &t) { t.SetCellVAlign(vdcBottom, 1, 1); }},
        {"CellTag", none, [](TVDTableItemInfo &t) { t.SetCellTag(u"tag", 1, 1); }},
        {"CellHint", none, [](TVDTableItemInfo &t) { t.SetCellHint(u"hint", 1, 1); }},
        {"CellBackgroundImageFileName", none,
         [](TVDTableItemInfo &t) { t.SetCellBackgroundImageFileName(u"cell.png", 1, 1); }},
        {"CellBackgroundImage", none,
         [](TVDTableItemInfo &t) {
             const gfx::TBitmap picture(6, 6);
             t.SetCellBackgroundImage(&picture, 1, 1);
         }},
        {"CellBackgroundStyle", none,
         [](TVDTableItemInfo &t) { t.SetCellBackgroundStyle(vdbsTiled, 1, 1); }},
        {"CellVisibleBorders", none,
         [](TVDTableItemInfo &t) { t.SetCellVisibleBorders(false, true, false, true, 1, 1); }},
        {"ChangeCellIntProperty", none,
         [](TVDTableItemInfo &t) {
             // The property is chosen by a string at run time; a misspelt name would compile and
             // show up only when the case runs.
             t.ChangeCellIntProperty(-1, u"Color", 0xFF0000, 2, 2, false, false);
         }},
        {"ChangeCellStrProperty", none,
         [](TVDTableItemInfo &t) { t.ChangeCellStrProperty(-1, u"Hint", u"h", 2, 2); }},
        {"RowVAlign", none, [](TVDTableItemInfo &t) { t.SetRowVAlign(vdcBottom, 1); }},
        {"RowPageBreakBefore", none, [](TVDTableItemInfo &t) { t.SetRowPageBreakBefore(true, 1); }},
        {"RowKeepTogether", none, [](TVDTableItemInfo &t) { t.SetRowKeepTogether(true, 1); }},
        {"ResizeRow", none, [](TVDTableItemInfo &t) { t.ResizeRow(1, 80); }},
        {"ResizeCol", none, [](TVDTableItemInfo &t) { t.ResizeCol(0, 90, false); }},
        {"InsertRows", none, [](TVDTableItemInfo &t) { t.InsertRows(1, 1, 0, false); }},
        {"InsertCols", none, [](TVDTableItemInfo &t) { t.InsertCols(1, 1, 0, false); }},
        {"InsertRowsAbove", oneSelected, [](TVDTableItemInfo &t) { t.InsertRowsAbove(1); }},
        {"InsertRowsBelow", oneSelected, [](TVDTableItemInfo &t) { t.InsertRowsBelow(1); }},
        {"InsertColsLeft", oneSelected, [](TVDTableItemInfo &t) { t.InsertColsLeft(1); }},
        {"InsertColsRight", oneSelected, [](TVDTableItemInfo &t) { t.InsertColsRight(1); }},
        {"DeleteRows", none, [](TVDTableItemInfo &t) { t.DeleteRows(1, 1, false); }},
        {"DeleteCols", none, [](TVDTableItemInfo &t) { t.DeleteCols(1, 1, false); }},
        {"DeleteSelectedRows", oneSelected, [](TVDTableItemInfo &t) { t.DeleteSelectedRows(); }},
        {"DeleteSelectedCols", oneSelected, [](TVDTableItemInfo &t) { t.DeleteSelectedCols(); }},
        {"DeleteEmptyRows",
         [](TVDTableItemInfo &t) {
             // Joins rows 0 and 1 in each column, which leaves row 1 without a cell of its own.
             // All three passes are needed, because one unmerged column would keep a cell there
             // and the row would not be empty.
             for (int32_t col = 0; col < 3; ++col) {
                 // The spans 1, 2 mean one column and two rows. The last argument permits merges
                 // that use up a row: going by the model's CanMerge, the pass for column 2 would
                 // be refused without it.
                 t.MergeCells(0, col, 1, 2, true);
             }
         },
         [](TVDTableItemInfo &t) { t.DeleteEmptyRows(); }},
        {"DeleteEmptyCols",
         [](TVDTableItemInfo &t) {
             // The same idea for columns: each row's first cell spans columns 0 and 1, so column 1
             // is left with covered positions only.
             for (int32_t row = 0; row < 3; ++row) {
                 t.MergeCells(row, 0, 2, 1, true);
             }
         },
         [](TVDTableItemInfo &t) { t.DeleteEmptyCols(); }},
        {"DeletePartiallySelected", twoSelected,
         [](TVDTableItemInfo &t) { t.DeletePartiallySelected(); }, 1, false},
        {"MergeCells", none, [](TVDTableItemInfo &t) { t.MergeCells(1, 0, 2, 1, true); }},
        {"MergeSelectedCells", twoSelected,
         [](TVDTableItemInfo &t) { t.MergeSelectedCells(true); }},
        {"UnmergeCells", merged,
         [](TVDTableItemInfo &t) { t.UnmergeCells(0, 0, 2, 1, true, true); }},
        {"UnmergeSelectedCells",
         [](TVDTableItemInfo &t) {
             // The merge comes before the selection, so that offsets 0, 0 select the merged cell,
             // which spans two columns, and there is something to unmerge.
             t.MergeCells(0, 0, 2, 1, true);
             SelectCellsForTesting(t, 0, 0, 0, 0);
         },
         [](TVDTableItemInfo &t) { t.UnmergeSelectedCells(true, true); }},
        {"SplitSelectedCellsVertically", oneSelected,
         [](TVDTableItemInfo &t) { t.SplitSelectedCellsVertically(2); }},
        {"SplitSelectedCellsHorizontally", oneSelected,
         [](TVDTableItemInfo &t) { t.SplitSelectedCellsHorizontally(2); }},
    };
    return cases;
}

} // namespace vizivodu::test
