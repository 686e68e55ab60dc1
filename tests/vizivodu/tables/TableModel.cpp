// The grid model of the property tests: plain vectors of positions, and each operation said in
// the fewest words; rows are columns transposed.
#include "tests/vizivodu/tables/TableModel.h"

#include "tests/vizivodu/tables/TableTestSupport.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vizivodu::test {

// Reads a table into rows of optional cells, changes them with the grid operations and writes them
// out in the format of DumpGrid, so that a table and its model can be compared as strings after
// the same operation. A merged cell sits at its top-left position with its spans, and the
// positions it covers are empty; MainCell depends on this to find the owner of a position.
// InsertRows, DeleteRows and SplitHorizontally run the column versions on a transposed grid, so a
// change there affects both directions. Splitting is itself composed of UnmergeCols, InsertCols
// and Merge.
TTableModel TTableModel::Of(TVDTableItemInfo &table) {
    TTableModel model;
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        const TVDTableRow &row = *table.GetRows().Get(r);
        auto &positions = model.FGrid.emplace_back();
        for (int32_t c = 0; c < row.GetCount(); ++c) {
            TVDTableCellData *cell = row.Get(c);
            if (cell) {
                positions.emplace_back(TModelCell{CellText(*cell->GetVDData()), cell->GetRowSpan(),
                                                  cell->GetColSpan()});
            } else {
                positions.emplace_back();
            }
        }
    }
    return model;
}

// Columns come first in a span, though TModelCell stores the rows first. A 2 x 2 grid whose top
// row was merged gives "00+01:2x1|- / 10|11".
std::string TTableModel::Dump() const {
    std::string out;
    for (size_t r = 0; r < FGrid.size(); ++r) {
        out += r > 0 ? " / " : "";
        for (size_t c = 0; c < FGrid[r].size(); ++c) {
            out += c > 0 ? "|" : "";
            const std::optional<TModelCell> &cell = FGrid[r][c];
            if (!cell) {
                out += "-";
                continue;
            }
            out += cell->Text;
            if (cell->ColSpan > 1 || cell->RowSpan > 1) {
                out += ":" + std::to_string(cell->ColSpan) + "x" + std::to_string(cell->RowSpan);
            }
        }
    }
    return out;
}

// Null means a covered position; an index outside the grid, negative ones included, throws
// std::out_of_range. The pointer leads into FGrid, so inserting, erasing or transposing makes it
// invalid.
TModelCell *TTableModel::At(int32_t row, int32_t col) {
    std::optional<TModelCell> &cell = FGrid.at(size_t(row)).at(size_t(col));
    return cell ? &*cell : nullptr;
}

// Walks left and then up until a cell's spans reach the position. With a 2 x 2 cell at (0, 0),
// position (1, 1) tries (1, 1), (1, 0) and (0, 1), all empty, and then matches (0, 0). The output
// parameters are the loop counters, so they hold the match on return.
TModelCell &TTableModel::MainCell(int32_t row, int32_t col, int32_t &mRow, int32_t &mCol) {
    for (mRow = row; mRow >= 0; --mRow) {
        for (mCol = col; mCol >= 0; --mCol) {
            TModelCell *cell = At(mRow, mCol);
            if (cell && row < mRow + cell->RowSpan && col < mCol + cell->ColSpan) {
                return *cell;
            }
        }
    }
    // Reached only if no cell covers the position, that is, if an operation broke the grid.
    throw std::logic_error("position without a cell");
}

bool TTableModel::CanMerge(int32_t top, int32_t left, int32_t colSpan, int32_t rowSpan,
                           bool allowMergeRC) {
    const TModelCell *corner = At(top, left);
    // Nothing to merge: a single position, a covered corner, or a corner cell that already fills
    // the rectangle.
    if ((colSpan < 2 && rowSpan < 2) || !corner ||
        (corner->RowSpan >= rowSpan && corner->ColSpan >= colSpan)) {
        return false;
    }
    int32_t cells = 0;
    for (int32_t r = top; r < top + rowSpan; ++r) {
        for (int32_t c = left; c < left + colSpan; ++c) {
            int32_t mRow = 0, mCol = 0;
            const TModelCell &cell = MainCell(r, c, mRow, mCol);
            // A cell may not stick out on any side. For a rectangle starting at column 1, a cell
            // at (1, 0) two columns wide is found from (1, 1) with mCol 0 and refuses the merge.
            if (mRow < top || mCol < left || mRow + cell.RowSpan > top + rowSpan ||
                mCol + cell.ColSpan > left + colSpan) {
                return false;
            }
            cells += At(r, c) ? 1 : 0;
        }
    }
    if (allowMergeRC) {
        return cells >= 2;
    }
    // Every row and column keeps a cell of its own outside the rectangle.
    for (int32_t c = left + 1; c < left + colSpan; ++c) {
        // Column left is not examined, since the merged cell itself stays there. In a plain 3 x 3
        // grid, merging 2 x 2 at (0, 0) keeps (2, 1) for column 1, but merging all three rows
        // leaves column 1 nothing and is refused.
        bool kept = false;
        for (int32_t r = 0; r < Rows(); ++r) {
            kept = kept || ((r < top || r >= top + rowSpan) && At(r, c));
        }
        if (!kept) {
            return false;
        }
    }
    for (int32_t r = top + 1; r < top + rowSpan; ++r) {
        bool kept = false;
        for (int32_t c = 0; c < Cols(); ++c) {
            kept = kept || ((c < left || c >= left + colSpan) && At(r, c));
        }
        if (!kept) {
            return false;
        }
    }
    return true;
}

bool TTableModel::Merge(int32_t top, int32_t left, int32_t colSpan, int32_t rowSpan,
                        bool allowMergeRC) {
    if (!CanMerge(top, left, colSpan, rowSpan, allowMergeRC)) {
        return false;
    }
    // The reference survives the loop because cells are only reset in place; no row changes its
    // length here.
    TModelCell &main = *At(top, left);
    for (int32_t r = top; r < top + rowSpan; ++r) {
        for (int32_t c = left; c < left + colSpan; ++c) {
            std::optional<TModelCell> &cell = FGrid[size_t(r)][size_t(c)];
            if ((r == top && c == left) || !cell) {
                continue;
            }
            // Only the added text is tested: an empty main cell that takes in "01" becomes "+01",
            // keeping its own empty first paragraph.
            if (!cell->Text.empty()) {
                main.Text += "+" + cell->Text;
            }
            cell.reset();
        }
    }
    main.ColSpan = colSpan;
    main.RowSpan = rowSpan;
    return true;
}

// Needs a cell at (row, col). The new cells keep the full height: one 3 columns by 2 rows becomes
// three cells of 1 column by 2 rows, and the positions below stay covered.
void TTableModel::UnmergeCols(int32_t row, int32_t col) {
    TModelCell &cell = *At(row, col);
    for (int32_t c = col + 1; c < col + cell.ColSpan; ++c) {
        FGrid[size_t(row)][size_t(c)] = TModelCell{"", cell.RowSpan, 1};
    }
    cell.ColSpan = 1;
}

bool TTableModel::Unmerge(int32_t top, int32_t left, int32_t colSpan, int32_t rowSpan, bool rows,
                          bool cols) {
    bool changed = false;
    // Goes from the bottom right to the top left, so the cells created to the right and below lie
    // at positions already passed.
    for (int32_t r = top + rowSpan - 1; r >= top; --r) {
        for (int32_t c = left + colSpan - 1; c >= left; --c) {
            TModelCell *cell = At(r, c);
            if (!cell || !((cols && cell->ColSpan != 1) || (rows && cell->RowSpan != 1))) {
                continue;
            }
            changed = true;
            // Saved because RowSpan becomes 1 before the last loop, which still needs the old
            // height.
            const int32_t rs = cell->RowSpan;
            if (!rows) {
                UnmergeCols(r, c);
                continue;
            }
            // Rows are separated first, each getting a cell of the full width; the later loop then
            // cuts every one of those rows into columns. A 2 x 2 cell thus ends as four single
            // cells.
            for (int32_t rr = r + 1; rr < r + rs; ++rr) {
                FGrid[size_t(rr)][size_t(c)] = TModelCell{"", 1, cell->ColSpan};
            }
            cell->RowSpan = 1;
            for (int32_t rr = r; cols && rr < r + rs; ++rr) {
                UnmergeCols(rr, c);
            }
        }
    }
    return changed;
}

void TTableModel::SplitVertically(int32_t row, int32_t col, int32_t count) {
    TModelCell *cell = At(row, col);
    if (count <= 1 || !cell) {
        return;
    }
    const int32_t cs = cell->ColSpan;
    if (cs > 1) {
        UnmergeCols(row, col);
    }
    // k counts the cell's columns still to handle and a is the rightmost of them. Working from the
    // right keeps inserted columns from shifting those yet to come.
    int32_t k = cs;
    int32_t a = col + cs - 1;
    if (cs < count) {
        // Column a becomes p columns; every other row's cell there spans them again.
        while (count > 0 && k > 0) {
            // Shares the parts among the columns: 2 columns split into 5 give 5 / 2 = 2 for the
            // right one, then 3 / 1 = 3 for the left one.
            const int32_t p = count / k;
            InsertCols(a + 1, p - 1, a);
            for (int32_t r = Rows() - 1; r >= 0;) {
                int32_t mRow = 0, mCol = 0;
                const int32_t rowSpan = MainCell(r, a, mRow, mCol).RowSpan;
                // The split cell's own rows keep the new columns apart. Where another cell already
                // widened over them, it fills the requested rectangle and Merge does nothing.
                if (mRow != row) {
                    int32_t lRow = 0, lCol = 0;
                    const int32_t lastSpan = MainCell(mRow, a + p - 1, lRow, lCol).ColSpan;
                    Merge(mRow, mCol, lCol + lastSpan - mCol, rowSpan, true);
                }
                // Continues above the cell just handled, whatever its height.
                r = mRow - 1;
            }
            --k;
            --a;
            count -= p;
        }
        return;
    }
    while (count < cs && count > 0 && k > 0 && a >= col) {
        // Joins surplus columns into parts: 5 columns split into 2 give the last two columns, then
        // the first three. When cs equals count the loop does not run, since UnmergeCols has
        // already made the parts.
        const int32_t s = k / count;
        a -= s;
        Merge(row, a + 1, s, At(row, a + 1)->RowSpan, true);
        k -= s;
        --count;
    }
}

// Row and column change places in the call because the cell itself moved to (col, row) in the
// transposed grid.
void TTableModel::SplitHorizontally(int32_t row, int32_t col, int32_t count) {
    Transpose();
    SplitVertically(col, row, count);
    Transpose();
}

void TTableModel::InsertCols(int32_t index, int32_t count, int32_t copyIndex) {
    if (count <= 0) {
        return;
    }
    std::vector<bool> flagged(size_t(Rows()), false);
    for (int32_t r = 0; r < Rows(); ++r) {
        for (int32_t c = 0; c < index && c < Cols(); ++c) {
            TModelCell *cell = At(r, c);
            // A cell at column 0 with span 2 is crossed by index 1 but not by index 2, where the
            // new columns only touch its right edge.
            if (cell && index <= c + cell->ColSpan - 1) {
                cell->ColSpan += count;
                // Flags every row the cell covers, since the lower ones also need covered
                // positions.
                std::fill_n(flagged.begin() + r, cell->RowSpan, true);
            }
        }
    }
    for (int32_t r = 0; r < Rows(); ++r) {
        auto &positions = FGrid[size_t(r)];
        if (flagged[size_t(r)]) {
            positions.insert(positions.begin() + index, size_t(count), std::nullopt);
            continue;
        }
        const TModelCell *copied = copyIndex >= 0 ? At(r, copyIndex) : nullptr;
        // The span is read before the insertion, which may move the row's cells and leave copied
        // dangling. copyIndex should be index or index - 1, so that no row the copied cell spans
        // is also crossed by a wider cell.
        const int32_t rowSpan = copied ? copied->RowSpan : 1;
        positions.insert(positions.begin() + index, size_t(count), TModelCell{"", rowSpan, 1});
        for (int32_t rr = r + 1; rr < r + rowSpan; ++rr) {
            auto &below = FGrid[size_t(rr)];
            below.insert(below.begin() + index, size_t(count), std::nullopt);
        }
        r += rowSpan - 1;
    }
}

void TTableModel::InsertRows(int32_t index, int32_t count, int32_t copyIndex) {
    Transpose();
    InsertCols(index, count, copyIndex);
    Transpose();
}

void TTableModel::DeleteCols(int32_t index, int32_t count) {
    count = std::min(count, Cols() - index);
    const int32_t last = index + count - 1;
    for (int32_t r = 0; r < Rows(); ++r) {
        for (int32_t c = 0; c <= last; ++c) {
            TModelCell *cell = At(r, c);
            if (!cell || c + cell->ColSpan - 1 < index) {
                continue;
            }
            const int32_t end = c + cell->ColSpan - 1;
            // Deleting column 1 under a cell at column 1 with span 2 puts an empty single cell at
            // column 2, which was covered until now.
            if (c >= index && end > last) {
                // The part right of the block stays, empty.
                FGrid[size_t(r)][size_t(last + 1)] = TModelCell{"", cell->RowSpan, end - last};
            } else if (c < index) {
                // With column 1 deleted, a cell at column 0 goes from span 3 to 3 - 1 = 2, or from
                // span 2 to 1 - 0 = 1, because it ended inside the block.
                cell->ColSpan = end > last ? cell->ColSpan - count : index - c;
            }
        }
    }
    // Erased only after all spans are settled, as the loop above works with the old column
    // numbers.
    for (auto &positions : FGrid) {
        positions.erase(positions.begin() + index, positions.begin() + index + count);
    }
}

void TTableModel::DeleteRows(int32_t index, int32_t count) {
    Transpose();
    DeleteCols(index, count);
    Transpose();
}

// Swaps the spans with the positions; covered positions stay empty. A grid with rows but no
// columns comes back without rows.
void TTableModel::Transpose() {
    std::vector<std::vector<std::optional<TModelCell>>> t(static_cast<size_t>(Cols()));
    for (auto &column : t) {
        column.resize(size_t(Rows()));
    }
    for (size_t r = 0; r < FGrid.size(); ++r) {
        for (size_t c = 0; c < FGrid[r].size(); ++c) {
            if (std::optional<TModelCell> &cell = FGrid[r][c]) {
                std::swap(cell->RowSpan, cell->ColSpan);
                t[c][r] = std::move(cell);
            }
        }
    }
    FGrid = std::move(t);
}

} // namespace vizivodu::test
