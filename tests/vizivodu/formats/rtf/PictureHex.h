// Pictures of the test data written as RTF picture data.
#pragma once

#include "tests/support/Paths.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <string>

namespace vizivodu::test {

// The bytes of tests/data/vizivodu/pictures/<name> as lower-case hexadecimal digits, on one
// line, as the data of a \pict group.
inline std::string PictureHex(const std::string &name) {
    static const char *digits = "0123456789abcdef";
    const std::string bytes =
        wbtest::ReadFileBytes(wbtest::TestDataDir() + "/vizivodu/pictures/" + name);
    std::string out;
    out.reserve(2 * bytes.size());
    for (const char ch : bytes) {
        out.push_back(digits[uint8_t(ch) >> 4]);
        out.push_back(digits[uint8_t(ch) & 15]);
    }
    return out;
}

} // namespace vizivodu::test
