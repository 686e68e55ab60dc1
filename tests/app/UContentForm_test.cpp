// The signatories dialog as the main window's two buttons use it: loading, editing, adding and
// removing rows, and the OK and Cancel rules for the approving person and the commission.
#include "MainFormFixture.h"

#include "app/UContentForm.h"
#include "platform/ui/Application.h"

namespace workbench::testing {
namespace {

// These texts must match what the main window's tables hold at the start: one President row for
// the approving person, two Member rows for the commission, and the placeholder as the name in all
// three.
const UnicodeString President = u"Профессор, д.м.н., Президент ЗЕМБРАК";
const UnicodeString Member = u"Профессор, д.м.н., член президиума ЗЕМБРАК";
const UnicodeString Placeholder = u"Фамилия И.О.";

class ContentFormTest : public MainFormTest {
protected:
    // Answers the dialog: runs the steps on it while it is shown, then clicks the button.
    void Answer(const std::function<void(TContentForm &)> &steps, bool ok) {
        // The steps and the flag are captured by value because the handler runs later, when a
        // button of the main window opens the dialog and Answer has long returned. Variables that
        // the steps themselves capture by reference must still be alive then.
        ModalAnswer = [steps, ok](ui::TForm &form) {
            auto &dialog = dynamic_cast<TContentForm &>(form);
            steps(dialog);
            (ok ? dialog.BtnOK : dialog.btnCancel)->Click();
            // Returns no result of its own; the button clicked just before has decided how the
            // dialog ends.
            return int32_t(0);
        };
    }
    // The grid's rows as (title, name) pairs, as the dialog shows them.
    static std::vector<std::pair<UnicodeString, UnicodeString>> Rows(TContentForm &d) {
        std::vector<std::pair<UnicodeString, UnicodeString>> rows;
        ui::TValueListEditor &grid = *d.ValueListEditor1;
        // Starts below the fixed rows, which hold the column titles. With one title row the first
        // entry is grid row 1, the same number as its key in the signatory tables.
        for (int32_t r = grid.GetFixedRows(); r < grid.GetRowCount(); ++r) {
            rows.emplace_back(grid.GetCell(0, r), grid.GetCell(1, r));
        }
        return rows;
    }
    using TRows = std::vector<std::pair<UnicodeString, UnicodeString>>;
};

TEST_F(ContentFormTest, DialogHasItsComponentsWithTheirExactTexts) {
    TContentForm &d = ContentFormInstance();
    // The instance function and the global pointer must lead to the same dialog object.
    EXPECT_EQ(&d, ContentForm);
    EXPECT_EQ(d.GetCaption(), u"Состав");
    EXPECT_EQ(d.GetClientWidth(), 635);
    EXPECT_EQ(d.GetClientHeight(), 299);
    EXPECT_EQ(d.GetPosition(), ui::poScreenCenter);
    EXPECT_EQ(d.GetFont().GetName(), u"Tahoma");
    EXPECT_EQ(d.GetFont().GetSize(), 8);
    EXPECT_EQ(d.ValueListEditor1->GetAlign(), ui::alClient);
    EXPECT_TRUE(d.ValueListEditor1->GetAutoColResize());
    EXPECT_TRUE(d.ValueListEditor1->GetEditing());
    EXPECT_EQ(d.ValueListEditor1->GetCell(0, 0), u"Звание, должность");
    EXPECT_EQ(d.ValueListEditor1->GetCell(1, 0), u"ФИО");
    EXPECT_TRUE(d.ValueListEditor1->GetShowColumnTitles());
    EXPECT_TRUE(d.ValueListEditor1->GetKeyOption(ui::keyEdit));
    EXPECT_TRUE(d.ValueListEditor1->GetKeyOption(ui::keyAdd));
    EXPECT_TRUE(d.ValueListEditor1->GetKeyOption(ui::keyDelete));
    EXPECT_EQ(d.pnlBottom->GetHeight(), 40);
    EXPECT_EQ(d.pnlBottom->GetAlign(), ui::alBottom);
    // One row per button. The two row buttons carry mrNone, so a click on them leaves the dialog
    // open, while BtnOK and btnCancel close it with their own results.
    struct Case {
        ui::TBitBtn *button;
        const char16_t *caption;
        int32_t width;
        ui::TAlign align;
        ui::TModalResult result;
    };
    for (const Case &c :
         {Case{d.btnAddRec, u"Добавить", 75, ui::alLeft, ui::mrNone},
          Case{d.btnRemoveSelRec, u"Убрать выделенное", 133, ui::alLeft, ui::mrNone},
          Case{d.BtnOK, u"OK", 75, ui::alRight, ui::mrOk},
          Case{d.btnCancel, u"Отмена", 75, ui::alRight, ui::mrCancel}}) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(c.caption));
        EXPECT_EQ(c.button->GetCaption(), c.caption);
        EXPECT_EQ(c.button->GetWidth(), c.width);
        EXPECT_EQ(c.button->GetAlign(), c.align);
        EXPECT_EQ(c.button->GetModalResult(), c.result);
    }
}

TEST_F(ContentFormTest, ApprovingPersonIsEditedWithoutTheRowButtons) {
    MakeForm();
    TRows shown;
    // The answer has to be set before the main window's button is clicked; otherwise the fixture's
    // default handler reports an unexpected modal form.
    Answer(
        [&](TContentForm &d) {
            shown = Rows(d);
            EXPECT_FALSE(d.btnAddRec->GetVisible());
            EXPECT_FALSE(d.btnRemoveSelRec->GetVisible());
            EXPECT_EQ(d.ValueListEditor1->GetRow(), 1);
            // The arguments are column, row and text: column 0 is the title and column 1 the name.
            d.ValueListEditor1->EditCellForTesting(1, 1, u"Иванов И.И.");
        },
        true);
    Form->btnMainSign->Click();
    EXPECT_EQ(shown, (TRows{{President, Placeholder}}));
    // The titles and the names live in two tables joined by the row number, so an edited name must
    // change Confirmer2 and leave the title in Confirmer1 as it was.
    EXPECT_EQ(Form->GetConfirmer1(), (TSignatoryTable{{1, President}}));
    EXPECT_EQ(Form->GetConfirmer2(), (TSignatoryTable{{1, u"Иванов И.И."}}));
}

TEST_F(ContentFormTest, CancelKeepsTheTablesAndTheNextOpeningShowsThemAgain) {
    MakeForm();
    Answer(
        [](TContentForm &d) {
            // Changes a title, adds a third row and fills in its name, so that a cancel which let
            // an edit, a new row or a new name through would show in the tables below.
            d.ValueListEditor1->EditCellForTesting(0, 1, u"Доцент");
            d.btnAddRec->Click();
            d.ValueListEditor1->EditCellForTesting(1, 3, u"Петров П.П.");
        },
        false);
    Form->btnJury->Click();
    EXPECT_EQ(Form->GetJuryPeople1(), (TSignatoryTable{{1, Member}, {2, Member}}));
    EXPECT_EQ(Form->GetJuryPeople2(), (TSignatoryTable{{1, Placeholder}, {2, Placeholder}}));

    TRows shown;
    // The second opening shows that the rows are loaded from the tables again and not left over
    // from the cancelled edit.
    Answer([&](TContentForm &d) { shown = Rows(d); }, false);
    Form->btnJury->Click();
    EXPECT_EQ(shown, (TRows{{Member, Placeholder}, {Member, Placeholder}}));
}

// Escape cancels the dialog as "Отмена" does, from the grid and from a button.
TEST_F(ContentFormTest, EscapeCancelsTheDialog) {
    MakeForm();
    for (const bool fromGrid : {true, false}) {
        SCOPED_TRACE(fromGrid ? "grid" : "button");
        ui::TModalResult result = ui::mrNone;
        ModalAnswer = [&](ui::TForm &form) {
            auto &d = dynamic_cast<TContentForm &>(form);
            // An edit comes first so that Escape has something to discard; without it the
            // unchanged table below would prove little.
            d.ValueListEditor1->EditCellForTesting(1, 1, u"Петров П.П.");
            ui::TWinControl *target =
                fromGrid ? static_cast<ui::TWinControl *>(d.ValueListEditor1) : d.btnAddRec;
            target->KeyPressForTesting(ui::VK_ESCAPE);
            // Read before the handler returns, so the result can come from nothing but the key
            // press.
            result = d.GetModalResult();
            return int32_t(0);
        };
        Form->btnJury->Click();
        EXPECT_EQ(result, ui::mrCancel);
        EXPECT_EQ(Form->GetJuryPeople2(), (TSignatoryTable{{1, Placeholder}, {2, Placeholder}}));
    }
}

TEST_F(ContentFormTest, CommissionRowsAreAddedRemovedAndKeepTheirOwnNames) {
    MakeForm();
    Answer(
        [](TContentForm &d) {
            EXPECT_TRUE(d.btnAddRec->GetVisible());
            EXPECT_TRUE(d.btnRemoveSelRec->GetVisible());
            d.ValueListEditor1->EditCellForTesting(1, 1, u"Сидоров С.С.");
            d.ValueListEditor1->EditCellForTesting(1, 2, u"Кузнецов К.К.");
            d.btnAddRec->Click(); // row 3, left empty
            d.btnAddRec->Click(); // row 4, removed again
            // Adding a row also selects it, which is why the remove button clicked next takes away
            // row 4 and not one of the named rows.
            EXPECT_EQ(d.ValueListEditor1->GetRow(), 4);
            d.btnRemoveSelRec->Click();
        },
        true);
    Form->btnJury->Click();
    // Two rows plus two added minus one removed leaves three. Row 3 was left blank and is still
    // stored, with an empty title and an empty name. Rows 1 and 2 share a title and yet keep
    // different names.
    EXPECT_EQ(Form->GetJuryPeople1(), (TSignatoryTable{{1, Member}, {2, Member}, {3, u""}}));
    EXPECT_EQ(Form->GetJuryPeople2(),
              (TSignatoryTable{{1, u"Сидоров С.С."}, {2, u"Кузнецов К.К."}, {3, u""}}));
}

TEST_F(ContentFormTest, NamesTypedIntoTheGridInAnyLayoutAreKept) {
    MakeForm();
    UnicodeString ascii;
    // Builds the 95 printable ASCII characters, from the space to the tilde, to be typed as one
    // name.
    for (char16_t c = u' '; c <= u'~'; ++c) {
        ascii += c;
    }
    Answer(
        [&](TContentForm &d) {
            ui::TValueListEditor &grid = *d.ValueListEditor1;
            // Adds row 3 for the ASCII text. Row 2 is left alone, so its placeholder must survive
            // the typing in its neighbours.
            d.btnAddRec->Click();
            for (const auto &[row, text] :
                 {std::pair<int32_t, UnicodeString>{1, u"Иванов Иван Иванович, ёЁ"},
                  std::pair<int32_t, UnicodeString>{3, ascii}}) {
                // The cell is selected and the grid focused, and messages are processed, before
                // the typing begins. Row 1 already holds the placeholder, and the expected name
                // has just the typed text, so typing must replace the old content and not append
                // to it.
                grid.SetRow(row);
                grid.SetCol(1);
                grid.SetFocus();
                ui::Application->ProcessMessages();
                grid.TypeTextForTesting(text);          // opens the name cell's editor
                grid.KeyPressForTesting(ui::VK_RETURN); // and commits it
                ui::Application->ProcessMessages();
            }
        },
        true);
    Form->btnJury->Click();
    EXPECT_EQ(Form->GetJuryPeople2(),
              (TSignatoryTable{{1, u"Иванов Иван Иванович, ёЁ"}, {2, Placeholder}, {3, ascii}}));
}

TEST_F(ContentFormTest, RemovingTheSelectedRowRemovesThatRow) {
    MakeForm();
    Answer(
        [](TContentForm &d) {
            // Gives row 2 a name of its own, so the result can tell which of the two rows was
            // removed.
            d.ValueListEditor1->EditCellForTesting(1, 2, u"Второй В.В.");
            d.ValueListEditor1->SetRow(1);
            d.btnRemoveSelRec->Click();
        },
        true);
    Form->btnJury->Click();
    // The row that stays is renumbered from 2 to 1; the keys keep running from 1 without a gap.
    EXPECT_EQ(Form->GetJuryPeople1(), (TSignatoryTable{{1, Member}}));
    EXPECT_EQ(Form->GetJuryPeople2(), (TSignatoryTable{{1, u"Второй В.В."}}));
}

// Mended: the approving table looked each row's name up by its title, so a second row with the
// first row's title lost its own name to the first row's.
TEST_F(ContentFormTest, ApprovingRowsWithTheSameTitleKeepTheirOwnNames) {
    MakeForm();
    Answer(
        [](TContentForm &d) {
            // The row buttons are hidden for the approving person, so the row is added with the
            // Insert key. It comes below the existing one, as row 2, and is given the same title
            // on purpose.
            d.ValueListEditor1->KeyPressForTesting(ui::VK_INSERT);
            d.ValueListEditor1->EditCellForTesting(0, 2, President);
            d.ValueListEditor1->EditCellForTesting(1, 2, u"Заместитель З.З.");
        },
        true);
    Form->btnMainSign->Click();
    EXPECT_EQ(Form->GetConfirmer1(), (TSignatoryTable{{1, President}, {2, President}}));
    EXPECT_EQ(Form->GetConfirmer2(), (TSignatoryTable{{1, Placeholder}, {2, u"Заместитель З.З."}}));
}

// Mended: emptying a table made every later opening of the dialog fail.
TEST_F(ContentFormTest, AnEmptiedTableOpensAgainWithOneEmptyRow) {
    MakeForm();
    Answer(
        [](TContentForm &d) {
            // The commission starts with two rows, so two removals leave none and OK stores two
            // empty tables.
            d.btnRemoveSelRec->Click();
            d.btnRemoveSelRec->Click();
        },
        true);
    Form->btnJury->Click();
    EXPECT_TRUE(Form->GetJuryPeople1().empty());
    EXPECT_TRUE(Form->GetJuryPeople2().empty());

    TRows shown;
    Answer([&](TContentForm &d) { shown = Rows(d); }, true);
    Form->btnJury->Click();
    // No message box may have appeared during either opening.
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(shown, (TRows{{u"", u""}}));
    // A single row with both cells blank is what an empty table looks like in the grid, so
    // confirming it must give an empty table again and not an entry with blank texts.
    EXPECT_TRUE(Form->GetJuryPeople1().empty());

    // Typing into the empty row makes it an entry again.
    Answer([](TContentForm &d) { d.ValueListEditor1->EditCellForTesting(1, 1, u"Новый Н.Н."); },
           true);
    Form->btnJury->Click();
    // A name alone is enough to make the row an entry; its title is stored as an empty string
    // under the same key.
    EXPECT_EQ(Form->GetJuryPeople1(), (TSignatoryTable{{1, u""}}));
    EXPECT_EQ(Form->GetJuryPeople2(), (TSignatoryTable{{1, u"Новый Н.Н."}}));
}

TEST_F(ContentFormTest, LoadingReplacesWhateverTheGridHeld) {
    TContentForm &d = ContentFormInstance();
    // Three rows are loaded first and then one, so rows left from the first load would show up in
    // the grid.
    d.setContent({{1, u"a"}, {2, u"b"}, {3, u"c"}}, {{1, u"x"}, {2, u"y"}, {3, u"z"}}, true);
    d.setContent({{1, u"only"}}, {{1, u"one"}}, false);
    EXPECT_EQ(Rows(d), (TRows{{u"only", u"one"}}));
    // The titles table starts with an entry under key 7, which must be gone afterwards: getContent
    // replaces what its arguments held and does not add to it.
    TSignatoryTable titles{{7, u"stale"}}, names;
    d.getContent(titles, names);
    EXPECT_EQ(titles, (TSignatoryTable{{1, u"only"}}));
    EXPECT_EQ(names, (TSignatoryTable{{1, u"one"}}));
}

} // namespace
} // namespace workbench::testing
