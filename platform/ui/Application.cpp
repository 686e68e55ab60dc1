// TApplication: the message loop, posted messages and the default error display.
#include "platform/ui/Application.h"

#include "platform/gfx/ImgList.h"
#include "platform/gfx/QtBridge_p.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypInfo.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DialogHandler.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/QtBridge_p.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QToolTip>

#include <deque>
#include <filesystem>
#include <functional>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ui {

namespace {

// A message for the control, or a call made for it (when call is set).
struct PostedMessage {
    // Null for calls queued without a control; those run without the check that the control is
    // still alive.
    TControl *control;
    TMessage message;
    std::function<void()> call;
};

// Created on first use, so it is ready even for code that runs while other globals are still being
// initialised.
std::deque<PostedMessage> &PostedQueue() {
    static std::deque<PostedMessage> queue;
    return queue;
}

// The set of registered controls. Pointers held elsewhere are looked up here before they are used,
// as a control may go at any time.
std::unordered_set<TControl *> &LiveControls() {
    static std::unordered_set<TControl *> live;
    return live;
}

// True while a drain waits in Qt's event queue, so a hundred posts in a row cost one event.
bool DrainScheduled = false;

// Delivers the queued messages (also those posted meanwhile) to the controls still alive.
int ProcessPostedMessages() {
    // Cleared before delivery, because a handler may run a nested event loop, for example in a
    // message box. Messages posted from there must be able to schedule a drain of their own.
    DrainScheduled = false;
    int delivered = 0;
    while (!PostedQueue().empty()) {
        // Taken off the queue before delivery. The handler may post more, drain the queue itself
        // or destroy controls, and each of these changes the deque.
        PostedMessage pm = PostedQueue().front();
        PostedQueue().pop_front();
        if (!pm.control && pm.call) {
            qt::CallSafely(pm.call);
            ++delivered;
        } else if (LiveControls().count(pm.control)) {
            if (pm.call) {
                qt::CallSafely(pm.call);
            } else {
                qt::CallSafely([&] { pm.control->WndProc(pm.message); });
            }
            ++delivered;
        }
    }
    // Counts deliveries tried, including those whose handler threw, since CallSafely deals with
    // the exception.
    return delivered;
}

} // namespace

// Never destroyed: forms and widgets must not be torn down after Qt's own globals at exit.
TApplication *const Application = new TApplication();

namespace qt {

void RegisterControl(TControl *control) {
    LiveControls().insert(control);
}

void UnregisterControl(TControl *control) {
    LiveControls().erase(control);
    // A control made later at the same address must not receive what was left for this one.
    std::erase_if(PostedQueue(),
                  [control](const PostedMessage &pm) { return pm.control == control; });
}

bool IsLiveControl(const TControl *control) {
    // Only the address is compared and the control is not touched, so a pointer to a destroyed
    // control may be passed. The cast is needed because the set holds non-const pointers.
    return LiveControls().count(const_cast<TControl *>(control)) != 0;
}

// Exceptions must not travel through Qt's event loop, so they end here and go to HandleException.
// It also lets loops over many controls or messages go on after one of them fails.
void CallSafely(const std::function<void()> &handler) {
    try {
        handler();
    } catch (const std::exception &e) {
        Application->HandleException(e);
    } catch (...) {
        Application->HandleException(rtl::Exception(rtl::U("Неизвестная ошибка")));
    }
}

} // namespace qt

namespace {

void SchedulePostedMessages() {
    // Without a Qt application the message just stays queued and the flag stays false. The next
    // post after the application exists schedules the drain that delivers both.
    if (!DrainScheduled && QCoreApplication::instance()) {
        DrainScheduled = true;
        // A queued connection runs the drain from the event loop, so a handler is not entered from
        // inside the post itself.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { ProcessPostedMessages(); }, Qt::QueuedConnection);
    }
}

} // namespace

void qt::PostCall(TControl *control, std::function<void()> call) {
    PostedQueue().push_back({control, {}, std::move(call)});
    SchedulePostedMessages();
}

void PostMessage(TControl *control, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    PostedQueue().push_back({control, {msg, wParam, lParam, 0}, {}});
    SchedulePostedMessages();
}

// With no control to belong to, the call is not withdrawn when a control goes away; whatever it
// captures must live until it runs.
void QueueCall(std::function<void()> call) {
    qt::PostCall(nullptr, std::move(call));
}

int ProcessPostedMessagesForTesting() {
    return ProcessPostedMessages();
}

TApplication::TApplication() : TComponent(nullptr) {
    SetTitle(u"");
}

void TApplication::SetTitle(const rtl::UnicodeString &title) {
    // Remembers whether the title was given explicitly, since GetDialogTitle prefers the main
    // form's caption to a title derived here.
    FTitleSet = !title.empty();
    if (FTitleSet) {
        FTitle = title;
        return;
    }
    // The error code overload does not throw on a failed lookup. This matters because the
    // constructor comes through here while globals are being initialised, where an exception would
    // end the program.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    FTitle = ec ? u"" : rtl::Utf8ToUtf16(exe.stem().string());
}

TApplication::~TApplication() {
    // Forms go first, while the application object is still whole.
    DestroyComponents();
}

namespace {

// Tells the controls when the desktop's theme or colours change.
class TThemeWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override {
        // A filter on the application object sees the events of its other objects too. Without
        // this test one theme change would be broadcast again for each object that receives the
        // event.
        if (watched == qApp &&
            (e->type() == QEvent::ThemeChange || e->type() == QEvent::ApplicationPaletteChange)) {
            BroadcastThemeChange();
        }
        // False lets the event go on to its receiver; the filter only listens.
        return false;
    }
};

} // namespace

void MessageBeep() {
    gfx::qt::EnsureApplication();
    QApplication::beep();
}

void BroadcastThemeChange() {
    // A control may go while told; the set is copied and each one checked before it is told.
    const std::vector<TControl *> controls(LiveControls().begin(), LiveControls().end());
    for (TControl *control : controls) {
        if (LiveControls().count(control)) {
            // Each control has its own guarded call, so one that throws does not keep the rest
            // from being told.
            qt::CallSafely([control] {
                control->Perform(WM_THEMECHANGED);
                control->Invalidate();
            });
        }
    }
}

void TApplication::Initialize() {
    gfx::qt::EnsureApplication();
    static bool watching = false;
    // exchange returns the old value, so the filter is installed on the first call alone. A second
    // one would double each broadcast. The watcher belongs to qApp, which deletes it.
    if (!std::exchange(watching, true)) {
        qApp->installEventFilter(new TThemeWatcher(qApp));
    }
    // Forms and data modules read from streams create these by their stored class names.
    rtl::RegisterClass(gfx::TImageList::StaticClassInfo());
    rtl::RegisterClass(TActionList::StaticClassInfo());
    rtl::RegisterClass(TActionManager::StaticClassInfo());
    rtl::RegisterClass(TAction::StaticClassInfo());
    RegisterStdControlClasses();
}

void TApplication::SetIcon(const gfx::TGraphic &icon) {
    qt::SetApplicationIcon(icon);
}

// The full path with its extension: for /usr/bin/editor.bin this gives that path, while the
// default title takes just "editor".
rtl::UnicodeString TApplication::GetExeName() const {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? u"" : rtl::Utf8ToUtf16(exe.string());
}

void TApplication::FormCreated(TForm *form) {
    form->AfterConstruction();
    // The first form to finish construction becomes the main form and later ones do not replace
    // it. If it has been freed, the next form created takes its place.
    if (!FMainForm) {
        SetMainForm(form);
    }
}

void TApplication::SetMainFormForTesting(TForm *form) {
    SetMainForm(form);
}

void TApplication::SetMainForm(TForm *form) {
    if (FMainForm) {
        FMainForm->RemoveFreeNotification(this);
    }
    FMainForm = form;
    if (FMainForm) {
        // Asks to be told when the form is freed, so that Notification can clear FMainForm before
        // it dangles. The previous form's request is withdrawn first.
        FMainForm->FreeNotification(this);
    }
}

void TApplication::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == rtl::opRemove && component == FMainForm) {
        FMainForm = nullptr;
    }
}

void TApplication::Run() {
    gfx::qt::EnsureApplication();
    if (!FMainForm || FTerminated) {
        return;
    }
    if (FShowMainForm) {
        FMainForm->Show();
    }
    FRunning = true;
    // aboutToBlock comes when Qt has no more events to handle and is about to wait, which serves
    // as the idle moment for updating actions.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     QCoreApplication::instance(), [this] { DoActionIdle(); });
    // exec may return without Terminate, as when Qt quits because the last window closed; the loop
    // then enters it again. The flag also covers a Terminate called while the main form is being
    // shown, when a quit would have no loop to stop.
    while (!FTerminated) {
        QApplication::exec();
    }
    FRunning = false;
}

void TApplication::Terminate() {
    FTerminated = true;
    if (QCoreApplication::instance()) {
        QCoreApplication::quit();
    }
}

void TApplication::ProcessMessages() {
    gfx::qt::EnsureApplication();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Drains directly and does not rely on the scheduled event. Called from inside a posted
    // handler, this delivers the messages still behind it, whose event has already been used up.
    ProcessPostedMessages();
}

void TApplication::DoActionIdle() {
    const std::vector<TControl *> controls(LiveControls().begin(), LiveControls().end());
    for (TControl *c : controls) {
        // An update may free controls.
        if (qt::IsLiveControl(c) && c->GetAction() && c->IsShowing()) {
            qt::CallSafely([c] { c->InitiateAction(); });
        }
    }
}

void TApplication::HandleException(const std::exception &e) {
    // EAbort cancels work silently: neither OnException nor a message box sees it.
    if (dynamic_cast<const rtl::EAbort *>(&e)) {
        return;
    }
    if (OnException) {
        OnException(this, e);
    } else {
        ShowException(e);
    }
}

void TApplication::ShowException(const std::exception &e) {
    const auto *ex = dynamic_cast<const rtl::Exception *>(&e);
    rtl::UnicodeString text = ex ? ex->Message()
                              : dynamic_cast<const std::bad_alloc *>(&e)
                                  ? rtl::UnicodeString(u"Out of memory") // as EOutOfMemory says
                                  : rtl::Utf8ToUtf16(e.what());
    // Compares character codes, so text ending in a letter or digit gains a full stop, while one
    // ending in "." or "!" does not. A question mark has a higher code than the full stop and
    // gains one too.
    if (!text.empty() && text.back() > u'.') {
        text += u'.';
    }
    MessageBox(text, GetDialogTitle(), MB_OK | MB_ICONSTOP);
}

void TApplication::ActivateHint(rtl::TPoint cursorPos, const TControl &control) {
    // Comes before the empty test, so moving to a control without a hint still hides the previous
    // one.
    CancelHint();
    const rtl::UnicodeString &hint = control.GetHint();
    if (hint.empty()) {
        return;
    }
    FShownHint = hint;
    gfx::qt::EnsureApplication();
    QToolTip::showText(QPoint(cursorPos.X, cursorPos.Y), gfx::qt::ToQString(hint),
                       qt::WidgetOf(control));
}

void TApplication::CancelHint() {
    // Hides the tooltip only when ActivateHint has shown one, leaving tooltips from elsewhere
    // alone.
    if (FShownHint.empty()) {
        return;
    }
    FShownHint.clear();
    QToolTip::hideText();
}

// An explicit title wins, then the main form's caption, then the title derived from the
// executable.
rtl::UnicodeString TApplication::GetDialogTitle() const {
    if (!FTitleSet && FMainForm && !FMainForm->GetCaption().empty()) {
        return FMainForm->GetCaption();
    }
    return FTitle;
}

namespace {

struct TMessageBoxChoice {
    QMessageBox::StandardButton Button;
    int32_t Id;
    const char16_t *Caption;
};

// The buttons of each MB_ type with the captions a Russian Windows gives them: Qt's catalogue
// leaves "OK" in Latin letters, beside the "ОК" of our own dialogs.
const std::vector<TMessageBoxChoice> &MessageBoxChoices(uint32_t flags) {
    static const TMessageBoxChoice ok{QMessageBox::Ok, IDOK, u"ОК"},
        cancel{QMessageBox::Cancel, IDCANCEL, u"Отмена"},
        abort{QMessageBox::Abort, IDABORT, u"Прервать"},
        retry{QMessageBox::Retry, IDRETRY, u"Повторить"},
        ignore{QMessageBox::Ignore, IDIGNORE, u"Пропустить"}, yes{QMessageBox::Yes, IDYES, u"Да"},
        no{QMessageBox::No, IDNO, u"Нет"};
    static const std::vector<TMessageBoxChoice> sets[] = {
        {ok}, {ok, cancel}, {abort, retry, ignore}, {yes, no, cancel}, {yes, no}, {retry, cancel},
    };
    // The low four bits of the flags are the index, so the sets must stay in the numeric order of
    // the MB_ types: MB_YESNO is 4 and picks {yes, no}. Values from 6 up fall back to the single
    // OK button.
    return sets[(flags & 0x0F) < 6 ? (flags & 0x0F) : 0];
}

} // namespace

int32_t TApplication::MessageBox(const rtl::UnicodeString &text, const rtl::UnicodeString &caption,
                                 uint32_t flags) {
    const rtl::UnicodeString title = caption.empty() ? GetDialogTitle() : caption;
    // An installed handler replaces the box entirely, and is asked before Qt is needed. It gets
    // the resolved title and the flags unchanged.
    if (const auto &handler = GetDialogHandler().MessageBox) {
        return handler(text, title, flags);
    }
    gfx::qt::EnsureApplication();
    QMessageBox box;
    box.setWindowTitle(gfx::qt::ToQString(title));
    box.setText(gfx::qt::ToQString(text));
    // The icon is a number in these four bits, not separate flags: MB_ICONWARNING, 0x30, contains
    // the bits of both MB_ICONSTOP and MB_ICONQUESTION. It must be compared whole.
    const uint32_t icon = flags & 0xF0;
    box.setIcon(icon == MB_ICONSTOP          ? QMessageBox::Critical
                : icon == MB_ICONQUESTION    ? QMessageBox::Question
                : icon == MB_ICONWARNING     ? QMessageBox::Warning
                : icon == MB_ICONINFORMATION ? QMessageBox::Information
                                             : QMessageBox::NoIcon);
    const auto &set = MessageBoxChoices(flags);
    for (const TMessageBoxChoice &c : set) {
        box.addButton(c.Button)->setText(QString::fromUtf16(c.Caption));
    }
    const int pressed = box.exec();
    for (const TMessageBoxChoice &c : set) {
        if (c.Button == pressed) {
            return c.Id;
        }
    }
    // Reached when the result matches none of the buttons offered. A box with one button can only
    // be acknowledged; the others report IDCANCEL, even a yes/no box that has no such button.
    return set.size() == 1 ? IDOK : IDCANCEL;
}

} // namespace ui
