// Moving a control's painted pixels instead of painting them again (the system's
// ScrollWindowEx with a clip rectangle).
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"

#include <cstdint>

namespace ui {

class TControl;

// Moves the pixels of area (client coordinates) by dx, dy, keeping them inside area: the parts
// of area that no moved pixel covers are invalidated, and invalidated parts inside area move
// with their pixels, so the next paint leaves the control as a full repaint would. The caret is
// repainted where it stands and where its pixels went. When the pixels cannot be moved (the
// control is covered or not shown) the whole area is invalidated instead.
void ScrollControlArea(TControl &control, int32_t dx, int32_t dy, const gfx::TRect &area);

// The pixels of the control as its window holds them now (no new paint), client coordinates.
gfx::TBitmap ShownPixelsForTesting(const TControl &control);

} // namespace ui
