// The count of the changes of every draw item list: what was found from draw items and their
// items holds while it stays.
#pragma once

#include <cstdint>

namespace vizivodu {

// Counts one change of a draw item list: its slots, a moved tail or a load (TVDDrawLines calls
// it; fields written through a draw item's pointer are not counted).
void CountDrawLinesChange();
// The changes counted so far in this process, by any thread.
uint64_t DrawLinesChanges();

} // namespace vizivodu
