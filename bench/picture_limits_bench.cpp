// Small picture files that claim huge pictures (a PNG text chunk of 1.5 GB, a BMP of
// 4 x 16,580,353 pixels, a GIF of 8000 x 8000, an EMF drawing a bitmap of 16,000 x 16,000), each
// refused, and a table stream of 87 bytes that announces 2000 x 2000 cells and fails after two:
// the time per refusal, and the process's peak memory afterwards, stay small; so does saving the
// grid that read leaves. Pictures at and past the limits that are valid: ten A4 scans at 300 dpi
// (more pixels than the decoded-pixel budget) read from RTF and written to every format, each
// output counting the pictures it holds byte for byte; a 16-bit RGBA PNG of 8192 x 8192 drawn
// for the screen and decoded whole; an RLE8 DIB of 8192 x 8192 (2 KB) written back to RTF and
// the native format.
#include "bench/BenchDocument.h"
#include "bench/PeakMemory.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/HostilePictures.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs load once per iteration; every run must be refused with an rtl::Exception, else the
// benchmark fails with accepted as its error.
template <class TLoad>
void CountRefusals(benchmark::State &state, size_t inputBytes, const char *accepted,
                   const TLoad &load) {
    int64_t refused = 0;
    for (auto _ : state) {
        try {
            load();
        } catch (const rtl::Exception &) {
            ++refused;
        }
    }
    if (refused != state.iterations()) {
        state.SkipWithError(accepted);
    }
    state.counters["input_bytes"] = double(inputBytes);
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}

void RefuseThroughPicture(benchmark::State &state, const std::vector<uint8_t> &data) {
    CountRefusals(state, data.size(), "a hostile picture was loaded", [&data]() {
        gfx::TPicture picture;
        picture.LoadFromMemory(data.data(), data.size());
    });
}

void BM_RefusePngTextChunk(benchmark::State &state) {
    RefuseThroughPicture(state, wbtest::PngClaimingAHugeTextChunk());
}
BENCHMARK(BM_RefusePngTextChunk)->Unit(benchmark::kMicrosecond);

void BM_RefuseBmpDimensions(benchmark::State &state) {
    RefuseThroughPicture(state, wbtest::BmpClaimingHugeDimensions());
}
BENCHMARK(BM_RefuseBmpDimensions)->Unit(benchmark::kMicrosecond);

void BM_RefuseGifDimensions(benchmark::State &state) {
    RefuseThroughPicture(state, wbtest::GifClaimingHugeDimensions());
}
BENCHMARK(BM_RefuseGifDimensions)->Unit(benchmark::kMicrosecond);

// Through the document library's extraction of a metafile's one bitmap.
void BM_RefuseEmfBitmap(benchmark::State &state) {
    const std::vector<uint8_t> data = wbtest::EmfClaimingAHugeBitmap();
    const std::string_view emf(reinterpret_cast<const char *>(data.data()), data.size());
    vizivodu::InitializeGraphicHandler();
    bool extracted = false;
    for (auto _ : state) {
        extracted |=
            vizivodu::GlobalGraphicHandler->ExtractBitmapFromEnhMetafileData(emf) != nullptr;
    }
    vizivodu::FinalizeGraphicHandler();
    if (extracted) {
        state.SkipWithError("a hostile bitmap was extracted");
    }
    state.counters["input_bytes"] = double(data.size());
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}
BENCHMARK(BM_RefuseEmfBitmap)->Unit(benchmark::kMicrosecond);

// A table's component stream: 2000 x 2000 positions, one cell entry of 3 x 2, then a cell whose
// component has a property no cell has. The failed read still leaves a whole grid.
std::string TableStreamClaimingALargeGrid() {
    using namespace std::string_literals;
    const std::string size2000 = "\x03\xD0\x07"s;
    std::string s = "TPF0\x0ATVDTableSW\0\x03T.C"s;
    s += size2000;
    s += size2000;
    s += "\x01\x02\x03\x02\x02\x02TD\0\x0A"s;
    s += "c.Rotation\x07\x09vdrotNone\x09"s;
    s += "c.Options\x0B\0\0\0"s;
    s += "\x02\x01\x02\x01\x02TD\0\x05"s;
    s += "c.Bad\x02\x01"s;
    return s;
}

void BM_RefuseTableStreamGrid(benchmark::State &state) {
    const std::string data = TableStreamClaimingALargeGrid();
    vizivodu::TVDStyle style(nullptr);
    wbbench::TBenchDocument doc(&style);
    CountRefusals(state, data.size(), "the damaged table stream was read", [&]() {
        auto table = vizivodu::TVDTableItemInfo::CreateEx(1, 1, &doc);
        rtl::TMemoryStream stream;
        stream.WriteBuffer(data.data(), int32_t(data.size()));
        stream.SetPosition(0);
        table->LoadFromStream(stream);
    });
}
BENCHMARK(BM_RefuseTableStreamGrid)->Unit(benchmark::kMillisecond);

// The grid that read leaves, four cells of which one covers 2000 x 1999 positions, saved again.
void BM_SaveTableWithATallMergedCell(benchmark::State &state) {
    const std::string data = TableStreamClaimingALargeGrid();
    vizivodu::TVDStyle style(nullptr);
    wbbench::TBenchDocument doc(&style);
    auto table = vizivodu::TVDTableItemInfo::CreateEx(1, 1, &doc);
    rtl::TMemoryStream stream;
    stream.WriteBuffer(data.data(), int32_t(data.size()));
    stream.SetPosition(0);
    try {
        table->LoadFromStream(stream);
    } catch (const rtl::Exception &) {
    }
    for (auto _ : state) {
        rtl::TMemoryStream saved;
        table->SaveToStream(saved);
        benchmark::DoNotOptimize(saved.GetSize());
    }
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}
BENCHMARK(BM_SaveTableWithATallMergedCell)->Unit(benchmark::kMillisecond);

// ---- Valid pictures at and past the limits ----

std::string PictureGroup(const char *kind, const std::vector<uint8_t> &data) {
    static const char digits[] = "0123456789abcdef";
    std::string rtf = std::string("{\\pict\\") + kind + " ";
    for (const uint8_t b : data) {
        rtf += digits[b >> 4];
        rtf += digits[b & 15];
    }
    return rtf + "}";
}

// A new empty folder of the benchmark's own, removed with the object.
class TScratchFolder {
public:
    TScratchFolder() {
        static int made = 0;
        FPath =
            std::filesystem::temp_directory_path() /
            ("picture_limits_bench." + std::to_string(::getpid()) + "." + std::to_string(++made));
        std::filesystem::create_directories(FPath);
    }
    ~TScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TScratchFolder(const TScratchFolder &) = delete;
    TScratchFolder &operator=(const TScratchFolder &) = delete;
    const std::filesystem::path &Path() const { return FPath; }
    std::filesystem::path operator/(const char *name) const { return FPath / name; }
    rtl::UnicodeString File(const char *name) const {
        return rtl::Utf8ToUtf16((FPath / name).string());
    }

private:
    std::filesystem::path FPath;
};

std::string ReadBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How many of the pages appear byte for byte among the files of the folder (a written document
// and the pictures beside it) or inside them (a DOCX package's entries, inflated).
int64_t PagesFound(const std::filesystem::path &folder, const std::vector<std::string> &pages) {
    std::string everything;
    for (const auto &file : std::filesystem::recursive_directory_iterator(folder)) {
        if (!file.is_regular_file()) {
            continue;
        }
        const std::string bytes = ReadBytes(file.path());
        if (file.path().extension() != ".docx") {
            everything += bytes;
            continue;
        }
        for (const auto &entry : vizivodu::test::UnpackEntries(bytes)) {
            everything += entry.second;
        }
    }
    int64_t found = 0;
    for (const std::string &page : pages) {
        found += everything.find(page) != std::string::npos ? 1 : 0;
    }
    return found;
}

// Ten A4 scans read from RTF, then written to one format: the time of the read and the write,
// and how many pictures the output holds as they came (its PNG files, or in DOCX and the native
// format the pictures read back).
void BM_TenScansWritten(benchmark::State &state, vizivodu::TVDFileFormat format, const char *name) {
    vizivodu::InitializeLibrary();
    std::vector<std::string> pages;
    std::string rtf = "{\\rtf1\\ansi ";
    for (int page = 0; page < 10; ++page) {
        const std::vector<uint8_t> png = wbtest::PngOfAScannedPage(page);
        pages.emplace_back(png.begin(), png.end());
        rtf += PictureGroup("pngblip\\picwgoal11906\\pichgoal16838", png) + "\\par ";
    }
    rtf += "}";
    int64_t kept = 0;
    for (auto _ : state) {
        vizivodu::test::TLayoutStyle style;
        vizivodu::TViziVodu viewer(nullptr);
        viewer.SetStyle(&style);
        vizivodu::LoadDocumentBytes(viewer, u"scans.rtf", rtf, vizivodu::vdffRTF);
        viewer.Format();
        const TScratchFolder folder;
        vizivodu::SaveDocumentFile(viewer, folder.File(name), format);
        state.PauseTiming();
        kept = 0;
        if (format == vizivodu::vdffVDF || format == vizivodu::vdffRTF) {
            vizivodu::TViziVodu back(nullptr);
            back.SetStyle(&style);
            vizivodu::LoadDocumentFile(back, folder.File(name), format);
            vizivodu::TCustomVDData &data = back.GetVDData();
            for (int32_t i = 0; i < data.ItemCount(); ++i) {
                const auto *item =
                    vizivodu::ItemCast<vizivodu::TVDGraphicItemInfo>(data.GetItem(i));
                const std::string bytes =
                    item ? vizivodu::VDFSavePictureToBinaryString(*item->GetImage()) : "";
                kept += std::find(pages.begin(), pages.end(), bytes) != pages.end() ? 1 : 0;
            }
        } else {
            kept = PagesFound(folder.Path(), pages);
        }
        state.ResumeTiming();
    }
    state.counters["pictures_kept"] = double(kept);
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}
BENCHMARK_CAPTURE(BM_TenScansWritten, VDF, vizivodu::vdffVDF, "scans.vdf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenScansWritten, RTF, vizivodu::vdffRTF, "scans.rtf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenScansWritten, DOCX, vizivodu::vdffDocX, "scans.docx")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TenScansWritten, HTML, vizivodu::vdffHTML, "scans.html")
    ->Unit(benchmark::kMillisecond);

// A 16-bit RGBA PNG of 8192 x 8192 (some 500 KB) drawn into a screen of 1920 x 1080 (decoded
// reduced, at 8 bits), and decoded whole into a bitmap of its size.
void BM_SixteenBitPngAtTheLimit(benchmark::State &state) {
    const std::vector<uint8_t> data = wbtest::PngOfSixteenBitPixels(8192, 8192);
    const bool whole = state.range(0) != 0;
    for (auto _ : state) {
        gfx::TPngImage png;
        png.LoadFromMemory(data.data(), data.size());
        gfx::TBitmap target(whole ? 8192 : 1920, whole ? 8192 : 1080);
        target.GetCanvas().StretchDraw(gfx::Rect(0, 0, target.GetWidth(), target.GetHeight()), png);
        benchmark::DoNotOptimize(target.ScanLine(0));
    }
    state.counters["input_bytes"] = double(data.size());
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}
BENCHMARK(BM_SixteenBitPngAtTheLimit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// An RLE8 DIB of 8192 x 8192 in 4 KB of RTF, read and written back to RTF or the native format:
// the output keeps the DIB's own bytes.
void BM_Rle8DibWrittenBack(benchmark::State &state, vizivodu::TVDFileFormat format,
                           const char *name) {
    vizivodu::InitializeLibrary();
    std::vector<uint8_t> dib = wbtest::Rle8BmpOfEmptyLines(8192, 8192, 2100);
    dib.erase(dib.begin(), dib.begin() + 14);
    const std::string rtf = "{\\rtf1\\ansi " + PictureGroup("dibitmap0", dib) + "\\par}";
    int64_t written = 0;
    for (auto _ : state) {
        vizivodu::test::TLayoutStyle style;
        vizivodu::TViziVodu viewer(nullptr);
        viewer.SetStyle(&style);
        vizivodu::LoadDocumentBytes(viewer, u"dib.rtf", rtf, vizivodu::vdffRTF);
        viewer.Format();
        const TScratchFolder folder;
        vizivodu::SaveDocumentFile(viewer, folder.File(name), format);
        written = int64_t(std::filesystem::file_size(folder / name));
    }
    state.counters["input_bytes"] = double(rtf.size());
    state.counters["output_bytes"] = double(written);
    state.counters["peak_rss_MB"] = wbbench::PeakMemoryMB();
}
BENCHMARK_CAPTURE(BM_Rle8DibWrittenBack, RTF, vizivodu::vdffRTF, "dib.rtf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rle8DibWrittenBack, VDF, vizivodu::vdffVDF, "dib.vdf")
    ->Unit(benchmark::kMillisecond);

} // namespace
