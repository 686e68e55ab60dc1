// Tests of INI files, the emulated registry and special folders.
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SpecialFolders.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using rtl::U;
using rtl::UnicodeString;

// INI files and the registry store side by side in a folder of the test's own.
class IniFilesTest : public ::testing::Test {
protected:
    // Gives the full name in the form the rtl classes take. WriteBytes and ReadBytes go to the
    // same folder past those classes, so a test can set and check the exact bytes on disk.
    UnicodeString Path(const char *name) const { return Store.Folder().File(name); }
    void WriteBytes(const char *name, const std::string &bytes) const {
        wbtest::WriteFileBytes(Store.Folder() / name, bytes);
    }
    std::string ReadBytes(const char *name) const {
        return wbtest::ReadFileBytes(Store.Folder() / name);
    }
    // Googletest builds a new fixture for each test, so files and keys of one test do not reach
    // the next. The registry store is the file registry.ini in this folder, and a test can prepare
    // keys by writing that file itself.
    wbtest::TRegistryStoreScope Store;
};

TEST_F(IniFilesTest, ParsesSectionsNamesAndValuesWithoutRegardToCase) {
    // The second header differs from the first only in case, so its lines join the section already
    // begun and its name=replaced overrides "Value one". The last line has no equals sign and must
    // not stop the parsing.
    WriteBytes("a.ini", "; comment\r\nstray=1\r\n[Main]\r\n Name = Value one \r\n\r\n"
                        "Count=$1F\r\n[main]\r\nname=replaced\r\nnoequals\r\n");
    rtl::TMemIniFile ini(Path("a.ini"));
    EXPECT_EQ(ini.ReadString(u"MAIN", u"NAME", u"-"), u"replaced");
    // A dollar sign marks a hexadecimal number, as in Pascal: $1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger(u"Main", u"Count", 0), 31);
    // The stray line stands before the first header, so it belongs to no section and the default
    // comes back.
    EXPECT_EQ(ini.ReadString(u"Main", u"stray", u"-"), u"-");
    rtl::TStringList sections;
    ini.ReadSections(sections);
    // The two spellings count as one section, listed as it was first written. ASSERT stops the
    // test here if the list is empty, before sections[0] is read.
    ASSERT_EQ(sections.GetCount(), 1);
    EXPECT_EQ(sections[0], u"Main");
}

TEST_F(IniFilesTest, TypedValuesRoundTripThroughTheFile) {
    {
        // The encoding is named only for writing. The reader below is given none and has to know
        // UTF-8 by the signature at the start of the file.
        rtl::TMemIniFile ini(Path("b.ini"), rtl::TEncoding::UTF8());
        ini.WriteInteger(u"S", u"Int", -42);
        ini.WriteBool(u"S", u"Yes", true);
        ini.WriteBool(u"S", u"No", false);
        ini.WriteFloat(u"S", u"F", 2.5);
        ini.WriteString(u"Секция", u"Имя", U("Значение"));
        rtl::TMemoryStream bytes;
        // The length is passed because the first byte is zero, which would end a C string at once.
        bytes.Write("\x00\x7F\xFF", 3);
        // Writing leaves the position at 3, behind the data, so it goes back to the start before
        // the stream is handed over.
        bytes.SetPosition(0);
        ini.WriteBinaryStream(u"S", u"Bin", bytes);
        // A TMemIniFile collects its changes in memory; this call puts them in the file that the
        // second half of the test reads.
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes("b.ini").substr(0, 3), "\xEF\xBB\xBF");
    rtl::TMemIniFile ini(Path("b.ini"));
    EXPECT_EQ(ini.ReadString(u"S", u"Int", u""), u"-42");
    EXPECT_EQ(ini.ReadInteger(u"S", u"Int", 0), -42);
    // Each default is the opposite of the stored value, so a value that was not found cannot pass
    // for one that was read.
    EXPECT_TRUE(ini.ReadBool(u"S", u"Yes", false));
    EXPECT_FALSE(ini.ReadBool(u"S", u"No", true));
    EXPECT_EQ(ini.ReadString(u"S", u"Yes", u""), u"1");
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", u"F", 0), 2.5);
    // Case is ignored for Cyrillic letters too, not just for ASCII.
    EXPECT_EQ(ini.ReadString(u"секция", u"имя", u""), U("Значение"));
    // Binary data is kept as two hexadecimal digits a byte, so 00, 7F and FF become 007FFF.
    EXPECT_EQ(ini.ReadString(u"S", u"Bin", u""), u"007FFF");
    rtl::TMemoryStream back;
    EXPECT_EQ(ini.ReadBinaryStream(u"S", u"Bin", back), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(back.GetMemory()), 3),
              std::string("\x00\x7F\xFF", 3));
}

TEST_F(IniFilesTest, MissingAndMalformedValuesGiveTheDefault) {
    // No file of this name exists; opening it gives an empty set of sections instead of an error.
    rtl::TMemIniFile ini(Path("none.ini"));
    ini.WriteString(u"S", u"Text", u"abc");
    // "abc" is present but is no number, and a malformed value is treated like a missing one: the
    // default 7 comes back.
    EXPECT_EQ(ini.ReadInteger(u"S", u"Text", 7), 7);
    EXPECT_EQ(ini.ReadInteger(u"S", u"Missing", 9), 9);
    EXPECT_TRUE(ini.ReadBool(u"S", u"Missing", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"S", u"Text", 1.5), 1.5);
    rtl::TMemoryStream s;
    EXPECT_EQ(ini.ReadBinaryStream(u"S", u"Missing", s), 0);
}

TEST_F(IniFilesTest, EraseDeleteAndSectionValues) {
    rtl::TMemIniFile ini(Path("c.ini"));
    ini.WriteString(u"A", u"x", u"1");
    ini.WriteString(u"A", u"y", u"2");
    ini.WriteString(u"B", u"z", u"3");
    rtl::TStringList values;
    ini.ReadSectionValues(u"a", values);
    ASSERT_EQ(values.GetCount(), 2);
    // Each entry is the whole name=value pair, in the order of writing, so the second key comes at
    // index 1.
    EXPECT_EQ(values[1], u"y=2");
    ini.DeleteKey(u"A", u"X");
    EXPECT_FALSE(ini.ValueExists(u"A", u"x"));
    EXPECT_TRUE(ini.ValueExists(u"A", u"y"));
    ini.EraseSection(u"b");
    EXPECT_FALSE(ini.SectionExists(u"B"));
}

TEST_F(IniFilesTest, IniFileWritesThroughAtOnce) {
    rtl::TIniFile ini(Path("d.ini"));
    ini.WriteInteger(u"S", u"N", 5);
    // The first object is still alive and no UpdateFile was called, so the value can only come
    // from a file written by WriteInteger itself.
    rtl::TMemIniFile other(Path("d.ini"));
    EXPECT_EQ(other.ReadInteger(u"S", u"N", 0), 5);
}

// Outside input: bad files are refused with a clear error, never half read.
TEST_F(IniFilesTest, RejectsBadInput) {
    WriteBytes("hdr.ini", "[Open\r\nx=1\r\n");
    try {
        rtl::TMemIniFile ini(Path("hdr.ini"));
        // FAIL records the failure and returns; it throws nothing, so the handler below sees only
        // errors of the constructor.
        FAIL() << "no error";
    } catch (const rtl::EIniFileException &e) {
        // The message has to name the line with the unclosed bracket, here the first.
        EXPECT_NE(std::string(e.what()).find("line 1"), std::string::npos) << e.what();
    }
    WriteBytes("long.ini", "[S]\nx=" + std::string(70000, 'a') + "\n");
    EXPECT_THROW(rtl::TMemIniFile(Path("long.ini")), rtl::EIniFileException);
    // The file itself loads, since both values are valid text. They are refused when read as
    // binary: ABC has three digits and leaves half a byte, and zz has no hexadecimal digits.
    WriteBytes("hex.ini", "[S]\nodd=ABC\nbad=zz\n");
    rtl::TMemIniFile ini(Path("hex.ini"));
    rtl::TMemoryStream s;
    EXPECT_THROW(ini.ReadBinaryStream(u"S", u"odd", s), rtl::EIniFileException);
    EXPECT_THROW(ini.ReadBinaryStream(u"S", u"bad", s), rtl::EIniFileException);
    // Both failed reads were given the same stream, and neither may leave bytes in it.
    EXPECT_EQ(s.GetSize(), 0);
}

TEST_F(IniFilesTest, UnwritableFileGivesTheIniError) {
    // Opening succeeds although the folder is missing; the error comes with the first write,
    // because that is when the file is saved.
    rtl::TIniFile ini(Path("missing-folder/x.ini"));
    try {
        ini.WriteString(u"S", u"k", u"v");
        FAIL() << "no error";
    } catch (const rtl::EIniFileException &e) {
        EXPECT_EQ(e.Message(), u"Не удалось сохранить файл \"" + Path("missing-folder/x.ini") +
                                   u"\". Папка не найдена");
    }
}

TEST_F(IniFilesTest, RefusesTextTheFileCannotHold) {
    rtl::TMemIniFile ini(Path("e.ini"));
    // An equals sign parts name from value in the file, so a name that contains one could not be
    // read back as written.
    EXPECT_THROW(ini.WriteString(u"S", u"a=b", u"1"), rtl::EIniFileException);
    // The line break would end the value, and the rest would be read as the header of a section X.
    EXPECT_THROW(ini.WriteString(u"S", u"a", u"1\r\n[X]"), rtl::EIniFileException);
    EXPECT_THROW(ini.WriteString(u"S", u"", u"1"), rtl::EIniFileException);
}

TEST_F(IniFilesTest, Utf16FilesAreReadBySignature) {
    // FF FE is the signature of UTF-16 with the low byte first, so each ASCII character below is
    // followed by a zero byte.
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[S]\r\nk=v\r\n")) {
        bytes += c;
        bytes += '\0';
    }
    WriteBytes("u.ini", bytes);
    rtl::TMemIniFile ini(Path("u.ini"));
    EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"v");
    EXPECT_TRUE(ini.GetEncoding() == rtl::TEncoding::Unicode());
}

TEST_F(IniFilesTest, RegistryKeysAndTypedValues) {
    {
        rtl::TRegistry reg;
        reg.SetRootKey(rtl::HKEY_CURRENT_USER);
        // Without leave to create it, a missing key is reported by the result, not by an
        // exception.
        EXPECT_FALSE(reg.OpenKey(u"\\Software\\Test", false));
        ASSERT_TRUE(reg.OpenKey(u"\\Software\\Test", true));
        reg.WriteString(u"Name", U("Тема"));
        reg.WriteInteger(u"Count", -3);
        const uint8_t data[] = {1, 2, 0xAB};
        reg.WriteBinaryData(u"Bin", data, 3);
        // The empty name stands for the key's default value, which the registry allows and an INI
        // file refuses.
        reg.WriteString(u"", u"default");
    }
    // A new object has to find the values in the store. It sets no root key, so the lookups also
    // show that HKEY_CURRENT_USER is the default root.
    rtl::TRegistry reg;
    EXPECT_TRUE(reg.KeyExists(u"\\SOFTWARE\\test"));
    // Creating Software\Test made the parent key as well.
    EXPECT_TRUE(reg.KeyExists(u"\\Software"));
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\Test", false));
    EXPECT_EQ(reg.ReadString(u"name"), U("Тема"));
    EXPECT_EQ(reg.ReadInteger(u"Count"), -3);
    EXPECT_EQ(reg.GetDataType(u"Count"), rtl::rdInteger);
    EXPECT_EQ(reg.GetDataType(u"Bin"), rtl::rdBinary);
    EXPECT_EQ(reg.GetDataSize(u"Bin"), 3);
    EXPECT_EQ(reg.ReadString(u""), u"default");
    // Unlike the INI classes, the registry has no default to fall back on: a value of another type
    // and a missing one both raise.
    EXPECT_THROW(reg.ReadInteger(u"Name"), rtl::ERegistryException);
    EXPECT_THROW(reg.ReadInteger(u"Missing"), rtl::ERegistryException);
    rtl::TStringList names;
    reg.GetValueNames(names);
    // Name, Count, Bin and the unnamed default value make four.
    EXPECT_EQ(names.GetCount(), 4);
    reg.CloseKey();
    // Deleting a key takes its subkeys with it, so Test is gone along with Software.
    EXPECT_TRUE(reg.DeleteKey(u"\\Software"));
    EXPECT_FALSE(reg.KeyExists(u"\\Software\\Test"));
}

TEST_F(IniFilesTest, RegistryIniFileSectionsAreSubKeys) {
    {
        rtl::TRegistryIniFile ini(u"\\Software\\Temp\\App");
        ini.WriteString(u"ThemeManager", u"ColorName", u"Metallic");
        ini.WriteBool(u"Frame", u"Visible", true);
        ini.WriteInteger(u"Frame", u"Style", 10);
        ini.WriteFloat(u"Frame", u"Ratio", 0.25);
    }
    rtl::TRegistryIniFile ini(u"\\Software\\Temp\\App");
    EXPECT_EQ(ini.ReadString(u"ThemeManager", u"ColorName", u""), u"Metallic");
    EXPECT_TRUE(ini.ReadBool(u"Frame", u"Visible", false));
    EXPECT_EQ(ini.ReadInteger(u"Frame", u"Style", 0), 10);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"Frame", u"Ratio", 0), 0.25);
    // Style was stored as an integer. Reading it as a string gives the default and not "10",
    // because values keep their type here, while in an INI file everything is text.
    EXPECT_EQ(ini.ReadString(u"Frame", u"Style", u"def"), u"def");
    EXPECT_EQ(ini.ReadInteger(u"Nope", u"Style", 4), 4);
    rtl::TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.GetCount(), 2);
    ini.EraseSection(u"Frame");
    EXPECT_FALSE(ini.SectionExists(u"Frame"));
    EXPECT_TRUE(ini.SectionExists(u"ThemeManager"));
}

TEST_F(IniFilesTest, RegistryStoreFileIsReadWithTheIniChecks) {
    WriteBytes("registry.ini", "[HKEY_CURRENT_USER\\Software\\X]\nv=dword:notanumber\nw=odd\n");
    rtl::TRegistry reg;
    // Malformed values do not keep the key from opening; each is judged when it is asked for.
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\X", false));
    EXPECT_THROW(reg.ReadInteger(u"v"), rtl::ERegistryException);
    // The text "odd" matches no known form of a value, so its type is unknown and asking for it
    // raises nothing.
    EXPECT_EQ(reg.GetDataType(u"w"), rtl::rdUnknown);
    WriteBytes("broken.ini", "[HKEY_CURRENT_USER\n");
    // The object made earlier follows the change of store, and the unclosed header then raises the
    // INI error, not a registry one.
    rtl::SetRegistryStoreFileForTesting(Path("broken.ini"));
    EXPECT_THROW(reg.KeyExists(u"\\Software"), rtl::EIniFileException);
}

TEST_F(IniFilesTest, SpecialFoldersFollowXdgVariables) {
    const UnicodeString cfg = Path("cfg");
    // The last argument 1 replaces a value that the environment may already hold.
    setenv("XDG_CONFIG_HOME", rtl::Utf16ToUtf8(cfg).c_str(), 1);
    UnicodeString path;
    // The last argument asks for the folder to be created, which the DirectoryExists check below
    // confirms.
    ASSERT_TRUE(rtl::GetSpecialFolderPath(rtl::CSIDL_APPDATA, path, true));
    EXPECT_EQ(path, cfg);
    EXPECT_TRUE(rtl::DirectoryExists(cfg));
    EXPECT_FALSE(rtl::GetSpecialFolderPath(12345, path, false));
    // An unknown folder number also clears the path, so the result of the call before cannot be
    // taken for an answer.
    EXPECT_TRUE(path.empty());
    // The environment belongs to the whole process, so this test's folder must not stay in it for
    // later tests.
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
