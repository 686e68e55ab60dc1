// A table holding a selection of cells (the document's partly selected item) while it leaves
// its document or moves between a cell and the cell's editor: the document never names a table
// it no longer holds, and an editor put away and brought back keeps the selected cells of a
// table inside its cell; saving, which lends the open cell its items, keeps the undo of an editor
// open inside it.
#include "tests/vizivodu/tables/InplaceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace vizivodu;

namespace {

struct TLeavingCase {
    const char *Name;
    int32_t UndoLimit; // 0: the table is freed at once, else a record keeps it
    std::function<void(TVDEditVDData &)> Delete;
};

const TLeavingCase LeavingCases[] = {
    {"the table alone into a record", -1, [](TVDEditVDData &d) { d.Do_DeleteItem(1); }},
    {"a range holding it into a record", -1,
     [](TVDEditVDData &d) {
         bool fullReformat = false;
         d.Do_DeleteItems(1, 2, fullReformat);
     }},
    {"the table alone, freed", 0, [](TVDEditVDData &d) { d.Do_DeleteItem(1); }},
};

// The record that keeps the table is then pushed out of an undo list of one group, which frees
// the table; keys that go to a partly selected item and a new selection then must not reach
// it (the sanitizer build reports any use of the freed table).
TEST(TablePartialSelection, ATableLeavingItsDocumentIsNoLongerItsPartlySelectedItem) {
    for (const TLeavingCase &c : LeavingCases) {
        test::TInplaceFixture t(2, 2);
        t.F.Editor->SetUndoLimit(c.UndoLimit == 0 ? 0 : 1);
        ASSERT_TRUE(t.Table->StartSelecting(0, 0, true)) << c.Name;
        t.Table->Select(0, 0, 1, 1);
        ASSERT_EQ(t.F.Doc().FPartialSelectedItem, t.Table) << c.Name;
        TVDTableItemInfo *table = t.Table;
        t.F.Doc().BeginUndoSequence(vdutDelete, true);
        c.Delete(t.F.Doc());
        EXPECT_EQ(t.F.Doc().FPartialSelectedItem, nullptr) << c.Name;
        if (c.UndoLimit != 0) {
            EXPECT_FALSE(table->PartiallySelected()) << c.Name << ": its cells are deselected";
        }
        t.F.Editor->Format();
        t.F.SetCaret(0, 0);
        t.F.Editor->InsertText(u"x");
        t.Settle();
        t.F.Editor->KeyPressForTesting(ui::VK_DOWN, {ui::ssShift});
        t.Settle();
        EXPECT_EQ(t.F.Doc().FPartialSelectedItem, nullptr) << c.Name;
    }
}

// Deleting the partly selected table is one undo step: undo brings the same table back (not
// partly selected), redo removes it again.
TEST(TablePartialSelection, UndoingTheDeletionBringsTheTableBackUnselected) {
    test::TInplaceFixture t(2, 2);
    const std::string start = t.F.VDFBytes();
    ASSERT_TRUE(t.Table->StartSelecting(0, 0, true));
    t.Table->Select(0, 0, 0, 1);
    TVDTableItemInfo *table = t.Table;
    t.F.Doc().BeginUndoSequence(vdutDelete, true);
    t.F.Doc().Do_DeleteItem(1);
    t.F.Editor->Format();
    const std::string end = t.F.VDFBytes();
    t.UndoAll();
    ASSERT_EQ(t.F.Doc().GetItem(1), table);
    EXPECT_EQ(t.F.VDFBytes(), start);
    EXPECT_FALSE(table->PartiallySelected());
    EXPECT_EQ(t.F.Doc().FPartialSelectedItem, nullptr);
    t.RedoAll();
    EXPECT_EQ(t.F.VDFBytes(), end);
    EXPECT_EQ(t.F.Doc().FPartialSelectedItem, nullptr);
}

// "before", a 1 x 3 table and "after"; cell (0, 1) holds "01", a 2 x 2 table ("00" .. "11")
// and "y". The undo list is empty, the cells closed.
struct TNestedTable : test::TInplaceFixture {
    TNestedTable() : test::TInplaceFixture(1, 3) {
        TVDTableCellData &outer = *Table->GetCells(0, 1);
        auto inner = TVDTableItemInfo::CreateEx(2, 2, &outer);
        test::FillWithPositions(*inner);
        outer.AddItem(u"", std::move(inner));
        outer.AddNL(u"y", 0, 0);
        F.Editor->Format();
        F.Doc().UndoList->Clear();
    }
    // The first table among the items of a document.
    static TVDTableItemInfo &TableIn(TCustomVDData &data) {
        for (int32_t i = 0; i < data.ItemCount(); ++i) {
            if (auto *t = dynamic_cast<TVDTableItemInfo *>(data.GetItem(i))) {
                return *t;
            }
        }
        throw std::logic_error("no table");
    }
    // Cell (0, 1) open, the inner table's first column selected.
    TVDTableItemInfo &SelectInnerColumn() {
        Table->EditCell(0, 1);
        EXPECT_NE(Editor(), nullptr);
        TVDTableItemInfo &inner = TableIn(Editor()->GetEditVDData());
        EXPECT_TRUE(inner.StartSelecting(0, 0, true));
        inner.Select(0, 0, 1, 0);
        EXPECT_EQ(Editor()->GetEditVDData().FPartialSelectedItem, &inner);
        return inner;
    }
    static std::string Selected(TVDTableItemInfo &t) {
        std::string out;
        for (int32_t r = 0; r < 2; ++r) {
            out += r > 0 ? "/" : "";
            for (int32_t c = 0; c < 2; ++c) {
                out += t.IsCellSelected(r, c) ? "x" : ".";
            }
        }
        return out;
    }
};

// Saving the document lends the open editor's items to their cell while the writer reads it:
// a table inside the cell keeps its selected cells, and the editor names it again afterwards.
TEST(TablePartialSelection, SavingKeepsTheSelectedCellsOfATableInsideTheOpenCell) {
    TNestedTable t;
    TVDTableItemInfo &inner = t.SelectInnerColumn();
    ASSERT_EQ(TNestedTable::Selected(inner), "x./x.");
    const std::string saved = t.F.VDFBytes();
    EXPECT_FALSE(saved.empty());
    ASSERT_NE(t.Editor(), nullptr);
    EXPECT_EQ(t.Editor()->GetEditVDData().FPartialSelectedItem, &inner);
    EXPECT_EQ(t.Table->GetCells(0, 1)->FPartialSelectedItem, nullptr);
    EXPECT_EQ(TNestedTable::Selected(inner), "x./x.");
    EXPECT_EQ(t.F.VDFBytes(), saved);
}

// Saving lends the open editor's items to their cell, which closes the editor open on a cell of
// the table inside: its groups folded into the lists the outer editor set aside for the lending
// and were dropped with them, so the text typed there could no longer be undone.
TEST(TablePartialSelection, RegressionSavingKeepsTheUndoOfTheEditorOpenInsideTheOpenCell) {
    TNestedTable t;
    const std::string start = t.F.VDFBytes();
    t.Table->EditCell(0, 1);
    ASSERT_NE(t.Editor(), nullptr);
    TVDTableItemInfo &inner = TNestedTable::TableIn(t.Editor()->GetEditVDData());
    inner.EditCell(0, 0);
    t.Settle();
    TVDTableInplaceEdit *innerEditor = inner.GetInplaceEditor();
    ASSERT_NE(innerEditor, nullptr);
    innerEditor->InsertText(u"z");
    t.Settle();

    const std::string typed = t.F.VDFBytes();
    if (inner.GetInplaceEditor()) {
        inner.CloseInplaceEditor(true);
    }
    t.Table->CloseInplaceEditor(true);
    t.Settle();

    EXPECT_EQ(t.F.VDFBytes(), typed);
    t.UndoAll();
    EXPECT_EQ(t.F.VDFBytes(), start);
    t.RedoAll();
    EXPECT_EQ(t.F.VDFBytes(), typed);
}

// An editor put away (as dragging a grid line does) closes with commit, which deselects the
// cells of the inner table; brought back, it names no partly selected item, so its caret works.
TEST(TablePartialSelection, AnEditorBroughtBackNamesNoTableThatLostItsSelection) {
    TNestedTable t;
    TVDTableItemInfo &inner = t.SelectInnerColumn();
    t.Table->SaveInplace();
    ASSERT_EQ(t.Editor(), nullptr);
    EXPECT_EQ(t.Table->GetCells(0, 1)->FPartialSelectedItem, nullptr);
    t.Table->RestoreInplace();
    ASSERT_NE(t.Editor(), nullptr);
    EXPECT_EQ(TNestedTable::Selected(inner), "../..");
    EXPECT_EQ(t.Editor()->GetEditVDData().FPartialSelectedItem, nullptr);
    t.Editor()->InsertText(u"z");
    t.Settle();
    const std::string text = test::CellText(t.Editor()->GetEditVDData());
    EXPECT_EQ(std::count(text.begin(), text.end(), 'z'), 1)
        << text << ": a partly selected item would have refused the character";
}

// While the editor is put away, the cell holding the inner table goes into an undo record that
// is then freed: bringing the editor back opens it on the cell now at that place and selects
// nothing there (the sanitizer build reports any use of the freed table).
TEST(TablePartialSelection, AnEditorBroughtBackAfterItsCellLeftSelectsNothingThatLeft) {
    TNestedTable t;
    t.F.Editor->SetUndoLimit(1);
    t.SelectInnerColumn();
    t.Table->SaveInplace();
    t.Table->DeleteCols(1, 1, false);
    t.F.Editor->Format();
    t.F.SetCaret(0, 0);
    t.F.Editor->InsertText(u"x");
    t.Settle();
    ASSERT_EQ(t.F.Doc().UndoList->Count(), 1);
    t.Table->RestoreInplace();
    ASSERT_NE(t.Editor(), nullptr);
    EXPECT_EQ(t.Editor()->GetEditVDData().FPartialSelectedItem, nullptr);
    EXPECT_EQ(test::CellText(t.Editor()->GetEditVDData()), "02");
}

} // namespace
