// Items leaving a table's grid, told of once the grid is whole again.
#pragma once

#include "vizivodu/document/CVDData.h"
#include "vizivodu/editing/undo/VDUndo.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vizivodu {

class TVDTableCellData;
class TVDTableItemInfo;
class TVDTableRow;
class TVDTableRows;

// While a change of a table's grid is half done, an application's item-action handler must not
// run: one that cleared the document, opened a cell or changed the grid there freed or changed
// the table under the change. Meanwhile the notices of items moving to an undo record wait, and
// the cells the change drops without a record are kept, detached as into a record (they leave
// the lists while they still reach them); LetGo tells the notices and frees the kept cells, whose
// items tell of their ends, once the grid is whole. A hold inside another of the same table
// leaves the telling to the outer one. Only a table in an editor holds: the editor's document
// hears the kept cells' ends.
class TVDLeavingCells {
public:
    explicit TVDLeavingCells(TVDTableItemInfo &table);
    // Frees what is still kept unheard (the change ended by an exception).
    ~TVDLeavingCells();
    TVDLeavingCells(const TVDLeavingCells &) = delete;
    TVDLeavingCells &operator=(const TVDLeavingCells &) = delete;

    // Tells the waiting notices and frees the kept cells; false when a handler took the table
    // away meanwhile (the notices after that are not told: their items end with their records).
    bool LetGo();
    // This hold tells (no hold of the table was under way when it began).
    bool Holds() const { return FHolds; }
    // LetGo has notices to tell or kept cells whose items tell of their ends.
    bool Telling() const {
        return FHolds && (!FNotices.empty() || !FCells.empty() || !FKeptRows.empty());
    }

    // Keeps the notice when a hold of the tables around cell waits (true).
    static bool Held(TVDTableCellData &cell, TVDItemAction action, TCustomVDItemInfo &item,
                     const TVDRawByteString &text, TCustomVDData &vdData);
    // The cell at (row's) col leaves the grid, its position staying empty, and is kept (true)
    // while a hold of rows waits; false without one (the caller frees it).
    static bool KeepCell(TVDTableRows &rows, TVDTableRow &row, int32_t col);
    // Rows index .. index + count - 1 leave the grid likewise.
    static bool KeepRows(TVDTableRows &rows, int32_t index, int32_t count);
    // The cells at positions are emptied likewise: fresh empty cells of their properties take
    // their places.
    static bool KeepCleared(TVDTableRows &rows,
                            const std::vector<std::pair<int32_t, int32_t>> &positions);

private:
    struct TNotice {
        TVDItemAction Action;
        TCustomVDItemInfo *Item;
        TVDRawByteString Text;
        TCustomVDData *Data;
    };
    TVDTableRows &FRows;
    std::weak_ptr<const char> FAlive;
    bool FHolds = false;
    // The cells being kept tell of their move to no undo list: their ends follow.
    bool FDropping = false;
    std::vector<TNotice> FNotices;
    // The record the kept cells stand in: it names the editor's document, which hears of them.
    TVDUndoInfo FKeeper;
    std::vector<std::unique_ptr<TVDTableCellData>> FCells;
    std::vector<std::unique_ptr<TVDTableRow>> FKeptRows;
};

} // namespace vizivodu
