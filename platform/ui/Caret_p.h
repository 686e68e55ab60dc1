// Internal to platform/ui: what moving a control's pixels owes the caret drawn over them.
#pragma once

#include "platform/gfx/Graphics.h"

#include <cstdint>

namespace ui {

class TControl;

namespace qt {

// The pixels of area on control moved by dx, dy: when the caret is the control's and stands in
// area, it is repainted where it stood and goes where its pixels went.
void CaretAreaScrolled(const TControl &control, const gfx::TRect &area, int32_t dx, int32_t dy);

} // namespace qt

} // namespace ui
