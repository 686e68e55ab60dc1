// The ends of items taken out of a document, told of once the document and its layout agree.
#include "vizivodu/document/VDItemEnds.h"

namespace vizivodu {

TVDItemEnds::~TVDItemEnds() {
    for (auto &[itemNo, item] : FItems) {
        FDoc.DestroyItem(std::move(item), FClearing);
    }
}

void TVDItemEnds::Add(int32_t itemNo, std::unique_ptr<TCustomVDItemInfo> item) {
    if (item) {
        FItems.emplace_back(itemNo, std::move(item));
    }
}

// Each item stays in the list until it has been told of: a handler's error leaves it and the
// rest to the destructor, which frees them unheard through the document, so that they leave its
// lists of markers, sequences and fields.
void TVDItemEnds::Tell() {
    for (size_t k = 0; k < FItems.size(); ++k) {
        TCustomVDItemInfo *item = FItems[k].second.get();
        if (!item) {
            continue;
        }
        TVDRawByteString text = item->ItemText;
        FDoc.ItemAction(vdiaDestroying, *item, text, FDoc);
        FDoc.ControlAction(&FDoc, vdcaDestroy, FItems[k].first, *item);
        FDoc.DestroyItem(std::move(FItems[k].second), FClearing);
    }
    FItems.clear();
}

namespace {

// The holders standing, innermost first (documents live on the thread of their control).
TVDItemEndsHeld *&Holders() {
    static TVDItemEndsHeld *top = nullptr;
    return top;
}

} // namespace

TVDItemEndsHeld::TVDItemEndsHeld(TCustomVDData &doc, TVDItemEnds &ends)
    : FDoc(doc), FEnds(ends), FActive(Of(doc) == nullptr), FOuter(Holders()) {
    Holders() = this;
}

TVDItemEndsHeld::~TVDItemEndsHeld() {
    Holders() = FOuter;
}

TVDItemEnds *TVDItemEndsHeld::Of(const TCustomVDData &doc) {
    for (TVDItemEndsHeld *h = Holders(); h; h = h->FOuter) {
        if (&h->FDoc == &doc && h->FActive) {
            return &h->FEnds;
        }
    }
    return nullptr;
}

} // namespace vizivodu
