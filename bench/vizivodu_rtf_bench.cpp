// RTF reading: the parser alone and reading into a document, on generated Russian RTF of 1, 10
// and 50 MB (text in code page 1251 and as \u, bold and italic runs, paragraph styles, lists,
// table rows), beside pandoc, LibreOffice and unrtf converting the 10 MB file to text (whole
// process) when they are installed. Then what a program opening a file waits for: the file read
// into a viewer, as the try-out converter reads it, and laid out, on the generated RTF and on
// LibreOffice's RTF of it (LibreOffice writes a 1 MB file's content, whose body is repeated to
// the size; skipped without LibreOffice), with the peak of memory the read adds beside the file's
// size. Goal: 50 MB/s or more, under 3 times the file's size, flat from 1 to 50 MB.
#include "bench/RussianText.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tools/tryout/TryoutDocument.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace vizivodu;

std::string HexCp1251(const std::u16string &s) {
    static const char *hex = "0123456789abcdef";
    std::string out;
    for (char16_t c : s) {
        uint8_t b;
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        b = c == u'ё' ? 0xB8 : (c == u'Ё' ? 0xA8 : uint8_t(c - 0x0410 + 0xC0));
        out += "\\'";
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

std::string UnicodeEscapes(const std::u16string &s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            out += "\\u" + std::to_string(int(c)) + "?";
        }
    }
    return out;
}

// About targetBytes of RTF: a style sheet and a list table, then paragraphs of which every
// 10th is a heading, every 20th a two-cell table row and every 5th of the others a numbered or
// bulleted list paragraph.
std::string MakeRTF(size_t targetBytes) {
    const auto sentences = wbbench::RussianSentences(
        10000, {u"отчёт", u"сигнал", u"отведение", u"ритм", u"частота", u"интервал", u"комплекс",
                u"зубец", u"амплитуда", u"Ёмкость", u"пациент", u"запись"});
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 "
        "Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial;}{\\f2\\fcharset2 Symbol;}}"
        "{\\colortbl;\\red192\\green0\\blue0;}\n"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\sb240\\sa120\\f1\\fs32\\b heading 1;}}\n"
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1\\fi-360\\li720"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid1}"
        "{\\list{\\listlevel\\levelnfc23\\f2\\fi-360\\li720{\\leveltext\\'01\\u-3913 ?;}}"
        "\\listid2}}{\\listoverridetable{\\listoverride\\listid1\\ls1}"
        "{\\listoverride\\listid2\\ls2}}\n";
    // Grown in place: a chain of reallocations would leave the heap that the read then
    // allocates from in a state that no real program reading one file has.
    rtf.reserve(targetBytes + 4096);
    for (size_t i = 0; rtf.size() < targetBytes; ++i) {
        const std::u16string &s = sentences[i % sentences.size()];
        if (i % 20 == 19) {
            rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl " + HexCp1251(s.substr(0, 20)) +
                   "\\cell " + UnicodeEscapes(s.substr(20)) + "\\cell\\row\n";
        } else if (i % 10 == 0) {
            rtf += "\\pard\\s1\\sb240\\sa120\\f1\\fs32\\b " + HexCp1251(s) + "\\b0\\fs24\\par\n";
        } else if (i % 5 == 2) {
            rtf += std::string("\\pard\\ls") + (i % 2 == 0 ? "1" : "2") +
                   "\\ilvl0\\fi-360\\li720\\f0 " + HexCp1251(s) + "\\par\n";
        } else {
            const size_t half = s.size() / 2;
            rtf += "\\pard\\fi360\\qj\\f0 " + HexCp1251(s.substr(0, half)) + "{\\i\\cf1 " +
                   UnicodeEscapes(s.substr(half)) + "}\\par\n";
        }
    }
    return rtf + "}";
}

constexpr size_t MB = 1u << 20;

// The files of 1, 10 and 50 MB, made on first use (the same rate at each size means a time per
// megabyte that stays flat).
const std::string &Rtf(size_t megabytes = 10) {
    static std::map<size_t, std::string> files;
    std::string &rtf = files[megabytes];
    if (rtf.empty()) {
        rtf = MakeRTF(megabytes * MB);
    }
    return rtf;
}

void BM_RTFParserOnly(benchmark::State &state) {
    rtl::TMemoryStream stream;
    stream.Write(Rtf().data(), int32_t(Rtf().size()));
    for (auto _ : state) {
        TVDRTFReader reader;
        size_t chars = 0;
        reader.OnNewText = [&](TVDRTFReader &, const TVDAnsiString &t, TVDRTFPosition) {
            chars += t.size();
        };
        reader.OnNewUnicodeText = [&](TVDRTFReader &, const TVDUnicodeString &t, TVDRTFPosition) {
            chars += t.size();
        };
        stream.SetPosition(0);
        if (reader.ReadFromStream(stream) != rtf_ec_OK) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Rtf().size()));
}
BENCHMARK(BM_RTFParserOnly)->Unit(benchmark::kMillisecond);

void BM_RTFIntoDocument(benchmark::State &state) {
    const std::string &rtf = Rtf(size_t(state.range(1)));
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    TVDStyle style(nullptr);
    for (auto _ : state) {
        test::TTestDocument doc(&style);
        TVDRTFReaderProperties props;
        props.SetTextStyleMode(TVDReaderStyleMode(state.range(0)));
        props.SetParaStyleMode(TVDReaderStyleMode(state.range(0)));
        stream.SetPosition(0);
        if (props.ReadFromStream(stream, doc, false) != rtf_ec_OK) {
            state.SkipWithError("read failed");
        }
        state.counters["items"] = doc.ItemCount();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_RTFIntoDocument)
    ->Args({vdrsUseClosest, 10})
    ->Args({vdrsAddIfNeeded, 1})
    ->Args({vdrsAddIfNeeded, 10})
    ->Args({vdrsAddIfNeeded, 50})
    ->ArgNames({"styleMode", "MB"})
    ->Unit(benchmark::kMillisecond);

// The 10 MB file converted to text by another program as a whole process (its start-up
// included); skipped when the program is not installed.
void RunPeer(benchmark::State &state, const char *tool, const std::string &command) {
    if (std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) != 0) {
        state.SkipWithError((std::string(tool) + " is not installed").c_str());
        return;
    }
    const std::string path = "/tmp/vizivodu_rtf_bench.rtf";
    std::ofstream(path, std::ios::binary) << Rtf();
    const std::string cmd = command + " " + path + " > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError((std::string(tool) + " failed").c_str());
        }
    }
    std::remove(path.c_str());
    std::system("rm -rf /tmp/vizivodu_rtf_bench_lo /tmp/vizivodu_rtf_bench.txt");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Rtf().size()));
}

void BM_PandocReadsRTF(benchmark::State &state) {
    RunPeer(state, "pandoc", "pandoc -f rtf -t plain");
}
BENCHMARK(BM_PandocReadsRTF)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_LibreOfficeReadsRTF(benchmark::State &state) {
    RunPeer(state, "soffice",
            "soffice -env:UserInstallation=file:///tmp/vizivodu_rtf_bench_lo --headless "
            "--convert-to txt:Text --outdir /tmp");
}
BENCHMARK(BM_LibreOfficeReadsRTF)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_UnrtfReadsRTF(benchmark::State &state) {
    RunPeer(state, "unrtf", "unrtf --text");
}
BENCHMARK(BM_UnrtfReadsRTF)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// ---- A file read into a viewer and laid out ----

std::string ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// LibreOffice's RTF of the 1 MB file, made once for the run; empty without LibreOffice.
const std::string &LibreOfficeRtf1MB() {
    static std::string rtf;
    static bool tried = false;
    if (tried) {
        return rtf;
    }
    tried = true;
    if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
        return rtf;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vizivodu_rtf_bench_lo_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "out");
    std::ofstream(dir / "in.rtf", std::ios::binary) << Rtf(1);
    const std::string cmd = "cd '" + dir.string() + "' && soffice -env:UserInstallation=file://" +
                            dir.string() + "/profile --headless --convert-to rtf --outdir out " +
                            "in.rtf > /dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) {
        rtf = ReadFile(dir / "out/in.rtf");
    }
    std::filesystem::remove_all(dir);
    return rtf;
}

// LibreOffice's file with its body (from its first paragraph to the closing brace) repeated to
// about megabytes MB: its own tables, styles and the way it writes runs, at any size.
std::string LibreOfficeRtf(size_t megabytes) {
    const std::string &one = LibreOfficeRtf1MB();
    const size_t body = one.find("\\pard");
    const size_t end = one.rfind('}');
    if (one.empty() || body == std::string::npos || end == std::string::npos || end <= body) {
        return {};
    }
    std::string rtf = one.substr(0, body);
    rtf.reserve(megabytes * MB + one.size());
    while (rtf.size() < megabytes * MB) {
        rtf.append(one, body, end - body);
    }
    return rtf + "}";
}

// The file of the size for the kind (0 generated, 1 LibreOffice's), written once for the run.
std::filesystem::path RtfFile(int64_t kind, size_t megabytes) {
    static std::map<std::pair<int64_t, size_t>, std::filesystem::path> files;
    std::filesystem::path &path = files[{kind, megabytes}];
    if (path.empty()) {
        const std::string rtf = kind == 0 ? Rtf(megabytes) : LibreOfficeRtf(megabytes);
        if (rtf.empty()) {
            return {};
        }
        path = std::filesystem::temp_directory_path() /
               ("vizivodu_rtf_bench_" + std::to_string(getpid()) + "_" + std::to_string(kind) +
                "_" + std::to_string(megabytes) + ".rtf");
        std::ofstream(path, std::ios::binary) << rtf;
        std::atexit([] {
            for (const auto &file : files) {
                std::filesystem::remove(file.second);
            }
        });
    }
    return path;
}

// The process's resident memory now and at its peak since the last reset, in bytes.
int64_t StatusBytes(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stoll(line.substr(std::string(field).size())) * 1024;
        }
    }
    return 0;
}

void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// range(0): 0 the generated file, 1 LibreOffice's; range(1) megabytes.
void BM_RTFFileReadAndLaidOut(benchmark::State &state) {
    const std::filesystem::path path = RtfFile(state.range(0), size_t(state.range(1)));
    if (path.empty()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    ui::Application->Initialize();
    vizivodu::InitializeLibrary();
    const rtl::UnicodeString name = rtl::Utf8ToUtf16(path.string());
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const int64_t before = StatusBytes("VmRSS:");
        ResetPeakMemory();
        state.ResumeTiming();
        {
            ui::TForm form(nullptr);
            form.SetBounds(0, 0, 800, 600);
            auto *style = new TVDStyle(&form);
            auto *viewer = new TViziVodu(&form);
            viewer->SetParent(&form);
            viewer->SetAlign(ui::alClient);
            viewer->SetStyle(style);
            tryout::UseWholeDocuments(*viewer);
            if (!LoadDocumentFile(*viewer, name, vdffRTF).Done) {
                state.SkipWithError("read failed");
            }
            viewer->Format();
            state.PauseTiming();
            peak = std::max(peak, double(StatusBytes("VmHWM:") - before));
            state.counters["items"] = viewer->ItemCount();
        }
        state.ResumeTiming();
    }
    const auto bytes = int64_t(std::filesystem::file_size(path));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["file_MB"] = double(bytes) / double(MB);
    state.counters["peak_per_file"] = peak / double(bytes);
    // The goals, shown beside the figures: bytes_per_second and peak_per_file.
    state.counters["goal_MB_per_s"] = 50;
    state.counters["goal_peak_per_file"] = 3;
}
BENCHMARK(BM_RTFFileReadAndLaidOut)
    ->ArgNames({"libreoffice", "MB"})
    ->ArgsProduct({{0, 1}, {1, 10, 50}})
    ->Unit(benchmark::kMillisecond);

// range(0): 1 with style templates; range(1) megabytes. The generated file read into a viewer
// with the try-out programs' settings (tryout::UseWholeDocuments, which reads the style sheet
// into style templates), beside the same reading settings without templates and without
// header and footer documents, not laid out: what the templates add, per megabyte at each size
// (bytes_per_second stays flat when reading is linear). The viewer is made and freed untimed.
void BM_RTFIntoStyleTemplates(benchmark::State &state) {
    const bool templates = state.range(0) != 0;
    const std::string &rtf = Rtf(size_t(state.range(1)));
    ui::Application->Initialize();
    vizivodu::InitializeLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        {
            ui::TForm form(nullptr);
            auto *style = new TVDStyle(&form);
            auto *viewer = new TViziVodu(&form);
            viewer->SetStyle(style);
            if (templates) {
                tryout::UseWholeDocuments(*viewer);
            } else {
                TVDRTFReaderProperties &props = *viewer->GetRTFReadProperties();
                props.SetTextStyleMode(vdrsAddIfNeeded);
                props.SetParaStyleMode(vdrsAddIfNeeded);
                props.SetReadDocParameters(true);
                props.SetSkipHiddenText(false);
            }
            state.ResumeTiming();
            if (!LoadDocumentBytes(*viewer, u"bench.rtf", rtf, vdffRTF).Done) {
                state.SkipWithError("read failed");
            }
            state.PauseTiming();
            state.counters["items"] = viewer->ItemCount();
            state.counters["text_styles"] = style->GetTextStyles().GetCount();
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_RTFIntoStyleTemplates)
    ->ArgNames({"templates", "MB"})
    ->ArgsProduct({{0, 1}, {1, 10, 50}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
