// The editor as a screen reader sees it through Qt's accessibility layer: editable text with
// the document's linear text, its caret and selection, both settable; where its characters are
// drawn; and the events a listener hears while a user types, moves the caret and selects.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/editing/control/VDAccessibleText.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Clipbrd.h"
#include "platform/ui/AccessibleText.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QtBridge_p.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace vizivodu;

namespace {

QAccessibleInterface *Of(test::TEditorFixture &f) {
    return QAccessible::queryAccessibleInterface(ui::qt::WidgetOf(*f.Editor));
}

// What a listener heard, one line an event.
std::vector<std::string> &Heard() {
    static std::vector<std::string> heard;
    return heard;
}

void Listen(const ui::TAccessibleTextEvent &e) {
    static const char *const kinds[] = {"insert", "remove", "caret", "selection"};
    std::string line = std::string(kinds[e.Kind]) + " " + std::to_string(e.Start);
    if (e.Kind == ui::TAccessibleTextEvent::SelectionChanged) {
        line += "-" + std::to_string(e.End);
    }
    if (!e.Text.empty()) {
        line += " " + rtl::Utf16ToUtf8(e.Text);
    }
    Heard().push_back(line);
}

class EditorAccessibility : public ::testing::Test {
protected:
    void TearDown() override {
        ui::ListenToAccessibleTextForTesting(nullptr);
        Heard().clear();
    }
    // A listener from now on; what the editor shows now is what it knows the listener saw.
    void StartListening(test::TEditorFixture &f) {
        ui::ListenToAccessibleTextForTesting(Listen);
        f.Editor->UpdateSystemCaret();
        Heard().clear();
    }
};

} // namespace

TEST_F(EditorAccessibility, IsEditableTextWithItsTextCaretAndSelection) {
    test::TEditorFixture f({u"one two", u"three"});
    QAccessibleInterface *a = Of(f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_TRUE(a->state().editable);
    EXPECT_TRUE(a->state().multiLine);
    QAccessibleTextInterface *t = a->textInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->characterCount(), 13);
    EXPECT_EQ(t->text(0, 13).toStdString(), "one two\nthree");
    EXPECT_EQ(t->text(4, 10).toStdString(), "two\nth");
    EXPECT_EQ(t->cursorPosition(), 0);
    EXPECT_EQ(t->selectionCount(), 0);

    f.Select(0, 5, 1, 3); // from before "two" to after "th"
    int start = -1, end = -1;
    t->selection(0, &start, &end);
    EXPECT_EQ(t->selectionCount(), 1);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 10);
    EXPECT_EQ(t->cursorPosition(), 10);

    // The reader sets the selection and the caret through the same offsets.
    t->setSelection(0, 2, 5);
    EXPECT_EQ(f.Editor->GetSelText(), u"e t");
    t->setCursorPosition(9);
    EXPECT_EQ(f.Caret(), "1:2");
    EXPECT_EQ(t->selectionCount(), 0);
    t->setCursorPosition(99); // beyond the text: nothing moves
    EXPECT_EQ(f.Caret(), "1:2");

    f.Editor->SetReadOnly(true);
    EXPECT_FALSE(a->state().editable);
    EXPECT_TRUE(a->state().readOnly);
}

TEST_F(EditorAccessibility, TellsListenersOfTypingCaretMovesAndSelections) {
    test::TEditorFixture f({u"abc"});
    f.SetCaret(0, 4);
    StartListening(f);
    f.Editor->TypeTextForTesting(u"дом");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"insert 3 д", "caret 4", "insert 4 о", "caret 5",
                                                 "insert 5 м", "caret 6"}));
    Heard().clear();
    f.Editor->KeyPressForTesting(ui::VK_LEFT, {ui::ssShift});
    f.Editor->KeyPressForTesting(ui::VK_LEFT, {ui::ssShift});
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"selection 5-6", "caret 5", "selection 4-6", "caret 4"}));
    Heard().clear();
    f.Editor->KeyPressForTesting(ui::VK_BACK, {});
    EXPECT_EQ(Heard(), (std::vector<std::string>{"remove 4 ом", "selection 4-4"}));
    Heard().clear();
    f.Editor->KeyPressForTesting('Z', {ui::ssCtrl});
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard().front(), "insert 4 ом");
}

TEST_F(EditorAccessibility, AListenerComingLaterHearsOnlyWhatChangesAfterwards) {
    test::TEditorFixture f({u"abc"});
    f.Editor->TypeTextForTesting(u"x"); // no one listens: nothing is kept
    StartListening(f);
    EXPECT_TRUE(Heard().empty());
    f.Editor->TypeTextForTesting(u"y");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"insert 1 y", "caret 2"}));
}

namespace {

gfx::TRect CharRect(test::TEditorFixture &f, int32_t offset) {
    gfx::TRect r{};
    EXPECT_TRUE(ui::GetAccessibleText(*f.Editor)->CharacterRect(offset, r)) << "at " << offset;
    return r;
}

} // namespace

TEST_F(EditorAccessibility, CharacterRectanglesAreWhereTheCharactersAndTheCaretAreDrawn) {
    test::TEditorFixture f({u"one two", u"three"});
    f.Form.Show();
    f.Editor->SetFocus();
    ui::IAccessibleText *hooks = ui::GetAccessibleText(*f.Editor);
    ASSERT_NE(hooks, nullptr);

    // Before "two" (offset 4) and at the end of "three" (the text's end).
    for (const auto &[itemNo, offs, offset] : {std::tuple{0, 5, 4}, std::tuple{1, 6, 13}}) {
        SCOPED_TRACE(offset);
        f.SetCaret(itemNo, offs);
        f.Editor->UpdateSystemCaret();
        gfx::TPoint caret{};
        ASSERT_TRUE(ui::GetCaretPos(caret));
        const rtl::TRect shown = f.Doc().FCustomCaretRect;
        const gfx::TRect r = CharRect(f, offset);
        EXPECT_EQ(r.Left, caret.X);
        EXPECT_EQ(r.Bottom, caret.Y + shown.Bottom - shown.Top);
        EXPECT_GE(r.Top, caret.Y);
        EXPECT_GT(r.Right, r.Left);
    }

    // "one two" shares its line, left to right without gaps; "three" lies below.
    const gfx::TRect first = CharRect(f, 0);
    for (int32_t offset = 1; offset < 7; ++offset) {
        const gfx::TRect prev = CharRect(f, offset - 1), r = CharRect(f, offset);
        EXPECT_EQ(r.Top, first.Top) << offset;
        EXPECT_EQ(r.Bottom, first.Bottom) << offset;
        EXPECT_EQ(r.Left, prev.Right) << offset;
        EXPECT_GT(r.Right, r.Left) << offset;
    }
    const gfx::TRect t = CharRect(f, 8);
    EXPECT_GE(t.Top, first.Bottom);
    EXPECT_EQ(t.Left, first.Left);

    // The character at a point is the one whose rectangle holds it.
    for (const int32_t offset : {0, 3, 5, 8, 12}) {
        const gfx::TRect r = CharRect(f, offset);
        EXPECT_EQ(hooks->OffsetAtPoint({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}), offset);
    }

    gfx::TRect none{};
    for (const int32_t offset : {-1, 14, 1000}) {
        EXPECT_FALSE(hooks->CharacterRect(offset, none)) << offset;
    }
    EXPECT_EQ(hooks->OffsetAtPoint({-50, -50}), -1);

    // Through Qt: the same places on the screen.
    QAccessibleTextInterface *text = Of(f)->textInterface();
    QWidget *widget = ui::qt::WidgetOf(*f.Editor);
    const gfx::TRect r = CharRect(f, 5);
    const QPoint topLeft = widget->mapToGlobal(QPoint(r.Left, r.Top));
    EXPECT_EQ(text->characterRect(5), QRect(topLeft, QSize(r.Right - r.Left, r.Bottom - r.Top)));
    EXPECT_EQ(text->offsetAtPoint(topLeft + QPoint(1, 1)), 5);
    EXPECT_TRUE(text->characterRect(-1).isNull());
    EXPECT_EQ(text->offsetAtPoint(widget->mapToGlobal(QPoint(-50, -50))), -1);
}

TEST_F(EditorAccessibility, CharactersOfOneLineShareItsHeightWhateverTheirFonts) {
    test::TEditorFixture f({u"small"});
    TFontInfo &big = f.Style.GetTextStyles().Add();
    big.Assign(f.Style.GetTextStyles().GetItem(0));
    big.SetSize(30);
    f.Doc().AddNL(u"BIG", big.GetIndex(), -1);
    f.Editor->Format();
    const gfx::TRect small = CharRect(f, 0), large = CharRect(f, 5);
    EXPECT_EQ(large.Top, small.Top);
    EXPECT_EQ(large.Bottom, small.Bottom);
    EXPECT_EQ(large.Left, CharRect(f, 4).Right);
    EXPECT_GT(large.Right - large.Left, small.Right - small.Left);
}

TEST_F(EditorAccessibility, CharacterRectanglesMoveWithTheScrolledView) {
    test::TEditorFixture f({u"first"});
    for (int i = 0; i < 60; ++i) {
        f.Doc().AddNL(u"line", 0, 0);
    }
    f.Editor->Format();
    const int32_t offset = 6 + 30 * 5 + 2; // in the 30th "line"
    const gfx::TRect before = CharRect(f, offset);
    const int32_t vOffs = f.Doc().GetVOffs();
    f.Editor->SetVScrollPos(f.Editor->GetVScrollMax() / 2);
    const int32_t moved = f.Doc().GetVOffs() - vOffs;
    ASSERT_GT(moved, 0);
    const gfx::TRect after = CharRect(f, offset);
    EXPECT_EQ(after.Top, before.Top - moved);
    EXPECT_EQ(after.Bottom, before.Bottom - moved);
    EXPECT_EQ(after.Left, before.Left);
    EXPECT_EQ(after.Right, before.Right);
    const int32_t x = (after.Left + after.Right) / 2, y = (after.Top + after.Bottom) / 2;
    EXPECT_EQ(ui::GetAccessibleText(*f.Editor)->OffsetAtPoint({x, y}), offset);
}

// Over the right part of every character the offset of the hit counted the root's first line
// break and landed two characters on: the point answered no character at all.
TEST_F(EditorAccessibility, EveryPointOfACharactersBoxAnswersThatCharacter) {
    test::TEditorFixture f({u"one two", u"three"});
    ui::IAccessibleText *hooks = ui::GetAccessibleText(*f.Editor);
    ASSERT_NE(hooks, nullptr);
    int32_t points = 0;
    for (int32_t offset = 0; offset < hooks->CharacterCount(); ++offset) {
        if (offset == 7) {
            continue; // the line break has no box of its own to point at
        }
        const gfx::TRect r = CharRect(f, offset);
        for (int32_t y = r.Top; y < r.Bottom; y += 3) {
            for (int32_t x = r.Left; x < r.Right; ++x) {
                ++points;
                ASSERT_EQ(hooks->OffsetAtPoint({x, y}), offset) << "at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(points, 12 * 10 * 6);
}

namespace {

// "first", "second" as a decimal list (markers "1." and "2."), then "see" with a footnote.
struct TListAndNoteEditor : test::TEditorFixture {
    TListAndNoteEditor() : test::TEditorFixture({u"first", u"second"}) {
        TVDListInfo &list = Style.GetListStyles().Add();
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(vdlstDecimal);
        level.SetFormatString(u"%0:s.");
        Select(0, 1, 1, Doc().GetOffsAfterItem(1));
        Editor->ApplyListStyle(0, 0, 1, false, false);
        Doc().AddNL(u"see", 0, 0);
        test::AddNote<TVDFootnoteItemInfo>(
            Doc(), [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"a note", 0, 0); });
        Doc().AddNL(u"end", 0, 0);
        Editor->Format();
        Doc().UndoList->Clear();
    }
};

} // namespace

// List numbers and note marks were read as blanks: a screen reader said nothing for them.
TEST_F(EditorAccessibility, ListNumbersAndNoteMarksReadAsTheirText) {
    TListAndNoteEditor f;
    ui::IAccessibleText *hooks = ui::GetAccessibleText(*f.Editor);
    ASSERT_NE(hooks, nullptr);
    const std::u16string text = u"1. first\n2. second\nsee1\nend";
    EXPECT_EQ(rtl::Utf16ToUtf8(hooks->Text()), rtl::Utf16ToUtf8(text));
    EXPECT_EQ(hooks->CharacterCount(), int32_t(text.size()));
    EXPECT_EQ(rtl::Utf16ToUtf8(hooks->TextRange(9, 9)), "2. second");

    // The caret after "fi" and a selection of "cond" stand where the reader's text has them.
    const int32_t first = 1; // item 0 is the first marker
    f.SetCaret(first, 3);
    EXPECT_EQ(hooks->CaretOffset(), 5);
    f.Select(3, 3, 3, 7);
    int32_t start = 0, end = 0;
    hooks->Selection(start, end);
    EXPECT_EQ(start, 14);
    EXPECT_EQ(end, 18);
    // Set from the reader's offsets: after "se" of "second" up to after "see".
    hooks->SetSelection(14, 22);
    EXPECT_EQ(rtl::Utf16ToUtf8(f.Editor->GetSelText()), "cond\r\nsee");

    // The marker's box is shared by "1", "." and " ", left to right, and each point of a part
    // answers its character.
    gfx::TRect parts[3];
    for (int32_t i = 0; i < 3; ++i) {
        parts[i] = CharRect(f, i);
        EXPECT_GT(parts[i].Right, parts[i].Left) << i;
        EXPECT_EQ(parts[i].Top, CharRect(f, 3).Top) << i;
        if (i > 0) {
            EXPECT_EQ(parts[i].Left, parts[i - 1].Right) << i;
        }
        for (int32_t x = parts[i].Left; x < parts[i].Right; ++x) {
            EXPECT_EQ(hooks->OffsetAtPoint({x, parts[i].Top + 2}), i) << x;
        }
    }
    EXPECT_LE(parts[2].Right, CharRect(f, 3).Left);
    // The note's mark stands after "see" and answers its point.
    const gfx::TRect mark = CharRect(f, 22);
    EXPECT_EQ(mark.Left, CharRect(f, 21).Right);
    EXPECT_EQ(hooks->OffsetAtPoint({mark.Left, mark.Top + 2}), 22);
}

namespace {

// The text a listener keeps by applying what it hears to the text it started from; the caret
// where it last heard of it.
struct TMirror {
    std::u16string Text;
    int32_t Caret = -1;
    bool Valid = true;
    void Hear(const ui::TAccessibleTextEvent &e) {
        switch (e.Kind) {
        case ui::TAccessibleTextEvent::Removed:
            Valid = Valid && size_t(e.Start) <= Text.size() &&
                    Text.compare(size_t(e.Start), e.Text.size(), e.Text) == 0;
            if (Valid) {
                Text.erase(size_t(e.Start), e.Text.size());
            }
            break;
        case ui::TAccessibleTextEvent::Inserted:
            Valid = Valid && size_t(e.Start) <= Text.size();
            if (Valid) {
                Text.insert(size_t(e.Start), e.Text);
            }
            break;
        case ui::TAccessibleTextEvent::CaretMoved:
            Caret = e.Start;
            break;
        default:
            break;
        }
    }
};

TMirror *ListeningMirror = nullptr;

// Plain paragraphs around a decimal list of three items, whose numbers follow every paragraph
// added to or taken from the list.
struct TEditedEditor : test::TEditorFixture {
    TEditedEditor()
        : test::TEditorFixture({u"alpha beta", u"gamma", u"one", u"two", u"three", u"omega"}) {
        TVDListInfo &list = Style.GetListStyles().Add();
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(vdlstDecimal);
        level.SetFormatString(u"%0:s.");
        Select(2, 1, 4, Doc().GetOffsAfterItem(4));
        Editor->ApplyListStyle(0, 0, 1, false, false);
        Editor->Format();
        Doc().UndoList->Clear();
    }
    int32_t ItemOf(const char16_t *text) { return test::ItemWithText(Doc(), text); }
};

struct TEditCase {
    const char *Name;
    std::function<void(TEditedEditor &)> Edit;
};

void Key(TEditedEditor &f, uint16_t key, ui::TShiftState shift = {}) {
    f.Editor->KeyPressForTesting(key, shift);
}

const TEditCase EditCases[] = {
    {"typing in a paragraph",
     [](TEditedEditor &f) {
         f.SetCaret(f.ItemOf(u"gamma"), 3);
         f.Editor->TypeTextForTesting(u"жюx");
     }},
    {"Enter in a paragraph",
     [](TEditedEditor &f) {
         f.SetCaret(f.ItemOf(u"alpha beta"), 6);
         Key(f, ui::VK_RETURN);
     }},
    {"Enter at the document's start",
     [](TEditedEditor &f) {
         f.SetCaret(0, 1);
         Key(f, ui::VK_RETURN);
     }},
    {"the first paragraph removed",
     [](TEditedEditor &f) {
         f.Select(0, 1, f.ItemOf(u"gamma"), 1);
         Key(f, ui::VK_DELETE);
     }},
    {"Enter in a list renumbers the items after it",
     [](TEditedEditor &f) {
         f.SetCaret(f.ItemOf(u"one"), 4);
         Key(f, ui::VK_RETURN);
         f.Editor->TypeTextForTesting(u"new");
     }},
    {"Backspace at a paragraph's start joins it to the one before",
     [](TEditedEditor &f) {
         f.SetCaret(f.ItemOf(u"gamma"), 1);
         Key(f, ui::VK_BACK);
     }},
    {"Delete at a paragraph's end joins the next one",
     [](TEditedEditor &f) {
         f.SetCaret(f.ItemOf(u"gamma"), 6);
         Key(f, ui::VK_DELETE);
     }},
    {"Delete of a selection across paragraphs and the list",
     [](TEditedEditor &f) {
         f.Select(f.ItemOf(u"gamma"), 3, f.ItemOf(u"two"), 2);
         Key(f, ui::VK_DELETE);
     }},
    {"typing over a selection across paragraphs",
     [](TEditedEditor &f) {
         f.Select(f.ItemOf(u"alpha beta"), 7, f.ItemOf(u"omega"), 3);
         f.Editor->TypeTextForTesting(u"q");
     }},
    {"paste of several lines",
     [](TEditedEditor &f) {
         f.SetCaret(f.ItemOf(u"two"), 2);
         gfx::Clipboard().SetAsText(u"A\r\nBB\r\nC");
         f.Editor->Paste();
     }},
    {"the last paragraph removed",
     [](TEditedEditor &f) {
         f.Select(f.ItemOf(u"three"), 6, f.ItemOf(u"omega"), 6);
         Key(f, ui::VK_BACK);
     }},
    {"the document formatted again",
     [](TEditedEditor &f) {
         f.Doc().AddNL(u"added", 0, 0);
         f.Editor->Format();
     }},
};

} // namespace

// Every key read the whole document again to find what changed: now only the items formatted
// since are read. What a listener builds from what it hears equals the text read whole, after
// each edit, its undo and its redo.
TEST_F(EditorAccessibility, WhatListenersHearAfterEditsEqualsTheTextReadWhole) {
    for (const TEditCase &c : EditCases) {
        SCOPED_TRACE(c.Name);
        TEditedEditor f;
        ui::IAccessibleText *hooks = ui::GetAccessibleText(*f.Editor);
        ASSERT_NE(hooks, nullptr);
        TMirror mirror;
        mirror.Text = hooks->Text();
        ListeningMirror = &mirror;
        ui::ListenToAccessibleTextForTesting(
            [](const ui::TAccessibleTextEvent &e) { ListeningMirror->Hear(e); });
        f.Editor->UpdateSystemCaret();
        const auto expectSame = [&](const char *step) {
            f.Editor->UpdateSystemCaret();
            ASSERT_TRUE(mirror.Valid) << step;
            EXPECT_EQ(rtl::Utf16ToUtf8(mirror.Text), rtl::Utf16ToUtf8(hooks->Text())) << step;
            if (mirror.Caret >= 0) {
                EXPECT_EQ(mirror.Caret, hooks->CaretOffset()) << step;
            }
        };
        const std::u16string before = mirror.Text;
        c.Edit(f);
        expectSame("edit");
        EXPECT_NE(rtl::Utf16ToUtf8(mirror.Text), rtl::Utf16ToUtf8(before));
        f.Editor->Undo();
        expectSame("undo");
        f.Editor->Redo();
        expectSame("redo");
        ui::ListenToAccessibleTextForTesting(nullptr);
        ListeningMirror = nullptr;
    }
}

// While a cell was open the document's text left the cell out (its items lie in the cell's
// editor then) while the caret, boxes and hits went another way: characters after the table
// reported the boxes of others and their points answered no character; the cell's editor had no
// name. Now the open cell's text stands in its place as when it is closed, the positions follow,
// and the cell's editor is named by its cell.
TEST_F(EditorAccessibility, AnOpenCellKeepsItsTextAndPositionsInPlace) {
    test::TEditorFixture f;
    f.Doc().Clear();
    test::AddTableBetweenParagraphs(f.Doc(), 2, 2);
    f.Editor->Format();
    f.Form.Show();
    f.Editor->SetAccessibleName(u"Документ");
    ui::IAccessibleText *hooks = ui::GetAccessibleText(*f.Editor);
    ASSERT_NE(hooks, nullptr);
    const std::string closedText = rtl::Utf16ToUtf8(hooks->Text());
    const int32_t count = hooks->CharacterCount();
    const int32_t after = int32_t(hooks->Text().find(u"after"));
    ASSERT_GT(after, 0);
    std::vector<gfx::TRect> closed;
    for (int32_t offset = after; offset < count; ++offset) {
        closed.push_back(CharRect(f, offset));
    }

    auto &table = static_cast<TVDTableItemInfo &>(*f.Doc().GetItem(1));
    table.EditCell(0, 1);
    TVDTableInplaceEdit *cell = table.GetInplaceEditor();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(rtl::Utf16ToUtf8(hooks->Text()), closedText);
    EXPECT_EQ(hooks->CharacterCount(), count);
    for (int32_t offset = after; offset < count; ++offset) {
        SCOPED_TRACE(offset);
        const gfx::TRect r = CharRect(f, offset);
        EXPECT_EQ(r, closed[size_t(offset - after)]);
        EXPECT_EQ(hooks->OffsetAtPoint({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}), offset);
    }
    // The caret stands among the open cell's characters.
    const int32_t inCell = int32_t(hooks->Text().find(u"01"));
    EXPECT_GE(hooks->CaretOffset(), inCell);
    EXPECT_LE(hooks->CaretOffset(), inCell + 2);
    EXPECT_EQ(rtl::Utf16ToUtf8(cell->GetAccessibleName()),
              "Документ, ячейка таблицы: строка 1, столбец 2");
}

namespace {

// A hundred small tables, each between two paragraphs ("before" and "after").
struct TTablesEditor : test::TEditorFixture {
    static constexpr int32_t Tables = 100;
    TTablesEditor() {
        Doc().Clear();
        for (int32_t i = 0; i < Tables; ++i) {
            test::AddTableBetweenParagraphs(Doc(), 2, 2);
        }
        Editor->Format();
        Doc().UndoList->Clear();
    }
    // The paragraph before the table in the middle.
    int32_t Middle() const { return Tables / 2 * 3; }
};

struct TTablesEditCase {
    const char *Name;
    std::function<void(TTablesEditor &)> Edit;
    int32_t MostItemsRead; // of the root document's 300
};

std::function<void(TTablesEditor &)> PressAmongTables(uint16_t key) {
    return [key](TTablesEditor &f) { f.Editor->KeyPressForTesting(key); };
}

// Each edit with the caret in the paragraph before the middle table.
const TTablesEditCase TablesEditCases[] = {
    {"typing in a paragraph", [](TTablesEditor &f) { f.Editor->TypeTextForTesting(u"жx"); }, 10},
    {"Enter", PressAmongTables(ui::VK_RETURN), 10},
    {"Backspace in a paragraph", PressAmongTables(ui::VK_BACK), 10},
    {"Delete in a paragraph", PressAmongTables(ui::VK_DELETE), 10},
    {"paste of several lines",
     [](TTablesEditor &f) {
         gfx::Clipboard().SetAsText(u"A\r\nBB\r\nC");
         f.Editor->Paste();
     },
     10},
    {"undo of typing",
     [](TTablesEditor &f) {
         f.Editor->TypeTextForTesting(u"ж");
         f.Editor->UpdateSystemCaret();
         f.Editor->Undo();
     },
     10},
    // Told without a formatting: every table is read again, as it may be the one changed.
    {"a closed cell's text changed",
     [](TTablesEditor &f) {
         auto &table = static_cast<TVDTableItemInfo &>(*f.Doc().GetItem(f.Middle() + 1));
         test::SetCellText(*table.GetCells(1, 0), u"changed");
         f.Editor->Change();
     },
     TTablesEditor::Tables * 3},
};

} // namespace

// With a listener, every edit in a document of tables read each table again: the edit read its
// formatted items while moving the caret, then reported its change, which its items no longer
// explained. A change is now read from its formatting alone, and what the listener heard stays
// the text read whole.
TEST_F(EditorAccessibility, AnEditAmongTablesReadsWhatItFormatted) {
    for (const TTablesEditCase &c : TablesEditCases) {
        SCOPED_TRACE(c.Name);
        TTablesEditor f;
        f.Form.Show();
        f.Editor->SetFocus();
        f.SetCaret(f.Middle(), 3);
        ui::IAccessibleText *hooks = ui::GetAccessibleText(*f.Editor);
        auto *text = dynamic_cast<TVDAccessibleText *>(hooks);
        ASSERT_NE(text, nullptr);
        TMirror mirror;
        mirror.Text = hooks->Text();
        ListeningMirror = &mirror;
        ui::ListenToAccessibleTextForTesting(
            [](const ui::TAccessibleTextEvent &e) { ListeningMirror->Hear(e); });
        f.Editor->UpdateSystemCaret();
        const int64_t before = text->ItemsRead();
        c.Edit(f);
        f.Editor->UpdateSystemCaret();
        EXPECT_LE(text->ItemsRead() - before, c.MostItemsRead);
        ASSERT_TRUE(mirror.Valid);
        EXPECT_EQ(rtl::Utf16ToUtf8(mirror.Text), rtl::Utf16ToUtf8(hooks->Text()));
        ui::ListenToAccessibleTextForTesting(nullptr);
        ListeningMirror = nullptr;
    }
}
