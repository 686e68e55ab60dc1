// The scroller: scroll bars kept as state, positions, scroll requests, keys, the wheel and the
// inserted controls that move with the view.
#include "vizivodu/viewer/VDScroll.h"

#include "vizivodu/base/VDStyle_Types.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/layout/formatting/VDBack.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/ScrollWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vizivodu {

// Keeps the scroll state of a viewer window and moves its view and child controls. Vertical
// positions, sizes and pages count in steps of FSmallStep pixels, horizontal ones in pixels.
// Scroll messages, keys, the wheel and panning all end in SetVPos or SetHPos, which limit the
// position, move the pixels and the children, and raise the scrolled event last. UpdateScrollBars
// takes a new document size and needs the window to be created first. The second half keeps the
// chosen sub-document with the item that chose it, and passes focus to its in-place editor.
void TVDScrollBarInfo::Set(int32_t min, int32_t max, int32_t page, int32_t pos) {
    Min = min;
    Max = max;
    Page = std::max(page, 0);
    Pos = std::max(std::min(pos, MaxPos()), Min);
    TrackPos = Pos;
}

TCustomVDControl::TCustomVDControl(ui::TComponent *owner) : ui::TCustomControl(owner) {}

namespace {

int32_t DefaultWheelScrollLines() {
    return 3;
}

} // namespace

// Can be replaced to supply another setting; a null pointer is allowed, and WheelScroll then takes
// 3 lines.
int32_t (*TVDScroller::GetWheelScrollLines)() = DefaultWheelScrollLines;

TVDScroller::TVDScroller(ui::TComponent *owner)
    : TCustomVDControl(owner), FDoInPaletteMode(vdpaCreateCopies), FBiDiMode(vdbdUnspecified) {
    SetTabStop(true);
    SetControlStyle(GetControlStyle() + ui::TControlStyle{ui::csPannable});
    SetInteractiveGestures({ui::igPan, ui::igPressAndTap});
    FVBar.Visible = true;
    FHBar.Visible = true;
}

TVDScroller::~TVDScroller() = default;

// ---- Window ----

void TVDScroller::SetParent(ui::TWinControl *parent) {
    const bool had = GetParent() != nullptr;
    if (had && !parent && FWindowCreated) {
        DestroyWnd();
    }
    TCustomVDControl::SetParent(parent);
    if (!had && parent && !FWindowCreated) {
        CreateWnd();
    }
}

// CreateWnd resets the position, so a change that comes through here takes the view back to the
// top left.
void TVDScroller::RecreateWnd() {
    if (FWindowCreated) {
        DestroyWnd();
        CreateWnd();
    }
}

void TVDScroller::CreateParams() {
    SetLeftScrollBar(FBiDiMode == vdbdRightToLeft);
    FVDisableNoScroll = false;
}

// The order matters: UpdateScrollBars does nothing until FWindowCreated is set, and InitScrollBars
// divides by FSmallStep. A step set before this call is replaced by the default one.
void TVDScroller::CreateWnd() {
    CreateParams();
    FWindowCreated = true;
    FSmallStep = GetDefSmallStep();
    ResetScrollPos();
    OpenTheme();
    InitScrollBars();
}

void TVDScroller::DestroyWnd() {
    CloseTheme();
    FWindowCreated = false;
}

// Sets the fields directly, so no child is moved and no scrolled event is raised.
void TVDScroller::ResetScrollPos() {
    VPos = 0;
    HPos = 0;
}

// The size given equals the visible area, so the bars start with nothing to scroll until a real
// document size arrives.
void TVDScroller::InitScrollBars() {
    UpdateScrollBars(GetClientWidth(), GetClientHeight() / FSmallStep, true, true);
}

// ---- Scroll bars ----

void TVDScroller::UpdateScrollBars(int32_t xs, int32_t ys, bool updateH, bool useDNS) {
    if (FUpdatingScrollBars || !FWindowCreated) {
        return;
    }
    // ScrollBarsUpdated raises OnResize while this is still set, so a handler that calls back here
    // returns at once instead of recursing.
    const rtl::TValueScope updating(FUpdatingScrollBars, true);
    // Gives a hidden bar a range of 0 to 1 with a page of 2: the page is larger than the range, so
    // nothing can scroll. The real limits stay in the FHScroll and FVScroll fields.
    const auto hide = [](TVDScrollBarInfo &bar) {
        if (!(bar.Min == 0 && bar.Max == 1 && bar.Page == 0 && bar.Pos == 0)) {
            bar.Set(0, 1, 2, 0);
        }
    };
    if (updateH) {
        XSize = xs;
        FHScrollPage = GetClientWidth();
        FHScrollMax = XSize - 1;
        FHBar.Visible = FHScrollVisible;
        if (FHScrollVisible) {
            // The maximum is the last pixel, so the last position adds 1 back: a width of 1000 in
            // a window of 400 gives 999 - 400 + 1 = 600. A document narrower than the window gives
            // 0.
            HPos = std::max(std::min(HPos, FHScrollMax - FHScrollPage + 1), 0);
            FHBar.Set(0, FHScrollMax, FHScrollPage, HPos);
        } else {
            hide(FHBar);
        }
        ShowBar(false);
    }
    YSize = ys;
    FVScrollPage = GetClientHeight() / FSmallStep;
    FVScrollMax = YSize - 1;
    // A document that became shorter pulls the position back here, without moving the children or
    // raising the scrolled event.
    VPos = std::max(std::min(VPos, YSize - FVScrollPage), 0);
    FVBar.Visible = FVScrollVisible;
    if (FVScrollVisible) {
        FVBar.DisableNoScroll = useDNS && FVDisableNoScroll;
        FVBar.Set(0, FVScrollMax, FVScrollPage, VPos);
    } else {
        FVBar.DisableNoScroll = false;
        hide(FVBar);
    }
    ShowBar(true);
    ScrollBarsUpdated();
}

void TVDScroller::ShowBar(bool vertical) {
    const TVDScrollBarInfo &bar = vertical ? FVBar : FHBar;
    ui::TWindowScrollBar shown;
    shown.Min = bar.Min;
    shown.Max = bar.Max;
    shown.Page = bar.Page;
    shown.Pos = bar.Pos;
    shown.Shown = bar.Shown();
    // A bar shown although nothing can scroll is shown disabled.
    shown.Enabled = bar.Page <= bar.Max - bar.Min;
    SetWindowScrollBar(vertical ? ui::sbVertical : ui::sbHorizontal, shown);
}

// The thumb codes in WMHScroll and WMVScroll read TrackPos and not the message, so it is stored,
// within the bar's range, before the request is passed on.
void TVDScroller::ScrollBarRequest(ui::TScrollBarKind kind, uint16_t code, int32_t pos) {
    TVDScrollBarInfo &bar = kind == ui::sbVertical ? FVBar : FHBar;
    bar.TrackPos = std::max(std::min(pos, bar.MaxPos()), bar.Min);
    TCustomVDControl::ScrollBarRequest(kind, code, pos);
}

void TVDScroller::ScrollBarsUpdated() {
    if (OnResize) {
        OnResize(this);
    }
}

// A hidden bar holds placeholder values, so the limit then comes from the fields. The result is
// not limited: a maximum of 99 with a page of 300 gives -200, meaning that everything fits.
int32_t TVDScroller::GetVScrollMax() const {
    if (!FVScrollVisible) {
        return FVScrollMax - FVScrollPage + 1;
    }
    return FVBar.Max - FVBar.Page + 1;
}

int32_t TVDScroller::GetHScrollMax() const {
    if (!FHScrollVisible) {
        return FHScrollMax - FHScrollPage + 1;
    }
    return FHBar.Max - FHBar.Page + 1;
}

// Before the window exists the flag is just stored, and CreateWnd applies it through
// InitScrollBars.
void TVDScroller::SetVScrollVisible(bool value) {
    FVScrollVisible = value;
    if (!FWindowCreated) {
        return;
    }
    if (GetComponentState().Contains(rtl::csLoading)) {
        UpdateScrollBars(XSize, YSize, true, true);
        return;
    }
    // Outside loading the bars are first set without DisableNoScroll, and a second pass turns it
    // on when a shown bar asks for it.
    UpdateScrollBars(XSize, YSize, true, false);
    if (value && FVDisableNoScroll) {
        UpdateScrollBars(XSize, YSize, true, true);
    }
}

// Needs no check for the window, since UpdateScrollBars returns by itself when there is none.
void TVDScroller::SetHScrollVisible(bool value) {
    FHScrollVisible = value;
    UpdateScrollBars(XSize, YSize, true, true);
}

// VPos, YSize and the bars are not converted to the new unit; they need an UpdateScrollBars call
// with the size in new steps. The value divides pixel heights, so it has to be above zero.
void TVDScroller::SetVSmallStep(int32_t value) {
    FSmallStep = value;
}

void TVDScroller::SetBorderStyle(ui::TFormBorderStyle value) {
    if (value != FBorderStyle) {
        FBorderStyle = value;
        RecreateWnd();
    }
}

void TVDScroller::SetBiDiMode(TVDBiDiMode value) {
    if (value != FBiDiMode) {
        FBiDiMode = value;
        RecreateWnd();
    }
}

// The theme is swapped in place, without RecreateWnd, so the scroll position is kept.
void TVDScroller::SetUseXPThemes(bool value) {
    if (value == FUseXPThemes) {
        return;
    }
    FUseXPThemes = value;
    if (FWindowCreated) {
        CloseTheme();
        OpenTheme();
        Invalidate();
    }
}

void TVDScroller::SetDoInPaletteMode(TVDPaletteAction value) {
    if (value != FDoInPaletteMode) {
        FDoInPaletteMode = value;
        UpdatePaletteInfo();
    }
}

// ---- Positions ----

void TVDScroller::ScrollChildren(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) {
        return;
    }
    // Keeps the parent from aligning the children again between the single moves; the scope exit
    // turns aligning back on even when a move throws.
    DisableAlign();
    const rtl::TScopeExit enable([this]() noexcept { EnableAlign(); });
    for (int32_t i = 0; i < GetControlCount(); ++i) {
        ui::TControl &c = *GetControl(i);
        if (dy != 0) {
            c.SetTag(c.GetTag() + dy);
            c.SetTop(GetClampedControlTop(c));
        }
        if (dx != 0) {
            c.SetBounds(c.GetLeft() + dx, c.GetTop(), c.GetWidth(), c.GetHeight());
        }
    }
}

// The pixels move before the children do. When they cannot be moved, the whole window is
// invalidated, and that covers the children's old places too.
void TVDScroller::ScrollClientArea(int32_t dx, int32_t dy) {
    const bool movesPixels = ScrollMovesPixels();
    if (movesPixels) {
        ui::ScrollControlArea(*this, dx, dy, GetClientRect());
    } else {
        Invalidate();
    }
    ScrollChildren(dx, dy);
    if (!movesPixels) {
        return;
    }
    // The moved pixels held the children as drawn at their old places, which the move left
    // showing inside them (an open cell was drawn blank or shifted after the wheel went down
    // and back): they are drawn again where they stand now.
    for (int32_t i = 0; i < GetControlCount(); ++i) {
        if (ui::TControl &c = *GetControl(i); c.GetVisible()) {
            c.Invalidate();
        }
    }
}

void TVDScroller::SetVPos(int32_t p, bool redraw) {
    if (!FWindowCreated) {
        return;
    }
    // With scrolling switched off, a request for another position leads to 0 and is not ignored.
    if (FNoVScroll) {
        p = 0;
    }
    const int32_t old = VPos;
    VPos = p;
    // A shown bar limits the position itself, and VPos is read back from it; without a bar the
    // same limits come from the fields. Callers can therefore pass values out of range.
    if (FVScrollVisible) {
        FVBar.Set(FVBar.Min, FVBar.Max, FVBar.Page, p);
        VPos = FVBar.Pos;
        ShowBar(true);
    } else {
        VPos = std::max(std::min(p, FVScrollMax - FVScrollPage + 1), 0);
    }
    if (VPos == old) {
        return;
    }
    // VPos already holds the new position when BeforeScroll runs, while the pixels and children
    // still stand at the old one.
    BeforeScroll();
    // Content moves against the position: from 10 to 13 with a step of 10 gives -30, thirty pixels
    // up.
    const int32_t dy = (old - VPos) * FSmallStep;
    if (!redraw) {
        // The children still have to follow the position, but the window's pixels are left for the
        // caller to repaint.
        ScrollChildren(0, dy);
    } else {
        // The strip the shift uncovers, or with FullRedraw the whole window, is painted now.
        ScrollClientArea(0, dy);
        Update();
    }
    DoVScrolled();
}

// Works as SetVPos does, but in pixels, so the shift needs no step, and it always redraws.
void TVDScroller::SetHPos(int32_t p) {
    if (!FWindowCreated) {
        return;
    }
    if (FNoHScroll) {
        p = 0;
    }
    const int32_t old = HPos;
    HPos = p;
    if (FHScrollVisible) {
        FHBar.Set(FHBar.Min, FHBar.Max, FHBar.Page, p);
        HPos = FHBar.Pos;
        ShowBar(false);
    } else {
        HPos = std::max(std::min(p, FHScrollMax - FHScrollPage + 1), 0);
    }
    if (HPos == old) {
        return;
    }
    BeforeScroll();
    ScrollClientArea(old - HPos, 0);
    Update();
    DoHScrolled();
}

// Takes pixels and rounds toward zero to a whole step: 57 with a step of 10 goes to position 5,
// which is pixel 50.
void TVDScroller::ScrollTo(int32_t y) {
    SetVPos(y / FSmallStep, true);
}

void TVDScroller::ScrollToNoRedraw(int32_t y) {
    SetVPos(y / FSmallStep, false);
}

void TVDScroller::DoVScrolled() {
    if (OnVScrolled) {
        OnVScrolled(this);
    }
}

void TVDScroller::DoHScrolled() {
    if (OnHScrolled) {
        OnHScrolled(this);
    }
}

// ---- Scroll requests ----

void TVDScroller::TrackThumb(bool vertical, int32_t pos, bool released) {
    ScrollBarRequest(vertical ? ui::sbVertical : ui::sbHorizontal,
                     released ? ui::SB_THUMBPOSITION : ui::SB_THUMBTRACK, pos);
}

void TVDScroller::WMHScroll(ui::TMessage &message) {
    // Horizontal positions are pixels, so a line is the small step times the scroll factor; in
    // WMVScroll the factor alone is enough.
    const int32_t step = FSmallStep * FScrollFactor;
    switch (uint16_t(message.WParam & 0xFFFF)) {
    case ui::SB_LINELEFT:
        SetHPos(HPos - step);
        break;
    case ui::SB_LINERIGHT:
        SetHPos(HPos + step);
        break;
    case ui::SB_PAGELEFT:
        SetHPos(HPos - GetClientWidth());
        break;
    case ui::SB_PAGERIGHT:
        SetHPos(HPos + GetClientWidth());
        break;
    case ui::SB_THUMBTRACK:
        if (FTracking) {
            SetHPos(FHBar.TrackPos);
        }
        break;
    case ui::SB_THUMBPOSITION:
        SetHPos(FHBar.TrackPos);
        break;
    case ui::SB_LEFT:
        SetHPos(0);
        break;
    case ui::SB_RIGHT:
        // Beyond the last position on purpose of simplicity in the call: SetHPos brings it back
        // into range, as SetVPos does with YSize for SB_BOTTOM.
        SetHPos(XSize);
        break;
    default:
        break;
    }
}

void TVDScroller::WMVScroll(ui::TMessage &message) {
    // The visible height in whole steps; a part of a step at the bottom is not counted, so paging
    // does not skip it.
    const int32_t page = GetClientHeight() / FSmallStep;
    switch (uint16_t(message.WParam & 0xFFFF)) {
    case ui::SB_LINEUP:
        SetVPos(VPos - FScrollFactor, true);
        break;
    case ui::SB_LINEDOWN:
        SetVPos(VPos + FScrollFactor, true);
        break;
    case ui::SB_PAGEUP:
        SetVPos(VPos - page, true);
        break;
    case ui::SB_PAGEDOWN:
        SetVPos(VPos + page, true);
        break;
    case ui::SB_THUMBTRACK:
        if (FTracking) {
            SetVPos(FVBar.TrackPos, true);
        }
        break;
    case ui::SB_THUMBPOSITION:
        SetVPos(FVBar.TrackPos, true);
        break;
    case ui::SB_TOP:
        SetVPos(0, true);
        break;
    case ui::SB_BOTTOM:
        SetVPos(YSize, true);
        break;
    default:
        break;
    }
}

void TVDScroller::WndProc(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_HSCROLL:
        WMHScroll(message);
        message.Result = 0;
        return;
    case ui::WM_VSCROLL:
        WMVScroll(message);
        message.Result = 0;
        return;
    case ui::WM_GETDLGCODE:
        // Without this answer a dialog would use the arrow keys to move between its controls, and
        // KeyDown would not get them.
        message.Result = ui::DLGC_WANTARROWS;
        return;
    case ui::WM_SETFOCUS:
        WMSetFocus(message);
        return;
    default:
        TCustomVDControl::WndProc(message);
    }
}

// Silent focusing skips the enter handling; the focus goes on to the in-place editor.
void TVDScroller::WMSetFocus(ui::TMessage &message) {
    if (!FSilentFocusing) {
        TCustomVDControl::WndProc(message);
    }
    // No focus goes to the editor while this control or a parent is being destroyed, since the
    // editor may be going away with it.
    for (const ui::TControl *c = this; c; c = c->GetParent()) {
        if (c->IsDestroying()) {
            return;
        }
    }
    if (ui::TWinControl *editor = InplaceEditor(); editor && editor->CanFocus()) {
        editor->SetFocus();
    }
}

void TVDScroller::KeyDown(uint16_t &key, ui::TShiftState shift) {
    // The inherited handling comes first, so a key handler that sets key to 0 stops the scrolling:
    // the switch then matches nothing.
    TCustomVDControl::KeyDown(key, shift);
    if (!KeyboardScroll) {
        return;
    }
    // Keys are sent as scroll messages and so share the steps and limits of the bars. Home and End
    // move vertically only.
    const auto send = [this](uint32_t msg, uint16_t code) { Perform(msg, code, 0); };
    switch (key) {
    case ui::VK_PRIOR:
        send(ui::WM_VSCROLL, ui::SB_PAGEUP);
        break;
    case ui::VK_NEXT:
        send(ui::WM_VSCROLL, ui::SB_PAGEDOWN);
        break;
    case ui::VK_END:
        send(ui::WM_VSCROLL, ui::SB_BOTTOM);
        break;
    case ui::VK_HOME:
        send(ui::WM_VSCROLL, ui::SB_TOP);
        break;
    case ui::VK_LEFT:
        send(ui::WM_HSCROLL, ui::SB_LINELEFT);
        break;
    case ui::VK_UP:
        send(ui::WM_VSCROLL, ui::SB_LINEUP);
        break;
    case ui::VK_RIGHT:
        send(ui::WM_HSCROLL, ui::SB_LINERIGHT);
        break;
    case ui::VK_DOWN:
        send(ui::WM_VSCROLL, ui::SB_LINEDOWN);
        break;
    default:
        break;
    }
}

// ---- Wheel ----

bool TVDScroller::DoMouseWheel(ui::TShiftState shift, int32_t wheelDelta, gfx::TPoint mousePos) {
    if (TCustomVDControl::DoMouseWheel(shift, wheelDelta, mousePos)) {
        return true;
    }
    // One call per whole notch, as the class library does; parts of notches accumulate.
    FWheelAccumulator += wheelDelta;
    bool result = false;
    // With a notch of 120, three turns of -50 add up to -150 at the third: one step down, and -30
    // stays for the next turn. Before a whole notch is reached the result is false.
    while (std::abs(FWheelAccumulator) >= ui::WHEEL_DELTA) {
        const bool down = FWheelAccumulator < 0;
        FWheelAccumulator += down ? ui::WHEEL_DELTA : -ui::WHEEL_DELTA;
        // The step stands in front of the or, so it is still made after an earlier notch has been
        // handled.
        result =
            (down ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos)) || result;
    }
    return result;
}

bool TVDScroller::DoMouseWheelDown(ui::TShiftState, gfx::TPoint) {
    return WheelScroll(true);
}

bool TVDScroller::DoMouseWheelUp(ui::TShiftState, gfx::TPoint) {
    return WheelScroll(false);
}

// True means that the wheel was used, even when the view already stood at its end and did not
// move.
bool TVDScroller::WheelScroll(bool down) {
    if (FWheelStep == 0) {
        return false;
    }
    const int32_t lines = GetWheelScrollLines ? GetWheelScrollLines() : 3;
    if (lines == 0) {
        return false;
    }
    int32_t units;
    // A negative line count stands for a whole page.
    if (lines < 0) {
        units = GetClientHeight() / FSmallStep;
    } else {
        // FWheelStep is the distance for 3 lines and is scaled to the setting: a step of 5 with 1
        // line gives 1.67, rounded to 2.
        units = int32_t(std::nearbyint(double(FWheelStep) * lines / 3.0));
    }
    SetVPos(down ? VPos + units : VPos - units, true);
    return true;
}

// ---- Touch ----

void TVDScroller::DoGesture(const ui::TGestureEventInfo &info, bool &handled) {
    if (info.GestureID != ui::igPan) {
        return;
    }
    handled = true;
    // The start of the pan is kept, and later positions are worked out from it and not from the
    // last event, so the rounding to whole steps does not add up. Moving 57 pixels up with a step
    // of 10 gives the first position plus 5.
    if (info.Flags.Contains(ui::gfBegin)) {
        FPanPoint = info.Location;
        FPanVPos = VPos;
        FPanHPos = HPos;
        return;
    }
    SetHPos(FPanHPos - (info.Location.X - FPanPoint.X));
    SetVPos(FPanVPos - (info.Location.Y - FPanPoint.Y) / FSmallStep, true);
}

// ---- Chosen sub-document ----

void TVDScroller::AssignChosenVDData(TCustomVDData *vdData, TCustomVDItemInfo *item) {
    if (vdData != FChosenVDData) {
        // The old editor is closed while its document is still the chosen one, since InplaceEditor
        // finds it through that. This may already forget the choice, and the next call then does
        // nothing.
        DestroyInplace();
        UnassignChosenVDData(FChosenVDData);
        FChosenVDData = vdData;
        FChosenItem = item;
    }
    if (ui::TWinControl *editor = InplaceEditor()) {
        // ScrollChildren moves a child by its Tag, so the editor's real top has to be stored there
        // before the first scroll.
        editor->SetTag(editor->GetTop());
    }
}

// Swaps the document without deselecting the old one or cleaning up its item. A new document keeps
// the item that is chosen now; null drops both.
void TVDScroller::SilentReplaceChosenVDData(TCustomVDData *vdData) {
    FChosenVDData = vdData;
    if (!vdData) {
        FChosenItem = nullptr;
    }
}

void TVDScroller::UnassignChosenVDData(TCustomVDData *vdData) {
    if (TCustomVDItemInfo *item = ForgetChosenVDData(vdData)) {
        item->CleanUpChosen();
    }
}

// Both forgotten before the item cleans up: closing its editor runs the application's caret
// handler, and what that handler chooses (a click that opens a cell) stands. The item deselects
// the chosen document itself then: deselected here, a cell open in it (a nested table's) closed
// with the chosen document still named, and a caret handler that cleared the document left it
// named freed.
TCustomVDItemInfo *TVDScroller::ForgetChosenVDData(TCustomVDData *vdData) {
    // The chosen document may be named by itself or by the data GetVDData gives for it; another
    // document leaves the choice untouched.
    if (!FChosenVDData || !vdData ||
        (vdData != FChosenVDData && vdData != FChosenVDData->GetVDData())) {
        return nullptr;
    }
    // Without an item nobody else would deselect the document. During destruction it is left
    // alone.
    if (!FChosenItem && !IsDestroying()) {
        if (auto *f = dynamic_cast<TCustomVDFormattedData *>(FChosenVDData->GetVDData())) {
            f->Deselect(nullptr, false);
        }
    }
    FChosenVDData = nullptr;
    return std::exchange(FChosenItem, nullptr);
}

TCustomVDData *TVDScroller::GetChosenVDData() const {
    return FChosenVDData ? FChosenVDData->GetVDData() : nullptr;
}

// Asks the chosen data itself and not what its GetVDData gives, unlike GetChosenVDData.
ui::TWinControl *TVDScroller::InplaceEditor() const {
    auto *f = dynamic_cast<TCustomVDFormattedData *>(FChosenVDData);
    return f ? f->GetEditor() : nullptr;
}

// The item that chose the document closes its editor (CleanUpChosen), which may be inside a
// handler of its own and is then freed after it; an editor of no item is freed now.
void TVDScroller::DestroyInplace() {
    ui::TWinControl *editor = InplaceEditor();
    if (!editor) {
        return;
    }
    if (FChosenItem && FChosenItem->OwnsInplaceEditor(editor)) {
        UnassignChosenVDData(FChosenVDData);
        return;
    }
    editor->Free();
}

// ---- Focus ----

bool TVDScroller::FocusedEx() const {
    const ui::TWinControl *c = this;
    while (c) {
        if (c->Focused()) {
            return true;
        }
        const auto *scroller = dynamic_cast<const TVDScroller *>(c);
        c = scroller ? scroller->InplaceEditor() : nullptr;
    }
    return false;
}

// A disabled parent makes the answer false even when this control itself is enabled.
bool TVDScroller::EnabledEx() const {
    for (const ui::TControl *c = this; c; c = c->GetParent()) {
        if (!c->GetEnabled()) {
            return false;
        }
    }
    return true;
}

void TVDScroller::SetFocusSilent() {
    // WMSetFocus reads the flag while SetFocus runs, so it has to be set around the call; the
    // scope puts the old value back afterwards.
    const rtl::TValueScope silent(FSilentFocusing, true);
    if (CanFocus() && GetParentForm()) {
        SetFocus();
    }
}

int32_t TVDScroller::GetClampedControlTop(const ui::TControl &control) {
    return int32_t(std::clamp<intptr_t>(control.GetTag(), -10000, 10000));
}

// For a caller that has changed the Tag itself and needs the visible top to follow within the same
// limits.
void TVDScroller::SetControlTopFromTag(ui::TControl &control) {
    control.SetTop(GetClampedControlTop(control));
}

void TVDScroller::SetEnabled(bool enabled) {
    TCustomVDControl::SetEnabled(enabled);
    Invalidate();
}

} // namespace vizivodu
