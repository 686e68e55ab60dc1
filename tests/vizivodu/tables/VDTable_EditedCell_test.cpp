// With the caret in a cell and no cells selected, the operations on "the selection" work on the
// edited cell: a click opens the cell's editor through the control's messages, then the command
// changes the grid, and one undo and one redo give back the bytes before and after. Saving only
// the selection widens it over the merged cells on its edges.
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

struct TEditedCell : ::testing::Test, test::TInplaceFixture {
    int64_t Time = 1000;

    TEditedCell() : TInplaceFixture(3, 3) {}
    ~TEditedCell() override { ui::SetMessageTimeForTesting(0); }

    void Send(ui::TControl &control, uint32_t msg, int32_t x, int32_t y, ui::WPARAM keys = 0) {
        // Presses far apart in time: never a double click.
        Time += 10 * ui::GetDoubleClickTime();
        ui::SetMessageTimeForTesting(uint32_t(Time));
        control.Perform(msg, keys, ui::MakeLParam(x, y));
    }
    // A press in the middle of the cell's box and the release, which goes to the cell editor
    // that the press opened (it holds the mouse).
    void ClickCell(int32_t row, int32_t col) {
        int32_t left = 0, top = 0;
        F.Doc().GetItemClientCoords(1, left, top);
        const TVDTableCellData &cell = *Table->GetCells(row, col);
        const int32_t x = left + cell.GetLeft() + cell.GetBoxWidth() / 2;
        const int32_t y = top + cell.GetTop() + cell.GetBoxHeight() / 2;
        Send(*F.Editor, ui::WM_LBUTTONDOWN, x, y, ui::MK_LBUTTON);
        if (TVDTableInplaceEdit *e = Editor()) {
            Send(*e, ui::WM_LBUTTONUP, x - e->GetLeft(), y - e->GetTop());
        } else {
            Send(*F.Editor, ui::WM_LBUTTONUP, x, y);
        }
        Settle();
    }
    std::string Edited() {
        int32_t row = -1, col = -1;
        return Table->GetEditedCell(row, col) ? std::to_string(row) + std::to_string(col) : "-";
    }
    std::string Grid() {
        return std::to_string(Table->GetRowCount()) + "x" + std::to_string(Table->GetColCount());
    }
    std::string SavedSelection() {
        TVDMemoryStream stream;
        Table->SaveVDFSelection(stream, &F.Doc(), 1, Table->ParaNo);
        const uint8_t *p = stream.GetMemory();
        return p ? std::string(reinterpret_cast<const char *>(p), size_t(stream.GetSize()))
                 : std::string();
    }
};

} // namespace

TEST_F(TEditedCell, EveryOperationOnTheSelectionWorksOnTheEditedCellAndUndoesToTheSameBytes) {
    struct TCase {
        const char *Name;
        bool MergeRight; // cell (1, 1) first merged with (1, 2)
        std::function<void(TVDTableItemInfo &)> Run;
        const char *Grid;
        const char *Check;       // the texts of these cells after the command, "" for none
        const char *EditedAfter; // "" when not checked
    };
    const TCase cases[] = {
        {"InsertColsLeft", false, [](auto &t) { t.InsertColsLeft(1); }, "3x4", "", "-"},
        {"InsertColsRight", false, [](auto &t) { t.InsertColsRight(1); }, "3x4", "", "-"},
        {"InsertRowsAbove", false, [](auto &t) { t.InsertRowsAbove(1); }, "4x3", "", "-"},
        {"InsertRowsBelow", false, [](auto &t) { t.InsertRowsBelow(1); }, "4x3", "", "-"},
        {"DeleteSelectedRows", false, [](auto &t) { t.DeleteSelectedRows(); }, "2x3", "21", "11"},
        {"DeleteSelectedCols", false, [](auto &t) { t.DeleteSelectedCols(); }, "3x2", "12", "11"},
        {"DeleteSelectedCols of a merged cell", true, [](auto &t) { t.DeleteSelectedCols(); },
         "3x1", "", "10"},
        {"UnmergeSelectedCells", true, [](auto &t) { t.UnmergeSelectedCells(true, true); }, "3x3",
         "", ""},
        {"SplitSelectedCellsVertically", false, [](auto &t) { t.SplitSelectedCellsVertically(2); },
         "3x4", "", ""},
        {"SplitSelectedCellsHorizontally", false,
         [](auto &t) { t.SplitSelectedCellsHorizontally(2); }, "4x3", "", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Reset(3, 3);
        if (c.MergeRight) {
            Table->MergeCells(1, 1, 2, 1, true);
            F.Editor->Format();
            F.Doc().UndoList->Clear();
        }
        const std::string start = F.VDFBytes();
        ClickCell(1, 1);
        ASSERT_EQ(Edited(), "11");
        int32_t startRow = 0, startCol = 0, rowOffs = 0, colOffs = 0;
        ASSERT_FALSE(Table->GetSelectionBounds(startRow, startCol, rowOffs, colOffs));

        c.Run(*Table);
        Settle();
        EXPECT_EQ(Grid(), c.Grid);
        if (*c.Check) {
            EXPECT_EQ(test::CellText(*Table->GetCells(1, 1)->GetVDData()), c.Check);
        }
        if (*c.EditedAfter) {
            EXPECT_EQ(Edited(), c.EditedAfter);
        }
        Table->Deselect();
        Settle();
        const std::string end = F.VDFBytes();
        EXPECT_NE(end, start);
        F.Editor->Undo();
        Settle();
        EXPECT_EQ(F.VDFBytes(), start);
        F.Editor->Redo();
        Settle();
        EXPECT_EQ(F.VDFBytes(), end);
    }
}

TEST_F(TEditedCell, WithoutAnEditedCellOrASelectionTheOperationsChangeNothing) {
    const std::string start = F.VDFBytes();
    Table->InsertColsLeft(1);
    Table->InsertRowsBelow(1);
    Table->DeleteSelectedRows();
    Table->DeleteSelectedCols();
    Table->SplitSelectedCellsVertically(2);
    EXPECT_EQ(F.VDFBytes(), start);
    EXPECT_EQ(SavedSelection(), "");
}

TEST_F(TEditedCell, SavingTheSelectionSavesTheEditedCellAsTheSameCellSelected) {
    ClickCell(1, 0);
    ASSERT_EQ(Edited(), "10");
    const std::string edited = SavedSelection();
    Table->Select(1, 0, 0, 0);
    EXPECT_EQ(Edited(), "-");
    EXPECT_NE(edited, "");
    EXPECT_EQ(edited, SavedSelection());
}

TEST_F(TEditedCell, SavingTheSelectionTakesInEveryMergedCellOnItsEdges) {
    // Row 0 selected from column 0 to 2; the middle cell reaches into row 1, so the saved
    // rectangle has two rows (with only the selected cells' content), not one that halves it.
    Table->MergeCells(0, 1, 1, 2, true);
    F.Editor->Format();
    Table->Select(0, 0, 0, 2);
    int32_t top = 0, left = 0, cols = 0, rows = 0;
    ASSERT_TRUE(Table->GetNormalizedSelectionBounds(false, top, left, cols, rows));
    ASSERT_EQ(rows, 1) << "the normalized bounds look at the corner cells only";
    const std::string saved = SavedSelection();
    for (const int32_t rowCount : {1, 2}) {
        TVDMemoryStream rect;
        Table->SaveRectangleToStream(rect, 0, 0, rowCount, 3, true, false);
        const std::string body(reinterpret_cast<const char *>(rect.GetMemory()),
                               size_t(rect.GetSize()));
        const bool ends = saved.size() >= body.size() &&
                          saved.compare(saved.size() - body.size(), body.size(), body) == 0;
        EXPECT_EQ(ends, rowCount == 2) << rowCount << " rows";
    }
}

// Cells read into a table replace those an open editor and a dragged grid line refer to: the
// editor is closed (its cell's text goes back first) and the line let go before the reading.
TEST_F(TEditedCell, ReadingCellsIntoTheTableClosesItsEditorAndLetsGoOfItsDraggedLine) {
    TVDMemoryStream stream;
    Table->SaveToStream(stream);
    Table->EditCell(1, 1);
    ASSERT_NE(Editor(), nullptr);
    F.Doc().AssignXorDrawing(Table, [](TCustomVDData &, int32_t, int32_t) {});
    stream.SetPosition(0);
    Table->LoadFromStream(stream);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(F.Doc().UsingThisXorDrawing(Table));
    EXPECT_EQ(test::DumpGrid(*Table), "00|01|02 / 10|11|12 / 20|21|22");
}

// With no cell open, deleting rows or columns of a table in an editor opens the cell at the
// deleted block (the cell covering it when merged, clamped to the last row or column), and only
// while cells remain and the table allows editing.
TEST_F(TEditedCell, DeletingWithNoCellOpenOpensTheCellWhereTheBlockWas) {
    struct TCase {
        const char *Name;
        std::function<void(TVDTableItemInfo &)> Prepare;
        std::function<void(TVDTableItemInfo &)> Run;
        const char *EditedAfter;
    };
    const auto none = [](TVDTableItemInfo &) {};
    const TCase cases[] = {
        {"a middle row", none, [](auto &t) { t.DeleteRows(1, 1, false); }, "10"},
        {"a middle column", none, [](auto &t) { t.DeleteCols(1, 1, true); }, "01"},
        {"the last row", none, [](auto &t) { t.DeleteRows(2, 1, false); }, "10"},
        {"the last two columns", none, [](auto &t) { t.DeleteCols(1, 2, false); }, "00"},
        {"a row under a merged cell", [](auto &t) { t.MergeCells(0, 0, 1, 3, true); },
         [](auto &t) { t.DeleteRows(1, 1, false); }, "00"},
        {"every row", none, [](auto &t) { t.DeleteRows(0, 3, false); }, "-"},
        {"every column", none, [](auto &t) { t.DeleteCols(0, 3, false); }, "-"},
        {"a row of a table that allows no editing",
         [](auto &t) {
             TVDTableOptions options = t.GetTableOptions();
             options.Exclude(vdtoEditing);
             t.SetTableOptions(options);
         },
         [](auto &t) { t.DeleteRows(1, 1, false); }, "-"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Reset(3, 3);
        c.Prepare(*Table);
        F.Editor->Format();
        ASSERT_EQ(Edited(), "-");
        c.Run(*Table);
        Settle();
        EXPECT_EQ(Edited(), c.EditedAfter);
    }
}

// The cell opened after the deletion holds its text in the editor; undoing through the control
// or straight on the document gives back the bytes before the deletion, and redo those after.
TEST_F(TEditedCell, ADeletionThatOpensACellIsUndoneAndRedone) {
    for (const bool throughControl : {true, false}) {
        SCOPED_TRACE(throughControl ? "through the control" : "on the document");
        Reset(3, 3);
        const std::string start = F.VDFBytes();
        Table->DeleteRows(1, 1, false);
        Settle();
        ASSERT_EQ(Edited(), "10");
        EXPECT_EQ(test::CellText(Editor()->GetEditVDData()), "20");
        if (throughControl) {
            F.Editor->Undo();
        } else {
            F.Doc().UndoList->Undo(F.Doc());
        }
        Settle();
        EXPECT_EQ(F.VDFBytes(), start);
        EXPECT_EQ(test::DumpGrid(*Table), "00|01|02 / 10|11|12 / 20|21|22");
        F.Editor->Redo();
        Settle();
        EXPECT_EQ(test::DumpGrid(*Table), "00|01|02 / 20|21|22");
    }
}

// A press in a cell that opens no editor (the middle button; the left one in a table that is not
// edited in place) ends the editing of the cell that was open, keeping its text.
TEST_F(TEditedCell, APressThatOpensNoEditorClosesTheOpenOne) {
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    const TVDTableCellData &cell = *Table->GetCells(1, 1);
    const int32_t x = cell.GetLeft() + cell.GetBoxWidth() / 2;
    const int32_t y = cell.GetTop() + cell.GetBoxHeight() / 2;
    Table->MouseDown(ui::mbMiddle, {}, x, y, 1, &F.Doc());
    Table->MouseUp(ui::mbMiddle, {}, x, y, 1, &F.Doc());
    Settle();
    EXPECT_EQ(Edited(), "-");
    EXPECT_EQ(test::DumpGrid(*Table), "00|01|02 / 10|11|12 / 20|21|22");
}

// A press inside the open cell editor may start a selection of cells that the mouse drags past
// the main control's edge: the main control's scrolling timer runs from the press on.
TEST_F(TEditedCell, APressInTheOpenEditorStartsTheMainControlsScrolling) {
    ClickCell(0, 0);
    TVDTableInplaceEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    F.Editor->DeactivateScrollTimer();
    Send(*editor, ui::WM_LBUTTONDOWN, 2, 2, ui::MK_LBUTTON);
    EXPECT_TRUE(F.Editor->ScrollTimerActive);
    Send(*editor, ui::WM_LBUTTONUP, 2, 2);
    Settle();
}
