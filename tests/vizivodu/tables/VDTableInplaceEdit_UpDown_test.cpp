// Up and Down keep one column while the caret leaves a cell for the main document and comes
// back: the kept x belongs to the whole document, not to the cell's editor.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/editing/data/VDEVDData.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace vizivodu;
using test::TInplaceEditing;

TEST_F(TInplaceEditing, UpAndDownKeepTheColumnOutOfACellAndBackIntoIt) {
    ClickCell(0, 0);
    CaretInCell(1);
    Key(ui::VK_DOWN);
    ASSERT_EQ(Edited(), "10");
    Key(ui::VK_DOWN);
    ASSERT_EQ(Edited(), "-");
    ASSERT_EQ(F.Caret(), "1:1") << "after the table";

    // Under the end of "10", not under the table's right edge where the caret stood.
    F.Editor->KeyPressForTesting(ui::VK_DOWN, {});
    Settle();
    const int32_t afterEnd = F.Doc().GetOffsAfterItem(2);
    EXPECT_EQ(F.Doc().GetCurItemNo(), 2);
    EXPECT_LT(F.Doc().GetOffsetInCurItem(), afterEnd);
    EXPECT_GT(F.Doc().GetOffsetInCurItem(), 1);

    // Back up into the first column's cell, at the end of its text.
    F.Editor->KeyPressForTesting(ui::VK_UP, {});
    Settle();
    ASSERT_EQ(Edited(), "10");
    TVDEditVDData &cell = Editor()->GetEditVDData();
    EXPECT_EQ(cell.GetOffsetInCurItem(), cell.GetOffsAfterItem(0));
}
