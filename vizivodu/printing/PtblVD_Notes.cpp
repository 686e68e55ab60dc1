// Notes of the printing component: the footnote documents made before pagination and placed at
// the bottom of their pages, the endnotes laid out after the text on the last page of text and
// on sheets of their own, and the lists that hold them.
#include "vizivodu/printing/PtblVD.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/styles/VDStyle.h"

#include <algorithm>
#include <functional>

namespace vizivodu {

namespace {

// Lays out the notes of a source document for print and settles where each goes. PrepareFootnotes
// comes first, as it builds the sorted FFootnotes that GetFootnoteVDData searches.
// CalcFootnotesCoords then turns a page's references into FootnoteParts stacked up from the bottom
// margin, and MoveFootnotesBelowText pushes a stack down where the text reaches into it.
// FormatEndnotes takes over at FVDPrint->EndAt, where the text ends, and leaves the end of the
// last endnote there. Its Pages entries are what DrawPage and PartsCutOff read to tie a sheet to
// its endnotes.
TVDFootnoteItemInfo *NextFootnote(TCustomVDData *source, const TVDFootnoteItemInfo *footnote) {
    return static_cast<TVDFootnoteItemInfo *>(
        FindNextNote(source, footnote, &TVDFootnoteItemInfo::ClassInfo, false));
}

// A null endnote starts the walk: the loop in FormatEndnotes passes nullptr first, then the
// endnote it was given last, until null comes back.
TVDEndnoteItemInfo *NextEndnote(TCustomVDData *source, const TVDEndnoteItemInfo *endnote) {
    return static_cast<TVDEndnoteItemInfo *>(
        FindNextNote(source, endnote, &TVDEndnoteItemInfo::ClassInfo, false));
}

// The order is that of the addresses, not of the places in the text. std::less gives a total order
// even for pointers into unrelated objects, which a plain < does not promise.
int32_t CompareFootnotes(const TVDFootnoteItemInfo *a, const TVDFootnoteItemInfo *b) {
    if (a == b) {
        return 0;
    }
    return std::less<const TVDFootnoteItemInfo *>()(a, b) ? -1 : 1;
}

} // namespace

// ---- TVDFootnoteList ----

void TVDFootnoteList::SortByFootnotes() {
    Sort([](const TVDFootnotePtblVDData *a, const TVDFootnotePtblVDData *b) {
        return CompareFootnotes(a->Footnote, b->Footnote);
    });
}

TVDFootnotePtblVDData *TVDFootnoteList::FindByFootnote(const TVDFootnoteItemInfo *footnote) const {
    // The search compares with the same function, and with the entry on the same side, as
    // SortByFootnotes; a different order here would miss entries that are in the list.
    const rtl::Integer index =
        Find(footnote, [](const TVDFootnotePtblVDData *entry, const TVDFootnoteItemInfo *key) {
            return CompareFootnotes(entry->Footnote, key);
        });
    return index < 0 ? nullptr : Get(index);
}

// ---- Footnotes ----

TVDFootnotePtblVDData *
TCustomPrintableVD::GetFootnoteVDData(const TVDFootnoteItemInfo *footnote) const {
    // FFootnotes stays null until PrepareFootnotes finds a first footnote, so a source without
    // footnotes gives nullptr here.
    return FFootnotes ? FFootnotes->FindByFootnote(footnote) : nullptr;
}

// The pages hold the footnote documents too: their lists go with them.
void TCustomPrintableVD::FreeNotesLists() {
    TCustomMainPtblVDData &data = GetPrintData();
    for (int32_t p = 1; p <= data.GetPagesCount(); ++p) {
        // The parts point at documents that FFootnotes owns, so the pages let go of them before
        // the lists are destroyed below.
        data.Pages->Items(p - 1).FootnoteVDDataList.reset();
        data.Pages->Items(p - 1).FootnoteParts.clear();
    }
    FEndnotes.reset();
    FFootnotes.reset();
}

// Every footnote of the source gets a document formatted at the text width. The text width is
// that of the main text (the control's margins taken off), so that no footnote runs past the
// right edge of the text.
void TCustomPrintableVD::PrepareFootnotes() {
    // Stands before the early return, so it runs for a source without footnotes too.
    MeasureNoteSeparator();
    TCustomMainPtblVDData &data = GetPrintData();
    TCustomVDData *source = data.GetSourceVDDataForPrinting();
    if (!source || !NextFootnote(source, nullptr)) {
        return;
    }
    FFootnotes = std::make_unique<TVDFootnoteList>(FVDPrint);
    const rtl::TRect &m = data.TmpMNormal;
    // Page margins are already in printer pixels, the control's own are converted first. With a
    // page of 4800, margins of 300 on both sides and control margins of 50 each, the width is
    // 4100; margins wider than the page give 0.
    const int32_t width = std::max(0, data.GetPageWidth() - m.Left - m.Right -
                                          ScreenToDeviceX(LeftMargin, data.PrnSad) -
                                          ScreenToDeviceX(RightMargin, data.PrnSad));
    for (TVDFootnoteItemInfo *footnote = NextFootnote(source, nullptr); footnote;
         footnote = NextFootnote(source, footnote)) {
        auto document =
            std::make_unique<TVDFootnotePtblVDData>(this, &footnote->GetDocument(), &data);
        document->Footnote = footnote;
        document->ParentDrawsBack = true;
        document->Transparent = true;
        document->FColor = gfx::clNone;
        document->Left = m.Left;
        document->Width = width;
        // Only a starting position: PlaceFootnoteParts sets Top once the page is known, and the
        // room a note takes there comes from DocumentHeight, not from this Height.
        document->Top = 0;
        document->Height = 1;
        document->Format(true, false);
        FFootnotes->Add(std::move(document));
    }
    FFootnotes->SortByFootnotes();
}

void TCustomPrintableVD::CalcFootnotesCoords(TVDFootnoteRefList *references, int32_t pageNo) {
    if (!references) {
        return;
    }
    // The numbers and the stacking below both follow the order of this list, so it is sorted
    // before either.
    references->Sort();
    TCustomMainPtblVDData &data = GetPrintData();
    const int32_t left =
        data.GetPrintableAreaLeft(pageNo) + ScreenToDeviceX(LeftMargin, data.PrnSad);
    // A note with a sign of its own takes no number on its page either.
    int32_t number = 0;
    for (TVDFootnotePtblVDData *footnote : *references) {
        // For three notes of which the second has its own mark, IndexOnPage becomes 1, 1, 2: the
        // marked note repeats the number before it and the count goes on unbroken.
        footnote->Left = left;
        if (!footnote->Footnote || !footnote->Footnote->HasOwnMark()) {
            ++number;
        }
        footnote->IndexOnPage = number;
    }
    // For a page number outside the pages made so far the notes still get their Left and number,
    // but no parts are recorded.
    if (pageNo < 1 || pageNo > data.GetPagesCount()) {
        return;
    }
    std::vector<TVDFootnotePart> &parts = data.Pages->Items(pageNo - 1).FootnoteParts;
    // Parts left by an earlier call for this page are dropped, so a repeated call does not double
    // them. Carried parts stay, and stay ahead of the page's own notes.
    std::erase_if(parts, [](const TVDFootnotePart &part) { return !part.Carried; });
    for (TVDFootnotePtblVDData *footnote : *references) {
        parts.push_back({.Note = footnote, .Height = footnote->DocumentHeight});
    }
    PlaceFootnoteParts(pageNo);
}

// Stacks the parts upwards from the bottom margin, last part first, so the vector's order is the
// order from top to bottom. With the margin at 6000 and heights 200 and 300, the tops become 5500
// and 5700. pageNo must be an existing page, as it is not checked here.
void TCustomPrintableVD::PlaceFootnoteParts(int32_t pageNo) {
    TCustomMainPtblVDData &data = GetPrintData();
    std::vector<TVDFootnotePart> &parts = data.Pages->Items(pageNo - 1).FootnoteParts;
    int32_t y = data.GetPageHeight() - data.GetTmpMForPage(pageNo).Bottom;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        y -= part->Height;
        part->Top = y;
        // A note has one Top but may have parts on several pages, so only the part on the
        // reference page sets it; the others keep their place in the part alone.
        if (part->OnReferencePage()) {
            part->Note->Top = y;
        }
    }
}

void TCustomPrintableVD::MoveFootnotesBelowText() {
    TCustomMainPtblVDData &data = GetPrintData();
    for (int32_t p = 1; p <= data.GetPagesCount(); ++p) {
        std::vector<TVDFootnotePart> &parts = data.Pages->Items(p - 1).FootnoteParts;
        if (parts.empty()) {
            continue;
        }
        // Text ending at 5600 with a separator of 40 and a first part at 5500 gives a shift of
        // 140. A shift of zero or less means the notes already stand clear, and they are never
        // moved up.
        const int32_t shift = data.TextBottomOnPage(p) + FNoteSeparatorHeight - parts.front().Top;
        if (shift <= 0) {
            continue;
        }
        for (TVDFootnotePart &part : parts) {
            part.Top += shift;
            if (part.OnReferencePage()) {
                part.Note->Top = part.Top;
            }
        }
    }
}

// ---- Endnotes ----

int32_t TCustomPrintableVD::EndnoteLimit(int32_t pageNo, int32_t &available) {
    // Gives the height endnotes may use on a page, while available receives the height it would
    // have without footnotes.
    TCustomMainPtblVDData &data = GetPrintData();
    const rtl::TRect &m = data.GetTmpMForPage(pageNo);
    const int32_t margins = data.TmpTMPix + data.TmpBMPix;
    available = data.GetPageHeight() - (margins + m.Top + m.Bottom);
    // pageNo may lie beyond the last page, since FormatEndnotes asks about sheets that are still
    // to come; these have no footnotes to look for.
    if (pageNo <= data.GetPagesCount() && !data.Pages->Items(pageNo - 1).FootnoteParts.empty()) {
        // The footnotes' top is measured from the page's edge, so the top margin comes off too.
        // With the footnotes at 5000, a separator of 40, a top margin of 300 and 100 for the other
        // margins, the limit is 4560.
        return data.FootnotesTopOnPage(pageNo) - FNoteSeparatorHeight - m.Top - margins;
    }
    return available;
}

// Each endnote follows the one before (the first the text, below a separator); one whose
// beginning does not fit starts on a sheet of its own, and one that runs on takes further
// sheets. Pages records for each sheet the endnote it continues or begins.
int32_t TCustomPrintableVD::FormatEndnotes() {
    TCustomMainPtblVDData &data = GetPrintData();
    const int32_t last = data.GetPagesCount();
    if (last == 0 || !FVDPrint) {
        return 0;
    }
    int32_t available = 0;
    int32_t limit = EndnoteLimit(last, available);
    TCustomVDData *source = data.GetSourceVDDataForPrinting();
    if (FVDPrint->IgnoreEndnotes() || !source || !NextEndnote(source, nullptr)) {
        if (!data.Pages->Items(last - 1).FootnoteParts.empty()) {
            // Footnotes stand at the foot of the page, so without endnotes the page counts as used
            // down to its full height.
            FVDPrint->EndAt = available;
        }
        return 0;
    }
    GetStyle()->ApplyStyle(*data.PrinterCanvas, 0, vdbdUnspecified, {}, nullptr);
    const int32_t separator = FNoteSeparatorHeight;
    int32_t y = FVDPrint->EndAt + separator;
    int32_t sheet = last;
    FEndnotes = std::make_unique<TVDEndnoteList>(FVDPrint);
    const TVDScreenAndDevice sad = data.PrnSad;
    for (TVDEndnoteItemInfo *endnote = NextEndnote(source, nullptr); endnote;
         endnote = NextEndnote(source, endnote)) {
        // The count before Add is the index this endnote will have, and the Pages entries store it
        // ahead of time.
        const int32_t index = FEndnotes->GetCount();
        auto document = std::make_unique<TVDEndnotePtblVDData>(this, endnote);
        document->Format_(false, true, false, 0, data.PrinterCanvas, false, true, false, false,
                          false);
        int32_t room = limit - y;
        const bool newSheet = !document->CanPlaceFirstPageHere(room, false, sad, false, false);
        if (newSheet) {
            limit = EndnoteLimit(++sheet, available);
            y = separator;
            document->FromNewPage = true;
        }
        // The last page of text: no endnote when the first begins on a sheet of its own.
        if (index == 0) {
            FEndnotes->Pages.Add(std::make_unique<TVDEndnotePage>(newSheet ? TVDEndnotePage{-1, -1}
                                                                           : TVDEndnotePage{0, 1}));
        }
        if (newSheet) {
            // Entry 0 stands for the last page of text. If the first endnote fits there and the
            // second needs a sheet, Pages holds {0, 1} and {1, 1}; if already the first needs one,
            // it holds {-1, -1} and {0, 1}.
            FEndnotes->Pages.Add(std::make_unique<TVDEndnotePage>(TVDEndnotePage{index, 1}));
        }
        document->StartAt = y;
        document->NextStartAt = separator;
        // An endnote without draw items is never paginated; this value then stays, and the next
        // endnote starts at the same height.
        document->EndAt = y;
        // sheet and limit go by reference, so the next endnote continues on the sheet where this
        // one ended.
        PaginateEndnote(*document, index, sheet, limit);
        y = document->EndAt;
        FEndnotes->Add(std::move(document));
    }
    FVDPrint->EndAt = y;
    return EndnoteSheets();
}

int32_t TCustomPrintableVD::EndnoteSheets() const {
    // The entry for the last page of text is not an added sheet, hence the one less.
    return FEndnotes ? std::max(0, FEndnotes->Pages.GetCount() - 1) : 0;
}

// Every page of the endnote after its first takes a sheet of its own.
void TCustomPrintableVD::PaginateEndnote(TVDEndnotePtblVDData &document, int32_t index,
                                         int32_t &sheet, int32_t &limit) {
    int32_t available = 0;
    // These live outside the loop because they carry the position from one page to the next: each
    // FormatNextPage call resumes where the last one stopped, and the loop ends when i has passed
    // the last draw item.
    int32_t i = 0, startAt = 0, startY = 0, y = 0;
    bool splitting = false;
    while (i < document.DrawItems.Count()) {
        // The caller has already set the limit and the Pages entry for the first page, so only
        // later pages ask for a sheet.
        if (document.GetPagesCount() > 0) {
            limit = EndnoteLimit(++sheet, available);
            FEndnotes->Pages.Add(
                std::make_unique<TVDEndnotePage>(TVDEndnotePage{index, document.GetPagesCount()}));
        }
        TVDFootnoteListPtr none;
        int32_t maxHeight = limit;
        document.FormatNextPage(i, startAt, startY, y, splitting, maxHeight, none, false);
    }
}

// ---- TVDEndnoteList ----

TVDEndnoteList::~TVDEndnoteList() {
    Pages.Clear();
    Clear();
}

void TVDEndnoteList::PostFormat() {
    // The global number of the last page of text. With 12 pages in all and 3 entries, g starts at
    // 10 and the sheets are 11 and 12.
    int32_t g = FOwner->GetPagesCount() - Pages.GetCount() + 1;
    for (rtl::Integer k = 0; k < GetCount(); ++k) {
        TVDEndnotePtblVDData &endnote = *Get(k);
        const int32_t newSheet = endnote.FromNewPage ? 1 : 0;
        endnote.PostFormat(g + newSheet);
        // Moves g to the page where this endnote ends, since the next may begin there. An endnote
        // of two pages on a new sheet after page 10 starts at 11 and leaves g at 12.
        g += newSheet + endnote.GetPageCountAtLeastOne() - 1;
    }
}

void TVDEndnoteList::DrawPage(int32_t globalPageNo, int32_t, int32_t, int32_t pageNo,
                              gfx::TCanvas &canvas, bool preview, bool correction) {
    if (pageNo < 0 || pageNo >= Pages.GetCount()) {
        return;
    }
    const TVDEndnotePage &page = *Pages.Get(pageNo);
    // The {-1, -1} entry of a last text page without endnotes ends here.
    if (page.Index < 0 || page.Index >= GetCount()) {
        return;
    }
    TCustomPrintableVD &control = FOwner->GetVD();
    TVDEndnotePtblVDData &endnote = *Get(page.Index);
    const bool ownSheet = page.Page > 1 || endnote.FromNewPage;
    if (pageNo == 0 || ownSheet) {
        control.DrawNoteSeparatorAbove(globalPageNo, endnote.TextTop(page.Page, globalPageNo),
                                       canvas, ownSheet);
    }
    endnote.DrawPage(page.Page, globalPageNo, canvas, preview, correction);
    if (page.Page < endnote.GetPageCountAtLeastOne()) {
        return;
    }
    // Endnotes that begin further down the same sheet have no entry of their own, so they are
    // found by walking on. The walk stops before one that starts a new sheet and after one that
    // runs on to the next.
    for (rtl::Integer k = page.Index + 1; k < GetCount(); ++k) {
        TVDEndnotePtblVDData &next = *Get(k);
        if (next.FromNewPage) {
            break;
        }
        next.DrawPage(1, globalPageNo, canvas, preview, correction);
        if (next.GetPageCountAtLeastOne() > 1) {
            break;
        }
    }
}

// An endnote line or object taller than the sheet runs past it.
int32_t TVDEndnoteList::PartsCutOff(int32_t globalPageNo, int32_t pageNo) {
    if (pageNo < 0 || pageNo >= Pages.GetCount()) {
        return 0;
    }
    const TVDEndnotePage &page = *Pages.Get(pageNo);
    if (page.Index < 0 || page.Index >= GetCount()) {
        return 0;
    }
    TVDEndnotePtblVDData &endnote = *Get(page.Index);
    if (page.Page < 1 || page.Page > endnote.GetPagesCount()) {
        return 0;
    }
    // The end is compared with the edge of the paper, not with the bottom margin.
    const int32_t bottom = endnote.TextTop(page.Page, globalPageNo) +
                           endnote.Pages->Items(page.Page - 1).DocumentHeight;
    return bottom > FOwner->GetVD().GetPrintData().GetPageHeight() ? 1 : 0;
}

} // namespace vizivodu
