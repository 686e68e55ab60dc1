// The RTF files of the test data, read whole.
#pragma once

#include "tests/support/FileBytes.h"
#include "tests/support/Paths.h"

#include <string>

namespace vizivodu::test {

// The bytes of tests/data/vizivodu/formats/rtf/<name>; empty when the file is missing.
inline std::string RtfDataFile(const std::string &name) {
    return wbtest::FileBytesOrEmpty(wbtest::TestDataDir() + "/vizivodu/formats/rtf/" + name);
}

} // namespace vizivodu::test
