// Pictures read and written whole by every format: a document of ten page scans, more pixels
// than the decoded-pixel budget, keeps every picture, byte for byte where the format carries
// the picture's own format; a picture that cannot be read is told.
#include "vizivodu/formats/VDFileFormats.h"

#include "tests/support/HostilePictures.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vizivodu {
namespace {

// A page of A4 at 300 dpi, as PNG bytes.
std::string ScannedPage(int page) {
    const std::vector<uint8_t> png = wbtest::PngOfAScannedPage(page);
    return {png.begin(), png.end()};
}

std::string Hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += digits[uint8_t(c) >> 4];
        hex += digits[uint8_t(c) & 15];
    }
    return hex;
}

std::string PictureGroup(const std::string &png) {
    return "{\\pict\\pngblip\\picw2480\\pich3508\\picwgoal11906\\pichgoal16838 " + Hex(png) + "}";
}

// The encoded bytes of the document's pictures, in order.
std::vector<std::string> PicturesOf(TCustomViziVodu &viewer) {
    std::vector<std::string> pictures;
    TCustomVDData &data = viewer.GetVDData();
    for (int32_t i = 0; i < data.ItemCount(); ++i) {
        if (const auto *item = ItemCast<TVDGraphicItemInfo>(data.GetItem(i))) {
            pictures.push_back(VDFSavePictureToBinaryString(*item->GetImage()));
        }
    }
    return pictures;
}

std::vector<std::string> Sorted(std::vector<std::string> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Mended: ten valid scans (1 MB of PNG) decoded past the budget of decoded pixels of the
// process, and pictures 8 to 10 were read as the invalid picture, and written so by every
// writer, while the load answered done. The pictures keep their bytes now.
TEST(ScannedPictures, TenPageScansKeepEveryPictureInEveryFormat) {
    std::vector<std::string> pages;
    std::string rtf = "{\\rtf1\\ansi ";
    for (int page = 0; page < 10; ++page) {
        pages.push_back(ScannedPage(page));
        rtf += PictureGroup(pages.back()) + "\\par ";
    }
    rtf += "}";
    test::TLayoutStyle style;
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    const TVDFileResult loaded = LoadDocumentBytes(viewer, u"scans.rtf", rtf, vdffRTF);
    ASSERT_TRUE(loaded.Done);
    EXPECT_FALSE(loaded.InvalidPictures);
    viewer.Format();
    ASSERT_EQ(PicturesOf(viewer), pages);

    const wbtest::TTempFolder folder;
    for (const char *name : {"scans.vdf", "scans.rtf"}) {
        SCOPED_TRACE(name);
        const TVDFileFormat format = FileFormatOfName(folder.File(name));
        ASSERT_TRUE(SaveDocumentFile(viewer, folder.File(name), format).Done);
        TViziVodu back(nullptr);
        back.SetStyle(&style);
        ASSERT_TRUE(LoadDocumentFile(back, folder.File(name), format).Done);
        EXPECT_EQ(PicturesOf(back), pages);
    }
    ASSERT_TRUE(SaveDocumentFile(viewer, folder.File("scans.docx"), vdffDocX).Done);
    std::vector<std::string> media;
    for (const auto &[entry, bytes] :
         test::UnpackEntries(wbtest::ReadFileBytes(folder / "scans.docx"))) {
        if (entry.rfind("word/media/", 0) == 0) {
            media.push_back(bytes);
        }
    }
    EXPECT_EQ(Sorted(media), Sorted(pages));

    // Mended: each save of the HTML into the same folder left the pictures of the one before and
    // wrote new numbered files (30 after three saves of ten scans). A save writes over the
    // document's own pictures, and those of another document in the folder stay.
    const wbtest::TTempFolder html;
    ASSERT_TRUE(SaveDocumentFile(viewer, html.File("other.html"), vdffHTML).Done);
    for (int save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(SaveDocumentFile(viewer, html.File("scans.html"), vdffHTML).Done);
        std::vector<std::string> files;
        for (const auto &file : std::filesystem::directory_iterator(html.Path())) {
            if (file.path().extension() == ".png") {
                files.push_back(wbtest::ReadFileBytes(file.path()));
            }
        }
        std::vector<std::string> twice = pages;
        twice.insert(twice.end(), pages.begin(), pages.end());
        EXPECT_EQ(Sorted(files), Sorted(twice));
    }
    // Each file shows its own pictures, all of them there.
    for (const char *name : {"other.html", "scans.html"}) {
        const std::string page = wbtest::ReadFileBytes(html.Path() / name);
        size_t shown = 0;
        for (size_t at = page.find("src=\""); at != std::string::npos;
             at = page.find("src=\"", at + 1), ++shown) {
            const size_t end = page.find('"', at + 5);
            EXPECT_TRUE(std::filesystem::exists(html.Path() / page.substr(at + 5, end - at - 5)))
                << name;
        }
        EXPECT_EQ(shown, pages.size()) << name;
    }
}

// Mended: the files "report.html" and "report.htm" name their pictures alike ("report_1.png"),
// and each save wrote over the pictures of that name, so the other file showed this one's
// pictures; a file in the folder that happened to have such a name was lost too. Each file writes
// over the pictures it shows itself and takes free names for the rest.
TEST(ScannedPictures, FilesWhosePicturesAreNamedAlikeKeepTheirOwn) {
    test::TLayoutStyle style;
    TViziVodu first(nullptr), second(nullptr);
    for (TViziVodu *viewer : {&first, &second}) {
        viewer->SetStyle(&style);
        const int page = viewer == &first ? 0 : 1;
        const std::string rtf = "{\\rtf1\\ansi " + PictureGroup(ScannedPage(page)) + "\\par }";
        ASSERT_TRUE(LoadDocumentBytes(*viewer, u"scan.rtf", rtf, vdffRTF).Done);
        viewer->Format();
    }
    const wbtest::TTempFolder html;
    wbtest::WriteFileBytes(html.Path() / "report_2.png", "mine");
    // What the pictures beside a file hold, in the order the file shows them.
    const auto shown = [&](const char *name) {
        const std::string page = wbtest::ReadFileBytes(html.Path() / name);
        std::vector<std::string> pictures;
        for (size_t at = page.find("src=\""); at != std::string::npos;
             at = page.find("src=\"", at + 1)) {
            const size_t end = page.find('"', at + 5);
            pictures.push_back(
                wbtest::ReadFileBytes(html.Path() / page.substr(at + 5, end - at - 5)));
        }
        return pictures;
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(SaveDocumentFile(first, html.File("report.html"), vdffHTML).Done);
        ASSERT_TRUE(SaveDocumentFile(second, html.File("report.htm"), vdffHTMLFontTags).Done);
        EXPECT_EQ(shown("report.html"), PicturesOf(first));
        EXPECT_EQ(shown("report.htm"), PicturesOf(second));
        EXPECT_EQ(wbtest::ReadFileBytes(html.Path() / "report_2.png"), "mine");
        size_t files = 0;
        for ([[maybe_unused]] const auto &file : std::filesystem::directory_iterator(html.Path())) {
            ++files;
        }
        EXPECT_EQ(files, 5u); // two pages, their two pictures and "mine"
    }
}

// Only a picture whose data no decoder reads becomes the invalid picture, and the load says so.
TEST(ScannedPictures, APictureThatCannotBeReadIsTold) {
    test::TLayoutStyle style;
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    const std::string rtf = "{\\rtf1\\ansi a" + PictureGroup(std::string(64, 'x')) + "b" +
                            PictureGroup(ScannedPage(0)) + "\\par}";
    const TVDFileResult loaded = LoadDocumentBytes(viewer, u"bad.rtf", rtf, vdffRTF);
    ASSERT_TRUE(loaded.Done);
    EXPECT_TRUE(loaded.InvalidPictures);
    EXPECT_EQ(PicturesOf(viewer).size(), 2u);
    TViziVodu good(nullptr);
    good.SetStyle(&style);
    const std::string fine = "{\\rtf1\\ansi " + PictureGroup(ScannedPage(1)) + "\\par}";
    EXPECT_FALSE(LoadDocumentBytes(good, u"good.rtf", fine, vdffRTF).InvalidPictures);
}

} // namespace
} // namespace vizivodu
