// Hostile documents read, laid out and written to every format (the documents of
// tests/vizivodu/HostileDocumentTestSupport.h): values at the integer limits, paragraphs of
// 12,500 to 100,000 tabs, notes and links, tables with a merged cell over 512 x 512, 2,048 x 2,048
// and 1 x 4,194,304 positions, 5,000 to 20,000 vertically merged RTF rows, RTF tables of 100 to
// 1,000 rows of 1,000 cells and of 20,000 rows of one cell, tables nested 1,000 deep with a
// boundary of their own at each level (RTF) and 1,000 deep in the native format (refused), and a
// table stream of 4,194,304 rows (refused), and 30 copies of a 1.1 KB metafile whose clips,
// turned by a world transform, claim a million device rows (played only when drawn: by the
// HTML writer, which flattens metafiles to JPEG), pictures whose goal size is the largest
// integer, a metafile declaring a frame of 32,767 pixels square (flattened by the HTML writer at
// most to 4,096 square), 30 copies of one RLE8 DIB of 8,192 square (encoded once a save), ten
// copies of a metafile holding such a DIB, five PNGs at the size limit and 31 A4 pages scanned
// at 300 dpi (each writer converts a picture once a save, and charges only what it decodes).
// BM_HostileRead times reading and layout and gives the process's peak memory (run one case a
// process to read it for that case), per cell for the RTF tables, both whole and over what the
// process held before the read; BM_HostileSave times one writer on the document read, laid out once
// before, and whether it wrote it (the native format's text form refuses tables nested so deep that
// their lines cannot be written; its binary form writes them). The sizes of a kind grow by two or
// four: the times grow alike.
#include "bench/PeakMemory.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/HostileDocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/formats/ooxml/VDDocXPackage.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "platform/gfx/Colors.h"
#include "platform/rtl/Classes.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace vizivodu;

enum TSource { RTF, VDF };

struct TCase {
    std::string Name;
    TSource Source;
    std::function<std::string()> Make;
    // The table cells the document holds, for a figure of memory per cell (0: not a table).
    int64_t Cells = 0;
};

// A document read from the case's bytes and laid out; Read says whether the reader took it.
struct TReadDocument {
    TReadDocument() : Doc(&Style) { Doc.SetFlags(TVDFlags{vdflRoot}); }
    test::TLayoutStyle Style;
    test::TTestFormattedDocument Doc;
    bool Read = false;
};

std::unique_ptr<TReadDocument> ReadHostile(TSource source, const std::string &bytes) {
    auto read = std::make_unique<TReadDocument>();
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    if (source == RTF) {
        TVDRTFReaderProperties props;
        props.SetTextStyleMode(vdrsAddIfNeeded);
        props.SetParaStyleMode(vdrsAddIfNeeded);
        read->Read = props.ReadFromStream(stream, read->Doc, false) == rtf_ec_OK;
    } else {
        uint32_t color = 0;
        read->Read = read->Doc.LoadVDFFromStream(stream, color, nullptr, nullptr);
    }
    read->Doc.Format(false, false);
    return read;
}

void BM_HostileRead(benchmark::State &state, const TCase &c) {
    const std::string bytes = c.Make();
    const double before = wbbench::ResidentMemoryMB();
    bool read = false;
    for (auto _ : state) {
        read = ReadHostile(c.Source, bytes)->Read;
    }
    state.counters["input_bytes"] = double(bytes.size());
    state.counters["read"] = read ? 1 : 0;
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
    if (c.Cells > 0) {
        state.counters["peak_bytes_per_cell"] = wbbench::PeakMemoryMB() * 1024 * 1024 / c.Cells;
        // What the read and layout added at their peak over what the process held before
        // them (the benchmarks' documents, made at start): the memory a cell costs.
        state.counters["added_bytes_per_cell"] =
            (wbbench::PeakMemoryMB() - before) * 1024 * 1024 / c.Cells;
    }
}

enum TFormat { FormatRTF, FormatDocX, FormatVDF, FormatVDFBinary, FormatHTML };

bool Save(TCustomVDData &doc, TFormat format, rtl::TStream &stream) {
    switch (format) {
    case FormatRTF: {
        // The viewer's options: JPEG and PNG pictures written with their own bytes.
        doc.SetRTFOptions(
            {vdrtfDuplicateUnicode, vdrtfSaveEMFAsWMF, vdrtfSaveJpegAsJpeg, vdrtfSavePngAsPng});
        TVDRTFSavingData saving;
        return doc.SaveRTFToStream(stream, false, 0, gfx::clWindow, nullptr, saving, vdrtfdtMain,
                                   true, false, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
    }
    case FormatDocX: {
        TVDDocXPackageSource source;
        source.Data = &doc;
        return SaveDocXPackage(stream, source);
    }
    case FormatVDF:
    case FormatVDFBinary:
        doc.SetVDFOptions(format == FormatVDF ? TVDFOptions{} : TVDFOptions{vdfoSaveBinary});
        return doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true);
    case FormatHTML: {
        // The writer saves pictures as files beside the page: here in a folder of the run's own.
        static const wbtest::TTempFolder pictures;
        TVDHTMLSaveParams params;
        params.Path = pictures.Name();
        return doc.SaveHTMLToStreamEx(stream, params);
    }
    }
    return false;
}

void BM_HostileSave(benchmark::State &state, const TCase &c, TFormat format) {
    const std::unique_ptr<TReadDocument> read = ReadHostile(c.Source, c.Make());
    rtl::TMemoryStream stream;
    bool written = false;
    for (auto _ : state) {
        stream.SetSize(0);
        written = Save(read->Doc, format, stream);
    }
    state.counters["written"] = written ? 1 : 0;
    state.counters["output_bytes"] = double(stream.GetSize());
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}

std::vector<TCase> Cases() {
    using namespace vizivodu::test;
    std::vector<TCase> cases = {
        {"CharScaleAtTheLimit", RTF, RTFCharScaleAtTheLimit},
        {"LineSpacingAtTheLimit", RTF, RTFLineSpacingAtTheLimit},
    };
    for (int32_t n : {12500, 25000, 50000}) {
        cases.push_back(
            {"Tabs/" + std::to_string(n), RTF, [n] { return RTFTabsInOneParagraph(n); }});
    }
    for (int32_t n : {25000, 50000, 100000}) {
        cases.push_back(
            {"Notes/" + std::to_string(n), RTF, [n] { return RTFNotesInOneParagraph(n); }});
        cases.push_back(
            {"Links/" + std::to_string(n), RTF, [n] { return RTFLinksInOneParagraph(n); }});
    }
    for (int32_t n : {512, 2048}) {
        cases.push_back({"OneCellOver/" + std::to_string(n), VDF,
                         [n] { return VDFWithTableStream(TableStream(n, n, n, n)); }});
    }
    cases.push_back({"OneCellOverARowOf/4194304", VDF,
                     [] { return VDFWithTableStream(TableStream(1, 4194304, 4194304, 1)); }});
    for (int32_t n : {5000, 20000}) {
        cases.push_back({"VerticallyMergedRTFRows/" + std::to_string(n), RTF,
                         [n] { return RTFVerticallyMergedRows(n); }});
    }
    for (int32_t rows : {100, 200, 1000}) {
        cases.push_back({"RTFTableOf1000Columns/" + std::to_string(rows), RTF,
                         [rows] { return RTFTable(rows, 1000); }, int64_t(rows) * 1000});
    }
    // A column of cells: every cell an RTF row of its own.
    cases.push_back({"RTFTableOf1Column/20000", RTF, [] { return RTFTable(20000, 1); }, 20000});
    cases.push_back({"RTFNestedDistinctBoundaries/1000", RTF,
                     [] { return RTFNestedTablesWithDistinctBoundaries(1000); }});
    cases.push_back({"VDFNestedTables/1000", VDF, [] { return VDFNestedTables(1000); }});
    cases.push_back({"TurnedClipMetafiles/30", RTF, [] { return RTFTurnedClipMetafiles(30); }});
    for (const char *kind : {"png", "emf", "dib"}) {
        cases.push_back({std::string("PictureOfEnormousSize/") + kind, RTF,
                         [kind] { return RTFPictureOfEnormousSize(kind); }});
    }
    cases.push_back({"MetafileFrame/32767", RTF, [] { return RTFMetafileOfAFrame(32767); }});
    cases.push_back({"DibCopies/30", RTF, [] { return RTFCopiesOfADib(30, 8192); }});
    // Pictures the writers keep as they are or convert once: ten copies of a metafile holding such
    // a DIB, five PNGs at the size limit and 31 A4 pages scanned at 300 dpi.
    cases.push_back(
        {"EmfsHoldingADib/10", RTF, [] { return RTFCopiesOfAnEmfHoldingADib(10, 8192); }});
    cases.push_back({"PngsAtTheLimit/5", RTF, [] {
                         return RTFPicturesAtAGoalSize(
                             "pngblip", wbtest::PngOfBlackPixels(8192, 8192), 5, 720, 720);
                     }});
    cases.push_back({"ScannedPages/31", RTF, [] {
                         std::string rtf = "{\\rtf1\\ansi ";
                         for (int page = 0; page < 31; ++page) {
                             rtf += RTFPictureAtAGoalSize(
                                        "pngblip", wbtest::PngOfAScannedPage(page), 10200, 14430) +
                                    "\\par ";
                         }
                         return rtf + "}";
                     }});
    cases.push_back({"TableStreamRows/4194304", VDF,
                     [] { return VDFWithTableStream(TableStream(4194304, 1, 1, 1)); }});
    return cases;
}

const bool registeredFormats = [] {
    static const std::vector<TCase> cases = Cases();
    const std::pair<TFormat, const char *> formats[] = {{FormatRTF, "RTF"},
                                                        {FormatDocX, "DOCX"},
                                                        {FormatVDF, "VDF"},
                                                        {FormatVDFBinary, "VDFBinary"},
                                                        {FormatHTML, "HTML"}};
    for (const TCase &c : cases) {
        benchmark::RegisterBenchmark(("BM_HostileRead/" + c.Name).c_str(), BM_HostileRead, c)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        for (const auto &[format, name] : formats) {
            benchmark::RegisterBenchmark(("BM_HostileSave/" + c.Name + "/" + name).c_str(),
                                         BM_HostileSave, c, format)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
    return true;
}();

} // namespace
