// TThread on std::thread; calls handed to the user-interface thread wait in one queue that the
// Qt event loop drains.
#include "platform/ui/Thread.h"

#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>

namespace ui {

namespace {

// Static initialisation runs on the thread that starts the program: the user-interface thread.
const std::thread::id MainThreadId = std::this_thread::get_id();

struct TPendingCall {
    const std::function<void()> *Call = nullptr;
    bool Done = false;
    bool Failed = false;
    rtl::UnicodeString Error;
};

struct TSyncQueue {
    std::mutex Lock;
    std::condition_variable Ran;
    std::deque<TPendingCall *> Calls;
};

TSyncQueue &SyncQueue() {
    static TSyncQueue queue;
    return queue;
}

// Wakes the event loop to drain the queue. The wake-up is a plain event that Qt allocates
// nothing for on the waking thread and frees itself, so that everything handed between the
// threads passes our own lock (a queued functor would be made on one thread and freed on the
// other, through Qt's lock, which the thread sanitizer does not see).
class TSyncWaker : public QObject {
public:
    // Any event it gets on the user-interface thread drains the queue. The event itself is not
    // read: it was made on the waking thread.
    bool event(QEvent *) override {
        if (std::this_thread::get_id() == MainThreadId) {
            TThread::CheckSynchronize();
        }
        return true;
    }
};

// The waker lives on the user-interface thread, whichever thread asks first.
QObject *Waker(QCoreApplication &app) {
    static TSyncWaker *waker = [&app] {
        auto *w = new TSyncWaker; // lives with the program
        w->moveToThread(app.thread());
        return w;
    }();
    return waker;
}

void RunPending(TPendingCall &pending) {
    try {
        (*pending.Call)();
    } catch (const rtl::Exception &e) {
        pending.Failed = true;
        pending.Error = e.Message();
    } catch (...) {
        // The waiting thread must always be released; it reports the failure itself.
        pending.Failed = true;
        pending.Error = u"Synchronized call failed";
    }
}

} // namespace

TThread::TThread(bool createSuspended) {
    if (!createSuspended) {
        Resume();
    }
}

TThread::~TThread() {
    if (!FStarted) {
        return;
    }
    Terminate();
    WaitFor();
}

void TThread::Resume() {
    std::lock_guard<std::mutex> guard(FLock);
    FSuspended = false;
    if (!FStarted) {
        FStarted = true;
        FThread = std::thread([this] { Run(); });
    }
    FWake.notify_all();
}

void TThread::Suspend() {
    std::lock_guard<std::mutex> guard(FLock);
    FSuspended = true;
}

bool TThread::GetSuspended() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FSuspended || !FStarted;
}

void TThread::Terminate() {
    std::lock_guard<std::mutex> guard(FLock);
    FTerminated = true;
    FWake.notify_all();
}

bool TThread::Terminated() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FTerminated;
}

bool TThread::Finished() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FFinished;
}

void TThread::WaitFor() {
    {
        std::unique_lock<std::mutex> lock(FLock);
        if (!FStarted) {
            return;
        }
        const bool onMain = IsMainThread();
        while (!FFinished) {
            if (onMain) {
                lock.unlock();
                CheckSynchronize();
                lock.lock();
            }
            FWake.wait_for(lock, std::chrono::milliseconds(onMain ? 2 : 50));
        }
    }
    if (FThread.joinable()) {
        FThread.join();
    }
}

void TThread::Run() {
    try {
        Execute();
    } catch (const rtl::Exception &) {
        // A failing thread ends; its owner sees it finished.
    }
    std::lock_guard<std::mutex> guard(FLock);
    FFinished = true;
    FWake.notify_all();
}

void TThread::ParkWhileSuspended() {
    std::unique_lock<std::mutex> lock(FLock);
    FWake.wait(lock, [this] { return !FSuspended || FTerminated; });
}

void TThread::Synchronize(const std::function<void()> &call) {
    if (IsMainThread()) {
        call();
        return;
    }
    TPendingCall pending;
    pending.Call = &call;
    TSyncQueue &queue = SyncQueue();
    {
        std::lock_guard<std::mutex> guard(queue.Lock);
        queue.Calls.push_back(&pending);
    }
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QCoreApplication::postEvent(Waker(*app), new QEvent(QEvent::User));
    }
    std::unique_lock<std::mutex> lock(queue.Lock);
    queue.Ran.wait(lock, [&pending] { return pending.Done; });
    if (pending.Failed) {
        throw rtl::Exception(pending.Error);
    }
}

bool TThread::CheckSynchronize() {
    if (!IsMainThread()) {
        return false;
    }
    TSyncQueue &queue = SyncQueue();
    bool ran = false;
    for (;;) {
        TPendingCall *pending = nullptr;
        {
            std::lock_guard<std::mutex> guard(queue.Lock);
            if (queue.Calls.empty()) {
                break;
            }
            pending = queue.Calls.front();
            queue.Calls.pop_front();
        }
        RunPending(*pending);
        ran = true;
        std::lock_guard<std::mutex> guard(queue.Lock);
        pending->Done = true;
        queue.Ran.notify_all();
    }
    return ran;
}

bool TThread::IsMainThread() {
    return std::this_thread::get_id() == MainThreadId;
}

} // namespace ui
