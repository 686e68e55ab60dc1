// What lies under an item drawn inside a cell: the layers of the paragraph, the cell, the table
// and the table's document, composed into a bitmap when one of them is a picture or partly
// transparent, else given as one colour.
#include "vizivodu/tables/VDTable_p.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"

namespace vizivodu {

namespace {

// A bitmap of r's size filled with color (nothing for clNone); created when there is none.
void PrepareBitmap(std::unique_ptr<gfx::TBitmap> &bmp, const rtl::TRect &r, TColor color,
                   bool &useBitmap, TVDGraphicInterface &gi) {
    // Set even when color is clNone: from here on the caller's answer is the bitmap, and color no
    // longer describes the whole background.
    useBitmap = true;
    if (!bmp) {
        bmp = std::make_unique<gfx::TBitmap>();
    }
    bmp->SetSize(r.Width(), r.Height());
    bmp->GetCanvas().GetBrush().SetStyle(gfx::bsSolid);
    if (color != gfx::clNone) {
        gi.FillColorRect(bmp->GetCanvas(), rtl::Rect(0, 0, r.Width(), r.Height()), color);
    }
}

// The table's layer: 0 none, 1 an opaque colour, 2 a picture that covers what lies under it,
// 3 partly transparent.
int32_t TableLayer(const TVDTableItemInfo &table, const TVDBackgroundRect &tableParagraph) {
    const TColor color = table.GetColor(vdtcColor);
    const TVDOpacity opacity = table.GetOpacity();
    const TVDBackground *background = table.GetTableBackground();
    if (background && background->Visible()) {
        // One covering layer is enough. A semitransparent picture with a table colour at opacity
        // 100000 gives 2; with that colour at 50000 and no opaque paragraph colour it gives 3, and
        // the document below has to be fetched.
        const bool opaque =
            (color != gfx::clNone && opacity >= 100000) ||
            (tableParagraph.Color != gfx::clNone && tableParagraph.Opacity >= 100000) ||
            !background->IsSemitransparent();
        return opaque ? 2 : 3;
    }
    const bool tableColour = color != gfx::clNone && opacity > 0;
    const bool paragraphColour = tableParagraph.Color != gfx::clNone && tableParagraph.Opacity > 0;
    if (!tableColour && !paragraphColour) {
        return 0;
    }
    // A single partial colour makes the whole layer 3, so an opaque table colour with a paragraph
    // colour at 50000 is also composed in a bitmap.
    const bool partly =
        (tableColour && opacity < 100000) || (paragraphColour && tableParagraph.Opacity < 100000);
    return partly ? 3 : 1;
}

} // namespace

// Answers with the same codes as TableLayer. A translucent paragraph or an extra background has to
// be painted over the cell, so either one rules out the plain answers 0 and 1: an opaque cell
// colour under such a paragraph gives 2, and no colour and no picture gives 3.
int32_t TVDTableCellData::CellLayer(TColor color, bool paragraphLayer) const {
    const bool picture = FBackground && FBackground->Visible();
    if (!picture && !paragraphLayer && !HasExtraBackground()) {
        if (color == gfx::clNone || FOpacity == 0) {
            return 0;
        }
        return FOpacity >= 100000 ? 1 : 3;
    }
    const bool seeThrough = color == gfx::clNone || FOpacity < 100000;
    return seeThrough && (!FBackground || FBackground->IsSemitransparent()) ? 3 : 2;
}

void TVDTableCellData::DrawCellLayer(gfx::TBitmap &bmp, const rtl::TRect &r, TColor color,
                                     TVDGraphicInterface &gi, bool allowThumbnails) {
    // The bitmap's origin is r's corner, with r in the cell box's coordinates, so the box is drawn
    // shifted back by r. With r.Left 20 and FWidth 100 it spans -20 to 80. The extra background
    // comes last because it lies above the picture and colour.
    gfx::TCanvas &canvas = bmp.GetCanvas();
    const rtl::TRect all = rtl::Rect(0, 0, r.Width(), r.Height());
    if (FBackground) {
        FBackground->Draw(canvas, all, 0, 0, -r.Left, -r.Top, FWidth, FHeight, color, FOpacity,
                          true, false, gi, this, this, allowThumbnails);
    } else if (color != gfx::clNone && FOpacity > 0) {
        gi.FillRectAlpha(canvas, all, color, OpacityToAlpha(FOpacity));
    }
    DrawExtraBackground(canvas, rtl::Rect(-r.Left, -r.Top, FWidth - r.Left, FHeight - r.Top), false,
                        false, nullptr, nullptr, false);
}

// Tries the cheap answers first and returns as soon as one colour hides everything below it;
// otherwise the layers are painted from the bottom up into bmp. The result is color while
// useBitmap is false, and bmp once it is true.
void TVDTableCellData::GetItemBackground(int32_t itemNo, rtl::TRect &r, bool makeImageRect,
                                         TColor &color, std::unique_ptr<gfx::TBitmap> &bmp,
                                         bool &useBitmap, TVDGraphicInterface &gi,
                                         bool allowThumbnails, bool printing) {
    TVDTableItemInfo *table = GetTable();
    TVDStyle *style = GetVDStyle();
    // This may be another document than the cell itself, as ImageRect checks, and itemNo counts in
    // that document. Paragraph and item must both be looked up there.
    auto &data = static_cast<TCustomVDFormattedData &>(*GetVDData());
    if (!table || !style) {
        TVDItemFormattedData::GetItemBackground(itemNo, r, makeImageRect, color, bmp, useBitmap, gi,
                                                allowThumbnails, printing);
        return;
    }
    useBitmap = false;
    const TVDBackgroundRect &paragraph =
        style->GetParaStyles().GetItem(data.GetItemPara(itemNo)).GetBackground();
    // An opaque paragraph colour covers every other layer. This return, like the selection's
    // below, leaves r as the caller passed it, even when makeImageRect is set.
    if (paragraph.Color != gfx::clNone && paragraph.Opacity >= 100000) {
        color = paragraph.Color;
        return;
    }
    const bool paragraphLayer = paragraph.Color != gfx::clNone && paragraph.Opacity >= 1;
    // On screen the selection colour replaces all layers. A style with clNone for it falls through
    // to the normal background.
    if (!printing && (State.Contains(vdstCompletelySelected) || table->IsInsideSelection())) {
        color = style->GetSelColor();
        if (color != gfx::clNone) {
            return;
        }
    }
    color = GetCellColor();
    // Must precede the layers: the bitmap takes its size from r, and each layer is shifted by r's
    // corner.
    if (makeImageRect) {
        ImageRect(data, itemNo, r);
    }
    const int32_t cellLayer = CellLayer(color, paragraphLayer);
    if (cellLayer == 1) {
        return;
    }
    if (cellLayer == 2) {
        PrepareBitmap(bmp, r, color, useBitmap, gi);
        DrawCellLayer(*bmp, r, color, gi, allowThumbnails);
    } else if (!ComposeTableLayer(*table, *style, r, cellLayer, color, bmp, useBitmap, gi,
                                  allowThumbnails, printing)) {
        // No paragraph colour is lost by leaving here. False comes back only for cellLayer 0, and
        // CellLayer does not give 0 when the paragraph has a layer of its own.
        return;
    }
    paragraph.Draw(rtl::Rect(0, 0, r.Width() - 1, r.Height() - 1), bmp->GetCanvas(), printing,
                   vdcmColor, gi, true);
}

// The item's picture rectangle in the cell box's coordinates.
void TVDTableCellData::ImageRect(TCustomVDFormattedData &data, int32_t itemNo, rtl::TRect &r) {
    TVDStyle &style = *GetVDStyle();
    TCustomVDItemInfo *item = data.GetItem(itemNo);
    const int32_t d = item->DrawItemNo;
    // An item without a valid draw item, such as one not laid out yet, keeps the caller's
    // rectangle.
    if (d < 0 || d >= data.DrawItems.Count()) {
        return;
    }
    r = rtl::Bounds(data.DrawItems[d]->Left + style.GetAsPixels(item->GetBorderWidth()),
                    data.GetTransformedDItemTop(d) + style.GetAsPixels(item->GetBorderHeight()),
                    item->GetImageWidth(&style), item->GetImageHeight(&style));
    // An editor's document already has the cell's paddings as its margins but lacks the extra
    // vertical offset, so the offset is added here, before the turn. The cell's own document gets
    // its paddings after the turn instead.
    const bool edited = &data != this;
    if (edited) {
        r.Offset(0, GetExtraVOffs());
    }
    if (GetRotation() != vdrotNone) {
        r = rtl::Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    }
    data.RotateRectFromDocToScreen(r, vdtrbLocal);
    if (!edited) {
        r.Offset(HPad(), VPad());
    }
}

// Steps in when the cell lets something through (cellLayer 0 or 3): the table's layer, and
// below it, when needed, the document's. False when a plain colour is the whole answer.
bool TVDTableCellData::ComposeTableLayer(TVDTableItemInfo &table, TVDStyle &style, rtl::TRect &r,
                                         int32_t cellLayer, TColor &color,
                                         std::unique_ptr<gfx::TBitmap> &bmp, bool &useBitmap,
                                         TVDGraphicInterface &gi, bool allowThumbnails,
                                         bool printing) {
    TCustomVDData *main = table.GetRows().GetMainVDData();
    const TVDBackgroundRect &tableParagraph =
        style.GetParaStyles().GetItem(table.ParaNo).GetBackground();
    const int32_t tableLayer = TableLayer(table, tableParagraph);
    // color is both input and output. The cell's colour is saved because color is soon overwritten
    // with that of the table or document, while DrawCellLayer still needs the cell's.
    const TColor cellColor = color;
    const TColor tableColor =
        table.GetColor(vdtcColor) != gfx::clNone ? table.GetColor(vdtcColor) : tableParagraph.Color;
    // An opaque table hides the document, which is therefore not asked. A plain table colour under
    // an empty cell needs no bitmap at all.
    if (tableLayer == 1 || tableLayer == 2) {
        color = tableColor;
        if (tableLayer == 1 && cellLayer == 0) {
            return false;
        }
        PrepareBitmap(bmp, r, color, useBitmap, gi);
        if (tableLayer == 2) {
            DrawTableLayer(table, *bmp, r, color, gi, allowThumbnails);
        }
        if (cellLayer != 0) {
            DrawCellLayer(*bmp, r, cellColor, gi, allowThumbnails);
        }
        return true;
    }
    auto *formatted = dynamic_cast<TCustomVDFormattedData *>(main);
    int32_t tableLeft = 0;
    int32_t tableTop = 0;
    if (formatted && formatted->GetItemCoords(table.GetMyItemNo(), tableLeft, tableTop)) {
        rtl::TRect under = r;
        // Moves the rectangle from the cell to the document: r.Left 5 in a cell at 40 in a table
        // at 100 becomes 145. It is done on a copy, as r must stay in cell coordinates for the
        // layers above. If that document is itself a table cell, its own GetItemBackground carries
        // the question further out.
        under.Offset(tableLeft + FLeft, tableTop + FTop);
        formatted->GetItemBackground(table.GetMyItemNo(), under, false, color, bmp, useBitmap, gi,
                                     allowThumbnails, printing);
    }
    if (tableLayer == 3) {
        // The document may have answered with a plain colour. It becomes the bitmap's fill, so the
        // translucent table layer blends with it.
        if (!useBitmap) {
            PrepareBitmap(bmp, r, color, useBitmap, gi);
        }
        if (table.GetTableBackground() && table.GetTableBackground()->Visible()) {
            DrawTableLayer(table, *bmp, r, table.GetColor(vdtcColor), gi, allowThumbnails);
        } else if (table.GetColor(vdtcColor) != gfx::clNone && table.GetOpacity() > 0) {
            gi.FillRectAlpha(bmp->GetCanvas(), rtl::Rect(0, 0, r.Width(), r.Height()),
                             table.GetColor(vdtcColor), OpacityToAlpha(table.GetOpacity()));
        }
    }
    // An empty cell adds nothing. With no table layer and a document of one colour this returns
    // false, and that colour is the answer.
    if (cellLayer != 3) {
        return useBitmap;
    }
    if (!useBitmap) {
        PrepareBitmap(bmp, r, color, useBitmap, gi);
    }
    DrawCellLayer(*bmp, r, cellColor, gi, allowThumbnails);
    return true;
}

// The table's picture as it lies under this cell.
void TVDTableCellData::DrawTableLayer(TVDTableItemInfo &table, gfx::TBitmap &bmp,
                                      const rtl::TRect &r, TColor color, TVDGraphicInterface &gi,
                                      bool allowThumbnails) {
    if (TVDBackground *background = table.GetTableBackground()) {
        const TVDTableItemFormattingInfo &fmt = table.GetFormattingInfo();
        // The picture is sized to the whole table and shifted by the cell's place in it, so it
        // runs on unbroken from cell to cell. For a cell at 40 and r.Left 5 it starts at -45.
        background->Draw(bmp.GetCanvas(), rtl::Rect(0, 0, r.Width(), r.Height()), 0, 0,
                         -(FLeft + r.Left), -(FTop + r.Top), fmt.FWidth, fmt.FHeight, color,
                         table.GetOpacity(), true, false, gi, table.GetRows().GetMainVDData(),
                         &table, allowThumbnails);
    }
}

// Paints straight onto the canvas, from the paragraph up to the table, and leaves out the main
// document's background, which the in-place editor draws beforehand when it is transparent.
void TVDTableItemInfo::DrawBackgroundUnderCell(gfx::TCanvas &canvas, TVDTableCellData &cell,
                                               const rtl::TRect &rect,
                                               TVDGraphicInterface &graphicInterface,
                                               bool allowThumbnails) {
    TVDStyle *style = GetStyle();
    if (!style) {
        return;
    }
    const rtl::TRect r = rtl::Rect(0, 0, rect.Width(), rect.Height());
    // An opaque table colour would hide the paragraph's background, so it is painted only when the
    // table has no colour or a partial one.
    if (FColors[vdtcColor] == gfx::clNone || FOpacity < 100000) {
        style->GetParaStyles().GetItem(ParaNo).GetBackground().Draw(
            rtl::Rect(0, 0, r.Right - 1, r.Bottom - 1), canvas, false, vdcmColor, graphicInterface,
            true);
    }
    if (FBackground && FBackground->Visible()) {
        // rect is in the editor's coordinates, so the extra vertical offset joins the cell's top
        // to reach the table's. The table colour goes in with the picture; the separate fill below
        // serves tables without a visible one.
        FBackground->Draw(canvas, r, 0, 0, -(cell.GetLeft() + rect.Left),
                          -(cell.GetTop() + cell.GetExtraVOffs() + rect.Top), Fmt->FWidth,
                          Fmt->FHeight, FColors[vdtcColor], FOpacity, true, false, graphicInterface,
                          FRows->GetMainVDData(), this, allowThumbnails);
    } else if (FColors[vdtcColor] != gfx::clNone) {
        graphicInterface.FillRectAlpha(canvas, r, FColors[vdtcColor], OpacityToAlpha(FOpacity));
    }
}

} // namespace vizivodu
