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

// Ends the group mode a table's BeginUndoGroup began, on the document it began on: the change
// report inside the group runs handlers that may free the table (a document cleared from
// OnChange).
struct TGroupModeEnd {
    TVDEditVDData *Edit;
    ~TGroupModeEnd() {
        if (Edit) {
            EndTableUndoGroup(*Edit);
        }
    }
};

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
    const TGroupModeEnd endGroup{selectedOnly ? GetEditVDData() : nullptr};
    if (!EditCellsInTemporalEditor(selectedOnly, false, [&](TVDTableTemporalEditor &editor) {
            ApplyInEditor(editor, userData, convType);
        })) {
        return;
    }
    // Paragraph styles do not change what is checked.
    if (convType != vdscParaStyle && convType != vdscParaStyleConversion) {
        RestartLiveSpelling();
    }
    if (selectedOnly) {
        NotifyChanged();
    }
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
    TVDUndoMultiCellsModify *record = nullptr;
    const int32_t itemNo = GetUndoItemNo();
    TVDEditVDData *main = GetEditVDData();
    if (itemNo >= 0 && main) {
        if (TVDUndoList *list = main->GetUndoList()) {
            auto made = std::make_unique<TVDUndoMultiCellsModify>();
            made->ItemNo = itemNo;
            made->Renumbers = renumbers;
            record =
                static_cast<TVDUndoMultiCellsModify *>(list->AddInfoIfPossible(std::move(made)));
        }
    }
    // The application's handlers run below (OnCellEditing, the editor's conversion and caret
    // events): one that clears the document frees the table, the record with the undo list.
    const TVDTableWatch watch(*this);
    const std::weak_ptr<const char> alive = FRows->LifeToken();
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
            if (!allowed || GetCells(r, c) != cell) {
                continue;
            }
            LoadCell(*editor, *cell);
            // The cell takes its items back also when the command fails, after its groups were
            // taken (giving back empties the editor's lists).
            const rtl::TScopeExit giveBack(
                [&]() noexcept { GiveBack(*editor, Standing(alive, *this, r, c, cell)); });
            edit(*editor);
            if (!watch.KeepsGrid()) {
                return false;
            }
            if (record && doc.UndoList->Count() > 0) {
                record->RowList.push_back(r);
                record->ColList.push_back(c);
                record->CountList.push_back(doc.UndoList->Count());
                record->CellUndoLists.push_back(TakeList(doc.UndoList));
            } else {
                doc.UndoList->Clear();
            }
            Changed();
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
    const TGroupModeEnd endGroup{GetEditVDData()};
    TVDListRequest inCell = request;
    inCell.RefreshNumbering = false;
    if (!EditCellsInTemporalEditor(true, true, [&](TVDTableTemporalEditor &editor) {
            editor.GetEditVDData().ApplyListStyle(inCell);
            // Numbering restarts at the first selected paragraph only.
            inCell.UseStartFrom = false;
        })) {
        return;
    }
    // The numbers after the table may have changed width: the whole document is formatted.
    NotifyChanged();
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
