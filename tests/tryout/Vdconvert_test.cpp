// vdconvert run as a user runs it: on the files it refuses and on those it converts.
#include "tests/support/Commands.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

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

// The library reads neither DOCX nor HTML: a DOCX made an empty file with exit code 0 and HTML was
// loaded as its markup in plain text.
TEST(Vdconvert, RefusesFormatsTheLibraryDoesNotRead) {
    wbtest::TTempFolder folder;
    for (const std::string in : {"отчёт.docx", "page.html", "PAGE.HTM"}) {
        wbtest::WriteFileBytes(folder / in, "<html><body><p>text</p></body></html>");
        const TRun run = Convert(folder, in, "out.rtf");
        EXPECT_EQ(run.ExitCode, 2) << in;
        EXPECT_NE(run.Output.find("«" + in + "»"), std::string::npos) << run.Output;
        EXPECT_NE(run.Output.find("не читаются"), std::string::npos) << run.Output;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.rtf")) << in;
    }
}

// The text's UTF-8 check opened the file itself and waited for a FIFO's writer or read a device
// without end; the file stream refuses both at once.
TEST(Vdconvert, TextThatIsNoFileIsRefusedAtOnce) {
    wbtest::TTempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.txt");
    std::filesystem::create_directory(folder / "folder.txt");
    for (const std::string in : {"fifo.txt", "zero.txt", "folder.txt"}) {
        const TRun run = Convert(folder, in, "out.rtf");
        EXPECT_EQ(run.ExitCode, 1) << in << ": " << run.Output;
        EXPECT_NE(run.Output.find(in), std::string::npos) << run.Output;
    }
}

} // namespace
