// The scope guards run once, when the scope ends normally or by an exception: the action, the
// value and flag put back, the update bracket closed. A cleanup's own exception passes on,
// except while another one leaves the scope.
#include "platform/rtl/ScopeExit.h"

#include "platform/rtl/Sets.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Leaving a block destroys its locals before any handler body starts, so the guard's entry lands
// ahead of the handler's: "unwound" comes before "caught", just as "body" comes before "normal".
TEST(ScopeExit, RunsItsActionOnceWhenTheScopeEndsHoweverItEnds) {
    std::vector<const char *> log;
    {
        const rtl::TScopeExit done([&]() noexcept { log.push_back("normal"); });
        log.push_back("body");
    }
    try {
        // The action is noexcept because it runs here during unwinding, where an exception
        // escaping the guard's destructor would end the program.
        const rtl::TScopeExit done([&]() noexcept { log.push_back("unwound"); });
        throw std::runtime_error("leaves the scope");
    } catch (const std::runtime_error &) {
        log.push_back("caught");
    }
    EXPECT_EQ(log, (std::vector<const char *>{"body", "normal", "unwound", "caught"}));
}

// What leaves a scope whose body may throw and whose cleanup may throw.
enum class TLeaves { Nothing, BodyError, CleanupError };

// Reports which exception, if any, got out of the inner scope. The two errors have different
// types, so the handler that catches tells the source. With both arguments true, the body's
// runtime_error starts the unwinding, the cleanup throws logic_error inside the guard, and the
// guard has to hold that one back: the result is BodyError.
TLeaves RunFinally(bool bodyThrows, bool cleanupThrows, int &runs) {
    try {
        // The guard has to live inside the try block, since an error from its cleanup is thrown by
        // its destructor at the closing brace and must still reach the handlers below.
        const rtl::TScopeFinally finally([&] {
            // Counted before the throw, so that a cleanup that fails still counts as a run. The
            // counter is the caller's, which keeps the number readable after either exception.
            ++runs;
            if (cleanupThrows) {
                throw std::logic_error("cleanup failed");
            }
        });
        if (bodyThrows) {
            throw std::runtime_error("body failed");
        }
    } catch (const std::runtime_error &) {
        return TLeaves::BodyError;
    } catch (const std::logic_error &) {
        return TLeaves::CleanupError;
    }
    return TLeaves::Nothing;
}

// Goes through the four combinations of a failing body and a failing cleanup. In the last one two
// errors compete and the body's wins.
TEST(ScopeFinally, TheCleanupAlwaysRunsAndItsErrorPassesOnOnlyWhenNoOtherLeavesTheScope) {
    struct TCase {
        bool BodyThrows, CleanupThrows;
        TLeaves Leaves;
    };
    for (const TCase c :
         {TCase{false, false, TLeaves::Nothing}, TCase{false, true, TLeaves::CleanupError},
          TCase{true, false, TLeaves::BodyError}, TCase{true, true, TLeaves::BodyError}}) {
        SCOPED_TRACE(::testing::Message()
                     << "body throws " << c.BodyThrows << ", cleanup throws " << c.CleanupThrows);
        // A fresh counter for each case, so the check for exactly one run cannot be met by runs of
        // an earlier case.
        int runs = 0;
        EXPECT_EQ(RunFinally(c.BodyThrows, c.CleanupThrows, runs), c.Leaves);
        EXPECT_EQ(runs, 1);
    }
}

// A scope that begins inside a destructor run by unwinding (one exception already in flight)
// still ends normally for itself: its cleanup's error passes on to that destructor's catch.
struct TUnwinding {
    // A reference to the test's variable, because the object itself is gone by the time the result
    // is checked.
    bool &Seen;
    // Destructors are noexcept by default, so the cleanup's error has to be caught in here. One
    // exception is in flight both when the guard is made and when it ends; as the number has not
    // grown, the guard must let its error through. A guard that merely asked whether some
    // exception is in flight would swallow it, and Seen would stay false.
    ~TUnwinding() {
        try {
            const rtl::TScopeFinally finally([] { throw std::logic_error("cleanup failed"); });
        } catch (const std::logic_error &) {
            Seen = true;
        }
    }
};

TEST(ScopeFinally, CountsOnlyTheExceptionsThatBeganAfterTheScope) {
    bool seen = false;
    // Also shows that the outer runtime_error goes on its way after the destructor has thrown and
    // caught an error of its own.
    EXPECT_THROW(
        {
            const TUnwinding unwinding{seen};
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    EXPECT_TRUE(seen);
}

TEST(ValueScope, PutsBackThePreviousValueAlsoWhenAnExceptionLeavesTheScope) {
    std::string field = "old";
    {
        const rtl::TValueScope scope(field, "new");
        EXPECT_EQ(field, "new");
    }
    EXPECT_EQ(field, "old");
    EXPECT_THROW(
        {
            const rtl::TValueScope scope(field, "new");
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    EXPECT_EQ(field, "old");
}

enum TState { stClearing, stFormatting };
using TStates = rtl::TSet<TState>;

// Runs the four pairs of earlier and requested state, each with a normal end and with an
// exception. The pairs where both are equal matter too: a scope that simply inverted the flag at
// its end would fail them.
TEST(FlagScope, SetsTheFlagForTheScopeAndPutsBackWhetherItWasIn) {
    struct TCase {
        bool WasIn, On;
    };
    for (const TCase c :
         {TCase{false, true}, TCase{true, true}, TCase{false, false}, TCase{true, false}}) {
        SCOPED_TRACE(::testing::Message() << "was in " << c.WasIn << ", on " << c.On);
        for (const bool raise : {false, true}) {
            // The second flag is a bystander: the scope may change its own flag but has to leave
            // the rest of the set alone.
            TStates states{stFormatting};
            states.Set(stClearing, c.WasIn);
            try {
                const rtl::TFlagScope scope(states, stClearing, c.On);
                EXPECT_EQ(states.Contains(stClearing), c.On);
                if (raise) {
                    throw std::runtime_error("leaves the scope");
                }
            } catch (const std::runtime_error &) {
            }
            // Checked after the try block, when the guard is gone on both paths.
            EXPECT_EQ(states.Contains(stClearing), c.WasIn) << "raised " << raise;
            EXPECT_TRUE(states.Contains(stFormatting)) << "another flag changed";
        }
    }
}

// Records the bracket's calls; EndUpdate throws on request.
struct TUpdatable {
    std::vector<std::string> Log;
    bool EndThrows = false;
    void BeginUpdate() { Log.push_back("begin"); }
    void EndUpdate() {
        // Logged before the throw, so an EndUpdate that fails still leaves its mark in the log.
        Log.push_back("end");
        if (EndThrows) {
            throw std::logic_error("end failed");
        }
    }
};

TEST(UpdateScope, EndsTheUpdateAlsoWhenAnExceptionLeavesTheScope) {
    TUpdatable object;
    {
        const rtl::TUpdateScope update(object);
        object.Log.push_back("body");
    }
    EXPECT_THROW(
        {
            const rtl::TUpdateScope update(object);
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    EXPECT_EQ(object.Log, (std::vector<std::string>{"begin", "body", "end", "begin", "end"}));
}

TEST(UpdateScope, AnErrorOfEndUpdatePassesOnButNeverReplacesTheErrorLeavingTheScope) {
    TUpdatable object;
    object.EndThrows = true;
    // No other exception is in flight here, so the error of EndUpdate comes out of the guard's
    // destructor and reaches the caller.
    EXPECT_THROW({ const rtl::TUpdateScope update(object); }, std::logic_error);
    EXPECT_THROW(
        {
            const rtl::TUpdateScope update(object);
            throw std::runtime_error("leaves the scope");
        },
        std::runtime_error);
    // The second "end" proves that EndUpdate was called during unwinding too, although its error
    // was held back.
    EXPECT_EQ(object.Log, (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

} // namespace
