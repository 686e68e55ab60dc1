// The process's peak resident memory so far, for the benchmarks' peak_rss_MB counter, and its
// resident memory now, to tell what a case added over what the process held before it.
#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <unistd.h>

namespace wbbench {

inline double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// 0 when the figure cannot be read.
inline double ResidentMemoryMB() {
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace wbbench
