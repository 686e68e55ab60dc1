// Rows and columns resized by dragging a grid line: the line drawn while it moves, and the
// preferred heights and widths the release gives the cells, as one undo group.
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_p.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

// ---- The dragged line ----

void TVDTableItemInfo::DrawDraggedRule(TCustomVDData &sender, int32_t x, int32_t y) {
    auto *main = dynamic_cast<TCustomVDFormattedData *>(&sender);
    TVDStyle *style = GetStyle();
    gfx::TCanvas *canvas = main ? main->GetCanvas() : nullptr;
    if (!main || !style || !canvas) {
        return;
    }
    gfx::TPen &pen = canvas->GetPen();
    // pmNot inverts the pixels under the line instead of painting a colour, so drawing the same
    // line a second time wipes it out again.
    pen.SetMode(gfx::pmNot);
    pen.SetWidth(1);
    pen.SetStyle(gfx::psSolid);
    canvas->GetBrush().SetStyle(gfx::bsClear);
    TVDGraphicInterface &gi = style->GetGraphicInterface();
    if (FState.Contains(vdtsVerticalDraggedRule)) {
        // DRMin is a limit in the table's own coordinates; adding MyLeft and subtracting the
        // scroll offset brings it to canvas coordinates, where it stops the line from going
        // further left. The other branch does the same for y.
        x = std::max(x, DRMin + MyLeft - main->GetHOffs());
        gi.DrawTableResizeVLine(*canvas, x, 0, main->GetHeight());
    } else {
        y = std::max(y, DRMin + MyTop - main->GetVOffs());
        gi.DrawTableResizeHLine(*canvas, 0, main->GetWidth(), y);
    }
    // The canvas is shared with other drawing, which would come out inverted if the mode stayed at
    // pmNot.
    pen.SetMode(gfx::pmCopy);
}

namespace {

// Calls f(cell, row, col) for each merged cell that starts before the row (byRow) or the column
// and ends in it, with the cell's own position: a dragged line also moves such a cell's far edge.
template <class F>
void ForEachMergedCellEndingIn(const TVDTableItemInfo &table, bool byRow, int32_t index, F f) {
    TVDTableRows &rows = table.GetRows();
    const int32_t count = byRow ? table.GetColCount() : table.GetRowCount();
    const int32_t last = byRow ? table.GetRowCount() - 1 : table.GetColCount() - 1;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = byRow ? index : i, col = byRow ? i : index;
        int32_t mr = 0, mc = 0;
        TVDTableCellData *cell = rows.GetMainCell(row, col, mr, mc);
        // Skips cells that start in the resized row or column itself, and every slot of a merged
        // cell but its first, so f runs once per cell. With index 1, a 2x2 cell at row 0, column 1
        // is found at (1,1) and (1,2), and only (1,1) passes.
        if (!cell || (byRow ? mr == index || mc != col : mc == index || mr != row)) {
            continue;
        }
        int32_t nr = 0, nc = 0;
        // The same cell in the next slot means that it goes on past the dragged line. The test
        // against last keeps the lookup inside the grid.
        if (index < last &&
            rows.GetMainCell(byRow ? row + 1 : row, byRow ? col : col + 1, nr, nc) == cell) {
            continue;
        }
        f(*cell, mr, mc);
    }
}

// False when a handler of the change report freed the table (an OnChange that clears the
// document), which the resize must then leave alone.
bool NotifyResized(TVDTableItemInfo &table) {
    // The token has to be taken before the call: afterwards the table may be gone, and only the
    // weak pointer can still be asked.
    const std::weak_ptr<const char> alive = table.GetRows().LifeToken();
    table.NotifyChanged();
    return !alive.expired();
}

} // namespace

// ---- Rows ----

void TVDTableItemInfo::SetRowHeightFromDrag(int32_t index, int32_t height, int32_t bottom) {
    // Needs a style and a valid index, both of which ResizeRow checks first.
    TVDStyle &style = *GetStyle();
    int32_t h = height - 2 * style.GetAsPixels(FCellVPadding);
    // The share of spacing and border between the dragged line and the cell's content. With height
    // 40, padding 2, spacing 4 and cell border 1, an inner row gives 40 - 4 - (2 + 1) = 33.
    const int32_t cut =
        index < GetRowCount() - 1
            ? style.GetAsPixels(FCellVSpacing) / 2 + style.GetAsPixels(FCellBorderWidth)
            : (style.GetAsPixels(FBorderWidth) + style.GetAsPixels(FBorderVSpacing) +
               style.GetAsPixels(FCellBorderWidth) + 1) /
                  2;
    h -= cut;
    bottom -= cut;
    const TVDStyleLength best = style.PixelsToUnits(std::max(h, 0));
    bool anySet = false;
    for (int32_t c = 0; c < GetColCount(); ++c) {
        TVDTableCellData *cell = GetCells(index, c);
        if (cell && cell->GetRowSpan() == 1) {
            SetCellBestHeight(best, index, c);
            anySet = true;
        }
    }
    ForEachMergedCellEndingIn(
        *this, true, index, [&](TVDTableCellData &cell, int32_t r, int32_t c) {
            // Once a single-row cell holds the new height, the merged cell gets 0. Otherwise it
            // must carry the height itself, from its top to the line: bottom 97 after the cut and
            // top 20 give 77.
            SetCellBestHeight(anySet ? 0 : style.PixelsToUnits(std::max(bottom - cell.GetTop(), 0)),
                              r, c);
        });
}

void TVDTableItemInfo::ResizeRow(int32_t index, int32_t height) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (index < 0 || index >= GetRowCount() || !GetStyle()) {
        return;
    }
    BeginUndoGroup(vdutResize);
    {
        // Closes the group on an exception too, and before the change is reported.
        const rtl::TScopeExit endGroup([this]() noexcept { EndUndoGroup(); });
        SetRowHeightFromDrag(index, height, height + Fmt->RowStarts.Get(index));
    }
    Fmt->FWidth = 0;
    Changed();
    // After false no member may be touched, not even FRows.
    if (!NotifyResized(*this)) {
        return;
    }
    if (auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData())) {
        main->Invalidate();
    }
    ReportResize(0, index);
}

// ---- Columns ----

void TVDTableItemInfo::SetColWidthFromDrag(int32_t col, int32_t w, int32_t r, bool isNext) {
    (void)r;
    TVDStyle &style = *GetStyle();
    const int32_t a = style.GetAsPixels(FCellHSpacing);
    const int32_t b = style.GetAsPixels(FCellBorderWidth);
    const int32_t c = style.GetAsPixels(FCellHPadding);
    const int32_t d = style.GetAsPixels(FBorderWidth);
    const int32_t e = style.GetAsPixels(FBorderHSpacing);
    // Taken before w is changed below, for the merged cells at the end.
    const int32_t f = w - 2 * c;
    const bool last = col == GetColCount() - 1;
    if (isNext) {
        // The column's right line stays: it gets what lies between the moved line and it.
        const int32_t right =
            !last ? Fmt->ColStarts.Get(col + 1) - ((a + 1) / 2 + b) : Fmt->FWidth - (d + e + b) / 2;
        // For the next column, w comes in as the new width of the column before it, so col must be
        // at least 1. If that one starts at 10 and gets 60, and the right line is at 150 with
        // spacing 2 and border 1, 150 - 70 - 1 - 1 = 78 is left.
        w = right - (Fmt->ColStarts.Get(col - 1) + w) - (a + 1) / 2 - b;
    }
    w -= 2 * c;
    w -= !last ? b + a / 2 : (b + d + e + 1) / 2;
    // Kept at 1 or more because negative widths stand for percentages.
    const TVDHTMLLength best = style.PixelsToUnits(std::max(w, 1));
    for (int32_t row = 0; row < GetRowCount(); ++row) {
        TVDTableCellData *cell = GetCells(row, col);
        if (cell && cell->GetColSpan() == 1) {
            SetCellBestWidth(best, row, col);
        }
    }
    // This column's right line has not moved, so merged cells ending at it keep their width.
    if (isNext) {
        return;
    }
    ForEachMergedCellEndingIn(
        *this, false, col, [&](TVDTableCellData &cell, int32_t mr, int32_t mc) {
            // Swaps the column's laid-out width for the new one: a box of 200 with a column going
            // from 80 to 100 becomes 220.
            const int32_t width = cell.GetBoxWidth() - Fmt->ColWidths.Get(col) + f;
            SetCellBestWidth(style.PixelsToUnits(std::max(width, 1)), mr, mc);
        });
}

void TVDTableItemInfo::SetColPercentWidthFromDrag(int32_t col, int32_t w, int32_t r) {
    TVDStyle &style = *GetStyle();
    const int32_t a = style.GetAsPixels(FCellHSpacing);
    const int32_t b = style.GetAsPixels(FCellBorderWidth);
    const int32_t d = style.GetAsPixels(FBorderWidth);
    const int32_t e = style.GetAsPixels(FBorderHSpacing);
    // The percentage base is the table's width without its framing, at least 1 because it is a
    // divisor.
    const int32_t t = std::max(Fmt->FWidth - GetHorzFramingWidth(), 1);
    const bool last = col == GetColCount() - 1;
    const int32_t cut = !last ? b + a / 2 : (b + d + e) / 2;
    w -= cut;
    r -= cut;
    // Percentages are written as negative numbers: 75 of 300 gives -25. Division truncates, so 2
    // of 300 would give 0 and is raised to -1 below, as is a column dragged to nothing.
    int32_t percent = w * -100 / t;
    if (percent >= 0) {
        percent = -1;
    }
    bool anySet = false;
    for (int32_t row = 0; row < GetRowCount(); ++row) {
        TVDTableCellData *cell = GetCells(row, col);
        if (cell && cell->GetColSpan() == 1) {
            SetCellBestWidth(percent, row, col);
            anySet = true;
        }
    }
    ForEachMergedCellEndingIn(*this, false, col,
                              [&](TVDTableCellData &cell, int32_t mr, int32_t mc) {
                                  int32_t value = 0;
                                  if (!anySet) {
                                      // Left minus right makes the result negative without a sign
                                      // change: left 50, r 200 and t 300 give -50.
                                      value = (cell.GetLeft() - r) * 100 / t;
                                      if (value >= 0) {
                                          value = -1;
                                      }
                                  }
                                  SetCellBestWidth(value, mr, mc);
                              });
}

void TVDTableItemInfo::ResizeCol(int32_t index, int32_t width, bool shift) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (index < 0 || index >= GetColCount() || !GetStyle()) {
        return;
    }
    BeginUndoGroup(vdutResize);
    {
        const rtl::TScopeExit endGroup([this]() noexcept { EndUndoGroup(); });
        const int32_t right = width + Fmt->ColStarts.Get(index);
        if (FRows->ColHasPercentWidth(index)) {
            SetColPercentWidthFromDrag(index, width, right);
        } else {
            SetColWidthFromDrag(index, width, right, false);
            // The next column gives up what this one gains, so the table keeps its width.
            if (!shift && index + 1 < GetColCount() && !FRows->ColHasPercentWidth(index + 1)) {
                // Passes the width of the resized column, not its own, from which the call works
                // out what remains.
                SetColWidthFromDrag(index + 1, width, right, true);
            }
        }
    }
    // Must follow the width calculations, which still read the old FWidth.
    Fmt->FWidth = 0;
    Changed();
    if (NotifyResized(*this)) {
        ReportResize(1, index);
    }
}

// The root editor hears of a row (kind 0) or a column (kind 1) resized by the mouse.
void TVDTableItemInfo::ReportResize(int32_t kind, int32_t index) {
    // Without a formatted root document or editor hooks the report is dropped silently.
    auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData());
    TVDEditorHooks *editor = main ? main->GetEditorHooks() : nullptr;
    if (editor) {
        editor->ItemResized(*main, GetMyItemNo(), kind, index);
    }
}

} // namespace vizivodu
