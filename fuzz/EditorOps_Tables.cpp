// The editor programs' table operations: the selection, the cell editor, rows and columns, the
// cell, row and table setters, and the table's calls outside the editor's commands
// (fuzz/EditorProgram.h).
#include "fuzz/EditorProgram.h"

#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace wbfuzz::editorops {

namespace {

// A handler of the table's first call may have freed it: the second goes only to a table still
// alive.
bool Alive(const std::weak_ptr<const char> &life) {
    return !life.expired();
}

// A handler of the first call may also have closed the cell around a nested table, which then
// lies in that closed cell, where its changes are not recorded for undo: the second goes only to
// a table still in the document it was in, as the library's own two-change setters go on.
bool StaysIn(const std::weak_ptr<const char> &life, const TVDTableItemInfo &t,
             const TCustomVDData *doc) {
    return Alive(life) && t.GetRows().GetMainVDData() == doc;
}

} // namespace

TVDTableItemInfo *TProgram::ChosenCell(uint8_t which, uint8_t a, uint8_t b, int32_t &r,
                                       int32_t &c) {
    const std::vector<TVDTableItemInfo *> tables = Tables();
    if (tables.empty()) {
        return nullptr;
    }
    TVDTableItemInfo &t = *tables[which % tables.size()];
    // A table in a closed cell lies in no editable document: its changes are not recorded for
    // undo (the nearest table in an editable document reports them).
    if (FDeepTables) {
        const std::vector<TVDTableItemInfo *> open = W.Tables(false);
        if (std::find(open.begin(), open.end(), &t) == open.end()) {
            Unrecorded();
        }
    }
    r = a % t.GetRowCount();
    c = b % t.GetColCount();
    NoteCellInUse(t, r, c);
    return &t;
}

void TProgram::TableOp() {
    const uint8_t which = B(), kind = B(), a = B(), b = B(), d = B();
    int32_t r = 0, c = 0;
    TVDTableItemInfo *chosen = ChosenCell(which, a, b, r, c);
    if (!chosen) {
        return;
    }
    TVDTableItemInfo &t = *chosen;
    if (kind % 24 < 12) {
        TableSelection(t, kind % 24, r, c, d);
    } else {
        TableCells(t, kind % 24 - 12, r, c, d);
    }
}

// Operations on the selected cells, the selection and the cell editor.
void TProgram::TableSelection(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c, uint8_t d) {
    switch (kind) {
    case 0:
        t.InsertRowsAbove(1 + d % 2);
        break;
    case 1:
        t.InsertRowsBelow(1 + d % 2);
        break;
    case 2:
        t.InsertColsLeft(1 + d % 2);
        break;
    case 3:
        t.InsertColsRight(1 + d % 2);
        break;
    case 4:
        t.DeleteSelectedRows();
        break;
    case 5:
        t.DeleteSelectedCols();
        break;
    case 6:
        t.MergeSelectedCells(d & 1);
        break;
    case 7:
        t.UnmergeSelectedCells(d & 1, d & 2);
        break;
    case 8:
        if (d & 1) {
            t.SplitSelectedCellsVertically(1 + d / 2 % 3);
        } else {
            t.SplitSelectedCellsHorizontally(1 + d / 2 % 3);
        }
        break;
    case 9:
        if (t.GetCells(r, c)) {
            t.EditCell(r, c);
        }
        break;
    case 10:
        t.CloseInplaceEditor(d & 1);
        break;
    default:
        if (d & 1) {
            t.SelectRows(r, 1 + (d / 2) % (t.GetRowCount() - r));
        } else {
            t.SelectCols(c, 1 + (d / 2) % (t.GetColCount() - c));
        }
        break;
    }
}

// Operations on cells by position.
void TProgram::TableCells(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c, uint8_t d) {
    const int32_t rows = t.GetRowCount(), cols = t.GetColCount();
    switch (kind) {
    case 0:
        t.Select(r, c, (d % 3) % (rows - r), (d / 3 % 3) % (cols - c));
        break;
    case 1:
        // The table's clean-ups; older programs all deselect.
        if (d % 3 == 0) {
            t.Deselect();
        } else if (d % 3 == 1) {
            t.DeleteEmptyRows();
        } else {
            t.DeleteEmptyCols();
        }
        break;
    case 2:
        t.MergeCells(r, c, 1 + (d % 3) % (cols - c), 1 + (d / 3 % 3) % (rows - r), d & 0x80);
        break;
    case 3:
        t.UnmergeCells(r, c, 1 + (d % 3) % (cols - c), 1 + (d / 3 % 3) % (rows - r), d & 1, d & 2);
        break;
    case 4:
        if (t.GetCells(r, c)) {
            t.SetCellColor((d & 1) ? 0xFF00 : gfx::clNone, r, c);
        }
        break;
    case 5:
        if (t.GetCells(r, c)) {
            const gfx::TBitmap picture(6, 6);
            t.SetCellBackgroundImage((d & 1) ? &picture : nullptr, r, c);
        }
        break;
    case 6:
        if (t.GetCells(r, c)) {
            const std::weak_ptr<const char> life = t.GetRows().LifeToken();
            const TCustomVDData *doc = t.GetRows().GetMainVDData();
            t.SetCellVAlign(static_cast<TVDCellVAlign>(d % 3), r, c);
            if (StaysIn(life, t, doc) && r < t.GetRowCount() && c < t.GetColCount() &&
                t.GetCells(r, c)) {
                FEdits = 2;
                t.SetCellBestWidth((d / 3 % 3) * 30, r, c);
            }
        }
        break;
    case 7:
        if (rows > 1) {
            t.DeleteRows(r, 1 + (d % 2) % (rows - r), d & 2);
        }
        break;
    case 8:
        if (cols > 1) {
            t.DeleteCols(c, 1 + (d % 2) % (cols - c), d & 2);
        }
        break;
    case 9:
        t.InsertRows(r + (d & 1), 1, (d & 2) ? r : -1, d & 4);
        break;
    case 10:
        t.InsertCols(c + (d & 1), 1, (d & 2) ? c : -1, d & 4);
        break;
    default: {
        const std::weak_ptr<const char> life = t.GetRows().LifeToken();
        if (t.StartSelecting(r, c, true) && Alive(life) && r < t.GetRowCount() &&
            c < t.GetColCount()) {
            t.Select(r, c, (d % 3) % (t.GetRowCount() - r), (d / 3 % 3) % (t.GetColCount() - c));
        }
        break;
    }
    }
}

// The open cell's table: a new one inserted at the caret (inner bit 0 set, or when the cell
// holds none), else the first in the cell; then its cell (inner >> 1 & 3, inner >> 3 & 3)
// opened. With no cell open, cell (at & 15, at >> 4) of a table of the main document opens first.
void TProgram::Nest() {
    const uint8_t which = B(), at = B(), inner = B();
    if (W.Chain().size() == 1) {
        const std::vector<TVDTableItemInfo *> tables = Tables();
        if (tables.empty()) {
            return;
        }
        TVDTableItemInfo &t = *tables[which % tables.size()];
        const int32_t r = (at & 15) % t.GetRowCount(), c = (at >> 4) % t.GetColCount();
        if (!t.GetCells(r, c)) {
            return;
        }
        NoteCellInUse(t, r, c);
        t.EditCell(r, c);
        Settle();
        if (W.Chain().size() == 1) {
            return;
        }
    }
    TCustomViziVoduEdit &cell = W.Innermost();
    TCustomVDData &doc = cell.GetVDData();
    TVDTableItemInfo *nested = nullptr;
    for (int32_t i = 0; i < doc.ItemCount() && !nested; ++i) {
        nested = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i));
    }
    if (!nested || (inner & 1)) {
        auto table = TVDTableItemInfo::CreateEx(2, 2, &cell.GetEditVDData());
        FillCells(*table, "m");
        nested = table.get();
        cell.InsertItem(u"", std::move(table));
        Settle();
    }
    // A handler of the insertion may have closed the cell or freed the table.
    const std::vector<TVDTableItemInfo *> tables = W.Tables();
    if (std::find(tables.begin(), tables.end(), nested) == tables.end()) {
        return;
    }
    const int32_t r = (inner >> 1 & 3) % nested->GetRowCount();
    const int32_t c = (inner >> 3 & 3) % nested->GetColCount();
    if (nested->GetCells(r, c)) {
        nested->EditCell(r, c);
    }
}

// Cell, row and table setters, the deletion of partly selected cells, and the cell editor put
// away and brought back: on table which's cell (a, b) (its row), as kind says, with argument d;
// from 12 on, TProgram::TableMore.
void TProgram::CellOp() {
    const uint8_t which = B(), kind = B(), a = B(), b = B(), d = B();
    int32_t r = 0, c = 0;
    TVDTableItemInfo *chosen = ChosenCell(which, a, b, r, c);
    if (!chosen) {
        return;
    }
    TVDTableItemInfo &t = *chosen;
    const bool cell = t.GetCells(r, c) != nullptr;
    if (kind % 17 >= 12) {
        TableMore(t, kind % 17, r, c, d);
        return;
    }
    switch (kind % 12) {
    case 0:
        if (cell) {
            t.SetCellBestHeight((d % 4) * 15, r, c);
        }
        break;
    case 1:
        if (cell) {
            t.SetCellRotation(TVDDocRotation(d % 4), r, c);
        }
        break;
    case 2:
        if (cell) {
            TVDTableCellOptions options;
            if (d & 1) {
                options.Include(vdtcoReverseLineOrder);
            }
            if (d & 2) {
                options.Include(vdtcoUseVerticalFonts);
            }
            t.SetCellOptions(options, r, c);
        }
        break;
    case 3:
        if (cell) {
            t.SetCellVisibleBorders(d & 1, d & 2, d & 4, d & 8, r, c);
        }
        break;
    case 4:
        if (cell && (d & 1)) {
            t.SetCellBorderColor((d & 2) ? 0xFF : gfx::clNone, r, c);
        } else if (cell) {
            t.SetCellBorderLightColor((d & 2) ? 0xFF0000 : gfx::clNone, r, c);
        }
        break;
    case 5:
        if (cell && (d & 1)) {
            t.SetCellOpacity((d & 2) ? 40000 : 100000, r, c);
        } else if (cell) {
            t.SetCellBackgroundStyle(TVDItemBackgroundStyle(d / 2 % 4), r, c);
        }
        break;
    case 6:
        if (d % 3 == 0) {
            t.SetRowVAlign(TVDCellVAlign(d / 3 % 4), r);
        } else if (d % 3 == 1) {
            t.SetRowPageBreakBefore(d & 8, r);
        } else {
            t.SetRowKeepTogether(d & 8, r);
        }
        break;
    case 7:
        TableWide(t, d, b);
        break;
    case 8:
        // It asks the editor's leave (CanChange), as the editor's own deletions do.
        FReadOnly = W.Main().GetReadOnly();
        t.DeletePartiallySelected();
        break;
    case 9:
        if (d & 1) {
            t.RestoreInplace();
        } else {
            t.SaveInplace();
        }
        break;
    case 10:
        if (cell && (d & 1)) {
            t.SetCellHint((d & 2) ? u"hint" : u"", r, c);
        } else if (cell) {
            t.SetCellTag((d & 2) ? u"tag" : u"", r, c);
        }
        break;
    default:
        if (cell) {
            // Negative: a percentage of the table's width.
            t.SetCellBestWidth(int32_t(d % 5) * 25 - 50, r, c);
        }
        break;
    }
}

// kind 12 a field the table keeps outside the undo lists (d % 4: its options, its printing
// options, the separators its text is written with, its background picture's file), the
// document formatted again; 13 its background style, or the cell's background picture's file;
// 14 a string property of the cell written outside the undo lists; 15 the row resized to d
// pixels; 16 with cells selected, an arrow key on the table (d % 4), the selection's queries
// read; d & 4 instead: the formatting of another table of the same grid (else its own) read
// into it through a stream, or (d & 8) the first other table's properties taken; d & 16
// instead: the calls of TProgram::TableRest (d >> 5).
void TProgram::TableMore(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c, uint8_t d) {
    switch (kind) {
    case 12:
        // Fields set outside the editor: no change is reported.
        FEdit = false;
        Unrecorded();
        switch (d % 4) {
        case 0: {
            TVDTableOptions options = VDTableDefaultOptions;
            for (int bit = 0; bit < 4; ++bit) {
                if (d & (4 << bit)) {
                    options.Set(TVDTableOption(3 * bit + 2),
                                !options.Contains(TVDTableOption(3 * bit + 2)));
                }
            }
            t.SetTableOptions(options);
            break;
        }
        case 1: {
            TVDTablePrintOptions options;
            for (int bit = 0; bit < 4; ++bit) {
                if (d & (4 << bit)) {
                    options.Include(TVDTablePrintOption(bit));
                }
            }
            t.SetPrintOptions(options);
            break;
        }
        case 2:
            t.SetTextRowSeparator((d & 4) ? u"\r\n--\r\n" : u"");
            t.SetTextColSeparator((d & 8) ? u" | " : u"\t");
            break;
        default:
            t.SetBackgroundImageFileName((d & 4) ? u"table-background.png" : u"");
            break;
        }
        W.Main().Format();
        break;
    case 13:
        if (d & 1) {
            t.SetBackgroundStyle(TVDItemBackgroundStyle(d / 2 % 4));
        } else if (t.GetCells(r, c)) {
            t.SetCellBackgroundImageFileName((d & 2) ? u"cell-background.png" : u"", r, c);
        }
        break;
    case 14:
        if (t.GetCells(r, c)) {
            FEdit = false;
            Unrecorded();
            static const char16_t *const names[] = {u"Hint", u"Tag", u"BackgroundImageFileName"};
            t.WriteCellStrProperty(r, c, names[d % 3], (d & 4) ? u"written" : u"");
            W.Main().Format();
        }
        break;
    case 15:
        t.ResizeRow(r, d);
        break;
    default:
        if (d & 0x10) {
            TableRest(t, d >> 5, r, c);
            break;
        }
        if (d & 4) {
            FEdit = false;
            Unrecorded();
            W.PristineStyles = false;
            // Formatting describes one grid: another table's is read only when its grid is the
            // same (else the table's own is read back), its properties from the first other.
            TVDTableItemInfo *source = &t;
            for (TVDTableItemInfo *other : Tables()) {
                if (other == &t) {
                    continue;
                }
                if (d & 8) {
                    t.AssignProperties(*other);
                    break;
                }
                if (other->GetRowCount() == t.GetRowCount() &&
                    other->GetColCount() == t.GetColCount()) {
                    source = other;
                    break;
                }
            }
            if ((d & 8) == 0) {
                TVDMemoryStream stream;
                source->SaveFormattingToStream(stream);
                // The -1 that opens an item's formatting is read by the list of draw items
                // that holds it, before the item reads the rest.
                stream.SetPosition(4);
                t.LoadFormattingFromStream(stream);
            }
            W.Main().Format();
            break;
        }
        {
            // Asking whether the cell may be edited asks the application, whose handler may
            // free the table.
            const std::weak_ptr<const char> life = t.GetRows().LifeToken();
            (void)t.CanEditCell(r, c);
            if (!Alive(life)) {
                break;
            }
        }
        (void)t.CanMergeSelectedCells(true);
        (void)t.CanDeletePartiallySelected();
        (void)t.HasChosenSelection();
        (void)t.IsInsideSelection();
        (void)t.GetIntegerProperty(vdtiRowBandSize);
        static const uint16_t arrows[] = {ui::VK_LEFT, ui::VK_UP, ui::VK_RIGHT, ui::VK_DOWN};
        t.KeyDown(arrows[d % 4], d & 8);
        W.Innermost().Invalidate();
        break;
    }
}

// The table's calls an application makes outside the editor's commands, as kind says: 0 its
// queries, with rows past either end (they change nothing); 1 stored column widths laid out and
// taken away again; 2 its lengths converted to twips and back; 3 its cells' text and paragraph
// styles all renumbered to style 0 and back; 4 the focus moved through its cells' controls, set
// on cell (r, c), put on the first control and cleared; 5 the main editor's soft page breaks
// shown where the printing component (TOp::Print) cut its pages, then cleared; from 6 on the
// two rows after row r inserted and filled outside the undo lists, the filling recorded.
void TProgram::TableRest(TVDTableItemInfo &t, uint8_t kind, int32_t r, int32_t c) {
    const int32_t rows = t.GetRowCount();
    switch (kind) {
    case 0: {
        FEdit = false;
        const std::string before = W.NativeBytes();
        for (int32_t row : {-2, -1, 0, r, rows - 1, rows, rows + 1}) {
            (void)t.GetSoftPageBreakDY(row);
            (void)t.IsRowBoundaryClear(row);
            (void)t.HasPageBreakBefore(row, -1);
            (void)t.HasPageBreakBefore(-1, row);
            (void)t.HasPageBreakBefore(row, row + 1);
        }
        (void)t.GetWidth(W.Main().GetStyle());
        (void)t.GetHeight(W.Main().GetStyle());
        (void)t.GetHorzFramingWidth();
        (void)t.GetStreamSaveInfo();
        (void)t.IsSemiTransparentBackground();
        rtl::UnicodeString value;
        for (int p = 0; p <= VDExtraItemStrPropertyLast + 1; ++p) {
            (void)t.GetExtraStrProperty(TVDExtraItemStrProperty(p), value);
        }
        if (W.NativeBytes() != before) {
            Fail("the table's queries changed the document");
        }
        break;
    }
    case 1: {
        // Stored widths are not saved: kept, they would lay the table out unlike its bytes.
        FEdit = false;
        auto widths = std::make_unique<TVDTableStoredColWidths>();
        widths->ppxDevice = 192;
        widths->TableWidth = 100 + 20 * c;
        for (int32_t col = 0; col < t.GetColCount(); ++col) {
            widths->ColWidths.Add(30 + 10 * ((col + r) % 3));
        }
        const std::weak_ptr<const char> life = t.GetRows().LifeToken();
        t.SetStoredColWidths(std::move(widths));
        W.Main().Format();
        W.PaintAndScroll();
        if (Alive(life)) {
            t.SetStoredColWidths(nullptr);
            W.Main().Format();
        }
        break;
    }
    case 2:
        FEdit = false;
        Unrecorded();
        t.ConvertToDifferentUnits(vdstuTwips, W.Main().GetStyle(), r & 1);
        t.ConvertToDifferentUnits(vdstuPixels, W.Main().GetStyle(), r & 1);
        W.Main().Format();
        break;
    case 3: {
        // Renumbered and back, as undo does it: the old numbers collected and given back.
        FEdit = false;
        TVDStyle &style = *W.Main().GetStyle();
        TVDIntegerList toZero, oldText, oldPara;
        const int32_t count =
            std::max(style.GetTextStyles().GetCount(), style.GetParaStyles().GetCount());
        for (int32_t i = 0; i < count; ++i) {
            toZero.Add(0);
        }
        int32_t index = 0;
        t.ChangeTextStyles(&toZero, nullptr, &oldText, index);
        index = 0;
        t.ChangeParagraphStyles(&toZero, nullptr, &oldPara, index);
        index = 0;
        t.ChangeTextStyles(nullptr, &oldText, nullptr, index);
        index = 0;
        t.ChangeParagraphStyles(nullptr, &oldPara, nullptr, index);
        W.Main().Format();
        break;
    }
    case 4: {
        FEdit = false;
        TCustomVDData *top = nullptr;
        int32_t topItemNo = -1;
        const bool forward = (r + c) % 2 == 0;
        if (t.MoveFocus(forward, top, topItemNo)) {
            (void)t.MoveFocus(forward, top, topItemNo);
        }
        if (t.GetCells(r, c)) {
            t.SetFocusedCell(r, c, topItemNo, dynamic_cast<TCustomVDFormattedData *>(top));
        }
        ui::TControl *control = nullptr;
        for (int32_t row = 0; row < rows && !control; ++row) {
            for (int32_t col = 0; col < t.GetColCount() && !control; ++col) {
                TVDTableCellData *cell = t.GetCells(row, col);
                for (int32_t i = 0; cell && i < cell->ItemCount() && !control; ++i) {
                    if (auto *item = dynamic_cast<TVDControlItemInfo *>(cell->GetItem(i))) {
                        control = item->GetControl();
                    }
                }
            }
        }
        (void)t.AdjustFocusToControl(control ? control : &W.Main(), top, topItemNo);
        t.ClearFocus();
        W.Innermost().Invalidate();
        break;
    }
    case 5: {
        // Soft page breaks shown where the printing component cut the pages (a page break in
        // a table lies at the top of its row), then taken away.
        FEdit = false;
        TViziVoduEdit &main = W.Main();
        if (!W.Print || !W.Print->GetReady() || W.Print->GetSourceViziVodu() != &main) {
            break;
        }
        const TVDOptions options = main.GetOptions();
        TVDOptions shown = options;
        shown.Include(vdoShowPageBreaks);
        main.SetOptions(shown);
        main.AssignSoftPageBreaks(W.Print.get());
        W.PaintAndScroll();
        main.ClearSoftPageBreaks();
        main.SetOptions(options);
        break;
    }
    default: {
        const std::weak_ptr<const char> life = t.GetRows().LifeToken();
        const TCustomVDData *doc = t.GetRows().GetMainVDData();
        const int32_t row = std::min(r + 1, rows);
        FEdits = 2;
        t.InsertRows(row, 2, -1, false);
        // Only new rows are filled: a read-only editor or a handler may have refused them. A
        // handler of the insertion's report that made the editor read-only leaves them empty
        // too: the filling would go in unrecorded and unlaid out, as the table's record of it
        // (DoAfterFillingRows) is refused in a read-only editor; so does one that closed the
        // cell around the table, in whose closed cell the record would not be made.
        if (!StaysIn(life, t, doc) || t.GetRowCount() != rows + 2 || W.Main().GetReadOnly()) {
            break;
        }
        for (int32_t filled = row; filled < row + 2; ++filled) {
            for (int32_t col = 0; col < t.GetColCount(); ++col) {
                if (TVDTableCellData *cell = t.GetCells(filled, col)) {
                    cell->AddNL(u"filled", 0, 0);
                }
            }
        }
        t.DoAfterFillingRows(row, 2);
        break;
    }
    }
}

// A table-wide property (kind) given value, each as one undoable step (the cell padding as two).
void TProgram::TableWide(TVDTableItemInfo &t, uint8_t kind, uint8_t value) {
    switch (kind % 12) {
    case 0:
        t.SetColor(TVDTableColorProperty(value % 15), (value & 16) ? gfx::clNone : 0xC0C0C0);
        break;
    case 1:
        t.SetBorderWidth(value % 4);
        break;
    case 2:
        t.SetBorderStyle(TVDTableBorderStyle(value % 5));
        break;
    case 3:
        t.SetCellBorderWidth(value % 4);
        break;
    case 4:
        if (value & 1) {
            t.SetCellHSpacing(int32_t(value % 5) - 1);
        } else {
            t.SetCellVSpacing(int32_t(value % 5) - 1);
        }
        break;
    case 5:
        // Two changes, the horizontal padding's and the vertical one's: a report each.
        FEdits = 2;
        t.SetCellPadding(value % 12);
        break;
    case 6:
        if (value & 1) {
            t.SetHRuleWidth(value % 3);
        } else {
            t.SetVRuleWidth(value % 3);
        }
        break;
    case 7:
        if (value & 1) {
            t.SetHOutermostRule(value & 2);
        } else {
            t.SetVOutermostRule(value & 2);
        }
        break;
    case 8:
        t.SetBestWidth(int32_t(value % 5) * 60 - 60);
        break;
    case 9:
        if (value % 3 == 0) {
            t.SetHeadingRowCount(value / 3 % 3);
        } else if (value % 3 == 1) {
            t.SetRowBandSize(value / 3 % 3);
        } else {
            t.SetColBandSize(value / 3 % 3);
        }
        break;
    case 10:
        if (value & 1) {
            t.SetOpacity((value & 2) ? 50000 : 100000);
        } else {
            t.SetTableVisibleBorders(value & 2, value & 4, value & 8, value & 16);
        }
        break;
    default:
        if (value & 1) {
            t.SetBorderVSpacing(value % 6);
        } else {
            t.SetBorderHSpacing(value % 6);
        }
        break;
    }
}

} // namespace wbfuzz::editorops
