// An item put in after the first of an insertion or reading of several items, its going in told
// to the application's item-action handler, which may take the place away meanwhile.
#pragma once

#include "vizivodu/document/CVDData.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vizivodu {

// Runs a notice as it is (empty), or as an editor runs the notices of a half-done edit.
using TVDNoticeRunner = std::function<void(const std::function<void()> &)>;

// Puts item at index of doc, right after the item standing before index, and tells of its going
// in. False when a handler of the notices took the place away (cleared the document, or moved the
// item before the place or the item itself, as a layout that joins items does): the caller stops
// there, its own numbers naming nothing more. An item a handler left no place for is freed.
bool PlaceToldItem(TCustomVDData &doc, int32_t index, TVDRawByteString text,
                   std::unique_ptr<TCustomVDItemInfo> item, bool safe,
                   const TVDNoticeRunner &run = {});

} // namespace vizivodu
