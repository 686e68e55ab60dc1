// The RTF parser: tokenizer, text runs and positions, Unicode and its skip counts, raw data,
// groups and destinations, keywords, properties, table nesting events and error codes.
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "vizivodu/formats/rtf/read/VDRTFKeywords.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vizivodu {
namespace {

std::string Utf8(const TVDUnicodeString &s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

const char *PosName(TVDRTFPosition p) {
    return p == rtf_ts_NewPara ? "P" : (p == rtf_ts_NewLine ? "L" : "C");
}

// Runs the parser over rtf and records its events as one line each.
struct TRecorder {
    TVDRTFReader Reader;
    std::string Log;
    bool AnswerTableEnd = true;

    explicit TRecorder(bool unicode = true) {
        Reader.OnNewText = [this](TVDRTFReader &, const TVDAnsiString &t, TVDRTFPosition p) {
            Add("T", PosName(p), t);
        };
        if (unicode) {
            Reader.OnNewUnicodeText = [this](TVDRTFReader &, const TVDUnicodeString &t,
                                             TVDRTFPosition p) { Add("U", PosName(p), Utf8(t)); };
        }
        Reader.OnTable = [this](TVDRTFReader &, TVDRTFTableEventKind k, bool &processed) {
            static const char *names[] = {"start", "end", "forced", "last", "row", "cell"};
            Log += std::string("tbl:") + names[k] + "|";
            if (k == vdf_tbl_TableEnd) {
                processed = AnswerTableEnd;
            }
        };
    }

    void Add(const char *kind, const char *pos, const std::string &text) {
        Log.append(kind).append(pos).append(":").append(text).append("|");
    }

    TVDRTFErrorCode Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Reader.ReadFromStream(stream);
    }
};

struct TTokenCase {
    const char *Name;
    std::string Rtf;
    bool Unicode;
    TVDRTFErrorCode Code;
    std::string Log;
};

class RTFTokenizer : public testing::TestWithParam<TTokenCase> {};

TEST_P(RTFTokenizer, ReportsRunsAndCode) {
    const TTokenCase &c = GetParam();
    TRecorder rec(c.Unicode);
    EXPECT_EQ(rec.Read(c.Rtf), c.Code);
    EXPECT_EQ(rec.Log, c.Log);
}

const TTokenCase TokenCases[] = {
    {"Empty", "", true, rtf_ec_OK, ""},
    {"NoBraces", "abc", true, rtf_ec_OK, "TP:abc|"},
    {"CloseFirst", "}abc", true, rtf_ec_StackUnderflow, ""},
    {"MissingClose", "{\\rtf1 A", true, rtf_ec_UnmatchedBrace, "TP:A|"},
    {"TwoParagraphs", "{\\rtf1 A\\par B\\par}", true, rtf_ec_OK, "TP:A|TP:B|"},
    {"EmptyParagraph", "{\\rtf1 A\\par\\par B}", true, rtf_ec_OK, "TP:A|TP:|TP:B|"},
    {"LineBreak", "{\\rtf1 A\\line B}", true, rtf_ec_OK, "TP:A|TL:B|"},
    {"HexPC437", "{\\rtf1{\\fonttbl{\\f0\\fcharset254 X;}}\\f0 \\'82A}", true, rtf_ec_OK,
     "TP:\xE9"
     "A|"},
    {"HexMac", "{\\rtf1{\\fonttbl{\\f0\\fcharset77 X;}}\\f0 \\'8e}", true, rtf_ec_OK, "TP:\xE9|"},
    {"UnicodeSkipsOne", "{\\rtf1 \\u1071?x}", true, rtf_ec_OK, "UP:\xD0\xAF|TC:x|"},
    {"UnicodeSkipsTwo", "{\\rtf1\\uc2 \\u1071ab c}", true, rtf_ec_OK, "UP:\xD0\xAF|TC: c|"},
    {"UnicodeSkipsHex", "{\\rtf1 \\u1071\\'3fx}", true, rtf_ec_OK, "UP:\xD0\xAF|TC:x|"},
    {"BraceEndsSkip", "{\\rtf1\\uc2 {\\u1071a}b}", true, rtf_ec_OK, "UP:\xD0\xAF|TC:b|"},
    {"UnicodeWithoutHandler", "{\\rtf1 \\u1071?}", false, rtf_ec_OK, "TP:?|"},
    {"NegativeUnicode", "{\\rtf1 \\u-4064?}", true, rtf_ec_OK, "UP:\xEF\x80\xA0|"},
    {"BinaryData", "{\\rtf1 \\bin3 {}\\x}", true, rtf_ec_OK, "TP:{}\\x|"},
    {"BinZeroTakesNothing", "{\\rtf1 a\\bin0 }", true, rtf_ec_OK, "TP:a|"},
    {"BinBeyondEnd", "{\\rtf1 a\\bin2000000000 xyz}", true, rtf_ec_UnmatchedBrace, "TP:axyz}|"},
    {"InvalidHex", "{\\rtf1 a\\'zz}", true, rtf_ec_InvalidHex, ""},
    {"BackslashAtEnd", "{\\rtf1 a\\", true, rtf_ec_EndOfFile, ""},
    {"AfterOutermost", "{\\rtf1 a}b", true, rtf_ec_OK, "TP:a|"},
    {"ControlSymbols", "{\\rtf1 \\{\\}\\\\\\~}", true, rtf_ec_OK, "TP:{}\\\xA0|"},
    {"CaseSensitive", "{\\rtf1 \\B a}", true, rtf_ec_OK, "TP:a|"},
    {"StarUnknownSkips", "{\\rtf1 x{\\*\\foo hidden}y}", true, rtf_ec_OK, "TP:xy|"},
    {"UnknownKeepsText", "{\\rtf1 x{\\foo kept}y}", true, rtf_ec_OK, "TP:xkept|TC:y|"},
    {"WideCharInBody", "{\\rtf1 \\bullet}", true, rtf_ec_OK, "UP:\xE2\x80\xA2|"},
    {"WideCharFallback", "{\\rtf1 \\bullet}", false, rtf_ec_OK, "TP:\x95|"},
    {"ZwjWithoutUnicode", "{\\rtf1 a\\zwj b}", false, rtf_ec_OK, "TP:ab|"},
    {"UprTakesUd", "{\\rtf1 {\\upr{ansi}{\\*\\ud{wide}}}}", true, rtf_ec_OK, "TP:wide|"},
    {"FieldResultIsText", "{\\rtf1 {\\field{\\*\\fldinst DATE}{\\fldrslt 1.1.2000}}}", true,
     rtf_ec_OK, "TP:1.1.2000|"},
    // Without a picture handler the picture is skipped; its end still flushes the text before.
    {"PictureSkipped", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", true, rtf_ec_OK, "TP:a|TC:b|"},
    {"ItapStartsTables", "{\\rtf1 \\itap2 a\\nestcell}", true, rtf_ec_OK,
     "tbl:start|tbl:start|TP:a|tbl:cell|tbl:forced|tbl:forced|"},
    {"PardEndsTable", "{\\rtf1 \\intbl a\\cell\\row\\pard b}", true, rtf_ec_OK,
     "tbl:start|TP:a|tbl:cell|tbl:row|tbl:end|TP:b|"},
    {"EmptyCellReportsEmptyRun", "{\\rtf1 \\intbl\\cell\\row}", true, rtf_ec_OK,
     "tbl:start|TP:|tbl:cell|tbl:row|tbl:forced|"},
    {"TextBeforeRowDropped", "{\\rtf1 \\intbl a\\cell lost\\row}", true, rtf_ec_OK,
     "tbl:start|TP:a|tbl:cell|tbl:row|tbl:forced|"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RTFTokenizer, testing::ValuesIn(TokenCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Every way a section and a paragraph end meet. Mended: "\\par\\sect", as LibreOffice ends its
// sections, read as two paragraph ends: an empty paragraph at each section's end (an empty
// heading where a heading ended it, at the end of the document too).
const TTokenCase SectionEndCases[] = {
    {"SectionEndsItsParagraph", "{\\rtf1 A\\sect\\sectd B\\par}", true, rtf_ec_OK, "TP:A|TP:B|"},
    {"ParagraphThenSection", "{\\rtf1 A\\par\\sect\\sectd B\\par}", true, rtf_ec_OK, "TP:A|TP:B|"},
    {"ParagraphThenSectionWithBlanks", "{\\rtf1 A\\par \\sect \\sectd\\sbkpage B\\par}", true,
     rtf_ec_OK, "TP:A|TP:B|"},
    {"FormattingBetween", "{\\rtf1 A\\par\\pard\\plain\\b\\sect\\sectd\\pard B\\par}", true,
     rtf_ec_OK, "TP:A|TP:B|"},
    {"HeadingEndsASection", "{\\rtf1\\pard\\outlinelevel0 Head\\par\\sect\\sectd\\pard B\\par}",
     true, rtf_ec_OK, "TP:Head|TP:B|"},
    {"SectionsOneAfterAnother", "{\\rtf1 A\\par\\sect\\sectd B\\par\\sect\\sectd C\\par}", true,
     rtf_ec_OK, "TP:A|TP:B|TP:C|"},
    {"SectionEndsTheDocument", "{\\rtf1 A\\par\\sect}", true, rtf_ec_OK, "TP:A|"},
    {"EmptyParagraphBeforeSection", "{\\rtf1 A\\par\\par\\sect\\sectd B\\par}", true, rtf_ec_OK,
     "TP:A|TP:|TP:B|"},
    {"TextBetween", "{\\rtf1 A\\par B\\sect\\sectd C\\par}", true, rtf_ec_OK, "TP:A|TP:B|TP:C|"},
    {"LineBreakBefore", "{\\rtf1 A\\line\\sect\\sectd B\\par}", true, rtf_ec_OK, "TP:A|TL:|TP:B|"},
};

INSTANTIATE_TEST_SUITE_P(SectionEnds, RTFTokenizer, testing::ValuesIn(SectionEndCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(RTFReader, FinalParagraphReportedOnlyWhenAsked) {
    TRecorder rec;
    rec.Reader.ProcessFinalPar = true;
    EXPECT_EQ(rec.Read("{\\rtf1 A\\par B\\par}"), rtf_ec_OK);
    EXPECT_EQ(rec.Log, "TP:A|TP:B|TP:|");
}

TEST(RTFReader, TabAsSeparateCharGivesATabRun) {
    TRecorder rec;
    rec.Reader.TabAsSeparateChar = true;
    EXPECT_EQ(rec.Read("{\\rtf1 a\\tab b}"), rtf_ec_OK);
    EXPECT_EQ(rec.Log, "TP:a|TC:\t|TC:b|");
}

TEST(RTFReader, TableEndsStopAtFirstUnprocessed) {
    TRecorder rec;
    rec.AnswerTableEnd = false;
    EXPECT_EQ(rec.Read("{\\rtf1 \\itap2 a\\par\\pard b}"), rtf_ec_OK);
    EXPECT_EQ(rec.Log, "tbl:start|tbl:start|TP:a|tbl:end|TP:b|tbl:forced|tbl:forced|");
}

// Tables around a note stay open through it and end as often as they started: the reader once
// took the nesting after the note from the paragraph instead of what was open before it, and
// tables opened by the group that holds the note, or left open by a paragraph that had just
// left them, never ended (fuzzing reached 33 open tables); so did those the text pending at the
// end of the input opened again after the tables had been ended.
TEST(RTFReader, TablesAroundANoteEndOnceEach) {
    struct TCase {
        const char *Name;
        std::string Rtf;
        std::string Log;
    };
    const TCase cases[] = {
        {"GroupOpensTables", "{\\rtf1 {\\itap2\\footnote n}a}",
         "tbl:start|tbl:start|note1|TP:n|note3|tbl:end|tbl:end|TC:a|"},
        // The note lies in the paragraph that left the tables: they end before it.
        {"ParagraphLeftTables", "{\\rtf1 \\itap2 a\\nestcell\\pard{\\footnote n}b}",
         "tbl:start|tbl:start|TP:a|tbl:cell|tbl:end|tbl:end|note1|TP:n|note3|TC:b|"},
        {"NoteInNestedCell", "{\\rtf1 \\itap2 a{\\footnote\\itap1 n\\cell}b\\nestcell}",
         "tbl:start|tbl:start|TP:a|note1|tbl:start|TP:n|tbl:cell|TP:|tbl:end|note3|TC:b|"
         "tbl:cell|tbl:forced|tbl:forced|"},
        {"InputEndsInNote", "{\\rtf1 \\itap2 a{\\footnote\\itap1 n",
         "tbl:start|tbl:start|TP:a|note1|tbl:start|TP:n|tbl:forced|tbl:forced|tbl:forced|"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRecorder rec;
        rec.Reader.OnNote = [&rec](TVDRTFReader &, TVDRTFNoteEventType t, TVDRTFPosition) {
            rec.Log += std::string("note") + char('0' + t) + "|";
        };
        rec.Read(c.Rtf);
        EXPECT_EQ(rec.Log, c.Log);
    }
}

TEST(RTFReader, ParameterOverflowReadsAsZero) {
    TRecorder rec;
    int32_t size = -1;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        size = r.CharProps().FSizeDouble;
    };
    EXPECT_EQ(rec.Read("{\\rtf1\\fs99999999999 a}"), rtf_ec_OK);
    EXPECT_EQ(size, 0);
}

TEST(RTFReader, ProgressOnlyAboveThreshold) {
    for (size_t size : {size_t(20480), size_t(20481)}) {
        TRecorder rec;
        std::string stages;
        rec.Reader.OnProgress = [&](TVDRTFReader &, TVDRTFProgressStage s, uint8_t) {
            stages += char('0' + s);
        };
        rec.Read(std::string(size, 'a'));
        EXPECT_EQ(stages, size > 20480 ? "02" : "") << size;
    }
}

TEST(RTFReader, TranslateKeywordInsertsText) {
    TRecorder rec;
    rec.Reader.OnTranslateKeyword = [](TVDRTFReader &, const TVDAnsiString &kw, int32_t, bool,
                                       TVDAnsiString &text, bool &doDefault) {
        if (kw == "mine") {
            text = "Z";
            doDefault = false;
        }
    };
    EXPECT_EQ(rec.Read("{\\rtf1 a\\mine b}"), rtf_ec_OK);
    EXPECT_EQ(rec.Log, "TP:aZb|");
}

// The handler is asked about the escaped bytes and \u characters of body text too, and about
// the escapes that stand for a \u character: what it answers for each holds (a \' left out
// leaves its digits to be read as text, the first one skipped after a \u).
TEST(RTFReader, TranslateKeywordSeesEscapesOfBodyText) {
    TRecorder rec;
    std::string words;
    rec.Reader.OnTranslateKeyword = [&words](TVDRTFReader &, const TVDAnsiString &kw, int32_t param,
                                             bool, TVDAnsiString &text, bool &doDefault) {
        words += kw + std::to_string(param) + ",";
        if (kw == "'") {
            text = "#";
            doDefault = false;
        } else if (kw == "u" && param == 1071) {
            doDefault = false;
        }
    };
    EXPECT_EQ(rec.Read("{\\rtf1 a\\'e0\\'41b\\u1071?c\\u1072\\'3f\\u1073\\'3f}"), rtf_ec_OK);
    EXPECT_EQ(rec.Log, "TP:a#e0#41b?c|UC:а|TC:#f|UC:б|TC:#f|");
    EXPECT_EQ(words, "rtf1,'0,'0,u1071,u1072,'0,u1073,'0,");
}

// An application's own character keyword: \xsize sets the size; the parser logs what it is given.
struct TSizeKeywordParser : TVDRTFCharKeywordParser {
    std::string *Log = nullptr;
    bool CanParseKeyword(const TVDRTFCharProperties &, const TVDAnsiString &keyword) override {
        return keyword == "xsize";
    }
    void ParseKeyword(TVDRTFCharProperties &props, const TVDAnsiString &keyword, int32_t param,
                      bool fParam) override {
        *Log += "kw:" + keyword + "=" + std::to_string(param) + (fParam ? "|" : "?|");
        props.FSizeDouble = param;
    }
};

TEST(RTFReader, CharKeywordParserTakesUnknownBodyKeywords) {
    TRecorder rec(false);
    TSizeKeywordParser parser;
    parser.Log = &rec.Log;
    rec.Reader.CharKeywordParser = &parser;
    rec.Reader.OnNewText = [&rec](TVDRTFReader &r, const TVDAnsiString &t, TVDRTFPosition p) {
        rec.Add("T", PosName(p), t + "@" + std::to_string(r.CharProps().FSizeDouble));
    };
    EXPECT_EQ(rec.Read("{\\rtf1 a\\xsize7 b{\\*\\unknown c}{\\*\\xsize3 d}e\\unknown f"
                       "{\\fonttbl{\\f0\\xsize9 Arial;}}}"),
              rtf_ec_OK);
    EXPECT_EQ(rec.Log, "TP:a@24|kw:xsize=7|TC:b@7|kw:xsize=3|TC:d@3|TC:ef@7|");
}

// An application's own character field: \xmark sets a mark, kept in the character properties.
struct TMark : TVDRTFCharExtra {
    int32_t Value = 0;
    std::unique_ptr<TVDRTFCharExtra> Clone() const override {
        return std::make_unique<TMark>(*this);
    }
    bool Equals(const TVDRTFCharExtra &other) const override {
        return Value == static_cast<const TMark &>(other).Value;
    }
};

struct TMarkKeywordParser : TVDRTFCharKeywordParser {
    bool CanParseKeyword(const TVDRTFCharProperties &, const TVDAnsiString &keyword) override {
        return keyword == "xmark";
    }
    void ParseKeyword(TVDRTFCharProperties &props, const TVDAnsiString &, int32_t param,
                      bool) override {
        static_cast<TMark &>(props.FExtra.ForChange(TMark())).Value = param;
    }
};

// The application's own field follows the groups: set in a group it is gone after the group, the
// outer group's value comes back, and \plain clears it, as for the standard fields.
TEST(RTFReader, AnApplicationsOwnCharacterFieldFollowsTheGroups) {
    struct TCase {
        const char *Rtf, *Log;
    };
    const TCase cases[] = {
        {"{\\rtf1 a\\xmark7 b{\\xmark3 c}d\\plain e}", "TP:a@-|TC:b@7|TC:c@3|TC:d@7|TC:e@-|"},
        {"{\\rtf1 {\\xmark1 a{\\xmark2 b{\\b c}}d}e}", "TP:a@1|TC:b@2|TC:c@2|TC:d@1|TC:e@-|"},
        {"{\\rtf1 \\xmark5{\\xmark5 a}b}", "TP:a@5|TC:b@5|"},
    };
    for (const TCase &c : cases) {
        TRecorder rec(false);
        TMarkKeywordParser parser;
        rec.Reader.CharKeywordParser = &parser;
        rec.Reader.OnNewText = [&rec](TVDRTFReader &r, const TVDAnsiString &t, TVDRTFPosition p) {
            const auto *mark = static_cast<const TMark *>(r.CharProps().FExtra.Get());
            rec.Add("T", PosName(p), t + "@" + (mark ? std::to_string(mark->Value) : "-"));
        };
        EXPECT_EQ(rec.Read(c.Rtf), rtf_ec_OK) << c.Rtf;
        EXPECT_EQ(rec.Log, c.Log) << c.Rtf;
    }
}

// ---- Mended: limits on what the input claims ----

TEST(RTFReader, DeepNestingFailsWithStackOverflow) {
    TRecorder rec;
    EXPECT_EQ(rec.Read(std::string(1000000, '{')), rtf_ec_StackOverflow);
}

TEST(RTFReader, NestingAtTheLimitStillReads) {
    TRecorder rec;
    const int32_t d = TVDRTFReader::MaxGroupDepth;
    EXPECT_EQ(rec.Read(std::string(size_t(d), '{') + "a" + std::string(size_t(d), '}')), rtf_ec_OK);
    EXPECT_EQ(rec.Log, "TP:a|");
}

TEST(RTFReader, DeeperTablesAreClampedToTheTableNestingLimit) {
    for (const std::string &depth :
         {std::to_string(TVDRTFReader::MaxTableNesting), std::string("2000000000")}) {
        TRecorder rec;
        EXPECT_EQ(rec.Read("{\\rtf1 \\itap" + depth + " a}"), rtf_ec_OK) << depth;
        EXPECT_EQ(std::count(rec.Log.begin(), rec.Log.end(), 's'),
                  TVDRTFReader::MaxTableNesting)
            << depth; // one "start" each
    }
}

TEST(RTFReader, ColourChannelsAreClamped) {
    TRecorder rec;
    EXPECT_EQ(rec.Read("{\\rtf1{\\colortbl;\\red256\\green-5\\blue8191;}}"), rtf_ec_OK);
    ASSERT_EQ(rec.Reader.ColorTable().Count(), 2);
    EXPECT_EQ(rec.Reader.ColorTable().Get(1), gfx::RGB(255, 0, 255));
}

TEST(RTFReader, LongKeywordIsIgnored) {
    TRecorder rec;
    EXPECT_EQ(rec.Read("{\\rtf1 \\" + std::string(100000, 'b') + " a}"), rtf_ec_OK);
    EXPECT_EQ(rec.Log, "TP:a|");
}

// ---- Keyword table ----

TEST(RTFKeywords, TableIsSortedAndComplete) {
    const auto table = RTFKeywordTable();
    // The 399 keywords of the original table and 24 read for other programs' files (small
    // capitals, wavy underlines, boxed paragraphs, cells' own padding, a section's own page,
    // right-to-left runs' associated formatting, automatic paragraph spacing).
    EXPECT_EQ(table.size(), 423u);
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(std::string(table[i - 1].Keyword), std::string(table[i].Keyword));
    }
    int kinds[5] = {};
    for (const TVDRTFsymbol &s : table) {
        ++kinds[s.Kwd];
    }
    EXPECT_EQ(kinds[rtf_kwd_Prop], 338);
    EXPECT_EQ(kinds[rtf_kwd_Dest], 58);
    EXPECT_EQ(kinds[rtf_kwd_WideChar], 14);
    EXPECT_EQ(kinds[rtf_kwd_Char], 10);
    EXPECT_EQ(kinds[rtf_kwd_Spec], 3);
    ASSERT_NE(FindRTFKeyword("trwWidth"), nullptr);
    EXPECT_EQ(FindRTFKeyword("B"), nullptr);
    // Every word finds its own entry; its prefixes and extensions that are no words find none.
    for (const TVDRTFsymbol &s : table) {
        const std::string word = s.Keyword;
        EXPECT_EQ(FindRTFKeyword(word), &s) << word;
        for (const std::string &other : {word.substr(0, word.size() - 1), word + "x", word + "0"}) {
            const TVDRTFsymbol *found = FindRTFKeyword(other);
            EXPECT_TRUE(found == nullptr || found->Keyword == other) << other;
        }
    }
    EXPECT_EQ(FindRTFKeyword(""), nullptr);
}

// ---- Properties and tables ----

TEST(RTFProperties, ColourTableAndTextColour) {
    TRecorder rec;
    std::vector<TColor> colors;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        colors.push_back(r.CharProps().FColor);
    };
    EXPECT_EQ(rec.Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 a\\cf0 b\\cf9 c}"),
              rtf_ec_OK);
    EXPECT_EQ(rec.Reader.ColorTable().Get(0), gfx::clWindowText);
    EXPECT_EQ(colors,
              (std::vector<TColor>{gfx::RGB(255, 0, 0), gfx::clWindowText, gfx::clWindowText}));
}

TEST(RTFProperties, HighlightWinsOverShading) {
    TRecorder rec;
    std::vector<TColor> backs;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        backs.push_back(r.CharProps().FBackColor);
    };
    rec.Read("{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}{\\highlight3\\chcbpat1 a}{\\highlight0 "
             "b}{\\chcbpat1 c}}");
    EXPECT_EQ(backs, (std::vector<TColor>{gfx::RGB(0, 255, 255), gfx::clNone, gfx::RGB(1, 2, 3)}));
}

TEST(RTFProperties, ShadingMixesColours) {
    TRecorder rec;
    TColor back = 0;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        back = r.ParaProps().FColor;
    };
    rec.Read("{\\rtf1{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue100;}"
             "\\cbpat1\\cfpat2\\shading5000 a}");
    EXPECT_EQ(back, gfx::RGB(100, 0, 50));
}

TEST(RTFProperties, FontTableStripsCharsetSuffix) {
    TRecorder rec;
    rec.Read("{\\rtf1{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman Cyr;}"
             "{\\f3\\fcharset300 Odd;}}}");
    const TVDRTFFontList &fonts = rec.Reader.FontTable();
    ASSERT_EQ(fonts.Count(), 2);
    EXPECT_EQ(fonts[0].Number, 0);
    EXPECT_EQ(fonts[0].Family, rtf_ff_Roman);
    EXPECT_EQ(fonts[0].Charset, 204);
    EXPECT_EQ(fonts[0].Name, u"Times New Roman");
    EXPECT_EQ(fonts[1].Charset, 77);
}

// LibreOffice gives its fonts an alternative ("Liberation Serif{\*\falt Times New Roman};"): the
// end of the skipped group cleared the name read before it, and the text took the default font.
TEST(RTFProperties, FontNameAroundASkippedGroupIsKept) {
    TRecorder rec;
    rec.Read("{\\rtf1{\\fonttbl{\\f0\\froman Liberation Serif{\\*\\falt Times New Roman};}"
             "{\\f1 Lib{\\*\\panose 020b0604020202020204}eration Sans;}}}");
    const TVDRTFFontList &fonts = rec.Reader.FontTable();
    ASSERT_EQ(fonts.Count(), 2);
    EXPECT_EQ(fonts[0].Name, u"Liberation Serif");
    EXPECT_EQ(fonts[1].Name, u"Liberation Sans");
}

TEST(RTFProperties, MissingFontFallsBackToDefault) {
    TRecorder rec;
    std::vector<int32_t> indexes;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        indexes.push_back(r.CharProps().FFontIndex);
    };
    rec.Read("{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1 B;}}\\f7 a\\f0 b}");
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 0}));
}

// A group shares the paragraph properties around it until it changes them: what it changes,
// and the tab list it closes, stay inside it.
TEST(RTFProperties, ParagraphPropertiesOfAGroupStayInIt) {
    TRecorder rec;
    std::string runs;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &text, TVDRTFPosition) {
        runs += text + ":" + std::to_string(r.Para().FLeftIndentTw);
        for (const TVDRTFTab &tab : r.Para().FTabs) {
            runs += "," + std::to_string(tab.FPositionTW);
        }
        runs += " ";
    };
    rec.Read("{\\rtf1 \\li100\\tx720{\\b a}b\\par{\\li200\\tx1440 c\\par}d\\par{\\i e}f}");
    EXPECT_EQ(runs, "a:100,720 b:100,720 c:200,720,1440 d:100,720 e:100,720 f:100,720 ");
}

TEST(RTFProperties, TabsFinalized) {
    TRecorder rec;
    std::vector<TVDRTFTab> tabs;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        tabs = r.ParaProps().FTabs;
    };
    rec.Read("{\\rtf1 \\tqr\\tx1440\\tx2880 a}");
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].FAlign, rtf_tab_Right);
    EXPECT_EQ(tabs[0].FPositionTW, 1440);
    EXPECT_EQ(tabs[1].FAlign, rtf_tab_Left);
    EXPECT_EQ(tabs[1].FPositionTW, 2880);
}

// A tab keyword after the tab list was closed (by text, or in a later paragraph of the same
// \pard) adds a stop, as LibreOffice reads it; it used to move or restyle the last stop.
struct TTabsAfterCloseCase {
    const char *Name;
    const char *Rtf;
    std::vector<std::pair<int32_t, TVDRTFTabAlign>> Last; // tabs of the last run
};

class RTFTabsAfterClose : public testing::TestWithParam<TTabsAfterCloseCase> {};

TEST_P(RTFTabsAfterClose, AddAStop) {
    const TTabsAfterCloseCase &c = GetParam();
    TRecorder rec;
    std::vector<TVDRTFTab> tabs;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        tabs = r.ParaProps().FTabs;
    };
    rec.Read(c.Rtf);
    ASSERT_EQ(tabs.size(), c.Last.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i].FPositionTW, c.Last[i].first) << i;
        EXPECT_EQ(tabs[i].FAlign, c.Last[i].second) << i;
    }
}

const TTabsAfterCloseCase TabsAfterCloseCases[] = {
    {"NextParagraph",
     "{\\rtf1 \\pard\\tx720 a\\par\\tx2880 b\\par}",
     {{720, rtf_tab_Left}, {2880, rtf_tab_Left}}},
    {"AlignmentBeforeTheNewStop",
     "{\\rtf1 \\pard\\tx720 a\\par\\tqr\\tx2880 b\\par}",
     {{720, rtf_tab_Left}, {2880, rtf_tab_Right}}},
    {"AfterTextOfTheParagraph",
     "{\\rtf1 \\pard\\tx1000 a\\tx3000 b\\par}",
     {{1000, rtf_tab_Left}, {3000, rtf_tab_Left}}},
    {"AfterAListTabWasTaken",
     "{\\rtf1 \\pard\\jclisttab\\tx360 a\\par\\tqc\\tx2000 b\\par}",
     {{2000, rtf_tab_Center}}},
    {"PardStartsAfresh",
     "{\\rtf1 \\pard\\tx720 a\\par\\pard\\tx2880 b\\par}",
     {{2880, rtf_tab_Left}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RTFTabsAfterClose, testing::ValuesIn(TabsAfterCloseCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(RTFProperties, BordersKeepFirstTypeAndDefaultWidth) {
    TRecorder rec;
    TVDRTFBorderSide top;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        top = r.ParaProps().Border().Sides[rtf_side_Top];
    };
    rec.Read("{\\rtf1 \\brdrt\\brdrs\\brdrdb a}");
    EXPECT_EQ(top.FBorderType, 1);
    EXPECT_EQ(top.FWidthTw, 10);
}

TEST(RTFProperties, HeaderOffsetOutlivesGroupAndPagebbIgnoresValue) {
    TRecorder rec;
    bool pageBreak = false;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        pageBreak = r.ParaProps().FPageBreakBefore;
    };
    rec.Read("{\\rtf1 {\\headery100}\\pagebb0 a}");
    EXPECT_EQ(rec.Reader.SectProps().FHeaderYTw, 100);
    EXPECT_TRUE(pageBreak);
}

TEST(RTFProperties, RowDefinitions) {
    TRecorder rec;
    std::vector<TVDRTFCellProperties> cells;
    int32_t height = 0;
    rec.Reader.OnTable = [&](TVDRTFReader &r, TVDRTFTableEventKind k, bool &) {
        if (k == vdf_tbl_RowEnd) {
            cells = r.RTFState().RowProps().FCellProps;
            height = r.RTFState().RowProps().FHeightTw;
        }
    };
    rec.Read("{\\rtf1\\trowd\\trrh-400\\clvmgf\\clvmrg\\cellx1000\\clcbpat0\\cellx2000"
             "\\intbl a\\cell b\\cell\\row}");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].FRightBoundaryTw, 1000);
    EXPECT_EQ(cells[0].FVMerge, rtf_cm_First);
    EXPECT_EQ(cells[1].FRightBoundaryTw, 2000);
    EXPECT_EQ(cells[1].FColor, gfx::clNone);
    EXPECT_EQ(height, 400);
}

// ---- Destinations ----

TEST(RTFDestinations, StyleSheetEntry) {
    TRecorder rec;
    bool fired = false;
    rec.Reader.OnStyleSheet = [&](TVDRTFReader &) { fired = true; };
    rec.Read("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s3\\sbasedon0\\fs28\\b Heading;}}}");
    EXPECT_TRUE(fired);
    const TVDRTFStyleSheet &ss = rec.Reader.StyleSheet();
    ASSERT_EQ(ss.Count(), 2);
    EXPECT_EQ(ss[1].FNumber, 3);
    EXPECT_EQ(ss[1].FStyleType, rtf_sst_Par);
    EXPECT_EQ(ss[1].FBasedOnIndex, 0);
    ASSERT_TRUE(ss[1].FFormatting);
    EXPECT_EQ(ss[1].FFormatting->FCharProps.FSizeDouble, 28);
    EXPECT_TRUE(ss[1].FFormatting->FCharProps.FStyle.Contains(gfx::fsBold));
    EXPECT_EQ(ss[1].FName, u"Heading");
}

// Style numbers are found by their first entry wherever they are named: in links to entries
// read later, in paragraphs and in character runs; a number no entry has finds none.
TEST(RTFDestinations, StyleNumbersFindTheirFirstEntry) {
    TRecorder rec;
    rec.Reader.OnStyleSheet = [](TVDRTFReader &) {};
    std::string runs;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &t, TVDRTFPosition) {
        runs += t + ":" + std::to_string(r.ParaProps().FStyleSheetIndex) + "/" +
                std::to_string(r.CharProps().FStyleSheetIndex) + " ";
    };
    rec.Read("{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s2\\sbasedon7 Two;}{\\s2 Again;}"
             "{\\*\\cs4 Chars;}{\\s7\\snext2 Seven;}}"
             "\\pard\\s7 a\\par\\pard\\s2 b\\par\\pard\\s9 c\\par\\pard\\s0 {\\cs4 d}\\par}");
    const TVDRTFStyleSheet &ss = rec.Reader.StyleSheet();
    ASSERT_EQ(ss.Count(), 5);
    EXPECT_EQ(ss[1].FBasedOnIndex, 4);
    EXPECT_EQ(ss[4].FNextIndex, 1);
    EXPECT_EQ(ss.GetEntry(2), 1);
    EXPECT_EQ(ss.GetEntry(4), 3);
    EXPECT_EQ(ss.GetEntry(-1), -1);
    EXPECT_EQ(runs, "a:4/-1 b:1/-1 c:-1/-1 d:0/3 ");
}

// A paragraph naming a style takes the style's formatting, completed from the styles it is based
// on (LibreOffice writes only what a style adds, and in the text only what differs from the
// style): its body text of 11 points read as 12 and its sans headings as serif. The keywords after
// the style's number still change it; the sheet is read without a handler too (it was skipped, and
// the style number gave -1), and a based-on circle ends where it closes.
TEST(RTFDestinations, AParagraphTakesItsStylesFormatting) {
    TRecorder rec;
    struct TRun {
        int32_t StyleIndex, FontIndex, Size, SpaceBefore;
        bool Bold;
    };
    std::vector<TRun> runs;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        const TVDRTFCharProperties &cp = r.CharProps();
        runs.push_back({r.Para().FStyleSheetIndex, cp.FFontIndex, cp.FSizeDouble,
                        r.Para().FSpaceBeforeTw, cp.FStyle.Contains(gfx::fsBold)});
    };
    rec.Read("{\\rtf1{\\fonttbl{\\f0 Serif;}{\\f1 Sans;}}{\\stylesheet{\\s0\\f1\\fs22 Normal;}"
             "{\\s2\\sbasedon1\\fs32 Title;}{\\s1\\sbasedon0\\sb120\\b Heading;}"
             "{\\s3\\sbasedon4\\i A;}{\\s4\\sbasedon3 B;}}"
             "\\pard\\plain\\s1 a\\par\\pard\\plain\\s2\\b0 b\\par\\pard\\plain\\s0 c\\par"
             "\\pard\\plain d\\par\\pard\\plain\\s4 e\\par}");
    EXPECT_EQ(rec.Reader.StyleSheet().Count(), 5);
    ASSERT_EQ(runs.size(), 5u);
    const auto expect = [&](size_t i, int32_t styleIndex, int32_t font, int32_t size,
                            int32_t spaceBefore, bool bold) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].StyleIndex, styleIndex);
        EXPECT_EQ(runs[i].FontIndex, font);
        EXPECT_EQ(runs[i].Size, size);
        EXPECT_EQ(runs[i].SpaceBefore, spaceBefore);
        EXPECT_EQ(runs[i].Bold, bold);
    };
    expect(0, 2, 1, 22, 120, true);
    expect(1, 1, 1, 32, 120, false);
    expect(2, 0, 1, 22, 0, false);
    expect(3, -1, 0, 24, 0, false);
    expect(4, 4, 0, 24, 0, false);
}

TEST(RTFDestinations, InfoTexts) {
    TRecorder rec;
    rec.Read("{\\rtf1{\\author out}{\\info{\\author A}{\\author B}{\\title \\'c8\\u1071?}}}");
    EXPECT_EQ(rec.Reader.DocProps().FAuthor, u"AB");
    EXPECT_EQ(rec.Reader.DocProps().FTitle, u"И\u042F"); // the system code page is 1251
}

TEST(RTFDestinations, BookmarkNameReported) {
    TRecorder rec;
    rec.Reader.OnBookmarkStart = [&](TVDRTFReader &, const rtl::UnicodeString &n) {
        rec.Log += "bm:" + Utf8(n) + "|";
    };
    rec.Read("{\\rtf1 a{\\*\\bkmkstart here}{\\*\\bkmkend here}b}");
    EXPECT_EQ(rec.Log, "TP:a|bm:here|TC:b|");
}

TEST(RTFDestinations, HeadersFirstOfEachKindOnly) {
    TRecorder rec;
    rec.Reader.OnHeaderFooter = [&](TVDRTFReader &, TVDRTFHeaderFooterType t, bool starting,
                                    bool &supported) {
        rec.Log += std::string(starting ? "hf+" : "hf-") + char('0' + t) + "|";
        supported = true;
    };
    rec.Read("{\\rtf1{\\header H1}{\\header H2}{\\footerf F}a}");
    EXPECT_EQ(rec.Log, "hf+1|TP:H1|hf-1|hf+6|TC:F|hf-6|TC:a|");
}

TEST(RTFDestinations, NotesNeverNest) {
    TRecorder rec;
    rec.Reader.OnNote = [&](TVDRTFReader &, TVDRTFNoteEventType t, TVDRTFPosition) {
        rec.Log += std::string("note") + char('0' + t) + "|";
    };
    rec.Read("{\\rtf1 a{\\footnote\\chftn n{\\footnote inner}\\ftnalt}b}");
    EXPECT_EQ(rec.Log, "TP:a|note1|note0|note2|TC:n|note3|TC:b|");
}

TEST(RTFDestinations, HyperlinkInstructionTravelsWithResult) {
    TRecorder rec;
    std::vector<std::string> codes;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        codes.push_back(Utf8(r.RTFState().FFieldCode));
    };
    rec.Read("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} after}");
    EXPECT_EQ(codes, (std::vector<std::string>{"HYPERLINK \"http://x\"", ""}));
}

// Instruction bytes are converted one at a time in the code page of the font they are in (the
// reader keeps each code page's conversions; a change of font must not reuse another's).
TEST(RTFDestinations, InstructionBytesFollowTheirFontsCodePage) {
    TRecorder rec;
    std::vector<std::string> codes;
    rec.Reader.OnNewText = [&](TVDRTFReader &r, const TVDAnsiString &, TVDRTFPosition) {
        codes.push_back(Utf8(r.RTFState().FFieldCode));
    };
    rec.Read(
        "{\\rtf1{\\fonttbl{\\f0\\fcharset204 A;}{\\f1\\fcharset0 B;}{\\f2\\fcharset161 C;}}"
        "{\\field{\\*\\fldinst HYPERLINK \"\\f0 \\'e0\\'c6\\f1 \\'e0\\'c6\\f2 \\'e0\\f0 \\'e0\"}"
        "{\\fldrslt r}}}");
    EXPECT_EQ(codes, (std::vector<std::string>{"HYPERLINK \"аЖàÆΰа\""}));
}

TEST(RTFReader, FieldCommandValue) {
    struct TCase {
        TVDUnicodeString In;
        bool IgnorePrefixes;
        TVDUnicodeString Out;
    };
    const TCase cases[] = {
        {u"HYPERLINK \"http://a b\" \\o x", true, u"http://a b"},
        {u"SEQ Figure \\* ARABIC", true, u"Figure"},
        {u"INCLUDEPICTURE \\d \"f.png\"", false, u""},
        {u"X", true, u""},
        {u"A \"unterminated", true, u"unterminate"},
    };
    for (const TCase &c : cases) {
        int32_t start = 0, len = 0;
        EXPECT_EQ(TVDRTFReader::GetFieldCommandValueEx(c.In, start, len, c.IgnorePrefixes), c.Out);
    }
}

} // namespace
} // namespace vizivodu
