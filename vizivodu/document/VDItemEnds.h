// TVDItemEnds, TVDItemEndsHeld: the ends of items taken out of a document, told of once the
// document and its layout agree again.
#pragma once

#include "vizivodu/document/CVDData.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vizivodu {

// Items taken out of a document whose ends are still to be told. Tell tells the application of
// each one's end (the item action, then the control action) and frees it; those still untold
// when the list goes (an error on the way) are freed unheard.
class TVDItemEnds {
public:
    // clearing: the items go with the whole document (Clear).
    explicit TVDItemEnds(TCustomVDData &doc, bool clearing = false)
        : FDoc(doc), FClearing(clearing) {}
    ~TVDItemEnds();
    TVDItemEnds(const TVDItemEnds &) = delete;
    TVDItemEnds &operator=(const TVDItemEnds &) = delete;
    // itemNo: where the item stood.
    void Add(int32_t itemNo, std::unique_ptr<TCustomVDItemInfo> item);
    bool Empty() const { return FItems.empty(); }
    void Tell();

private:
    TCustomVDData &FDoc;
    bool FClearing;
    std::vector<std::pair<int32_t, std::unique_ptr<TCustomVDItemInfo>>> FItems;
};

// While it stands, the document's DeleteItems (and what deletes through it: DeleteSection,
// RemoveListMarker, the layout's DeleteParas) leaves the items it takes out in ends, untold, so
// that the caller tells of them once the document and its layout agree again: a handler of an
// item's end meets no layout that names the item. On a document already held the holder is not
// Active, and the items go to the outer holder's list.
class TVDItemEndsHeld {
public:
    TVDItemEndsHeld(TCustomVDData &doc, TVDItemEnds &ends);
    ~TVDItemEndsHeld();
    TVDItemEndsHeld(const TVDItemEndsHeld &) = delete;
    TVDItemEndsHeld &operator=(const TVDItemEndsHeld &) = delete;
    bool Active() const { return FActive; }
    // The list a holder of doc keeps, nullptr when none stands.
    static TVDItemEnds *Of(const TCustomVDData &doc);

private:
    TCustomVDData &FDoc;
    TVDItemEnds &FEnds;
    bool FActive;
    TVDItemEndsHeld *FOuter;
};

} // namespace vizivodu
