// What other programs show of the RTF, DOCX and HTML files vdconvert writes from a LibreOffice
// report (a running header and page numbers, chapters on new pages, a numbered list whose item
// starts with a bookmark, links to bookmarks, a footnote with a mark of its own, one picture shown
// twice), from LibreOffice's and pandoc's own fixtures and from small RTF of what other programs
// showed wrong: LibreOffice's print (pages, words and where they stand), its reading of links and
// borders, pandoc's and python-docx's reading. Skipped where a program is missing.
#include "tests/support/Commands.h"
#include "tests/support/DocXSchemaOrder.h"
#include "tests/support/Paths.h"
#include "tests/support/TempFolder.h"
#include "tests/tryout/VdconvertRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A \page inside a paragraph, before words of the same formatting.
constexpr const char *kPageInside =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\pard\\plain Page one.\\par\r\n"
    "\\pard Page two. Still two.\\page Page three.\\par}";

// Paragraph borders without a colour of their own: the automatic black.
constexpr const char *kBorders =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\pard\\plain Before.\\par\r\n"
    "\\pard\\box\\brdrs\\brdrw10\\brsp40 Boxed.\\par\r\n\\pard Between.\\par\r\n"
    "\\pard\\brdrt\\brdrs\\brdrw10 Topped.\\par\r\n\\pard After.\\par}";

// Paragraphs that take their size and alignment from their style alone, as LibreOffice writes
// them: "Text Body" on a "Normal" of 11 points, "Centred" on Text Body.
constexpr const char *kStyleGiven =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
    "{\\stylesheet{\\s0\\snext0\\f0\\fs22 Normal;}{\\s21\\sbasedon0\\snext21\\sa140 Text Body;}"
    "{\\s22\\sbasedon21\\snext22\\qc Centred;}}\r\n"
    "\\pard\\plain\\s21 Bodyword\\par\r\n\\pard\\plain\\s22 Centreword\\par}";

// Each source converted once for the suite: STEM_rtf.rtf, STEM_docx.docx and STEM_html.html
// beside STEM.rtf; then every file, the sources too, printed by LibreOffice into pdf/ and saved as
// flat ODF into fodt/, each in one run.
class VdconvertShown : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = std::make_unique<wbtest::TTempFolder>();
        const std::string data = wbtest::TestDataDir() + "/vizivodu/formats/";
        for (const char *fixture :
             {"export/lo_report.rtf", "rtf/lo_marks.rtf", "rtf/pandoc_whole.rtf",
              "export/lo_headings.rtf", "export/pandoc_headings.rtf"}) {
            const std::string name = std::filesystem::path(fixture).filename().string();
            wbtest::WriteFileBytes(*Folder / name, wbtest::ReadFileBytes(data + fixture));
        }
        wbtest::WriteFileBytes(*Folder / "page_inside.rtf", kPageInside);
        wbtest::WriteFileBytes(*Folder / "borders.rtf", kBorders);
        wbtest::WriteFileBytes(*Folder / "style_given.rtf", kStyleGiven);
        std::string files;
        for (const char *stem :
             {"lo_report", "lo_marks", "pandoc_whole", "page_inside", "borders", "lo_headings",
              "pandoc_headings", "lo_headings_rtf", "style_given"}) {
            const std::string s = stem;
            const std::string outputs = s + "_rtf.rtf " + s + "_docx.docx " + s + "_html.html";
            Failures += wbtest::RunCommand(
                "cd '" + Dir() + "' && QT_QPA_PLATFORM=offscreen timeout 300 '" WB_VDCONVERT "' " +
                s + ".rtf " + outputs + " >/dev/null 2>&1 || echo \"" + s + " failed: $?\"");
            if (files.find(" " + s + ".rtf ") == std::string::npos) {
                files += " " + s + ".rtf";
            }
            files += " " + outputs;
        }
        if (!wbtest::HaveTool("soffice")) {
            return;
        }
        const std::string soffice = "cd '" + Dir() + "' && soffice -env:UserInstallation=file://" +
                                    Dir() + "/profile --headless ";
        for (const char *kind : {"pdf", "fodt"}) {
            wbtest::RunCommand(soffice + "--convert-to " + kind + " --outdir " + kind + files +
                               " >/dev/null 2>&1");
        }
        // HTML opens as a web page, which has no flat ODF form: as a text document it has.
        wbtest::RunCommand(soffice + "--infilter='HTML (StarWriter)' --convert-to fodt --outdir "
                                     "fodt lo_report_html.html >/dev/null 2>&1");
    }
    static void TearDownTestSuite() { Folder.reset(); }

    void SetUp() override { ASSERT_EQ(Failures, ""); }

    static std::string Dir() { return Folder->Path().string(); }
    static std::string Read(const std::string &name) {
        return std::filesystem::exists(*Folder / name) ? wbtest::ReadFileBytes(*Folder / name)
                                                       : std::string();
    }
    static bool HaveLibreOffice() {
        return wbtest::HaveTool("soffice") && wbtest::HaveTool("pdftotext") &&
               wbtest::HaveTool("pdfinfo");
    }
    static int Pages(const std::string &pdf) {
        const std::string info =
            wbtest::RunCommand("pdfinfo '" + Dir() + "/pdf/" + pdf + ".pdf' 2>/dev/null");
        std::smatch m;
        return std::regex_search(info, m, std::regex("Pages:\\s+([0-9]+)")) ? std::stoi(m[1]) : 0;
    }
    static std::string Page(const std::string &pdf, int page) {
        return wbtest::PdfPageText(Dir() + "/pdf/" + pdf + ".pdf", page);
    }

    static std::unique_ptr<wbtest::TTempFolder> Folder;
    static std::string Failures;
};

std::unique_ptr<wbtest::TTempFolder> VdconvertShown::Folder;
std::string VdconvertShown::Failures;

// Our DOCX carried a title page with empty first-page header and footer parts whenever the reader
// had a first-page document to fill (the try-out programs give it one of each kind): page 1 lost
// its running header and page number, and a one-page document lost them altogether. LibreOffice
// prints the header and "Страница N из 4" on every page of our RTF and DOCX, as of the original;
// python-docx finds no different first page, and the page count's last result is a number.
TEST_F(VdconvertShown, EveryPageHasTheRunningHeaderAndItsNumber) {
    if (HaveLibreOffice()) {
        for (const char *pdf : {"lo_report", "lo_report_rtf", "lo_report_docx"}) {
            SCOPED_TRACE(pdf);
            ASSERT_EQ(Pages(pdf), 4);
            for (int page = 1; page <= 4; ++page) {
                const std::string text = Page(pdf, page);
                EXPECT_NE(text.find("Протокол испытаний"), std::string::npos) << page << text;
                EXPECT_NE(text.find("Страница " + std::to_string(page) + " из 4"),
                          std::string::npos)
                    << page << text;
            }
        }
    }
    const std::string python = tryouttest::PythonWithDocx();
    if (python.empty()) {
        GTEST_SKIP() << "python-docx is missing";
    }
    EXPECT_EQ(
        wbtest::RunCommand(python +
                           " -c \"import sys, docx; s = docx.Document(sys.argv[1]).sections[0]; "
                           "print(s.different_first_page_header_footer); "
                           "print(s.header.paragraphs[0].text); "
                           "print(''.join(t.text for t in s.footer.paragraphs[0]._p.iter("
                           "'{http://schemas.openxmlformats.org/wordprocessingml/2006/main}t')))"
                           "\" '" +
                           Dir() + "/lo_report_docx.docx' 2>&1"),
        "False\nПротокол испытаний\nСтраница 1 из 1\n");
}

// The words on the page where each chapter starts, in the original and in our files.
std::vector<std::string> ChapterPages(const std::string &pdf) {
    std::vector<std::string> pages;
    for (int page = 1; page <= 4; ++page) {
        const std::string text = wbtest::PdfPageText(pdf, page);
        std::string found;
        for (const char *chapter : {"Введение", "Глава один", "Глава два", "Глава три"}) {
            found += text.find(chapter) != std::string::npos ? std::string(chapter) + ";" : "";
        }
        pages.push_back(found);
    }
    return pages;
}

// LibreOffice writes "page break before" as \pagebb, which was read only for a table row: the
// chapters of our RTF and DOCX ran on, 1 page instead of 4. A \page inside a paragraph was lost
// and its words joined ("Still two.Page three"). Each chapter starts a page, and the words after
// the \page stand on a page of their own, apart from those before it.
TEST_F(VdconvertShown, ChaptersAndPageBreaksStartNewPages) {
    if (!HaveLibreOffice()) {
        GTEST_SKIP() << "soffice or poppler is missing";
    }
    const std::vector<std::string> expected = {"Введение;", "Глава один;", "Глава два;",
                                               "Глава три;"};
    for (const char *pdf : {"lo_report", "lo_report_rtf", "lo_report_docx"}) {
        EXPECT_EQ(ChapterPages(Dir() + "/pdf/" + pdf + ".pdf"), expected) << pdf;
    }
    for (const char *pdf : {"page_inside", "page_inside_rtf", "page_inside_docx"}) {
        SCOPED_TRACE(pdf);
        ASSERT_EQ(Pages(pdf), 2);
        EXPECT_NE(Page(pdf, 1).find("Page two. Still two."), std::string::npos) << Page(pdf, 1);
        EXPECT_EQ(Page(pdf, 1).find("Page three"), std::string::npos) << Page(pdf, 1);
        EXPECT_NE(Page(pdf, 2).find("Page three."), std::string::npos) << Page(pdf, 2);
    }
}

// The lines of LibreOffice's print of a file, blanks squeezed. The signs of notes with a mark of
// their own ("*") are left out: LibreOffice shows the original's twice in the text, and puts a
// blank after it at the foot of the page only in the original.
std::vector<std::string> PrintedLines(const std::string &pdf) {
    std::istringstream text(wbtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        line = std::regex_replace(line, std::regex("\\*"), " ");
        line = std::regex_replace(line, std::regex("\\s+"), " ");
        line = std::regex_replace(line, std::regex("^ | $"), "");
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A list paragraph starting with a bookmark was written with the bookmark before its number
// ("{\listtext"): LibreOffice then applied no list, and the first item printed without its "1.".
// A footnote's own mark stood bare before the note: LibreOffice took the words after the note for
// the mark's and lost them up to the paragraph's end ("Логотип: и снова Глава один"). LibreOffice
// prints our RTF and DOCX with the lines of the original.
TEST_F(VdconvertShown, LibreOfficePrintsTheLinesOfTheOriginal) {
    if (!HaveLibreOffice()) {
        GTEST_SKIP() << "soffice or poppler is missing";
    }
    const std::vector<std::string> original = PrintedLines(Dir() + "/pdf/lo_report.pdf");
    ASSERT_NE(std::find(original.begin(), original.end(), "1. Первый пункт"), original.end());
    for (const char *pdf : {"lo_report_rtf", "lo_report_docx"}) {
        EXPECT_EQ(PrintedLines(Dir() + "/pdf/" + pdf + ".pdf"), original) << pdf;
    }
}

// The places a flat ODF file links to inside itself ("#" and a name), and the bookmarks it holds.
struct TInternalLinks {
    std::set<std::string> Targets;
    std::set<std::string> Bookmarks;
};

TInternalLinks InternalLinks(const std::string &fodt) {
    TInternalLinks links;
    // Not the links of notes' numbers to the notes, which only the HTML has.
    const std::regex href("xlink:href=\"#([^_\"][^\"]*)\"");
    for (auto m = std::sregex_iterator(fodt.begin(), fodt.end(), href); m != std::sregex_iterator();
         ++m) {
        links.Targets.insert((*m)[1].str());
    }
    const std::regex bookmark("<text:bookmark(-start)? text:name=\"([^\"]*)\"");
    for (auto m = std::sregex_iterator(fodt.begin(), fodt.end(), bookmark);
         m != std::sregex_iterator(); ++m) {
        links.Bookmarks.insert((*m)[2].str());
    }
    return links;
}

// A bookmark whose name holds "-" was written with "_" in RTF and DOCX while the links kept the
// "-", and our HTML wrote every anchor as "ViziVoduCheckpoint" and a number while the links kept
// the names: no link inside our files led anywhere. LibreOffice reads the three links of each
// file, and every one leads to a bookmark of that file.
TEST_F(VdconvertShown, LinksInsideTheDocumentLeadToTheirBookmarks) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    for (const char *fodt : {"lo_report", "lo_report_rtf", "lo_report_docx", "lo_report_html"}) {
        SCOPED_TRACE(fodt);
        const TInternalLinks links = InternalLinks(Read("fodt/" + std::string(fodt) + ".fodt"));
        EXPECT_EQ(links.Targets.size(), 3u) << Read("fodt/" + std::string(fodt) + ".fodt");
        for (const std::string &target : links.Targets) {
            EXPECT_EQ(links.Bookmarks.count(target), 1u) << target;
        }
    }
}

// The words of a PDF that hold a letter of the pattern, with their boxes.
struct TWordBox {
    double Left, Right, Height;
};

std::vector<TWordBox> WordsOf(const std::string &pdf, const std::string &letters) {
    const std::string bbox = wbtest::RunCommand("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                          "yMax=\"([0-9.]+)\">[^<]*(" +
                          letters + ")[^<]*</word>");
    std::vector<TWordBox> words;
    for (auto m = std::sregex_iterator(bbox.begin(), bbox.end(), word); m != std::sregex_iterator();
         ++m) {
        words.push_back(
            {std::stod((*m)[1]), std::stod((*m)[3]), std::stod((*m)[4]) - std::stod((*m)[2])});
    }
    return words;
}

// A right-to-left paragraph aligned to the right (its start) printed on the left and smaller
// from our DOCX: "right" means the other side in a w:bidi paragraph, and its runs had neither
// w:rtl nor the complex-script size. LibreOffice prints its words at the right margin, where the
// original has them, and as tall as the paragraphs' other words of the same size and font (the
// original's complex-script font is LibreOffice's own, of another height).
TEST_F(VdconvertShown, RightToLeftWordsStandAtTheRightInTheirSize) {
    if (!HaveLibreOffice()) {
        GTEST_SKIP() << "soffice or poppler is missing";
    }
    const std::string hebrew = "\xD7[\x90-\xAA]";
    const auto right = [](const std::vector<TWordBox> &words) {
        double edge = 0;
        for (const TWordBox &w : words) {
            edge = std::max(edge, w.Right);
        }
        return edge;
    };
    const double margin = right(WordsOf(Dir() + "/pdf/lo_marks.pdf", hebrew));
    ASSERT_GT(margin, 400);
    for (const char *pdf : {"lo_marks_rtf", "lo_marks_docx"}) {
        SCOPED_TRACE(pdf);
        const std::vector<TWordBox> words = WordsOf(Dir() + "/pdf/" + pdf + ".pdf", hebrew);
        ASSERT_EQ(words.size(), 4u);
        EXPECT_NEAR(right(words), margin, 1);
        const std::vector<TWordBox> plain = WordsOf(Dir() + "/pdf/" + pdf + ".pdf", "Абзац");
        ASSERT_EQ(plain.size(), 1u);
        if (std::string(pdf) == "lo_marks_docx") {
            for (const TWordBox &w : words) {
                EXPECT_NEAR(w.Height, plain[0].Height, 0.1);
            }
        }
    }
}

// Mended: read into style templates, text that took its size and alignment from its paragraph
// style alone lost them, and our RTF, DOCX and HTML wrote 12 points and left. LibreOffice prints
// the words of each as tall as in the original, and the centred one centred where the page is as
// wide.
TEST_F(VdconvertShown, WordsKeepTheSizeAndAlignmentTheirStyleGives) {
    if (!HaveLibreOffice()) {
        GTEST_SKIP() << "soffice or poppler is missing";
    }
    const auto word = [](const std::string &pdf, const char *text) {
        const std::vector<TWordBox> words = WordsOf(Dir() + "/pdf/" + pdf + ".pdf", text);
        EXPECT_EQ(words.size(), 1u) << pdf << " " << text;
        return words.empty() ? TWordBox{0, 0, 0} : words[0];
    };
    const TWordBox body = word("style_given", "Bodyword");
    const TWordBox centred = word("style_given", "Centreword");
    ASSERT_GT(body.Height, 0);
    for (const char *pdf : {"style_given_rtf", "style_given_docx", "style_given_html"}) {
        SCOPED_TRACE(pdf);
        const TWordBox b = word(pdf, "Bodyword");
        const TWordBox c = word(pdf, "Centreword");
        EXPECT_NEAR(b.Height, body.Height, 0.1);
        EXPECT_NEAR(c.Height, centred.Height, 0.1);
        // The HTML page has margins of its own; the others are as wide as the original's.
        if (std::string(pdf) == "style_given_html") {
            EXPECT_GT(c.Left, b.Right);
        } else {
            EXPECT_NEAR(c.Left + c.Right, centred.Left + centred.Right, 2);
        }
    }
}

// The paragraphs of a flat ODF file that have a border on the given side, by their text.
std::set<std::string> BorderedParagraphs(const std::string &fodt, const std::string &side) {
    std::set<std::string> styles;
    const std::regex style("<style:style style:name=\"([^\"]+)\" style:family=\"paragraph\""
                           "[^>]*>(?:(?!</style:style>)[\\s\\S])*?fo:border(" +
                           side + ")?=\"[^\"]*solid");
    for (auto m = std::sregex_iterator(fodt.begin(), fodt.end(), style);
         m != std::sregex_iterator(); ++m) {
        styles.insert((*m)[1].str());
    }
    std::set<std::string> texts;
    const std::regex para("<text:p text:style-name=\"([^\"]+)\">(.*?)</text:p>");
    for (auto m = std::sregex_iterator(fodt.begin(), fodt.end(), para); m != std::sregex_iterator();
         ++m) {
        if (styles.count((*m)[1].str())) {
            texts.insert(std::regex_replace((*m)[2].str(), std::regex("<[^>]*>"), ""));
        }
    }
    return texts;
}

// A paragraph border without a colour of its own (\box, \brdrt without \brdrcf: the automatic
// black) was read in no colour, which our RTF left out. LibreOffice reads both borders from our
// RTF and DOCX as from the original.
TEST_F(VdconvertShown, BordersWithoutAColourStay) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    for (const char *fodt : {"borders", "borders_rtf", "borders_docx"}) {
        SCOPED_TRACE(fodt);
        const std::string text = Read("fodt/" + std::string(fodt) + ".fodt");
        EXPECT_EQ(BorderedParagraphs(text, "-top"), (std::set<std::string>{"Boxed.", "Topped."}));
        EXPECT_EQ(BorderedParagraphs(text, "-left"), (std::set<std::string>{"Boxed."}));
    }
}

// pandoc reads a HYPERLINK field only when its instruction is a group of its own; our RTF wrote
// pandoc's own links in the other form and pandoc lost them, text and all. pandoc reads the link
// of pandoc's file from our RTF, with its words.
TEST_F(VdconvertShown, PandocReadsTheLinksOfOurRTF) {
    if (!wbtest::HaveTool("pandoc")) {
        GTEST_SKIP() << "pandoc is missing";
    }
    for (const char *rtf : {"pandoc_whole.rtf", "pandoc_whole_rtf.rtf"}) {
        const std::string markdown =
            wbtest::RunCommand("pandoc -f rtf -t markdown '" + Dir() + "/" + rtf + "' 2>/dev/null");
        EXPECT_NE(markdown.find("](http://example.org"), std::string::npos) << rtf << markdown;
    }
}

// One picture used twice was stored twice in our DOCX. It is one media part, which both drawings
// name.
TEST_F(VdconvertShown, APictureUsedTwiceIsOneMediaPart) {
    std::vector<std::string> media;
    for (const auto &[name, bytes] : wbtest::UnzipEntries(Read("lo_report_docx.docx"))) {
        if (name.starts_with("word/media/")) {
            media.push_back(name);
        }
    }
    EXPECT_EQ(media, std::vector<std::string>{"word/media/img1.png"});
}

// The headings of a file as "level text" lines, in order, as a program reads them.
std::string PandocHeadings(const std::string &docx) {
    return wbtest::RunCommand(
        "pandoc -t json '" + docx +
        "' 2>/dev/null | PYTHONIOENCODING=utf-8 python3 -c \"import json, sys\n"
        "def text(x):\n"
        "    if isinstance(x, list): return ''.join(text(i) for i in x)\n"
        "    if not isinstance(x, dict): return ''\n"
        "    if x['t'] == 'Str': return x['c']\n"
        "    if x['t'] in ('Space', 'SoftBreak', 'LineBreak'): return ' '\n"
        "    return text(x.get('c', []))\n"
        "for b in json.load(sys.stdin)['blocks']:\n"
        "    if b['t'] == 'Header': print(b['c'][0], text(b['c'][2]))\"");
}

std::string PythonDocxHeadings(const std::string &python, const std::string &docx) {
    return wbtest::RunCommand("PYTHONIOENCODING=utf-8 " + python +
                              " -c \"import sys, docx\n"
                              "for p in docx.Document(sys.argv[1]).paragraphs:\n"
                              "    if p.style is not None and p.style.name.startswith('Heading'):\n"
                              "        print(p.style.name[8:], p.text)\" '" +
                              docx + "' 2>&1");
}

std::string HTMLHeadings(const std::string &html) {
    std::string found;
    const std::regex heading("<h([1-6])[^>]*>([\\s\\S]*?)</h\\1>");
    for (auto m = std::sregex_iterator(html.begin(), html.end(), heading);
         m != std::sregex_iterator(); ++m) {
        found += (*m)[1].str() + " " +
                 std::regex_replace((*m)[2].str(), std::regex("<[^>]*>"), "") + "\n";
    }
    return found;
}

std::string LibreOfficeHeadings(const std::string &fodt) {
    std::string found;
    const std::regex heading(
        "<text:h [^>]*text:outline-level=\"([0-9])\"[^>]*>([\\s\\S]*?)</text:h>");
    for (auto m = std::sregex_iterator(fodt.begin(), fodt.end(), heading);
         m != std::sregex_iterator(); ++m) {
        found += (*m)[1].str() + " " +
                 std::regex_replace((*m)[2].str(), std::regex("<[^>]*>"), "") + "\n";
    }
    return found;
}

const char *const kLOHeadings = "1 Отчёт о суточной записи ЭКГ\n2 Методика\n3 Ритм\n4 Паузы\n"
                                "1 Заключение\n";
const char *const kPandocHeadings = "1 Отчёт\n2 Ритм\n3 Паузы\n";

// vdconvert read RTF without its style sheet, so a heading marked by its style alone (as
// LibreOffice writes documents that came from DOCX) became a bold paragraph, and one with
// \outlinelevel (pandoc's RTF) a "Normal" DOCX paragraph with w:outlineLvl: pandoc found no
// heading in our DOCX, python-docx no heading style, our HTML had no hN. pandoc and python-docx
// read every heading of our DOCX, our HTML has them as hN, and LibreOffice reads the headings of
// our RTF and DOCX as those of the original.
TEST_F(VdconvertShown, HeadingsStayHeadings) {
    const struct {
        const char *Stem;
        const char *Headings;
    } sources[] = {{"lo_headings", kLOHeadings}, {"pandoc_headings", kPandocHeadings}};
    for (const auto &source : sources) {
        SCOPED_TRACE(source.Stem);
        const std::string stem = source.Stem;
        EXPECT_EQ(HTMLHeadings(Read(stem + "_html.html")), source.Headings);
        if (wbtest::HaveTool("pandoc")) {
            EXPECT_EQ(PandocHeadings(Dir() + "/" + stem + "_docx.docx"), source.Headings);
        }
        if (const std::string python = tryouttest::PythonWithDocx(); !python.empty()) {
            EXPECT_EQ(PythonDocxHeadings(python, Dir() + "/" + stem + "_docx.docx"),
                      source.Headings);
        }
        if (wbtest::HaveTool("soffice")) {
            // LibreOffice reads the headings of its own RTF by style as no outline level.
            EXPECT_EQ(LibreOfficeHeadings(Read("fodt/" + stem + "_rtf.fodt")),
                      LibreOfficeHeadings(Read("fodt/" + stem + ".fodt")));
            EXPECT_EQ(LibreOfficeHeadings(Read("fodt/" + stem + "_docx.fodt")), source.Headings);
        }
    }
}

// Our RTF names the templates of LibreOffice's headings in its style sheet, and read again it
// gives them back: python-docx finds the same heading styles in the DOCX of our RTF.
TEST_F(VdconvertShown, HeadingStylesStayThroughOurRTF) {
    const std::string rtf = Read("lo_headings_rtf.rtf");
    for (int level = 1; level <= 4; ++level) {
        EXPECT_NE(rtf.find(" Heading " + std::to_string(level) + ";}"), std::string::npos) << rtf;
    }
    EXPECT_EQ(HTMLHeadings(Read("lo_headings_rtf_html.html")), kLOHeadings);
    const std::string python = tryouttest::PythonWithDocx();
    if (python.empty()) {
        GTEST_SKIP() << "python-docx is missing";
    }
    EXPECT_EQ(PythonDocxHeadings(python, Dir() + "/lo_headings_rtf_docx.docx"), kLOHeadings);
}

} // namespace
