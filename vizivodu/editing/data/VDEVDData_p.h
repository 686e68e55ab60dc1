// Helpers that the editable document's units share and nothing outside them uses.
#pragma once

namespace vizivodu {

class TVDEditVDData;

namespace detail {

// An edit that leaves every item hidden leaves the caret no place: the formatting would add an
// empty visible item outside the undo lists, which undoing the edit would leave behind. The edit
// adds it among its own records instead, at the document's end. True when it did.
bool KeepAVisibleItem(TVDEditVDData &doc);

} // namespace detail

} // namespace vizivodu
