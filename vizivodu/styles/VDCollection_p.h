// What the style units' items may ask of their collection while it frees them.
#pragma once

namespace vizivodu {

class TVDCollection;

// The collection whose Clear is freeing its items on this thread, null outside one. An item
// freed by it may leave the links of the items that remain alone: they are freed next.
const TVDCollection *CollectionBeingCleared();

} // namespace vizivodu
