// Screen cursors from the program's cursor resources.
#pragma once

#include "platform/gfx/Resources.h"
#include "platform/ui/Cursors.h"

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace vizivodu {

// Cursor numbers and the program's cursor resources behind them, decoded when made (keep one
// for the program's life: the cursors are set again by every sheet, table and preview).
class TVDResourceCursors {
public:
    TVDResourceCursors(std::initializer_list<std::pair<ui::TCursor, const char16_t *>> resources);
    // Puts each picture into the screen's cursor table; a missing resource leaves its number as
    // it was.
    void Set() const;

private:
    std::vector<std::pair<ui::TCursor, std::optional<gfx::TCursorImage>>> FCursors;
};

} // namespace vizivodu
