// Insertions of several items (text of several lines, native bytes, RTF, pasted or dropped) whose
// application handler clears the document, empties the undo lists or lays the document out while
// the items go in: nothing escapes, and the document is whole and laid out as a full formatting.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/editing/control/ClipboardTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDClipboardFormats.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// Native bytes of three paragraphs, made on first use (an editor needs the application).
const std::string &ThreeParagraphsNative() {
    static const std::string bytes = [] {
        test::TEditorFixture source({u"two", u"three", u"four"});
        return source.VDFBytes();
    }();
    return bytes;
}
const char *const ThreeParagraphsRTF = "{\\rtf1\\ansi two\\par three\\par four}";

void ReadBytesInto(const std::string &bytes, rtl::TMemoryStream &stream) {
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
}

struct TSeveralItemsInsertion {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Run;
    // Makes the document the operation needs of "one" and "end", when given.
    std::function<void(test::TEditorFixture &)> Prepare = nullptr;
};

const TSeveralItemsInsertion SeveralItemsInsertions[] = {
    {"text of several lines inserted",
     [](test::TEditorFixture &f) { f.Editor->InsertText(u"two\r\nthree\r\nfour"); }},
    {"native bytes inserted",
     [](test::TEditorFixture &f) {
         rtl::TMemoryStream in;
         ReadBytesInto(ThreeParagraphsNative(), in);
         f.Editor->InsertVDFFromStreamEd(in);
     }},
    {"RTF inserted",
     [](test::TEditorFixture &f) {
         rtl::TMemoryStream in;
         ReadBytesInto(ThreeParagraphsRTF, in);
         f.Editor->InsertRTFFromStreamEd(in);
     }},
    {"text of several lines pasted",
     [](test::TEditorFixture &f) {
         const char16_t text[] = u"two\r\nthree\r\nfour";
         test::PutOnClipboard(gfx::CF_UNICODETEXT,
                              std::string(reinterpret_cast<const char *>(text), sizeof text));
         f.Editor->PasteTextW();
     }},
    {"native bytes pasted",
     [](test::TEditorFixture &f) {
         test::PutOnClipboard(CF_VDF, test::NativeBlock(ThreeParagraphsNative()));
         f.Editor->PasteVDF();
     }},
    {"RTF pasted",
     [](test::TEditorFixture &f) {
         test::PutOnClipboard(CF_RTF, ThreeParagraphsRTF);
         f.Editor->PasteRTF();
     }},
    {"native bytes dropped",
     [](test::TEditorFixture &f) {
         int32_t left = 0, top = 0;
         f.Editor->GetItemClientCoords(0, left, top);
         ui::DragMimeOverControlForTesting(
             *f.Editor, {{"application/x-vizivodu", test::NativeBlock(ThreeParagraphsNative())}},
             {left + 11, top + 5}, {}, ui::DROPEFFECT_COPY, true);
     }},
};

struct TMidInsertionHandler {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Run;
};

const TMidInsertionHandler MidInsertionHandlers[] = {
    {"clears the document",
     [](test::TEditorFixture &f) {
         f.Editor->Clear();
         f.Editor->Format();
     }},
    {"clears the document and fills it again",
     [](test::TEditorFixture &f) {
         f.Editor->Clear();
         f.Editor->AddNL(u"new", 0, 0);
         f.Editor->Format();
     }},
    {"empties the undo lists", [](test::TEditorFixture &f) { f.Editor->ClearUndo(); }},
    {"lays the document out", [](test::TEditorFixture &f) { f.Editor->Format(); }},
};

enum class TMidInsertionEvent { ItemAction, Caret, Change };

const std::pair<const char *, TMidInsertionEvent> MidInsertionEvents[] = {
    {"item action", TMidInsertionEvent::ItemAction},
    {"caret", TMidInsertionEvent::Caret},
    {"change", TMidInsertionEvent::Change},
};

// Runs handler at the n-th raise of event (1 the first); false when the insertion raised it
// fewer times.
bool InsertWithHandlerAt(test::TEditorFixture &f, const TSeveralItemsInsertion &insertion,
                         TMidInsertionEvent event, const TMidInsertionHandler &handler, int n) {
    int raised = 0;
    bool ran = false;
    const auto count = [&] {
        if (++raised == n) {
            ran = true;
            handler.Run(f);
        }
    };
    switch (event) {
    case TMidInsertionEvent::ItemAction:
        f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                     TVDRawByteString &, TCustomVDData &) { count(); };
        break;
    case TMidInsertionEvent::Caret:
        f.Editor->OnCaretMove = [&](ui::TComponent *) { count(); };
        break;
    case TMidInsertionEvent::Change:
        f.Editor->OnChange = [&](ui::TComponent *) { count(); };
        break;
    }
    EXPECT_NO_THROW(insertion.Run(f));
    ui::ProcessPostedMessagesForTesting();
    f.Editor->OnItemAction = nullptr;
    f.Editor->OnCaretMove = nullptr;
    f.Editor->OnChange = nullptr;
    return ran;
}

// Nothing escaped, the document is whole and laid out as a full formatting, and what is left to
// undo takes it back to a whole one.
void ExpectWholeAndUndoable(test::TEditorFixture &f, const wbtest::TApplicationErrors &errors) {
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
    const std::string layout = test::DumpDrawItems(f.Doc());
    f.Editor->Format();
    EXPECT_EQ(test::DumpDrawItems(f.Doc()), layout);
    for (int i = 0; i < 20 && f.Doc().UndoList->Count() > 0; ++i) {
        EXPECT_NO_THROW(f.Editor->Undo());
    }
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
}

// Each operation over "one" and "end" (the caret in "one") with each handler at every raise of
// each event, and what it leaves checked.
template <size_t N> void RunWithEveryHandler(const TSeveralItemsInsertion (&operations)[N]) {
    for (const TSeveralItemsInsertion &operation : operations) {
        for (const auto &[eventName, event] : MidInsertionEvents) {
            for (const TMidInsertionHandler &handler : MidInsertionHandlers) {
                for (int n = 1;; ++n) {
                    SCOPED_TRACE(std::string(operation.Name) + ", the " + eventName +
                                 " handler that " + handler.Name + " at raise " +
                                 std::to_string(n));
                    test::TEditorFixture f({u"one", u"end"});
                    if (operation.Prepare) {
                        operation.Prepare(f);
                        f.Editor->Format();
                        f.Editor->ClearUndo();
                    }
                    f.SetCaret(0, 2);
                    const wbtest::TApplicationErrors errors;
                    if (!InsertWithHandlerAt(f, operation, event, handler, n)) {
                        break;
                    }
                    ExpectWholeAndUndoable(f, errors);
                }
            }
        }
    }
}

} // namespace

// An item-action handler run as the second or a later item went in that cleared the document left
// the native and RTF readers placing items into the cleared document, and one that emptied the
// undo lists or laid the document out (also during the joins at the end, or as the first piece
// went into the caret's item) left the insertion recording into the emptied lists or laying out
// a range whose draw items named other items: "Can't modify empty undo list" or "List index out
// of bounds" reached the application, or a record was written after its group was freed. The
// insertion stops where a clear took its items away; with the lists emptied it goes on
// unrecorded, and after a layout it lays the document out whole.
TEST(SeveralItemsInsertionHandlers, RegressionAHandlerThatTakesTheInsertionAwayStopsIt) {
    RunWithEveryHandler(SeveralItemsInsertions);
}

namespace {

// Edits that take items or text away across a paragraph's end, each raising item actions as the
// items go.
const TSeveralItemsInsertion Deletions[] = {
    {"a selection deleted",
     [](test::TEditorFixture &f) {
         f.Select(0, 2, 1, 2);
         f.Editor->DeleteSelection();
     }},
    {"a selection typed over",
     [](test::TEditorFixture &f) {
         f.Select(0, 2, 1, 2);
         f.Editor->KeyPressForTesting('X');
     }},
    {"Backspace at a paragraph's start",
     [](test::TEditorFixture &f) {
         f.SetCaret(1, 1);
         f.Editor->KeyPressForTesting(ui::VK_BACK);
     }},
    {"Delete at a paragraph's end",
     [](test::TEditorFixture &f) {
         f.SetCaret(0, 4);
         f.Editor->KeyPressForTesting(ui::VK_DELETE);
     }},
    // The list marker goes to the undo record, whose list the handler empties as it is told.
    {"Backspace at a list item's start",
     [](test::TEditorFixture &f) {
         f.SetCaret(2, 1);
         f.Editor->KeyPressForTesting(ui::VK_BACK);
     },
     [](test::TEditorFixture &f) { f.Doc().SetListMarkerInfo(1, 0, 0, 1, 0, false); }},
};

} // namespace

// A handler of the deletion's events that emptied the undo lists left the deletion recording its
// next step into the emptied list ("Can't modify empty undo list" reached the application), or
// putting the list marker into the record the emptying freed (the sanitizers report it): it goes
// on unrecorded, as an insertion does.
TEST(DeletionHandlers, RegressionAHandlerThatEmptiesTheUndoListsLeavesTheDeletionUnrecorded) {
    RunWithEveryHandler(Deletions);
}

// With undo off, the items a deletion frees were told of while their places in the document stood
// empty: a handler that read the document there, or pressed Backspace as the marker Backspace
// took was freed, met a null item (the sanitizers report it). Each is told of while all stand.
TEST(DeletionHandlers, RegressionAnUnrecordedDeletionTellsOfItemsStillStanding) {
    for (const TSeveralItemsInsertion &deletion : Deletions) {
        for (const bool backspace : {false, true}) {
            SCOPED_TRACE(std::string(deletion.Name) + (backspace ? ", Backspace pressed" : ""));
            test::TEditorFixture f({u"one", u"end"});
            if (deletion.Prepare) {
                deletion.Prepare(f);
            }
            f.Editor->SetUndoLimit(0);
            f.Editor->Format();
            const wbtest::TApplicationErrors errors;
            int told = 0;
            f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                         TCustomVDItemInfo &, TVDRawByteString &,
                                         TCustomVDData &doc) {
                if (action != vdiaDestroying) {
                    return;
                }
                ++told;
                for (int32_t i = 0; i < doc.ItemCount(); ++i) {
                    EXPECT_NE(doc.GetItem(i), nullptr) << "item " << i;
                }
                if (backspace) {
                    f.Editor->KeyPressForTesting(ui::VK_BACK);
                }
            };
            EXPECT_NO_THROW(deletion.Run(f));
            ui::ProcessPostedMessagesForTesting();
            f.Editor->OnItemAction = nullptr;
            EXPECT_GT(told, 0);
            ExpectWholeAndUndoable(f, errors);
        }
    }
}

namespace {

// Text of several lines going into a list item: each new paragraph takes a copy of the marker.
const TSeveralItemsInsertion ListItemInsertions[] = {SeveralItemsInsertions[0],
                                                     SeveralItemsInsertions[3]};

// "one" ¶ "end", both items of a decimal list, laid out; the caret in "one".
void FillTwoListItems(test::TEditorFixture &f) {
    f.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    f.Doc().SetListMarkerInfo(0, 0, 0, 1, 0, false);
    f.Doc().SetListMarkerInfo(f.Doc().ItemCount() - 1, 0, 0, 1, 0, false);
    f.Editor->Format();
    f.Doc().UndoList->Clear();
    f.SetCaret(1, 2);
}

} // namespace

// The copies of a list item's marker that text of several lines puts before its new paragraphs
// told the item-action handler of their going in unwatched: a handler that cleared the document
// there left the insertion putting the copy into the cleared document ("List index out of
// bounds"), and one that emptied the undo lists or laid the document out met no stop either. The
// copies go in as the pieces do: a clear ends the insertion, a place taken away stops it laid
// out.
TEST(SeveralItemsInsertionHandlers, RegressionAMarkerCopyGoesInAsThePiecesDo) {
    for (const TSeveralItemsInsertion &insertion : ListItemInsertions) {
        for (const TMidInsertionHandler &handler : MidInsertionHandlers) {
            int markersTold = 0;
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(insertion.Name) + ", the item-action handler that " +
                             handler.Name + " at raise " + std::to_string(n));
                test::TEditorFixture f({u"one", u"end"});
                FillTwoListItems(f);
                const wbtest::TApplicationErrors errors;
                int raised = 0;
                bool ran = false;
                f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction,
                                             TCustomVDItemInfo &item, TVDRawByteString &,
                                             TCustomVDData &) {
                    if (++raised == n) {
                        ran = true;
                        markersTold += item.StyleNo == StyleNoListMarker ? 1 : 0;
                        handler.Run(f);
                    }
                };
                EXPECT_NO_THROW(insertion.Run(f));
                ui::ProcessPostedMessagesForTesting();
                f.Editor->OnItemAction = nullptr;
                if (!ran) {
                    break;
                }
                ExpectWholeAndUndoable(f, errors);
            }
            EXPECT_GT(markersTold, 0) << insertion.Name << ": no marker copy was told of";
        }
    }
}
