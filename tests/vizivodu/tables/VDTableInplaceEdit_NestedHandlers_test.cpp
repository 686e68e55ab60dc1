// A table nested in a cell, the caret in the inner cell: the application's key handler runs an
// operation on the outer table, which closes the outer cell's editor (and the inner one it
// owns), then runs the message loop, as a message box does. The outer editor's queued free
// arrives there while the inner editor's key handling is still below the handler: neither is
// freed before that returns.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>

using namespace vizivodu;

namespace {

enum class TInnerKeyEvent { Down, Press, Up };

const struct {
    const char *Name;
    TInnerKeyEvent Event;
} KeyEvents[] = {{"OnKeyDown", TInnerKeyEvent::Down},
                 {"OnKeyPress", TInnerKeyEvent::Press},
                 {"OnKeyUp", TInnerKeyEvent::Up}};

const int32_t UndoLimits[] = {-1, 0, 1};

const struct {
    const char *Name;
    std::function<void(TViziVoduEdit &, TVDTableItemInfo &outer)> Run;
} OuterOperations[] = {
    {"InsertRowsBelow", [](TViziVoduEdit &, TVDTableItemInfo &t) { t.InsertRowsBelow(1); }},
    {"DeleteRows", [](TViziVoduEdit &, TVDTableItemInfo &t) { t.DeleteRows(0, 1, true); }},
    {"MergeCells", [](TViziVoduEdit &, TVDTableItemInfo &t) { t.MergeCells(0, 0, 2, 1, true); }},
    {"CloseInplaceEditor",
     [](TViziVoduEdit &, TVDTableItemInfo &t) { t.CloseInplaceEditor(true); }},
    {"Clear", [](TViziVoduEdit &e, TVDTableItemInfo &) { e.Clear(); }},
};

struct TOuterOperationFromAnInnerKey
    : ::testing::TestWithParam<std::tuple<int32_t, int32_t, int32_t>> {};

} // namespace

TEST_P(TOuterOperationFromAnInnerKey, RunningTheMessageLoopFreesNoEditorUnderTheKey) {
    const auto [eventNo, limitNo, opNo] = GetParam();
    test::TNestedCells t;
    t.F.Editor->SetUndoLimit(UndoLimits[limitNo]);
    bool armed = false, ran = false;
    const std::function<void()> run = [&, opNo = opNo] {
        if (armed && !std::exchange(ran, true)) {
            OuterOperations[opNo].Run(*t.F.Editor, *t.Table);
            ui::Application->ProcessMessages();
        }
    };
    // The cell editors take the main control's handlers as they open.
    switch (KeyEvents[eventNo].Event) {
    case TInnerKeyEvent::Down:
        t.F.Editor->OnKeyDown = [run](ui::TComponent *, uint16_t &, ui::TShiftState) { run(); };
        break;
    case TInnerKeyEvent::Press:
        t.F.Editor->OnKeyPress = [run](ui::TComponent *, char16_t &) { run(); };
        break;
    case TInnerKeyEvent::Up:
        t.F.Editor->OnKeyUp = [run](ui::TComponent *, uint16_t &, ui::TShiftState) { run(); };
        break;
    }
    TVDTableInplaceEdit *inner = t.OpenInner(1, 1);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->Row() * 10 + inner->Col(), 11);
    armed = true;
    inner->KeyPressForTesting('Q');
    t.Settle();

    EXPECT_TRUE(ran);
    EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*t.F.Editor), 0);
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, TOuterOperationFromAnInnerKey,
    ::testing::Combine(::testing::Range(0, int32_t(std::size(KeyEvents))),
                       ::testing::Range(0, int32_t(std::size(UndoLimits))),
                       ::testing::Range(0, int32_t(std::size(OuterOperations)))),
    [](const ::testing::TestParamInfo<std::tuple<int32_t, int32_t, int32_t>> &info) {
        const int32_t limit = UndoLimits[std::get<1>(info.param)];
        return std::string(KeyEvents[std::get<0>(info.param)].Name) + "_UndoLimit" +
               (limit < 0 ? "Unlimited" : std::to_string(limit)) + "_" +
               OuterOperations[std::get<2>(info.param)].Name;
    });

namespace {

const struct {
    const char *Name;
    std::function<void(TVDTableItemInfo &inner)> Open;
} InnerOpenings[] = {
    {"EditCell", [](TVDTableItemInfo &t) { t.EditCell(1, 1); }},
    {"EditCellExUnquestioning", [](TVDTableItemInfo &t) { t.EditCellEx(1, 1, true); }},
    {"ChooseCell", [](TVDTableItemInfo &t) { t.ChooseCell(1, 1); }},
};

} // namespace

// The outer cell was closed: opening a cell of the table inside it opened only the outer cell,
// as if the inner table lay in no editor, and the keys went to the outer cell's text.
TEST(TNestedCellOpening, OpensTheOuterCellAndThenTheInnerOne) {
    for (const auto &opening : InnerOpenings) {
        SCOPED_TRACE(opening.Name);
        test::TNestedCells t;
        opening.Open(t.Inner());
        t.Settle();
        int32_t row = -1, col = -1;
        EXPECT_NE(t.Table->GetEditedCell(row, col), nullptr);
        EXPECT_EQ(row * 10 + col, 0);
        TVDTableInplaceEdit *inner = t.Inner().GetEditedCell(row, col);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(row * 10 + col, 11);
        inner->TypeTextForTesting(u"x");
        t.Settle();
        EXPECT_EQ(test::CellText(*t.Inner().GetCells(1, 1)->GetVDData()), "x11");
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    }
}
