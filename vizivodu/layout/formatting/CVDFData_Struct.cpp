// Structure queries of the formatted document: hidden items, the nearest shown items, visible
// paragraph and line starts, the paragraph style as shown, and what a draw item starts or ends.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/layout/formatting/CVDFData_DrawItemPara.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"

#include <algorithm>
#include <cstdint>

namespace vizivodu {

// ---- Hidden items ----

bool TCustomVDFormattedData::IsItemInfoHiddenInView(TCustomVDItemInfo &item) {
    if (GetOptions().Contains(vdoShowHiddenText)) {
        return false;
    }
    if (item.IsText()) {
        TVDStyle *style = GetVDStyle();
        return style && style->GetTextStyles()
                            .GetItem(GetActualStyle(item))
                            .GetOptions()
                            .Contains(vdteoHidden);
    }
    return item.IsHiddenNonText();
}

bool TCustomVDFormattedData::KeepItemHiddenInView(int32_t itemNo) {
    const uint64_t pass = TVDPaginationPass::Current();
    if (pass == 0 || itemNo < 0 || itemNo >= ItemCount()) {
        return FindItemHiddenInView(itemNo);
    }
    // Layout passes ask this of each item some twenty times (line starts, paragraph styles,
    // word ends), each time through the item's style.
    if (FHiddenPass != pass || FHiddenInView.size() != size_t(ItemCount())) {
        FHiddenInView.resize(size_t(ItemCount()));
        FHiddenGeneration = NextKeptGeneration(FHiddenGeneration, UINT32_MAX >> 2);
        if (FHiddenGeneration == 1) {
            std::fill(FHiddenInView.begin(), FHiddenInView.end(), 0);
        }
        FHiddenPass = pass;
    }
    uint32_t &known = FHiddenInView[size_t(itemNo)];
    if (known >> 2 != FHiddenGeneration) {
        known = FHiddenGeneration << 2 | (FindItemHiddenInView(itemNo) ? 2 : 1);
    }
    return (known & 3) == 2;
}

// Generation 0 is never used, so that a new entry is of no generation; after the last one the
// caller clears its list and starts again at 1.
uint32_t TCustomVDFormattedData::NextKeptGeneration(uint32_t generation, uint32_t limit) {
    return generation >= limit ? 1 : generation + 1;
}

bool TCustomVDFormattedData::FindItemHiddenInView(int32_t itemNo) {
    if (GetOptions().Contains(vdoShowHiddenText)) {
        return false;
    }
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (item->StyleNo == StyleNoListMarker) {
        for (int32_t i = itemNo + 1; i < ItemCount() && !IsFromNewLine(i); ++i) {
            if (!IsItemInfoHiddenInView(*GetItem(i))) {
                return false;
            }
        }
        return true;
    }
    return IsItemInfoHiddenInView(*item);
}

bool TCustomVDFormattedData::IsLineHiddenFromItem(int32_t itemNo) {
    if (!IsItemHiddenInView(itemNo)) {
        return false;
    }
    for (int32_t i = itemNo + 1; i < ItemCount() && !IsFromNewLine(i); ++i) {
        if (!IsItemHiddenInView(i)) {
            return false;
        }
    }
    return true;
}

// ---- Nearest shown items ----

int32_t TCustomVDFormattedData::GetPrevVisibleItemNo(int32_t itemNo) {
    for (int32_t i = itemNo - 1; i >= 0; --i) {
        if (!IsItemHiddenInView(i)) {
            return i;
        }
    }
    return -1;
}

int32_t TCustomVDFormattedData::GetNextVisibleItemNo(int32_t itemNo) {
    for (int32_t i = itemNo + 1; i < ItemCount(); ++i) {
        if (!IsItemHiddenInView(i)) {
            return i;
        }
    }
    return -1;
}

int32_t TCustomVDFormattedData::GetFirstVisibleItemNo() {
    return GetNextVisibleItemNo(-1);
}

int32_t TCustomVDFormattedData::GetLastVisibleItemNo() {
    return GetPrevVisibleItemNo(ItemCount());
}

namespace {

// A shown item opens a visible paragraph (line) when the item itself does, or when the hidden
// run before it (possibly empty) starts at the document's start or right after a full-width
// item, or when the run's first item opens one.
template <class Test> bool IsVisibleStart(TCustomVDFormattedData &doc, int32_t itemNo, Test opens) {
    if (opens(itemNo)) {
        return true;
    }
    if (doc.GetOptions().Contains(vdoShowHiddenText) || doc.IsItemHiddenInView(itemNo)) {
        return false;
    }
    int32_t first = itemNo;
    while (first > 0 && doc.IsItemHiddenInView(first - 1)) {
        --first;
    }
    if (first == 0 || IsFullWidthItem(*doc.GetItem(first - 1))) {
        return true;
    }
    return opens(first);
}

} // namespace

bool TCustomVDFormattedData::IsVisibleParaStart(int32_t itemNo) {
    return IsVisibleStart(*this, itemNo, [this](int32_t i) { return IsParaStart(i); });
}

bool TCustomVDFormattedData::IsVisibleFromNewLine(int32_t itemNo) {
    return IsVisibleStart(*this, itemNo, [this](int32_t i) { return IsFromNewLine(i); });
}

bool TCustomVDFormattedData::IsNextVisibleParaStart(int32_t itemNo) {
    const int32_t next = GetNextVisibleItemNo(itemNo);
    return next < 0 || IsVisibleParaStart(next);
}

bool TCustomVDFormattedData::IsNextVisibleFromNewLine(int32_t itemNo) {
    const int32_t next = GetNextVisibleItemNo(itemNo);
    return next < 0 || IsVisibleFromNewLine(next);
}

int32_t TCustomVDFormattedData::GetVisibleParaStart(int32_t itemNo) {
    while (itemNo > 0 && !IsVisibleParaStart(itemNo)) {
        --itemNo;
    }
    return itemNo;
}

int32_t TCustomVDFormattedData::GetVisibleLineStart(int32_t itemNo) {
    while (itemNo > 0 && !IsVisibleFromNewLine(itemNo)) {
        --itemNo;
    }
    return itemNo;
}

void TCustomVDFormattedData::ExpandToVisiblePara(int32_t firstItemNo, int32_t lastItemNo,
                                                 int32_t &newFirstItemNo, int32_t &newLastItemNo) {
    newFirstItemNo = firstItemNo;
    while (newFirstItemNo > 0 &&
           (IsItemHiddenInView(newFirstItemNo) || !IsVisibleParaStart(newFirstItemNo))) {
        --newFirstItemNo;
    }
    newLastItemNo = lastItemNo + 1;
    while (newLastItemNo < ItemCount() &&
           (IsItemHiddenInView(newLastItemNo) || !IsVisibleParaStart(newLastItemNo))) {
        ++newLastItemNo;
    }
    --newLastItemNo;
}

void TCustomVDFormattedData::ExpandToVisibleLine(int32_t firstItemNo, int32_t lastItemNo,
                                                 int32_t &newFirstItemNo, int32_t &newLastItemNo) {
    newFirstItemNo = firstItemNo;
    while (newFirstItemNo > 0 &&
           (IsItemHiddenInView(newFirstItemNo) || !IsVisibleFromNewLine(newFirstItemNo))) {
        --newFirstItemNo;
    }
    newLastItemNo = lastItemNo + 1;
    while (newLastItemNo < ItemCount() &&
           (IsItemHiddenInView(newLastItemNo) || !IsVisibleFromNewLine(newLastItemNo))) {
        ++newLastItemNo;
    }
    --newLastItemNo;
}

// ---- Paragraph style as shown ----

namespace {

thread_local int32_t PaginationPassDepth = 0;
thread_local uint64_t PaginationPassesBegun = 0;

} // namespace

TVDPaginationPass::TVDPaginationPass() {
    if (PaginationPassDepth++ == 0) {
        FCurrent = ++PaginationPassesBegun;
    }
}

TVDPaginationPass::~TVDPaginationPass() {
    if (--PaginationPassDepth == 0) {
        FCurrent = 0;
    }
}

int32_t TCustomVDFormattedData::GetVisibleItemPara(int32_t itemNo) {
    const uint64_t pass = TVDPaginationPass::Current();
    if (pass == 0 || itemNo < 0 || itemNo >= ItemCount()) {
        return GetVisibleItemParaAfter(itemNo, -1, -1);
    }
    const int32_t own = GetItem(itemNo)->ParaNo;
    if (GetOptions().Contains(vdoShowHiddenText) || IsItemHiddenInView(itemNo)) {
        return own;
    }
    if (FShownParasPass != pass || FShownParas.size() != size_t(ItemCount())) {
        FShownParas.resize(size_t(ItemCount()));
        FShownParasGeneration = NextKeptGeneration(FShownParasGeneration, UINT32_MAX);
        if (FShownParasGeneration == 1) {
            std::fill(FShownParas.begin(), FShownParas.end(), TShownPara{});
        }
        FShownParasPass = pass;
    }
    const TShownPara known = FShownParas[size_t(itemNo)];
    return known.Generation == FShownParasGeneration ? known.Para : FindShownPara(itemNo);
}

// The walk back from a shown item stops at the first shown item that settles its answer: one
// that starts a paragraph, one followed by a hidden paragraph start, or one whose answer is
// known. Every shown item it passed over has the same answer, and keeps it for the pass. A walk
// that runs off the document's start answers the paragraph of the document's first shown item,
// as each line's walk from the line before answers it (GetVisibleItemParaAfter).
int32_t TCustomVDFormattedData::FindShownPara(int32_t itemNo) {
    int32_t para = GetItem(itemNo)->ParaNo;
    int32_t stop = -1; // the walk's last item whose answer it did not settle
    for (int32_t j = itemNo; j >= 0; --j) {
        if (IsItemHiddenInView(j)) {
            continue;
        }
        if (j < itemNo && IsParaStart(j + 1)) {
            para = GetItem(j + 1)->ParaNo;
            stop = j;
            break;
        }
        if (j < itemNo && FShownParas[size_t(j)].Generation == FShownParasGeneration) {
            para = FShownParas[size_t(j)].Para;
            stop = j;
            break;
        }
        para = GetItem(j)->ParaNo;
        if (IsParaStart(j)) {
            stop = j - 1;
            break;
        }
    }
    for (int32_t k = itemNo; k > stop; --k) {
        if (!IsItemHiddenInView(k)) {
            FShownParas[size_t(k)] = {FShownParasGeneration, para};
        }
    }
    return para;
}

int32_t TCustomVDFormattedData::GetVisibleItemParaAfter(int32_t itemNo, int32_t from,
                                                        int32_t fromPara) {
    int32_t start = 0;
    return WalkToShownPara(*this, itemNo, from, fromPara, start);
}

int32_t WalkToShownPara(TCustomVDFormattedData &doc, int32_t itemNo, int32_t from, int32_t fromPara,
                        int32_t &start) {
    const int32_t own = doc.GetItem(itemNo)->ParaNo;
    start = itemNo;
    if (doc.GetOptions().Contains(vdoShowHiddenText) || doc.IsItemHiddenInView(itemNo)) {
        return own;
    }
    // A walk that runs off the document's start answers the paragraph of the document's first
    // shown item, as the walks kept for a pass (FindShownPara) and those from the line before
    // do: the shown items of one line are laid out in one paragraph's style.
    int32_t para = own;
    for (int32_t j = itemNo; j >= 0; --j) {
        if (doc.IsItemHiddenInView(j)) {
            continue;
        }
        if (j < itemNo && doc.IsParaStart(j + 1)) {
            start = j + 1;
            return doc.GetItem(j + 1)->ParaNo;
        }
        // From here the walk goes on as the one from `from` went after its first step.
        start = j;
        if (j == from) {
            return fromPara;
        }
        para = doc.GetItem(j)->ParaNo;
        if (doc.IsParaStart(j)) {
            return para;
        }
    }
    start = 0;
    return para;
}

int32_t TCustomVDFormattedData::GetVisibleItemParaEx(int32_t itemNo, int32_t defParaNo) {
    const int32_t own = GetItem(itemNo)->ParaNo;
    if (GetOptions().Contains(vdoShowHiddenText) || IsItemHiddenInView(itemNo)) {
        return own;
    }
    if (IsParaStart(itemNo)) {
        return own;
    }
    for (int32_t j = itemNo - 1; j >= 0; --j) {
        if (IsItemHiddenInView(j)) {
            continue;
        }
        return IsParaStart(j + 1) ? GetItem(j + 1)->ParaNo : defParaNo;
    }
    return own;
}

// ---- Draw items ----

bool TCustomVDFormattedData::IsDrawItemItemStart(int32_t dItemNo) {
    return dItemNo == 0 || DrawItems[dItemNo - 1]->ItemNo != DrawItems[dItemNo]->ItemNo;
}

bool TCustomVDFormattedData::IsDrawItemParaStart(int32_t dItemNo) {
    return dItemNo == 0 || (DrawItems[dItemNo - 1]->ItemNo != DrawItems[dItemNo]->ItemNo &&
                            IsVisibleParaStart(DrawItems[dItemNo]->ItemNo));
}

bool TCustomVDFormattedData::IsDrawItemParaSectionStart(int32_t dItemNo) {
    return dItemNo == 0 || (DrawItems[dItemNo - 1]->ItemNo != DrawItems[dItemNo]->ItemNo &&
                            IsVisibleFromNewLine(DrawItems[dItemNo]->ItemNo));
}

bool TCustomVDFormattedData::IsDrawItemParaEnd(int32_t dItemNo) {
    if (dItemNo < 0 || dItemNo >= DrawItems.Count() - 1) {
        return true;
    }
    const int32_t next = DrawItems[dItemNo + 1]->ItemNo;
    return next != DrawItems[dItemNo]->ItemNo && IsVisibleParaStart(next);
}

bool TCustomVDFormattedData::IsDrawItemFromNewLine(int32_t dItemNo) {
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    if (d.FromNewLine) {
        return true;
    }
    return dItemNo > 0 && DrawItems[dItemNo - 1]->ItemNo != d.ItemNo &&
           GetItem(DrawItems[dItemNo - 1]->ItemNo)->StyleNo == StyleNoListMarker;
}

bool TCustomVDFormattedData::IsDrawItemLastOnWrappedLine(int32_t dItemNo) {
    if (dItemNo < 0 || dItemNo >= DrawItems.Count() - 1) {
        return false;
    }
    const TVDDrawLineInfo &next = *DrawItems[dItemNo + 1];
    if (!next.FromNewLine) {
        return false;
    }
    return next.ItemNo == DrawItems[dItemNo]->ItemNo || !IsVisibleFromNewLine(next.ItemNo);
}

bool TCustomVDFormattedData::IsDrawItemStartsTheSecondParaLine(int32_t dItemNo) {
    if (dItemNo <= 0 || !DrawItems[dItemNo]->FromNewLine || IsDrawItemParaStart(dItemNo)) {
        return false;
    }
    for (int32_t i = dItemNo - 1; i >= 0; --i) {
        if (DrawItems[i]->FromNewLine) {
            return IsDrawItemParaStart(i);
        }
    }
    return true;
}

bool TCustomVDFormattedData::IsDrawItemStartsTheLastParaLine(int32_t dItemNo) {
    if (!DrawItems[dItemNo]->FromNewLine || IsDrawItemParaStart(dItemNo)) {
        return false;
    }
    for (int32_t i = dItemNo + 1; i < DrawItems.Count(); ++i) {
        if (DrawItems[i]->FromNewLine) {
            return IsDrawItemParaStart(i);
        }
    }
    return true;
}

bool TCustomVDFormattedData::IsDrawItemTextCut(int32_t dItemNo) {
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    TCustomVDItemInfo *item = GetItem(d.ItemNo);
    if (!item->IsText()) {
        return false;
    }
    const int32_t end = d.Offs + d.Length;
    if (end > GetItemTextLength(item->ItemText, item->ItemOptions)) {
        return false;
    }
    if (dItemNo == DrawItems.Count() - 1) {
        return true;
    }
    const TVDDrawLineInfo &next = *DrawItems[dItemNo + 1];
    return next.ItemNo != d.ItemNo || next.Offs != end;
}

int32_t TCustomVDFormattedData::GetDrawItemStyle(int32_t dItemNo) {
    return GetItemStyle(DrawItems[dItemNo]->ItemNo);
}

} // namespace vizivodu
