// Moving a control's painted pixels on Qt: the widget's scroll of a rectangle, which copies the
// window's backing store and moves the pending updates inside the rectangle with the pixels.
#include "platform/ui/ScrollWindow.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/ui/Caret_p.h"
#include "platform/ui/QtBridge_p.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ui {

void ScrollControlArea(TControl &control, int32_t dx, int32_t dy, const gfx::TRect &area) {
    QWidget *w = qt::WidgetOf(control);
    if (!w || area.IsEmpty() || (dx == 0 && dy == 0)) {
        return;
    }
    const gfx::TPoint o = control.GetClientOffset();
    w->scroll(dx, dy, QRect(area.Left + o.X, area.Top + o.Y, area.Width(), area.Height()));
    qt::CaretAreaScrolled(control, area, dx, dy);
}

gfx::TBitmap ShownPixelsForTesting(const TControl &control) {
    gfx::TBitmap result;
    QWidget *w = qt::WidgetOf(control);
    if (!w || !w->window()->windowHandle()) {
        return result;
    }
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    const QPixmap shown =
        w->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height());
    gfx::qt::SetImage(result, shown.toImage().convertToFormat(QImage::Format_RGB32));
    return result;
}

} // namespace ui
