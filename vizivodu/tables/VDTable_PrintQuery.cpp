// What a printed table answers about its parts: the part and page that print a position inside
// a cell, a cell's coordinates in a part, soft page breaks inside cells, page-dependent widths,
// and the background under an item of the cell being printed.
#include "vizivodu/tables/VDTable_Print.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable_MainCells.h"
#include "vizivodu/tables/VDTable_p.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Gives nullptr when the location is not a place inside a table. The callers below take that as
// "no such cell" and answer with false, page 1 or nullptr.
const TVDTableStoreSubVDData *CellLocation(const TVDStoreSubVDData &location) {
    return dynamic_cast<const TVDTableStoreSubVDData *>(&location);
}

// The world transform from the page's frame to the frame of content turned by rotation inside
// box (a cell's content box): the content's own turn reversed, 90 and 270 changing places.
void TurnBack(gfx::TCanvas &canvas, TVDGraphicInterface &gi, TVDDocRotation rotation,
              const rtl::TRect &box) {
    const bool quarter = rotation == vdrot90 || rotation == vdrot270;
    // A half turn undoes itself, so only the quarter turns are exchanged: content turned by 90 is
    // brought back with 270.
    const TVDDocRotation back =
        rotation == vdrot90 ? vdrot270 : (rotation == vdrot270 ? vdrot90 : rotation);
    // The turned content's extents: a quarter turn swaps them.
    const int32_t width = quarter ? box.Height() : box.Width();
    const int32_t height = quarter ? box.Width() : box.Height();
    // The mode the canvas had before decides how the transform is applied below, so the result is
    // kept before anything else touches the canvas.
    const bool wasAdvanced = gi.SetGraphicsMode(canvas, vdgmAdvanced) == vdgmAdvanced;
    const gfx::TXForm xf =
        GetRotationXForm(back, -box.Left, -box.Top, width, height, height, vdveraTop);
    if (wasAdvanced) {
        // A canvas already in advanced mode may carry a world transform, which has to stay in
        // effect, so the turn is combined with it instead of replacing it.
        gi.ModifyWorldTransform(canvas, xf);
    } else {
        gi.SetWorldTransform(canvas, xf);
    }
}

} // namespace

// ---- Soft page breaks of parts ----

bool TVDTablePrintPart::IsComplexSoftPageBreak(TVDDrawLineInfo *) {
    // Without a top cut line the part begins with whole rows, so the break before it lies inside
    // no cell.
    if (!FTableTopCutLine) {
        return false;
    }
    for (int32_t value : *FTableTopCutLine) {
        // Only pages from 2 up mean that a cell was really cut by the break. A cut line of 1, 0, 1
        // gives false, since its cells begin here or have nothing more; 0, 3 gives true.
        if (value > 1) {
            return true;
        }
    }
    return false;
}

void TVDTablePrintPart::AssignSoftPageBreaksToItem(TVDDrawLineInfo *, TCustomVDItemInfo *) {
    auto *info = static_cast<TVDTablePrintInfo *>(GetOwner());
    if (!FTableTopCutLine || !info) {
        return;
    }
    TVDTableItemInfo &table = *info->FTable;
    TVDTableMainCells firstRow(table.GetRows());
    firstRow.SeekRow(FirstRow());
    // Bounded by both counts, so neither the cut line nor the table's columns are read past their
    // end.
    for (int32_t c = 0; c < FTableTopCutLine->GetCount() && c < table.GetColCount(); ++c) {
        const int32_t page = FTableTopCutLine->Get(c);
        int32_t mRow = 0;
        int32_t mCol = 0;
        TVDTableCellData *cell = firstRow.Get(c, mRow, mCol);
        TCellPtblVDData *printed = info->CellAt(mRow, mCol);
        // A merged cell is found again at each column it covers; comparing with its own column
        // handles it once. A cell over columns 1 and 2 has mCol 1 for both, so only c = 1 assigns
        // the break.
        if (page > 1 && cell && printed && mCol == c) {
            cell->AssignSoftPageBreak(*printed, page);
        }
    }
}

// ---- Positions in parts ----

bool TVDTablePrintInfo::GetPartNo(TCustomVDData *vdData, int32_t itemNo, int32_t offsInItem,
                                  int32_t &partNo, int32_t &localPageNo, int32_t &localPageCount,
                                  TCustomPrintableVDData *&ptVDData) {
    // The values for "not found" and for a table without parts. localPageNo is not reset here, so
    // it means something only when the result is true.
    partNo = -1;
    localPageCount = 0;
    ptVDData = nullptr;
    for (int32_t r = 0; r < FTable->GetRowCount(); ++r) {
        for (int32_t c = 0; c < FTable->GetColCount(); ++c) {
            TCellPtblVDData *printed = CellAt(r, c);
            int32_t page = 0;
            int32_t count = 0;
            if (printed) {
                // Has to come before GetPageNo, which searches the items: while the cell is being
                // edited in place, they are in the editor's document.
                printed->TakeItemsFromCell();
            }
            // page is the page of this cell's document and serves to find the part below;
            // localPageNo and ptVDData go straight to the caller.
            if (!printed || !printed->GetPageNo(vdData, itemNo, offsInItem,
                                                printed->GetSourceVDDataForPrinting(), page,
                                                localPageNo, count, ptVDData)) {
                continue;
            }
            const int32_t parts = GetPartsList().Count();
            // The table is printed whole: partNo stays -1 and only the page count is filled in.
            if (parts == 0) {
                localPageCount = count;
                return true;
            }
            if (r < FHeadingRowCount) {
                // On every part: repeated, or (the first with vdtoContinue) as ordinary rows.
                partNo = 0;
                localPageCount = parts;
                return true;
            }
            localPageCount = count;
            // The answer when the loop finds neither a part showing the page nor one beginning
            // below the cell.
            partNo = parts - 1;
            // A cell spanning rows goes on in parts that begin below its own row.
            const int32_t after = r + FTable->GetCells(r, c)->GetRowSpan();
            for (int32_t i = 0; i < parts; ++i) {
                const TVDTablePrintPart *part = PartAt(i);
                if (!part) {
                    continue;
                }
                // For a cell in row 3 cut once, the part that ends in row 3 shows page 1 and the
                // next one, beginning in row 3, shows page 2; a position on page 2 therefore gives
                // the second of them.
                if (part->ShownPage(r, c) == page) {
                    partNo = i;
                    return true;
                }
                // Parts run down the table, so from here on none can show the cell, and the part
                // before is the nearest answer. With a cell in rows 3 and 4, after is 5, and a
                // part at index 2 that begins with row 5 gives partNo 1.
                if (part->FirstRow() >= after) {
                    partNo = std::max(i - 1, 0);
                    return true;
                }
            }
            return true;
        }
    }
    return false;
}

bool TVDTablePrintInfo::GetSubDocCoords(const TVDStoreSubVDData &location, int32_t part,
                                        rtl::TRect &innerCoords, rtl::TRect &outerCoords,
                                        rtl::TPoint &origin) {
    const TVDTableStoreSubVDData *where = CellLocation(location);
    TCellPtblVDData *cell = where ? CellAt(where->Row, where->Col) : nullptr;
    if (!cell) {
        return false;
    }
    const TVDTableMetrics q(*FTable, *cell->GetVDStyle(), &sad);
    // The place in the layout of the whole table, which stands when there is no such part or when
    // the cell is in a repeated heading row. For other cells only the top and bottom are replaced,
    // as parts cut the table vertically.
    innerCoords = rtl::Rect(cell->DX, cell->DY, cell->DX + cell->Width, cell->DY + cell->Height);
    const TVDTablePrintPart *p = PartAt(part);
    const int32_t span = FTable->GetCells(where->Row, where->Col)->GetRowSpan();
    // The heading rows a part repeats keep their places in the layout.
    const bool heading = p && where->Row < p->FHeadingRows;
    if (p && !heading) {
        // The cell begins below the part or ends above it. A cell in rows 2 and 3 is not in a part
        // whose first row is 4, since 2 + 2 <= 4.
        if (where->Row > p->LastRow() || where->Row + span <= p->FirstRow()) {
            return false;
        }
        // A cell that began on an earlier part starts here at the part's first row.
        const int32_t start = p->RowStartOf(std::max(where->Row, p->FirstRow()));
        innerCoords.Top = q.VPad + start + q.CBy;
        // For a row after the part RowStartOf gives the part's bottom, so a cell that goes on in
        // the next part ends there. The limit of 0 keeps the rectangle from turning over.
        innerCoords.Bottom =
            innerCoords.Top + std::max(0, p->RowStartOf(where->Row + span) - start - q.OV);
    }
    origin = innerCoords.TopLeft();
    const int32_t page = GetLocalPageNoFor(location, part);
    // Vertical alignment uses the content of the page shown in this part, not the whole document,
    // so a cut cell is aligned separately in each part.
    origin.Y += CellVAlignOffset(FTable->GetCells(where->Row, where->Col)->GetRealVAlign(),
                                 innerCoords.Height(), cell->PageContentHeight(page));
    outerCoords = rtl::Rect(innerCoords.Left - q.HPad, innerCoords.Top - q.VPad,
                            innerCoords.Right + q.HPad, innerCoords.Bottom + q.VPad);
    return true;
}

// Only a cell that lies in the part's first row can be on a later page. One that begins further
// down starts here, and one in a repeated heading row, ending above the first row, is shown from
// its page 1. A result of 0 means that the cell has nothing more to show.
int32_t TVDTablePrintInfo::GetLocalPageNoFor(const TVDStoreSubVDData &location, int32_t part) {
    const TVDTableStoreSubVDData *where = CellLocation(location);
    const TVDTablePrintPart *p = PartAt(part);
    if (!where || !p || !p->FTableTopCutLine || !CellAt(where->Row, where->Col)) {
        return 1;
    }
    const int32_t span = FTable->GetCells(where->Row, where->Col)->GetRowSpan();
    // With first row 4, a cell in row 2 spanning 3 rows passes both tests (2 > 4 and 5 <= 4 are
    // false), so its page is read from the cut line at its own column.
    if (where->Row > p->FirstRow() || where->Row + span <= p->FirstRow()) {
        return 1;
    }
    return p->FTableTopCutLine->Get(where->Col);
}

TCustomPrintableVDData *
TVDTablePrintInfo::GetPrintableVDDataFor(const TVDStoreSubVDData &location) {
    // Also nullptr for a position that a merged cell covers, since such positions have no
    // printable document.
    const TVDTableStoreSubVDData *where = CellLocation(location);
    return where ? CellAt(where->Row, where->Col) : nullptr;
}

// ---- The table's side ----

void TVDTableItemInfo::AdjustSubitemsDIWidth(int32_t pageNo, int32_t pageCount, int32_t part,
                                             TVDDrawLineInfo &drawItem) {
    auto *info = dynamic_cast<TVDTablePrintInfo *>(&drawItem);
    // Not the printing layout: the cells' own documents are adjusted directly, without regard to
    // parts.
    if (!info) {
        for (int32_t r = 0; r < GetRowCount(); ++r) {
            for (int32_t c = 0; c < GetColCount(); ++c) {
                TVDTableCellData *cell = GetCells(r, c);
                auto *data =
                    cell ? dynamic_cast<TCustomVDFormattedData *>(cell->GetVDData()) : nullptr;
                if (data) {
                    data->AdjustAllItemsPrintingWidth(pageNo, pageCount);
                }
            }
        }
        return;
    }
    const TVDTablePrintPart *p = info->PartAt(part);
    // Without parts each cell is printed in one piece, as page 1 of its document.
    if (!p) {
        for (int32_t r = 0; r < GetRowCount(); ++r) {
            for (int32_t c = 0; c < GetColCount(); ++c) {
                if (TCellPtblVDData *printed = info->CellAt(r, c)) {
                    printed->PostFormatPage(1, pageNo, pageCount);
                }
            }
        }
        return;
    }
    // The pages of the cells that the part shows.
    ForEachPartCell(*info, *p, [&](int32_t, int32_t mRow, int32_t mCol, TCellPtblVDData &printed) {
        const int32_t shown = p->ShownPage(mRow, mCol);
        // 0 means that the cell has nothing in this part. A cell cut over two parts is adjusted
        // once for each, with the number of the page that part is on.
        if (shown > 0) {
            printed.PostFormatPage(shown, pageNo, pageCount);
        }
    });
}

// The canvas is the bitmap an item of the cell is printed through, the rectangles in its
// coordinates. A turned cell's item prints through a bitmap in the frame of the cell's content,
// so the table's and the cell's backgrounds are drawn turned back the opposite way about the
// content box, where the page's cell shows them.
void TVDTableItemInfo::DrawBackgroundForPrinting(gfx::TCanvas &canvas, const rtl::TRect &rect,
                                                 const rtl::TRect &fullRect, TVDColorMode colorMode,
                                                 int32_t itemBackgroundLayer,
                                                 TVDGraphicInterface &graphicInterface,
                                                 bool allowBitmaps) {
    // Layer 0 paints nothing, 1 the table's background alone, and other values the cell's
    // background over it.
    if (itemBackgroundLayer == 0) {
        return;
    }
    TVDTableCellData *cell = FPrintCellRow >= 0 ? GetCells(FPrintCellRow, FPrintCellCol) : nullptr;
    const bool white = FPrintOptions.Contains(vdtoWhiteBackground);
    auto printColor = [&](TColor color) {
        // Tested before the white option, so that a transparent background stays transparent
        // instead of becoming a white fill.
        if (color == gfx::clNone) {
            return color;
        }
        return GetBackColorForMode(white ? gfx::clWhite : color, colorMode);
    };
    // FPrintCellRect is relative to the table's corner, and fullRect gives that corner in the
    // bitmap. With fullRect.Left at -50, a cell at 60 lands at 10.
    rtl::TRect cellRect = FPrintCellRect;
    cellRect.Offset(fullRect.Left, fullRect.Top);
    const TVDDocRotation rotation = cell ? cell->GetRotation() : vdrotNone;
    // Has to be created before TurnBack changes the world transform, so that the canvas gets its
    // state back on each way out, the early return included.
    const TVDCanvasStateScope saved(graphicInterface, canvas);
    // Turned, the whole table is the area: the bitmap lies inside the cell's turned content.
    const rtl::TRect area = rotation == vdrotNone ? rect : fullRect;
    if (rotation != vdrotNone) {
        const TVDTableMetrics q(*this, *FRows->GetMainVDData()->GetVDStyle(), cursad);
        // With cursad set the metrics are in device pixels while the rectangles are in the
        // bitmap's coordinates, so the padding is converted before it is taken off. The turn is
        // about the content box, without padding.
        const int32_t hPad = cursad ? DeviceToScreenX(q.HPad, *cursad) : q.HPad;
        const int32_t vPad = cursad ? DeviceToScreenY(q.VPad, *cursad) : q.VPad;
        TurnBack(canvas, graphicInterface, rotation,
                 rtl::Rect(cellRect.Left + hPad, cellRect.Top + vPad, cellRect.Right - hPad,
                           cellRect.Bottom - vPad));
    }
    const TColor tableColor = printColor(FColors[vdtcColor]);
    // fullRect goes along with the painted area so that the picture keeps its place in the whole
    // table. With bitmaps not allowed, the plain colour is used instead.
    if (allowBitmaps && FBackground && FBackground->Visible()) {
        FBackground->Draw(canvas, area, 0, 0, fullRect.Left, fullRect.Top, fullRect.Width(),
                          fullRect.Height(), tableColor, FOpacity, true, false, graphicInterface,
                          FRows->GetMainVDData(), this, false);
    } else if (tableColor != gfx::clNone) {
        graphicInterface.FillRectAlpha(canvas, area, tableColor, OpacityToAlpha(FOpacity));
    }
    if (itemBackgroundLayer == 1 || !cell) {
        return;
    }
    const TColor cellColor = printColor(GetCellColor(FPrintCellRow, FPrintCellCol, false, false));
    TVDBackground *picture = cell->GetCellBackground();
    if (allowBitmaps && picture && picture->Visible()) {
        // Placed by the cell's rectangle, not the table's, and drawn after the table's background,
        // which shows through where the cell's opacity lets it.
        picture->Draw(canvas, area, 0, 0, cellRect.Left, cellRect.Top, cellRect.Width(),
                      cellRect.Height(), cellColor, cell->GetOpacity(), true, false,
                      graphicInterface, cell, cell, false);
    } else if (cellColor != gfx::clNone) {
        graphicInterface.FillRectAlpha(canvas, area, cellColor, OpacityToAlpha(cell->GetOpacity()));
    }
    // Comes last, so it lies over the cell's colour and picture.
    if (cell->HasExtraBackground()) {
        cell->DrawExtraBackground(canvas, cellRect, true, false, cursad,
                                  FCurrentPrintFmt ? &FCurrentPrintFmt->Fmt : nullptr, true);
    }
}

} // namespace vizivodu
