// The draw items of one printed page: paragraph backgrounds and borders and text backgrounds
// first, then the content (text in the colour mode, objects printed directly or through
// bitmaps, checkpoint signs) with the hooks told of printed hyperlinks and checkpoints.
#include "vizivodu/printing/PtVDData_p.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/layout/items/VDItem_PrintBitmap.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <climits>

namespace vizivodu {

namespace {

// The right limit handed to objects that are not full-width: they print at their own size.
constexpr int32_t NoRightLimit = -1;

// Paints the draw items of one page in two passes over the same range, StartNo to EndNo.
// Backgrounds go first for the whole page because the box of one paragraph may reach into its
// neighbour and would cover text already drawn there. It keeps references to the document and the
// page, so it must not outlive either.
class TVDPagePainter {
public:
    // Members are initialised in the order of their declaration, not of this list: FStyle has to
    // stay declared before FGI, and FSaD before FLeftMargin, which are computed from them. The
    // document's style must exist; DrawPage throws before it gets here without one.
    TVDPagePainter(TCustomPrintableVDData &doc, const TVDPageDrawing &page)
        : FDoc(doc), FPage(page), FCanvas(page.Canvas), FStyle(*doc.GetVDStyle()),
          FGI(FStyle.GetGraphicInterface()), FSaD(doc.GetPrintSaD()),
          FColorMode(doc.GetColorMode()), FAreaLeft(doc.GetPrintableAreaLeft(page.GlobalPageNo)),
          FTopY(doc.GetTopCoord(page.PageNo, page.GlobalPageNo)),
          FTopY2(doc.GetTopCoord2(page.PageNo, page.GlobalPageNo)),
          FLeftMargin(ScreenToDeviceX(doc.GetLeftMargin(), FSaD)),
          FTops(doc.BuildTransformedYCoords()) {}

    void BackgroundPass();
    void ContentPass();

private:
    TVDDrawLineInfo &D(int32_t i) { return *FDoc.DrawItems[i]; }
    TCustomVDItemInfo &ItemOf(int32_t i) { return *FDoc.GetItem(D(i).ItemNo); }
    // The document Y at the page's top for draw item i: after a continued part the items
    // follow that part.
    int32_t TopShift(int32_t i);
    int32_t PageTop(int32_t i);
    int32_t PartHeight(int32_t i);
    int32_t PartOf(int32_t i);
    // The comparison looks past the page's start: when an item continues from the page before, the
    // first draw item of this page is not the first of its item.
    bool FirstOfItem(int32_t i) { return i == 0 || D(i - 1).ItemNo != D(i).ItemNo; }
    bool BorderStart(int32_t i) { return FirstOfItem(i) && ItemOf(i).CanBeBorderStart(); }
    void ParaBackground(int32_t first, int32_t last);
    bool ParaBackThroughBitmap(const rtl::TRect &back, const TParaInfo &para);
    void TextBackgrounds(int32_t first, int32_t last);
    void LineBounds(int32_t i, int32_t &top, int32_t &bottom);
    void Checkpoint(int32_t i, int32_t y);
    void NonText(int32_t i, int32_t y);
    void BoxFillAndFrame(TCustomVDItemInfo &item, int32_t i, int32_t x, int32_t y);
    void PrintThroughBitmap(TCustomVDItemInfo &item, int32_t i, int32_t x, int32_t part);
    bool PrintShownPart(TCustomVDItemInfo &item, int32_t i, int32_t part, const rtl::TRect &whole,
                        const rtl::TRect &shown, rtl::TSize size);
    void ApplyTextStyle(int32_t styleNo, const TFontInfo &font, TVDBiDiMode paraBiDi);
    void Text(int32_t i, int32_t y);

    TCustomPrintableVDData &FDoc;
    const TVDPageDrawing &FPage;
    gfx::TCanvas &FCanvas;
    TVDStyle &FStyle;
    TVDGraphicInterface &FGI;
    const TVDScreenAndDevice FSaD;
    const TVDColorMode FColorMode;
    const int32_t FAreaLeft, FTopY, FTopY2, FLeftMargin;
    // Tops indexed by draw item number over the whole document; null when the draw items' own Top
    // values are to be used.
    std::unique_ptr<std::vector<int32_t>> FTops;
    // Shared by the items printed through bitmaps. Its old content is covered each time, as
    // PrepareWorkBitmap sets the size and DrawBackToBitmap then paints what lies under the item.
    gfx::TBitmap FWork;
    // The text style last put on the canvas. It is set to -1 wherever something else may have
    // changed the canvas, which makes the next text apply its style in full.
    int32_t FCachedStyle = -1;
    TVDBiDiMode FCachedBiDi = vdbdUnspecified;
};

// With StartNo 10 and Part 2, draw item 10 is shifted by FTopY and items 11 onwards by FTopY2.
// With Part -1 the whole page uses FTopY.
int32_t TVDPagePainter::TopShift(int32_t i) {
    return FPage.Part >= 0 && i > FPage.StartNo ? FTopY2 : FTopY;
}

// Turns a document Y into a Y on the canvas: a draw item at 5200 with a shift of 5000 is drawn at
// 200.
int32_t TVDPagePainter::PageTop(int32_t i) {
    return (FTops ? (*FTops)[static_cast<size_t>(i)] : D(i).Top) - TopShift(i);
}

// A split item that begins the page shows the page's part; one that ends it (and does not begin
// it) its first part.
int32_t TVDPagePainter::PartHeight(int32_t i) {
    // A part number of 0 or more also proves the cast below, since PartOf returns one only for a
    // TVDMultiDrawItemInfo. A null entry in the list falls back to the height of the whole draw
    // item.
    const int32_t part = PartOf(i);
    if (part >= 0) {
        const TVDMultiDrawItemPartsList &parts =
            static_cast<TVDMultiDrawItemInfo &>(D(i)).GetPartsList();
        if (const TVDMultiDrawItemPart *p = parts[part]) {
            return p->Height;
        }
    }
    return D(i).Height;
}

// Returns -1 for a draw item to be printed whole. An item split in three and beginning low on a
// page gives 0 there; on the next page it is the StartNo item and gives that page's Part, say 1. A
// Part beyond the list also gives -1.
int32_t TVDPagePainter::PartOf(int32_t i) {
    auto *multi = dynamic_cast<TVDMultiDrawItemInfo *>(&D(i));
    if (!multi || multi->GetPartsList().Count() == 0) {
        return -1;
    }
    if (i == FPage.StartNo) {
        return FPage.Part < multi->GetPartsList().Count() ? FPage.Part : -1;
    }
    return 0;
}

// ---- Backgrounds ----

// One section per item that can begin a border (a paragraph); breaks have none.
void TVDPagePainter::BackgroundPass() {
    const bool textBacks = FStyle.OnDrawTextBack || FStyle.GetTextBackgroundKind() != vdtbkSimple;
    int32_t first = FPage.StartNo;
    while (first <= FPage.EndNo) {
        int32_t last = first;
        // A section also starts at StartNo when the paragraph began on an earlier page, so the
        // continued piece gets its own box. With draw items 20 to 26 and a border start at 23, the
        // sections are 20 to 22 and 23 to 26.
        while (last < FPage.EndNo && !BorderStart(last + 1)) {
            ++last;
        }
        if (ItemOf(first).StyleNo != StyleNoBreak) {
            ParaBackground(first, last);
            if (textBacks) {
                TextBackgrounds(first, last);
            }
        }
        first = last + 1;
    }
}

void TVDPagePainter::ParaBackground(int32_t first, int32_t last) {
    const int32_t paraNo = FDoc.GetVisibleItemPara(D(first).ItemNo);
    const TParaInfo &para = FStyle.GetParaStyles().GetItem(paraNo);
    const TVDBackgroundRect &background = para.GetBackground();
    // A handler for OnDrawParaBack keeps the paragraph in play even without a colour or border, as
    // it may paint something of its own.
    const bool hasBack = background.Color != gfx::clNone && background.Opacity >= 1;
    if (para.GetBorder().Style == vdbNone && !hasBack && !FStyle.OnDrawParaBack) {
        return;
    }
    int32_t left = FLeftMargin + FStyle.GetAsDevicePixelsX(para.GetLeftIndent(), &FSaD);
    // A hanging first line widens the box to the left: a left indent of 40 with a first indent of
    // -20 starts it 20 from the margin. A positive first indent leaves the box alone, since the
    // other lines still start at the left indent.
    if (para.GetFirstIndent() < 0) {
        left += FStyle.GetAsDevicePixelsX(para.GetFirstIndent(), &FSaD);
    }
    const int32_t right =
        FLeftMargin + FDoc.TextWidth - FStyle.GetAsDevicePixelsX(para.GetRightIndent(), &FSaD);
    // The box is the union over the section's draw items, because on one line a tall object and
    // small text differ in top and bottom. PartHeight counts just the part of a split item that
    // this page shows.
    int32_t top = INT_MAX, bottom = INT_MIN;
    for (int32_t k = first; k <= last; ++k) {
        top = std::min(top, PageTop(k) - D(k).GetExtraSpaceAbove());
        bottom = std::max(bottom, PageTop(k) + PartHeight(k) + D(k).GetExtraSpaceBelow());
    }
    // Right and bottom are the last pixels inside, hence the -1. The border is drawn from r, while
    // back is a separate copy that PrepareDrawSaD may adjust for the background.
    const rtl::TRect r{FAreaLeft + left, top, FAreaLeft + right - 1, bottom - 1};
    rtl::TRect back = r;
    background.PrepareDrawSaD(back, FStyle, &FSaD);
    // Tells the style which item and document the background belongs to while it is drawn; both
    // are cleared again below.
    FStyle.ItemNo = D(last).ItemNo;
    FStyle.VDData = &FDoc;
    // A preview that allows transparent drawing blends straight onto the canvas. Otherwise a
    // translucent colour is composed in a bitmap first, and if that bitmap would have no size, the
    // background is drawn directly after all.
    if (FPage.Preview && FDoc.AllowTransparentDrawing()) {
        FStyle.DrawParaBack(FCanvas, paraNo, back, true, FColorMode, true);
    } else if (!background.IsSemitransparent() || !ParaBackThroughBitmap(back, para)) {
        FStyle.DrawParaBack(FCanvas, paraNo, back, true, FColorMode, false);
    }
    if (para.GetBorder().Style != vdbNone) {
        para.GetBorder().DrawSaD(r, FCanvas, FStyle, &FSaD, FColorMode, FGI);
    }
    FStyle.ItemNo = -1;
    FStyle.VDData = nullptr;
}

// What lies under the paragraph, with its translucent colour over it (the document's
// DrawBackToBitmap adds the current paragraph's), drawn as one picture. back includes its right
// and bottom edges.
bool TVDPagePainter::ParaBackThroughBitmap(const rtl::TRect &back, const TParaInfo &para) {
    // The +1 restores the full size from inclusive edges: 100 to 599 is 500 device pixels, not
    // 499.
    const int32_t w = DeviceToScreenX(back.Width() + 1, FSaD);
    const int32_t h = DeviceToScreenY(back.Height() + 1, FSaD);
    if (w <= 0 || h <= 0) {
        return false;
    }
    gfx::TBitmap bmp;
    PrepareWorkBitmap(bmp, w, h);
    // DrawBackToBitmap finds the translucent colour through GetParaUnderDrawing, which returns
    // FParaStyle only while FTextBoxItem and FDrawItem are null. This therefore has to run before
    // ContentPass sets FDrawItem.
    const rtl::TValueScope paraStyle(FDoc.FParaStyle, &para);
    const int32_t areaTop = FDoc.GetPrintableAreaTop(FPage.GlobalPageNo);
    FDoc.DrawBackToBitmap(DeviceToScreenX(back.Left - FAreaLeft, FSaD),
                          DeviceToScreenY(back.Top - areaTop, FSaD), bmp, FSaD, 0, false, true,
                          true, FPage.GlobalPageNo);
    DrawOrPrintGraphic(FCanvas, back.Left, back.Top, w, h, &FSaD, bmp, vdgdPrintBitmap, FGI);
    return true;
}

// Runs of text in one style within a line; with vdtbkLines as tall as their line.
void TVDPagePainter::TextBackgrounds(int32_t first, int32_t last) {
    const bool lines = FStyle.GetTextBackgroundKind() == vdtbkLines;
    int32_t a = first;
    while (a <= last) {
        TCustomVDItemInfo &item = ItemOf(a);
        if (!item.IsText()) {
            ++a;
            continue;
        }
        const int32_t styleNo = FDoc.GetActualStyle(item);
        rtl::TRect r = rtl::Bounds(D(a).Left, PageTop(a), D(a).Width, D(a).Height);
        int32_t b = a + 1;
        // A run ends at a new line, an object or another style, so a word in a second style inside
        // a line gives three rectangles. The loop continues from b, so no text is painted twice.
        for (; b <= last && !D(b).FromNewLine && ItemOf(b).IsText() &&
               FDoc.GetActualStyle(ItemOf(b)) == styleNo;
             ++b) {
            r.Right = D(b).Left + D(b).Width;
            r.Top = std::min(r.Top, PageTop(b));
            r.Bottom = std::max(r.Bottom, PageTop(b) + D(b).Height);
        }
        if (lines) {
            LineBounds(a, r.Top, r.Bottom);
        }
        // Left is measured from the text area and needs the offset; PageTop already gives canvas
        // coordinates, so Y does not.
        r.Offset(FAreaLeft, 0);
        FStyle.DrawTextBack(FCanvas, D(a).ItemNo, styleNo, &FDoc, r.Left, r.Top, r.Width(),
                            r.Height(), {}, true, FColorMode);
        a = b;
    }
}

// The line of draw item i within the page: the least top and the greatest bottom.
void TVDPagePainter::LineBounds(int32_t i, int32_t &top, int32_t &bottom) {
    // Goes back to the start of the line, but not before the page's first draw item, whose line
    // may have begun earlier. The loop below always takes that first item, as its own FromNewLine
    // would otherwise end the line at once.
    int32_t first = i;
    while (first > FPage.StartNo && !D(first).FromNewLine) {
        --first;
    }
    top = INT_MAX;
    bottom = INT_MIN;
    for (int32_t k = first; k <= FPage.EndNo && (k == first || !D(k).FromNewLine); ++k) {
        top = std::min(top, PageTop(k));
        bottom = std::max(bottom, PageTop(k) + PartHeight(k) + D(k).GetExtraSpaceBelow());
    }
}

// ---- Content ----

void TVDPagePainter::ContentPass() {
    for (int32_t i = FPage.StartNo; i <= FPage.EndNo; ++i) {
        const int32_t itemNo = D(i).ItemNo;
        // Draw items follow the order of the items, so those before the printable range are
        // skipped and the first one after it ends the pass.
        if (itemNo < FPage.MinItemNo) {
            continue;
        }
        if (itemNo > FPage.MaxItemNo) {
            break;
        }
        // What lies under an object is looked up through FDrawItem, for its paragraph, its
        // position and its own background, so it must be the item being printed.
        FDoc.FDrawItem = &D(i);
        TCustomVDItemInfo &item = ItemOf(i);
        const int32_t y = PageTop(i);
        // Reported per draw item: a link wrapped over two lines is reported twice, each time with
        // the rectangle of its own line.
        if (item.GetBoolValueEx(vdbpJump, &FStyle)) {
            FDoc.DoHyperlinkPrinted(&FDoc, itemNo,
                                    rtl::Bounds(D(i).Left + FAreaLeft, y, D(i).Width, D(i).Height));
        }
        // A checkpoint is reported once, where its item begins. Later lines of the item fail
        // FirstOfItem, and a split item continued on this page is excluded by Part above 0.
        if (item.Checkpoint && FirstOfItem(i) && !(i == FPage.StartNo && FPage.Part > 0)) {
            Checkpoint(i, y);
        }
        if (FDoc.GetActualStyle(item) < 0) {
            NonText(i, y);
            FCachedStyle = -1; // objects may change the canvas's font
        } else {
            Text(i, y);
        }
    }
    FDoc.FDrawItem = nullptr;
}

void TVDPagePainter::Checkpoint(int32_t i, int32_t y) {
    TCustomVDItemInfo &item = ItemOf(i);
    const int32_t x = D(i).Left + FAreaLeft;
    FDoc.FItemTop = y;
    FDoc.DoCheckpointPrinted(&FDoc, D(i).ItemNo, x, y);
    // The hook is told of the checkpoint in any case; the option decides only about the visible
    // sign. Drawing the sign may change the canvas, so the cached text style is dropped.
    if (FDoc.GetOptions().Contains(vdoShowCheckpoints)) {
        FStyle.DrawCheckpoint(FCanvas, x, y, FAreaLeft, FDoc.GetWidth(), &FDoc, D(i).ItemNo, 0,
                              item.Checkpoint->RaiseEvent, FDoc.GetParentControl());
        FCachedStyle = -1;
    }
}

void TVDPagePainter::NonText(int32_t i, int32_t y) {
    TCustomVDItemInfo &item = ItemOf(i);
    const TVDDrawLineInfo &d = D(i);
    const bool floating = dynamic_cast<const TVDFloatingDrawLineInfo *>(&d) != nullptr;
    // A floating object has a top apart from that of its line. FItemTop must be set before
    // printing, as ShiftToDrawItem uses it to find the piece of background under the object.
    FDoc.FItemTop = floating ? FDoc.GetTransformedDItemObjectTop(i) - TopShift(i) : y;
    const int32_t x = d.GetObjectLeft() + FAreaLeft;
    const int32_t part = PartOf(i);
    // NoMetafiles chooses which of the two item properties can demand a bitmap. A preview with
    // transparent drawing never uses one.
    const bool direct =
        (FPage.Preview && FDoc.AllowTransparentDrawing()) ||
        !item.GetBoolValueEx(FDoc.NoMetafiles() ? vdbpPrintToBMPIfNoMetafiles : vdbpPrintToBMP,
                             &FStyle);
    const bool fullWidth = item.GetBoolValue(vdbpFullWidth);
    if (!direct) {
        if (!fullWidth) {
            BoxFillAndFrame(item, i, x, FDoc.FItemTop);
        }
        PrintThroughBitmap(item, i, x, part);
        return;
    }
    int32_t right = NoRightLimit;
    if (fullWidth) {
        // The canvas X where the text ends, up to which a full-width item may stretch.
        right = FAreaLeft + FLeftMargin + FDoc.TextWidth;
    } else {
        BoxFillAndFrame(item, i, x, FDoc.FItemTop);
    }
    item.Print(FCanvas, x, FDoc.FItemTop, right, FPage.Preview, FPage.Correction, FSaD, part,
               FColorMode, &FDoc, i, FPage.GlobalPageNo, FPage.ForMetafile);
}

// The box of a rectangular item inside its outer spacing: its background colour and frame.
void TVDPagePainter::BoxFillAndFrame(TCustomVDItemInfo &item, int32_t i, int32_t x, int32_t y) {
    auto *rect = dynamic_cast<TVDRectItemInfo *>(&item);
    if (!rect) {
        return;
    }
    // The spacing is taken off on both sides: an object at x 100, 300 wide with a spacing of 10,
    // gets a box from 110 to 390.
    const int32_t oh = FStyle.GetAsDevicePixelsX(rect->OuterHSpacing, &FSaD);
    const int32_t ov = FStyle.GetAsDevicePixelsY(rect->OuterVSpacing, &FSaD);
    const rtl::TRect box =
        rtl::Rect(x + oh, y + ov, x + D(i).GetObjectWidth() - oh, y + D(i).GetObjectHeight() - ov);
    if (rect->BackgroundColor != gfx::clNone) {
        FGI.FillColorRect(FCanvas, box, PageFillColor(rect->BackgroundColor, FColorMode));
    }
    const int32_t width = FStyle.GetAsDevicePixelsX(rect->BorderWidth, &FSaD);
    if (width >= 1 && rect->BorderColor != gfx::clNone) {
        gfx::TPen &pen = FCanvas.GetPen();
        pen.SetWidth(width);
        pen.SetColor(GetTextColorForMode(rect->BorderColor, FColorMode));
        // A thick pen centred on the edge would spill outside the box; this style keeps it within.
        // The clear brush stops the rectangle from painting over the fill, and the pen's style and
        // width are reset for later drawing.
        pen.SetStyle(gfx::psInsideFrame);
        FCanvas.GetBrush().SetStyle(gfx::bsClear);
        FGI.Rectangle(FCanvas, box.Left, box.Top, box.Right, box.Bottom);
        pen.SetStyle(gfx::psSolid);
        pen.SetWidth(1);
    }
}

// The item draws itself into a bitmap (screen pixels) that holds what lies under it; a refusal
// leaves its place empty.
void TVDPagePainter::PrintThroughBitmap(TCustomVDItemInfo &item, int32_t i, int32_t x,
                                        int32_t part) {
    int32_t h = item.GetImageHeight(&FStyle);
    if (part >= 0) {
        TVDMultiDrawItemPart *p = static_cast<TVDMultiDrawItemInfo &>(D(i)).GetPartsList()[part];
        // A missing part gets height 0 and ends at the size check below, so nothing is printed for
        // it.
        h = p ? p->GetImageHeight() : 0;
    }
    const int32_t w =
        item.GetBoolValue(vdbpFullWidth)
            ? DeviceToScreenX(FLeftMargin + FDoc.TextWidth - D(i).GetObjectLeft(), FSaD)
            : item.GetImageWidth(&FStyle);
    if (w <= 0 || h <= 0) {
        return;
    }
    const int32_t bw = FStyle.GetAsDevicePixelsX(item.GetBorderWidth(), &FSaD);
    const int32_t bh = FStyle.GetAsDevicePixelsY(item.GetBorderHeight(), &FSaD);
    // An item larger than a work bitmap may be (a picture's goal size the largest integer) is
    // drawn through a bitmap of what the page shows of it, or directly.
    if (int64_t(w) * h > MaxWholeItemBitmap) {
        // The origin is summed in 64 bits, so a large position plus the border cannot wrap before
        // ClampedBounds limits it.
        const rtl::TRect whole = ClampedBounds(int64_t(x) + bw, int64_t(FDoc.FItemTop) + bh,
                                               ScreenToDeviceX(w, FSaD), ScreenToDeviceY(h, FSaD));
        const rtl::TRect shown = rtl::IntersectRect(whole, FCanvas.GetClipRect());
        // An item wholly outside the clip prints nothing. Direct printing is the fallback when
        // PrintShownPart returns false.
        if (!shown.IsEmpty() && !PrintShownPart(item, i, part, whole, shown, {w, h})) {
            item.Print(FCanvas, x, FDoc.FItemTop, NoRightLimit, FPage.Preview, FPage.Correction,
                       FSaD, part, FColorMode, &FDoc, i, FPage.GlobalPageNo, FPage.ForMetafile);
        }
        return;
    }
    if (part < 0 &&
        PrintWithoutBitmap(item, FCanvas,
                           rtl::Bounds(x + bw, FDoc.FItemTop + bh, ScreenToDeviceX(w, FSaD),
                                       ScreenToDeviceY(h, FSaD)),
                           FPage.Preview)) {
        return;
    }
    PrepareWorkBitmap(FWork, w, h);
    // The background goes in before the item draws over it. The offsets are only the item's
    // border, as relativeToItem adds the position of the object on the page.
    FDoc.DrawBackToBitmap(DeviceToScreenX(bw, FSaD), DeviceToScreenY(bh, FSaD), FWork, FSaD, 0,
                          true, true, true, FPage.GlobalPageNo);
    if (part < 0) {
        const rtl::TSize output =
            DevicePixelsOf(FCanvas, ScreenToDeviceX(w, FSaD), ScreenToDeviceY(h, FSaD));
        // Stretching comes after the background is in place and before the item draws, so the item
        // can draw at the new size. The printed size below still comes from w and h.
        StretchBitmapTo(FWork, PrintBitmapSize(item, {w, h}, output));
    }
    if (item.PrintToBitmap(FWork, FPage.Preview, &FDoc, i, part, FColorMode)) {
        DrawOrPrintGraphic(FCanvas, x + bw, FDoc.FItemTop + bh, w, h, &FSaD, FWork, vdgdPrintBitmap,
                           FGI);
    }
}

// The part of the item the page shows, through a bitmap of that part; false when the item
// cannot draw a part alone. size: the item's image in screen pixels.
bool TVDPagePainter::PrintShownPart(TCustomVDItemInfo &item, int32_t i, int32_t part,
                                    const rtl::TRect &whole, const rtl::TRect &shown,
                                    rtl::TSize size) {
    const rtl::TPoint origin{DeviceToScreenX(shown.Left - whole.Left, FSaD),
                             DeviceToScreenY(shown.Top - whole.Top, FSaD)};
    // The extra pixel covers what rounding cuts off, and the cap keeps the piece inside the image:
    // an image 5000 wide with its origin at 4000 gives at most 1000, even if 1201 were asked for.
    const int32_t w = std::min(DeviceToScreenX(shown.Width(), FSaD) + 1, size.cx - origin.X);
    const int32_t h = std::min(DeviceToScreenY(shown.Height(), FSaD) + 1, size.cy - origin.Y);
    // Refuses before anything is drawn, so the caller can still print the item directly.
    if (w <= 0 || h <= 0 || int64_t(w) * h > MaxWholeItemBitmap || !item.CanPrintPartToBitmap()) {
        return false;
    }
    PrepareWorkBitmap(FWork, w, h);
    const int32_t bw =
        DeviceToScreenX(FStyle.GetAsDevicePixelsX(item.GetBorderWidth(), &FSaD), FSaD);
    const int32_t bh =
        DeviceToScreenY(FStyle.GetAsDevicePixelsY(item.GetBorderHeight(), &FSaD), FSaD);
    FDoc.DrawBackToBitmap(bw + origin.X, bh + origin.Y, FWork, FSaD, 0, true, true, true,
                          FPage.GlobalPageNo);
    if (item.PrintPartToBitmap(FWork, origin, size, FPage.Preview, &FDoc, i, part)) {
        // The place is computed back from the rounded origin rather than taken from shown, so the
        // piece lies where these screen pixels fall within the whole item.
        DrawOrPrintGraphic(FCanvas, whole.Left + ScreenToDeviceX(origin.X, FSaD),
                           whole.Top + ScreenToDeviceY(origin.Y, FSaD), w, h, &FSaD, FWork,
                           vdgdPrintBitmap, FGI);
    }
    // True even when the item declined to draw: its place stays empty and the caller does not
    // print it a second time.
    return true;
}

// The style goes to the canvas when it changes; a paragraph of another direction in the same
// style takes only its direction (and with it the spacing of characters).
void TVDPagePainter::ApplyTextStyle(int32_t styleNo, const TFontInfo &font, TVDBiDiMode paraBiDi) {
    if (styleNo == FCachedStyle && paraBiDi == FCachedBiDi) {
        return;
    }
    if (styleNo != FCachedStyle) {
        TVDApplyOptions options{vdaoCanUseCustomPPI, vdaoCanUseFontQuality};
        if (FDoc.UseVerticalFonts()) {
            options.Include(vdaoUseVerticalFont);
        }
        FStyle.ApplyStyle(FCanvas, styleNo, paraBiDi, options, nullptr);
    } else {
        font.ApplyBiDiMode(FCanvas, paraBiDi, false, FGI);
    }
    // Spacing is set here only if neither the font nor the paragraph has a direction. It follows
    // the style because it adds to what ApplyStyle has put on the canvas.
    if (font.GetBiDiMode() == vdbdUnspecified && paraBiDi == vdbdUnspecified &&
        font.GetCharSpacing() != 0) {
        FGI.SetTextCharacterExtra(FCanvas, FStyle.GetAsDevicePixelsX(font.GetCharSpacing(), &FSaD));
    }
    FCachedStyle = styleNo;
    FCachedBiDi = paraBiDi;
}

void TVDPagePainter::Text(int32_t i, int32_t y) {
    const TVDDrawLineInfo &d = D(i);
    TCustomVDItemInfo &item = ItemOf(i);
    const int32_t styleNo = FDoc.GetActualStyle(item);
    const TFontInfo &font = FStyle.GetTextStyles().GetItem(styleNo);
    const TVDBiDiMode paraBiDi = FDoc.GetParaBiDiMode(FDoc.GetVisibleItemPara(d.ItemNo));
    ApplyTextStyle(styleNo, font, paraBiDi);
    // For the other kinds BackgroundPass has already painted the text backgrounds, so only the
    // text colour is set and the brush is cleared to keep them visible.
    if (FStyle.GetTextBackgroundKind() != vdtbkSimple) {
        FStyle.ApplyStyleTextColor(FCanvas, styleNo, {}, true, FColorMode);
        FCanvas.GetBrush().SetStyle(gfx::bsClear);
    } else {
        FStyle.ApplyStyleColor(FCanvas, styleNo, {}, true, FColorMode);
    }
    TVDDrawTextForm form;
    form.unicode = item.ItemOptions.Contains(vdioUnicode);
    form.allCaps = font.GetStyleEx().Contains(vdfsAllCaps);
    form.showSoftHyphens = false;
    const TVDRawByteString text =
        GetTextForDrawing(FDoc.DrawItems.GetString(i, FDoc.GetItems()), form,
                          FDoc.IsDrawItemLastOnWrappedLine(i), font.IsSymbolCharset(), true, false);
    const bool corrected = FPage.Preview && FPage.Correction;
    // The no-expand indexes are stored one higher than they are passed on: 4 becomes 3, and 0
    // becomes -1.
    FStyle.DrawStyleText({.Text = text,
                          .Canvas = &FCanvas,
                          .StyleNo = styleNo,
                          .ItemNo = d.ItemNo,
                          .OffsetInItem = d.Offs,
                          .VDData = &FDoc,
                          .SpaceAtLeft = d.GetSpaceAtLeft(),
                          .Left = d.Left + FAreaLeft,
                          .Top = y,
                          .Width = d.Width,
                          .Height = d.Height,
                          .TextWidth = d.GetTextWidth(),
                          .SpaceCount = d.GetSpaceCount(),
                          .Printing = corrected,
                          .PreviewCorrection = corrected,
                          .Output = FPage.ForMetafile ? vdtoMetafile : vdtoDevice,
                          .ColorMode = FColorMode,
                          .DefBiDiMode = FDoc.GetItemBiDiMode(d.ItemNo),
                          .LeftNoExpIndex = d.GetLeftNoExpandIndex() - 1,
                          .RightNoExpIndex = d.GetRightNoExpandIndex() - 1});
}

} // namespace

// The page background, the bitmaps under objects and the item boxes take their fill from here, so
// a piece printed through a bitmap matches the page around it in each colour mode.
gfx::TColor PageFillColor(gfx::TColor color, TVDColorMode colorMode) {
    return GetBackColorForMode(color, colorMode);
}

// The 32-bit format is required: CopyRegion copies rows as four-byte pixels. The caller must paint
// the whole bitmap before using it.
void PrepareWorkBitmap(gfx::TBitmap &bmp, int32_t width, int32_t height) {
    bmp.SetPixelFormat(gfx::pf32bit);
    bmp.SetSize(width, height);
}

// An empty page has EndNo below StartNo and draws nothing. This check is what lets the painter
// index DrawItems without testing the range again.
void DrawPageItems(TCustomPrintableVDData &doc, const TVDPageDrawing &page) {
    if (page.StartNo < 0 || page.EndNo < page.StartNo || page.EndNo >= doc.DrawItems.Count()) {
        return;
    }
    TVDPagePainter painter(doc, page);
    painter.BackgroundPass();
    painter.ContentPass();
}

} // namespace vizivodu
