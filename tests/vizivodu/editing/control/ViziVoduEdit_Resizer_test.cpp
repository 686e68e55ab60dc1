// Pictures resized with the mouse in the editor: a click selects the picture and shows the
// handles, dragging a handle resizes it in one undoable step, and cancelling or a read-only
// editor leaves it as it was.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/document/VDItem_Rect.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// "ab" and a picture whose frame (with its 1-pixel spacing) is 100 x 50 pixels.
struct TEditorResizer : ::testing::Test {
    test::TEditorFixture F{std::initializer_list<const char16_t *>{u"ab"}};
    int64_t Time = 1000;
    void SetUp() override {
        F.Editor->AddPictureEx("", std::make_unique<gfx::TBitmap>(98, 48), -1, vdvaBaseline);
        F.Editor->Format();
        F.Doc().UndoList->Clear();
    }
    ~TEditorResizer() override { ui::SetMessageTimeForTesting(0); }
    void Send(uint32_t msg, int32_t x, int32_t y, ui::WPARAM keys = 0) {
        // Presses far apart in time: never a double click.
        Time += 10 * ui::GetDoubleClickTime();
        ui::SetMessageTimeForTesting(uint32_t(Time));
        F.Editor->Perform(msg, keys, ui::MakeLParam(x, y));
    }
    // The picture's frame in client coordinates.
    rtl::TRect Frame() {
        int32_t d = -1;
        F.Doc().Item2FirstDrawItem(1, d);
        const TVDDrawLineInfo &di = *F.Doc().DrawItems[d];
        const int32_t top = F.Doc().GetTransformedDItemObjectTop(d);
        return rtl::Bounds(di.Left - F.Doc().GetHOffs(), top - F.Doc().GetVOffs(), di.Width,
                           di.Height);
    }
    void SelectPictureByClick() {
        const rtl::TRect r = Frame();
        Send(ui::WM_LBUTTONDOWN, r.Left + 50, r.Top + 25, ui::MK_LBUTTON);
        Send(ui::WM_LBUTTONUP, r.Left + 50, r.Top + 25);
    }
    // Drags the right-bottom handle (drawn 3 pixels inside the corner) by (dx, dy).
    void DragCorner(int32_t dx, int32_t dy, ui::WPARAM keys = 0) {
        const rtl::TRect r = Frame();
        const int32_t x = r.Right - 3, y = r.Bottom - 3;
        Send(ui::WM_LBUTTONDOWN, x, y, keys | ui::MK_LBUTTON);
        Send(ui::WM_MOUSEMOVE, x + dx, y + dy, keys | ui::MK_LBUTTON);
        Send(ui::WM_LBUTTONUP, x + dx, y + dy, keys);
    }
    std::string Size() {
        const rtl::TRect r = Frame();
        return std::to_string(r.Width()) + "x" + std::to_string(r.Height());
    }
};

} // namespace

TEST_F(TEditorResizer, AClickOnThePictureSelectsItAndShowsTheHandles) {
    EXPECT_EQ(F.Doc().GetResizer(), nullptr);
    SelectPictureByClick();
    ASSERT_NE(F.Doc().GetResizer(), nullptr);
    EXPECT_EQ(F.Doc().GetResizer()->GetItemNo(), 1);
    EXPECT_EQ(F.Doc().GetSingleSelectedItemNo(), 1);
    // A click into the text takes the handles away.
    Send(ui::WM_LBUTTONDOWN, 7, 8, ui::MK_LBUTTON);
    Send(ui::WM_LBUTTONUP, 7, 8);
    EXPECT_EQ(F.Doc().GetResizer(), nullptr);
}

TEST_F(TEditorResizer, DraggingTheCornerResizesThePictureInOneUndoableStep) {
    const std::string before = F.VDFBytes();
    SelectPictureByClick();
    DragCorner(20, 0); // proportions kept: 120 x 60
    EXPECT_EQ(Size(), "120x60");
    EXPECT_EQ(F.Editor->UndoAction(), vdutResize);
    EXPECT_TRUE(F.Editor->GetModified());
    F.Editor->Undo();
    EXPECT_EQ(Size(), "100x50");
    EXPECT_EQ(F.VDFBytes(), before);
    F.Editor->Redo();
    EXPECT_EQ(Size(), "120x60");
}

TEST_F(TEditorResizer, CancellingTheDragOrAReadOnlyEditorKeepsTheSize) {
    SelectPictureByClick();
    const rtl::TRect r = Frame();
    Send(ui::WM_LBUTTONDOWN, r.Right - 3, r.Bottom - 3, ui::MK_LBUTTON);
    Send(ui::WM_MOUSEMOVE, r.Right + 30, r.Bottom, ui::MK_LBUTTON);
    F.Editor->KeyPressForTesting(ui::VK_ESCAPE); // the user's way of cancelling
    EXPECT_FALSE(F.Doc().CancelResize());        // nothing is left to cancel
    Send(ui::WM_LBUTTONUP, r.Right + 30, r.Bottom);
    EXPECT_EQ(Size(), "100x50");
    EXPECT_EQ(F.Editor->UndoAction(), vdutNone);

    F.Doc().ResizeItem(1, 200, 100);
    EXPECT_EQ(Size(), "200x100");
    F.Editor->SetReadOnly(true);
    F.Doc().ResizeItem(1, 100, 50);
    EXPECT_EQ(Size(), "200x100");
}

TEST_F(TEditorResizer, AResizedPictureStaysSelectedWithItsHandles) {
    SelectPictureByClick();
    DragCorner(20, 0);
    ASSERT_EQ(Size(), "120x60");
    EXPECT_EQ(F.Doc().GetSingleSelectedItemNo(), 1);
    ASSERT_NE(F.Doc().GetResizer(), nullptr);
    EXPECT_EQ(F.Doc().GetResizer()->GetItemNo(), 1);
}
