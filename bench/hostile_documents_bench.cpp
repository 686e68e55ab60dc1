// Hostile documents read and laid out, each beside ordinary text of the same size, with the
// process's peak memory: a character scale and a picture scaled at the integer limits, a
// thousand nested tables (the read stops at the nesting limit) and tables nested 4, 8 and 16 deep,
// a 12,500-style based-on chain read into style templates, 100,000 styles parsed and merged into
// templates by name, words of 1,000 and 8,000 formatting runs (linear: a word's end is found once
// per formatting run), a table stream announcing 2,048 x 2,048 positions covered by one cell, and
// two sheets of up to 100,000 styles merged as inserting a document merges them. Paginating
// nested tables is measured beside printing (vizivodu_print_bench); their layout alone is measured
// beside the layout of text of the same size.
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Classes.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

namespace {

using namespace vizivodu;

double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A document that reads the style sheet into style templates when Templates is set.
class TTemplateDocument : public test::TTestFormattedDocument {
public:
    using test::TTestFormattedDocument::TTestFormattedDocument;
    bool UseStyleTemplates() override { return Templates; }
    bool Templates = false;
};

std::string NestedTables(int32_t depth) {
    std::string rtf = "{\\rtf1 ";
    for (int32_t level = 1; level <= depth; ++level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) + " a\\par";
    }
    for (int32_t level = depth; level > 1; --level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) +
               " z\\nestcell{\\*\\nesttableprops\\trowd\\cellx5000\\nestrow}{\\nonesttables\\par}";
    }
    return rtf + "\\pard\\intbl z\\cell\\trowd\\cellx5000\\row\\pard end\\par}";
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
        props.TextStyleMode = vdrsAddIfNeeded;
        props.ParaStyleMode = vdrsAddIfNeeded;
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        benchmark::DoNotOptimize(props.ReadFromStream(stream, doc, false));
        doc.Format(false, false);
        benchmark::DoNotOptimize(doc.ItemCount());
    }
    state.counters["input_bytes"] = double(rtf.size());
    state.counters["peak_rss_MB"] = PeakMemoryMB();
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
    state.counters["peak_rss_MB"] = PeakMemoryMB();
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
    state.counters["peak_rss_MB"] = PeakMemoryMB();
}
BENCHMARK(BM_SmartMergeOfLargeSheets)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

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
    return true;
}();

} // namespace
