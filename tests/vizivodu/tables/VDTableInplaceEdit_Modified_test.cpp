// An edit in an open cell whose change or caret handler leaves the cell (closes it, opens another
// one, clears the document, deletes the cell's row), perhaps running the message loop as a
// message box does: the main editor's Modified, which an application asks before it offers to
// save, says that the document changed whenever its bytes differ from those before the edit.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

// The open cell: the outer table's cell (0, 0), or the cell (0, 0) of the table inside it.
struct TOpenCell {
    TVDTableInplaceEdit *Editor = nullptr;
    TVDTableItemInfo *Table = nullptr;
};

TOpenCell OpenCell(test::TNestedCells &t, bool nested) {
    if (nested) {
        TVDTableItemInfo *inner = &t.Inner();
        return {t.OpenInner(0, 0), inner};
    }
    t.Table->EditCell(0, 0);
    t.Settle();
    return {t.Editor(), t.Table};
}

void CaretAtStart(TVDTableInplaceEdit &e) {
    TVDEditVDData &doc = e.GetEditVDData();
    doc.SetSelectionBounds(0, doc.GetOffsBeforeItem(0), 0, doc.GetOffsBeforeItem(0));
}

// The edits, in the open cell (the inner table's operation reaches the main editor through the
// open cell's editor when the table lies in it, and through the outer cell's when its cell is
// the open one).
const struct {
    const char *Name;
    std::function<void(test::TNestedCells &, TOpenCell &)> Run;
} CellEdits[] = {
    {"Typing", [](test::TNestedCells &, TOpenCell &c) { c.Editor->TypeTextForTesting(u"x"); }},
    {"Enter",
     [](test::TNestedCells &, TOpenCell &c) { c.Editor->KeyPressForTesting(ui::VK_RETURN, {}); }},
    {"Delete",
     [](test::TNestedCells &, TOpenCell &c) { c.Editor->KeyPressForTesting(ui::VK_DELETE, {}); }},
    {"Paste",
     [](test::TNestedCells &, TOpenCell &c) {
         gfx::Clipboard().SetAsText(u"pasted");
         c.Editor->Paste();
     }},
    {"InnerTableInsertRows",
     [](test::TNestedCells &t, TOpenCell &) {
         TVDTableItemInfo &inner = t.Inner();
         inner.InsertRows(inner.GetRowCount(), 1, -1, false);
     }},
};

// What the handler does to leave the open cell.
const struct {
    const char *Name;
    std::function<void(test::TNestedCells &, TOpenCell &)> Run;
} Leavings[] = {
    {"CloseTheCell", [](test::TNestedCells &, TOpenCell &c) { c.Table->CloseInplaceEditor(true); }},
    {"AnotherCell", [](test::TNestedCells &, TOpenCell &c) { c.Table->EditCell(1, 1); }},
    {"ClearTheDocument", [](test::TNestedCells &t, TOpenCell &) { t.F.Editor->Clear(); }},
    {"DeleteTheRow", [](test::TNestedCells &, TOpenCell &c) { c.Table->DeleteRows(0, 1, true); }},
};

// The application's handler: the main editor's change or caret handler (the cell editors take
// the caret handler when they open), or a change handler set on the open cell editors.
enum class TLeavingEvent { MainChange, CaretMove, CellChange };
const char *const LeavingEventNames[] = {"main OnChange", "OnCaretMove", "cell OnChange"};

struct TEditLeavingTheCell : ::testing::TestWithParam<std::tuple<int, int>> {};

} // namespace

TEST_P(TEditLeavingTheCell, LeavesTheMainEditorModifiedWhenTheDocumentChanged) {
    const auto &edit = CellEdits[std::get<0>(GetParam())];
    const auto &leaving = Leavings[std::get<1>(GetParam())];
    for (const TLeavingEvent event :
         {TLeavingEvent::MainChange, TLeavingEvent::CaretMove, TLeavingEvent::CellChange}) {
        for (const bool nested : {false, true}) {
            for (const bool loop : {false, true}) {
                // The operation of the table whose cell is open closes the cell first: the
                // caret handler of the close clears the document before anything is changed,
                // and a clear alone leaves Modified as it was, as in a plain document.
                if (nested && event == TLeavingEvent::CaretMove && std::get<0>(GetParam()) == 4 &&
                    std::get<1>(GetParam()) == 2) {
                    continue;
                }
                SCOPED_TRACE(std::string(LeavingEventNames[int(event)]) +
                             (nested ? ", nested cell" : "") +
                             (loop ? ", with the message loop" : ""));
                test::TNestedCells t;
                // Saving lets go of a nested open cell: the bytes are taken before any opens.
                const std::string before = t.F.VDFBytes();
                bool armed = false, ran = false;
                TOpenCell open;
                const auto run = [&](ui::TComponent *) {
                    if (armed && !std::exchange(ran, true)) {
                        leaving.Run(t, open);
                        if (loop) {
                            ui::Application->ProcessMessages();
                        }
                    }
                };
                if (event != TLeavingEvent::CellChange) {
                    (event == TLeavingEvent::MainChange ? t.F.Editor->OnChange
                                                        : t.F.Editor->OnCaretMove) = run;
                }
                open = OpenCell(t, nested);
                ASSERT_NE(open.Editor, nullptr);
                if (event == TLeavingEvent::CellChange) {
                    open.Editor->OnChange = run;
                    t.Editor()->OnChange = run;
                }
                CaretAtStart(*open.Editor);
                t.Settle();
                t.F.Editor->SetModified(false);
                armed = true;
                edit.Run(t, open);
                t.Settle();
                EXPECT_TRUE(ran);
                if (t.F.VDFBytes() != before) {
                    EXPECT_TRUE(t.F.Editor->GetModified()) << (ran ? "" : "the handler never ran");
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TEditLeavingTheCell,
                         ::testing::Combine(::testing::Range(0, int(std::size(CellEdits))),
                                            ::testing::Range(0, int(std::size(Leavings)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(CellEdits[std::get<0>(info.param)].Name) + "_" +
                                    Leavings[std::get<1>(info.param)].Name;
                         });

// What was typed into a cell, saved (Modified set false) and then undone in the main editor
// until nothing is left to undo: as in a plain paragraph, the document changed since the save
// and Modified says so, the cell closed before the undo or still open.
TEST(TUndoOfACellEdit, LeavesTheMainEditorModifiedAsInAPlainParagraph) {
    for (const bool nested : {false, true}) {
        for (const bool closeFirst : {false, true}) {
            SCOPED_TRACE(std::string(nested ? "nested cell" : "cell") +
                         (closeFirst ? ", closed before the undo" : ""));
            test::TNestedCells t;
            TOpenCell open = OpenCell(t, nested);
            ASSERT_NE(open.Editor, nullptr);
            open.Editor->TypeTextForTesting(u"x");
            t.Settle();
            if (closeFirst) {
                t.Table->CloseInplaceEditor(true);
                t.Settle();
            }
            const std::string saved = t.F.VDFBytes();
            t.F.Editor->SetModified(false);
            t.UndoAll();
            ASSERT_NE(t.F.VDFBytes(), saved);
            EXPECT_TRUE(t.F.Editor->GetModified());
        }
    }
}
