// TValueListEditor on a native table.
#include "platform/ui/ValueListEditor.h"

#include "platform/gfx/QtBridge_p.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/QtBridge_p.h"

#include <QHeaderView>
#include <QTableWidget>

namespace ui {

// Keeps three forms of the same rows in step: the text in FStrings, the split pairs in FRows and
// the items of the native table. Edits from code or the user end in a change to FStrings, whose
// Changed first calls StringsSpliced to update FRows and then Refill to update the table. That
// order matters, because Refill reads cells through RowAt, which indexes FRows. Grid rows count
// the title row, while string and table rows do not, so GetFixedRows is added or subtracted at
// each crossing.
void TNotifyingStringList::Put(int32_t index, const rtl::UnicodeString &s) {
    TStringList::Put(index, s);
    Changed(index, 1, 1);
}

void TNotifyingStringList::Insert(int32_t index, const rtl::UnicodeString &s) {
    TStringList::Insert(index, s);
    Changed(index, 0, 1);
}

void TNotifyingStringList::Delete(int32_t index) {
    TStringList::Delete(index);
    Changed(index, 1, 0);
}

void TNotifyingStringList::Clear() {
    // The count is taken first, since after the clear it can no longer tell how many strings went.
    const int32_t count = GetCount();
    TStringList::Clear();
    Changed(0, count, 0);
}

int32_t TNotifyingStringList::Add(const rtl::UnicodeString &s) {
    const int32_t count = GetCount();
    const int32_t i = TStringList::Add(s);
    Changed(i, 0, GetCount() - count);
    return i;
}

struct TValueListEditor::Impl {
    QTableWidget *table = nullptr;
    // True while this code itself changes the table, so that the signal handlers do not take the
    // change for the user's.
    bool syncing = false;
};

TValueListEditor::TValueListEditor(TComponent *owner)
    : TWinControl(owner), FImpl(std::make_unique<Impl>()) {
    auto *table = new QTableWidget(1, 2);
    FImpl->table = table;
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    qt::AttachWidget(*this, table, false);
    FTitleCaptions.Add(u"Key");
    FTitleCaptions.Add(u"Value");
    FTitleCaptions.OnChange = [this] { ApplyColumns(); };
    // Must bring FRows up to date before OnChange below refills the table from it.
    FStrings.OnSplice = [this](int32_t index, int32_t removed, int32_t inserted) {
        StringsSpliced(index, removed, inserted);
    };
    FStrings.OnChange = [this] {
        Refill();
        if (OnStringsChange) {
            qt::CallSafely([this] { OnStringsChange(this); });
        }
    };
    // A committed edit takes the same path as SetCell from code. With titles shown, table row 0
    // becomes grid row 1.
    QObject::connect(table, &QTableWidget::itemChanged, table, [this](QTableWidgetItem *it) {
        if (!FImpl->syncing) {
            qt::CallSafely([&] {
                SetCell(it->column(), it->row() + GetFixedRows(), gfx::qt::FromQString(it->text()));
            });
        }
    });
    QObject::connect(table, &QTableWidget::currentCellChanged, table,
                     [this](int row, int, int, int) {
                         // Qt reports row -1 when no cell is current; FRow then keeps its last
                         // value.
                         if (!FImpl->syncing && row >= 0) {
                             FRow = row + GetFixedRows();
                         }
                     });
    SetTabStop(true);
    SetColor(gfx::clWindow);
    SetBounds(0, 0, 306, 300);
    ApplyColumns();
    Refill();
}

TValueListEditor::~TValueListEditor() = default;

int32_t TValueListEditor::GetRowCount() const {
    // An empty list still counts one data row, so with titles the result is 1 + 1 = 2.
    return std::max(1, FStrings.GetCount()) + GetFixedRows();
}

void TValueListEditor::SetRow(int32_t row) {
    if (row < GetFixedRows() || row >= GetRowCount()) {
        return;
    }
    FRow = row;
    FImpl->syncing = true;
    // With no current column yet (-1), the value column is chosen.
    FImpl->table->setCurrentCell(row - GetFixedRows(), FImpl->table->currentColumn() < 0
                                                           ? 1
                                                           : FImpl->table->currentColumn());
    FImpl->syncing = false;
}

int32_t TValueListEditor::GetCol() const {
    return std::max(0, FImpl->table->currentColumn());
}

void TValueListEditor::SetCol(int32_t col) {
    if (col == 0 || col == 1) {
        FImpl->syncing = true;
        FImpl->table->setCurrentCell(FRow - GetFixedRows(), col);
        FImpl->syncing = false;
    }
}

TValueListEditor::TRow TValueListEditor::ParsedRow(int32_t index) const {
    return {FStrings.GetName(index), FStrings.GetValueFromIndex(index)};
}

rtl::UnicodeString TValueListEditor::RowText(const TRow &row) const {
    return row.Key + FStrings.GetNameValueSeparator() + row.Value;
}

// Returns the stored pair as long as its joined text still equals the string. The key "a=b" with
// value "c" is stored as "a=b=c" and comes back whole, where parsing would give "a" and "b=c".
TValueListEditor::TRow TValueListEditor::RowAt(int32_t index) const {
    // A string changed behind the grid's back (a sort, another separator) is read anew.
    const TRow &row = FRows[size_t(index)];
    return RowText(row) == FStrings[index] ? row : ParsedRow(index);
}

// Repeats the list's change on FRows: removed pairs are erased, then new ones go in at the same
// place. A Put at index 2 arrives as (2, 1, 1) and swaps one pair. Positions are clamped to the
// size of FRows, so the iterators stay within it.
void TValueListEditor::StringsSpliced(int32_t index, int32_t removed, int32_t inserted) {
    const auto first = FRows.begin() + std::min<ptrdiff_t>(index, ptrdiff_t(FRows.size()));
    FRows.erase(first, first + std::min<ptrdiff_t>(removed, FRows.end() - first));
    for (int32_t i = index; i < index + inserted; ++i) {
        // A row written by the grid is copied as it is; parsing its text would lose a key that
        // holds the separator.
        FRows.insert(FRows.begin() + std::min<ptrdiff_t>(i, ptrdiff_t(FRows.size())),
                     FWritingRow ? *FWritingRow : ParsedRow(i));
    }
}

// The list calls StringsSpliced before its Put, Insert or Add returns, so FWritingRow has to be
// set only for the length of this call. The scope guard clears it even if the list throws, as the
// pointer must not outlive row.
int32_t TValueListEditor::WriteRow(int32_t index, const TRow &row, TRowWrite how) {
    FWritingRow = &row;
    const rtl::TScopeExit reset([this]() noexcept { FWritingRow = nullptr; });
    switch (how) {
    case rwReplace:
        FStrings.Put(index, RowText(row));
        return index;
    case rwInsert:
        FStrings.Insert(index, RowText(row));
        return index;
    case rwAdd:
        break;
    }
    return FStrings.Add(RowText(row));
}

int32_t TValueListEditor::IndexOfKey(const rtl::UnicodeString &key) const {
    for (int32_t i = 0; i < FStrings.GetCount(); ++i) {
        // Compares the keys kept by RowAt, not names parsed from the text, so a key holding "=" is
        // found too.
        if (FStrings.CompareStrings(RowAt(i).Key, key) == 0) {
            return i;
        }
    }
    return -1;
}

rtl::UnicodeString TValueListEditor::GetCell(int32_t col, int32_t row) const {
    if (col < 0 || col > 1) {
        return {};
    }
    if (row < GetFixedRows()) {
        return col < FTitleCaptions.GetCount() ? FTitleCaptions[col] : rtl::UnicodeString();
    }
    const int32_t i = row - GetFixedRows();
    // The placeholder row of an empty list has no string behind it and reads as empty.
    if (i >= FStrings.GetCount()) {
        return {};
    }
    const TRow r = RowAt(i);
    return col == 0 ? r.Key : r.Value;
}

void TValueListEditor::SetCell(int32_t col, int32_t row, const rtl::UnicodeString &text) {
    const int32_t i = row - GetFixedRows();
    // An index equal to the count passes only when both are 0. With three strings and titles, rows
    // 1 to 3 can be written, while the title row (i = -1) and row 4 are ignored.
    if (col < 0 || col > 1 || i < 0 || i > FStrings.GetCount() ||
        (i == FStrings.GetCount() && i > 0)) {
        return;
    }
    // The empty row of an empty list becomes a string.
    const bool adding = i == FStrings.GetCount();
    // Starts from the existing pair, so that writing one column leaves the other as it was.
    TRow r = adding ? TRow{} : RowAt(i);
    (col == 0 ? r.Key : r.Value) = text;
    WriteRow(i, r, adding ? rwAdd : rwReplace);
}

rtl::UnicodeString TValueListEditor::GetValue(const rtl::UnicodeString &key) const {
    const int32_t i = IndexOfKey(key);
    return i < 0 ? rtl::UnicodeString() : RowAt(i).Value;
}

void TValueListEditor::SetValue(const rtl::UnicodeString &key, const rtl::UnicodeString &value) {
    const int32_t i = IndexOfKey(key);
    // A found row gets the given key as well as the value, so its spelling follows the caller's
    // where the comparison treats two spellings as equal.
    WriteRow(i, TRow{key, value}, i < 0 ? rwAdd : rwReplace);
}

int32_t TValueListEditor::InsertRow(const rtl::UnicodeString &key, const rtl::UnicodeString &value,
                                    bool append) {
    int32_t i = FStrings.GetCount();
    // With titles and FRow at 2, the new string goes in at index 1 and the former row 2 moves down
    // to 3.
    if (!append && FRow - GetFixedRows() < FStrings.GetCount()) {
        i = std::max(0, FRow - GetFixedRows());
    }
    WriteRow(i, TRow{key, value}, rwInsert);
    // Comes after the write, because SetRow ignores a row beyond the current row count.
    SetRow(i + GetFixedRows());
    return i + GetFixedRows();
}

void TValueListEditor::DeleteRow(int32_t row) {
    const int32_t i = row - GetFixedRows();
    if (i < 0 || i >= FStrings.GetCount()) {
        return;
    }
    FStrings.Delete(i);
    SetRow(std::min(FRow, GetRowCount() - 1));
}

// Brings the table's row count, texts, edit flags and current cell in line with the strings. The
// syncing flag covers the whole pass, since resizing the table and setting items raise the signals
// that the constructor listens to.
void TValueListEditor::Refill() {
    QTableWidget *t = FImpl->table;
    FImpl->syncing = true;
    const int rows = std::max(1, FStrings.GetCount());
    t->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 2; ++c) {
            // Items are updated in place: an edit being committed may still hold one.
            QTableWidgetItem *item = t->item(r, c);
            if (!item) {
                item = new QTableWidgetItem();
                t->setItem(r, c, item);
            }
            const QString text = gfx::qt::ToQString(GetCell(c, r + GetFixedRows()));
            if (item->text() != text) {
                item->setText(text);
            }
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Values can be edited whenever editing is on; keys also need keyEdit.
            if (FEditing && (c == 1 || GetKeyOption(keyEdit))) {
                flags |= Qt::ItemIsEditable;
            }
            item->setFlags(flags);
        }
    }
    // Deleting the last of three strings under a title row leaves rows 0 to 2, so an FRow of 3
    // becomes 2. The bounds never cross, as GetRowCount is at least one more than GetFixedRows.
    FRow = std::clamp(FRow, GetFixedRows(), GetRowCount() - 1);
    t->setCurrentCell(FRow - GetFixedRows(), std::max(0, t->currentColumn()));
    FImpl->syncing = false;
}

void TValueListEditor::ApplyColumns() {
    QTableWidget *t = FImpl->table;
    t->setHorizontalHeaderLabels(
        {gfx::qt::ToQString(GetCell(0, 0)), gfx::qt::ToQString(GetCell(1, 0))});
    t->horizontalHeader()->setVisible(FShowTitles);
    for (int c = 0; c < 2; ++c) {
        // Stretched columns take their width from the view, so the stored widths are applied only
        // when stretching is off.
        t->horizontalHeader()->setSectionResizeMode(c, FAutoColResize ? QHeaderView::Stretch
                                                                      : QHeaderView::Interactive);
        if (!FAutoColResize) {
            t->setColumnWidth(c, FColWidths[c]);
        }
    }
}

// Reads the table's actual width, which differs from the stored one while columns stretch or after
// the user drags a border.
int32_t TValueListEditor::GetColWidth(int32_t col) const {
    return col == 0 || col == 1 ? FImpl->table->columnWidth(col) : 0;
}

void TValueListEditor::SetColWidth(int32_t col, int32_t width) {
    if (col == 0 || col == 1) {
        // Stored even while columns stretch, and applied once stretching is turned off.
        FColWidths[col] = width;
        ApplyColumns();
    }
}

void TValueListEditor::SetShowColumnTitles(bool v) {
    FShowTitles = v;
    ApplyColumns();
    // Changing the title row shifts where data rows begin, so FRow must be clamped again: an FRow
    // of 0 becomes 1 when titles appear.
    Refill();
}

void TValueListEditor::SetAutoColResize(bool v) {
    FAutoColResize = v;
    ApplyColumns();
}

void TValueListEditor::SetEditing(bool v) {
    FEditing = v;
    // Editability lives in each item's flags, so the items have to be visited again.
    Refill();
}

void TValueListEditor::SetKeyOption(TKeyOption o, bool on) {
    // Each option is the bit at its enum value: keyDelete is 2, so its mask is 4.
    FKeyOptions = on ? uint8_t(FKeyOptions | (1u << o)) : uint8_t(FKeyOptions & ~(1u << o));
    Refill();
}

void TValueListEditor::KeyDown(uint16_t &key, TShiftState shift) {
    // The inherited method runs OnKeyDown first; a handler that sets key to 0 thereby prevents the
    // insert or delete below.
    TWinControl::KeyDown(key, shift);
    if (key == VK_INSERT && GetKeyOption(keyAdd)) {
        InsertRow(u"", u"", true);
        key = 0;
    } else if (key == VK_DELETE && shift.Contains(ssCtrl) && GetKeyOption(keyDelete)) {
        DeleteRow(FRow);
        key = 0;
    }
}

void TValueListEditor::EditCellForTesting(int32_t col, int32_t row,
                                          const rtl::UnicodeString &text) {
    QTableWidgetItem *item = FImpl->table->item(row - GetFixedRows(), col);
    // A title row gives table row -1, for which the table has no item, and read-only cells are
    // left alone as they would be for a user.
    if (item && (item->flags() & Qt::ItemIsEditable)) {
        item->setText(gfx::qt::ToQString(text)); // raises itemChanged as a committed edit does
    }
}

} // namespace ui
