// The scroller: scroll bars kept as state, positions and their clamping, scroll requests, keys,
// the wheel, whole thumb positions, and the scroll units of the viewer's root document.
#include "vizivodu/viewer/VDScroll.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/ui/Forms.h"
#include "platform/ui/PanningWindow.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// A viewer of 200 by 100 client pixels on a larger form, with counters for its scroll events. The
// tests count vertical positions in scroll units of 10 pixels, so a page is 10 units, while
// horizontal positions are plain pixels.
class Scroller : public ::testing::Test {
protected:
    Scroller() : Form(nullptr) {
        Form.SetClientWidth(400);
        Form.SetClientHeight(300);
        View = new TViziVodu(&Form);
        View->SetStyle(&Style);
        View->SetBounds(0, 0, 200, 100);
        // Getting a parent is what creates the viewer's window. Without one the scroll step stays
        // 1 and the bars ignore updates, so this must come before any formatting or scrolling.
        View->SetParent(&Form);
        View->OnVScrolled = [this](ui::TComponent *) { ++VScrolled; };
        View->OnHScrolled = [this](ui::TComponent *) { ++HScrolled; };
    }

    // n paragraphs of one 20-pixel line each (style 0, "ab").
    void Fill(int32_t n) {
        // Paragraphs are added to those already there, so a second call makes the document longer.
        // Starting from an empty document the height is 20 * n + 10 pixels, the 10 being the top
        // and bottom margins.
        for (int32_t i = 0; i < n; ++i) {
            View->AddNL(u"ab", 0, 0);
        }
        View->Format();
    }

    // Declared before Form because members are destroyed in reverse order: the form goes first,
    // while the style given to the viewer still exists.
    test::TLayoutStyle Style;
    ui::TForm Form;
    TViziVodu *View;
    int VScrolled = 0;
    int HScrolled = 0;
};

} // namespace

TEST(ScrollBarInfo, ClampsThePositionToTheRangeLessThePageAndHidesWhenThePageCoversIt) {
    TVDScrollBarInfo bar;
    bar.Visible = true;
    // The range 0 to 99 holds 100 positions and a page shows 10 of them, so the last position that
    // still fills a page is 99 - 10 + 1 = 90.
    bar.Set(0, 99, 10, 500);
    EXPECT_EQ(bar.Pos, 90);
    EXPECT_TRUE(bar.Shown());
    bar.Set(0, 99, 10, -5);
    EXPECT_EQ(bar.Pos, 0);
    // Two positions, 0 and 1, fit in a page of 2, so nothing is left to scroll and the bar hides
    // although Visible is set. DisableNoScroll overrides that hiding.
    bar.Set(0, 1, 2, 0);
    EXPECT_FALSE(bar.Shown());
    bar.DisableNoScroll = true;
    EXPECT_TRUE(bar.Shown());
}

TEST(ScrollerWithoutWindow, BeforeTheWindowExistsTheStepIsOneAndBarsAreNotUpdated) {
    // No owner and no parent, so no window is made. The sizes passed to UpdateScrollBars are
    // dropped, the range stays empty and a later SetVPos has nowhere to go but 0.
    TViziVodu view(nullptr);
    EXPECT_EQ(view.GetVSmallStep(), 1);
    EXPECT_FALSE(view.WindowCreated());
    view.UpdateScrollBars(500, 70, true, true);
    EXPECT_EQ(view.XSize, 0);
    EXPECT_EQ(view.YSize, 0);
    view.SetVPos(5, true);
    EXPECT_EQ(view.VPos, 0);
}

TEST_F(Scroller, TheWindowMadeByAParentHasTheStepTen) {
    EXPECT_TRUE(View->WindowCreated());
    EXPECT_EQ(View->GetVSmallStep(), 10);
}

TEST_F(Scroller, FormattingPassesTheDocumentSizeToTheBars) {
    Fill(20); // 20 lines of 20 pixels and margins of 5: 410 pixels
    EXPECT_EQ(View->DocumentHeight(), 410);
    // 410 pixels at 10 per unit give 41 units. Positions count from 0, so Max is 40, and the
    // furthest scroll position is 41 less the page of 10.
    EXPECT_EQ(View->YSize, 41);
    EXPECT_EQ(View->GetVScrollBar().Max, 40);
    EXPECT_EQ(View->GetVScrollBar().Page, 10);
    EXPECT_TRUE(View->GetVScrollBar().Shown());
    EXPECT_EQ(View->GetVScrollMax(), 31);
}

TEST_F(Scroller, ADocumentShorterThanTheWindowKeepsTheTopAndHidesTheBar) {
    Fill(2);
    EXPECT_EQ(View->VPos, 0);
    // Two lines and the margins are 50 pixels, or 5 units, against a page of 10. The scroll range
    // is therefore empty, and a request for position 3 clamps back to 0 without raising an event.
    EXPECT_GT(View->GetVScrollBar().Page, View->GetVScrollBar().Max);
    EXPECT_FALSE(View->GetVScrollBar().Shown());
    View->SetVPos(3, true);
    EXPECT_EQ(View->VPos, 0);
    EXPECT_EQ(VScrolled, 0);
}

TEST_F(Scroller, SettingTheSamePositionRaisesNoEvent) {
    Fill(20);
    View->SetVPos(4, true);
    EXPECT_EQ(View->VPos, 4);
    EXPECT_EQ(VScrolled, 1);
    View->SetVPos(4, true);
    EXPECT_EQ(VScrolled, 1);
    // The event depends on the position after clamping: 1000 becomes 31, which differs from 4, so
    // exactly one more event is raised.
    View->SetVPos(1000, true);
    EXPECT_EQ(View->VPos, 31);
    EXPECT_EQ(VScrolled, 2);
}

TEST_F(Scroller, WithTheBarHiddenThePositionClampsToTheStoredRange) {
    Fill(20);
    View->SetVScrollVisible(false);
    EXPECT_EQ(View->GetVScrollMax(), 41 - 10);
    View->SetVPos(1000, true);
    EXPECT_EQ(View->VPos, 31);
    View->SetVPos(-3, true);
    EXPECT_EQ(View->VPos, 0);
}

TEST_F(Scroller, ScrollRequestsMoveByLinesPagesAndToTheEnds) {
    Fill(20);
    // The positions build on each other: a line is 1 unit and a page 10, giving 1, 11, 10, then
    // the end at 31, 21 and the top at 0. The closing SB_ENDSCROLL moves nothing.
    View->Perform(ui::WM_VSCROLL, ui::SB_LINEDOWN);
    EXPECT_EQ(View->VPos, 1);
    View->Perform(ui::WM_VSCROLL, ui::SB_PAGEDOWN);
    EXPECT_EQ(View->VPos, 11);
    View->Perform(ui::WM_VSCROLL, ui::SB_LINEUP);
    EXPECT_EQ(View->VPos, 10);
    View->Perform(ui::WM_VSCROLL, ui::SB_BOTTOM);
    EXPECT_EQ(View->VPos, 31);
    View->Perform(ui::WM_VSCROLL, ui::SB_PAGEUP);
    EXPECT_EQ(View->VPos, 21);
    View->Perform(ui::WM_VSCROLL, ui::SB_TOP);
    EXPECT_EQ(View->VPos, 0);
    View->Perform(ui::WM_VSCROLL, ui::SB_ENDSCROLL);
    EXPECT_EQ(View->VPos, 0);
}

TEST_F(Scroller, NavigationKeysScrollUnlessKeyboardScrollingIsOff) {
    Fill(20);
    View->Perform(ui::WM_KEYDOWN, ui::VK_NEXT);
    EXPECT_EQ(View->VPos, 10);
    View->Perform(ui::WM_KEYDOWN, ui::VK_DOWN);
    EXPECT_EQ(View->VPos, 11);
    View->Perform(ui::WM_KEYDOWN, ui::VK_END);
    EXPECT_EQ(View->VPos, 31);
    View->Perform(ui::WM_KEYDOWN, ui::VK_HOME);
    EXPECT_EQ(View->VPos, 0);
    View->KeyboardScroll = false;
    View->Perform(ui::WM_KEYDOWN, ui::VK_NEXT);
    EXPECT_EQ(View->VPos, 0);
}

TEST_F(Scroller, TrackingFollowsTheThumbOnlyWhenAllowed) {
    Fill(20);
    // The last argument tells a drag in progress (false) from the final drop (true). With tracking
    // off only the drop moves the view.
    View->TrackThumb(true, 7, false);
    EXPECT_EQ(View->VPos, 7);
    View->SetTracking(false);
    View->TrackThumb(true, 12, false);
    EXPECT_EQ(View->VPos, 7);
    View->TrackThumb(true, 12, true);
    EXPECT_EQ(View->VPos, 12);
}

// A thumb dragged beyond 65535 pixels lands where it was dropped: the position is read whole
// from the bar, not from the 16-bit field of the request.
TEST_F(Scroller, ThumbPositionsAreNotCutTo16Bits) {
    View->MinTextWidth = 100000;
    View->MaxTextWidth = 100000;
    Fill(3);
    // The text width of 100000 plus the side margins of 5 each. Cut to 16 bits, the position 70000
    // used below would come out as 4464.
    EXPECT_EQ(View->XSize, 100010);
    View->TrackThumb(false, 70000, false);
    EXPECT_EQ(View->HPos, 70000);
    EXPECT_EQ(HScrolled, 1);
    // Also clamped: the last horizontal position is the document's width less the 200 pixels of
    // the client area, or 99810.
    View->TrackThumb(false, 100005, true);
    EXPECT_EQ(View->HPos, 100010 - 200);
}

TEST_F(Scroller, HorizontalRequestsStepByTheSmallStepAndTheClientWidth) {
    View->MinTextWidth = 1000;
    Fill(3);
    // Three lines are only 70 pixels high, so no vertical bar narrows the client area: a line
    // moves 10 pixels and a page the full 200.
    View->Perform(ui::WM_HSCROLL, ui::SB_LINERIGHT);
    EXPECT_EQ(View->HPos, 10);
    View->Perform(ui::WM_HSCROLL, ui::SB_PAGERIGHT);
    EXPECT_EQ(View->HPos, 210);
    View->Perform(ui::WM_HSCROLL, ui::SB_RIGHT);
    EXPECT_EQ(View->HPos, 1010 - 200);
    View->Perform(ui::WM_HSCROLL, ui::SB_LEFT);
    EXPECT_EQ(View->HPos, 0);
}

namespace {

// The scroller's hook is a plain function pointer and cannot carry captured state, so the line
// count reaches WheelLines through this variable.
int32_t gWheelLines = 3;
int32_t WheelLines() {
    return gWheelLines;
}

// Replaces the wheel-lines hook for the length of a block. The destructor restores the hook but
// not gWheelLines, so scopes are used one after another, not nested.
struct WheelLinesScope {
    explicit WheelLinesScope(int32_t lines) {
        gWheelLines = lines;
        TVDScroller::GetWheelScrollLines = WheelLines;
    }
    ~WheelLinesScope() { TVDScroller::GetWheelScrollLines = Saved; }
    // This initializer runs before the constructor's body, so it holds the previous hook and not
    // WheelLines.
    int32_t (*Saved)() = TVDScroller::GetWheelScrollLines;
};

} // namespace

TEST_F(Scroller, TheWheelScrollsWheelStepTimesLinesByThreeUnitsPerNotch) {
    Fill(40);
    {
        WheelLinesScope lines(3);
        // The wheel's delta travels as a signed 16-bit value in the high word of the parameter,
        // and a negative one scrolls down. Going through uint16_t keeps its sign bits from
        // spreading above that word. Three lines give 2 * 3 / 3 = 2 units.
        View->Perform(ui::WM_MOUSEWHEEL, ui::WPARAM(uint16_t(-ui::WHEEL_DELTA)) << 16);
        EXPECT_EQ(View->VPos, 2);
        View->Perform(ui::WM_MOUSEWHEEL, ui::WPARAM(uint16_t(ui::WHEEL_DELTA)) << 16);
        EXPECT_EQ(View->VPos, 0);
    }
    {
        WheelLinesScope lines(1); // 2 / 3 rounds to 1
        View->Perform(ui::WM_MOUSEWHEEL, ui::WPARAM(uint16_t(-ui::WHEEL_DELTA)) << 16);
        EXPECT_EQ(View->VPos, 1);
    }
    {
        // The view is still at 1 from the block before, so a page of 10 units brings it to 11.
        WheelLinesScope lines(-1); // a page per notch
        View->Perform(ui::WM_MOUSEWHEEL, ui::WPARAM(uint16_t(-ui::WHEEL_DELTA)) << 16);
        EXPECT_EQ(View->VPos, 11);
    }
    {
        WheelLinesScope lines(0);
        View->Perform(ui::WM_MOUSEWHEEL, ui::WPARAM(uint16_t(-ui::WHEEL_DELTA)) << 16);
        EXPECT_EQ(View->VPos, 11);
    }
    // A wheel step of zero switches wheel scrolling off, here with the hook that was installed
    // before the scopes.
    View->SetWheelStep(0);
    View->Perform(ui::WM_MOUSEWHEEL, ui::WPARAM(uint16_t(-ui::WHEEL_DELTA)) << 16);
    EXPECT_EQ(View->VPos, 11);
}

TEST_F(Scroller, InsertedControlsMoveWithTheViewAndKeepTheirTruePlaceInTheTag) {
    Fill(40);
    auto *c = new ui::TWinControl(View);
    c->SetParent(View);
    c->SetBounds(3, 50, 10, 10);
    c->SetTag(50);
    // Three units are 30 pixels, so both the control's top and its tag go from 50 to 20.
    View->SetVPos(3, true);
    EXPECT_EQ(c->GetTop(), 20);
    EXPECT_EQ(c->GetTag(), 20);
    // Only the tag is changed, to a place far down the document. Scrolling back adds 30 to it,
    // while the control's real top stops at 10000. The tag thus keeps the true place that the top
    // can no longer hold.
    c->SetTag(20000);
    View->SetVPos(0, true);
    EXPECT_EQ(c->GetTag(), 20030);
    EXPECT_EQ(c->GetTop(), 10000);
}

TEST_F(Scroller, ADocumentTwoMillionPixelsTallGetsTheStep63) {
    Fill(1);
    // The height is written directly, without formatting, to try sizes that would be slow to
    // build. A step of 63 makes about 31746 units of it, where 62 would make 32258.
    View->GetVDData().DocumentHeight = 2000000;
    View->GetVDData().AdjustVScrollUnits();
    EXPECT_EQ(View->GetVSmallStep(), 63);
    // At 10 pixels this height is exactly 32000 units, so the step returns from 63 to 10, and
    // adjusting again changes nothing.
    View->GetVDData().DocumentHeight = 320000;
    View->GetVDData().AdjustVScrollUnits();
    EXPECT_EQ(View->GetVSmallStep(), 10);
    View->GetVDData().AdjustVScrollUnits();
    EXPECT_EQ(View->GetVSmallStep(), 10);
}

TEST_F(Scroller, StepsThatWouldMakeTooManyUnitsOrAreNotPositiveAreIgnored) {
    Fill(1);
    View->SetVSmallStep(0);
    EXPECT_EQ(View->GetVSmallStep(), 10);
    View->SetVSmallStep(-4);
    EXPECT_EQ(View->GetVSmallStep(), 10);
    View->GetVDData().DocumentHeight = 400000;
    View->SetVSmallStep(12); // 33333 units
    EXPECT_EQ(View->GetVSmallStep(), 10);
    // 400000 / 13 is 30769 units, few enough to be accepted.
    View->SetVSmallStep(13);
    EXPECT_EQ(View->GetVSmallStep(), 13);
    View->SetVSmallStep(10); // 40000 units
    EXPECT_EQ(View->GetVSmallStep(), 13);
    // The limit on the number of units holds only while the vertical bar is visible: with it
    // hidden, the 40000 units refused above are taken.
    View->SetVScrollVisible(false);
    View->SetVSmallStep(10);
    EXPECT_EQ(View->GetVSmallStep(), 10);
}

TEST_F(Scroller, ATouchPanMovesTheViewWithTheFinger) {
    Fill(100); // 2010 pixels, 201 units
    View->SetVPos(50, true);
    // Sends one pan step as the gesture message would bring it. The message carries a pointer to
    // the local info, which is valid only during the Perform call.
    const auto pan = [this](int32_t x, int32_t y, ui::TInteractiveGestureFlags flags) {
        ui::TGestureEventInfo info;
        info.GestureID = ui::igPan;
        info.Location = {x, y};
        info.Flags = flags;
        return View->Perform(ui::CM_GESTURE, 0, ui::LPARAM(&info));
    };
    EXPECT_EQ(pan(100, 80, {ui::gfBegin}), 1);
    EXPECT_EQ(View->VPos, 50);
    pan(100, 55, {}); // 25 pixels up: 2 units (towards zero)
    EXPECT_EQ(View->VPos, 52);
    // The distance is measured from where the pan began, not from the last step, so rounding does
    // not add up: 50 - 3 = 47, whereas 60 pixels back from 52 would give 46.
    pan(100, 115, {ui::gfEnd}); // 35 pixels down from the start: 3 units back
    EXPECT_EQ(View->VPos, 47);
    ui::TGestureEventInfo zoom;
    zoom.GestureID = ui::igZoom;
    EXPECT_EQ(View->Perform(ui::CM_GESTURE, 0, ui::LPARAM(&zoom)), 0);
}

// The class library's middle press: the view is pannable, and the panning window's ticks scroll
// it a line (a unit) at a time through its scroll requests.
TEST_F(Scroller, AMiddlePressPansTheViewDownTheDocument) {
    Fill(100);
    View->Perform(ui::WM_MBUTTONDOWN, ui::MK_MBUTTON, ui::MakeLParam(100, 50));
    ui::TPanningWindow &pan = ui::PanningWindow();
    ASSERT_TRUE(pan.GetIsPanning());
    // The panning window receives the mouse move, so the viewer's point is converted through the
    // screen into that window's coordinates.
    const gfx::TPoint at = pan.ScreenToClient(View->ClientToScreen({100, 110}));
    pan.Perform(ui::WM_MOUSEMOVE, 0, ui::MakeLParam(at.X, at.Y));
    // The ticks are fired by hand, so the test does not depend on real time.
    for (int i = 0; i < 8; ++i) {
        pan.FireTimerForTesting(ui::TPanningWindow::TimerId);
    }
    // Ends the pan before the fixture destroys the viewer being panned.
    pan.StopPanning();
    EXPECT_EQ(View->VPos, 8); // 60 pixels away: a line a tick
    EXPECT_EQ(VScrolled, 8);
}

namespace {

struct TSilentScroller : TViziVodu {
    using TViziVodu::TViziVodu;
    // The flag is set only around the message, since the focus handling reads it while the message
    // is being processed.
    void Focus(bool silent) {
        FSilentFocusing = silent;
        Perform(ui::WM_SETFOCUS);
        FSilentFocusing = false;
    }
};

} // namespace

TEST_F(Scroller, SilentFocusingSkipsTheEnterHandling) {
    auto *v = new TSilentScroller(&Form);
    v->SetParent(&Form);
    int entered = 0;
    v->OnEnter = [&](ui::TComponent *) { ++entered; };
    v->Focus(true);
    EXPECT_EQ(entered, 0);
    v->Focus(false);
    EXPECT_EQ(entered, 1);
}

TEST_F(Scroller, PaintingToACanvasDrawsWhatTheWindowShows) {
    Style.SetColor(gfx::clWhite);
    Style.GI->DrawGlyphBoxes = true;
    Fill(3);
    gfx::TBitmap shot = View->GrabForTesting();
    // Larger than the 200 by 100 view by 10 pixels at each side and 5 above and below. The red
    // left there shows that painting at the offset (10, 5) stays off the margin.
    gfx::TBitmap copy(220, 110);
    copy.GetCanvas().GetBrush().SetColor(gfx::clRed);
    copy.GetCanvas().FillRect(gfx::Rect(0, 0, 220, 110));
    View->PaintTo_(copy.GetCanvas(), 10, 5);
    for (int y = 0; y < 100; y += 3) {
        for (int x = 0; x < 200; x += 3) {
            ASSERT_EQ(copy.GetCanvas().GetPixel(10 + x, 5 + y), shot.GetCanvas().GetPixel(x, y))
                << x << "," << y;
        }
    }
    EXPECT_EQ(copy.GetCanvas().GetPixel(5, 2), gfx::clRed);
}

// The bars are the window's own: shown, they narrow the client area, and the document is
// formatted for what remains; the thumb's drag arrives as scroll requests.
TEST_F(Scroller, TheVerticalBarAppearsBesideALongDocumentAndNarrowsTheText) {
    const int32_t bar = ui::TWinControl::ScrollBarSize();
    ASSERT_GT(bar, 0);
    View->AddNL(u"aaaa bbbb cccc dddd", 0, 0); // 190 pixels: one line in 190
    View->Format();
    EXPECT_FALSE(View->GetWindowScrollBar(ui::sbVertical).Shown);
    EXPECT_EQ(View->GetClientWidth(), 200);
    EXPECT_EQ(View->GetVDData().DrawItems.Count(), 1);
    // Eleven lines need 230 pixels in a window of 100, so the bar appears and formatting has to
    // run for the narrower width.
    Fill(10);
    ASSERT_TRUE(View->GetWindowScrollBar(ui::sbVertical).Shown);
    EXPECT_EQ(View->GetClientWidth(), 200 - bar);
    EXPECT_EQ(View->GetVDData().DrawItems.Count(), 12); // the first paragraph wraps now
    const ui::TWindowScrollBar v = View->GetWindowScrollBar(ui::sbVertical);
    EXPECT_EQ(v.Max, View->YSize - 1);
    EXPECT_EQ(v.Page, 100 / 10);
    // Only with WB_SHOT set in the environment: saves a picture with both bars for looking at. It
    // also adds a paragraph and turns word wrap off for the checks that follow.
    if (getenv("WB_SHOT")) {
        View->SetHScrollVisible(true);
        View->MaxTextWidth = 0;
        View->AddNL(u"wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", 0, 0);
        View->GetVDData().SetOptions(View->GetOptions() - TVDOptions{});
        View->WordWrap = false;
        View->Format();
        View->GrabForTesting().SaveToFile(u"/tmp/viewer_bars.png");
    }
    // A drag must move the view and the window's own bar together.
    View->TrackThumb(true, 7, false);
    EXPECT_EQ(View->GetWindowScrollBar(ui::sbVertical).Pos, 7);
    EXPECT_EQ(View->VPos, 7);
    // The document shrinking below the window takes the bar away again.
    View->Clear();
    View->AddNL(u"a", 0, 0);
    View->Format();
    EXPECT_FALSE(View->GetWindowScrollBar(ui::sbVertical).Shown);
    EXPECT_EQ(View->GetClientWidth(), 200);
}
