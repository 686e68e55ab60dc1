// TForm: window geometry, showing, modal loop and closing.
#include "platform/ui/Forms.h"

#include "platform/ui/ActnList.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogHandler.h"
#include "platform/ui/QtBridge_p.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace ui {

namespace {

// Keeps a form's stored bounds, which include a fixed frame, in step with a native window measured
// by its client area. Bounds set in code are pushed to the window, while native resizes flow back
// without being pushed again. Showing a form places it on the first occasion, then applies
// geometry, shows the window and raises OnShow. A modal run waits in a local event loop that
// setting a modal result ends; the close events can then refuse, which starts another wait.
// Freeing on close goes through a posted message, so handlers still running on the form can finish
// first.
constexpr int CaptionHeight = 22;
constexpr int SmallCaptionHeight = 16;

// The widget property telling whether a form's window has an icon of its own.
constexpr char OwnIconProperty[] = "wbOwnIcon";

QIcon IconOf(const gfx::TGraphic &graphic) {
    // QPixmap needs the application object to exist.
    gfx::qt::EnsureApplication();
    const QImage image = gfx::qt::ImageOfGraphic(graphic);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

namespace qt {

void SetApplicationIcon(const gfx::TGraphic &graphic) {
    const QIcon icon = IconOf(graphic);
    QApplication::setWindowIcon(icon);
    // Qt keeps a window's icon once one was set, even a null one; forms whose own icon was
    // taken away follow the application's icon here.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QVariant own = w->property(OwnIconProperty);
        // The property is missing on windows that SetIcon was not called for, and true on those
        // with an icon of their own; both are left alone.
        if (own.isValid() && !own.toBool()) {
            w->setWindowIcon(icon);
        }
    }
}

} // namespace qt

TForm::TForm(TComponent *owner) : TWinControl(owner) {
    QWidget *w = qt::NewOwnDrawnWidget(*this, qt::TOwnDrawnKind::Windowed);
    qt::AttachWidget(*this, w, true);
    // The widget must outlive a native close, because the form goes on using it and may be shown
    // again.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    FClickOnMouseUp = true;
    SetVisible(false);
    // Comes after the widget is attached, since the geometry is applied to it. With the default
    // sizeable frame of 8 x 30 the client area is 632 x 450.
    SetBounds(0, 0, 640, 480);
}

TForm::~TForm() {
    if (FModalLoop) {
        static_cast<QEventLoop *>(FModalLoop)->quit();
    }
}

void TForm::SetIcon(const gfx::TGraphic &icon) {
    QWidget *w = qt::WidgetOf(*this);
    const QIcon own = IconOf(icon);
    // Remembers whether the icon is the form's own, so that a later SetApplicationIcon knows which
    // windows to update.
    w->setProperty(OwnIconProperty, !own.isNull());
    w->setWindowIcon(own.isNull() ? QApplication::windowIcon() : own);
}

gfx::TBitmap TForm::WindowIconForTesting(int32_t size) const {
    const QIcon icon = qt::WidgetOf(*this)->windowIcon();
    gfx::TBitmap bitmap;
    if (icon.isNull()) {
        return bitmap;
    }
    bitmap.SetPixelFormat(gfx::pf32bit);
    // QIcon may return a smaller pixmap than asked for, so the image is scaled to the exact size.
    gfx::qt::SetImage(bitmap, icon.pixmap(QSize(size, size)).toImage().scaled(size, size));
    return bitmap;
}

void TForm::AfterConstruction() {
    if (OnCreate) {
        qt::CallSafely([this] { OnCreate(this); });
    }
}

void TForm::BeforeDestruction() {
    if (!FDestroyRan) {
        // Set before the handler runs, so that a nested or repeated call does not raise OnDestroy
        // again.
        FDestroyRan = true;
        if (OnDestroy) {
            qt::CallSafely([this] { OnDestroy(this); });
        }
    }
}

// Depends on the border style alone, not on the desktop's real decorations, so client sizes are
// the same whatever the window system draws. Every conversion between outer and client size goes
// through here. The first number is both sides together: 6 is 3 a side, 8 is 4.
gfx::TSize TForm::FrameExtent() const {
    switch (FBorderStyle) {
    case bsNone:
        return {0, 0};
    case bsSingle:
    case bsDialog:
        return {6, 6 + CaptionHeight};
    case bsToolWindow:
        return {6, 6 + SmallCaptionHeight};
    case bsSizeToolWin:
        return {8, 8 + SmallCaptionHeight};
    default:
        return {8, 8 + CaptionHeight};
    }
}

TForm *TForm::GetParentForm() const {
    TForm *outer = TWinControl::GetParentForm();
    // A form that stands alone is its own parent form; one placed inside another answers with the
    // form around it.
    return outer ? outer : const_cast<TForm *>(this);
}

TAccessibleInfo TForm::GetAccessibleInfo() const {
    TAccessibleInfo info;
    info.Role = FModal || FBorderStyle == bsDialog ? arDialog : arWindow;
    return info;
}

void TForm::ApplyBoundsToWidget() {
    // A form on its own places its window (ApplyWindowGeometry); one inside a control is a
    // child widget like any other.
    if (GetParent()) {
        TWinControl::ApplyBoundsToWidget();
    }
}

gfx::TRect TForm::GetClientRect() const {
    const gfx::TSize f = FrameExtent();
    // Bounds smaller than the frame give an empty client area rather than a negative size.
    return gfx::Rect(0, 0, std::max(0, GetWidth() - f.cx), std::max(0, GetHeight() - f.cy));
}

void TForm::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    TWinControl::SetBounds(left, top, width, height);
    ApplyWindowGeometry();
}

void TForm::ApplyWindowGeometry() {
    QWidget *w = qt::WidgetOf(*this);
    // A maximized or minimized window has its size from the window system, so nothing is applied
    // until the state is wsNormal.
    if (!w || FWindowState != wsNormal) {
        return;
    }
    const gfx::TSize f = FrameExtent();
    const QSize client(GetClientWidth(), GetClientHeight());
    const bool fixed = FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin;
    if (fixed) {
        // Sets the minimum and maximum to the same size, which stops the user from resizing these
        // border styles.
        w->setFixedSize(client);
    } else {
        // Constraints are outer sizes, so the frame is taken off: MinWidth 200 with a sizeable
        // border gives a native minimum of 192. A maximum of 0 means no limit. Both limits are set
        // before the resize, because Qt would clamp it to older ones, such as those left by
        // setFixedSize.
        const TSizeConstraints c = GetConstraints();
        w->setMinimumSize(std::max(0, c.MinWidth - f.cx), std::max(0, c.MinHeight - f.cy));
        w->setMaximumSize(c.MaxWidth > 0 ? c.MaxWidth - f.cx : QWIDGETSIZE_MAX,
                          c.MaxHeight > 0 ? c.MaxHeight - f.cy : QWIDGETSIZE_MAX);
        w->resize(client);
    }
    w->move(GetLeft(), GetTop());
}

void TForm::WindowResized(int32_t clientWidth, int32_t clientHeight) {
    // A resize made by ApplyWindowGeometry comes back here with the size already stored, and ends
    // here.
    if (clientWidth == GetClientWidth() && clientHeight == GetClientHeight()) {
        return;
    }
    const gfx::TSize f = FrameExtent();
    // Calls the base version on purpose: the form's own SetBounds would push the geometry back to
    // the window that has just reported it. A sizeable window with an 800 x 600 client stores 808
    // x 630.
    TWinControl::SetBounds(GetLeft(), GetTop(), clientWidth + f.cx, clientHeight + f.cy);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    if (style == FBorderStyle) {
        return;
    }
    // The client size stays; the window grows or shrinks by the frame.
    const int cw = GetClientWidth(), ch = GetClientHeight();
    // The client size has to be read before this line, since it is computed from the style. Going
    // from bsSizeable to bsNone turns 640 x 480 into 632 x 450.
    FBorderStyle = style;
    if (QWidget *w = qt::WidgetOf(*this)) {
        w->setWindowFlag(Qt::FramelessWindowHint, style == bsNone);
        w->setWindowFlag(Qt::Tool, style == bsToolWindow || style == bsSizeToolWin);
    }
    const gfx::TSize f = FrameExtent();
    SetBounds(GetLeft(), GetTop(), cw + f.cx, ch + f.cy);
}

void TForm::PlaceWindow() {
    // Used when no screen is available.
    QRect area(0, 0, 1024, 768);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    }
    // QRect's right and bottom are the last pixels inside, so 1 is added to get exclusive edges.
    gfx::TRect around = gfx::Rect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    TForm *mainForm = Application->GetMainForm();
    // Without another form as main form, poMainFormCenter falls through to the screen's centre.
    // poOwnerFormCenter without an owning form, like the remaining positions, returns below and
    // leaves the bounds alone.
    if (FPosition == poMainFormCenter && mainForm && mainForm != this) {
        around = mainForm->GetBoundsRect();
    } else if (auto *ownerForm = dynamic_cast<TForm *>(GetOwner());
               FPosition == poOwnerFormCenter && ownerForm) {
        around = ownerForm->GetBoundsRect();
    } else if (FPosition != poScreenCenter && FPosition != poDesktopCenter &&
               FPosition != poMainFormCenter) {
        return;
    }
    // A 640 x 480 form in a 1024 x 768 area at the origin lands at 192, 144. A form larger than
    // the area overhangs it equally on both sides.
    SetBounds(around.Left + (around.Width() - GetWidth()) / 2,
              around.Top + (around.Height() - GetHeight()) / 2, GetWidth(), GetHeight());
}

void TForm::SetVisible(bool visible) {
    // Repeated calls with the same value raise no OnShow or OnHide.
    if (visible == GetVisible()) {
        return;
    }
    TWinControl::SetVisible(visible);
    QWidget *w = qt::WidgetOf(*this);
    if (!visible) {
        if (w) {
            w->hide();
        }
        if (OnHide) {
            OnHide(this);
        }
        return;
    }
    // Placement happens on the first showing alone, so a form the user or the program has moved
    // reopens where it was.
    if (!FShownOnce) {
        FShownOnce = true;
        PlaceWindow();
    }
    // Applied before the window is shown, so that it does not appear at an old place and then
    // jump.
    ApplyWindowGeometry();
    if (w) {
        FWindowState == wsMaximized   ? w->showMaximized()
        : FWindowState == wsMinimized ? w->showMinimized()
                                      : w->show();
    }
    Realign();
    if (OnShow) {
        OnShow(this);
    }
}

void TForm::SetWindowState(TWindowState state) {
    if (state == FWindowState) {
        return;
    }
    FWindowState = state;
    QWidget *w = qt::WidgetOf(*this);
    // A hidden form just records the state; SetVisible picks the matching way to show the window
    // later.
    if (w && GetVisible()) {
        state == wsMaximized   ? w->showMaximized()
        : state == wsMinimized ? w->showMinimized()
                               : w->showNormal();
    }
    ApplyWindowGeometry();
}

void TForm::SetModalResult(TModalResult result) {
    // Stored even when no loop is running, as when a dialog handler drives the form. Here the loop
    // is merely told to stop; whether the form may close is decided afterwards in CloseModal.
    FModalResult = result;
    if (result != mrNone && FModalLoop) {
        static_cast<QEventLoop *>(FModalLoop)->quit();
    }
}

TModalResult TForm::ShowModal() {
    if (GetVisible() || FModal) {
        throw rtl::EInvalidOperation(std::string_view("Cannot make a visible window modal"));
    }
    FModal = true;
    // Reset before Show, so that a result set by OnShow is not overwritten.
    FModalResult = mrNone;
    QWidget *w = qt::WidgetOf(*this);
    w->setWindowModality(Qt::ApplicationModal);
    // Hiding runs the form's handlers, which may throw.
    const rtl::TScopeFinally restore([this, w] {
        FModal = false;
        if (GetVisible()) {
            SetVisible(false);
        }
        w->setWindowModality(Qt::NonModal);
    });
    Show();
    if (const auto &handler = GetDialogHandler().ShowModal) {
        const TModalResult r = handler(*this);
        // The handler's return value comes first, then a result set on the form while the handler
        // ran, and mrCancel when neither gave one.
        FModalResult = r != mrNone ? r : (FModalResult != mrNone ? FModalResult : mrCancel);
        CloseModal();
        return FModalResult;
    }
    // CloseModal puts the result back to mrNone when closing is refused, which sends this loop
    // into another wait.
    while (FModalResult == mrNone) {
        RunModalLoop();
        if (Application->GetTerminated()) {
            // Ending the application counts as Cancel, and the close events are still asked.
            FModalResult = mrCancel;
        }
        if (FModalResult != mrNone) {
            CloseModal();
        }
    }
    return FModalResult;
}

bool TForm::RunModalLoop() {
    QEventLoop loop;
    FModalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop is a local object, so the pointer must be cleared before it goes out of scope;
    // SetModalResult would otherwise call quit on it later.
    FModalLoop = nullptr;
    return true;
}

void TForm::CloseModal() {
    // Starts as caNone, so a refusal by CloseQuery takes the same path as OnClose choosing caNone:
    // the result is cleared and the form stays. Hiding is left to ShowModal's clean-up.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        if (OnClose) {
            OnClose(this, action);
        }
    }
    if (action == caNone) {
        FModalResult = mrNone;
    } else if (action == caFree) {
        // Posted rather than freed here, because ShowModal still uses the form after this returns.
        PostMessage(this, CM_RELEASE);
    }
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(this, canClose);
    }
    return canClose;
}

void TForm::Close() {
    if (FModal) {
        // The close events are not raised here; CloseModal raises them once the loop has ended, so
        // they run once per attempt.
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) {
        return;
    }
    TCloseAction action = caHide;
    if (OnClose) {
        OnClose(this, action);
    }
    if (action == caNone) {
        return;
    }
    // Tested ahead of the other actions: for the main form, caHide, caFree and caMinimize all hide
    // it and end the application.
    if (Application->GetMainForm() == this) {
        SetVisible(false);
        Application->Terminate();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        SetVisible(false);
        if (action == caFree) {
            PostMessage(this, CM_RELEASE);
        }
    }
}

bool TForm::WindowCloseRequested() {
    Close();
    // False also for a minimized form, which still counts as visible, and for a modal one, which
    // ShowModal hides after its loop has ended.
    return !GetVisible();
}

bool TForm::DialogKey(uint16_t key) {
    // The shift keys travel as bits in LParam, where CMDialogKey reads them; a nonzero result
    // means the key was taken.
    return Perform(CM_DIALOGKEY, key, DialogShiftBits(qt::KeyboardShift())) != 0;
}

TWinControl *TForm::GetActiveControl() const {
    QWidget *w = qt::WidgetOf(*this);
    // The window's focus child is kept while another window is active, as ActiveControl is.
    auto *c = dynamic_cast<TWinControl *>(qt::ControlOfWidget(w ? w->focusWidget() : nullptr));
    // Leaves out the form itself and controls that belong to another form nested in this one.
    return c && c != this && c->GetParentForm() == this ? c : nullptr;
}

void TForm::FocusChanged(TWinControl *control) {
    if (control == FLastFocused) {
        return;
    }
    FLastFocused = control;
    Perform(CM_FOCUSCHANGED, 0, LPARAM(control));
}

void TForm::KeyboardUsed(uint16_t key, TShiftState shift) {
    const bool navigation = key == VK_TAB || key == VK_LEFT || key == VK_RIGHT || key == VK_UP ||
                            key == VK_DOWN || key == VK_MENU || shift.Contains(ssAlt);
    if (!navigation || FUIState == 0) {
        return;
    }
    // The flags are copied first because the message reports in its high word which ones were
    // cleared. FUIState is zeroed before sending, so controls that ask during the message already
    // find the cues shown.
    const uint16_t cleared = FUIState;
    FUIState = 0;
    Perform(WM_UPDATEUISTATE, UIS_CLEAR | (WPARAM(cleared) << 16));
}

void TForm::CMDialogKey(TMessage &m) {
    const TShiftState shift = DialogShiftState(m.LParam);
    const bool arrow =
        m.WParam == VK_LEFT || m.WParam == VK_RIGHT || m.WParam == VK_UP || m.WParam == VK_DOWN;
    // Tab goes forward and Shift+Tab back; with Ctrl or Alt held, Tab is broadcast to the controls
    // instead.
    if (!shift.Contains(ssAlt) && m.WParam == VK_TAB && !shift.Contains(ssCtrl)) {
        SelectNext(GetActiveControl(), !shift.Contains(ssShift), true);
        m.Result = 1;
        return;
    }
    if (!shift.Contains(ssAlt) && arrow) {
        // Arrows move among the focused control's siblings, tab stops or not.
        if (TWinControl *active = GetActiveControl(); active && active->GetParent()) {
            // Right and Down go to the next sibling, Left and Up to the previous. With no focused
            // control the key stays unhandled.
            active->GetParent()->SelectNext(active, m.WParam == VK_RIGHT || m.WParam == VK_DOWN,
                                            false);
            m.Result = 1;
        }
        return;
    }
    Broadcast(m);
}

void TForm::TextChanged() {
    if (QWidget *w = qt::WidgetOf(*this)) {
        w->setWindowTitle(gfx::qt::ToQString(GetCaption()));
    }
}

void TForm::ColorChanged() {
    Invalidate();
}

void TForm::Paint() {
    if (OnPaint) {
        OnPaint(this);
    }
}

void TForm::Dispatch(TMessage &message) {
    // Arrives from the message posted on closing with caFree. No member may be touched after Free,
    // hence the immediate return.
    if (message.Msg == CM_RELEASE) {
        Free(); // the form is gone when this returns
        return;
    }
    if (message.Msg == CM_DIALOGKEY) {
        CMDialogKey(message);
        return;
    }
    TWinControl::Dispatch(message);
}

bool TForm::IsShortCut(uint16_t key, TShiftState shift) {
    const TShortCut shortCut = ShortCut(key, shift);
    // Searches the components this form owns directly, in their order, and stops at the first list
    // that takes the shortcut, so one key press does not run two actions.
    for (int32_t i = 0; i < GetComponentCount(); ++i) {
        if (auto *list = dynamic_cast<TCustomActionList *>(GetComponent(i))) {
            if (list->IsShortCut(shortCut)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace ui
