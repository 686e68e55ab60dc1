// The form's keyboard handling: dialog keys and accelerators offered to every control, focus
// notifications, Tab order, arrows, keyboard cues, and partial repaints of own-drawn controls.
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace ui;

namespace {

// An own-drawn control that takes dialog keys and accelerators as the styled buttons do and
// records what reaches it.
struct OwnButton : TCustomControl {
    // The one pointer passed serves as both owner and parent, so a button is a child of its form
    // as soon as it exists. That fixes its place in the child order, which the arrow test depends
    // on.
    OwnButton(TWinControl *parent, const char16_t *caption, int32_t left) : TCustomControl(parent) {
        SetParent(parent);
        SetBounds(left, 10, 60, 25);
        SetCaption(caption);
        SetTabStop(true);
    }
    bool isDefault = false;
    bool otherButtonFocused = false; // a push button other than this one has the focus
    // Answer to WM_GETDLGCODE. With 0 the control asks for no keys, so Tab, arrows and plain
    // characters are the form's to use; a test sets a DLGC_WANT flag to claim some of them.
    LRESULT dialogCode = 0;
    int clicks = 0;
    std::vector<TControl *> focusNotes;
    std::vector<WPARAM> uiStates;
    std::vector<uint16_t> keys;
    std::vector<char16_t> chars;

    // Messages whose case returns never reach the base class, so the recorded behaviour is the
    // whole behaviour for them. A Result of 1 tells the sender that the key was taken; a declined
    // key leaves Result as it came, so the next control can be asked.
    void Dispatch(TMessage &m) override {
        switch (m.Msg) {
        case WM_GETDLGCODE:
            m.Result = dialogCode;
            return;
        case CM_DIALOGKEY:
            // LParam is non-zero when Shift is held, and that is what makes the button decline
            // Shift+Enter. The focus flag was worked out earlier, at the last CM_FOCUSCHANGED, and
            // is not asked for again here.
            if (m.WParam == VK_RETURN && isDefault && !otherButtonFocused && m.LParam == 0) {
                ++clicks;
                m.Result = 1;
            }
            return;
        case CM_DIALOGCHAR:
            if (IsAccel(char16_t(m.WParam), GetCaption())) {
                ++clicks;
                m.Result = 1;
            }
            return;
        case CM_FOCUSCHANGED: {
            auto *focused = reinterpret_cast<TWinControl *>(m.LParam);
            focusNotes.push_back(focused);
            // Either flag marks a push button, whether or not it is the current default. An edit,
            // or an OwnButton whose dialogCode is 0, reports neither, so this button goes on
            // answering Enter for them.
            otherButtonFocused =
                focused != this && (focused->Perform(WM_GETDLGCODE) &
                                    (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
            return;
        }
        case WM_UPDATEUISTATE:
            uiStates.push_back(m.WParam);
            return;
        case WM_CHAR:
            // Noted and then passed on, unlike the cases above: the base class still handles the
            // character.
            chars.push_back(char16_t(m.WParam));
            break;
        default:
            break;
        }
        TCustomControl::Dispatch(m);
    }

protected:
    void KeyDown(uint16_t &key, TShiftState shift) override {
        // The key is a reference that the base class or a handler may change, so it is recorded
        // before the call to keep the value that arrived.
        keys.push_back(key);
        TCustomControl::KeyDown(key, shift);
    }
};

// A shown form holding an edit, an own-drawn default button "&Reload" and a native cancel
// button "&Close", created in that order.
struct KeyboardForm : ::testing::Test {
    // Declared first because the controls below take it as their owner in their own initialisers.
    // The owner frees them, which is why they are held as plain pointers.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TEdit *edit = new TEdit(form.get());
    OwnButton *reload = new OwnButton(form.get(), u"&Reload", 150);
    TButton *close = new TButton(form.get());
    int closeClicks = 0;
    std::vector<uint16_t> editKeys;

    void SetUp() override {
        // The edit and the close button get their parent only here, after the constructor of
        // reload has already set its own. The child order is therefore reload, edit, close,
        // although the edit was created first.
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 120, 21);
        edit->OnKeyDown = [this](TComponent *, uint16_t &key, TShiftState) {
            editKeys.push_back(key);
        };
        reload->isDefault = true;
        close->SetParent(form.get());
        close->SetBounds(220, 10, 75, 25);
        close->SetCaption(u"&Close");
        close->SetCancel(true);
        close->OnClick = [this](TComponent *) { ++closeClicks; };
        form->Show();
        // Each test starts with the focus in the edit. This also leaves focus notes in reload
        // before the test body runs.
        Focus(edit);
    }
    static void Focus(TWinControl *c) {
        c->SetFocus();
        // Lets pending focus events run, so that a key sent next meets controls that have already
        // been told of the change.
        Application->ProcessMessages();
    }
};

} // namespace

TEST_F(KeyboardForm, EnterInAnEditClicksTheOwnDrawnDefaultButton) {
    edit->KeyPressForTesting(VK_RETURN);
    EXPECT_EQ(reload->clicks, 1);
    // The form takes a dialog key before the control's handlers see it.
    EXPECT_TRUE(editKeys.empty());
    // With Shift the button declines, so the key goes on to the edit.
    edit->KeyPressForTesting(VK_RETURN, {ssShift});
    EXPECT_EQ(reload->clicks, 1);
    EXPECT_EQ(editKeys, std::vector<uint16_t>{VK_RETURN});
}

TEST_F(KeyboardForm, EscapeInAnOwnDrawnControlClicksTheNativeCancelButton) {
    Focus(reload);
    // Reload is offered Escape as well, but its CM_DIALOGKEY case answers only Enter and leaves
    // Result alone, so the key goes on to the cancel button.
    reload->KeyPressForTesting(VK_ESCAPE);
    EXPECT_EQ(closeClicks, 1);
    EXPECT_TRUE(reload->keys.empty());
}

TEST_F(KeyboardForm, EnterOnAFocusedNativeButtonClicksThatButton) {
    // Focusing the native button makes reload query its dialog code, find a push button flag and
    // set otherButtonFocused. Without that, Enter would click reload.
    Focus(close);
    close->KeyPressForTesting(VK_RETURN);
    EXPECT_EQ(closeClicks, 1);
    EXPECT_EQ(reload->clicks, 0) << "the default yields while another push button is focused";
    // The edit reports no push button flag, so this focus change clears otherButtonFocused and
    // reload answers Enter again.
    Focus(edit);
    edit->KeyPressForTesting(VK_RETURN);
    EXPECT_EQ(reload->clicks, 1);
}

TEST_F(KeyboardForm, AnOwnDrawnControlThatWantsAllKeysKeepsEnter) {
    auto *grid = new OwnButton(form.get(), u"Grid", 300);
    // Set before the focus moves, because reload reads this code on the focus change. It holds no
    // push button flag, so reload would still click if it were offered Enter; zero clicks shows
    // that the form did not offer it.
    grid->dialogCode = DLGC_WANTALLKEYS;
    Focus(grid);
    grid->KeyPressForTesting(VK_RETURN);
    EXPECT_EQ(reload->clicks, 0);
    EXPECT_EQ(grid->keys, std::vector<uint16_t>{VK_RETURN});
}

TEST_F(KeyboardForm, AcceleratorsClickTheButtonWhoseCaptionMarksThem) {
    struct Case {
        const char *name;
        bool focusOwnDrawn;
        uint16_t key;
        TShiftState shift;
        int reloadClicks, closeClicks;
    };
    // Each row gives the focused control, the key, the modifiers and the clicks expected on reload
    // and close. The same R is text in the edit, which wants characters, but an accelerator on
    // reload, whose dialogCode is 0.
    const Case cases[] = {
        {"Alt+R in the edit", false, 'R', {ssAlt}, 1, 0},
        {"R in the edit is typed", false, 'R', {}, 0, 0},
        {"R on a control taking no characters", true, 'R', {}, 1, 0},
        {"Alt+X marks nothing", false, 'X', {ssAlt}, 0, 0},
        {"Ctrl+Alt+R is AltGr typing", false, 'R', {ssCtrl, ssAlt}, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The fixture is shared by all rows, so the counts and the edit's text from the row before
        // must go first.
        reload->clicks = closeClicks = 0;
        edit->SetText(u"");
        // The cast gives both branches a common type; pointers to OwnButton and TEdit do not
        // convert to each other.
        TWinControl *target = k.focusOwnDrawn ? static_cast<TWinControl *>(reload) : edit;
        Focus(target);
        target->KeyPressForTesting(k.key, k.shift);
        EXPECT_EQ(reload->clicks, k.reloadClicks);
        EXPECT_EQ(closeClicks, k.closeClicks);
    }
    EXPECT_TRUE(reload->chars.empty()) << "a character taken as accelerator is not typed";
}

TEST_F(KeyboardForm, CharacterAcceleratorClicksANativeButton) {
    Focus(reload);
    // Reload has the focus but its caption marks R, so it declines C and the close button takes
    // it. This click is immediate and needs no waiting.
    reload->KeyPressForTesting('C');
    EXPECT_EQ(closeClicks, 1);
    // Alt+C is the native button's own mnemonic: Qt clicks it (once, animated), and the key
    // is not offered again.
    Focus(edit);
    edit->KeyPressForTesting('C', {ssAlt});
    // The click comes from a timer; the bound is a time a loaded machine meets.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Stops at the second click, so the full minute is spent only on a failure. The pause keeps
    // the loop from spinning, and ProcessMessages lets the click's timer fire.
    while (closeClicks < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Application->ProcessMessages();
    }
    EXPECT_EQ(closeClicks, 2);
}

TEST(Accelerators, AreMarkedByASingleAmpersand) {
    // Case is ignored: a small r matches the marked capital R.
    EXPECT_TRUE(IsAccel(u'r', u"&Reload"));
    EXPECT_TRUE(IsAccel(u'R', u"Re&load") == false);
    EXPECT_TRUE(IsAccel(u'L', u"Re&load"));
    // A doubled ampersand stands for a literal one, so nothing is marked here. In the next caption
    // the first two are the literal and the third marks D.
    EXPECT_FALSE(IsAccel(u'd', u"R&&D"));
    EXPECT_TRUE(IsAccel(u'd', u"R&&&D"));
    // An ampersand at the end has no character after it to mark.
    EXPECT_FALSE(IsAccel(u'r', u"Reload&"));
    // Ignoring case has to work beyond ASCII too.
    EXPECT_TRUE(IsAccel(u'ф', u"&Файл"));
}

TEST_F(KeyboardForm, FocusChangesAreToldToEveryControlOnce) {
    Focus(close);
    Focus(reload);
    Focus(reload);
    Focus(edit);
    const std::vector<TControl *> expected{close, reload, edit};
    ASSERT_GE(reload->focusNotes.size(), expected.size());
    // Only the last three notes count, since the fixture's own focusing left earlier ones. Were
    // the repeated Focus(reload) announced again, the tail would read reload, reload, edit. The
    // size check above keeps end() - 3 within the vector.
    EXPECT_EQ(std::vector<TControl *>(reload->focusNotes.end() - 3, reload->focusNotes.end()),
              expected);
    EXPECT_EQ(form->GetActiveControl(), edit);
}

TEST_F(KeyboardForm, ANativeDefaultButtonYieldsEnterToAFocusedPushButton) {
    // Leaves the native button as the only default, so a click can come from nowhere else.
    reload->isDefault = false;
    auto *ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetLeft(300);
    ok->SetDefault(true);
    int okClicks = 0;
    ok->OnClick = [&](TComponent *) { ++okClicks; };
    edit->KeyPressForTesting(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(ok->Perform(WM_GETDLGCODE), LRESULT(DLGC_BUTTON | DLGC_DEFPUSHBUTTON));
    Focus(close);
    // Still set as the default, the button reports itself as an ordinary one while another push
    // button has the focus. Enter then belongs to close, and okClicks stays at 1.
    EXPECT_EQ(ok->Perform(WM_GETDLGCODE), LRESULT(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON));
    close->KeyPressForTesting(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(closeClicks, 1);
}

TEST_F(KeyboardForm, TabMovesThroughTabStopsInTabOrder) {
    // Tab order differs from creation order; a disabled, a hidden and a non-tab-stop control
    // are passed over, and a panel's children come in the panel's place.
    auto *panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(10, 50, 200, 60);
    auto *inner = new OwnButton(panel, u"Inner", 5);
    auto *disabled = new OwnButton(form.get(), u"Off", 300);
    disabled->SetEnabled(false);
    auto *hidden = new OwnButton(form.get(), u"Hidden", 300);
    hidden->Hide();
    auto *noStop = new OwnButton(form.get(), u"NoStop", 300);
    noStop->SetTabStop(false);
    // Gives the order reload, edit, panel, close. The panel itself is never focused; its slot
    // leads to inner.
    reload->SetTabOrder(0);
    edit->SetTabOrder(1);
    panel->SetTabOrder(2);
    close->SetTabOrder(3);
    Focus(reload);
    const std::vector<TWinControl *> forward{edit, inner, close, reload};
    for (TWinControl *next : forward) {
        // The key goes to whichever control is active, so each step starts where the last one
        // ended. The final step goes from close round to reload.
        form->GetActiveControl()->KeyPressForTesting(VK_TAB);
        Application->ProcessMessages();
        // The caption length names the step in a failure message: 5 is Inner, 6 is &Close and 7 is
        // &Reload.
        EXPECT_EQ(form->GetActiveControl(), next) << next->GetCaption().size();
    }
    // Backwards from the first control wraps to the last one.
    reload->KeyPressForTesting(VK_TAB, {ssShift});
    Application->ProcessMessages();
    EXPECT_EQ(form->GetActiveControl(), close);
    EXPECT_TRUE(reload->keys.empty()) << "Tab is not a key for a control that doesn't ask";
}

TEST_F(KeyboardForm, AControlAskingForTabOrArrowsKeepsThem) {
    struct Case {
        uint16_t key;
        LRESULT code;
        bool moves;
    };
    for (const Case &k :
         {Case{VK_TAB, 0, true}, Case{VK_TAB, DLGC_WANTTAB, false}, Case{VK_RIGHT, 0, true},
          Case{VK_RIGHT, DLGC_WANTARROWS, false}, Case{VK_DOWN, DLGC_WANTARROWS, false}}) {
        SCOPED_TRACE(k.key);
        // The code must be in place before the key is sent, since it decides whether the form or
        // the control gets it. Focus returns to reload each time because the row before may have
        // moved it.
        reload->dialogCode = k.code;
        reload->keys.clear();
        Focus(reload);
        reload->KeyPressForTesting(k.key);
        Application->ProcessMessages();
        EXPECT_EQ(form->GetActiveControl() != reload, k.moves);
        // One flag drives both checks: a key either moves the focus and is not seen by reload, or
        // reaches reload and leaves the focus alone.
        EXPECT_EQ(reload->keys.empty(), k.moves);
    }
}

TEST_F(KeyboardForm, ArrowsMoveAmongSiblingsWithoutTabStopsAndWrap) {
    // Children in order: reload (made with its parent), edit, close, plain.
    auto *plain = new OwnButton(form.get(), u"Plain", 300);
    plain->SetTabStop(false);
    Focus(close);
    // Right goes from close to plain, the last child; Down wraps to reload, the first; Left wraps
    // back to plain; Up returns to close. Plain is reached although Tab would skip it.
    const std::pair<uint16_t, TWinControl *> steps[] = {
        {VK_RIGHT, plain}, {VK_DOWN, reload}, {VK_LEFT, plain}, {VK_UP, close}};
    for (const auto &[key, next] : steps) {
        SCOPED_TRACE(key);
        form->GetActiveControl()->KeyPressForTesting(key);
        Application->ProcessMessages();
        EXPECT_EQ(form->GetActiveControl(), next);
    }
    // The edit wants arrows for its caret: they stay there.
    Focus(edit);
    edit->KeyPressForTesting(VK_RIGHT);
    Application->ProcessMessages();
    EXPECT_EQ(form->GetActiveControl(), edit);
}

TEST_F(KeyboardForm, KeyboardCuesAppearOnceWhenTheKeyboardNavigates) {
    EXPECT_FALSE(form->FocusCuesShown());
    edit->KeyPressForTesting('A');
    edit->KeyPressForTesting(VK_RETURN);
    EXPECT_TRUE(reload->uiStates.empty()) << "typing shows no cues";
    edit->KeyPressForTesting(VK_TAB);
    Application->ProcessMessages();
    // The low word holds the action and the high word the flags it applies to. Clearing the two
    // hide flags is what shows the cues.
    const WPARAM clearBoth = UIS_CLEAR | (WPARAM(UISF_HIDEFOCUS | UISF_HIDEACCEL) << 16);
    EXPECT_EQ(reload->uiStates, std::vector<WPARAM>{clearBoth});
    EXPECT_TRUE(form->FocusCuesShown());
    EXPECT_TRUE(form->AcceleratorsShown());
    reload->KeyPressForTesting(VK_TAB);
    // The cues are already showing, so a second Tab sends nothing more.
    EXPECT_EQ(reload->uiStates.size(), 1u);
    auto *later = new OwnButton(form.get(), u"Later", 300);
    // No events run between construction and this check, so the message arrived while the
    // constructor body was running, when OwnButton's Dispatch and its vectors were ready to record
    // it.
    EXPECT_EQ(later->uiStates, std::vector<WPARAM>{clearBoth}) << "a new control follows";
}

TEST(KeyboardCues, AltAndArrowsShowThemTooButOtherKeysDoNot) {
    struct Case {
        uint16_t key;
        TShiftState shift;
        bool shown;
    };
    for (const Case &k :
         {Case{VK_MENU, {ssAlt}, true}, Case{VK_DOWN, {}, true}, Case{'X', {ssAlt}, true},
          Case{VK_SPACE, {}, false}, Case{VK_ESCAPE, {}, false}}) {
        SCOPED_TRACE(k.key);
        // Cues stay on once shown, so each key needs a form of its own.
        TForm form(nullptr);
        auto *b = new OwnButton(&form, u"B", 10);
        form.Show();
        // Alt+X marks no caption here and still shows the cues: holding Alt is enough, without a
        // match.
        b->KeyPressForTesting(k.key, k.shift);
        EXPECT_EQ(!b->uiStates.empty(), k.shown);
        EXPECT_EQ(form.FocusCuesShown(), k.shown);
    }
}

namespace {

// Records the clip of each paint and whether points are visible in it; paints blue.
struct ClipProbe : TCustomControl {
    using TCustomControl::TCustomControl;
    std::vector<gfx::TRect> clips;
    std::vector<bool> between, inside;
    // Starts at a value other than clBlue, so a paint that never ran cannot pass for one that did.
    gfx::TColor readBack = -2;

protected:
    void Paint() override {
        gfx::TCanvas &c = GetCanvas();
        clips.push_back(c.GetClipRect());
        // This point lies in the gap between the two areas that the union test invalidates, and
        // (3, 3) lies inside the first of them. Both are asked before any drawing.
        between.push_back(c.PtVisible({12, 8}));
        inside.push_back(c.PtVisible({3, 3}));
        c.GetBrush().SetColor(gfx::clBlue);
        c.FillRect(GetClientRect());
        readBack = c.GetPixel(3, 3);
    }
};

// A probe of 40 x 30 on the shown form, its first paint made and forgotten.
ClipProbe *ShownProbe(TForm &form) {
    // The form owns the probe, so the returned pointer is good only while the form lives.
    auto *probe = new ClipProbe(&form);
    probe->SetParent(&form);
    probe->SetBounds(0, 0, 40, 30);
    form.Show();
    Application->ProcessMessages();
    probe->clips.clear();
    probe->between.clear();
    probe->inside.clear();
    return probe;
}

} // namespace

TEST(InvalidateRect, RepaintsTheUnionOfTheInvalidatedAreasOnly) {
    TForm form(nullptr);
    ClipProbe *probe = ShownProbe(form);
    probe->InvalidateRect(gfx::Rect(2, 2, 6, 6));
    probe->InvalidateRect(gfx::Rect(20, 10, 24, 14));
    probe->InvalidateRect(gfx::Rect(5, 5, 5, 9)); // empty: nothing
    Application->ProcessMessages();
    ASSERT_EQ(probe->clips.size(), 1u);
    // The clip rectangle is the bounding box of (2, 2, 6, 6) and (20, 10, 24, 14). The clip itself
    // is finer: (12, 8) is inside the box but in neither area, so it is not visible.
    EXPECT_EQ(probe->clips[0], gfx::Rect(2, 2, 24, 14));
    EXPECT_TRUE(probe->inside[0]);
    EXPECT_FALSE(probe->between[0]) << "between the two areas, within their bounds";
}

TEST(PaintCanvas, ReadsBackThePixelsOfThePaintInProgress) {
    TForm form(nullptr);
    auto *probe = new ClipProbe(&form);
    probe->SetParent(&form);
    probe->SetBounds(0, 0, 40, 30);
    form.Show();
    // Paint fills and reads back within the same call, so the pixel must come from the paint under
    // way and not from the screen. Repaint below checks the same by the other route.
    probe->GrabForTesting();
    EXPECT_EQ(probe->readBack, gfx::clBlue);
    probe->Repaint();
    EXPECT_EQ(probe->readBack, gfx::clBlue);
}

TEST(InvalidateRect, UpdatePaintsOnlyTheInvalidatedAreasAtOnce) {
    TForm form(nullptr);
    ClipProbe *probe = ShownProbe(form);
    probe->Update(); // nothing invalidated: nothing painted
    EXPECT_TRUE(probe->clips.empty());
    probe->InvalidateRect(gfx::Rect(2, 2, 6, 6));
    // Paints synchronously and uses up the invalidated area, so the event loop below finds nothing
    // left to do.
    probe->Update();
    ASSERT_EQ(probe->clips.size(), 1u) << "painted before the event loop runs";
    EXPECT_EQ(probe->clips[0], gfx::Rect(2, 2, 6, 6));
    Application->ProcessMessages();
    EXPECT_EQ(probe->clips.size(), 1u) << "the paint is not made twice";
    // Takes in the whole 40 x 30 client area, whatever was invalidated before, and paints it
    // before returning.
    probe->Repaint();
    ASSERT_EQ(probe->clips.size(), 2u);
    EXPECT_EQ(probe->clips[1], gfx::Rect(0, 0, 40, 30));
}
