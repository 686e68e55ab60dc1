// Helpers that the editable document's units share and nothing outside them uses.
#pragma once

#include <cstdint>

namespace vizivodu {

class TVDEditVDData;

namespace detail {

// An edit that leaves every item hidden leaves the caret no place: the formatting would add an
// empty visible item outside the undo lists, which undoing the edit would leave behind. The edit
// adds it among its own records instead, at the document's end. True when it did.
bool KeepAVisibleItem(TVDEditVDData &doc);

// Whether paragraph sections of these minimum widths before and after an edit change the
// document's width: then the whole document is formatted again.
bool WidthChangeNeedsFullFormat(const TVDEditVDData &doc, int32_t before, int32_t after);

} // namespace detail

} // namespace vizivodu
