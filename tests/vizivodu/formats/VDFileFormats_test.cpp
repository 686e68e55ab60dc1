// The entry point that loads and saves by format: formats from file endings, each readable format
// read back as written, and failures answered with their reason instead of an exception.
#include "vizivodu/formats/VDFileFormats.h"

#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

TEST(FileFormats, FormatFromEnding) {
    const struct {
        const char16_t *Name;
        TVDFileFormat Format;
    } cases[] = {{u"a.vdf", vdffVDF},        {u"A.VDF", vdffVDF},
                 {u"b.rtf", vdffRTF},        {u"c.TxT", vdffText},
                 {u"d.html", vdffHTML},      {u"e.HTM", vdffHTMLFontTags},
                 {u"f.docx", vdffDocX},      {u"noending", vdffUnknown},
                 {u"g.tar.gz", vdffUnknown}, {u"dir.rtf/file", vdffUnknown}};
    for (const auto &c : cases) {
        EXPECT_EQ(FileFormatOfName(c.Name), c.Format) << rtl::Utf16ToUtf8(c.Name);
    }
    EXPECT_TRUE(IsReadableFileFormat(vdffUnknown));
    EXPECT_FALSE(IsReadableFileFormat(vdffDocX));
    EXPECT_FALSE(IsReadableFileFormat(vdffHTMLFontTags));
}

TEST(FileFormats, EachReadableFormatReadsBackWhatWasSaved) {
    test::TLayoutStyle style;
    TViziVodu source(nullptr);
    source.SetStyle(&style);
    source.GetVDData().AddNL(u"Привет, мир", 0, 0);
    source.GetVDData().AddNL(u"second", 0, 0);
    source.Format();
    const wbtest::TTempFolder folder;
    for (const char *ending : {"vdf", "rtf", "txt"}) {
        const rtl::UnicodeString name = folder.File(std::string("doc.") + ending);
        const TVDFileFormat format = FileFormatOfName(name);
        const TVDFileResult saved = SaveDocumentFile(source, name, format);
        ASSERT_TRUE(saved.Done) << rtl::Utf16ToUtf8(saved.Error);
        TViziVodu target(nullptr);
        target.SetStyle(&style);
        const TVDFileResult loaded = LoadDocumentFile(target, name, format);
        ASSERT_TRUE(loaded.Done) << rtl::Utf16ToUtf8(name);
        EXPECT_EQ(test::Dump(target.GetVDData()), "P0:Привет, мир | P0:second") << ending;
    }
}

TEST(FileFormats, FailuresAnswerFalseWithoutThrowing) {
    test::TLayoutStyle style;
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    viewer.GetVDData().AddNL(u"x", 0, 0);
    const TVDFileResult missing = LoadDocumentFile(viewer, u"/nonexistent/x.txt", vdffText);
    EXPECT_FALSE(missing.Done);
    EXPECT_FALSE(missing.Error.empty());
    EXPECT_FALSE(LoadDocumentFile(viewer, u"/nonexistent/x.docx", vdffDocX).Done);
    for (const TVDFileFormat format : {vdffVDF, vdffRTF, vdffText, vdffHTML, vdffDocX}) {
        EXPECT_FALSE(SaveDocumentFile(viewer, u"/nonexistent/folder/x", format).Done) << format;
    }
    EXPECT_FALSE(SaveDocumentFile(viewer, u"x.unknown", vdffUnknown).Done);
}

// Every writer reports through one progress bracket: one start, percentages that only grow up to
// the whole, one end, all for the writer's own operation.
TEST(FileFormats, EveryWriterReportsItsProgressOnce) {
    test::TLayoutStyle style;
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    for (int32_t i = 0; i < 1500; ++i) {
        viewer.GetVDData().AddNL(u"paragraph", 0, 0);
    }
    viewer.Format();
    const struct {
        TVDFileFormat Format;
        TVDLongOperation Operation;
    } cases[] = {{vdffVDF, vdloVDFWrite},           {vdffRTF, vdloRTFWrite},
                 {vdffText, vdloTextWrite},         {vdffHTML, vdloHTMLWrite},
                 {vdffHTMLFontTags, vdloHTMLWrite}, {vdffDocX, vdloDocXWrite}};
    const wbtest::TTempFolder folder;
    for (const auto &c : cases) {
        std::vector<std::pair<TVDProgressStage, int32_t>> reports;
        viewer.OnProgress = [&](ui::TComponent *, TVDLongOperation operation,
                                TVDProgressStage stage, int32_t percent) {
            EXPECT_EQ(operation, c.Operation) << c.Format;
            reports.emplace_back(stage, percent);
        };
        ASSERT_TRUE(SaveDocumentFile(viewer, folder.File("progress"), c.Format).Done) << c.Format;
        ASSERT_GE(reports.size(), 3U) << c.Format;
        EXPECT_EQ(reports.front().first, vdpstgStarting) << c.Format;
        EXPECT_EQ(reports.back().first, vdpstgEnding) << c.Format;
        int32_t last = 0;
        for (size_t i = 1; i + 1 < reports.size(); ++i) {
            EXPECT_EQ(reports[i].first, vdpstgRunning) << c.Format;
            EXPECT_GT(reports[i].second, last) << c.Format;
            last = reports[i].second;
        }
        EXPECT_GE(last, 99) << c.Format;
        EXPECT_LE(last, 100) << c.Format;
    }
}

} // namespace
} // namespace vizivodu
