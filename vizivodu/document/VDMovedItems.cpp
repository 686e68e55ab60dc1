// Moved items leaving and joining the lists, and the items inside them told where they stand.
#include "vizivodu/document/VDMovedItems.h"

#include "vizivodu/document/VDItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"

#include <memory>

namespace vizivodu {

namespace {

// The documents inside an item, first to last; an open cell's items are its editor's.
template <class F> void ForEachDocumentInside(TCustomVDItemInfo &item, const F &f) {
    // An item that holds no documents ends the walk here, so the callers can pass ordinary items
    // as well as tables.
    if (!item.GetBoolValue(vdbpHasSubVDData)) {
        return;
    }
    std::unique_ptr<TVDStoreSubVDData> state;
    // The walk keeps its position in state: vddFirst starts it and each vddNext continues from it,
    // so one state must serve the whole loop. A null result ends it.
    for (TCustomVDData *sub = item.GetSubVDData(state, vddFirst); sub;
         sub = item.GetSubVDData(state, vddNext)) {
        f(*sub->GetVDData());
    }
}

} // namespace

void LeaveListsInside(TCustomVDItemInfo &item, bool clearing) {
    ForEachDocumentInside(item, [clearing](TCustomVDData &doc) {
        // An empty document gives the range 0 to -1, which LeaveLists passes over. The two
        // functions call each other, and that is how tables nested in cells are reached at any
        // depth.
        LeaveLists(doc, 0, doc.ItemCount() - 1, clearing);
    });
}

void LeaveLists(TCustomVDData &doc, int32_t first, int32_t last, bool clearing) {
    for (int32_t i = first; i <= last; ++i) {
        TCustomVDItemInfo &item = *doc.GetItem(i);
        // What stands inside goes before the item itself, while the item is still in its place.
        LeaveListsInside(item, clearing);
        doc.DoOnDeleteSpecialItem(item, clearing);
    }
}

void RecountWhatRemains(TCustomVDData &doc) {
    if (TVDMarkerList *markers = doc.GetMarkers(false)) {
        markers->RecalcCounters(0, doc.GetVDStyle(), true);
    }
    if (TVDSeqList *seqs = doc.GetSeqList(false)) {
        seqs->RecalcCounters(0, doc.GetVDStyle(), true);
    }
}

void JoinLists(TCustomVDData &doc, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
        // The containing item joins first and its contents next, before item i + 1, which keeps
        // the joining in document order.
        doc.DoOnAddSpecialItem(i);
        ForEachDocumentInside(*doc.GetItem(i), [](TCustomVDData &inside) {
            JoinLists(inside, 0, inside.ItemCount() - 1);
        });
    }
}

void TellItemsInsideWhereTheyStand(TCustomVDData &doc, int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
        ForEachDocumentInside(*doc.GetItem(i), [](TCustomVDData &inside) {
            for (int32_t j = 0; j < inside.ItemCount(); ++j) {
                inside.GetItem(j)->Inserted(&inside, j);
            }
            // All items of this document have been told before the walk goes a level deeper.
            TellItemsInsideWhereTheyStand(inside, 0, inside.ItemCount() - 1);
        });
    }
}

bool StandAtOnePlace(TCustomVDData &a, TCustomVDData &b) {
    TCustomVDData *parent = a.GetAbsoluteParentData();
    // Two top documents have no parent and so never count as one place, even when a and b are the
    // same object.
    if (!parent || parent != b.GetAbsoluteParentData()) {
        return false;
    }
    int32_t aItemNo = -1, bItemNo = -1;
    std::unique_ptr<TVDStoreSubVDData> aPlace, bPlace;
    a.GetParentInfo(aItemNo, aPlace);
    b.GetParentInfo(bItemNo, bPlace);
    // The item numbers must be known and equal, and either both documents have a stored place or
    // neither has. With item 3 on both sides but a place only for a, the answer is false.
    if (aItemNo < 0 || aItemNo != bItemNo || !aPlace != !bPlace) {
        return false;
    }
    return !aPlace || aPlace->Compare(*bPlace) == 0;
}

} // namespace vizivodu
