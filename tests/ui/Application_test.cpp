// The application: default error display, message boxes through the handler, posted messages.
#include "UiTestSupport.h"

#include "platform/gfx/ImgList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/TypInfo.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPalette>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <vector>

using namespace ui;

namespace {

// The form is built with no owner and held by the unique_ptr, while the button is created with the
// form as its owner, so the raw pointer needs no delete. The form must stay declared before the
// button, because members are initialised in that order and the button's initialiser calls
// form.get().
struct FormWithButton : ::testing::Test {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TButton *button = new TButton(form.get());
    void SetUp() override {
        // Application is shared by the whole process and nothing here puts the title back, so a
        // test that depends on a title sets its own before showing a box.
        Application->SetTitle(u"Workbench");
        button->SetParent(form.get());
        button->SetBounds(10, 10, 75, 25);
        form->Show();
    }
};

} // namespace

TEST_F(FormWithButton, ExceptionLeavingOnClickIsShownAndTheProgramGoesOn) {
    uitest::RecordingHandler h;
    int clicks = 0;
    button->OnClick = [&](TComponent *) {
        ++clicks;
        throw rtl::EConvertError(rtl::U("'abc' is not a valid integer value"));
    };
    button->ClickAtForTesting(5, 5);
    // The second click is the real check: it reaches the handler only if the exception from the
    // first was caught on the way out and left the button usable. Hence two clicks and two
    // messages.
    button->ClickAtForTesting(5, 5);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(h.messages.size(), 2u);
    // The thrown text has no final period; the display adds it, so the expected text is one
    // character longer than the one passed to EConvertError.
    EXPECT_EQ(h.messages[0].text, u"'abc' is not a valid integer value.");
    EXPECT_EQ(h.messages[0].caption, u"Workbench");
    EXPECT_EQ(h.messages[0].flags, uint32_t(MB_OK | MB_ICONSTOP));
}

// The rule compares the last character with '.' (0x2E). The Cyrillic letter ending the first text
// lies above it and gets a period; '.' itself and '!' (0x21) do not, and an empty text has no last
// character and stays empty.
TEST(ErrorDisplay, AddsAFinalPeriodOnlyAfterCharactersAboveIt) {
    uitest::RecordingHandler h;
    Application->SetTitle(u"T");
    for (const char *m : {"Файл не найден", "Done.", "Ends with !", ""}) {
        Application->HandleException(rtl::Exception(std::string_view(m)));
    }
    // EAbort is the silent exception: it goes through the same HandleException but adds no box, so
    // the count below stays at the four texts of the loop.
    Application->HandleException(rtl::EAbort(std::string_view("silent")));
    ASSERT_EQ(h.messages.size(), 4u);
    EXPECT_EQ(h.messages[0].text, rtl::U("Файл не найден."));
    EXPECT_EQ(h.messages[1].text, u"Done.");
    EXPECT_EQ(h.messages[2].text, u"Ends with !");
    EXPECT_EQ(h.messages[3].text, u"");
}

// A program that sets no title has its message boxes titled like its main window, not like its
// executable file.
TEST(MessageBoxes, WithoutATitleCarryTheMainWindowsCaption) {
    // The empty title is what brings the main form's caption into use; a title left by an earlier
    // test would win over it.
    Application->SetTitle(u"");
    TForm mainForm(nullptr);
    mainForm.SetCaption(rtl::U("Сравнительный анализ качества"));
    Application->SetMainFormForTesting(&mainForm);
    std::vector<rtl::UnicodeString> captions;
    TDialogHandlerScope scope{
        {[&](const rtl::UnicodeString &, const rtl::UnicodeString &caption, uint32_t) {
             // Captions are collected rather than checked here, so that one comparison at the end
             // covers ShowMessage and HandleException alike, in the order of the calls.
             captions.push_back(caption);
             return IDOK;
         },
         nullptr, nullptr}};
    ShowMessage(u"hello");
    Application->HandleException(rtl::Exception(std::string_view("failed")));
    // From here the title takes precedence although the main form is still set, which gives the
    // third caption, "Set".
    Application->SetTitle(u"Set");
    ShowMessage(u"hello");
    // mainForm is a local object, so the application's pointer to it has to be cleared before the
    // test returns and the form is destroyed.
    Application->SetMainFormForTesting(nullptr);
    Application->SetTitle(u"");
    EXPECT_EQ(captions,
              (std::vector<rtl::UnicodeString>{rtl::U("Сравнительный анализ качества"),
                                               rtl::U("Сравнительный анализ качества"), u"Set"}));
}

TEST(MessageBoxes, UseTheTitleAsCaptionAndReturnTheAnswer) {
    Application->SetTitle(rtl::U("Сравнительный анализ"));
    std::vector<uint32_t> flags;
    TDialogHandlerScope scope{
        {[&](const rtl::UnicodeString &, const rtl::UnicodeString &caption, uint32_t f) {
             EXPECT_EQ(caption, rtl::U("Сравнительный анализ"));
             flags.push_back(f);
             // MB_OK is 0, so the plain message takes the IDOK branch. The question arrives as
             // MB_YESNO | MB_ICONQUESTION, where the MB_YESNO bit selects IDNO, and MessageDlg
             // turns that into mrNo.
             return f & MB_YESNO ? IDNO : IDOK;
         },
         nullptr, nullptr}};
    ShowMessage(u"hello");
    EXPECT_EQ(MessageDlg(u"sure?", mtConfirmation, {mbYes, mbNo}), mrNo);
    EXPECT_EQ(flags, (std::vector<uint32_t>{MB_OK, MB_YESNO | MB_ICONQUESTION}));
}

// Qt's catalogue named the button "OK" in Latin letters, beside the "ОК" of every other dialog;
// a screen reader read the two differently.
TEST(MessageBoxes, NativeButtonsCarryTheRussianCaptions) {
    // With a handler installed the box would go to it and no QMessageBox would open, so the test
    // stops here unless the handler's MessageBox is empty.
    ASSERT_FALSE(GetDialogHandler().MessageBox);
    const struct {
        uint32_t Type;
        QStringList Captions;
        int32_t Answer; // pressing the first button
    } cases[] = {
        {MB_OK, {u"ОК"_qs}, IDOK},
        {MB_OKCANCEL, {u"ОК"_qs, u"Отмена"_qs}, IDOK},
        {MB_ABORTRETRYIGNORE, {u"Прервать"_qs, u"Повторить"_qs, u"Пропустить"_qs}, IDABORT},
        {MB_YESNOCANCEL, {u"Да"_qs, u"Нет"_qs, u"Отмена"_qs}, IDYES},
        {MB_YESNO, {u"Да"_qs, u"Нет"_qs}, IDYES},
        {MB_RETRYCANCEL, {u"Повторить"_qs, u"Отмена"_qs}, IDRETRY},
    };
    for (const auto &c : cases) {
        QStringList shown;
        // MessageBox blocks until it is answered, so the press is queued beforehand and runs
        // inside the box's own event loop. Capturing shown and c by reference works because both
        // outlive that call.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *button : box->buttons()) {
                shown << button->text();
            }
            // The box orders its buttons by role: the case's first caption is pressed, or any
            // button when none has it, so that the box never waits for a user.
            QAbstractButton *press = box->buttons().value(0);
            for (QAbstractButton *button : box->buttons()) {
                press = button->text() == c.Captions.first() ? button : press;
            }
            press->click();
        });
        EXPECT_EQ(Application->MessageBox(u"text", u"caption", c.Type), c.Answer);
        // The order of the buttons in the box is not what is tested, so both lists are sorted and
        // compared as sets of captions.
        shown.sort();
        QStringList expected = c.Captions;
        expected.sort();
        EXPECT_EQ(shown, expected) << c.Type;
    }
}

namespace {

// Keeps a copy of each message numbered WM_USER or above and passes every message on to the base
// class. The control's own lower-numbered messages are left out, so got holds just what the tests
// post.
struct Recorder : TCustomControl {
    using TCustomControl::TCustomControl;
    std::vector<TMessage> got;
    void WndProc(TMessage &m) override {
        if (m.Msg >= WM_USER) {
            got.push_back(m);
        }
        TCustomControl::WndProc(m);
    }
};

} // namespace

TEST(PostedMessages, ArriveInOrderAndNeverReachADestroyedControl) {
    auto a = std::make_unique<Recorder>(nullptr);
    auto b = std::make_unique<Recorder>(nullptr);
    PostMessage(a.get(), WM_USER + 1, 7, 8);
    PostMessage(b.get(), WM_USER + 2);
    PostMessage(a.get(), WM_USER + 3);
    EXPECT_TRUE(a->got.empty()); // nothing is delivered while posting
    // Destroying b while its message waits must remove that message and leave the others in place:
    // three were posted, two are delivered, and a sees WM_USER + 1 before WM_USER + 3.
    b.reset();
    EXPECT_EQ(ProcessPostedMessagesForTesting(), 2);
    ASSERT_EQ(a->got.size(), 2u);
    EXPECT_EQ(a->got[0].Msg, uint32_t(WM_USER + 1));
    EXPECT_EQ(a->got[0].WParam, 7u);
    EXPECT_EQ(a->got[0].LParam, 8);
    EXPECT_EQ(a->got[1].Msg, uint32_t(WM_USER + 3));
}

// A message left for a freed control is dropped with it: a new control made at the same address
// must not receive it (a posted close would free it).
TEST(PostedMessages, AMessageForAFreedControlNeverReachesANewOneAtItsAddress) {
    // Placement new into one buffer guarantees that both controls have the same address, which the
    // heap would give only by chance. The buffer needs Recorder's alignment, and each control
    // needs an explicit destructor call, since nothing deletes it.
    alignas(Recorder) unsigned char storage[sizeof(Recorder)];
    auto *first = new (storage) Recorder(nullptr);
    PostMessage(first, WM_USER + 1);
    first->~Recorder();
    auto *second = new (storage) Recorder(nullptr);
    // A queue that matched messages to controls by address alone would deliver WM_USER + 1 to
    // second and return 1 here.
    EXPECT_EQ(ProcessPostedMessagesForTesting(), 0);
    EXPECT_TRUE(second->got.empty());
    second->~Recorder();
}

TEST(Timer, TicksCallOnTimerAndErrorsGoToTheDisplay) {
    uitest::RecordingHandler h;
    TTimer timer(nullptr);
    EXPECT_EQ(timer.GetInterval(), 1000u);
    int ticks = 0;
    timer.OnTimer = [&](TComponent *) {
        // The first tick passes quietly and the second throws, so two ticks with a single message
        // show that an error is displayed once and that an ordinary tick displays nothing.
        // FireForTesting spares the wait for the 1000 ms interval.
        if (++ticks == 2) {
            throw rtl::Exception(std::string_view("tick failed"));
        }
    };
    timer.FireForTesting();
    timer.FireForTesting();
    EXPECT_EQ(ticks, 2);
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0].text, u"tick failed.");
}

namespace {

// A data module: stores the components it owns that are not stored inside another one.
class TModuleForTesting : public rtl::TComponent {
public:
    using TComponent::TComponent;
    // The class information is built on the first call and shared by all instances; it is chained
    // to TComponent's, and ClassInfo returns it for an object known only through its base class.
    static const rtl::TClassInfo &StaticClassInfo() {
        static const rtl::TClassInfo info = rtl::TClassBuilder<TModuleForTesting>(
                                                "TModuleForTesting", &TComponent::StaticClassInfo())
                                                .Build();
        return info;
    }
    const rtl::TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
    void GetChildren(const std::function<void(rtl::TComponent *)> &proc,
                     rtl::TComponent *) override {
        for (int32_t i = 0; i < GetComponentCount(); ++i) {
            // An action that belongs to a list is stored inside that list, so passing it on here
            // as well would write it twice.
            if (!GetComponent(i)->HasParent()) {
                proc(GetComponent(i));
            }
        }
    }
};

} // namespace

// A form's stream names the platform's components by class; once the application has started
// they are created from it.
TEST(StreamClasses, ImageAndActionListsAreReadByClassNameAfterInitialize) {
    // This test registers no class itself: the reader can create the image list, the action list
    // and the action by name because Initialize has made them known.
    Application->Initialize();
    TModuleForTesting root(nullptr);
    root.SetName(u"Root");
    auto *images = new gfx::TImageList(&root, 4, 4);
    images->SetName(u"Images");
    auto *actions = new TActionList(&root);
    actions->SetName(u"Actions");
    auto *action = new TAction(&root);
    action->SetName(u"OpenAction");
    action->SetCaption(u"Открыть");
    action->SetActionList(actions);

    rtl::TMemoryStream stream;
    rtl::TWriter(stream).WriteRootComponent(root);
    // Writing leaves the position at the end of the stream, so it must go back to 0 before
    // reading.
    stream.SetPosition(0);
    TModuleForTesting loaded(nullptr);
    rtl::TReader(stream).ReadRootComponent(loaded);

    auto *loadedImages = dynamic_cast<gfx::TImageList *>(loaded.FindComponent(u"Images"));
    ASSERT_NE(loadedImages, nullptr);
    EXPECT_EQ(loadedImages->GetWidth(), 4);
    auto *loadedActions = dynamic_cast<TActionList *>(loaded.FindComponent(u"Actions"));
    auto *loadedAction = dynamic_cast<TAction *>(loaded.FindComponent(u"OpenAction"));
    ASSERT_NE(loadedActions, nullptr);
    ASSERT_NE(loadedAction, nullptr);
    EXPECT_EQ(loadedAction->GetCaption(), u"Открыть");
    // The link must lead to the list created by the reader, not to the one in root, which is still
    // alive at this point.
    EXPECT_EQ(loadedAction->GetActionList(), loadedActions);
}

namespace {

class TThemeListener : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int themeChanges = 0;
    void WndProc(TMessage &m) override {
        // Only counts; the message still goes to the base class, so the control reacts to the
        // change as usual.
        themeChanges += m.Msg == WM_THEMECHANGED ? 1 : 0;
        TCustomControl::WndProc(m);
    }
};

} // namespace

// A change of the desktop's colours reaches every control.
TEST(ThemeChange, ReachesTheControlsWhenTheDesktopColoursChange) {
    Application->Initialize();
    TForm form(nullptr);
    auto *listener = new TThemeListener(&form);
    listener->SetParent(&form);
    // The palette belongs to the whole QApplication, so it is saved here and set back at the end;
    // otherwise later tests would run with the changed window colour.
    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::Window, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    // One palette change may be announced more than once, so only a minimum is required. A direct
    // broadcast must add exactly one, which is why the count is taken again before it.
    EXPECT_GE(listener->themeChanges, 1);
    const int before = listener->themeChanges;
    BroadcastThemeChange();
    EXPECT_EQ(listener->themeChanges, before + 1);
    QApplication::setPalette(saved);
}

// Screen readers name the program by its executable, not by a placeholder every program of the
// project would share ("workbench" for the try-out editor too).
TEST(ApplicationName, IsTheExecutablesOwnName) {
    Application->Initialize();
    QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(app, nullptr);
    // The expected name is that of the test executable, so renaming the executable means changing
    // both checks.
    EXPECT_EQ(app->text(QAccessible::Name).toStdString(), "ui_tests");
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), "ui_tests");
}
