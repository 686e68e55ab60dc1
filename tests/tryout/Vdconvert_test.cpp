// vdconvert run as a user runs it: on the files it refuses and on those it converts.
#include "tests/support/Commands.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

struct TRun {
    int ExitCode = -1;
    std::string Output; // standard output and error
};

// vdconvert on in and out (inside folder), stopped after 60 s (exit code 124: it hung).
TRun Convert(const wbtest::TTempFolder &folder, const std::string &in, const std::string &out) {
    const std::string dir = folder.Path().string();
    const std::string text = wbtest::RunCommand(
        "cd '" + dir + "' && QT_QPA_PLATFORM=offscreen timeout 60 '" WB_VDCONVERT "' '" + in +
        "' '" + out + "' 2>&1; echo \"exit=$?\"");
    TRun run;
    const size_t at = text.rfind("exit=");
    if (at != std::string::npos) {
        run.ExitCode = std::stoi(text.substr(at + 5));
        run.Output = text.substr(0, at);
    }
    return run;
}

std::string HTMLTitle(const std::string &html) {
    std::smatch m;
    return std::regex_search(html, m, std::regex("<title>([^<]*)</title>")) ? m[1].str() : "?";
}

// The title was the output file's whole path: a place on the user's disk went into the page.
TEST(Vdconvert, HTMLTitleIsTheFileNameWithoutItsFolder) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "in.txt", "Текст\n");
    for (const std::string out : {"out.html", "out.htm"}) {
        const std::string path = (folder / out).string();
        const TRun run = Convert(folder, "in.txt", path);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(HTMLTitle(wbtest::ReadFileBytes(path)), out);
    }
}

} // namespace
