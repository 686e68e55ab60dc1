// The main control's selection rectangle: while a cell editor is open, the selection inside the
// editor, placed on the screen by the editor's own window; without one, the main selection.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;
using test::TInplaceEditing;

namespace {

// A draw item's box as the control showing the document places it on the screen.
rtl::TRect OnScreen(TCustomVDFormattedData &doc, int32_t dItemNo, ui::TControl &control) {
    const TVDDrawLineInfo &d = *doc.DrawItems[dItemNo];
    const gfx::TPoint p = control.ClientToScreen(gfx::TPoint{0, 0});
    const int32_t left = d.Left - doc.GetHOffs() + p.X;
    const int32_t top = doc.GetTransformedDItemTop(dItemNo) - doc.GetVOffs() + p.Y;
    return rtl::Rect(left, top, left + d.Width, top + d.Height);
}

std::string Text(const rtl::TRect &r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
}

void SelectFirstItem(TCustomVDFormattedData &doc) {
    doc.SetSelectionBounds(0, doc.GetOffsBeforeItem(0), 0, doc.GetOffsAfterItem(0));
}

using SelectionRect = TInplaceEditing;

} // namespace

TEST_F(SelectionRect, IsTheSelectionInTheOpenCellEditor) {
    Table->EditCell(0, 1);
    Settle();
    TVDTableInplaceEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    TVDEditVDData &cellDoc = editor->GetEditVDData();
    SelectFirstItem(cellDoc);
    ASSERT_EQ(cellDoc.DrawItems.Count(), 1);

    // The editor's window sits inside the main one: the two map client points differently.
    const gfx::TPoint inEditor = editor->ClientToScreen(gfx::TPoint{0, 0});
    const gfx::TPoint inMain = F.Editor->ClientToScreen(gfx::TPoint{0, 0});
    ASSERT_TRUE(inEditor.X != inMain.X || inEditor.Y != inMain.Y);

    const std::string expected = Text(OnScreen(cellDoc, 0, *editor));
    EXPECT_EQ(Text(F.Editor->GetSelectionRect()), expected);
    EXPECT_EQ(Text(F.Doc().GetSelectionRect()), expected);
}

TEST_F(SelectionRect, IsTheMainSelectionWithoutAnEditor) {
    ASSERT_EQ(Editor(), nullptr);
    SelectFirstItem(F.Doc());
    EXPECT_EQ(Text(F.Editor->GetSelectionRect()), Text(OnScreen(F.Doc(), 0, *F.Editor)));
}
