// A key of the main editor whose key-down handler opened a cell (of the table nested in an outer
// cell, or an outer one) and maybe typed there: the open cells' undo groups fold into the main
// lists before the key opens its group, and a cell left as the table goes into the undo list
// comes back laid out, so undo and redo give back each document whatever the key does.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

using namespace vizivodu;

namespace {

// Where the main editor's caret stands ("before", the table, "after") and the key pressed.
struct TMainKey {
    const char *Name;
    int32_t ItemNo, Offs;
    uint16_t Key;
};
const TMainKey MainKeys[] = {
    {"BackspaceAfterTheTable", 1, 1, ui::VK_BACK},
    {"DeleteBeforeTheTable", 1, 0, ui::VK_DELETE},
    {"BackspaceAtTheStartOfTheParagraphAfter", 2, 1, ui::VK_BACK},
    {"DeleteAtTheEndOfTheParagraphBefore", 0, 7, ui::VK_DELETE},
    {"EnterAtTheEndOfTheParagraphBefore", 0, 7, ui::VK_RETURN},
    {"BackspaceInTheTextAfter", 2, 3, ui::VK_BACK},
    {"LetterInTheTextBefore", 0, 3, 'Q'},
};

// What the key-down handler does with the cells, once.
struct TCellOpening {
    const char *Name;
    std::function<void(test::TNestedCells &)> Run;
};
const TCellOpening CellOpenings[] = {
    {"TypesInTheInnerCell",
     [](test::TNestedCells &t) {
         if (TVDTableInplaceEdit *inner = t.OpenInner(1, 1)) {
             inner->TypeTextForTesting(u"x");
         }
     }},
    {"OpensTheInnerCell", [](test::TNestedCells &t) { t.OpenInner(1, 1); }},
    {"OpensAnOuterCell", [](test::TNestedCells &t) { t.Table->EditCell(1, 0); }},
};

// The height of every cell's document, those of the inner table too, in row order.
std::string CellHeights(TVDTableItemInfo &table) {
    std::string out;
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            TVDTableCellData &cell = *table.GetCells(r, c);
            out += ' ' + std::to_string(cell.DocumentHeight);
            if (TVDTableItemInfo *inner = test::FirstTableIn(cell)) {
                out += " (" + CellHeights(*inner) + ")";
            }
        }
    }
    return out;
}

// Runs the key with its handler, then undoes everything and redoes everything.
void CheckNestedCellFold(const TMainKey &k, const TCellOpening &opening) {
    test::TNestedCells t;
    const std::string start = t.F.VDFBytes();
    t.F.SetCaret(k.ItemNo, k.Offs);
    bool ran = false;
    t.F.Editor->OnKeyDown = [&](ui::TComponent *, uint16_t &, ui::TShiftState) {
        if (!std::exchange(ran, true)) {
            opening.Run(t);
        }
    };
    t.F.Editor->KeyPressForTesting(k.Key, {});
    t.Settle();
    t.F.Editor->OnKeyDown = nullptr;
    ASSERT_TRUE(ran);
    t.Table->CloseInplaceEditor(true);
    t.Settle();
    const std::string end = t.F.VDFBytes();
    ASSERT_NO_THROW(t.UndoAll());
    t.Table->CloseInplaceEditor(true);
    t.Settle();
    EXPECT_EQ(t.F.VDFBytes(), start);
    const std::string heights = CellHeights(*t.Table), layout = t.Layout();
    EXPECT_EQ(layout, t.FullLayout());
    EXPECT_EQ(heights, CellHeights(*t.Table));
    ASSERT_NO_THROW(t.RedoAll());
    t.Table->CloseInplaceEditor(true);
    t.Settle();
    EXPECT_EQ(t.F.VDFBytes(), end);
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

} // namespace

// Backspace after the table (or Delete before it) put the table into the undo list with its
// cells open: only then did the inner cell's groups fold, into a group after the key's, whose
// record named the table where it no longer stood ("Undo error" on undoing it); and the cell
// the editor went with the table from came back with the table unlaid, its document of
// height 0.
TEST(TNestedCellFold, RegressionAKeyWhoseHandlerOpenedACellUndoesAndRedoesWhole) {
    for (const TMainKey &k : MainKeys) {
        for (const TCellOpening &opening : CellOpenings) {
            SCOPED_TRACE(std::string(k.Name) + ", the handler " + opening.Name);
            CheckNestedCellFold(k, opening);
        }
    }
}
