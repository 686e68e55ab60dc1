// One escaping for every run of text the HTML writers write: blanks, control characters, markup
// characters and characters outside the file's code page come out alike from Unicode runs and
// 8-bit runs, in UTF-8 files and in files of an 8-bit charset, and tidy and LibreOffice read the
// files as the document shows them.
#include "vizivodu/document/CVDData.h"

#include "vizivodu/formats/html/VDHTMLSave.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "tests/support/Commands.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/html/RootTestDocument.h"

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

constexpr uint8_t kRussian = 204; // the file's charset (Windows-1251)
constexpr uint8_t kChinese = 134; // GB2312: outside the file's code page

struct TEscapeCase {
    const char16_t *Text;
    uint8_t Charset;       // of the run's text style
    const char *UTF8;      // the run's HTML text in a UTF-8 file
    const char *Ascii;     // in a Windows-1251 file; null: as in UTF-8
    const char16_t *Shown; // what a reader shows; null: the text
};

// Every paragraph holds one run, which starts its line: a first blank would be dropped there.
const TEscapeCase kCases[] = {
    {u"a b", kRussian, "a b", nullptr, nullptr},
    {u"a  b", kRussian, "a&nbsp; b", nullptr, nullptr},
    {u"a   b", kRussian, "a&nbsp;&nbsp; b", nullptr, nullptr},
    {u" a", kRussian, "&nbsp;a", nullptr, nullptr},
    {u"  a", kRussian, "&nbsp; a", nullptr, nullptr},
    {u"   a", kRussian, "&nbsp;&nbsp; a", nullptr, nullptr},
    {u"a ", kRussian, "a ", nullptr, nullptr},
    {u"a  ", kRussian, "a&nbsp; ", nullptr, nullptr},
    {u"a   ", kRussian, "a&nbsp;&nbsp; ", nullptr, nullptr},
    {u"a\x01"
     u"b\x0B"
     u"c\x1f",
     kRussian, "a?b?c?", nullptr, u"a?b?c?"},
    {u"<b class=\"x\">&amp;", kRussian, "&lt;b class=\"x\"&gt;&amp;amp;", nullptr, nullptr},
    {u"Да\u00A0нет", kRussian, "Да&nbsp;нет", "&#1044;&#1072;&nbsp;&#1085;&#1077;&#1090;", nullptr},
    {u"汉字 a", kChinese, "汉字 a", "&#27721;&#23383; a", nullptr},
};

enum class TRun { Unicode, Ansi };

// A sheet whose style 0 gives the file a Windows-1251 charset, and a text style per run kind
// and charset: index 1 + 2 * (Chinese) + (8-bit).
void MakeStyles(TVDStyle &style) {
    style.GetTextStyles().GetItem(0).SetCharset(kRussian);
    for (uint8_t charset : {kRussian, kChinese}) {
        for (TRun run : {TRun::Unicode, TRun::Ansi}) {
            TFontInfo &text = style.GetTextStyles().Add();
            text.SetCharset(charset);
            text.SetUnicode(run == TRun::Unicode);
        }
    }
}

int32_t StyleOf(const TEscapeCase &c, TRun run) {
    return 1 + (c.Charset == kChinese ? 2 : 0) + (run == TRun::Ansi ? 1 : 0);
}

std::string SaveMiddle(TCustomVDData &doc, TVDSaveOptions options) {
    TVDHTMLSaveParams params;
    params.Options = options + TVDSaveOptions{vdsoMiddleOnly};
    TVDMemoryStream stream;
    EXPECT_TRUE(doc.SaveHTMLToStreamEx(stream, params));
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    return p ? std::string(p, static_cast<size_t>(stream.GetSize())) : std::string();
}

// The lines of LibreOffice's text export, no-break spaces read as blanks.
std::vector<std::string> ShownLines(std::string text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            line += ' ';
            ++i;
        } else if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (text[i] != '\r') {
            line += text[i];
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string Shown(const TEscapeCase &c) {
    std::u16string shown = c.Shown ? c.Shown : c.Text;
    for (char16_t &ch : shown) {
        ch = ch == 0x00A0 ? u' ' : ch;
    }
    return rtl::Utf16ToUtf8(shown);
}

} // namespace

TEST(HTMLEscaping, UnicodeAnd8BitRunsAreWrittenAlikeAndReadAsShown) {
    for (const TEscapeCase &c : kCases) {
        const std::string label = rtl::Utf16ToUtf8(c.Text);
        for (TRun run : {TRun::Unicode, TRun::Ansi}) {
            TVDStyle style(nullptr);
            MakeStyles(style);
            test::TRootTestDocument doc(&style);
            const int32_t styleNo = StyleOf(c, run);
            doc.AddNL(c.Text, styleNo, 0);
            const std::string open = "<p><span class=vdts" + std::to_string(styleNo) + ">";
            EXPECT_EQ(SaveMiddle(doc, {vdsoUTF8}), open + c.UTF8 + "</span></p>\r\n")
                << label << (run == TRun::Ansi ? " (8-bit)" : "");
            EXPECT_EQ(SaveMiddle(doc, {}), open + (c.Ascii ? c.Ascii : c.UTF8) + "</span></p>\r\n")
                << label << (run == TRun::Ansi ? " (8-bit)" : "");
        }
    }

    const bool tidy = wbtest::HaveTool("tidy");
    const bool soffice = wbtest::HaveTool("soffice");
    if (!tidy && !soffice) {
        GTEST_SKIP() << "tidy and soffice missing";
    }
    TVDStyle style(nullptr);
    MakeStyles(style);
    test::TRootTestDocument doc(&style);
    std::vector<std::string> shown;
    for (const TEscapeCase &c : kCases) {
        for (TRun run : {TRun::Unicode, TRun::Ansi}) {
            doc.AddNL(c.Text, StyleOf(c, run), 0);
            shown.push_back(Shown(c));
        }
    }
    const wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string() + "/";
    struct TForm {
        const char *Name;
        bool CSS;
        TVDSaveOptions Options;
    };
    const TForm forms[] = {{"fonts", false, {vdsoUTF8}},
                           {"fontsansi", false, {}},
                           {"css", true, {vdsoUTF8}},
                           {"cssxansi", true, {vdsoXHTML}}};
    std::string files;
    for (const TForm &form : forms) {
        TVDHTMLSaveParams params;
        params.Title = u"T";
        params.Options = form.Options;
        const std::string file = dir + form.Name + ".html";
        ASSERT_TRUE(form.CSS ? doc.SaveHTMLEx(rtl::Utf8ToUtf16(file), params)
                             : doc.SaveHTML(rtl::Utf8ToUtf16(file), params));
        files += " '" + file + "'";
        if (tidy) {
            EXPECT_EQ(wbtest::RunCommand("tidy -errors -q '" + file + "' 2>&1 | grep -i error"), "")
                << form.Name;
        }
    }
    if (!soffice) {
        return;
    }
    wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                       "lo --headless --convert-to txt:Text --outdir '" + dir + "out'" + files +
                       " > /dev/null 2>&1");
    for (const TForm &form : forms) {
        EXPECT_EQ(ShownLines(wbtest::FileBytesOrEmpty(dir + "out/" + form.Name + ".txt")), shown)
            << form.Name;
    }
}
