// The table's editing side: whether it lies in an editable document, the undo groups and
// records its operations open and add there, and the reformatting and change report after them.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/document/VDItemsChange.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"
#include "vizivodu/tables/VDTable_Undo.h"
#include "vizivodu/tables/VDTable_p.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace vizivodu {

bool TVDTableItemInfo::IsInEditor() const {
    return dynamic_cast<TVDEditVDData *>(FRows->GetMainVDData()) != nullptr;
}

// OnChanging's handler may free the table or change its rows and columns, which the callers
// reckoned on before they asked: an answer over a table so changed is a refusal.
bool TVDTableItemInfo::CanChange() const {
    auto *edit = dynamic_cast<TVDEditVDData *>(FRows->GetMainVDData());
    TVDEditorHooks *editor = edit ? edit->GetEditorHooks() : nullptr;
    if (!edit || !editor) {
        return edit != nullptr;
    }
    const TVDTableWatch watch(const_cast<TVDTableItemInfo &>(*this));
    return editor->AllowChange(true) && watch.KeepsGrid();
}

bool InReadOnlyEditor(const TVDTableItemInfo &table) {
    TCustomVDData *main = table.GetRows().GetMainVDData();
    if (!table.GetState().Contains(vdtsInserted) || table.UndoPerformingCount > 0 || !main) {
        return false;
    }
    TCustomVDData *root = main->GetAbsoluteRootData();
    TVDEditorHooks *editor = dynamic_cast<TVDEditVDData *>(root) ? root->GetEditorHooks() : nullptr;
    return editor && editor->IsReadOnly();
}

// Asked by a handler while an edit of the table's document or an undo run fills its group (an
// item going to the edit's record raises its item action): its record would land in that group,
// naming the table by a number the edit is about to change. It is refused, as an editor's edit
// asked there is.
namespace {
bool InEditsRun(TVDTableItemInfo &table) {
    if (!table.GetState().Contains(vdtsInserted) || table.UndoPerformingCount > 0) {
        return false;
    }
    const TVDEditVDData *edit = table.GetEditVDData();
    return edit && (edit->UndoList->InRun() || edit->RedoList->InRun());
}
} // namespace

TVDTablePublicChange::TVDTablePublicChange(TVDTableItemInfo &table, bool ask)
    : FTable(table), FAlive(table.GetRows().LifeToken()),
      FRefused(ask && table.Calls.PublicChanges == 0 &&
               (InReadOnlyEditor(table) || InEditsRun(table))) {
    ++FTable.Calls.PublicChanges;
}

TVDTablePublicChange::~TVDTablePublicChange() {
    if (!FAlive.expired()) {
        --FTable.Calls.PublicChanges;
    }
}

bool TVDTableItemInfo::IsInEditorRoot() const {
    TCustomVDData *main = FRows->GetMainVDData();
    return main && dynamic_cast<TVDEditVDData *>(main->GetAbsoluteRootData()) != nullptr;
}

bool TVDTableItemInfo::UndoRecording() const {
    if (!FState.Contains(vdtsInserted) || !FRows->GetMainVDData()) {
        return false;
    }
    auto *root = dynamic_cast<TVDEditVDData *>(FRows->GetMainVDData()->GetRootData());
    return root && root->UndoList->Limit != 0;
}

int32_t TVDTableItemInfo::GetUndoItemNo() {
    return FState.Contains(vdtsInserted) && IsInEditor() && UndoRecording() ? GetMyItemNo() : -1;
}

TVDEditVDData *TVDTableItemInfo::GetEditVDData() const {
    if (!FState.Contains(vdtsInserted)) {
        return nullptr;
    }
    return dynamic_cast<TVDEditVDData *>(FRows->GetMainVDData());
}

TVDUndoModifyItemProps *TVDTableItemInfo::AddGridUndo(std::unique_ptr<TVDUndoModifyItemProps> info,
                                                      bool affectSize, bool affectWidth) {
    const int32_t itemNo = UndoPerformingCount > 0 ? -1 : GetUndoItemNo();
    TVDEditVDData *edit = GetEditVDData();
    if (itemNo < 0 || !edit) {
        return nullptr;
    }
    return AddTableUndoInfo(*edit, std::move(info), itemNo, affectSize, affectWidth);
}

void TVDTableItemInfo::BeginUndoGroup(TVDUndoType undoType) {
    if (TVDEditVDData *edit = GetEditVDData()) {
        edit->BeginUndoSequence(undoType, true);
        edit->SetUndoGroupMode(true);
        ++edit->UndoList->TableGroupModeCount;
    } else {
        ++Calls.ClosedCellGroups;
    }
}

void TVDTableItemInfo::EndUndoGroup() {
    if (Calls.ClosedCellGroups > 0) {
        --Calls.ClosedCellGroups;
    } else if (TVDEditVDData *edit = GetEditVDData()) {
        EndTableUndoGroup(*edit);
    }
}

void EndTableUndoGroup(TVDEditVDData &edit) {
    edit.SetUndoGroupMode(false);
    TVDUndoList &list = *edit.UndoList;
    list.TableGroupModeCount = std::max(list.TableGroupModeCount - 1, 0);
}

TVDTableItemInfo *TableAroundClosedCell(const TVDTableItemInfo &table) {
    auto *cell = dynamic_cast<TVDTableCellData *>(table.GetRows().GetMainVDData());
    return cell && table.GetState().Contains(vdtsInserted) ? cell->GetTable() : nullptr;
}

TVDTableItemInfo *ReportingTable(TVDTableItemInfo &table) {
    TVDTableItemInfo *reporting = &table;
    while (reporting && !reporting->GetEditVDData()) {
        reporting = TableAroundClosedCell(*reporting);
    }
    return reporting;
}

void TVDTableItemInfo::NotifyChangedEx(bool clearRedo) {
    TVDEditVDData *edit = GetEditVDData();
    if (!edit) {
        // A table in a closed cell changed the cell: the tables around it are laid out anew and
        // the nearest in an editable document reports the change.
        for (TVDTableItemInfo *around = TableAroundClosedCell(*this); around;
             around = TableAroundClosedCell(*around)) {
            around->Changed();
            if (around->GetEditVDData()) {
                around->NotifyChangedEx(clearRedo);
                return;
            }
        }
        return;
    }
    const int32_t itemNo = GetMyItemNo();
    if (itemNo < 0) {
        return;
    }
    // The grid may have changed its minimum width as well as its height: the whole document
    // is formatted again, as the group worker does for such records.
    // The document hears of the change even where its layout's handlers free the table.
    if (FInplaceEditor) {
        FInplaceEditor->ChangeToldAround();
    }
    edit->Reformat(true, true, false, itemNo, true);
    edit->ChangeEx(clearRedo);
}

void TVDTableItemInfo::RestartLiveSpelling() {
    TCustomVDData *main = FRows->GetMainVDData();
    TCustomVDData *root = main ? main->GetAbsoluteRootData() : nullptr;
    TVDEditorHooks *editor = root ? root->GetEditorHooks() : nullptr;
    const int32_t itemNo = editor && FState.Contains(vdtsInserted) ? GetMyItemNo() : -1;
    if (itemNo >= 0) {
        editor->SpellLater(main, itemNo, 0);
    }
}

void TVDTableItemInfo::RemoveCellFromLiveSpelling(TVDTableCellData *cell) {
    TCustomVDData *main = cell ? FRows->GetMainVDData() : nullptr;
    TCustomVDData *root = main ? main->GetAbsoluteRootData() : nullptr;
    if (TVDEditorHooks *editor = root ? root->GetEditorHooks() : nullptr) {
        editor->SpellingForget(cell);
    }
}

// Only a table operation's group mode formats the document at its end: the application's (or an
// editor command's) leaves the table's change to the table.
void TVDTableItemInfo::NotifyChangedOutsideGroup() {
    TVDTableItemInfo *reporting = ReportingTable(*this);
    TVDEditVDData *edit = reporting ? reporting->GetEditVDData() : nullptr;
    // An undo run reports its group's change itself; the destination it leaves behind says
    // nothing once the run is over (a change after an undo went unreported).
    const bool undoing = edit && edit->UndoDest == udRedo && edit->UndoList->InRun();
    if (edit && edit->UndoList->TableGroupModeCount == 0 && Calls.ClosedCellGroups == 0 &&
        !undoing) {
        NotifyChanged();
    }
}

namespace {

// The document around the table is laid out for the grid as it stands now, as the change report
// lays it out (through the nearest table in an editable document when the table lies in a closed
// cell), where an item-action handler hears of items leaving it.
void LayOutForTheHandlers(TVDTableItemInfo &table) {
    TVDTableItemInfo *reporting = &table;
    while (!reporting->GetEditVDData()) {
        reporting = TableAroundClosedCell(*reporting);
        if (!reporting) {
            return;
        }
        reporting->Changed();
    }
    TVDEditVDData *edit = reporting->GetEditVDData();
    const int32_t itemNo = reporting->GetMyItemNo();
    if (itemNo >= 0 && edit->IsAssignedItemAction()) {
        edit->Reformat(true, true, false, itemNo, true);
    }
}

} // namespace

bool TVDTableItemInfo::EditOperation(TVDUndoType undoType, const std::function<void()> &change) {
    // The change report raises the editor's events, whose handlers may free the table (a
    // document loaded from OnSelect): nothing of it is touched after them unless it lives.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    // A handler of the events the operation raised before (typing over a selection) may have
    // taken the table out of its document into an undo record: changed there, unrecorded, it
    // would not be the table that undoing the deletion brings back.
    if (FState.Contains(vdtsInserted) && GetMyItemNo() < 0) {
        return false;
    }
    TVDEditVDData *edit = GetEditVDData();
    // Asked by a handler while an operation or an undo run fills its group (a cell going into
    // the record raises its item actions): it would land in that group and change the grid under
    // it, and is refused as an edit asked there is.
    if (edit && (edit->UndoList->InRun() || edit->RedoList->InRun())) {
        Beep();
        return false;
    }
    BeginUndoGroup(undoType);
    bool ended = false;
    const auto end = [this, &alive, edit, &ended]() noexcept {
        if (ended) {
            return;
        }
        ended = true;
        if (!alive.expired()) {
            EndUndoGroup();
            Changed();
        } else if (edit) {
            EndTableUndoGroup(*edit);
        }
    };
    const rtl::TScopeExit finish(end);
    // The grid is whole only between the records' ends: the group worker measures the table's
    // width outside the pair of terminators alone.
    AddTerminator(true);
    {
        // The change replaces rows and cells the live-spelling thread may be walking.
        std::optional<TVDItemsChange> hold;
        if (TCustomVDData *doc = FRows->GetMainVDData()) {
            hold.emplace(*doc, GetMyItemNo());
        }
        // The change raises item actions (cells going into the record) while it fills its group:
        // an edit, undo or redo a handler asks for there would land in that group or free it, and
        // is refused as during an undo run; a group the handler takes out lives until the end.
        std::optional<TVDUndoList::TRun> filling;
        if (edit && edit->UndoList) {
            filling.emplace(*edit->UndoList, *edit);
        }
        // The items leaving the grid are told of once it is whole again, and laid out: a
        // handler there that reads the layout (a drag over the cells, a paint) met the rows and
        // columns of the grid before the change ("List index out of bounds").
        TVDLeavingCells leaving(*this);
        change();
        if (leaving.Telling() && !alive.expired()) {
            LayOutForTheHandlers(*this);
        }
        if (!leaving.LetGo()) {
            return false;
        }
    }
    AddTerminator(false);
    RestartLiveSpelling();
    // The group is whole before the report: a handler's own table change made inside it would
    // take itself for a step of the group, whose end formats nothing, and leave its layout
    // undone and unreported.
    end();
    NotifyChanged();
    return !alive.expired();
}

TVDTableWatch::TVDTableWatch(TVDTableItemInfo &table)
    : FTable(table), FAlive(table.GetRows().LifeToken()), FRows(table.GetRowCount()),
      FCols(table.GetColCount()), FDocument(table.GetRows().GetMainVDData()),
      FInDocument(table.GetState().Contains(vdtsInserted) && table.GetMyItemNo() >= 0) {}

// A nested table whose outer cell a handler closed moved into that cell: item numbers reckoned
// in the editor's document no longer hold.
bool TVDTableWatch::Stays() const {
    return !FAlive.expired() && (!FInDocument || (FTable.GetMyItemNo() >= 0 &&
                                                  FTable.GetRows().GetMainVDData() == FDocument));
}

bool TVDTableWatch::KeepsGrid() const {
    return Stays() && FTable.GetRowCount() == FRows && FTable.GetColCount() == FCols;
}

bool EditOperationKeepingGrid(TVDTableItemInfo &table, TVDUndoType undoType,
                              const std::function<void()> &change) {
    int32_t rows = 0;
    int32_t cols = 0;
    if (!table.EditOperation(undoType, [&] {
            change();
            rows = table.GetRowCount();
            cols = table.GetColCount();
        })) {
        return false;
    }
    return table.GetRowCount() == rows && table.GetColCount() == cols;
}

void TVDTableItemInfo::AddTerminator(bool opening) {
    TVDEditVDData *edit = GetEditVDData();
    const int32_t itemNo = UndoPerformingCount > 0 ? -1 : GetUndoItemNo();
    TVDUndoList *list = edit && itemNo >= 0 ? edit->GetUndoList() : nullptr;
    if (!list) {
        return;
    }
    auto terminator = std::make_unique<TVDUndoModifyItemTerminator>();
    terminator->ItemNo = itemNo;
    terminator->Opening = opening;
    list->AddInfoIfPossible(std::move(terminator));
}

namespace {

// The items that left a table's grid in one record of a run, told of once the run's group is
// done: a handler told between two records of the group (a merge's, rows inserted into a merged
// cell, an operation of several in group mode) met the grid half changed.
class TLeavingUntilGroupRun : public TVDUndoRunHold {
public:
    TLeavingUntilGroupRun(std::unique_ptr<TVDLeavingCells> leaving, std::weak_ptr<const char> alive)
        : FLeaving(std::move(leaving)), FAlive(std::move(alive)) {}
    // A table a later record of the group took out has nothing to tell, and the run goes on.
    bool LetGo() override {
        const bool stood = !FAlive.expired();
        return FLeaving->LetGo() || !stood;
    }

private:
    std::unique_ptr<TVDLeavingCells> FLeaving;
    std::weak_ptr<const char> FAlive;
};

} // namespace

TVDTableUndoScope::TVDTableUndoScope(TVDTableItemInfo &table)
    : FTable(table), FAlive(table.GetRows().LifeToken()),
      FLeaving(std::make_unique<TVDLeavingCells>(table)) {
    ++FTable.UndoPerformingCount;
}

TVDTableUndoScope::~TVDTableUndoScope() {
    if (!FAlive.expired()) {
        --FTable.UndoPerformingCount;
    }
}

void TVDTableUndoScope::LetGo() {
    TVDEditVDData *edit = FTable.GetEditVDData();
    if (FLeaving->Holds() && edit && edit->UndoList && edit->UndoList->InRun()) {
        edit->UndoList->HoldUntilGroupRun(
            std::make_unique<TLeavingUntilGroupRun>(std::move(FLeaving), FAlive));
        return;
    }
    if (!FLeaving->LetGo()) {
        throw EVDDocumentCleared();
    }
}

TVDUndoModifyItemProps *AddTableUndoInfo(TVDEditVDData &vdData,
                                         std::unique_ptr<TVDUndoModifyItemProps> info,
                                         int32_t itemNo, bool affectSize, bool affectWidth) {
    TVDUndoList *list = vdData.GetUndoList();
    if (!list) {
        return nullptr;
    }
    info->Action = vduModifyItem;
    info->ItemNo = itemNo;
    info->AffectSize = affectSize;
    info->AffectWidth = affectWidth;
    return static_cast<TVDUndoModifyItemProps *>(list->AddInfoIfPossible(std::move(info)));
}

} // namespace vizivodu
