// Zero characters inserted as text: they go in as "?", as a text file read in 8 bits has them,
// and the text is laid out as a full formatting lays it out.
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// The length 10 is explicit because a constructor taking only the pointer would stop at the first
// zero and keep just "ab". One zero lies inside a line, the other ends the text.
const std::u16string ZeroText(u"ab\0cd\r\nef\0", 10);

struct TZeroInsertion {
    const char *Name;
    // Called with the caret already placed at the start of the document.
    std::function<void(test::TEditorFixture &)> Insert;
};

const TZeroInsertion ZeroInsertions[] = {
    {"UTF-16 text", [](test::TEditorFixture &f) { f.Editor->InsertTextW(ZeroText, false); }},
    {"raw UTF-16", [](test::TEditorFixture &f) { f.Editor->InsertRawUnicode(ZeroText); }},
    {"8-bit text",
     [](test::TEditorFixture &f) { f.Editor->InsertTextA(std::string("ab\0cd\r\nef\0", 10)); }},
    {"a UTF-16 file read as UTF-8",
     [](test::TEditorFixture &f) {
         const wbtest::TTempFolder folder;
         // The bytes are the UTF-16 units as they lie in memory, with no byte order mark: 10 units
         // give 20 bytes, 12 of them zero.
         const auto *bytes = reinterpret_cast<const char *>(ZeroText.data());
         wbtest::WriteFileBytes(folder / "zero.txt",
                                std::string(bytes, ZeroText.size() * sizeof(char16_t)));
         f.Editor->InsertTextFromFileUTF8(folder.File("zero.txt"));
     }},
};

TEST(EditZeroCharacters, TextWithZeroCharactersIsLaidOutAsAFullFormattingLaysItOut) {
    for (const TZeroInsertion &c : ZeroInsertions) {
        test::TEditorFixture f({u"one two", u"three"});
        f.SetCaret(0, 0);
        c.Insert(f);
        // Dumped before Format, which would otherwise replace the layout the insertion itself
        // made.
        const std::string inserted = test::DumpDrawItems(f.Doc());
        f.Editor->Format();
        EXPECT_EQ(inserted, test::DumpDrawItems(f.Doc())) << c.Name;
        // Equal dumps alone would not show a zero kept in both layouts, so the text of each item
        // is searched too.
        for (int32_t i = 0; i < f.Doc().ItemCount(); ++i) {
            EXPECT_EQ(f.Doc().GetItemTextW(i).find(u'\0'), std::u16string::npos) << c.Name;
        }
    }
}

} // namespace
