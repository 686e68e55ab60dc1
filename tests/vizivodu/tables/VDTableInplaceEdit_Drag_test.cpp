// Dragging between controls over an open cell editor: the main control's drag-over handler
// decides for the cell, a drop on the cell and the end of a drag of the cell reach the main
// control's handlers, in its coordinates, once the message loop runs.
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// A 2 x 2 table with cell (0, 1) open, and Source, a panel beside the editor that drags by
// itself, on a shown form. Points are written "P" (Over, in the main control), "C" (the same
// point in the cell editor) or as numbers.
struct TCellDrags : ::testing::Test {
    test::TEditorFixture F;
    TVDTableItemInfo *Table = nullptr;
    ui::TPanel *Source = nullptr;
    gfx::TPoint Over;
    std::vector<std::string> Log;

    void SetUp() override {
        F.Doc().Clear();
        test::AddTableBetweenParagraphs(F.Doc(), 2, 2);
        Table = static_cast<TVDTableItemInfo *>(F.Doc().GetItem(1));
        F.Editor->Format();
        Source = new ui::TPanel(&F.Form);
        Source->SetParent(&F.Form);
        Source->SetBounds(404, 4, 12, 12);
        Source->SetDragMode(ui::dmAutomatic);
        Source->OnEndDrag = [this](ui::TComponent *, rtl::TPersistent *target, int32_t x,
                                   int32_t y) { Log.push_back("end " + Who(target) + At(x, y)); };
        F.Form.Show();
        Table->EditCellEx(0, 1, true);
        ASSERT_NE(Cell(), nullptr);
        Over = {Cell()->GetLeft() + 5, Cell()->GetTop() + 5};
    }
    TVDTableInplaceEdit *Cell() {
        int32_t row = -1, col = -1;
        return Table->GetEditedCell(row, col);
    }
    std::string Who(const rtl::TPersistent *o) {
        return o == nullptr    ? "nil"
               : o == F.Editor ? "main"
               : o == Source   ? "source"
               : o == Cell()   ? "cell"
                               : "other";
    }
    std::string At(int32_t x, int32_t y) const {
        if (x == Over.X && y == Over.Y) {
            return " P";
        }
        if (x == 5 && y == 5) {
            return " C";
        }
        std::string s(" ");
        s += std::to_string(x);
        s += ",";
        return s + std::to_string(y);
    }
    // Source pressed, moved onto p (in the main control) and released there.
    void DragSourceTo(gfx::TPoint p) {
        Source->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(6, 6));
        const gfx::TPoint s = Source->ScreenToClient(F.Editor->ClientToScreen(p));
        Source->Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, ui::MakeLParam(s.X, s.Y));
        Source->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(s.X, s.Y));
    }
    static void Settle() {
        while (ui::ProcessPostedMessagesForTesting() > 0) {
        }
    }
};

enum TMainHandler : uint8_t { None, Accepts, Refuses };

struct TOverCellCase {
    const char *Name;
    TMainHandler Handler;
    std::vector<std::string> AtOnce, Posted;
};

const TOverCellCase OverCellCases[] = {
    {"TheMainControlAccepts",
     Accepts,
     {"main enter P", "main move P", "main move P", "end cell C"},
     {"main drop source P"}},
    {"TheMainControlRefuses",
     Refuses,
     {"main enter P", "main move P", "main move P", "main leave P", "end nil 0,0"},
     {}},
    // Without a handler the main control refuses drags: so does the cell.
    {"TheMainControlHasNoHandler", None, {"end nil 0,0"}, {}},
};

struct TOverCell : TCellDrags, ::testing::WithParamInterface<TOverCellCase> {};

} // namespace

// The drop reaches the main control as a posted event: after the source heard of the end.
TEST_P(TOverCell, TheMainControlsHandlersDecideAndTakeTheDrop) {
    const TOverCellCase &c = GetParam();
    if (c.Handler != None) {
        F.Editor->OnDragOver = [&](ui::TComponent *sender, rtl::TPersistent *source, int32_t x,
                                   int32_t y, ui::TDragState state, bool &accept) {
            static const char *const states[] = {"enter", "leave", "move"};
            Log.push_back(Who(sender) + " " + states[state] + At(x, y));
            accept = c.Handler == Accepts && source == Source;
        };
    }
    F.Editor->OnDragDrop = [&](ui::TComponent *sender, rtl::TPersistent *source, int32_t x,
                               int32_t y) {
        Log.push_back(Who(sender) + " drop " + Who(source) + At(x, y));
    };
    DragSourceTo(Over);
    EXPECT_EQ(Log, c.AtOnce);
    Log.clear();
    Settle();
    EXPECT_EQ(Log, c.Posted);
}

INSTANTIATE_TEST_SUITE_P(Drags, TOverCell, ::testing::ValuesIn(OverCellCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The end of a drag of the cell editor reaches the main control with its point moved into it.
TEST_F(TCellDrags, TheEndOfADragOfTheCellReachesTheMainControlsEndHandler) {
    F.Editor->OnEndDrag = [this](ui::TComponent *sender, rtl::TPersistent *target, int32_t x,
                                 int32_t y) {
        Log.push_back(Who(sender) + " end " + Who(target) + At(x, y));
    };
    Source->OnDragOver = [](ui::TComponent *, rtl::TPersistent *, int32_t, int32_t, ui::TDragState,
                            bool &) {};
    Source->OnDragDrop = [this](ui::TComponent *, rtl::TPersistent *source, int32_t x, int32_t y) {
        Log.push_back("source drop " + Who(source) + At(x, y));
    };
    TVDTableInplaceEdit &cell = *Cell();
    cell.Perform(ui::WM_MOUSEMOVE, 0, ui::MakeLParam(5, 5));
    cell.BeginDrag(true);
    const gfx::TPoint s = cell.ScreenToClient(Source->ClientToScreen({6, 7}));
    cell.Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, ui::MakeLParam(s.X, s.Y));
    cell.Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(s.X, s.Y));
    EXPECT_EQ(Log, (std::vector<std::string>{"source drop cell 6,7"}));
    Log.clear();
    Settle();
    // Moved from the cell editor into the main control as a drop's point is.
    const gfx::TPoint m = F.Editor->ScreenToClient(cell.ClientToScreen({6, 7}));
    EXPECT_EQ(Log, (std::vector<std::string>{"main end source" + At(m.X, m.Y)}));
}

// A dragged control freed before the posted drop arrives is no source of it.
TEST_F(TCellDrags, ASourceFreedBeforeThePostedDropArrivesIsNoSourceOfIt) {
    F.Editor->OnDragOver = [](ui::TComponent *, rtl::TPersistent *, int32_t, int32_t,
                              ui::TDragState, bool &) {};
    F.Editor->OnDragDrop = [this](ui::TComponent *, rtl::TPersistent *source, int32_t x,
                                  int32_t y) {
        Log.push_back("main drop " + Who(source) + At(x, y));
    };
    DragSourceTo(Over);
    delete Source;
    Source = nullptr;
    Log.clear();
    Settle();
    EXPECT_EQ(Log, (std::vector<std::string>{"main drop nil P"}));
}
