// vdconvert run as a user runs it: on the files it refuses and on those it converts.
#include "tests/support/Commands.h"
#include "tests/support/Paths.h"
#include "tests/support/TempFolder.h"
#include "tests/tryout/VdconvertRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <regex>
#include <string>

namespace {

using tryouttest::Convert;
using tryouttest::PythonWithDocx;
using tryouttest::TRun;

std::string HTMLTitle(const std::string &html) {
    std::smatch m;
    return std::regex_search(html, m, std::regex("<title>([^<]*)</title>")) ? m[1].str() : "?";
}

// The title was the output file's whole path: a place on the user's disk went into the page.
TEST(Vdconvert, HTMLTitleIsTheFileNameWithoutItsFolder) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "in.txt", "Текст\n");
    for (const std::string out : {"out.html", "out.htm"}) {
        const std::string path = (folder / out).string();
        const TRun run = Convert(folder, "in.txt", path);
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(HTMLTitle(wbtest::ReadFileBytes(path)), out);
    }
}

// The library reads neither DOCX nor HTML: a DOCX made an empty file with exit code 0 and HTML was
// loaded as its markup in plain text.
TEST(Vdconvert, RefusesFormatsTheLibraryDoesNotRead) {
    wbtest::TTempFolder folder;
    for (const std::string in : {"отчёт.docx", "page.html", "PAGE.HTM"}) {
        wbtest::WriteFileBytes(folder / in, "<html><body><p>text</p></body></html>");
        const TRun run = Convert(folder, in, "out.rtf");
        EXPECT_EQ(run.ExitCode, 2) << in;
        EXPECT_NE(run.Output.find("«" + in + "»"), std::string::npos) << run.Output;
        EXPECT_NE(run.Output.find("не читаются"), std::string::npos) << run.Output;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.rtf")) << in;
    }
}

// Mended: pictures that could not be read showed as the invalid picture and vdconvert said
// nothing of them; it converts the document and says so, naming the file.
TEST(Vdconvert, PicturesThatCannotBeReadAreTold) {
    wbtest::TTempFolder folder;
    const std::string broken = "{\\pict\\pngblip " + std::string(128, '7') + "}";
    wbtest::WriteFileBytes(folder / "bad.rtf", "{\\rtf1\\ansi a" + broken + "b\\par}");
    const std::string black =
        "{\\pict\\pngblip 89504e470d0a1a0a0000000d494844520000000100000001080200"
        "0000907753de0000000c49444154789c63606060000000040001f61738550000"
        "000049454e44ae426082}"; // one black pixel
    wbtest::WriteFileBytes(folder / "good.rtf", "{\\rtf1\\ansi a" + black + "b\\par}");
    const TRun bad = Convert(folder, "bad.rtf", "bad.vdf");
    EXPECT_EQ(bad.ExitCode, 0) << bad.Output;
    EXPECT_NE(bad.Output.find("bad.rtf»"), std::string::npos) << bad.Output;
    EXPECT_NE(bad.Output.find("рисунки, которые не удалось прочитать"), std::string::npos)
        << bad.Output;
    EXPECT_TRUE(std::filesystem::exists(folder / "bad.vdf"));
    const TRun good = Convert(folder, "good.rtf", "good.vdf");
    EXPECT_EQ(good.ExitCode, 0) << good.Output;
    EXPECT_EQ(good.Output.find("рисунки"), std::string::npos) << good.Output;
}

// The text's UTF-8 check opened the file itself and waited for a FIFO's writer or read a device
// without end; the file stream refuses both at once.
TEST(Vdconvert, TextThatIsNoFileIsRefusedAtOnce) {
    wbtest::TTempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.txt");
    std::filesystem::create_directory(folder / "folder.txt");
    for (const std::string in : {"fifo.txt", "zero.txt", "folder.txt"}) {
        const TRun run = Convert(folder, in, "out.rtf");
        EXPECT_EQ(run.ExitCode, 1) << in << ": " << run.Output;
        EXPECT_NE(run.Output.find(in), std::string::npos) << run.Output;
    }
}

// Odd and hostile inputs as a user gives them. A text file with a control byte or UTF-16 cut
// inside its last character became an empty file with exit code 0; random bytes named ".rtf"
// were converted as RTF; a picture or random bytes without an ending became an empty document;
// refusals said only "не удалось прочитать" or mixed English into Russian. Now each is
// converted (with a note of what the text read changed) or refused with exit code 1 and one
// Russian message naming the file and the reason.
TEST(Vdconvert, OddInputsAreConvertedOrRefusedWithTheReason) {
    wbtest::TTempFolder folder;
    std::string random(1000, '\0');
    uint32_t seed = 7;
    for (char &c : random) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    std::filesystem::create_directory(folder / "folder.txt");
    const struct {
        const char *In;
        std::string Bytes; // none written when empty
        int ExitCode;
        std::vector<std::string> Said; // in the output, after "«<folder>/In»" when refused
        std::string Written;           // in out.txt when converted
    } cases[] = {
        {"bell.txt", "one\atwo\n", 0, {}, "one\atwo"},
        {"nul.txt", std::string("ab\0cd\n", 6), 0, {"Нулевые байты (1)"}, "ab?cd"},
        {"odd16.txt",
         std::string("\xFF\xFEH\0i\0\x41", 7),
         0,
         {"обрывается на половине знака"},
         "Hi\xEF\xBF\xBD"},
        {"random.rtf", random, 1, {"Это не документ RTF"}, ""},
        {"cut.rtf", "{\\rtf1 abc", 1, {"Ошибка RTF", "не хватает закрывающей скобки"}, ""},
        {"garbage.vdf", "no header\r\n", 1, {"Запись VDF в строке 1 (байт 0)"}, ""},
        {"picture.png",
         std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 29),
         1,
         {"не текст: с байта 8"},
         ""},
        {"random", random, 1, {"не текст"}, ""},
        {"folder.txt", "", 1, {"Это папка, а не файл"}, ""},
        {"missing.txt", "", 1, {"Не удается найти указанный файл"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.In);
        if (!c.Bytes.empty()) {
            wbtest::WriteFileBytes(folder / c.In, c.Bytes);
        }
        std::filesystem::remove(folder / "out.txt");
        const TRun run = Convert(folder, c.In, "out.txt");
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
        std::string expected = "«" + (folder / c.In).string() + "»";
        expected = (c.ExitCode != 0 ? "Не удалось прочитать файл " : "Файл ") + expected +
                   (c.ExitCode != 0 ? ". " : " открыт.");
        EXPECT_EQ(run.Output.find("vdconvert: " + expected) != std::string::npos,
                  !c.Said.empty() || c.ExitCode != 0)
            << run.Output;
        for (const std::string &said : c.Said) {
            EXPECT_NE(run.Output.find(said), std::string::npos) << run.Output;
        }
        for (const char *english : {"Cannot", "Stream", "error"}) {
            EXPECT_EQ(run.Output.find(english), std::string::npos) << run.Output;
        }
        if (c.ExitCode == 0) {
            EXPECT_NE(wbtest::ReadFileBytes(folder / "out.txt").find(c.Written), std::string::npos);
        } else {
            EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
        }
    }
}

// A file that gives fewer bytes than its size (as a file cut while it is read does) gave
// "Stream read error".
TEST(Vdconvert, AFileCutWhileReadIsNamedWithTheReason) {
    const std::string shortFile = "/sys/kernel/mm/transparent_hugepage/enabled";
    if (!std::filesystem::exists(shortFile)) {
        GTEST_SKIP() << shortFile << " is missing";
    }
    wbtest::TTempFolder folder;
    const TRun run = Convert(folder, shortFile, "out.rtf");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("Не удалось прочитать файл «" + shortFile + "». Файл стал короче"),
              std::string::npos)
        << run.Output;
}

// A failed save said only "не удалось записать" without the reason.
TEST(Vdconvert, AFailedSaveSaysWhy) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "in.txt", "text\n");
    std::filesystem::create_directory(folder / "folder.rtf");
    const std::pair<std::string, std::string> cases[] = {
        {"folder.rtf", "Это папка, а не файл"},
        {"gone/out.rtf", "Папка не найдена"},
    };
    for (const auto &[out, reason] : cases) {
        const TRun run = Convert(folder, "in.txt", out);
        EXPECT_EQ(run.ExitCode, 1) << out;
        EXPECT_NE(run.Output.find("Не удалось сохранить файл «" + (folder / out).string() + "». " +
                                  reason + "."),
                  std::string::npos)
            << run.Output;
    }
}

// The native bytes with each style template's id (drawn at random whenever a file without ids is
// read, so two reads of one RTF file differ in them) replaced by the template's place.
std::string WithTemplatesInOrder(std::string vdf) {
    static const std::string kId = std::string("IDProp") + '\x04';
    std::vector<std::string> ids;
    for (size_t at = vdf.find(kId); at != std::string::npos && at + kId.size() + 4 <= vdf.size();
         at = vdf.find(kId, at + 1)) {
        ids.push_back(vdf.substr(at + kId.size(), 4));
    }
    for (size_t k = 0; k < ids.size(); ++k) {
        const std::string place = "<template " + std::to_string(k) + ">";
        for (size_t at = vdf.find(ids[k]); at != std::string::npos;
             at = vdf.find(ids[k], at + place.size())) {
            vdf.replace(at, ids[k].size(), place);
        }
    }
    return vdf;
}

// RTF from other programs saved as VDF, that saved as RTF and read again: the native bytes did
// not come back (empty header groups, list tab stops, bullet start numbers, merged cells' and
// borders' colours settled only in the first way through our RTF). Read into style templates,
// the templates did not: a size, font or charset that a template took from its base or that RTF
// writers give by habit came back otherwise, and one that stated its base's start value (the
// first font, 12 points) took its base's.
TEST(Vdconvert, AWayThroughOurRTFKeepsTheNativeBytes) {
    wbtest::TTempFolder folder;
    for (const std::string sample : {"lo_lists.rtf", "lo_styles.rtf", "lo_whole.rtf",
                                     "abiword_table.rtf", "pandoc_tables.rtf"}) {
        wbtest::WriteFileBytes(
            folder / "in.rtf",
            wbtest::ReadFileBytes(wbtest::TestDataDir() + "/vizivodu/formats/rtf/" + sample));
        for (const auto &[in, out] : {std::pair{"in.rtf", "first.vdf"},
                                      {"first.vdf", "ours.rtf"},
                                      {"ours.rtf", "again.vdf"}}) {
            const TRun run = Convert(folder, in, out);
            ASSERT_EQ(run.ExitCode, 0) << sample << ": " << run.Output;
        }
        EXPECT_TRUE(WithTemplatesInOrder(wbtest::ReadFileBytes(folder / "again.vdf")) ==
                    WithTemplatesInOrder(wbtest::ReadFileBytes(folder / "first.vdf")))
            << sample;
    }
}

// python-docx's view of a DOCX file: the page, header and footer, and each paragraph and run with
// what sets it apart from the document's plain text (Liberation Sans 11, black, left).
const char *const kDocxSummary = R"(import sys, docx, docx.shared
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
s = d.sections[0]
print("page %d %d" % (s.page_width.twips, s.page_height.twips))
print("margins %d %d" % (s.left_margin.twips, s.right_margin.twips))
for kind, part in (("header", s.header), ("footer", s.footer)):
    print(kind, " ".join(p.text for p in part.paragraphs if p.text))
def default(attr):
    st = d.styles["Normal"].font
    v = getattr(st, attr)
    if v is not None:
        return v
    dd = d.styles.element.find(qn("w:docDefaults"))
    if attr == "name":
        rf = dd.find(".//" + qn("w:rFonts")) if dd is not None else None
        return rf.get(qn("w:ascii")) if rf is not None else None
    sz = dd.find(".//" + qn("w:sz")) if dd is not None else None
    return docx.shared.Pt(int(sz.get(qn("w:val"))) / 2) if sz is not None else None
def effective(r, p, attr):
    for v in (getattr(r.font, attr), getattr(p.style.font, attr)):
        if v is not None:
            return v
    return default(attr)
def value(parent, tag):
    e = parent.find(qn(tag)) if parent is not None else None
    return e.get(qn("w:val")) if e is not None else None
for p in d.paragraphs:
    if not p.text.strip():
        continue
    pPr, pf, props = p._p.pPr, p.paragraph_format, []
    if pPr is not None and pPr.numPr is not None: props.append("list")
    if value(pPr, "w:jc") == "both": props.append("justify")
    # In points: a style sheet in pixels keeps spacing to a pixel.
    if pf.space_before: props.append("before %d" % round(pf.space_before.pt))
    if pf.space_after: props.append("after %d" % round(pf.space_after.pt))
    print("para %s: %s" % (p.text.split()[0], " ".join(props)))
    for r in p.runs:
        if not r.text.strip():
            continue
        f, rPr, props = r.font, r._r.rPr, []
        for name in ("bold", "italic", "underline", "strike", "superscript"):
            if getattr(f, name): props.append(name)
        shd = rPr.find(qn("w:shd")) if rPr is not None else None
        if f.highlight_color is not None or (shd is not None and shd.get(qn("w:fill")) not in (None, "auto")):
            props.append("highlight")
        if f.color is not None and f.color.rgb is not None and str(f.color.rgb) != "000000":
            props.append("color " + str(f.color.rgb))
        name, size = effective(r, p, "name"), effective(r, p, "size")
        if name != "Liberation Sans": props.append("font %s" % name)
        if size is not None and size.pt != 11: props.append("size %g" % size.pt)
        print("run %s: %s" % (r.text.strip(), " ".join(props)))
)";

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Lines of text with each run of blanks, tabs and no-break spaces made one blank and the ends
// trimmed: LibreOffice gives a list's number and its text a tab between them when it reads RTF and
// DOCX, and the no-break spaces our HTML writes for a tab when it reads HTML.
std::vector<std::string> Words(const std::string &text) {
    const std::string kByteOrderMark = "\xEF\xBB\xBF";
    std::vector<std::string> lines;
    for (const std::string &line : Lines(text)) {
        std::string spaced;
        for (size_t i = 0; i < line.size(); ++i) {
            const bool noBreak = line.compare(i, 2, "\xC2\xA0") == 0;
            spaced += noBreak ? ' ' : line[i];
            i += noBreak ? 1 : 0;
        }
        std::istringstream words(spaced);
        std::string joined;
        for (std::string word; words >> word;) {
            joined += (joined.empty() ? "" : " ") + word;
        }
        if (lines.empty() && joined.rfind(kByteOrderMark, 0) == 0) {
            joined.erase(0, kByteOrderMark.size());
        }
        if (!joined.empty()) {
            lines.push_back(joined);
        }
    }
    return lines;
}

// python-docx's runs word by word ("run WORD: PROPS"), so that two programs cutting a paragraph
// into runs at different places compare equal; the other lines as they are.
std::vector<std::string> WordRuns(const std::vector<std::string> &summary) {
    std::vector<std::string> lines;
    for (const std::string &line : summary) {
        const size_t colon = line.rfind(": ");
        if (line.rfind("run ", 0) != 0 || colon == std::string::npos) {
            lines.push_back(line);
            continue;
        }
        std::istringstream words(line.substr(4, colon - 4));
        for (std::string word; words >> word;) {
            lines.push_back("run " + word + line.substr(colon));
        }
    }
    return lines;
}

// RTF that LibreOffice wrote (an A5 page with margins, a header and a footer, fonts, sizes,
// colours, underline, strike-through, superscript, highlight, justification, paragraph spacing, a
// numbered and a bulleted list) lost all of these through vdconvert. RTF from LibreOffice and from
// pandoc (a heading, formatting, lists, a link, a note, a table, a picture) converted to our RTF,
// DOCX and HTML: LibreOffice shows the text of each as it shows the original's, list numbers and
// bullets included (reading HTML it also gives the notes at the end, after the original's lines),
// and python-docx finds the same page, header, footer and formatting, word by word, in our DOCX and
// in LibreOffice's DOCX of our RTF.
TEST(Vdconvert, RTFFromOtherProgramsShowsTheSameInLibreOfficeInEveryFormat) {
    const std::string python = PythonWithDocx();
    if (!wbtest::HaveTool("soffice") || python.empty()) {
        GTEST_SKIP() << "soffice or python-docx is missing";
    }
    struct TCase {
        const char *Source;
        std::vector<std::string> Expected; // in the original's summary
        // Lines of the summary that differ for reasons outside our files: pandoc writes no margins,
        // so RTF's own defaults hold (1.25 inch at the sides), which we read and write, where
        // LibreOffice takes 1 inch; and LibreOffice numbers pandoc's heading in its outline, not
        // ours, though both carry the same outline level.
        std::vector<std::string> Ignored;
    };
    const TCase cases[] = {
        {"lo_whole.rtf",
         {"page 8391 11906", "margins 1417 850", "header Верхний колонтитул",
          "footer Нижний колонтитул", "run жирный: bold",
          "run Times14: font Liberation Serif size 14", "run 2: superscript",
          "run выделенный: highlight", "para Первый: list"},
         {}},
        {"pandoc_whole.rtf",
         {"run жирным: bold font Helvetica size 12", "run курсивом: italic font Helvetica size 12",
          "run зачёркнутым: strike font Helvetica size 12"},
         {"margins ", "para Заголовок:"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Source);
        wbtest::TTempFolder folder;
        wbtest::WriteFileBytes(
            folder / "in.rtf",
            wbtest::ReadFileBytes(wbtest::TestDataDir() + "/vizivodu/formats/rtf/" + c.Source));
        for (const std::string out : {"ours.rtf", "ours_docx.docx", "ours_html.html"}) {
            const TRun run = Convert(folder, "in.rtf", out);
            ASSERT_EQ(run.ExitCode, 0) << run.Output;
        }
        const std::string dir = folder.Path().string();
        const std::string soffice = "cd '" + dir + "' && soffice -env:UserInstallation=file://" +
                                    dir + "/profile --headless ";
        const std::string toText = "--convert-to 'txt:Text (encoded):UTF8' --outdir lo ";
        wbtest::RunCommand(soffice + toText + "in.rtf ours.rtf ours_docx.docx >/dev/null 2>&1");
        wbtest::RunCommand(soffice + "--infilter='HTML (StarWriter)' " + toText +
                           "ours_html.html >/dev/null 2>&1");
        wbtest::RunCommand(soffice +
                           "--convert-to docx --outdir lo in.rtf ours.rtf >/dev/null 2>&1");

        const std::vector<std::string> original =
            Words(wbtest::ReadFileBytes(folder / "lo/in.txt"));
        EXPECT_NE(std::find(original.begin(), original.end(), "2. Второй пункт"), original.end());
        EXPECT_EQ(Words(wbtest::ReadFileBytes(folder / "lo/ours.txt")), original);
        EXPECT_EQ(Words(wbtest::ReadFileBytes(folder / "lo/ours_docx.txt")), original);
        std::vector<std::string> html = Words(wbtest::ReadFileBytes(folder / "lo/ours_html.txt"));
        html.resize(std::min(html.size(), original.size()));
        EXPECT_EQ(html, original);

        std::ofstream(folder / "summary.py") << kDocxSummary;
        const auto summary = [&](const std::string &file) {
            std::vector<std::string> lines = WordRuns(Lines(wbtest::RunCommand(
                python + " '" + dir + "/summary.py' '" + dir + "/" + file + "' 2>&1")));
            const auto ignored = [&](const std::string &line) {
                return std::any_of(c.Ignored.begin(), c.Ignored.end(),
                                   [&](const std::string &p) { return line.rfind(p, 0) == 0; });
            };
            lines.erase(std::remove_if(lines.begin(), lines.end(), ignored), lines.end());
            return lines;
        };
        const std::vector<std::string> formats = summary("lo/in.docx");
        for (const std::string &line : c.Expected) {
            EXPECT_NE(std::find(formats.begin(), formats.end(), line), formats.end()) << line;
        }
        EXPECT_EQ(summary("lo/ours.docx"), formats);
        EXPECT_EQ(summary("ours_docx.docx"), formats);
    }
}

// Each try-out program called wrongly tells its usage in the same words (the first was once in
// English, the others began "вызов:").
TEST(Vdconvert, EveryTryoutProgramTellsItsUsageInOneWording) {
    const std::pair<const char *, const char *> programs[] = {
        {WB_VDCONVERT " only.rtf", "Использование: vdconvert ВХОД.(vdf|rtf|txt) "
                                   "ВЫХОД.(vdf|rtf|txt|html|htm|docx) [ВЫХОД ...]\n"},
        {WB_VDEDIT, "Использование: vdedit ФАЙЛ.(vdf|rtf|txt)\n"},
        {WB_VDVIEW, "Использование: vdview ФАЙЛ.(vdf|rtf)\n"
                    "               vdview --sample ФАЙЛ.vdf\n"},
    };
    for (const auto &[command, usage] : programs) {
        const std::string text =
            wbtest::RunCommand(std::string("QT_QPA_PLATFORM=offscreen timeout 300 ") + command +
                               " 2>&1; echo \"exit=$?\"");
        EXPECT_EQ(text, std::string(usage) + "exit=2\n");
    }
}

} // namespace

// Mended: a font of the Johab character set (130), whose code page ICU has no table for, threw
// "Invalid code page" out of the layout's measuring, and vdconvert aborted for every output; its
// text is Korean now, kept through every format.
TEST(Vdconvert, AJohabDocumentIsConvertedToEveryFormatWithItsText) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "johab.rtf",
                           "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset130 F;}}\\f0 \\'b0\\'a1\\par}");
    for (const char *out : {"out.txt", "out.rtf", "out.html", "out.htm", "out.docx", "out.vdf"}) {
        const TRun run = Convert(folder, "johab.rtf", out);
        EXPECT_EQ(run.ExitCode, 0) << out << ": " << run.Output;
    }
    const std::string syllable = "\xEC\x8C\xB0"; // U+C330 in UTF-8
    EXPECT_NE(wbtest::ReadFileBytes(folder / "out.txt").find(syllable), std::string::npos);
    for (const char *written : {"out.rtf", "out.vdf"}) {
        const TRun again = Convert(folder, written, "again.txt");
        EXPECT_EQ(again.ExitCode, 0) << written << ": " << again.Output;
        EXPECT_NE(wbtest::ReadFileBytes(folder / "again.txt").find(syllable), std::string::npos)
            << written;
    }
}

// Mended: RTF was read with hidden text skipped, without a word, and every output lost it. It is
// kept hidden; an output that cannot hide it, or holds no headers and footers, is written and
// says so on the standard error.
TEST(Vdconvert, HiddenTextIsKeptAndWhatAFormatCannotKeepIsSaid) {
    wbtest::TTempFolder folder;
    wbtest::WriteFileBytes(folder / "hidden.rtf",
                           "{\\rtf1\\ansi{\\header\\pard head\\par}\\pard a{\\v secret}b\\par}");
    const std::string headers = "Колонтитулы документа в файл «";
    const std::string shown = "Скрытый текст записан в файл «";
    const struct {
        const char *Out;
        bool Headers, Shown;
    } cases[] = {
        {"out.rtf", false, false}, {"out.docx", false, false}, {"out.html", true, false},
        {"out.htm", true, true},   {"out.txt", true, true},    {"out.vdf", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Out);
        const TRun run = Convert(folder, "hidden.rtf", c.Out);
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        const std::string out = (folder / c.Out).string();
        EXPECT_EQ(run.Output.find(headers + out + "» не записаны: этот формат их не хранит.") !=
                      std::string::npos,
                  c.Headers)
            << run.Output;
        EXPECT_EQ(run.Output.find(shown + out + "» как обычный: этот формат не скрывает текст.") !=
                      std::string::npos,
                  c.Shown)
            << run.Output;
    }
    const std::string rtf = wbtest::ReadFileBytes(folder / "out.rtf");
    const size_t at = rtf.find("secret");
    ASSERT_NE(at, std::string::npos) << rtf;
    EXPECT_NE(rtf.rfind("\\v", at), std::string::npos) << rtf;
    for (const char *written : {"out.rtf", "out.vdf"}) {
        const TRun again = Convert(folder, written, "again.txt");
        EXPECT_NE(wbtest::ReadFileBytes(folder / "again.txt").find("asecretb"), std::string::npos)
            << written;
    }
}
