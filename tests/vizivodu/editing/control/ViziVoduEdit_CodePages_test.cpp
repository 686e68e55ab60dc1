// The editor's conversions of 8-bit text in code pages the platform has no table of its own for:
// each falls back as the document's own conversions do, and the text is kept.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// A text style's character set, or the style sheet's default code page, that names a code page
// the platform's tables do not have, and 8-bit text with what it reads as there.
struct TCodePageCase {
    const char *Name;
    uint8_t Charset;
    TVDCodePage DefCodePage;
    std::string Bytes;
    std::u16string Text;
};

const TCodePageCase kCodePages[] = {
    // Code page 2 is the Macintosh one: Mac Cyrillic on this system.
    {"the Mac character set", 77, 0, "\x80\xE0", u"Аа"},
    // Johab, which ICU has no table for: the platform converts it itself.
    {"Johab", 130, 0, "\xB0\xA1", u"쌰"},
    // A code page of no known table falls back to the system's, 1251.
    {"a default code page without a table", 1, 4242, "\x80\xE0", u"Ђа"},
};

// A paragraph of 8-bit text in text style 1, both text styles in the case's character set.
struct TCodePageEditor : test::TEditorFixture {
    explicit TCodePageEditor(const TCodePageCase &c) {
        for (int32_t i : {0, 1}) {
            Style.GetTextStyles().GetItem(i).SetCharset(c.Charset);
        }
        Style.SetDefCodePage(c.DefCodePage);
        Doc().Clear();
        Doc().AddNLATag(c.Bytes, 1, 0, {});
        Editor->Format();
        // After the text: a caret inside a character of a multi-byte code page would split it.
        SetCaret(0, int32_t(c.Bytes.size()) + 1);
    }
    TVDCodePage CodePage() { return Doc().GetStyleCodePage(1); }
};

struct TCodePageOperation {
    const char *Name;
    std::function<void(TCodePageEditor &f, const TCodePageCase &c)> Run;
};

} // namespace

// Mended: these went straight to the platform's conversion, which refused the code page: the
// editor threw out of typing 8-bit text, inserting an item or text with tabs, and a search;
// text read from a stream in the code page was refused as unreadable.
TEST(EditorCodePages, TextInACodePageWithoutAPlatformTableIsConvertedAndKept) {
    const TCodePageOperation operations[] = {
        {"8-bit text inserted in a Unicode style",
         [](TCodePageEditor &f, const TCodePageCase &c) {
             f.Editor->ApplyTextStyle(0);
             ASSERT_TRUE(f.Editor->InsertStringATag(c.Bytes, {}));
             EXPECT_EQ(f.Editor->GetCurrentItemTextW(), c.Text);
         }},
        {"text with a tab inserted in an 8-bit style",
         [](TCodePageEditor &f, const TCodePageCase &c) {
             ASSERT_TRUE(f.Editor->InsertStringWTag(c.Text + u"\t", {}));
             EXPECT_EQ(f.Doc().GetItemTextW(f.Doc().GetCurItemNo()).substr(0, c.Text.size()),
                       c.Text);
         }},
        {"a named item inserted in an 8-bit style",
         [](TCodePageEditor &f, const TCodePageCase &c) {
             const int32_t count = f.Doc().ItemCount();
             ASSERT_TRUE(f.Editor->InsertItem(
                 c.Text, std::make_unique<TVDGraphicItemInfo>(
                             &f.Doc(), std::make_unique<gfx::TBitmap>(8, 8), vdvaBaseline)));
             EXPECT_GT(f.Doc().ItemCount(), count);
         }},
        {"a search of the 8-bit text",
         [](TCodePageEditor &f, const TCodePageCase &c) {
             EXPECT_TRUE(f.Editor->SearchText(c.Text, TVDESearchOptions{}));
             if (c.DefCodePage != 0) { // 8-bit search text is in the default code page
                 f.SetCaret(0, int32_t(c.Bytes.size()) + 1);
                 EXPECT_TRUE(f.Editor->SearchTextA(c.Bytes, TVDESearchOptions{}));
             }
         }},
        {"8-bit text read from a stream in the code page",
         [](TCodePageEditor &f, const TCodePageCase &c) {
             rtl::TMemoryStream stream;
             stream.WriteBuffer(c.Bytes.data(), int32_t(c.Bytes.size()));
             stream.SetPosition(0);
             ASSERT_TRUE(f.Doc().InsertTextFromStream(stream, false, false, f.CodePage()));
             std::u16string text = rtl::Utf8ToUtf16(f.Text());
             std::erase(text, u'|');
             EXPECT_EQ(text, c.Text + c.Text);
         }},
    };
    for (const TCodePageCase &c : kCodePages) {
        for (const TCodePageOperation &op : operations) {
            SCOPED_TRACE(std::string(c.Name) + ": " + op.Name);
            TCodePageEditor f(c);
            EXPECT_EQ(f.Doc().GetItemTextW(0), c.Text);
            try {
                op.Run(f, c);
            } catch (const rtl::Exception &e) {
                ADD_FAILURE() << rtl::Utf16ToUtf8(e.Message());
            }
        }
    }
}
