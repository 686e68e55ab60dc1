// TThread: a background thread that hands calls to the user-interface thread (Synchronize) and
// parks at the points its own loop chooses while suspended.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ui {

// Hints only: every thread runs at the desktop's normal priority.
enum TThreadPriority : uint8_t {
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};

// The thread runs Execute once. It is never stopped at an arbitrary instruction: Suspend only
// asks, and the thread parks when Execute next calls ParkWhileSuspended. Destroying a thread
// that still runs terminates it, releases it from parking and waits for it; Execute must
// therefore look at Terminated() in its loops, and a derived class whose Execute uses its own
// members calls Terminate and WaitFor in its destructor.
class TThread {
public:
    explicit TThread(bool createSuspended);
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;
    virtual ~TThread();

    // Starts a thread created suspended, or releases a parked one.
    void Resume();
    void Start() { Resume(); }
    // Asks the thread to park at its next ParkWhileSuspended (from any thread).
    void Suspend();
    bool GetSuspended() const;
    void Terminate();
    bool Terminated() const;
    // Waits until Execute has returned. On the user-interface thread it keeps running the
    // calls that the thread hands over, so a thread waiting inside Synchronize can end.
    void WaitFor();
    bool Finished() const;
    TThreadPriority Priority = tpNormal;

    // Runs the calls that threads handed to the user-interface thread; true when one ran.
    // The Qt event loop calls it once a call is queued (when a Qt application exists); only
    // the user-interface thread may call it.
    static bool CheckSynchronize();
    static bool IsMainThread();

protected:
    virtual void Execute() = 0;
    // Runs call on the user-interface thread and waits until it has run (directly when called
    // there). An exception of call reaches the caller as rtl::Exception.
    void Synchronize(const std::function<void()> &call);
    // Blocks while the thread is suspended and not terminated.
    void ParkWhileSuspended();

private:
    void Run();

    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::thread FThread;
    bool FStarted = false;
    bool FSuspended = false;
    bool FTerminated = false;
    bool FFinished = false;
};

} // namespace ui
