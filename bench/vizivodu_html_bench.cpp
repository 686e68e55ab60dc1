// Writing documents of 1,000, 10,000 and 50,000 paragraphs of Russian text in 10 styles, with a
// 3 x 3 table after every 20 paragraphs, as HTML with font tags and with CSS, beside Qt's
// QTextDocument::toHtml of the same text and tables in one run: time per paragraph and size.
#include "bench/BenchExportDocument.h"
#include "bench/QtApplication.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/styles/VDStyle.h"

#include <benchmark/benchmark.h>

#include <QTextDocument>

#include <memory>

namespace {

using wbbench::TBenchDocument;
using wbbench::TBenchSheet;

// Gives the size as a plain value and the cost as an inverted rate. The library multiplies the
// paragraph count by the iterations, divides by the measured time and inverts: 10 iterations of
// 1,000 paragraphs in 0.02 s give 0.02 / 10,000 = 2e-6 s a paragraph.
void Report(benchmark::State &state, size_t fileBytes) {
    state.counters["file_bytes"] = double(fileBytes);
    state.counters["ns_per_paragraph"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void SaveHTML(benchmark::State &state, bool css) {
    // The document is given the address of the sheet's style, so the sheet is declared first and
    // destroyed last.
    TBenchSheet sheet(wbbench::kExportStyles);
    TBenchDocument doc(&sheet.Style);
    wbbench::FillExportDocument(doc, static_cast<int32_t>(state.range(0)));
    size_t fileBytes = 0;
    for (auto _ : state) {
        // A new stream each time, so that its size is that of one export and not of all so far.
        vizivodu::TVDMemoryStream stream;
        vizivodu::TVDHTMLSaveParams params;
        params.Options = {vizivodu::vdsoUTF8};
        const bool ok =
            css ? doc.SaveHTMLToStreamEx(stream, params) : doc.SaveHTMLToStream(stream, params);
        if (!ok) {
            state.SkipWithError("HTML export failed");
            break;
        }
        fileBytes = static_cast<size_t>(stream.GetSize());
    }
    Report(state, fileBytes);
}

void BM_HTMLFontTags(benchmark::State &state) {
    SaveHTML(state, false);
}
void BM_HTMLCSS(benchmark::State &state) {
    SaveHTML(state, true);
}

void BM_QtToHtml(benchmark::State &state) {
    // The application object has to exist before a QTextDocument lays out text with fonts.
    wbbench::EnsureQtApp();
    std::unique_ptr<QTextDocument> doc =
        wbbench::ExportQtDocument(static_cast<int32_t>(state.range(0)));
    size_t fileBytes = 0;
    for (auto _ : state) {
        // toHtml returns UTF-16; the conversion is timed too, as the other side also ends with
        // UTF-8 bytes.
        const QByteArray html = doc->toHtml().toUtf8();
        fileBytes = static_cast<size_t>(html.size());
    }
    Report(state, fileBytes);
}

void Sizes(benchmark::internal::Benchmark *b) {
    b->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_HTMLFontTags)->Apply(Sizes);
BENCHMARK(BM_HTMLCSS)->Apply(Sizes);
BENCHMARK(BM_QtToHtml)->Apply(Sizes);
