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

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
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

// Six inch pictures of 512 pixels square, black, each of other bytes (a white line at a row of
// its own).
std::string SixDistinctPictures() {
    std::string rtf = "{\\rtf1 ";
    for (uint32_t i = 0; i < 6; ++i) {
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

// Mended: nothing bounded what one drawing decoded, so a page of 100 thumbnails of 8,192-pixel
// pictures took a minute to preview. Past what one drawing may decode (here three of the six
// pictures), the pictures left draw a grey cross beside those drawn (a later drawing with room
// decodes them), on the screen and on the preview; a print job draws its page alike.
TEST(PageDecoding, PicturesPastWhatADrawingMayDecodeAreMarked) {
    gfx::SetDrawingDecodesForTesting(3 * 512 * 512);
    const rtl::TScopeExit restore([]() noexcept { gfx::SetDrawingDecodesForTesting(0); });
    const std::string rtf = SixDistinctPictures();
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
// at its size reduced by the largest power of two that still gives them: 1,024.
TEST(PrintedPicture, AThumbnailPrintsAtThePrintersResolutionForItsSize) {
    const wbtest::TTempFolder folder;
    const TPdfImages images =
        PrintedImages(test::RTFPicturesAtAGoalSize("pngblip", wbtest::PngOfBlackPixels(8192, 8192),
                                                   1, 1440, 1440),
                      folder);
    EXPECT_EQ(images.Count, 1);
    EXPECT_EQ(images.LargestSide, 1024);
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
// quarter or an eighth averages exactly), as a grey PNG, whose pixels hide what lies behind
// them, or with an alpha channel, all opaque, which a printer draws through a bitmap.
std::vector<uint8_t> GreyRamps(uint32_t width, uint32_t height, bool alpha) {
    const uint32_t samples = alpha ? 2 : 1;
    std::vector<uint8_t> row(1 + size_t(width) * samples, 0xFF);
    row[0] = 0;
    for (uint32_t x = 0; x < width; ++x) {
        row[1 + x * samples] = uint8_t(x / 8);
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
