// The main cells of a table's positions, row by row.
#include "vizivodu/tables/VDTable_MainCells.h"

#include "vizivodu/tables/VDTable_Cells.h"

namespace vizivodu {

TVDTableMainCells::TVDTableMainCells(const TVDTableRows &rows) : FRows(rows) {}

void TVDTableMainCells::SeekRow(int32_t row) {
    if (row < FRow) {
        FRow = -1;
    }
    if (row > FRow) {
        MoveTo(row);
    }
}

TVDTableCellData *TVDTableMainCells::Get(int32_t col, int32_t &mRow, int32_t &mCol) const {
    const TPosition &main = FMain[size_t(col)];
    mRow = main.Row;
    mCol = main.Col;
    return FRows.Cell(mRow, mCol);
}

bool TVDTableMainCells::Covers(const TPosition &main, int32_t row, int32_t col) const {
    const TVDTableCellData *cell = FRows.Cell(main.Row, main.Col);
    return cell != nullptr && row - main.Row < cell->GetRowSpan() &&
           col - main.Col < cell->GetColSpan();
}

// Left to right, so that FMain[col - 1] already holds this row's answer and FMain[col] still
// holds FRow's.
void TVDTableMainCells::MoveTo(int32_t row) {
    const int32_t colCount = FRows.Get(row)->GetCount();
    const auto known = static_cast<int32_t>(FMain.size());
    FMain.resize(size_t(colCount));
    for (int32_t col = 0; col < colCount; ++col) {
        TPosition &here = FMain[size_t(col)];
        if (FRows.Cell(row, col) != nullptr) {
            here = {row, col};
        } else if (col > 0 && Covers(FMain[size_t(col - 1)], row, col)) {
            here = FMain[size_t(col - 1)];
        } else if (!FindAbove(row, col, col < known, here)) {
            // Only a grid that breaks the rule gets here: the walk answers as it always did.
            FRows.GetMainCell(row, col, here.Row, here.Col);
        }
    }
    FRow = row;
}

// A position that its left neighbour's cell does not cover is covered by a cell of its own
// column that begins above it: the first cell up the column, or FRow's answer (here, when kept)
// once the walk reaches FRow. So a jump of many rows walks only the columns that need it.
bool TVDTableMainCells::FindAbove(int32_t row, int32_t col, bool kept, TPosition &here) const {
    for (int32_t r = row - 1; r > FRow; --r) {
        if (FRows.Cell(r, col) != nullptr) {
            const TPosition above{r, col};
            if (!Covers(above, row, col)) {
                return false;
            }
            here = above;
            return true;
        }
    }
    return FRow >= 0 && kept && Covers(here, row, col);
}

} // namespace vizivodu
