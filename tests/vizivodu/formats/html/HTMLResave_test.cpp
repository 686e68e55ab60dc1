// Saving an HTML file again into its folder: the pictures it shows are written over.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/styles/VDStyle.h"

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/html/RootTestDocument.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/SafeSave.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace vizivodu {
namespace {

// The picture files in a folder, by name, with their bytes.
std::map<std::string, std::string> ResavedPictureFiles(const std::filesystem::path &folder) {
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".jpg") {
            files[entry.path().filename().string()] = wbtest::ReadFileBytes(entry.path());
        }
    }
    return files;
}

// Mended: each save of a file into the same folder wrote its pictures under new numbers and left
// those of the save before (30 files after three saves of ten pictures). A save writes over the
// pictures the file it replaces shows, each once, under their names, with the document's bytes;
// another document's pictures and the folder's other files stay; a failed save leaves the old file
// with its pictures as they were.
TEST(HTMLResave, SavingAFileAgainWritesOverItsOwnPicturesOnly) {
    TVDStyle style(nullptr);
    test::TRootTestDocument Doc(&style);
    using TSave = bool (TCustomVDData::*)(const rtl::UnicodeString &, TVDHTMLSaveParams &);
    for (TSave save : {&TCustomVDData::SaveHTML, &TCustomVDData::SaveHTMLEx}) {
        const wbtest::TTempFolder folder;
        const std::string dir = folder.Path().string() + "/";
        // Fresh parameters for each save: their picture number is in-out, and one carried over
        // asks for numbers past it.
        const auto saveAs = [&](TCustomVDData &doc, const char *name) {
            TVDHTMLSaveParams params;
            return (doc.*save)(rtl::Utf8ToUtf16(dir + name), params);
        };
        TVDStyle otherStyle(nullptr);
        test::TRootTestDocument other(&otherStyle);
        other.AddPictureEx("o", std::make_unique<gfx::TBitmap>(2, 2), 0, vdvaBaseline);
        ASSERT_TRUE(saveAs(other, "other.htm"));
        std::ofstream(dir + "3.jpg") << "mine";
        Doc.Clear();
        for (int i = 1; i <= 10; ++i) {
            Doc.AddPictureEx("p", std::make_unique<gfx::TBitmap>(i, 3), 0, vdvaBaseline);
        }
        const std::map<std::string, std::string> before = ResavedPictureFiles(folder.Path());
        std::map<std::string, std::string> first;
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            if (round == 3) { // the document changed: its first picture's bytes change
                Doc.Clear();
                Doc.AddPictureEx("p", std::make_unique<gfx::TBitmap>(40, 30), 0, vdvaBaseline);
                for (int i = 2; i <= 10; ++i) {
                    Doc.AddPictureEx("p", std::make_unique<gfx::TBitmap>(i, 3), 0, vdvaBaseline);
                }
            }
            ASSERT_TRUE(saveAs(Doc, "doc.htm"));
            std::map<std::string, std::string> own = ResavedPictureFiles(folder.Path());
            for (const auto &[name, bytes] : before) {
                EXPECT_EQ(own[name], bytes) << name;
                own.erase(name);
            }
            ASSERT_EQ(own.size(), 10u);
            const std::string html = wbtest::FileBytesOrEmpty(dir + "doc.htm");
            for (const auto &[name, bytes] : own) {
                EXPECT_NE(html.find("src=\"" + name + "\""), std::string::npos) << name << html;
            }
            if (round == 1) {
                first = own;
                continue;
            }
            // The picture the file shows first (the names sort otherwise: "10.jpg" < "2.jpg").
            const size_t src = html.find("src=\"") + 5;
            const std::string firstShown = html.substr(src, html.find('"', src) - src);
            for (const auto &[name, bytes] : own) {
                const bool changed = round == 3 && name == firstShown;
                EXPECT_EQ(bytes == first[name], !changed) << name;
            }
        }
        const std::map<std::string, std::string> saved = ResavedPictureFiles(folder.Path());
        const std::string html = wbtest::FileBytesOrEmpty(dir + "doc.htm");
        const rtl::TSaveFailureForTesting failure(rtl::TSaveStepForTesting::Write, ENOSPC);
        EXPECT_FALSE(saveAs(Doc, "doc.htm"));
        EXPECT_EQ(wbtest::FileBytesOrEmpty(dir + "doc.htm"), html);
        EXPECT_EQ(ResavedPictureFiles(folder.Path()), saved);
    }
}

} // namespace
} // namespace vizivodu
