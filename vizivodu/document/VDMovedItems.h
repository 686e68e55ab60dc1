// Items that move to another place of a document tree, or into another tree: the lists of list
// markers, sequence items and page fields follow them, and the items inside them (in their
// tables' cells at any depth) learn the document they now stand in.
#pragma once

#include "vizivodu/document/CVDData.h"

namespace vizivodu {

// The special items inside item leave the lists they joined. Those documents reach the lists
// only while the item stands in a document, so this runs before it leaves; an item that never
// joined a list is passed over.
void LeaveListsInside(TCustomVDItemInfo &item, bool clearing);

// Items first .. last of doc and every special item inside them leave the lists.
void LeaveLists(TCustomVDData &doc, int32_t first, int32_t last, bool clearing);

// The lists doc stands in count again from their start, after items left them uncounted.
void RecountWhatRemains(TCustomVDData &doc);

// Items first .. last of doc and every special item inside them join the lists where they stand,
// in document order (each after the one before it, which has joined already).
void JoinLists(TCustomVDData &doc, int32_t first, int32_t last);

// The items inside items first .. last of doc are told they stand in their documents
// (`Inserted`), as the items themselves are when they are added: come from another tree, a
// note in a cell would still take the old tree for its own, and a label its old document.
void TellItemsInsideWhereTheyStand(TCustomVDData &doc, int32_t first, int32_t last);

// Whether a and b stand at one place of one document tree, as a cell and the editor that holds
// its items do: items moved from one to the other keep their places in the lists.
bool StandAtOnePlace(TCustomVDData &a, TCustomVDData &b);

} // namespace vizivodu
