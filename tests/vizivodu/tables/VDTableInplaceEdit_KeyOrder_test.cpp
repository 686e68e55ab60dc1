// Keys that arrive together, as a fast typist's do: a caret key that leaves the open cell and a
// letter queued behind it. The window system hands each key to the control that has the focus
// when the key is delivered, so the letter must find the caret where the first key put it.
#include "tests/vizivodu/tables/InplaceEditing.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

struct TKeyOrderCase {
    const char *Name;
    int32_t Row, Col;
    int32_t CaretAtEnd; // the caret in the open cell before the key: its start (0) or end (1)
    uint16_t Key;
    ui::TShiftState Shift;
    // The cells after the letter, the cell open then ("-": none), the document's text.
    const char *Cells, *Open, *Text;
};

const TKeyOrderCase KeyOrderCases[] = {
    {"RightIntoTheNextCell", 0, 0, 1, ui::VK_RIGHT, {}, "00|x01/10|11", "01", ""},
    {"LeftIntoThePreviousCell", 0, 1, 0, ui::VK_LEFT, {}, "00x|01/10|11", "00", ""},
    {"DownIntoTheCellBelow", 0, 0, 1, ui::VK_DOWN, {}, "00|01/10x|11", "10", ""},
    {"UpIntoTheCellAbove", 1, 1, 0, ui::VK_UP, {}, "00|x01/10|11", "01", ""},
    {"TabIntoTheNextCell", 0, 1, 0, ui::VK_TAB, {}, "00|01/x10|11", "10", ""},
    {"ShiftTabIntoThePreviousCell", 1, 0, 0, ui::VK_TAB, {ui::ssShift}, "00|01x/10|11", "01", ""},
    {"LeftOutBeforeTheTable", 0, 0, 0, ui::VK_LEFT, {}, "00|01/10|11", "-", "before¶x¶[pic]¶after"},
    {"DownOutAfterTheTable", 1, 0, 1, ui::VK_DOWN, {}, "00|01/10|11", "-", "before¶[pic]¶x¶after"},
    {"CtrlHomeToTheDocumentsStart",
     1,
     1,
     0,
     ui::VK_HOME,
     {ui::ssCtrl},
     "00|01/10|11",
     "-",
     "xbefore¶[pic]¶after"},
    {"CtrlEndToTheDocumentsEnd",
     0,
     0,
     0,
     ui::VK_END,
     {ui::ssCtrl},
     "00|01/10|11",
     "-",
     "before¶[pic]¶afterx"},
};

struct TKeyOrder : test::TInplaceEditing, ::testing::WithParamInterface<TKeyOrderCase> {};

} // namespace

// Both keys are queued first, each for the control that has the focus when it is delivered, and
// then the message loop runs: the letter goes where the caret went.
TEST_P(TKeyOrder, ALetterQueuedBehindACaretKeyThatLeavesTheCellGoesWhereTheCaretWent) {
    const TKeyOrderCase &c = GetParam();
    F.Form.Show();
    F.Editor->SetFocus();
    ClickCell(c.Row, c.Col);
    ASSERT_NE(Editor(), nullptr);
    CaretInCell(c.CaretAtEnd);
    ui::TForm &form = F.Form;
    ui::QueueCall([&form, &c] { form.KeyPressForTesting(c.Key, c.Shift); });
    ui::QueueCall([&form] { form.TypeTextForTesting(u"x"); });
    Settle();
    EXPECT_EQ(Cells(), c.Cells);
    EXPECT_EQ(Edited(), c.Open);
    if (*c.Text) {
        EXPECT_EQ(F.Text(), c.Text);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, TKeyOrder, ::testing::ValuesIn(KeyOrderCases),
                         [](const auto &info) { return std::string(info.param.Name); });
