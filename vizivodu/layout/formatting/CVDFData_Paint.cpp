// Painting of a formatted document from its draw items: paragraph backgrounds and borders, floats
// beside the first line, text backgrounds, soft page breaks, the text and objects with selection
// and hover, placeholders and the end checkpoint. With a clip the first draw item comes from a
// binary search and the paragraph pass ends the range at the first line below the clip, so a long
// document paints in time proportional to the visible part.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/document/VDWordPainter.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/layout/formatting/CVDFData_Painter_p.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/layout/items/VDItem_PrintBitmap.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <climits>

namespace vizivodu {

// Hands the painting to a temporary TVDPainter, whose Paint runs its passes from back to front
// over the draw items FFirst to FLast, so what comes later covers what came before. The passes
// share one coordinate rule: a document position minus FXShift or FYShift is a canvas position.
// FLast is live state: the paragraph pass pulls it in to the clip, the main pass sets it to the
// item it last painted, and the passes after it read it. FCachedStyle names the text style whose
// font is on the canvas, and code that may disturb that font sets it to -1, so the next text
// applies its style again.
void TCustomVDFormattedData::PaintTo(gfx::TCanvas &canvas, const rtl::TRect &clipRect,
                                     bool strictTop, bool strictBottom, bool inplaceOnMainCanvas,
                                     bool printMode, bool useWordPainters, int32_t extraXOffs,
                                     int32_t extraYOffs, int32_t minDItemNo, int32_t maxDItemNo,
                                     TVDPaintItemPart *minItemPart, TVDPaintItemPart *maxItemPart,
                                     bool forMetafile) {
    // The painter reads D(FFirst) and D(FMaxD) without asking whether they exist, so an empty
    // document or one without a style ends here.
    if (!GetVDStyle() || DrawItems.Count() == 0) {
        return;
    }
    const TVDPaginationPass pass; // painting changes no item: each paragraph is walked back once
    TVDPainter(*this, canvas)
        .Paint(clipRect, strictTop, strictBottom, inplaceOnMainCanvas, printMode, useWordPainters,
               extraXOffs, extraYOffs, minDItemNo, maxDItemNo, minItemPart, maxItemPart,
               forMetafile);
}

// Sets up the shared state and then runs the passes. The state has to be complete before the first
// pass, and the order of the passes matters twice: for what covers what, and because FLast changes
// on the way.
void TVDPainter::Paint(const rtl::TRect &clipRect, bool strictTop, bool strictBottom, bool inplace,
                       bool printMode, bool useWordPainters, int32_t extraX, int32_t extraY,
                       int32_t minD, int32_t maxD, TVDPaintItemPart *minPart,
                       TVDPaintItemPart *maxPart, bool forMetafile) {
    // The selection is fetched once as draw item numbers with offsets, so the text and object code
    // decides what is selected by comparing indices.
    FDoc.GetSelBounds(FStartNo, FEndNo, FStartOffs, FEndOffs, true);
    // An all-zero clipRect means no clip at all. Rotation and a reversed line order also switch
    // the clip tests off, and then the range runs over the whole document up to FMaxD.
    const bool emptyClip = clipRect == rtl::TRect{};
    FUseClip = !emptyClip && !FDoc.IsRotationUsed() && !FDoc.IsLineOrderReversed();
    FClip = clipRect;
    // The clip moves from view to document coordinates, where it can be compared with the Top of a
    // draw item: a clip top of 10 with a vertical offset of 500 becomes 510.
    FClip.Offset(FDoc.GetHOffs(), FDoc.GetVOffs());
    // The canvas origin is the corner of the clip, not of the view. With a vertical offset of 500,
    // a clip top of 10 and no extra offset, FYShift is 510 and a draw item at 530 is drawn at y =
    // 20. FOriginClip is the same clip in those canvas coordinates.
    FXShift = FDoc.GetHOffs() + clipRect.Left + extraX;
    FYShift = FDoc.GetVOffs() + clipRect.Top + extraY;
    FExtraX = extraX;
    FExtraY = extraY;
    FOriginClip = rtl::Rect(0, 0, clipRect.Width(), clipRect.Height());
    FStrictBottom = strictBottom;
    FInplace = inplace;
    FPrintMode = printMode;
    FForMetafile = forMetafile;
    // Both bounds are pulled into the list, so a caller may pass a range wider than the document
    // to paint all of it.
    FMinD = std::max(0, minD);
    FMaxD = std::min(maxD, FDoc.DrawItems.Count() - 1);
    FMinPart = minPart;
    FMaxPart = maxPart;
    FCanvas.GetBrush().SetStyle(gfx::bsClear);
    FShowSpecial = FDoc.SpecialCharactersShown() && !printMode;
    // Focus and the disabled state hold for the whole paint, so they go into the two base sets
    // that each text or object draw copies before adding its own flags.
    if (FDoc.FocusedEx()) {
        FBaseTextState.Include(vdtsControlFocused);
        FBaseItemState.Include(vdidsControlFocused);
    }
    if (!FDoc.EnabledEx()) {
        FBaseTextState.Include(vdtstControlDisabled);
        FBaseItemState.Include(vdidsControlDisabled);
    }
    if (useWordPainters) {
        FBaseItemState.Include(vdidsUseWordPainters);
    }
    // A negative answer of the search is raised to 0, so the range begins at a draw item that
    // exists.
    FFirst = FUseClip ? std::max(0, FDoc.GetFirstVisible(FClip.Top)) : 0;
    // The search answers a line's last draw item: its line is painted whole.
    while (FFirst > 0 && !D(FFirst).FromNewLine) {
        --FFirst;
    }
    FLast = FDoc.DrawItems.Count() - 1;
    FTops = FDoc.BuildTransformedYCoords();
    // A strict top leaves out a line cut by the clip's upper edge. With line tops 0, 20 and 40 and
    // a clip top of 30, the search starts at the line at 20; the loop steps on to the line at 40,
    // sees 40 >= 30 and stops there. If no later line starts, FFirst stays at the last line start
    // seen.
    if (strictTop && FUseClip) {
        for (int32_t i = FFirst; i <= FLast; ++i) {
            if (D(i).FromNewLine) {
                FFirst = i;
            }
            if (D(i).Top >= FClip.Top) {
                break;
            }
        }
    }
    // Taken only now, because the strict top may have moved FFirst. The later passes start their
    // paragraph number from this value.
    FParaNo = GetDrawItemPara(FDoc, FFirst);
    // Has to come first: it fills areas that everything else is drawn on, and it lowers FLast,
    // which the following passes use as their end.
    DrawParaBackgrounds();
    // These objects are anchored above FFirst, so the main pass does not reach them. They are
    // painted without the line to their anchor, and -1 makes PaintNonTextDrawItem look up the
    // paragraph itself.
    if (FFirst > 0) {
        TVDIntegerList floats;
        FDoc.DrawItems.AssignFloatingAboveDrawItem(FFirst, floats);
        for (int32_t k = 0; k < floats.GetCount(); ++k) {
            const int32_t i = floats[k];
            if (i >= FMinD && i <= FMaxD) {
                PaintNonTextDrawItem(false, i, -1);
            }
        }
    }
    // A simple background is filled by the text drawing itself through the brush. A separate pass
    // is needed only for the other kinds or when a handler draws the background.
    if (FStyle.OnDrawTextBack || FStyle.GetTextBackgroundKind() != vdtbkSimple) {
        DrawTextBackgrounds();
    }
    if (FDoc.GetSoftPageBreaks() && FDoc.GetOptions().Contains(vdoShowPageBreaks)) {
        DrawSoftPageBreaks();
    }
    // MainPass overwrites FLast with the last item it painted, so the end of the range is kept for
    // the placeholder pass, which walks the same items again.
    const int32_t lastBeforeMain = FLast;
    MainPass();
    if (!FPrintMode && FPlaceholdersFound) {
        Placeholders(lastBeforeMain);
    }
    if (useWordPainters && !FPrintMode) {
        DrawWordPainters();
    }
    EndCheckpoint();
    if (useWordPainters && !FPrintMode) {
        SelectionHandles();
    }
    // Comes last so that it lies over everything else, and gets the range as the passes left it.
    FDoc.DrawResizer(FCanvas, FXShift, FYShift, FFirst, FLast, printMode, strictTop, strictBottom);
}

// Gives the painted vertical extent of the whole line that draw item i stands on, whichever item
// of the line is asked for. Extra space below an item counts, extra space above does not. Items at
// 10 with height 20 and at 15 with height 12 give 10 and 30.
void TVDPainter::LineBounds(int32_t i, int32_t &top, int32_t &bottom) {
    int32_t first = i;
    while (first > 0 && !D(first).FromNewLine) {
        --first;
    }
    // Inverted start values that the first item of the line replaces at once, so both results are
    // real coordinates.
    top = INT_MAX;
    bottom = INT_MIN;
    for (int32_t k = first; k < FDoc.DrawItems.Count(); ++k) {
        if (k > first && D(k).FromNewLine) {
            break;
        }
        top = std::min(top, PaintedTop(k));
        bottom = std::max(bottom, PaintedTop(k) + D(k).Height + D(k).GetExtraSpaceBelow());
    }
}

// ---- Pass 1: paragraph backgrounds and borders ----

void TVDPainter::DrawParaBackgrounds() {
    // When the first visible paragraph has a background, the walk starts at the beginning of that
    // paragraph, above FFirst if need be. Its rectangle and border must cover the scrolled-out
    // lines too, or a top border would appear at the edge of the view. Without a background there
    // is nothing to complete and the walk starts at FFirst.
    int32_t c = FFirst;
    while (c > 0 && DrawsParaBack(FParaNo) && !FDoc.IsDrawItemParaStart(c)) {
        --c;
    }
    int32_t paraNo = FParaNo;
    bool stop = false;
    while (c <= FLast) {
        // Once an item below the clip has been seen, the next line start ends the range. FLast is
        // that line's first item, so this one item still belongs to the range.
        if (stop && D(c).FromNewLine) {
            FLast = std::min(FLast, c);
            return;
        }
        const int32_t itemNo = D(c).ItemNo;
        // An item wrapped over several lines has several draw items with the same ItemNo; only the
        // first of them can start a paragraph.
        const bool paraStart =
            (c == 0 || D(c - 1).ItemNo != itemNo) && FDoc.IsVisibleParaStart(itemNo);
        // Up to and including FFirst the number is FParaNo already, even when the walk began above
        // FFirst, since it only went back to the start of the same paragraph.
        if (paraStart && c > FFirst) {
            paraNo = FDoc.GetVisibleItemParaEx(itemNo, paraNo);
        }
        // The default step of one item. ParagraphBack moves it past the whole paragraph when it
        // measures one; for a paragraph without background it stays, and the items are tested
        // against the clip one by one.
        int32_t next = c + 1;
        if (paraStart) {
            ParagraphBack(c, paraNo, next, stop);
        }
        if (FUseClip && BelowClip(next - 1)) {
            stop = true;
        }
        c = next;
    }
}

// Measures the paragraph that starts at draw item c, draws its background and border, and sets
// next to the draw item after it. On the early return next and stop stay as the caller set them.
void TVDPainter::ParagraphBack(int32_t c, int32_t paraNo, int32_t &next, bool &stop) {
    const TParaInfo &para = FStyle.GetParaStyles().GetItem(paraNo);
    TCustomVDItemInfo *item = FDoc.GetItem(D(c).ItemNo);
    if (c > FMaxD || item->StyleNo == StyleNoBreak || !DrawsParaBack(paraNo)) {
        return;
    }
    // A negative first indent lets the first line hang out to the left, so the box has to start
    // there: margin 5, left indent 40 and first indent -15 give 30. A positive first indent lies
    // inside the box and is ignored.
    int32_t left = FDoc.GetLeftMargin() + FStyle.GetAsPixels(para.GetLeftIndent());
    if (para.GetFirstIndent() < 0) {
        left += FStyle.GetAsPixels(para.GetFirstIndent());
    }
    // The right edge follows the width the text may use: the window's with vdoClientTextWidth, the
    // document area's when the maximum width is below 1 and so sets no limit, otherwise the
    // maximum itself. A left margin of 5, a maximum of 600 and a right indent of 20 give 585.
    int32_t right;
    if (FDoc.GetOptions().Contains(vdoClientTextWidth)) {
        right =
            FDoc.GetWidthRot() - FDoc.GetRightMargin() - FStyle.GetAsPixels(para.GetRightIndent());
    } else if (FDoc.GetMaxTextWidth() < 1) {
        right = FDoc.GetAreaWidthRot() - FDoc.GetRightMargin() -
                FStyle.GetAsPixels(para.GetRightIndent());
    } else {
        right = FDoc.GetLeftMargin() + FDoc.GetMaxTextWidth() -
                FStyle.GetAsPixels(para.GetRightIndent());
    }
    // Inverted on purpose: if no item of the paragraph lies in the range from FMinD on, top stays
    // above bottom and nothing is drawn.
    int32_t top = INT_MAX, bottom = INT_MIN;
    int32_t k = c;
    for (; k <= FMaxD && k < FDoc.DrawItems.Count(); ++k) {
        if (k > c && D(k - 1).ItemNo != D(k).ItemNo && FDoc.IsVisibleParaStart(D(k).ItemNo)) {
            break;
        }
        // The loop goes on to the end of the paragraph even below the clip, because the box needs
        // its true bottom. Only FLast is pulled in, and the minimum keeps the first line start
        // found after the clip.
        if (stop && D(k).FromNewLine) {
            FLast = std::min(FLast, k);
        }
        // Items before FMinD do not enlarge the box. An item that sticks out beyond the right
        // indent, such as a wide picture, widens it.
        if (k >= FMinD) {
            right = std::max(right, D(k).Left + D(k).Width);
            top = std::min(top, PaintedTop(k) - D(k).GetExtraSpaceAbove());
            bottom = std::max(bottom, PaintedTop(k) + D(k).Height + D(k).GetExtraSpaceBelow());
        }
        if (BelowClip(k)) {
            stop = true;
        }
    }
    // Always at least c + 1, so the caller's loop moves on.
    next = std::max(k, c + 1);
    if (top > bottom) {
        return;
    }
    rtl::TRect r{left, top, right, bottom};
    r.Offset(-FXShift, -FYShift);
    --r.Right;
    --r.Bottom;
    // The background adjusts its own copy of the rectangle, while the border is drawn from r. The
    // border comes second so that the fill does not cover it.
    rtl::TRect back = r;
    para.GetBackground().PrepareDraw(back, FStyle);
    // DrawParaBack takes neither the item nor the document as an argument, so both are left in the
    // style before the call. The item is the one of the paragraph's last measured draw item.
    FStyle.ItemNo = D(k - 1).ItemNo;
    FStyle.VDData = &FDoc;
    FStyle.DrawParaBack(FCanvas, paraNo, back, false, vdcmColor, true);
    para.GetBorder().Draw(r, FCanvas, FStyle, FGI);
}

// ---- Pass 3: text backgrounds ----

bool TVDPainter::IsHovered(int32_t i) {
    // The test is against an inclusive range of draw items, so the pieces of a link broken over
    // several lines can light up together.
    return FDoc.State.Contains(vdstDrawHover) && i >= FDoc.LastJumpDIMovedAboveFirst &&
           i <= FDoc.LastJumpDIMovedAboveLast;
}

// Joins neighbouring text draw items of one line and one style into a single rectangle and has it
// drawn with one call. Joining also keeps a border or pattern from restarting at each piece.
void TVDPainter::DrawTextBackgrounds() {
    const bool lines = FStyle.GetTextBackgroundKind() == vdtbkLines;
    int32_t a = FFirst;
    // Line bounds are computed only at an item that starts a line. The walk therefore begins at
    // the start of the line, or the first rectangle would take the zero bounds set below.
    if (lines) {
        while (a > 0 && !D(a).FromNewLine) {
            --a;
        }
    }
    int32_t lineTop = 0, lineBottom = 0;
    while (a <= FLast) {
        if (lines && D(a).FromNewLine) {
            LineBounds(a, lineTop, lineBottom);
        }
        TCustomVDItemInfo *item = FDoc.GetItem(D(a).ItemNo);
        // Items before FFirst are visited only for the line bounds above; they and the objects get
        // no text background.
        if (!item->IsText() || a < FFirst || a < FMinD || a > FMaxD) {
            ++a;
            continue;
        }
        const int32_t styleNo = FDoc.GetActualStyle(*item);
        TVDTextDrawStates state;
        if (FStyle.GetTextStyles().GetItem(styleNo).GetJump() && IsHovered(a)) {
            state.Include(vdtsHover);
        }
        rtl::TRect r = rtl::Bounds(D(a).Left, PaintedTop(a), D(a).Width, D(a).Height);
        // The run grows to the right until the line, the range or the style ends: pieces at 0 with
        // width 30 and at 30 with width 50 give one rectangle from 0 to 80. Its top and height are
        // those of the first piece, unless the line bounds replace them.
        int32_t b = a + 1;
        while (b <= FLast && !D(b).FromNewLine && FDoc.GetItemStyle(D(b).ItemNo) == styleNo) {
            r.Right = D(b).Left + D(b).Width;
            ++b;
        }
        if (lines) {
            r.Top = lineTop;
            r.Bottom = lineBottom;
        }
        r.Offset(-FXShift, -FYShift);
        FStyle.DrawTextBack(FCanvas, D(a).ItemNo, styleNo, &FDoc, r.Left, r.Top, r.Width(),
                            r.Height(), state, false, vdcmColor);
        a = b;
    }
}

// ---- Pass 4: soft page breaks ----

void TVDPainter::DrawSoftPageBreaks() {
    // The list is dereferenced without a check, as Paint calls this pass only when there is one.
    const TVDSoftPageBreakList &breaks = *FDoc.GetSoftPageBreaks();
    const int32_t firstItem = D(FFirst).ItemNo;
    bool started = false;
    for (const TVDSoftPageBreakInfo &b : breaks) {
        // Breaks of items before the first visible one are passed over. Once a break has been
        // accepted the test no longer applies.
        if (b.ItemNo < firstItem && !started) {
            continue;
        }
        // Such an entry has no place on screen, and it is sorted out before its item is looked up.
        if (b.ItemNo >= FDoc.ItemCount() || FDoc.IsItemHiddenInView(b.ItemNo)) {
            continue;
        }
        // A break is stored as an item and an offset, and the call turns these into the draw item
        // d. If d stays at -1 the entry is skipped, because FMinD is at least 0.
        int32_t d = -1, offs = 0;
        FDoc.Item2DrawItem(b.ItemNo, b.Offset, d, offs, vddpBetterBelow);
        if (d < FMinD || d > FMaxD) {
            continue;
        }
        started = true;
        // Ending the whole pass here relies on the list being in document order: the breaks that
        // follow lie even further down.
        if (d > FLast) {
            return;
        }
        // A break above the very first line would separate nothing, so it is not drawn.
        if (d == 0 && b.ExtraData < 0) {
            continue;
        }
        int32_t y = 0, bottom = 0;
        // A negative ExtraData is a break above a line and takes that line's top. Other values lie
        // inside an item, such as between its rows, and the item turns the value into a distance
        // from its own top.
        if (b.ExtraData < 0) {
            LineBounds(d, y, bottom);
        } else {
            y = FDoc.GetItem(b.ItemNo)->GetSoftPageBreakDY(b.ExtraData) + PaintedTop(d);
        }
        FStyle.DrawPageBreak(FCanvas, y - FYShift - 1, FXShift, vdpbSoftPageBreak,
                             FDoc.GetParentControl(), &FDoc, b.ItemNo);
    }
}

// ---- Pass 5: the main pass ----

void TVDPainter::ApplyDrawStyle(int32_t itemNo, int32_t styleNo, int32_t paraNo) {
    // A negative style or paragraph number asks for the item's own one to be looked up.
    if (styleNo < 0) {
        styleNo = FDoc.GetActualStyle(*FDoc.GetItem(itemNo));
    }
    if (paraNo < 0) {
        paraNo = FDoc.GetVisibleItemPara(itemNo);
    }
    const TVDBiDiMode bidi = FDoc.GetParaBiDiMode(paraNo);
    // Applying a style is skipped while the same one is on the canvas. If only the reading
    // direction differs, that alone is set again. This holds only as long as code that changes the
    // font behind the cache sets FCachedStyle to -1.
    if (styleNo != FCachedStyle) {
        TVDApplyOptions options{vdaoCanUseCustomPPI};
        // Font quality is left out only when both flags are set, that is for printing in place on
        // the main canvas.
        if (!(FInplace && FPrintMode)) {
            options.Include(vdaoCanUseFontQuality);
        }
        // Text formatted on another canvas is drawn under a transform scaled to it, so the
        // font takes the format canvas's size.
        if (FFormatCanvas != &FCanvas) {
            options.Include(vdaoToFormatCanvas);
        }
        if (FDoc.UseVerticalFonts()) {
            options.Include(vdaoUseVerticalFont);
        }
        FStyle.ApplyStyle(FCanvas, styleNo, bidi, options, nullptr);
        FCachedStyle = styleNo;
    } else if (bidi != FCachedBiDi) {
        FStyle.GetTextStyles().GetItem(styleNo).ApplyBiDiMode(FCanvas, bidi, false, FGI);
    }
    FCachedBiDi = bidi;
}

// Walks the range once and draws for each item its page break, its checkpoint and then the text or
// object. Placeholders are only noted here. On return FLast is the last item that was painted,
// which the word painters and selection handles rely on.
void TVDPainter::MainPass() {
    const bool lineSelection = FDoc.FSelStartNo >= 0 && FStyle.GetSelectionStyle() == vdssLines;
    (void)lineSelection;
    int32_t paraNo = FParaNo;
    // The end is copied because the loop itself changes FLast.
    const int32_t last = FLast;
    for (int32_t i = FFirst; i <= last; ++i) {
        // With a strict bottom, an item that crosses the lower edge is left out: top 90 and height
        // 20 reach 110, past a clip bottom of 100. The loop goes on, since a lower item on the
        // same line may still fit.
        if (i < FMinD || (FStrictBottom && FUseClip && D(i).Top + D(i).Height > FClip.Bottom)) {
            continue;
        }
        if (i > FMaxD) {
            break;
        }
        FLast = i;
        const int32_t itemNo = D(i).ItemNo;
        TCustomVDItemInfo *item = FDoc.GetItem(itemNo);
        if (i > FFirst) {
            paraNo = FDoc.GetVisibleItemParaEx(itemNo, paraNo);
        }
        // Page break and checkpoint belong to the item, not to each of its wrapped lines, so they
        // are drawn at its first draw item only.
        const bool firstOfItem = i == 0 || D(i - 1).ItemNo != itemNo;
        if (item->GetPageBreakBefore() && FDoc.GetOptions().Contains(vdoShowPageBreaks) &&
            firstOfItem) {
            int32_t top = 0, bottom = 0;
            LineBounds(i, top, bottom);
            FStyle.DrawPageBreak(FCanvas, top - FYShift - 1, FXShift, vdpbPageBreak,
                                 FDoc.GetParentControl(), &FDoc, itemNo);
            // The break was drawn on the same canvas, so the font can no longer be taken for
            // granted. The checkpoint below is followed by the same reset.
            FCachedStyle = -1;
        }
        if (!FPrintMode && item->Checkpoint && FDoc.GetOptions().Contains(vdoShowCheckpoints) &&
            firstOfItem) {
            FStyle.DrawCheckpoint(FCanvas, D(i).Left - FXShift, PaintedTop(i) - FYShift, 0,
                                  FDoc.GetParentControlWidth(), &FDoc, itemNo, FXShift,
                                  item->Checkpoint->RaiseEvent, FDoc.GetParentControl());
            FCachedStyle = -1;
        }
        // The link's rectangle is reported in document coordinates, without FXShift and FYShift,
        // unlike the drawing calls around it. This happens for text and objects alike.
        if (item->GetBoolValueEx(vdbpJump, &FStyle)) {
            FDoc.DoDrawHyperlink(&FDoc, itemNo,
                                 rtl::Bounds(D(i).Left, PaintedTop(i), D(i).Width, D(i).Height));
        }
        if (!item->IsText()) {
            // A placeholder is held back until all text is drawn, so that it lies on top. The flag
            // only records whether at least one will show, which saves Paint the extra pass
            // otherwise.
            if (item->GetBoolValue(vdbpPlaceholder)) {
                FPlaceholdersFound =
                    FPlaceholdersFound ||
                    (FShowSpecial && VisibleSpecialCharacters.Contains(vdscPlaceholders)) ||
                    item == FDoc.FActiveItem;
            } else {
                PaintNonTextDrawItem(true, i, paraNo);
            }
            if (FShowSpecial && VisibleSpecialCharacters.Contains(vdscParagraph)) {
                DrawLineEndSymbol(i, paraNo);
            }
            if (item->GetBoolValue(vdbpDrawingChangesFont)) {
                FCachedStyle = -1;
            }
            continue;
        }
        const int32_t styleNo = FDoc.GetActualStyle(*item);
        // Must come before TextDrawItem, which uses FCachedStyle as the index of the item's style.
        // The text direction is remembered too, as the line-end sign after a later object is
        // placed by the last text's direction.
        ApplyDrawStyle(itemNo, styleNo, paraNo);
        FLastTextBiDi = FDoc.GetItemBiDiMode(itemNo);
        const bool hover = FStyle.GetTextStyles().GetItem(styleNo).GetJump() && IsHovered(i);
        TextDrawItem(i, paraNo, hover);
        if (FShowSpecial && VisibleSpecialCharacters.Contains(vdscParagraph)) {
            DrawLineEndSymbol(i, paraNo);
        }
    }
}

// Chooses between three cases: outside the selection, wholly inside it, or cut by one of its ends.
// In the last case the text is drawn twice, first plain and then the selected characters over it.
void TVDPainter::TextDrawItem(int32_t i, int32_t, bool hover) {
    const TVDDrawLineInfo &d = D(i);
    TCustomVDItemInfo *item = FDoc.GetItem(d.ItemNo);
    const TFontInfo &font = FStyle.GetTextStyles().GetItem(FCachedStyle);
    TVDDrawTextForm form;
    form.unicode = item->ItemOptions.Contains(vdioUnicode);
    form.allCaps = font.GetStyleEx().Contains(vdfsAllCaps);
    form.showSoftHyphens = VisibleSpecialCharacters.Contains(vdscSoftHyphen);
    const bool completely = FDoc.State.Contains(vdstCompletelySelected);
    if (FPrintMode || ((i < FStartNo || i > FEndNo) && !completely)) {
        // On screen a line wider than the window is drawn up to the clip's right edge.
        const int32_t right = FOriginClip.Right + FXShift - d.Left - d.GetSpaceAtLeft();
        // Text is shortened only when it goes to the screen, straight onto the canvas it was
        // measured on, and no handler would receive the shortened string. In the other cases
        // INT32_MAX leaves it whole.
        const bool cut = FUseClip && !FPrintMode && !FInplace && !FForMetafile &&
                         FFormatCanvas == &FCanvas && !FStyle.OnDrawStyleText;
        DrawTextDrawItem(i, false, 0, -1, hover,
                         TextForDrawingReaching(FDoc, i, FCanvas, cut ? right : INT32_MAX, form,
                                                font.IsSymbolCharset(), true, FShowSpecial));
        return;
    }
    const TVDRawByteString raw = FDoc.DrawItems.GetString(i, FDoc.GetItems());
    // Offsets count from 1 and the end offset lies behind the last selected character. A start of
    // at most 1 therefore covers the first character, and an end greater than Length covers the
    // last.
    const bool whole =
        completely || ((i > FStartNo || FStartOffs <= 1) && (i < FEndNo || FEndOffs > d.Length));
    if (whole) {
        DrawTextDrawItem(i, true, 0, -1, hover,
                         GetTextForDrawing(raw, form, FDoc.IsDrawItemLastOnWrappedLine(i),
                                           font.IsSymbolCharset(), true, FShowSpecial));
        return;
    }
    // Turns the selection into an inclusive range of characters. Length 10 with the selection from
    // offset 3 to offset 7 in this item gives s = 3 and e = 6.
    int32_t s = i == FStartNo && FStartOffs > 1 ? FStartOffs : 1;
    int32_t e = i == FEndNo && FEndOffs <= d.Length ? FEndOffs - 1 : d.Length;
    const TVDRawByteString text =
        GetTextForDrawingEx(raw, form, FDoc.IsDrawItemLastOnWrappedLine(i), s, e,
                            font.IsSymbolCharset(), true, FShowSpecial);
    DrawTextDrawItem(i, false, 0, -1, hover, text);
    // A selection that ends before the first character has FEndOffs = 1, hence e = 0 and s = 1,
    // and adds nothing to the plain text.
    if (e >= s) {
        DrawTextDrawItem(i, true, s, e, hover, text);
    }
}

// Draws one text draw item in one state. With s = 0 the whole text is drawn and e is ignored;
// otherwise only characters s to e are drawn, counted from 1. The style in FCachedStyle must
// already be on the canvas.
void TVDPainter::DrawTextDrawItem(int32_t i, bool selected, int32_t s, int32_t e, bool hover,
                                  const TVDRawByteString &text) {
    const TVDDrawLineInfo &d = D(i);
    TCustomVDItemInfo *item = FDoc.GetItem(d.ItemNo);
    TVDTextDrawStates state = FBaseTextState;
    if (selected) {
        state.Include(vdtsSelected);
    }
    if (hover) {
        state.Include(vdtsHover);
    }
    // Start and end flags are worked out only for a handler. For an item of 12 characters wrapped
    // into 1 to 8 and 9 to 12, the second piece has Offs 9 and Length 4, and 9 + 4 - 1 = 12 marks
    // it as the item's end.
    if (FStyle.OnDrawStyleText) {
        state.Include(vdtsDrawItemStart);
        state.Include(vdtsDrawItemEnd);
        if (d.Offs == 1) {
            state.Include(vdtsItemStart);
        }
        if (d.Offs + d.Length - 1 == GetItemTextLength(item->ItemText, item->ItemOptions)) {
            state.Include(vdtsItemEnd);
        }
    }
    // When DrawTextBackgrounds has filled the area already, plain text must have a clear brush or
    // it would paint over that background. Selected text still needs its own colour behind it.
    if (FStyle.GetTextBackgroundKind() == vdtbkSimple || selected) {
        FStyle.ApplyStyleColor(FCanvas, FCachedStyle, state, false, vdcmColor);
    } else {
        FStyle.ApplyStyleTextColor(FCanvas, FCachedStyle, state, false, vdcmColor);
        FCanvas.GetBrush().SetStyle(gfx::bsClear);
    }
    const int32_t spaceAtLeft = d.GetSpaceAtLeft();
    if (FShowSpecial) {
        state.Include(vdtsSpecialCharacters);
    }
    const int32_t top = PaintedTop(i);
    // This selection style colours the full height of the line, not only the height of the text.
    // The band is filled first and the brush then cleared, so drawing the text does not fill again
    // over it.
    if (selected && FStyle.GetSelectionStyle() == vdssLines && d.Width > 0) {
        int32_t lineTop = 0, lineBottom = 0;
        LineBounds(i, lineTop, lineBottom);
        const rtl::TRect band = rtl::Rect(d.Left - FXShift, lineTop - FYShift,
                                          d.Left + d.Width - FXShift, lineBottom - FYShift);
        if (FCanvas.GetBrush().GetStyle() != gfx::bsClear) {
            if (s == 0) {
                FGI.FillRect(FCanvas, band);
            } else {
                SelectedPartBand(i, s, e, text, band);
            }
        }
        FCanvas.GetBrush().SetStyle(gfx::bsClear);
    }
    // Null tells the style that the text was measured on the canvas it is drawn on.
    gfx::TCanvas *ref = FFormatCanvas != &FCanvas ? FFormatCanvas : nullptr;
    const TVDBiDiMode bidi = FDoc.GetItemBiDiMode(d.ItemNo);
    const TVDStyleTextArgs args{.Text = text,
                                .Canvas = &FCanvas,
                                .StyleNo = FCachedStyle,
                                .ItemNo = d.ItemNo,
                                .OffsetInItem = d.Offs,
                                .VDData = &FDoc,
                                .SpaceAtLeft = spaceAtLeft,
                                .Left = d.Left - FXShift,
                                .Top = top - FYShift,
                                .Width = d.Width,
                                .Height = d.Height,
                                .TextWidth = d.GetTextWidth(),
                                .SpaceCount = d.GetSpaceCount(),
                                .DrawState = state,
                                .Printing = FInplace,
                                .PreviewCorrection = FInplace,
                                .Output = FForMetafile ? vdtoMetafile : vdtoDevice,
                                .ColorMode = vdcmColor,
                                .DefBiDiMode = bidi,
                                .RefCanvas = ref,
                                .LeftNoExpIndex = d.GetLeftNoExpandIndex() - 1,
                                .RightNoExpIndex = d.GetRightNoExpandIndex() - 1};
    if (s == 0) {
        FStyle.DrawStyleText(args);
    } else {
        FStyle.DrawSelectedStyleText(args, s, e);
    }
}

// The line band under characters s..e only: the band is clipped to their horizontal extent as
// the line measured them, on the format canvas when the document was formatted on one.
void TVDPainter::SelectedPartBand(int32_t i, int32_t s, int32_t e, const TVDRawByteString &text,
                                  const rtl::TRect &band) {
    const TVDDrawLineInfo &d = D(i);
    const TCustomVDItemInfo *item = FDoc.GetItem(d.ItemNo);
    const bool scaled = FFormatCanvas != &FCanvas;
    const bool unicode = item->ItemOptions.Contains(vdioUnicode);
    // Length counts characters while the string counts bytes, and Unicode text takes two bytes
    // each: 12 bytes are 6 characters.
    const TVDTextRun run{.Str = text.data(),
                         .Length = static_cast<int32_t>(text.size()) / (unicode ? 2 : 1),
                         .Unicode = unicode,
                         .BiDi = FDoc.GetItemBiDiMode(d.ItemNo) != vdbdUnspecified,
                         .IgnoreSpecialChars =
                             FStyle.GetTextStyles().GetItem(FCachedStyle).IsSymbolCharset()};
    TVDCanvasStoreFontParams fontState;
    TVDCanvasStoreTransformParams transformState;
    TVDClipRgn clip;
    // Measuring and clipping must happen in the units of the format canvas, so its font and a
    // scaled transform go onto the drawing canvas for a while.
    if (scaled) {
        FGI.CopyCanvasFont(FCanvas, *FFormatCanvas, fontState);
        FGI.ScaleCanvasTransform(FCanvas, transformState, FormatCanvasScaleFactor);
    }
    FGI.GetClipRgn(FCanvas, clip);
    // Runs on each way out of the function and undoes the steps in reverse order: the clip region
    // first, while the transform it was saved under is still set, then the transform and the font.
    const rtl::TScopeFinally restore([&] {
        FGI.RestoreClipRgn(FCanvas, clip);
        if (scaled) {
            FGI.RestoreCanvasTransform(FCanvas, transformState);
            FGI.FinalizeCopyCanvasFont(FCanvas, *FFormatCanvas, fontState);
        }
    });
    const rtl::TRect r{
        ScaleToFormatCanvas(band.Left, scaled), ScaleToFormatCanvas(band.Top, scaled),
        ScaleToFormatCanvas(band.Right, scaled), ScaleToFormatCanvas(band.Bottom, scaled)};
    // Characters count from 0 here, hence s - 1 and e - 1. The difference between Width and
    // TextWidth is passed along with the space count, so that the region follows the text as it
    // was spread on the line. The fill depends on the result, because without the region it would
    // cover the whole band.
    if (FGI.ApplyTextRangeRegion(
            FCanvas, *FFormatCanvas, run, d.GetSpaceCount(),
            ScaleToFormatCanvas(d.Width - d.GetTextWidth(), scaled), s - 1, e - 1, r.Left,
            r.Left + ScaleToFormatCanvas(d.GetSpaceAtLeft(), scaled), r.Top, r.Bottom,
            d.GetLeftNoExpandIndex() - 1, d.GetRightNoExpandIndex() - 1)) {
        FGI.FillRect(FCanvas, r);
    }
}

// Paints an object in one of three ways: across the full text width, through a bitmap for print,
// or by its own Paint. A negative paraNo is looked up. With anchorLine a floating object may also
// get a line to its anchor.
void TVDPainter::PaintNonTextDrawItem(bool anchorLine, int32_t i, int32_t paraNo) {
    TVDDrawLineInfo &d = D(i);
    TCustomVDItemInfo *item = FDoc.GetItem(d.ItemNo);
    TVDItemDrawStates state = FBaseItemState;
    const bool completely = FDoc.State.Contains(vdstCompletelySelected);
    // An object has only the offsets 0 before it and 1 after it. A selection that ends at 0 or
    // starts at 1 merely touches the object and does not include it. Printing shows no selection.
    if (!FPrintMode &&
        (completely || (i >= FStartNo && i <= FEndNo && FStartNo >= 0 &&
                        !(i == FEndNo && FEndOffs == 0) && !(i == FStartNo && FStartOffs == 1)))) {
        state.Include(vdidsSelected);
    }
    if (FPrintMode) {
        state.Include(vdidsPrinting);
        state.Include(vdidsPrintSimulation);
    }
    if (item->GetBoolValueEx(vdbpJump, &FStyle) && IsHovered(i)) {
        state.Include(vdidsHover);
    }
    const int32_t p = paraNo < 0 ? FDoc.GetVisibleItemPara(d.ItemNo) : paraNo;
    if (FDoc.GetParaBiDiMode(p) == vdbdRightToLeft) {
        state.Include(vdidsRTL);
    }
    if (FShowSpecial) {
        state.Include(vdidsShowSpecialCharacters);
    }
    if (item == FDoc.FActiveItem) {
        state.Include(vdidsCurrent);
    }
    if (FDoc.GetFlags().Contains(vdflCanUseCustomPPI)) {
        state.Include(vdidsCanUseCustomPPI);
    }
    if (FInplace) {
        state.Include(vdidsDrawInplaceOnMainCanvas);
    }
    // The item spans the space between the margins and is never wider than the maximum text width
    // allows. With a maximum of 600, margins of 5 and an area of 900, the limit is 610 and the
    // right edge 605 before the shift.
    if (item->GetBoolValue(vdbpFullWidth)) {
        int32_t w = FDoc.GetOptions().Contains(vdoClientTextWidth) ? FDoc.GetWidthRot()
                                                                   : FDoc.GetAreaWidthRot();
        const int32_t limit = FDoc.GetMaxTextWidth() + FDoc.GetLeftMargin() + FDoc.GetRightMargin();
        if (!FDoc.GetOptions().Contains(vdoClientTextWidth) && FDoc.GetMaxTextWidth() > 0 &&
            limit < w) {
            w = limit;
        }
        // Only the first and last item of the requested range may be painted in part. If one item
        // is both, FMinPart is the one used.
        TVDPaintItemPart *part = i == FMinD ? FMinPart : i == FMaxD ? FMaxPart : nullptr;
        // FXShift and FYShift already contain the extra offsets. They are added back here because
        // the item receives them as separate arguments.
        item->PaintFullWidth(d.Left - FXShift + FExtraX,
                             w - FDoc.GetRightMargin() - FXShift + FExtraX,
                             PaintedTop(i) - FYShift + FExtraY, FCanvas, state, FStyle, FOriginClip,
                             &FDoc, i, FExtraX, FExtraY, part, FForMetafile);
        return;
    }
    // A selected object gets the same line-high band as selected text, so the selection looks
    // unbroken across the line. List markers stay out of it, and clNone means no fill.
    if (state.Contains(vdidsSelected) && FStyle.GetSelectionStyle() == vdssLines &&
        item->StyleNo != StyleNoListMarker) {
        const gfx::TColor color = FBaseItemState.Contains(vdidsControlFocused)
                                      ? FStyle.GetSelColor()
                                      : FStyle.GetInactiveSelColor();
        if (color != gfx::clNone) {
            int32_t top = 0, bottom = 0;
            LineBounds(i, top, bottom);
            FGI.FillColorRect(FCanvas,
                              rtl::Rect(d.Left - FXShift, top - FYShift, d.Left + d.Width - FXShift,
                                        bottom - FYShift),
                              color);
        }
        FCanvas.GetBrush().SetStyle(gfx::bsClear);
    }
    // For a floating object d describes the anchor in the text, while the object itself stands at
    // FloatLeft and its own top.
    const auto *f = dynamic_cast<const TVDFloatingDrawLineInfo *>(&d);
    const int32_t x = f ? f->FloatLeft - FXShift : d.Left - FXShift;
    const int32_t y = f ? FDoc.GetTransformedDItemObjectTop(i) - FYShift : PaintedTop(i) - FYShift;
    // Marks the anchor with a vertical line and joins it to the object. It is shown on screen
    // only, for the active object or when these lines are switched on.
    if (f && anchorLine && !FPrintMode && FStyle.GetFloatingLineColor() != gfx::clNone &&
        (item == FDoc.FActiveItem ||
         (FShowSpecial && VisibleSpecialCharacters.Contains(vdscFloatingLines)))) {
        FCanvas.GetPen().SetStyle(gfx::psSolid);
        FCanvas.GetPen().SetWidth(1);
        FCanvas.GetPen().SetColor(FStyle.GetFloatingLineColor());
        FGI.Line(FCanvas, d.Left - FXShift, PaintedTop(i) - FYShift, d.Left - FXShift,
                 PaintedTop(i) + d.Height - FYShift);
        DrawLineBetweenNearestCorners(x, y, f->FloatWidth, f->FloatHeight, d.Left - FXShift,
                                      PaintedTop(i) - FYShift, d.Width, 0, FCanvas, FGI);
    }
    IVDRazavIrezIzirInterface *scaling = FDoc.GetRazavIrezIzirInterface();
    // The way through a bitmap is for printing items that ask for it, unless the scaling interface
    // prints the item itself.
    if (FPrintMode && item->GetBoolValueEx(vdbpPrintToBMP, &FStyle) &&
        !(scaling && scaling->PrintsItem(item))) {
        PrintItemThroughBitmap(*item, x, y, state, i);
        return;
    }
    item->Paint(x, y, FCanvas, state, d, &FDoc, FForMetafile);
    // The scaling interface places and may draw the control on the same canvas, so the font has to
    // be applied again.
    if (scaling && dynamic_cast<TVDControlItemInfo *>(item)) {
        scaling->PlaceControl(x, y, i, &FDoc, FCanvas);
        FCachedStyle = -1;
    }
}

// The item's box, then its content inside the border at its content size (which a bitmap back at
// a picture's own size keeps), through a bitmap of what lies behind it unless that cannot show.
void TVDPainter::PrintItemThroughBitmap(TCustomVDItemInfo &item, int32_t x, int32_t y,
                                        TVDItemDrawStates state, int32_t i) {
    TVDDrawLineInfo &d = D(i);
    // The frame and box are drawn straight onto the canvas. What follows deals only with the image
    // inside the border.
    if (auto *box = dynamic_cast<TVDRectItemInfo *>(&item)) {
        box->PaintDef(x, y, FCanvas, state, d, &FDoc);
    }
    const int32_t w = item.GetImageWidth(&FStyle), h = item.GetImageHeight(&FStyle);
    if (w <= 0 || h <= 0) {
        return;
    }
    // An item larger than a bitmap may be (a picture's goal size the largest integer) is drawn
    // through a bitmap of what the canvas shows of it, or directly.
    const rtl::TRect whole =
        ClampedBounds(int64_t(x) + FStyle.GetAsPixels(item.GetBorderWidth()),
                      int64_t(y) + FStyle.GetAsPixels(item.GetBorderHeight()), w, h);
    // Multiplied in 64 bits, as an image of 50000 by 50000 has 2,500,000,000 pixels, more than an
    // int32_t holds. A large image is reduced to what the canvas's clip shows.
    const bool large = int64_t(w) * h > MaxWholeItemBitmap;
    const rtl::TRect shown = large ? rtl::IntersectRect(whole, FCanvas.GetClipRect()) : whole;
    // A part can be used only if it fits the limit itself, the item can draw a part, and the
    // document is not rotated.
    const bool part = large && int64_t(shown.Width()) * shown.Height() <= MaxWholeItemBitmap &&
                      FDoc.GetRotation() == vdrotNone && item.CanPrintPartToBitmap();
    // Nothing to show, or too large even as a part: the item's own Paint takes over and no bitmap
    // is created.
    if (shown.IsEmpty() || (large && !part)) {
        item.Paint(x, y, FCanvas, state, d, &FDoc, FForMetafile);
        return;
    }
    const rtl::TRect r = part ? shown : whole;
    // Tried before the bitmap is created; false means that the image needs its background and goes
    // on through the bitmap.
    if (!part && FDoc.GetRotation() == vdrotNone && PrintWithoutBitmap(item, FCanvas, r, false)) {
        return;
    }
    gfx::TBitmap bmp(r.Width(), r.Height());
    // The bitmap is filled with the background before the item is drawn into it, so transparent
    // places show what lies behind. The canvas position is turned back into a document position:
    // with x = 100, r.Left = 103 and d.Left = 400 the bitmap starts at 403.
    BackgroundOfItem(bmp, i, {d.Left + r.Left - x, FDoc.GetTransformedDItemTop(i) + r.Top - y});
    RotateBitmap(bmp, FDoc.GetRotation(), FGI);
    if (part) {
        // The item gets the part's position inside the image together with the full image size, so
        // the part is drawn at the same scale as the whole.
        item.PrintPartToBitmap(bmp, {r.Left - whole.Left, r.Top - whole.Top}, {w, h}, false, &FDoc,
                               i, -1);
    } else {
        FitPrintBitmap(bmp, item, FCanvas, FDoc.GetRotation() != vdrotNone);
        item.PrintToBitmap(bmp, false, &FDoc, i, -1, vdcmColor);
    }
    FGI.PrintBitmap(FCanvas, r, bmp);
}

// Fills bmp, whose top-left corner stands at `at` (document coordinates), with what lies behind
// draw item i's image there: the item's colour, or the document's background picture.
void TVDPainter::BackgroundOfItem(gfx::TBitmap &bmp, int32_t i, rtl::TPoint at) {
    const int32_t itemNo = D(i).ItemNo;
    TCustomVDItemInfo &item = *FDoc.GetItem(itemNo);
    int32_t colorValue = 0;
    // The item's own colour wins. Only without one is the document asked what lies behind.
    gfx::TColor color =
        item.GetExtraIntProperty(vdepColor, colorValue) ? gfx::TColor(colorValue) : gfx::clNone;
    std::unique_ptr<gfx::TBitmap> behind;
    bool useBitmap = false;
    if (color == gfx::clNone) {
        rtl::TRect area = rtl::Bounds(at.X, at.Y, bmp.GetWidth(), bmp.GetHeight());
        // Answers with either a colour or a picture in behind; useBitmap tells which of them
        // counts.
        FDoc.GetItemBackground(itemNo, area, false, color, behind, useBitmap, FGI, false, true);
    }
    bmp.SetPixelFormat(gfx::pf32bit);
    if (useBitmap && behind) {
        bmp.GetCanvas().Draw(0, 0, *behind);
    } else {
        // With neither a colour nor a picture the bitmap becomes white, like the paper, as a new
        // bitmap must not show through with arbitrary content.
        FGI.FillColorRect(bmp.GetCanvas(), rtl::Rect(0, 0, bmp.GetWidth(), bmp.GetHeight()),
                          color == gfx::clNone ? gfx::clWhite : color);
    }
}

// Draws the sign after the last draw item of a paragraph or of a line ended by a forced break. It
// changes the canvas font and therefore drops the cached style.
void TVDPainter::DrawLineEndSymbol(int32_t i, int32_t paraNo) {
    const int32_t count = FDoc.DrawItems.Count();
    const bool lastOne = i == count - 1;
    // Where a line merely wraps, the next draw item belongs to the same item or to one that does
    // not start a new line, and no sign is drawn.
    if (!lastOne &&
        !(D(i + 1).ItemNo != D(i).ItemNo && FDoc.IsVisibleFromNewLine(D(i + 1).ItemNo))) {
        return;
    }
    const bool paraEnd = lastOne || FDoc.IsVisibleParaStart(D(i + 1).ItemNo);
    TCustomVDItemInfo *item = FDoc.GetItem(D(i).ItemNo);
    // Takes the style of the text just drawn, so that the sign matches it in size. With no style
    // cached, text gives its own style and an object falls back to style 0.
    int32_t style =
        FCachedStyle >= 0 ? FCachedStyle : (item->IsText() ? FDoc.GetActualStyle(*item) : 0);
    const TVDBiDiMode bidi = FDoc.GetParaBiDiMode(paraNo);
    FStyle.ApplyStyle(FCanvas, style, bidi,
                      TVDApplyOptions{vdaoCanUseCustomPPI, vdaoCanUseFontQuality}, nullptr);
    if (FStyle.GetTextBackgroundKind() != vdtbkSimple) {
        FStyle.ApplyStyleTextColor(FCanvas, style, {}, false, vdcmColor);
        FCanvas.GetBrush().SetStyle(gfx::bsClear);
    } else {
        FStyle.ApplyStyleColor(FCanvas, style, {}, false, vdcmColor);
    }
    // Colour, font name and character set are changed below, so the canvas no longer matches a
    // style.
    FCachedStyle = -1;
    if (FStyle.GetSpecialCharactersColor() != gfx::clNone) {
        FCanvas.GetFont().SetColor(FStyle.GetSpecialCharactersColor());
    }
    // A symbol font would show some other glyph for the code of the pilcrow.
    if (FStyle.GetTextStyles().GetItem(style).IsSymbolCharset()) {
        FCanvas.GetFont().SetName(u"Arial");
        FCanvas.GetFont().SetCharset(gfx::DEFAULT_CHARSET);
    }
    // The pilcrow at a paragraph end, the return arrow of "Symbol" at a line break.
    char sign = static_cast<char>(0xB6);
    if (!paraEnd) {
        sign = static_cast<char>(0xBF);
        FCanvas.GetFont().SetName(u"Symbol");
        FCanvas.GetFont().SetCharset(gfx::SYMBOL_CHARSET);
    }
    const TVDTextRun run{.Str = &sign, .Length = 1, .IgnoreSpecialChars = true};
    const gfx::TSize size = FGI.TextSize(FCanvas, run);
    // The sign goes where reading ends: left of the item after right-to-left text, otherwise right
    // of it. Its lower edge is aligned with the item's.
    int32_t x = FLastTextBiDi == vdbdRightToLeft ? D(i).Left - size.cx : D(i).Left + D(i).Width;
    x -= FXShift;
    const int32_t y = PaintedTop(i) + D(i).Height - FYShift - size.cy;
    FGI.TextOut(FCanvas, x, y, run, FForMetafile ? vdtoMetafile : vdtoDevice);
    if (paraEnd && VisibleSpecialCharacters.Contains(vdscParagraphAttrs)) {
        ParagraphOptionSigns(paraNo, x, y, size);
    }
}

// Beside the pilcrow at (x, y), in its colour: a triangle pointing the paragraph's direction
// when it has one, a square for a paragraph kept together, with the next or without widows
// (headings excepted), and a heading's level as a "Wingdings" digit.
void TVDPainter::ParagraphOptionSigns(int32_t paraNo, int32_t x, int32_t y, gfx::TSize sign) {
    // A number outside the style list gives no signs instead of an invalid access.
    if (paraNo < 0 || paraNo >= FStyle.GetParaStyles().GetCount()) {
        return;
    }
    const TParaInfo &para = FStyle.GetParaStyles().GetItem(paraNo);
    // The signs measure two fifths of the pilcrow's height: 8 pixels for a height of 20.
    const int32_t d = sign.cy * 2 / 5;
    const gfx::TColor color = FCanvas.GetFont().GetColor();
    FCanvas.GetPen().SetStyle(gfx::psSolid);
    FCanvas.GetPen().SetColor(color);
    FCanvas.GetPen().SetWidth(1);
    FCanvas.GetBrush().SetStyle(gfx::bsSolid);
    FCanvas.GetBrush().SetColor(color);
    // The place for the next sign, which moves as signs are drawn. With y = 100 and d = 8 the
    // triangle takes 100 to 108 and moves sy to 110, so a square goes beneath it; without a
    // triangle the square starts at y.
    int32_t sx = x + sign.cx + 2, sy = y;
    bool drawn = false;
    const TVDBiDiMode direction = para.GetBiDiMode();
    if (direction != vdbdUnspecified) {
        const int32_t mid = (2 * y + d) / 2;
        if (direction == vdbdRightToLeft) {
            sx = x - 2;
            FCanvas.Polygon({{sx, y}, {sx, y + d}, {sx - d / 2, mid}});
            sx -= d / 2;
        } else {
            FCanvas.Polygon({{sx, y}, {sx, y + d}, {sx + d / 2, mid}});
        }
        sy = y + d + 2;
        drawn = true;
    }
    const bool heading = para.IsHeading(9);
    const TVDParaOptions keep{vdpaoKeepLinesTogether, vdpaoKeepWithNext, vdpaoWidowOrphanControl};
    if (!heading && !(para.GetOptions() * keep).Empty()) {
        FCanvas.Rectangle(sx, sy, sx + d, sy + d);
        drawn = true;
    }
    // The digit that may follow must not get a filled background from the brush used for the
    // shapes.
    FCanvas.GetBrush().SetStyle(gfx::bsClear);
    if (!heading) {
        return;
    }
    FCanvas.GetFont().SetName(u"Wingdings");
    FCanvas.GetFont().SetStyle({});
    FCanvas.GetFont().SetCharset(gfx::SYMBOL_CHARSET);
    const char level = static_cast<char>(139 + para.GetOutlineLevel());
    const TVDTextRun run{.Str = &level, .Length = 1, .IgnoreSpecialChars = true};
    // The digit stands beside the pilcrow, and moves out by d when a triangle is already there. A
    // heading never has the square, so only the triangle counts.
    const int32_t shift = drawn ? d : 0;
    const int32_t hx = FLastTextBiDi == vdbdRightToLeft ? x - FGI.TextSize(FCanvas, run).cx - shift
                                                        : x + sign.cx + shift;
    FGI.TextOut(FCanvas, hx, y, run, FForMetafile ? vdtoMetafile : vdtoDevice);
    FCachedStyle = -1;
}

// Goes over the main pass's range a second time and paints the placeholders on top of the finished
// text. The condition for each is the one MainPass used to set FPlaceholdersFound.
void TVDPainter::Placeholders(int32_t last) {
    int32_t paraNo = FParaNo;
    for (int32_t i = FFirst; i <= last; ++i) {
        TCustomVDItemInfo *item = FDoc.GetItem(D(i).ItemNo);
        if (i > FFirst) {
            paraNo = FDoc.GetVisibleItemParaEx(D(i).ItemNo, paraNo);
        }
        if (item->GetBoolValue(vdbpPlaceholder) &&
            ((FShowSpecial && VisibleSpecialCharacters.Contains(vdscPlaceholders)) ||
             item == FDoc.FActiveItem)) {
            PaintNonTextDrawItem(true, i, paraNo);
        }
    }
}

// ---- Pass 7: word painters ----

void TVDPainter::DrawWordPainters() {
    // The painters draw on the canvas themselves, so no style may be taken as applied after this
    // pass.
    FCachedStyle = -1;
    int32_t paraNo = FParaNo;
    for (int32_t i = FFirst; i <= FLast; ++i) {
        if (i > FFirst) {
            paraNo = FDoc.GetVisibleItemParaEx(D(i).ItemNo, paraNo);
        }
        if (i < FMinD) {
            continue;
        }
        if (i > FMaxD || (FStrictBottom && FUseClip && D(i).Top + D(i).Height > FClip.Bottom)) {
            break;
        }
        const TCustomVDItemInfo *item = FDoc.GetItem(D(i).ItemNo);
        if (item->IsText() && item->WordPaintList && item->WordPaintList->Count() > 0) {
            ItemWordPainters(i, paraNo);
        }
    }
}

// Each painter that overlaps the draw item gets the rectangles of its characters there (one
// per visually contiguous piece), measured on the format canvas as the line was.
void TVDPainter::ItemWordPainters(int32_t i, int32_t paraNo) {
    const TVDDrawLineInfo &d = D(i);
    TCustomVDItemInfo *item = FDoc.GetItem(d.ItemNo);
    const bool scaled = FFormatCanvas != &FCanvas;
    const int32_t styleNo = FDoc.GetActualStyle(*item);
    TVDApplyOptions options{vdaoCanUseCustomPPI, vdaoCanUseFontQuality};
    if (scaled) {
        options.Include(vdaoToFormatCanvas);
    }
    if (FDoc.UseVerticalFonts()) {
        options.Include(vdaoUseVerticalFont);
    }
    // Applied to the format canvas, because the characters are measured there and must get the
    // positions the line was laid out with.
    FStyle.ApplyStyle(*FFormatCanvas, styleNo, FDoc.GetParaBiDiMode(paraNo), options, nullptr);
    if (!scaled) {
        FCachedStyle = -1; // the painters draw on the canvas the style was just applied to
    }
    const TFontInfo &font = FStyle.GetTextStyles().GetItem(styleNo);
    TVDDrawTextForm form;
    form.unicode = item->ItemOptions.Contains(vdioUnicode);
    form.allCaps = font.GetStyleEx().Contains(vdfsAllCaps);
    const TVDRawByteString raw = FDoc.DrawItems.GetString(i, FDoc.GetItems());
    const TVDWordPainterList &painters = *item->WordPaintList;
    for (int32_t k = 0; k < painters.Count(); ++k) {
        TVDWordPainter &painter = painters.Get(k);
        // Two ranges overlap when each starts before the other ends. A draw item with characters 9
        // to 12 and a painter from 11 with length 5 meet: 9 < 16 and 11 < 13.
        if (!(d.Offs < painter.StartOffs + painter.Length &&
              painter.StartOffs < d.Offs + d.Length)) {
            continue;
        }
        // Limits the painter's range to this draw item and counts it from 1. In that example a =
        // max(1, 3) = 3 and b = min(4, 7) = 4, so the last two characters are marked here and the
        // rest on the draw items that follow.
        int32_t a = std::max(1, painter.StartOffs - d.Offs + 1);
        int32_t b = std::min(d.Length, painter.StartOffs + painter.Length - d.Offs);
        const TVDRawByteString text =
            GetTextForDrawingEx(raw, form, false, a, b, font.IsSymbolCharset(), true, FShowSpecial);
        if (text.empty()) {
            continue;
        }
        const TVDTextRun run{.Str = text.data(),
                             .Length = static_cast<int32_t>(text.size()) / (form.unicode ? 2 : 1),
                             .Unicode = form.unicode,
                             .BiDi = FDoc.GetItemBiDiMode(d.ItemNo) != vdbdUnspecified,
                             .IgnoreSpecialChars = font.IsSymbolCharset()};
        // One marked range can fall into several separate pieces where text of both directions
        // meets, so a list comes back and each piece is drawn on its own.
        const TVDCoordRanges ranges = FGI.GetTextRangeCoords(
            *FFormatCanvas, run, d.GetSpaceCount(),
            ScaleToFormatCanvas(d.Width - d.GetTextWidth(), scaled), a - 1, b - 1,
            d.GetLeftNoExpandIndex() - 1, d.GetRightNoExpandIndex() - 1);
        const int32_t top = PaintedTop(i) - FYShift;
        const int32_t shift = d.GetSpaceAtLeft() + d.Left - FXShift;
        for (const TVDCoordRangeRecord &range : ranges) {
            // The measured positions start at the text's own left edge in format units. They are
            // scaled back first and only then moved by the space at the left and the place of the
            // item, which are in canvas units already.
            const rtl::TRect r =
                rtl::Rect(ScaleFromFormatCanvas(range.Left, scaled) + shift, top,
                          ScaleFromFormatCanvas(range.Right, scaled) + shift, top + d.Height);
            painter.Draw(FCanvas, d, &FDoc, r, k);
        }
    }
}

// An editor drawn on its owner's canvas may show only part of its document: a handle is drawn
// only when its end of the selection was painted.
void TVDPainter::SelectionHandles() {
    bool draw1 = true, draw2 = true;
    if (FInplace) {
        // A selection made backwards has its start after its end, so the two are put in order
        // before they are compared with the painted range.
        const int32_t low = std::min(FDoc.FSelStartNo, FDoc.FSelEndNo);
        const int32_t high = std::max(FDoc.FSelStartNo, FDoc.FSelEndNo);
        draw1 = low >= FFirst && low <= FLast;
        draw2 = high >= FFirst && high <= FLast;
    }
    FDoc.DrawSelectionHandles(FCanvas, FXShift, FYShift, draw1, draw2);
}

// Draws the checkpoint that stands behind the last item of the document. It belongs to no item,
// hence -1 for the item number, and it is left out when printing or when the requested range stops
// before the last item.
void TVDPainter::EndCheckpoint() {
    if (FPrintMode || !FDoc.NotAddedCP || !FDoc.GetOptions().Contains(vdoShowCheckpoints) ||
        D(FMaxD).ItemNo != FDoc.ItemCount() - 1) {
        return;
    }
    // The line stands where the content ends, at the document height less the bottom margin.
    FStyle.DrawCheckpoint(FCanvas, -1, FDoc.DocumentHeight - FYShift - FDoc.GetBottomMargin(), 0,
                          FDoc.GetParentControlWidth(), &FDoc, -1, FXShift,
                          FDoc.NotAddedCP->RaiseEvent, FDoc.GetParentControl());
}

} // namespace vizivodu
