// The table's setters with a cell nested in the open one open: the outer table, the inner one
// and the document around are laid out as a full formatting lays them out.
#include "tests/vizivodu/tables/InplaceFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

using namespace vizivodu;

namespace {

// The name goes into the test name unconverted, so it has to be unique and made of letters, digits
// and underscores.
struct TNestedSetter {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> Set;
};

const TNestedSetter NestedSetters[] = {
    {"CellPadding", [](TVDTableItemInfo &t) { t.SetCellPadding(7); }},
    {"CellHPadding", [](TVDTableItemInfo &t) { t.SetCellHPadding(7); }},
    {"CellVPadding", [](TVDTableItemInfo &t) { t.SetCellVPadding(7); }},
    {"BorderWidth", [](TVDTableItemInfo &t) { t.SetBorderWidth(3); }},
    {"CellBorderWidth", [](TVDTableItemInfo &t) { t.SetCellBorderWidth(3); }},
    {"CellVSpacing", [](TVDTableItemInfo &t) { t.SetCellVSpacing(6); }},
    {"CellBestHeight", [](TVDTableItemInfo &t) { t.SetCellBestHeight(60, 0, 0); }},
};

// The number is an index into NestedSetters; the flag picks the inner table when true and the
// outer one when false.
struct TNestedSetterLayout : ::testing::TestWithParam<std::tuple<int, bool>> {};

} // namespace

TEST_P(TNestedSetterLayout, RegressionASetterLaysTheTablesAroundAnOpenNestedCellOutWhole) {
    const TNestedSetter &setter = NestedSetters[std::get<0>(GetParam())];
    test::TNestedCells t;
    // The nested cell has to be open before the setter runs, since the layout around an open cell
    // is what is tested.
    ASSERT_NE(t.OpenInner(1, 1), nullptr);
    TVDTableItemInfo &target = std::get<1>(GetParam()) ? t.Inner() : *t.Table;
    setter.Set(target);
    // Pending messages are handled first, so that layout work put off by the setter is included in
    // the comparison.
    t.Settle();
    EXPECT_EQ(t.MainLayout(), t.SavedDocumentLayout());
}

// Seven setters on two tables make 14 tests; index 0 with false, for example, is named
// CellPadding_Outer.
INSTANTIATE_TEST_SUITE_P(Setters, TNestedSetterLayout,
                         ::testing::Combine(::testing::Range(0, int(std::size(NestedSetters))),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>> &info) {
                             return std::string(NestedSetters[std::get<0>(info.param)].Name) +
                                    (std::get<1>(info.param) ? "_Inner" : "_Outer");
                         });
