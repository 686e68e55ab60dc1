// Inserting and deleting rows and columns while keeping the grid rule, the small primitives
// they are made of, and clearing cells; the public table operations built on them.
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Leaving.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/tables/VDTable_Undo.h"
#include "vizivodu/tables/VDTable_p.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

[[noreturn]] void InvalidIndex() {
    throw EViziVoduError("Invalid row or column index");
}

// Editing goes on in the cell that now covers the edited cell's old place (clamped to the grid).
void ReopenEditorNear(TVDTableItemInfo &table, int32_t row, int32_t col) {
    // The empty check comes first because an empty grid would give std::clamp an upper bound of
    // -1, below its lower bound of 0, which is undefined. IsInEditor is asked after the callers
    // have closed the cell editor, so it doesn't depend on a cell being open.
    if (table.GetRows().Empty() || !table.IsInEditor() ||
        !table.GetTableOptions().Contains(vdtoEditing)) {
        return;
    }
    row = std::clamp(row, 0, table.GetRowCount() - 1);
    col = std::clamp(col, 0, table.GetColCount() - 1);
    int32_t mainRow = 0;
    int32_t mainCol = 0;
    // The clamped position may be one that a merged cell covers and that holds no cell of its own,
    // so the editor is opened on the main cell covering it.
    table.GetRows().GetMainCell(row, col, mainRow, mainCol);
    table.CreateInplace(-1, mainRow, mainCol, false, true, false, false, false);
}

} // namespace

// ---- Primitives ----

void TVDTableRows::ChangeSpan(int32_t row, int32_t col, bool isColSpan, int32_t newSpan) {
    // Only the number is changed here. The caller keeps the grid rule, by which each position is
    // covered by exactly one cell: positions a larger span takes in must hold null, and those a
    // smaller span gives up must be deleted or filled.
    TVDTableCellData *cell = Cell(row, col);
    if (auto *ui = AddGridUndo<TVDUndoSpan>(*FTable, true, true)) {
        ui->IsColSpan = isColSpan;
        ui->Row = row;
        ui->Col = col;
        // The old span is recorded before the assignment below overwrites it; the record has no
        // other source for it.
        ui->OldSpan = isColSpan ? cell->GetColSpan() : cell->GetRowSpan();
    }
    (isColSpan ? cell->FColSpan : cell->FRowSpan) = newSpan;
}

void TVDTableRows::ChangeEmptyCellStyles(int32_t row, int32_t col, int32_t styleNo,
                                         int32_t paraNo) {
    TVDTableCellData *cell = Cell(row, col);
    // The record holds just the styles of the first item, not the content, so this is meant for
    // cells with nothing to lose, such as those just inserted. A cell without items is recorded
    // with styles 0 and 0.
    if (auto *ui = AddGridUndo<TVDUndoChangeEmptyCellStyles>(*FTable, true, true)) {
        ui->Row = row;
        ui->Col = col;
        ui->StyleNo = cell->ItemCount() > 0 ? cell->GetItemStyle(0) : 0;
        ui->ParaNo = cell->ItemCount() > 0 ? cell->GetItem(0)->ParaNo : 0;
    }
    cell->ResetToEmptyParagraph(styleNo, paraNo);
}

void TVDTableRows::InsertEmptyRows(int32_t index, int32_t count) {
    // A count of zero leaves no undo record, and the loop below does nothing either.
    if (auto *ui = count > 0 ? AddGridUndo<TVDUndoInsertTableRows>(*FTable, true, true) : nullptr) {
        ui->Row = index;
        ui->Count = count;
    }
    // The width is read before the first insertion and used for each new row, so all of them match
    // the existing grid. Inserting at the same index each time puts the new rows at index to index
    // + count - 1 and pushes the old row at index down by count.
    const int32_t colCount = GetColCount();
    for (int32_t i = 0; i < count; ++i) {
        Insert(index, colCount);
    }
}

void TVDTableRows::SpreadOverEmptyCells(int32_t row, int32_t col, int32_t count) {
    // Works within one row: the cell at col takes over the count - 1 positions to its right, whose
    // cells are dropped. The record holds no content for them, so they must be empty cells. With a
    // count of 1 just the span is set.
    if (auto *ui = AddGridUndo<TVDUndoSpreadOverEmptyCells>(*FTable, true, true)) {
        ui->Row = row;
        ui->Col = col;
        ui->ColSpan = count;
    }
    TVDTableRow *r = Get(row);
    r->Get(col)->FColSpan = count;
    for (int32_t c = col + 1; c < col + count; ++c) {
        if (!TVDLeavingCells::KeepCell(*this, *r, c)) {
            r->Put(c, nullptr);
        }
    }
}

void TVDTableRows::FreeCells(int32_t row, int32_t col, int32_t rowCount, int32_t colCount) {
    // Empties a rectangle without touching a span, so a cell outside it must already have been
    // extended over it. InsertRows does that with ChangeSpan before InsertRowsCopying calls this;
    // otherwise the positions would belong to no cell.
    if (auto *ui = AddGridUndo<TVDUndoFreeEmptyCell>(*FTable, true, true)) {
        ui->Row = row;
        ui->Col = col;
        ui->RowSpan = rowCount;
        ui->ColSpan = colCount;
    }
    for (int32_t r = row; r < row + rowCount; ++r) {
        for (int32_t c = col; c < col + colCount; ++c) {
            if (!TVDLeavingCells::KeepCell(*this, *Get(r), c)) {
                Get(r)->Put(c, nullptr);
            }
        }
    }
}

void TVDTableRows::InsertEmptyCells(int32_t row, int32_t col, int32_t rowCount, int32_t colCount) {
    // InsertColsCopying calls this with no rows when a new cell is one row high. Then nothing is
    // recorded, and row, which may be one past the last row, is never accessed.
    if (auto *ui = rowCount > 0 && colCount > 0
                       ? AddGridUndo<TVDUndoInsertEmptyCell>(*FTable, true, true)
                       : nullptr) {
        ui->Row = row;
        ui->Col = col;
        ui->RowCount = rowCount;
        ui->ColCount = colCount;
    }
    for (int32_t r = row; r < row + rowCount; ++r) {
        for (int32_t i = 0; i < colCount; ++i) {
            // Positions are inserted, not replaced, so whatever stood at col moves right by
            // colCount. Each row of the grid must get the same number in the end, by this or by
            // real cells, or the rows would differ in length.
            Get(r)->InsertEmpty(col);
        }
    }
}

void TVDTableRows::SplitRowSpan(int32_t row, int32_t col, bool decreaseHeight, int32_t newRow) {
    // Cuts a merged cell in two at newRow, which must lie below row and inside the span. The
    // content stays in the upper cell; the lower part is a new cell with copied attributes, put at
    // a position that the upper cell covered until now.
    TVDTableCellData *cell = Cell(row, col);
    const int32_t oldSpan = cell->GetRowSpan();
    const TVDStyleLength oldHeight = cell->GetBestHeight();
    if (auto *ui = AddGridUndo<TVDUndoCellSpitHorz>(*FTable, true, false)) {
        ui->DecreaseHeight = decreaseHeight;
        ui->Row = row;
        ui->Col = col;
        ui->Row2 = newRow;
        ui->OldBestHeight = oldHeight;
    }
    TVDTableRow *target = Get(newRow);
    std::unique_ptr<TVDTableCellData> part = FTable->CreateCell(target);
    part->AssignAttributesFrom(*cell, true, 1, 1);
    part->FColSpan = cell->GetColSpan();
    // With row 2, a span of 5 and newRow 4, the cell covers rows 2 to 6: the new part gets 2 + 5 -
    // 4 = 3 rows and the old cell keeps 2. A best height of 100 gives the part 60.
    part->FRowSpan = row + oldSpan - newRow;
    part->FBestHeight = static_cast<TVDStyleLength>(int64_t{part->FRowSpan} * oldHeight / oldSpan);
    // Without decreaseHeight the upper cell keeps its full best height although it has fewer rows;
    // the lower part gets its share in either case. The 64-bit product keeps span times height
    // from overflowing before the division.
    if (decreaseHeight) {
        cell->FBestHeight =
            static_cast<TVDStyleLength>(int64_t{oldSpan - part->FRowSpan} * oldHeight / oldSpan);
    }
    // The span is reduced after both heights are worked out, and by exactly what the part
    // received, so the two cells together cover the same rows as before.
    cell->FRowSpan -= part->FRowSpan;
    target->Put(col, std::move(part));
}

void TVDTableRows::SplitColSpan(int32_t row, int32_t col, bool decreaseWidth, int32_t newCol) {
    // The column counterpart of SplitRowSpan: both halves stay in the same row of the grid, the
    // content remains in the left one, and the right one keeps the full row span. newCol must lie
    // right of col and inside the span.
    TVDTableCellData *cell = Cell(row, col);
    const int32_t oldSpan = cell->GetColSpan();
    const TVDHTMLLength oldWidth = cell->GetBestWidth();
    if (auto *ui = AddGridUndo<TVDUndoCellSpitVert>(*FTable, true, true)) {
        ui->DecreaseWidth = decreaseWidth;
        ui->Row = row;
        ui->Col = col;
        ui->Col2 = newCol;
        ui->OldBestWidth = oldWidth;
    }
    TVDTableRow *target = Get(row);
    std::unique_ptr<TVDTableCellData> part = FTable->CreateCell(target);
    part->AssignAttributesFrom(*cell, true, 1, 1);
    part->FRowSpan = cell->GetRowSpan();
    // A cell at column 1 with a span of 4, cut at column 3, gives the part 1 + 4 - 3 = 2 columns
    // and keeps 2. A best width of 200 is then shared as 100 and 100 if decreaseWidth is set.
    part->FColSpan = col + oldSpan - newCol;
    part->FBestWidth = static_cast<TVDHTMLLength>(int64_t{part->FColSpan} * oldWidth / oldSpan);
    if (decreaseWidth) {
        cell->FBestWidth =
            static_cast<TVDHTMLLength>(int64_t{oldSpan - part->FColSpan} * oldWidth / oldSpan);
    }
    cell->FColSpan -= part->FColSpan;
    target->Put(newCol, std::move(part));
}

void TVDTableRows::DeleteRowsEx(int32_t index, int32_t count) {
    // Spans are not looked at here: DeleteRows must first have split or shortened the cells that
    // cross the edges of the block. With undo on, the rows are moved into the record, which owns
    // them from then on, so nothing is left to delete.
    if (auto *ui = AddGridUndo<TVDUndoDeleteRows>(*FTable, true, true)) {
        ui->Row = index;
        ui->Count = count;
        ui->Rows = DetachRows(index, count, ui);
        return;
    }
    if (TVDLeavingCells::KeepRows(*this, index, count)) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Live spelling is told of each cell before its row is deleted, while the cell still
        // exists. The index stays the same because each deletion moves the next row of the block
        // up to it.
        for (int32_t c = 0; c < Get(index)->GetCount(); ++c) {
            FTable->RemoveCellFromLiveSpelling(Get(index)->Get(c));
        }
        Delete(index);
    }
}

void TVDTableRows::DeleteColsEx(int32_t index, int32_t count) {
    // As with DeleteRowsEx, spans crossing the block must be settled beforehand. With undo on, the
    // detached cells go into the record and the loop below is not reached.
    if (auto *ui = AddGridUndo<TVDUndoDeleteCols>(*FTable, true, true)) {
        ui->Col = index;
        ui->Count = count;
        ui->CellsList = DetachCols(index, count, ui);
        return;
    }
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        TVDTableRow *row = Get(r);
        for (int32_t i = 0; i < count; ++i) {
            if (!TVDLeavingCells::KeepCell(*this, *row, index)) {
                FTable->RemoveCellFromLiveSpelling(row->Get(index));
            }
            // The position is deleted whether or not KeepCell took charge of the cell, since each
            // row must lose the same count of positions. The next column of the block then stands
            // at index.
            row->Delete(index);
        }
    }
}

void TVDTableRows::ClearCells(const std::vector<std::pair<int32_t, int32_t>> &positions) {
    if (auto *ui = AddGridUndo<TVDUndoCellsClear>(*FTable, true, true)) {
        // The two lists run in parallel: entry i of both names one cell. They must keep the order
        // of positions, which is also handed to ClearCellsDetaching to fill CellsList.
        for (const auto &[r, c] : positions) {
            ui->RowList.push_back(r);
            ui->ColList.push_back(c);
        }
        ClearCellsDetaching(positions, ui->CellsList, ui);
        return;
    }
    if (TVDLeavingCells::KeepCleared(*this, positions)) {
        return;
    }
    for (const auto &[r, c] : positions) {
        TVDTableCellData *cell = Cell(r, c);
        TCustomVDData *data = cell->GetVDData();
        // Both styles are read before Clear, which removes the items they come from. The empty
        // text added afterwards gives the cell a paragraph again in its former style, so it is
        // never left without items.
        const int32_t styleNo = data->GetFirstTextStyleNo(true);
        const int32_t paraNo = data->GetFirstParaStyleNo();
        data->Clear();
        data->AddNL(u"", styleNo, paraNo);
    }
}

// ---- Inserting columns ----

void TVDTableRows::InsertCols(int32_t index, int32_t count, int32_t copyIndex, bool shareWidth) {
    // Runs in two steps: cells that cross the insertion point are widened first, while the old
    // column numbers still hold, then InsertColsCopying adds positions row by row. An index equal
    // to the column count appends, and no cell can cross that edge.
    const int32_t colCount = GetColCount();
    if (index < 0 || index > colCount || copyIndex < -1 || copyIndex >= colCount) {
        InvalidIndex();
    }
    std::vector<bool> widened(static_cast<size_t>(GetRowCount()), false);
    if (index != colCount) {
        // Cells that start left of index and reach it grow by count columns.
        int32_t r = GetRowCount() - 1;
        while (r >= 0) {
            int32_t mRow = 0;
            int32_t mCol = 0;
            TVDTableCellData *main = GetMainCell(r, index, mRow, mCol);
            // A cell starting exactly at index is not widened, it just moves right. One at column
            // 1 with a span of 3 covers column 2, so inserting 2 columns at index 2 makes its span
            // 5.
            if (mCol < index) {
                for (int32_t k = mRow; k < mRow + main->GetRowSpan(); ++k) {
                    widened[static_cast<size_t>(k)] = true;
                }
                ChangeSpan(mRow, mCol, true, main->GetColSpan() + count);
            }
            // Jumps above the whole main cell found. Going row by row would meet a cell with
            // several rows again and add count to its span each time.
            r = mRow - 1;
        }
    }
    InsertColsCopying(index, count, copyIndex, shareWidth, widened);
}

void TVDTableRows::InsertColsCopying(int32_t index, int32_t count, int32_t copyIndex,
                                     bool shareWidth, const std::vector<bool> &widened) {
    int32_t r = 0;
    while (r < GetRowCount()) {
        // In these rows the widened cell already covers the new columns, so they get null
        // positions; a real cell there would cover the place twice.
        if (widened[static_cast<size_t>(r)]) {
            InsertEmptyCells(r, index, 1, count);
            ++r;
            continue;
        }
        // copyIndex is still an old column number, so the source is read before this row gets its
        // new positions. It is null when nothing is to be copied or when the position is covered
        // by another cell; the new cells then stay as Insert made them.
        const TVDTableCellData *source = copyIndex >= 0 ? Cell(r, copyIndex) : nullptr;
        // The source is narrowed before its attributes are copied, so the new cells start from the
        // reduced width. A one-column source 90 wide with 2 columns inserted becomes 90 * 1 / 3 =
        // 30.
        if (source && shareWidth) {
            FTable->ChangeCellIntProperty(
                -1, u"BestWidth",
                static_cast<int32_t>(int64_t{source->GetBestWidth()} * source->GetColSpan() /
                                     (source->GetColSpan() + count)),
                r, copyIndex, true, true);
        }
        // The new cells take the source's row span only down to a row whose position at index
        // a widened cell covers already; beyond it they would cover it twice.
        int32_t rowSpan = 1;
        while (source && rowSpan < source->GetRowSpan() &&
               !widened[static_cast<size_t>(r + rowSpan)]) {
            ++rowSpan;
        }
        for (int32_t i = 0; i < count; ++i) {
            // Each new cell goes in at index and pushes the one before it to the right, so the
            // steps below can address it at index each time.
            Get(r)->Insert(index);
            if (auto *ui = AddGridUndo<TVDUndoInsertTableCell>(*FTable, true, true)) {
                ui->Row = r;
                ui->Col = index;
            }
            if (!source) {
                continue;
            }
            FTable->AssignCellAttributes(-1, r, index, *source, true, source->GetColSpan(), 1);
            TCustomVDData *sourceData = const_cast<TVDTableCellData *>(source)->GetVDData();
            ChangeEmptyCellStyles(r, index, sourceData->GetFirstTextStyleNo(true),
                                  sourceData->GetFirstParaStyleNo());
            ChangeSpan(r, index, false, rowSpan);
        }
        // The new cells cover rowSpan rows, so the rows below the first get count null positions
        // each. The walk then skips those rows, because they already have their full length.
        InsertEmptyCells(r + 1, index, rowSpan - 1, count);
        r += rowSpan;
    }
}

// ---- Inserting rows ----

void TVDTableRows::InsertRows(int32_t index, int32_t count, int32_t copyIndex, bool shareHeight) {
    // Cells crossing the insertion point are lengthened first, using the old row numbers; then
    // full rows are inserted, and InsertRowsCopying shapes their cells. Appending at the row count
    // crosses no cell.
    const int32_t rowCount = GetRowCount();
    if (index < 0 || index > rowCount || copyIndex < -1 || copyIndex >= rowCount) {
        InvalidIndex();
    }
    std::vector<bool> lengthened(static_cast<size_t>(GetColCount()), false);
    if (index != rowCount) {
        // Cells that start above index and reach it grow by count rows.
        int32_t c = GetColCount() - 1;
        while (c >= 0) {
            int32_t mRow = 0;
            int32_t mCol = 0;
            TVDTableCellData *main = GetMainCell(index, c, mRow, mCol);
            // A cell that starts above index also covers the new rows, in all columns of its span,
            // and those columns are marked. A cell starting at index moves down unchanged.
            if (mRow < index) {
                for (int32_t k = mCol; k < mCol + main->GetColSpan(); ++k) {
                    lengthened[static_cast<size_t>(k)] = true;
                }
                ChangeSpan(mRow, mCol, false, main->GetRowSpan() + count);
            }
            // Continues left of the main cell, so that a cell several columns wide is lengthened
            // once and not once for each column.
            c = mCol - 1;
        }
    }
    // The row to copy moves down with the insertion when it stands at or below index: with index
    // 3, count 2 and copyIndex 3 it is row 5 afterwards. A value of -1 is below any index and
    // stays -1.
    if (copyIndex >= index) {
        copyIndex += count;
    }
    InsertEmptyRows(index, count);
    if (copyIndex >= 0) {
        const TVDTableRow &model = *Get(copyIndex);
        for (int32_t i = 0; i < count; ++i) {
            FTable->SetRowVAlign(model.VAlign, index + i);
            FTable->SetRowKeepTogether(model.KeepTogether, index + i);
        }
    }
    InsertRowsCopying(index, count, copyIndex, shareHeight, lengthened);
}

void TVDTableRows::InsertRowsCopying(int32_t index, int32_t count, int32_t copyIndex,
                                     bool shareHeight, const std::vector<bool> &lengthened) {
    int32_t c = 0;
    while (c < GetColCount()) {
        if (lengthened[static_cast<size_t>(c)]) {
            // InsertEmptyRows has put positions into these rows that the lengthened cell now
            // covers, so they are emptied in all count rows.
            FreeCells(index, c, count, 1);
            ++c;
            continue;
        }
        const TVDTableCellData *source = copyIndex >= 0 ? Cell(copyIndex, c) : nullptr;
        // With nothing to copy, or with the position in the copied row covered by another cell,
        // the new rows keep the cells they were inserted with, one column wide.
        if (!source) {
            ++c;
            continue;
        }
        // Done once for each source cell and before the attributes are copied below. copyIndex is
        // the shifted number here, so it names the source's present row.
        if (shareHeight) {
            FTable->ChangeCellIntProperty(
                -1, u"BestHeight",
                static_cast<int32_t>(int64_t{source->GetBestHeight()} * source->GetRowSpan() /
                                     (source->GetRowSpan() + count)),
                copyIndex, c, true, false);
        }
        // The column span stops at a column that a lengthened cell covers in the new rows.
        int32_t colSpan = 1;
        while (colSpan < source->GetColSpan() && !lengthened[static_cast<size_t>(c + colSpan)]) {
            ++colSpan;
        }
        TCustomVDData *sourceData = const_cast<TVDTableCellData *>(source)->GetVDData();
        for (int32_t i = 0; i < count; ++i) {
            FTable->AssignCellAttributes(-1, index + i, c, *source, true, 1, source->GetRowSpan());
            ChangeEmptyCellStyles(index + i, c, sourceData->GetFirstTextStyleNo(true),
                                  sourceData->GetFirstParaStyleNo());
            // Comes last for each row: it merges the prepared cell over the colSpan - 1 empty
            // cells to its right, repeating the source's merge. The walk then steps over those
            // columns.
            SpreadOverEmptyCells(index + i, c, colSpan);
        }
        c += colSpan;
    }
}

// ---- Deleting ----

void TVDTableRows::DeleteRows(int32_t index, int32_t count, bool decreaseHeight) {
    const int32_t rowCount = GetRowCount();
    // A count that is too large is refused only when the block starts at row 0; from a later row
    // it is cut to the rows that remain. In a table of 5 rows, index 3 with count 10 deletes rows
    // 3 and 4.
    if (index < 0 || index >= rowCount || count <= 0 || (index == 0 && count > rowCount)) {
        InvalidIndex();
    }
    count = std::min(count, rowCount - index);
    const int32_t last = index + count - 1;
    // Cells that start inside the block and reach below it leave their lower part behind.
    int32_t c = GetColCount() - 1;
    while (c >= 0) {
        int32_t mRow = 0;
        int32_t mCol = 0;
        const TVDTableCellData *main = GetMainCell(last, c, mRow, mCol);
        // The split moves the part below the block to row index + count, which survives. Without
        // it, deleting the rows would take the whole cell and leave the rows below with positions
        // that no cell covers.
        if (mRow >= index && mRow + main->GetRowSpan() - 1 > last) {
            SplitRowSpan(mRow, mCol, decreaseHeight, index + count);
        }
        c = mCol - 1;
    }
    // Cells that start above the block lose the rows of it they cover.
    c = GetColCount() - 1;
    while (c >= 0) {
        int32_t mRow = 0;
        int32_t mCol = 0;
        const TVDTableCellData *main = GetMainCell(index, c, mRow, mCol);
        if (mRow < index) {
            const int32_t rs = main->GetRowSpan();
            // A cell reaching past the block loses count rows, one ending inside it keeps only the
            // rows above. With index 3 and count 2, a cell from row 1 with span 6 keeps 4 rows,
            // and one with span 3 keeps 3 - 1 = 2.
            const int32_t s = mRow + rs - 1 > last ? rs - count : index - mRow;
            if (decreaseHeight) {
                FTable->ChangeCellIntProperty(
                    -1, u"BestHeight",
                    static_cast<int32_t>(int64_t{main->GetBestHeight()} * s / rs), mRow, mCol, true,
                    false);
            }
            ChangeSpan(mRow, mCol, false, s);
        }
        c = mCol - 1;
    }
    // Cells still inside the block now lie wholly within it, and none outside covers it, so the
    // rows can go without breaking a span.
    DeleteRowsEx(index, count);
}

// Each cell keeps the rows of its span that are not deleted; deleting row by row walked up
// to the cells above every deleted row, so a cell merged down over n empty rows cost n^2.
void TVDTableRows::DeleteEmptyRowsAtOnce() {
    const int32_t rowCount = GetRowCount();
    // keptBefore[r] counts the rows above r that stay, with the total in the extra last entry. The
    // rows a span keeps are then one subtraction, whatever its length.
    std::vector<int32_t> keptBefore(size_t(rowCount) + 1, 0);
    for (int32_t r = 0; r < rowCount; ++r) {
        const TVDTableRow &row = *Get(r);
        bool empty = true;
        for (int32_t c = 0; c < row.GetCount() && empty; ++c) {
            empty = row.Get(c) == nullptr;
        }
        keptBefore[size_t(r) + 1] = keptBefore[size_t(r)] + (empty ? 0 : 1);
    }
    if (keptBefore.back() == rowCount) {
        return;
    }
    for (int32_t r = 0; r < rowCount; ++r) {
        const TVDTableRow &row = *Get(r);
        for (int32_t c = 0; c < row.GetCount(); ++c) {
            if (TVDTableCellData *cell = row.Get(c)) {
                const int32_t end = std::min(rowCount, r + std::max(cell->FRowSpan, 1));
                // With three rows of which the middle one is empty, keptBefore is 0, 1, 1, 2. A
                // cell at row 0 with span 3 becomes 2 - 0 = 2, and with span 2 it becomes 1. The
                // result is at least 1, because the row holding the cell is itself not empty.
                cell->FRowSpan = keptBefore[size_t(end)] - keptBefore[size_t(r)];
            }
        }
    }
    std::vector<std::unique_ptr<TVDTableRow>> kept;
    kept.reserve(size_t(keptBefore.back()));
    // The grid is taken apart from the end, so the numbers of rows still to come don't change.
    // Kept rows are collected in reverse, which is why they are added back from rbegin; an empty
    // row is freed when its pointer goes out of scope.
    for (int32_t r = rowCount - 1; r >= 0; --r) {
        std::unique_ptr<TVDTableRow> row = DeleteAsPointer(r);
        if (keptBefore[size_t(r) + 1] > keptBefore[size_t(r)]) {
            kept.push_back(std::move(row));
        }
    }
    for (auto row = kept.rbegin(); row != kept.rend(); ++row) {
        TVDList::Add(std::move(*row));
    }
}

void TVDTableRows::DeleteCols(int32_t index, int32_t count, bool decreaseWidth) {
    const int32_t colCount = GetColCount();
    if (index < 0 || index >= colCount || count <= 0 || (index == 0 && count > colCount)) {
        InvalidIndex();
    }
    // From here the steps are those of DeleteRows turned by 90 degrees: cut cells that reach past
    // the right edge of the block, shorten those that begin left of it, then delete.
    count = std::min(count, colCount - index);
    const int32_t last = index + count - 1;
    int32_t r = GetRowCount() - 1;
    while (r >= 0) {
        int32_t mRow = 0;
        int32_t mCol = 0;
        const TVDTableCellData *main = GetMainCell(r, last, mRow, mCol);
        if (mCol >= index && mCol + main->GetColSpan() - 1 > last) {
            SplitColSpan(mRow, mCol, decreaseWidth, index + count);
        }
        r = mRow - 1;
    }
    r = GetRowCount() - 1;
    while (r >= 0) {
        int32_t mRow = 0;
        int32_t mCol = 0;
        const TVDTableCellData *main = GetMainCell(r, index, mRow, mCol);
        if (mCol < index) {
            const int32_t cs = main->GetColSpan();
            // With index 2 and count 2, a cell from column 1 with span 5 reaches column 5 and
            // keeps 3 columns; one with span 2 ends at column 2 and keeps 1. Its best width can be
            // scaled by the same ratio.
            const int32_t s = mCol + cs - 1 > last ? cs - count : index - mCol;
            if (decreaseWidth) {
                FTable->ChangeCellIntProperty(
                    -1, u"BestWidth", static_cast<int32_t>(int64_t{main->GetBestWidth()} * s / cs),
                    mRow, mCol, true, true);
            }
            ChangeSpan(mRow, mCol, true, s);
        }
        r = mRow - 1;
    }
    DeleteColsEx(index, count);
}

// ---- Public operations of the table ----

bool CloseInplaceEditorKeepingGrid(TVDTableItemInfo &table, bool deselect) {
    // The watch must exist before the editor closes, since it is what tells whether the table and
    // its grid came through the handlers. The table is not accessed again until the watch has
    // answered; the && in the return keeps that order.
    const TVDTableWatch watch(table);
    table.CloseInplaceEditor(true);
    if (deselect && watch.Stays()) {
        table.Deselect();
    }
    // A handler of the closing may have opened a cell again, which the change would move under
    // its editor: the change gives up.
    int32_t row = -1, col = -1;
    return watch.KeepsGrid() && !table.GetEditedCell(row, col);
}

void TVDTableItemInfo::InsertCols(int32_t index, int32_t count, int32_t copyIndex, bool select) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    // Checked before the editor is closed, so a wrong index throws with the edited cell still open
    // and the table unchanged.
    if (index < 0 || index > GetColCount() || copyIndex < -1 || copyIndex >= GetColCount()) {
        InvalidIndex();
    }
    if (!CloseInplaceEditorKeepingGrid(*this)) {
        return;
    }
    const bool kept = EditOperationKeepingGrid(
        *this, vdutTableInsertCols, [&] { FRows->InsertCols(index, count, copyIndex, false); });
    // The new columns are selected only if the grid is still the one the insertion left, as index
    // and count would otherwise name other columns.
    if (kept && select) {
        SelectCols(index, count);
    }
}

void TVDTableItemInfo::InsertRows(int32_t index, int32_t count, int32_t copyIndex, bool select) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (index < 0 || index > GetRowCount() || copyIndex < -1 || copyIndex >= GetRowCount()) {
        InvalidIndex();
    }
    if (!CloseInplaceEditorKeepingGrid(*this)) {
        return;
    }
    const bool kept = EditOperationKeepingGrid(
        *this, vdutTableInsertRows, [&] { FRows->InsertRows(index, count, copyIndex, false); });
    // As with columns, a grid changed by a handler leaves index and count without meaning, so no
    // selection is made.
    if (kept && select) {
        SelectRows(index, count);
    }
}

void TVDTableItemInfo::InsertColsLeft(int32_t count) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    // The column span comes before the row span in the argument list. All the callers here follow
    // that order, and since both have the same type the compiler would not notice a swap.
    if (!GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
        Beep();
        return;
    }
    InsertCols(leftCol, count, leftCol, true);
}

void TVDTableItemInfo::InsertColsRight(int32_t count) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (!GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
        Beep();
        return;
    }
    // For selected columns 2 to 4, leftCol is 2 and colSpan 3: the insertion is at 5 and copies
    // column 4, the last selected one. InsertColsLeft would insert at 2 and copy column 2.
    InsertCols(leftCol + colSpan, count, leftCol + colSpan - 1, true);
}

void TVDTableItemInfo::InsertRowsAbove(int32_t count) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (!GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
        Beep();
        return;
    }
    InsertRows(topRow, count, topRow, true);
}

void TVDTableItemInfo::InsertRowsBelow(int32_t count) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (!GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
        Beep();
        return;
    }
    // The new rows go just under the selection and copy its last row, so rows 1 and 2 selected
    // means inserting at 3 from row 2.
    InsertRows(topRow + rowSpan, count, topRow + rowSpan - 1, true);
}

void TVDTableItemInfo::DeleteRows(int32_t index, int32_t count, bool decreaseHeight) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (FRows->Empty()) {
        return;
    }
    if (index < 0 || index >= GetRowCount() || count <= 0 ||
        (index == 0 && count > GetRowCount())) {
        InvalidIndex();
    }
    int32_t row = -1;
    int32_t col = -1;
    // The edited position must be read before the editor closes. A row below the block is moved up
    // with its cell: row 7 becomes 4 when rows 2 to 4 are deleted. A row inside the block is left
    // as is and then names what moved into its place.
    GetEditedCell(row, col);
    if (row >= index + count) {
        row -= count;
    }
    if (!CloseInplaceEditorKeepingGrid(*this, true)) {
        return;
    }
    if (!EditOperation(vdutTableDeleteRows,
                       [&] { FRows->DeleteRows(index, count, decreaseHeight); })) {
        return;
    }
    // With no cell open, editing goes on where the rows were.
    if (row < 0) {
        row = index;
        col = 0;
    }
    // The row may now lie past the end, for instance after the last rows were deleted;
    // ReopenEditorNear clamps it and does nothing if no rows are left.
    ReopenEditorNear(*this, row, col);
}

void TVDTableItemInfo::DeleteCols(int32_t index, int32_t count, bool decreaseWidth) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (FRows->Empty()) {
        return;
    }
    if (index < 0 || index >= GetColCount() || count <= 0 ||
        (index == 0 && count > GetColCount())) {
        InvalidIndex();
    }
    int32_t row = -1;
    int32_t col = -1;
    GetEditedCell(row, col);
    // Only a column right of the block shifts; editing in column 5 goes on in column 3 after
    // columns 1 and 2 are deleted.
    if (col >= index + count) {
        col -= count;
    }
    if (!CloseInplaceEditorKeepingGrid(*this, true)) {
        return;
    }
    if (!EditOperation(vdutTableDeleteCols,
                       [&] { FRows->DeleteCols(index, count, decreaseWidth); })) {
        return;
    }
    if (row < 0) {
        row = 0;
        col = index;
    }
    ReopenEditorNear(*this, row, col);
}

void TVDTableItemInfo::DeleteSelectedRows() {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (!GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
        Beep();
        return;
    }
    DeleteRows(topRow, rowSpan, true);
}

void TVDTableItemInfo::DeleteSelectedCols() {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (!GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
        Beep();
        return;
    }
    DeleteCols(leftCol, colSpan, true);
}

void TVDTableItemInfo::DeleteEmptyCols() {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (FRows->Empty()) {
        return;
    }
    // Each deletion raises events whose handlers may free or restructure the table: the walk
    // goes on over the grid as they left it.
    const TVDTableWatch watch(*this);
    // Goes from right to left, so a deletion moves only columns already examined. A column counts
    // as empty when all its positions are null, that is, covered by cells starting further left,
    // so deleting it shortens spans and removes no content.
    for (int32_t c = GetColCount() - 1; c >= 0; --c) {
        bool empty = true;
        for (int32_t r = 0; r < GetRowCount() && empty; ++r) {
            empty = GetCells(r, c) == nullptr;
        }
        if (empty) {
            DeleteCols(c, 1, false);
            if (!watch.Stays()) {
                return;
            }
            // Handlers may have removed more columns. If c was 5 and 3 columns are left, c becomes
            // 3 and the loop's decrement continues at 2, the last one.
            c = std::min(c, GetColCount());
        }
    }
}

void TVDTableItemInfo::DeleteEmptyRows() {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    // A table a reader builds has no editor, undo or selection that deleting row by row tells.
    if (FBuildingOutsideDocument) {
        FRows->DeleteEmptyRowsAtOnce();
        return;
    }
    const TVDTableWatch watch(*this);
    for (int32_t r = GetRowCount() - 1; r >= 0; --r) {
        // This reference is good only until DeleteRows below, which may destroy the row, so it is
        // bound anew on each pass.
        const TVDTableRow &row = *FRows->Get(r);
        bool empty = true;
        for (int32_t c = 0; c < row.GetCount() && empty; ++c) {
            empty = row.Get(c) == nullptr;
        }
        if (empty) {
            DeleteRows(r, 1, false);
            if (!watch.Stays()) {
                return;
            }
            r = std::min(r, GetRowCount());
        }
    }
}

bool TVDTableItemInfo::CanDeletePartiallySelected() {
    if (!FOptions.Contains(vdtoEditing)) {
        return false;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    // Without a selection, or outside an editor, there is no cell to ask and the answer is yes.
    // Otherwise one selected cell that can't be cleared is enough to refuse the whole deletion.
    if (!GetNormalizedSelectionBounds(false, topRow, leftCol, colSpan, rowSpan) || !IsInEditor()) {
        return true;
    }
    for (int32_t r = topRow; r < topRow + rowSpan; ++r) {
        for (int32_t c = leftCol; c < leftCol + colSpan; ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (cell && IsCellSelected(r, c) && !cell->CanClearCell()) {
                return false;
            }
        }
    }
    return true;
}

void TVDTableItemInfo::DeletePartiallySelected() {
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (!GetNormalizedSelectionBounds(false, topRow, leftCol, colSpan, rowSpan) || !CanChange()) {
        return;
    }
    // The application's OnCellEditing may free the table (a document cleared) or change its
    // grid: the positions reckoned would name other cells or none.
    const TVDTableWatch watch(*this);
    std::vector<std::pair<int32_t, int32_t>> positions;
    for (int32_t r = topRow; r < topRow + rowSpan; ++r) {
        for (int32_t c = leftCol; c < leftCol + colSpan; ++c) {
            if (!GetCells(r, c) || !IsCellSelected(r, c)) {
                continue;
            }
            // Permission is asked for all cells before any is changed. Cells that are refused are
            // left out and the rest are cleared together in one operation.
            const bool allowed = DoCellEditing(r, c, true);
            if (!watch.KeepsGrid()) {
                return;
            }
            if (allowed) {
                positions.emplace_back(r, c);
            }
        }
    }
    if (positions.empty()) {
        return;
    }
    // A cell to clear goes into the undo record (freed with it): no editor may stay on it.
    int32_t row = -1;
    int32_t col = -1;
    // The editor is closed only if its cell is among those to clear. The positions collected stay
    // usable because the helper returns false when closing changed the grid.
    if (GetEditedCell(row, col) &&
        std::find(positions.begin(), positions.end(), std::make_pair(row, col)) !=
            positions.end() &&
        !CloseInplaceEditorKeepingGrid(*this)) {
        return;
    }
    EditOperation(vdutDelete, [&] { FRows->ClearCells(positions); });
}

// The rows were filled without undo: the record's undo empties them (as a redone clear would),
// and its redo, the opposite record, puts the same cells back with their content.
void TVDTableItemInfo::DoAfterFillingRows(int32_t row, int32_t count) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (count <= 0 || row < 0 || row >= GetRowCount()) {
        return;
    }
    count = std::min(count, GetRowCount() - row);
    // A handler of the insertion may have opened a cell of the new rows: what the application
    // wrote into the cell lies beside its editor's items, which the editor alone lays out. The
    // close puts them together, as the document saves them, and the table lays the cell out;
    // the record's undo empties the cell, on which no editor may stay either.
    int32_t editedRow = -1;
    int32_t editedCol = -1;
    if (GetEditedCell(editedRow, editedCol) && editedRow >= row && editedRow < row + count &&
        !CloseInplaceEditorKeepingGrid(*this)) {
        return;
    }
    // Only positions that hold a cell are listed, as covered ones have no content to empty or put
    // back. Without any, no undo group is opened.
    std::vector<int32_t> rows, cols;
    for (int32_t r = row; r < row + count; ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            if (GetCells(r, c)) {
                rows.push_back(r);
                cols.push_back(c);
            }
        }
    }
    if (rows.empty()) {
        return;
    }
    BeginUndoGroup(vdutDelete);
    {
        // The group is ended on leaving this block, also when an exception is thrown, and so
        // before NotifyChanged reports the change.
        const rtl::TScopeExit finish([this]() noexcept { EndUndoGroup(); });
        if (auto *ui = vizivodu::AddGridUndo<TVDUndoCellsClear>(*this, true, true)) {
            ui->RowList = std::move(rows);
            ui->ColList = std::move(cols);
            // Unlike in ClearCells, no content is detached into the record, since the cells keep
            // theirs; the flag is set to mark this record as the opposite one.
            ui->Flag = true;
        }
    }
    NotifyChanged();
}

} // namespace vizivodu
