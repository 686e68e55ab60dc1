// A selection of cells made by the table's own calls (Select, SelectRows, SelectCols, inserting
// rows and columns that select them) is the document's selection: the editor's Delete clears
// those cells, and the cells that leave the selection keep no text selection of their own.
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace vizivodu;

TEST(TableSelection, SelectedRowsAreTheDocumentsSelectionThatDeleteClears) {
    test::TInplaceFixture t(2, 2);
    t.F.SetCaret(0, 3);
    t.F.Form.Show();
    int32_t selects = 0;
    t.F.Editor->OnSelect = [&](ui::TComponent *) { ++selects; };
    const std::string outside = test::CellText(t.F.Doc());
    t.Table->SelectRows(1, 1);
    EXPECT_EQ(t.F.Doc().FPartialSelectedItem, t.Table);
    EXPECT_GT(selects, 0) << "the editor hears of the new selection";
    t.F.Editor->KeyPressForTesting(ui::VK_DELETE);
    t.Settle();
    EXPECT_EQ(test::DumpGrid(*t.Table), "00|01 / |");
    EXPECT_EQ(test::CellText(t.F.Doc()), outside) << "not a letter of the text";

    const int32_t before = selects;
    t.Table->Deselect();
    EXPECT_GT(selects, before) << "the editor hears that the cells were let go";
    EXPECT_FALSE(t.Table->PartiallySelected());
}

// A cell that leaves the selection of cells loses its own text selection, except the cell the
// selection started from.
TEST(TableSelection, CellsLeavingTheSelectionAreDeselected) {
    test::TInplaceFixture t(2, 2);
    for (int32_t c = 0; c < 2; ++c) {
        TVDTableCellData &cell = *t.Table->GetCells(0, c);
        cell.SetSelectionBounds(0, 1, 0, 2);
        ASSERT_TRUE(cell.SelectionExists(false, false));
    }
    t.Table->Select(0, 0, 1, 1);
    t.Table->Select(0, 0, 1, 0);
    EXPECT_TRUE(t.Table->GetCells(0, 0)->SelectionExists(false, false)) << "the start cell";
    EXPECT_FALSE(t.Table->GetCells(0, 1)->SelectionExists(false, false));
}

// Repairing a selection whose start was lost lets the document's mouse capture and chosen
// cell go as well.
TEST(TableSelection, ALostSelectionStartIsRepairedWithTheCaptureAndTheChosenCell) {
    test::TInplaceFixture t(2, 2);
    t.Table->StartSelecting(0, 0, false);
    t.Table->ChooseCell(0, 0);
    ASSERT_NE(t.F.Doc().GetChosenVDData(), nullptr);
    t.Table->Select(-1, 0, 0, 0);
    int32_t top = 0, left = 0, colSpan = 0, rowSpan = 0;
    EXPECT_FALSE(t.Table->GetNormalizedSelectionBounds(false, top, left, colSpan, rowSpan));
    EXPECT_FALSE(t.Table->PartiallySelected());
    EXPECT_EQ(t.F.Doc().GetChosenVDData(), nullptr);
    EXPECT_EQ(t.F.Doc().FCaptureMouseItem, nullptr);
}

namespace {

// Random selections by the table's calls, each followed now and then by the editor's Delete:
// the document names the table as its selection, exactly the cells that meet the selected
// rectangle are marked selected, Delete empties those standing in it, and everything undoes to
// the start.
class TRandomSelector {
public:
    TRandomSelector(test::TEditFixture &f, uint32_t seed) : F(f), Rng(seed) {}

    TVDTableItemInfo &Table() { return static_cast<TVDTableItemInfo &>(*F.Doc().GetItem(1)); }

    std::string Step() {
        TVDTableItemInfo &t = Table();
        const int32_t rows = t.GetRowCount(), cols = t.GetColCount();
        switch (Pick(7)) {
        case 0: {
            const int32_t first = Pick(rows);
            t.SelectRows(first, 1 + Pick(std::min(2, rows - first)));
            return "rows";
        }
        case 1: {
            const int32_t first = Pick(cols);
            t.SelectCols(first, 1 + Pick(std::min(2, cols - first)));
            return "cols";
        }
        case 2:
            t.InsertRows(Pick(rows + 1), 1, -1, true);
            return "insert rows";
        case 3:
            t.InsertCols(Pick(cols + 1), 1, -1, true);
            return "insert cols";
        case 4:
            t.MergeCells(Pick(rows), Pick(cols), 1 + Pick(2), 1 + Pick(2), true);
            return "merge";
        default: {
            const int32_t r = Pick(rows), c = Pick(cols);
            t.Select(r, c, Pick(rows) - r, Pick(cols) - c);
            return "cells";
        }
        }
    }

    int Pick(int32_t n) { return static_cast<int>(Rng() % static_cast<uint32_t>(n)); }

    test::TEditFixture &F;
    std::mt19937 Rng;
};

// The cells marked selected are those whose rectangle meets the normalized selection.
::testing::AssertionResult MarksMatchSelection(TVDTableItemInfo &t) {
    int32_t top = 0, left = 0, colSpan = 0, rowSpan = 0;
    const bool any = t.GetNormalizedSelectionBounds(false, top, left, colSpan, rowSpan);
    for (int32_t r = 0; r < t.GetRowCount(); ++r) {
        for (int32_t c = 0; c < t.GetColCount(); ++c) {
            TVDTableCellData *cell = t.GetCells(r, c);
            if (!cell) {
                continue;
            }
            const bool inside = any && r < top + rowSpan && top < r + cell->GetRowSpan() &&
                                c < left + colSpan && left < c + cell->GetColSpan();
            if (cell->State.Contains(vdstCompletelySelected) != inside) {
                return ::testing::AssertionFailure() << "cell (" << r << ", " << c << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(TableSelection, RandomSelectionsByTheTableAreWhatDeleteClears) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        test::TEditFixture f(400, 20000);
        test::AddTableBetweenParagraphs(f.Doc(), 3, 3);
        f.Format();
        f.SetCaret(0, 2);
        const std::string start = f.VDFBytes();
        TRandomSelector selector(f, seed);
        for (int i = 0; i < 60; ++i) {
            const std::string step = selector.Step();
            TVDTableItemInfo &t = selector.Table();
            ASSERT_TRUE(test::GridRuleHolds(t)) << step;
            // A merge changes the grid under the selection; the next selection call marks the
            // cells again.
            if (!t.PartiallySelected() || step == "merge") {
                continue;
            }
            ASSERT_EQ(f.Doc().FPartialSelectedItem, &t) << "step " << i << " (" << step << ")";
            ASSERT_TRUE(MarksMatchSelection(t)) << "step " << i << " (" << step << ")";
            if (selector.Pick(3) != 0) {
                continue;
            }
            const std::string outside = test::CellText(f.Doc());
            // A merged cell that reaches into the rectangle from outside is marked, yet only the
            // cells that stand in the rectangle are cleared.
            int32_t top = 0, left = 0, colSpan = 0, rowSpan = 0;
            ASSERT_TRUE(t.GetNormalizedSelectionBounds(false, top, left, colSpan, rowSpan));
            ASSERT_TRUE(f.Doc().DeleteSelection_());
            EXPECT_EQ(test::CellText(f.Doc()), outside) << "step " << i;
            for (int32_t r = top; r < top + rowSpan; ++r) {
                for (int32_t c = left; c < left + colSpan; ++c) {
                    TVDTableCellData *cell = t.GetCells(r, c);
                    if (cell && cell->State.Contains(vdstCompletelySelected)) {
                        EXPECT_FALSE(cell->HasData(false))
                            << "step " << i << ": cell (" << r << ", " << c << ")";
                    }
                }
            }
            f.Format();
        }
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), start);
    }
}

// Shift with an arrow key at the edge of an open cell starts a selection of cells; shrunk back to
// that cell, the selection gives way to the cell's editor again.
TEST(TableSelection, ASelectionOfCellsShrunkToItsStartReopensTheCellsEditor) {
    test::TInplaceFixture t(2, 2);
    t.F.Form.Show();
    t.Table->EditCell(0, 0);
    ASSERT_NE(t.Editor(), nullptr);
    TVDEditVDData &cellDoc = t.Editor()->GetEditVDData();
    cellDoc.SetSelectionBounds(0, cellDoc.GetOffsAfterItem(0), 0, cellDoc.GetOffsAfterItem(0));
    t.Editor()->KeyPressForTesting(ui::VK_RIGHT, {ui::ssShift});
    t.Settle();
    ASSERT_EQ(t.Editor(), nullptr);
    ASSERT_TRUE(t.Table->IsCellSelected(0, 1));
    t.F.Editor->KeyPressForTesting(ui::VK_LEFT, {ui::ssShift});
    t.Settle();
    EXPECT_FALSE(t.Table->GetState().Contains(vdtsSelExists));
    EXPECT_FALSE(t.Table->IsCellSelected(0, 1));
    int32_t row = -1, col = -1;
    ASSERT_NE(t.Table->GetEditedCell(row, col), nullptr);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
}

// A left press on the table's left border selects the row beside it, one on its top border the
// column below it; with the option off the press selects nothing.
TEST(TableSelection, APressOnTheOuterBorderSelectsARowOrAColumn) {
    struct TCase {
        bool LeftBorder;
        int32_t Index;
        TVDTableOption Option;
        bool Selects;
    };
    for (const TCase &c :
         {TCase{true, 1, vdtoRowSelect, true}, TCase{false, 2, vdtoColSelect, true},
          TCase{true, 0, vdtoRowSelect, false}, TCase{false, 1, vdtoColSelect, false}}) {
        test::TInplaceFixture t(3, 3);
        t.Table->SetBorderHSpacing(6);
        t.Table->SetBorderVSpacing(6);
        if (!c.Selects) {
            t.Table->SetTableOptions(t.Table->GetTableOptions() - TVDTableOptions{c.Option});
        }
        t.F.Editor->Format();
        const TVDTableCellData &cell =
            *t.Table->GetCells(c.LeftBorder ? c.Index : 0, c.LeftBorder ? 0 : c.Index);
        const int32_t x = c.LeftBorder ? 2 : cell.GetLeft() + cell.GetBoxWidth() / 2;
        const int32_t y = c.LeftBorder ? cell.GetTop() + cell.GetBoxHeight() / 2 : 2;
        t.Table->MouseDown(ui::mbLeft, {}, x, y, 1, &t.F.Doc());
        t.Table->MouseUp(ui::mbLeft, {}, x, y, 1, &t.F.Doc());
        t.Settle();
        int32_t top = -1, left = -1, cols = 0, rows = 0;
        const bool selected = t.Table->GetNormalizedSelectionBounds(false, top, left, cols, rows);
        EXPECT_EQ(selected, c.Selects) << c.LeftBorder << " " << c.Index;
        if (selected) {
            const std::string got = std::to_string(top) + std::to_string(left) +
                                    std::to_string(rows) + std::to_string(cols);
            EXPECT_EQ(got, c.LeftBorder ? std::to_string(c.Index) + "013"
                                        : "0" + std::to_string(c.Index) + "31")
                << c.LeftBorder << " " << c.Index;
        }
    }
}
