// The wheel with a cell open: the document scrolls, the open cell's editor moves with it and
// shows its text again where it comes back, as the window shows it (no key needed to repaint).
// The pixels the scroll moved held the editor as drawn at its old place, and they stayed
// showing inside it.
#include "tests/vizivodu/tables/InplaceEditing.h"

#include "tests/support/GoldenImage.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScrollWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

struct TWheelCase {
    const char *Name;
    bool OverCell;   // the wheel turned over the open cell, else over the document below the table
    int32_t Notches; // down, then as many up
};

const TWheelCase WheelCases[] = {
    {"OneNotchOverTheCell", true, 1},
    {"OneNotchOverTheDocument", false, 1},
    {"ThreeNotchesOverTheCell", true, 3},
    {"ThreeNotchesOverTheDocument", false, 3},
};

struct TWheelInOpenCell : test::TInplaceEditing, ::testing::WithParamInterface<TWheelCase> {
    // The table between "before" and sixty paragraphs, on a shown form, cell (0, 0) open.
    void SetUp() override {
        TInplaceEditing::SetUp();
        for (int32_t i = 0; i < 60; ++i) {
            F.Doc().AddNL(u"Paragraph", 0, 0);
        }
        F.Editor->Format();
        F.Form.Show();
        F.Editor->SetFocus();
        ClickCell(0, 0);
        ui::Application->ProcessMessages();
    }
    static void Wheel(ui::TControl &control, int32_t delta) {
        control.Perform(ui::WM_MOUSEWHEEL, ui::WPARAM(uint16_t(int16_t(delta))) << 16);
        ui::Application->ProcessMessages();
    }
};

} // namespace

TEST_P(TWheelInOpenCell, TheCellShowsItsTextAgainAfterTheWheelTurnsDownAndBack) {
    const TWheelCase &c = GetParam();
    TVDTableInplaceEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    const gfx::TBitmap before = ui::ShownPixelsForTesting(*editor);
    const int32_t top = editor->GetTop();
    ui::TControl &target = c.OverCell ? static_cast<ui::TControl &>(*editor) : *F.Editor;
    for (int32_t i = 0; i < c.Notches; ++i) {
        Wheel(target, -ui::WHEEL_DELTA);
    }
    // A cell that shows all its text never scrolls it.
    EXPECT_EQ(editor->VPos, 0);
    for (int32_t i = 0; i < c.Notches; ++i) {
        Wheel(target, ui::WHEEL_DELTA);
    }
    ASSERT_EQ(Editor(), editor);
    EXPECT_EQ(editor->GetTop(), top);
    EXPECT_EQ(wbtest::FirstDifferentRow(ui::ShownPixelsForTesting(*editor), before), -1);
    EXPECT_EQ(
        wbtest::FirstDifferentRow(ui::ShownPixelsForTesting(*editor), editor->GrabForTesting()),
        -1);
}

INSTANTIATE_TEST_SUITE_P(Wheel, TWheelInOpenCell, ::testing::ValuesIn(WheelCases),
                         [](const auto &info) { return std::string(info.param.Name); });
