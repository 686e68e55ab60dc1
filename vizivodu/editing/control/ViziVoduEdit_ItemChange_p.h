// The change protocol's question for a change of one item that the operation found before asking,
// and the quiet end of an operation whose handler cleared the document.
#pragma once

#include <cstdint>
#include <functional>

namespace vizivodu {

class TCustomViziVoduEdit;

namespace detail {

// The editor's BeforeChange for a change of item itemNo: false also when the OnChanging handler
// cleared the document, added or removed items (a formatting that put an open cell's items back)
// or put another item at itemNo, whose number no longer names it.
bool BeforeChangeOfItem(TCustomViziVoduEdit &editor, int32_t itemNo);

// Runs change; false when an item-action handler it raised cleared the document (or closed the
// cell whose items it held): the operation ends there, quietly, reporting only what it changed
// before.
bool DoneUnlessCleared(const std::function<void()> &change);

} // namespace detail

} // namespace vizivodu
