// RTF lists into list styles and list markers: list-table lists mapped to list styles, the
// override's restart, bullets in symbol fonts, old-style numbering, and files written by
// LibreOffice read with their numbers.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"

#include "platform/rtl/Classes.h"
#include "tests/support/Paths.h"
#include "tests/vizivodu/formats/rtf/RTFDataFile.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vizivodu {
namespace {

class RTFListReading : public testing::Test {
protected:
    RTFListReading() : Style(nullptr), Doc(&Style) { Props.SetParaStyleMode(vdrsAddIfNeeded); }

    TVDRTFErrorCode Read(const std::string &rtf, TCustomVDData &target) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, target, false);
    }
    TVDRTFErrorCode Read(const std::string &rtf) { return Read(rtf, Doc); }

    static std::vector<TVDMarkerItemInfo *> Markers(TCustomVDData &doc) {
        std::vector<TVDMarkerItemInfo *> out;
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            if (auto *m = dynamic_cast<TVDMarkerItemInfo *>(doc.GetItem(i))) {
                out.push_back(m);
            }
        }
        return out;
    }

    // A number's display text; a bullet's character.
    static std::u16string MarkerText(const TVDMarkerItemInfo &m, TCustomVDData &doc) {
        const TVDListLevel *level = m.GetLevelInfo(doc.GetVDStyle());
        if (!level || level->HasNumbering()) {
            return m.DisplayString;
        }
        return level->GetListType() == vdlstUnicodeBullet ? level->GetFormatStringW()
                                                          : level->GetFormatString();
    }

    // Each paragraph as its marker's text, a blank and its text.
    static std::string Paragraphs(TCustomVDData &doc) {
        std::string out;
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            TCustomVDItemInfo *item = doc.GetItem(i);
            if (i > 0 && !item->GetSameAsPrev()) {
                out += "\n";
            }
            if (auto *m = dynamic_cast<TVDMarkerItemInfo *>(item)) {
                out += rtl::Utf16ToUtf8(MarkerText(*m, doc)) + " ";
            } else if (item->IsText()) {
                out += rtl::Utf16ToUtf8(doc.GetItemText(i));
            }
        }
        return out;
    }

    TVDListLevel &Level(int32_t list, int32_t level) {
        return Style.GetListStyles().GetItem(list).GetLevels().GetItem(level);
    }

    TVDStyle Style;
    test::TTestDocument Doc;
    TVDRTFReaderProperties Props;
};

const std::string DecimalList =
    R"({\listlevel\levelnfc0\levelstartat1\fi-360\li720{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
    R"({\listlevel\levelnfc4\levelstartat1\fi-360\li1440{\leveltext\'02\'01);}{\levelnumbers\'01;}})";

std::string ListDoc(const std::string &lists, const std::string &overrides,
                    const std::string &body) {
    return R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Symbol;}}{\*\listtable )" + lists +
           R"(}{\listoverridetable )" + overrides + "}" + body + "}";
}

TEST_F(RTFListReading, ListTableParagraphsGetNumberedMarkers) {
    const std::string rtf =
        ListDoc(R"({\list)" + DecimalList + R"(\listid1})",
                R"({\listoverride\listid1\listoverridecount0\ls1})",
                R"(\pard\ls1\ilvl0\fi-360\li720 One\par\pard\ls1\ilvl1\fi-360\li1440 Inner\par)"
                R"(\pard\ls1\ilvl0\fi-360\li720 Two\par\pard Plain\par)");
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    EXPECT_EQ(Paragraphs(Doc), "1. One\na) Inner\n2. Two\nPlain");
    ASSERT_EQ(Style.GetListStyles().GetCount(), 1);
    EXPECT_EQ(Level(0, 0).GetListType(), vdlstDecimal);
    EXPECT_EQ(Level(0, 0).GetFormatString(), u"%s.");
    EXPECT_EQ(Level(0, 1).GetListType(), vdlstLowerAlpha);
    EXPECT_EQ(Level(0, 1).GetFormatString(), u"%1:s)");
    EXPECT_EQ(Level(0, 0).GetLeftIndent(), Style.TwipsToUnits(720));
    EXPECT_EQ(Level(0, 0).GetMarkerIndent(), Style.TwipsToUnits(360));
}

// A level without a number (\levelnfc255, LibreOffice's heading outline) was read as a decimal
// one: headings showed "1" in every format. Its paragraphs are plain ones; a list none of whose
// levels shows anything gives no list style; a numbered level of the same list still counts.
TEST_F(RTFListReading, ALevelWithoutANumberGivesNoMarker) {
    const std::string none =
        R"({\listlevel\levelnfc255\levelstartat1\fi0\li0{\leveltext \'00;}{\levelnumbers;}})";
    const std::string outline = ListDoc(
        R"({\list)" + none + none + R"(\listid1})", R"({\listoverride\listid1\ls1})",
        R"(\pard\ls1\ilvl0\outlinelevel0 Heading\par\pard\ls1\ilvl1 Sub\par\pard Text\par)");
    ASSERT_EQ(Read(outline), rtf_ec_OK);
    EXPECT_EQ(Paragraphs(Doc), "Heading\nSub\nText");
    EXPECT_EQ(Style.GetListStyles().GetCount(), 0);

    test::TTestDocument mixed(&Style);
    const std::string numbered =
        R"({\listlevel\levelnfc0\levelstartat1\fi-360\li720{\leveltext\'02\'00.;}{\levelnumbers\'01;}})";
    ASSERT_EQ(
        Read(ListDoc(R"({\list)" + numbered + none + R"(\listid1})",
                     R"({\listoverride\listid1\ls1})",
                     R"(\pard\ls1\ilvl0 One\par\pard\ls1\ilvl1 Bare\par\pard\ls1\ilvl0 Two\par)"),
             mixed),
        rtf_ec_OK);
    EXPECT_EQ(Paragraphs(mixed), "1. One\nBare\n2. Two");
    EXPECT_EQ(Style.GetListStyles().GetCount(), 1);
}

TEST_F(RTFListReading, OtherStyleModesReadNumberedParagraphsAsPlainOnes) {
    Props.SetParaStyleMode(vdrsUseClosest);
    ASSERT_EQ(Read(ListDoc(R"({\list)" + DecimalList + R"(\listid1})",
                           R"({\listoverride\listid1\ls1})", R"(\pard\ls1 One\par)")),
              rtf_ec_OK);
    EXPECT_TRUE(Markers(Doc).empty());
    EXPECT_EQ(Style.GetListStyles().GetCount(), 0);
}

TEST_F(RTFListReading, OnlyTheFirstParagraphOfAnOverriddenLevelRestarts) {
    const std::string rtf = ListDoc(
        R"({\list)" + DecimalList + R"(\listid1})",
        R"({\listoverride\listid1\listoverridecount1{\lfolevel\listoverridestartat\levelstartat5}\ls1})",
        R"(\pard\ls1 a\par\pard\ls1 b\par\pard\ls1 c\par)");
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    const std::vector<TVDMarkerItemInfo *> markers = Markers(Doc);
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_TRUE(markers[0]->Reset);
    EXPECT_EQ(markers[0]->StartFrom, 5);
    EXPECT_FALSE(markers[1]->Reset);
    EXPECT_FALSE(markers[2]->Reset);
    EXPECT_EQ(Paragraphs(Doc), "5. a\n6. b\n7. c");
}

// Mended: a marker that restarts a bullet level wrote an override of its own, which the
// override numbers of the lists after it did not count, so the next list's paragraphs named an
// override of the list before: "1) c", "2) d" came back as "6. c", "7. d".
TEST_F(RTFListReading, ARestartedBulletLevelLeavesTheNextListsOverridesInPlace) {
    TVDStyle written(nullptr);
    TVDListInfo &first = written.GetListStyles().Add();
    const auto numbered = [](TVDListInfo &list, const char16_t *format) {
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(vdlstDecimal);
        level.SetFormatString(format);
    };
    numbered(first, u"%0:s.");
    TVDListLevel &bullet = first.GetLevels().Add();
    bullet.SetListType(vdlstUnicodeBullet);
    bullet.SetFormatStringW(u"\u2022");
    numbered(written.GetListStyles().Add(), u"%0:s)");
    test::TTestDocument doc(&written);
    const struct {
        int32_t List, Level, StartFrom;
        bool Reset;
        const char16_t *Text;
    } paragraphs[] = {{0, 0, 5, true, u"a"},
                      {0, 1, 1, true, u"x"},
                      {0, 0, 1, false, u"b"},
                      {1, 0, 1, false, u"c"},
                      {1, 0, 1, false, u"d"}};
    for (const auto &p : paragraphs) {
        doc.AddItem(
            u"", std::make_unique<TVDMarkerItemInfo>(&doc, p.List, p.Level, p.StartFrom, p.Reset));
        doc.AddNL(p.Text, 0, -1);
    }
    ASSERT_EQ(Read(test::SaveRTFBytes(doc)), rtf_ec_OK);
    EXPECT_EQ(Paragraphs(Doc), "5. a\n\u2022 x\n6. b\n1) c\n2) d");
}

// Mended: a right-to-left paragraph's list indent lies at its right side (RTF's \\ri there, as
// our reader and layout take it), but the writer wrote it as \\li: read back, the level took the
// paragraph's right indent for its own and the numbers stood elsewhere.
TEST_F(RTFListReading, ARightToLeftListParagraphKeepsItsLevelsIndents) {
    TVDStyle written(nullptr);
    TVDListLevel &level = written.GetListStyles().Add().GetLevels().Add();
    level.SetListType(vdlstDecimal);
    level.SetFormatString(u"%0:s.");
    level.SetLeftIndent(40);
    level.SetMarkerIndent(10);
    level.SetFirstIndent(20);
    TParaInfo &rtl = written.GetParaStyles().Add();
    rtl.SetBiDiMode(vdbdRightToLeft);
    rtl.SetLeftIndent(7);
    rtl.SetRightIndent(3);
    test::TTestDocument doc(&written);
    doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&doc, 0, 0, 1, false));
    doc.GetItem(0)->ParaNo = written.GetParaStyles().GetCount() - 1;
    doc.AddNL(u"one", 0, -1);
    ASSERT_EQ(Read(test::SaveRTFBytes(doc)), rtf_ec_OK);
    ASSERT_EQ(Markers(Doc).size(), 1u);
    const TVDListLevel &read = *Markers(Doc)[0]->GetLevelInfo(&Style);
    EXPECT_EQ(read.GetLeftIndent(), 40);
    EXPECT_EQ(read.GetMarkerIndent(), 10);
    EXPECT_EQ(read.GetFirstIndent(), 20);
    const TParaInfo &para = Style.GetParaStyles().GetItem(Doc.GetItem(0)->ParaNo);
    EXPECT_EQ(para.GetBiDiMode(), vdbdRightToLeft);
    EXPECT_EQ(para.GetLeftIndent(), 7);
}

TEST_F(RTFListReading, AnExistingListStyleIsTakenByOneRTFListOnly) {
    // The paragraphs indent as the list does, so the list style stays as it was made.
    const std::string one =
        ListDoc(R"({\list)" + DecimalList + R"(\listid1})", R"({\listoverride\listid1\ls1})",
                R"(\pard\ls1\fi-360\li720 a\par)");
    ASSERT_EQ(Read(one), rtf_ec_OK);
    ASSERT_EQ(Style.GetListStyles().GetCount(), 1);
    test::TTestDocument second(&Style);
    const std::string two =
        ListDoc(R"({\list)" + DecimalList + R"(\listid1}{\list)" + DecimalList + R"(\listid2})",
                R"({\listoverride\listid1\ls1}{\listoverride\listid2\ls2})",
                R"(\pard\ls1\fi-360\li720 a\par\pard\ls2\fi-360\li720 b\par)");
    ASSERT_EQ(Read(two, second), rtf_ec_OK);
    EXPECT_EQ(Style.GetListStyles().GetCount(), 2);
    const std::vector<TVDMarkerItemInfo *> markers = Markers(second);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0]->ListNo, 0);
    EXPECT_EQ(markers[1]->ListNo, 1);
}

// A list style made for an RTF list keeps the file's list id, so that saving the document again
// writes the same ids; an id that is not positive, or that a list style of the sheet already
// has, is left to be drawn.
TEST_F(RTFListReading, NewListStylesKeepTheFilesListIds) {
    std::string lists;
    for (const char *id : {"7", "7", "-3", "0", "12"}) {
        lists += R"({\list)" + DecimalList + R"(\listid)" + id + "}";
    }
    ASSERT_EQ(
        Read(ListDoc(lists, R"({\listoverride\listid7\ls1})", R"(\pard\ls1\fi-360\li720 a\par)")),
        rtf_ec_OK);
    TVDListInfos &styles = Style.GetListStyles();
    ASSERT_EQ(styles.GetCount(), 5);
    EXPECT_EQ(styles.GetItem(0).GetListID(), 7);
    EXPECT_EQ(styles.GetItem(4).GetListID(), 12);
    for (int32_t i : {1, 2, 3}) {
        EXPECT_GT(styles.GetItem(i).GetListID(), 0) << i;
        EXPECT_NE(styles.GetItem(i).GetListID(), 7) << i;
    }
}

struct TBulletCase {
    const char *Name;
    std::string LevelText;
    int32_t Font;
    TVDListType Type;
    std::u16string Format, FormatW;
};

class RTFListBullets : public RTFListReading, public testing::WithParamInterface<TBulletCase> {};

TEST_P(RTFListBullets, BulletLevelText) {
    const TBulletCase &c = GetParam();
    const std::string lists = R"({\list{\listlevel\levelnfc23\f)" + std::to_string(c.Font) +
                              R"({\leveltext)" + c.LevelText + R"(;}}\listid1})";
    ASSERT_EQ(Read(ListDoc(lists, R"({\listoverride\listid1\ls1})", R"(\pard\ls1 a\par)")),
              rtf_ec_OK);
    ASSERT_EQ(Style.GetListStyles().GetCount(), 1);
    EXPECT_EQ(Level(0, 0).GetListType(), c.Type);
    EXPECT_EQ(Level(0, 0).GetFormatString(), c.Format);
    EXPECT_EQ(Level(0, 0).GetFormatStringW(), c.FormatW);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RTFListBullets,
    testing::Values(
        TBulletCase{"SymbolPrivateArea", R"(\'01\u-3913 ?)", 1, vdlstBullet, u"\u00B7", u""},
        TBulletCase{"UnicodeBullet", R"(\'01\u8226 ?)", 0, vdlstUnicodeBullet, u"", u"\u2022"},
        // The Symbol font's private-use sign outside that
        // font (LibreOffice names a font its table lacks) is
        // the sign it stands for: it was kept, and shown and
        // written as a private-use character.
        TBulletCase{"PrivateAreaOutsideSymbol", R"(\'01\u-3913 ?)", 0, vdlstUnicodeBullet, u"",
                    u"\u2022"},
        TBulletCase{"PrivateAreaInAMissingFont", R"(\'01\u-3913 ?)", 9, vdlstUnicodeBullet, u"",
                    u"\u2022"},
        TBulletCase{"AsciiBullet", R"(\'01-)", 0, vdlstBullet, u"-", u""}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(RTFListReading, PercentInLevelTextStaysText) {
    const std::string lists =
        R"({\list{\listlevel\levelnfc0\levelstartat1{\leveltext\'03%\'00.;}}\listid1})";
    ASSERT_EQ(Read(ListDoc(lists, R"({\listoverride\listid1\ls1})", R"(\pard\ls1 a\par)")),
              rtf_ec_OK);
    EXPECT_EQ(Paragraphs(Doc), "%1. a");
}

TEST_F(RTFListReading, OverridesOfUnknownListsGiveMarkersWithoutList) {
    const std::string rtf = ListDoc(R"({\list)" + DecimalList + R"(\listid1})",
                                    R"({\listoverride\listid9\ls1})", R"(\pard\ls1 a\par)");
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    const std::vector<TVDMarkerItemInfo *> markers = Markers(Doc);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->ListNo, -1);
    EXPECT_EQ(Paragraphs(Doc), " a");
}

TEST_F(RTFListReading, OldStyleNumberingSharesOneListWhileItLasts) {
    const std::string pn = R"({\*\pn\pnlvlbody\pndec\pnstart1\pnindent360{\pntxta .}})";
    const std::string rtf = R"({\rtf1{\fonttbl{\f0 Arial;}}\pard)" + pn + R"(a\par\pard)" + pn +
                            R"(b\par\pard c\par\pard)" + pn + R"(d\par})";
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    EXPECT_EQ(Paragraphs(Doc), "1. a\n2. b\nc\n1. d");
    ASSERT_EQ(Style.GetListStyles().GetCount(), 1);
    EXPECT_EQ(Level(0, 0).GetFormatString(), u"%s.");
    EXPECT_EQ(Level(0, 0).GetListType(), vdlstDecimal);
}

TEST_F(RTFListReading, OldStyleBulletsUseTheTextBefore) {
    const std::string rtf = R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Symbol;}}\pard)"
                            R"({\*\pn\pnlvlblt\pnf1{\pntxtb \'b7}}a\par})";
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    ASSERT_EQ(Style.GetListStyles().GetCount(), 1);
    EXPECT_EQ(Level(0, 0).GetListType(), vdlstBullet);
    EXPECT_EQ(Level(0, 0).GetFormatString(), u"\u00B7");
    EXPECT_EQ(Level(0, 0).GetFont().GetName(), u"Symbol");
}

TEST_F(RTFListReading, HeaderBuildsItsOwnListMap) {
    test::TTestDocument header(&Style);
    Props.SetHeader(&header, vdhftNormal);
    const std::string rtf =
        ListDoc(R"({\list)" + DecimalList + R"(\listid1})", R"({\listoverride\listid1\ls1})",
                R"(\pard\ls1 a\par{\header\pard\ls1 h\par})");
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    // The main text's list style took the paragraph's indents, so it no longer equals the RTF
    // list: the header's own map makes a list style of its own rather than reusing the main
    // text's mapping.
    EXPECT_EQ(Style.GetListStyles().GetCount(), 2);
    ASSERT_EQ(Markers(header).size(), 1u);
    EXPECT_EQ(Markers(header)[0]->ListNo, 1);
    EXPECT_EQ(Markers(Doc)[0]->ListNo, 0);
    EXPECT_EQ(Paragraphs(header), "1. h");
}

// ---- Files written by other programs ----

// LibreOffice's plain text puts four blanks per list level before the number.
std::string WithoutListIndent(std::string text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        out += line.substr(std::min(line.find_first_not_of(' '), line.size())) + "\n";
    }
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

TEST_F(RTFListReading, LibreOfficeListsNumberAsLibreOfficeDoes) {
    const std::string rtf = test::RtfDataFile("lo_lists.rtf");
    ASSERT_FALSE(rtf.empty());
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    std::string expected = WithoutListIndent(test::RtfDataFile("lo_lists.txt"));
    // The file's inner bullet level (its level text and the paragraph's \listtext) is U+2022,
    // as is the outer one; LibreOffice's text export shows its own default for that level,
    // U+25E6. We show what the file says.
    const std::string theirs = "\u25E6 Inner bullet", ours = "\u2022 Inner bullet";
    const size_t at = expected.find(theirs);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, theirs.size(), ours);
    EXPECT_EQ(Paragraphs(Doc), expected);
}

// The text of a table row that never ends stays in the document; a numbered paragraph in it
// keeps its marker in the document's marker list, so that the document can still remove it
// (a read that failed after it used to end the program while cleaning up).
TEST_F(RTFListReading, MarkerOfARowThatNeverEndsIsInTheDocumentsList) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    for (const std::string &rtf :
         {std::string(R"({\rtf1\trowd\cellx1000\intbl{\*\pn\pnlvlbody\pndec}one\par})"),
          std::string("{{{{\\pn\\pnlvl}\\intbl\nr}\\par}*\\pn\\pnlvl}")}) {
        SCOPED_TRACE(rtf);
        Doc.Clear();
        Read(rtf);
        TVDMarkerList *list = Doc.GetMarkers(false);
        for (TVDMarkerItemInfo *m : Markers(Doc)) {
            ASSERT_NE(list, nullptr);
            EXPECT_GE(list->IndexOf(m), 0);
        }
        EXPECT_NO_THROW(Doc.Clear());
    }
    ASSERT_EQ(Read(R"({\rtf1\trowd\cellx1000\intbl{\*\pn\pnlvlbody\pndec}one\par})"), rtf_ec_OK);
    EXPECT_EQ(Markers(Doc).size(), 1u);
}

} // namespace
} // namespace vizivodu
