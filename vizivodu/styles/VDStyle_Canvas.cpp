// A text style on a canvas: the font, reading order, character spacing and colours that a
// style gives a canvas before its text is measured or drawn, and the sheet's entry points with
// their events. The style units' direct canvas calls live here.
#include "vizivodu/styles/VDStyle_Canvas_p.h"

#include "platform/gfx/Graphics.h"
#include "vizivodu/styles/VDStyle.h"

#include <algorithm>
#include <cstdlib>

namespace vizivodu {

namespace canvas {

// clNone stands for "no fill" and becomes a clear brush, which is what IsBrushClear later finds.
// The style is set after the colour, so it has the last word whatever the colour setter does to
// it.
void SetBrushColor(gfx::TCanvas &canvas, gfx::TColor color) {
    canvas.GetBrush().SetColor(color);
    canvas.GetBrush().SetStyle(color == gfx::clNone ? gfx::bsClear : gfx::bsSolid);
}

void SetClearBrush(gfx::TCanvas &canvas) {
    canvas.GetBrush().SetStyle(gfx::bsClear);
}

bool IsBrushClear(gfx::TCanvas &canvas) {
    return canvas.GetBrush().GetStyle() == gfx::bsClear;
}

// Readies the canvas for shapes that are filled but have no outline. The colour is used as it is:
// unlike SetBrushColor, clNone gets no special treatment here, so a caller has to deal with it
// first. The pen is left clear and with width 0; ResetPenWidth and SolidPenClearBrush put the
// width and the styles back.
void PrepareSolidFill(gfx::TCanvas &canvas, gfx::TColor color) {
    canvas.GetBrush().SetColor(color);
    canvas.GetBrush().SetStyle(gfx::bsSolid);
    canvas.GetPen().SetWidth(0);
    canvas.GetPen().SetStyle(gfx::psClear);
}

void ResetPenWidth(gfx::TCanvas &canvas) {
    canvas.GetPen().SetWidth(1);
}

void SolidPenClearBrush(gfx::TCanvas &canvas) {
    canvas.GetPen().SetStyle(gfx::psSolid);
    canvas.GetBrush().SetStyle(gfx::bsClear);
}

void SetFontColor(gfx::TCanvas &canvas, gfx::TColor color) {
    canvas.GetFont().SetColor(color);
}

// The style set is read, changed in one flag and written back whole, so bold, italic and strikeout
// survive.
void SetFontUnderline(gfx::TCanvas &canvas, bool underline) {
    gfx::TFontStyles style = canvas.GetFont().GetStyle();
    if (underline) {
        style.Include(gfx::fsUnderline);
    } else {
        style.Exclude(gfx::fsUnderline);
    }
    canvas.GetFont().SetStyle(style);
}

int32_t GetFontHeight(gfx::TCanvas &canvas) {
    return canvas.GetFont().GetHeight();
}

void SetFontHeight(gfx::TCanvas &canvas, int32_t height) {
    canvas.GetFont().SetHeight(height);
}

} // namespace canvas

namespace {

bool IsWhite(TColor color) {
    return gfx::ColorToRGB(color) == uint32_t(gfx::clWhite);
}

// The font height (negative: the character height) for the plain-scale form.
int32_t PlainHeight(int32_t sizeDouble, int32_t ppi) {
    // sizeDouble counts half points, and 144 is 2 times the 72 points of an inch. A 12 point font
    // has sizeDouble 24, so at 96 pixels per inch it gives 24 * 96 / 144 = 16, returned as -16.
    return -gfx::MulDiv(sizeDouble, ppi, 144);
}

// The resolution a style's collection sets for its font heights where the options let it; 0
// for none. The collection is looked at only then: the cast cost a share of every layout pass.
int32_t CustomPixelsPerInch(const TCustomVDFontInfo &style, TVDApplyOptions options) {
    // The format canvas has a fixed resolution of its own, so a custom one must not apply there
    // even when the options allow it.
    if (options.Contains(vdaoToFormatCanvas) || !options.Contains(vdaoCanUseCustomPPI)) {
        return 0;
    }
    // A style without a collection, or in one of another type, fails the cast and counts as having
    // no custom resolution.
    const auto *infos = dynamic_cast<const TFontInfos *>(style.GetCollection());
    return infos ? infos->PixelsPerInch : 0;
}

// The height of sub- and superscript text when the font has no outline metrics: two thirds of
// the font's height.
int32_t ScriptHeightWithoutOutlineMetrics(int32_t fontHeight) {
    // Font heights may be negative, so the result is made positive; the doubling is done in 64
    // bits so that it can't overflow. A height of -15 gives 10.
    return std::abs(static_cast<int32_t>(RoundQuotient(int64_t(fontHeight) * 2, 3)));
}

} // namespace

// ---- TCustomVDFontInfo on a canvas --------------------------------------------------------

void TCustomVDFontInfo::Apply(gfx::TCanvas &canvas, TVDBiDiMode defBiDiMode,
                              TVDApplyOptions options, PVDExtraFontInfo extraFontInfo,
                              TVDStyle &vdStyle) const {
    TVDGraphicInterface &gi = vdStyle.GetGraphicInterface();
    const bool toFormatCanvas = options.Contains(vdaoToFormatCanvas);
    const bool script =
        !options.Contains(vdaoIgnoreSubSuperScript) && FSubSuperScriptType != vdsssNormal;
    // At 100 percent the TFont properties are enough. Any other scale needs an explicit character
    // width, which only the TLogFont path can give.
    if (FCharScale == 100) {
        ApplyPlainScale(canvas, options, vdStyle);
        // This has to follow the base font: GetScriptHeight measures whatever font the canvas
        // holds, so calling it earlier would size the script from the previous style. A caller
        // that passes extraFontInfo supplies the height and saves the measuring. Both heights are
        // positive and are negated to mean character height.
        if (script) {
            canvas::SetFontHeight(canvas, extraFontInfo ? -extraFontInfo->ScriptHeight
                                                        : -GetScriptHeight(canvas, gi));
        }
    } else {
        gfx::TLogFont lf;
        // The underline is left out of a scaled font; ApplyTextColor likewise leaves its hover
        // underline off unless the scale is 100.
        AssignToLogFont(lf, canvas, options, vdlfWithoutUnderline, vdStyle);
        // The font is selected before its width is known, because the scaled width is derived from
        // the average width measured on the canvas.
        gi.SetLogFont(canvas, lf);
        if (script) {
            lf.lfHeight =
                extraFontInfo ? -extraFontInfo->ScriptHeight : -GetScriptHeight(canvas, gi);
            // The smaller script font must be selected before the measuring below, or the width
            // would be scaled from the full-size font.
            gi.SetLogFont(canvas, lf);
        }
        gfx::TTextMetric tm;
        // Falls back to the width of an "x" when the metrics can't be read. With an average of 7
        // and a scale of 150 the new width is 7 * 150 / 100 = 10, the fraction being dropped.
        const int32_t average =
            gi.GetTextMetrics(canvas, tm) ? tm.tmAveCharWidth : gi.TextWidth(canvas, u"x");
        // In 64 bits: a very large font at a large scale overflowed.
        lf.lfWidth =
            int32_t(std::clamp<int64_t>(int64_t(average) * FCharScale / 100, INT32_MIN, INT32_MAX));
        gi.SetLogFont(canvas, lf);
    }
    ApplyBiDiMode(canvas, defBiDiMode, toFormatCanvas, gi);
}

void TCustomVDFontInfo::ApplyPlainScale(gfx::TCanvas &canvas, TVDApplyOptions options,
                                        const TVDStyle &vdStyle) const {
    gfx::TFont &font = canvas.GetFont();
    font.SetStyle(FStyle);
    // The height comes from the first case that applies: the format canvas resolution, the
    // collection's custom resolution, a half-point size, then the plain point size.
    // AssignToLogFont ranks the resolutions the same way, so scaled and unscaled text agree in
    // height.
    const int32_t customPPI = CustomPixelsPerInch(*this, options);
    if (options.Contains(vdaoToFormatCanvas)) {
        font.SetHeight(PlainHeight(FSizeDouble, FormatCanvasPixelsPerInch));
    } else if (customPPI != 0) {
        font.SetHeight(PlainHeight(FSizeDouble, customPPI));
    } else if (FSizeDouble % 2 != 0) {
        // An odd FSizeDouble is a half-point size, such as 21 for 10.5 points. It is set as a
        // height so the half isn't lost: at 96 pixels per inch, 21 * 96 / 144 = 14, so -14.
        font.SetHeight(PlainHeight(FSizeDouble, font.GetPixelsPerInch()));
    } else {
        font.SetSize(GetSize());
    }
    if (options.Contains(vdaoCanUseFontQuality)) {
        font.SetQuality(uint8_t(vdStyle.GetFontQuality()));
    }
    UnicodeString name = FFontName;
    // On Windows a leading "@" selects the face whose East Asian glyphs are turned for vertical
    // text. It is added to a local copy, so FFontName keeps the plain name.
    if (options.Contains(vdaoUseVerticalFont) && IsHorizontalFontName(name)) {
        name.insert(name.begin(), u'@');
    }
    font.SetName(name);
    font.SetCharset(FCharset);
}

void TCustomVDFontInfo::AssignToLogFont(gfx::TLogFont &logFont, gfx::TCanvas &canvas,
                                        TVDApplyOptions options, TVDLogFontUnderline underline,
                                        const TVDStyle &vdStyle) const {
    // Starts from a fresh record, so nothing the caller had in it, such as an old width, reaches
    // the new font.
    logFont = gfx::TLogFont();
    const int32_t customPPI = CustomPixelsPerInch(*this, options);
    int32_t ppi = canvas.GetFont().GetPixelsPerInch();
    if (options.Contains(vdaoToFormatCanvas)) {
        ppi = FormatCanvasPixelsPerInch;
    } else if (customPPI != 0) {
        ppi = customPPI;
    }
    logFont.lfHeight = PlainHeight(FSizeDouble, ppi);
    logFont.lfWeight = FStyle.Contains(gfx::fsBold) ? gfx::FW_BOLD : gfx::FW_NORMAL;
    logFont.lfItalic = FStyle.Contains(gfx::fsItalic) ? 1 : 0;
    logFont.lfStrikeOut = FStyle.Contains(gfx::fsStrikeOut) ? 1 : 0;
    logFont.lfUnderline =
        underline == vdlfWithUnderline && FStyle.Contains(gfx::fsUnderline) ? 1 : 0;
    logFont.lfCharSet = FCharset;
    // A Windows face name field holds 32 characters including the terminator, so longer names are
    // cut to 31.
    logFont.lfFaceName = FFontName.substr(0, 31);
    logFont.lfQuality =
        options.Contains(vdaoCanUseFontQuality) ? uint8_t(vdStyle.GetFontQuality()) : 0;
}

// Expects the full-size font to be on the canvas already, and returns a positive height, or 0 for
// normal text. Callers negate it before setting it.
int32_t TCustomVDFontInfo::GetScriptHeight(gfx::TCanvas &canvas,
                                           TVDGraphicInterface &graphicInterface) const {
    if (FSubSuperScriptType == vdsssNormal) {
        return 0;
    }
    const int32_t height = canvas.GetFont().GetHeight();
    // Only outline fonts have these metrics; for others the two-thirds rule is used.
    if (const auto otm = AllocOutlineTextMetrics(canvas, graphicInterface)) {
        const int32_t size = FSubSuperScriptType == vdsssSubscript ? otm->otmptSubscriptSize.Y
                                                                   : otm->otmptSuperscriptSize.Y;
        // A third of the font height is the lower limit, for fonts that report a tiny or zero
        // script size. With a height of -30 and a reported size of 5, the result is 10.
        return std::max(size, std::abs(height) / 3);
    }
    return ScriptHeightWithoutOutlineMetrics(height);
}

void TCustomVDFontInfo::ApplyBiDiMode(gfx::TCanvas &canvas, TVDBiDiMode defBiDiMode,
                                      bool toFormatCanvas,
                                      TVDGraphicInterface &graphicInterface) const {
    // The style's own direction wins over the default passed in. If both are unspecified, the text
    // alignment of the canvas stays as it was.
    const TVDBiDiMode bidi = FBiDiMode != vdbdUnspecified ? FBiDiMode : defBiDiMode;
    const TVDStyle *sheet = GetVDStyle();
    // Without a sheet there are no units to convert from, so the spacing is taken as pixels.
    const int32_t pixels = sheet ? sheet->GetAsPixels(FCharSpacing) : FCharSpacing;
    // Set even when the spacing is 0, since otherwise the spacing of the style applied before
    // would carry over.
    graphicInterface.SetTextCharacterExtra(canvas, ScaleToFormatCanvas(pixels, toFormatCanvas));
    if (bidi == vdbdLeftToRight) {
        graphicInterface.SetTextAlign(canvas, 0);
    } else if (bidi == vdbdRightToLeft) {
        graphicInterface.SetTextAlign(canvas, TA_RTLREADING);
    }
}

// The states are tested in order of rank: selection, then hover, then disabled, then the colour
// mode, which counts only when printing. A disabled control therefore still shows selected text in
// the selection colour, and a sheet whose disabled colour is clNone has no disabled look.
TColor TCustomVDFontInfo::GetTextColorFor(const TVDStyle &vdStyle, TVDTextDrawStates drawState,
                                          bool printing, TVDColorMode colorMode) const {
    const bool disabled =
        drawState.Contains(vdtstControlDisabled) && vdStyle.GetDisabledFontColor() != gfx::clNone;
    if (drawState.Contains(vdtsSelected)) {
        const TColor sel = drawState.Contains(vdtsControlFocused)
                               ? vdStyle.GetSelTextColor()
                               : vdStyle.GetInactiveSelTextColor();
        return sel != gfx::clNone ? sel : FColor;
    }
    if (drawState.Contains(vdtsHover)) {
        if (disabled) {
            return vdStyle.GetDisabledFontColor();
        }
        // The style's own hover colour comes first, then the sheet's, then the normal text colour.
        const TColor hover = FHoverColor != gfx::clNone ? FHoverColor : vdStyle.GetHoverColor();
        return hover != gfx::clNone ? hover : FColor;
    }
    if (!printing) {
        return disabled ? vdStyle.GetDisabledFontColor() : FColor;
    }
    const TColor resolved = ResolveSysColorForPrinting(FColor);
    switch (colorMode) {
    case vdcmColor:
        return FColor;
    case vdcmPrinterColor:
        return resolved;
    case vdcmGrayScale:
        return ColorToGray(resolved);
    case vdcmBlackAndWhite: {
        // Without a background only pure white text stays white. With one, text at least as light
        // as its background turns white, otherwise black. GetBackColorFor makes the opposite
        // choice from the same two luminances, and on a tie text is white and background black, so
        // the two always differ. Change both comparisons together.
        const bool white = FBackColor == gfx::clNone
                               ? IsWhite(resolved)
                               : GetColorLuminance(resolved) >=
                                     GetColorLuminance(ResolveSysColorForPrinting(FBackColor));
        return white ? gfx::clWhite : gfx::clBlack;
    }
    case vdcmBlackOnWhite:
        break;
    }
    return gfx::clBlack;
}

// Ranks selection and hover as GetTextColorFor does, but has no fallback colours and ignores the
// disabled state. A result of clNone means no background is painted.
TColor TCustomVDFontInfo::GetBackColorFor(const TVDStyle &vdStyle, TVDTextDrawStates drawState,
                                          bool printing, TVDColorMode colorMode) const {
    if (drawState.Contains(vdtsSelected)) {
        return drawState.Contains(vdtsControlFocused) ? vdStyle.GetSelColor()
                                                      : vdStyle.GetInactiveSelColor();
    }
    if (drawState.Contains(vdtsHover)) {
        return FHoverBackColor;
    }
    if (!printing) {
        return FBackColor;
    }
    const TColor resolved = ResolveSysColorForPrinting(FBackColor);
    switch (colorMode) {
    case vdcmColor:
        return FBackColor;
    case vdcmPrinterColor:
        return resolved;
    case vdcmGrayScale:
        return ColorToGray(resolved);
    case vdcmBlackAndWhite:
        if (FBackColor == gfx::clNone) {
            return gfx::clNone;
        }
        // Strictly lighter than the text gives white, a tie gives black: the counterpart of the
        // test in GetTextColorFor.
        return GetColorLuminance(ResolveSysColorForPrinting(FColor)) < GetColorLuminance(resolved)
                   ? gfx::clWhite
                   : gfx::clBlack;
    case vdcmBlackOnWhite:
        break;
    }
    return gfx::clNone;
}

void TCustomVDFontInfo::ApplyTextColor(gfx::TCanvas &canvas, const TVDStyle &vdStyle,
                                       TVDTextDrawStates drawState, bool printing,
                                       TVDColorMode colorMode) const {
    // The flag is written both ways, so an underline left on the canvas by a hovered draw goes
    // away when the same style is drawn without hover.
    if (FHoverEffects.Contains(vdheUnderline) && FCharScale == 100) {
        canvas::SetFontUnderline(canvas, drawState.Contains(vdtsHover));
    }
    canvas::SetFontColor(canvas, GetTextColorFor(vdStyle, drawState, printing, colorMode));
}

void TCustomVDFontInfo::ApplyBackColor(gfx::TCanvas &canvas, const TVDStyle &vdStyle,
                                       TVDTextDrawStates drawState, bool printing,
                                       TVDColorMode colorMode) const {
    canvas::SetBrushColor(canvas, GetBackColorFor(vdStyle, drawState, printing, colorMode));
}

void TCustomVDFontInfo::ApplyColor(gfx::TCanvas &canvas, const TVDStyle &vdStyle,
                                   TVDTextDrawStates drawState, bool printing,
                                   TVDColorMode colorMode) const {
    ApplyTextColor(canvas, vdStyle, drawState, printing, colorMode);
    ApplyBackColor(canvas, vdStyle, drawState, printing, colorMode);
}

// ---- TVDStyle entry points ----------------------------------------------------------------

void TVDStyle::ApplyStyle(gfx::TCanvas &canvas, int32_t styleNo, TVDBiDiMode defBiDiMode,
                          TVDApplyOptions options, PVDExtraFontInfo extraFontInfo) {
    // A handler that clears doDefault takes over the font completely: the style isn't applied and
    // OnAfterApplyStyle isn't raised.
    bool doDefault = true;
    if (OnApplyStyle) {
        OnApplyStyle(*this, canvas, styleNo, doDefault);
    }
    if (doDefault) {
        GetTextStyles().GetItem(styleNo).Apply(canvas, defBiDiMode, options, extraFontInfo, *this);
        if (OnAfterApplyStyle) {
            OnAfterApplyStyle(*this, canvas, styleNo);
        }
    } else if (options.Contains(vdaoToFormatCanvas)) {
        // The handler set the font at screen scale.
        canvas::SetFontHeight(canvas, canvas::GetFontHeight(canvas) * FormatCanvasScaleFactor);
    }
}

void TVDStyle::RaiseApplyStyleColor(gfx::TCanvas &canvas, int32_t styleNo,
                                    TVDTextDrawStates drawState, TVDColoredParts applyTo,
                                    bool &doDefault) {
    // Always gives doDefault a value, so callers may pass it uninitialised, and without a handler
    // the default colouring goes ahead.
    doDefault = true;
    if (OnApplyStyleColor) {
        OnApplyStyleColor(*this, canvas, styleNo, drawState, applyTo, doDefault);
    }
}

void TVDStyle::ApplyStyleColor(gfx::TCanvas &canvas, int32_t styleNo, TVDTextDrawStates drawState,
                               bool printing, TVDColorMode colorMode) {
    bool doDefault;
    // Raises one event for both parts, so a handler that clears doDefault here replaces text and
    // background colour together.
    RaiseApplyStyleColor(canvas, styleNo, drawState, {vdcpBack, vdcpText}, doDefault);
    if (doDefault) {
        GetTextStyles().GetItem(styleNo).ApplyColor(canvas, *this, drawState, printing, colorMode);
    }
}

void TVDStyle::ApplyStyleBackColor(gfx::TCanvas &canvas, int32_t styleNo,
                                   TVDTextDrawStates drawState, bool printing,
                                   TVDColorMode colorMode) {
    bool doDefault;
    RaiseApplyStyleColor(canvas, styleNo, drawState, {vdcpBack}, doDefault);
    if (doDefault) {
        GetTextStyles().GetItem(styleNo).ApplyBackColor(canvas, *this, drawState, printing,
                                                        colorMode);
    }
}

void TVDStyle::ApplyStyleTextColor(gfx::TCanvas &canvas, int32_t styleNo,
                                   TVDTextDrawStates drawState, bool printing,
                                   TVDColorMode colorMode) {
    bool doDefault;
    RaiseApplyStyleColor(canvas, styleNo, drawState, {vdcpText}, doDefault);
    if (doDefault) {
        GetTextStyles().GetItem(styleNo).ApplyTextColor(canvas, *this, drawState, printing,
                                                        colorMode);
    }
}

void TVDStyle::DrawTextBack(gfx::TCanvas &canvas, int32_t itemNo, int32_t styleNo,
                            TCustomVDDataHooks *vdData, int32_t left, int32_t top, int32_t width,
                            int32_t height, TVDTextDrawStates drawState, bool printing,
                            TVDColorMode colorMode) {
    bool doDefault = true;
    if (OnDrawTextBack) {
        // The event has no parameters for the item and its data, so the handler reads them from
        // these sheet members. They are set only when there is a handler and aren't reset
        // afterwards.
        ItemNo = itemNo;
        VDData = vdData;
        OnDrawTextBack(*this, canvas, styleNo, left, top, width, height, drawState, doDefault);
    }
    // A handler can suppress the default background only for vdtbkSimple; for other kinds it is
    // painted after the handler's drawing regardless.
    if (!doDefault && FTextBackgroundKind != vdtbkSimple) {
        return;
    }
    ApplyStyleBackColor(canvas, styleNo, drawState, printing, colorMode);
    // The test looks at the canvas brush, not the style's colour, so a brush set by an
    // OnApplyStyleColor handler is respected too. A clear brush means there is nothing to paint.
    if (!canvas::IsBrushClear(canvas)) {
        GetGraphicInterface().FillRect(canvas, rtl::Rect(left, top, left + width, top + height));
    }
}

void TVDStyle::DrawParaBack(gfx::TCanvas &canvas, int32_t paraNo, const rtl::TRect &rect,
                            bool printing, TVDColorMode colorMode, bool useOpacity) {
    bool doDefault = true;
    if (OnDrawParaBack) {
        OnDrawParaBack(*this, canvas, paraNo, rect, doDefault);
    }
    if (doDefault) {
        // paraNo is used directly as the index of a paragraph style. The background itself decides
        // whether anything is painted.
        GetParaStyles().GetItem(paraNo).GetBackground().Draw(rect, canvas, printing, colorMode,
                                                             GetGraphicInterface(), useOpacity);
    }
}

} // namespace vizivodu
