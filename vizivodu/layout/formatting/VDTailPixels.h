// How partial formatting moves the window's painted pixels below an edit instead of painting
// them again: a hook that the viewer sets, as only the viewer knows what its window paints.
#pragma once

#include <cstdint>

namespace vizivodu {

class TCustomVDFormattedData;

// Moves the pixels of doc's window from window row top (rows above the window count from its
// top) down to the window's bottom by delta rows, up when delta is negative, and invalidates
// the rows that no moved pixel covers. False when doc's window cannot move them (what it shows
// there does not move with the text): the caller repaints them.
using TVDMoveTailPixels = bool (*)(TCustomVDFormattedData &doc, int32_t top, int32_t delta);

// nullptr (the default): the rows below an edit that moved are always repainted.
void SetMoveTailPixels(TVDMoveTailPixels hook);
TVDMoveTailPixels GetMoveTailPixels();

} // namespace vizivodu
