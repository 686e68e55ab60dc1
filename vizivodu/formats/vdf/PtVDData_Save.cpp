// Saving printed pages in the native format: the range of a page (or of the pages from one on)
// and the list markers carried over from the part before a document.
#include "vizivodu/printing/PtVDData.h"

#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/formats/vdf/VDFPageParts.h"
#include "vizivodu/printing/PtblVD.h"

#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

// Picks the item range that the save writes. Only the two page scopes with StreamSavePage set are
// handled here; other saves go to the base class. StreamSavePage is set by SavePagesAsVDF for the
// length of one save. A result of -1 for both item numbers means that there is nothing to write.
void TCustomMultiPagePtblVDData::GetRangeForSaving(TVDFSaveScope saveScope, int32_t &startItemNo,
                                                   int32_t &startOffs, int32_t &endItemNo,
                                                   int32_t &endOffs) {
    const bool pageRange = saveScope == vdfss_Page || saveScope == vdfss_FromPage;
    if (!pageRange || StreamSavePage < 1) {
        TCustomPrintableVDData::GetRangeForSaving(saveScope, startItemNo, startOffs, endItemNo,
                                                  endOffs);
        return;
    }
    // A sheet after the pages of text (endnotes only) holds none of the document's items.
    if (StreamSavePage > GetPagesCount()) {
        startItemNo = endItemNo = -1;
        startOffs = endOffs = 0;
        return;
    }
    int32_t first = 0, last = 0, part = 0;
    // part is not used for the range, which counts whole draw items. GetPagePartsForSaving makes
    // the same call to learn which part of a split item belongs to the page.
    GetDrawItemsRange(StreamSavePage, first, last, part);
    if (saveScope == vdfss_FromPage) {
        // The start stays at the first draw item of the page; only the end moves, to the last draw
        // item of the whole document.
        last = DrawItems.Count() - 1;
    }
    // Must come before DrawItems is indexed. With no draw items at all, the line above gives last
    // = -1, which is caught here too.
    if (first < 0 || last < first) {
        startItemNo = endItemNo = -1;
        startOffs = endOffs = 0;
        return;
    }
    const TVDDrawLineInfo &firstItem = *DrawItems[first];
    const TVDDrawLineInfo &lastItem = *DrawItems[last];
    startItemNo = firstItem.ItemNo;
    // A text item can be spread over several draw items, so its offset comes from the draw item.
    // If the last one has Offs 11 and Length 5, endOffs becomes 16. A non-text item is taken
    // whole, from the offset before it to the offset after it.
    startOffs = GetItem(startItemNo)->IsText() ? firstItem.Offs : GetOffsBeforeItem(startItemNo);
    endItemNo = lastItem.ItemNo;
    endOffs = GetItem(endItemNo)->IsText() ? lastItem.Offs + lastItem.Length
                                           : GetOffsAfterItem(endItemNo);
}

// Finds the parts of items split between pages at the two ends of the range. It repeats the page
// checks of GetRangeForSaving, so that both speak of the same page. A null part means that no
// particular part applies at that end.
void GetPagePartsForSaving(TCustomVDData &data, TVDFSaveScope saveScope,
                           TVDMultiDrawItemPart *&startPart, TVDMultiDrawItemPart *&endPart) {
    startPart = endPart = nullptr;
    auto *paged = dynamic_cast<TCustomMultiPagePtblVDData *>(&data);
    const bool pageRange = saveScope == vdfss_Page || saveScope == vdfss_FromPage;
    if (paged == nullptr || !pageRange || paged->StreamSavePage < 1 ||
        paged->StreamSavePage > paged->GetPagesCount()) {
        return;
    }
    const int32_t pageNo = paged->StreamSavePage;
    int32_t first = 0, last = 0, part = 0;
    paged->GetDrawItemsRange(pageNo, first, last, part);
    if (first < 0 || last < first) {
        return;
    }
    // Null stands both for a draw item that is not split into parts and for an index outside its
    // list, so callers need no check of their own.
    const auto partOf = [paged](int32_t drawItemNo, int32_t index) -> TVDMultiDrawItemPart * {
        auto *multi = dynamic_cast<TVDMultiDrawItemInfo *>(paged->DrawItems[drawItemNo]);
        if (multi == nullptr || index < 0 || index >= multi->GetPartsList().Count()) {
            return nullptr;
        }
        return multi->GetPartsList()[index];
    };
    if (part >= 0) {
        startPart = partOf(first, part);
    }
    // Only a single page can stop inside an item, as vdfss_FromPage runs to the end of the
    // document. Page numbers start at 1 and Items at 0, so for page 2 Items(2) is page 3; the test
    // against GetPagesCount() keeps that index in range.
    if (saveScope == vdfss_Page && last > first && pageNo < paged->GetPagesCount()) {
        const TVDPageInfo &next = paged->Pages->Items(pageNo);
        // StartPart counts from 1: a value of 2 or more means that the next page goes on with the
        // same draw item. Since that item is not the first of this page, it begins here, and its
        // part on this page is number 0.
        if (next.StartDrawItemNo == last && next.StartPart > 1) {
            endPart = partOf(last, 0);
        }
    }
}

bool TCustomMultiPagePtblVDData::SavePagesAsVDF(rtl::TStream &stream, int32_t pageNo,
                                                TVDFSaveScope saveScope, uint32_t color,
                                                TVDBackground *background, TVDLayoutInfo *layout) {
    // Holds the page number until the method returns. The range and part functions above read it
    // during the save, so it must be in place before SaveVDFToStreamEx runs.
    const rtl::TValueScope<int32_t> page(StreamSavePage, pageNo);
    TCustomVDData &root = *GetAbsoluteRootData();
    // The flag sits on the root data, which nested data share. The old value is put back instead
    // of clearing the flag, so that a save started inside another one does not end the outer one's
    // state.
    const bool wasSaving = root.State.Contains(vdstSavingPage);
    root.State.Include(vdstSavingPage);
    TVDScreenAndDevice sad = GetPrintSaD();
    bool ok = false;
    // An rtl::Exception is turned into a false result, so the flag is still restored below. Bytes
    // already written are not taken back here.
    try {
        // A cell's page goes inside its table's record and carries no style sheet.
        ok = SaveVDFToStreamEx(stream, saveScope, color, background, layout, GetRootData() == this,
                               &sad);
    } catch (const rtl::Exception &) {
        ok = false;
    }
    root.State.Set(vdstSavingPage, wasSaving);
    return ok;
}

bool TCustomMultiPagePtblVDData::SavePageAsVDF(rtl::TStream &stream, int32_t pageNo, uint32_t color,
                                               TVDBackground *background, TVDLayoutInfo *layout) {
    return SavePagesAsVDF(stream, pageNo, vdfss_Page, color, background, layout);
}

bool TCustomMultiPagePtblVDData::SaveFromPageAsVDF(rtl::TStream &stream, int32_t firstPageNo,
                                                   uint32_t color, TVDBackground *background,
                                                   TVDLayoutInfo *layout) {
    return SavePagesAsVDF(stream, firstPageNo, vdfss_FromPage, color, background, layout);
}

// The list is made on first use, so the result is never null. It stays owned by this object;
// callers must not delete it.
TVDMarkerList *TCustomMainPtblVDData::GetPrevMarkers() {
    if (!FPrevMarkers) {
        FPrevMarkers = std::make_unique<TVDMarkerList>();
    }
    return FPrevMarkers.get();
}

bool TCustomVDPrint::SavePageAsVDF(rtl::TStream &stream, int32_t pageNo) {
    // The layout is owned here and lent as a raw pointer, so it has to live until the save
    // returns.
    const std::unique_ptr<TVDLayoutInfo> layout = GetVD().CreateLayoutInfo();
    return GetVD().GetPrintData().SavePageAsVDF(stream, pageNo,
                                                static_cast<uint32_t>(GetVD().GetColor()),
                                                &GetVD().GetBackground(), layout.get());
}

bool TCustomVDPrint::SaveFromPageAsVDF(rtl::TStream &stream, int32_t firstPageNo) {
    const std::unique_ptr<TVDLayoutInfo> layout = GetVD().CreateLayoutInfo();
    return GetVD().GetPrintData().SaveFromPageAsVDF(stream, firstPageNo,
                                                    static_cast<uint32_t>(GetVD().GetColor()),
                                                    &GetVD().GetBackground(), layout.get());
}

} // namespace vizivodu
