// The table's side of the in-place cell editor: opening it on a cell (the cell's items move
// into it), closing it (they move back and its undo groups fold into the main document's
// lists), keeping it placed over its cell, the caret leaving the cell, entering the table from
// its sides, and the cell colour it shows.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"
#include "vizivodu/tables/VDTable_Undo.h"
#include "vizivodu/tables/VDTable_p.h"
#include "vizivodu/viewer/VDQuietItemMoves.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/WinControl.h"

#include <climits>
#include <memory>
#include <optional>
#include <utility>

namespace vizivodu {

namespace {

// Nested TNestedCellsLetGo scopes on this thread.
thread_local int32_t NestedCellsLettingGo = 0;

enum class TPartialMove { Deselect, Keep };

// The cell's items go from one document to the other. The giver's selection goes first, as it
// names them; clearing the giver after the drain then must not deselect again. With Keep, a
// partly selected item (a table inside the cell) is let go without losing its selected cells,
// for the caller puts it back into the receiver (RestoreSelection).
void MoveItems(TCustomVDFormattedData &from, TCustomVDFormattedData &to,
               TPartialMove partial = TPartialMove::Deselect) {
    if (partial == TPartialMove::Keep) {
        from.FPartialSelectedItem = nullptr;
    }
    if (auto *cell = dynamic_cast<TVDTableCellData *>(&from)) {
        // Only the items move into the cell's editor: the cell stays the chosen document.
        cell->TVDItemFormattedData::Deselect(nullptr, false);
    } else {
        from.Deselect(nullptr, false);
    }
    const rtl::TFlagScope deselected(from.State, vdstDeselecting);
    const TVDQuietItemMoves quiet(from, to);
    to.DrainFrom(&from);
}

// The noted partly selected item, taken only while it is one of the document's own (it may have
// gone into an undo record meanwhile) and still holds selected cells: named without them, it
// would only keep the caret away.
template <class Storage> bool NotedItemStands(const TCustomVDData &doc, const Storage &noted) {
    return noted.PartialSelected && doc.GetItemNo(noted.PartialSelected) >= 0 &&
           noted.PartialSelected->PartiallySelected();
}

template <class Storage> bool NotedBoundsStand(const TCustomVDData &doc, const Storage &noted) {
    return noted.StartNo >= 0 && noted.EndNo >= 0 && noted.StartNo < doc.ItemCount() &&
           noted.EndNo < doc.ItemCount();
}

// Puts a noted selection into the document that now holds the items: the partly selected item
// when there was one (a document holding one has no selection of its own), else the bounds.
template <class Storage> void RestoreSelection(TCustomVDFormattedData &doc, const Storage &noted) {
    if (NotedItemStands(doc, noted)) {
        doc.SetPartialSelectedItem(noted.PartialSelected);
    } else if (NotedBoundsStand(doc, noted)) {
        doc.SetSelectionBounds(noted.StartNo, noted.StartOffs, noted.EndNo, noted.EndOffs);
    }
}

// After a writer read the cell, its items are back in the editor: the selection goes back as it
// was, with no selection event, for a handler run by one would change the document the writer
// still walks. The caret takes its place again; the current styles stay as they were.
template <class Storage> void RestoreSelectionQuietly(TVDEditVDData &doc, const Storage &noted) {
    if (NotedItemStands(doc, noted)) {
        doc.Deselect(noted.PartialSelected, false);
        doc.FPartialSelectedItem = noted.PartialSelected;
    } else if (NotedBoundsStand(doc, noted)) {
        doc.RestoreSelBounds(noted.StartNo, noted.EndNo, noted.StartOffs, noted.EndOffs, false);
        doc.AdjustSelectionOffsets();
        if (doc.FSelEndNo >= 0 && doc.FSelEndNo < doc.DrawItems.Count()) {
            doc.CaretDrawItemNo = doc.FSelEndNo;
            doc.OnChangeCaretLine(doc.FSelEndOffs - 2);
        }
    }
    doc.ChangeCaret(false, false, true, false);
}

} // namespace

// ---- The cell's current document ----

TCustomVDData *TVDTableCellData::GetVDData() {
    TVDTableItemInfo *table = FList ? GetTable() : nullptr;
    TVDTableInplaceEdit *editor = table ? table->GetInplaceEditor() : nullptr;
    if (editor && editor->Cell() == this && !table->InplaceItemsLent()) {
        return &editor->GetEditVDData();
    }
    return this;
}

ui::TWinControl *TVDTableCellData::GetEditor() {
    TVDTableItemInfo *table = FList ? GetTable() : nullptr;
    TVDTableInplaceEdit *editor = table ? table->GetInplaceEditor() : nullptr;
    return editor && editor->Cell() == this ? editor : nullptr;
}

// ---- Opening ----

void TVDTableItemInfo::CreateInplace(int32_t itemNo, int32_t row, int32_t col, bool buildJumps,
                                     bool caretAtStart, bool caretAtEnd, bool setTime,
                                     bool unquestioning) {
    auto *main = dynamic_cast<TVDEditVDData *>(FRows->GetMainVDData());
    auto *control = main ? dynamic_cast<TCustomViziVodu *>(main->GetParentControl()) : nullptr;
    if (!FState.Contains(vdtsInserted) || !main || !control || row < 0 || col < 0 ||
        row >= GetRowCount() || col >= GetColCount() || !GetCells(row, col) || Calls.CellsOut > 0) {
        return;
    }
    if (!unquestioning) {
        // The handler may clear the document, the table with it, or take the cell away.
        const TVDTableWatch watch(*this);
        if (!DoCellEditing(row, col, false) || !watch.Stays() || row >= GetRowCount() ||
            col >= GetColCount() || !GetCells(row, col)) {
            return;
        }
    }
    TCustomVDData &absRoot = *main->GetAbsoluteRootData();
    TVDEditVDData *editorDoc = nullptr;
    TVDTableInplaceEdit *editor = nullptr;
    {
        const TVDLiveSpellingPause spelling(main);
        const rtl::TFlagScope creating(absRoot.State, vdstCreatingInplace);
        if (itemNo < 0) {
            itemNo = GetMyItemNo();
        }
        // The handlers of closing the open cell and of giving up the selection may free the
        // table or take it out of its document.
        const TVDTableWatch watch(*this);
        CloseInplaceEditor(true);
        if (watch.Stays() && FState.Contains(vdtsSelExists)) {
            Deselect();
        }
        if (!watch.Stays()) {
            return;
        }
        main->FPartialSelectedItem = nullptr;
        // Collapsed after the table: a selection of the whole item would paint every cell as
        // selected around the editor.
        main->RestoreSelBounds(itemNo, itemNo, 1, 1, true);
        main->DoOnSelection(false);
        // The selection's handlers may have opened a cell's editor: it gives its cell back before
        // this one opens, and a table they shrank has no cell to open.
        CloseInplaceEditor(true);
        if (!watch.Stays() || row >= GetRowCount() || col >= GetColCount() || !GetCells(row, col)) {
            return;
        }
        // The handlers that this closing raised may have opened a cell of this table in turn (a
        // caret handler's undo reopens the cell its folded group names): that editor stands, as
        // one opened after the caret handlers below does. Opened over it, this one would take
        // its place in the table while the viewer still chose the other, and the viewer, letting
        // that one go, closed this one.
        if (FInplaceEditor) {
            return;
        }
        TVDTableCellData &cell = *GetCells(row, col);
        const int32_t vOffs = cell.GetExtraVOffs();
        // The cell editor takes the main editor's settings.
        TVDEditorHooks *mainHooks = main->GetEditorHooks();
        TCustomViziVoduEdit *mainEditor = mainHooks ? mainHooks->EditorControl() : nullptr;
        if (mainEditor && mainEditor->GetReadOnly()) {
            buildJumps = true;
        }
        FMinWidthPlus = main->CalculateMinItemWidthPlusEx(itemNo);

        editor = new TVDTableInplaceEdit(control);
        FInplaceEditor = editor;
        // Through the editor's table, which a closed editor no longer has.
        editor->OnChangeEx = [](TCustomViziVoduEdit *sender, bool clearRedo) {
            if (TVDTableItemInfo *table = static_cast<TVDTableInplaceEdit &>(*sender).Table()) {
                table->InplaceEditorChanged(clearRedo);
            }
        };
        editor->OnCaretGetOut = [](TCustomViziVoduEdit *sender, TVDGetOutDirection d) {
            auto &inplace = static_cast<TVDTableInplaceEdit &>(*sender);
            if (TVDTableItemInfo *table = inplace.Table()) {
                table->InplaceCaretGetOut(inplace, d);
            }
        };
        editorDoc = &editor->GetEditVDData();
        if (&control->GetVDData() == main) {
            {
                const rtl::TFlagScope skip(editorDoc->State, vdstSkipFormatting);
                editor->SetBiDiMode(control->GetBiDiMode());
            }
            editor->SetCursor(control->GetCursor());
            editor->SetDelimiters(control->GetDelimiters());
            editor->AssignEvents(*control);
            ForwardInplaceMouseEvents(*editor, *control);
            editor->VDFTextStylesReadMode = control->VDFTextStylesReadMode;
            editor->VDFParaStylesReadMode = control->VDFParaStylesReadMode;
            editor->UseStyleTemplates = control->UseStyleTemplates;
        }
        if (mainEditor) {
            TVDEditorOptions options = mainEditor->GetEditorOptions();
            options.Include(vdoWantTabs);
            editor->SetEditorOptions(options);
            editor->CustomCaretInterval = mainEditor->CustomCaretInterval;
            editor->SetUndoLimit(mainEditor->GetUndoLimit() != 0 ? -1 : 0);
        }
        editor->SetColor(GetCellColor(row, col, true, true));
        editor->Transparent = IsCellUnderlayTransparent(row, col);
        editor->SetParentVDData(main);
        editor->SetParent(control);
        TVDStyle *style = GetStyle();
        editor->SetCell(row, col, this, style ? style->GetAsPixels(FCellHPadding) : 0,
                        style ? style->GetAsPixels(FCellVPadding) : 0);
        MoveItems(cell, *editorDoc);

        main->GetItemClientCoords(itemNo, MyLeft, MyTop);
        SetInplaceBounds(MyLeft + cell.GetLeft(), MyTop + cell.GetTop() + vOffs, cell.GetBoxWidth(),
                         cell.GetBoxHeight() - vOffs);
        editor->Format();
        if (editorDoc->DocumentHeight > editor->GetClientHeight() &&
            cell.GetRotation() == vdrotNone) {
            editor->NormalScrolling = true;
            editor->SetWheelStep(control->GetWheelStep());
        }
        if (setTime) {
            editor->FClickTime = ui::GetMessageTime();
        }
        editor->SetVisible(true);
        main->AssignChosenVDData(&cell, this);
        ChosenCellRow = row;
        ChosenCellCol = col;
        if (gfx::TCanvas *canvas = editorDoc->GetFormatCanvas()) {
            FInplaceMinWidthPlus = editorDoc->CalculateMinDocWidthPlus(0, nullptr, *canvas);
        }
    }
    // The application's handlers of the caret, the styles and the focus may clear the document,
    // the table with it, or close the editor.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    const auto closed = [&] { return alive.expired() || FInplaceEditor != editor; };
    if (editorDoc->ItemCount() > 0 && (caretAtStart || caretAtEnd)) {
        if (caretAtEnd) {
            const int32_t last = editorDoc->ItemCount() - 1;
            const int32_t offs = editorDoc->GetOffsAfterItem(last);
            editorDoc->SetSelectionBounds(last, offs, last, offs);
        }
        if (caretAtStart && !closed()) {
            const int32_t offs = editorDoc->GetOffsBeforeItem(0);
            editorDoc->SetSelectionBounds(0, offs, 0, offs);
        }
        if (!closed()) {
            editor->CurTextStyleChange();
        }
        if (!closed()) {
            editor->CurParaStyleChange();
        }
    }
    if (!closed() && control->FocusedEx()) {
        const rtl::TFlagScope noKillFocus(absRoot.State, vdstNoKillFocusEvents);
        editor->SetFocusSilent();
    }
    if (closed()) {
        return;
    }
    // The editor's hyperlinks are numbered in the main document's list (the table's BuildJumps
    // numbers the open cell's): the root builds it again.
    if (auto *rootEdit = dynamic_cast<TVDEditVDData *>(&absRoot);
        rootEdit && GetInplaceEditor() == editor &&
        (buildJumps || absRoot.GetFlags().Contains(vdflUseJumps))) {
        rootEdit->BuildJumpsInfo(buildJumps);
    }
}

// ---- Closing ----

// The editor closes at once, also inside one of its own handlers (an application's handler of
// its keys or of the release it hands on): the operation that follows finds the cell whole and
// no editor. The control itself is freed after its handlers (TVDTableInplaceEdit::Close).
// Without commit the cell is left as it stands, unlaid, only where the editor goes with the
// table; a table that stays lays its cell out as a committed close does.
void TVDTableItemInfo::CloseInplaceEditor(bool commit) {
    TVDTableInplaceEdit *editor = FInplaceEditor;
    if (!editor || editor->IsDestroying() || editor->IsClosed()) {
        return;
    }
    TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData());
    // The application's caret handler that closing raises may clear the document, the table
    // with it.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    if (commit) {
        if (main) {
            main->UnassignChosenVDData(editor->Cell());
        }
    } else if (FState.Contains(vdtsDroppingInplace)) {
        editor->SetClearingState();
    }
    // UnassignChosenVDData may have closed it already (the table's CleanUpChosen).
    if (alive.expired() || FInplaceEditor != editor) {
        return;
    }
    auto *edit = dynamic_cast<TVDEditVDData *>(main);
    const int32_t upDownX = edit ? edit->GetUpDownMovingX() : INT_MAX;
    editor->Close();
    if (alive.expired()) {
        return;
    }
    // Closing forgets it (InplaceDeleted) while the spelling thread is held; written again
    // here, the field would race with the thread, which reads it again by now. An editor that
    // the application's caret handler opened meanwhile is another one, and stays.
    if (FInplaceEditor == editor) {
        FInplaceEditor = nullptr;
    }
    if (edit) {
        edit->SetUpDownMovingX(upDownX);
    }
}

namespace {

// A read-only editor follows links without Ctrl: the links of a closed cell, numbered in the
// cell editor's document until now, take their numbers in the main list again.
void RenumberLinksWhenReadOnly(TCustomVDFormattedData &main, TCustomVDData *absRoot) {
    TVDEditorHooks *mainHooks = main.GetEditorHooks();
    TCustomViziVoduEdit *mainEditor = mainHooks ? mainHooks->EditorControl() : nullptr;
    if (auto *rootEdit = dynamic_cast<TVDEditVDData *>(absRoot);
        rootEdit && mainEditor && mainEditor->GetReadOnly()) {
        rootEdit->BuildJumpsInfo(true);
    }
}

// A change whose report a handler cut short by leaving a cell nested in the open one of doc
// (laid out already): doc is a cell's in turn, and the tables around it are laid out as the
// report would have laid them out, from the nearest out, without the report's events.
void LayOutTablesAround(TVDEditVDData &doc) {
    for (TVDEditVDData *inner = &doc;;) {
        auto *cellDoc = dynamic_cast<TVDTableInplaceVDData *>(inner);
        TVDTableInplaceEdit *editor = cellDoc ? EditorOf(*cellDoc) : nullptr;
        TVDTableItemInfo *table = editor ? editor->Table() : nullptr;
        TVDEditVDData *main = table ? table->GetEditVDData() : nullptr;
        if (!main || table->GetMyItemNo() < 0) {
            return;
        }
        // Laying the document out raises events whose handlers may free the table.
        const TVDTableWatch watch(*table);
        main->Reformat(true, true, false, table->GetMyItemNo(), true);
        if (!watch.Stays()) {
            return;
        }
        inner = main;
    }
}

// The cell is still the table's at (row, col): a handler the layout ran may have deleted it with
// its row or column.
bool CellStands(const TVDTableItemInfo &table, int32_t row, int32_t col,
                const TVDTableCellData *cell) {
    return row < table.GetRowCount() && col < table.GetColCount() &&
           table.GetCells(row, col) == cell;
}

} // namespace

void TVDTableItemInfo::InplaceDeleted(bool clearing) {
    TVDTableInplaceEdit *editor = FInplaceEditor;
    if (!editor) {
        return;
    }
    TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData());
    const TVDLiveSpellingPause spelling(main);
    TCustomVDData *absRoot = main ? main->GetAbsoluteRootData() : nullptr;
    auto *control = main ? dynamic_cast<TVDScroller *>(main->GetParentControl()) : nullptr;
    // A table a deletion took out of its document (its cell opened again by the handler of the
    // closing that went before) has no place to lay the cell out in.
    const bool quick = clearing || !main || (absRoot && absRoot->State.Contains(vdstClearing)) ||
                       !control || !control->WindowCreated() || control->IsDestroying() ||
                       GetMyItemNo() < 0;
    const int32_t row = editor->Row(), col = editor->Col();
    // A document being cleared keeps no undo of what goes with it.
    if (!(main && main->State.Contains(vdstClearing)) &&
        !(absRoot && absRoot->State.Contains(vdstClearing))) {
        MergeInplaceUndo(true);
    }
    // A change the table has not laid out yet (its report held, or a change or caret handler
    // closed the editor first, the area grown or not) leaves the cell to lay out with the table.
    const bool unreported = editor->TakeUnreportedEdit();
    const bool resizedUnseen = !quick && (editor->resized() || unreported);
    TInplaceStorage selection;
    StoreInplaceSelection(selection);
    TVDTableCellData *cell = editor->Cell();
    TVDEditVDData &doc = editor->GetEditVDData();
    if (cell) {
        const bool wasClearing = cell->State.Contains(vdstClearing);
        const rtl::TFlagScope cellClearing(cell->State, vdstClearing, quick || wasClearing);
        MoveItems(doc, *cell, quick ? TPartialMove::Deselect : TPartialMove::Keep);
    }
    FInplaceEditor = nullptr;
    if (!quick && cell) {
        main->GetItemClientCoords(GetMyItemNo(), MyClientLeft, MyClientTop);
        {
            const rtl::TFlagScope formattingPart(absRoot->State, vdstFormattingPart);
            cell->Format(false, true);
        }
        if (auto *edit = dynamic_cast<TVDEditVDData *>(main); edit && resizedUnseen) {
            const std::weak_ptr<const char> alive = FRows->LifeToken();
            Fmt->FWidth = 0;
            // The cell's content may have made the document wider or, gone, narrower again.
            const bool full = MinWidthCrossesDocWidth(
                FMinWidthPlus, edit->CalculateMinItemWidthPlusEx(GetMyItemNo()),
                edit->DocumentWidth);
            edit->Reformat(full, full, true, GetMyItemNo(), false);
            if (alive.expired()) {
                return;
            }
            LayOutTablesAround(*edit);
            if (alive.expired()) {
                return;
            }
        }
        if (CellStands(*this, row, col, cell)) {
            RestoreSelection(*cell, selection);
        }
        main->Invalidate();
        if (TVDEditorHooks *rootEditor = absRoot ? absRoot->GetEditorHooks() : nullptr) {
            const std::weak_ptr<const char> alive = FRows->LifeToken();
            rootEditor->CaretMoved();
            // The caret handler may have cleared the document, the table with it.
            if (alive.expired()) {
                return;
            }
        }
        RenumberLinksWhenReadOnly(*main, absRoot);
    }
    if (OnCellEndEdit && !TNestedCellsLetGo::Underway()) {
        RaiseTableEvent(*this, [&] { OnCellEndEdit(*this, row, col, quick); });
    }
}

// The cell editor's presses and releases on items reach the main control as posted events, its
// moves and drags over it the main control's handlers at once, each in the main control's
// coordinates and, for presses and releases, with the table's item number in the root document.
void TVDTableItemInfo::ForwardInplaceMouseEvents(TVDTableInplaceEdit &editor,
                                                 TCustomViziVodu &control) {
    // Through the editor's table: a closed editor has none, and the table may be gone.
    const auto post = [&editor](TVDEventType event) {
        return [&editor, event](ui::TComponent *, ui::TMouseButton button, ui::TShiftState shift,
                                int32_t, int32_t x, int32_t y) {
            if (TVDTableItemInfo *table = editor.Table()) {
                editor.PostEvent(std::make_unique<TVDMouseUpDownMessageData>(
                    event, x + editor.GetLeft(), y + editor.GetTop(), table->GetTopLevelItemNo(),
                    shift, button));
            }
        };
    };
    editor.OnVDMouseDown = post(vdetVDMouseDown);
    editor.OnVDMouseUp = post(vdetVDMouseUp);
    editor.OnMouseMove = [&editor, &control](ui::TComponent *, ui::TShiftState shift, int32_t x,
                                             int32_t y) {
        if (control.OnMouseMove) {
            control.OnMouseMove(&control, shift, x + editor.GetLeft(), y + editor.GetTop());
        }
    };
    ForwardInplaceDragEvents(editor, control);
}

// The cell takes a drag when the main control would: without a handler of its own the main
// control refuses it, and so does the cell (the editor's handler, always set, would accept).
void TVDTableItemInfo::ForwardInplaceDragEvents(TVDTableInplaceEdit &editor,
                                                TCustomViziVodu &control) {
    editor.OnDragOver = [&editor, &control](ui::TComponent *, rtl::TPersistent *source, int32_t x,
                                            int32_t y, ui::TDragState state, bool &accept) {
        accept = static_cast<bool>(control.OnDragOver);
        if (control.OnDragOver) {
            control.OnDragOver(&control, source, x + editor.GetLeft(), y + editor.GetTop(), state,
                               accept);
        }
    };
    editor.OnDragDrop = [&editor, &control](ui::TComponent *, rtl::TPersistent *source, int32_t x,
                                            int32_t y) {
        if (control.OnDragDrop) {
            control.OnDragDrop(&control, source, x + editor.GetLeft(), y + editor.GetTop());
        }
    };
}

// ---- Putting away and bringing back ----

void TVDTableItemInfo::StoreInplaceSelection(TInplaceStorage &storage) {
    storage.Stored = false;
    if (!FInplaceEditor) {
        return;
    }
    TVDEditVDData &doc = FInplaceEditor->GetEditVDData();
    doc.GetSelectionBounds(storage.StartNo, storage.StartOffs, storage.EndNo, storage.EndOffs,
                           false);
    storage.PartialSelected = doc.FPartialSelectedItem;
    storage.Row = FInplaceEditor->Row();
    storage.Col = FInplaceEditor->Col();
    storage.Stored = true;
}

void TVDTableItemInfo::SaveInplace() {
    if (!FInplaceEditor) {
        return;
    }
    StoreInplaceSelection(FStoredInplace);
    CloseInplaceEditor(true);
}

void TVDTableItemInfo::RestoreInplace() {
    if (!FStoredInplace.Stored) {
        return;
    }
    const TInplaceStorage stored = FStoredInplace;
    FStoredInplace.Stored = false;
    FStoredInplace.PartialSelected = nullptr;
    // The cell's partly selected item (its selected cells) travels into the editor as it is.
    TVDTableCellData *cell = stored.Row >= 0 && stored.Row < GetRowCount() && stored.Col >= 0 &&
                                     stored.Col < GetColCount()
                                 ? GetCells(stored.Row, stored.Col)
                                 : nullptr;
    TCustomVDItemInfo *partial =
        cell ? std::exchange(cell->FPartialSelectedItem, nullptr) : nullptr;
    // Opening raises events whose handlers may free the table.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    CreateInplace(-1, stored.Row, stored.Col, true, false, true, false, false);
    if (alive.expired()) {
        return;
    }
    int32_t row = -1, col = -1;
    if (TVDTableInplaceEdit *editor = GetEditedCell(row, col);
        editor && row == stored.Row && col == stored.Col) {
        RestoreSelection(editor->GetEditVDData(), stored);
        editor->Invalidate();
    } else if (cell && partial && cell->GetItemNo(partial) >= 0) {
        cell->FPartialSelectedItem = partial;
    }
}

struct TNestedCellsLetGo::TQuiet {
    explicit TQuiet(TCustomVDData &absRoot) : Carets(absRoot.State, vdstCreatingInplace) {
        TVDEditorHooks *hooks = absRoot.GetEditorHooks();
        if (TCustomViziVoduEdit *root = hooks ? hooks->EditorControl() : nullptr) {
            Root.emplace(*root);
        }
    }
    // The root's own report of a closing comes straight from the table, past the flag.
    std::optional<TCustomViziVoduEdit::TCaretMovesUnreported> Root;
    rtl::TFlagScope<TVDStates, TVDState> Carets;
};

TNestedCellsLetGo::TNestedCellsLetGo(TVDTableItemInfo &table)
    : FQuiet(std::make_unique<TQuiet>(*table.GetRows().GetMainVDData()->GetAbsoluteRootData())) {
    ++NestedCellsLettingGo;
}

TNestedCellsLetGo::~TNestedCellsLetGo() {
    --NestedCellsLettingGo;
}

bool TNestedCellsLetGo::Underway() {
    return NestedCellsLettingGo > 0;
}

bool TVDTableItemInfo::LendInplaceItems() {
    TVDTableInplaceEdit *editor = FInplaceEditor;
    if (!editor || FInplaceLent.Stored || editor->IsDestroying() || !editor->Cell()) {
        return false;
    }
    const TVDLiveSpellingPause spelling(FRows->GetMainVDData());
    TVDEditVDData &doc = editor->GetEditVDData();
    // Moving the items out lets go of a table of the cell chosen for its own open editor, which
    // folds its groups into the editor's lists: that happens while they are the editor's, not
    // the stand-ins set aside below and dropped at the take-back. The items count as lent only
    // after it: a handler that closing raises may change the cell, which is laid out from the
    // editor's items until they move.
    if (doc.GetChosenItem()) {
        // No move of the user's either, nor an end of editing: a handler would run inside the
        // writer, and one that cleared the document would free the table it writes.
        const TNestedCellsLetGo quiet(*this);
        doc.UnassignChosenVDData(doc.GetChosenVDData());
        if (FInplaceEditor != editor || FInplaceLent.Stored || editor->IsDestroying() ||
            !editor->Cell()) {
            return false;
        }
    }
    StoreInplaceSelection(FInplaceLent);
    auto undo = std::make_unique<TVDUndoList>(&doc);
    auto redo = std::make_unique<TVDRedoList>(&doc);
    undo->FVDData = redo->FVDData = doc.UndoList->FVDData;
    FLentUndo = std::exchange(doc.UndoList, std::move(undo));
    FLentRedo = std::exchange(doc.RedoList, std::move(redo));
    MoveItems(doc, *editor->Cell(), TPartialMove::Keep);
    return true;
}

void TVDTableItemInfo::TakeBackInplaceItems() {
    const TVDLiveSpellingPause spelling(FRows->GetMainVDData());
    const TInplaceStorage stored = FInplaceLent;
    FInplaceLent.Stored = false;
    TVDTableInplaceEdit *editor = FInplaceEditor;
    if (!stored.Stored || !editor || !editor->Cell()) {
        FLentUndo.reset();
        FLentRedo.reset();
        return;
    }
    TVDEditVDData &doc = editor->GetEditVDData();
    // The items coming back are no move of the user's: as while the editor opens, the caret
    // passes unreported (a caret handler would otherwise run in the middle of the writer).
    TCustomVDData &absRoot = *FRows->GetMainVDData()->GetAbsoluteRootData();
    const rtl::TFlagScope quiet(absRoot.State, vdstCreatingInplace);
    // The same items laid out again leave the editor its size: the table has no more to lay out
    // around it at the close than without the writer, and the close reports no more caret moves.
    const bool resized = editor->GetInplaceData().resized;
    MoveItems(*editor->Cell(), doc);
    doc.UndoList = std::move(FLentUndo);
    doc.RedoList = std::move(FLentRedo);
    editor->Format();
    editor->GetInplaceData().resized = resized;
    RestoreSelectionQuietly(doc, stored);
}

void TVDTableItemInfo::UpdateStoredInplaceSelection() {
    if (FInplaceEditor && FStoredInplace.Stored && FInplaceEditor->Row() == FStoredInplace.Row &&
        FInplaceEditor->Col() == FStoredInplace.Col) {
        StoreInplaceSelection(FStoredInplace);
    }
}

TVDTableInplaceEdit *TVDTableItemInfo::GetEditedCell(int32_t &row, int32_t &col) const {
    if (!FInplaceEditor) {
        row = col = -1;
        return nullptr;
    }
    row = FInplaceEditor->Row();
    col = FInplaceEditor->Col();
    return FInplaceEditor;
}

bool TVDTableItemInfo::OwnsInplaceEditor(ui::TControl *editor) {
    return editor && editor == FInplaceEditor;
}

// ---- Leaving the cell ----

void TVDTableItemInfo::InplaceCaretGetOut(TVDTableInplaceEdit &editor,
                                          TVDGetOutDirection direction) {
    const bool shift = ui::GetCurrentShiftState().Contains(ui::ssShift);
    if (shift && direction <= vddDown) {
        static constexpr uint16_t arrows[4] = {ui::VK_LEFT, ui::VK_UP, ui::VK_RIGHT, ui::VK_DOWN};
        editor.AskExit(WM_VDSTARTCELLSELECTION, arrows[direction]);
    } else {
        editor.AskExit(WM_VDCARETGETOUT, direction);
    }
}

void TVDTableItemInfo::InplaceCaretExit(TVDTableInplaceEdit &editor, uint32_t direction) {
    auto *main = dynamic_cast<TVDEditVDData *>(FRows->GetMainVDData());
    auto *control = main ? dynamic_cast<ui::TWinControl *>(main->GetParentControl()) : nullptr;
    if (!main) {
        return;
    }
    auto focusMain = [control] {
        if (control && control->CanFocus()) {
            control->SetFocus();
        }
    };
    if (direction == vddTop || direction == vddBottom) {
        auto *root = dynamic_cast<TVDEditVDData *>(main->GetAbsoluteRootData());
        auto *rootControl =
            root ? dynamic_cast<ui::TWinControl *>(root->GetParentControl()) : nullptr;
        if (root && root->ItemCount() > 0) {
            if (rootControl && rootControl->CanFocus()) {
                rootControl->SetFocus();
            }
            // Closing the editors first: a caret set while one is open would stay inside it.
            root->DestroyInplace();
            const int32_t itemNo = direction == vddTop ? 0 : root->ItemCount() - 1;
            const int32_t offs =
                direction == vddTop ? root->GetOffsBeforeItem(0) : root->GetOffsAfterItem(itemNo);
            root->SetSelectionBounds(itemNo, offs, itemNo, offs);
            root->Invalidate();
        }
        return;
    }
    static constexpr TVDCellDirection cellDirections[8] = {
        vdcdLeft, vdcdUp, vdcdRight, vdcdDown, vdcdLeft, vdcdRight, vdcdNext, vdcdPrev};
    const int32_t row = editor.Row(), col = editor.Col();
    int32_t newRow = row, newCol = col;
    // Tab in the last cell adds a row, and the handlers of that may free the table.
    const TVDTableWatch watch(*this);
    const bool inTable = direction < 8 && GetCellTo(row, col, cellDirections[direction], newRow,
                                                    newCol, false, TabAddsTableRow);
    // Past the table, the edited cell's place counts only in the grid it was taken from.
    if (!watch.Stays() || (!inTable && !watch.KeepsGrid())) {
        return;
    }
    if (inTable) {
        const bool vertical = direction == vddUp || direction == vddDown;
        int32_t x = INT_MAX;
        if (vertical) {
            TVDEditVDData &doc = editor.GetEditVDData();
            x = doc.GetUpDownMovingX();
            if (x == INT_MAX) {
                x = doc.FCustomCaretRect.Left + doc.GetHOffs();
            }
            x += editor.GetLeft();
        }
        const bool atStart =
            direction == vddRight || direction == vddDown || direction == VDGetOutNextCell;
        CreateInplace(-1, newRow, newCol, false, atStart, !atStart, false, false);
        if (!watch.Stays()) {
            return;
        }
        int32_t r = -1, c = -1;
        TVDTableInplaceEdit *opened = GetEditedCell(r, c);
        if (vertical && opened && r == newRow && c == newCol) {
            TVDEditVDData &doc = opened->GetEditVDData();
            if (doc.DrawItems.Count() > 0) {
                const int32_t lx = x - opened->GetLeft() + doc.GetHOffs();
                const int32_t ly = direction == vddUp ? doc.DocumentHeight - 1 : 0;
                int32_t no = -1, offs = 0, itemNo = -1, itemOffs = 0;
                doc.FindDrawItemForSel(lx, ly, no, offs, false, false, false, false);
                if (no >= 0) {
                    doc.DrawItem2Item(no, offs, itemNo, itemOffs);
                    doc.SetSelectionBounds(itemNo, itemOffs, itemNo, itemOffs);
                    doc.SetUpDownMovingX(x - opened->GetLeft());
                }
            }
        }
        return;
    }
    const int32_t itemNo = GetMyItemNo();
    TVDTableCellData *cell = GetCells(row, col);
    int32_t offs = -1;
    if ((direction == vddLeft && col == 0) || (direction == vddUp && row == 0)) {
        offs = 0;
    } else if (cell && ((direction == vddRight && col + cell->GetColSpan() >= GetColCount()) ||
                        (direction == vddDown && row + cell->GetRowSpan() >= GetRowCount()))) {
        offs = 1;
    }
    if (offs < 0 || itemNo < 0) {
        return;
    }
    focusMain();
    CloseInplaceEditor(true);
    main->SetSelectionBounds(itemNo, offs, itemNo, offs);
    main->Invalidate();
}

// ---- Editing a cell and entering the table ----

void TVDTableItemInfo::EditCellEx(int32_t row, int32_t col, bool unquestioning) {
    if (!FState.Contains(vdtsInserted)) {
        return;
    }
    TCustomVDData *main = FRows->GetMainVDData();
    // A table in a closed cell lies in no editor's document of its own, but in an editor's tree:
    // its cell opens first, below.
    if (!IsInEditorRoot()) {
        if (auto *f = Formatted(main); f && GetCells(row, col)) {
            f->AssignChosenVDData(GetCells(row, col), this);
        }
        return;
    }
    if (!unquestioning && !FOptions.Contains(vdtoEditing)) {
        return;
    }
    if (auto *outerCell = dynamic_cast<TVDTableCellData *>(main)) {
        TVDTableItemInfo *outer = outerCell->GetTable();
        int32_t r = -1, c = -1;
        if (outer) {
            outer->GetCellPosition(outerCell, r, c);
        }
        if (!outer || r < 0) {
            throw EViziVoduError(u"Internal error");
        }
        // The handlers of the outer cell's opening may clear the document, this table with it.
        const std::weak_ptr<const char> alive = FRows->LifeToken();
        outer->EditCellEx(r, c, unquestioning);
        if (alive.expired()) {
            return;
        }
        // The outer editor now holds this table; its document is this table's main one.
        main = FRows->GetMainVDData();
    }
    if (!dynamic_cast<TVDTableCellData *>(main)) {
        CreateInplace(-1, row, col, false, true, false, false, unquestioning);
    }
}

bool TVDTableItemInfo::CanEditCell(int32_t row, int32_t col) {
    const auto cellStands = [this, row, col] {
        return row >= 0 && col >= 0 && row < GetRowCount() && col < GetColCount() &&
               GetCells(row, col);
    };
    if (!FState.Contains(vdtsInserted) || !IsInEditorRoot() || !FOptions.Contains(vdtoEditing) ||
        !cellStands()) {
        return false;
    }
    // The application's handlers may free the table.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    if (auto *outerCell = dynamic_cast<TVDTableCellData *>(FRows->GetMainVDData())) {
        TVDTableItemInfo *outer = outerCell->GetTable();
        int32_t r = -1, c = -1;
        if (outer) {
            outer->GetCellPosition(outerCell, r, c);
        }
        if (r < 0 || !outer->CanEditCell(r, c) || alive.expired()) {
            return false;
        }
    }
    return DoCellEditing(row, col, false) && !alive.expired() && cellStands();
}

bool TVDTableItemInfo::EnterItem(TVDEnterDirection from, int32_t coord) {
    if (FRows->Empty() || GetRowCount() == 0 || GetColCount() == 0 ||
        !FOptions.Contains(vdtoEditing)) {
        return false;
    }
    switch (from) {
    case vdedLeft:
        CreateInplace(-1, 0, 0, false, true, false, false, false);
        return true;
    case vdedRight: {
        int32_t row = GetRowCount() - 1, col = GetColCount() - 1;
        FRows->GetMainCell(row, col, row, col);
        CreateInplace(-1, row, col, false, false, true, false, false);
        return true;
    }
    case vdedTop:
    case vdedBottom: {
        int32_t column = -1;
        for (int32_t c = 0; c < Fmt->ColStarts.GetCount() && c < Fmt->ColWidths.GetCount(); ++c) {
            const int32_t start = Fmt->ColStarts.Get(c);
            if (coord >= start && coord <= start + Fmt->ColWidths.Get(c)) {
                column = c;
                break;
            }
        }
        if (column < 0) {
            return false;
        }
        int32_t row = from == vdedTop ? 0 : GetRowCount() - 1, col = column;
        FRows->GetMainCell(row, col, row, col);
        const std::weak_ptr<const char> alive = FRows->LifeToken();
        CreateInplace(-1, row, col, false, from == vdedTop, true, false, false);
        if (alive.expired()) {
            return true;
        }
        int32_t r = -1, c = -1;
        if (TVDTableInplaceEdit *editor = GetEditedCell(r, c); editor && r == row && c == col) {
            TVDEditVDData &doc = editor->GetEditVDData();
            if (doc.DrawItems.Count() > 0) {
                const int32_t x = coord - Fmt->ColStarts.Get(column);
                const int32_t y = from == vdedTop ? 0 : doc.DocumentHeight;
                int32_t no = -1, offs = 0, itemNo = -1, itemOffs = 0;
                doc.FindDrawItemForSel(x, y, no, offs, false, false, false, false);
                if (no >= 0) {
                    doc.DrawItem2Item(no, offs, itemNo, itemOffs);
                    doc.SetSelectionBounds(itemNo, itemOffs, itemNo, itemOffs);
                }
            }
        }
        return true;
    }
    }
    return false;
}

// ---- The colour the editor shows ----

void TVDTableItemInfo::UpdateInplaceColor() {
    if (FInplaceEditor && FInplaceEditor->Cell()) {
        const int32_t row = FInplaceEditor->Row(), col = FInplaceEditor->Col();
        FInplaceEditor->SetColor(GetCellColor(row, col, true, true));
        FInplaceEditor->Transparent = IsCellUnderlayTransparent(row, col);
    }
    if (TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData())) {
        main->ResetAniBackground();
    }
}

} // namespace vizivodu
