// The scope of a change of a document's items: the absolute root holds the readers of its tree.
#include "vizivodu/document/VDItemsChange.h"

#include <algorithm>

namespace vizivodu {

TVDItemsChange::TVDItemsChange(TCustomVDData &doc, int32_t firstItemNo)
    : FDoc(doc), FRoot(doc.GetAbsoluteRootData()), FFirstItemNo(firstItemNo),
      FHeld(FRoot && FRoot->ItemsChanging()) {}

TVDItemsChange::~TVDItemsChange() {
    if (FRoot) {
        FRoot->ItemsChanged(FDoc, std::max(FFirstItemNo, 0), FHeld);
    }
}

} // namespace vizivodu
