// Running outside tools from tests.
#include "tests/support/Commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace wbtest {

std::string RunCommand(const std::string &command) {
    std::string out;
    // The deleter calls pclose on every way out, which also waits for the command to finish. Its
    // exit status is dropped, so a failing command still returns what it printed.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return out;
    }
    std::array<char, 4096> buffer{};
    // Ends when fread returns 0. Appending by count keeps zero bytes in the output.
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        out.append(buffer.data(), n);
    }
    return out;
}

bool HaveTool(const std::string &name) {
    return !RunCommand("command -v " + name + " 2>/dev/null").empty();
}

std::string PdfPageText(const std::string &file, int page) {
    const std::string n = std::to_string(page);
    // The same number as first and last page limits the text to one page, and the final "-" sends
    // it to standard output.
    return RunCommand("pdftotext -raw -f " + n + " -l " + n + " '" + file + "' -");
}

void ConvertWithLibreOffice(const std::filesystem::path &folder, const std::string &format,
                            const std::vector<std::string> &files, const std::string &outFolder,
                            const std::string &options) {
    const std::string dir = folder.string();
    // In runs of a hundred: one run of a few hundred files stopped part-way without a word.
    for (size_t first = 0; first < files.size(); first += 100) {
        std::string names;
        // The last run takes what is left: 250 files go as 100, 100 and 50.
        for (size_t i = first; i < std::min(files.size(), first + 100); ++i) {
            names += " '" + files[i] + "'";
        }
        // The cd comes first because the files are named relative to folder. All output is
        // discarded, so a failed conversion shows only in the missing result.
        RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                   "/profile --headless " + options + " --convert-to '" + format + "' --outdir '" +
                   dir + "/" + outFolder + "'" + names + " >/dev/null 2>&1");
    }
}

} // namespace wbtest
