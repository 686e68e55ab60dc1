// Small picture files that claim huge pictures (a PNG text chunk of 1.5 GB, a BMP of
// 4 x 16,580,353 pixels, a GIF of 8000 x 8000, an EMF drawing a bitmap of 16,000 x 16,000), each
// refused, and a table stream of 87 bytes that announces 2000 x 2000 cells and fails after two:
// the time per refusal, and the process's peak memory afterwards, stay small; so does saving the
// grid that read leaves.
#include "bench/BenchDocument.h"
#include "bench/PeakMemory.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/HostilePictures.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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

} // namespace
