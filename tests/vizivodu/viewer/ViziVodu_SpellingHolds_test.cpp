// Holding the live-spelling thread returns as soon as the thread has stopped, whatever it waited
// for: the threads here pause a day after typing, so a hold that waits out a pause never ends.
#include "vizivodu/viewer/VDWordEnumThread.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/viewer/SpellingTestSupport.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// Every spelling thread made meanwhile pauses a day after an edit.
class TDayLongPauses {
public:
    TDayLongPauses()
        : FSaved(std::exchange(WordEnumThreadClass, [] {
              return std::make_unique<TVDWordEnumThread>(std::chrono::hours(24));
          })) {}
    ~TDayLongPauses() { WordEnumThreadClass = FSaved; }
    TDayLongPauses(const TDayLongPauses &) = delete;
    TDayLongPauses &operator=(const TDayLongPauses &) = delete;

private:
    TVDWordEnumThreadClass FSaved;
};

void AddParagraphs(TCustomViziVodu &view, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        view.AddNL(i % 3 == 0 ? u"the cta sat" : u"on a mmat the cat", 0, 0);
    }
}

void WaitForStatus(TVDWordEnumThread &thread, int32_t status) {
    while (thread.GetStatus() != status) {
        ui::Application->ProcessMessages();
        std::this_thread::yield();
    }
}

struct THold {
    const char *Name;
    std::function<void(TViziVoduEdit &)> Make;
};

// Each stops the thread and waits for its answer.
const THold Holds[] = {
    {"FinishLiveSpelling", [](TViziVoduEdit &e) { e.FinishLiveSpelling(); }},
    {"ClearLiveSpellingResults", [](TViziVoduEdit &e) { e.ClearLiveSpellingResults(); }},
    {"StartLiveSpelling again", [](TViziVoduEdit &e) { e.StartLiveSpelling(); }},
};

} // namespace

// A typed key starts the pause; a change in the application's undo group then stops the thread,
// which answers and waits for work until the group ends. A hold that waits for the thread's
// answer meanwhile waited for the pause to run out: the stop it asked for did not wake the thread.
TEST(SpellingHolds, RegressionAHoldWhileTheThreadWaitsForWorkDoesNotWaitOutThePause) {
    const TDayLongPauses pauses;
    for (const THold &hold : Holds) {
        SCOPED_TRACE(hold.Name);
        TSpellingControl f(true);
        TViziVoduEdit &editor = *f.Editor();
        AddParagraphs(editor, 30);
        editor.Format();
        CheckAgainstTheWordList(editor);
        editor.StartLiveSpelling();
        f.WaitUntilChecked();
        editor.TypeTextForTesting(u"x");
        editor.BeginUndoGroup(vdutInsert);
        editor.SetUndoGroupMode(true);
        editor.InsertTextW(u"y");
        WaitForStatus(*editor.GetWordEnumThread(), TVDWordEnumThread::wsStopped);

        hold.Make(editor);

        editor.SetUndoGroupMode(false);
        editor.FinishLiveSpelling();
    }
}

// An application's changes one after another: each lets the thread go on and the next stops it
// again, often before the thread has woken up to go on.
TEST(SpellingHolds, RegressionChangesOneAfterAnotherDoNotWaitOutThePause) {
    const TDayLongPauses pauses;
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "viewer");
        TSpellingControl f(editor);
        TCustomViziVodu &view = *f.View;
        AddParagraphs(view, 100);
        view.Format();
        CheckAgainstTheWordList(view);
        view.StartLiveSpelling();
        for (int round = 0; round < 10; ++round) {
            view.DeleteParas(0, 49);
            AddParagraphs(view, 50);
            view.Format();
        }
        f.WaitUntilChecked();
        EXPECT_EQ(MarksOfTheTree(view.GetVDData()), MarksOfAFreshCheck(view.GetVDData()));
        view.FinishLiveSpelling();
    }
}
