// Table layout, the driver: the table's width, stored column widths, the places and formatting
// of the cells, row heights with row-spanning cells, row starts, the geometry queries on the
// screen layout, and what the table answers its document about coordinates, focus, jumps and
// page breaks.
#include "vizivodu/tables/VDLayoutPass.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"
#include "vizivodu/tables/VDTable_Print.h"
#include "vizivodu/tables/VDTable_p.h"

#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Font.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cstdlib>

namespace vizivodu {

namespace {

// The sum of the entries from first to first + count - 1.
int32_t SumOf(const TVDIntegerList &list, int32_t first, int32_t count) {
    int32_t sum = 0;
    for (int32_t i = first; i < first + count; ++i) {
        sum += list.Get(i);
    }
    return sum;
}

// The editor of a cell with vertical text takes that cell's width once the cell is formatted.
void FitVerticalInplaceEditor(TVDTableItemInfo &table) {
    int32_t row = -1, col = -1;
    TVDTableInplaceEdit *editor = table.GetEditedCell(row, col);
    TVDTableCellData *cell = editor ? editor->Cell() : nullptr;
    // GetEditedCell may find no editor, an editor may have no cell, and one being destroyed or
    // whose items are lent is left alone, the same conditions FitInplaceEditor keeps for cells
    // with horizontal text.
    if (cell && cell->IsVerticalText() && !editor->IsDestroying() && !table.InplaceItemsLent()) {
        const auto quiet = QuietEditorLayout(*editor);
        editor->SetWidth(cell->GetBoxWidth());
    }
}

} // namespace

// A printing draw item goes to CalculatePrintLayout and leaves the screen layout in Fmt alone. Any
// other draw item is laid out into Fmt, and its size is copied to dli. The baseline shift and
// descent are zero on both routes.
void TVDTableItemInfo::OnDocWidthChange(int32_t docWidth, TVDDrawLineInfo &dli, bool printing,
                                        gfx::TCanvas &canvas, TCustomVDData *,
                                        PVDScreenAndDevice sad, int32_t &hShift, int32_t &desc,
                                        bool noCaching, bool reformatting, bool) {
    const TVDLayoutPassScope pass;
    hShift = 0;
    desc = 0;
    // The printing draw item is laid out for its device whatever the document's flags say.
    if (auto *info = dynamic_cast<TVDTablePrintInfo *>(&dli)) {
        if (sad) {
            info->sad = *sad;
        }
        CalculatePrintLayout(docWidth, *info, canvas);
        return;
    }
    // Printing with an ordinary draw item sets only hShift and desc: dli and the screen layout
    // keep what they had.
    if (printing) {
        return;
    }
    // A changed table may come out at the same width as before. Zeroing the stored width keeps the
    // old layout from being taken as still valid. The flag is dropped first, so this happens once
    // for each change.
    if (FState.Contains(vdtsModified)) {
        FState.Exclude(vdtsModified);
        Fmt->FWidth = 0;
    }
    CalculateLayout(docWidth, *Fmt, canvas, noCaching, reformatting);
    dli.Width = Fmt->FWidth;
    dli.Height = Fmt->FHeight;
}

// The order of the steps matters: cells need the column widths before they can be formatted, row
// heights are read from the formatted cells, row starts add up the heights, and cells with
// vertical text come last because they need the height PlaceRows gives them.
void TVDTableItemInfo::CalculateLayout(int32_t docWidth, TVDTableItemFormattingInfo &fmt,
                                       gfx::TCanvas &canvas, bool noCaching, bool reformatting) {
    TVDStyle *style = GetStyle();
    if (!style) {
        return;
    }
    const TVDTableMetrics q(*this, *style, cursad);
    // Without rows there is nothing to compute: the size is that of the borders and spacing alone,
    // and the height is at least 1, even when they are all zero.
    if (FRows->Empty()) {
        fmt.QuickClear();
        fmt.FWidth = 2 * (q.Bx + q.BH);
        fmt.FHeight = std::max(1, 2 * q.BV + 2 * q.By);
        return;
    }
    // Usable stored widths short-circuit ComputeColumnWidths, so the early return is taken only
    // for computed widths, and a table with stored ones is laid out in full on each call.
    if (!UseStoredColWidths(fmt) && !ComputeColumnWidths(docWidth, fmt, canvas, noCaching)) {
        return; // the width is the same: the previous layout stands
    }
    bool hasVerticalCells = false;
    PlaceColumnsAndFormatCells(fmt, noCaching, hasVerticalCells, reformatting);
    ComputeRowHeights(fmt);
    PlaceRows(fmt);
    if (hasVerticalCells) {
        FormatVerticalTextCells(noCaching);
        FitVerticalInplaceEditor(*this);
    }
    AfterLayout(fmt);
}

// Stored widths replace the whole computation when they fit the grid and name a resolution.
// A screen layout converts them with the screen's resolution.
bool TVDTableItemInfo::UseStoredColWidths(TVDTableItemFormattingInfo &fmt) {
    const TVDTableStoredColWidths *stored = FStoredColWidths.get();
    // All checks come before fmt is touched, so a refusal leaves the previous layout whole for
    // ComputeColumnWidths to compare with. A width of zero is accepted, while one negative width
    // rejects the whole set.
    if (!stored || stored->ppxDevice <= 0 || stored->TableWidth < 0 ||
        stored->ColWidths.GetCount() != GetColCount()) {
        return false;
    }
    for (int32_t w : stored->ColWidths) {
        if (w < 0) {
            return false;
        }
    }
    const int32_t ppx = cursad ? cursad->ppixDevice : GetScreenPixelsPerInchY();
    fmt.QuickClear();
    // For example, a table 600 wide stored at 96 becomes 900 at 144. The columns are converted one
    // by one below, so rounding may leave their sum a little off this width.
    fmt.FWidth = gfx::MulDiv(stored->TableWidth, ppx, stored->ppxDevice);
    for (int32_t w : stored->ColWidths) {
        fmt.ColWidths.Add(gfx::MulDiv(w, ppx, stored->ppxDevice));
    }
    return true;
}

void TVDTableItemInfo::PlaceColumnsAndFormatCells(TVDTableItemFormattingInfo &fmt, bool noCaching,
                                                  bool &hasVerticalCells, bool reformatting) {
    const TVDTableMetrics q(*this, *GetStyle(), cursad);
    fmt.ColStarts.SetCount(0);
    // Each start is the previous one plus that column's width and q.O: with a first start of 5,
    // widths 100 and 80 and q.O of 6, the starts are 5 and 111.
    int32_t x = q.Bx + q.BH + q.CBx;
    for (int32_t c = 0; c < q.n; ++c) {
        fmt.ColStarts.Add(x);
        x += fmt.ColWidths.Get(c) + q.O;
    }
    // The table must be in a document here: MovingToUndoList sets the main document to null, and
    // MovingFromUndoList sets it again before the table can be laid out.
    TCustomVDData *root = FRows->GetMainVDData()->GetAbsoluteRootData();
    const rtl::TFlagScope formattingPart(root->State, vdstFormattingPart);
    const TVDCellResolutionsScope resolutions;
    for (int32_t r = 0; r < q.m; ++r) {
        for (int32_t c = 0; c < q.n; ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (!cell) {
                continue;
            }
            const int32_t span = cell->GetColSpan();
            // The width covers the spanned columns, the padding on both sides and one q.O for each
            // column boundary inside the span. With widths 100 and 80, q.HPad 2 and q.O 6, a cell
            // spanning both gets 180 + 4 + 6 = 190.
            cell->FLeft = fmt.ColStarts.Get(c);
            cell->FWidth =
                SumOf(fmt.ColWidths, c, span) + 2 * q.HPad + gfx::MulDiv(q.n * q.O, span - 1, q.n);
            // Its height is not known until PlaceRows, so it is only noted here, and
            // CalculateLayout formats it in a second pass.
            if (cell->IsVerticalText()) {
                hasVerticalCells = true;
                continue;
            }
            {
                // The flag is held just for this call: the cell's FTop is still the one of the
                // last layout, as PlaceRows sets the new one later.
                const rtl::TFlagScope doNotMove(cell->State, vdstDoNotMoveChildren);
                cell->Format(noCaching, false);
            }
            // The editor is fitted before ComputeRowHeights runs, so that the row is measured with
            // the editor's content at its new width.
            FitInplaceEditor(*cell, reformatting);
        }
    }
}

void TVDTableItemInfo::FitInplaceEditor(TVDTableCellData &cell, bool reformatting) {
    TVDTableInplaceEdit *editor = FInplaceEditor;
    if (!editor || editor->Cell() != &cell || editor->IsDestroying() || InplaceItemsLent()) {
        return;
    }
    // While this flag is set, InplaceEditorChanged does not reformat the document: a change in the
    // editor's size here would otherwise start another layout of the table from inside this one.
    const rtl::TFlagScope inplaceReformatting(FState, vdtsInplaceIsReformatting);
    const auto quiet = QuietEditorLayout(*editor);
    const int32_t oldWidth = editor->GetWidth();
    editor->SetWidth(cell.GetBoxWidth());
    if (FState.Contains(vdtsFormatInplace)) {
        // Its margins changed (the table's padding): the row is measured with the height of
        // its content laid out within them, which the editor's next placement was to lay out.
        FState.Exclude(vdtsFormatInplace);
        // Changed margins need a new layout even at the same width. Without them, an explicit
        // Reformat is made only if the caller asked for one and SetWidth left the width as it was.
        FormatKeepingSelection(*editor);
    } else if (reformatting && editor->GetWidth() == oldWidth) {
        editor->Reformat();
    }
}

// Must run after PlaceRows, which sets the FHeight of these cells. The flags are the same as for
// the other cells in PlaceColumnsAndFormatCells.
void TVDTableItemInfo::FormatVerticalTextCells(bool noCaching) {
    TCustomVDData *root = FRows->GetMainVDData()->GetAbsoluteRootData();
    const rtl::TFlagScope formattingPart(root->State, vdstFormattingPart);
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (cell && cell->IsVerticalText()) {
                const rtl::TFlagScope doNotMove(cell->State, vdstDoNotMoveChildren);
                cell->Format(noCaching, false);
            }
        }
    }
}

void TVDTableItemInfo::ComputeRowHeights(TVDTableItemFormattingInfo &fmt,
                                         const TVDTablePrintInfo *print) {
    TVDStyle &style = *GetStyle();
    const TVDTableMetrics q(*this, style, cursad);
    fmt.RowHeights.SetCount(0);
    // The height starts as everything except the rows themselves. Each row height is added in the
    // loop, and later each enlargement, so FHeight stays in step with RowHeights.
    fmt.FHeight = 2 * (q.m * q.VPad + q.By + q.BV) + (q.m - 1) * q.VSp + 2 * q.m * q.CBy;
    for (int32_t r = 0; r < q.m; ++r) {
        const int32_t h = print ? PrintRowHeight(*print, r) : FRows->Get(r)->GetHeight();
        fmt.RowHeights.Add(h);
        fmt.FHeight += h;
    }
    // A cell spanning rows that is taller than its rows together makes them taller, sharing
    // the difference in proportion to their heights among the rows where no other cell ends.
    for (int32_t r = 0; r < q.m; ++r) {
        for (int32_t c = 0; c < q.n; ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (!cell || cell->GetRowSpan() <= 1) {
                continue;
            }
            const int32_t span = cell->GetRowSpan();
            // Example: rows of 20 and 30, q.OV 8, q.VSp 2, q.CBy 1, q.VPad 2 and a cell 78 high
            // spanning both. It needs 78 + 4 = 82 and has 50 + 16 - 2 - 2 = 62, so 20 must be
            // shared out. Heights raised for an earlier cell already count for the later ones.
            const int32_t needed =
                (print ? PrintCellHeight(*print, r, c) : cell->GetCellHeight()) + 2 * q.VPad;
            const int32_t has = SumOf(fmt.RowHeights, r, span) + span * q.OV - q.VSp - 2 * q.CBy;
            if (has >= needed) {
                continue;
            }
            int32_t difference = needed - has;
            fmt.FHeight += difference;
            std::vector<int32_t> rows;
            for (int32_t k = r; k < r + span; ++k) {
                if (!FRows->Get(k)->HasCellEndingWithin(k, r, span)) {
                    rows.push_back(k);
                }
            }
            // When another cell ends in each of the spanned rows, none can be preferred, and all
            // of them share the difference.
            if (rows.empty()) {
                for (int32_t k = r; k < r + span; ++k) {
                    rows.push_back(k);
                }
            }
            int32_t sum = 0;
            for (int32_t k : rows) {
                sum += fmt.RowHeights.Get(k);
            }
            // Sum and difference shrink with each row, so rounding errors do not pile up: with
            // positive heights the last row takes exactly what is left, matching what FHeight was
            // given. In the example, row 20 gets 20 * 20 / 50 = 8, then row 30 gets 30 * 12 / 30 =
            // 12, making 28 and 42.
            for (int32_t k : rows) {
                const int32_t h = fmt.RowHeights.Get(k);
                const int32_t add = gfx::MulDiv(h, difference, sum);
                sum -= h;
                difference -= add;
                fmt.RowHeights.Put(k, h + add);
            }
        }
    }
}

void TVDTableItemInfo::PlaceRows(TVDTableItemFormattingInfo &fmt, TVDTablePrintInfo *print) {
    const TVDTableMetrics q(*this, *GetStyle(), cursad);
    fmt.RowStarts.SetCount(0);
    int32_t y = q.By + q.BV + q.CBy;
    for (int32_t r = 0; r < q.m; ++r) {
        fmt.RowStarts.Add(y);
        y += fmt.RowHeights.Get(r) + q.OV;
    }
    for (int32_t r = 0; r < q.m; ++r) {
        for (int32_t c = 0; c < q.n; ++c) {
            TVDTableCellData *cell = GetCells(r, c);
            if (!cell) {
                continue;
            }
            const int32_t span = cell->GetRowSpan();
            const int32_t top = fmt.RowStarts.Get(r);
            // Built like the cell width: rows of 28 and 42, q.VPad 2 and q.OV 8 give a cell
            // spanning both 70 + 4 + 8 = 82, just what the cell in ComputeRowHeights needed.
            const int32_t height = SumOf(fmt.RowHeights, r, span) + 2 * q.VPad +
                                   gfx::MulDiv(q.m * q.OV, span - 1, q.m);
            // A print layout writes only to the printed cell, without the padding: 82 becomes a
            // Height of 78, starting q.VPad lower. The screen cell's FTop and FHeight must survive
            // printing, so they are set only when there is no print layout.
            if (TCellPtblVDData *printed = print ? print->CellAt(r, c) : nullptr) {
                printed->DY = top + q.VPad;
                printed->Height = height - 2 * q.VPad;
            } else if (!print) {
                cell->FTop = top;
                cell->FHeight = height;
            }
        }
    }
}

// ---- Geometry queries on the screen layout ----

namespace {

// x lies within the zone of a position: |x - p| <= max(zone div 2, 2).
bool IsNear(int32_t x, int32_t position, int32_t zone) {
    // The floor of 2 keeps thin or zero-width lines easy to hit: a zone of 10 reaches 5 pixels to
    // each side, a zone of 1 still reaches 2.
    return std::abs(x - position) <= std::max(zone / 2, 2);
}

// The grid line at coordinate x of a table extent long: the outer ones (0 and count) and the
// lines between cells, given the starts and the widths of the outer and inner zones.
int32_t RuleAt(int32_t x, int32_t extent, const TVDIntegerList &starts, int32_t outer,
               int32_t inner, int32_t &minX, int32_t &zeroChangeX) {
    const int32_t count = starts.GetCount();
    if (x < 0 || x > extent) {
        return -1;
    }
    // The outer lines are tested before the inner ones and win where zones overlap. When no line
    // is hit, minX and zeroChangeX are left as the caller set them.
    const int32_t f = outer / 2;
    if (IsNear(x, f, outer)) {
        // No cell lies before the first line, so there is no start that limits it; for the other
        // lines minX is the start of the column or row before.
        minX = -1;
        zeroChangeX = f;
        return 0;
    }
    if (count > 0 && IsNear(x, extent - f, outer)) {
        minX = starts.Get(count - 1);
        zeroChangeX = extent - f;
        return count;
    }
    for (int32_t k = 1; k < count; ++k) {
        // The line's centre is half a zone before the next start. With a start of 111 and an inner
        // zone of 7, the centre is 108, x from 105 to 111 hits it, and zeroChangeX is 107.
        if (IsNear(x, starts.Get(k) - inner / 2, inner)) {
            minX = starts.Get(k - 1);
            zeroChangeX = starts.Get(k) - (inner + 1) / 2;
            return k;
        }
    }
    return -1;
}

// The first index whose extent [start, start + size] holds x, -1 when a start lies beyond it.
int32_t IndexAt(int32_t x, const TVDIntegerList &starts, const TVDIntegerList &sizes) {
    // The starts must ascend, as the first one beyond x ends the search. With starts 5 and 111 and
    // widths 100 and 80, x = 105 gives 0, 108 falls between the columns and gives -1, and 111
    // gives 1.
    for (int32_t i = 0; i < starts.GetCount(); ++i) {
        if (starts.Get(i) > x) {
            return -1;
        }
        if (x <= starts.Get(i) + sizes.Get(i)) {
            return i;
        }
    }
    return -1;
}

} // namespace

int32_t TVDTableItemInfo::GetVerticalRuleNo(int32_t x, int32_t &minX, int32_t &zeroChangeX) {
    TVDStyle *style = GetStyle();
    if (!style) {
        return -1;
    }
    // The outer zone reaches from the table's edge through its border and spacing to the end of
    // the cell border. The inner one is the gap between two cells with both their borders.
    const int32_t outer = style->GetAsPixels(FBorderWidth) + style->GetAsPixels(FBorderHSpacing) +
                          style->GetAsPixels(FCellBorderWidth);
    const int32_t inner =
        style->GetAsPixels(FCellHSpacing) + 2 * style->GetAsPixels(FCellBorderWidth);
    return RuleAt(x, Fmt->FWidth, Fmt->ColStarts, outer, inner, minX, zeroChangeX);
}

int32_t TVDTableItemInfo::GetHorizontalRuleNo(int32_t y, int32_t &minY, int32_t &zeroChangeY) {
    TVDStyle *style = GetStyle();
    if (!style) {
        return -1;
    }
    const int32_t outer = style->GetAsPixels(FBorderWidth) + style->GetAsPixels(FBorderVSpacing) +
                          style->GetAsPixels(FCellBorderWidth);
    const int32_t inner =
        style->GetAsPixels(FCellVSpacing) + 2 * style->GetAsPixels(FCellBorderWidth);
    return RuleAt(y, Fmt->FHeight, Fmt->RowStarts, outer, inner, minY, zeroChangeY);
}

int32_t TVDTableItemInfo::GetColAtX(int32_t x) {
    return IndexAt(x, Fmt->ColStarts, Fmt->ColWidths);
}

int32_t TVDTableItemInfo::GetRowAtY(int32_t y) {
    return IndexAt(y, Fmt->RowStarts, Fmt->RowHeights);
}

// A binary search that needs ascending starts. It returns the last index when y reaches the last
// start, otherwise the last index whose start is above y, or 0 if there is none. With starts 5, 40
// and 90, y = 40 gives 0, 41 gives 1 and 90 gives 2.
int32_t TVDTableItemInfo::FindStartIndex(int32_t y, const TVDIntegerList &starts) {
    const int32_t count = starts.GetCount();
    if (count < 2) {
        return 0;
    }
    if (y >= starts.Get(count - 1)) {
        return count - 1;
    }
    int32_t low = 0;
    int32_t high = count - 1; // starts[high] >= y
    // Throughout the loop, low is either 0 or an index whose start is less than y, so low is the
    // answer once the two are neighbours.
    while (high - low > 1) {
        const int32_t middle = (low + high) / 2;
        if (starts.Get(middle) < y) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return low;
}

// ---- Coordinates, focus, jumps and page breaks ----

void TVDTableItemInfo::ResetSubCoords() {
    // If the main document is null or not a formatted one, the table keeps the place it had, such
    // as the one AdjustInserted stored.
    if (auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData())) {
        main->GetItemClientCoords(GetMyItemNo(), MyClientLeft, MyClientTop);
    }
}

int32_t TVDTableItemInfo::GetSoftPageBreakDY(int32_t data) {
    // The break's data is the index of the row that begins the new page; a number outside the
    // laid-out rows gives the table's bottom.
    if (data >= 0 && data < Fmt->RowStarts.GetCount()) {
        return Fmt->RowStarts.Get(data);
    }
    return Fmt->FHeight;
}

void TVDTableItemInfo::ClearSoftPageBreaks() {
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            if (TVDTableCellData *cell = GetCells(r, c)) {
                static_cast<TCustomVDFormattedData *>(cell->GetVDData())->ClearSoftPageBreaks();
            }
        }
    }
}

// Links are numbered row by row, and startJumpNo carries the running count through the cells and
// back to the caller.
void TVDTableItemInfo::BuildJumps(int32_t &startJumpNo) {
    TCustomVDData *main = FRows->GetMainVDData();
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            if (TVDTableCellData *cell = GetCells(r, c)) {
                const int32_t mainFirst = main ? main->FFirstJumpNo : 0;
                cell->FFirstJumpNo = mainFirst;
                // The open editor holds the cell's links: they take their numbers in the
                // main document's list.
                if (FInplaceEditor && FInplaceEditor->Cell() == cell && !InplaceItemsLent()) {
                    TVDEditVDData &doc = FInplaceEditor->GetEditVDData();
                    // The editor's document counts its own links from 0, so its first number is
                    // moved to the current place in the list. If startJumpNo is 3 and the editor
                    // holds 2 links, the next cell goes on from 5. The cell itself is then
                    // skipped, or its place would be numbered twice.
                    doc.FFirstJumpNo = JumpPointId(mainFirst, startJumpNo);
                    int32_t built = 0;
                    doc.BuildJumps(built);
                    startJumpNo += built;
                    continue;
                }
                cell->BuildJumps(startJumpNo);
            }
        }
    }
}

// The grid may have changed since the focus was stored, so the position is checked on each use.
// One out of range or without a cell of its own resets both fields to -1, the mark for no focused
// cell.
bool TVDTableItemInfo::CheckFocusedCell() {
    if (FocusedCellRow < 0 || FocusedCellRow >= GetRowCount() || FocusedCellCol < 0 ||
        FocusedCellCol >= GetColCount() || !GetCells(FocusedCellRow, FocusedCellCol)) {
        FocusedCellRow = FocusedCellCol = -1;
        return false;
    }
    return true;
}

bool TVDTableItemInfo::MoveFocus(bool goForward, TCustomVDData *&topLevelVDData,
                                 int32_t &topLevelItemNo) {
    if (FRows->Empty()) {
        return false;
    }
    if (!CheckFocusedCell()) {
        if (goForward) {
            FocusedCellRow = FocusedCellCol = 0;
        } else {
            // The last grid position may be covered by a spanning cell, so going backward starts
            // from the cell that owns it. In a 3 by 3 table with a 2 by 2 cell at row 1, column 1,
            // that is 1, 1.
            FRows->GetMainCell(GetRowCount() - 1, GetColCount() - 1, FocusedCellRow,
                               FocusedCellCol);
        }
    }
    while (true) {
        TVDTableCellData *cell = GetCells(FocusedCellRow, FocusedCellCol);
        auto *data = static_cast<TCustomVDFormattedData *>(cell->GetVDData());
        TCustomVDFormattedData *top = nullptr;
        // The search goes on from the cell's current item. A result of -1 is stored too, so a cell
        // that is left keeps no focused item and is searched afresh when the focus returns.
        data->FocusedItemNo =
            data->GetNextFocusedItem(data->FocusedItemNo, goForward, top, topLevelItemNo);
        if (data->FocusedItemNo != -1) {
            topLevelVDData = top;
            return true;
        }
        // Moves to the neighbouring cell in place. At the table's end the position is reset, so
        // the document can take the focus on, and the next call enters the table from its first or
        // last cell again.
        if (!GetCellTo(FocusedCellRow, FocusedCellCol, goForward ? vdcdNext : vdcdPrev,
                       FocusedCellRow, FocusedCellCol, true, false)) {
            FocusedCellRow = FocusedCellCol = -1;
            return false;
        }
    }
}

void TVDTableItemInfo::ClearFocus() {
    // The check comes first because the stored position may no longer have a cell to clear; the
    // position itself is reset in either case.
    if (CheckFocusedCell()) {
        static_cast<TCustomVDFormattedData *>(GetCells(FocusedCellRow, FocusedCellCol)->GetVDData())
            ->ClearFocus();
    }
    FocusedCellRow = FocusedCellCol = -1;
}

void TVDTableItemInfo::SetFocusedCell(int32_t row, int32_t col, int32_t topLevelItemNo,
                                      TCustomVDFormattedData *topLevelVDData) {
    // The position is stored unchecked, as CheckFocusedCell validates it before use. The document
    // around is then told, so that its own focus points to this table's item.
    FocusedCellRow = row;
    FocusedCellCol = col;
    if (auto *main = dynamic_cast<TCustomVDFormattedData *>(FRows->GetMainVDData())) {
        main->AdjustFocus(GetMyItemNo(), topLevelVDData, topLevelItemNo);
    }
}

} // namespace vizivodu
