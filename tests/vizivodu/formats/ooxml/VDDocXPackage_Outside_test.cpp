// DOCX we write, read by other programs: every package of the random documents, of a fixed
// sample and of a long document (its body deflated in blocks) passes unzip's and Python's archive
// tests, every XML part is well-formed for xmllint, python-docx reads the document's words and
// table shapes, and LibreOffice converts it to the same words; the round-trip check's style
// templates keep their names, kinds and bases for python-docx and their names for LibreOffice.
// Skipped where a tool is missing;
// LibreOffice converts every file of the suite in one run per format.
#include "vizivodu/formats/ooxml/VDDocXPackage.h"
#include "vizivodu/formats/zip/VDZipPacker.h"

#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Picture.h"

#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "tests/support/Commands.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/formats/RoundTripDocument.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>

namespace vizivodu {
namespace {

constexpr uint32_t kSeeds = 12;

// What python-docx reads: the body's words in order (paragraphs, and tables cell by cell with
// merged cells once), then the tables' shapes.
constexpr const char *kScript = R"(import sys

import docx
import docx.table
import docx.text.paragraph
from docx.oxml.ns import qn


def walk(element, words, shapes):
    for child in element.iterchildren():
        if child.tag == qn("w:p"):
            words.extend(docx.text.paragraph.Paragraph(child, None).text.split())
        elif child.tag == qn("w:tbl"):
            table = docx.table.Table(child, None)
            shapes.append("%dx%d" % (len(table.rows), len(table.columns)))
            for row in child.iterchildren(qn("w:tr")):
                for cell in row.iterchildren(qn("w:tc")):
                    walk(cell, words, shapes)


def main():
    document = docx.Document(sys.argv[1])
    words, shapes = [], []
    walk(document.element.body, words, shapes)
    print(" ".join(words))
    print(" ".join(shapes))


main()
)";

std::string Join(const std::vector<std::string> &words) {
    std::string s;
    for (const std::string &w : words) {
        s += (s.empty() ? "" : " ") + w;
    }
    return s;
}

// The shapes of the tables in document order, nested ones after the cells that hold them.
void CollectShapes(TCustomVDData &doc, std::vector<std::string> &shapes) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i));
        if (!table) {
            continue;
        }
        shapes.push_back(std::to_string(table->GetRowCount()) + "x" +
                         std::to_string(table->GetColCount()));
        for (int32_t r = 0; r < table->GetRowCount(); ++r) {
            for (int32_t c = 0; c < table->GetColCount(); ++c) {
                if (TVDTableCellData *cell = table->GetCells(r, c)) {
                    CollectShapes(*cell, shapes);
                }
            }
        }
    }
}

// A fixed sample: every item kind the random documents make, under seed 7.
struct TExpected {
    std::string Name;
    std::vector<std::string> Words;
    std::vector<std::string> Shapes;
};

// Writes doc as folder/NAME.docx; answers its words and table shapes.
TExpected WriteDocX(TCustomVDData &doc, const wbtest::TTempFolder &folder,
                    const std::string &name) {
    bool ok = false;
    wbtest::WriteFileBytes(folder / (name + ".docx"), test::SaveDocXBytes(doc, &ok));
    EXPECT_TRUE(ok) << name;
    TExpected expected{name, test::DocumentWords(doc), {}};
    CollectShapes(doc, expected.Shapes);
    return expected;
}

// The random documents of every seed, the fixed sample and a long document, written with style's
// styles. nesting: how deep tables nest (1: tables hold no tables).
std::vector<TExpected> WriteRandomDocuments(TVDStyle &style, const wbtest::TTempFolder &folder,
                                            const test::TRandomDocumentKinds &kinds,
                                            int32_t nesting = 2) {
    std::vector<TExpected> expected;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        test::TTestDocument doc(&style);
        test::FillRandomDocument(doc, seed, kinds, nesting);
        expected.push_back(WriteDocX(doc, folder, "doc" + std::to_string(seed)));
    }
    test::TTestDocument sample(&style);
    sample.AddNL(u"Протокол испытаний", 1, 0);
    sample.AddNL(u" и  <результаты> & итог ", 0, 0);
    test::FillRandomDocument(sample, 7, kinds, nesting);
    expected.push_back(WriteDocX(sample, folder, "sample"));
    // Long enough that its body is deflated in blocks on worker threads.
    test::TTestDocument long_(&style);
    for (int32_t i = 0; i < 6000; ++i) {
        long_.AddNL(u"Строка " + rtl::Utf8ToUtf16(std::to_string(i)) + u" отчёта", i % 2, 0);
    }
    expected.push_back(WriteDocX(long_, folder, "long"));
    EXPECT_GT(test::EntryText(test::UnpackEntries(wbtest::ReadFileBytes(folder / "long.docx")),
                              "word/document.xml")
                  .size(),
              TVDZipEntryStream::ParallelFrom);
    return expected;
}

// A document written with style templates and a picture bullet, as folder/templates.docx.
TExpected WriteTemplatesDocument(const wbtest::TTempFolder &folder) {
    TVDStyle sheet(nullptr);
    TVDStyleTemplateCollection &templates = sheet.GetStyleTemplates();
    TVDStyleTemplate &normal = templates.Add();
    normal.SetName(u"Normal");
    TVDStyleTemplate &quote = templates.Add();
    quote.SetName(u"Цитата");
    quote.SetParentId(normal.GetId());
    quote.ValidParaProperties = {vdpiAlignment};
    quote.GetParaStyle().SetAlignment(vdaCenter);
    TVDStyleTemplate &strong = templates.Add();
    strong.SetName(u"Strong");
    strong.SetKind(vdstkText);
    strong.ValidTextProperties = {vdfiBold};
    strong.GetTextStyle().SetStyle({gfx::fsBold});
    sheet.GetParaStyles().Add().SetStyleTemplateId(quote.GetId());
    sheet.GetTextStyles().Add().SetStyleTemplateId(strong.GetId());
    TVDStyleTemplate::ApplyToParaStyle(&quote, sheet.GetParaStyles().GetItem(1));
    TVDStyleTemplate::ApplyToTextStyle(&strong, sheet.GetTextStyles().GetItem(1), nullptr);
    gfx::TPicture picture;
    gfx::TBitmap bitmap;
    bitmap.SetPixelFormat(gfx::pf24bit);
    bitmap.SetSize(8, 8);
    picture.SetGraphic(&bitmap);
    TVDListLevel &bullet = sheet.GetListStyles().Add().GetLevels().Add();
    bullet.SetListType(vdlstPicture);
    bullet.SetPicture(&picture);
    test::TTestDocument doc(&sheet);
    doc.StyleTemplates = true;
    doc.AddNL(u"plain words", 0, 0);
    doc.AddNL(u"quoted", 0, 1);
    doc.AddNL(u"strong", 1, -1);
    doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&doc, 0, 0, 1, false));
    doc.AddNL(u"bulleted", 0, -1);
    return WriteDocX(doc, folder, "templates");
}

// A document with a sidenote and a text box at the page's right, as folder/boxes.docx.
void WriteBoxesDocument(TVDStyle &style, const wbtest::TTempFolder &folder) {
    test::TTestDocument doc(&style);
    doc.AddNL(u"Протокол", 0, 0);
    test::AddNote<TVDSidenoteItemInfo>(
        doc, [](TVDSidenoteItemInfo &n) { n.GetDocument().AddNL(u"боковая сноска", 0, 0); });
    test::AddNote<TVDTextBoxItemInfo>(doc, [](TVDTextBoxItemInfo &n) {
        n.GetDocument().AddNL(u"надпись", 0, 0);
        n.GetBoxPosition().HorizontalAnchor = vdhanPage;
        n.GetBoxPosition().HorizontalPositionKind = vdfpkAlignment;
        n.GetBoxPosition().HorizontalAlignment = vdfphalRight;
    });
    WriteDocX(doc, folder, "boxes");
}

// Documents of lines of text, from well short of a page to more than one, then a paragraph that
// starts a page, as folder/pagebreakN.docx (N lines); answers the names.
std::vector<std::string> WritePageBreakDocuments(TVDStyle &style,
                                                 const wbtest::TTempFolder &folder) {
    std::vector<std::string> names;
    for (int32_t lines = 50; lines <= 72; ++lines) {
        test::TTestDocument doc(&style);
        for (int32_t i = 0; i < lines; ++i) {
            doc.AddNL(u"line " + rtl::Utf8ToUtf16(std::to_string(i)), 0, 0);
        }
        doc.AddNL(u"Next", 0, 0);
        doc.GetItem(doc.ItemCount() - 1)->SetPageBreakBefore(true);
        names.push_back("pagebreak" + std::to_string(lines));
        WriteDocX(doc, folder, names.back());
    }
    return names;
}

// A sheet of the round-trip check's with style templates, written as NAME.docx: each template as
// "name|kind|base" (kind "paragraph" or "character", base empty for a paragraph template of
// none or of a missing one).
struct TTemplateSheet {
    std::string Name;
    std::vector<std::string> Templates;
};

// The sheets of a spread sample of the round-trip check's seeds that make style templates, each
// written with a paragraph in every paragraph style holding a run in every text style.
std::vector<TTemplateSheet> WriteTemplateSheets(const wbtest::TTempFolder &folder) {
    std::vector<TTemplateSheet> sheets;
    const std::unique_ptr<gfx::TImageList> images = test::MakeRoundTripImages();
    for (uint32_t seed = 1; sheets.size() < 8 && seed < 5000; seed += 97) {
        TVDStyle sheet(nullptr);
        const std::vector<uint8_t> bytes = test::RoundTripSeedBytes(seed, 800);
        test::TRoundTripChoices choices(bytes);
        test::BuildRoundTripStyles(sheet, choices, *images);
        const TVDStyleTemplateCollection &templates = sheet.GetStyleTemplates();
        if (templates.GetCount() == 0) {
            continue;
        }
        test::TTestDocument doc(&sheet);
        doc.StyleTemplates = true;
        for (int32_t p = 0; p < sheet.GetParaStyles().GetCount(); ++p) {
            for (int32_t t = 0; t < sheet.GetTextStyles().GetCount(); ++t) {
                doc.AddNL(u"слово" + rtl::Utf8ToUtf16(std::to_string(t)), t, t == 0 ? p : -1);
            }
        }
        TTemplateSheet written{"sheet" + std::to_string(seed), {}};
        for (int32_t i = 0; i < templates.GetCount(); ++i) {
            const TVDStyleTemplate &t = templates.GetItem(i);
            // A character style of no base is based on "Default Paragraph Font", as Word writes
            // it.
            const TVDStyleTemplate *base = t.GetParent();
            const bool character = t.GetKind() == vdstkText;
            written.Templates.push_back(rtl::Utf16ToUtf8(t.GetName()) + "|" +
                                        (character ? "character" : "paragraph") + "|" +
                                        (base        ? rtl::Utf16ToUtf8(base->GetName())
                                         : character ? "Default Paragraph Font"
                                                     : ""));
        }
        bool ok = false;
        wbtest::WriteFileBytes(folder / (written.Name + ".docx"), test::SaveDocXBytes(doc, &ok));
        EXPECT_TRUE(ok) << written.Name;
        sheets.push_back(written);
    }
    return sheets;
}

// A name as it stands in an attribute of XML.
std::string XMLAttribute(const std::string &text) {
    std::string s;
    for (const char ch : text) {
        switch (ch) {
        case '&':
            s += "&amp;";
            break;
        case '<':
            s += "&lt;";
            break;
        case '>':
            s += "&gt;";
            break;
        case '"':
            s += "&quot;";
            break;
        default:
            s += ch;
        }
    }
    return s;
}

// LibreOffice's text without a byte-order mark.
std::string OfficeText(const std::filesystem::path &file) {
    std::string text = wbtest::ReadFileBytes(file);
    return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

class DocXOutsideReaders : public testing::Test {
protected:
    DocXOutsideReaders() : Style(nullptr) { test::AddRandomDocumentStyles(Style); }

    // Every file LibreOffice reads, written and converted once for the suite: the corpus
    // without lists and notes (list numbers and note marks are text in LibreOffice's plain
    // text, not in ours), the template document (both to text) and the boxes (with the corpus,
    // to PDF).
    static void SetUpTestSuite() {
        Office = std::make_unique<wbtest::TTempFolder>();
        if (!wbtest::HaveTool("soffice")) {
            return;
        }
        TVDStyle style(nullptr);
        test::AddRandomDocumentStyles(style);
        test::TRandomDocumentKinds kinds;
        kinds.Lists = kinds.Notes = false;
        OfficeCorpus = WriteRandomDocuments(style, *Office, kinds);
        Templates = WriteTemplatesDocument(*Office);
        WriteBoxesDocument(style, *Office);
        PageBreaks = WritePageBreakDocuments(style, *Office);
        std::vector<std::string> corpus;
        for (const TExpected &e : OfficeCorpus) {
            corpus.push_back(e.Name + ".docx");
        }
        std::vector<std::string> toText = corpus;
        toText.push_back("templates.docx");
        wbtest::ConvertWithLibreOffice(Office->Path(), "txt:Text (encoded):UTF8", toText, "out");
        std::vector<std::string> toPDF = corpus;
        toPDF.push_back("boxes.docx");
        for (const std::string &name : PageBreaks) {
            toPDF.push_back(name + ".docx");
        }
        wbtest::ConvertWithLibreOffice(Office->Path(), "pdf", toPDF, "pdf");
        TemplateSheets = WriteTemplateSheets(*Office);
        std::vector<std::string> toODT;
        for (const TTemplateSheet &s : TemplateSheets) {
            toODT.push_back(s.Name + ".docx");
        }
        wbtest::ConvertWithLibreOffice(Office->Path(), "odt", toODT, "odt");
    }
    static void TearDownTestSuite() {
        Office.reset();
        OfficeCorpus.clear();
        PageBreaks.clear();
        TemplateSheets.clear();
    }

    void WriteCorpus(const test::TRandomDocumentKinds &kinds) {
        Expected = WriteRandomDocuments(Style, Folder, kinds);
    }

    std::string Dir() const { return Folder.Path().string(); }
    static std::string OfficeDir() { return Office->Path().string(); }

    TVDStyle Style;
    wbtest::TTempFolder Folder;
    std::vector<TExpected> Expected;

    static std::unique_ptr<wbtest::TTempFolder> Office;
    static std::vector<TExpected> OfficeCorpus;
    static TExpected Templates;
    static std::vector<std::string> PageBreaks;
    static std::vector<TTemplateSheet> TemplateSheets;
};

std::unique_ptr<wbtest::TTempFolder> DocXOutsideReaders::Office;
std::vector<TExpected> DocXOutsideReaders::OfficeCorpus;
TExpected DocXOutsideReaders::Templates;
std::vector<std::string> DocXOutsideReaders::PageBreaks;
std::vector<TTemplateSheet> DocXOutsideReaders::TemplateSheets;

TEST_F(DocXOutsideReaders, ArchivesPassUnzipAndPythonTests) {
    if (!wbtest::HaveTool("unzip") || !wbtest::HaveTool("python3")) {
        GTEST_SKIP() << "unzip or python3 is missing";
    }
    WriteCorpus({});
    for (const TExpected &e : Expected) {
        const std::string file = Dir() + "/" + e.Name + ".docx";
        EXPECT_NE(wbtest::RunCommand("unzip -tq '" + file + "' 2>&1").find("No errors detected"),
                  std::string::npos)
            << e.Name;
        EXPECT_EQ(wbtest::RunCommand("python3 -c \"import sys, zipfile; "
                                     "print(zipfile.ZipFile(sys.argv[1]).testzip())\" '" +
                                     file + "' 2>&1"),
                  "None\n")
            << e.Name;
    }
}

TEST_F(DocXOutsideReaders, EveryXMLPartIsWellFormed) {
    if (!wbtest::HaveTool("xmllint")) {
        GTEST_SKIP() << "xmllint is missing";
    }
    WriteCorpus({});
    for (const TExpected &e : Expected) {
        int32_t parts = 0;
        for (const auto &[name, text] :
             test::UnpackEntries(wbtest::ReadFileBytes(Folder / (e.Name + ".docx")))) {
            if (name.find("media/") != std::string::npos) {
                continue;
            }
            const std::filesystem::path part = Folder / "part.xml";
            wbtest::WriteFileBytes(part, text);
            EXPECT_EQ(wbtest::RunCommand("xmllint --noout '" + part.string() + "' 2>&1; echo $?"),
                      "0\n")
                << e.Name << " " << name;
            ++parts;
        }
        EXPECT_GE(parts, 7) << e.Name;
    }
}

TEST_F(DocXOutsideReaders, PythonDocxReadsTheWordsAndTableShapes) {
    if (wbtest::RunCommand("/usr/bin/python3 -c 'import docx; print(1)' 2>/dev/null") != "1\n") {
        GTEST_SKIP() << "python3-docx is missing";
    }
    WriteCorpus({});
    wbtest::WriteFileBytes(Folder / "words.py", kScript);
    for (const TExpected &e : Expected) {
        const std::string out = wbtest::RunCommand("/usr/bin/python3 '" + Dir() + "/words.py' '" +
                                                   Dir() + "/" + e.Name + ".docx' 2>&1");
        EXPECT_EQ(out, Join(e.Words) + "\n" + Join(e.Shapes) + "\n") << e.Name;
    }
}

TEST_F(DocXOutsideReaders, LibreOfficeReadsTheSameWords) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    ASSERT_FALSE(OfficeCorpus.empty());
    for (const TExpected &e : OfficeCorpus) {
        EXPECT_EQ(Join(test::SplitWords(OfficeText(*Office / ("out/" + e.Name + ".txt")))),
                  Join(e.Words))
            << e.Name;
    }
}

// A document written with style templates and a picture bullet: its numbering part is
// well-formed, python-docx finds each paragraph's and run's style by its name, and LibreOffice
// reads the same words.
TEST_F(DocXOutsideReaders, TemplateStylesAndPictureBulletsOpen) {
    if (wbtest::RunCommand("/usr/bin/python3 -c 'import docx; print(1)' 2>/dev/null") != "1\n" ||
        !wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "python3-docx or soffice is missing";
    }
    const std::string dir = OfficeDir();
    if (wbtest::HaveTool("xmllint")) {
        wbtest::WriteFileBytes(
            Folder / "numbering.xml",
            test::EntryText(test::UnpackEntries(wbtest::ReadFileBytes(*Office / "templates.docx")),
                            "word/numbering.xml"));
        EXPECT_EQ(wbtest::RunCommand("xmllint --noout '" + Dir() + "/numbering.xml' 2>&1; echo $?"),
                  "0\n");
    }
    EXPECT_EQ(wbtest::RunCommand(
                  "/usr/bin/python3 -c \"import sys, docx\n"
                  "for p in docx.Document(sys.argv[1]).paragraphs:\n"
                  "    print(p.style.name, '|', ' '.join(r.style.name for r in p.runs))\" '" +
                  dir + "/templates.docx' 2>&1"),
              "Normal | Default Paragraph Font\nЦитата | Default Paragraph Font Strong\n"
              // the list paragraph's marker run, then its text
              "Normal | Default Paragraph Font Default Paragraph Font\n");
    std::string text = OfficeText(*Office / "out/templates.txt");
    // Plain text shows a picture bullet as "•".
    const std::string bulletSign = "\xE2\x80\xA2 ";
    const size_t sign = text.find(bulletSign);
    ASSERT_NE(sign, std::string::npos) << text;
    text.erase(sign, bulletSign.size());
    EXPECT_EQ(Join(test::SplitWords(text)), Join(Templates.Words));
}

// What python-docx reads of a package's styles: one line "name|kind|base" for each.
constexpr const char *kStylesScript = R"(import sys

import docx
from docx.enum.style import WD_STYLE_TYPE

KINDS = {WD_STYLE_TYPE.PARAGRAPH: "paragraph", WD_STYLE_TYPE.CHARACTER: "character"}
for style in docx.Document(sys.argv[1]).styles:
    base = style.base_style.name if style.base_style is not None else ""
    print("%s|%s|%s" % (style.name, KINDS.get(style.type, "other"), base))
)";

// The round-trip check's random sheets of style templates (chains three deep, "off" values, a
// base missing or the template itself): python-docx finds every template with its kind and
// base, and LibreOffice names a style after every template but "Normal", which is its own
// default style.
TEST_F(DocXOutsideReaders, RandomTemplateSheetsKeepTheirNamesKindsAndBases) {
    if (wbtest::RunCommand("/usr/bin/python3 -c 'import docx; print(1)' 2>/dev/null") != "1\n" ||
        !wbtest::HaveTool("soffice") || !wbtest::HaveTool("unzip")) {
        GTEST_SKIP() << "python3-docx, soffice or unzip is missing";
    }
    ASSERT_GE(TemplateSheets.size(), 4u);
    wbtest::WriteFileBytes(Folder / "styles.py", kStylesScript);
    for (const TTemplateSheet &sheet : TemplateSheets) {
        const std::string file = OfficeDir() + "/" + sheet.Name + ".docx";
        const std::string read = "\n" + wbtest::RunCommand("/usr/bin/python3 '" + Dir() +
                                                           "/styles.py' '" + file + "' 2>&1");
        const std::string odt = wbtest::RunCommand("unzip -p '" + OfficeDir() + "/odt/" +
                                                   sheet.Name + ".odt' styles.xml 2>&1");
        for (const std::string &t : sheet.Templates) {
            EXPECT_NE(read.find("\n" + t + "\n"), std::string::npos)
                << sheet.Name << ": " << t << read;
            const std::string name = t.substr(0, t.find('|'));
            if (name != "Normal") {
                EXPECT_NE(odt.find("\"" + XMLAttribute(name) + "\""), std::string::npos)
                    << sheet.Name << ": " << name;
            }
        }
    }
}

// Sidenotes and text boxes: the main part stays well-formed, python-docx opens the package, and
// LibreOffice lays the boxes out on the page with their text.
TEST_F(DocXOutsideReaders, SidenotesAndTextBoxesAreShownByLibreOffice) {
    if (!wbtest::HaveTool("soffice") || !wbtest::HaveTool("pdftotext") ||
        !wbtest::HaveTool("xmllint")) {
        GTEST_SKIP() << "soffice, pdftotext or xmllint is missing";
    }
    const std::string dir = OfficeDir();
    wbtest::WriteFileBytes(
        Folder / "document.xml",
        test::EntryText(test::UnpackEntries(wbtest::ReadFileBytes(*Office / "boxes.docx")),
                        "word/document.xml"));
    EXPECT_EQ(wbtest::RunCommand("xmllint --noout '" + Dir() + "/document.xml' 2>&1; echo $?"),
              "0\n");
    if (wbtest::RunCommand("/usr/bin/python3 -c 'import docx; print(1)' 2>/dev/null") == "1\n") {
        EXPECT_EQ(wbtest::RunCommand("/usr/bin/python3 -c \"import sys, docx; "
                                     "print(len(docx.Document(sys.argv[1]).paragraphs))\" '" +
                                     dir + "/boxes.docx' 2>&1"),
                  "1\n");
    }
    const std::string text =
        wbtest::RunCommand("pdftotext -enc UTF-8 '" + dir + "/pdf/boxes.pdf' - 2>&1");
    for (const char *words : {"Протокол", "боковая", "сноска", "надпись"}) {
        EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
    }
}

// The code units of a text without its white space, sorted.
std::u16string Letters(const std::string &utf8) {
    std::u16string letters;
    for (const char16_t ch : rtl::Utf8ToUtf16(utf8)) {
        if (ch > u' ') {
            letters += ch;
        }
    }
    std::sort(letters.begin(), letters.end());
    return letters;
}

// Laid out on pages by LibreOffice and read back from its PDF, every package shows all our
// text: every word, and every letter as often as we wrote it. Pages may repeat a table's
// heading rows, break a long word in a narrow cell or show a tab as a gap, so neither the order
// nor the word boundaries are compared. Tables hold tables: a nested table of a document never
// formatted is written at its cell's width, so LibreOffice clips none of its text.
TEST_F(DocXOutsideReaders, LibreOfficePrintsAllOurTextToPDF) {
    if (!wbtest::HaveTool("soffice") || !wbtest::HaveTool("pdftotext")) {
        GTEST_SKIP() << "soffice or pdftotext is missing";
    }
    ASSERT_FALSE(OfficeCorpus.empty());
    for (const TExpected &e : OfficeCorpus) {
        const std::string text = wbtest::RunCommand("pdftotext -raw -enc UTF-8 '" + OfficeDir() +
                                                    "/pdf/" + e.Name + ".pdf' - 2>&1");
        const std::u16string printed = Letters(text);
        const std::u16string ours = Letters(Join(e.Words));
        ASSERT_FALSE(ours.empty()) << e.Name;
        std::u16string missing;
        std::set_difference(ours.begin(), ours.end(), printed.begin(), printed.end(),
                            std::back_inserter(missing));
        EXPECT_EQ(rtl::Utf16ToUtf8(missing), "") << e.Name << "\n" << text;
        std::string joined;
        for (const char ch : text) {
            joined += std::isspace(static_cast<unsigned char>(ch)) ? "" : std::string(1, ch);
        }
        for (const std::string &word : e.Words) {
            EXPECT_NE(joined.find(word), std::string::npos) << e.Name << ": " << word;
        }
    }
}

// Mended: a page break was a paragraph of its own holding the break, which LibreOffice put on
// a page of its own after a full page: a blank page before the paragraph that starts a page.
// Every page LibreOffice prints holds text, and the paragraph after the break starts the last
// page; python-docx reads the break as the paragraph's own, with no empty paragraph before it.
TEST_F(DocXOutsideReaders, APageBreakCostsNoBlankPage) {
    if (!wbtest::HaveTool("soffice") || !wbtest::HaveTool("pdftotext") ||
        !wbtest::HaveTool("pdfinfo")) {
        GTEST_SKIP() << "soffice, pdftotext or pdfinfo is missing";
    }
    ASSERT_FALSE(PageBreaks.empty());
    const bool pythonDocx =
        wbtest::RunCommand("/usr/bin/python3 -c 'import docx; print(1)' 2>/dev/null") == "1\n";
    for (const std::string &name : PageBreaks) {
        SCOPED_TRACE(name);
        const std::string pdf = OfficeDir() + "/pdf/" + name + ".pdf";
        const std::string info = wbtest::RunCommand("pdfinfo '" + pdf + "' 2>&1");
        const size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << info;
        const int pages = std::atoi(info.c_str() + at + 6);
        ASSERT_GE(pages, 2);
        for (int page = 1; page <= pages; ++page) {
            EXPECT_FALSE(test::SplitWords(wbtest::PdfPageText(pdf, page)).empty())
                << "page " << page << " of " << pages;
        }
        const std::vector<std::string> last = test::SplitWords(wbtest::PdfPageText(pdf, pages));
        EXPECT_TRUE(!last.empty() && last.front() == "Next") << Join(last);
        if (pythonDocx) {
            const std::string read =
                wbtest::RunCommand("/usr/bin/python3 -c 'import docx, sys; print([(p.text, "
                                   "p.paragraph_format.page_break_before) for p in "
                                   "docx.Document(sys.argv[1]).paragraphs][-2:])' '" +
                                   OfficeDir() + "/" + name + ".docx' 2>&1");
            EXPECT_NE(read.find("None), (\'Next\', True)]"), std::string::npos) << read;
        }
    }
}

// A template of what its base sets off or otherwise: its style, as LibreOffice and python-docx
// read it from our DOCX.
struct TDocXTemplateCase {
    const char16_t *Name;
    std::function<void(TVDStyleTemplate &own)> Set;
    const char *Office; // in LibreOffice's flat ODF of the style
    const char *Python; // python-docx's underline of the style, or nothing
};

// Mended: a template without its base's outline level (body text under a heading), with the
// automatic underline colour under a red underline, or with a kind of underline of its own and
// its base's underline flag wrote nothing of it: LibreOffice showed the body paragraph as a
// heading and the underline red, and a double underline came out single.
TEST(DocXTemplateStyles, WhatATemplateSetsAgainstItsBaseIsWritten) {
    if (wbtest::RunCommand("/usr/bin/python3 -c 'import docx; print(1)' 2>/dev/null") != "1\n" ||
        !wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "python3-docx or soffice is missing";
    }
    const std::vector<TDocXTemplateCase> cases = {
        {u"OwnBody",
         [](TVDStyleTemplate &t) {
             t.GetParaStyle().SetOutlineLevel(0);
             t.ValidParaProperties.Include(vdpiOutlineLevel);
         },
         "style:default-outline-level=\"\"", ""},
        {u"OwnAuto",
         [](TVDStyleTemplate &t) {
             t.GetTextStyle().SetUnderlineColor(gfx::clNone);
             t.ValidTextProperties.Include(vdfiUnderlineColor);
         },
         "style:text-underline-color=\"#000000\"", "True"},
        {u"OwnDouble",
         [](TVDStyleTemplate &t) {
             t.GetTextStyle().SetUnderlineType(vdutDouble);
             t.ValidTextProperties.Include(vdfiUnderlineType);
         },
         "style:text-underline-type=\"double\"", "DOUBLE"},
    };
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    doc.StyleTemplates = true;
    TVDStyleTemplateCollection &templates = style.GetStyleTemplates();
    TVDStyleTemplate &normal = templates.Add();
    normal.SetName(u"Normal");
    TVDStyleTemplate &base = templates.Add();
    base.SetName(u"Base");
    base.SetParentId(normal.GetId());
    base.GetParaStyle().SetOutlineLevel(1);
    base.GetTextStyle().SetStyle({gfx::fsUnderline});
    base.GetTextStyle().SetUnderlineColor(gfx::clRed);
    base.ValidParaProperties = {vdpiOutlineLevel};
    base.ValidTextProperties = {vdfiUnderline, vdfiUnderlineType, vdfiUnderlineColor};
    for (const TDocXTemplateCase &c : cases) {
        TVDStyleTemplate &own = templates.Add();
        own.SetName(c.Name);
        own.SetParentId(base.GetId());
        c.Set(own);
        TParaInfo &para = style.GetParaStyles().Add();
        para.SetStyleTemplateId(own.GetId());
        TVDStyleTemplate::ApplyToParaStyle(&own, para);
        doc.AddNL(c.Name, 0, style.GetParaStyles().GetCount() - 1);
    }
    wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string();
    WriteDocX(doc, folder, "own");
    wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                       "/profile --headless --convert-to fodt own.docx >/dev/null 2>&1");
    const std::string fodt = wbtest::ReadFileBytes(folder / "own.fodt");
    const std::string python = wbtest::RunCommand("/usr/bin/python3 -c \"import sys, docx\n"
                                                  "d = docx.Document(sys.argv[1])\n"
                                                  "for n in ('OwnAuto', 'OwnDouble'):\n"
                                                  "    print(n, d.styles[n].font.underline)\" '" +
                                                  dir + "/own.docx' 2>&1");
    for (const TDocXTemplateCase &c : cases) {
        const std::string name = rtl::Utf16ToUtf8(c.Name);
        SCOPED_TRACE(name);
        const size_t at = fodt.find("<style:style style:name=\"" + name + "\"");
        ASSERT_NE(at, std::string::npos) << fodt;
        const std::string element = fodt.substr(at, fodt.find("</style:style>", at) - at);
        EXPECT_NE(element.find(c.Office), std::string::npos) << element;
        if (*c.Python) {
            EXPECT_NE(python.find(name + " " + c.Python), std::string::npos) << python;
        }
    }
}

} // namespace
} // namespace vizivodu
