// Where an open cell's document lies in the root: its origin, and a rectangle of it shown by
// the root (the caret kept in view) in the root's own document coordinates.
#include "tests/vizivodu/tables/InplaceFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

// Forty lines, "before", the table and "after" (lines 20 pixels high, the control 300 high).
struct TLowTable : ::testing::Test, test::TInplaceFixture {
    void SetUp() override {
        F.Doc().Clear();
        for (int i = 0; i < 40; ++i) {
            F.Doc().AddNL(u"line", 0, 0);
        }
        test::AddTableBetweenParagraphs(F.Doc(), 2, 2);
        Table = static_cast<TVDTableItemInfo *>(F.Doc().GetItem(41));
        F.Editor->Format();
        Table->EditCell(1, 1);
        ASSERT_NE(Editor(), nullptr);
    }
    // The cell's box in the root's document coordinates.
    rtl::TRect CellBox() {
        int32_t left = 0, top = 0;
        F.Doc().GetItemCoords(41, left, top);
        const TVDTableCellData &cell = *Table->GetCells(1, 1);
        return rtl::Bounds(left + cell.GetLeft(), top + cell.GetTop(), cell.GetBoxWidth(),
                           cell.GetBoxHeight());
    }
};

} // namespace

TEST_F(TLowTable, TheOpenCellsOriginIsItsBoxInTheRoot) {
    const rtl::TPoint origin = Editor()->GetEditVDData().GetOriginEx();
    EXPECT_EQ(origin.X, CellBox().Left);
    EXPECT_EQ(origin.Y, CellBox().Top);
}

// Shown from the top, the cell comes into view; shown again while in view, nothing scrolls.
TEST_F(TLowTable, ARectangleOfTheOpenCellIsShownWhereTheCellLies) {
    TVDEditVDData &cell = Editor()->GetEditVDData();
    F.Editor->ScrollTo(0);
    cell.ShowRectangle(0, 0, 5, 20);
    const int32_t vOffs = F.Doc().GetVOffs();
    EXPECT_LE(vOffs, CellBox().Top);
    EXPECT_GE(vOffs + F.Doc().GetHeight(), CellBox().Top + 20);
    cell.ShowRectangle(0, 0, 5, 20);
    EXPECT_EQ(F.Doc().GetVOffs(), vOffs);
}

// The editor stops at 10000 pixels and says that it shows less than its cell, as it does when
// the content is taller than the editor.
TEST_F(TLowTable, AnEditorTallerThanAWindowMayBeOrShorterThanItsContentIsCut) {
    const rtl::TRect box = CellBox();
    const struct {
        int32_t Height, Shown;
        bool Cut;
    } cases[] = {{20000, 10000, true}, {5000, 5000, false}, {2, 2, true}, {10000, 10000, false}};
    for (const auto &c : cases) {
        Table->SetInplaceBounds(box.Left, box.Top, box.Width(), c.Height);
        EXPECT_EQ(Editor()->GetHeight(), c.Shown) << c.Height;
        EXPECT_EQ(Editor()->Cut, c.Cut) << c.Height;
    }
}
