// The checkout's and the build's paths that the tests use, as the build configured them.
#include "tests/support/Paths.h"

namespace wbtest {

const std::string &TestDataDir() {
    static const std::string dir = WB_TEST_DATA;
    return dir;
}

const std::string &TestOutputDir() {
    static const std::string dir = WB_TEST_OUTPUT;
    return dir;
}

} // namespace wbtest
