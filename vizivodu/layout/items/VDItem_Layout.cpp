// What items do for the layout: sizing their draw items for a document width, painting and
// printing themselves (the neutral answers of the base, the rectangle box, pictures).
#include "vizivodu/document/VDItem.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/base/VDThumbMaker.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDItem_p.h"
#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/layout/formatting/VDAnimate.h"
#include "vizivodu/layout/items/VDItem_PrintBitmap.h"
#include "vizivodu/printing/VDItem_ImagePrint.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/gfx/OpaquePicture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace vizivodu {

// The common way from a document and a number to a draw item. It answers nullptr for no document,
// for one that is not formatted and for a number outside the list, so callers need just one check.
// The draw item still belongs to the document's list and must not be freed or kept by the caller.
TVDDrawLineInfo *DrawItemOf(TCustomVDData *vdData, int32_t dItemNo) {
    auto *doc = dynamic_cast<TCustomVDFormattedData *>(vdData);
    if (!doc || dItemNo < 0 || dItemNo >= doc->DrawItems.Count()) {
        return nullptr;
    }
    return doc->DrawItems[dItemNo];
}

// jumpID is counted within the document; JumpPointId joins it with the document's first jump
// number to get the id that DoJump expects. A document that is not formatted has no jumps to
// follow, and nothing happens.
void FollowJump(TCustomVDData *vdData, int32_t jumpID) {
    if (auto *formatted = dynamic_cast<TCustomVDFormattedData *>(vdData)) {
        formatted->DoJump(JumpPointId(formatted->FFirstJumpNo, jumpID));
    }
}

// ---- The base ----

void TCustomVDItemInfo::OnDocWidthChange(int32_t, TVDDrawLineInfo &, bool, gfx::TCanvas &,
                                         TCustomVDData *, PVDScreenAndDevice, int32_t &hShift,
                                         int32_t &desc, bool, bool, bool) {
    // The draw item is left as it is: an item with a size of its own has to override this.
    hShift = 0;
    desc = 1;
}

// Empty on purpose for items that show nothing; Print below ends here or in PaintFullWidth for an
// item that overrides neither.
void TCustomVDItemInfo::Paint(int32_t, int32_t, gfx::TCanvas &, TVDItemDrawStates,
                              TVDDrawLineInfo &, TCustomVDData *, bool) {}

void TCustomVDItemInfo::PaintFullWidth(int32_t, int32_t, int32_t, gfx::TCanvas &, TVDItemDrawStates,
                                       TVDStyle &, const rtl::TRect &, TCustomVDData *, int32_t,
                                       int32_t, int32_t, TVDPaintItemPart *, bool) {}

// False tells the caller that the bitmap was not touched. Pictures override this and PrintToBitmap
// and answer true.
bool TCustomVDItemInfo::PrintPartToBitmap(gfx::TBitmap &, rtl::TPoint, rtl::TSize, bool,
                                          TCustomVDData *, int32_t, int32_t) {
    return false;
}

bool TCustomVDItemInfo::PrintToBitmap(gfx::TBitmap &, bool, TCustomVDData *, int32_t, int32_t,
                                      TVDColorMode) {
    return false;
}

// Items without a printing of their own print through their painting in print mode; a
// split full-width item gets the part of its printing draw item.
void TCustomVDItemInfo::Print(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t x2, bool preview,
                              bool correction, const TVDScreenAndDevice &, int32_t part,
                              TVDColorMode, TCustomVDData *vdData, int32_t dItemNo, int32_t,
                              bool forMetafile) {
    // Both the draw item and the style sheet are needed by the painting methods, so without either
    // nothing is printed.
    TVDDrawLineInfo *drawItem = DrawItemOf(vdData, dItemNo);
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!drawItem || !style) {
        return;
    }
    // The printing state is what makes the painting methods leave out screen matters: a picture,
    // for one, does not use its thumbnail when it is set. No selection or hover state is passed
    // on.
    TVDItemDrawStates state{vdidsPrinting, vdidsPrintSimulation};
    if (preview) {
        state.Include(vdidsPreview);
    }
    if (correction) {
        state.Include(vdidsPreviewCorrection);
    }
    if (vdData->GetFlags().Contains(vdflCanUseCustomPPI)) {
        state.Include(vdidsCanUseCustomPPI);
    }
    TVDDrawLineInfo &dli = *drawItem;
    // An item that does not take the full width has no parts, so part plays no role for it.
    if (!GetBoolValue(vdbpFullWidth)) {
        Paint(x, y, canvas, state, dli, vdData, forMetafile);
        return;
    }
    // Stays null when the draw item is not split or part is out of range, such as -1 for a whole
    // item; the item then paints itself undivided.
    TVDPaintItemPart *paintPart = nullptr;
    if (auto *multi = dynamic_cast<TVDMultiDrawItemInfo *>(&dli)) {
        if (part >= 0 && part < multi->GetPartsList().Count()) {
            paintPart = multi->GetPartsList()[part];
        }
    }
    // The extra offsets are 0 and the clip rectangle is empty, because x and y are already
    // positions on the page.
    PaintFullWidth(x, x2, y, canvas, state, *style, rtl::TRect{}, vdData, dItemNo, 0, 0, paintPart,
                   forMetafile);
}

void TCustomVDItemInfo::DrawBackgroundForPrinting(gfx::TCanvas &, const rtl::TRect &,
                                                  const rtl::TRect &, TVDColorMode, int32_t,
                                                  TVDGraphicInterface &, bool) {}

// The caller owns the new draw item. Its kind is the document's choice for this item and
// paragraph, or a plain one when the document is not formatted. Items that can be split over pages
// override this.
std::unique_ptr<TVDDrawLineInfo> TCustomVDItemInfo::CreatePrintingDrawItem(TCustomVDData *vdData,
                                                                           int32_t paraNo,
                                                                           PVDScreenAndDevice) {
    auto *formatted = dynamic_cast<TCustomVDFormattedData *>(vdData);
    return CreateDrawLineInfo(formatted ? formatted->GetStandardDrawLineInfoClass(*this, paraNo)
                                        : vddlkPlain);
}

int32_t TCustomVDItemInfo::GetFinalPrintingWidth(gfx::TCanvas &, TVDDrawLineInfo &dli,
                                                 TCustomVDData *, int32_t, int32_t) {
    return dli.GetObjectWidth();
}

// ---- Rectangles and pictures ----

void TVDRectItemInfo::PaintDef(int32_t x, int32_t y, gfx::TCanvas &canvas, TVDItemDrawStates state,
                               TVDDrawLineInfo &dli, TCustomVDData *vdData) {
    // Paints the box around an item's content from the inside out: fill, border, the frame of the
    // current item, and the dots of a hidden one. Sizes come from the draw item and include the
    // outer spacing, which is taken off for the fill and the border but not for the frame.
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!style) {
        return;
    }
    TVDGraphicInterface &gi = style->GetGraphicInterface();
    const int32_t w = dli.GetObjectWidth();
    const int32_t h = dli.GetObjectHeight();
    const int32_t oh = style->GetAsPixels(OuterHSpacing);
    const int32_t ov = style->GetAsPixels(OuterVSpacing);
    gfx::TColor fill = gfx::clNone;
    // A selected box is filled one pixel larger on each side. With x = 0, a width of 100 and a
    // spacing of 5 the plain fill runs from 5 to 95 and the selected one from 4 to 96.
    int32_t s = 0;
    if (state.Contains(vdidsSelected)) {
        fill = state.Contains(vdidsControlFocused) ? style->GetSelColor()
                                                   : style->GetInactiveSelColor();
        s = 1;
    }
    // Also reached by a selected item when the style sheet has no selection colour: it falls back
    // to its own background, still enlarged by the pixel.
    if (fill == gfx::clNone) {
        fill = BackgroundColor;
    }
    if (fill != gfx::clNone) {
        gi.FillColorRect(
            canvas, rtl::Bounds(x + oh - s, y + ov - s, w - 2 * oh + 2 * s, h - 2 * ov + 2 * s),
            fill);
    }
    if (BorderWidth > 0 && BorderColor != gfx::clNone) {
        canvas.GetPen().SetWidth(style->GetAsPixels(BorderWidth));
        canvas.GetPen().SetColor(BorderColor);
        // An inside-frame pen keeps a wide border within the given rectangle, so it does not spill
        // into the outer spacing.
        canvas.GetPen().SetStyle(gfx::psInsideFrame);
        canvas.GetBrush().SetStyle(gfx::bsClear);
        gi.Rectangle(canvas, x + oh, y + ov, x + w - oh, y + h - ov);
        // The pen goes back to solid and one pixel, so that a wide border does not affect what is
        // drawn next.
        canvas.GetPen().SetStyle(gfx::psSolid);
        canvas.GetPen().SetWidth(1);
    }
    if (state.Contains(vdidsCurrent) && style->GetCurrentItemColor() != gfx::clNone) {
        canvas.GetPen().SetWidth(1);
        canvas.GetPen().SetColor(style->GetCurrentItemColor());
        canvas.GetPen().SetStyle(gfx::psSolid);
        canvas.GetBrush().SetStyle(gfx::bsClear);
        // Lies one pixel outside the whole item, spacing included, and so never covers the border
        // or the selection.
        gi.Rectangle(canvas, x - 1, y - 1, x + w + 1, y + h + 1);
    }
    if (Hidden) {
        const gfx::TColor color = style->GetTextStyles().GetItem(0).GetColor();
        // A dot on every second pixel, one row below the place of the current item's frame: x = 10
        // and a width of 5 give dots at 10, 12 and 14.
        for (int32_t px = x; px < x + w; px += 2) {
            gi.FillColorRect(canvas, rtl::Bounds(px, y + h + 1, 1, 1), color);
        }
    }
}

namespace {

// The content size scaled to the zoom of the document's page-layout component, rounded.
void ScaleToZoom(TCustomVDData *vdData, int32_t &width, int32_t &height) {
    // Without a page-layout component there is no zoom and the size stays as it is.
    IVDRazavIrezIzirInterface *ifc = vdData ? vdData->GetRazavIrezIzirInterface() : nullptr;
    if (!ifc) {
        return;
    }
    // At 150 percent a picture of 200 x 100 becomes 300 x 150.
    const double factor = ifc->GetZoomPercent() / 100.0;
    width = static_cast<int32_t>(rtl::Round(width * factor));
    height = static_cast<int32_t>(rtl::Round(height * factor));
}

// Draws what stands for the picture at (x, y), w x h: a bitmap copy (thumbnail or palette
// copy) as a block, at its own size or stretched; any other graphic clipped to its box,
// stretched when the item gives the picture an explicit size.
void DrawShownGraphic(TVDGraphicInterface &gi, gfx::TCanvas &canvas, int32_t x, int32_t y,
                      int32_t w, int32_t h, const gfx::TGraphic &graphic, bool isCopy,
                      bool explicitSize) {
    // Only a bitmap takes the block ways below. A copy of another kind gives null here and is
    // drawn like the picture itself.
    const auto *bitmap = isCopy ? dynamic_cast<const gfx::TBitmap *>(&graphic) : nullptr;
    // Stands outside the try block, so the clipping set below is undone whether the drawing
    // succeeds or throws.
    const TVDCanvasStateScope saved(gi, canvas);
    try {
        // A copy that already has the shown size goes out pixel by pixel, without the cost and
        // blur of stretching.
        if (bitmap && bitmap->GetWidth() == w && bitmap->GetHeight() == h) {
            gi.DrawBitmap(canvas, x, y, *bitmap);
        } else if (bitmap) {
            gi.StretchDrawBitmap(canvas, ClampedBounds(x, y, w, h), *bitmap);
        } else if (explicitSize) {
            const rtl::TRect r = ClampedBounds(x, y, w, h);
            gi.IntersectClipRect(canvas, r.Left, r.Top, r.Right, r.Bottom);
            gi.StretchDrawGraphic(canvas, r, graphic);
        } else {
            // Without an explicit size the graphic's own width and height count, and w and h are
            // not used. The clipping keeps a graphic from drawing beyond its box.
            gi.IntersectClipRect(canvas, x, y, x + graphic.GetWidth(), y + graphic.GetHeight());
            gi.DrawGraphic(canvas, x, y, graphic);
        }
    } catch (const rtl::Exception &) {
        // A picture that cannot be drawn leaves its box empty; the document still paints.
    }
}

} // namespace

// Keeps the thumbnail in step with the size shown on the screen. It is made on demand while
// painting and made again only when that size changes, for instance after a change of zoom. FImage
// must be set, which Paint checks before the call.
void TVDGraphicItemInfo::UpdateThumbnail(TCustomVDData *vdData, int32_t width, int32_t height) {
    ScaleToZoom(vdData, width, height);
    TVDThumbnailCache *cache = vdData ? vdData->GetThumbnailCache() : nullptr;
    // A cache that may hold no thumbnails turns them off, as does the lack of a thumbnail maker.
    // An existing copy is then left alone.
    if (cache && cache->MaxCount != 0 && GlobalThumbnailMaker) {
        bool needed = false;
        // A picture shown at its own size needs no thumbnail.
        if (!FImageCopy) {
            // A copy that is no thumbnail (a palette copy) matches neither branch and is kept,
            // since needed stays false.
            needed = FImage->GetWidth() != width || FImage->GetHeight() != height;
        } else if (FHasThumbnail) {
            int32_t adjustedWidth = width;
            int32_t adjustedHeight = height;
            // The maker may choose a size other than the one asked for. Comparing with the
            // unadjusted size would find a difference every time and make the thumbnail again at
            // each painting.
            GlobalThumbnailMaker->AdjustThumbnailSize(adjustedWidth, adjustedHeight);
            needed = FImageCopy->GetWidth() != adjustedWidth ||
                     FImageCopy->GetHeight() != adjustedHeight;
        }
        if (needed) {
            // Has to be read before FImageCopy is replaced, as the answer decides whether a slot
            // in the cache must be given up.
            const bool had = HasThumbnail();
            FImageCopy = GlobalThumbnailMaker->MakeThumbnail(*FImage, width, height);
            FHasThumbnail = FImageCopy != nullptr;
            if (had && !FHasThumbnail) {
                // Back at the picture's own size: the slot goes to another picture.
                LeaveThumbnailCache(vdData);
            }
        }
    }
    // Runs at each screen painting of a picture with a thumbnail, not only after a new one was
    // made.
    if (HasThumbnail() && cache) {
        cache->AddThumbnail(static_cast<TCustomVDItemInfo *>(this));
    }
}

// Draws the box first and the picture over it, moved in by the border. The picture comes from one
// of three sources: the animator's current frame, the copy made for the screen, or the original.
void TVDGraphicItemInfo::Paint(int32_t x, int32_t y, gfx::TCanvas &canvas, TVDItemDrawStates state,
                               TVDDrawLineInfo &dli, TCustomVDData *vdData, bool) {
    PaintDef(x, y, canvas, state, dli, vdData);
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    // An item without a picture still shows its box, which has been painted by now.
    if (!style || !GetImage()) {
        return;
    }
    const int32_t w = GetImageWidth(style);
    const int32_t h = GetImageHeight(style);
    x += style->GetAsPixels(GetBorderWidth());
    y += style->GetAsPixels(GetBorderHeight());
    // An animation draws its own frames, so no thumbnail is made for it.
    if (FAnimator) {
        FAnimator->Draw(x, y, canvas, true);
        return;
    }
    // The copy is for ordinary screen painting only. Print mode sets vdidsPrinting and so gets the
    // original, as a thumbnail has just the pixels that the screen needed.
    const bool screen = state.Contains(vdidsUseWordPainters) && !state.Contains(vdidsPrinting);
    if (screen) {
        UpdateThumbnail(vdData, w, h);
    }
    const bool useCopy = screen && FImageCopy;
    DrawShownGraphic(style->GetGraphicInterface(), canvas, x, y, w, h,
                     useCopy ? *FImageCopy : *FImage, useCopy, ImageWidth != 0 || ImageHeight != 0);
}

namespace {

// Draws graphic stretched into r of canvas through the style sheet's graphic interface (the
// canvas itself without a style sheet).
void StretchGraphic(TCustomVDData *vdData, gfx::TCanvas &canvas, const rtl::TRect &r,
                    const gfx::TGraphic &graphic) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (style) {
        style->GetGraphicInterface().StretchDrawGraphic(canvas, r, graphic);
    } else {
        canvas.StretchDraw(r, graphic);
    }
}

// Covers whatever the bitmap held, so it has to come before the picture is drawn.
void FillBitmap(gfx::TBitmap &bmp, gfx::TColor color) {
    gfx::TCanvas &c = bmp.GetCanvas();
    c.GetBrush().SetStyle(gfx::bsSolid);
    c.GetBrush().SetColor(color);
    c.FillRect(rtl::Rect(0, 0, bmp.GetWidth(), bmp.GetHeight()));
}

} // namespace

// The preview may show the palette copy, but a thumbnail is passed over: its size was made for the
// screen, not for the page. The answer is null when there is no picture, and callers have to check
// for that.
const gfx::TGraphic *TVDGraphicItemInfo::PrintedGraphic(bool preview) const {
    return preview && FImageCopy && !FHasThumbnail ? FImageCopy.get() : FImage.get();
}

// Fills bkgnd with the section of the printed picture that begins at origin, the whole picture
// being size large. The picture is drawn at full size, shifted up and left by origin, and the
// bitmap's edges cut out the section. bkgnd comes in with what lies behind the picture.
bool TVDGraphicItemInfo::PrintPartToBitmap(gfx::TBitmap &bkgnd, rtl::TPoint origin, rtl::TSize size,
                                           bool preview, TCustomVDData *vdData, int32_t dItemNo,
                                           int32_t part) {
    const gfx::TGraphic *g = PrintedGraphic(preview);
    if (!g) {
        return false;
    }
    if (BackgroundColor != gfx::clNone) {
        FillBitmap(bkgnd, BackgroundColor);
    }
    // A piece of a split picture shows the rows from its top at the picture's own scale.
    int64_t top = -int64_t(origin.Y);
    // Reckoned in 64 bits, as taking both origin.Y and the top of the piece off could pass the
    // 32-bit range. With origin.Y = 300 and a piece that starts at row 200, the picture is drawn
    // from row -500.
    int64_t height = size.cy;
    if (const TVDImagePrintPart *piece = TVDMultiImagePrintInfo::SplitPart(vdData, dItemNo, part)) {
        top -= piece->ImgTop;
        height = g->GetHeight();
    }
    try {
        StretchGraphic(vdData, bkgnd.GetCanvas(), ClampedBounds(-origin.X, top, size.cx, height),
                       *g);
    } catch (const rtl::Exception &) {
        // A picture that cannot be drawn leaves what lies behind it.
    }
    // True even when the drawing failed: the bitmap then holds the background, which is still what
    // should be printed.
    return true;
}

// Puts the whole picture, or one piece of it, into bkgnd, which comes in with what lies behind it.
// Unless there is a background colour, the bitmap may be given another size first, so the caller
// must read its size again afterwards.
bool TVDGraphicItemInfo::PrintToBitmap(gfx::TBitmap &bkgnd, bool preview, TCustomVDData *vdData,
                                       int32_t dItemNo, int32_t part, TVDColorMode) {
    const gfx::TGraphic *g = PrintedGraphic(preview);
    if (!g) {
        return false;
    }
    // A whole bitmap comes at the printed size (PrintBitmapSize) and only shrinks to the
    // picture: enlarged to it, a thumbnail of a large picture was decoded and printed whole.
    const bool whole = part < 0;
    // A picture of 400 x 300 brings a bitmap of 1000 x 750 down to 400 x 300, while a bitmap of
    // 200 x 150 keeps its size and the picture shrinks into it. A piece takes the picture's width
    // but keeps its height, since its rows are counted in the picture's own pixels.
    const rtl::TSize size = whole ? rtl::TSize{std::min(bkgnd.GetWidth(), g->GetWidth()),
                                               std::min(bkgnd.GetHeight(), g->GetHeight())}
                                  : rtl::TSize{g->GetWidth(), bkgnd.GetHeight()};
    // With a background colour there is nothing behind to preserve: the bitmap keeps its size and
    // is simply filled further down.
    if (BackgroundColor == gfx::clNone &&
        (bkgnd.GetWidth() != size.cx || bkgnd.GetHeight() != size.cy)) {
        std::unique_ptr<gfx::TBitmap> behind;
        // What lies behind shows only through a transparent picture, so the copy is spared for
        // others. It must be taken before SetSize, which does not scale the contents.
        if (g->GetTransparent()) {
            behind = std::make_unique<gfx::TBitmap>(bkgnd);
        }
        bkgnd.SetSize(size.cx, size.cy);
        if (behind) {
            StretchGraphic(vdData, bkgnd.GetCanvas(),
                           rtl::Rect(0, 0, bkgnd.GetWidth(), bkgnd.GetHeight()), *behind);
        } else {
            // White stands in for the page, and remains visible if the picture cannot be drawn.
            FillBitmap(bkgnd, gfx::clWhite);
        }
    }
    if (BackgroundColor != gfx::clNone) {
        FillBitmap(bkgnd, BackgroundColor);
    }
    // A piece of a split picture shows the rows from its top at the picture's own scale.
    int32_t top = 0;
    // A piece that starts at row 200 of a picture 1000 rows high, in a bitmap of 300 rows, draws
    // the picture from -200 to 800, so the bitmap shows the rows 200 to 499.
    int32_t height = bkgnd.GetHeight();
    if (const TVDImagePrintPart *piece = TVDMultiImagePrintInfo::SplitPart(vdData, dItemNo, part)) {
        top = -piece->ImgTop;
        height = g->GetHeight();
    }
    try {
        StretchGraphic(vdData, bkgnd.GetCanvas(), rtl::Rect(0, top, bkgnd.GetWidth(), top + height),
                       *g);
    } catch (const rtl::Exception &) {
        // A picture that cannot be drawn leaves what lies behind it.
    }
    return true;
}

// Prints straight to the canvas without a bitmap in between. It takes the original even for a
// preview, and sizes and borders are converted to device pixels.
void TVDGraphicItemInfo::Print(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t, bool, bool,
                               const TVDScreenAndDevice &sad, int32_t, TVDColorMode,
                               TCustomVDData *vdData, int32_t, int32_t, bool) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!style || !FImage) {
        return;
    }
    TVDGraphicInterface &gi = style->GetGraphicInterface();
    // The sums are widened to 64 bits before adding, so a far position plus a border cannot
    // overflow.
    const rtl::TRect r =
        ClampedBounds(int64_t(x) + style->GetAsDevicePixelsX(GetBorderWidth(), &sad),
                      int64_t(y) + style->GetAsDevicePixelsY(GetBorderHeight(), &sad),
                      GetImageWidthEx(style, &sad), GetImageHeightEx(style, &sad));
    // Restores the clipping on leaving, so that the items printed after this one are not cut to
    // its rectangle.
    const TVDCanvasStateScope saved(gi, canvas);
    gi.IntersectClipRect(canvas, r.Left, r.Top, r.Right, r.Bottom);
    gi.StretchDrawGraphic(canvas, r, *FImage);
}

std::unique_ptr<TVDDrawLineInfo>
TVDGraphicItemInfo::CreatePrintingDrawItem(TCustomVDData *vdData, int32_t paraNo,
                                           PVDScreenAndDevice sad) {
    // Decides whether the picture may be split over pages. It needs a minimum height on the page,
    // must print through a bitmap and must not float. An explicit height is accepted only if it
    // equals the picture's own in pixels, because the pieces are cut in rows of the picture at its
    // own scale.
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    // A float keeps its floating draw item: floats are never split.
    const bool splittable =
        style && FImage && FMinHeightOnPage != 0 && GetBoolValueEx(vdbpPrintToBMP, style) &&
        !GetBoolValue(vdbpFloating) &&
        (ImageHeight <= 0 || style->GetAsPixels(ImageHeight) == FImage->GetHeight());
    if (!splittable) {
        return TVDRectItemInfo::CreatePrintingDrawItem(vdData, paraNo, sad);
    }
    return std::make_unique<TVDMultiImagePrintInfo>(*this, vdData, GetWidthEx(style, sad),
                                                    GetHeightEx(style, sad));
}

// ---- Bitmaps to print through ----

rtl::TSize DevicePixelsOf(const gfx::TCanvas &canvas, int64_t width, int64_t height) {
    // A unit step along each axis grows by the length of its row in the matrix, which holds for
    // turned canvases too: with a scale of 2, a width of 100 gives 200 pixels, upright or turned
    // by 90 degrees. Parts of a pixel count as a whole one, but the 1e-6 keeps a rounding error
    // such as 200.0000001 from becoming 201. The result is at least 1 and fits 32 bits.
    const gfx::TAffine &m = canvas.GetLogicalToDevice();
    const auto pixels = [](double length) {
        return int32_t(std::clamp(std::ceil(std::abs(length) - 1e-6), 1.0, 2147483647.0));
    };
    return {pixels(double(width) * std::hypot(m.M11, m.M12)),
            pixels(double(height) * std::hypot(m.M21, m.M22))};
}

namespace {

// The colour of every pixel of bmp (alpha left out) when they are all one; false when not.
bool OneColourOf(const gfx::TBitmap &bmp, uint32_t &colour) {
    // A bitmap without pixels has no colour to report, and no row 0 to read below.
    if (bmp.GetWidth() <= 0 || bmp.GetHeight() <= 0) {
        return false;
    }
    colour = bmp.ScanLine(0)[0] & 0xFFFFFFu;
    for (int32_t y = 0; y < bmp.GetHeight(); ++y) {
        const uint32_t *row = bmp.ScanLine(y);
        for (int32_t x = 0; x < bmp.GetWidth(); ++x) {
            // The first pixel that differs settles the matter, so a full scan is paid only by
            // bitmaps that are, or nearly are, of one colour.
            if ((row[x] & 0xFFFFFFu) != colour) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Brings bmp to the given size with its contents scaled along. A bitmap that has the size already
// is not touched.
void StretchBitmapTo(gfx::TBitmap &bmp, rtl::TSize size) {
    if (bmp.GetWidth() == size.cx && bmp.GetHeight() == size.cy) {
        return;
    }
    // One colour (a page behind a picture) is filled in, as stretching it draws it opaque:
    // stretched, it cost a bitmap as large as the picture printed a fifth of a second.
    uint32_t colour = 0;
    if (OneColourOf(std::as_const(bmp), colour)) {
        bmp.SetSize(size.cx, size.cy);
        for (int32_t y = 0; y < size.cy; ++y) {
            // OneColourOf masks the alpha away, so it is set to opaque here: 0x00FFFFFF is written
            // as 0xFFFFFFFF.
            std::fill_n(bmp.ScanLine(y), size.cx, colour | 0xFF000000u);
        }
        return;
    }
    // The contents are copied before the size changes, since a bitmap cannot be stretched into
    // itself.
    const gfx::TBitmap before(bmp);
    bmp.SetSize(size.cx, size.cy);
    if (before.GetWidth() > 0 && before.GetHeight() > 0) {
        bmp.GetCanvas().StretchDraw(rtl::Rect(0, 0, size.cx, size.cy), before);
    }
}

// Chooses the size of the bitmap through which an item is printed. For a picture it is the
// picture's size halved as often as both sides still cover the output, so no detail that the
// device can show is lost. Other items, and pictures without pixels, keep the screen size.
rtl::TSize PrintBitmapSize(const TCustomVDItemInfo &item, rtl::TSize screen, rtl::TSize output) {
    const auto *picture = dynamic_cast<const TVDGraphicItemInfo *>(&item);
    const gfx::TGraphic *g = picture ? picture->GetImage() : nullptr;
    if (!g || g->GetWidth() <= 0 || g->GetHeight() <= 0) {
        return screen;
    }
    // Rounds up, so a side never becomes 0: 5 pixels halved are 3.
    const auto reduced = [](int64_t side, int64_t factor) { return (side + factor - 1) / factor; };
    int64_t factor = 1;
    // A picture of 4000 x 3000 for an output of 900 x 700 passes 2000 x 1500 and 1000 x 750 but
    // not 500 x 375, so the factor stays at 4. A picture smaller than the output keeps factor 1
    // and is not enlarged here. The factor ends at 256 at the latest.
    while (factor < 256 && reduced(g->GetWidth(), factor * 2) >= output.cx &&
           reduced(g->GetHeight(), factor * 2) >= output.cy) {
        factor *= 2;
    }
    return {int32_t(reduced(g->GetWidth(), factor)), int32_t(reduced(g->GetHeight(), factor))};
}

// Prepares the bitmap for PrintToBitmap, which only shrinks a whole bitmap to the picture and
// never enlarges it. The output size is worked out from the canvas's transformation. A turned
// bitmap keeps the size it came with.
void FitPrintBitmap(gfx::TBitmap &bmp, const TCustomVDItemInfo &item, const gfx::TCanvas &canvas,
                    bool turned) {
    if (!turned) {
        const rtl::TSize shown{bmp.GetWidth(), bmp.GetHeight()};
        StretchBitmapTo(bmp,
                        PrintBitmapSize(item, shown, DevicePixelsOf(canvas, shown.cx, shown.cy)));
    }
}

// Tries to print the picture straight from its own data. The answer is false for an item that is
// not a picture or has none, and otherwise comes from DrawOpaquePicture. In a preview any copy
// rules this way out, a thumbnail included, unlike in PrintedGraphic.
bool PrintWithoutBitmap(const TCustomVDItemInfo &item, gfx::TCanvas &canvas, const rtl::TRect &r,
                        bool preview) {
    const auto *picture = dynamic_cast<const TVDGraphicItemInfo *>(&item);
    // A copy that stands for the picture in a preview prints through a bitmap.
    const gfx::TGraphic *g =
        picture && !(preview && picture->GetImageCopy()) ? picture->GetImage() : nullptr;
    return g && gfx::DrawOpaquePicture(canvas, r, *g, PrintBitmapHalftone);
}

// JumpID is the item's number within its document; FollowJump turns it into the id that the
// document reports.
void TVDHotGraphicItemInfo::Execute(TCustomVDData *vdData) {
    FollowJump(vdData, JumpID);
}

} // namespace vizivodu
