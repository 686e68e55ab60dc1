// Partial reformatting: only the paragraphs whose items changed are placed again (into the
// hole of their old draw items); everything below moves by the change in height.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItemEnds.h"
#include "vizivodu/document/VDItemsChange.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"
#include "vizivodu/layout/formatting/VDTailPixels.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Control.h"

#include <algorithm>
#include <climits>

namespace vizivodu {

namespace {

TVDMoveTailPixels &MoveTailPixelsHook() {
    static TVDMoveTailPixels hook = nullptr;
    return hook;
}

} // namespace

void SetMoveTailPixels(TVDMoveTailPixels hook) {
    MoveTailPixelsHook() = hook;
}

TVDMoveTailPixels GetMoveTailPixels() {
    return MoveTailPixelsHook();
}

void TCustomVDFormattedData::GetParaBoundsEx(int32_t dINo1, int32_t dINo2, int32_t &paraStart,
                                             int32_t &paraEnd, bool includeAdjacent) {
    paraStart = dINo1;
    while (paraStart > 0 && !DrawItems[paraStart]->FromNewPara) {
        --paraStart;
    }
    if (includeAdjacent && paraStart > 0) {
        --paraStart;
        while (paraStart > 0 && !DrawItems[paraStart]->FromNewPara) {
            --paraStart;
        }
    }
    const int32_t count = DrawItems.Count();
    paraEnd = dINo2 + 1;
    while (paraEnd < count && !DrawItems[paraEnd]->FromNewPara) {
        ++paraEnd;
    }
    if (includeAdjacent && paraEnd < count) {
        ++paraEnd;
        while (paraEnd < count && !DrawItems[paraEnd]->FromNewPara) {
            ++paraEnd;
        }
    }
    paraEnd = std::min(paraEnd - 1, count - 1);
}

void TCustomVDFormattedData::AdjustDrawItemsForFormatParas(int32_t &startDrawItemNo,
                                                           int32_t &endDrawItemNo, int32_t) {
    GetParaBoundsEx(startDrawItemNo, endDrawItemNo, startDrawItemNo, endDrawItemNo, false);
}

void TCustomVDFormattedData::FormatParas(int32_t startDrawItemNo, int32_t endDrawItemNo,
                                         int32_t itemsInserted) {
    AdjustDrawItemsForFormatParas(startDrawItemNo, endDrawItemNo, itemsInserted);
    FormatParasExact(startDrawItemNo, endDrawItemNo, itemsInserted, false);
}

namespace {

// The bottom of the line that ends at draw item last (at least top).
int32_t LineBottomBefore(TCustomVDFormattedData &doc, int32_t last, int32_t top) {
    int32_t bottom = top;
    for (int32_t i = last; i >= 0; --i) {
        const TVDDrawLineInfo &d = *doc.DrawItems[i];
        bottom = std::max(bottom, d.Top + d.Height + d.GetExtraSpaceBelow());
        if (d.FromNewLine) {
            break;
        }
    }
    return bottom;
}

// The top of the line that starts at draw item first; -1 past the end.
int32_t LineTopFrom(TCustomVDFormattedData &doc, int32_t first) {
    if (first >= doc.DrawItems.Count()) {
        return -1;
    }
    int32_t top = INT_MAX;
    for (int32_t i = first; i < doc.DrawItems.Count(); ++i) {
        const TVDDrawLineInfo &d = *doc.DrawItems[i];
        if (i > first && d.FromNewLine) {
            break;
        }
        top = std::min(top, d.Top - d.GetExtraSpaceAbove());
    }
    return top;
}

// Moves the draw items from `from` on down by delta and their item numbers by itemsInserted;
// with renumber, the items from the first moved one on count drawCountDelta more draw items
// before their first. Both moves stay pending until something reaches those draw items or
// items. Returns the lowest bottom of the moved draw items (INT_MIN for none).
int32_t MoveTail(TCustomVDFormattedData &doc, int32_t from, int32_t delta, int32_t itemsInserted,
                 int32_t drawCountDelta, bool renumber) {
    doc.DrawItems.ShiftTail(from, delta, itemsInserted);
    if (renumber && drawCountDelta != 0 && from < doc.DrawItems.Count()) {
        doc.GetItems().ShiftDrawItemNos(doc.DrawItems[from]->ItemNo, drawCountDelta);
    }
    return doc.DrawItems.GetTailBottom(from);
}

// A paragraph whose background or border is drawn reaches past its lines (the background's
// offsets), into rows that a move of pixels would leave as they were.
bool ParaDrawsBack(TVDStyle &style, int32_t paraNo) {
    const TParaInfo &para = style.GetParaStyles().GetItem(paraNo);
    return para.GetBorder().Style != vdbNone || para.GetBackground().Color != gfx::clNone;
}

// The window's pixels of the draw items below the run, which start at window row top, moved
// by delta instead of being painted again (left as they are when delta is 0): only where
// nothing drawn there depends on the run.
bool MoveTailOnScreen(TCustomVDFormattedData &doc, int32_t lastItem, int32_t top, int32_t delta,
                      bool floats) {
    TVDStyle &style = *doc.GetVDStyle();
    const int32_t next = doc.GetNextVisibleItemNo(lastItem);
    if (floats || doc.XorImageDrawn || style.OnDrawParaBack || lastItem < 0 || next < 0 ||
        ParaDrawsBack(style, doc.GetVisibleItemPara(lastItem)) ||
        ParaDrawsBack(style, doc.GetVisibleItemPara(next))) {
        return false;
    }
    if (delta == 0) {
        return true;
    }
    const TVDMoveTailPixels move = GetMoveTailPixels();
    return move && (top >= doc.GetHeight() || move(doc, top, delta));
}

// A shown paragraph after hidden items is laid out in the style of the first paragraph the
// hidden run starts (or of its own first item): when the range's items end in hidden ones, what
// changed there may have changed the next shown paragraph's style, and it joins the range. So
// do the lines after the range that go on in its last paragraph as shown (after a soft line end,
// or after hidden text that no longer starts a paragraph): their style is the range's. Returns
// the range's new last draw item.
int32_t JoinParaAfterHiddenRun(TCustomVDFormattedData &doc, int32_t endDrawItemNo,
                               int32_t itemsInserted) {
    if (doc.GetOptions().Contains(vdoShowHiddenText)) {
        return endDrawItemNo;
    }
    while (endDrawItemNo + 1 < doc.DrawItems.Count()) {
        const int32_t nextItem = doc.DrawItems[endDrawItemNo + 1]->ItemNo + itemsInserted;
        if (nextItem <= 0 ||
            (!doc.IsItemHiddenInView(nextItem - 1) && doc.IsVisibleParaStart(nextItem))) {
            break;
        }
        int32_t paraStart = 0;
        doc.GetParaBoundsEx(endDrawItemNo + 1, endDrawItemNo + 1, paraStart, endDrawItemNo, false);
    }
    return endDrawItemNo;
}

// The range starts at a paragraph's first draw item; when its first shown item no longer starts
// a paragraph as shown (the start of its paragraph became hidden, after a paragraph that ends in
// hidden text), it continues the paragraph before, which joins the range. Returns the range's new
// first draw item.
int32_t JoinParaBeforeRange(TCustomVDFormattedData &doc, int32_t startDrawItemNo,
                            int32_t lastItem) {
    while (startDrawItemNo > 0) {
        const int32_t shown = doc.GetNextVisibleItemNo(doc.DrawItems[startDrawItemNo - 1]->ItemNo);
        if (shown < 0 || shown > lastItem || doc.IsVisibleParaStart(shown)) {
            break;
        }
        int32_t paraEnd = 0;
        doc.GetParaBoundsEx(startDrawItemNo - 1, startDrawItemNo - 1, startDrawItemNo, paraEnd,
                            false);
    }
    return startDrawItemNo;
}

// The space below the run of items up to lastItem and above what follows, as a full formatting
// adds it: after the paragraph of the last shown item, before the paragraph of the next one.
int32_t SpaceBelowRun(TCustomVDFormattedData &doc, int32_t lastItem,
                      const TVDScreenAndDevice &sad) {
    TVDStyle &style = *doc.GetVDStyle();
    const TParaInfos &paras = style.GetParaStyles();
    const int32_t next = doc.GetNextVisibleItemNo(lastItem);
    if (next >= 0 && !doc.IsVisibleParaStart(next)) {
        return 0;
    }
    const int32_t shown = doc.GetPrevVisibleItemNo(lastItem + 1);
    int32_t space = 0;
    if (shown >= 0) {
        space += style.GetAsDevicePixelsY(
            paras.GetItem(doc.GetVisibleItemPara(shown)).GetSpaceAfter(), &sad);
    }
    if (next >= 0) {
        space += style.GetAsDevicePixelsY(
            paras.GetItem(doc.GetVisibleItemPara(next)).GetSpaceBefore(), &sad);
    }
    return space;
}

} // namespace

void TCustomVDFormattedData::FormatParasExact(int32_t startDrawItemNo, int32_t endDrawItemNo,
                                              int32_t itemsInserted, bool noCaching) {
    ForgetMinDocWidth();
    gfx::TCanvas *canvas = GetFormatCanvas();
    if (!canvas || !GetVDStyle()) {
        return;
    }
    StartPartialFormatting();
    DoBeforeFormat();
    TCustomVDData *absRoot = GetAbsoluteRootData();
    absRoot->State.Include(vdstFormattingPart);
    TVDStoreDocTransform transform;
    PrepareTransform(*canvas, transform, 0, 0, vdtrbAbsRoot, -1);
    rtl::TRect invalid{0, 0, GetWidth(), 0};
    int32_t firstItem = 0, lastItem = -1;
    {
        // The transform is restored and the partial-formatting state removed also when the
        // run fails.
        const rtl::TScopeFinally restore([&] {
            RestoreTransform(*canvas, transform);
            absRoot->State.Exclude(vdstFormattingPart);
        });
        FormatParasRun(startDrawItemNo, endDrawItemNo, itemsInserted, noCaching, *canvas, invalid,
                       firstItem, lastItem);
    }
    InvalidateRect(invalid, false);
    AfterFormatting(firstItem, lastItem, true);
}

void TCustomVDFormattedData::FormatParasRun(int32_t startDrawItemNo, int32_t endDrawItemNo,
                                            int32_t itemsInserted, bool noCaching,
                                            gfx::TCanvas &fmtCanvas, rtl::TRect &invalid,
                                            int32_t &firstItem, int32_t &lastItem) {
    gfx::TCanvas *canvas = &fmtCanvas;

    // Step 2: the lines shaped by floats above them join the range.
    bool joined = false;
    while (endDrawItemNo + 1 < DrawItems.Count() &&
           DrawItems[endDrawItemNo + 1]->FloatingAboveUsed) {
        ++endDrawItemNo;
        joined = true;
    }
    if (joined) {
        AdjustDrawItemsForFormatParas(startDrawItemNo, endDrawItemNo, itemsInserted);
    }
    endDrawItemNo = JoinParaAfterHiddenRun(*this, endDrawItemNo, itemsInserted);
    lastItem = endDrawItemNo >= DrawItems.Count() - 1
                   ? ItemCount() - 1
                   : DrawItems[endDrawItemNo + 1]->ItemNo + itemsInserted - 1;
    startDrawItemNo = JoinParaBeforeRange(*this, startDrawItemNo, lastItem);
    firstItem = startDrawItemNo == 0 ? 0 : DrawItems[startDrawItemNo - 1]->ItemNo + 1;
    lastItem = endDrawItemNo >= DrawItems.Count() - 1
                   ? ItemCount() - 1
                   : DrawItems[endDrawItemNo + 1]->ItemNo + itemsInserted - 1;
    AdjustInItemsRange(firstItem);
    lastItem = std::max(lastItem, -1);

    const int32_t y0 = startDrawItemNo == 0
                           ? GetTopMargin()
                           : LineBottomBefore(*this, startDrawItemNo - 1, GetTopMargin());
    int32_t oldNextTop =
        endDrawItemNo >= DrawItems.Count() - 1 ? -1 : LineTopFrom(*this, endDrawItemNo + 1);
    invalid.Top = y0 - GetVOffs() - 10;

    TVDFormattingState state;
    InitFormattingState(state, noCaching, false);
    state.BaseY = y0;
    state.DrawItemCount = startDrawItemNo;
    TVDScreenAndDevice sad;
    GetSaDForCanvas(*canvas, sad);
    sad.LeftMargin = ScreenToDeviceX(GetLeftMargin(), sad);
    sad.RightMargin = ScreenToDeviceX(GetRightMargin(), sad);
    state.SaD = &sad;
    state.FormatCanvas = canvas;
    if (startDrawItemNo < DrawItems.Count() && DrawItems[startDrawItemNo]->FloatingAboveUsed) {
        state.Floats = std::make_unique<TVDFloatingDrawItems>();
        state.Floats->FillFloatingCrossingY(y0, startDrawItemNo, DrawItems);
    }
    DrawItems.MarkForDelete(startDrawItemNo, endDrawItemNo);
    int32_t noted = DrawItems.Count();

    gfx::TCanvas *drawCanvas = GetCanvas() ? GetCanvas() : canvas;
    TVDFontInfoCache *cache = GetFontInfoCache(*drawCanvas, *canvas, this);
    cache->Rotation = GetRealRotation(true);
    cache->UseVerticalFonts = UseVerticalFonts();
    state.FontCache = cache;
    state.ScaledFormatCanvas = GetFormatCanvasEx(nullptr) != nullptr;
    {
        const rtl::TScopeExit release([&]() noexcept { DestroyFontInfoCache(cache); });
        FormatRange(firstItem, lastItem, state, sad, *canvas);
        // Step 10: when floats still stand beside the next line, that line is placed again too.
        while (lastItem < ItemCount() - 1 &&
               ((state.Floats && state.Floats->Count() > 0) || state.HasFloats)) {
            DrawItems.DeleteMarked();
            if (itemsInserted != 0) {
                DrawItems.ShiftTail(state.DrawItemCount, 0, itemsInserted);
                itemsInserted = 0;
            }
            if (DrawItems.Count() != noted) {
                GetItems().ShiftDrawItemNos(lastItem + 1, DrawItems.Count() - noted);
                noted = DrawItems.Count();
            }
            int32_t nextFirst = 0, nextLast = 0;
            ExpandToVisibleLine(lastItem + 1, lastItem + 1, nextFirst, nextLast);
            firstItem = nextFirst;
            lastItem = nextLast;
            Item2FirstDrawItem(firstItem, startDrawItemNo);
            Item2LastDrawItem(lastItem, endDrawItemNo);
            if (startDrawItemNo < 0 || endDrawItemNo < startDrawItemNo) {
                break;
            }
            state.DrawItemCount = startDrawItemNo;
            oldNextTop =
                endDrawItemNo >= DrawItems.Count() - 1 ? -1 : LineTopFrom(*this, endDrawItemNo + 1);
            DrawItems.MarkForDelete(startDrawItemNo, endDrawItemNo);
            FormatRange(firstItem, lastItem, state, sad, *canvas);
        }
        FinishTab(state);
        int32_t extra = 0;
        FinishLine(sad, true, state, extra);
        state.BaseY += extra;
    }
    DrawItems.DeleteMarked();

    // Step 12: the space below the run, and where the next line now begins.
    if (lastItem >= 0) {
        state.PendingSpace += SpaceBelowRun(*this, lastItem, sad);
    }
    const int32_t newNextTop = state.BaseY + state.PendingSpace;
    invalid.Bottom = newNextTop - GetVOffs() + 10;

    if (itemsInserted != 0 || DrawItems.Count() != noted || newNextTop != oldNextTop) {
        const int32_t delta = oldNextTop < 0 ? 0 : newNextTop - oldNextTop;
        const bool renumber = (itemsInserted != 0 || DrawItems.Count() != noted) && !SharesItems();
        int32_t newBottom =
            std::max(newNextTop, MoveTail(*this, state.DrawItemCount, delta, itemsInserted,
                                          DrawItems.Count() - noted, renumber));
        TVDStyle &style = *GetVDStyle();
        // The last paragraph's kind and style are read without making the pending renumbering
        // of the items down to it.
        const TVDItemList::TKeepPending keep(GetItems());
        if (lastItem < ItemCount() - 1 && GetLastVisibleItemNo() >= 0) {
            newBottom +=
                style.GetAsDevicePixelsY(style.GetParaStyles()
                                             .GetItem(GetVisibleItemPara(GetLastVisibleItemNo()))
                                             .GetSpaceAfter(),
                                         &sad);
        }
        if (state.Floats) {
            newBottom = std::max(newBottom, state.Floats->GetFloatBottom());
        }
        invalid.Bottom =
            std::min(std::max(newBottom - GetVOffs() + 10, DocumentHeight - GetBottomMargin() + 10),
                     GetHeight());
        const int32_t vOffs = GetVOffs();
        if (GetBottomMargin() + newBottom != DocumentHeight) {
            DocumentHeight = GetBottomMargin() + newBottom;
            AdjustVScrollUnits();
            const int32_t oldVOffs = GetVOffs();
            AlreadyFormatted = true;
            if (IsVerticalText()) {
                SetDocumentAreaSize(DocumentHeight, GetAreaWidth(), true, false);
            } else {
                SetDocumentAreaSize(GetAreaWidth(), DocumentHeight, true, false);
            }
            AlreadyFormatted = false;
            if (GetVOffs() != oldVOffs) {
                invalid = rtl::TRect{0, 0, GetWidth(), GetHeight()};
            }
        }
        // The rows below the run show what they showed, moved: they are not painted again.
        // A split or join that keeps the run's height (its lines only rewrapped) leaves them
        // where they are.
        if (oldNextTop >= 0 && GetVOffs() == vOffs &&
            MoveTailOnScreen(*this, lastItem, oldNextTop - vOffs, delta,
                             state.Floats != nullptr || state.HasFloats)) {
            invalid.Bottom = std::min(newNextTop - vOffs + 10, GetHeight());
        }
    }
    state.Floats.reset();
    state.ClearIgnore.reset();
    AdjustChildrenCoords();
    LastItemFormatted = ItemCount() - 1;
}

namespace {

// Deselects doc before a deletion takes its range. Closing an open cell raises handlers that
// may change the document, or choose an item again (open another cell): that one is closed
// too, until nothing is chosen, so that the deletion's own deselection raises no handler over
// the range it took. False when handlers still choose after a few rounds: the deletion is not
// made.
bool DeselectBeforeDeletion(TCustomVDFormattedData &doc) {
    constexpr int rounds = 4;
    for (int round = 0; round < rounds; ++round) {
        // Inside an outer deselection's handler, or with the control going, the deletion's own
        // deselection closes nothing either.
        const ui::TControl *control = doc.GetParentControl();
        if (doc.State.Contains(vdstDeselecting) || (control && control->IsDestroying())) {
            return true;
        }
        doc.Deselect(nullptr, true);
        if (!doc.GetChosenItem() && !doc.FPartialSelectedItem) {
            return true;
        }
    }
    return false;
}

} // namespace

void TCustomVDFormattedData::DeleteParas(int32_t firstItemNo, int32_t lastItemNo) {
    // Deselecting closes an open cell, whose caret handler may change the document: it runs
    // first, over the document as laid out, and the range is taken as it stands after it.
    if (!DeselectBeforeDeletion(*this) || firstItemNo < 0 || lastItemNo < firstItemNo ||
        lastItemNo >= ItemCount()) {
        return;
    }
    ExpandToPara(firstItemNo, lastItemNo, firstItemNo, lastItemNo);
    // The reformatting below renumbers the items' draw items too.
    const TVDItemsChange change(*this, firstItemNo);
    int32_t f2 = firstItemNo > 0 ? firstItemNo - 1 : firstItemNo;
    int32_t l2 = lastItemNo < ItemCount() - 1 ? lastItemNo + 1 : lastItemNo;
    ExpandToVisiblePara(f2, l2, f2, l2);
    int32_t delFirst = -1, delLast = -1, fmtFirst = -1, fmtLast = -1;
    Item2FirstDrawItem(firstItemNo, delFirst);
    Item2LastDrawItem(lastItemNo, delLast);
    Item2FirstDrawItem(f2, fmtFirst);
    Item2LastDrawItem(l2, fmtLast);
    // The items' ends are told once the rest is laid out: a handler there met draw items that
    // named the items gone, and the layout below went on with numbers the handler changed.
    TVDItemEnds ends(*this);
    {
        const TVDItemEndsHeld held(*this, ends);
        DeleteItems(firstItemNo, lastItemNo - firstItemNo + 1);
    }
    const auto adjust = [](int32_t &index, int32_t first, int32_t last) {
        if (index < first) {
            return;
        }
        index = index <= last ? -1 : index - (last - first + 1);
    };
    adjust(FocusedItemNo, firstItemNo, lastItemNo);
    adjust(LastDIMovedAbove, delFirst, delLast);
    adjust(FClickedDrawItemNo, delFirst, delLast);
    if (fmtFirst >= 0 && fmtLast >= fmtFirst) {
        FormatParasExact(fmtFirst, fmtLast, firstItemNo - lastItemNo - 1, false);
    }
    ClearJumps(true);
    int32_t jumpNo = 0;
    BuildJumps(jumpNo);
    ends.Tell();
}

} // namespace vizivodu
