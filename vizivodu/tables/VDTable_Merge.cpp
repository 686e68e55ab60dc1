// Merging a rectangle of cells into one, unmerging merged cells and splitting cells into
// several columns or rows; the public table operations built on them.
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Leaving.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDMovedItems.h"
#include "vizivodu/tables/VDTable_Undo.h"
#include "vizivodu/tables/VDTable_p.h"
#include "vizivodu/viewer/VDQuietItemMoves.h"

#include <algorithm>
#include <set>

namespace vizivodu {

// ---- Merging ----

bool TVDTableRows::CheckMergeParameters(int32_t topRow, int32_t leftCol, int32_t &colSpan,
                                        int32_t &rowSpan) {
    // Spans that reach past the grid are cut, and the caller gets the cut values back through the
    // references: with 5 rows, topRow 3 and rowSpan 4 give rowSpan 2. The column limit comes from
    // the count of positions in topRow.
    if (topRow + rowSpan > GetRowCount()) {
        rowSpan = GetRowCount() - topRow;
    }
    const int32_t positions = Get(topRow)->GetCount();
    if (leftCol + colSpan > positions) {
        colSpan = positions - leftCol;
    }
    // A rectangle of one position is quietly no merge. This comes before the test for bad spans,
    // so 1 by 0 returns false, while 3 by 0 goes on and throws.
    if (colSpan < 2 && rowSpan < 2) {
        return false;
    }
    if (colSpan < 1 || rowSpan < 1) {
        throw EViziVoduError("Parameters for cell merging are not correct");
    }
    // False when the corner position is covered by another cell, or when the corner cell already
    // spans the rectangle: a 2 by 3 cell asked to become 2 by 2 is left alone.
    const TVDTableCellData *corner = Cell(topRow, leftCol);
    return corner && !(corner->GetRowSpan() >= rowSpan && corner->GetColSpan() >= colSpan);
}

bool TVDTableRows::IsMergeLeavingRowsAndCols(int32_t topRow, int32_t leftCol, int32_t colSpan,
                                             int32_t rowSpan) {
    const int32_t rowCount = GetRowCount();
    const int32_t colCount = GetColCount();
    // A column whose cells would all be absorbed would have no cell beginning in it after the
    // merge. One cell beginning in that column above or below the rectangle is enough to keep it.
    auto columnHasOwnCellOutside = [&](int32_t c) {
        for (int32_t r = 0; r < rowCount; ++r) {
            if ((r < topRow || r >= topRow + rowSpan) && Cell(r, c)) {
                return true;
            }
        }
        return false;
    };
    auto rowHasOwnCellOutside = [&](int32_t r) {
        for (int32_t c = 0; c < colCount; ++c) {
            if ((c < leftCol || c >= leftCol + colSpan) && Cell(r, c)) {
                return true;
            }
        }
        return false;
    };
    // The first column and the first row are not tested, since the merged cell itself begins
    // there. Merging columns 0 and 1 over the full height fails at column 1, which has no row left
    // outside the rectangle.
    for (int32_t c = leftCol + 1; colSpan > 1 && c < leftCol + colSpan; ++c) {
        if (!columnHasOwnCellOutside(c)) {
            return false;
        }
    }
    for (int32_t r = topRow + 1; rowSpan > 1 && r < topRow + rowSpan; ++r) {
        if (!rowHasOwnCellOutside(r)) {
            return false;
        }
    }
    return true;
}

bool TVDTableRows::CanMergeCells(int32_t topRow, int32_t leftCol, int32_t colSpan, int32_t rowSpan,
                                 bool allowMergeRC) {
    // The spans are this method's own copies, so the cut made here does not reach the caller;
    // MergeCells cuts its own before it asks.
    if (!CheckMergeParameters(topRow, leftCol, colSpan, rowSpan)) {
        return false;
    }
    // A merged cell answers at each position it covers, so the set counts distinct cells and not
    // positions.
    std::set<const TVDTableCellData *> cells;
    for (int32_t r = topRow; r < topRow + rowSpan; ++r) {
        for (int32_t c = leftCol; c < leftCol + colSpan; ++c) {
            int32_t mRow = 0;
            int32_t mCol = 0;
            const TVDTableCellData *cell = GetMainCell(r, c, mRow, mCol);
            // A cell that sticks out of the rectangle on any side refuses the merge, as it would
            // have to be cut in two.
            if (mRow < topRow || mCol < leftCol || mRow + cell->GetRowSpan() > topRow + rowSpan ||
                mCol + cell->GetColSpan() > leftCol + colSpan) {
                return false;
            }
            cells.insert(cell);
        }
    }
    // When whole rows or columns may be swallowed, two distinct cells suffice. Otherwise the rows
    // and columns inside must keep a cell of their own outside the rectangle.
    if (allowMergeRC) {
        return cells.size() >= 2;
    }
    return IsMergeLeavingRowsAndCols(topRow, leftCol, colSpan, rowSpan);
}

void TVDTableRows::MergeCells(int32_t topRow, int32_t leftCol, int32_t colSpan, int32_t rowSpan,
                              bool allowMergeRC, bool changeBestWidth) {
    // Nothing to merge ends here in silence; a rectangle that could be merged but breaks a rule
    // gets the beep below.
    if (!CheckMergeParameters(topRow, leftCol, colSpan, rowSpan)) {
        return;
    }
    if (!CanMergeCells(topRow, leftCol, colSpan, rowSpan, allowMergeRC)) {
        FTable->Beep();
        return;
    }
    // The record takes the main cell's old spans and best width now, because DoMergeCells
    // overwrites them. Without a record the merge still runs, and the absorbed cells are then not
    // stored for undo.
    TVDUndoMerge *record = AddGridUndo<TVDUndoMerge>(*FTable, true, true);
    if (record) {
        const TVDTableCellData *main = Cell(topRow, leftCol);
        record->Row = topRow;
        record->Col = leftCol;
        record->OldColSpan = main->GetColSpan();
        record->OldRowSpan = main->GetRowSpan();
        record->NewColSpan = colSpan;
        record->NewRowSpan = rowSpan;
        record->OldBestWidth = main->GetBestWidth();
    }
    DoMergeCells(topRow, leftCol, colSpan, rowSpan, changeBestWidth, record);
}

void TVDTableRows::DoMergeCells(int32_t topRow, int32_t leftCol, int32_t colSpan, int32_t rowSpan,
                                bool changeBestWidth, TVDUndoMerge *record) {
    TVDTableCellData *main = Cell(topRow, leftCol);
    // Computed before the loop, while the cells whose widths are summed still stand in the grid.
    if (changeBestWidth) {
        main->FBestWidth = GetMergedBestWidth(topRow, leftCol, colSpan, rowSpan);
    }
    // Cells are absorbed row by row, left to right, so the main cell's items end up in that order.
    // UndoMergeCells relies on it when it takes them back from the end.
    for (int32_t r = topRow; r < topRow + rowSpan; ++r) {
        TVDTableRow *row = Get(r);
        for (int32_t c = leftCol; c < leftCol + colSpan; ++c) {
            TVDTableCellData *victim = row->Get(c);
            if (!victim || victim == main) {
                continue;
            }
            // A cell without data passes nothing on and is recorded with an item count of 0, so
            // undo takes no items from the main cell for it.
            const bool hasData = victim->HasData(false);
            const int32_t itemCount = hasData ? victim->ItemCount() : 0;
            if (hasData) {
                // Another place in the document: the items, those in nested tables too, take
                // their places in the lists anew, unheard, as a cell's items moving into its
                // editor are: a handler would meet the merge half done.
                const TVDQuietItemMoves quiet(*victim, *main);
                main->DrainFrom(victim);
            }
            if (!record) {
                // A waiting hold takes the cell over, so its items' ends are heard after the grid
                // is whole; without a hold, putting null frees it at once.
                if (!TVDLeavingCells::KeepCell(*this, *row, c)) {
                    row->Put(c, nullptr);
                }
                continue;
            }
            // Told of the move while it still stands in its row, and released after that. The
            // record then owns the cell, with its position and the number of items it gave.
            victim->MovingToUndoList(record);
            std::unique_ptr<TVDTableCellData> kept = row->ReleaseCell(c);
            // Its content has gone to the main cell, so it must not come back from undo still
            // marked as completely selected.
            kept->State.Exclude(vdstCompletelySelected);
            record->MergedItemsList.push_back({r, c, itemCount, std::move(kept)});
        }
    }
    main->FColSpan = colSpan;
    main->FRowSpan = rowSpan;
}

TVDHTMLLength TVDTableRows::GetMergedBestWidth(int32_t topRow, int32_t leftCol, int32_t colSpan,
                                               int32_t rowSpan) const {
    TVDHTMLLength result = 0;
    for (int32_t r = topRow; r < topRow + rowSpan; ++r) {
        // A row's total: percentages add up and win over absolute widths, which add up only
        // while no percentage was seen.
        TVDHTMLLength total = 0;
        for (int32_t c = leftCol; c < leftCol + colSpan; ++c) {
            const TVDTableCellData *cell = Cell(r, c);
            if (!cell) {
                continue;
            }
            const TVDHTMLLength w = cell->GetBestWidth();
            // Negative widths are percentages. A row of 100, -30, 40 runs to 100, then -30 as the
            // percentage replaces the sum, and stays -30 because an absolute width no longer
            // counts.
            if (w < 0) {
                total = (total <= 0 ? total : 0) + w;
            } else if (w > 0 && total >= 0) {
                total += w;
            }
        }
        // Between rows the largest total wins, and a percentage beats an absolute width: totals of
        // 150 and -50 give -50, and a later -60 would replace it. Zero means that no row had a
        // width.
        if (total < 0) {
            if (result >= 0 || total < result) {
                result = total;
            }
        } else if (total > 0 && result >= 0 && total > result) {
            result = total;
        }
    }
    return result;
}

void TVDTableRows::UndoMergeCells(int32_t row, int32_t col, int32_t oldColSpan, int32_t oldRowSpan,
                                  std::vector<TVDUndoMergeItem> &merged,
                                  TVDHTMLLength oldBestWidth) {
    TVDTableCellData *main = Cell(row, col);
    TVDItemList &items = main->GetItems();
    // The absorbed items stand at the end of the main cell in merge order, so the walk runs
    // backwards with end as the limit of what is not yet handed back. With 2 own items, then 3
    // from A and 1 from B, B takes item 5, A takes items 2 to 4, and end stops at 2.
    int32_t end = main->ItemCount();
    for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
        std::unique_ptr<TVDTableCellData> cell = std::move(it->Cell);
        TVDTableRow *target = Get(it->Row);
        // The items it gets back never left the lists: only its own rejoin them.
        cell->FList = target;
        cell->MovingFromUndoList();
        // Held at 0 in case the main cell has fewer items now than were recorded; a count of 0
        // makes first equal end and skips the transfer.
        const int32_t first = std::max(0, end - it->ItemCount);
        if (first < end) {
            // The cell was emptied by the merge: its items come back as they are.
            LeaveLists(*main, first, end - 1, false);
            cell->GetItems().Clear();
            for (int32_t i = first; i < end; ++i) {
                // The entry stays in the list without its object, so the indexes do not shift
                // during the loop; the emptied entries are deleted together once the cells are
                // back.
                std::unique_ptr<TCustomVDItemInfo> item = items.ReleaseObject(i);
                // The item's checkpoint goes back with it: the cell takes a copy, and the main
                // cell's chain lets go of its own, which no item of it would name any more.
                if (TVDCPInfo *&cp = item->Checkpoint) {
                    cell->AddNamedCheckpointExTag(cp->Name, cp->RaiseEvent, cp->Tag);
                    main->FreeCheckpoint(cp, true, true);
                }
                // Taken out beforehand, because the same call below also moves the item away.
                TVDRawByteString text = std::move(item->ItemText);
                cell->AddItemAsIsR(std::move(text), std::move(item));
            }
        }
        end = first;
        target->Put(it->Col, std::move(cell));
    }
    // What lies past end are the emptied entries; the main cell's own items before it are left
    // alone.
    if (end < main->ItemCount()) {
        items.Delete(end, main->ItemCount() - end);
    }
    // In document order, once every cell stands again.
    for (const TVDUndoMergeItem &entry : merged) {
        TVDTableCellData *cell = Cell(entry.Row, entry.Col);
        if (entry.ItemCount > 0 && cell) {
            JoinLists(*cell, 0, cell->ItemCount() - 1);
        }
    }
    merged.clear();
    main->FColSpan = oldColSpan;
    main->FRowSpan = oldRowSpan;
    main->FBestWidth = oldBestWidth;
}

// ---- Unmerging ----

void TVDTableRows::UnmergeCells(int32_t topRow, int32_t leftCol, int32_t colSpan, int32_t rowSpan,
                                bool unmergeRows, bool unmergeCols) {
    // Runs from the bottom right corner to the top left, so the new cells that unmerging puts to
    // the right and below fall on positions already visited.
    for (int32_t r = topRow + rowSpan - 1; r >= topRow; --r) {
        for (int32_t c = leftCol + colSpan - 1; c >= leftCol; --c) {
            UnmergeCell(r, c, unmergeRows, unmergeCols);
        }
    }
}

void TVDTableRows::UnmergeCell(int32_t row, int32_t col, bool unmergeRows, bool unmergeCols) {
    const TVDTableCellData *cell = Cell(row, col);
    if (!cell) {
        return;
    }
    // Tested before a record is made, so a cell with no span to undo in the asked direction leaves
    // no empty undo step. A span counts only when its own direction was asked for.
    if ((unmergeCols && cell->GetColSpan() != 1) || (unmergeRows && cell->GetRowSpan() != 1)) {
        // Filled before DoUnmergeCell, which changes these values; UndoUnmergeCell gets the cell
        // back from them.
        if (auto *record = AddGridUndo<TVDUndoUnmerge>(*FTable, true, true)) {
            record->UnmergeCols = unmergeCols;
            record->UnmergeRows = unmergeRows;
            record->Row = row;
            record->Col = col;
            record->OldColSpan = cell->GetColSpan();
            record->OldRowSpan = cell->GetRowSpan();
            record->OldBestWidth = cell->GetBestWidth();
            record->OldBestHeight = cell->GetBestHeight();
        }
        DoUnmergeCell(row, col, unmergeRows, unmergeCols);
    }
}

void TVDTableRows::UndoUnmergeCell(int32_t row, int32_t col, int32_t colSpan, int32_t rowSpan,
                                   TVDHTMLLength bestWidth, TVDStyleLength bestHeight) {
    TVDTableCellData *cell = Cell(row, col);
    // A differing row span means that the rows were unmerged, so the rows below are emptied over
    // the full old width, whether or not the columns were unmerged too. For a 2 by 3 cell split
    // both ways this removes three cells of the second row, and the next step removes two of the
    // first.
    if (rowSpan != cell->GetRowSpan()) {
        for (int32_t r = row + 1; r < row + rowSpan; ++r) {
            for (int32_t c = col; c < col + colSpan; ++c) {
                // False also comes back for a position that has no cell, where putting null
                // changes nothing.
                if (!TVDLeavingCells::KeepCell(*this, *Get(r), c)) {
                    Get(r)->Put(c, nullptr);
                }
            }
        }
    }
    // When just the columns were unmerged, the parts stand in the cell's own row, so emptying that
    // row is enough.
    if (colSpan != cell->GetColSpan()) {
        for (int32_t c = col + 1; c < col + colSpan; ++c) {
            if (!TVDLeavingCells::KeepCell(*this, *Get(row), c)) {
                Get(row)->Put(c, nullptr);
            }
        }
    }
    // Set last, since the tests above compare the old spans with the cell's present ones.
    cell->FColSpan = colSpan;
    cell->FRowSpan = rowSpan;
    cell->FBestWidth = bestWidth;
    cell->FBestHeight = bestHeight;
}

void TVDTableRows::UnmergeCols(int32_t row, int32_t col, int32_t bestWidth) {
    TVDTableRow *r = Get(row);
    TVDTableCellData *cell = r->Get(col);
    // The new cells keep the cell's row span, so a tall cell becomes tall single columns. Its own
    // column span is reset after the loop, whose limit reads it.
    for (int32_t c = col + 1; c < col + cell->GetColSpan(); ++c) {
        std::unique_ptr<TVDTableCellData> part = FTable->CreateCell(r);
        part->AssignAttributesFrom(*cell, false, 1, 1);
        part->FBestWidth = bestWidth;
        part->FRowSpan = cell->GetRowSpan();
        r->Put(c, std::move(part));
    }
    cell->FColSpan = 1;
    cell->FBestWidth = bestWidth;
}

void TVDTableRows::DoUnmergeCell(int32_t row, int32_t col, bool unmergeRows, bool unmergeCols) {
    TVDTableCellData *cell = Cell(row, col);
    // Both spans are read first, because the steps below set them to 1 while the loops still need
    // the old counts.
    const int32_t cs = cell->GetColSpan();
    const int32_t rs = cell->GetRowSpan();
    int32_t w = cell->GetBestWidth();
    if (unmergeCols) {
        // The division drops the remainder: 100 over 3 columns gives 33. A width that would vanish
        // keeps its sign and becomes 1 or -1, so -2 over 3 columns stays a percentage.
        w = cell->GetBestWidth() / cs;
        if (w == 0 && cell->GetBestWidth() != 0) {
            w = SignOf(cell->GetBestWidth());
        }
    }
    if (unmergeRows) {
        // Rows go first: each row below gets a part that still spans all cs columns. UnmergeCols
        // then cuts these parts row by row, so a 2 by 3 cell ends as six single cells.
        for (int32_t r = row + 1; r < row + rs; ++r) {
            TVDTableRow *target = Get(r);
            std::unique_ptr<TVDTableCellData> part = FTable->CreateCell(target);
            part->AssignAttributesFrom(*cell, true, 1, rs);
            part->FColSpan = cs;
            target->Put(col, std::move(part));
        }
        cell->FRowSpan = 1;
        cell->FBestHeight = cell->GetBestHeight() / rs;
        if (unmergeCols) {
            for (int32_t r = row; r < row + rs; ++r) {
                UnmergeCols(r, col, w);
            }
        }
    } else if (unmergeCols) {
        UnmergeCols(row, col, w);
    }
}

// ---- Splitting ----

int32_t TVDTableRows::SplitCellVertically(int32_t row, int32_t col, int32_t count) {
    // Returns the number of columns added to the table. A covered position or a count below 2
    // changes nothing and gives 0.
    const TVDTableCellData *cell = Cell(row, col);
    if (count <= 1 || !cell) {
        return 0;
    }
    const int32_t cs = cell->GetColSpan();
    // The spanned columns are made single first, so they serve as the first parts and new columns
    // are inserted just for what is missing. The row span stays.
    if (cs > 1) {
        UnmergeCell(row, col, false, true);
    }
    // The parts are shared among the columns from the right, so an insertion does not move the
    // columns still to come. With cs 2 and count 5, the right column takes 5 / 2 = 2 parts and
    // gets one new column, and the left takes the remaining 3 and gets two.
    if (cs < count) {
        const int32_t added = count - cs;
        int32_t k = cs;
        int32_t a = col + cs - 1;
        while (count > 0 && k > 0) {
            const int32_t p = count / k;
            InsertCols(a + 1, p - 1, a, true);
            // Every other row merges its cell of column a with the new columns again.
            int32_t r = GetRowCount() - 1;
            while (r >= 0) {
                int32_t mRow = 0;
                int32_t mCol = 0;
                const TVDTableCellData *main = GetMainCell(r, a, mRow, mCol);
                // The cell being split is passed over so that its new parts stay separate; the
                // other cells widen and look as before.
                if (mRow != row) {
                    int32_t lRow = 0;
                    int32_t lCol = 0;
                    // The width runs from the cell's own column through the end of the cell at the
                    // last new column. With a at 2, p 3 and single cells at columns 2 to 4, it is
                    // 4 + 1 - 2 = 3.
                    const TVDTableCellData *last = GetMainCell(mRow, a + p - 1, lRow, lCol);
                    MergeCells(mRow, mCol, lCol + last->GetColSpan() - mCol, main->GetRowSpan(),
                               true, true);
                }
                // Goes on above the cell's first row, so a tall cell is merged once and not once
                // for each row it covers.
                r = mRow - 1;
            }
            --k;
            --a;
            count -= p;
        }
        return added;
    }
    // Five single cells asked to become 2: the right group takes 5 / 2 = 2 cells, the left one the
    // remaining 3. When cs equals count, unmerging was the whole job and neither branch runs.
    if (count < cs) {
        // The single cells are regrouped into count cells, from the right.
        int32_t k = cs;
        int32_t a = col + cs - 1;
        while (count > 0 && k > 0 && a >= col) {
            const int32_t s = k / count;
            a -= s;
            // A group of one cell is no merge: CheckMergeParameters finds nothing to do and
            // MergeCells returns without a beep.
            MergeCells(row, a + 1, s, Cell(row, a + 1)->GetRowSpan(), true, true);
            k -= s;
            --count;
        }
    }
    return 0;
}

// The same method as SplitCellVertically with rows and columns exchanged; it returns the number of
// rows added.
int32_t TVDTableRows::SplitCellHorizontally(int32_t row, int32_t col, int32_t count) {
    const TVDTableCellData *cell = Cell(row, col);
    if (count <= 1 || !cell) {
        return 0;
    }
    const int32_t rs = cell->GetRowSpan();
    if (rs > 1) {
        UnmergeCell(row, col, true, false);
    }
    // Works from the bottom row up, so insertions leave the rows still to come in place. With rs 2
    // and count 3, the bottom row takes 1 part and inserts nothing, and the top row takes 2 and
    // gets one new row.
    if (rs < count) {
        const int32_t added = count - rs;
        int32_t k = rs;
        int32_t a = row + rs - 1;
        while (count > 0 && k > 0) {
            const int32_t p = count / k;
            InsertRows(a + 1, p - 1, a, true);
            // Every other column merges its cell of row a with the new rows again.
            int32_t c = GetColCount() - 1;
            while (c >= 0) {
                int32_t mRow = 0;
                int32_t mCol = 0;
                const TVDTableCellData *main = GetMainCell(a, c, mRow, mCol);
                // The split cell's own column keeps its new parts apart; in the other columns the
                // cell grows down through the last new row.
                if (mCol != col) {
                    int32_t lRow = 0;
                    int32_t lCol = 0;
                    const TVDTableCellData *last = GetMainCell(a + p - 1, mCol, lRow, lCol);
                    MergeCells(mRow, mCol, main->GetColSpan(), lRow + last->GetRowSpan() - mRow,
                               true, true);
                }
                // Jumps left past the whole cell, so a wide cell is merged once.
                c = mCol - 1;
            }
            --k;
            --a;
            count -= p;
        }
        return added;
    }
    // Four single rows regrouped into 3: the two lowest groups are one row each, and the top group
    // takes the remaining two.
    if (count < rs) {
        int32_t k = rs;
        int32_t a = row + rs - 1;
        while (count > 0 && k > 0 && a >= row) {
            const int32_t s = k / count;
            a -= s;
            MergeCells(a + 1, col, Cell(a + 1, col)->GetColSpan(), s, true, true);
            k -= s;
            --count;
        }
    }
    return 0;
}

int32_t TVDTableRows::SplitCellsVertically(int32_t topRow, int32_t leftCol, int32_t colSpan,
                                           int32_t rowSpan, int32_t count) {
    int32_t added = 0;
    // Columns are taken from the right because each split may add columns, which would move those
    // to its right.
    for (int32_t c = leftCol + colSpan - 1; c >= leftCol; --c) {
        for (int32_t r = topRow; r < topRow + rowSpan; ++r) {
            // Asked anew at each position, since earlier splits change the grid. With two rows of
            // two single cells and count 3, the right column adds 2 at its first row. The cell
            // below now spans 3 columns, so its split just unmerges it and adds 0. The left column
            // adds 2 more, for a total of 4.
            if (Cell(r, c)) {
                added += SplitCellVertically(r, c, count);
            }
        }
    }
    return added;
}

int32_t TVDTableRows::SplitCellsHorizontally(int32_t topRow, int32_t leftCol, int32_t colSpan,
                                             int32_t rowSpan, int32_t count) {
    int32_t added = 0;
    // Bottom to top for the same reason: rows added by a split lie below the rows still to be
    // visited. A neighbour widened downwards by an earlier split is merely unmerged and does not
    // count its rows twice.
    for (int32_t r = topRow + rowSpan - 1; r >= topRow; --r) {
        for (int32_t c = leftCol; c < leftCol + colSpan; ++c) {
            if (Cell(r, c)) {
                added += SplitCellHorizontally(r, c, count);
            }
        }
    }
    return added;
}

// ---- Public operations of the table ----

bool TVDTableItemInfo::CanMergeCells(int32_t topRow, int32_t leftCol, int32_t colSpan,
                                     int32_t rowSpan, bool allowMergeRC) {
    return FRows->CanMergeCells(topRow, leftCol, colSpan, rowSpan, allowMergeRC);
}

void TVDTableItemInfo::MergeCells(int32_t topRow, int32_t leftCol, int32_t colSpan, int32_t rowSpan,
                                  bool allowMergeRC) {
    const TVDTablePublicChange call(*this);
    // A refused call ends before the editor is closed or the grid is touched.
    if (call.Refused()) {
        return;
    }
    // The edited cell is empty while its items are the editor's: absorbed, it would give nothing
    // and go (freed at once without undo) under the open editor; as the main cell, its items would
    // come back after the absorbed ones. A viewer's chosen cell may be absorbed as well. The
    // caret handler that closing raises may free or restructure the table.
    const TVDTableWatch watch(*this);
    CloseInplaceEditor(true);
    // Closing may have run a handler, so the watch is asked before a member of the table is used,
    // and again below, because the choice is dropped in between.
    if (watch.KeepsGrid()) {
        UnchooseCell();
    }
    if (!watch.KeepsGrid()) {
        return;
    }
    if (!FRows->CanMergeCells(topRow, leftCol, colSpan, rowSpan, allowMergeRC)) {
        // Nothing to merge, or refused with the beep: no undo group.
        FRows->MergeCells(topRow, leftCol, colSpan, rowSpan, allowMergeRC, true);
        return;
    }
    // The check above has already passed, so this undo group is opened for a merge that has
    // something to do.
    EditOperation(vdutTableMerge, [&] {
        FRows->MergeCells(topRow, leftCol, colSpan, rowSpan, allowMergeRC, true);
    });
}

bool TVDTableItemInfo::CanMergeSelectedCells(bool allowMergeRC) {
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    // The order matters: the bounds are filled in by the second condition and read by the third,
    // and without an existing selection neither runs.
    return FState.Contains(vdtsSelExists) &&
           GetNormalizedSelectionBounds(false, topRow, leftCol, colSpan, rowSpan) &&
           FRows->CanMergeCells(topRow, leftCol, colSpan, rowSpan, allowMergeRC);
}

void TVDTableItemInfo::MergeSelectedCells(bool allowMergeRC) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (FState.Contains(vdtsSelExists) &&
        GetNormalizedSelectionBounds(false, topRow, leftCol, colSpan, rowSpan)) {
        // MergeCells does its own closing of the editor, checking and undo grouping, so nothing of
        // that is repeated here.
        MergeCells(topRow, leftCol, colSpan, rowSpan, allowMergeRC);
    }
}

void TVDTableItemInfo::UnmergeCells(int32_t topRow, int32_t leftCol, int32_t colSpan,
                                    int32_t rowSpan, bool unmergeRows, bool unmergeCols) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    // The same test as in UnmergeCell, made over the whole rectangle beforehand. If no cell has a
    // span to undo, the editor is not put away and no undo group begins.
    bool any = false;
    for (int32_t r = topRow; r < topRow + rowSpan; ++r) {
        for (int32_t c = leftCol; c < leftCol + colSpan; ++c) {
            const TVDTableCellData *cell = FRows->Cell(r, c);
            any = any || (cell && ((unmergeCols && cell->GetColSpan() != 1) ||
                                   (unmergeRows && cell->GetRowSpan() != 1)));
        }
    }
    if (!any) {
        return;
    }
    // Put away while the grid changes under its cell, and opened again on it afterwards. The
    // caret handler that putting it away raises may free or restructure the table.
    const TVDTableWatch watch(*this);
    SaveInplace();
    // If a handler changed the grid, the coordinates no longer hold and the unmerge is given up.
    // The editor is still reopened when the table itself stays; otherwise no member may be
    // touched.
    if (!watch.KeepsGrid()) {
        if (watch.Stays()) {
            RestoreInplace();
        }
        return;
    }
    bool alive = false;
    // A failed change must not leave the editor put away, so it is reopened before the exception
    // goes on.
    try {
        alive = EditOperation(vdutTableSplit, [&] {
            FRows->UnmergeCells(topRow, leftCol, colSpan, rowSpan, unmergeRows, unmergeCols);
        });
    } catch (...) {
        RestoreInplace();
        throw;
    }
    // False means that the table did not outlive the operation, so there is nothing to reopen the
    // editor on.
    if (alive) {
        RestoreInplace();
    }
}

void TVDTableItemInfo::UnmergeSelectedCells(bool unmergeRows, bool unmergeCols) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    // Unlike merging, this does not ask for an existing selection first: the bounds alone decide.
    if (GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
        UnmergeCells(topRow, leftCol, colSpan, rowSpan, unmergeRows, unmergeCols);
    }
}

void TVDTableItemInfo::SplitSelectedCellsVertically(int32_t colCount) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (!GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
        return;
    }
    // The bounds read above hold just as long as the grid does, so the split is dropped when
    // closing the editor changed it.
    if (!CloseInplaceEditorKeepingGrid(*this)) {
        return;
    }
    // Set inside the operation and read after it, to widen the selection by the columns that the
    // split added.
    int32_t added = 0;
    const bool kept = EditOperationKeepingGrid(*this, vdutTableSplit, [&] {
        added = FRows->SplitCellsVertically(topRow, leftCol, colSpan, rowSpan, colCount);
    });
    if (kept) {
        // The last two arguments are offsets from the first cell, hence the minus one. One
        // selected column split into 3 adds 2, and 2 + 1 - 1 = 2 selects all three parts.
        Select(topRow, leftCol, rowSpan - 1, added + colSpan - 1);
    }
}

void TVDTableItemInfo::SplitSelectedCellsHorizontally(int32_t rowCount) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (!GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
        return;
    }
    if (!CloseInplaceEditorKeepingGrid(*this)) {
        return;
    }
    // Counts the added rows, which lengthen the selection downwards while its width stays.
    int32_t added = 0;
    const bool kept = EditOperationKeepingGrid(*this, vdutTableSplit, [&] {
        added = FRows->SplitCellsHorizontally(topRow, leftCol, colSpan, rowSpan, rowCount);
    });
    // When the grid was not kept, the old coordinates mean nothing and the selection is left as it
    // is.
    if (kept) {
        Select(topRow, leftCol, added + rowSpan - 1, colSpan - 1);
    }
}

} // namespace vizivodu
