// Edits that take items out, put them in or join paragraphs, whose item-action handler reads the
// layout at every notice (selects everything, finds the cell under a point): the draw items, or
// a table's rows and columns, named the items and the grid from before the edit's earlier steps.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// "" when every draw item names an item that stands and each item named first by a draw item
// names that draw item back; an unlaid document names nothing.
std::string LayoutNamesItsItems(TCustomVDFormattedData &doc) {
    int32_t previous = -1;
    for (int32_t d = 0; d < doc.DrawItems.Count(); ++d) {
        const int32_t itemNo = doc.DrawItems[d]->ItemNo;
        if (itemNo < 0 || itemNo >= doc.ItemCount()) {
            return "draw item " + std::to_string(d) + " names item " + std::to_string(itemNo) +
                   " of " + std::to_string(doc.ItemCount());
        }
        if (itemNo != previous && doc.GetItem(itemNo)->DrawItemNo != d) {
            return "draw item " + std::to_string(d) + " names item " + std::to_string(itemNo) +
                   ", which names draw item " + std::to_string(doc.GetItem(itemNo)->DrawItemNo);
        }
        previous = itemNo;
    }
    return "";
}

struct TLayoutEdit {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Prepare;
    std::function<void(test::TEditorFixture &)> Edit;
};

// Items: 0 "one two", 1 a list marker, 2 "three", 3 "", 4 "four".
const TLayoutEdit LayoutEdits[] = {
    {"Delete at a paragraph's end before a list marker (the marker taken, the texts joined)",
     [](test::TEditorFixture &f) { f.SetCaret(0, 8); },
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); }},
    {"Backspace at a list paragraph's start (the marker taken)",
     [](test::TEditorFixture &f) { f.SetCaret(2, 1); },
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); }},
    {"Backspace at a paragraph's start (the texts joined)",
     [](test::TEditorFixture &f) { f.SetCaret(4, 1); },
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); }},
    {"Delete in an empty line", [](test::TEditorFixture &f) { f.SetCaret(3, 1); },
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); }},
    {"Delete of a selection over paragraphs", [](test::TEditorFixture &f) { f.Select(0, 4, 4, 3); },
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); }},
    {"Cut of a selection over paragraphs", [](test::TEditorFixture &f) { f.Select(0, 4, 4, 3); },
     [](test::TEditorFixture &f) { f.Editor->CutDef(); }},
    {"typing over a selection over paragraphs",
     [](test::TEditorFixture &f) { f.Select(0, 4, 4, 3); },
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting('X'); }},
    {"Enter inside a word (an item put in)", [](test::TEditorFixture &f) { f.SetCaret(0, 3); },
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
    {"undoing a Delete of a selection over paragraphs",
     [](test::TEditorFixture &f) {
         f.Select(0, 4, 4, 3);
         f.Editor->KeyPressForTesting(ui::VK_DELETE);
     },
     [](test::TEditorFixture &f) { f.Editor->Undo(); }},
    {"undoing Enter inside a word (an item taken out)",
     [](test::TEditorFixture &f) {
         f.SetCaret(0, 3);
         f.Editor->KeyPressForTesting(ui::VK_RETURN);
     },
     [](test::TEditorFixture &f) { f.Editor->Undo(); }},
    {"redoing a Delete of a selection over paragraphs",
     [](test::TEditorFixture &f) {
         f.Select(0, 4, 4, 3);
         f.Editor->KeyPressForTesting(ui::VK_DELETE);
         f.Editor->Undo();
     },
     [](test::TEditorFixture &f) { f.Editor->Redo(); }},
    {"inserting lines of text over a selection over paragraphs",
     [](test::TEditorFixture &f) { f.Select(0, 4, 4, 3); },
     [](test::TEditorFixture &f) { f.Editor->InsertText(u"five\r\nsix\r\nseven"); }},
};

// The edit's document as text, run without a handler or with one.
std::string EditedText(const TLayoutEdit &edit, const TVDItemActionEvent &handler,
                       const std::function<void(test::TEditorFixture &)> &bind) {
    test::TEditorFixture f({u"one two", u"three", u"", u"four"});
    f.Doc().SetListMarkerInfo(1, 0, 0, 1, 0, false);
    f.Editor->Format();
    edit.Prepare(f);
    bind(f);
    f.Editor->OnItemAction = handler;
    try {
        edit.Edit(f);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "escaped: " << e.what();
    }
    f.Editor->OnItemAction = nullptr;
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
    f.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
    return f.Text();
}

} // namespace

// An edit told the item-action handler of a later step (the text's change as Delete joins two
// texts after taking a list marker) while the draw items still named the items taken or put in
// by the steps before: a handler that selected everything met "List index out of bounds". The
// layout is dropped before such a notice; the handler meets a document with no layout, and the
// edit lays the whole document out at its end.
TEST(LayoutAtItemActionNotices, RegressionAHandlerOfALaterStepMeetsNoLayoutOfItemsMoved) {
    for (const TLayoutEdit &edit : LayoutEdits) {
        SCOPED_TRACE(edit.Name);
        const wbtest::TApplicationErrors errors;
        const std::string expected = EditedText(edit, nullptr, [](test::TEditorFixture &) {});
        test::TEditorFixture *fixture = nullptr;
        int32_t calls = 0;
        const TVDItemActionEvent handler = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                               TVDRawByteString &, TCustomVDData &) {
            ++calls;
            EXPECT_EQ(LayoutNamesItsItems(fixture->Doc()), "");
            try {
                fixture->Editor->SelectAll();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the handler's SelectAll: " << e.what();
            }
        };
        EXPECT_EQ(EditedText(edit, handler, [&](test::TEditorFixture &f) { fixture = &f; }),
                  expected);
        EXPECT_GE(calls, 1);
        EXPECT_EQ(errors.Messages, "");
    }
}

namespace {

struct TGridChange {
    const char *Name;
    std::function<void(test::TInplaceFixture &)> Change;
    int32_t CellsLeft;
};

// Each with the cell (1, 1) of a 3 x 3 table open, its column or row among those that go; an undo
// or redo closes the cell first and tells of the cells at the run's end. (A merge tells nothing:
// the merged cells' items move into the first unheard.)
const TGridChange GridChanges[] = {
    {"DeleteSelectedCols", [](test::TInplaceFixture &t) { t.Table->DeleteSelectedCols(); }, 6},
    {"DeleteSelectedRows", [](test::TInplaceFixture &t) { t.Table->DeleteSelectedRows(); }, 6},
    {"DeleteCols", [](test::TInplaceFixture &t) { t.Table->DeleteCols(1, 2, true); }, 3},
    {"DeleteRows", [](test::TInplaceFixture &t) { t.Table->DeleteRows(1, 2, true); }, 3},
    {"undoing InsertCols",
     [](test::TInplaceFixture &t) {
         t.Table->InsertCols(1, 2, 1, false);
         t.Settle();
         t.F.Editor->Undo();
     },
     9},
    {"undoing InsertRows",
     [](test::TInplaceFixture &t) {
         t.Table->InsertRows(1, 2, 1, false);
         t.Settle();
         t.F.Editor->Undo();
     },
     9},
    {"redoing DeleteCols",
     [](test::TInplaceFixture &t) {
         t.Table->DeleteCols(1, 2, true);
         t.Settle();
         t.F.Editor->Undo();
         t.Settle();
         t.F.Editor->Redo();
     },
     3},
};

} // namespace

// A table's rows or columns deleted with a cell open told the item-action handler of their items
// once the grid was whole, but before the table was laid out again: a handler that found the cell
// under a point (a drag over the cells) read the columns' starts of the grid before and met "List
// index out of bounds". The table is laid out for its new grid before the handler hears.
TEST(LayoutAtItemActionNotices, RegressionAHandlerOfCellsLeavingFindsTheCellsOfTheNewGrid) {
    for (const TGridChange &change : GridChanges) {
        SCOPED_TRACE(change.Name);
        const wbtest::TApplicationErrors errors;
        test::TInplaceFixture t(3, 3);
        t.Table->EditCell(1, 1);
        t.Settle();
        ASSERT_NE(t.Editor(), nullptr);
        int32_t calls = 0;
        t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                       TVDRawByteString &, TCustomVDData &) {
            ++calls;
            const TVDTableItemFormattingInfo &fmt = t.Table->GetFormattingInfo();
            for (int32_t x = 0; x < fmt.FWidth; x += 5) {
                for (int32_t y = 0; y < fmt.FHeight; y += 5) {
                    int32_t row = -1, col = -1;
                    try {
                        if (t.Table->GetCellAt(x, y, row, col, true)) {
                            EXPECT_LT(row, t.Table->GetRowCount());
                            EXPECT_LT(col, t.Table->GetColCount());
                        }
                    } catch (const std::exception &e) {
                        ADD_FAILURE() << "the cell at (" << x << ", " << y << "): " << e.what();
                        return;
                    }
                }
            }
        };
        try {
            change.Change(t);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "escaped: " << e.what();
        }
        t.Settle();
        t.F.Editor->OnItemAction = nullptr;
        EXPECT_GE(calls, 1);
        EXPECT_EQ(t.Table->GetColCount() * t.Table->GetRowCount(), change.CellsLeft);
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
        EXPECT_EQ(errors.Messages, "");
    }
}
