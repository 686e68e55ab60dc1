// Table operations run by the application's handlers of the open cell editor's events (its keys,
// changes, caret, selection, mouse moves and double clicks, and the release that ends a drag of
// cells): the editor closes at once, so the operation finds the content back in the cell, and
// the control is freed only after its handlers have returned.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/editing/control/ClipboardTestSupport.h"
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

// What an application's "insert row", "delete row", "merge", "select row" or "leave the cell"
// command does with the table.
struct TOperation {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> Run;
    // The grid afterwards, "T" standing for the edited cell's text.
    const char *Grid;
    // The cell open after the operation and the message loop ("-": none).
    const char *Edited;
};

const TOperation Operations[] = {
    {"InsertRowsBelow", [](TVDTableItemInfo &t) { t.InsertRowsBelow(1); }, "T|01 / | / 10|11", "-"},
    {"DeleteSelectedRows", [](TVDTableItemInfo &t) { t.DeleteSelectedRows(); }, "10|11", "00"},
    {"MergeCells", [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 2, 1, true); },
     "T+01:2x1|- / 10|11", "-"},
    {"SelectRows", [](TVDTableItemInfo &t) { t.SelectRows(0, 1); }, "T|01 / 10|11", "-"},
    {"CloseInplaceEditor", [](TVDTableItemInfo &t) { t.CloseInplaceEditor(true); }, "T|01 / 10|11",
     "-"},
    // A handler that runs the message loop itself meets the queued free of the editor.
    {"CloseInplaceEditorAndProcessMessages",
     [](TVDTableItemInfo &t) {
         t.CloseInplaceEditor(true);
         ui::Application->ProcessMessages();
     },
     "T|01 / 10|11", "-"},
};

std::string WithEditedText(std::string grid, const std::string &text) {
    if (const size_t at = grid.find('T'); at != std::string::npos) {
        grid.replace(at, 1, text);
    }
    return grid;
}

enum class TKeyEvent { Down, Press, Up };

// The application's key handler and the key that reaches it in the cell.
struct TKeyCase {
    const char *Name;
    TKeyEvent Event;
    uint16_t Key;
    // The edited cell's text when the handler runs: Q's character is typed before the key goes
    // up, and a handler of the key going down or of the character closes the cell before it.
    const char *Text;
};

const TKeyCase KeyCases[] = {
    {"OnKeyDown", TKeyEvent::Down, 'Q', "00"},
    // A caret key: the editor's own handling of it, after the handler, moves nothing.
    {"OnKeyDownOfACaretKey", TKeyEvent::Down, ui::VK_LEFT, "00"},
    {"OnKeyPress", TKeyEvent::Press, 'Q', "00"},
    {"OnKeyUp", TKeyEvent::Up, 'Q', "00q"},
};

struct TInplaceHandlers : test::TInplaceEditing {
    bool Armed = false;
    bool Ran = false;
    // The operation, once and only when armed: opening the cell raises some events too, and the
    // handler may be heard again on the main control.
    std::function<void()> Once(std::function<void(TVDTableItemInfo &)> op) {
        return [this, op] {
            if (Armed && !Ran) {
                Ran = true;
                op(*Table);
            }
        };
    }
    // Every child of the main control left after the message loop is the open editor.
    void ExpectNoEditorLeftBehind() {
        Settle();
        EXPECT_EQ(F.Editor->GetControlCount(), Editor() ? 1 : 0);
    }
    // The grid as the cells hold it once no editor is open.
    std::string Grid() {
        Table->CloseInplaceEditor(true);
        Settle();
        return test::DumpGrid(*Table);
    }
};

struct TOperationFromAKeyHandler : TInplaceHandlers,
                                   ::testing::WithParamInterface<std::tuple<int, int>> {};

} // namespace

TEST_P(TOperationFromAKeyHandler, FindsTheCellClosedAndNothingFreedUnderTheEditor) {
    const auto [keyNo, opNo] = GetParam();
    const TKeyCase &k = KeyCases[keyNo];
    const TOperation &op = Operations[opNo];
    const std::function<void()> run = Once(op.Run);
    switch (k.Event) {
    case TKeyEvent::Down:
        F.Editor->OnKeyDown = [run, &k](ui::TComponent *, uint16_t &key, ui::TShiftState) {
            if (key == k.Key) {
                run();
            }
        };
        break;
    case TKeyEvent::Press:
        F.Editor->OnKeyPress = [run](ui::TComponent *, char16_t &key) {
            if (key == u'q') {
                run();
            }
        };
        break;
    case TKeyEvent::Up:
        F.Editor->OnKeyUp = [run, &k](ui::TComponent *, uint16_t &key, ui::TShiftState) {
            if (key == k.Key) {
                run();
            }
        };
        break;
    }
    // The editor takes the main control's handlers as it opens.
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    CaretInCell(1);
    Armed = true;
    Editor()->KeyPressForTesting(k.Key);
    EXPECT_TRUE(Ran);
    ExpectNoEditorLeftBehind();
    EXPECT_EQ(Edited(), op.Edited);
    EXPECT_EQ(Grid(), WithEditedText(op.Grid, k.Text));
    UndoAll();
    EXPECT_EQ(Grid(), "00|01 / 10|11");
}

namespace {

std::string KeyCaseName(const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
    return std::string(KeyCases[std::get<0>(info.param)].Name) + "_" +
           Operations[std::get<1>(info.param)].Name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Operations, TOperationFromAKeyHandler,
                         ::testing::Combine(::testing::Range(0, int(std::size(KeyCases))),
                                            ::testing::Range(0, int(std::size(Operations)))),
                         KeyCaseName);

namespace {

// An operation of the application's OnMouseUp at the end of a drag of cells that began in the
// open cell, with the main editor's undo limit.
struct TReleaseCase {
    const char *Name;
    int32_t UndoLimit;
    std::function<void(TVDTableItemInfo &)> Run;
    const char *Grid;
    const char *Edited;
    // The grid after one undo ("" where nothing is recorded).
    const char *Undone;
};

const TReleaseCase ReleaseCases[] = {
    {"MergeSelectedCellsWithoutUndo", 0, [](TVDTableItemInfo &t) { t.MergeSelectedCells(true); },
     "00x+01:2x1|- / 10|11", "-", ""},
    {"MergeSelectedCellsWithUndoLimit1", 1, [](TVDTableItemInfo &t) { t.MergeSelectedCells(true); },
     "00x+01:2x1|- / 10|11", "-", "00x|01 / 10|11"},
    {"DeleteSelectedRowsWithoutUndo", 0, [](TVDTableItemInfo &t) { t.DeleteSelectedRows(); },
     "10|11", "00", ""},
    {"EditCellOnAnotherCell", -1, [](TVDTableItemInfo &t) { t.EditCell(1, 1); }, "00x|01 / 10|11",
     "11", "00|01 / 10|11"},
};

struct TOperationAtTheEndOfADrag : TInplaceHandlers, ::testing::WithParamInterface<TReleaseCase> {
    // "x" typed at the end of cell (0, 0), then a drag in its editor, which holds the mouse,
    // over (0, 1): the release is handed to the main control and reaches its OnMouseUp.
    void DragFromTheOpenCellOverTheNext() {
        ClickCell(0, 0);
        CaretInCell(1);
        Type(u"x");
        Armed = true;
        TVDTableInplaceEdit &e = *Editor();
        const rtl::TPoint from = CellPoint(0, 0), to = CellPoint(0, 1);
        Send(e, ui::WM_LBUTTONDOWN, from.X - e.GetLeft(), from.Y - e.GetTop(), Time,
             ui::MK_LBUTTON);
        Send(e, ui::WM_MOUSEMOVE, to.X - e.GetLeft(), to.Y - e.GetTop(), Time, ui::MK_LBUTTON);
        ASSERT_TRUE(e.GetEditVDData().State.Contains(vdstCompletelySelected));
        Send(e, ui::WM_LBUTTONUP, to.X - e.GetLeft(), to.Y - e.GetTop(), Time);
    }
};

} // namespace

TEST_P(TOperationAtTheEndOfADrag, FindsTheEditedTextInTheCell) {
    const TReleaseCase &c = GetParam();
    F.Editor->SetUndoLimit(c.UndoLimit);
    const std::function<void()> run = Once(c.Run);
    F.Editor->OnMouseUp = [run](ui::TComponent *, ui::TMouseButton button, ui::TShiftState, int32_t,
                                int32_t) {
        if (button == ui::mbLeft) {
            run();
        }
    };
    DragFromTheOpenCellOverTheNext();
    EXPECT_TRUE(Ran);
    ExpectNoEditorLeftBehind();
    EXPECT_EQ(Edited(), c.Edited);
    EXPECT_EQ(Grid(), c.Grid);
    if (*c.Undone) {
        F.Editor->Undo();
        Settle();
        EXPECT_EQ(Grid(), c.Undone);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, TOperationAtTheEndOfADrag, ::testing::ValuesIn(ReleaseCases),
                         [](const ::testing::TestParamInfo<TReleaseCase> &info) {
                             return std::string(info.param.Name);
                         });

namespace {

// Other events the application hears while the caret is in the cell, each with what raises it
// there and the edited cell's text when it is raised.
struct TEditorEvent {
    const char *Name;
    std::function<void(TViziVoduEdit &main, std::function<void()> run)> Assign;
    std::function<void(test::TInplaceEditing &)> Raise;
    const char *Text;
};

const TEditorEvent EditorEvents[] = {
    {"OnChange",
     [](TViziVoduEdit &main, std::function<void()> run) {
         main.OnChange = [run](ui::TComponent *) { run(); };
     },
     [](test::TInplaceEditing &t) { t.Type(u"z"); }, "00z"},
    {"OnCaretMove",
     [](TViziVoduEdit &main, std::function<void()> run) {
         main.OnCaretMove = [run](ui::TComponent *) { run(); };
     },
     [](test::TInplaceEditing &t) { t.Editor()->KeyPressForTesting(ui::VK_LEFT, {}); }, "00"},
    {"OnSelect",
     [](TViziVoduEdit &main, std::function<void()> run) {
         main.OnSelect = [run](ui::TComponent *) { run(); };
     },
     [](test::TInplaceEditing &t) { t.Editor()->KeyPressForTesting(ui::VK_LEFT, {ui::ssShift}); },
     "00"},
    // The editor hands its moves to the main control's handler at once.
    {"OnMouseMove",
     [](TViziVoduEdit &main, std::function<void()> run) {
         main.OnMouseMove = [run](ui::TComponent *, ui::TShiftState, int32_t, int32_t) { run(); };
     },
     [](test::TInplaceEditing &t) {
         TVDTableInplaceEdit &e = *t.Editor();
         const rtl::TPoint p = t.CellPoint(0, 0);
         t.Send(e, ui::WM_MOUSEMOVE, p.X - e.GetLeft(), p.Y - e.GetTop(), t.Time);
     },
     "00"},
    {"OnDblClick",
     [](TViziVoduEdit &main, std::function<void()> run) {
         main.OnDblClick = [run](ui::TComponent *) { run(); };
     },
     [](test::TInplaceEditing &t) {
         TVDTableInplaceEdit &e = *t.Editor();
         const rtl::TPoint p = t.CellPoint(0, 0);
         t.Send(e, ui::WM_LBUTTONDBLCLK, p.X - e.GetLeft(), p.Y - e.GetTop(), t.Time,
                ui::MK_LBUTTON);
         if (TVDTableInplaceEdit *open = t.Editor()) {
             t.Send(*open, ui::WM_LBUTTONUP, p.X - open->GetLeft(), p.Y - open->GetTop(), t.Time);
         }
     },
     "00"},
    // Called by the application, not by a message: a handler that runs the message loop
    // delivered the editor's queued free under the call. The paste or deletion goes nowhere.
    {"OnPaste",
     [](TViziVoduEdit &main, std::function<void()> run) {
         main.OnPaste = [run](ui::TComponent *, bool &) { run(); };
     },
     [](test::TInplaceEditing &t) {
         test::PutOnClipboard(gfx::CF_TEXT, "p");
         t.Editor()->Paste();
     },
     "00"},
    {"OnDeleting",
     [](TViziVoduEdit &main, std::function<void()> run) {
         main.OnDeleting = [run](ui::TComponent *, bool &) { run(); };
     },
     [](test::TInplaceEditing &t) {
         t.Editor()->SelectAll();
         t.Editor()->DeleteSelection();
     },
     "00"},
};

struct TOperationFromAnEditorEvent : TInplaceHandlers,
                                     ::testing::WithParamInterface<std::tuple<int, int>> {};

} // namespace

TEST_P(TOperationFromAnEditorEvent, FindsTheCellClosedAndNothingFreedUnderTheEditor) {
    const auto [eventNo, opNo] = GetParam();
    const TEditorEvent &event = EditorEvents[eventNo];
    const TOperation &op = Operations[opNo];
    event.Assign(*F.Editor, Once(op.Run));
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    CaretInCell(1);
    Armed = true;
    event.Raise(*this);
    EXPECT_TRUE(Ran);
    ExpectNoEditorLeftBehind();
    EXPECT_EQ(Edited(), op.Edited);
    EXPECT_EQ(Grid(), WithEditedText(op.Grid, event.Text));
    UndoAll();
    EXPECT_EQ(Grid(), "00|01 / 10|11");
}

INSTANTIATE_TEST_SUITE_P(Operations, TOperationFromAnEditorEvent,
                         ::testing::Combine(::testing::Range(0, int(std::size(EditorEvents))),
                                            ::testing::Range(0, int(std::size(Operations)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(EditorEvents[std::get<0>(info.param)].Name) + "_" +
                                    Operations[std::get<1>(info.param)].Name;
                         });

// The other way round: an application's change handler loads another document while a table
// operation reports its change, which frees the table under the operation. The operation leaves
// the table alone afterwards (it ended its undo group on the freed table, or selected in it).
TEST(TableOperationHandlers, RegressionAHandlerThatReplacesTheDocumentEndsTheOperation) {
    const std::pair<const char *, std::function<void(TVDTableItemInfo &)>> operations[] = {
        {"InsertCols selecting", [](TVDTableItemInfo &t) { t.InsertCols(1, 1, -1, true); }},
        {"InsertRows selecting", [](TVDTableItemInfo &t) { t.InsertRows(1, 1, -1, true); }},
        {"DeleteRows", [](TVDTableItemInfo &t) { t.DeleteRows(0, 1, true); }},
        {"DeleteCols", [](TVDTableItemInfo &t) { t.DeleteCols(0, 1, true); }},
        {"SplitSelectedCellsVertically",
         [](TVDTableItemInfo &t) {
             t.Select(0, 0, 0, 0);
             t.SplitSelectedCellsVertically(2);
         }},
    };
    for (const auto &[name, operation] : operations) {
        SCOPED_TRACE(name);
        test::TInplaceFixture t;
        bool replaced = false;
        t.F.Editor->OnChange = [&](ui::TComponent *) {
            if (!std::exchange(replaced, true)) {
                t.F.Editor->Clear();
                t.F.Editor->AddNL(u"new", 0, 0);
                t.F.Editor->Format();
            }
        };
        operation(*t.Table);
        t.Settle();
        EXPECT_TRUE(replaced);
        EXPECT_EQ(t.F.Text(), "new");
        EXPECT_EQ(t.F.Doc().UndoList->GroupModeCount, 0);
    }
}

// The caret handler that closing an open cell raises clears the document, the table with it:
// the closing, and a press that closed the cell to go elsewhere, leave the freed table alone.
TEST(TableOperationHandlers, RegressionACaretHandlerThatClearsTheDocumentAsTheCellClosesEndsIt) {
    const std::pair<const char *, std::function<void(test::TInplaceFixture &)>> closings[] = {
        {"CloseInplaceEditor", [](test::TInplaceFixture &t) { t.Table->CloseInplaceEditor(true); }},
        {"a press on the paragraph before the table",
         [](test::TInplaceFixture &t) {
             int32_t left = 0, top = 0;
             t.F.Doc().GetItemClientCoords(0, left, top);
             int64_t time = 1000;
             test::TInplaceEditing::Send(*t.F.Editor, ui::WM_LBUTTONDOWN, left + 2, top + 3, time,
                                         ui::MK_LBUTTON);
             test::TInplaceEditing::Send(*t.F.Editor, ui::WM_LBUTTONUP, left + 2, top + 3, time);
             ui::SetMessageTimeForTesting(0);
         }},
    };
    for (const auto &[name, closing] : closings) {
        SCOPED_TRACE(name);
        wbtest::TApplicationErrors errors;
        test::TInplaceFixture t;
        t.Table->EditCell(0, 0);
        t.Settle();
        ASSERT_NE(t.Editor(), nullptr);
        bool cleared = false;
        t.F.Editor->OnCaretMove = [&](ui::TComponent *) {
            if (!std::exchange(cleared, true)) {
                t.F.Editor->Clear();
            }
        };
        closing(t);
        t.Settle();
        t.F.Editor->OnCaretMove = nullptr;
        EXPECT_TRUE(cleared);
        EXPECT_EQ(errors.Messages, "");
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    }
}

// A handler of the change report that restructures the table (deletes all but its first row and
// column) before the operation selects what it made: the cells reckoned before the report are
// gone, and selecting them raised an index error.
TEST(TableOperationHandlers, RegressionAHandlerThatRestructuresTheTableEndsTheOperation) {
    const std::pair<const char *, std::function<void(TVDTableItemInfo &)>> operations[] = {
        {"InsertCols selecting", [](TVDTableItemInfo &t) { t.InsertCols(1, 1, -1, true); }},
        {"InsertRows selecting", [](TVDTableItemInfo &t) { t.InsertRows(1, 1, -1, true); }},
        {"SplitSelectedCellsVertically",
         [](TVDTableItemInfo &t) {
             t.Select(0, 0, 0, 0);
             t.SplitSelectedCellsVertically(2);
         }},
        {"SplitSelectedCellsHorizontally",
         [](TVDTableItemInfo &t) {
             t.Select(0, 0, 0, 0);
             t.SplitSelectedCellsHorizontally(2);
         }},
    };
    for (const auto &[name, operation] : operations) {
        SCOPED_TRACE(name);
        wbtest::TApplicationErrors errors;
        test::TInplaceFixture t;
        bool restructured = false;
        t.F.Editor->OnChange = [&](ui::TComponent *) {
            if (!std::exchange(restructured, true)) {
                t.Table->DeleteRows(1, t.Table->GetRowCount() - 1, true);
                t.Table->DeleteCols(1, t.Table->GetColCount() - 1, true);
            }
        };
        EXPECT_NO_THROW(operation(*t.Table));
        t.Settle();
        t.F.Editor->OnChange = nullptr;
        EXPECT_TRUE(restructured);
        EXPECT_EQ(errors.Messages, "");
        EXPECT_EQ(t.Table->GetRowCount(), 1);
        EXPECT_EQ(t.Table->GetColCount(), 1);
        EXPECT_EQ(t.F.Doc().UndoList->GroupModeCount, 0);
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
        t.Table->CloseInplaceEditor(true);
        t.UndoAll();
        t.Table->CloseInplaceEditor(true);
        t.Settle();
        EXPECT_EQ(test::DumpGrid(*t.Table), "00|01 / 10|11");
    }
}

// The same handler run by the selection event that selecting cells raises as the table becomes
// the document's partly selected item, before the cells are noted: they are gone by then.
TEST(TableOperationHandlers, RegressionAHandlerThatRestructuresTheTableEndsTheSelection) {
    wbtest::TApplicationErrors errors;
    test::TInplaceFixture t;
    bool restructured = false;
    t.F.Editor->OnSelect = [&](ui::TComponent *) {
        if (!std::exchange(restructured, true)) {
            t.Table->DeleteRows(1, 1, true);
            t.Table->DeleteCols(1, 1, true);
        }
    };
    EXPECT_NO_THROW(t.Table->Select(1, 1, 0, 0));
    t.Settle();
    t.F.Editor->OnSelect = nullptr;
    EXPECT_TRUE(restructured);
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    t.Table->CloseInplaceEditor(true);
    t.Settle();
    EXPECT_EQ(test::DumpGrid(*t.Table), "00");
}

namespace {

// A table operation whose first event runs an application's handler: with CellOpen the caret
// event of closing the open cell (1, 1), else the selection event of taking the table's selected
// cells (0, 0) to (1, 1) away.
struct TOperationAfterEvent {
    const char *Name;
    bool CellOpen;
    std::function<void(TVDTableItemInfo &)> Run;
};

// Opens the cell or selects the cells, as the operation asks, and sets handler on that event.
void HookFirstEvent(test::TInplaceFixture &t, bool cellOpen, ui::TNotifyEvent handler) {
    if (cellOpen) {
        t.Table->EditCell(1, 1);
    } else {
        t.Table->Select(0, 0, 1, 1);
    }
    t.Settle();
    (cellOpen ? t.F.Editor->OnCaretMove : t.F.Editor->OnSelect) = std::move(handler);
}

void UnhookFirstEvents(test::TInplaceFixture &t) {
    t.F.Editor->OnCaretMove = nullptr;
    t.F.Editor->OnSelect = nullptr;
}

} // namespace

// The same handler run by the caret event that closing the open cell (1, 1) raises, or by the
// selection event that taking the table's cell selection away raises, before an operation on the
// grid begins: the cells it reckoned are gone.
TEST(TableOperationHandlers, RegressionAHandlerThatRestructuresTheTableBeforeAnOperationEndsIt) {
    const TOperationAfterEvent cases[] = {
        {"SplitSelectedCellsVertically", true,
         [](TVDTableItemInfo &t) { t.SplitSelectedCellsVertically(2); }},
        {"SplitSelectedCellsHorizontally", true,
         [](TVDTableItemInfo &t) { t.SplitSelectedCellsHorizontally(2); }},
        {"InsertRowsBelow", true, [](TVDTableItemInfo &t) { t.InsertRowsBelow(1); }},
        {"InsertColsRight", true, [](TVDTableItemInfo &t) { t.InsertColsRight(1); }},
        {"DeleteSelectedRows", true, [](TVDTableItemInfo &t) { t.DeleteSelectedRows(); }},
        {"DeleteSelectedCols", true, [](TVDTableItemInfo &t) { t.DeleteSelectedCols(); }},
        {"DeleteRows deselecting", false, [](TVDTableItemInfo &t) { t.DeleteRows(1, 1, true); }},
        {"DeleteCols deselecting", false, [](TVDTableItemInfo &t) { t.DeleteCols(1, 1, true); }},
    };
    for (const TOperationAfterEvent &c : cases) {
        SCOPED_TRACE(c.Name);
        wbtest::TApplicationErrors errors;
        test::TInplaceFixture t;
        bool restructured = false;
        HookFirstEvent(t, c.CellOpen, [&](ui::TComponent *) {
            if (!std::exchange(restructured, true)) {
                t.Table->DeleteRows(1, 1, true);
                t.Table->DeleteCols(1, 1, true);
            }
        });
        if (c.CellOpen) {
            ASSERT_NE(t.Editor(), nullptr);
        }
        EXPECT_NO_THROW(c.Run(*t.Table));
        t.Settle();
        UnhookFirstEvents(t);
        EXPECT_TRUE(restructured);
        EXPECT_EQ(errors.Messages, "");
        t.Table->CloseInplaceEditor(true);
        t.Settle();
        EXPECT_EQ(test::DumpGrid(*t.Table), "00");
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    }
}

namespace {

struct TPressHandlers : test::TInplaceEditing {};

} // namespace

// A press in the table whose selection events run an application's handler that replaces the
// document: the table went on with the press on its freed self (capturing the mouse, opening
// the editor, starting a selection of cells from the editor's press).
TEST_F(TPressHandlers, AHandlerThatReplacesTheDocumentEndsThePress) {
    const std::pair<const char *, std::function<rtl::TPoint(TPressHandlers &)>> presses[] = {
        {"in a cell", [](TPressHandlers &t) { return t.CellPoint(1, 1); }},
        {"on the table's left border, selecting the row",
         [](TPressHandlers &t) {
             t.Table->SetBorderHSpacing(6);
             t.F.Editor->Format();
             int32_t left = 0, top = 0;
             t.F.Doc().GetItemClientCoords(1, left, top);
             return rtl::TPoint{left + 2, t.CellPoint(1, 0).Y};
         }},
    };
    for (const auto &[name, where] : presses) {
        SCOPED_TRACE(name);
        Reset();
        const rtl::TPoint p = where(*this);
        bool replaced = false;
        F.Editor->OnSelect = [&](ui::TComponent *) {
            if (!std::exchange(replaced, true)) {
                F.Editor->Clear();
                F.Editor->AddNL(u"new", 0, 0);
                F.Editor->Format();
            }
        };
        Send(*F.Editor, ui::WM_LBUTTONDOWN, p.X, p.Y, Time, ui::MK_LBUTTON);
        Send(*F.Editor, ui::WM_LBUTTONUP, p.X, p.Y, Time);
        Settle();
        F.Editor->OnSelect = nullptr;

        EXPECT_TRUE(replaced);
        EXPECT_EQ(F.Text(), "new");
    }
}

namespace {

struct TReopeningHandlers : test::TInplaceEditing {
    // A press in the cell and its release, the release to the editor the press opened.
    void PressAndRelease(int32_t row, int32_t col) {
        const rtl::TPoint p = CellPoint(row, col);
        Send(*F.Editor, ui::WM_LBUTTONDOWN, p.X, p.Y, Time, ui::MK_LBUTTON);
        if (TVDTableInplaceEdit *e = Editor()) {
            Send(*e, ui::WM_LBUTTONUP, p.X - e->GetLeft(), p.Y - e->GetTop(), Time);
        }
    }
};

} // namespace

// Closing the cell editor tells the application that the caret moved; its handler that opened
// another cell (a click in it) kept the new editor open, but the closing then forgot the table
// as chosen, and the table its new editor: a cell editor was left open with no chosen item.
TEST_F(TReopeningHandlers, RegressionACellOpenedByTheClosingsCaretHandlerStaysChosen) {
    const std::pair<const char *, std::function<void(TReopeningHandlers &)>> closings[] = {
        {"the control's DestroyInplace",
         [](TReopeningHandlers &t) { t.F.Editor->DestroyInplace(); }},
        {"the table's CloseInplaceEditor",
         [](TReopeningHandlers &t) { t.Table->CloseInplaceEditor(true); }},
    };
    for (const auto &[name, close] : closings) {
        SCOPED_TRACE(name);
        Reset();
        ClickCell(0, 0);
        ASSERT_EQ(Edited(), "00");
        bool ran = false;
        F.Editor->OnCaretMove = [this, &ran](ui::TComponent *) {
            if (!std::exchange(ran, true)) {
                PressAndRelease(1, 1);
            }
        };
        close(*this);
        Settle();
        F.Editor->OnCaretMove = nullptr;

        EXPECT_TRUE(ran);
        EXPECT_EQ(Edited(), "11");
        EXPECT_EQ(F.Editor->GetChosenItem(), Table);
        EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
        // A click in the open cell keeps it chosen.
        ClickCell(1, 1);
        EXPECT_EQ(F.Editor->GetChosenItem(), Table);
        EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
    }
}

namespace {

// A selected table whose giving up of the selection runs an application's handler that types.
struct TDeselectionTypers : test::TInplaceEditing {
    bool Typed = false;
    void SetUp() override {
        Reset();
        Table->SelectRows(0, 1);
    }
    void TypeOnceOnSelect(std::function<void()> type) {
        F.Editor->OnSelect = [this, type](ui::TComponent *) {
            if (!std::exchange(Typed, true)) {
                type();
            }
        };
    }
    void TearDown() override { F.Editor->OnSelect = nullptr; }
};

} // namespace

// A press on "after" gives up the table's selection first; the handler's typing laid the document
// out again, and the press went on with the draw item it had found before the event (none now).
TEST_F(TDeselectionTypers, APressWhoseHandlerTypesEndsWithoutAnIndexError) {
    TypeOnceOnSelect([this] { F.Editor->InsertText(u"x"); });
    int32_t left = 0, top = 0;
    F.Doc().GetItemClientCoords(2, left, top);
    EXPECT_NO_THROW(Send(*F.Editor, ui::WM_LBUTTONDOWN, left + 2, top + 3, Time, ui::MK_LBUTTON));
    EXPECT_NO_THROW(Send(*F.Editor, ui::WM_LBUTTONUP, left + 2, top + 3, Time));
    Settle();

    EXPECT_TRUE(Typed);
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}

// Formatting the document gives up the table's selection before it places the caret again: the
// handler typed, inserted or pressed a key with no caret to do it at, and an index error reached
// the application (or left the formatting).
namespace {

void ExpectAnEditBeforeAFormattingPlacesTheCaretChangesNothing(
    TDeselectionTypers &t, const std::function<void(TViziVoduEdit &)> &edit) {
    t.SetUp();
    t.Typed = false;
    wbtest::TApplicationErrors errors;
    const std::string text = t.F.Text();
    t.TypeOnceOnSelect([&t, edit] { edit(*t.F.Editor); });
    EXPECT_NO_THROW(t.F.Editor->Format());
    t.Settle();

    EXPECT_TRUE(t.Typed);
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(t.F.Text(), text);
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

} // namespace

TEST_F(TDeselectionTypers, AnEditBeforeAFormattingPlacesTheCaretChangesNothing) {
    const std::pair<const char *, std::function<void(TViziVoduEdit &)>> edits[] = {
        {"typing", [](TViziVoduEdit &e) { e.TypeTextForTesting(u"x"); }},
        {"a break", [](TViziVoduEdit &e) { e.InsertBreak(1, vdbsLine, gfx::clRed); }},
    };
    for (const auto &[name, edit] : edits) {
        SCOPED_TRACE(name);
        ExpectAnEditBeforeAFormattingPlacesTheCaretChangesNothing(*this, edit);
    }
}

TEST_F(TDeselectionTypers, AKeyBeforeAFormattingPlacesTheCaretChangesNothing) {
    const std::pair<uint16_t, ui::TShiftState> keys[] = {
        {ui::VK_RETURN, {}},
        {ui::VK_BACK, {}},
        {ui::VK_DELETE, {}},
        {ui::VK_TAB, {}},
        {ui::VK_LEFT, {}},
        {ui::VK_RIGHT, {}},
        {ui::VK_UP, {}},
        {ui::VK_DOWN, {}},
        {ui::VK_HOME, {}},
        {ui::VK_END, {}},
        {ui::VK_PRIOR, {}},
        {ui::VK_NEXT, {}},
        {ui::VK_BACK, {ui::ssCtrl}},
        {ui::VK_DELETE, {ui::ssCtrl}},
        {ui::VK_RETURN, {ui::ssShift}},
        {ui::VK_RIGHT, {ui::ssShift}},
        {ui::VK_END, {ui::ssCtrl, ui::ssShift}},
        {'A', {ui::ssCtrl}},
        {'X', {ui::ssCtrl}},
        {'V', {ui::ssCtrl}},
        {ui::VK_INSERT, {}},
    };
    for (const auto &[key, shift] : keys) {
        SCOPED_TRACE(std::string(shift.Contains(ui::ssCtrl) ? "Ctrl+" : "") +
                     (shift.Contains(ui::ssShift) ? "Shift+" : "") + std::to_string(key));
        ExpectAnEditBeforeAFormattingPlacesTheCaretChangesNothing(
            *this,
            [key = key, shift = shift](TViziVoduEdit &e) { e.KeyPressForTesting(key, shift); });
    }
}

// A press in a cell gives up the table's selection before it opens the cell's editor; the
// handler's own click opened another cell, whose editor the press then replaced without giving
// that cell its text back.
TEST_F(TDeselectionTypers, ACellOpenedByTheDeselectionsHandlerKeepsItsText) {
    const std::string grid = test::DumpGrid(*Table);
    F.Editor->OnSelect = [this](ui::TComponent *) {
        if (!std::exchange(Typed, true)) {
            const rtl::TPoint p = CellPoint(1, 1);
            Send(*F.Editor, ui::WM_LBUTTONDOWN, p.X, p.Y, Time, ui::MK_LBUTTON);
            Send(*F.Editor, ui::WM_LBUTTONUP, p.X, p.Y, Time);
        }
    };
    const rtl::TPoint p = CellPoint(0, 0);
    Send(*F.Editor, ui::WM_LBUTTONDOWN, p.X, p.Y, Time, ui::MK_LBUTTON);
    if (TVDTableInplaceEdit *e = Editor()) {
        Send(*e, ui::WM_LBUTTONUP, p.X - e->GetLeft(), p.Y - e->GetTop(), Time);
    }
    Settle();

    EXPECT_TRUE(Typed);
    EXPECT_EQ(Edited(), "00");
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
    Table->CloseInplaceEditor(true);
    Settle();
    EXPECT_EQ(test::DumpGrid(*Table), grid);
}

// A handler that types over a selection of the whole document as an operation deselects the
// table or closes its open cell: the table goes with the selection into the undo record, and
// the operation that went on changed it there, unrecorded, so undoing everything brought back
// another table.
TEST(TableOperationHandlers, RegressionAHandlerThatTypesOverTheTableEndsTheOperation) {
    const TOperationAfterEvent cases[] = {
        {"DeleteRows", false, [](TVDTableItemInfo &t) { t.DeleteRows(1, 1, true); }},
        {"DeleteCols", false, [](TVDTableItemInfo &t) { t.DeleteCols(1, 1, true); }},
        {"MergeCells", true, [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 2, 1, true); }},
        {"InsertRowsBelow", true, [](TVDTableItemInfo &t) { t.InsertRowsBelow(1); }},
        {"SplitSelectedCellsVertically", true,
         [](TVDTableItemInfo &t) { t.SplitSelectedCellsVertically(2); }},
    };
    for (const TOperationAfterEvent &c : cases) {
        SCOPED_TRACE(c.Name);
        wbtest::TApplicationErrors errors;
        test::TInplaceFixture t;
        bool typed = false;
        HookFirstEvent(t, c.CellOpen, [&](ui::TComponent *) {
            if (!std::exchange(typed, true)) {
                t.F.Editor->SelectAll();
                t.F.Editor->TypeTextForTesting(u"d");
            }
        });
        EXPECT_NO_THROW(c.Run(*t.Table));
        t.Settle();
        UnhookFirstEvents(t);
        EXPECT_TRUE(typed);
        EXPECT_EQ(errors.Messages, "");
        EXPECT_EQ(t.F.Text(), "d");
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
        t.UndoAll();
        EXPECT_EQ(t.F.Text(), "before¶[pic]¶after");
        auto *table = dynamic_cast<TVDTableItemInfo *>(t.F.Doc().GetItem(1));
        ASSERT_NE(table, nullptr);
        table->CloseInplaceEditor(true);
        t.Settle();
        EXPECT_EQ(test::DumpGrid(*table), "00|01 / 10|11");
    }
}

namespace {

// An event the cell editor hands on to the main control as a posted event.
struct TForwardedEvent {
    const char *Name;
    std::function<void(TVDTableInplaceEdit &)> Raise;
};

const TForwardedEvent ForwardedEvents[] = {
    {"Click", [](TVDTableInplaceEdit &e) { e.Click(); }},
    {"DragDrop", [](TVDTableInplaceEdit &e) { e.DragDrop(nullptr, 1, 1); }},
    {"EndDrag",
     [](TVDTableInplaceEdit &e) {
         e.BeginDrag(true);
         e.EndDrag(false);
     }},
    {"VDDblClick", [](TVDTableInplaceEdit &e) { e.GetVDData().DoVDDblClick("w", 0); }},
};

struct TEventOfAClosedCellsEditor : TInplaceHandlers, ::testing::WithParamInterface<int> {};

} // namespace

// A key handler closes the cell, raises an event of its editor (whose free waits for the
// handler) and runs the message loop: the editor, cut from the main control, posted the event to
// itself, posted it again as it handled it, and the message loop never ended.
TEST_P(TEventOfAClosedCellsEditor, RegressionReachesNobodyAndTheMessageLoopEnds) {
    const TForwardedEvent &event = ForwardedEvents[GetParam()];
    TVDTableInplaceEdit *e = nullptr;
    F.Editor->OnKeyDown = [&](ui::TComponent *, uint16_t &key, ui::TShiftState) {
        if (key == 'Q' && e && !std::exchange(Ran, true)) {
            Table->CloseInplaceEditor(true);
            event.Raise(*e);
            ui::Application->ProcessMessages();
        }
    };
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    e = Editor();
    e->KeyPressForTesting('Q');
    EXPECT_TRUE(Ran);
    ExpectNoEditorLeftBehind();
    EXPECT_EQ(Edited(), "-");
}

INSTANTIATE_TEST_SUITE_P(Events, TEventOfAClosedCellsEditor,
                         ::testing::Range(0, int(std::size(ForwardedEvents))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(ForwardedEvents[info.param].Name);
                         });

namespace {

// The editor's commands that the selected cells take, each run in the table's own temporary
// editor cell by cell.
const struct {
    const char *Name;
    std::function<void(TViziVoduEdit &)> Run;
} SelectedCellCommands[] = {
    {"ApplyTextStyle", [](TViziVoduEdit &e) { e.ApplyTextStyle(1); }},
    {"ApplyParaStyle", [](TViziVoduEdit &e) { e.ApplyParaStyle(1); }},
    {"ApplyListStyle", [](TViziVoduEdit &e) { e.ApplyListStyle(0, 0, 1, false, false); }},
};

struct TCommandAfterADragIntoTheTable : test::TInplaceEditing, ::testing::WithParamInterface<int> {
    // The cells' texts, without the list markers a list command puts in.
    std::string Texts() {
        std::string out;
        for (int32_t r = 0; r < Table->GetRowCount(); ++r) {
            for (int32_t c = 0; c < Table->GetColCount(); ++c) {
                TCustomVDData &cell = *Table->GetCells(r, c)->GetVDData();
                out += ' ';
                for (int32_t i = 0; i < cell.ItemCount(); ++i) {
                    out += cell.GetItem(i)->IsText() ? rtl::Utf16ToUtf8(cell.GetItemText(i)) : "";
                }
            }
        }
        return out;
    }
    // Pressed in cell (0, 0), moved over cell (0, 1) and released there.
    void DragAcrossTheFirstRow() {
        const rtl::TPoint from = CellPoint(0, 0), to = CellPoint(0, 1);
        Send(*F.Editor, ui::WM_LBUTTONDOWN, from.X, from.Y, Time, ui::MK_LBUTTON);
        // The press opened the cell, whose editor holds the mouse.
        const auto toHolder = [&](uint32_t msg, rtl::TPoint p, ui::WPARAM keys) {
            TVDTableInplaceEdit *e = Editor();
            ui::TControl &holder = e ? static_cast<ui::TControl &>(*e) : *F.Editor;
            const gfx::TPoint c = holder.ScreenToClient(F.Editor->ClientToScreen(p));
            Send(holder, msg, c.X, c.Y, Time, keys);
        };
        toHolder(ui::WM_MOUSEMOVE, {(from.X + to.X) / 2, from.Y}, ui::MK_LBUTTON);
        toHolder(ui::WM_MOUSEMOVE, to, ui::MK_LBUTTON);
        toHolder(ui::WM_LBUTTONUP, to, 0);
    }
};

} // namespace

// The command's OnChanging handler drags across the first row: the press opened cell (0, 0),
// whose editor stays open under the cells the move selected until the message loop runs. The
// command gave the open cell's empty stand-in document to the temporary editor and took that
// back in place of the cell's text: "00" was lost, and undoing left the cell empty.
TEST_P(TCommandAfterADragIntoTheTable, RegressionKeepsTheOpenCellsText) {
    const auto &command = SelectedCellCommands[GetParam()];
    const std::string before = F.VDFBytes();
    bool dragged = false;
    F.Editor->OnChanging = [&](TCustomViziVoduEdit *, bool &) {
        if (!std::exchange(dragged, true)) {
            DragAcrossTheFirstRow();
        }
    };
    command.Run(*F.Editor);
    Settle();
    F.Editor->OnChanging = nullptr;
    ASSERT_TRUE(dragged);
    EXPECT_EQ(Texts(), " 00 01 10 11");
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
    UndoAll();
    EXPECT_EQ(F.VDFBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(Commands, TCommandAfterADragIntoTheTable,
                         ::testing::Range(0, int(std::size(SelectedCellCommands))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(SelectedCellCommands[info.param].Name);
                         });
