// Every font character set and the code pages of text files, read as the try-out programs read
// them and taken down every path: laid out, drawn, previewed, printed to PDF, written in every
// format.
#include "tools/tryout/TryoutDocument.h"

#include "tests/support/TempFolder.h"
#include "tests/vizivodu/formats/DocumentPathsTestSupport.h"
#include "tests/vizivodu/printing/PrintTestSupport.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDUnicode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace vizivodu;

struct TCodePageRun {
    TCodePageRun() {
        InitializeLibrary();
        test::ChoosePdfPrinter();
        Paths.Setup = [](TCustomViziVodu &viewer) { tryout::UseWholeDocuments(viewer); };
        Paths.PdfFile = rtl::Utf8ToUtf16((Folder / "print.pdf").string());
    }
    // Each fault with what was read.
    void ExpectNoFaults(const std::string &bytes, const std::string &what) {
        for (const std::string &fault : test::TakeDocumentEverywhere(bytes, Paths)) {
            ADD_FAILURE() << what << ": " << fault;
        }
    }
    wbtest::TTempFolder Folder;
    test::TDocumentPaths Paths;
};

// 8-bit text after a \uN character whose fallback is written in the character set's code page,
// in the body, a table's cell, a note and a header.
std::string CharsetDocument(int charset) {
    const std::string text = "\\'b0\\'a1 \\'e0\\u1071?z";
    return "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset" + std::to_string(charset) +
           " F;}}{\\header\\pard\\f0 h" + text + "\\par}\\pard\\f0 " + text +
           "{\\super\\chftn}{\\footnote\\pard\\f0{\\super\\chftn} " + text +
           "}\\par\\trowd\\cellx3000\\pard\\intbl\\f0 " + text + "\\cell\\row\\pard\\par}";
}

} // namespace

// Mended: a font of the Johab character set (130) aborted the layout of every try-out program
// ("Invalid code page"), and a code page the platform cannot convert threw wherever the editor,
// the search or the text engines met it. Every character set that names a code page of its own
// (and the default, the symbol and an unknown one, which use the system's) reads, lays out,
// draws, prints and writes, its text converted or kept in the system's code page; the keyword
// enumerator (fuzz/rtf_keywords_enum.cpp) takes all 256 so.
TEST(TryoutCodePages, EveryFontCharsetGoesEveryWay) {
    TCodePageRun run;
    for (int charset = 0; charset < 256; ++charset) {
        if (CharsetToCodePage(uint8_t(charset)) == 0 && charset > 3) {
            continue;
        }
        run.Paths.StyleTemplates = charset % 2 == 1;
        run.ExpectNoFaults(CharsetDocument(charset), "charset " + std::to_string(charset));
    }
}

// Text files in every code page a character set names, in code pages without a table (the
// Macintosh page 2, an unknown number, UTF-16's number) and as UTF-8 and UTF-16.
TEST(TryoutCodePages, TextInEveryCodePageGoesEveryWay) {
    TCodePageRun run;
    std::string bytes = "text\r\n";
    for (int b = 0x80; b < 0x100; ++b) {
        bytes += char(b);
    }
    bytes += "\r\n\xD0\xAF\xF0\x9F\x98\x80 end";
    std::set<TVDCodePage> codePages = {2, 4242, 65001, 1200};
    for (int charset = 0; charset < 256; ++charset) {
        codePages.insert(CharsetToCodePage(uint8_t(charset)));
    }
    run.Paths.Input = test::TDocumentInput::diText;
    for (const TVDCodePage codePage : codePages) {
        run.Paths.CodePage = codePage;
        run.ExpectNoFaults(bytes, "code page " + std::to_string(codePage));
    }
    run.Paths.Input = test::TDocumentInput::diTextUTF16;
    run.ExpectNoFaults(std::string("\xFF\xFEt\0\x00\xD8\x00\xDCq", 10), "UTF-16 text");
}
