// Printing tables: the printing draw item and its printable cell documents, the layout at the
// printer's resolution, the cut into parts between rows, and the painting of one part.
#include "vizivodu/tables/VDTable_Print.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable_MainCells.h"
#include "vizivodu/tables/VDTable_p.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The table's device pixels of sad for the scope of a layout or a painting.
class TDeviceScope {
public:
    // The initializers save the table's current device and print info before the body overwrites
    // them, so nested scopes unwind to the outer values. Only the address of sad is kept, so it
    // must outlive the scope.
    TDeviceScope(TVDTableItemInfo &table, const TVDScreenAndDevice &sad, TVDTablePrintInfo *info)
        : FTable(table), FSaved(table.cursad), FSavedFmt(table.FCurrentPrintFmt) {
        table.cursad = &sad;
        table.FCurrentPrintFmt = info;
    }
    // Runs on every way out of the enclosing block, early returns and exceptions included, so the
    // table does not keep pointing at a printer device once the layout or painting is over.
    ~TDeviceScope() {
        FTable.cursad = FSaved;
        FTable.FCurrentPrintFmt = FSavedFmt;
    }
    // A copy would write the saved pointers back a second time, possibly after another scope has
    // set its own.
    TDeviceScope(const TDeviceScope &) = delete;
    TDeviceScope &operator=(const TDeviceScope &) = delete;

private:
    TVDTableItemInfo &FTable;
    PVDScreenAndDevice FSaved;
    TVDTablePrintInfo *FSavedFmt;
};

} // namespace

// ---- TCellPtblVDData ----

TCellPtblVDData::~TCellPtblVDData() {
    ClearTemporal();
}

// Remembers the cell's own document as the source before taking its items. IsLineOrderReversed
// asks that same source later. Without a Cell, nothing changes.
void TCellPtblVDData::TakeItemsFromCell() {
    if (Cell) {
        FSourceDataForPrinting = Cell->GetVDData();
        AssignItemsFrom(*FSourceDataForPrinting);
    }
}

// BreakLongWords is set by CalculatePrintLayout when the column widths had to be narrowed, so this
// option depends on the layout and must be in place before Format runs.
TVDOptions TCellPtblVDData::GetOptions() {
    TVDOptions options = TRectPtblVDData::GetOptions();
    if (BreakLongWords) {
        options.Include(vdoClientTextWidth);
    }
    return options;
}

// A cell with no draw items counts as finished at once, so FormatNextPage never creates a page for
// it.
bool TCellPtblVDData::Finished() {
    return DrawItems.Count() == 0 || DrawItemNo >= DrawItems.Count();
}

// Formats one more page of the cell, continuing from the position members (DrawItemNo, StartAt,
// StartY, Y, Splitting) that the base method receives and moves on. Returns false, with nothing
// changed, when no items are left.
bool TCellPtblVDData::FormatNextPage(int32_t &maxHeight, TVDFootnoteListPtr &footnoteVDDataList,
                                     bool footnotesChangeHeight) {
    if (Finished()) {
        return false;
    }
    if (!Pages) {
        Pages = std::make_unique<TVDPageCollection>();
        CurPageNo = 0;
    }
    // The snapshot must be taken before the base call moves the position, and after Pages exists,
    // because it records the page count too. It is one step deep: each formatted page overwrites
    // the snapshot of the page before.
    PrevPageInfo = {DrawItemNo, StartAt, StartY, Y, Splitting, CurPageNo, EndAt, Pages->Count()};
    TCustomMultiPagePtblVDData::FormatNextPage(DrawItemNo, StartAt, StartY, Y, Splitting, maxHeight,
                                               footnoteVDDataList, footnotesChangeHeight);
    // After the increment CurPageNo equals the one-based number of the page just formatted, which
    // is how UnformatLastPage uses it.
    ++CurPageNo;
    return true;
}

// Undoes the latest FormatNextPage: releases the footnotes of that page's items, then puts the
// position back from PrevPageInfo. The snapshot covers one page, so a format call has to come
// between two undos.
void TCellPtblVDData::UnformatLastPage(TVDFootnoteListPtr &footnoteVDDataList,
                                       int32_t &releasedHeightAfterFootnotes,
                                       bool footnotesChangeHeight) {
    if (!Pages) {
        return;
    }
    // With a single page there is no earlier position to return to, so the cell goes back to its
    // unformatted state.
    if (CurPageNo <= 1) {
        ResetPages(footnoteVDDataList, releasedHeightAfterFootnotes, footnotesChangeHeight, false);
        return;
    }
    int32_t startNo = 0, endNo = -1, part = -1;
    // The range has to be read while CurPageNo and Pages still describe the page being dropped, so
    // this comes before the restore below.
    GetDrawItemsRange(CurPageNo, startNo, endNo, part);
    RemoveFootnotesOfDrawItems(startNo, endNo, footnoteVDDataList, releasedHeightAfterFootnotes,
                               footnotesChangeHeight);
    const TCellPageState &saved = PrevPageInfo;
    DrawItemNo = saved.DrawItemNo;
    StartAt = saved.StartAt;
    StartY = saved.StartY;
    Y = saved.Y;
    Splitting = saved.Splitting;
    CurPageNo = saved.CurPageNo;
    EndAt = saved.EndAt;
    // Drops the pages added since the snapshot but keeps at least one. With a saved count of 2 and
    // 3 pages now, only the third goes.
    while (Pages->Count() > std::max(saved.PageCount, 1)) {
        Pages->Delete(Pages->Count() - 1);
    }
}

// Returns the cell to the state before its first page. An item that is itself split into parts
// resets its own pages and footnotes; for any other item the footnotes are removed here. The last
// argument is ignored.
void TCellPtblVDData::ResetPages(TVDFootnoteListPtr &footnoteVDDataList,
                                 int32_t &releasedHeightAfterFootnotes, bool footnotesChangeHeight,
                                 bool) {
    for (int32_t i = 0; i < DrawItems.Count(); ++i) {
        if (auto *multi = dynamic_cast<TVDMultiDrawItemInfo *>(DrawItems[i])) {
            multi->ResetPages(footnoteVDDataList, releasedHeightAfterFootnotes,
                              footnotesChangeHeight);
        } else {
            RemoveFootnotesOfDrawItems(i, i, footnoteVDDataList, releasedHeightAfterFootnotes,
                                       footnotesChangeHeight);
        }
    }
    Pages.reset();
    DrawItemNo = StartAt = StartY = Y = CurPageNo = EndAt = 0;
    Splitting = false;
    PrevPageInfo = {};
}

// pageNo is one-based. A number outside the formatted pages, or a cell that was never split, gives
// the height of the whole document.
int32_t TCellPtblVDData::PageContentHeight(int32_t pageNo) {
    if (HasPages() && pageNo >= 1 && pageNo <= Pages->Count()) {
        return Pages->Items(pageNo - 1).DocumentHeight;
    }
    return DocumentHeight;
}

// The printed copy defers to the source document, and answers false when there is no source or it
// is not a formatted one.
bool TCellPtblVDData::IsLineOrderReversed() {
    auto *source = dynamic_cast<TCustomVDFormattedData *>(FSourceDataForPrinting);
    return source && source->IsLineOrderReversed();
}

// ---- TVDTablePrintPart ----

int32_t TVDTablePrintPart::RowStartOf(int32_t row) const {
    // Row starts are stored relative to the part's first row, and rows outside the part are
    // clamped to the nearest entry. The list must hold at least one entry, since std::clamp needs
    // its lower bound not to exceed the upper.
    const int32_t last = FRowStarts.GetCount() - 1;
    return FRowStarts.Get(std::clamp(row - FirstRow(), 0, last));
}

// Tells which one-based page of a cell this part shows, 0 meaning none. A cell that begins below
// the part's first row is always on its first page here; only cells reaching the first row need
// the cut line.
int32_t TVDTablePrintPart::ShownPage(int32_t mainRow, int32_t mainCol, int32_t lastRow) const {
    if (mainRow > lastRow) {
        return 0;
    }
    if (mainRow > FirstRow()) {
        return 1;
    }
    auto *info = static_cast<TVDTablePrintInfo *>(GetOwner());
    TVDTableCellData *cell = info ? info->FTable->GetCells(mainRow, mainCol) : nullptr;
    // The cell ended above this part. With the part starting at row 5, a cell at row 3 spanning 2
    // rows ends before it (3 + 2 = 5), while one spanning 3 rows still reaches into row 5.
    if (!cell || mainRow + cell->GetRowSpan() <= FirstRow()) {
        return 0;
    }
    // The cut line holds one page number per main column. Without it no cell is continued from
    // above, so only cells starting in the first row are shown.
    if (FTableTopCutLine) {
        return mainCol >= 0 && mainCol < FTableTopCutLine->GetCount()
                   ? FTableTopCutLine->Get(mainCol)
                   : 0;
    }
    return mainRow == FirstRow() ? 1 : 0;
}

// Converts the cell's preferred height from the document's units to printer pixels. Zero or a
// negative value means there is no such minimum here.
int32_t PrintBestHeight(const TVDTablePrintInfo &info, const TVDTableCellData &cell) {
    if (cell.GetBestHeight() <= 0) {
        return 0;
    }
    const TVDStyle &style = *info.FTable->GetRows().GetMainVDData()->GetVDStyle();
    return style.GetAsDevicePixelsY(cell.GetBestHeight(), &info.sad);
}

// Calls f once for each printable cell that appears in the part, passing the row where it appears
// and the row and column of its main cell. The two rows differ only for merged cells coming from
// above.
void ForEachPartCell(const TVDTablePrintInfo &info, const TVDTablePrintPart &part,
                     const TPartCellFunc &f) {
    const TVDTableItemInfo &table = *info.FTable;
    // The first row's merged cells may begin above the part: each position's main cell, found
    // for the whole row at once (asked one by one, a wide merged cell cost its width squared).
    TVDTableMainCells firstRow(table.GetRows());
    if (part.FirstRow() <= part.LastRow()) {
        firstRow.SeekRow(part.FirstRow());
    }
    for (int32_t r = part.FirstRow(); r <= part.LastRow(); ++r) {
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            int32_t mRow = r;
            int32_t mCol = c;
            if (r == part.FirstRow()) {
                firstRow.Get(c, mRow, mCol);
            }
            // Requiring mCol == c visits a wide merged cell once, at its leftmost column. For a
            // cell covering columns 1 and 2, column 1 passes and column 2 maps back to 1 and is
            // skipped. In later rows, covered positions have no printable cell, so CellAt returns
            // null.
            TCellPtblVDData *printed = mCol == c ? info.CellAt(mRow, mCol) : nullptr;
            if (printed) {
                f(r, mRow, mCol, *printed);
            }
        }
    }
}

// ---- TVDTablePrintInfo ----

TVDTablePrintInfo::TVDTablePrintInfo(TVDTableItemInfo &table) : FTable(&table) {}

TVDTablePrintInfo::~TVDTablePrintInfo() = default;

// Cells are stored row by row, so in a table of 4 columns row 2, column 1 is at index 1 + 2 * 4 =
// 9. Too large a row is caught by the size check. Null also marks a position covered by a merged
// cell.
TCellPtblVDData *TVDTablePrintInfo::CellAt(int32_t row, int32_t col) const {
    if (row < 0 || col < 0 || col >= FTable->GetColCount()) {
        return nullptr;
    }
    const size_t index = static_cast<size_t>(col + row * FTable->GetColCount());
    return index < Rows.size() ? Rows[index].get() : nullptr;
}

TVDTablePrintPart *TVDTablePrintInfo::PartAt(int32_t index) {
    TVDMultiDrawItemPartsList &parts = GetPartsList();
    return index >= 0 && index < parts.Count() ? static_cast<TVDTablePrintPart *>(parts[index])
                                               : nullptr;
}

// A table with vdtoContinue has no heading rows counted for its first part; later parts get the
// full count.
int32_t TVDTablePrintInfo::HeadingRowsOf(bool firstPart) const {
    return firstPart && FTable->GetPrintOptions().Contains(vdtoContinue) ? 0 : FHeadingRowCount;
}

// Searches backwards because the list may end in an empty slot, which FinishSplit removes.
TVDTablePrintPart *TVDTablePrintInfo::LastPart() {
    TVDMultiDrawItemPartsList &parts = GetPartsList();
    for (int32_t i = parts.Count() - 1; i >= 0; --i) {
        if (parts[i]) {
            return static_cast<TVDTablePrintPart *>(parts[i]);
        }
    }
    return nullptr;
}

// Removes an empty slot left at the end before the parts are handed to AfterPagination.
void TVDTablePrintInfo::FinishSplit() {
    TVDMultiDrawItemPartsList &parts = GetPartsList();
    if (parts.Count() > 0 && !parts[parts.Count() - 1]) {
        parts.Delete(parts.Count() - 1);
    }
    FTable->AfterPagination(Fmt, parts, sad);
}

// ---- The table's side ----

std::unique_ptr<TVDDrawLineInfo> TVDTableItemInfo::CreatePrintingDrawItem(TCustomVDData *vdData,
                                                                          int32_t paraNo,
                                                                          PVDScreenAndDevice sad) {
    auto *parent = dynamic_cast<TCustomPrintableVDData *>(vdData);
    auto *control = parent ? dynamic_cast<TCustomPrintableVD *>(parent->ViziVodu()) : nullptr;
    // Without a printable control or a device the cell documents can't be built, so the base
    // class's plain draw item is used.
    if (!control || !sad) {
        return TVDFullLineItemInfo::CreatePrintingDrawItem(vdData, paraNo, sad);
    }
    auto info = std::make_unique<TVDTablePrintInfo>(*this);
    // The device data is copied, so the item stays valid after the caller's sad is gone. The
    // layout and Print both work from this copy.
    info->sad = *sad;
    info->FHeadingRowCount = GetRealHeadingRowCount();
    info->Rows.reserve(static_cast<size_t>(GetRowCount() * GetColCount()));
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (!cell) {
                // The empty entry keeps the row-by-row indexing that CellAt relies on.
                info->Rows.emplace_back();
                continue;
            }
            auto printed = std::make_unique<TCellPtblVDData>(control, cell->GetVDData(), parent);
            printed->Cell = cell;
            printed->FColor = GetCellColor(r, c, true, true);
            printed->ParentDrawsBack = true;
            printed->Transparent = IsCellTransparent(r, c);
            printed->ComplexBackground =
                (cell->GetCellBackground() && cell->GetCellBackground()->Visible()) ||
                cell->HasExtraBackground();
            // The flags and list state of paragraphs cut off at the cell's edges are carried over,
            // because the printed document is a separate object from the cell's own.
            if (cell->State.Contains(vdstFirstParaAborted)) {
                printed->State.Include(vdstFirstParaAborted);
                printed->FFirstParaListNo = cell->FFirstParaListNo;
                printed->FFirstParaLevel = cell->FFirstParaLevel;
            }
            if (cell->State.Contains(vdstLastParaAborted)) {
                printed->State.Include(vdstLastParaAborted);
            }
            info->Rows.push_back(std::move(printed));
        }
    }
    return info;
}

// Gives the height in printer pixels that the cell asks for: the larger of its content and its
// preferred height. With content 300 and preferred 200 the result is 300, or 200 under
// vdtoIgnoreContentHeight. That option has no effect on a cell without a preferred height.
int32_t TVDTableItemInfo::PrintCellHeight(const TVDTablePrintInfo &info, int32_t row, int32_t col) {
    TVDTableCellData *cell = GetCells(row, col);
    TCellPtblVDData *printed = info.CellAt(row, col);
    if (!cell || !printed) {
        return 0;
    }
    const bool ignoreContent =
        FOptions.Contains(vdtoIgnoreContentHeight) && cell->GetBestHeight() > 0;
    // Vertical text is formatted only after the rows are placed, so its DocumentHeight can't take
    // part here.
    const int32_t height = cell->IsVerticalText() || ignoreContent ? 0 : printed->DocumentHeight;
    return std::max(height, PrintBestHeight(info, *cell));
}

int32_t TVDTableItemInfo::PrintRowHeight(const TVDTablePrintInfo &info, int32_t row) {
    int32_t height = 0;
    for (int32_t c = 0; c < GetColCount(); ++c) {
        TVDTableCellData *cell = GetCells(row, c);
        // A cell spanning several rows is left out, as its height does not belong to this row
        // alone. A row made up only of such cells therefore gets the empty-row height below.
        if (cell && cell->GetRowSpan() <= 1) {
            height = std::max(height, PrintCellHeight(info, row, c));
        }
    }
    // An empty row is as tall as on the screen.
    return height == 0 ? gfx::MulDiv(10, info.sad.ppiyDevice, std::max(1, info.sad.ppiyScreen))
                       : height;
}

// Lays out the whole table at the printer's resolution, before any cut into parts. The order is
// fixed: column widths, horizontal cells, row heights, row positions, then vertical cells, each
// step using the results of the one before.
void TVDTableItemInfo::CalculatePrintLayout(int32_t docWidth, TVDTablePrintInfo &info,
                                            gfx::TCanvas &canvas) {
    TVDStyle *style = GetStyle();
    if (!style) {
        return;
    }
    TDeviceScope device(*this, info.sad, &info);
    const TVDTableMetrics q(*this, *style, &info.sad);
    TVDTableItemFormattingInfo &fmt = info.Fmt;
    if (FRows->Empty()) {
        fmt.QuickClear();
        fmt.FWidth = 2 * (q.Bx + q.BH);
        fmt.FHeight = std::max(1, 2 * q.BV + 2 * q.By);
    } else {
        bool narrowed = false;
        if (!UseStoredColWidths(fmt)) {
            ComputeColumnWidths(docWidth, fmt, canvas, true, &narrowed);
        }
        fmt.ColStarts.SetCount(0);
        // Each column starts after the previous width plus the gap q.O. With a first start of 6,
        // widths 100 and 80 and a gap of 4, the starts are 6 and 110.
        int32_t x = q.Bx + q.BH + q.CBx;
        for (int32_t c = 0; c < q.n; ++c) {
            fmt.ColStarts.Add(x);
            x += fmt.ColWidths.Get(c) + q.O;
        }
        for (int32_t r = 0; r < q.m; ++r) {
            for (int32_t c = 0; c < q.n; ++c) {
                TCellPtblVDData *printed = info.CellAt(r, c);
                if (!printed) {
                    continue;
                }
                const int32_t span = GetCells(r, c)->GetColSpan();
                // A merged cell also gains the gaps between its columns: the product divided by
                // q.n is q.O * (span - 1). Widths 100 and 80 with a gap of 4 give 184.
                int32_t width = gfx::MulDiv(q.n * q.O, span - 1, q.n);
                for (int32_t k = c; k < c + span; ++k) {
                    width += fmt.ColWidths.Get(k);
                }
                // Has to be set before Format, which reads it through GetOptions.
                printed->BreakLongWords = narrowed;
                printed->DX = fmt.ColStarts.Get(c) + q.HPad;
                printed->Width = width;
                printed->Height = 1;
                if (!GetCells(r, c)->IsVerticalText()) {
                    printed->Format(true, false);
                }
            }
        }
        ComputeRowHeights(fmt, &info);
        PlaceRows(fmt, &info);
        // Vertical text runs along the cell's height, known only now.
        for (int32_t r = 0; r < q.m; ++r) {
            for (int32_t c = 0; c < q.n; ++c) {
                TCellPtblVDData *printed = info.CellAt(r, c);
                if (printed && GetCells(r, c)->IsVerticalText()) {
                    printed->Format(true, false);
                }
            }
        }
        AfterLayout(fmt);
    }
    info.Width = fmt.FWidth;
    info.Height = fmt.FHeight;
}

// Paints one part of the table, or all of it when the part index has no entry. The layout comes
// from the draw item at dItemNo in vdData, not from the table's screen layout.
void TVDTableItemInfo::Print(gfx::TCanvas &canvas, int32_t x, int32_t y, bool preview,
                             bool correction, int32_t part, TVDColorMode colorMode,
                             TCustomVDData *vdData, int32_t dItemNo, int32_t pageNo,
                             bool forMetafile) {
    auto *doc = dynamic_cast<TCustomVDFormattedData *>(vdData);
    auto *info = doc && dItemNo >= 0 && dItemNo < doc->DrawItems.Count()
                     ? dynamic_cast<TVDTablePrintInfo *>(doc->DrawItems[dItemNo])
                     : nullptr;
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    // A row count that differs from the layout's means the table was not laid out or has changed
    // since; painting would then index row positions that don't match, so nothing is drawn.
    if (!info || !style || info->Fmt.RowStarts.GetCount() != GetRowCount()) {
        return;
    }
    TDeviceScope device(*this, info->sad, info);
    TVDTablePaintParams params;
    params.Left = x;
    params.Top = y;
    params.State = {vdidsPrinting};
    if (preview) {
        params.State.Include(vdidsPreview);
    }
    if (correction) {
        params.State.Include(vdidsPreviewCorrection);
    }
    params.Style = style;
    params.Fmt = &info->Fmt;
    params.ColorMode = colorMode;
    params.PrintVDData = dynamic_cast<TCustomPrintableVDData *>(vdData);
    params.PrintPart = info->PartAt(part);
    params.PageNo = pageNo;
    params.ForMetafile = forMetafile;
    params.DrawItemNo = dItemNo;
    // The clip rectangle is limited to the part's height, so rows belonging to other parts fall
    // outside it.
    const int32_t height = params.PrintPart ? params.PrintPart->Height : info->Fmt.FHeight;
    params.ClipRect = rtl::Rect(x, y, x + info->Fmt.FWidth, y + height);
    PaintTable(canvas, params);
}

} // namespace vizivodu
