// Tests of loading "base.info", reading and scoring "Result.txt", the messages a user can cause
// and the reset state after each of them.
#include "app/core/UWorkbenchData.h"

#include "WorkbenchFixture.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <map>

namespace workbench {
namespace {

using namespace workbench::testing;

// The four-ECG database most tests use.
std::vector<UnicodeString> SmallDatabase() {
    // Together the four ECGs give the counts in SmallReferenceCounts: code 1 is in E1 and E2, code
    // 4 in E1 and E4, codes 2, 22 and 30 in one ECG each. E3 has no codes, so tests can see an ECG
    // where any computed code is a false positive.
    return {BaseInfoLine(u"E1", {1, 4}), BaseInfoLine(u"E2", {1, 22}), BaseInfoLine(u"E3", {}),
            BaseInfoLine(u"E4", {2, 4, 30})};
}

// googletest builds a new fixture object for each test, so each test starts with its own folder
// and an empty Data. Within one test both live on: the helpers overwrite the same two files, and
// tests load or reload repeatedly to see what an earlier state leaves behind.
class WorkbenchData : public ::testing::Test {
protected:
    // A fatal assertion needs a function returning void, which is why the load result is checked
    // here and not returned. When it fails it leaves only this helper; the calling test goes on
    // with its next line.
    void LoadDatabase(const std::vector<UnicodeString> &lines,
                      TFileEncoding encoding = TFileEncoding::feAnsi) {
        WriteLines(Folder.Path() / "base.info", lines, encoding);
        const TLoadResult result = Data.LoadReferenceDatabase(Folder.Name());
        ASSERT_TRUE(result.Ok) << rtl::Utf16ToUtf8(result.Message);
    }
    // Hands the outcome back unchecked, because many tests expect a failure here. Tests that need
    // a scored state first assert rsScored on the returned status themselves.
    TResultOutcome Reload(const std::vector<UnicodeString> &lines,
                          TFileEncoding encoding = TFileEncoding::feAnsi) {
        WriteLines(Folder.Path() / "Result.txt", lines, encoding);
        return Data.ReloadResult(ResultPath());
    }
    // The reference codes of the named ECG (which must exist).
    TCodeList Reference(const UnicodeString &name) const {
        // This function returns a value, so a fatal assertion can't be used. A missing name is
        // recorded as a failure and yields an empty list, which keeps -1 from being used as an
        // index.
        const int32_t index = Data.IndexOfEcg(name);
        EXPECT_GE(index, 0) << rtl::Utf16ToUtf8(name);
        return index < 0 ? TCodeList{} : Data.GetReferenceCodes(index);
    }
    UnicodeString ResultPath() const { return Folder.File("Result.txt"); }
    UnicodeString BaseInfoPath() const { return Folder.File("base.info"); }

    // Every code's counters, compared whole; codes not listed expect zeros with the given
    // number of true negatives.
    void ExpectCounters(const std::map<int32_t, TCodeCounters> &expected, int32_t defaultTN) {
        // All codes are visited, not just the listed ones, so a counter that was raised for the
        // wrong code also fails the test.
        for (int32_t c = MinDiagCode; c <= MaxDiagCode; ++c) {
            const auto it = expected.find(c);
            // A code that neither the database nor the result file mentions is a true negative for
            // every ECG, so its default is the number of ECGs: 4 for the small database.
            const TCodeCounters want =
                it != expected.end() ? it->second : TCodeCounters{0, 0, 0, 0, 0, defaultTN};
            EXPECT_EQ(Data.GetDiaStat()[c], want) << "code " << c;
        }
    }
    // The reset state: reference counts kept, counters 1 to 5 zero, no results.
    void ExpectResetState(const std::map<int32_t, int32_t> &referenceCounts) {
        // The reset state differs from a scored result without codes: true negatives are 0 here
        // too, not the number of ECGs, so ExpectCounters can't be used to check it.
        EXPECT_FALSE(Data.IsScored());
        EXPECT_TRUE(Data.GetResultBook().empty());
        for (int32_t c = MinDiagCode; c <= MaxDiagCode; ++c) {
            const auto it = referenceCounts.find(c);
            const TCodeCounters want = {
                it != referenceCounts.end() ? it->second : 0, 0, 0, 0, 0, 0};
            EXPECT_EQ(Data.GetDiaStat()[c], want) << "code " << c;
        }
        // Names come from the database book, so after a failed load, when the book is empty, this
        // loop checks nothing and the book itself has to be tested by the caller.
        for (const UnicodeString &name : Data.GetDBBook()) {
            EXPECT_EQ(Data.GetResultCodes(Data.IndexOfEcg(name)), TCodeList{});
            EXPECT_EQ(Data.ResultCodesText(name), u"");
            EXPECT_EQ(Data.ResultDescriptionsText(name), u"");
        }
    }
    // Must agree with SmallDatabase(): changing a code there changes these counts and
    // SmallCounters as well.
    const std::map<int32_t, int32_t> SmallReferenceCounts = {
        {1, 2}, {2, 1}, {4, 2}, {22, 1}, {30, 1}};

    TTempFolder Folder;
    TWorkbenchData Data;
};

// ---------------------------------------------------------------------------------------------
// Reference database

TEST(BaseInfoKey, DerivedFromSeed) {
    // "KELVORATHIN" shifted right by 1 (even positions) and 2 (odd positions).
    const TBaseInfoKey expected = {75 >> 1, 69 >> 2, 76 >> 1, 86 >> 2, 79 >> 1, 82 >> 2,
                                   65 >> 1, 84 >> 2, 72 >> 1, 73 >> 2, 78 >> 1};
    // Positions count from zero, so the first letter, 75, is shifted by 1 to 37 and the second,
    // 69, by 2 to 17. The shifts are spelled out so that the expected key doesn't depend on the
    // function being tested.
    EXPECT_EQ(MakeBaseInfoKey(), expected);
}

TEST_F(WorkbenchData, LoadsNamesCodesAndReferenceCounts) {
    LoadDatabase(SmallDatabase());
    EXPECT_TRUE(Data.IsDatabaseLoaded());
    EXPECT_EQ(Data.GetDBBook(), (TNameBook{u"E1", u"E2", u"E3", u"E4"}));
    EXPECT_EQ(Data.GetDBCount(), 4);
    EXPECT_EQ(Reference(u"E1"), (TCodeList{1, 4}));
    EXPECT_EQ(Reference(u"E3"), TCodeList{});
    EXPECT_EQ(Reference(u"E4"), (TCodeList{2, 4, 30}));
    // A freshly loaded database is in the same state as one whose results were dropped: reference
    // counts filled in, everything else zero.
    ExpectResetState(SmallReferenceCounts);
}

TEST_F(WorkbenchData, ReferenceLineEdgeCases) {
    // Used for the GAPS line, which cuts it in two. An 11-byte payload takes 15 Base64 characters
    // and one "="; the pieces of 5 and 10 characters leave that "=" out, so decoding must manage
    // without padding.
    const UnicodeString payload = Payload({5, 6});
    // A line holds the name in characters 1 to 10, an ignored part in 11 to 15 and the payload
    // from 16 on. Each entry below moves or damages one of these parts and must still load.
    LoadDatabase({
        BaseInfoLine(u"ZERO", {}),                  // all 11 bytes decode to 0
        BaseInfoLine(u"TWICE", {3, 7, 3, 0, 7, 3}), // repeats enter once, order kept
        BaseInfoLine(u"FILL1", {8}, u"12345"),      // characters 11 to 15 are ignored
        BaseInfoLine(u"FILL2", {8}, u"A/+=="),      // ...even when they look like Base64
        u"  TEN     ",                              // exactly 10 characters: no payload
        u"  SHORT",                                 // shorter than 10: the trimmed text
        LineHead(u"GAPS") + payload.substr(0, 5) + u" \t=" + payload.substr(5, 10), // skipped
        UnicodeString(u"1234567890ABCDE") + Payload({6}), // a name of exactly 10 characters
    });
    EXPECT_EQ(Reference(u"ZERO"), TCodeList{});
    // The 0 between the codes adds nothing, and the later 3, 7 and 3 are already in the list.
    EXPECT_EQ(Reference(u"TWICE"), (TCodeList{3, 7}));
    EXPECT_EQ(Reference(u"FILL1"), TCodeList{8});
    EXPECT_EQ(Reference(u"FILL2"), TCodeList{8});
    EXPECT_EQ(Reference(u"TEN"), TCodeList{});
    // Reference() also fails when the name isn't found, so these lookups prove that the blanks
    // around TEN and SHORT were trimmed.
    EXPECT_EQ(Reference(u"SHORT"), TCodeList{});
    EXPECT_EQ(Reference(u"GAPS"), (TCodeList{5, 6}));
    EXPECT_GE(Data.IndexOfEcg(u"1234567890"), 0);
    EXPECT_EQ(Data.GetDBCount(), 8);
    // TWICE names code 3 three times and still counts as one ECG. Code 8 below reaches 2 because
    // two different ECGs, FILL1 and FILL2, have it.
    EXPECT_EQ(Data.GetDiaStat()[3][ciReference], 1);
    EXPECT_EQ(Data.GetDiaStat()[7][ciReference], 1);
    EXPECT_EQ(Data.GetDiaStat()[8][ciReference], 2);
}

// The Cyrillic name makes a wrongly chosen encoding visible, since plain Latin names have the same
// bytes in ANSI and UTF-8.
TEST_F(WorkbenchData, ReadsEveryTextEncoding) {
    const std::vector<UnicodeString> lines = {BaseInfoLine(U("ЭКГ_1"), {28}),
                                              BaseInfoLine(u"E2", {29})};
    for (const TFileEncoding encoding :
         {TFileEncoding::feAnsi, TFileEncoding::feUtf8Bom, TFileEncoding::feUtf16Bom}) {
        LoadDatabase(lines, encoding);
        EXPECT_EQ(Data.GetDBBook(), (TNameBook{U("ЭКГ_1"), u"E2"}));
        EXPECT_EQ(Reference(U("ЭКГ_1")), TCodeList{28});
        // Every pass loads into the same Data. If a load added to the old counts instead of
        // replacing them, this would be 2 on the second pass and 3 on the third.
        EXPECT_EQ(Data.GetDiaStat()[29][ciReference], 1);
    }
}

TEST_F(WorkbenchData, ShortPayloadBytesMeanNoCode) {
    // Three bytes only: codes 12 and 14, then nothing; the missing bytes must not repeat the
    // last decoded byte or turn into codes of their own.
    LoadDatabase({LineHead(u"SHORT") + Payload({12, 14, 0}, 3), LineHead(u"EMPTY"),
                  LineHead(u"ONE") + Payload({21}, 1)});
    EXPECT_EQ(Reference(u"SHORT"), (TCodeList{12, 14}));
    // A line that ends right after its 15-character head is a valid ECG without codes, not an
    // error.
    EXPECT_EQ(Reference(u"EMPTY"), TCodeList{});
    EXPECT_EQ(Reference(u"ONE"), TCodeList{21});
    EXPECT_EQ(Data.GetDiaStat()[12][ciReference], 1);
    EXPECT_EQ(Data.GetDiaStat()[21][ciReference], 1);
}

TEST_F(WorkbenchData, BlankLinesAreSkipped) {
    // Lines with nothing but blanks and tabs are skipped as well as empty ones; otherwise they
    // would enter the book as ECGs with an empty name.
    LoadDatabase({u"", BaseInfoLine(u"E1", {1}), u"   \t ", BaseInfoLine(u"E2", {2}), u""});
    EXPECT_EQ(Data.GetDBBook(), (TNameBook{u"E1", u"E2"}));
    EXPECT_EQ(Data.GetDBCount(), 2);
}

TEST_F(WorkbenchData, StartupFailureNamesPathAndReasonAndKeepsNothing) {
    const UnicodeString head = U("Не удалось загрузить эталонную базу ЭКГ.\r");
    struct Case {
        const char *title;
        std::vector<UnicodeString> lines;
        UnicodeString reason;
    };
    const std::vector<Case> cases = {
        {"repeated name",
         {BaseInfoLine(u"E1", {1}), u"", BaseInfoLine(u"E1", {2})},
         U("Строка 3: ЭКГ E1 указана повторно.")},
        {"code above 30",
         {BaseInfoLine(u"E1", {1}), BaseInfoLine(u"E2", {2, 31})},
         U("Строка 2: код 31 ЭКГ E2 вне диапазона от 1 до 30.")},
        {"code 255",
         {BaseInfoLine(u"E9", {255})},
         U("Строка 1: код 255 ЭКГ E9 вне диапазона от 1 до 30.")},
        // Mended: the decoder skipped every character outside Base64, so garbage gave no codes.
        {"payload of garbage",
         {BaseInfoLine(u"E1", {1}), LineHead(u"E2") + u"!!!!#$%&*-_.,;"},
         U("Строка 2: данные ЭКГ E2 не являются текстом Base64.")},
        {"Cyrillic payload",
         {LineHead(u"E1") + u"ЖЖЖЖ"},
         U("Строка 1: данные ЭКГ E1 не являются текстом Base64.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // A good database is loaded before each bad one, so the checks below show that a failed
        // load also drops what was there before, rather than keeping the old ECGs.
        LoadDatabase(SmallDatabase());
        WriteLines(Folder.Path() / "base.info", c.lines);
        const TLoadResult result = Data.LoadReferenceDatabase(Folder.Name());
        EXPECT_FALSE(result.Ok);
        // Parts of the message are separated by a bare "\r", and the path is that of the file, not
        // of the folder.
        EXPECT_EQ(result.Message, head + BaseInfoPath() + u"\r" + c.reason);
        EXPECT_FALSE(Data.IsDatabaseLoaded());
        EXPECT_TRUE(Data.GetDBBook().empty());
        // E1 was in the database loaded just before and, in several cases, also on a valid first
        // line of the bad file. Neither may survive.
        EXPECT_EQ(Data.IndexOfEcg(u"E1"), -1);
        ExpectResetState({});
    }
}

TEST_F(WorkbenchData, MissingFolderOrFileIsReported) {
    const UnicodeString head = U("Не удалось загрузить эталонную базу ЭКГ.\r");
    // The folder is reported exactly as it was passed, with its trailing separator, so the
    // separator is part of the expected text.
    const UnicodeString missingFolder = Folder.File("nowhere") + u"/";
    TLoadResult result = Data.LoadReferenceDatabase(missingFolder);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, head + missingFolder + U("\rПапка не найдена."));

    // Now the folder exists but nothing has written base.info into it, which leads to the second
    // reason and to the path of the file in place of the folder's.
    result = Data.LoadReferenceDatabase(Folder.Name());
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message,
              head + BaseInfoPath() + U("\rФайл не найден или не может быть открыт."));
    EXPECT_FALSE(Data.IsDatabaseLoaded());
}

TEST_F(WorkbenchData, FolderWithoutTrailingSeparator) {
    WriteLines(Folder.Path() / "base.info", SmallDatabase());
    // The loader has to add the separator itself; simply joining the two would give a name like
    // "folderbase.info" and the file would not be found.
    EXPECT_TRUE(Data.LoadReferenceDatabase(rtl::Utf8ToUtf16(Folder.Path().string())).Ok);
    EXPECT_EQ(Data.GetDBCount(), 4);
}

// ---------------------------------------------------------------------------------------------
// Scoring

struct ScoringCase {
    const char *title;
    std::vector<UnicodeString> database;
    std::vector<UnicodeString> result;
    // Equals the number of ECGs in the database, as a code used nowhere is a true negative for
    // each of them.
    int32_t defaultTN;
    // For a valid row, reference = TP + missed, computed = TP + FP, and TP + FP + missed + TN =
    // the number of ECGs. For example {2, 1, 1, 0, 1, 2} gives 1 + 0 + 1 + 2 = 4.
    std::map<int32_t, TCodeCounters> counters; // reference, computed, TP, FP, missed, TN
};

// Inherits the helpers and the fresh folder and Data of the fixture; each ScoringCase runs as a
// test of its own.
class Scoring : public WorkbenchData, public ::testing::WithParamInterface<ScoringCase> {};

TEST_P(Scoring, CountsEveryCounter) {
    const ScoringCase &c = GetParam();
    LoadDatabase(c.database);
    const TResultOutcome outcome = Reload(c.result);
    // Fatal, because after a refused file the counters are in the reset state and comparing them
    // would only add thirty misleading failures.
    ASSERT_EQ(outcome.Status, TResultStatus::rsScored) << rtl::Utf16ToUtf8(outcome.Message);
    EXPECT_TRUE(outcome.FileRead);
    EXPECT_EQ(outcome.Message, u"");
    EXPECT_TRUE(Data.IsScored());
    ExpectCounters(c.counters, c.defaultTN);
}

// Worked out from E1 {1, 4}, E2 {1, 23}, E3 {9}, E4 {2, 28} against SmallDatabase(). Code 4
// belongs to E1 and E4 but is computed for E1 only: one true positive, one missed, and E2 and E3
// are true negatives. In E2, 23 in place of 22 makes 23 a false positive and 22 a missed code.
const std::map<int32_t, TCodeCounters> SmallCounters = {
    {1, {2, 2, 2, 0, 0, 2}},  {2, {1, 1, 1, 0, 0, 3}},  {4, {2, 1, 1, 0, 1, 2}},
    {9, {0, 1, 0, 1, 0, 3}},  {22, {1, 0, 0, 0, 1, 3}}, {23, {0, 1, 0, 1, 0, 3}},
    {28, {0, 1, 0, 1, 0, 3}}, {30, {1, 0, 0, 0, 1, 3}},
};

// The second case shuffles lines and codes and expects the same counters, so ECGs are matched by
// name and codes regardless of order. In the third, A's line is cut to 12 characters and is read
// as an ECG without codes, so its 3 and 5 are missed. In the fourth, "015" is read in pairs as
// "01" and "5". In the last, an empty file is scored because the database is empty too; with ECGs
// loaded, an empty file is refused.
INSTANTIATE_TEST_SUITE_P(
    WorkbenchData, Scoring,
    ::testing::Values(ScoringCase{"database order",
                                  SmallDatabase(),
                                  {ResultLine(u"E1", {1, 4}), ResultLine(u"E2", {1, 23}),
                                   ResultLine(u"E3", {9}), ResultLine(u"E4", {2, 28})},
                                  4,
                                  SmallCounters},
                      ScoringCase{"another order, blank lines",
                                  SmallDatabase(),
                                  {u"", ResultLine(u"E4", {28, 2}), ResultLine(u"E3", {9}), u"  ",
                                   ResultLine(u"E1", {4, 1}), ResultLine(u"E2", {23, 1})},
                                  4,
                                  SmallCounters},
                      ScoringCase{"ECG without codes: its reference codes are missed",
                                  {BaseInfoLine(u"A", {3, 5}), BaseInfoLine(u"B", {3})},
                                  {LineHead(u"A").substr(0, 12), ResultLine(u"B", {3})},
                                  2,
                                  {{3, {2, 1, 1, 0, 1, 0}}, {5, {1, 0, 0, 0, 1, 1}}}},
                      ScoringCase{"odd code text ends with a one-digit code",
                                  {BaseInfoLine(u"A", {1, 5})},
                                  {LineHead(u"A") + u"015"},
                                  1,
                                  {{1, {1, 1, 1, 0, 0, 0}}, {5, {1, 1, 1, 0, 0, 0}}}},
                      ScoringCase{"empty database, empty file", {}, {}, 0, {}}),
    [](const ::testing::TestParamInfo<ScoringCase> &info) {
        // googletest accepts only letters, digits and underscores in these names, and they must be
        // unique. The titles contain blanks and punctuation, so the index is used: Case0, Case1
        // and so on.
        std::string name = "Case";
        name += std::to_string(info.index);
        return name;
    });

TEST_F(WorkbenchData, RepeatedCodeCountsOncePerEcg) {
    LoadDatabase({BaseInfoLine(u"A", {2}), BaseInfoLine(u"B", {})});
    ASSERT_EQ(Reload({ResultLine(u"A", {2, 2, 2}), ResultLine(u"B", {5, 5})}).Status,
              TResultStatus::rsScored);
    // Counted twice, code 5 would give 2 false positives and -1 true negatives among 2 ECGs,
    // and code 2 a sensitivity of 300 %.
    EXPECT_EQ(Data.GetDiaStat()[2], (TCodeCounters{1, 1, 1, 0, 0, 1}));
    // B computes code 5 without having it in the database: one false positive, while A is the one
    // true negative. 1 + 1 = 2 ECGs.
    EXPECT_EQ(Data.GetDiaStat()[5], (TCodeCounters{0, 1, 0, 1, 0, 1}));
    // The texts still list each code as often as the line does.
    EXPECT_EQ(Data.ResultCodesText(u"A"), u"2, 2, 2");
    EXPECT_EQ(Data.ResultDescriptionsText(u"A"), U("Тахикардия, Тахикардия, Тахикардия"));
    EXPECT_EQ(Data.ResultCodesText(u"B"), u"5, 5");
    // Repeats stay in the stored list, unlike the reference codes, which enter once. Removing them
    // is part of the counting, so code that reads this list must expect duplicates.
    EXPECT_EQ(Data.GetResultCodes(Data.IndexOfEcg(u"A")), (TCodeList{2, 2, 2}));
}

TEST_F(WorkbenchData, PerEcgTexts) {
    LoadDatabase(SmallDatabase());
    ASSERT_EQ(Reload({ResultLine(u"E1", {1, 4}), ResultLine(u"E2", {9, 1, 13, 25, 10}),
                      ResultLine(u"E3", {9}), ResultLine(u"E4", {})})
                  .Status,
              TResultStatus::rsScored);
    EXPECT_EQ(Data.ResultCodesText(u"E1"), u"1, 4");
    // The description of code 4 contains a comma itself, so two codes give three comma-separated
    // pieces here. The text can't be split back into codes.
    EXPECT_EQ(Data.ResultDescriptionsText(u"E1"),
              U("Синусовый ритм, Фибриляция, трепетание предсердий"));
    // Codes without a description are counted but left out of the descriptions.
    EXPECT_EQ(Data.ResultCodesText(u"E2"), u"9, 1, 13, 25, 10");
    EXPECT_EQ(Data.ResultDescriptionsText(u"E2"), U("Синусовый ритм"));
    // Code 13 has no description and is absent from E2's text, yet it is counted as a false
    // positive.
    EXPECT_EQ(Data.GetDiaStat()[13][ciFalsePositive], 1);
    EXPECT_EQ(Data.ResultCodesText(u"E3"), u"9");
    // Code 9 has no description, so this text is empty although the ECG has a result code. An
    // empty description text doesn't mean that no code was computed.
    EXPECT_EQ(Data.ResultDescriptionsText(u"E3"), u"");
    EXPECT_EQ(Data.ResultCodesText(u"E4"), u"");
    EXPECT_EQ(Data.GetResultBook(), (TNameBook{u"E1", u"E2", u"E3", u"E4"}));
}

TEST_F(WorkbenchData, ReloadGivesTheSameFiguresAndKeepsTheDatabase) {
    LoadDatabase(SmallDatabase());
    const std::vector<UnicodeString> lines = {ResultLine(u"E1", {1, 4}), ResultLine(u"E2", {1, 23}),
                                              ResultLine(u"E3", {9}), ResultLine(u"E4", {2, 28})};
    ASSERT_EQ(Reload(lines).Status, TResultStatus::rsScored);
    // The second pass writes the same lines in UTF-16, so the figures must depend neither on the
    // encoding nor on the pass before. Adding up would give 4 computed for code 1, not 2.
    ASSERT_EQ(Reload(lines, TFileEncoding::feUtf16Bom).Status, TResultStatus::rsScored);
    ExpectCounters(SmallCounters, 4);
    EXPECT_EQ(Data.GetDBCount(), 4);
}

// ---------------------------------------------------------------------------------------------
// Messages and the reset state

TEST_F(WorkbenchData, EmptyPathOnlyResets) {
    LoadDatabase(SmallDatabase());
    ASSERT_EQ(Reload({ResultLine(u"E1", {1}), ResultLine(u"E2", {}), ResultLine(u"E3", {}),
                      ResultLine(u"E4", {})})
                  .Status,
              TResultStatus::rsScored);
    // An empty path is not an error: there is no message, but the results scored above must still
    // be dropped.
    const TResultOutcome outcome = Data.ReloadResult(u"");
    EXPECT_EQ(outcome.Status, TResultStatus::rsNoPath);
    EXPECT_EQ(outcome.Message, u"");
    EXPECT_FALSE(outcome.FileRead);
    ExpectResetState(SmallReferenceCounts);
}

TEST_F(WorkbenchData, UnreadableFileMessage) {
    LoadDatabase(SmallDatabase());
    // The folder "missing" doesn't exist either, and the Cyrillic file name has to come through
    // unchanged in the message.
    const UnicodeString path = Folder.File("missing") + U("/Результат.txt");
    const TResultOutcome outcome = Data.ReloadResult(path);
    EXPECT_EQ(outcome.Status, TResultStatus::rsUnreadable);
    EXPECT_FALSE(outcome.FileRead);
    EXPECT_EQ(outcome.Message, U("Файл ") + path + U(" не найден или не может быть открыт."));
    ExpectResetState(SmallReferenceCounts);
}

TEST_F(WorkbenchData, NameMismatchMessages) {
    const UnicodeString head = U("Ошибка.\rКоличество ЭКГ в исходной базе не совпадает\r"
                                 "с количеством строк в файле Result.txt");
    struct Case {
        const char *title;
        std::vector<UnicodeString> lines;
        UnicodeString message;
    };
    // Missing names are listed in database order and superfluous ones in file order, so Z2 comes
    // before Z1. Each name is followed by a blank, and a section without names is left out with
    // its heading. The first case has four lines for four ECGs: names are compared, not just the
    // number of lines.
    const std::vector<Case> cases = {
        {"one fewer, one more",
         {ResultLine(u"E1", {1}), ResultLine(u"X9", {1}), ResultLine(u"E3", {}),
          ResultLine(u"E4", {})},
         head + U("\rне хватает:\rE2 \rлишние:\rX9 ")},
        {"missing only", {ResultLine(u"E3", {})}, head + U("\rне хватает:\rE1 E2 E4 ")},
        {"superfluous only",
         {ResultLine(u"E1", {}), ResultLine(u"E2", {}), ResultLine(u"E3", {}),
          ResultLine(u"E4", {}), ResultLine(u"Z2", {}), ResultLine(u"Z1", {})},
         head + U("\rлишние:\rZ2 Z1 ")},
    };
    LoadDatabase(SmallDatabase());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Scoring a good file before each case gives the reset something to clear; without it,
        // results left over from an earlier file would go unnoticed.
        ASSERT_EQ(Reload({ResultLine(u"E1", {1}), ResultLine(u"E2", {}), ResultLine(u"E3", {}),
                          ResultLine(u"E4", {})})
                      .Status,
                  TResultStatus::rsScored);
        const TResultOutcome outcome = Reload(c.lines);
        EXPECT_EQ(outcome.Status, TResultStatus::rsNameMismatch);
        // The file was read to its end and only then refused, so FileRead is true here, unlike for
        // an empty path or an unreadable file.
        EXPECT_TRUE(outcome.FileRead);
        EXPECT_EQ(outcome.Message, c.message);
        ExpectResetState(SmallReferenceCounts);
    }
}

// A message box listed every name: a result file of millions of foreign names made a text of
// tens of megabytes. Twenty names are shown, then how many more there are.
TEST_F(WorkbenchData, NameMismatchShowsTwentyNamesThenHowManyMore) {
    std::vector<UnicodeString> base, result;
    UnicodeString missing, superfluous;
    // 25 missing names leave 25 - 20 = 5 unnamed, and the 23 superfluous ones below leave 3. The
    // two lists have separate limits. The expected texts stop growing after the twentieth name but
    // keep its trailing blank, which precedes the "how many more" part.
    for (int i = 1; i <= 25; ++i) {
        const UnicodeString name = UnicodeString(u"E").append(rtl::IntToStr(i));
        base.push_back(BaseInfoLine(name, {1}));
        missing += i <= 20 ? name + u" " : UnicodeString();
    }
    for (int i = 1; i <= 23; ++i) {
        const UnicodeString name = UnicodeString(u"X").append(rtl::IntToStr(i));
        result.push_back(ResultLine(name, {}));
        superfluous += i <= 20 ? name + u" " : UnicodeString();
    }
    LoadDatabase(base);
    const TResultOutcome outcome = Reload(result);
    EXPECT_EQ(outcome.Status, TResultStatus::rsNameMismatch);
    EXPECT_EQ(outcome.Message, U("Ошибка.\rКоличество ЭКГ в исходной базе не совпадает\r"
                                 "с количеством строк в файле Result.txt\rне хватает:\r") +
                                   missing + U("и еще 5\rлишние:\r") + superfluous + U("и еще 3"));
}

// A name the database lacks is checked for repeats too, and the first bad line in the file
// is the one named, whichever kind of fault it has.
TEST_F(WorkbenchData, TheFirstBadLineIsNamedAlsoForARepeatedForeignName) {
    LoadDatabase(SmallDatabase());
    struct Case {
        const char *title;
        std::vector<UnicodeString> lines;
        UnicodeString reason;
    };
    const std::vector<Case> cases = {
        {"foreign name repeated",
         {ResultLine(u"X1", {}), ResultLine(u"E1", {}), ResultLine(u"X2", {}),
          ResultLine(u"X1", {3})},
         U("Строка 4: ЭКГ X1 указана повторно.")},
        {"foreign repeat before a bad code",
         {ResultLine(u"X1", {}), ResultLine(u"X1", {}), LineHead(u"E2") + u"7x"},
         U("Строка 2: ЭКГ X1 указана повторно.")},
        {"bad code before a foreign repeat",
         {ResultLine(u"X1", {}), LineHead(u"E2") + u"7x", ResultLine(u"X1", {})},
         U("Строка 2: код «7x» не является числом.")},
        {"database repeat before a foreign one",
         {ResultLine(u"E1", {}), ResultLine(u"X1", {}), ResultLine(u"E1", {}),
          ResultLine(u"X1", {})},
         U("Строка 3: ЭКГ E1 указана повторно.")},
        {"the earliest of two foreign repeats",
         {ResultLine(u"X2", {}), ResultLine(u"X1", {}), ResultLine(u"X1", {}),
          ResultLine(u"X2", {})},
         U("Строка 3: ЭКГ X1 указана повторно.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const TResultOutcome outcome = Reload(c.lines);
        EXPECT_EQ(outcome.Status, TResultStatus::rsInvalidLine);
        EXPECT_EQ(outcome.Message, U("Ошибка в файле ") + ResultPath() + u"\r" + c.reason);
        ExpectResetState(SmallReferenceCounts);
    }
}

TEST_F(WorkbenchData, InvalidResultFileResetsWithLineMessage) {
    struct Case {
        const char *title;
        UnicodeString badLine;
        UnicodeString reason;
    };
    // Code text is cut into pairs from the left, and the reason quotes the pair as written: "010a"
    // gives a good "01" and a bad "0a", "010" gives "01" and "0", and "00" is not shortened to
    // "0". Two blanks after the head are refused although a bare head is valid. The head has 15
    // characters, so 15 + 1010 = 1025 is the shortest line over the limit of 1024.
    const std::vector<Case> cases = {
        {"letter", LineHead(u"E3") + u"010a", U("Строка 4: код «0a» не является числом.")},
        {"sign", LineHead(u"E3") + u"-1", U("Строка 4: код «-1» не является числом.")},
        {"blank inside", LineHead(u"E3") + u"01 2", U("Строка 4: код « 2» не является числом.")},
        {"code 31", LineHead(u"E3") + u"0131", U("Строка 4: код 31 вне диапазона от 1 до 30.")},
        {"code 00", LineHead(u"E3") + u"00", U("Строка 4: код 00 вне диапазона от 1 до 30.")},
        {"code 0 at the end", LineHead(u"E3") + u"010",
         U("Строка 4: код 0 вне диапазона от 1 до 30.")},
        {"blanks after codes", LineHead(u"E3") + u"0102  ", U("Строка 4: пробелы после кодов.")},
        {"only blanks", LineHead(u"E3") + u"  ", U("Строка 4: пробелы после кодов.")},
        {"repeated name", ResultLine(u"E1", {2}), U("Строка 4: ЭКГ E1 указана повторно.")},
        {"binary data", LineHead(u"E3") + u"01" + UnicodeString(1, u'\0') + u"\x1F",
         U("Строка 4: двоичные данные: это не текстовый файл результатов.")},
        // Mended: a line of millions of codes was held whole, scored and then shown.
        {"one character more than a line holds", LineHead(u"E3") + UnicodeString(1010, u'1'),
         U("Строка 4: строка длиннее 1024 знаков: это не строка результатов.")},
        {"a line of a million codes", LineHead(u"E3") + UnicodeString(2000000, u'2'),
         U("Строка 4: строка длиннее 1024 знаков: это не строка результатов.")},
    };
    LoadDatabase(SmallDatabase());
    const std::vector<UnicodeString> good = {ResultLine(u"E1", {1}), ResultLine(u"E2", {}),
                                             ResultLine(u"E3", {}), ResultLine(u"E4", {})};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from a scored state, so the reset after the bad line is a real change.
        ASSERT_EQ(Reload(good).Status, TResultStatus::rsScored);
        // Line 3 is blank and still counts in the line numbers; line 5 would also be wrong.
        const TResultOutcome outcome = Reload({ResultLine(u"E1", {1}), ResultLine(u"E2", {}), u"",
                                               c.badLine, LineHead(u"E4") + u"xx"});
        EXPECT_EQ(outcome.Status, TResultStatus::rsInvalidLine);
        EXPECT_TRUE(outcome.FileRead);
        EXPECT_EQ(outcome.Message, U("Ошибка в файле ") + ResultPath() + u"\r" + c.reason);
        ExpectResetState(SmallReferenceCounts);
    }
}

// A recording chosen as "Result.txt" is not taken for a result file with blanks after its codes,
// and a file without a result line is not reported as one that lacks every ECG.
TEST_F(WorkbenchData, AFileThatIsNoResultFileSaysSo) {
    LoadDatabase(SmallDatabase());
    struct Case {
        const char *title;
        std::string bytes;
        UnicodeString reason;
    };
    // Eight characters and 248 blanks make 256, and the bytes with control characters follow on
    // the same line. That line also has blanks where codes belong, so the check for binary data
    // must take precedence over the one for blanks.
    std::string recording = "0       " + std::string(248, ' ');
    // The length 6 is passed because the bytes include zeros; read as a C string, the literal
    // would end after its first byte.
    recording += std::string("\x10\x00\xF0\xFF\x0A\x00", 6);
    // The two files without any result line get a reason without a line number, as there is no
    // line to name.
    const std::vector<Case> cases = {
        {"a recording", recording,
         U("Строка 1: двоичные данные: это не текстовый файл результатов.")},
        {"empty", "", U("файл не содержит ни одной строки результатов.")},
        {"blank lines only", "\r\n   \r\n\t\r\n",
         U("файл не содержит ни одной строки результатов.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // Binary mode keeps the bytes and line ends exactly as given. The stream is a temporary
        // that is closed at the end of this statement, so the file is complete before ReloadResult
        // opens it.
        std::ofstream(Folder.Path() / "Result.txt", std::ios::binary) << c.bytes;
        const TResultOutcome outcome = Data.ReloadResult(ResultPath());
        EXPECT_EQ(outcome.Status, TResultStatus::rsInvalidLine);
        EXPECT_EQ(outcome.Message, U("Ошибка в файле ") + ResultPath() + u"\r" + c.reason);
        ExpectResetState(SmallReferenceCounts);
    }
}

TEST_F(WorkbenchData, EveryCodeOnceFitsTheLongestResultLine) {
    LoadDatabase(SmallDatabase());
    TCodeList all;
    // Counting down shows that codes need not be in ascending order. Thirty codes of two digits
    // take 60 characters, 75 with the head.
    for (int32_t code = 30; code >= 1; --code) {
        all.push_back(code);
    }
    EXPECT_EQ(Reload({ResultLine(u"E1", all), ResultLine(u"E2", {}), ResultLine(u"E3", {}),
                      ResultLine(u"E4", {})})
                  .Status,
              TResultStatus::rsScored);
}

// Mended: a line that repeated codes past the 30 distinct ones was refused as too long, so
// a program that names a code once per episode could not be scored at all.
TEST_F(WorkbenchData, LinesRepeatingCodesAreScoredUpToTheLongestLineHeld) {
    struct Case {
        const char *title;
        UnicodeString codeText;
        UnicodeString codesShown; // the first codes of the row's text
        int32_t codeCount;        // the codes the row lists, repeats included
    };
    UnicodeString everyCodeTwice, sevenTimes32;
    for (int32_t round = 0; round < 2; ++round) {
        for (int32_t code = 1; code <= 30; ++code) {
            // The leading zero is needed because codes are read in pairs: without it, "1" and "2"
            // would be read as the single code 12.
            everyCodeTwice += (code < 10 ? u"0" : u"") + rtl::IntToStr(code);
        }
    }
    for (int32_t i = 0; i < 32; ++i) {
        sevenTimes32 += u"07";
    }
    // The last case fills the limit exactly: 15 characters of head, 1008 ones and a "2" make 1024.
    // The ones form 504 codes 11 and the "2" is a one-digit code at the end, 505 in all.
    const std::vector<Case> cases = {
        {"every code twice", everyCodeTwice, u"1, 2, 3", 60},
        {"one code 32 times", sevenTimes32, u"7, 7", 32},
        {"the longest line held", UnicodeString(1008, u'1') + u"2", u"11, 11", 505},
    };
    LoadDatabase(SmallDatabase());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_EQ(Reload({ResultLine(u"E1", {}), ResultLine(u"E2", {}), ResultLine(u"E3", {}),
                          LineHead(u"E4") + c.codeText})
                      .Status,
                  TResultStatus::rsScored);
        const UnicodeString text = Data.ResultCodesText(u"E4");
        EXPECT_TRUE(text.starts_with(c.codesShown)) << rtl::Utf16ToUtf8(text);
        // The codes are plain numbers joined by ", ", so there is one comma fewer than there are
        // codes: 59 commas for 60 codes.
        EXPECT_EQ(int32_t(std::count(text.begin(), text.end(), u',')) + 1, c.codeCount);
    }
    // Each code of the last line counts once for its ECG (code 11 and code 2).
    EXPECT_EQ(Data.GetDiaStat()[11][ciComputed], 1);
    EXPECT_EQ(Data.GetDiaStat()[2][ciComputed], 1);
}

TEST_F(WorkbenchData, LineErrorsComeBeforeTheNameCheck) {
    LoadDatabase(SmallDatabase());
    const TResultOutcome outcome = Reload({ResultLine(u"E1", {}), LineHead(u"E2") + u"99"});
    EXPECT_EQ(outcome.Status, TResultStatus::rsInvalidLine);
    EXPECT_EQ(outcome.Message, U("Ошибка в файле ") + ResultPath() +
                                   U("\rСтрока 2: код 99 вне диапазона от 1 до 30."));
}

TEST_F(WorkbenchData, ShortLinesCarryNoCodes) {
    LoadDatabase({BaseInfoLine(u"A", {7})});
    // Fifteen characters: the name and the ignored part, no code text.
    ASSERT_EQ(Reload({u"A         x1 2 "}).Status, TResultStatus::rsScored);
    // The "x1 2 " in characters 11 to 15 neither counts as codes nor causes an error, so code 7 of
    // the database is simply missed.
    EXPECT_EQ(Data.GetDiaStat()[7], (TCodeCounters{1, 0, 0, 0, 1, 0}));
}

TEST_F(WorkbenchData, LoadingAnotherDatabaseDropsResults) {
    LoadDatabase(SmallDatabase());
    ASSERT_EQ(Reload({ResultLine(u"E1", {1}), ResultLine(u"E2", {}), ResultLine(u"E3", {}),
                      ResultLine(u"E4", {})})
                  .Status,
              TResultStatus::rsScored);
    // Loading replaces the database and drops the results scored against the old one, since their
    // names and counters no longer fit. Of the old reference counts for codes 1, 2, 4, 22 and 30
    // nothing may remain.
    LoadDatabase({BaseInfoLine(u"N1", {3})});
    EXPECT_EQ(Data.GetDBBook(), TNameBook{u"N1"});
    ExpectResetState({{3, 1}});
}

TEST(DiaStat, CodesOutsideOneToThirtyHaveNoCounters) {
    TDiaStat stat;
    // The values just below and just above the valid range, and a negative one that must not be
    // used as an index.
    for (const int32_t code : {0, 31, -1}) {
        try {
            (void)stat[code];
            // Reached only when the lookup above didn't throw.
            ADD_FAILURE() << "code " << code;
        } catch (const rtl::EListError &e) {
            EXPECT_EQ(e.Message(), u"Item not found");
        }
    }
    stat[30][ciReference] = 5;
    stat[30][ciMissed] = 2;
    // ResetComputed() clears all counters but the reference count, which belongs to the database
    // and must outlive a change of result file. Clear(), used below, also sets that one to zero.
    stat.ResetComputed();
    EXPECT_EQ(stat[30], (TCodeCounters{5, 0, 0, 0, 0, 0}));
    stat.Clear();
    EXPECT_EQ(stat[30], TCodeCounters{});
}

} // namespace
} // namespace workbench
