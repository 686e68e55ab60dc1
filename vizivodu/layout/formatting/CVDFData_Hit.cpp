// Positions between items and draw items, line ranges, the visible range, hit tests, the
// coordinate mapping of rotated and aligned documents, repaint requests of draw items, and the
// placing of inserted controls.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/layout/formatting/CVDFData_DrawItemPara.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace vizivodu {

// ---- Offsets ----

int32_t TCustomVDFormattedData::GetOffsBeforeDrawItem(int32_t dItemNo) {
    // Caret offsets in text are 1-based: 1 stands before the first character. A non-text item has
    // just two places, 0 before it and 1 after it.
    return GetItem(DrawItems[dItemNo]->ItemNo)->IsText() ? 1 : 0;
}

// For text this is one past the last character: a draw item of 5 characters gives 6. An empty one
// gives 1, the same place as its beginning.
int32_t TCustomVDFormattedData::GetOffsAfterDrawItem(int32_t dItemNo) {
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    return GetItem(d.ItemNo)->IsText() ? d.Length + 1 : 1;
}

// Both inputs are taken by value, so a caller may pass the same variables as input and output, as
// StoreSelBounds does. In text the offset is moved by the draw item's start: with Offs 11, offset
// 3 becomes item offset 13.
void TCustomVDFormattedData::DrawItem2Item(int32_t dItemNo, int32_t dItemOffs, int32_t &itemNo,
                                           int32_t &itemOffs) {
    // A number out of range, such as the -1 of an absent selection, sets itemNo to -1 and leaves
    // itemOffs as it was; callers must test itemNo first.
    if (dItemNo < 0 || dItemNo >= DrawItems.Count()) {
        itemNo = -1;
        return;
    }
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    itemNo = d.ItemNo;
    itemOffs = GetItem(itemNo)->IsText() ? dItemOffs + d.Offs - 1 : dItemOffs;
}

namespace {

// An application may pass an offset at the limits of its type: it names no place in the item,
// and finding the draw item must not overflow.
int32_t SaturatedOffset(int64_t offs) {
    // The clamp comes before the narrowing, so a difference computed in 64 bits ends at the limit
    // of int32_t instead of wrapping to the other sign.
    return int32_t(std::clamp<int64_t>(offs, INT32_MIN, INT32_MAX));
}

} // namespace

// Turns a place in an item into a draw item and an offset in it. On failure dItemNo is -1 and
// dItemOffs is not written. Where a line break leaves one item offset at both the end of one draw
// item and the start of the next, the earlier draw item is chosen; ShiftPosToTheNewLine moves such
// a place on.
void TCustomVDFormattedData::Item2DrawItem(int32_t itemNo, int32_t itemOffs, int32_t &dItemNo,
                                           int32_t &dItemOffs, TVDDrawItemPosition posIfHidden) {
    dItemNo = -1;
    if (itemNo < 0 || itemNo >= ItemCount()) {
        return;
    }
    // A hidden item has no draw item, so a visible neighbour stands in for it unless the caller
    // asked for vddpStrict.
    if (GetItem(itemNo)->DrawItemNo < 0 && IsItemHiddenInView(itemNo)) {
        const int32_t prev = GetPrevVisibleItemNo(itemNo);
        const int32_t next = GetNextVisibleItemNo(itemNo);
        if (posIfHidden == vddpStrict) {
            return;
        }
        // The preferred side is given up when it has no visible item: vddpBetterAbove falls back
        // to the next item, the other choice to the previous one. With neither, the answer stays
        // -1.
        const bool above = posIfHidden == vddpBetterAbove ? prev >= 0 : next < 0;
        if (above && prev >= 0) {
            itemNo = prev;
            // The neighbour is entered at the edge that faces the hidden item: the end of the
            // previous item here, the beginning of the next one below.
            itemOffs = GetOffsAfterItem(prev);
        } else if (!above && next >= 0) {
            itemNo = next;
            itemOffs = GetOffsBeforeItem(next);
        } else {
            return;
        }
    }
    const int32_t first = GetItem(itemNo)->DrawItemNo;
    // An item that is not formatted yet, or whose stored number lies beyond the list, has no
    // answer.
    if (first < 0 || first >= DrawItems.Count()) {
        return;
    }
    // The draw item found through DrawItemNo is taken as the one for a non-text item, so there is
    // no walk over further draw items as for text.
    if (!GetItem(itemNo)->IsText()) {
        dItemNo = first;
        dItemOffs = SaturatedOffset(int64_t(itemOffs) - DrawItems[first]->Offs);
        return;
    }
    int32_t d = first;
    // Walks the draw items of one text item until the next one starts at or after itemOffs. Take
    // two, at Offs 1 and 7 with Lengths 5 and 4, the space at 6 swallowed by the break: offset 6
    // stays in the first as its end (1 + 5 is not below 6), and offset 7 goes to the second.
    while (d + 1 < DrawItems.Count() && DrawItems[d + 1]->ItemNo == itemNo) {
        const TVDDrawLineInfo &next = *DrawItems[d + 1];
        if (next.Offs >= itemOffs) {
            const TVDDrawLineInfo &cur = *DrawItems[d];
            if (cur.Offs + cur.Length < itemOffs) {
                d = d + 1; // in the gap of a swallowed space: the later draw item
            }
            break;
        }
        ++d;
    }
    dItemNo = d;
    const TVDDrawLineInfo &cur = *DrawItems[d];
    // The lower bound of 1 serves offsets inside a gap. If the later draw item starts at 8 and the
    // offset asked for is 7, the difference gives 0, which is raised to its beginning.
    dItemOffs = std::max(1, SaturatedOffset(int64_t(itemOffs) - cur.Offs + 1));
    // Reached when the offset lies beyond the end of the item. The place then moves to the next
    // draw item if that one begins its own item; at the end of the document it is held at the end
    // of the current one. With Offs 1 and Length 5, offset 9 gives 9, which is above 6.
    if (dItemOffs > cur.Length + 1) {
        if (d + 1 < DrawItems.Count() && DrawItems[d + 1]->Offs <= GetOffsBeforeDrawItem(d + 1)) {
            dItemNo = d + 1;
            dItemOffs = GetOffsBeforeDrawItem(d + 1);
        } else {
            dItemOffs = GetOffsAfterDrawItem(d);
        }
    }
}

void TCustomVDFormattedData::Item2FirstDrawItem(int32_t itemNo, int32_t &dItemNo) {
    int32_t offs = 0;
    dItemNo = -1;
    if (itemNo >= 0) {
        // For a hidden item this yields the first draw item of the next visible item or, when
        // there is none below, the last one of the previous visible item.
        Item2DrawItem(itemNo, GetOffsBeforeItem(itemNo), dItemNo, offs, vddpBetterBelow);
    }
}

void TCustomVDFormattedData::Item2LastDrawItem(int32_t itemNo, int32_t &dItemNo) {
    int32_t offs = 0;
    dItemNo = -1;
    if (itemNo >= 0) {
        // Asking for the place after the item leads to its last draw item. A hidden item resolves
        // as in Item2FirstDrawItem, so the answer can belong to another item.
        Item2DrawItem(itemNo, GetOffsAfterItem(itemNo), dItemNo, offs, vddpBetterBelow);
    }
}

// Searches the draw items themselves and does not use the item's stored DrawItemNo. The cost grows
// with the document, and an item with no draw item gives -1, with no neighbour standing in.
int32_t TCustomVDFormattedData::FindDrawItemByItem(int32_t itemNo) {
    if (itemNo < 0) {
        return -1;
    }
    for (int32_t i = 0; i < DrawItems.Count(); ++i) {
        if (DrawItems[i]->ItemNo == itemNo) {
            return i;
        }
    }
    return -1;
}

// ---- Selection bounds ----

void TCustomVDFormattedData::GetSelBounds(int32_t &startNo, int32_t &endNo, int32_t &startOffs,
                                          int32_t &endOffs, bool normalize) {
    // The stored start may lie after the end, as the two fields are not kept in order. Callers
    // that need document order ask for normalize, which swaps number and offset together so that
    // the pairs stay matched.
    startNo = FSelStartNo;
    endNo = FSelEndNo;
    startOffs = FSelStartOffs;
    endOffs = FSelEndOffs;
    if (normalize && (endNo < startNo || (endNo == startNo && endOffs < startOffs))) {
        std::swap(startNo, endNo);
        std::swap(startOffs, endOffs);
    }
}

// Gives the selection in item numbers and offsets, which do not depend on how the text is divided
// into lines. RestoreSelBounds is the way back once the draw items have been rebuilt.
void TCustomVDFormattedData::StoreSelBounds(int32_t &startNo, int32_t &endNo, int32_t &startOffs,
                                            int32_t &endOffs, bool normalize) {
    GetSelBounds(startNo, endNo, startOffs, endOffs, normalize);
    DrawItem2Item(startNo, startOffs, startNo, startOffs);
    DrawItem2Item(endNo, endOffs, endNo, endOffs);
}

void TCustomVDFormattedData::RestoreSelBounds(int32_t startNo, int32_t endNo, int32_t startOffs,
                                              int32_t endOffs, bool preferLineBeginning) {
    // Writes straight into the selection fields. A stored item number of -1 gives a draw item
    // number of -1 again, so an absent selection survives the round trip.
    Item2DrawItem(startNo, startOffs, FSelStartNo, FSelStartOffs, vddpBetterBelow);
    Item2DrawItem(endNo, endOffs, FSelEndNo, FSelEndOffs, vddpBetterBelow);
    // Item2DrawItem answers the end of the earlier line for a place at a line break; this moves
    // such ends of the selection to the start of the following line.
    if (preferLineBeginning) {
        ShiftPosToTheNewLine(FSelStartNo, FSelStartOffs);
        ShiftPosToTheNewLine(FSelEndNo, FSelEndOffs);
    }
}

void TCustomVDFormattedData::ShiftPosToTheNewLine(int32_t &dItemNo, int32_t &dOffs) {
    if (dItemNo < 0 || dItemNo + 1 >= DrawItems.Count()) {
        return;
    }
    const TVDDrawLineInfo &cur = *DrawItems[dItemNo];
    const TVDDrawLineInfo &next = *DrawItems[dItemNo + 1];
    // The shift is made just where both places are the same item offset: one item, no swallowed
    // character between, and the caret at the end. With Offs 1, Length 5 and the next Offs 6,
    // offset 6 becomes offset 1 of the next draw item. Across a swallowed space the two places
    // differ, so the caret stays.
    if (next.ItemNo == cur.ItemNo && cur.Offs + cur.Length == next.Offs &&
        dOffs >= GetOffsAfterDrawItem(dItemNo)) {
        ++dItemNo;
        dOffs = GetOffsBeforeDrawItem(dItemNo);
    }
}

// ---- Lines ----

void TCustomVDFormattedData::GetLineDrawItemRange(int32_t dItemNo, int32_t &firstDItemNo,
                                                  int32_t &lastDItemNo) {
    // A line runs from a draw item with FromNewLine up to the one before the next such draw item.
    // Draw item 0 counts as a line start whatever its flag says. dItemNo must be in range.
    firstDItemNo = dItemNo;
    while (firstDItemNo > 0 && !DrawItems[firstDItemNo]->FromNewLine) {
        --firstDItemNo;
    }
    lastDItemNo = dItemNo;
    while (lastDItemNo + 1 < DrawItems.Count() && !DrawItems[lastDItemNo + 1]->FromNewLine) {
        ++lastDItemNo;
    }
}

void TCustomVDFormattedData::GetLineVerticalBoundsOrig(int32_t firstDItemNo, int32_t &lineTopY,
                                                       int32_t &lineBottomY, int32_t &lastDItemNo) {
    // firstDItemNo has to be the first of its line, since there is no walk back here. The bottom
    // includes the extra space below, the top leaves out the extra space above. If firstDItemNo is
    // past the end, the bounds keep these impossible starting values.
    lineTopY = INT_MAX;
    lineBottomY = INT_MIN;
    lastDItemNo = firstDItemNo;
    for (int32_t i = firstDItemNo; i < DrawItems.Count(); ++i) {
        const TVDDrawLineInfo &d = *DrawItems[i];
        if (i > firstDItemNo && d.FromNewLine) {
            break;
        }
        lineTopY = std::min(lineTopY, d.Top);
        lineBottomY = std::max(lineBottomY, d.Top + d.Height + d.GetExtraSpaceBelow());
        lastDItemNo = i;
    }
}

// The same bounds for a draw item anywhere in the line: it goes back to the line start first and
// reports that too.
void TCustomVDFormattedData::GetLineVerticalBoundsOrigEx(int32_t dItemNo, int32_t &lineTopY,
                                                         int32_t &lineBottomY,
                                                         int32_t &firstDItemNo,
                                                         int32_t &lastDItemNo) {
    firstDItemNo = dItemNo;
    while (firstDItemNo > 0 && !DrawItems[firstDItemNo]->FromNewLine) {
        --firstDItemNo;
    }
    GetLineVerticalBoundsOrig(firstDItemNo, lineTopY, lineBottomY, lastDItemNo);
}

// Only documents that can reverse their line order (table cells) ever mirror: a line's top
// becomes its distance from the document's bottom.
int32_t TCustomVDFormattedData::GetTransformedY(int32_t y, int32_t lineTopY, int32_t lineBottomY) {
    if (!IsLineOrderReversed()) {
        return y;
    }
    // The line moves as a block, so places within it keep their distance from its top. With a
    // document height of 100, equal margins and a line from 10 to 30, y 10 becomes 70 and y 15
    // becomes 75.
    return DocumentHeight + y + GetTopMargin() - GetBottomMargin() - lineBottomY - lineTopY;
}

int32_t TCustomVDFormattedData::GetTransformedDItemTop(int32_t dItemNo) {
    const int32_t top = DrawItems[dItemNo]->Top;
    if (!IsLineOrderReversed()) {
        return top;
    }
    // The whole line is needed to mirror one draw item, so each call walks the line. Loops over
    // many draw items are better served by BuildTransformedYCoords, which finds each line once.
    int32_t lineTop = 0, lineBottom = 0, first = 0, last = 0;
    GetLineVerticalBoundsOrigEx(dItemNo, lineTop, lineBottom, first, last);
    return GetTransformedY(top, lineTop, lineBottom);
}

int32_t TCustomVDFormattedData::GetTransformedDItemObjectTop(int32_t dItemNo) {
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    if (!IsLineOrderReversed()) {
        return d.GetObjectTop();
    }
    // A floating object can reach beyond its line, so it is mirrored by its own top and height.
    // With a document height of 100 and equal margins, an object at 10 with height 20 lands at 70.
    if (d.GetKind() == vddlkFloating) {
        return DocumentHeight + GetTopMargin() - GetBottomMargin() - d.GetObjectTop() -
               d.GetObjectHeight();
    }
    return GetTransformedDItemTop(dItemNo);
}

// A null result means that nothing is mirrored and the stored tops hold; otherwise there is one
// entry for each draw item, under the same index.
std::unique_ptr<std::vector<int32_t>> TCustomVDFormattedData::BuildTransformedYCoords() {
    if (!IsLineOrderReversed()) {
        return nullptr;
    }
    auto result = std::make_unique<std::vector<int32_t>>(static_cast<size_t>(DrawItems.Count()));
    for (int32_t first = 0; first < DrawItems.Count();) {
        int32_t top = 0, bottom = 0, last = 0;
        GetLineVerticalBoundsOrig(first, top, bottom, last);
        for (int32_t i = first; i <= last; ++i) {
            (*result)[static_cast<size_t>(i)] = GetTransformedY(DrawItems[i]->Top, top, bottom);
        }
        // Going on after the line's last draw item makes this one pass over the document, with the
        // bounds found once per line.
        first = last + 1;
    }
    return result;
}

// ---- The visible range ----

// A binary search for the first draw item at or below boundLine. Option 1 answers the last
// draw item of the line two lines earlier, so that draw items of earlier lines that reach into
// the area are not missed; option 3 the first draw item whose top is at or below boundLine.
int32_t TCustomVDFormattedData::GetDrawItemNo(int32_t boundLine, int32_t option) {
    const int32_t count = DrawItems.Count();
    if (count == 0) {
        return -1;
    }
    // From here on the top of draw item 0 is known to be above boundLine, which is why the search
    // can begin at 1 and read probe - 1.
    if (DrawItems.GetTop(0) >= boundLine) {
        return 0;
    }
    if (option == 3 && DrawItems.GetTop(count - 1) < boundLine) {
        return count - 1;
    }
    int32_t low = 1, high = count - 1, candidate = 1;
    int32_t answer = -1;
    // Looks for a neighbouring pair whose tops lie on the two sides of boundLine. With a single
    // draw item the loop does not run, and the candidate 1 is cut down to 0 after it.
    while (low <= high) {
        const int32_t probe = (low + high) / 2;
        candidate = probe;
        if (DrawItems.GetTop(probe) < boundLine) {
            low = probe + 1;
        } else if (DrawItems.GetTop(probe - 1) < boundLine) {
            answer = probe;
            break;
        } else {
            high = probe - 1;
        }
    }
    int32_t d = std::min(answer >= 0 ? answer : candidate, count - 1);
    if (option == 1) {
        // Each step goes to the start of the line and then to the last draw item of the line
        // before. With lines starting at 0, 4 and 8, draw item 9 goes by way of 8 to 7, then by
        // way of 4 to 3. Near the top of the document it stops at 0.
        for (int step = 0; step < 2; ++step) {
            while (d > 0 && !DrawItems[d]->FromNewLine) {
                --d;
            }
            if (d > 0) {
                --d;
            }
        }
        return std::max(0, d);
    }
    // If the search ended without a matching pair, the candidate may still lie above boundLine;
    // this moves it down, at the latest to the last draw item.
    while (d < count - 1 && DrawItems.GetTop(d) < boundLine) {
        ++d;
    }
    return d;
}

int32_t TCustomVDFormattedData::GetFirstItemVisible() {
    // Option 1 starts some lines early, so the item may lie a little above the visible area; it is
    // a lower bound for what can be seen.
    const int32_t d = GetDrawItemNo(GetVOffs(), 1);
    return d < 0 ? -1 : DrawItems[std::min(d, DrawItems.Count() - 1)]->ItemNo;
}

int32_t TCustomVDFormattedData::GetLastItemVisible() {
    // The search is for the bottom edge of the visible area, so the item found may begin just
    // below it. An empty document gives -1.
    const int32_t d = GetDrawItemNo(GetVOffs() + GetHeight(), 3);
    return d < 0 ? -1 : DrawItems[std::min(d, DrawItems.Count() - 1)]->ItemNo;
}

// ---- Hit tests ----

namespace {

// A text with no character that reads right to left or opens or closes an embedding: its
// characters lie where they lie in any longer text that begins with it (a run read right to
// left that the cut shortens would be laid out again from its other end).
bool KeepsItsPlacesWhenLonger(const TVDRawByteString &text) {
    const size_t units = text.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        UChar32 c = RawUnitAt(text, i);
        // The direction belongs to the whole character, so a surrogate pair is joined before the
        // lookup, and its second half is skipped.
        if (U16_IS_LEAD(c) && i + 1 < units && U16_IS_TRAIL(RawUnitAt(text, i + 1))) {
            c = U16_GET_SUPPLEMENTARY(c, RawUnitAt(text, i + 1));
            ++i;
        }
        // One such character anywhere is enough to refuse the prefix; the caller then takes the
        // whole text, which costs time but keeps the places right.
        switch (u_charDirection(c)) {
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
        case U_ARABIC_NUMBER:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_POP_DIRECTIONAL_FORMAT:
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
        case U_POP_DIRECTIONAL_ISOLATE:
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

TVDRawByteString TextForDrawingReaching(TCustomVDFormattedData &doc, int32_t dItemNo,
                                        gfx::TCanvas &canvas, int32_t width,
                                        const TVDDrawTextForm &form, bool symbol,
                                        bool removeInvisible, bool showSpecial) {
    // Shorter items are taken whole: their measuring costs little next to the rest of a paint.
    constexpr int32_t FirstPrefix = 4096;
    const TVDDrawLineInfo &d = *doc.DrawItems[dItemNo];
    // Builds the text for the first n characters. The flag for the end of a wrapped line goes
    // along just with the full length, because a shorter prefix does not end where the line ends.
    const auto textOf = [&](int32_t n) {
        return GetTextForDrawing(doc.DrawItems.GetSubString(dItemNo, doc.GetItems(), 1, n), form,
                                 n == d.Length && doc.IsDrawItemLastOnWrappedLine(dItemNo), symbol,
                                 removeInvisible, showSpecial);
    };
    // Four heights are added to the width so that the cut falls well beyond the part needed. The
    // sum is in 64 bits because TextOffsetAt may pass INT32_MAX.
    const int64_t reach = int64_t(width) + 4 * int64_t(d.Height);
    // The whole text is taken when it is short or needed to its end anyway, and when places depend
    // on more than the prefix: extra width shared out over spaces, or a bidirectional mode. Text
    // that is not Unicode is also taken whole, as the direction check reads 16-bit units.
    if (d.Length <= FirstPrefix || reach >= d.Width || d.GetSpaceCount() != 0 ||
        doc.GetItemBiDiMode(d.ItemNo) != vdbdUnspecified || !form.unicode) {
        return textOf(d.Length);
    }
    TVDGraphicInterface &gi = doc.GetVDStyle()->GetGraphicInterface();
    // Each prefix costs its length: the doubling costs at most twice the one that reaches.
    for (int32_t n = FirstPrefix;; n = int32_t(std::min<int64_t>(2 * int64_t(n), d.Length))) {
        TVDRawByteString text = textOf(n);
        // The length comes from the text as built, not from n, as the two need not agree once the
        // text has been prepared for drawing.
        const TVDTextRun run{.Str = text.data(),
                             .Length = int32_t(text.size() / (form.unicode ? 2 : 1)),
                             .Unicode = form.unicode,
                             .IgnoreSpecialChars = symbol};
        if (n == d.Length) {
            return text;
        }
        if (!KeepsItsPlacesWhenLonger(text)) {
            return textOf(d.Length);
        }
        if (gi.TextSize(canvas, run).cx >= reach) {
            return text;
        }
    }
}

namespace {

// The caret offset (1 .. Length + 1) nearest to x in a text draw item.
int32_t TextOffsetAt(TCustomVDFormattedData &doc, int32_t dItemNo, int32_t x) {
    const TVDDrawLineInfo &d = *doc.DrawItems[dItemNo];
    TCustomVDItemInfo *item = doc.GetItem(d.ItemNo);
    TVDStyle &style = *doc.GetVDStyle();
    gfx::TCanvas *canvas = doc.GetFormatCanvas();
    // With no canvas to measure on, or no characters, the beginning of the draw item is the
    // answer.
    if (!canvas || d.Length <= 0) {
        return 1;
    }
    const bool scaled = doc.GetFormatCanvasEx(nullptr) != nullptr;
    const int32_t styleNo = doc.GetActualStyle(*item);
    const TFontInfo &font = style.GetTextStyles().GetItem(styleNo);
    const TVDBiDiMode bidiMode = doc.GetParaBiDiMode(GetDrawItemPara(doc, dItemNo));
    TVDApplyOptions options{vdaoCanUseCustomPPI, vdaoCanUseFontQuality};
    if (scaled) {
        options.Include(vdaoToFormatCanvas);
    }
    // The style must be on the canvas before the text is measured, both for the choice of the
    // prefix and for the caret positions.
    style.ApplyStyle(*canvas, styleNo, bidiMode, options, nullptr);
    const bool unicode = item->ItemOptions.Contains(vdioUnicode);
    TVDDrawTextForm form;
    form.unicode = unicode;
    form.allCaps = font.GetStyleEx().Contains(vdfsAllCaps);
    // Up to x only: a prefix of a long line keeps its characters' places.
    const TVDRawByteString text = TextForDrawingReaching(
        doc, dItemNo, *canvas, scaled ? INT32_MAX : x - d.Left - d.GetSpaceAtLeft(), form,
        font.IsSymbolCharset(), false, doc.SpecialCharactersShown());
    const int32_t length = int32_t(text.size() / (unicode ? 2 : 1));
    const bool rtl = doc.GetItemBiDiMode(d.ItemNo) == vdbdRightToLeft;
    // One more entry than there are characters: a caret place before each of them and one after
    // the last.
    std::vector<int32_t> pos(static_cast<size_t>(length) + 1);
    const TVDTextRun run{.Str = text.data(),
                         .Length = length,
                         .Unicode = unicode,
                         .BiDi = doc.GetItemBiDiMode(d.ItemNo) != vdbdUnspecified,
                         .IgnoreSpecialChars = font.IsSymbolCharset()};
    // The width left after the text and the space at its left is what gets shared out over the
    // spaces, so the carets follow the text as it is justified. It is scaled to the canvas, and
    // the positions are scaled back in the loop below.
    style.GetGraphicInterface().GetCaretPositions(
        *canvas, run, d.GetSpaceCount(),
        ScaleToFormatCanvas(d.Width - d.GetSpaceAtLeft() - d.GetTextWidth(), scaled), pos,
        d.GetLeftNoExpandIndex() - 1, d.GetRightNoExpandIndex() - 1);
    int32_t best = 0;
    int32_t bestDist = INT_MAX;
    for (int32_t i = 0; i <= length; ++i) {
        const int32_t px = d.Left + d.GetSpaceAtLeft() +
                           ScaleFromFormatCanvas(pos[static_cast<size_t>(i)], scaled);
        const int32_t dist = std::abs(x - px);
        // At equal distance the caret on the side where reading begins wins. For x 10 between
        // carets at 8 and 12, left-to-right text takes 8 and right-to-left text takes 12,
        // whichever is met first.
        const bool tieWins = dist == bestDist && (rtl ? px > x : px < x);
        if (dist < bestDist || tieWins) {
            best = i;
            bestDist = dist;
        }
    }
    // Keeps the caret from landing inside a character of several units. With Offs 11 and best 4
    // the call passes 15: an answer of 16 leaves best at 4, an answer of 17 moves it to 5.
    if (best > 0 && best < d.Length) {
        const int32_t next = doc.GetNextCharPos(item->ItemText, d.ItemNo, d.Offs + best) - d.Offs;
        best = std::max(best, next - 1);
    }
    // Goes from a 0-based count to a 1-based caret offset. The bound is the draw item's own
    // length, since the prepared text may be longer than that.
    return std::clamp(best + 1, 1, d.Length + 1);
}

} // namespace

// Finds the draw item and caret offset for a point. The line is found first, then floating objects
// near it are tried, and last the draw item within the line. Without strict, a point beside the
// text still gets the nearest place on the line; with strict, a point outside the draw items
// leaves both results at -1.
void TCustomVDFormattedData::FindDrawItemForSel(int32_t x, int32_t y, int32_t &no, int32_t &offs,
                                                bool strict, bool ignoreFloating,
                                                bool xyAlreadyRotated, bool xyLocalRotation) {
    no = offs = -1;
    if (!xyAlreadyRotated) {
        RotateCoordsFromScreenToDoc(x, y, xyLocalRotation, false);
    }
    const int32_t count = DrawItems.Count();
    if (count == 0) {
        return;
    }
    // The mirrored tops are computed once here, because the searches below read them many times. A
    // null pointer doubles as the sign that the line order is not reversed.
    std::unique_ptr<std::vector<int32_t>> tops = BuildTransformedYCoords();
    const auto top = [&](int32_t i) {
        return tops ? (*tops)[static_cast<size_t>(i)] : DrawItems[i]->Top;
    };
    const bool reversed = tops != nullptr;
    int32_t candidate = 0;
    const TVDDrawLineInfo &d0 = *DrawItems[0];
    // Skips the search when the point belongs to the first draw item or lies before it. In
    // reversed order draw item 0 is at the bottom, so the test turns round.
    if (reversed ? top(0) >= y : y >= d0.Top + d0.Height) {
        int32_t low = 1, high = count - 1;
        // In normal order this ends at the first draw item that begins below y, or at the last
        // one, and the step back after it gives the one containing y. For tops 0, 20 and 40 and y
        // 25 it ends at 2, and 40 is below 25, so the candidate is 1.
        while (low < high) {
            const int32_t probe = (low + high) / 2;
            const TVDDrawLineInfo &p = *DrawItems[probe];
            const bool below =
                reversed ? top(probe) + p.Height < y : p.Top - p.GetExtraSpaceAbove() > y;
            if (below) {
                high = probe;
            } else {
                low = probe + 1;
            }
        }
        const TVDDrawLineInfo &h = *DrawItems[high];
        candidate = y < h.Top - h.GetExtraSpaceAbove() ? std::max(0, high - 1) : high;
        candidate = std::min(candidate, count - 1);
    }
    int32_t first = 0, last = 0;
    GetLineDrawItemRange(candidate, first, last);
    // Draw items of one line may have different tops. If one in the following line already reaches
    // up to y, that line is preferred.
    if (last + 1 < count) {
        int32_t nFirst = 0, nLast = 0;
        GetLineDrawItemRange(last + 1, nFirst, nLast);
        for (int32_t i = nFirst; i <= nLast; ++i) {
            if (DrawItems[i]->Top - DrawItems[i]->GetExtraSpaceAbove() <= y) {
                first = nFirst;
                last = nLast;
                break;
            }
        }
    }
    if (!ignoreFloating) {
        // A floating object may belong to a line other than the one at y, so the search starts at
        // the first line that lies entirely at or below y and goes backwards from there.
        int32_t s = first;
        while (s < count) {
            int32_t lf = 0, ll = 0;
            GetLineDrawItemRange(s, lf, ll);
            bool allBelow = true;
            for (int32_t i = lf; i <= ll; ++i) {
                allBelow = allBelow && DrawItems[i]->Top >= y;
            }
            if (allBelow) {
                break;
            }
            s = ll + 1;
        }
        s = std::min(s, count - 1);
        bool passedAbove = false;
        for (int32_t i = s; i >= 0; --i) {
            const TVDDrawLineInfo &d = *DrawItems[i];
            if (const auto *f = dynamic_cast<const TVDFloatingDrawLineInfo *>(&d)) {
                const int32_t ft = reversed ? GetTransformedDItemObjectTop(i) : f->FloatTop;
                if (ft <= y && y <= ft + f->FloatHeight && f->FloatLeft <= x &&
                    x <= f->FloatRight()) {
                    no = i;
                    offs = 1;
                    return;
                }
            }
            passedAbove = passedAbove || d.Top < y;
            // The walk may stop once it has passed something above y and stands at the start of a
            // line without FloatingAboveUsed. Lines with that flag are walked through, since an
            // object from further up may still stand beside them.
            if (passedAbove && d.FromNewLine && !d.FloatingAboveUsed) {
                break;
            }
        }
    }
    std::vector<int32_t> order;
    for (int32_t i = first; i <= last; ++i) {
        order.push_back(i);
    }
    const int32_t paraNo = GetDrawItemPara(*this, first);
    const TVDBiDiMode bidi = GetParaBiDiMode(paraNo);
    if (bidi != vdbdUnspecified) {
        // In bidirectional paragraphs the order in the document need not be the order on screen,
        // and the search below needs rising Lefts. The stable sort keeps document order for equal
        // ones.
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return DrawItems[a]->Left < DrawItems[b]->Left;
        });
    }
    int32_t hit = -1;
    if (strict) {
        for (int32_t i : order) {
            const TVDDrawLineInfo &d = *DrawItems[i];
            if (d.Left <= x && x < d.Left + d.Width && top(i) - d.GetExtraSpaceAbove() <= y &&
                y <= top(i) + d.Height) {
                hit = i;
            }
        }
    } else {
        // Each draw item owns the space from its Left to the Left of the next. For Lefts 0, 50 and
        // 120, x 70 takes the second, x 500 the last, and x -5 the first.
        hit = x < DrawItems[order.front()]->Left ? order.front() : -1;
        for (size_t k = 0; k < order.size(); ++k) {
            const TVDDrawLineInfo &d = *DrawItems[order[k]];
            const bool lastOne = k + 1 == order.size();
            if (d.Left <= x && (lastOne || DrawItems[order[k + 1]]->Left > x)) {
                hit = order[k];
            }
        }
    }
    if (hit < 0) {
        return;
    }
    no = hit;
    const TVDDrawLineInfo &d = *DrawItems[hit];
    TCustomVDItemInfo *item = GetItem(d.ItemNo);
    if (!item->IsText()) {
        const bool right = x > d.Left + d.Width / 2;
        // The half that is hit picks the side, and right-to-left paragraphs exchange the two. With
        // Left 10 and Width 20, x 21 is in the right half: offset 1 normally, 0 from right to
        // left.
        offs = (bidi == vdbdRightToLeft) != right ? 1 : 0;
    } else {
        offs = TextOffsetAt(*this, hit, x);
    }
    // A click on a list marker puts the caret at the start of what follows it. A marker that is
    // the last draw item keeps the hit, and so does a strict search.
    if (!strict && item->StyleNo == StyleNoListMarker && hit + 1 < count) {
        no = hit + 1;
        offs = GetOffsBeforeDrawItem(no);
    }
}

// Answers just the draw item that covers the point, or -1, with no nearest match. It expects
// document coordinates, as it does no rotation itself.
int32_t TCustomVDFormattedData::FindDrawItemAt(int32_t x, int32_t y) {
    const int32_t count = DrawItems.Count();
    if (count == 0) {
        return -1;
    }
    const auto contains = [&](int32_t i) {
        const TVDDrawLineInfo &d = *DrawItems[i];
        const int32_t t = GetTransformedDItemTop(i);
        return d.Left <= x && x < d.Left + d.Width && t - d.GetExtraSpaceAbove() <= y &&
               y < t + d.Height;
    };
    if (contains(0)) {
        return 0;
    }
    int32_t low = 0, high = count - 1;
    while (low < high) {
        // Rounding up is needed because low is set to probe itself: with low 3 and high 4,
        // rounding down would probe 3 again and the loop would not end.
        const int32_t probe = (low + high + 1) / 2;
        if (DrawItems[probe]->Top - DrawItems[probe]->GetExtraSpaceAbove() <= y) {
            low = probe;
        } else {
            high = probe - 1;
        }
    }
    int32_t start = low;
    // Goes back while the draw item before reaches below the top of the current one, so that
    // taller neighbours on the same line are tried as well.
    while (start > 0 &&
           DrawItems[start - 1]->Top + DrawItems[start - 1]->Height > DrawItems[start]->Top) {
        --start;
    }
    int32_t lineStarts = 0;
    int32_t i = start;
    for (; i < count; ++i) {
        // The scan covers the rest of the line of start and the line after it, and stops at the
        // second new line start.
        if (DrawItems[i]->FromNewLine && i > start && ++lineStarts >= 2) {
            break;
        }
        if (contains(i)) {
            return i;
        }
    }
    // The scan may have run to the end of the list, so the index is brought back into range before
    // the walk for floating objects, which ends by the same rule as in FindDrawItemForSel.
    for (int32_t j = std::min(i, count - 1); j >= 0; --j) {
        const TVDDrawLineInfo &d = *DrawItems[j];
        if (const auto *f = dynamic_cast<const TVDFloatingDrawLineInfo *>(&d)) {
            if (f->FloatTop <= y && y < f->FloatBottom() && f->FloatLeft <= x &&
                x < f->FloatRight()) {
                return j;
            }
        }
        if (d.Top < y && d.FromNewLine && !d.FloatingAboveUsed) {
            break;
        }
    }
    return -1;
}

// ---- Coordinates ----

void TCustomVDFormattedData::RotateCoordsFromScreenToDoc(int32_t &x, int32_t &y, bool alwaysLocal,
                                                         bool parentInplace) {
    TVDDocRotation r;
    int32_t w = 0, h = 0;
    TVDVerticalAlign align = vdveraTop;
    // The flags choose whose rotation is undone: that of the absolute parent, with no vertical
    // alignment; this document's own, with its size before rotation; or the real one. The
    // coordinates are changed in place.
    if (parentInplace) {
        TCustomVDData *parent = GetAbsoluteParentData();
        r = parent ? parent->GetRealRotation(true) : vdrotNone;
        w = GetWidth();
        h = GetHeight();
    } else if (alwaysLocal) {
        r = GetRotation();
        GetPrerotatedSize(w, h);
        align = GetVerticalAlign();
    } else {
        r = GetRealRotation(false);
        if (r == vdrotNone && (GetParentData() || GetRotation() == vdrotNone)) {
            return;
        }
        w = GetWidth();
        h = GetHeight();
        align = GetVerticalAlign();
    }
    const int32_t dh = DocumentHeight;
    const auto alignShift = [&](int32_t extent) {
        // The free space between the area and the document's height. For an extent of 300 and a
        // document height of 100 the shift is 100 for middle and 200 for bottom.
        return align == vdveraMiddle ? (extent - dh) / 2 : align == vdveraBottom ? extent - dh : 0;
    };
    switch (r) {
    case vdrotNone:
        y -= alignShift(h);
        break;
    // The document's top lies along the right edge, so alignment acts on x and is undone before
    // the axes are exchanged. With width 300 and no shift, the point (290, 40) becomes (40, 10).
    // The temporary keeps the old y until both are computed.
    case vdrot90: {
        x += alignShift(w);
        const int32_t nx = y;
        y = w - x;
        x = nx;
        break;
    }
    case vdrot180:
        y += alignShift(h);
        x = w - x;
        y = h - y;
        break;
    case vdrot270: {
        x -= alignShift(w);
        const int32_t nx = h - y;
        y = x;
        x = nx;
        break;
    }
    }
}

void TCustomVDFormattedData::RotateCoordsFromScreenToDocAbs(int32_t &x, int32_t &y) {
    auto *parent = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteParentData());
    // Works from the outermost document inwards: the parent first brings the point into its own
    // coordinates, the difference of the origins makes it relative to this document, and then the
    // local rotation is undone.
    if (parent) {
        parent->RotateCoordsFromScreenToDocAbs(x, y);
        const rtl::TPoint p = parent->GetOriginEx();
        const rtl::TPoint o = GetOriginEx();
        x += p.X - o.X;
        y += p.Y - o.Y;
    }
    RotateCoordsFromScreenToDoc(x, y, true, false);
}

void TCustomVDFormattedData::RotateCoordsFromDocToScreen(int32_t &x, int32_t &y,
                                                         TVDTransformBase base) {
    // The base decides both the chain of parents that is climbed and, just below, which rotation
    // and size are used. vdtrbLocal stops after this document.
    auto *parent = dynamic_cast<TCustomVDFormattedData *>(
        base == vdtrbAbsRoot ? GetAbsoluteParentData() : GetParentData());
    TVDDocRotation r;
    int32_t w = 0, h = 0;
    if (base == vdtrbRoot) {
        r = GetRealRotation(true);
        w = GetWidth();
        h = GetHeight();
    } else {
        r = GetRotation();
        GetPrerotatedSize(w, h);
    }
    const TVDVerticalAlign align = GetVerticalAlign();
    const int32_t dh = DocumentHeight;
    // Here the rotation comes first and the alignment after it, the reverse of
    // RotateCoordsFromScreenToDoc. With width 300 and no shift, (40, 10) at 90 degrees goes back
    // to (290, 40).
    switch (r) {
    case vdrot90: {
        const int32_t nx = w - y;
        y = x;
        x = nx;
        x += align == vdveraMiddle ? -((w - dh) / 2) : align == vdveraBottom ? dh - w : 0;
        break;
    }
    case vdrot180:
        x = w - x;
        y = h - y;
        y += align == vdveraMiddle ? -((h - dh) / 2) : align == vdveraBottom ? dh - h : 0;
        break;
    case vdrot270: {
        const int32_t nx = y;
        y = h - x;
        x = nx;
        x += align == vdveraMiddle ? (w - dh + 1) / 2 : align == vdveraBottom ? w - dh : 0;
        break;
    }
    case vdrotNone:
        if (!parent || base == vdtrbLocal) {
            y += align == vdveraMiddle ? (h - dh + 1) / 2 : align == vdveraBottom ? h - dh : 0;
        }
        break;
    }
    // The result is relative to this document's origin, so it is moved to the parent's before the
    // parent applies its own rotation. The recursion ends at a document with no formatted parent.
    if (parent && base != vdtrbLocal) {
        const rtl::TPoint o = GetOriginEx();
        const rtl::TPoint p = parent->GetOriginEx();
        x += o.X - p.X;
        y += o.Y - p.Y;
        parent->RotateCoordsFromDocToScreen(x, y, base);
    }
}

// Two opposite corners are enough for turns by right angles, but they can change places. At 90
// degrees with width 300 and no alignment shift, (10, 20, 50, 40) maps to (280, 10, 260, 50), and
// the swap makes it (260, 10, 280, 50).
void TCustomVDFormattedData::RotateRectFromDocToScreen(rtl::TRect &r, TVDTransformBase base) {
    RotateCoordsFromDocToScreen(r.Left, r.Top, base);
    RotateCoordsFromDocToScreen(r.Right, r.Bottom, base);
    if (r.Left > r.Right) {
        std::swap(r.Left, r.Right);
    }
    if (r.Top > r.Bottom) {
        std::swap(r.Top, r.Bottom);
    }
}

// ---- Repainting and children ----

void TCustomVDFormattedData::InvalidateDrawItem(int32_t dItemNo, int32_t spacing,
                                                bool fromLiveSpelling) {
    ResetSubCoords();
    const TVDDrawLineInfo &d = *DrawItems[dItemNo];
    // The rectangle is built in document coordinates, with the mirrored top, and then moved by the
    // scroll offsets. A draw item at (10, 200) sized 30 by 20, with spacing 5 and a vertical
    // offset of 150, repaints (5, 45, 45, 75). dItemNo must be in range.
    rtl::TRect r = rtl::Bounds(d.Left, GetTransformedDItemTop(dItemNo), d.Width, d.Height);
    r.Inflate(spacing, spacing);
    r.Offset(-GetHOffs(), -GetVOffs());
    InvalidateRect(r, fromLiveSpelling);
}

void TCustomVDFormattedData::InvalidateHighlightedJump() {
    // A negative first number means that there is nothing to repaint. The check against the count
    // guards against numbers kept from a longer list of draw items.
    for (int32_t i = LastJumpDIMovedAboveFirst;
         i >= 0 && i <= LastJumpDIMovedAboveLast && i < DrawItems.Count(); ++i) {
        InvalidateDrawItem(i, 5, false);
    }
}

void TCustomVDFormattedData::AdjustChildrenCoords() {
    // With shared contents, or while moving children is barred by the state flag, the controls
    // keep their places. HasObjectDrawItems spares the walk for documents without objects.
    if (GetFlags().Contains(vdflShareContents) || State.Contains(vdstDoNotMoveChildren) ||
        !HasObjectDrawItems) {
        return;
    }
    for (int32_t i = 0; i < DrawItems.Count(); ++i) {
        const TVDDrawLineInfo &d = *DrawItems[i];
        // Only a non-text item's draw item has no offset: the text's, nearly all of them, are
        // passed without reading their items, which cost every edit a walk of the whole document.
        if (d.Offs != 0) {
            continue;
        }
        TCustomVDItemInfo *any = GetItem(d.ItemNo);
        if (auto *item = ItemCast<TVDNonTextItemInfo>(any)) {
            // Inserted controls are placed relative to the scrolled view, so the scroll offsets
            // are subtracted, and the mirrored object top is used to match a reversed line order.
            item->AdjustInserted(d.GetObjectLeft() - GetHOffs(),
                                 GetTransformedDItemObjectTop(i) - GetVOffs(), true, this);
        }
    }
    // Runs after this document's own items have been placed. The root is told which document has
    // moved, and is passed over if it is not formatted data.
    if (auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData())) {
        root->AdjustSpecialControlsCoords(this);
    }
}

} // namespace vizivodu
