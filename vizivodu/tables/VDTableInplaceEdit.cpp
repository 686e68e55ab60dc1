// The in-place cell editor and its document: settings taken from the main document, the keys
// that leave the cell, the posted messages that close it or undo outside it, and the undo record
// that gives a cell's folded groups back to an editor on that cell.
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Undo.h"
#include "vizivodu/tables/VDTable_p.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/PanningWindow.h"

#include <optional>
#include <utility>

namespace vizivodu {

bool TabAddsTableRow = true;

namespace {

std::unique_ptr<TViziVoduVDData> MakeInplaceData(TCustomViziVodu &control) {
    return std::make_unique<TVDTableInplaceVDData>(&control);
}

// A middle press in the cell pans the outermost editor, which the cell scrolls with.
bool PanRootEditor(TVDTableInplaceEdit &editor, int32_t x, int32_t y) {
    TCustomViziVoduEdit *root = editor.GetRootEditor();
    if (!root || !ui::CanPan(*root) ||
        !ui::PanningWindow().StartPanning(*root, editor.ClientToScreen({x, y}))) {
        return false;
    }
    ui::Application->CancelHint();
    return true;
}

} // namespace

TVDTableInplaceEdit *EditorOf(TVDTableInplaceVDData &doc) {
    return dynamic_cast<TVDTableInplaceEdit *>(doc.Viewer());
}

// ---- The editor's document ----

TVDTableCellData *TVDTableInplaceVDData::Cell() {
    TVDTableInplaceEdit *editor = EditorOf(*this);
    return editor ? editor->Cell() : nullptr;
}

TCustomVDData *TVDTableInplaceVDData::GetSourceVDData() {
    TVDTableCellData *cell = Cell();
    return cell ? static_cast<TCustomVDData *>(cell) : this;
}

TCustomVDData *TVDTableInplaceVDData::GetAbsoluteParentData() {
    TVDTableCellData *cell = Cell();
    return cell ? cell->GetAbsoluteParentData() : nullptr;
}

TCustomVDData *TVDTableInplaceVDData::GetAbsoluteRootData() {
    TVDTableCellData *cell = Cell();
    return cell ? cell->GetAbsoluteRootData() : TVDEditVDData::GetAbsoluteRootData();
}

TVDDocRotation TVDTableInplaceVDData::GetRotation() {
    TVDTableCellData *cell = Cell();
    return cell ? cell->GetRotation() : vdrotNone;
}

bool TVDTableInplaceVDData::IsLineOrderReversed() {
    TVDTableCellData *cell = Cell();
    return cell && cell->IsLineOrderReversed();
}

void TVDTableInplaceVDData::GetParentInfo(int32_t &parentItemNo,
                                          std::unique_ptr<TVDStoreSubVDData> &location) {
    if (TVDTableCellData *cell = Cell()) {
        cell->GetParentInfo(parentItemNo, location);
        return;
    }
    TVDEditVDData::GetParentInfo(parentItemNo, location);
}

rtl::UnicodeString TVDTableInplaceVDData::GetItemHint(TCustomVDData &vdData, int32_t itemNo,
                                                      const rtl::UnicodeString &upperHint) {
    TVDTableCellData *cell = Cell();
    return cell ? cell->GetItemHint(vdData, itemNo, upperHint)
                : TVDEditVDData::GetItemHint(vdData, itemNo, upperHint);
}

// The cell's offsets count its paddings; this document has them as margins.
int32_t TVDTableInplaceVDData::GetHOffs() {
    TVDTableCellData *cell = DrawOnParentMode ? Cell() : nullptr;
    TVDTableItemInfo *table = cell ? cell->GetTable() : nullptr;
    TVDStyle *style = GetVDStyle();
    if (!table || !style) {
        return TVDEditVDData::GetHOffs();
    }
    return cell->GetHOffs() + style->GetAsPixels(table->GetCellHPadding());
}

int32_t TVDTableInplaceVDData::GetVOffs() {
    TVDTableCellData *cell = DrawOnParentMode ? Cell() : nullptr;
    TVDTableItemInfo *table = cell ? cell->GetTable() : nullptr;
    TVDStyle *style = GetVDStyle();
    if (!table || !style) {
        return TVDEditVDData::GetVOffs();
    }
    return cell->GetVOffs() + style->GetAsPixels(table->GetCellVPadding());
}

rtl::TPoint TVDTableInplaceVDData::GetOriginEx() {
    TVDTableCellData *cell = Cell();
    TVDTableItemInfo *table = cell ? cell->GetTable() : nullptr;
    TVDStyle *style = GetVDStyle();
    if (!table || !style) {
        return TVDEditVDData::GetOriginEx();
    }
    rtl::TPoint origin = cell->GetOriginEx();
    origin.X -= style->GetAsPixels(table->GetCellHPadding());
    origin.Y -= style->GetAsPixels(table->GetCellVPadding());
    return origin;
}

void TVDTableInplaceVDData::DoVDDblClick(const TVDRawByteString &clickedWord, int32_t styleNo) {
    if (auto *editor = dynamic_cast<TVDTableInplaceEdit *>(GetParentControl())) {
        editor->PostToRoot(std::make_unique<TVDDblClickMessageData>(clickedWord, styleNo));
    }
}

void TVDTableInplaceVDData::SetDocumentAreaSize(int32_t width, int32_t height, bool updateH,
                                                bool allowEvents) {
    TVDEditVDData::SetDocumentAreaSize(width, height, updateH, allowEvents);
    resized = true;
}

void TVDTableInplaceVDData::LaidOutUnreported() {
    TVDTableInplaceEdit *editor = EditorOf(*this);
    if (TVDTableItemInfo *table = editor && !editor->IsClosed() ? editor->Table() : nullptr) {
        table->InplaceEditorChanged(false, false);
    }
}

void TVDTableInplaceVDData::ShowRectangle(int32_t left, int32_t top, int32_t width,
                                          int32_t height) {
    TVDTableInplaceEdit *editor = EditorOf(*this);
    if (!editor || editor->NormalScrolling) {
        TVDEditVDData::ShowRectangle(left, top, width, height);
        return;
    }
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData());
    if (!root || root == this) {
        return;
    }
    rtl::TRect r = rtl::Bounds(left, top, width, height);
    RotateRectFromDocToScreen(r, vdtrbAbsRoot);
    root->ShowRectangle(r.Left, r.Top, r.Width(), r.Height());
}

// ---- The editor ----

TVDTableInplaceEdit::TVDTableInplaceEdit(ui::TComponent *owner)
    : TCustomViziVoduEdit(owner, &MakeInplaceData),
      FLife(std::make_shared<TVDTableInplaceEdit *>(this)) {
    // Not a root: its document asks the cell's table document, as a cell would (the root's
    // selection handles, its gestures).
    Flags.Exclude(vdflRoot);
    SetBorderStyle(ui::bsNone);
    SetVScrollVisible(false);
    SetHScrollVisible(false);
    LiveSpellingMode = vdlspManualStart;
}

TVDTableInplaceEdit::~TVDTableInplaceEdit() {
    WaitingFrees -= FFreeWaits ? 1 : 0;
    Detach();
}

void TVDTableInplaceEdit::Detach() {
    if (FClosed) {
        return;
    }
    // Closed from here on: what the giving back below runs (the chosen cell's clean-up, the
    // application's caret event) finds the editor closing and leaves it alone.
    FClosed = true;
    auto *parent =
        FMainVDData ? dynamic_cast<ui::TWinControl *>(FMainVDData->GetParentControl()) : nullptr;
    const bool returnFocus = !FClearing && parent && (Focused() || parent->Focused());
    if (FClearing) {
        if (auto *nested = dynamic_cast<TVDTableInplaceEdit *>(GetVDData().GetInplaceEditor())) {
            nested->SetClearingState();
        }
    }
    {
        // The cells open in tables nested in this one close with it, quietly as every letting
        // go of nested cells: a handler of their ends would meet this editor half closed, and
        // one that cleared the document or reopened the cell would free or take the cell under
        // the giving back below.
        std::optional<TNestedCellsLetGo> quiet;
        if (FTable && FTable->GetRows().GetMainVDData()) {
            quiet.emplace(*FTable);
        }
        DestroyInplace();
    }
    if (FMainVDData && FCell) {
        FMainVDData->UnassignChosenVDData(FCell);
    }
    if (FTable) {
        FTable->InplaceDeleted(FClearing);
    }
    if (FKey) {
        *FKey = 0;
    }
    if (FChar) {
        *FChar = 0;
    }
    FCell = nullptr;
    FTable = nullptr;
    FMainVDData = nullptr;
    FClickTime = 0;
    if (returnFocus && parent->CanFocus()) {
        if (auto *scroller = dynamic_cast<TVDScroller *>(parent)) {
            scroller->SetFocusSilent();
        } else {
            parent->SetFocus();
        }
    }
    if (!IsDestroying()) {
        SetMouseCapture(false);
        SetVisible(false);
    }
}

void TVDTableInplaceEdit::Close() {
    if (FClosed || IsDestroying()) {
        return;
    }
    Detach();
    QueueFree();
}

void TVDTableInplaceEdit::QueueFree() {
    ui::QueueCall([life = std::weak_ptr<TVDTableInplaceEdit *>(FLife)] {
        if (const std::shared_ptr<TVDTableInplaceEdit *> editor = life.lock()) {
            (*editor)->FreeQueued();
        }
    });
}

// A handler that runs the message loop itself (ProcessMessages) delivers the queued free while
// the editor's code may still be below it: the free waits for the last handler of the tree to
// return. Messages count as handlers too: the key of an inner cell's editor may close this one
// and run the message loop.
void TVDTableInplaceEdit::FreeQueued() {
    if (HandlerRunsInTree()) {
        WaitingFrees += FFreeWaits ? 0 : 1;
        FFreeWaits = true;
        return;
    }
    Free();
}

void TVDTableInplaceEdit::HandlersReturned() {
    if (std::exchange(FFreeWaits, false)) {
        --WaitingFrees;
        QueueFree();
    }
}

void TVDTableInplaceEdit::PostToRoot(std::unique_ptr<TVDMessageData> data) {
    if (GetAbsoluteRootControl() != this) {
        PostEvent(std::move(data));
    }
}

void TVDTableInplaceEdit::Click() {
    PostToRoot(std::make_unique<TVDClickMessageData>());
}

// A drop on the cell reaches the control that receives the posted events in its coordinates.
void TVDTableInplaceEdit::DragDrop(rtl::TPersistent *source, int32_t x, int32_t y) {
    const gfx::TPoint p = ToEventControl(x, y);
    PostToRoot(std::make_unique<TVDDNDMessageData>(vdetDragDrop, p.X, p.Y, source));
}

// The end of a drag of the editor reaches it too, its point moved as a drop's is.
void TVDTableInplaceEdit::DoEndDrag(rtl::TPersistent *target, int32_t x, int32_t y) {
    const gfx::TPoint p = ToEventControl(x, y);
    PostToRoot(std::make_unique<TVDDNDMessageData>(vdetEndDrag, p.X, p.Y, target));
}

gfx::TPoint TVDTableInplaceEdit::ToEventControl(int32_t x, int32_t y) {
    auto *root = dynamic_cast<TViziVoduVDData *>(GetVDData().GetAbsoluteRootData());
    const ui::TControl *control = root ? root->ViziVodu() : nullptr;
    return control ? control->ScreenToClient(ClientToScreen({x, y})) : gfx::TPoint{x, y};
}

TCustomViziVoduEdit *TVDTableInplaceEdit::MainEditor() const {
    auto *main = FMainVDData ? FMainVDData->GetEditorHooks() : nullptr;
    return main ? main->EditorControl() : nullptr;
}

rtl::UnicodeString TVDTableInplaceEdit::GetAccessibleName() const {
    if (!GetAssignedAccessibleName().empty()) {
        return GetAssignedAccessibleName();
    }
    const rtl::UnicodeString cell = u"ячейка таблицы: строка " + rtl::IntToStr(FRow + 1) +
                                    u", столбец " + rtl::IntToStr(FCol + 1);
    const TCustomViziVoduEdit *main = MainEditor();
    const rtl::UnicodeString mainName = main ? main->GetAccessibleName() : rtl::UnicodeString();
    return mainName.empty() ? u"Я" + cell.substr(1) : mainName + u", " + cell;
}

TCustomViziVodu *TVDTableInplaceEdit::MainViewer() const {
    return FMainVDData ? dynamic_cast<TCustomViziVodu *>(FMainVDData->GetParentControl()) : nullptr;
}

void TVDTableInplaceEdit::RefreshAfterScroll(bool doRefresh) {
    if (Transparent) {
        TCustomViziVoduEdit::RefreshAfterScroll(doRefresh);
    }
}

void TVDTableInplaceEdit::SetVPos(int32_t p, bool redraw) {
    if (NormalScrolling) {
        TCustomViziVoduEdit::SetVPos(p, redraw);
    }
}

void TVDTableInplaceEdit::SetHPos(int32_t) {}

TVDDocParameters *TVDTableInplaceEdit::GetDocParameters() {
    TCustomViziVodu *main = MainViewer();
    return main ? main->GetDocParameters() : TCustomViziVoduEdit::GetDocParameters();
}

bool TVDTableInplaceEdit::DocParametersAssigned() const {
    const TCustomViziVodu *main = MainViewer();
    return main ? main->DocParametersAssigned() : TCustomViziVoduEdit::DocParametersAssigned();
}

TVDRTFReaderProperties *TVDTableInplaceEdit::GetRTFReadProperties() {
    TCustomViziVodu *main = MainViewer();
    return main ? main->GetRTFReadProperties() : TCustomViziVoduEdit::GetRTFReadProperties();
}

bool TVDTableInplaceEdit::RTFReaderAssigned() const {
    const TCustomViziVodu *main = MainViewer();
    return main ? main->RTFReaderAssigned() : TCustomViziVoduEdit::RTFReaderAssigned();
}

void TVDTableInplaceEdit::SetParentVDData(TCustomVDFormattedData *vdData) {
    FMainVDData = vdData;
    TVDOptions options = vdData->GetOptions();
    options.Exclude(vdoClientTextWidth);
    SetOptions(options);
    VDFOptions = vdData->GetVDFOptions();
    RTFOptions = vdData->GetRTFOptions();
    SetStyle(vdData->GetVDStyle());
    SetVSmallStep(1);
}

void TVDTableInplaceEdit::SetCell(int32_t row, int32_t col, TVDTableItemInfo *table,
                                  int32_t cellHPadding, int32_t cellVPadding) {
    FRow = row;
    FCol = col;
    FTable = table;
    FCell = table->GetCells(row, col);
    SetCellPaddings(cellHPadding, cellVPadding);
    UpdateVerticalAlignment();
    TVDEditVDData &doc = GetEditVDData();
    // Undo records of the cell's content name the root document as their list's owner.
    if (auto *root = dynamic_cast<TCustomVDFormattedData *>(doc.GetAbsoluteRootData())) {
        doc.UndoList->FVDData = root;
        doc.RedoList->FVDData = root;
    }
    if (FCell->State.Contains(vdstNoSpecialCharacters)) {
        doc.State.Include(vdstNoSpecialCharacters);
    } else {
        doc.State.Exclude(vdstNoSpecialCharacters);
    }
}

void TVDTableInplaceEdit::SetCellPaddings(int32_t cellHPadding, int32_t cellVPadding) {
    if (FCell && FCell->IsVerticalText()) {
        std::swap(cellHPadding, cellVPadding);
    }
    LeftMargin = RightMargin = cellHPadding;
    TopMargin = BottomMargin = cellVPadding;
}

void TVDTableInplaceEdit::UpdateVerticalAlignment() {
    TVDTableInplaceVDData &doc = GetInplaceData();
    doc.VAlignment =
        FCell && FCell->GetRotation() != vdrotNone ? FCell->GetVerticalAlign() : vdveraTop;
}

bool TVDTableInplaceEdit::resized() {
    TVDTableInplaceVDData &doc = GetInplaceData();
    const bool result = doc.resized;
    doc.resized = false;
    return result;
}

void TVDTableInplaceEdit::SelectCompletely(bool select) {
    TVDEditVDData &doc = GetEditVDData();
    if (doc.State.Contains(vdstCompletelySelected) == select) {
        return;
    }
    if (select) {
        doc.State.Include(vdstCompletelySelected);
        FColor = GetColor();
        if (TVDStyle *style = GetStyle()) {
            SetColor(style->GetSelColor());
        }
    } else {
        doc.State.Exclude(vdstCompletelySelected);
        SetColor(FColor);
    }
    if (doc.ItemCount() > 0 && doc.DrawItems.Count() > 0) {
        doc.ChangeCaret(false, false, true, false);
    }
    Invalidate();
}

bool TVDTableInplaceEdit::BeforeChange(bool fromOutside) {
    TCustomViziVoduEdit *main = MainEditor();
    if (!main) {
        return false;
    }
    // The cell's own undo or redo run refuses as the main editor's does: the main editor, asked
    // next, looks only at its own lists.
    if (InUndoRun()) {
        GetEditVDData().Beep();
        return false;
    }
    // The main editor decides (read-only, OnChanging); the cell's own document gets ready.
    if (!main->BeforeChange(true)) {
        return false;
    }
    TVDEditVDData &doc = GetEditVDData();
    if (!fromOutside && doc.FCaptureMouseItem) {
        doc.Beep();
        return false;
    }
    doc.PrepareForEdit();
    FEditUnreported = true;
    return true;
}

bool TVDTableInplaceEdit::GetReadOnly() const {
    const TCustomViziVoduEdit *main = MainEditor();
    return main ? main->GetReadOnly() : TCustomViziVoduEdit::GetReadOnly();
}

void TVDTableInplaceEdit::SetReadOnly(bool value) {
    if (TCustomViziVoduEdit *main = MainEditor()) {
        main->SetReadOnly(value);
    }
    SetFReadOnly(value);
}

// A change held for its operation's one report (a split before a checkpoint) reaches the table,
// and the main control's handler, with that report: not in the middle of the operation.
void TVDTableInplaceEdit::DoChange(bool clearRedo) {
    if (GetEditVDData().ChangeReportsHeld > 0) {
        GetEditVDData().ChangeReportDue = true;
        return;
    }
    // The change handlers below may close the editor before the table hears of it (an undo or
    // redo in the cell asks no BeforeChange).
    FEditUnreported = true;
    TCustomViziVoduEdit::DoChange(clearRedo);
    if (!FClosed) {
        if (!OnChangeEx) {
            return;
        }
        FEditUnreported = false;
        FToldAround = false;
        OnChangeEx(this, clearRedo);
        // A handler the table's layout raised (a caret handler) may close the editor before the
        // table tells the document around.
        if (!FClosed || FToldAround) {
            return;
        }
    }
    // A handler closed the editor (a caret handler perhaps in the middle of the edit, before
    // this report): the document around hears of the change as the table would have told it,
    // the close having laid the cell out; else its editor's Modified would stay false and an
    // application asking it before closing would drop the edit. Each editor around owns the one
    // inside, so the chain lives while this does; it is asked of the owners, as a close forgets
    // the main document, and the cells around may have closed too (a cleared document).
    ui::TComponent *around = GetOwner();
    while (auto *viewer = dynamic_cast<TCustomViziVodu *>(around)) {
        auto *hooks = viewer->EditorHooks();
        TCustomViziVoduEdit *editor = hooks ? hooks->EditorControl() : nullptr;
        if (!editor) {
            return;
        }
        auto *cell = dynamic_cast<TVDTableInplaceEdit *>(editor);
        if (!editor->IsDestroying() && !(cell && cell->FClosed)) {
            editor->GetEditVDData().ChangeEx(clearRedo);
            return;
        }
        around = editor->GetOwner();
    }
}

// An undo or redo asks no BeforeChange: a caret handler it raises before its change report may
// close the editor, which then lays the table out for the change.
void TVDTableInplaceEdit::Undo() {
    if (TCustomViziVoduEdit::UndoAction() != vdutNone) {
        FEditUnreported = true;
        TCustomViziVoduEdit::Undo();
    } else if (TCustomViziVoduEdit *main = MainEditor()) {
        main->Undo();
    }
}

void TVDTableInplaceEdit::Redo() {
    if (TCustomViziVoduEdit::RedoAction() != vdutNone) {
        FEditUnreported = true;
        TCustomViziVoduEdit::Redo();
    } else if (TCustomViziVoduEdit *main = MainEditor()) {
        main->Redo();
    }
}

void TVDTableInplaceEdit::Paint() {
    TCustomViziVoduEdit::Paint();
    TVDStyle *style = GetStyle();
    TCustomVDData *root = GetEditVDData().GetAbsoluteRootData();
    if (!style || !FTable || !FCell || FTable->GetCellBorderWidth() != 0 || !root ||
        !root->GetOptions().Contains(vdoShowGridLines)) {
        return;
    }
    const bool readOnly = GetReadOnly();
    const gfx::TPenStyle penStyle =
        readOnly ? style->GetGridReadOnlyStyle() : style->GetGridStyle();
    const gfx::TColor color = readOnly ? style->GetGridReadOnlyColor() : style->GetGridColor();
    if (penStyle == gfx::psClear || color == gfx::clNone) {
        return;
    }
    gfx::TCanvas &canvas = GetCanvas();
    canvas.GetPen().SetColor(color);
    canvas.GetPen().SetWidth(1);
    canvas.GetPen().SetStyle(penStyle);
    canvas.GetPen().SetMode(gfx::pmCopy);
    canvas.GetBrush().SetStyle(gfx::bsClear);
    const int32_t w = GetClientWidth(), h = GetClientHeight();
    if (h >= FCell->GetBoxHeight()) {
        canvas.Rectangle(0, 0, w, h);
    } else {
        // Lowered inside a taller row: the cell's top line lies above the editor.
        canvas.MoveTo(0, 0);
        canvas.LineTo(0, h - 1);
        canvas.LineTo(w - 1, h - 1);
        canvas.LineTo(w - 1, -1);
    }
    canvas.GetPen().SetStyle(gfx::psSolid);
}

namespace {

// Input and the editor's own deferred work, which a closed editor drops: its document holds
// nothing any more and its cell is the table's again.
bool IsWorkForAnOpenEditor(uint32_t msg) {
    switch (msg) {
    case ui::WM_TIMER:
    case ui::WM_CONTEXTMENU:
    case ui::WM_IME_CHAR:
    case ui::CM_GESTURE:
    case WM_VDCARETGETOUT:
    case WM_VDUNDOINPLACE:
    case WM_VDREDOINPLACE:
    case WM_VDSTARTCELLSELECTION:
    case WM_VDCLOSEAFTERSELECTION:
    case WM_VDUNDOOUTER:
    case WM_VDREDOOUTER:
    case EM_UNDO:
    case EM_CANUNDO:
    case EM_REDO:
    case EM_CANREDO:
        return true;
    default:
        return (msg >= ui::WM_KEYDOWN && msg <= ui::WM_IME_COMPOSITION) ||
               (msg >= ui::WM_MOUSEMOVE && msg <= ui::WM_MOUSEWHEEL) ||
               (msg >= ui::WM_CUT && msg <= ui::WM_UNDO);
    }
}

} // namespace

void TVDTableInplaceEdit::WndProc(ui::TMessage &message) {
    const THandlerRun handling(*this);
    if (FClosed && IsWorkForAnOpenEditor(message.Msg)) {
        return;
    }
    HandleMessage(message);
}

void TVDTableInplaceEdit::HandleMessage(ui::TMessage &message) {
    switch (message.Msg) {
    case WM_VDCARETGETOUT:
        CaretGetOutMessage(static_cast<uint32_t>(message.WParam));
        return;
    case WM_VDUNDOINPLACE:
    case WM_VDREDOINPLACE:
        SetReadOnly(false);
        message.Msg == WM_VDUNDOINPLACE ? Undo() : Redo();
        return;
    case WM_VDSTARTCELLSELECTION:
        StartCellSelectionMessage(static_cast<uint16_t>(message.WParam));
        return;
    case WM_VDCLOSEAFTERSELECTION:
        CloseAfterSelectionMessage();
        return;
    case ui::WM_LBUTTONDOWN:
        // The press that opened the editor went to the main control: a quick second press here
        // is the double click the window system could not see (a third then is a triple click).
        if (FClickTime != 0 && ui::GetMessageTime() - FClickTime <= ui::GetDoubleClickTime()) {
            message.Msg = ui::WM_LBUTTONDBLCLK;
        }
        FClickTime = 0;
        break;
    case ui::WM_RBUTTONDOWN:
        FClickTime = 0;
        break;
    case ui::WM_MBUTTONDOWN:
        FClickTime = 0;
        if (PanRootEditor(*this, ui::GetXLParam(message.LParam), ui::GetYLParam(message.LParam))) {
            return;
        }
        break;
    case ui::WM_UNDO:
    case EM_UNDO:
    case EM_CANUNDO:
    case EM_REDO:
    case EM_CANREDO:
        if (TCustomViziVoduEdit *main = MainEditor()) {
            message.Result = main->Perform(message.Msg, message.WParam, message.LParam);
            return;
        }
        break;
    default:
        break;
    }
    TCustomViziVoduEdit::WndProc(message);
}

void TVDTableInplaceEdit::KeyDown(uint16_t &key, ui::TShiftState shift) {
    FSwallowTab = false;
    if (key == ui::VK_TAB && !shift.Contains(ui::ssCtrl)) {
        FSwallowTab = true;
        key = 0;
        CaretGetOutMessage(shift.Contains(ui::ssShift) ? VDGetOutPrevCell : VDGetOutNextCell);
        return;
    }
    // Ctrl+Tab types a tab in the cell, as in any editor.
    const rtl::TValueScope heard(FKey, &key);
    TCustomViziVoduEdit::KeyDown(key, shift);
    RunAskedExit();
}

// Posted, the exit came after input already queued behind the key: a letter typed just after
// an arrow that left the cell went into the cell it left.
void TVDTableInplaceEdit::AskExit(uint32_t msg, uint32_t wParam) {
    if (FKey) {
        FExitMsg = msg;
        FExitParam = wParam;
        return;
    }
    ui::PostMessage(this, msg, wParam);
}

void TVDTableInplaceEdit::RunAskedExit() {
    const uint32_t msg = std::exchange(FExitMsg, 0);
    if (msg == WM_VDCARETGETOUT) {
        CaretGetOutMessage(FExitParam);
    } else if (msg == WM_VDSTARTCELLSELECTION) {
        StartCellSelectionMessage(static_cast<uint16_t>(FExitParam));
    }
}

// A key whose handler closed the editor is spent: the editor's own handling after the
// application's handler stops at a key of 0.
void TVDTableInplaceEdit::KeyPress(char16_t &key) {
    if (key == u'\t' && FSwallowTab) {
        FSwallowTab = false;
        key = 0;
        return;
    }
    const rtl::TValueScope heard(FChar, &key);
    TCustomViziVoduEdit::KeyPress(key);
}

void TVDTableInplaceEdit::KeyUp(uint16_t &key, ui::TShiftState shift) {
    const rtl::TValueScope heard(FKey, &key);
    TCustomViziVoduEdit::KeyUp(key, shift);
}

void TVDTableInplaceEdit::CaretGetOutMessage(uint32_t direction) {
    if (FTable) {
        FTable->InplaceCaretExit(*this, direction);
    }
}

void TVDTableInplaceEdit::StartCellSelectionMessage(uint16_t key) {
    TVDTableItemInfo *table = FTable;
    TCustomViziVoduEdit *main = MainEditor();
    const int32_t row = FRow, col = FCol;
    if (!table) {
        return;
    }
    // The selection and caret events of starting the selection and of closing may free the
    // table or restructure it.
    const TVDTableWatch watch(*table);
    table->StartSelecting(row, col, true);
    Close();
    if (main && main->CanFocus()) {
        main->SetFocus();
    }
    if (watch.KeepsGrid()) {
        table->KeyDown(key, true);
    }
}

void TVDTableInplaceEdit::CloseAfterSelectionMessage() {
    auto *parent =
        FMainVDData ? dynamic_cast<ui::TWinControl *>(FMainVDData->GetParentControl()) : nullptr;
    if (FTable) {
        FTable->UpdateStoredInplaceSelection();
    }
    Close();
    if (parent && parent->GetVisible() && parent->CanFocus()) {
        parent->SetFocus();
    }
}

// ---- Mouse: presses in the cell may start a selection of cells ----

void TVDTableInplaceEdit::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                    int32_t y) {
    TVDEditVDData &doc = GetEditVDData();
    if (doc.State.Contains(vdstMakingSelection) && button != ui::mbLeft) {
        TCustomViziVoduEdit::MouseUp(ui::mbLeft, shift, x, y);
    }
    TCustomViziVoduEdit::MouseDown(button, shift, x, y);
    if (FClosed) {
        return;
    }
    TCustomVDData *absRoot = doc.GetAbsoluteRootData();
    if (button == ui::mbLeft && FTable &&
        !(absRoot && absRoot->State.Contains(vdstStartingDragDrop))) {
        // The table, this editor's with it, may be gone (a handler of the selection's events).
        if (!FTable->StartSelecting(FRow, FCol, false) && FClosed) {
            return;
        }
        // A drag from the cell past the main control's edge scrolls it, as one from the table.
        if (TCustomViziVodu *main = MainViewer()) {
            main->ActivateScrollTimer(false);
        }
    }
}

void TVDTableInplaceEdit::MouseMove(ui::TShiftState shift, int32_t x, int32_t y) {
    TVDEditVDData &doc = GetEditVDData();
    if (doc.State.Contains(vdstMakingSelection) && !shift.Contains(ui::ssLeft)) {
        TCustomViziVoduEdit::MouseUp(ui::mbLeft, shift, x, y);
    }
    TCustomViziVoduEdit::MouseMove(shift, x, y);
    // A drag that leaves the cell goes on as a selection of cells in the main control.
    if (shift.Contains(ui::ssLeft) && FTable && FTable->IsMakingSelection()) {
        if (auto *main = dynamic_cast<TCustomViziVodu *>(MainEditor())) {
            main->Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON,
                          ui::MakeLParam(x + GetLeft(), y + GetTop()));
        }
    }
}

void TVDTableInplaceEdit::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                  int32_t y) {
    TCustomViziVoduEdit::MouseUp(button, shift, x, y);
    if (button == ui::mbLeft || button == ui::mbRight) {
        SetMouseCapture(false);
    }
    if (button == ui::mbLeft && FTable && FTable->IsMakingSelection()) {
        if (TCustomViziVoduEdit *main = MainEditor()) {
            const rtl::TValueScope handing(FHandingReleaseOn, true);
            main->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(x + GetLeft(), y + GetTop()));
        }
    }
    if (FClosed) {
        return;
    }
    if (GetEditVDData().State.Contains(vdstCompletelySelected)) {
        ui::PostMessage(this, WM_VDCLOSEAFTERSELECTION);
    } else {
        SelectCompletely(false);
    }
}

// ---- The folded record ----

void TVDUndoCellModify::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &table = UndoTable(vdData, ItemNo);
    int32_t row = -1, col = -1;
    if (!table.GetEditedCell(row, col) || row != Row || col != Col) {
        table.EditCellEx(Row, Col, true);
    }
    TVDTableInplaceEdit *editor = table.GetEditedCell(row, col);
    if (!editor || row != Row || col != Col) {
        return;
    }
    TVDEditVDData &doc = editor->GetEditVDData();
    TVDUndoList &target = IsRedo ? *doc.RedoList : *doc.UndoList;
    while (UndoList->Count() > 0) {
        target.AddInfos(UndoList->TakeFirst());
    }
    if (doc.ItemCount() > 0) {
        const int32_t itemNo = std::clamp(CaretItemNo, 0, doc.ItemCount() - 1);
        const int32_t offs =
            std::clamp(CaretOffs, doc.GetOffsBeforeItem(itemNo), doc.GetOffsAfterItem(itemNo));
        doc.SetSelectionBounds(itemNo, offs, itemNo, offs);
    }
    ui::PostMessage(editor, IsRedo ? WM_VDREDOINPLACE : WM_VDUNDOINPLACE);
}

} // namespace vizivodu
