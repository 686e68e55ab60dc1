// Where the tests find their fixtures and the sample database. The paths are fixed when the
// build is configured, in Paths.cpp alone: no other compile holds a path of the checkout, so
// that the compiler cache serves the same sources built in any folder.
#pragma once

#include <string>

namespace wbtest {

// tests/data of the checkout, without a final separator.
const std::string &TestDataDir();
// The folder where tests leave pictures for a person to look at (the build's test-output).
const std::string &TestOutputDir();

} // namespace wbtest
