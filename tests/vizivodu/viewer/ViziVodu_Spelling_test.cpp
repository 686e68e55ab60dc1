// Live spelling in a viewer that is no editor: with OnSpellingCheck set it runs the thread of the
// class WordEnumThreadClass names over a test word list and marks the misspelt words; a word
// made known loses its marks, clearing ends the thread and takes every mark away, and a viewer
// freed while its thread checks ends the thread before its document goes.
#include "vizivodu/viewer/VDWordEnumThread.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/viewer/SpellingTestSupport.h"
#include "vizivodu/document/VDWordPainter.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

using namespace vizivodu;

namespace {

// Words outside this list are misspelt; the spelling thread reads only this constant list.
bool IsKnownWord(const rtl::UnicodeString &word) {
    static const std::set<rtl::UnicodeString> known = {u"the", u"sat", u"on", u"mat"};
    return known.count(word) > 0;
}

// The marks of every item as "item:start+length" (1-based start), in document order.
std::string Marks(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        const TCustomVDItemInfo &item = *doc.GetItem(i);
        for (int32_t k = 0; item.WordPaintList && k < item.WordPaintList->Count(); ++k) {
            const TVDWordPainter &p = item.WordPaintList->Get(k);
            out += (out.empty() ? "" : " ") + std::to_string(i) + ":" +
                   std::to_string(p.StartOffs) + "+" + std::to_string(p.Length);
        }
    }
    return out;
}

class ViewerSpelling : public ::testing::Test {
protected:
    ViewerSpelling() : Form(nullptr) {
        Style.GetTextStyles().GetItem(0).SetUnicode(true);
        View = new TViziVodu(&Form);
        View->SetStyle(&Style);
        View->SetBounds(0, 0, 300, 200);
        View->SetParent(&Form);
        View->AddNL(u"the cta sat", 0, 0);
        View->AddNL(u"dgo on mat", 0, 0);
        View->Format();
    }

    void UseWordList() {
        View->OnSpellingCheck = [](ui::TComponent *, const rtl::UnicodeString &word, int32_t,
                                   bool &misspelled) { misspelled = !IsKnownWord(word); };
    }

    void WaitUntilChecked() { test::WaitUntilSpellingChecked(*View); }

    test::TLayoutStyle Style;
    ui::TForm Form;
    TViziVodu *View;
};

} // namespace

TEST_F(ViewerSpelling, AViewerWithACheckMarksTheMisspeltWords) {
    // Without a check nothing starts.
    View->StartLiveSpelling();
    EXPECT_EQ(View->GetWordEnumThread(), nullptr);
    UseWordList();
    View->StartLiveSpelling();
    WaitUntilChecked();
    EXPECT_EQ(Marks(View->GetVDData()), "0:5+3 1:1+3");
    EXPECT_EQ(View->GetRootWordEnumThread(), View->GetWordEnumThread());
    // A word added to the user's dictionary loses its marks everywhere.
    View->LiveSpellingValidateWord(u"cta");
    EXPECT_EQ(Marks(View->GetVDData()), "1:1+3");
    // Starting again checks anew.
    View->StartLiveSpelling();
    WaitUntilChecked();
    EXPECT_EQ(Marks(View->GetVDData()), "0:5+3 1:1+3");
    View->ClearLiveSpellingResults();
    EXPECT_EQ(View->GetWordEnumThread(), nullptr);
    EXPECT_EQ(Marks(View->GetVDData()), "");
}

TEST_F(ViewerSpelling, TheThreadIsOfTheClassTheLibraryNames) {
    static int made = 0;
    made = 0;
    const TVDWordEnumThreadClass saved = WordEnumThreadClass;
    const rtl::TScopeExit restore([saved]() noexcept { WordEnumThreadClass = saved; });
    WordEnumThreadClass = [] {
        ++made;
        return std::make_unique<TVDWordEnumThread>();
    };
    UseWordList();
    View->StartLiveSpelling();
    WaitUntilChecked();
    // A running thread starts over: no second one is made.
    View->StartLiveSpelling();
    WaitUntilChecked();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Marks(View->GetVDData()), "0:5+3 1:1+3");
}

namespace {

// A spelling thread that tells when its walk has ended; the one made last is Current.
std::atomic<bool> WatchedThreadEnded{false};
std::atomic<TVDWordEnumThread *> CurrentWatchedThread{nullptr};

class TWatchedThread : public TVDWordEnumThread {
protected:
    void Execute() override {
        TVDWordEnumThread::Execute();
        WatchedThreadEnded = true;
    }
};

} // namespace

// A viewer freed while its thread checks ends the thread first: the check, held inside the
// thread's walk, is let go only by the viewer's request to stop, the thread has ended when the
// viewer is gone, and it asks about no word afterwards.
TEST_F(ViewerSpelling, AViewerFreedWhileCheckingEndsItsThread) {
    const TVDWordEnumThreadClass saved = WordEnumThreadClass;
    const rtl::TScopeExit restore([saved]() noexcept { WordEnumThreadClass = saved; });
    WatchedThreadEnded = false;
    WordEnumThreadClass = [] {
        auto thread = std::make_unique<TWatchedThread>();
        CurrentWatchedThread = thread.get();
        return std::unique_ptr<TVDWordEnumThread>(std::move(thread));
    };
    View->AddNL(u"gate", 0, 0);
    for (int i = 0; i < 50; ++i) {
        View->AddNL(u"the cta sat", 0, 0);
    }
    View->Format();
    std::atomic<bool> reached{false}, stopAsked{false}, freed{false}, askedWhenFreed{false};
    View->OnSpellingCheck = [&](ui::TComponent *, const rtl::UnicodeString &word, int32_t,
                                bool &misspelled) {
        askedWhenFreed = askedWhenFreed || freed;
        if (word == u"gate" && !reached.exchange(true)) {
            // Bounded, so that a viewer that never asks fails instead of hanging; by a time
            // that a loaded machine meets, not by a count of naps.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!stopAsked && std::chrono::steady_clock::now() < deadline) {
                stopAsked =
                    CurrentWatchedThread.load()->GetStatus() == TVDWordEnumThread::wsStopRequested;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        misspelled = !IsKnownWord(word);
    };
    View->StartLiveSpelling();
    while (!reached) {
        ui::Application->ProcessMessages();
        std::this_thread::yield();
    }
    delete View;
    View = nullptr;
    freed = true;
    EXPECT_TRUE(stopAsked);
    EXPECT_TRUE(WatchedThreadEnded);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(askedWhenFreed);
}
