// Running the outside tools that check files we write (pdftotext, emf2svg, hb-shape...).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wbtest {

// What the shell command writes to its standard output; empty when it cannot run.
std::string RunCommand(const std::string &command);
// Whether the tool is on the PATH; tests that need it skip without it.
bool HaveTool(const std::string &name);
// The text pdftotext reads from one page (1-based) of a PDF file, in reading order ("-raw").
std::string PdfPageText(const std::string &file, int page);
// LibreOffice converting files (named inside folder) to format ("pdf", "odt", "txt:Text
// (encoded):UTF8") into folder/outFolder, with folder/profile as its profile; options go before
// the files (an input filter). Each run starts LibreOffice, which takes seconds of CPU (many
// times that on a loaded machine): a suite converts every file it needs in one run per format.
void ConvertWithLibreOffice(const std::filesystem::path &folder, const std::string &format,
                            const std::vector<std::string> &files, const std::string &outFolder,
                            const std::string &options = "");

} // namespace wbtest
