// RTF to document: items placed into an editor's document at the insertion point, the first one
// through the document's own first-item insertion, the rest right after it.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/document/VDToldPlacing.h"
#include "vizivodu/formats/rtf/build/VDRTFProps_Tables.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Exceptions.h"

#include <vector>

namespace vizivodu {

int32_t TVDRTFReaderProperties::NextIndexIn(const TCustomVDData &doc) const {
    return PlacingInTarget(doc) ? FInsertPoint : doc.ItemCount();
}

void TVDRTFReaderProperties::PlaceInTarget(TVDRawByteString text,
                                           std::unique_ptr<TCustomVDItemInfo> item,
                                           const rtl::UnicodeString &bookmark) {
    // After a refusal the parser may still report what it had buffered: nothing more goes in.
    if (FFailedBecauseOfProtect) {
        return;
    }
    if (FFirstTime) {
        PlaceFirstInTarget(std::move(text), std::move(item), bookmark);
    } else {
        PlaceLaterInTarget(std::move(text), std::move(item), bookmark);
    }
}

// Resolves "continues the paragraph" (ParaNo -1) against the item before the insertion point,
// as appending does against the last item.
void TVDRTFReaderProperties::PrepareForTarget(TCustomVDItemInfo &item) {
    TCustomVDItemInfo *prev = FInsertPoint > 0 ? FVDData->GetItem(FInsertPoint - 1) : nullptr;
    if (item.ParaNo == -1 && prev && !prev->GetBoolValue(vdbpFullWidth)) {
        item.SetSameAsPrev(true);
        item.ParaNo = prev->ParaNo;
        return;
    }
    item.SetSameAsPrev(false);
    item.SetBR(item.GetBR() && prev && !item.GetBoolValue(vdbpFullWidth));
    if (item.ParaNo == -1) {
        item.ParaNo = 0;
    }
}

void TVDRTFReaderProperties::PlaceFirstInTarget(TVDRawByteString text,
                                                std::unique_ptr<TCustomVDItemInfo> item,
                                                const rtl::UnicodeString &bookmark) {
    TCustomVDData &doc = *FVDData;
    PrepareForTarget(*item);
    const int32_t styleNo = item->StyleNo;
    const TCustomVDItemInfo *placed = item.get();
    int32_t index = FInsertPoint;
    int32_t newListNo = -1;
    bool fullReformat = false;
    if (!doc.InsertFirstVDFItem(index, text, item, true, fullReformat, newListNo)) {
        FFailedBecauseOfProtect = true;
        // Stops the parser; the read then reports rtf_ec_Aborted.
        throw rtl::Exception(u"Insertion refused by protection");
    }
    FFullReformat = FFullReformat || fullReformat;
    // An item the document merged into its own text (or dropped) is not the first one: the
    // next item is offered the same way.
    if (doc.GetItems().IndexOfObject(placed) < 0 || index < 0 || index >= doc.ItemCount()) {
        return;
    }
    FFirstTime = false;
    FIndex = index;
    doc.GetItem(index)->AfterLoading(vdlfRTF);
    NotePlacedInTarget(index, styleNo, bookmark);
}

void TVDRTFReaderProperties::PlaceLaterInTarget(TVDRawByteString text,
                                                std::unique_ptr<TCustomVDItemInfo> item,
                                                const rtl::UnicodeString &bookmark) {
    TCustomVDData &doc = *FVDData;
    PrepareForTarget(*item);
    const TCustomVDItemInfo *prev = FInsertPoint > 0 ? doc.GetItem(FInsertPoint - 1) : nullptr;
    if (prev && prev->StyleNo == StyleNoListMarker && !item->GetSameAsPrev()) {
        // A marker is never the last item of its paragraph when something follows it.
        std::unique_ptr<TCustomVDItemInfo> empty = ViziVoduTextItemClass->Create(&doc);
        empty->StyleNo = 0;
        empty->ParaNo = -1;
        PlaceLaterInTarget({}, std::move(empty), {});
    }
    const int32_t styleNo = item->StyleNo;
    const int32_t index = FInsertPoint;
    TCustomVDItemInfo &added = *item;
    // A handler of its notices that cleared the document or moved the items placed before ends
    // the reading: the places and tables noted name nothing more.
    if (!PlaceToldItem(doc, index, std::move(text), std::move(item), false)) {
        StopUnlessStillPlaced(doc, index, nullptr, FLastMarkerIndex, FLastNoteRefIndex, FTables);
    }
    if (styleNo < 0) {
        doc.DoOnAddSpecialItem(index);
    }
    added.AfterLoading(vdlfRTF);
    ++FNonFirstItemsAdded;
    NotePlacedInTarget(index, styleNo, bookmark);
}

void TVDRTFReaderProperties::NotePlacedInTarget(int32_t index, int32_t styleNo,
                                                const rtl::UnicodeString &bookmark) {
    if (!bookmark.empty()) {
        FVDData->CreateItemCheckpoint(index, {}, false, bookmark);
    }
    if (styleNo == StyleNoListMarker) {
        FLastMarkerIndex = index;
    }
    FLastNoteRefIndex = styleNo == StyleNoNoteReference ? index : -1;
    FInsertPoint = index + 1;
}

namespace {

struct TTakenItem {
    std::unique_ptr<TCustomVDItemInfo> Item;
    rtl::UnicodeString Bookmark;
};

// Empties a cell of a collected row into a list of its items and their bookmarks, taking them
// out of lists the cell keeps apart from doc's.
std::vector<TTakenItem> TakeCellItems(TCustomVDData &cell, TCustomVDData &doc) {
    const bool ownMarkers =
        cell.GetMarkers(false) && cell.GetMarkers(false) != doc.GetMarkers(false);
    const bool ownSeqs = cell.GetSeqList(false) && cell.GetSeqList(false) != doc.GetSeqList(false);
    const bool ownFields = cell.GetPrintFieldList(false) &&
                           cell.GetPrintFieldList(false) != doc.GetPrintFieldList(false);
    std::vector<TTakenItem> taken(size_t(cell.ItemCount()));
    for (int32_t i = 0; i < cell.ItemCount(); ++i) {
        TCustomVDItemInfo &item = *cell.GetItem(i);
        if (ownMarkers) {
            cell.DeleteMarkerFromList(item, true);
        }
        if (ownSeqs) {
            cell.DeleteSeqFromList(item, true);
        }
        if (ownFields) {
            cell.DeletePrintFieldFromList(item);
        }
        if (item.Checkpoint) {
            taken[size_t(i)].Bookmark = item.Checkpoint->Name;
            cell.RemoveCheckpoint(i);
        }
    }
    for (int32_t i = 0; i < cell.ItemCount(); ++i) {
        taken[size_t(i)].Item = cell.GetItems().ReleaseObject(i);
    }
    cell.GetItems().Clear();
    cell.Clear();
    return taken;
}

} // namespace

// The text of a row that never ended goes to the insertion point, cell after cell.
void TVDRTFReaderProperties::MoveRowTextToTarget(TVDTableItemInfo &row) {
    for (int32_t c = 0; c < row.GetColCount(); ++c) {
        TCustomVDData *cell = row.GetCells(0, c);
        if (!cell) {
            continue;
        }
        for (TTakenItem &t : TakeCellItems(*cell, *FVDData)) {
            if (t.Item->GetSameAsPrev()) {
                t.Item->ParaNo = -1;
            }
            TVDRawByteString text = std::move(t.Item->ItemText);
            PlaceInTarget(std::move(text), std::move(t.Item), t.Bookmark);
        }
    }
}

} // namespace vizivodu
