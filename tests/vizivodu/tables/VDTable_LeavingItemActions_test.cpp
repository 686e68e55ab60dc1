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

// Operations whose undo groups hold several records of the grid, each to be undone or redone.
// The merges' covered cells are empty: a redo drops them.
void MergeInGroupMode(TLeavingFixture &t) {
    EmptySecondRow(t);
    t.F.Editor->SetUndoGroupMode(true);
    t.Table->MergeCells(0, 0, 1, 2, false);
    t.Table->MergeCells(0, 1, 1, 2, false);
    t.F.Editor->SetUndoGroupMode(false);
}

void InsertAndDeleteInGroupMode(TLeavingFixture &t) {
    t.F.Editor->SetUndoGroupMode(true);
    t.Table->InsertRows(1, 1, 0, false);
    t.Table->InsertCols(1, 1, 0, false);
    t.Table->DeleteRows(0, 1, false);
    t.F.Editor->SetUndoGroupMode(false);
}

// Rows and columns inserted into a merged cell, and rows deleted through one: the span changes
// and the grid's change are records of their own.
void MergeFirstColumn(TLeavingFixture &t) {
    t.Table->MergeCells(0, 0, 1, 2, false);
}

// The undo and redo runs that drop cells or items again, the last ones of groups holding several
// records of the grid.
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
    {"UndoOfAnEmptying", EmptySecondRow, UndoOnce},
    {"RedoOfAnEmptying",
     [](TLeavingFixture &t) {
         t.Table->SelectRows(1, 1);
         t.Table->DeletePartiallySelected();
         UndoOnce(t);
     },
     RedoOnce},
    {"RedoOfMergesInGroupMode",
     [](TLeavingFixture &t) {
         MergeInGroupMode(t);
         UndoOnce(t);
     },
     RedoOnce},
    {"UndoOfInsertionsAndADeletion", InsertAndDeleteInGroupMode, UndoOnce},
    {"RedoOfInsertionsAndADeletion",
     [](TLeavingFixture &t) {
         InsertAndDeleteInGroupMode(t);
         UndoOnce(t);
     },
     RedoOnce},
    {"UndoOfRowsInsertedIntoAMergedCell",
     [](TLeavingFixture &t) {
         MergeFirstColumn(t);
         t.Table->InsertRows(1, 1, 0, false);
     },
     UndoOnce},
    {"UndoOfColsInsertedIntoAMergedCell",
     [](TLeavingFixture &t) {
         t.Table->MergeCells(0, 0, 2, 1, false);
         t.Table->InsertCols(1, 1, 0, false);
     },
     UndoOnce},
    {"RedoOfRowsDeletedThroughAMergedCell",
     [](TLeavingFixture &t) {
         MergeFirstColumn(t);
         t.Table->DeleteRows(1, 1, false);
         UndoOnce(t);
     },
     RedoOnce},
    {"UndoToTheStartOfOneGroup",
     [](TLeavingFixture &t) {
         t.F.Editor->SetUndoGroupMode(true);
         MergeInGroupMode(t);
         InsertAndDeleteInGroupMode(t);
         t.F.Editor->SetUndoGroupMode(false);
     },
     [](TLeavingFixture &t) { t.UndoAll(); }},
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
struct TLeavingItemActionsInGroups : ::testing::TestWithParam<std::tuple<int, int>> {};

// Runs change with the handler armed for the first leaving item, then undoes everything; the
// grid the handler met ("" when nothing left).
std::string RunWithLeavingHandler(const TLeavingChange &change, const TLeavingStep &handler,
                                  int32_t limit) {
    wbtest::TApplicationErrors errors;
    TLeavingFixture t;
    t.F.Editor->SetUndoLimit(limit);
    change.Prepare(t);
    t.Settle();
    bool ran = false;
    std::string met;
    t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &,
                                   TVDRawByteString &, TCustomVDData &) {
        if ((action == vdiaMovingToUndoList || action == vdiaDestroying) &&
            !std::exchange(ran, true)) {
            met = test::DumpGrid(*t.Table);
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
    return met;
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

namespace {

// The grid as the run leaves it when no handler acts.
std::string GridAfterGroupRun(const TLeavingChange &run) {
    TLeavingFixture t;
    run.Prepare(t);
    t.Settle();
    run.Run(t);
    t.Settle();
    return test::DumpGrid(*t.Table);
}

} // namespace

// The items leaving the grid in one record of a group were told of after that record, before
// the group's other records had run: a handler there met the grid half changed (and one that
// opened a cell, deleted a row or laid the document out acted on it). They are told of once
// the whole group has run, every notice of the run seeing the grid the run leaves.
TEST_P(TLeavingItemActionsInGroups, RegressionLeavingItemsAreToldOfOnceTheGroupHasRun) {
    const TLeavingChange &run = LeavingRuns[std::get<0>(GetParam())];
    EXPECT_EQ(RunWithLeavingHandler(run, LeavingHandlers[std::get<1>(GetParam())], -1),
              GridAfterGroupRun(run));
}

// The runs after the first, an undo of a merge, which gives the items back and drops none.
INSTANTIATE_TEST_SUITE_P(Groups, TLeavingItemActionsInGroups,
                         ::testing::Combine(::testing::Range(1, int(std::size(LeavingRuns))),
                                            ::testing::Range(0, int(std::size(LeavingHandlers)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(LeavingRuns[std::get<0>(info.param)].Name) + "_" +
                                    LeavingHandlers[std::get<1>(info.param)].Name;
                         });
