// Live spelling in the editor: a test word list marks the misspelt words with the wavy
// underline, the thread follows typing and deletion (the marks move with the text, an edited word
// is checked when the caret leaves it), other changes and undo, the context menu opens below a
// misspelt word, and the thread stops and finishes cleanly while the user types. It walks table
// cells (nested tables too), notes, sidenotes and text boxes, follows typing in an open cell
// editor and survives cells deleted under it.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include "tests/support/GoldenImage.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "tests/vizivodu/viewer/SpellingTestSupport.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/document/VDWordPainter.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

// Words outside this list are misspelt. The check runs on the spelling thread: it reads only
// this constant list.
bool IsKnownWord(const rtl::UnicodeString &word) {
    static const std::set<rtl::UnicodeString> known = {u"the", u"cat",  u"sat",       u"on",
                                                       u"mat", u"it's", u"it\u2019s", u"dog",
                                                       u"и",   u"кот",  u"дом",       u"a"};
    return known.count(word) > 0;
}

void UseWordList(test::TEditorFixture &f) {
    f.Editor->OnSpellingCheck = [](ui::TComponent *, const rtl::UnicodeString &word, int32_t,
                                   bool &misspelled) { misspelled = !IsKnownWord(word); };
}

// Runs the user-interface side until the thread has checked the whole document.
void WaitUntilChecked(test::TEditorFixture &f) {
    test::WaitUntilSpellingChecked(*f.Editor);
}

// The marks of every item as "item:start+length" (1-based start), in document order.
std::string MarksOf(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        const TCustomVDItemInfo &item = *doc.GetItem(i);
        if (!item.WordPaintList) {
            continue;
        }
        std::vector<std::pair<int32_t, int32_t>> marks;
        for (int32_t k = 0; k < item.WordPaintList->Count(); ++k) {
            const TVDWordPainter &p = item.WordPaintList->Get(k);
            marks.emplace_back(p.StartOffs, p.Length);
        }
        std::sort(marks.begin(), marks.end());
        for (const auto &[start, length] : marks) {
            if (!out.empty()) {
                out += ' ';
            }
            out.append(std::to_string(i)).append(":").append(std::to_string(start));
            out.append("+").append(std::to_string(length));
        }
    }
    return out;
}

std::string Marks(test::TEditorFixture &f) {
    return MarksOf(f.Doc());
}

struct TWordCase {
    const char16_t *Text;
    const char *Marks;
};

// The fixture's delimiters are the viewer's default ones (spaces and punctuation).
const TWordCase WordCases[] = {
    {u"the cat sat", ""},
    {u"the cta sat", "0:5+3"},
    {u"it's the dgo", "0:10+3"}, // the apostrophe between letters joins the word
    {u"'the' cat", ""},          // leading and trailing apostrophes are separators
    {u"it\u2019s dgo", "0:6+3"}, // the typographic apostrophe as well
    {u"cat&dgo", "0:5+3"},       // "&" separates words
    {u"кот и домм", "0:7+4"},    // Cyrillic words
    {u"the  xx,mat", "0:6+2"},   // runs of delimiters, punctuation
    {u"", ""},
};

} // namespace

TEST(EditorSpelling, AWordListMarksTheMisspeltWords) {
    for (const TWordCase &c : WordCases) {
        test::TEditorFixture f({c.Text});
        UseWordList(f);
        f.Editor->StartLiveSpelling();
        WaitUntilChecked(f);
        EXPECT_EQ(Marks(f), c.Marks) << rtl::Utf16ToUtf8(c.Text);
    }
}

// A word the user adds to the dictionary loses its marks everywhere; starting a running thread
// again checks the whole document anew with what the check answers now; clearing ends the
// thread and removes every mark.
TEST(EditorSpelling, ValidatedWordsStartingAgainAndClearing) {
    test::TEditorFixture f({u"the cta sat", u"on a cta mmat"});
    UseWordList(f);
    f.Editor->StartLiveSpelling();
    WaitUntilChecked(f);
    ASSERT_EQ(Marks(f), "0:5+3 1:6+3 1:10+4");
    f.Editor->LiveSpellingValidateWord(u"cta");
    EXPECT_EQ(Marks(f), "1:10+4");
    f.Editor->LiveSpellingValidateWord(u"mma");
    EXPECT_EQ(Marks(f), "1:10+4");

    // The thread is idle (suspended); it reads the check again only once started.
    f.Editor->OnSpellingCheck = [](ui::TComponent *, const rtl::UnicodeString &word, int32_t,
                                   bool &misspelled) {
        misspelled = !IsKnownWord(word) || word == u"sat";
    };
    TVDWordEnumThread *thread = f.Editor->GetWordEnumThread();
    f.Editor->StartLiveSpelling();
    EXPECT_EQ(f.Editor->GetWordEnumThread(), thread);
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), "0:5+3 0:9+3 1:6+3 1:10+4");

    f.Editor->ClearLiveSpellingResults();
    EXPECT_EQ(f.Editor->GetWordEnumThread(), nullptr);
    EXPECT_EQ(Marks(f), "");
}

TEST(EditorSpelling, NothingStartsWithoutACheckingEvent) {
    test::TEditorFixture f({u"xx"});
    f.Editor->StartLiveSpelling();
    EXPECT_EQ(f.Editor->GetWordEnumThread(), nullptr);
    f.Editor->TypeTextForTesting(u"y");
    EXPECT_EQ(f.Editor->GetWordEnumThread(), nullptr);
}

TEST(EditorSpelling, TheFirstChangeStartsCheckingInAnEditor) {
    test::TEditorFixture f({u"the cta", u"dgo"});
    UseWordList(f);
    f.SetCaret(1, 4);
    f.Editor->TypeTextForTesting(u" a");
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), "0:5+3 1:1+3");
}

TEST(EditorSpelling, MisspeltWordsAreDrawnWithAWavyUnderline) {
    test::TEditorFixture f({u"the cta sat", u"on a mmat"});
    f.Style.GI->DrawGlyphBoxes = true;
    UseWordList(f);
    f.Editor->StartLiveSpelling();
    WaitUntilChecked(f);
    f.Editor->FinishLiveSpelling();
    wbtest::ExpectMatchesGolden(f.Editor->GrabForTesting(gfx::Rect(0, 0, 120, 48)),
                                "vizivodu/editing/live_spelling_marks.png");
}

TEST(EditorSpelling, TypedAndDeletedTextIsCheckedAgain) {
    test::TEditorFixture f({u"the cat", u"on a mat"});
    UseWordList(f);
    f.Editor->StartLiveSpelling();
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), "");

    f.SetCaret(0, 8);
    f.Editor->TypeTextForTesting(u"t sta");
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), "0:5+4 0:10+3");

    // Deleting inside a misspelt word: the item is checked again from the start.
    f.SetCaret(0, 9);
    f.Editor->KeyPressForTesting(ui::VK_BACK);
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), "0:9+3");

    // A new paragraph with a misspelt word, marked once the caret leaves it; then undone.
    f.SetCaret(1, 9);
    f.Editor->KeyPressForTesting(ui::VK_RETURN);
    WaitUntilChecked(f);
    f.Editor->TypeTextForTesting(u"zz");
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), "0:9+3");
    f.Editor->KeyPressForTesting(ui::VK_LEFT);
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), "0:9+3 2:1+2");
    while (f.Editor->UndoAction() != vdutNone) {
        f.Editor->Undo();
    }
    WaitUntilChecked(f);
    EXPECT_EQ(f.Text(), "the cat¶on a mat");
    EXPECT_EQ(Marks(f), "");
}

namespace {

// An edit in a checked item of one paragraph, with the caret at Caret first; the marks once the
// thread has done, and once the caret has left the item's word (an arrow key).
struct TEditCase {
    const char *Name;
    const char16_t *Text;
    int32_t Caret;
    std::function<void(test::TEditorFixture &)> Edit;
    const char *Marks;
    const char *MarksAfterLeaving;
};

void Type(test::TEditorFixture &f, const char16_t *text) {
    f.Editor->TypeTextForTesting(text);
}

const TEditCase EditCases[] = {
    {"a delimiter typed into a misspelt word", u"the catdog", 8,
     [](test::TEditorFixture &f) { Type(f, u" "); }, "", ""},
    // Only the item's unmarked words are checked again, from the edited word's item on.
    {"a delimiter typed into a known word", u"the mat dgo", 7,
     [](test::TEditorFixture &f) { Type(f, u" "); }, "0:5+2 0:8+1 0:10+3", "0:5+2 0:8+1 0:10+3"},
    {"Backspace inside a misspelt word", u"zz cxat qq", 6,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); }, "0:1+2 0:8+2",
     "0:1+2 0:8+2"},
    {"Delete inside a misspelt word", u"zz cxat qq", 5,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); }, "0:1+2 0:8+2",
     "0:1+2 0:8+2"},
    // A word and the spaces after it deleted at once: its mark goes with it.
    {"Ctrl+Backspace over a misspelt word and spaces", u"zz   cat", 6,
     [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK, {ui::ssCtrl}); }, "",
     ""},
    // The word being typed is not marked until the caret leaves it.
    {"a letter typed into a known word", u"the cat sat", 6,
     [](test::TEditorFixture &f) { Type(f, u"x"); }, "", "0:5+4"},
    {"a letter typed before a misspelt word", u"the dgo", 4,
     [](test::TEditorFixture &f) { Type(f, u"x"); }, "0:6+3", "0:1+4 0:6+3"},
    {"a word typed at the end of a checked item", u"the cat", 8,
     [](test::TEditorFixture &f) {
         Type(f, u" ");
         WaitUntilChecked(f);
         Type(f, u"zz");
     },
     "", "0:9+2"},
};

} // namespace

TEST(EditorSpelling, MarksFollowEditsInCheckedItemsAndTheLeftWordIsChecked) {
    for (const TEditCase &c : EditCases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({c.Text});
        UseWordList(f);
        f.Editor->StartLiveSpelling();
        WaitUntilChecked(f);
        f.SetCaret(0, c.Caret);
        c.Edit(f);
        WaitUntilChecked(f);
        EXPECT_EQ(Marks(f), c.Marks) << f.Text();
        f.Editor->KeyPressForTesting(ui::VK_LEFT);
        WaitUntilChecked(f);
        EXPECT_EQ(Marks(f), c.MarksAfterLeaving);
    }
}

// Other changes have the thread check again where they touched the document, with the marks
// there first: Paragraphs, the caret's place, the change, the marks once the thread has done.
TEST(EditorSpelling, ChangesHaveWhatTheyTouchedCheckedAgain) {
    const struct {
        const char *Name;
        std::initializer_list<const char16_t *> Paragraphs;
        int32_t ItemNo, Offs;
        std::function<void(test::TEditorFixture &)> Change;
        const char *Before, *After;
    } cases[] = {
        {"Enter inside a misspelt word",
         {u"the catdog"},
         0,
         8,
         [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); },
         "0:5+6",
         ""},
        {"Backspace joining two paragraphs",
         {u"the ca", u"t zz"},
         1,
         1,
         [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_BACK); },
         "0:5+2 1:1+1 1:3+2",
         "0:9+2"},
        {"Delete joining two paragraphs",
         {u"the ca", u"t zz"},
         0,
         7,
         [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_DELETE); },
         "0:5+2 1:1+1 1:3+2",
         "0:9+2"},
        {"a selection deleted inside a misspelt word",
         {u"the cxat sat"},
         0,
         1,
         [](test::TEditorFixture &f) {
             f.Select(0, 6, 0, 7);
             f.Editor->DeleteSelection();
         },
         "0:5+4",
         ""},
        {"text inserted into a misspelt word",
         {u"the ct sat"},
         0,
         6,
         [](test::TEditorFixture &f) { f.Editor->InsertText(u"a"); },
         "0:5+2",
         ""},
        {"two lines inserted into a misspelt word",
         {u"the ct sat"},
         0,
         6,
         [](test::TEditorFixture &f) { f.Editor->InsertText(u"at\rzz"); },
         "0:5+2",
         "1:1+3"},
        {"an item's text set",
         {u"the cat"},
         0,
         1,
         [](test::TEditorFixture &f) { f.Editor->SetItemTextEd(0, u"zz cat"); },
         "",
         "0:1+2"},
        {"a typed delimiter undone",
         {u"the catdog"},
         0,
         8,
         [](test::TEditorFixture &f) {
             f.Editor->TypeTextForTesting(u" ");
             WaitUntilChecked(f);
             f.Editor->Undo();
         },
         "0:5+6",
         "0:5+6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f(c.Paragraphs);
        UseWordList(f);
        f.Editor->StartLiveSpelling();
        WaitUntilChecked(f);
        EXPECT_EQ(Marks(f), c.Before);
        f.SetCaret(c.ItemNo, c.Offs);
        c.Change(f);
        WaitUntilChecked(f);
        EXPECT_EQ(Marks(f), c.After) << f.Text();
    }
}

// An edit in an item the thread has checked in an earlier walk but not yet in this one: the
// item's marks would no longer fit and the thread would pass it as checked; they go, and the
// thread checks the item whole when it gets there. The check holds the thread in the first item
// until the key asks it to stop.
TEST(EditorSpelling, AnEditAheadOfTheThreadHasTheItemCheckedWhole) {
    test::TEditorFixture f({u"the cat", u"the dgo"});
    UseWordList(f);
    f.Editor->StartLiveSpelling();
    WaitUntilChecked(f);
    ASSERT_EQ(Marks(f), "1:5+3");
    std::atomic<bool> reached{false};
    TCustomViziVoduEdit *editor = f.Editor;
    f.Editor->OnSpellingCheck = [&reached, editor](ui::TComponent *, const rtl::UnicodeString &word,
                                                   int32_t, bool &misspelled) {
        if (word == u"gate" && !reached.exchange(true)) {
            while (editor->GetWordEnumThread()->GetStatus() != TVDWordEnumThread::wsStopRequested) {
                std::this_thread::yield();
            }
        }
        misspelled = !IsKnownWord(word) && word != u"gate";
    };
    f.Editor->SetItemTextEd(0, u"gate");
    while (!reached) {
        ui::Application->ProcessMessages();
        std::this_thread::yield();
    }
    f.SetCaret(1, 5);
    f.Editor->TypeTextForTesting(u"x");
    WaitUntilChecked(f);
    EXPECT_EQ(f.Text(), "gate¶the xdgo");
    EXPECT_EQ(Marks(f), "1:5+4");
}

// The word is checked when the caret leaves it in other ways too: a click, a selection set by
// the program (also of everything), another change.
TEST(EditorSpelling, AnEditedWordIsCheckedWhenTheCaretLeavesIt) {
    const struct {
        const char *Name;
        std::function<void(test::TEditorFixture &)> Leave;
    } cases[] = {
        {"Page Down", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_NEXT); }},
        {"a click",
         [](test::TEditorFixture &f) {
             f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(2, 2));
             f.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(2, 2));
         }},
        {"a selection", [](test::TEditorFixture &f) { f.Select(1, 1, 1, 3); }},
        {"selecting all", [](test::TEditorFixture &f) { f.Editor->SelectAll(); }},
        {"Enter", [](test::TEditorFixture &f) { f.Editor->KeyPressForTesting(ui::VK_RETURN); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditorFixture f({u"the cat", u"on a mat"});
        UseWordList(f);
        f.Editor->StartLiveSpelling();
        WaitUntilChecked(f);
        f.SetCaret(1, 3);
        f.Editor->TypeTextForTesting(u"x");
        WaitUntilChecked(f);
        EXPECT_EQ(Marks(f), "");
        c.Leave(f);
        ui::Application->ProcessMessages();
        WaitUntilChecked(f);
        EXPECT_EQ(Marks(f).substr(0, 5), "1:1+3");
    }
}

// A right click on a misspelt word (the click puts the caret there) opens the menu below the
// word's line, so the suggestions do not cover it; elsewhere the menu opens at the click.
TEST(EditorSpelling, TheContextMenuOpensBelowAMisspeltWordAtTheCaret) {
    test::TEditorFixture f({u"the cta sat", u"on a mat"});
    UseWordList(f);
    f.Editor->StartLiveSpelling();
    WaitUntilChecked(f);
    gfx::TPoint asked{-1, -1};
    f.Editor->OnContextPopup = [&asked](ui::TComponent *, gfx::TPoint p, bool &handled) {
        asked = p;
        handled = true;
    };
    const TVDDrawLineInfo &line = *f.Doc().DrawItems[f.Doc().GetItem(0)->DrawItemNo];
    const int32_t below = line.Top + line.Height - f.Doc().GetVOffs();
    const struct {
        int32_t ItemNo, Offs;
        bool Below;
    } cases[] = {{0, 6, true}, {0, 2, false}, {1, 2, false}};
    for (const auto &c : cases) {
        f.SetCaret(c.ItemNo, c.Offs);
        const gfx::TPoint at{f.Doc().FCustomCaretRect.Left + 1, f.Doc().FCustomCaretRect.Top + 2};
        f.Editor->Perform(ui::WM_RBUTTONUP, 0, ui::MakeLParam(at.X, at.Y));
        EXPECT_EQ(f.Caret(), std::to_string(c.ItemNo) + ":" + std::to_string(c.Offs));
        EXPECT_EQ(asked, (gfx::TPoint{at.X, c.Below ? below : at.Y}))
            << c.ItemNo << ":" << c.Offs << " " << at.Y << " " << below;
    }
}

// The editor stops the thread before each key and lets it go on afterwards; with a document
// long enough that the thread is busy during the keys, the sanitizers see both threads at work.
TEST(EditorSpelling, TypingWhileTheThreadChecksKeepsTheMarksRight) {
    std::vector<std::u16string> paras(400, u"the cta sat on a mmat и кот");
    test::TEditorFixture f({u"start"});
    for (const std::u16string &p : paras) {
        f.Doc().AddNL(p, 0, 0);
    }
    f.Editor->Format();
    UseWordList(f);
    f.Editor->StartLiveSpelling();
    for (int i = 0; i < 40; ++i) {
        f.SetCaret(1 + i * 7, 1);
        f.Editor->TypeTextForTesting(i % 2 ? u"dgo " : u"dog ");
        ui::Application->ProcessMessages();
    }
    WaitUntilChecked(f);
    const std::string afterTyping = Marks(f);
    // The same document checked from scratch gives the same marks.
    for (int32_t i = 0; i < f.Doc().ItemCount(); ++i) {
        f.Doc().GetItem(i)->ClearLiveSpellingResult();
    }
    f.Editor->FinishLiveSpelling();
    f.Editor->StartLiveSpelling();
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), afterTyping);
    f.Editor->FinishLiveSpelling();
    EXPECT_EQ(f.Editor->GetWordEnumThread(), nullptr);
}

TEST(EditorSpelling, DestroyingTheEditorWhileTheThreadChecksEndsItCleanly) {
    auto f = std::make_unique<test::TEditorFixture>(
        std::initializer_list<const char16_t *>{u"the cta sat on a mmat", u"dgo", u"the cat"});
    UseWordList(*f);
    f->Editor->StartLiveSpelling();
    f.reset();
    SUCCEED();
}

// ---- Sub-documents ----

namespace {

// "the cta", a 2 x 2 table, "the mat dgo" with a footnote, a text box and a sidenote on its line,
// and "the cat". Cell (1, 0) holds "in" and a nested 1 x 2 table.
struct TTree {
    test::TEditorFixture F;
    TVDTableItemInfo *Table = nullptr;
    TVDTableItemInfo *Nested = nullptr;
    TVDFootnoteItemInfo *Footnote = nullptr;
    TVDTextBoxItemInfo *TextBox = nullptr;
    TVDSidenoteItemInfo *Sidenote = nullptr;

    TTree() {
        TVDEditVDData &doc = F.Doc();
        doc.Clear();
        doc.AddNL(u"the cta", 0, 0);
        auto table = TVDTableItemInfo::CreateEx(2, 2, &doc);
        Table = table.get();
        test::SetCellText(*Table->GetCells(0, 0), u"the dgo");
        test::SetCellText(*Table->GetCells(0, 1), u"cat");
        TVDTableCellData &outer = *Table->GetCells(1, 0);
        test::SetCellText(outer, u"in");
        auto nested = TVDTableItemInfo::CreateEx(1, 2, &outer);
        Nested = nested.get();
        test::SetCellText(*Nested->GetCells(0, 0), u"mmat");
        test::SetCellText(*Nested->GetCells(0, 1), u"a sat");
        outer.AddItem(u"", std::move(nested));
        test::SetCellText(*Table->GetCells(1, 1), u"on a zz");
        doc.AddItem(u"", std::move(table));
        doc.AddNL(u"the mat dgo", 0, 0);
        Footnote = &test::AddNote<TVDFootnoteItemInfo>(
            doc, [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"the cat sta", 0, 0); });
        TextBox = &test::AddNote<TVDTextBoxItemInfo>(
            doc, [](TVDTextBoxItemInfo &n) { n.GetDocument().AddNL(u"кот xx", 0, 0); });
        Sidenote = &test::AddNote<TVDSidenoteItemInfo>(
            doc, [](TVDSidenoteItemInfo &n) { n.GetDocument().AddNL(u"yy a", 0, 0); });
        doc.AddNL(u"the cat", 0, 0);
        F.Editor->Format();
        doc.UndoList->Clear();
        UseWordList(F);
    }
    // The marks of a cell wherever its items are now (an open cell's are in its editor).
    std::string CellMarks(TVDTableItemInfo &table, int32_t row, int32_t col) {
        return MarksOf(*table.GetCells(row, col)->GetVDData());
    }
    std::string AllMarks() {
        return Marks(F) + " / " + CellMarks(*Table, 0, 0) + " | " + CellMarks(*Table, 0, 1) +
               " | " + CellMarks(*Table, 1, 0) + " [" + CellMarks(*Nested, 0, 0) + " | " +
               CellMarks(*Nested, 0, 1) + "] | " + CellMarks(*Table, 1, 1) + " / " +
               MarksOf(Footnote->GetDocument()) + " | " + MarksOf(TextBox->GetDocument()) + " | " +
               MarksOf(Sidenote->GetDocument());
    }
    TVDTableInplaceEdit *CellEditor() {
        int32_t row = -1, col = -1;
        return Table->GetEditedCell(row, col);
    }
    static void Settle() {
        while (ui::ProcessPostedMessagesForTesting() > 0) {
        }
    }
};

struct EditorSpellingTree : ::testing::Test, TTree {};

const char *const TreeMarks = "0:5+3 2:9+3 / 0:5+3 |  | 0:1+2 [0:1+4 | ] | 0:6+2 / 0:9+3 | 0:5+2 | "
                              "0:1+2";

} // namespace

TEST_F(EditorSpellingTree, CellsNestedTablesAndNotesAreChecked) {
    F.Editor->StartLiveSpelling();
    WaitUntilChecked(F);
    EXPECT_EQ(AllMarks(), TreeMarks);
    // Started again over a tree whose items are all checked: the same marks.
    F.Editor->FinishLiveSpelling();
    F.Editor->StartLiveSpelling();
    WaitUntilChecked(F);
    EXPECT_EQ(AllMarks(), TreeMarks);
}

TEST_F(EditorSpellingTree, AnOpenCellIsCheckedInItsEditor) {
    Table->EditCell(1, 1);
    ASSERT_NE(CellEditor(), nullptr);
    F.Editor->StartLiveSpelling();
    WaitUntilChecked(F);
    EXPECT_EQ(MarksOf(CellEditor()->GetEditVDData()), "0:6+2");
    EXPECT_EQ(AllMarks(), TreeMarks);
    // Closed, the cell has its items and their marks back.
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(MarksOf(*Table->GetCells(1, 1)), "0:6+2");
}

TEST_F(EditorSpellingTree, TypingInACellEditorChecksThereAndTheMarkFollows) {
    F.Editor->StartLiveSpelling();
    WaitUntilChecked(F);
    Table->EditCell(0, 0);
    TVDTableInplaceEdit *editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    TVDEditVDData &cell = editor->GetEditVDData();
    cell.SetSelectionBounds(0, 1, 0, 1);
    // Text typed before the misspelt word moves its mark; a misspelt word typed gets one.
    editor->TypeTextForTesting(u"a zz ");
    Settle();
    WaitUntilChecked(F);
    EXPECT_EQ(test::CellText(cell), "a zz the dgo");
    EXPECT_EQ(MarksOf(cell), "0:3+2 0:10+3");
    // Mended, the word loses its mark.
    cell.SetSelectionBounds(0, 13, 0, 13);
    editor->KeyPressForTesting(ui::VK_BACK);
    editor->KeyPressForTesting(ui::VK_BACK);
    editor->TypeTextForTesting(u"og");
    Settle();
    WaitUntilChecked(F);
    EXPECT_EQ(test::CellText(cell), "a zz the dog");
    EXPECT_EQ(MarksOf(cell), "0:3+2");
    // Undone in the cell editor: the typed words go, the old mark is back.
    while (editor->UndoAction() != vdutNone) {
        editor->Undo();
        Settle();
    }
    WaitUntilChecked(F);
    EXPECT_EQ(test::CellText(cell), "the dgo");
    EXPECT_EQ(MarksOf(cell), "0:5+3");
    Table->CloseInplaceEditor(true);
    WaitUntilChecked(F);
    EXPECT_EQ(AllMarks(), TreeMarks);
}

// The check holds the thread inside a cell until the editor asks it to stop, so the row goes
// while the thread's walk is in that cell (or in a nested table's cell inside the row), with the
// cells kept for undo or freed at once.
TEST(EditorSpelling, ARowDeletedWhileTheThreadIsInItsCell) {
    const struct {
        const char *Name;
        bool InNested;
        bool KeepUndo;
    } cases[] = {
        {"cell, kept for undo", false, true},
        {"cell, freed", false, false},
        {"nested table's cell, kept for undo", true, true},
        {"nested table's cell, freed", true, false},
    };
    std::u16string words = u"gate";
    std::string gateMarks;
    for (int i = 0; i < 200; ++i) {
        words += u" dgo";
        gateMarks += (i ? " 0:" : "0:") + std::to_string(6 + 4 * i) + "+3";
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTree t;
        TCustomViziVoduEdit *editor = t.F.Editor;
        if (!c.KeepUndo) {
            editor->SetUndoLimit(0);
        }
        TVDTableCellData &gate = c.InNested ? *t.Nested->GetCells(0, 1) : *t.Table->GetCells(0, 1);
        test::SetCellText(gate, words);
        editor->Format();
        std::atomic<bool> reached{false};
        editor->OnSpellingCheck = [&reached, editor](ui::TComponent *,
                                                     const rtl::UnicodeString &word, int32_t,
                                                     bool &misspelled) {
            if (word == u"gate" && !reached.exchange(true)) {
                while (editor->GetWordEnumThread()->GetStatus() !=
                       TVDWordEnumThread::wsStopRequested) {
                    std::this_thread::yield();
                }
            }
            misspelled = !IsKnownWord(word) && word != u"gate";
        };
        editor->StartLiveSpelling();
        while (!reached) {
            ui::Application->ProcessMessages();
            std::this_thread::yield();
        }
        ASSERT_TRUE(editor->CanChange());
        t.Table->DeleteRows(c.InNested ? 1 : 0, 1, true);
        editor->Change();
        WaitUntilChecked(t.F);
        ASSERT_EQ(t.Table->GetRowCount(), 1);
        EXPECT_EQ(Marks(t.F), "0:5+3 2:9+3");
        if (c.InNested) {
            EXPECT_EQ(t.CellMarks(*t.Table, 0, 0), "0:5+3");
        } else {
            EXPECT_EQ(t.CellMarks(*t.Table, 0, 1), "0:6+2");
        }
        if (c.KeepUndo) {
            // Back from the undo record, the cell the thread was in is checked again whole. The
            // deletion left a cell open: the control undoes once its posted message closed it.
            editor->Undo();
            while (ui::ProcessPostedMessagesForTesting() > 0) {
            }
            WaitUntilChecked(t.F);
            EXPECT_EQ(t.AllMarks().substr(0, 12), "0:5+3 2:9+3 ");
            EXPECT_EQ(MarksOf(*gate.GetVDData()), gateMarks);
        }
        editor->FinishLiveSpelling();
    }
}

// Opening and closing cell editors moves the cells' items while the thread may be reading them.
TEST(EditorSpelling, CellsOpenedAndClosedWhileTheThreadChecksKeepTheirMarks) {
    test::TEditorFixture f;
    TVDEditVDData &doc = f.Doc();
    doc.Clear();
    doc.AddNL(u"the cta", 0, 0);
    auto made = TVDTableItemInfo::CreateEx(6, 3, &doc);
    TVDTableItemInfo &table = *made;
    std::u16string text;
    for (int i = 0; i < 20; ++i) {
        text += u"the cta sat on a mmat ";
    }
    for (int32_t r = 0; r < 6; ++r) {
        for (int32_t c = 0; c < 3; ++c) {
            test::SetCellText(*table.GetCells(r, c), text);
        }
    }
    doc.AddItem(u"", std::move(made));
    doc.AddNL(u"dgo", 0, 0);
    f.Editor->Format();
    UseWordList(f);
    f.Editor->StartLiveSpelling();
    for (int i = 0; i < 36; ++i) {
        table.EditCell((i * 5) % 6, i % 3);
        ui::Application->ProcessMessages();
        if (i % 4 == 3) {
            table.CloseInplaceEditor(true);
        }
    }
    table.CloseInplaceEditor(true);
    WaitUntilChecked(f);
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        expected += (i ? " 0:" : "0:") + std::to_string(5 + 22 * i) +
                    "+3 0:" + std::to_string(18 + 22 * i) + "+4";
    }
    for (int32_t r = 0; r < 6; ++r) {
        for (int32_t c = 0; c < 3; ++c) {
            EXPECT_EQ(MarksOf(*table.GetCells(r, c)), expected) << r << "," << c;
        }
    }
    EXPECT_EQ(Marks(f), "0:5+3 2:1+3");
    f.Editor->FinishLiveSpelling();
}

TEST_F(EditorSpellingTree, MisspeltWordsInACellAreDrawnWithAWavyUnderline) {
    F.Style.GI->DrawGlyphBoxes = true;
    F.Editor->StartLiveSpelling();
    WaitUntilChecked(F);
    F.Editor->FinishLiveSpelling();
    int32_t left = 0, top = 0;
    F.Doc().GetItemClientCoords(1, left, top);
    // The table without the line above it, whose mark ends at the table's top.
    wbtest::ExpectMatchesGolden(
        F.Editor->GrabForTesting(gfx::Rect(left, top + 3, left + 380, top + 80)),
        "vizivodu/editing/live_spelling_cell_marks.png");
}

TEST(EditorSpelling, DestroyingTheEditorWithAnOpenCellWhileTheThreadChecksEndsItCleanly) {
    auto t = std::make_unique<TTree>();
    std::u16string text;
    for (int i = 0; i < 50; ++i) {
        text += u"the cta sat on a mmat ";
    }
    test::SetCellText(*t->Table->GetCells(1, 1), text);
    t->F.Editor->Format();
    t->Table->EditCell(1, 1);
    ASSERT_NE(t->CellEditor(), nullptr);
    t->F.Editor->StartLiveSpelling();
    t.reset();
    SUCCEED();
}

// Links whose text is a web or e-mail address and text in a symbol font are never checked; a
// link of other text is.
TEST(EditorSpelling, AddressLinksAndSymbolFontTextAreNeverChecked) {
    test::TEditorFixture f({u"the cta"});
    const int32_t jump = f.Style.GetTextStyles().GetCount();
    f.Style.GetTextStyles().Add().SetJump(true);
    f.Style.GetTextStyles().GetItem(jump).SetUnicode(true);
    const int32_t sym = f.Style.GetTextStyles().GetCount();
    f.Style.GetTextStyles().Add().SetCharset(2);
    f.Doc().AddNLWTag(u"http://www.xqz.com/cta", jump, 0, {});
    f.Doc().AddNLWTag(u"xqz@cta.com", jump, -1, {});
    f.Doc().AddNLATag("qqq zzz", sym, 0, {});
    f.Doc().AddNLWTag(u"xqz.cta", jump, 0, {});
    f.Editor->Format();
    UseWordList(f);
    f.Editor->StartLiveSpelling();
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), "0:5+3 4:1+3 4:5+3");
}

namespace {

// Each item's first draw item.
std::string DrawItemNos(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        out.append(std::to_string(doc.GetItem(i)->DrawItemNo)).append(" ");
    }
    return out;
}

} // namespace

// An Enter near the top of a long document leaves the draw-item numbers of the items below it to
// be made as the items are read. The thread starts reading those items a pause after the key;
// this thread then reads them too, with no lock between the two (the thread sanitizer reports
// both making the numbers), and an item moved by both names the next item's draw item.
TEST(EditorSpelling, AnEditsPendingDrawItemNumbersAreMadeBeforeTheThreadReads) {
    test::TEditorFixture f({u"the cat"});
    for (int32_t i = 0; i < 3000; ++i) {
        f.Doc().AddNL(u"the cat sat on the mat and the dog sat on a mat", 0, 0);
    }
    f.Editor->Format();
    UseWordList(f);
    f.Editor->StartLiveSpelling();
    WaitUntilChecked(f);
    for (int k = 0; k < 6; ++k) {
        f.SetCaret(2 + k, 4);
        f.Editor->KeyPressForTesting(ui::VK_RETURN);
        std::this_thread::sleep_for(std::chrono::milliseconds(55 + 10 * k));
        int64_t sum = 0;
        for (int32_t i = f.Doc().ItemCount() - 1; i >= 0; i -= 100) {
            sum += f.Doc().GetItem(i)->DrawItemNo;
        }
        EXPECT_GT(sum, 0);
        ui::Application->ProcessMessages();
    }
    WaitUntilChecked(f);
    const std::string afterKeys = DrawItemNos(f.Doc());
    f.Editor->Format();
    EXPECT_EQ(DrawItemNos(f.Doc()), afterKeys);
}
