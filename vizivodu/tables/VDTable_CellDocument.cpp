// A cell's answers as a document that differ from a root's: the options and events of a cell
// kept by an undo record, and the sub-document chosen inside the cell.
#include "vizivodu/tables/VDTable_Cells.h"

#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Leaving.h"
#include "vizivodu/tables/VDTable_p.h"

#include "platform/rtl/ScopeExit.h"

#include <memory>
#include <utility>

namespace vizivodu {

// ---- A detached cell asks the document of its undo list ----

TCustomVDFormattedData *TVDTableCellData::UndoListOwner() const {
    return ContainerUndoItem ? ContainerUndoItem->GetUndoListOwnerVDData() : nullptr;
}

TVDOptions TVDTableCellData::GetOptions() {
    TCustomVDFormattedData *owner = UndoListOwner();
    TVDOptions options = owner ? owner->GetOptions() : TVDItemFormattedData::GetOptions();
    options.Exclude(vdoClientTextWidth);
    return options;
}

// A cell freed with a trimmed record has no parent: its items' ends would reach nobody.
void TVDTableCellData::ItemAction(TVDItemAction action, TCustomVDItemInfo &item,
                                  TVDRawByteString &text, TCustomVDData &vdData) {
    if (TVDLeavingCells::Held(*this, action, item, text, vdData)) {
        return;
    }
    if (TCustomVDFormattedData *owner = UndoListOwner()) {
        owner->ItemAction(action, item, text, vdData);
        return;
    }
    TVDItemFormattedData::ItemAction(action, item, text, vdData);
}

void TVDTableCellData::ControlAction2(TCustomVDData *vdData, TVDControlAction action,
                                      int32_t itemNo, ui::TControl *&control) {
    if (ContainerUndoItem) {
        if (TCustomVDFormattedData *owner = UndoListOwner()) {
            owner->ControlAction2(vdData, action == vdcaDestroy ? vdcaDestroyInUndoList : action,
                                  -1, control);
        }
        return;
    }
    if (TCustomVDData *main = GetParentData()) {
        main->GetAbsoluteRootData()->ControlAction2(vdData, action, itemNo, control);
    }
}

// ---- The chosen sub-document ----

// Sets the flag on the cell and on its current document (its editor's while one is open) for the
// scope; letting the chosen cell go may close that editor, whose flag is then gone with it, and
// the handlers of that closing may free the table, the cell with it.
namespace {

auto FlagWhileLettingGo(TVDTableCellData &cell, TCustomVDData *current, TVDState flag) {
    const bool own = !cell.State.Contains(flag);
    const bool mark = current && current != &cell && !current->State.Contains(flag);
    cell.State.Include(flag);
    if (mark) {
        current->State.Include(flag);
    }
    TVDTableItemInfo *table = cell.GetTable();
    int32_t row = -1, col = -1;
    std::weak_ptr<const char> alive;
    if (table) {
        table->GetCellPosition(&cell, row, col);
        alive = table->GetRows().LifeToken();
    }
    return rtl::TScopeFinally([&cell, current, flag, own, mark, table, row, col, alive] {
        const bool stands =
            table && (row < 0 ? !alive.expired() : CellStandsIn(alive, *table, row, col, &cell));
        if (!stands) {
            return;
        }
        if (own) {
            cell.State.Exclude(flag);
        }
        if (mark && cell.GetVDData() == current) {
            current->State.Exclude(flag);
        }
    });
}

} // namespace

void TVDTableCellData::Deselect(TCustomVDItemInfo *newPartiallySelected, bool makeEvent) {
    TVDItemFormattedData::Deselect(newPartiallySelected, makeEvent);
    if (IsDetached() || State.Contains(vdstDeselecting)) {
        return;
    }
    // The main document deselects the cell again as it lets it go: the flags end that.
    const auto deselecting = FlagWhileLettingGo(*this, GetVDData(), vdstDeselecting);
    if (!newPartiallySelected) {
        if (auto *main = dynamic_cast<TCustomVDFormattedData *>(GetParentData())) {
            main->UnassignChosenVDData(this);
        }
    }
}

void TVDTableCellData::AssignChosenVDData(TCustomVDData *vdData, TCustomVDItemInfo *item) {
    int32_t row = -1;
    int32_t col = -1;
    GetPosition(row, col);
    if (TVDTableItemInfo *table = GetTable(); table && row >= 0) {
        table->ChooseCell(row, col);
    }
    TVDItemFormattedData::AssignChosenVDData(vdData, item);
    if (FChosenVDData && FChosenVDData != vdData) {
        UnassignChosenVDData(FChosenVDData);
    }
    FChosenVDData = vdData;
    FChosenItem = item;
}

void TVDTableCellData::UnassignChosenVDData(TCustomVDData *vdData) {
    TVDItemFormattedData::UnassignChosenVDData(vdData);
    if (State.Contains(vdstUnAssigningChosen)) {
        return;
    }
    TCustomVDItemInfo *item = nullptr;
    {
        const auto unassigning = FlagWhileLettingGo(*this, GetVDData(), vdstUnAssigningChosen);
        if (!FChosenVDData || !vdData ||
            (vdData != FChosenVDData && vdData != FChosenVDData->GetVDData())) {
            return;
        }
        if (auto *chosen = dynamic_cast<TCustomVDFormattedData *>(FChosenVDData->GetVDData())) {
            chosen->Deselect(nullptr, false);
        }
        FChosenVDData = nullptr;
        item = std::exchange(FChosenItem, nullptr);
    }
    // Both forgotten, and out of the guards, before the item cleans up: a handler run by the
    // closing may choose again and let that go.
    if (item) {
        item->CleanUpChosen();
    }
}

} // namespace vizivodu
