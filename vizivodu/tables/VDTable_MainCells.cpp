// The main cells of a table's positions, row by row.
#include "vizivodu/tables/VDTable_MainCells.h"

#include "vizivodu/tables/VDTable_Cells.h"

namespace vizivodu {

TVDTableMainCells::TVDTableMainCells(const TVDTableRows &rows) : FRows(rows) {}

void TVDTableMainCells::SeekRow(int32_t row) {
    if (row < FRow) {
        FRow = -1;
    }
    while (FRow < row) {
        NextRow();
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
// holds the row above's.
void TVDTableMainCells::NextRow() {
    const int32_t row = FRow + 1;
    const int32_t colCount = FRows.Get(row)->GetCount();
    FMain.resize(size_t(colCount));
    for (int32_t col = 0; col < colCount; ++col) {
        TPosition &here = FMain[size_t(col)];
        if (FRows.Cell(row, col) != nullptr) {
            here = {row, col};
        } else if (col > 0 && Covers(FMain[size_t(col - 1)], row, col)) {
            here = FMain[size_t(col - 1)];
        } else if (row == 0 || !Covers(here, row, col)) {
            // Only a grid that breaks the rule gets here: the walk answers as it always did.
            FRows.GetMainCell(row, col, here.Row, here.Col);
        }
    }
    FRow = row;
}

} // namespace vizivodu
