// The main cell of every position of a table, found row by row in one pass over the grid.
#pragma once

#include <cstdint>
#include <vector>

namespace vizivodu {

class TVDTableCellData;
class TVDTableRows;

// TVDTableRows::GetMainCell walks left and up from a position: asked at every position, as the
// writers and printing ask, a wide or tall merged cell made a table cost the square of its size.
// Here a position is settled from the main cell of its left neighbour or of the position above
// it (by the grid rule the cell that covers it is one of the two), so a row costs its column
// count. The rows must outlive the walk and keep their cells meanwhile.
class TVDTableMainCells {
public:
    explicit TVDTableMainCells(const TVDTableRows &rows);

    // Makes row the current row. Rows are best visited in increasing order: moving back starts
    // again from the top. Skipping ahead walks up only the columns whose position begins no
    // cell and is not covered by its left neighbour's cell, to the current row at most.
    void SeekRow(int32_t row);
    // The main cell of (current row, col) with its position, as GetMainCell gives it.
    TVDTableCellData *Get(int32_t col, int32_t &mRow, int32_t &mCol) const;

private:
    struct TPosition {
        int32_t Row = 0;
        int32_t Col = 0;
    };

    const TVDTableRows &FRows;
    std::vector<TPosition> FMain;
    int32_t FRow = -1;

    void MoveTo(int32_t row);
    bool FindAbove(int32_t row, int32_t col, bool kept, TPosition &here) const;
    bool Covers(const TPosition &main, int32_t row, int32_t col) const;
};

} // namespace vizivodu
