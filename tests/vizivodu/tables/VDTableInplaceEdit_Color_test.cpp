// A cell's colour and opacity, however they change (the table's setters, undo and redo), reach
// an in-place editor open on that cell: its background colour and whether what lies under the
// cell shines through. A cell property set to the value it has records nothing.
#include "tests/vizivodu/tables/InplaceFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vizivodu;

namespace {

TEST(TableCellColour, AColourOrOpacityChangeOfTheEditedCellReachesItsEditor) {
    test::TInplaceFixture t(2, 2);
    t.Table->SetColor(vdtcColor, gfx::clNone);
    t.Table->EditCell(1, 1);
    ASSERT_NE(t.Editor(), nullptr);
    const gfx::TColor startColor = t.Editor()->GetColor();
    const bool startTransparent = t.Editor()->Transparent;
    ASSERT_TRUE(startTransparent) << "a cell without a colour of its own shows what is under it";

    t.Table->SetCellColor(gfx::clRed, 0, 0);
    ASSERT_NE(t.Editor(), nullptr);
    EXPECT_EQ(t.Editor()->GetColor(), startColor) << "another cell's colour";

    t.Table->SetCellColor(gfx::clRed, 1, 1);
    ASSERT_NE(t.Editor(), nullptr);
    EXPECT_EQ(t.Editor()->GetColor(), gfx::clRed);
    EXPECT_FALSE(t.Editor()->Transparent) << "an opaque colour hides what is under the cell";

    t.Table->SetCellOpacity(50000, 1, 1);
    ASSERT_NE(t.Editor(), nullptr);
    EXPECT_TRUE(t.Editor()->Transparent) << "a half-opaque colour lets it through";

    // Undone, the records write the cell's fields by name; the editor follows them too.
    t.F.Editor->Undo();
    t.Settle();
    t.Table->EditCell(1, 1);
    ASSERT_NE(t.Editor(), nullptr);
    EXPECT_FALSE(t.Editor()->Transparent);
    t.F.Editor->Undo();
    t.Settle();
    t.Table->EditCell(1, 1);
    ASSERT_NE(t.Editor(), nullptr);
    EXPECT_EQ(t.Editor()->GetColor(), startColor);
    EXPECT_TRUE(t.Editor()->Transparent);
}

// The undo and redo records write through the cell's own setters, which an open editor follows
// without being reopened.
TEST(TableCellColour, TheCellsOwnSetterUpdatesAnOpenEditor) {
    test::TInplaceFixture t(2, 2);
    t.Table->SetColor(vdtcColor, gfx::clNone);
    t.Table->EditCell(0, 1);
    TVDTableInplaceEdit *e = t.Editor();
    ASSERT_NE(e, nullptr);
    t.Table->GetCells(0, 1)->SetColor(gfx::clBlue);
    EXPECT_EQ(e->GetColor(), gfx::clBlue);
    EXPECT_FALSE(e->Transparent);
    t.Table->GetCells(0, 1)->SetOpacity(0);
    EXPECT_TRUE(e->Transparent);
}

struct TSameValueCase {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> SetAgain;
    bool Flags;
};

const TSameValueCase SameValueCases[] = {
    {"colour", [](TVDTableItemInfo &t) { t.SetCellColor(t.GetCells(1, 1)->GetOwnColor(), 1, 1); },
     true},
    {"opacity", [](TVDTableItemInfo &t) { t.SetCellOpacity(t.GetCells(1, 1)->GetOpacity(), 1, 1); },
     true},
    {"hint", [](TVDTableItemInfo &t) { t.SetCellHint(t.GetCells(1, 1)->GetHint(), 1, 1); }, true},
    {"visible borders",
     [](TVDTableItemInfo &t) {
         const TVDBooleanRect &b = t.GetCells(1, 1)->GetVisibleBorders();
         t.SetCellVisibleBorders(b.Left, b.Top, b.Right, b.Bottom, 1, 1);
     },
     false},
};

// In an editable document a cell property set to its present value records nothing, yet the
// table is flagged as changed as by any setter by name; the visible borders flag nothing.
TEST(TableCellColour, APropertySetToItsValueRecordsNothingAndStillFlagsTheTable) {
    for (const TSameValueCase &c : SameValueCases) {
        test::TInplaceFixture t(2, 2);
        ASSERT_FALSE(t.Table->GetState().Contains(vdtsModified)) << c.Name;
        c.SetAgain(*t.Table);
        EXPECT_EQ(t.F.Doc().UndoList->Count(), 0) << c.Name;
        EXPECT_EQ(t.Table->GetState().Contains(vdtsModified), c.Flags) << c.Name;
    }
}

} // namespace
