// The caret an application draws itself: no timer at interval 0, a tick painting the handler's
// caret at the (measured) caret rectangle of a focused editor in place of the system caret,
// nothing while unfocused, and failing handlers swallowed.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Caret.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// A shown, focused editor whose custom caret fills its rectangle in red.
struct TCustomCaretFixture : test::TEditorFixture {
    explicit TCustomCaretFixture(bool focused = true) : test::TEditorFixture({u"abc def"}) {
        // Set before the focus comes, so that no system caret is made. Ticks come from the test
        // only.
        Editor->CustomCaretInterval = 1000000;
        Form.Show();
        if (focused) {
            Editor->SetFocus();
        }
        Editor->OnDrawCustomCaret = [this](TCustomViziVoduEdit *sender, gfx::TCanvas &canvas,
                                           const rtl::TRect &r) {
            Sender = sender;
            ++Draws;
            canvas.GetBrush().SetColor(gfx::clRed);
            canvas.GetBrush().SetStyle(gfx::bsSolid);
            canvas.FillRect(r);
        };
        Editor->OnMeasureCustomCaret = [](TCustomViziVoduEdit *, rtl::TRect &r) {
            r.Right = r.Left + 4; // wider than the one-pixel caret
        };
        Editor->Format();
        SetCaret(0, 3);
    }
    // Whether the grabbed editor shows red in the middle of the measured caret.
    bool RedAtCaret() {
        const rtl::TRect r = Doc().FCustomCaretRect;
        gfx::TBitmap shot = Editor->GrabForTesting();
        return (shot.ScanLine((r.Top + r.Bottom) / 2)[r.Left + 2] & 0xFFFFFF) == 0xFF0000;
    }
    TCustomViziVoduEdit *Sender = nullptr;
    int32_t Draws = 0;
};

} // namespace

TEST(EditorCustomCaret, AtIntervalZeroNoTimerRunsAndTheSystemCaretStays) {
    test::TEditorFixture f({u"abc"});
    f.Form.Show();
    f.Editor->SetFocus();
    int32_t draws = 0;
    f.Editor->OnDrawCustomCaret = [&](TCustomViziVoduEdit *, gfx::TCanvas &, const rtl::TRect &) {
        ++draws;
    };
    f.Editor->Format();
    EXPECT_FALSE(f.Editor->CustomCaretTimerActive());
    f.Editor->Perform(ui::WM_TIMER, TCustomViziVoduEdit::CustomCaretTimerId);
    f.Editor->GrabForTesting();
    EXPECT_EQ(draws, 0);
}

TEST(EditorCustomCaret, ATickPaintsTheHandlersCaretAtTheMeasuredRectangleInsteadOfTheSystemOne) {
    TCustomCaretFixture f;
    EXPECT_TRUE(f.Editor->CustomCaretTimerActive());
    gfx::TRect systemCaret;
    EXPECT_FALSE(ui::CaretDrawnForTesting(*f.Editor, systemCaret));
    EXPECT_FALSE(f.RedAtCaret());
    f.Editor->Perform(ui::WM_TIMER, TCustomViziVoduEdit::CustomCaretTimerId);
    EXPECT_TRUE(f.RedAtCaret());
    EXPECT_EQ(f.Sender, f.Editor);
    // Scrolling takes it away until the next tick.
    f.Editor->ClearCustomCaret();
    EXPECT_FALSE(f.RedAtCaret());
}

TEST(EditorCustomCaret, AnUnfocusedEditorDrawsNone) {
    TCustomCaretFixture f(false);
    ASSERT_FALSE(f.Editor->Focused());
    f.Editor->Perform(ui::WM_TIMER, TCustomViziVoduEdit::CustomCaretTimerId);
    EXPECT_FALSE(f.RedAtCaret());
    EXPECT_EQ(f.Draws, 0);
}

TEST(EditorCustomCaret, FailingHandlersShowNoCaretAndRaiseNothing) {
    TCustomCaretFixture f;
    f.Editor->OnMeasureCustomCaret = [](TCustomViziVoduEdit *, rtl::TRect &) {
        throw rtl::Exception(u"measure");
    };
    EXPECT_NO_THROW(f.Editor->Perform(ui::WM_TIMER, TCustomViziVoduEdit::CustomCaretTimerId));
    EXPECT_FALSE(f.RedAtCaret());
    f.Editor->OnMeasureCustomCaret = nullptr;
    f.Editor->OnDrawCustomCaret = [](TCustomViziVoduEdit *, gfx::TCanvas &, const rtl::TRect &) {
        throw rtl::Exception(u"draw");
    };
    f.Editor->Perform(ui::WM_TIMER, TCustomViziVoduEdit::CustomCaretTimerId);
    EXPECT_NO_THROW(f.Editor->GrabForTesting());
}
