// Parts of pages that cannot run on to another page: headers and footers cut at a line when
// taller than their share of the page, and the parts a drawn page cuts off, counted for the
// print result (text lines and objects taller than the page, boxes past their size or the sheet).
#include "vizivodu/printing/PtVDData.h"

#include "vizivodu/printing/PtblVD.h"

#include <algorithm>

namespace vizivodu {

namespace {

// A sidenote's or text box's content runs past its box or past the sheet.
bool BoxCutOff(const TVDSidenotePtblVDData &box, int32_t sheetHeight) {
    return box.Top + box.DocumentHeight > std::min(box.FullRect.Bottom, sheetHeight);
}

int32_t BoxesCutOff(const TVDSidenoteList *boxes, int32_t sheetHeight) {
    int32_t cut = 0;
    for (rtl::Integer k = 0; boxes && k < boxes->GetCount(); ++k) {
        cut += BoxCutOff(*boxes->Get(k), sheetHeight) ? 1 : 0;
    }
    return cut;
}

} // namespace

// ---- Headers and footers ----

void TVDHeaderFooterVDData::CutTo(int32_t room) {
    Pages.reset();
    if (DocumentHeight <= room || DrawItems.Count() == 0) {
        return;
    }
    int32_t i = 0, startAt = 0, startY = 0, y = 0, maxHeight = std::max(room, 1);
    bool splitting = false;
    TVDFootnoteListPtr none;
    FormatNextPage(i, startAt, startY, y, splitting, maxHeight, none, false);
}

int32_t TVDHeaderFooterVDData::ShownHeight() const {
    return GetPagesCount() > 0 ? Pages->Items(0).DocumentHeight : DocumentHeight;
}

void TVDHeaderFooterVDData::PostFormat(int32_t globalPageNo) {
    TCustomPrintableVDData::PostFormat(globalPageNo);
}

// ---- What a page cuts off ----

int32_t TCustomMainPtblVDData::PartsCutOffOnPage(int32_t pageNo) {
    if (pageNo < 1 || pageNo > GetPagesCount()) {
        return 0;
    }
    const TVDPageInfo &page = Pages->Items(pageNo - 1);
    const int32_t sheet = GetPageHeight();
    auto *print = dynamic_cast<TVDPrint *>(GetVDPrint());
    const int32_t textLimit = print && print->ClipMargins
                                  ? GetPrintableAreaTop(pageNo) + GetContentHeightForPage(pageNo)
                                  : sheet;
    int32_t cut = TextBottomOnPage(pageNo) > textLimit ? 1 : 0;
    for (const TVDFootnotePart &part : page.FootnoteParts) {
        cut += part.Top < 0 || part.Top + part.Height > sheet ? 1 : 0;
    }
    return cut + BoxesCutOff(page.Sidenotes.get(), sheet);
}

int32_t TPrintableVDData::PartsCutOffOnPage(int32_t pageNo) {
    int32_t cut = TCustomMainPtblVDData::PartsCutOffOnPage(pageNo);
    const int32_t sheet = GetPageHeight();
    for (TVDHeaderFooterVDData *hf : {GetHeaderForPage(pageNo), GetFooterForPage(pageNo)}) {
        if (hf) {
            cut += hf->IsCut() || hf->Top + hf->ShownHeight() > sheet ? 1 : 0;
            cut += BoxesCutOff(hf->Sidenotes.get(), sheet);
        }
    }
    return cut;
}

} // namespace vizivodu
