// The table's property setters in an editor lay the document out again at once: what they leave
// is what a full formatting gives, with the application's undo group mode on or off, with a
// cell open or not and with undo recorded or not.
#include "tests/vizivodu/tables/InplaceFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using namespace vizivodu;

namespace {

struct TSetterLayout : ::testing::Test, test::TInplaceFixture {
    // Cell (1, 1) open: its box and the editor placed on it must follow the table's layout too.
    void Open() {
        Table->EditCell(1, 1);
        Settle();
        ASSERT_NE(Editor(), nullptr);
    }
    std::string CellBoxes() {
        std::string boxes;
        for (int32_t r = 0; r < Table->GetRowCount(); ++r) {
            for (int32_t c = 0; c < Table->GetColCount(); ++c) {
                const TVDTableCellData *merged = Table->GetCells(r, c);
                if (!merged) {
                    continue; // covered by a merged cell
                }
                const TVDTableCellData &cell = *merged;
                boxes += " (" + std::to_string(cell.GetLeft()) + ' ' +
                         std::to_string(cell.GetTop()) + ' ' + std::to_string(cell.GetBoxWidth()) +
                         ' ' + std::to_string(cell.GetBoxHeight()) + ')';
            }
        }
        return Layout() + ", cells" + boxes;
    }
};

struct TSetter {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> Set;
};

// Each one changes the table's rows, columns or cells as a full formatting lays them out.
const TSetter Setters[] = {
    {"cell best width", [](TVDTableItemInfo &t) { t.SetCellBestWidth(200, 0, 0); }},
    {"cell best height", [](TVDTableItemInfo &t) { t.SetCellBestHeight(80, 0, 0); }},
    {"cell best width and alignment",
     [](TVDTableItemInfo &t) {
         t.SetCellVAlign(vdcBottom, 0, 0);
         t.SetCellBestWidth(200, 0, 0);
     }},
    {"cell attributes",
     [](TVDTableItemInfo &t) {
         TVDTableCellData model(t.GetRows().Get(0));
         model.SetBestWidth(200);
         model.SetBestHeight(80);
         t.AssignCellAttributes(-1, 0, 0, model, true, 1, 1);
     }},
    {"table best width", [](TVDTableItemInfo &t) { t.SetBestWidth(400); }},
    {"border width", [](TVDTableItemInfo &t) { t.SetBorderWidth(6); }},
    {"border spacing", [](TVDTableItemInfo &t) { t.SetBorderHSpacing(12); }},
    {"border vertical spacing", [](TVDTableItemInfo &t) { t.SetBorderVSpacing(12); }},
    {"cell border width", [](TVDTableItemInfo &t) { t.SetCellBorderWidth(4); }},
    {"cell spacing", [](TVDTableItemInfo &t) { t.SetCellHSpacing(12); }},
    {"cell vertical spacing", [](TVDTableItemInfo &t) { t.SetCellVSpacing(12); }},
    {"cell padding", [](TVDTableItemInfo &t) { t.SetCellPadding(9); }},
};

} // namespace

// A setter called in the application's group mode laid nothing out: it took the group mode for
// that of a table operation, whose end formats the document, and the cell kept its old width.
// With the undo limit 0 the table-wide setters laid nothing out either: only a recorded change
// was formatted.
TEST_F(TSetterLayout, SettersLayTheTableOutAsAFullFormattingDoesInGroupModeOrWithoutUndo) {
    for (const TSetter &setter : Setters) {
        for (int32_t mode = 0; mode < 8; ++mode) {
            const bool groupMode = mode & 1, cellOpen = mode & 2, undo = !(mode & 4);
            SCOPED_TRACE(std::string(setter.Name) + (groupMode ? ", group mode" : "") +
                         (cellOpen ? ", a cell open" : "") + (undo ? "" : ", undo off"));
            Reset();
            F.Editor->SetUndoLimit(undo ? -1 : 0);
            if (cellOpen) {
                Open();
            }
            const std::string before = CellBoxes();
            if (groupMode) {
                F.Editor->SetUndoGroupMode(true);
            }
            setter.Set(*Table);
            Settle();
            const std::string partial = CellBoxes();
            if (groupMode) {
                F.Editor->SetUndoGroupMode(false);
            }
            EXPECT_NE(partial, before) << "the setter changes nothing";
            EXPECT_EQ(Editor() != nullptr, cellOpen);
            Table->CloseInplaceEditor(true);
            F.Editor->Format();
            EXPECT_EQ(partial, CellBoxes());
        }
    }
}

// A restructuring operation reported its change while its own undo group was still open: a
// setter that the report's handler called took itself for a step of that group, whose end
// formats nothing, and left the table as it was laid out before (the cell's new width unseen).
TEST_F(TSetterLayout, ASetterCalledFromATableOperationsChangeReportLaysTheTableOut) {
    const TSetter operations[] = {
        {"rows inserted", [](TVDTableItemInfo &t) { t.InsertRows(1, 1, 0, false); }},
        {"columns inserted", [](TVDTableItemInfo &t) { t.InsertCols(1, 1, 0, false); }},
        {"rows deleted", [](TVDTableItemInfo &t) { t.DeleteRows(2, 1, true); }},
        {"columns deleted", [](TVDTableItemInfo &t) { t.DeleteCols(2, 1, true); }},
        {"cells merged", [](TVDTableItemInfo &t) { t.MergeCells(1, 1, 2, 1, true); }},
        {"cells split",
         [](TVDTableItemInfo &t) {
             t.Select(1, 1, 0, 0);
             t.SplitSelectedCellsVertically(2);
         }},
    };
    for (const TSetter &operation : operations) {
        for (const bool cellOpen : {false, true}) {
            SCOPED_TRACE(std::string(operation.Name) + (cellOpen ? ", a cell open" : ""));
            Reset(3, 3);
            if (cellOpen) {
                Open();
            }
            bool set = false;
            F.Editor->OnChange = [this, &set](ui::TComponent *) {
                if (!std::exchange(set, true)) {
                    Table->SetCellBestWidth(200, 0, 0);
                }
            };
            operation.Set(*Table);
            Settle();
            F.Editor->OnChange = nullptr;
            EXPECT_TRUE(set);
            const std::string partial = CellBoxes();
            Table->CloseInplaceEditor(true);
            F.Editor->Format();
            EXPECT_EQ(partial, CellBoxes());
        }
    }
}
