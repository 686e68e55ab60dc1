// The open cell's editor replaced by another cell's (Tab, Shift+Tab, an arrow out of the cell, a
// click into another cell, EditCell) while an application's handler of the caret, the
// selection or the cells' opening and closing undoes, redoes, or opens or closes a cell itself,
// once or every time its event comes. Afterwards either an editor stands for the chosen table
// or no table is chosen, and no cell lost its text.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

struct TReplacing : test::TInplaceEditing {
    // The editor that has the keys: the innermost open one, as the application finds it.
    TCustomViziVoduEdit &Innermost() {
        TCustomViziVoduEdit *e = F.Editor;
        while (auto *next = dynamic_cast<TCustomViziVoduEdit *>(e->InplaceEditor())) {
            e = next;
        }
        return *e;
    }
    // Every cell's text without the typed x: what a lost cell would not give back.
    std::string TextsWithoutX() {
        std::string all = Cells();
        all.erase(std::remove(all.begin(), all.end(), 'x'), all.end());
        return all;
    }
};

// How the open cell (Row, Col) is left for another one; the caret is at its end or start first.
const struct {
    const char *Name;
    int32_t Row, Col, CaretAtEnd;
    std::function<void(TReplacing &)> Run;
} Moves[] = {
    {"Tab", 0, 0, 1, [](TReplacing &t) { t.Editor()->KeyPressForTesting(ui::VK_TAB); }},
    {"ShiftTab", 0, 1, 0,
     [](TReplacing &t) { t.Editor()->KeyPressForTesting(ui::VK_TAB, {ui::ssShift}); }},
    {"RightAtTheEnd", 0, 0, 1, [](TReplacing &t) { t.Editor()->KeyPressForTesting(ui::VK_RIGHT); }},
    {"LeftAtTheStart", 0, 1, 0, [](TReplacing &t) { t.Editor()->KeyPressForTesting(ui::VK_LEFT); }},
    {"Down", 0, 0, 1, [](TReplacing &t) { t.Editor()->KeyPressForTesting(ui::VK_DOWN); }},
    {"Up", 1, 0, 1, [](TReplacing &t) { t.Editor()->KeyPressForTesting(ui::VK_UP); }},
    {"ClickIntoAnotherCell", 0, 0, 1, [](TReplacing &t) { t.ClickCell(1, 1); }},
    {"EditCellOfAnother", 0, 0, 1, [](TReplacing &t) { t.Table->EditCell(1, 1); }},
};

// The events whose handler runs the action; run is the handler's body.
const struct {
    const char *Name;
    std::function<void(TReplacing &, const std::function<void()> &run)> Assign;
} ReplacingEvents[] = {
    {"OnCaretMove",
     [](TReplacing &t, const std::function<void()> &run) {
         t.F.Editor->OnCaretMove = [run](ui::TComponent *) { run(); };
         t.Editor()->OnCaretMove = t.F.Editor->OnCaretMove;
     }},
    {"OnSelect",
     [](TReplacing &t, const std::function<void()> &run) {
         t.F.Editor->OnSelect = [run](ui::TComponent *) { run(); };
         t.Editor()->OnSelect = t.F.Editor->OnSelect;
     }},
    {"OnCellEndEdit",
     [](TReplacing &t, const std::function<void()> &run) {
         t.Table->OnCellEndEdit = [run](TVDTableItemInfo &, int32_t, int32_t, bool) { run(); };
     }},
    {"OnCellEditing",
     [](TReplacing &t, const std::function<void()> &run) {
         t.Table->OnCellEditing = [run](TVDTableItemInfo &, int32_t, int32_t, bool, bool &) {
             run();
         };
     }},
};

// What the handler does. The redo finds the x typed and undone in the cell left.
const struct {
    const char *Name;
    bool Undone;
    std::function<void(TReplacing &, int32_t row, int32_t col)> Run;
} Actions[] = {
    {"Undo", false, [](TReplacing &t, int32_t, int32_t) { t.Innermost().Undo(); }},
    {"Redo", true, [](TReplacing &t, int32_t, int32_t) { t.Innermost().Redo(); }},
    {"EditTheCellLeft", false,
     [](TReplacing &t, int32_t row, int32_t col) { t.Table->EditCell(row, col); }},
    {"EditCell10", false, [](TReplacing &t, int32_t, int32_t) { t.Table->EditCell(1, 0); }},
    {"CloseTheEditor", false,
     [](TReplacing &t, int32_t, int32_t) { t.Table->CloseInplaceEditor(true); }},
};

struct TCellReplacedWithAHandler : TReplacing,
                                   ::testing::WithParamInterface<std::tuple<int, int, int>> {};

} // namespace

// Tab with a caret handler, hooked again after each run, that undid: the undo reopened the cell
// left (its folded group's) while the next cell opened, and the viewer, letting go of the
// reopened one for the new one, closed the new one: the table stayed chosen with no cell editor,
// the reopened cell's editor freed with its text.
TEST_P(TCellReplacedWithAHandler, LeavesAnEditorForTheChosenTableAndEveryCellsText) {
    const auto &[moveNo, eventNo, actionNo] = GetParam();
    const auto &move = Moves[moveNo];
    const auto &action = Actions[actionNo];
    wbtest::TApplicationErrors errors;
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "hooked again after each run" : "once");
        Reset();
        Table->EditCell(move.Row, move.Col);
        Settle();
        ASSERT_NE(Editor(), nullptr);
        Type(u"x");
        Settle();
        if (action.Undone) {
            Editor()->Undo();
            Settle();
        }
        CaretInCell(move.CaretAtEnd);
        bool armed = true;
        int32_t runs = 0;
        ReplacingEvents[eventNo].Assign(*this, [&] {
            if (!armed || runs >= 6) {
                return;
            }
            armed = false;
            ++runs;
            action.Run(*this, move.Row, move.Col);
            armed = again;
        });
        EXPECT_NO_THROW(move.Run(*this));
        Settle();
        armed = false;
        EXPECT_EQ(errors.Messages, "");
        EXPECT_EQ(ClosedEditorsLeft(*F.Editor), 0);
        EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
        EXPECT_EQ(TextsWithoutX(), "00|01/10|11");
        for (int32_t i = 0; i < 50 && F.Editor->UndoAction() != vdutNone; ++i) {
            F.Editor->Undo();
            Settle();
        }
        EXPECT_EQ(F.Editor->UndoAction(), vdutNone);
        EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
        EXPECT_EQ(TextsWithoutX(), "00|01/10|11");
        F.Editor->OnCaretMove = nullptr;
        F.Editor->OnSelect = nullptr;
        Table->OnCellEndEdit = nullptr;
        Table->OnCellEditing = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, TCellReplacedWithAHandler,
                         ::testing::Combine(::testing::Range(0, int(std::size(Moves))),
                                            ::testing::Range(0, int(std::size(ReplacingEvents))),
                                            ::testing::Range(0, int(std::size(Actions)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, int>> &info) {
                             return std::string(Moves[std::get<0>(info.param)].Name) +
                                    ReplacingEvents[std::get<1>(info.param)].Name +
                                    Actions[std::get<2>(info.param)].Name;
                         });

// The handler's second undo, as Tab's opening closes the cell the first one reopened, reopens it
// again: that cell stays open and its typing is undone; Tab's cell does not open over it.
TEST_F(TReplacing, TheCellAnUndoReopensAsTabLeavesItStandsUndone) {
    Table->EditCell(0, 0);
    Settle();
    Type(u"x");
    Settle();
    ASSERT_EQ(Cells(), "x00|01/10|11");
    bool armed = true;
    F.Editor->OnCaretMove = [&](ui::TComponent *) {
        if (std::exchange(armed, false)) {
            Innermost().Undo();
            armed = true;
        }
    };
    Editor()->KeyPressForTesting(ui::VK_TAB);
    F.Editor->OnCaretMove = nullptr;
    Settle();
    EXPECT_EQ(Edited(), "00");
    EXPECT_EQ(Cells(), "00|01/10|11");
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}
