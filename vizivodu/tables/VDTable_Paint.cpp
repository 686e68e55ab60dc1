// Table painting: the table background, the rules, the table border, and each cell's
// background, content and border; borders in their five styles with grid lines for hidden
// borders on the screen. All drawing goes through the style sheet's graphic interface, fills
// through the colour mode's fill colours and lines through its line colours.
#include "vizivodu/tables/VDTableInplaceEdit.h"
#include "vizivodu/tables/VDTable_Print.h"
#include "vizivodu/tables/VDTable_p.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/VDSelectionHandles.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

// An all-zero rectangle means no clipping, so a caller switches clipping off by passing an empty
// one, as PaintFullWidth does for rotated documents.
bool IsClipping(const rtl::TRect &clip) {
    return clip != rtl::TRect{};
}

// The pen for the lines of a border; the brush is left clear.
void SetLinePen(gfx::TCanvas &canvas, TColor color, int32_t width, gfx::TPenStyle style) {
    // All four pen properties are set, so nothing left by earlier drawing carries over. DrawBorder
    // clears the brush itself.
    canvas.GetPen().SetColor(color);
    canvas.GetPen().SetWidth(width);
    canvas.GetPen().SetStyle(style);
    canvas.GetPen().SetMode(gfx::pmCopy);
}

} // namespace

// ---- Borders ----

namespace {

// What DrawBorder draws with, after the event and the grid lines.
struct TBorderBox {
    int32_t Left, Top, Right, Bottom; // right and bottom inclusive
    int32_t Extension;                // added to line ends (GDI lines leave out the last pixel)
    // Null means that all four sides are shown.
    const TVDBooleanRect *Visible;
    const rtl::TRect *Clip;

    bool ShowsLeft() const { return !Visible || Visible->Left; }
    bool ShowsTop() const { return !Visible || Visible->Top; }
    bool ShowsRight() const { return !Visible || Visible->Right; }
    bool ShowsBottom() const { return !Visible || Visible->Bottom; }
    // A vertical line from y1 to y2 (drawn downwards or upwards), kept near the clip.
    void VLine(TVDGraphicInterface &gi, gfx::TCanvas &canvas, int32_t x, int32_t y1,
               int32_t y2) const {
        // One pixel beyond the clip is kept at each end: with a clip from 100 to 200, a line from
        // 0 to 5000 is drawn from 99 to 201. A line wholly below shrinks to a point at 201, which
        // the clip hides.
        if (Clip && IsClipping(*Clip)) {
            auto clamp = [&](int32_t y) { return std::clamp(y, Clip->Top - 1, Clip->Bottom + 1); };
            y1 = clamp(y1);
            y2 = clamp(y2);
        }
        gi.Line(canvas, x, y1, x, y2);
    }
};

// w lines per side in two colours, top and left in the first (raised and lowered styles).
void DrawTwoColourLines(TVDGraphicInterface &gi, gfx::TCanvas &canvas, const TBorderBox &b,
                        int32_t w, TColor topLeft, TColor bottomRight) {
    const bool left = b.ShowsLeft();
    const bool top = b.ShowsTop();
    const bool right = b.ShowsRight();
    const bool bottom = b.ShowsBottom();
    const int32_t ext = b.Extension;
    // Each turn draws one ring a pixel further in, so w rings give the full border width.
    for (int32_t i = 0; i < w; ++i) {
        // The top line owns the top right corner, the bottom line the bottom left one, as a
        // raised frame shows them; no line reaches outside the box.
        canvas.GetPen().SetColor(topLeft);
        if (top) {
            gi.Line(canvas, b.Left + i, b.Top + i, b.Right - i + ext, b.Top + i);
        }
        if (left) {
            b.VLine(gi, canvas, b.Left + i, b.Top + i, b.Bottom - i + ext);
        }
        canvas.GetPen().SetColor(bottomRight);
        if (bottom) {
            gi.Line(canvas, b.Left + i, b.Bottom - i, b.Right - i + ext, b.Bottom - i);
        }
        // Starts one pixel below the top line. In a box from 0 to 9 with an extension of 1, the
        // top line fills x 0 to 9 at y 0 and this one y 1 to 9 at x 9, which leaves the corner in
        // the first colour.
        if (right) {
            b.VLine(gi, canvas, b.Right - i, b.Top + i + 1, b.Bottom - i + ext);
        }
    }
}

// w lines per side in one colour: nested rectangles, or with overlapping corners whole sides.
void DrawOneColourLines(TVDGraphicInterface &gi, gfx::TCanvas &canvas, TBorderBox b, int32_t w,
                        bool overlappingCorners) {
    const bool left = b.ShowsLeft();
    const bool top = b.ShowsTop();
    const bool right = b.ShowsRight();
    const bool bottom = b.ShowsBottom();
    const int32_t ext = b.Extension;
    for (int32_t i = 0; i < w; ++i) {
        // With overlapping corners the box stays as it is and only the distance from the side
        // grows, while the lines keep the box's full length. For a box from 0 to 9, the second top
        // line runs from 0 to 9 at y 1; nested rectangles give 1 to 8.
        const int32_t l = overlappingCorners ? b.Left + i : b.Left;
        const int32_t t = overlappingCorners ? b.Top + i : b.Top;
        const int32_t r = overlappingCorners ? b.Right - i : b.Right;
        const int32_t bt = overlappingCorners ? b.Bottom - i : b.Bottom;
        const int32_t hl = overlappingCorners ? b.Left : l;
        const int32_t hr = overlappingCorners ? b.Right : r;
        if (top) {
            gi.Line(canvas, hl, t, hr + ext, t);
        }
        if (bottom) {
            gi.Line(canvas, hl, bt, hr + ext, bt);
        }
        if (left) {
            b.VLine(gi, canvas, l, overlappingCorners ? b.Top : t,
                    (overlappingCorners ? b.Bottom : bt) + ext);
        }
        if (right) {
            b.VLine(gi, canvas, r, overlappingCorners ? b.Top : t,
                    (overlappingCorners ? b.Bottom : bt) + ext);
        }
        // Nested mode shrinks the box itself for the next ring. The box is passed by value, so the
        // caller's copy keeps its size.
        if (!overlappingCorners) {
            ++b.Left;
            ++b.Top;
            --b.Right;
            --b.Bottom;
        }
    }
}

} // namespace

bool TVDTableItemInfo::NeighbourDrawsEdge(int32_t row, int32_t col, TVDSide side) {
    // A negative row names no cell, so there is no neighbour to ask.
    if (row < 0) {
        return false;
    }
    const int32_t last = side == vdsTop || side == vdsBottom ? GetRowCount() : GetColCount();
    const bool before = side == vdsTop || side == vdsLeft;
    const int32_t index = side == vdsTop || side == vdsBottom ? row : col;
    const TVDTableCellData *cell = GetCells(row, col);
    // The first row or column after the cell, used for the bottom and right sides only. A cell at
    // row 2 spanning 2 rows of 4 ends at 4 and so lies at the table's bottom edge.
    const int32_t end = side == vdsBottom ? row + cell->GetRowSpan() : col + cell->GetColSpan();
    if (before ? index == 0 : end == last) {
        // The table's own border on that side.
        const TVDStyleLength spacing =
            side == vdsTop || side == vdsBottom ? FBorderVSpacing : FBorderHSpacing;
        const bool visible = side == vdsTop      ? FVisibleBorders.Top
                             : side == vdsBottom ? FVisibleBorders.Bottom
                             : side == vdsLeft   ? FVisibleBorders.Left
                                                 : FVisibleBorders.Right;
        // The table's border stands in for the cell's edge only when the spacing is negative and
        // the border has a width and shows that side. Otherwise the cell needs its own grid line.
        return spacing < 0 && FBorderWidth > 0 && visible;
    }
    const TVDStyleLength spacing =
        side == vdsTop || side == vdsBottom ? FCellVSpacing : FCellHSpacing;
    // Without negative spacing between the cells the neighbour's line does not count for this
    // edge.
    if (spacing >= 0) {
        return false;
    }
    int32_t mRow = 0;
    int32_t mCol = 0;
    // The neighbour is looked up through its main cell, because the adjoining slot may be covered
    // by a merge. It is asked at this cell's first row or column.
    const TVDTableCellData *neighbour =
        side == vdsTop      ? FRows->GetMainCell(row - 1, col, mRow, mCol)
        : side == vdsBottom ? FRows->GetMainCell(end, col, mRow, mCol)
        : side == vdsLeft   ? FRows->GetMainCell(row, col - 1, mRow, mCol)
                            : FRows->GetMainCell(row, end, mRow, mCol);
    const TVDBooleanRect &v = neighbour->GetVisibleBorders();
    // The neighbour's facing side is the one that matters: the cell above with its bottom border,
    // the cell to the left with its right one.
    return side == vdsTop      ? v.Bottom
           : side == vdsBottom ? v.Top
           : side == vdsLeft   ? v.Right
                               : v.Left;
}

void TVDTableItemInfo::DrawGridLinesOfHiddenSides(gfx::TCanvas &canvas, const TVDBorderParams &p,
                                                  TVDGraphicInterface &gi) {
    // No list of visible borders means that all are shown, so there is no hidden side to mark.
    const TVDBooleanRect *v = p.VisibleBorders;
    if (!v || v->IsAllEqual(true)) {
        return;
    }
    const int32_t ext = p.LineEndExtension;
    if (!v->Top && !NeighbourDrawsEdge(p.Row, p.Col, vdsTop)) {
        // Right and Bottom of the parameters lie one past the box. From 10 to 20 with an extension
        // of 1 the line is asked to end at 20, and as its last pixel is left out, it fills 10 to
        // 19.
        gi.Line(canvas, p.Left, p.Top, p.Right + ext - 1, p.Top);
    }
    if (!v->Bottom && !NeighbourDrawsEdge(p.Row, p.Col, vdsBottom)) {
        gi.Line(canvas, p.Left, p.Bottom - 1, p.Right + ext - 1, p.Bottom - 1);
    }
    if (!v->Left && !NeighbourDrawsEdge(p.Row, p.Col, vdsLeft)) {
        gi.Line(canvas, p.Left, p.Top, p.Left, p.Bottom + ext - 1);
    }
    if (!v->Right && !NeighbourDrawsEdge(p.Row, p.Col, vdsRight)) {
        gi.Line(canvas, p.Right - 1, p.Top, p.Right - 1, p.Bottom + ext - 1);
    }
}

void TVDTableItemInfo::DrawBorder(gfx::TCanvas &canvas, const TVDBorderParams &p) {
    // A border wholly outside the clip is dropped before the event, so OnDrawBorder is not raised
    // for it.
    if (IsClipping(p.ClipRect) && (p.Right < p.ClipRect.Left || p.Left > p.ClipRect.Right ||
                                   p.Bottom < p.ClipRect.Top || p.Top > p.ClipRect.Bottom)) {
        return;
    }
    if (OnDrawBorder) {
        bool doDefault = true;
        OnDrawBorder(*this, canvas, p.Left, p.Top, p.Right, p.Bottom, p.Width, p.LightColor,
                     p.Color, p.BackgroundColor, p.BorderStyle, p.Printing, p.VisibleBorders, p.Row,
                     p.Col, doDefault);
        // A handler that clears doDefault replaces the whole border, grid lines included.
        if (!doDefault) {
            return;
        }
    }
    TVDStyle &style = *p.Style;
    TVDGraphicInterface &gi = style.GetGraphicInterface();
    TCustomVDData *root =
        FRows->GetMainVDData() ? FRows->GetMainVDData()->GetAbsoluteRootData() : nullptr;
    const gfx::TPenStyle gridStyle =
        p.Editable ? style.GetGridStyle() : style.GetGridReadOnlyStyle();
    const TColor gridColor = p.Editable ? style.GetGridColor() : style.GetGridReadOnlyColor();
    // Grid lines are an aid on the screen: they are off when printing, without a root document, or
    // when an option, a clear style or the colour clNone turns them off.
    const bool gridLines = p.ShowGridLines && !p.Printing && root &&
                           root->GetOptions().Contains(vdoShowGridLines) &&
                           gridStyle != gfx::psClear && gridColor != gfx::clNone;
    if (gridLines) {
        SetLinePen(canvas, gridColor, 1, gridStyle);
        canvas.GetBrush().SetStyle(gfx::bsClear);
    }
    // A border without width is marked on all four sides, whatever its visible sides are; one with
    // a width gets grid lines only on its hidden sides, below.
    if (p.Width <= 0) {
        if (gridLines) {
            gi.Rectangle(canvas, p.Left, p.Top, p.Right, p.Bottom);
            canvas.GetPen().SetMode(gfx::pmCopy);
        }
        return;
    }
    if (gridLines) {
        DrawGridLinesOfHiddenSides(canvas, p, gi);
    }
    canvas.GetBrush().SetStyle(gfx::bsClear);
    DrawBorderLines(canvas, p, gi);
    // The pen may be left in the grid style or as psInsideFrame, and later lines expect it solid.
    canvas.GetPen().SetStyle(gfx::psSolid);
}

void TVDTableItemInfo::DrawBorderLines(gfx::TCanvas &canvas, const TVDBorderParams &p,
                                       TVDGraphicInterface &gi) {
    TVDStyle &style = *p.Style;
    // The vertical resolution gives the width for all four sides, so upright and level lines are
    // equally thick.
    int32_t w = style.GetAsDevicePixelsY(p.Width, cursad);
    // One is taken off the right and bottom because the box counts them as inside, while the
    // parameters lie one past them.
    TBorderBox box{p.Left,           p.Top,      p.Right - 1, p.Bottom - 1, p.LineEndExtension,
                   p.VisibleBorders, &p.ClipRect};
    const bool higherDevice = p.Printing && cursad && cursad->ppiyDevice > cursad->ppiyScreen;
    const bool halftone = p.Printing && FPrintOptions.Contains(vdtoHalftoneBorders);
    if (p.BorderStyle == vdtbColor) {
        if (p.Color == gfx::clNone) {
            return;
        }
        SetLinePen(canvas, GetTextColorForMode(p.Color, p.ColorMode), 1, gfx::psSolid);
        // On a finer device the border grows by one pixel. With w 3, Left 10 and Right 50, the
        // left side covers 9 to 12 instead of 10 to 12, and the right side 47 to 50 instead of 48
        // to 50.
        if (higherDevice) {
            ++w;
            --box.Left;
            --box.Top;
        }
    } else {
        // The two-colour styles grow this way only when they are drawn in halftone.
        if (halftone && higherDevice) {
            ++w;
            --box.Left;
            --box.Top;
        }
        // This colour is only a start; DrawTwoColourLines sets the pen's colour for each pair of
        // sides.
        SetLinePen(canvas, gfx::clBlack, 1, gfx::psSolid);
    }
    if (halftone) {
        // One line per side, as wide as the border, inside the frame.
        canvas.GetPen().SetWidth(w);
        canvas.GetPen().SetStyle(gfx::psInsideFrame);
        // A wide pen draws on both sides of its line, so the line moves inwards by half the width:
        // with w 4 each side moves by 2.
        box.Left += w / 2;
        box.Top += w / 2;
        box.Right -= w / 2;
        box.Bottom -= w / 2;
        box.Extension = 0;
        // The width is in the pen now, so the loops must run once; otherwise they would draw w
        // wide lines per side.
        w = 1;
    }
    if (p.BorderStyle == vdtbColor) {
        DrawOneColourLines(gi, canvas, box, w, FOptions.Contains(vdtoOverlappingCorners));
        return;
    }
    TColor topLeft = gfx::clBtnShadow;
    TColor bottomRight = gfx::clBtnHighlight;
    // A highlight on a background of the same colour could not be seen, so clBtnFace takes its
    // place. RGB values are compared because a system colour and a plain one may be the same shade
    // under different codes.
    const bool highlightBackground =
        gfx::ColorToRGB(p.BackgroundColor) == gfx::ColorToRGB(gfx::clBtnHighlight);
    const TColor highlight = highlightBackground ? gfx::clBtnFace : gfx::clBtnHighlight;
    switch (p.BorderStyle) {
    case vdtbRaised:
        topLeft = highlight;
        bottomRight = gfx::clBtnShadow;
        break;
    case vdtbLowered:
        topLeft = gfx::clBtnShadow;
        bottomRight = highlight;
        break;
    case vdtbRaisedColor:
        topLeft = p.LightColor;
        bottomRight = p.Color;
        break;
    default: // vdtbLoweredColor
        topLeft = p.Color;
        bottomRight = p.LightColor;
        break;
    }
    DrawTwoColourLines(gi, canvas, box, w, GetTextColorForMode(topLeft, p.ColorMode),
                       GetTextColorForMode(bottomRight, p.ColorMode));
}

// ---- The table ----

void TVDTableItemInfo::PaintFullWidth(int32_t left, int32_t, int32_t top, gfx::TCanvas &canvas,
                                      TVDItemDrawStates state, TVDStyle &style,
                                      const rtl::TRect &clipRect, TCustomVDData *vdData,
                                      int32_t drawItemNo, int32_t extraX, int32_t extraY,
                                      TVDPaintItemPart *paintPart, bool forMetafile) {
    // Chooses between two ways of painting: a draw item that carries print information goes to
    // Print with the number of its part, anything else to PaintTable with the layout in Fmt.
    auto *doc = dynamic_cast<TCustomVDFormattedData *>(vdData);
    auto *info = state.Contains(vdidsPrinting) && doc && drawItemNo >= 0 &&
                         drawItemNo < doc->DrawItems.Count()
                     ? dynamic_cast<TVDTablePrintInfo *>(doc->DrawItems[drawItemNo])
                     : nullptr;
    if (info) {
        // A page that does not begin with the table shows its first part.
        TVDMultiDrawItemPartsList &parts = info->GetPartsList();
        // The part number stays 0 when no part is given or none matches, and is -1 when the list
        // is empty.
        int32_t part = parts.Count() > 0 ? 0 : -1;
        for (int32_t i = 0; paintPart && i < parts.Count(); ++i) {
            if (parts[i] == paintPart) {
                part = i;
            }
        }
        Print(canvas, left, top, state.Contains(vdidsPreview),
              state.Contains(vdidsPreviewCorrection), part,
              dynamic_cast<TCustomPrintableVDData *>(vdData)
                  ? dynamic_cast<TCustomPrintableVDData *>(vdData)->GetColorMode()
                  : vdcmPrinterColor,
              vdData, drawItemNo, 0, forMetafile);
        return;
    }
    TVDTablePaintParams p;
    p.Left = left;
    p.Top = top;
    p.State = state;
    p.Style = &style;
    p.Fmt = Fmt.get();
    // A document that uses rotation gets an empty clip, so no row, column or border is left out by
    // tests against a rectangle that does not follow the turn.
    p.ClipRect = vdData && vdData->IsRotationUsed() ? rtl::TRect{} : clipRect;
    // Any other kind of part leaves the row range at its defaults, and PaintTable then limits
    // nothing.
    if (const auto *part = dynamic_cast<const TVDTablePaintItemPart *>(paintPart)) {
        p.StartRow = part->StartRow;
        p.LastRow = part->LastRow;
    }
    p.ExtraX = extraX;
    p.ExtraY = extraY;
    p.ForMetafile = forMetafile;
    p.DrawItemNo = drawItemNo;
    PaintTable(canvas, p);
}

TVDTablePaintContext::TVDTablePaintContext(TVDTableItemInfo &table, gfx::TCanvas &canvas,
                                           const TVDTablePaintParams &p)
    : P(p), Canvas(canvas), GI(p.Style->GetGraphicInterface()), Q(table, *p.Style, table.cursad),
      Clipping(IsClipping(p.ClipRect)), Printing(p.State.Contains(vdidsPrinting)),
      AllowThumbnails(p.State.Contains(vdidsUseWordPainters) && !Printing), X0(p.Left - p.ExtraX),
      Y0(p.Top - p.ExtraY) {
    TCustomVDData *main = table.GetRows().GetMainVDData();
    auto *root =
        main ? dynamic_cast<TCustomVDFormattedData *>(main->GetAbsoluteRootData()) : nullptr;
    // The selection has its full colour only while the root document has the focus; a missing root
    // counts as not focused.
    SelColor = root && root->FocusedEx() ? p.Style->GetSelColor() : p.Style->GetInactiveSelColor();
    // Grid lines take the editing style in an editor that is not read-only.
    TVDEditorHooks *editor = root ? root->GetEditorHooks() : nullptr;
    Editable = editor && dynamic_cast<TVDEditVDData *>(root) && !editor->IsReadOnly();
    IVDRazavIrezIzirInterface *pages = main ? main->GetRazavIrezIzirInterface() : nullptr;
    // BorderParams hands this value to each border: one more pixel at line ends, or none when the
    // interface reports version 1.45 or higher.
    LineEndExtension = pages && pages->GetVersion() >= 1.45 ? 0 : 1;
}

// Paints from back to front: background, vertical rules, horizontal rules, the table's border,
// then the cells, which thus lie on top. The context made first holds the row range and the
// rectangle that the later steps share, so both must be settled before the background.
void TVDTableItemInfo::PaintTable(gfx::TCanvas &canvas, const TVDTablePaintParams &p) {
    TVDTablePaintContext ctx(*this, canvas, p);
    const TVDTableItemFormattingInfo &fmt = *p.Fmt;
    MyClientLeft = p.Left;
    MyClientTop = p.Top;
    ctx.FirstRow =
        ctx.Clipping ? FindStartIndex(p.ClipRect.Top - p.Top - ctx.Q.By, fmt.RowStarts) : 0;
    // A table without columns gets -1, so the row loops do not run.
    ctx.LastRow = GetColCount() > 0 ? GetRowCount() - 1 : -1;
    ctx.TableRect = rtl::Rect(ctx.X0, ctx.Y0, ctx.X0 + fmt.FWidth, ctx.Y0 + fmt.FHeight);
    // A print part brings its own rows and height and overrides the range found from the clip.
    // StartRow and LastRow count only without a print part, and only if they form a valid range.
    if (p.PrintPart) {
        ctx.FirstRow = p.PrintPart->FirstRow();
        ctx.LastRow = p.PrintPart->LastRow();
        ctx.TableRect.Bottom = ctx.Y0 + p.PrintPart->Height;
    } else if (p.StartRow >= 0 && p.LastRow >= p.StartRow && p.LastRow < GetRowCount()) {
        LimitToPart(ctx);
    }
    PaintTableBackground(ctx);
    canvas.GetPen().SetWidth(1);
    canvas.GetPen().SetStyle(gfx::psSolid);
    PaintVerticalRules(ctx);
    PaintHorizontalRules(ctx);
    // Row and Col are not set for the table's own border; only PaintCellBox fills them in.
    TVDBorderParams border = BorderParams(ctx, ctx.TableRect);
    border.VisibleBorders = &FVisibleBorders;
    border.BorderStyle = FBorderStyle;
    border.Width = FBorderWidth;
    border.Color = FColors[vdtcBorderColor];
    border.LightColor = FColors[vdtcBorderLightColor];
    TCustomVDData *main = FRows->GetMainVDData();
    border.BackgroundColor = main ? static_cast<TColor>(main->GetColor()) : gfx::clNone;
    DrawBorder(canvas, border);
    if (p.PrintPart) {
        PaintPartCells(ctx);
    } else {
        PaintCells(ctx);
    }
    canvas.GetPen().SetWidth(1);
}

// Rows StartRow to LastRow of a table painted in parts: the rectangle loses what lies below
// the last row (unless it is the last row or a heading row) and above the first body row.
void TVDTableItemInfo::LimitToPart(TVDTablePaintContext &ctx) {
    const TVDTableItemFormattingInfo &fmt = *ctx.P.Fmt;
    const int32_t heading = GetRealHeadingRowCount();
    // The clip may already have moved the first row past the part's start, so the later of the two
    // is kept.
    ctx.FirstRow = std::max(ctx.FirstRow, ctx.P.StartRow);
    ctx.LastRow = ctx.P.LastRow;
    if (ctx.LastRow != GetRowCount() - 1 && ctx.LastRow >= heading) {
        ctx.TableRect.Bottom = ctx.Y0 + fmt.RowStarts.Get(ctx.LastRow) +
                               fmt.RowHeights.Get(ctx.LastRow) + 2 * ctx.Q.VPad + ctx.Q.CBy +
                               ctx.Q.By + ctx.Q.BV;
    }
    if (ctx.P.StartRow >= 1) {
        // Room for the heading rows is kept. With one heading row, row starts 0, 30, 60, 90 and
        // StartRow 3, the top moves by 90 - 30 = 60. The min keeps the index valid when all rows
        // are heading rows.
        ctx.TableRect.Top += fmt.RowStarts.Get(ctx.P.StartRow) -
                             fmt.RowStarts.Get(std::min(heading, GetRowCount() - 1));
    }
}

TVDBorderParams TVDTableItemInfo::BorderParams(const TVDTablePaintContext &ctx,
                                               const rtl::TRect &r) const {
    // Fills in what the table's border and the cells' borders have in common; the caller adds the
    // visible sides, style, width and colours.
    TVDBorderParams b;
    b.Left = r.Left;
    b.Top = r.Top;
    b.Right = r.Right;
    b.Bottom = r.Bottom;
    b.LineEndExtension = ctx.LineEndExtension;
    b.Style = ctx.P.Style;
    b.ColorMode = ctx.P.ColorMode;
    b.ClipRect = ctx.P.ClipRect;
    b.Printing = ctx.Printing;
    b.Editable = ctx.Editable;
    b.ShowGridLines = !FOptions.Contains(vdtoHideGridLines);
    return b;
}

void TVDTableItemInfo::PaintTableBackground(TVDTablePaintContext &ctx) {
    rtl::TRect r = ctx.TableRect;
    // Only the part inside the clip is painted, but the picture is still placed by the whole
    // TableRect below, so it does not shift with the clip.
    if (ctx.Clipping) {
        r = rtl::IntersectRect(r, ctx.P.ClipRect);
    }
    if (r.Width() <= 0 || r.Height() <= 0) {
        return;
    }
    TColor color = FColors[vdtcColor];
    // White replaces a colour that is set; clNone stays clNone, so the option does not paint a
    // table that has no background.
    if (color != gfx::clNone && ctx.Printing && FPrintOptions.Contains(vdtoWhiteBackground)) {
        color = gfx::clWhite;
    }
    color = GetBackColorForMode(color, ctx.P.ColorMode);
    // Tested with the table's own colour, not the converted one. No cell is passed, so only the
    // document's background and the table's are composed.
    if (SimulatesPrinting(ctx) &&
        IsSemiTransparent(FBackground.get(), FColors[vdtcColor], FOpacity)) {
        PaintSimulatedBackground(ctx, r, nullptr, gfx::clNone);
    } else if (FBackground && FBackground->Visible() && ctx.Printing && cursad) {
        // Printing a picture needs the device's resolution; without it the screen's way of drawing
        // is used.
        FBackground->Print(ctx.Canvas, r, ctx.TableRect, *cursad, color, FOpacity,
                           ctx.P.State.Contains(vdidsPreview), ctx.GI);
    } else if (FBackground && FBackground->Visible()) {
        FBackground->Draw(ctx.Canvas, r, 0, 0, ctx.TableRect.Left, ctx.TableRect.Top,
                          ctx.P.Fmt->FWidth, ctx.P.Fmt->FHeight, color, FOpacity, ctx.Clipping,
                          ctx.P.State.Contains(vdidsPrintSimulation), ctx.GI,
                          FRows->GetMainVDData(), this, ctx.AllowThumbnails);
    } else if (color != gfx::clNone) {
        ctx.GI.FillRectAlpha(ctx.Canvas, r, color, OpacityToAlpha(FOpacity));
    }
}

void TVDTableItemInfo::PaintVerticalRules(TVDTablePaintContext &ctx) {
    if (FVRuleWidth == 0 || FColors[vdtcVRuleColor] == gfx::clNone) {
        return;
    }
    const TVDTableMetrics &q = ctx.Q;
    const TVDTableItemFormattingInfo &fmt = *ctx.P.Fmt;
    const int32_t a = ctx.P.Style->GetAsDevicePixelsX(FVRuleWidth, cursad);
    // Half the space between two cell boxes, rounded up. With HSp 4 and CBx 1 the space is 6 and
    // the gap (6 + 1) / 2 = 3, so a rule stands 3 pixels before the next column, in the middle.
    const int32_t gap = (q.HSp + 2 * q.CBx + 1) / 2;
    const bool hRules = FHRuleWidth != 0 && FColors[vdtcHRuleColor] != gfx::clNone;
    // When outermost horizontal rules are drawn too, the vertical ones end at them instead of
    // running on to the table's border.
    const int32_t shorten = hRules && FHOutermostRule ? q.By + q.BV / 2 : 0;
    int32_t y1 = ctx.TableRect.Top + shorten;
    int32_t y2 = ctx.TableRect.Bottom - shorten;
    if (ctx.Clipping) {
        y1 = std::max(y1, ctx.P.ClipRect.Top - 1);
        y2 = std::min(y2, ctx.P.ClipRect.Bottom + 1);
    }
    ctx.Canvas.GetPen().SetColor(GetTextColorForMode(FColors[vdtcVRuleColor], ctx.P.ColorMode));
    auto rule = [&](int32_t x) {
        for (int32_t i = 0; i < a; ++i) {
            // The lines are spread around x: a of 3 covers x - 1 to x + 1, a of 2 covers x - 1 and
            // x.
            ctx.GI.Line(ctx.Canvas, x - a / 2 + i, y1, x - a / 2 + i, y2);
        }
    };
    const int32_t first =
        ctx.Clipping ? FindStartIndex(ctx.P.ClipRect.Left - ctx.X0, fmt.ColStarts) : 0;
    // The leftmost rule is skipped once the clip begins past the first column.
    if (FVOutermostRule && first == 0) {
        rule(ctx.X0 + q.Bx + q.BH / 2);
    }
    // Rule k stands before column k, so the first one needed is the one after the first visible
    // column.
    for (int32_t k = first + 1; k < GetColCount(); ++k) {
        const int32_t x = ctx.X0 + fmt.ColStarts.Get(k) - gap;
        if (ctx.Clipping && x - a > ctx.P.ClipRect.Right) {
            break;
        }
        rule(x);
    }
    if (FVOutermostRule) {
        rule(ctx.X0 + fmt.FWidth - q.Bx - q.BH / 2 - 1 + (FVRuleWidth % 2 == 0 ? 1 : 0));
    }
}

void TVDTableItemInfo::PaintHorizontalRules(TVDTablePaintContext &ctx) {
    if (FHRuleWidth == 0 || FColors[vdtcHRuleColor] == gfx::clNone) {
        return;
    }
    const TVDTableMetrics &q = ctx.Q;
    const TVDTableItemFormattingInfo &fmt = *ctx.P.Fmt;
    const int32_t a = ctx.P.Style->GetAsDevicePixelsY(FHRuleWidth, cursad);
    const int32_t gap = (q.VSp + 2 * q.CBy + 1) / 2;
    const bool vRules = FVRuleWidth != 0 && FColors[vdtcVRuleColor] != gfx::clNone;
    // The counterpart of the shortening in PaintVerticalRules: the rules end at the outermost
    // vertical ones.
    const int32_t shorten = vRules && FVOutermostRule ? q.Bx + q.BH / 2 : 0;
    const int32_t x1 = ctx.TableRect.Left + shorten;
    const int32_t x2 = ctx.TableRect.Right - shorten;
    ctx.Canvas.GetPen().SetColor(GetTextColorForMode(FColors[vdtcHRuleColor], ctx.P.ColorMode));
    auto rule = [&](int32_t y) {
        for (int32_t i = 0; i < a; ++i) {
            ctx.GI.Line(ctx.Canvas, x1, y - a / 2 + i, x2, y - a / 2 + i);
        }
    };
    // On the screen the top rule is left out once painting starts below row 1; a printed piece
    // gets it at its own top, whatever its first row is.
    if (FHOutermostRule && (ctx.FirstRow <= 1 || ctx.Printing)) {
        rule(ctx.TableRect.Top + q.By + q.BV / 2);
    }
    if (const TVDTablePrintPart *part = ctx.P.PrintPart) {
        // Between the repeated heading rows, below them, and between the part's rows.
        for (int32_t h = 1; h < part->FHeadingRows; ++h) {
            rule(ctx.Y0 + fmt.RowStarts.Get(h) - gap);
        }
        for (int32_t r = part->FirstRow(); r <= part->LastRow(); ++r) {
            // The part's first row has a rule above it only when heading rows precede it;
            // otherwise the outermost rule, if any, is already there.
            if (r > part->FirstRow() || part->FHeadingRows > 0) {
                // RowStartOf gives the top of the cell's border, so CBy is added to reach the cell
                // box, from which the gap is measured.
                rule(ctx.Y0 + part->RowStartOf(r) + q.CBy - gap);
            }
        }
    } else {
        // Starts at row 1 at the earliest, because the line above row 0 is the outermost rule.
        for (int32_t r = std::max(ctx.FirstRow, 1); r <= ctx.LastRow; ++r) {
            const int32_t y = ctx.Y0 + fmt.RowStarts.Get(r) - gap;
            if (ctx.Clipping && y > ctx.P.ClipRect.Bottom + a) {
                break;
            }
            rule(y);
        }
    }
    if (FHOutermostRule) {
        // An even number of lines is not centred on y: a of 2 covers y - 1 and y. Moving the
        // bottom rule down by one pixel makes it the mirror image of the top one.
        rule(ctx.TableRect.Bottom - q.By - q.BV / 2 - 1 + (a % 2 == 0 ? 1 : 0));
    }
}

void TVDTableItemInfo::PaintCells(TVDTablePaintContext &ctx) {
    const TVDTableItemFormattingInfo &fmt = *ctx.P.Fmt;
    if (ctx.FirstRow > 0) {
        // Merged cells that begin above the first painted row and reach into it.
        for (int32_t c = GetColCount() - 1; c >= 0; --c) {
            int32_t mRow = 0;
            int32_t mCol = 0;
            FRows->GetMainCell(ctx.FirstRow, c, mRow, mCol);
            if (mRow < ctx.FirstRow) {
                PaintCell(ctx, mRow, mCol);
            }
            // Jumps to the merged cell's first column so that it is painted once: for a cell over
            // columns 1 and 2, the walk meets it at 2, sets c to 1 and goes on with 0.
            c = mCol;
        }
    }
    TCustomVDData *main = FRows->GetMainVDData();
    auto *formatted = dynamic_cast<TCustomVDFormattedData *>(main);
    for (int32_t r = ctx.FirstRow; r <= ctx.LastRow; ++r) {
        // Row starts grow downwards, so the first row below the clip ends the painting. The column
        // test in the inner loop works the same way.
        if (ctx.Clipping && ctx.Y0 + fmt.RowStarts.Get(r) - ctx.Q.CBy > ctx.P.ClipRect.Bottom) {
            break;
        }
        for (int32_t c = 0; c < GetColCount(); ++c) {
            if (ctx.Clipping && ctx.X0 + fmt.ColStarts.Get(c) - ctx.Q.CBx > ctx.P.ClipRect.Right) {
                break;
            }
            // Covered slots have no cell; their area is painted with the main cell.
            if (GetCells(r, c)) {
                PaintCell(ctx, r, c);
            }
        }
        // The page break mark is a screen aid, drawn after the row's cells. The first row gets
        // none, as no row of the table comes before it.
        if (r > 0 && !ctx.Printing && formatted && main->GetOptions().Contains(vdoShowPageBreaks) &&
            FRows->Get(r)->PageBreakBefore) {
            const int32_t shift =
                ctx.P.DrawItemNo >= 0 && ctx.P.DrawItemNo < formatted->DrawItems.Count()
                    ? formatted->DrawItems[ctx.P.DrawItemNo]->Left - ctx.X0
                    : -ctx.X0;
            ctx.P.Style->DrawPageBreak(ctx.Canvas, ctx.Y0 + fmt.RowStarts.Get(r) - ctx.Q.CBy, shift,
                                       vdpbPageBreak, formatted->GetParentControl(), main,
                                       GetMyItemNo());
        }
    }
}

void TVDTableItemInfo::PaintCell(TVDTablePaintContext &ctx, int32_t row, int32_t col) {
    TVDTableCellData &cell = *GetCells(row, col);
    TCellPtblVDData *printed = FCurrentPrintFmt ? FCurrentPrintFmt->CellAt(row, col) : nullptr;
    // A printed cell's DX, DY, Width and Height describe its content, so the padding is added
    // around them: DX 20, Width 100 and HPad 5 give a box from 15 to 125. The layout's own fields
    // are used as the box without additions.
    const rtl::TRect r =
        printed ? rtl::Rect(ctx.X0 + printed->DX - ctx.Q.HPad, ctx.Y0 + printed->DY - ctx.Q.VPad,
                            ctx.X0 + printed->DX + printed->Width + ctx.Q.HPad,
                            ctx.Y0 + printed->DY + printed->Height + ctx.Q.VPad)
                : rtl::Rect(ctx.X0 + cell.FLeft, ctx.Y0 + cell.FTop,
                            ctx.X0 + cell.FLeft + cell.FWidth, ctx.Y0 + cell.FTop + cell.FHeight);
    PaintCellBox(ctx, row, col, printed, r, 1);
}

void TVDTableItemInfo::PaintCellBox(TVDTablePaintContext &ctx, int32_t row, int32_t col,
                                    TCellPtblVDData *printed, const rtl::TRect &r, int32_t pageNo) {
    TVDTableCellData &cell = *GetCells(row, col);
    const bool wholeTable = ctx.P.State.Contains(vdidsSelected);
    // A print shows no selection of single cells; only the flag for the whole table marks them
    // there.
    const bool selected = wholeTable || (!ctx.Printing && IsCellSelected(row, col));
    // The whole table's selection marks the cell only while it is painted.
    const rtl::TFlagScope marked(cell.State, vdstCompletelySelected,
                                 wholeTable || cell.State.Contains(vdstCompletelySelected));
    // The selection colour replaces the cell's background, picture included, and
    // AfterCellBackground is then not called. With clNone as selection colour the normal
    // background is painted.
    if (selected && ctx.SelColor != gfx::clNone) {
        ctx.GI.FillColorRect(ctx.Canvas, r, GetBackColorForMode(ctx.SelColor, ctx.P.ColorMode));
    } else {
        PaintCellBackground(ctx, cell, row, col, r);
    }
    if (printed) {
        PaintPrintedCellContent(ctx, row, col, *printed, r, pageNo);
    } else {
        PaintCellContent(ctx, cell, r);
    }
    // The border is drawn last, over the content's edges, and lies outside the cell box by CBx and
    // CBy.
    TVDBorderParams border =
        BorderParams(ctx, rtl::Rect(r.Left - ctx.Q.CBx, r.Top - ctx.Q.CBy, r.Right + ctx.Q.CBx,
                                    r.Bottom + ctx.Q.CBy));
    border.Row = row;
    border.Col = col;
    border.VisibleBorders = &cell.FVisibleBorders;
    border.BorderStyle = FCellBorderStyle;
    border.Width = FCellBorderWidth;
    // A colour set on the cell wins; clNone falls back to the table's colour for cell borders.
    border.Color =
        cell.GetBorderColor() != gfx::clNone ? cell.GetBorderColor() : FColors[vdtcCellBorderColor];
    border.LightColor = cell.GetBorderLightColor() != gfx::clNone
                            ? cell.GetBorderLightColor()
                            : FColors[vdtcCellBorderLightColor];
    // The table's colour, not the cell's, decides in DrawBorderLines whether the highlight needs
    // its substitute.
    border.BackgroundColor = FColors[vdtcColor];
    DrawBorder(ctx.Canvas, border);
}

void TVDTableItemInfo::PaintCellBackground(TVDTablePaintContext &ctx, TVDTableCellData &cell,
                                           int32_t row, int32_t col, rtl::TRect r) {
    TColor color = GetCellColor(row, col, false, false);
    TVDBackground *picture = cell.GetCellBackground();
    const bool hasPicture = picture && picture->Visible();
    // An editor that scrolls its content shows only part of the cell: the cell is hatched.
    const bool scrolledEditor = !ctx.Printing && !ctx.P.PrintPart && FInplaceEditor &&
                                FInplaceEditor->Cell() == &cell && FInplaceEditor->NormalScrolling;
    // The hatching needs a colour behind its lines, so a cell without one gets the window colour.
    if (scrolledEditor && color == gfx::clNone) {
        color = gfx::clWindow;
    }
    // With neither colour nor picture nothing is painted, and AfterCellBackground is not called
    // either.
    if (color == gfx::clNone && !hasPicture) {
        return;
    }
    if (color != gfx::clNone && ctx.Printing && FPrintOptions.Contains(vdtoWhiteBackground)) {
        color = gfx::clWhite;
    }
    color = GetBackColorForMode(color, ctx.P.ColorMode);
    // The background then reaches under the border, which PaintCellBox draws afterwards. Only this
    // copy of the rectangle grows; the content keeps the caller's box.
    if (FOptions.Contains(vdtoCellBelowBorders)) {
        r = rtl::Rect(r.Left - ctx.Q.CBx, r.Top - ctx.Q.CBy, r.Right + ctx.Q.CBx,
                      r.Bottom + ctx.Q.CBy);
    }
    if (scrolledEditor) {
        ctx.GI.SetDiagonalBrush(ctx.Canvas, color,
                                GetTextColorForMode(FColors[vdtcCellBorderColor], ctx.P.ColorMode),
                                r.Left, r.Top);
        // The transparency test looks at the cell's own colour, while the colour that is painted
        // comes from GetCellColor.
        ctx.GI.FillRect(ctx.Canvas, r);
    } else if (SimulatesPrinting(ctx) && IsSemiTransparent(hasPicture ? picture : nullptr,
                                                           cell.GetOwnColor(), cell.GetOpacity())) {
        PaintSimulatedBackground(ctx, r, &cell, color);
    } else if (hasPicture && ctx.Printing && cursad) {
        picture->Print(ctx.Canvas, r, r, *cursad, color, cell.GetOpacity(),
                       ctx.P.State.Contains(vdidsPreview), ctx.GI);
    } else if (hasPicture) {
        picture->Draw(ctx.Canvas, r, 0, 0, r.Left, r.Top, r.Width(), r.Height(), color,
                      cell.GetOpacity(), ctx.Clipping, ctx.P.State.Contains(vdidsPrintSimulation),
                      ctx.GI, &cell, &cell, ctx.AllowThumbnails);
    } else {
        ctx.GI.FillRectAlpha(ctx.Canvas, r, color, OpacityToAlpha(cell.GetOpacity()));
    }
    // The diagonal brush must not stay on the canvas for the drawing that follows.
    ctx.Canvas.GetBrush().SetStyle(gfx::bsSolid);
    // Only a whole cell's own background is announced: not the hatching, not a piece of a cell
    // that a page cuts.
    if (!scrolledEditor && !ctx.CellCut) {
        AfterCellBackground(ctx.Canvas, row, col, r);
    }
}

namespace {
// The root's touch selection handles of a selection inside this cell, in the cell's
// coordinates as its document paints them (the root draws only its own).
void PaintCellSelectionHandles(TVDTablePaintContext &ctx, TCustomVDFormattedData &data) {
    auto *root = dynamic_cast<TViziVoduVDData *>(data.GetAbsoluteRootData());
    TVDSelectionHandles *handles = root && !ctx.Printing ? root->GetSelectionHandles() : nullptr;
    // The handles may belong to another cell or to the root, so they are drawn only where their
    // document is the one being painted.
    if (!handles || handles->VDData != &data || dynamic_cast<TViziVoduVDData *>(&data)) {
        return;
    }
    handles->Draw(ctx.Canvas, data.GetHOffs() + ctx.P.ClipRect.Left + ctx.P.ExtraX,
                  data.GetVOffs() + ctx.P.ClipRect.Top + ctx.P.ExtraY, *ctx.P.Style, true, true);
}

} // namespace

void TVDTableItemInfo::PaintCellContent(TVDTablePaintContext &ctx, TVDTableCellData &cell,
                                        const rtl::TRect &r) {
    auto &data = static_cast<TCustomVDFormattedData &>(*cell.GetVDData());
    // An open editor's document is drawn where the cell's content lies.
    auto *inplace = dynamic_cast<TVDTableInplaceVDData *>(&data);
    if (inplace) {
        inplace->DrawOnParentMode = true;
    }
    // The mode is switched off on leaving, by an exception too; otherwise the editor's document
    // would go on drawing as if on its parent.
    const rtl::TScopeExit leaveParent([inplace]() noexcept {
        if (inplace) {
            inplace->DrawOnParentMode = false;
        }
    });
    // Saved before the clip is narrowed to the cell, so the next cell starts with the old clip.
    const TVDCanvasStateScope saved(ctx.GI, ctx.Canvas);
    ctx.GI.IntersectClipRect(ctx.Canvas, r.Left, r.Top, r.Right, r.Bottom);
    TVDStoreDocTransform transform;
    data.PrepareTransform(ctx.Canvas, transform, ctx.P.ExtraX, ctx.P.ExtraY, vdtrbLocal,
                          data.DocumentHeight);
    data.PaintTo(ctx.Canvas, ctx.P.ClipRect, false, false,
                 ctx.P.State.Contains(vdidsDrawInplaceOnMainCanvas),
                 ctx.P.State.Contains(vdidsPrintSimulation),
                 ctx.P.State.Contains(vdidsUseWordPainters), ctx.P.ExtraX, ctx.P.ExtraY, 0,
                 data.DrawItems.Count() - 1, nullptr, nullptr, ctx.P.ForMetafile);
    // Drawn before the transform is undone, so that the handles turn with the cell's content.
    PaintCellSelectionHandles(ctx, data);
    data.RestoreTransform(ctx.Canvas, transform);
}

// Page pageNo of the printed cell's document inside the cell's box, placed by the cell's
// vertical alignment; the cell is the one being printed while its content is drawn.
void TVDTableItemInfo::PaintPrintedCellContent(TVDTablePaintContext &ctx, int32_t row, int32_t col,
                                               TCellPtblVDData &printed, const rtl::TRect &r,
                                               int32_t pageNo) {
    // No page of the cell falls here, so the box keeps its background and border but gets no
    // content.
    if (pageNo <= 0) {
        return;
    }
    TVDTableCellData &cell = *GetCells(row, col);
    // Must come before the page's height is asked for, as the alignment below is worked out from
    // it.
    printed.TakeItemsFromCell();
    const bool rotated = cell.GetRotation() != vdrotNone;
    const int32_t state = ctx.GI.SaveCanvasState(ctx.Canvas);
    TVDStoreDocTransform transform;
    // Runs however the method ends. The transform is undone before the canvas state, the reverse
    // of the order in which they were set, and the cell stops counting as the one being printed.
    const rtl::TScopeFinally restore([&] {
        FPrintCellRow = FPrintCellCol = -1;
        FPrintCellRect = {};
        printed.RestoreTransform(ctx.Canvas, transform);
        ctx.GI.RestoreCanvasState(ctx.Canvas, state);
    });
    ctx.GI.IntersectClipRect(ctx.Canvas, r.Left, r.Top, r.Right, r.Bottom);
    const int32_t width = r.Width() - 2 * ctx.Q.HPad;
    const int32_t height = r.Height() - 2 * ctx.Q.VPad;
    const int32_t contentHeight = printed.PageContentHeight(pageNo);
    printed.Left = ctx.X0;
    // DrawPage places the content at Top + DY, so DY is taken off here. With r.Top 200, VPad 5, DY
    // 40 and an alignment offset of 10, Top is 175 and the content starts at 215. Turned content
    // gets its offset through the transform instead.
    printed.Top = r.Top + ctx.Q.VPad - printed.DY +
                  (rotated ? 0 : CellVAlignOffset(cell.GetRealVAlign(), height, contentHeight));
    // Turned content is aligned along its own vertical axis, across the cell for a quarter turn;
    // what lies under its items is found there.
    const bool quarter = cell.GetRotation() == vdrot90 || cell.GetRotation() == vdrot270;
    printed.VOffsInRotatedCell =
        rotated ? CellVAlignOffset(cell.GetRealVAlign(), quarter ? width : height, contentHeight)
                : 0;
    if (rotated) {
        // Turned about the content box's corner as the screen turns the cell; the alignment
        // places the content along the turned vertical axis.
        printed.DoPrepareTransform(ctx.Canvas, transform, 0, 0, -(printed.Left + printed.DX),
                                   -(printed.Top + printed.DY), width, height, contentHeight,
                                   cell.GetVerticalAlign(), vdtrbLocal);
    }
    FPrintCellRow = row;
    FPrintCellCol = col;
    // Kept relative to the table's origin and, when the device's resolution is known, turned into
    // screen units. It must be set before DrawPage, during which it is valid.
    FPrintCellRect =
        rtl::Rect(r.Left - ctx.X0, r.Top - ctx.Y0, r.Right - ctx.X0, r.Bottom - ctx.Y0);
    if (cursad) {
        DeviceRectToScreen(FPrintCellRect, *cursad);
    }
    // The page number given with the painting wins; otherwise the document's current page is
    // taken, or 0 when there is no document.
    const int32_t global =
        ctx.P.PageNo > 0 ? ctx.P.PageNo
                         : (ctx.P.PrintVDData ? ctx.P.PrintVDData->GetDrawnGlobalPageNo() : 0);
    printed.DrawPage(pageNo, global, ctx.Canvas, ctx.P.State.Contains(vdidsPreview),
                     ctx.P.State.Contains(vdidsPreviewCorrection));
}

// The heading rows at their places in the layout (their page fields evaluated for the page),
// then the part's rows with the part's row starts; in the first row, a cell that began above
// is painted once at its own column.
void TVDTableItemInfo::PaintPartCells(TVDTablePaintContext &ctx) {
    // Needs both a print part and FCurrentPrintFmt, which are used without a test. PaintTable
    // calls it only when a part is given.
    const TVDTablePrintPart &part = *ctx.P.PrintPart;
    TCustomPrintableVDData *doc = ctx.P.PrintVDData;
    TCustomVDPrint *print = doc ? doc->GetVDPrint() : nullptr;
    const int32_t global = doc ? doc->GetDrawnGlobalPageNo() : 0;
    for (int32_t r = 0; r < part.FHeadingRows; ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            TCellPtblVDData *printed = FCurrentPrintFmt->CellAt(r, c);
            // A slot without a printed cell, such as one covered by a merge, is skipped.
            if (!printed) {
                continue;
            }
            if (print && global > 0) {
                printed->AdjustAllItemsPrintingWidth(print->GetDispPageNo(global),
                                                     print->GetPagesCount());
            }
            PaintCell(ctx, r, c);
        }
    }
    const TVDTableMetrics &q = ctx.Q;
    auto paint = [&](int32_t r, int32_t mRow, int32_t mCol, TCellPtblVDData &printed) {
        const int32_t top = ctx.Y0 + part.RowStartOf(r) + q.CBy;
        const int32_t after = mRow + GetCells(mRow, mCol)->GetRowSpan();
        // Measured back from the start of the row after the cell. With that start at 300, VSp 4
        // and CBy 1, the box ends at 295 and its border at 296, which leaves the 4 pixels of
        // spacing.
        const int32_t bottom = ctx.Y0 + part.RowStartOf(after) - q.VSp - q.CBy;
        const rtl::TRect box =
            rtl::Rect(ctx.X0 + printed.DX - q.HPad, top,
                      ctx.X0 + printed.DX + printed.Width + q.HPad, std::max(top, bottom));
        // A cell counts as cut when the part begins inside its first row or ends before the cell
        // does. PaintCellBackground then does not announce the background; the scope restores the
        // old value after each cell.
        const rtl::TValueScope cut(ctx.CellCut, (r == part.FirstRow() && part.FTableTopCutLine) ||
                                                    (!part.FRowFinished && after > part.LastRow()));
        PaintCellBox(ctx, mRow, mCol, &printed, box, part.ShownPage(mRow, mCol));
    };
    ForEachPartCell(*FCurrentPrintFmt, part, paint);
}

// ---- Print simulation ----

bool TVDTableItemInfo::SimulatesPrinting(const TVDTablePaintContext &ctx) const {
    // Only painting with the table's own layout takes part; another format, such as one for a
    // print, does not.
    return ctx.P.State.Contains(vdidsPrintSimulation) && ctx.P.Fmt == Fmt.get();
}

// A semi-transparent picture under no colour or a colour not opaque, or a colour partly
// opaque without a picture.
bool TVDTableItemInfo::IsSemiTransparent(const TVDBackground *picture, TColor color,
                                         TVDOpacity opacity) {
    // An opacity of 100000 is full. A picture over a fully opaque colour needs no blending with
    // what lies behind; without a picture, a colour at 50000 does, and one at 0 does not, as it
    // leaves no trace.
    if (picture && picture->Visible()) {
        return (color == gfx::clNone || opacity < 100000) && picture->IsSemitransparent();
    }
    return color != gfx::clNone && opacity > 0 && opacity < 100000;
}

// Printers blend nothing: what the document has behind the rectangle r, the table's background
// and (for a cell) the cell's are composed in a bitmap that is drawn at r.
void TVDTableItemInfo::PaintSimulatedBackground(TVDTablePaintContext &ctx, const rtl::TRect &r,
                                                TVDTableCellData *cell, TColor cellColor) {
    // A bitmap without width or height is of no use, so an empty rectangle ends here.
    if (r.Width() <= 0 || r.Height() <= 0) {
        return;
    }
    auto bmp = std::make_unique<gfx::TBitmap>(r.Width(), r.Height());
    bmp->SetPixelFormat(gfx::pf32bit);
    gfx::TCanvas &bc = bmp->GetCanvas();
    const rtl::TRect whole = rtl::Rect(0, 0, r.Width(), r.Height());
    // White stands for the paper wherever the document supplies neither a picture nor a colour.
    TColor behind = gfx::clWhite;
    std::unique_ptr<gfx::TBitmap> back;
    bool useBitmap = false;
    auto *doc = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData());
    const int32_t itemNo = GetMyItemNo();
    if (doc && itemNo >= 0) {
        // The rectangle is on the canvas, while the document is asked in its own coordinates, so
        // the extra offsets are added back.
        rtl::TRect inDoc = r;
        inDoc.Offset(ctx.P.ExtraX, ctx.P.ExtraY);
        doc->GetItemBackground(itemNo, inDoc, false, behind, back, useBitmap, ctx.GI,
                               ctx.AllowThumbnails, false);
    }
    if (useBitmap && back) {
        bc.Draw(0, 0, *back);
    } else {
        ctx.GI.FillColorRect(bc, whole, behind == gfx::clNone ? gfx::clWhite : behind);
    }
    // Turned before the table's and the cell's layers are added, so only the document's background
    // is affected.
    if (doc && doc->GetRotation() != vdrotNone) {
        RotateBitmap(*bmp, doc->GetRotation(), ctx.GI);
    }
    auto layer = [&](TVDBackground *picture, TColor color, TVDOpacity opacity,
                     const rtl::TRect &area, void *owner) {
        // Areas are moved into the bitmap's coordinates. For r starting at 50 and a table at 20,
        // the table's picture is placed at -30, so the bitmap shows just the piece that belongs at
        // r.
        rtl::TRect placed = area;
        placed.Offset(-r.Left, -r.Top);
        if (picture && picture->Visible()) {
            picture->Draw(bc, whole, 0, 0, placed.Left, placed.Top, placed.Width(), placed.Height(),
                          color, opacity, false, true, ctx.GI, doc, owner, false);
        } else if (color != gfx::clNone) {
            ctx.GI.FillRectAlpha(bc, whole, color, OpacityToAlpha(opacity));
        }
    };
    TColor tableColor = GetBackColorForMode(FColors[vdtcColor], ctx.P.ColorMode);
    // The table's layer comes before the cell's, since a cell that is partly transparent lets the
    // table show through.
    layer(FBackground.get(), tableColor, FOpacity, ctx.TableRect, this);
    if (cell) {
        layer(cell->GetCellBackground(), cellColor, cell->GetOpacity(), r, cell);
    }
    DrawOrPrintGraphic(ctx.Canvas, r.Left, r.Top, r.Width(), r.Height(), nullptr, *bmp, vdgdStretch,
                       ctx.GI);
}

// Looks only at a picture without a table colour; unlike IsSemiTransparent it does not consider
// the opacity or whether the picture is visible.
bool TVDTableItemInfo::IsSemiTransparentBackground() const {
    return FColors[vdtcColor] == gfx::clNone && FBackground && FBackground->IsSemitransparent();
}

} // namespace vizivodu
