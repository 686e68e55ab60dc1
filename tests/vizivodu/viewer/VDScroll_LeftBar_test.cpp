// The viewer in right-to-left mode: its vertical scroll bar stands on the left of the client
// area, also after a change of mode at run time, and a click at a client point reaches the
// document at that point in either mode.
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

struct TRightToLeftViewer {
    test::TLayoutStyle Style;
    ui::TForm Form{nullptr};
    TViziVodu *View = new TViziVodu(&Form);

    explicit TRightToLeftViewer(TVDBiDiMode mode) {
        Form.SetClientWidth(320);
        Form.SetClientHeight(240);
        View->SetStyle(&Style);
        View->SetBounds(0, 0, 300, 200);
        View->SetParent(&Form);
        for (int32_t i = 0; i < 40; ++i) {
            View->AddNL(u"ab", 0, 0);
        }
        View->SetBiDiMode(mode);
        View->Format();
        Form.Show();
        ui::Application->ProcessMessages();
    }
};

// Where the window's vertical bar stands (its left edge in the window) and where the client
// area starts, as the window's pixels show them: the bar is not the document's white.
void ExpectVerticalBarAt(TViziVodu &v, bool left) {
    SCOPED_TRACE(left ? "bar on the left" : "bar on the right");
    const int32_t bar = ui::TWinControl::ScrollBarSize();
    ASSERT_TRUE(v.GetWindowScrollBar(ui::sbVertical).Shown);
    EXPECT_EQ(v.GetClientOffset().X, left ? bar : 0);
    EXPECT_EQ(v.GetClientWidth(), v.GetWidth() - bar);
    gfx::TBitmap shown = v.GrabForTesting();
    gfx::TCanvas &px = shown.GetCanvas();
    const int32_t barLeft = left ? 0 : v.GetWidth() - bar;
    EXPECT_NE(px.GetPixel(barLeft + bar / 2, 60), gfx::clWhite);
    // The middle of a short line is the document's background in either alignment.
    EXPECT_EQ(px.GetPixel(v.GetClientOffset().X + v.GetClientWidth() / 2, 60), gfx::clWhite);
}

} // namespace

TEST(ScrollerLeftBar, TheVerticalBarStandsOnTheLeftOnlyInRightToLeftMode) {
    const struct {
        TVDBiDiMode mode;
        bool left;
    } cases[] = {{vdbdUnspecified, false}, {vdbdLeftToRight, false}, {vdbdRightToLeft, true}};
    for (const auto &t : cases) {
        SCOPED_TRACE(int(t.mode));
        TRightToLeftViewer s(t.mode);
        ExpectVerticalBarAt(*s.View, t.left);
    }
}

TEST(ScrollerLeftBar, ChangingTheModeAtRunTimeMovesTheBar) {
    TRightToLeftViewer s(vdbdLeftToRight);
    s.View->SetBiDiMode(vdbdRightToLeft);
    ui::Application->ProcessMessages();
    ExpectVerticalBarAt(*s.View, true);
    s.View->SetBiDiMode(vdbdLeftToRight);
    ui::Application->ProcessMessages();
    ExpectVerticalBarAt(*s.View, false);
}

// The caret a click puts in the editor: by the window's mouse at the client point's place in the
// window, and by the mouse messages at the client point itself, must agree.
TEST(ScrollerLeftBar, AClickAtAClientPointHitsTheSameCharacterInBothModes) {
    for (const TVDBiDiMode mode : {vdbdLeftToRight, vdbdRightToLeft}) {
        SCOPED_TRACE(int(mode));
        test::TEditorFixture f({u"abcdefghijklmnopqrstuvwxyz", u"x", u"x", u"x", u"x", u"x", u"x",
                                u"x", u"x", u"x", u"x", u"x", u"x", u"x", u"x", u"x", u"x", u"x"});
        f.Editor->SetBiDiMode(mode);
        f.Form.Show();
        ui::Application->ProcessMessages();
        int32_t left = 0, top = 0;
        ASSERT_TRUE(f.Editor->GetItemClientCoords(0, left, top));
        const gfx::TPoint p{left + 123, top + 5};
        f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(p.X, p.Y));
        f.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(p.X, p.Y));
        const std::string expected = f.Caret();
        f.SetCaret(0, 0);
        const gfx::TPoint o = f.Editor->GetClientOffset();
        f.Editor->ClickAtForTesting(p.X + o.X, p.Y + o.Y);
        EXPECT_EQ(f.Caret(), expected);
    }
}
