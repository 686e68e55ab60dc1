// The whole-document invariants, walked over the document tree.
#include "vizivodu/VDConsistency.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <functional>
#include <set>
#include <string>

namespace vizivodu {

namespace {

using TFault = std::string;

std::string At(int32_t itemNo) {
    return "item " + std::to_string(itemNo);
}

// Draw items name items in order, each within its item's text, and every item with draw items
// names its first. An unformatted document (no draw items) is left alone.
TFault CheckDrawItems(TCustomVDFormattedData &doc) {
    const TVDDrawLines &lines = doc.DrawItems;
    if (lines.Count() == 0) {
        return {};
    }
    const int32_t items = doc.ItemCount();
    // No item has the number -1, so the first draw item always counts as the start of a new item
    // in the DrawItemNo check below.
    int32_t previous = -1;
    for (int32_t d = 0; d < lines.Count(); ++d) {
        const TVDDrawLineInfo &line = *lines[d];
        const std::string here = "draw item " + std::to_string(d);
        // Must come first: the checks after it pass ItemNo to GetItem.
        if (line.ItemNo < 0 || line.ItemNo >= items) {
            return here + " names item " + std::to_string(line.ItemNo) + " of " +
                   std::to_string(items);
        }
        if (line.ItemNo < previous) {
            return here + " goes back to item " + std::to_string(line.ItemNo);
        }
        // Item numbers never go back, so a change of number marks an item's first draw item. With
        // draw items on items 0, 0, 1, item 0 must name draw item 0 and item 1 must name 2. An
        // item that has no draw items is not looked at here.
        if (line.ItemNo != previous && doc.GetItem(line.ItemNo)->DrawItemNo != d) {
            return At(line.ItemNo) + " names draw item " +
                   std::to_string(doc.GetItem(line.ItemNo)->DrawItemNo) + ", its first is " +
                   std::to_string(d);
        }
        // Offs counts from 1. In a text of 10 characters, Offs 8 with Length 3 ends at 10 and
        // passes, while Length 4 would end at 11 and fail. Items with a negative StyleNo and draw
        // items of no length are not measured.
        if (doc.GetItem(line.ItemNo)->StyleNo >= 0 && line.Length > 0 &&
            (line.Offs < 1 || line.Offs + line.Length - 1 > doc.ItemLength(line.ItemNo))) {
            return here + " reaches past the text of " + At(line.ItemNo);
        }
        previous = line.ItemNo;
    }
    return {};
}

// The checkpoint chain: linked both ways, over items of this document that name it.
TFault CheckCheckpoints(TCustomVDData &doc) {
    // Holding the addresses of the document's items lets a checkpoint's ItemInfo be looked up
    // without reading through it. Only after that test is ItemInfo->Checkpoint read.
    std::set<const TCustomVDItemInfo *> live;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        live.insert(doc.GetItem(i));
    }
    // The checkpoints passed so far: used to notice one met twice, and after the walk to find
    // items whose checkpoint is not in the chain.
    std::set<const TVDCPInfo *> chained;
    const TVDCPInfo *prev = nullptr;
    for (const TVDCPInfo *cp = doc.FirstCP; cp; cp = cp->Next) {
        // prev is the checkpoint the walk came from, so the first one must have a null Prev.
        if (cp->Prev != prev) {
            return "the checkpoint chain is broken before \"" + rtl::Utf16ToUtf8(cp->Name) + "\"";
        }
        if (!chained.insert(cp).second) {
            return "the checkpoint chain runs in a circle";
        }
        if (!live.count(cp->ItemInfo)) {
            return "checkpoint \"" + rtl::Utf16ToUtf8(cp->Name) +
                   "\" is on no item of its document";
        }
        if (cp->ItemInfo->Checkpoint != cp) {
            return "checkpoint \"" + rtl::Utf16ToUtf8(cp->Name) +
                   "\" has an item that names another";
        }
        prev = cp;
    }
    // For an empty chain prev is still null, and LastCP must then be null as well.
    if (doc.LastCP != prev) {
        return "the last checkpoint is not the chain's end";
    }
    // The walk above went from checkpoints to items; this goes the other way and finds a
    // checkpoint that an item holds but the chain does not reach.
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (doc.GetItem(i)->Checkpoint && !chained.count(doc.GetItem(i)->Checkpoint)) {
            return At(i) + " has a checkpoint outside the chain";
        }
    }
    return {};
}

// Each cell adds one to every position it spans, and in the end every position must hold exactly
// 1. In a 2 x 2 table whose cell (0, 0) has a column span of 2, position (0, 1) must be null: a
// cell there would make the count 2, and a null that no span reaches leaves it 0.
TFault CheckGrid(const TVDTableItemInfo &table) {
    const int32_t rows = table.GetRowCount();
    const int32_t cols = table.GetColCount();
    std::vector<int> covered(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0);
    for (int32_t r = 0; r < rows; ++r) {
        const TVDTableRow &row = *table.GetRows().Get(r);
        // Checked before the columns are read, as row.Get(c) below runs to the table's column
        // count.
        if (row.GetCount() != cols) {
            return "row " + std::to_string(r) + " has " + std::to_string(row.GetCount()) +
                   " positions, not " + std::to_string(cols);
        }
        for (int32_t c = 0; c < cols; ++c) {
            const TVDTableCellData *cell = row.Get(c);
            const std::string here = "cell (" + std::to_string(r) + ", " + std::to_string(c) + ")";
            // A null position is no fault in itself; the count at the end tells whether another
            // cell's span covers it.
            if (!cell) {
                continue;
            }
            // The spans must be known to stay in the grid before they are counted, or the index
            // into covered could run past its end.
            if (cell->GetColSpan() < 1 || cell->GetRowSpan() < 1 || r + cell->GetRowSpan() > rows ||
                c + cell->GetColSpan() > cols) {
                return here + " reaches outside the grid";
            }
            if (cell->FList != &row) {
                return here + " does not know its row";
            }
            for (int32_t rr = r; rr < r + cell->GetRowSpan(); ++rr) {
                for (int32_t cc = c; cc < c + cell->GetColSpan(); ++cc) {
                    ++covered[static_cast<size_t>(rr * cols + cc)];
                }
            }
        }
    }
    for (size_t i = 0; i < covered.size(); ++i) {
        // Turns the row-by-row index back into a position: with 3 columns, index 5 is (1, 2).
        if (covered[i] != 1) {
            return "position (" + std::to_string(i / size_t(cols)) + ", " +
                   std::to_string(i % size_t(cols)) + ") is covered " + std::to_string(covered[i]) +
                   " times";
        }
    }
    return {};
}

// What the walk gathers over the whole tree, to compare with the lists afterwards.
struct TWalk {
    // Sets, so that a list which several documents of the tree return is kept, and later checked,
    // once.
    std::set<const TCustomVDItemInfo *> Markers, Notes;
    std::set<TVDMarkerList *> MarkerLists;
    std::set<TVDSeqList *> SeqLists;
};

// Declared ahead because the walk is recursive: a document's items lead to table cells and note
// texts, which are documents themselves.
TFault CheckDocument(TCustomVDData &doc, TWalk &walk);

TFault CheckTable(TVDTableItemInfo &table, TWalk &walk) {
    // The grid goes first, since the loops below take every row to have GetColCount() positions.
    if (TFault f = CheckGrid(table); !f.empty()) {
        return f;
    }
    int32_t editedRow = -1, editedCol = -1;
    // The editor must name this table as its own, and its cell must be the one at the row and
    // column that GetEditedCell gave.
    if (TVDTableInplaceEdit *editor = table.GetEditedCell(editedRow, editedCol)) {
        if (editor->Table() != &table || editor->Cell() != table.GetCells(editedRow, editedCol)) {
            return "the open cell editor edits another cell than the table says";
        }
    }
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            TVDTableCellData *cell = table.GetCells(r, c);
            TCustomVDData *content = cell ? cell->GetVDData() : nullptr;
            if (!content) {
                continue;
            }
            // Each level puts its place in front of the fault, so the message reads as a path from
            // the outside in, such as "item 3 > cell (0, 1) > item 0 > the note is in no sequence
            // list".
            if (TFault f = CheckDocument(*content, walk); !f.empty()) {
                return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ") > " + f;
            }
        }
    }
    return {};
}

// Checks that a marker or note is in its document's list and records both item and list in walk,
// for CheckListsHoldOnlyLiveItems to compare the other way round. Items of other kinds, tables
// apart, pass without a check.
TFault CheckItem(TCustomVDData &doc, int32_t itemNo, TWalk &walk) {
    TCustomVDItemInfo *item = doc.GetItem(itemNo);
    if (auto *marker = dynamic_cast<TVDMarkerItemInfo *>(item)) {
        TVDMarkerList *list = doc.GetMarkers(false);
        // A missing list is as much a fault as a list without the marker, because the marker
        // itself shows that there should be one.
        if (!list || list->IndexOf(marker) < 0) {
            return "the list marker is in no marker list";
        }
        walk.Markers.insert(marker);
        walk.MarkerLists.insert(list);
    }
    if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(item)) {
        TVDSeqList *seq = doc.GetSeqList(false);
        if (!seq || seq->IndexOf(note) < 0) {
            return "the note is in no sequence list";
        }
        walk.Notes.insert(note);
        walk.SeqLists.insert(seq);
        TVDNoteData &text = note->GetDocument();
        if (&text.GetNoteOwner() != note) {
            return "the note's text belongs to another note";
        }
        // A note's text is a document of its own, so its link to the tree is tested by comparing
        // absolute roots, after MainVDData is known not to be null.
        if (!text.MainVDData ||
            text.MainVDData->GetAbsoluteRootData() != doc.GetAbsoluteRootData()) {
            return "the note's text is in another document tree";
        }
        if (TFault f = CheckDocument(text, walk); !f.empty()) {
            return "note > " + f;
        }
    }
    if (auto *table = dynamic_cast<TVDTableItemInfo *>(item)) {
        return CheckTable(*table, walk);
    }
    return {};
}

// Goes depth first and stops at the first fault, so one message comes back however many faults
// there are. Documents that are not TCustomVDFormattedData have no draw items to check.
TFault CheckDocument(TCustomVDData &doc, TWalk &walk) {
    if (auto *formatted = dynamic_cast<TCustomVDFormattedData *>(&doc)) {
        if (TFault f = CheckDrawItems(*formatted); !f.empty()) {
            return f;
        }
    }
    if (TFault f = CheckCheckpoints(doc); !f.empty()) {
        return f;
    }
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (TFault f = CheckItem(doc, i, walk); !f.empty()) {
            return At(i) + " > " + f;
        }
    }
    return {};
}

// Every entry of the lists met is an item the walk met.
TFault CheckListsHoldOnlyLiveItems(const TWalk &walk) {
    // Only lists that some marker or note led to are here; a list whose document tree has no such
    // item left is not looked at.
    for (TVDMarkerList *list : walk.MarkerLists) {
        for (int32_t i = 0; i < list->Count(); ++i) {
            if (!walk.Markers.count(list->Get(i))) {
                return "marker list entry " + std::to_string(i) + " is no marker of the document";
            }
        }
    }
    for (TVDSeqList *list : walk.SeqLists) {
        for (int32_t i = 0; i < list->Count(); ++i) {
            const TCustomVDItemInfo *item = list->Get(i);
            // A sequence list may hold items other than notes. The walk does not gather those, so
            // they are passed over instead of being reported.
            if (dynamic_cast<const TCustomVDNoteItemInfo *>(item) && !walk.Notes.count(item)) {
                return "sequence list entry " + std::to_string(i) + " is no note of the document";
            }
        }
    }
    return {};
}

// The chosen item of the viewer and the cell editor it shows agree.
TFault CheckChosen(TCustomViziVodu &viewer) {
    TCustomVDItemInfo *chosen = viewer.GetChosenItem();
    ui::TWinControl *editor = viewer.InplaceEditor();
    if (!chosen) {
        return editor ? "a cell editor is open with no chosen item" : TFault();
    }
    // The item is looked for among the viewer's own top-level items, so one inside a table cell
    // does not count as found.
    if (viewer.GetVDData().GetItemNo(chosen) < 0) {
        return "the chosen item is not in the document";
    }
    auto *table = dynamic_cast<TVDTableItemInfo *>(chosen);
    // The rules below are for tables only; another chosen item passes with or without an open
    // editor.
    if (!table) {
        return {};
    }
    int32_t row = -1, col = -1;
    TVDTableInplaceEdit *cellEditor = table->GetEditedCell(row, col);
    if (!cellEditor) {
        return "a table is chosen with no cell editor";
    }
    // A viewer that shows no editor at all passes here, as long as the table has one.
    if (editor && editor != cellEditor) {
        return "the viewer shows another cell editor than the chosen table's";
    }
    return {};
}

} // namespace

// The lists can be compared only after the whole tree has been walked: until then, markers and
// notes in later cells or note texts would be missing from walk and be reported as strangers.
std::string CheckDocumentConsistency(TCustomVDData &doc) {
    TWalk walk;
    if (TFault f = CheckDocument(doc, walk); !f.empty()) {
        return f;
    }
    return CheckListsHoldOnlyLiveItems(walk);
}

// Checks the whole document first, then follows the open cell editors inwards, each being a viewer
// that may show an editor of its own. An empty string means that no fault was found.
std::string CheckViewerConsistency(TCustomViziVodu &viewer) {
    if (TFault f = CheckDocumentConsistency(viewer.GetVDData()); !f.empty()) {
        return f;
    }
    TCustomViziVodu *current = &viewer;
    for (int depth = 0; current; ++depth) {
        if (TFault f = CheckChosen(*current); !f.empty()) {
            // Depth 0 is the viewer itself, whose faults carry no prefix; the editor it shows is
            // "cell editor 1".
            return (depth ? "cell editor " + std::to_string(depth) + ": " : "") + f;
        }
        // A null editor, or one that is not itself a viewer, gives null here and ends the loop.
        auto *next = dynamic_cast<TCustomViziVodu *>(current->InplaceEditor());
        if (next) {
            if (TFault f = CheckDrawItems(next->GetVDData()); !f.empty()) {
                // next lies one level deeper than current, hence depth + 1, the same number its
                // own CheckChosen faults get in the next round.
                return "cell editor " + std::to_string(depth + 1) + " > " + f;
            }
        }
        current = next;
    }
    return {};
}

} // namespace vizivodu
