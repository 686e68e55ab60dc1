// Pictures drawn on the screen, on printed pages, on the preview and in print jobs: a picture of
// a few bytes whose goal size is the largest integer is drawn as far as each shows it, and a
// damaged picture is told at load and drawn as the broken mark where it does not draw.
#include "tests/support/HostilePictures.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/HostileDocumentTestSupport.h"
#include "tests/vizivodu/printing/PrintTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/VDFileFormats.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace vizivodu;
namespace fs = std::filesystem;

namespace {

constexpr int32_t PreviewWidth = 794, PreviewHeight = 1122;

// The source, a window of 400 x 300, reads the RTF and the component paginates it.
void LoadAndPaginate(test::TPrintFixture &f, const std::string &rtf) {
    f.Source.SetBounds(0, 0, 400, 300);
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

std::vector<uint8_t> CutPng() {
    std::vector<uint8_t> png = wbtest::PngOfBlackPixels(16, 16);
    const std::string idat = "IDAT";
    const auto data = std::search(png.begin(), png.end(), idat.begin(), idat.end());
    png.erase(data + 6, png.end());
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
// mark when first drawn; a metafile its player refuses read with no message. A check of the
// bytes at load tells (TVDFileResult::DamagedPictures); the picture is kept with its bytes, so a
// save writes them back; every one that does not draw shows the mark, on the screen and on the
// preview.
TEST(DamagedPicture, IsToldAtLoadKeptAsReadAndMarkedWhereItDoesNotDraw) {
    const TDamagedPicture cases[] = {
        {"a PNG whose data fails its checksum", "pngblip", DamagedPng("IDAT", 3), true, true},
        // Its header is read through the decoder, which refuses it: told as unreadable.
        {"a PNG whose header fails its checksum", "pngblip", DamagedPng("IHDR", 13), false, true},
        {"a PNG cut inside its data", "pngblip", CutPng(), false, true},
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

} // namespace
