// RTF tables into table items: the parser's table events, the rows collected while a table is
// open, and the end of a table (nested tables are entries of the same stack).
#include "vizivodu/formats/rtf/build/VDRTFProps_Tables.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/Exceptions.h"

namespace vizivodu {

TVDRTFReaderProperties::TVDRTFReaderProperties() = default;
TVDRTFReaderProperties::~TVDRTFReaderProperties() = default;

void TVDRTFReaderProperties::ReaderTable(TVDRTFTableEventKind kind, bool &processed) {
    if (kind != vdf_tbl_TableStart && !TableOpenHere()) {
        // No table here to end. A table a note lies in stays open while the note is read (its
        // end would free the cell that holds the note), and the reader is told so.
        processed = FTables.empty();
        return;
    }
    processed = true;
    switch (kind) {
    case vdf_tbl_TableStart:
        StartTable();
        break;
    case vdf_tbl_CellEnd:
        TableCellEnd();
        break;
    case vdf_tbl_RowEnd:
        FinishTableRow();
        break;
    default:
        if (kind == vdf_tbl_TableEnd && !FTables.back()->RowFinished) {
            // Text of the open row follows: the table goes on.
            processed = false;
            break;
        }
        EndTable(kind);
        break;
    }
}

std::unique_ptr<TVDTableItemInfo>
TVDRTFReaderProperties::NewCollectedRow(TCustomVDData *mainVDData) {
    auto row = std::make_unique<TVDTableItemInfo>(1, 1, mainVDData);
    row->SetBuildingOutsideDocument();
    row->BeforeLoading(vdlfRTF);
    row->GetCells(0, 0)->Clear();
    return row;
}

void TVDRTFReaderProperties::StartTable() {
    auto entry = std::make_unique<TTableSubDataInfo>();
    entry->PrevVDData = FCurrentVDData;
    entry->ParentRow = FCurrentRow;
    entry->ParentCol = FCurrentCol;
    TakeSectionPageBreak(*FCurrentVDData);
    if (FPageBreak && FPageBreakVDData == FCurrentVDData) {
        entry->PageBreakBefore = true;
        FPageBreak = false;
    }
    entry->BookmarkName = std::move(FBookmarkName);
    FBookmarkName.clear();
    // A row kept from a table ended by its last row already holds the new table's first cell.
    entry->lastrow =
        FLastRowForNewTable ? std::move(FLastRowForNewTable) : NewCollectedRow(FCurrentVDData);
    FCurrentRow = FCurrentCol = 0;
    FCurrentVDData = entry->lastrow->GetCells(0, 0);
    FTables.push_back(std::move(entry));
}

void TVDRTFReaderProperties::TableCellEnd() {
    if (FTables.back()->IsLastRow) {
        FTables.back()->IsLastRow = false;
        EndTable(vdf_tbl_TableLastRowEnd);
        StartTable();
    }
    TTableSubDataInfo &t = *FTables.back();
    if (!FReader->CharProps().FHidden) {
        t.Hidden = false;
    }
    if (FCurrentVDData->ItemCount() == 0) {
        // An empty cell holds an empty paragraph.
        const bool unicode = FUnicodeMode == vdruOnlyUnicode;
        AddTextRun({}, unicode, rtf_ts_NewPara);
    }
    ++t.CellEnds;
    // Cells beyond the limit of a row's cell definitions add their text to the last cell.
    if (FCurrentCol + 1 >= int32_t(TVDRTFRowProperties::MaxCells)) {
        return;
    }
    ++FCurrentCol;
    if (t.lastrow->GetColCount() <= FCurrentCol) {
        t.lastrow->GetRows().Get(0)->Add(); // the row's grid of one row needs no checks
    }
    FCurrentVDData = t.lastrow->GetCells(0, FCurrentCol);
    FCurrentVDData->Clear();
}

namespace {

// Only empty text: what an empty cell holds.
bool HoldsNothing(TCustomVDData &cell) {
    for (int32_t i = 0; i < cell.ItemCount(); ++i) {
        if (!cell.GetItem(i)->IsText() || !cell.GetItemTextW(i).empty()) {
            return false;
        }
    }
    return true;
}

} // namespace

void TVDRTFReaderProperties::FinishTableRow() {
    TTableSubDataInfo &t = *FTables.back();
    if (!FReader->CharProps().FHidden) {
        t.Hidden = false;
    }
    TRTFCollectedRow row;
    row.Props = FReader->RTFState().RowProps();
    const int32_t cols = t.lastrow->GetColCount();
    int32_t count = std::min(t.CellEnds, cols);
    if (count < cols && t.lastrow->GetCells(0, count)->ItemCount() > 0) {
        ++count; // text after the last cell end is kept as one more cell
    }
    // Empty cells past the row's definitions add no column (LibreOffice ends a cell holding a
    // nested table twice): only text there is kept, in cells of their own.
    const auto defined = int32_t(row.Props.FCellProps.size());
    while (defined > 0 && count > defined && HoldsNothing(*t.lastrow->GetCells(0, count - 1))) {
        --count;
    }
    row.CellCount = count;
    row.PageBreakBefore = t.PageBreakBefore;
    row.Cells = std::move(t.lastrow);
    t.Rows.push_back(std::move(row));
    t.RowFinished = true;
    t.CellEnds = 0;
    t.IsLastRow = t.Rows.back().Props.FLastRow;
    t.PageBreakBefore = false;
    ++FCurrentRow;
    FCurrentCol = 0;
    t.lastrow = NewCollectedRow(t.PrevVDData);
    FCurrentVDData = t.lastrow->GetCells(0, 0);
}

void TVDRTFReaderProperties::MarkTableRowUnfinished(const TCustomVDData &doc) {
    if (!FTables.empty() && &doc != FTables.back()->PrevVDData) {
        FTables.back()->RowFinished = false;
    }
}

void TVDRTFReaderProperties::EndTable(TVDRTFTableEventKind kind) {
    std::unique_ptr<TTableSubDataInfo> entry = std::move(FTables.back());
    FTables.pop_back();
    // A page break waiting inside the table waits for the document below, after the table.
    const bool pageBreak = FPageBreak;
    FPageBreak = false;
    FCurrentVDData = entry->PrevVDData;
    FCurrentRow = entry->ParentRow;
    FCurrentCol = entry->ParentCol;
    std::unique_ptr<TVDTableItemInfo> table;
    if (!entry->Rows.empty()) {
        table = BuildTable(*entry);
    }
    if (table) {
        table->Hidden = entry->Hidden;
        const rtl::UnicodeString pending = std::move(FBookmarkName);
        FBookmarkName = std::move(entry->BookmarkName);
        InsertRTFItem({}, std::move(table), rtf_ts_NewPara);
        FBookmarkName = pending;
    }
    if (kind == vdf_tbl_TableLastRowEnd) {
        FLastRowForNewTable = std::move(entry->lastrow);
    } else if (!entry->RowFinished && PlacingInTarget(*FCurrentVDData)) {
        MoveRowTextToTarget(*entry->lastrow);
    } else if (!entry->RowFinished) {
        // Text of a row that never ended stays in the document, every cell of it in order;
        // its list markers, sequences and page fields join the document's lists as items the
        // reader places do (else removing them later finds them in no list).
        const int32_t first = FCurrentVDData->ItemCount();
        for (int32_t c = 0; c < entry->lastrow->GetColCount(); ++c) {
            FCurrentVDData->DrainFrom(entry->lastrow->GetCells(0, c));
        }
        const bool reachesLists = !TableOpenHere();
        // Draining listed each item after the last listed one before it, before a nested table
        // among them listed its cells' items: they join again in document order.
        for (int32_t i = first; reachesLists && i < FCurrentVDData->ItemCount(); ++i) {
            FCurrentVDData->DoOnDeleteSpecialItem(*FCurrentVDData->GetItem(i), false);
        }
        for (int32_t i = first; i < FCurrentVDData->ItemCount(); ++i) {
            TCustomVDItemInfo &item = *FCurrentVDData->GetItem(i);
            if (reachesLists) {
                item.AfterLoading(vdlfRTF); // a nested table's cells register their items
            }
            if (item.StyleNo < 0) {
                FCurrentVDData->DoOnAddSpecialItem(i);
            }
        }
    }
    if (pageBreak) {
        FPageBreak = true;
        FPageBreakVDData = FCurrentVDData;
    }
}

bool TVDRTFReaderProperties::TableOpenHere() const {
    return int32_t(FTables.size()) > (FNotes.empty() ? 0 : FNotes.back().TablesAtStart);
}

void StopUnlessStillPlaced(TCustomVDData &doc, int32_t index, const TCustomVDItemInfo *item,
                           int32_t &lastMarkerIndex, int32_t &lastNoteRefIndex,
                           std::vector<std::unique_ptr<TTableSubDataInfo>> &tables) {
    if (index < doc.ItemCount() && doc.GetItem(index) == item) {
        return;
    }
    lastMarkerIndex = lastNoteRefIndex = -1;
    while (!tables.empty()) {
        tables.pop_back();
    }
    throw rtl::Exception(u"The document was changed while it was read");
}

void TVDRTFReaderProperties::CloseOpenTables() {
    while (!FTables.empty()) {
        EndTable(vdf_tbl_TableForcedEnd);
    }
}

} // namespace vizivodu
