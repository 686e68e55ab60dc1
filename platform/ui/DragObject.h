// Drag and drop between the program's own controls, as the class library has it: what is
// dragged (the source control, or a drag object of the program's), the drag states a target
// hears, the events, and how a press on a control that drags by itself starts dragging.
#pragma once

#include "platform/rtl/Persistent.h"
#include "platform/ui/Component.h"
#include "platform/ui/Cursors.h"

#include <cstdint>
#include <functional>

namespace ui {

// What the control under the mouse hears: the drag came over it, moved over it, or left it
// (also when the drag ends over it without a drop there).
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

// A drag object of the program's, given by the source's OnStartDrag; it then stands for the
// source in the targets' events. It stays the program's: it must live until the drag ends.
class TDragObject : public rtl::TPersistent {
public:
    // The cursor over a target that accepts the drag (accepted) or not; x, y: the mouse on
    // the screen. The default: crDrag, else crNoDrop.
    virtual TCursor GetDragCursor(bool accepted, int32_t x, int32_t y);
    // The drag ended: dropped on target (accepted), at x, y in its client area; else target
    // is nullptr and the point (0, 0).
    virtual void Finished(rtl::TPersistent *target, int32_t x, int32_t y, bool accepted);
};

// source: the drag object, else the dragged control; target: the control dropped on.
using TStartDragEvent = std::function<void(TComponent *sender, TDragObject *&dragObject)>;
using TDragOverEvent = std::function<void(TComponent *sender, rtl::TPersistent *source, int32_t x,
                                          int32_t y, TDragState state, bool &accept)>;
using TDragDropEvent =
    std::function<void(TComponent *sender, rtl::TPersistent *source, int32_t x, int32_t y)>;
using TEndDragEvent =
    std::function<void(TComponent *sender, rtl::TPersistent *target, int32_t x, int32_t y)>;

// A left press on a control with DragMode dmAutomatic starts dragging it at once (the
// default), or only once the mouse moved the threshold (5 pixels by default) away.
bool GetDragImmediate();
void SetDragImmediate(bool value);
int32_t GetDragThreshold();
void SetDragThreshold(int32_t value);

// Ends the drag in progress without a drop, as Escape does; false when none runs.
bool CancelDrag();

// A drag between the program's controls is in progress.
bool IsDragging();

} // namespace ui
