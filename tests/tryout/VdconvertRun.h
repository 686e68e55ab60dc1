// vdconvert run as a user runs it, for the tests of the files it writes; and the Python that
// reads DOCX files.
#pragma once

#include "tests/support/Commands.h"
#include "tests/support/TempFolder.h"

#include <string>

namespace tryouttest {

struct TRun {
    int ExitCode = -1;
    std::string Output; // standard output and error
};

// vdconvert on in and out (inside folder), stopped after 300 s (exit code 124: it hung); the
// bound is for a hang, and the largest fixtures took over 60 s in the sanitizer build with every
// core busy.
inline TRun Convert(const wbtest::TTempFolder &folder, const std::string &in,
                    const std::string &out) {
    const std::string dir = folder.Path().string();
    const std::string text = wbtest::RunCommand(
        "cd '" + dir + "' && QT_QPA_PLATFORM=offscreen timeout 300 '" WB_VDCONVERT "' '" + in +
        "' '" + out + "' 2>&1; echo \"exit=$?\"");
    TRun run;
    const size_t at = text.rfind("exit=");
    if (at != std::string::npos) {
        run.ExitCode = std::stoi(text.substr(at + 5));
        run.Output = text.substr(0, at);
    }
    return run;
}

// A Python that has python-docx (the system's, when the first python3 on the PATH is another);
// empty when there is none.
inline std::string PythonWithDocx() {
    for (const char *python : {"python3", "/usr/bin/python3"}) {
        if (wbtest::RunCommand(std::string(python) + " -c 'import docx; print(1)' 2>/dev/null") ==
            "1\n") {
            return python;
        }
    }
    return {};
}

} // namespace tryouttest
