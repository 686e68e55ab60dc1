// Breaks and tabs on the screen and on paper: the break's rule in its five styles (device-scaled
// and in the colour mode when printed), the tab's background, decorations, leader and arrow.
#include "vizivodu/document/VDItem_BreakTab.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDItem_p.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/TextMetrics.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The patterns of DrawPatternHorzLine for the three line styles.
int32_t LinePattern(TVDBreakStyle style) {
    // The default answers for vdbsLine. Both callers ask only from the cases of the three line
    // styles, so the rectangle and 3-D styles never take a pattern from here.
    switch (style) {
    case vdbsDotted:
        return 1;
    case vdbsDashed:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// Draws width nested frames, each one pen width thick, from the outside in. The lines run on the
// coordinates of rect themselves, so callers pass the last column and row inside the rule (r - 1,
// bottom - 1). The pen's width and style are the caller's business: both callers set a width of 1
// first, since a wider pen would make the nested frames overlap. The pen is left in the last
// colour used.
void Draw3DFrame(gfx::TCanvas &canvas, rtl::TRect rect, gfx::TColor topLeftColor,
                 gfx::TColor bottomRightColor, int32_t width, TVDGraphicInterface &gi) {
    width = std::max(width, 1);
    // A frame thicker than the rectangle is high has no room for a lower edge, so only the
    // top-left lines are drawn and the height is filled with them. A rule 6 pixels thick on a
    // device six times as fine as the screen gives a rectangle of height 5 and a width of 6: Top
    // runs from 0 to 5 while Bottom runs from 5 to 0, which covers all six rows in topLeftColor.
    const bool full = width <= rect.Height();
    for (int32_t i = 0; i < width; ++i) {
        canvas.GetPen().SetColor(topLeftColor);
        gi.MoveTo(canvas, rect.Left, rect.Bottom);
        gi.LineTo(canvas, rect.Left, rect.Top);
        gi.LineTo(canvas, rect.Right, rect.Top);
        if (full) {
            // These two lines go on from the top right corner, where the previous LineTo left the
            // pen position; a MoveTo or another drawing call in between would break the frame.
            canvas.GetPen().SetColor(bottomRightColor);
            gi.LineTo(canvas, rect.Right, rect.Bottom);
            gi.LineTo(canvas, rect.Left, rect.Bottom);
            rect.Inflate(-1, -1);
        } else {
            // Only the height closes in here; Left and Right stay, so that each pass draws a row
            // of the full length.
            ++rect.Top;
            --rect.Bottom;
        }
    }
}

// ---- Breaks ----

gfx::TColor TVDBreakItemInfo::LineColor(const TVDStyle &style) const {
    // clNone stands for no colour of its own: the break then follows text style 0, and changes
    // with it.
    return Color != gfx::clNone ? Color : style.GetTextStyles().GetItem(0).GetColor();
}

// Sizes the draw item that PaintFullWidth and Print read back. The height is odd, so there is a
// middle row with half rows above and below it, and desc puts the baseline on that row. With equal
// resolutions a rule up to 10 pixels thick gets half = 5 and a height of 11; one of 20 gets half =
// 10 and a height of 21.
void TVDBreakItemInfo::OnDocWidthChange(int32_t docWidth, TVDDrawLineInfo &dli, bool,
                                        gfx::TCanvas &, TCustomVDData *vdData,
                                        PVDScreenAndDevice sad, int32_t &, int32_t &desc, bool,
                                        bool, bool) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    // Without a device the same resolution stands on both sides, so the ScreenToDevice calls scale
    // nothing.
    const TVDScreenAndDevice identity{96, 96, 96, 96, 0, 0};
    const TVDScreenAndDevice &s = sad ? *sad : identity;
    const int32_t margin = ScreenToDeviceX(5, s);
    const int32_t thickness = ToPixels(style, LineWidth);
    // Thickness is in screen pixels at this point and is scaled together with the minimum of 5,
    // which keeps the proportions of the break the same on a printer.
    const int32_t half = ScreenToDeviceY(thickness > 10 ? thickness / 2 : 5, s);
    dli.Height = 2 * half + 1;
    dli.Width = docWidth - 2 * margin;
    desc = half;
}

// Centres the rule on the middle row of the draw item sized by OnDocWidthChange. With a height of
// 11 and t = 3, y is top + 5 and the rule takes the rows y - 1 to y + 1, bottom being the row just
// after it. extraX and extraY are the offsets taken off to get from the given position to the
// canvas.
void TVDBreakItemInfo::PaintFullWidth(int32_t left, int32_t, int32_t top, gfx::TCanvas &canvas,
                                      TVDItemDrawStates state, TVDStyle &style, const rtl::TRect &,
                                      TCustomVDData *vdData, int32_t drawItemNo, int32_t extraX,
                                      int32_t extraY, TVDPaintItemPart *, bool) {
    const TVDDrawLineInfo *d = DrawItemOf(vdData, drawItemNo);
    if (!d) {
        return;
    }
    TVDGraphicInterface &gi = style.GetGraphicInterface();
    const int32_t l = left - extraX;
    const int32_t r = l + d->Width;
    const int32_t y = top - extraY + d->Height / 2;
    const int32_t t = style.GetAsPixels(LineWidth);
    const int32_t lineTop = y - t / 2;
    const int32_t bottom = lineTop + t;
    const gfx::TColor color = LineColor(style);
    gfx::TPen &pen = canvas.GetPen();
    pen.SetColor(color);
    pen.SetStyle(gfx::psInsideFrame);
    // With a clear brush Rectangle draws an outline only, both for the rectangle style and for the
    // selection below.
    canvas.GetBrush().SetStyle(gfx::bsClear);
    switch (Style) {
    case vdbsLine:
    case vdbsDotted:
    case vdbsDashed:
        DrawPatternHorzLine(canvas, color, LinePattern(Style), t, l, r, y, 0, gi);
        break;
    case vdbsRectangle:
        pen.SetWidth(1);
        gi.Rectangle(canvas, l, lineTop, r, bottom);
        break;
    case vdbs3d:
        pen.SetWidth(1);
        // The frame draws on its right and bottom coordinates, where Rectangle stops one short of
        // them, hence the one less on both.
        Draw3DFrame(canvas, rtl::Rect(l, lineTop, r - 1, bottom - 1), gfx::clBtnShadow,
                    gfx::clBtnFace, 1, gi);
        break;
    }
    // The line styles may leave the pen changed; the selection outline needs it solid and one
    // pixel wide, and so does whatever is drawn after this item.
    pen.SetStyle(gfx::psSolid);
    pen.SetWidth(1);
    canvas.GetBrush().SetStyle(gfx::bsClear);
    // The selection is an outline one row above and one row below the rule, so the rule keeps its
    // own colour. A selection colour of clNone draws no outline.
    if (state.Contains(vdidsSelected)) {
        const gfx::TColor sel =
            state.Contains(vdidsControlFocused) ? style.GetSelColor() : style.GetInactiveSelColor();
        if (sel != gfx::clNone) {
            pen.SetColor(sel);
            gi.Rectangle(canvas, l, lineTop - 1, r, bottom + 1);
        }
    }
    // The dots of a hidden break lie on the row below the selection outline, so both can be seen
    // together. They take the colour of text style 0 even when the break has a colour of its own.
    if (Hidden) {
        DrawDottedHorzLine(canvas, style.GetTextStyles().GetItem(0).GetColor(), l, gi, bottom + 1,
                           r);
    }
}

// On paper the rule is as thick as its length at the printer's resolution, its colour follows
// the colour mode, and the 3-D style's lower edge is the highlight colour (white paper shows no
// face colour).
void TVDBreakItemInfo::Print(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t, bool, bool,
                             const TVDScreenAndDevice &sad, int32_t, TVDColorMode colorMode,
                             TCustomVDData *vdData, int32_t dItemNo, int32_t, bool) {
    // The draw item's width and height are used unscaled, so they must already be in the units of
    // the printing canvas, as OnDocWidthChange makes them when it is given the device. Only the
    // thickness is converted here.
    const TVDDrawLineInfo *d = DrawItemOf(vdData, dItemNo);
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!d || !style) {
        return;
    }
    TVDGraphicInterface &gi = style->GetGraphicInterface();
    const int32_t r = x + d->Width;
    const int32_t middle = y + d->Height / 2;
    const int32_t t = style->GetAsDevicePixelsY(LineWidth, &sad);
    const int32_t top = middle - t / 2;
    gfx::TPen &pen = canvas.GetPen();
    pen.SetStyle(gfx::psInsideFrame);
    // Copy mode puts down the pen's colour as it is, whatever mode the canvas was in before.
    pen.SetMode(gfx::pmCopy);
    const gfx::TColor color = GetTextColorForMode(LineColor(*style), colorMode);
    pen.SetColor(color);
    switch (Style) {
    case vdbsLine:
    case vdbsDotted:
    case vdbsDashed:
        DrawPatternHorzLine(canvas, color, LinePattern(Style), t, x, r, middle, 0, gi);
        break;
    case vdbsRectangle:
        // The outline is as wide as one screen pixel: a single printer pixel would be hardly
        // visible at a high resolution.
        pen.SetWidth(ScreenToDeviceY(1, sad));
        canvas.GetBrush().SetStyle(gfx::bsClear);
        gi.Rectangle(canvas, x, top, r, top + t);
        break;
    case vdbs3d: {
        pen.SetWidth(1);
        // The number of nested frames that make up one screen pixel: 600 on the device against 96
        // on the screen gives 6.25, rounded to 6. An unknown screen resolution of 0 gives one
        // frame instead of a division by zero.
        const int32_t width =
            sad.ppiyScreen > 0
                ? int32_t(rtl::Round(static_cast<long double>(sad.ppiyDevice) / sad.ppiyScreen))
                : 1;
        Draw3DFrame(canvas, rtl::Rect(x, top, r - 1, top + t - 1),
                    GetTextColorForMode(gfx::clBtnShadow, colorMode),
                    GetTextColorForMode(gfx::clBtnHighlight, colorMode), width, gi);
        break;
    }
    }
    pen.SetStyle(gfx::psSolid);
}

// ---- Tabs ----

int32_t TVDTabItemInfo::ResolvedTextStyle(TCustomVDData *vdData) {
    // Resolves the stored style number in two steps: the paragraph's default style stands in for
    // StyleNoParaDefault, then the style template has its say. The result is never negative, so
    // callers can index the text styles with it. Without a document neither step is possible and
    // the stored number is only clamped.
    int32_t n = FTextStyleNo;
    if (!vdData) {
        return std::max(0, n);
    }
    if (n == StyleNoParaDefault) {
        n = vdData->GetParaDefaultTextStyle(ParaNo);
    }
    if (n >= 0) {
        n = vdData->GetStyleFromStyleTemplate(n, ParaNo);
        // A style changed by the template is handed on to be stored, which means that sizing or
        // painting may change the item. A tab that asks for the paragraph's default is left out:
        // storing a number would stop it from following its paragraph.
        if (n != FTextStyleNo && FTextStyleNo != StyleNoParaDefault) {
            vdData->ModifyStyleNoByTemplate(*this, n);
        }
    }
    return std::max(0, n);
}

// Gives a tab the height and descent of its font, as if it were text. The width is set to 0, and
// both Paint and Print read the gap from the draw item, so a gap has to be put there after this
// call. Without a style sheet the draw item stays as it was.
void TVDTabItemInfo::OnDocWidthChange(int32_t, TVDDrawLineInfo &dli, bool, gfx::TCanvas &canvas,
                                      TCustomVDData *vdData, PVDScreenAndDevice, int32_t &,
                                      int32_t &desc, bool, bool, bool) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!style) {
        return;
    }
    const int32_t n = ResolvedTextStyle(vdData);
    // The metrics are those of the font selected in the canvas, so the style has to be applied
    // before they are read.
    style->ApplyStyle(canvas, n, vdData->GetBiDiMode(), {vdaoCanUseCustomPPI}, nullptr);
    gfx::TTextMetric tm;
    style->GetGraphicInterface().GetTextMetrics(canvas, tm);
    desc = tm.tmDescent;
    dli.Height = tm.tmHeight;
    dli.Width = 0;
}

// Translates the screen's item states into the text states that DrawTab works with. The colour
// mode is fixed to full colour, and Printing is left at its default.
void TVDTabItemInfo::Paint(int32_t x, int32_t y, gfx::TCanvas &canvas, TVDItemDrawStates state,
                           TVDDrawLineInfo &dli, TCustomVDData *vdData, bool forMetafile) {
    TVDTabDrawing drawing;
    drawing.ColorMode = vdcmColor;
    drawing.ShowSpecialCharacters = state.Contains(vdidsShowSpecialCharacters);
    drawing.RTL = state.Contains(vdidsRTL);
    drawing.CanUseCustomPPI = state.Contains(vdidsCanUseCustomPPI);
    if (state.Contains(vdidsSelected)) {
        drawing.TextState.Include(vdtsSelected);
    }
    if (state.Contains(vdidsHover)) {
        drawing.TextState.Include(vdtsHover);
    }
    if (state.Contains(vdidsControlFocused)) {
        drawing.TextState.Include(vdtsControlFocused);
    }
    drawing.ForMetafile = forMetafile;
    DrawTab(canvas, rtl::Bounds(x, y, dli.Width, dli.Height), vdData, drawing);
}

void TVDTabItemInfo::Print(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t, bool, bool,
                           const TVDScreenAndDevice &, int32_t, TVDColorMode colorMode,
                           TCustomVDData *vdData, int32_t dItemNo, int32_t, bool forMetafile) {
    const TVDDrawLineInfo *d = DrawItemOf(vdData, dItemNo);
    if (!d) {
        return;
    }
    TVDTabDrawing drawing;
    drawing.ColorMode = colorMode;
    drawing.Printing = true;
    // DrawItemOf finds a draw item only in an existing formatted document, so vdData cannot be
    // null here.
    drawing.CanUseCustomPPI = vdData->GetFlags().Contains(vdflCanUseCustomPPI);
    drawing.ForMetafile = forMetafile;
    DrawTab(canvas, rtl::Bounds(x, y, d->Width, d->Height), vdData, drawing);
}

// Shared by Paint and Print. The background comes first, as it would cover the rest; decorations,
// leader and arrow then go over it in that order.
void TVDTabItemInfo::DrawTab(gfx::TCanvas &canvas, const rtl::TRect &r, TCustomVDData *vdData,
                             const TVDTabDrawing &drawing) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!style) {
        return;
    }
    TVDGraphicInterface &gi = style->GetGraphicInterface();
    const int32_t n = ResolvedTextStyle(vdData);
    style->ApplyStyleColor(canvas, n, drawing.TextState, drawing.Printing, drawing.ColorMode);
    ApplyTabStyle(canvas, *style, n, vdData, drawing);
    // The brush left by the style decides about the background: clear, or without a colour, it
    // lets what lies behind the tab show through.
    if (canvas.GetBrush().GetStyle() != gfx::bsClear &&
        canvas.GetBrush().GetColor() != gfx::clNone) {
        gi.FillRect(canvas, r);
    }
    canvas.GetBrush().SetStyle(gfx::bsClear);
    DrawDecorations(canvas, r, *style, n, drawing);
    DrawLeader(canvas, r, *style, n, vdData, drawing);
    // The arrow needs both the request of this drawing and vdscTab in the application-wide set of
    // visible characters.
    if (drawing.ShowSpecialCharacters && VisibleSpecialCharacters.Contains(vdscTab)) {
        DrawArrow(canvas, r, *style, drawing);
    }
}

// Selects the font of style n with the options of this drawing. It uses vdData unchecked: DrawTab
// has returned already when there is none.
void TVDTabItemInfo::ApplyTabStyle(gfx::TCanvas &canvas, TVDStyle &style, int32_t n,
                                   TCustomVDData *vdData, const TVDTabDrawing &drawing) {
    TVDApplyOptions options;
    if (drawing.CanUseCustomPPI) {
        options.Include(vdaoCanUseCustomPPI);
    }
    if (vdData->UseVerticalFonts()) {
        options.Include(vdaoUseVerticalFont);
    }
    style.ApplyStyle(canvas, n, vdData->GetBiDiMode(), options, nullptr);
}

// Underline (and the dotted line of hidden text), overline and strike-out across the gap.
void TVDTabItemInfo::DrawDecorations(gfx::TCanvas &canvas, const rtl::TRect &r, TVDStyle &style,
                                     int32_t n, const TVDTabDrawing &drawing) {
    const TFontInfo &font = style.GetTextStyles().GetItem(n);
    const gfx::TFontStyles fs = canvas.GetFont().GetStyle();
    // Underline and strike-out are read from the canvas's font, so the style must have been
    // applied before; overline is known only to the text style. A hidden tab counts as underlined,
    // which makes room for its dotted line.
    const bool underline = fs.Contains(gfx::fsUnderline) || Hidden;
    const bool overline = font.GetStyleEx().Contains(vdfsOverline);
    if (!underline && !overline && !fs.Contains(gfx::fsStrikeOut)) {
        return;
    }
    TVDGraphicInterface &gi = style.GetGraphicInterface();
    const std::unique_ptr<gfx::TOutlineTextMetric> otm = AllocOutlineTextMetrics(canvas, gi);
    const gfx::TColor fontColor = canvas.GetFont().GetColor();
    const int32_t thickness =
        otm ? otm->otmsUnderscoreSize : GetUnderlineThickness(canvas.GetFont().GetSize());
    if (underline) {
        gfx::TColor color = fontColor;
        // A selected or hidden tab keeps the colour of the canvas's font. Otherwise the later
        // choice wins: the style's text colour, its underline colour, then its hover underline
        // colour while the mouse is over it. The colour mode is applied last, to whichever was
        // chosen.
        if (!drawing.TextState.Contains(vdtsSelected) && !Hidden) {
            color = font.GetColor();
            if (font.GetUnderlineColor() != gfx::clNone) {
                color = font.GetUnderlineColor();
            }
            if (drawing.TextState.Contains(vdtsHover) &&
                font.GetHoverUnderlineColor() != gfx::clNone) {
                color = font.GetHoverUnderlineColor();
            }
            color = GetTextColorForMode(color, drawing.ColorMode);
        }
        // The underscore position is measured upwards from the baseline and is negative below it,
        // so subtracting it moves down. An ascent of 15, a thickness of 2 and a position of -2
        // give 15 + 1 + 2 = 18 rows below the top. Without outline metrics the line sits on the
        // bottom edge.
        const int32_t y =
            otm ? r.Top + otm->otmTextMetrics.tmAscent + thickness / 2 - otm->otmsUnderscorePosition
                : r.Bottom - thickness / 2;
        if (Hidden) {
            DrawDottedHorzLine(canvas, color, r.Left - 1, gi, y, r.Right + 1);
        } else {
            DrawUnderline(canvas, font.GetUnderlineType(), color, gi, thickness, y, r.Right + 1,
                          r.Left - 1);
        }
    }
    if (overline) {
        DrawUnderline(canvas, vdutNormal, fontColor, gi, thickness, r.Top - thickness / 2, r.Right,
                      r.Left);
    }
    // The strike-out position is positive, above the baseline: an ascent of 15, a size of 1 and a
    // position of 5 give row 10.
    if (fs.Contains(gfx::fsStrikeOut) && otm) {
        gfx::TPen &pen = canvas.GetPen();
        pen.SetColor(fontColor);
        pen.SetStyle(gfx::psInsideFrame);
        pen.SetWidth(int32_t(otm->otmsStrikeoutSize));
        const int32_t y = r.Top + otm->otmTextMetrics.tmAscent +
                          int32_t(otm->otmsStrikeoutSize) / 2 - otm->otmsStrikeoutPosition;
        gi.Line(canvas, r.Left - 1, y, r.Right + 1, y);
        pen.SetStyle(gfx::psSolid);
        pen.SetWidth(1);
    }
}

// The leader repeated with a leader's width left free at each end.
void TVDTabItemInfo::DrawLeader(gfx::TCanvas &canvas, const rtl::TRect &r, TVDStyle &style,
                                int32_t n, TCustomVDData *vdData, const TVDTabDrawing &drawing) {
    if (Leader.empty()) {
        return;
    }
    // The style is applied again so that the leader is measured and drawn in the tab's font,
    // whatever the decorations did to the canvas. This may also bring back a filled brush, which
    // is why the brush is cleared again below.
    ApplyTabStyle(canvas, style, n, vdData, drawing);
    TVDGraphicInterface &gi = style.GetGraphicInterface();
    const int32_t lw = gi.TextWidth(canvas, Leader);
    // A leader without width would keep the loop below from ever advancing.
    if (lw <= 0) {
        return;
    }
    // The leader is placed by its top left corner, which needs this alignment. The former one
    // comes back on every way out, an exception included.
    const uint32_t align = gi.GetTextAlign(canvas);
    gi.SetTextAlign(canvas, gfx::TA_LEFT | gfx::TA_TOP);
    const rtl::TScopeExit restore([&]() noexcept { gi.SetTextAlign(canvas, align); });
    canvas.GetBrush().SetStyle(gfx::bsClear);
    const TVDTextRun run{.Str = reinterpret_cast<const char *>(Leader.data()),
                         .Length = static_cast<int32_t>(Leader.size()),
                         .Unicode = true};
    // A gap from 0 to 50 with a leader 10 wide gets it at 10, 20 and 30; at 40 it would reach into
    // the free space at the end. A gap narrower than three leaders stays empty.
    for (int32_t x = r.Left + lw; x + lw <= r.Right - lw; x += lw) {
        gi.TextOut(canvas, x, r.Top, run, drawing.ForMetafile ? vdtoMetafile : vdtoDevice);
    }
}

void TVDTabItemInfo::DrawArrow(gfx::TCanvas &canvas, const rtl::TRect &r, TVDStyle &style,
                               const TVDTabDrawing &drawing) {
    TVDGraphicInterface &gi = style.GetGraphicInterface();
    const gfx::TColor color =
        drawing.TextState.Contains(vdtsSelected) || style.GetSpecialCharactersColor() == gfx::clNone
            ? canvas.GetFont().GetColor()
            : style.GetSpecialCharactersColor();
    // The arrow grows with the gap between 5 and 10 pixels, and in a gap narrower than that it
    // reaches over the edges. For a gap from 0 to 40, len is 10 and cx is 25, so the shaft covers
    // the columns 14 to 24.
    const int32_t len = std::clamp(r.Width(), 5, 10);
    const int32_t cx = (r.Left + r.Right + len) / 2;
    const int32_t cy = (r.Top + r.Bottom) / 2;
    gi.FillColorRect(canvas, rtl::Rect(cx - len - 1, cy, cx, cy + 1), color);
    // The head is a column three pixels high at the tip and two columns of five behind it: in the
    // example the tip is at 24, followed by 23 and 22. For right-to-left text it stands at the
    // left and step turns the other way.
    const int32_t head = drawing.RTL ? cx - len + 1 : cx - 1;
    const int32_t step = drawing.RTL ? 1 : -1;
    gi.FillColorRect(canvas, rtl::Rect(head, cy - 1, head + 1, cy + 2), color);
    for (int32_t k = 1; k <= 2; ++k) {
        gi.FillColorRect(canvas, rtl::Rect(head + k * step, cy - 2, head + k * step + 1, cy + 3),
                         color);
    }
}

} // namespace vizivodu
