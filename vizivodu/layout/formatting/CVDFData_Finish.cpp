// Line finishing: alignment, justification and distribution, objects aligned to the line, line
// spacing, the simplified right-to-left order of runs, float anchors and placeholders; and the
// re-alignment of a finished line after one draw item changed its width.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/layout/formatting/CVDFData_Wrap_p.h"

#include <algorithm>
#include <climits>

namespace vizivodu {

namespace {

// Floating objects are excluded even when their VAlign is one of the three: FloatsAndPlaceholders
// sets the top and height of their anchors. AlignObjects uses this test twice, to leave such
// objects out when measuring the line box and then to place them in it.
bool IsAbsAlignedObject(const TCustomVDItemInfo &item) {
    const auto *rect = ItemCast<TVDRectItemInfo>(&item);
    return rect && !item.GetBoolValue(vdbpFloating) &&
           (rect->VAlign == vdvaAbsTop || rect->VAlign == vdvaAbsBottom ||
            rect->VAlign == vdvaAbsMiddle);
}

// The alignment a justified or distributed paragraph gives its last line.
TVDAlignment LastLineAlignment(const TParaInfo &para, bool rtl) {
    switch (para.GetLastLineAlignment()) {
    case vdllaLeft:
        return vdaLeft;
    case vdllaRight:
        return vdaRight;
    case vdllaCenter:
        return vdaCenter;
    case vdllaJustify:
        // Hands back the paragraph's own alignment, so a justified paragraph has its last line
        // justified and a distributed one has it distributed. Callers must therefore expect a
        // stretched result and reduce it to left or right where they need a plain shift.
        return para.GetAlignment();
    case vdllaDefault:
        break;
    }
    return rtl ? vdaRight : vdaLeft;
}

bool IsStretched(TVDAlignment a) {
    return a == vdaJustify || a == vdaDistribute;
}

} // namespace

// The finishing of one line (the draw items first .. last of the formatting state's line).
class TVDLineFinisher {
public:
    // Keeps references to the document, the state and the device data, so all of them must outlive
    // the finisher. FinishLine creates one as a temporary for a single line.
    TVDLineFinisher(TCustomVDFormattedData &doc, TVDFormattingState &state,
                    const TVDScreenAndDevice &sad)
        : FDoc(doc), FState(state), FSaD(sad), FStyle(*doc.GetVDStyle()) {}

    void Finish(bool isParaEnd, int32_t &extraHeight);

private:
    TVDDrawLineInfo &D(int32_t i) { return *FDoc.DrawItems[i]; }
    int32_t Shift(TVDAlignment a, int32_t free) const;
    void MoveLine(int32_t dx);
    void Stretch(int32_t free, int32_t fallbackShift, bool distribute);
    int32_t ExpandableCount(int32_t i, bool &hasLeft, int32_t &leftIndex, bool &hasRight,
                            int32_t &rightIndex, bool visuallyFirst, bool visuallyLast);
    int32_t AlignObjects();
    int32_t LineSpacing(const TParaInfo &para);
    void ReorderLineBiDi(const TParaInfo &para, TVDBiDiMode bidi);
    void TextDirections(int32_t i, TVDBiDiMode paraMode, TVDBiDiMode &start, TVDBiDiMode &end);
    void FloatsAndPlaceholders(int32_t extraHeight);

    TCustomVDFormattedData &FDoc;
    TVDFormattingState &FState;
    const TVDScreenAndDevice &FSaD;
    TVDStyle &FStyle;
    // Inclusive range of draw item indexes of the line. Finish sets it before calling any helper,
    // and the helpers rely on FFirst <= FLast.
    int32_t FFirst = 0;
    int32_t FLast = 0;
    // Index of the paragraph style that governs the line, found from its last item; AlignObjects
    // reads it again after Finish has set it.
    int32_t FParaNo = 0;
};

// Zeroes extraHeight first, so the early exits also give the caller a defined value. The line
// handled is the one ending at the last draw item counted in state, which means this has to run
// after that item is added and before one of the next line is.
void TCustomVDFormattedData::FinishLine(const TVDScreenAndDevice &sad, bool isParaEnd,
                                        TVDFormattingState &state, int32_t &extraHeight) {
    extraHeight = 0;
    // A request to skip is used up here: it suppresses the finishing of one line, and the next
    // call works normally.
    if (state.SkipLineEnd) {
        state.SkipLineEnd = false;
        return;
    }
    // With no draw items there is nothing to align, and a full-width item is left where it was
    // put.
    if (state.DrawItemCount <= 0 ||
        IsFullWidthItem(*GetItem(DrawItems[state.DrawItemCount - 1]->ItemNo))) {
        return;
    }
    TVDLineFinisher(*this, state, sad).Finish(isParaEnd, extraHeight);
}

// The steps depend on their order. Vertical placement comes first, since LineSpacing measures tops
// and the baseline that AlignObjects may move. Horizontal alignment follows while the draw items
// still stand in index order, then the right-to-left reordering, and last the floats, which need
// the final tops and spacing.
void TVDLineFinisher::Finish(bool isParaEnd, int32_t &extraHeight) {
    FLast = FState.DrawItemCount - 1;
    FFirst = FLast;
    // The line begins at the nearest draw item marked FromNewLine, or at index 0 when none is
    // marked.
    while (FFirst > 0 && !D(FFirst).FromNewLine) {
        --FFirst;
    }
    const int32_t lastItemNo = D(FLast).ItemNo;
    // The caller's flag is not enough: unless a visible paragraph starts after the last item, the
    // line keeps the paragraph's normal alignment instead of that of a last line.
    isParaEnd = isParaEnd && FDoc.IsNextVisibleParaStart(lastItemNo);
    // Each line walked back to its paragraph's start: lines times items in a long paragraph.
    const int32_t from = FState.ParaOfItemNo <= lastItemNo ? FState.ParaOfItemNo : -1;
    // Three cases: the same item as last time reuses the kept answer, a later item walks back no
    // further than the kept one, and an earlier item passes -1 and walks without a stopping point.
    FParaNo = from == lastItemNo
                  ? FState.ParaOfItem
                  : FDoc.GetVisibleItemParaAfter(lastItemNo, from, FState.ParaOfItem);
    // The answer is kept under the same conditions in which GetDrawItemPara walks back: hidden
    // text is not displayed and the item itself is shown. In the other cases the earlier kept pair
    // stays valid for later lines.
    if (!FDoc.GetOptions().Contains(vdoShowHiddenText) && !FDoc.IsItemHiddenInView(lastItemNo)) {
        FState.ParaOfItemNo = lastItemNo;
        FState.ParaOfItem = FParaNo;
    }
    const TParaInfo &para = FStyle.GetParaStyles().GetItem(FParaNo);
    const TVDBiDiMode bidi = FDoc.GetParaBiDiMode(FParaNo);
    const bool rtl = bidi == vdbdRightToLeft;
    const int32_t right = FState.LineLeft + FState.LineWidth;
    // a is the alignment used for this line, a2 the plain one to fall back on when a stretched
    // line has nothing to stretch. A justified left-to-right paragraph with the default last line
    // gives a = justify and a2 = left, and at the paragraph end both are left.
    TVDAlignment a = para.GetAlignment();
    TVDAlignment a2 = a;
    if (IsStretched(a)) {
        a2 = LastLineAlignment(para, rtl);
    }
    if (isParaEnd) {
        a = a2;
    }
    // Comes after a has taken the last-line value, so a last line set to justify is still
    // stretched while its fallback becomes a plain side.
    if (IsStretched(a2)) {
        a2 = rtl ? vdaRight : vdaLeft;
    }
    // Negative when the line is wider than its space; Shift and the call to Stretch clamp that to
    // 0, so an overflowing line keeps its left edge.
    const int32_t free = right - (D(FLast).Left + D(FLast).Width);
    const int32_t v = FState.HasAbsAlignedItems ? AlignObjects() : 0;
    extraHeight = LineSpacing(para) + v;
    // For these two types LineSpacing has already stored the difference in the draw items' extra
    // space, and the line height is fixed by the paragraph. The overhang from AlignObjects is
    // dropped too.
    if (para.GetLineSpacingType() == vdlsLineHeightAtLeast ||
        para.GetLineSpacingType() == vdlsLineHeightExact) {
        extraHeight = 0;
    }
    if (IsStretched(a)) {
        Stretch(std::max(0, free), Shift(a2, free), a == vdaDistribute);
    } else {
        MoveLine(Shift(a, free));
    }
    ReorderLineBiDi(para, bidi);
    if (FState.HasFloats || FState.HasPlaceholders) {
        FloatsAndPlaceholders(extraHeight);
    }
}

int32_t TVDLineFinisher::Shift(TVDAlignment a, int32_t free) const {
    switch (a) {
    case vdaRight:
    case vdaJustify:
    case vdaDistribute:
        return std::max(0, free);
    case vdaCenter:
        // An odd pixel goes to the right side: free = 101 shifts the line by 50.
        return std::max(0, free / 2);
    case vdaLeft:
        break;
    }
    return 0;
}

void TVDLineFinisher::MoveLine(int32_t dx) {
    if (dx == 0) {
        return;
    }
    for (int32_t i = FFirst; i <= FLast; ++i) {
        D(i).Left += dx;
    }
}

// Extra width for a draw item of a distributed line: its expandable characters, less the
// outermost non-expandable ones at the line's visual ends.
int32_t TVDLineFinisher::ExpandableCount(int32_t i, bool &hasLeft, int32_t &leftIndex,
                                         bool &hasRight, int32_t &rightIndex, bool visuallyFirst,
                                         bool visuallyLast) {
    TCustomVDItemInfo *item = FDoc.GetItem(D(i).ItemNo);
    hasLeft = hasRight = false;
    leftIndex = rightIndex = -1;
    if (!item->IsText() || D(i).Length <= 0) {
        return 0;
    }
    const int32_t styleNo = FDoc.GetActualStyle(*item);
    // The style in use so far is recorded as the last one before the cache is asked for the new
    // font, and only then does the new style become current.
    FState.FontCache->LastTextStyle = FState.CurTextStyleNo;
    TVDFontInfoCacheItem &font = FState.FontCache->GetItems(styleNo);
    FState.CurTextStyleNo = styleNo;
    const bool unicode = item->ItemOptions.Contains(vdioUnicode);
    TVDDrawTextForm form;
    form.unicode = unicode;
    form.allCaps = font.FontInfo->GetStyleEx().Contains(vdfsAllCaps);
    // Characters are counted in the text as it is drawn, with all caps and the wrapped line end
    // taken into account, because the indexes found below refer to that form.
    const TVDRawByteString text =
        GetTextForDrawing(FDoc.DrawItems.GetString(i, FDoc.GetItems()), form,
                          FDoc.IsDrawItemLastOnWrappedLine(i), font.IsSymbolFont, false, false);
    TVDGraphicInterface &gi = FStyle.GetGraphicInterface();
    const bool bidi = FDoc.GetItemBiDiMode(D(i).ItemNo) != vdbdUnspecified;
    const TVDTextRun run{
        .Str = text.data(), .Length = D(i).Length, .Unicode = unicode, .BiDi = bidi};
    int32_t count = gi.GetExpandableCharCount(*font.Canvas, run);
    if (visuallyFirst || visuallyLast) {
        TVDRunEnds ends;
        if (visuallyFirst) {
            ends.Include(vdreLeft);
        }
        if (visuallyLast) {
            ends.Include(vdreRight);
        }
        gi.GetOutermostNonExpandableCharacters(*font.Canvas, run, ends, leftIndex, rightIndex);
        hasLeft = visuallyFirst && leftIndex >= 0;
        hasRight = visuallyLast && rightIndex >= 0;
        // A character at the line's outer edge gets no space beyond it. With 5 expandable
        // characters in the line's only draw item and both ends found, 3 remain.
        count -= (hasLeft ? 1 : 0) + (hasRight ? 1 : 0);
    }
    return std::max(0, count);
}

// Justification spreads the free space over the spaces of the text after the line's last tab,
// in proportion to each draw item's height; distribution over all expandable characters.
void TVDLineFinisher::Stretch(int32_t free, int32_t fallbackShift, bool distribute) {
    // Text before the last tab must stay put, or the tab would no longer lead to its position, so
    // widening starts just after it. When the tab is the line's last item, start becomes FLast +
    // 1, the vectors are empty, sum stays 0 and the line is shifted instead.
    int32_t start = FLast;
    while (start > FFirst && FDoc.GetItem(D(start).ItemNo)->StyleNo != StyleNoTab) {
        --start;
    }
    if (FDoc.GetItem(D(start).ItemNo)->StyleNo == StyleNoTab) {
        ++start;
    }
    std::vector<int32_t> counts(static_cast<size_t>(FLast - start + 1), 0);
    std::vector<int32_t> leftIdx(counts.size(), -1), rightIdx(counts.size(), -1);
    int64_t sum = 0;
    for (int32_t i = start; i <= FLast; ++i) {
        const size_t k = static_cast<size_t>(i - start);
        TCustomVDItemInfo *item = FDoc.GetItem(D(i).ItemNo);
        if (distribute) {
            bool hasLeft = false, hasRight = false;
            counts[k] = ExpandableCount(i, hasLeft, leftIdx[k], hasRight, rightIdx[k], i == start,
                                        i == FLast);
        } else if (item->IsText()) {
            for (int32_t c = 0; c < D(i).Length; ++c) {
                counts[k] += IsItemTextSpaceAt(item->ItemText, D(i).Offs + c, item->ItemOptions);
            }
        }
        // Weighting by height gives larger text wider gaps: one space in a 40-pixel item counts as
        // much as two in a 20-pixel item.
        sum += int64_t{counts[k]} * D(i).Height;
    }
    if (distribute) {
        // ExpandableCount left the style of the last item it measured as the current one; -1 makes
        // no style count as current.
        FState.CurTextStyleNo = -1;
    }
    if (sum <= 0) {
        MoveLine(fallbackShift);
        return;
    }
    int64_t left = free;
    for (int32_t i = start; i <= FLast; ++i) {
        const size_t k = static_cast<size_t>(i - start);
        TVDDrawLineInfo &d = D(i);
        if (counts[k] > 0) {
            const int64_t weight = int64_t{counts[k]} * d.Height;
            // Dividing what is left by the weight that is left loses no pixel to rounding. With
            // free = 10 and three equal weights the shares are 3, 3 and 4, as the last weighted
            // item has weight equal to sum.
            const int32_t extra = static_cast<int32_t>(left * weight / sum);
            // The natural width must be stored before the extra is added: ChangeDItemWidth takes
            // Width less TextWidth as the slack an item can give back.
            d.SetTextWidth(d.Width);
            d.Width += extra;
            sum -= weight;
            left -= extra;
            if (distribute) {
                // Marks the item as distributed rather than justified. The value is nonzero, so
                // ChangeDItemWidth also counts it as stretched.
                d.SetSpaceCount(-100);
                // Stored one higher than found, so that 0 stands for no such character (-1 + 1).
                d.SetLeftNoExpandIndex(leftIdx[k] + 1);
                d.SetRightNoExpandIndex(rightIdx[k] + 1);
            } else {
                d.SetSpaceCount(counts[k]);
            }
        }
        if (i > start && !d.FromNewLine) {
            // Laid edge to edge from the item before, so that widened items push the rest to the
            // right. The item at start keeps its place.
            d.Left = D(i - 1).Left + D(i - 1).Width;
        }
    }
}

// Objects aligned to the line's top, bottom or middle; the result is how far they reach below
// the line box.
int32_t TVDLineFinisher::AlignObjects() {
    const TParaInfo &para = FStyle.GetParaStyles().GetItem(FParaNo);
    const bool exact = para.GetLineSpacingType() == vdlsLineHeightExact;
    const bool atLeast = para.GetLineSpacingType() == vdlsLineHeightAtLeast;
    int32_t top = INT_MAX, bottom = INT_MIN;
    // With a fixed line height the box comes from the baseline and the fixed ascent and descent.
    // Exact uses just that; at-least lets taller ordinary items enlarge it.
    if (exact || atLeast) {
        top = FState.BaseY - FState.FixedAscent;
        bottom = FState.BaseY + FState.FixedDescent;
    }
    if (!exact) {
        for (int32_t i = FFirst; i <= FLast; ++i) {
            if (!IsAbsAlignedObject(*FDoc.GetItem(D(i).ItemNo))) {
                top = std::min(top, D(i).Top);
                bottom = std::max(bottom, D(i).Top + D(i).Height);
            }
        }
    }
    // Nothing but aligned objects on the line: the box shrinks to the baseline and the objects are
    // placed around it.
    if (top > bottom) {
        top = bottom = FState.BaseY;
    }
    int32_t highest = top, lowest = bottom;
    for (int32_t i = FFirst; i <= FLast; ++i) {
        auto *rect = dynamic_cast<TVDRectItemInfo *>(FDoc.GetItem(D(i).ItemNo));
        if (!rect || !IsAbsAlignedObject(*rect)) {
            continue;
        }
        TVDDrawLineInfo &d = D(i);
        if (rect->VAlign == vdvaAbsTop) {
            d.Top = top;
        } else if (rect->VAlign == vdvaAbsBottom) {
            d.Top = bottom - d.Height;
        } else {
            d.Top = (top + bottom - d.Height) / 2;
        }
        highest = std::min(highest, d.Top);
        lowest = std::max(lowest, d.Top + d.Height);
    }
    // An object rising above the box pushes the whole line down, baseline included, so that
    // nothing starts higher than before. For a box of 100 to 120 and a centred object 50 high, the
    // object's top is 85, the line moves down 15, and the result is an overhang of 15 below. An
    // exact line is not moved, as its height may not grow.
    if (!exact && highest < top) {
        const int32_t dy = top - highest;
        for (int32_t i = FFirst; i <= FLast; ++i) {
            D(i).Top += dy;
        }
        FState.BaseY += dy;
        bottom += dy;
        lowest += dy;
    }
    return std::max(0, lowest - bottom);
}

// Returns the extra space below the line and also stores it in the draw items when it is not 0.
// The result can be negative, for percentages under 100 and for exact heights smaller than the
// content.
int32_t TVDLineFinisher::LineSpacing(const TParaInfo &para) {
    const int32_t value = para.GetLineSpacing();
    int32_t e = 0;
    switch (para.GetLineSpacingType()) {
    case vdlsPercent:
        // Values below 50 are ignored like 100. Only text is measured, so a line without text gets
        // no extra: at 150 percent text 20 high gives 10, at 80 percent it gives -4.
        if (value != 100 && value >= 50) {
            int32_t top = INT_MAX, bottom = INT_MIN;
            for (int32_t i = FFirst; i <= FLast; ++i) {
                if (FDoc.GetItem(D(i).ItemNo)->IsText()) {
                    top = std::min(top, D(i).Top);
                    bottom = std::max(bottom, D(i).Top + D(i).Height);
                }
            }
            if (top <= bottom) {
                // In 64 bits and bounded: a tall line (a large picture) at a large percentage
                // overflowed; the extra space stays within half the integer range, as boxes do.
                const int64_t percent = std::min(value, MaxLineSpacingPercent);
                e = int32_t(std::min<int64_t>((int64_t(bottom) - top) * (percent - 100) / 100,
                                              INT32_MAX / 2));
            }
        }
        break;
    case vdlsSpaceBetween:
        if (value >= 0) {
            e = FStyle.GetAsDevicePixelsY(value, &FSaD);
        }
        break;
    case vdlsLineHeightAtLeast:
    case vdlsLineHeightExact: {
        const bool atLeast = para.GetLineSpacingType() == vdlsLineHeightAtLeast;
        int32_t top = INT_MAX, bottom = INT_MIN;
        for (int32_t i = FFirst; i <= FLast; ++i) {
            top = std::min(top, D(i).Top);
            bottom = std::max(bottom, D(i).Top + D(i).Height);
        }
        // Compares the wanted ascent with the one the line has. For a fixed ascent of 15 and
        // content reaching 12 above the baseline, 3 is added; for content reaching 20, exact gives
        // -5 and at-least 0. The descent below is handled the same way.
        int32_t above = FState.FixedAscent - (FState.BaseY - top);
        if (atLeast) {
            above = std::max(0, above);
        }
        if (above != 0) {
            for (int32_t i = FFirst; i <= FLast; ++i) {
                D(i).SetExtraSpaceAbove(above);
            }
        }
        e = FState.FixedDescent - (bottom - FState.BaseY);
        if (atLeast) {
            e = std::max(0, e);
        }
        break;
    }
    }
    if (e != 0) {
        for (int32_t i = FFirst; i <= FLast; ++i) {
            D(i).SetExtraSpaceBelow(e);
        }
    }
    return e;
}

void TVDLineFinisher::TextDirections(int32_t i, TVDBiDiMode paraMode, TVDBiDiMode &start,
                                     TVDBiDiMode &end) {
    // Defaults go from weak to strong: the paragraph's direction, then the font's if it has one,
    // then what the text itself shows. Items other than text keep the paragraph's direction.
    start = end = paraMode;
    TCustomVDItemInfo *item = FDoc.GetItem(D(i).ItemNo);
    if (!item->IsText()) {
        return;
    }
    const TFontInfo &font = FStyle.GetTextStyles().GetItem(FDoc.GetActualStyle(*item));
    if (font.GetBiDiMode() != vdbdUnspecified) {
        start = end = font.GetBiDiMode();
    }
    const TVDUnicodeString text = ItemTextToString(FDoc.DrawItems.GetString(i, FDoc.GetItems()),
                                                   item->ItemOptions.Contains(vdioUnicode),
                                                   FDoc.GetItemCodePage(D(i).ItemNo));
    GetStrongDirections(text, start, end);
}

// The simplified right-to-left order: runs are reordered as a whole by the directions at their
// ends (not the Unicode bidirectional algorithm); the gaps between draw items are kept.
void TVDLineFinisher::ReorderLineBiDi(const TParaInfo &para, TVDBiDiMode bidi) {
    if (bidi == vdbdUnspecified) {
        return;
    }
    const bool rtl = bidi == vdbdRightToLeft;
    TVDDrawLineInfo &first = D(FFirst);
    TCustomVDItemInfo *firstItem = FDoc.GetItem(first.ItemNo);
    if (rtl && first.Offs <= 1 && !firstItem->GetSameAsPrev()) {
        int32_t dx = 0;
        if (auto *marker = ItemCast<TVDMarkerItemInfo>(firstItem)) {
            dx = ScreenToDeviceX(marker->GetLeftOverhang(), FSaD);
        } else if (!firstItem->GetBR()) {
            dx = -FStyle.GetAsDevicePixelsX(para.GetFirstIndent(), &FSaD);
        }
        MoveLine(dx);
    }
    if (FFirst == FLast) {
        return;
    }
    std::vector<int32_t> order;
    std::vector<int32_t> gaps;
    order.reserve(static_cast<size_t>(FLast - FFirst + 1));
    size_t p = 0;
    TVDBiDiMode prevEnd = vdbdUnspecified;
    for (int32_t i = FFirst; i <= FLast; ++i) {
        gaps.push_back(i == FFirst ? 0 : D(i).Left - (D(i - 1).Left + D(i - 1).Width));
        TVDBiDiMode start, end;
        TextDirections(i, bidi, start, end);
        TVDBiDiMode dir = bidi;
        // An item's own direction counts only when it continues the direction in which the
        // previous item ended; otherwise the item is placed as a new run by the paragraph's
        // direction.
        if (i > FFirst && prevEnd == start) {
            dir = start;
        }
        if (dir == vdbdLeftToRight) {
            // p is where the item goes in visual order. In a left-to-right paragraph, A, two
            // right-to-left items B and C, then D give A C B D: C is inserted at B's place. In a
            // right-to-left paragraph, A, two left-to-right items B and C, then D give D B C A.
            p = !rtl ? order.size() : (p < order.size() ? p + 1 : p);
        } else if (rtl) {
            p = 0;
        }
        order.insert(order.begin() + static_cast<ptrdiff_t>(p), i);
        prevEnd = end;
    }
    // Each item takes along the gap that stood before it, so the line covers the same span as
    // before and the alignment already applied still holds.
    int32_t x = first.Left;
    for (int32_t i : order) {
        x += gaps[static_cast<size_t>(i - FFirst)];
        D(i).Left = x;
        x += D(i).Width;
    }
}

void TVDLineFinisher::FloatsAndPlaceholders(int32_t extraHeight) {
    int32_t top = INT_MAX, bottom = INT_MIN, nextTop = INT_MIN;
    for (int32_t i = FFirst; i <= FLast; ++i) {
        top = std::min(top, D(i).Top);
        bottom = std::max(bottom, D(i).Top + D(i).Height);
        nextTop = std::max(nextTop, D(i).Top + D(i).Height + D(i).GetExtraSpaceBelow());
    }
    nextTop += extraHeight;
    // A line lower than the minimum anchor height has its anchors extended upwards, keeping the
    // bottom.
    if (bottom - top < VDFloatingAnchorHeight) {
        top = bottom - VDFloatingAnchorHeight;
    }
    bool seenOrdinary = false;
    for (int32_t i = FFirst; i <= FLast; ++i) {
        TCustomVDItemInfo *item = FDoc.GetItem(D(i).ItemNo);
        const bool floating = IsFloatingItem(*item);
        if (floating || item->GetBoolValue(vdbpPlaceholder)) {
            D(i).Top = top;
            D(i).Height = bottom - top;
        } else {
            seenOrdinary = true;
        }
        auto *f = dynamic_cast<TVDFloatingDrawLineInfo *>(&D(i));
        // A float is placed here only if an ordinary item precedes it on the line, and not again
        // once it is in the state's list. Placement starts below the line, at nextTop.
        if (floating && f && seenOrdinary && !(FState.Floats && FState.Floats->Contains(f))) {
            int32_t y = nextTop;
            TVDWrapper(FDoc, FState, FSaD, *FState.FormatCanvas).PlaceFloatingBox(y, i);
        }
    }
}

// ---- Changing one draw item's width on a finished line ----

void TCustomVDFormattedData::ChangeDItemWidth(int32_t dItemNo, int32_t newWidth) {
    // Updates a finished line in place, without formatting it again: the other draw items are
    // moved or narrowed to suit the paragraph's alignment. No vertical value is changed.
    TVDDrawLineInfo &changed = *DrawItems[dItemNo];
    const int32_t d = newWidth - changed.Width;
    changed.Width = newWidth;
    if (d == 0) {
        return;
    }
    int32_t first = 0, last = 0;
    GetLineDrawItemRange(dItemNo, first, last);
    std::vector<TVDDrawLineInfo *> line;
    for (int32_t i = first; i <= last; ++i) {
        line.push_back(DrawItems[i]);
    }
    // Sorted by position because reordered right-to-left runs do not stand in index order; the
    // stable sort keeps index order for items with the same Left.
    std::stable_sort(
        line.begin(), line.end(),
        [](const TVDDrawLineInfo *a, const TVDDrawLineInfo *b) { return a->Left < b->Left; });
    const int32_t paraNo = GetVisibleItemPara(changed.ItemNo);
    const TParaInfo &para = GetVDStyle()->GetParaStyles().GetItem(paraNo);
    const bool rtl = GetParaBiDiMode(paraNo) == vdbdRightToLeft;
    TVDAlignment a = para.GetAlignment();
    if (IsStretched(a)) {
        TVDAlignment a2 = LastLineAlignment(para, rtl);
        if (IsStretched(a2)) {
            a2 = rtl ? vdaRight : vdaLeft;
        }
        const bool lastLine = last == DrawItems.Count() - 1 || IsDrawItemParaStart(last + 1);
        // Without any space count Stretch widened nothing on this line, so there is no slack to
        // take back and a plain shift is used.
        const bool anySpacing = std::any_of(
            line.begin(), line.end(), [](TVDDrawLineInfo *x) { return x->GetSpaceCount() != 0; });
        if (lastLine) {
            a = a2;
        } else if (!anySpacing) {
            a = rtl ? vdaRight : vdaLeft;
        }
        if (IsStretched(a)) {
            int32_t stretch = 0;
            for (TVDDrawLineInfo *x : line) {
                if (x->GetSpaceCount() != 0) {
                    stretch += x->Width - x->GetTextWidth();
                }
            }
            int32_t left = d;
            int32_t x = line.front()->Left;
            for (TVDDrawLineInfo *item : line) {
                if (item->GetSpaceCount() != 0 && stretch > 0 && item != &changed) {
                    const int32_t own = item->Width - item->GetTextWidth();
                    // The other stretched items give back slack in proportion to their own, down
                    // to their natural width. With slacks of 10 and 20 and d = 6 they give 2 and
                    // 4; with d = 40 they give 10 and 20, and the remaining 10 stays in left. A
                    // negative d widens them instead.
                    const int32_t back =
                        std::min(own, static_cast<int32_t>(int64_t{own} * d / stretch));
                    item->Width -= back;
                    left -= back;
                }
                item->Left = x;
                x += item->Width;
            }
            // What the slack could not absorb shifts the line by its fallback alignment: right
            // keeps the right edge, centre splits it, left lets the line grow to the right.
            const int32_t shift = a2 == vdaRight ? left : a2 == vdaCenter ? left / 2 : 0;
            for (TVDDrawLineInfo *item : line) {
                item->Left -= shift;
            }
            return;
        }
    }
    const auto pos = std::find(line.begin(), line.end(), &changed) - line.begin();
    for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(line.size()); ++i) {
        const bool after = i > pos;
        if (a == vdaLeft && after) {
            line[static_cast<size_t>(i)]->Left += d;
        } else if (a == vdaRight && !after) {
            line[static_cast<size_t>(i)]->Left -= d;
        } else if (a == vdaCenter) {
            // The two parts add up to d also when it is odd: for d = 5 the changed item and those
            // before it move 2 left, those after it 3 right.
            line[static_cast<size_t>(i)]->Left += after ? d - d / 2 : -(d / 2);
        }
    }
}

} // namespace vizivodu
