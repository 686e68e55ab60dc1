// Huge pages for large growing blocks (memory streams).
#include "platform/rtl/LargeBlocks.h"

#include <cstdint>
#include <sys/mman.h>

namespace rtl {

// Rounds a block inward to 2 MiB boundaries and gives just the whole pages between them to madvise
// as a hint.
void AdviseLargeBlock(void *block, size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t hugePage = uintptr_t{2} << 20;
    if (block == nullptr || size < LargeBlockSize) {
        return;
    }
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    // A 5 MiB block starting at 1 MiB gives first = 2 MiB and last = 6 MiB.
    const uintptr_t last = (start + size) & ~(hugePage - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    }
#else
    (void)block;
    (void)size;
#endif
}

} // namespace rtl
