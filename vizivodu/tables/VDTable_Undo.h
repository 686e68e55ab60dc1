// The undo records of tables: property changes of cells and rows, visible borders, and the grid
// primitives (rows, cells, spans, clearing) as pairs that undo and redo with the same classes.
//
// A record names its table by item number in the editable document and its cells by position;
// it owns only what it holds detached (rows, cells). Performing a record first makes the
// opposite record in the list collecting at that moment, then changes the table.
#pragma once

#include "vizivodu/editing/undo/VDUndo_Records.h"
#include "vizivodu/tables/VDTable_Leaving.h"
#include "vizivodu/tables/VDTable_Types.h"

#include "platform/gfx/Graphic.h"
#include "platform/rtl/System.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vizivodu {

class TVDTableCellData;
class TVDTableItemInfo;
class TVDTableRow;

// ---- Property records ----

// Cell properties by name, old values first written back; one pair for a single change.
class TVDUndoModifyCellIntProperties : public TVDUndoModifyItemProps {
public:
    int32_t Row = 0;
    int32_t Col = 0;
    std::vector<std::pair<std::u16string, int32_t>> Values;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoModifyCellIntProperty : public TVDUndoModifyCellIntProperties {};

class TVDUndoModifyCellStrProperty : public TVDUndoModifyItemProps {
public:
    int32_t Row = 0;
    int32_t Col = 0;
    std::u16string PropName;
    rtl::UnicodeString OldValue;
    void Undo(TVDEditVDData &vdData) override;
};

// Row or Col below 0: the table's own picture. The record owns the old picture (or none) until
// it is performed; undo and redo hand pictures over, never copying one.
class TVDUndoModifyBackgroundImage : public TVDUndoModifyItemProps {
public:
    int32_t Row = -1;
    int32_t Col = -1;
    std::unique_ptr<gfx::TGraphic> Image;
    void Undo(TVDEditVDData &vdData) override;
};

// Row or Col below 0: the table's own borders.
class TVDUndoModifyVisibleBorders : public TVDUndoModifyItemProps {
public:
    int32_t Row = -1;
    int32_t Col = -1;
    bool Left = true;
    bool Right = true;
    bool Top = true;
    bool Bottom = true;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoRowProperty : public TVDUndoModifyItemProps {
public:
    int32_t Row = 0;
};

class TVDUndoRowVAlign : public TVDUndoRowProperty {
public:
    TVDCellVAlign OldVAlign = vdcTop;
    void SetOld(TVDCellVAlign value) { OldVAlign = value; }
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoRowBooleanProperty : public TVDUndoRowProperty {
public:
    bool OldValue = false;
    void SetOld(bool value) { OldValue = value; }
};

class TVDUndoRowPageBreakBefore : public TVDUndoRowBooleanProperty {
public:
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoRowKeepTogether : public TVDUndoRowBooleanProperty {
public:
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoChangeEmptyCellStyles : public TVDUndoModifyItemProps {
public:
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t StyleNo = 0;
    int32_t ParaNo = 0;
    void Undo(TVDEditVDData &vdData) override;
};

// ---- Grid records ----
// Flag false: made by the operation, performing runs its inverse; true: runs it again.

class TVDUndoSpan : public TVDUndoModifyItemProps {
public:
    bool IsColSpan = false;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t OldSpan = 1;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoInsertTableRows : public TVDUndoModifyItemProps {
public:
    bool Flag = false;
    int32_t Row = 0;
    int32_t Count = 0;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoInsertTableCell : public TVDUndoModifyItemProps {
public:
    bool Flag = false;
    int32_t Row = 0;
    int32_t Col = 0;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoSpreadOverEmptyCells : public TVDUndoModifyItemProps {
public:
    bool Flag = false;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t ColSpan = 1;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoFreeEmptyCell : public TVDUndoModifyItemProps {
public:
    bool Flag = false;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t ColSpan = 1;
    int32_t RowSpan = 1;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoInsertEmptyCell : public TVDUndoModifyItemProps {
public:
    bool Flag = false;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t ColCount = 0;
    int32_t RowCount = 0;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoCellSpitHorz : public TVDUndoModifyItemProps {
public:
    bool Flag = false;
    bool DecreaseHeight = false;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t Row2 = 0;
    int32_t OldBestHeight = 0;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoCellSpitVert : public TVDUndoModifyItemProps {
public:
    bool Flag = false;
    bool DecreaseWidth = false;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t Col2 = 0;
    TVDHTMLLength OldBestWidth = 0;
    void Undo(TVDEditVDData &vdData) override;
};

// Owns the rows it keeps detached.
class TVDUndoDeleteRows : public TVDUndoModifyItemProps {
public:
    ~TVDUndoDeleteRows() override;
    bool Flag = false;
    int32_t Row = 0;
    int32_t Count = 0;
    std::vector<std::unique_ptr<TVDTableRow>> Rows;
    void Undo(TVDEditVDData &vdData) override;
};

// Owns the cells it keeps detached (nullptr entries for covered positions).
class TCustomVDUndoWithCells : public TVDUndoModifyItemProps {
public:
    ~TCustomVDUndoWithCells() override;
    bool Flag = false;
    std::vector<std::unique_ptr<TVDTableCellData>> CellsList;
};

// CellsList: for each row from the first, the cells of columns Col + Count - 1 down to Col.
class TVDUndoDeleteCols : public TCustomVDUndoWithCells {
public:
    int32_t Col = 0;
    int32_t Count = 0;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoCellsClear : public TCustomVDUndoWithCells {
public:
    std::vector<int32_t> RowList;
    std::vector<int32_t> ColList;
    void Undo(TVDEditVDData &vdData) override;
};

// One cell a merge absorbed, kept detached, and the number of items it gave to the main cell.
struct TVDUndoMergeItem {
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t ItemCount = 0;
    std::unique_ptr<TVDTableCellData> Cell;
};

// Row, Col: the main cell. Flag false: the absorbed cells go back with their items, the old
// spans and preferred width return; true: the rectangle is merged again.
class TVDUndoMerge : public TVDUndoModifyItemProps {
public:
    ~TVDUndoMerge() override;
    bool Flag = false;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t OldColSpan = 1;
    int32_t OldRowSpan = 1;
    int32_t NewColSpan = 1;
    int32_t NewRowSpan = 1;
    TVDHTMLLength OldBestWidth = 0;
    // Row by row, left to right; empty until the merge it undoes has run.
    std::vector<TVDUndoMergeItem> MergedItemsList;
    void Undo(TVDEditVDData &vdData) override;
};

// Flag false: the cells the unmerge made are freed and the cell's old spans and sizes return;
// true: the cell is unmerged again.
class TVDUndoUnmerge : public TVDUndoModifyItemProps {
public:
    bool Flag = false;
    bool UnmergeCols = false;
    bool UnmergeRows = false;
    int32_t Row = 0;
    int32_t Col = 0;
    int32_t OldColSpan = 1;
    int32_t OldRowSpan = 1;
    TVDStyleLength OldBestHeight = 0;
    TVDHTMLLength OldBestWidth = 0;
    void Undo(TVDEditVDData &vdData) override;
};

// ---- Style applications to cells ----

// The undo groups a style application recorded in a temporal editor, per changed cell in the
// order of the application: the cell's position and its own list of groups (CountList holds
// their numbers). Performing it replays each cell's groups in a temporal editor, cell by cell,
// and collects what that records into the opposite record.
class TVDUndoMultiCellsModify : public TVDCompositeUndo {
public:
    TVDUndoMultiCellsModify();
    ~TVDUndoMultiCellsModify() override;
    std::vector<int32_t> RowList;
    std::vector<int32_t> ColList;
    std::vector<int32_t> CountList;
    std::vector<std::unique_ptr<TVDUndoList>> CellUndoLists;
    int32_t OldW = 0;
    // The groups changed list markers: numbers after the table may change width, so the
    // whole document is formatted again.
    bool Renumbers = false;
    bool RequiresFormat() override { return true; }
    bool RequiresFullReformat1(TVDEditVDData &vdData) override;
    bool RequiresFullReformat2(TVDEditVDData &vdData) override;
    void Undo(TVDEditVDData &vdData) override;
};

// The record of a table operation about to start, added to the list collecting now; nullptr
// (the record freed) when none collects. Its item number, Action vduModifyItem and the two size
// flags are set.
TVDUndoModifyItemProps *AddTableUndoInfo(TVDEditVDData &vdData,
                                         std::unique_ptr<TVDUndoModifyItemProps> info,
                                         int32_t itemNo, bool affectSize, bool affectWidth);

// The table at itemNo of the document performing a record; EViziVoduError "Undo error" when
// that item is not a table.
TVDTableItemInfo &UndoTable(TVDEditVDData &vdData, int32_t itemNo);

template <class T>
T *AddTableUndoInfo(TVDEditVDData &vdData, int32_t itemNo, bool affectSize, bool affectWidth) {
    return static_cast<T *>(
        AddTableUndoInfo(vdData, std::make_unique<T>(), itemNo, affectSize, affectWidth));
}

// While a record performs a change on its table, the table's primitives add no records of
// their own (the record makes its opposite itself), and the items leaving the grid are told of
// once the record's whole group has run (LetGo hands them to the run).
class TVDTableUndoScope {
public:
    explicit TVDTableUndoScope(TVDTableItemInfo &table);
    ~TVDTableUndoScope();
    TVDTableUndoScope(const TVDTableUndoScope &) = delete;
    TVDTableUndoScope &operator=(const TVDTableUndoScope &) = delete;

    // Leaves the items that left the grid to the run, which tells of them once the group is
    // done; outside a run tells of them at once and raises EVDDocumentCleared, which ends the
    // undo or redo, when a handler took the table away.
    void LetGo();

private:
    TVDTableItemInfo &FTable;
    std::weak_ptr<const char> FAlive;
    std::unique_ptr<TVDLeavingCells> FLeaving;
};

// A record of a table's grid or property change, when the table records undo; nullptr
// otherwise.
template <class T> T *AddGridUndo(TVDTableItemInfo &table, bool affectSize, bool affectWidth);

} // namespace vizivodu
