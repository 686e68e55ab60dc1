// Styles and style conversions applied to the contents of cells outside any in-place editor:
// each cell's items run through a hidden editor, whose undo groups one record keeps per cell,
// and the undo of that record, which replays them cell by cell.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/tables/VDTableTemporalEditor.h"
#include "vizivodu/tables/VDTable_Undo.h"
#include "vizivodu/tables/VDTable_p.h"
#include "vizivodu/viewer/VDQuietItemMoves.h"

#include "platform/rtl/ScopeExit.h"

#include <optional>
#include <utility>

namespace vizivodu {

namespace {

// Hands over what list holds, leaving an empty list of the same settings in its place.
std::unique_ptr<TVDUndoList> TakeList(std::unique_ptr<TVDUndoList> &list) {
    auto fresh = std::make_unique<TVDUndoList>(list->FVDData);
    fresh->Limit = list->Limit;
    std::swap(fresh, list);
    return fresh;
}

// The editor's document holds the cell's items alone, formatted and all selected.
void LoadCell(TVDTableTemporalEditor &editor, TVDTableCellData &cell) {
    TVDEditVDData &doc = editor.GetEditVDData();
    doc.Clear();
    editor.GetTemporalData().StandFor(&cell);
    {
        const TVDQuietItemMoves quiet(cell, doc);
        doc.DrainFrom(&cell);
    }
    editor.Format();
    doc.SelectAll();
}

// The cell takes its items back. The editor's selection goes first, as it names them; the
// document's clearing after the drain then must not deselect again, which would read the caret
// from draw items whose items are gone. A cell a handler freed (with its table or its row) takes
// nothing: the items stay in the editor, which frees them.
void GiveBack(TVDTableTemporalEditor &editor, TVDTableCellData *cell) {
    TVDEditVDData &doc = editor.GetEditVDData();
    doc.Deselect(nullptr, false);
    editor.GetTemporalData().StandFor(nullptr);
    const rtl::TFlagScope deselected(doc.State, vdstDeselecting);
    if (cell) {
        const TVDQuietItemMoves quiet(doc, *cell);
        cell->DrainFrom(&doc);
    } else {
        doc.Clear();
    }
}

TVDTableCellData *Standing(const std::weak_ptr<const char> &alive, TVDTableItemInfo &table,
                           int32_t row, int32_t col, TVDTableCellData *cell) {
    return CellStandsIn(alive, table, row, col, cell) ? cell : nullptr;
}

TVDUndoType GroupTypeOf(TVDEStyleConversionType convType) {
    switch (convType) {
    case vdscTextStyle:
    case vdscTextStyleConversion:
        return vdutStyleNo;
    case vdscParaStyle:
    case vdscParaStyleConversion:
        return vdutPara;
    default:
        return vdutStyleTemplate;
    }
}

// One application in the editor, with the main document's style conversion.
void ApplyInEditor(TVDTableTemporalEditor &editor, int32_t userData,
                   TVDEStyleConversionType convType) {
    TVDEditVDData &doc = editor.GetEditVDData();
    const rtl::TFlagScope skipFormatting(doc.State, vdstSkipFormatting);
    switch (convType) {
    case vdscParaStyle:
        editor.ApplyParaStyle(userData);
        break;
    case vdscTextStyle:
        editor.ApplyTextStyle(userData);
        break;
    case vdscParaStyleConversion:
        doc.BeginUndoSequence(vdutPara, true);
        doc.ApplyParaStyle(userData, vdscParaStyleConversion, true, true);
        break;
    case vdscTextStyleConversion:
        doc.ApplyStyleConversion_(userData, vdscTextStyleConversion, true);
        break;
    case vdscParaStyleTemplateReset:
    case vdscParaStyleTemplateNoReset:
        editor.ApplyParaStyleTemplate(userData, convType == vdscParaStyleTemplateReset, true);
        break;
    case vdscTextStyleTemplateReset:
    case vdscTextStyleTemplateNoReset:
        editor.ApplyTextStyleTemplate(userData, convType == vdscTextStyleTemplateReset, true);
        break;
    }
}

// Ends the group mode a table's BeginUndoGroup began, on the document it began on, once: before
// the change report, whose handlers may free the table (a document cleared from OnChange) or
// change it with an operation of its own, which inside the group would take itself for a step
// of it, whose end formats nothing, and leave its layout undone; else at the scope's end.
class TGroupModeEnd {
public:
    explicit TGroupModeEnd(TVDEditVDData *edit) : FEdit(edit) {}
    TGroupModeEnd(const TGroupModeEnd &) = delete;
    TGroupModeEnd &operator=(const TGroupModeEnd &) = delete;
    ~TGroupModeEnd() { End(); }
    void End() noexcept {
        if (TVDEditVDData *edit = std::exchange(FEdit, nullptr)) {
            EndTableUndoGroup(*edit);
        }
    }

private:
    TVDEditVDData *FEdit;
};

// The selected cells edited in the command's group, begun by the caller; the group ends and the
// change is reported. A handler that stopped the command (EVDDocumentCleared, passed on) leaves
// the cells changed before it laid out and reported too. False: nothing to report (a handler
// freed the table or changed its grid).
bool EditSelectedInGroup(TVDTableItemInfo &table, TGroupModeEnd &group,
                         const std::function<bool()> &edit) {
    const std::weak_ptr<const char> alive = table.GetRows().LifeToken();
    bool done = false;
    try {
        done = edit();
    } catch (const EVDDocumentCleared &) {
        group.End();
        if (!alive.expired()) {
            table.NotifyChanged();
        }
        throw;
    }
    group.End();
    if (done) {
        table.NotifyChanged();
    }
    return done;
}

} // namespace

std::unique_ptr<TVDTableTemporalEditor> TVDTableItemInfo::CreateTemporalEditor() {
    TVDEditVDData *main = GetEditVDData();
    TCustomViziVodu *control = main ? main->Viewer() : nullptr;
    auto editor = std::make_unique<TVDTableTemporalEditor>(control);
    TVDEditVDData &doc = editor->GetEditVDData();
    if (control) {
        editor->SetOptions(control->GetOptions());
        editor->UseStyleTemplates = control->UseStyleTemplates;
        const rtl::TFlagScope skipFormatting(doc.State, vdstSkipFormatting);
        editor->SetBiDiMode(control->GetBiDiMode());
    }
    if (main) {
        editor->SetEditorOptions(main->EditorOptions);
        editor->SetStyle(main->GetVDStyle());
        editor->SetUndoLimit(main->UndoList->Limit != 0 ? -1 : 0);
        doc.FCurStyleConversion = main->FCurStyleConversion;
    }
    return editor;
}

void TVDTableItemInfo::ApplyStyleConversionToSubVDDatas(int32_t userData, bool selectedOnly,
                                                        TVDEStyleConversionType convType) {
    if (!FOptions.Contains(vdtoEditing)) {
        return;
    }
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t colSpan = 0;
    int32_t rowSpan = 0;
    if (selectedOnly) {
        if (!GetNormalizedSelectionBounds(false, topRow, leftCol, colSpan, rowSpan) ||
            !CanChange()) {
            return;
        }
        BeginUndoGroup(GroupTypeOf(convType));
    }
    // Paragraph styles do not change what is checked.
    const bool checked = convType != vdscParaStyle && convType != vdscParaStyleConversion;
    const auto edit = [&] {
        const bool done =
            EditCellsInTemporalEditor(selectedOnly, false, [&](TVDTableTemporalEditor &editor) {
                ApplyInEditor(editor, userData, convType);
            });
        if (done && checked) {
            RestartLiveSpelling();
        }
        return done;
    };
    if (!selectedOnly) {
        // Inside a command over the document's items, which reports the change.
        edit();
        return;
    }
    TGroupModeEnd group(GetEditVDData());
    EditSelectedInGroup(*this, group, edit);
}

bool TVDTableItemInfo::EditCellsInTemporalEditor(
    bool selectedOnly, bool renumbers, const std::function<void(TVDTableTemporalEditor &)> &edit) {
    // A cell open in its editor lends that editor its items: loaded, the cell would give the
    // command an empty document, and take that back in place of its own. The editor closes
    // first (a handler of the command's OnChanging that dragged into the table left the cell it
    // pressed open under the cells it selected).
    if (!CloseInplaceEditorKeepingGrid(*this)) {
        return false;
    }
    std::unique_ptr<TVDTableTemporalEditor> editor = CreateTemporalEditor();
    TVDEditVDData &doc = editor->GetEditVDData();
    // The group the command records in, begun by its caller.
    const TVDEditVDData *startMain = GetEditVDData();
    const TVDUndoInfos *startGroup = startMain ? startMain->UndoList->Last() : nullptr;
    const uint64_t commandGroup = startGroup ? startGroup->Serial : 0;
    const TVDUndoType groupType = startGroup ? startGroup->UndoType : vdutModifyItem;
    uint64_t ownGroup = commandGroup;
    // The cells' groups go to the record this command added last while it still ends the main
    // list, else to a new one: a handler (OnCellEditing) may have recorded changes of its own
    // meanwhile, and undo runs a group's records backwards, the cells changed after them first.
    // A new one goes to a group of the command's own: not to another operation's that a handler
    // began, nor to one holding an open cell's folded groups, which undoes from the message
    // loop, after the records beside it.
    TVDUndoMultiCellsModify *record = nullptr;
    uint64_t recordGroup = 0;
    const auto currentRecord = [&]() -> TVDUndoMultiCellsModify * {
        TVDEditVDData *main = GetEditVDData();
        TVDUndoList *list = main ? main->GetUndoList() : nullptr;
        const int32_t itemNo = GetUndoItemNo();
        if (!list || list->Limit == 0 || itemNo < 0) {
            return nullptr;
        }
        const TVDUndoInfos *last = list->Last();
        if (record && last && last->Serial == recordGroup && last->Count() > 0 &&
            last->GetItem(last->Count() - 1) == record) {
            return record;
        }
        if (!last || last->Closed || (last->Serial != commandGroup && last->Serial != ownGroup)) {
            const rtl::TValueScope apart(list->GroupModeCount, 0);
            main->BeginUndoSequence(groupType, false);
            ownGroup = list->LastSerial();
        }
        auto made = std::make_unique<TVDUndoMultiCellsModify>();
        made->ItemNo = itemNo;
        made->Renumbers = renumbers;
        record = static_cast<TVDUndoMultiCellsModify *>(list->AddInfoIfPossible(std::move(made)));
        recordGroup = list->LastSerial();
        return record;
    };
    // The application's handlers run below (OnCellEditing, the editor's conversion and caret
    // events): one that clears the document frees the table, the record with the undo list.
    const TVDTableWatch watch(*this);
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    const auto groupGone = [&]() {
        const TVDEditVDData *main = GetEditVDData();
        return commandGroup != 0 && (!main || main->UndoList->LastSerial() < commandGroup);
    };
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (!cell || (selectedOnly && !IsCellSelected(r, c))) {
                continue;
            }
            const bool allowed = DoCellEditing(r, c, true);
            if (!watch.KeepsGrid()) {
                return false;
            }
            // A handler that opened a cell lent its editor the cell's items: loaded so, the cell
            // would give the command nothing and take the editor's empty document back. The
            // editor gives them back first, folding its groups into the main lists.
            int32_t openRow = -1, openCol = -1;
            if (allowed && GetEditedCell(openRow, openCol)) {
                const bool closed = CloseInplaceEditorKeepingGrid(*this);
                if (!watch.KeepsGrid()) {
                    return false;
                }
                if (!closed) {
                    continue;
                }
            }
            // A handler that undid the command's group, or dropped it with the undo lists, ends
            // the command as a clear does: what it changed now would be recorded nowhere.
            if (groupGone()) {
                throw EVDDocumentCleared();
            }
            if (!allowed || GetCells(r, c) != cell) {
                continue;
            }
            // A handler the command ran that changed the main document ends the command: the
            // cell keeps what changed until then, and so does its record.
            bool stopped = false;
            {
                LoadCell(*editor, *cell);
                // The cell takes its items back also when the command fails, after its groups
                // were taken (giving back empties the editor's lists).
                const rtl::TScopeExit giveBack(
                    [&]() noexcept { GiveBack(*editor, Standing(alive, *this, r, c, cell)); });
                try {
                    // While the cell's items are out the table lacks them: an edit of the main
                    // document a handler asks for meanwhile (a conversion's) is refused, as
                    // during an undo run, and so is opening a cell.
                    std::optional<TVDUndoList::TRun> run;
                    if (TVDEditVDData *main = GetEditVDData()) {
                        run.emplace(*main->UndoList, *main);
                    }
                    ++Calls.CellsOut;
                    const rtl::TScopeExit back([&]() noexcept {
                        if (!alive.expired()) {
                            --Calls.CellsOut;
                        }
                    });
                    edit(*editor);
                } catch (const EVDDocumentCleared &) {
                    stopped = true;
                }
                const bool stands = Standing(alive, *this, r, c, cell) != nullptr;
                TVDUndoMultiCellsModify *into =
                    stands && doc.UndoList->Count() > 0 ? currentRecord() : nullptr;
                if (into) {
                    into->RowList.push_back(r);
                    into->ColList.push_back(c);
                    into->CountList.push_back(doc.UndoList->Count());
                    into->CellUndoLists.push_back(TakeList(doc.UndoList));
                } else {
                    doc.UndoList->Clear();
                }
                if (stands) {
                    Changed();
                }
            }
            if (stopped) {
                throw EVDDocumentCleared();
            }
            if (!watch.KeepsGrid()) {
                return false;
            }
        }
    }
    return true;
}

void TVDTableItemInfo::ApplyListStyleToSelectedSubVDDatas(const TVDListRequest &request) {
    int32_t topRow = 0, leftCol = 0, colSpan = 0, rowSpan = 0;
    if (!FOptions.Contains(vdtoEditing) ||
        !GetNormalizedSelectionBounds(false, topRow, leftCol, colSpan, rowSpan) || !CanChange()) {
        return;
    }
    BeginUndoGroup(vdutList);
    TGroupModeEnd group(GetEditVDData());
    TVDListRequest inCell = request;
    inCell.RefreshNumbering = false;
    // The numbers after the table may have changed width: the report formats the whole
    // document.
    EditSelectedInGroup(*this, group, [&] {
        return EditCellsInTemporalEditor(true, true, [&](TVDTableTemporalEditor &editor) {
            editor.GetEditVDData().ApplyListStyle(inCell);
            // Numbering restarts at the first selected paragraph only.
            inCell.UseStartFrom = false;
        });
    });
}

// ---- The record ----

TVDUndoMultiCellsModify::TVDUndoMultiCellsModify() = default;

TVDUndoMultiCellsModify::~TVDUndoMultiCellsModify() = default;

bool TVDUndoMultiCellsModify::RequiresFullReformat1(TVDEditVDData &vdData) {
    OldW = vdData.CalculateMinItemWidthPlusEx(ItemNo);
    return Renumbers || OldW >= vdData.DocumentWidth;
}

bool TVDUndoMultiCellsModify::RequiresFullReformat2(TVDEditVDData &vdData) {
    const int32_t w = vdData.CalculateMinItemWidthPlusEx(ItemNo);
    return w != OldW && w > vdData.DocumentWidth;
}

void TVDUndoMultiCellsModify::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = UndoTable(vdData, ItemNo);
    TVDUndoMultiCellsModify *opposite = nullptr;
    if (TVDUndoList *list = vdData.GetUndoList()) {
        auto made = std::make_unique<TVDUndoMultiCellsModify>();
        made->ItemNo = ItemNo;
        made->IsRedo = !IsRedo;
        made->Renumbers = Renumbers;
        opposite = static_cast<TVDUndoMultiCellsModify *>(list->AddInfoIfPossible(std::move(made)));
    }
    std::unique_ptr<TVDTableTemporalEditor> editor = t.CreateTemporalEditor();
    TVDEditVDData &doc = editor->GetEditVDData();
    for (size_t k = 0; k < CellUndoLists.size() && k < RowList.size() && k < ColList.size(); ++k) {
        TVDTableCellData *cell = t.GetCells(RowList[k], ColList[k]);
        LoadCell(*editor, *cell);
        const rtl::TScopeExit giveBack([&]() noexcept { GiveBack(*editor, cell); });
        // The cell's groups become the editor's; every one of them is undone (or redone, as
        // records undo and redo alike).
        CellUndoLists[k]->FVDData = doc.UndoList->FVDData;
        std::swap(doc.UndoList, CellUndoLists[k]);
        doc.RedoList->Clear();
        {
            const rtl::TFlagScope skipFormatting(doc.State, vdstSkipFormatting);
            for (int32_t left = doc.UndoList->Count(); left > 0; --left) {
                editor->Undo();
            }
        }
        if (opposite && doc.RedoList->Count() > 0) {
            opposite->RowList.push_back(RowList[k]);
            opposite->ColList.push_back(ColList[k]);
            opposite->CountList.push_back(doc.RedoList->Count());
            opposite->CellUndoLists.push_back(TakeList(doc.RedoList));
        }
        doc.RedoList->Clear();
    }
    RowList.clear();
    ColList.clear();
    CountList.clear();
    CellUndoLists.clear();
    t.Changed();
}

} // namespace vizivodu
