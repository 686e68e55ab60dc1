// TThread: calls handed to the user-interface thread run there and release the waiting thread,
// whether the event loop or a waiting owner runs them; suspending parks the thread only where
// its loop allows; a thread blocked in Synchronize can still be finished.
#include "platform/ui/Thread.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace ui;

namespace {

// Counts its loop rounds; each round parks first, then hands one call to the UI thread.
class TCountingThread : public TThread {
public:
    TCountingThread() : TThread(true) {}
    ~TCountingThread() override {
        Terminate();
        WaitFor();
    }
    std::atomic<int> Rounds{0};
    std::vector<bool> RanOnMain; // written only on the UI thread
    bool SyncFailedWithMessage = false;
    bool ThrowInSync = false;

protected:
    void Execute() override {
        while (!Terminated()) {
            ParkWhileSuspended();
            if (Terminated()) {
                break;
            }
            try {
                Synchronize([this] {
                    RanOnMain.push_back(IsMainThread());
                    if (ThrowInSync) {
                        throw rtl::Exception(std::string_view("refused"));
                    }
                });
            } catch (const rtl::Exception &e) {
                SyncFailedWithMessage = e.Message() == u"refused";
                Suspend();
            }
            ++Rounds;
        }
    }
};

// Runs the UI thread's side until pred holds; the bound only keeps a broken build from hanging.
// It is a time, not a count of rounds: on a loaded machine the thread may not run for
// thousands of yields.
template <class Pred> bool PumpUntil(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
        TThread::CheckSynchronize();
        std::this_thread::yield();
    }
    return pred();
}

// Runs the UI thread's side for a while, giving a thread that should stay parked the chance to
// show it does not.
void PumpAWhile() {
    for (int i = 0; i < 20000; ++i) {
        TThread::CheckSynchronize();
        std::this_thread::yield();
    }
}

} // namespace

TEST(Thread, ACreatedSuspendedThreadRunsNothingUntilResumed) {
    TCountingThread t;
    EXPECT_TRUE(t.GetSuspended());
    EXPECT_FALSE(TThread::CheckSynchronize());
    EXPECT_EQ(t.Rounds, 0);
    t.Resume();
    ASSERT_TRUE(PumpUntil([&] { return t.Rounds >= 3; }));
    t.Suspend();
    t.Terminate();
    t.WaitFor();
    ASSERT_FALSE(t.RanOnMain.empty());
    for (bool onMain : t.RanOnMain) {
        EXPECT_TRUE(onMain);
    }
}

TEST(Thread, TheEventLoopRunsSynchronizedCalls) {
    Application->ProcessMessages(); // the Qt application exists before the thread asks
    TCountingThread t;
    t.Resume();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (t.Rounds < 2 && std::chrono::steady_clock::now() < deadline) {
        Application->ProcessMessages();
    }
    EXPECT_GE(t.Rounds, 2);
}

TEST(Thread, ASuspendedThreadParksAtItsLoopAndResumes) {
    TCountingThread t;
    t.Resume();
    ASSERT_TRUE(PumpUntil([&] { return t.Rounds >= 1; }));
    t.Suspend();
    // At most the round in progress completes; afterwards nothing asks for the UI thread.
    PumpAWhile();
    const int parkedAt = t.Rounds;
    PumpAWhile();
    EXPECT_EQ(t.Rounds, parkedAt);
    t.Resume();
    EXPECT_TRUE(PumpUntil([&] { return t.Rounds > parkedAt; }));
}

TEST(Thread, AFailingSynchronizedCallReachesTheThreadAsAnException) {
    TCountingThread t;
    t.ThrowInSync = true;
    t.Resume();
    ASSERT_TRUE(PumpUntil([&] { return t.Rounds >= 1; }));
    EXPECT_TRUE(t.SyncFailedWithMessage);
}

TEST(Thread, FinishingAThreadBlockedInSynchronizeDoesNotDeadlock) {
    auto t = std::make_unique<TCountingThread>();
    t->Resume();
    // The thread is now blocked in Synchronize, as nobody runs the queue; the destructor's
    // WaitFor on the UI thread must run it.
    t.reset();
    EXPECT_FALSE(TThread::CheckSynchronize());
}
