// A press in a closed cell opens its editor with the caret at the cell's start; a press there
// (the left half of the first character) and a move right is the natural way to select the
// cell's text. The press fell inside the empty selection at the caret and started a drag of
// nothing, whose drop on the cell crashed. It selects as the same gesture in an open cell does.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/ui/DragDrop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

struct TCellDragStart : test::TInplaceEditing {
    bool Dragged = false;

    void SetUp() override {
        TInplaceEditing::SetUp();
        // A drag that starts drops where the mouse went, as the user's release would.
        ui::SetDragLoopForTesting([this](ui::TControl &, ui::TDataObject &data, uint32_t ok) {
            Dragged = true;
            TVDTableInplaceEdit *e = Editor();
            ui::TControl &target = e ? static_cast<ui::TControl &>(*e) : *F.Editor;
            const gfx::TPoint p = target.ScreenToClient(F.Editor->ClientToScreen(To));
            return ui::DragOverControlForTesting(target, data, p, {}, ok, true);
        });
    }
    void TearDown() override { ui::SetDragLoopForTesting(nullptr); }

    // The left half of the first character of cell (0, 0), in the main control.
    rtl::TPoint TextStart() {
        int32_t left = 0, top = 0;
        F.Doc().GetItemClientCoords(1, left, top);
        const TVDTableCellData &cell = *Table->GetCells(0, 0);
        const int32_t pad = F.Editor->GetStyle()->GetAsPixels(Table->GetCellHPadding());
        return {left + cell.GetLeft() + pad + 2, CellPoint(0, 0).Y};
    }
    // A message to the control holding the mouse: the open editor, else the main control.
    void ToHolder(uint32_t msg, rtl::TPoint p, ui::WPARAM keys) {
        TVDTableInplaceEdit *e = Editor();
        ui::TControl &target = e ? static_cast<ui::TControl &>(*e) : *F.Editor;
        const gfx::TPoint c = target.ScreenToClient(F.Editor->ClientToScreen(p));
        target.Perform(msg, keys, ui::MakeLParam(c.X, c.Y));
        Settle();
    }
    // Pressed at the start of cell (0, 0), moved to To in steps and released there.
    std::string PressAndMove() {
        const rtl::TPoint from = TextStart();
        ToHolder(ui::WM_LBUTTONDOWN, from, ui::MK_LBUTTON);
        ToHolder(ui::WM_MOUSEMOVE, {from.X + 12, from.Y}, ui::MK_LBUTTON);
        ToHolder(ui::WM_MOUSEMOVE, To, ui::MK_LBUTTON);
        ToHolder(ui::WM_LBUTTONUP, To, 0);
        return Outcome();
    }
    // The open cell, its selected text, the selected cells and the document's selected text.
    std::string Outcome() {
        TVDTableInplaceEdit *e = Editor();
        int32_t row = 0, col = 0, rowOffs = 0, colOffs = 0;
        const bool cells = Table->GetSelectionBounds(row, col, rowOffs, colOffs);
        return Edited() + " text '" + (e ? rtl::Utf16ToUtf8(e->GetSelText()) : "") + "' cells " +
               (cells ? std::to_string(row) + std::to_string(col) + "+" + std::to_string(rowOffs) +
                            std::to_string(colOffs)
                      : "-") +
               " document '" + rtl::Utf16ToUtf8(F.Editor->GetSelText()) + "'";
    }
    rtl::TPoint To;
};

const struct {
    const char *Name;
    std::function<rtl::TPoint(TCellDragStart &)> To;
} Moves[] = {
    {"PastTheCellsText",
     [](TCellDragStart &t) {
         return rtl::TPoint{t.TextStart().X + 30, t.TextStart().Y};
     }},
    {"IntoTheNextCell", [](TCellDragStart &t) { return t.CellPoint(0, 1); }},
    {"OutOfTheTable",
     [](TCellDragStart &t) {
         int32_t left = 0, top = 0;
         t.F.Doc().GetItemClientCoords(2, left, top);
         return rtl::TPoint{left + 12, top + 3};
     }},
};

} // namespace

TEST_F(TCellDragStart, APressAtTheCaretOfAClosedCellSelectsAsInAnOpenCell) {
    for (const auto &move : Moves) {
        SCOPED_TRACE(move.Name);
        // The same gesture in the open cell, the caret elsewhere: it selects.
        Reset();
        ClickCell(0, 0);
        CaretInCell(1);
        To = move.To(*this);
        const std::string inOpenCell = PressAndMove();
        ASSERT_FALSE(Dragged);

        Reset();
        ASSERT_EQ(Edited(), "-");
        EXPECT_EQ(PressAndMove(), inOpenCell);
        EXPECT_FALSE(Dragged);
        EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
    }
}

// Pressed and released at once, the press leaves the caret where it pressed and selects nothing.
TEST_F(TCellDragStart, APressAtTheCellsStartAloneSelectsNothing) {
    To = TextStart();
    EXPECT_EQ(PressAndMove(), "00 text '' cells - document ''");
    EXPECT_FALSE(Dragged);
}

// The document's drag (of nothing here) dropped on the open cell: the cell editor's document
// took the drop source as its own, which it has not (the root drags), and read through none.
TEST_F(TCellDragStart, ADragOfTheDocumentDroppedOnAnOpenCellReadsTheRootsDropSource) {
    ClickCell(0, 0);
    CaretInCell(1);
    To = CellPoint(0, 0);
    F.Doc().DoDrag();
    Settle();
    EXPECT_TRUE(Dragged);
    EXPECT_EQ(Cell(0, 0), "00");
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}
