// Measuring and drawing label items: the text measured in its text style and widened to the
// minimum width, drawn on the screen with the label's text and on pages with the text for the
// page being drawn (page fields), stretched to its rectangle when that is wider.
#include "vizivodu/document/VDLabelItem.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItem_p.h"
#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Sizes and draws a short text that takes its place in a line as one item. CalcLabelSize does the
// measuring for layout; UpdateMe keeps its screen result in Width, Height, Descend and YOffs, so
// code that reads those calls UpdateMe first. OnDocWidthChange stores the size for the output at
// hand in the draw item, which the Print path later takes as its rectangle. Paint and Print differ
// in the text, size and colour mode they choose, then meet in PaintLabelText. The rest streams the
// cached size and handles jumps and the mouse cursor.
TVDTextRun LabelRun(const rtl::UnicodeString &text, bool bidi) {
    return {.Str = reinterpret_cast<const char *>(text.data()),
            .Length = static_cast<int32_t>(text.size()),
            .Unicode = true,
            .BiDi = bidi};
}

// Carries over just the three states that affect text colours; printing is not among them because
// PaintLabelText passes it to ApplyStyleColor separately.
TVDTextDrawStates TextDrawState(TVDItemDrawStates state) {
    TVDTextDrawStates result;
    if (state.Contains(vdidsSelected)) {
        result.Include(vdtsSelected);
    }
    if (state.Contains(vdidsHover)) {
        result.Include(vdtsHover);
    }
    if (state.Contains(vdidsControlFocused)) {
        result.Include(vdtsControlFocused);
    }
    return result;
}

// A minimum of zero or less means no minimum: the result is 0, which leaves the width unchanged in
// the callers' std::max.
int32_t MinWidthInScreenPixels(const TVDStyle &style, TVDStyleLength minWidth) {
    return minWidth > 0 ? style.GetAsPixels(minWidth) : 0;
}

int32_t MinWidthInDevicePixels(const TVDStyle &style, TVDStyleLength minWidth,
                               PVDScreenAndDevice sad) {
    return minWidth > 0 ? style.GetAsDevicePixelsX(minWidth, sad) : 0;
}

} // namespace

// Returns sizes in unscaled units even when it measures on a format canvas, and sets the canvas's
// font as a side effect. Without a style it returns early and leaves the output arguments as they
// were, so callers must initialise them.
void TVDLabelItemInfo::CalcLabelSize(int32_t &w, int32_t &h, gfx::TCanvas *canvas,
                                     const rtl::UnicodeString &text, TCustomVDData *vdData,
                                     bool useMinWidth, bool canUseCustomPPI, int32_t &descend,
                                     int32_t &yOffs) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!style) {
        return;
    }
    const int32_t styleNo = vdData->GetActualTextStyle(*this);
    TVDGraphicInterface &gi = style->GetGraphicInterface();
    auto *formatted = dynamic_cast<TCustomVDFormattedData *>(vdData);
    gfx::TCanvas *formatCanvas = formatted ? formatted->GetFormatCanvasEx(nullptr) : nullptr;
    std::unique_ptr<gfx::TCanvas> screen;
    // The container's format canvas wins over the canvas passed in; a temporary screen canvas is
    // made only when there is neither, as when UpdateMe passes nullptr for a container without a
    // format canvas.
    gfx::TCanvas *c = formatCanvas ? formatCanvas : canvas;
    if (!c) {
        screen = gi.CreateScreenCanvas();
        c = screen.get();
    }
    const bool scaled = formatCanvas != nullptr;
    TVDApplyOptions options{vdaoCanUseFontQuality};
    if (canUseCustomPPI) {
        options.Include(vdaoCanUseCustomPPI);
    }
    if (scaled) {
        options.Include(vdaoToFormatCanvas);
    }
    if (vdData->UseVerticalFonts()) {
        options.Include(vdaoUseVerticalFont);
    }
    // The style must be applied before the metrics and the text width are read, since both depend
    // on the font selected into the canvas.
    style->ApplyStyle(*c, styleNo, vdbdUnspecified, options, nullptr);
    gfx::TTextMetric tm;
    gi.GetTextMetrics(*c, tm);
    descend = ScaleFromFormatCanvas(tm.tmDescent, scaled);
    h = tm.tmHeight;
    yOffs = 0;
    // Dropping the internal leading lowers the height and moves the text up by the same amount.
    // With tmHeight 20 and tmInternalLeading 4 on an unscaled canvas, h is 16 and yOffs is -4.
    if (RemoveInternalLeading) {
        h -= tm.tmInternalLeading;
        yOffs = -ScaleFromFormatCanvas(tm.tmInternalLeading, scaled);
    }
    h = ScaleFromFormatCanvas(h, scaled);
    w = ScaleFromFormatCanvas(gi.TextSize(*c, LabelRun(text, false)).cx, scaled);
    if (useMinWidth) {
        w = std::max(w, MinWidthInScreenPixels(*style, FMinWidth));
    }
    if (screen) {
        gi.DestroyScreenCanvas(screen);
    }
}

// Measures once and then relies on FUpdated. Without a container or a style the flag stays false,
// so a later call tries again once they exist.
void TVDLabelItemInfo::UpdateMe() {
    if (FUpdated || !FParentVDData || !FParentVDData->GetVDStyle()) {
        return;
    }
    CalcLabelSize(Width, Height, nullptr, GetTextForFormatting(FParentVDData), FParentVDData, true,
                  FCanUseCustomPPI, Descend, YOffs);
    FUpdated = true;
}

int32_t TVDLabelItemInfo::GetWidth(const TVDStyle *) {
    UpdateMe();
    return Width;
}

int32_t TVDLabelItemInfo::GetHeight(const TVDStyle *) {
    UpdateMe();
    return Height;
}

const TVDStyle *TVDLabelItemInfo::ParentStyle() const {
    return FParentVDData ? FParentVDData->GetVDStyle() : nullptr;
}

int32_t TVDLabelItemInfo::GetMinWidth(PVDScreenAndDevice sad, gfx::TCanvas *, TCustomVDData *) {
    UpdateMe();
    int32_t w = Width;
    // Width is in screen pixels: 100 at 96 ppi becomes 625 at 600 ppi. With no sad, or a zero
    // screen resolution that can't be divided by, it stays as it is.
    if (sad && sad->ppixScreen > 0) {
        w = gfx::MulDiv(w, sad->ppixDevice, sad->ppixScreen);
    }
    const TVDStyle *style = ParentStyle();
    // The minimum is converted straight to device pixels as well, so that rounding it to whole
    // screen pixels first can't leave the result below it.
    return style ? std::max(w, MinWidthInDevicePixels(*style, FMinWidth, sad)) : w;
}

// The base class runs first, and the width, height and descent it may have set are then replaced
// by the label's own.
void TVDLabelItemInfo::OnDocWidthChange(int32_t docWidth, TVDDrawLineInfo &dli, bool printing,
                                        gfx::TCanvas &canvas, TCustomVDData *vdData,
                                        PVDScreenAndDevice sad, int32_t &hShift, int32_t &desc,
                                        bool noCaching, bool reformatting, bool useFormatCanvas) {
    TVDRectItemInfo::OnDocWidthChange(docWidth, dli, printing, canvas, vdData, sad, hShift, desc,
                                      noCaching, reformatting, useFormatCanvas);
    // A difference on either axis is enough to measure again, because text widths do not scale
    // exactly with resolution. At 96 ppi for both screen and device, and without a format canvas,
    // the cached screen size is used.
    const bool otherResolution =
        sad && (sad->ppixDevice != sad->ppixScreen || sad->ppiyDevice != sad->ppiyScreen);
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (style && (useFormatCanvas || otherResolution)) {
        int32_t yOffs = 0;
        // The minimum width is turned off here because it would be added in screen pixels; it is
        // applied below in device pixels. The local yOffs is discarded, as Print converts the
        // item's own YOffs.
        CalcLabelSize(dli.Width, dli.Height, &canvas, GetTextForPrintMeasuring(vdData), vdData,
                      false, vdData->GetFlags().Contains(vdflCanUseCustomPPI), desc, yOffs);
        dli.Width = std::max(dli.Width, MinWidthInDevicePixels(*style, FMinWidth, sad));
        return;
    }
    UpdateMe();
    dli.Width = Width;
    dli.Height = Height;
    desc = Descend;
}

int32_t TVDLabelItemInfo::GetFinalPrintingWidth(gfx::TCanvas &canvas, TVDDrawLineInfo &dli,
                                                TCustomVDData *vdData, int32_t pageNo,
                                                int32_t pageCount) {
    // The zeros matter: without a style CalcLabelSize writes nothing, and the width returned is
    // then 0.
    int32_t w = 0, h = 0, descend = 0, yOffs = 0;
    CalcLabelSize(w, h, &canvas, GetTextForPrinting(vdData, &dli, pageNo, pageCount), vdData, true,
                  vdData && vdData->GetFlags().Contains(vdflCanUseCustomPPI), descend, yOffs);
    return w;
}

void TVDLabelItemInfo::Paint(int32_t x, int32_t y, gfx::TCanvas &canvas, TVDItemDrawStates state,
                             TVDDrawLineInfo &dli, TCustomVDData *vdData, bool forMetafile) {
    auto *page = dynamic_cast<TCustomPrintableVDData *>(vdData);
    // Both conditions are needed: a printable container can also be painted without vdidsPrinting,
    // and that goes the screen way with FText and the cached size.
    if (page && state.Contains(vdidsPrinting)) {
        const TVDScreenAndDevice sad = page->GetPrintSaD();
        Print(canvas, x, y, &sad, page->GetColorMode(), vdData, dli, page->GetDrawnGlobalPageNo(),
              state, forMetafile);
        return;
    }
    UpdateMe();
    PaintLabelText(rtl::Bounds(x, y + YOffs, Width, Height), canvas, forMetafile, vdData, FText,
                   vdcmColor, state);
}

void TVDLabelItemInfo::Print(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t, bool preview,
                             bool correction, const TVDScreenAndDevice &sad, int32_t,
                             TVDColorMode colorMode, TCustomVDData *vdData, int32_t dItemNo,
                             int32_t pageNo, bool forMetafile) {
    // The draw item supplies the size to print at, so nothing is printed when dItemNo yields none.
    TVDDrawLineInfo *dli = DrawItemOf(vdData, dItemNo);
    if (!dli) {
        return;
    }
    TVDItemDrawStates state{vdidsPrinting};
    if (preview) {
        state.Include(vdidsPreview);
    }
    if (correction) {
        state.Include(vdidsPreviewCorrection);
    }
    Print(canvas, x, y, &sad, colorMode, vdData, *dli, pageNo, state, forMetafile);
}

void TVDLabelItemInfo::Print(gfx::TCanvas &canvas, int32_t x, int32_t y, PVDScreenAndDevice sad,
                             TVDColorMode colorMode, TCustomVDData *vdData, TVDDrawLineInfo &dli,
                             int32_t pageNo, TVDItemDrawStates state, bool forMetafile) {
    // YOffs must be current before it is used; it is held in screen pixels and so is converted to
    // the device's vertical resolution when sad is given.
    UpdateMe();
    const int32_t top = y + (sad ? ScreenToDeviceY(YOffs, *sad) : YOffs);
    // PaintLabelText sees only the state set, so the container's flag has to be copied into it for
    // printing to use the same font option as measuring.
    if (vdData && vdData->GetFlags().Contains(vdflCanUseCustomPPI)) {
        state.Include(vdidsCanUseCustomPPI);
    }
    // Without a print object the page number is used as given and the page count is 1.
    int32_t dispPageNo = pageNo, pageCount = 1;
    if (auto *page = dynamic_cast<TCustomPrintableVDData *>(vdData)) {
        if (TCustomVDPrint *print = page->GetVDPrint()) {
            dispPageNo = print->GetDispPageNo(pageNo);
            pageCount = print->GetPagesCount();
        }
    }
    PaintLabelText(rtl::Bounds(x, top, dli.Width, dli.Height), canvas, forMetafile, vdData,
                   GetTextForPrinting(vdData, &dli, dispPageNo, pageCount), colorMode, state);
}

void TVDLabelItemInfo::PaintLabelText(const rtl::TRect &r, gfx::TCanvas &canvas, bool forMetafile,
                                      TCustomVDData *vdData, const rtl::UnicodeString &text,
                                      TVDColorMode colorMode, TVDItemDrawStates state) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!style) {
        return;
    }
    const int32_t styleNo = vdData->GetActualTextStyle(*this);
    const TFontInfo &font = style->GetTextStyles().GetItem(styleNo);
    // The text style's own direction comes first; the paragraph's is used only where the style
    // leaves it unspecified.
    const TVDBiDiMode bidi = font.GetBiDiMode() != vdbdUnspecified
                                 ? font.GetBiDiMode()
                                 : vdData->GetParaBiDiMode(ParaNo);
    TVDApplyOptions options{vdaoCanUseFontQuality};
    if (state.Contains(vdidsCanUseCustomPPI)) {
        options.Include(vdaoCanUseCustomPPI);
    }
    style->ApplyStyle(canvas, styleNo, bidi, options, nullptr);
    const bool printing = state.Contains(vdidsPrinting);
    style->ApplyStyleColor(canvas, styleNo, TextDrawState(state), printing, colorMode);
    TVDGraphicInterface &gi = style->GetGraphicInterface();
    auto *formatted = dynamic_cast<TCustomVDFormattedData *>(vdData);
    const TVDFieldHighlightType highlight = style->GetFieldHighlightType();
    // A selected label is never highlighted. Under vdfhCurrent the label must be current, and
    // either the control has focus or the container forces the highlight.
    const bool highlighted =
        !state.Contains(vdidsSelected) &&
        (highlight == vdfhAlways || (highlight == vdfhCurrent && state.Contains(vdidsCurrent) &&
                                     (state.Contains(vdidsControlFocused) ||
                                      (formatted && formatted->GetForceFieldHighlight()))));
    if (highlighted && style->GetFieldHighlightColor() != gfx::clNone) {
        gi.FillColorRect(canvas, r, style->GetFieldHighlightColor());
    } else if (canvas.GetBrush().GetStyle() != gfx::bsClear) {
        gi.FillRect(canvas, r);
    }
    canvas.GetBrush().SetStyle(gfx::bsClear);
    const bool hidden = font.GetOptions().Contains(vdteoHidden);
    // Hidden text loses its underline here and gets a dotted line along the bottom row of the
    // rectangle after the text is drawn, so the two lines do not appear together.
    if (hidden) {
        gfx::TFontStyles fs = canvas.GetFont().GetStyle();
        fs.Exclude(gfx::fsUnderline);
        canvas.GetFont().SetStyle(fs);
    }
    const TVDTextOutput output = forMetafile ? vdtoMetafile : vdtoDevice;
    const TVDTextRun run = LabelRun(text, bidi != vdbdUnspecified);
    const int32_t textWidth = gi.TextSize(canvas, run).cx;
    // With a minimum width, spare room is for alignment; without one, it is spread between the
    // glyphs. For r from 10 to 110 and text 60 wide, a label with a minimum starts at 10, 50 when
    // right-justified or 30 when centred, while one without has 40 pixels distributed. Text wider
    // than r also comes here and overhangs: at 120 wide and right-justified it starts at -10.
    if (FMinWidth > 0 || r.Width() <= textWidth) {
        int32_t x = r.Left;
        if (FAlignment == taRightJustify) {
            x = r.Right - textWidth;
        } else if (FAlignment == taCenter) {
            x = (r.Left + r.Right - textWidth) / 2;
        }
        gi.TextOut(canvas, x, r.Top, run, output);
    } else if (std::unique_ptr<TCustomVDGlyphDXData> dx =
                   gi.GetGlyphDX(canvas, run, vdDistributeSpacing, r.Width() - textWidth,
                                 TVDGlyphDXNeeds{vdgnDX}, -1, -1)) {
        gi.TextOutWithDX(canvas, r.Left, r.Top, run, output, *dx);
    }
    if (hidden) {
        DrawDottedHorzLine(canvas, canvas.GetFont().GetColor(), r.Left, gi, r.Bottom - 1, r.Right);
    }
    canvas.GetBrush().SetStyle(gfx::bsClear);
}

// Writes raw 32-bit values and then one byte for the flag; the order from Width onwards must match
// LoadFormattingFromStream.
void TVDLabelItemInfo::SaveFormattingToStream(rtl::TStream &stream) {
    for (const int32_t v : {-1, Width, Height, Descend, YOffs}) {
        stream.WriteBuffer(&v, sizeof v);
    }
    const uint8_t updated = FUpdated ? 1 : 0;
    stream.WriteBuffer(&updated, 1);
}

// Reading begins at Width, so the stream must already stand past the leading -1. A restored true
// FUpdated makes UpdateMe keep these sizes instead of measuring again.
void TVDLabelItemInfo::LoadFormattingFromStream(rtl::TStream &stream) {
    for (int32_t *v : {&Width, &Height, &Descend, &YOffs}) {
        stream.ReadBuffer(v, sizeof *v);
    }
    uint8_t updated = 0;
    stream.ReadBuffer(&updated, 1);
    FUpdated = updated != 0;
}

// Jumps only when the container is a formatted one and the item's vdbpJump property is on; the id
// combines the container's first jump number with the item's JumpID.
void TVDLabelItemInfo::Execute(TCustomVDData *vdData) {
    auto *formatted = dynamic_cast<TCustomVDFormattedData *>(vdData);
    if (formatted && GetBoolValueEx(vdbpJump, vdData->GetVDStyle())) {
        formatted->DoJump(JumpPointId(formatted->FFirstJumpNo, JumpID));
    }
}

bool TVDLabelItemInfo::MouseMove(ui::TShiftState shift, int32_t x, int32_t y, int32_t itemNo,
                                 TCustomVDData *vdData) {
    // The base class handles the move first, and its answer stands when the label has no cursor of
    // its own. Otherwise the cursor is set and the move counts as handled, whatever the base
    // returned.
    const bool handled = TVDRectItemInfo::MouseMove(shift, x, y, itemNo, vdData);
    auto *formatted = dynamic_cast<TCustomVDFormattedData *>(vdData);
    if (Cursor == ui::crDefault || !formatted) {
        return handled;
    }
    formatted->SetCursor(Cursor);
    return true;
}

} // namespace vizivodu
