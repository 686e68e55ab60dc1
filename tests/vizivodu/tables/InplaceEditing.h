// The in-place cell editor's test fixture driven through the editor control's mouse messages and
// keys, as a user reaches it.
#pragma once

#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vizivodu::test {

// "before", a 2 x 2 table with the cells "00", "01", "10", "11", and "after".
struct TInplaceEditing : ::testing::Test, test::TInplaceFixture {
    int64_t Time = 1000;

    void SetUp() override { Reset(); }

    ~TInplaceEditing() override { ui::SetMessageTimeForTesting(0); }

    static void Send(ui::TControl &control, uint32_t msg, int32_t x, int32_t y, int64_t &time,
                     ui::WPARAM keys = 0) {
        // Presses far apart in time: never a double click.
        time += 10 * ui::GetDoubleClickTime();
        ui::SetMessageTimeForTesting(uint32_t(time));
        control.Perform(msg, keys, ui::MakeLParam(x, y));
    }
    // The middle of a cell's box in the main control's client coordinates.
    rtl::TPoint CellPoint(int32_t row, int32_t col, int32_t dx = 0) {
        int32_t left = 0, top = 0;
        F.Doc().GetItemClientCoords(1, left, top);
        const TVDTableCellData &cell = *Table->GetCells(row, col);
        return {left + cell.GetLeft() + cell.GetBoxWidth() / 2 + dx,
                top + cell.GetTop() + cell.GetBoxHeight() / 2};
    }
    // A press and a release, the release going to the cell editor that the press opened (it
    // holds the mouse), as the window system would send it.
    void ClickCell(int32_t row, int32_t col) {
        const rtl::TPoint p = CellPoint(row, col);
        Send(*F.Editor, ui::WM_LBUTTONDOWN, p.X, p.Y, Time, ui::MK_LBUTTON);
        if (TVDTableInplaceEdit *e = Editor()) {
            Send(*e, ui::WM_LBUTTONUP, p.X - e->GetLeft(), p.Y - e->GetTop(), Time);
        } else {
            Send(*F.Editor, ui::WM_LBUTTONUP, p.X, p.Y, Time);
        }
        Settle();
    }
    std::string Edited() {
        int32_t row = -1, col = -1;
        return Table->GetEditedCell(row, col) ? std::to_string(row) + std::to_string(col) : "-";
    }
    // The text of a cell wherever its items are now.
    std::string Cell(int32_t row, int32_t col) {
        return test::CellText(*Table->GetCells(row, col)->GetVDData());
    }
    std::string Cells() {
        return Cell(0, 0) + "|" + Cell(0, 1) + "/" + Cell(1, 0) + "|" + Cell(1, 1);
    }
    void Type(const char16_t *text) { Editor()->TypeTextForTesting(text); }
    void Key(uint16_t key, ui::TShiftState shift = {}) {
        Editor()->KeyPressForTesting(key, shift);
        Settle();
    }
    // The caret in the edited cell, at the start (0) or end (1) of its only item.
    void CaretInCell(int32_t end) {
        TVDEditVDData &doc = Editor()->GetEditVDData();
        const int32_t offs = end ? doc.GetOffsAfterItem(0) : doc.GetOffsBeforeItem(0);
        doc.SetSelectionBounds(0, offs, 0, offs);
    }
};

} // namespace vizivodu::test
