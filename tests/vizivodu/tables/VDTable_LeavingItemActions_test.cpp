// A table operation that drops cells (deleting rows and columns, emptying selected cells,
// splitting, undoing a merge or an insertion) while the application's item-action handler
// clears the document, opens a cell or changes the grid: the handler hears of the leaving items
// once the grid is whole again.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

using TLeavingFixture = test::TInplaceFixture;

struct TLeavingStep {
    const char *Name;
    std::function<void(TLeavingFixture &)> Run;
};

struct TLeavingChange {
    const char *Name;
    std::function<void(TLeavingFixture &)> Prepare;
    std::function<void(TLeavingFixture &)> Run;
};

void NoLeavingPreparation(TLeavingFixture &) {}

void SelectFirstCell(TLeavingFixture &t) {
    t.Table->Select(0, 0, 0, 0);
}

void EmptySecondRow(TLeavingFixture &t) {
    t.Table->SelectRows(1, 1);
    t.Table->DeletePartiallySelected();
}

void UndoOnce(TLeavingFixture &t) {
    t.F.Editor->Undo();
    t.Settle();
}

void RedoOnce(TLeavingFixture &t) {
    t.F.Editor->Redo();
    t.Settle();
}

// Every public operation of a table in an editor that drops cells or their items, and the undo
// and redo that drop them again.
const TLeavingChange LeavingChanges[] = {
    {"DeleteRows", NoLeavingPreparation,
     [](TLeavingFixture &t) { t.Table->DeleteRows(0, 1, false); }},
    {"DeleteCols", NoLeavingPreparation,
     [](TLeavingFixture &t) { t.Table->DeleteCols(0, 1, false); }},
    {"DeleteSelectedRows", [](TLeavingFixture &t) { t.Table->SelectRows(1, 1); },
     [](TLeavingFixture &t) { t.Table->DeleteSelectedRows(); }},
    {"DeleteSelectedCols", [](TLeavingFixture &t) { t.Table->SelectCols(1, 1); },
     [](TLeavingFixture &t) { t.Table->DeleteSelectedCols(); }},
    {"DeletePartiallySelected", [](TLeavingFixture &t) { t.Table->SelectRows(1, 1); },
     [](TLeavingFixture &t) { t.Table->DeletePartiallySelected(); }},
    {"SplitVertically", SelectFirstCell,
     [](TLeavingFixture &t) { t.Table->SplitSelectedCellsVertically(2); }},
    {"SplitHorizontally", SelectFirstCell,
     [](TLeavingFixture &t) { t.Table->SplitSelectedCellsHorizontally(2); }},
    {"MergeOfEmptyCells", EmptySecondRow,
     [](TLeavingFixture &t) { t.Table->MergeCells(0, 0, 2, 2, true); }},
};

// The undo and redo runs that drop cells or items again.
const TLeavingChange LeavingRuns[] = {
    {"UndoOfAMerge", [](TLeavingFixture &t) { t.Table->MergeCells(0, 0, 2, 2, true); }, UndoOnce},
    {"RedoOfAMerge",
     [](TLeavingFixture &t) {
         EmptySecondRow(t);
         t.Table->MergeCells(0, 0, 2, 2, true);
         UndoOnce(t);
     },
     RedoOnce},
    {"UndoOfASplit",
     [](TLeavingFixture &t) {
         SelectFirstCell(t);
         t.Table->SplitSelectedCellsVertically(2);
     },
     UndoOnce},
    {"UndoOfInsertedRows", [](TLeavingFixture &t) { t.Table->InsertRows(1, 1, 0, false); },
     UndoOnce},
    {"UndoOfInsertedCols", [](TLeavingFixture &t) { t.Table->InsertCols(1, 1, 0, false); },
     UndoOnce},
    {"RedoOfDeletedRows",
     [](TLeavingFixture &t) {
         t.Table->DeleteRows(0, 1, false);
         UndoOnce(t);
     },
     RedoOnce},
    {"RedoOfDeletedCols",
     [](TLeavingFixture &t) {
         t.Table->DeleteCols(0, 1, false);
         UndoOnce(t);
     },
     RedoOnce},
    {"RedoOfAnEmptying",
     [](TLeavingFixture &t) {
         t.Table->SelectRows(1, 1);
         t.Table->DeletePartiallySelected();
         UndoOnce(t);
     },
     RedoOnce},
};

// What the handler does, once, on the first leaving item it hears of.
const TLeavingStep LeavingHandlers[] = {
    {"Clears", [](TLeavingFixture &t) { t.F.Editor->Clear(); }},
    {"OpensAndClosesACell",
     [](TLeavingFixture &t) {
         t.Table->EditCell(0, 0);
         t.Table->CloseInplaceEditor(true);
     }},
    {"DeletesTheFirstRow", [](TLeavingFixture &t) { t.Table->DeleteRows(0, 1, false); }},
    {"AppendsAndFormats",
     [](TLeavingFixture &t) {
         t.F.Doc().AddNL(u"added", 0, 0);
         t.F.Editor->Format();
     }},
};

using TLeavingCase = std::tuple<int, int, int32_t>;

struct TLeavingItemActions : ::testing::TestWithParam<TLeavingCase> {};
struct TLeavingItemActionsInRuns : ::testing::TestWithParam<int> {};

// Runs change with the handler armed for the first leaving item, then undoes everything.
void RunWithLeavingHandler(const TLeavingChange &change, const TLeavingStep &handler,
                           int32_t limit) {
    wbtest::TApplicationErrors errors;
    TLeavingFixture t;
    t.F.Editor->SetUndoLimit(limit);
    change.Prepare(t);
    t.Settle();
    bool ran = false;
    t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &,
                                   TVDRawByteString &, TCustomVDData &) {
        if ((action == vdiaMovingToUndoList || action == vdiaDestroying) &&
            !std::exchange(ran, true)) {
            handler.Run(t);
        }
    };
    EXPECT_NO_THROW(change.Run(t));
    t.Settle();
    t.F.Editor->OnItemAction = nullptr;
    EXPECT_EQ(errors.Messages, "");
    t.F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    t.UndoAll();
    t.F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

} // namespace

// The handler ran while the grid was half changed: one that cleared the document freed the table
// under the operation (heap-use-after-free under the sanitizers), one that changed the grid left
// it broken. The items' notices come once the grid is whole, and the operation stops where the
// handler took its table away.
TEST_P(TLeavingItemActions, RegressionLeavingItemsAreToldOfOnceTheGridIsWhole) {
    RunWithLeavingHandler(LeavingChanges[std::get<0>(GetParam())],
                          LeavingHandlers[std::get<1>(GetParam())], std::get<2>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Operations, TLeavingItemActions,
                         ::testing::Combine(::testing::Range(0, int(std::size(LeavingChanges))),
                                            ::testing::Range(0, int(std::size(LeavingHandlers))),
                                            ::testing::Values(-1, 0)),
                         [](const ::testing::TestParamInfo<TLeavingCase> &info) {
                             return std::string(LeavingChanges[std::get<0>(info.param)].Name) +
                                    "_" + LeavingHandlers[std::get<1>(info.param)].Name +
                                    (std::get<2>(info.param) == 0 ? "_WithoutUndo" : "_WithUndo");
                         });

// An undo or redo whose handler cleared the document went on with the freed table; the run
// ends where the record that dropped the items is done.
TEST_P(TLeavingItemActionsInRuns, RegressionAClearingHandlerEndsTheRun) {
    RunWithLeavingHandler(LeavingRuns[GetParam()], LeavingHandlers[0], -1);
}

INSTANTIATE_TEST_SUITE_P(Runs, TLeavingItemActionsInRuns,
                         ::testing::Range(0, int(std::size(LeavingRuns))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(LeavingRuns[info.param].Name);
                         });
