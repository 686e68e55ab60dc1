// Undoing the record of an edited cell made in group mode beside the document's own records,
// which opens a group of its own.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/VDConsistency.h"

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>

using namespace vizivodu;
using test::TInplaceEditing;
using wbtest::TApplicationErrors;

namespace {

// In group mode, "x" typed into cell (0, 0) and the cell left.
void TypeIntoACellInGroupMode(TInplaceEditing &t) {
    t.F.Editor->SetUndoGroupMode(true);
    t.ClickCell(0, 0);
    t.CaretInCell(1);
    t.Type(u"x");
    t.Table->CloseInplaceEditor(true);
    t.F.Editor->SetUndoGroupMode(false);
}

// Paragraphs pasted after the table, then, in group mode, text typed into a cell. Leaving the
// cell once put its record in the paste's group, and undoing the group laid the document out
// before the cell's record (which opens the cell) and then took the pasted paragraphs away
// without laying it out again: the draw items went on naming them, and placing the caret raised
// "List index out of bounds". The cell's record now opens a group of its own; undoing both and
// redoing both give the documents back.
TEST_F(TInplaceEditing, RegressionUndoingACellRecordGroupedAfterAPasteLaysOutThePaste) {
    const std::string start = F.VDFBytes();
    F.SetCaret(2, F.Doc().GetOffsAfterItem(2));
    F.Editor->InsertText(u"\r\np1\r\np2\r\np3\r\np4");
    ASSERT_EQ(F.Doc().ItemCount(), 7);
    TypeIntoACellInGroupMode(*this);
    ASSERT_EQ(F.Doc().UndoList->Count(), 2);
    const std::string end = F.VDFBytes();

    const TApplicationErrors errors;
    F.Editor->Undo();
    Settle();
    EXPECT_EQ(Edited(), "00") << "the cell's record opened it and undid the typing there";
    EXPECT_EQ(Cells(), "00|01/10|11");
    UndoAll();
    ASSERT_EQ(errors.Messages, "");
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
    EXPECT_EQ(F.Doc().ItemCount(), 3);
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(F.VDFBytes(), start);
    RedoAll();
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(F.VDFBytes(), end);
}

// The same with a paragraph wider than the control: the document is then laid out whole, which
// closed the reopened cell editor during the run, and the editor folded its groups back into the
// undo list after the group being undone. The run then dropped that folded group's place instead
// of its own group, which stayed to be undone a second time over items already given back (a
// null item).
TEST_F(TInplaceEditing, RegressionAnUndoRunDropsItsOwnGroupAfterTheCellEditorFoldsItsGroups) {
    const std::string start = F.VDFBytes();
    F.SetCaret(2, F.Doc().GetOffsAfterItem(2));
    F.Editor->InsertText(u"\r\n" + std::u16string(300, u'w') + u"\r\np2");
    TypeIntoACellInGroupMode(*this);
    ASSERT_EQ(F.Doc().UndoList->Count(), 2);

    const TApplicationErrors errors;
    UndoAll();
    ASSERT_EQ(errors.Messages, "");
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(F.VDFBytes(), start);
}

} // namespace
