// Public table operations whose first events (the caret event of closing the open cell, the
// change report of a row Tab adds, the selection event of taking the cell selection) run an
// application's handler that frees the table (clearing or replacing the document, typing over
// everything without undo), takes it out of the document into an undo record (typing over
// everything with undo) or restructures it: the operation leaves the table alone afterwards.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

using TFixture = test::TInplaceFixture;

// Names the editor slot an operation case hooks; Slot turns it into the matching handler field.
enum class TEvent { CaretMove, Change, Select };

// The cell (row, col) open, the caret at the end of its text.
void Open(TFixture &t, int32_t row, int32_t col) {
    t.Table->EditCell(row, col);
    t.Settle();
    TVDEditVDData &doc = t.Editor()->GetEditVDData();
    const int32_t offs = doc.GetOffsAfterItem(doc.ItemCount() - 1);
    // Both ends of the selection are the same position, so nothing is selected and an arrow key
    // acts from the text's end, at the cell's edge.
    doc.SetSelectionBounds(doc.ItemCount() - 1, offs, doc.ItemCount() - 1, offs);
}

// A cell must be open. The editor is fetched once for the key and not used afterwards, since the
// key itself may close it.
void Key(TFixture &t, uint16_t key, ui::TShiftState shift = {}) {
    t.Editor()->KeyPressForTesting(key, shift);
    t.Settle();
}

// Prepare runs before the handler is hooked, so the events it raises are not counted; Run is the
// single call or key press under test.
struct TOperationCase {
    const char *Name;
    TEvent Event;
    std::function<void(TFixture &)> Prepare;
    std::function<void(TFixture &)> Run;
};

const TOperationCase OperationCases[] = {
    {"MergeCells", TEvent::CaretMove, [](TFixture &t) { Open(t, 1, 1); },
     [](TFixture &t) { t.Table->MergeCells(0, 0, 2, 2, true); }},
    {"UnmergeCells", TEvent::CaretMove,
     [](TFixture &t) {
         // Spans columns 0 and 1 of row 0 only, so cell (1, 1) still exists and can be opened to
         // give the unmerge an editor to close.
         t.Table->MergeCells(0, 0, 2, 1, true);
         Open(t, 1, 1);
     },
     [](TFixture &t) { t.Table->UnmergeCells(0, 0, 2, 1, true, true); }},
    {"Select", TEvent::CaretMove, [](TFixture &t) { Open(t, 1, 1); },
     [](TFixture &t) { t.Table->Select(0, 0, 1, 1); }},
    {"SelectRows", TEvent::CaretMove, [](TFixture &t) { Open(t, 1, 1); },
     [](TFixture &t) { t.Table->SelectRows(0, 2); }},
    {"SelectCols", TEvent::CaretMove, [](TFixture &t) { Open(t, 1, 1); },
     [](TFixture &t) { t.Table->SelectCols(0, 2); }},
    {"Deselect", TEvent::CaretMove, [](TFixture &t) { Open(t, 1, 1); },
     [](TFixture &t) { t.Table->Deselect(); }},
    {"EditCell", TEvent::CaretMove, [](TFixture &t) { Open(t, 1, 1); },
     [](TFixture &t) { t.Table->EditCell(0, 0); }},
    // Column 1 and row 1 hold no cell of their own once the cells span them.
    {"DeleteEmptyCols", TEvent::CaretMove,
     [](TFixture &t) {
         t.Table->MergeCells(0, 0, 2, 1, true);
         t.Table->MergeCells(1, 0, 2, 1, true);
         // Cell (1, 1) was merged into (1, 0), so the spanning cell is the one to open.
         Open(t, 1, 0);
     },
     [](TFixture &t) { t.Table->DeleteEmptyCols(); }},
    {"DeleteEmptyRows", TEvent::CaretMove,
     [](TFixture &t) {
         t.Table->MergeCells(0, 0, 1, 2, true);
         t.Table->MergeCells(0, 1, 1, 2, true);
         // Row 1 has been merged away, so the open cell must be one of row 0.
         Open(t, 0, 1);
     },
     [](TFixture &t) { t.Table->DeleteEmptyRows(); }},
    {"TabInTheLastCellClosing", TEvent::CaretMove, [](TFixture &t) { Open(t, 1, 1); },
     [](TFixture &t) { Key(t, ui::VK_TAB); }},
    {"TabInTheLastCellAddingTheRow", TEvent::Change, [](TFixture &t) { Open(t, 1, 1); },
     [](TFixture &t) { Key(t, ui::VK_TAB); }},
    {"RightOutOfTheLastCell", TEvent::CaretMove, [](TFixture &t) { Open(t, 1, 1); },
     [](TFixture &t) { Key(t, ui::VK_RIGHT); }},
    {"ShiftRightAtTheCellsEdgeSelecting", TEvent::Select, [](TFixture &t) { Open(t, 1, 0); },
     [](TFixture &t) { Key(t, ui::VK_RIGHT, {ui::ssShift}); }},
    {"ShiftRightAtTheCellsEdgeClosing", TEvent::CaretMove, [](TFixture &t) { Open(t, 1, 0); },
     [](TFixture &t) { Key(t, ui::VK_RIGHT, {ui::ssShift}); }},
};

// UndoLimit decides what becomes of a table that typing replaces: with 0 no undo record holds it,
// with -1 one does. An empty Text is still compared; only nullptr skips the comparison.
struct THandlerCase {
    const char *Name;
    int32_t UndoLimit;
    std::function<void(TFixture &)> Run;
    // The document's text afterwards; nullptr: the table stays, restructured.
    const char *Text;
};

const THandlerCase HandlerCases[] = {
    {"Clears", -1, [](TFixture &t) { t.F.Editor->Clear(); }, ""},
    {"Replaces", -1,
     [](TFixture &t) {
         t.F.Editor->Clear();
         t.F.Editor->AddNL(u"new", 0, 0);
         t.F.Editor->Format();
     },
     "new"},
    {"TypesOverEverythingWithoutUndo", 0,
     [](TFixture &t) {
         t.F.Editor->SelectAll();
         t.F.Editor->TypeTextForTesting(u"d");
     },
     "d"},
    {"TypesOverEverything", -1,
     [](TFixture &t) {
         t.F.Editor->SelectAll();
         t.F.Editor->TypeTextForTesting(u"d");
     },
     "d"},
    {"Restructures", -1,
     [](TFixture &t) {
         // Takes away row 1 and then column 1, so an operation that started with cell (1, 1) open
         // comes back to a grid without that cell.
         t.Table->DeleteRows(1, 1, true);
         t.Table->DeleteCols(1, 1, true);
     },
     nullptr},
};

// Returns a reference, so the test can both set the handler and reset it through the same call.
// CaretMove leaves the switch for the final return, which gives every path a result.
ui::TNotifyEvent &Slot(TViziVoduEdit &e, TEvent event) {
    switch (event) {
    case TEvent::Change:
        return e.OnChange;
    case TEvent::Select:
        return e.OnSelect;
    case TEvent::CaretMove:
        break;
    }
    return e.OnCaretMove;
}

// The parameters are indices into OperationCases and HandlerCases, in that order.
struct TOperationWhoseHandlerFreesTheTable
    : ::testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

} // namespace

TEST_P(TOperationWhoseHandlerFreesTheTable, LeavesTheTableAloneAfterTheHandler) {
    const TOperationCase &op = OperationCases[std::get<0>(GetParam())];
    const THandlerCase &handler = HandlerCases[std::get<1>(GetParam())];
    wbtest::TApplicationErrors errors;
    TFixture t;
    // Set before Prepare, so that the merges made there already fall under the handler case's
    // limit.
    t.F.Editor->SetUndoLimit(handler.UndoLimit);
    op.Prepare(t);
    bool ran = false;
    Slot(*t.F.Editor, op.Event) = [&](ui::TComponent *) {
        // The flag is set before the handler's body runs, so events raised by its own Clear,
        // typing or deletions do not enter it again.
        if (!std::exchange(ran, true)) {
            handler.Run(t);
        }
    };
    // From here on the table may be gone: the checks below go through the editor, not through
    // t.Table.
    EXPECT_NO_THROW(op.Run(t));
    t.Settle();
    // The handler refers to ran, which is declared after the fixture and so is destroyed first;
    // left hooked, it could be called by an event of the fixture's teardown.
    Slot(*t.F.Editor, op.Event) = nullptr;

    // Without this, a case whose event never came would pass without testing anything.
    EXPECT_TRUE(ran);
    EXPECT_EQ(errors.Messages, "");
    if (handler.Text) {
        EXPECT_EQ(t.F.Text(), handler.Text);
    }
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

// Pairs each operation with each handler: 14 operations and 5 handlers give 70 tests. Rows added
// to either array are picked up through std::size.
INSTANTIATE_TEST_SUITE_P(Operations, TOperationWhoseHandlerFreesTheTable,
                         ::testing::Combine(::testing::Range(0, int32_t(std::size(OperationCases))),
                                            ::testing::Range(0, int32_t(std::size(HandlerCases)))),
                         [](const ::testing::TestParamInfo<std::tuple<int32_t, int32_t>> &info) {
                             // Gives names such as MergeCells_Clears. Test names must be unique
                             // and hold only letters, digits and underscores, so the Name fields
                             // must keep to that too.
                             return std::string(OperationCases[std::get<0>(info.param)].Name) +
                                    "_" + HandlerCases[std::get<1>(info.param)].Name;
                         });
