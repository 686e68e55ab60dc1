// An application's change of a viewer's document while live spelling runs: 100 paragraphs deleted
// at the start of a 1,000-paragraph document and 300 added at its end, then formatted, twenty
// times, with the spelling thread checking and without it. Every deletion and every added
// paragraph holds the thread and lets it go on. Goal: a hold waits only for the thread's answer,
// never for its 50 ms pause after typing, so the change's real time with spelling stays within a
// small multiple of the time without it (a change that waited out the pause took seconds).
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/ui/Forms.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kParagraphs = 1000, kDeleted = 100, kAdded = 300;

std::u16string Paragraph(int32_t i) {
    static const std::u16string words[] = {u"синусовый", u"ритм",  u"блокада", u"ножки",
                                           u"пучка",     u"Гиса",  u"зубец",   u"комплекс",
                                           u"интервал",  u"норма", u"rhythm",  u"sinsu"};
    std::u16string p;
    for (int32_t w = 0; w < 6 + i % 5; ++w) {
        p += words[(i + w * 3) % 12];
        p += u' ';
    }
    return p;
}

void BM_ChangeWithLiveSpelling(benchmark::State &state) {
    const bool spelling = state.range(0) != 0;
    vizivodu::test::TLayoutStyle style;
    ui::TForm form(nullptr);
    auto *view = new vizivodu::TViziVodu(&form);
    view->SetStyle(&style);
    view->SetBounds(0, 0, 800, 600);
    view->SetParent(&form);
    int32_t next = 0;
    for (; next < kParagraphs; ++next) {
        view->AddNL(Paragraph(next), 0, 0);
    }
    view->Format();
    if (spelling) {
        view->OnSpellingCheck = [](ui::TComponent *, const rtl::UnicodeString &word, int32_t,
                                   bool &misspelled) { misspelled = word == u"sinsu"; };
        view->StartLiveSpelling();
    }
    for (auto _ : state) {
        view->DeleteParas(0, kDeleted - 1);
        for (int32_t i = 0; i < kAdded; ++i) {
            view->AddNL(Paragraph(next++), 0, 0);
        }
        view->Format();
    }
    view->FinishLiveSpelling();
    state.SetItemsProcessed(state.iterations() * (kDeleted + kAdded));
}
BENCHMARK(BM_ChangeWithLiveSpelling)
    ->ArgName("spelling")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
