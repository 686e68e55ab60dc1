// The panning window: the origin mark, the direction cursors, the input that ends panning and
// the ticks that scroll the panned control.
#include "platform/ui/PanningWindow.h"

#include "platform/ui/Docking.h"
#include "platform/ui/DragObject.h"
#include "platform/ui/QtBridge_p.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

namespace ui {

namespace {

constexpr int32_t MarkSize = 28;
constexpr int32_t CursorSize = 32;
// A tick scrolls at most 16 lines, however far the mouse is.
constexpr int32_t MaxEighths = 128;

// Eighths of a line a tick scrolls with the mouse distance pixels from the origin along an axis
// (negative: up or left): none within the dead zone, beyond it one more every 6 pixels.
int32_t EighthsAt(int32_t distance) {
    const int32_t excess = std::abs(distance) - TPanningWindow::DeadZone;
    if (excess <= 0) {
        return 0;
    }
    const int32_t eighths = std::min(MaxEighths, (excess + 5) / 6);
    return distance < 0 ? -eighths : eighths;
}

int32_t SideOf(int32_t distance) {
    return distance > TPanningWindow::DeadZone ? 1 : distance < -TPanningWindow::DeadZone ? -1 : 0;
}

// The steps along x and y of each direction (pdNone: none).
constexpr int32_t StepX[] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t StepY[] = {0, -1, -1, 0, 1, 1, 1, 0, -1};

TPanDirection DirectionOf(int32_t x, int32_t y) {
    for (int d = pdNorth; d <= pdNorthWest; ++d) {
        if (StepX[d] == x && StepY[d] == y) {
            return TPanDirection(d);
        }
    }
    return pdNone;
}

// A triangle around centre pointing along direction: its tip tip pixels out, its base base
// pixels out and half wide on either side.
std::vector<gfx::TPoint> Arrow(gfx::TPoint centre, TPanDirection direction, int32_t tip,
                               int32_t base, int32_t half) {
    const double length = std::hypot(StepX[direction], StepY[direction]);
    const double ux = StepX[direction] / length, uy = StepY[direction] / length;
    const auto at = [&](double along, double across) {
        return gfx::TPoint{int32_t(std::lround(centre.X + ux * along - uy * across)),
                           int32_t(std::lround(centre.Y + uy * along + ux * across))};
    };
    return {at(tip, 0), at(base, half), at(base, -half)};
}

// The arrows of the axes the control scrolls along.
std::span<const TPanDirection> AxisArrows(bool horizontal, bool vertical) {
    static constexpr TPanDirection arrows[] = {pdNorth, pdSouth, pdWest, pdEast};
    return std::span(arrows).subspan(vertical ? 0 : 2, (vertical ? 2 : 0) + (horizontal ? 2 : 0));
}

// The cursor: a dot at the hot spot with one long arrow in the direction, or, at rest, the
// short arrows of the axes; black inside a white line.
QCursor PanCursor(TPanDirection direction, bool horizontal, bool vertical) {
    QImage image(CursorSize, CursorSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    const gfx::TPoint centre{CursorSize / 2, CursorSize / 2};
    const auto draw = [&](TPanDirection d, int32_t tip, int32_t base, int32_t half) {
        QPolygon polygon;
        for (const gfx::TPoint &p : Arrow(centre, d, tip, base, half)) {
            polygon << QPoint(p.X, p.Y);
        }
        painter.drawPolygon(polygon);
    };
    if (direction == pdNone) {
        for (TPanDirection d : AxisArrows(horizontal, vertical)) {
            draw(d, 12, 6, 4);
        }
    } else {
        draw(direction, 14, 4, 6);
    }
    painter.drawEllipse(QPoint(centre.X, centre.Y), 2, 2);
    painter.end();
    return QCursor(QPixmap::fromImage(image), centre.X, centre.Y);
}

bool Scrolls(const TWinControl &control, TScrollBarKind kind) {
    const TWindowScrollBar bar = control.GetWindowScrollBar(kind);
    return bar.Shown && bar.Enabled;
}

uint32_t MouseMessage(const QMouseEvent &event) {
    const bool right = event.button() == Qt::RightButton;
    const bool middle = event.button() == Qt::MiddleButton;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return right ? WM_RBUTTONDOWN : middle ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    case QEvent::MouseButtonRelease:
        return right ? WM_RBUTTONUP : middle ? WM_MBUTTONUP : WM_LBUTTONUP;
    default:
        return WM_MOUSEMOVE;
    }
}

} // namespace

// While panning, every key is the panning window's, and so is mouse input that reaches another
// window of the program (where the windowing system lets no window hold the mouse); the loss
// of the focus anywhere ends panning.
struct TPanningWindow::TInputFilter : QObject {
    explicit TInputFilter(TPanningWindow &owner) : Owner(owner) {}

    bool eventFilter(QObject *receiver, QEvent *e) override {
        switch (e->type()) {
        case QEvent::KeyPress: {
            const uint16_t vk = qt::ToVirtualKey(*static_cast<QKeyEvent *>(e));
            qt::CallSafely([&] { Owner.Perform(WM_KEYDOWN, vk, 0); });
            return true;
        }
        case QEvent::FocusOut:
        case QEvent::ApplicationDeactivate:
            qt::CallSafely([&] { Owner.Perform(WM_CANCELMODE); });
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return Redirect(receiver, *static_cast<QMouseEvent *>(e));
        default:
            return false;
        }
    }

    bool Redirect(QObject *receiver, const QMouseEvent &event) {
        if (!receiver->isWidgetType() || receiver == qt::WidgetOf(Owner)) {
            return false;
        }
        const QPoint g = event.globalPosition().toPoint();
        const gfx::TPoint p = Owner.ScreenToClient({g.x(), g.y()});
        qt::CallSafely([&] { Owner.Perform(MouseMessage(event), 0, MakeLParam(p.X, p.Y)); });
        return true;
    }

    TPanningWindow &Owner;
};

TPanningWindow::TPanningWindow(TComponent *owner)
    : TCustomControl(owner), FFilter(std::make_unique<TInputFilter>(*this)) {
    SetBounds(0, 0, MarkSize, MarkSize);
    SetColor(gfx::clWhite);
    if (QWidget *w = qt::WidgetOf(*this)) {
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setFocusPolicy(Qt::NoFocus);
        w->setMask(QRegion(0, 0, MarkSize, MarkSize, QRegion::Ellipse));
    }
}

TPanningWindow::~TPanningWindow() {
    StopPanning();
}

bool TPanningWindow::StartPanning(TControl &control, gfx::TPoint screenPos) {
    auto *target = dynamic_cast<TWinControl *>(&control);
    if (FPanning || !target || control.IsDestroying()) {
        return false;
    }
    FHorizontal = Scrolls(*target, sbHorizontal);
    FVertical = Scrolls(*target, sbVertical);
    if (!FHorizontal && !FVertical) {
        return false;
    }
    FPanning = true;
    FControl = target;
    FOrigin = FMouse = screenPos;
    FMoved = false;
    FEighths = {};
    control.FreeNotification(this);
    SetBounds(screenPos.X - MarkSize / 2, screenPos.Y - MarkSize / 2, MarkSize, MarkSize);
    if (QWidget *w = qt::WidgetOf(*this)) {
        w->show();
        w->raise();
    }
    Invalidate();
    ShowDirection(true);
    SetMouseCapture(true);
    qApp->installEventFilter(FFilter.get());
    SetTimer(TimerId, TickInterval);
    return true;
}

void TPanningWindow::StopPanning() {
    if (!FPanning) {
        return;
    }
    FPanning = false;
    KillTimer(TimerId);
    if (qApp) {
        qApp->removeEventFilter(FFilter.get());
    }
    SetMouseCapture(false);
    if (QWidget *w = qt::WidgetOf(*this)) {
        w->hide();
    }
    if (FControl) {
        FControl->RemoveFreeNotification(this);
        FControl = nullptr;
    }
}

TPanDirection TPanningWindow::GetDirection() const {
    if (!FPanning) {
        return pdNone;
    }
    return DirectionOf(FHorizontal ? SideOf(FMouse.X - FOrigin.X) : 0,
                       FVertical ? SideOf(FMouse.Y - FOrigin.Y) : 0);
}

void TPanningWindow::WndProc(TMessage &message) {
    if (!FPanning) {
        TCustomControl::WndProc(message);
        return;
    }
    const gfx::TPoint at{GetXLParam(message.LParam), GetYLParam(message.LParam)};
    switch (message.Msg) {
    case WM_TIMER:
        if (message.WParam != TimerId) {
            break;
        }
        Tick();
        return;
    case WM_MOUSEMOVE:
        MouseAt(ClientToScreen(at));
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CANCELMODE:
        StopPanning();
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        MouseAt(ClientToScreen(at));
        if (FMoved) {
            StopPanning();
        }
        return;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

void TPanningWindow::MouseAt(gfx::TPoint screenPos) {
    FMouse = screenPos;
    if (SideOf(FMouse.X - FOrigin.X) != 0 || SideOf(FMouse.Y - FOrigin.Y) != 0) {
        FMoved = true;
    }
    ShowDirection();
}

void TPanningWindow::ShowDirection(bool anew) {
    const TPanDirection direction = GetDirection();
    QWidget *w = qt::WidgetOf(*this);
    if (w && (anew || direction != FShownDirection)) {
        w->setCursor(PanCursor(direction, FHorizontal, FVertical));
    }
    FShownDirection = direction;
}

void TPanningWindow::Tick() {
    ScrollAxis(false, FMouse.X - FOrigin.X);
    ScrollAxis(true, FMouse.Y - FOrigin.Y);
}

// Whole lines go to the control; the rest waits for the next tick, so slow speeds scroll a
// line every few ticks. Going back into the dead zone or past the origin drops the rest.
void TPanningWindow::ScrollAxis(bool vertical, int32_t distance) {
    if (!FControl || !(vertical ? FVertical : FHorizontal)) {
        return;
    }
    int32_t &rest = FEighths[vertical ? 1 : 0];
    const int32_t step = EighthsAt(distance);
    if (step == 0 || (rest < 0) != (step < 0)) {
        rest = 0;
    }
    rest += step;
    const int32_t lines = rest / 8;
    rest -= lines * 8;
    const uint32_t msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    const WPARAM code = lines < 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int32_t i = 0; i < std::abs(lines) && FControl; ++i) {
        FControl->Perform(msg, code, 0);
    }
}

void TPanningWindow::Paint() {
    gfx::TCanvas &canvas = GetCanvas();
    canvas.GetPen().SetColor(gfx::clGray);
    canvas.GetBrush().SetColor(gfx::clWhite);
    canvas.Ellipse(0, 0, MarkSize, MarkSize);
    canvas.GetPen().SetColor(gfx::clBlack);
    canvas.GetBrush().SetColor(gfx::clBlack);
    const gfx::TPoint centre{MarkSize / 2, MarkSize / 2};
    for (TPanDirection d : AxisArrows(FHorizontal, FVertical)) {
        canvas.Polygon(Arrow(centre, d, 11, 6, 4));
    }
    canvas.Ellipse(centre.X - 2, centre.Y - 2, centre.X + 3, centre.Y + 3);
}

void TPanningWindow::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == rtl::opRemove && component == FControl) {
        // The control may be half destroyed: only forget it.
        FControl = nullptr;
        StopPanning();
    }
}

TPanningWindow &PanningWindow() {
    // Never destroyed, as the application object: no widget outlives Qt's own globals at exit.
    static TPanningWindow *const window = new TPanningWindow(nullptr);
    return *window;
}

bool CanPan(const TControl &control) {
    return control.GetControlStyle().Contains(csPannable) && !IsDockDragging() && !IsDragging();
}

bool PanOnMiddlePress(TControl &control, int32_t x, int32_t y) {
    return CanPan(control) && PanningWindow().StartPanning(control, control.ClientToScreen({x, y}));
}

} // namespace ui
