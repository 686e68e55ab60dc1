// Deleting through the editor control: OnDeleting refusing keeps the text, a read-only current
// paragraph style refuses, OnCheckStickingItems keeps a pair together, ForceFieldHighlight
// reaches the documents, and Delete, Backspace and DeleteSelection over cells selected with the
// mouse empty them as one undo step that gives the bytes back; the item left after a table by
// a deletion starts a line.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/editing/control/HiddenParaEditor.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

struct TDeleteKeyCase {
    const char *Name;
    std::function<void(TViziVoduEdit &)> Delete;
};

const TDeleteKeyCase DeleteKeyCases[] = {
    {"Delete", [](TViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_DELETE); }},
    {"Backspace", [](TViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_BACK); }},
    {"DeleteSelection", [](TViziVoduEdit &e) { e.DeleteSelection(); }},
    {"a typed character", [](TViziVoduEdit &e) { e.Perform(ui::WM_CHAR, u'x'); }},
};

TEST(EditorDeleting, OnDeletingRefusingKeepsTheSelectedText) {
    for (const TDeleteKeyCase &c : DeleteKeyCases) {
        test::TEditorFixture f({u"abc def"});
        f.Select(0, 5, 0, 8);
        const std::string start = f.VDFBytes();
        int asked = 0;
        f.Editor->OnDeleting = [&](ui::TComponent *sender, bool &canDelete) {
            EXPECT_EQ(sender, f.Editor) << c.Name;
            ++asked;
            canDelete = false;
        };
        test::TBeepCounter beeps;
        c.Delete(*f.Editor);
        EXPECT_EQ(f.VDFBytes(), start) << c.Name;
        EXPECT_GE(asked, 1) << c.Name;
        EXPECT_GE(beeps.Count, 1) << c.Name;
        EXPECT_EQ(f.Editor->UndoAction(), vdutNone) << c.Name;
        // Allowed, the same key deletes.
        f.Editor->OnDeleting = [&](ui::TComponent *, bool &) { ++asked; };
        f.Select(0, 5, 0, 8);
        c.Delete(*f.Editor);
        EXPECT_EQ(f.Text().substr(0, 4), "abc ") << c.Name;
        EXPECT_NE(f.VDFBytes(), start) << c.Name;
    }
}

// "one" in a normal paragraph and "locked" in a read-only one, both selected: with the caret
// (the selection's active end) in "locked" the current paragraph style is read-only and nothing
// is deleted; selected the other way round the same range goes.
TEST(EditorDeleting, AReadOnlyCurrentParagraphStyleRefusesTheDeletion) {
    for (const bool backward : {false, true}) {
        test::TEditorFixture f({});
        TParaInfo &locked = f.Style.GetParaStyles().Add();
        locked.SetOptions(TVDParaOptions{vdpaoReadOnly});
        const int32_t lockedNo = f.Style.GetParaStyles().GetCount() - 1;
        f.Doc().Clear();
        f.Doc().AddNL(u"one", 0, 0);
        f.Doc().AddNL(u"locked", 0, lockedNo);
        f.Doc().AddNL(u"two", 0, 0);
        f.Editor->Format();
        if (backward) {
            f.Select(1, 7, 0, 1);
        } else {
            f.Select(0, 1, 1, 7);
        }
        ASSERT_EQ(f.Editor->GetCurParaStyleNo(), backward ? 0 : lockedNo);
        EXPECT_EQ(f.Editor->CanDelete(), backward);
        f.Editor->KeyPressForTesting(ui::VK_DELETE);
        EXPECT_EQ(f.Text(), backward ? "¶two" : "one¶locked¶two") << backward;
    }
}

// "a" and "b" on one line; the handler makes them stick when told so.
TEST(EditorDeleting, OnCheckStickingItemsKeepsAPairTogether) {
    for (const bool sticking : {false, true}) {
        test::TEditorFixture f({u"a"});
        f.Doc().AddNL(u"b", 1, -1);
        f.Editor->Format();
        f.SetCaret(1, 1);
        std::vector<int32_t> asked;
        f.Editor->OnCheckStickingItems = [&](TCustomViziVoduEdit *sender, TCustomVDData &vdData,
                                             int32_t firstItemNo, bool &stick) {
            EXPECT_EQ(sender, f.Editor);
            EXPECT_EQ(&vdData, &f.Doc());
            asked.push_back(firstItemNo);
            stick = sticking && firstItemNo == 0;
        };
        test::TBeepCounter beeps;
        f.Editor->InsertTab();
        EXPECT_EQ(f.Text(), sticking ? "a|b" : "a|[tab]|b") << sticking;
        EXPECT_EQ(beeps.Count > 0, sticking);
        EXPECT_FALSE(asked.empty());
    }
}

// "before", a 3 x 3 table, "after" in an editor control; cells selected by dragging the mouse.
struct TCellRange : test::TInplaceFixture {
    TCellRange() : test::TInplaceFixture(3, 3) {}
    ~TCellRange() { ui::SetMessageTimeForTesting(0); }
    void Send(ui::TControl &control, uint32_t msg, rtl::TPoint p, ui::WPARAM keys = 0) {
        Time += 10 * ui::GetDoubleClickTime();
        ui::SetMessageTimeForTesting(uint32_t(Time));
        control.Perform(msg, keys, ui::MakeLParam(p.X, p.Y));
    }
    rtl::TPoint CellPoint(int32_t row, int32_t col) {
        int32_t left = 0, top = 0;
        F.Doc().GetItemClientCoords(1, left, top);
        const TVDTableCellData &cell = *Table->GetCells(row, col);
        return {left + cell.GetLeft() + cell.GetBoxWidth() / 2,
                top + cell.GetTop() + cell.GetBoxHeight() / 2};
    }
    void DragOverCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
        Send(*F.Editor, ui::WM_LBUTTONDOWN, CellPoint(row1, col1), ui::MK_LBUTTON);
        TVDTableInplaceEdit *e = Editor();
        ASSERT_NE(e, nullptr);
        const rtl::TPoint to = CellPoint(row2, col2);
        const rtl::TPoint inE{to.X - e->GetLeft(), to.Y - e->GetTop()};
        Send(*e, ui::WM_MOUSEMOVE, inE, ui::MK_LBUTTON);
        Send(*e, ui::WM_LBUTTONUP, inE);
        Settle();
    }
    int64_t Time = 1000;
};

TEST(EditorDeleting, ForceFieldHighlightIsReadByTheDocumentsOfTheEditor) {
    TCellRange t;
    EXPECT_FALSE(t.F.Doc().GetForceFieldHighlight());
    t.F.Editor->ForceFieldHighlight = true;
    EXPECT_TRUE(t.F.Doc().GetForceFieldHighlight());
    t.Send(*t.F.Editor, ui::WM_LBUTTONDOWN, t.CellPoint(1, 1), ui::MK_LBUTTON);
    ASSERT_NE(t.Editor(), nullptr);
    EXPECT_TRUE(t.Editor()->GetEditVDData().GetForceFieldHighlight())
        << "a cell's editor asks the root";
    t.F.Editor->ForceFieldHighlight = false;
    EXPECT_FALSE(t.Editor()->GetEditVDData().GetForceFieldHighlight());
}

TEST(EditorDeleting, DeletingSelectedCellsEmptiesThemAsOneUndoStep) {
    for (const TDeleteKeyCase &c : DeleteKeyCases) {
        if (std::string(c.Name) == "a typed character") {
            continue; // typing over selected cells is refused (EditorInserts)
        }
        TCellRange t;
        const std::string start = t.F.VDFBytes();
        t.DragOverCells(0, 1, 1, 2);
        ASSERT_EQ(t.F.Doc().FPartialSelectedItem, t.Table) << c.Name;
        c.Delete(*t.F.Editor);
        t.Settle();
        EXPECT_EQ(test::DumpGrid(*t.Table), "00|| / 10|| / 20|21|22") << c.Name;
        EXPECT_EQ(t.F.Doc().UndoList->Count(), 1) << c.Name;
        EXPECT_TRUE(t.F.Editor->GetModified()) << c.Name;
        const std::string end = t.F.VDFBytes();
        t.F.Editor->Undo();
        t.Settle();
        EXPECT_EQ(t.F.VDFBytes(), start) << c.Name;
        t.F.Editor->Redo();
        t.Settle();
        EXPECT_EQ(t.F.VDFBytes(), end) << c.Name;
    }
}

TEST(EditorDeleting, SelectedCellsOfAReadOnlyEditorStay) {
    TCellRange t;
    t.DragOverCells(0, 0, 0, 1);
    const std::string start = t.F.VDFBytes();
    t.F.Editor->SetReadOnly(true);
    test::TBeepCounter beeps;
    t.F.Editor->KeyPressForTesting(ui::VK_DELETE);
    t.F.Editor->DeleteSelection();
    EXPECT_EQ(t.F.VDFBytes(), start);
    EXPECT_GE(beeps.Count, 1);
}

} // namespace

// A selection from just after a table to the start of a paragraph's last item, its end taken as
// the end of the item before: the item left after the table went on continuing the line of
// what was deleted, a line no table can have (read back, it started one: the bytes changed).
TEST(EditorDeleting, RegressionTheItemLeftAfterATableStartsALine) {
    for (const TDeleteKeyCase &c : DeleteKeyCases) {
        test::TEditorFixture f({u"top"});
        f.Doc().AddItem(u"", TVDTableItemInfo::CreateEx(1, 1, &f.Doc()));
        f.Doc().AddNL(u"a", 0, 0);
        f.Doc().AddNL(u"b", 0, -1);
        f.Doc().AddNL(u"c", 0, -1);
        f.Editor->Format();
        const std::string start = f.VDFBytes();
        f.Select(1, f.Doc().GetOffsAfterItem(1), 4, 1);
        c.Delete(*f.Editor);
        ASSERT_GT(f.Doc().ItemCount(), 2) << c.Name;
        EXPECT_FALSE(f.Doc().GetItem(2)->GetSameAsPrev()) << c.Name << ": " << f.Text();
        const std::string end = f.VDFBytes();
        rtl::TMemoryStream in;
        in.WriteBuffer(end.data(), static_cast<int32_t>(end.size()));
        in.SetPosition(0);
        test::TEditorFixture read;
        ASSERT_TRUE(read.Editor->LoadVDFFromStream(in)) << c.Name;
        EXPECT_EQ(read.VDFBytes(), end) << c.Name;
        if (std::string(c.Name) != "a typed character") { // the typing is a step of its own
            f.ExpectOneUndoStepBackTo(start, c.Name);
        }
    }
}

using test::THiddenParaEditor;

// A selection from inside one paragraph into the line after a hidden run that starts the next,
// deleted, undone and redone: the shown text after the run goes back to the run's paragraph and
// layout, not to the first paragraph's style number. The undo of the line join gave it the
// paragraph of the item before it, which until the hidden run came back was the first's.
TEST(EditorDeleting, UndoingASelectionIntoTheTextAfterAHiddenParagraphStartGivesItsParagraphBack) {
    const TDeleteKeyCase keys[] = {
        {"Delete", [](TViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_DELETE); }},
        {"Backspace", [](TViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_BACK); }},
        {"Cut", [](TViziVoduEdit &e) { e.KeyPressForTesting('X', {ui::ssCtrl}); }},
        {"a typed character", [](TViziVoduEdit &e) { e.KeyPressForTesting('Q'); }},
        {"Enter", [](TViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_RETURN); }},
    };
    struct TEnd {
        const char *Name;
        int32_t ItemNo, Offs;
    };
    const TEnd ends[] = {
        {"in the hidden run", 1, 2}, {"at the run's end", 1, 4}, {"in the text after it", 2, 3}};
    for (const char *document : {"(1)abc def¶(2){hid}|xyz uvw¶(3)end", "(0)abc¶(2){hid}|xyz↵(2)uvw",
                                 "(1)abc¶(2){hid}|xyz"}) {
        for (const TDeleteKeyCase &key : keys) {
            for (const TEnd &end : ends) {
                const std::string name =
                    std::string(key.Name) + ", the selection's end " + end.Name + " of " + document;
                THiddenParaEditor f(document);
                const std::string items = f.Items();
                const std::string layout = test::LayoutAndHeight(f.Doc());
                const int32_t steps = f.Doc().UndoList->Count();
                f.Select(0, 3, end.ItemNo, end.Offs);
                key.Delete(*f.Editor);
                const std::string edited = f.Items();
                const std::string editedLayout = f.LayoutAsWhole(name);
                while (f.Doc().UndoList->Count() > steps) {
                    f.Editor->Undo();
                }
                EXPECT_EQ(f.Items(), items) << name << " undone";
                EXPECT_EQ(f.LayoutAsWhole(name + " undone"), layout) << name << " undone";
                while (f.Doc().RedoList->Count() > 0) {
                    f.Editor->Redo();
                }
                EXPECT_EQ(f.Items(), edited) << name << " redone";
                EXPECT_EQ(f.LayoutAsWhole(name + " redone"), editedLayout) << name << " redone";
            }
        }
    }
}
