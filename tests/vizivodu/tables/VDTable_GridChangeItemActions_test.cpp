// A table operation that makes cells (unmerging, inserting rows and columns) while the
// application's item-action handler clears the document: the items of cells not yet in the grid
// raise nothing, so no handler meets the grid half changed.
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

using TGridFixture = test::TInplaceFixture;

struct TGridChange {
    const char *Name;
    std::function<void(TGridFixture &)> Prepare;
    std::function<void(TGridFixture &)> Run;
};

void NoPreparation(TGridFixture &) {}

void SelectFirstRow(TGridFixture &t) {
    t.Table->SelectRows(0, 1);
}

// The public operations that make cells of a table in an editor (unmerging, inserting rows and
// columns, redoing an unmerge), and merging, which moves cells' items unheard already.
const TGridChange GridChanges[] = {
    {"UnmergeCols", [](TGridFixture &t) { t.Table->MergeCells(0, 0, 2, 1, true); },
     [](TGridFixture &t) { t.Table->UnmergeCells(0, 0, 2, 1, false, true); }},
    {"UnmergeRows", [](TGridFixture &t) { t.Table->MergeCells(0, 0, 1, 2, true); },
     [](TGridFixture &t) { t.Table->UnmergeCells(0, 0, 1, 2, true, false); }},
    {"UnmergeSelectedCells",
     [](TGridFixture &t) {
         t.Table->MergeCells(0, 0, 2, 2, true);
         t.Table->Select(0, 0, 0, 0);
     },
     [](TGridFixture &t) { t.Table->UnmergeSelectedCells(true, true); }},
    {"InsertRowsAbove", SelectFirstRow, [](TGridFixture &t) { t.Table->InsertRowsAbove(1); }},
    {"InsertRowsBelow", SelectFirstRow, [](TGridFixture &t) { t.Table->InsertRowsBelow(1); }},
    {"InsertColsLeft", SelectFirstRow, [](TGridFixture &t) { t.Table->InsertColsLeft(1); }},
    {"InsertColsRight", SelectFirstRow, [](TGridFixture &t) { t.Table->InsertColsRight(1); }},
    {"InsertRows", NoPreparation, [](TGridFixture &t) { t.Table->InsertRows(1, 1, 0, true); }},
    {"InsertCols", NoPreparation, [](TGridFixture &t) { t.Table->InsertCols(1, 1, 0, true); }},
    {"MergeCells", NoPreparation, [](TGridFixture &t) { t.Table->MergeCells(0, 0, 2, 2, true); }},
    {"RedoOfAnUnmerge",
     [](TGridFixture &t) {
         t.Table->MergeCells(0, 0, 2, 1, true);
         t.Table->UnmergeCells(0, 0, 2, 1, false, true);
         t.F.Editor->Undo();
         t.Settle();
     },
     [](TGridFixture &t) {
         t.F.Editor->Redo();
         t.Settle();
     }},
};

struct TGridChangeItemActions : ::testing::TestWithParam<std::tuple<int, int32_t>> {};

} // namespace

// The handler's clear freed the table, whose unmerge then copied the attributes of a freed cell
// into the cell it had just made (heap-use-after-free under the sanitizers).
TEST_P(TGridChangeItemActions, RegressionAnItemActionHandlerThatClearsStopsTheOperation) {
    const TGridChange &change = GridChanges[std::get<0>(GetParam())];
    wbtest::TApplicationErrors errors;
    TGridFixture t;
    t.F.Editor->SetUndoLimit(std::get<1>(GetParam()));
    change.Prepare(t);
    t.Settle();
    bool ran = false;
    t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                   TVDRawByteString &, TCustomVDData &) {
        if (!std::exchange(ran, true)) {
            t.F.Editor->Clear();
        }
    };
    EXPECT_NO_THROW(change.Run(t));
    t.Settle();
    t.F.Editor->OnItemAction = nullptr;
    EXPECT_EQ(errors.Messages, "");
    if (ran) {
        EXPECT_EQ(t.F.Text(), "");
    }
    t.F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Operations, TGridChangeItemActions,
                         ::testing::Combine(::testing::Range(0, int(std::size(GridChanges))),
                                            ::testing::Values(-1, 0)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int32_t>> &info) {
                             return std::string(GridChanges[std::get<0>(info.param)].Name) +
                                    (std::get<1>(info.param) == 0 ? "_WithoutUndo" : "_WithUndo");
                         });
