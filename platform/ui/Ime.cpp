// Input methods on Qt: a control's input context lives beside its widget; Qt's input-method
// events become the composition messages, and Qt's queries for the cursor rectangle, the
// input item's visible area and its font are answered from the composition window and font
// the control set. The keyboard layout's language is the input method's locale's.
#include "platform/ui/Ime.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/ui/Control.h"
#include "platform/ui/QtBridge_p.h"

#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLocale>
#include <QRect>
#include <QVariant>
#include <QWidget>

namespace ui {

class TInputContext : public QObject {
public:
    using QObject::QObject;
    bool Composing = false;
    rtl::UnicodeString Composed, Finished;
    TCompositionForm Form;
    bool HasFont = false;
    gfx::TLogFont LogFont;
    QFont Font;
};

namespace {

constexpr const char *ContextName = "vd-input-context";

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

QString ToQt(const rtl::UnicodeString &s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

namespace {

uint16_t LanguageForTesting = 0;

} // namespace

uint16_t GetKeyboardLayoutLanguage() {
    if (LanguageForTesting != 0) {
        return LanguageForTesting;
    }
    gfx::qt::EnsureApplication();
    const QLocale locale = QGuiApplication::inputMethod()->locale();
    switch (locale.language()) {
    case QLocale::Korean:
        return LANG_KOREAN_ID;
    case QLocale::Japanese:
        return 0x411;
    case QLocale::Chinese:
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

void SetInputMethodEnabled(TControl &control, bool enabled) {
    QWidget *w = qt::WidgetOf(control);
    if (!w) {
        return;
    }
    w->setAttribute(Qt::WA_InputMethodEnabled, enabled);
    if (enabled && !ContextOf(control)) {
        auto *context = new TInputContext(w); // freed with the widget
        context->setObjectName(QString::fromLatin1(ContextName));
    }
}

HIMC ImmGetContext(TControl *control) {
    return control ? ContextOf(*control) : nullptr;
}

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
    QInputMethodEvent e(ToQt(composedText), {});
    e.setCommitString(ToQt(finishedText));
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
    if (!context->Composing && (!composed.empty() || !finished.empty())) {
        context->Composing = true;
        control.Perform(WM_IME_STARTCOMPOSITION);
    }
    const bool composedChanged = composed != context->Composed;
    context->Composed = composed;
    if (!finished.empty()) {
        context->Finished = finished;
        control.Perform(WM_IME_COMPOSITION, 0, GCS_RESULTSTR | (composedChanged ? GCS_COMPSTR : 0));
        context->Finished.clear();
    } else if (composedChanged) {
        control.Perform(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    }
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
    const TCompositionForm &f = context->Form;
    switch (static_cast<Qt::InputMethodQuery>(query)) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect(f.ptCurrentPos.X, f.ptCurrentPos.Y, 1, std::max(f.CaretHeight, 1));
    case Qt::ImInputItemClipRectangle:
        if (f.rcArea.Width() > 0 && f.rcArea.Height() > 0) {
            return QRect(f.rcArea.Left, f.rcArea.Top, f.rcArea.Width(), f.rcArea.Height());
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
