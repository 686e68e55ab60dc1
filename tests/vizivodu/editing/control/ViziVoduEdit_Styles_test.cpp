// The editor's style commands on cells selected in a table: they reach the selected cells'
// contents only, as one undo step of the command's type that undoes and redoes to the bytes.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

using namespace vizivodu;

TEST(EditorStyles, TextAndParagraphStylesReachTheSelectedCellsAsOneUndoStep) {
    for (const bool para : {false, true}) {
        SCOPED_TRACE(para ? "paragraph style" : "text style");
        test::TEditorFixture f;
        const int32_t textStyle = f.Style.GetTextStyles().GetCount();
        f.Style.GetTextStyles().Add().SetUnicode(true);
        const int32_t paraStyle = f.Style.GetParaStyles().GetCount();
        f.Style.GetParaStyles().Add().SetLeftIndent(20);
        f.Doc().Clear();
        test::AddTableBetweenParagraphs(f.Doc(), 2, 2);
        f.Editor->Format();
        f.SetCaret(0, 1);
        const std::string start = f.VDFBytes();
        auto &table = static_cast<TVDTableItemInfo &>(*f.Doc().GetItem(1));
        // The second row, selected from the keyboard.
        ASSERT_TRUE(table.StartSelecting(1, 0, true));
        table.Select(1, 0, 0, 1);
        if (para) {
            f.Editor->ApplyParaStyle(paraStyle);
        } else {
            f.Editor->ApplyTextStyle(textStyle);
        }
        for (int32_t c = 0; c < 2; ++c) {
            const TCustomVDItemInfo &above = *table.GetCells(0, c)->GetItem(0);
            const TCustomVDItemInfo &below = *table.GetCells(1, c)->GetItem(0);
            EXPECT_EQ(above.StyleNo, 0);
            EXPECT_EQ(above.ParaNo, 0);
            EXPECT_EQ(below.StyleNo, para ? 0 : textStyle);
            EXPECT_EQ(below.ParaNo, para ? paraStyle : 0);
        }
        EXPECT_EQ(f.Doc().GetItem(0)->StyleNo, 0);
        EXPECT_EQ(f.Doc().GetItem(2)->ParaNo, 0);
        EXPECT_EQ(f.Doc().UndoList->Count(), 1);
        EXPECT_EQ(f.Editor->UndoAction(), para ? vdutPara : vdutStyleNo);
        const std::string end = f.VDFBytes();
        f.Editor->Undo();
        EXPECT_EQ(f.VDFBytes(), start);
        f.Editor->Redo();
        EXPECT_EQ(f.VDFBytes(), end);
    }
}
