// Step-by-step scenarios of the styled buttons (mouse, keys, groups) and their classic faces.
#include "controls/BvButton.h"

#include "platform/gfx/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Forms.h"

#include "tests/support/PixelColors.h"

#include <gtest/gtest.h>

namespace {

using wbtest::PixelRgb;
using wbtest::Rgb;
using namespace controls;
using gfx::RGB;

// Holds a form that is not shown at first: tests add their controls, then call Show if they need
// focus or input. Tests that only look at the painted face can leave it out, since PaintFaceBitmap
// is used on unshown buttons as well.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        FForm = std::make_unique<ui::TForm>(nullptr);
        FForm->SetBounds(0, 0, 400, 200);
    }
    // Sets a position but no size, so the button keeps its default of 75 x 25, on which the pixel
    // and mouse coordinates of the tests rest. The form is passed as owner, so tests do not delete
    // the button. A test may replace the OnClick set here.
    template <class T> T *Add(int x, int y, const char16_t *caption) {
        auto *b = new T(FForm.get());
        b->SetParent(FForm.get());
        b->SetLeft(x);
        b->SetTop(y);
        b->SetCaption(caption);
        b->OnClick = [this, b](ui::TComponent *) { FClicks.push_back(b); };
        return b;
    }
    void Show() {
        FForm->Show();
        ui::Application->ProcessMessages();
    }
    // Sends the message straight to the control with coordinates relative to it, wherever the real
    // pointer is. Moves carry MK_LBUTTON and so count as dragging; for the release the flag is
    // gone, as the button is then up.
    static void Mouse(ui::TControl *c, uint32_t msg, int x, int y) {
        c->Perform(msg, msg == ui::WM_LBUTTONUP ? 0u : uint32_t(ui::MK_LBUTTON),
                   ui::MakeLParam(x, y));
    }
    // Sends one half of a key press, so that the state between key down and key up can be checked;
    // KeyPressForTesting makes the whole press.
    static void Key(TBvCustomButton *b, uint32_t msg, uint16_t vk) { b->Perform(msg, vk, 0); }
    static void Focus(ui::TWinControl *c) {
        c->SetFocus();
        ui::Application->ProcessMessages();
    }
    // An edit below the buttons that records the keys reaching it.
    ui::TEdit *AddEdit() {
        auto *edit = new ui::TEdit(FForm.get());
        edit->SetParent(FForm.get());
        edit->SetBounds(10, 100, 120, 21);
        // The key is recorded but left unchanged. A key missing from FEditKeys was therefore taken
        // before it got to the edit.
        edit->OnKeyDown = [this](ui::TComponent *, uint16_t &key, ui::TShiftState) {
            FEditKeys.push_back(key);
        };
        return edit;
    }

    // The default button "OK", the button "Other" and an edit, on the shown form.
    struct TDefaultPair {
        TBvButton *def;
        TBvButton *other;
        ui::TEdit *edit;
    };
    TDefaultPair ShowDefaultPair() {
        TBvButton *def = Add<TBvButton>(10, 10, u"OK");
        def->SetDefault(true);
        // The elements of a braced list are evaluated from left to right, so "Other" is created
        // before the edit.
        TDefaultPair pair{def, Add<TBvButton>(100, 10, u"Other"), AddEdit()};
        Show();
        return pair;
    }

    std::unique_ptr<ui::TForm> FForm;
    // In the order of the clicks. The base class is used because native buttons are logged here
    // too.
    std::vector<ui::TComponent *> FClicks;
    std::vector<uint16_t> FEditKeys;
};

TEST_F(ButtonTest, PressMoveOutMoveInReleaseInsideClicks) {
    TBvButton *b = Add<TBvButton>(10, 10, u"Go");
    Show();
    Mouse(b, ui::WM_LBUTTONDOWN, 5, 5);
    EXPECT_TRUE(b->Focused());
    EXPECT_TRUE(b->IsPressedForTesting());
    // The press is kept while the pointer is outside, only its look is dropped, so moving back in
    // presses the button again without a new button-down.
    Mouse(b, ui::WM_MOUSEMOVE, 75, 5); // x = width is outside
    EXPECT_FALSE(b->IsPressedForTesting());
    // The last pixel still inside a button of 75 x 25.
    Mouse(b, ui::WM_MOUSEMOVE, 74, 24);
    EXPECT_TRUE(b->IsPressedForTesting());
    EXPECT_TRUE(FClicks.empty());
    Mouse(b, ui::WM_LBUTTONUP, 74, 24);
    EXPECT_FALSE(b->IsPressedForTesting());
    EXPECT_EQ(FClicks.size(), 1u);
}

// Leaves the button on two sides: past the left edge with x = -1, which must survive the packing
// into the message parameter as a negative number, and past the bottom with y = 25, the first row
// below the client area.
TEST_F(ButtonTest, ReleaseOutsideOrOnTheRowBelowDoesNotClick) {
    TBvButton *b = Add<TBvButton>(10, 10, u"Go");
    Show();
    Mouse(b, ui::WM_LBUTTONDOWN, 5, 5);
    Mouse(b, ui::WM_MOUSEMOVE, -1, 5);
    Mouse(b, ui::WM_LBUTTONUP, -1, 5);
    EXPECT_TRUE(FClicks.empty());
    Mouse(b, ui::WM_LBUTTONDOWN, 5, 5);
    Mouse(b, ui::WM_MOUSEMOVE, 5, 25); // Y = client height
    EXPECT_FALSE(b->IsPressedForTesting());
    Mouse(b, ui::WM_LBUTTONUP, 5, 25);
    EXPECT_TRUE(FClicks.empty());
    EXPECT_FALSE(b->IsPressedForTesting());
}

TEST_F(ButtonTest, DisabledButtonIgnoresTheMouse) {
    TBvButton *b = Add<TBvButton>(10, 10, u"Go");
    b->SetEnabled(false);
    Show();
    Mouse(b, ui::WM_LBUTTONDOWN, 5, 5);
    EXPECT_FALSE(b->IsPressedForTesting());
    Mouse(b, ui::WM_LBUTTONUP, 5, 5);
    EXPECT_TRUE(FClicks.empty());
}

TEST_F(ButtonTest, SpacePressesAndReleasesClick) {
    TBvButton *b = Add<TBvButton>(10, 10, u"Go");
    Show();
    b->SetFocus();
    // A whole press gives one click; the same key is then sent in halves to show that the click
    // comes with the key up and not with the key down.
    b->KeyPressForTesting(ui::VK_SPACE);
    EXPECT_EQ(FClicks.size(), 1u);
    FClicks.clear();
    Key(b, ui::WM_KEYDOWN, ui::VK_SPACE);
    EXPECT_TRUE(b->IsPressedForTesting());
    Key(b, ui::WM_KEYUP, ui::VK_SPACE);
    EXPECT_FALSE(b->IsPressedForTesting());
    EXPECT_EQ(FClicks.size(), 1u);
    // Losing the focus while space is held cancels the press.
    TBvButton *other = Add<TBvButton>(100, 10, u"Other");
    Key(b, ui::WM_KEYDOWN, ui::VK_SPACE);
    other->SetFocus();
    ui::Application->ProcessMessages();
    EXPECT_FALSE(b->IsPressedForTesting());
    // The key up still reaches the first button, but the press ended when the focus left, so the
    // count stays at 1.
    Key(b, ui::WM_KEYUP, ui::VK_SPACE);
    EXPECT_EQ(FClicks.size(), 1u);
    b->SetFocus();
    b->KeyPressForTesting(ui::VK_SPACE, {ui::ssAlt});
    EXPECT_EQ(FClicks.size(), 1u) << "Alt+Space is the system menu, not a press";
}

// Follows Enter through three cases: a focused button takes it for itself, a focused edit leaves
// it to the default button, and Enter with Shift goes to the edit.
TEST_F(ButtonTest, EnterClicksTheFocusedButtonElseTheDefault) {
    auto [def, other, edit] = ShowDefaultPair();
    EXPECT_TRUE(def->IsActiveForTesting());
    Focus(other);
    EXPECT_TRUE(other->IsActiveForTesting());
    EXPECT_FALSE(def->IsActiveForTesting());
    other->KeyPressForTesting(ui::VK_RETURN);
    ASSERT_EQ(FClicks.size(), 1u);
    EXPECT_EQ(FClicks[0], other);
    Focus(edit);
    EXPECT_TRUE(def->IsActiveForTesting());
    EXPECT_FALSE(other->IsActiveForTesting());
    edit->KeyPressForTesting(ui::VK_RETURN);
    ASSERT_EQ(FClicks.size(), 2u);
    EXPECT_EQ(FClicks[1], def);
    // The edit had the focus, yet its OnKeyDown was not called: the default button is asked before
    // the key is delivered.
    EXPECT_TRUE(FEditKeys.empty()) << "the default button took Enter";
    edit->KeyPressForTesting(ui::VK_RETURN, {ui::ssShift});
    EXPECT_EQ(FClicks.size(), 2u);
    EXPECT_EQ(FEditKeys, std::vector<uint16_t>{ui::VK_RETURN}) << "Shift+Enter is declined";
}

TEST_F(ButtonTest, AnswersTheDialogCodeOfAPushButtonWithItsRole) {
    auto [def, other, edit] = ShowDefaultPair();
    // The two answers tell a dialog which push button Enter would click at the moment. In each
    // case below exactly one of the two buttons gives the default answer.
    const ui::LRESULT defCode = ui::DLGC_BUTTON | ui::DLGC_DEFPUSHBUTTON;
    const ui::LRESULT undefCode = ui::DLGC_BUTTON | ui::DLGC_UNDEFPUSHBUTTON;
    struct Case {
        const char *name;
        ui::TWinControl *focus;
        ui::LRESULT defAnswer, otherAnswer;
    };
    const Case cases[] = {
        {"an edit focused: the default acts", edit, defCode, undefCode},
        {"the other button focused acts", other, undefCode, defCode},
        {"the default focused", def, defCode, undefCode},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Focus(k.focus);
        EXPECT_EQ(def->Perform(ui::WM_GETDLGCODE), k.defAnswer);
        EXPECT_EQ(other->Perform(ui::WM_GETDLGCODE), k.otherAnswer);
    }
    // Taking the default property away and setting it again runs its setter while "Other" has the
    // focus. The setter must look at the focus and not simply make the button the acting one.
    Focus(other);
    def->SetDefault(false);
    def->SetDefault(true);
    EXPECT_EQ(def->Perform(ui::WM_GETDLGCODE), undefCode)
        << "becoming the default while another button has the focus does not make it act";
}

// Both kinds of button have to agree on who acts on Enter: the focused styled button takes it from
// the native default, which gets it back once the edit has the focus.
TEST_F(ButtonTest, ANativeDefaultButtonYieldsToAFocusedStyledButton) {
    auto *native = new ui::TButton(FForm.get());
    native->SetParent(FForm.get());
    native->SetBounds(10, 60, 75, 25);
    native->SetDefault(true);
    native->OnClick = [this, native](ui::TComponent *) { FClicks.push_back(native); };
    TBvButton *styled = Add<TBvButton>(100, 10, u"Styled");
    ui::TEdit *edit = AddEdit();
    Show();
    Focus(styled);
    styled->KeyPressForTesting(ui::VK_RETURN);
    Focus(edit);
    edit->KeyPressForTesting(ui::VK_RETURN);
    EXPECT_EQ(FClicks, (std::vector<ui::TComponent *>{styled, native}));
}

TEST_F(ButtonTest, EscapeClicksTheCancelButton) {
    TBvButton *ok = Add<TBvButton>(10, 10, u"OK");
    TBvButton *cancel = Add<TBvButton>(100, 10, u"Cancel");
    cancel->SetCancel(true);
    ui::TEdit *edit = AddEdit();
    Show();
    // The focus is on a button other than the cancel button, which shows that Escape, unlike
    // Enter, is not taken by the focused button.
    Focus(ok);
    ok->KeyPressForTesting(ui::VK_ESCAPE);
    ASSERT_EQ(FClicks.size(), 1u);
    EXPECT_EQ(FClicks[0], cancel);
    Focus(edit);
    edit->KeyPressForTesting(ui::VK_ESCAPE, {ui::ssCtrl});
    EXPECT_EQ(FEditKeys, std::vector<uint16_t>{ui::VK_ESCAPE}) << "Ctrl+Escape is declined";
    // From here on FEditKeys holds two entries: the first from Ctrl+Escape above, the second from
    // the plain Escape that no button takes any more.
    cancel->SetEnabled(false);
    edit->KeyPressForTesting(ui::VK_ESCAPE);
    EXPECT_EQ(FClicks.size(), 1u);
    EXPECT_EQ(FEditKeys, (std::vector<uint16_t>{ui::VK_ESCAPE, ui::VK_ESCAPE}))
        << "a disabled cancel button leaves Escape to the edit";
}

TEST_F(ButtonTest, DropDownOnEnterOffMarksTheKeyDuringTheClick) {
    TBvButton *b = Add<TBvButton>(10, 10, u"OK");
    b->SetDefault(true);
    b->SetDropDownOnEnter(false);
    ui::TEdit *edit = AddEdit();
    bool seen = false;
    // Replaces the handler set by Add, because the mark has to be read while the click is running:
    // after it KeyWasPressed is false again.
    b->OnClick = [&](ui::TComponent *) {
        FClicks.push_back(b);
        seen = b->KeyWasPressed();
    };
    Show();
    Focus(edit);
    edit->KeyPressForTesting(ui::VK_RETURN);
    ASSERT_EQ(FClicks.size(), 1u);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(b->KeyWasPressed());
    // The flag is still true from the Enter above, so finding it false afterwards also proves that
    // the handler ran a second time.
    b->PerformClick();
    EXPECT_FALSE(seen) << "only a key marks the click";
}

TEST_F(ButtonTest, AcceleratorClicksWhenTheButtonCanTakeFocus) {
    TBvButton *b = Add<TBvButton>(10, 10, u"&Reload");
    Add<TBvButton>(100, 10, u"R&&D");
    ui::TEdit *edit = AddEdit();
    Show();
    Focus(edit);
    // 'X' belongs to no caption, and the 'D' of "R&&D" follows a doubled ampersand, which stands
    // for a plain "&" in the text.
    edit->KeyPressForTesting('X', {ui::ssAlt});
    edit->KeyPressForTesting('D', {ui::ssAlt});
    EXPECT_TRUE(FClicks.empty()) << "&& is no accelerator";
    edit->KeyPressForTesting('R', {ui::ssAlt});
    ASSERT_EQ(FClicks.size(), 1u);
    EXPECT_EQ(FClicks[0], b);
    Focus(b);
    b->KeyPressForTesting('R');
    EXPECT_EQ(FClicks.size(), 2u) << "a styled button takes no characters: the letter alone";
    // A button that is disabled cannot take the focus, so its accelerator no longer clicks it.
    b->SetEnabled(false);
    Focus(edit);
    edit->KeyPressForTesting('R', {ui::ssAlt});
    EXPECT_EQ(FClicks.size(), 2u);
}

// The same rules are checked through SetDown and then through the mouse. The steps build on each
// other: AllowAllUp is switched on halfway and stays on for the clicks at the end.
TEST_F(ButtonTest, GroupsKeepOneButtonDown) {
    TBvButton *a = Add<TBvButton>(0, 0, u"A");
    TBvButton *b = Add<TBvButton>(80, 0, u"B");
    TBvButton *c = Add<TBvButton>(160, 0, u"C");
    TBvButton *free = Add<TBvButton>(240, 0, u"D");
    for (TBvButton *x : {a, b, c}) {
        x->SetGroupIndex(1);
    }
    free->SetDown(true);
    EXPECT_FALSE(free->GetDown()) << "GroupIndex 0 cannot be down";
    a->SetDown(true);
    EXPECT_TRUE(a->GetDown());
    EXPECT_EQ(a->GetState(), bsExclusive);
    // Putting one button of the group down raises the one that was down before, so the caller need
    // not do it.
    b->SetDown(true);
    EXPECT_FALSE(a->GetDown());
    EXPECT_EQ(a->GetState(), bsUp);
    EXPECT_TRUE(b->GetDown());
    b->SetDown(false);
    EXPECT_TRUE(b->GetDown()) << "without AllowAllUp the down button stays down";
    // Set on c only, but read back from a: the setting belongs to the group. That is why b can be
    // raised in the next step, though it was refused before.
    c->SetAllowAllUp(true);
    EXPECT_TRUE(a->GetAllowAllUp()) << "the group takes the sender's AllowAllUp";
    b->SetDown(false);
    EXPECT_FALSE(b->GetDown());
    Show();
    Mouse(c, ui::WM_LBUTTONDOWN, 3, 3);
    Mouse(c, ui::WM_LBUTTONUP, 3, 3);
    EXPECT_TRUE(c->GetDown()) << "a click toggles a group button";
    // The click puts a down and thereby raises c, as SetDown did above.
    Mouse(a, ui::WM_LBUTTONDOWN, 3, 3);
    Mouse(a, ui::WM_LBUTTONUP, 3, 3);
    EXPECT_TRUE(a->GetDown());
    EXPECT_FALSE(c->GetDown());
}

TEST_F(ButtonTest, ClickSetsTheFormsModalResultAlsoToZero) {
    TBvButton *b = Add<TBvButton>(10, 10, u"Go");
    // Starts from a value other than zero, since otherwise it could not be seen that a button
    // whose own result is mrNone overwrites the form's result too.
    FForm->SetModalResult(ui::mrOk);
    b->PerformClick();
    EXPECT_EQ(FForm->GetModalResult(), ui::mrNone);
    b->SetModalResult(ui::mrYes);
    b->PerformClick();
    EXPECT_EQ(FForm->GetModalResult(), ui::mrYes);
}

TEST_F(ButtonTest, ClassicFaceFrames) {
    TBvButton *b = Add<TBvButton>(10, 10, u"");
    // In a face 75 pixels wide, columns 0 and 74 are the outer frame lines, 1 and 73 the inner
    // ones, and 37 is the middle. Row 12 lies halfway down, clear of the top and bottom edges. The
    // empty caption keeps text out of the samples.
    gfx::TBitmap up = b->PaintFaceBitmap();
    EXPECT_EQ(PixelRgb(up, 0, 12), Rgb(gfx::clBtnHighlight));
    EXPECT_EQ(PixelRgb(up, 1, 12), Rgb(gfx::cl3DLight));
    EXPECT_EQ(PixelRgb(up, 74, 12), Rgb(gfx::cl3DDkShadow));
    EXPECT_EQ(PixelRgb(up, 73, 12), Rgb(gfx::clBtnShadow));
    EXPECT_EQ(PixelRgb(up, 37, 12), Rgb(gfx::clBtnFace));
    b->SetDefault(true); // active: a window-frame line around the push frame
    gfx::TBitmap active = b->PaintFaceBitmap();
    EXPECT_EQ(PixelRgb(active, 0, 12), Rgb(gfx::clWindowFrame));
    EXPECT_EQ(PixelRgb(active, 74, 12), Rgb(gfx::clWindowFrame));
    // The highlight seen in column 0 before is now in column 1: the extra line pushes the push
    // frame inwards by one pixel.
    EXPECT_EQ(PixelRgb(active, 1, 12), Rgb(gfx::clBtnHighlight));
    b->SetDefault(false);
    // The group index has to be set first, as a button with GroupIndex 0 refuses to go down.
    b->SetGroupIndex(3);
    b->SetDown(true);
    gfx::TBitmap down = b->PaintFaceBitmap();
    EXPECT_EQ(PixelRgb(down, 0, 12), Rgb(gfx::clBtnShadow)); // fsLowered
    EXPECT_EQ(PixelRgb(down, 1, 12), Rgb(gfx::cl3DDkShadow));
    // The down pattern: silver where column and row parity agree, face colour elsewhere.
    EXPECT_EQ(PixelRgb(down, 10, 10), Rgb(gfx::clSilver));
    // Column 11 is odd and row 10 even, so this pixel gets the face colour; at (10, 10) both are
    // even, which gives silver.
    EXPECT_EQ(PixelRgb(down, 11, 10), Rgb(gfx::clBtnFace));
}

TEST_F(ButtonTest, FocusRectangleOnlyOnceFocusCuesAreShown) {
    TBvButton *b = Add<TBvButton>(10, 10, u"");
    Show();
    b->SetFocus();
    ui::Application->ProcessMessages();
    ASSERT_TRUE(b->Focused());
    // The focus frame's dots are the inverse of the face colour in its 24 bits: a face of 0xF0F0F0
    // would give dots of 0x0F0F0F.
    const uint32_t face = Rgb(gfx::clBtnFace), dot = ~face & 0xFFFFFFu;
    gfx::TBitmap hidden = b->PaintFaceBitmap();
    EXPECT_EQ(PixelRgb(hidden, 4, 5), face) << "cues are hidden until the keyboard is used";
    // The low word holds the action and the high word the cues it applies to. Only the hiding of
    // the focus is cleared, so the accelerators stay hidden.
    b->Perform(ui::WM_UPDATEUISTATE,
               ui::WPARAM(ui::UIS_CLEAR) | (ui::WPARAM(ui::UISF_HIDEFOCUS) << 16));
    EXPECT_TRUE(b->FocusCuesShown());
    EXPECT_FALSE(b->AcceleratorsShown());
    gfx::TBitmap shown = b->PaintFaceBitmap();
    // The four samples fit a pattern with dots where x + y is odd: 4 + 5, 5 + 4 and 70 + 5 are
    // dots, 4 + 6 is a gap.
    EXPECT_EQ(PixelRgb(shown, 4, 5), dot);
    EXPECT_EQ(PixelRgb(shown, 4, 6), face);
    EXPECT_EQ(PixelRgb(shown, 5, 4), dot);
    EXPECT_EQ(PixelRgb(shown, 70, 5), dot);
    b->SetShowFocusRect(false);
    gfx::TBitmap off = b->PaintFaceBitmap();
    EXPECT_EQ(PixelRgb(off, 4, 5), face);
}

// Pressing moves a group button's focus frame with its face; a plain button's frame stays.
TEST_F(ButtonTest, PressedFocusFrameMovesOnlyForGroupButtons) {
    TBvButton *b = Add<TBvButton>(10, 10, u"");
    Show();
    Focus(b);
    ASSERT_TRUE(b->Focused());
    b->Perform(ui::WM_UPDATEUISTATE,
               ui::WPARAM(ui::UIS_CLEAR) | (ui::WPARAM(ui::UISF_HIDEFOCUS) << 16));
    const uint32_t face = Rgb(gfx::clBtnFace), dot = ~face & 0xFFFFFFu;
    struct TCase {
        int32_t group;
        int x, y; // the first dot of the left column while pressed
    };
    // The plain button keeps its first dot at (4, 5); the group button's moves by one pixel each
    // way to (5, 6).
    for (const TCase &c : {TCase{0, 4, 5}, TCase{3, 5, 6}}) {
        SCOPED_TRACE(c.group);
        b->SetGroupIndex(c.group);
        Mouse(b, ui::WM_LBUTTONDOWN, 40, 10);
        ASSERT_TRUE(b->IsPressedForTesting());
        gfx::TBitmap pressed = b->PaintFaceBitmap();
        EXPECT_EQ(PixelRgb(pressed, c.x, c.y), dot);
        // Mirrors one case's point onto the other's: 9 - 4 = 5 and 11 - 5 = 6 for the plain
        // button, 9 - 5 = 4 and 11 - 6 = 5 for the group button.
        EXPECT_EQ(PixelRgb(pressed, 9 - c.x, 11 - c.y), face); // the other placement stays blank
        Mouse(b, ui::WM_LBUTTONUP, 200, 200);                  // released outside: no click
    }
}

// With a colour of its own the button derives its frame from that colour instead of the system's
// button colours: the outer lines are shifted by 100 and the inner left line by 40, so the edge
// grows weaker towards the face.
TEST_F(ButtonTest, TintedFaceWhenTheColourIsNotButtonFace) {
    TBvButton *b = Add<TBvButton>(10, 10, u"");
    const TColor face = RGB(200, 100, 50);
    b->SetColor(face);
    gfx::TBitmap up = b->PaintFaceBitmap();
    EXPECT_EQ(PixelRgb(up, 0, 12), Rgb(LightenColor(face, 100)));
    EXPECT_EQ(PixelRgb(up, 74, 12), Rgb(DarkenColor(face, 100)));
    EXPECT_EQ(PixelRgb(up, 1, 12), Rgb(LightenColor(face, 40)));
    EXPECT_EQ(PixelRgb(up, 37, 12), Rgb(face));
}

TEST_F(ButtonTest, DisabledCaptionOnGreyFaceUsesDarkShadow) {
    // Thick upright stems: antialiased text is wholly in the caption colour only inside them.
    TBvButton *b = Add<TBvButton>(10, 10, u"HH");
    b->SetHeight(40);
    // A negative font height gives the height of the characters themselves, without the internal
    // leading.
    b->GetFont().SetHeight(-24);
    b->GetFont().SetStyle({gfx::fsBold});
    // A face in clGrayText would swallow a caption in the usual disabled colour, which is the case
    // the darker caption colour is for.
    b->SetColor(gfx::clGrayText);
    b->SetEnabled(false);
    // Counts the pixels of exactly one colour within columns 5 to 69 and rows 5 to 34. The border
    // is left out because the frame is itself drawn in cl3DDkShadow, which would spoil the check
    // for zero below.
    auto count = [&](gfx::TBitmap &face, TColor colour) {
        int n = 0;
        for (int y = 5; y < 35; ++y) {
            for (int x = 5; x < 70; ++x) {
                n += PixelRgb(face, x, y) == Rgb(colour);
            }
        }
        return n;
    };
    gfx::TBitmap onGrey = b->PaintFaceBitmap();
    // A lower bound instead of an exact number, as the count depends on how the font is rendered.
    EXPECT_GT(count(onGrey, gfx::cl3DDkShadow), 10);
    b->SetColor(gfx::clBtnFace);
    gfx::TBitmap onFace = b->PaintFaceBitmap();
    EXPECT_GT(count(onFace, gfx::clGrayText), 10);
    EXPECT_EQ(count(onFace, gfx::cl3DDkShadow), 0);
}

TEST_F(ButtonTest, HotTrackedFaceFollowsTheMouse) {
    TBvButton *b = Add<TBvButton>(10, 10, u"");
    b->SetHotTrack(true);
    gfx::TBitmap plain = b->PaintFaceBitmap();
    EXPECT_EQ(PixelRgb(plain, 1, 12), Rgb(gfx::cl3DDkShadow)); // the frame line
    EXPECT_EQ(PixelRgb(plain, 0, 12), Rgb(DarkenColor(gfx::clBtnFace, 20)));
    EXPECT_EQ(PixelRgb(plain, 74, 12), Rgb(LightenColor(gfx::clBtnFace, 20)));
    // Gives the parent a colour that differs from the button's face, so that a corner showing the
    // parent can be told from one that is merely painted in the face colour.
    FForm->SetColor(RGB(9, 8, 7));
    gfx::TBitmap corners = b->PaintFaceBitmap();
    EXPECT_EQ(PixelRgb(corners, 0, 0), Rgb(RGB(9, 8, 7))) << "the cut corners show the parent";
    EXPECT_EQ(PixelRgb(corners, 74, 24), Rgb(RGB(9, 8, 7)));
    // Sent by hand, so the test does not depend on where the real pointer is.
    b->Perform(ui::CM_MOUSEENTER);
    EXPECT_TRUE(b->IsMouseOverForTesting());
    gfx::TBitmap hot = b->PaintFaceBitmap();
    EXPECT_EQ(PixelRgb(hot, 2, 2), Rgb(MixColors(gfx::clWhite, b->GetHotTrackColor(), 190)));
    b->Perform(ui::CM_MOUSELEAVE);
    EXPECT_FALSE(b->IsMouseOverForTesting());
}

// ---- glyph button ----

gfx::TBitmap Strip(std::initializer_list<TColor> cells, int size = 16) {
    // Builds a strip of square cells of one plain colour each, side by side: three colours at size
    // 16 give a bitmap of 48 x 16, in which cell 1 covers columns 16 to 31.
    gfx::TBitmap b(int(cells.size()) * size, size);
    int i = 0;
    for (TColor c : cells) {
        b.GetCanvas().GetBrush().SetColor(c);
        b.GetCanvas().FillRect(gfx::Rect(i * size, 0, (i + 1) * size, size));
        // A corner pixel of a transparent colour in the first cell marks the strip's mask.
        ++i;
    }
    // The bottom left pixel decides the transparent colour of a glyph. Olive is not used for any
    // cell in these tests, so the cells themselves stay opaque.
    b.GetCanvas().SetPixel(0, size - 1, gfx::clOlive);
    return b;
}

TEST_F(ButtonTest, CustomBitBtnWithoutGlyphPaintsAsAPushButton) {
    TBvButton *plain = Add<TBvButton>(0, 0, u"Перезагрузить");
    TBvBitBtn *bit = Add<TBvBitBtn>(0, 50, u"Перезагрузить");
    gfx::TBitmap a = plain->PaintFaceBitmap();
    gfx::TBitmap b = bit->PaintFaceBitmap();
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            // An ASSERT, so that the first differing pixel ends the test instead of every later
            // one being reported as well.
            ASSERT_EQ(PixelRgb(a, x, y), PixelRgb(b, x, y)) << x << "," << y;
        }
    }
    // The face of 75 x 25 less 5 pixels on each side; the glyph tests below start from this
    // rectangle.
    EXPECT_EQ(bit->CaptionRectForTesting(), gfx::Rect(5, 5, 70, 20));
}

TEST_F(ButtonTest, KindsAndTheirRoles) {
    TBvBitBtn *b = Add<TBvBitBtn>(0, 0, u"");
    // Setting a kind fills in caption, role, modal result and cell count together. GetKind reports
    // the kind only as long as these still fit it.
    b->SetKind(bkOK);
    EXPECT_EQ(b->GetCaption(), u"OK");
    EXPECT_TRUE(b->GetDefault());
    EXPECT_EQ(b->GetModalResult(), ui::mrOk);
    EXPECT_EQ(b->GetNumGlyphs(), 2);
    EXPECT_EQ(b->GetKind(), bkOK);
    // Changing a single property that belongs to the kind is enough to make the button a custom
    // one.
    b->SetModalResult(ui::mrNone);
    EXPECT_EQ(b->GetKind(), bkCustom);
    b->SetKind(bkNo);
    EXPECT_EQ(b->GetCaption(), u"&No");
    EXPECT_TRUE(b->GetCancel());
    // Default was set by bkOK before; a new kind has to clear the roles of the old one as well as
    // set its own.
    EXPECT_FALSE(b->GetDefault());
    b->SetGlyph(Strip({gfx::clRed}));
    EXPECT_EQ(b->GetKind(), bkCustom) << "a user glyph ends the kind";
    // Compares the pointers, not the pixels: both calls return the same bitmap.
    EXPECT_EQ(KindGlyphBitmap(bkYes), KindGlyphBitmap(bkYes)) << "the stock glyphs are shared";
}

// Each kind's stock glyph is the program's bitmap resource named after it, two cells wide.
TEST_F(ButtonTest, StockGlyphsAreTheProgramsBitmapResources) {
    const std::pair<TBitBtnKind, const char16_t *> kinds[] = {
        {bkOK, u"BVCOMMON_OK"},         {bkCancel, u"BVCOMMON_CANCEL"},
        {bkHelp, u"BVCOMMON_HELP"},     {bkYes, u"BVCOMMON_YES"},
        {bkNo, u"BVCOMMON_NO"},         {bkClose, u"BVCOMMON_CLOSE"},
        {bkAbort, u"BVCOMMON_ABORT"},   {bkRetry, u"BVCOMMON_RETRY"},
        {bkIgnore, u"BVCOMMON_IGNORE"}, {bkAll, u"BVCOMMON_ALL"}};
    for (const auto &[kind, name] : kinds) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(name));
        // Checked before loading, so that a resource missing from the program is reported by its
        // name.
        ASSERT_NE(gfx::FindResource(gfx::HInstance, name, gfx::RT_BITMAP), 0u);
        gfx::TBitmap resource;
        gfx::LoadBitmapResource(resource, gfx::HInstance, name);
        gfx::TBitmap glyph = *KindGlyphBitmap(kind);
        // Two square cells side by side, for the enabled and the disabled look.
        ASSERT_EQ(glyph.GetWidth(), 2 * glyph.GetHeight());
        ASSERT_EQ(glyph.GetWidth(), resource.GetWidth());
        ASSERT_EQ(glyph.GetHeight(), resource.GetHeight());
        for (int y = 0; y < glyph.GetHeight(); ++y) {
            for (int x = 0; x < glyph.GetWidth(); ++x) {
                ASSERT_EQ(PixelRgb(glyph, x, y), PixelRgb(resource, x, y)) << x << "," << y;
            }
        }
    }
    // A custom button has no stock glyph, so a caller has to be ready for a null pointer.
    EXPECT_EQ(KindGlyphBitmap(bkCustom), nullptr);
}

TEST_F(ButtonTest, GlyphWidthSetsTheCellCount) {
    TBvBitBtn *b = Add<TBvBitBtn>(0, 0, u"");
    // The count follows from width divided by height: 64 / 16 = 4 cells. For 80 / 16 = 5 it falls
    // back to 1, not to the 4 set before.
    b->SetGlyph(gfx::TBitmap(64, 16));
    EXPECT_EQ(b->GetNumGlyphs(), 4);
    b->SetGlyph(gfx::TBitmap(80, 16));
    EXPECT_EQ(b->GetNumGlyphs(), 1);
    b->SetNumGlyphs(3);
    // A width of 50 is no multiple of 16, so the count of 3 set by hand is kept.
    b->SetGlyph(gfx::TBitmap(50, 16));
    EXPECT_EQ(b->GetNumGlyphs(), 3);
    // Negative margins lose their sign, except -1, which is kept as the value for a centred
    // layout.
    b->SetMargin(-2);
    EXPECT_EQ(b->GetMargin(), 2);
    b->SetMargin(-1);
    EXPECT_EQ(b->GetMargin(), -1);
}

TEST_F(ButtonTest, GlyphCellFollowsTheState) {
    TBvBitBtn *b = Add<TBvBitBtn>(0, 0, u"");
    b->SetGlyph(Strip({gfx::clRed, gfx::clLime}));
    Show();
    const TRect gr = b->GlyphRectForTesting();
    // The division comes to 0, so the glyph lies at (7, 5) to (23, 21): 2 pixels right of the
    // caption area's left edge at 5, and 16 pixels wide and high.
    EXPECT_EQ(gr, gfx::Rect(7, 5 + (15 - 16 + 1) / 2, 23, 5 + (15 - 16 + 1) / 2 + 16));
    // Paints the face and asks for the rectangle anew on each call, because both change with the
    // state being tested. For the rectangle above the sample is taken at (15, 13).
    auto centre = [&] {
        gfx::TBitmap f = b->PaintFaceBitmap();
        const TRect r = b->GlyphRectForTesting();
        return PixelRgb(f, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    EXPECT_EQ(centre(), Rgb(gfx::clRed));
    Mouse(b, ui::WM_LBUTTONDOWN, 40, 10);
    EXPECT_EQ(centre(), Rgb(gfx::clRed)) << "two cells: pressed still shows cell 0";
    Mouse(b, ui::WM_LBUTTONUP, 40, 10);
    b->SetEnabled(false);
    // The second cell is the disabled look.
    EXPECT_EQ(centre(), Rgb(gfx::clLime));
    b->SetEnabled(true);
    b->SetGlyph(Strip({gfx::clRed, gfx::clLime, gfx::clBlue}));
    Mouse(b, ui::WM_LBUTTONDOWN, 40, 10);
    // With a third cell there is a picture of its own for the pressed state; the two-cell strip
    // above had to make do with cell 0.
    EXPECT_EQ(centre(), Rgb(gfx::clBlue));
    Mouse(b, ui::WM_LBUTTONUP, 40, 10);
    // The transparent colour (bottom-left pixel) shows the face.
    gfx::TBitmap f = b->PaintFaceBitmap();
    const TRect r = b->GlyphRectForTesting();
    EXPECT_EQ(PixelRgb(f, r.Left, r.Bottom - 1), Rgb(gfx::clBtnFace));
    TRect cr = b->CaptionRectForTesting();
    // The caption starts at 27: the area's left edge 5, margin 2, glyph 16 and spacing 4.
    EXPECT_EQ(cr.Left, 5 + 2 + 16 + 4);
}

// A press moves the glyph by (1, 1); a group button resting down only carries it along with its
// caption rectangle, which matters where the glyph's top is placed absolutely (centred layout).
TEST_F(ButtonTest, CentredTopGlyphFollowsPressAndGroupDownDifferently) {
    TBvBitBtn *b = Add<TBvBitBtn>(0, 0, u"");
    b->SetGlyph(Strip({gfx::clRed}));
    // A margin of -1 selects the centred layout, in which the glyph's top does not depend on the
    // caption rectangle's top.
    b->SetMargin(-1);
    b->SetLayout(blGlyphTop);
    Show();
    const TRect up = b->GlyphRectForTesting();
    Mouse(b, ui::WM_LBUTTONDOWN, 40, 10);
    ASSERT_TRUE(b->IsPressedForTesting());
    TRect pressed = up;
    pressed.Offset(1, 1);
    EXPECT_EQ(b->GlyphRectForTesting(), pressed);
    // Releasing outside ends the press without a click, so the group state below is set by SetDown
    // alone.
    Mouse(b, ui::WM_LBUTTONUP, 200, 200);
    b->SetGroupIndex(1);
    b->SetDown(true);
    TRect down = up;
    // Only the horizontal position is taken from the caption rectangle, which a resting down
    // button has moved; the top stays where centring puts it.
    down.Offset(1, 0);
    EXPECT_EQ(b->GlyphRectForTesting(), down);
}

// Images 0 (red), 1 (lime), 2 (blue), 16 x 16, with a clOlive corner left out.
std::unique_ptr<gfx::TImageList> ColourList() {
    auto list = std::make_unique<gfx::TImageList>(nullptr, 16, 16);
    // The strip of 48 x 16 is split into three images of the list's size. Only the first contains
    // the olive pixel, at (0, 15).
    list->AddMasked(Strip({gfx::clRed, gfx::clLime, gfx::clBlue}), gfx::clOlive);
    return list;
}

TEST_F(ButtonTest, ImageListGlyphEnabledDisabledAndDisabledIndex) {
    auto list = ColourList();
    TBvBitBtn *b = Add<TBvBitBtn>(0, 0, u"Go");
    b->SetImages(list.get());
    const TRect noImage = b->CaptionRectForTesting();
    EXPECT_EQ(b->CaptionRectForTesting(), noImage) << "index -1: no picture";
    b->SetImageIndex(0);
    // A picture moves the caption's left edge by 22 pixels: margin 2, glyph 16 and spacing 4.
    EXPECT_EQ(b->CaptionRectForTesting().Left, noImage.Left + 2 + 16 + 4);
    Show();
    const TRect gr = b->GlyphRectForTesting();
    EXPECT_EQ(gr, gfx::Rect(7, 5, 23, 21));
    // Repaints on each call but keeps the rectangle taken once above, so the same spot is compared
    // through all the changes that follow. The offsets count from the glyph's top left corner.
    auto at = [&](int dx, int dy) {
        gfx::TBitmap f = b->PaintFaceBitmap();
        return PixelRgb(f, gr.Left + dx, gr.Top + dy);
    };
    EXPECT_EQ(at(8, 8), Rgb(gfx::clRed));
    EXPECT_EQ(at(0, 15), Rgb(gfx::clBtnFace)) << "the masked corner shows the face";
    // Disabled without DisabledIndex: the list's embossed look (shadow in place).
    b->SetEnabled(false);
    EXPECT_EQ(at(8, 8), Rgb(gfx::clBtnShadow));
    // With DisabledIndex: that image, in the enabled look, only while disabled.
    b->SetDisabledIndex(2);
    EXPECT_EQ(at(8, 8), Rgb(gfx::clBlue));
    b->SetEnabled(true);
    EXPECT_EQ(at(8, 8), Rgb(gfx::clRed));
    // A change of the list repaints from its new content.
    list->ReplaceMasked(0, Strip({gfx::clYellow}), gfx::clOlive);
    EXPECT_EQ(at(8, 8), Rgb(gfx::clYellow));
    // The list going away leaves the button without it.
    list.reset();
    EXPECT_EQ(b->GetImages(), nullptr);
    EXPECT_EQ(b->CaptionRectForTesting(), noImage);
}

TEST_F(ButtonTest, StockKindGlyphWinsOverTheImageList) {
    auto list = ColourList();
    TBvBitBtn *b = Add<TBvBitBtn>(0, 0, u"");
    b->SetImages(list.get());
    b->SetImageIndex(0);
    // Set after the image, so that both sources of a picture are present when the face is painted.
    b->SetKind(bkOK);
    Show();
    gfx::TBitmap f = b->PaintFaceBitmap();
    const TRect gr = b->GlyphRectForTesting();
    // Searches the whole glyph area, since the stock glyph's own colours do not matter here: image
    // 0 is plain red, so a single red pixel would show that the list was drawn.
    for (int y = gr.Top; y < gr.Bottom; ++y) {
        for (int x = gr.Left; x < gr.Right; ++x) {
            ASSERT_NE(PixelRgb(f, x, y), Rgb(gfx::clRed)) << x << "," << y;
        }
    }
}

TEST_F(ButtonTest, ButtonFollowsItsAction) {
    auto list = ColourList();
    ui::TAction action(nullptr);
    action.SetCaption(u"&Run");
    action.SetHint(u"Runs it");
    action.SetImageIndex(1);
    int executed = 0;
    action.OnExecute = [&](ui::TComponent *) { ++executed; };
    TBvBitBtn *b = Add<TBvBitBtn>(0, 0, u"Old");
    // Removes the handler set by Add, so that the click goes to the action's OnExecute and not to
    // the list of clicks.
    b->OnClick = nullptr;
    b->SetImages(list.get());
    b->SetAction(&action);
    EXPECT_EQ(b->GetCaption(), u"&Run");
    EXPECT_EQ(b->GetHint(), u"Runs it");
    EXPECT_EQ(b->GetImageIndex(), 1);
    action.SetEnabled(false);
    EXPECT_FALSE(b->GetEnabled());
    action.SetEnabled(true);
    // The link stays live after SetAction: later changes of the action reach the button without
    // setting it again.
    action.SetCaption(u"Stop");
    action.SetImageIndex(2);
    EXPECT_EQ(b->GetCaption(), u"Stop");
    EXPECT_EQ(b->GetImageIndex(), 2);
    Show();
    gfx::TBitmap f = b->PaintFaceBitmap();
    const TRect gr = b->GlyphRectForTesting();
    EXPECT_EQ(PixelRgb(f, gr.Left + 8, gr.Top + 8), Rgb(gfx::clBlue));
    b->Click();
    EXPECT_EQ(executed, 1);
    // The action is a local variable while the button lives as long as the fixture's form, so the
    // link is cut before the action is destroyed.
    b->SetAction(nullptr);
}

// Where a caption's dark pixels lie inside the frame: the first and last columns holding any, and
// how many the first column holds (a bar "|" fills many rows, an "x" few).
struct TCaptionInk {
    // Both columns stay at -1 when no dark pixel is found, which the caller checks before it uses
    // them.
    int32_t First = -1;
    int32_t Last = -1;
    int32_t FirstColumnDark = 0;
};

// Scans column by column and leaves out 4 pixels on each side, so that the dark lines of the frame
// are not taken for text. Expects a dark caption on a light face.
TCaptionInk CaptionInk(const gfx::TBitmap &face) {
    TCaptionInk ink;
    for (int32_t x = 4; x < face.GetWidth() - 4; ++x) {
        int32_t dark = 0;
        for (int32_t y = 4; y < face.GetHeight() - 4; ++y) {
            // Looks at the lowest byte of the pixel only, which is enough to tell dark text from
            // the face; antialiased edges count as dark when they are below half brightness.
            dark += (face.ScanLine(y)[x] & 0xFF) < 0x80 ? 1 : 0;
        }
        if (dark > 0 && ink.First < 0) {
            ink.First = x;
            ink.FirstColumnDark = dark;
        }
        ink.Last = dark > 0 ? x : ink.Last;
    }
    return ink;
}

// Right-to-left reading puts a closing neutral sign before the letters ("x|" reads "|x"), and a
// right-to-left button mirrors its caption's alignment; a reading-only mode keeps it.
TEST_F(ButtonTest, RightToLeftMirrorsTheCaptionsAlignmentAndReadsItRightToLeft) {
    struct Case {
        ui::TBiDiMode mode;
        ui::TAlignment alignment;
        const char16_t *caption;
        // Tells whether the bar is the leftmost sign on the screen, which shows the reading
        // direction independently of the alignment.
        bool barFirst;
        bool onTheRight;
    };
    const Case cases[] = {
        {ui::bdLeftToRight, ui::taLeftJustify, u"x|", false, false},
        {ui::bdLeftToRight, ui::taLeftJustify, u"|x", true, false},
        {ui::bdLeftToRight, ui::taRightJustify, u"x|", false, true},
        {ui::bdRightToLeftReadingOnly, ui::taLeftJustify, u"x|", true, false},
        {ui::bdRightToLeft, ui::taLeftJustify, u"x|", true, true},
        {ui::bdRightToLeft, ui::taRightJustify, u"x|", true, false},
    };
    for (const Case &c : cases) {
        TBvButton *b = Add<TBvButton>(0, 0, c.caption);
        // Wider than the default, so that a caption of two characters fits well into one half; 60
        // is the middle used below.
        b->SetBounds(0, 0, 120, 25);
        b->SetBiDiMode(c.mode);
        b->SetAlignment(c.alignment);
        const TCaptionInk ink = CaptionInk(b->PaintFaceBitmap());
        SCOPED_TRACE(::testing::Message()
                     << "mode " << int(c.mode) << ", alignment " << int(c.alignment) << ", "
                     << rtl::Utf16ToUtf8(c.caption));
        // Without any ink the comparisons below would work on -1 and could pass for the wrong
        // reason.
        ASSERT_GE(ink.First, 0);
        // The bar is a full-height stroke and fills at least 6 rows of its column, while the first
        // column of an "x" has only the tips of its strokes.
        EXPECT_EQ(ink.FirstColumnDark >= 6, c.barFirst) << ink.FirstColumnDark;
        EXPECT_EQ(ink.First > 60, c.onTheRight) << ink.First;
        // The last column is checked too, so the whole caption has to lie in the same half and not
        // reach across the middle.
        EXPECT_EQ(ink.Last > 60, c.onTheRight) << ink.Last;
    }
}

// Right to left, a glyph on the left is placed on the right; other layouts stay.
TEST_F(ButtonTest, RightToLeftPutsALeftGlyphOnTheRight) {
    TBvBitBtn *b = Add<TBvBitBtn>(0, 0, u"");
    b->SetGlyph(Strip({gfx::clRed}));
    const TRect ltrCaption = b->CaptionRectForTesting();
    b->SetBiDiMode(ui::bdRightToLeft);
    const TRect glyph = b->GlyphRectForTesting();
    TRect base = ltrCaption;
    // Undoes the shift caused by the glyph on the left, 22 pixels, which brings the left edge from
    // 27 back to 5.
    base.Left -= 2 + 16 + 4; // the push button's caption rectangle
    // Mirrors the margin: with the right edge at 70 the glyph starts at 52, and the caption ends 4
    // pixels before it, at 48.
    EXPECT_EQ(glyph.Left, base.Right - 2 - 16);
    EXPECT_EQ(b->CaptionRectForTesting().Right, base.Right - 2 - 16 - 4);
    // This mode reads from right to left but does not mirror the alignment, so the glyph stays on
    // the left.
    b->SetBiDiMode(ui::bdRightToLeftNoAlign);
    EXPECT_EQ(b->CaptionRectForTesting(), ltrCaption);
    b->SetBiDiMode(ui::bdRightToLeft);
    b->SetLayout(blGlyphTop);
    // The top layout has no left or right to swap: the glyph keeps its margin of 2 below the upper
    // edge, even in the mirroring mode.
    EXPECT_EQ(b->GlyphRectForTesting().Top, base.Top + 2);
}

} // namespace
