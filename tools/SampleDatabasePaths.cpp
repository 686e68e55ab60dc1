// The sample database's paths in this build.
#include "tools/SampleDatabasePaths.h"

namespace sampledb {

const std::string &SampleDbDir() {
    static const std::string dir = WB_SAMPLE_DB_DIR;
    return dir;
}

const std::string &SampleResultFile() {
    static const std::string file = WB_SAMPLE_RESULT_FILE;
    return file;
}

} // namespace sampledb
