// Items moved between documents or to another place of one document, tables among them: the
// lists of markers, sequences and notes end in document order, holding exactly the items there.
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Classes.h"
#include "platform/ui/Application.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Messages.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace vizivodu;

namespace {

// Builds one list paragraph from two items: the marker has paragraph number 0 and so starts a
// paragraph, while the text has -1 and goes on in it. On an empty document the marker is therefore
// item 0 and the text item 1, which is why the fixtures put the caret at (1, 1) to stand after
// "a".
void AddListItem(TCustomVDData &doc, const char16_t *text) {
    auto marker = std::make_unique<TVDMarkerItemInfo>(&doc, 0, 0, 1, false);
    marker->ParaNo = 0;
    doc.AddItem(u"", std::move(marker));
    doc.AddNL(text, 0, -1);
}

// The paragraph number -1 keeps the number on the line of the item before it, so this has to
// follow a call that has already started a paragraph.
void AddSequenceItem(TCustomVDData &doc) {
    auto seq = std::make_unique<TVDSeqItemInfo>(&doc, u"fig", vdseqDecimal, 0, 0, false);
    seq->ParaNo = -1;
    doc.AddItem(u"", std::move(seq));
}

// "a" as a list item; a 2 x 2 table whose cell (0, 0) is a list item with a sequence number and
// a footnote, cell (0, 1) a list item, cell (1, 0) a table of one row whose cells are list items
// with a footnote and a sidenote, cell (1, 1) a list item; "g" as a list item with a sequence
// number.
void FillWithNestedLists(TCustomVDData &doc) {
    // Called on an empty document, this gives six top-level items: marker 0, "a" 1, the table 2,
    // marker 3, "g" 4 and the sequence number 5. The cases below count on these indexes, so an
    // item added or taken away here shifts their selections and carets.
    AddListItem(doc, u"a");
    auto table = std::make_unique<TVDTableItemInfo>(2, 2, &doc);
    TCustomVDData &c00 = *table->GetCells(0, 0);
    // The cell is emptied before it is filled, so that the marker is its first item whatever a new
    // cell starts with.
    c00.Clear();
    AddListItem(c00, u"b");
    AddSequenceItem(c00);
    test::AddNote<TVDFootnoteItemInfo>(
        c00, [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"note b", 0, 0); });
    TCustomVDData &c01 = *table->GetCells(0, 1);
    c01.Clear();
    AddListItem(c01, u"c");
    TCustomVDData &c10 = *table->GetCells(1, 0);
    c10.Clear();
    auto inner = std::make_unique<TVDTableItemInfo>(1, 2, &c10);
    TCustomVDData &i0 = *inner->GetCells(0, 0);
    i0.Clear();
    AddListItem(i0, u"d");
    test::AddNote<TVDFootnoteItemInfo>(
        i0, [](TVDFootnoteItemInfo &n) { n.GetDocument().AddNL(u"note d", 0, 0); });
    TCustomVDData &i1 = *inner->GetCells(0, 1);
    i1.Clear();
    AddListItem(i1, u"e");
    test::AddNote<TVDSidenoteItemInfo>(
        i1, [](TVDSidenoteItemInfo &n) { n.GetDocument().AddNL(u"side e", 0, 0); });
    inner->ParaNo = 0;
    // Both tables are filled before they are handed over, so their nested markers, numbers and
    // notes arrive with the table item. The move also empties the pointer, so the paragraph number
    // has to be set before it.
    c10.AddItem(u"", std::move(inner));
    TCustomVDData &c11 = *table->GetCells(1, 1);
    c11.Clear();
    AddListItem(c11, u"f");
    table->ParaNo = 0;
    doc.AddItem(u"", std::move(table));
    AddListItem(doc, u"g");
    AddSequenceItem(doc);
}

struct TListsFixture : test::TEditFixture {
    TListsFixture() {
        // The markers name list style 0, so one has to exist before the document is filled and
        // laid out.
        if (Style.GetListStyles().GetCount() == 0) {
            Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
        }
        Doc().Clear();
        FillWithNestedLists(Doc());
        Format();
        SetCaret(1, 1);
    }
    // Looks the table up at each call, so a case that has undone or redone an edit does not go on
    // with a reference to a table that was replaced. The document must hold a table, since the
    // result is dereferenced unchecked.
    TVDTableItemInfo &Table() { return *test::FirstTableIn(Doc()); }
};

struct TListMoveCase {
    const char *Name;
    std::function<void(TListsFixture &)> Move;
};

// The first case moves nothing and so checks the filled fixture alone. Documents made inside a
// case are gone when it returns, so their own lists are checked within the case and those of the
// target afterwards, when nothing of the source is left to lean on.
const TListMoveCase ListMoveCases[] = {
    {"nothing", [](TListsFixture &) {}},
    {"a scratch document drained",
     [](TListsFixture &f) {
         test::TTestDocument scratch(&f.Style);
         FillWithNestedLists(scratch);
         f.Doc().DrainFrom(&scratch);
         EXPECT_TRUE(test::ListsMatchDocument(scratch)) << "the victim";
     }},
    {"a scratch editor's document drained",
     [](TListsFixture &f) {
         TListsFixture scratch;
         f.Doc().DrainFrom(&scratch.Doc());
         EXPECT_TRUE(test::ListsMatchDocument(scratch.Doc())) << "the victim";
     }},
    {"a scratch document drained, the target cleared and the scratch numbered again",
     [](TListsFixture &f) {
         test::TTestDocument scratch(&f.Style);
         FillWithNestedLists(scratch);
         f.Doc().DrainFrom(&scratch);
         // Clearing the target disposes of the items that came from the scratch document. Had the
         // scratch kept any of them in its lists, the marker added to it below would be numbered
         // among items that no longer exist.
         f.Doc().Clear();
         FillWithNestedLists(f.Doc());
         AddListItem(scratch, u"again");
         EXPECT_TRUE(test::ListsMatchDocument(scratch)) << "the victim";
     }},
    {"a cell of another document drained",
     [](TListsFixture &f) {
         TListsFixture other;
         // Only one cell is emptied, but the whole of the other document is checked, because the
         // items of its remaining cells have to stay listed in their order.
         f.Doc().DrainFrom(other.Table().GetCells(0, 0));
         EXPECT_TRUE(test::ListsMatchDocument(other.Doc())) << "the victim's document";
     }},
    {"a cell drained into its document",
     [](TListsFixture &f) { f.Doc().DrainFrom(f.Table().GetCells(0, 0)); }},
    {"a cell holding a table drained into its document",
     [](TListsFixture &f) { f.Doc().DrainFrom(f.Table().GetCells(1, 0)); }},
    {"a scratch document appended",
     [](TListsFixture &f) {
         TListsFixture scratch;
         f.Doc().AppendFrom(scratch.Doc());
     }},
    {"the document appended to itself", [](TListsFixture &f) { f.Doc().AppendFrom(f.Doc()); }},
    {"native bytes inserted",
     [](TListsFixture &f) {
         TListsFixture scratch;
         const std::string bytes = scratch.VDFBytes();
         rtl::TMemoryStream stream;
         stream.Write(bytes.data(), int32_t(bytes.size()));
         // Writing leaves the position at the end of the stream, so it goes back to the start for
         // the insertion to read the bytes.
         stream.SetPosition(0);
         uint32_t color = 0;
         // A failed assertion returns from this lambda only; the test body still goes on to check
         // the lists.
         ASSERT_TRUE(f.Doc().InsertVDFFromStream(stream, 1, color, nullptr, nullptr, false));
     }},
    {"cells merged", [](TListsFixture &f) { f.Table().MergeCells(0, 0, 2, 2, false); }},
    {"a column merged", [](TListsFixture &f) { f.Table().MergeCells(0, 0, 1, 2, false); }},
    {"a column merged and undone",
     [](TListsFixture &f) {
         // The third argument counts columns and the fourth rows, so this joins cell (0, 0) with
         // cell (1, 0) below it. Document order goes through the cells row by row: b, c, d, e, f
         // before the merge, and b, d, e, c, f once the nested table stands in the first cell, so
         // the lists have to be reordered and not just kept.
         f.Table().MergeCells(0, 0, 1, 2, false);
         f.Format();
         f.UndoAll();
     }},
    {"a column merged, undone and redone",
     [](TListsFixture &f) {
         f.Table().MergeCells(0, 0, 1, 2, false);
         f.Format();
         f.UndoAll();
         f.Format();
         f.RedoAll();
     }},
    {"a column merged and unmerged",
     [](TListsFixture &f) {
         f.Table().MergeCells(0, 0, 1, 2, false);
         f.Format();
         f.Table().UnmergeCells(0, 0, 1, 2, true, true);
     }},
    {"a column merged and split into rows",
     [](TListsFixture &f) {
         f.Table().MergeCells(0, 0, 1, 2, false);
         f.Format();
         // The split works on the selected cells, so the merged cell is selected first, by its top
         // left corner.
         f.Table().Select(0, 0, 0, 0);
         f.Table().SplitSelectedCellsHorizontally(2);
     }},
    {"a row merged and split into columns, undone",
     [](TListsFixture &f) {
         f.Table().MergeCells(1, 0, 2, 1, false);
         f.Format();
         f.Table().Select(1, 0, 0, 0);
         f.Table().SplitSelectedCellsVertically(3);
         f.Format();
         f.UndoAll();
     }},
    {"a row inserted by copy", [](TListsFixture &f) { f.Table().InsertRows(1, 1, 1, false); }},
    {"a column inserted by copy", [](TListsFixture &f) { f.Table().InsertCols(1, 1, 0, false); }},
    {"a row deleted", [](TListsFixture &f) { f.Table().DeleteRows(0, 1, false); }},
    {"a column deleted and undone",
     [](TListsFixture &f) {
         // Column 0 holds b, d and e, which stand on both sides of c in document order, so undo
         // has to put them back at two separate places of the lists.
         f.Table().DeleteCols(0, 1, false);
         f.Format();
         f.UndoAll();
     }},
};

class ListsFollowMovedItems : public ::testing::TestWithParam<TListMoveCase> {};

// The same content in an editor control, the caret at the end of "a".
struct TEditorLists : test::TEditorFixture {
    TEditorLists() {
        Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
        Doc().Clear();
        FillWithNestedLists(Doc());
        Editor->Format();
        SetCaret(1, 1);
    }
};

std::string ScratchDocumentBytes(bool rtf) {
    TEditorLists scratch;
    TVDMemoryStream stream;
    if (rtf) {
        EXPECT_TRUE(scratch.Editor->SaveRTFToStream(stream, false));
    } else {
        EXPECT_TRUE(scratch.Editor->SaveVDFToStream(stream, false));
    }
    // The bytes are copied with their explicit length, as they may contain zeros, and before the
    // stream that owns the memory goes away.
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       size_t(stream.GetSize()));
}

void InsertScratchAtCaret(TEditorLists &f, bool rtf) {
    const std::string bytes = ScratchDocumentBytes(rtf);
    TVDMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    if (rtf) {
        EXPECT_TRUE(f.Editor->InsertRTFFromStreamEd(stream));
    } else {
        EXPECT_TRUE(f.Editor->InsertVDFFromStreamEd(stream));
    }
}

struct TEditorListMoveCase {
    const char *Name;
    std::function<void(TEditorLists &)> Move;
};

const TEditorListMoveCase EditorListMoveCases[] = {
    {"native bytes inserted at the caret", [](TEditorLists &f) { InsertScratchAtCaret(f, false); }},
    {"RTF inserted at the caret", [](TEditorLists &f) { InsertScratchAtCaret(f, true); }},
    {"everything copied and pasted at the caret",
     [](TEditorLists &f) {
         f.Editor->SelectAll();
         f.Editor->KeyPressForTesting('C', {ui::ssCtrl});
         // Setting the caret drops the selection; otherwise the paste would replace everything
         // that was copied instead of adding to it.
         f.SetCaret(1, 1);
         f.Editor->KeyPressForTesting('V', {ui::ssCtrl});
     }},
    {"the table cut and pasted at the end",
     [](TEditorLists &f) {
         f.Select(1, 1, 3, 0);
         f.Editor->KeyPressForTesting('X', {ui::ssCtrl});
         // The last index is read after the cut, which has made the document shorter.
         f.SetCaret(f.Doc().ItemCount() - 1, 0);
         f.Editor->KeyPressForTesting('V', {ui::ssCtrl});
     }},
    {"the table dragged to the end",
     [](TEditorLists &f) {
         // The selection starts before "a" and not after it, so that the press below, a few pixels
         // into that text, lands on selected content and can begin a drag.
         f.Select(1, 0, 3, 0);
         int32_t left = 0, top = 0;
         f.Editor->GetItemClientCoords(1, left, top);
         const gfx::TPoint from{left + 3, top + 5};
         const int32_t last = f.Doc().ItemCount() - 1;
         f.Editor->GetItemClientCoords(last, left, top);
         const gfx::TPoint to{left + 1, top + 5};
         // The replacement loop holds references to locals of this case, among them the drop
         // point, so it has to be removed before the case returns.
         ui::SetDragLoopForTesting([&](ui::TControl &, ui::TDataObject &data, uint32_t okEffects) {
             return ui::DragOverControlForTesting(*f.Editor, data, to, {}, okEffects, true);
         });
         f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(from.X, from.Y));
         f.Editor->Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON,
                           ui::MakeLParam(from.X + 30, from.Y + 30));
         // Work that the mouse move has posted runs here, while the button is still down.
         ui::ProcessPostedMessagesForTesting();
         f.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(from.X + 30, from.Y + 30));
         ui::SetDragLoopForTesting(nullptr);
     }},
};

class EditorListsFollowMovedItems : public ::testing::TestWithParam<TEditorListMoveCase> {};

} // namespace

TEST_P(EditorListsFollowMovedItems, InDocumentOrderThroughUndoAndRedo) {
    TEditorLists f;
    ASSERT_TRUE(test::ListsMatchDocument(f.Doc())) << "before";
    const std::string start = f.VDFBytes();
    GetParam().Move(f);
    const std::string moved = f.VDFBytes();
    // Guards against a case that does nothing, for which the comparisons after undo and redo would
    // prove nothing.
    EXPECT_NE(moved, start);
    EXPECT_TRUE(test::ListsMatchDocument(f.Doc())) << "moved";
    // The second round undoes edits that have themselves been redone, so records rebuilt by a redo
    // are tried as well.
    for (int i = 0; i < 2; ++i) {
        // Undo goes on until nothing is left, so the bytes can match the start only if filling the
        // fixture left no undo record of its own.
        while (f.Editor->UndoAction() != vdutNone) {
            f.Editor->Undo();
        }
        EXPECT_EQ(f.VDFBytes(), start);
        EXPECT_TRUE(test::ListsMatchDocument(f.Doc())) << "undone " << i;
        while (f.Editor->RedoAction() != vdutNone) {
            f.Editor->Redo();
        }
        EXPECT_EQ(f.VDFBytes(), moved);
        EXPECT_TRUE(test::ListsMatchDocument(f.Doc())) << "redone " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorListsFollowMovedItems,
                         ::testing::ValuesIn(EditorListMoveCases),
                         [](const auto &info) { return wbtest::CaseName(info.param.Name); });

TEST_P(ListsFollowMovedItems, InDocumentOrder) {
    TListsFixture f;
    ASSERT_TRUE(test::ListsMatchDocument(f.Doc())) << "before";
    GetParam().Move(f);
    EXPECT_TRUE(test::ListsMatchDocument(f.Doc()));
    // Formatting comes after the check, so the lists are seen just as the move left them; the
    // layout then only has to get through the moved items.
    f.Format();
}

// Test names may hold only letters, digits and underscores, so the descriptive case names are
// converted; they have to stay distinct afterwards.
INSTANTIATE_TEST_SUITE_P(Cases, ListsFollowMovedItems, ::testing::ValuesIn(ListMoveCases),
                         [](const auto &info) { return wbtest::CaseName(info.param.Name); });
