// Items deleted through the viewer while the caret stands past them, whose item-action or
// selection handler inserts, types or presses a key at the caret: the caret named draw items of
// the document before the deletion. Items deleted or cleared through the viewer whose item-action
// handler reads or changes the layout: the draw items named the items gone.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

using TFixtureStep = std::function<void(test::TEditorFixture &)>;

struct TViewerDeletion {
    const char *Name;
    TFixtureStep Prepare;
    TFixtureStep Delete;
};

// The caret goes last, in the last paragraph, past every deletion.
const TViewerDeletion ViewerDeletions[] = {
    {"DeleteItems", nullptr, [](test::TEditorFixture &f) { f.Editor->DeleteItems(0, 2); }},
    {"DeleteParas", nullptr, [](test::TEditorFixture &f) { f.Editor->DeleteParas(0, 1); }},
    {"DeleteSection",
     [](test::TEditorFixture &f) {
         f.Doc().SetCheckpointInfo(0, {}, u"first", false);
         f.Doc().SetCheckpointInfo(2, {}, u"rest", false);
     },
     [](test::TEditorFixture &f) { f.Editor->DeleteSection(u"first"); }},
    {"RemoveListMarker",
     [](test::TEditorFixture &f) { f.Doc().SetListMarkerInfo(0, 0, 0, 1, 0, false); },
     [](test::TEditorFixture &f) { f.Editor->RemoveListMarker(0); }},
};

struct TCaretEdit {
    const char *Name;
    TFixtureStep Edit;
};

const TCaretEdit CaretEdits[] = {
    {"inserts a table",
     [](test::TEditorFixture &f) {
         f.Editor->InsertItem(u"", TVDTableItemInfo::CreateEx(1, 1, &f.Doc()));
     }},
    {"inserts text", [](test::TEditorFixture &f) { f.Editor->InsertText(u"x"); }},
    {"presses Enter", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
    {"types a letter", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting('X'); }},
};

enum class TDeletionHandler { ItemAction, Select };

} // namespace

TEST(ViewerDeletionHandlers, RegressionAHandlerActingAtTheCaretFindsItInRange) {
    for (const TViewerDeletion &deletion : ViewerDeletions) {
        for (const TCaretEdit &edit : CaretEdits) {
            for (const TDeletionHandler handler :
                 {TDeletionHandler::ItemAction, TDeletionHandler::Select}) {
                SCOPED_TRACE(std::string(deletion.Name) + ", the " +
                             (handler == TDeletionHandler::Select ? "selection" : "item-action") +
                             " handler " + edit.Name);
                const wbtest::TApplicationErrors errors;
                test::TEditorFixture f({u"one two", u"three", u"four", u"five six"});
                if (deletion.Prepare) {
                    deletion.Prepare(f);
                    f.Editor->Format();
                }
                f.SetCaret(f.Doc().ItemCount() - 1, 3);
                int32_t calls = 0;
                const auto run = [&] {
                    if (calls++ == 0) {
                        edit.Edit(f);
                    }
                };
                if (handler == TDeletionHandler::Select) {
                    f.Editor->OnSelect = [&](ui::TComponent *) { run(); };
                } else {
                    f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                                 TCustomVDItemInfo &, TVDRawByteString &,
                                                 TCustomVDData &) {
                        if (action == vdiaDestroying) {
                            run();
                        }
                    };
                }
                try {
                    deletion.Delete(f);
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "escaped: " << e.what();
                }
                f.Editor->OnSelect = nullptr;
                f.Editor->OnItemAction = nullptr;
                EXPECT_GE(calls, 1);
                f.Editor->Format();
                EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
                EXPECT_NO_THROW(f.Editor->KeyPressForTesting('Z'));
                EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
                EXPECT_EQ(errors.Messages, "");
            }
        }
    }
}

// Without a handler: a key pressed after the deletion, before the application formats (after
// DeleteParas, which lays the rest out itself, it need not), with the caret past the items or
// in them.
TEST(ViewerDeletionHandlers, RegressionAKeyAfterTheDeletionFindsTheCaretInRange) {
    for (const TViewerDeletion &deletion : ViewerDeletions) {
        for (const bool caretPast : {true, false}) {
            SCOPED_TRACE(std::string(deletion.Name) +
                         (caretPast ? ", the caret past" : ", the caret in"));
            const wbtest::TApplicationErrors errors;
            test::TEditorFixture f({u"one two", u"three", u"four", u"five six", u"seven"});
            if (deletion.Prepare) {
                deletion.Prepare(f);
                f.Editor->Format();
            }
            f.SetCaret(caretPast ? f.Doc().ItemCount() - 1 : 0, 3);
            deletion.Delete(f);
            EXPECT_NO_THROW(f.Editor->KeyPressForTesting(ui::VK_RETURN));
            EXPECT_NO_THROW(f.Editor->KeyPressForTesting('X'));
            EXPECT_EQ(errors.Messages, "");
            f.Editor->Format();
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
        }
    }
}

namespace {

// What a handler of an item's end does with the layout: reads it, changes it, or clears the
// document.
const TCaretEdit LayoutEdits[] = {
    {"selects all", [](test::TEditorFixture &f) { f.Editor->SelectAll(); }},
    {"deletes paragraphs", [](test::TEditorFixture &f) { f.Editor->DeleteParas(0, 0); }},
    {"presses Enter", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
    {"formats", [](test::TEditorFixture &f) { f.Editor->Format(); }},
    {"deletes paragraphs, presses Enter and clears",
     [](test::TEditorFixture &f) {
         f.Editor->DeleteParas(0, 0);
         f.Editor->KeyPressForTesting(ui::VK_RETURN);
         f.Editor->Clear();
     }},
};

} // namespace

// The viewer's deletions and the clear told of each item's end while the draw items still named
// the items gone (DeleteParas laid the rest out only afterwards, with numbers the handler may
// have changed): a handler that selected everything or deleted paragraphs met "List index out
// of bounds". The items and their draw items leave first: DeleteParas lays the rest out before
// it tells, the other deletions drop a layout that names the items (their caller formats), the
// clear empties it. The handler meets a whole document.
TEST(ViewerDeletionHandlers, RegressionAnItemsEndHandlerMeetsNoLayoutOfTheItemsGone) {
    std::vector<TViewerDeletion> deletions(std::begin(ViewerDeletions), std::end(ViewerDeletions));
    deletions.push_back({"Clear", nullptr, [](test::TEditorFixture &f) { f.Editor->Clear(); }});
    for (const TViewerDeletion &deletion : deletions) {
        for (const TCaretEdit &edit : LayoutEdits) {
            SCOPED_TRACE(std::string(deletion.Name) + ", the item-action handler " + edit.Name);
            const wbtest::TApplicationErrors errors;
            test::TEditorFixture f({u"one two", u"three", u"four", u"five six", u"seven"});
            if (deletion.Prepare) {
                deletion.Prepare(f);
                f.Editor->Format();
            }
            int32_t calls = 0;
            f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                         TCustomVDItemInfo &, TVDRawByteString &, TCustomVDData &) {
                if (action == vdiaDestroying && calls++ == 0) {
                    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
                    edit.Edit(f);
                }
            };
            try {
                deletion.Delete(f);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "escaped: " << e.what();
            }
            f.Editor->OnItemAction = nullptr;
            EXPECT_GE(calls, 1);
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
            f.Editor->Format();
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
            EXPECT_NO_THROW(f.Editor->SelectAll());
            EXPECT_NO_THROW(f.Editor->KeyPressForTesting('Z'));
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
            EXPECT_EQ(errors.Messages, "");
        }
    }
}
