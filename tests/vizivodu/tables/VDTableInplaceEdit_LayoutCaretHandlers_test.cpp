// A table setter with a cell open lays the cell's editor out again inside the layout of the
// document around; an application's caret or selection handler that clears the document or
// changes the table must not run there.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

struct TEditorLayoutSetter {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> Set;
};

// The setters whose layout formats the open cell's editor again: its paddings, its vertical
// alignment, or its width.
const TEditorLayoutSetter EditorLayoutSetters[] = {
    {"CellPadding", [](TVDTableItemInfo &t) { t.SetCellPadding(9); }},
    {"CellHPadding", [](TVDTableItemInfo &t) { t.SetCellHPadding(9); }},
    {"CellVPadding", [](TVDTableItemInfo &t) { t.SetCellVPadding(9); }},
    {"RowVAlign", [](TVDTableItemInfo &t) { t.SetRowVAlign(vdcBottom, 1); }},
    {"CellVAlign", [](TVDTableItemInfo &t) { t.SetCellVAlign(vdcMiddle, 1, 0); }},
    {"BestWidth", [](TVDTableItemInfo &t) { t.SetBestWidth(-50); }},
    {"CellBorderWidth", [](TVDTableItemInfo &t) { t.SetCellBorderWidth(6); }},
    {"CellHSpacing", [](TVDTableItemInfo &t) { t.SetCellHSpacing(12); }},
    {"BorderWidth", [](TVDTableItemInfo &t) { t.SetBorderWidth(5); }},
};

// What the caret handler does: free the table, or change it while it is being laid out.
struct TLayoutCaretHandler {
    const char *Name;
    std::function<void(test::TInplaceFixture &)> Run;
};

const TLayoutCaretHandler LayoutCaretHandlers[] = {
    {"Clears", [](test::TInplaceFixture &t) { t.F.Editor->Clear(); }},
    {"InsertsARow", [](test::TInplaceFixture &t) { t.Table->InsertRows(0, 1, 0, false); }},
};

struct TEditorLayoutCaretHandler : ::testing::TestWithParam<std::tuple<int, int, int32_t>> {};

// Where a test hooks its handler (nullptr: takes it away).
using THandlerSlot =
    std::function<void(test::TInplaceFixture &, const std::function<void(ui::TComponent *)> &)>;

// The setter run with cell (1, 0) open and typed into, its handler hooked into slot running once;
// the document is whole after it, laid out as a full formatting lays it out.
void RunSetterUnderHandler(const TEditorLayoutSetter &setter, const TLayoutCaretHandler &handler,
                           int32_t undoLimit, const THandlerSlot &slot) {
    wbtest::TApplicationErrors errors;
    test::TInplaceFixture t;
    t.F.Editor->SetUndoLimit(undoLimit);
    t.Table->EditCell(1, 0);
    t.Settle();
    ASSERT_NE(t.Editor(), nullptr);
    t.Editor()->TypeTextForTesting(u"typed");
    t.Settle();
    bool ran = false;
    slot(t, [&](ui::TComponent *) {
        if (!std::exchange(ran, true)) {
            handler.Run(t);
        }
    });
    EXPECT_NO_THROW(setter.Set(*t.Table));
    t.Settle();
    slot(t, nullptr);
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*t.F.Editor), 0);
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    // The table stands unless the handler cleared the document.
    if (t.F.Doc().ItemCount() == 3) {
        const std::string layout = t.Layout();
        EXPECT_EQ(layout, t.FullLayout());
    }
}

} // namespace

// The open cell's editor, formatted for its new box while the main document placed the table,
// raised the caret event there; a handler that cleared the document freed the table under its
// own AdjustInserted (UBSan: a member access on freed memory), and the main layout went on over
// the cleared document; one that inserted a row left the table's layout stale.
TEST_P(TEditorLayoutCaretHandler, RegressionTheCellEditorsLayoutInsideTheTablesRaisesNoCaretEvent) {
    RunSetterUnderHandler(
        EditorLayoutSetters[std::get<0>(GetParam())], LayoutCaretHandlers[std::get<1>(GetParam())],
        std::get<2>(GetParam()),
        [](test::TInplaceFixture &t, const std::function<void(ui::TComponent *)> &run) {
            t.F.Editor->OnCaretMove = run;
            if (run && t.Editor()) {
                t.Editor()->OnCaretMove = run;
            }
        });
}

INSTANTIATE_TEST_SUITE_P(
    Setters, TEditorLayoutCaretHandler,
    ::testing::Combine(::testing::Range(0, int(std::size(EditorLayoutSetters))),
                       ::testing::Range(0, int(std::size(LayoutCaretHandlers))),
                       ::testing::Values(-1, 0)),
    [](const ::testing::TestParamInfo<std::tuple<int, int, int32_t>> &info) {
        return std::string(EditorLayoutSetters[std::get<0>(info.param)].Name) + "_" +
               LayoutCaretHandlers[std::get<1>(info.param)].Name +
               (std::get<2>(info.param) == 0 ? "_NoUndo" : "");
    });

namespace {

// What a selection handler does: the caret handlers' changes, or a key in the open cell.
const TLayoutCaretHandler LayoutSelectHandlers[] = {
    {"Clears", [](test::TInplaceFixture &t) { t.F.Editor->Clear(); }},
    {"InsertsARow", [](test::TInplaceFixture &t) { t.Table->InsertRows(0, 1, 0, false); }},
    {"PressesEnter",
     [](test::TInplaceFixture &t) {
         if (TVDTableInplaceEdit *e = t.Editor()) {
             e->KeyPressForTesting(ui::VK_RETURN);
         }
     }},
};

struct TEditorLayoutSelectHandler : ::testing::TestWithParam<std::tuple<int, int, int32_t>> {};

} // namespace

// Laid out again, the open cell's editor got its selection back, which raised the selection event
// inside the layout of the document around: a handler that pressed Enter in the cell or inserted
// a row left the table's layout stale, one that cleared the document freed the table under it.
TEST_P(TEditorLayoutSelectHandler, RegressionTheCellEditorsLayoutInsideTheTablesRaisesNoSelection) {
    RunSetterUnderHandler(
        EditorLayoutSetters[std::get<0>(GetParam())], LayoutSelectHandlers[std::get<1>(GetParam())],
        std::get<2>(GetParam()),
        [](test::TInplaceFixture &t, const std::function<void(ui::TComponent *)> &run) {
            t.F.Editor->OnSelect = run;
        });
}

INSTANTIATE_TEST_SUITE_P(
    Setters, TEditorLayoutSelectHandler,
    ::testing::Combine(::testing::Range(0, int(std::size(EditorLayoutSetters))),
                       ::testing::Range(0, int(std::size(LayoutSelectHandlers))),
                       ::testing::Values(-1, 0)),
    [](const ::testing::TestParamInfo<std::tuple<int, int, int32_t>> &info) {
        return std::string(EditorLayoutSetters[std::get<0>(info.param)].Name) + "_" +
               LayoutSelectHandlers[std::get<1>(info.param)].Name +
               (std::get<2>(info.param) == 0 ? "_NoUndo" : "");
    });
