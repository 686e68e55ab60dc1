// Reading a whole file for a test that also checks whether the file was written at all.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace wbtest {

// The whole file; empty when it is missing or cannot be read (unlike ReadFileBytes, which
// throws).
inline std::string FileBytesOrEmpty(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace wbtest
