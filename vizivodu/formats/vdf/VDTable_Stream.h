// The table's component stream: what a table writes or reads while one stream operation runs on
// it, and the limits its reader holds to.
#pragma once

#include <cstdint>

namespace vizivodu {

class TVDTablePrintPart;
class TCellPtblVDData;
class TD;

// Hung on the table (GetStreamSaveInfo) for the time of one stream operation: which rows and
// columns take part, and how.
struct TVDTableStreamSaveInfo {
    // The page part being saved, nullptr otherwise.
    TVDTablePrintPart *Part = nullptr;
    // Page of the current cell's printable document to save (page parts).
    int32_t CellPage = 1;
    TCellPtblVDData *CellPtblVDData = nullptr;
    int32_t TopRow = 0;
    int32_t LeftCol = 0;
    int32_t RowCount = 0;
    int32_t ColCount = 0;
    bool SaveHeadingRows = false;
    bool SelectionOnly = false;
    bool SavePictures = false;
    // Cells are written without their documents (a copy of the table takes their items).
    bool NoCellDocuments = false;
    // Reading keeps the table's size and fills its cells in place.
    bool NoReset = false;
    bool LoadResult = true;
    // The wrapper through which each cell is written or read; it lives as long as the stream's
    // root component, since the reader finishes the components it read only at the end.
    TD *CellWrapper = nullptr;
};

// The most grid positions (rows x columns) a stream may give a table. A merged cell covers
// many positions with one entry, so the stream's length does not bound the grid by itself;
// this keeps a table announced as a billion cells from allocating one.
inline constexpr int64_t MaxStreamTablePositions = int64_t(1) << 22;
// The most rows a stream may give a table: a row costs a hundred bytes before layout, so the
// positions' limit alone let a short stream announce a column of four million rows (443 MB
// allocated before the stream was found to end early).
inline constexpr int32_t MaxStreamTableRows = int32_t(1) << 20;
// The limit in force: MaxStreamTablePositions unless a fuzz target lowered it, as it lowers the
// picture pixel limit, so that short inputs explore the reader rather than fill the largest grid
// (0 restores it).
int64_t StreamTablePositionLimit();
void SetStreamTablePositionLimitForTesting(int64_t positions);
// The longest line the text form may give a table: one stream write. The text form spells each
// table's stream in hexadecimal inside the stream of the table around it, so what lies n tables
// deep is written 2^n times over; the writer refuses a table at once when the lines around it
// would pass this (0 restores the limit).
int64_t TextTableLineLimit();
void SetTextTableLineLimitForTesting(int64_t bytes);

} // namespace vizivodu
