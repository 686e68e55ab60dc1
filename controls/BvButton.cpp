// TBvCustomButton: press state from mouse and keyboard, hot tracking, focus cues and captions.
#include "controls/BvButton.h"

#include "controls/BvGrafx.h"
#include "platform/rtl/Property.h"

namespace controls {

using namespace gfx;

TBvCustomButton::TBvCustomButton(ui::TComponent *owner) : ui::TCustomControl(owner) {
    FClickOnMouseUp = false; // clicks come from PerformClick only
    SetBounds(0, 0, 115, 17);
    SetTabStop(true);
}

void TBvCustomButton::SetAlignmentVertical(TAlignmentVertical v) {
    rtl::SetProperty(FAlignmentVertical, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetHotTrackColor(TColor v) {
    rtl::SetProperty(FHotTrackColor, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetHotTrackColorType(TBvHotTrackColorType v) {
    rtl::SetProperty(FHotTrackColorType, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetHighlightColor(TColor v) {
    rtl::SetProperty(FHighlightColor, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetLightTextStyle(bool v) {
    rtl::SetProperty(FLightTextStyle, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetTextStyle(TTextStyle v) {
    rtl::SetProperty(FTextStyle, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetTextHighlightColor(TColor v) {
    rtl::SetProperty(FTextHighlightColor, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetTextShadowColor(TColor v) {
    rtl::SetProperty(FTextShadowColor, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetTextShadowDepth(int32_t v) {
    rtl::SetProperty(FTextShadowDepth, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetThemeAware(bool v) {
    rtl::SetProperty(FThemeAware, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetHotTrack(bool v) {
    rtl::SetProperty(FHotTrack, v, [this] { Invalidate(); });
}

void TBvCustomButton::SetTransparentFlag(bool v) {
    rtl::SetProperty(FTransparent, v, [this] { Invalidate(); });
}

TColor TBvCustomButton::StyleCaptionColor(bool) const {
    return clNone; // the system style is always active here
}

void TBvCustomButton::Paint() {
    TBitmap face = PaintFaceBitmap();
    GetCanvas().Draw(0, 0, face);
}

// The bitmap is at least 1 x 1 even when the client area is empty. The background goes down first,
// then the control's font is selected, so PaintFace overrides start with both in place. Paint
// copies the result to the screen in one draw.
TBitmap TBvCustomButton::PaintFaceBitmap() {
    TBitmap face(std::max(GetClientWidth(), 1), std::max(GetClientHeight(), 1));
    TCanvas &canvas = face.GetCanvas();
    // The erase: hot-tracked buttons show the parent's background in their cut corners.
    if (FTransparent) {
        PaintParentBackground(*this, canvas, true);
    } else {
        canvas.GetBrush().SetColor(GetColor());
        canvas.FillRect(GetClientRect());
    }
    canvas.SetFont(GetFont());
    PaintFace(canvas);
    return face;
}

// The right and bottom edges are outside: at the default 115 x 17, x runs 0 to 114 and y 0 to 16.
// The lower bounds matter because a drag past the left or top edge gives negative coordinates.
bool TBvCustomButton::InClient(const ui::TMessage &m) const {
    const int32_t x = ui::GetXLParam(m.LParam), y = ui::GetYLParam(m.LParam);
    return x >= 0 && x < GetClientWidth() && y >= 0 && y < GetClientHeight();
}

// The button's own handler runs before the inherited one, so press state is already updated, and a
// click already performed, when the base class sees the message.
void TBvCustomButton::Dispatch(ui::TMessage &m) {
    switch (m.Msg) {
    case ui::WM_LBUTTONDOWN:
    // A quick second press arrives as a double click; treating it as a plain press lets each of
    // two fast clicks count.
    case ui::WM_LBUTTONDBLCLK:
        WMLButtonDown(m);
        break;
    case ui::WM_MOUSEMOVE:
        WMMouseMove(m);
        break;
    case ui::WM_LBUTTONUP:
        WMLButtonUp(m);
        break;
    case ui::CM_MOUSEENTER:
        CMMouseEnter(m);
        break;
    case ui::CM_MOUSELEAVE:
        CMMouseLeave(m);
        break;
    case ui::WM_SETFOCUS:
        WMSetFocus(m);
        break;
    case ui::WM_KILLFOCUS:
        WMKillFocus(m);
        break;
    case ui::WM_UPDATEUISTATE:
    case ui::WM_CHANGEUISTATE:
        WMUpdateUIState(m);
        // UI state messages end here and do not reach the inherited Dispatch.
        return;
    default:
        break;
    }
    ui::TCustomControl::Dispatch(m);
}

void TBvCustomButton::WMLButtonDown(ui::TMessage &) {
    if (!GetEnabled()) {
        return;
    }
    SetFocus();
    // The press starts only if the focus really arrived. Otherwise FDragging stays false, and the
    // following moves and release are ignored.
    if (Focused()) {
        FShowDownVersion = true;
        StateChanged();
        FDragging = true;
    }
}

// While the button is held, the down look follows the pointer, and StateChanged runs only when the
// pointer crosses the edge. On a 115-pixel-wide button, dragging from x = 50 to x = 120 raises the
// face, and returning presses it again.
void TBvCustomButton::WMMouseMove(ui::TMessage &m) {
    if (!FDragging) {
        return;
    }
    const bool inside = InClient(m);
    if (inside != FShowDownVersion) {
        FShowDownVersion = inside;
        StateChanged();
    }
}

void TBvCustomButton::WMLButtonUp(ui::TMessage &m) {
    if (!FDragging) {
        return;
    }
    // Both flags are cleared before PerformClick, so click code sees a released button. A release
    // outside the client area ends the press without a click.
    FDragging = false;
    FShowDownVersion = false;
    if (InClient(m)) {
        PerformClick();
    }
    StateChanged();
}

void TBvCustomButton::CMMouseEnter(ui::TMessage &) {
    FMouseOverButton = true;
    if (FHotTrack || ThemedPaintActive()) {
        Invalidate();
    }
}

void TBvCustomButton::CMMouseLeave(ui::TMessage &) {
    FMouseOverButton = false;
    if (FHotTrack || ThemedPaintActive()) {
        Invalidate();
    }
}

// Space only arms the click; KeyUp performs it. Auto-repeat sets the same flags again and so adds
// no clicks. Alt+Space is left to the inherited handling.
void TBvCustomButton::KeyDown(uint16_t &key, ui::TShiftState shift) {
    if (key == ui::VK_SPACE && !shift.Contains(ui::ssAlt)) {
        FKeyToggle = true;
        FShowDownVersion = true;
        StateChanged();
    }
    ui::TCustomControl::KeyDown(key, shift);
}

void TBvCustomButton::KeyUp(uint16_t &key, ui::TShiftState shift) {
    if (key == ui::VK_SPACE) {
        FShowDownVersion = false;
        // A Space release clicks only if this button also saw the press, so a key pressed
        // elsewhere and released here does nothing but refresh the state.
        if (FKeyToggle) {
            FKeyToggle = false;
            PerformClick();
        }
        StateChanged();
    }
    ui::TCustomControl::KeyUp(key, shift);
}

void TBvCustomButton::WMSetFocus(ui::TMessage &) {
    Invalidate();
}

void TBvCustomButton::WMKillFocus(ui::TMessage &) {
    // Losing the focus disarms a held Space, so its later release cannot click. StateChanged is
    // virtual and is skipped while the control is being destroyed.
    if (!IsDestroying()) {
        FKeyToggle = false;
        FShowDownVersion = false;
        StateChanged();
    }
    Invalidate();
}

// The low word of WParam is the action, the high word the flags, masked to the two kept here. From
// the initial state with both hidden, UIS_CLEAR with UISF_HIDEFOCUS shows the focus cues and
// leaves accelerators hidden.
void TBvCustomButton::WMUpdateUIState(ui::TMessage &m) {
    const uint16_t action = uint16_t(m.WParam & 0xFFFF);
    const uint16_t flags =
        uint16_t((m.WParam >> 16) & 0xFFFF) & (ui::UISF_HIDEFOCUS | ui::UISF_HIDEACCEL);
    const uint16_t old = FUIState;
    if (action == ui::UIS_SET) {
        FUIState |= flags;
    } else if (action == ui::UIS_CLEAR) {
        FUIState &= uint16_t(~flags);
    } else if (action == ui::UIS_INITIALIZE) {
        FUIState = flags;
    }
    if (old != FUIState) {
        Invalidate();
    }
}

void TBvCustomButton::PaintCaption(TCanvas &canvas, TRect rect, uint32_t flags) {
    canvas.GetBrush().SetStyle(bsClear);
    canvas.SetFont(GetFont());
    rtl::UnicodeString text = GetCaption();
    if (!AcceleratorsShown()) {
        text = StripAccelerators(text);
        // With the marks stripped, an ampersand still in the text must be drawn as it is, not read
        // as a prefix.
        flags |= DT_NOPREFIX;
    }
    // Right-to-left reading: the canvas's reading order, which its formatted text follows.
    const uint32_t oldAlign = canvas.GetTextAlign();
    canvas.SetTextAlign(UseRightToLeftReading() ? oldAlign | TA_RTLREADING
                                                : oldAlign & ~uint32_t(TA_RTLREADING));
    // DT_CALCRECT changes the rectangle it is given, so the measuring works on a copy. DT_NOPREFIX
    // is passed on so that the measured text matches the drawn one.
    TRect probe = rect;
    const int32_t h = DrawTextInRect(canvas, text, probe,
                                     DT_WORDBREAK | DT_EXPANDTABS | DT_VCENTER | DT_CENTER |
                                         DT_CALCRECT | (flags & DT_NOPREFIX));
    // For a rectangle from 0 to 17 and a text height of 13, avTop gives 0 to 13, avCenter 2 to 15
    // and avBottom 3 to 17. A centred text taller than the rectangle overflows at both ends.
    switch (FAlignmentVertical) {
    case avTop:
        rect.Bottom = rect.Top + h;
        break;
    case avCenter:
        rect.Top = (rect.Top + rect.Bottom - h) / 2;
        rect.Bottom = rect.Top + h;
        break;
    case avBottom:
        rect.Top = rect.Bottom - h - 1;
        break;
    }
    const TColor fontColor = GetFont().GetColor();
    if (!SystemStyleActive()) {
        canvas.GetFont().SetColor(StyleCaptionColor(true));
    } else if (GetEnabled()) {
        // Draws one coloured copy of the caption, offset from rect. It shifts its own copy of the
        // rectangle, so offsets do not add up. The copies come first and the caption proper is
        // drawn over them.
        auto at = [&](int32_t dx, int32_t dy, TColor c) {
            TRect r = rect;
            r.Offset(dx, dy);
            canvas.GetFont().SetColor(c);
            DrawTextInRect(canvas, text, r, flags);
        };
        if (FTextStyle == tsRaised) {
            if (!FLightTextStyle) {
                at(1, 1, FTextShadowColor);
            }
            at(-1, -1, FTextHighlightColor);
        } else if (FTextStyle == tsRecessed) {
            at(1, 1, FTextHighlightColor);
            if (!FLightTextStyle) {
                at(-1, -1, FTextShadowColor);
            }
        } else if (FTextStyle == tsShadow) {
            // Right-aligned, the shadow keeps the right edge and the text moves left instead. With
            // depth 2 the shadow is at (0, 2) and the text at (-2, 0), the same distance apart as
            // (2, 2) and (0, 0) otherwise.
            at((flags & DT_RIGHT) ? 0 : FTextShadowDepth, FTextShadowDepth, FTextShadowColor);
        }
        canvas.GetFont().SetColor(fontColor);
        if (flags & DT_RIGHT) {
            rect.Offset(-FTextShadowDepth, 0);
        }
    } else {
        // On a face coloured like clGrayText the usual disabled colour would vanish, so a darker
        // one is used.
        canvas.GetFont().SetColor(ColorsAlike(GetColor(), clGrayText) ? cl3DDkShadow : clGrayText);
    }
    DrawTextInRect(canvas, text, rect, flags);
    canvas.SetTextAlign(oldAlign);
    canvas.GetBrush().SetStyle(bsSolid);
}

} // namespace controls
