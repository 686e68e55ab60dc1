// Keys over a selection of several cells, however it was made (a drag from the open cell out of
// the table, Shift with arrows from the open cell, SelectRows), delivered as the window system
// delivers them, to the control that has the focus: a letter, Enter and a paste are refused
// with a beep and change nothing, Backspace and Delete empty the selected cells. No key is
// dropped without either.
#include "tests/vizivodu/tables/InplaceEditing.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

struct TTypingOverCells : test::TInplaceEditing {
    void SetUp() override {
        TInplaceEditing::SetUp();
        F.Form.Show();
        F.Editor->SetFocus();
    }
    // A message to the control holding the mouse: the open editor, else the main control.
    void ToHolder(uint32_t msg, rtl::TPoint p, ui::WPARAM keys) {
        TVDTableInplaceEdit *e = Editor();
        ui::TControl &target = e ? static_cast<ui::TControl &>(*e) : *F.Editor;
        const gfx::TPoint c = target.ScreenToClient(F.Editor->ClientToScreen(p));
        Send(target, msg, c.X, c.Y, Time, keys);
        Settle();
    }
    // The selected cells as "row col + row offset col offset", "-" without any.
    std::string Selected() {
        int32_t row = 0, col = 0, rowOffs = 0, colOffs = 0;
        return Table->GetSelectionBounds(row, col, rowOffs, colOffs)
                   ? std::to_string(row) + std::to_string(col) + "+" + std::to_string(rowOffs) +
                         std::to_string(colOffs)
                   : "-";
    }
};

const struct {
    const char *Name;
    std::function<void(TTypingOverCells &)> Select;
    const char *Selected;
} Selections[] = {
    {"DragFromTheOpenCellOutOfTheTable",
     [](TTypingOverCells &t) {
         t.ClickCell(0, 0);
         const rtl::TPoint from = t.CellPoint(0, 0);
         int32_t left = 0, top = 0;
         t.F.Doc().GetItemClientCoords(2, left, top);
         t.ToHolder(ui::WM_LBUTTONDOWN, from, ui::MK_LBUTTON);
         t.ToHolder(ui::WM_MOUSEMOVE, t.CellPoint(1, 1), ui::MK_LBUTTON);
         t.ToHolder(ui::WM_MOUSEMOVE, {left + 12, top + 3}, ui::MK_LBUTTON);
         t.ToHolder(ui::WM_LBUTTONUP, {left + 12, top + 3}, 0);
     },
     "00+11"},
    {"ShiftWithArrowsFromTheOpenCell",
     [](TTypingOverCells &t) {
         t.ClickCell(0, 0);
         t.CaretInCell(1);
         t.F.Form.KeyPressForTesting(ui::VK_RIGHT, {ui::ssShift});
         t.Settle();
         t.F.Form.KeyPressForTesting(ui::VK_DOWN, {ui::ssShift});
         t.Settle();
     },
     "00+11"},
    {"SelectRows",
     [](TTypingOverCells &t) {
         t.ClickCell(0, 0);
         t.Table->SelectRows(0, 2);
         t.Settle();
     },
     "00+11"},
};

const struct {
    const char *Name;
    std::function<void(ui::TForm &)> Press;
    const char *Cells; // after the key
    int Beeps;
} OverCellKeys[] = {
    {"ALetter", [](ui::TForm &f) { f.TypeTextForTesting(u"x"); }, "00|01/10|11", 1},
    {"Enter", [](ui::TForm &f) { f.KeyPressForTesting(ui::VK_RETURN); }, "00|01/10|11", 1},
    {"Paste", [](ui::TForm &f) { f.KeyPressForTesting('V', {ui::ssCtrl}); }, "00|01/10|11", 1},
    {"Backspace", [](ui::TForm &f) { f.KeyPressForTesting(ui::VK_BACK); }, "|/|", 0},
    {"Delete", [](ui::TForm &f) { f.KeyPressForTesting(ui::VK_DELETE); }, "|/|", 0},
};

} // namespace

TEST_F(TTypingOverCells, ALetterEnterOrAPasteBeepsAndBackspaceOrDeleteEmptiesTheCells) {
    for (const auto &selection : Selections) {
        for (const auto &key : OverCellKeys) {
            SCOPED_TRACE(std::string(selection.Name) + " " + key.Name);
            Reset();
            F.Editor->SetFocus();
            selection.Select(*this);
            ASSERT_EQ(Selected(), selection.Selected);
            ASSERT_EQ(Edited(), "-");
            const std::string text = F.Text();
            gfx::Clipboard().SetAsText(u"pasted");
            test::TBeepCounter beeps;
            key.Press(F.Form);
            Settle();
            EXPECT_EQ(Cells(), key.Cells);
            EXPECT_EQ(beeps.Count, key.Beeps);
            if (key.Beeps > 0) {
                EXPECT_EQ(F.Text(), text);
                EXPECT_EQ(Selected(), selection.Selected);
            }
        }
    }
}
