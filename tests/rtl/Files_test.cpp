// File names and file operations: path components, Windows-like lookup, moving without replacing.
#include "platform/rtl/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace rtl;

namespace {

// Each object owns a fresh directory, so tests share no files and need no clean-up order. Native
// gives the UTF-8 path for std::filesystem and stream calls, which see the exact stored names;
// File gives the same path in UTF-16 for the rtl functions. A test therefore prepares and checks
// the disk through one route and exercises the lookup rules through the other.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rtl_fi_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable buffer
        // ending in them. It returns a pointer into that buffer, and FPath copies the text before
        // pattern goes out of scope.
        FPath = ::mkdtemp(pattern.data());
    }
    // Runs at scope end even when a failed ASSERT leaves the test early, and takes nested folders
    // with it.
    ~TempFolder() { std::filesystem::remove_all(FPath); }
    std::string Native(const std::string &name) const { return FPath + "/" + name; }
    // A backslash in name is passed on unchanged, so turning it into a slash is left to the rtl
    // function being called.
    UnicodeString File(const std::string &name) const { return Utf8ToUtf16(Native(name)); }

private:
    std::string FPath;
};

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next line reads or moves the file. The folder must already exist, since a failed open is not
// reported.
void WriteText(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, which is why the tests write non-empty
// text.
std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// The last separator of either kind ends the path, and the extension starts at the last dot after
// it. So "/a.b/c" has no extension, "archive.tar.gz" gives ".gz", and "name." gives a lone dot. In
// these rows path plus file restores the name.
TEST(FileNames, SplitsPathsAtEitherSeparator) {
    struct Case {
        UnicodeString name, path, file, ext;
    } cases[] = {
        {u"/opt/wb/EDF/base.info", u"/opt/wb/EDF/", u"base.info", u".info"},
        {u"C:\\wb\\EDF\\ECG0001.edf", u"C:\\wb\\EDF\\", u"ECG0001.edf", u".edf"},
        {u"/opt/wb/EDF\\", u"/opt/wb/EDF\\", u"", u""},
        {u"Result.txt", u"", u"Result.txt", u".txt"},
        {u"/a.b/c", u"/a.b/", u"c", u""},
        {u"/a/archive.tar.gz", u"/a/", u"archive.tar.gz", u".gz"},
        {u"/a/name.", u"/a/", u"name.", u"."},
        {u"/папка/Отчёт.EMF", u"/папка/", u"Отчёт.EMF", u".EMF"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << Utf16ToUtf8(c.name);
        EXPECT_EQ(ExtractFileName(c.name), c.file) << Utf16ToUtf8(c.name);
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << Utf16ToUtf8(c.name);
    }
}

// The new extension is appended as given and no dot is supplied: "/r/report.wmf" with "bmp"
// becomes "/r/reportbmp". An empty extension strips just the last one, and a dot in a folder name
// is not taken for an extension.
TEST(FileNames, ChangesTheExtension) {
    struct Case {
        UnicodeString name, ext, result;
    } cases[] = {
        {u"/r/report.wmf", u"bmp", u"/r/reportbmp"},
        {u"/r/report", u"bmp", u"/r/reportbmp"},
        {u"/r/report.emf", u".wmf", u"/r/report.wmf"},
        {u"/r.d/report", u".txt", u"/r.d/report.txt"},
        {u"/r/report.tar.gz", u"", u"/r/report.tar"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChangeFileExt(c.name, c.ext), c.result) << Utf16ToUtf8(c.name);
    }
}

TEST(FileNames, AddsAndRemovesTheTrailingSeparator) {
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a"), u"/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a/"), u"/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"a\\"), u"a\\");
    // An empty name becomes the root folder, not the current one, so a caller that means "here"
    // has to handle empty before calling.
    EXPECT_EQ(IncludeTrailingPathDelimiter(u""), u"/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a/"), u"/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a"), u"/a");
}

TEST(FileNames, ExpandsNamesToAbsolutePaths) {
    // Dots are resolved in the text: ".." drops "b" and "." vanishes, although the test creates
    // none of these folders.
    EXPECT_EQ(ExpandFileName(u"/a/b/../c/./d"), u"/a/c/d");
    EXPECT_EQ(ExpandFileName(u"\\a\\b\\"), u"/a/b/");
    const UnicodeString cwd = Utf8ToUtf16(std::filesystem::current_path().string());
    EXPECT_EQ(ExpandFileName(u"x.txt"), cwd + u"/x.txt");
    EXPECT_EQ(ToPlatformPath(u"EDF\\base.info"), u"EDF/base.info");
}

TEST(Folders, ExecutableAndTempFoldersEndWithASeparator) {
    const UnicodeString exe = GetExecutableFolder();
    // Fatal on purpose: back() on an empty string is undefined, so the test must stop here.
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), u'/');
    EXPECT_TRUE(DirectoryExists(exe));
    // program_invocation_name may hold the path as typed at start, so only its last component is
    // joined to the folder.
    EXPECT_TRUE(FileExists(
        exe + Utf8ToUtf16(std::filesystem::path(program_invocation_name).filename().string())));
    EXPECT_EQ(GetTempFolder().back(), u'/');
}

// Each component is matched on its own, so "edf\sub\" becomes "EDF/Sub/" with the closing
// separator kept. A name with no match comes back as asked apart from its separators. The Cyrillic
// row needs case folding beyond ASCII.
TEST(FileLookup, FindsExistingNamesWithoutRegardToCase) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Native("EDF/Sub"));
    WriteText(folder.Native("EDF/ECG0001.EDF"), "a");
    WriteText(folder.Native("EDF/ОТЧЁТ.txt"), "b");
    struct Case {
        std::string asked, found;
    } cases[] = {
        {"EDF/ECG0001.EDF", "EDF/ECG0001.EDF"},
        {"EDF/ecg0001.edf", "EDF/ECG0001.EDF"},
        {"edf/Ecg0001.EDF", "EDF/ECG0001.EDF"},
        {"edf\\sub\\", "EDF/Sub/"},
        {"EDF/отчёт.TXT", "EDF/ОТЧЁТ.txt"},
        {"EDF/missing.edf", "EDF/missing.edf"},
        {"nothing\\ECG0001.EDF", "nothing/ECG0001.EDF"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ResolveExistingFileName(folder.File(c.asked)), folder.File(c.found)) << c.asked;
    }
    EXPECT_TRUE(FileExists(folder.File("edf/ecg0001.edf")));
    EXPECT_FALSE(FileExists(folder.File("edf/sub")));
    EXPECT_TRUE(DirectoryExists(folder.File("edf/sub")));
    EXPECT_FALSE(DirectoryExists(folder.File("edf/ecg0001.edf")));
    EXPECT_FALSE(FileExists(folder.File("EDF/ECG0002.EDF")));
}

// Needs a case-sensitive file system, or the second write would overwrite the first. "B.Txt"
// matches both files, and "b.TXT" wins because the byte for T (0x54) sorts before t (0x74).
TEST(FileLookup, PrefersTheExactNameThenTheFirstInByteOrder) {
    TempFolder folder;
    WriteText(folder.Native("b.TXT"), "upper");
    WriteText(folder.Native("b.txt"), "lower");
    EXPECT_EQ(ResolveExistingFileName(folder.File("b.txt")), folder.File("b.txt"));
    EXPECT_EQ(ResolveExistingFileName(folder.File("B.Txt")), folder.File("b.TXT"));
}

TEST(FileOperations, MoveFileNoReplaceRefusesAnExistingTarget) {
    TempFolder folder;
    WriteText(folder.Native("new.tmp"), "new picture");
    WriteText(folder.Native("chosen.emf"), "old picture");
    EXPECT_FALSE(MoveFileNoReplace(folder.File("new.tmp"), folder.File("chosen.emf")));
    EXPECT_EQ(ReadText(folder.Native("chosen.emf")), "old picture");
    EXPECT_EQ(ReadText(folder.Native("new.tmp")), "new picture");

    // The existing target is also found without regard to case. A plain rename would succeed here
    // and leave two files whose names differ only in case.
    EXPECT_FALSE(MoveFileNoReplace(folder.File("new.tmp"), folder.File("CHOSEN.EMF")));
    EXPECT_EQ(ReadText(folder.Native("chosen.emf")), "old picture");

    EXPECT_TRUE(MoveFileNoReplace(folder.File("NEW.TMP"), folder.File("other.emf")));
    EXPECT_EQ(ReadText(folder.Native("other.emf")), "new picture");
    EXPECT_FALSE(std::filesystem::exists(folder.Native("new.tmp")));
    EXPECT_FALSE(MoveFileNoReplace(folder.File("new.tmp"), folder.File("third.emf")));
}

TEST(FileOperations, RenameFileReplacesTheTarget) {
    TempFolder folder;
    WriteText(folder.Native("a.tmp"), "fresh");
    WriteText(folder.Native("b.emf"), "stale");
    EXPECT_TRUE(RenameFile(folder.File("A.TMP"), folder.File("b.emf")));
    EXPECT_EQ(ReadText(folder.Native("b.emf")), "fresh");
    EXPECT_FALSE(std::filesystem::exists(folder.Native("a.tmp")));
    EXPECT_FALSE(RenameFile(folder.File("a.tmp"), folder.File("c.emf")));
    // Here the target lookup would find the source itself. Renaming a file onto its own name
    // succeeds and changes nothing, so the checks below confirm that the stored spelling really
    // changed.
    EXPECT_TRUE(RenameFile(folder.File("b.emf"), folder.File("B.EMF")));
    EXPECT_EQ(ReadText(folder.Native("B.EMF")), "fresh");
    EXPECT_FALSE(std::filesystem::exists(folder.Native("b.emf")));
}

// An existing file keeps its stored spelling, so writing reuses it instead of adding a twin. For a
// new file only the folder is corrected: "edf\new.txt" gives "EDF/new.txt". If the folder is
// missing too, the name stays as asked.
TEST(FileLookup, NamesForWritingUseTheFolderFoundWithoutRegardToCase) {
    TempFolder folder;
    std::filesystem::create_directory(folder.Native("EDF"));
    WriteText(folder.Native("EDF/Base.info"), "x");
    EXPECT_EQ(ResolveFileNameForWriting(folder.File("edf/base.INFO")),
              folder.File("EDF/Base.info"));
    EXPECT_EQ(ResolveFileNameForWriting(folder.File("edf\\new.txt")), folder.File("EDF/new.txt"));
    EXPECT_EQ(ResolveFileNameForWriting(folder.File("none/new.txt")), folder.File("none/new.txt"));
    EXPECT_EQ(ResolveFileNameForWriting(u"plain.txt"), u"plain.txt");
}

TEST(FileOperations, DeleteFileRemovesFilesOnly) {
    TempFolder folder;
    WriteText(folder.Native("Gone.txt"), "x");
    std::filesystem::create_directory(folder.Native("dir"));
    EXPECT_TRUE(DeleteFile(folder.File("gone.TXT")));
    EXPECT_FALSE(std::filesystem::exists(folder.Native("Gone.txt")));
    EXPECT_FALSE(DeleteFile(folder.File("gone.txt")));
    EXPECT_FALSE(DeleteFile(folder.File("dir")));
    EXPECT_TRUE(std::filesystem::exists(folder.Native("dir")));
}

TEST(FileOperations, CreatesFolders) {
    TempFolder folder;
    // CreateDir makes one level only and fails while "a" is missing. It also fails on an existing
    // folder, whereas ForceDirectories accepts one. The later "a/d" calls rely on "a" made by
    // ForceDirectories.
    EXPECT_FALSE(CreateDir(folder.File("a/b")));
    EXPECT_TRUE(ForceDirectories(folder.File("a\\b\\c\\")));
    EXPECT_TRUE(DirectoryExists(folder.File("a/b/c")));
    EXPECT_TRUE(ForceDirectories(folder.File("a/b/c")));
    EXPECT_TRUE(CreateDir(folder.File("a/d")));
    EXPECT_FALSE(CreateDir(folder.File("a/d")));
}

// ENOENT alone is ambiguous, so the name decides: if its folder exists, or it has no folder part,
// the file is reported missing, otherwise the folder. EISDIR shares the text of EACCES, and a code
// without its own Russian text, such as EIO, falls back to the C library.
TEST(FileErrors, UseRussianWordsForCommonCases) {
    TempFolder folder;
    struct Case {
        int error;
        UnicodeString name;
        UnicodeString text;
    } cases[] = {
        {ENOENT, folder.File("missing.txt"), u"Не удается найти указанный файл"},
        {ENOENT, folder.File("no/missing.txt"), u"Папка не найдена"},
        {ENOENT, u"relative.txt", u"Не удается найти указанный файл"},
        {ENOTDIR, folder.File("x"), u"Часть пути не является папкой"},
        {EACCES, folder.File("x"), u"Отказано в доступе"},
        {EISDIR, folder.File("x"), u"Отказано в доступе"},
        {EEXIST, folder.File("x"), u"Файл существует"},
        {ENOSPC, folder.File("x"), u"Недостаточно места на диске"},
        {ENODEV, folder.File("x"), u"Это не файл, а устройство или канал"},
        {EIO, folder.File("x"), u"Input/output error"}, // the C library's words
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FileErrorMessage(c.error, c.name), c.text) << c.error;
    }
}
