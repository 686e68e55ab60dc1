// The change protocol's question for a change of one item that the operation found before asking.
#pragma once

#include <cstdint>

namespace vizivodu {

class TCustomViziVoduEdit;

namespace detail {

// The editor's BeforeChange for a change of item itemNo: false also when the OnChanging handler
// cleared the document, added or removed items (a formatting that put an open cell's items back)
// or put another item at itemNo, whose number no longer names it.
bool BeforeChangeOfItem(TCustomViziVoduEdit &editor, int32_t itemNo);

} // namespace detail

} // namespace vizivodu
