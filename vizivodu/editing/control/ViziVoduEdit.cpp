// The editor control: construction, properties, the change protocol, undo and redo over the
// document's lists, update locking, the style and caret notifications, and the window messages
// that are not input.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/editing/control/ViziVoduEdit_ItemChange_p.h"

#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/editing/control/VDAccessibleText.h"
#include "vizivodu/editing/control/VDDropTarget.h"
#include "vizivodu/viewer/VDSmartPopup.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include "vizivodu/editing/undo/VDUndo_Records.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Cursors.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The group's records only hand a cell's groups over to the cell's editor, whose own undo or
// redo, posted, makes the change and reports it: the composite records of an open cell, which
// alone need the document formatted before them.
bool OnlyHandsOverToCells(const TVDUndoInfos *group) {
    // An empty or missing group counts as not handing over. So does one that mixes cell records
    // with a record of another kind, as this document then changes itself.
    if (!group || group->Count() == 0) {
        return false;
    }
    for (int32_t i = 0; i < group->Count(); ++i) {
        TVDUndoInfo *record = group->GetItem(i);
        if (!dynamic_cast<TVDCompositeUndo *>(record) || !record->RequiresFormattedDocBefore()) {
            return false;
        }
    }
    return true;
}

// The factory given to the base constructor. It decides the class of the control's document, and
// GetEditVDData relies on that class.
std::unique_ptr<TViziVoduVDData> MakeEditData(TCustomViziVodu &control) {
    return std::make_unique<TVDEditVDData>(&control);
}

} // namespace

TCustomViziVoduEdit::TCustomViziVoduEdit(ui::TComponent *owner)
    : TCustomViziVoduEdit(owner, &MakeEditData) {}

// A makeData passed by a derived class must also create a TVDEditVDData or a descendant, because
// the constructor body already uses the document through GetEditVDData.
TCustomViziVoduEdit::TCustomViziVoduEdit(ui::TComponent *owner, TMakeData makeData)
    : TCustomViziVodu(owner, makeData) {
    KeyboardScroll = false;
    Flags.Include(vdflRootEditor);
    Flags.Exclude(vdflUseJumps);
    Flags.Exclude(vdflUseExternalLeading);
    SetCursor(ui::crIBeam);
    AcceptDragDropFormats = TVDDragDropFormats{vdddVDF,    vdddRTF,      vdddText, vdddUnicodeText,
                                               vdddBitmap, vdddMetafile, vdddFiles};
    AcceptPasteFormats = AcceptDragDropFormats;
    LiveSpellingMode = vdlspOnChange;
    TVDEditVDData &doc = GetEditVDData();
    // The control and its document each hold a copy of the options. SetEditorOptions writes both,
    // so they stay equal.
    doc.EditorOptions = FEditorOptions;
    doc.UndoList->Limit = -1;
    // The document reports every change of its own through the control.
    doc.OnDoChange = [this](bool clearRedo) { DoChange(clearRedo); };
    doc.OnPaintCustomCaret = [this](gfx::TCanvas &canvas) { PaintCustomCaret(canvas); };
    doc.OnCustomCaretRestart = [this]() {
        DeactivateCustomCaretTimer();
        ActivateCustomCaretTimer();
    };
}

// FDestroying is set first, which silences the caret and style events for the rest of the
// teardown. The spelling thread is finished while the document it reads still exists. The
// document's callbacks capture this editor and are cleared because the document outlives this
// destructor body.
TCustomViziVoduEdit::~TCustomViziVoduEdit() {
    FDestroying = true;
    FinishLiveSpelling();
    FAccessibleText.reset();
    if (FDropTarget) {
        FDropTarget->UnRegisterDragDropWindow();
    }
    GetEditVDData().OnDoChange = nullptr;
    GetEditVDData().OnItemTextEdit = nullptr;
    GetEditVDData().OnPaintCustomCaret = nullptr;
    GetEditVDData().OnCustomCaretRestart = nullptr;
}

// The cast is not checked at run time. It holds because the constructors create the document
// through a factory for this class.
TVDEditVDData &TCustomViziVoduEdit::GetEditVDData() {
    return static_cast<TVDEditVDData &>(GetVDData());
}

// ---- Properties ----

void TCustomViziVoduEdit::SetReadOnly(bool value) {
    FReadOnly = value;
    GetEditVDData().ReadOnly = value;
    // A read-only editor's hyperlinks work as a viewer's.
    if (!FEditorOptions.Contains(vdoNoReadOnlyJumps)) {
        if (value) {
            GetEditVDData().BuildJumpsInfo(true);
        } else {
            GetEditVDData().ClearJumpsInfo();
        }
    }
    // The caret belongs to the innermost open editor, which may be a cell's. It is brought up to
    // date only when that editor has a style, items and a caret already placed in a draw item.
    TCustomViziVoduEdit *top = GetTopLevelEditor();
    if (top->GetStyle() && top->GetEditVDData().ItemCount() > 0 &&
        top->GetEditVDData().CaretDrawItemNo >= 0) {
        top->GetEditVDData().ChangeCaret(false, false, true, false);
    }
    Invalidate();
}

// Sets the same two values as SetReadOnly but leaves hyperlinks, caret and painting alone.
void TCustomViziVoduEdit::SetFReadOnly(bool value) {
    FReadOnly = value;
    GetEditVDData().ReadOnly = value;
}

void TCustomViziVoduEdit::SetEditorOptions(TVDEditorOptions value) {
    FEditorOptions = value;
    GetEditVDData().EditorOptions = value;
}

int32_t TCustomViziVoduEdit::GetUndoLimit() {
    return GetEditVDData().UndoList->Limit;
}

// Undo switched off: the groups kept would be replayed over a document that changes unrecorded
// from now on, so both lists are emptied. An open cell editor follows, as it copies the limit
// when it opens.
void TCustomViziVoduEdit::SetUndoLimit(int32_t value) {
    GetEditVDData().UndoList->Limit = value;
    if (auto *inner = dynamic_cast<TCustomViziVoduEdit *>(GetVDData().GetInplaceEditor())) {
        // The inner editor is told only whether undo is on: a limit of 5 here becomes -1 there,
        // and 0 stays 0. The call goes on into nested cells, so with 0 their lists are emptied as
        // well.
        inner->SetUndoLimit(value != 0 ? -1 : 0);
    }
    if (value == 0) {
        GetEditVDData().UndoList->Clear();
        GetEditVDData().RedoList->Clear();
    }
}

void TCustomViziVoduEdit::SetOnItemTextEdit(TVDItemTextEditEvent value) {
    FOnItemTextEdit = std::move(value);
    // The document gets a hook only while there is a handler to call. The hook reads
    // FOnItemTextEdit when it runs.
    if (!FOnItemTextEdit) {
        GetEditVDData().OnItemTextEdit = nullptr;
        return;
    }
    // The root editor is the event's sender, whichever document the text was typed in.
    GetEditVDData().OnItemTextEdit = [this](const TVDRawByteString &oldText, TCustomVDData &vdData,
                                            int32_t itemNo, TVDTag &newTag, int32_t &newStyleNo) {
        TCustomViziVoduEdit *root = GetRootEditor();
        const THandlerRun run(*this);
        FOnItemTextEdit(root ? root : this, oldText, vdData, itemNo, newTag, newStyleNo);
    };
}

// The number is an index into the document of the innermost open editor. It must not be used on
// this editor's own document while a cell is being edited. The offset from GetOffsetInCurItem
// belongs to that same document.
int32_t TCustomViziVoduEdit::GetCurItemNo() {
    return GetTopLevelEditor()->GetEditVDData().GetCurItemNo();
}

int32_t TCustomViziVoduEdit::GetOffsetInCurItem() {
    return GetTopLevelEditor()->GetEditVDData().GetOffsetInCurItem();
}

int32_t TCustomViziVoduEdit::GetCurItemStyle() {
    TVDEditVDData &doc = GetTopLevelEditor()->GetEditVDData();
    doc.PrepareForEdit();
    TCustomVDItemInfo *item = doc.GetCurItem();
    // Without a current item there is no style to report, and -1 says so.
    return item ? item->StyleNo : -1;
}

int32_t TCustomViziVoduEdit::GetCurParaStyleNo() {
    return GetTopLevelEditor()->GetEditVDData().FCurParaStyleNo;
}

void TCustomViziVoduEdit::SetCurParaStyleNo(int32_t value) {
    if (TCustomViziVoduEdit *top = GetTopLevelEditor(); top != this) {
        top->SetCurParaStyleNo(value);
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    // Setting the value already in force raises no event, unless the document's state asks for one
    // by vdstForceStyleChangeEvent.
    if (doc.FCurParaStyleNo != value || doc.State.Contains(vdstForceStyleChangeEvent)) {
        doc.FCurParaStyleNo = value;
        CurParaStyleChange();
    }
}

int32_t TCustomViziVoduEdit::GetCurTextStyleNo() {
    return GetTopLevelEditor()->GetEditVDData().GetActualCurStyleNo();
}

void TCustomViziVoduEdit::SetCurTextStyleNo(int32_t value) {
    if (TCustomViziVoduEdit *top = GetTopLevelEditor(); top != this) {
        top->SetCurTextStyleNo(value);
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    if (doc.FCurTextStyleNo != value || doc.State.Contains(vdstForceStyleChangeEvent)) {
        // The request for a forced event is used up before the handlers run. Setting the same
        // style again, also from one of them, then raises nothing.
        doc.State.Exclude(vdstForceStyleChangeEvent);
        doc.FCurTextStyleNo = value;
        CurTextStyleChange();
    }
}

int32_t TCustomViziVoduEdit::GetActualCurTextStyleNo() {
    return GetTopLevelEditor()->GetEditVDData().FCurTextStyleNo;
}

// Walks down through the open cell editors, so with a cell open inside another cell it returns the
// inner one. It returns this editor when no cell is open, and stops above an inplace control that
// is not such an editor.
TCustomViziVoduEdit *TCustomViziVoduEdit::GetTopLevelEditor() {
    TCustomViziVoduEdit *editor = this;
    while (auto *inner =
               dynamic_cast<TCustomViziVoduEdit *>(editor->GetVDData().GetInplaceEditor())) {
        editor = inner;
    }
    return editor;
}

// Walks up to the control that owns the outermost document. The result is null when that control
// is not an editor, so callers either fall back to themselves or do nothing.
TCustomViziVoduEdit *TCustomViziVoduEdit::GetRootEditor() {
    TCustomVDData *root = GetVDData().GetAbsoluteRootData();
    return root ? dynamic_cast<TCustomViziVoduEdit *>(root->GetParentControl()) : nullptr;
}

// A source that is only a viewer gives just the events of the base class.
void TCustomViziVoduEdit::AssignEvents(const TCustomViziVodu &source) {
    TCustomViziVodu::AssignEvents(source);
    const auto *e = dynamic_cast<const TCustomViziVoduEdit *>(&source);
    if (!e) {
        return;
    }
    OnStyleConversion = e->OnStyleConversion;
    OnParaStyleConversion = e->OnParaStyleConversion;
    OnPaste = e->OnPaste;
    // Goes through the setter, because the document needs its hook installed or removed along with
    // the handler.
    SetOnItemTextEdit(e->FOnItemTextEdit);
    OnCurParaStyleChanged = e->OnCurParaStyleChanged;
    OnCurTextStyleChanged = e->OnCurTextStyleChanged;
    OnCaretMove = e->OnCaretMove;
    OnCheckStickingItems = e->OnCheckStickingItems;
    OnChanging = e->OnChanging;
    OnDeleting = e->OnDeleting;
    OnDropFiles = e->OnDropFiles;
    OnOleDragEnter = e->OnOleDragEnter;
    OnOleDragOver = e->OnOleDragOver;
    OnOleDrop = e->OnOleDrop;
    OnOleDragLeave = e->OnOleDragLeave;
    OnDrawCustomCaret = e->OnDrawCustomCaret;
    OnMeasureCustomCaret = e->OnMeasureCustomCaret;
    OnItemResize = e->OnItemResize;
}

void TCustomViziVoduEdit::DoItemResize(TCustomVDFormattedData &vdData, int32_t itemNo, int32_t val1,
                                       int32_t val2) {
    TCustomViziVoduEdit *root = GetRootEditor();
    if (!root) {
        root = this;
    }
    // The root's own handler is called here, even for an item resized in a cell. The document in
    // the arguments tells where the item is.
    if (root->OnItemResize) {
        const THandlerRun run(*this);
        root->OnItemResize(root, vdData, itemNo, val1, val2);
    }
}

// ---- The change protocol ----

bool TCustomViziVoduEdit::BeforeChange(bool fromOutside) {
    TVDEditVDData &doc = GetEditVDData();
    // The conditions run from left to right, so OnChanging is raised only when nothing else
    // forbids the edit. A change from outside is allowed even while an item has the mouse
    // captured.
    const bool allowed = !GetReadOnly() && GetStyle() && !InUndoRun() &&
                         (fromOutside || doc.FCaptureMouseItem == nullptr) && DoChanging();
    if (!allowed) {
        doc.Beep();
        return false;
    }
    // The spelling thread reads the items, so it has to stand still before they change. DoChange
    // lets it continue afterwards.
    StopLiveSpellingForChange();
    DestroySmartPopupButton();
    doc.PrepareForEdit();
    if (TCustomViziVoduEdit *root = GetRootEditor()) {
        root->ClearSoftPageBreaks();
    }
    return true;
}

// The operation took the item by its number before asking: an OnChanging handler that changed
// the document leaves it going on with a number that no longer names it.
bool detail::BeforeChangeOfItem(TCustomViziVoduEdit &editor, int32_t itemNo) {
    // Three marks are compared around the question: the clear count, the item count and the item
    // itself. If a handler deletes item 2 of 10 and appends a new one, the count is still 10, but
    // number 4 now names another item and the result is false. For a number out of range only the
    // first two marks are compared.
    TVDEditVDData &doc = editor.GetEditVDData();
    const uint32_t clears = doc.ClearCount();
    const int32_t items = doc.ItemCount();
    const TCustomVDItemInfo *item = itemNo >= 0 && itemNo < items ? doc.GetItem(itemNo) : nullptr;
    return editor.BeforeChange(false) && doc.ClearCount() == clears && doc.ItemCount() == items &&
           (!item || doc.GetItem(itemNo) == item);
}

// Turns the exception for a cleared document into false. Other exceptions pass through to the
// caller.
bool detail::DoneUnlessCleared(const std::function<void()> &change) {
    try {
        change();
    } catch (const EVDDocumentCleared &) {
        return false;
    }
    return true;
}

// An edit that a handler of an undo or redo run's events asks for would come between the run's
// records, whose item numbers it moves, and land in the list the run fills: it is refused, as an
// undo or redo asked there is.
bool TCustomViziVoduEdit::InUndoRun() {
    const TVDEditVDData &doc = GetEditVDData();
    return doc.UndoList->InRun() || doc.RedoList->InRun();
}

// A cell editor carries the root editor's handler (AssignEvents), so the root decides.
bool TCustomViziVoduEdit::DoChanging() {
    bool canEdit = true;
    if (OnChanging) {
        TCustomViziVoduEdit *root = GetRootEditor();
        const THandlerRun run(*this);
        OnChanging(root ? root : this, canEdit);
    }
    return canEdit;
}

void TCustomViziVoduEdit::DoChange(bool clearRedo) {
    // While reports are held, only the fact that one is due is kept. Several changes in that time
    // leave a single flag, and none of the steps below happens for them yet.
    if (GetEditVDData().ChangeReportsHeld > 0) {
        GetEditVDData().ChangeReportDue = true;
        return;
    }
    GetEditVDData().CreateResizer();
    GetEditVDData().UpdateSelectionHandles(false);
    FModified = true;
    ClearSoftPageBreaks();
    GetEditVDData().ClearJumpsInfo();
    // A fresh edit makes the groups in the redo list useless, since they were recorded for another
    // state of the document. Undo and redo pass false, because they still need that list.
    if (clearRedo) {
        ClearRedo();
    }
    if (Flags.Contains(vdflRoot)) {
        if (IVDRazavIrezIzirInterface *ifc = GetEditVDData().GetRazavIrezIzirInterface()) {
            ifc->EditorChanged(this, clearRedo);
        }
    }
    if (OnChange) {
        const THandlerRun run(*this);
        OnChange(this);
    }
    // A change in a cell is also a change of the text around it, so the root's accessible text is
    // told along with this editor's own.
    for (TCustomViziVoduEdit *e : {this, GetRootEditor()}) {
        if (e && e->FAccessibleText) {
            e->FAccessibleText->TextChanged();
        }
    }
    ContinueLiveSpellingAfterChange();
    DestroySmartPopupButton();
}

void TCustomViziVoduEdit::CurParaStyleChange() {
    TCustomViziVoduEdit *root = GetRootEditor();
    if (!GetStyle() || IsDestroying() || FDestroying) {
        return;
    }
    // The handler called first is this editor's own, with the root as its sender. The handlers
    // registered by other components are kept at the root and follow. Neither runs without a style
    // or during destruction. CurTextStyleChange works the same way.
    const THandlerRun run(*this);
    if (OnCurParaStyleChanged) {
        OnCurParaStyleChanged(root ? root : this);
    }
    if (root && root->FCurParaStyleChangeHandlers) {
        root->FCurParaStyleChangeHandlers->Execute(root);
    }
}

void TCustomViziVoduEdit::CurTextStyleChange() {
    TCustomViziVoduEdit *root = GetRootEditor();
    if (!GetStyle() || IsDestroying() || FDestroying) {
        return;
    }
    const THandlerRun run(*this);
    if (OnCurTextStyleChanged) {
        OnCurTextStyleChanged(root ? root : this);
    }
    if (root && root->FCurTextStyleChangeHandlers) {
        root->FCurTextStyleChangeHandlers->Execute(root);
    }
}

void TCustomViziVoduEdit::AfterCaretMove() {
    // A held move is remembered and raised later by TEventsHeld::Raise. A move stopped by the next
    // test is dropped for good.
    if (FCaretMovesHeld > 0) {
        FCaretMoveDue = true;
        return;
    }
    if (IsDestroying() || FDestroying || FCaretMovesQuiet > 0 ||
        (FCaretMoveOnceFrom >= 0 && FCaretMovesReported != FCaretMoveOnceFrom)) {
        return;
    }
    // Counted before the handlers run, which is what limits the reports to one when
    // FCaretMoveOnceFrom is set. If both numbers are 7, the first move passes and makes the count
    // 8, and the next one, even from inside a handler, is dropped. A negative FCaretMoveOnceFrom
    // switches the limit off.
    ++FCaretMovesReported;
    TCustomViziVoduEdit *root = GetRootEditor();
    const THandlerRun run(*this);
    if (OnCaretMove) {
        OnCaretMove(root ? root : this);
    }
    if (root && root->FCaretMoveHandlers) {
        root->FCaretMoveHandlers->Execute(root);
    }
}

namespace {

TCustomViziVoduEdit &RootEditorOf(TCustomViziVoduEdit &editor) {
    TCustomViziVoduEdit *root = editor.GetRootEditor();
    return root ? *root : editor;
}

} // namespace

// Starts holding the caret moves of the editor and the selection events of the outermost document.
// For a cell's editor the root editor's caret moves are held too, through a counter of their own.
TCustomViziVoduEdit::TEventsHeld::TEventsHeld(TCustomViziVoduEdit &editor, TScope scope)
    : FEditor(editor), FRootEditor(RootEditorOf(editor)),
      FRoot(editor.GetEditVDData().AbsoluteRootViewerData()) {
    const bool inACell = &FRootEditor != &editor;
    // With the scope InACell, an editor that is itself the root holds nothing. The optional
    // members stay empty, and Raise then finds nothing to release.
    if (scope == TScope::InACell && !inACell) {
        return;
    }
    FCaretMoves.emplace(editor.FCaretMovesHeld, editor.FCaretMoveDue);
    FSelectEvents.emplace(FRoot.SelectEventsHeld, FRoot.SelectEventDue);
    if (inACell) {
        FRootCaretMoves.emplace(FRootEditor.FCaretMovesHeld, FRootEditor.FCaretMoveDue);
    }
}

void TCustomViziVoduEdit::TEventsHeld::Raise() {
    const auto release = [](std::optional<rtl::THeldEvent> &held) {
        return held && held->Release();
    };
    // All holds are released before the first event goes out. Released one by one, a selection
    // change made by a caret handler would still be held and would reach its handlers late.
    const bool caretMoved = release(FCaretMoves);
    const bool rootCaretMoved = release(FRootCaretMoves);
    const bool selected = release(FSelectEvents);
    if (caretMoved) {
        FEditor.AfterCaretMove();
    }
    if (rootCaretMoved) {
        FRootEditor.AfterCaretMove();
    }
    if (selected) {
        FRoot.DoSelect();
    }
}

// Handlers are kept at the root editor whichever editor receives the call, so they also hear of
// changes made in cells and survive the closing of a cell. Without a root editor the call does
// nothing. The other register and unregister methods follow the same rule.
void TCustomViziVoduEdit::RegisterCurTextStyleChangeHandler(ui::TComponent *component,
                                                            ui::TNotifyEvent event) {
    if (TCustomViziVoduEdit *root = GetRootEditor()) {
        RegisterEventHandler(component, root->FCurTextStyleChangeHandlers, std::move(event));
    }
}

void TCustomViziVoduEdit::RegisterCurParaStyleChangeHandler(ui::TComponent *component,
                                                            ui::TNotifyEvent event) {
    if (TCustomViziVoduEdit *root = GetRootEditor()) {
        RegisterEventHandler(component, root->FCurParaStyleChangeHandlers, std::move(event));
    }
}

void TCustomViziVoduEdit::RegisterCaretMoveHandler(ui::TComponent *component,
                                                   ui::TNotifyEvent event) {
    if (TCustomViziVoduEdit *root = GetRootEditor()) {
        RegisterEventHandler(component, root->FCaretMoveHandlers, std::move(event));
    }
}

void TCustomViziVoduEdit::UnregisterCurTextStyleChangeHandler(ui::TComponent *component) {
    if (TCustomViziVoduEdit *root = GetRootEditor()) {
        UnregisterEventHandler(component, root->FCurTextStyleChangeHandlers);
    }
}

void TCustomViziVoduEdit::UnregisterCurParaStyleChangeHandler(ui::TComponent *component) {
    if (TCustomViziVoduEdit *root = GetRootEditor()) {
        UnregisterEventHandler(component, root->FCurParaStyleChangeHandlers);
    }
}

void TCustomViziVoduEdit::UnregisterCaretMoveHandler(ui::TComponent *component) {
    if (TCustomViziVoduEdit *root = GetRootEditor()) {
        UnregisterEventHandler(component, root->FCaretMoveHandlers);
    }
}

// ---- Undo and redo ----

TVDUndoType TCustomViziVoduEdit::UndoAction() {
    // An open cell is asked first, since its edits are the ones Undo takes back first. This
    // document's own list counts only when the cell has nothing to undo. RedoAction does the same
    // for redo.
    if (auto *inner = dynamic_cast<TCustomViziVoduEdit *>(GetVDData().GetInplaceEditor())) {
        if (const TVDUndoType t = inner->UndoAction(); t != vdutNone) {
            return t;
        }
    }
    return GetEditVDData().UndoList->CurrentUndoType();
}

TVDUndoType TCustomViziVoduEdit::RedoAction() {
    if (auto *inner = dynamic_cast<TCustomViziVoduEdit *>(GetVDData().GetInplaceEditor())) {
        if (const TVDUndoType t = inner->RedoAction(); t != vdutNone) {
            return t;
        }
    }
    return GetEditVDData().RedoList->CurrentUndoType();
}

rtl::UnicodeString TCustomViziVoduEdit::UndoName() {
    if (auto *inner = dynamic_cast<TCustomViziVoduEdit *>(GetVDData().GetInplaceEditor())) {
        // Makes the same choice as UndoAction, so the name shown belongs to the group that Undo
        // would take.
        if (inner->UndoAction() != vdutNone) {
            return inner->UndoName();
        }
    }
    return GetEditVDData().UndoList->CurrentUndoCaption();
}

rtl::UnicodeString TCustomViziVoduEdit::RedoName() {
    if (auto *inner = dynamic_cast<TCustomViziVoduEdit *>(GetVDData().GetInplaceEditor())) {
        if (inner->RedoAction() != vdutNone) {
            return inner->RedoName();
        }
    }
    return GetEditVDData().RedoList->CurrentUndoCaption();
}

void TCustomViziVoduEdit::Undo() {
    DoUndoRedo(true);
}

void TCustomViziVoduEdit::Redo() {
    DoUndoRedo(false);
}

// The outer document is undone only after the cell editor is gone: the posted message
// destroys it first.
bool TCustomViziVoduEdit::DoUndoRedo(bool undo) {
    // One asked by a handler of an edit or undo under way (its lists in a run) does nothing and
    // reports no change: the edit has not laid the document out yet.
    if (GetReadOnly() || GetVDData().State.Contains(vdstChangingUnrecorded) ||
        GetEditVDData().UndoList->InRun()) {
        SystemBeep();
        return false;
    }
    TVDEditVDData &doc = GetEditVDData();
    // With a cell open, its own groups go first. Only when it has none is the outer document's
    // turn, by a posted message, so that the cell's editor is destroyed after this call has
    // returned. The result is true in either case, and also when neither has anything to undo or
    // redo.
    if (auto *inner = dynamic_cast<TCustomViziVoduEdit *>(doc.GetInplaceEditor())) {
        if ((undo ? inner->UndoAction() : inner->RedoAction()) != vdutNone) {
            undo ? inner->Undo() : inner->Redo();
        } else if ((undo ? doc.UndoList->CurrentUndoType() : doc.RedoList->CurrentUndoType()) !=
                   vdutNone) {
            ui::PostMessage(this, undo ? WM_VDUNDOOUTER : WM_VDREDOOUTER);
        }
        return true;
    }
    TVDUndoList &list = undo ? *doc.UndoList : *doc.RedoList;
    if (list.CurrentUndoType() == vdutNone) {
        doc.Beep();
        return false;
    }
    // The records are about to change items that the spelling thread may be reading.
    StopLiveSpellingForUndo();
    // One report, by the editor that makes the change.
    const bool handsOver = OnlyHandsOverToCells(list.Last());
    if (undo) {
        if (TCustomViziVoduEdit *root = GetRootEditor()) {
            root->ClearSoftPageBreaks();
        }
    }
    // An item-action handler that cleared the document (or closed the cell) ends the run.
    try {
        undo ? list.Undo(doc) : list.Redo(doc);
    } catch (const EVDDocumentCleared &) {
        // The document the records belonged to has been cleared, so the change is not reported
        // from here.
        return true;
    }
    if (!handsOver) {
        // Passing false keeps the redo list, which an undo has just filled with the group it took
        // back.
        DoChange(false);
    }
    return true;
}

// Empties the redo lists as well, and does so in open cells too. ClearRedo below touches only this
// editor's own list.
void TCustomViziVoduEdit::ClearUndo() {
    if (auto *inner = dynamic_cast<TCustomViziVoduEdit *>(GetVDData().GetInplaceEditor())) {
        inner->ClearUndo();
    }
    GetEditVDData().UndoList->Clear();
    GetEditVDData().RedoList->Clear();
}

void TCustomViziVoduEdit::ClearRedo() {
    GetEditVDData().RedoList->Clear();
}

void TCustomViziVoduEdit::BeginUndoGroup(TVDUndoType undoType) {
    GetEditVDData().BeginUndoSequence(undoType, true);
}

void TCustomViziVoduEdit::BeginUndoCustomGroup(const rtl::UnicodeString &name) {
    GetEditVDData().BeginNamedUndoSequence(vdutCustom, name, true);
}

void TCustomViziVoduEdit::SetUndoGroupMode(bool groupUndo) {
    GetEditVDData().SetUndoGroupMode(groupUndo);
}

// ---- Update locking ----

void TCustomViziVoduEdit::BeginUpdate() {
    // Only the outermost of nested calls switches painting off. After two calls of BeginUpdate,
    // the first EndUpdate just counts down, and the second switches painting on and repaints.
    if (FLockCount == 0 && WindowCreated() && GetVisible()) {
        Perform(ui::WM_SETREDRAW, 0);
    }
    ++FLockCount;
}

void TCustomViziVoduEdit::EndUpdate() {
    // A call without a matching BeginUpdate is ignored, so the count cannot become negative.
    if (FLockCount == 0) {
        return;
    }
    --FLockCount;
    if (FLockCount == 0 && WindowCreated() && GetVisible()) {
        Perform(ui::WM_SETREDRAW, 1);
        // Nothing was painted while redrawing was off, so everything has to be painted again.
        RefreshAll();
    }
}

// Begins at the root whichever editor was called, then goes down through the open cell editors one
// level at a time.
void TCustomViziVoduEdit::RefreshAll() {
    TCustomViziVoduEdit *editor = GetRootEditor();
    editor = editor ? editor : this;
    while (editor) {
        editor->GetVDData().Refresh();
        ui::TWinControl *inner = editor->GetVDData().GetInplaceEditor();
        for (int32_t i = 0; i < editor->GetControlCount(); ++i) {
            ui::TControl *child = editor->GetControl(i);
            // Hiding and showing makes a child control paint itself anew. The inplace editor is
            // left out, because the loop comes to it next if it is an editor, and hiding the
            // focused window would cost it the focus.
            if (child != inner && child->GetVisible()) {
                child->Hide();
                child->Show();
            }
        }
        editor = dynamic_cast<TCustomViziVoduEdit *>(inner);
    }
}

void TCustomViziVoduEdit::SetEnabled(bool enabled) {
    TCustomViziVodu::SetEnabled(enabled);
    RefreshAll();
}

// ---- Messages ----

void TCustomViziVoduEdit::WndProc(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_UNDO:
    case EM_UNDO:
    case EM_REDO:
    case EM_CANUNDO:
    case EM_CANREDO:
    case WM_VDUNDOOUTER:
    case WM_VDREDOOUTER:
        EditMessage(message);
        return;
    case ui::WM_GETDLGCODE:
    case ui::WM_SETFOCUS:
    case ui::WM_KILLFOCUS:
    case ui::CM_WANTSPECIALKEY:
        FocusMessage(message);
        UpdateSystemCaret();
        return;
    case ui::WM_CUT:
    case ui::WM_PASTE:
    case ui::WM_CLEAR:
    case EM_CANPASTE:
        ClipboardMessage(message);
        return;
    case ui::WM_TIMER:
        // Two timers arrive by the same message, and the identifier separates the custom caret's
        // from the one that scrolls during a drag.
        if (message.WParam == CustomCaretTimerId) {
            DrawCustomCaret();
            return;
        }
        DragScrollTimerStep(message);
        return;
    case ui::WM_DESTROY:
        // The timer belongs to the window, so it is stopped while the window still exists.
        DeactivateCustomCaretTimer();
        TCustomViziVodu::WndProc(message);
        return;
    case ui::WM_PAINT:
    case ui::WM_ERASEBKGND:
        TCustomViziVodu::WndProc(message);
        return;
    default:
        // Keys that KeyMessage does not take, and all other messages, go on to the base class.
        if (!KeyMessage(message)) {
            TCustomViziVodu::WndProc(message);
        }
        UpdateSystemCaret();
    }
}

void TCustomViziVoduEdit::CreateParams() {
    TCustomViziVodu::CreateParams();
    SetVDisableNoScroll(true);
}

bool TCustomViziVoduEdit::SaveDocXToStream(rtl::TStream &stream, bool selectionOnly) {
    TVDEditVDData &doc = GetEditVDData();
    // An editor keeps no hyperlink information while editing, so it is built for the time of the
    // save. The scope object clears it again also when saving throws.
    doc.BuildJumpsInfo(false);
    const rtl::TScopeFinally clear([&doc] { doc.ClearJumpsInfo(); });
    return TCustomViziVodu::SaveDocXToStream(stream, selectionOnly);
}

void TCustomViziVoduEdit::UpdateSystemCaret() {
    if (IsDestroying() || FDestroying || !WindowCreated()) {
        return;
    }
    if (FAccessibleText) {
        FAccessibleText->Update();
    }
    const rtl::TRect r = GetEditVDData().FCustomCaretRect;
    const bool hidden =
        (GetReadOnly() && FEditorOptions.Contains(vdoHideReadOnlyCaret)) || CustomCaretInterval > 0;
    // There is no system caret without the focus, in a read-only editor set to hide it, with a
    // custom caret in use, or for an empty rectangle.
    if (!Focused() || hidden || r.Bottom <= r.Top) {
        // The system has one caret for all windows of a thread. Only a caret made here is
        // destroyed, so another control's caret is left alone.
        if (FCaretMade) {
            ui::DestroyCaret();
            FCaretMade = false;
        }
        return;
    }
    // The width is at least one pixel: a rectangle from 10 to 10 across and from 5 to 21 down
    // gives a caret of 1 by 16.
    const gfx::TPoint size{std::max<int32_t>(r.Right - r.Left, 1), r.Bottom - r.Top};
    // A system caret cannot change its size, so a new size means creating it again. A new caret
    // starts hidden and must be shown. If creation fails, FCaretMade stays false and the next call
    // tries again.
    if (!FCaretMade || size.X != FCaretSize.X || size.Y != FCaretSize.Y) {
        FCaretMade = ui::CreateCaret(*this, size.X, size.Y);
        FCaretSize = size;
        if (FCaretMade) {
            ui::ShowCaret(this);
        }
    }
    ui::SetCaretPos(r.Left, r.Top);
}

void TCustomViziVoduEdit::EditMessage(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_UNDO:
    case EM_UNDO:
        // The answer is taken before the run, because the run itself changes what UndoAction
        // returns.
        message.Result = UndoAction() != vdutNone ? 1 : 0;
        Undo();
        return;
    case EM_REDO:
        message.Result = RedoAction() != vdutNone ? 1 : 0;
        if (message.Result != 0) {
            Redo();
        }
        return;
    case EM_CANUNDO:
        message.Result = UndoAction() != vdutNone ? 1 : 0;
        return;
    case EM_CANREDO:
        message.Result = RedoAction() != vdutNone ? 1 : 0;
        return;
    default:
        // Closing the cell comes first. With it still open and its own list empty, DoUndoRedo
        // would only post the same message again instead of undoing the outer document.
        DestroyInplace();
        message.Msg == WM_VDUNDOOUTER ? Undo() : Redo();
    }
}

void TCustomViziVoduEdit::FocusMessage(ui::TMessage &message) {
    TVDEditVDData &doc = GetEditVDData();
    switch (message.Msg) {
    case ui::WM_GETDLGCODE:
        message.Result = ui::DLGC_WANTCHARS | ui::DLGC_WANTARROWS;
        // Asking for all keys brings Enter to the editor instead of the dialog's default button.
        // Tab is asked for separately and leaves the dialog's navigation intact unless the option
        // is set.
        if (!FEditorOptions.Contains(vdoDoNotWantReturns)) {
            message.Result |= ui::DLGC_WANTALLKEYS;
        }
        if (FEditorOptions.Contains(vdoWantTabs)) {
            message.Result |= ui::DLGC_WANTTAB;
        }
        return;
    case ui::CM_WANTSPECIALKEY:
        TCustomViziVodu::WndProc(message);
        if (message.WParam == ui::VK_RETURN && !FEditorOptions.Contains(vdoDoNotWantReturns)) {
            // Set after the base class has handled the message, so that its answer does not
            // replace this one.
            message.Result = 1;
        }
        return;
    case ui::WM_SETFOCUS:
        TCustomViziVodu::WndProc(message);
        doc.PrepareForEdit();
        // The caret is left alone while the outermost document is being cleared, and when there is
        // no style or no item to place it in.
        if (GetStyle() && !doc.GetAbsoluteRootData()->State.Contains(vdstClearing) &&
            doc.ItemCount() > 0) {
            doc.ChangeCaret(true, false, true, false);
            Invalidate();
        }
        return;
    default:
        TCustomViziVodu::WndProc(message);
        // The focus may be lost because a cell's editor is being closed or the control destroyed.
        // The hyperlink work below is skipped then.
        if (IsDestroying() || doc.GetAbsoluteRootData()->State.Contains(vdstNoKillFocusEvents)) {
            return;
        }
        // Ctrl released in another window leaves no active hyperlinks behind, also in the
        // document around an open cell.
        doc.ClearJumpsInfo();
        if (auto *parent = dynamic_cast<TVDEditVDData *>(doc.GetAbsoluteParentData());
            parent && !GetReadOnly()) {
            parent->ClearJumps(true);
            TVDFlags flags = parent->GetFlags();
            flags.Exclude(vdflUseJumps);
            parent->SetFlags(flags);
            parent->State.Exclude(vdstDrawHover);
        }
        GenerateMouseMove();
    }
}

void TViziVoduEdit::SetTabNavigation(TVDTabNavigationType value) {
    if (value != vdtnNone) {
        // Thrown before the base class is called, so the former setting remains.
        throw EViziVoduError(u"Not supported in editor");
    }
    TCustomViziVoduEdit::SetTabNavigation(value);
}

// The button belongs to this editor's document, but its target is the current item of the
// innermost open editor. Without a current item its number is negative and Item is null. The
// position is set last, once the target is in place.
void TCustomViziVoduEdit::SetSmartPopupTarget() {
    TVDSmartPopupButton *button = GetVDData().GetSmartPopupButton();
    if (!button) {
        return;
    }
    TVDEditVDData &doc = GetTopLevelEditor()->GetEditVDData();
    button->VDData = doc.GetSourceVDData();
    button->ItemNo = doc.GetCurItemNo();
    button->Item = button->ItemNo >= 0 ? doc.GetItem(button->ItemNo) : nullptr;
    GetVDData().SetSmartPopupCoords();
}

} // namespace vizivodu
