// The table's property records: cell properties by name, visible borders, row properties and
// the styles of an emptied cell, each undone by writing the kept value after recording the
// present one in the opposite record.
#include "vizivodu/tables/VDTable_Undo.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/tables/VDTable.h"

namespace vizivodu {

namespace {

// Item numbers are valid only in the document state the record was made for. An index out of
// range, or an item that is not a table, raises the error; the Undo methods here call this first,
// so nothing has been changed by then.
TVDTableItemInfo &TableAt(TVDEditVDData &vdData, int32_t itemNo) {
    auto *table = itemNo >= 0 && itemNo < vdData.ItemCount()
                      ? dynamic_cast<TVDTableItemInfo *>(vdData.GetItem(itemNo))
                      : nullptr;
    if (!table) {
        throw EViziVoduError(errmsg::UndoError);
    }
    return *table;
}

} // namespace

TVDTableItemInfo &UndoTable(TVDEditVDData &vdData, int32_t itemNo) {
    return TableAt(vdData, itemNo);
}

void TVDUndoModifyCellIntProperties::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = TableAt(vdData, ItemNo);
    t.Changed();
    std::unique_ptr<TVDUndoModifyCellIntProperties> made;
    // The opposite record gets the same class as this one, so a single-property change remains one
    // through repeated undo and redo.
    if (dynamic_cast<TVDUndoModifyCellIntProperty *>(this)) {
        made = std::make_unique<TVDUndoModifyCellIntProperty>();
    } else {
        made = std::make_unique<TVDUndoModifyCellIntProperties>();
    }
    auto *opposite = static_cast<TVDUndoModifyCellIntProperties *>(
        AddTableUndoInfo(vdData, std::move(made), ItemNo, AffectSize, AffectWidth));
    // With no list collecting there is no opposite record, and the values are still written back.
    if (opposite) {
        opposite->Row = Row;
        opposite->Col = Col;
    }
    // Written back in the reverse order of the change, so a name written twice ends with the
    // value it had first.
    for (auto it = Values.rbegin(); it != Values.rend(); ++it) {
        const rtl::UnicodeString name(it->first);
        if (opposite) {
            opposite->Values.insert(opposite->Values.begin(),
                                    {it->first, t.GetCellIntPropertyValue(Row, Col, name)});
        }
        t.WriteCellIntProperty(Row, Col, name, it->second);
    }
}

void TVDUndoModifyCellStrProperty::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = TableAt(vdData, ItemNo);
    t.Changed();
    if (auto *opposite = AddTableUndoInfo<TVDUndoModifyCellStrProperty>(vdData, ItemNo, AffectSize,
                                                                        AffectWidth)) {
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->PropName = PropName;
        // The present value must be read before the write below, which would leave the opposite
        // record holding the restored value instead.
        opposite->OldValue = t.GetCellStrPropertyValue(Row, Col, PropName);
    }
    t.WriteCellStrProperty(Row, Col, PropName, OldValue);
}

// Swaps pictures by moving them: the present one leaves the table or cell, goes into the opposite
// record, and the kept one takes its place. Image is empty afterwards, so a record can be
// performed once. Without an opposite record the present picture is freed on return.
void TVDUndoModifyBackgroundImage::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = TableAt(vdData, ItemNo);
    std::unique_ptr<gfx::TGraphic> present = t.TakeBackgroundImage(Row, Col);
    if (auto *opposite =
            AddTableUndoInfo<TVDUndoModifyBackgroundImage>(vdData, ItemNo, false, false)) {
        opposite->Row = Row;
        opposite->Col = Col;
        opposite->Image = std::move(present);
    }
    t.PutBackgroundImage(std::move(Image), Row, Col);
    t.Changed();
}

void TVDUndoModifyVisibleBorders::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = TableAt(vdData, ItemNo);
    // A reference to the borders themselves, the table's or one cell's, so that reading the old
    // values and writing the new ones below work on the same object.
    TVDBooleanRect &target =
        Row < 0 || Col < 0
            ? const_cast<TVDBooleanRect &>(t.GetVisibleBorders())
            : const_cast<TVDBooleanRect &>(t.GetCells(Row, Col)->GetVisibleBorders());
    if (auto *opposite =
            AddTableUndoInfo<TVDUndoModifyVisibleBorders>(vdData, ItemNo, false, false)) {
        opposite->Row = Row;
        opposite->Col = Col;
        // The arguments run left, top, right, bottom, while the record declares its fields as
        // left, right, top, bottom. All are bool, so a swapped pair would compile unnoticed.
        target.GetValues(opposite->Left, opposite->Top, opposite->Right, opposite->Bottom);
    }
    target.SetValues(Left, Top, Right, Bottom);
    t.Changed();
}

void TVDUndoRowVAlign::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = TableAt(vdData, ItemNo);
    TVDTableRow &row = *t.GetRows().Get(Row);
    // Alignment moves content within the row, and the record is marked as affecting size but not
    // width. The page-break and keep-together records below set neither flag.
    if (auto *opposite = AddTableUndoInfo<TVDUndoRowVAlign>(vdData, ItemNo, true, false)) {
        opposite->Row = Row;
        opposite->OldVAlign = row.VAlign;
    }
    row.VAlign = OldVAlign;
    // Cells with vdcVDefault take the row's alignment, so an open editor may have to follow. It is
    // told after the new value is in the row.
    t.UpdateInplaceVAlign();
    t.Changed();
}

void TVDUndoRowPageBreakBefore::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = TableAt(vdData, ItemNo);
    TVDTableRow &row = *t.GetRows().Get(Row);
    if (auto *opposite =
            AddTableUndoInfo<TVDUndoRowPageBreakBefore>(vdData, ItemNo, false, false)) {
        opposite->Row = Row;
        opposite->OldValue = row.PageBreakBefore;
    }
    row.PageBreakBefore = OldValue;
    t.Changed();
}

void TVDUndoRowKeepTogether::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = TableAt(vdData, ItemNo);
    TVDTableRow &row = *t.GetRows().Get(Row);
    if (auto *opposite = AddTableUndoInfo<TVDUndoRowKeepTogether>(vdData, ItemNo, false, false)) {
        opposite->Row = Row;
        opposite->OldValue = row.KeepTogether;
    }
    row.KeepTogether = OldValue;
    t.Changed();
}

// Restores just a style and a paragraph number, not content: the cell is reset to an empty
// paragraph, so the record suits a cell that has nothing else to lose.
void TVDUndoChangeEmptyCellStyles::Undo(TVDEditVDData &vdData) {
    TVDTableItemInfo &t = TableAt(vdData, ItemNo);
    TVDTableCellData &cell = *t.GetCells(Row, Col);
    if (auto *opposite =
            AddTableUndoInfo<TVDUndoChangeEmptyCellStyles>(vdData, ItemNo, true, true)) {
        opposite->Row = Row;
        opposite->Col = Col;
        // The first item stands for the whole cell, and a cell without items is recorded with
        // style 0 and paragraph 0. Both are read before the reset, which replaces them.
        opposite->StyleNo = cell.ItemCount() > 0 ? cell.GetItemStyle(0) : 0;
        opposite->ParaNo = cell.ItemCount() > 0 ? cell.GetItem(0)->ParaNo : 0;
    }
    cell.ResetToEmptyParagraph(StyleNo, ParaNo);
    t.Changed();
}

} // namespace vizivodu
