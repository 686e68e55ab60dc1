// Every control word the RTF reader knows (its keyword table), each with the values that matter
// (none, 0, 1, -1 and the limits of its 32-bit parameter; every character set 0 to 255 and every
// code page the reader names for \fcharset, \ansicpg and \cpg), in each place a document holds
// text (its tables and a picture, the body, a table's cell, a note, a header), as a small
// document read as the try-out programs read it and taken down every path a user's document goes
// (tests/vizivodu/formats/DocumentPathsTestSupport.h: laid out, painted, paginated, previewed,
// printed to PDF, written in every format, the document checked whole after each step), then put
// through the round-trip check (tests/vizivodu/formats/RoundTripCheck.h) where our writer wrote the
// word back. The same for text files in every code page the reader names, UTF-8 and UTF-16.
//
//   rtf_keywords_enum [--sample N] [--shard I --shards N] [--from K] [--case K] [--list]
//                     [--max-seconds S] [--max-mb M]
// runs every case (or N spread evenly over them, or those numbered I modulo N, from case K on,
// or case K alone);
// --list prints the cases only. Each fault is printed with its case and the run goes on; a case
// that takes over S seconds (0, the default: no bound) or leaves the process over M megabytes
// (default 4096) is a fault too. The exit status is 1 when a case found a fault. A crash aborts
// after the line naming its case.
#include "tools/tryout/TryoutDocument.h"

#include "tests/vizivodu/formats/DocumentPathsTestSupport.h"
#include "tests/vizivodu/formats/RoundTripCheck.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/formats/rtf/read/VDRTFKeywords.h"

#include "platform/gfx/Printers.h"

#include <sys/resource.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace vizivodu;

struct TCase {
    std::string Name;
    std::string Bytes;
    test::TDocumentInput Input = test::TDocumentInput::diRTF;
    TVDCodePage CodePage = 0;
    // The control word, for the round trip: checked where our writer writes it back.
    std::string Word;
};

// A run of text in three encodings: 8-bit bytes of the current font's code page (a Johab
// syllable's two bytes among them), and a character by its number with its fallback.
const char *const Text = "x\\'e0\\'b0\\'a1\\u1071?y";

// The tables the body's formatting refers to, with a slot for the word under test in each.
std::string Head(const std::string &word) {
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}"
           "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2" +
           word + " Courier New;}}{\\colortbl;\\red200\\green0\\blue0;" + word +
           "\\red0\\green0\\blue160;}{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\b Heading 1;}"
           "{\\s2" +
           word +
           " Other;}{\\*\\cs10 Emphasis;}}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel" +
           word +
           "\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-"
           "360\\li720}"
           "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0" +
           word + "\\ls1}}{\\info{\\title" + word + " T}}";
}

// A PNG of one pixel, as RTF's hexadecimal picture data.
const char *const PixelPng = "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de"
                             "0000000c4944415408d763f8cfc0000003010100c9fe92ef0000000049454e44ae"
                             "426082";

enum TPlace { pTables, pBody, pCell, pNote, pHeader };
const char *const PlaceNames[] = {"the tables", "the body", "a cell", "a note", "a header"};

// word (with its value and delimiter) in one place, the rest of the document plain.
std::string PlaceDocument(TPlace place, const std::string &word) {
    const std::string text = Text;
    switch (place) {
    case pTables:
        return Head(word) + "\\pard\\s2\\ls1\\f2\\cf1 a" + text + "{\\pict\\pngblip" + word + " " +
               PixelPng + "}\\par\\trowd" + word +
               "\\cellx3000\\pard\\intbl c\\cell\\row\\pard\\par}";
    case pBody:
        return Head("") + "\\pard\\s1 a{" + word + " b" + text + "}c\\par\\pard" + word + " d" +
               text + "\\par}";
    case pCell:
        return Head("") + "\\trowd" + word + "\\cellx2000\\cellx4000\\pard\\intbl a{" + word +
               " b" + text + "}\\cell" + word + " c" + text + "\\cell\\row\\pard\\par}";
    case pNote:
        return Head("") + "\\pard e{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} n{" +
               word + " b" + text + "}" + word + " c" + text + "}f\\par}";
    case pHeader:
        return Head("") + "{\\header\\pard h{" + word + " b" + text + "}" + word + " c" + text +
               "\\par}\\pard body\\par}";
    }
    return {};
}

// A value of the code-page class in its own place (the font table, the document's head, a font's
// code page), with text in the font in every place.
std::string CodePageDocument(const std::string &fontWords, const std::string &headWords) {
    const std::string text = std::string("\\f2 ") + Text;
    return "{\\rtf1\\ansi" + headWords + "{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f2" + fontWords +
           " F;}}{\\header\\pard h" + text + "\\par}\\pard " + text +
           "{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} " + text +
           "}\\par\\trowd\\cellx3000\\pard\\intbl " + text + "\\cell\\row\\pard\\par}";
}

// The code pages the reader names: those of the character sets, and others a file may state.
std::set<TVDCodePage> CodePages() {
    std::set<TVDCodePage> pages = {2,     437,   850,   866,   1200,  1201,  4242,
                                   10000, 10007, 20866, 28591, 65000, 65001, UINT32_MAX};
    for (int charset = 0; charset < 256; ++charset) {
        pages.insert(CharsetToCodePage(uint8_t(charset)));
    }
    return pages;
}

// The control word as written with a value ("" for none) and the delimiter after it.
std::string Written(const std::string &keyword, const std::string &value) {
    if (keyword == "'") {
        return "\\'b0";
    }
    if (keyword == "*") {
        return "{\\*\\unknownword x}";
    }
    if (keyword.size() == 1 && !std::isalpha(uint8_t(keyword[0]))) {
        return "\\" + keyword; // a control symbol: no value, no delimiter
    }
    return "\\" + keyword + value + (keyword == "u" ? "?" : " ");
}

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    const std::vector<std::string> values = {"", "0", "1", "-1", "-2147483648", "2147483647"};
    for (const TVDRTFsymbol &entry : RTFKeywordTable()) {
        const std::string keyword = entry.Keyword;
        const bool symbol = keyword.size() == 1 && !std::isalpha(uint8_t(keyword[0]));
        for (const std::string &value : symbol ? std::vector<std::string>{""} : values) {
            const std::string word = Written(keyword, value);
            for (TPlace place : {pTables, pBody, pCell, pNote, pHeader}) {
                std::string shown = keyword == "\n" ? "\\<LF>" : keyword == "\r" ? "\\<CR>" : word;
                cases.push_back({shown + " in " + PlaceNames[place], PlaceDocument(place, word),
                                 test::TDocumentInput::diRTF, 0, symbol ? "" : keyword});
            }
        }
    }
    for (int charset = 0; charset < 256; ++charset) {
        const std::string value = std::to_string(charset);
        cases.push_back({"\\fcharset" + value, CodePageDocument("\\fcharset" + value, ""),
                         test::TDocumentInput::diRTF, 0, "fcharset"});
    }
    for (const TVDCodePage page : CodePages()) {
        const std::string value = std::to_string(page);
        cases.push_back({"\\ansicpg" + value, CodePageDocument("", "\\ansicpg" + value),
                         test::TDocumentInput::diRTF, 0, "ansicpg"});
        cases.push_back({"\\cpg" + value, CodePageDocument("\\cpg" + value, ""),
                         test::TDocumentInput::diRTF, 0, ""});
    }
    std::string bytes = "text\r\nline\n";
    for (int b = 0x80; b < 0x100; ++b) {
        bytes += char(b);
    }
    bytes += "\r\n\xD0\xAF\xF0\x9F\x98\x80\tend\r";
    for (const TVDCodePage page : CodePages()) {
        cases.push_back({"text in code page " + std::to_string(page), bytes,
                         test::TDocumentInput::diText, page, ""});
    }
    cases.push_back({"UTF-16 text", std::string("\xFF\xFEt\0\r\0\n\0\x00\xD8\x00\xDC\x00\xD8q", 16),
                     test::TDocumentInput::diTextUTF16, 0, ""});
    return cases;
}

// Whether rtf holds the control word (not as the start of a longer one).
bool Writes(const std::string &rtf, const std::string &word) {
    const std::string needle = "\\" + word;
    for (size_t at = rtf.find(needle); at != std::string::npos; at = rtf.find(needle, at + 1)) {
        const size_t after = at + needle.size();
        if (after >= rtf.size() || !std::isalpha(uint8_t(rtf[after]))) {
            return true;
        }
    }
    return false;
}

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

struct TRun {
    std::filesystem::path Folder;
    double MaxSeconds = 0;
    long MaxMegabytes = 4096;
    long Faults = 0;
    long RoundTrips = 0;
    double Slowest = 0;
    std::string SlowestName;

    void Fault(long index, const TCase &c, const std::string &what) {
        std::printf("FAULT case %ld (%s): %s\n", index, c.Name.c_str(), what.c_str());
        ++Faults;
    }

    void One(long index, const TCase &c, long total) {
        std::printf("case %ld/%ld: %s\n", index, total, c.Name.c_str());
        std::fflush(stdout);
        const auto started = std::chrono::steady_clock::now();
        test::TDocumentPaths paths;
        paths.Input = c.Input;
        paths.CodePage = c.CodePage;
        paths.Setup = [](TCustomViziVodu &viewer) { tryout::UseWholeDocuments(viewer); };
        paths.StyleTemplates = index % 2 == 1;
        paths.PdfFile = rtl::Utf8ToUtf16((Folder / "print.pdf").string());
        std::string rtf;
        paths.WrittenRTF = &rtf;
        for (const std::string &fault : test::TakeDocumentEverywhere(c.Bytes, paths)) {
            Fault(index, c, fault);
        }
        if (c.Input == test::TDocumentInput::diRTF && !c.Word.empty() && Writes(rtf, c.Word)) {
            ++RoundTrips;
            for (const std::string &fault : test::CheckRoundTripOfRTF(c.Bytes)) {
                Fault(index, c, "round trip: " + fault);
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (seconds > Slowest) {
            Slowest = seconds;
            SlowestName = c.Name;
        }
        if (MaxSeconds > 0 && seconds > MaxSeconds) {
            Fault(index, c, "took " + std::to_string(seconds) + " s");
        }
        if (PeakMegabytes() > MaxMegabytes) {
            Fault(index, c, "the process grew to " + std::to_string(PeakMegabytes()) + " MB");
        }
    }
};

} // namespace

int main(int argc, char **argv) {
    long sample = 0, shard = 0, shards = 1, only = -1, from = 0;
    bool list = false;
    TRun run;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (!std::strcmp(argv[i], "--sample") && more) {
            sample = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--shard") && more) {
            shard = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--shards") && more) {
            shards = std::max(1L, std::atol(argv[++i]));
        } else if (!std::strcmp(argv[i], "--from") && more) {
            from = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--case") && more) {
            only = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--max-seconds") && more) {
            run.MaxSeconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--max-mb") && more) {
            run.MaxMegabytes = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--list")) {
            list = true;
        } else {
            // Anything else (--help too) would otherwise start the whole run.
            std::fprintf(stderr, "usage: rtf_keywords_enum [--sample N] [--shard I --shards N]\n"
                                 "       [--from K] [--case K] [--list] [--max-seconds S]\n"
                                 "       [--max-mb M]\n");
            return 2;
        }
    }
    const std::vector<TCase> cases = Cases();
    const long total = long(cases.size());
    std::vector<long> chosen;
    for (long k = 0; k < total; ++k) {
        const bool inSample = sample <= 0 || (k * sample / total != (k + 1) * sample / total);
        if ((only < 0 || k == only) && k >= from && k % shards == shard && inSample) {
            chosen.push_back(k);
        }
    }
    if (list) {
        for (const long k : chosen) {
            std::printf("%ld: %s\n", k, cases[size_t(k)].Name.c_str());
        }
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InitializeLibrary();
    gfx::TPrinter &printer = gfx::Printer();
    printer.SetSystemPrintersForTesting({});
    for (size_t k = 0; k < printer.GetPrinters().size(); ++k) {
        if (printer.GetPrinters()[k] == gfx::PdfPrinterName) {
            printer.SetPrinterIndex(int32_t(k));
        }
    }
    // In memory where the system offers it: each print is saved and flushed to its file.
    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string folder = (base / "rtf_keywords_XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        return 2;
    }
    run.Folder = folder;
    const auto started = std::chrono::steady_clock::now();
    for (const long k : chosen) {
        run.One(k, cases[size_t(k)], total);
    }
    std::filesystem::remove_all(run.Folder);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu of %ld cases (%ld round trips) in %.0f s, %ld faults; slowest %.2f s (%s); "
                "peak %ld MB\n",
                chosen.size(), total, run.RoundTrips, seconds, run.Faults, run.Slowest,
                run.SlowestName.c_str(), PeakMegabytes());
    return run.Faults == 0 ? 0 : 1;
}
