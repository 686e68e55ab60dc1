// The printing component: the hidden paginating control, print jobs, drawing pages into any
// canvas, page ranges, margins and headers and footers.
#include "vizivodu/printing/PtblVD.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DrawingDecodes.h"
#include "platform/gfx/Printers.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/Streaming.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vizivodu {

namespace {

// Factory that the one-argument TPrintableVD constructor passes down to the base control. A
// derived class supplies its own through the two-argument constructor.
std::unique_ptr<TViziVoduVDData> MakePrintableData(TCustomViziVodu &control) {
    return std::make_unique<TPrintableVDData>(&control); // the control is still being made
}

TCustomPrintableVD *MakePrintableVD(TCustomVDPrint &owner) {
    return new TPrintableVD(&owner);
}

// Lends the main document a printer canvas for one call when none is there (outside
// pagination and printing); takes it back also when an exception passes.
class TPrinterCanvasLoan {
public:
    // A canvas that is already set stays in use, so DrawPage can make a loan unconditionally:
    // inside a print job it finds the job's canvas and lends nothing. FOwnPrinterCanvas holds the
    // lent canvas, while PrinterCanvas is the plain pointer that drawing code reads.
    explicit TPrinterCanvasLoan(TCustomMainPtblVDData &data) : FData(data) {
        if (!FData.PrinterCanvas) {
            FData.FOwnPrinterCanvas = FData.InitPrinterCanvas();
            FData.PrinterCanvas = FData.FOwnPrinterCanvas.get();
            FLent = true;
        }
    }
    ~TPrinterCanvasLoan() {
        // Only a lent canvas is taken back; one set by PrintPages, ContinuousPrint or pagination
        // stays. The plain pointer is cleared before the canvas it points to is handed over for
        // release.
        if (FLent) {
            FData.PrinterCanvas = nullptr;
            FData.DonePrinterCanvas(FData.FOwnPrinterCanvas);
        }
    }
    // A copy would give the same canvas back twice.
    TPrinterCanvasLoan(const TPrinterCanvasLoan &) = delete;
    TPrinterCanvasLoan &operator=(const TPrinterCanvasLoan &) = delete;

private:
    TCustomMainPtblVDData &FData;
    bool FLent = false;
};

// Keeps the font resolution of a canvas and sets another for the drawing.
class TFontResolution {
public:
    TFontResolution(gfx::TCanvas &canvas, int32_t ppi)
        : FCanvas(canvas), FOld(canvas.GetFont().GetPixelsPerInch()) {
        // A resolution of zero or less leaves the font as it is. The destructor writes the old
        // value back in either case.
        if (ppi > 0) {
            FCanvas.GetFont().SetPixelsPerInch(ppi);
        }
    }
    ~TFontResolution() { FCanvas.GetFont().SetPixelsPerInch(FOld); }
    TFontResolution(const TFontResolution &) = delete;
    TFontResolution &operator=(const TFontResolution &) = delete;

private:
    gfx::TCanvas &FCanvas;
    int32_t FOld;
};

// What the pages drawn during its life left out: pictures not drawn, parts cut off.
class TLeftOut {
public:
    // Remembers the control's running count of cut-off parts, so the object must be made before
    // the first page it is to report on is drawn.
    explicit TLeftOut(const TCustomPrintableVD &vd) : FVD(vd), FCutOff(vd.PartsCutOffDrawn()) {}
    TVDPrintResult Result() const {
        // The control's count keeps growing over successive drawings, hence the difference: 7 at
        // the start and 9 now gives 2 parts cut off. It is taken in 64 bits and capped at
        // INT32_MAX to fit the result's field.
        const int64_t cut = FVD.PartsCutOffDrawn() - FCutOff;
        return {.PicturesLeftOut = FPictures.LeftOut(),
                .PartsCutOff = int32_t(std::min<int64_t>(cut, INT32_MAX))};
    }

private:
    const TCustomPrintableVD &FVD;
    const gfx::TPicturesNotDrawn FPictures;
    const int64_t FCutOff;
};

} // namespace

// ---- TCustomPrintableVD ----

TCustomPrintableVD::TCustomPrintableVD(ui::TComponent *owner, TMakeData makeData)
    : TCustomViziVodu(owner, makeData) {
    SetVisible(false);
    SetBorderStyle(ui::bsNone);
    // These are the control's own margins. AssignSource later fills the left and right ones from
    // the source, but puts the source's top and bottom margins into the document data.
    LeftMargin = RightMargin = TopMargin = BottomMargin = 0;
    // Items sized for the screen are converted to printer pixels (vdflPrinting); items that
    // print in parts (tables) make draw items of their own.
    Flags.Include(vdflShareContents);
    Flags.Include(vdflAllowCustomDrawItems);
    Flags.Include(vdflPrinting);
    Flags.Exclude(vdflUseJumps);
    Flags.Exclude(vdflCanUseCustomPPI);
    Flags.Exclude(vdflCanProcessGetText);
}

// The note lists are freed here, while the base control that the rest of this object builds on
// still exists.
TCustomPrintableVD::~TCustomPrintableVD() {
    FreeNotesLists();
}

// The cast is unchecked: the makeData function given to the constructor must produce a
// TCustomMainPtblVDData or a class derived from it.
TCustomMainPtblVDData &TCustomPrintableVD::GetPrintData() const {
    return static_cast<TCustomMainPtblVDData &>(GetVDData());
}

// First of three steps, followed by FormatPages and FinalizeFormatPages; TVDPrint::FormatPages
// runs them in that order. Notes of an earlier pagination are freed before the pages are set up
// anew.
void TCustomPrintableVD::InitFormatPages() {
    FreeNotesLists();
    GetPrintData().InitFormatPages();
}

int32_t TCustomPrintableVD::FormatPages() {
    return GetPrintData().FormatPages();
}

void TCustomPrintableVD::FinalizeFormatPages() {
    GetPrintData().FinalizeFormatPages();
}

// Sheets after the last page of text carry only endnotes (with the page's background, header
// and footer); endnotes are drawn only when the printed range reaches the end of the document.
void TCustomPrintableVD::DrawPage(int32_t pageNo, gfx::TCanvas &canvas, bool preview,
                                  bool correction) {
    // Pages outside the printed item range are skipped without an error. A control without a print
    // component has no such range.
    if (FVDPrint && (pageNo < FVDPrint->GetFirstPageNo() || pageNo > FVDPrint->GetLastPageNo())) {
        return;
    }
    TCustomMainPtblVDData &data = GetPrintData();
    const int32_t mainPages = data.GetPagesCount();
    // Sheets that hold just endnotes are unknown to the main document, so their numbers bypass its
    // check. With 5 text pages and 2 endnote sheets, 6 and 7 bypass it, while 5 and 8 go through
    // CheckPageNo.
    if (pageNo <= mainPages || pageNo > mainPages + EndnoteSheets()) {
        data.CheckPageNo(pageNo);
    }
    TPrinterCanvasLoan loan(data);
    // Page coordinates are printer pixels, so fonts must be sized for the printer's vertical
    // resolution, whatever the canvas's own is.
    TFontResolution resolution(canvas, data.PrnSad.ppiyDevice);
    data.DrawPage(pageNo, pageNo, canvas, preview, correction);
    // Added up over successive calls; TLeftOut turns the sum into a figure for one job by
    // subtracting its starting value.
    FPartsCutOff += data.PartsCutOffOnPage(pageNo);
    // Endnotes start on the last page of text, so earlier pages are finished here.
    if (!FEndnotes || !FVDPrint || pageNo < mainPages) {
        return;
    }
    const int32_t lastItem = data.ItemCount() - 1;
    // The end of the document is in the range when its last item lies between the two limits. A
    // negative MaxPrintedItemNo means no upper limit.
    if (lastItem >= FVDPrint->MinPrintedItemNo &&
        (FVDPrint->MaxPrintedItemNo < 0 || FVDPrint->MaxPrintedItemNo >= lastItem)) {
        // The fourth argument counts sheets from the last text page: with 5 text pages, page 5
        // passes 0 and page 6 passes 1.
        FEndnotes->DrawPage(pageNo, FVDPrint->GetPagesCount(), FVDPrint->PageNoFromNumber,
                            pageNo - mainPages, canvas, preview, correction);
        FPartsCutOff += FEndnotes->PartsCutOff(pageNo, pageNo - mainPages);
    }
}

// A grey line within the text width, half the separator's height above y; the short one starts
// where the line direction does.
void TCustomPrintableVD::DrawNoteSeparatorAbove(int32_t pageNo, int32_t y, gfx::TCanvas &canvas,
                                                bool fullSize) {
    // Screen-sized margins are converted to printer pixels before they are combined with the
    // page's measures. FNoteSeparatorHeight and FNoteLineWidth must have been set by
    // MeasureNoteSeparator beforehand.
    TCustomMainPtblVDData &data = GetPrintData();
    const TVDScreenAndDevice &sad = data.PrnSad;
    const int32_t h = FNoteSeparatorHeight;
    int32_t x = data.GetPrintableAreaLeft(pageNo) + ScreenToDeviceX(LeftMargin, sad);
    int32_t wd = data.GetWidth() - ScreenToDeviceX(LeftMargin + RightMargin, sad);
    if (!fullSize) {
        // The shift needs the full width, so it comes before the division. For a width of 900, a
        // right-to-left line starts 600 further right and is given a width of 300, ending at the
        // right edge of the text.
        if (GetBiDiMode() == vdbdRightToLeft) {
            x += wd - wd / 3;
        }
        wd /= 3;
    }
    gfx::TPen &pen = canvas.GetPen();
    pen.SetWidth(FNoteLineWidth);
    pen.SetStyle(gfx::psInsideFrame);
    pen.SetColor(gfx::TColor(0x808080));
    GetStyle()->GetGraphicInterface().Line(canvas, x + h / 2, y - h / 2, x + wd - h, y - h / 2);
}

// The separator's height is that of "-" in the printer canvas's font; its line one screen
// pixel.
void TCustomPrintableVD::MeasureNoteSeparator() {
    // Needs a printer canvas and a style; without either, the earlier measurements stay in force.
    TCustomMainPtblVDData &data = GetPrintData();
    if (!data.PrinterCanvas || !GetStyle()) {
        return;
    }
    FNoteSeparatorHeight = GetStyle()->GetGraphicInterface().TextHeight(*data.PrinterCanvas, u"-");
    FNoteLineWidth = ScreenToDeviceY(1, data.PrnSad);
}

// A page saved on its own may begin or end inside a paragraph: the first paragraph keeps the
// list number and level it had in the whole document.
void TCustomPrintableVD::ApplyLayoutInfo(const TVDLayoutInfo &layout) {
    // Both flags are set or cleared explicitly, and the list number and level fall back to -1, so
    // nothing of a previously loaded layout remains in the control.
    TCustomViziVodu::ApplyLayoutInfo(layout);
    TCustomMainPtblVDData &data = GetPrintData();
    if (layout.FirstParaAborted != 0) {
        data.State.Include(vdstFirstParaAborted);
        data.FFirstParaListNo = layout.FirstMarkerListNo;
        data.FFirstParaLevel = layout.FirstMarkerLevel;
    } else {
        data.State.Exclude(vdstFirstParaAborted);
        data.FFirstParaListNo = -1;
        data.FFirstParaLevel = -1;
    }
    if (layout.LastParaAborted != 0) {
        data.State.Include(vdstLastParaAborted);
    } else {
        data.State.Exclude(vdstLastParaAborted);
    }
}

// ---- TPrintableVD ----

TPrintableVD::TPrintableVD(ui::TComponent *owner) : TPrintableVD(owner, &MakePrintableData) {}

TPrintableVD::TPrintableVD(ui::TComponent *owner, TMakeData makeData)
    : TCustomPrintableVD(owner, makeData) {
    // Margins is separate from the LeftMargin to BottomMargin fields, which the base constructor
    // sets to zero.
    Margins.SetAll(20);
}

// Narrower than GetPrintData and just as unchecked: a factory passed to the two-argument
// constructor must make a TPrintableVDData.
TPrintableVDData &TPrintableVD::GetPrintableData() const {
    return static_cast<TPrintableVDData &>(GetVDData());
}

// Asks for the whole document; PrintPages then narrows the range to the printed items.
TVDPrintResult TPrintableVD::Print(const rtl::UnicodeString &title, int32_t copies, bool collate) {
    return PrintPages(1, PagesCount(), title, copies, collate);
}

// With a print component the count includes the extra endnote sheets; without one it covers the
// text pages alone.
int32_t TCustomPrintableVD::PagesCount() const {
    return FVDPrint ? FVDPrint->GetPagesCount() : GetPrintData().GetPagesCount();
}

TVDPrintResult TPrintableVD::PrintPages(int32_t firstPgNo, int32_t lastPgNo,
                                        const rtl::UnicodeString &title, int32_t copies,
                                        bool collate) {
    // The requested pages are cut down to those of the printed items and to the pages that exist.
    // A request for 0 to 10 with items on pages 3 to 8 prints 3 to 8.
    TCustomVDPrint *print = GetVDPrint();
    if (print) {
        firstPgNo = std::max(firstPgNo, print->GetFirstPageNo());
        lastPgNo = std::min(lastPgNo, print->GetLastPageNo());
    }
    lastPgNo = std::min(lastPgNo, PagesCount());
    firstPgNo = std::max(firstPgNo, 1);
    // An empty range or no copies ends the call before the printer is touched and before the
    // progress handler hears of a job.
    if (copies < 1 || firstPgNo > lastPgNo) {
        return {};
    }
    // OnSendingToPrinter belongs to TVDPrint, so another kind of print component, or none, gets no
    // progress calls.
    auto *vdPrint = dynamic_cast<TVDPrint *>(print);
    auto progress = [&](int32_t page, TVDPrintingStep step) {
        if (vdPrint && vdPrint->OnSendingToPrinter) {
            vdPrint->OnSendingToPrinter(this, page, step);
        }
    };
    gfx::TPrinter &printer = gfx::Printer();
    TCustomMainPtblVDData &data = GetPrintData();
    const int32_t oldCopies = printer.GetCopies();
    gfx::TCanvas *const oldCanvas = data.PrinterCanvas;
    if (print) {
        print->StartAt = 0;
    }
    // Sent before the guard below exists and before a document is begun, so an exception from the
    // handler leaves no print job to abort and brings no vdpsFinished call.
    progress(0, vdpsStarting);
    // The user's progress handler runs last, also when the job fails.
    const rtl::TScopeFinally restore([&] {
        // Still printing at this point means EndDoc was not completed, so the unfinished job is
        // aborted. After a normal end this branch is skipped and just the settings are put back.
        if (printer.GetPrinting()) {
            printer.Abort();
        }
        printer.SetCopies(oldCopies);
        data.PrinterCanvas = oldCanvas;
        progress(0, vdpsFinished);
    });
    printer.SetTitle(title);
    printer.SetCopies(1); // copies and collation are made by drawing the pages again
    printer.BeginDoc();
    // From here on, TPrinterCanvasLoan in DrawPage finds this canvas and does not create another
    // for each page. The guard above puts the former pointer back.
    data.PrinterCanvas = &printer.GetCanvas();
    // Made after the job has begun but before its first page, so the result covers this job alone.
    const TLeftOut leftOut(*this);
    DrawJobPages(firstPgNo, lastPgNo, copies, collate, printer.GetCanvas());
    printer.EndDoc();
    return leftOut.Result();
}

void TPrintableVD::DrawJobPages(int32_t firstPgNo, int32_t lastPgNo, int32_t copies, bool collate,
                                gfx::TCanvas &canvas) {
    auto *vdPrint = dynamic_cast<TVDPrint *>(GetVDPrint());
    const int32_t pages = lastPgNo - firstPgNo + 1;
    // One pass for the job: each paragraph is walked back once, not once a page.
    const TVDPaginationPass pass;
    // Each page is drawn first thing on a sheet of its own.
    const rtl::TValueScope whitePaper(GetPrintData().OnWhitePaper, true);
    bool first = true;
    for (int32_t k = 0; k < pages * copies; ++k) {
        // Pages 2 to 4 in 2 copies come out as 2, 3, 4, 2, 3, 4 when collated and as 2, 2, 3, 3,
        // 4, 4 otherwise.
        const int32_t pageNo = collate ? firstPgNo + k % pages : firstPgNo + k / copies;
        // BeginDoc has already opened the first sheet. Asking for a new one before the other
        // pages, not after each page, avoids a blank sheet at the end.
        if (!first) {
            gfx::Printer().NewPage();
        }
        first = false;
        // Clipping, mapping or other canvas state changed while drawing a page must not carry over
        // to the next one.
        const int32_t level = canvas.SaveDC();
        DrawPage(pageNo, canvas, false, false);
        canvas.RestoreDC(level);
        // Reported after the page is drawn, once for each copy, so the same page number comes
        // repeatedly when there are several copies.
        if (vdPrint && vdPrint->OnSendingToPrinter) {
            vdPrint->OnSendingToPrinter(this, pageNo, vdpsProceeding);
        }
    }
}

// Adds the document to a print job that the caller has begun and will end. The first page goes
// onto the job's current sheet, which may already carry something, so OnWhitePaper is left as it
// is, unlike in DrawJobPages.
TVDPrintResult TPrintableVD::ContinuousPrint() {
    TCustomMainPtblVDData &data = GetPrintData();
    gfx::TPrinter &printer = gfx::Printer();
    if (!printer.GetPrinting()) {
        throw gfx::EPrinter("Printer is not currently printing");
    }
    // Sets the job's canvas for the time of the call and puts the former pointer back on leaving,
    // also by an exception.
    const rtl::TValueScope canvas(data.PrinterCanvas, &printer.GetCanvas());
    const TVDPaginationPass pass;
    const TLeftOut leftOut(*this);
    for (int32_t pageNo = 1; pageNo <= PagesCount(); ++pageNo) {
        if (pageNo > 1) {
            printer.NewPage();
        }
        DrawPage(pageNo, printer.GetCanvas(), false, false);
    }
    return leftOut.Result();
}

// ---- TCustomVDPrint ----

TCustomVDPrint::TCustomVDPrint(ui::TComponent *owner, TMakeVD makeVD) : ui::TComponent(owner) {
    // The factory runs inside this base constructor, when the derived part of the component does
    // not exist yet, so it must not use members of a derived class.
    vd = makeVD(*this);
    // The link back gives the control its printed item range and the page count that includes
    // endnote sheets.
    vd->SetVDPrint(this);
}

TCustomVDPrint::~TCustomVDPrint() = default;

void TCustomVDPrint::Loaded() {
    ui::TComponent::Loaded();
    vd->UpdatePaletteInfo();
}

bool TCustomVDPrint::GetTransparentBackground() const {
    return vd->GetPrintData().Transparent;
}

void TCustomVDPrint::SetTransparentBackground(bool value) {
    vd->GetPrintData().Transparent = value;
}

TVDColorMode TCustomVDPrint::GetColorMode() const {
    return vd->GetPrintData().ColorMode;
}

void TCustomVDPrint::SetColorMode(TVDColorMode value) {
    vd->GetPrintData().ColorMode = value;
}

int32_t TCustomVDPrint::GetMainPagesCount() const {
    return vd->GetPrintData().GetPagesCount();
}

// The first sheet of endnotes is the last page of the text.
int32_t TCustomVDPrint::GetPagesCount() const {
    // EndnoteSheets counts the sheets after the last text page: 5 text pages and 2 such sheets
    // make 7 pages.
    return GetMainPagesCount() + vd->EndnoteSheets();
}

int32_t TCustomVDPrint::GetPreview100PercentWidth() const {
    TCustomMainPtblVDData &data = vd->GetPrintData();
    // Scales printer pixels to screen pixels of the same physical size: 4800 pixels at 600 per
    // inch become 768 at 96 per inch. The lower bound of 1 prevents a division by zero when the
    // printer resolution is not known.
    return gfx::MulDiv(data.GetPageWidth(), data.PrnSad.ppixScreen,
                       std::max(1, data.PrnSad.ppixDevice));
}

int32_t TCustomVDPrint::GetPreview100PercentHeight() const {
    TCustomMainPtblVDData &data = vd->GetPrintData();
    return gfx::MulDiv(data.GetPageHeight(), data.PrnSad.ppiyScreen,
                       std::max(1, data.PrnSad.ppiyDevice));
}

bool TCustomVDPrint::IsDestinationReady() const {
    return vd->GetPrintData().FIsDestinationReady;
}

int32_t TCustomVDPrint::GetFirstPageNo() const {
    // Zero or a negative number means that printing starts at the beginning of the document.
    if (MinPrintedItemNo <= 0) {
        return 1;
    }
    TCustomMainPtblVDData &data = vd->GetPrintData();
    // No item is left to print, so the result is one past the last page. That makes the range
    // empty: PrintPages returns at once and DrawPage skips each page.
    if (MinPrintedItemNo >= data.ItemCount()) {
        return GetPagesCount() + 1;
    }
    // GetPageNo answers -1 for a place it cannot find; the first page is used then.
    return std::max(1,
                    GetPageNo(&data, MinPrintedItemNo, data.GetOffsBeforeItem(MinPrintedItemNo)));
}

int32_t TCustomVDPrint::GetLastPageNo() const {
    TCustomMainPtblVDData &data = vd->GetPrintData();
    // A range that reaches the last item includes the sheets of endnotes too. One that ends at an
    // earlier item stops at that item's page.
    if (MaxPrintedItemNo < 0 || MaxPrintedItemNo >= data.ItemCount() - 1) {
        return GetPagesCount();
    }
    // The page on which the item ends: an item may run on over several pages.
    const int32_t pageNo =
        GetPageNo(&data, MaxPrintedItemNo, data.GetOffsAfterItem(MaxPrintedItemNo));
    // When the end of the item is not found, the range runs to the last page instead.
    return pageNo < 1 ? GetPagesCount() : pageNo;
}

// Empties the pages but knows nothing of a source. TVDPrint calls this version by its qualified
// name where the link to the source must be handled separately.
void TCustomVDPrint::Clear() {
    vd->Clear();
    vd->FreeNotesLists();
    Ready = false;
}

void TCustomVDPrint::GetFirstItemOnPage(int32_t pageNo, int32_t &itemNo,
                                        int32_t &offsetInItem) const {
    int32_t extraData = -1;
    GetFirstItemOnPageEx(pageNo, itemNo, offsetInItem, extraData);
}

void TCustomVDPrint::GetFirstItemOnPageEx(int32_t pageNo, int32_t &itemNo, int32_t &offsetInItem,
                                          int32_t &extraData) const {
    vd->GetPrintData().GetFirstItemOnPageEx(pageNo, itemNo, offsetInItem, extraData);
}

int32_t TCustomVDPrint::GetPageNo(TCustomVDData *vdData, int32_t itemNo,
                                  int32_t offsetInItem) const {
    TCustomMainPtblVDData &data = vd->GetPrintData();
    int32_t pageNo = -1, localPageNo = -1, localPageCount = 0;
    TCustomPrintableVDData *ptVDData = nullptr;
    // Item positions are looked up from the source document when there is one, otherwise from the
    // print data itself. A failed lookup gives -1, which the page range methods above replace by a
    // page number of their own.
    TCustomVDData *source = data.GetSourceVDDataForPrinting();
    if (!data.GetPageNo(vdData, itemNo, offsetInItem, source ? source : &data, pageNo, localPageNo,
                        localPageCount, ptVDData)) {
        return -1;
    }
    return pageNo;
}

bool TCustomVDPrint::IsComplexSoftPageBreak(int32_t pageNo) const {
    return vd->GetPrintData().IsComplexSoftPageBreak(pageNo);
}

void TCustomVDPrint::AssignComplexSoftPageBreakToItem(int32_t pageNo,
                                                      TCustomVDFormattedData *vdData) {
    vd->GetPrintData().AssignComplexSoftPageBreakToItem(pageNo, vdData);
}

// The sheet's printable area (printer pixels) is mapped onto pageRect; the canvas keeps its
// own mapping and font resolution outside the call.
TVDPrintResult TCustomVDPrint::DrawPreview(int32_t pgNo, gfx::TCanvas &canvas,
                                           const rtl::TRect &pageRect) {
    if (!vd->GetStyle()) {
        return {};
    }
    TCustomMainPtblVDData &data = vd->GetPrintData();
    const gfx::TCanvasStateGuard saved(canvas);
    // The paper is painted before the page number is checked, so a number out of range shows an
    // empty white sheet rather than leaving the old picture.
    vd->GetStyle()->GetGraphicInterface().FillColorRect(canvas, pageRect, gfx::clWhite);
    const int32_t pageWidth = data.GetPageWidth();
    const int32_t pageHeight = data.GetPageHeight();
    if (pgNo < 1 || pgNo > GetPagesCount() || pageWidth <= 0 || pageHeight <= 0 ||
        pageRect.Width() <= 0 || pageRect.Height() <= 0) {
        return {};
    }
    // Clipping is set while pageRect still means the caller's coordinates; after the mapping
    // below, the same numbers would stand for printer pixels.
    canvas.IntersectClipRect(pageRect);
    // Both corners must be converted to device points before the mapping changes, because LPtoDP
    // uses the mapping in force.
    const gfx::TPoint origin = canvas.LPtoDP(gfx::TPoint{pageRect.Left, pageRect.Top});
    const gfx::TPoint corner = canvas.LPtoDP(gfx::TPoint{pageRect.Right, pageRect.Bottom});
    // The extents take effect only in a scalable mapping mode, so the mode is set first. With a
    // page of 4800 x 6400 and a target of 600 x 800 device pixels, 8 printer pixels fall on one
    // device pixel on both axes.
    canvas.SetMapMode(gfx::MM_ANISOTROPIC);
    canvas.SetWindowOrgEx(0, 0);
    canvas.SetWindowExtEx(pageWidth, pageHeight);
    canvas.SetViewportOrgEx(origin.X, origin.Y);
    canvas.SetViewportExtEx(corner.X - origin.X, corner.Y - origin.Y);
    const TLeftOut leftOut(*vd);
    // Holds because pageRect has just been filled with white.
    const rtl::TValueScope whitePaper(data.OnWhitePaper, true);
    vd->DrawPage(pgNo, canvas, false, PreviewCorrection);
    return leftOut.Result();
}

// The sheet's printable area of the page (its margins around the text area) fills pageRect.
void TCustomVDPrint::DrawMarginsRect(gfx::TCanvas &canvas, const rtl::TRect &pageRect,
                                     int32_t pageNo) {
    TCustomMainPtblVDData &data = vd->GetPrintData();
    // The area is the text plus its margins on both axes. With side margins of 100 and a text
    // width of 800 it is 1000 wide; on a pageRect 500 wide, text starting at 100 gives a frame
    // from 50 to 450.
    const rtl::TRect &m = data.GetTmpMForPage(pageNo);
    const int32_t w = data.GetWidth();
    const int32_t c = data.GetContentHeightForPage(pageNo);
    const int32_t l = data.GetPrintableAreaLeft(pageNo);
    const int32_t aw = m.Left + w + m.Right;
    const int32_t ah = c + m.Top + m.Bottom;
    // Also keeps zero divisors out of the MulDiv calls below.
    if (aw <= 0 || ah <= 0 || !vd->GetStyle()) {
        return;
    }
    const int32_t pw = pageRect.Width(), ph = pageRect.Height();
    vd->GetStyle()->GetGraphicInterface().Rectangle(
        canvas, pageRect.Left + gfx::MulDiv(l, pw, aw), pageRect.Top + gfx::MulDiv(m.Top, ph, ah),
        pageRect.Left + gfx::MulDiv(l + w, pw, aw), pageRect.Top + gfx::MulDiv(c + m.Top, ph, ah));
}

void TCustomVDPrint::GetMinimalMargins(rtl::TRect &marginsRect, bool screenResolution) const {
    TCustomMainPtblVDData &data = vd->GetPrintData();
    marginsRect = data.PhysM;
    // PhysM is in printer pixels. Left and right are converted with the horizontal resolution and
    // top and bottom with the vertical one, as the two may differ.
    if (screenResolution) {
        const TVDScreenAndDevice &sad = data.PrnSad;
        marginsRect = rtl::Rect(
            DeviceToScreenX(marginsRect.Left, sad), DeviceToScreenY(marginsRect.Top, sad),
            DeviceToScreenX(marginsRect.Right, sad), DeviceToScreenY(marginsRect.Bottom, sad));
    }
}

// ---- TVDPrint ----

TVDPrint::TVDPrint(ui::TComponent *owner) : TVDPrint(owner, &MakePrintableVD) {}

TVDPrint::TVDPrint(ui::TComponent *owner, TMakeVD makeVD) : TCustomVDPrint(owner, makeVD) {}

void TVDPrint::DefineProperties(rtl::TFiler &filer) {
    TCustomVDPrint::DefineProperties(filer);
    using TSetter = void (TVDPrint::*)(int32_t);
    // Lengths stored as whole millimetres under these names are still read. The setters convert
    // them to the units in force at the moment of reading.
    const std::pair<const char *, TSetter> legacy[] = {
        {"LeftMarginMM", &TVDPrint::SetLeftMarginMM},
        {"RightMarginMM", &TVDPrint::SetRightMarginMM},
        {"TopMarginMM", &TVDPrint::SetTopMarginMM},
        {"BottomMarginMM", &TVDPrint::SetBottomMarginMM},
        {"HeaderYMM", &TVDPrint::SetHeaderYMM},
        {"FooterYMM", &TVDPrint::SetFooterYMM}};
    for (const auto &entry : legacy) {
        const auto setter = entry.second;
        // No writer is given, so these properties are read from a stream but not written to it.
        filer.DefineProperty(
            entry.first,
            [this, setter](rtl::TReader &reader) { (this->*setter)(reader.ReadInteger()); },
            nullptr);
    }
}

// The registered clear handler captures this component, so it must be taken out before the
// component goes; otherwise clearing the source later would call into a destroyed object.
TVDPrint::~TVDPrint() {
    ForgetSource();
}

TVDLength TVDPrint::GetHeaderY() const {
    return GetPrintableVD().GetPrintableData().HeaderY;
}

void TVDPrint::SetHeaderY(TVDLength value) {
    GetPrintableVD().GetPrintableData().HeaderY = value;
}

TVDLength TVDPrint::GetFooterY() const {
    return GetPrintableVD().GetPrintableData().FooterY;
}

void TVDPrint::SetFooterY(TVDLength value) {
    GetPrintableVD().GetPrintableData().FooterY = value;
}

TVDLength TVDPrint::MMToUnits(int32_t mm) const {
    return ConvertVDUnits(vduMillimeters, GetUnits(), mm);
}

// Rounds to whole millimetres, so reading a length and setting it again can change it: 12.7 mm
// reads as 13.
int32_t TVDPrint::UnitsToMM(TVDLength value) const {
    return static_cast<int32_t>(rtl::Round(ConvertVDUnits(GetUnits(), vduMillimeters, value)));
}

int32_t TVDPrint::GetLeftMarginMM() const {
    return UnitsToMM(GetMargins().Left);
}
void TVDPrint::SetLeftMarginMM(int32_t value) {
    GetMargins().Left = MMToUnits(value);
}
int32_t TVDPrint::GetRightMarginMM() const {
    return UnitsToMM(GetMargins().Right);
}
void TVDPrint::SetRightMarginMM(int32_t value) {
    GetMargins().Right = MMToUnits(value);
}
int32_t TVDPrint::GetTopMarginMM() const {
    return UnitsToMM(GetMargins().Top);
}
void TVDPrint::SetTopMarginMM(int32_t value) {
    GetMargins().Top = MMToUnits(value);
}
int32_t TVDPrint::GetBottomMarginMM() const {
    return UnitsToMM(GetMargins().Bottom);
}
void TVDPrint::SetBottomMarginMM(int32_t value) {
    GetMargins().Bottom = MMToUnits(value);
}
int32_t TVDPrint::GetHeaderYMM() const {
    return UnitsToMM(GetHeaderY());
}
void TVDPrint::SetHeaderYMM(int32_t value) {
    SetHeaderY(MMToUnits(value));
}
int32_t TVDPrint::GetFooterYMM() const {
    return UnitsToMM(GetFooterY());
}
void TVDPrint::SetFooterYMM(int32_t value) {
    SetFooterY(MMToUnits(value));
}

// Every call takes the source's settings over again, also for the source already linked: its
// style sheet, background, colour or margins may have changed since.
void TVDPrint::AssignSource(TCustomViziVodu *printMe) {
    // Unlinks the former source and empties its pages first, so passing null leaves the component
    // without a source.
    DropSource();
    if (!printMe) {
        return;
    }
    FPrintMe = printMe;
    // Asks to be told when the source is destroyed; Notification then drops the pointer.
    printMe->FreeNotification(this);
    // Clearing the source frees the items its pages show: the pages go with them. The handler
    // lands in the registry of the source's root control, which is told apart so that it is
    // taken out there however the two end.
    FClearHandlerHost = printMe->GetAbsoluteRootControl();
    if (FClearHandlerHost) {
        FClearHandlerHost->FreeNotification(this);
        // Calls the base Clear, not TVDPrint::Clear, so the source stays linked while its pages
        // and the Ready state go.
        FClearHandlerHost->RegisterClearHandler(
            this, [this](ui::TComponent *) { TCustomVDPrint::Clear(); });
    }
    TPrintableVD &pvd = GetPrintableVD();
    TPrintableVDData &data = pvd.GetPrintableData();
    data.ShareItemsFrom(printMe->GetVDData());
    // Nothing is formatted while the settings come over: pagination formats for the printer.
    const rtl::TFlagScope skip(data.State, vdstSkipFormatting);
    pvd.LeftMargin = printMe->LeftMargin;
    pvd.RightMargin = printMe->RightMargin;
    // Top and bottom margins go into the document data; the hidden control's own ones are not
    // changed here.
    data.FTopMarginPix = printMe->TopMargin;
    data.FBottomMarginPix = printMe->BottomMargin;
    pvd.SetStyle(printMe->GetStyle());
    pvd.SetBackgroundBitmap(printMe->GetBackground().GetImage());
    pvd.SetBackgroundStyle(printMe->GetBackgroundStyle());
    pvd.SetColor(printMe->GetColor());
    pvd.SetBiDiMode(printMe->GetBiDiMode());
}

// Every pagination gets a new formatting number, so cached page pictures see the change.
int32_t TVDPrint::FormatPages(TVDDisplayOptions) {
    if (FPrintMe) {
        // As before a save: the page-layout component is handed the control, then the save
        // handlers finish what they hold.
        FPrintMe->GetVDData().DoBeforeSaving();
    }
    // Reset first, so that an early return or an exception below leaves the component marked as
    // not paginated.
    Ready = false;
    // Runs from 0 to 9999 and then starts again at 0, so the numbers can be compared for a change
    // but not for order.
    FormattingID = (FormattingID + 1) % 10000;
    TPrintableVD &pvd = GetPrintableVD();
    FreeHeaderFooterSidenotes();
    // Without a source or a style there is nothing to lay out: pages of an earlier run are removed
    // and the count is 0.
    if (!FPrintMe || !pvd.GetStyle()) {
        pvd.GetPrintData().Pages->Clear();
        return 0;
    }
    TCustomMainPtblVDData &data = pvd.GetPrintData();
    // Releases the printer canvas on the way out, including the return for a destination that is
    // not ready and an exception during pagination.
    const rtl::TScopeFinally finalize([&data] {
        if (data.PrinterCanvas) {
            data.DonePrinterCanvas(data.FOwnPrinterCanvas);
            data.PrinterCanvas = nullptr;
        }
    });
    pvd.InitFormatPages();
    if (!data.FIsDestinationReady) {
        return 0;
    }
    // Footnotes are prepared before the text is divided into pages and moved below it afterwards,
    // when the text on the pages is settled. Endnotes follow, since they begin on the last text
    // page.
    pvd.PrepareFootnotes();
    int32_t count = pvd.FormatPages();
    pvd.MoveFootnotesBelowText();
    {
        const TVDPaginationPass pass;
        // Adds the endnote part to the page count that is returned.
        count += pvd.FormatEndnotes();
    }
    PlaceSidenotes(data, data);
    if (TVDEndnoteList *endnotes = pvd.GetEndnotes()) {
        endnotes->PostFormat();
    }
    pvd.FinalizeFormatPages();
    // Set only when the steps above have run through without an exception.
    Ready = true;
    return count;
}

TVDPrintResult TVDPrint::Print(const rtl::UnicodeString &title, int32_t copies, bool collate) {
    return GetPrintableVD().Print(title, copies, collate);
}

TVDPrintResult TVDPrint::PrintPages(int32_t firstPgNo, int32_t lastPgNo,
                                    const rtl::UnicodeString &title, int32_t copies, bool collate) {
    return GetPrintableVD().PrintPages(firstPgNo, lastPgNo, title, copies, collate);
}

TVDPrintResult TVDPrint::ContinuousPrint() {
    return GetPrintableVD().ContinuousPrint();
}

// Also gives up the source, unlike the base Clear. Headers and footers stay set and lose just
// their sidenotes.
void TVDPrint::Clear() {
    DropSource();
    FreeHeaderFooterSidenotes();
}

void TVDPrint::DropSource() {
    ForgetSource();
    TCustomVDPrint::Clear();
}

// Cuts the links without emptying the pages. Both pointers are reset, so a repeated call, such as
// the destructor's after Clear, does nothing.
void TVDPrint::ForgetSource() {
    if (FClearHandlerHost) {
        FClearHandlerHost->UnRegisterClearHandler(this);
        FClearHandlerHost->RemoveFreeNotification(this);
        FClearHandlerHost = nullptr;
    }
    if (FPrintMe) {
        FPrintMe->RemoveFreeNotification(this);
        FPrintMe = nullptr;
    }
}

void TVDPrint::FreeHeaderFooterSidenotes() {
    GetPrintableVD().GetPrintableData().ForEachHeaderFooter(
        [](TVDHFType, TVDHeaderFooterVDData &hf) { hf.Sidenotes.reset(); });
}

void TVDPrint::SetHeader(TCustomVDFormattedData *vdData, TVDHFType headerType) {
    SetHeaderOrFooter(vdData, headerType, true);
}

void TVDPrint::SetFooter(TCustomVDFormattedData *vdData, TVDHFType footerType) {
    SetHeaderOrFooter(vdData, footerType, false);
}

void TVDPrint::SetHeaderOrFooter(TCustomVDFormattedData *vdData, TVDHFType hfType, bool isHeader) {
    // Other types are ignored, and the headers and footers already set stay as they are.
    if (hfType != vdhftNormal && hfType != vdhftFirstPage && hfType != vdhftEvenPages) {
        return;
    }
    TPrintableVDData &data = GetPrintableVD().GetPrintableData();
    std::unique_ptr<TVDHeaderFooterVDData> &slot = data.HeaderOrFooterSlot(hfType, isHeader);
    // The former header or footer is destroyed before a new one is made; a null vdData therefore
    // simply removes it.
    slot.reset();
    if (!vdData) {
        return;
    }
    slot = std::make_unique<TVDHeaderFooterVDData>(&GetPrintableVD(), vdData, &data);
    slot->ShareItemsFrom(*vdData);
    // The side margins are taken at this moment. After changing them in vdData, the header or
    // footer has to be set again.
    slot->FLeftMargin = vdData->GetLeftMargin();
    slot->FRightMargin = vdData->GetRightMargin();
}

rtl::TRect TVDPrint::GetHeaderRect(int32_t pageNo) {
    return HeaderOrFooterRect(pageNo, true);
}

rtl::TRect TVDPrint::GetFooterRect(int32_t pageNo) {
    return HeaderOrFooterRect(pageNo, false);
}

rtl::TRect TVDPrint::HeaderOrFooterRect(int32_t pageNo, bool isHeader) {
    TPrintableVDData &data = GetPrintableVD().GetPrintableData();
    // Without one of the normal type the answer is an empty rectangle, whichever page is asked
    // for.
    if (!data.GetHeaderOrFooter(vdhftNormal, isHeader)) {
        return {};
    }
    TVDHeaderFooterVDData *hf =
        isHeader ? data.GetHeaderForPage(pageNo) : data.GetFooterForPage(pageNo);
    if (!hf) {
        return {};
    }
    // The offsets DX and DY move the rectangle without changing its size: Left 100 and DX 20 give
    // a left edge at 120.
    const int32_t left = hf->Left + hf->DX, top = hf->Top + hf->DY;
    return rtl::Rect(left, top, left + hf->Width, top + hf->ShownHeight());
}

// The lengths keep the component's units: they are converted from the parameters' ones.
void TVDPrint::AssignDocParameters(const TVDDocParameters &docParameters) {
    // A left margin of 1 inch is stored as 25.4 in a component that works in millimetres; the
    // component's units do not change.
    const TVDUnits from = docParameters.Units;
    const TVDUnits to = GetUnits();
    TVDUnitsRect &m = GetMargins();
    m.Left = ConvertVDUnits(from, to, docParameters.LeftMargin);
    m.Right = ConvertVDUnits(from, to, docParameters.RightMargin);
    m.Top = ConvertVDUnits(from, to, docParameters.TopMargin);
    m.Bottom = ConvertVDUnits(from, to, docParameters.BottomMargin);
    SetHeaderY(ConvertVDUnits(from, to, docParameters.HeaderY));
    SetFooterY(ConvertVDUnits(from, to, docParameters.FooterY));
    SetMirrorMargins(docParameters.MirrorMargins);
    SetFacingPages(docParameters.FacingPages);
    SetTitlePage(docParameters.TitlePage);
}

void TVDPrint::ConvertToUnits(TVDUnits units) {
    const TVDUnits old = GetUnits();
    if (old == units) {
        return;
    }
    // The numbers change so that the physical lengths stay the same: 25.4 in millimetres becomes 1
    // in inches. The old unit is kept in a local, and the component's unit is switched after the
    // lengths are converted.
    GetMargins().ConvertToUnits(old, units);
    SetHeaderY(ConvertVDUnits(old, units, GetHeaderY()));
    SetFooterY(ConvertVDUnits(old, units, GetFooterY()));
    SetUnits(units);
}

// Resizes the bitmap to the page's size at screen resolution, whatever size it had before.
TVDPrintResult TVDPrint::MakePreview(int32_t pgNo, gfx::TBitmap &bmp) {
    const int32_t width = GetPreview100PercentWidth();
    const int32_t height = GetPreview100PercentHeight();
    bmp.SetSize(width, height);
    return DrawPreview(pgNo, bmp.GetCanvas(), rtl::Rect(0, 0, width, height));
}

// Keeps the bitmap's size and stretches the page over it. The axes scale independently, so a
// bitmap with other proportions than the page distorts it.
TVDPrintResult TVDPrint::MakeScaledPreview(int32_t pgNo, gfx::TBitmap &bmp) {
    return DrawPreview(pgNo, bmp.GetCanvas(), rtl::Rect(0, 0, bmp.GetWidth(), bmp.GetHeight()));
}

void TVDPrint::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    TCustomVDPrint::Notification(component, operation);
    if (operation != rtl::opRemove) {
        return;
    }
    // Comes before the test for the source, because the two can be the same control: ForgetSource
    // must then find no host and not call into one that is being destroyed.
    if (component == FClearHandlerHost) {
        // Its registry goes with it.
        FClearHandlerHost = nullptr;
    }
    if (component == FPrintMe) {
        ForgetSource();
        // The source's items are gone already: forget them without a look.
        vd->GetPrintData().StopSharingItems();
        TCustomVDPrint::Clear();
    }
}

} // namespace vizivodu
