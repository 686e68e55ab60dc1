// The cell editor closed by an application's handler of its own events while a letter typed in
// it widens the cell: the table's columns after the close are those of a full formatting, whatever
// ran before in the same editor.
#include "tests/vizivodu/tables/InplaceEditing.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

// Each cell's place and box, row by row.
std::string CellBoxes(TVDTableItemInfo &table) {
    std::string s;
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            const TVDTableCellData &cell = *table.GetCells(r, c);
            s += std::to_string(cell.GetLeft()) + "," + std::to_string(cell.GetTop()) + " " +
                 std::to_string(cell.GetBoxWidth()) + "x" + std::to_string(cell.GetBoxHeight()) +
                 (c + 1 < table.GetColCount() ? " | " : " / ");
        }
    }
    return s;
}

struct TClosing : test::TInplaceEditing {
    // A press and release on "before", outside the table.
    void ClickBefore() {
        Send(*F.Editor, ui::WM_LBUTTONDOWN, 8, 6, Time, ui::MK_LBUTTON);
        Send(*F.Editor, ui::WM_LBUTTONUP, 8, 6, Time);
    }
};

// What a handler does to the open cell.
struct TCloser {
    const char *Name;
    std::function<void(TClosing &, TVDTableInplaceEdit &)> Run;
};

const TCloser Closers[] = {
    {"Click", [](TClosing &t, TVDTableInplaceEdit &) { t.ClickBefore(); }},
    {"RightOutOfTheCell",
     [](TClosing &, TVDTableInplaceEdit &e) {
         e.GetEditVDData().SetSelectionBounds(0, e.GetEditVDData().GetOffsAfterItem(0), 0,
                                              e.GetEditVDData().GetOffsAfterItem(0));
         e.KeyPressForTesting(ui::VK_RIGHT, {});
     }},
    {"DownIntoTheNextRow",
     [](TClosing &, TVDTableInplaceEdit &e) { e.KeyPressForTesting(ui::VK_DOWN, {}); }},
    {"Escape", [](TClosing &, TVDTableInplaceEdit &e) { e.KeyPressForTesting(ui::VK_ESCAPE, {}); }},
    {"CloseWithCommit",
     [](TClosing &t, TVDTableInplaceEdit &) { t.Table->CloseInplaceEditor(true); }},
    {"CloseWithoutCommit",
     [](TClosing &t, TVDTableInplaceEdit &) { t.Table->CloseInplaceEditor(false); }},
};

// The cell editor's events that typing raises, each hooked to run once (typing raises no
// selection event of the cell editor, even over a selection).
struct THandler {
    const char *Name;
    std::function<void(TVDTableInplaceEdit &, std::function<void()>)> Hook;
};

const THandler Handlers[] = {
    {"OnChange",
     [](TVDTableInplaceEdit &e, std::function<void()> run) {
         e.OnChange = [run](ui::TComponent *) { run(); };
     }},
    {"OnCaretMove",
     [](TVDTableInplaceEdit &e, std::function<void()> run) {
         e.OnCaretMove = [run](ui::TComponent *) { run(); };
     }},
    {"OnKeyDown",
     [](TVDTableInplaceEdit &e, std::function<void()> run) {
         e.OnKeyDown = [run](ui::TComponent *, uint16_t &, ui::TShiftState) { run(); };
     }},
    {"OnKeyPress",
     [](TVDTableInplaceEdit &e, std::function<void()> run) {
         e.OnKeyPress = [run](ui::TComponent *, char16_t &) { run(); };
     }},
    {"OnKeyUp",
     [](TVDTableInplaceEdit &e, std::function<void()> run) {
         e.OnKeyUp = [run](ui::TComponent *, uint16_t &, ui::TShiftState) { run(); };
     }},
};

struct TCloseWhileTyping : TClosing, ::testing::WithParamInterface<std::tuple<int, int>> {};

} // namespace

// A letter typed into the open cell before (reported to the table and laid out), then letters
// over it whose first event's handler closes the cell: the close found no resize of the editor's
// document and kept the table's old column widths, unless something (a save, a formatting) had
// formatted the editor wholly in between, so the same steps laid out right or wrong after different
// histories.
TEST_P(TCloseWhileTyping, LeavesTheColumnsOfAFullFormatting) {
    const THandler &handler = Handlers[std::get<0>(GetParam())];
    const TCloser &closer = Closers[std::get<1>(GetParam())];
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    CaretInCell(1);
    Type(u"w");
    Settle();
    TVDTableInplaceEdit &editor = *Editor();
    // Typed over a selection, so that the letter raises a selection event too.
    const int32_t end = editor.GetEditVDData().GetOffsAfterItem(0);
    editor.GetEditVDData().SetSelectionBounds(0, end - 1, 0, end);
    bool ran = false;
    handler.Hook(editor, [&] {
        if (!std::exchange(ran, true)) {
            closer.Run(*this, editor);
        }
    });
    editor.TypeTextForTesting(u"wwwwwwww");
    Settle();
    EXPECT_TRUE(ran);
    const std::string partial = CellBoxes(*Table);
    const int32_t height = F.Doc().DocumentHeight;
    Table->CloseInplaceEditor(true);
    Settle();
    F.Editor->Format();
    EXPECT_EQ(partial, CellBoxes(*Table));
    EXPECT_EQ(height, F.Doc().DocumentHeight);
}

INSTANTIATE_TEST_SUITE_P(Cases, TCloseWhileTyping,
                         ::testing::Combine(::testing::Range(0, int(std::size(Handlers))),
                                            ::testing::Range(0, int(std::size(Closers)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(Handlers[std::get<0>(info.param)].Name) + "_" +
                                    Closers[std::get<1>(info.param)].Name;
                         });

namespace {

struct TCloseWhileUndoing : TClosing, ::testing::WithParamInterface<int> {};

} // namespace

// Letters typed into the open cell and laid out, then undone and redone in the cell, the change
// handler closing it: an undo asks no BeforeChange, so the close kept the widths of the letters.
TEST_P(TCloseWhileUndoing, LeavesTheColumnsOfAFullFormatting) {
    const TCloser &closer = Closers[GetParam()];
    for (const bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "redo" : "undo");
        Reset();
        ClickCell(0, 0);
        ASSERT_EQ(Edited(), "00");
        CaretInCell(1);
        Type(u"wwwwwwww");
        Settle();
        TVDTableInplaceEdit &editor = *Editor();
        if (redo) {
            editor.Undo();
            Settle();
        }
        bool ran = false;
        editor.OnChange = [&](ui::TComponent *) {
            if (!std::exchange(ran, true)) {
                closer.Run(*this, editor);
            }
        };
        redo ? editor.Redo() : editor.Undo();
        Settle();
        EXPECT_TRUE(ran);
        const std::string partial = CellBoxes(*Table);
        Table->CloseInplaceEditor(true);
        Settle();
        F.Editor->Format();
        EXPECT_EQ(partial, CellBoxes(*Table));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TCloseWhileUndoing, ::testing::Range(0, int(std::size(Closers))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(Closers[info.param].Name);
                         });
