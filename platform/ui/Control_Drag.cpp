// Dragging between the program's controls: the one drag in progress, the target under the
// mouse, its drag states, the drop and the end, the drag cursor.
#include "platform/ui/Control.h"

#include "platform/ui/Mouse.h"
#include "platform/ui/QtBridge_p.h"
#include "platform/ui/WinControl.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <optional>

namespace ui {

TCursor TDragObject::GetDragCursor(bool accepted, int32_t x, int32_t y) {
    (void)x;
    (void)y;
    return accepted ? crDrag : crNoDrop;
}

void TDragObject::Finished(rtl::TPersistent *target, int32_t x, int32_t y, bool accepted) {
    (void)target;
    (void)x;
    (void)y;
    (void)accepted;
}

namespace {

bool DragImmediate = true;
int32_t DragThreshold = 5;

// The drag in progress: Source holds the mouse; Serial tells a drag from one that a handler
// started after ending it.
struct TDragRun {
    TControl *Source = nullptr;
    TDragObject *Object = nullptr; // OnStartDrag's; nullptr: the source itself is dragged
    gfx::TPoint Start;
    int32_t Threshold = 0;
    bool Moving = false; // past the threshold
    TControl *Target = nullptr;
    bool Accepted = false;
    gfx::TPoint Pos;
    uint32_t Serial = 0;
};

TDragRun &Run() {
    static TDragRun run;
    return run;
}

uint32_t NextSerial = 0;

// Where the last mouse message put the mouse, on the screen: a drag begun in a press handler
// starts there (the desktop's pointer may already have moved on).
std::optional<gfx::TPoint> LastMouse;

bool StillRuns(uint32_t serial) {
    return Run().Source && Run().Serial == serial;
}

rtl::TPersistent *SourceOf(const TDragRun &d) {
    return d.Object ? static_cast<rtl::TPersistent *>(d.Object) : d.Source;
}

bool IsClientMouseMessage(uint32_t msg) {
    return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK;
}

QWidget *TopLevelAt(const QPoint &p) {
    if (QWidget *w = QApplication::topLevelAt(p)) {
        return w;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->frameGeometry().contains(p)) {
            return w;
        }
    }
    return nullptr;
}

// The innermost enabled control under the screen point; nullptr outside the program's windows.
TControl *DragTargetAt(gfx::TPoint screen) {
    const QPoint p(screen.X, screen.Y);
    QWidget *top = TopLevelAt(p);
    if (!top) {
        return nullptr;
    }
    QWidget *child = top->childAt(top->mapFromGlobal(p));
    TControl *c = qt::ControlOfWidget(child ? child : top);
    while (c) {
        const QWidget *w = qt::WidgetOf(*c);
        if (c->GetEnabled() && (!w || w->isEnabled())) {
            break;
        }
        c = c->GetParent();
    }
    return c;
}

} // namespace

// The steps of the drag, with access to the controls' drag hooks.
struct TControlDrag {
    // What the target says to the drag at the current point.
    static bool Tell(TControl &target, TDragState state) {
        const TDragRun &d = Run();
        const gfx::TPoint at = target.ScreenToClient(d.Pos);
        bool accept = false;
        target.DragOver(SourceOf(d), at.X, at.Y, state, accept);
        return accept;
    }

    static void ShowCursor() {
        TDragRun &d = Run();
        const TCursor cursor = d.Object     ? d.Object->GetDragCursor(d.Accepted, d.Pos.X, d.Pos.Y)
                               : d.Accepted ? d.Source->GetDragCursor()
                                            : crNoDrop;
        SetShownCursor(*d.Source, cursor);
    }

    static void DragTo(gfx::TPoint pos) {
        TDragRun &d = Run();
        const uint32_t serial = d.Serial;
        d.Pos = pos;
        if (!d.Moving) {
            if (std::abs(pos.X - d.Start.X) < d.Threshold &&
                std::abs(pos.Y - d.Start.Y) < d.Threshold) {
                return;
            }
            d.Moving = true;
        }
        TControl *target = DragTargetAt(pos);
        if (target != d.Target) {
            TControl *old = d.Target;
            d.Target = nullptr;
            d.Accepted = false;
            if (old && (Tell(*old, dsDragLeave), !StillRuns(serial))) {
                return;
            }
            d.Target = target;
            if (target && (Tell(*target, dsDragEnter), !StillRuns(serial))) {
                return;
            }
        }
        if (d.Target) {
            const bool accepted = Tell(*d.Target, dsDragMove);
            if (!StillRuns(serial)) {
                return;
            }
            d.Accepted = accepted && d.Target;
        }
        ShowCursor();
    }

    // The drop (when drop and the target accepts), then the source hears of the end. The run is
    // over before any handler runs: a handler may begin the next drag.
    static void Done(bool drop) {
        const TDragRun d = Run();
        Run() = {};
        d.Source->SetMouseCapture(false);
        d.Source->SetCursor(d.Source->GetCursor());
        const bool dropped = drop && d.Moving && d.Target && d.Accepted;
        TControl *target = dropped ? d.Target : nullptr;
        gfx::TPoint at{0, 0};
        if (d.Target && !dropped) {
            bool ignored = false;
            const gfx::TPoint leave = d.Target->ScreenToClient(d.Pos);
            d.Target->DragOver(SourceOf(d), leave.X, leave.Y, dsDragLeave, ignored);
        } else if (dropped) {
            at = target->ScreenToClient(d.Pos);
            target->DragDrop(SourceOf(d), at.X, at.Y);
        }
        // A handler may have freed the target or the source.
        if (target && !qt::IsLiveControl(target)) {
            target = nullptr;
            at = {0, 0};
        }
        if (d.Object) {
            d.Object->Finished(target, at.X, at.Y, dropped);
        }
        if (qt::IsLiveControl(d.Source)) {
            d.Source->DoEndDrag(target, at.X, at.Y);
        }
    }
};

bool GetDragImmediate() {
    return DragImmediate;
}

void SetDragImmediate(bool value) {
    DragImmediate = value;
}

int32_t GetDragThreshold() {
    return DragThreshold;
}

void SetDragThreshold(int32_t value) {
    DragThreshold = value;
}

bool CancelDrag() {
    if (!Run().Source) {
        return false;
    }
    TControlDrag::Done(false);
    return true;
}

void TControl::BeginDrag(bool immediate, int32_t threshold) {
    const gfx::TPoint at = LastMouse ? *LastMouse : Screen->GetCursorPos();
    if (FDragKind == dkDock) {
        BeginDockDrag(*this, at);
        return;
    }
    if (Run().Source) {
        return;
    }
    const uint32_t serial = ++NextSerial;
    Run() = {this,  nullptr, at,    threshold < 0 ? DragThreshold : threshold, false, nullptr,
             false, at,      serial};
    SetMouseCapture(true);
    TDragObject *object = nullptr;
    DoStartDrag(object);
    if (!StillRuns(serial)) {
        return;
    }
    Run().Object = object;
    if (immediate) {
        Run().Moving = true;
        TControlDrag::DragTo(at);
    }
}

void TControl::EndDrag(bool drop) {
    if (Dragging()) {
        TControlDrag::Done(drop);
    }
}

bool IsDragging() {
    return Run().Source != nullptr;
}

bool TControl::Dragging() const {
    return Run().Source == this;
}

void TControl::DoStartDrag(TDragObject *&dragObject) {
    if (OnStartDrag) {
        OnStartDrag(this, dragObject);
    }
}

void TControl::DragOver(rtl::TPersistent *source, int32_t x, int32_t y, TDragState state,
                        bool &accept) {
    accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) {
        OnDragOver(this, source, x, y, state, accept);
    }
}

void TControl::DragDrop(rtl::TPersistent *source, int32_t x, int32_t y) {
    if (OnDragDrop) {
        OnDragDrop(this, source, x, y);
    }
}

void TControl::DoEndDrag(rtl::TPersistent *target, int32_t x, int32_t y) {
    if (OnEndDrag) {
        OnEndDrag(this, target, x, y);
    }
}

bool TControl::DragStep(TMessage &m) {
    const bool mouse = IsClientMouseMessage(m.Msg);
    const gfx::TPoint pos =
        mouse ? ClientToScreen({GetXLParam(m.LParam), GetYLParam(m.LParam)}) : gfx::TPoint{};
    if (mouse) {
        LastMouse = pos;
    }
    TDragRun &d = Run();
    if (!d.Source) {
        if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && FDragKind == dkDrag &&
            FDragMode == dmAutomatic && GetEnabled()) {
            BeginDrag(DragImmediate, DragThreshold);
            return true;
        }
        return false;
    }
    if (m.Msg == WM_KEYDOWN && m.WParam == VK_ESCAPE) {
        TControlDrag::Done(false);
        m.Result = 1;
        return true;
    }
    if (d.Source != this || (m.Msg != WM_MOUSEMOVE && m.Msg != WM_LBUTTONUP)) {
        return false;
    }
    const uint32_t serial = d.Serial;
    TControlDrag::DragTo(pos);
    if (m.Msg == WM_LBUTTONUP && StillRuns(serial)) {
        TControlDrag::Done(true);
    }
    return true;
}

void TControl::ForgetDrag() {
    TDragRun &d = Run();
    if (d.Target == this) {
        d.Target = nullptr;
        d.Accepted = false;
    }
    if (d.Source == this) {
        d = {};
    }
}

} // namespace ui
