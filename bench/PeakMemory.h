// The process's peak resident memory so far, for the benchmarks' peak_rss_MB counter.
#pragma once

#include <sys/resource.h>

namespace wbbench {

inline double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace wbbench
