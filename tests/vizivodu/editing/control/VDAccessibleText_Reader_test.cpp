// What a screen reader asks of the editor (a range of the text, the lines around an offset, the
// caret, a character's box, the character at a point) is answered from the text kept item by item
// since the last change; after every kind of edit these answers are those of the text read anew.
#include "vizivodu/editing/control/VDAccessibleText.h"
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/ui/AccessibleText.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// "before", a 2 x 2 table ("00" .. "11"), "after", plain paragraphs, a decimal list of three
// items and "omega"; a hidden text style.
struct TReaderEditor : test::TEditorFixture {
    TReaderEditor() {
        // The base fixture starts with one empty paragraph by default; it has to go before the
        // table and the paragraphs are added.
        Doc().Clear();
        test::AddTableBetweenParagraphs(Doc(), 2, 2);
        for (const char16_t *p : {u"alpha beta", u"gamma", u"one", u"two", u"three", u"omega"}) {
            Doc().AddNL(p, 0, 0);
        }
        TVDListInfo &list = Style.GetListStyles().Add();
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(vdlstDecimal);
        // The placeholder takes the level's own number, so the three items are marked "1.", "2."
        // and "3.".
        level.SetFormatString(u"%0:s.");
        Editor->Format();
        // Offsets count from 1, before the first character, so 6 is the end of the five letters of
        // "three" and the selection covers the three list paragraphs whole.
        Select(ItemOf(u"one"), 1, ItemOf(u"three"), 6);
        Editor->ApplyListStyle(0, 0, 1, false, false);
        TFontInfo &hidden = Style.GetTextStyles().Add();
        // The texts it is applied to are Unicode, as in style 0, so the hidden style is made
        // Unicode too.
        hidden.SetUnicode(true);
        hidden.SetOptions({vdteoHidden});
        Hidden = hidden.GetIndex();
        Editor->Format();
        Form.Show();
        // Building the document used editing commands such as ApplyListStyle. Their undo steps are
        // dropped so that an undo in the test reaches only the edit of its case.
        Doc().UndoList->Clear();
    }
    // Looks the item up at the time of the call, so the cases need no item numbers, which the
    // table and the list would shift.
    int32_t ItemOf(const char16_t *text) { return test::ItemWithText(Doc(), text); }
    TVDTableItemInfo &Table() { return *test::FirstTableIn(Doc()); }
    void Key(uint16_t key) { Editor->KeyPressForTesting(key, {}); }
    int32_t Hidden = 0;
};

// Name labels the failures of a case. Edit returns void because the ASSERT macros used in the cell
// cases need a function without a result.
struct TReaderEdit {
    const char *Name;
    std::function<void(TReaderEditor &)> Edit;
};

const TReaderEdit ReaderEdits[] = {
    {"typing",
     [](TReaderEditor &f) {
         // Offset 3 is before the first "m", so the paragraph becomes "gaжюxmma", with letters
         // from two alphabets.
         f.SetCaret(f.ItemOf(u"gamma"), 3);
         f.Editor->TypeTextForTesting(u"жюx");
     }},
    {"Enter",
     [](TReaderEditor &f) {
         f.SetCaret(f.ItemOf(u"alpha beta"), 6);
         f.Key(ui::VK_RETURN);
     }},
    {"Enter in the list",
     [](TReaderEditor &f) {
         f.SetCaret(f.ItemOf(u"one"), 4);
         f.Key(ui::VK_RETURN);
         f.Editor->TypeTextForTesting(u"new");
     }},
    {"Backspace joining paragraphs",
     [](TReaderEditor &f) {
         // Offset 1 is the start of the paragraph, where Backspace joins it to "alpha beta"
         // instead of removing a character.
         f.SetCaret(f.ItemOf(u"gamma"), 1);
         f.Key(ui::VK_BACK);
     }},
    {"Delete across paragraphs",
     [](TReaderEditor &f) {
         // Runs from inside a plain paragraph into the second list item: "al" and "wo" are what
         // remains of the two ends, and "gamma" and "one" go completely.
         f.Select(f.ItemOf(u"alpha beta"), 3, f.ItemOf(u"two"), 2);
         f.Key(ui::VK_DELETE);
     }},
    {"paste of several paragraphs",
     [](TReaderEditor &f) {
         f.SetCaret(f.ItemOf(u"gamma"), 2);
         // Pasted between "g" and "amma", the three lines split the paragraph into "gA", "BB" and
         // "Camma".
         gfx::Clipboard().SetAsText(u"A\r\nBB\r\nC");
         f.Editor->Paste();
     }},
    {"a cell opened, typed into and closed",
     [](TReaderEditor &f) {
         f.Table().EditCell(1, 0);
         TVDTableInplaceEdit *cell = f.Table().GetInplaceEditor();
         ASSERT_NE(cell, nullptr);
         cell->TypeTextForTesting(u"zz");
         cell->KeyPressForTesting(ui::VK_RETURN, {});
         // Closed before the comparison, so the undo that follows goes to the main editor, unlike
         // in the next case, where the cell stays open.
         f.Table().CloseInplaceEditor(true);
     }},
    {"a cell open and typed into",
     [](TReaderEditor &f) {
         f.Table().EditCell(0, 1);
         TVDTableInplaceEdit *cell = f.Table().GetInplaceEditor();
         ASSERT_NE(cell, nullptr);
         cell->TypeTextForTesting(u"q");
     }},
    {"text hidden",
     [](TReaderEditor &f) {
         // Offsets 3 to 9 cover "pha be", so a hidden run lies between visible text on both sides
         // within one paragraph.
         f.Select(f.ItemOf(u"alpha beta"), 3, f.ItemOf(u"alpha beta"), 9);
         f.Editor->ApplyTextStyle(f.Hidden);
     }},
    {"hidden text shown",
     [](TReaderEditor &f) {
         // Covers "gamma" whole and "on" of the first list item, so the hidden text crosses a
         // paragraph end.
         f.Select(f.ItemOf(u"gamma"), 1, f.ItemOf(u"one"), 3);
         f.Editor->ApplyTextStyle(f.Hidden);
         TVDOptions options = f.Editor->GetOptions();
         options.Include(vdoShowHiddenText);
         f.Editor->SetOptions(options);
         f.Editor->Format();
     }},
};

std::string CharacterBox(ui::IAccessibleText &text, int32_t offset) {
    // A missing box becomes a text of its own, so a comparison also fails when just one side has a
    // box, and the failure prints both.
    gfx::TRect r{};
    if (!text.CharacterRect(offset, r)) {
        return "none";
    }
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
}

// Every answer of the kept text against those of a text read anew.
void ExpectAnswersOfTextReadAnew(TReaderEditor &f, ui::IAccessibleText &kept, const char *step) {
    SCOPED_TRACE(step);
    // Built anew at each call from the editor as it stands, it is the reference that the
    // long-lived object must match.
    TVDAccessibleText fresh(*f.Editor);
    const int32_t count = fresh.CharacterCount();
    // Stops here on a difference, because the offsets below mean the same place in both only while
    // the texts are equal.
    ASSERT_EQ(rtl::Utf16ToUtf8(kept.Text()), rtl::Utf16ToUtf8(fresh.Text()));
    ASSERT_EQ(kept.CharacterCount(), count);
    EXPECT_EQ(kept.CaretOffset(), fresh.CaretOffset());
    int32_t keptStart = 0, keptEnd = 0, start = 0, end = 0;
    kept.Selection(keptStart, keptEnd);
    fresh.Selection(start, end);
    EXPECT_EQ(keptStart, start);
    EXPECT_EQ(keptEnd, end);
    // Goes one below the first offset and one past the end, so answers outside the text are
    // compared as well.
    for (int32_t offset = -1; offset <= count + 1; ++offset) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(rtl::Utf16ToUtf8(kept.TextRange(offset, 3)),
                  rtl::Utf16ToUtf8(fresh.TextRange(offset, 3)));
        int32_t keptFirst = -1, first = -1;
        EXPECT_EQ(rtl::Utf16ToUtf8(kept.Lines(offset, offset + 1, keptFirst)),
                  rtl::Utf16ToUtf8(fresh.Lines(offset, offset + 1, first)));
        EXPECT_EQ(keptFirst, first);
        // The lines as the whole text has them.
        int32_t wholeFirst = -1;
        // The qualified name bypasses the override in TVDAccessibleText and runs the base class
        // version, which gives a second, independent check of the lines.
        EXPECT_EQ(
            rtl::Utf16ToUtf8(fresh.ui::IAccessibleText::Lines(offset, offset + 1, wholeFirst)),
            rtl::Utf16ToUtf8(fresh.Lines(offset, offset + 1, first)));
        EXPECT_EQ(wholeFirst, first);
        EXPECT_EQ(CharacterBox(kept, offset), CharacterBox(fresh, offset));
        gfx::TRect r{};
        // Only a character with a box has a middle to ask about; the point must lead both objects
        // to the same offset.
        if (fresh.CharacterRect(offset, r)) {
            const gfx::TPoint middle{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
            EXPECT_EQ(kept.OffsetAtPoint(middle), fresh.OffsetAtPoint(middle));
        }
    }
    EXPECT_EQ(rtl::Utf16ToUtf8(kept.TextRange(2, -1)), rtl::Utf16ToUtf8(fresh.TextRange(2, -1)));
}

class EditorAccessibilityReader : public ::testing::Test {
protected:
    // The listener is global and a failed ASSERT leaves the test before its own reset, so it is
    // cleared here for the tests that follow.
    void TearDown() override { ui::ListenToAccessibleTextForTesting(nullptr); }
};

} // namespace

// A reader's question read the whole document again (30 to 560 ms at 10 MB): now it reads the
// items it touches in the text kept since the last change, whose answers stay those of the
// text read anew after each kind of edit, its undo and its redo, heard or not.
TEST_F(EditorAccessibilityReader, AnswersOfTheKeptTextAreThoseOfTheTextReadAnew) {
    for (const bool listening : {true, false}) {
        for (const TReaderEdit &c : ReaderEdits) {
            SCOPED_TRACE(std::string(c.Name) + (listening ? ", heard" : ", not heard"));
            // A new editor for each case and mode, so no edit or undo step carries over to the
            // next.
            TReaderEditor f;
            ui::ListenToAccessibleTextForTesting(
                listening ? std::function<void(const ui::TAccessibleTextEvent &)>(
                                [](const ui::TAccessibleTextEvent &) {})
                          : nullptr);
            f.Editor->UpdateSystemCaret();
            // Fetched once and used through the edit, the undo and the redo, so it has to follow
            // the changes itself while each comparison builds a new reader.
            ui::IAccessibleText *kept = ui::GetAccessibleText(*f.Editor);
            ASSERT_NE(kept, nullptr);
            // Also makes the kept object answer before the edit, so anything it remembers from
            // then would show up as a wrong answer afterwards.
            ExpectAnswersOfTextReadAnew(f, *kept, "before");
            c.Edit(f);
            ExpectAnswersOfTextReadAnew(f, *kept, "edit");
            // While a cell is open the typing belongs to the cell's own editor, so the undo must
            // go there.
            if (TVDTableInplaceEdit *cell = f.Table().GetInplaceEditor()) {
                cell->Undo();
            } else {
                f.Editor->Undo();
            }
            ExpectAnswersOfTextReadAnew(f, *kept, "undo");
            // Asked again rather than remembered, since the cell editor found before the undo need
            // not still be open.
            if (TVDTableInplaceEdit *cell = f.Table().GetInplaceEditor()) {
                cell->Redo();
            } else {
                f.Editor->Redo();
            }
            ExpectAnswersOfTextReadAnew(f, *kept, "redo");
            // Reset while f still exists, so nothing listens when the editor is destroyed at the
            // end of the round.
            ui::ListenToAccessibleTextForTesting(nullptr);
        }
    }
}
