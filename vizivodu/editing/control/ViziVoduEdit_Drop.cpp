// The editor as a drop target: the formats it admits, the drop caret and auto-scrolling while
// a drag is over it, its drag events, and the drop itself (moving its own selection or taking
// another's data), the drag source's move effect and the deletion after a move elsewhere.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/editing/control/VDDropTarget.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/VDDropSource.h"
#include "vizivodu/viewer/VDLinear.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Cursors.h"

#include <memory>

namespace vizivodu {

namespace {

// The drop caret names an item of its document: a handler of the events its placing raised (a
// caret handler that clicked a closed cell, whose editor took the cell's items, or cleared the
// editor, which freed the cell) may have taken the item or the document away.
bool DropCaretStands(const TVDDragDropCaretInfo *caret) {
    const TCustomVDFormattedData *doc = caret ? caret->Document() : nullptr;
    return doc && caret->ItemNo >= 0 && caret->ItemNo < doc->ItemCount();
}

constexpr uintptr_t AutoScrollTimerId = 1; // the viewer's timer 1

ui::TShiftState ShiftOfKeys(uint32_t keys) {
    ui::TShiftState s;
    const std::pair<uint32_t, ui::TShiftStateFlag> map[] = {
        {ui::MK_SHIFT, ui::ssShift},   {ui::MK_CONTROL, ui::ssCtrl},
        {ui::MK_ALT, ui::ssAlt},       {ui::MK_LBUTTON, ui::ssLeft},
        {ui::MK_RBUTTON, ui::ssRight}, {ui::MK_MBUTTON, ui::ssMiddle}};
    for (const auto &[bit, flag] : map) {
        if (keys & bit) {
            s.Include(flag);
        }
    }
    return s;
}

TVDOleDropEffect ToEffect(uint32_t e) {
    return e == ui::DROPEFFECT_COPY   ? vddeCopy
           : e == ui::DROPEFFECT_MOVE ? vddeMove
           : e == ui::DROPEFFECT_LINK ? vddeLink
                                      : vddeNone;
}

uint32_t FromEffect(TVDOleDropEffect e) {
    constexpr uint32_t numbers[] = {ui::DROPEFFECT_NONE, ui::DROPEFFECT_COPY, ui::DROPEFFECT_MOVE,
                                    ui::DROPEFFECT_LINK};
    return numbers[e];
}

TVDOleDropEffects ToEffects(uint32_t effects) {
    TVDOleDropEffects set;
    for (uint32_t bit : {ui::DROPEFFECT_COPY, ui::DROPEFFECT_MOVE, ui::DROPEFFECT_LINK}) {
        if (effects & bit) {
            set.Include(ToEffect(bit));
        }
    }
    return set;
}

} // namespace

void TCustomViziVoduEdit::RegisterDropTarget() {
    if (!FDropTarget) {
        FDropTarget = std::make_unique<TVDDropTarget>(*this);
    }
    FDropTarget->UnRegisterDragDropWindow();
    FDropTarget->RegisterDragDropWindow();
}

bool TCustomViziVoduEdit::OleCanAcceptFormat(uint32_t format) {
    const TVDDragDropFormats &f = AcceptDragDropFormats;
    if (format == 0) {
        return false;
    }
    if (format == gfx::CF_TEXT || format == gfx::CF_UNICODETEXT) {
        return f.Contains(format == gfx::CF_TEXT ? vdddText : vdddUnicodeText);
    }
    if (format == gfx::CF_BITMAP || format == gfx::CF_DIB) {
        return f.Contains(vdddBitmap);
    }
    if (format == gfx::CF_ENHMETAFILE) { // Windows metafiles are not taken from drags
        return f.Contains(vdddMetafile);
    }
    if (format == gfx::CF_HDROP) {
        return f.Contains(vdddFiles);
    }
    return (format == CF_RTF && f.Contains(vdddRTF)) || (format == CF_VDF && f.Contains(vdddVDF)) ||
           (format == CF_URL && f.Contains(vdddURL));
}

namespace {

// A drag over the window's top or bottom 20 pixels scrolls that way.
int32_t DragScrollDirection(int32_t y, int32_t clientHeight) {
    return y < 20 ? -1 : y > clientHeight - 20 ? 1 : 0;
}

} // namespace

bool TCustomViziVoduEdit::OleDragEnterAt(int32_t x, int32_t y) {
    TVDEditVDData &doc = GetEditVDData();
    if (!doc.GetVDStyle() || !doc.AllowChanging()) {
        return false;
    }
    doc.CreateDragDropCaretInfo();
    ActivateScrollTimer(true);
    OleDragOverAt(x, y);
    GetTopLevelEditor()->GetEditVDData().ChangeCaret(false, false, true, false);
    VScrollDelta = DragScrollDirection(y, GetClientHeight());
    return true;
}

gfx::TPoint TCustomViziVoduEdit::RootClientPoint(gfx::TPoint pt) {
    TCustomViziVoduEdit *root = GetRootEditor();
    return root && root != this ? root->ScreenToClient(ClientToScreen(pt)) : pt;
}

void TCustomViziVoduEdit::OleDragEnter(ui::TDataObject &data, uint32_t keyState, uint32_t &effect,
                                       uint32_t allowedEffects, gfx::TPoint pt) {
    if (!OnOleDragEnter) {
        return;
    }
    TCustomViziVoduEdit *root = GetRootEditor() ? GetRootEditor() : this;
    const gfx::TPoint p = RootClientPoint(pt);
    TVDOleDropEffect e = ToEffect(effect);
    OnOleDragEnter(root, data, ShiftOfKeys(keyState), p.X, p.Y, ToEffects(allowedEffects), e);
    effect = FromEffect(e);
}

bool TCustomViziVoduEdit::OleDragOverAt(int32_t x, int32_t y) {
    VScrollDelta = DragScrollDirection(y, GetClientHeight());
    TVDEditVDData &doc = GetEditVDData();
    if (!doc.GetDragDropCaretInfo()) {
        return false;
    }
    doc.SetDragDropCaretTo(x, y);
    // Showing the drop caret may scroll, and every scroll's generated mouse move sets the
    // direction of a selecting mouse (none inside the window): the drag's own comes after it.
    VScrollDelta = DragScrollDirection(y, GetClientHeight());
    const TVDDragDropCaretInfo *caret = doc.GetDragDropCaretInfo();
    return DropCaretStands(caret) &&
           caret->Document()->CanInsertHere(caret->ItemNo, caret->ItemOffs);
}

// The system's drag loop repeats the drag-over while the mouse rests, so the scroll direction
// stays and the drop caret moves onto what scrolled under the mouse; the desktop's sends drag
// events only when the mouse moves, and the step's generated mouse move sets the direction of a
// selecting mouse (none inside the window). So a step of a drag ends with the drag-over at the
// cursor.
void TCustomViziVoduEdit::DragScrollTimerStep(ui::TMessage &message) {
    const bool stepOfADrag = message.WParam == AutoScrollTimerId && VScrollDelta != 0 &&
                             GetEditVDData().GetDragDropCaretInfo();
    TCustomViziVodu::WndProc(message);
    if (stepOfADrag && GetEditVDData().GetDragDropCaretInfo()) {
        const gfx::TPoint p = ScreenToClient(ui::Screen->GetCursorPos());
        OleDragOverAt(p.X, p.Y);
    }
}

void TCustomViziVoduEdit::OleDragOver(uint32_t keyState, gfx::TPoint pt, uint32_t &effect,
                                      uint32_t allowedEffects) {
    if (!OnOleDragOver) {
        return;
    }
    TCustomViziVoduEdit *root = GetRootEditor() ? GetRootEditor() : this;
    const gfx::TPoint p = RootClientPoint(pt);
    TVDOleDropEffect e = ToEffect(effect);
    OnOleDragOver(root, ShiftOfKeys(keyState), p.X, p.Y, ToEffects(allowedEffects), e);
    effect = FromEffect(e);
}

void TCustomViziVoduEdit::RaiseOleDrop(ui::TDataObject &data, uint32_t keyState, gfx::TPoint pt,
                                       uint32_t allowedEffects, TVDOleDropEffect &effect,
                                       bool &doDefault) {
    TCustomViziVoduEdit *root = GetRootEditor() ? GetRootEditor() : this;
    const gfx::TPoint p = RootClientPoint(pt);
    OnOleDrop(root, data, ShiftOfKeys(keyState), p.X, p.Y, ToEffects(allowedEffects), effect,
              doDefault);
}

void TCustomViziVoduEdit::OleDragLeave() {
    TVDEditVDData &doc = GetEditVDData();
    DeactivateScrollTimer();
    doc.RemoveDragDropCaret();
    doc.ReleaseDragDropCaretInfo();
    if (!doc.GetDragDropCaretInfo()) {
        GetTopLevelEditor()->GetEditVDData().ChangeCaret(false, false, true, false);
    }
    if (OnOleDragLeave) {
        OnOleDragLeave(GetRootEditor() ? GetRootEditor() : this);
    }
}

uint32_t TCustomViziVoduEdit::OleDrop(ui::TDataObject &data, bool move, uint32_t allowedEffects,
                                      gfx::TPoint pt, uint32_t keyState) {
    TVDEditVDData &doc = GetEditVDData();
    // The drop's steps (a move's deletion, the insertion and its own steps) report as they go;
    // the drop reports once, after its group.
    TVDChangeReportsHeld reports(doc);
    uint32_t effect = ui::DROPEFFECT_NONE;
    {
        // The document a move took its selection from, in group mode since.
        TVDEditVDData *moveDoc = nullptr;
        const rtl::TScopeFinally finish([&] {
            TVDEditVDData &d = GetEditVDData();
            d.ReleaseDragDropCaretInfo();
            if (moveDoc) {
                moveDoc->SetUndoGroupMode(false);
                EndUpdate();
                RefreshAll();
            }
            GetTopLevelEditor()->GetEditVDData().ChangeCaret(false, false, true, true);
            // A drop comes as no input message, after which the caret would be placed.
            UpdateSystemCaret();
        });
        DeactivateScrollTimer();
        doc.RemoveDragDropCaret();
        // Data that cannot be read (a native block shorter than its length says) ends the drop
        // with a beep, as a paste does, instead of leaving through the platform's drag loop.
        try {
            effect = DropAt(data, move, allowedEffects, pt, keyState, moveDoc);
        } catch (const rtl::Exception &) {
            doc.Beep();
        }
    }
    if (reports.Release()) {
        Change();
    }
    return effect;
}

namespace {

// The position as a character count from the start of the document (VDLinear's counting).
int32_t LinearOf(TCustomViziVodu &viewer, TCustomVDData &doc, int32_t itemNo, int32_t offs) {
    int32_t pos = 0;
    ViziVoduToLinear(viewer, doc, &doc, pos, offs, itemNo);
    return pos;
}

// The item position whose character count is pos (the document's end when it is beyond it):
// the first item ending at or after pos, found by halving, then the offset in it.
void ItemAtLinear(TCustomViziVodu &viewer, TCustomVDData &doc, int32_t pos, int32_t &itemNo,
                  int32_t &offs) {
    int32_t lo = 0, hi = doc.ItemCount() - 1;
    if (LinearOf(viewer, doc, hi, doc.GetOffsAfterItem(hi)) < pos) {
        itemNo = hi;
        offs = doc.GetOffsAfterItem(hi);
        return;
    }
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (LinearOf(viewer, doc, mid, doc.GetOffsAfterItem(mid)) < pos) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    itemNo = lo;
    offs = doc.GetOffsBeforeItem(lo);
    while (offs < doc.GetOffsAfterItem(lo) && LinearOf(viewer, doc, lo, offs) < pos) {
        ++offs;
    }
}

} // namespace

// Deletes the moved selection in one vdutInsert group that the insertion joins. Item numbers
// shift as the selection goes, so the drop position is kept as a character count from the
// document's start, less what was deleted before it. A drop into a sub-document keeps its
// position (the selection being moved lies in another document).
TVDEditVDData &TCustomViziVoduEdit::MoveSelectionAway(TCustomVDFormattedData *&target,
                                                      int32_t &itemNo, int32_t &offs) {
    TVDEditVDData &doc = GetEditVDData();
    const bool sameDoc = target == &doc;
    int32_t dropPos = 0, startNo = 0, startOffs = 0, endNo = 0, endOffs = 0;
    if (sameDoc) {
        dropPos = LinearOf(*this, doc, itemNo, offs);
        doc.GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
    }
    const int32_t first = sameDoc ? LinearOf(*this, doc, startNo, startOffs) : 0;
    const int32_t length = sameDoc ? LinearOf(*this, doc, endNo, endOffs) - first : 0;
    BeginUpdate();
    BeginUndoGroup(vdutInsert);
    doc.SetUndoGroupMode(true);
    doc.State.Include(vdstNoDBExitUpdate);
    DeleteSelection();
    doc.State.Exclude(vdstNoDBExitUpdate);
    doc.State.Exclude(vdstCanDragDropDeleteSelection);
    if (sameDoc && doc.ItemCount() > 0) {
        ItemAtLinear(*this, doc, dropPos > first ? dropPos - length : dropPos, itemNo, offs);
    }
    return doc;
}

namespace {

// The closed cell a drop position lies in, whose editor takes the drop; nullptr for an editor's
// document (the main one, an open cell's).
TVDTableCellData *ClosedCell(TCustomVDFormattedData &target, int32_t &row, int32_t &col) {
    auto *cell = dynamic_cast<TVDTableCellData *>(&target);
    row = col = -1;
    if (cell && cell->GetTable()) {
        cell->GetTable()->GetCellPosition(cell, row, col);
    }
    return row >= 0 ? cell : nullptr;
}

// The cell found before still lies at (row, col) of its table (life is the table's), and the
// table in its document: a handler may have freed or deleted the table or taken the cell's row or
// column away (into an undo record, or freed with undo off) meanwhile.
bool ClosedCellStands(TVDTableCellData &cell, TVDTableItemInfo &table,
                      const std::weak_ptr<const char> &life, int32_t row, int32_t col) {
    return !life.expired() && table.GetMyItemNo() >= 0 && row < table.GetRowCount() &&
           col < table.GetColCount() && table.GetCells(row, col) == &cell;
}

// The drop position's document becomes the editing document: a closed cell opens its editor,
// whose document holds the cell's items at the same numbers (the application allowed it before,
// CanEditCell). nullptr when no editor's document takes the drop (a handler of the opening freed
// the table or took the cell away).
TVDEditVDData *EditingDocument(TCustomVDFormattedData &target, TVDTableCellData *cell, int32_t row,
                               int32_t col) {
    if (!cell) {
        return dynamic_cast<TVDEditVDData *>(&target);
    }
    TVDTableItemInfo &table = *cell->GetTable();
    const std::weak_ptr<const char> alive = table.GetRows().LifeToken();
    table.EditCellEx(row, col, true);
    return ClosedCellStands(*cell, table, alive, row, col)
               ? dynamic_cast<TVDEditVDData *>(cell->GetVDData())
               : nullptr;
}

// The editing document takes the caret at the drop position.
void CollapseAt(TCustomVDFormattedData &target, int32_t itemNo, int32_t offs) {
    target.ChooseMe();
    target.SetSelectionBounds(itemNo, offs, itemNo, offs);
}

} // namespace

uint32_t TCustomViziVoduEdit::DropAt(ui::TDataObject &data, bool move, uint32_t allowedEffects,
                                     gfx::TPoint pt, uint32_t keyState, TVDEditVDData *&moveDoc) {
    TVDEditVDData &doc = GetEditVDData();
    const TVDDragDropCaretInfo *caret = doc.GetDragDropCaretInfo();
    if (!DropCaretStands(caret)) {
        return ui::DROPEFFECT_NONE;
    }
    TCustomVDFormattedData *target = caret->Document();
    int32_t itemNo = caret->ItemNo, offs = caret->ItemOffs;
    if (target->Item_InsideSelection(itemNo, offs, move)) {
        CollapseAt(*target, itemNo, offs);
        target->Refresh();
        return ui::DROPEFFECT_NONE;
    }
    if (!target->CanInsertHere(itemNo, offs)) {
        return ui::DROPEFFECT_NONE;
    }
    // A refused drop changes nothing: whether the document there takes it is settled before a
    // move deletes its selection (a closed cell opens only after that, as its opening would put
    // the main document's selection after the table).
    int32_t row = -1, col = -1;
    TVDTableCellData *cell = ClosedCell(*target, row, col);
    TVDTableItemInfo *cellsTable = cell ? cell->GetTable() : nullptr;
    const std::weak_ptr<const char> cellsTableLife =
        cellsTable ? cellsTable->GetRows().LifeToken() : std::weak_ptr<const char>();
    if (!target->AllowChanging()) {
        doc.Beep();
        return ui::DROPEFFECT_NONE;
    }
    // The application's OnChanging (which beeps on a refusal) and OnCellEditing are asked now;
    // a handler that cleared the document, or took the closed cell away, took the drop position
    // with it.
    const uint32_t clears = doc.ClearCount();
    const auto placeGone = [&] {
        return doc.ClearCount() != clears ||
               (cell && !ClosedCellStands(*cell, *cellsTable, cellsTableLife, row, col));
    };
    if (!BeforeChange(false) || placeGone()) {
        return ui::DROPEFFECT_NONE;
    }
    if (cell && !cellsTable->CanEditCell(row, col)) {
        if (doc.ClearCount() == clears) {
            doc.Beep();
        }
        return ui::DROPEFFECT_NONE;
    }
    uint32_t format = 0;
    if (doc.IsDragging()) {
        format = PreferredOwnFormat();
        TVDDropSource *source = doc.GetDropSourceObject();
        if (format != 0 && (!source || !source->StoreData(format))) {
            format = 0;
        }
        if (move) {
            moveDoc = &MoveSelectionAway(target, itemNo, offs);
            // So may a handler of the deletion.
            if (placeGone()) {
                return ui::DROPEFFECT_NONE;
            }
        }
    }
    TVDEditVDData *editing = EditingDocument(*target, cell, row, col);
    if (!editing) {
        return ui::DROPEFFECT_NONE;
    }
    CollapseAt(*editing, itemNo, offs);
    doc.ReleaseDragDropCaretInfo();
    return InsertDropped(data, format, move, allowedEffects, pt, keyState, moveDoc != nullptr);
}

// The format the editor's own drag is inserted from: the richest it admits.
uint32_t TCustomViziVoduEdit::PreferredOwnFormat() {
    const TVDDragDropFormats &f = AcceptDragDropFormats;
    if (f.Contains(vdddVDF) && CF_VDF != 0) {
        return CF_VDF;
    }
    if (f.Contains(vdddRTF) && CF_RTF != 0) {
        return CF_RTF;
    }
    if (GetVDData().GetSelectedImage()) {
        TVDDropSource *source = GetEditVDData().GetDropSourceObject();
        if (f.Contains(vdddBitmap) && source && source->CanProvideFormat(gfx::CF_BITMAP)) {
            return gfx::CF_BITMAP;
        }
        if (f.Contains(vdddMetafile) && source && source->CanProvideFormat(gfx::CF_ENHMETAFILE)) {
            return gfx::CF_ENHMETAFILE;
        }
    }
    if (f.Contains(vdddUnicodeText)) {
        return gfx::CF_UNICODETEXT;
    }
    return f.Contains(vdddText) ? gfx::CF_TEXT : 0;
}

uint32_t TCustomViziVoduEdit::GetDragSourceEffects() {
    uint32_t effects = TCustomViziVodu::GetDragSourceEffects();
    if (GetEditVDData().AllowChanging() && CanDelete()) {
        effects |= ui::DROPEFFECT_MOVE;
    }
    return effects;
}

void TCustomViziVoduEdit::DragSourceReleased(bool deleteSelection) {
    if (deleteSelection) {
        DeleteSelection();
    }
}

} // namespace vizivodu
