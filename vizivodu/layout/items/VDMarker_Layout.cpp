// List markers on the screen and on paper: their size (the extent split around the marker
// position, at least the gap to the text) and their drawing (pictures, images of a list, or the
// number or bullet text in the level's font and the colour mode).
#include "vizivodu/document/VDMarker.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItem_p.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"

#include <algorithm>

namespace vizivodu {

// ---- List markers ----

namespace {

// The level's font at the canvas's resolution (a printer's in pagination and printing): the
// canvas keeps it, and the text measured or drawn after the marker is sized by it. A custom
// resolution of the sheet gives the height in pixels.
gfx::TFont MarkerFont(const TVDListLevel &level, gfx::TCanvas &canvas, int32_t customPPI) {
    // GetFont is not const, so the const level is cast. The resolution, height and colour are then
    // set on the local font object, which CalcSize and DrawMarker select into the canvas.
    gfx::TFont font(const_cast<TVDListLevel &>(level).GetFont());
    // The size in points is read before the resolution changes, so that both branches below start
    // from the level's own size and not from a figure the new resolution has affected.
    const int32_t points = font.GetSize();
    font.SetPixelsPerInch(canvas.GetFont().GetPixelsPerInch());
    if (customPPI != 0) {
        // The negative sign asks for character height instead of cell height. For example, 12
        // points at a custom resolution of 96 give -MulDiv(12, 96, 72) = -16, whatever the
        // resolution of the canvas is.
        font.SetHeight(-gfx::MulDiv(points, customPPI, 72));
    } else {
        font.SetSize(points);
    }
    return font;
}

} // namespace

// Answers two properties from the level's type and content and hands the others to the base class.
bool TVDMarkerItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    if (prop == vdbpActualPrintSize) {
        return true;
    }
    if (prop == vdbpPrintToBMP) {
        const TVDListLevel *level = GetLevelInfo(vdStyle);
        if (!level) {
            // A marker without a level draws nothing, so there is nothing to put in a bitmap.
            return false;
        }
        switch (level->GetListType()) {
        case vdlstImageList:
        case vdlstImageListCounter:
            return true;
        case vdlstPicture: {
            const gfx::TGraphic *graphic =
                level->HasPicture() ? const_cast<TVDListLevel *>(level)->GetPicture().GetGraphic()
                                    : nullptr;
            // The answer is false only for a graphic that the global handler recognises as a
            // vector one. A missing graphic or a missing handler gives true, the same as a raster
            // picture.
            return !(graphic && GlobalGraphicHandler &&
                     GlobalGraphicHandler->IsVectorGraphic(*graphic));
        }
        default:
            return false;
        }
    }
    return TVDSimpleRectItemInfo::GetBoolValueEx(prop, vdStyle);
}

namespace {

// The picture of a picture level, prepared for a size query; null when there is none.
gfx::TGraphic *MarkerGraphic(const TVDListLevel &level) {
    if (!level.HasPicture()) {
        return nullptr;
    }
    gfx::TGraphic *graphic = const_cast<TVDListLevel &>(level).GetPicture().GetGraphic();
    // Preparing comes before the caller reads the width and height or draws. Without a handler the
    // graphic is returned as it is.
    if (graphic && GlobalGraphicHandler) {
        GlobalGraphicHandler->PrepareGraphic(*graphic);
    }
    return graphic;
}

} // namespace

// Gives the size in the image's own pixels, and CalcSize converts it to the device. The result
// stays 0 x 0 when the picture or the image list is missing. Types other than vdlstPicture fall
// through to the image list, so callers check the type first.
void TVDMarkerItemInfo::MarkerImageSize(const TVDListLevel &level, int32_t &w, int32_t &h) {
    w = h = 0;
    if (level.GetListType() == vdlstPicture) {
        if (gfx::TGraphic *graphic = MarkerGraphic(level)) {
            w = graphic->GetWidth();
            h = graphic->GetHeight();
        }
    } else if (const gfx::TCustomImageList *images = level.GetImageList()) {
        w = images->GetWidth();
        h = images->GetHeight();
    }
}

namespace {

// The picture or image size of a picture or image-list level; 0 x 0 for other levels.
rtl::TSize LevelImageSize(const TVDListLevel *level) {
    int32_t w = 0, h = 0;
    // The type is tested here because MarkerImageSize would report the image list's size even for
    // a text level that has a list assigned.
    if (level && (level->GetListType() == vdlstPicture || level->GetListType() == vdlstImageList ||
                  level->GetListType() == vdlstImageListCounter)) {
        TVDMarkerItemInfo::MarkerImageSize(*level, w, h);
    }
    return {w, h};
}

} // namespace

namespace {

// The part of a text marker after its position when that part fills the gap to the text (a
// number as wide as the indent or wider): the text would touch the marker ("100.Item"), so it
// moves on to the paragraph's next tab stop after the marker, as in other word processors.
// Pictures keep their own size.
int32_t AfterToNextTab(const TVDStyle &style, const TVDListLevel &level, int32_t paraNo,
                       int32_t after, PVDScreenAndDevice sad) {
    // Without a valid paragraph style there are no tab stops to ask for, so the measured width
    // stands.
    if (paraNo < 0 || paraNo >= style.GetParaStyles().GetCount()) {
        return after;
    }
    const int32_t markerAt = style.GetAsDevicePixelsX(level.GetMarkerIndent(), sad);
    const int32_t margin = sad ? sad->LeftMargin : 0;
    // The tab search works from a position that includes the left margin, so the margin is added
    // for the query and taken off the answer. With the marker at 20, a width after it of 40 and a
    // margin of 10, the search starts at 70; a stop at 106 gives 106 - 10 - 20 = 76.
    const TVDNextTab tab =
        style.GetNextTab(paraNo, markerAt + after + margin, sad, vdbdLeftToRight,
                         style.GetAsDevicePixelsX(level.GetLeftIndent(), sad), 0);
    // The maximum keeps the part after the position from becoming narrower than the text it has to
    // hold.
    return std::max(after, tab.Position - margin - markerAt);
}

} // namespace

int32_t TVDMarkerItemInfo::GetImageWidth(const TVDStyle *vdStyle) {
    return LevelImageSize(GetLevelInfo(vdStyle)).cx;
}

int32_t TVDMarkerItemInfo::GetImageHeight(const TVDStyle *vdStyle) {
    return LevelImageSize(GetLevelInfo(vdStyle)).cy;
}

// Measures the marker, splits its width around the marker position by alignment, widens the part
// after it to reach the text, and then derives the shifts. OnDocWidthChange uses the full result
// and GetMinWidth only the width. The font is left selected in the canvas.
void TVDMarkerItemInfo::CalcSize(gfx::TCanvas &canvas, TCustomVDData *vdData, int32_t &markerOffset,
                                 int32_t &hShift, bool rtl, bool minWidthMode,
                                 PVDScreenAndDevice sad, int32_t &overhang, int32_t &descent,
                                 int32_t &height, int32_t &width) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    const TVDListLevel *level = style ? GetLevelInfo(style) : nullptr;
    // The outputs are cleared before the first return, so a marker without a level takes no space.
    // The exception is markerOffset, which keeps the caller's value there and in minimum-width
    // mode.
    hShift = overhang = descent = height = width = 0;
    if (!level || ListNo < 0 || Level < 0) {
        return;
    }
    int32_t w = 0, h = 0;
    const TVDListType type = level->GetListType();
    if (type == vdlstPicture || type == vdlstImageList || type == vdlstImageListCounter) {
        MarkerImageSize(*level, w, h);
        // Images have a size in screen pixels and need converting, while text is measured with a
        // font already at the canvas's resolution. A 16 pixel image going from 96 to 600 pixels
        // per inch becomes 100. The test for positive screen values also keeps zero out of the
        // divisor.
        if (sad && sad->ppixScreen > 0 && sad->ppiyScreen > 0) {
            w = gfx::MulDiv(w, sad->ppixDevice, sad->ppixScreen);
            h = gfx::MulDiv(h, sad->ppiyDevice, sad->ppiyScreen);
        }
    } else {
        // DrawMarker builds its font through the same function; the custom resolution must be
        // chosen alike in both places, or the drawn number would not fit the width reserved here.
        canvas.SetFont(MarkerFont(*level, canvas,
                                  vdData->GetFlags().Contains(vdflCanUseCustomPPI)
                                      ? style->GetTextStyles().PixelsPerInch
                                      : 0));
        TVDGraphicInterface &gi = style->GetGraphicInterface();
        // Clears character spacing that earlier text may have left on the canvas, which would
        // otherwise widen the marker. DrawMarker does the same before drawing.
        gi.SetTextCharacterExtra(canvas, 0);
        // A bullet level shows its format string as it stands; the other text types show the
        // marker's DisplayString. DrawMarker makes the same choice, so the measured and the drawn
        // text match.
        const rtl::UnicodeString text =
            type == vdlstUnicodeBullet ? level->GetFormatStringW() : DisplayString;
        const gfx::TSize size =
            gi.TextSize(canvas, {.Str = reinterpret_cast<const char *>(text.data()),
                                 .Length = static_cast<int32_t>(text.size()),
                                 .Unicode = true,
                                 .IgnoreSpecialChars = true});
        w = size.cx;
        h = size.cy;
        gfx::TTextMetric tm;
        gi.GetTextMetrics(canvas, tm);
        // Only text has a descent; for pictures it stays 0.
        descent = tm.tmDescent;
    }
    // A left-aligned marker lies wholly after its position, a right-aligned one wholly before it.
    // A centred one is split so that both parts add up to w even when it is odd: 15 gives 7 after
    // and 8 before.
    int32_t after = w, before = 0;
    if (level->GetMarkerAlignment() == vdmaRight) {
        after = 0;
        before = w;
    } else if (level->GetMarkerAlignment() == vdmaCenter) {
        after = w / 2;
        before = w - after;
    }
    // The distance from the marker position to where the first line's text starts. A left indent
    // of 48, a first indent of 0 and a marker indent of 24 give 24, before conversion to device
    // pixels.
    const int32_t gap = style->GetAsDevicePixelsX(
        level->GetLeftIndent() + level->GetFirstIndent() - level->GetMarkerIndent(), sad);
    height = h;
    const bool text =
        type != vdlstPicture && type != vdlstImageList && type != vdlstImageListCounter;
    // With a gap of 24, a number 18 wide is padded to 24, and one 30 wide goes on to the next tab
    // stop. A picture 30 wide simply stays 30. Where the gap is zero or negative, the marker's own
    // width is used.
    after = text && gap > 0 && after >= gap ? AfterToNextTab(*style, *level, ParaNo, after, sad)
                                            : std::max(after, gap);
    // The part before the position hangs out to the side and does not count towards the minimum
    // width. Height and descent are already set at this point, but the shifts stay 0.
    if (minWidthMode) {
        width = after;
        return;
    }
    // The item moves by the part before the position: left in left-to-right paragraphs, right in
    // right-to-left ones. In the latter the marker also sits at the item's far right edge. For w =
    // 20 centred with a gap of 24, before is 10 and after is 24, so the width is 34, hShift is -10
    // or 10, and markerOffset is 0 or 34 - 20 = 14.
    if (!rtl) {
        hShift = -before;
        markerOffset = 0;
    } else {
        hShift = before;
        markerOffset = before + after - w;
    }
    width = before + after;
    overhang = hShift;
}

// Runs CalcSize in minimum-width mode and drops the other results. The canvas is still changed,
// because a text marker leaves its font selected there.
int32_t TVDMarkerItemInfo::GetMinWidth(PVDScreenAndDevice sad, gfx::TCanvas *canvas,
                                       TCustomVDData *vdData) {
    if (!canvas || !vdData) {
        return 0;
    }
    int32_t offset = 0, hShift = 0, overhang = 0, descent = 0, height = 0, width = 0;
    const bool rtl = vdData->GetParaBiDiMode(ParaNo) == vdbdRightToLeft;
    CalcSize(*canvas, vdData, offset, hShift, rtl, true, sad, overhang, descent, height, width);
    return width;
}

void TVDMarkerItemInfo::OnDocWidthChange(int32_t, TVDDrawLineInfo &dli, bool printing,
                                         gfx::TCanvas &canvas, TCustomVDData *vdData,
                                         PVDScreenAndDevice sad, int32_t &hShift, int32_t &desc,
                                         bool, bool, bool) {
    // The marker offset is stored in the draw item, so only the justify type can carry it from
    // formatting to DrawMarker. Another type is an error in the caller.
    auto *justify = dynamic_cast<TVDJustifyDrawLineInfo *>(&dli);
    if (!justify) {
        throw EViziVoduError("Incorrect drawing item type for a marker");
    }
    // Starts from the stored offset because CalcSize may return without setting it; the old value
    // is then written back unchanged.
    int32_t offset = justify->GetMarkerOffset();
    int32_t overhang = 0, height = 0, width = 0;
    const bool rtl = vdData->GetParaBiDiMode(ParaNo) == vdbdRightToLeft;
    CalcSize(canvas, vdData, offset, hShift, rtl, false, sad, overhang, desc, height, width);
    justify->SetMarkerOffset(offset);
    dli.Width = width;
    dli.Height = height;
    // The item's own fields describe the screen layout. Formatting for a printer must not
    // overwrite them with device sizes, so those go only into the draw item.
    if (!printing) {
        FWidth = width;
        FHeight = height;
        FDescent = desc;
        FOverhang = overhang;
    }
}

void TVDMarkerItemInfo::Paint(int32_t x, int32_t y, gfx::TCanvas &canvas, TVDItemDrawStates state,
                              TVDDrawLineInfo &dli, TCustomVDData *vdData, bool forMetafile) {
    TVDMarkerDrawing drawing;
    drawing.CanUseCustomPPI = state.Contains(vdidsCanUseCustomPPI);
    drawing.Disabled = state.Contains(vdidsControlDisabled);
    drawing.ForMetafile = forMetafile;
    DrawMarker(x, y, canvas, dli, vdData, drawing);
}

void TVDMarkerItemInfo::Print(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t, bool, bool,
                              const TVDScreenAndDevice &sad, int32_t, TVDColorMode colorMode,
                              TCustomVDData *vdData, int32_t dItemNo, int32_t, bool forMetafile) {
    // The draw item holds the marker offset found by formatting, and DrawMarker needs it. Without
    // one nothing is printed.
    TVDDrawLineInfo *dli = DrawItemOf(vdData, dItemNo);
    if (!dli) {
        return;
    }
    TVDMarkerDrawing drawing;
    drawing.ColorMode = colorMode;
    drawing.CanUseCustomPPI = vdData->GetFlags().Contains(vdflCanUseCustomPPI);
    drawing.ForMetafile = forMetafile;
    // The pointer is used only during the DrawMarker call below. Its presence makes
    // DrawMarkerPicture scale the picture to the device.
    drawing.SaD = &sad;
    DrawMarker(x, y, canvas, *dli, vdData, drawing);
}

// The bitmap has the picture's (or image's) own size: the marker's offset inside its draw item
// is left to the page.
bool TVDMarkerItemInfo::PrintToBitmap(gfx::TBitmap &bkgnd, bool, TCustomVDData *vdData,
                                      int32_t dItemNo, int32_t, TVDColorMode colorMode) {
    // False means there was no draw item. True does not promise visible output, since DrawMarker
    // may still return early.
    TVDDrawLineInfo *dli = DrawItemOf(vdData, dItemNo);
    if (!dli) {
        return false;
    }
    TVDMarkerDrawing drawing;
    drawing.ColorMode = colorMode;
    drawing.CanUseCustomPPI = vdData->GetFlags().Contains(vdflCanUseCustomPPI);
    drawing.NoOffset = true;
    DrawMarker(0, 0, bkgnd.GetCanvas(), *dli, vdData, drawing);
    return true;
}

namespace {} // namespace

void TVDMarkerItemInfo::DrawMarker(int32_t x, int32_t y, gfx::TCanvas &canvas, TVDDrawLineInfo &dli,
                                   TCustomVDData *vdData, const TVDMarkerDrawing &drawing) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    const TVDListLevel *level = style ? GetLevelInfo(style) : nullptr;
    // The same conditions as in CalcSize, so a marker that was given no size is not drawn either.
    if (!level || ListNo < 0 || Level < 0) {
        return;
    }
    auto *justify = dynamic_cast<TVDJustifyDrawLineInfo *>(&dli);
    if (!justify) {
        throw EViziVoduError("Incorrect drawing item type for a marker");
    }
    const TVDListType type = level->GetListType();
    // The offset places the marker inside its wider draw item: with x = 100 and an offset of 14
    // drawing starts at 114.
    const int32_t x0 = drawing.NoOffset ? x : x + justify->GetMarkerOffset();
    if (type == vdlstPicture || type == vdlstImageList || type == vdlstImageListCounter) {
        DrawMarkerPicture(x0, y, canvas, *level, *style, drawing);
        return;
    }
    gfx::TFont font = MarkerFont(
        *level, canvas, drawing.CanUseCustomPPI ? style->GetTextStyles().PixelsPerInch : 0);
    // The colour mode is applied first and the disabled colour afterwards, so the latter wins when
    // the control is disabled and the style defines one.
    font.SetColor(GetTextColorForMode(font.GetColor(), drawing.ColorMode));
    if (drawing.Disabled && style->GetDisabledFontColor() != gfx::clNone) {
        font.SetColor(style->GetDisabledFontColor());
    }
    canvas.SetFont(font);
    TVDGraphicInterface &gi = style->GetGraphicInterface();
    gi.SetTextCharacterExtra(canvas, 0);
    const bool rightToLeft = vdData->GetParaBiDiMode(ParaNo) == vdbdRightToLeft;
    // The flag changes only the reading order. The text is still placed by its top left corner,
    // which suits x0 because the offset was computed as a left edge.
    gi.SetTextAlign(canvas, rightToLeft ? uint32_t(gfx::TA_RTLREADING) : 0u);
    // A clear brush leaves the background behind the text as it is.
    canvas.GetBrush().SetStyle(gfx::bsClear);
    const rtl::UnicodeString text =
        type == vdlstUnicodeBullet ? level->GetFormatStringW() : DisplayString;
    gi.TextOut(canvas, x0, y,
               {.Str = reinterpret_cast<const char *>(text.data()),
                .Length = static_cast<int32_t>(text.size()),
                .Unicode = true},
               drawing.ForMetafile ? vdtoMetafile : vdtoDevice);
}

// On the screen and in bitmaps the picture keeps its own size; on a device it is stretched to
// the size formatting gave the marker there.
void TVDMarkerItemInfo::DrawMarkerPicture(int32_t x, int32_t y, gfx::TCanvas &canvas,
                                          const TVDListLevel &level, TVDStyle &style,
                                          const TVDMarkerDrawing &drawing) {
    TVDGraphicInterface &gi = style.GetGraphicInterface();
    if (level.GetListType() == vdlstPicture) {
        gfx::TGraphic *graphic = MarkerGraphic(level);
        if (!graphic) {
            return;
        }
        if (drawing.SaD) {
            DrawOrPrintGraphic(canvas, x, y, graphic->GetWidth(), graphic->GetHeight(), drawing.SaD,
                               *graphic, vdgdStretch, gi);
        } else {
            gi.DrawGraphic(canvas, x, y, *graphic);
        }
        return;
    }
    // The image is chosen from the level and the marker's Counter. A negative index means there is
    // no image to draw, and it must be ruled out before the list is used.
    const int32_t index = MarkerImageIndex(level, Counter);
    if (index < 0) {
        return;
    }
    const gfx::TCustomImageList &images = *level.GetImageList();
    // The reverse of the test in CalcSize, so the image is drawn unscaled exactly where its size
    // was left unscaled.
    if (!drawing.SaD || drawing.SaD->ppixScreen <= 0 || drawing.SaD->ppiyScreen <= 0) {
        gi.DrawImageList(canvas, images, index, x, y, gfx::clNone);
        return;
    }
    // Scaled by the world transform, so that what lies under the image's transparent pixels
    // stays.
    const gfx::TCanvasStateGuard saved(canvas);
    // A world transform takes effect only in advanced graphics mode, so the mode is set first. The
    // guard above has saved the canvas's state before either is changed.
    canvas.SetGraphicsMode(gfx::GM_ADVANCED);
    gfx::TXForm scale;
    // The same ratio as in CalcSize: 600 / 96 = 6.25 makes a 16 pixel image cover 100 device
    // pixels.
    scale.eM11 = float(drawing.SaD->ppixDevice) / float(drawing.SaD->ppixScreen);
    scale.eM22 = float(drawing.SaD->ppiyDevice) / float(drawing.SaD->ppiyScreen);
    // The position goes into the transform and the image is drawn at 0, 0. Passing x and y to the
    // drawing call instead would scale them too.
    scale.eDx = float(x);
    scale.eDy = float(y);
    // Multiplying from the left applies this scale first and then the transform the canvas already
    // has, which therefore stays in force.
    canvas.ModifyWorldTransform(scale, gfx::MWT_LEFTMULTIPLY);
    gi.DrawImageList(canvas, images, index, 0, 0, gfx::clNone);
}

} // namespace vizivodu
