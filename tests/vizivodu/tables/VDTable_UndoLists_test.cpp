// Cells and tables kept by undo records: their markers, sequence items and page fields leave the
// document's lists while kept and come back with them, so the lists never name an item that a
// trimmed undo list has freed; the cell under the mouse is forgotten as it leaves; a cell
// editor's groups, kept in group mode, undo to the start.
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// "before", a 3 x 3 table whose every cell is a list item "<row><col>" followed by a sequence
// number and a page number, and "after".
struct TListsTableDoc : test::TEditFixture {
    TListsTableDoc() {
        if (Style.GetListStyles().GetCount() == 0) {
            Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
        }
        Doc().AddNL(u"before", 0, 0);
        auto table = std::make_unique<TVDTableItemInfo>(3, 3, &Doc());
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                Fill(*table->GetCells(r, c), std::to_string(r) + std::to_string(c));
            }
        }
        table->ParaNo = 0;
        Doc().AddItem(u"", std::move(table));
        Doc().AddNL(u"after", 0, 0);
        Format();
        SetCaret(0, 1);
        Start = VDFBytes();
    }
    static void Fill(TVDTableCellData &cell, const std::string &text) {
        cell.Clear();
        auto marker = std::make_unique<TVDMarkerItemInfo>(&cell, 0, 0, 1, false);
        marker->ParaNo = 0;
        cell.AddItem(u"", std::move(marker));
        cell.AddNL(std::u16string(text.begin(), text.end()), 0, -1);
        auto seq = std::make_unique<TVDSeqItemInfo>(&cell, u"fig", vdseqDecimal, 0, 0, false);
        seq->ParaNo = -1;
        cell.AddItem(u"", std::move(seq));
        auto page = std::make_unique<TVDPageNumberItemInfo>(&cell);
        page->ParaNo = -1;
        cell.AddItem(u"", std::move(page));
    }
    TVDTableItemInfo &Table() { return static_cast<TVDTableItemInfo &>(*Doc().GetItem(1)); }
    std::string Start;
};

struct TKeepingCase {
    const char *Name;
    std::function<void(TListsTableDoc &)> Change;
};

void DeleteTheTable(TListsTableDoc &d) {
    d.Doc().BeginUndoSequence(vdutDelete, true);
    d.Doc().Do_DeleteItem(1);
}

const TKeepingCase KeepingCases[] = {
    {"DeleteARow", [](TListsTableDoc &d) { d.Table().DeleteRows(1, 1, false); }},
    {"DeleteAColumn", [](TListsTableDoc &d) { d.Table().DeleteCols(1, 1, false); }},
    {"ClearCells",
     [](TListsTableDoc &d) {
         d.Table().Select(0, 1, 1, 1);
         d.Table().DeletePartiallySelected();
     }},
    {"MergeASquare", [](TListsTableDoc &d) { d.Table().MergeCells(0, 0, 2, 2, false); }},
    {"DeleteTheTable", DeleteTheTable},
};

class TableUndoKeepsTheLists : public ::testing::TestWithParam<TKeepingCase> {};

} // namespace

// Every step (the change, undo, redo, undo) leaves the lists naming what the document holds, and
// the undo gives back the starting bytes.
TEST_P(TableUndoKeepsTheLists, ThroughUndoAndRedo) {
    TListsTableDoc d;
    ASSERT_TRUE(test::ListsMatchDocument(d.Doc()));
    ASSERT_EQ(d.Doc().GetMarkers(false)->Count(), 9);
    GetParam().Change(d);
    d.Format();
    EXPECT_TRUE(test::ListsMatchDocument(d.Doc())) << "after the change";
    d.UndoAll();
    EXPECT_TRUE(test::ListsMatchDocument(d.Doc())) << "after undo";
    EXPECT_EQ(d.VDFBytes(), d.Start);
    d.RedoAll();
    EXPECT_TRUE(test::ListsMatchDocument(d.Doc())) << "after redo";
    d.UndoAll();
    EXPECT_TRUE(test::ListsMatchDocument(d.Doc())) << "after the second undo";
    EXPECT_EQ(d.VDFBytes(), d.Start);
}

// The record that keeps the cells is pushed out of an undo list of one group and freed with
// them: the lists must not keep their items (the sanitizer build reports a use of them).
TEST_P(TableUndoKeepsTheLists, WhenTheRecordIsPushedOutOfTheList) {
    TListsTableDoc d;
    d.Doc().UndoList->Limit = 1;
    GetParam().Change(d);
    d.Format();
    d.SetCaret(0, 1);
    d.Type(u"x");
    d.Format();
    ASSERT_EQ(d.Doc().UndoList->Count(), 1);
    EXPECT_TRUE(test::ListsMatchDocument(d.Doc()));
    d.Type(u"y");
    d.Format();
    EXPECT_TRUE(test::ListsMatchDocument(d.Doc()));
}

INSTANTIATE_TEST_SUITE_P(Cases, TableUndoKeepsTheLists, ::testing::ValuesIn(KeepingCases),
                         [](const auto &info) { return std::string(info.param.Name); });

namespace {

struct THoveredCell : test::TInplaceEditing {
    void MoveTo(int32_t row, int32_t col) {
        const rtl::TPoint p = CellPoint(row, col);
        Send(*F.Editor, ui::WM_MOUSEMOVE, p.X, p.Y, Time);
    }
};

} // namespace

// The table remembers the cell under the mouse to tell it when the mouse leaves; a cell that
// goes into an undo record is forgotten, so the next move does not tell a cell that the
// trimmed undo list has freed.
TEST_F(THoveredCell, ACellLeavingForAnUndoRecordIsForgotten) {
    Reset(3, 2);
    F.Editor->SetUndoLimit(1);
    MoveTo(1, 0);
    ASSERT_EQ(Table->FLastCellMovedAbove, Table->GetCells(1, 0));
    Table->DeleteRows(1, 1, false);
    EXPECT_EQ(Table->FLastCellMovedAbove, nullptr);
    F.Editor->Format();
    F.SetCaret(0, 1);
    F.Editor->InsertText(u"x");
    ASSERT_EQ(F.Doc().UndoList->Count(), 1);
    F.Editor->Format();
    MoveTo(0, 0);
    EXPECT_EQ(Table->FLastCellMovedAbove, Table->GetCells(0, 0));
    MoveTo(1, 1);
    EXPECT_EQ(Table->FLastCellMovedAbove, Table->GetCells(1, 1));
}

// The same with the whole table deleted while the mouse is over one of its cells: the table
// forgets the cell and the document the table; undo brings both back to work with the mouse.
TEST_F(THoveredCell, ATableLeavingForAnUndoRecordForgetsTheHoveredCell) {
    MoveTo(0, 1);
    ASSERT_EQ(Table->FLastCellMovedAbove, Table->GetCells(0, 1));
    F.Doc().BeginUndoSequence(vdutDelete, true);
    F.Doc().Do_DeleteItem(1);
    EXPECT_EQ(Table->FLastCellMovedAbove, nullptr);
    EXPECT_EQ(Table->GetCells(0, 1)->GetTable(), nullptr) << "the cells are detached";
    F.Editor->Format();
    UndoAll();
    F.Editor->Format();
    ASSERT_EQ(F.Doc().GetItem(1), Table);
    EXPECT_EQ(Table->GetCells(0, 1)->GetTable(), Table);
    MoveTo(1, 0);
    EXPECT_EQ(Table->FLastCellMovedAbove, Table->GetCells(1, 0));
}

using TCellRecordsInGroupMode = test::TInplaceEditing;

// In group mode, typing in a cell, in the text after the table and in another cell. A cell's
// record is undone from the message loop, after the records of its group undone before it: each
// cell's record opens a group of its own (the second one in the group of the first and of the
// typing between them undid that typing twice).
TEST_F(TCellRecordsInGroupMode, CellEditsInGroupModeUndoToTheStartAroundTheTypingBetweenThem) {
    const std::string start = F.VDFBytes();
    F.Editor->SetUndoGroupMode(true);
    ClickCell(1, 0);
    CaretInCell(1);
    Type(u"a");
    Table->CloseInplaceEditor(true);
    F.SetCaret(2, 3);
    F.Editor->TypeTextForTesting(u" ");
    ClickCell(0, 1);
    CaretInCell(1);
    Type(u"b");
    Table->CloseInplaceEditor(true);
    F.Editor->SetUndoGroupMode(false);
    const std::string end = F.VDFBytes();
    EXPECT_EQ(Cells(), "00|01b/10a|11");
    UndoAll();
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(F.VDFBytes(), start);
    RedoAll();
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(F.VDFBytes(), end);
}

// In group mode, "a" typed into cell (1, 0) and, with the cell still open, a change to cell (0, 1)
// or to the grid. The change folds the cell's groups into a group of their own, and it joined
// that group: one undo took the letter away with the change, and its redo brought back only the
// letter, the change a second redo later (the cell's record comes back as a redo group of its
// own). The change now takes a group after the folded one: undoing it gives the document with
// the letter back, and redoing it the document after it.
TEST_F(TCellRecordsInGroupMode, AChangeWithACellOpenUndoesAndRedoesApartFromTheCellsRecord) {
    static const struct {
        const char *Name;
        std::function<void(TVDTableItemInfo &)> Change;
    } cases[] = {
        {"colour", [](TVDTableItemInfo &t) { t.SetCellColor(gfx::clRed, 0, 1); }},
        {"border colour", [](TVDTableItemInfo &t) { t.SetCellBorderColor(gfx::clRed, 0, 1); }},
        {"vertical alignment", [](TVDTableItemInfo &t) { t.SetCellVAlign(vdcBottom, 0, 1); }},
        {"best height", [](TVDTableItemInfo &t) { t.SetCellBestHeight(40, 0, 1); }},
        {"hint", [](TVDTableItemInfo &t) { t.SetCellHint(u"h", 0, 1); }},
        {"rows inserted", [](TVDTableItemInfo &t) { t.InsertRows(2, 1, 1, false); }},
        {"cells merged", [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 2, 1, true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Reset();
        F.Doc().RedoList->Clear();
        const std::string start = F.VDFBytes();
        F.Editor->SetUndoGroupMode(true);
        ClickCell(1, 0);
        CaretInCell(1);
        Type(u"a");
        const std::string typed = F.VDFBytes();
        c.Change(*Table);
        Settle();
        const std::string changed = F.VDFBytes();
        ASSERT_NE(changed, typed);
        F.Editor->Undo();
        Settle();
        EXPECT_EQ(F.VDFBytes(), typed);
        F.Editor->Redo();
        Settle();
        EXPECT_EQ(F.VDFBytes(), changed);
        F.Editor->SetUndoGroupMode(false);
        UndoAll();
        Table->CloseInplaceEditor(true);
        EXPECT_EQ(F.VDFBytes(), start);
    }
}
