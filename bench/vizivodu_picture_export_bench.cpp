// Exporting a document of 100 and 1,000 pictures (one 32 x 32 picture after each Russian
// paragraph) into a file: HTML with the pictures written beside it, into an empty folder and
// into one that already holds 3,000 numbered pictures, beside Qt's QTextDocument::toHtml with
// QImage writing the same pictures; DOCX with the pictures inside, beside Qt's ODF writer. Time
// per export (wall clock) and per picture.
#include "bench/BenchExportDocument.h"
#include "bench/QtApplication.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/formats/ooxml/VDDocXPackage.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/SafeSave.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using wbbench::TBenchDocument;
using wbbench::TBenchSheet;

constexpr int kPrefilled = 3000;

// Unsigned arithmetic wraps instead of overflowing, and the mask keeps 24 bits: 0 gives 0, 1 gives
// 0x3779B1. The multiplier is odd, so indexes below 2^24 all get different colours and no two
// pictures of a document are alike.
gfx::TColor PictureColor(int32_t i) {
    return gfx::TColor((i * 2654435761u) & 0xFFFFFF);
}

void FillPictureDocument(TBenchDocument &doc, int32_t pictures) {
    const std::vector<std::u16string> paragraphs = wbbench::ExportParagraphs(pictures);
    for (int32_t i = 0; i < pictures; ++i) {
        doc.AddNL(paragraphs[size_t(i)], i % wbbench::kExportStyles, 0);
        auto bitmap = std::make_unique<gfx::TBitmap>(32, 32);
        bitmap->GetCanvas().GetBrush().SetColor(PictureColor(i));
        bitmap->GetCanvas().FillRect(rtl::TRect{0, 0, 32, 32});
        // The picture goes into the paragraph of the text before it (-1, where the text passes 0
        // to start one), and the document takes over the bitmap.
        doc.AddPictureEx("p", std::move(bitmap), -1, vizivodu::vdvaBaseline);
    }
}

// A folder of the benchmark's own, removed with the object.
class TBenchFolder {
public:
    // The process id keeps two runs at the same time apart. Within one process the path is the
    // same for each object, so two of them must not live at once: the first one destroyed would
    // remove the other's files.
    TBenchFolder()
        : FPath(std::filesystem::temp_directory_path() /
                ("vd_picture_bench_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(FPath);
    }
    ~TBenchFolder() { std::filesystem::remove_all(FPath); }
    // A copy would remove the folder in its destructor while the original still uses it.
    TBenchFolder(const TBenchFolder &) = delete;
    TBenchFolder &operator=(const TBenchFolder &) = delete;
    const std::filesystem::path &Path() const { return FPath; }
    // Removes every picture numbered above keep.
    void RemovePicturesAbove(int keep, int count) const {
        // With keep 3000 and count 100 this goes over 3001 to 3100. The extension the export chose
        // is not asked for: all three are tried, and removing a file that does not exist is no
        // error.
        for (int i = keep + 1; i <= keep + count; ++i) {
            for (const char *ext : {".jpg", ".png", ".bmp"}) {
                std::filesystem::remove(FPath / (std::to_string(i) + ext));
            }
        }
    }

private:
    std::filesystem::path FPath;
};

void Report(benchmark::State &state) {
    state.counters["pictures"] = double(state.range(0));
    // Dividing by 1e6 turns the inverted rate from seconds into microseconds: 1,000 pictures
    // exported 5 times in 2 s give 0.001 * 5 / 2 = 0.0025, inverted 400 us a picture.
    state.counters["us_per_picture"] = benchmark::Counter(
        double(state.range(0)) / 1e6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// range(1): 0 an empty folder, 1 a folder of 3,000 numbered pictures.
void BM_HTMLWithPictures(benchmark::State &state) {
    TBenchSheet sheet(wbbench::kExportStyles);
    TBenchDocument doc(&sheet.Style);
    const auto pictures = static_cast<int32_t>(state.range(0));
    FillPictureDocument(doc, pictures);
    const TBenchFolder folder;
    const int prefilled = state.range(1) != 0 ? kPrefilled : 0;
    for (int i = 1; i <= prefilled; ++i) {
        // One byte is enough, as these files are there to occupy the names 1.jpg to 3000.jpg. They
        // are written before the loop and so are not timed.
        std::ofstream(folder.Path() / (std::to_string(i) + ".jpg")) << "x";
    }
    const rtl::UnicodeString file = rtl::Utf8ToUtf16((folder.Path() / "doc.htm").string());
    for (auto _ : state) {
        vizivodu::TVDHTMLSaveParams params;
        params.Options = {vizivodu::vdsoUTF8};
        if (!doc.SaveHTML(file, params)) {
            state.SkipWithError("HTML export failed");
            break;
        }
        // Each export must meet the same folder, or the pictures of earlier iterations would pile
        // up in it and the empty case would not stay empty. The clean-up is kept out of the time;
        // doc.htm stays and is written again.
        state.PauseTiming();
        folder.RemovePicturesAbove(prefilled, pictures);
        state.ResumeTiming();
    }
    Report(state);
}

// Qt's HTML of the same text and pictures, the pictures written beside it as JPEG files.
void BM_QtToHtmlWithPictures(benchmark::State &state) {
    wbbench::EnsureQtApp();
    const auto pictures = static_cast<int32_t>(state.range(0));
    QTextDocument doc;
    QTextCursor cursor(&doc);
    std::vector<QImage> images;
    const std::vector<std::u16string> paragraphs = wbbench::ExportParagraphs(pictures);
    for (int32_t i = 0; i < pictures; ++i) {
        cursor.insertText(QString::fromUtf16(paragraphs[size_t(i)].data(),
                                             qsizetype(paragraphs[size_t(i)].size())));
        QImage image(32, 32, QImage::Format_RGB32);
        // The lowest byte of the colour is red, then green, then blue: 0x3779B1 becomes red 0xB1,
        // green 0x79, blue 0x37, the same colour as in the other document.
        image.fill(QColor::fromRgb(PictureColor(i) & 0xFF, (PictureColor(i) >> 8) & 0xFF,
                                   (PictureColor(i) >> 16) & 0xFF));
        const QString name = QString::number(i + 1) + ".jpg";
        // The resource, the image in the text and the file saved in the loop share one name,
        // counted from 1, so the src in the HTML points at the file beside it.
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        cursor.insertImage(name);
        cursor.insertBlock();
        // Kept for the loop, which encodes them again in every iteration; QImage shares its
        // pixels, so this copies no picture data.
        images.push_back(image);
    }
    const TBenchFolder folder;
    const QString dir = QString::fromStdString(folder.Path().string()) + "/";
    for (auto _ : state) {
        QFile file(dir + "doc.htm");
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write");
            break;
        }
        file.write(doc.toHtml().toUtf8());
        file.close();
        for (int32_t i = 0; i < pictures; ++i) {
            // toHtml writes only references to the images, so the files have to be saved here for
            // both sides to do the same work. The names repeat, so later iterations overwrite the
            // files and nothing needs removing.
            images[size_t(i)].save(dir + QString::number(i + 1) + ".jpg", "JPG");
        }
    }
    Report(state);
}

void BM_DocXWithPictures(benchmark::State &state) {
    TBenchSheet sheet(wbbench::kExportStyles);
    TBenchDocument doc(&sheet.Style);
    FillPictureDocument(doc, static_cast<int32_t>(state.range(0)));
    const TBenchFolder folder;
    const rtl::UnicodeString file = rtl::Utf8ToUtf16((folder.Path() / "doc.docx").string());
    vizivodu::TVDDocXPackageSource source;
    // The source only points at the document, so it is set up once and serves every iteration.
    source.Data = &doc;
    for (auto _ : state) {
        // The package is written straight into the stream handed to the lambda, whose result goes
        // back to the saving function; a false from the whole call ends the benchmark with an
        // error.
        if (!rtl::TrySaveFileSafely(file, [&](rtl::TStream &stream) {
                return vizivodu::SaveDocXPackage(stream, source);
            })) {
            state.SkipWithError("DOCX export failed");
            break;
        }
    }
    Report(state);
}

void BM_QtODFWithPictures(benchmark::State &state) {
    wbbench::EnsureQtApp();
    const auto pictures = static_cast<int32_t>(state.range(0));
    QTextDocument doc;
    QTextCursor cursor(&doc);
    const std::vector<std::u16string> paragraphs = wbbench::ExportParagraphs(pictures);
    for (int32_t i = 0; i < pictures; ++i) {
        cursor.insertText(QString::fromUtf16(paragraphs[size_t(i)].data(),
                                             qsizetype(paragraphs[size_t(i)].size())));
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(PictureColor(i) & 0xFF, (PictureColor(i) >> 8) & 0xFF,
                                   (PictureColor(i) >> 16) & 0xFF));
        // No file of this name is written: it only ties the inserted image to its resource, from
        // which the writer takes the picture for the package.
        const QString name = QString::number(i + 1) + ".png";
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        cursor.insertImage(name);
        cursor.insertBlock();
    }
    const TBenchFolder folder;
    const QString file = QString::fromStdString((folder.Path() / "doc.odt").string());
    for (auto _ : state) {
        // The format is named outright instead of being left to the file's extension. A writer is
        // made for each export, so its construction is part of the time.
        QTextDocumentWriter writer(file, "ODF");
        if (!writer.write(&doc)) {
            state.SkipWithError("ODF export failed");
            break;
        }
    }
    Report(state);
}

} // namespace

// Four runs: 100 and 1,000 pictures, each with the empty and the filled folder. Real time counts
// the waiting for the disk, which processor time would leave out, and the rate in us_per_picture
// is then taken from the wall clock as well.
BENCHMARK(BM_HTMLWithPictures)
    ->ArgNames({"pictures", "full_folder"})
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_QtToHtmlWithPictures)
    ->ArgName("pictures")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DocXWithPictures)
    ->ArgName("pictures")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_QtODFWithPictures)
    ->ArgName("pictures")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
