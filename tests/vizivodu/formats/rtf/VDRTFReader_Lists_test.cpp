// The RTF parser's lists: the list table and its levels, the list override table, the
// paragraph's list references and old-style numbering with its section-level definitions.
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu {
namespace {

// Loads the bytes into a memory stream and runs the caller's reader over them. The reader is
// passed in rather than made here so that a test can set handlers before the call, look at the
// tables after it, or parse a second document with the same reader.
TVDRTFErrorCode Parse(TVDRTFReader &reader, const std::string &rtf) {
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    // Writing leaves the position after the last byte, so without this the reader would start at
    // the end and see an empty input.
    stream.SetPosition(0);
    return reader.ReadFromStream(stream);
}

// Wraps the given text in a list table holding one list. The text goes in before \listid
// unchanged, so it may carry other groups of the list, such as \listname, as well as levels. The
// two closing braces end the list and the table.
std::string List(const std::string &levels, int32_t id = 7) {
    return R"({\*\listtable{\list)" + levels + R"(\listid)" + std::to_string(id) + "}}";
}

// A \levelnfc value and the marker type the level must get from it.
struct TNumberFormatCase {
    int32_t Nfc;
    TVDRTFParaListType Type;
};

class RTFLevelNumberFormat : public testing::TestWithParam<TNumberFormatCase> {};

// Parses a list with a single level whose text is one character long, so that only the number
// format differs between cases. The counts are asserted first because Get(0) needs an entry to
// return.
TEST_P(RTFLevelNumberFormat, LevelKindFromNfc) {
    TVDRTFReader reader;
    const std::string level =
        R"({\listlevel\levelnfc)" + std::to_string(GetParam().Nfc) + R"({\leveltext\'01-;}})";
    ASSERT_EQ(Parse(reader, "{\\rtf1" + List(level) + "}"), rtf_ec_OK);
    ASSERT_EQ(reader.ListTable().Count(), 1);
    ASSERT_EQ(reader.ListTable().Get(0).Count(), 1);
    EXPECT_EQ(reader.ListTable().Get(0).Get(0)->FListType, GetParam().Type);
}

// The values run on from 0 to 4 and then jump. 255 is expected to read as decimal, the same as 0.
INSTANTIATE_TEST_SUITE_P(Cases, RTFLevelNumberFormat,
                         testing::Values(TNumberFormatCase{0, rtf_pn_Decimal},
                                         TNumberFormatCase{1, rtf_pn_UpperRoman},
                                         TNumberFormatCase{2, rtf_pn_LowerRoman},
                                         TNumberFormatCase{3, rtf_pn_UpperLetter},
                                         TNumberFormatCase{4, rtf_pn_LowerLetter},
                                         TNumberFormatCase{23, rtf_pn_Bullet},
                                         TNumberFormatCase{255, rtf_pn_Decimal}));

// Sets each property to a value that can be told apart in the result, so that a keyword stored in
// the wrong field shows up.
TEST(RTFListTable, LevelsAndTheirProperties) {
    TVDRTFReader reader;
    const std::string rtf =
        R"({\rtf1{\fonttbl{\f0 Arial;}{\f3 Symbol;}}{\colortbl;\red255\green0\blue0;})" +
        List(R"({\listlevel\levelnfc4\leveljc2\levelstartat3\levelnorestart\levellegal)"
             R"(\levelfollow1\fs21\b\cf1\f3\fi-360\li720\tx1080{\leveltext\'02\'00.;})"
             R"({\levelnumbers\'01;}}{\listname Mine;})",
             42) +
        "}";
    ASSERT_EQ(Parse(reader, rtf), rtf_ec_OK);
    TVDRTFList97 &list = reader.ListTable().Get(0);
    EXPECT_EQ(list.FId, 42);
    EXPECT_EQ(list.FName, "Mine;"); // the name's bytes as they stand
    const TVDRTFListLevel97 &l = *list.Get(0);
    EXPECT_EQ(l.FListType, rtf_pn_LowerLetter);
    EXPECT_EQ(l.FAlignment, rtf_al_Right);
    EXPECT_EQ(l.FStart, 3);
    EXPECT_TRUE(l.FNoRestart);
    EXPECT_TRUE(l.FLegal);
    EXPECT_EQ(l.FFollow, rtf_lf_Space);
    EXPECT_EQ(l.FFontSize, 10); // 10.5 rounds half to even
    EXPECT_TRUE(l.FFontSizeDefined);
    EXPECT_TRUE(l.FFontStyle.Contains(gfx::fsBold));
    // The bare ";" that opens the colour table is entry 0, so \cf1 means the red after it.
    EXPECT_EQ(l.FColor, gfx::RGB(255, 0, 0));
    // The index is the font's place in the font table, not its number: \f3 is the second font
    // listed, hence 1.
    EXPECT_EQ(l.FFontIndex, 1);
    EXPECT_EQ(l.FFirstIndentTw, -360);
    EXPECT_EQ(l.FLeftIndentTw, 720);
    EXPECT_EQ(l.FTabPosTw, 1080);
    // The length, the placeholder for level 0 and "."; the closing ";" is cut.
    EXPECT_EQ(l.FText, std::u16string(u"\x02\x00.", 3));
    // The explicit lengths matter for the level text above: its second character is zero, which
    // would end a plain literal after one character.
    EXPECT_EQ(l.FNumbers, std::string("\x01;", 2)); // cut only when the level text ends
}

// The list defines levels 0 and 1 only. Each level made beyond them keeps the type and first-line
// indent of level 1 and moves its left indent 720 twips further in: 1440 for level 2, 2160 for
// level 3.
TEST(RTFListTable, MissingLevelsAreCopiesOfTheLastOneFurtherIn) {
    TVDRTFReader reader;
    ASSERT_EQ(
        Parse(reader, "{\\rtf1" +
                          List(R"({\listlevel\levelnfc0\li360{\leveltext\'02\'00.;}})"
                               R"({\listlevel\levelnfc2\li720\fi-200{\leveltext\'02\'01.;}})") +
                          "}"),
        rtf_ec_OK);
    TVDRTFList97 &list = reader.ListTable().Get(0);
    // Asking for level 3 is what adds levels 2 and 3, so the count of 4 below holds only after
    // this call.
    const TVDRTFListLevel97 *fourth = list.Get(3);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(2)->FLeftIndentTw, 720 + 720);
    EXPECT_EQ(fourth->FLeftIndentTw, 720 + 1440);
    EXPECT_EQ(fourth->FFirstIndentTw, -200);
    EXPECT_EQ(fourth->FListType, rtf_pn_LowerRoman);
    // Indexes outside the nine possible levels give null instead of making a level.
    EXPECT_EQ(list.Get(9), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
}

// Each level starts at its own index, so a start of 8 in the last one shows that levels 9 to 11
// were dropped and did not overwrite it.
TEST(RTFListTable, ListsKeepAtMostNineLevels) {
    TVDRTFReader reader;
    std::string levels;
    for (int i = 0; i < 12; ++i) {
        levels += R"({\listlevel\levelstartat)" + std::to_string(i) + "}";
    }
    ASSERT_EQ(Parse(reader, "{\\rtf1" + List(levels) + "}"), rtf_ec_OK);
    TVDRTFList97 &list = reader.ListTable().Get(0);
    EXPECT_EQ(list.Count(), TVDRTFList97::MaxLevels);
    EXPECT_EQ(list.Get(8)->FStart, 8);
}

TEST(RTFListOverrides, OverridesAndParagraphReferences) {
    TVDRTFReader reader;
    // -2 is a value no check expects, so a handler that never ran can't pass for the -1 of an
    // unknown override.
    int32_t overrideIndex = -2, level = -2, unknown = -2;
    // The paragraph's properties are read while its run is being reported. Run "a" fills the first
    // two variables, the other run fills the last.
    reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &text, TVDRTFPosition) {
        (text == "a" ? overrideIndex : unknown) = r.ParaProps().FListOverrideIndex;
        if (text == "a") {
            level = r.ParaProps().FListLevel;
        }
    };
    const std::string rtf =
        "{\\rtf1" + List(R"({\listlevel\levelnfc0{\leveltext\'02\'00.;}})", 5) +
        R"({\listoverridetable{\listoverride\listid5\listoverridecount1)"
        R"({\lfolevel\listoverridestartat\levelstartat4}\ls2}{\listoverride\listid99\ls3}})"
        R"(\pard\ls2\ilvl1 a\par\pard\ls9 b\par})";
    ASSERT_EQ(Parse(reader, rtf), rtf_ec_OK);
    TVDRTFListOverrideTable97 &table = reader.ListOverrideTable();
    ASSERT_EQ(table.Count(), 2);
    // Ids and numbers are resolved to places in the tables: \listid5 becomes list 0, and the
    // paragraph's \ls2 becomes override 0 further down, though the override's own number stays 2.
    EXPECT_EQ(table.Get(0).FListIndex, 0);
    EXPECT_EQ(table.Get(0).FNumber, 2);
    EXPECT_EQ(table.Get(0).FOverrideCount, 1);
    ASSERT_EQ(table.Get(0).Count(), 1);
    EXPECT_TRUE(table.Get(0).Get(0).FUseStart);
    EXPECT_EQ(table.Get(0).Get(0).FStart, 4);
    EXPECT_EQ(table.Get(1).FListIndex, -1); // list id 99 is not in the table
    EXPECT_EQ(overrideIndex, 0);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(unknown, -1); // \ls9 names no override
}

// The marker properties of the paragraph each text run belongs to, as seen at the marker
// update after its paragraph end.
struct TMarkerRecorder {
    // Both handlers live as long as the reader, and the marker handler holds this object's
    // address, so a recorder must stay where it was built.
    TVDRTFReader Reader;
    std::vector<TVDRTFMarkerProperties> Markers;

    TMarkerRecorder() {
        Reader.OnNewText = [](TVDRTFReader &, const TVDAnsiString &, TVDRTFPosition) {};
        Reader.OnUpdateMarker = [this](TVDRTFReader &r) {
            if (r.ParaProps().HasMarker()) {
                // Stored as a copy, since a later \pard takes the marker from the paragraph.
                // Updates without a marker add nothing, so the last element is the last marker
                // seen.
                Markers.push_back(*r.ParaProps().FMarkerProps);
            }
        };
    }
};

TEST(RTFOldStyleNumbering, PnGroupGivesTheParagraphItsMarker) {
    TMarkerRecorder rec;
    ASSERT_EQ(Parse(rec.Reader, R"({\rtf1{\fonttbl{\f0 Arial;}}\pard{\*\pn\pnlvlbody\pndec)"
                                R"(\pnstart1\pnindent360\pnhang{\pntxta .}{\pntxtb (}}x\par})"),
              rtf_ec_OK);
    ASSERT_FALSE(rec.Markers.empty());
    const TVDRTFMarkerProperties &m = rec.Markers.back();
    // \pnlvlbody has no number of its own and is stored as level 10.
    EXPECT_EQ(m.FLevel, 10);
    EXPECT_EQ(m.FListType, rtf_pn_Decimal);
    EXPECT_EQ(m.FStart, 1);
    EXPECT_EQ(m.FIndentTw, 360);
    EXPECT_TRUE(m.FHanging);
    EXPECT_EQ(m.FTextAfter, ".");
    EXPECT_EQ(m.FTextBefore, "(");
}

// \pncf1 fixes the marker's colour to blue, so the text's red \cf2 must not replace it. Size and
// italic are not set in the \pn group and come from the text: \fs30 is in half-points, giving 15.
TEST(RTFOldStyleNumbering, FixedColourSurvivesTheUpdateFromText) {
    TMarkerRecorder rec;
    ASSERT_EQ(Parse(rec.Reader, R"({\rtf1{\colortbl;\red0\green0\blue255;\red255\green0\blue0;})"
                                R"(\pard{\*\pn\pnlvl1\pndec\pncf1}\cf2\fs30\i x\par})"),
              rtf_ec_OK);
    ASSERT_FALSE(rec.Markers.empty());
    const TVDRTFMarkerProperties &m = rec.Markers.back();
    EXPECT_EQ(m.FColor, gfx::RGB(0, 0, 255));
    EXPECT_EQ(m.FFontSize, 15);
    EXPECT_TRUE(m.FFontStyle.Contains(gfx::fsItalic));
}

// The paragraph's group names only level 1 and a text after the number. Type, start and indent
// must come from the \pnseclvl1 definition, while "." replaces its ")".
TEST(RTFOldStyleNumbering, SectionLevelDefinitionIsTheStart) {
    TMarkerRecorder rec;
    ASSERT_EQ(Parse(rec.Reader, R"({\rtf1{\*\pnseclvl1\pnucrm\pnstart2\pnindent720{\pntxta )}})"
                                R"(\pard{\*\pn\pnlvl1{\pntxta .}}x\par})"),
              rtf_ec_OK);
    ASSERT_FALSE(rec.Markers.empty());
    const TVDRTFMarkerProperties &m = rec.Markers.back();
    EXPECT_EQ(m.FLevel, 1);
    EXPECT_EQ(m.FListType, rtf_pn_UpperRoman);
    EXPECT_EQ(m.FStart, 2);
    EXPECT_EQ(m.FIndentTw, 720);
    EXPECT_EQ(m.FTextAfter, ".");
}

// A level of 99 is dropped and leaves 0, but the rest of the group still gives the paragraph a
// marker.
TEST(RTFOldStyleNumbering, PardRemovesTheMarkerAndBadLevelsAreIgnored) {
    TMarkerRecorder rec;
    ASSERT_EQ(Parse(rec.Reader, R"({\rtf1\pard{\*\pn\pnlvl99\pndec}x\par\pard y\par})"), rtf_ec_OK);
    ASSERT_FALSE(rec.Markers.empty());
    EXPECT_EQ(rec.Markers.back().FLevel, 0);
    // The second parse adds to the same vector, so its markers are counted from here. Had \pard
    // left the marker in place, the updates of the second paragraph would push the count past two.
    const size_t seen = rec.Markers.size();
    ASSERT_EQ(Parse(rec.Reader, R"({\rtf1\pard{\*\pn\pnlvl2}x\par\pard y\par})"), rtf_ec_OK);
    EXPECT_EQ(rec.Markers.size(), seen + 2); // before and after the first paragraph's end only
}

} // namespace
} // namespace vizivodu
