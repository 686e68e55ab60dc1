// Where the build writes the sample database and the result file of an imagined program under
// test. Link the target sample_database to have them written before use. The paths are fixed
// when the build is configured, in SampleDatabasePaths.cpp alone, so that no other compile holds
// a path of the build (the compiler cache serves the same sources built in any folder).
#pragma once

#include <string>

namespace sampledb {

// The "EDF" folder beside the workbench's executable, without a final separator.
const std::string &SampleDbDir();
const std::string &SampleResultFile();

} // namespace sampledb
