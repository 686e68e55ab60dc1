// Paragraphs under the editor's keys and commands: a narrower paragraph style on the widest
// paragraph narrows the document, undoing a paste of more paragraphs than it replaced lays out
// every paragraph it gives back, Enter in an empty list item takes the paragraph out of its list
// without adding one, and text of several lines pasted into a list item gives each new paragraph
// a marker of the list, numbered on.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using namespace vizivodu;
using wbtest::TApplicationErrors;

namespace {

// A word too long for the window in an indented paragraph makes the document wider than the
// window; the paragraph's indent taken away, the document is as wide as the word alone.
TEST(EditorParagraphs, ANarrowerStyleOnTheWidestParagraphNarrowsTheDocument) {
    test::TEditorFixture f({});
    f.Style.GetParaStyles().Add().SetLeftIndent(100);
    const int32_t indented = f.Style.GetParaStyles().GetCount() - 1;
    f.Doc().Clear();
    const std::u16string word(50, u'w');
    f.Doc().AddNL(word.c_str(), 0, indented);
    f.Doc().AddNL(u"short", 0, 0);
    f.Editor->Format();
    const int32_t wide = f.Doc().DocumentWidth;
    f.SetCaret(0, 3);
    f.Editor->ApplyParaStyle(0);
    const int32_t narrowed = f.Doc().DocumentWidth;
    const std::string partial = test::DumpDrawItems(f.Doc());
    EXPECT_LT(narrowed, wide);
    f.Editor->Format();
    EXPECT_EQ(narrowed, f.Doc().DocumentWidth);
    EXPECT_EQ(partial, test::DumpDrawItems(f.Doc()));
}

// Twelve paragraphs pasted over four: undoing takes the twelve away and puts the four back in
// one run, whose range of draw items to lay out again stopped short of the last pasted ones;
// they stayed in place of the last paragraph put back, and placing the caret there raised
// "List index out of bounds".
TEST(EditorParagraphs, RegressionUndoingMoreParagraphsThanItGivesBackLaysOutThemAll) {
    using TInsert = std::function<void(TViziVoduEdit &, const std::u16string &)>;
    const std::pair<const char *, TInsert> inserts[] = {
        {"text", [](TViziVoduEdit &e, const std::u16string &text) { e.InsertText(text); }},
        {"RTF",
         [](TViziVoduEdit &e, const std::u16string &text) {
             test::TEditorFixture source({u""});
             source.Editor->InsertText(text);
             TVDMemoryStream stream;
             source.Editor->SaveRTFToStream(stream, false);
             stream.SetPosition(0);
             e.InsertRTFFromStreamEd(stream);
         }},
    };
    std::u16string twelve = u"p1";
    for (int32_t i = 2; i <= 12; ++i) {
        twelve += u"\r\np" + rtl::Utf8ToUtf16(std::to_string(i));
    }
    for (const auto &[name, insert] : inserts) {
        test::TEditorFixture f({u"a", u"b", u"c", u"d"});
        const std::string start = f.VDFBytes();
        f.Editor->SelectAll();
        insert(*f.Editor, twelve);
        ASSERT_GE(f.Doc().ItemCount(), 12) << name;
        const std::string pasted = f.VDFBytes();
        ASSERT_NO_THROW(f.Editor->Undo()) << name;
        EXPECT_EQ(f.VDFBytes(), start) << name;
        const std::string undone = test::DumpDrawItems(f.Doc());
        f.Editor->Format();
        EXPECT_EQ(undone, test::DumpDrawItems(f.Doc())) << name;
        f.Editor->Redo();
        EXPECT_EQ(f.VDFBytes(), pasted) << name;
    }
}

// The paragraphs given, all in a decimal list ("1.", "2." ...); the caret at the end of the
// last.
struct TListEditor : test::TEditorFixture {
    explicit TListEditor(std::initializer_list<const char16_t *> paragraphs)
        : test::TEditorFixture(paragraphs) {
        TVDListInfo &list = Style.GetListStyles().Add();
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(vdlstDecimal);
        level.SetFormatString(u"%0:s.");
        const int32_t last = Doc().ItemCount() - 1;
        Select(0, 1, last, Doc().GetOffsAfterItem(last));
        Editor->ApplyListStyle(0, 0, 1, false, false);
        Doc().UndoList->Clear();
        SetCaret(Doc().ItemCount() - 1, Doc().GetOffsAfterItem(Doc().ItemCount() - 1));
    }
    // The paragraphs as "number text", "- text" without a marker.
    std::string Paragraphs() {
        std::string out;
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            TCustomVDItemInfo &item = *Doc().GetItem(i);
            if (item.StyleNo == StyleNoListMarker) {
                out += (out.empty() ? "" : " | ") +
                       rtl::Utf16ToUtf8(static_cast<TVDMarkerItemInfo &>(item).DisplayString);
            } else if (item.ParaStart(false)) {
                out += (out.empty() ? "" : " | ") + std::string("-");
            }
            if (item.IsText()) {
                out += " " + rtl::Utf16ToUtf8(Doc().GetItemTextW(i));
            }
        }
        return out;
    }
};

TEST(EditorLists, EnterInAnEmptyListItemLeavesTheListAndAddsNoParagraph) {
    TListEditor f({u"abc", u""});
    ASSERT_EQ(f.Paragraphs(), "1. abc | 2. ");
    const std::string start = f.VDFBytes();
    f.Editor->KeyPressForTesting(ui::VK_RETURN);
    EXPECT_EQ(f.Paragraphs(), "1. abc | - ");
    EXPECT_EQ(f.Caret(), "2:1");
    f.ExpectOneUndoStepBackTo(start);
    // Enter again in the plain empty paragraph adds one as usual.
    f.Editor->KeyPressForTesting(ui::VK_RETURN);
    EXPECT_EQ(f.Paragraphs(), "1. abc | -  | - ");
}

TEST(EditorLists, PastedLinesInAListItemEachGetAMarkerOfTheList) {
    TListEditor f({u"one", u"two"});
    f.SetCaret(1, 4);
    const std::string start = f.VDFBytes();
    gfx::Clipboard().SetAsText(u"A\r\nB\r\nC");
    f.Editor->Perform(ui::WM_PASTE);
    EXPECT_EQ(f.Paragraphs(), "1. oneA | 2. B | 3. C | 4. two");
    f.ExpectOneUndoStepBackTo(start);
    EXPECT_EQ(f.Paragraphs(), "1. oneA | 2. B | 3. C | 4. two");
}

// A handler that throws in the middle of a list command (the caret placed on the changed
// paragraphs) does not keep the command from finishing: the items after it are numbered anew,
// and the change is reported (OnChange, Modified) and is one undo step.
TEST(EditorLists, AListCommandThatAHandlerInterruptsStillRenumbersAndReportsItself) {
    TListEditor f({u"abc", u"def", u"ghi", u"jkl"});
    ASSERT_EQ(f.Paragraphs(), "1. abc | 2. def | 3. ghi | 4. jkl");
    const std::string start = f.VDFBytes();
    f.SetCaret(1, 2);
    f.Editor->SetModified(false);
    int32_t changes = 0;
    f.Editor->OnChange = [&changes](ui::TComponent *) { ++changes; };
    f.Editor->OnCaretMove = [](ui::TComponent *) { throw rtl::Exception(u"refused"); };
    EXPECT_THROW(f.Editor->RemoveLists(false), rtl::Exception);
    f.Editor->OnCaretMove = nullptr;
    EXPECT_EQ(f.Paragraphs(), "- abc | 1. def | 2. ghi | 3. jkl");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.Editor->GetModified());
    f.ExpectOneUndoStepBackTo(start);
}

// Enter in a list item numbered the items after it anew only after it had shown the caret: the
// application's caret handler that typed began a typing group, and the numbering's record went
// to it ("Incorrect adding into undo list", from the key's message).
TEST(EditorLists, RegressionEnterNumbersTheListBeforeACaretHandlerTypes) {
    const std::pair<int32_t, const char *> places[] = {
        {2, "1. a | 2. xbc | 3. def"}, // inside the line
        {4, "1. abc | 2. x | 3. def"}, // at its end
    };
    std::string errors;
    ui::Application->OnException = [&errors](ui::TComponent *, const std::exception &e) {
        errors += e.what();
    };
    const rtl::TScopeExit restore([]() noexcept { ui::Application->OnException = nullptr; });
    for (const auto &[offs, paragraphs] : places) {
        SCOPED_TRACE(offs);
        errors.clear();
        TListEditor f({u"abc", u"def"});
        f.SetCaret(1, offs);
        const std::string start = f.VDFBytes();
        bool typed = false;
        f.Editor->OnCaretMove = [&f, &typed](ui::TComponent *) {
            if (!std::exchange(typed, true)) {
                f.Editor->TypeTextForTesting(u"x");
            }
        };
        f.Editor->KeyPressForTesting(ui::VK_RETURN);
        f.Editor->OnCaretMove = nullptr;

        EXPECT_TRUE(typed);
        EXPECT_EQ(errors, "");
        EXPECT_EQ(f.Paragraphs(), paragraphs);
        f.Editor->Undo();
        f.Editor->Undo();
        EXPECT_EQ(f.VDFBytes(), start);
    }
}

using TAction = std::function<void(TViziVoduEdit &)>;

// Runs operation with a caret handler that runs action at the first caret move: the handler
// ran, and nothing escaped the operation or reached the application.
void RunWithCaretHandlerOnce(TListEditor &f, const TAction &action, const TAction &operation) {
    bool ran = false;
    f.Editor->OnCaretMove = [&](ui::TComponent *) {
        if (!std::exchange(ran, true)) {
            action(*f.Editor);
        }
    };
    const TApplicationErrors errors;

    EXPECT_NO_THROW(operation(*f.Editor));
    f.Editor->OnCaretMove = nullptr;

    EXPECT_TRUE(ran);
    EXPECT_EQ(errors.Messages, "");
}

// Caret handlers that leave a list operation's later record no group it can take.
const std::pair<const char *, TAction> GroupTakingHandlers[] = {
    {"types", [](TViziVoduEdit &e) { e.TypeTextForTesting(u"x"); }},
    {"empties the undo lists", [](TViziVoduEdit &e) { e.ClearUndo(); }},
};

// A deletion of a selection across list markers numbered the list anew only after it had shown
// the caret, and the whole document's formatting for the numbering showed it once more before
// the numbering's record: an application's caret handler that emptied the undo lists (or the
// document) left that record nowhere to go, and "Can't modify empty undo list" escaped.
TEST(EditorLists, RegressionADeletionNumbersTheListBeforeACaretHandlerEmptiesTheUndoLists) {
    const std::pair<const char *, TAction> handlers[] = {
        {"undo cleared", [](TViziVoduEdit &e) { e.ClearUndo(); }},
        {"document cleared and filled again",
         [](TViziVoduEdit &e) {
             e.Clear();
             e.AddNL(u"new", 0, 0);
             e.Format();
         }},
    };
    const std::pair<const char *, TAction> deletions[] = {
        {"Delete", [](TViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_DELETE); }},
        {"a typed character", [](TViziVoduEdit &e) { e.TypeTextForTesting(u"x"); }},
    };
    // Items: 1. abc (0, 1), 2. def (2, 3), 3. ghi (4, 5); into the middle item and into the last.
    const int32_t ends[] = {3, 5};
    for (const auto &[handlerName, handler] : handlers) {
        for (const auto &[deletionName, deletion] : deletions) {
            for (const int32_t end : ends) {
                SCOPED_TRACE(std::string(handlerName) + ", " + deletionName + ", " +
                             std::to_string(end));
                TListEditor f({u"abc", u"def", u"ghi"});
                f.Select(1, 2, end, 2);
                RunWithCaretHandlerOnce(f, handler, deletion);
                const bool typed = std::string(deletionName) != "Delete";
                if (std::string(handlerName) == "undo cleared") {
                    EXPECT_EQ(f.Paragraphs(), end == 3
                                                  ? (typed ? "1. axef | 2. ghi" : "1. aef | 2. ghi")
                                                  : (typed ? "1. axhi" : "1. ahi"));
                } else {
                    EXPECT_EQ(f.Paragraphs(), typed ? "- xnew" : "- new");
                }
            }
        }
    }
}

// The list keys that take a marker away numbered the list anew only after showing the caret: an
// application's caret handler that typed began a typing group, which took no numbering record
// ("Incorrect adding into undo list"), and one that emptied the undo lists left it nowhere to
// go ("Can't modify empty undo list"). Each key is checked against the paragraphs it gives
// without a handler, and a typed character is undone with the key back to the start.
TEST(EditorLists, RegressionListKeysNumberTheListBeforeACaretHandlerRuns) {
    struct TKeyCase {
        const char *Name;
        std::initializer_list<const char16_t *> Paragraphs;
        int32_t ItemNo, Offs;
        uint16_t Key;
    };
    // Items: marker 0, text 1, marker 2, text 3, marker 4, text 5.
    const TKeyCase keys[] = {
        {"Delete taking the next marker", {u"abc", u"def", u"ghi"}, 1, 4, ui::VK_DELETE},
        {"Backspace at an item's text start", {u"abc", u"def", u"ghi"}, 3, 1, ui::VK_BACK},
        {"Delete in an empty item", {u"abc", u"", u"ghi"}, 3, 1, ui::VK_DELETE},
        {"Enter in an empty item", {u"abc", u"", u"ghi"}, 3, 1, ui::VK_RETURN},
    };
    for (const TKeyCase &key : keys) {
        TListEditor plain(key.Paragraphs);
        plain.SetCaret(key.ItemNo, key.Offs);
        plain.Editor->KeyPressForTesting(key.Key);
        for (const auto &[handlerName, handler] : GroupTakingHandlers) {
            SCOPED_TRACE(std::string(key.Name) + ", a handler that " + handlerName);
            TListEditor f(key.Paragraphs);
            f.SetCaret(key.ItemNo, key.Offs);
            const std::string start = f.VDFBytes();
            RunWithCaretHandlerOnce(f, handler,
                                    [&key](TViziVoduEdit &e) { e.KeyPressForTesting(key.Key); });
            if (std::string(handlerName) == "types") {
                f.Editor->Undo();
                f.Editor->Undo();
                EXPECT_EQ(f.VDFBytes(), start);
            } else {
                EXPECT_EQ(f.Paragraphs(), plain.Paragraphs());
            }
        }
    }
}

// The list commands number the lists they changed after placing the caret, a list applied to a
// paragraph without one too (found by the enumerator once that renumbered): a caret handler that
// emptied the undo lists left the numbering's record no group ("Can't modify empty undo list"),
// one that typed a typing group. Each command gives the paragraphs it gives without a handler.
TEST(EditorLists, ListCommandsNumberTheListBeforeACaretHandlerRuns) {
    const std::pair<const char *, TAction> commands[] = {
        {"a list applied", [](TViziVoduEdit &e) { e.ApplyListStyle(0, 0, 1, false, false); }},
        {"the list removed", [](TViziVoduEdit &e) { e.RemoveLists(false); }},
        {"a level down", [](TViziVoduEdit &e) { e.ChangeListLevels(1); }},
    };
    // Items: marker 0, text 1, marker 2, text 3, marker 4, text 5; the middle paragraph's list is
    // taken away first for the list to be applied to it.
    const auto start = [](TListEditor &f, bool apply) {
        f.SetCaret(3, 2);
        if (apply) {
            f.Editor->RemoveLists(false);
            f.Doc().UndoList->Clear();
            f.SetCaret(2, 2);
        }
    };
    for (const auto &[commandName, command] : commands) {
        const bool apply = std::string(commandName) == "a list applied";
        TListEditor plain({u"abc", u"def", u"ghi"});
        start(plain, apply);
        command(*plain.Editor);
        for (const auto &[handlerName, handler] : GroupTakingHandlers) {
            SCOPED_TRACE(std::string(commandName) + ", a handler that " + handlerName);
            TListEditor f({u"abc", u"def", u"ghi"});
            start(f, apply);
            RunWithCaretHandlerOnce(f, handler, command);
            if (std::string(handlerName) != "types") {
                EXPECT_EQ(f.Paragraphs(), plain.Paragraphs());
            }
        }
    }
}

} // namespace
