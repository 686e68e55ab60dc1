// The open cell and the undo lists: the cell editor's groups folded into the main document's
// lists, and the table moving into an undo record and back with a cell open.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/rtl/ScopeExit.h"

#include <memory>
#include <vector>

namespace vizivodu {

namespace {

void MergeInplaceUndoList(TVDTableItemInfo &table, TVDTableInplaceEdit &editor,
                          std::unique_ptr<TVDUndoList> &editorList, TVDUndoList &mainList,
                          TVDEditVDData &main, bool isRedo, bool destroyLists) {
    if (editorList->Count() == 0) {
        mainList.PopIfEmpty();
        return;
    }
    if (isRedo) {
        main.BeginRedoSequence(vdutModifyItem, {});
    } else {
        // The record undoes the cell's groups from the message loop, after every record of its
        // group undone before it: it opens a group, in group mode too (which would add it to
        // the last group, behind records undone only after it, or beside another cell's).
        const bool shared = mainList.Last() && mainList.Last()->Count() > 0;
        const rtl::TValueScope ownGroup(mainList.GroupModeCount,
                                        shared ? 0 : mainList.GroupModeCount);
        main.BeginUndoSequence(vdutModifyItem, false);
    }
    TVDEditVDData &doc = editor.GetEditVDData();
    auto record = std::make_unique<TVDUndoCellModify>();
    record->Row = editor.Row();
    record->Col = editor.Col();
    record->CaretItemNo = doc.GetCurItemNo();
    record->CaretOffs = doc.GetOffsetInCurItem();
    record->Action = vduModifyItem;
    record->ItemNo = table.GetUndoItemNo();
    record->IsRedo = isRedo;
    const int32_t caretItemNo = editorList->Last()->CaretItemNo;
    const int32_t caretOffs = editorList->Last()->CaretOffs;
    const int32_t limit = editorList->Limit;
    record->UndoList = std::move(editorList);
    if (!destroyLists) {
        editorList = std::make_unique<TVDUndoList>(mainList.FVDData);
        editorList->Limit = limit;
    } else {
        // The editor keeps an empty list while it finishes its destruction.
        editorList = std::make_unique<TVDUndoList>(mainList.FVDData);
        editorList->Limit = 0;
    }
    if (mainList.Limit == 0 || !mainList.Last()) {
        return;
    }
    mainList.AddInfo(std::move(record));
    mainList.Last()->Closed = !isRedo;
    mainList.Last()->CaretItemNo = caretItemNo;
    mainList.Last()->CaretOffs = caretOffs;
}

// A cell whose editor was open.
struct TOpenCell {
    TVDTableItemInfo *Table;
    int32_t Row, Col;
    TVDTableCellData *Cell;
};

// The open cell of table and those open inside it, the outermost first.
std::vector<TOpenCell> OpenCellsFrom(TVDTableItemInfo &table) {
    std::vector<TOpenCell> open;
    int32_t row = -1, col = -1;
    for (TVDTableItemInfo *t = &table; t;) {
        TVDTableInplaceEdit *e = t->GetEditedCell(row, col);
        if (!e) {
            break;
        }
        open.push_back({t, row, col, e->Cell()});
        t = dynamic_cast<TVDTableItemInfo *>(e->GetChosenItem());
    }
    return open;
}

// The editors went as if with their table, leaving their cells unlaid, but an undo brings the
// table back as it leaves now: the cells still in place are laid out as a close does, from the
// innermost out, as each outer cell takes the size of the table inside it.
void LayOutLeftCells(const std::vector<TOpenCell> &open, TCustomVDData *vdData) {
    // The cells still in place, each in the one before (a handler of the closing may have
    // changed the grid).
    size_t standing = 0;
    while (standing < open.size()) {
        const TOpenCell &c = open[standing];
        // An inner table is asked only once found in the cell around it.
        if (!c.Cell || (standing > 0 && open[standing - 1].Cell->GetItemNo(c.Table) < 0) ||
            c.Row >= c.Table->GetRowCount() || c.Col >= c.Table->GetColCount() ||
            c.Table->GetCells(c.Row, c.Col) != c.Cell) {
            break;
        }
        ++standing;
    }
    TCustomVDData *absRoot = vdData ? vdData->GetAbsoluteRootData() : nullptr;
    for (size_t i = standing; i-- > 0;) {
        TVDTableCellData &cell = *open[i].Cell;
        const rtl::TFlagScope formattingPart(absRoot ? absRoot->State : cell.State,
                                             vdstFormattingPart);
        cell.Format(false, true);
    }
}

} // namespace

// ---- Undo folding ----

void TVDTableItemInfo::MergeInplaceUndo(bool destroyLists) {
    TVDTableInplaceEdit *editor = FInplaceEditor;
    TVDEditVDData *main = GetEditVDData();
    if (!editor || !main) {
        return;
    }
    TVDEditVDData &doc = editor->GetEditVDData();
    // An edit (or undo) of the cell in progress, whose notice ran a handler that opens a group of
    // the main document, records into the cell's lists after the notice: taken now, the lists it
    // went on with were new and empty ("Can't modify empty undo list"). They fold at the next
    // group or the close, after the handler's change, as the edit's change comes after it.
    if (!destroyLists && (doc.UndoList->InRun() || doc.RedoList->InRun())) {
        return;
    }
    const TVDUndoDest dest = main->UndoDest;
    MergeInplaceUndoList(*this, *editor, doc.UndoList, *main->UndoList, *main, false, destroyLists);
    MergeInplaceUndoList(*this, *editor, doc.RedoList, *main->RedoList, *main, true, destroyLists);
    main->UndoDest = dest;
}

// ---- Into the undo list and back ----

void TVDTableItemInfo::MovingToUndoList(int32_t itemNo, TCustomVDData *vdData,
                                        TVDUndoInfo *container) {
    const std::vector<TOpenCell> open = OpenCellsFrom(*this);
    {
        const rtl::TFlagScope dropping(FState, vdtsDroppingInplace);
        CloseInplaceEditor(false);
    }
    LayOutLeftCells(open, vdData);
    // The cells leave with the table: nothing of an editor put away is to come back.
    FStoredInplace.Stored = false;
    FStoredInplace.PartialSelected = nullptr;
    FreeThumbnail();
    if (GetRowCount() > 0) {
        FRows->CellsToUndoList(0, 0, container, GetRowCount(), GetColCount());
    }
    // The record may outlive the document: nothing the table frees later may reach it.
    FRows->SetMainVDData(nullptr);
    TVDFullLineItemInfo::MovingToUndoList(itemNo, vdData, container);
}

void TVDTableItemInfo::MovingFromUndoList(int32_t itemNo, TCustomVDData *vdData) {
    TVDFullLineItemInfo::MovingFromUndoList(itemNo, vdData);
    FRows->SetMainVDData(vdData);
    if (GetRowCount() > 0) {
        FRows->CellsFromUndoList(0, 0, GetRowCount(), GetColCount());
    }
}

} // namespace vizivodu
