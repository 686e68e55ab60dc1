// Byte strings into and out of memory streams, for tests that feed a reader or compare what a
// writer wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wbtest {

// The whole content of a stream kept in one memory block (GetMemory, GetSize), whatever its
// position; empty when the stream holds no block.
template <class TMemoryBlockStream> std::string StreamBytes(TMemoryBlockStream &stream) {
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    return p ? std::string(p, static_cast<size_t>(stream.GetSize())) : std::string();
}

// What a writer puts into a fresh stream of the given kind.
template <class TMemoryBlockStream, class TWrite> std::string WrittenBy(TWrite &&write) {
    TMemoryBlockStream stream;
    write(stream);
    return StreamBytes(stream);
}

// Writes bytes at the stream's position and goes back to the start, ready for a reader.
template <class TStreamType> void FillStream(TStreamType &stream, const std::string &bytes) {
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.SetPosition(0);
}

} // namespace wbtest
