// Notes on pages: the footnote lists of pages, footnotes joining and leaving them during
// pagination, the footnotes drawn at the bottom of a page, and the endnote documents.
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/printing/PtVDData_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "vizivodu/document/VDNotes.h"
#include "vizivodu/printing/PtblVD.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Keeps a page's list of footnotes and the height left for its text in step while the paginator
// places lines and moves them on. Adding a reference appends its note document, takes its height
// off and records where the reference stands; removing reverses the list and height changes, and a
// separate trial walk only counts heights. Drawing later reads the recorded reference to decide
// whether a note belongs to the printed items. Endnote documents paginate on their own but take
// margins, canvas and resolution from the main document.
TVDFootnoteItemInfo *FootnoteOf(TCustomVDData &doc, const TVDDrawLineInfo &d) {
    return dynamic_cast<TVDFootnoteItemInfo *>(doc.GetItem(d.ItemNo));
}

} // namespace

// ---- TVDFootnoteRefList ----

void TVDFootnoteRefList::Sort() {
    // Stable, so notes with equal counters stay in the order in which they were added.
    std::stable_sort(begin(), end(),
                     [](const TVDFootnotePtblVDData *a, const TVDFootnotePtblVDData *b) {
                         return a->Footnote->Counter < b->Footnote->Counter;
                     });
}

int32_t TVDFootnoteRefList::GetFootnoteIndex(const TVDFootnoteItemInfo *footnote) const {
    // Matches by the item's identity, not by its number, and starts at the end, where
    // AddFootnotesOfDrawItems appends.
    for (int32_t i = static_cast<int32_t>(size()) - 1; i >= 0; --i) {
        if ((*this)[static_cast<size_t>(i)]->Footnote == footnote) {
            return i;
        }
    }
    return -1;
}

// Changes the list alone: no height is given back, unlike in RemoveFootnotesOfDrawItems, and a
// note that is not listed leaves the list as it was.
void TVDFootnoteRefList::DeleteByFootnote(const TVDFootnoteItemInfo *footnote) {
    const int32_t index = GetFootnoteIndex(footnote);
    if (index >= 0) {
        erase(begin() + index);
    }
}

// ---- Footnotes in pagination ----

void TCustomPrintableVDData::DoCalcFootnotesCoords(TVDFootnoteRefList *references, int32_t pageNo) {
    auto *control = dynamic_cast<TCustomPrintableVD *>(ViziVodu());
    // Other documents, such as notes or table cells, can belong to the same control; only the
    // control's own document passes here.
    if (control && &control->GetVDData() == this) {
        control->CalcFootnotesCoords(references, pageNo);
    }
}

int32_t TCustomMultiPagePtblVDData::GetNoteSeparatorHeight() {
    auto *control = dynamic_cast<TCustomPrintableVD *>(ViziVodu());
    return control ? control->GetNoteSeparatorHeight() : 0;
}

TVDFootnotePtblVDData *
TCustomMultiPagePtblVDData::GetFootnoteVDData(const TVDFootnoteItemInfo *footnote) {
    auto *control = dynamic_cast<TCustomPrintableVD *>(ViziVodu());
    return control ? control->GetFootnoteVDData(footnote) : nullptr;
}

void TCustomMultiPagePtblVDData::AddFootnotesOfDrawItems(int32_t first, int32_t last,
                                                         TVDFootnoteListPtr &list, int32_t &height,
                                                         bool changeHeight) {
    // Both ends are inclusive and clamped to the draw items. For example, with 500 left, a
    // separator of 10 and notes of 40 and 30, height goes to 450 and then to 420. It may fall
    // below zero; the caller compares it with the line's bottom afterwards.
    for (int32_t k = std::max(first, 0); k <= last && k < DrawItems.Count(); ++k) {
        TVDDrawLineInfo &d = *DrawItems[k];
        if (auto *multi = dynamic_cast<TVDMultiDrawItemInfo *>(&d)) {
            multi->AddAllFootnotes(list, height, changeHeight);
            continue;
        }
        TVDFootnoteItemInfo *footnote = FootnoteOf(*this, d);
        // A note already listed is not charged twice. This matters because TVDPaginator::Run adds
        // a line's notes before it finds that the line does not fit, and BreakSearch may add the
        // same line again when the page has to keep it.
        if (!footnote || (list && list->GetFootnoteIndex(footnote) >= 0)) {
            continue;
        }
        TVDFootnotePtblVDData *document = GetFootnoteVDData(footnote);
        if (!document) {
            continue;
        }
        // GetReferenceRootItemNo starts from this pair. The document may be a table cell's, so the
        // index has meaning only together with it.
        document->FootnoteItemVDData = this;
        document->FootnoteDItemNo = k;
        if (auto *reference = dynamic_cast<TVDFootnoteDrawItem *>(&d)) {
            reference->DocumentVDData = document;
        }
        // A null list stands for a page without notes, so creating the list is the moment to
        // charge the separator, exactly once.
        if (!list) {
            list = std::make_unique<TVDFootnoteRefList>();
            if (changeHeight) {
                height -= GetNoteSeparatorHeight();
            }
        }
        list->push_back(document);
        if (changeHeight) {
            height -= document->DocumentHeight;
        }
    }
}

void TCustomMultiPagePtblVDData::RemoveFootnotesOfDrawItems(int32_t first, int32_t last,
                                                            TVDFootnoteListPtr &list,
                                                            int32_t &height, bool changeHeight) {
    // The list is tested on each round because removing its last note resets it to null, here or
    // inside a multi-page item.
    for (int32_t k = std::max(first, 0); k <= last && k < DrawItems.Count() && list; ++k) {
        TVDDrawLineInfo &d = *DrawItems[k];
        if (auto *multi = dynamic_cast<TVDMultiDrawItemInfo *>(&d)) {
            multi->RemoveAllFootnotes(list, height, changeHeight);
            continue;
        }
        TVDFootnoteItemInfo *footnote = FootnoteOf(*this, d);
        const int32_t index = footnote ? list->GetFootnoteIndex(footnote) : -1;
        if (index < 0) {
            continue;
        }
        // The height must be read before the erase, after which the index points at another note
        // or past the end. It cancels what was charged only while DocumentHeight is the same as
        // when the note was added.
        if (changeHeight) {
            height += (*list)[static_cast<size_t>(index)]->DocumentHeight;
        }
        list->erase(list->begin() + index);
        // Back to null rather than left empty, so that the next note added pays for the separator
        // again. In the example above, 420 returns to 460 after the first note and to 500 after
        // the second.
        if (list->empty()) {
            list.reset();
            if (changeHeight) {
                height += GetNoteSeparatorHeight();
            }
        }
    }
}

void TCustomMultiPagePtblVDData::DecHeightByFootnotesOfDrawItems(int32_t first, int32_t last,
                                                                 int32_t &height,
                                                                 bool &hasFootnotes) {
    // A trial without a list: hasFootnotes carries the separator's state between calls, since
    // CanPlaceFirstPageHere asks one draw item at a time. Once height is negative the walk stops,
    // so the result then shows that the notes do not fit, not by how much.
    for (int32_t k = std::max(first, 0); k <= last && k < DrawItems.Count() && height >= 0; ++k) {
        TVDDrawLineInfo &d = *DrawItems[k];
        if (auto *multi = dynamic_cast<TVDMultiDrawItemInfo *>(&d)) {
            multi->DecHeightByFootnotes(height, hasFootnotes);
            continue;
        }
        TVDFootnoteItemInfo *footnote = FootnoteOf(*this, d);
        TVDFootnotePtblVDData *document = footnote ? GetFootnoteVDData(footnote) : nullptr;
        if (!document) {
            continue;
        }
        if (!hasFootnotes) {
            height -= GetNoteSeparatorHeight();
            hasFootnotes = true;
        }
        height -= document->DocumentHeight;
    }
}

// ---- TVDFootnotePtblVDData ----

int32_t TVDFootnotePtblVDData::GetReferenceRootItemNo() const {
    TCustomVDFormattedData *doc = FootnoteItemVDData;
    // A note not yet tied to a reference, or whose index lies outside the draw items, answers -1,
    // which DrawFootnotes compares with the printed range like any other number.
    if (!doc || FootnoteDItemNo < 0 || FootnoteDItemNo >= doc->DrawItems.Count()) {
        return -1;
    }
    return RootItemNo(doc, doc->DrawItems[FootnoteDItemNo]->ItemNo, *GetMainPrintData());
}

// ---- Footnotes on a page ----

// Each footnote piece whose note's reference is printed, at its place; the separator above the
// first when that one is printed, across the text's width above a note carried over.
void TCustomMainPtblVDData::DrawFootnotes(int32_t globalPageNo, gfx::TCanvas &canvas,
                                          bool preview) {
    if (globalPageNo < 1 || globalPageNo > GetPagesCount()) {
        return;
    }
    const std::vector<TVDFootnotePart> &parts = Pages->Items(globalPageNo - 1).FootnoteParts;
    // Starts as an empty range, which no item number can fall into.
    int32_t minItemNo = 0, maxItemNo = -1;
    GetPrintableItemsRange(minItemNo, maxItemNo);
    TCustomVDPrint *print = GetVDPrint();
    const bool correction = print && print->PreviewCorrection;
    TCustomPrintableVD &control = GetPrintableControl();
    const int32_t left =
        GetPrintableAreaLeft(globalPageNo) + ScreenToDeviceX(control.LeftMargin, PrnSad);
    for (size_t k = 0; k < parts.size(); ++k) {
        TVDFootnotePtblVDData &footnote = *parts[k].Note;
        const int32_t itemNo = footnote.GetReferenceRootItemNo();
        if (itemNo < minItemNo || itemNo > maxItemNo) {
            continue;
        }
        // A note shown on several pages stands at each page's place in turn.
        footnote.Left = left;
        footnote.Top = parts[k].Top;
        // TFootnoteFlow::Piece sets no page number for a note placed whole without pages of its
        // own, so the number is raised to at least 1.
        footnote.DrawPage(std::max(parts[k].PageNo, 1), globalPageNo, canvas, preview, correction);
        if (k == 0) {
            control.DrawNoteSeparatorAbove(globalPageNo, parts[k].Top, canvas, parts[k].Carried);
        }
    }
}

// ---- TVDEndnotePtblVDData ----

TVDEndnotePtblVDData::TVDEndnotePtblVDData(TCustomPrintableVD *viziVodu,
                                           TVDEndnoteItemInfo *endnote)
    : TCustomMultiPagePtblVDData(viziVodu), Endnote(endnote) {
    Pages = std::make_unique<TVDPageCollection>();
    ParentDrawsBack = true;
    ShareItemsFrom(endnote->GetDocument());
}

TVDEndnotePtblVDData::~TVDEndnotePtblVDData() {
    ClearTemporal();
}

TCustomMainPtblVDData &TVDEndnotePtblVDData::GetMainPrintData() const {
    // The cast is unchecked: it relies on the constructor, which accepts only a
    // TCustomPrintableVD.
    return static_cast<TCustomPrintableVD &>(*ViziVodu()).GetPrintData();
}

void TVDEndnotePtblVDData::AdjustEndAt(int32_t pageCount) {
    // TVDPaginator::Close calls this right after SetEndAt with the last page's height, turning
    // that height into a position below the page's text top. A height of 200 with StartAt 300 ends
    // at 500 on a single page; with more pages NextStartAt is added instead.
    EndAt += pageCount == 1 ? StartAt : NextStartAt;
}

// The two numbers differ in use: globalPageNo picks the margins of the printed page, while pageNo,
// the endnote's own, picks the offset at which its text begins there.
int32_t TVDEndnotePtblVDData::TextTop(int32_t pageNo, int32_t globalPageNo) {
    TCustomMainPtblVDData &main = GetMainPrintData();
    return main.GetTmpMForPage(globalPageNo).Top + main.TmpTMPix +
           (pageNo <= 1 ? StartAt : NextStartAt);
}

int32_t TVDEndnotePtblVDData::GetTopCoord(int32_t pageNo, int32_t globalPageNo) {
    // With a top margin of 100, TmpTMPix 20 and StartAt 300, the text top is 420, so a base
    // coordinate of 700 becomes 280. GetTopCoord2 shifts by the same amount.
    return TCustomMultiPagePtblVDData::GetTopCoord(pageNo, globalPageNo) -
           TextTop(pageNo, globalPageNo);
}

int32_t TVDEndnotePtblVDData::GetTopCoord2(int32_t pageNo, int32_t globalPageNo) {
    return TCustomMultiPagePtblVDData::GetTopCoord2(pageNo, globalPageNo) -
           TextTop(pageNo, globalPageNo);
}

int32_t TVDEndnotePtblVDData::GetPrintableAreaLeft(int32_t pageNo) {
    return GetMainPrintData().GetPrintableAreaLeft(pageNo);
}

int32_t TVDEndnotePtblVDData::GetPrintableAreaTop(int32_t pageNo) {
    return GetMainPrintData().GetPrintableAreaTop(pageNo);
}

TVDScreenAndDevice TVDEndnotePtblVDData::GetPrintSaD() {
    // The paginator splits multi-page items with this resolution, so it has to be the main
    // document's for both to measure alike.
    return GetMainPrintData().PrnSad;
}

gfx::TCanvas *TVDEndnotePtblVDData::GetCanvas() {
    return GetMainPrintData().PrinterCanvas;
}

std::unique_ptr<gfx::TCanvas> TVDEndnotePtblVDData::InitPrinterCanvas() {
    return GetMainPrintData().InitPrinterCanvas();
}

TVDColorMode TVDEndnotePtblVDData::GetColorMode() {
    return GetMainPrintData().ColorMode;
}

TCustomVDData *TVDEndnotePtblVDData::GetSourceVDDataForPrinting() {
    return &Endnote->GetDocument();
}

// The control's flags without the root's: the endnote asks the main document as its parent.
TVDFlags TVDEndnotePtblVDData::GetFlags() {
    TVDFlags flags = TCustomMultiPagePtblVDData::GetFlags();
    flags.Exclude(vdflRoot);
    return flags;
}

TVDFontInfoCache *TVDEndnotePtblVDData::GetFontInfoCache(gfx::TCanvas &canvas,
                                                         gfx::TCanvas &formatCanvas,
                                                         TCustomVDFormattedData *vdData) {
    // A null vdData is replaced by this endnote, so the main document is told which document asks.
    return GetMainPrintData().GetFontInfoCache(canvas, formatCanvas, vdData ? vdData : this);
}

std::unique_ptr<TVDDrawLineInfo>
TVDFootnoteItemInfo::CreatePrintingDrawItem(TCustomVDData *vdData, int32_t paraNo,
                                            PVDScreenAndDevice sad) {
    const TVDStyle *style = ParentStyle();
    if (style && style->GetFootnotePageReset()) {
        // With numbering restarted on each page, the reference needs a draw item that can hold its
        // note's document; AddFootnotesOfDrawItems fills that in when the line is placed. Without
        // a style the base class decides.
        return std::make_unique<TVDFootnoteDrawItem>();
    }
    return TVDFootOrEndnoteItemInfo::CreatePrintingDrawItem(vdData, paraNo, sad);
}

} // namespace vizivodu
