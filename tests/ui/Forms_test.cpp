// Forms: modal results through the dialog handler, closing, dialog keys, and alignment.
#include "UiTestSupport.h"

#include "platform/gfx/Picture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

using namespace ui;

namespace {

// A dialog in the style of the workbench's forms: OK and Cancel bit buttons on a bottom panel.
struct Dialog : TForm {
    // The dialog owns the panel and both buttons, but the buttons' parent is the panel, so dialog
    // keys must find them one level down.
    TPanel *pnlBottom;
    TBitBtn *BtnOK;
    TBitBtn *btnCancel;
    // Show and close in the order they happened; a test that shows the dialog again clears it
    // first.
    std::vector<std::string> events;
    explicit Dialog(TComponent *owner) : TForm(owner) {
        SetClientWidth(635);
        SetClientHeight(299);
        pnlBottom = new TPanel(this);
        pnlBottom->SetParent(this);
        pnlBottom->SetAlign(alBottom);
        pnlBottom->SetHeight(40);
        BtnOK = new TBitBtn(this);
        BtnOK->SetParent(pnlBottom);
        // The kind alone gives the button its modal result: no test sets one, yet clicking yields
        // mrOk here and mrCancel for the other.
        BtnOK->SetKind(bkOK);
        btnCancel = new TBitBtn(this);
        btnCancel->SetParent(pnlBottom);
        btnCancel->SetKind(bkCancel);
        // Comes after SetKind so that this caption has the last word.
        btnCancel->SetCaption(rtl::U("Отмена"));
        OnShow = [this](TComponent *) { events.push_back("show"); };
        OnClose = [this](TComponent *, TCloseAction &) { events.push_back("close"); };
    }
};

} // namespace

TEST(Forms, ShowModalReturnsTheResultOfTheButtonTheHandlerClicks) {
    Dialog d(nullptr);
    struct Case {
        TBitBtn *button;
        TModalResult expected;
    };
    for (Case k : {Case{d.BtnOK, mrOk}, Case{d.btnCancel, mrCancel}}) {
        d.events.clear();
        // While the scope lives, ShowModal calls the middle handler instead of running its own
        // loop. The form is already visible by then, and closing follows once the handler returns.
        TDialogHandlerScope scope{{nullptr,
                                   [&](TForm &f) {
                                       EXPECT_TRUE(f.GetVisible());
                                       k.button->Click();
                                       // Zero means the handler has no result of its own, so the
                                       // one set by the clicked button is returned.
                                       return 0;
                                   },
                                   nullptr}};
        EXPECT_EQ(d.ShowModal(), k.expected);
        EXPECT_FALSE(d.GetVisible());
        // One show and one close for each run; the same dialog object can be shown modally again
        // after it closes.
        EXPECT_EQ(d.events, (std::vector<std::string>{"show", "close"}));
    }
}

TEST(Forms, EnterAndEscapeClickTheDefaultAndCancelButtons) {
    Dialog d(nullptr);
    TModalResult seen = mrNone;
    TDialogHandlerScope scope{{nullptr,
                               [&](TForm &f) {
                                   f.KeyPressForTesting(VK_ESCAPE);
                                   seen = f.GetModalResult();
                                   // Clears the result left by Escape, so the mrOk checked below
                                   // can only come from Enter.
                                   f.SetModalResult(mrNone);
                                   f.KeyPressForTesting(VK_RETURN);
                                   return 0;
                               },
                               nullptr}};
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(seen, mrCancel);
}

TEST(Forms, AVisibleFormCannotBeShownModally) {
    TForm f(nullptr);
    f.Show();
    EXPECT_THROW(f.ShowModal(), rtl::EInvalidOperation);
}

// Regression: an OnHide handler that failed while the modal form closed on its dialog's error
// ended the program. Now the dialog's error is the one the caller sees; alone, OnHide's passes
// on. Either way the form is hidden and no longer modal.
TEST(Forms, AFailingOnHideNeverReplacesTheErrorThatEndsAModalForm) {
    Dialog d(nullptr);
    // The handler throws a different type from the dialog's, and neither derives from the other,
    // so EXPECT_THROW can tell which error came through.
    d.OnHide = [](TComponent *) { throw std::logic_error("OnHide failed"); };
    {
        TDialogHandlerScope scope{
            {nullptr, [](TForm &) -> int32_t { throw std::runtime_error("the dialog failed"); },
             nullptr}};
        EXPECT_THROW(d.ShowModal(), std::runtime_error);
    }
    // More than a check on the outcome: a form left visible would make the second ShowModal throw
    // EInvalidOperation instead.
    EXPECT_FALSE(d.GetVisible());
    {
        // This time the dialog ends normally with mrOk, so the failure in OnHide is the only error
        // and reaches the caller.
        TDialogHandlerScope scope{{nullptr, [](TForm &) { return int32_t(mrOk); }, nullptr}};
        EXPECT_THROW(d.ShowModal(), std::logic_error);
    }
    EXPECT_FALSE(d.GetVisible());
}

TEST(Forms, CloseQueryCanKeepTheFormOpen) {
    TForm f(nullptr);
    bool allow = false;
    // The handler reads allow through a reference, so changing the variable later changes the
    // answer without installing a new handler.
    f.OnCloseQuery = [&](TComponent *, bool &canClose) { canClose = allow; };
    f.Show();
    f.Close();
    EXPECT_TRUE(f.GetVisible());
    allow = true;
    f.Close();
    EXPECT_FALSE(f.GetVisible());
}

TEST(Forms, ExceptionInOnCreateIsShownAndTheFormStays) {
    // Must exist before the form fails, because it collects the message that would otherwise be
    // shown to the user.
    uitest::RecordingHandler h;
    struct Failing : TForm {
        explicit Failing(TComponent *o) : TForm(o) {
            OnCreate = [](TComponent *) { throw rtl::Exception(std::string_view("no base.info")); };
        }
    };
    Failing f(nullptr);
    // OnCreate runs from here and not from the constructor, so the handler set in the constructor
    // is in place. The exception is handled inside the call, which returns normally.
    f.AfterConstruction();
    ASSERT_EQ(h.messages.size(), 1u);
    // The text shown has a full stop that the exception's own message lacks.
    EXPECT_EQ(h.messages[0].text, u"no base.info.");
}

TEST(Forms, ClientSizeExcludesTheFrameAndConstraintsLimitTheWindow) {
    TForm f(nullptr);
    f.SetBorderStyle(bsSingle);
    f.SetClientWidth(1018);
    f.SetClientHeight(616);
    EXPECT_EQ(f.GetClientWidth(), 1018);
    // The frame adds 6 to the client width: 1018 + 6 = 1024.
    EXPECT_EQ(f.GetWidth(), 1024);
    f.SetConstraints({1024, 600, 0, 0});
    // A client width of 500 needs a window of 506, under the minimum of 1024, so the window stays
    // at 1024. The zeros in the constraints set no upper limit.
    f.SetClientWidth(500);
    EXPECT_EQ(f.GetWidth(), 1024);
}

TEST(Forms, ScreenCenterPlacesTheWindowInTheMiddle) {
    TForm f(nullptr);
    f.SetPosition(poScreenCenter);
    f.SetBounds(0, 0, 200, 100);
    f.Show();
    const int cx = f.GetLeft() + f.GetWidth() / 2;
    // Left at 0, the 200 wide window would have its centre at 100. The check assumes a screen more
    // than 400 wide.
    EXPECT_GT(cx, 200);
}

TEST(Align, ChildrenTakeTheirPlacesInTheClassLibraryOrder) {
    TForm f(nullptr);
    // Without a frame the client area is the full 400 x 300, which the rectangles below count on.
    f.SetBorderStyle(bsNone);
    f.SetBounds(0, 0, 400, 300);
    auto make = [&](TAlign a, int size) {
        auto *p = new TPanel(&f);
        p->SetAlign(a);
        p->SetWidth(size);
        p->SetHeight(size);
        p->SetParent(&f);
        return p;
    };
    // Created first on purpose of the check: the client panel still gets only what the others
    // leave.
    TPanel *client = make(alClient, 10);
    TPanel *top = make(alTop, 50);
    TPanel *bottom = make(alBottom, 40);
    TPanel *left = make(alLeft, 30);
    TPanel *right = make(alRight, 20);
    // Top and bottom take the full width first, 50 and 40 high. Left and right then share the
    // height from 50 to 260, and the client panel gets what remains, 30 to 380 across.
    EXPECT_EQ(top->GetBoundsRect(), gfx::Rect(0, 0, 400, 50));
    EXPECT_EQ(bottom->GetBoundsRect(), gfx::Rect(0, 260, 400, 300));
    EXPECT_EQ(left->GetBoundsRect(), gfx::Rect(0, 50, 30, 260));
    EXPECT_EQ(right->GetBoundsRect(), gfx::Rect(380, 50, 400, 260));
    EXPECT_EQ(client->GetBoundsRect(), gfx::Rect(30, 50, 380, 260));
    // Hiding gives up the panel's 50 at once, so the others now start at 0.
    top->Hide();
    EXPECT_EQ(client->GetBoundsRect(), gfx::Rect(30, 0, 380, 260));
    f.SetBounds(0, 0, 500, 300);
    EXPECT_EQ(right->GetBoundsRect(), gfx::Rect(480, 0, 500, 260));
}

TEST(Align, ChildrenAlignInsideAPanelsBevelAndByPosition) {
    TPanel p(nullptr);
    p.SetBounds(0, 0, 179, 99); // raised bevel of width 1
    auto *a = new TPanel(&p);
    auto *b = new TPanel(&p);
    a->SetParent(&p);
    b->SetParent(&p);
    // Position decides the order among children with the same alignment, so this must be set
    // before they are aligned.
    b->SetTop(-5); // b is higher, so it goes first
    a->SetAlign(alTop);
    b->SetAlign(alTop);
    a->SetHeight(10);
    b->SetHeight(20);
    // The bevel takes 1 on each side, leaving 1 to 178 across. B fills 1 to 21 and a follows from
    // 21 to 31; the heights were set after aligning, so each change lays the children out again.
    EXPECT_EQ(b->GetBoundsRect(), gfx::Rect(1, 1, 178, 21));
    EXPECT_EQ(a->GetBoundsRect(), gfx::Rect(1, 21, 178, 31));
}

TEST(Forms, RealModalLoopEndsWhenAButtonSetsTheResult) {
    Dialog d(nullptr);
    TTimer timer(nullptr);
    timer.SetInterval(10);
    // Fires once events are processed, that is inside the modal loop, and switches itself off so
    // that the button is clicked only once.
    timer.OnTimer = [&](TComponent *) {
        timer.SetEnabled(false);
        d.btnCancel->ClickAtForTesting(3, 3);
    };
    EXPECT_EQ(d.ShowModal(), mrCancel); // no dialog handler: the native loop runs
    EXPECT_FALSE(d.GetVisible());
}

TEST(FormIcon, FormsShowTheApplicationsIconUntilTheyGetTheirOwn) {
    gfx::TBitmap red(16, 16);
    red.GetCanvas().GetBrush().SetColor(gfx::clRed);
    red.GetCanvas().FillRect(gfx::Rect(0, 0, 16, 16));
    gfx::TBitmap blue(16, 16);
    blue.GetCanvas().GetBrush().SetColor(gfx::clBlue);
    blue.GetCanvas().FillRect(gfx::Rect(0, 0, 16, 16));
    const wbtest::TTempFolder folder;
    blue.SaveToFile(folder.File("icon.png"));
    gfx::TPngImage bluePng;
    bluePng.LoadFromFile(folder.File("icon.png"));

    TForm main(nullptr), other(nullptr);
    Application->SetIcon(red);
    // A PNG image here, while the application's icon is a plain bitmap: both kinds of picture must
    // work as an icon.
    main.SetIcon(bluePng);
    EXPECT_EQ(main.WindowIconForTesting(16).GetCanvas().GetPixel(8, 8), gfx::clBlue);
    EXPECT_EQ(other.WindowIconForTesting(16).GetCanvas().GetPixel(8, 8), gfx::clRed);
    main.SetIcon(gfx::TBitmap()); // an empty picture: back to the application's icon
    EXPECT_EQ(main.WindowIconForTesting(16).GetCanvas().GetPixel(8, 8), gfx::clRed);
    // Application is shared by all tests, so its icon is taken away again. With neither icon set,
    // the form has none to fall back on.
    Application->SetIcon(gfx::TBitmap());
    EXPECT_TRUE(other.WindowIconForTesting(16).Empty());
}
