// Touch selection handles of a selection inside a table cell, dragged with pan gestures: in a
// cell open in the in-place editor (the editor hands the gesture to the main control at the
// point in its client area) and in a chosen cell of a table that is not edited in place; the
// open cell's editor draws them.
#include "tests/vizivodu/StyleTestSupport.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/viewer/VDSelectionHandles.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Control.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vizivodu;

namespace {

// Cell (0, 1) of the table holds "alpha beta gamma" (characters 10 pixels wide), "beta"
// selected in it, the handles shown.
struct TCellHandles : test::TInplaceFixture {
    // Open: the cell in the in-place editor; else the table is not edited in place and the cell
    // is chosen.
    explicit TCellHandles(bool open) {
        test::SetCellText(*Table->GetCells(0, 1), u"alpha beta gamma");
        if (!open) {
            Table->SetTableOptions(Table->GetTableOptions() - TVDTableOptions{vdtoEditing});
        }
        F.Editor->Format();
        if (open) {
            Table->EditCell(0, 1);
            Doc = &Editor()->GetEditVDData();
        } else {
            Table->ChooseCell(0, 1);
            Doc = Table->GetCells(0, 1);
        }
        Doc->SetSelectionBounds(0, 7, 0, 11);
        F.Editor->SetSelectionHandlesVisible(true);
    }
    TVDSelectionHandles *Handles() { return F.Doc().GetSelectionHandles(); }
    std::string Selection() {
        int32_t s = 0, so = 0, e = 0, eo = 0;
        Doc->GetSelectionBounds(s, so, e, eo, true);
        return std::to_string(s) + ":" + std::to_string(so) + "-" + std::to_string(e) + ":" +
               std::to_string(eo);
    }
    // The control a finger touches over the cell, and where the cell's document point (0, 0)
    // lies in its client area.
    ui::TControl &Touched(rtl::TPoint &origin) {
        if (TVDTableInplaceEdit *e = Editor()) {
            origin = {0, 0};
            return *e;
        }
        int32_t left = 0, top = 0;
        F.Doc().GetItemClientCoords(1, left, top);
        const TVDTableCellData &cell = *Table->GetCells(0, 1);
        const int32_t hPad = F.Style.GetAsPixels(Table->GetCellHPadding());
        const int32_t vPad = F.Style.GetAsPixels(Table->GetCellVPadding());
        origin = {left + cell.GetLeft() + hPad, top + cell.GetTop() + vPad};
        return *F.Editor;
    }
    // A pan step at a point of the cell's document.
    void Pan(gfx::TPoint p, ui::TInteractiveGestureFlags flags) {
        rtl::TPoint origin;
        ui::TControl &control = Touched(origin);
        ui::TGestureEventInfo info;
        info.GestureID = ui::igPan;
        info.Location = {p.X + origin.X, p.Y + origin.Y};
        info.Flags = flags;
        control.Perform(ui::CM_GESTURE, 0, ui::LPARAM(&info));
    }
    // The centre of a handle as hit testing sees it, in the cell's document.
    gfx::TPoint HandleCentre(bool upper) {
        const TVDSelectionHandles &h = *Handles();
        const int32_t half = int32_t(std::lround(h.Size() / 2));
        return upper ? gfx::TPoint{h.X1 + h.Offset1.cx - 1, h.Bottom1 + h.Offset1.cy + half}
                     : gfx::TPoint{h.X2 + h.Offset2.cx + 1, h.Bottom2 + h.Offset2.cy + half};
    }
    void DragHandle(bool upper, int32_t dx) {
        const gfx::TPoint c = HandleCentre(upper);
        Pan(c, {ui::gfBegin});
        Pan({c.X + dx / 2, c.Y}, {});
        Pan({c.X + dx, c.Y}, {});
        Pan({c.X + dx, c.Y}, {ui::gfEnd});
    }
    test::TPixelsPerInchOverride Ppi{96};
    TCustomVDFormattedData *Doc = nullptr;
};

} // namespace

TEST(CellSelectionHandles, DraggingAHandleMovesItsBoundInTheCell) {
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "open in the cell editor" : "chosen cell");
        TCellHandles f(open);
        ASSERT_NE(f.Handles(), nullptr);
        ASSERT_EQ(f.Handles()->VDData, f.Doc);
        ASSERT_EQ(f.Selection(), "0:7-0:11");
        // The end handle to the end of "gamma", the start handle to the start of "alpha".
        f.DragHandle(false, 60);
        EXPECT_EQ(f.Selection(), "0:7-0:17");
        ASSERT_NE(f.Handles(), nullptr);
        EXPECT_FALSE(f.Handles()->IsDragging());
        f.DragHandle(true, -60);
        EXPECT_EQ(f.Selection(), "0:1-0:17");
        if (open) {
            EXPECT_NE(f.Editor(), nullptr) << "the cell stays open";
        }
    }
}

// A pan away from the handles scrolls as any pan: the selection stays.
TEST(CellSelectionHandles, APanAwayFromTheHandlesMovesNoBound) {
    TCellHandles f(true);
    f.Pan({5, 60}, {ui::gfBegin});
    f.Pan({15, 60}, {ui::gfEnd});
    EXPECT_EQ(f.Selection(), "0:7-0:11");
}

// The open cell's editor draws the root's handles of its selection, below its text.
TEST(CellSelectionHandles, AreDrawnInTheOpenCellsEditor) {
    TCellHandles f(true);
    auto paint = [&] {
        gfx::TBitmap all(f.F.Editor->GetWidth(), f.F.Editor->GetHeight());
        f.F.Editor->PaintTo_(all.GetCanvas(), 0, 0);
        return all;
    };
    gfx::TBitmap with = paint();
    f.F.Editor->SetSelectionHandlesVisible(false);
    gfx::TBitmap without = paint();
    const TVDTableInplaceEdit &e = *f.Editor();
    int32_t inEditor = 0;
    for (int32_t y = e.GetTop(); y < e.GetTop() + e.GetHeight(); ++y) {
        for (int32_t x = e.GetLeft(); x < e.GetLeft() + e.GetWidth(); ++x) {
            inEditor += with.GetCanvas().GetPixel(x, y) != without.GetCanvas().GetPixel(x, y);
        }
    }
    EXPECT_GT(inEditor, 10);
}
