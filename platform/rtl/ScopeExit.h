// Scope guards: TScopeExit (an action that cannot throw when a scope ends), TScopeFinally (one
// that may throw), TValueScope and TFlagScope (a state set for a scope and put back),
// TUpdateScope (a BeginUpdate/EndUpdate bracket), THeldEvent (an event held back and raised
// once at the end).
//
//     const rtl::TScopeExit restore([&]() noexcept { Unlock(); });
//     const rtl::TScopeFinally changed([&] { Changed(); });
//     const rtl::TValueScope updating(FUpdating, true);
//     const rtl::TFlagScope clearing(State, vdstClearing);
//     const rtl::TUpdateScope update(*tabs);
//
// TScopeExit's action must not throw (checked at compile time). A cleanup that runs users'
// handlers (Changed, EndUpdate, OnX events, SetVisible, Close) may throw: a TScopeFinally or a
// TUpdateScope, whose cleanup's exception never ends the program (see FinishScope).
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace rtl {

namespace detail {

// Runs a scope's cleanup, which may throw. When the scope ends normally (as many exceptions in
// flight as when it began) the cleanup's exception passes on to the caller. While another
// exception already leaves the scope, the cleanup's own exception is dropped: the first one is
// what the caller sees, and a second one leaving a destructor would end the program.
template <class F> void FinishScope(F &cleanup, int exceptionsAtStart) {
    if (std::uncaught_exceptions() == exceptionsAtStart) {
        cleanup();
        return;
    }
    try {
        cleanup();
    } catch (...) {
        // The exception already leaving the scope is the one the caller sees.
    }
}

} // namespace detail

template <class F> class [[nodiscard]] TScopeExit {
    static_assert(std::is_nothrow_invocable_v<F &>, "a scope-exit action must not throw");

public:
    explicit TScopeExit(F action) noexcept(std::is_nothrow_move_constructible_v<F>)
        : FAction(std::move(action)) {}
    ~TScopeExit() { FAction(); }
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;

private:
    F FAction;
};

// Runs an action when the scope ends, however it ends, for a cleanup that may throw because it
// runs users' handlers. Ending normally, the action's exception passes on; while another
// exception leaves the scope, the action still runs and its own exception is dropped: the first
// exception is what the caller sees (a second would end the program).
template <class F> class [[nodiscard]] TScopeFinally {
public:
    explicit TScopeFinally(F action) noexcept(std::is_nothrow_move_constructible_v<F>)
        : FAction(std::move(action)), FExceptions(std::uncaught_exceptions()) {}
    ~TScopeFinally() noexcept(false) { detail::FinishScope(FAction, FExceptions); }
    TScopeFinally(const TScopeFinally &) = delete;
    TScopeFinally &operator=(const TScopeFinally &) = delete;

private:
    F FAction;
    int FExceptions;
};

// Gives a variable (a field, a state member) a value for the scope's life and puts back the
// value it had, however the scope ends.
template <class T> class [[nodiscard]] TValueScope {
    static_assert(std::is_nothrow_move_assignable_v<T>, "putting a value back must not throw");

public:
    template <class U>
    TValueScope(T &variable, U &&value)
        : FVariable(variable), FOld(std::exchange(variable, std::forward<U>(value))) {}
    ~TValueScope() { FVariable = std::move(FOld); }
    TValueScope(const TValueScope &) = delete;
    TValueScope &operator=(const TValueScope &) = delete;

private:
    T &FVariable;
    T FOld;
};

template <class T, class U> TValueScope(T &, U &&) -> TValueScope<T>;

// Includes a flag in a set (TSet, or anything with Contains, Include and Exclude), or excludes
// it when on is false, for the scope's life; then puts back whether it was in, however the
// scope ends. A flag that was already in stays in.
template <class TSetType, class E> class [[nodiscard]] TFlagScope {
public:
    TFlagScope(TSetType &set, E flag, bool on = true)
        : FSet(set), FFlag(flag), FWasIn(set.Contains(flag)) {
        Put(on);
    }
    ~TFlagScope() { Put(FWasIn); }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    void Put(bool in) {
        if (in) {
            FSet.Include(FFlag);
        } else {
            FSet.Exclude(FFlag);
        }
    }

    TSetType &FSet;
    E FFlag;
    bool FWasIn;
};

// Calls BeginUpdate on an object now and EndUpdate when the scope ends, however it ends. An
// exception from EndUpdate passes on as a TScopeFinally's does.
template <class T> class [[nodiscard]] TUpdateScope {
public:
    explicit TUpdateScope(T &object) : FObject(object), FExceptions(std::uncaught_exceptions()) {
        FObject.BeginUpdate();
    }
    ~TUpdateScope() noexcept(false) {
        auto endUpdate = [this] { FObject.EndUpdate(); };
        detail::FinishScope(endUpdate, FExceptions);
    }
    TUpdateScope(const TUpdateScope &) = delete;
    TUpdateScope &operator=(const TUpdateScope &) = delete;

private:
    T &FObject;
    int FExceptions;
};

// Holds an event back while it lives: its raiser, seeing held above 0, only sets due. Release
// ends the hold and says whether the event came due meanwhile, for the caller to raise it once,
// when its operation is done. An event due before the hold stays due after it.
class [[nodiscard]] THeldEvent {
public:
    THeldEvent(int &held, bool &due) : FHeld(held), FDue(due), FOldDue(std::exchange(due, false)) {
        ++FHeld;
    }
    ~THeldEvent() { Release(); }
    THeldEvent(const THeldEvent &) = delete;
    THeldEvent &operator=(const THeldEvent &) = delete;
    bool Release() {
        if (FReleased) {
            return false;
        }
        FReleased = true;
        --FHeld;
        return std::exchange(FDue, FOldDue);
    }

private:
    int &FHeld;
    bool &FDue;
    bool FOldDue;
    bool FReleased = false;
};

} // namespace rtl
