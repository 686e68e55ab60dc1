// The open cell's editor during the table's layout: a reformatting of the table lays out the
// editor's content too, so that the row fits what the editor shows.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

// Cell (1, 1) of the inner table opened inside the outer cell, or of the outer table.
TVDTableInplaceEdit *OpenCell11(test::TNestedCells &t, bool nested) {
    if (nested) {
        return t.OpenInner(1, 1);
    }
    t.Table->EditCell(1, 1);
    t.Settle();
    int32_t row = -1, col = -1;
    return t.Table->GetEditedCell(row, col);
}

struct TInplaceLayout : ::testing::Test, test::TInplaceFixture {
    TInplaceLayout() : TInplaceFixture(1, 1) {}
    int32_t RowHeight() { return Table->GetFormattingInfo().RowHeights.Get(0); }
};

} // namespace

// A larger font and a reformatting of the document at the same width: the editor's lines take
// the new font and the row grows to them, as it does with the cell closed.
TEST_F(TInplaceLayout, AReformattingAtTheSameWidthLaysOutTheOpenCellAgain) {
    Table->EditCell(0, 0);
    ASSERT_NE(Editor(), nullptr);
    TVDEditVDData &cell = Editor()->GetEditVDData();
    const int32_t width = Editor()->GetWidth();
    const int32_t smallHeight = cell.DocumentHeight;
    const int32_t smallRow = RowHeight();

    F.Style.GetTextStyles().GetItem(0).SetSize(30);
    F.Editor->Reformat();
    Settle();

    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->GetWidth(), width);
    EXPECT_GT(cell.DocumentHeight, smallHeight);
    const int32_t openRow = RowHeight();
    EXPECT_GT(openRow, smallRow);
    Table->CloseInplaceEditor(true);
    F.Editor->Format();
    EXPECT_EQ(RowHeight(), openRow);
}

// Text selected in the open cell takes a larger font: the table's document reformats around the
// grown cell and the editor stays open with the change. The document put back the selection it
// asked the open cell for as its own, which deselected the table and closed the editor in the
// middle of its own operation.
TEST_F(TInplaceLayout, AChangeThatGrowsTheOpenCellKeepsItsEditorOpen) {
    const int32_t large = F.Style.GetTextStyles().GetCount();
    F.Style.GetTextStyles().Add().SetUnicode(true);
    F.Style.GetTextStyles().GetItem(large).SetSize(30);
    Table->EditCell(0, 0);
    TVDTableInplaceEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    const int32_t smallRow = RowHeight();
    editor->SelectAll();

    editor->ApplyTextStyle(large);
    Settle();

    ASSERT_EQ(Editor(), editor);
    EXPECT_EQ(editor->GetEditVDData().GetItemStyle(0), large);
    EXPECT_GT(RowHeight(), smallRow);
    Table->CloseInplaceEditor(true);
    EXPECT_EQ(Table->GetCells(0, 0)->GetItemStyle(0), large);
}

// The editor closed with or without commit while the table stays in the document: the cell is
// laid out as a full formatting lays it out. Closing without commit took the way of a table
// being freed, hidden or read over, and left the cell with no lines (drawn blank, height 0).
TEST_F(TInplaceLayout, AClosedCellIsLaidOutWithOrWithoutCommit) {
    for (const bool commit : {true, false}) {
        for (const bool grown : {false, true}) {
            SCOPED_TRACE(std::string(commit ? "commit" : "no commit") + (grown ? ", grown" : ""));
            Reset(1, 1);
            Table->EditCell(0, 0);
            ASSERT_NE(Editor(), nullptr);
            if (grown) {
                Editor()->InsertText(u"more\nlines", false);
                Settle();
            }
            Table->CloseInplaceEditor(commit);
            Settle();
            ASSERT_EQ(Editor(), nullptr);
            TVDTableCellData &cell = *Table->GetCells(0, 0);
            const std::string closed = test::DumpDrawItems(cell);
            const int32_t row = RowHeight();
            F.Editor->Format();
            EXPECT_EQ(test::DumpDrawItems(cell), closed);
            EXPECT_EQ(RowHeight(), row);
            EXPECT_GT(cell.DocumentHeight, 0);
        }
    }
}

// An insertion that makes the open cell taller, in a cell of the main table or in a cell of a
// table nested in one, and then the editors closed with commit: the document is laid out as a
// full formatting lays it out.
TEST(TInplaceGrowingLayout, AnInsertionAndACommittedCloseLayOutAsAFullFormatting) {
    for (const bool nested : {false, true}) {
        for (const auto &insertion : test::GrowingInsertions()) {
            SCOPED_TRACE(std::string(insertion.Name) + (nested ? ", nested cell" : ", cell"));
            test::TNestedCells t;
            t.Table->EditCell(nested ? 0 : 1, nested ? 0 : 1);
            t.Settle();
            if (nested) {
                t.Inner().EditCell(1, 1);
                t.Settle();
            }
            int32_t row = -1, col = -1;
            TVDTableInplaceEdit *editor = (nested ? t.Inner() : *t.Table).GetEditedCell(row, col);
            ASSERT_NE(editor, nullptr);
            editor->TypeTextForTesting(u"x");
            insertion.Insert(*editor);
            t.Settle();
            t.Table->CloseInplaceEditor(true);
            t.Settle();
            ASSERT_EQ(t.Editor(), nullptr);
            const std::string partial = t.Layout();
            EXPECT_EQ(partial, t.FullLayout());
        }
    }
}

namespace {

// What a handler of the inner cell's editor does to leave that cell.
const struct {
    const char *Name;
    std::function<void(test::TNestedCells &, TVDTableInplaceEdit &inner)> Leave;
} InnerLeavings[] = {
    {"Tab", [](test::TNestedCells &, TVDTableInplaceEdit &e) { e.KeyPressForTesting(ui::VK_TAB); }},
    {"CloseInner",
     [](test::TNestedCells &t, TVDTableInplaceEdit &) { t.Inner().CloseInplaceEditor(true); }},
    {"EditAnotherInnerCell",
     [](test::TNestedCells &t, TVDTableInplaceEdit &) { t.Inner().EditCell(1, 0); }},
    {"CloseOuter",
     [](test::TNestedCells &t, TVDTableInplaceEdit &) { t.Table->CloseInplaceEditor(true); }},
};

// An edit of the inner cell that changes its height: growing ones at the caret, shrinking ones
// over the lines the cell was given first.
struct TResizingEdit {
    const char *Name;
    bool Shrinks;
    std::function<void(TCustomViziVoduEdit &)> Edit;
};

std::vector<TResizingEdit> ResizingEdits() {
    std::vector<TResizingEdit> edits;
    for (const auto &insertion : test::GrowingInsertions()) {
        edits.push_back({insertion.Name, false, insertion.Insert});
    }
    edits.push_back(
        {"Enter", false, [](TCustomViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_RETURN); }});
    edits.push_back({"Typing", false, [](TCustomViziVoduEdit &e) {
                         e.TypeTextForTesting(u"typed words that wrap in the narrow cell");
                     }});
    edits.push_back({"WideWord", false, [](TCustomViziVoduEdit &e) {
                         e.InsertText(u"widerthananyotherwordintheouterrow");
                     }});
    edits.push_back(
        {"Backspace", false, [](TCustomViziVoduEdit &e) { e.KeyPressForTesting(ui::VK_BACK); }});
    edits.push_back({"Delete", true, [](TCustomViziVoduEdit &e) { e.DeleteSelection(); }});
    edits.push_back({"Cut", true, [](TCustomViziVoduEdit &e) { e.CutDef(); }});
    return edits;
}

enum class TLeavingHandler { Change, CaretMove };

// The inner cell (0, 0) open in the outer one, holding several lines all selected when the edit
// is to shrink it.
TVDTableInplaceEdit *OpenInnerCell(test::TNestedCells &t, bool filled) {
    TVDTableInplaceEdit *inner = t.OpenInner(0, 0);
    if (inner) {
        inner->TypeTextForTesting(u"x");
        if (filled) {
            inner->InsertText(u"one\r\ntwo\r\nthree\r\nfour");
            t.Settle();
            inner->SelectAll();
        }
        t.Settle();
    }
    return inner;
}

} // namespace

// An edit that makes a nested open cell taller or lower, whose change or caret handler leaves
// the cell, with or without running the message loop (as a message box does): the inner table,
// the outer cell and the document are laid out as a full formatting lays them out.
TEST(TInplaceGrowingLayout, AResizingEditInANestedCellWhoseHandlerLeavesItIsLaidOut) {
    for (const TLeavingHandler handler : {TLeavingHandler::Change, TLeavingHandler::CaretMove}) {
        for (const bool loop : {false, true}) {
            for (const auto &leaving : InnerLeavings) {
                for (const auto &edit : ResizingEdits()) {
                    SCOPED_TRACE(std::string(edit.Name) + ", " + leaving.Name +
                                 (handler == TLeavingHandler::Change ? ", change" : ", caret") +
                                 (loop ? ", loop" : ""));
                    test::TNestedCells t;
                    TVDTableInplaceEdit *inner = OpenInnerCell(t, edit.Shrinks);
                    ASSERT_NE(inner, nullptr);
                    bool ran = false;
                    const ui::TNotifyEvent leave = [&t, &ran, &leaving, inner,
                                                    loop](rtl::TComponent *) {
                        if (!std::exchange(ran, true)) {
                            leaving.Leave(t, *inner);
                            if (loop) {
                                ui::Application->ProcessMessages();
                            }
                        }
                    };
                    (handler == TLeavingHandler::Change ? inner->OnChange : inner->OnCaretMove) =
                        leave;
                    edit.Edit(*inner);
                    t.Settle();
                    EXPECT_TRUE(ran);
                    const std::string partial = t.Layout();
                    EXPECT_EQ(partial, t.FullLayout());
                }
            }
        }
    }
}

// An operation of the inner table closes its open cell first, after typing grew it; the main
// editor's caret handler, run as the tables around are laid out again, deletes that cell's row
// or column, with or without running the message loop, with no undo or some. The operation goes on
// over a table that lives, and the layout is a full one's.
TEST(TInplaceGrowingLayout, AnInnerTableOperationWhoseCaretHandlerDeletesTheOpenCellGoesOn) {
    const struct {
        const char *Name;
        std::function<void(TVDTableItemInfo &)> Run;
    } operations[] = {
        {"InsertRowsBelow", [](TVDTableItemInfo &t) { t.InsertRowsBelow(1); }},
        {"InsertRowsAbove", [](TVDTableItemInfo &t) { t.InsertRowsAbove(1); }},
        {"InsertColsRight", [](TVDTableItemInfo &t) { t.InsertColsRight(1); }},
        {"DeleteRows", [](TVDTableItemInfo &t) { t.DeleteRows(1, 1, false); }},
        {"DeleteCols", [](TVDTableItemInfo &t) { t.DeleteCols(1, 1, false); }},
    };
    const struct {
        const char *Name;
        std::function<void(TVDTableItemInfo &)> Delete;
    } deletions[] = {
        {"its row", [](TVDTableItemInfo &t) { t.DeleteRows(0, 1, false); }},
        {"its column", [](TVDTableItemInfo &t) { t.DeleteCols(0, 1, false); }},
    };
    for (const auto &operation : operations) {
        for (const auto &deletion : deletions) {
            for (const bool loop : {false, true}) {
                for (const int32_t limit : {-1, 0}) {
                    SCOPED_TRACE(std::string(operation.Name) + ", the handler deletes " +
                                 deletion.Name + (loop ? ", loop" : "") + ", undo limit " +
                                 std::to_string(limit));
                    test::TNestedCells t;
                    t.F.Editor->SetUndoLimit(limit);
                    TVDTableInplaceEdit *inner = t.OpenInner(0, 0);
                    ASSERT_NE(inner, nullptr);
                    inner->TypeTextForTesting(u"x");
                    bool ran = false;
                    t.F.Editor->OnCaretMove = [&t, &ran, &deletion, loop](rtl::TComponent *) {
                        if (!std::exchange(ran, true)) {
                            deletion.Delete(t.Inner());
                            if (loop) {
                                ui::Application->ProcessMessages();
                            }
                        }
                    };
                    operation.Run(t.Inner());
                    t.Settle();
                    t.F.Editor->OnCaretMove = nullptr;
                    const std::string partial = t.Layout();
                    EXPECT_EQ(partial, t.FullLayout());
                }
            }
        }
    }
}

// Undo or redo in an open cell, of a word that widened its column, whose change or caret handler
// leaves the cell (found by the enumerator with a caret handler that clicks elsewhere): the
// tables and the document are laid out as a full formatting lays them out, in a cell of the
// main table and in a nested one.
TEST(TInplaceGrowingLayout, AnUndoOrRedoInAnOpenCellWhoseHandlerLeavesItIsLaidOut) {
    const struct {
        const char *Name;
        std::function<void(test::TNestedCells &, TVDTableInplaceEdit &, bool nested)> Leave;
    } leavings[] = {
        {"None", [](test::TNestedCells &, TVDTableInplaceEdit &, bool) {}},
        {"Tab", [](test::TNestedCells &, TVDTableInplaceEdit &e,
                   bool) { e.KeyPressForTesting(ui::VK_TAB); }},
        {"Close", [](test::TNestedCells &t, TVDTableInplaceEdit &,
                     bool nested) { (nested ? t.Inner() : *t.Table).CloseInplaceEditor(true); }},
        {"EditAnotherCell", [](test::TNestedCells &t, TVDTableInplaceEdit &,
                               bool nested) { (nested ? t.Inner() : *t.Table).EditCell(1, 0); }},
        {"CloseOuter", [](test::TNestedCells &t, TVDTableInplaceEdit &,
                          bool) { t.Table->CloseInplaceEditor(true); }},
    };
    for (const bool nested : {false, true}) {
        for (const bool wide : {false, true}) {
            for (const bool redo : {false, true}) {
                for (const TLeavingHandler handler :
                     {TLeavingHandler::Change, TLeavingHandler::CaretMove}) {
                    for (const bool loop : {false, true}) {
                        for (const auto &leaving : leavings) {
                            SCOPED_TRACE(
                                std::string(redo ? "Redo, " : "Undo, ") + leaving.Name +
                                (handler == TLeavingHandler::Change ? ", change" : ", caret") +
                                (loop ? ", loop" : "") + (nested ? ", nested" : "") +
                                (wide ? ", wide" : ""));
                            test::TNestedCells t;
                            TVDTableInplaceEdit *editor = OpenCell11(t, nested);
                            ASSERT_NE(editor, nullptr);
                            editor->InsertText(wide ? u"widerthananyotherwordintheouterrow"
                                                    : u"a word");
                            t.Settle();
                            if (redo) {
                                editor->Undo();
                                t.Settle();
                            }
                            bool ran = false;
                            const ui::TNotifyEvent leave = [&, editor](rtl::TComponent *) {
                                if (!std::exchange(ran, true)) {
                                    leaving.Leave(t, *editor, nested);
                                    if (loop) {
                                        ui::Application->ProcessMessages();
                                    }
                                }
                            };
                            (handler == TLeavingHandler::Change ? editor->OnChange
                                                                : editor->OnCaretMove) = leave;
                            if (redo) {
                                editor->Redo();
                            } else {
                                editor->Undo();
                            }
                            t.Settle();
                            t.Table->CloseInplaceEditor(true);
                            t.Settle();
                            const std::string partial = t.Layout();
                            EXPECT_EQ(partial, t.FullLayout());
                        }
                    }
                }
            }
        }
    }
}

namespace {

const char16_t WideWord[] = u"widerthananyotherwordintheouterrow";

// A call of an application on an open cell's content that lays it out again and reports no
// change. Prepare, when given, runs first with its change reported; it gives the control it
// inserted.
struct TUnreportedLayout {
    const char *Name;
    std::function<ui::TControl *(TVDTableInplaceEdit &cell)> Prepare;
    std::function<void(TViziVoduEdit &main, TVDTableInplaceEdit &cell, ui::TControl *control)> Run;
};

// A control of 30 x 12 inserted at the caret.
ui::TControl *InsertPanel(TVDTableInplaceEdit &e) {
    auto panel = std::make_unique<ui::TPanel>(nullptr);
    panel->SetBounds(0, 0, 30, 12);
    ui::TControl *control = panel.get();
    return e.InsertControl("c", std::move(panel), vdvaBaseline) ? control : nullptr;
}

const TUnreportedLayout UnreportedLayouts[] = {
    {"EndItemModify", nullptr,
     [](TViziVoduEdit &, TVDTableInplaceEdit &e, ui::TControl *) {
         int32_t modify = 0;
         e.BeginItemModify(0, modify);
         e.GetEditVDData().SetItemTextW(0, WideWord);
         e.EndItemModify(0, modify);
     }},
    {"EndCurrentItemModify", nullptr,
     [](TViziVoduEdit &main, TVDTableInplaceEdit &e, ui::TControl *) {
         int32_t modify = 0;
         main.BeginCurrentItemModify(modify);
         e.GetEditVDData().SetItemTextW(e.GetEditVDData().GetCurItemNo(), WideWord);
         main.EndCurrentItemModify(modify);
     }},
    {"document's EndItemModify", nullptr,
     [](TViziVoduEdit &, TVDTableInplaceEdit &e, ui::TControl *) {
         TVDEditVDData &doc = e.GetEditVDData();
         int32_t modify = 0;
         doc.BeginItemModify(0, modify);
         doc.SetItemTextW(0, WideWord);
         doc.EndItemModify(0, modify);
     }},
    {"document's EndItemModifyEx", nullptr,
     [](TViziVoduEdit &, TVDTableInplaceEdit &e, ui::TControl *) {
         TVDEditVDData &doc = e.GetEditVDData();
         int32_t modify = 0;
         doc.BeginItemModify(0, modify);
         doc.SetItemTextW(0, WideWord);
         doc.EndItemModifyEx(0, modify, 0, 0, 0, 0);
     }},
    {"AdjustControlPlacement2", InsertPanel,
     [](TViziVoduEdit &main, TVDTableInplaceEdit &, ui::TControl *control) {
         ASSERT_NE(control, nullptr);
         control->SetWidth(400);
         main.AdjustControlPlacement2(control);
     }},
    {"document's ResizeControl", InsertPanel,
     [](TViziVoduEdit &, TVDTableInplaceEdit &e, ui::TControl *control) {
         TVDEditVDData &doc = e.GetEditVDData();
         const int32_t itemNo = doc.FindControlItemNo(control);
         ASSERT_GE(itemNo, 0);
         doc.ResizeControl(itemNo, 400, 12, true);
     }},
};

// The boxes of the cells of data's tables, nested ones too (an open cell's own lines are its
// editor's, laid out for its margins: only the tables in it count).
void CellBoxes(TCustomVDData &data, std::string &out) {
    for (int32_t i = 0; i < data.ItemCount(); ++i) {
        auto *t = dynamic_cast<TVDTableItemInfo *>(data.GetItem(i));
        for (int32_t r = 0; t && r < t->GetRowCount(); ++r) {
            for (int32_t c = 0; c < t->GetColCount(); ++c) {
                if (TVDTableCellData *cell = t->GetCells(r, c)) {
                    out += " [" + std::to_string(cell->GetLeft()) + "," +
                           std::to_string(cell->GetTop()) + " " +
                           std::to_string(cell->GetBoxWidth()) + "x" +
                           std::to_string(cell->GetBoxHeight()) + "]";
                    CellBoxes(*cell->GetVDData(), out);
                }
            }
        }
    }
}

// The document's layout with its table's rows and columns and every cell's box.
std::string LayoutWithCells(test::TNestedCells &t) {
    std::string cells;
    CellBoxes(t.F.Doc(), cells);
    return t.Layout() + cells;
}

} // namespace

// A call on an open cell's content that lays it out again and reports no change (the bracket
// around a change of an item's size, by the editor or its document; a control that grew by
// itself placed again; a control resized by the document), in a cell of the main table and in
// a nested one: while the cell stays open the tables and the document are laid out as a full
// formatting lays them out, and no editor reports a change. The table kept the layout of the
// cell's old content until the next reported change.
TEST(TInplaceGrowingLayout, AnUnreportedLayoutOfAnOpenCellLaysTheTablesAroundOut) {
    for (const bool nested : {false, true}) {
        for (const auto &op : UnreportedLayouts) {
            SCOPED_TRACE(std::string(op.Name) + (nested ? ", nested cell" : ", cell"));
            test::TNestedCells t;
            TVDTableInplaceEdit *editor = OpenCell11(t, nested);
            ASSERT_NE(editor, nullptr);
            ui::TControl *control = op.Prepare ? op.Prepare(*editor) : nullptr;
            t.Settle();
            int32_t changes = 0;
            const ui::TNotifyEvent count = [&changes](rtl::TComponent *) { ++changes; };
            t.F.Editor->OnChange = count;
            int32_t row = -1, col = -1;
            if (TVDTableInplaceEdit *outer = t.Table->GetEditedCell(row, col)) {
                outer->OnChange = count;
            }
            editor->OnChange = count;
            op.Run(*t.F.Editor, *editor, control);
            t.Settle();
            EXPECT_EQ(changes, 0);
            const std::string partial = LayoutWithCells(t);
            t.F.Editor->Format();
            EXPECT_EQ(partial, LayoutWithCells(t));
        }
    }
}
