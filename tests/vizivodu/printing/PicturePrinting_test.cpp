// Pictures drawn on the screen, on printed pages, on the preview and in print jobs: a picture of
// a few bytes whose goal size is the largest integer is drawn as far as each shows it.
#include "tests/support/HostilePictures.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/HostileDocumentTestSupport.h"
#include "tests/vizivodu/printing/PrintTestSupport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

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
    const auto hasRed = [](gfx::TBitmap &bmp) {
        for (int32_t y = 0; y < bmp.GetHeight(); y += 1) {
            for (int32_t x = 0; x < bmp.GetWidth(); ++x) {
                if (bmp.GetCanvas().GetPixel(x, y) == gfx::clRed) {
                    return true;
                }
            }
        }
        return false;
    };
    gfx::TBitmap screen(400, 300);
    f.Source.PaintTo_(screen.GetCanvas(), 0, 0);
    EXPECT_TRUE(hasRed(screen)) << "the screen";
    gfx::TBitmap preview(PreviewWidth, PreviewHeight);
    f.Print.DrawPreview(1, preview.GetCanvas(), rtl::Rect(0, 0, PreviewWidth, PreviewHeight));
    EXPECT_TRUE(hasRed(preview)) << "the preview";
}

} // namespace
