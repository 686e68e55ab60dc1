// Dragging between the program's controls through the controls' mouse and key messages: when a
// drag starts, what the targets on the way hear, the drop, the source's end, the cursor,
// Escape, and drag objects of the program's.
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ui;

namespace {

// Source, Taker (accepts; holds a disabled panel Inner) and Refuser (refuses) side by side on a
// form without a frame; points are in the form's client area.
struct TDragFixture : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TPanel *Source = Add(Form.get(), 10, 10, 40, 40);
    TPanel *Taker = Add(Form.get(), 100, 10, 80, 80);
    TPanel *Inner = Add(Taker, 10, 10, 20, 20);
    TPanel *Refuser = Add(Form.get(), 200, 10, 80, 80);
    std::vector<std::string> Log;

    void SetUp() override {
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 100, 300, 200);
        Inner->SetEnabled(false);
        Source->SetDragMode(dmAutomatic);
        Source->OnStartDrag = [this](TComponent *, TDragObject *&) { Log.push_back("start"); };
        Source->OnEndDrag = [this](TComponent *, rtl::TPersistent *target, int32_t x, int32_t y) {
            Log.push_back("end " + Name(target) + At(x, y));
        };
        for (TPanel *p : {Taker, Refuser, Inner}) {
            p->OnDragOver = [this, p](TComponent *, rtl::TPersistent *source, int32_t x, int32_t y,
                                      TDragState state, bool &accept) {
                static const char *const states[] = {"enter", "leave", "move"};
                Log.push_back(Name(p) + " " + states[state] + At(x, y));
                accept = p != Refuser && source != nullptr;
            };
            p->OnDragDrop = [this, p](TComponent *, rtl::TPersistent *source, int32_t x,
                                      int32_t y) {
                Log.push_back(Name(p) + " drop " + Name(source) + At(x, y));
            };
        }
        Form->Show();
    }
    void TearDown() override {
        SetDragImmediate(true);
        CancelDrag();
    }
    static TPanel *Add(TWinControl *parent, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto *p = new TPanel(parent);
        p->SetParent(parent);
        p->SetBounds(x, y, w, h);
        return p;
    }
    std::string Name(const rtl::TPersistent *o) const {
        return o == nullptr   ? "nil"
               : o == Source  ? "Source"
               : o == Taker   ? "Taker"
               : o == Refuser ? "Refuser"
               : o == Inner   ? "Inner"
                              : "other";
    }
    static std::string At(int32_t x, int32_t y) {
        std::string s(" ");
        s += std::to_string(x);
        s += ",";
        return s + std::to_string(y);
    }
    // A mouse message to the source, which holds the mouse while it is dragged.
    void Mouse(uint32_t msg, gfx::TPoint formPoint) {
        const gfx::TPoint p = Source->ScreenToClient(Form->ClientToScreen(formPoint));
        Source->Perform(msg, msg == WM_LBUTTONUP ? WPARAM(0) : WPARAM(MK_LBUTTON),
                        MakeLParam(p.X, p.Y));
    }
};

// Escape: the key pressed on the form; EscapeMessage: its message sent to another control.
enum TStepKind : uint8_t { Move, Release, Escape, EscapeMessage };
struct TStep {
    TStepKind Kind;
    gfx::TPoint At;
};

struct TDragCase {
    const char *Name;
    // -1: the press drags by itself (DragMode dmAutomatic, immediate as given); else the
    // press handler calls BeginDrag(false, threshold).
    int32_t Threshold;
    bool Immediate;
    std::vector<TStep> Steps;
    std::vector<std::string> Expected;
};

const TDragCase DragCases[] = {
    {"OntoATaker",
     -1,
     true,
     {{Move, {120, 30}}, {Release, {125, 35}}},
     {"start", "Taker enter 20,20", "Taker move 20,20", "Taker move 25,25",
      "Taker drop Source 25,25", "end Taker 25,25"}},
    {"OntoARefuser",
     -1,
     true,
     {{Move, {220, 30}}, {Release, {220, 30}}},
     {"start", "Refuser enter 20,20", "Refuser move 20,20", "Refuser move 20,20",
      "Refuser leave 20,20", "end nil 0,0"}},
    {"PastARefuserOntoATaker",
     -1,
     true,
     {{Move, {220, 30}}, {Move, {130, 40}}, {Release, {130, 40}}},
     {"start", "Refuser enter 20,20", "Refuser move 20,20", "Refuser leave -70,30",
      "Taker enter 30,30", "Taker move 30,30", "Taker move 30,30", "Taker drop Source 30,30",
      "end Taker 30,30"}},
    {"ADisabledControlLeavesTheDropToItsParent",
     -1,
     true,
     {{Release, {115, 25}}},
     {"start", "Taker enter 15,15", "Taker move 15,15", "Taker drop Source 15,15",
      "end Taker 15,15"}},
    {"OntoAControlWithoutDragOverHandler",
     -1,
     true,
     {{Move, {250, 150}}, {Release, {250, 150}}},
     {"start", "end nil 0,0"}},
    {"EscapeCancels",
     -1,
     true,
     {{Move, {120, 30}}, {Escape, {}}, {Move, {125, 35}}, {Release, {125, 35}}},
     {"start", "Taker enter 20,20", "Taker move 20,20", "Taker leave 20,20", "end nil 0,0"}},
    {"EscapeToAnyControlCancels",
     -1,
     true,
     {{Move, {120, 30}}, {EscapeMessage, {}}, {Release, {120, 30}}},
     {"start", "Taker enter 20,20", "Taker move 20,20", "Taker leave 20,20", "end nil 0,0"}},
    {"NotImmediateStartsPastTheThreshold",
     -1,
     false,
     {{Move, {24, 24}}, {Move, {120, 30}}, {Release, {120, 30}}},
     {"start", "Taker enter 20,20", "Taker move 20,20", "Taker move 20,20",
      "Taker drop Source 20,20", "end Taker 20,20"}},
    {"AReleaseBeforeTheThresholdDropsNothing",
     -1,
     false,
     {{Move, {24, 24}}, {Release, {24, 24}}},
     {"start", "end nil 0,0"}},
    {"BeginDragWaitsForItsThreshold",
     100,
     true,
     {{Move, {115, 25}}, {Move, {121, 25}}, {Release, {121, 25}}},
     {"start", "Taker enter 21,15", "Taker move 21,15", "Taker move 21,15",
      "Taker drop Source 21,15", "end Taker 21,15"}},
};

struct TDragCases : TDragFixture, ::testing::WithParamInterface<TDragCase> {};

} // namespace

// The press is at (20, 20), inside the source.
TEST_P(TDragCases, TargetsHearTheDragAndTheSourceItsEnd) {
    const TDragCase &c = GetParam();
    SetDragImmediate(c.Immediate);
    if (c.Threshold >= 0) {
        Source->SetDragMode(dmManual);
        Source->OnMouseDown = [&](TComponent *, TMouseButton, TShiftState, int32_t, int32_t) {
            Source->BeginDrag(false, c.Threshold);
        };
    }
    Mouse(WM_LBUTTONDOWN, {20, 20});
    EXPECT_TRUE(Source->Dragging());
    for (const TStep &s : c.Steps) {
        if (s.Kind == Escape) {
            Form->KeyPressForTesting(VK_ESCAPE);
        } else if (s.Kind == EscapeMessage) {
            EXPECT_EQ(Refuser->Perform(WM_KEYDOWN, VK_ESCAPE), 1);
        } else {
            Mouse(s.Kind == Move ? WM_MOUSEMOVE : WM_LBUTTONUP, s.At);
        }
    }
    EXPECT_EQ(Log, c.Expected);
    EXPECT_FALSE(Source->Dragging());
}

INSTANTIATE_TEST_SUITE_P(Drags, TDragCases, ::testing::ValuesIn(DragCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// The source shows its drag cursor over a target that accepts, crNoDrop elsewhere, and its own
// cursor again when the drag is over.
TEST_F(TDragFixture, TheCursorTellsWhetherTheTargetTakesTheDrop) {
    Source->SetCursor(crHandPoint);
    Source->SetDragCursor(crMultiDrag);
    Mouse(WM_LBUTTONDOWN, {20, 20});
    EXPECT_EQ(GetShownCursor(*Source), crNoDrop) << "the source does not take itself";
    Mouse(WM_MOUSEMOVE, {120, 30});
    EXPECT_EQ(GetShownCursor(*Source), crMultiDrag);
    Mouse(WM_MOUSEMOVE, {220, 30});
    EXPECT_EQ(GetShownCursor(*Source), crNoDrop);
    Mouse(WM_LBUTTONUP, {220, 30});
    EXPECT_EQ(GetShownCursor(*Source), crHandPoint);
}

// Escape ends the drag before the form takes it as its Cancel button's key; once the drag is
// over, Escape clicks the button again.
TEST_F(TDragFixture, EscapeDuringADragIsNotTheCancelButtonsKey) {
    auto *cancel = new TButton(Form.get());
    cancel->SetParent(Form.get());
    cancel->SetBounds(10, 150, 60, 25);
    cancel->SetCancel(true);
    int clicks = 0;
    cancel->OnClick = [&](TComponent *) { ++clicks; };
    Mouse(WM_LBUTTONDOWN, {20, 20});
    Form->KeyPressForTesting(VK_ESCAPE);
    EXPECT_FALSE(Source->Dragging());
    EXPECT_EQ(clicks, 0);
    Form->KeyPressForTesting(VK_ESCAPE);
    EXPECT_EQ(clicks, 1);
}

// A drag object from OnStartDrag stands for the source: targets get it, its cursor shows, it
// hears where it was dropped; the source still hears of the end.
TEST_F(TDragFixture, ADragObjectOfTheProgramsStandsForTheSource) {
    struct TItems : TDragObject {
        std::string Result;
        TCursor GetDragCursor(bool accepted, int32_t, int32_t) override {
            return accepted ? crHandPoint : crNo;
        }
        void Finished(rtl::TPersistent *, int32_t x, int32_t y, bool accepted) override {
            Result = (accepted ? "accepted" : "refused") + At(x, y);
        }
    } items;
    Source->OnStartDrag = [&](TComponent *, TDragObject *&object) { object = &items; };
    Mouse(WM_LBUTTONDOWN, {20, 20});
    EXPECT_EQ(GetShownCursor(*Source), crNo);
    Mouse(WM_MOUSEMOVE, {120, 30});
    EXPECT_EQ(GetShownCursor(*Source), crHandPoint);
    Mouse(WM_LBUTTONUP, {120, 30});
    EXPECT_EQ(Log,
              (std::vector<std::string>{"Taker enter 20,20", "Taker move 20,20", "Taker move 20,20",
                                        "Taker drop other 20,20", "end Taker 20,20"}));
    EXPECT_EQ(items.Result, "accepted 20,20");
}

// A handler may free the control it is about, or end the drag: the drag goes on without it.
TEST_F(TDragFixture, ATargetFreedByItsDropHandlerIsNoTargetOfTheEnd) {
    Taker->OnDragDrop = [this](TComponent *, rtl::TPersistent *, int32_t, int32_t) {
        TDragFixture *self = this; // the handler goes with the panel
        delete self->Taker;
        self->Taker = self->Inner = nullptr;
    };
    Mouse(WM_LBUTTONDOWN, {20, 20});
    Mouse(WM_MOUSEMOVE, {120, 30});
    Mouse(WM_LBUTTONUP, {120, 30});
    EXPECT_EQ(Log.back(), "end nil 0,0");
}

TEST_F(TDragFixture, EndDragInADragOverHandlerDropsOnTheTargetThatAccepted) {
    int moves = 0;
    Taker->OnDragOver = [&](TComponent *, rtl::TPersistent *, int32_t x, int32_t y,
                            TDragState state, bool &) { // accepts: the handler is set
        Log.push_back(std::string(state == dsDragMove ? "move" : "other") + At(x, y));
        if (state == dsDragMove && ++moves == 2) {
            Source->EndDrag(true);
        }
    };
    Mouse(WM_LBUTTONDOWN, {20, 20});
    Mouse(WM_MOUSEMOVE, {120, 30});
    Mouse(WM_MOUSEMOVE, {125, 35});
    EXPECT_FALSE(Source->Dragging());
    Mouse(WM_LBUTTONUP, {125, 35});
    EXPECT_EQ(Log, (std::vector<std::string>{"start", "other 20,20", "move 20,20", "move 25,25",
                                             "Taker drop Source 25,25", "end Taker 25,25"}));
}
