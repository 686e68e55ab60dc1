// Pictures written by the HTML and DOCX writers: a metafile flattened for HTML at most at the
// writers' pixel budget and shown at its own size, a save that runs out of memory or past what
// its writer may decode failing with its reason.
#include "vizivodu/formats/VDFileFormats.h"

#include "tests/support/HostilePictures.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/HostileDocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/JPEGImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace vizivodu {
namespace {

using test::RTFHex;

// The files of a folder with the ending given.
std::vector<std::filesystem::path> FilesEndingIn(const std::filesystem::path &folder,
                                                 const char *ending) {
    std::vector<std::filesystem::path> files;
    for (const auto &file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() == ending) {
            files.push_back(file.path());
        }
    }
    return files;
}

struct TExportFixture {
    TExportFixture() : Viewer(nullptr) { Viewer.SetStyle(&Style); }
    void Load(const std::string &rtf) {
        ASSERT_TRUE(LoadDocumentBytes(Viewer, u"pictures.rtf", rtf, vdffRTF).Done);
        Viewer.Format();
    }
    test::TLayoutStyle Style;
    TViziVodu Viewer;
};

// Mended: the HTML writer flattened a metafile into a bitmap of its declared frame, 8.45 GB for
// one of 32,767 pixels square (a 497-byte RTF), and std::bad_alloc escaped the save under a
// memory limit. The file holds at most the budget's pixels, and the tag shows the frame's size.
TEST(HTMLPictures, AMetafileOfAHugeFrameIsFlattenedWithinTheBudget) {
    for (const uint32_t frame : {8192u, 32767u}) {
        SCOPED_TRACE(frame);
        TExportFixture f;
        f.Load(test::RTFMetafileOfAFrame(frame));
        const wbtest::TTempFolder folder;
        const TVDFileResult saved = SaveDocumentFile(f.Viewer, folder.File("frame.html"), vdffHTML);
        ASSERT_TRUE(saved.Done) << rtl::Utf16ToUtf8(saved.Error);
        const std::vector<std::filesystem::path> pictures = FilesEndingIn(folder.Path(), ".jpg");
        ASSERT_EQ(pictures.size(), 1u);
        gfx::TJPEGImage jpeg;
        const std::string bytes = wbtest::ReadFileBytes(pictures[0]);
        jpeg.LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_LE(int64_t(jpeg.GetWidth()) * jpeg.GetHeight(), int64_t(4096) * 4096);
        EXPECT_EQ(jpeg.GetWidth(), jpeg.GetHeight());
        const std::string html = wbtest::ReadFileBytes(folder / "frame.html");
        const std::string size = std::to_string(frame);
        EXPECT_NE(html.find("width=" + size + " height=" + size), std::string::npos) << html;
    }
}

// Mended: memory running out inside a writer escaped SaveDocumentFile as std::bad_alloc, and the
// HTML writer left the pictures it had written and its list of them pointing into a finished
// frame. The save fails with its reason and leaves no picture.
TEST(HTMLPictures, AWriterOutOfMemoryIsAFailedSaveWithItsReason) {
    TExportFixture f;
    const std::string png = RTFHex(wbtest::PngOfBlackPixels(4, 4));
    f.Load("{\\rtf1 {\\pict\\pngblip " + png + "}{\\pict\\emfblip " +
           RTFHex(wbtest::EmfDeclaringAFrame(16)) + "}\\par}");
    int pictures = 0;
    f.Viewer.OnHTMLSaveImage = [&](ui::TComponent *, TCustomVDData *, int32_t,
                                   const rtl::UnicodeString &, gfx::TColor, rtl::UnicodeString &,
                                   bool &) {
        if (++pictures == 2) {
            throw std::bad_alloc();
        }
    };
    const wbtest::TTempFolder folder;
    TVDFileResult saved;
    ASSERT_NO_THROW(saved = SaveDocumentFile(f.Viewer, folder.File("out.html"), vdffHTML));
    EXPECT_FALSE(saved.Done);
    EXPECT_EQ(rtl::Utf16ToUtf8(saved.Error), "Out of memory");
    EXPECT_TRUE(FilesEndingIn(folder.Path(), ".png").empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "out.html"));
}

// Mended: nothing bounded what a writer decodes converting pictures its format cannot hold
// (thirty 8,192-pixel DIBs took a DOCX save 46 s and 558 MB). Past the save's budget the save
// fails with its reason and leaves no file; within it, the same document saves. RTF and VDF keep
// the pictures' bytes and decode nothing.
TEST(WriterPictureBudget, ASaveThatWouldDecodeMorePixelsThanItMayFailsWithItsReason) {
    struct TCase {
        TVDFileFormat Format;
        const char *File;
        bool Decodes;
    };
    const TCase cases[] = {{vdffDocX, "out.docx", true},
                           {vdffHTML, "out.html", true},
                           {vdffHTMLFontTags, "out.htm", true},
                           {vdffRTF, "out.rtf", false},
                           {vdffVDF, "out.vdf", false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        TExportFixture f;
        f.Load(test::RTFCopiesOfADib(3, 64)); // 4,096 pixels each
        const wbtest::TTempFolder folder;
        TVDFileSaveSettings small;
        small.PictureDecodePixels = 1000;
        const TVDFileResult refused =
            SaveDocumentFile(f.Viewer, folder.File(c.File), c.Format, small);
        EXPECT_EQ(refused.Done, !c.Decodes);
        if (c.Decodes) {
            EXPECT_NE(rtl::Utf16ToUtf8(refused.Error).find("1000"), std::string::npos)
                << rtl::Utf16ToUtf8(refused.Error);
            EXPECT_FALSE(std::filesystem::exists(folder / c.File));
        }
        const TVDFileResult saved = SaveDocumentFile(f.Viewer, folder.File(c.File), c.Format);
        EXPECT_TRUE(saved.Done) << rtl::Utf16ToUtf8(saved.Error);
    }
}

} // namespace
} // namespace vizivodu
