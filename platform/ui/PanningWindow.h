// The panning window: scrolling a control with the mouse after a middle-button press over it, as
// the desktop's automatic scrolling does.
#pragma once

#include "platform/ui/CustomControl.h"

#include <array>
#include <memory>

namespace ui {

// Where the mouse lies from the origin along the axes the control scrolls on; pdNone within the
// dead zone.
enum TPanDirection : uint8_t {
    pdNone,
    pdNorth,
    pdNorthEast,
    pdEast,
    pdSouthEast,
    pdSouth,
    pdSouthWest,
    pdWest,
    pdNorthWest
};

// A small round mark at the origin (the point of the press) over the panned control. It holds
// the mouse while panning; each tick of its timer scrolls the control by its own line requests
// (WM_VSCROLL with SB_LINEUP or SB_LINEDOWN, WM_HSCROLL with SB_LINELEFT or SB_LINERIGHT) while
// the mouse lies beyond the dead zone, the more lines the farther away, and the cursor shows
// the direction. Only the axes along which the control shows an enabled scroll bar of its own
// scroll. Panning ends with any button press; with a button release once the mouse has left the
// dead zone (a press and release without moving, a middle click, leaves it on until the next
// click); with a key, which it takes; when any window of the program loses the focus or the
// program is deactivated; and when the control is destroyed.
class TPanningWindow : public TCustomControl {
public:
    // The timer's number (its ticks arrive as WM_TIMER with it) and its interval.
    static constexpr uintptr_t TimerId = 1;
    static constexpr uint32_t TickInterval = 30;
    // The pixels the mouse may lie from the origin, along each axis, without scrolling.
    static constexpr int32_t DeadZone = 14;

    explicit TPanningWindow(TComponent *owner);
    ~TPanningWindow() override;

    // Starts panning control from the press at screenPos (screen coordinates); false, and
    // nothing happens, while panning already or when the control has no enabled scroll bar.
    bool StartPanning(TControl &control, gfx::TPoint screenPos);
    void StopPanning();
    bool GetIsPanning() const { return FPanning; }
    // The control being panned (nullptr when none).
    TControl *GetPanningControl() const { return FControl; }
    // The direction the cursor shows.
    TPanDirection GetDirection() const;

    void WndProc(TMessage &message) override;

    struct TInputFilter;

protected:
    void Paint() override;
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;

private:
    void MouseAt(gfx::TPoint screenPos);
    void Tick();
    void ScrollAxis(bool vertical, int32_t distance);
    // anew: also when the direction is the one shown (the axes may differ).
    void ShowDirection(bool anew = false);

    bool FPanning = false;
    TWinControl *FControl = nullptr;
    bool FHorizontal = false;
    bool FVertical = false;
    gfx::TPoint FOrigin;
    gfx::TPoint FMouse;
    // The mouse has left the dead zone since the press: a release ends panning.
    bool FMoved = false;
    // Eighths of a line not yet scrolled, horizontally and vertically.
    std::array<int32_t, 2> FEighths{};
    TPanDirection FShownDirection = pdNone;
    std::unique_ptr<TInputFilter> FFilter;
};

// The program's panning window (made on first need).
TPanningWindow &PanningWindow();
// Whether the control lets the panning window take it: csPannable in its style and no control
// being dragged.
bool CanPan(const TControl &control);
// The class library's middle-button press at client point (x, y) over the control: starts
// panning it when it lets the panning window take it; true when panning started (the press is
// then taken).
bool PanOnMiddlePress(TControl &control, int32_t x, int32_t y);

} // namespace ui
