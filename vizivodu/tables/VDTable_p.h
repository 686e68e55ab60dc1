// Internals of the table units: the table's lengths in device pixels of one layout, and what
// one painting of a table works with.
#pragma once

#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace vizivodu {

class TVDStyle;
class TVDTableInplaceEdit;

// The open cell's editor placed or laid out again while the document around lays its table out
// (a new box, a new width, a new padding): its caret makes no move of the user's and reports
// none, for a caret handler that cleared the document there freed the table under that layout,
// which went on. The layout of the document around reports the caret once it is whole.
rtl::TFlagScope<TVDStates, TVDState> QuietEditorLayout(TVDTableInplaceEdit &editor);

// While it lives, cells open in tables nested in a cell of table are let go of (a writer lending
// the cell's items, the cell's document deselected, the cell's editor closing): no editor of the
// tree reports its caret (the closings lay the documents around out, each through its own editor)
// and no table tells of a cell's end of editing. A handler run there would meet the table half let
// go, and one that cleared the document would free it under the letting go. The cell's own closing,
// when it follows, reports the caret.
class TNestedCellsLetGo {
public:
    explicit TNestedCellsLetGo(TVDTableItemInfo &table);
    ~TNestedCellsLetGo();
    TNestedCellsLetGo(const TNestedCellsLetGo &) = delete;
    TNestedCellsLetGo &operator=(const TNestedCellsLetGo &) = delete;
    // A table tells of its cell's end of editing only outside such a scope.
    static bool Underway();

private:
    struct TQuiet;
    std::unique_ptr<TQuiet> FQuiet;
};

// Formats the open cell's editor for its present width and margins; the caret and selection
// stay.
void FormatKeepingSelection(TVDTableInplaceEdit &editor);

// The cell still stands at (row, col) of its table, which lives: a handler may have freed the
// table, or the cell with its row or column.
inline bool CellStandsIn(const std::weak_ptr<const char> &alive, const TVDTableItemInfo &table,
                         int32_t row, int32_t col, const TVDTableCellData *cell) {
    return !alive.expired() && row >= 0 && col >= 0 && row < table.GetRowCount() &&
           col < table.GetColCount() && table.GetCells(row, col) == cell;
}

// What an operation reckoned with before the events it raises (the caret event of closing the
// open cell, a selection or change event): an application's handler of them may free the table
// (clearing or replacing the document), take it out of its document (typing over it, the table
// going into the undo record) or restructure it. The operation goes on only while it stands.
class TVDTableWatch {
public:
    explicit TVDTableWatch(TVDTableItemInfo &table);
    // The table lives and, if it was in its document, is still there (not moved to another).
    bool Stays() const;
    // It stays, with the rows and columns it had.
    bool KeepsGrid() const;

private:
    TVDTableItemInfo &FTable;
    std::weak_ptr<const char> FAlive;
    int32_t FRows;
    int32_t FCols;
    TCustomVDData *FDocument;
    bool FInDocument;
};

// The table's public change that the application calls first asks whether the editor around
// the table is read-only and, if so, changes nothing; the public changes it makes in turn take
// its answer and do not ask again. An undo record's write is not such a call, nor a reading of the
// table's stream (ask false: the setters it calls are its own steps).
class TVDTablePublicChange {
public:
    explicit TVDTablePublicChange(TVDTableItemInfo &table, bool ask = true);
    ~TVDTablePublicChange();
    TVDTablePublicChange(const TVDTablePublicChange &) = delete;
    TVDTablePublicChange &operator=(const TVDTablePublicChange &) = delete;
    bool Refused() const { return FRefused; }

private:
    TVDTableItemInfo &FTable;
    // A handler of the change may free the table.
    std::weak_ptr<const char> FAlive;
    bool FRefused;
};

// Inserted, outside an undo record's write, in a document whose editor is read-only (the
// absolute root's: a table in a closed or an open cell lies in the editor's tree).
bool InReadOnlyEditor(const TVDTableItemInfo &table);
// The table whose cell, closed, holds this one (nullptr: none).
TVDTableItemInfo *TableAroundClosedCell(const TVDTableItemInfo &table);
// The table or the nearest around it through closed cells that lies in an editable document,
// which reports their changes (nullptr: none does).
TVDTableItemInfo *ReportingTable(TVDTableItemInfo &table);

// Closes the table's open cell editor (and, with deselect, takes its cell selection away) before
// an operation reckoned on the grid as it was: false when a caret or selection handler that
// these run freed the table, took it out of its document or changed its rows or columns.
bool CloseInplaceEditorKeepingGrid(TVDTableItemInfo &table, bool deselect = false);
// EditOperation, true only when the grid still has the rows and columns the change left too: a
// handler of the change report may restructure the table, and cells the caller reckoned before
// it (to select them) would be others or gone.
bool EditOperationKeepingGrid(TVDTableItemInfo &table, TVDUndoType undoType,
                              const std::function<void()> &change);

// Runs raise, which calls an application's handler of one of the table's events, as a handler of
// the control showing the table's document (TCustomViziVodu::THandlerRun): a cell editor that
// the handler closes is freed only after it, also when it runs the message loop.
void RaiseTableEvent(TVDTableItemInfo &table, const std::function<void()> &raise);

// Ends the group mode a table's BeginUndoGroup began on edit, also when the table is gone.
void EndTableUndoGroup(TVDEditVDData &edit);

// The table's lengths converted to device pixels against sad (screen pixels for nullptr):
// horizontal ones with GetAsDevicePixelsX, vertical ones with GetAsDevicePixelsY.
struct TVDTableMetrics {
    TVDTableMetrics(const TVDTableItemInfo &table, const TVDStyle &style, PVDScreenAndDevice sad);

    int32_t HPad, VPad; // cell padding
    int32_t HSp, VSp;   // cell spacing, negative for overlapping borders
    int32_t CBx, CBy;   // cell border width
    int32_t Bx, By;     // table border width
    int32_t BH, BV;     // space between the table border and the cells
    int32_t n, m;       // columns and rows
    // What a column adds besides its content width, and a row besides its content height.
    int32_t O, OV;

    // The horizontal framing: 2 (Bx + BH) + HSp (n - 1) + 2 CBx n.
    int32_t F() const { return 2 * (Bx + BH) + HSp * (n - 1) + 2 * CBx * n; }
};

// A cell's best height in the printer pixels of info's layout; 0 when it has none.
int32_t PrintBestHeight(const TVDTablePrintInfo &info, const TVDTableCellData &cell);

// Calls f for each cell a printed part shows: the cells of its own in the part's rows and, in
// its first row, those reaching into it from above (once, at their own column). row: the part's
// row the cell is met in; mainRow, mainCol: the cell's own position.
using TPartCellFunc =
    std::function<void(int32_t row, int32_t mainRow, int32_t mainCol, TCellPtblVDData &printed)>;
void ForEachPartCell(const TVDTablePrintInfo &info, const TVDTablePrintPart &part,
                     const TPartCellFunc &f);

// data as a formatted document (nullptr when it is not one).
inline TCustomVDFormattedData *Formatted(TCustomVDData *data) {
    return dynamic_cast<TCustomVDFormattedData *>(data);
}

// The table's least width with its margins went from minWidthPlus (updated) to now: true when
// that crosses the document's width, which then changes, and only a full formatting gives it.
inline bool MinWidthCrossesDocWidth(int32_t &minWidthPlus, int32_t now, int32_t docWidth) {
    const bool crosses = now != minWidthPlus && (now > docWidth || minWidthPlus >= docWidth);
    minWidthPlus = now;
    return crosses;
}

// How far a printed cell's content, content high, moves down in its box's inner height room
// by the cell's vertical alignment. Painting and hit-testing a part both place it so.
inline int32_t CellVAlignOffset(TVDCellVAlign align, int32_t room, int32_t content) {
    const int32_t free = std::max(0, room - content);
    return align == vdcMiddle ? free / 2 : align == vdcBottom ? free : 0;
}

// One painting of a table: its parameters, the lengths in device pixels, the rows to paint and
// the table's rectangle in drawing coordinates.
struct TVDTablePaintContext {
    TVDTablePaintContext(TVDTableItemInfo &table, gfx::TCanvas &canvas,
                         const TVDTablePaintParams &params);

    const TVDTablePaintParams &P;
    gfx::TCanvas &Canvas;
    TVDGraphicInterface &GI;
    TVDTableMetrics Q;
    bool Clipping;
    bool Printing;
    bool Editable = false;
    bool AllowThumbnails;
    int32_t LineEndExtension = 1;
    TColor SelColor = gfx::clNone;
    int32_t X0; // the table's left edge in drawing coordinates
    int32_t Y0;
    int32_t FirstRow = 0;
    int32_t LastRow = -1;
    rtl::TRect TableRect{};
    // The cell being painted lies in a row that the printed part cuts (continued from the
    // previous page or on the next): its box shows only a piece of it.
    bool CellCut = false;
};

} // namespace vizivodu
