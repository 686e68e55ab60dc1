// Printable documents: pages and parts, the main document's page metrics and the three phases
// of pagination, headers and footers, documents printed inside a rectangle.
#include "vizivodu/printing/PtVDData.h"

#include "vizivodu/document/VDMarker.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/layout/text/VDFontCache.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Printers.h"
#include "platform/rtl/Containers.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Lays out documents for printing and keeps the record of their pages. The main document's
// pagination opens with InitFormatPages, which gets a printer canvas, measures the sheet and
// formats the text to its width, and closes with FinalizeFormatPages, which settles page-dependent
// widths and gives the canvas up. Pages holds where each page starts; page numbers count from 1,
// list indexes from 0. Headers, footers and other documents inside a rectangle take canvas,
// resolution and colour mode from the main document and pass printing notifications up to their
// parent.
[[noreturn]] void RaiseListIndexError(int32_t index) {
    throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
}

// Keeps first within length and shortens second so that both together fit.
void FitPair(int32_t &first, int32_t &second, int32_t length) {
    // The first value has priority: for a length of 1000, the pair 700 and 500 becomes 700 and
    // 300, and 1200 and 50 becomes 1000 and 0.
    first = std::min(first, length);
    if (first + second > length) {
        second = length - first;
    }
}

} // namespace

// ---- Parts and pages ----

TVDMultiDrawItemPart *TVDMultiDrawItemPartsList::Get(int32_t index) const {
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, which is
    // beyond the size of the list. The other index checks in these lists work the same way.
    if (static_cast<uint32_t>(index) >= FItems.size()) {
        RaiseListIndexError(index);
    }
    return FItems[static_cast<size_t>(index)].get();
}

// The list takes ownership, and the part that held this place before is destroyed; the index must
// already exist, as Put does not extend the list.
void TVDMultiDrawItemPartsList::Put(int32_t index, std::unique_ptr<TVDMultiDrawItemPart> part) {
    if (static_cast<uint32_t>(index) >= FItems.size()) {
        RaiseListIndexError(index);
    }
    FItems[static_cast<size_t>(index)] = std::move(part);
}

void TVDMultiDrawItemPartsList::Delete(int32_t index) {
    if (static_cast<uint32_t>(index) >= FItems.size()) {
        RaiseListIndexError(index);
    }
    FItems.erase(FItems.begin() + index);
}

void TVDMultiDrawItemInfo::ResetPages(TVDFootnoteListPtr &, int32_t &, bool) {
    FPartsList.Clear();
}

// This version knows no parts: it reports failure and sets the part number to -1, the page count
// to 0 and the document to null, so a caller finds no stale values in them.
bool TVDMultiDrawItemInfo::GetPartNo(TCustomVDData *, int32_t, int32_t, int32_t &partNo, int32_t &,
                                     int32_t &localPageCount, TCustomPrintableVDData *&ptVDData) {
    partNo = -1;
    localPageCount = 0;
    ptVDData = nullptr;
    return false;
}

TVDPageInfo::TVDPageInfo() = default;

TVDPageInfo::~TVDPageInfo() = default;

// Copies the page's starting positions, its height and its footnote references; Sidenotes and
// FootnoteParts are not part of the copy.
void TVDPageInfo::Assign(const TVDPageInfo &source) {
    StartY = source.StartY;
    StartDrawItemNo = source.StartDrawItemNo;
    StartPart = source.StartPart;
    StartY2 = source.StartY2;
    DocumentHeight = source.DocumentHeight;
    // Dropped first, so that a source without a list leaves this page without one; otherwise the
    // page gets a list object of its own.
    FootnoteVDDataList.reset();
    if (source.FootnoteVDDataList) {
        FootnoteVDDataList = std::make_unique<TVDFootnoteRefList>(*source.FootnoteVDDataList);
    }
}

// Pages are held by pointer, so the returned reference stays good while further pages are added;
// it ends when that page is deleted or the list cleared.
TVDPageInfo &TVDPageCollection::Add() {
    FItems.push_back(std::make_unique<TVDPageInfo>());
    return *FItems.back();
}

TVDPageInfo &TVDPageCollection::Items(int32_t index) const {
    if (static_cast<uint32_t>(index) >= FItems.size()) {
        RaiseListIndexError(index);
    }
    return *FItems[static_cast<size_t>(index)];
}

void TVDPageCollection::Delete(int32_t index) {
    if (static_cast<uint32_t>(index) >= FItems.size()) {
        RaiseListIndexError(index);
    }
    FItems.erase(FItems.begin() + index);
}

// ---- TCustomPrintableVDData ----

TCustomPrintableVDData::TCustomPrintableVDData(TVDScroller *viziVodu) : TViziVoduVDData(viziVodu) {}

TCustomPrintableVDData::~TCustomPrintableVDData() = default;

// Takes the whole document as one page, whatever number is asked for. A part of -1 stands for no
// particular part, and an empty document gives the range 0 to -1.
void TCustomPrintableVDData::GetDrawItemsRange(int32_t, int32_t &startNo, int32_t &endNo,
                                               int32_t &part) {
    startNo = 0;
    endNo = DrawItems.Count() - 1;
    part = -1;
}

void TCustomPrintableVDData::GetPrintableItemsRange(int32_t &minItemNo, int32_t &maxItemNo) {
    minItemNo = 0;
    maxItemNo = ItemCount() - 1;
}

// Null when the control is not a printable one or has no print component. Callers have to test for
// it, and here they fall back on the document's own page numbers and counts.
TCustomVDPrint *TCustomPrintableVDData::GetVDPrint() {
    auto *control = dynamic_cast<TCustomPrintableVD *>(ViziVodu());
    return control ? control->GetVDPrint() : nullptr;
}

TVDScreenAndDevice TCustomPrintableVDData::GetPrintSaD() {
    TVDScreenAndDevice sad;
    if (gfx::TCanvas *canvas = GetCanvas()) {
        // The base version is named explicitly because this class's own GetSaDForCanvas calls
        // GetPrintSaD: an unqualified call would recurse without end.
        TViziVoduVDData::GetSaDForCanvas(*canvas, sad);
    }
    return sad;
}

// Ignores the canvas it is given: text is measured at the print resolution even when it is drawn
// elsewhere. Only the four resolution fields are filled in.
void TCustomPrintableVDData::GetSaDForCanvas(gfx::TCanvas &, TVDScreenAndDevice &sad) {
    const TVDScreenAndDevice print = GetPrintSaD();
    sad.ppixScreen = print.ppixScreen;
    sad.ppiyScreen = print.ppiyScreen;
    sad.ppixDevice = print.ppixDevice;
    sad.ppiyDevice = print.ppiyDevice;
}

void TCustomPrintableVDData::PostFormat(int32_t globalPageNo) {
    TCustomVDPrint *print = GetVDPrint();
    const int32_t dispPageNo = print ? print->GetDispPageNo(globalPageNo) : globalPageNo;
    PostFormatPage(1, dispPageNo, print ? print->GetPagesCount() : 1);
}

void TCustomPrintableVDData::PostFormatPage(int32_t pageNo, int32_t dispPageNo, int32_t pageCount) {
    int32_t startNo = 0, endNo = -1, part = -1;
    GetDrawItemsRange(pageNo, startNo, endNo, part);
    // Catches both an empty document, with range 0 to -1, and a page that does not exist, with
    // range -1 to -1.
    if (startNo < 0 || endNo < startNo) {
        return;
    }
    AdjustItemsPrintingWidth(startNo, endNo, part, dispPageNo, pageCount);
}

// ---- TCustomMultiPagePtblVDData ----

TCustomMultiPagePtblVDData::~TCustomMultiPagePtblVDData() = default;

int32_t TCustomMultiPagePtblVDData::GetTopCoord(int32_t pageNo, int32_t) {
    return pageNo >= 1 && pageNo <= GetPagesCount() ? Pages->Items(pageNo - 1).StartY : 0;
}

int32_t TCustomMultiPagePtblVDData::GetTopCoord2(int32_t pageNo, int32_t) {
    return pageNo >= 1 && pageNo <= GetPagesCount() ? Pages->Items(pageNo - 1).StartY2 : 0;
}

bool TCustomMultiPagePtblVDData::PageExists(int32_t pageNo) {
    // Until there are pages the document counts as a single page, so page 1 exists and page 2 does
    // not.
    return Pages && Pages->Count() > 0 ? pageNo <= Pages->Count() : pageNo < 2;
}

void TCustomMultiPagePtblVDData::GetDrawItemsRange(int32_t pageNo, int32_t &startNo, int32_t &endNo,
                                                   int32_t &part) {
    if (!Pages || Pages->Count() == 0) {
        TCustomPrintableVDData::GetDrawItemsRange(pageNo, startNo, endNo, part);
        return;
    }
    if (pageNo < 1 || pageNo > Pages->Count()) {
        startNo = endNo = -1;
        part = -1;
        return;
    }
    const TVDPageInfo &page = Pages->Items(pageNo - 1);
    startNo = page.StartDrawItemNo;
    // StartPart counts from 1 and the result from 0: a page opening with part 3 gives 2. A
    // StartPart of 0 gives -1, the value the one-page range reports.
    part = page.StartPart - 1;
    if (pageNo == Pages->Count()) {
        endNo = DrawItems.Count() - 1;
    } else {
        // A split item shows a part on this page too unless the next page begins with its
        // first part.
        const TVDPageInfo &next = Pages->Items(pageNo);
        // If the next page starts at draw item 12 with part 1, this page ends at 11; if it starts
        // there with part 2, part 1 was shown here and this page ends at 12.
        endNo = next.StartDrawItemNo - 1 + (next.StartPart > 1 ? 1 : 0);
    }
}

void TCustomMultiPagePtblVDData::PostFormat(int32_t globalPageNo) {
    if (!Pages || Pages->Count() == 0) {
        TCustomPrintableVDData::PostFormat(globalPageNo);
        return;
    }
    TCustomVDPrint *print = GetVDPrint();
    const int32_t pageCount = print ? print->GetPagesCount() : Pages->Count();
    for (int32_t n = 1; n <= Pages->Count(); ++n) {
        // The document may begin in the middle of the print: when it starts on page 5, its second
        // page is page 6. The page count passed along is likewise that of the whole print if there
        // is a print component.
        const int32_t global = globalPageNo + n - 1;
        PostFormatPage(n, print ? print->GetDispPageNo(global) : global, pageCount);
    }
}

TVDSidenoteList *TCustomMultiPagePtblVDData::GetSidenoteList(int32_t pageNo) {
    if (!Pages || pageNo < 1 || pageNo > Pages->Count()) {
        return nullptr;
    }
    return Pages->Items(pageNo - 1).Sidenotes.get();
}

// The index is that of a draw item; it leads to the item and from there to its visible paragraph,
// whose spacing is converted to device pixels at the print resolution. ParaSpaceAfter takes the
// same path.
int32_t TCustomMultiPagePtblVDData::ParaSpaceBefore(int32_t i) {
    TVDStyle &style = *GetVDStyle();
    const TVDScreenAndDevice sad = GetPrintSaD();
    const int32_t paraNo = GetVisibleItemPara(DrawItems[i]->ItemNo);
    return style.GetAsDevicePixelsY(style.GetParaStyles().GetItem(paraNo).GetSpaceBefore(), &sad);
}

int32_t TCustomMultiPagePtblVDData::ParaSpaceAfter(int32_t i) {
    TVDStyle &style = *GetVDStyle();
    const TVDScreenAndDevice sad = GetPrintSaD();
    const int32_t paraNo = GetVisibleItemPara(DrawItems[i]->ItemNo);
    return style.GetAsDevicePixelsY(style.GetParaStyles().GetItem(paraNo).GetSpaceAfter(), &sad);
}

// ---- TCustomMainPtblVDData ----

TCustomMainPtblVDData::TCustomMainPtblVDData(TVDScroller *control)
    : TCustomMultiPagePtblVDData(control) {
    // The list exists from the start here, though it is empty until pagination; the base class
    // also serves documents without one and so tests for null.
    Pages = std::make_unique<TVDPageCollection>();
}

TCustomMainPtblVDData::~TCustomMainPtblVDData() = default;

TCustomPrintableVD &TCustomMainPtblVDData::GetPrintableControl() const {
    // Unchecked cast: the constructor accepts any TVDScroller, yet this class works only with a
    // TCustomPrintableVD behind it.
    return static_cast<TCustomPrintableVD &>(*ViziVodu());
}

TVDHFType TCustomMainPtblVDData::GetHFType(int32_t pageNo) {
    auto *control = dynamic_cast<TPrintableVD *>(&GetPrintableControl());
    if (!control) {
        return vdhftNormal;
    }
    // The title page is tested first and the even pages after it. With both options set, page 1 is
    // a first page, page 2 an even page and page 3 a normal one.
    if (pageNo == 1 && control->TitlePage) {
        return vdhftFirstPage;
    }
    if (pageNo % 2 == 0 && control->FacingPages) {
        return vdhftEvenPages;
    }
    return vdhftNormal;
}

const rtl::TRect &TCustomMainPtblVDData::GetTmpM(TVDHFType hfType) const {
    return hfType == vdhftFirstPage   ? TmpMFirstPage
           : hfType == vdhftEvenPages ? TmpMEvenPages
                                      : TmpMNormal;
}

rtl::TRect &TCustomMainPtblVDData::TmpMOfKind(TVDHFType hfType) {
    return hfType == vdhftFirstPage   ? TmpMFirstPage
           : hfType == vdhftEvenPages ? TmpMEvenPages
                                      : TmpMNormal;
}

int32_t TCustomMainPtblVDData::GetContentHeightOfKind(TVDHFType hfType) const {
    switch (hfType) {
    case vdhftFirstPage:
        return ContentHeightFirstPage;
    case vdhftEvenPages:
        return ContentHeightEvenPages;
    default:
        return ContentHeightNormal;
    }
}

TCustomVDData *TCustomMainPtblVDData::GetSourceVDDataForPrinting() {
    TCustomVDPrint *print = GetVDPrint();
    TCustomViziVodu *source = print ? print->GetSourceViziVodu() : nullptr;
    return source ? &source->GetVDData() : nullptr;
}

TVDBackground *TCustomMainPtblVDData::GetBackground() {
    return &GetPrintableControl().GetBackground();
}

uint32_t TCustomMainPtblVDData::GetColor() {
    // A transparent document reports no colour of its own, whatever the control's colour is.
    return Transparent ? gfx::clNone : TViziVoduVDData::GetColor();
}

bool TCustomMainPtblVDData::IgnorePageBreaks() {
    TCustomVDPrint *print = GetVDPrint();
    return print && print->IgnorePageBreaks;
}

void TCustomMainPtblVDData::GetPrintableItemsRange(int32_t &minItemNo, int32_t &maxItemNo) {
    TCustomVDPrint *print = GetVDPrint();
    minItemNo = print ? print->MinPrintedItemNo : 0;
    maxItemNo = print ? print->MaxPrintedItemNo : -1;
    // A negative upper limit means up to the last item: with ten items it becomes 9. Without a
    // print component the whole document is taken this way.
    if (maxItemNo < 0) {
        maxItemNo = ItemCount() - 1;
    }
}

int32_t TCustomMainPtblVDData::GetPrintableAreaLeft(int32_t pageNo) {
    return GetTmpMForPage(pageNo).Left;
}

int32_t TCustomMainPtblVDData::GetPrintableAreaTop(int32_t pageNo) {
    return GetTmpMForPage(pageNo).Top;
}

int32_t TCustomMainPtblVDData::GetContentHeightForPage(int32_t pageNo) {
    return GetContentHeightOfKind(GetHFType(pageNo));
}

int32_t TCustomMainPtblVDData::GetTopCoord(int32_t pageNo, int32_t globalPageNo) {
    if (pageNo < 1 || pageNo > GetPagesCount()) {
        return 0;
    }
    // The start of the page is moved up by its top margin: with StartY 3000, a margin of 200 and
    // no TmpTMPix the result is 2800, and a line at 3000 lies 200 below it. The margin follows the
    // global page number, the start the document's own.
    int32_t top = Pages->Items(pageNo - 1).StartY - (GetTmpMForPage(globalPageNo).Top + TmpTMPix);
    if (pageNo == 1) {
        // Only the first page can begin part of the way down the sheet, so the offset applies to
        // it alone.
        top -= GetStartAt();
    }
    return top;
}

int32_t TCustomMainPtblVDData::GetTopCoord2(int32_t pageNo, int32_t globalPageNo) {
    if (pageNo < 1 || pageNo > GetPagesCount()) {
        return 0;
    }
    int32_t top = Pages->Items(pageNo - 1).StartY2 - (GetTmpMForPage(globalPageNo).Top + TmpTMPix);
    if (pageNo == 1) {
        top -= GetStartAt();
    }
    return top;
}

void TCustomMainPtblVDData::CheckPageNo(int32_t pageNo) {
    if (pageNo < 1 || pageNo > GetPagesCount()) {
        throw EViziVoduError("Invalid page number is specified for printing");
    }
}

int32_t TCustomMainPtblVDData::GetStartAt() {
    TCustomVDPrint *print = GetVDPrint();
    return print ? print->StartAt : 0;
}

void TCustomMainPtblVDData::SetEndAt(int32_t value) {
    if (TCustomVDPrint *print = GetVDPrint()) {
        print->EndAt = value;
    }
}

void TCustomMainPtblVDData::AdjustEndAt(int32_t pageCount) {
    TCustomVDPrint *print = GetVDPrint();
    // On a single page the text begins at StartAt, so its end moves down by the same amount:
    // StartAt 500 and EndAt 300 give 800. With more pages the last one starts at the top and its
    // end stays as it is.
    if (print && pageCount == 1) {
        print->EndAt += print->StartAt;
    }
}

bool TCustomMainPtblVDData::GetFirstParaListLevel(int32_t &listNo, int32_t &level) {
    // With vdstFirstParaAborted set, the list number and level come from the stored fields instead
    // of the items.
    if (!State.Contains(vdstFirstParaAborted)) {
        return TCustomMultiPagePtblVDData::GetFirstParaListLevel(listNo, level);
    }
    listNo = FFirstParaListNo;
    level = FFirstParaLevel;
    return true;
}

void TCustomMainPtblVDData::Clear() {
    TCustomMultiPagePtblVDData::Clear();
    if (FPrevMarkers) {
        FPrevMarkers->Clear();
    }
    // Page records refer to draw items by number, so they must not outlive the content they were
    // computed from.
    if (Pages) {
        Pages->Clear();
    }
}

// Needs an open PrinterCanvas, which it uses without a test. The margins are converted last
// because the conversion takes both resolutions set above it.
void TCustomMainPtblVDData::InitPageMetrics() {
    TVDGraphicInterface &gi = GetVDStyle()->GetGraphicInterface();
    PrnSad.ppixDevice = gi.GetDeviceCaps(*PrinterCanvas, gfx::LOGPIXELSX);
    PrnSad.ppiyDevice = gi.GetDeviceCaps(*PrinterCanvas, gfx::LOGPIXELSY);
    // The override replaces the screen resolution only; the device resolution is still the
    // printer's own.
    if (PixelsPerInchOverride > 0) {
        PrnSad.ppixScreen = PrnSad.ppiyScreen = PixelsPerInchOverride;
    } else {
        std::unique_ptr<gfx::TCanvas> screen = gi.CreateScreenCanvas();
        PrnSad.ppixScreen = gi.GetDeviceCaps(*screen, gfx::LOGPIXELSX);
        PrnSad.ppiyScreen = gi.GetDeviceCaps(*screen, gfx::LOGPIXELSY);
    }
    TmpTMPix = ScreenToDeviceY(FTopMarginPix, PrnSad);
    TmpBMPix = ScreenToDeviceY(FBottomMarginPix, PrnSad);
}

void TCustomMainPtblVDData::InitFormatPages() {
    DoFormatting(0, vdpsStarting);
    FOwnPrinterCanvas = InitPrinterCanvas();
    // FOwnPrinterCanvas owns the canvas and PrinterCanvas merely points to it, so the two have to
    // be set and dropped together.
    PrinterCanvas = FOwnPrinterCanvas.get();
    FIsDestinationReady = PrinterCanvas != nullptr;
    // Without a canvas nothing can be measured: temporary data is cleared, and FIsDestinationReady
    // stays false to show that no pagination took place.
    if (!PrinterCanvas) {
        ClearTemporal();
        return;
    }
    InitPageMetrics();
    TCustomPrintableVD &control = GetPrintableControl();
    // The client width is in device pixels, the side margins in screen pixels, hence the
    // conversion before subtracting. InitPageMetrics has to come first, as it supplies the
    // resolutions and, for a TPrintableVDData, the width.
    control.MaxTextWidth = DeviceToScreenX(control.GetClientWidth(), PrnSad) - control.LeftMargin -
                           control.RightMargin;
    Format_(false, true, false, 0, PrinterCanvas, false, true, false, false, false);
}

// Page-dependent widths: the text's, then those of each page's boxes and footnotes (page-relative
// footnote numbers, page fields).
void TCustomMainPtblVDData::FinalizeFormatPages() {
    // The main document's first page is also page 1 of the print, so local and global numbers
    // agree throughout this method.
    PostFormat(1);
    for (int32_t p = 1; p <= GetPagesCount(); ++p) {
        TVDPageInfo &page = Pages->Items(p - 1);
        if (page.Sidenotes) {
            for (int32_t k = 0; k < page.Sidenotes->GetCount(); ++k) {
                page.Sidenotes->Get(k)->PostFormat(p);
            }
        }
        // A note that runs on gets each page's fields on each of its pages.
        for (const TVDFootnotePart &part : page.FootnoteParts) {
            // A PageNo of 0 has the whole note adjusted for page p. Any other value names the page
            // of the note shown here, and only that page is adjusted, using the number of the
            // sheet it falls on.
            if (part.PageNo == 0) {
                part.Note->PostFormat(p);
            } else {
                TCustomVDPrint *print = GetVDPrint();
                part.Note->PostFormatPage(part.PageNo, print ? print->GetDispPageNo(p) : p,
                                          print ? print->GetPagesCount() : GetPagesCount());
            }
        }
    }
    // The canvas goes only after all widths are settled, since the adjustments above may still
    // measure with it; the plain pointer is cleared because its target is gone.
    DonePrinterCanvas(FOwnPrinterCanvas);
    PrinterCanvas = nullptr;
    DoFormatting(GetPagesCount(), vdpsFinished);
}

// ---- TPrintableVDData ----

TPrintableVDData::TPrintableVDData(TVDScroller *control) : TCustomMainPtblVDData(control) {}

TPrintableVDData::~TPrintableVDData() {
    // Headers and footers are released while this object is still complete, because they hold bare
    // pointers to the print data they belong to.
    Header.reset();
    Footer.reset();
    FirstPageHeader.reset();
    FirstPageFooter.reset();
    EvenPagesHeader.reset();
    EvenPagesFooter.reset();
}

// Returns a reference to the owning pointer itself, so that a caller can replace or release the
// document as well as read it. GetHeaderOrFooter hands out the plain pointer, null where the page
// kind has none.
std::unique_ptr<TVDHeaderFooterVDData> &TPrintableVDData::HeaderOrFooterSlot(TVDHFType hfType,
                                                                             bool isHeader) {
    switch (hfType) {
    case vdhftFirstPage:
        return isHeader ? FirstPageHeader : FirstPageFooter;
    case vdhftEvenPages:
        return isHeader ? EvenPagesHeader : EvenPagesFooter;
    default:
        return isHeader ? Header : Footer;
    }
}

TVDHeaderFooterVDData *TPrintableVDData::GetHeaderOrFooter(TVDHFType hfType, bool isHeader) {
    return HeaderOrFooterSlot(hfType, isHeader).get();
}

TVDHeaderFooterVDData *TPrintableVDData::GetHeaderForPage(int32_t pageNo) {
    return GetHeaderOrFooter(GetHFType(pageNo), true);
}

TVDHeaderFooterVDData *TPrintableVDData::GetFooterForPage(int32_t pageNo) {
    return GetHeaderOrFooter(GetHFType(pageNo), false);
}

int32_t TPrintableVDData::GetPageWidth() {
    // With the canvas open the device is asked; afterwards the value saved by InitPageMetrics
    // answers, so page sizes remain available once FinalizeFormatPages has dropped the canvas.
    return PrinterCanvas ? PrinterCanvas->GetDeviceCaps(gfx::HORZRES) : PageWidthPix;
}

int32_t TPrintableVDData::GetPageHeight() {
    return PrinterCanvas ? PrinterCanvas->GetDeviceCaps(gfx::VERTRES) : PageHeightPix;
}

int32_t TPrintableVDData::GetPrintableAreaLeft(int32_t pageNo) {
    auto &control = static_cast<TPrintableVD &>(GetPrintableControl());
    // On even pages of a mirrored layout the left margin is the one worked out from the right
    // margin; the other pages use the margin of their kind.
    if (control.MirrorMargins && pageNo % 2 == 0) {
        return TmpLMMir;
    }
    return TCustomMainPtblVDData::GetPrintableAreaLeft(pageNo);
}

// The current printer's sheet, through the style sheet's graphic interface; without a usable
// printer the pages are those of the built-in PDF printer, so that pagination, the preview and
// page pictures never come out empty: only printing itself reports the missing printer.
std::unique_ptr<gfx::TCanvas> TPrintableVDData::InitPrinterCanvas() {
    // The graphic interface comes from the style sheet, so without one there is no canvas, and
    // InitFormatPages ends early.
    if (!GetVDStyle()) {
        return nullptr;
    }
    TVDGraphicInterface &gi = GetVDStyle()->GetGraphicInterface();
    std::unique_ptr<gfx::TCanvas> canvas;
    try {
        canvas = gi.CreatePrinterCanvas();
    } catch (const rtl::Exception &) {
        // A failure to create the canvas counts as having no printer and leads to the PDF canvas
        // below instead of reaching the caller.
        canvas.reset();
    }
    // A canvas that reports no printable area is useless for pagination; it is given back to the
    // interface that made it.
    if (canvas &&
        (canvas->GetDeviceCaps(gfx::HORZRES) <= 0 || canvas->GetDeviceCaps(gfx::VERTRES) <= 0)) {
        gi.DestroyCompatibleCanvas(canvas);
    }
    if (!canvas) {
        canvas = gfx::CreatePdfPrinterInformationCanvas();
    }
    return canvas;
}

void TPrintableVDData::DonePrinterCanvas(std::unique_ptr<gfx::TCanvas> &canvas) {
    // The graphic interface gets the chance to dispose of its own canvas; the reset below covers
    // the case without a style sheet.
    if (canvas && GetVDStyle()) {
        GetVDStyle()->GetGraphicInterface().DestroyCompatibleCanvas(canvas);
    }
    canvas.reset();
}

void TPrintableVDData::DoFormatting(int32_t pageCompleted, TVDPrintingStep step) {
    // The event belongs to TVDPrint, so other print components get no notification. The main
    // document reports 0 pages at the start and the final count at the end.
    auto *print = dynamic_cast<TVDPrint *>(GetVDPrint());
    if (print && print->OnFormatting) {
        print->OnFormatting(&GetPrintableControl(), pageCompleted, step);
    }
}

TCustomVDData *TPrintableVDData::GetSourceVDDataForPrintingEx() {
    return GetSourceVDDataForPrinting();
}

TVDMarkerList *TPrintableVDData::GetMarkers(bool) {
    TCustomVDData *source = GetSourceVDDataForPrintingEx();
    return source ? source->GetMarkers(false) : nullptr;
}

void TPrintableVDData::InitPageMetrics() {
    TCustomMainPtblVDData::InitPageMetrics();
    // The font must know the device resolution before the headers and footers are formatted
    // further down.
    PrinterCanvas->GetFont().SetPixelsPerInch(PrnSad.ppiyDevice);
    // The sheet's geometry comes from the device itself; the resolution the text is measured
    // with from the graphic interface, as everywhere in formatting.
    const int32_t logX = PrnSad.ppixDevice;
    const int32_t logY = PrnSad.ppiyDevice;
    const int32_t offsetX = PrinterCanvas->GetDeviceCaps(gfx::PHYSICALOFFSETX);
    const int32_t offsetY = PrinterCanvas->GetDeviceCaps(gfx::PHYSICALOFFSETY);
    const int32_t physWidth = PrinterCanvas->GetDeviceCaps(gfx::PHYSICALWIDTH);
    const int32_t physHeight = PrinterCanvas->GetDeviceCaps(gfx::PHYSICALHEIGHT);
    const int32_t pageWidth = GetPageWidth();
    const int32_t pageHeight = GetPageHeight();
    PageWidthPix = pageWidth;
    PageHeightPix = pageHeight;
    // The border of the sheet the device cannot print on: a sheet 5000 wide with 4800 printable
    // and an offset of 100 leaves 100 on the left and 5000 - 4800 - 100 = 100 on the right.
    PhysM = {offsetX, offsetY, physWidth - pageWidth - offsetX, physHeight - pageHeight - offsetY};
    auto &control = static_cast<TPrintableVD &>(GetPrintableControl());
    const TVDUnitsRect &m = control.Margins;
    const TVDUnits units = control.Units;
    const int32_t left = VDUnitsToPixelsAtPPI(units, logX, m.Left);
    const int32_t right = VDUnitsToPixelsAtPPI(units, logX, m.Right);
    const int32_t top = VDUnitsToPixelsAtPPI(units, logY, m.Top);
    const int32_t bottom = VDUnitsToPixelsAtPPI(units, logY, m.Bottom);
    // Margins are given from the paper's edge but used from the printable area's edge. A margin of
    // 150 with a border of 100 becomes 50; one of 60 becomes -40, which FitMargins then deals
    // with.
    TmpMNormal = {left - PhysM.Left, top - PhysM.Top, right - PhysM.Right, bottom - PhysM.Bottom};
    TmpLMMir = right - PhysM.Left;
    // The order matters here: the margins are corrected first, then copied to the other two page
    // kinds, and only then does each kind's own header and footer change its top and bottom.
    FitMargins();
    TmpMFirstPage = TmpMEvenPages = TmpMNormal;
    PlaceHeadersAndFooters();
    for (TVDHFType kind : {vdhftNormal, vdhftFirstPage, vdhftEvenPages}) {
        rtl::TRect &r = TmpMOfKind(kind);
        // Headers and footers may have enlarged both values, so they are limited once more; the
        // top keeps its size and the bottom gives way.
        FitPair(r.Top, r.Bottom, pageHeight);
    }
    ContentHeightNormal = std::max(0, pageHeight - TmpMNormal.Top - TmpMNormal.Bottom);
    ContentHeightFirstPage = std::max(0, pageHeight - TmpMFirstPage.Top - TmpMFirstPage.Bottom);
    ContentHeightEvenPages = std::max(0, pageHeight - TmpMEvenPages.Top - TmpMEvenPages.Bottom);
    // Lasts to the end of the method: resizing the control and hiding its scroll bars must not set
    // off a new formatting while the metrics are still being set up.
    const rtl::TFlagScope skip(State, vdstSkipFormatting);
    // The control takes the size of the text area of a normal page, and its client width later
    // gives InitFormatPages the text width.
    control.SetBounds(control.GetLeft(), control.GetTop(),
                      std::max(0, pageWidth - TmpMNormal.Left - TmpMNormal.Right),
                      ContentHeightNormal);
    control.SetVScrollVisible(false);
    control.SetHScrollVisible(false);
    ForEachHeaderFooter(
        [this](TVDHFType, TVDHeaderFooterVDData &hf) { PlaceSidenotes(hf, *this); });
}

void TPrintableVDData::FitMargins() {
    const int32_t pageWidth = GetPageWidth();
    auto *print = dynamic_cast<TVDPrint *>(GetVDPrint());
    if (!print || print->FixMarginsMode == vdfmmAutoCorrect) {
        // What the left margin lacks comes off the right one, so the text keeps its width: -40 and
        // 200 become 0 and 160. Top and bottom are treated alike.
        if (TmpMNormal.Left < 0) {
            TmpMNormal.Right += TmpMNormal.Left;
            TmpMNormal.Left = 0;
        }
        if (TmpMNormal.Top < 0) {
            TmpMNormal.Bottom += TmpMNormal.Top;
            TmpMNormal.Top = 0;
        }
        // Comes after the shifts above, which can push the right or bottom margin below zero.
        TmpMNormal.Right = std::max(0, TmpMNormal.Right);
        TmpMNormal.Bottom = std::max(0, TmpMNormal.Bottom);
        TmpLMMir = std::max(0, TmpLMMir);
    }
    FitPair(TmpMNormal.Left, TmpMNormal.Right, pageWidth);
    // On a mirrored page the sides change places, so the mirrored left margin is paired with the
    // normal left one.
    FitPair(TmpLMMir, TmpMNormal.Left, pageWidth);
}

// Each kind's header sits HeaderY below the sheet's top edge and its footer FooterY above the
// bottom edge; the text area keeps clear of both. A header reaches at most a third down the
// sheet and a footer a third up (or to the margin, when that lies further in): what lies beyond
// is cut off at a line, so that the text keeps room on every page (pushed below a header
// taller than the sheet, it printed nowhere).
void TPrintableVDData::PlaceHeadersAndFooters() {
    auto &control = static_cast<TPrintableVD &>(GetPrintableControl());
    const int32_t logY = PrnSad.ppiyDevice;
    const int32_t pageWidth = GetPageWidth();
    const int32_t pageHeight = GetPageHeight();
    const int32_t headerY = VDUnitsToPixelsAtPPI(control.Units, logY, HeaderY);
    const int32_t footerY = VDUnitsToPixelsAtPPI(control.Units, logY, FooterY);
    for (TVDHFType kind : {vdhftNormal, vdhftFirstPage, vdhftEvenPages}) {
        rtl::TRect &m = TmpMOfKind(kind);
        if (TVDHeaderFooterVDData *header = GetHeaderOrFooter(kind, true)) {
            header->Left = m.Left;
            header->Width = pageWidth - m.Left - m.Right;
            // HeaderY is measured from the paper's edge, so the unprintable strip is taken off; a
            // header placed inside that strip moves to the top of the printable area.
            header->Top = std::max(0, headerY - PhysM.Top);
            header->Height = 1;
            // The header's height is known only after this, and it depends on the width set above.
            header->Format(true, false);
            // On a page 3000 high with a top margin of 300 and the header at 100, it may take
            // max(300, 1000) - 100 = 900. If 500 are shown, the text begins at 100 + 500 = 600
            // instead of 300.
            header->CutTo(std::max(m.Top, pageHeight / 3) - header->Top);
            m.Top = std::max(m.Top, header->Top + header->ShownHeight());
        }
        if (TVDHeaderFooterVDData *footer = GetHeaderOrFooter(kind, false)) {
            footer->Left = m.Left;
            footer->Width = pageWidth - m.Left - m.Right;
            // A provisional position: a footer is placed from the bottom up, so its real top has
            // to wait for its height.
            footer->Top = 0;
            footer->Height = 1;
            footer->Format(true, false);
            const int32_t below = footerY - PhysM.Bottom;
            footer->CutTo(std::max(m.Bottom, pageHeight / 3) - below);
            // With a page height of 3000, 80 below the footer and 150 shown, h is 230: the footer
            // starts at 2770, and a bottom margin of 200 grows to 230.
            const int32_t h = footer->ShownHeight() + below;
            footer->Top = std::max(0, pageHeight - h);
            m.Bottom = std::max(m.Bottom, h);
        }
    }
}

// ---- TRectPtblVDData ----

TRectPtblVDData::TRectPtblVDData(TCustomPrintableVD *viziVodu, TCustomVDData *sourceDataForPrinting,
                                 TCustomPrintableVDData *parentPrintData)
    : TCustomMultiPagePtblVDData(viziVodu), FSourceDataForPrinting(sourceDataForPrinting),
      FParentPrintData(parentPrintData) {
    // The source may be null; then there is nothing to share, and the style sheet and rotation
    // fall back on defaults.
    if (sourceDataForPrinting) {
        ShareItemsFrom(*sourceDataForPrinting);
    }
}

TRectPtblVDData::~TRectPtblVDData() {
    ClearTemporal();
}

// Canvas, resolution and colour mode all come from here, so a document in a rectangle is measured
// exactly like the main one, once the main one's metrics are set. The cast relies on the
// TCustomPrintableVD the constructor asks for.
TCustomMainPtblVDData *TRectPtblVDData::GetMainPrintData() const {
    return &static_cast<TCustomPrintableVD &>(*ViziVodu()).GetPrintData();
}

int32_t TRectPtblVDData::GetTopCoord(int32_t pageNo, int32_t globalPageNo) {
    // Negative because the rectangle lies below the origin: Top 100 and DY 20 give -120, so a line
    // at 0 lies 120 below it. On a page starting at 900 the result is 780, and the line at 900
    // again lies 120 below.
    int32_t top = -(Top + DY);
    if (GetPagesCount() > 0) {
        top += TCustomMultiPagePtblVDData::GetTopCoord(pageNo, globalPageNo);
    }
    return top;
}

int32_t TRectPtblVDData::GetTopCoord2(int32_t pageNo, int32_t globalPageNo) {
    int32_t top = -(Top + DY);
    if (GetPagesCount() > 0) {
        top += TCustomMultiPagePtblVDData::GetTopCoord2(pageNo, globalPageNo);
    }
    return top;
}

TVDScreenAndDevice TRectPtblVDData::GetPrintSaD() {
    return GetMainPrintData()->PrnSad;
}

gfx::TCanvas *TRectPtblVDData::GetCanvas() {
    return GetMainPrintData()->PrinterCanvas;
}

std::unique_ptr<gfx::TCanvas> TRectPtblVDData::InitPrinterCanvas() {
    return GetMainPrintData()->InitPrinterCanvas();
}

TVDColorMode TRectPtblVDData::GetColorMode() {
    return GetMainPrintData()->ColorMode;
}

int32_t TRectPtblVDData::GetDrawnGlobalPageNo() {
    // The document's own number wins when it is set; otherwise the question climbs through the
    // parents, and without a parent the unset value is returned.
    return FDrawnGlobalPageNo > 0 || !FParentPrintData ? FDrawnGlobalPageNo
                                                       : FParentPrintData->GetDrawnGlobalPageNo();
}

TVDDocRotation TRectPtblVDData::GetRotation() {
    return FSourceDataForPrinting ? FSourceDataForPrinting->GetRotation() : vdrotNone;
}

TVDStyle *TRectPtblVDData::GetVDStyle() {
    // The items come from the source and refer to styles by number, so they must be read with the
    // source's style sheet.
    return FSourceDataForPrinting ? FSourceDataForPrinting->GetVDStyle()
                                  : TCustomMultiPagePtblVDData::GetVDStyle();
}

// The control's flags without the root's: this document asks its parent.
TVDFlags TRectPtblVDData::GetFlags() {
    TVDFlags flags = TCustomMultiPagePtblVDData::GetFlags();
    flags.Exclude(vdflRoot);
    return flags;
}

void TRectPtblVDData::DoHyperlinkPrinted(TCustomVDData *vdData, int32_t itemNo,
                                         const rtl::TRect &rect) {
    // Reports climb from parent to parent with the rectangle unchanged; without a parent they end
    // here.
    if (FParentPrintData) {
        FParentPrintData->DoHyperlinkPrinted(vdData, itemNo, rect);
    }
}

void TRectPtblVDData::DoCheckpointPrinted(TCustomVDData *vdData, int32_t itemNo, int32_t x,
                                          int32_t y) {
    if (FParentPrintData) {
        FParentPrintData->DoCheckpointPrinted(vdData, itemNo, x, y);
    }
}

bool TRectPtblVDData::IgnoreFootnotes() {
    return FParentPrintData && FParentPrintData->IgnoreFootnotes();
}

bool TRectPtblVDData::AllowTransparentDrawing() {
    return FParentPrintData && FParentPrintData->AllowTransparentDrawing();
}

bool TRectPtblVDData::NoMetafiles() {
    auto *root = dynamic_cast<TCustomPrintableVDData *>(GetAbsoluteRootData());
    // Without a parent GetAbsoluteRootData returns this very object, and the comparison keeps the
    // method from calling itself forever.
    return root && root != this && root->NoMetafiles();
}

TCustomVDData *TRectPtblVDData::GetRootData() {
    // A document without a parent is its own root.
    return FParentPrintData ? FParentPrintData->GetRootData() : this;
}

TCustomVDData *TRectPtblVDData::GetAbsoluteRootData() {
    return FParentPrintData ? FParentPrintData->GetAbsoluteRootData() : this;
}

bool TRectPtblVDData::UseVerticalFonts() {
    auto *source = dynamic_cast<TCustomVDFormattedData *>(FSourceDataForPrinting);
    return source && source->UseVerticalFonts();
}

TVDFontInfoCache *TRectPtblVDData::GetFontInfoCache(gfx::TCanvas &canvas,
                                                    gfx::TCanvas &formatCanvas,
                                                    TCustomVDFormattedData *vdData) {
    if (!FParentPrintData) {
        return TCustomMultiPagePtblVDData::GetFontInfoCache(canvas, formatCanvas, vdData);
    }
    // The parent is told which document is asking; without the substitution a null would reach it
    // and this document would go unnamed.
    return FParentPrintData->GetFontInfoCache(canvas, formatCanvas, vdData ? vdData : this);
}

void TRectPtblVDData::DestroyFontInfoCache(TVDFontInfoCache *&cache) {
    TCustomMultiPagePtblVDData::DestroyFontInfoCache(cache);
}

// ---- TVDHeaderFooterVDData ----

TVDHeaderFooterVDData::TVDHeaderFooterVDData(TCustomPrintableVD *viziVodu,
                                             TCustomVDData *sourceDataForPrinting,
                                             TCustomPrintableVDData *parentPrintData)
    : TRectPtblVDData(viziVodu, sourceDataForPrinting, parentPrintData) {}

TVDHeaderFooterVDData::~TVDHeaderFooterVDData() {
    // Done here although the base destructor does it too, because FOwnCache still exists at this
    // point and is released only afterwards.
    ClearTemporal();
    FOwnCache.reset();
}

TVDSidenoteList *TVDHeaderFooterVDData::GetSidenoteList(int32_t pageNo) {
    // A header or footer has a single page, so any other number has no list.
    return pageNo == 1 ? Sidenotes.get() : nullptr;
}

void TVDHeaderFooterVDData::CreateFontInfoCache(gfx::TCanvas &canvas, gfx::TCanvas &formatCanvas) {
    FOwnCache = MakeFontInfoCache(canvas, formatCanvas, this);
}

TVDFontInfoCache *TVDHeaderFooterVDData::GetFontInfoCache(gfx::TCanvas &canvas,
                                                          gfx::TCanvas &formatCanvas,
                                                          TCustomVDFormattedData *) {
    // The cache is made on first use and belongs to this document instead of the parent. Later
    // calls get the same one whatever canvases they pass, until DestroyFontInfoCache releases it.
    if (!FOwnCache) {
        CreateFontInfoCache(canvas, formatCanvas);
    }
    return FOwnCache.get();
}

void TVDHeaderFooterVDData::DestroyFontInfoCache(TVDFontInfoCache *&cache) {
    // Only the document's own cache is freed here, but the caller's pointer is cleared in either
    // case, so it cannot be used afterwards.
    if (cache && cache == FOwnCache.get()) {
        FOwnCache.reset();
    }
    cache = nullptr;
}

} // namespace vizivodu
