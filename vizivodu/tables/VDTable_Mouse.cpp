// The table under the mouse: the cell at a point, the cell documents that moves, presses and
// releases reach, choosing a cell, and the rectangle of cells a mouse drag selects.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/tables/VDTable_p.h"

#include "platform/ui/Control.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinControl.h"

#include <algorithm>
#include <utility>

namespace vizivodu {

namespace {

// The table's own cursors, loaded with the table class.
constexpr ui::TCursor RowSelectCursor = 104;
constexpr ui::TCursor ColSelectCursor = 105;

// The row (column) holding coordinate v: a bisection over the starts; a point before the first
// start belongs to the first row.
int32_t BisectStarts(int32_t v, const TVDIntegerList &starts) {
    // Example with starts 0, 10, 20, 30: for 25 the loop ends with lo 2 and hi 3, and since 30
    // lies beyond 25 the answer is 2. For 5 it ends with lo 1 and hi 2, and the check of lo gives
    // 0. For 35 it is the last index, 3.
    const int32_t count = starts.GetCount();
    if (count <= 1) {
        return 0;
    }
    // The search begins at index 1, since the value at index 0 can't change the answer: a point
    // before either start belongs to the first row.
    int32_t lo = 1, hi = count - 1;
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (starts.Get(mid) > v) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    if (lo < count && starts.Get(lo) > v) {
        return lo - 1;
    }
    return starts.Get(hi) > v ? hi - 1 : hi;
}

// The cast also turns down a missing parent or one that is no window control, so a document
// without a focusable control is left alone.
void FocusControlOf(TCustomVDFormattedData &data) {
    if (auto *control = dynamic_cast<ui::TWinControl *>(data.GetParentControl())) {
        if (control->CanFocus()) {
            control->SetFocus();
        }
    }
}

// Used for the releases that MouseMove and MouseDown make up themselves: such a release must not
// claim that a button is still held.
ui::TShiftState WithoutButtons(ui::TShiftState shift) {
    ui::TShiftState result;
    for (ui::TShiftStateFlag f : {ui::ssShift, ui::ssAlt, ui::ssCtrl, ui::ssDouble}) {
        if (shift.Contains(f)) {
            result.Include(f);
        }
    }
    return result;
}

} // namespace

// ---- Hit test ----

bool TVDTableItemInfo::GetCellAt(int32_t x, int32_t y, int32_t &row, int32_t &col,
                                 bool ignoreBorders) {
    // The cell of the last hit is tried first, so moves inside one cell need no search. The
    // indexes are checked again because the table may have lost rows or columns since then.
    if (MouseRow >= 0 && MouseRow < GetRowCount() && MouseCol >= 0 && MouseCol < GetColCount()) {
        if (const TVDTableCellData *cell = GetCells(MouseRow, MouseCol)) {
            // The span counts: in a table of four rows, a cell at row 2 that spans two rows
            // reaches the last row, as 2 + 2 >= 4.
            const bool lastRow = MouseRow + cell->GetRowSpan() >= GetRowCount();
            const bool lastCol = MouseCol + cell->GetColSpan() >= GetColCount();
            const int32_t left = cell->GetLeft() + (MouseCol == 0 ? 3 : 1);
            const int32_t top = cell->GetTop() + (MouseRow == 0 ? 3 : 1);
            const int32_t width = cell->GetBoxWidth() - (lastCol ? 3 : 1);
            const int32_t height = cell->GetBoxHeight() - (lastRow ? 3 : 1);
            if (PointInBounds(x, y, left, top, width, height)) {
                row = MouseRow;
                col = MouseCol;
                return true;
            }
        }
    }
    // Only a successful search replaces the remembered cell. After a false result, row and col are
    // not to be used: the search fills them before it tests the borders.
    if (!FindCellAt(x, y, row, col, ignoreBorders)) {
        return false;
    }
    MouseRow = row;
    MouseCol = col;
    return true;
}

bool TVDTableItemInfo::FindCellAt(int32_t x, int32_t y, int32_t &row, int32_t &col,
                                  bool ignoreBorders) {
    TVDStyle *style = GetStyle();
    // An empty table or one without a style has no cell to offer, even when borders are ignored.
    if (GetRowCount() == 0 || GetColCount() == 0 || !style) {
        return false;
    }
    // The outer edge comes first, and it is at least 3 pixels wide. With the first cell at left 1
    // and a table 200 wide, l is 3 and the accepted strip starts at 3 and is 193 wide.
    if (!ignoreBorders) {
        const TVDTableCellData *first = GetCells(0, 0);
        const int32_t l = std::max(first->GetLeft(), 3);
        const int32_t t = std::max(first->GetTop(), 3);
        if (!PointInBounds(x, y, l, t, Fmt->FWidth - 2 * l - 1, Fmt->FHeight - 2 * t - 1)) {
            return false;
        }
    }
    // The bisections give a grid position, which may be covered by a merged cell. GetMainCell
    // turns it into the cell that covers it, with that cell's own row and column.
    const TVDTableCellData *cell = FRows->GetMainCell(BisectStarts(y, Fmt->RowStarts),
                                                      BisectStarts(x, Fmt->ColStarts), row, col);
    // The bisection gives a row and column even for points outside the table, so here the nearest
    // cell is the answer.
    if (ignoreBorders) {
        return true;
    }
    // Where spacing and both borders come to 2 pixels or less, the cell gives up a wider margin so
    // that the line between cells can still be hit. With spacing 0 and borders of 1 pixel, a is 3:
    // a cell at left 100, 60 wide, takes hits from 102 over 55 pixels. With wider lines it takes
    // them from 101 over 58.
    const int32_t cellBorders = 2 * style->GetAsPixels(FCellBorderWidth);
    const int32_t a = style->GetAsPixels(FCellHSpacing) + cellBorders <= 2 ? 3 : 0;
    const int32_t b = style->GetAsPixels(FCellVSpacing) + cellBorders <= 2 ? 3 : 0;
    return PointInBounds(x, y, cell->GetLeft() + a / 2 + 1, cell->GetTop() + b / 2 + 1,
                         cell->GetBoxWidth() - a - 2, cell->GetBoxHeight() - b - 2);
}

// Narrower than a hit from GetCellAt: the padding is taken off on both sides, so a cell at left
// 10, 100 wide, with a padding of 5 has its content from 15 over 90 pixels. A point in the padding
// hits the cell but is not passed on to its document.
bool TVDTableItemInfo::IsInCellContent(TVDTableCellData &cell, int32_t x, int32_t y) {
    TVDStyle *style = GetStyle();
    const int32_t hPad = style ? style->GetAsPixels(FCellHPadding) : 0;
    const int32_t vPad = style ? style->GetAsPixels(FCellVPadding) : 0;
    return PointInBounds(x, y, cell.GetLeft() + hPad, cell.GetTop() + vPad,
                         cell.GetBoxWidth() - 2 * hPad, cell.GetBoxHeight() - 2 * vPad);
}

// With returnClosest the borders are ignored and the nearest cell answers; without it a point on a
// border gives null.
TCustomVDData *TVDTableItemInfo::GetSubVDDataAt(int32_t x, int32_t y, bool returnClosest) {
    int32_t row = -1, col = -1;
    if (!GetCellAt(x, y, row, col, returnClosest)) {
        return nullptr;
    }
    return GetCells(row, col)->GetVDData();
}

// ---- The chosen cell ----

void TVDTableItemInfo::ChooseSubVDData(const TVDStoreSubVDData &storeState) {
    // The cast is unchecked: the state passed in must be a TVDTableStoreSubVDData.
    const auto &location = static_cast<const TVDTableStoreSubVDData &>(storeState);
    ChooseCell(location.Row, location.Col);
}

// Choosing the cell that is already chosen does nothing, so its selection and any open editor stay
// as they are.
void TVDTableItemInfo::ChooseCell(int32_t row, int32_t col) {
    if (row == ChosenCellRow && col == ChosenCellCol) {
        return;
    }
    TVDTableCellData *cell = GetCells(row, col);
    TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData());
    if (!cell || !main) {
        return;
    }
    // The cell's selection is read before the main document's selection moves to the table, and is
    // put back at the end, so that choosing the cell does not lose it.
    int32_t s = 0, so = 0, e = 0, eo = 0;
    Formatted(cell->GetVDData())->GetSelectionBounds(s, so, e, eo, false);
    const int32_t itemNo = GetMyItemNo();
    main->SetSelectionBounds(itemNo, 1, itemNo, 1);
    main->AssignChosenVDData(cell, this);
    // Recorded before EditCell, so whatever the opening editor runs already finds the new cell as
    // the chosen one.
    ChosenCellRow = row;
    ChosenCellCol = col;
    if (FState.Contains(vdtsInserted) && FState.Contains(vdtsEditMode)) {
        EditCell(row, col);
    }
    // GetVDData need not return the cell itself, as the comparison in MouseMove shows, so the
    // document is asked for again after EditCell rather than kept from before it.
    TCustomVDFormattedData *current = Formatted(cell->GetVDData());
    current->SetSelectionBounds(s, so, e, eo);
    current->Invalidate();
}

// ---- Selection of cells by the mouse ----

bool TVDTableItemInfo::StartSelecting(int32_t row, int32_t col, bool fromKeyboard) {
    TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData());
    // Refused before anything has changed, so the selection that stood before remains.
    if (!main || !main->GetOptions().Contains(vdoAllowSelection) ||
        FOptions.Contains(vdtoNoCellSelect)) {
        return false;
    }
    if (FInplaceEditor) {
        StoreInplaceSelection(FStoredInplace);
    }
    // The selection is a start cell and signed offsets to the opposite corner; zero offsets mean
    // the start cell alone.
    FSelStartRow = row;
    FSelStartCol = col;
    FSelRowOffs = FSelColOffs = 0;
    // From the keyboard the single cell counts as selected at once. A mouse press selects no cell
    // until ExtendCellSelection sees the drag reach another one, which leaves room for selecting
    // text inside the first.
    if (fromKeyboard) {
        FState.Include(vdtsSelExists);
    } else {
        FState.Exclude(vdtsSelExists);
    }
    // Giving up the selection before raises the editor's events, whose handlers may free the
    // table.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    main->SetPartialSelectedItem(this);
    // False also covers a freed table, so after a false result the caller must not touch this
    // object, and MouseDown takes no capture then.
    if (alive.expired()) {
        return false;
    }
    if (!fromKeyboard) {
        main->SetMouseCapture(this, MyLeft, MyTop);
    }
    UpdateCellSelection();
    if (alive.expired()) {
        return false;
    }
    // Set last, after the calls that may free the table. From here on, moves with the left button
    // held extend the selection until MouseUp clears the flag.
    FMakingSelection = !fromKeyboard;
    return true;
}

// Still false during a mouse drag that has not left its first cell.
bool TVDTableItemInfo::PartiallySelected() {
    return FState.Contains(vdtsSelExists);
}

void TVDTableItemInfo::DeselectPartial() {
    Deselect();
}

// ---- Mouse events (table-relative points) ----

bool TVDTableItemInfo::MouseMove(ui::TShiftState shift, int32_t x, int32_t y, int32_t itemNo,
                                 TCustomVDData *vdData) {
    TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData());
    // While a rule is dragged the document's XOR drawing follows the mouse, so the table turns the
    // move down.
    if (GetRowCount() == 0 || GetColCount() == 0 || !main || main->UsingThisXorDrawing(this)) {
        return false;
    }
    // The selection is still running but the left button is up, so its release never arrived here.
    // It is made up now; otherwise the selection would go on without a button held.
    if (FMakingSelection && !shift.Contains(ui::ssLeft)) {
        MouseUp(ui::mbLeft, WithoutButtons(shift), x, y, itemNo, vdData);
    }
    MyClientTop = MyClientLeft = 0;
    if (BusyCount > 0) {
        return true;
    }
    int32_t row = -1, col = -1;
    if (!GetCellAt(x, y, row, col, false)) {
        // Off the cells, the cell last passed over is told that the mouse has left before the
        // border cursor is set.
        MouseLeave(vdData, itemNo);
        main->SetCursor(BorderCursorAt(*main, x, y));
        return true;
    }
    TVDTableCellData *cell = GetCells(row, col);
    // The old cell hears of the leave first. MouseLeave clears the remembered pointer, so the new
    // cell has to be stored after it.
    if (cell != FLastCellMovedAbove) {
        MouseLeave(vdData, itemNo);
        FLastCellMovedAbove = cell;
    }
    if (FMakingSelection && shift.Contains(ui::ssLeft)) {
        // The cells it lets go may close the open cell, whose handlers may free the table.
        const TVDTableWatch watch(*this);
        ExtendCellSelection(*main, row, col);
        // The cell pointer was taken before the selection changed. It is used further on only if
        // the grid still stands and the same cell is at this position.
        if (!watch.KeepsGrid() || GetCells(row, col) != cell) {
            return true;
        }
    }
    // During a drag the cell gets moves only while no cells are selected and it stands for its own
    // document. A drag within one cell thus selects its content, and one that reaches another cell
    // selects whole cells.
    const bool selecting = FMakingSelection;
    if (IsInCellContent(*cell, x, y) &&
        (!selecting || (!FState.Contains(vdtsSelExists) && cell->GetVDData() == cell))) {
        Formatted(cell->GetVDData())->MouseMove(shift, x, y);
        return true;
    }
    main->SetCursor(ui::crArrow);
    return true;
}

// From a start at row 1, column 1 to a mouse at row 3, column 0 the offsets are 2 and -1. Back on
// the start cell both are 0 and the selection of cells is given up again.
void TVDTableItemInfo::ExtendCellSelection(TCustomVDFormattedData &main, int32_t row, int32_t col) {
    const int32_t colOffs = col - FSelStartCol;
    const int32_t rowOffs = row - FSelStartRow;
    if (colOffs != 0 || rowOffs != 0) {
        FState.Include(vdtsSelExists);
    } else {
        FState.Exclude(vdtsSelExists);
    }
    // Moves inside the same cell end here, without the selection's update and a repaint.
    if (colOffs == FSelColOffs && rowOffs == FSelRowOffs) {
        return;
    }
    FSelColOffs = colOffs;
    FSelRowOffs = rowOffs;
    const TVDTableWatch watch(*this);
    UpdateCellSelection();
    // Neither the repaint nor the editor may be reached if the update's handlers took the table
    // away.
    if (!watch.Stays()) {
        return;
    }
    main.Invalidate();
    // An open editor shows itself fully selected while cells are selected, and loses that look
    // when the drag returns to the start cell.
    if (FInplaceEditor) {
        FInplaceEditor->SelectCompletely(FState.Contains(vdtsSelExists));
    }
}

// Over the table's borders and grid lines: the row- and column-selection cursors where a press
// selects, the split cursors where a press in an editor drags a line.
ui::TCursor TVDTableItemInfo::BorderCursorAt(TCustomVDFormattedData &main, int32_t x, int32_t y) {
    // With vertical text the table's rows and columns run the other way on screen, so each pair of
    // cursors is swapped.
    const bool vertical = main.IsReallyVerticalText();
    const bool allowSelection = main.GetOptions().Contains(vdoAllowSelection);
    // Only the rule's number matters here: 0 is the table's outer line, where selecting applies,
    // and a higher number is a line that can be dragged. The two other results are dropped, while
    // MouseDownOnBorder keeps them for the drag.
    int32_t minV = 0, zeroChange = 0;
    if (FOptions.Contains(vdtoRowSelect) && allowSelection &&
        GetVerticalRuleNo(x, minV, zeroChange) == 0) {
        return vertical ? ColSelectCursor : RowSelectCursor;
    }
    const bool sizing = IsInEditorRoot() && main.AllowChanging();
    if (sizing && FOptions.Contains(vdtoColSizing) && GetVerticalRuleNo(x, minV, zeroChange) > 0) {
        return vertical ? ui::crVSplit : ui::crHSplit;
    }
    if (FOptions.Contains(vdtoColSelect) && allowSelection &&
        GetHorizontalRuleNo(y, minV, zeroChange) == 0) {
        return vertical ? RowSelectCursor : ColSelectCursor;
    }
    if (sizing && FOptions.Contains(vdtoRowSizing) &&
        GetHorizontalRuleNo(y, minV, zeroChange) > 0) {
        return vertical ? ui::crHSplit : ui::crVSplit;
    }
    return ui::crArrow;
}

bool TVDTableItemInfo::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                 int32_t y, int32_t itemNo, TCustomVDData *vdData) {
    TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData());
    if (GetRowCount() == 0 || GetColCount() == 0 || !main) {
        return false;
    }
    // A left press while a selection is still running means its release was missed, so that
    // selection is ended before the new press is handled.
    if (FMakingSelection && button == ui::mbLeft) {
        MouseUp(ui::mbLeft, WithoutButtons(shift), x, y, itemNo, vdData);
    }
    if (BusyCount > 0 || shift.Contains(ui::ssDouble)) {
        return false;
    }
    int32_t row = -1, col = -1;
    const bool hit = GetCellAt(x, y, row, col, false);
    if (hit && (button == ui::mbLeft || button == ui::mbRight) && IsInEditor() &&
        FOptions.Contains(vdtoEditing)) {
        EditingClick(button, shift, x, y, itemNo, row, col);
        return false;
    }
    MyClientTop = MyClientLeft = 0;
    if (!hit) {
        MouseDownOnBorder(*main, button, shift, x, y);
        return false;
    }
    // A press that opens no editor (another button, or a table not edited in place) leaves the
    // cell being edited, and the editor control gets the keys again.
    CloseInplaceEditor(true);
    if (dynamic_cast<TVDEditVDData *>(main)) {
        FocusControlOf(*main);
    }
    TVDTableCellData *cell = GetCells(row, col);
    // Only the left button moves the choice; other buttons leave the chosen cell as it was.
    if (button == ui::mbLeft) {
        main->AssignChosenVDData(cell, this);
        ChosenCellRow = row;
        ChosenCellCol = col;
    }
    if (IsInCellContent(*cell, x, y)) {
        Formatted(cell->GetVDData())->MouseDown(button, shift, x, y);
    }
    // Looked at after the cell has had the press: if a drag and drop is starting, the same press
    // must not begin a selection of cells as well.
    auto *absRoot = Formatted(main->GetAbsoluteRootData());
    if (button == ui::mbLeft && !(absRoot && absRoot->State.Contains(vdstStartingDragDrop)) &&
        StartSelecting(row, col, false)) {
        main->SetMouseCapture(this, MyLeft, MyTop);
        main->Invalidate();
    }
    return false;
}

// A press in a cell of an editable table opens the cell's editor and gives it the press, in
// the editor's coordinates; the editor holds the mouse until the release.
void TVDTableItemInfo::EditingClick(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                    int32_t y, int32_t itemNo, int32_t row, int32_t col) {
    // A right press on selected cells opens no editor, and so leaves the selection standing.
    if (button == ui::mbRight && (IsCellSelected(row, col) || IsInsideSelection())) {
        return;
    }
    int32_t editedRow = -1, editedCol = -1;
    const bool wasEdited =
        GetEditedCell(editedRow, editedCol) && editedRow == row && editedCol == col;
    // Opening the editor and its press raise events whose handlers may free the table.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    CreateInplace(itemNo, row, col, shift.Contains(ui::ssCtrl), false, false, button == ui::mbLeft,
                  false);
    if (alive.expired()) {
        return;
    }
    // The editor may not have opened, or a handler may have opened one for another cell; the press
    // belongs to neither case.
    TVDTableInplaceEdit *editor = GetEditedCell(editedRow, editedCol);
    if (!editor || editedRow != row || editedCol != col) {
        return;
    }
    editor->SetMouseCapture(true);
    TVDEditVDData &doc = editor->GetEditVDData();
    // Kept from before the press, to tell afterwards whether the press changed the current styles.
    const int32_t textStyleNo = doc.FCurTextStyleNo;
    const int32_t paraStyleNo = doc.FCurParaStyleNo;
    TVDTableCellData &cell = *GetCells(row, col);
    ui::WPARAM keys = button == ui::mbLeft ? ui::MK_LBUTTON : ui::MK_RBUTTON;
    if (shift.Contains(ui::ssShift)) {
        keys |= ui::MK_SHIFT;
    }
    if (shift.Contains(ui::ssCtrl)) {
        keys |= ui::MK_CONTROL;
    }
    // The opening press itself is no double click: the time it set counts from the next one.
    const uint32_t clickTime = std::exchange(editor->FClickTime, 0);
    // The editor gets the press as a window message, relative to the cell and its extra vertical
    // offset. With the cell at left 100, top 40 and an offset of 5, a press at 130, 75 arrives as
    // 30, 30.
    editor->Perform(button == ui::mbLeft ? ui::WM_LBUTTONDOWN : ui::WM_RBUTTONDOWN, keys,
                    ui::MakeLParam(x - cell.GetLeft(), y - cell.GetTop() - cell.GetExtraVOffs()));
    int32_t r = -1, c = -1;
    // The press may have closed this editor or replaced it, so it is used again only while it is
    // still the one in place.
    if (alive.expired() || GetEditedCell(r, c) != editor) {
        return;
    }
    editor->FClickTime = clickTime;
    if (wasEdited) {
        return;
    }
    // A newly opened editor reports its styles even when the press left them as they were.
    if (doc.FCurTextStyleNo == textStyleNo) {
        editor->CurTextStyleChange();
    }
    if (doc.FCurParaStyleNo == paraStyleNo) {
        editor->CurParaStyleChange();
    }
}

void TVDTableItemInfo::MouseDownOnBorder(TCustomVDFormattedData &main, ui::TMouseButton button,
                                         ui::TShiftState shift, int32_t x, int32_t y) {
    const bool inEditor = IsInEditor();
    const bool colSizing = inEditor && FOptions.Contains(vdtoColSizing);
    const bool rowSizing = inEditor && FOptions.Contains(vdtoRowSizing);
    const bool acts = FOptions.Contains(vdtoRowSizing) || FOptions.Contains(vdtoColSizing) ||
                      FOptions.Contains(vdtoColSelect) || FOptions.Contains(vdtoRowSelect);
    // A press that can neither size nor select only ends the editing in the cell and hands the
    // keys to the document's control.
    if (button != ui::mbLeft || !acts) {
        CloseInplaceEditor(true);
        FocusControlOf(main);
        return;
    }
    int32_t n = -1;
    if (colSizing || FOptions.Contains(vdtoRowSelect)) {
        n = GetVerticalRuleNo(x, DRMin, DRDelta);
        DRCoord = x;
    }
    if (n > 0 && colSizing) {
        // Shift is noted at the press and used at the release, where it is passed to ResizeCol;
        // releasing the key during the drag makes no difference.
        if (shift.Contains(ui::ssShift)) {
            FState.Include(vdtsDRChangeTableWidth);
        } else {
            FState.Exclude(vdtsDRChangeTableWidth);
        }
        StartDraggingRule(main, n, x, true);
        return;
    }
    // This query overwrites DRMin, DRDelta and DRCoord from the vertical one, so a column drag
    // must have started and returned before it.
    int32_t m = -1;
    if (rowSizing || FOptions.Contains(vdtoColSelect)) {
        m = GetHorizontalRuleNo(y, DRMin, DRDelta);
        DRCoord = y;
    }
    if (m > 0 && rowSizing) {
        StartDraggingRule(main, m, y, false);
        return;
    }
    // The selection's events may run a handler that frees the table: it captures no mouse then.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    if (m == 0 && FOptions.Contains(vdtoColSelect)) {
        if (const int32_t c = GetColAtX(x); c >= 0) {
            SelectCols(c, 1);
            if (!alive.expired()) {
                main.SetMouseCapture(this, MyLeft, MyTop);
            }
        }
    } else if (n == 0 && FOptions.Contains(vdtoRowSelect)) {
        if (const int32_t r = GetRowAtY(y); r >= 0) {
            SelectRows(r, 1);
            if (!alive.expired()) {
                main.SetMouseCapture(this, MyLeft, MyTop);
            }
        }
    }
}

// The line follows the mouse as the document's XOR drawing; the editor is put away meanwhile.
void TVDTableItemInfo::StartDraggingRule(TCustomVDFormattedData &main, int32_t no, int32_t coord,
                                         bool vertical) {
    DRNo = no;
    // Taking the press point off leaves an offset for EndDraggingRule to add to the release point.
    // With DRDelta 150, DRMin 100 and a press at 152 it becomes -2, and a release at 172 gives a
    // size of 172 - 2 - 100 = 70.
    DRDelta -= coord;
    // The callback holds a bare pointer to this table, so it must be unassigned before the table
    // goes. While it is assigned, MouseMove stands back and a left release goes to
    // EndDraggingRule.
    main.AssignXorDrawing(this, [this](TCustomVDData &sender, int32_t x, int32_t y) {
        DrawDraggedRule(sender, x, y);
    });
    main.SetMouseCapture(this, MyLeft, MyTop);
    DRMax = -1;
    if (vertical) {
        FState.Include(vdtsVerticalDraggedRule);
    } else {
        FState.Exclude(vdtsVerticalDraggedRule);
    }
    SaveInplace();
}

void TVDTableItemInfo::EndDraggingRule(TCustomVDFormattedData &main, int32_t x, int32_t y) {
    // The drag is taken down completely before any handler can run, with the rule's number kept in
    // a local, so events raised below find no drag in progress.
    main.UnAssignXorDrawing(this);
    const int32_t no = DRNo;
    DRNo = -1;
    main.ReleaseMouseCapture(this);
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    // The editor's OnChanging handler may free the table (the document cleared or loaded) or
    // change its rows and columns: the dragged rule then is none of them.
    const TVDTableWatch watch(*this);
    // The order matters: CanChange runs the handler, and KeepsGrid then tells whether the table
    // and its grid came through it.
    if (no > 0 && CanChange() && watch.KeepsGrid()) {
        if (FState.Contains(vdtsVerticalDraggedRule)) {
            // A press and release at the same coordinate resizes nothing. Rule 1 closes column 0,
            // hence no - 1.
            if (x != DRCoord) {
                ResizeCol(no - 1, x + DRDelta - DRMin, FState.Contains(vdtsDRChangeTableWidth));
            }
        } else if (y != DRCoord) {
            ResizeRow(no - 1, y + DRDelta - DRMin);
        }
    }
    // A change handler of the resize may have freed the table.
    if (!alive.expired()) {
        RestoreInplace();
    }
}

bool TVDTableItemInfo::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y,
                               int32_t itemNo, TCustomVDData *) {
    TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData());
    if (GetRowCount() == 0 || GetColCount() == 0 || !main || BusyCount > 0) {
        return false;
    }
    MyClientTop = MyClientLeft = 0;
    if (button == ui::mbLeft && main->UsingThisXorDrawing(this)) {
        EndDraggingRule(*main, x, y);
        return false;
    }
    int32_t row = -1, col = -1;
    TVDTableCellData *cell = GetCellAt(x, y, row, col, false) ? GetCells(row, col) : nullptr;
    // Two answers are kept: the cell hit, padding included, for the right-click rule at the end,
    // and the narrower content hit for passing the release on.
    TVDTableCellData *inContent = cell && IsInCellContent(*cell, x, y) ? cell : nullptr;
    if (button == ui::mbLeft) {
        if (FMakingSelection) {
            FMakingSelection = false;
            int32_t r = 0, c = 0;
            // The release goes to the cell where the drag began, wherever the mouse is now,
            // because that cell had the press. GetMainCell finds it even if a merged cell covers
            // the start position.
            TVDTableCellData *start = FSelStartRow >= 0 && FSelStartCol >= 0
                                          ? FRows->GetMainCell(FSelStartRow, FSelStartCol, r, c)
                                          : nullptr;
            if (start && !FInplaceEditor) {
                Formatted(start->GetVDData())->MouseUp(button, shift, x, y);
            }
            // The editor handing this release on closes itself through its posted message,
            // after its own handler.
            TCustomVDData *chosen = main->GetChosenVDData();
            if (auto *f = Formatted(chosen);
                f && f->State.Contains(vdstCompletelySelected) &&
                !(FInplaceEditor && FInplaceEditor->IsHandingReleaseOn())) {
                main->UnassignChosenVDData(chosen);
            }
        } else if (inContent && !FInplaceEditor) {
            Formatted(inContent->GetVDData())->MouseUp(button, shift, x, y);
        }
        main->ReleaseMouseCapture(this);
        // The editor selection kept by StartSelecting serves one drag only and is dropped at its
        // release.
        FStoredInplace.Stored = false;
        return false;
    }
    if (inContent && !FInplaceEditor) {
        Formatted(inContent->GetVDData())->MouseUp(button, shift, x, y);
    }
    // With this option a right click outside the selection gives the selection up by placing the
    // document's position at the table. It stays if the click falls on selected cells, in the
    // chosen cell while that has a selection, or in a cell with a chosen item.
    if (button == ui::mbRight && cell && main->GetOptions().Contains(vdoRClickDeselects) &&
        !IsCellSelected(row, col) && !IsInsideSelection() &&
        !(row == ChosenCellRow && col == ChosenCellCol &&
          Formatted(cell->GetVDData())->SelectionExists(false, true)) &&
        !cell->GetChosenItem()) {
        main->SetSelectionBounds(itemNo, 1, itemNo, 1);
    }
    return false;
}

void TVDTableItemInfo::MouseLeave(TCustomVDData *, int32_t) {
    // The pointer is cleared before the call, so a cell hears of each leave once even if its
    // handler leads back here.
    if (FLastCellMovedAbove) {
        TVDTableCellData *cell = FLastCellMovedAbove;
        FLastCellMovedAbove = nullptr;
        Formatted(cell->GetVDData())->MouseLeave();
    }
}

} // namespace vizivodu
