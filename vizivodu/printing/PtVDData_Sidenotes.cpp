// Sidenotes and text boxes on pages: the boxes placed on the pages that print their items (sized
// absolutely or relative to the sheet, the text area or a margin, anchored to the page, the
// margins, the text area, a cell, or their item's character, line or paragraph), the anchor
// rectangles of items on a page, and the boxes drawn below or above the text.
#include "vizivodu/printing/PtVDData_p.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <climits>

namespace vizivodu {

namespace {

// A stretch of one axis: from First to Last (page coordinates).
struct TSpan {
    // A default span is empty. Last is the far edge, so the length is the plain difference with
    // nothing added.
    int32_t First = 0, Last = 0;
    int32_t Length() const { return Last - First; }
};

// The sheet of a page around its text area, in page coordinates (the sheet's edges lie
// outside the printable area by the unprintable border). Odd and even follow the page number.
struct TSheet {
    // Decides which side the inner and outer margins fall on: the inner one is on the left of an
    // odd page and on the right of an even one.
    bool Odd = true;
    TSpan Sheet, Text;   // horizontally
    TSpan SheetV, TextV; // vertically
    TSpan LeftMargin() const { return {Sheet.First, Text.First}; }
    TSpan RightMargin() const { return {Text.Last, Sheet.Last}; }
    TSpan TopMargin() const { return {SheetV.First, TextV.First}; }
    TSpan BottomMargin() const { return {TextV.Last, SheetV.Last}; }
    TSpan Inner() const { return Odd ? LeftMargin() : RightMargin(); }
    TSpan Outer() const { return Odd ? RightMargin() : LeftMargin(); }
};

// Page numbers here select the geometry (parity, margins, text height), so a caller may pass a
// representative page instead of a real one, as is done for headers and footers.
TSheet SheetOf(TCustomMainPtblVDData &main, int32_t pageNo) {
    TSheet s;
    s.Odd = pageNo % 2 != 0;
    const rtl::TRect &phys = main.PhysM;
    // Zero is the edge of the printable area. With unprintable borders of 100 and 120 and a page
    // width of 4000, the sheet runs from -100 to 4120.
    s.Sheet = {-phys.Left, main.GetPageWidth() + phys.Right};
    s.SheetV = {-phys.Top, main.GetPageHeight() + phys.Bottom};
    const int32_t left = main.GetPrintableAreaLeft(pageNo);
    s.Text = {left, left + main.GetWidth()};
    // Top margin and text height are both asked for this very page, since they can differ from one
    // page to the next.
    const int32_t top = main.GetTmpMForPage(pageNo).Top;
    s.TextV = {top, top + main.GetContentHeightForPage(pageNo)};
    return s;
}

// Thousandths of a percent of length, rounded.
int32_t Percent(int32_t length, int32_t value) {
    // The product is formed in double because it can pass the 32-bit range: 30000 * 100000 is
    // already 3e9. As an example, a length of 2000 and a value of 25000 (25%) give 500.
    return rtl::RoundSaturated<int32_t>(double(length) * value / 100000.0);
}

// Inner and outer margins are not in this list, so a box relative to a cell that uses one of them
// still gets the margin of the page, not of the cell.
bool PageLikeH(TVDHorizontalAnchor a) {
    return a == vdhanPage || a == vdhanMainTextArea || a == vdhanLeftMargin ||
           a == vdhanRightMargin;
}

bool PageLikeV(TVDVerticalAnchor a) {
    return a == vdvanPage || a == vdvanMainTextArea || a == vdvanTopMargin ||
           a == vdvanBottomMargin;
}

// The area of a horizontal anchor: the rectangle found for it, else the sheet's part.
TSpan AnchorH(TVDHorizontalAnchor anchor, const TSheet &sheet, const rtl::TRect *rect) {
    // A rectangle found for the anchor wins over the sheet; its top and bottom are ignored here,
    // as AnchorV ignores left and right.
    if (rect) {
        return {rect->Left, rect->Right};
    }
    switch (anchor) {
    case vdhanPage:
        return sheet.Sheet;
    case vdhanLeftMargin:
        return sheet.LeftMargin();
    case vdhanRightMargin:
        return sheet.RightMargin();
    case vdhanInnerMargin:
        return sheet.Inner();
    case vdhanOuterMargin:
        return sheet.Outer();
    // Besides the main text area this takes in a character anchor whose item could not be located,
    // so such a box lands against the text area and is not lost.
    default:
        return sheet.Text;
    }
}

TSpan AnchorV(TVDVerticalAnchor anchor, const TSheet &sheet, const rtl::TRect *rect) {
    if (rect) {
        return {rect->Top, rect->Bottom};
    }
    switch (anchor) {
    case vdvanPage:
        return sheet.SheetV;
    case vdvanTopMargin:
        return sheet.TopMargin();
    case vdvanBottomMargin:
        return sheet.BottomMargin();
    // Line and paragraph anchors without a rectangle end up here too and fall back to the text
    // area.
    default:
        return sheet.TextV;
    }
}

// The cell's rectangles for the page-like anchors: the cell is a sheet whose page is the outer
// rectangle and whose text area is the inner one, the margins the strips between them.
void CellAnchors(TVDHorizontalAnchor h, TVDVerticalAnchor v, const rtl::TRect &inner,
                 const rtl::TRect &outer, rtl::TRect &hRect, rtl::TRect &vRect) {
    // Odd keeps its default, which does no harm because the inner and outer margins do not pass
    // PageLikeH. An outer rectangle from 100 to 500 around an inner one from 110 to 490 gives a
    // left margin of 100 to 110.
    TSheet cell;
    cell.Sheet = {outer.Left, outer.Right};
    cell.Text = {inner.Left, inner.Right};
    cell.SheetV = {outer.Top, outer.Bottom};
    cell.TextV = {inner.Top, inner.Bottom};
    // Each axis is replaced on its own, so a character or line anchor keeps the rectangle already
    // found for it while the other axis takes the cell.
    if (PageLikeH(h)) {
        const TSpan span = AnchorH(h, cell, nullptr);
        hRect.Left = span.First;
        hRect.Right = span.Last;
    }
    if (PageLikeV(v)) {
        const TSpan span = AnchorV(v, cell, nullptr);
        vRect.Top = span.First;
        vRect.Bottom = span.Last;
    }
}

// The page whose kind and parity a header or footer is placed for: 1 (first), 2 (even) or 3.
int32_t HeaderFooterPage(TCustomMainPtblVDData &main, const TVDHeaderFooterVDData &hf) {
    // An ordinary odd page is the default; it also stands when the main document is not a
    // TPrintableVDData or the header or footer is not among those it enumerates.
    int32_t page = 3;
    if (auto *data = dynamic_cast<TPrintableVDData *>(&main)) {
        data->ForEachHeaderFooter([&](TVDHFType kind, TVDHeaderFooterVDData &each) {
            // Matching is by address, so hf must be the very object the main document holds, not a
            // copy.
            if (&each == &hf && kind != vdhftNormal) {
                page = kind == vdhftFirstPage ? 1 : 2;
            }
        });
    }
    return page;
}

// Places the boxes of one document's sidenotes and text boxes.
class TVDSidenotePlacer {
public:
    // The style is bound as a reference here, so the document must have one; PlaceSidenotes checks
    // that before constructing the placer.
    TVDSidenotePlacer(TCustomMultiPagePtblVDData &doc, TCustomMainPtblVDData &main)
        : FDoc(doc), FMain(main), FStyle(*doc.GetVDStyle()), FSaD(main.PrnSad),
          FHeaderFooter(dynamic_cast<TVDHeaderFooterVDData *>(&doc)),
          FHeaderFooterPage(FHeaderFooter ? HeaderFooterPage(main, *FHeaderFooter) : 0) {}

    void Run();

private:
    // The two page numbers differ in use: globalPageNo picks the sheet geometry, pageNo is the
    // page within FDoc and picks the list. For a header of even pages they are 2 and 1.
    void PlaceBox(TVDSidenoteItemInfo &sidenote, TCustomPrintableVDData *ptVDData, int32_t itemNo,
                  int32_t globalPageNo, int32_t pageNo);
    std::unique_ptr<TVDSidenotePtblVDData> MakeBox(TVDSidenoteItemInfo &sidenote,
                                                   TCustomPrintableVDData *ptVDData, int32_t itemNo,
                                                   int32_t width);
    void AnchorAreas(const TVDBoxPosition &position, const TSheet &sheet,
                     TCustomPrintableVDData *ptVDData, int32_t itemNo, int32_t globalPageNo,
                     int32_t pageNo, TSpan &h, TSpan &v);
    TSpan BoxSpanH(const TVDSidenoteItemInfo &sidenote, const TSheet &sheet);
    int32_t BoxHeight(const TVDBoxProperties &box, const TSheet &sheet);
    int32_t Offset(TVDFloatPositionKind kind, int32_t offset, int32_t alignment, TSpan area,
                   int32_t paddings, int32_t size, bool horizontal);
    TVDSidenoteList &ListOf(int32_t pageNo);

    TCustomMultiPagePtblVDData &FDoc;
    TCustomMainPtblVDData &FMain;
    TVDStyle &FStyle;
    TVDScreenAndDevice FSaD;
    TVDHeaderFooterVDData *FHeaderFooter;
    // Must stay declared after FHeaderFooter: members are initialised in declaration order, and
    // this one is computed from that pointer.
    const int32_t FHeaderFooterPage;
};

TVDSidenoteList &TVDSidenotePlacer::ListOf(int32_t pageNo) {
    // A header or footer has one list for itself, whatever the page number; other documents have
    // one per page. Page numbers start at 1 and are not checked here, so the caller must keep them
    // within the page count.
    std::unique_ptr<TVDSidenoteList> &list =
        FHeaderFooter ? FHeaderFooter->Sidenotes : FDoc.Pages->Items(pageNo - 1).Sidenotes;
    if (!list) {
        list = std::make_unique<TVDSidenoteList>();
    }
    return *list;
}

void TVDSidenotePlacer::Run() {
    if (FHeaderFooter) {
        // Boxes are appended to the list, so without this a second run would add them again. It
        // comes before the early return so that a header without a source is left with no old
        // boxes.
        FHeaderFooter->Sidenotes.reset();
    }
    TCustomVDData *source = FDoc.GetSourceVDDataForPrinting();
    // A header or footer is let through without pages, because its boxes do not go into page
    // lists.
    if (!source || (!FHeaderFooter && FDoc.GetPagesCount() == 0)) {
        return;
    }
    for (TVDSidenoteItemInfo *sidenote = GetFirstSidenote(source, false); sidenote;
         sidenote = GetNextSidenote(source, sidenote, false)) {
        auto *parent = dynamic_cast<TCustomVDFormattedData *>(sidenote->GetParentVDData());
        // The item number is needed to find the page. It stays -1 when the parent is not formatted
        // data, and the sidenote is then skipped.
        const int32_t itemNo = parent ? parent->GetItems().IndexOfObject(sidenote) : -1;
        if (itemNo < 0) {
            continue;
        }
        int32_t pageNo = -1, localPageNo = -1, localPageCount = 0;
        TCustomPrintableVDData *ptVDData = nullptr;
        // Yields both the page and the printed document that holds the item: FDoc itself, or a
        // nested one such as a cell. An item with no place on the pages gets no box.
        if (!FDoc.GetPageNo(parent, itemNo, parent->GetOffsBeforeItem(itemNo), source, pageNo,
                            localPageNo, localPageCount, ptVDData) ||
            !ptVDData) {
            continue;
        }
        if (FHeaderFooter) {
            // A box goes with its item when a header or footer taller than its room is cut.
            if (pageNo == 1) {
                PlaceBox(*sidenote, ptVDData, itemNo, FHeaderFooterPage, 1);
            }
            continue;
        }
        // An item that appears on several pages in a row gets a box on each, and a count of 0
        // still gives one. With page 4 and a count of 3 the boxes go on pages 4, 5 and 6; if the
        // document has 5 pages, page 6 is passed over.
        for (int32_t k = 0; k < std::max(localPageCount, 1); ++k) {
            if (pageNo + k <= FDoc.GetPagesCount()) {
                PlaceBox(*sidenote, ptVDData, itemNo, pageNo + k, pageNo + k);
            }
        }
    }
}

// The box's outer width from its width type, in printer pixels.
TSpan TVDSidenotePlacer::BoxSpanH(const TVDSidenoteItemInfo &sidenote, const TSheet &sheet) {
    // The span starts at 0 and carries just a length; the position is worked out later in
    // PlaceBox. A width of 25000 relative to a margin 600 wide gives 150.
    const TVDBoxProperties &box = sidenote.GetBoxProperties();
    switch (box.WidthType) {
    case vdbwtRelPage:
        return {0, Percent(sheet.Sheet.Length(), box.Width)};
    case vdbwtRelMainTextArea:
        return {0, Percent(sheet.Text.Length(), box.Width)};
    case vdbwtRelLeftMargin:
        return {0, Percent(sheet.LeftMargin().Length(), box.Width)};
    case vdbwtRelRightMargin:
        return {0, Percent(sheet.RightMargin().Length(), box.Width)};
    case vdbwtRelInnerMargin:
        return {0, Percent(sheet.Inner().Length(), box.Width)};
    case vdbwtRelOuterMargin:
        return {0, Percent(sheet.Outer().Length(), box.Width)};
    default:
        return {0, FStyle.GetAsDevicePixelsX(box.Width, &FSaD)};
    }
}

// The box's outer height from its height type (0 for an automatic one: the content decides).
int32_t TVDSidenotePlacer::BoxHeight(const TVDBoxProperties &box, const TSheet &sheet) {
    // Relative heights use the vertical spans of the same sheet, so a box on a page with a shorter
    // text area becomes lower with it.
    switch (box.HeightType) {
    case vdbhtAbsolute:
        return FStyle.GetAsDevicePixelsY(box.Height, &FSaD);
    case vdbhtRelPage:
        return Percent(sheet.SheetV.Length(), box.Height);
    case vdbhtRelMainTextArea:
        return Percent(sheet.TextV.Length(), box.Height);
    case vdbhtRelTopMargin:
        return Percent(sheet.TopMargin().Length(), box.Height);
    case vdbhtRelBottomMargin:
        return Percent(sheet.BottomMargin().Length(), box.Height);
    default:
        return 0;
    }
}

// The offset of the content from the area's edge before the padding: an absolute length, a
// percentage of the area, or the free space aligned (alignment 0, 1 or 2: start, centre, end).
int32_t TVDSidenotePlacer::Offset(TVDFloatPositionKind kind, int32_t offset, int32_t alignment,
                                  TSpan area, int32_t paddings, int32_t size, bool horizontal) {
    // The result is measured from the start of the area to the outer edge of the box; PlaceBox
    // adds the leading padding to get to the content.
    switch (kind) {
    case vdfpkAbsPosition:
        return horizontal ? FStyle.GetAsDevicePixelsX(offset, &FSaD)
                          : FStyle.GetAsDevicePixelsY(offset, &FSaD);
    case vdfpkPercentPosition:
        return Percent(area.Length(), offset);
    default: {
        // With an area of 1000, paddings of 20 in total and a content size of 300, 680 is free:
        // centring gives 340 and end alignment 680. For a box larger than its area the value is
        // negative, so a centred box sticks out evenly on both sides.
        const int32_t free = area.Length() - paddings - size;
        return alignment == 0 ? 0 : alignment == 1 ? free / 2 : free;
    }
    }
}

// The box's document formatted at the content width; its FullRect still to be placed.
std::unique_ptr<TVDSidenotePtblVDData> TVDSidenotePlacer::MakeBox(TVDSidenoteItemInfo &sidenote,
                                                                  TCustomPrintableVDData *ptVDData,
                                                                  int32_t itemNo, int32_t width) {
    const TVDBackgroundRect &background = sidenote.GetBoxProperties().GetBackground();
    auto box = std::make_unique<TVDSidenotePtblVDData>(&FMain.GetPrintableControl(),
                                                       &sidenote.GetDocument(), &FDoc);
    // DrawSidenotes paints the background before the box draws its page, so the box must not fill
    // it again.
    box->ParentDrawsBack = true;
    // Opacity is in thousandths of a percent, 100000 being fully opaque. Anything less lets the
    // page show through.
    box->Transparent = background.Color == gfx::clNone || background.Opacity < 100000;
    box->FColor = background.Color;
    box->Sidenote = &sidenote;
    // Remembered for drawing, where RootItemNo turns this document and item number into an item of
    // the page's own document.
    box->SidenoteItemVDData = dynamic_cast<TCustomVDFormattedData *>(ptVDData);
    box->SidenoteItemNo = itemNo;
    box->Width = width;
    // The width must be set before Format because lines wrap to it. The height is a placeholder
    // until the formatted document height is known.
    box->Height = 1;
    box->Format(true, false);
    box->Height = box->DocumentHeight;
    return box;
}

// The anchor areas of a box: the item's character, line or paragraph, a cell, or the sheet's
// parts.
void TVDSidenotePlacer::AnchorAreas(const TVDBoxPosition &position, const TSheet &sheet,
                                    TCustomPrintableVDData *ptVDData, int32_t itemNo,
                                    int32_t globalPageNo, int32_t pageNo, TSpan &h, TSpan &v) {
    // An item lying directly in FDoc is in no cell, so the setting has no effect for it.
    const bool inCell = ptVDData != &FDoc && position.RelativeToCell;
    const bool needH = position.HorizontalAnchor == vdhanCharacter ||
                       (inCell && PageLikeH(position.HorizontalAnchor));
    const bool needV = position.VerticalAnchor == vdvanLine ||
                       position.VerticalAnchor == vdvanParagraph ||
                       (inCell && PageLikeV(position.VerticalAnchor));
    rtl::TRect hRect, vRect;
    bool foundHere = false;
    // The lookup walks nested documents and is skipped when both axes can be answered from the
    // sheet. It fills both rectangles whenever it succeeds, hence the needH and needV tests below:
    // the rectangle of an axis that did not ask for one must not replace the sheet's part.
    const bool found = (needH || needV) && FDoc.GetAnchorObjectCoords(
                                               ptVDData, itemNo, globalPageNo, pageNo,
                                               position.HorizontalAnchor, position.VerticalAnchor,
                                               position.RelativeToCell, hRect, vRect, foundHere);
    h = AnchorH(position.HorizontalAnchor, sheet, found && needH ? &hRect : nullptr);
    v = AnchorV(position.VerticalAnchor, sheet, found && needV ? &vRect : nullptr);
}

void TVDSidenotePlacer::PlaceBox(TVDSidenoteItemInfo &sidenote, TCustomPrintableVDData *ptVDData,
                                 int32_t itemNo, int32_t globalPageNo, int32_t pageNo) {
    const TVDBoxProperties &props = sidenote.GetBoxProperties();
    const TVDBoxPosition &position = sidenote.GetBoxPosition();
    const TSheet sheet = SheetOf(FMain, globalPageNo);
    const int32_t lp = props.GetTotalLeftPaddingSaD(FStyle, &FSaD);
    const int32_t rp = props.GetTotalRightPaddingSaD(FStyle, &FSaD);
    const int32_t tp = props.GetTotalTopPaddingSaD(FStyle, &FSaD);
    const int32_t bp = props.GetTotalBottomPaddingSaD(FStyle, &FSaD);
    // The padding is taken out of the outer width to get the content width. Paddings wider than
    // the box give 0, not a negative width.
    const int32_t width = std::max(0, BoxSpanH(sidenote, sheet).Length() - lp - rp);
    std::unique_ptr<TVDSidenotePtblVDData> box = MakeBox(sidenote, ptVDData, itemNo, width);
    // The box has to be formatted first, since an automatic height is the height of its content.
    const int32_t height = props.HeightType == vdbhtAuto
                               ? box->DocumentHeight
                               : std::max(0, BoxHeight(props, sheet) - tp - bp);
    // Vertical alignment moves the content inside a fixed height. A height of 500 with 300 of
    // content gives 100 when centred; with 700 of content the free space is -200 and the clamp
    // keeps the start of the text at the top.
    const int32_t free = height - box->DocumentHeight;
    const int32_t vOffset = std::max(0, props.VAlign == tlCenter   ? free / 2
                                        : props.VAlign == tlBottom ? free
                                                                   : 0);
    TSpan h, v;
    AnchorAreas(position, sheet, ptVDData, itemNo, globalPageNo, pageNo, h, v);
    const int32_t left = h.First + lp +
                         Offset(position.HorizontalPositionKind, position.HorizontalOffset,
                                position.HorizontalAlignment, h, lp + rp, width, true);
    const int32_t top = v.First + tp +
                        Offset(position.VerticalPositionKind, position.VerticalOffset,
                               position.VerticalAlignment, v, tp + bp, height, false);
    // FullRect is the content area without paddings and stays where the position puts it; only the
    // document's Top below is moved by the vertical alignment.
    box->FullRect = rtl::Rect(left, top, left + width, top + height);
    box->Left = left;
    box->Top = top + vOffset;
    // The list takes ownership; box is empty after this.
    ListOf(pageNo).Add(std::move(box));
}

} // namespace

// Maps an item of a nested document, such as a cell, to the item of the root document that
// contains it. A null document, one that is not printable, or owner itself leaves the number
// unchanged.
int32_t RootItemNo(TCustomVDFormattedData *doc, int32_t itemNo, TCustomPrintableVDData &owner) {
    auto *printed = dynamic_cast<TCustomPrintableVDData *>(doc);
    TCustomVDData *source = printed ? printed->GetSourceVDDataForPrinting() : nullptr;
    if (!source || doc == &owner) {
        return itemNo;
    }
    return source->GetAbsoluteRootItemNo(itemNo);
}

void PlaceSidenotes(TCustomMultiPagePtblVDData &doc, TCustomMainPtblVDData &main) {
    // Without a style or a page width there is nothing to measure against, so no boxes are placed
    // and existing lists are left as they are.
    if (doc.GetVDStyle() && main.GetPageWidth() > 0) {
        TVDSidenotePlacer(doc, main).Run();
    }
}

// ---- Anchor rectangles ----

bool TCustomMultiPagePtblVDData::GetAnchorObjectCoords(TCustomPrintableVDData *ptVDData,
                                                       int32_t itemNo, int32_t globalPageNo,
                                                       int32_t pageNo, TVDHorizontalAnchor hAnchor,
                                                       TVDVerticalAnchor vAnchor,
                                                       bool relativeToCell, rtl::TRect &hAnchorRect,
                                                       rtl::TRect &vAnchorRect, bool &foundHere) {
    // End of the recursion: the item is in this document. foundHere tells the calling level that
    // its own cell is the one directly around the item.
    if (ptVDData == this) {
        foundHere = true;
        return AnchorRectsHere(itemNo, globalPageNo, pageNo, vAnchor, hAnchorRect, vAnchorRect);
    }
    int32_t startNo = 0, endNo = -1, part = -1;
    GetDrawItemsRange(pageNo, startNo, endNo, part);
    for (int32_t i = std::max(startNo, 0); i <= endNo && i < DrawItems.Count(); ++i) {
        auto *multi = dynamic_cast<TVDMultiDrawItemInfo *>(DrawItems[i]);
        if (!multi) {
            continue;
        }
        // The first draw item of a page may be the continuation of one split across pages, and
        // then its part number applies; the items after it begin with part 0.
        const int32_t partNo = i == startNo && part >= 0 ? part : 0;
        TCustomVDItemInfo *item = GetItem(DrawItems[i]->ItemNo);
        std::unique_ptr<TVDStoreSubVDData> state;
        // GetSubVDData keeps its position in state, so the same object must be passed for the
        // first and the following calls and describes the current cell.
        for (TCustomVDData *sub = item->GetSubVDData(state, vddFirst); sub && state;
             sub = item->GetSubVDData(state, vddNext)) {
            auto *printed =
                dynamic_cast<TCustomMultiPagePtblVDData *>(multi->GetPrintableVDDataFor(*state));
            bool subHere = false;
            rtl::TRect inner, outer;
            rtl::TPoint origin;
            // The recursion goes first: it finds the cell that contains the item, and the cell's
            // coordinates are asked for after that. If either fails, the search moves on to the
            // next cell.
            if (!printed ||
                !printed->GetAnchorObjectCoords(
                    ptVDData, itemNo, globalPageNo, multi->GetLocalPageNoFor(*state, partNo),
                    hAnchor, vAnchor, relativeToCell, hAnchorRect, vAnchorRect, subHere) ||
                !multi->GetSubDocCoords(*state, partNo, inner, outer, origin)) {
                continue;
            }
            // Moves the rectangles from the cell document's coordinates to those of the item that
            // holds the cell.
            hAnchorRect.Offset(origin.X, origin.Y);
            vAnchorRect.Offset(origin.X, origin.Y);
            // Done after the shift by origin because inner and outer are already in the holding
            // item's coordinates. subHere limits it to the innermost cell, so with nested tables
            // the outer cells do not overwrite the result.
            if (relativeToCell && subHere) {
                CellAnchors(hAnchor, vAnchor, inner, outer, hAnchorRect, vAnchorRect);
            }
            int32_t dx = 0, dy = 0;
            PageShift(i, globalPageNo, pageNo, startNo, part, dx, dy);
            // Second step outwards: adding the draw item's position and the page shift turns item
            // coordinates into coordinates of this document's page.
            dx += DrawItems[i]->GetObjectLeft();
            dy += GetTransformedDItemTop(i);
            hAnchorRect.Offset(dx, dy);
            vAnchorRect.Offset(dx, dy);
            // The item was found deeper down, so the level above must not treat its own cell as
            // the item's cell.
            foundHere = false;
            return true;
        }
    }
    return false;
}

// How a document Y and X of draw item i become page coordinates: the main document and headers
// and footers lie at their printable area and top coordinate, other paginated documents start
// their pages at the page's StartY.
void TCustomMultiPagePtblVDData::PageShift(int32_t i, int32_t globalPageNo, int32_t pageNo,
                                           int32_t startNo, int32_t part, int32_t &dx,
                                           int32_t &dy) {
    // When a page begins with the rest of a split item, the items after that one are measured from
    // a second top coordinate.
    const bool afterPart = part >= 0 && i > startNo;
    if (dynamic_cast<TCustomMainPtblVDData *>(this) ||
        dynamic_cast<TVDHeaderFooterVDData *>(this)) {
        dx = GetPrintableAreaLeft(globalPageNo);
        dy = -(afterPart ? GetTopCoord2(pageNo, globalPageNo) : GetTopCoord(pageNo, globalPageNo));
        return;
    }
    dx = 0;
    dy = 0;
    // A page number outside the page list leaves the shift at 0. Otherwise the page's start is
    // subtracted: a document Y of 5200 on a page starting at 5000 becomes 200.
    if (pageNo >= 1 && pageNo <= GetPagesCount()) {
        const TVDPageInfo &page = Pages->Items(pageNo - 1);
        dy = -(afterPart ? page.StartY2 : page.StartY);
    }
}

// The anchors of an item of this document: its first draw item horizontally; vertically its
// line, its paragraph's lines on the page (with the paragraph's spacing) or the draw item.
bool TCustomMultiPagePtblVDData::AnchorRectsHere(int32_t itemNo, int32_t globalPageNo,
                                                 int32_t pageNo, TVDVerticalAnchor vAnchor,
                                                 rtl::TRect &hRect, rtl::TRect &vRect) {
    // A document without pages of its own, such as an unsplit cell, counts as a single page 1.
    if (GetPagesCount() > 0 ? pageNo > GetPagesCount() : pageNo != 1) {
        return false;
    }
    const int32_t first = FindDrawItemByItem(itemNo);
    if (first < 0) {
        return false;
    }
    // A rotated document gives empty rectangles at its origin and still reports success, so the
    // callers go on to shift them, and CellAnchors can still replace them with the cell.
    if (GetRotation() != vdrotNone) {
        hRect = vRect = rtl::TRect{};
        return true;
    }
    int32_t startNo = 0, endNo = -1, part = -1;
    GetDrawItemsRange(pageNo, startNo, endNo, part);
    int32_t from = first, to = first;
    if (vAnchor == vdvanLine || vAnchor == vdvanParagraph) {
        // Draw items are walked back to the start of the visual line. For a paragraph the walk
        // also stops at the paragraph's first item, so that it does not run into the previous
        // paragraph.
        while (from > 0 && !DrawItems[from]->FromNewLine &&
               (vAnchor == vdvanLine || !IsDrawItemParaStart(from))) {
            --from;
        }
        while (to + 1 < DrawItems.Count() && !DrawItems[to + 1]->FromNewLine) {
            ++to;
        }
        if (vAnchor == vdvanParagraph) {
            while (from > 0 && !IsDrawItemParaStart(from)) {
                --from;
            }
            while (to + 1 < DrawItems.Count() && !IsDrawItemParaStart(to + 1)) {
                ++to;
            }
            // Keeps to the part of the paragraph on this page: items 10 to 20 on a page holding 14
            // to 30 become 14 to 20. The test matters because std::clamp needs its lower bound not
            // to exceed the upper one; using from as the lower bound for to keeps the range
            // non-empty.
            if (startNo >= 0 && endNo >= startNo) {
                from = std::clamp(from, startNo, endNo);
                to = std::clamp(to, from, endNo);
            }
        }
    }
    // The loop below runs at least once since from never exceeds to, so these starting values do
    // not survive it. The tallest item of the line decides, extra spacing included.
    int32_t top = INT_MAX, bottom = INT_MIN;
    for (int32_t k = from; k <= to; ++k) {
        const TVDDrawLineInfo &d = *DrawItems[k];
        const int32_t y = GetTransformedDItemTop(k);
        top = std::min(top, y - d.GetExtraSpaceAbove());
        bottom = std::max(bottom, y + d.Height + d.GetExtraSpaceBelow());
    }
    if (vAnchor == vdvanParagraph) {
        top -= ParaSpaceBefore(from);
        bottom += ParaSpaceAfter(to);
    }
    const TVDDrawLineInfo &d = *DrawItems[first];
    const int32_t y = GetTransformedDItemTop(first);
    // The horizontal rectangle is that of the item's first draw item. The vertical one borrows its
    // left and width, but takes its top and bottom from the whole range.
    hRect = rtl::Rect(d.Left, y, d.Left + d.Width, y + d.Height);
    vRect = rtl::Rect(d.Left, top, d.Left + d.Width, bottom);
    int32_t dx = 0, dy = 0;
    PageShift(first, globalPageNo, pageNo, startNo, part, dx, dy);
    hRect.Offset(dx, dy);
    vRect.Offset(dx, dy);
    return true;
}

// ---- Drawing ----

namespace {

// The box background: a translucent one over what lies under it on the page (through a
// bitmap), an opaque one directly.
void DrawBoxBackground(TCustomPrintableVDData &backData, const TVDBackgroundRect &background,
                       const rtl::TRect &box, int32_t globalPageNo, gfx::TCanvas &canvas) {
    TVDStyle &style = *backData.GetVDStyle();
    TVDGraphicInterface &gi = style.GetGraphicInterface();
    const TVDScreenAndDevice sad = backData.GetPrintSaD();
    const TVDColorMode colorMode = backData.GetColorMode();
    if (!background.IsSemitransparent()) {
        background.Draw(box, canvas, true, colorMode, gi, false);
        return;
    }
    // The bitmap holds what the page shows of the box: a box's size comes from the file.
    const rtl::TRect rect = rtl::IntersectRect(box, canvas.GetClipRect());
    if (rect.IsEmpty()) {
        return;
    }
    // The extra pixel takes in the right and bottom edges; the drawing into the bitmap below takes
    // it off again with w - 1 and h - 1.
    const int32_t w = DeviceToScreenX(rect.Width() + 1, sad);
    const int32_t h = DeviceToScreenY(rect.Height() + 1, sad);
    // A very thin strip can come to 0 pixels at screen resolution, and no bitmap can be made of
    // that.
    if (w <= 0 || h <= 0) {
        return;
    }
    gfx::TBitmap bmp;
    PrepareWorkBitmap(bmp, w, h);
    // What lies under the box goes into the bitmap first, so that the translucent background
    // blends over it. The position is passed relative to the printable area, while rect is in page
    // coordinates.
    backData.DrawBackToBitmap(
        DeviceToScreenX(rect.Left - backData.GetPrintableAreaLeft(globalPageNo), sad),
        DeviceToScreenY(rect.Top - backData.GetPrintableAreaTop(globalPageNo), sad), bmp, sad, 0,
        false, true, true, globalPageNo);
    background.Draw(rtl::Rect(0, 0, w - 1, h - 1), bmp.GetCanvas(), true, colorMode, gi, true);
    DrawOrPrintGraphic(canvas, rect.Left, rect.Top, w, h, &sad, bmp, vdgdPrintBitmap, gi);
}

// Clears the text-box item of the drawing document also when drawing raises.
struct TTextBoxScope {
    TCustomPrintableVDData &Data;
    ~TTextBoxScope() { Data.FTextBoxItem = nullptr; }
};

} // namespace

void DrawSidenotes(TCustomMultiPagePtblVDData &doc, int32_t pageNo, int32_t globalPageNo,
                   TVDFloatPositionInText layer, gfx::TCanvas &canvas, bool preview,
                   bool correction, bool postFormat) {
    TVDSidenoteList *list = doc.GetSidenoteList(pageNo);
    if (!list || list->GetCount() == 0) {
        return;
    }
    auto *headerFooter = dynamic_cast<TVDHeaderFooterVDData *>(&doc);
    // A header or footer has its boxes drawn over the background of the document it is printed in,
    // when that is set.
    TCustomPrintableVDData &backData = headerFooter && headerFooter->FParentPrintData
                                           ? *headerFooter->FParentPrintData
                                           : static_cast<TCustomPrintableVDData &>(doc);
    // Set up before the loop, so the item is cleared once on leaving the function, after the last
    // box.
    TTextBoxScope scope{backData};
    TVDStyle &style = *doc.GetVDStyle();
    const TVDScreenAndDevice sad = doc.GetPrintSaD();
    int32_t minItemNo = 0, maxItemNo = -1;
    doc.GetPrintableItemsRange(minItemNo, maxItemNo);
    for (rtl::Integer k = 0; k < list->GetCount(); ++k) {
        TVDSidenotePtblVDData &box = *list->Get(k);
        if (box.Sidenote->GetBoxPosition().PositionInText != layer) {
            continue;
        }
        // The printable range is in items of doc, so the number of an item inside a cell has to be
        // mapped to its root item before the comparison. Boxes whose item is outside the range are
        // not drawn.
        const int32_t itemNo = RootItemNo(box.SidenoteItemVDData, box.SidenoteItemNo, doc);
        if (itemNo < minItemNo || itemNo > maxItemNo) {
            continue;
        }
        const TVDBoxProperties &props = box.Sidenote->GetBoxProperties();
        // Works on a copy: PrepareDrawSaD adjusts it for the background and the clipping, while
        // the border further down starts from the unchanged FullRect.
        rtl::TRect rect = box.FullRect;
        backData.FTextBoxItem = box.Sidenote;
        props.GetBackground().PrepareDrawSaD(rect, style, &sad);
        DrawBoxBackground(backData, props.GetBackground(), rect, globalPageNo, canvas);
        {
            // The block ends the clipping before the border is drawn, which would otherwise be cut
            // off where it lies outside the background rectangle.
            const gfx::TCanvasStateGuard saved(canvas);
            canvas.IntersectClipRect(
                rtl::Rect(rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1));
            if (postFormat) {
                box.PostFormat(globalPageNo);
            }
            // A box is formatted as one piece and has just page 1; globalPageNo tells it which
            // page it is printed on. Content goes over the background and under the border.
            box.DrawPage(1, globalPageNo, canvas, preview, correction);
        }
        props.GetBorder().DrawSaD(box.FullRect, canvas, style, &sad, doc.GetColorMode(),
                                  style.GetGraphicInterface());
    }
}

} // namespace vizivodu
