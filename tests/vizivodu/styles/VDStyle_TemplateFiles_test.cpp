// Style sheets and templates stored and read back: random sheets through INI files, the
// registry and template files (VDST), and bad input refused with the file and key named while
// the sheet keeps what it had.
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StrUtils.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/styles/RandomStyleSheet.h"
#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include <gtest/gtest.h>

#include <random>

using namespace vizivodu;
using vizivodu::test::DumpStyleSheet;
using vizivodu::test::DumpTemplates;

namespace {

// GoogleTest builds a new fixture for every test, so the seed is set again each time and the
// random numbers a test gets do not depend on which tests ran before it. The registry scope and
// the folder last as long as the test.
class VDStyleFiles : public ::testing::Test {
protected:
    VDStyleFiles() { SetRandomSeedForTesting(11); }
    wbtest::TRegistryStoreScope FRegistry;
    wbtest::TTempFolder FFolder;
};

// The sizes are compared first because the loop indexes both vectors by the expected size. An
// ASSERT in a helper returns from the helper only, so the calling test goes on after a mismatch.
void ExpectSameLines(const std::vector<std::string> &expected,
                     const std::vector<std::string> &actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(expected[i], actual[i]) << "line " << i;
    }
}

// Turns a load into text: the message of the exception, or a marker if nothing was thrown. The
// marker contains none of the searched texts, so a load that wrongly succeeds fails the search and
// is printed as "<no error>".
std::string Message(const std::function<void()> &load) {
    try {
        load();
    } catch (const rtl::Exception &e) {
        return rtl::Utf16ToUtf8(e.Message());
    }
    return "<no error>";
}

} // namespace

TEST_F(VDStyleFiles, RandomSheetsComeBackFromEveryStore) {
    std::mt19937 random(20261211);
    // The registry store writes itself on every change: fewer rounds go through it.
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(round);
        TVDStyle sheet(nullptr);
        test::FillRandomStyleSheet(sheet, random);
        const std::vector<std::string> expected = DumpStyleSheet(sheet);

        // The same file name serves all rounds, so each save goes over the file of another random
        // sheet. Keys surviving from a larger sheet must not turn up when the smaller one is read.
        const UnicodeString file = FFolder.File("sheet.ini");
        sheet.SaveINI(file, u"Sheet");
        TVDStyle fromFile(nullptr);
        fromFile.LoadINI(file, u"Sheet");
        ExpectSameLines(expected, DumpStyleSheet(fromFile));

        // True for rounds 0, 8, 16 and 24, so four of the 32 sheets go through the registry.
        if (round % 8 == 0) {
            sheet.SaveReg(u"Software\\Test\\Styles");
            TVDStyle fromRegistry(nullptr);
            fromRegistry.LoadReg(u"Software\\Test\\Styles");
            ExpectSameLines(expected, DumpStyleSheet(fromRegistry));
        }

        const UnicodeString vdst = FFolder.File("templates.vdst");
        // Saving and loading name the same units, so no conversion comes into play and the dumps
        // can be compared exactly.
        ASSERT_TRUE(sheet.GetStyleTemplates().SaveToVDST(vdst, sheet.GetUnits()));
        TVDStyleTemplateCollection fromVDST(nullptr);
        ASSERT_TRUE(fromVDST.LoadFromVDST(vdst, sheet.GetUnits()));
        ExpectSameLines(DumpTemplates(sheet.GetStyleTemplates()), DumpTemplates(fromVDST));
    }
}

TEST_F(VDStyleFiles, TemplateFilesConvertToTheUnitsAskedFor) {
    TVDStyleTemplateCollection templates(nullptr);
    TVDStyleTemplate &t = templates.Add();
    t.ValidParaProperties = {vdpiLeftIndent};
    t.GetParaStyle().SetLeftIndent(96);
    const UnicodeString vdst = FFolder.File("pixels.vdst");
    ASSERT_TRUE(templates.SaveToVDST(vdst, vdstuPixels));
    TVDStyleTemplateCollection twips(nullptr);
    ASSERT_TRUE(twips.LoadFromVDST(vdst, vdstuTwips));
    // There are 1440 twips to an inch, so with 96 pixels to an inch one pixel is 15 twips and 96 *
    // 15 = 1440.
    EXPECT_EQ(twips.GetItem(0).GetParaStyle().GetLeftIndent(), 1440);
}

TEST_F(VDStyleFiles, SavingIntoAFolderThatCannotBeWrittenAnswersFalse) {
    TVDStyleTemplateCollection templates(nullptr);
    templates.Add();
    // The two ways of saving report failure differently: SaveToVDST returns false, while SaveINI
    // throws. A caller of SaveINI therefore has to be ready for an exception.
    EXPECT_FALSE(templates.SaveToVDST(FFolder.File("missing/folder/t.vdst"), vdstuPixels));
    TVDStyle sheet(nullptr);
    EXPECT_THROW(sheet.SaveINI(FFolder.File("missing/folder/s.ini"), u"S"), rtl::Exception);
}

TEST_F(VDStyleFiles, NamesOutsideTheAnsiCodePageAreKept) {
    TVDStyle sheet(nullptr);
    sheet.GetTextStyles().GetItem(0).SetFontName(u"\u5b8b\u4f53");
    const UnicodeString file = FFolder.File("cjk.ini");
    sheet.SaveINI(file, u"S");
    TVDStyle loaded(nullptr);
    loaded.LoadINI(file, u"S");
    EXPECT_EQ(loaded.GetTextStyles().GetItem(0).GetFontName(), u"\u5b8b\u4f53");
}

// Each bad file is refused with one message naming the file and the key, and the sheet that
// was asked to load keeps every style it had.
TEST_F(VDStyleFiles, BadInputIsRefusedAndTheSheetStaysAsItWas) {
    struct TCase {
        const char *Content;
        const char *Needle;
    };
    // Some values are valid integers and only out of range, such as a count of 99999999. In the
    // case with two lists the first 40 levels pass and the same number is refused for the second
    // list, so the limit covers the levels of the lists together. The unclosed "[S" is a syntax
    // error and is reported by its line, not by a key.
    const TCase cases[] = {
        {"[Other]\nFontsCount=2\n", "section [S] not found"},
        {"[S]\nFontsCount=abc\n", "key \"FontsCount\" in section [S] is not a valid integer"},
        {"[S]\nFontsCount=99999999\n", "key \"FontsCount\""},
        {"[S]\nFontsCount=-1\n", "key \"FontsCount\""},
        {"[S]\nParasCount=1\nParaAlignment0=9\n", "key \"ParaAlignment0\" in section [S] is out "
                                                  "of range (0 to 4)"},
        {"[S]\nUnits=2\n", "key \"Units\""},
        {"[S]\nFontsCount=1\nFontCharset0=300\n", "key \"FontCharset0\""},
        {"[S]\nFontsCount=1\nFontJump0=Yes\nFontJumpCursor0=40000\n", "key \"FontJumpCursor0\""},
        {"[S]\nListCount=1\nListLevelsCount0=1\nList0LvlFormatStringW0=ABC\n",
         "key \"List0LvlFormatStringW0\""},
        {"[S]\nListCount=1\nListLevelsCount0=1\nList0LvlFont0=Arial,big\n",
         "key \"List0LvlFont0\""},
        {"[S]\nParasCount=1\nParaTabTabCount0=5000\n", "key \"ParaTabTabCount0\""},
        {"[S]\nSTItemCount=1\nST0Kind=3\n", "key \"ST0Kind\""},
        {"[S]\nListCount=3\nListLevelsCount0=40\nListLevelsCount1=40\n",
         "key \"ListLevelsCount1\""},
        {"[S]\nFontsCount=2\n[S", "line 3"},
    };
    std::mt19937 random(7);
    // One filled sheet goes through all the cases. A style lost or changed by one bad file would
    // show in the comparison right after it.
    TVDStyle sheet(nullptr);
    test::FillRandomStyleSheet(sheet, random);
    const std::vector<std::string> before = DumpStyleSheet(sheet);
    const UnicodeString file = FFolder.File("bad.ini");
    const std::string fileName = rtl::Utf16ToUtf8(file);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Content);
        wbtest::WriteFileBytes(FFolder / "bad.ini", c.Content);
        const std::string message = Message([&] { sheet.LoadINI(file, u"S"); });
        EXPECT_NE(message.find(c.Needle), std::string::npos) << message;
        EXPECT_NE(message.find(fileName), std::string::npos) << message;
        ExpectSameLines(before, DumpStyleSheet(sheet));
    }
}

TEST_F(VDStyleFiles, BadRegistryValuesAreRefused) {
    std::mt19937 random(8);
    TVDStyle sheet(nullptr);
    test::FillRandomStyleSheet(sheet, random);
    sheet.SaveReg(u"Software\\Test\\Bad");
    const std::vector<std::string> before = DumpStyleSheet(sheet);
    {
        // The block destroys this object before LoadReg opens the same key. Only one value of a
        // properly saved sheet is spoiled, so the refusal must come from that value.
        rtl::TRegistryIniFile reg(u"Software\\Test\\Bad");
        reg.WriteString(u"VDStyle", u"ParaLeftIndent0", u"wide");
    }
    const std::string message = Message([&] { sheet.LoadReg(u"Software\\Test\\Bad"); });
    EXPECT_NE(message.find("key \"ParaLeftIndent0\" in section [VDStyle]"), std::string::npos)
        << message;
    EXPECT_NE(message.find("Software\\Test\\Bad"), std::string::npos) << message;
    ExpectSameLines(before, DumpStyleSheet(sheet));
    // Nothing was ever saved under this key, so it stands for the missing section of a file, and
    // the message says the same.
    EXPECT_NE(Message([&] { sheet.LoadReg(u"Software\\Test\\Nothing"); }).find("not found"),
              std::string::npos);
}

TEST_F(VDStyleFiles, BadTemplateFilesAreRefused) {
    struct TCase {
        const char *Content;
        const char *Needle;
    };
    // The section name is fixed here, unlike in the INI files where the caller passes it. The
    // first case is an empty file, which counts as a missing section and not as an empty
    // collection.
    const TCase cases[] = {
        {"", "section [Styles] not found"},
        {"[Styles]\nSTItemCount=x\n", "key \"STItemCount\""},
        {"[Styles]\nSTItemCount=100000\n", "key \"STItemCount\""},
        {"[Styles]\nSTItemCount=1\nUnits=7\n", "key \"Units\""},
        {"[Styles]\nSTItemCount=1\nST0ParaLSType=4\n", "key \"ST0ParaLSType\""},
        {"[Styles]\nSTItemCount=1\nST0FontScript=-1\n", "key \"ST0FontScript\""},
        {"[Styles", "line 1"},
    };
    std::mt19937 random(9);
    TVDStyleTemplateCollection templates(nullptr);
    test::FillRandomTemplates(templates, random);
    const std::vector<std::string> before = DumpTemplates(templates);
    const UnicodeString file = FFolder.File("bad.vdst");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Content);
        wbtest::WriteFileBytes(FFolder / "bad.vdst", c.Content);
        // LoadVDST throws and gives the message, while LoadFromVDST answers false for the same
        // file. The comparison after both calls shows that neither changed the templates.
        const std::string message = Message([&] { templates.LoadVDST(file, vdstuPixels); });
        EXPECT_NE(message.find(c.Needle), std::string::npos) << message;
        EXPECT_NE(message.find(rtl::Utf16ToUtf8(file)), std::string::npos) << message;
        EXPECT_FALSE(templates.LoadFromVDST(file, vdstuPixels));
        ExpectSameLines(before, DumpTemplates(templates));
    }
    EXPECT_FALSE(templates.LoadFromVDST(FFolder.File("absent.vdst"), vdstuPixels));
    ExpectSameLines(before, DumpTemplates(templates));
}
