// Large memory blocks that grow: the system asked to back them with huge pages.
#pragma once

#include <cstddef>

namespace rtl {

// Blocks from this size on are worth huge pages.
inline constexpr size_t LargeBlockSize = size_t{4} << 20;

// Asks the system to back the whole huge pages inside block (size bytes) with huge pages, so
// that filling a fresh block costs a page fault every 2 MiB instead of every 4 KiB. A block
// smaller than LargeBlockSize, or a system that declines, is left as it is; the content never
// changes.
void AdviseLargeBlock(void *block, size_t size);

} // namespace rtl
