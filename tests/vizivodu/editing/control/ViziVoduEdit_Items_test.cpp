// The editor's item operations at the caret: tabs, breaks and tagged text inserted as items
// (tabs in text as the style sheet's spaces, in either encoding), each one insertion step that
// undoes to the bytes; a UTF-8 file's text; a picture's vertical alignment with undo and the
// error for an item without one; the caret's item, text and tag; the misspelt word at the caret.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

using namespace vizivodu;

namespace {

// CurStyle is the text style current at the insertion: 0 is Unicode, 1 is 8-bit. Text is the
// expected document, with | between items of a paragraph and ¶ between paragraphs.
struct TInsertCase {
    const char *Name;
    int32_t CurStyle;
    std::function<bool(TViziVoduEdit &)> Op;
    const char *Text;
};

// With three spaces to a tab, "x\ty" becomes "x   y", while InsertTab still makes a tab item. A
// name containing "Text" also turns on the tag and encoding checks in the test, so name new rows
// with care.
const TInsertCase InsertCases[] = {
    {"Tab", 0, [](TViziVoduEdit &e) { return e.InsertTab(); }, "ab|[tab]|cd"},
    {"Break", 0, [](TViziVoduEdit &e) { return e.InsertBreak(2, vdbsLine, gfx::clRed); },
     "ab¶[pic]¶cd"},
    {"UnicodeTextIntoUnicodeStyle", 0,
     [](TViziVoduEdit &e) { return e.InsertStringWTag(u"x\ty", u"t"); }, "ab|x   y|cd"},
    {"AnsiTextIntoUnicodeStyle", 0,
     [](TViziVoduEdit &e) { return e.InsertStringATag("x\ty", u"t"); }, "ab|x   y|cd"},
    {"AnsiTextIntoAnsiStyle", 1, [](TViziVoduEdit &e) { return e.InsertStringATag("x\ty", u"t"); },
     "ab|x   y|cd"},
};

} // namespace

TEST(EditorItems, InsertedItemsAreOneStepThatUndoesToTheBytes) {
    for (const TInsertCase &c : InsertCases) {
        test::TEditorFixture f({u"abcd"});
        f.Style.SetSpacesInTab(3);
        const std::string start = f.VDFBytes();
        // Offsets count from 1, so 3 is between "ab" and "cd"; the insertion splits the item and
        // becomes item 1.
        f.SetCaret(0, 3);
        f.Editor->SetCurTextStyleNo(c.CurStyle);
        ASSERT_TRUE(c.Op(*f.Editor)) << c.Name;
        EXPECT_EQ(f.Text(), c.Text) << c.Name;
        EXPECT_EQ(f.Editor->UndoAction(), vdutInsert) << c.Name;
        if (std::string(c.Name).find("Text") != std::string::npos) {
            const TCustomVDItemInfo &item = *f.Doc().GetItem(1);
            EXPECT_EQ(item.Tag, u"t") << c.Name;
            // The current style decides how the text is stored, not the type of the argument: the
            // 8-bit string put into style 0 is Unicode too.
            EXPECT_EQ(item.ItemOptions.Contains(vdioUnicode), c.CurStyle == 0) << c.Name;
        }
        f.ExpectOneUndoStepBackTo(start, c.Name);
    }
}

TEST(EditorItems, AUtf8FilesTextIsInsertedAndAMissingFileAnswersFalse) {
    test::TEditorFixture f({u"ab"});
    const std::string path = testing::TempDir() + "editor_items_utf8.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // editor reads it.
    std::ofstream(path, std::ios::binary) << "Привет";
    f.SetCaret(0, 2);
    EXPECT_TRUE(f.Editor->InsertTextFromFileUTF8(rtl::Utf8ToUtf16(path)));
    EXPECT_EQ(f.Text(), "aПриветb");
    // The same path is now a missing file: the call answers false and leaves the text alone.
    std::remove(path.c_str());
    EXPECT_FALSE(f.Editor->InsertTextFromFileUTF8(rtl::Utf8ToUtf16(path)));
    EXPECT_EQ(f.Text(), "aПриветb");
}

TEST(EditorItems, APicturesAlignmentIsOneStepAndTextHasNone) {
    test::TEditorFixture f({u"ab"});
    f.SetCaret(0, 3);
    ASSERT_TRUE(f.Editor->InsertPicture("", std::make_unique<gfx::TBitmap>(8, 8), vdvaBaseline));
    // Taken with the picture already in, so the single Undo below must take back the alignment and
    // keep the picture.
    const std::string start = f.VDFBytes();
    f.SetCaret(1, 1);
    EXPECT_EQ(f.Editor->GetCurrentItemVAlign(), vdvaBaseline);
    f.Editor->SetCurrentItemVAlign(vdvaMiddle);
    EXPECT_EQ(static_cast<TVDRectItemInfo *>(f.Doc().GetItem(1))->VAlign, vdvaMiddle);
    EXPECT_EQ(f.Editor->UndoAction(), vdutModifyItem);
    f.Editor->Undo();
    EXPECT_EQ(f.VDFBytes(), start);
    // The same alignment again records nothing.
    const int32_t steps = f.Doc().UndoList->Count();
    // The undo has put the picture back to vdvaBaseline, so this sets the value it already has.
    f.Editor->SetItemVAlignEd(1, vdvaBaseline);
    EXPECT_EQ(f.Doc().UndoList->Count(), steps);
    // Item 0 is the text "ab", which has no vertical alignment; the call throws instead of
    // ignoring the request.
    EXPECT_THROW(f.Editor->SetItemVAlignEd(0, vdvaMiddle), EViziVoduError);
}

TEST(EditorItems, TheCaretsItemTextAndTag) {
    test::TEditorFixture f({u"first", u"second"});
    f.Editor->SetItemTagEd(1, u"tag");
    f.SetCaret(1, 3);
    EXPECT_EQ(f.Editor->GetCurrentItem(), f.Doc().GetItem(1));
    EXPECT_EQ(f.Editor->GetCurrentItemText(), u"second");
    EXPECT_EQ(f.Editor->GetCurrentTag(), u"tag");
    // The getter throws for a text item as well, so callers cannot count on a default value.
    EXPECT_THROW(f.Editor->GetCurrentItemVAlign(), EViziVoduError);
}

TEST(EditorItems, TheMisspeltWordAtTheCaretIsFoundAndSelected) {
    test::TEditorFixture f({u"good bda word"});
    // Offset 6, length 3: "good " fills 1 to 5, so the mark covers "bda" at 6 to 8.
    f.Doc().GetItem(0)->AddMisspelling(6, 3);
    rtl::UnicodeString word;
    int32_t styleNo = -1;
    f.SetCaret(0, 2);
    // The caret is inside "good", so nothing is found even though selecting was asked for.
    EXPECT_FALSE(f.Editor->GetCurrentMisspelling(true, word, styleNo));
    // Just before the word, inside it and just after its last letter; both edges count as being at
    // the word.
    for (int32_t offs : {6, 7, 9}) {
        f.SetCaret(0, offs);
        EXPECT_TRUE(f.Editor->GetCurrentMisspelling(false, word, styleNo)) << offs;
        EXPECT_EQ(word, u"bda");
        EXPECT_EQ(styleNo, 0);
    }
    // The caret is still at 9 from the last pass. Passing true selects the word, from before "b"
    // at 6 to after "a" at 9.
    EXPECT_TRUE(f.Editor->GetCurrentMisspelling(true, word, styleNo));
    int32_t s = 0, so = 0, e = 0, eo = 0;
    f.Doc().GetSelectionBounds(s, so, e, eo, true);
    EXPECT_EQ(std::to_string(so) + "-" + std::to_string(eo), "6-9");
}
