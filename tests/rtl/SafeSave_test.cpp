// Tests of safe saving: the file is replaced whole or not at all, and every save path of the
// class library goes through it.
#include "platform/rtl/SafeSave.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/System.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

using rtl::UnicodeString;

std::vector<std::string> Entries(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SafeSave, ReplacesTheFileWholeAndKeepsItsPermissions) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "a.txt", "old content, longer than the new");
    ::chmod((folder / "a.txt").c_str(), 0640);
    rtl::SaveBytesSafely(folder.File("a.txt"), "new", 3);
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "a.txt"), "new");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "a.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"a.txt"});
}

TEST(SafeSave, ReplacesTheFileALinkPointsTo) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "real.txt", "old");
    std::filesystem::create_symlink(folder / "real.txt", folder / "link.txt");
    rtl::SaveBytesSafely(folder.File("link.txt"), "new", 3);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "real.txt"), "new");
}

// Every step of a save can fail; each keeps the old file and names the file and the reason.
TEST(SafeSave, AFailingStepKeepsTheOldFileAndNamesFileAndReason) {
    struct TCase {
        rtl::TSaveStepForTesting Step;
        int Error;
        const char16_t *Reason;
    };
    const TCase cases[] = {
        {rtl::TSaveStepForTesting::Create, EACCES, u"Отказано в доступе"},
        {rtl::TSaveStepForTesting::Write, ENOSPC, u"Недостаточно места на диске"},
        {rtl::TSaveStepForTesting::Write, EDQUOT, u"Недостаточно места на диске"},
        {rtl::TSaveStepForTesting::Sync, EIO, nullptr},
        {rtl::TSaveStepForTesting::Close, ENOSPC, u"Недостаточно места на диске"},
        {rtl::TSaveStepForTesting::Rename, EROFS, u"Отказано в доступе"},
        {rtl::TSaveStepForTesting::Rename, EPERM, u"Отказано в доступе"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(int(c.Step));
        wbtest::TTempFolder folder;
        wbtest::WriteFileBytes(folder / "a.txt", "old");
        const rtl::TSaveFailureForTesting failure(c.Step, c.Error);
        try {
            rtl::SaveBytesSafely(folder.File("a.txt"), "new content", 11);
            ADD_FAILURE() << "no error";
        } catch (const rtl::EFileSaveError &e) {
            const UnicodeString reason =
                c.Reason ? UnicodeString(c.Reason) : rtl::FileErrorMessage(c.Error, u"");
            EXPECT_EQ(e.Message(),
                      u"Не удалось сохранить файл \"" + folder.File("a.txt") + u"\". " + reason);
            EXPECT_EQ(e.GetErrorCode(), c.Error);
        }
        EXPECT_EQ(wbtest::ReadFileBytes(folder / "a.txt"), "old");
        EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"a.txt"});
    }
}

TEST(SafeSave, RefusesAMissingFolderAFolderAndAFifo) {
    wbtest::TTempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    const struct {
        const char *Name;
        const char16_t *Reason;
    } cases[] = {{"missing/a.txt", u"Папка не найдена"},
                 {"sub", u"Отказано в доступе"},
                 {"fifo", u"Это не файл, а устройство или канал"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            rtl::SaveBytesSafely(folder.File(c.Name), "x", 1);
            ADD_FAILURE() << "no error";
        } catch (const rtl::EFileSaveError &e) {
            EXPECT_EQ(e.Message(),
                      u"Не удалось сохранить файл \"" + folder.File(c.Name) + u"\". " + c.Reason);
        }
    }
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"fifo", "sub"}));
}

TEST(SafeSave, AWriterThatFailsLeavesNothingBehind) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "a.txt", "old");
    EXPECT_THROW(rtl::SaveFileSafely(folder.File("a.txt"),
                                     [](rtl::TStream &stream) {
                                         stream.WriteBuffer("half", 4);
                                         throw rtl::EConvertError(std::string_view("bad data"));
                                     }),
                 rtl::EConvertError);
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "a.txt"), "old");
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"a.txt"});
}

// The buffer is invisible: small and large writes, positions asked between them, seeks back to
// patch a header, growth by SetSize and writes past the end give the bytes a memory stream
// holds after the same steps.
TEST(SafeSave, BufferedWritesGiveTheBytesOfTheSameSteps) {
    const int32_t big = rtl::TSafeSaveStream::BufferSize + 100;
    const std::string large(static_cast<size_t>(big), 'L');
    const struct {
        const char *Name;
        std::function<void(rtl::TStream &)> Steps;
    } cases[] = {
        {"small writes filling the buffer several times",
         [](rtl::TStream &s) {
             for (int i = 0; i < 50000; ++i) {
                 s.WriteBuffer("0123456789", 1 + i % 10);
             }
         }},
        {"a header patched after the body",
         [&](rtl::TStream &s) {
             s.WriteBuffer("HEAD", 4);
             s.WriteBuffer(large.data(), big);
             const int64_t end = s.GetPosition();
             s.WriteBuffer("tail", 4);
             s.SetPosition(1);
             s.WriteBuffer("ea", 2);
             s.Seek(0, rtl::soEnd);
             s.WriteBuffer("!", 1);
             EXPECT_EQ(s.GetPosition(), end + 5);
         }},
        {"the size changed between writes",
         [](rtl::TStream &s) {
             s.WriteBuffer("abcdef", 6);
             s.SetSize(3);
             s.WriteBuffer("XY", 2);
             EXPECT_EQ(s.GetSize(), 5);
             s.SetSize(8);
             s.Seek(0, rtl::soEnd);
             s.WriteBuffer("Z", 1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        rtl::TMemoryStream expected;
        c.Steps(expected);
        wbtest::TTempFolder folder;
        rtl::SaveFileSafely(folder.File("a.bin"), c.Steps);
        EXPECT_EQ(wbtest::ReadFileBytes(folder / "a.bin"),
                  std::string(reinterpret_cast<const char *>(expected.GetMemory()),
                              size_t(expected.GetSize())));
    }
}

// A write the system refuses while the bytes wait in the buffer is still the save's failure.
TEST(SafeSave, AFailedWriteOfBufferedBytesFailsTheSave) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "a.txt", "old");
    rtl::TSafeSaveStream stream(folder.File("a.txt"));
    stream.WriteBuffer("small", 5);
    const rtl::TSaveFailureForTesting failure(rtl::TSaveStepForTesting::Write, ENOSPC);
    EXPECT_THROW(stream.Commit(), rtl::EFileSaveError);
    ASSERT_NE(stream.GetFailure(), nullptr);
    EXPECT_EQ(stream.GetFailure()->GetErrorCode(), ENOSPC);
    EXPECT_THROW(stream.WriteBuffer("more", 4), rtl::EFileSaveError);
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "a.txt"), "old");
    EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{"a.txt"});
}

// A batch answers whether a file exists as FileExists does (the exact name, else one that
// differs only in case; folders are no files), and saves as SaveBytesSafely does: a name that
// differs only in case replaces the file that exists.
TEST(SaveBatch, AnswersAndSavesAsTheSingleFileCallsDo) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "Pic1.jpg", "old 1");
    wbtest::WriteFileBytes(folder / "pic2.jpg", "old 2");
    std::filesystem::create_directory(folder / "pic3.jpg");
    std::filesystem::create_symlink(folder / "pic2.jpg", folder / "link.jpg");
    std::filesystem::create_symlink(folder / "missing", folder / "dangling.jpg");
    rtl::TSaveBatch batch;
    for (const char *name : {"Pic1.jpg", "pic1.JPG", "PIC2.jpg", "pic3.jpg", "link.jpg",
                             "dangling.jpg", "pic4.jpg", "Пик.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(batch.FileExists(folder.File(name)), rtl::FileExists(folder.File(name)));
    }
    batch.SaveBytes(folder.File("pic1.jpg"), "new 1", 5);
    batch.SaveBytes(folder.File("pic4.jpg"), "new 4", 5);
    EXPECT_TRUE(batch.FileExists(folder.File("PIC4.jpg")));
    batch.Commit();
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "Pic1.jpg"), "new 1");
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "pic4.jpg"), "new 4");
    EXPECT_EQ(Entries(folder.Path()),
              (std::vector<std::string>{"Pic1.jpg", "dangling.jpg", "link.jpg", "pic2.jpg",
                                        "pic3.jpg", "pic4.jpg"}));
}

// The next free number of a numbered name is the one that probing base + n + ext with
// FileExists from after + 1 upwards finds: gaps are taken, a name that differs only in case or a
// link to a file holds its number, a folder, a dangling link or a zero-padded name does not; a
// name saved by the batch holds its number from then on.
TEST(SaveBatch, NextFreeNumberIsTheOneThatProbingEachNameFinds) {
    wbtest::TTempFolder folder;
    for (const char *name : {"1.jpg", "2.JPG", "4.jpg", "6.jpg", "05.jpg", "img1.jpg", "IMG2.jpg",
                             "Рис1.jpg", "РИС2.JPG", "рис4.jpg"}) {
        wbtest::WriteFileBytes(folder / name, "old");
    }
    std::filesystem::create_directory(folder / "7.jpg");
    std::filesystem::create_symlink(folder / "missing", folder / "8.jpg");
    std::filesystem::create_symlink(folder / "1.jpg", folder / "9.jpg");
    const auto probe = [&](const UnicodeString &base, const UnicodeString &ext, int32_t after) {
        while (rtl::FileExists(base + rtl::IntToStr(++after) + ext)) {
        }
        return after;
    };
    const struct {
        const char *Stem;
        const char16_t *Ext;
        int32_t After;
    } cases[] = {{"", u".jpg", 0},    {"", u".jpg", 2},    {"", u".jpg", 4},
                 {"", u".JPG", 5},    {"", u".jpg", 6},    {"", u".jpg", 7},
                 {"", u".png", 0},    {"img", u".jpg", 0}, {"Img", u".JPG", 1},
                 {"рис", u".jpg", 0}, {"РИС", u".jpg", 2}, {"sub/", u".jpg", 0}};
    rtl::TSaveBatch batch;
    for (const auto &c : cases) {
        const UnicodeString base = folder.File(c.Stem);
        SCOPED_TRACE(rtl::Utf16ToUtf8(base + u"#" + c.Ext + u" after " + rtl::IntToStr(c.After)));
        EXPECT_EQ(batch.NextFreeNumber(base, c.Ext, c.After), probe(base, c.Ext, c.After));
    }
    EXPECT_EQ(batch.NextFreeNumber(folder.File(""), u".jpg", 0), 3);
    batch.SaveBytes(folder.File("3.jpg"), "new", 3);
    EXPECT_EQ(batch.NextFreeNumber(folder.File(""), u".jpg", 0), 5);
    EXPECT_EQ(batch.NextFreeNumber(folder.File("рис"), u".jpg", 0), 3);
}

// A document saved with the pictures it names is made durable in the one flush of their file
// system, then its rename in a flush of its folder; a failed flush of the pictures fails the
// document's save, which keeps the old document and leaves no temporary file.
TEST(SaveBatch, ADocumentIsMadeDurableInTheFlushOfItsPictures) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "doc.htm", "old");
    for (const int pictures : {3, 0}) {
        SCOPED_TRACE(pictures);
        rtl::TSaveBatch batch;
        const int before = rtl::SyncCountForTesting();
        rtl::SaveFileSafely(folder.File("doc.htm"), batch, [&](rtl::TStream &stream) {
            for (int i = 1; i <= pictures; ++i) {
                batch.SaveBytes(folder.File(std::to_string(i) + ".jpg"), "p", 1);
            }
            stream.WriteBuffer("new", 3);
        });
        EXPECT_EQ(rtl::SyncCountForTesting() - before, 2);
        EXPECT_EQ(wbtest::ReadFileBytes(folder / "doc.htm"), "new");
    }
    rtl::TSaveBatch batch;
    std::unique_ptr<rtl::TSaveFailureForTesting> failure;
    EXPECT_THROW(rtl::SaveFileSafely(folder.File("doc.htm"), batch,
                                     [&](rtl::TStream &stream) {
                                         batch.SaveBytes(folder.File("4.jpg"), "p", 1);
                                         stream.WriteBuffer("newer", 5);
                                         failure = std::make_unique<rtl::TSaveFailureForTesting>(
                                             rtl::TSaveStepForTesting::Sync, EIO);
                                     }),
                 rtl::EFileSaveError);
    failure.reset();
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "doc.htm"), "new");
    EXPECT_EQ(Entries(folder.Path()),
              (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "doc.htm"}));
}

// A file of the batch that fails keeps its old content and names itself; the failure of the
// flush at the end names the file it could not make durable.
TEST(SaveBatch, FailuresKeepTheOldFilesAndNameTheFile) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "a.bin", "old");
    rtl::TSaveBatch batch;
    {
        const rtl::TSaveFailureForTesting failure(rtl::TSaveStepForTesting::Write, ENOSPC);
        EXPECT_THROW(batch.SaveBytes(folder.File("a.bin"), "new", 3), rtl::EFileSaveError);
    }
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "a.bin"), "old");
    batch.SaveBytes(folder.File("b.bin"), "b", 1);
    const rtl::TSaveFailureForTesting failure(rtl::TSaveStepForTesting::Sync, EIO);
    try {
        batch.Commit();
        ADD_FAILURE() << "no error";
    } catch (const rtl::EFileSaveError &e) {
        EXPECT_EQ(e.Message(), u"Не удалось сохранить файл \"" + folder.File("b.bin") + u"\". " +
                                   rtl::FileErrorMessage(EIO, u""));
    }
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"a.bin", "b.bin"}));
}

// A name the folder did not hold is written straight under it: a failure at any step leaves no
// file of that name and no temporary one, and a file that another program made under that name
// after the folder was read is replaced as an existing file is, never written into.
TEST(SaveBatch, ANewNameIsWrittenWholeOrNotAtAll) {
    const struct {
        const char *Name;
        rtl::TSaveStepForTesting Step;
        int Error;
    } failures[] = {
        {"create", rtl::TSaveStepForTesting::Create, EACCES},
        {"write", rtl::TSaveStepForTesting::Write, ENOSPC},
        {"close", rtl::TSaveStepForTesting::Close, EIO},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.Name);
        wbtest::TTempFolder folder;
        rtl::TSaveBatch batch;
        EXPECT_FALSE(batch.FileExists(folder.File("new.jpg")));
        {
            const rtl::TSaveFailureForTesting failure(f.Step, f.Error);
            try {
                batch.SaveBytes(folder.File("new.jpg"), "content", 7);
                ADD_FAILURE() << "no error";
            } catch (const rtl::EFileSaveError &e) {
                EXPECT_EQ(e.GetErrorCode(), f.Error);
            }
        }
        EXPECT_EQ(Entries(folder.Path()), std::vector<std::string>{});
        batch.SaveBytes(folder.File("new.jpg"), "content", 7);
        batch.Commit();
        EXPECT_EQ(wbtest::ReadFileBytes(folder / "new.jpg"), "content");
    }
    wbtest::TTempFolder folder;
    rtl::TSaveBatch batch;
    EXPECT_FALSE(batch.FileExists(folder.File("late.jpg")));
    wbtest::WriteFileBytes(folder / "late.jpg", "made by another program");
    // A second name of the same file shows whether the file was written into.
    std::filesystem::create_hard_link(folder / "late.jpg", folder / "other.jpg");
    batch.SaveBytes(folder.File("late.jpg"), "ours", 4);
    batch.Commit();
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "late.jpg"), "ours");
    EXPECT_EQ(wbtest::ReadFileBytes(folder / "other.jpg"), "made by another program");
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"late.jpg", "other.jpg"}));
}

// The class library's own save paths, each against a full disk, a read-only folder and
// injected failures.
TEST(SafeSave, EverySavePathKeepsTheOldFile) {
    const std::string oldIni = "[S]\r\nk=old\r\n";
    const struct {
        const char *Name;
        std::function<void(const UnicodeString &)> Save;
    } paths[] = {
        {"memory stream",
         [](const UnicodeString &name) {
             rtl::TMemoryStream stream;
             stream.WriteBuffer("new bytes", 9);
             stream.SaveToFile(name);
         }},
        {"string list",
         [](const UnicodeString &name) {
             rtl::TStringList lines;
             lines.Add(u"new line");
             lines.SaveToFile(name);
         }},
        {"memory INI file",
         [](const UnicodeString &name) {
             rtl::TMemIniFile ini(name);
             ini.WriteString(u"S", u"k", u"new");
             ini.UpdateFile();
         }},
        {"INI file", [](const UnicodeString &name) { rtl::TIniFile(name).DeleteKey(u"S", u"k"); }},
        {"registry store",
         [](const UnicodeString &name) {
             rtl::SetRegistryStoreFileForTesting(name);
             rtl::TRegistry registry;
             registry.OpenKey(u"Software\\Test", true);
             registry.WriteString(u"k", u"new");
         }},
    };
    for (const auto &path : paths) {
        SCOPED_TRACE(path.Name);
        wbtest::ExpectSaveFailuresKeepTheOldFile("file.ini", oldIni, path.Save);
    }
    rtl::SetRegistryStoreFileForTesting(u"");
}

} // namespace
