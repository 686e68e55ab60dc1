// Dragging the editor's selection onto a table's cell: a closed cell opens and takes the drop,
// as an open one does; every drop that is refused (onto the selection itself, a protected
// place, a cell the application or the table keeps closed, a read-only editor, a change or drag
// handler that refuses, a drag cancelled) leaves the document, its modified flag and its undo
// list as they were.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/DragDrop.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// A heading, "plain " and a bold "word" in one paragraph, a 2 x 2 table ("00" .. "11") and a
// protected "after".
struct TScene {
    test::TEditorFixture F;
    TVDTableItemInfo *Table = nullptr;
    std::string Start;

    TScene() {
        TVDStyle &style = F.Style;
        const int32_t bold = style.GetTextStyles().GetCount();
        TFontInfo &b = style.GetTextStyles().Add();
        b.SetUnicode(true);
        b.SetStyle(gfx::TFontStyles{gfx::fsBold});
        const int32_t locked = style.GetTextStyles().GetCount();
        TFontInfo &l = style.GetTextStyles().Add();
        l.SetUnicode(true);
        l.SetProtection({vdprModifyProtect});
        const int32_t heading = style.GetParaStyles().GetCount();
        style.GetParaStyles().Add().SetLeftIndent(20);
        TVDEditVDData &doc = F.Doc();
        doc.Clear();
        doc.AddNL(u"Heading", 0, heading);
        doc.AddNL(u"plain ", 0, 0);
        doc.AddNL(u"word", bold, -1);
        auto table = TVDTableItemInfo::CreateEx(2, 2, &doc);
        test::FillWithPositions(*table);
        Table = table.get();
        doc.AddItem(u"", std::move(table));
        doc.AddNL(u"after", locked, 0);
        F.Editor->Format();
        doc.UndoList->Clear();
        F.Select(2, 1, 2, 5);
        Start = F.VDFBytes();
    }
    void UndoAll() {
        while (F.Editor->UndoAction() != vdutNone) {
            F.Editor->Undo();
            test::TInplaceFixture::Settle();
        }
    }
    ~TScene() { ui::SetDragLoopForTesting(nullptr); }

    // Laid out again after a handler's change, the document is whole and nothing escaped.
    void ExpectWhole(const wbtest::TApplicationErrors &errors) {
        F.Editor->Format();
        EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
        EXPECT_EQ(errors.Messages, "");
    }

    gfx::TPoint ItemPoint(int32_t itemNo, int32_t dx) {
        int32_t left = 0, top = 0;
        F.Editor->GetItemClientCoords(itemNo, left, top);
        return {left + dx, top + 5};
    }
    // The middle of a cell's box in the main control's client coordinates.
    gfx::TPoint CellPoint(int32_t row, int32_t col) {
        int32_t left = 0, top = 0;
        F.Editor->GetItemClientCoords(3, left, top);
        const TVDTableCellData &cell = *Table->GetCells(row, col);
        return {left + cell.GetLeft() + cell.GetBoxWidth() / 2,
                top + cell.GetTop() + cell.GetBoxHeight() / 2};
    }
    std::string Cell(int32_t row, int32_t col) {
        return test::CellText(*Table->GetCells(row, col)->GetVDData());
    }
    // Cell (0, 0) opened with its text selected; from is set to a point of its first item.
    TVDTableInplaceEdit *OpenFirstCellSelected(gfx::TPoint &from) {
        Table->EditCell(0, 0);
        test::TInplaceFixture::Settle();
        int32_t row = -1, col = -1;
        TVDTableInplaceEdit *open = Table->GetEditedCell(row, col);
        if (open) {
            open->SelectAll();
            int32_t left = 0, top = 0;
            open->GetEditVDData().GetItemClientCoords(0, left, top);
            from = {left + 5, top + 5};
        }
        return open;
    }
    // The selected word pressed in control and dragged: the drag loop drops it at target of
    // the main control (or leaves there, without drop); returns the drop's effect.
    uint32_t Drag(ui::TControl &control, gfx::TPoint from, gfx::TPoint target, bool drop) {
        uint32_t effect = 99;
        ui::SetDragLoopForTesting([&](ui::TControl &, ui::TDataObject &data, uint32_t ok) {
            effect = ui::DragOverControlForTesting(*F.Editor, data, target, {}, ok, drop);
            // A drag cancelled with Esc ends the loop without an effect.
            return effect = drop ? effect : ui::DROPEFFECT_NONE;
        });
        control.Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(from.X, from.Y));
        control.Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, ui::MakeLParam(from.X + 30, from.Y + 30));
        test::TInplaceFixture::Settle();
        F.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(from.X + 30, from.Y + 30));
        test::TInplaceFixture::Settle();
        return effect;
    }
};

struct TCellDrop : ::testing::Test, TScene {};

} // namespace

// The drop used to delete the moved word first and only then find that the document at the
// drop place takes no change: a closed cell's never does, so the word's run was rewritten
// outside any undo step and the document marked modified.
TEST_F(TCellDrop, ARefusedDropChangesNothing) {
    const struct {
        const char *Name;
        std::function<void(TScene &)> Prepare;
        std::function<gfx::TPoint(TScene &)> Target;
        bool Drop;
    } cases[] = {
        {"onto the selection itself", [](TScene &) {}, [](TScene &t) { return t.ItemPoint(2, 15); },
         true},
        {"onto a protected place", [](TScene &) {}, [](TScene &t) { return t.ItemPoint(4, 25); },
         true},
        {"onto a cell the application keeps closed",
         [](TScene &t) {
             t.Table->OnCellEditing = [](TVDTableItemInfo &, int32_t, int32_t, bool, bool &allow) {
                 allow = false;
             };
         },
         [](TScene &t) { return t.CellPoint(1, 1); }, true},
        {"onto a cell of a table that lets none be edited",
         [](TScene &t) {
             t.Table->SetTableOptions(t.Table->GetTableOptions() - TVDTableOptions{vdtoEditing});
         },
         [](TScene &t) { return t.CellPoint(1, 1); }, true},
        {"onto a cell, the change handler refusing",
         [](TScene &t) {
             t.F.Editor->OnChanging = [](TCustomViziVoduEdit *, bool &allow) { allow = false; };
         },
         [](TScene &t) { return t.CellPoint(1, 1); }, true},
        {"onto a paragraph, the change handler refusing",
         [](TScene &t) {
             t.F.Editor->OnChanging = [](TCustomViziVoduEdit *, bool &allow) { allow = false; };
         },
         [](TScene &t) { return t.ItemPoint(0, 25); }, true},
        {"onto a cell in a read-only editor", [](TScene &t) { t.F.Editor->SetReadOnly(true); },
         [](TScene &t) { return t.CellPoint(1, 1); }, true},
        {"onto a cell, the drag-enter handler refusing",
         [](TScene &t) {
             t.F.Editor->OnOleDragEnter = [](TCustomViziVodu *, ui::TDataObject &, ui::TShiftState,
                                             int32_t, int32_t, TVDOleDropEffects,
                                             TVDOleDropEffect &effect) { effect = vddeNone; };
         },
         [](TScene &t) { return t.CellPoint(1, 1); }, true},
        {"onto a cell, cancelled with Esc", [](TScene &) {},
         [](TScene &t) { return t.CellPoint(1, 1); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TScene t;
        c.Prepare(t);
        t.Start = t.F.VDFBytes();
        const uint32_t effect = t.Drag(*t.F.Editor, t.ItemPoint(2, 15), c.Target(t), c.Drop);
        EXPECT_EQ(effect, ui::DROPEFFECT_NONE);
        EXPECT_EQ(t.F.VDFBytes(), t.Start);
        EXPECT_FALSE(t.F.Editor->GetModified());
        EXPECT_EQ(t.F.Editor->UndoAction(), vdutNone);
        EXPECT_EQ(t.F.Doc().UndoList->Count(), 0);
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    }
}

// A drop onto a closed cell opens it at the drop place, as a click would, and the moved word
// comes back with one undo.
TEST_F(TCellDrop, AWordDroppedOntoAClosedCellMovesIntoIt) {
    EXPECT_EQ(Drag(*F.Editor, ItemPoint(2, 15), CellPoint(1, 1), true), ui::DROPEFFECT_MOVE);
    EXPECT_EQ(F.Text(), "Heading¶plain ¶[pic]¶after");
    EXPECT_EQ(Cell(1, 1), "11word");
    int32_t row = -1, col = -1;
    ASSERT_NE(Table->GetEditedCell(row, col), nullptr);
    EXPECT_EQ(row * 10 + col, 11);
    EXPECT_TRUE(F.Editor->GetModified());
    UndoAll();
    EXPECT_EQ(F.VDFBytes(), Start);
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}

// Out of an open cell the text moves into another, closed, cell or into the main document's
// text; the open cell closes, and undo brings the text back.
TEST_F(TCellDrop, TextDraggedOutOfAnOpenCellMoves) {
    const struct {
        const char *Name;
        std::function<gfx::TPoint(TScene &)> Target;
        const char *Text;
        const char *Cell11;
    } cases[] = {
        {"into another cell", [](TScene &t) { return t.CellPoint(1, 1); },
         "Heading¶plain |word¶[pic]¶after", "1100"},
        {"into the main document", [](TScene &t) { return t.ItemPoint(1, 21); },
         "Heading¶pl00ain |word¶[pic]¶after", "11"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TScene t;
        gfx::TPoint from;
        TVDTableInplaceEdit *open = t.OpenFirstCellSelected(from);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(t.Drag(*open, from, c.Target(t), true), ui::DROPEFFECT_MOVE);
        EXPECT_EQ(t.Cell(0, 0), "");
        EXPECT_EQ(t.Cell(1, 1), c.Cell11);
        EXPECT_EQ(t.F.Text(), c.Text);
        t.UndoAll();
        EXPECT_EQ(t.Cell(0, 0), "00");
        EXPECT_EQ(t.Cell(1, 1), "11");
        EXPECT_EQ(t.F.Text(), "Heading¶plain |word¶[pic]¶after");
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    }
}

// Every move past the drag threshold used to post a drag of its own: two moves before the first
// drag ran made two drags of one gesture, the second dropping what the first had dropped (in the
// cell the first opened) again, so the one gesture reported its change twice.
TEST_F(TCellDrop, OneGestureMakesOneDragAndOneReport) {
    const struct {
        const char *Name;
        bool FromCell; // else the selected word of the main document
        std::function<gfx::TPoint(TScene &)> Target;
        bool ReleaseFirst; // the release comes before the drag's message runs
    } cases[] = {
        {"a word onto a closed cell", false, [](TScene &t) { return t.CellPoint(1, 1); }, false},
        {"a word onto a closed cell, released first", false,
         [](TScene &t) { return t.CellPoint(1, 1); }, true},
        {"a word into the text", false, [](TScene &t) { return t.ItemPoint(0, 25); }, false},
        {"a word into the text, released first", false,
         [](TScene &t) { return t.ItemPoint(0, 25); }, true},
        {"an open cell's text onto another cell", true, [](TScene &t) { return t.CellPoint(1, 1); },
         false},
        {"an open cell's text into the text", true, [](TScene &t) { return t.ItemPoint(1, 21); },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TScene t;
        ui::TControl *source = t.F.Editor;
        gfx::TPoint from = t.ItemPoint(2, 15);
        if (c.FromCell) {
            source = t.OpenFirstCellSelected(from);
            ASSERT_NE(source, nullptr);
        }
        int drags = 0, reports = 0;
        const gfx::TPoint target = c.Target(t);
        ui::SetDragLoopForTesting([&](ui::TControl &, ui::TDataObject &data, uint32_t ok) {
            ++drags;
            return ui::DragOverControlForTesting(*t.F.Editor, data, target, {}, ok, true);
        });
        t.F.Editor->OnChange = [&reports](ui::TComponent *) { ++reports; };
        const auto at = [&](int32_t d) { return ui::MakeLParam(from.X + d, from.Y + d); };
        source->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, at(0));
        source->Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, at(20));
        source->Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, at(30));
        if (c.ReleaseFirst) {
            source->Perform(ui::WM_LBUTTONUP, 0, at(30));
        }
        test::TInplaceFixture::Settle();
        EXPECT_EQ(drags, 1);
        EXPECT_EQ(reports, 1);
        EXPECT_NE(t.F.VDFBytes(), t.Start);
        t.UndoAll();
        EXPECT_EQ(t.F.VDFBytes(), t.Start);
        EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    }
}

// The moved word's deletion raises its item actions before the drop goes on: a handler that
// cleared the document, or deleted the table, left the drop opening a cell of the freed table
// (UBSan: a member call on freed memory) or inserting at a position of the document gone.
TEST(CellDropHandlers, RegressionADropWhoseMoveHandlerTookItsPlaceAwayStops) {
    const struct {
        const char *Name;
        std::function<void(TScene &)> Run;
    } handlers[] = {
        {"clears", [](TScene &t) { t.F.Editor->Clear(); }},
        {"deletes the table", [](TScene &t) { t.F.Editor->DeleteItems(3, 1); }},
    };
    const struct {
        const char *Name;
        std::function<gfx::TPoint(TScene &)> Target;
    } targets[] = {
        {"a closed cell", [](TScene &t) { return t.CellPoint(1, 1); }},
        {"the main text", [](TScene &t) { return t.ItemPoint(0, 25); }},
    };
    for (const auto &handler : handlers) {
        for (const auto &target : targets) {
            SCOPED_TRACE(std::string("the handler ") + handler.Name + ", onto " + target.Name);
            const wbtest::TApplicationErrors errors;
            TScene t;
            int32_t calls = 0;
            t.F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action,
                                           TCustomVDItemInfo &, TVDRawByteString &,
                                           TCustomVDData &) {
                if (action == vdiaMovingToUndoList && calls++ == 0) {
                    handler.Run(t);
                }
            };
            t.Drag(*t.F.Editor, t.ItemPoint(2, 15), target.Target(t), true);
            t.F.Editor->OnItemAction = nullptr;
            EXPECT_EQ(calls, 1);
            t.ExpectWhole(errors);
        }
    }
}

// A drop onto a closed cell opens the cell's editor, whose selection handler may take the cell
// away with its row: the drop went on reading the cell, freed with undo off (UBSan: a member call
// on freed memory). It stops there.
TEST(CellDropHandlers, RegressionADropWhoseCellOpeningHandlerTookTheCellAwayStops) {
    for (const int32_t undoLimit : {-1, 0}) {
        SCOPED_TRACE("undo limit " + std::to_string(undoLimit));
        const wbtest::TApplicationErrors errors;
        TScene t;
        t.F.Editor->SetUndoLimit(undoLimit);
        int32_t ran = 0;
        t.F.Editor->OnSelect = [&](ui::TComponent *) {
            int32_t row = -1, col = -1;
            if (ran == 0 && t.Table->GetEditedCell(row, col) != nullptr) {
                ++ran;
                t.Table->DeleteSelectedRows();
            }
        };
        t.Drag(*t.F.Editor, t.ItemPoint(2, 15), t.CellPoint(1, 1), true);
        t.F.Editor->OnSelect = nullptr;
        EXPECT_EQ(ran, 1);
        t.ExpectWhole(errors);
    }
}

// The drop caret stands in the closed cell under the mouse while the drag goes on; a handler of
// an event the drag raises there (the caret moved as the drag came in, the drag-over) that
// cleared the document or deleted the table freed that cell, and the next drag-over or the drop
// drew the caret with the freed cell (UBSan: a member call on freed memory).
TEST(CellDropHandlers, RegressionADragWhoseHandlerFreedTheCellUnderItsCaretGoesOn) {
    const struct {
        const char *Name;
        std::function<void(TScene &)> Run;
    } handlers[] = {
        {"clears", [](TScene &t) { t.F.Editor->Clear(); }},
        {"deletes the table",
         [](TScene &t) {
             t.F.Editor->DeleteItems(3, 1);
             t.F.Editor->Format();
         }},
        {"deletes the table's paragraph", [](TScene &t) { t.F.Editor->DeleteParas(3, 3); }},
    };
    const struct {
        const char *Name;
        std::function<void(TScene &, std::function<void()>)> Hook;
    } events[] = {
        {"the caret moving as the drag comes in",
         [](TScene &t, std::function<void()> run) {
             t.F.Editor->OnCaretMove = [run](ui::TComponent *) { run(); };
         }},
        {"the drag-over",
         [](TScene &t, std::function<void()> run) {
             t.F.Editor->OnOleDragOver = [run](TCustomViziVodu *, ui::TShiftState, int32_t, int32_t,
                                               TVDOleDropEffects, TVDOleDropEffect &) { run(); };
         }},
    };
    for (const auto &event : events) {
        for (const auto &handler : handlers) {
            for (const bool drop : {true, false}) {
                SCOPED_TRACE(std::string(event.Name) + ", the handler " + handler.Name +
                             (drop ? ", dropped" : ", led away"));
                const wbtest::TApplicationErrors errors;
                TScene t;
                int32_t calls = 0;
                const gfx::TPoint target = t.CellPoint(1, 1);
                const gfx::TPoint from = t.ItemPoint(2, 15);
                event.Hook(t, [&] {
                    if (calls++ == 0) {
                        handler.Run(t);
                    }
                });
                // The drag comes in and goes over the cell twice before it ends.
                ui::SetDragLoopForTesting([&](ui::TControl &, ui::TDataObject &data, uint32_t ok) {
                    ui::DragOverControlForTesting(*t.F.Editor, data, target, {}, ok, false);
                    return ui::DragOverControlForTesting(*t.F.Editor, data, target, {}, ok, drop);
                });
                t.F.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON,
                                    ui::MakeLParam(from.X, from.Y));
                t.F.Editor->Perform(ui::WM_MOUSEMOVE, ui::MK_LBUTTON,
                                    ui::MakeLParam(from.X + 30, from.Y + 30));
                test::TInplaceFixture::Settle();
                t.F.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(from.X + 30, from.Y + 30));
                test::TInplaceFixture::Settle();
                t.F.Editor->OnCaretMove = nullptr;
                t.F.Editor->OnOleDragOver = nullptr;
                EXPECT_GE(calls, 1);
                // No drop caret is left behind, and the editor takes a drag again.
                EXPECT_EQ(t.F.Doc().GetDragDropCaretInfo(), nullptr);
                t.ExpectWhole(errors);
            }
        }
    }
}
