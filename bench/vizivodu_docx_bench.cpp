// Writing documents of 1,000, 10,000 and 50,000 paragraphs of Russian text in 10 styles, with a
// 3 x 3 table after every 20 paragraphs, as DOCX packages, beside Qt's QTextDocumentWriter
// writing the same text and tables as ODF in one run: time per paragraph (wall clock) and size.
// Release, 8 cores at a load of about 15, median of 3: DOCX 2.97 to 3.46 / 2.67 to 3.21 / 3.09
// to 3.42 us a paragraph at 1k / 10k / 50k, Qt's ODF 7.66 to 8.59 / 7.55 to 7.93 / 14.0 to 17.6.
#include "bench/BenchExportDocument.h"
#include "bench/QtApplication.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/formats/ooxml/VDDocXPackage.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <memory>

namespace {

using wbbench::TBenchDocument;
using wbbench::TBenchSheet;

void Report(benchmark::State &state, size_t fileBytes) {
    state.counters["file_bytes"] = double(fileBytes);
    state.counters["us_per_paragraph"] = benchmark::Counter(
        double(state.range(0)) / 1e6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DocX(benchmark::State &state) {
    TBenchSheet sheet(wbbench::kExportStyles);
    TBenchDocument doc(&sheet.Style);
    wbbench::FillExportDocument(doc, static_cast<int32_t>(state.range(0)));
    size_t fileBytes = 0;
    vizivodu::TVDDocXPackageSource source;
    source.Data = &doc;
    // One stream for every run, as a file's buffer would be: its growth is not the writer's.
    rtl::TMemoryStream stream;
    for (auto _ : state) {
        stream.SetSize(0);
        if (!vizivodu::SaveDocXPackage(stream, source)) {
            state.SkipWithError("DOCX export failed");
            break;
        }
        fileBytes = static_cast<size_t>(stream.GetSize());
        benchmark::DoNotOptimize(stream.GetMemory());
    }
    Report(state, fileBytes);
}

void BM_QtODF(benchmark::State &state) {
    wbbench::EnsureQtApp();
    std::unique_ptr<QTextDocument> doc =
        wbbench::ExportQtDocument(static_cast<int32_t>(state.range(0)));
    size_t fileBytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "ODF");
        if (!writer.write(doc.get())) {
            state.SkipWithError("ODF export failed");
            break;
        }
        fileBytes = static_cast<size_t>(buffer.size());
    }
    Report(state, fileBytes);
}

// Wall-clock time: a large part is deflated on worker threads, which the writing thread's CPU
// time would leave out.
void Sizes(benchmark::internal::Benchmark *b) {
    b->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_DocX)->Apply(Sizes);
BENCHMARK(BM_QtODF)->Apply(Sizes);
