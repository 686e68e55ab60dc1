// A model of a table's grid for the property tests: every position holds a cell of its own (its
// text and spans) or nothing, and the grid operations change it as plainly as they can be said,
// without undo, attributes or an editor.
#pragma once

#include "vizivodu/tables/VDTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vizivodu::test {

struct TModelCell {
    std::string Text; // as CellText gives it; "" for one empty line
    int32_t RowSpan = 1;
    int32_t ColSpan = 1;
};

class TTableModel {
public:
    // The table as it is, each cell read where its items are now (an open cell's editor).
    static TTableModel Of(TVDTableItemInfo &table);

    // As DumpGrid: rows by " / ", positions by "|", "-" for covered, ":cols x rows" for spans.
    std::string Dump() const;

    int32_t Rows() const { return static_cast<int32_t>(FGrid.size()); }
    int32_t Cols() const { return FGrid.empty() ? 0 : static_cast<int32_t>(FGrid[0].size()); }
    TModelCell *At(int32_t row, int32_t col);
    // The cell covering a position and its own position.
    TModelCell &MainCell(int32_t row, int32_t col, int32_t &mRow, int32_t &mCol);

    // Merging a rectangle inside the grid: the top-left cell takes the texts of the others, row
    // by row, each as a paragraph of its own; empty cells give nothing. False when refused or
    // nothing to merge.
    bool CanMerge(int32_t top, int32_t left, int32_t colSpan, int32_t rowSpan, bool allowMergeRC);
    bool Merge(int32_t top, int32_t left, int32_t colSpan, int32_t rowSpan, bool allowMergeRC);
    // Every cell starting in the rectangle becomes single cells along the asked directions; the
    // new cells are empty. False when nothing changed.
    bool Unmerge(int32_t top, int32_t left, int32_t colSpan, int32_t rowSpan, bool rows, bool cols);
    // The cell at (row, col) split into count columns (rows); the other rows' (columns') cells
    // span the columns (rows) added.
    void SplitVertically(int32_t row, int32_t col, int32_t count);
    void SplitHorizontally(int32_t row, int32_t col, int32_t count);
    // count new columns (rows) before index; a cell reaching across index from the left (above)
    // widens over them, the other rows get new cells, copying the row span of the cell at
    // copyIndex (-1: single cells).
    void InsertCols(int32_t index, int32_t count, int32_t copyIndex = -1);
    void InsertRows(int32_t index, int32_t count, int32_t copyIndex = -1);
    // A cell starting in the deleted block and reaching past it leaves an empty part behind; a
    // cell starting before it narrows.
    void DeleteCols(int32_t index, int32_t count);
    void DeleteRows(int32_t index, int32_t count);

private:
    void Transpose();
    void UnmergeCols(int32_t row, int32_t col);

    std::vector<std::vector<std::optional<TModelCell>>> FGrid; // [row][column]
};

} // namespace vizivodu::test
