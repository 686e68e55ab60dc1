// Drawing styled text and signs: a text style's fragments with plain or positioned output,
// special-character signs, underlines, overlines and the line of hidden text; selected ranges;
// checkpoints and page breaks.
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"
#include "vizivodu/styles/VDStyle_Canvas_p.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Draws pieces of styled text with their lines and signs, and the marks of checkpoints and page
// breaks. DrawStyleText offers a piece to the event handler and then passes it to TFontInfo::Draw,
// which puts out the text, the signs over spaces, the space at the left, and last the underline
// and overline. DrawSelectedStyleText first narrows the clip region to the selected range, then
// goes the same way with vdtsSelected set. TFragment carries the text run and the extra width
// between the steps. With a reference canvas, measuring is done there, and text and signs are
// placed in coordinates multiplied by FormatCanvasScaleFactor.
bool IsThick(TVDUnderlineType type) {
    switch (type) {
    case vdutThick:
    case vdutThickDotted:
    case vdutThickDashed:
    case vdutThickLongDashed:
    case vdutThickDashDotted:
    case vdutThickDashDotDotted:
        return true;
    default:
        return false;
    }
}

// The pattern of DrawPatternHorzLine and its dash unit for an underline type.
std::pair<int32_t, int32_t> PatternOf(TVDUnderlineType type) {
    // Thin and thick types share a pattern, since DrawUnderline has already doubled the width of
    // the thick ones. vdutNormal and vdutThick take the default, pattern 0 with unit 0; vdutDouble
    // is drawn before this switch is reached.
    switch (type) {
    case vdutDotted:
    case vdutThickDotted:
        return {2, 4};
    case vdutDashed:
    case vdutThickDashed:
        return {3, 12};
    case vdutLongDashed:
    case vdutThickLongDashed:
        return {3, 24};
    case vdutDashDotted:
    case vdutThickDashDotted:
        return {4, 14};
    case vdutDashDotDotted:
    case vdutThickDashDotDotted:
        return {5, 16};
    default:
        return {0, 0};
    }
}

// Puts the canvas transform back when it leaves scope.
class TScaledTransform {
public:
    // With active false the guard leaves the canvas alone at both ends, so callers can declare one
    // without a branch and pass the test for a reference canvas as the argument.
    TScaledTransform(TVDGraphicInterface &gi, gfx::TCanvas &canvas, bool active)
        : FGI(gi), FCanvas(canvas), FActive(active) {
        if (active) {
            gi.ScaleCanvasTransform(canvas, FState, FormatCanvasScaleFactor);
        }
    }
    ~TScaledTransform() {
        if (FActive) {
            FGI.RestoreCanvasTransform(FCanvas, FState);
        }
    }
    // A copy would restore the same saved state twice.
    TScaledTransform(const TScaledTransform &) = delete;
    TScaledTransform &operator=(const TScaledTransform &) = delete;

private:
    TVDGraphicInterface &FGI;
    gfx::TCanvas &FCanvas;
    bool FActive;
    // Filled by ScaleCanvasTransform, so it holds a saved state only when FActive is true.
    TVDCanvasStoreTransformParams FState;
};

// Gives a reference canvas the canvas's font while it lives.
class TCopiedFont {
public:
    // The destructor hands the same FState back, so the guard has to be a named object that
    // outlives the measuring done on dest.
    TCopiedFont(TVDGraphicInterface &gi, gfx::TCanvas &source, gfx::TCanvas &dest)
        : FGI(gi), FSource(source), FDest(dest) {
        gi.CopyCanvasFont(source, dest, FState);
    }
    ~TCopiedFont() { FGI.FinalizeCopyCanvasFont(FSource, FDest, FState); }
    TCopiedFont(const TCopiedFont &) = delete;
    TCopiedFont &operator=(const TCopiedFont &) = delete;

private:
    TVDGraphicInterface &FGI;
    gfx::TCanvas &FSource;
    gfx::TCanvas &FDest;
    TVDCanvasStoreFontParams FState;
};

} // namespace

// ---- Lines --------------------------------------------------------------------------------

void DrawUnderline(gfx::TCanvas &canvas, TVDUnderlineType underlineType, TColor color,
                   TVDGraphicInterface &graphicInterface, int32_t lineWidth, int32_t y,
                   int32_t right, int32_t left) {
    // An empty extent draws nothing. Mind the parameter order: right comes before left here, while
    // DrawPatternHorzLine takes left first.
    if (right == left) {
        return;
    }
    if (IsThick(underlineType)) {
        lineWidth *= 2;
    }
    if (underlineType == vdutDouble) {
        // Two solid lines, one lineWidth above y and one below, each half as thick but at least 1.
        // A lineWidth of 4 gives lines of 2 at y - 4 and y + 4; a lineWidth of 1 still gives lines
        // of 1.
        const int32_t half = std::max(1, int32_t(rtl::Round(lineWidth / 2.0L)));
        DrawPatternHorzLine(canvas, color, 0, half, left, right, y - lineWidth, 0,
                            graphicInterface);
        DrawPatternHorzLine(canvas, color, 0, half, left, right, y + lineWidth, 0,
                            graphicInterface);
        return;
    }
    const auto [pattern, unit] = PatternOf(underlineType);
    DrawPatternHorzLine(canvas, color, pattern, lineWidth, left, right, y, unit, graphicInterface);
}

void DrawDottedHorzLine(gfx::TCanvas &canvas, TColor color, int32_t left,
                        TVDGraphicInterface &graphicInterface, int32_t y, int32_t right) {
    DrawPatternHorzLine(canvas, color, 6, 1, left, right, y, 3, graphicInterface);
}

// ---- A fragment of text -------------------------------------------------------------------

namespace {

// What TFontInfo::Draw works with besides its arguments.
struct TFragment {
    // Held by reference, and Run points into its Text, so a fragment must not outlive the
    // arguments it was made from.
    const TVDStyleTextArgs &Args;
    gfx::TCanvas &Canvas;
    gfx::TCanvas *Ref; // the reference canvas, null when there is none
    TVDTextRun Run;
    // The extra width spread over the text and the width the text then covers.
    int32_t Extra = 0;
    // In unscaled units; callers multiply by the scale factor where the canvas transform is
    // scaled.
    int32_t TextLeft() const { return Args.Left + Args.SpaceAtLeft; }
    bool Justified() const { return Args.SpaceCount > 0 || Args.SpaceCount == vdDistributeSpacing; }
};

// Output at positions (step 4 of drawing); false when plain output is to follow.
bool DrawPositioned(TFragment &f, TVDGraphicInterface &gi) {
    const TVDStyleTextArgs &a = f.Args;
    gfx::TCanvas &canvas = f.Canvas;
    // Without characters there is nothing to position. The caller then goes on to plain output,
    // and the brush is left as it was for filling the space at the left.
    if (f.Run.Length == 0) {
        return false;
    }
    // The background is filled once for the whole rectangle, space at the left included, and the
    // brush is then clear. Neither the text output nor the later fill in Draw paints it again,
    // even when this function goes on to return false.
    if (!canvas::IsBrushClear(canvas) && !f.Ref) {
        canvas.GetPen().SetStyle(gfx::psClear);
        gi.FillRect(canvas, rtl::Rect(a.Left, a.Top, a.Left + a.Width, a.Top + a.Height));
        canvas::SolidPenClearBrush(canvas);
    }
    TVDTextRun measured = f.Run;
    // The forced flag applies to measuring only; the output below uses the run with its own BiDi
    // value.
    measured.BiDi = f.Run.BiDi || ForceBiDiMeasuring;
    std::unique_ptr<TCustomVDGlyphDXData> data;
    if (f.Ref) {
        // In reference units, and not clamped: it is negative when the text is wider than its
        // place, unlike the canvas case below.
        f.Extra = (a.Width - a.SpaceAtLeft - a.TextWidth) * FormatCanvasScaleFactor;
        const TCopiedFont font(gi, canvas, *f.Ref);
        data = gi.GetGlyphDX(*f.Ref, measured, a.SpaceCount, f.Extra, {vdgnDX}, a.LeftNoExpIndex,
                             a.RightNoExpIndex);
    } else {
        // For preview correction the text is measured again on the canvas it is drawn on, because
        // TextWidth may differ from what this canvas gives.
        const int32_t textWidth = a.PreviewCorrection ? gi.TextSize(canvas, f.Run).cx : a.TextWidth;
        f.Extra = std::max(0, a.Width - a.SpaceAtLeft - textWidth);
        data = gi.GetGlyphDX(canvas, measured, a.SpaceCount, f.Extra, {vdgnDX}, a.LeftNoExpIndex,
                             a.RightNoExpIndex);
        // The width the glyph distances now add up to: the whole place when the extra width went
        // into justification, else the text's own width.
        const int32_t covered = f.Extra > 0 && f.Justified() ? a.Width - a.SpaceAtLeft : textWidth;
        if (a.PreviewCorrection) {
            // The text already fills its place exactly and has no spaces to widen, so plain output
            // does as well.
            if (covered == a.Width - a.SpaceAtLeft && a.SpaceCount == 0) {
                return false;
            }
            // Spreads what is still missing or in excess. With a place of 200 and a measured width
            // of 190, unjustified text gets 10 more; a measured width of 205 gives -5 and draws
            // the glyphs closer. Justified text with extra width already covers 200 and gets 0.
            TVDGraphicInterface::DistributeSpacingToDX(
                f.Run, data->PDX, a.Width - a.SpaceAtLeft - covered, a.LeftNoExpIndex,
                a.RightNoExpIndex, data->POrder);
        }
    }
    const int32_t k = f.Ref ? FormatCanvasScaleFactor : 1;
    // Begins after measuring, so that GetGlyphDX above works without the scaled transform, and
    // ends when the function returns.
    const TScaledTransform scaled(gi, canvas, f.Ref != nullptr);
    gi.TextOutWithDX(canvas, f.TextLeft() * k, a.Top * k, f.Run, a.Output, *data);
    return true;
}

// A middle dot over each space, a degree sign over each non-breaking space.
void DrawSpecialCharacterSigns(TFragment &f, const TVDStyle &vdStyle, TVDGraphicInterface &gi) {
    const TVDStyleTextArgs &a = f.Args;
    const bool spaces = VisibleSpecialCharacters.Contains(vdscSpace);
    const bool nbsps = VisibleSpecialCharacters.Contains(vdscNBSP);
    // Signs need both the draw state of this piece and a global choice of at least one kind. Empty
    // text ends here too, so with a reference canvas f.Extra has been set by DrawPositioned in
    // scaled units before it is used below.
    if (!a.DrawState.Contains(vdtsSpecialCharacters) || (!spaces && !nbsps) || f.Run.Length == 0) {
        return;
    }
    gfx::TCanvas &canvas = f.Canvas;
    gfx::TCanvas &measuring = f.Ref ? *f.Ref : canvas;
    const int32_t k = f.Ref ? FormatCanvasScaleFactor : 1;
    std::unique_ptr<TCustomVDGlyphDXData> data;
    if (f.Ref) {
        // The font copy is needed only while measuring and is gone before the signs are drawn.
        const TCopiedFont font(gi, canvas, *f.Ref);
        data = gi.GetGlyphDX(measuring, f.Run, a.SpaceCount, f.Extra, {vdgnCoords},
                             a.LeftNoExpIndex, a.RightNoExpIndex);
    } else {
        data = gi.GetGlyphDX(measuring, f.Run, a.SpaceCount, f.Extra, {vdgnCoords},
                             a.LeftNoExpIndex, a.RightNoExpIndex);
    }
    const TColor fontColor = canvas.GetFont().GetColor();
    // Selected text shows its signs in the font colour, which ApplyStyleColor-style selection
    // colours depend on; otherwise the sheet's colour is used unless it is clNone.
    const TColor signs =
        a.DrawState.Contains(vdtsSelected) || vdStyle.GetSpecialCharactersColor() == gfx::clNone
            ? fontColor
            : vdStyle.GetSpecialCharactersColor();
    // The brush is copied because it is cleared for the signs, which would otherwise paint a
    // background over text already drawn. Draw still needs the original brush for the space at the
    // left.
    const gfx::TBrush brush = canvas.GetBrush();
    canvas::SetClearBrush(canvas);
    canvas::SetFontColor(canvas, signs);
    const TScaledTransform scaled(gi, canvas, f.Ref != nullptr);
    // The second test stops at the end of the coordinates should there be fewer of them than
    // characters.
    for (int32_t i = 0; i < f.Run.Length && size_t(i) < data->PXL.size(); ++i) {
        const char16_t c = f.Run.CharAt(i);
        const bool nbsp = c == 0x00A0;
        if (!((c == u' ' && spaces) || (nbsp && nbsps))) {
            continue;
        }
        const std::u16string sign(1, nbsp ? u'\u00B0' : u'\u00B7');
        const int32_t w = gi.TextWidth(canvas, sign);
        // Centres the sign on the character's cell: for edges 30 and 40 the middle is 35, and a
        // sign 4 wide starts at 33 from the text's left.
        const int32_t middle = (data->PXL[size_t(i)] + data->PXR[size_t(i)]) / 2;
        gi.TextOut(canvas, f.TextLeft() * k + middle - w / 2, a.Top * k,
                   {reinterpret_cast<const char *>(sign.data()), 1, true}, a.Output);
    }
    canvas::SetFontColor(canvas, fontColor);
    canvas.GetBrush().Assign(brush);
}

// The width and y of an underline (or overline) from the canvas font's outline metrics.
void LinePlacement(TFragment &f, TVDGraphicInterface &gi, int32_t &width, int32_t &y) {
    const bool scaledBack = f.Ref != nullptr;
    if (const auto otm = AllocOutlineTextMetrics(f.Canvas, gi)) {
        // The underscore position is negative below the baseline, so subtracting it moves down.
        // With ascent 100, position -15 and size 10 the offset from the top is 100 + 15 + 5 = 120,
        // the middle of a line whose upper edge is at 115.
        y = f.Args.Top +
            ScaleFromFormatCanvas(otm->otmTextMetrics.tmAscent - otm->otmsUnderscorePosition +
                                      otm->otmsUnderscoreSize / 2,
                                  scaledBack);
        width = ScaleFromFormatCanvas(otm->otmsUnderscoreSize, scaledBack);
    } else {
        // A font without outline metrics gets a thickness from its size and a line whose lower
        // edge lies about at the bottom of the piece.
        width = GetUnderlineThickness(f.Canvas.GetFont().GetSize());
        y = f.Args.Top + f.Args.Height - width / 2;
    }
}

} // namespace

void TFontInfo::Draw(const TVDStyleTextArgs &args, TVDStyle &vdStyle,
                     TVDGraphicInterface &graphicInterface) const {
    TVDGraphicInterface &gi = graphicInterface;
    gfx::TCanvas &canvas = *args.Canvas;
    const bool plainScale = GetCharScale() == 100;
    const bool hidden = GetOptions().Contains(vdteoHidden);
    const bool fontUnderlined = canvas.GetFont().GetStyle().Contains(gfx::fsUnderline);
    // Hidden text counts as underlined, for its dotted line. At a character scale of 100 the
    // canvas font decides; at other scales the style's own options do, together with the hover
    // effect while vdtsHover is set.
    const bool underlined =
        hidden || (plainScale ? fontUnderlined
                              : GetStyle().Contains(gfx::fsUnderline) ||
                                    (args.DrawState.Contains(vdtsHover) &&
                                     GetHoverEffects().Contains(vdheUnderline)));
    // The font's underline is taken off before output so that the text does not bring a line of
    // its own beside the one drawn below in the style's type, colour and width. The end of the
    // method puts it back for the caller.
    const bool takeUnderline = plainScale && fontUnderlined && (underlined || args.SpaceAtLeft);
    if (takeUnderline) {
        canvas::SetFontUnderline(canvas, false);
    }
    // The style's own direction wins; the default of the arguments fills in only for an
    // unspecified one.
    const TVDBiDiMode biDi = GetBiDiMode() != vdbdUnspecified ? GetBiDiMode() : args.DefBiDiMode;
    // Text is held as bytes, so the characters of a Unicode style number half its size.
    const int32_t length = int32_t(FUnicode ? args.Text.size() / 2 : args.Text.size());
    // A reference canvas that is the drawing canvas itself counts as none, which keeps scaling out
    // of the ordinary case.
    TFragment f{args,
                canvas,
                args.RefCanvas == args.Canvas ? nullptr : args.RefCanvas,
                {args.Text.data(), length, FUnicode, biDi != vdbdUnspecified, IsSymbolCharset()}};
    // The value for plain output, never negative; DrawPositioned replaces it when it gets as far
    // as measuring.
    f.Extra = std::max(0, args.Width - args.SpaceAtLeft - args.TextWidth);
    // Plain output is enough unless character positions matter: when printing, when measured on
    // another canvas, when justified to a different width, or when the canvas has character
    // spacing that TextOut cannot apply to this run.
    const bool positioned =
        args.Printing || f.Ref || (f.Justified() && args.TextWidth != args.Width) ||
        (gi.GetTextCharacterExtra(canvas) != 0 && !gi.DoesTextOutSupportSpacing(f.Run));
    // Plain output also follows when DrawPositioned declines, so the text goes out exactly once
    // either way.
    if (!positioned || !DrawPositioned(f, gi)) {
        gi.TextOut(canvas, f.TextLeft(), args.Top, f.Run, args.Output);
    }
    DrawSpecialCharacterSigns(f, vdStyle, gi);
    if (args.SpaceAtLeft != 0 && (!args.Printing || f.Ref)) {
        // With no text there is nothing selected after the space, so the style's unselected
        // colours are applied before filling. The font colour read below for the lines is then the
        // unselected one as well.
        if (args.DrawState.Contains(vdtsSelected) && length == 0) {
            TVDTextDrawStates unselected = args.DrawState;
            unselected.Exclude(vdtsSelected);
            vdStyle.ApplyStyleColor(canvas, args.StyleNo, unselected, args.Printing,
                                    args.ColorMode);
        }
        // The brush is clear if DrawPositioned has already filled the whole rectangle.
        if (!canvas::IsBrushClear(canvas)) {
            gi.FillRect(canvas, rtl::Rect(args.Left, args.Top, args.Left + args.SpaceAtLeft,
                                          args.Top + args.Height));
        }
    }
    canvas::SetClearBrush(canvas);
    const TColor fontColor = canvas.GetFont().GetColor();
    const bool stillUnderlined =
        canvas.GetFont().GetStyle().Contains(gfx::fsUnderline) && args.SpaceAtLeft != 0;
    if (underlined || stillUnderlined) {
        int32_t width = 1, y = 0;
        LinePlacement(f, gi, width, y);
        const int32_t right = args.Left + args.Width;
        if (hidden) {
            DrawDottedHorzLine(canvas, fontColor, args.Left, gi, y, right);
        } else {
            // Selection comes first and uses the font colour, then the hover colour if one is set,
            // then the style's underline colour, and the font colour when that is clNone.
            TColor color = GetUnderlineColor() != gfx::clNone ? GetUnderlineColor() : fontColor;
            if (args.DrawState.Contains(vdtsSelected)) {
                color = fontColor;
            } else if (args.DrawState.Contains(vdtsHover) &&
                       GetHoverUnderlineColor() != gfx::clNone) {
                color = GetHoverUnderlineColor();
            }
            DrawUnderline(canvas, GetUnderlineType(), color, gi, width, y, right, args.Left);
        }
        canvas.GetPen().SetStyle(gfx::psSolid);
    }
    if (GetStyleEx().Contains(vdfsOverline)) {
        int32_t width = 1, y = 0;
        // Only the width is used from here; the overline's y is computed from the top of the piece
        // instead.
        LinePlacement(f, gi, width, y);
        DrawUnderline(canvas, vdutNormal, fontColor, gi, width, args.Top - width / 2,
                      args.Left + args.Width, args.Left);
    }
    if (takeUnderline) {
        canvas::SetFontUnderline(canvas, true);
    }
}

// ---- The sheet's drawing entry points -----------------------------------------------------

void TVDStyle::DrawStyleText(const TVDStyleTextArgs &args) {
    // The handler can clear doDefault to replace the drawing, or leave it set and have the usual
    // drawing follow its own.
    bool doDefault = true;
    if (OnDrawStyleText) {
        // Set before the call so that the handler can read from the sheet which item is being
        // drawn.
        ItemNo = args.ItemNo;
        VDData = args.VDData;
        OffsetInItem = args.OffsetInItem;
        OnDrawStyleText(*this, args, doDefault);
    }
    if (doDefault) {
        GetTextStyles().GetItem(args.StyleNo).Draw(args, *this, GetGraphicInterface());
    }
}

void TVDStyle::DrawSelectedStyleText(const TVDStyleTextArgs &args, int32_t index1, int32_t index2) {
    TVDGraphicInterface &gi = GetGraphicInterface();
    gfx::TCanvas &canvas = *args.Canvas;
    // The caller's clip region comes back however drawing ends.
    TVDClipRgn savedClip;
    const rtl::TScopeFinally clip([&] { gi.RestoreClipRgn(canvas, savedClip); });
    gi.GetClipRgn(canvas, savedClip);
    const TFontInfo &style = GetTextStyles().GetItem(args.StyleNo);
    gfx::TCanvas *ref = args.RefCanvas == args.Canvas ? nullptr : args.RefCanvas;
    const TVDBiDiMode biDi =
        style.GetBiDiMode() != vdbdUnspecified ? style.GetBiDiMode() : args.DefBiDiMode;
    const bool unicode = style.GetUnicode();
    const TVDTextRun run{args.Text.data(),
                         int32_t(unicode ? args.Text.size() / 2 : args.Text.size()), unicode,
                         biDi != vdbdUnspecified, style.IsSymbolCharset()};
    // The brackets below end the scaling and the font copy before DrawStyleText runs, as that sets
    // up its own; scaling twice would misplace the text.
    const int32_t k = ref ? FormatCanvasScaleFactor : 1;
    bool valid = false;
    {
        const TScaledTransform scaled(gi, canvas, ref != nullptr);
        // Held by pointer because the copy is made only for a reference canvas, yet has to last
        // until ApplyTextRangeRegion has measured on it.
        std::unique_ptr<TCopiedFont> font;
        int32_t textWidth = args.TextWidth;
        if (ref) {
            font = std::make_unique<TCopiedFont>(gi, canvas, *ref);
        } else if (args.PreviewCorrection) {
            // The same measurement as in DrawPositioned, so that the clipped range matches the
            // characters as drawn.
            textWidth = gi.TextSize(canvas, run).cx;
        }
        const int32_t left = args.Left * k, spaceAtLeft = args.SpaceAtLeft * k;
        const int32_t top = args.Top * k, height = args.Height * k;
        const int32_t extra = (args.Width - args.SpaceAtLeft - textWidth) * k;
        // The indexes come in counted from 1 and are passed on counted from 0, so 3 becomes 2.
        // Coordinates are multiplied by k to match the scaled transform.
        valid = gi.ApplyTextRangeRegion(canvas, ref ? *ref : canvas, run, args.SpaceCount, extra,
                                        index1 - 1, index2 - 1, left, left + spaceAtLeft, top,
                                        top + height, args.LeftNoExpIndex, args.RightNoExpIndex);
    }
    // The whole piece is drawn again in its selected state, and the clip region lets only the
    // range show. When no region could be applied nothing is drawn, as otherwise the entire piece
    // would look selected.
    if (valid) {
        TVDStyleTextArgs selected = args;
        selected.DrawState.Include(vdtsSelected);
        DrawStyleText(selected);
    }
}

void TVDStyle::DrawCheckpoint(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t areaLeft,
                              int32_t width, TCustomVDDataHooks *vdData, int32_t itemNo,
                              int32_t xShift, bool raiseEvent, ui::TControl *control) {
    VDData = vdData;
    ItemNo = itemNo;
    bool doDefault = true;
    if (OnDrawCheckpoint) {
        OnDrawCheckpoint(*this, canvas, x, y, itemNo, xShift, raiseEvent, control, doDefault);
    }
    if (doDefault) {
        TVDGraphicInterface &gi = GetGraphicInterface();
        gfx::TPen &pen = canvas.GetPen();
        pen.SetWidth(1);
        pen.SetColor(raiseEvent ? FCheckpointEvColor : FCheckpointColor);
        pen.SetStyle(gfx::psSolid);
        canvas::SetClearBrush(canvas);
        // An itemNo of -1 draws the dotted line alone, without the circle.
        if (itemNo != -1) {
            gi.Ellipse(canvas, x - 2, y - 2, x + 2, y + 2);
        }
        pen.SetStyle(gfx::psDot);
        // The line is moved by the horizontal scroll here, while x is used for the circle just as
        // it is given.
        gi.Line(canvas, areaLeft - xShift, y, areaLeft + width - xShift, y);
    }
    // Runs after a handler's drawing too, so callers get the same pen style and brush in both
    // cases.
    canvas::SolidPenClearBrush(canvas);
}

void TVDStyle::DrawPageBreak(gfx::TCanvas &canvas, int32_t y, int32_t xShift,
                             TVDPageBreakType pageBreakType, ui::TControl *control,
                             TCustomVDDataHooks *vdData, int32_t itemNo) {
    VDData = vdData;
    ItemNo = itemNo;
    bool doDefault = true;
    if (OnDrawPageBreak) {
        OnDrawPageBreak(*this, canvas, y, xShift, pageBreakType, control, doDefault);
    }
    if (doDefault) {
        TVDGraphicInterface &gi = GetGraphicInterface();
        gfx::TPen &pen = canvas.GetPen();
        pen.SetWidth(1);
        pen.SetStyle(gfx::psSolid);
        pen.SetColor(pageBreakType == vdpbPageBreak ? FPageBreakColor : FSoftPageBreakColor);
        canvas.GetBrush().SetColor(gfx::clWindow);
        canvas.GetBrush().SetStyle(gfx::bsSolid);
        // Leaves 8 units at the right for the folded corner. With a width of 600 and no shift the
        // line ends at 592, and the triangle spans 592 to 600 and reaches 8 below the line.
        const int32_t right = (vdData ? vdData->GetWidth() : 0) - xShift - 8;
        gi.Line(canvas, -xShift, y, right, y);
        gi.Polygon(canvas, {{right, y}, {right + 8, y + 8}, {right, y + 8}});
    }
    canvas::SolidPenClearBrush(canvas);
}

} // namespace vizivodu
