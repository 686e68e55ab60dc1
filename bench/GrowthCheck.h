// What the benchmarks that compare two sizes of one case in one run share: the processor time
// the calling thread spends on a piece of work (what other programs of a busy machine take is
// not counted), and the counters the smoke run (smoke.sh) reads.
#pragma once

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <string>

namespace wbbench {

inline double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double MillisecondsOf(const std::function<void()> &work) {
    const double start = ThreadMilliseconds();
    work();
    return ThreadMilliseconds() - start;
}

// Tells one case's costs at both sizes and its growth.
inline void TellGrowth(benchmark::State &state, const std::string &name, double smallMs,
                       double largeMs, double growth) {
    state.counters[name + "_small_ms"] = smallMs;
    state.counters[name + "_large_ms"] = largeMs;
    state.counters[name + "_growth"] = growth;
}

// The worst growth of the cases and the most it may be: the smoke run fails past it.
inline void TellWorstGrowth(benchmark::State &state, double worst, double limit) {
    state.counters["growth"] = worst;
    state.counters["growth_limit"] = limit;
}

} // namespace wbbench
