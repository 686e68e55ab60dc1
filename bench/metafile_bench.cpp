// Reading metafiles: an EMF of some 1,000 records (shapes, text, objects and attributes that
// change between them) loaded, and loaded and played onto an A4 page of screen pixels.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Metafile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace gfx;

namespace {

// Our writer's EMF of 90 rows: a filled rectangle in a new colour, a rule and a line of text
// each, which the writer keeps as about eleven records a row.
const std::vector<uint8_t> &Emf() {
    static const std::vector<uint8_t> bytes = [] {
        TMetafile mf;
        mf.SetWidth(794);
        mf.SetHeight(1123);
        {
            TMetafileCanvas c(mf);
            c.GetFont().SetName(u"Arial");
            c.GetFont().SetHeight(-9);
            for (int row = 0; row < 90; ++row) {
                const int y = 8 + row * 9;
                c.GetBrush().SetColor(TColor(0x102030 * (row % 7 + 1)));
                c.Rectangle(20, y, 200 + row, y + 8);
                c.GetPen().SetColor(row % 2 ? clBlack : clNavy);
                c.MoveTo(210, y + 4);
                c.LineTo(700, y + 4);
                c.TextOut(220, y, u"Строка отчёта " + std::u16string(1, char16_t(u'0' + row % 10)));
            }
        }
        return mf.EmfBytes();
    }();
    return bytes;
}

double Records() {
    uint32_t n;
    std::memcpy(&n, Emf().data() + 52, 4);
    return double(n);
}

void BM_MetafileLoadEmf(benchmark::State &state) {
    const std::vector<uint8_t> &emf = Emf();
    for (auto _ : state) {
        TMetafile mf;
        mf.LoadFromMemory(emf.data(), emf.size());
        benchmark::DoNotOptimize(mf.GetOperationCount());
    }
    state.counters["records"] = Records();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(emf.size()));
}
BENCHMARK(BM_MetafileLoadEmf)->Unit(benchmark::kMillisecond);

void BM_MetafileLoadAndPlayEmf(benchmark::State &state) {
    const std::vector<uint8_t> &emf = Emf();
    TBitmap page(794, 1123);
    for (auto _ : state) {
        TMetafile mf;
        mf.LoadFromMemory(emf.data(), emf.size());
        page.GetCanvas().Draw(0, 0, mf);
    }
    state.counters["records"] = Records();
}
BENCHMARK(BM_MetafileLoadAndPlayEmf)->Unit(benchmark::kMillisecond);

} // namespace
