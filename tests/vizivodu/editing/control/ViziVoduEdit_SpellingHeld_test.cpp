// Live spelling while a key's handler changes the document: the handler runs inside the key's
// change, so the spelling thread stays held until the key's own change is over, whether the
// handler's change would have started the thread or let it go on; a key the handler swallows
// lets the thread go on at once.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/viewer/SpellingTestSupport.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

using namespace vizivodu;

namespace {

// The first key's handler types text of its own and notes whether the thread was working when
// that typing was over; it then leaves the thread time to walk the document (as a slow handler
// would) before the key itself is typed.
struct THeldTestTyping {
    rtl::UnicodeString Inner;
    bool SwallowKey = false;
    bool Ran = false;
    bool ThreadWorkingAfterInner = false;

    void Arm(test::TEditorFixture &f) {
        f.Editor->OnKeyPress = [this, &f](ui::TComponent *, char16_t &key) {
            if (Ran) {
                return;
            }
            Ran = true;
            f.Editor->TypeTextForTesting(Inner);
            const TVDWordEnumThread *t = f.Editor->GetWordEnumThread();
            ThreadWorkingAfterInner = t && t->GetStatus() == TVDWordEnumThread::wsWorking;
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            if (SwallowKey) {
                key = 0;
            }
        };
    }
};

std::string HeldTestText(test::TEditorFixture &f) {
    std::string out;
    for (int32_t i = 0; i < f.Doc().ItemCount(); ++i) {
        for (char16_t ch : f.Doc().GetItemTextW(i)) {
            out += static_cast<char>(ch);
        }
        out += '|';
    }
    return out;
}

} // namespace

// The handler's typing is the first change: it would start the thread.
TEST(EditorSpellingHeld, AHandlersFirstChangeDoesNotStartTheThreadBeforeTheKey) {
    test::TEditorFixture f({u"the cat"});
    for (int i = 0; i < 300; ++i) {
        f.Doc().AddNL(u"the cta sat dgo the cat", 0, 0);
    }
    f.Editor->Format();
    test::CheckAgainstTheWordList(*f.Editor);
    f.SetCaret(0, 8);
    THeldTestTyping typing{u" dgo"};
    typing.Arm(f);
    f.Editor->TypeTextForTesting(u"x");
    EXPECT_FALSE(typing.ThreadWorkingAfterInner);
    test::WaitUntilSpellingChecked(*f.Editor);
    EXPECT_EQ(HeldTestText(f).substr(0, 13), "the cat dgox|");
    f.Editor->FinishLiveSpelling();
}

// The thread runs already: the handler's typing would let it go on.
TEST(EditorSpellingHeld, AHandlersChangeDoesNotLetARunningThreadGoOnBeforeTheKey) {
    test::TEditorFixture f({u"the cat"});
    for (int i = 0; i < 300; ++i) {
        f.Doc().AddNL(u"the cta sat dgo the cat", 0, 0);
    }
    f.Editor->Format();
    test::CheckAgainstTheWordList(*f.Editor);
    f.Editor->StartLiveSpelling();
    test::WaitUntilSpellingChecked(*f.Editor);
    f.SetCaret(0, 8);
    THeldTestTyping typing{u" sat"};
    typing.Arm(f);
    f.Editor->TypeTextForTesting(u"s");
    EXPECT_FALSE(typing.ThreadWorkingAfterInner);
    test::WaitUntilSpellingChecked(*f.Editor);
    EXPECT_EQ(HeldTestText(f).substr(0, 13), "the cat sats|");
    f.Editor->FinishLiveSpelling();
}

// The key itself is swallowed after the handler's change: nothing else lets the thread go on.
TEST(EditorSpellingHeld, AKeySwallowedAfterItsHandlersChangeLetsTheThreadGoOn) {
    test::TEditorFixture f({u"the cat"});
    test::CheckAgainstTheWordList(*f.Editor);
    f.Editor->StartLiveSpelling();
    test::WaitUntilSpellingChecked(*f.Editor);
    f.SetCaret(0, 8);
    THeldTestTyping typing{u" dgo"};
    typing.SwallowKey = true;
    typing.Arm(f);
    f.Editor->TypeTextForTesting(u"x");
    EXPECT_FALSE(typing.ThreadWorkingAfterInner);
    EXPECT_EQ(HeldTestText(f), "the cat dgo|");
    test::WaitUntilSpellingChecked(*f.Editor);
    f.Editor->FinishLiveSpelling();
}

// A key's handler that selects text leaves the key to delete the selection before it types, a
// change whose end lets the thread go on: the key's typing, still to come, must find it held
// again.
TEST(EditorSpellingHeld, AKeyTypingOverItsHandlersSelectionTypesWithTheThreadHeld) {
    test::TEditorFixture f({u"the cta sat"});
    test::CheckAgainstTheWordList(*f.Editor);
    f.Editor->StartLiveSpelling();
    test::WaitUntilSpellingChecked(*f.Editor);
    f.SetCaret(0, 1);
    f.Editor->OnKeyPress = [&f](ui::TComponent *, char16_t &) { f.Select(0, 5, 0, 8); };
    bool workingWhileTyping = true;
    f.Editor->SetOnItemTextEdit([&](TCustomViziVoduEdit *, const TVDRawByteString &,
                                    TCustomVDData &, int32_t, TVDTag &, int32_t &) {
        const TVDWordEnumThread *t = f.Editor->GetWordEnumThread();
        workingWhileTyping = t && t->GetStatus() == TVDWordEnumThread::wsWorking;
    });
    f.Editor->TypeTextForTesting(u"x");
    EXPECT_FALSE(workingWhileTyping);
    EXPECT_EQ(HeldTestText(f), "the x sat|");
    test::WaitUntilSpellingChecked(*f.Editor);
    EXPECT_EQ(test::DocumentMarks(f.Doc()), "0:5+1");
    f.Editor->FinishLiveSpelling();
}

// An application's selection handler that starts or restarts live spelling while an insertion
// deselects: the insertion's undo group holds the thread, which may go on only once the
// insertion is over.
TEST(EditorSpellingHeld, AStartAskedByAHandlerInsideAnInsertionWaitsForItsEnd) {
    const std::pair<const char *, std::function<void(TViziVoduEdit &)>> asks[] = {
        {"StartLiveSpelling", [](TViziVoduEdit &e) { e.StartLiveSpelling(); }},
        {"RestartLiveSpellingCheck", [](TViziVoduEdit &e) { e.RestartLiveSpellingCheck(); }},
    };
    for (const auto &[name, ask] : asks) {
        SCOPED_TRACE(name);
        test::TEditorFixture f({u"the cta sat"});
        test::CheckAgainstTheWordList(*f.Editor);
        f.Editor->StartLiveSpelling();
        test::WaitUntilSpellingChecked(*f.Editor);
        f.Select(0, 5, 0, 8);
        bool asked = false, workingAfterAsk = true;
        f.Editor->OnSelect = [&, ask = ask](ui::TComponent *) {
            if (!std::exchange(asked, true)) {
                ask(*f.Editor);
                const TVDWordEnumThread *t = f.Editor->GetWordEnumThread();
                workingAfterAsk = t && t->GetStatus() == TVDWordEnumThread::wsWorking;
            }
        };
        f.Editor->InsertText(u"dgo");
        f.Editor->OnSelect = nullptr;
        EXPECT_TRUE(asked);
        EXPECT_FALSE(workingAfterAsk);
        EXPECT_EQ(HeldTestText(f), "the dgo sat|");
        test::WaitUntilSpellingChecked(*f.Editor);
        EXPECT_EQ(test::DocumentMarks(f.Doc()), "0:5+3");
        f.Editor->FinishLiveSpelling();
    }
}

// An application's caret handler that ends live spelling (clearing the document does) as an
// open cell closes: the closing, which had paused the thread, let the freed thread go on.
TEST(EditorSpellingHeld, AHandlerThatEndsLiveSpellingAsACellClosesLeavesTheFreedThreadAlone) {
    const std::pair<const char *, std::function<void(TViziVoduEdit &)>> ends[] = {
        {"FinishLiveSpelling", [](TViziVoduEdit &e) { e.FinishLiveSpelling(); }},
        {"Clear", [](TViziVoduEdit &e) { e.Clear(); }},
    };
    for (const auto &[name, end] : ends) {
        SCOPED_TRACE(name);
        test::TInplaceFixture t;
        test::CheckAgainstTheWordList(*t.F.Editor);
        t.F.Editor->StartLiveSpelling();
        test::WaitUntilSpellingChecked(*t.F.Editor);
        t.Table->EditCell(0, 0);
        t.Settle();
        ASSERT_NE(t.Editor(), nullptr);
        bool ended = false;
        t.F.Editor->OnCaretMove = [&, end = end](ui::TComponent *) {
            if (!std::exchange(ended, true)) {
                end(*t.F.Editor);
            }
        };
        t.Table->CloseInplaceEditor(true);
        t.Settle();
        t.F.Editor->OnCaretMove = nullptr;
        EXPECT_TRUE(ended);
        EXPECT_EQ(t.F.Editor->GetWordEnumThread(), nullptr);
    }
}
