// Edits whose item-action handler deletes the paragraph of the item being edited, by the
// viewer's DeleteParas or DeleteItems: the edit drops what is left of it instead of writing into
// the freed item, and records nothing; the items whose move to the undo list began and that still
// stand go back to their lists.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

using namespace vizivodu;

namespace {

struct TEditTakenMidWay {
    const char *Name;
    TVDItemAction Notice;
    std::function<void(test::TEditorFixture &)> Prepare;
    std::function<void(test::TEditorFixture &)> Edit;
};

void CaretInFirstWord(test::TEditorFixture &f) {
    f.SetCaret(0, 3);
}

// "three" a list paragraph (item 1 its marker), the caret at its start.
void CaretAfterAMarker(test::TEditorFixture &f) {
    f.Doc().SetListMarkerInfo(1, 0, 0, 1, 0, false);
    f.Editor->Format();
    f.SetCaret(2, 1);
}

const TEditTakenMidWay EditsTakenMidWay[] = {
    {"typing a letter", vdiaTextModifying, CaretInFirstWord,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting('X'); }},
    {"typing a second letter", vdiaTextModifying,
     [](test::TEditorFixture &f) {
         CaretInFirstWord(f);
         f.Editor->KeyPressForTesting('X');
     },
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting('Y'); }},
    {"Backspace inside a word", vdiaTextModifying, CaretInFirstWord,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); }},
    {"Delete inside a word", vdiaTextModifying, CaretInFirstWord,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); }},
    {"Enter inside a word (the text cut)", vdiaTextModifying, CaretInFirstWord,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
    {"Enter inside a word (the new item going in)", vdiaInserting, CaretInFirstWord,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
    {"Enter inside a word (the new item in)", vdiaInserted, CaretInFirstWord,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
    {"setting the item's text", vdiaTextModifying, CaretInFirstWord,
     [](test::TEditorFixture &f) { f.Editor->SetItemTextEd(0, u"new"); }},
    {"undoing a Backspace", vdiaTextModifying,
     [](test::TEditorFixture &f) {
         CaretInFirstWord(f);
         f.Editor->KeyPressForTesting(ui::VK_BACK);
     },
     [](test::TEditorFixture &f) { f.Editor->Undo(); }},
    // The marker left its list as it began its move to the undo record, and stayed in the
    // document in no list when the edit stopped: it goes back to its list.
    {"Backspace taking a list marker", vdiaMovingToUndoList, CaretAfterAMarker,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); }},
    {"Delete of whole items up to the text of a list paragraph", vdiaMovingToUndoList,
     [](test::TEditorFixture &f) {
         f.Doc().SetListMarkerInfo(0, 0, 0, 1, 0, false);
         f.Doc().SetListMarkerInfo(2, 0, 0, 1, 0, false);
         f.Editor->Format();
         f.Select(0, 0, 3, 1);
     },
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); }},
};

struct TTaker {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Take;
};

const TTaker ParagraphTakers[] = {
    {"DeleteParas", [](test::TEditorFixture &f) { f.Editor->DeleteParas(0, 0); }},
    {"DeleteItems",
     [](test::TEditorFixture &f) {
         f.Editor->DeleteItems(0, 1);
         f.Editor->Format();
     }},
};

} // namespace

TEST(ItemTakenByAHandlerMidEdit, RegressionTheEditDropsItsRestInsteadOfWritingToTheFreedItem) {
    for (const TEditTakenMidWay &edit : EditsTakenMidWay) {
        for (const TTaker &taker : ParagraphTakers) {
            SCOPED_TRACE(std::string(edit.Name) + ", taken by " + taker.Name);
            test::TEditorFixture f({u"one two", u"three"});
            edit.Prepare(f);
            bool taken = false;
            f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                         TCustomVDItemInfo &, TVDRawByteString &, TCustomVDData &) {
                if (action == edit.Notice && !taken) {
                    taken = true;
                    taker.Take(f);
                }
            };
            try {
                edit.Edit(f);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "escaped: " << e.what();
            }
            f.Editor->OnItemAction = nullptr;
            EXPECT_TRUE(taken);
            f.Editor->Format();
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
            // The second paragraph stands as it was: nothing of the edit landed in it.
            EXPECT_EQ(rtl::Utf16ToUtf8(f.Doc().GetItemTextW(f.Doc().ItemCount() - 1)), "three");
        }
    }
}

namespace {

// Edits that ask the item-text-edit handler about the item they changed, then go on with it.
struct TEditAskingTheHandler {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Edit;
};

const TEditAskingTheHandler EditsAskingTheTextEditHandler[] = {
    {"typing a letter", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting('X'); }},
    {"Backspace inside a word",
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); }},
    {"Enter inside a word",
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
};

} // namespace

TEST(ItemTakenByAHandlerMidEdit, RegressionAnItemTextEditHandlerThatDeletesTheItemEndsTheEdit) {
    for (const TEditAskingTheHandler &edit : EditsAskingTheTextEditHandler) {
        for (const TTaker &taker : ParagraphTakers) {
            SCOPED_TRACE(std::string(edit.Name) + ", taken by " + taker.Name);
            test::TEditorFixture f({u"one two", u"three"});
            CaretInFirstWord(f);
            bool taken = false;
            f.Editor->SetOnItemTextEdit([&](TCustomViziVoduEdit *, const TVDRawByteString &,
                                            TCustomVDData &, int32_t, TVDTag &, int32_t &) {
                if (!taken) {
                    taken = true;
                    taker.Take(f);
                }
            });
            try {
                edit.Edit(f);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "escaped: " << e.what();
            }
            f.Editor->SetOnItemTextEdit(nullptr);
            EXPECT_TRUE(taken);
            f.Editor->Format();
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
            EXPECT_EQ(rtl::Utf16ToUtf8(f.Doc().GetItemTextW(f.Doc().ItemCount() - 1)), "three");
        }
    }
}

namespace {

// Edits that take several items into one undo record, each item told as it goes.
struct TItemsTaken {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Prepare;
    std::function<void(test::TEditorFixture &)> Edit;
};

// "one", an empty line and "end", all items of a numbered list, the caret in the empty line.
void EmptyListLine(test::TEditorFixture &f) {
    f.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    f.Select(0, 1, 2, 4);
    f.Editor->ApplyListStyle(0, 0, 1, false, false);
    f.Doc().UndoList->Clear();
    f.SetCaret(3, 1);
}

const TItemsTaken ItemsTakenTogether[] = {
    {"Delete in an empty list line (its marker going with it)", EmptyListLine,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); }},
    {"undoing an insertion of paragraphs",
     [](test::TEditorFixture &f) {
         f.SetCaret(0, 4);
         f.Editor->InsertText(u"a\r\nb\r\nc");
     },
     [](test::TEditorFixture &f) { f.Editor->Undo(); }},
};

// A handler that reads the document; one that keeps its items lets the edit end as without it.
struct TReader {
    const char *Name;
    std::function<void(test::TEditorFixture &)> Read;
    bool KeepsItems;
};

const TReader ReadersOfTheDocument[] = {
    {"clears", [](test::TEditorFixture &f) { f.Editor->Clear(); }, false},
    {"formats", [](test::TEditorFixture &f) { f.Editor->Format(); }, true},
    {"moves the caret", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_LEFT); },
     true},
};

} // namespace

// The items went into the record one by one, each leaving its place empty until the last was
// told: a handler told of a later one met the empty places through the layout, which still
// named them (a clear's deselection made a resizer of the caret's item, a formatting or a caret
// key read the items; UBSan: a member call on a null item). And an undo run laid out the range
// it had found before its records ran, over the draw items a handler's formatting had made
// meanwhile ("List index out of bounds").
TEST(ItemTakenByAHandlerMidEdit, RegressionAHandlerOfALaterItemMeetsTheOthersInPlace) {
    for (const TItemsTaken &edit : ItemsTakenTogether) {
        for (const TReader &reader : ReadersOfTheDocument) {
            for (const int32_t notice : {1, 2}) {
                SCOPED_TRACE(std::string(edit.Name) + ", the handler " + reader.Name +
                             " at notice " + std::to_string(notice));
                const wbtest::TApplicationErrors errors;
                test::TEditorFixture expected({u"one", u"", u"end"});
                edit.Prepare(expected);
                edit.Edit(expected);
                test::TEditorFixture f({u"one", u"", u"end"});
                edit.Prepare(f);
                int32_t told = 0;
                f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                             TCustomVDItemInfo &, TVDRawByteString &,
                                             TCustomVDData &) {
                    if (action == vdiaMovingToUndoList && ++told == notice) {
                        reader.Read(f);
                    }
                };
                try {
                    edit.Edit(f);
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "escaped: " << e.what();
                }
                f.Editor->OnItemAction = nullptr;
                EXPECT_GE(told, notice);
                EXPECT_EQ(errors.Messages, "");
                f.Editor->Format();
                EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
                if (reader.KeepsItems) {
                    EXPECT_EQ(f.Text(), expected.Text());
                }
            }
        }
    }
}
