// What other programs show of the DOCX and HTML files vdconvert writes from RTF of LibreOffice,
// pandoc and AbiWord: every DOCX part in the schema's element order and well-formed, python-docx
// and LibreOffice opening the packages, tidy finding no error in the HTML, and pandoc finding the
// lists, tables and links in both, and LibreOffice printing the list levels indented. Skipped
// where a program is missing.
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
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The RTF files of other programs that the tests keep, by their names in the test data.
std::vector<std::string> Fixtures() {
    std::vector<std::string> names;
    const std::string root = wbtest::TestDataDir() + "/vizivodu/formats/";
    for (const char *folder : {"rtf", "export"}) {
        for (const auto &entry : std::filesystem::directory_iterator(root + folder)) {
            if (entry.path().extension() == ".rtf") {
                names.push_back(std::string(folder) + "/" + entry.path().filename().string());
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Stem(const std::string &fixture) {
    return std::filesystem::path(fixture).stem().string();
}

// The files whose underlines and letter spacing LibreOffice reads, and the one whose list levels
// it prints.
const char *const UnderlinedStems[] = {"lo_links", "lo_whole", "lo_cyrillic", "pandoc_mixed",
                                       "pandoc_whole"};
const char *const ListEndings[] = {".docx", ".html", ".htm"};

// Every fixture converted once for the suite into one folder as STEM.docx, STEM.html (CSS) and
// STEM.htm (font tags), four conversions at a time: each takes seconds in the sanitizer build.
// What LibreOffice makes of them is made once too, in one run per format: it starts slowly.
class VdconvertOutside : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = std::make_unique<wbtest::TTempFolder>();
        std::string stems;
        for (const std::string &fixture : Fixtures()) {
            const std::string stem = Stem(fixture);
            wbtest::WriteFileBytes(
                *Folder / (stem + ".rtf"),
                wbtest::ReadFileBytes(wbtest::TestDataDir() + "/vizivodu/formats/" + fixture));
            Stems.push_back(stem);
            stems += stem + "\n";
        }
        wbtest::WriteFileBytes(*Folder / "stems.txt", stems);
        // A conversion that fails or hangs leaves its name and exit code in failed.txt. The bound
        // is for a hang: the largest fixtures took over 60 s in the sanitizer build with every
        // core busy.
        wbtest::RunCommand("cd '" + Dir() +
                           "' && xargs -P 4 -I '{}' sh -c 'for e in docx html htm; do "
                           "QT_QPA_PLATFORM=offscreen timeout 300 \"$0\" \"$1.rtf\" "
                           "\"$1.$e\" >/dev/null 2>&1 || echo \"$1.$e $?\" >>failed.txt; done' "
                           "'" WB_VDCONVERT "' '{}' <stems.txt");
        if (wbtest::HaveTool("soffice")) {
            ConvertWithLibreOffice();
        }
    }
    // Flat ODF of our DOCX (ours_STEM) and of the original RTF (theirs_STEM), and PDF of the
    // list levels' file in each form (levels_FORM), under names of their own so that one run
    // writes each.
    static void ConvertWithLibreOffice() {
        std::error_code missing; // a conversion that failed shows in SetUp
        std::vector<std::string> flat;
        for (const char *stem : UnderlinedStems) {
            for (const auto &[whose, ending] : {std::pair{"ours_", ".docx"}, {"theirs_", ".rtf"}}) {
                const std::string name = whose + std::string(stem) + ending;
                std::filesystem::copy_file(*Folder / (stem + std::string(ending)), *Folder / name,
                                           missing);
                flat.push_back(name);
            }
        }
        wbtest::ConvertWithLibreOffice(Folder->Path(), "fodt", flat, "fodt");
        std::vector<std::string> printed;
        for (const char *ending : ListEndings) {
            const std::string name = "levels_" + std::string(ending + 1) + ending;
            std::filesystem::copy_file(*Folder / ("lo_links" + std::string(ending)), *Folder / name,
                                       missing);
            printed.push_back(name);
        }
        wbtest::ConvertWithLibreOffice(Folder->Path(), "pdf", printed, "pdf");
    }
    static void TearDownTestSuite() {
        Folder.reset();
        Stems.clear();
    }

    void SetUp() override {
        ASSERT_GE(Stems.size(), 15u);
        ASSERT_FALSE(std::filesystem::exists(*Folder / "failed.txt"))
            << wbtest::ReadFileBytes(*Folder / "failed.txt");
    }

    static std::string Dir() { return Folder->Path().string(); }

    static std::unique_ptr<wbtest::TTempFolder> Folder;
    static std::vector<std::string> Stems;
};

std::unique_ptr<wbtest::TTempFolder> VdconvertOutside::Folder;
std::vector<std::string> VdconvertOutside::Stems;

// Property elements out of their schema sequence stood in every file (pPr spacing before
// numPr, rPr sz before color, tcPr vAlign before shd, tblPr tblLayout before tblBorders, a bare
// w:tab in a level's pPr): strict readers refuse such files. Every part is also well-formed,
// and python-docx opens every package.
TEST_F(VdconvertOutside, DocXPartsFollowTheSchemaAndOpen) {
    const bool xmllint = wbtest::HaveTool("xmllint");
    for (const std::string &stem : Stems) {
        const std::string package = wbtest::ReadFileBytes(*Folder / (stem + ".docx"));
        wbtest::ExpectDocXInSchemaOrder(package, stem);
        for (const auto &[name, text] : wbtest::UnzipEntries(package)) {
            if (!xmllint || name.find("media/") != std::string::npos) {
                continue;
            }
            wbtest::WriteFileBytes(*Folder / "part.xml", text);
            EXPECT_EQ(wbtest::RunCommand("xmllint --noout '" + Dir() + "/part.xml' 2>&1"), "")
                << stem << " " << name;
        }
    }
    const std::string python = tryouttest::PythonWithDocx();
    if (python.empty()) {
        return;
    }
    for (const std::string &stem : Stems) {
        EXPECT_EQ(wbtest::RunCommand(python +
                                     " -c \"import sys, docx; "
                                     "print(len(docx.Document(sys.argv[1]).paragraphs) > 0)\" '" +
                                     Dir() + "/" + stem + ".docx' 2>&1"),
                  "True\n")
            << stem;
    }
}

// tidy's warnings of a file, each once, without its place; "Error: ..." lines count as warnings
// that no allowance covers.
std::vector<std::string> TidyWarnings(const std::string &file) {
    std::istringstream lines(wbtest::RunCommand("tidy -errors -q '" + file + "' 2>&1"));
    std::vector<std::string> warnings;
    for (std::string line; std::getline(lines, line);) {
        const size_t dash = line.find(" - ");
        const std::string text = dash == std::string::npos ? line : line.substr(dash + 3);
        if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) {
            warnings.push_back(text);
        }
    }
    return warnings;
}

// The warnings tidy may give, and why they stay.
const std::vector<std::string> &AllowedWarnings(bool fontTags) {
    static const std::vector<std::string> css = {
        // HTML 4.01's accessibility advice: a table of a document has no summary to give.
        "Warning: <table> lacks \"summary\" attribute",
        // A picture of a document without alternative text has none to give.
        "Warning: <img> lacks \"alt\" attribute",
        // A run of one blank in a style of its own: tidy calls the span empty, browsers show
        // the blank.
        "Warning: trimming empty <span>",
    };
    // The writer without CSS writes the HTML of browsers before CSS: no document type, text
    // style 0's font tags around the whole content (blocks included), and attributes of that
    // time (page colour and margins, table border colours, alignment, rules) that HTML5 lacks.
    static const std::vector<std::string> fonts = [] {
        std::vector<std::string> w = css;
        for (const char *more : {"Warning: missing <!DOCTYPE> declaration",
                                 "Warning: <font> element removed from HTML5",
                                 "Warning: inserting implicit <font>",
                                 "Warning: trimming empty <font>",
                                 "Warning: discarding unexpected </font>",
                                 "Warning: missing </font> before <div>",
                                 "Warning: missing </font> before <table>",
                                 "Warning: missing </font> before <h1>",
                                 "Warning: missing </font> before <h2>",
                                 "Warning: missing </font> before <ol>",
                                 "Warning: missing </font> before <ul>",
                                 "Warning: <body> proprietary attribute \"leftmargin\"",
                                 "Warning: <body> proprietary attribute \"topmargin\"",
                                 "Warning: <body> proprietary attribute \"rightmargin\"",
                                 "Warning: <body> proprietary attribute \"bottommargin\"",
                                 "Warning: <body> attribute \"bgcolor\" not allowed for HTML5",
                                 "Warning: <table> proprietary attribute \"bordercolor\"",
                                 "Warning: <div> attribute \"align\" not allowed for HTML5",
                                 "Warning: <hr> proprietary attribute \"color\"",
                                 "Warning: <hr> attribute \"align\" not allowed for HTML5"}) {
            w.push_back(more);
        }
        return w;
    }();
    return fontTags ? fonts : css;
}

// Nested lists stood right inside their parents' list elements ("missing <li>") and link
// addresses held raw Cyrillic letters ("escaping malformed URI reference"): tidy finds no
// error and no warning but those allowed in both forms.
TEST_F(VdconvertOutside, HTMLPassesTidy) {
    if (!wbtest::HaveTool("tidy")) {
        GTEST_SKIP() << "tidy is missing";
    }
    for (const std::string &stem : Stems) {
        for (const bool fontTags : {false, true}) {
            const std::string file = Dir() + "/" + stem + (fontTags ? ".htm" : ".html");
            for (const std::string &warning : TidyWarnings(file)) {
                const std::vector<std::string> &allowed = AllowedWarnings(fontTags);
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), warning), allowed.end())
                    << file << ": " << warning;
            }
        }
    }
}

// What pandoc reads of a file: the depth of each list in document order, the number of tables and
// the links' addresses (percent-decoded, notes' own anchors left out), one line each.
constexpr const char *kShapeScript = R"(import json, subprocess, sys, urllib.parse
def walk(node, depth, out):
    if isinstance(node, dict):
        kind = node.get("t")
        if kind in ("BulletList", "OrderedList"):
            out["lists"].append(str(depth))
            for item in node["c"] if kind == "BulletList" else node["c"][1]:
                walk(item, depth + 1, out)
            return
        if kind == "Table":
            out["tables"] += 1
        if kind == "Link" and not node["c"][2][0].startswith("#"):
            out["links"].append(urllib.parse.unquote(node["c"][2][0]))
        for value in node.values():
            walk(value, depth, out)
    elif isinstance(node, list):
        for value in node:
            walk(value, depth, out)
run = subprocess.run(["pandoc", "-f", sys.argv[1], "-t", "json", sys.argv[2]],
                     capture_output=True, text=True)
out = {"lists": [], "tables": 0, "links": []}
walk(json.loads(run.stdout)["blocks"], 0, out)
print("lists " + " ".join(out["lists"]))
print("tables %d" % out["tables"])
print("links " + " | ".join(out["links"]))
)";

// pandoc finds the same lists (nested ones nested), tables and links in our DOCX and in both
// forms of our HTML: the HTML's nested lists were lost.
TEST_F(VdconvertOutside, PandocFindsTheListsTablesAndLinks) {
    if (!wbtest::HaveTool("pandoc") || !wbtest::HaveTool("python3")) {
        GTEST_SKIP() << "pandoc or python3 is missing";
    }
    struct TCase {
        const char *Stem;
        const char *Shape;
    };
    const TCase cases[] = {
        {"lo_links", "lists 0 1 2\ntables 1\nlinks "
                     "https://ru.wikipedia.org/wiki/Электрокардиография | "
                     "https://ru.wikipedia.org/wiki/ЭКГ | http://example.com/отчёт 2024.pdf\n"},
        {"lo_lists", "lists 0 1 0 0 1\ntables 0\nlinks \n"},
        {"lo_whole", "lists 0 0\ntables 0\nlinks \n"},
        {"lo_tables", "lists \ntables 3\nlinks \n"},
        {"pandoc_whole", "lists \ntables 1\nlinks http://example.org\n"},
        {"lo_cyrillic", "lists \ntables 0\nlinks http://example.com/path?q=1\n"},
    };
    wbtest::WriteFileBytes(*Folder / "shape.py", kShapeScript);
    for (const TCase &c : cases) {
        for (const auto &[format, ending] :
             {std::pair{"docx", ".docx"}, {"html", ".html"}, {"html", ".htm"}}) {
            const std::string file = Dir() + "/" + c.Stem + ending;
            EXPECT_EQ(wbtest::RunCommand("python3 '" + Dir() + "/shape.py' " + format + " '" +
                                         file + "' 2>&1"),
                      c.Shape)
                << file;
        }
    }
}

// The links' addresses in our HTML are ASCII: letters of other scripts percent-encoded as UTF-8.
TEST_F(VdconvertOutside, HTMLLinkAddressesAreASCII) {
    for (const std::string &stem : Stems) {
        for (const char *ending : {".html", ".htm"}) {
            const std::string html = wbtest::ReadFileBytes(*Folder / (stem + ending));
            const std::regex href("href=\"([^\"]*)\"");
            for (auto m = std::sregex_iterator(html.begin(), html.end(), href);
                 m != std::sregex_iterator(); ++m) {
                const std::string address = (*m)[1].str();
                EXPECT_TRUE(std::all_of(address.begin(), address.end(),
                                        [](char ch) { return (ch & 0x80) == 0; }))
                    << stem << ending << ": " << address;
            }
        }
    }
    const std::string html = wbtest::ReadFileBytes(*Folder / "lo_links.html");
    EXPECT_NE(html.find("href=\"https://ru.wikipedia.org/wiki/%D0%AD%D0%9A%D0%93\""),
              std::string::npos);
    EXPECT_NE(html.find("href=\"http://example.com/%D0%BE%D1%82%D1%87%D1%91%D1%82%202024.pdf\""),
              std::string::npos);
}

// The underline colours and letter spacings of a file as LibreOffice reads them: the distinct
// values of its flat ODF's text properties.
std::vector<std::string> UnderlinesAndSpacings(const std::string &fodt) {
    std::vector<std::string> values;
    const std::regex value("(text-underline-color|letter-spacing)=\"[^\"]*\"");
    for (auto m = std::sregex_iterator(fodt.begin(), fodt.end(), value);
         m != std::sregex_iterator(); ++m) {
        values.push_back(m->str());
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Underlines in our DOCX were invisible in LibreOffice (their colour "auto" read as white) and
// letter spacing 15 times too small (pixels written as twentieths of a point): LibreOffice reads
// the underline colours and letter spacings of our DOCX as those of the original RTF.
TEST_F(VdconvertOutside, LibreOfficeShowsTheUnderlinesAndLetterSpacing) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    for (const char *stem : UnderlinedStems) {
        const std::string name = std::string(stem) + ".fodt";
        const std::vector<std::string> theirs =
            UnderlinesAndSpacings(wbtest::ReadFileBytes(*Folder / ("fodt/theirs_" + name)));
        ASSERT_FALSE(theirs.empty()) << stem;
        EXPECT_EQ(UnderlinesAndSpacings(wbtest::ReadFileBytes(*Folder / ("fodt/ours_" + name))),
                  theirs)
            << stem;
    }
    // The letter spacing of 3 points is among them.
    const std::vector<std::string> links =
        UnderlinesAndSpacings(wbtest::ReadFileBytes(*Folder / "fodt/ours_lo_links.fodt"));
    EXPECT_TRUE(std::any_of(links.begin(), links.end(),
                            [](const std::string &v) { return v.starts_with("letter-spacing"); }));
}

// The left edge (points) of the first word in pdftotext's bounding boxes of a PDF that ends in
// text (a list item's number may stand glued to it); 0 when there is none.
double LeftOf(const std::string &bbox, const std::string &text) {
    const std::regex found("<word xMin=\"([0-9.]+)\"[^>]*>[^<]*" + text + "</word>");
    std::smatch m;
    return std::regex_search(bbox, m, found) ? std::stod(m[1].str()) : 0;
}

// What LibreOffice prints of our DOCX and of both HTML forms, by position: a list's second level
// stands right of its first and the third right of the second, and the first level's items
// stand one under the other. A nested list right inside its parent's list element, as our HTML
// had it, made LibreOffice drop the item above it from the print.
TEST_F(VdconvertOutside, LibreOfficePrintsTheListLevelsIndented) {
    if (!wbtest::HaveTool("soffice") || !wbtest::HaveTool("pdftotext")) {
        GTEST_SKIP() << "soffice or pdftotext is missing";
    }
    for (const char *ending : ListEndings) {
        const std::string bbox =
            wbtest::RunCommand("pdftotext -bbox '" + Dir() + "/pdf/levels_" +
                               std::string(ending + 1) + ".pdf' - 2>/dev/null");
        const double first = LeftOf(bbox, "Первый");
        const double second = LeftOf(bbox, "Вложенный");
        const double third = LeftOf(bbox, "Третий");
        ASSERT_GT(first, 0) << ending << "\n" << bbox;
        EXPECT_GT(second, first + 5) << ending;
        EXPECT_GT(third, second + 5) << ending;
        EXPECT_NEAR(LeftOf(bbox, "Второй"), first, 1) << ending;
    }
}

} // namespace
