// TThread on std::thread; calls handed to the user-interface thread wait in one queue that the
// Qt event loop drains.
#include "platform/ui/Thread.h"

#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QMetaObject>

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

void TThread::Sleep(uint32_t ms) {
    std::unique_lock<std::mutex> lock(FLock);
    FWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FTerminated; });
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
        QMetaObject::invokeMethod(
            app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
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
