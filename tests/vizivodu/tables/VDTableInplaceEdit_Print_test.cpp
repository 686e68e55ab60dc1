// Printing a table whose cell editor was open when the pages were laid out: the printed cell
// takes its items from wherever they are when the page is drawn.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/printing/PtblVD.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

using namespace vizivodu;
using test::TInplaceEditing;

// The editor's document, whose items the layout saw, is gone once the editor closes; the page
// then draws the cell's items, which went back to the cell.
TEST_F(TInplaceEditing, APageLaidOutWhileACellWasEditedPrintsAfterTheEditorCloses) {
    ClickCell(0, 1);
    ASSERT_NE(Editor(), nullptr);
    TVDPrint print(nullptr);
    print.AssignSource(F.Editor);
    ASSERT_EQ(print.FormatPages(), 1);
    Table->CloseInplaceEditor(true);
    ASSERT_EQ(Editor(), nullptr);
    gfx::TBitmap page(1000, 1400);
    print.GetVD().DrawPage(1, page.GetCanvas(), false, false);
    EXPECT_EQ(test::CellText(*Table->GetCells(0, 1)), "01");
}

// The other way round: the cell's own list the layout saw is empty while an editor opened since
// holds the items.
TEST_F(TInplaceEditing, APageLaidOutBeforeACellEditorOpenedPrintsWhileItIsOpen) {
    TVDPrint print(nullptr);
    print.AssignSource(F.Editor);
    ASSERT_EQ(print.FormatPages(), 1);
    ClickCell(0, 1);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Table->GetCells(0, 1)->ItemCount(), 0);
    gfx::TBitmap page(1000, 1400);
    print.GetVD().DrawPage(1, page.GetCanvas(), false, false);
    EXPECT_EQ(Cell(0, 1), "01");
}
