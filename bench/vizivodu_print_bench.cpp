// Printing of the rich-document library beside Qt's QTextDocument, in one run, with the same
// text (Russian paragraphs in 15 points), A4 pages and 20 mm margins: paginating documents of
// about 10, 100 and 1,000 pages (QTextDocument: pageCount after a new page size), drawing one
// page into the preview at screen zoom, and printing 100 pages to PDF (QTextDocument::print to
// QPdfWriter). Also tables nested 4, 8 and 16 deep over several pages, paginated (ours only), and
// one paragraph of 12,500 to 50,000 runs (or tabs) printed to PDF, previewed page by page and
// scrolled through a screen at a time, with BM_LongParagraphGrowth comparing the processor time a
// run of 50,000 runs against 12,500 (the smoke run fails past twice for printing, the preview or
// painting every screen: when each drawn run walked back to its paragraph's start, a run cost
// nearly four times as much, and when each screen's paint walked back once, twice).
//
// What each side runs:
// - ..._ViziVodu: the tests' fixed-metrics graphic interface. It is no lower bound of the
//   layout's own cost: it copies every run into a string and a vector of advances per
//   measurement and is slower than the real text engine.
// - ..._ViziVoduArial: Arial on the complex-script text engine, as the program prints. The plain
//   Cyrillic text takes the faces' cached advances without shaping and without kerning.
// - ..._QTextDocument_Kerning: Qt's default, every run shaped with HarfBuzz, kerning on.
// - ..._QTextDocument_NoKerning: the same with QFont::setKerning(false), so that both sides place
//   characters by their advances alone (Qt still shapes every run): the like-with-like ratio is
//   ViziVoduArial / QTextDocument_NoKerning.
#include "bench/GrowthCheck.h"
#include "bench/RussianText.h"
#include "tests/vizivodu/printing/PrintTestSupport.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Printers.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <limits>

#include <benchmark/benchmark.h>

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// About 36 paragraphs of 40 to 90 characters fill one page.
constexpr int32_t kParagraphsPerPage = 36;

std::vector<std::u16string> MakeParagraphs(int32_t count) {
    return wbbench::RussianSentences(
        count, {u"электрокардиограмма", u"ритм", u"синусовый", u"блокада", u"ножки", u"пучка",
                u"Гиса", u"отведение", u"зубец", u"комплекс", u"норма", u"программа", u"отчет",
                u"интервал", u"желудочков", u"предсердий", u"гипертрофия", u"код"});
}

struct TViziVoduFixture {
    vizivodu::test::TPrintFixture F;
    explicit TViziVoduFixture(int32_t pages) {
        for (const std::u16string &p : MakeParagraphs(pages * kParagraphsPerPage)) {
            F.Source.AddNL(p, 0, 0);
        }
        F.Print.AssignSource(&F.Source);
    }
    vizivodu::TVDPrint &Printer() { return F.Print; }
};

// The same document in Arial 15 points on the complex-script text engine.
struct TRealTextFixture {
    vizivodu::TVDStyle Style{nullptr};
    vizivodu::TViziVodu Source{nullptr};
    vizivodu::TVDPrint Print{nullptr};
    explicit TRealTextFixture(int32_t pages) {
        vizivodu::InitializeLibrary();
        vizivodu::test::ChoosePdfPrinter();
        Style.SetTextEngine(vizivodu::vdteUniscribe);
        vizivodu::TFontInfo &font = Style.GetTextStyles().GetItem(0);
        font.SetFontName(u"Arial");
        font.SetSize(15);
        Source.SetStyle(&Style);
        for (const std::u16string &p : MakeParagraphs(pages * kParagraphsPerPage)) {
            Source.AddNL(p, 0, 0);
        }
        Print.AssignSource(&Source);
    }
    vizivodu::TVDPrint &Printer() { return Print; }
};

struct TQtFixture {
    QTextDocument Doc;
    TQtFixture(int32_t pages, bool kerning) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(15);
        font.setKerning(kerning);
        Doc.setDefaultFont(font);
        // A4 in pixels of 96 dpi, the resolution QTextDocument lays text out at, with 20 mm
        // margins.
        Doc.setDocumentMargin(75.6);
        QTextCursor cursor(&Doc);
        bool first = true;
        for (const std::u16string &p : MakeParagraphs(pages * kParagraphsPerPage)) {
            if (!first) {
                cursor.insertBlock();
            }
            first = false;
            cursor.insertText(QString::fromUtf16(p.data(), qsizetype(p.size())));
        }
    }
};

template <class TFixture> void BM_Paginate(benchmark::State &state) {
    TFixture f(int32_t(state.range(0)));
    int32_t pages = 0;
    for (auto _ : state) {
        pages = f.Printer().FormatPages();
    }
    state.counters["pages"] = pages;
    state.counters["per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const char *QtLabel(bool kerning) {
    return kerning ? "HarfBuzz every run, kerning" : "HarfBuzz every run, no kerning";
}

template <bool Kerning> void BM_Paginate_QTextDocument(benchmark::State &state) {
    ui::TForm form(nullptr); // the application object
    TQtFixture f(int32_t(state.range(0)), Kerning);
    state.SetLabel(QtLabel(Kerning));
    int32_t pages = 0;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide; // a new page size lays out anew
        f.Doc.setPageSize(QSizeF(wide ? 793.8 : 793.7, 1122.5));
        pages = f.Doc.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class TFixture> void BM_DrawPreviewPage(benchmark::State &state) {
    TFixture f(10);
    vizivodu::TVDPrint &print = f.Printer();
    print.FormatPages();
    gfx::TBitmap bmp(print.GetPreview100PercentWidth(), print.GetPreview100PercentHeight());
    const rtl::TRect r = rtl::Rect(0, 0, bmp.GetWidth(), bmp.GetHeight());
    for (auto _ : state) {
        print.DrawPreview(2, bmp.GetCanvas(), r);
    }
}

std::filesystem::path BenchFile(const char *name) {
    return std::filesystem::temp_directory_path() / name;
}

template <class TFixture> void BM_Print100Pages(benchmark::State &state) {
    TFixture f(100);
    vizivodu::TVDPrint &print = f.Printer();
    state.counters["pages"] = print.FormatPages();
    const std::filesystem::path file = BenchFile("wb_vizivodu_print_bench.pdf");
    for (auto _ : state) {
        std::filesystem::remove(file);
        gfx::Printer().SetFileName(file.u16string());
        print.Print(u"bench", 1, false);
    }
    std::filesystem::remove(file);
}

template <bool Kerning> void BM_Print100Pages_QTextDocument(benchmark::State &state) {
    ui::TForm form(nullptr);
    TQtFixture f(100, Kerning);
    state.SetLabel(QtLabel(Kerning));
    const std::filesystem::path file = BenchFile("wb_qtextdocument_print_bench.pdf");
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(600);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        f.Doc.print(&writer);
    }
    f.Doc.setPageSize(QSizeF(793.7, 1122.5));
    state.counters["pages"] = f.Doc.pageCount();
    std::filesystem::remove(file);
}

// ---- One long paragraph ----

// One paragraph of runs items: words, or tabs; printed, previewed and scrolled on the screen
// (a viewer of the same document, 800 x 600, on a form never shown).
struct TLongParagraph {
    vizivodu::test::TPrintFixture F;
    ui::TForm Form{nullptr};
    vizivodu::TViziVodu *View;
    TLongParagraph(int32_t runs, bool tabs) {
        View = new vizivodu::TViziVodu(&Form);
        View->SetStyle(&F.Style);
        View->SetBounds(0, 0, 800, 600);
        View->SetParent(&Form);
        for (vizivodu::TViziVodu *viewer : {&F.Source, View}) {
            for (int32_t i = 0; i < runs; ++i) {
                if (tabs) {
                    viewer->AddTab(0, i == 0 ? 0 : -1);
                } else {
                    viewer->AddNL(i % 2 == 0 ? u"синусовый " : u"ритм ", 0, i == 0 ? 0 : -1);
                }
            }
        }
        View->Format();
        F.Print.AssignSource(&F.Source);
        F.Print.FormatPages();
    }
    void PrintToPdf() {
        const std::filesystem::path file = BenchFile("wb_vizivodu_long_paragraph.pdf");
        std::filesystem::remove(file);
        gfx::Printer().SetFileName(file.u16string());
        F.Print.Print(u"bench", 1, false);
        std::filesystem::remove(file);
    }
    void PreviewEveryPage() {
        gfx::TBitmap bmp(F.Print.GetPreview100PercentWidth(), F.Print.GetPreview100PercentHeight());
        const rtl::TRect r = rtl::Rect(0, 0, bmp.GetWidth(), bmp.GetHeight());
        for (int32_t page = 1; page <= F.Print.GetPagesCount(); ++page) {
            F.Print.DrawPreview(page, bmp.GetCanvas(), r);
        }
    }
    // Every screen painted, top to bottom.
    void Scroll() {
        vizivodu::TViziVoduVDData &data = View->GetVDData();
        gfx::TBitmap buffer(800, 600);
        const rtl::TRect r = rtl::Rect(0, 0, 800, 600);
        for (int32_t y = 0; y < data.DocumentHeight; y += 600) {
            View->ScrollTo(y);
            data.PaintTo(buffer.GetCanvas(), r, false, false, false, false, true, 0, 0, 0,
                         data.DrawItems.Count() - 1, nullptr, nullptr, false);
        }
    }
};

enum TLongParagraphWork { lpPrint, lpPreview, lpScroll };

void DoLongParagraphWork(TLongParagraph &f, int64_t work) {
    switch (work) {
    case lpPrint:
        f.PrintToPdf();
        break;
    case lpPreview:
        f.PreviewEveryPage();
        break;
    default:
        f.Scroll();
        break;
    }
}

// range(0) runs, range(1) 0 words, 1 tabs, range(2) the work (TLongParagraphWork).
void BM_LongParagraph(benchmark::State &state) {
    TLongParagraph f(int32_t(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        DoLongParagraphWork(f, state.range(2));
    }
    state.counters["pages"] = f.F.Print.GetPagesCount();
}

// The least of two tries of each work at 12,500 and at 50,000 runs, taken in turn so that a
// busy machine slows both alike, and how many times the larger's cost a run is the smaller's.
void BM_LongParagraphGrowth(benchmark::State &state) {
    constexpr int32_t small = 12500, large = 50000;
    static const std::pair<TLongParagraphWork, const char *> works[] = {
        {lpPrint, "print"}, {lpPreview, "preview"}, {lpScroll, "scroll"}};
    TLongParagraph smallDoc(small, false), largeDoc(large, false);
    double worst = 0;
    for (auto _ : state) {
        for (const auto &[work, name] : works) {
            const TLongParagraphWork w = work;
            double smallMs = std::numeric_limits<double>::max(), largeMs = smallMs;
            for (int32_t round = 0; round < 2; ++round) {
                smallMs = std::min(
                    smallMs, wbbench::MillisecondsOf([&] { DoLongParagraphWork(smallDoc, w); }));
                largeMs = std::min(
                    largeMs, wbbench::MillisecondsOf([&] { DoLongParagraphWork(largeDoc, w); }));
            }
            const double growth = (largeMs / large) / (std::max(smallMs, 0.001) / small);
            wbbench::TellGrowth(state, name, smallMs, largeMs, growth);
            worst = std::max(worst, growth);
        }
    }
    wbbench::TellWorstGrowth(state, worst, 2);
}

} // namespace

BENCHMARK(BM_LongParagraph)
    ->ArgNames({"runs", "words0_tabs1", "print0_preview1_scroll2"})
    ->ArgsProduct({{12500, 25000, 50000}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongParagraphGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

// Tables nested depth deep (each level a one-cell table) whose deepest cell holds 150
// paragraphs, over several pages: each level formats its cell's pages once (twice a level, so
// 65,536 times at 16 levels, until the measured page was kept).
std::string NestedTablesOverPages(int32_t depth) {
    std::string rtf = "{\\rtf1 ";
    for (int32_t level = 1; level <= depth; ++level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) + " a\\par";
    }
    for (int32_t i = 0; i < 150; ++i) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(depth) + " x\\par";
    }
    for (int32_t level = depth; level > 1; --level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) +
               " z\\nestcell{\\*\\nesttableprops\\trowd\\cellx5000\\nestrow}{\\nonesttables\\par}";
    }
    return rtf + "\\pard\\intbl z\\cell\\trowd\\cellx5000\\row\\pard end\\par}";
}

void BM_PaginateNestedTables(benchmark::State &state) {
    const std::string rtf = NestedTablesOverPages(int32_t(state.range(0)));
    int32_t pages = 0;
    for (auto _ : state) {
        vizivodu::test::TPrintFixture f;
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        f.Source.LoadRTFFromStream(stream);
        pages = f.Paginate();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PaginateNestedTables)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_TEMPLATE(BM_Paginate, TViziVoduFixture)
    ->Name("BM_Paginate_ViziVodu")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Paginate, TRealTextFixture)
    ->Name("BM_Paginate_ViziVoduArial")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Paginate_QTextDocument, true)
    ->Name("BM_Paginate_QTextDocument_Kerning")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Paginate_QTextDocument, false)
    ->Name("BM_Paginate_QTextDocument_NoKerning")
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawPreviewPage, TViziVoduFixture)
    ->Name("BM_DrawPreviewPage_ViziVodu")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DrawPreviewPage, TRealTextFixture)
    ->Name("BM_DrawPreviewPage_ViziVoduArial")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Print100Pages, TViziVoduFixture)
    ->Name("BM_Print100Pages_ViziVodu")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Print100Pages, TRealTextFixture)
    ->Name("BM_Print100Pages_ViziVoduArial")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Print100Pages_QTextDocument, true)
    ->Name("BM_Print100Pages_QTextDocument_Kerning")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Print100Pages_QTextDocument, false)
    ->Name("BM_Print100Pages_QTextDocument_NoKerning")
    ->Unit(benchmark::kMillisecond);
