// The graphic hooks of the shared unit, set by its start-up step for code outside the library.
#pragma once

#include "platform/gfx/Graphics.h"

#include <memory>

namespace vizivodu {

class TVDGraphicClass;

// An empty graphic of a class made through GlobalGraphicHandler, and a newly imported graphic
// handed to it for its after-import treatment. The library itself does not call them. Without
// a handler (before start-up or after shutdown) the first gives nullptr and the second does
// nothing.
using TVDCreateGraphicHook = std::unique_ptr<gfx::TGraphic> (*)(const TVDGraphicClass &);
using TVDAfterImportGraphicHook = void (*)(gfx::TGraphic &);
inline TVDCreateGraphicHook VDCreateGraphicHook = nullptr;
inline TVDAfterImportGraphicHook VDAfterImportGraphicHook = nullptr;

} // namespace vizivodu
