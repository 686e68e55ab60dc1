// Pictures written by the HTML and DOCX writers: a metafile flattened for HTML at most at the
// writers' pixel budget and shown at its own size, a save that runs out of memory or past what
// its writer may decode failing with its reason.
#include "vizivodu/formats/VDFileFormats.h"

#include "tests/support/HostilePictures.h"
#include "tests/support/Paths.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/HostileDocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDClipboardFormats.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/Metafile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
// the pictures' bytes and decode nothing, unless RTF is asked to write bitmaps as PNG (its
// refusal said nothing of the reason).
TEST(WriterPictureBudget, ASaveThatWouldDecodeMorePixelsThanItMayFailsWithItsReason) {
    struct TCase {
        TVDFileFormat Format;
        const char *File;
        bool Decodes;
        bool PngInsteadOfBitmap = false;
    };
    const TCase cases[] = {{vdffDocX, "out.docx", true},        {vdffHTML, "out.html", true},
                           {vdffHTMLFontTags, "out.htm", true}, {vdffRTF, "out.rtf", false},
                           {vdffRTF, "png.rtf", true, true},    {vdffVDF, "out.vdf", false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File);
        TExportFixture f;
        if (c.PngInsteadOfBitmap) {
            f.Viewer.RTFOptions.Include(vdrtfPNGInsteadOfBitmap);
        }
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

// Mended: each copy of a picture was converted (and charged) again, so thirty copies of one DIB
// could not be saved as HTML, nor as RTF writing bitmaps as PNG, within a budget that one
// conversion fits (at 8,192 pixels square the default budget refused them after 6 to 8 s and
// 480 MB), and a metafile was flattened for HTML once for every copy. A save converts each
// distinct picture once, and writes each copy's file from what it made.
TEST(WriterPictureBudget, CopiesOfAPictureAreConvertedOnceASave) {
    struct TPictures {
        const char *Name;
        std::string Rtf;
    };
    const TPictures documents[] = {
        {"thirty copies of a DIB", test::RTFCopiesOfADib(30, 256)},
        {"ten copies of a metafile",
         test::RTFPicturesAtAGoalSize("emfblip", wbtest::EmfDeclaringAFrame(256), 10, 3840, 3840)}};
    struct TFormat {
        TVDFileFormat Format;
        const char *File;
        bool PngInsteadOfBitmap = false;
    };
    const TFormat formats[] = {{vdffDocX, "out.docx"},        {vdffHTML, "out.html"},
                               {vdffHTMLFontTags, "out.htm"}, {vdffRTF, "out.rtf"},
                               {vdffRTF, "png.rtf", true},    {vdffVDF, "out.vdf"},
                               {vdffText, "out.txt"}};
    TVDFileSaveSettings settings;
    settings.PictureDecodePixels = 3 * 256 * 256; // one conversion, flattening included
    for (const TPictures &pictures : documents) {
        SCOPED_TRACE(pictures.Name);
        for (const TFormat &format : formats) {
            SCOPED_TRACE(format.File);
            TExportFixture f;
            if (format.PngInsteadOfBitmap) {
                f.Viewer.RTFOptions.Include(vdrtfPNGInsteadOfBitmap);
            }
            f.Load(pictures.Rtf);
            const wbtest::TTempFolder folder;
            const TVDFileResult saved =
                SaveDocumentFile(f.Viewer, folder.File(format.File), format.Format, settings);
            EXPECT_TRUE(saved.Done) << rtl::Utf16ToUtf8(saved.Error);
        }
    }
}

// The number of picture groups in RTF.
size_t PictureGroups(std::string_view rtf) {
    size_t count = 0;
    for (size_t at = rtf.find("{\\pict"); at != std::string_view::npos;
         at = rtf.find("{\\pict", at + 1)) {
        ++count;
    }
    return count;
}

// A picture of a file of the test data, added at the end of the document count times.
void AddPictureFiles(TViziVodu &viewer, const char *file, int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<gfx::TGraphic> picture = GlobalGraphicHandler->LoadFromFile(
            rtl::Utf8ToUtf16(wbtest::TestDataDir() + "/vizivodu/pictures/" + file));
        ASSERT_TRUE(picture) << file;
        viewer.AddPictureEx("", std::move(picture), -1, vdvaBaseline);
    }
}

// Mended: the RTF writer charged each PNG's whole pixel count against the save's budget though
// it writes the PNG's bytes as they are, so five PNGs at the size limit could not be saved as RTF
// (nor copied), and the refusal said nothing. Every writer and the clipboard take a document of
// each kind of picture, as many as the writers keep without decoding or convert within the
// budget.
TEST(PictureSaves, AValidDocumentOfEachPictureKindSavesInEveryFormat) {
    struct TKind {
        const char *Name;
        std::function<void(TExportFixture &)> Fill;
        size_t Pictures;
    };
    const auto rtf = [](std::string bytes) {
        return [bytes = std::move(bytes)](TExportFixture &f) { f.Load(bytes); };
    };
    const TKind kinds[] = {
        {"PNGs at the size limit",
         rtf(test::RTFPicturesAtAGoalSize("pngblip", wbtest::PngOfBlackPixels(8192, 8192), 5, 720,
                                          720)),
         5},
        {"JPEGs at the size limit",
         rtf(test::RTFPicturesAtAGoalSize(
             "jpegblip", wbtest::JpegWithATruncatedScan(65500, 1024, 5000), 5, 720, 72)),
         5},
        {"DIBs", rtf(test::RTFCopiesOfADib(5, 1024)), 5},
        {"EMFs",
         rtf(test::RTFPicturesAtAGoalSize("emfblip", wbtest::EmfDeclaringAFrame(1024), 5, 720,
                                          720)),
         5},
        {"WMF",
         [](TExportFixture &f) {
             auto wmf = std::make_unique<gfx::TMetafile>();
             wmf->SetWidth(16);
             wmf->SetHeight(8);
             {
                 gfx::TMetafileCanvas canvas(*wmf);
                 canvas.Draw(0, 0, gfx::TBitmap(16, 8));
             }
             wmf->SetEnhanced(false);
             f.Viewer.AddPictureEx("", std::move(wmf), -1, vdvaBaseline);
             f.Viewer.Format();
         },
         1},
        {"icons",
         [](TExportFixture &f) {
             AddPictureFiles(f.Viewer, "icon32.ico", 2);
             f.Viewer.Format();
         },
         2},
        {"GIF and TIFF",
         [](TExportFixture &f) {
             AddPictureFiles(f.Viewer, "small.gif", 1);
             AddPictureFiles(f.Viewer, "small.tif", 1);
             f.Viewer.Format();
         },
         2},
    };
    const std::pair<TVDFileFormat, const char *> formats[] = {
        {vdffVDF, "out.vdf"},   {vdffRTF, "out.rtf"},          {vdffDocX, "out.docx"},
        {vdffHTML, "out.html"}, {vdffHTMLFontTags, "out.htm"}, {vdffText, "out.txt"}};
    for (const TKind &kind : kinds) {
        SCOPED_TRACE(kind.Name);
        TExportFixture f;
        kind.Fill(f);
        const wbtest::TTempFolder folder;
        for (const auto &[format, file] : formats) {
            SCOPED_TRACE(file);
            const TVDFileResult saved = SaveDocumentFile(f.Viewer, folder.File(file), format);
            EXPECT_TRUE(saved.Done) << rtl::Utf16ToUtf8(saved.Error);
            EXPECT_TRUE(saved.Error.empty()) << rtl::Utf16ToUtf8(saved.Error);
        }
        EXPECT_EQ(PictureGroups(wbtest::ReadFileBytes(folder / "out.rtf")), kind.Pictures);
        f.Viewer.SelectAll();
        f.Viewer.Copy();
        const std::vector<uint8_t> copied = gfx::Clipboard().GetBuffer(CF_RTF);
        EXPECT_EQ(PictureGroups(std::string_view(reinterpret_cast<const char *>(copied.data()),
                                                 copied.size())),
                  kind.Pictures);
        EXPECT_FALSE(gfx::Clipboard().GetBuffer(CF_VDF).empty());
    }
}

// Mended: a copy whose RTF writer failed (here past an outer budget, asked to write a bitmap as
// PNG) put the RTF cut where the writer stopped on the clipboard, which pasted as less than was
// copied. The copy has no RTF then; the native format still holds the selection.
TEST(PictureSaves, ACopyWhoseRTFWriterFailsPutsNoRTF) {
    TExportFixture f;
    f.Viewer.RTFOptions.Include(vdrtfPNGInsteadOfBitmap);
    f.Load(test::RTFCopiesOfADib(3, 64));
    f.Viewer.SelectAll();
    {
        const TVDWriterPictureBudget budget(1000);
        f.Viewer.Copy();
    }
    EXPECT_FALSE(gfx::Clipboard().HasFormat(CF_RTF));
    EXPECT_FALSE(gfx::Clipboard().GetBuffer(CF_VDF).empty());
}

} // namespace
} // namespace vizivodu
