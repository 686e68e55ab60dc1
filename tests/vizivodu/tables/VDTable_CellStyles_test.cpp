// Styles applied to the contents of cells through the hidden editor: only the selected cells
// change (or every cell), the temporal editor's document answers the main document's root, and
// one record undoes and redoes the change of every cell, giving back the exact bytes.
#include "vizivodu/tables/VDTableTemporalEditor.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Undo.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// Both helpers read the number straight from item 0 of the cell's own document, so a check sees
// what was left in the table, not what the temporal editor held. They need a cell with at least
// one item.
struct TCellStylesDoc : test::TTableStylesFixture {
    int32_t CellStyle(int32_t row, int32_t col) {
        return Table().GetCells(row, col)->GetItem(0)->StyleNo;
    }
    int32_t CellPara(int32_t row, int32_t col) {
        return Table().GetCells(row, col)->GetItem(0)->ParaNo;
    }
};

} // namespace

TEST(TableCellStyles, TheTemporalEditorsDocumentAnswersTheMainRoot) {
    TCellStylesDoc d;
    auto editor = d.Table().CreateTemporalEditor();
    TVDEditVDData &doc = editor->GetEditVDData();
    EXPECT_EQ(doc.GetAbsoluteParentData(), &d.Doc());
    EXPECT_EQ(doc.GetAbsoluteRootData(), &d.Doc());
    EXPECT_EQ(doc.GetRazavIrezIzirInterface(), nullptr);
    // The list belongs to the temporal document but points at the main one, as the two parent
    // checks above do.
    EXPECT_EQ(doc.UndoList->FVDData, &d.Doc());
    EXPECT_EQ(doc.GetVDStyle(), d.Doc().GetVDStyle());
    EXPECT_FALSE(editor->GetVisible());
    EXPECT_EQ(editor->GetUndoLimit(), -1);
    // The new limit is looked for in a second editor created after the change; the first one is
    // not asked again.
    d.Doc().UndoList->Limit = 0;
    EXPECT_EQ(d.Table().CreateTemporalEditor()->GetUndoLimit(), 0);
}

TEST(TableCellStyles, ATextStyleReachesOnlyTheSelectedCellsAndUndoesAsOneGroup) {
    TCellStylesDoc d;
    // The last two arguments are offsets from the starting cell, not counts: rows 0 to 0 + 1,
    // columns 1 to 1 + 0.
    d.Table().Select(0, 1, 1, 0); // (0, 1) and (1, 1)
    d.Table().ApplyStyleConversionToSubVDDatas(d.TextStyle, true, vdscTextStyle);
    EXPECT_EQ(d.CellStyle(0, 0), 0);
    EXPECT_EQ(d.CellStyle(1, 0), 0);
    EXPECT_EQ(d.CellStyle(0, 1), d.TextStyle);
    EXPECT_EQ(d.CellStyle(1, 1), d.TextStyle);
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|01 / 10|11");
    // This test begins no undo sequence itself, yet the changes of both cells make a single entry.
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutStyleNo}));
    const std::string end = d.VDFBytes();
    // The second round undoes what the first redo left in the list, so a redo that restored the
    // cells but not their record would show here.
    for (int round = 0; round < 2; ++round) {
        d.UndoAll();
        EXPECT_EQ(d.CellStyle(0, 1), 0);
        EXPECT_EQ(d.VDFBytes(), d.Start);
        d.RedoAll();
        EXPECT_EQ(d.CellStyle(1, 1), d.TextStyle);
        EXPECT_EQ(d.VDFBytes(), end);
    }
}

TEST(TableCellStyles, AParagraphStyleReachesEveryCellWithoutASelection) {
    TCellStylesDoc d;
    d.Doc().BeginUndoSequence(vdutPara, true);
    d.Table().ApplyStyleConversionToSubVDDatas(d.ParaStyle, false, vdscParaStyle);
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 2; ++c) {
            EXPECT_EQ(d.CellPara(r, c), d.ParaStyle) << r << c;
        }
    }
    // The record keeps the cells in the order of the application, one group each.
    ASSERT_EQ(d.Doc().UndoList->Count(), 1);
    TVDUndoInfos &group = *d.Doc().UndoList->GetItem(0);
    // The cells' record is expected last in the group; the cast gives null for a record of another
    // type, which ends the test before the lists are read.
    auto *record = dynamic_cast<TVDUndoMultiCellsModify *>(group.GetItem(group.Count() - 1));
    ASSERT_NE(record, nullptr);
    // The three lists run in parallel, row by row: index 2 gives row 1, column 0, count 1.
    EXPECT_EQ(record->RowList, (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(record->ColList, (std::vector<int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(record->CountList, (std::vector<int32_t>{1, 1, 1, 1}));
    d.Format();
    const std::string end = d.VDFBytes();
    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), d.Start);
    d.RedoAll();
    EXPECT_EQ(d.VDFBytes(), end);
}

TEST(TableCellStyles, NothingWithoutSelectedCellsOrWithoutEditing) {
    TCellStylesDoc d;
    d.Table().ApplyStyleConversionToSubVDDatas(d.TextStyle, true, vdscTextStyle);
    EXPECT_EQ(d.VDFBytes(), d.Start);
    d.Table().SetTableOptions(d.Table().GetTableOptions() - TVDTableOptions{vdtoEditing});
    // The starting bytes are taken again after the option changes, so only the call below could
    // make a difference.
    const std::string withoutEditing = d.VDFBytes();
    // With false the call would reach every cell without a selection, so here the missing
    // vdtoEditing alone stops it.
    d.Table().ApplyStyleConversionToSubVDDatas(d.TextStyle, false, vdscTextStyle);
    EXPECT_EQ(d.VDFBytes(), withoutEditing);
    EXPECT_EQ(d.Doc().UndoList->Count(), 0);
}
