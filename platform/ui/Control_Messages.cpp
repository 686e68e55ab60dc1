// TControl's message handling: dispatch of Windows-style messages to the control's handlers.
#include "platform/ui/Control.h"

#include "platform/ui/Menus.h"
#include "platform/ui/QtBridge_p.h"
#include "platform/ui/WinControl.h"

namespace ui {

namespace {

// Unpacks Windows-style messages into typed calls of the control's handlers and writes the answer,
// where there is one, into the message's Result. Dispatch chooses by message number; button and
// move messages go on to DispatchMouse, which works out button, shift state and client point and
// decides whether a release is a click. Context-menu requests try the handler, then the control's
// own menu, then the parent. The small methods at the end call the matching event if one is
// assigned.
TShiftState ShiftFromKeyFlags(WPARAM flags) {
    TShiftState s;
    if (flags & MK_SHIFT) {
        s.Include(ssShift);
    }
    if (flags & MK_CONTROL) {
        s.Include(ssCtrl);
    }
    if (flags & MK_LBUTTON) {
        s.Include(ssLeft);
    }
    if (flags & MK_RBUTTON) {
        s.Include(ssRight);
    }
    if (flags & MK_MBUTTON) {
        s.Include(ssMiddle);
    }
    if (flags & MK_TOUCH) {
        s.Include(ssTouch);
    }
    return s;
}

} // namespace

void TControl::Dispatch(TMessage &m) {
    switch (m.Msg) {
    case WM_PAINT:
        // A nonzero WParam is a pointer to the canvas to paint into, which must stay valid during
        // the call.
        if (m.WParam != 0) {
            PaintInto(*reinterpret_cast<gfx::TCanvas *>(m.WParam));
        } else {
            Paint();
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        DispatchMouse(m);
        break;
    case WM_MOUSEWHEEL: {
        // The delta is the signed upper half of the low 32 bits: 0xFF88 becomes -120, where
        // without the narrowing to int16_t it would be 65416.
        const int delta = int16_t(uint16_t((m.WParam >> 16) & 0xFFFF));
        // Passed on as it comes, in screen coordinates, unlike the client points of the other
        // mouse messages.
        const gfx::TPoint pos{GetXLParam(m.LParam), GetYLParam(m.LParam)};
        m.Result = DoMouseWheel(ShiftFromKeyFlags(m.WParam & 0xFFFF), delta, pos) ? 1 : 0;
        break;
    }
    case WM_SIZE:
        Resize();
        break;
    case CM_GESTURE: {
        bool handled = false;
        // LParam points to the sender's own record, so a handler must not keep its address after
        // returning.
        DoGesture(*reinterpret_cast<const TGestureEventInfo *>(m.LParam), handled);
        m.Result = handled ? 1 : 0;
        break;
    }
    case WM_CONTEXTMENU:
        ContextMenu(m);
        break;
    case CM_MOUSEENTER:
        if (OnMouseEnter) {
            OnMouseEnter(this);
        }
        break;
    case CM_MOUSELEAVE:
        if (OnMouseLeave) {
            OnMouseLeave(this);
        }
        break;
    default:
        DefaultHandler(m);
        break;
    }
}

void TControl::DispatchMouse(TMessage &m) {
    const int x = GetXLParam(m.LParam), y = GetYLParam(m.LParam);
    TShiftState shift = ShiftFromKeyFlags(m.WParam);
    const TMouseButton button =
        (m.Msg == WM_RBUTTONDOWN || m.Msg == WM_RBUTTONUP || m.Msg == WM_RBUTTONDBLCLK)   ? mbRight
        : (m.Msg == WM_MBUTTONDOWN || m.Msg == WM_MBUTTONUP || m.Msg == WM_MBUTTONDBLCLK) ? mbMiddle
                                                                                          : mbLeft;
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        return;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        // The press is reported first, with ssDouble, and DblClick follows for the left button
        // only. FMouseDownInside is not set here, so a left double-click gives Click on the first
        // release, DblClick on the second press and no second Click.
        MouseDown(button, shift.Include(ssDouble), x, y);
        if (button == mbLeft) {
            DblClick();
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (button == mbLeft) {
            FMouseDownInside = true;
        }
        MouseDown(button, shift, x, y);
        return;
    default: {
        // Decided before MouseUp runs, so a handler that resizes the control cannot change the
        // outcome. A press inside released outside is no click.
        const bool click = button == mbLeft && FMouseDownInside && FClickOnMouseUp &&
                           GetClientRect().Contains({x, y});
        if (button == mbLeft) {
            FMouseDownInside = false;
        }
        MouseUp(button, shift, x, y);
        if (click) {
            Click();
        }
    }
    }
}

// A request at a point outside the client area, or one the control leaves alone, goes on to the
// parent, as the system's default handling does for a child window; wrapped standard widgets
// show their own menu instead.
void TControl::ContextMenu(TMessage &m) {
    if (m.Result != 0) {
        return;
    }
    gfx::TPoint pt{GetXLParam(m.LParam), GetYLParam(m.LParam)};
    // The point (-1, -1) marks a request from the keyboard; it skips the client area test and
    // reaches the handler unconverted.
    const bool keyboard = pt.X == -1 && pt.Y == -1;
    const gfx::TPoint client = keyboard ? pt : ScreenToClient(pt);
    if (keyboard || GetClientRect().Contains(client)) {
        bool handled = false;
        DoContextPopup(client, handled);
        m.Result = handled ? 1 : 0;
        if (handled) {
            return;
        }
        if (FPopupMenu && FPopupMenu->GetAutoPopup()) {
            SetMouseCapture(false);
            FPopupMenu->SetPopupComponent(this);
            // With no mouse point to use, the menu opens at the client area's top left corner.
            if (keyboard) {
                pt = ClientToScreen(gfx::TPoint{0, 0});
            }
            FPopupMenu->Popup(pt.X, pt.Y);
            m.Result = 1;
            return;
        }
    }
    if (FParent && qt::IsOwnDrawn(*this)) {
        // The point goes up still in screen coordinates, so that the parent converts it to its own
        // client area.
        m.Result = FParent->Perform(WM_CONTEXTMENU, m.WParam, m.LParam);
    }
}

void TControl::DoContextPopup(gfx::TPoint mousePos, bool &handled) {
    if (OnContextPopup) {
        OnContextPopup(this, mousePos, handled);
    }
}

void TControl::SetPopupMenu(TPopupMenu *menu) {
    // The old menu keeps its link: it may still hold this control as its popup component.
    FPopupMenu = menu;
    // Lets Notification clear FPopupMenu when the menu is destroyed.
    if (menu) {
        menu->FreeNotification(this);
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    if (OnMouseDown) {
        OnMouseDown(this, button, shift, x, y);
    }
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    if (OnMouseUp) {
        OnMouseUp(this, button, shift, x, y);
    }
}

void TControl::MouseMove(TShiftState shift, int32_t x, int32_t y) {
    if (OnMouseMove) {
        OnMouseMove(this, shift, x, y);
    }
}

// Without a handler the answer is false, and Dispatch then sets Result to 0.
bool TControl::DoMouseWheel(TShiftState shift, int32_t wheelDelta, gfx::TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheel) {
        OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    }
    return handled;
}

void TControl::DblClick() {
    if (OnDblClick) {
        OnDblClick(this);
    }
}

void TControl::Resize() {
    if (OnResize) {
        OnResize(this);
    }
}

} // namespace ui
