// Layout passes, numbered per process and entered per thread.
#include "vizivodu/tables/VDLayoutPass.h"

#include <atomic>

namespace vizivodu {

namespace {

std::atomic<uint64_t> lastPass{0};
thread_local uint64_t currentPass = 0;
thread_local int32_t openScopes = 0;

} // namespace

uint64_t CurrentLayoutPass() {
    return currentPass;
}

TVDLayoutPassScope::TVDLayoutPassScope() {
    if (openScopes++ == 0) {
        currentPass = lastPass.fetch_add(1, std::memory_order_relaxed) + 1;
    }
}

TVDLayoutPassScope::~TVDLayoutPassScope() {
    if (--openScopes == 0) {
        currentPass = 0;
    }
}

} // namespace vizivodu
