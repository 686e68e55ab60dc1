// Items leaving a table's grid, told of once the grid is whole again.
#include "vizivodu/tables/VDTable_Leaving.h"

#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/ScopeExit.h"

#include <utility>

namespace vizivodu {

// A hold starts when the table's root document is an editor with an undo list and no other hold
// stands on these rows. Otherwise FHolds stays false and this object does nothing, while the
// static helpers still find an outer hold through FRows.FLeaving.
TVDLeavingCells::TVDLeavingCells(TVDTableItemInfo &table)
    : FRows(table.GetRows()), FAlive(table.GetRows().LifeToken()) {
    TCustomVDData *main = FRows.GetMainVDData();
    auto *root = dynamic_cast<TVDEditVDData *>(main ? main->GetAbsoluteRootData() : nullptr);
    if (root && root->UndoList && !FRows.FLeaving) {
        FKeeper.FUndoList = root->UndoList.get();
        FRows.FLeaving = this;
        FHolds = true;
    }
}

TVDLeavingCells::~TVDLeavingCells() {
    // FRows is a plain reference, so the life token is asked before the rows are touched.
    if (FHolds && !FAlive.expired() && FRows.FLeaving == this) {
        FRows.FLeaving = nullptr;
    }
    // Naming no document, the kept cells' items end unheard.
    FKeeper.FUndoList = nullptr;
}

bool TVDLeavingCells::LetGo() {
    if (!FHolds) {
        return !FAlive.expired();
    }
    // The hold ends before the first handler runs, so a change that a handler makes to the table
    // can take a hold of its own, and a second LetGo just reports whether the table lives.
    FHolds = false;
    if (!FAlive.expired()) {
        FRows.FLeaving = nullptr;
    }
    std::vector<TNotice> notices = std::move(FNotices);
    for (TNotice &notice : notices) {
        // Asked before each notice, because Item and Data are bare pointers that the previous
        // handler may have left dangling.
        if (FAlive.expired()) {
            break;
        }
        notice.Data->ItemAction(notice.Action, *notice.Item, notice.Text, *notice.Data);
    }
    // Detached, the kept cells tell the editor's document of their items' ends, wherever the
    // table is by now.
    FKeptRows.clear();
    FCells.clear();
    return !FAlive.expired();
}

bool TVDLeavingCells::Held(TVDTableCellData &cell, TVDItemAction action, TCustomVDItemInfo &item,
                           const TVDRawByteString &text, TCustomVDData &vdData) {
    if (action != vdiaMovingToUndoList) {
        return false;
    }
    // The walk climbs from the cell's table to the cell around that table, so an item in a nested
    // table waits for a hold of an outer one. It ends at a document that is no table cell.
    for (TVDTableCellData *c = &cell; c;) {
        TVDTableItemInfo *table = c->GetTable();
        if (!table) {
            return false;
        }
        if (TVDLeavingCells *hold = table->GetRows().FLeaving) {
            // While a cell is being dropped its move is swallowed: true is returned but no notice
            // is stored.
            if (!hold->FDropping) {
                hold->FNotices.push_back({action, &item, text, &vdData});
            }
            return true;
        }
        c = dynamic_cast<TVDTableCellData *>(table->GetRows().GetMainVDData());
    }
    return false;
}

bool TVDLeavingCells::KeepCell(TVDTableRows &rows, TVDTableRow &row, int32_t col) {
    TVDLeavingCells *hold = rows.FLeaving;
    TVDTableCellData *cell = row.Get(col);
    if (!hold || !cell) {
        return false;
    }
    {
        // The inner block limits FDropping to this call, made while the cell still stands in its
        // row.
        const rtl::TValueScope dropping(hold->FDropping, true);
        cell->MovingToUndoList(&hold->FKeeper);
    }
    hold->FCells.push_back(row.ReleaseCell(col));
    return true;
}

bool TVDLeavingCells::KeepRows(TVDTableRows &rows, int32_t index, int32_t count) {
    TVDLeavingCells *hold = rows.FLeaving;
    if (!hold) {
        return false;
    }
    const rtl::TValueScope dropping(hold->FDropping, true);
    for (std::unique_ptr<TVDTableRow> &row : rows.DetachRows(index, count, &hold->FKeeper)) {
        hold->FKeptRows.push_back(std::move(row));
    }
    return true;
}

bool TVDLeavingCells::KeepCleared(TVDTableRows &rows,
                                  const std::vector<std::pair<int32_t, int32_t>> &positions) {
    TVDLeavingCells *hold = rows.FLeaving;
    if (!hold) {
        return false;
    }
    const rtl::TValueScope dropping(hold->FDropping, true);
    rows.ClearCellsDetaching(positions, hold->FCells, &hold->FKeeper);
    return true;
}

} // namespace vizivodu
