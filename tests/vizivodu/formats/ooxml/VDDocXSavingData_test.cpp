// The DOCX saving context's text escaping: the one-pass form gives what the shared escaper gives.
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"

#include "vizivodu/formats/common/VDFuncs_OOXML.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vizivodu;

TEST(DocXSavingData, TextIsEscapedAsTheSharedEscaperDoesIt) {
    std::vector<std::u16string> cases = {
        u"",
        u"plain text",
        u"a & b < c > d \"quoted\" 'single'",
        u"&amp; stays escaped once",
        u"tab\there\r\nline\x01\x1F end",
        u"Синусовый ритм, блокада ножки пучка",
        u"€ ✓ \u07FF \u0800 \uFFFD",
        u"non-characters \uFDD0 \uFDEF \uFFFE \uFFFF kept out, \uFDCF \uFDF0 kept",
        u"pair \U0001F600 and \U00010000 \U0010FFFF",
        std::u16string(u"lone high \xD800 x"),
        std::u16string(u"lone low \xDC00 x"),
        std::u16string(u"high at end \xDBFF"),
        std::u16string(u"reversed \xDC00\xD800 pair"),
        std::u16string(u"\x00 nul", 5),
    };
    // Texts longer than the escaper's block, with entities and pairs at every cut.
    for (size_t lead = 250; lead < 260; ++lead) {
        std::u16string text(lead, u'я');
        for (int i = 0; i < 200; ++i) {
            text += u"&\U0001F600€<";
        }
        cases.push_back(text);
    }
    for (const std::u16string &text : cases) {
        AnsiString out = "<w:t>";
        AppendOOXMLText(out, text);
        EXPECT_EQ(out, "<w:t>" + MakeOOXMLStrW(text)) << rtl::Utf16ToUtf8(text);
    }
}
