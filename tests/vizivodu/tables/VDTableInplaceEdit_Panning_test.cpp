// The cell editor and the panning window: a middle press in an open cell pans the outermost
// editor, which the cell scrolls with, and never the cell's own editor.
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/ui/Application.h"
#include "platform/ui/Docking.h"
#include "platform/ui/PanningWindow.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// "before", a 2 x 2 table and sixty lines after it: taller than the editor, which shows its
// vertical bar. The cell (0, 0) is open.
struct TCellPanning : ::testing::Test {
    test::TEditorFixture F;
    TVDTableInplaceEdit *Cell = nullptr;
    bool CellPressed = false;

    void SetUp() override {
        F.Doc().Clear();
        test::AddTableBetweenParagraphs(F.Doc(), 2, 2);
        for (int32_t i = 0; i < 60; ++i) {
            F.Doc().AddNL(u"line", 0, 0);
        }
        F.Editor->Format();
        auto *table = static_cast<TVDTableItemInfo *>(F.Doc().GetItem(1));
        table->EditCellEx(0, 0, true);
        int32_t row = -1, col = -1;
        Cell = table->GetEditedCell(row, col);
        ASSERT_NE(Cell, nullptr);
        Cell->OnMouseDown = [this](ui::TComponent *, ui::TMouseButton, ui::TShiftState, int32_t,
                                   int32_t) { CellPressed = true; };
    }
    void TearDown() override {
        ui::PanningWindow().StopPanning();
        ui::Application->CancelHint();
    }

    // The mouse moves to (x, y) of the cell editor while panning.
    void MoveTo(int32_t x, int32_t y) {
        ui::TPanningWindow &pan = ui::PanningWindow();
        const gfx::TPoint at = pan.ScreenToClient(Cell->ClientToScreen({x, y}));
        pan.Perform(ui::WM_MOUSEMOVE, 0, ui::MakeLParam(at.X, at.Y));
    }
    static void Ticks(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            ui::PanningWindow().FireTimerForTesting(ui::TPanningWindow::TimerId);
        }
    }
};

} // namespace

TEST_F(TCellPanning, AMiddlePressInTheCellPansTheMainEditorAndHidesTheHint) {
    ASSERT_TRUE(F.Editor->GetWindowScrollBar(ui::sbVertical).Shown);
    F.Editor->SetHint(u"подсказка");
    ui::Application->ActivateHint({0, 0}, *F.Editor);
    const int32_t cellTop = Cell->GetTop();

    Cell->Perform(ui::WM_MBUTTONDOWN, ui::MK_MBUTTON, ui::MakeLParam(5, 5));
    ASSERT_TRUE(ui::PanningWindow().GetIsPanning());
    EXPECT_EQ(ui::PanningWindow().GetPanningControl(), F.Editor);
    EXPECT_FALSE(CellPressed) << "the press is taken";
    EXPECT_EQ(ui::Application->GetShownHintForTesting(), u"");

    MoveTo(5, 105);
    Ticks(4);
    EXPECT_GT(F.Editor->VPos, 0);
    EXPECT_EQ(Cell->VPos, 0);
    EXPECT_EQ(Cell->GetTop(), cellTop - F.Editor->VPos * F.Editor->GetVSmallStep())
        << "the cell moves with the view";
}

TEST_F(TCellPanning, WhileAControlIsDraggedTheMiddlePressGoesToTheCell) {
    F.Editor->BeginDockDrag(*F.Editor, F.Editor->ClientToScreen({1, 1}));
    Cell->Perform(ui::WM_MBUTTONDOWN, ui::MK_MBUTTON, ui::MakeLParam(5, 5));
    EXPECT_FALSE(ui::PanningWindow().GetIsPanning());
    EXPECT_TRUE(CellPressed);
    F.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(1, 1)); // the drag ends where it began
    EXPECT_FALSE(ui::IsDockDragging());
}

TEST_F(TCellPanning, AMainEditorThatIsNotPannableLeavesTheCellItsPress) {
    F.Editor->SetControlStyle({});
    Cell->Perform(ui::WM_MBUTTONDOWN, ui::MK_MBUTTON, ui::MakeLParam(5, 5));
    EXPECT_FALSE(ui::PanningWindow().GetIsPanning()) << "the cell itself shows no scroll bar";
    EXPECT_TRUE(CellPressed);
}
