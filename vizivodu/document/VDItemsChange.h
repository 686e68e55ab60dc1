// TVDItemsChange: the scope of a change of a document's items, during which readers of the
// document's tree on other threads (the control's live spelling) are held.
#pragma once

#include "vizivodu/document/CVDData.h"

namespace vizivodu {

// Held while an operation changes the items of doc (adds, removes, replaces or rewrites them):
// readers of its tree on other threads stop reading it meanwhile and take the items up again
// from firstItemNo afterwards. Scopes nest: only the outermost stops and releases a reader; a
// reader already held by a change in progress stays held and only records where to go on.
class TVDItemsChange {
public:
    TVDItemsChange(TCustomVDData &doc, int32_t firstItemNo);
    ~TVDItemsChange();
    TVDItemsChange(const TVDItemsChange &) = delete;
    TVDItemsChange &operator=(const TVDItemsChange &) = delete;

private:
    TCustomVDData &FDoc;
    TCustomVDData *FRoot;
    int32_t FFirstItemNo;
    bool FHeld;
};

} // namespace vizivodu
