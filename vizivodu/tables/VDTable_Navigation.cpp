// Moving between cells, locating a cell, walking the cell documents, the chosen cell and the
// selection of several cells with its normalisation over merged cells.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/tables/VDTable_p.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The edited cell's rectangle; false when no editor is open.
bool GetEditedCellBounds(const TVDTableItemInfo &table, int32_t &topRow, int32_t &leftCol,
                         int32_t &colSpan, int32_t &rowSpan) {
    int32_t row = -1;
    int32_t col = -1;
    // The reported position is checked against the present grid before it serves as an index. The
    // output parameters are written only on the way to true, so a false result leaves them
    // untouched.
    if (!table.GetEditedCell(row, col) || row < 0 || col < 0 || row >= table.GetRowCount() ||
        col >= table.GetColCount()) {
        return false;
    }
    const TVDTableCellData *cell = table.GetCells(row, col);
    if (!cell) {
        return false;
    }
    topRow = row;
    leftCol = col;
    rowSpan = cell->GetRowSpan();
    colSpan = cell->GetColSpan();
    return true;
}

} // namespace

// ---- Locating cells ----

void TVDTableItemInfo::GetCellPosition(const TVDTableCellData *cell, int32_t &row, int32_t &col) {
    // The position kept in the cell is a hint: it counts only while the grid still holds this very
    // cell there, so changes to the grid need not refresh it. Otherwise the grid is searched and
    // the hint renewed.
    const int32_t cachedRow = cell->FCachedRow;
    const int32_t cachedCol = cell->FCachedCol;
    if (cachedRow >= 0 && cachedRow < GetRowCount() && cachedCol >= 0 &&
        cachedCol < FRows->Get(cachedRow)->GetCount() && GetCells(cachedRow, cachedCol) == cell) {
        row = cachedRow;
        col = cachedCol;
        return;
    }
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        const TVDTableRow &tableRow = *FRows->Get(r);
        for (int32_t c = 0; c < tableRow.GetCount(); ++c) {
            if (tableRow.Get(c) == cell) {
                row = r;
                col = c;
                auto *cached = const_cast<TVDTableCellData *>(cell);
                cached->FCachedRow = r;
                cached->FCachedCol = c;
                return;
            }
        }
    }
    // A cell that is not in this table gives -1, -1.
    row = col = -1;
}

// ---- Neighbouring cells ----

bool TVDTableItemInfo::GetCellTo(int32_t row, int32_t col, TVDCellDirection dir, int32_t &newRow,
                                 int32_t &newCol, bool quiet, bool canAddRow) {
    // The start may be a covered slot (null) for vdcdNext and vdcdPrev, which only scan slots;
    // GetSubVDData relies on that. vdcdRight and vdcdDown read the cell's spans, so they must
    // start at a main cell.
    const TVDTableCellData *cell = GetCells(row, col);
    switch (dir) {
    case vdcdLeft:
        if (row == 0 && col == 0) {
            return false;
        }
        // The first column wraps: from (2, 0) the scan starts at column -1, finds nothing in row 2
        // and goes on from the end of row 1.
        if (col == 0) {
            return GetCellTo(row, col, vdcdPrev, newRow, newCol, true, false);
        }
        // The slot may be covered by a merged cell; GetMainCell gives the position of the cell
        // that owns it.
        FRows->GetMainCell(row, col - 1, newRow, newCol);
        return true;
    case vdcdUp:
        if (row <= 0) {
            return false;
        }
        FRows->GetMainCell(row - 1, col, newRow, newCol);
        return true;
    case vdcdRight:
        if (col + cell->GetColSpan() >= GetColCount() &&
            row + cell->GetRowSpan() >= GetRowCount()) {
            return false;
        }
        // In 3 rows of 4 columns a cell at (1, 2) spanning 2 columns gives 2 + 2 == 4, so vdcdNext
        // takes over: slot (1, 3) is covered and skipped, and (2, 0) is the answer.
        if (col + cell->GetColSpan() == GetColCount()) {
            return GetCellTo(row, col, vdcdNext, newRow, newCol, true, false);
        }
        FRows->GetMainCell(row, col + cell->GetColSpan(), newRow, newCol);
        return true;
    case vdcdDown:
        if (row + cell->GetRowSpan() >= GetRowCount()) {
            return false;
        }
        FRows->GetMainCell(row + cell->GetRowSpan(), col, newRow, newCol);
        return true;
    case vdcdNext: {
        // Only the starting row begins after the given column; later rows begin at column 0. Slots
        // covered by merged cells are null and passed over.
        for (int32_t r = row, c = col + 1; r < GetRowCount(); ++r, c = 0) {
            for (; c < FRows->Get(r)->GetCount(); ++c) {
                if (GetCells(r, c)) {
                    newRow = r;
                    newCol = c;
                    return true;
                }
            }
        }
        // At the end of a table in an editor a new row may follow, copying the last one.
        auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData());
        const int32_t itemNo = GetMyItemNo();
        if (canAddRow && GetEditVDData() && main && itemNo >= 0 &&
            !main->IsItemParaProtected(itemNo) && CanChange()) {
            // The handlers of closing the open cell and of the change may free the table or
            // take the cell away.
            const TVDTableWatch watch(*this);
            InsertRows(GetRowCount(), 1, GetRowCount() - 1, false);
            // Stays is asked first because a freed table has no counts to read. The repeated
            // search passes false for canAddRow, so one call adds at most one row.
            return watch.Stays() && row < GetRowCount() && col < GetColCount() &&
                   GetCellTo(row, col, dir, newRow, newCol, quiet, false);
        }
        break;
    }
    case vdcdPrev:
        for (int32_t r = row, c = col - 1; r >= 0;) {
            for (; c >= 0; --c) {
                if (GetCells(r, c)) {
                    newRow = r;
                    newCol = c;
                    return true;
                }
            }
            if (--r >= 0) {
                c = FRows->Get(r)->GetCount() - 1;
            }
        }
        break;
    case vdcdDocTop:
    case vdcdDocBottom:
        return false;
    }
    // Reached only when vdcdNext or vdcdPrev found no cell; the other directions return earlier
    // without a sound.
    if (!quiet) {
        SystemBeep();
    }
    return false;
}

// ---- Walking the cell documents ----

TCustomVDData *TVDTableItemInfo::NextOrPrevSubDocument(TVDTableStoreSubVDData &location,
                                                       TVDCellDirection dir) {
    // The new position is stored only on success, so a walk that has reached its end still points
    // at the last cell it visited.
    int32_t row = location.Row;
    int32_t col = location.Col;
    if (!GetCellTo(location.Row, location.Col, dir, row, col, true, false)) {
        return nullptr;
    }
    location.Row = row;
    location.Col = col;
    return GetCells(row, col);
}

// Gives the cell document at a position and keeps the place in storeState. vddNext and vddPrev
// move the state made by an earlier call, so it must come from a table; without one they return
// null.
TCustomVDData *TVDTableItemInfo::GetSubVDData(std::unique_ptr<TVDStoreSubVDData> &storeState,
                                              TVDSubVDDataPos position) {
    if (FRows->Empty()) {
        storeState.reset();
        return nullptr;
    }
    const int32_t lastRow = GetRowCount() - 1;
    const int32_t lastCol = GetColCount() - 1;
    switch (position) {
    case vddFirst:
        storeState = std::make_unique<TVDTableStoreSubVDData>(0, 0);
        return GetCells(0, 0);
    case vddLast: {
        int32_t row = lastRow;
        int32_t col = lastCol;
        // The last slot may be covered. With (1, 1) to (2, 2) merged in a 3 by 3 table, the scan
        // back from (2, 2) skips (2, 1) and ends at (2, 0).
        if (!GetCells(row, col) && !GetCellTo(lastRow, lastCol, vdcdPrev, row, col, true, false)) {
            return nullptr;
        }
        storeState = std::make_unique<TVDTableStoreSubVDData>(row, col);
        return GetCells(row, col);
    }
    case vddChosenUp:
    case vddChosenDown: {
        storeState.reset();
        int32_t topRow = 0;
        int32_t leftCol = 0;
        int32_t colSpan = 0;
        int32_t rowSpan = 0;
        int32_t row = -1;
        int32_t col = -1;
        // Walking up starts at the block's bottom right corner, walking down at its top left. For
        // 2 by 2 cells from (1, 0), vddChosenUp gives (2, 1). Without a block or an edited cell
        // the chosen cell is used.
        if (GetNormalizedSelectionBounds(true, topRow, leftCol, colSpan, rowSpan)) {
            row = position == vddChosenUp ? topRow + rowSpan - 1 : topRow;
            col = position == vddChosenUp ? leftCol + colSpan - 1 : leftCol;
            FRows->GetMainCell(row, col, row, col);
        } else if (!CheckAndGetChosen(row, col)) {
            return nullptr;
        }
        storeState = std::make_unique<TVDTableStoreSubVDData>(row, col);
        return GetCells(row, col);
    }
    case vddNext:
    case vddPrev:
        if (!storeState) {
            return nullptr;
        }
        return NextOrPrevSubDocument(static_cast<TVDTableStoreSubVDData &>(*storeState),
                                     position == vddNext ? vdcdNext : vdcdPrev);
    }
    return nullptr;
}

// ---- The chosen cell ----

bool TVDTableItemInfo::CheckAndGetChosen(int32_t &row, int32_t &col) {
    // A chosen position that the grid no longer has is forgotten here, so asking also repairs the
    // state.
    if (ChosenCellRow < 0 || ChosenCellRow >= GetRowCount() || ChosenCellCol < 0 ||
        ChosenCellCol >= GetColCount()) {
        ChosenCellRow = ChosenCellCol = -1;
        return false;
    }
    // The position is written back to the members, so after a merge the choice moves to the cell
    // that took the slot.
    FRows->GetMainCell(ChosenCellRow, ChosenCellCol, ChosenCellRow, ChosenCellCol);
    row = ChosenCellRow;
    col = ChosenCellCol;
    return true;
}

void TVDTableItemInfo::UnchooseCell() {
    // The main document lets go of the cell too: a viewer chooses a cell without an editor, and
    // the change that follows may free it.
    TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData());
    // Only a choice that belongs to this table is released; one held by another item of the
    // document stays.
    if (main && main->GetChosenItem() == this) {
        main->UnassignChosenVDData(main->GetChosenVDData());
    }
    ChosenCellRow = ChosenCellCol = -1;
}

// The cell's own selection is dropped while its position is still known; then the position is
// cleared, and the editor is closed last.
void TVDTableItemInfo::CleanUpChosen() {
    int32_t row = -1, col = -1;
    if (CheckAndGetChosen(row, col)) {
        if (TVDTableCellData *cell = GetCells(row, col)) {
            // A table nested in the cell closes its own open cell here; closing this cell
            // reports the caret move.
            const TNestedCellsLetGo quiet(*this);
            Formatted(cell->GetVDData())->Deselect(nullptr, false);
        }
    }
    ChosenCellRow = ChosenCellCol = -1;
    CloseInplaceEditor(true);
}

bool TVDTableItemInfo::HasChosenSelection() {
    int32_t row = -1, col = -1;
    TVDTableCellData *cell = CheckAndGetChosen(row, col) ? GetCells(row, col) : nullptr;
    return cell && Formatted(cell->GetVDData())->SelectionExists(false, true);
}

bool TVDTableItemInfo::IsInsideSelection() {
    auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData());
    if (!main) {
        return false;
    }
    if (main->State.Contains(vdstCompletelySelected)) {
        return true;
    }
    if (main->FSelStartNo < 0 || main->FSelEndNo < 0) {
        return false;
    }
    int32_t startNo = 0;
    int32_t endNo = 0;
    int32_t startOffs = 0;
    int32_t endOffs = 0;
    main->StoreSelBounds(startNo, endNo, startOffs, endOffs, true);
    const int32_t itemNo = GetMyItemNo();
    if (startNo < 0 || endNo < 0) {
        return false;
    }
    // Offset 0 lies before the table and 1 after it. For a table at item 4, a selection from item
    // 2 to item 4 covers it with end offset 1 but not with 0.
    return (startNo < itemNo || (startNo == itemNo && startOffs == 0)) &&
           (endNo > itemNo || (endNo == itemNo && endOffs == 1));
}

void TVDTableItemInfo::KeyDown(uint16_t key, bool) {
    TCustomVDData *main = FRows->GetMainVDData();
    if (!FState.Contains(vdtsSelExists) || !main ||
        !main->GetOptions().Contains(vdoAllowSelection) || FOptions.Contains(vdtoNoCellSelect)) {
        return;
    }
    constexpr uint16_t VKLeft = 0x25, VKUp = 0x26, VKRight = 0x27, VKDown = 0x28;
    switch (key) {
    case VKLeft:
    case VKUp: {
        int32_t &offs = key == VKLeft ? FSelColOffs : FSelRowOffs;
        // Start plus offset is the moving corner, and the start stays fixed. From start column 2
        // with offset 0, Left gives -1, a block of columns 1 and 2; at the table's edge the key is
        // ignored.
        if ((key == VKLeft ? FSelStartCol : FSelStartRow) + offs <= 0) {
            return;
        }
        --offs;
        break;
    }
    case VKRight:
    case VKDown: {
        int32_t &offs = key == VKRight ? FSelColOffs : FSelRowOffs;
        const int32_t count = key == VKRight ? GetColCount() : GetRowCount();
        if ((key == VKRight ? FSelStartCol : FSelStartRow) + offs >= count - 1) {
            return;
        }
        ++offs;
        break;
    }
    default:
        break;
    }
    // With both offsets back at 0 the selection ends only if an editor was stored to return to;
    // otherwise the single cell stays selected.
    if (FSelColOffs != 0 || FSelRowOffs != 0) {
        FState.Include(vdtsSelExists);
    } else if (FStoredInplace.Stored) {
        FState.Exclude(vdtsSelExists);
    }
    const TVDTableWatch watch(*this);
    UpdateCellSelection();
    if (!watch.Stays()) {
        return;
    }
    if (auto *formatted = dynamic_cast<TCustomVDFormattedData *>(main)) {
        formatted->Invalidate();
    }
    // Shrunk back to the cell it started from, the selection gives way to that cell's editor.
    if (!FState.Contains(vdtsSelExists)) {
        RestoreInplace();
        FStoredInplace.Stored = false;
    }
}

// ---- Selection of cells ----

void TVDTableItemInfo::Select(int32_t startRow, int32_t startCol, int32_t rowOffs,
                              int32_t colOffs) {
    // The offsets lead from the start cell to the opposite corner, so 0, 0 selects one cell and
    // negative values reach up or left.
    TCustomVDData *main = FRows->GetMainVDData();
    if (!FState.Contains(vdtsInserted)) {
        return;
    }
    // Closing the open cell and giving up the document's selection raise the editor's events,
    // whose handlers may free the table; one that restructured the grid leaves no cells the
    // caller meant.
    const TVDTableWatch watch(*this);
    CloseInplaceEditor(true);
    if (!watch.KeepsGrid() || !main || !main->GetOptions().Contains(vdoAllowSelection)) {
        return;
    }
    auto *formatted = dynamic_cast<TCustomVDFormattedData *>(main);
    // The document's selection is the table's from now on: deleting or copying asks the table.
    if (formatted) {
        formatted->SetPartialSelectedItem(this);
        if (!watch.KeepsGrid()) {
            return;
        }
    }
    // The flag and the bounds are set together, after the calls that raise events and before
    // UpdateCellSelection, which reads them.
    FState.Include(vdtsSelExists);
    FSelStartRow = startRow;
    FSelStartCol = startCol;
    FSelRowOffs = rowOffs;
    FSelColOffs = colOffs;
    UpdateCellSelection();
    if (!watch.Stays()) {
        return;
    }
    if (formatted) {
        formatted->Invalidate();
        formatted->DoSelect();
    }
}

// SelectRows(1, 3) in a table of 4 columns becomes Select(1, 0, 2, 3), that is rows 1 to 3 and
// columns 0 to 3.
void TVDTableItemInfo::SelectRows(int32_t startRow, int32_t count) {
    Select(startRow, 0, count - 1, GetColCount() - 1);
}

void TVDTableItemInfo::SelectCols(int32_t startCol, int32_t count) {
    Select(0, startCol, GetRowCount() - 1, count - 1);
}

void TVDTableItemInfo::Deselect() {
    // The caret handler that closing the open cell raises, and the events of letting the chosen
    // cell go, may free the table.
    const TVDTableWatch watch(*this);
    CloseInplaceEditor(true);
    if (!watch.Stays()) {
        return;
    }
    // The bounds are cleared before UpdateCellSelection. With a start of -1 no cell matches the
    // exception for the start cell, so each cell gives up its text selection.
    FState.Exclude(vdtsSelExists);
    FSelStartRow = FSelStartCol = -1;
    FSelRowOffs = FSelColOffs = 0;
    FMakingSelection = false;
    UpdateCellSelection();
    if (!watch.Stays()) {
        return;
    }
    UnchooseCell();
    if (!watch.Stays()) {
        return;
    }
    if (auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData())) {
        main->Invalidate();
        main->DoSelect();
    }
}

// The bounds as stored: offsets may be negative and corners may be covered slots. They are written
// even when the result is false.
bool TVDTableItemInfo::GetSelectionBounds(int32_t &startRow, int32_t &startCol, int32_t &rowOffs,
                                          int32_t &colOffs) const {
    startRow = FSelStartRow;
    startCol = FSelStartCol;
    rowOffs = FSelRowOffs;
    colOffs = FSelColOffs;
    return FState.Contains(vdtsSelExists);
}

bool TVDTableItemInfo::GetNormalizedSelectionBounds(bool includeEditedCell, int32_t &topRow,
                                                    int32_t &leftCol, int32_t &colSpan,
                                                    int32_t &rowSpan) {
    // A selection without a start cannot be normalised, so it is given up together with the mouse
    // capture and the main document's chosen data. A query can therefore change the state.
    if (FState.Contains(vdtsSelExists) && (FSelStartRow < 0 || FSelStartCol < 0)) {
        FState.Exclude(vdtsSelExists);
        if (auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData())) {
            main->ReleaseMouseCapture(this);
            if (main->GetChosenVDData()) {
                main->SilentReplaceChosenVDData(nullptr);
            }
        }
        FMakingSelection = false;
    }
    if (!FState.Contains(vdtsSelExists)) {
        // The caret in a cell makes that cell the selection for the operations that ask.
        return includeEditedCell && GetEditedCellBounds(*this, topRow, leftCol, colSpan, rowSpan);
    }
    int32_t startRow = 0;
    int32_t startCol = 0;
    int32_t endRow = 0;
    int32_t endCol = 0;
    const TVDTableCellData *start =
        FRows->GetMainCell(FSelStartRow, FSelStartCol, startRow, startCol);
    const TVDTableCellData *end =
        FRows->GetMainCell(FSelStartRow + FSelRowOffs, FSelStartCol + FSelColOffs, endRow, endCol);
    topRow = std::min(startRow, endRow);
    leftCol = std::min(startCol, endCol);
    // Each corner counts with its full span. Start (3, 2) with offsets -2, -1 ends at (1, 1):
    // single cells give rows 1 to 3, a start cell spanning 2 rows gives rows 1 to 4.
    const int32_t bottom =
        std::max(startRow + start->GetRowSpan() - 1, endRow + end->GetRowSpan() - 1);
    const int32_t right =
        std::max(startCol + start->GetColSpan() - 1, endCol + end->GetColSpan() - 1);
    rowSpan = bottom - topRow + 1;
    colSpan = right - leftCol + 1;
    return true;
}

bool TVDTableItemInfo::IsCellSelected(int32_t row, int32_t col) {
    if (!FState.Contains(vdtsSelExists)) {
        return false;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    // Tested although the flag was set above, since normalising may have dropped the selection.
    if (!GetNormalizedSelectionBounds(false, topRow, leftCol, colSpan, rowSpan)) {
        return false;
    }
    int32_t r = 0;
    int32_t c = 0;
    const TVDTableCellData *cell = FRows->GetMainCell(row, col, r, c);
    // Any overlap with the block selects the whole cell, so a merged cell that sticks out of the
    // block counts too.
    return r < topRow + rowSpan && topRow < r + cell->GetRowSpan() && c < leftCol + colSpan &&
           leftCol < c + cell->GetColSpan();
}

// Brings each cell's vdstCompletelySelected flag in line with the selection fields, so callers
// change those fields first and must check their own watch afterwards.
void TVDTableItemInfo::UpdateCellSelection() {
    // A cell let go may close its open editor, whose handlers may free the table or change its
    // grid: the walk stops there, and reads the cell anew after each (a merge may have freed
    // it).
    const TVDTableWatch watch(*this);
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < FRows->Get(r)->GetCount(); ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (!cell) {
                continue;
            }
            if (IsCellSelected(r, c)) {
                cell->State.Include(vdstCompletelySelected);
                continue;
            }
            // A cell leaving the selection keeps no text selection of its own (the start cell
            // keeps the one the selection grew from).
            if (r != FSelStartRow || c != FSelStartCol) {
                cell->Deselect(nullptr, true);
                if (!watch.KeepsGrid()) {
                    return;
                }
                cell = GetCells(r, c);
                if (!cell) {
                    continue;
                }
            }
            cell->State.Exclude(vdstCompletelySelected);
        }
    }
    if (auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData())) {
        main->Invalidate();
    }
}

// Records the focus on each level: the cell in the table, the item in the cell's document, then
// whatever the item holds. An item that owns the control directly makes this cell the reported
// document; otherwise the item's own call decides.
bool TVDTableItemInfo::AdjustFocusToControl(ui::TControl *control, TCustomVDData *&topLevelVDData,
                                            int32_t &topLevelItemNo) {
    int32_t row = -1;
    int32_t col = -1;
    int32_t itemNo = -1;
    if (!GetCellWhichOwnsControl(control, row, col, itemNo)) {
        return false;
    }
    FocusedCellRow = row;
    FocusedCellCol = col;
    TVDTableCellData &cell = *GetCells(row, col);
    auto *data = static_cast<TCustomVDFormattedData *>(cell.GetVDData());
    data->FocusedItemNo = itemNo;
    TCustomVDItemInfo *item = data->GetItem(itemNo);
    item->AdjustFocusToControl(control, topLevelVDData, topLevelItemNo);
    if (item->GetBoolValue(vdbpImmediateControlOwner)) {
        topLevelItemNo = itemNo;
        topLevelVDData = &cell;
    }
    return true;
}

} // namespace vizivodu
