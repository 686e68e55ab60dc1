// A window whose vertical scroll bar stands on the left: the client area starts right of the
// bar, and painting, the mouse, child controls, the caret and moved pixels all keep to it.
#include "platform/ui/Application.h"
#include "platform/ui/Caret.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScrollWindow.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ui;

namespace {

// Bands of 10 rows in the given colours; client column 0 is black; remembers its last click.
struct TBanded : TCustomControl {
    using TCustomControl::TCustomControl;
    std::vector<gfx::TColor> colours{gfx::clRed,    gfx::clGreen, gfx::clBlue,
                                     gfx::clYellow, gfx::clNavy,  gfx::clMaroon};
    gfx::TPoint clicked{-1, -1};

protected:
    void Paint() override {
        gfx::TCanvas &c = GetCanvas();
        for (size_t i = 0; i < colours.size(); ++i) {
            c.GetBrush().SetColor(colours[i]);
            c.FillRect(gfx::Bounds(0, int32_t(i) * 10, GetWidth(), 10));
        }
        c.GetBrush().SetColor(gfx::clBlack);
        c.FillRect(gfx::Rect(0, 0, 1, GetHeight()));
    }
    void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override {
        clicked = {x, y};
        TCustomControl::MouseDown(button, shift, x, y);
    }
};

struct TShownBanded {
    TForm Form{nullptr};
    TBanded *Control = new TBanded(&Form);
    TBanded *Child = new TBanded(Control);

    explicit TShownBanded(bool left) {
        Form.SetClientWidth(160);
        Form.SetClientHeight(100);
        Control->SetBounds(0, 0, 120, 60);
        Control->SetParent(&Form);
        Child->colours = {gfx::clFuchsia};
        Child->SetBounds(50, 0, 10, 10);
        Child->SetParent(Control);
        Control->SetLeftScrollBar(left);
        TWindowScrollBar bar;
        bar.Max = 99;
        bar.Page = 10;
        bar.Shown = true;
        Control->SetWindowScrollBar(sbVertical, bar);
        Form.Show();
        Application->ProcessMessages();
    }
};

int32_t BarSize() {
    return TWinControl::ScrollBarSize();
}

} // namespace

TEST(LeftScrollBar, TheClientAreaStartsRightOfTheBarForPaintChildrenMouseAndCaret) {
    struct {
        bool left;
    } cases[] = {{false}, {true}};
    for (const auto &t : cases) {
        SCOPED_TRACE(t.left ? "bar on the left" : "bar on the right");
        TShownBanded s(t.left);
        TBanded &c = *s.Control;
        const int32_t x0 = t.left ? BarSize() : 0; // client x 0 in the window
        EXPECT_EQ(c.GetClientOffset().X, x0);
        EXPECT_EQ(c.GetClientRect(), gfx::Rect(0, 0, 120 - BarSize(), 60));

        gfx::TBitmap shown = c.GrabForTesting();
        gfx::TCanvas &px = shown.GetCanvas();
        // The client's black column and its first band start at x0.
        EXPECT_EQ(px.GetPixel(x0, 5), gfx::clBlack);
        EXPECT_EQ(px.GetPixel(x0 + 1, 5), gfx::clRed);
        // The bar stands where the client area is not.
        const int32_t barX = t.left ? 2 : 120 - BarSize() + 2;
        EXPECT_NE(px.GetPixel(barX, 25), gfx::clBlue);
        // The child stands at its client place.
        EXPECT_EQ(px.GetPixel(x0 + 55, 5), gfx::clFuchsia);
        EXPECT_EQ(c.ClientToScreen({50, 0}), s.Child->ClientToScreen({0, 0}));

        c.ClickAtForTesting(x0 + 30, 25);
        EXPECT_EQ(c.clicked, (gfx::TPoint{30, 25}));
        EXPECT_EQ(c.ScreenToClient(c.ClientToScreen({30, 25})), (gfx::TPoint{30, 25}));

        ASSERT_TRUE(CreateCaret(c, 2, 6));
        SetCaretPos(40, 22);
        ShowCaret(&c);
        gfx::TBitmap withCaret = c.GrabForTesting();
        // Blue under a caret drawn by exclusive or with white: yellow.
        EXPECT_EQ(withCaret.GetCanvas().GetPixel(x0 + 40, 24), gfx::clYellow);
        DestroyCaret();
    }
}

// Moved pixels are the client area's, wherever it starts: the window then shows what a full
// repaint shows.
TEST(LeftScrollBar, MovedPixelsStayInsideTheClientArea) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "bar on the left" : "bar on the right");
        TShownBanded s(left);
        TBanded &c = *s.Control;
        s.Child->SetVisible(false);
        c.colours.insert(c.colours.begin(), gfx::clFuchsia);
        c.colours.pop_back();
        ScrollControlArea(c, 0, 10, c.GetClientRect());
        c.InvalidateRect(gfx::Rect(0, 0, c.GetClientWidth(), 10));
        Application->ProcessMessages();
        EXPECT_EQ(wbtest::FirstDifferentRow(ShownPixelsForTesting(c), c.GrabForTesting()), -1);
    }
}

// Moving the bar to the other side at run time moves the client area with its children.
TEST(LeftScrollBar, MovingTheBarAtRunTimeMovesTheClientArea) {
    TShownBanded s(false);
    TBanded &c = *s.Control;
    const gfx::TPoint childBefore = s.Child->ClientToScreen({0, 0});
    c.SetLeftScrollBar(true);
    Application->ProcessMessages();
    EXPECT_EQ(s.Child->ClientToScreen({0, 0}).X, childBefore.X + BarSize());
    gfx::TBitmap shown = ShownPixelsForTesting(c);
    EXPECT_EQ(wbtest::FirstDifferentRow(shown, c.GrabForTesting()), -1);
    EXPECT_EQ(shown.GetCanvas().GetPixel(BarSize(), 5), gfx::clBlack);
    c.SetLeftScrollBar(false);
    Application->ProcessMessages();
    EXPECT_EQ(s.Child->ClientToScreen({0, 0}), childBefore);
}
