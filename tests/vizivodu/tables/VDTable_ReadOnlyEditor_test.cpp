// A read-only editor's document stays as it was through the table's operations that ask the
// editor's leave (CanChange), through every public change of a table wherever it lies, and
// through a note's document replaced as an editing step.
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableChangeCases.h"
#include "vizivodu/document/VDNotes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// Each test saves the document as VDF bytes, makes its editor read-only, attempts a change and
// compares the bytes again. The table cases receive an open inplace editor and switch to read-only
// themselves, after the snapshot, so their own preparation must leave the saved bytes alone too.
// The other tests prepare first and lock the editor before the change. Where undo is checked,
// vdutNone shows that no step was recorded either.
struct TReadOnlyTableCase {
    const char *Name;
    std::function<void(test::TInplaceFixture &)> Run;
};

const TReadOnlyTableCase ReadOnlyTableCases[] = {
    {"Tab in the last cell, which appends a row only when the editor allows a change",
     [](test::TInplaceFixture &t) {
         // A failed ASSERT returns only from this lambda; the checks after Run in the test still
         // execute.
         ASSERT_NE(t.Editor(), nullptr);
         t.F.Editor->SetReadOnly(true);
         t.Editor()->KeyPressForTesting(ui::VK_TAB);
         t.Settle();
     }},
    {"the selected cells emptied",
     [](test::TInplaceFixture &t) {
         t.Table->CloseInplaceEditor(true);
         t.Settle();
         ASSERT_TRUE(t.Table->StartSelecting(0, 0, true));
         // The last two arguments are offsets from the start cell, so this covers all four cells.
         t.Table->Select(0, 0, 1, 1);
         t.F.Editor->SetReadOnly(true);
         t.Table->DeletePartiallySelected();
     }},
};

TEST(TableReadOnlyEditor, TheTablesEditingStepsChangeNothingInAReadOnlyEditor) {
    for (const TReadOnlyTableCase &c : ReadOnlyTableCases) {
        test::TInplaceFixture t(2, 2);
        // Cell (1, 1) is the last of the 2x2 table, so Tab has no next cell to move to.
        t.Table->EditCell(1, 1);
        t.Settle();
        const std::string before = t.F.VDFBytes();
        c.Run(t);
        EXPECT_EQ(t.Table->GetRowCount(), 2) << c.Name;
        EXPECT_EQ(t.F.VDFBytes(), before) << c.Name;
        EXPECT_EQ(t.F.Editor->UndoAction(), vdutNone) << c.Name;
    }
}

TEST(TableReadOnlyEditor, RegressionEveryPublicTableChangeLeavesAReadOnlyEditorsDocumentAlone) {
    for (const test::TTablePlaceName &place : test::TablePlaces()) {
        for (const test::TTableChangeCase &c : test::TableChangeCases()) {
            test::TPlacedTable t(place.Place);
            c.Prepare(*t.Placed);
            t.Settle();
            t.F.Editor->SetReadOnly(true);
            // Work left pending by the preparation or the switch is finished before the snapshot,
            // so it cannot be taken for an effect of the change.
            t.Settle();
            const std::string before = t.F.VDFBytes();
            int32_t reports = 0;
            t.F.Editor->OnChange = [&reports](ui::TComponent *) { ++reports; };
            c.Change(*t.Placed);
            t.Settle();
            // The handler refers to reports, which is destroyed before t, so it is removed while
            // the counter still exists.
            t.F.Editor->OnChange = nullptr;
            EXPECT_EQ(t.F.VDFBytes(), before) << c.Name << ", the table " << place.Name;
            EXPECT_EQ(reports, 0) << c.Name << ", the table " << place.Name;
        }
    }
}

TEST(TableReadOnlyEditor, ANotesDocumentIsNotReplacedInAReadOnlyEditor) {
    test::TEditorFixture f({u"текст"});
    TVDFootnoteItemInfo &note = test::AddNote<TVDFootnoteItemInfo>(
        f.Doc(), [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"old note", 0, 0); });
    f.Editor->Format();
    const std::string before = f.VDFBytes();
    // The replacement comes from a second editor, so making the stream does not touch the document
    // under test.
    test::TEditorFixture scratch({u"new note"});
    TVDMemoryStream stream;
    scratch.Doc().SaveVDFToStream(stream, false, gfx::clNone, nullptr, nullptr, true);
    f.Editor->SetReadOnly(true);
    note.ReplaceDocumentEd(stream);
    EXPECT_EQ(note.GetDocument().GetItemTextW(0), u"old note");
    EXPECT_EQ(f.VDFBytes(), before);
    EXPECT_EQ(f.Editor->UndoAction(), vdutNone);
}

} // namespace
