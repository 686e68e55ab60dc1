// The caret and the mouse in one paragraph of 12,500 to 50,000 runs (or tabs) in the editor
// control, 800 x 600, in the middle of the paragraph: clicks at points over the window, Home and
// End, Down and Up, each to painted screen. BM_LongParagraphCaretGrowth compares, in one run, the
// processor time of each at 50,000 runs against 12,500: the smoke run fails past twice (when
// each draw item of the caret's line walked back to the paragraph's start, a click, a Home or a
// line down cost the runs before it).
#include "bench/GrowthCheck.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace {

struct TLongParagraphEditor {
    ui::TForm Form{nullptr};
    vizivodu::TVDStyle Style{nullptr};
    vizivodu::TViziVoduEdit *Editor;
    int64_t Time = 1000; // mouse messages far apart in time: never a double click

    TLongParagraphEditor(int32_t runs, bool tabs) : Editor(new vizivodu::TViziVoduEdit(&Form)) {
        Editor->SetStyle(&Style);
        vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
        doc.Clear();
        for (int32_t i = 0; i < runs; ++i) {
            if (tabs) {
                doc.AddTab(0, i == 0 ? 0 : -1);
            } else {
                doc.AddNL(i % 2 == 0 ? u"синусовый " : u"ритм ", 0, i == 0 ? 0 : -1);
            }
        }
        Form.SetClientWidth(800);
        Form.SetClientHeight(600);
        Editor->SetBounds(0, 0, 800, 600);
        Editor->SetParent(&Form);
        Editor->Format();
        Form.Show();
        Editor->SetFocus();
        ui::Application->ProcessMessages();
    }
    // The caret in the middle of the paragraph, its line in the middle of the window.
    void CaretInTheMiddle() {
        vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
        doc.Deselect(nullptr, false);
        doc.SetCaretToItem(doc.ItemCount() / 2, 1);
        doc.ChangeCaret(false, true, false, false);
        Editor->ScrollTo(std::max(0, doc.GetTransformedDItemTop(doc.CaretDrawItemNo) - 300));
        Editor->Repaint();
        ui::Application->ProcessMessages();
    }
    void Click(int32_t x, int32_t y) {
        for (const uint32_t msg : {ui::WM_LBUTTONDOWN, ui::WM_LBUTTONUP}) {
            Time += 10 * ui::GetDoubleClickTime();
            ui::SetMessageTimeForTesting(uint32_t(Time));
            Editor->Perform(msg, msg == ui::WM_LBUTTONDOWN ? ui::WPARAM(ui::MK_LBUTTON) : 0,
                            ui::MakeLParam(x, y));
        }
        ui::Application->ProcessMessages();
    }
    void Keys(uint16_t key, int32_t times) {
        for (int32_t i = 0; i < times; ++i) {
            Editor->KeyPressForTesting(key);
            ui::Application->ProcessMessages();
        }
    }
};

enum TCaretWork { cwClick, cwHomeEnd, cwDownUp, cwType };

// Twenty of each: clicks at points over the window, Home and End in turn, ten lines down and ten
// up, or ten letters typed each undone by Backspace.
void DoCaretWork(TLongParagraphEditor &f, int64_t work) {
    switch (work) {
    case cwClick:
        for (int32_t i = 0; i < 20; ++i) {
            f.Click(40 + i * 37, 40 + i * 26);
        }
        break;
    case cwHomeEnd:
        for (int32_t i = 0; i < 10; ++i) {
            f.Keys(ui::VK_HOME, 1);
            f.Keys(ui::VK_END, 1);
        }
        break;
    case cwDownUp:
        f.Keys(ui::VK_DOWN, 10);
        f.Keys(ui::VK_UP, 10);
        break;
    default:
        for (int32_t i = 0; i < 10; ++i) {
            f.Editor->TypeTextForTesting(u"ж");
            ui::Application->ProcessMessages();
            f.Keys(ui::VK_BACK, 1);
        }
        break;
    }
}

// Made once a size and never destroyed: a widget freed at exit, after the application's
// teardown, crashes in Qt.
TLongParagraphEditor &Editor(int32_t runs, bool tabs) {
    static std::map<std::pair<int32_t, bool>, TLongParagraphEditor *> editors;
    TLongParagraphEditor *&editor = editors[{runs, tabs}];
    if (!editor) {
        editor = new TLongParagraphEditor(runs, tabs);
    }
    return *editor;
}

// range(0) runs, range(1) 0 words, 1 tabs, range(2) the work (TCaretWork).
void BM_LongParagraphCaret(benchmark::State &state) {
    TLongParagraphEditor &f = Editor(int32_t(state.range(0)), state.range(1) != 0);
    f.CaretInTheMiddle();
    for (auto _ : state) {
        DoCaretWork(f, state.range(2));
    }
}

// The least of three tries of each work at 12,500 and at 50,000 runs of words, taken in turn so
// that a busy machine slows both alike, and how many times the larger's costs the smaller's:
// the work is the same at both sizes (a window's lines), so any growth is a walk over the runs.
void BM_LongParagraphCaretGrowth(benchmark::State &state) {
    constexpr int32_t small = 12500, large = 50000;
    static const std::pair<TCaretWork, const char *> works[] = {
        {cwClick, "click"}, {cwHomeEnd, "home_end"}, {cwDownUp, "down_up"}};
    TLongParagraphEditor &smallDoc = Editor(small, false);
    TLongParagraphEditor &largeDoc = Editor(large, false);
    double worst = 0;
    for (auto _ : state) {
        for (const auto &[work, name] : works) {
            const TCaretWork w = work;
            double smallMs = std::numeric_limits<double>::max(), largeMs = smallMs;
            for (int32_t round = 0; round < 3; ++round) {
                for (TLongParagraphEditor *f : {&smallDoc, &largeDoc}) {
                    f->CaretInTheMiddle();
                    const double ms = wbbench::MillisecondsOf([&] { DoCaretWork(*f, w); });
                    (f == &smallDoc ? smallMs : largeMs) =
                        std::min(f == &smallDoc ? smallMs : largeMs, ms);
                }
            }
            const double growth = largeMs / std::max(smallMs, 0.001);
            wbbench::TellGrowth(state, name, smallMs, largeMs, growth);
            worst = std::max(worst, growth);
        }
    }
    wbbench::TellWorstGrowth(state, worst, 2);
}

} // namespace

BENCHMARK(BM_LongParagraphCaret)
    ->ArgNames({"runs", "words0_tabs1", "click0_homeend1_downup2_type3"})
    ->ArgsProduct({{12500, 25000, 50000}, {0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongParagraphCaretGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);
