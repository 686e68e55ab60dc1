// The entry point that loads and saves by format: formats from file endings, each readable format
// read back as written, and failures answered with their reason instead of an exception.
#include "vizivodu/formats/VDFileFormats.h"

#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/formats/zip/VDZipPacker.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/SafeSave.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

// Odd and hostile files through the entry point, as a user gives them: a text file is read as
// text whatever it holds (a control byte is a character; a zero byte, which no document holds,
// "?"; UTF-16 cut inside its last character ends with U+FFFD), and every refusal says why and
// where. A control byte or an odd UTF-16 length made the text an empty document reported as
// read; random bytes named ".rtf" were read as RTF text; a picture or random bytes without an
// ending became an empty document or UTF-16 garbage; the empty file the RTF writer saves for an
// empty document was refused as no RTF.
TEST(FileFormats, OddFilesAreReadAsTextOrRefusedWithTheReason) {
    std::string random(1000, '\0');
    uint32_t seed = 12345;
    for (char &c : random) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 29);
    const struct {
        const char *Name;
        std::string Bytes;
        bool Done;
        TVDReadProblem Problem;
        int64_t Offset;
        const char *Text; // the document's dump; one ending in "*" is its start
        int64_t Zeros;
        bool CutChar;
    } cases[] = {
        {"bell.txt", "one\atwo", true, vdrpNone, -1, "P0:one\atwo", 0, false},
        {"nul.txt", std::string("ab\0cd", 5), true, vdrpNone, -1, "P0:ab?cd", 1, false},
        {"nul-even.txt", std::string("abc\0de", 6), true, vdrpNone, -1, "P0:abc?de", 1, false},
        {"odd16.txt", std::string("\xFF\xFEH\0i\0\x41", 7), true, vdrpNone, -1, "P0:Hi*", 0, true},
        {"random.rtf", random, false, vdrpNotRTF, -1, "", 0, false},
        {"empty.rtf", "", true, vdrpNone, -1, "", 0, false},
        {"cut.rtf", "{\\rtf1 abc", false, vdrpRTF, 10, "P0:abc*", 0, false},
        {"garbage.vdf", "no header\r\nx\r\n", false, vdrpVDF, 0, "", 0, false},
        {"picture", png, false, vdrpNoDocument, 8, "", 0, false},
        {"random", random, false, vdrpNoDocument, -2, "", 0, false},
        {"zeros", std::string(16, '\0'), false, vdrpNoDocument, 0, "", 0, false},
        {"plain", "just text", true, vdrpNone, -1, "P0:just text", 0, false},
    };
    test::TLayoutStyle style;
    const wbtest::TTempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const rtl::UnicodeString name = folder.File(c.Name);
        wbtest::WriteFileBytes(rtl::Utf16ToUtf8(name), c.Bytes);
        TViziVodu viewer(nullptr);
        viewer.SetStyle(&style);
        const TVDFileResult result = LoadDocumentFile(viewer, name, FileFormatOfName(name));
        EXPECT_EQ(result.Done, c.Done);
        EXPECT_EQ(result.Problem, c.Problem);
        if (c.Offset != -2) {
            EXPECT_EQ(result.Offset, c.Offset);
        } else {
            EXPECT_GE(result.Offset, 0);
        }
        EXPECT_EQ(result.ZerosReplaced, c.Zeros);
        EXPECT_EQ(result.CutCharReplaced, c.CutChar);
        const std::string text = c.Text;
        const std::string dump = test::Dump(viewer.GetVDData());
        if (text.ends_with('*')) {
            EXPECT_EQ(dump.substr(0, text.size() - 1), text.substr(0, text.size() - 1));
        } else {
            EXPECT_EQ(dump, text);
        }
    }
}

// What stops a file before any reader sees it: a folder, a device, a missing file, each with the
// system's error number for the caller's words.
TEST(FileFormats, AFileThatCannotBeOpenedGivesTheSystemsReason) {
    test::TLayoutStyle style;
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    const wbtest::TTempFolder folder;
    const struct {
        rtl::UnicodeString Name;
        int Error;
    } cases[] = {{folder.File(""), EISDIR}, {u"/dev/null", ENODEV}, {folder.File("gone"), ENOENT}};
    for (const auto &c : cases) {
        for (const TVDFileFormat format : {vdffVDF, vdffRTF, vdffText, vdffUnknown}) {
            const TVDFileResult result = LoadDocumentFile(viewer, c.Name, format);
            EXPECT_FALSE(result.Done) << format;
            EXPECT_EQ(result.Problem, vdrpCannotOpen) << format;
            EXPECT_EQ(result.SystemError, c.Error) << rtl::Utf16ToUtf8(c.Name);
        }
    }
}

// A file that gives fewer bytes than its size says (as one cut while it is read does, and as
// the kernel's files do) is reported as cut, not as the stream's "Stream read error".
TEST(FileFormats, AFileShorterThanItsSizeIsReportedAsCut) {
    const char *const shortFile = "/sys/kernel/mm/transparent_hugepage/enabled";
    if (::access(shortFile, R_OK) != 0) {
        GTEST_SKIP() << shortFile << " is missing";
    }
    std::string bytes;
    TVDFileResult result;
    EXPECT_FALSE(ReadDocumentFile(rtl::Utf8ToUtf16(shortFile), bytes, result));
    EXPECT_EQ(result.Problem, vdrpCutShort);
    EXPECT_GT(result.Offset, 0);
    EXPECT_GT(result.Size, result.Offset);
}

// RTF is read from its file as the reader goes: a file cut while it is read (here when the
// read begins, by the progress handler) is reported as cut where it ended, with the size it had
// when it was opened; the document keeps the paragraphs read before the cut.
TEST(FileFormats, AnRTFFileCutWhileItIsReadIsReportedAsCut) {
    const wbtest::TTempFolder folder;
    const rtl::UnicodeString name = folder.File("cut.rtf");
    const std::string path = rtl::Utf16ToUtf8(name);
    std::string rtf = "{\\rtf1\\ansi ";
    while (rtf.size() < 100000) {
        rtf += "paragraph\\par\n";
    }
    rtf += "}";
    {
        std::FILE *out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fwrite(rtf.data(), 1, rtf.size(), out);
        std::fclose(out);
    }
    test::TLayoutStyle style;
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    constexpr off_t kept = 50000;
    viewer.OnProgress = [&](ui::TComponent *, TVDLongOperation, TVDProgressStage stage, int32_t) {
        if (stage == vdpstgStarting) {
            ASSERT_EQ(::truncate(path.c_str(), kept), 0);
        }
    };
    const TVDFileResult result = LoadDocumentFile(viewer, name, vdffRTF);
    EXPECT_FALSE(result.Done);
    EXPECT_EQ(result.Problem, vdrpCutShort);
    EXPECT_EQ(result.Offset, kept);
    EXPECT_EQ(result.Size, static_cast<int64_t>(rtf.size()));
    EXPECT_GT(viewer.ItemCount(), 1000);
    EXPECT_LT(viewer.ItemCount(), 5000);
}

// A failed save gives the system's error of the write.
TEST(FileFormats, AFailedSaveGivesTheSystemsError) {
    test::TLayoutStyle style;
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    viewer.GetVDData().AddNL(u"x", 0, 0);
    const wbtest::TTempFolder folder;
    const rtl::TSaveFailureForTesting full(rtl::TSaveStepForTesting::Write, ENOSPC);
    for (const TVDFileFormat format : {vdffVDF, vdffRTF, vdffText, vdffDocX}) {
        const TVDFileResult saved = SaveDocumentFile(viewer, folder.File("out"), format);
        EXPECT_FALSE(saved.Done) << format;
        EXPECT_EQ(saved.SystemError, ENOSPC) << format;
    }
}

// Mended: a DOCX save that failed for a reason of its own (here an archive past the entries it
// may hold) answered only that it failed, and the user read "Документ не удалось записать"; the
// writer's reason is the answer's Error now.
TEST(FileFormats, ADocXSaveThatFailsForAReasonOfItsOwnSaysWhy) {
    test::TLayoutStyle style;
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    viewer.GetVDData().AddNL(u"x", 0, 0);
    const wbtest::TTempFolder folder;
    SetMaxZipEntriesForTesting(2);
    const rtl::TScopeExit restore([]() noexcept { SetMaxZipEntriesForTesting(0); });
    const TVDFileResult saved = SaveDocumentFile(viewer, folder.File("out.docx"), vdffDocX);
    EXPECT_FALSE(saved.Done);
    EXPECT_EQ(saved.SystemError, 0);
    EXPECT_EQ(saved.Error, u"ZIP limits exceeded");
    SetMaxZipEntriesForTesting(0);
    const TVDFileResult again = SaveDocumentFile(viewer, folder.File("out.docx"), vdffDocX);
    EXPECT_TRUE(again.Done);
    EXPECT_TRUE(again.Error.empty());
}

} // namespace
} // namespace vizivodu
