// The panning window: a middle press over a pannable control starts it; the mouse's distance from
// the origin sets how many lines each tick scrolls and which way; a click, a key, the loss of
// the focus and the control's end stop it.
#include "platform/ui/PanningWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/DragObject.h"
#include "platform/ui/Forms.h"
#include "platform/ui/QtBridge_p.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace ui;

namespace {

// Counts the lines it is asked to scroll (right and down positive) and the presses it gets.
struct TScrollProbe : TCustomControl {
    explicit TScrollProbe(TComponent *owner) : TCustomControl(owner) {
        SetControlStyle({csPannable});
        SetTabStop(true);
        OnMouseDown = [this](TComponent *, TMouseButton button, TShiftState, int32_t, int32_t) {
            Presses.push_back(button);
        };
        OnKeyDown = [this](TComponent *, uint16_t &, TShiftState) { ++Keys; };
    }
    int32_t Right = 0, Down = 0, Keys = 0;
    std::vector<TMouseButton> Presses;

    void WndProc(TMessage &m) override {
        if (m.Msg == WM_HSCROLL || m.Msg == WM_VSCROLL) {
            const auto code = uint16_t(m.WParam & 0xFFFF);
            (m.Msg == WM_HSCROLL ? Right : Down) += code == SB_LINEDOWN ? 1
                                                    : code == SB_LINEUP ? -1
                                                                        : 1000;
            return;
        }
        TCustomControl::WndProc(m);
    }
    void ShowBars(bool horizontal, bool vertical) {
        SetWindowScrollBar(sbHorizontal, {.Min = 0, .Max = 999, .Page = 100, .Shown = horizontal});
        SetWindowScrollBar(sbVertical, {.Min = 0, .Max = 999, .Page = 100, .Shown = vertical});
    }
};

// A shown form with the probe (both bars shown) and a second control that can take the focus.
struct TPanning : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TScrollProbe *Probe = new TScrollProbe(Form.get());
    TScrollProbe *Other = new TScrollProbe(Form.get());
    static constexpr gfx::TPoint Press{150, 100};

    void SetUp() override {
        Form->SetClientWidth(500);
        Form->SetClientHeight(400);
        Probe->SetParent(Form.get());
        Probe->SetBounds(10, 10, 300, 200);
        Probe->ShowBars(true, true);
        Other->SetParent(Form.get());
        Other->SetBounds(10, 250, 100, 100);
        Form->Show();
        // An active window, as the user's: only there does the focus move between controls.
        qt::WidgetOf(*Form)->activateWindow();
        Application->ProcessMessages();
    }
    void TearDown() override { PanningWindow().StopPanning(); }

    static TPanningWindow &Pan() { return PanningWindow(); }
    void PressMiddle() { Probe->Perform(WM_MBUTTONDOWN, MK_MBUTTON, MakeLParam(Press.X, Press.Y)); }
    // A mouse message reaching the panning window with the mouse (dx, dy) from the press.
    void Mouse(uint32_t msg, int32_t dx, int32_t dy) {
        const gfx::TPoint origin = Probe->ClientToScreen(Press);
        const gfx::TPoint at = Pan().ScreenToClient({origin.X + dx, origin.Y + dy});
        Pan().Perform(msg, 0, MakeLParam(at.X, at.Y));
    }
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            Pan().FireTimerForTesting(TPanningWindow::TimerId);
        }
    }
};

struct TSpeedCase {
    const char *Name;
    bool Horizontal, Vertical; // the scroll bars shown
    int32_t Dx, Dy;            // the mouse from the origin
    int32_t Right, Down;       // lines scrolled in 8 ticks
    TPanDirection Direction;
};

const TSpeedCase SpeedCases[] = {
    {"at the origin", true, true, 0, 0, 0, 0, pdNone},
    {"at the edge of the dead zone", true, true, 14, -14, 0, 0, pdNone},
    {"a pixel beyond it: a line every 8 ticks", true, true, 0, 15, 0, 1, pdSouth},
    {"up", true, true, 0, -50, 0, -6, pdNorth},
    {"right", true, true, 100, 0, 15, 0, pdEast},
    {"left", true, true, -100, 0, -15, 0, pdWest},
    {"diagonally down and right", true, true, 60, 60, 8, 8, pdSouthEast},
    {"up and left, each axis at its own speed", true, true, -30, -200, -3, -31, pdNorthWest},
    {"far away: 16 lines a tick at the most", true, true, 0, 5000, 0, 128, pdSouth},
    {"sideways beside a vertical bar only", false, true, 100, 0, 0, 0, pdNone},
    {"diagonally beside a vertical bar only", false, true, 100, 40, 0, 5, pdSouth},
    {"diagonally beside a horizontal bar only", true, false, -20, 300, -1, 0, pdWest},
};

} // namespace

TEST_F(TPanning, EachTickScrollsMoreTheFartherTheMouseIsAlongTheAxesThatScroll) {
    for (const TSpeedCase &c : SpeedCases) {
        SCOPED_TRACE(c.Name);
        Probe->ShowBars(c.Horizontal, c.Vertical);
        Probe->Right = Probe->Down = 0;
        PressMiddle();
        ASSERT_TRUE(Pan().GetIsPanning());
        Mouse(WM_MOUSEMOVE, c.Dx, c.Dy);
        Ticks(8);
        EXPECT_EQ(Probe->Right, c.Right);
        EXPECT_EQ(Probe->Down, c.Down);
        EXPECT_EQ(Pan().GetDirection(), c.Direction);
        Pan().StopPanning();
    }
}

TEST_F(TPanning, TheMarkShowsAtThePressWhichTheControlNeverGets) {
    PressMiddle();
    ASSERT_TRUE(Pan().GetIsPanning());
    EXPECT_EQ(Pan().GetPanningControl(), Probe);
    EXPECT_TRUE(Pan().IsShowing());
    EXPECT_EQ(Pan().ClientToScreen({Pan().GetWidth() / 2, Pan().GetHeight() / 2}),
              Probe->ClientToScreen(Press));
    EXPECT_TRUE(Probe->Presses.empty());
    Pan().StopPanning();
    EXPECT_FALSE(Pan().IsShowing());
    Ticks(8); // a tick already on its way does nothing
    EXPECT_EQ(Probe->Down, 0);
}

TEST_F(TPanning, AMiddleClickKeepsPanningUntilTheNextClickWhichItTakes) {
    PressMiddle();
    Mouse(WM_MOUSEMOVE, 3, 3);
    Mouse(WM_MBUTTONUP, 3, 3);
    ASSERT_TRUE(Pan().GetIsPanning());
    Mouse(WM_MOUSEMOVE, 0, 100);
    Ticks(1);
    EXPECT_GT(Probe->Down, 0);
    Mouse(WM_LBUTTONDOWN, 0, 100);
    EXPECT_FALSE(Pan().GetIsPanning());
    EXPECT_TRUE(Probe->Presses.empty());
}

TEST_F(TPanning, ReleasingTheButtonAfterMovingAwayEndsPanning) {
    PressMiddle();
    Mouse(WM_MOUSEMOVE, 0, 40);
    Mouse(WM_MOUSEMOVE, 0, 0); // back at the origin: it was a drag all the same
    Mouse(WM_MBUTTONUP, 0, 0);
    EXPECT_FALSE(Pan().GetIsPanning());
}

TEST_F(TPanning, AnyPressAKeyOrTheLossOfTheFocusEndsPanning) {
    const std::pair<const char *, std::function<void()>> enders[] = {
        {"left press", [&] { Mouse(WM_LBUTTONDOWN, 0, 60); }},
        {"right press", [&] { Mouse(WM_RBUTTONDOWN, 0, 60); }},
        {"middle press", [&] { Mouse(WM_MBUTTONDOWN, 0, 60); }},
        {"key in the focused control", [&] { Probe->KeyPressForTesting(VK_DOWN); }},
        {"focus elsewhere", [&] { Other->SetFocus(); }},
    };
    for (const auto &[name, end] : enders) {
        SCOPED_TRACE(name);
        Probe->SetFocus();
        ASSERT_TRUE(Probe->Focused());
        PressMiddle();
        Mouse(WM_MOUSEMOVE, 0, 60);
        ASSERT_TRUE(Pan().GetIsPanning());
        end();
        EXPECT_FALSE(Pan().GetIsPanning());
        const int32_t down = Probe->Down;
        Ticks(8);
        EXPECT_EQ(Probe->Down, down);
    }
    EXPECT_EQ(Probe->Keys, 0); // the key ending panning is taken
    EXPECT_TRUE(Probe->Presses.empty());
}

TEST_F(TPanning, TheControlGoingEndsPanning) {
    PressMiddle();
    Mouse(WM_MOUSEMOVE, 0, 60);
    Probe->Free();
    EXPECT_FALSE(Pan().GetIsPanning());
    EXPECT_EQ(Pan().GetPanningControl(), nullptr);
    Ticks(2);
}

TEST_F(TPanning, AControlThatIsNotPannableOrCannotScrollGetsTheMiddlePress) {
    Probe->SetControlStyle({});
    PressMiddle();
    EXPECT_FALSE(Pan().GetIsPanning());
    Probe->SetControlStyle({csPannable});
    Probe->ShowBars(false, false);
    PressMiddle();
    EXPECT_FALSE(Pan().GetIsPanning());
    Probe->ShowBars(true, true);
    Probe->SetWindowScrollBar(sbVertical,
                              {.Max = 999, .Page = 100, .Shown = true, .Enabled = false});
    Probe->SetWindowScrollBar(sbHorizontal, {});
    PressMiddle();
    EXPECT_FALSE(Pan().GetIsPanning());
    EXPECT_EQ(Probe->Presses, (std::vector<TMouseButton>{mbMiddle, mbMiddle, mbMiddle}));
}

TEST_F(TPanning, NoPanningStartsWhileAControlIsDragged) {
    Probe->BeginDockDrag(*Probe, Probe->ClientToScreen({5, 5}));
    EXPECT_FALSE(CanPan(*Probe));
    PressMiddle();
    EXPECT_FALSE(Pan().GetIsPanning());
    Probe->Perform(WM_LBUTTONUP, 0, MakeLParam(5, 5)); // released where it started: no drag
    EXPECT_TRUE(CanPan(*Probe));
    // Nor while a control is dragged to another.
    Other->BeginDrag(true);
    EXPECT_FALSE(CanPan(*Probe));
    CancelDrag();
    EXPECT_TRUE(CanPan(*Probe));
}

TEST_F(TPanning, OneControlIsPannedAtATime) {
    Other->ShowBars(true, true);
    PressMiddle();
    EXPECT_FALSE(Pan().StartPanning(*Other, Other->ClientToScreen({5, 5})));
    EXPECT_EQ(Pan().GetPanningControl(), Probe);
}
