// The table's grid records: each pair runs a grid primitive or its inverse, and the inverses
// themselves (freeing and restoring rows and columns, cell positions, spans, cleared cells).
#include "vizivodu/tables/VDTable_Undo.h"

#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Leaving.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The opposite record of a Flag pair: the other flag, the same size flags.
template <class T> T *Opposite(TVDEditVDData &vdData, const T &record) {
    // Null when no record is made, which the callers allow for: they test the result before
    // filling it in, and the grid change runs either way.
    T *opposite = AddTableUndoInfo<T>(vdData, record.ItemNo, true, true);
    if (opposite) {
        // The Undo methods branch on Flag, so the pair alternates. A row record with Flag false
        // frees its rows and leaves one with Flag true, which inserts them again when its turn
        // comes.
        opposite->Flag = !record.Flag;
    }
    return opposite;
}

} // namespace

// Detached rows that the record still holds are owned by the unique_ptrs in Rows and are destroyed
// with it.
TVDUndoDeleteRows::~TVDUndoDeleteRows() = default;

TCustomVDUndoWithCells::~TCustomVDUndoWithCells() = default;

// Needs no Flag, because setting a span is its own inverse: the opposite record stores the span
// the cell has now. With a present column span of 3 and OldSpan 1, the opposite gets 3 and the
// cell goes to 1; running the opposite swaps them back.
void TVDUndoSpan::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    TVDTableCellData *cell = t.GetCells(Row, Col);
    // Filled in before ChangeSpan below, which overwrites the span read here.
    if (auto *opposite = AddTableUndoInfo<TVDUndoSpan>(vdData, ItemNo, true, true)) {
        opposite->IsColSpan = IsColSpan;
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->OldSpan = IsColSpan ? cell->GetColSpan() : cell->GetRowSpan();
    }
    t.GetRows().ChangeSpan(Row, Col, IsColSpan, OldSpan);
    // Let go by hand so that Changed runs after the scope has ended and not inside it. The Undo
    // methods below end in the same order, and none of them touches the table after Changed.
    performing.LetGo();
    t.Changed();
}

// The record carries only a position and a count. Rows put back by it are therefore empty; rows
// whose content must return go through TVDUndoDeleteRows, which keeps the row objects.
void TVDUndoInsertTableRows::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    if (auto *opposite = Opposite(vdData, *this)) {
        opposite->Row = Row;
        opposite->Count = Count;
    }
    if (Flag) {
        t.GetRows().InsertEmptyRows(Row, Count);
    } else {
        t.GetRows().FreeRows(Row, Count);
    }
    performing.LetGo();
    t.Changed();
}

// Works on one position of one row. The other rows keep their number of positions, unlike the row
// and column records.
void TVDUndoInsertTableCell::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    if (auto *opposite = Opposite(vdData, *this)) {
        opposite->Row = Row;
        opposite->Col = Col;
    }
    if (Flag) {
        t.GetRows().Get(Row)->Insert(Col);
    } else {
        // KeepCell needs the cell still standing at Col, so it comes before Delete. Its result is
        // not used, because the position itself goes whether or not the cell was kept.
        TVDLeavingCells::KeepCell(t.GetRows(), *t.GetRows().Get(Row), Col);
        t.GetRows().Get(Row)->Delete(Col);
    }
    performing.LetGo();
    t.Changed();
}

// Flag true lets the cell spread over the empty cells to its right; Flag false takes its span back
// to 1 and fills the uncovered positions with new cells.
void TVDUndoSpreadOverEmptyCells::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    if (auto *opposite = Opposite(vdData, *this)) {
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->ColSpan = ColSpan;
    }
    if (Flag) {
        t.GetRows().SpreadOverEmptyCells(Row, Col, ColSpan);
    } else {
        t.GetRows().UnspreadCell(Row, Col, ColSpan);
    }
    performing.LetGo();
    t.Changed();
}

// Only the area is recorded, not the cells. The inverse creates fresh ones, which is enough
// because those freed were empty.
void TVDUndoFreeEmptyCell::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    if (auto *opposite = Opposite(vdData, *this)) {
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->ColSpan = ColSpan;
        opposite->RowSpan = RowSpan;
    }
    if (Flag) {
        // The grid methods take the row span before the column span here, while DoMergeCells and
        // UndoMergeCells take the columns first. Both are int32_t, so a swap would compile
        // unnoticed.
        t.GetRows().FreeCells(Row, Col, RowSpan, ColSpan);
    } else {
        t.GetRows().CreateCells(Row, Col, RowSpan, ColSpan);
    }
    performing.LetGo();
    t.Changed();
}

// Inserts or deletes whole positions, shifting what follows in each row, whereas
// TVDUndoFreeEmptyCell fills or empties positions that stay where they are.
void TVDUndoInsertEmptyCell::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    if (auto *opposite = Opposite(vdData, *this)) {
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->ColCount = ColCount;
        opposite->RowCount = RowCount;
    }
    if (Flag) {
        t.GetRows().InsertEmptyCells(Row, Col, RowCount, ColCount);
    } else {
        t.GetRows().DeleteCellPositions(Row, Col, RowCount, ColCount);
    }
    performing.LetGo();
    t.Changed();
}

// Adds its record directly instead of through Opposite, because the last size flag is false here
// and Opposite always passes true. Flag must then be negated by hand.
void TVDUndoCellSpitHorz::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    if (auto *opposite = AddTableUndoInfo<TVDUndoCellSpitHorz>(vdData, ItemNo, true, false)) {
        opposite->Flag = !Flag;
        opposite->DecreaseHeight = DecreaseHeight;
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->Row2 = Row2;
        opposite->OldBestHeight = OldBestHeight;
    }
    // Each direction reads its own part of the record: the split uses DecreaseHeight, the join
    // uses OldBestHeight. Both are copied to the opposite, so a chain of undo and redo loses
    // neither.
    if (Flag) {
        t.GetRows().SplitRowSpan(Row, Col, DecreaseHeight, Row2);
    } else {
        t.GetRows().JoinRowSpan(Row, Col, OldBestHeight, Row2);
    }
    performing.LetGo();
    t.Changed();
}

// The column counterpart of TVDUndoCellSpitHorz, with widths for heights and Col2 for Row2. Its
// size flags are those of Opposite.
void TVDUndoCellSpitVert::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    if (auto *opposite = Opposite(vdData, *this)) {
        opposite->DecreaseWidth = DecreaseWidth;
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->Col2 = Col2;
        opposite->OldBestWidth = OldBestWidth;
    }
    if (Flag) {
        t.GetRows().SplitColSpan(Row, Col, DecreaseWidth, Col2);
    } else {
        t.GetRows().JoinColSpan(Row, Col, OldBestWidth, Col2);
    }
    performing.LetGo();
    t.Changed();
}

// The row objects travel between the grid and the records. A record with Flag false owns the rows
// and gives them back; one with Flag true owns none and fills its opposite with those it takes
// out.
void TVDUndoDeleteRows::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    TVDUndoDeleteRows *opposite = Opposite(vdData, *this);
    if (opposite) {
        opposite->Row = Row;
        opposite->Count = Count;
    }
    if (!Flag) {
        // Empties Rows, so this record can restore only once. The opposite made above takes the
        // rows out again later.
        t.GetRows().RestoreRows(Row, Rows);
    } else if (opposite) {
        opposite->Rows = t.GetRows().DetachRows(Row, Count, opposite);
    } else {
        // With no opposite record nobody would own detached rows, so they are freed in the
        // ordinary way.
        t.GetRows().FreeRows(Row, Count);
    }
    performing.LetGo();
    t.Changed();
}

void TVDUndoDeleteCols::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    TVDUndoDeleteCols *opposite = Opposite(vdData, *this);
    if (opposite) {
        opposite->Col = Col;
        opposite->Count = Count;
    }
    // RestoreCols empties CellsList as it moves the cells back into the grid.
    if (!Flag) {
        t.GetRows().RestoreCols(Col, CellsList);
    } else {
        // Called even when opposite is null. DetachCols then drops the cells itself and returns an
        // empty list, so no separate branch for freeing is needed.
        auto cells = t.GetRows().DetachCols(Col, Count, opposite);
        if (opposite) {
            opposite->CellsList = std::move(cells);
        }
    }
    performing.LetGo();
    t.Changed();
}

// RowList and ColList are parallel: entry i of both names one cell, and CellsList holds the cell
// taken from there. The opposite gets copies of the positions, since both directions need them,
// but the cells are moved.
void TVDUndoCellsClear::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    TVDUndoCellsClear *opposite = Opposite(vdData, *this);
    if (opposite) {
        opposite->RowList = RowList;
        opposite->ColList = ColList;
    }
    if (!Flag) {
        t.GetRows().RestoreClearedCells(CellsList, RowList, ColList);
    } else {
        std::vector<std::pair<int32_t, int32_t>> positions;
        // Stops at the shorter list, so a position lacking its row or its column is left out.
        for (size_t i = 0; i < RowList.size() && i < ColList.size(); ++i) {
            positions.emplace_back(RowList[i], ColList[i]);
        }
        if (opposite) {
            // Fills the opposite's CellsList in the order of positions, which is the order
            // RestoreClearedCells pairs them in again.
            t.GetRows().ClearCellsDetaching(positions, opposite->CellsList, opposite);
        } else {
            t.GetRows().ClearCells(positions);
        }
    }
    performing.LetGo();
    t.Changed();
}

TVDUndoMerge::~TVDUndoMerge() = default;

// The merge uses the new spans, its inverse the old spans and best width. All of them are copied
// so that the opposite can run in its turn.
void TVDUndoMerge::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    TVDUndoMerge *opposite = Opposite(vdData, *this);
    if (opposite) {
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->OldColSpan = OldColSpan;
        opposite->OldRowSpan = OldRowSpan;
        opposite->NewColSpan = NewColSpan;
        opposite->NewRowSpan = NewRowSpan;
        opposite->OldBestWidth = OldBestWidth;
    }
    if (Flag) {
        // The opposite, possibly null, goes along because the fields copied above do not include
        // MergedItemsList, which the inverse needs.
        t.GetRows().DoMergeCells(Row, Col, NewColSpan, NewRowSpan, true, opposite);
    } else {
        t.GetRows().UndoMergeCells(Row, Col, OldColSpan, OldRowSpan, MergedItemsList, OldBestWidth);
    }
    performing.LetGo();
    t.Changed();
}

// Both directions work from numbers alone: no cells or items are stored in the record, only the
// spans and best sizes to put back.
void TVDUndoUnmerge::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDTableUndoScope performing(t);
    if (auto *opposite = Opposite(vdData, *this)) {
        opposite->UnmergeCols = UnmergeCols;
        opposite->UnmergeRows = UnmergeRows;
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->OldColSpan = OldColSpan;
        opposite->OldRowSpan = OldRowSpan;
        opposite->OldBestHeight = OldBestHeight;
        opposite->OldBestWidth = OldBestWidth;
    }
    if (Flag) {
        t.GetRows().DoUnmergeCell(Row, Col, UnmergeRows, UnmergeCols);
    } else {
        // Takes the column span before the row span and the width before the height, whereas
        // DoUnmergeCell above takes rows before columns.
        t.GetRows().UndoUnmergeCell(Row, Col, OldColSpan, OldRowSpan, OldBestWidth, OldBestHeight);
    }
    performing.LetGo();
    t.Changed();
}

// ---- The inverse primitives ----

void TVDTableRows::FreeRows(int32_t index, int32_t count) {
    // True means the rows have been taken over, so the loop below must not run: it would delete
    // the rows that moved up to index.
    if (TVDLeavingCells::KeepRows(*this, index, count)) {
        return;
    }
    // The index stays the same because the following rows move up after each Delete. FreeRows(2,
    // 3) removes what were rows 2, 3 and 4.
    for (int32_t i = 0; i < count; ++i) {
        Delete(index);
    }
}

// The caller becomes the owner of the rows, which come in order from top to bottom, as RestoreRows
// expects them.
std::vector<std::unique_ptr<TVDTableRow>> TVDTableRows::DetachRows(int32_t index, int32_t count,
                                                                   TVDUndoInfo *record) {
    // The cells leave the document's lists while they can still reach them.
    CellsToUndoList(index, 0, record, count, GetColCount());
    std::vector<std::unique_ptr<TVDTableRow>> rows;
    for (int32_t i = 0; i < count; ++i) {
        // Always taken at index, since each extraction moves the next row up to it.
        std::unique_ptr<TVDTableRow> row = ExtractAt(index);
        // A kept row may outlive the table.
        row->FRows = nullptr;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Row i of the list goes to index + i: three rows restored at 2 become rows 2, 3 and 4. Only when
// all stand in the grid are their cells told, because CellsFromUndoList finds them by position.
void TVDTableRows::RestoreRows(int32_t index, std::vector<std::unique_ptr<TVDTableRow>> &rows) {
    const auto count = static_cast<int32_t>(rows.size());
    for (int32_t i = 0; i < count; ++i) {
        InsertRow(index + i, std::move(rows[static_cast<size_t>(i)]));
    }
    // The moves left null pointers behind; clearing leaves the record's list empty instead of full
    // of them.
    rows.clear();
    CellsFromUndoList(index, 0, count, GetColCount());
}

// Returns the cells row by row and, within a row, from the last column to the first. For columns 1
// and 2 of a table with two rows the order is (0,2), (0,1), (1,2), (1,1). RestoreCols relies on
// it.
std::vector<std::unique_ptr<TVDTableCellData>>
TVDTableRows::DetachCols(int32_t index, int32_t count, TVDUndoInfo *record) {
    CellsToUndoList(0, index, record, GetRowCount(), count);
    std::vector<std::unique_ptr<TVDTableCellData>> cells;
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        TVDTableRow *row = Get(r);
        // Going from right to left keeps the remaining indexes valid, since Delete shifts only the
        // positions after c.
        for (int32_t c = index + count - 1; c >= index; --c) {
            // Released first, so that Delete removes an empty position and does not take the cell
            // with it.
            std::unique_ptr<TVDTableCellData> cell = row->ReleaseCell(c);
            row->Delete(c);
            // Null cells, at positions without one of their own, are stored too. Every row then
            // gives exactly count entries, which RestoreCols needs to divide the list. Without a
            // record the cell is freed here.
            if (record) {
                cells.push_back(std::move(cell));
            }
        }
    }
    return cells;
}

void TVDTableRows::RestoreCols(int32_t index,
                               std::vector<std::unique_ptr<TVDTableCellData>> &cells) {
    const int32_t rowCount = GetRowCount();
    // The column count is derived, not stored: 6 cells in 3 rows make 2 per row. The table must
    // therefore have as many rows as when the cells were detached. A table without rows gives 0
    // and avoids the division.
    const size_t perRow = rowCount > 0 ? cells.size() / static_cast<size_t>(rowCount) : 0;
    for (int32_t r = 0; r < rowCount; ++r) {
        TVDTableRow *row = Get(r);
        // Taken from the last column to the first, so inserting each at index restores them.
        for (size_t k = 0; k < perRow; ++k) {
            // With index 1 and a row's entries for columns 2 and 1, the first goes in at 1 and the
            // second, also inserted at 1, pushes it on to 2.
            row->InsertCell(index, std::move(cells[static_cast<size_t>(r) * perRow + k]));
        }
    }
    cells.clear();
    CellsFromUndoList(0, index, rowCount, static_cast<int32_t>(perRow));
}

// The cells stay in the grid; the caller takes them out afterwards. Positions without a cell, such
// as those covered by a span, are skipped. undoInfo is passed on as it is, also when null.
void TVDTableRows::CellsToUndoList(int32_t row, int32_t col, TVDUndoInfo *undoInfo,
                                   int32_t rowCount, int32_t colCount) {
    for (int32_t r = row; r < row + rowCount; ++r) {
        for (int32_t c = col; c < col + colCount; ++c) {
            if (TVDTableCellData *cell = Cell(r, c)) {
                cell->MovingToUndoList(undoInfo);
            }
        }
    }
}

void TVDTableRows::CellsFromUndoList(int32_t row, int32_t col, int32_t rowCount, int32_t colCount) {
    // In document order, so each item that joins a list finds the ones before it listed.
    for (int32_t r = row; r < row + rowCount; ++r) {
        TVDTableRow *target = Get(r);
        for (int32_t c = col; c < col + colCount; ++c) {
            if (TVDTableCellData *cell = target->Get(c)) {
                // The cell is given its row before its items rejoin their lists, so that they can
                // reach the table through it.
                cell->FList = target;
                cell->MovingFromUndoList();
            }
        }
    }
}

void TVDTableRows::DeleteCellPositions(int32_t row, int32_t col, int32_t rowCount,
                                       int32_t colCount) {
    for (int32_t r = row; r < row + rowCount; ++r) {
        // Deletes at col each time, because the rest of the row moves left: two positions at 1
        // from A B C D leave A D.
        for (int32_t i = 0; i < colCount; ++i) {
            TVDLeavingCells::KeepCell(*this, *Get(r), col);
            Get(r)->Delete(col);
        }
    }
}

// Puts new cells into positions that already exist and shifts nothing, so the area must lie within
// the grid.
void TVDTableRows::CreateCells(int32_t row, int32_t col, int32_t rowCount, int32_t colCount) {
    for (int32_t r = row; r < row + rowCount; ++r) {
        TVDTableRow *target = Get(r);
        for (int32_t c = col; c < col + colCount; ++c) {
            target->Put(c, FTable->CreateCell(target));
        }
    }
}

// The span becomes 1, and each position it covered gets a cell again: for col 2 and colSpan 3,
// columns 3 and 4.
void TVDTableRows::UnspreadCell(int32_t row, int32_t col, int32_t colSpan) {
    TVDTableRow *r = Get(row);
    r->Get(col)->FColSpan = 1;
    for (int32_t c = col + 1; c < col + colSpan; ++c) {
        r->Put(c, FTable->CreateCell(r));
    }
}

void TVDTableRows::JoinRowSpan(int32_t row, int32_t col, TVDStyleLength oldBestHeight,
                               int32_t row2) {
    TVDTableCellData *cell = Cell(row, col);
    // Read before the second cell leaves the grid below. Parts spanning 1 and 2 rows join into a
    // span of 3.
    cell->FRowSpan += Cell(row2, col)->GetRowSpan();
    cell->FBestHeight = oldBestHeight;
    // The position stays in the row, now covered by the joined span, and must hold no cell. It is
    // emptied here only when KeepCell has not taken the cell.
    if (!TVDLeavingCells::KeepCell(*this, *Get(row2), col)) {
        Get(row2)->Put(col, nullptr);
    }
}

void TVDTableRows::JoinColSpan(int32_t row, int32_t col, TVDHTMLLength oldBestWidth, int32_t col2) {
    TVDTableCellData *cell = Cell(row, col);
    // As in JoinRowSpan, the other part's span is added while its cell still stands: 2 columns and
    // 1 column make 3.
    cell->FColSpan += Cell(row, col2)->GetColSpan();
    cell->FBestWidth = oldBestWidth;
    if (!TVDLeavingCells::KeepCell(*this, *Get(row), col2)) {
        Get(row)->Put(col2, nullptr);
    }
}

// Each position must hold a cell. The old cell goes to the end of cells and an empty one with its
// look, spans and bounds takes its place, so the shape of the grid does not change.
void TVDTableRows::ClearCellsDetaching(const std::vector<std::pair<int32_t, int32_t>> &positions,
                                       std::vector<std::unique_ptr<TVDTableCellData>> &cells,
                                       TVDUndoInfo *record) {
    auto *main = dynamic_cast<TCustomVDFormattedData *>(FMainVDData);
    for (const auto &[r, c] : positions) {
        TVDTableRow *row = Get(r);
        TVDTableCellData &old = *row->Get(c);
        // Kept by the record, the cell comes back by undo neither marked as selected nor with
        // a text selection of its own.
        old.Deselect(nullptr, true);
        old.State.Exclude(vdstCompletelySelected);
        std::unique_ptr<TVDTableCellData> fresh = FTable->CreateCell(row);
        fresh->AssignAttributesFrom(old, true, 1, 1);
        fresh->FOpacity = old.FOpacity;
        // The spans are set here so that the positions the old cell covered stay covered by the
        // new one.
        fresh->FColSpan = old.GetColSpan();
        fresh->FRowSpan = old.GetRowSpan();
        fresh->CopyBounds(old);
        // Read from the old cell while it still has its items, so that text typed into the emptied
        // cell starts with the styles of its former beginning.
        const int32_t styleNo = old.GetFirstTextStyleNo(true);
        const int32_t paraNo = old.GetFirstParaStyleNo();
        fresh->ResetToEmptyParagraph(styleNo, paraNo);
        // Told while it still stands in the grid, so that its items can leave their lists.
        old.MovingToUndoList(record);
        // Taken before fresh is moved into the row, after which fresh is null.
        TVDTableCellData *replacement = fresh.get();
        cells.push_back(row->ReleaseCell(c));
        row->Put(c, std::move(fresh));
        // The old cell lives on in cells, so its address can still be compared. If it was the
        // chosen one, the document must point to the cell now in the grid instead of the one the
        // record holds.
        if (main && main->GetChosenVDData() == &old) {
            main->SilentReplaceChosenVDData(replacement);
        }
    }
}

void TVDTableRows::RestoreClearedCells(std::vector<std::unique_ptr<TVDTableCellData>> &cells,
                                       const std::vector<int32_t> &rowList,
                                       const std::vector<int32_t> &colList) {
    auto *main = dynamic_cast<TCustomVDFormattedData *>(FMainVDData);
    // Cells and positions pair up by index only as far as all three lists reach.
    const size_t n = std::min({cells.size(), rowList.size(), colList.size()});
    for (size_t i = 0; i < n; ++i) {
        // A plain pointer, because cells[i] is null once Put has taken the cell, and
        // MovingFromUndoList is called after that.
        TVDTableCellData *cell = cells[i].get();
        TVDTableRow *row = Get(rowList[i]);
        // Compared while the empty cell still stands there; after KeepCell and Put the position no
        // longer leads to it.
        if (main && main->GetChosenVDData() == row->Get(colList[i])) {
            main->SilentReplaceChosenVDData(cell);
        }
        // The empty cell standing in its place leaves as a dropped one: the end of its paragraph
        // is told once the grid is whole.
        TVDLeavingCells::KeepCell(*this, *row, colList[i]);
        row->Put(colList[i], std::move(cells[i]));
        // Called with the cell already in the grid, the reverse of the order in
        // ClearCellsDetaching.
        cell->MovingFromUndoList();
    }
    cells.clear();
}

// The table takes ownership of the new record. The returned pointer is the table's, and the cast
// back to T relies on it being the record just made, or null.
template <class T> T *AddGridUndo(TVDTableItemInfo &table, bool affectSize, bool affectWidth) {
    return static_cast<T *>(table.AddGridUndo(std::make_unique<T>(), affectSize, affectWidth));
}

// The template's body is in this source file only, so other units can link just the instantiations
// listed here. A new record type used with AddGridUndo needs its own line, or the program fails to
// link.
template TVDUndoSpan *AddGridUndo<TVDUndoSpan>(TVDTableItemInfo &, bool, bool);
template TVDUndoInsertTableRows *AddGridUndo<TVDUndoInsertTableRows>(TVDTableItemInfo &, bool,
                                                                     bool);
template TVDUndoInsertTableCell *AddGridUndo<TVDUndoInsertTableCell>(TVDTableItemInfo &, bool,
                                                                     bool);
template TVDUndoSpreadOverEmptyCells *AddGridUndo<TVDUndoSpreadOverEmptyCells>(TVDTableItemInfo &,
                                                                               bool, bool);
template TVDUndoFreeEmptyCell *AddGridUndo<TVDUndoFreeEmptyCell>(TVDTableItemInfo &, bool, bool);
template TVDUndoInsertEmptyCell *AddGridUndo<TVDUndoInsertEmptyCell>(TVDTableItemInfo &, bool,
                                                                     bool);
template TVDUndoCellSpitHorz *AddGridUndo<TVDUndoCellSpitHorz>(TVDTableItemInfo &, bool, bool);
template TVDUndoCellSpitVert *AddGridUndo<TVDUndoCellSpitVert>(TVDTableItemInfo &, bool, bool);
template TVDUndoDeleteRows *AddGridUndo<TVDUndoDeleteRows>(TVDTableItemInfo &, bool, bool);
template TVDUndoMerge *AddGridUndo<TVDUndoMerge>(TVDTableItemInfo &, bool, bool);
template TVDUndoUnmerge *AddGridUndo<TVDUndoUnmerge>(TVDTableItemInfo &, bool, bool);
template TVDUndoDeleteCols *AddGridUndo<TVDUndoDeleteCols>(TVDTableItemInfo &, bool, bool);
template TVDUndoCellsClear *AddGridUndo<TVDUndoCellsClear>(TVDTableItemInfo &, bool, bool);
template TVDUndoChangeEmptyCellStyles *AddGridUndo<TVDUndoChangeEmptyCellStyles>(TVDTableItemInfo &,
                                                                                 bool, bool);

} // namespace vizivodu
