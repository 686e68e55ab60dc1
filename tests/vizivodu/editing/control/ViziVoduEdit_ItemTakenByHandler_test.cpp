// Edits whose item-action handler deletes the paragraph of the item being edited, by the
// viewer's DeleteParas or DeleteItems: the edit drops what is left of it instead of writing into
// the freed item, and records nothing; the items whose move to the undo list began and that still
// stand go back to their lists.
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
