// The table's operations in an editable document: each makes one undo group whose undo gives
// back the document's exact native-format bytes and whose redo gives the changed bytes again;
// deleted rows, cells and the cells a merge absorbed come back as the same objects.
#include "vizivodu/tables/VDTable_Undo.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace vizivodu;

namespace {

// "before", a 3 x 3 table with the texts "00" .. "22", "after"; formatted, caret in "before".
struct TTableDoc : test::TEditFixture {
    TTableDoc() {
        test::AddTableBetweenParagraphs(Doc(), 3, 3);
        Format();
        SetCaret(0, 1);
        Start = VDFBytes();
    }
    TVDTableItemInfo &Table() { return static_cast<TVDTableItemInfo &>(*Doc().GetItem(1)); }
    // Starts the comparison from the present state, the lists emptied.
    void Restart() {
        Doc().UndoList->Clear();
        Doc().RedoList->Clear();
        Start = VDFBytes();
    }
    std::string Start;
};

struct TOperationCase {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> Prepare; // before the start, not recorded
    std::function<void(TVDTableItemInfo &)> Change;
    TVDUndoType UndoType;
};

void NoPreparation(TVDTableItemInfo &) {}

// A small picture of one colour, for backgrounds (the setters store copies).
const gfx::TBitmap &Picture(gfx::TColor color) {
    static std::map<gfx::TColor, gfx::TBitmap> pictures;
    auto [it, added] = pictures.try_emplace(color, 4, 3);
    if (added) {
        it->second.GetCanvas().GetBrush().SetColor(color);
        it->second.GetCanvas().FillRect(rtl::Rect(0, 0, 4, 3));
    }
    return it->second;
}

void GreenBackgrounds(TVDTableItemInfo &t) {
    t.SetBackgroundImage(&Picture(gfx::clGreen));
    t.SetCellBackgroundImage(&Picture(gfx::clGreen), 1, 1);
}

// The first column's top two cells merged into one spanning two rows.
void MergeFirstColumnTop(TVDTableItemInfo &t) {
    t.MergeCells(0, 0, 1, 2, false);
}

// The top row's first two cells merged into one spanning two columns.
void MergeTopRowLeft(TVDTableItemInfo &t) {
    t.MergeCells(0, 0, 2, 1, false);
}

// Cell (1, 1) spanning two rows and two columns, with the texts of the four.
void MergeMiddleSquare(TVDTableItemInfo &t) {
    t.MergeCells(1, 1, 2, 2, false);
}

const TOperationCase OperationCases[] = {
    {"MergeASquare", NoPreparation, [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 2, 2, false); },
     vdutTableMerge},
    {"MergeTheWholeTable", NoPreparation,
     [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 3, 3, true); }, vdutTableMerge},
    {"MergeARowWithAnEmptyCell",
     [](TVDTableItemInfo &t) {
         t.Select(0, 1, 0, 0);
         t.DeletePartiallySelected();
         t.Deselect();
     },
     [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 3, 1, false); }, vdutTableMerge},
    {"MergeOverAMergedCell", MergeMiddleSquare,
     [](TVDTableItemInfo &t) { t.MergeCells(0, 1, 2, 3, true); }, vdutTableMerge},
    {"UnmergeColumns", MergeMiddleSquare,
     [](TVDTableItemInfo &t) { t.UnmergeCells(1, 1, 1, 1, false, true); }, vdutTableSplit},
    {"UnmergeRows", MergeMiddleSquare,
     [](TVDTableItemInfo &t) { t.UnmergeCells(1, 1, 1, 1, true, false); }, vdutTableSplit},
    {"UnmergeBoth", MergeMiddleSquare,
     [](TVDTableItemInfo &t) { t.UnmergeCells(0, 0, 3, 3, true, true); }, vdutTableSplit},
    {"SplitIntoColumns", NoPreparation,
     [](TVDTableItemInfo &t) {
         t.Select(1, 1, 0, 0);
         t.SplitSelectedCellsVertically(3);
     },
     vdutTableSplit},
    {"SplitIntoRows", NoPreparation,
     [](TVDTableItemInfo &t) {
         t.Select(0, 2, 0, 0);
         t.SplitSelectedCellsHorizontally(2);
     },
     vdutTableSplit},
    {"RegroupAMergedCell", [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 3, 1, false); },
     [](TVDTableItemInfo &t) {
         t.Select(0, 0, 0, 0);
         t.SplitSelectedCellsVertically(2);
     },
     vdutTableSplit},
    {"InsertRowsInside", NoPreparation, [](TVDTableItemInfo &t) { t.InsertRows(1, 2, 0, false); },
     vdutTableInsertRows},
    {"AppendRowCopyingTheLast", NoPreparation,
     [](TVDTableItemInfo &t) { t.InsertRows(3, 1, 2, false); }, vdutTableInsertRows},
    {"InsertRowsIntoARowSpan", MergeFirstColumnTop,
     [](TVDTableItemInfo &t) { t.InsertRows(1, 1, 0, false); }, vdutTableInsertRows},
    {"InsertColsCopying", NoPreparation, [](TVDTableItemInfo &t) { t.InsertCols(1, 2, 0, false); },
     vdutTableInsertCols},
    {"InsertPlainColFirst", NoPreparation,
     [](TVDTableItemInfo &t) { t.InsertCols(0, 1, -1, false); }, vdutTableInsertCols},
    {"InsertColsIntoAColSpan", MergeTopRowLeft,
     [](TVDTableItemInfo &t) { t.InsertCols(1, 1, 2, false); }, vdutTableInsertCols},
    {"InsertColsBesideARowSpan", MergeFirstColumnTop,
     [](TVDTableItemInfo &t) { t.InsertCols(1, 1, 0, false); }, vdutTableInsertCols},
    {"InsertRowCopyingACellPicture", GreenBackgrounds,
     [](TVDTableItemInfo &t) { t.InsertRows(2, 1, 1, false); }, vdutTableInsertRows},
    {"InsertColCopyingACellPicture", GreenBackgrounds,
     [](TVDTableItemInfo &t) { t.InsertCols(1, 1, 1, false); }, vdutTableInsertCols},
    {"DeleteMiddleRow", NoPreparation, [](TVDTableItemInfo &t) { t.DeleteRows(1, 1, true); },
     vdutTableDeleteRows},
    {"DeleteRowCuttingARowSpan", MergeFirstColumnTop,
     [](TVDTableItemInfo &t) { t.DeleteRows(0, 1, true); }, vdutTableDeleteRows},
    {"DeleteRowShorteningARowSpan", MergeFirstColumnTop,
     [](TVDTableItemInfo &t) { t.DeleteRows(1, 2, true); }, vdutTableDeleteRows},
    {"DeleteTwoCols", NoPreparation, [](TVDTableItemInfo &t) { t.DeleteCols(0, 2, true); },
     vdutTableDeleteCols},
    {"DeleteColCuttingAColSpan", MergeTopRowLeft,
     [](TVDTableItemInfo &t) { t.DeleteCols(0, 1, true); }, vdutTableDeleteCols},
    {"DeleteColNarrowingAColSpan", MergeTopRowLeft,
     [](TVDTableItemInfo &t) { t.DeleteCols(1, 1, true); }, vdutTableDeleteCols},
    {"ClearSelectedCells", NoPreparation,
     [](TVDTableItemInfo &t) {
         t.Select(0, 1, 1, 1);
         t.DeletePartiallySelected();
     },
     vdutDelete},
    {"CellColor", NoPreparation, [](TVDTableItemInfo &t) { t.SetCellColor(0xFF00, 1, 1); },
     vdutTableCell},
    {"CellBestWidth", NoPreparation, [](TVDTableItemInfo &t) { t.SetCellBestWidth(120, 0, 2); },
     vdutTableCell},
    {"CellHint", NoPreparation, [](TVDTableItemInfo &t) { t.SetCellHint(u"подсказка", 2, 0); },
     vdutTableCell},
    {"CellVisibleBorders", NoPreparation,
     [](TVDTableItemInfo &t) { t.SetCellVisibleBorders(false, true, false, true, 1, 2); },
     vdutTableCell},
    {"TableVisibleBorders", NoPreparation,
     [](TVDTableItemInfo &t) { t.SetTableVisibleBorders(true, false, true, false); }, vdutTable},
    {"CellBackgroundImage", NoPreparation,
     [](TVDTableItemInfo &t) { t.SetCellBackgroundImage(&Picture(gfx::clRed), 0, 1); },
     vdutTableCell},
    {"CellBackgroundImageReplaced", GreenBackgrounds,
     [](TVDTableItemInfo &t) { t.SetCellBackgroundImage(&Picture(gfx::clRed), 1, 1); },
     vdutTableCell},
    {"CellBackgroundImageRemoved", GreenBackgrounds,
     [](TVDTableItemInfo &t) { t.SetCellBackgroundImage(nullptr, 1, 1); }, vdutTableCell},
    {"TableBackgroundImage", NoPreparation,
     [](TVDTableItemInfo &t) { t.SetBackgroundImage(&Picture(gfx::clRed)); }, vdutTable},
    {"TableBackgroundImageRemoved", GreenBackgrounds,
     [](TVDTableItemInfo &t) { t.SetBackgroundImage(nullptr); }, vdutTable},
    {"RowVAlign", NoPreparation, [](TVDTableItemInfo &t) { t.SetRowVAlign(vdcBottom, 1); },
     vdutTableRow},
    {"RowPageBreakBefore", NoPreparation,
     [](TVDTableItemInfo &t) { t.SetRowPageBreakBefore(true, 2); }, vdutTableRow},
    {"RowKeepTogether", NoPreparation, [](TVDTableItemInfo &t) { t.SetRowKeepTogether(true, 0); },
     vdutTableRow},
};

class TableUndoOperations : public ::testing::TestWithParam<TOperationCase> {};

} // namespace

TEST_P(TableUndoOperations, UndoGivesBackTheBytesAndRedoTheChange) {
    const TOperationCase &c = GetParam();
    TTableDoc d;
    c.Prepare(d.Table());
    d.Restart();
    c.Change(d.Table());
    // A deletion goes on editing in a cell; the grid shows its text once the editor has gone.
    d.Table().CloseInplaceEditor(true);
    EXPECT_TRUE(test::GridRuleHolds(d.Table()));
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{c.UndoType}));
    const std::string end = d.VDFBytes();
    ASSERT_NE(end, d.Start);
    const std::string grid = test::DumpGrid(d.Table());
    for (int round = 0; round < 2; ++round) {
        d.UndoAll();
        EXPECT_TRUE(test::GridRuleHolds(d.Table()));
        EXPECT_EQ(d.VDFBytes(), d.Start) << test::DumpGrid(d.Table());
        d.RedoAll();
        EXPECT_TRUE(test::GridRuleHolds(d.Table()));
        EXPECT_EQ(test::DumpGrid(d.Table()), grid);
        EXPECT_EQ(d.VDFBytes(), end) << test::DumpGrid(d.Table());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TableUndoOperations, ::testing::ValuesIn(OperationCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(TableUndo, UndoingARowDeletionBringsBackTheSameRowAndCells) {
    TTableDoc d;
    TVDTableRow *row = d.Table().GetRows().Get(1);
    TVDTableCellData *cell = d.Table().GetCells(1, 2);
    d.Table().DeleteRows(1, 1, false);
    d.Table().CloseInplaceEditor(true); // the cell opened at the deleted row gets its text back
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|01|02 / 20|21|22");
    d.UndoAll();
    EXPECT_EQ(d.Table().GetRows().Get(1), row);
    EXPECT_EQ(d.Table().GetCells(1, 2), cell);
    EXPECT_EQ(cell->ContainerUndoItem, nullptr);
    EXPECT_EQ(test::CellText(*cell), "12");
    // The redo list's record now keeps them.
    d.RedoAll();
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|01|02 / 20|21|22");
    EXPECT_NE(cell->ContainerUndoItem, nullptr);
    d.UndoAll();
    EXPECT_EQ(d.Table().GetCells(1, 2), cell);
}

// Rows inserted with undo and filled by the application without it: the step recorded after the
// filling empties them on undo, and its redo brings back the very cells with their text; a
// second undo removes the rows, and redoing everything gives the filled rows again.
TEST(TableUndo, UndoAfterFillingRowsEmptiesThemAndRedoBringsTheContentBack) {
    TTableDoc d;
    d.Table().InsertRows(1, 2, -1, false);
    test::SetCellText(*d.Table().GetCells(1, 0), u"a");
    test::SetCellText(*d.Table().GetCells(2, 2), u"b");
    d.Table().DoAfterFillingRows(1, 2);
    d.Format();
    const std::string filled = d.VDFBytes();
    TVDTableCellData *a = d.Table().GetCells(1, 0);
    ASSERT_EQ(d.Doc().UndoList->Count(), 2);
    EXPECT_EQ(d.Doc().UndoList->GetItem(1)->UndoType, vdutDelete);

    d.Doc().UndoList->Undo(d.Doc());
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|01|02 / || / || / 10|11|12 / 20|21|22");
    EXPECT_TRUE(test::GridRuleHolds(d.Table()));
    d.Doc().RedoList->Redo(d.Doc());
    EXPECT_EQ(d.Table().GetCells(1, 0), a);
    EXPECT_EQ(d.VDFBytes(), filled);

    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), d.Start);
    d.RedoAll();
    EXPECT_EQ(d.VDFBytes(), filled);
}

// No rows, or rows past the end, record nothing; a count past the end is cut to the last row.
TEST(TableUndo, FillingRowsIsCutToTheTable) {
    TTableDoc d;
    d.Table().DoAfterFillingRows(1, 0);
    d.Table().DoAfterFillingRows(3, 1);
    EXPECT_EQ(d.Doc().UndoList->Count(), 0);
    d.Table().DoAfterFillingRows(2, 9);
    d.UndoAll();
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|01|02 / 10|11|12 / ||");
}

TEST(TableUndo, RedoingARowInsertionMakesNewEmptyRows) {
    TTableDoc d;
    d.Table().InsertRows(1, 2, -1, false);
    d.UndoAll();
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|01|02 / 10|11|12 / 20|21|22");
    d.RedoAll();
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|01|02 / || / || / 10|11|12 / 20|21|22");
    ASSERT_EQ(d.Doc().UndoList->Count(), 1);
    TVDUndoInfos &group = *d.Doc().UndoList->GetItem(0);
    TVDUndoInsertTableRows *record = nullptr;
    for (int32_t i = 0; i < group.Count() && !record; ++i) {
        record = dynamic_cast<TVDUndoInsertTableRows *>(group.GetItem(i));
    }
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->Flag);
    EXPECT_EQ(record->Row, 1);
    EXPECT_EQ(record->Count, 2);
}

TEST(TableUndo, ClearedCellsComeBackWithTheirText) {
    TTableDoc d;
    TVDTableCellData *cell = d.Table().GetCells(0, 1);
    d.Table().Select(0, 1, 0, 1);
    d.Table().DeletePartiallySelected();
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|| / 10|11|12 / 20|21|22");
    d.UndoAll();
    EXPECT_EQ(d.Table().GetCells(0, 1), cell);
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|01|02 / 10|11|12 / 20|21|22");
}

TEST(TableUndo, WithTheUndoLimitZeroAChangeIsMadeAndNotRecorded) {
    TTableDoc d;
    d.Doc().UndoList->Limit = 0;
    d.Table().DeleteRows(0, 1, false);
    d.Table().SetCellColor(0xFF, 0, 0);
    d.Table().CloseInplaceEditor(true); // the opened cell's text comes back from its editor
    EXPECT_EQ(test::DumpGrid(d.Table()), "10|11|12 / 20|21|22");
    EXPECT_EQ(d.Table().GetCells(0, 0)->GetOwnColor(), 0xFF);
    EXPECT_EQ(d.Doc().UndoList->Count(), 0);
}

TEST(TableUndo, ACellPropertyAlreadySetRecordsNothing) {
    TTableDoc d;
    d.Table().SetCellColor(d.Table().GetCells(1, 1)->GetOwnColor(), 1, 1);
    d.Table().SetRowVAlign(d.Table().GetRows().Get(0)->VAlign, 0);
    EXPECT_EQ(d.Doc().UndoList->Count(), 0);
}

// Each undo gives back the absorbed cells themselves with their own items; the redo record
// keeps no cells until its merge has run again.
TEST(TableUndo, UndoingAMergeBringsBackTheSameCellsWithTheirItems) {
    TTableDoc d;
    TVDTableCellData *main = d.Table().GetCells(0, 0);
    TVDTableCellData *right = d.Table().GetCells(0, 1);
    TVDTableCellData *below = d.Table().GetCells(1, 1);
    right->AddNL(u"и ещё", 0, 0);
    d.Format();
    d.Restart();
    d.Table().MergeCells(0, 0, 2, 2, false);
    EXPECT_EQ(test::DumpGrid(d.Table()), "00+01+и ещё+10+11:2x2|-|02 / -|-|12 / 20|21|22");
    EXPECT_NE(right->ContainerUndoItem, nullptr);
    for (int round = 0; round < 2; ++round) {
        d.UndoAll();
        EXPECT_EQ(d.Table().GetCells(0, 0), main);
        EXPECT_EQ(d.Table().GetCells(0, 1), right);
        EXPECT_EQ(d.Table().GetCells(1, 1), below);
        EXPECT_EQ(right->ContainerUndoItem, nullptr);
        EXPECT_EQ(test::CellText(*right), "01+и ещё");
        EXPECT_EQ(test::CellText(*main), "00");
        EXPECT_EQ(d.VDFBytes(), d.Start);
        ASSERT_EQ(d.Doc().RedoList->Count(), 1);
        TVDUndoInfos &group = *d.Doc().RedoList->GetItem(0);
        for (int32_t i = 0; i < group.Count(); ++i) {
            if (auto *record = dynamic_cast<TVDUndoMerge *>(group.GetItem(i))) {
                EXPECT_TRUE(record->Flag);
                EXPECT_TRUE(record->MergedItemsList.empty());
            }
        }
        d.RedoAll();
        EXPECT_EQ(d.Table().GetCells(0, 0), main);
        EXPECT_NE(below->ContainerUndoItem, nullptr);
    }
}

// An absorbed cell's checkpoint goes back with its item at each undo: the main cell's chain kept
// it too, naming an item of another cell, until it was dropped and never freed.
TEST(TableUndo, UndoingAMergeTakesTheAbsorbedCellsCheckpointBack) {
    TTableDoc d;
    TVDTableCellData *main = d.Table().GetCells(0, 0);
    TVDTableCellData *right = d.Table().GetCells(0, 1);
    right->AddNamedCheckpointExTag(u"mark", false, {});
    right->AddNL(u"marked", 0, 0);
    d.Format();
    d.Restart();
    d.Table().MergeCells(0, 0, 2, 1, false);
    for (int round = 0; round < 2; ++round) {
        d.UndoAll();
        EXPECT_EQ(CheckDocumentConsistency(*main), "") << round;
        EXPECT_EQ(main->FirstCP, nullptr) << round;
        ASSERT_NE(right->GetItem(1)->Checkpoint, nullptr) << round;
        EXPECT_EQ(right->GetItem(1)->Checkpoint->Name, u"mark") << round;
        EXPECT_EQ(CheckDocumentConsistency(*right), "") << round;
        EXPECT_EQ(d.VDFBytes(), d.Start) << round;
        d.RedoAll();
        EXPECT_EQ(CheckDocumentConsistency(*main), "") << round;
    }
}

TEST(TableUndo, RefusedAndEmptyMergesAndUnmergesMakeNoGroup) {
    TTableDoc d;
    d.Table().MergeCells(0, 0, 3, 3, false); // every row and column would lose its cells
    d.Table().MergeCells(1, 1, 1, 1, false);
    d.Table().UnmergeCells(0, 0, 3, 3, true, true); // nothing merged
    EXPECT_EQ(d.Doc().UndoList->Count(), 0);
    EXPECT_EQ(d.VDFBytes(), d.Start);
}

TEST(TableUndo, ATableOutsideADocumentRecordsNothing) {
    test::TEditFixture f;
    auto table = TVDTableItemInfo::CreateEx(2, 2, &f.Doc());
    EXPECT_FALSE(table->UndoRecording());
    EXPECT_EQ(table->GetUndoItemNo(), -1);
    table->InsertRows(1, 1, 0, false);
    EXPECT_EQ(table->GetRowCount(), 3);
    EXPECT_EQ(f.Doc().UndoList->Count(), 0);
}

TEST(TableUndo, AnInsertedTableKnowsItsEditor) {
    TTableDoc d;
    EXPECT_TRUE(d.Table().IsInEditor());
    EXPECT_TRUE(d.Table().IsInEditorRoot());
    EXPECT_TRUE(d.Table().UndoRecording());
    EXPECT_EQ(d.Table().GetUndoItemNo(), 1);
}

// Delete and Backspace beside a table: a key that would join a paragraph with the table moves
// the caret onto it instead; one that reaches the table removes it whole (its line stays as an
// empty one), and undo brings back the same table with its cells.
namespace {

struct TKeyCase {
    const char *Name;
    int32_t CaretItem, CaretOffs;
    bool Backspace;
    const char *Dump;
    const char *Caret;
    int UndoGroups;
};

const TKeyCase KeyCases[] = {
    {"BackspaceAfterTheTableRemovesIt", 1, 1, true, "before¶¶after", "1:1", 1},
    {"DeleteBeforeTheTableRemovesIt", 1, 0, false, "before¶¶after", "1:1", 1},
    {"DeleteAtTheEndOfTheParagraphAboveMovesOntoTheTable", 0, 7, false, "before¶[pic]¶after", "1:0",
     0},
    {"BackspaceAtTheStartOfTheParagraphBelowMovesOntoTheTable", 2, 1, true, "before¶[pic]¶after",
     "1:1", 0},
};

class TableDeleteKeys : public ::testing::TestWithParam<TKeyCase> {};

} // namespace

TEST_P(TableDeleteKeys, RemoveTheTableWholeOrStepOntoIt) {
    const TKeyCase &c = GetParam();
    TTableDoc d;
    TVDTableItemInfo *table = &d.Table();
    d.SetCaret(c.CaretItem, c.CaretOffs);
    if (c.Backspace) {
        d.Doc().OnBackSpacePress_(false, false, false, 0);
    } else {
        d.Doc().OnDeletePress_(false, false);
    }
    EXPECT_EQ(d.Dump(), c.Dump);
    EXPECT_EQ(d.Caret(), c.Caret);
    EXPECT_EQ(d.Doc().UndoList->Count(), c.UndoGroups);
    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), d.Start);
    ASSERT_EQ(d.Doc().GetItem(1), table);
    EXPECT_EQ(test::DumpGrid(*table), "00|01|02 / 10|11|12 / 20|21|22");
    // The table back in the document takes undoable changes again.
    table->DeleteRows(0, 1, false);
    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), d.Start);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableDeleteKeys, ::testing::ValuesIn(KeyCases),
                         [](const auto &info) { return std::string(info.param.Name); });
