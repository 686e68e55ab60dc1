// Test support for tables: cell texts, the grid dump and rule, the special-item lists, and filled
// cells.
#include "tests/vizivodu/tables/TableTestSupport.h"

#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace vizivodu::test {

namespace {

// The special items of a document and of its tables' cells, in reading order.
struct TSpecialItems {
    std::vector<TCustomVDItemInfo *> Markers;
    std::vector<TCustomVDItemInfo *> Seqs;
    std::vector<TCustomVDItemInfo *> Fields;
    // Kept with their own type because ListsMatchDocument later enters each note's document, which
    // Collect does not.
    std::vector<TCustomVDNoteItemInfo *> Notes;

    // The tests are independent, so one item can enter several lists. Tables are entered at once
    // and recursively, which places the items of their cells before whatever follows the table;
    // covered positions have no cell and are passed over.
    void Collect(TCustomVDData &data) {
        for (int32_t i = 0; i < data.ItemCount(); ++i) {
            TCustomVDItemInfo *item = data.GetItem(i);
            if (dynamic_cast<TVDMarkerItemInfo *>(item)) {
                Markers.push_back(item);
            }
            if (dynamic_cast<TVDSeqItemInfo *>(item)) {
                Seqs.push_back(item);
            }
            if (item->GetBoolValue(vdbpIsPrintField)) {
                Fields.push_back(item);
            }
            if (auto *note = dynamic_cast<TCustomVDNoteItemInfo *>(item)) {
                Notes.push_back(note);
            }
            auto *table = dynamic_cast<TVDTableItemInfo *>(item);
            for (int32_t r = 0; table && r < table->GetRowCount(); ++r) {
                for (int32_t c = 0; c < table->GetColCount(); ++c) {
                    if (TVDTableCellData *cell = table->GetCells(r, c)) {
                        Collect(*cell->GetVDData());
                    }
                }
            }
        }
    }
};

// A null list gives an empty vector, so a document that has no list agrees with one that contains
// no such items.
template <class TList> std::vector<TCustomVDItemInfo *> Listed(TList *list) {
    std::vector<TCustomVDItemInfo *> out;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        out.push_back(list->Get(i));
    }
    return out;
}

// What a list shows for each of its items: the number and its text.
template <class TList> std::vector<std::pair<int32_t, rtl::UnicodeString>> Shown(TList *list) {
    std::vector<std::pair<int32_t, rtl::UnicodeString>> out;
    for (int32_t i = 0; list && i < list->Count(); ++i) {
        const auto *item = list->Get(i);
        // Chosen at compile time, because the discarded branch need not compile for the other
        // list's item type.
        if constexpr (std::is_same_v<TList, TVDMarkerList>) {
            out.emplace_back(item->Counter, item->DisplayString);
        } else {
            out.emplace_back(item->Counter, item->GetText());
        }
    }
    return out;
}

// The first item whose number a count of the whole list from its start changes, -1 when none;
// the numbers shown are put back afterwards.
template <class TList> int32_t FirstStaleNumber(TList *list, const TVDStyle *style) {
    // Copied before the recount, which writes its numbers and texts into the items themselves.
    const auto shown = Shown(list);
    if (!list || list->Count() == 0) {
        return -1;
    }
    list->RecalcCounters(0, style, true);
    const auto counted = Shown(list);
    for (int32_t i = 0; i < list->Count(); ++i) {
        auto *item = list->Get(i);
        // Puts back number and text together, so the check leaves the list as it found it, even
        // when it was stale.
        item->Counter = shown[size_t(i)].first;
        if constexpr (std::is_same_v<TList, TVDMarkerList>) {
            item->DisplayString = shown[size_t(i)].second;
        } else {
            item->SetText(shown[size_t(i)].second);
        }
    }
    // Number and text both have to agree. Shown numbers 1, 2, 4 against counted 1, 2, 3 give index
    // 2. The recount must not change the list's length, as counted is read for as many entries as
    // shown has.
    const auto stale = std::mismatch(shown.begin(), shown.end(), counted.begin());
    return stale.first == shown.end() ? -1 : int32_t(stale.first - shown.begin());
}

} // namespace

::testing::AssertionResult ListsMatchDocument(TCustomVDData &doc) {
    TSpecialItems present;
    present.Collect(doc);
    // Compares the item pointers in order, so a missing, extra, repeated or misplaced item fails.
    // If the message gives equal counts, the order or an item is wrong.
    if (Listed(doc.GetMarkers(false)) != present.Markers) {
        return ::testing::AssertionFailure()
               << "markers: " << Listed(doc.GetMarkers(false)).size() << " listed, "
               << present.Markers.size() << " in the document";
    }
    if (Listed(doc.GetSeqList(false)) != present.Seqs) {
        return ::testing::AssertionFailure()
               << "sequences: " << Listed(doc.GetSeqList(false)).size() << " listed, "
               << present.Seqs.size() << " in the document";
    }
    std::vector<TCustomVDItemInfo *> fields;
    if (const auto *list = doc.GetPrintFieldList(false)) {
        fields = *list;
    }
    // Both sides are sorted, so the order of print fields does not count, though a repeated one
    // still does. The sort works on a copy and leaves the document's list alone.
    std::sort(fields.begin(), fields.end());
    std::sort(present.Fields.begin(), present.Fields.end());
    if (fields != present.Fields) {
        return ::testing::AssertionFailure() << "print fields: " << fields.size() << " listed, "
                                             << present.Fields.size() << " in the document";
    }
    // A note's text keeps lists of its own.
    for (TCustomVDNoteItemInfo *note : present.Notes) {
        // Checks the note's document by the same rules, including notes inside it; each level adds
        // its own "in a note" to the message.
        if (::testing::AssertionResult own = ListsMatchDocument(note->GetDocument()); !own) {
            return ::testing::AssertionFailure() << "in a note: " << own.message();
        }
    }
    // Numbers are examined after membership, so a stale number is reported only for a list that
    // holds the right items.
    if (const int32_t i = FirstStaleNumber(doc.GetMarkers(false), doc.GetVDStyle()); i >= 0) {
        return ::testing::AssertionFailure() << "list marker " << i << " shows a stale number";
    }
    if (const int32_t i = FirstStaleNumber(doc.GetSeqList(false), doc.GetVDStyle()); i >= 0) {
        return ::testing::AssertionFailure() << "sequence item " << i << " shows a stale number";
    }
    return ::testing::AssertionSuccess();
}

// Puts "+" before each item that starts a paragraph, except the first, and joins items of one
// paragraph directly: paragraphs "a" and "b" give "a+b". Items that are not text show as "#" and
// their style number, and a cell without items gives an empty string.
std::string CellText(TCustomVDData &cell) {
    std::string out;
    for (int32_t i = 0; i < cell.ItemCount(); ++i) {
        if (i > 0) {
            out += cell.IsParaStart(i) ? "+" : "";
        }
        if (cell.GetItem(i)->IsText()) {
            out += rtl::Utf16ToUtf8(cell.GetItemText(i));
        } else {
            out += "#" + std::to_string(cell.GetItem(i)->StyleNo);
        }
    }
    return out;
}

// Must write the same format as TTableModel::Dump, separators and columns-first spans included, or
// equal grids would compare as different.
std::string DumpGrid(const TVDTableItemInfo &table) {
    std::string out;
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        if (r > 0) {
            out += " / ";
        }
        const TVDTableRow &row = *table.GetRows().Get(r);
        for (int32_t c = 0; c < row.GetCount(); ++c) {
            if (c > 0) {
                out += "|";
            }
            TVDTableCellData *cell = row.Get(c);
            if (!cell) {
                out += "-";
                continue;
            }
            out += CellText(*cell);
            if (cell->GetColSpan() > 1 || cell->GetRowSpan() > 1) {
                out += ":" + std::to_string(cell->GetColSpan()) + "x" +
                       std::to_string(cell->GetRowSpan());
            }
        }
    }
    return out;
}

::testing::AssertionResult GridRuleHolds(const TVDTableItemInfo &table) {
    // Counts how many cells cover each position and requires exactly one. The earlier checks
    // protect the later ones: rows must have equal length before positions are compared, and a
    // cell must fit the grid before its area is counted, or the index would run past the counters.
    const int32_t rows = table.GetRowCount();
    const int32_t cols = table.GetColCount();
    std::vector<int> covered(static_cast<size_t>(rows * cols), 0);
    for (int32_t r = 0; r < rows; ++r) {
        const TVDTableRow &row = *table.GetRows().Get(r);
        if (row.GetCount() != cols) {
            return ::testing::AssertionFailure()
                   << "row " << r << " has " << row.GetCount() << " positions, not " << cols;
        }
        for (int32_t c = 0; c < cols; ++c) {
            const TVDTableCellData *cell = row.Get(c);
            if (!cell) {
                continue;
            }
            if (cell->GetColSpan() < 1 || cell->GetRowSpan() < 1 || r + cell->GetRowSpan() > rows ||
                c + cell->GetColSpan() > cols) {
                return ::testing::AssertionFailure()
                       << "cell (" << r << ", " << c << ") reaches outside the grid";
            }
            // A cell refers back to the row holding it; this catches a cell moved or copied
            // between rows with the old reference left in place.
            if (cell->FList != &row) {
                return ::testing::AssertionFailure()
                       << "cell (" << r << ", " << c << ") does not know its row";
            }
            for (int32_t rr = r; rr < r + cell->GetRowSpan(); ++rr) {
                for (int32_t cc = c; cc < c + cell->GetColSpan(); ++cc) {
                    ++covered[static_cast<size_t>(rr * cols + cc)];
                    // The cell's own position is exempt, since the cell itself is found there; any
                    // other position in its area must be empty.
                    if ((rr != r || cc != c) && table.GetCells(rr, cc)) {
                        return ::testing::AssertionFailure() << "position (" << rr << ", " << cc
                                                             << ") is covered but holds a cell";
                    }
                }
            }
        }
    }
    for (int32_t i = 0; i < rows * cols; ++i) {
        // 0 is a hole and 2 or more an overlap. The row and column come back from the flat index:
        // with 3 columns, 5 is position (1, 2).
        if (covered[static_cast<size_t>(i)] != 1) {
            return ::testing::AssertionFailure()
                   << "position (" << i / cols << ", " << i % cols << ") is covered "
                   << covered[static_cast<size_t>(i)] << " times";
        }
    }
    return ::testing::AssertionSuccess();
}

void SetCellText(TVDTableCellData &cell, std::u16string_view text, int32_t styleNo,
                 int32_t paraNo) {
    // Cleared first, so the text replaces the content and does not become a further paragraph.
    cell.Clear();
    cell.AddNL(text, styleNo, paraNo);
}

// Writes row and column digits without a separator, so texts are distinct only up to index 9: (1,
// 11) and (11, 1) would both read "111". Covered positions are skipped.
void FillWithPositions(TVDTableItemInfo &table) {
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            if (TVDTableCellData *cell = table.GetCells(r, c)) {
                SetCellText(*cell, rtl::Utf8ToUtf16(std::to_string(r) + std::to_string(c)));
            }
        }
    }
}

void AddTableBetweenParagraphs(TCustomVDData &doc, int32_t rows, int32_t cols) {
    doc.AddNL(u"before", 0, 0);
    auto table = TVDTableItemInfo::CreateEx(rows, cols, &doc);
    // Filled before the hand-over, as the local pointer is given up by the move.
    FillWithPositions(*table);
    doc.AddItem(u"", std::move(table));
    doc.AddNL(u"after", 0, 0);
}

// Looks at the document's own items only, so a table nested in a cell is not found through its
// outer table; null if there is none.
TVDTableItemInfo *FirstTableIn(TCustomVDData &doc) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i))) {
            return table;
        }
    }
    return nullptr;
}

TTableStylesFixture::TTableStylesFixture() {
    // The count before adding is the index the new style gets: with 5 styles present, it becomes
    // number 5. The count must therefore be read before Add, here and for the paragraph style.
    TextStyle = Style.GetTextStyles().GetCount();
    Style.GetTextStyles().Add().SetUnicode(true);
    ParaStyle = Style.GetParaStyles().GetCount();
    Style.GetParaStyles().Add().SetLeftIndent(20);
    AddTableBetweenParagraphs(Doc(), 2, 2);
    Format();
    SetCaret(0, 1);
    // Taken last, so that the baseline includes the styles, the table and the caret position; an
    // earlier copy would differ from later ones by the set-up alone.
    Start = VDFBytes();
}

// The handler keeps this object's address, so the counter must stay where it is while it is
// installed.
TBeepCounter::TBeepCounter() {
    SetSystemBeepHandler([this] { ++Count; });
}

// Removes the handler before the captured address goes bad. It does not put back an earlier one,
// so counters should not be nested.
TBeepCounter::~TBeepCounter() {
    SetSystemBeepHandler(nullptr);
}

} // namespace vizivodu::test
