// Component stream speed: a collection of 100,000 items (an integer, a string and a nested
// reference-free collection each), written and read back from memory, in bytes per second.
#include "platform/rtl/Streaming.h"
#include "tests/rtl/StreamingDemo.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Items = 100000;

void Fill(rtl::TCollection &items) {
    for (int i = 0; i < Items; ++i) {
        auto &item = static_cast<demo::TDemoItem &>(*items.Add());
        item.SetValue(i * 37);
        item.SetText(u"cell text " + std::u16string(1, char16_t(u'a' + i % 26)));
    }
}

void WriteCollection(benchmark::State &state) {
    rtl::TCollection items(demo::TDemoItem::StaticClassInfo());
    Fill(items);
    int64_t bytes = 0;
    for (auto _ : state) {
        rtl::TMemoryStream s;
        rtl::TWriter(s).WriteCollection(items);
        bytes = s.GetSize();
        benchmark::DoNotOptimize(s.GetMemory());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(WriteCollection)->Unit(benchmark::kMillisecond);

void ReadCollection(benchmark::State &state) {
    rtl::TCollection items(demo::TDemoItem::StaticClassInfo());
    Fill(items);
    rtl::TMemoryStream s;
    rtl::TWriter(s).WriteCollection(items);
    for (auto _ : state) {
        s.SetPosition(0);
        rtl::TCollection back(demo::TDemoItem::StaticClassInfo());
        rtl::TReader reader(s);
        reader.ReadValue();
        reader.ReadCollection(back);
        benchmark::DoNotOptimize(back.GetCount());
    }
    state.SetBytesProcessed(state.iterations() * s.GetSize());
}
BENCHMARK(ReadCollection)->Unit(benchmark::kMillisecond);

} // namespace

// A memory stream filled in pieces of 64 to 130 bytes, as a document writer fills it, to 1, 10
// and 50 MB: what its growth costs, per megabyte.
void FillMemoryStream(benchmark::State &state) {
    const int64_t target = state.range(0) << 20;
    char piece[130];
    for (size_t i = 0; i < sizeof piece; ++i) {
        piece[i] = static_cast<char>('a' + i % 26);
    }
    for (auto _ : state) {
        rtl::TMemoryStream s;
        for (int64_t written = 0, k = 0; written < target; ++k) {
            const auto n = static_cast<int32_t>(64 + k % 67);
            s.WriteBuffer(piece, n);
            written += n;
        }
        benchmark::DoNotOptimize(s.GetMemory());
    }
    state.SetBytesProcessed(state.iterations() * target);
}
BENCHMARK(FillMemoryStream)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
