// RTF we write, read by other programs: LibreOffice and pandoc open the random documents and
// give back their words in order (LibreOffice also those with every item kind). Skipped where the
// tools are missing; LibreOffice converts every file of the suite in one run per format, as it
// starts slowly.
#include "vizivodu/document/CVDData.h"

#include "tests/support/Commands.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

namespace vizivodu {
namespace {

constexpr uint32_t kSeeds = 12;

std::vector<std::string> Words(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// The document's text: runs of a line joined, lines, paragraphs and tabs apart.
std::string PlainText(TCustomVDData &doc) {
    std::string text;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        if (!item->GetSameAsPrev() || item->GetBR()) {
            text += " ";
        }
        text += item->IsText() ? rtl::Utf16ToUtf8(doc.GetItemText(i)) : " ";
    }
    return text;
}

// The words of a document with every item kind as other programs show them: text and labels,
// and the cells of tables row by row (nested ones in their cells). Pictures and breaks show
// none; list numbers and note marks are numbered by each program itself and the notes' text
// goes to the page's foot, so they are not counted.
// pandoc (2.17) does not read nested tables: it shows a few words of a cell holding one (the
// words of the nested table's last row and those after it), and it moves a table followed by a
// paragraph with a note into that note; it does both with the tables LibreOffice writes too. So
// for pandoc (forPandoc) such cells and tables are left out. pandoc also takes a "\plain" before
// the first text of a paragraph for the end of "\intbl" (which "\plain" does not reset): such a
// cell paragraph comes out before its table, or inside a table of its own, so the cells'
// paragraphs are shown in another order. For pandoc each paragraph of a cell is checked on its
// own (Loose), not in the order of the rest. pandoc shows the text of a HYPERLINK field only
// when the field's instruction is a group of its own inside "\fldinst" (as Word writes it; it
// drops LibreOffice's hyperlinks, which have no such group): ours have it, and pandoc shows
// their words.
struct TShownWords {
    std::vector<std::string> Ordered;
    std::vector<std::vector<std::string>> Loose;
};

bool HoldsTable(TCustomVDData &doc) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        if (doc.GetItem(i)->StyleNo == StyleNoTable) {
            return true;
        }
    }
    return false;
}

bool NoteInNextParagraph(TCustomVDData &doc, int32_t itemNo) {
    for (int32_t i = itemNo + 1; i < doc.ItemCount(); ++i) {
        const TCustomVDItemInfo &item = *doc.GetItem(i);
        if (i > itemNo + 1 && item.ParaStart(false)) {
            return false;
        }
        if (item.StyleNo == StyleNoFootnote || item.StyleNo == StyleNoEndnote) {
            return true;
        }
    }
    return false;
}

void AddShownWords(TCustomVDData &doc, TShownWords &shown, bool forPandoc = false,
                   bool inCell = false) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        const bool loose = forPandoc && inCell;
        if (loose && (i == 0 || item->ParaStart(false))) {
            shown.Loose.emplace_back();
        }
        std::vector<std::string> &words = loose ? shown.Loose.back() : shown.Ordered;
        std::string text;
        if (item->IsText()) {
            text = rtl::Utf16ToUtf8(doc.GetItemText(i));
        } else if (item->StyleNo == StyleNoLabel) {
            text = rtl::Utf16ToUtf8(static_cast<TVDLabelItemInfo *>(item)->GetText());
        } else if (item->StyleNo == StyleNoTable && !(forPandoc && NoteInNextParagraph(doc, i))) {
            auto *table = static_cast<TVDTableItemInfo *>(item);
            for (int32_t r = 0; r < table->GetRowCount(); ++r) {
                const TVDTableRow &row = *table->GetRows().Get(r);
                for (int32_t c = 0; c < row.GetCount(); ++c) {
                    TVDTableCellData *cell = row.Get(c);
                    if (cell && !(forPandoc && HoldsTable(*cell))) {
                        AddShownWords(*cell, shown, forPandoc, true);
                    }
                }
            }
        }
        for (const std::string &w : Words(text)) {
            words.push_back(w);
        }
    }
}

// Every word, in order, in their text (blanks left out: other programs put their own numbers
// and marks next to words).
testing::AssertionResult ShowsInOrder(const std::string &theirs,
                                      const std::vector<std::string> &words) {
    std::string joined;
    for (const std::string &w : Words(theirs)) {
        joined += w;
    }
    size_t at = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const size_t found = joined.find(words[i], at);
        if (found == std::string::npos) {
            return testing::AssertionFailure()
                   << "word " << i << " \"" << words[i] << "\" (after \""
                   << (i > 0 ? words[i - 1] : "") << "\") is missing after offset " << at
                   << " of: " << joined;
        }
        at = found + words[i].size();
    }
    return testing::AssertionSuccess();
}

// The documents of every seed as folder/PREFIXSEED.rtf, text only unless everyKind; answers the
// words of each.
std::vector<std::vector<std::string>> WriteCorpus(TVDStyle &style,
                                                  const wbtest::TTempFolder &folder,
                                                  const std::string &prefix, bool everyKind) {
    std::vector<std::vector<std::string>> expected;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        test::TTestDocument doc(&style);
        doc.SetRTFOptions({vdrtfDuplicateUnicode});
        test::TRandomDocumentKinds kinds;
        if (!everyKind) {
            kinds.Breaks = kinds.Pictures = kinds.Lists = kinds.Notes = kinds.Tables = false;
        }
        test::FillRandomDocument(doc, seed, kinds);
        wbtest::WriteFileBytes(folder / (prefix + std::to_string(seed) + ".rtf"),
                               test::SaveRTFBytes(doc));
        expected.push_back(Words(PlainText(doc)));
    }
    return expected;
}

// Documents with every item kind, checkpoints, labels, sequences and hyperlinks among them, as
// folder/PREFIXSEED.rtf; answers the words each shows.
std::vector<TShownWords> WriteEveryKindCorpus(TVDStyle &style, const wbtest::TTempFolder &folder,
                                              const std::string &prefix, bool forPandoc = false) {
    std::vector<TShownWords> expected;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        test::TTestDocument doc(&style);
        doc.SetRTFOptions({vdrtfDuplicateUnicode});
        test::TRandomDocumentKinds allKinds;
        allKinds.Fields = true;
        test::FillRandomDocument(doc, seed, allKinds);
        wbtest::WriteFileBytes(folder / (prefix + std::to_string(seed) + ".rtf"),
                               test::SaveRTFBytes(doc));
        expected.emplace_back();
        AddShownWords(doc, expected.back(), forPandoc);
    }
    return expected;
}

// A checkpoint's bookmark in the first paragraph of a cell, of a top-level table and of a nested
// table that opens its cell, as folder/checkpoint.rtf. LibreOffice (7.4) leaves out the words
// before such a bookmark when that paragraph is the document's very first and the row's
// definition ("\trowd" ...) comes before the row's cells, as RTF allows and Word writes it
// (LibreOffice writes it only after the cells): so the tables here follow a paragraph.
void WriteCheckpointDocument(TVDStyle &style, const wbtest::TTempFolder &folder) {
    test::TTestDocument doc(&style);
    doc.AddNL(u"ритм", 0, 0);
    const auto fillCell = [](TVDTableCellData &cell, const std::u16string &before,
                             const char16_t *name, const std::u16string &after) {
        cell.AddNL(before, 0, 0);
        cell.AddNamedCheckpointExTag(name, false, u"");
        cell.AddNL(after, 1, -1);
    };
    auto table = TVDTableItemInfo::CreateEx(1, 2, &doc);
    TVDTableCellData &first = *table->GetCells(0, 0);
    first.Clear();
    fillCell(first, u"alpha beta", u"cp1", u"gamma");
    TVDTableCellData &second = *table->GetCells(0, 1);
    second.Clear();
    auto inner = TVDTableItemInfo::CreateEx(1, 1, &second);
    TVDTableCellData &innerCell = *inner->GetCells(0, 0);
    innerCell.Clear();
    fillCell(innerCell, u"синусовый частота", u"cp2", u"delta");
    second.AddItem(u"", std::move(inner));
    second.AddNL(u"after", 0, 0);
    doc.AddItem(u"", std::move(table));
    wbtest::WriteFileBytes(folder / "checkpoint.rtf", test::SaveRTFBytes(doc));
}

// Bullet signs in text, as folder/bullet.rtf.
const std::string BulletText = "\u2022Tools \u2022 ритм";
void WriteBulletDocument(TVDStyle &style, const wbtest::TTempFolder &folder) {
    test::TTestDocument doc(&style);
    doc.SetRTFOptions({vdrtfDuplicateUnicode});
    doc.AddNL(u"\u2022Tools \u2022 ритм", 0, 0);
    wbtest::WriteFileBytes(folder / "bullet.rtf", test::SaveRTFBytes(doc));
}

// Superscripts ended by "\plain" and by "\par", as folder/superscript.rtf (style gets a
// superscript text style).
void WriteSuperscriptDocument(TVDStyle &style, const wbtest::TTempFolder &folder) {
    const int32_t super = style.GetTextStyles().GetCount();
    style.GetTextStyles().Add().SetSubSuperScriptType(vdsssSuperScript);
    test::TTestDocument doc(&style);
    doc.AddNL(u"x", 0, 0);
    doc.AddNL(u"2", super, -1);
    doc.AddNL(u" y.", 0, -1);
    doc.AddNL(u"a", 0, 0);
    doc.AddNL(u"3", super, -1);
    doc.AddNL(u"next", 0, 0);
    wbtest::WriteFileBytes(folder / "superscript.rtf", test::SaveRTFBytes(doc));
}

// Right-to-left words at 18 pt, bold and italic, beside left-to-right ones at 10 pt, regular:
// the style's own direction, the paragraph's, and the paragraph's with the style going on from
// the paragraph before (folder/rtl.rtf; folder/rtlweight.rtf has only the first two, and no other
// bold text). The words as written and as a PDF's text gives them (in visual order).
struct TRightToLeftWord {
    const char *Written, *Shown;
};
const TRightToLeftWord RightToLeftWords[] = {
    {"\u05E9\u05DC\u05D5\u05DD", "\u05DD\u05D5\u05DC\u05E9"},
    {"\u05E2\u05D5\u05DC\u05DD", "\u05DD\u05DC\u05D5\u05E2"},
    {"\u05E1\u05E4\u05E8", "\u05E8\u05E4\u05E1"}};

void WriteRightToLeftDocument(TVDStyle &style, const wbtest::TTempFolder &folder) {
    const auto textStyle = [&style](TVDBiDiMode direction) {
        TFontInfo &text = style.GetTextStyles().Add();
        text.SetStyle({gfx::fsBold, gfx::fsItalic});
        text.SetSizeDouble(36);
        text.SetBiDiMode(direction);
        return style.GetTextStyles().GetCount() - 1;
    };
    const int32_t own = textStyle(vdbdRightToLeft), unspecified = textStyle(vdbdUnspecified);
    style.GetParaStyles().Add().SetBiDiMode(vdbdRightToLeft);
    const int32_t rightToLeft = style.GetParaStyles().GetCount() - 1;
    const auto word = [](int32_t i) { return rtl::Utf8ToUtf16(RightToLeftWords[i].Written); };
    test::TTestDocument doc(&style);
    doc.AddNL(u"latin ", 0, 0);
    doc.AddNL(word(0), own, -1);
    doc.AddNL(word(1), unspecified, rightToLeft);
    wbtest::WriteFileBytes(folder / "rtlweight.rtf", test::SaveRTFBytes(doc));
    doc.AddNL(u"before", unspecified, 0);
    doc.AddNL(word(2), unspecified, rightToLeft);
    wbtest::WriteFileBytes(folder / "rtl.rtf", test::SaveRTFBytes(doc));
}

std::vector<std::string> Numbered(const std::string &prefix) {
    std::vector<std::string> names;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        names.push_back(prefix + std::to_string(seed) + ".rtf");
    }
    return names;
}

class RTFOutsideReaders : public testing::Test {
protected:
    RTFOutsideReaders() : Style(nullptr) { test::AddRandomDocumentStyles(Style); }

    // Every file LibreOffice reads, written once for the suite and converted in one run per
    // format: the text-only documents (words), those of every item kind (opened, to ODF) and
    // those with fields too (shown words), and the small documents of single cases (to text).
    static void SetUpTestSuite() {
        Office = std::make_unique<wbtest::TTempFolder>();
        if (!wbtest::HaveTool("soffice")) {
            return;
        }
        TVDStyle style(nullptr);
        test::AddRandomDocumentStyles(style);
        OfficeWords = WriteCorpus(style, *Office, "plain", false);
        WriteCorpus(style, *Office, "kinds", true);
        OfficeShown = WriteEveryKindCorpus(style, *Office, "fields");
        WriteCheckpointDocument(style, *Office);
        WriteBulletDocument(style, *Office);
        WriteSuperscriptDocument(style, *Office);
        WriteRightToLeftDocument(style, *Office);
        std::vector<std::string> toText = Numbered("plain");
        for (const std::string &name : Numbered("fields")) {
            toText.push_back(name);
        }
        for (const char *name : {"checkpoint.rtf", "bullet.rtf", "superscript.rtf"}) {
            toText.push_back(name);
        }
        wbtest::ConvertWithLibreOffice(Office->Path(), "txt:Text (encoded):UTF8", toText, "out");
        wbtest::ConvertWithLibreOffice(Office->Path(), "odt", Numbered("kinds"), "out");
        wbtest::ConvertWithLibreOffice(Office->Path(), "pdf", {"rtl.rtf", "rtlweight.rtf"}, "out");
    }
    static void TearDownTestSuite() {
        Office.reset();
        OfficeWords.clear();
        OfficeShown.clear();
    }

    // LibreOffice's text of NAME.rtf, without a byte-order mark.
    static std::string OfficeText(const std::string &name) {
        const std::string text = wbtest::ReadFileBytes(*Office / ("out/" + name + ".txt"));
        const std::string bom = "\xEF\xBB\xBF";
        return text.rfind(bom, 0) == 0 ? text.substr(3) : text;
    }

    TVDStyle Style;
    wbtest::TTempFolder Folder;

    static std::unique_ptr<wbtest::TTempFolder> Office;
    static std::vector<std::vector<std::string>> OfficeWords;
    static std::vector<TShownWords> OfficeShown;
};

std::unique_ptr<wbtest::TTempFolder> RTFOutsideReaders::Office;
std::vector<std::vector<std::string>> RTFOutsideReaders::OfficeWords;
std::vector<TShownWords> RTFOutsideReaders::OfficeShown;

TEST_F(RTFOutsideReaders, LibreOfficeReadsTheSameWords) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    ASSERT_EQ(OfficeWords.size(), kSeeds);
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        EXPECT_EQ(Words(OfficeText("plain" + std::to_string(seed))), OfficeWords[seed - 1]) << seed;
    }
}

TEST_F(RTFOutsideReaders, LibreOfficeOpensEveryItemKind) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        EXPECT_TRUE(
            std::filesystem::exists(*Office / ("out/kinds" + std::to_string(seed) + ".odt")))
            << seed;
    }
}

TEST_F(RTFOutsideReaders, LibreOfficeShowsTheWordsOfEveryItemKind) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    ASSERT_EQ(OfficeShown.size(), kSeeds);
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        EXPECT_TRUE(ShowsInOrder(OfficeText("fields" + std::to_string(seed)),
                                 OfficeShown[seed - 1].Ordered))
            << seed;
    }
}

TEST_F(RTFOutsideReaders, LibreOfficeShowsTheWordsBeforeACheckpointInACell) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    EXPECT_TRUE(ShowsInOrder(OfficeText("checkpoint"), {"ритм", "alpha", "beta", "gamma",
                                                        "синусовый", "частота", "delta", "after"}));
}

// A bullet written as "\u8226 \bullet": LibreOffice showed two bullets and dropped the letter
// after them, pandoc showed two.
TEST_F(RTFOutsideReaders, BulletSignShowsOnceAndKeepsTheNextLetter) {
    if (wbtest::HaveTool("pandoc")) {
        WriteBulletDocument(Style, Folder);
        const std::string file = (Folder / "bullet.rtf").string();
        const std::string text = wbtest::RunCommand("pandoc -f rtf -t plain '" + file + "'");
        EXPECT_EQ(text.substr(0, text.find_last_not_of('\n') + 1), BulletText);
    }
    if (wbtest::HaveTool("soffice")) {
        const std::string text = OfficeText("bullet");
        EXPECT_EQ(text.substr(0, text.find_last_not_of("\r\n") + 1), BulletText);
    }
}

// LibreOffice lost the text after a superscript that "\plain" or "\par" ended ("x2 y." came out
// as "x" with "2 y." joined to the next paragraph).
TEST_F(RTFOutsideReaders, LibreOfficeKeepsTheTextAfterASuperscript) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    std::string text = OfficeText("superscript");
    std::erase(text, '\r');
    EXPECT_EQ(text, "x2 y.\na3\nnext\n");
}

// Mended: LibreOffice printed every right-to-left run of our RTF at 12 pt, regular: the run's
// associated size, weight and slant were written before "\\rtlch", where it takes them for the
// run's other script. Each right-to-left word is as tall as 18 pt text (12 pt text is some 16
// points high in the PDF's word boxes, 18 pt some 23), and bold italic.
TEST_F(RTFOutsideReaders, LibreOfficePrintsRightToLeftRunsInTheirSizeAndWeight) {
    if (!wbtest::HaveTool("soffice") || !wbtest::HaveTool("pdftotext") ||
        !wbtest::HaveTool("pdffonts")) {
        GTEST_SKIP() << "soffice, pdftotext or pdffonts is missing";
    }
    const std::string pdf = (*Office / "out/rtl.pdf").string();
    const std::string boxes = wbtest::RunCommand("pdftotext -bbox '" + pdf + "' - 2>&1");
    for (const TRightToLeftWord &word : RightToLeftWords) {
        SCOPED_TRACE(word.Written);
        const size_t text = boxes.find(std::string(">") + word.Shown + "</word>");
        ASSERT_NE(text, std::string::npos) << boxes;
        const size_t box = boxes.rfind("<word ", text);
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        ASSERT_EQ(std::sscanf(boxes.c_str() + box,
                              "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin,
                              &yMin, &xMax, &yMax),
                  4)
            << boxes;
        EXPECT_GT(yMax - yMin, 20.0) << boxes;
    }
    const std::string fonts =
        wbtest::RunCommand("pdffonts '" + (*Office / "out/rtlweight.pdf").string() + "' 2>&1");
    EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
}

TEST_F(RTFOutsideReaders, PandocReadsTheSameWords) {
    if (!wbtest::HaveTool("pandoc")) {
        GTEST_SKIP() << "pandoc is missing";
    }
    const std::vector<std::vector<std::string>> expected = WriteCorpus(Style, Folder, "doc", false);
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const std::string file = (Folder / ("doc" + std::to_string(seed) + ".rtf")).string();
        const std::string text =
            wbtest::RunCommand("pandoc -f rtf -t plain --wrap=none '" + file + "'");
        EXPECT_EQ(Words(text), expected[seed - 1]) << seed;
    }
}

TEST_F(RTFOutsideReaders, PandocShowsTheWordsOfEveryItemKind) {
    if (!wbtest::HaveTool("pandoc")) {
        GTEST_SKIP() << "pandoc is missing";
    }
    const std::vector<TShownWords> expected = WriteEveryKindCorpus(Style, Folder, "doc", true);
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const std::string file = (Folder / ("doc" + std::to_string(seed) + ".rtf")).string();
        // Wide enough that no table cell wraps its words onto lines shared with other cells.
        const std::string text = wbtest::RunCommand("pandoc -f rtf -t plain --wrap=none "
                                                    "--columns=100000 '" +
                                                    file + "'");
        EXPECT_TRUE(ShowsInOrder(text, expected[seed - 1].Ordered)) << seed;
        for (const std::vector<std::string> &paragraph : expected[seed - 1].Loose) {
            EXPECT_TRUE(ShowsInOrder(text, paragraph)) << seed;
        }
    }
}

} // namespace
} // namespace vizivodu
