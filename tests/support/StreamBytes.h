// The content of a memory stream as a byte string, for tests that compare what was written.
#pragma once

#include <cstddef>
#include <string>

namespace wbtest {

// The whole content of a stream kept in one memory block (GetMemory, GetSize), whatever its
// position; empty when the stream holds no block.
template <class TMemoryBlockStream> std::string StreamBytes(TMemoryBlockStream &stream) {
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    return p ? std::string(p, static_cast<size_t>(stream.GetSize())) : std::string();
}

} // namespace wbtest
