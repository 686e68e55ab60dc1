// The editor's checkpoint, page-break, text-flow and splitting operations: each one undo step
// of its own type that undoes and redoes to the exact bytes, the checkpoint at the caret taken
// from the next item at an item's end, a checkpoint inserted inside a word splitting it, the
// document's end refused, an inserted item taking over the persistent checkpoint of the item
// after it (or leaving that item to start a paragraph), a page break breaking its paragraph where
// it must, and the formatting after a split equal to a full formatting.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/layout/formatting/DLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

void ExpectUndoRedo(test::TEditorFixture &f, const std::string &start, const std::string &end) {
    f.Editor->Undo();
    EXPECT_EQ(f.VDFBytes(), start);
    f.Editor->Redo();
    EXPECT_EQ(f.VDFBytes(), end);
}

std::string CheckpointName(TCheckpointData cp) {
    return cp ? rtl::Utf16ToUtf8(cp->Name) : "none";
}

// Every draw item's item, place and size: what a partial reformatting must give as a full one.
std::string Layout(TVDEditVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.DrawItems.Count(); ++i) {
        const TVDDrawLineInfo &d = *doc.DrawItems[i];
        out += std::to_string(d.ItemNo) + "@" + std::to_string(d.Left) + "," +
               std::to_string(d.Top) + "+" + std::to_string(d.Width) + " ";
    }
    return out;
}

} // namespace

TEST(EditorCheckpoints, SettingAddsThenReplacesAndRemovingTakesAwayEachAsOneStep) {
    test::TEditorFixture f({u"first", u"second"});
    const std::string start = f.VDFBytes();
    f.Editor->SetCheckpointInfoEd(1, u"tag", u"one", true);
    EXPECT_EQ(f.Editor->UndoAction(), vdutAddCheckpoint);
    EXPECT_EQ(CheckpointName(f.Editor->GetItemCheckpoint(1)), "one");
    EXPECT_TRUE(f.Editor->GetItemCheckpoint(1)->RaiseEvent);
    const std::string added = f.VDFBytes();
    ExpectUndoRedo(f, start, added);

    f.Editor->SetCheckpointInfoEd(1, u"", u"two", false);
    EXPECT_EQ(f.Editor->UndoAction(), vdutModifyCheckpoint);
    EXPECT_EQ(CheckpointName(f.Editor->GetItemCheckpoint(1)), "two");
    ExpectUndoRedo(f, added, f.VDFBytes());

    const std::string replaced = f.VDFBytes();
    f.Editor->RemoveCheckpointEd(1);
    EXPECT_EQ(f.Editor->UndoAction(), vdutRemoveCheckpoint);
    EXPECT_EQ(f.Editor->GetItemCheckpoint(1), nullptr);
    ExpectUndoRedo(f, replaced, f.VDFBytes());
}

TEST(EditorCheckpoints, RemovingWhereThereIsNoneDoesNotEvenAskToChange) {
    test::TEditorFixture f({u"first"});
    int32_t asked = 0;
    f.Editor->OnChanging = [&](TCustomViziVoduEdit *, bool &) { ++asked; };
    f.Editor->RemoveCheckpointEd(0);
    f.Editor->RemoveCurrentCheckpoint();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(f.Doc().UndoList->Count(), 0);
    EXPECT_FALSE(f.Editor->GetModified());
}

// "ab" and "cd" in one paragraph, "ef" in the next; checkpoints "B" on item 1 and "C" on
// item 2.
struct TCaretCheckpointCase {
    const char *Name;
    int32_t Item, Offs;
    const char *AtCaret;
    const char *Current;
};

// The caret at the start of an item that continues a line stands at the end of the item before
// it: its checkpoint is the next item's, and the current item is the one before.
const TCaretCheckpointCase CaretCheckpointCases[] = {
    {"AtTheStartOfAParagraphItsOwn", 2, 0, "C", "C"},
    {"AtTheStartOfAnItemInALineTheNextOnes", 1, 0, "B", "none"},
    {"InsideAnItemNone", 1, 1, "none", "B"},
    {"AtTheEndOfAnItemTheNextOnes", 1, 2, "C", "B"},
    {"AtTheEndOfTheLastItemNone", 2, 2, "none", "C"},
};

TEST(EditorCheckpoints, TheCheckpointAtTheCaretIsTheNextItemsAtAnItemsEnd) {
    for (const TCaretCheckpointCase &c : CaretCheckpointCases) {
        test::TEditorFixture f({u"ab"});
        f.Doc().AddNL(u"cd", 0, -1);
        f.Doc().AddNL(u"ef", 0, 0);
        f.Editor->Format();
        f.Editor->SetCheckpointInfoEd(1, u"", u"B", false);
        f.Editor->SetCheckpointInfoEd(2, u"", u"C", false);
        // Offsets of the cases count from the item's start.
        f.SetCaret(c.Item, c.Offs + 1);
        EXPECT_EQ(CheckpointName(f.Editor->GetCheckpointAtCaret()), c.AtCaret) << c.Name;
        EXPECT_EQ(CheckpointName(f.Editor->GetCurrentCheckpoint()), c.Current) << c.Name;
        const std::string before = f.VDFBytes();
        f.Editor->RemoveCheckpointAtCaret();
        EXPECT_EQ(f.Editor->GetCheckpointAtCaret(), nullptr) << c.Name;
        if (std::string(c.AtCaret) != "none") {
            EXPECT_EQ(f.Editor->UndoAction(), vdutRemoveCheckpoint) << c.Name;
            f.Editor->Undo();
            EXPECT_EQ(f.VDFBytes(), before) << c.Name;
        }
    }
}

TEST(EditorCheckpoints, InsertingInsideAWordSplitsItAndIsOneStep) {
    test::TEditorFixture f({u"hello world"});
    const std::string start = f.VDFBytes();
    f.SetCaret(0, 7);
    f.Editor->InsertCheckpoint(u"t", u"mark", false);
    EXPECT_EQ(f.Text(), "hello |world");
    EXPECT_EQ(CheckpointName(f.Editor->GetItemCheckpoint(1)), "mark");
    EXPECT_EQ(f.Editor->GetItemCheckpoint(0), nullptr);
    EXPECT_EQ(f.Caret(), "0:7"); // the boundary, at the end of the item before
    EXPECT_EQ(CheckpointName(f.Editor->GetCheckpointAtCaret()), "mark");
    EXPECT_EQ(f.Editor->UndoAction(), vdutAddCheckpoint);
    EXPECT_EQ(f.Doc().UndoList->Count(), 1);
    ExpectUndoRedo(f, start, f.VDFBytes());
}

TEST(EditorCheckpoints, InsertingAtAnItemsEndGivesItToTheNextAndAtTheDocumentsEndAborts) {
    test::TEditorFixture f({u"one", u"two"});
    f.SetCaret(0, 4);
    f.Editor->InsertCheckpoint(u"", u"next", false);
    EXPECT_EQ(f.Text(), "one¶two");
    EXPECT_EQ(CheckpointName(f.Editor->GetItemCheckpoint(1)), "next");
    EXPECT_EQ(f.Caret(), "1:1");

    const std::string before = f.VDFBytes();
    f.SetCaret(1, 4);
    test::TBeepCounter beeps;
    EXPECT_THROW(f.Editor->InsertCheckpoint(u"", u"end", false), rtl::EAbort);
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_EQ(f.VDFBytes(), before);
    EXPECT_EQ(f.Doc().UndoList->GroupModeCount, 0);
}

// "ab" and "cd" in one paragraph, "ef" in the next; a persistent checkpoint "P" on one item and
// a tab inserted at the caret, itself carrying a persistent checkpoint "N" where asked.
struct TPersistentInsertCase {
    const char *Name;
    int32_t CPItem, Item, Offs;
    bool OwnCheckpoint;
    const char *Text;
    int32_t PItem;
};

const TPersistentInsertCase PersistentInsertCases[] = {
    {"InsideALineItMovesOntoTheNewItem", 1, 0, 3, false, "ab|[tab]|cd¶ef", 1},
    {"AtTheNextParagraphsStartItStaysThere", 2, 1, 3, false, "ab|cd|[tab]¶ef", 3},
    {"AtAParagraphsStartItGoesWithTheStart", 0, 0, 1, false, "[tab]|ab|cd¶ef", 0},
    {"ANewItemWithItsOwnLeavesItsParagraphToStart", 1, 0, 3, true, "ab¶[tab]¶cd¶ef", 2},
};

TEST(EditorCheckpoints, AnInsertedItemTakesOverThePersistentCheckpointOfTheItemAfterIt) {
    for (const TPersistentInsertCase &c : PersistentInsertCases) {
        test::TEditorFixture f({u"ab"});
        f.Doc().AddNL(u"cd", 0, -1);
        f.Doc().AddNL(u"ef", 0, 0);
        f.Editor->Format();
        f.Editor->SetCheckpointInfoEd(c.CPItem, u"", u"P", false);
        f.Doc().GetItem(c.CPItem)->Checkpoint->Persistent = true;
        f.Editor->ClearUndo();
        const std::string start = f.VDFBytes();
        f.SetCaret(c.Item, c.Offs);
        auto tab = std::make_unique<TVDTabItemInfo>(&f.Doc());
        if (c.OwnCheckpoint) {
            tab->Checkpoint = new TVDCPInfo;
            tab->Checkpoint->Name = u"N";
            tab->Checkpoint->Persistent = true;
        }
        ASSERT_TRUE(f.Editor->InsertItemR({}, std::move(tab))) << c.Name;
        EXPECT_EQ(f.Text(), c.Text) << c.Name;
        for (int32_t i = 0; i < f.Doc().ItemCount(); ++i) {
            const std::string name = CheckpointName(f.Editor->GetItemCheckpoint(i));
            const char *expected = i == c.PItem ? "P" : c.OwnCheckpoint && i == 1 ? "N" : "none";
            EXPECT_EQ(name, expected) << c.Name << " item " << i;
        }
        EXPECT_TRUE(f.Editor->GetItemCheckpoint(c.PItem)->Persistent) << c.Name;
        const std::string layout = Layout(f.Doc());
        f.Editor->Format();
        EXPECT_EQ(Layout(f.Doc()), layout) << c.Name;
        EXPECT_EQ(f.Doc().UndoList->Count(), 1) << c.Name;
        ExpectUndoRedo(f, start, f.VDFBytes());
    }
}

TEST(EditorPageBreaks, APageBreakBreaksTheParagraphWhereItMustAndIsOneStep) {
    struct TCase {
        const char *Name;
        int32_t Item, Offs;
        const char *Text;
        int32_t BreakItem;
    };
    const TCase cases[] = {
        {"InsideAParagraphItIsBrokenFirst", 0, 4, "abc¶ def¶ghi", 1},
        {"AtAParagraphsStartNothingIsBroken", 1, 1, "abc def¶ghi", 1},
        {"AtTheDocumentsStartAnEmptyParagraphComesFirst", 0, 1, "¶abc def¶ghi", 1},
    };
    for (const TCase &c : cases) {
        test::TEditorFixture f({u"abc def", u"ghi"});
        const std::string start = f.VDFBytes();
        f.SetCaret(c.Item, c.Offs);
        f.Editor->InsertPageBreak();
        EXPECT_EQ(f.Text(), c.Text) << c.Name;
        EXPECT_TRUE(f.Doc().GetItem(c.BreakItem)->GetPageBreakBefore()) << c.Name;
        EXPECT_EQ(f.Editor->UndoAction(), vdutInsertPageBreak) << c.Name;
        EXPECT_EQ(f.Doc().UndoList->Count(), 1) << c.Name;
        const std::string broken = f.VDFBytes();
        ExpectUndoRedo(f, start, broken);

        f.SetCaret(c.BreakItem, 2);
        f.Editor->RemoveCurrentPageBreak();
        EXPECT_FALSE(f.Doc().GetItem(c.BreakItem)->GetPageBreakBefore()) << c.Name;
        EXPECT_EQ(f.Editor->UndoAction(), vdutRemovePageBreak) << c.Name;
        ExpectUndoRedo(f, broken, f.VDFBytes());
    }
}

TEST(EditorTextFlow, ClearingIsSetOnTheFirstParagraphOfTheSelectionAsOneStep) {
    test::TEditorFixture f({u"abc", u"def", u"ghi"});
    const std::string start = f.VDFBytes();
    f.Select(1, 2, 2, 2);
    f.Editor->ClearTextFlow(true, false);
    EXPECT_TRUE(f.Doc().GetItem(1)->GetClearLeft());
    EXPECT_FALSE(f.Doc().GetItem(1)->GetClearRight());
    EXPECT_FALSE(f.Doc().GetItem(2)->GetClearLeft());
    EXPECT_EQ(f.Editor->UndoAction(), vdutTextFlow);
    ExpectUndoRedo(f, start, f.VDFBytes());
}

// With a cell open the caret is in the cell: its paragraph is cleared, not the table's.
TEST(EditorTextFlow, ClearingWithACellOpenClearsTheCellsParagraph) {
    test::TInplaceFixture t;
    t.Table->EditCell(0, 0);
    t.Settle();
    ASSERT_NE(t.Editor(), nullptr);
    t.F.Editor->ClearTextFlow(false, true);
    TVDEditVDData &cell = t.Editor()->GetEditVDData();
    EXPECT_TRUE(cell.GetItem(0)->GetClearRight());
    EXPECT_FALSE(t.F.Doc().GetItem(1)->GetClearRight());
    EXPECT_EQ(t.F.Editor->UndoAction(), vdutTextFlow);
}

TEST(EditorSplit, SplittingInsideATextItemKeepsItsStyleAndTagAndFormatsAsAFullFormatting) {
    test::TEditorFixture f({u"first line of text", u"second"});
    f.Editor->SetItemTagEd(0, u"tag");
    f.Editor->ClearUndo();
    const std::string start = f.VDFBytes();
    f.SetCaret(0, 7);
    f.Editor->SplitAtCaret();
    EXPECT_EQ(f.Text(), "first |line of text¶second");
    EXPECT_EQ(f.Doc().GetItem(1)->Tag, u"tag");
    EXPECT_EQ(f.Doc().GetItem(1)->StyleNo, f.Doc().GetItem(0)->StyleNo);
    EXPECT_EQ(f.Caret(), "0:7");
    EXPECT_EQ(f.Editor->UndoAction(), vdutModifyItem);
    const std::string layout = Layout(f.Doc());
    f.Editor->Format();
    EXPECT_EQ(Layout(f.Doc()), layout);
    ExpectUndoRedo(f, start, f.VDFBytes());

    // At an item's ends there is nothing to split.
    for (int32_t offs : {1, 7}) {
        f.SetCaret(1, offs == 1 ? 1 : 13);
        const std::string before = f.VDFBytes();
        const int32_t steps = f.Doc().UndoList->Count();
        f.Editor->SplitAtCaret();
        EXPECT_EQ(f.VDFBytes(), before);
        EXPECT_EQ(f.Doc().UndoList->Count(), steps);
    }
}

// The operations at the caret that split a paragraph or an item and then set something on it
// report their change once, whole: a page break inside a paragraph reported the paragraph's
// break before the page break was set, and a handler that undid there left the page break
// unrecorded (undoing everything could not take it away), one that emptied the undo lists made
// the page break's record fail ("Can't modify empty undo list"); a checkpoint inserted inside a
// word reported the split and the checkpoint each.
TEST(EditorPageBreaks, RegressionTheOperationsThatSplitFirstReportTheirChangeOnceWhole) {
    using TAction = std::function<void(TViziVoduEdit &)>;
    const std::pair<const char *, TAction> operations[] = {
        {"a page break inside a paragraph", [](TViziVoduEdit &e) { e.InsertPageBreak(); }},
        {"a checkpoint inside a word",
         [](TViziVoduEdit &e) { e.InsertCheckpoint(u"", u"P", false); }},
        {"a cleared text flow", [](TViziVoduEdit &e) { e.ClearTextFlow(true, true); }},
    };
    enum class THandler { Records, Undoes, EmptiesTheUndoLists };
    for (const auto &[name, operation] : operations) {
        for (const THandler handler :
             {THandler::Records, THandler::Undoes, THandler::EmptiesTheUndoLists}) {
            SCOPED_TRACE(std::string(name) + ", handler " +
                         std::to_string(static_cast<int>(handler)));
            test::TEditorFixture f({u"abc def", u"ghi"});
            f.SetCaret(0, 4);
            const std::string start = f.VDFBytes();
            std::vector<std::string> reported;
            f.Editor->OnChange = [&, handler = handler](ui::TComponent *) {
                const bool first = reported.empty();
                reported.push_back(f.VDFBytes());
                if (first && handler == THandler::Undoes) {
                    f.Editor->Undo();
                } else if (first && handler == THandler::EmptiesTheUndoLists) {
                    f.Editor->ClearUndo();
                }
            };

            EXPECT_NO_THROW(operation(*f.Editor));
            f.Editor->OnChange = nullptr;

            ASSERT_FALSE(reported.empty());
            if (handler == THandler::Records) {
                EXPECT_EQ(reported, std::vector<std::string>{f.VDFBytes()});
            }
            while (f.Editor->UndoAction() != vdutNone) {
                f.Editor->Undo();
            }
            if (handler != THandler::EmptiesTheUndoLists) {
                EXPECT_EQ(f.VDFBytes(), start);
            }
        }
    }
}

// A page break or a checkpoint splits a paragraph first, which placed the caret and deselected
// before the break or checkpoint was recorded: a caret or selection handler that undid there,
// emptied the undo lists or cleared the document made the next record fail ("Can't modify empty
// undo list") or set the checkpoint by an item number of the old document. The caret move and the
// selection event now come once, at the end; at the document's start and inside a paragraph.
TEST(EditorPageBreaks, RegressionCaretAndSelectionHandlersRunWhenTheBreakOrCheckpointIsIn) {
    using TAction = std::function<void(TViziVoduEdit &)>;
    const std::pair<const char *, TAction> operations[] = {
        {"a page break", [](TViziVoduEdit &e) { e.InsertPageBreak(); }},
        {"a checkpoint", [](TViziVoduEdit &e) { e.InsertCheckpoint(u"", u"P", false); }},
    };
    const std::pair<const char *, TAction> handlers[] = {
        {"undoes", [](TViziVoduEdit &e) { e.Undo(); }},
        {"empties the undo lists", [](TViziVoduEdit &e) { e.ClearUndo(); }},
        {"clears", [](TViziVoduEdit &e) { e.Clear(); }},
    };
    for (const auto &[name, operation] : operations) {
        for (const auto &[handlerName, handler] : handlers) {
            for (const bool select : {false, true}) {
                for (const int32_t offs : {1, 4}) {
                    SCOPED_TRACE(std::string(name) + ", the " + (select ? "selection" : "caret") +
                                 " handler " + handlerName + ", offset " + std::to_string(offs));
                    test::TEditorFixture f({u"abc def", u"ghi"});
                    f.SetCaret(0, offs);
                    int32_t calls = 0;
                    const auto run = [&, handler = handler](ui::TComponent *) {
                        if (calls++ == 0) {
                            handler(*f.Editor);
                        }
                    };
                    (select ? f.Editor->OnSelect : f.Editor->OnCaretMove) = run;

                    EXPECT_NO_THROW(operation(*f.Editor));
                    f.Editor->OnSelect = f.Editor->OnCaretMove = nullptr;

                    EXPECT_GE(calls, 1);
                    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
                    while (f.Editor->UndoAction() != vdutNone) {
                        f.Editor->Undo();
                    }
                    EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
                }
            }
        }
    }
}

// Deleting paragraphs through the viewer's operation deselects first: a selection handler that
// cleared the document or typed there left the deletion's item numbers, taken before, naming
// other items (invalid reads, index errors). The handler now runs when the items are gone and
// the rest laid out. Deleting items or a section leaves the layout to the caller, so their
// handler runs first, over a document laid out, and the deletion keeps to the items there are.
TEST(EditorPageBreaks, RegressionASelectionHandlerOfADeletionRunsOverADocumentLaidOut) {
    using TAction = std::function<void(TViziVoduEdit &)>;
    const std::pair<const char *, TAction> deletions[] = {
        {"DeleteParas", [](TViziVoduEdit &e) { e.DeleteParas(0, 1); }},
        {"DeleteItems", [](TViziVoduEdit &e) { e.DeleteItems(0, 2); }},
        {"DeleteSection", [](TViziVoduEdit &e) { e.DeleteSection(u"start"); }},
    };
    const std::pair<const char *, TAction> handlers[] = {
        {"clears", [](TViziVoduEdit &e) { e.Clear(); }},
        {"types Enter", [](TViziVoduEdit &e) { e.InsertText(u"\r\nx"); }},
    };
    for (const auto &[name, deletion] : deletions) {
        for (const auto &[handlerName, handler] : handlers) {
            SCOPED_TRACE(std::string(name) + ", the handler " + handlerName);
            test::TEditorFixture f({u"abc", u"def", u"ghi", u"jkl"});
            f.Doc().SetCheckpointInfo(0, {}, u"start", false);
            f.Doc().SetCheckpointInfo(2, {}, u"end", false);
            f.Editor->Format();
            int32_t calls = 0;
            f.Editor->OnSelect = [&, handler = handler](ui::TComponent *) {
                if (calls++ == 0) {
                    handler(*f.Editor);
                }
            };

            EXPECT_NO_THROW(deletion(*f.Editor));
            f.Editor->OnSelect = nullptr;
            f.Editor->Format();

            EXPECT_GE(calls, 1);
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
        }
    }
}

// A split deselected before it split: a selection handler that cleared the document, deleted
// the paragraph or undid left it reading the item's text by its old number ("basic_string::substr"
// escaped). Its caret and selection events now come once the split is in.
TEST(EditorPageBreaks, RegressionASplitsSelectionHandlerMeetsTheSplitDone) {
    using TAction = std::function<void(TViziVoduEdit &)>;
    const std::pair<const char *, TAction> handlers[] = {
        {"clears", [](TViziVoduEdit &e) { e.Clear(); }},
        {"deletes the paragraph", [](TViziVoduEdit &e) { e.DeleteParas(0, 0); }},
        {"undoes", [](TViziVoduEdit &e) { e.Undo(); }},
    };
    for (const auto &[handlerName, handler] : handlers) {
        for (const bool select : {false, true}) {
            SCOPED_TRACE(std::string("the ") + (select ? "selection" : "caret") + " handler " +
                         handlerName);
            test::TEditorFixture f({u"abc def", u"ghi"});
            f.Editor->InsertText(u"x");
            f.Editor->SetSelectionBounds(0, 3, 0, 3);
            int32_t calls = 0;
            const auto run = [&, handler = handler](ui::TComponent *) {
                if (calls++ == 0) {
                    handler(*f.Editor);
                }
            };
            (select ? f.Editor->OnSelect : f.Editor->OnCaretMove) = run;

            EXPECT_NO_THROW(f.Editor->SplitAtCaret());
            f.Editor->OnSelect = f.Editor->OnCaretMove = nullptr;

            EXPECT_GE(calls, 1);
            f.Editor->Format();
            EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
        }
    }
}
