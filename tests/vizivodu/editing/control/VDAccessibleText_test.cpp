// The editor as a screen reader sees it through Qt's accessibility layer: editable text with
// the document's linear text, its caret and selection, both settable; and the events a
// listener hears while a user types, moves the caret and selects.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"

#include "platform/ui/AccessibleText.h"
#include "platform/ui/Messages.h"
#include "platform/ui/QtBridge_p.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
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
