// Input methods on Qt: a control's input context lives beside its widget; Qt's input-method
// events become the composition messages, and Qt's queries for the cursor rectangle are
// answered from the composition window the control set.
#include "platform/ui/Ime.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/ui/Control.h"
#include "platform/ui/QtBridge_p.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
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
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
        return QString();
    default:
        return {};
    }
}

} // namespace qt

} // namespace ui
