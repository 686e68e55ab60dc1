// RTF to document: text in its code pages and Unicode, paragraphs and line breaks, text and
// paragraph styles, tabs, bookmarks, page breaks, hyperlinks, headers and document
// parameters; files written by other programs.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "tests/support/Paths.h"
#include "tests/vizivodu/formats/rtf/RTFDataFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

namespace vizivodu {
namespace {

using test::Dump;

class RTFToDocument : public testing::Test {
protected:
    RTFToDocument() : Style(nullptr), Doc(&Style) {}

    TVDRTFErrorCode Read(const std::string &rtf, TCustomVDData *target = nullptr) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, target ? *target : Doc, false);
    }

    // The text of each paragraph, line breaks as "/", tabs as "\t", tables as their cells'
    // paragraphs.
    static std::string Paragraphs(TCustomVDData &doc, const char *lineBreak = "/") {
        std::string out;
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            TCustomVDItemInfo *item = doc.GetItem(i);
            if (i > 0 && !item->GetSameAsPrev()) {
                out += item->GetBR() ? lineBreak : "\n";
            }
            if (auto *table = dynamic_cast<TVDTableItemInfo *>(item)) {
                out += TableParagraphs(*table, lineBreak);
            } else {
                out += item->IsText() ? rtl::Utf16ToUtf8(doc.GetItemText(i)) : "\t";
            }
        }
        return out;
    }

    // As LibreOffice writes a table as text: every cell row by row, and an empty line where a
    // cell continues one of the row above.
    static std::string TableParagraphs(TVDTableItemInfo &table, const char *lineBreak) {
        std::string out;
        for (int32_t r = 0; r < table.GetRowCount(); ++r) {
            for (int32_t c = 0; c < table.GetColCount(); ++c) {
                int32_t mr = r, mc = c;
                TVDTableCellData *cell = table.GetRows().GetMainCell(r, c, mr, mc);
                if (!cell || mc != c || (mr == r && table.GetCells(r, c) != cell)) {
                    continue;
                }
                out += (out.empty() && r == 0 && c == 0 ? "" : "\n") +
                       (mr == r ? Paragraphs(*cell, lineBreak) : std::string());
            }
        }
        return out;
    }

    TVDStyle Style;
    test::TTestDocument Doc;
    TVDRTFReaderProperties Props;
};

struct TTextCase {
    const char *Name;
    std::string Rtf;
    std::string Text;
};

class RTFCodePages : public RTFToDocument, public testing::WithParamInterface<TTextCase> {};

TEST_P(RTFCodePages, TextReadsInItsCodePage) {
    EXPECT_EQ(Read(GetParam().Rtf), rtf_ec_OK);
    EXPECT_EQ(Paragraphs(Doc), GetParam().Text);
}

const TTextCase CodePageCases[] = {
    // No font table: the system code page, 1251.
    {"SystemCodePageIs1251", "{\\rtf1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", "Привет"},
    {"Charset204",
     "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'c0\\'e1}", "Аб"},
    {"Charset0IsLatin1", "{\\rtf1{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}", "café"},
    {"Charset238IsCentralEuropean", "{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'9a}", "š"},
    {"Charset161IsGreek", "{\\rtf1{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0 \\'e1}", "α"},
    {"DefaultCharsetIsSystem", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 \\'e0}", "а"},
    {"MacRomanThroughTable", "{\\rtf1{\\fonttbl{\\f0\\fcharset77 Geneva;}}\\f0 \\'8e}", "é"},
    {"UnicodeWithFallback", "{\\rtf1\\uc1 \\u1055?\\u1088?\\u1080?}", "При"},
    {"MixedRuns",
     "{\\rtf1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0 a\\'e9\\f1 "
     "\\'e9}",
     "aéй"},
    {"Paragraphs", "{\\rtf1 one\\par two\\line three\\par\\par four}", "one\ntwo/three\n\nfour"},
    // The Symbol font's private-use signs outside a symbol font are the signs they stand for
    // (they were shown and written as private-use characters); in "Symbol" they stay its codes.
    {"SymbolSignsOutsideSymbol",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 \\u-3913?x\\u-3922?\\f1 "
     "\\u-3913?}",
     "\u2022x\u2192\uF0B7"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RTFCodePages, testing::ValuesIn(CodePageCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(RTFToDocument, ClosestStylesOfTheSheet) {
    // Style 1 "Heading" is bold: a bold run picks it over the plain style 0.
    ASSERT_EQ(Read("{\\rtf1 plain \\b bold}"), rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 2);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 0);
    EXPECT_TRUE(
        Style.GetTextStyles().GetItem(Doc.GetItem(1)->StyleNo).GetStyle().Contains(gfx::fsBold));
}

TEST_F(RTFToDocument, AddIfNeededMakesStyles) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    const int32_t before = Style.GetTextStyles().GetCount();
    ASSERT_EQ(Read("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Courier New;}}{\\colortbl;\\red255\\green0"
                   "\\blue0;}\\qc\\f0\\fs40\\cf1\\i x\\par\\pard\\qr y}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 2);
    const TFontInfo &s = Style.GetTextStyles().GetItem(Doc.GetItem(0)->StyleNo);
    EXPECT_GT(Style.GetTextStyles().GetCount(), before);
    EXPECT_EQ(s.GetFontName(), u"Courier New");
    EXPECT_EQ(s.GetSizeDouble(), 40);
    EXPECT_EQ(s.GetColor(), gfx::RGB(255, 0, 0));
    EXPECT_EQ(s.GetCharset(), 204);
    EXPECT_TRUE(s.GetStyle().Contains(gfx::fsItalic));
    EXPECT_EQ(Style.GetParaStyles().GetItem(Doc.GetItem(0)->ParaNo).GetAlignment(), vdaCenter);
    EXPECT_EQ(Style.GetParaStyles().GetItem(Doc.GetItem(1)->ParaNo).GetAlignment(), vdaRight);
}

TEST_F(RTFToDocument, SameFormattingReadTwiceAddsOneStyle) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    for (const char *run : {"\\b", "\\caps", "\\i\\ul\\fs30"}) {
        SCOPED_TRACE(run);
        Doc.Clear();
        const int32_t before = Style.GetTextStyles().GetCount();
        ASSERT_EQ(Read(std::string("{\\rtf1 {") + run + " a}\\par {" + run + " b}}"), rtf_ec_OK);
        ASSERT_EQ(Doc.ItemCount(), 2);
        EXPECT_EQ(Doc.GetItem(0)->StyleNo, Doc.GetItem(1)->StyleNo);
        EXPECT_LE(Style.GetTextStyles().GetCount(), before + 1);
    }
}

// Runs are found their styles from what they were formatted as: one formatted as a run a few
// runs before takes that run's style, and a run differing only in its font or in standing in a
// hyperlink takes its own.
TEST_F(RTFToDocument, EachRunTakesTheStyleOfItsOwnFormatting) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(Read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}{\\f2 Times New Roman;}}"
                   "\\f0 a{\\b b}{\\f1 c}{\\i d}{\\f2 e}{\\b f}{\\f1 g}"
                   "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt "
                   "{\\f1 h}}}{\\f1 i}}"),
              rtf_ec_OK);
    struct TRun {
        const char16_t *Text, *Font;
        bool Bold, Italic, Jump;
    };
    const TRun runs[] = {
        {u"a", u"Arial", false, false, false},           {u"b", u"Arial", true, false, false},
        {u"c", u"Courier New", false, false, false},     {u"d", u"Arial", false, true, false},
        {u"e", u"Times New Roman", false, false, false}, {u"f", u"Arial", true, false, false},
        {u"g", u"Courier New", false, false, false},     {u"h", u"Courier New", false, false, true},
        {u"i", u"Courier New", false, false, false},
    };
    ASSERT_EQ(Doc.ItemCount(), int32_t(std::size(runs)));
    for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
        const TRun &r = runs[i];
        SCOPED_TRACE(rtl::Utf16ToUtf8(r.Text));
        ASSERT_EQ(Doc.GetItemText(i), r.Text);
        const TFontInfo &s = Style.GetTextStyles().GetItem(Doc.GetItem(i)->StyleNo);
        EXPECT_EQ(s.GetFontName(), r.Font);
        EXPECT_EQ(s.GetStyle().Contains(gfx::fsBold), r.Bold);
        EXPECT_EQ(s.GetStyle().Contains(gfx::fsItalic), r.Italic);
        EXPECT_EQ(s.GetJump(), r.Jump);
    }
    EXPECT_EQ(Doc.GetItem(5)->StyleNo, Doc.GetItem(1)->StyleNo);
    EXPECT_EQ(Doc.GetItem(8)->StyleNo, Doc.GetItem(2)->StyleNo);
}

// Fonts whose names are as long as each other are still told apart by their names.
TEST_F(RTFToDocument, RunsInFontsOfNamesOfOneLengthTakeTheirOwnStyles) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(Read("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a\\par{\\fonttbl{\\f0 Arimo;}}b}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 2);
    const std::u16string fonts[] = {u"Arial", u"Arimo"};
    for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
        EXPECT_EQ(Style.GetTextStyles().GetItem(Doc.GetItem(i)->StyleNo).GetFontName(), fonts[i]);
    }
}

// A paragraph's formatting starts anew: a plain paragraph after one formatted in many ways
// gets the style a plain paragraph gets alone.
TEST_F(RTFToDocument, ParagraphAfterAFormattedOneKeepsNothingOfIt) {
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qj\\li720\\ri360\\fi-200"
                   "\\sb120\\sa240\\sl-360\\slmult0\\keepn\\keep\\brdrb\\brdrs\\brdrw15\\brsp40"
                   "\\cbpat1\\tqr\\tx4000\\tx1440 first\\par\\pard plain\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 2);
    TVDStyle aloneStyle(nullptr);
    test::TTestDocument alone(&aloneStyle);
    TVDRTFReaderProperties props;
    props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(test::ReadRTFBytes("{\\rtf1 \\pard plain\\par}", alone, props), rtf_ec_OK);
    const TParaInfo &first = Style.GetParaStyles().GetItem(Doc.GetItemPara(0));
    const TParaInfo &plain = Style.GetParaStyles().GetItem(Doc.GetItemPara(1));
    const TParaInfo &expected = aloneStyle.GetParaStyles().GetItem(alone.GetItemPara(0));
    EXPECT_FALSE(first.IsEqual(expected, {}));
    EXPECT_TRUE(plain.IsEqual(expected, {}));
    EXPECT_EQ(plain.GetStyleName(), expected.GetStyleName());
    EXPECT_EQ(plain.ModifiedProperties, expected.ModifiedProperties);
}

// Small capitals, wavy underlines, a boxed paragraph's four rules and a right-to-left paragraph in
// a document without a direction were lost. The text styles hold no small capitals or wavy
// underline: the nearest they hold stand for them (capitals, the underline of the weight).
TEST_F(RTFToDocument, FormattingOtherProgramsWriteReadsAsTheNearestTheStylesHold) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(
        Read("{\\rtf1 {\\scaps caps}{\\ulwave wave}{\\ulhwave heavy}{\\ululdbwave double}\\par"
             "\\pard\\box\\brdrs\\brdrw30\\brsp60 boxed\\par"
             "\\pard\\rtlpar\\qr right\\par\\pard\\ltrpar left\\par}"),
        rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 7);
    const auto text = [&](int32_t i) -> const TFontInfo & {
        return Style.GetTextStyles().GetItem(Doc.GetItem(i)->StyleNo);
    };
    EXPECT_TRUE(text(0).GetStyleEx().Contains(vdfsAllCaps));
    for (const auto &[i, type] :
         {std::pair{1, vdutNormal}, std::pair{2, vdutThick}, std::pair{3, vdutDouble}}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(text(i).GetStyle().Contains(gfx::fsUnderline));
        EXPECT_EQ(text(i).GetUnderlineType(), type);
    }
    const auto para = [&](int32_t i) -> const TParaInfo & {
        return Style.GetParaStyles().GetItem(Doc.GetItem(i)->ParaNo);
    };
    const TVDBorder &box = para(4).GetBorder();
    EXPECT_EQ(box.Style, vdbSingle);
    EXPECT_TRUE(box.VisibleBorders.IsEqual2(true, true, true, true));
    EXPECT_EQ(box.GetBorderOffsets().Left, Style.TwipsToUnits(60));
    EXPECT_EQ(box.GetBorderOffsets().Bottom, Style.TwipsToUnits(60));
    EXPECT_EQ(para(5).GetBiDiMode(), vdbdRightToLeft);
    EXPECT_EQ(para(6).GetBiDiMode(), vdbdUnspecified);
}

// A document that has a direction of its own.
class TDirectedDocument : public test::TTestDocument {
public:
    using test::TTestDocument::TTestDocument;
    TVDBiDiMode GetBiDiMode() override { return vdbdLeftToRight; }
};

// In a document with a direction a run keeps its own (it was lost on reading, though our writer
// writes it): against its paragraph's direction it gets a text style of that direction, going
// the paragraph's way none; the closest search gives a style of the run's direction 1000 points.
TEST_F(RTFToDocument, ARunKeepsItsDirectionInADocumentWithOne) {
    TDirectedDocument doc(&Style);
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(Read("{\\rtf1 \\pard\\ltrpar {\\rtlch against}{\\ltrch along}\\par}", &doc),
              rtf_ec_OK);
    ASSERT_EQ(doc.ItemCount(), 2);
    EXPECT_EQ(Style.GetTextStyles().GetItem(doc.GetItem(0)->StyleNo).GetBiDiMode(),
              vdbdRightToLeft);
    EXPECT_EQ(Style.GetTextStyles().GetItem(doc.GetItem(1)->StyleNo).GetBiDiMode(),
              vdbdUnspecified);

    TVDStyle closest(nullptr);
    TDirectedDocument second(&closest);
    TFontInfos &texts = closest.GetTextStyles();
    texts.Add().Assign(texts.GetItem(0));
    texts.GetItem(texts.GetCount() - 1).SetBiDiMode(vdbdRightToLeft);
    TVDRTFReaderProperties props;
    ASSERT_EQ(test::ReadRTFBytes("{\\rtf1 \\pard{\\rtlch x}\\par}", second, props), rtf_ec_OK);
    ASSERT_EQ(second.ItemCount(), 1);
    EXPECT_EQ(second.GetItem(0)->StyleNo, texts.GetCount() - 1);
}

// Mended: in a document without a direction a right-to-left run lost its direction, which our
// writer writes, as paragraphs once did; one in a right-to-left paragraph goes its way, and a
// run that turns back left to right ("\\rtlch ... \\ltrch", as LibreOffice writes every run)
// has none.
TEST_F(RTFToDocument, ARightToLeftRunKeepsItsDirectionInADocumentWithoutOne) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(Read("{\\rtf1 \\pard {\\rtlch against}{\\rtlch\\ltrch along}\\par"
                   "\\pard\\rtlpar {\\rtlch with}\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 3);
    const auto direction = [&](int32_t i) {
        return Style.GetTextStyles().GetItem(Doc.GetItem(i)->StyleNo).GetBiDiMode();
    };
    EXPECT_EQ(direction(0), vdbdRightToLeft);
    EXPECT_EQ(direction(1), vdbdUnspecified);
    EXPECT_EQ(direction(2), vdbdUnspecified);
}

// Mended: a right-to-left run took its size from \\fs, its weight and slant from \\b and \\i and
// its font from \\f, where other programs show it in its associated formatting (\\afs, \\ab,
// \\ai, \\af): every right-to-left run of LibreOffice's files came in the size and weight of
// the text around it. A left-to-right run keeps its own formatting; a right-to-left one without
// associated formatting keeps it too.
TEST_F(RTFToDocument, ARightToLeftRunShowsItsAssociatedFormatting) {
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    const std::string fonts = "{\\fonttbl{\\f0 Arial;}{\\f1 David;}}";
    const struct {
        const char *Name;
        const char *Run;
        const char16_t *Font;
        int32_t SizeDouble;
        bool Bold, Italic;
    } cases[] = {
        {"right to left", "\\rtlch\\af1\\afs32\\ab\\ai\\ltrch\\f0\\fs20\\rtlch x", u"David", 32,
         true, true},
        {"associated first, as LibreOffice writes", "\\af1\\afs32\\ab\\f0\\fs20\\rtlch x", u"David",
         32, true, false},
        {"bold turned off", "\\b\\i\\ab0\\ai0\\afs28\\rtlch x", u"Arial", 28, false, false},
        {"left to right", "\\rtlch\\af1\\afs32\\ab\\ai\\ltrch\\f0\\fs20 x", u"Arial", 20, false,
         false},
        {"without associated formatting", "\\rtlch\\f0\\fs20\\b x", u"Arial", 20, true, false},
        {"plain resets it", "\\af1\\afs32\\ab\\plain\\rtlch\\fs22 x", u"Arial", 22, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        ASSERT_EQ(Read("{\\rtf1" + fonts + "\\pard{" + c.Run + "}\\par}"), rtf_ec_OK);
        ASSERT_EQ(Doc.ItemCount(), 1);
        const TFontInfo &run = Style.GetTextStyles().GetItem(Doc.GetItem(0)->StyleNo);
        EXPECT_EQ(run.GetFontName(), c.Font);
        EXPECT_EQ(run.GetSizeDouble(), c.SizeDouble);
        EXPECT_EQ(run.GetStyle().Contains(gfx::fsBold), c.Bold);
        EXPECT_EQ(run.GetStyle().Contains(gfx::fsItalic), c.Italic);
    }
}

// Mended, two faults of one paragraph: our writer turned a right-to-left paragraph's direction
// around each item that is no text ("\\ltrpar" before, "\\rtlpar" after), and the text read
// before such an item took the item's direction; and the reader gives a paragraph the direction
// its first item is read in, so one beginning with a picture came back left to right. An item
// that begins its paragraph is no more turned around.
TEST_F(RTFToDocument, ARightToLeftParagraphWithAPictureKeepsItsDirection) {
    InitializeLibrary();
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    for (const bool pictureFirst : {false, true}) {
        SCOPED_TRACE(pictureFirst ? "the picture begins the paragraph" : "text before the picture");
        Doc.Clear();
        TVDStyle written(nullptr);
        TParaInfo &rtl = written.GetParaStyles().Add();
        rtl.SetBiDiMode(vdbdRightToLeft);
        const int32_t rtlNo = written.GetParaStyles().GetCount() - 1;
        test::TTestDocument doc(&written);
        if (!pictureFirst) {
            doc.AddNL(u"before", 0, rtlNo);
        }
        auto picture = std::make_unique<TVDGraphicItemInfo>(
            &doc, std::make_unique<gfx::TBitmap>(2, 2), vdvaBaseline);
        picture->ParaNo = pictureFirst ? rtlNo : -1;
        doc.AddItem(u"", std::move(picture));
        doc.AddNL(u"after", 0, -1);
        ASSERT_EQ(Read(test::SaveRTFBytes(doc)), rtf_ec_OK);
        ASSERT_EQ(Doc.ItemCount(), pictureFirst ? 2 : 3);
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            EXPECT_EQ(Style.GetParaStyles().GetItem(Doc.GetItem(i)->ParaNo).GetBiDiMode(),
                      vdbdRightToLeft)
                << i;
        }
    }
}

// Mended: a picture written after hidden text was read back hidden: the writer left the hidden
// characters' "\\v" standing for it, after the text, after a hyperlink's group that the hidden
// text came before, and after a hot picture whose group turned it off for itself only.
TEST_F(RTFToDocument, APictureAfterHiddenTextStaysVisible) {
    InitializeLibrary();
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    Props.SetSkipHiddenText(false);
    TVDStyle written(nullptr);
    TFontInfos &texts = written.GetTextStyles();
    TFontInfo &hidden = texts.Add();
    hidden.SetOptions({vdteoHidden});
    const int32_t hiddenNo = texts.GetCount() - 1;
    int32_t jumpNo = 0;
    while (!texts.GetItem(jumpNo).GetJump()) {
        ++jumpNo;
    }
    test::TTestDocument doc(&written);
    const auto picture = [&doc](int32_t paraNo) {
        auto item = std::make_unique<TVDGraphicItemInfo>(&doc, std::make_unique<gfx::TBitmap>(2, 2),
                                                         vdvaBaseline);
        item->ParaNo = paraNo;
        doc.AddItem(u"", std::move(item));
    };
    doc.AddNL(u"hidden", hiddenNo, 0);
    picture(-1);
    doc.AddNL(u"hidden", hiddenNo, 0);
    doc.AddNLTag(u"link", jumpNo, -1, u"target.html");
    picture(0);
    doc.AddNL(u"hidden", hiddenNo, 0);
    auto hot = std::make_unique<TVDHotGraphicItemInfo>(&doc, std::make_unique<gfx::TBitmap>(2, 2),
                                                       vdvaBaseline);
    hot->ParaNo = -1;
    hot->Tag = u"target.html";
    doc.AddItem(u"", std::move(hot));
    picture(-1);
    ASSERT_EQ(Read(test::SaveRTFBytes(doc)), rtf_ec_OK);
    int32_t pictures = 0;
    for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
        const int32_t kind = Doc.GetItem(i)->StyleNo;
        if (kind == StyleNoPicture || kind == StyleNoHotPicture) {
            ++pictures;
            EXPECT_FALSE(Doc.GetItem(i)->IsHiddenNonText()) << i;
        }
    }
    EXPECT_EQ(pictures, 4);
}

// An empty paragraph in a superscript style: the writer ended the superscript after the
// paragraph's (empty) text and before its end, which readers give the paragraph the properties
// it has; the paragraph came back in plain text.
TEST_F(RTFToDocument, AnEmptySuperscriptParagraphStaysSuperscript) {
    InitializeLibrary();
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    TVDStyle written(nullptr);
    TFontInfos &texts = written.GetTextStyles();
    texts.Add().SetSubSuperScriptType(vdsssSuperScript);
    const int32_t superNo = texts.GetCount() - 1;
    test::TTestDocument doc(&written);
    doc.AddNL(u"a", 0, 0);
    doc.AddNL(u"", superNo, 0);
    doc.AddNL(u"b", 0, 0);
    doc.AddNL(u"", superNo, 0);
    ASSERT_EQ(Read(test::SaveRTFBytes(doc)), rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 4);
    for (const int32_t i : {1, 3}) {
        EXPECT_EQ(Doc.GetItemText(i), u"") << i;
        EXPECT_EQ(Style.GetTextStyles().GetItem(Doc.GetItem(i)->StyleNo).GetSubSuperScriptType(),
                  vdsssSuperScript)
            << i;
    }
}

// What a descendant of the reading settings may change: the parser it reads with, the control
// words it translates (text read in a word's place, the word itself left out or acted on) and
// being told of a changed setting. The parser's keyword event was not connected, so a descendant
// translated nothing.
int32_t ReadersMade = 0;

class TTranslating : public TVDRTFReaderProperties {
public:
    void ReaderTranslateKeyword(TVDRTFReader &, const TVDAnsiString &keyword, int32_t param,
                                bool fParam, TVDAnsiString &text, bool &doDefault) override {
        if (keyword == "mark") {
            text = "<" + std::to_string(fParam ? param : -1) + ">";
            doDefault = false;
        } else if (keyword == "b") {
            doDefault = false; // no bold
        }
    }
    void PropertiesChanged() override { ++Changes; }
    TVDRTFReaderClass GetVDRTFReaderClass() const override {
        return [] {
            ++ReadersMade;
            return std::make_unique<TVDRTFReader>();
        };
    }
    int32_t Changes = 0;
};

TEST(RTFReaderDescendant, TranslatesKeywordsMakesTheParserAndHearsOfChanges) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    TTranslating props;
    props.SetTextStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(test::ReadRTFBytes("{\\rtf1 a\\mark7 b\\mark c{\\b d}\\par}", doc, props), rtf_ec_OK);
    ASSERT_EQ(doc.ItemCount(), 1);
    EXPECT_EQ(rtl::Utf16ToUtf8(doc.GetItemText(0)), "a<7>b<-1>cd");
    EXPECT_FALSE(
        style.GetTextStyles().GetItem(doc.GetItem(0)->StyleNo).GetStyle().Contains(gfx::fsBold));
    EXPECT_EQ(ReadersMade, 1);
    props.SetTextStyleNo(2);
    props.SetTextStyleNo(2);
    props.SetParaStyleNo(1);
    EXPECT_EQ(props.Changes, 3); // the style mode set before the read, then two numbers
}

TEST_F(RTFToDocument, ClosestStyleTieGoesToTheLowerIndex) {
    const int32_t first = Style.GetTextStyles().GetCount();
    Style.GetTextStyles().Add().Assign(Style.GetTextStyles().GetItem(1));
    Style.GetTextStyles().Add().Assign(Style.GetTextStyles().GetItem(1));
    ASSERT_EQ(Read("{\\rtf1 \\b bold}"), rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 1);
    EXPECT_LT(Doc.GetItem(0)->StyleNo, first);
}

// The closest paragraph style is scored, not only an equal one taken (anything else used to
// fall to style 0): a sheet in twips with a plain style 0 and a style for each property.
class RTFClosestParaStyles : public RTFToDocument {
protected:
    RTFClosestParaStyles() {
        Style.SetUnits(vdstuTwips);
        TParaInfos &paras = Style.GetParaStyles();
        while (paras.GetCount() > 1) {
            paras.Delete(paras.GetCount() - 1);
        }
        paras.Add().SetAlignment(vdaCenter); // 1
        TParaInfo &indented = paras.Add();   // 2
        indented.SetAlignment(vdaRight);
        indented.SetLeftIndent(720);
        TVDBorder &box = paras.Add().GetBorder(); // 3
        box.Style = vdbSingle;
        box.Width = 20;
        box.Color = gfx::RGB(0, 0, 0);
        TParaInfo &exact = paras.Add(); // 4
        exact.SetLineSpacingType(vdlsLineHeightExact);
        exact.SetLineSpacing(360);
        TParaInfo &locked = paras.Add(); // 5
        locked.SetAlignment(vdaJustify);
        locked.SetOptions(TVDParaOptions{vdpaoReadOnly});
        Props.SetParaStyleMode(vdrsUseClosest);
    }

    int32_t ParaOf(const std::string &paragraph) {
        Doc.Clear();
        EXPECT_EQ(Read("{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\pard" + paragraph + " a\\par}"),
                  rtf_ec_OK);
        return Doc.ItemCount() > 0 ? Doc.GetItem(0)->ParaNo : -1;
    }
};

TEST_F(RTFClosestParaStyles, EachPropertyFindsItsStyle) {
    const std::string box = "\\brdrl\\brdrs\\brdrw20\\brdrcf1\\brdrt\\brdrs\\brdrw20\\brdrcf1"
                            "\\brdrr\\brdrs\\brdrw20\\brdrcf1\\brdrb\\brdrs\\brdrw20\\brdrcf1";
    const std::pair<std::string, int32_t> cases[] = {
        {"", 0},  {"\\qc", 1},     {"\\qr\\li700", 2}, // near, not equal
        {box, 3}, {"\\sl-350", 4}, {"\\qj", 0},        // the only justified style is read-only
    };
    for (const auto &[paragraph, expected] : cases) {
        EXPECT_EQ(ParaOf(paragraph), expected) << paragraph;
    }
    EXPECT_EQ(Style.GetParaStyles().GetCount(), 6); // nothing added
}

TEST_F(RTFClosestParaStyles, ApplicationRefusesStyles) {
    std::vector<std::pair<int32_t, bool>> asked;
    Props.OnAllowUseStyle = [&](int32_t styleNo, bool textStyle, bool &allow) {
        if (!textStyle) {
            asked.emplace_back(styleNo, allow);
        }
        allow = styleNo != 1;
    };
    EXPECT_NE(ParaOf("\\qc"), 1);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.size() % 6, 0u); // every style, each time
    EXPECT_TRUE(asked[1].second);    // allowed unless refused
    Props.OnAllowUseStyle = [](int32_t, bool, bool &allow) { allow = false; };
    EXPECT_EQ(ParaOf("\\qr\\li720"), 0);
}

TEST_F(RTFToDocument, TabBecomesTabItemOrSpaces) {
    Style.SetSpacesInTab(0);
    ASSERT_EQ(Read("{\\rtf1 a\\tab b}"), rtf_ec_OK);
    EXPECT_EQ(Dump(Doc), "P0:a | L0:#-12 | L0:b");
    test::TTestDocument spaced(&Style);
    Style.SetSpacesInTab(2);
    ASSERT_EQ(Read("{\\rtf1 a\\tab b}", &spaced), rtf_ec_OK);
    EXPECT_EQ(Paragraphs(spaced), "a  b");
}

// Shapes are no destination of this reader: the ignorable shape instructions (with a text box's
// own text) are skipped, and the shape's result, which writers fill with what a reader without
// shapes is to show, is read as text where the shape stands.
TEST_F(RTFToDocument, ShapeGivesItsResultNotItsInstructions) {
    ASSERT_EQ(Read(R"({\rtf1 a{\shp{\*\shpinst\shpleft0\shptop0\shpright1500\shpbottom1500)"
                   R"({\sp{\sn shapeType}{\sv 202}}{\shptxt box\par}}{\shprslt r}}b\par)"
                   R"({\shp{\*\shpinst{\shptxt lost\par}}{\shprslt}}c\par})"),
              rtf_ec_OK);
    EXPECT_EQ(Paragraphs(Doc), "arb\nc");
}

TEST_F(RTFToDocument, HiddenOnlyDocumentGivesNoItems) {
    ASSERT_EQ(Read("{\\rtf1 {\\v secret}}"), rtf_ec_OK);
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(RTFToDocument, PageBreakAndBookmark) {
    ASSERT_EQ(Read("{\\rtf1 a\\par\\page b{\\*\\bkmkstart mark}c}"), rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 3);
    EXPECT_TRUE(Doc.GetItem(1)->GetPageBreakBefore());
    ASSERT_NE(Doc.GetItem(2)->Checkpoint, nullptr);
    EXPECT_EQ(Doc.GetItem(2)->Checkpoint->Name, u"mark");
}

// LibreOffice writes every "page break before" as \pagebb: read into the paragraph record, it
// started only a table row on a new page, and a report whose chapters start on new pages printed
// them run together. A \page inside a paragraph, before words of the same formatting, was lost
// and the words on its sides joined: a paragraph starts there, in the same paragraph style. The
// first paragraph of the document takes no break (other programs would print a blank page), nor
// does one in a table cell (its row takes it). Mended: a section that starts a page (\sect, the
// type after it \sbkpage, \sbkodd, \sbkeven or none, the default) gave no break; one of
// \sbknone or \sbkcol goes on on the same page.
TEST_F(RTFToDocument, PageBreaksBeforeParagraphsAndInsideThem) {
    const struct {
        const char *Name;
        const char *Rtf;
        const char *Expected; // "|" marks an item with a page break before it
    } cases[] = {
        {"BeforeParagraphs",
         "{\\rtf1 \\pard\\pagebb one\\par\\pard two\\par\\pard\\pagebb three\\par\\pard four\\par}",
         "one\ntwo\n|three\nfour"},
        {"InsideAParagraph", "{\\rtf1 one\\par two. Still two.\\page Page three\\par}",
         "one\ntwo. Still two.\n|Page three"},
        {"InACell",
         "{\\rtf1 a\\par\\trowd\\cellx1000\\pard\\intbl\\pagebb c\\cell\\row\\pard b\\par}",
         "a\n|c\nb"},
        {"NewSection", "{\\rtf1 one\\sect\\sectd two\\par}", "one\n|two"},
        {"NewSectionOnAPage", "{\\rtf1 one\\sect\\sectd\\sbkpage two\\par}", "one\n|two"},
        {"NewSectionOnAnOddPage", "{\\rtf1 one\\sect\\sectd\\sbkodd two\\par}", "one\n|two"},
        {"ContinuousSection", "{\\rtf1 one\\sect\\sectd\\sbknone two\\par}", "one\ntwo"},
        {"SectionOfColumns", "{\\rtf1 one\\sect\\sectd\\sbkcol two\\par}", "one\ntwo"},
        {"NewSectionStartingWithATable",
         "{\\rtf1 one\\sect\\sectd\\trowd\\cellx1000\\pard\\intbl c\\cell\\row\\pard b\\par}",
         "one\n|c\nb"},
        {"NewSectionInANote",
         "{\\rtf1 one{\\super\\chftn}{\\footnote\\pard note\\sect more} two\\par}", "one two"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        ASSERT_EQ(Read(c.Rtf), rtf_ec_OK);
        std::string shown;
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            TCustomVDItemInfo *item = Doc.GetItem(i);
            if (i > 0 && !item->GetSameAsPrev()) {
                shown += "\n";
            }
            auto *table = dynamic_cast<TVDTableItemInfo *>(item);
            const bool breaks =
                table ? table->GetRows().Get(0)->PageBreakBefore : item->GetPageBreakBefore();
            const std::string text =
                table ? Paragraphs(*table->GetCells(0, 0)) : rtl::Utf16ToUtf8(Doc.GetItemText(i));
            shown += (breaks ? "|" : "") + text;
            if (table) {
                EXPECT_FALSE(table->GetCells(0, 0)->GetItem(0)->GetPageBreakBefore());
            }
        }
        EXPECT_EQ(shown, c.Expected);
        if (std::string(c.Name) == "InsideAParagraph") {
            EXPECT_EQ(Doc.GetItem(2)->ParaNo, Doc.GetItem(1)->ParaNo);
        }
    }
}

TEST_F(RTFToDocument, HyperlinkUsesAJumpStyleAndTargetTag) {
    ASSERT_EQ(Read("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://example.com/\" \\\\o "
                   "\"tip\"}{\\fldrslt here}}.}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 3);
    const TCustomVDItemInfo &link = *Doc.GetItem(1);
    EXPECT_TRUE(Style.GetTextStyles().GetItem(link.StyleNo).GetJump());
    EXPECT_EQ(link.Tag, u"http://example.com/");
    EXPECT_FALSE(Style.GetTextStyles().GetItem(Doc.GetItem(2)->StyleNo).GetJump());
}

// A comparer of the application: new styles get a red hover colour, the exact search takes
// only styles that have one, and the closest search prefers "Courier New".
class TRedHoverComparer : public TVDRTFStyleComparer {
public:
    bool AreMatched(const TFontInfo &textStyle, const TVDRTFCharProperties &) override {
        ++Matched;
        return textStyle.GetHoverColor() == gfx::clRed;
    }
    int32_t SimilarityValue(const TCustomVDFontInfo &textStyle,
                            const TVDRTFCharProperties &) override {
        return textStyle.GetFontName() == u"Courier New" ? 10000000 : 0;
    }
    void AssignFromRTF(TCustomVDFontInfo &textStyle, const TVDRTFCharProperties &) override {
        textStyle.SetHoverColor(gfx::clRed);
    }
    int32_t Matched = 0;
};

TEST_F(RTFToDocument, StyleComparerJoinsTheTextStyleSearches) {
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 a\\par b\\par}";
    auto comparer = std::make_unique<TRedHoverComparer>();
    TRedHoverComparer &c = *comparer;
    Props.StyleComparer = std::move(comparer);

    // Adding: an equal style without the red hover colour is passed over once; the style added
    // for the first run has it and serves the second.
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    Style.GetTextStyles().GetItem(0).SetFontName(u"Arial");
    const int32_t count = Style.GetTextStyles().GetCount();
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 2);
    EXPECT_EQ(Style.GetTextStyles().GetCount(), count + 1);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, count);
    EXPECT_EQ(Doc.GetItem(1)->StyleNo, count);
    EXPECT_EQ(Style.GetTextStyles().GetItem(count).GetHoverColor(), gfx::clRed);
    EXPECT_GT(c.Matched, 0);

    // Closest: the comparer's value outweighs every other property.
    Doc.Clear();
    Style.GetTextStyles().AddFont(u"Courier New", 30, gfx::clBlue, gfx::clNone, {});
    Props.SetTextStyleMode(vdrsUseClosest);
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 2);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, Style.GetTextStyles().GetCount() - 1);
}

TEST_F(RTFToDocument, HeaderGoesToItsDocument) {
    test::TTestDocument header(&Style);
    Props.SetHeader(&header, vdhftNormal);
    ASSERT_EQ(Read("{\\rtf1\\headery709{\\header Head}Body}"), rtf_ec_OK);
    EXPECT_EQ(Paragraphs(header), "Head");
    EXPECT_EQ(Paragraphs(Doc), "Body");
    EXPECT_EQ(Props.HeaderYMM(), 13); // 709 twips
}

// Each reading setting against the same RTF read with the defaults: what the first item (or the
// table) becomes.
struct TSettingCase {
    const char *Name;
    std::string Rtf;
    void (*Set)(TVDRTFReaderProperties &);
    std::string Default, WithSetting;
};

class RTFReadingSettings : public RTFToDocument, public testing::WithParamInterface<TSettingCase> {
protected:
    // The text of the paragraphs, then what the first item's style and checkpoint and the first
    // table hold.
    std::string Describe() {
        std::string out = Paragraphs(Doc);
        if (Doc.ItemCount() == 0) {
            return out;
        }
        TCustomVDItemInfo &item = *Doc.GetItem(0);
        if (auto *table = dynamic_cast<TVDTableItemInfo *>(&item)) {
            return out + " width " + std::to_string(table->GetBestWidth()) + " padding " +
                   std::to_string(table->GetCellHPadding()) + "/" +
                   std::to_string(table->GetCellVPadding());
        }
        const TFontInfo &s = Style.GetTextStyles().GetItem(item.StyleNo);
        char back[16];
        std::snprintf(back, sizeof back, "%06X", unsigned(s.GetBackColor()) & 0xFFFFFFu);
        return out + (s.GetUnicode() ? " unicode" : " ansi") + " charset " +
               std::to_string(s.GetCharset()) + (s.GetJump() ? " jump" : "") +
               (s.GetBackColor() == gfx::clNone ? std::string() : std::string(" back ") + back) +
               (item.Checkpoint ? " cp " + rtl::Utf16ToUtf8(item.Checkpoint->Name) : "");
    }
};

TEST_P(RTFReadingSettings, ChangeWhatIsRead) {
    const TSettingCase &c = GetParam();
    Props.SetTextStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(Read(c.Rtf), rtf_ec_OK);
    EXPECT_EQ(Describe(), c.Default);
    Doc.Clear();
    c.Set(Props);
    ASSERT_EQ(Read(c.Rtf), rtf_ec_OK);
    EXPECT_EQ(Describe(), c.WithSetting);
}

const std::string kHighlight =
    "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\highlight1 a}"; // table entry 1 is red
const std::string kTable = "{\\rtf1\\trowd\\trpaddl100\\trpaddfl3\\trpaddr100\\trpaddfr3"
                           "\\trpaddt40\\trpaddft3\\trpaddb40\\trpaddfb3\\cellx1500\\cellx3000"
                           "\\intbl a\\cell b\\cell\\row}";

INSTANTIATE_TEST_SUITE_P(
    Cases, RTFReadingSettings,
    testing::Values(
        TSettingCase{"NoUnicodeReadsTheFallback", "{\\rtf1\\uc1 \\u1071?b}",
                     [](TVDRTFReaderProperties &p) { p.SetUnicodeMode(vdruNoUnicode); },
                     "\xD0\xAF"
                     "b unicode charset 1",
                     "?b ansi charset 1"},
        // Unicode runs stay Unicode: no conversion to a code page counts as lossless.
        TSettingCase{"MixedKeeps8BitTextIn8Bits", "{\\rtf1 \\'cf}",
                     [](TVDRTFReaderProperties &p) { p.SetUnicodeMode(vdruMixed); },
                     "\xD0\x9F unicode charset 1", "\xD0\x9F ansi charset 1"},
        TSettingCase{"CharsetForUnicode", "{\\rtf1\\uc1 \\u1071?}",
                     [](TVDRTFReaderProperties &p) {
                         p.SetUseCharsetForUnicode(true);
                         p.SetCharsetForUnicode(161);
                     },
                     "\xD0\xAF unicode charset 1", "\xD0\xAF unicode charset 161"},
        TSettingCase{"LineBreaksAsParagraphs", "{\\rtf1 a\\line b}",
                     [](TVDRTFReaderProperties &p) { p.SetLineBreaksAsParagraphs(true); },
                     "a/b unicode charset 1", "a\nb unicode charset 1"},
        TSettingCase{"IgnoreBookmarks", "{\\rtf1 {\\*\\bkmkstart m}a}",
                     [](TVDRTFReaderProperties &p) { p.SetIgnoreBookmarks(true); },
                     "a unicode charset 1 cp m", "a unicode charset 1"},
        TSettingCase{"HighlightFixedColours", kHighlight,
                     [](TVDRTFReaderProperties &p) { p.SetConvertHighlight(rtfhlFixedColors); },
                     "a unicode charset 1 back 0000FF", "a unicode charset 1 back 000000"},
        TSettingCase{"HighlightIgnored", kHighlight,
                     [](TVDRTFReaderProperties &p) { p.SetConvertHighlight(rtfhlIgnore); },
                     "a unicode charset 1 back 0000FF", "a unicode charset 1"},
        TSettingCase{"ExplicitTableWidth", kTable,
                     [](TVDRTFReaderProperties &p) { p.ExplicitTableWidth = true; },
                     "a\nb width 0 padding 7/3", "a\nb width 200 padding 7/3"},
        TSettingCase{"UseSingleCellPadding", kTable,
                     [](TVDRTFReaderProperties &p) { p.SetUseSingleCellPadding(true); },
                     "a\nb width 0 padding 7/3", "a\nb width 0 padding 5/5"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(RTFToDocument, NegativeStyleNumberRefused) {
    EXPECT_THROW(Props.SetTextStyleNo(-1), rtl::Exception);
    EXPECT_THROW(Props.SetParaStyleNo(-1), rtl::Exception);
}

// A file that fails part-way keeps what was read before the failure, a table it leaves open
// closed with the cells read so far; the failure is still reported.
TEST_F(RTFToDocument, FailedReadKeepsWhatItPlaced) {
    struct TCase {
        std::string Rtf;
        TVDRTFErrorCode Code;
        const char *Paragraphs;
    };
    const TCase cases[] = {
        {"{\\rtf1 a\\par b", rtf_ec_UnmatchedBrace, "kept\na\nb"},
        {"{\\rtf1 a}}", rtf_ec_OK, "kept\na"},
        {"}", rtf_ec_StackUnderflow, "kept"},
        {std::string(200000, '{'), rtf_ec_StackOverflow, "kept"},
        {"{\\rtf1 a\\par b\\'g0}", rtf_ec_InvalidHex, "kept\na"},
        {"{\\rtf1 a\\par\\", rtf_ec_EndOfFile, "kept\na"},
        {"{\\rtf1 a\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl x\\cell y\\cell\\row"
         "\\pard\\intbl z\\cell{\\pict\\pngblip zz}",
         rtf_ec_InvalidPicture, "kept\na\nx\ny\nz"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Rtf.substr(0, 40));
        test::TTestDocument doc(&Style);
        doc.AddNL(u"kept", 0, 0);
        EXPECT_EQ(Read(c.Rtf, &doc), c.Code);
        EXPECT_EQ(Paragraphs(doc), c.Paragraphs);
    }
}

TEST_F(RTFToDocument, MissingFileGivesFileOpenError) {
    EXPECT_EQ(Props.ReadFromFile(u"/nonexistent/file.rtf", Doc, false), rtf_ec_FileOpenError);
}

// ---- Files written by other programs ----

struct TCorpusCase {
    const char *Rtf;
    const char *Text; // the text LibreOffice extracts from the same file
    // List markers are not read into the document yet: LibreOffice's marker text ("    • ",
    // "    1. ") in front of list paragraphs is left out of the comparison.
    bool DropListMarkers = false;
    // Where our document differs, LibreOffice's text and ours (the reason beside the case).
    std::vector<std::pair<std::string, std::string>> Differences = {};
};

std::string DropMarkers(const std::string &text) {
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("    ", 0) == 0) {
            const size_t space = line.find(' ', 4);
            line = space == std::string::npos ? "" : line.substr(space + 1);
        }
        out += line + "\n";
    }
    return out;
}

class RTFCorpus : public RTFToDocument, public testing::WithParamInterface<TCorpusCase> {};

// Paragraph text equals LibreOffice's plain-text export of the same file, with two
// differences of form: LibreOffice ends the text with a line end, and writes a line break
// inside a paragraph as a paragraph end.
TEST_P(RTFCorpus, ParagraphsEqualLibreOfficeText) {
    const std::string rtf = test::RtfDataFile(GetParam().Rtf);
    ASSERT_FALSE(rtf.empty()) << GetParam().Rtf;
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    std::string ours = Paragraphs(Doc, "\n");
    std::string theirs = test::RtfDataFile(GetParam().Text);
    if (theirs.size() >= 3 && theirs.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        theirs.erase(0, 3);
    }
    if (GetParam().DropListMarkers) {
        theirs = DropMarkers(theirs);
    }
    std::string cleaned;
    for (char c : theirs) {
        if (c != '\r') {
            cleaned += c;
        }
    }
    for (const auto &[theirsPart, oursPart] : GetParam().Differences) {
        const size_t at = cleaned.find(theirsPart);
        ASSERT_NE(at, std::string::npos) << theirsPart;
        cleaned.replace(at, theirsPart.size(), oursPart);
    }
    while (!cleaned.empty() && cleaned.back() == '\n') {
        cleaned.pop_back();
    }
    while (!ours.empty() && ours.back() == '\n') {
        ours.pop_back();
    }
    EXPECT_EQ(ours, cleaned);
}

// LibreOffice's text of count blanks in a row.
std::string SixPerEmBlanks(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "\xE2\x80\x86 ";
    }
    return out;
}

const TCorpusCase CorpusCases[] = {
    {"lo_cyrillic.rtf", "lo_cyrillic.txt"},
    {"lo_styles.rtf", "lo_styles.txt", true},
    {"pandoc_mixed.rtf", "pandoc_mixed.txt"},
    // The nested table's row ends three cells with two definitions: the empty third cell adds
    // no column (LibreOffice shows its empty line), and the empty paragraph that LibreOffice
    // keeps after a table at the end of a cell is not read.
    {"lo_tables.rtf",
     "lo_tables.txt",
     false,
     {{"Inner 4\n\n\n\nOuter three\nOuter four\n", "Inner 4\n\nOuter three\nOuter four\n"}}},
    {"pandoc_tables.rtf", "pandoc_tables.txt"},
    {"abiword_text.rtf", "abiword_text.txt", true},
    {"abiword_table.rtf", "abiword_table.txt"},
    // The report's logo is a picture (a tab in our paragraphs). LibreOffice reads each blank of
    // the runs of blanks in the legend and the signature lines as a six-per-em space and a blank.
    {"workbench_report.rtf",
     "workbench_report.txt",
     false,
     {{"05.03.2024\n\n", "05.03.2024\n\t\n"},
      {"\n" + SixPerEmBlanks(2) + "- ", "\n  - "},
      {"\n" + SixPerEmBlanks(2) + "- ", "\n  - "},
      {"\n" + SixPerEmBlanks(7), "\n       "},
      {"\n" + SixPerEmBlanks(7), "\n       "},
      {"\n" + SixPerEmBlanks(7), "\n       "},
      {"_" + SixPerEmBlanks(3), "_   "},
      {"_" + SixPerEmBlanks(3), "_   "},
      {"_" + SixPerEmBlanks(3), "_   "}}},
};

INSTANTIATE_TEST_SUITE_P(Files, RTFCorpus, testing::ValuesIn(CorpusCases), [](const auto &info) {
    std::string n = info.param.Rtf;
    return n.substr(0, n.find('.'));
});

} // namespace
} // namespace vizivodu
