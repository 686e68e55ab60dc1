// List commands on selected cells of a table that lies in a cell open in the in-place editor:
// one step in the cell editor, numbers in document order across the outer and the inner cells,
// undone and redone in the editor and, once it is closed, through the main document's record.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

// "before" and "after" in a numbered list (style 0, two decimal levels) around a 1 x 2 table;
// cell (0, 0) holds "00" in the list, cell (0, 1) holds "01", a 2 x 2 table ("00" .. "11")
// and "y". The undo lists are empty, the cells closed.
struct TNestedLists : test::TInplaceFixture {
    TNestedLists() : test::TInplaceFixture(1, 2) {
        TVDListInfo &list = F.Style.GetListStyles().Add();
        list.GetLevels().Add().SetListType(vdlstDecimal);
        list.GetLevels().Add().SetListType(vdlstDecimal);
        TVDTableCellData &outer = *Table->GetCells(0, 1);
        auto inner = TVDTableItemInfo::CreateEx(2, 2, &outer);
        test::FillWithPositions(*inner);
        outer.AddItem(u"", std::move(inner));
        outer.AddNL(u"y", 0, 0);
        F.Editor->Format();
        F.SetCaret(0, 1);
        F.Editor->ApplyListStyle(0, 0, 1, false, false);
        F.SetCaret(3, 1); // "after", behind the new marker
        F.Editor->ApplyListStyle(0, 0, 1, false, false);
        EXPECT_TRUE(Table->StartSelecting(0, 0, true));
        Table->Select(0, 0, 0, 0);
        F.Editor->ApplyListStyle(0, 0, 1, false, false);
        Table->Deselect();
        F.Doc().UndoList->Clear();
        Start = F.VDFBytes();
    }
    // The table inside cell (0, 1), wherever the cell's items are now.
    TVDTableItemInfo &Inner() {
        TCustomVDData &cell = *Table->GetCells(0, 1)->GetVDData();
        for (int32_t i = 0; i < cell.ItemCount(); ++i) {
            if (auto *t = dynamic_cast<TVDTableItemInfo *>(cell.GetItem(i))) {
                return *t;
            }
        }
        throw std::logic_error("no inner table");
    }
    // Cell (0, 1) open, the inner table's first column selected.
    void SelectInnerColumn() {
        Table->EditCell(0, 1);
        ASSERT_NE(Editor(), nullptr);
        TVDTableItemInfo &inner = Inner();
        ASSERT_TRUE(inner.StartSelecting(0, 0, true));
        inner.Select(0, 0, 1, 0);
        ASSERT_EQ(Editor()->GetEditVDData().FPartialSelectedItem, &inner);
    }
    // The markers of data, its tables' cells and theirs, in reading order (an open cell's items
    // are its editor's).
    static void Collect(TCustomVDData &data, std::vector<TVDMarkerItemInfo *> &out) {
        for (int32_t i = 0; i < data.ItemCount(); ++i) {
            TCustomVDItemInfo &item = *data.GetItem(i);
            if (auto *m = dynamic_cast<TVDMarkerItemInfo *>(&item)) {
                out.push_back(m);
            }
            if (auto *t = dynamic_cast<TVDTableItemInfo *>(&item)) {
                for (int32_t r = 0; r < t->GetRowCount(); ++r) {
                    for (int32_t c = 0; c < t->GetColCount(); ++c) {
                        if (TVDTableCellData *cell = t->GetCells(r, c)) {
                            Collect(*cell->GetVDData(), out);
                        }
                    }
                }
            }
        }
    }
    // The markers as "level:number" in the order of the document's marker list, which must be
    // the order in which they stand.
    std::string Numbers() {
        std::vector<TVDMarkerItemInfo *> inDocument;
        Collect(F.Doc(), inDocument);
        TVDMarkerList *list = F.Doc().GetMarkers(false);
        const int32_t count = list ? list->Count() : 0;
        EXPECT_EQ(static_cast<size_t>(count), inDocument.size());
        std::string out;
        for (int32_t i = 0; i < count; ++i) {
            TVDMarkerItemInfo &m = *list->Get(i);
            if (static_cast<size_t>(i) < inDocument.size()) {
                EXPECT_EQ(&m, inDocument[static_cast<size_t>(i)]) << "marker " << i;
            }
            out += (i > 0 ? " " : "") + std::to_string(m.Level) + ":" + std::to_string(m.Counter);
        }
        return out;
    }
    // The inner table's second column, which is not selected.
    std::string InnerSecondColumn() {
        TVDTableItemInfo &t = Inner();
        return test::CellText(*t.GetCells(0, 1)->GetVDData()) + "/" +
               test::CellText(*t.GetCells(1, 1)->GetVDData());
    }
    std::string Start;
};

struct TNestedListCase {
    const char *Name;
    bool CellsInListFirst; // the inner column is put in the list before the command
    TVDListRequest Request;
    const char *Numbers;
};

class EditListsOfNestedCells : public ::testing::TestWithParam<TNestedListCase> {};

} // namespace

// A new list item and a deleted one in the open cell renumber the list, whose later items stand
// in the main document after the table: the whole document is formatted again, and the editor
// stays open with the caret where the edit left it. A plain formatting of the main document put
// its caret at the start, which deselected the table and closed the editor under the edit.
TEST(EditListsInTheOpenCell, RenumberTheDocumentAndKeepTheEditorOpen) {
    TNestedLists d;
    d.Table->EditCell(0, 0);
    TVDTableInplaceEdit *editor = d.Editor();
    ASSERT_NE(editor, nullptr);
    TVDEditVDData &cell = editor->GetEditVDData();
    cell.SetCaretToItem(cell.ItemCount() - 1, cell.GetOffsAfterItem(cell.ItemCount() - 1));

    editor->KeyPressForTesting(ui::VK_RETURN);
    d.Settle();
    ASSERT_EQ(d.Editor(), editor);
    editor->TypeTextForTesting(u"z");
    EXPECT_EQ(test::CellText(cell), "#-1100+#-11z");
    EXPECT_EQ(d.Numbers(), "0:1 0:2 0:3 0:4");

    editor->SetSelectionBounds(1, 2, cell.ItemCount() - 1, 1);
    editor->KeyPressForTesting(ui::VK_DELETE);
    d.Settle();
    ASSERT_EQ(d.Editor(), editor);
    EXPECT_EQ(test::CellText(cell), "#-110z");
    EXPECT_EQ(d.Numbers(), "0:1 0:2 0:3");
}

// The command reaches the inner cells as one vdutList step of the cell editor; the inner cells'
// markers are numbered between the outer cell's and "after"; undo and redo in the editor, and
// after it closed through the main document's cell record, give the same documents back.
TEST_P(EditListsOfNestedCells, NumberTheInnerCellsInDocumentOrderAsOneStep) {
    const TNestedListCase &c = GetParam();
    TNestedLists d;
    ASSERT_EQ(d.Numbers(), "0:1 0:2 0:3");
    const char *startNumbers = "0:1 0:2 0:3";
    if (c.CellsInListFirst) {
        d.SelectInnerColumn();
        d.F.Editor->ApplyListStyle(0, 0, 1, false, false);
        d.Table->CloseInplaceEditor(true);
        d.F.Doc().UndoList->Clear();
        startNumbers = "0:1 0:2 0:3 0:4 0:5";
        ASSERT_EQ(d.Numbers(), startNumbers);
        d.Start = d.F.VDFBytes();
    }
    d.SelectInnerColumn();
    TVDTableInplaceEdit *editor = d.Editor();
    TVDEditVDData &cellDoc = editor->GetEditVDData();
    const int32_t undoCount = cellDoc.UndoList->Count();
    switch (c.Request.Operation) {
    case vdplopRemove:
        d.F.Editor->RemoveLists(false);
        break;
    case vdplopLevel:
        d.F.Editor->ChangeListLevels(c.Request.ListLevel);
        break;
    default:
        d.F.Editor->ApplyListStyle(c.Request.ListNo, c.Request.ListLevel, c.Request.StartFrom,
                                   c.Request.UseStartFrom, false);
    }
    ASSERT_EQ(d.Editor(), editor) << "the cell stays open";
    EXPECT_EQ(d.Numbers(), c.Numbers);
    EXPECT_EQ(cellDoc.UndoList->Count(), undoCount + 1);
    EXPECT_EQ(d.F.Editor->UndoAction(), vdutList);
    EXPECT_EQ(d.F.Doc().UndoList->Count(), 0) << "the step stays in the cell editor while open";
    EXPECT_EQ(d.InnerSecondColumn(), "01/11");
    const std::string end = d.F.VDFBytes();

    // In the open editor.
    d.F.Editor->Undo();
    d.Settle();
    EXPECT_EQ(d.F.VDFBytes(), d.Start);
    EXPECT_EQ(d.Numbers(), startNumbers);
    d.F.Editor->Redo();
    d.Settle();
    EXPECT_EQ(d.F.VDFBytes(), end);
    EXPECT_EQ(d.Numbers(), c.Numbers);

    // Closed: the step is the main document's cell record.
    d.Table->CloseInplaceEditor(true);
    ASSERT_EQ(d.F.Editor->UndoAction(), vdutModifyItem);
    for (int round = 0; round < 2; ++round) {
        d.UndoAll();
        EXPECT_EQ(d.F.VDFBytes(), d.Start) << round;
        EXPECT_EQ(d.Numbers(), startNumbers) << round;
        d.RedoAll();
        EXPECT_EQ(d.F.VDFBytes(), end) << round;
        EXPECT_EQ(d.Numbers(), c.Numbers) << round;
        d.Table->CloseInplaceEditor(true);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EditListsOfNestedCells,
    ::testing::Values(
        TNestedListCase{"Apply", false, {0, 0, 1, false, vdplopChange}, "0:1 0:2 0:3 0:4 0:5"},
        // Numbering restarts at the first selected paragraph only, and goes on after the table.
        TNestedListCase{
            "ApplyRestarting", false, {0, 0, 7, true, vdplopChange}, "0:1 0:2 0:7 0:8 0:9"},
        TNestedListCase{"Remove", true, {-1, -1, -1, false, vdplopRemove}, "0:1 0:2 0:3"},
        TNestedListCase{"Level", true, {-1, 1, -1, false, vdplopLevel}, "0:1 0:2 1:1 1:2 0:3"}),
    [](const ::testing::TestParamInfo<TNestedListCase> &info) { return info.param.Name; });

namespace {

// One of the list commands, at random, through the main control.
std::string RandomListCommand(TViziVoduEdit &editor, std::mt19937 &rng) {
    switch (rng() % 4) {
    case 0:
        editor.RemoveLists(false);
        return "remove";
    case 1:
        editor.ChangeListLevels(rng() % 2 == 0 ? 1 : -1);
        return "level";
    default:
        editor.ApplyListStyle(0, int32_t(rng() % 2), 1 + int32_t(rng() % 3), rng() % 2 == 0, false);
        return "apply";
    }
}

// A random rectangle of a table's cells selected (the table's document allows selection).
void SelectSomeCells(TVDTableItemInfo &t, std::mt19937 &rng) {
    const int32_t row = int32_t(rng() % uint32_t(t.GetRowCount()));
    const int32_t col = int32_t(rng() % uint32_t(t.GetColCount()));
    const int32_t rowOffs = int32_t(rng() % uint32_t(t.GetRowCount() - row));
    const int32_t colOffs = int32_t(rng() % uint32_t(t.GetColCount() - col));
    t.StartSelecting(row, col, true);
    t.Select(row, col, rowOffs, colOffs);
}

} // namespace

// List commands on random cells of the outer table and, with its cell open, of the inner
// table, the cell opened and closed between them: the marker list keeps the document's order
// after every step, and undoing everything gives the start back, redoing it the end.
TEST(EditListsOfNestedCellsRandom, KeepTheDocumentOrderAndUndoAndRedoWholly) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TNestedLists d;
        std::mt19937 rng(seed);
        std::string steps;
        for (int i = 0; i < 30; ++i) {
            switch (rng() % 3) {
            case 0:
                d.Table->CloseInplaceEditor(true);
                steps += "close; ";
                break;
            case 1:
                d.Table->CloseInplaceEditor(true);
                SelectSomeCells(*d.Table, rng);
                steps += "outer " + RandomListCommand(*d.F.Editor, rng) + "; ";
                d.Table->Deselect();
                break;
            default:
                if (!d.Editor()) {
                    d.Table->EditCell(0, 1);
                }
                ASSERT_NE(d.Editor(), nullptr);
                SelectSomeCells(d.Inner(), rng);
                steps += "inner " + RandomListCommand(*d.F.Editor, rng) + "; ";
                d.Inner().Deselect();
            }
            d.Settle();
            d.Numbers(); // checks the order
            if (HasFailure()) {
                FAIL() << steps;
            }
        }
        d.Table->CloseInplaceEditor(true);
        const std::string end = d.F.VDFBytes();
        d.UndoAll();
        EXPECT_EQ(d.F.VDFBytes(), d.Start) << steps;
        d.Numbers();
        d.RedoAll();
        EXPECT_EQ(d.F.VDFBytes(), end) << steps;
        d.Numbers();
    }
}

// Mended: with a cell open, its items are its editor's, and the search for the marker before a
// new one passed over them: a marker the application added after the open cell, with none
// between (a document appended, a marker added or set, in the main document or a later cell),
// was listed before the open cell's, and numbered so.
TEST(EditListsInTheOpenCell, MarkersAddedAfterTheOpenCellFollowItsMarkersInTheList) {
    const struct {
        const char *Name;
        std::function<void(TNestedLists &)> Add;
        const char *Numbers;
    } cases[] = {
        {"the document appended to itself",
         [](TNestedLists &d) { d.F.Editor->AppendFrom(*d.F.Editor); }, "0:1 0:2 0:3 0:4"},
        {"a document with a list item appended",
         [](TNestedLists &d) {
             TViziVoduEdit other(nullptr);
             other.SetStyle(d.F.Editor->GetStyle());
             other.AddNL(u"more", 0, 0);
             other.SetListMarkerInfo(0, 0, 0, 1, -1, false);
             d.F.Editor->AppendFrom(other);
         },
         "0:1 0:2 0:3"},
        {"a marker added raw",
         [](TNestedLists &d) {
             TCustomVDData &doc = d.F.Doc();
             doc.AddItemR("", std::make_unique<TVDMarkerItemInfo>(&doc, 0, 0, 1, false), true);
             doc.DoOnAddSpecialItem(doc.ItemCount() - 1);
             doc.AddNL(u"more", 0, -1);
         },
         "0:1 0:2 0:3"},
        {"a marker set on a paragraph added",
         [](TNestedLists &d) {
             d.F.Editor->AddNL(u"more", 0, 0);
             d.F.Editor->SetListMarkerInfo(d.F.Doc().ItemCount() - 1, 0, 0, 1, -1, false);
         },
         "0:1 0:2 0:3"},
        {"a marker set in a later cell",
         [](TNestedLists &d) {
             TVDTableCellData &cell = *d.Table->GetCells(0, 1);
             cell.SetListMarkerInfo(cell.ItemCount() - 1, 0, 0, 1, -1, false);
         },
         "0:1 0:2 0:3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TNestedLists d;
        // "after" out of the list: the open cell holds the last marker.
        d.F.Doc().RemoveListMarker(4);
        d.F.Editor->Format();
        ASSERT_EQ(d.Numbers(), "0:1 0:2");
        d.Table->EditCell(0, 0);
        ASSERT_NE(d.Editor(), nullptr);
        c.Add(d);
        d.Settle();
        EXPECT_EQ(d.Numbers(), c.Numbers);
        d.F.Editor->Format();
        d.Settle();
        EXPECT_EQ(d.Numbers(), c.Numbers);
    }
}

// The same search places a sequence item among the others.
TEST(EditListsInTheOpenCell, ASequenceItemAddedAfterTheOpenCellFollowsItsOwn) {
    TNestedLists d;
    TVDTableCellData &cell = *d.Table->GetCells(0, 0);
    auto own = std::make_unique<TVDSeqItemInfo>(&cell, u"fig", vdseqDecimal, 0, 0, false);
    const TVDSeqItemInfo *inCell = own.get();
    cell.AddItem(u"", std::move(own));
    d.F.Editor->Format();
    d.Table->EditCell(0, 0);
    ASSERT_NE(d.Editor(), nullptr);
    TCustomVDData &doc = d.F.Doc();
    auto added = std::make_unique<TVDSeqItemInfo>(&doc, u"fig", vdseqDecimal, 0, 0, false);
    const TVDSeqItemInfo *after = added.get();
    doc.AddItem(u"", std::move(added));
    const TVDSeqList *list = doc.GetSeqList(false);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get(0), inCell);
    EXPECT_EQ(list->Get(1), after);
    EXPECT_EQ(after->Counter, 2);
}

namespace {

// The draw items of every cell of data's tables, nested ones too, in reading order.
void CellLayouts(TCustomVDData &data, std::string &out) {
    for (int32_t i = 0; i < data.ItemCount(); ++i) {
        auto *t = dynamic_cast<TVDTableItemInfo *>(data.GetItem(i));
        for (int32_t r = 0; t && r < t->GetRowCount(); ++r) {
            for (int32_t c = 0; c < t->GetColCount(); ++c) {
                if (TVDTableCellData *cell = t->GetCells(r, c)) {
                    out += "[" + test::DumpDrawItems(*cell) + "]";
                    CellLayouts(*cell, out);
                }
            }
        }
    }
}

struct TCellNumberCase {
    const char *Name;
    int32_t StartFrom; // the number of "before"
    bool InnerInList;  // the inner table's first column is in the list too
    std::function<void(TNestedLists &)> Edit;
    const char *Numbers; // after the edit
};

} // namespace

// Mended: an edit that renumbered the list formatted the paragraphs up to its last changed number,
// but a table among them whose width stayed kept its cells' layout: a number in a cell (or a
// nested cell) that became wider or narrower ("9" and "10") kept its old width.
TEST(EditListsAroundTables, NumbersInCellsThatChangeWidthAreLaidOutAgain) {
    const auto enterAfterBefore = [](TNestedLists &d) {
        d.F.SetCaret(1, d.F.Doc().GetOffsAfterItem(1));
        d.F.Editor->KeyPressForTesting(ui::VK_RETURN);
    };
    const TCellNumberCase cases[] = {
        {"Enter in the item before the table", 8, false, enterAfterBefore, "0:8 0:9 0:10 0:11"},
        {"lines inserted in the item before the table", 8, false,
         [](TNestedLists &d) {
             d.F.SetCaret(1, d.F.Doc().GetOffsAfterItem(1));
             d.F.Editor->InsertText(u"x\r\ny");
         },
         "0:8 0:9 0:10 0:11"},
        {"the marker before the table taken away", 9, false,
         [](TNestedLists &d) {
             d.F.SetCaret(1, d.F.Doc().GetOffsBeforeItem(1));
             d.F.Editor->KeyPressForTesting(ui::VK_BACK);
         },
         "0:1 0:2"},
        {"Enter before a nested cell's number", 7, true, enterAfterBefore,
         "0:7 0:8 0:9 0:10 0:11 0:12"},
    };
    for (const TCellNumberCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TNestedLists d;
        // Numbers without a dot: "9" fits before the text, "10" does not.
        TVDListLevel &level = d.F.Style.GetListStyles().GetItem(0).GetLevels().GetItem(0);
        level.SetFormatString(u"%0:s");
        level.SetFormatStringW(u"%0:s");
        if (c.InnerInList) {
            d.SelectInnerColumn();
            d.F.Editor->ApplyListStyle(0, 0, 1, false, false);
            d.Table->CloseInplaceEditor(true);
        }
        d.F.SetCaret(1, 1);
        d.F.Editor->ApplyListStyle(0, 0, c.StartFrom, true, false);
        d.F.Editor->Format();
        d.Settle();
        c.Edit(d);
        d.Settle();
        ASSERT_EQ(d.Numbers(), c.Numbers);
        std::string edited, full;
        CellLayouts(d.F.Doc(), edited);
        d.F.Editor->Format();
        CellLayouts(d.F.Doc(), full);
        EXPECT_EQ(edited, full);
    }
}
