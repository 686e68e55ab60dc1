// Hostile documents read and laid out, each beside ordinary text of the same size, with the
// process's peak memory: a character scale and a picture scaled at the integer limits, a
// thousand nested tables (the read stops at the nesting limit) and tables nested 4, 8 and 16 deep,
// a 12,500-style based-on chain read into style templates, 100,000 styles parsed and merged into
// templates by name, words of 1,000 and 8,000 formatting runs (linear: a word's end is found once
// per formatting run), a table stream announcing 2,048 x 2,048 positions covered by one cell, and
// two sheets of up to 100,000 styles merged as inserting a document merges them. Paginating
// nested tables is measured beside printing (vizivodu_print_bench); their layout alone is measured
// beside the layout of text of the same size.
//
// Read as the try-out programs read (a style added where no equal one exists, page settings
// kept), laid out in the viewer and paginated on the PDF printer's page, beside ordinary text of
// the same size: a paragraph of 25,000 line breaks, words of 8,000 and 16,000 formatting runs, a
// word of 300,000 soft hyphens, 25,000 and 100,000 runs each in formatting of its own, 100,000
// fonts each used once and 24 small pictures that each decode to the largest size a picture may
// have. 4,000 style-sheet entries of one name are read into style templates and laid out. Native-
// format tables of one cell merged over 512 x 512 to 2,048 x 2,048 and 1 x 1,048,576 to
// 1 x 4,194,304 positions are read, laid out and paginated.
//
// Drawn (BM_Drawn): the pictures of the integer limits, a metafile declaring a frame of 32,767
// pixels square, 30 copies of an RLE8 DIB of 8,192 square and the 24 largest pictures, painted
// screen by screen in a window, previewed page by page and printed to PDF, with the PDF's size;
// and pictures decoded for the size drawn: 100 one-bit PNGs of 8,192 square as half-inch
// thumbnails on one page and three as inch thumbnails, twenty grey ones at two inches, thirty
// JPEGs of 65,500 x 1,024 six inches wide, two at their own size one below the other, a 16-bit
// RGBA one at six inches, one of 2,048 square at 1,000 sizes and ten A4 scans at 300 dpi shown
// at the page's width (and five, to show their cost linear). CPU seconds and peak MB before
// printing went at the output's resolution (on a machine loaded some threefold; the process then
// held every case's document, some 236 MB) and after: 100 thumbnails killed past 150 s / 10.3 s,
// 169 MB, a 6 KB PDF; three inch thumbnails 20.8 s, 671 MB, a 3 MB PDF / 0.75 s, 89 MB, 18 KB;
// twenty grey killed / 6.6 s, 392 MB; thirty JPEGs killed / 1.2 s, 99 MB; two at their own
// size 15.8 s, 415 MB / 0.4 s, 97 MB; 16-bit RGBA 9.0 s, 542 MB / 4.1 s, 269 MB; 1,000 sizes killed
// / 28 s, 628 MB, a 0.44 MB PDF; ten scans 14.7 s, 429 MB / 10.3 s, 419 MB; the 24 largest killed
// / 3.8 s, 303 MB. What is left is the document's own and linear: decoding every picture once for
// the screen and once for the printer (about 1.3 billion pixels a second, at most 16,384 pixels a
// byte of picture data) and the PDF engine compressing pictures at the printer's resolution. Then
// pictures of equal bytes were made one picture keeping a few decoded copies, grey rows of fewer
// bits were widened by a table, and one drawing (a paint, a page) decodes at most 2^28 pixels of
// picture data (TDrawingDecodes); 100 distinct thumbnails (DistinctThumbnails) show what that
// bounds. Figures before / after, on a machine loaded some twofold (load 8 to 18 on 8 cores;
// processor seconds grow with the load): 100 thumbnails 10.3 s, 169 MB / 0.26 to 0.33 s, 74 MB; 100
// distinct thumbnails 0.58 s, 81 MB (all but a few drawn as the mark of a picture left out on each
// drawing); twenty grey 6.6 s, 392 MB / 1.1 to 1.5 s, 134 MB; 1,000 sizes 28 s, 628 MB / 9.2
// to 14.3 s, 210 MB; ten scans 10.3 s, 419 MB / 8.6 to 12.1 s, 427 MB. The 1,000 sizes printed 732
// occurrences through a work bitmap of the picture's 2,048 pixels square each (its background
// stretched onto it, the picture drawn over it, its pixels hashed and compared to find the image
// the PDF already held); the scans printed each page through a fresh 2,480 x 3,508 bitmap cleared,
// stretched, drawn and copied. Then a PNG or JPEG whose header rules out transparency printed with
// no bitmap (its copy decoded at the printer's reduction drawn straight onto the page), and the PDF
// device found a decoded copy drawn again by its key and kept it as it is (no hash, compare or
// copy). Figures before / after, profiled on a machine loaded some twofold (load 15 to 21 on 8
// cores): 1,000 sizes 11.6 s, 212 MB / 0.9 to 1.2 s, 211 to 255 MB, the same images at the same
// sizes in a PDF of 0.44 MB; ten scans 11.3 to 12.6 s, 429 MB / 4.2 to 5.1 s, 351 MB (five
// scans 2.8 to 3.2 s, 276 MB), the same JPEGs in the PDF; 100 thumbnails 0.15 s, twenty grey 0.57
// s, the 24 largest 1.7 s. What is left of the scans is their own and linear (five scans cost a
// little over half of ten): each A4 scan is decoded for each resolution it is drawn at (the
// screen's thumbnail, the preview's half size, the printer's whole 8.7 million pixels), each decode
// reading all its rows, about 55 million pixels a second in all on this machine, and written to the
// PDF once. So is the 16-bit RGBA picture (4.9 s, 273 MB): 67 million pixels of 16-bit data read
// for each resolution it is drawn at. Then 16-bit samples were scaled to 8 bits in the decoder's
// own pass and a block's sums divided in floating point, an interlaced picture read pass by pass
// keeping half of it, large pixel memory advised to huge pages (64 MB of fresh memory took half a
// second to fill here), and a PNG whose copy decoded for the printer is opaque in every pixel
// printed with no bitmap. Figures before / after on a machine loaded some twofold (load 14 to 18
// on 8 cores): 16-bit RGBA 3.9 s, 270 MB / 1.8 s, 139 MB (the screen's decode 0.55 s, the
// printer's at 4,096 square 0.55 s, the preview finding the screen's copy); the other kinds
// (SixteenBit/*) after: grey 1.0 to 1.3 s, 140 MB; grey and alpha, translucent, 1.8 to 2.1 s,
// 270 MB; RGB 1.9 to 2.4 s; a palette with a translucent colour 2.1 to 3.4 s; interlaced RGBA
// 2.5 to 2.9 s, 270 MB. What is left is each decode's inflating (some 0.25 s for the 512 MB of
// 16-bit RGBA data) done once for the screen and once for the printer, and for a picture that
// lets what lies behind it show, a bitmap of 4,096 pixels square for the printer: the kernel
// clearing the fresh pages of the decoded copy, the bitmap and the print job's kept copy took
// about a third of those seconds under this load.
//
// The viewer draws in a window of its own (without one it did not scroll, and only the first
// screen was painted). The screens step paints strips of the window's width from the top down,
// from the left, at most 1,000 screens, and tells how many it painted and how many the document
// has: a word or a picture wider than the window widens the document, which then scrolls across,
// not down (the word of 1 MB is one line 6.7 million pixels wide), and a tall document's scroll
// unit grows past a screen (4,474 pixels at the integer limits), so stepping down by 400 pixels
// painted one screen of each. Drawn besides: ten metafiles each holding an RLE8 DIB of 8,192 square
// and three 16-bit RGBA pictures of 8,192 square as inch thumbnails. BM_ScrolledPicture paints the
// first 4 and the first 16 screens of one picture of 8,192 square at its own size (RGB, grey,
// 16-bit RGBA) and gives how many times a screen of 16 costs one of 4: the first screen decodes
// the columns it shows once (0.18 to 0.5 s), every screen below costs 1 to 4 ms (0.21 to 0.24).
// Walked across first, a band of two screens' width from the top to the bottom was decoded for
// every other screen of a row (0.3 to 0.75 s each, 290 MB), and again for the next row once the
// budget had given the first bands back. WB_BENCH_PDF names a file that keeps the last PDF printed
// (pdfimages shows its pictures).
//
// BM_Drawn gives each step's processor milliseconds. Drawn besides, with BM_DrawnGrowth giving
// how many times a unit of the larger costs that of the smaller, step by step: a text file of one
// word of 128 KB and 1 MB (each line of the word searched back to the word's start for a break:
// pagination 114 ms and 4.7 s before, 2 ms and 17 ms after), 1,000 and 10,000 pages of one
// letter each. BM_BasedOnChainSaveGrowth saves RTF of 5,000 and 40,000 styles each based on the
// one before (each style walked its chain and searched the sheet for its base). Drawn for their
// costs: a metafile of 20,000 records that each fill its frame, 200 tables nested 50 deep, 5,000
// footnotes of a letter each and 20,000 font names no system has. Figures after, processor
// seconds on a machine loaded some twofold: a style sheet of 40,000 saved in 0.13 s; pages of one
// letter printed in 1.1 and 14 to 19.7 s for 1,000 and 10,000, previewed in 0.19 and 2.1 s; now
// (page buffers of the PDF engine kept) 30 and 250 ms, 0.14 and 1.0 s, 69 MB. The metafile 1.0 s
// for its screens and 0.6 s for its preview (each drawing plays its 20,000 fills); nested tables
// 2.4 s in all (0.8 s screens, 0.9 s printing); footnotes 0.7 s; missing fonts 2.2 s, most of it
// measuring the items after each one of a word of 20,000 runs each in a font of its own.
#include "bench/GrowthCheck.h"
#include "bench/PeakMemory.h"
#include "bench/ScreenWalk.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/HostileDocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tools/tryout/TryoutDocument.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/printing/PtblVD.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Printers.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Forms.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vizivodu;
using wbbench::MostScreens;
using wbbench::PaintScreens;
using wbbench::TScreens;

// The screens painted of one line as wide as a word of 1 MB, from its start across: a screen
// measures and draws the line as far as its right edge only.
constexpr int64_t ScreensOfALine = 100;

// A document that reads the style sheet into style templates when Templates is set.
class TTemplateDocument : public test::TTestFormattedDocument {
public:
    using test::TTestFormattedDocument::TTestFormattedDocument;
    bool UseStyleTemplates() override { return Templates; }
    bool Templates = false;
};

// count tables nested depth deep, one after another.
std::string NestedTables(int32_t depth, int32_t count = 1) {
    std::string one;
    for (int32_t level = 1; level <= depth; ++level) {
        one += "\\pard\\intbl\\itap" + std::to_string(level) + " a\\par";
    }
    for (int32_t level = depth; level > 1; --level) {
        one += "\\pard\\intbl\\itap" + std::to_string(level) +
               " z\\nestcell{\\*\\nesttableprops\\trowd\\cellx5000\\nestrow}{\\nonesttables\\par}";
    }
    one += "\\pard\\intbl z\\cell\\trowd\\cellx5000\\row";
    std::string rtf = "{\\rtf1 ";
    for (int32_t i = 0; i < count; ++i) {
        rtf += one;
    }
    return rtf + "\\pard end\\par}";
}

std::string BasedOnChain(int32_t count) {
    std::string rtf = "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}";
    for (int32_t i = 1; i < count; ++i) {
        const std::string n = std::to_string(i);
        rtf.append("{\\s").append(n).append("\\sbasedon").append(std::to_string(i - 1));
        rtf.append("\\snext").append(n).append(" S").append(n).append(";}");
    }
    return rtf + "}\\pard\\s" + std::to_string(count - 1) + " a\\par}";
}

std::string ManyStyles(int32_t count) {
    std::string rtf = "{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}";
    for (int32_t i = 1; i < count; ++i) {
        rtf += "{\\s" + std::to_string(i) + " S" + std::to_string(i) + ";}";
    }
    return rtf + "}\\pard a\\par}";
}

// A style sheet after text: it is merged into the document's style templates by name.
std::string ManyStylesAfterText(int32_t count) {
    return "{\\rtf1\\ansi a\\par" + ManyStyles(count).substr(11);
}

std::string FormattingRuns(int32_t count) {
    std::string rtf = "{\\rtf1\\ansi ";
    for (int32_t i = 0; i < count; ++i) {
        rtf += "{\\b x}x";
    }
    return rtf + "\\par}";
}

std::string PictureAtTheLimits() {
    const std::string big = "2147483647";
    return "{\\rtf1 a{\\pict\\wmetafile8\\picwgoal" + big + "\\pichgoal" + big + "\\picscalex" +
           big + "\\picscaley" + big + " 0100}b\\par}";
}

// Ordinary text of about the given size: words and spaces in paragraphs of 400 characters.
std::string OrdinaryText(size_t bytes) {
    std::string rtf = "{\\rtf1\\ansi ";
    const std::string words = "lorem ipsum dolor sit amet ";
    while (rtf.size() < bytes) {
        for (int i = 0; i < 15; ++i) {
            rtf += words;
        }
        rtf += "\\par ";
    }
    return rtf + "}";
}

enum TSheetUse { Styles, Templates };

void ReadAndLayOut(benchmark::State &state, const std::string &rtf, TSheetUse use) {
    for (auto _ : state) {
        test::TLayoutStyle style;
        TTemplateDocument doc(&style);
        doc.SetFlags(TVDFlags{vdflRoot});
        doc.Templates = use == Templates;
        TVDRTFReaderProperties props;
        props.SetTextStyleMode(vdrsAddIfNeeded);
        props.SetParaStyleMode(vdrsAddIfNeeded);
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        benchmark::DoNotOptimize(props.ReadFromStream(stream, doc, false));
        doc.Format(false, false);
        benchmark::DoNotOptimize(doc.ItemCount());
    }
    state.counters["input_bytes"] = double(rtf.size());
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}

// Only the layout of what was read, timed apart from reading and freeing.
void LayOutOnly(benchmark::State &state, const std::string &rtf) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            test::TLayoutStyle style;
            test::TTestFormattedDocument doc(&style);
            doc.SetFlags(TVDFlags{vdflRoot});
            TVDRTFReaderProperties props;
            rtl::TMemoryStream stream;
            stream.Write(rtf.data(), int32_t(rtf.size()));
            stream.SetPosition(0);
            benchmark::DoNotOptimize(props.ReadFromStream(stream, doc, false));
            state.ResumeTiming();
            doc.Format(false, false);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["input_bytes"] = double(rtf.size());
}

// Nested tables laid out beside ordinary text of the same size: layout alone grows with the
// depth as text grows with its length.
void BM_NestedLayout(benchmark::State &state) {
    LayOutOnly(state, NestedTables(int32_t(state.range(0))));
}
BENCHMARK(BM_NestedLayout)->Arg(4)->Arg(8)->Arg(16)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OrdinaryLayout(benchmark::State &state) {
    LayOutOnly(state, OrdinaryText(NestedTables(int32_t(state.range(0))).size()));
}
BENCHMARK(BM_OrdinaryLayout)->Arg(4)->Arg(8)->Arg(16)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Hostile(benchmark::State &state, const std::string &rtf, TSheetUse use) {
    ReadAndLayOut(state, rtf, use);
}

void BM_OrdinaryOfTheSameSize(benchmark::State &state, const std::string &rtf, TSheetUse use) {
    ReadAndLayOut(state, OrdinaryText(rtf.size()), use);
}

void RegisterRTF(const char *name, const std::string &rtf, TSheetUse use = Styles) {
    benchmark::RegisterBenchmark((std::string("BM_Hostile/") + name).c_str(), BM_Hostile, rtf, use)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_Ordinary/") + name).c_str(),
                                 BM_OrdinaryOfTheSameSize, rtf, use)
        ->Unit(benchmark::kMillisecond);
}

std::string SmallInt(int32_t value) {
    return std::string("\x03", 1) + char(value & 0xFF) + char((value >> 8) & 0xFF);
}

// A table stream of size x size positions covered by one cell.
void BM_OneCellOverALargeGrid(benchmark::State &state) {
    const int32_t size = int32_t(state.range(0));
    const std::string bytes = std::string("TPF0\x0ATVDTableSW", 15) + '\0' + "\x03T.C" +
                              SmallInt(size) + SmallInt(size) + "\x01" + SmallInt(size) +
                              SmallInt(size) + "\x02TD" + std::string(1, '\0') +
                              "\x0A"
                              "c.Rotation\x07\x09vdrotNone"
                              "\x09"
                              "c.Options\x0B" +
                              std::string(6, '\0');
    for (auto _ : state) {
        test::TLayoutStyle style;
        test::TTestFormattedDocument doc(&style);
        auto table = TVDTableItemInfo::CreateEx(1, 1, &doc);
        TVDMemoryStream stream;
        stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
        stream.SetPosition(0);
        table->LoadFromStream(stream);
        doc.AddItem(u"", std::move(table));
        doc.Format(false, false);
    }
    state.counters["positions"] = double(size) * size;
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}
BENCHMARK(BM_OneCellOverALargeGrid)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

// Two sheets of n text styles, distinct in size, merged as a document inserted into another
// merges them: each source style equals the target's style at the mirrored index.
void BM_SmartMergeOfLargeSheets(benchmark::State &state) {
    const int32_t count = int32_t(state.range(0));
    TVDStyle target(nullptr), source(nullptr);
    target.GetTextStyles().Clear();
    source.GetTextStyles().Clear();
    for (int32_t i = 0; i < count; ++i) {
        target.GetTextStyles().Add().SetSizeDouble(2 + i);
        source.GetTextStyles().Add().SetSizeDouble(2 + count - 1 - i);
    }
    TVDIntegerList mapping;
    for (auto _ : state) {
        target.GetTextStyles().MergeWith(source.GetTextStyles(), vds_merge_SmartMerge, mapping,
                                         nullptr, nullptr);
        benchmark::DoNotOptimize(mapping.GetCount());
    }
    state.counters["styles"] = double(count);
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}
BENCHMARK(BM_SmartMergeOfLargeSheets)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// ---- Read as the try-out programs read, laid out and paginated ----

void StartWithThePdfPrinter() {
    static const bool started = [] {
        InitializeLibrary();
        gfx::TPrinter &printer = gfx::Printer();
        printer.SetSystemPrintersForTesting({});
        const std::vector<rtl::UnicodeString> &names = printer.GetPrinters();
        for (size_t k = 0; k < names.size(); ++k) {
            if (names[k] == gfx::PdfPrinterName) {
                printer.SetPrinterIndex(int32_t(k));
            }
        }
        return true;
    }();
    (void)started;
}

// The bytes read into a window of 600 x 400 as the try-out programs read them, and laid out;
// with templates, the sheet is read into the viewer's style templates. Text is read as the
// try-out programs read a text file.
void ReadAsTheTryOutsDo(TViziVodu &viewer, TVDStyle &style, const std::string &bytes, TSheetUse use,
                        TVDLoadFormat format) {
    viewer.SetBounds(0, 0, 600, 400);
    viewer.SetStyle(&style);
    viewer.UseStyleTemplates = use == Templates;
    tryout::UseWholeDocuments(viewer);
    if (format == vdlfText) {
        benchmark::DoNotOptimize(LoadDocumentBytes(viewer, u"", bytes, vdffText).Done);
        viewer.Format();
        return;
    }
    rtl::TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    bool unicode = false;
    TVDLoadFormat loaded = vdlfOther;
    benchmark::DoNotOptimize(
        viewer.LoadFromStreamEx(stream, vdynaAuto, TVDLoadFormats{format}, false, unicode, loaded));
    viewer.Format();
}

void ReadLayOutPaginate(benchmark::State &state, const std::string &rtf, TSheetUse use,
                        TVDLoadFormat format = vdlfRTF) {
    StartWithThePdfPrinter();
    int32_t pages = 0;
    for (auto _ : state) {
        TVDStyle style(nullptr);
        TViziVodu viewer(nullptr);
        ReadAsTheTryOutsDo(viewer, style, rtf, use, format);
        TVDPrint print(nullptr);
        print.AssignSource(&viewer);
        pages = print.FormatPages();
    }
    state.counters["input_bytes"] = double(rtf.size());
    state.counters["pages"] = double(pages);
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}

void BM_Paginated(benchmark::State &state, const std::string &rtf, TSheetUse use) {
    ReadLayOutPaginate(state, rtf, use);
}

void BM_PaginatedOrdinary(benchmark::State &state, const std::string &rtf, TSheetUse use) {
    ReadLayOutPaginate(state, OrdinaryText(rtf.size()), use);
}

void RegisterPaginated(const char *name, const std::string &rtf, TSheetUse use = Styles) {
    benchmark::RegisterBenchmark((std::string("BM_Paginated/") + name).c_str(), BM_Paginated, rtf,
                                 use)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark((std::string("BM_PaginatedOrdinary/") + name).c_str(),
                                 BM_PaginatedOrdinary, rtf, use)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

// Native-format tables of 191 bytes, each one cell merged over rows x cols positions, read,
// laid out and paginated: printing settles the main cell of every position of each part's first
// row. Goal: under 2 s and 500 MB each.
void BM_PaginatedMergedTable(benchmark::State &state) {
    const auto rows = int32_t(state.range(0));
    const auto cols = int32_t(state.range(1));
    const std::string vdf = test::VDFWithTableStream(test::TableStream(rows, cols, cols, rows));
    ReadLayOutPaginate(state, vdf, Styles, vdlfVDF);
    state.counters["positions"] = double(rows) * cols;
}
BENCHMARK(BM_PaginatedMergedTable)
    ->ArgNames({"rows", "cols"})
    ->Args({512, 512})
    ->Args({2048, 2048})
    ->Args({1, 1048576})
    ->Args({1, 2097152})
    ->Args({1, 4194304})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

std::string RepeatedInOneParagraph(const std::string &piece, int32_t count) {
    std::string rtf = "{\\rtf1\\ansi x";
    for (int32_t i = 0; i < count; ++i) {
        rtf += piece;
    }
    return rtf + "\\par}";
}

// Runs each in formatting no other run has: a text colour and a highlight colour of a table
// of 1,000 colours.
std::string DistinctRuns(int32_t count) {
    std::string rtf = "{\\rtf1\\ansi{\\colortbl;";
    for (int32_t i = 1; i <= 1000; ++i) {
        rtf += "\\red" + std::to_string(i % 256) + "\\green" + std::to_string(i / 256) + "\\blue7;";
    }
    rtf += "}";
    for (int32_t i = 0; i < count; ++i) {
        rtf += "{\\cf" + std::to_string(1 + i % 1000) + "\\highlight" +
               std::to_string(1 + i / 1000) + " x}";
    }
    return rtf + "\\par}";
}

std::string FontsEachUsedOnce(int32_t count) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl";
    for (int32_t i = 0; i < count; ++i) {
        rtf += "{\\f" + std::to_string(i) + " F" + std::to_string(i) + ";}";
    }
    rtf += "}";
    for (int32_t i = 0; i < count; ++i) {
        rtf += "{\\f" + std::to_string(i) + " x}";
    }
    return rtf + "\\par}";
}

std::string StylesOfOneName(int32_t count) {
    std::string rtf = "{\\rtf1\\ansi{\\stylesheet";
    for (int32_t i = 0; i < count; ++i) {
        rtf += "{\\s" + std::to_string(i) + " A;}";
    }
    return rtf + "}\\pard a\\par}";
}

std::string PictureGroup(const char *kind, const std::vector<uint8_t> &data) {
    static const char digits[] = "0123456789abcdef";
    std::string rtf = std::string("{\\pict\\") + kind + " ";
    for (uint8_t b : data) {
        rtf += digits[b >> 4];
        rtf += digits[b & 15];
    }
    return rtf + "}";
}

// Eight each of a PNG of 8192 x 8192 pixels, a JPEG of 65,500 x 1,024 whose scan stops after
// 5,000 bytes and an RLE8 DIB of 8192 x 8192, all of a few kilobytes.
std::string LargestPictures() {
    const std::string png = PictureGroup("pngblip", wbtest::PngOfBlackPixels(8192, 8192));
    const std::string jpeg =
        PictureGroup("jpegblip", wbtest::JpegWithATruncatedScan(65500, 1024, 5000));
    std::vector<uint8_t> dib = wbtest::Rle8BmpOfEmptyLines(8192, 8192, 2100);
    dib.erase(dib.begin(), dib.begin() + 14);
    const std::string rle = PictureGroup("dibitmap0", dib);
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 8; ++i) {
        rtf += png + jpeg + rle + "\\par ";
    }
    return rtf + "}";
}

// A 2,048-pixel grey PNG shown at count sizes, from 8 to 607 screen pixels square.
std::string OnePictureAtManySizes(int32_t count) {
    const std::vector<uint8_t> png = wbtest::PngOfGreyRamps(2048, 2048);
    std::string rtf = "{\\rtf1\\ansi ";
    for (int32_t i = 0; i < count; ++i) {
        const int32_t goal = 15 * (8 + (i * 7) % 600);
        rtf += test::RTFPictureAtAGoalSize("pngblip", png, goal, goal);
    }
    return rtf + "\\par}";
}

// count one-bit PNGs of 8,192 pixels square, each of its own bytes (a white line at a row of its
// own), as half-inch thumbnails on one page.
std::string DistinctThumbnails(int32_t count) {
    constexpr uint32_t side = 8192, rowBytes = 1 + side / 8;
    std::vector<uint8_t> rows(size_t(rowBytes) * side, 0);
    std::string rtf = "{\\rtf1\\ansi ";
    for (int32_t i = 0; i < count; ++i) {
        const auto line = std::ptrdiff_t(size_t(10 + i) * rowBytes + 1);
        std::fill_n(rows.begin() + line, side / 8, uint8_t(0xFF));
        rtf +=
            test::RTFPictureAtAGoalSize("pngblip", wbtest::OneBitPng(side, side, rows), 720, 720);
        std::fill_n(rows.begin() + line, side / 8, uint8_t(0));
    }
    return rtf + "\\par}";
}

// count pages of A4 scanned at 300 dpi, each shown on a page of its own at 680 x 962 screen
// pixels.
std::string ScannedPages(int32_t count) {
    std::string rtf = "{\\rtf1\\ansi ";
    for (int32_t page = 0; page < count; ++page) {
        rtf +=
            test::RTFPictureAtAGoalSize("pngblip", wbtest::PngOfAScannedPage(page), 10200, 14430) +
            "\\par ";
    }
    return rtf + "}";
}

// ---- Drawn: painted in a window, every page previewed and printed to PDF ----

// PNGs of 8,192 pixels square of one pixel each (made when their case runs), by kind.
std::vector<std::pair<std::string, std::function<std::vector<uint8_t>()>>> SixteenBitKinds() {
    constexpr uint32_t side = 8192;
    return {
        {"Grey",
         [] {
             return wbtest::PngOfEqualPixels(side, side, 16, 0, {0x80, 0});
         }},
        {"GreyAndAlpha",
         [] {
             return wbtest::PngOfEqualPixels(side, side, 16, 4, {0x40, 0, 0x80, 0});
         }},
        {"RGB",
         [] {
             return wbtest::PngOfEqualPixels(side, side, 16, 2, {0x20, 0, 0x40, 0, 0x60, 0});
         }},
        {"PaletteWithATransparentColour",
         [] {
             return wbtest::PngOfEqualPixels(
                 side, side, 8, 3, {1},
                 {{"PLTE", {0, 0, 0, 0x20, 0x40, 0x60}}, {"tRNS", {0xFF, 0x80}}});
         }},
        {"RGBAInterlaced",
         [] {
             return wbtest::PngOfEqualPixels(side, side, 16, 6, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {},
                                             true);
         }},
    };
}

// A viewer in a window of 600 x 400 (a viewer without one does not scroll) holding the bytes read
// as the try-out programs read them.
struct TViewerInAWindow {
    explicit TViewerInAWindow(const std::string &bytes, TSheetUse use = Styles,
                              TVDLoadFormat format = vdlfRTF) {
        Form.SetClientWidth(600);
        Form.SetClientHeight(400);
        Viewer.SetParent(&Form);
        ReadAsTheTryOutsDo(Viewer, Style, bytes, use, format);
    }
    TVDStyle Style{nullptr};
    ui::TForm Form{nullptr};
    TViziVodu Viewer{nullptr};
};

// What a document costs the thread in processor milliseconds, step by step, as BM_Drawn shows
// it, and the screens its screens step painted.
struct TDrawnCosts {
    double Read = 0, Screens = 0, Pagination = 0, Preview = 0, Print = 0;
    int32_t Pages = 0;
    TScreens Painted;
    double Total() const { return Read + Screens + Pagination + Preview + Print; }
};

// The document read as the try-out programs read it, every screen of a window of 600 x 400
// painted while scrolling through it (at most mostScreens), every page drawn into the preview at
// 100 % and the whole printed to the PDF file pdf.
TDrawnCosts DrawEverything(const std::string &bytes, TSheetUse use, TVDLoadFormat format,
                           const rtl::UnicodeString &pdf, int64_t mostScreens) {
    TDrawnCosts costs;
    std::unique_ptr<TViewerInAWindow> window;
    costs.Read = wbbench::MillisecondsOf(
        [&] { window = std::make_unique<TViewerInAWindow>(bytes, use, format); });
    TViziVodu &viewer = window->Viewer;
    gfx::TBitmap screen(600, 400);
    costs.Screens =
        wbbench::MillisecondsOf([&] { costs.Painted = PaintScreens(viewer, screen, mostScreens); });
    TVDPrint print(nullptr);
    print.AssignSource(&viewer);
    costs.Pagination = wbbench::MillisecondsOf([&] { costs.Pages = print.FormatPages(); });
    gfx::TBitmap sheet(794, 1122);
    costs.Preview = wbbench::MillisecondsOf([&] {
        for (int32_t page = 1; page <= costs.Pages; ++page) {
            print.DrawPreview(page, sheet.GetCanvas(), rtl::Rect(0, 0, 794, 1122));
        }
    });
    gfx::Printer().SetFileName(pdf);
    costs.Print = wbbench::MillisecondsOf([&] { print.Print(u"drawn", 1, false); });
    gfx::Printer().SetFileName(u"");
    return costs;
}

const wbtest::TTempFolder &DrawnFolder() {
    static const wbtest::TTempFolder folder;
    return folder;
}

// Decoding happens when pictures are drawn, so a hostile picture costs here, not in reading.
// The counters give each step's processor milliseconds.
void BM_Drawn(benchmark::State &state, const std::function<std::string()> &make, TSheetUse use,
              TVDLoadFormat format, int64_t mostScreens) {
    StartWithThePdfPrinter();
    const std::string bytes = make();
    const wbtest::TTempFolder &folder = DrawnFolder();
    TDrawnCosts costs;
    for (auto _ : state) {
        costs = DrawEverything(bytes, use, format, folder.File("drawn.pdf"), mostScreens);
    }
    std::error_code error;
    const auto pdfBytes = std::filesystem::file_size(folder / "drawn.pdf", error);
    if (const char *keep = std::getenv("WB_BENCH_PDF")) {
        std::error_code notKept;
        std::filesystem::copy_file(folder / "drawn.pdf", keep,
                                   std::filesystem::copy_options::overwrite_existing, notKept);
    }
    state.counters["pdf_MB"] = error ? -1.0 : double(pdfBytes) / (1024.0 * 1024.0);
    state.counters["input_bytes"] = double(bytes.size());
    state.counters["pages"] = double(costs.Pages);
    state.counters["read_ms"] = costs.Read;
    state.counters["screens_ms"] = costs.Screens;
    state.counters["screens"] = double(costs.Painted.Painted);
    state.counters["screens_of_document"] = double(costs.Painted.OfTheDocument);
    state.counters["pagination_ms"] = costs.Pagination;
    state.counters["preview_ms"] = costs.Preview;
    state.counters["print_ms"] = costs.Print;
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}

// The document is made when its case runs: the largest take 80 MB.
void RegisterDrawn(const std::string &name, std::function<std::string()> make,
                   TSheetUse use = Styles, TVDLoadFormat format = vdlfRTF,
                   int64_t mostScreens = MostScreens) {
    benchmark::RegisterBenchmark(("BM_Drawn/" + name).c_str(), BM_Drawn, std::move(make), use,
                                 format, mostScreens)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

// One picture of 8,192 pixels square shown at its own size in a window of 600 x 400, the first
// 4 and then the first 16 screens painted scrolling down through it, each in a fresh window
// (reading and layout not timed): a screen should cost what it shows, not more the further down.
void BM_ScrolledPicture(benchmark::State &state,
                        const std::function<std::vector<uint8_t>()> &make) {
    StartWithThePdfPrinter();
    const std::string rtf = test::RTFPicturesAtAGoalSize("pngblip", make(), 1, 122880, 122880);
    constexpr int32_t few = 4, many = 16;
    double fewMs = 0, manyMs = 0;
    for (auto _ : state) {
        for (const int32_t screens : {few, many}) {
            TViewerInAWindow window(rtf);
            gfx::TBitmap screen(600, 400);
            const double ms =
                wbbench::MillisecondsOf([&] { PaintScreens(window.Viewer, screen, screens); });
            (screens == few ? fewMs : manyMs) = ms;
        }
    }
    const double growth = (manyMs / many) / (std::max(fewMs, 0.001) / few);
    wbbench::TellGrowth(state, "screens", fewMs, manyMs, growth);
    wbbench::TellWorstGrowth(state, growth, 2);
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}

// ---- Quadratic corners and costs a page or a record ----

// A text file of one word of the given bytes (no break anywhere in it).
std::string OneWord(size_t bytes) {
    std::string word(bytes, 'x');
    for (size_t i = 0; i < bytes; ++i) {
        word[i] = char('a' + i % 26);
    }
    return word;
}

// count pages of one letter each.
std::string PagesOfOneLetter(int32_t count) {
    std::string rtf = "{\\rtf1 x";
    for (int32_t i = 1; i < count; ++i) {
        rtf += "\\page x";
    }
    return rtf + "\\par}";
}

// An enhanced metafile of 600 x 400 pixels of count rectangles, each filling the frame.
std::string MetafileOfFullFrameRecords(int32_t count) {
    std::vector<uint8_t> emf;
    const auto put = [&emf](uint32_t v) {
        for (int b = 0; b < 4; ++b) {
            emf.push_back(uint8_t(v >> (8 * b)));
        }
    };
    const uint32_t w = 600, h = 400, bytes = 88 + 24 * uint32_t(count) + 20;
    for (uint32_t v : {1u,
                       88u,
                       0u,
                       0u,
                       w - 1,
                       h - 1,
                       0u,
                       0u,
                       w * 2540 / 96,
                       h * 2540 / 96,
                       0x464D4520u,
                       0x10000u,
                       bytes,
                       uint32_t(count) + 2,
                       1u,
                       0u,
                       0u,
                       0u,
                       1920u,
                       1080u,
                       508u,
                       286u}) {
        put(v);
    }
    for (int32_t i = 0; i < count; ++i) {
        for (uint32_t v : {43u, 24u, 0u, 0u, w - 1, h - 1}) { // EMR_RECTANGLE
            put(v);
        }
    }
    for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) { // EMR_EOF
        put(v);
    }
    return "{\\rtf1 a{\\pict\\emfblip " + test::RTFHex(emf) + "}b\\par}";
}

// The least of two tries of each step at the small and the large size, taken in turn so that
// a busy machine slows both alike; a step's growth is how many times a unit of the large one
// costs that of the small one (the screens step's unit is a screen painted). Steps of under 50 ms
// at the large size are too short to judge, and the steps named unjudged are told but not judged
// (growths still open); the worst judged is held to limit. A drawing before them starts both alike.
void BM_DrawnGrowth(benchmark::State &state, const std::string &small, const std::string &large,
                    double ratio, TSheetUse use, TVDLoadFormat format,
                    const std::vector<std::string> &unjudged, int64_t mostScreens, double limit) {
    StartWithThePdfPrinter();
    const rtl::UnicodeString pdf = DrawnFolder().File("growth.pdf");
    const auto least = [](TDrawnCosts &a, const TDrawnCosts &b) {
        for (auto step : {&TDrawnCosts::Read, &TDrawnCosts::Screens, &TDrawnCosts::Pagination,
                          &TDrawnCosts::Preview, &TDrawnCosts::Print}) {
            a.*step = std::min(a.*step, b.*step);
        }
        a.Painted = b.Painted;
    };
    const double most = std::numeric_limits<double>::max();
    TDrawnCosts smallCosts{most, most, most, most, most}, largeCosts = smallCosts;
    DrawEverything(small, use, format, pdf, mostScreens);
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            least(smallCosts, DrawEverything(small, use, format, pdf, mostScreens));
            least(largeCosts, DrawEverything(large, use, format, pdf, mostScreens));
        }
    }
    double worst = 0;
    const std::pair<double TDrawnCosts::*, const char *> steps[] = {
        {&TDrawnCosts::Read, "read"},
        {&TDrawnCosts::Screens, "screens"},
        {&TDrawnCosts::Pagination, "pagination"},
        {&TDrawnCosts::Preview, "preview"},
        {&TDrawnCosts::Print, "print"}};
    for (const auto &[step, name] : steps) {
        // A screen is the screens step's unit: both sizes may paint the most screens.
        const double units = step == &TDrawnCosts::Screens
                                 ? double(largeCosts.Painted.Painted) /
                                       double(std::max<int64_t>(smallCosts.Painted.Painted, 1))
                                 : ratio;
        const double growth = largeCosts.*step / std::max(smallCosts.*step, 0.001) / units;
        wbbench::TellGrowth(state, name, smallCosts.*step, largeCosts.*step, growth);
        if (largeCosts.*step >= 50 &&
            std::find(unjudged.begin(), unjudged.end(), name) == unjudged.end()) {
            worst = std::max(worst, growth);
        }
    }
    wbbench::TellWorstGrowth(state, worst, limit);
    state.counters["screens_small"] = double(smallCosts.Painted.Painted);
    state.counters["screens_large"] = double(largeCosts.Painted.Painted);
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}

void RegisterDrawnGrowth(const std::string &name, const std::string &small,
                         const std::string &large, double ratio, TSheetUse use = Styles,
                         TVDLoadFormat format = vdlfRTF,
                         const std::vector<std::string> &unjudged = {},
                         int64_t mostScreens = MostScreens, double limit = 2) {
    benchmark::RegisterBenchmark(("BM_DrawnGrowth/" + name).c_str(), BM_DrawnGrowth, small, large,
                                 ratio, use, format, unjudged, mostScreens, limit)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

// Saving RTF of a sheet whose styles are each based on the one before, read into templates:
// 5,000 against 40,000 styles, the least of two saves each, and how many times a style of the
// larger costs that of the smaller.
void BM_BasedOnChainSaveGrowth(benchmark::State &state) {
    StartWithThePdfPrinter();
    constexpr int32_t small = 5000, large = 40000;
    TViewerInAWindow smallDoc(BasedOnChain(small), Templates);
    TViewerInAWindow largeDoc(BasedOnChain(large), Templates);
    double smallMs = std::numeric_limits<double>::max(), largeMs = smallMs;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            for (TViewerInAWindow *doc : {&smallDoc, &largeDoc}) {
                rtl::TMemoryStream stream;
                const double ms = wbbench::MillisecondsOf(
                    [&] { benchmark::DoNotOptimize(doc->Viewer.SaveRTFToStream(stream, false)); });
                double &least = doc == &smallDoc ? smallMs : largeMs;
                least = std::min(least, ms);
            }
        }
    }
    const double growth = (largeMs / large) / (std::max(smallMs, 0.001) / small);
    wbbench::TellGrowth(state, "save", smallMs, largeMs, growth);
    wbbench::TellWorstGrowth(state, growth, 2);
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}
BENCHMARK(BM_BasedOnChainSaveGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

const bool registered = [] {
    RegisterRTF("CharScaleAtTheLimit", "{\\rtf1{\\charscalex-2147483647 x}}");
    RegisterRTF("PictureAtTheLimits", PictureAtTheLimits());
    RegisterRTF("NestedTables1000", NestedTables(1000));
    RegisterRTF("NestedTables4", NestedTables(4));
    RegisterRTF("NestedTables8", NestedTables(8));
    RegisterRTF("NestedTables16", NestedTables(16));
    RegisterRTF("BasedOnChain12500IntoTemplates", BasedOnChain(12500), Templates);
    RegisterRTF("Styles100000", ManyStyles(100000));
    RegisterRTF("Styles20000MergedIntoTemplates", ManyStylesAfterText(20000), Templates);
    RegisterRTF("Styles100000MergedIntoTemplates", ManyStylesAfterText(100000), Templates);
    RegisterRTF("WordOfFormattingRuns1000", FormattingRuns(1000));
    RegisterRTF("WordOfFormattingRuns8000", FormattingRuns(8000));
    RegisterPaginated("LineBreaks25000", RepeatedInOneParagraph("\\line x", 25000));
    RegisterPaginated("WordOfFormattingRuns8000", FormattingRuns(8000));
    RegisterPaginated("WordOfFormattingRuns16000", FormattingRuns(16000));
    RegisterPaginated("WordOfSoftHyphens300000", RepeatedInOneParagraph("\\-x", 300000));
    RegisterPaginated("DistinctRuns25000", DistinctRuns(25000));
    RegisterPaginated("DistinctRuns100000", DistinctRuns(100000));
    RegisterPaginated("Fonts100000", FontsEachUsedOnce(100000));
    RegisterRTF("StylesOfOneName4000IntoTemplates", StylesOfOneName(4000), Templates);
    RegisterPaginated("LargestPictures24", LargestPictures());
    for (const char *kind : {"png", "emf", "dib"}) {
        RegisterDrawn(std::string("PictureOfEnormousSize/") + kind,
                      [kind] { return test::RTFPictureOfEnormousSize(kind); });
    }
    RegisterDrawn("MetafileFrame/32767", [] { return test::RTFMetafileOfAFrame(32767); });
    RegisterDrawn("DibCopies/30", [] { return test::RTFCopiesOfADib(30, 8192); });
    RegisterDrawn("LargestPictures24", LargestPictures);
    // Half an inch square, 100 on a page; an inch, three.
    RegisterDrawn("Thumbnails/100", [] {
        return test::RTFPicturesAtAGoalSize("pngblip", wbtest::PngOfBlackPixels(8192, 8192), 100,
                                            720, 720);
    });
    RegisterDrawn("DistinctThumbnails/100", [] { return DistinctThumbnails(100); });
    RegisterDrawn("ThumbnailsOfAnInch/3", [] {
        return test::RTFPicturesAtAGoalSize("pngblip", wbtest::PngOfBlackPixels(8192, 8192), 3,
                                            1440, 1440);
    });
    RegisterDrawn("GreyPictures/20", [] {
        return test::RTFPicturesAtAGoalSize("pngblip", wbtest::PngOfGreyRamps(8192, 8192), 20, 2880,
                                            2880);
    });
    RegisterDrawn("WideJpegs/30", [] {
        return test::RTFPicturesAtAGoalSize(
            "jpegblip", wbtest::JpegWithATruncatedScan(65500, 1024, 5000), 30, 8640, 135);
    });
    // At their own size, one below the other.
    RegisterDrawn("TwoAtTheLimit", [] {
        return test::RTFPicturesAtAGoalSize("pngblip", wbtest::PngOfBlackPixels(8192, 8192), 2,
                                            122880, 122880);
    });
    RegisterDrawn("SixteenBitRGBA", [] {
        return test::RTFPicturesAtAGoalSize("pngblip", wbtest::PngOfSixteenBitPixels(8192, 8192), 1,
                                            8640, 8640);
    });
    // The other kinds of PNG at the limit at six inches: grey, grey and alpha, RGB at 16 bits, a
    // palette with a transparent colour and an interlaced 16-bit RGBA one; where they have
    // transparency, translucent (printed through a bitmap), the interlaced one opaque.
    for (const auto &[name, png] : SixteenBitKinds()) {
        RegisterDrawn("SixteenBit/" + name, [png = png] {
            return test::RTFPicturesAtAGoalSize("pngblip", png(), 1, 8640, 8640);
        });
    }
    RegisterDrawn("OnePictureAtManySizes/1000", [] { return OnePictureAtManySizes(1000); });
    // A page of ten metafiles each holding an RLE8 DIB of 8,192 square; three 16-bit RGBA
    // pictures of 8,192 square as inch thumbnails.
    RegisterDrawn("EmfsHoldingADib/10", [] { return test::RTFCopiesOfAnEmfHoldingADib(10, 8192); });
    RegisterDrawn("SixteenBitThumbnails/3", [] {
        return test::RTFPicturesAtAGoalSize("pngblip", wbtest::PngOfSixteenBitPixels(8192, 8192), 3,
                                            1440, 1440);
    });
    const std::pair<const char *, std::function<std::vector<uint8_t>()>> scrolled[] = {
        {"RGB",
         [] {
             return wbtest::PngOfEqualPixels(8192, 8192, 8, 2, {0x20, 0x40, 0x60});
         }},
        {"Grey", [] { return wbtest::PngOfEqualPixels(8192, 8192, 8, 0, {0x80}); }},
        {"SixteenBitRGBA", [] { return wbtest::PngOfSixteenBitPixels(8192, 8192); }},
    };
    for (const auto &[name, png] : scrolled) {
        benchmark::RegisterBenchmark((std::string("BM_ScrolledPicture/") + name).c_str(),
                                     BM_ScrolledPicture, png)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    // A word wider than the page, of 128 KB and 1 MB (a text file); pages of one letter each;
    // a sheet of styles each based on the one before; a metafile of 20,000 records that each
    // fill its frame; 200 tables nested 50 deep; 5,000 footnotes of a letter each; 20,000
    // font names no system has.
    // The word is one line on screen: its first 100 screens across. Each paint shaped and placed
    // the whole line, some 25 ms a screen for 128 KB and 0.8 s for 1 MB (fresh pages for a
    // million glyphs every time); then the canvas placed what the clip shows, 4 and 22 to 35
    // ms. Each scroll still measured the caret positions of the whole line for the item under
    // the resting mouse (70 % of a screen) and analysed and placed the whole line to draw it:
    // 16 screens 43 ms for 128 KB and 314 ms for 1 MB (7.4 times a screen). Now a screen
    // measures and draws the line up to its right edge, and the point under the mouse up to the
    // point: 16 screens 15 and 13 to 15 ms. Printing is judged again: 80 to 125 ms against 540
    // to 920 ms, after other documents were drawn in the process. The read (the first layout
    // of the line) placed the word for its minimum width twice, the second time when the
    // horizontal scroll bar came, each time into 8 MB of fresh edge arrays: 52 to 74 ms
    // against 2.4 to 2.7 ms (growth 2.7 to 3.5 on a machine loaded some twofold); now once,
    // into arrays kept from the last placement: 21 to 25 ms against 1.9 to 2.9 ms (0.9 to 1.6),
    // too short to be judged.
    RegisterDrawn(
        "OneWord/1048576", [] { return OneWord(1 << 20); }, Styles, vdlfText, ScreensOfALine);
    RegisterDrawnGrowth("OneWord", OneWord(1 << 17), OneWord(1 << 20), 8, Styles, vdlfText, {},
                        ScreensOfALine);
    RegisterDrawn("PagesOfOneLetter/10000", [] { return PagesOfOneLetter(10000); });
    RegisterDrawnGrowth("PagesOfOneLetter", PagesOfOneLetter(1000), PagesOfOneLetter(10000), 10,
                        Styles, vdlfRTF, {}, MostScreens, 1.25);
    RegisterDrawn(
        "BasedOnChain/40000", [] { return BasedOnChain(40000); }, Templates);
    RegisterDrawn("MetafileOfFullFrameRecords/20000",
                  [] { return MetafileOfFullFrameRecords(20000); });
    RegisterDrawn("NestedTables/200x50", [] { return NestedTables(50, 200); });
    RegisterDrawn("Footnotes/5000", [] { return test::RTFNotesInOneParagraph(5000); });
    RegisterDrawn("MissingFonts/20000", [] { return FontsEachUsedOnce(20000); });
    // Half the scans, to show the cost is the scans' own and linear.
    RegisterDrawn("ScannedPages/5", [] { return ScannedPages(5); });
    RegisterDrawn("ScannedPages/10", [] { return ScannedPages(10); });
    return true;
}();

} // namespace
