// Changes by property name: the published properties of the table and of its cells, resolved
// to their setters, and the public cell and row setters built on them.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/tables/VDTable_Undo.h"
#include "vizivodu/tables/VDTable_p.h"

#include "platform/rtl/Format.h"

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vizivodu {

namespace {

// Pairs a published name with a plain function pointer, so each table entry is a captureless
// lambda and the tables are constant arrays. Values of all kinds travel as int32_t: an entry casts
// to its enumeration or set, or compares with 0 for a Boolean.
template <class T> struct TIntProperty {
    std::u16string_view Name;
    // The entries hand the value on without a range check of their own, so a caller passes an
    // ordinal that the target type has.
    void (*Set)(T &object, int32_t value);
};

// The string counterpart, used for cells only. The value is passed by reference and the entry's
// setter decides how to store it.
struct TStrProperty {
    std::u16string_view Name;
    void (*Set)(TVDTableCellData &cell, const rtl::UnicodeString &value);
};

// The table's published ordinal properties, each written through its setter.
const TIntProperty<TVDTableItemInfo> TableProperties[] = {
    {u"Color", [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcColor, v); }},
    {u"BorderColor", [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcBorderColor, v); }},
    {u"BorderLightColor",
     [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcBorderLightColor, v); }},
    {u"CellBorderColor",
     [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcCellBorderColor, v); }},
    {u"CellBorderLightColor",
     [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcCellBorderLightColor, v); }},
    {u"VRuleColor", [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcVRuleColor, v); }},
    {u"HRuleColor", [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcHRuleColor, v); }},
    {u"HeadingRowColor",
     [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcHeadingRowColor, v); }},
    {u"LastRowColor", [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcLastRowColor, v); }},
    {u"OddRowsColor", [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcOddRowsColor, v); }},
    {u"EvenRowsColor", [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcEvenRowsColor, v); }},
    {u"FirstColumnColor",
     [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcFirstColumnColor, v); }},
    {u"LastColumnColor",
     [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcLastColumnColor, v); }},
    {u"OddColumnsColor",
     [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcOddColumnsColor, v); }},
    {u"EvenColumnsColor",
     [](TVDTableItemInfo &t, int32_t v) { t.SetColor(vdtcEvenColumnsColor, v); }},
    {u"HeadingRowCount", [](TVDTableItemInfo &t, int32_t v) { t.SetHeadingRowCount(v); }},
    {u"RowBandSize", [](TVDTableItemInfo &t, int32_t v) { t.SetRowBandSize(v); }},
    {u"ColBandSize", [](TVDTableItemInfo &t, int32_t v) { t.SetColBandSize(v); }},
    {u"Opacity", [](TVDTableItemInfo &t, int32_t v) { t.SetOpacity(v); }},
    {u"BackgroundStyle",
     [](TVDTableItemInfo &t, int32_t v) {
         t.SetBackgroundStyle(static_cast<TVDItemBackgroundStyle>(v));
     }},
    {u"BestWidth", [](TVDTableItemInfo &t, int32_t v) { t.SetBestWidth(v); }},
    {u"BorderWidth", [](TVDTableItemInfo &t, int32_t v) { t.SetBorderWidth(v); }},
    {u"BorderStyle",
     [](TVDTableItemInfo &t, int32_t v) { t.SetBorderStyle(static_cast<TVDTableBorderStyle>(v)); }},
    {u"BorderVSpacing", [](TVDTableItemInfo &t, int32_t v) { t.SetBorderVSpacing(v); }},
    {u"BorderHSpacing", [](TVDTableItemInfo &t, int32_t v) { t.SetBorderHSpacing(v); }},
    {u"CellHPadding", [](TVDTableItemInfo &t, int32_t v) { t.SetCellHPadding(v); }},
    {u"CellVPadding", [](TVDTableItemInfo &t, int32_t v) { t.SetCellVPadding(v); }},
    {u"CellPadding", [](TVDTableItemInfo &t, int32_t v) { t.SetCellPadding(v); }},
    {u"CellBorderStyle",
     [](TVDTableItemInfo &t, int32_t v) {
         t.SetCellBorderStyle(static_cast<TVDTableBorderStyle>(v));
     }},
    {u"CellBorderWidth", [](TVDTableItemInfo &t, int32_t v) { t.SetCellBorderWidth(v); }},
    {u"CellVSpacing", [](TVDTableItemInfo &t, int32_t v) { t.SetCellVSpacing(v); }},
    {u"CellHSpacing", [](TVDTableItemInfo &t, int32_t v) { t.SetCellHSpacing(v); }},
    {u"VRuleWidth", [](TVDTableItemInfo &t, int32_t v) { t.SetVRuleWidth(v); }},
    {u"HRuleWidth", [](TVDTableItemInfo &t, int32_t v) { t.SetHRuleWidth(v); }},
    {u"VOutermostRule", [](TVDTableItemInfo &t, int32_t v) { t.SetVOutermostRule(v != 0); }},
    {u"HOutermostRule", [](TVDTableItemInfo &t, int32_t v) { t.SetHOutermostRule(v != 0); }},
};

// The cell's published ordinal properties.
const TIntProperty<TVDTableCellData> CellProperties[] = {
    {u"Color", [](TVDTableCellData &c, int32_t v) { c.SetColor(v); }},
    {u"Opacity", [](TVDTableCellData &c, int32_t v) { c.SetOpacity(v); }},
    {u"BorderColor", [](TVDTableCellData &c, int32_t v) { c.SetBorderColor(v); }},
    {u"BorderLightColor", [](TVDTableCellData &c, int32_t v) { c.SetBorderLightColor(v); }},
    {u"BestWidth", [](TVDTableCellData &c, int32_t v) { c.SetBestWidth(v); }},
    {u"BestHeight", [](TVDTableCellData &c, int32_t v) { c.SetBestHeight(v); }},
    {u"BackgroundStyle",
     [](TVDTableCellData &c, int32_t v) {
         c.SetBackgroundStyle(static_cast<TVDItemBackgroundStyle>(v));
     }},
    {u"VAlign", [](TVDTableCellData &c, int32_t v) { c.SetVAlign(static_cast<TVDCellVAlign>(v)); }},
    {u"Rotation",
     [](TVDTableCellData &c, int32_t v) { c.SetRotation(static_cast<TVDDocRotation>(v)); }},
    {u"Options",
     [](TVDTableCellData &c, int32_t v) {
         // The option set travels as its bit mask. The cast to unsigned restores the pattern that
         // the Options entry of CellGetters produced with the opposite cast, so a value read for
         // an undo record can be written back unchanged.
         c.SetCellOptions(TVDTableCellOptions::FromBits(static_cast<uint32_t>(v)));
     }},
};

// ChangeCellStrProperty looks a name up here and, in an editor, in CellStrGetters too. A property
// added to one table must be added to the other, or the change raises the unknown property
// exception.
const TStrProperty CellStrProperties[] = {
    {u"Hint", [](TVDTableCellData &c, const rtl::UnicodeString &v) { c.SetHint(v); }},
    {u"Tag", [](TVDTableCellData &c, const rtl::UnicodeString &v) { c.SetTag(v); }},
    {u"BackgroundImageFileName",
     [](TVDTableCellData &c, const rtl::UnicodeString &v) { c.SetBackgroundImageFileName(v); }},
};

// A cell property's present value, for the undo records that keep old values.
template <class V> struct TCellGetter {
    // The getter answers by value, so what an undo record keeps does not follow the cell when the
    // new value is written.
    std::u16string_view Name;
    V (*Get)(TVDTableCellData &cell);
};

// The names match those of CellProperties one for one, because a recorded change needs both the
// reader and the writer of a property. A new entry there needs its reader here. The explicit
// int32_t return types give the lambdas the exact signature the function pointer demands.
const TCellGetter<int32_t> CellGetters[] = {
    {u"Color", [](TVDTableCellData &c) -> int32_t { return c.GetOwnColor(); }},
    {u"Opacity", [](TVDTableCellData &c) -> int32_t { return c.GetOpacity(); }},
    {u"BorderColor", [](TVDTableCellData &c) -> int32_t { return c.GetBorderColor(); }},
    {u"BorderLightColor", [](TVDTableCellData &c) -> int32_t { return c.GetBorderLightColor(); }},
    {u"BestWidth", [](TVDTableCellData &c) -> int32_t { return c.GetBestWidth(); }},
    {u"BestHeight", [](TVDTableCellData &c) -> int32_t { return c.GetBestHeight(); }},
    {u"BackgroundStyle", [](TVDTableCellData &c) -> int32_t { return c.GetBackgroundStyle(); }},
    {u"VAlign", [](TVDTableCellData &c) -> int32_t { return c.GetVAlign(); }},
    {u"Rotation", [](TVDTableCellData &c) -> int32_t { return c.GetRotation(); }},
    {u"Options",
     [](TVDTableCellData &c) { return static_cast<int32_t>(c.GetCellOptions().Bits()); }},
};

// Tag is wrapped in a UnicodeString because a lambda converts to the function pointer only when
// its return type is exactly the declared one.
const TCellGetter<rtl::UnicodeString> CellStrGetters[] = {
    {u"Hint", [](TVDTableCellData &c) { return c.GetHint(); }},
    {u"Tag", [](TVDTableCellData &c) { return rtl::UnicodeString(c.GetTag()); }},
    {u"BackgroundImageFileName",
     [](TVDTableCellData &c) { return c.GetBackgroundImageFileName(); }},
};

// Unlike the cell getters it takes the table as const: reading an old value must not alter the
// table.
struct TTableGetter {
    std::u16string_view Name;
    int32_t (*Get)(const TVDTableItemInfo &table);
};

// The table's published ordinal properties read by name, for the records that keep old values.
const TTableGetter TableGetters[] = {
    {u"Color", [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcColor); }},
    {u"BorderColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcBorderColor); }},
    {u"BorderLightColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcBorderLightColor); }},
    {u"CellBorderColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcCellBorderColor); }},
    {u"CellBorderLightColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcCellBorderLightColor); }},
    {u"VRuleColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcVRuleColor); }},
    {u"HRuleColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcHRuleColor); }},
    {u"HeadingRowColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcHeadingRowColor); }},
    {u"LastRowColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcLastRowColor); }},
    {u"OddRowsColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcOddRowsColor); }},
    {u"EvenRowsColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcEvenRowsColor); }},
    {u"FirstColumnColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcFirstColumnColor); }},
    {u"LastColumnColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcLastColumnColor); }},
    {u"OddColumnsColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcOddColumnsColor); }},
    {u"EvenColumnsColor",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetColor(vdtcEvenColumnsColor); }},
    {u"HeadingRowCount", [](const TVDTableItemInfo &t) { return t.GetHeadingRowCount(); }},
    {u"RowBandSize", [](const TVDTableItemInfo &t) { return t.GetRowBandSize(); }},
    {u"ColBandSize", [](const TVDTableItemInfo &t) { return t.GetColBandSize(); }},
    {u"Opacity", [](const TVDTableItemInfo &t) -> int32_t { return t.GetOpacity(); }},
    {u"BackgroundStyle",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetBackgroundStyle(); }},
    {u"BestWidth", [](const TVDTableItemInfo &t) -> int32_t { return t.GetBestWidth(); }},
    {u"BorderWidth", [](const TVDTableItemInfo &t) -> int32_t { return t.GetTableBorderWidth(); }},
    {u"BorderStyle", [](const TVDTableItemInfo &t) -> int32_t { return t.GetBorderStyle(); }},
    {u"BorderVSpacing", [](const TVDTableItemInfo &t) -> int32_t { return t.GetBorderVSpacing(); }},
    {u"BorderHSpacing", [](const TVDTableItemInfo &t) -> int32_t { return t.GetBorderHSpacing(); }},
    {u"CellHPadding", [](const TVDTableItemInfo &t) -> int32_t { return t.GetCellHPadding(); }},
    {u"CellVPadding", [](const TVDTableItemInfo &t) -> int32_t { return t.GetCellVPadding(); }},
    {u"CellPadding", [](const TVDTableItemInfo &t) -> int32_t { return t.GetCellPadding(); }},
    {u"CellBorderStyle",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetCellBorderStyle(); }},
    {u"CellBorderWidth",
     [](const TVDTableItemInfo &t) -> int32_t { return t.GetCellBorderWidth(); }},
    {u"CellVSpacing", [](const TVDTableItemInfo &t) -> int32_t { return t.GetCellVSpacing(); }},
    {u"CellHSpacing", [](const TVDTableItemInfo &t) -> int32_t { return t.GetCellHSpacing(); }},
    {u"VRuleWidth", [](const TVDTableItemInfo &t) -> int32_t { return t.GetVRuleWidth(); }},
    {u"HRuleWidth", [](const TVDTableItemInfo &t) -> int32_t { return t.GetHRuleWidth(); }},
    {u"VOutermostRule", [](const TVDTableItemInfo &t) -> int32_t { return t.GetVOutermostRule(); }},
    {u"HOutermostRule", [](const TVDTableItemInfo &t) -> int32_t { return t.GetHOutermostRule(); }},
};

// Being noreturn, it lets FindProperty end without a return value when the name is not in the
// table.
[[noreturn]] void UnknownProperty(const rtl::UnicodeString &name) {
    throw EViziVoduError(rtl::Format(u"Property %s does not exist", {name}));
}

// Searches one of the tables above from its start and answers a reference to the entry. The tables
// live as long as the program, so callers may hold the reference through the whole change. An
// unknown name raises EViziVoduError instead of giving an empty result.
template <class Table>
const auto &FindProperty(const Table &table, const rtl::UnicodeString &name) {
    for (const auto &property : table) {
        if (property.Name == name) {
            return property;
        }
    }
    UnknownProperty(name);
}

} // namespace

// ---- The table ----

void TVDTableItemInfo::ChangeIntProperty(const rtl::UnicodeString &propName, int32_t value,
                                         bool affectSize, bool affectWidth) {
    // The guard lives until the method returns and so spans the lookup, the write and the report.
    // A refused change leaves before the name is even looked up, so it raises nothing for an
    // unknown name.
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    // The entry is used only by the direct write below, but the lookup comes first for both ways:
    // an unknown name raises its exception before an undo sequence is begun or a value written.
    const auto &property = FindProperty(TableProperties, propName);
    TVDEditVDData *edit = GetEditVDData();
    // While an undo record is writing, the count is not 0. The write must then neither make a
    // record of its own nor report itself, so this one flag governs both the item number below and
    // the notification at the end.
    const bool ownChange = UndoPerformingCount == 0;
    // The number stays -1 without an editor or during an undo run, and GetUndoItemNo may answer a
    // negative number itself. In all these cases the value is written directly, without a record.
    const int32_t itemNo = edit && ownChange ? GetUndoItemNo() : -1;
    if (itemNo >= 0) {
        // In the editor the change is an undo step of its own, written back by name.
        edit->BeginUndoSequence(vdutTable, true);
        edit->Do_ModifyItemIntProperty(itemNo, this, propName, value, affectSize, affectWidth,
                                       &NewUndoProps<TVDUndoModifyItemIntProperty>);
    } else {
        // The direct write goes to the setter of the entry found above, with no undo sequence
        // begun.
        WithoutInserted([&] { property.Set(*this, value); });
    }
    // Flagging the table comes before the notification and happens in an undo run too, where the
    // notification is left out.
    Changed();
    // Unrecorded too (the undo limit 0, a closed cell) the change is laid out and reported; a
    // record's write is the undo run's to lay out.
    if (ownChange) {
        NotifyChangedOutsideGroup();
    }
}

// Reads a table property for callers that may not know whether the name exists: an unknown one
// gives false and leaves value as it was, where FindProperty would raise an exception.
bool TVDTableItemInfo::GetIntPropertyByName(const rtl::UnicodeString &name, int32_t &value) {
    for (const auto &getter : TableGetters) {
        if (getter.Name == name) {
            value = getter.Get(*this);
            return true;
        }
    }
    return false;
}

// Only writes: it makes no undo record, does not call Changed and sends no notification, so those
// are left to the caller. An unknown name gives false and changes nothing.
bool TVDTableItemInfo::SetIntPropertyByName(const rtl::UnicodeString &name, int32_t value) {
    for (const auto &property : TableProperties) {
        if (property.Name == name) {
            WithoutInserted([&] { property.Set(*this, value); });
            return true;
        }
    }
    return false;
}

// ---- Cells ----

void TVDTableItemInfo::ChangeCellIntProperty(int32_t, const rtl::UnicodeString &propName,
                                             int32_t value, int32_t row, int32_t col,
                                             bool affectSize, bool affectWidth) {
    // The first parameter, an item number, is unnamed and ignored here; the cell setters below
    // pass -1 for it.
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    const auto &property = FindProperty(CellProperties, propName);
    // The position must hold a cell of its own. GetCells answers null at some positions of a grid,
    // which the printing code skips before it uses the cell.
    TVDTableCellData &cell = *GetCells(row, col);
    if (TVDEditVDData *edit = GetEditVDData()) {
        const int32_t old = GetCellIntPropertyValue(row, col, propName);
        // Equality is tested only in an editor. Setting a BestWidth of 100 to 100 there flags the
        // table but leaves no undo step and sends no notification; without an editor the same call
        // writes the value and notifies.
        if (old == value) {
            // Nothing to record or write, yet the table is flagged as a change would flag it.
            Changed();
            return;
        }
        edit->BeginUndoSequence(vdutTableCell, true);
        // The record has to be added while the cell still holds its old value. AddGridUndo may
        // answer null; the change is then written and reported all the same, just without a
        // record.
        if (auto *ui = static_cast<TVDUndoModifyCellIntProperty *>(AddGridUndo(
                std::make_unique<TVDUndoModifyCellIntProperty>(), affectSize, affectWidth))) {
            ui->Row = row;
            ui->Col = col;
            ui->Values.emplace_back(propName, old);
        }
    }
    // One write serves both ways, with and without an editor, so a recorded change and an
    // unrecorded one set the cell through the same entry.
    WithoutInserted([&] { property.Set(cell, value); });
    // Comes after the write, since the open editor and the animated pictures are brought in line
    // with the value the cell has now.
    AfterCellPropertyWritten(row, col, propName);
    Changed();
    NotifyChangedOutsideGroup();
}

void TVDTableItemInfo::ChangeCellStrProperty(int32_t, const rtl::UnicodeString &propName,
                                             const rtl::UnicodeString &value, int32_t row,
                                             int32_t col) {
    // Works like ChangeCellIntProperty with two differences: the record is made with both size
    // flags false, and AfterCellPropertyWritten is not called, because it acts on none of the
    // three string names.
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    const auto &property = FindProperty(CellStrProperties, propName);
    TVDTableCellData &cell = *GetCells(row, col);
    if (TVDEditVDData *edit = GetEditVDData()) {
        // A copy of the old text is needed for the comparison and for the record, and it must be
        // taken before the write. It is moved into the record afterwards, as nothing else uses it.
        rtl::UnicodeString old = GetCellStrPropertyValue(row, col, propName);
        if (old == value) {
            Changed();
            return;
        }
        edit->BeginUndoSequence(vdutTableCell, true);
        if (auto *ui = static_cast<TVDUndoModifyCellStrProperty *>(
                AddGridUndo(std::make_unique<TVDUndoModifyCellStrProperty>(), false, false))) {
            ui->Row = row;
            ui->Col = col;
            ui->PropName = propName;
            ui->OldValue = std::move(old);
        }
    }
    WithoutInserted([&] { property.Set(cell, value); });
    Changed();
    NotifyChangedOutsideGroup();
}

void TVDTableItemInfo::AssignCellAttributes(int32_t itemNo, int32_t row, int32_t col,
                                            const TVDTableCellData &cell, bool includeSize,
                                            int32_t divColSpan, int32_t divRowSpan) {
    // In an editor the attributes are copied as a chain of recorded changes: borders, picture,
    // strings, then the ordinal values together. Without one, a single assignment does it and the
    // table is flagged but no notification is sent from here.
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    // The reference is kept for the whole copy. Its address also serves the check below, which
    // compares it with the cell found at the same row and column after each change.
    TVDTableCellData &target = *GetCells(row, col);
    if (!GetEditVDData()) {
        target.AssignAttributesFrom(cell, includeSize, divColSpan, divRowSpan);
        Changed();
        return;
    }
    // Each change reports itself outside a group: a handler may free, take away or restructure
    // this table or the source's, and the copy stops there.
    const TVDTableWatch watch(*this);
    // Weak tokens are held, not owning ones, so the copy can tell that the rows are gone without
    // keeping them alive.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    const TVDTableItemInfo *sourceTable = cell.GetTable();
    const std::weak_ptr<const char> sourceAlive =
        sourceTable ? sourceTable->GetRows().LifeToken() : std::weak_ptr<const char>();
    // Tells whether the copy may go on: this table stays, the target is still the cell at this
    // position, and the source's rows still exist. A source cell without a table has no token, so
    // it is left out of the test. It must be asked after each step that can notify, before either
    // cell is touched again.
    const auto stands = [&] {
        return watch.Stays() && CellStandsIn(alive, *this, row, col, &target) &&
               (!sourceTable || !sourceAlive.expired());
    };
    // The reference points into the source cell, but the four flags are passed on as separate
    // values, so nothing reads it after the handlers of this change have run.
    const TVDBooleanRect &b = cell.GetVisibleBorders();
    SetCellVisibleBorders(b.Left, b.Top, b.Right, b.Bottom, row, col);
    if (!stands()) {
        return;
    }
    // The picture is recorded like the other attributes: redoing the grid operation makes the
    // cells empty again and only its records give them their attributes back.
    if (cell.GetBackgroundImage() != target.GetBackgroundImage()) {
        RecordBackgroundImage(vdutTableCell, row, col);
        target.SetBackgroundImage(cell.GetBackgroundImage());
    }
    // The three strings are copied together before the first of them is written, so the loop never
    // goes back to the source cell for a value.
    const std::pair<const char16_t *, rtl::UnicodeString> strings[] = {
        {u"BackgroundImageFileName", cell.GetBackgroundImageFileName()},
        {u"Hint", cell.GetHint()},
        {u"Tag", cell.GetTag()}};
    for (const auto &[name, value] : strings) {
        ChangeCellStrProperty(itemNo, name, value, row, col);
        // The check also runs after the last string, because the ordinal values below are read
        // from the source cell.
        if (!stands()) {
            return;
        }
    }
    // The cast lets the getters be called on the source; the cell is only read.
    auto &source = const_cast<TVDTableCellData &>(cell);
    std::vector<std::pair<std::u16string_view, int32_t>> values = {
        {u"Color", source.GetOwnColor()},
        {u"BorderColor", source.GetBorderColor()},
        {u"BorderLightColor", source.GetBorderLightColor()},
        {u"VAlign", source.GetVAlign()},
        {u"BackgroundStyle", source.GetBackgroundStyle()},
        {u"Rotation", source.GetRotation()},
        {u"Options", static_cast<int32_t>(source.GetCellOptions().Bits())}};
    if (includeSize) {
        // Sizes are divided so that cells made from one share its size: a best width of 300 with
        // divColSpan 3 gives each 100. The division drops the remainder, so 100 over 3 gives 33.
        // Both divisors must be other than 0 when includeSize is set.
        values.emplace_back(u"BestWidth", source.GetBestWidth() / divColSpan);
        values.emplace_back(u"BestHeight", source.GetBestHeight() / divRowSpan);
    }
    // The collected values go in one call, giving them one undo record and one notification. The
    // table is not touched after it, so no further check is needed.
    ChangeCellIntProperties(row, col, values, includeSize);
}

void TVDTableItemInfo::ChangeCellIntProperties(
    int32_t row, int32_t col, const std::vector<std::pair<std::u16string_view, int32_t>> &values,
    bool affectSize) {
    // Writes several properties of one cell under one undo record. It must be called with an
    // editor, whose undo sequence is begun at once; AssignCellAttributes has left by its other way
    // when there is none. Each name must be in both CellProperties and CellGetters. Equal values
    // are not skipped here.
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    GetEditVDData()->BeginUndoSequence(vdutTableCell, true);
    // The one flag answers for both the size and the width of the record, so a caller copying
    // sizes gets both.
    auto *ui = static_cast<TVDUndoModifyCellIntProperties *>(
        AddGridUndo(std::make_unique<TVDUndoModifyCellIntProperties>(), affectSize, affectSize));
    if (ui) {
        ui->Row = row;
        ui->Col = col;
    }
    for (const auto &[name, value] : values) {
        const rtl::UnicodeString propName(name);
        if (ui) {
            // Each old value is read just before its own write. For a cell with Color 5 and VAlign
            // 1, the record holds those two numbers after the loop, whatever was written.
            ui->Values.emplace_back(propName, GetCellIntPropertyValue(row, col, propName));
        }
        // This also refreshes the open editor after each alignment, rotation or options value,
        // while the table is flagged and reported only once, after the loop.
        WriteCellIntProperty(row, col, propName, value);
    }
    Changed();
    NotifyChangedOutsideGroup();
}

// The last two arguments say whether the change affects the table's size and its column widths. A
// best width affects both.
void TVDTableItemInfo::SetCellBestWidth(TVDHTMLLength value, int32_t row, int32_t col) {
    ChangeCellIntProperty(-1, u"BestWidth", value, row, col, true, true);
}

// A height affects the size but leaves the widths alone, hence true and false.
void TVDTableItemInfo::SetCellBestHeight(TVDStyleLength value, int32_t row, int32_t col) {
    ChangeCellIntProperty(-1, u"BestHeight", value, row, col, true, false);
}

// Turning the content changes what the cell needs across as well as down, so both flags are set.
void TVDTableItemInfo::SetCellRotation(TVDDocRotation value, int32_t row, int32_t col) {
    ChangeCellIntProperty(-1, u"Rotation", value, row, col, true, true);
}

void TVDTableItemInfo::SetCellOptions(TVDTableCellOptions value, int32_t row, int32_t col) {
    ChangeCellIntProperty(-1, u"Options", static_cast<int32_t>(value.Bits()), row, col, true, true);
}

// Colours, opacity and background style change only the painting, so their setters pass false for
// both flags.
void TVDTableItemInfo::SetCellColor(TColor value, int32_t row, int32_t col) {
    ChangeCellIntProperty(-1, u"Color", value, row, col, false, false);
}

void TVDTableItemInfo::SetCellOpacity(TVDOpacity value, int32_t row, int32_t col) {
    ChangeCellIntProperty(-1, u"Opacity", value, row, col, false, false);
}

void TVDTableItemInfo::SetCellBorderColor(TColor value, int32_t row, int32_t col) {
    ChangeCellIntProperty(-1, u"BorderColor", value, row, col, false, false);
}

void TVDTableItemInfo::SetCellBorderLightColor(TColor value, int32_t row, int32_t col) {
    ChangeCellIntProperty(-1, u"BorderLightColor", value, row, col, false, false);
}

// The alignment is flagged as affecting the size but not the width, as SetRowVAlign does for a
// whole row.
void TVDTableItemInfo::SetCellVAlign(TVDCellVAlign value, int32_t row, int32_t col) {
    ChangeCellIntProperty(-1, u"VAlign", value, row, col, true, false);
}

// Tag, hint and picture file name take the string way, which has no size flags to choose.
void TVDTableItemInfo::SetCellTag(const TVDTag &value, int32_t row, int32_t col) {
    ChangeCellStrProperty(-1, u"Tag", value, row, col);
}

void TVDTableItemInfo::SetCellHint(const rtl::UnicodeString &value, int32_t row, int32_t col) {
    ChangeCellStrProperty(-1, u"Hint", value, row, col);
}

void TVDTableItemInfo::SetCellBackgroundImageFileName(const rtl::UnicodeString &value, int32_t row,
                                                      int32_t col) {
    ChangeCellStrProperty(-1, u"BackgroundImageFileName", value, row, col);
}

void TVDTableItemInfo::SetCellBackgroundImage(const gfx::TGraphic *value, int32_t row,
                                              int32_t col) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    TVDTableCellData &cell = *GetCells(row, col);
    // The pointers are compared, not the pictures: an equal picture in another object counts as a
    // change. The same pointer leaves without even flagging the table, unlike an equal ordinal
    // value in an editor.
    if (value == cell.GetBackgroundImage()) {
        return;
    }
    // Must precede the assignment, since the record gets the cell's old picture.
    RecordBackgroundImage(vdutTableCell, row, col);
    cell.SetBackgroundImage(value);
    // The picture is set in any case; only flagging and notifying depend on this test.
    if (ReportingTable(*this)) {
        Changed();
        NotifyChangedOutsideGroup();
    }
}

void TVDTableItemInfo::SetCellBackgroundStyle(TVDItemBackgroundStyle value, int32_t row,
                                              int32_t col) {
    ChangeCellIntProperty(-1, u"BackgroundStyle", value, row, col, false, false);
}

void TVDTableItemInfo::SetCellVisibleBorders(bool left, bool top, bool right, bool bottom,
                                             int32_t row, int32_t col) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    TVDTableCellData &cell = *GetCells(row, col);
    if (cell.FVisibleBorders.IsEqual2(left, top, right, bottom)) {
        return;
    }
    // The old borders are passed by reference to the cell's own field, so the record has to read
    // them before SetValues overwrites that field on the next line.
    RecordVisibleBorders(vdutTableCell, cell.FVisibleBorders, row, col);
    cell.FVisibleBorders.SetValues(left, top, right, bottom);
    Changed();
    NotifyChangedOutsideGroup();
}

void TVDTableItemInfo::SetTableVisibleBorders(bool left, bool top, bool right, bool bottom) {
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    if (FVisibleBorders.IsEqual2(left, top, right, bottom)) {
        return;
    }
    // Row and column -1 mark the record as the table's own borders and not those of a cell.
    RecordVisibleBorders(vdutTable, FVisibleBorders, -1, -1);
    FVisibleBorders.SetValues(left, top, right, bottom);
    Changed();
    NotifyChangedOutsideGroup();
}

void TVDTableItemInfo::RecordVisibleBorders(TVDUndoType undoType, const TVDBooleanRect &old,
                                            int32_t row, int32_t col) {
    // Without an editor there is nothing to record, and the callers go on to write the borders.
    // The undo type and the position come from the caller, so cells and the table share this
    // method.
    TVDEditVDData *edit = GetEditVDData();
    if (!edit) {
        return;
    }
    edit->BeginUndoSequence(undoType, true);
    if (auto *ui = static_cast<TVDUndoModifyVisibleBorders *>(
            AddGridUndo(std::make_unique<TVDUndoModifyVisibleBorders>(), false, false))) {
        ui->Row = row;
        ui->Col = col;
        // The four flags are copied into the record, which then no longer depends on the field
        // they came from.
        old.GetValues(ui->Left, ui->Top, ui->Right, ui->Bottom);
    }
}

bool TVDTableItemInfo::RecordBackgroundImage(TVDUndoType undoType, int32_t row, int32_t col) {
    // Called before a new picture is set. The answer tells whether there is an editor, not whether
    // a record was made: it is true even when AddGridUndo gives null.
    TVDEditVDData *edit = GetEditVDData();
    if (!edit) {
        return false;
    }
    edit->BeginUndoSequence(undoType, true);
    if (auto *ui = static_cast<TVDUndoModifyBackgroundImage *>(
            AddGridUndo(std::make_unique<TVDUndoModifyBackgroundImage>(), false, false))) {
        ui->Row = row;
        ui->Col = col;
        // Reached only when there is a record to hold the old picture; otherwise the cell keeps it
        // until the caller sets the new one.
        ui->Image = TakeBackgroundImage(row, col);
    }
    return true;
}

// ---- Cell properties without records ----

int32_t TVDTableItemInfo::GetCellIntPropertyValue(int32_t row, int32_t col,
                                                  const rtl::UnicodeString &propName) {
    // Reads the value for the undo records. An unknown name raises an exception, and the position
    // must hold a cell.
    return FindProperty(CellGetters, propName).Get(*GetCells(row, col));
}

rtl::UnicodeString TVDTableItemInfo::GetCellStrPropertyValue(int32_t row, int32_t col,
                                                             const rtl::UnicodeString &propName) {
    return FindProperty(CellStrGetters, propName).Get(*GetCells(row, col));
}

void TVDTableItemInfo::WriteCellIntProperty(int32_t row, int32_t col,
                                            const rtl::UnicodeString &propName, int32_t value) {
    // The bare write behind ChangeCellIntProperties: it has no refusal test, record, flag or
    // notification, so its caller takes care of them. The lookup comes before the cell is touched.
    const auto &property = FindProperty(CellProperties, propName);
    TVDTableCellData &cell = *GetCells(row, col);
    WithoutInserted([&] { property.Set(cell, value); });
    AfterCellPropertyWritten(row, col, propName);
}

// The open editor of a rotated cell aligns its content as the cell does; animated pictures drop
// the backgrounds they keep, which the moved content no longer matches.
void TVDTableItemInfo::AfterCellPropertyWritten(int32_t row, int32_t col,
                                                const rtl::UnicodeString &propName) {
    // Options counts as a turn along with Rotation, so writing any option refreshes the open
    // editor. All names but these two and VAlign leave at once.
    const bool turned = propName == u"Rotation" || propName == u"Options";
    if (!turned && propName != u"VAlign") {
        return;
    }
    int32_t editedRow = -1;
    int32_t editedCol = -1;
    // A turn concerns the editor only when it is open on this very cell. With cell 2, 1 being
    // edited, a Rotation written to cell 2, 3 skips both updates but still resets the animated
    // backgrounds below.
    if (turned && GetEditedCell(editedRow, editedCol) && editedRow == row && editedCol == col) {
        // Vertical text exchanges the paddings.
        UpdateInplacePaddings();
        UpdateInplaceVAlign();
    } else if (!turned) {
        // For VAlign the update is asked for without comparing positions.
        UpdateInplaceVAlign();
    }
    // Formatted may answer null, and then there are no kept backgrounds to drop.
    if (TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData())) {
        main->ResetAniBackground();
    }
}

void TVDTableItemInfo::WriteCellStrProperty(int32_t row, int32_t col,
                                            const rtl::UnicodeString &propName,
                                            const rtl::UnicodeString &value) {
    // The string counterpart of WriteCellIntProperty. It needs no follow-up call, since none of
    // the string properties moves the cell's content.
    const auto &property = FindProperty(CellStrProperties, propName);
    TVDTableCellData &cell = *GetCells(row, col);
    WithoutInserted([&] { property.Set(cell, value); });
}

// ---- Rows ----

template <class Record, class V>
void TVDTableItemInfo::SetRowProperty(int32_t row, V TVDTableRow::*field, V value,
                                      bool affectSize) {
    // The field to change is given as a pointer to member, and the Record type must offer Row and
    // SetOld. This lets one body serve the three row setters below.
    const TVDTablePublicChange call(*this);
    if (call.Refused()) {
        return;
    }
    TVDTableRow &r = *FRows->Get(row);
    // An equal value leaves without a record, a flag or a notification, with or without an editor.
    if (r.*field == value) {
        return;
    }
    if (TVDEditVDData *edit = GetEditVDData()) {
        edit->BeginUndoSequence(vdutTableRow, true);
        if (auto *ui =
                static_cast<Record *>(AddGridUndo(std::make_unique<Record>(), affectSize, false))) {
            ui->Row = row;
            // The old value is stored before the assignment below, which is the only write to the
            // field and happens whether or not a record was made.
            ui->SetOld(r.*field);
        }
    }
    r.*field = value;
    // Compiled only for the alignment field. The two Boolean fields do not move the content within
    // its cells, so they need neither the editor's alignment nor the backgrounds refreshed.
    if constexpr (std::is_same_v<V, TVDCellVAlign>) {
        UpdateInplaceVAlign();
        if (TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData())) {
            main->ResetAniBackground();
        }
    }
    if (ReportingTable(*this)) {
        Changed();
        NotifyChangedOutsideGroup();
    }
}

// The field's type is deduced from the member pointer; only the record type is named. All three
// row setters flag the size as affected, and the width is passed as false inside the shared body.
void TVDTableItemInfo::SetRowVAlign(TVDCellVAlign value, int32_t row) {
    SetRowProperty<TVDUndoRowVAlign>(row, &TVDTableRow::VAlign, value, true);
}

// The printing code ends a part at the row before one with this flag, unless page breaks are
// ignored. It tests the row after the current one, so the flag on row 0 ends no part there.
void TVDTableItemInfo::SetRowPageBreakBefore(bool value, int32_t row) {
    SetRowProperty<TVDUndoRowPageBreakBefore>(row, &TVDTableRow::PageBreakBefore, value, true);
}

void TVDTableItemInfo::SetRowKeepTogether(bool value, int32_t row) {
    SetRowProperty<TVDUndoRowKeepTogether>(row, &TVDTableRow::KeepTogether, value, true);
}

} // namespace vizivodu
