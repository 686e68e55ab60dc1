// Layout passes: while a table lays itself out, the tree of documents above and below it does
// not change, so answers that walk the tree (a sub-document's root, a cell's narrowest width)
// can be kept for the rest of the pass instead of being found again at every nesting level.
#pragma once

#include <cstdint>

namespace vizivodu {

// The pass the calling thread is in; 0 outside any pass. Numbers are never reused, in any
// thread, so an answer kept under one pass number is never taken for another pass's.
uint64_t CurrentLayoutPass();

// Opens a pass on this thread unless one is open already (nested scopes share the outer pass).
// Whoever opens one promises that no document, row or cell of the tree is added, removed or
// moved until it closes.
class TVDLayoutPassScope {
public:
    TVDLayoutPassScope();
    ~TVDLayoutPassScope();
    TVDLayoutPassScope(const TVDLayoutPassScope &) = delete;
    TVDLayoutPassScope &operator=(const TVDLayoutPassScope &) = delete;
};

} // namespace vizivodu

namespace vizivodu {

// An answer kept for the rest of the pass it was found in. Outside a pass nothing is kept.
template <class T> struct TVDPassAnswer {
    uint64_t Pass = 0;
    T Value{};

    template <class Find> T Get(Find find) {
        const uint64_t pass = CurrentLayoutPass();
        if (pass != 0 && Pass == pass) {
            return Value;
        }
        T value = find();
        if (pass != 0) {
            Pass = pass;
            Value = value;
        }
        return value;
    }
};

} // namespace vizivodu
