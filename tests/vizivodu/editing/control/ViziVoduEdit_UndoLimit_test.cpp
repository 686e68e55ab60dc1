// The editor with undo switched off (UndoLimit 0) or limited: a selection of several items
// deleted through every road that deletes one (keys, cut, typing and pasting over it, moving it
// by drag and drop, a cell editor that copies the main editor's limit), and the undo and redo
// lists emptied when undo is switched off, also in an open cell editor; handlers of an undo's or an
// insertion's own events that take their groups away.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/ui/Application.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using namespace vizivodu;
using wbtest::TApplicationErrors;

namespace {

// The client point at a character boundary of an item (characters are 10 pixels wide).
gfx::TPoint At(test::TEditorFixture &f, int32_t itemNo, int32_t chars) {
    int32_t left = 0, top = 0;
    f.Editor->GetItemClientCoords(itemNo, left, top);
    return {left + 10 * chars + 1, top + 5};
}

// The selection dragged from inside its last item (where the press leaves the caret) and dropped
// before it, in the same editor: a move.
void MoveSelectionToTheStart(test::TEditorFixture &f) {
    ui::SetDragLoopForTesting([&f](ui::TControl &, ui::TDataObject &data, uint32_t ok) {
        return ui::DragOverControlForTesting(*f.Editor, data, At(f, 0, 0), {}, ok, true);
    });
    const gfx::TPoint from = At(f, 2, 2);
    f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(from.X, from.Y));
    f.Editor->Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, ui::MakeLParam(from.X + 30, from.Y + 30));
    ui::ProcessPostedMessagesForTesting();
    f.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(from.X + 30, from.Y + 30));
    ui::SetDragLoopForTesting(nullptr);
}

// What an application's handler does in the middle of an operation, and the text it leaves.
struct THandlerCase {
    const char *Name;
    std::function<void(TViziVoduEdit &)> Handler;
    const char *Text;
};

void ClearAndFillAgain(TViziVoduEdit &e) {
    e.Clear();
    e.AddNL(u"new", 0, 0);
    e.Format();
}

struct TDeletingRoad {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Run;
};

const TDeletingRoad DeletingRoads[] = {
    {"Delete", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); }},
    {"Backspace", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); }},
    {"Ctrl+X", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting('X', {ui::ssCtrl}); }},
    {"a typed character", [](test::TEditorFixture &f) { f.Editor->Perform(ui::WM_CHAR, u'x'); }},
    {"Ctrl+V",
     [](test::TEditorFixture &f) {
         gfx::Clipboard().SetAsText(u"p");
         f.Editor->KeyPressForTesting('V', {ui::ssCtrl});
     }},
    {"a drag moving it", MoveSelectionToTheStart},
};

// "one", "two", "three" with "e two three" selected: the deletion takes the end item whole, then
// the items between, then the start item's tail.
std::string EditAcrossThreeParagraphs(const TDeletingRoad &road, int32_t undoLimit) {
    test::TEditorFixture f({u"one", u"two", u"three"});
    f.Editor->SetUndoLimit(undoLimit);
    f.Select(0, 3, 2, 6);
    const TApplicationErrors errors;
    road.Run(f);
    EXPECT_EQ(errors.Messages, "");
    f.Editor->Format();
    return f.Text();
}

// The same in a cell of a table whose editor copies the main editor's limit.
std::string DeleteAcrossThreeParagraphsOfACell(int32_t undoLimit) {
    test::TInplaceFixture t;
    t.F.Editor->SetUndoLimit(undoLimit);
    TVDTableCellData &cell = *t.Table->GetCells(0, 0);
    cell.Clear();
    for (const char16_t *text : {u"one", u"two", u"three"}) {
        cell.AddNL(text, 0, 0);
    }
    t.F.Editor->Format();
    t.Table->EditCell(0, 0);
    t.Settle();
    TVDTableInplaceEdit *e = t.Editor();
    if (!e) {
        ADD_FAILURE() << "no cell editor";
        return {};
    }
    EXPECT_EQ(e->GetUndoLimit(), undoLimit != 0 ? -1 : 0);
    e->GetEditVDData().SetSelectionBounds(0, 3, 2, 6);
    const TApplicationErrors errors;
    e->KeyPressForTesting(ui::VK_DELETE);
    t.Settle();
    EXPECT_EQ(errors.Messages, "");
    TVDEditVDData &doc = e->GetEditVDData();
    std::string text;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        text += (i > 0 ? "¶" : "") + rtl::Utf16ToUtf8(doc.GetItemTextW(i));
    }
    return text;
}

// The editor of cell (0, 0), opened, with "a" typed (a group to undo) and its text selected (so
// that the undo deselects); nullptr when it did not open.
TVDTableInplaceEdit *TypedAndSelectedInCell(test::TInplaceFixture &t) {
    t.Table->EditCell(0, 0);
    t.Settle();
    TVDTableInplaceEdit *e = t.Editor();
    if (e) {
        e->Perform(ui::WM_CHAR, u'a');
        e->SelectAll();
    }
    return e;
}

} // namespace

// With undo off, the items between the selection's ends were deleted through the document's
// DeleteItems, whose deselection made a resizer from the caret's draw item, which still named
// the end item deleted before: "List index out of bounds" left the document half-deleted, and
// destroying the editor ended the program.
TEST(EditorUndoLimit, ASelectionOfSeveralItemsIsDeletedWithUndoOffOrLimited) {
    for (const TDeletingRoad &road : DeletingRoads) {
        const std::string expected = EditAcrossThreeParagraphs(road, -1);
        for (const int32_t limit : {0, 1}) {
            SCOPED_TRACE(std::string(road.Name) + ", undo limit " + std::to_string(limit));
            std::string text;
            EXPECT_NO_THROW(text = EditAcrossThreeParagraphs(road, limit));
            EXPECT_EQ(text, expected);
        }
    }
    const std::string expected = DeleteAcrossThreeParagraphsOfACell(-1);
    EXPECT_EQ(expected, "on");
    for (const int32_t limit : {0, 1}) {
        SCOPED_TRACE("a cell editor, undo limit " + std::to_string(limit));
        std::string text;
        EXPECT_NO_THROW(text = DeleteAcrossThreeParagraphsOfACell(limit));
        EXPECT_EQ(text, expected);
    }
}

// Groups kept from before undo was switched off were replayed over a document changed since
// without records: undo removed a letter nobody typed, or failed with std::out_of_range.
TEST(EditorUndoLimit, SwitchingUndoOffEmptiesTheUndoAndRedoLists) {
    struct TCase {
        const char *Name;
        std::function<void(test::TEditorFixture &)> Recorded;
        std::function<void(test::TEditorFixture &)> Unrecorded;
    } cases[] = {
        {"typing, then typing before it",
         [](test::TEditorFixture &f) {
             f.SetCaret(0, 4);
             f.Editor->Perform(ui::WM_CHAR, u'a');
             f.Editor->Perform(ui::WM_CHAR, u'b');
         },
         [](test::TEditorFixture &f) {
             f.SetCaret(0, 1);
             f.Editor->Perform(ui::WM_CHAR, u'c');
             f.Editor->Perform(ui::WM_CHAR, u'd');
         }},
        {"typing, then deleting all",
         [](test::TEditorFixture &f) {
             f.SetCaret(0, 4);
             f.Editor->Perform(ui::WM_CHAR, u'a');
         },
         [](test::TEditorFixture &f) {
             f.Editor->SelectAll();
             f.Editor->KeyPressForTesting(ui::VK_DELETE);
         }},
        {"typing undone, then typing before it",
         [](test::TEditorFixture &f) {
             f.SetCaret(0, 4);
             f.Editor->Perform(ui::WM_CHAR, u'a');
             f.Editor->Perform(ui::WM_CHAR, u'b');
             f.Editor->Undo();
         },
         [](test::TEditorFixture &f) {
             f.SetCaret(0, 1);
             f.Editor->Perform(ui::WM_CHAR, u'c');
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"one", u"two"});
        c.Recorded(f);
        f.Editor->SetUndoLimit(0);
        EXPECT_EQ(f.Editor->UndoAction(), vdutNone);
        EXPECT_EQ(f.Editor->RedoAction(), vdutNone);
        c.Unrecorded(f);
        const std::string unrecorded = f.VDFBytes();
        test::TBeepCounter beeps;
        EXPECT_NO_THROW(f.Editor->Undo());
        EXPECT_NO_THROW(f.Editor->Redo());
        EXPECT_EQ(f.VDFBytes(), unrecorded);
        EXPECT_EQ(beeps.Count, 2);
        // Switched on again, it records from there.
        f.Editor->SetUndoLimit(-1);
        f.SetCaret(0, 1);
        f.Editor->Perform(ui::WM_CHAR, u'z');
        f.Editor->Undo();
        EXPECT_EQ(f.VDFBytes(), unrecorded);
        EXPECT_EQ(f.Editor->UndoAction(), vdutNone);
    }
}

// A cell editor takes the main editor's limit when it opens; switched off while it is open, it
// went on recording, and undo in the cell replayed what the main editor no longer kept.
TEST(EditorUndoLimit, AnOpenCellEditorFollowsTheMainEditorsUndoLimit) {
    test::TInplaceFixture t;
    t.Table->EditCell(0, 0);
    t.Settle();
    TVDTableInplaceEdit *e = t.Editor();
    ASSERT_NE(e, nullptr);
    e->Perform(ui::WM_CHAR, u'a');
    ASSERT_EQ(t.F.Editor->UndoAction(), vdutTyping);
    t.F.Editor->SetUndoLimit(0);
    EXPECT_EQ(e->GetUndoLimit(), 0);
    EXPECT_EQ(t.F.Editor->UndoAction(), vdutNone);
    e->Perform(ui::WM_CHAR, u'b');
    EXPECT_EQ(t.F.Editor->UndoAction(), vdutNone);
    EXPECT_EQ(e->UndoAction(), vdutNone);
    t.F.Editor->SetUndoLimit(5);
    EXPECT_EQ(e->GetUndoLimit(), -1);
    e->Perform(ui::WM_CHAR, u'c');
    EXPECT_EQ(t.F.Editor->UndoAction(), vdutTyping);
}

// An application's handler of an event that an undo or a redo raises on its way (the selection
// it drops) switches undo off or clears the document, which empties both lists while the run
// still works on their groups: the group being undone and the one filled for redo were freed
// under the run, and the records ran over a document they no longer described. The run stops
// there: the document is what the handler left and the lists stay empty.
TEST(EditorUndoLimit, UndoSwitchedOffByAHandlerOfTheUndosOwnEventStopsTheUndo) {
    struct TCase {
        const char *name;
        std::function<void(TViziVoduEdit &)> handler;
        const char *undone, *redone; // the text after the stopped undo, redo
    };
    const TCase cases[] = {
        {"undo switched off", [](TViziVoduEdit &e) { e.SetUndoLimit(0); }, "owo", "one¶two"},
        {"document cleared",
         [](TViziVoduEdit &e) {
             e.Clear();
             e.AddNL(u"new", 0, 0);
             e.Format();
         },
         "new", "new"},
    };
    for (const TCase &c : cases) {
        for (const bool redo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (redo ? ", redo" : ", undo"));
            test::TEditorFixture f({u"one", u"two"});
            f.Select(0, 2, 1, 2);
            f.Editor->KeyPressForTesting(ui::VK_DELETE);
            ASSERT_EQ(f.Text(), "owo");
            if (redo) {
                f.Editor->Undo();
                ASSERT_EQ(f.Text(), "one¶two");
            }
            f.Select(0, 1, 0, 2);
            bool ran = false;
            f.Editor->OnSelect = [&](ui::TComponent *) {
                if (!std::exchange(ran, true)) {
                    c.handler(*f.Editor);
                }
            };

            redo ? f.Editor->Redo() : f.Editor->Undo();
            ui::ProcessPostedMessagesForTesting();

            EXPECT_TRUE(ran);
            EXPECT_EQ(f.Text(), redo ? c.redone : c.undone);
            EXPECT_EQ(f.Doc().UndoList->Count(), 0);
            EXPECT_EQ(f.Doc().RedoList->Count(), 0);
        }
    }
}

// A handler of the deselection an undo or redo raises asks for another undo or redo: the group
// it would take is the one being undone, which it undid as well and freed under the running
// one. It does nothing; the running one ends as usual.
TEST(EditorUndoLimit, RegressionAnUndoAskedByTheRunningUndosHandlerDoesNothing) {
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        test::TEditorFixture f({u"one", u"two"});
        f.Select(0, 2, 1, 2);
        f.Editor->KeyPressForTesting(ui::VK_DELETE);
        if (redo) {
            f.Editor->Undo();
            ASSERT_EQ(f.Text(), "one¶two");
        }
        f.Select(0, 1, 0, 2);
        bool asked = false;
        f.Editor->OnSelect = [&](ui::TComponent *) {
            if (!std::exchange(asked, true)) {
                redo ? f.Editor->Redo() : f.Editor->Undo();
            }
        };

        redo ? f.Editor->Redo() : f.Editor->Undo();
        ui::ProcessPostedMessagesForTesting();

        EXPECT_TRUE(asked);
        EXPECT_EQ(f.Text(), redo ? "owo" : "one¶two");
        EXPECT_EQ(f.Doc().UndoList->Count(), redo ? 1 : 0);
        EXPECT_EQ(f.Doc().RedoList->Count(), redo ? 0 : 1);
    }
}

// An application's clear handler that asks for an undo or a redo (the document is being
// cleared): the groups recorded before were still in the lists and ran over the emptied
// document, and an index error escaped from the typing record. The lists are emptied first, so
// there is nothing to undo.
TEST(EditorUndoLimit, AnUndoAskedByAClearHandlerFindsNothingToUndo) {
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        test::TEditorFixture f({u"one"});
        f.SetCaret(0, 3);
        for (const char16_t c : u"abc") {
            f.Editor->Perform(ui::WM_CHAR, c);
        }
        if (redo) {
            f.Editor->Undo();
        }
        ui::TComponent handlerOwner(nullptr);
        bool asked = false;
        f.Editor->RegisterClearHandler(&handlerOwner, [&](ui::TComponent *) {
            asked = true;
            redo ? f.Editor->Redo() : f.Editor->Undo();
        });

        f.Editor->Clear();
        f.Editor->UnRegisterClearHandler(&handlerOwner);

        EXPECT_TRUE(asked);
        EXPECT_EQ(f.Doc().ItemCount(), 0);
        EXPECT_EQ(f.Doc().UndoList->Count(), 0);
        EXPECT_EQ(f.Doc().RedoList->Count(), 0);
    }
}

// An application's handler of the deselection an insertion raises takes the insertion's undo
// group away (the document cleared and filled again, an undo): the insertion recorded on into
// the emptied lists and "Can't modify empty undo list" escaped. It stops, leaving what the
// handler made; with undo switched off by the handler it goes on, recording nothing.
TEST(EditorUndoLimit, AnInsertionWhoseDeselectionHandlerTakesItsGroupAwayStops) {
    const THandlerCase cases[] = {
        {"cleared and filled again", ClearAndFillAgain, "new"},
        {"undo", [](TViziVoduEdit &e) { e.Undo(); }, "oneab"},
        {"undo switched off", [](TViziVoduEdit &e) { e.SetUndoLimit(0); }, "xneab"},
    };
    const std::pair<const char *, std::function<void(TViziVoduEdit &)>> insertions[] = {
        {"text", [](TViziVoduEdit &e) { e.InsertTextW(u"x", false); }},
        {"a tab", [](TViziVoduEdit &e) { e.InsertTab(); }},
    };
    for (const THandlerCase &c : cases) {
        for (const auto &[insertion, insert] : insertions) {
            SCOPED_TRACE(std::string(c.Name) + ", " + insertion);
            test::TEditorFixture f({u"one"});
            f.SetCaret(0, 4);
            f.Editor->Perform(ui::WM_CHAR, u'a');
            f.Editor->Perform(ui::WM_CHAR, u'b');
            f.Select(0, 1, 0, 2);
            bool ran = false;
            f.Editor->OnSelect = [&](ui::TComponent *) {
                if (!std::exchange(ran, true)) {
                    c.Handler(*f.Editor);
                }
            };
            const TApplicationErrors errors;

            EXPECT_NO_THROW(insert(*f.Editor));
            ui::ProcessPostedMessagesForTesting();

            EXPECT_TRUE(ran);
            EXPECT_EQ(errors.Messages, "");
            if (std::string(insertion) == "text") {
                EXPECT_EQ(f.Text(), c.Text);
            }
        }
    }
}

namespace {

// "one" and "end", both items of a numbered list.
void TwoListItems(test::TEditorFixture &f) {
    f.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    f.Select(0, 1, 1, 4);
    f.Editor->ApplyListStyle(0, 0, 1, false, false);
    f.Doc().UndoList->Clear();
}

// The native bytes of two list items, "two" and "three".
std::string ListItemsBytes() {
    test::TEditorFixture source({u"two", u"three"});
    TwoListItems(source);
    return source.VDFBytes();
}

struct TInsertionCase {
    const char *Name;
    std::function<void(TViziVoduEdit &)> Insert;
};

void InsertBytes(TViziVoduEdit &e, const std::string &bytes, bool rtf) {
    rtl::TMemoryStream in;
    in.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.SetPosition(0);
    rtf ? e.InsertRTFFromStreamEd(in) : e.InsertVDFFromStreamEd(in);
}

} // namespace

// The caret handler of an application takes the undo group away from an insertion of several
// items (the document cleared and filled again, the lists emptied, undo switched off). It ran as
// the first item went in: a read recorded the rest into the emptied lists ("Can't modify empty
// undo list" escaped) or stopped there, text of several lines lost its pieces' draw items, and
// the handler saw the caret before the list after it was numbered again. It runs once the
// insertion is whole: it sees the layout of the finished insertion, and what it does comes after.
TEST(EditorUndoLimit, ACaretHandlerOfAnInsertionOfSeveralItemsRunsWhenItIsWhole) {
    const THandlerCase handlers[] = {
        {"cleared and filled again", ClearAndFillAgain, "new"},
        {"undo lists emptied", [](TViziVoduEdit &e) { e.ClearUndo(); }, nullptr},
        {"undo switched off", [](TViziVoduEdit &e) { e.SetUndoLimit(0); }, nullptr},
        {"undo", [](TViziVoduEdit &e) { e.Undo(); }, nullptr},
    };
    const std::string listItems = ListItemsBytes();
    const TInsertionCase insertions[] = {
        {"native bytes", [&](TViziVoduEdit &e) { InsertBytes(e, listItems, false); }},
        {"RTF", [](TViziVoduEdit &e) { InsertBytes(e, "{\\rtf1\\ansi two\\par three}", true); }},
        {"text of several lines", [](TViziVoduEdit &e) { e.InsertText(u"two\r\nthree\r\nfour"); }},
        {"text of several lines pasted",
         [](TViziVoduEdit &e) {
             gfx::Clipboard().SetAsText(u"two\r\nthree");
             e.PasteTextW();
         }},
    };
    for (const TInsertionCase &insertion : insertions) {
        // The insertion without a handler.
        test::TEditorFixture plain({u"one", u"end"});
        TwoListItems(plain);
        plain.SetCaret(1, 4);
        insertion.Insert(*plain.Editor);
        const std::string whole = test::DumpDrawItems(plain.Doc());
        for (const THandlerCase &c : handlers) {
            SCOPED_TRACE(std::string(insertion.Name) + ", " + c.Name);
            test::TEditorFixture f({u"one", u"end"});
            TwoListItems(f);
            f.SetCaret(1, 4);
            bool ran = false;
            std::string seen;
            f.Editor->OnCaretMove = [&](ui::TComponent *) {
                if (!std::exchange(ran, true)) {
                    seen = test::DumpDrawItems(f.Doc());
                    c.Handler(*f.Editor);
                }
            };
            const TApplicationErrors errors;

            EXPECT_NO_THROW(insertion.Insert(*f.Editor));
            f.Editor->OnCaretMove = nullptr;

            EXPECT_TRUE(ran);
            EXPECT_EQ(errors.Messages, "");
            EXPECT_EQ(seen, whole) << "the caret shown before the insertion was whole";
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
            if (c.Text) {
                EXPECT_EQ(f.Text(), c.Text);
            } else if (std::string(c.Name) != "undo") {
                EXPECT_EQ(f.Text(), plain.Text());
            }
            // The layout left is that of a full formatting.
            const std::string layout = test::DumpDrawItems(f.Doc());
            f.Editor->Format();
            EXPECT_EQ(test::DumpDrawItems(f.Doc()), layout);
        }
    }
}

// A handler of the deselection a cell editor's undo raises closes the editor: its lists went
// into a record of the main editor (dropped at once when that one keeps nothing) while the run
// still held them, and the run freed the group it took from the folded list. The run stops;
// the cell's history stays whole in the record.
TEST(EditorUndoLimit, RegressionACellEditorClosedByItsOwnUndosHandlerKeepsItsHistory) {
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "record kept" : "record dropped");
        test::TInplaceFixture t;
        const std::string start = t.F.VDFBytes();
        TVDTableInplaceEdit *e = TypedAndSelectedInCell(t);
        ASSERT_NE(e, nullptr);
        if (!kept) {
            t.F.Doc().UndoList->Limit = 0;
        }
        bool ran = false;
        t.F.Editor->OnSelect = [&](ui::TComponent *) {
            if (!std::exchange(ran, true)) {
                t.Table->CloseInplaceEditor(true);
            }
        };

        e->Undo();
        t.Settle();
        t.F.Editor->OnSelect = nullptr;

        EXPECT_TRUE(ran);
        EXPECT_EQ(t.Editor(), nullptr);
        if (kept) {
            EXPECT_NE(t.F.VDFBytes(), start);
            t.UndoAll();
            EXPECT_EQ(t.F.VDFBytes(), start);
        }
    }
}

// A handler of the deselection an undo or redo raises inserts text: it went into the list the
// run filled, and undoing everything afterwards no longer gave the start. It is refused; the
// run ends as usual.
TEST(EditorUndoLimit, RegressionAnEditAskedByTheRunningUndosHandlerIsRefused) {
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        test::TEditorFixture f({u"one", u"two"});
        const std::string start = f.VDFBytes();
        f.Select(0, 2, 1, 2);
        f.Editor->KeyPressForTesting(ui::VK_DELETE);
        if (redo) {
            f.Editor->Undo();
        }
        f.Select(0, 1, 0, 2);
        bool asked = false;
        f.Editor->OnSelect = [&](ui::TComponent *) {
            if (!std::exchange(asked, true)) {
                f.Editor->InsertText(u"zz");
            }
        };

        redo ? f.Editor->Redo() : f.Editor->Undo();
        ui::ProcessPostedMessagesForTesting();
        f.Editor->OnSelect = nullptr;

        EXPECT_TRUE(asked);
        EXPECT_EQ(f.Text(), redo ? "owo" : "one¶two");
        while (f.Editor->UndoAction() != vdutNone) {
            f.Editor->Undo();
        }
        EXPECT_EQ(f.VDFBytes(), start);
    }
}

// A handler of the deselection a cell editor's own undo raises edits in that editor: the cell
// editor leaves the decision to the main editor, whose lists were not in a run, so the edit went
// into the cell's list the run filled and undoing everything no longer gave the start. It is
// refused as in the main editor.
TEST(EditorUndoLimit, RegressionAnEditAskedInACellByItsRunningUndosHandlerIsRefused) {
    const std::pair<const char *, std::function<void(TVDTableInplaceEdit &)>> edits[] = {
        {"Enter", [](TVDTableInplaceEdit &e) { e.KeyPressForTesting(ui::VK_RETURN); }},
        {"text", [](TVDTableInplaceEdit &e) { e.InsertText(u"zz"); }},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.first);
        test::TInplaceFixture t;
        const std::string start = t.F.VDFBytes();
        TVDTableInplaceEdit *e = TypedAndSelectedInCell(t);
        ASSERT_NE(e, nullptr);
        bool asked = false;
        t.F.Editor->OnSelect = [&](ui::TComponent *) {
            if (!std::exchange(asked, true)) {
                edit.second(*e);
            }
        };

        e->Undo();
        t.Settle();
        t.F.Editor->OnSelect = nullptr;

        EXPECT_TRUE(asked);
        ASSERT_EQ(t.Editor(), e);
        EXPECT_EQ(e->UndoAction(), vdutNone);
        t.Table->CloseInplaceEditor(true);
        t.Settle();
        EXPECT_EQ(t.F.VDFBytes(), start);
        t.UndoAll();
        EXPECT_EQ(t.F.VDFBytes(), start);
    }
}

// An application's handler of the deselection an insertion raises types: the typing dropped the
// insertion's group (still empty) for a typing group of its own, and when that group was given
// the freed group's memory the insertion took it for its own and recorded into it ("Incorrect
// adding into undo list" escaped). The insertion stops as when its group is taken away; the
// typed character stays, with its own undo.
TEST(EditorUndoLimit, AnInsertionWhoseDeselectionHandlerTypesStops) {
    const std::pair<const char *, std::function<void(TViziVoduEdit &)>> insertions[] = {
        {"text", [](TViziVoduEdit &e) { e.InsertTextW(u"x", false); }},
        {"a tab", [](TViziVoduEdit &e) { e.InsertTab(); }},
    };
    for (const auto &[insertion, insert] : insertions) {
        SCOPED_TRACE(insertion);
        test::TEditorFixture f({u"one"});
        f.SetCaret(0, 4);
        bool ran = false;
        f.Editor->OnSelect = [&](ui::TComponent *) {
            if (!std::exchange(ran, true)) {
                f.Editor->Perform(ui::WM_CHAR, u'a');
            }
        };
        const TApplicationErrors errors;

        EXPECT_NO_THROW(insert(*f.Editor));
        ui::ProcessPostedMessagesForTesting();

        EXPECT_TRUE(ran);
        EXPECT_EQ(errors.Messages, "");
        EXPECT_EQ(f.Text(), "onea");
        ASSERT_EQ(f.Doc().UndoList->Count(), 1);
        f.Editor->Undo();
        EXPECT_EQ(f.Text(), "one");
    }
}

// With a limit, an operation that begins a group drops the oldest, whose records free the items
// they held: an item-action handler told of that which typed started a typing group before the
// operation's, and the operation's records had no group of theirs to join ("Incorrect adding
// into undo list" reached the application). The edit is refused, as in a run.
TEST(EditorUndoLimit, RegressionAnEditAskedAsTheLimitDropsAGroupIsRefused) {
    const TApplicationErrors errors;
    test::TEditorFixture f({u"one", u"two", u"three"});
    f.Editor->SetUndoLimit(1);
    // "two" whole goes into the one group the limit keeps.
    f.Select(0, 4, 1, 4);
    f.Editor->KeyPressForTesting(ui::VK_DELETE);
    f.SetCaret(1, 3);
    int told = 0;
    f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (action == vdiaDestroying && told++ == 0) {
            f.Editor->KeyPressForTesting('Z');
        }
    };
    EXPECT_NO_THROW(f.Editor->KeyPressForTesting(ui::VK_RETURN));
    f.Editor->OnItemAction = nullptr;
    EXPECT_GE(told, 1);
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(f.Text(), "one¶th¶ree");
    EXPECT_NO_THROW(f.Editor->Undo());
    EXPECT_EQ(f.Text(), "one¶three");
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
}
