// Test support for reading in through the clipboard and drag and drop: the clipboard given
// bytes of one format, and native bytes as the clipboard and a drag carry them.
#pragma once

#include "platform/gfx/Clipbrd.h"

#include <cstdint>
#include <string>

namespace vizivodu::test {

// The clipboard holding bytes in format alone.
inline void PutOnClipboard(uint32_t format, const std::string &bytes) {
    gfx::TClipboard &clip = gfx::Clipboard();
    clip.Open();
    clip.Clear();
    clip.SetBuffer(format, bytes.data(), bytes.size());
    clip.Close();
}

// A native block as the clipboard and a drag carry it: its length, then its bytes.
inline std::string NativeBlock(const std::string &bytes) {
    std::string block(4, '\0');
    for (size_t i = 0; i < 4; ++i) {
        block[i] = char(uint8_t(bytes.size() >> (8 * i)));
    }
    return block + bytes;
}

} // namespace vizivodu::test
