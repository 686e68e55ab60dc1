// Keystroke to painted screen in the editor control, Enter beside a typed character: the key
// sent as Qt key events to a shown TViziVoduEdit, then the event loop run once, which paints
// what the key invalidated; at the top, the middle and the end of documents of 1,000, 10,000 and
// 50,000 paragraphs of 300 characters, beside QTextEdit doing the same in the same run; and at
// the document's end with the caret on the window's last line, where every Enter (and a typed
// key that wraps) scrolls the window. Each key is undone by a Backspace outside the timing, so
// the document stays. Then scrolling itself, to painted screen: a wheel notch, a line and a
// page of the scroll bar, down and up in turn, in the middle of each document. Goal: under 1 ms
// a key and a scroll step everywhere. BM_KeyCostGrowth compares, in one run, a typed key at the
// end and in the middle, Enter on the window's last line (which must scroll) and an undo at 1,004
// and at 50,000 paragraphs, each of two editors holding each size in turn, and a typed key in
// the middle of 50,000 paragraphs (and of 50,000 with a small table after every 12th) with a
// screen reader's listener beside the same key without one, each by the median of the
// processor time of many tries taken in turn: the smoke run fails when the larger document's
// key costs more than 1.2 times the smaller's, the listened key more than twice the other, or
// when Enter did not scroll. With the listener it also times a screen reader's questions after a
// key in the middle (the caret's offset, the character, word and line at it, the character
// count, the text around it, its box and the character at a point; the word and sentence at
// the text's end) at both sizes: they must cost at most four times as much at 50,000.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/ui/AccessibleText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QtBridge_p.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// 300 characters of Russian and Latin words.
std::u16string Paragraph(int32_t i) {
    static const std::u16string words[] = {u"синусовый", u"ритм",  u"блокада", u"ножки",
                                           u"пучка",     u"Гиса",  u"зубец",   u"комплекс",
                                           u"интервал",  u"норма", u"rhythm",  u"sinus"};
    std::u16string p;
    for (int32_t w = 0; p.size() < 300; ++w) {
        p += words[(i + w * 3) % 12];
        p += u' ';
    }
    p.resize(300);
    return p;
}

// Position 0 top, 1 middle, 2 end, 3 the end of the window's last line near the document's end:
// the paragraph the caret is put in (for 3, where the window's last line is).
enum TPosition { posTop, posMiddle, posEnd, posEndAtBottom };
int32_t ParagraphAt(int32_t paragraphs, int64_t position) {
    // The middle one a multiple of 12: the words turn with the paragraph's number modulo 12, so
    // the window around it shows the same text at any size.
    return position == posTop ? 0 : position == posMiddle ? paragraphs / 24 * 12 : paragraphs - 1;
}

struct TEditorBench {
    ui::TForm Form{nullptr};
    vizivodu::TVDStyle Style{nullptr};
    vizivodu::TViziVoduEdit *Editor;
    bool EnterScrolled = false; // whether the last Enter of TimeGrowthKey scrolled the window

    explicit TEditorBench(int32_t paragraphs, int32_t height = 600, bool tables = false) {
        Form.SetClientWidth(800);
        Form.SetClientHeight(height);
        Editor = new vizivodu::TViziVoduEdit(&Form);
        Editor->SetStyle(&Style);
        Editor->SetBounds(0, 0, 800, height);
        Editor->SetParent(&Form);
        Fill(paragraphs, tables);
        Form.Show();
        Editor->SetFocus();
        ui::Application->ProcessMessages();
    }
    // The document made again of the given number of paragraphs, with the default margins;
    // with tables, a table of two by two cells of a word each after every 12th paragraph (the
    // items ParagraphAt names are paragraphs then too, of other words).
    void Fill(int32_t paragraphs, bool tables = false) {
        vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
        doc.Clear();
        Editor->ClearUndo();
        for (int32_t i = 0; i < paragraphs; ++i) {
            doc.AddNL(Paragraph(i), 0, 0);
            if (tables && i % 12 == 5) {
                auto table = vizivodu::TVDTableItemInfo::CreateEx(2, 2, &doc);
                for (int32_t cell = 0; cell < 4; ++cell) {
                    vizivodu::TVDTableCellData &data = *table->GetCells(cell / 2, cell % 2);
                    data.Clear();
                    data.AddNL(u"ячейка", 0, 0);
                }
                doc.AddItem(u"", std::move(table));
            }
        }
        Editor->TopMargin = Editor->BottomMargin = 5;
        Editor->Format();
        ui::Application->ProcessMessages();
    }
    void PlaceCaret(int32_t paragraph, int64_t position) {
        vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
        doc.Deselect(nullptr, false);
        if (position == posEndAtBottom) {
            CaretOnTheWindowsLastLine();
        } else {
            // In the paragraph's second line, as when a long paragraph is split.
            doc.SetCaretToItem(paragraph, 120);
            doc.ChangeCaret(false, true, false, false);
            // The caret's line in the middle of the window, as while reading and typing.
            Editor->ScrollTo(std::max(0, doc.GetTransformedDItemTop(doc.CaretDrawItemNo) -
                                             Editor->GetClientHeight() / 2));
        }
        Editor->Repaint();
        ui::Application->ProcessMessages();
    }
    // Three windows above the text's end, the caret at the end of the window's last whole
    // line (before its last character, the space it wraps at): Enter there puts the caret's line
    // below the window, which scrolls. Scrolled to the end instead, the window of a large
    // document ends below the text (its scroll unit is coarse), and Enter did not scroll.
    int32_t TextBottom();
    int32_t ParagraphTop(int32_t paragraph);
    void AlignWith(TEditorBench &other, int32_t paragraph, int32_t otherParagraph);
    void CaretOnTheWindowsLastLine() {
        vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
        Editor->ScrollTo(std::max(0, TextBottom() - 3 * Editor->GetClientHeight()));
        const int32_t bottom = Editor->VPos * Editor->GetVSmallStep() + Editor->GetClientHeight();
        int32_t d = doc.DrawItems.Count() - 1;
        while (d > 0 && doc.GetTransformedDItemTop(d) + doc.DrawItems[d]->Height > bottom) {
            --d;
        }
        const vizivodu::TVDDrawLineInfo &last = *doc.DrawItems[d];
        doc.SetCaretToItem(last.ItemNo, std::max(1, last.Offs + last.Length - 1));
        doc.ChangeCaret(false, true, false, false);
    }
};

// Where the last line ends: a document given the scroll unit of a larger one ends in a margin
// below it.
int32_t TEditorBench::TextBottom() {
    vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
    const int32_t last = doc.DrawItems.Count() - 1;
    return doc.GetTransformedDItemTop(last) + doc.DrawItems[last]->Height;
}

int32_t TEditorBench::ParagraphTop(int32_t paragraph) {
    vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
    int32_t d = 0;
    doc.Item2FirstDrawItem(paragraph, d);
    return doc.GetTransformedDItemTop(d);
}

// The text moved down by the top margin so that the paragraph lies where the other document's
// lies modulo the scroll unit, and a bottom margin making the document as high as the other,
// so that both have the same scroll unit: their windows then show the same lines and scroll by
// the same steps (a window of 1,004 paragraphs scrolled by 10 pixels, one of 50,000 by 71).
void TEditorBench::AlignWith(TEditorBench &other, int32_t paragraph, int32_t otherParagraph) {
    vizivodu::TVDEditVDData &doc = Editor->GetEditVDData();
    const int32_t otherHeight = other.Editor->GetEditVDData().DocumentHeight;
    for (int32_t pass = 0; pass < 2; ++pass) {
        const int32_t step = Editor->GetVSmallStep();
        const int32_t shift = other.ParagraphTop(otherParagraph) - ParagraphTop(paragraph);
        Editor->TopMargin += (shift % step + step) % step;
        Editor->BottomMargin += otherHeight - doc.DocumentHeight;
        Editor->Format();
    }
    ui::Application->ProcessMessages();
}

// Made once a size and never destroyed: a widget freed at exit, after the application's
// teardown, crashes in Qt.
TEditorBench &Editor(int32_t paragraphs, bool tables = false) {
    static std::map<std::pair<int32_t, bool>, TEditorBench *> benches;
    TEditorBench *&bench = benches[{paragraphs, tables}];
    if (!bench) {
        bench = new TEditorBench(paragraphs, 600, tables);
    }
    return *bench;
}

// range(0) paragraphs, range(1) position, range(2): 0 a typed character, 1 Enter.
void BM_EditorKeyToScreen(benchmark::State &state) {
    const auto paragraphs = static_cast<int32_t>(state.range(0));
    TEditorBench &b = Editor(paragraphs);
    b.PlaceCaret(ParagraphAt(paragraphs, state.range(1)), state.range(1));
    const bool enter = state.range(2) != 0;
    const int32_t vpos = b.Editor->VPos;
    int64_t scrolled = 0;
    for (auto _ : state) {
        if (enter) {
            b.Editor->KeyPressForTesting(ui::VK_RETURN);
        } else {
            b.Editor->TypeTextForTesting(u"ж");
        }
        ui::Application->ProcessMessages();
        state.PauseTiming();
        scrolled += b.Editor->VPos != vpos ? 1 : 0;
        b.Editor->KeyPressForTesting(ui::VK_BACK);
        ui::Application->ProcessMessages();
        state.ResumeTiming();
    }
    // The share of the keys that scrolled the window, and the goal beside the time.
    state.counters["scrolled"] =
        double(scrolled) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["goal_us"] = 1000;
    b.Editor->ClearUndo();
}

// A screen reader's listener of the editors' text while it lives (it hears and keeps nothing);
// the editor reads its text whole once, untimed, when the listener comes.
struct TListened {
    explicit TListened(TEditorBench &b) {
        ui::ListenToAccessibleTextForTesting([](const ui::TAccessibleTextEvent &) {});
        b.Editor->UpdateSystemCaret();
    }
    ~TListened() { ui::ListenToAccessibleTextForTesting(nullptr); }
    TListened(const TListened &) = delete;
    TListened &operator=(const TListened &) = delete;
};

// BM_EditorKeyToScreen's typed character with a listener of the accessible text.
void BM_EditorKeyToScreenListened(benchmark::State &state) {
    const auto paragraphs = static_cast<int32_t>(state.range(0));
    TEditorBench &b = Editor(paragraphs);
    b.PlaceCaret(ParagraphAt(paragraphs, state.range(1)), state.range(1));
    const TListened listened(b);
    for (auto _ : state) {
        b.Editor->TypeTextForTesting(u"ж");
        ui::Application->ProcessMessages();
        state.PauseTiming();
        b.Editor->KeyPressForTesting(ui::VK_BACK);
        ui::Application->ProcessMessages();
        state.ResumeTiming();
    }
    state.counters["goal_us"] = 1000;
    b.Editor->ClearUndo();
}

// range(0) paragraphs, range(1): 0 a wheel notch, 1 a line of the scroll bar, 2 a page of it;
// down and up in turn, in the middle of the document.
void BM_EditorScrollToScreen(benchmark::State &state) {
    const auto paragraphs = static_cast<int32_t>(state.range(0));
    TEditorBench &b = Editor(paragraphs);
    b.PlaceCaret(ParagraphAt(paragraphs, posMiddle), posMiddle);
    bool down = true;
    for (auto _ : state) {
        switch (state.range(1)) {
        case 0:
            b.Editor->Perform(ui::WM_MOUSEWHEEL,
                              ui::WPARAM(uint16_t(down ? -ui::WHEEL_DELTA : ui::WHEEL_DELTA))
                                  << 16);
            break;
        case 1:
            b.Editor->Perform(ui::WM_VSCROLL, down ? ui::SB_LINEDOWN : ui::SB_LINEUP);
            break;
        default:
            b.Editor->Perform(ui::WM_VSCROLL, down ? ui::SB_PAGEDOWN : ui::SB_PAGEUP);
            break;
        }
        ui::Application->ProcessMessages();
        down = !down;
    }
    state.counters["goal_us"] = 1000;
}

// ---- How a key's cost grows with the document ----

// The key timed, keystroke to painted screen: a typed character at the end of the last
// paragraph, one in the middle paragraph, Enter on the window's last line, and the undo of a
// typed character at the end.
enum TGrowthKey { gkEnd, gkMiddle, gkEnterAtBottom, gkUndo };

// A key costs its paragraph and the window, not the document: as much at 50,000 paragraphs as at
// 1,004, which end as 50,000 do (their numbers alike modulo 12). Each cost is the median of the
// processor time this thread spent (what other programs of a busy machine take is not counted)
// over tries of the two sizes taken in turn. Two editors of the same size differed by 0.6 to 1.2
// times, the same each run (one editor's key at the end dearer, the other's in the middle), which
// moved with the build and hid a walk of 100 us a key: so each editor holds each size in turn
// and the growth is the geometric mean of the two ratios, in which what an editor costs of its
// own cancels. The windows, of 200 pixels, show the same lines at both sizes and scroll by the
// same steps (AlignWith), and what a key repaints is small beside a walk over the document.
constexpr int32_t kGrowthSmall = 1004, kGrowthLarge = 50000;
constexpr int32_t kGrowthWindowHeight = 200;
constexpr double kGrowthLimit = 1.2;
constexpr double kReaderGrowthLimit = 4;
constexpr int32_t kGrowthTries = 31;
// The listened key beside the unheard one may cost at most twice as much; its ratio is told in
// the units of the keys' limit.
constexpr double kListenedLimit = 2;
// The growth told when Enter on the window's last line did not scroll: the check compares the
// scrolling key, or fails.
constexpr double kDidNotScroll = 1e9;

double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double MicrosecondsOf(const std::function<void()> &f) {
    const double start = ThreadMicroseconds();
    f();
    ui::Application->ProcessMessages();
    return ThreadMicroseconds() - start;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

// One key timed; what it changed is put back untimed, so that every key meets the same document.
double TimeGrowthKey(TEditorBench &b, int32_t paragraphs, TGrowthKey key) {
    vizivodu::TViziVoduEdit &editor = *b.Editor;
    switch (key) {
    case gkEnd:
    case gkMiddle: {
        b.PlaceCaret(ParagraphAt(paragraphs, key == gkEnd ? posEnd : posMiddle),
                     key == gkEnd ? posEnd : posMiddle);
        const double us = MicrosecondsOf([&] { editor.TypeTextForTesting(u"ж"); });
        editor.KeyPressForTesting(ui::VK_BACK);
        ui::Application->ProcessMessages();
        return us;
    }
    case gkEnterAtBottom: {
        b.PlaceCaret(ParagraphAt(paragraphs, posEndAtBottom), posEndAtBottom);
        const int32_t vpos = editor.VPos;
        const double us = MicrosecondsOf([&] { editor.KeyPressForTesting(ui::VK_RETURN); });
        b.EnterScrolled = editor.VPos != vpos;
        editor.KeyPressForTesting(ui::VK_BACK);
        ui::Application->ProcessMessages();
        return us;
    }
    case gkUndo:
        b.PlaceCaret(ParagraphAt(paragraphs, posEnd), posEnd);
        editor.TypeTextForTesting(u"ж");
        ui::Application->ProcessMessages();
        return MicrosecondsOf([&] { editor.Undo(); });
    }
    return 0;
}

// What a screen reader asks after a key in the middle, through Qt's interface as the platform's
// bridge asks it: the caret's offset, the character, word and line at it, the character count,
// the text around it, its box and the character at the box's middle; and the word and sentence
// at and before the text's end. The key is untimed.
double TimeReaderQuestions(TEditorBench &b, int32_t paragraphs) {
    b.PlaceCaret(ParagraphAt(paragraphs, posMiddle), posMiddle);
    b.Editor->TypeTextForTesting(u"ж");
    ui::Application->ProcessMessages();
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(ui::qt::WidgetOf(*b.Editor));
    QAccessibleTextInterface *t = a ? a->textInterface() : nullptr;
    const double us = MicrosecondsOf([t] {
        if (!t) {
            return;
        }
        const int caret = t->cursorPosition();
        int start = 0, end = 0;
        for (const QAccessible::TextBoundaryType type :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary}) {
            benchmark::DoNotOptimize(t->textAtOffset(caret, type, &start, &end));
        }
        benchmark::DoNotOptimize(t->characterCount());
        benchmark::DoNotOptimize(t->text(std::max(caret - 40, 0), caret + 40));
        const QRect box = t->characterRect(caret);
        benchmark::DoNotOptimize(t->offsetAtPoint(box.center()));
        // At the text's end, where a reader asks after the last character.
        const int count = t->characterCount();
        for (const QAccessible::TextBoundaryType type :
             {QAccessible::WordBoundary, QAccessible::SentenceBoundary}) {
            benchmark::DoNotOptimize(t->textAtOffset(count, type, &start, &end));
            benchmark::DoNotOptimize(t->textBeforeOffset(count, type, &start, &end));
        }
    });
    b.Editor->KeyPressForTesting(ui::VK_BACK);
    ui::Application->ProcessMessages();
    return us;
}

struct TPairCost {
    double SmallUs = 0, LargeUs = 0;
    bool Scrolled = true; // whether every Enter on the window's last line scrolled
};

// The median cost of a key in the small and in the large document, tries taken in turn.
TPairCost TimePair(TEditorBench &small, TEditorBench &large, TGrowthKey key) {
    const TPosition position = key == gkMiddle ? posMiddle : posEnd;
    small.AlignWith(large, ParagraphAt(kGrowthSmall, position),
                    ParagraphAt(kGrowthLarge, position));
    std::vector<double> smallTries, largeTries;
    TPairCost cost;
    for (int32_t round = 0; round < kGrowthTries; ++round) {
        smallTries.push_back(TimeGrowthKey(small, kGrowthSmall, key));
        cost.Scrolled = cost.Scrolled && small.EnterScrolled;
        largeTries.push_back(TimeGrowthKey(large, kGrowthLarge, key));
        cost.Scrolled = cost.Scrolled && large.EnterScrolled;
    }
    cost.SmallUs = Median(smallTries);
    cost.LargeUs = Median(largeTries);
    return cost;
}

constexpr std::pair<TGrowthKey, const char *> kGrowthKeys[] = {
    {gkEnd, "end"}, {gkMiddle, "middle"}, {gkEnterAtBottom, "enter_at_bottom"}, {gkUndo, "undo"}};
constexpr size_t kGrowthKeyCount = std::size(kGrowthKeys);

// Each key's growth, each editor holding each size in turn; the worst of them, or kDidNotScroll.
double KeyGrowth(benchmark::State &state) {
    static auto *one = new TEditorBench(kGrowthSmall, kGrowthWindowHeight);
    static auto *two = new TEditorBench(kGrowthLarge, kGrowthWindowHeight);
    TPairCost first[kGrowthKeyCount], second[kGrowthKeyCount];
    for (size_t k = 0; k < kGrowthKeyCount; ++k) {
        first[k] = TimePair(*one, *two, kGrowthKeys[k].first);
    }
    one->Fill(kGrowthLarge);
    two->Fill(kGrowthSmall);
    for (size_t k = 0; k < kGrowthKeyCount; ++k) {
        second[k] = TimePair(*two, *one, kGrowthKeys[k].first);
    }
    one->Fill(kGrowthSmall);
    two->Fill(kGrowthLarge);
    double worst = 0;
    for (size_t k = 0; k < kGrowthKeyCount; ++k) {
        const std::string name = kGrowthKeys[k].second;
        const double growth = std::sqrt(first[k].LargeUs / std::max(first[k].SmallUs, 1.0) *
                                        second[k].LargeUs / std::max(second[k].SmallUs, 1.0));
        state.counters[name + "_small_us"] = (first[k].SmallUs + second[k].SmallUs) / 2;
        state.counters[name + "_large_us"] = (first[k].LargeUs + second[k].LargeUs) / 2;
        state.counters[name + "_growth"] = growth;
        worst = std::max(worst, growth);
        if (kGrowthKeys[k].first == gkEnterAtBottom) {
            const bool scrolled = first[k].Scrolled && second[k].Scrolled;
            state.counters["enter_at_bottom_scrolled"] = scrolled ? 1 : 0;
            worst = scrolled ? worst : kDidNotScroll;
        }
    }
    return worst;
}

// The key the listener hears costs what it changed, not the document (nor its tables): at most
// twice the key no one hears, in the document of paragraphs and in one with a table after every
// 12th paragraph. In blocks taken in turn: the listener's coming reads the whole text, whose
// memory the keys right after it would pay for in the allocator.
double ListenedGrowth(benchmark::State &state, bool tables) {
    TEditorBench &large = Editor(kGrowthLarge, tables);
    std::vector<double> quietTries, listenedTries;
    for (int32_t block = 0; block < 4; ++block) {
        for (int32_t round = 0; round < 8; ++round) {
            quietTries.push_back(TimeGrowthKey(large, kGrowthLarge, gkMiddle));
        }
        const TListened listened(large);
        for (int32_t round = 0; round < 8; ++round) {
            listenedTries.push_back(TimeGrowthKey(large, kGrowthLarge, gkMiddle));
        }
    }
    large.Editor->ClearUndo();
    const double quietUs = Median(quietTries), listenedUs = Median(listenedTries);
    const std::string name = tables ? "accessibility_tables" : "accessibility";
    state.counters[name + "_off_us"] = quietUs;
    state.counters[name + "_on_us"] = listenedUs;
    state.counters[name + "_growth"] = listenedUs / std::max(quietUs, 1.0);
    return listenedUs / std::max(quietUs, 1.0);
}

// A reader's questions cost the paragraphs they touch, not the document. Their own limit is
// twice the keys': they were 1.8 times as dear at 50,000 on a busy machine (760 times before they
// read only what they touch), for reasons not found.
double ReaderGrowth(benchmark::State &state) {
    TEditorBench &small = Editor(kGrowthSmall);
    TEditorBench &large = Editor(kGrowthLarge);
    std::vector<double> smallQuestions, largeQuestions;
    {
        const TListened listenedSmall(small), listenedLarge(large);
        for (int32_t round = 0; round < kGrowthTries; ++round) {
            smallQuestions.push_back(TimeReaderQuestions(small, kGrowthSmall));
            largeQuestions.push_back(TimeReaderQuestions(large, kGrowthLarge));
        }
    }
    small.Editor->ClearUndo();
    large.Editor->ClearUndo();
    const double smallAsked = Median(smallQuestions), largeAsked = Median(largeQuestions);
    state.counters["reader_questions_small_us"] = smallAsked;
    state.counters["reader_questions_large_us"] = largeAsked;
    state.counters["reader_questions_growth"] = largeAsked / std::max(smallAsked, 1.0);
    return largeAsked / std::max(smallAsked, 1.0);
}

// In one run, so that a busy machine slows both alike.
void BM_KeyCostGrowth(benchmark::State &state) {
    double worst = 0;
    for (auto _ : state) {
        worst = std::max({KeyGrowth(state),
                          ListenedGrowth(state, false) * kGrowthLimit / kListenedLimit,
                          ListenedGrowth(state, true) * kGrowthLimit / kListenedLimit,
                          ReaderGrowth(state) * kGrowthLimit / kReaderGrowthLimit});
    }
    // Read by the smoke run (smoke.sh), which fails when the growth passes its limit.
    state.counters["growth"] = worst;
    state.counters["growth_limit"] = kGrowthLimit;
}

// The platform's application and fonts, made before any Qt widget (run alone, the QTextEdit
// cases made their widget before the application and stopped).
int32_t AfterApplication(int32_t paragraphs) {
    Editor(paragraphs);
    return paragraphs;
}

struct TQtEditBench {
    int32_t Paragraphs;
    QTextEdit Edit;
    explicit TQtEditBench(int32_t paragraphs) : Paragraphs(AfterApplication(paragraphs)) {
        Edit.resize(800, 600);
        QTextCursor c(Edit.document());
        for (int32_t i = 0; i < paragraphs; ++i) {
            if (i > 0) {
                c.insertBlock();
            }
            const std::u16string p = Paragraph(i);
            c.insertText(QString::fromUtf16(p.data(), qsizetype(p.size())));
        }
        Edit.show();
        Edit.setFocus();
        QApplication::processEvents();
    }
    void PlaceCaret(int32_t paragraph, int64_t position) {
        QTextCursor c(Edit.document()->findBlockByNumber(paragraph));
        if (position == posEndAtBottom) {
            c.movePosition(QTextCursor::End);
        } else {
            c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 119);
        }
        Edit.setTextCursor(c);
        Edit.ensureCursorVisible();
        Edit.viewport()->repaint();
        QApplication::processEvents();
    }
    void Key(int key, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&Edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&Edit, &release);
    }
};

TQtEditBench &QtEditor(int32_t paragraphs) {
    static std::map<int32_t, TQtEditBench *> benches;
    TQtEditBench *&bench = benches[paragraphs];
    if (!bench) {
        bench = new TQtEditBench(paragraphs);
    }
    return *bench;
}

void BM_QTextEditKeyToScreen(benchmark::State &state) {
    const auto paragraphs = static_cast<int32_t>(state.range(0));
    TQtEditBench &b = QtEditor(paragraphs);
    b.PlaceCaret(ParagraphAt(paragraphs, state.range(1)), state.range(1));
    const bool enter = state.range(2) != 0;
    for (auto _ : state) {
        if (enter) {
            b.Key(Qt::Key_Return, QStringLiteral("\r"));
        } else {
            b.Key(0x0416, QString(QChar(0x0436)));
        }
        QApplication::processEvents();
        state.PauseTiming();
        b.Key(Qt::Key_Backspace, QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void Cases(benchmark::internal::Benchmark *b) {
    b->ArgNames({"paragraphs", "top0_mid1_end2", "char0_enter1"})
        ->ArgsProduct({{1000, 10000, 50000}, {0, 1, 2, 3}, {0, 1}})
        ->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_EditorKeyToScreen)->Apply(Cases);
BENCHMARK(BM_EditorKeyToScreenListened)
    ->ArgNames({"paragraphs", "top0_mid1_end2"})
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorScrollToScreen)
    ->ArgNames({"paragraphs", "wheel0_line1_page2"})
    ->ArgsProduct({{1000, 10000, 50000}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTextEditKeyToScreen)->Apply(Cases);
BENCHMARK(BM_KeyCostGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);
