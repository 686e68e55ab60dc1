// Input methods on Qt: a control's input context lives beside its widget; Qt's input-method
// events become the composition messages, and Qt's queries for the cursor rectangle, the
// input item's visible area and its font are answered from the composition window and font
// the control set. The keyboard layout's language is the input method's locale's; its changes
// reach the controls as WM_INPUTLANGCHANGE.
#include "platform/ui/Ime.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/ui/Control.h"
#include "platform/ui/QtBridge_p.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLocale>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <string>
#include <vector>

namespace ui {

// Carries text and placement between Qt's input method and a control, using one context object per
// widget as the shared state. SetInputMethodEnabled creates the context as a child of the widget,
// and ContextOf finds it there by name. DeliverInputMethod puts an event's text into the context
// before sending the messages whose handlers read it back through the Imm functions. The other
// way, the control stores a position and font in the context, and InputMethodQuery answers Qt from
// them. Locale changes take a separate path, through the list of live contexts to each one's
// control.
class TInputContext : public QObject {
public:
    explicit TInputContext(QObject *parent);
    ~TInputContext() override;
    // True from just before WM_IME_STARTCOMPOSITION is sent until just before
    // WM_IME_ENDCOMPOSITION, so the two messages stay paired across events.
    bool Composing = false;
    // Composed is kept between events to detect a change; Finished holds text only while
    // WM_IME_COMPOSITION is being handled.
    rtl::UnicodeString Composed, Finished;
    TCompositionForm Form;
    // Guards LogFont and Font, which ImmSetCompositionFont fills together.
    bool HasFont = false;
    gfx::TLogFont LogFont;
    QFont Font;
};

namespace {

constexpr const char *ContextName = "vd-input-context";

// Only direct children are searched, so a control is not given the context of another control
// whose widget is nested inside its own.
TInputContext *ContextOf(const TControl &control) {
    QWidget *w = qt::WidgetOf(control);
    return w ? w->findChild<TInputContext *>(QString::fromLatin1(ContextName),
                                             Qt::FindDirectChildrenOnly)
             : nullptr;
}

rtl::UnicodeString FromQt(const QString &s) {
    return rtl::UnicodeString(reinterpret_cast<const char16_t *>(s.utf16()),
                              static_cast<size_t>(s.size()));
}

} // namespace

namespace {

// Zero and empty mean no override. This one replaces only the language identifier, while
// LocaleForTesting replaces the locale from which both the identifier and the character set are
// derived.
uint16_t LanguageForTesting = 0;
std::string LocaleForTesting;

// Every live input context, in the order made.
std::vector<TInputContext *> &Contexts() {
    static std::vector<TInputContext *> contexts;
    return contexts;
}

QLocale InputLocale() {
    if (!LocaleForTesting.empty()) {
        return QLocale(QString::fromStdString(LocaleForTesting));
    }
    gfx::qt::EnsureApplication();
    return QGuiApplication::inputMethod()->locale();
}

// The character set whose code page writes the locale's language: by its script, and for the
// Latin script by the language.
gfx::TFontCharset CharsetOf(const QLocale &locale) {
    // The script decides first, so Serbian in Cyrillic gets RUSSIAN_CHARSET without its language
    // being looked at; scripts not listed here, Latin among them, go on to the language switch.
    switch (locale.script()) {
    case QLocale::CyrillicScript:
        return gfx::RUSSIAN_CHARSET;
    case QLocale::GreekScript:
        return 161;
    case QLocale::HebrewScript:
        return 177;
    case QLocale::ArabicScript:
        return 178;
    case QLocale::ThaiScript:
        return 222;
    case QLocale::KoreanScript:
    case QLocale::HangulScript:
        return 129;
    case QLocale::JapaneseScript:
        return 128;
    case QLocale::SimplifiedHanScript:
        return 134;
    case QLocale::TraditionalHanScript:
        return 136;
    default:
        break;
    }
    switch (locale.language()) {
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
        return 162;
    case QLocale::Vietnamese:
        return 163;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 186;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
        return 238;
    default:
        return gfx::ANSI_CHARSET;
    }
}

// The desktop's input language changed: each control taking input-method text hears of it (a
// control that a handler destroys meanwhile is skipped).
void InputLocaleChanged() {
    const WPARAM charset = CharsetOf(InputLocale());
    const LPARAM language = GetKeyboardLayoutLanguage();
    // A copy, because a handler may create or destroy contexts and so change the list during the
    // loop. The QPointer of a destroyed context turns null and is skipped.
    std::vector<QPointer<TInputContext>> contexts(Contexts().begin(), Contexts().end());
    for (const QPointer<TInputContext> &context : contexts) {
        QWidget *w = context ? qobject_cast<QWidget *>(context->parent()) : nullptr;
        if (TControl *control = w ? qt::ControlOfWidget(w) : nullptr) {
            control->Perform(WM_INPUTLANGCHANGE, charset, language);
        }
    }
}

void FollowInputLocale() {
    // Each enabled control calls this, but the signal must be connected once: a second connection
    // would send every control WM_INPUTLANGCHANGE twice per change.
    static bool following = false;
    if (following) {
        return;
    }
    following = true;
    QObject::connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, qApp,
                     [] { qt::CallSafely(InputLocaleChanged); });
}

} // namespace

TInputContext::TInputContext(QObject *parent) : QObject(parent) {
    Contexts().push_back(this);
}

TInputContext::~TInputContext() {
    // Without this the list would keep a dangling pointer for the next InputLocaleChanged to copy.
    std::erase(Contexts(), this);
}

uint16_t GetKeyboardLayoutLanguage() {
    if (LanguageForTesting != 0) {
        return LanguageForTesting;
    }
    const QLocale locale = InputLocale();
    switch (locale.language()) {
    case QLocale::Korean:
        return LANG_KOREAN_ID;
    case QLocale::Japanese:
        return 0x411;
    case QLocale::Chinese:
        // Chinese is the one language here that needs the script as well: traditional gives 0x404,
        // any other script 0x804.
        return locale.script() == QLocale::TraditionalChineseScript ? 0x404 : 0x804;
    case QLocale::Russian:
        return 0x419;
    default:
        return 0x409;
    }
}

void SetKeyboardLayoutLanguageForTesting(uint16_t language) {
    LanguageForTesting = language;
}

void ChangeInputLocaleForTesting(const std::string &localeName) {
    gfx::qt::EnsureApplication();
    // Set before the signal is emitted, since InputLocaleChanged reads the locale while the signal
    // is handled. Controls hear of it only once SetInputMethodEnabled has made the connection.
    LocaleForTesting = localeName;
    Q_EMIT QGuiApplication::inputMethod()->localeChanged();
}

// Needs the control's widget to exist already; without one the call does nothing and is not
// remembered.
void SetInputMethodEnabled(TControl &control, bool enabled) {
    QWidget *w = qt::WidgetOf(control);
    if (!w) {
        return;
    }
    w->setAttribute(Qt::WA_InputMethodEnabled, enabled);
    if (enabled) {
        FollowInputLocale();
    }
    // Disabling leaves the context in place, so enabling again finds it, with its form and font,
    // and makes no second one.
    if (enabled && !ContextOf(control)) {
        auto *context = new TInputContext(w); // freed with the widget
        context->setObjectName(QString::fromLatin1(ContextName));
    }
}

HIMC ImmGetContext(TControl *control) {
    return control ? ContextOf(*control) : nullptr;
}

// Frees nothing, as the context belongs to the widget; the result only tells whether there was a
// context.
bool ImmReleaseContext(TControl *, HIMC context) {
    return context != nullptr;
}

rtl::UnicodeString ImmGetResultString(HIMC context) {
    return context ? context->Finished : rtl::UnicodeString();
}

rtl::UnicodeString ImmGetCompositionString(HIMC context) {
    return context ? context->Composed : rtl::UnicodeString();
}

bool ImmSetCompositionWindow(HIMC context, const TCompositionForm &form) {
    if (!context) {
        return false;
    }
    context->Form = form;
    // Qt's input method serves the focused widget, so only that one needs to announce the change;
    // for others the stored form waits for the next query.
    if (auto *w = qobject_cast<QWidget *>(context->parent()); w && w->hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
    return true;
}

bool ImmSetCompositionFont(HIMC context, const gfx::TLogFont &font) {
    if (!context) {
        return false;
    }
    gfx::TFont f;
    f.SetLogFont(font);
    // The TLogFont is kept beside the converted QFont so that ImmGetCompositionFont returns
    // exactly what was set, not a conversion back.
    context->LogFont = font;
    context->Font = gfx::qt::ToQFont(f);
    context->HasFont = true;
    if (auto *w = qobject_cast<QWidget *>(context->parent()); w && w->hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImFont);
    }
    return true;
}

bool ImmGetCompositionFont(HIMC context, gfx::TLogFont &font) {
    if (!context || !context->HasFont) {
        return false;
    }
    font = context->LogFont;
    return true;
}

bool ImmGetCompositionWindow(HIMC context, TCompositionForm &form) {
    if (!context) {
        return false;
    }
    form = context->Form;
    return true;
}

bool ImmNotifyIME(HIMC context, uint32_t action, uint32_t index, uint32_t) {
    if (!context || action != NI_COMPOSITIONSTR || index != CPS_COMPLETE) {
        return false;
    }
    // With nothing being composed there is nothing to commit, and the call still succeeds.
    if (context->Composing) {
        QGuiApplication::inputMethod()->commit();
    }
    return true;
}

void SendInputMethodEventForTesting(TControl &control, const rtl::UnicodeString &composedText,
                                    const rtl::UnicodeString &finishedText) {
    QWidget *w = qt::WidgetOf(control);
    if (!w) {
        return;
    }
    QInputMethodEvent e(gfx::qt::ToQString(composedText), {});
    e.setCommitString(gfx::qt::ToQString(finishedText));
    // sendEvent delivers at once, so the event can live on the stack and the control has handled
    // its messages when this returns.
    QCoreApplication::sendEvent(w, &e);
}

namespace qt {

// Windows order: the composition starts, changes (its finished text read by the control from
// the context while the message is handled) and ends when nothing is composed any more.
bool DeliverInputMethod(TControl &control, QInputMethodEvent *e) {
    TInputContext *context = ContextOf(control);
    if (!context) {
        return false;
    }
    const rtl::UnicodeString composed = FromQt(e->preeditString());
    const rtl::UnicodeString finished = FromQt(e->commitString());
    // Text committed without any composing before it also opens a composition, so the control
    // still sees start, result and end in that order. The flag is set before the message, so an
    // event arriving from inside the handler does not send a second start.
    if (!context->Composing && (!composed.empty() || !finished.empty())) {
        context->Composing = true;
        control.Perform(WM_IME_STARTCOMPOSITION);
    }
    // Compared before Composed is overwritten. For example, composing "a" and then committing "b"
    // with nothing left to compose sends one message with both GCS_RESULTSTR and GCS_COMPSTR,
    // because the composed text went from "a" to empty.
    const bool composedChanged = composed != context->Composed;
    context->Composed = composed;
    if (!finished.empty()) {
        context->Finished = finished;
        control.Perform(WM_IME_COMPOSITION, 0, GCS_RESULTSTR | (composedChanged ? GCS_COMPSTR : 0));
        context->Finished.clear();
    } else if (composedChanged) {
        control.Perform(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    }
    // An event can finish one text and begin composing the next; Composed is then not empty and
    // the composition stays open.
    if (context->Composing && composed.empty()) {
        context->Composing = false;
        control.Perform(WM_IME_ENDCOMPOSITION);
    }
    e->accept();
    return true;
}

QVariant InputMethodQuery(const TControl &control, int query) {
    TInputContext *context = ContextOf(control);
    if (!context) {
        return {};
    }
    // Qt asks in the widget's coordinates; the control answers in its client coordinates.
    const TCompositionForm &f = context->Form;
    const gfx::TPoint o = control.GetClientOffset();
    switch (static_cast<Qt::InputMethodQuery>(query)) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // The height is at least 1, because a form whose CaretHeight was left at 0 would otherwise
        // give Qt an empty rectangle.
        return QRect(f.ptCurrentPos.X + o.X, f.ptCurrentPos.Y + o.Y, 1, std::max(f.CaretHeight, 1));
    case Qt::ImInputItemClipRectangle:
        // The area counts whenever it has a size, whatever dwStyle says; a default form has none,
        // and Qt gets an invalid QVariant.
        if (f.rcArea.Width() > 0 && f.rcArea.Height() > 0) {
            return QRect(f.rcArea.Left + o.X, f.rcArea.Top + o.Y, f.rcArea.Width(),
                         f.rcArea.Height());
        }
        return {};
    case Qt::ImFont:
        return context->HasFont ? QVariant(context->Font) : QVariant();
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
        return QString();
    default:
        return {};
    }
}

} // namespace qt

} // namespace ui
