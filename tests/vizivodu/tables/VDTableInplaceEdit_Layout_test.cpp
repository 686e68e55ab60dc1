// The open cell's editor during the table's layout: a reformatting of the table lays out the
// editor's content too, so that the row fits what the editor shows.
#include "tests/vizivodu/tables/InplaceFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

struct TInplaceLayout : ::testing::Test, test::TInplaceFixture {
    TInplaceLayout() : TInplaceFixture(1, 1) {}
    int32_t RowHeight() { return Table->GetFormattingInfo().RowHeights.Get(0); }
};

} // namespace

// A larger font and a reformatting of the document at the same width: the editor's lines take
// the new font and the row grows to them, as it does with the cell closed.
TEST_F(TInplaceLayout, AReformattingAtTheSameWidthLaysOutTheOpenCellAgain) {
    Table->EditCell(0, 0);
    ASSERT_NE(Editor(), nullptr);
    TVDEditVDData &cell = Editor()->GetEditVDData();
    const int32_t width = Editor()->GetWidth();
    const int32_t smallHeight = cell.DocumentHeight;
    const int32_t smallRow = RowHeight();

    F.Style.GetTextStyles().GetItem(0).SetSize(30);
    F.Editor->Reformat();
    Settle();

    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->GetWidth(), width);
    EXPECT_GT(cell.DocumentHeight, smallHeight);
    const int32_t openRow = RowHeight();
    EXPECT_GT(openRow, smallRow);
    Table->CloseInplaceEditor(true);
    F.Editor->Format();
    EXPECT_EQ(RowHeight(), openRow);
}

// Text selected in the open cell takes a larger font: the table's document reformats around the
// grown cell and the editor stays open with the change. The document put back the selection it
// asked the open cell for as its own, which deselected the table and closed the editor in the
// middle of its own operation.
TEST_F(TInplaceLayout, AChangeThatGrowsTheOpenCellKeepsItsEditorOpen) {
    const int32_t large = F.Style.GetTextStyles().GetCount();
    F.Style.GetTextStyles().Add().SetUnicode(true);
    F.Style.GetTextStyles().GetItem(large).SetSize(30);
    Table->EditCell(0, 0);
    TVDTableInplaceEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    const int32_t smallRow = RowHeight();
    editor->SelectAll();

    editor->ApplyTextStyle(large);
    Settle();

    ASSERT_EQ(Editor(), editor);
    EXPECT_EQ(editor->GetEditVDData().GetItemStyle(0), large);
    EXPECT_GT(RowHeight(), smallRow);
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(Table->GetCells(0, 0)->GetItemStyle(0), large);
}

// The editor closed with or without commit while the table stays in the document: the cell is
// laid out as a full formatting lays it out. Closing without commit took the way of a table
// being freed, hidden or read over, and left the cell with no lines (drawn blank, height 0).
TEST_F(TInplaceLayout, AClosedCellIsLaidOutWithOrWithoutCommit) {
    for (const bool commit : {true, false}) {
        for (const bool grown : {false, true}) {
            SCOPED_TRACE(std::string(commit ? "commit" : "no commit") + (grown ? ", grown" : ""));
            Reset(1, 1);
            Table->EditCell(0, 0);
            ASSERT_NE(Editor(), nullptr);
            if (grown) {
                Editor()->InsertText(u"more\nlines", false);
                Settle();
            }
            Table->CloseInplaceEditor(commit);
            Settle();
            ASSERT_EQ(Editor(), nullptr);
            TVDTableCellData &cell = *Table->GetCells(0, 0);
            const std::string closed = test::DumpDrawItems(cell);
            const int32_t row = RowHeight();
            F.Editor->Format();
            EXPECT_EQ(test::DumpDrawItems(cell), closed);
            EXPECT_EQ(RowHeight(), row);
            EXPECT_GT(cell.DocumentHeight, 0);
        }
    }
}

// An insertion that makes the open cell taller, in a cell of the main table or in a cell of a
// table nested in one, and then the editors closed with commit: the document is laid out as a
// full formatting lays it out.
TEST(TInplaceGrowingLayout, AnInsertionAndACommittedCloseLayOutAsAFullFormatting) {
    for (const bool nested : {false, true}) {
        for (const auto &insertion : test::GrowingInsertions()) {
            SCOPED_TRACE(std::string(insertion.Name) + (nested ? ", nested cell" : ", cell"));
            test::TNestedCells t;
            t.Table->EditCell(nested ? 0 : 1, nested ? 0 : 1);
            t.Settle();
            if (nested) {
                t.Inner().EditCell(1, 1);
                t.Settle();
            }
            int32_t row = -1, col = -1;
            TVDTableInplaceEdit *editor = (nested ? t.Inner() : *t.Table).GetEditedCell(row, col);
            ASSERT_NE(editor, nullptr);
            editor->TypeTextForTesting(u"x");
            insertion.Insert(*editor);
            t.Settle();
            t.Table->CloseInplaceEditor(true);
            t.Settle();
            ASSERT_EQ(t.Editor(), nullptr);
            const std::string partial = t.Layout();
            EXPECT_EQ(partial, t.FullLayout());
        }
    }
}
