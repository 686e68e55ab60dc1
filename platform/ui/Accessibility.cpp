// Own-drawn controls on the accessibility layer: role, name, states and default action from
// the control's hooks, so that a screen reader reads a styled button as a push button, and the
// text, caret and selection of an own-drawn editor that registered them.
#include "platform/gfx/QtBridge_p.h"
#include "platform/ui/AccessibleBoundaries_p.h"
#include "platform/ui/AccessibleText.h"
#include "platform/ui/QtBridge_p.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <map>
#include <mutex>

namespace ui {

namespace {

// The registry behind SetAccessibleText and GetAccessibleText, keyed by the control's address. It
// holds plain pointers and owns neither side, and it has no lock, so it belongs to the
// user-interface thread. An entry stays until it is erased: one left behind by a destroyed control
// would be found again by a new control at the same address.
std::map<const TControl *, IAccessibleText *> &Texts() {
    static std::map<const TControl *, IAccessibleText *> texts;
    return texts;
}

} // namespace

// Registering a second time replaces the earlier text, and nullptr for a control that has none
// changes nothing. No event is sent. AccessibleControl looks the entry up at every question, so
// the next one already sees the change.
void SetAccessibleText(TControl &control, IAccessibleText *text) {
    if (text) {
        Texts()[&control] = text;
    } else {
        Texts().erase(&control);
    }
}

IAccessibleText *GetAccessibleText(const TControl &control) {
    auto at = Texts().find(&control);
    return at == Texts().end() ? nullptr : at->second;
}

namespace {

std::function<void(const TAccessibleTextEvent &)> &TestListener() {
    static std::function<void(const TAccessibleTextEvent &)> listener;
    return listener;
}

// The control's window, when a screen reader would hear about it.
QWidget *ListenedWidget(TControl &control) {
    return QAccessible::isActive() ? qt::WidgetOf(control) : nullptr;
}

// Calls the test listener directly, before the caller's own Qt event is built. The check is needed
// because calling an empty std::function throws.
void Tell(const TAccessibleTextEvent &event) {
    if (TestListener()) {
        TestListener()(event);
    }
}

} // namespace

// A test listener counts as much as a screen reader, so a control that skips work while nobody
// listens still does it under test.
bool AccessibilityActive() {
    return QAccessible::isActive() || TestListener();
}

void ListenToAccessibleTextForTesting(std::function<void(const TAccessibleTextEvent &)> listener) {
    TestListener() = std::move(listener);
}

namespace {

// A text change (Qt's event class TQtEvent) told to the listeners.
template <class TQtEvent>
void TellTextChange(TControl &control, TAccessibleTextEvent::TKind kind, int32_t start,
                    const rtl::UnicodeString &text) {
    // An empty string is no change, so neither the test listener nor Qt hears of it.
    if (text.empty()) {
        return;
    }
    // A text change has one position, which fills both Start and End: "abc" inserted at 5 is told
    // as Start 5, End 5, with the length left to Text.
    Tell({kind, start, start, text});
    if (QWidget *w = ListenedWidget(control)) {
        TQtEvent event(w, start, gfx::qt::ToQString(text));
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

void AccessibleTextRemoved(TControl &control, int32_t start, const rtl::UnicodeString &text) {
    TellTextChange<QAccessibleTextRemoveEvent>(control, TAccessibleTextEvent::Removed, start, text);
}

void AccessibleTextInserted(TControl &control, int32_t start, const rtl::UnicodeString &text) {
    TellTextChange<QAccessibleTextInsertEvent>(control, TAccessibleTextEvent::Inserted, start,
                                               text);
}

void AccessibleCaretMoved(TControl &control, int32_t offset) {
    Tell({TAccessibleTextEvent::CaretMoved, offset, offset, {}});
    if (QWidget *w = ListenedWidget(control)) {
        QAccessibleTextCursorEvent event(w, offset);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleSelectionChanged(TControl &control, int32_t start, int32_t end) {
    Tell({TAccessibleTextEvent::SelectionChanged, start, end, {}});
    if (QWidget *w = ListenedWidget(control)) {
        QAccessibleTextSelectionEvent event(w, start, end);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace ui

namespace ui::qt {

namespace {

// Roles without a case of their own become Client, the same role that a vanished control reports.
QAccessible::Role ToQtRole(TAccessibleRole role) {
    switch (role) {
    case arWindow:
        return QAccessible::Window;
    case arDialog:
        return QAccessible::Dialog;
    case arPushButton:
        return QAccessible::Button;
    case arSlider:
        return QAccessible::Slider;
    default:
        return QAccessible::Client;
    }
}

// Answers Qt's questions about one own-drawn widget. It keeps no state of the control: each answer
// goes through Control(), Hooks() or Info() again, so it follows the control's current hooks and
// registration and falls back to neutral values once the control is gone. The value and text bases
// are present in every object, but interface_cast decides whether a caller gets to see them.
class AccessibleControl : public QAccessibleWidget,
                          public QAccessibleValueInterface,
                          public QAccessibleTextInterface {
public:
    AccessibleControl(QWidget *widget, TControl &control)
        : QAccessibleWidget(widget), FControl(&control) {}

    QAccessible::Role role() const override {
        const TControl *c = Control();
        // A registered text outranks the role from the control's own info: such a control is an
        // editor to the reader whatever Role says.
        if (c && GetAccessibleText(*c)) {
            return QAccessible::EditableText;
        }
        return c ? ToQtRole(c->GetAccessibleInfo().Role) : QAccessible::Client;
    }

    QString text(QAccessible::Text t) const override {
        const TControl *c = Control();
        if (!c) {
            return QString();
        }
        switch (t) {
        case QAccessible::Name:
            return gfx::qt::ToQString(c->GetAccessibleName());
        case QAccessible::Description:
            return gfx::qt::ToQString(c->GetHint());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        // Starts from what Qt knows of the widget itself and then lays the control's own flags
        // over it.
        QAccessible::State st = QAccessibleWidget::state();
        if (const TControl *c = Control()) {
            const TAccessibleInfo info = c->GetAccessibleInfo();
            st.checkable = info.Checkable;
            st.checked = info.Checked;
            st.pressed = info.Pressed;
            st.defaultButton = info.DefaultButton;
            if (IAccessibleText *t = GetAccessibleText(*c)) {
                st.editable = !t->ReadOnly();
                st.readOnly = t->ReadOnly();
                st.multiLine = true;
                st.focusable = true;
                st.selectableText = true;
            }
        }
        return st;
    }

    // As a standard button: "Press" only while enabled.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (const TControl *c = Control();
            c && c->GetAccessibleInfo().Pressable && widget()->isEnabled()) {
            names.prepend(pressAction());
        }
        return names;
    }

    // The press clicks later, as Qt's own buttons do: a click that opens a modal dialog would
    // otherwise hold the screen reader's call until the dialog closes.
    void doAction(const QString &action) override {
        TControl *c = Control();
        // Everything but a press on a pressable control goes to Qt's widget actions. A press on a
        // pressable but disabled control ends below without effect and is not handed on.
        if (action != pressAction() || !c || !c->GetAccessibleInfo().Pressable) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (widget()->isEnabled()) {
            PostCall(c, [c] {
                // The call runs later, and the control may have begun its destruction by then, so
                // it is asked again here.
                if (!c->IsDestroying()) {
                    c->AccessiblePress();
                }
            });
        }
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        // The casts matter: the result travels as void *, and with several base classes each base
        // lies at its own address, so the caller must receive the address of exactly the interface
        // it asked for. Since the answer is worked out per call, an editor that registers its text
        // later gains the text interface then.
        if (type == QAccessible::TextInterface) {
            return Hooks() ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
        }
        if (type == QAccessible::ValueInterface) {
            const TControl *c = Control();
            return c && c->GetAccessibleInfo().HasValue
                       ? static_cast<QAccessibleValueInterface *>(this)
                       : nullptr;
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return Info().Value; }
    QVariant minimumValue() const override { return Info().MinValue; }
    QVariant maximumValue() const override { return Info().MaxValue; }
    QVariant minimumStepSize() const override { return 1; }
    void setCurrentValue(const QVariant &value) override {
        TControl *c = Control();
        if (c && c->GetAccessibleInfo().HasValue && widget()->isEnabled()) {
            // A variant that cannot be converted to a number gives 0 here.
            const int32_t v = value.toInt();
            CallSafely([c, v] { c->AccessibleSetValue(v); });
        }
    }

    // ---- Text: what the control registered; offsets are UTF-16 units of its text ----
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override {
        int32_t start = 0, end = 0;
        // There is at most one selection, with index 0. An empty one is reported as 0 and 0, not
        // as the caret's place: 3 to 7 comes back as 3 and 7, but a bare caret at 7 comes back as
        // 0 and 0.
        if (IAccessibleText *t = Hooks(); t && selectionIndex == 0) {
            t->Selection(start, end);
        }
        *startOffset = start == end ? 0 : start;
        *endOffset = start == end ? 0 : end;
    }
    int selectionCount() const override {
        int32_t start = 0, end = 0;
        if (IAccessibleText *t = Hooks()) {
            t->Selection(start, end);
        }
        return start == end ? 0 : 1;
    }
    void addSelection(int startOffset, int endOffset) override {
        // With room for only one selection, adding one replaces the current one.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            // Dropping the selection means collapsing it onto the caret: with 3 to 7 selected and
            // the caret at 7, both ends become 7.
            setCursorPosition(cursorPosition());
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            Select(startOffset, endOffset);
        }
    }
    int cursorPosition() const override {
        IAccessibleText *t = Hooks();
        return t ? t->CaretOffset() : 0;
    }
    void setCursorPosition(int position) override { Select(position, position); }
    QString text(int startOffset, int endOffset) const override {
        IAccessibleText *t = Hooks();
        // TextRange takes a count and reads a negative one as "up to the end", so a reversed range
        // must stop here. For 3 to 7 it is asked for 4 units from 3.
        if (!t || startOffset < 0 || endOffset <= startOffset) {
            return QString();
        }
        return gfx::qt::ToQString(t->TextRange(startOffset, endOffset - startOffset));
    }
    // Read from the lines around the offset: Qt's own read the whole text.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override {
        return AtBoundary(TTextSide::Before, offset, type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override {
        return AtBoundary(TTextSide::At, offset, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override {
        return AtBoundary(TTextSide::After, offset, type, startOffset, endOffset);
    }
    int characterCount() const override {
        IAccessibleText *t = Hooks();
        return t ? t->CharacterCount() : 0;
    }
    // Places on the screen; the control answers in its client coordinates.
    QRect characterRect(int offset) const override {
        IAccessibleText *t = Hooks();
        gfx::TRect r{};
        if (!t || !t->CharacterRect(offset, r)) {
            return QRect();
        }
        const TControl *c = Control();
        const gfx::TPoint o = c ? c->GetClientOffset() : gfx::TPoint{0, 0};
        // Goes from client to widget to screen coordinates. With a client offset of (2, 20), a
        // character at Left 10, Top 5 lies at (12, 25) in the widget, which is then mapped to the
        // screen. Right and Bottom are exclusive: 10 to 18 is 8 wide.
        return QRect(widget()->mapToGlobal(QPoint(r.Left + o.X, r.Top + o.Y)),
                     QSize(r.Right - r.Left, r.Bottom - r.Top));
    }
    int offsetAtPoint(const QPoint &point) const override {
        IAccessibleText *t = Hooks();
        if (!t) {
            return -1;
        }
        const TControl *c = Control();
        const gfx::TPoint o = c ? c->GetClientOffset() : gfx::TPoint{0, 0};
        const QPoint p = widget()->mapFromGlobal(point);
        // The reverse of characterRect: the screen point is mapped into the widget first, and then
        // the client offset is taken off.
        return t->OffsetAtPoint(gfx::TPoint{p.x() - o.X, p.y() - o.Y});
    }
    // Attributes are not told.
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    // Null both when the control is gone and when it registered no text; the text methods treat
    // the two alike.
    IAccessibleText *Hooks() const {
        const TControl *c = Control();
        return c ? GetAccessibleText(*c) : nullptr;
    }

    QString AtBoundary(TTextSide side, int offset, QAccessible::TextBoundaryType type, int *start,
                       int *end) const {
        IAccessibleText *t = Hooks();
        if (!t) {
            *start = *end = -1;
            return QString();
        }
        return TextAtBoundary(*t, side, offset, int(type), start, end);
    }

    // The one way in for every selection and caret request. Offsets up to and including the
    // character count are valid, as a caret can stand after the last character: in a text of 10
    // units 10 is accepted, while 11 drops the whole request instead of being clamped. The anchor
    // may lie after the caret, and the order is passed on as given.
    void Select(int anchor, int caret) {
        const int count = characterCount();
        if (!Hooks() || !widget()->isEnabled() || anchor < 0 || caret < 0 || anchor > count ||
            caret > count) {
            return;
        }
        TControl *c = Control();
        CallSafely([c, anchor, caret] {
            // Looks the registration up again inside the call instead of carrying the pointer in
            // from outside.
            if (IAccessibleText *t = GetAccessibleText(*c)) {
                t->SetSelection(anchor, caret);
            }
        });
    }

    TAccessibleInfo Info() const {
        const TControl *c = Control();
        return c ? c->GetAccessibleInfo() : TAccessibleInfo{};
    }

    // The control while it lives (the interface may outlast it briefly).
    TControl *Control() const {
        // The order counts: IsLiveControl judges the bare pointer, and only a control that passes
        // may be dereferenced for IsDestroying.
        return IsLiveControl(FControl) && !FControl->IsDestroying() ? FControl : nullptr;
    }

    // Not owned and possibly dangling; read it through Control() only.
    TControl *FControl;
};

// Own-drawn widgets only; every other widget keeps Qt's own interface.
QAccessibleInterface *AccessibleFactory(const QString &, QObject *object) {
    auto *widget = qobject_cast<QWidget *>(object);
    // Returning nullptr lets Qt go on to its other factories, so widgets without the control
    // property keep their usual interface.
    if (!widget || !widget->property(ControlProperty).isValid()) {
        return nullptr;
    }
    TControl *control = ControlOfWidget(widget);
    // A widget may lead to a control without being that control's own window; only the window
    // itself gets the interface.
    if (!control || WidgetOf(*control) != widget || !IsOwnDrawn(*control)) {
        return nullptr;
    }
    return new AccessibleControl(widget, *control);
}

} // namespace

void EnsureAccessibility() {
    // The factory is installed once per process, however often and from whichever thread this is
    // called.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(AccessibleFactory); });
}

void AccessibleNameChanged(QWidget *widget) {
    if (QAccessible::isActive()) {
        QAccessibleEvent event(widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleStateChanged(QWidget *widget) {
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // These flags name the states that may have changed, not their new values. All three are
        // marked because the caller does not say which one it was; the listener reads the current
        // values from state().
        changed.pressed = changed.checked = changed.defaultButton = true;
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
        const TControl *control = ControlOfWidget(widget);
        if (const TAccessibleInfo info = control ? control->GetAccessibleInfo() : TAccessibleInfo{};
            info.HasValue) {
            // A control with a value also has its current value sent, whether or not it differs
            // from the last one told.
            QAccessibleValueChangeEvent valueEvent(widget, info.Value);
            QAccessible::updateAccessibility(&valueEvent);
        }
    }
}

} // namespace ui::qt
