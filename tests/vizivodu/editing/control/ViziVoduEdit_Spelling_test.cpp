// Live spelling in the editor: a test word list marks the misspelt words with the wavy
// underline, the thread follows typing and deletion, undo, and stops and finishes cleanly while
// the user types.
#include "vizivodu/editing/control/VDWordEnumThread.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/support/GoldenImage.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/editing/VDWordPainter.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <set>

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
    TVDWordEnumThread *t = f.Editor->GetWordEnumThread();
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 200000 && !t->IdleForTesting(); ++i) {
        ui::Application->ProcessMessages();
        std::this_thread::yield();
    }
    ASSERT_TRUE(t->IdleForTesting());
}

// The marks of every item as "item:start+length" (1-based start), in document order.
std::string Marks(test::TEditorFixture &f) {
    std::string out;
    for (int32_t i = 0; i < f.Doc().ItemCount(); ++i) {
        const TCustomVDItemInfo &item = *f.Doc().GetItem(i);
        if (!item.WordPaintList) {
            continue;
        }
        for (int32_t k = 0; k < item.WordPaintList->Count(); ++k) {
            const TVDWordPainter &p = item.WordPaintList->Get(k);
            out += (out.empty() ? "" : " ") + std::to_string(i) + ":" +
                   std::to_string(p.StartOffs) + "+" + std::to_string(p.Length);
        }
    }
    return out;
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

    // A new paragraph with a misspelt word, then undone.
    f.SetCaret(1, 9);
    f.Editor->KeyPressForTesting(ui::VK_RETURN);
    f.Editor->TypeTextForTesting(u"zz");
    WaitUntilChecked(f);
    EXPECT_EQ(Marks(f), "0:9+3 2:1+2");
    while (f.Editor->UndoAction() != vdutNone) {
        f.Editor->Undo();
    }
    WaitUntilChecked(f);
    EXPECT_EQ(f.Text(), "the cat¶on a mat");
    EXPECT_EQ(Marks(f), "");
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
