// What the table's cell and row setters do besides writing the property: animated pictures
// forget the backgrounds they keep, and an open editor of the changed cell is laid out anew.
#include "tests/vizivodu/AnimatorTestSupport.h"
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vizivodu;
using test::TInplaceEditing;

// Content that moves within its cell, or a new background under it, leaves an animated picture
// over the old background.
TEST_F(TInplaceEditing, SettersThatMoveACellsContentMakeAnimatorsForgetTheirBackgrounds) {
    const auto keeper = test::AddBackgroundKeeper(F.Doc());
    InitializeGraphicHandler(); // pictures are copied through the graphic handler
    gfx::TBitmap picture;
    picture.SetSize(4, 4);
    struct TCase {
        const char *Name;
        std::function<void()> Change;
    } cases[] = {
        {"rotation", [&] { Table->SetCellRotation(vdrot90, 0, 0); }},
        {"options", [&] { Table->SetCellOptions({vdtcoReverseLineOrder}, 0, 1); }},
        {"cell alignment", [&] { Table->SetCellVAlign(vdcBottom, 1, 0); }},
        {"row alignment", [&] { Table->SetRowVAlign(vdcMiddle, 1); }},
        {"cell picture", [&] { Table->SetCellBackgroundImage(&picture, 0, 0); }},
        {"cell picture style", [&] { Table->SetCellBackgroundStyle(vdbsTiled, 1, 1); }},
        {"table picture", [&] { Table->SetBackgroundImage(&picture); }},
        {"table picture style", [&] { Table->SetBackgroundStyle(vdbsCentered); }},
    };
    for (const TCase &c : cases) {
        const int32_t before = keeper->Forgotten;
        c.Change();
        EXPECT_GT(keeper->Forgotten, before) << c.Name;
    }
}

// New options may come with text stood on its side: the open editor takes the paddings and
// alignment again (vertical text exchanges the paddings), as after a rotation; the options of
// another cell leave it alone.
TEST_F(TInplaceEditing, NewOptionsOfTheEditedCellRenewItsEditor) {
    Table->SetCellHPadding(2);
    Table->SetCellVPadding(7);
    Table->EditCell(0, 0);
    TVDTableInplaceEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    const int32_t across = editor->LeftMargin;
    ASSERT_NE(across, editor->TopMargin);
    // Turned behind the table's back, as a reader of the cell's properties may do.
    Table->GetCells(0, 0)->SetRotation(vdrot90);
    Table->SetCellOptions({vdtcoUseVerticalFonts}, 1, 1);
    ASSERT_EQ(Editor(), editor);
    EXPECT_EQ(editor->LeftMargin, across) << "another cell";
    Table->SetCellOptions({vdtcoUseVerticalFonts}, 0, 0);
    ASSERT_EQ(Editor(), editor);
    EXPECT_NE(editor->LeftMargin, across);
    EXPECT_EQ(editor->TopMargin, across);
}
