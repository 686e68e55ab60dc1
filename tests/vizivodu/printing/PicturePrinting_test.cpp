// Pictures drawn on the screen, on printed pages, on the preview and in print jobs: a picture of
// a few bytes whose goal size is the largest integer is drawn as far as each shows it, and a
// damaged picture is told at load and drawn as the broken mark where it does not draw.
#include "tests/support/FileBytes.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/HostileDocumentTestSupport.h"
#include "tests/vizivodu/printing/PrintTestSupport.h"
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DecodedPixels.h"
#include "platform/gfx/DrawingDecodes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace vizivodu;
namespace fs = std::filesystem;

namespace {

constexpr int32_t PreviewWidth = 794, PreviewHeight = 1122;

// The source, a window of width x height (400 x 300 unless said), reads the RTF and the
// component paginates it.
void LoadAndPaginate(test::TPrintFixture &f, const std::string &rtf, int32_t width = 400,
                     int32_t height = 300) {
    f.Source.SetBounds(0, 0, width, height);
    rtl::TMemoryStream stream;
    stream.WriteBuffer(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    ASSERT_TRUE(f.Source.LoadFromStream(stream, vdynaAuto));
    f.Source.Format();
    ASSERT_GE(f.Paginate(), 1);
}

// Whether a pixel of bmp is the broken mark's red.
bool HasRed(gfx::TBitmap &bmp) {
    for (int32_t y = 0; y < bmp.GetHeight(); ++y) {
        for (int32_t x = 0; x < bmp.GetWidth(); ++x) {
            if (bmp.GetCanvas().GetPixel(x, y) == gfx::clRed) {
                return true;
            }
        }
    }
    return false;
}

struct TPictureDrawing {
    const char *Name;
    std::function<void(test::TPrintFixture &, const fs::path &)> Draw;
};

const TPictureDrawing PictureDrawings[] = {
    {"the screen",
     [](test::TPrintFixture &f, const fs::path &) {
         gfx::TBitmap bmp(400, 300);
         f.Source.PaintTo_(bmp.GetCanvas(), 0, 0);
     }},
    {"a page",
     [](test::TPrintFixture &f, const fs::path &) {
         gfx::TBitmap bmp(PreviewWidth, PreviewHeight);
         f.Print.GetVD().DrawPage(1, bmp.GetCanvas(), true, false);
     }},
    {"the preview",
     [](test::TPrintFixture &f, const fs::path &) {
         gfx::TBitmap bmp(PreviewWidth, PreviewHeight);
         f.Print.DrawPreview(1, bmp.GetCanvas(), rtl::Rect(0, 0, PreviewWidth, PreviewHeight));
     }},
    {"a print job",
     [](test::TPrintFixture &f, const fs::path &file) {
         const test::TPrintToFile output{file.u16string()};
         f.Print.Print(u"enormous", 1, false);
     }},
};

// The 155-byte file read and paginated, but every drawing of its page made a work bitmap of the
// picture's 2^31-1 pixels square: std::length_error escaped DrawPage, Print and DrawPreview.
TEST(EnormousPicture, EveryDrawingShowsWhatItsViewShowsOfIt) {
    const wbtest::TTempFolder folder;
    for (const char *kind : {"png", "emf", "dib"}) {
        for (const TPictureDrawing &drawing : PictureDrawings) {
            SCOPED_TRACE(std::string(kind) + " on " + drawing.Name);
            test::TPrintFixture f;
            ASSERT_NO_FATAL_FAILURE(LoadAndPaginate(f, test::RTFPictureOfEnormousSize(kind)));
            EXPECT_NO_THROW(drawing.Draw(f, folder / "job.pdf"));
        }
    }
}

// Mended: a metafile its player refuses (it makes more objects than its header counts) drew
// nothing, not even the mark a picture that does not decode shows: on the screen and on the
// preview it now shows the red cross.
TEST(UndrawablePicture, AMetafileItsPlayerRefusesShowsTheBrokenMark) {
    test::TPrintFixture f;
    ASSERT_NO_FATAL_FAILURE(LoadAndPaginate(
        f, "{\\rtf1 a{\\pict\\emfblip\\picwgoal1440\\pichgoal1440 " +
               test::RTFHex(wbtest::EmfUsingMoreHandlesThanItCounts()) + "}b\\par}"));
    gfx::TBitmap screen(400, 300);
    f.Source.PaintTo_(screen.GetCanvas(), 0, 0);
    EXPECT_TRUE(HasRed(screen)) << "the screen";
    gfx::TBitmap preview(PreviewWidth, PreviewHeight);
    f.Print.DrawPreview(1, preview.GetCanvas(), rtl::Rect(0, 0, PreviewWidth, PreviewHeight));
    EXPECT_TRUE(HasRed(preview)) << "the preview";
}

// A 16 x 16 black PNG with one byte changed at the offset from the start of a chunk's data
// (the chunk named), or cut to its first bytes.
std::vector<uint8_t> DamagedPng(const char *chunk, size_t offset) {
    std::vector<uint8_t> png = wbtest::PngOfBlackPixels(16, 16);
    const auto at = std::search(png.begin(), png.end(), chunk, chunk + 4);
    at[4 + std::ptrdiff_t(offset)] ^= 0x01;
    return png;
}

// A PNG of 64 x 64 grey ramps cut in the middle of its data.
std::vector<uint8_t> CutPng() {
    std::vector<uint8_t> png = wbtest::PngOfGreyRamps(64, 64);
    const std::string idat = "IDAT";
    const auto data = std::search(png.begin(), png.end(), idat.begin(), idat.end());
    const size_t length =
        size_t(data[-4]) << 24 | size_t(data[-3]) << 16 | size_t(data[-2]) << 8 | data[-1];
    png.erase(data + 4 + std::ptrdiff_t(length / 2), png.end());
    return png;
}

struct TDamagedPicture {
    const char *Name;
    const char *Blip; // the RTF picture group's format keyword
    std::vector<uint8_t> Bytes;
    bool Kept;   // read as it is (else refused, shown as the style sheet's invalid picture)
    bool Marked; // drawn as the broken mark (a JPEG cut short draws its blocks read)
};

// Mended: a PNG with one changed byte of its data read with no message and drew as the broken
// mark when first drawn; a metafile its player refuses read with no message; a PNG whose header
// fails its checksum, or cut inside its data, was refused (told unreadable, its bytes lost). A
// check of the bytes at load tells (TVDFileResult::DamagedPictures); the picture is kept with its
// bytes, so a save writes them back; every one that does not draw shows the mark, on the screen
// and on the preview.
TEST(DamagedPicture, IsToldAtLoadKeptAsReadAndMarkedWhereItDoesNotDraw) {
    const TDamagedPicture cases[] = {
        {"a PNG whose data fails its checksum", "pngblip", DamagedPng("IDAT", 3), true, true},
        {"a PNG whose header fails its checksum", "pngblip", DamagedPng("IHDR", 13), true, true},
        {"a PNG cut inside its data", "pngblip", CutPng(), true, true},
        {"a metafile making more objects than it counts", "emfblip",
         wbtest::EmfUsingMoreHandlesThanItCounts(), true, true},
        {"a JPEG cut inside its scan", "jpegblip", wbtest::JpegWithATruncatedScan(64, 64, 4), true,
         false},
    };
    for (const TDamagedPicture &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TPrintFixture f;
        f.Source.SetBounds(0, 0, 400, 300);
        const std::string rtf = std::string("{\\rtf1 a{\\pict\\") + c.Blip +
                                "\\picwgoal1440\\pichgoal1440 " + test::RTFHex(c.Bytes) +
                                "}b\\par}";
        const TVDFileResult loaded = LoadDocumentBytes(f.Source, u"damaged.rtf", rtf, vdffRTF);
        ASSERT_TRUE(loaded.Done);
        EXPECT_TRUE(loaded.DamagedPictures || loaded.InvalidPictures);
        EXPECT_EQ(loaded.DamagedPictures, c.Kept);
        const auto *picture = ItemCast<TVDGraphicItemInfo>(f.Source.GetVDData().GetItem(1));
        ASSERT_NE(picture, nullptr);
        const TVDRawByteString kept = VDFSavePictureToBinaryString(*picture->GetImage());
        EXPECT_EQ(kept == TVDRawByteString(c.Bytes.begin(), c.Bytes.end()), c.Kept);
        f.Source.Format();
        ASSERT_GE(f.Paginate(), 1);
        gfx::TBitmap screen(400, 300);
        f.Source.PaintTo_(screen.GetCanvas(), 0, 0);
        EXPECT_EQ(HasRed(screen), c.Marked) << "the screen";
        gfx::TBitmap preview(PreviewWidth, PreviewHeight);
        f.Print.DrawPreview(1, preview.GetCanvas(), rtl::Rect(0, 0, PreviewWidth, PreviewHeight));
        EXPECT_EQ(HasRed(preview), c.Marked) << "the preview";
    }
}

// The checks pass a picture that is whole: no message.
TEST(DamagedPicture, AWholePictureReadsWithNoMessage) {
    const std::pair<const char *, std::vector<uint8_t>> whole[] = {
        {"pngblip", wbtest::PngOfBlackPixels(16, 16)},
        {"emfblip", wbtest::EmfDeclaringAFrame(16)},
    };
    for (const auto &[blip, bytes] : whole) {
        SCOPED_TRACE(blip);
        test::TPrintFixture f;
        const std::string rtf =
            std::string("{\\rtf1 a{\\pict\\") + blip + " " + test::RTFHex(bytes) + "}b\\par}";
        const TVDFileResult loaded = LoadDocumentBytes(f.Source, u"whole.rtf", rtf, vdffRTF);
        ASSERT_TRUE(loaded.Done);
        EXPECT_FALSE(loaded.DamagedPictures);
        EXPECT_FALSE(loaded.InvalidPictures);
    }
}

// Pictures that load and do not draw, one of each way a picture fails, as an RTF picture group's
// keywords and bytes.
struct TUndrawable {
    const char *Name;
    std::string Keywords; // the format and size keywords after \pict
    std::vector<uint8_t> Bytes;
};

// A 16 x 16 1-bit PNG whose data, its checksums right, does not inflate.
std::vector<uint8_t> PngThatDoesNotInflate() {
    return wbtest::PngOfDeflatedRows(16, 16, 1, 0, std::vector<uint8_t>(40, 0xA5));
}

// A 16 x 16 device-independent bitmap compressed as JPEG, which no decoder reads.
std::vector<uint8_t> DibCompressedAsJpeg() {
    std::vector<uint8_t> dib;
    for (const uint32_t v : {40u, 16u, 16u}) {
        wbtest::Put(dib, v, 4);
    }
    wbtest::Put(dib, 1, 2);
    wbtest::Put(dib, 24, 2);
    wbtest::Put(dib, 4, 4); // BI_JPEG
    for (int i = 0; i < 5; ++i) {
        wbtest::Put(dib, 0, 4);
    }
    dib.insert(dib.end(), 48, 0);
    return dib;
}

// An enhanced metafile of 16 pixels square whose one drawing record claims more bytes than it
// has.
std::vector<uint8_t> EmfOfARecordLargerThanItsData() {
    std::vector<uint8_t> emf = wbtest::EmfDeclaringAFrame(16);
    const std::vector<uint8_t> end(emf.end() - 20, emf.end());
    emf.resize(emf.size() - 20);
    for (const uint32_t v : {43u, 0xF0u, 1u, 1u, 10u, 10u}) {
        wbtest::Put(emf, v, 4); // EMR_RECTANGLE of 240 bytes
    }
    emf.insert(emf.end(), end.begin(), end.end());
    const uint32_t size = uint32_t(emf.size());
    for (size_t i = 0; i < 4; ++i) {
        emf[48 + i] = uint8_t(size >> (8 * i)); // the file's bytes
        emf[52 + i] = uint8_t(i == 0 ? 3 : 0);  // its records
    }
    return emf;
}

// A Windows metafile whose header counts no objects and which makes a brush.
std::vector<uint8_t> WmfUsingMoreObjectsThanItCounts() {
    std::vector<uint8_t> wmf;
    for (const uint32_t v : {1u, 9u, 0x300u}) {
        wbtest::Put(wmf, v, 2);
    }
    wbtest::Put(wmf, 9 + 5 + 7 + 3, 4);
    wbtest::Put(wmf, 0, 2); // objects
    wbtest::Put(wmf, 7, 4);
    wbtest::Put(wmf, 0, 2);
    for (const uint32_t v : {5u, 0x20Cu, 32u, 32u}) { // META_SETWINDOWEXT
        wbtest::Put(wmf, v, v == 5 ? 4 : 2);
    }
    for (const uint32_t v : {7u, 0x2FCu, 0u, 0u, 0u, 0u}) { // META_CREATEBRUSHINDIRECT
        wbtest::Put(wmf, v, v == 7 ? 4 : 2);
    }
    wbtest::Put(wmf, 3, 4);
    wbtest::Put(wmf, 0, 2);
    return wmf;
}

// A PNG whose header gives no pixels, and bytes of no picture format.
std::vector<uint8_t> PngOfNoPixels() {
    return wbtest::PngOfDeflatedRows(0, 0, 1, 0, {});
}

// Whether a pixel of bmp is of the colour.
bool HasColour(gfx::TBitmap &bmp, gfx::TColor colour) {
    for (int32_t y = 0; y < bmp.GetHeight(); ++y) {
        for (int32_t x = 0; x < bmp.GetWidth(); ++x) {
            if (bmp.GetCanvas().GetPixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// The light grey of the mark of a picture left out; the black of a picture drawn.
bool HasLeftOutMark(gfx::TBitmap &bmp) {
    return HasColour(bmp, gfx::TColor(0xE0E0E0));
}

bool HasBlack(gfx::TBitmap &bmp) {
    return HasColour(bmp, gfx::clBlack);
}

// Inch pictures of 512 pixels square, black, each of other bytes (a white line at a row of its
// own): six by default. As JPEGs (jpeg), grey with a scan of its own length each, they are shown
// through thumbnails on the screen.
std::string DistinctPictures(uint32_t count = 6, bool jpeg = false) {
    std::string rtf = "{\\rtf1 ";
    for (uint32_t i = 0; i < count; ++i) {
        if (jpeg) {
            rtf += test::RTFPictureAtAGoalSize(
                "jpegblip", wbtest::JpegWithATruncatedScan(512, 512, 64 + i), 1440, 1440);
            continue;
        }
        std::vector<uint8_t> rows(size_t(512) * (1 + 64), 0);
        for (size_t y = 0; y < 512; ++y) {
            rows[y * 65] = 0;
        }
        std::fill_n(rows.begin() + std::ptrdiff_t((10 + i) * 65 + 1), 64, uint8_t(0xFF));
        rtf +=
            test::RTFPictureAtAGoalSize("pngblip", wbtest::OneBitPng(512, 512, rows), 1440, 1440);
    }
    return rtf + "\\par}";
}

// Every way a picture read from a file can fail to draw shows the broken mark's red, or the
// style sheet's invalid picture (a red frame) for one refused at load, wherever it is drawn: on
// the screen (where a picture shown at another size than its own draws a thumbnail), on a page
// drawn for the printer and on the preview.
// Mended: a bitmap whose data does not decode drew a white thumbnail on the screen; a metafile
// its player refuses drew nothing.
TEST(UndrawablePicture, EveryPictureThatDoesNotDrawShowsAMark) {
    const char *goal = "\\picwgoal1440\\pichgoal1440";
    const TUndrawable cases[] = {
        {"a PNG whose data fails its checksum", std::string("pngblip") + goal,
         DamagedPng("IDAT", 3)},
        {"a PNG whose data does not inflate", std::string("pngblip") + goal,
         PngThatDoesNotInflate()},
        {"a JPEG whose pixels take a table it does not define", std::string("jpegblip") + goal,
         wbtest::JpegOfAnUndefinedQuantTable()},
        {"a bitmap compressed as no decoder reads", std::string("dibitmap0") + goal,
         DibCompressedAsJpeg()},
        {"a metafile making more objects than it counts", std::string("emfblip") + goal,
         wbtest::EmfUsingMoreHandlesThanItCounts()},
        {"a metafile whose record is larger than its data", std::string("emfblip") + goal,
         EmfOfARecordLargerThanItsData()},
        {"a Windows metafile making more objects than it counts",
         std::string("wmetafile1\\picw32\\pich32") + goal, WmfUsingMoreObjectsThanItCounts()},
        {"a PNG of no pixels", std::string("pngblip") + goal, PngOfNoPixels()},
        {"bytes of no picture format", std::string("pngblip") + goal,
         std::vector<uint8_t>(64, 0x5A)},
    };
    using TDraw = std::function<void(test::TPrintFixture &, gfx::TCanvas &)>;
    const std::pair<const char *, TDraw> drawings[] = {
        {"the screen",
         [](test::TPrintFixture &f, gfx::TCanvas &canvas) { f.Source.PaintTo_(canvas, 0, 0); }},
        {"a page for the printer",
         [](test::TPrintFixture &f, gfx::TCanvas &canvas) {
             f.Print.GetVD().DrawPage(1, canvas, false, false);
         }},
        {"the preview",
         [](test::TPrintFixture &f, gfx::TCanvas &canvas) {
             f.Print.DrawPreview(1, canvas, rtl::Rect(0, 0, PreviewWidth, PreviewHeight));
         }},
    };
    for (const TUndrawable &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TPrintFixture f;
        ASSERT_NO_FATAL_FAILURE(LoadAndPaginate(f, "{\\rtf1 a{\\pict\\" + c.Keywords + " " +
                                                       test::RTFHex(c.Bytes) + "}b\\par}"));
        for (const auto &[name, draw] : drawings) {
            gfx::TBitmap bmp(PreviewWidth, PreviewHeight);
            draw(f, bmp.GetCanvas());
            EXPECT_TRUE(HasRed(bmp)) << name;
        }
    }
}

// Mended: nothing bounded what one drawing decoded, so a page of 100 thumbnails of 8,192-pixel
// pictures took a minute to preview. Past what one drawing may decode (here three of the six
// pictures), the pictures left draw a grey cross beside those drawn (a later drawing with room
// decodes them), on the screen and on the preview; a print job draws its page alike.
TEST(PageDecoding, PicturesPastWhatADrawingMayDecodeAreMarked) {
    gfx::SetDrawingDecodesForTesting(3 * 512 * 512);
    const rtl::TScopeExit restore([]() noexcept { gfx::SetDrawingDecodesForTesting(0); });
    const std::string rtf = DistinctPictures();
    const std::pair<const char *, std::function<bool(test::TPrintFixture &)>> drawings[] = {
        {"the screen",
         [](test::TPrintFixture &f) {
             gfx::TBitmap screen(800, 600);
             f.Source.PaintTo_(screen.GetCanvas(), 0, 0);
             return HasLeftOutMark(screen) && HasBlack(screen);
         }},
        {"the preview",
         [](test::TPrintFixture &f) {
             gfx::TBitmap preview(PreviewWidth, PreviewHeight);
             f.Print.DrawPreview(1, preview.GetCanvas(),
                                 rtl::Rect(0, 0, PreviewWidth, PreviewHeight));
             return HasLeftOutMark(preview) && HasBlack(preview);
         }},
    };
    for (const auto &[name, draw] : drawings) {
        SCOPED_TRACE(name);
        test::TPrintFixture f;
        // A window of 800 x 600 shows the six pictures on one line.
        ASSERT_NO_FATAL_FAILURE(LoadAndPaginate(f, rtf, 800, 600));
        EXPECT_TRUE(draw(f));
    }
}

// Mended: nobody was told that a paint left pictures out. The viewer raises OnPicturesLeftOut
// after the paint (the event is posted), once a document however often its paints leave them
// out (here three of twelve pictures decode at each paint), and again for the document that
// replaces it; a document whose pictures all fit is never told. Later paints draw them all:
// a thumbnail made of a picture left out kept its grey mark.
TEST(PageDecoding, AWindowLeavingPicturesOutTellsOnceADocument) {
    gfx::SetDrawingDecodesForTesting(3 * 512 * 512);
    const rtl::TScopeExit restore([]() noexcept { gfx::SetDrawingDecodesForTesting(0); });
    struct TCase {
        const char *Name;
        uint32_t Pictures;
        bool Jpeg;
        int32_t Told;
    };
    const TCase cases[] = {{"past what a paint may decode", 12, false, 1},
                           {"past it, shown through thumbnails", 12, true, 1},
                           {"within it", 3, false, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TPrintFixture f;
        int32_t told = 0;
        f.Source.OnPicturesLeftOut = [&](ui::TComponent *) { ++told; };
        for (int32_t load = 1; load <= 2; ++load) {
            ASSERT_NO_FATAL_FAILURE(
                LoadAndPaginate(f, DistinctPictures(c.Pictures, c.Jpeg), 800, 600));
            gfx::TBitmap screen(800, 600);
            f.Source.PaintTo_(screen.GetCanvas(), 0, 0);
            EXPECT_EQ(told, (load - 1) * c.Told) << "raised inside the paint";
            for (int32_t paint = 0; paint < 3; ++paint) {
                f.Source.PaintTo_(screen.GetCanvas(), 0, 0);
                ui::ProcessPostedMessagesForTesting();
            }
            EXPECT_EQ(told, load * c.Told) << "load " << load;
            EXPECT_FALSE(HasLeftOutMark(screen)) << "later paints with room draw them";
        }
    }
}

// A print job and a preview say how many pictures their pages left out.
TEST(PageDecoding, APrintJobAndAPreviewCountThePicturesLeftOut) {
    gfx::SetDrawingDecodesForTesting(3 * 512 * 512);
    const rtl::TScopeExit restore([]() noexcept { gfx::SetDrawingDecodesForTesting(0); });
    const wbtest::TTempFolder folder;
    for (const auto &[pictures, leftOut] : {std::pair{6u, 3}, std::pair{3u, 0}}) {
        SCOPED_TRACE(pictures);
        test::TPrintFixture f;
        ASSERT_NO_FATAL_FAILURE(LoadAndPaginate(f, DistinctPictures(pictures)));
        gfx::TBitmap preview(PreviewWidth, PreviewHeight);
        EXPECT_EQ(
            f.Print
                .DrawPreview(1, preview.GetCanvas(), rtl::Rect(0, 0, PreviewWidth, PreviewHeight))
                .PicturesLeftOut,
            leftOut)
            << "the preview";
        const test::TPrintToFile output{(folder / "left.pdf").u16string()};
        EXPECT_EQ(f.Print.Print(u"left out", 1, false).PicturesLeftOut, leftOut) << "the job";
    }
}

// The images a PDF file holds: their count and the largest side among them.
struct TPdfImages {
    int32_t Count = 0;
    int32_t LargestSide = 0;
};

TPdfImages ImagesOfPdf(const std::string &pdf) {
    TPdfImages images;
    static const std::regex image(R"(/Subtype\s*/Image)");
    images.Count = int32_t(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), image), std::sregex_iterator()));
    static const std::regex side(R"(/(Width|Height)\s+(\d+))");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), side); it != std::sregex_iterator();
         ++it) {
        images.LargestSide = std::max(images.LargestSide, std::stoi((*it)[2].str()));
    }
    return images;
}

// The document printed to a PDF file of the folder, and the images the file holds.
TPdfImages PrintedImages(const std::string &rtf, const wbtest::TTempFolder &folder) {
    test::TPrintFixture f;
    LoadAndPaginate(f, rtf);
    const fs::path file = folder / "pictures.pdf";
    {
        const test::TPrintToFile output{file.u16string()};
        f.Print.Print(u"pictures", 1, false);
    }
    return ImagesOfPdf(wbtest::FileBytesOrEmpty(file.string()));
}

// Mended: a picture printed through a bitmap made the bitmap its own size, so a thumbnail of an
// inch of a picture of 8,192 pixels square put the whole picture into the PDF (and decoded it
// whole, 256 MB, for the preview too). The printer's 600 dpi need 600 pixels; the picture goes
// at its size reduced by the largest power of two that still gives them: 1,024. A page scanned
// at 300 dpi (2,480 x 3,508 pixels) goes at its own pixels six inches wide, where the printer
// needs more, and halved two inches wide (1,200 needed).
TEST(PrintedPicture, APicturePrintsAtThePrintersResolutionForItsSize) {
    struct TCase {
        const char *Name;
        std::vector<uint8_t> Png;
        int32_t WidthTwips, HeightTwips;
        int32_t LargestSide;
    };
    const std::vector<uint8_t> scan = wbtest::PngOfAScannedPage(0);
    const TCase cases[] = {
        {"an inch thumbnail", wbtest::PngOfBlackPixels(8192, 8192), 1440, 1440, 1024},
        {"a scan six inches wide", scan, 8640, 12221, 3508},
        {"a scan two inches wide", scan, 2880, 4074, 1754},
    };
    const wbtest::TTempFolder folder;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TPdfImages images = PrintedImages(
            test::RTFPicturesAtAGoalSize("pngblip", c.Png, 1, c.WidthTwips, c.HeightTwips), folder);
        EXPECT_EQ(images.Count, 1);
        EXPECT_EQ(images.LargestSide, c.LargestSide);
    }
}

// Mended: a colour picture shown at its own size decoded the part a screen shows, reading every
// row above it, again every other screen scrolling down (16 screens of one of 8,192 pixels square
// took 3.1 s, 4 screens 0.25 s). Scrolled down screen by screen, it is decoded a few times in
// all: the paints together read less than twice its pixels, and leave nothing out.
TEST(ScrolledPicture, ScrollingDownAPictureAtItsOwnSizeDecodesItAFewTimesInAll) {
    const rtl::TScopeExit restore([]() noexcept { gfx::SetDrawingDecodesForTesting(0); });
    constexpr int32_t side = 4096;
    test::TPrintFixture f;
    ui::TForm form(nullptr);
    form.SetClientWidth(600);
    form.SetClientHeight(400);
    f.Source.SetParent(&form);
    ASSERT_NO_FATAL_FAILURE(LoadAndPaginate(
        f,
        test::RTFPicturesAtAGoalSize("pngblip",
                                     wbtest::PngOfEqualPixels(side, side, 8, 2, {0x20, 0x40, 0x60}),
                                     1, side * 15, side * 15),
        600, 400));
    gfx::SetDrawingDecodesForTesting(2 * int64_t(side) * side);
    const gfx::TDrawingDecodes paints; // the paints inside share its allowance
    const gfx::TPicturesNotDrawn notDrawn;
    gfx::TBitmap screen(600, 400);
    int32_t screens = 0;
    // Screen by screen until the window stops moving (the end of the document).
    for (int32_t y = 0, before = -1;; y += 400) {
        f.Source.ScrollTo(y);
        if (f.Source.GetVScrollPos() == before) {
            break;
        }
        before = f.Source.GetVScrollPos();
        f.Source.PaintTo_(screen.GetCanvas(), 0, 0);
        ++screens;
    }
    EXPECT_GE(screens, side / 400);
    EXPECT_EQ(notDrawn.LeftOut(), 0);
    EXPECT_EQ(screen.GetCanvas().GetPixel(300, 200), gfx::TColor(0x604020));
}

// Mended: the preview drew a thumbnail through a bitmap of the picture's own size, decoding all
// of its pixels; it decodes what the preview's scale shows (an inch is 96 pixels at 100 %).
TEST(PrintedPicture, APreviewDecodesWhatItShows) {
    test::TPrintFixture f;
    ASSERT_NO_FATAL_FAILURE(
        LoadAndPaginate(f, test::RTFPicturesAtAGoalSize(
                               "pngblip", wbtest::PngOfBlackPixels(8192, 8192), 1, 1440, 1440)));
    const int64_t before = gfx::DecodedPixelsInUse();
    gfx::TBitmap preview(PreviewWidth, PreviewHeight);
    f.Print.DrawPreview(1, preview.GetCanvas(), rtl::Rect(0, 0, PreviewWidth, PreviewHeight));
    EXPECT_LE(gfx::DecodedPixelsInUse() - before, 256 * 256);
    EXPECT_EQ(preview.GetCanvas().GetPixel(PreviewWidth / 2, 100), gfx::clWhite);
}

// Mended: every occurrence of a picture went into the PDF as an image of its own (one picture
// shown at 1,000 sizes made 923 MB). Equal pixels are written once, and a picture prints through
// one of its halvings: shown at sizes within one halving it is one image, at sizes of two
// halvings two.
TEST(PrintedPicture, APictureShownAgainIsWrittenOnce) {
    struct TCase {
        const char *Name;
        std::vector<int32_t> Twips; // the goal sizes, square
        int32_t Images;
    };
    const std::vector<uint8_t> png = wbtest::PngOfGreyRamps(2048, 2048);
    const wbtest::TTempFolder folder;
    for (const TCase &c : {TCase{"twice at one size", {1440, 1440}, 1},
                           TCase{"at three sizes of one halving", {1440, 1300, 1250}, 1},
                           TCase{"at sizes of two halvings", {1440, 360}, 2}}) {
        std::string rtf = "{\\rtf1\\ansi ";
        for (const int32_t twips : c.Twips) {
            rtf += test::RTFPictureAtAGoalSize("pngblip", png, twips, twips);
        }
        const TPdfImages images = PrintedImages(rtf + "\\par}", folder);
        EXPECT_EQ(images.Count, c.Images) << c.Name;
    }
}

// Grey ramps of width x height (each value over eight pixels, so any reduction to a half, a
// quarter or an eighth averages exactly) ending in eight white columns, as a grey PNG, whose
// pixels hide what lies behind them, or with an alpha channel whose last column is transparent
// (white on the white page, as the grey picture shows it), which a printer draws through a
// bitmap.
std::vector<uint8_t> GreyRamps(uint32_t width, uint32_t height, bool alpha) {
    const uint32_t samples = alpha ? 2 : 1;
    std::vector<uint8_t> row(1 + size_t(width) * samples, 0xFF);
    row[0] = 0;
    for (uint32_t x = 0; x + 8 < width; ++x) {
        row[1 + x * samples] = uint8_t(x / 8);
    }
    if (alpha) {
        row.back() = 0;
    }
    return wbtest::PngOfEqualRows(width, height, 8, alpha ? 4 : 0, row);
}

// The first page printed onto a bitmap of its first 1,600 printer pixels square.
std::vector<uint32_t> PrintedCorner(const std::string &rtf) {
    test::TPrintFixture f;
    LoadAndPaginate(f, rtf);
    constexpr int32_t side = 1600;
    gfx::TBitmap page(side, side);
    f.Print.GetVD().DrawPage(1, page.GetCanvas(), false, false);
    std::vector<uint32_t> pixels(size_t(side) * side);
    for (int32_t y = 0; y < side; ++y) {
        std::memcpy(&pixels[size_t(y) * side], page.ScanLine(y), size_t(side) * 4);
    }
    return pixels;
}

// A picture whose pixels hide what lies behind it prints with no bitmap of what lies there (a
// bitmap for every occurrence made one picture shown at 1,000 sizes take 10 s to print), and
// shows what a picture of the same pixels printed through a bitmap shows: at its own pixels
// enlarged or reduced to the printer's, plainly or smoothed, in the text and in a cell.
TEST(PrintedPicture, APictureThatHidesWhatLiesBehindPrintsAsThroughABitmap) {
    struct TCase {
        const char *Name;
        uint32_t Width, Height;
        bool Halftone, InACell;
    };
    const rtl::TScopeExit restore([]() noexcept { PrintBitmapHalftone = false; });
    for (const TCase &c :
         {TCase{"enlarged", 304, 200, false, false}, TCase{"reduced", 2048, 1024, false, false},
          TCase{"enlarged, smoothed", 304, 200, true, false},
          TCase{"reduced, smoothed", 2048, 1024, true, false},
          TCase{"in a cell", 2048, 1024, false, true}}) {
        SCOPED_TRACE(c.Name);
        PrintBitmapHalftone = c.Halftone;
        const auto printed = [&c](bool alpha) {
            // An inch wide: 600 printer pixels.
            const std::string picture =
                test::RTFPictureAtAGoalSize("pngblip", GreyRamps(c.Width, c.Height, alpha), 1440,
                                            int32_t(1440 * c.Height / c.Width));
            return PrintedCorner(c.InACell
                                     ? "{\\rtf1\\ansi\\trowd\\cellx6000 " + picture + "\\cell\\row}"
                                     : "{\\rtf1\\ansi " + picture + "\\par}");
        };
        const std::vector<uint32_t> direct = printed(false), throughABitmap = printed(true);
        EXPECT_TRUE(std::any_of(direct.begin(), direct.end(),
                                [](uint32_t pixel) { return (pixel & 0xFFFFFF) == 0; }));
        EXPECT_TRUE(direct == throughABitmap);
    }
}

} // namespace
