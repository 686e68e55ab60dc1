// The table's selections of cells with a cell open whose end-of-editing handler opens another
// cell and then clears the document: letting the cells go closes that other cell, and the
// handler frees the table under the selection's walk over its cells.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

using namespace vizivodu;

namespace {

struct TCellSelectionCase {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> Select;
};

// Every table call that lets cells leave the selection of cells (the walk over the cells that
// deselects them).
const TCellSelectionCase CellSelectionCases[] = {
    {"Deselect", [](TVDTableItemInfo &t) { t.Deselect(); }},
    {"Select", [](TVDTableItemInfo &t) { t.Select(1, 1, 0, 0); }},
    {"SelectRows", [](TVDTableItemInfo &t) { t.SelectRows(1, 1); }},
    {"SelectCols", [](TVDTableItemInfo &t) { t.SelectCols(1, 1); }},
    {"StartSelecting", [](TVDTableItemInfo &t) { t.StartSelecting(1, 1, true); }},
};

struct TCellSelectionHandler : ::testing::TestWithParam<std::tuple<int, int32_t>> {};

} // namespace

// The cell's deselection, its guards and the walk went on with the cell and the table the
// handler freed (UBSan: invalid vptr in the cell's Deselect, then in UpdateCellSelection).
TEST_P(TCellSelectionHandler, RegressionLettingCellsGoStopsWhereTheirClosingFreedTheTable) {
    const TCellSelectionCase &selection = CellSelectionCases[std::get<0>(GetParam())];
    wbtest::TApplicationErrors errors;
    test::TInplaceFixture t(3, 3);
    t.F.Editor->SetUndoLimit(std::get<1>(GetParam()));
    t.Table->EditCell(2, 0);
    t.Settle();
    ASSERT_NE(t.Editor(), nullptr);
    int32_t runs = 0;
    t.Table->OnCellEndEdit = [&](TVDTableItemInfo &table, int32_t, int32_t, bool) {
        if (++runs == 1) {
            table.EditCell(0, 2);
        } else if (runs == 2) {
            t.F.Editor->Clear();
        }
    };
    EXPECT_NO_THROW(selection.Select(*t.Table));
    t.Settle();
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*t.F.Editor), 0);
    t.F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Selections, TCellSelectionHandler,
                         ::testing::Combine(::testing::Range(0, int(std::size(CellSelectionCases))),
                                            ::testing::Values(-1, 0)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int32_t>> &info) {
                             return std::string(CellSelectionCases[std::get<0>(info.param)].Name) +
                                    (std::get<1>(info.param) == 0 ? "_NoUndo" : "");
                         });
