// A table nested in the open cell with the caret in its own open cell: an operation lets go of
// the inner cell, whose closing raises the main editor's caret handler. The handler clears the
// document, closes the outer cell or deletes its row, and may run the message loop, as a message
// box does. The operation goes on only over what still stands.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace vizivodu;

namespace {

// What the main editor's caret handler does, once.
const struct {
    const char *Name;
    std::function<void(test::TNestedCells &)> Run;
} OuterCaretHandlers[] = {
    {"Clear", [](test::TNestedCells &t) { t.F.Editor->Clear(); }},
    {"CloseOuterCell", [](test::TNestedCells &t) { t.Table->CloseInplaceEditor(true); }},
    {"DeleteOuterRow", [](test::TNestedCells &t) { t.Table->DeleteRows(0, 1, true); }},
    {"ClickBeforeTheTable",
     [](test::TNestedCells &t) {
         t.F.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(8, 6));
         t.F.Editor->Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(8, 6));
     }},
};

const int32_t NestedUndoLimits[] = {-1, 0, 1};

// Both cells open, the inner one (1, 1) typed into, and the main editor's caret handler set to
// run handler once (and the message loop after it with loop) from the next operation on.
class TNestedCaretHandler {
public:
    TNestedCaretHandler(test::TNestedCells &t, int32_t limit) : T(t) {
        t.F.Editor->SetUndoLimit(limit);
        t.Table->EditCell(0, 0);
        t.Settle();
        t.Inner().EditCell(1, 1);
        t.Settle();
        int32_t row = -1, col = -1;
        Inner = t.Inner().GetEditedCell(row, col);
        if (Inner) {
            Inner->TypeTextForTesting(u"x");
            t.Settle();
        }
    }
    void Arm(const std::function<void(test::TNestedCells &)> &handler, bool loop) {
        T.F.Editor->OnCaretMove = [this, handler, loop](ui::TComponent *) {
            if (!std::exchange(Ran, true)) {
                handler(T);
                if (loop) {
                    ui::Application->ProcessMessages();
                }
            }
        };
    }
    // The handler ran, and what is left is whole.
    void ExpectWhole() {
        T.Settle();
        T.F.Editor->OnCaretMove = nullptr;
        EXPECT_TRUE(Ran);
        EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*T.F.Editor), 0);
        EXPECT_EQ(CheckViewerConsistency(*T.F.Editor), "");
        // Undoing ends: a grid change recorded after the table had moved undid for ever.
        for (int32_t i = 0; i < 100 && T.F.Editor->UndoAction() != vdutNone; ++i) {
            T.F.Editor->Undo();
            T.Settle();
        }
        EXPECT_EQ(T.F.Editor->UndoAction(), vdutNone);
        EXPECT_EQ(CheckViewerConsistency(*T.F.Editor), "");
    }

    test::TNestedCells &T;
    TVDTableInplaceEdit *Inner = nullptr;
    bool Ran = false;
};

// Calls every handler with and without the message loop at every undo limit on a fresh pair of
// open cells, and run as the operation.
void ForEachNestedCaretHandler(const std::function<void(test::TNestedCells &)> &run) {
    for (const auto &handler : OuterCaretHandlers) {
        for (const bool loop : {false, true}) {
            for (const int32_t limit : NestedUndoLimits) {
                SCOPED_TRACE(std::string(handler.Name) + (loop ? " and the message loop" : "") +
                             ", undo limit " + std::to_string(limit));
                test::TNestedCells t;
                TNestedCaretHandler h(t, limit);
                ASSERT_NE(h.Inner, nullptr);
                h.Arm(handler.Run, loop);
                EXPECT_NO_THROW(run(t));
                h.ExpectWhole();
            }
        }
    }
}

// The viewer's calls that change the document outside the undo lists, each followed by what
// the application does then: its undo cleared, the document formatted. The formatting lets go
// of the outer cell, which lets go of the inner one.
const struct {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &main)> Run;
} NestedViewerChanges[] = {
    {"AddNL", [](TCustomViziVoduEdit &e) { e.AddNL(u"added", 0, 0); }},
    {"AddBreak", [](TCustomViziVoduEdit &e) { e.AddBreak(); }},
    {"AddPictureEx",
     [](TCustomViziVoduEdit &e) {
         e.AddPictureEx("added", std::make_unique<gfx::TBitmap>(9, 9), -1, vdvaBaseline);
     }},
    {"DeleteParas", [](TCustomViziVoduEdit &e) { e.DeleteParas(0, 0); }},
    {"DeleteItems", [](TCustomViziVoduEdit &e) { e.DeleteItems(0, 1); }},
    {"SetItemTextR", [](TCustomViziVoduEdit &e) { e.SetItemTextR(0, TVDRawByteString()); }},
    {"SetCheckpointInfo",
     [](TCustomViziVoduEdit &e) { e.SetCheckpointInfo(0, u"b", u"built", false); }},
    {"Format", [](TCustomViziVoduEdit &) {}},
};

struct TViewerChangeWithANestedCellOpen : ::testing::TestWithParam<int32_t> {};

} // namespace

TEST_P(TViewerChangeWithANestedCellOpen, ACaretHandlerOfTheInnerClosingLeavesTheDocumentWhole) {
    const auto &change = NestedViewerChanges[GetParam()];
    ForEachNestedCaretHandler([&](test::TNestedCells &t) {
        change.Run(*t.F.Editor);
        t.F.Editor->ClearUndo();
        t.F.Editor->Format();
    });
}

INSTANTIATE_TEST_SUITE_P(Changes, TViewerChangeWithANestedCellOpen,
                         ::testing::Range(0, int32_t(std::size(NestedViewerChanges))),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                             return std::string(NestedViewerChanges[info.param].Name);
                         });

namespace {

// The inner table's operations that close its open cell first: those that open another one in
// its place, and changes of its grid.
const struct {
    const char *Name;
    std::function<void(test::TNestedCells &, TVDTableInplaceEdit &inner)> Run;
} InnerCellChanges[] = {
    {"EditCell", [](test::TNestedCells &t, TVDTableInplaceEdit &) { t.Inner().EditCell(0, 0); }},
    {"EditCellExUnquestioning",
     [](test::TNestedCells &t, TVDTableInplaceEdit &) { t.Inner().EditCellEx(0, 1, true); }},
    {"TabIntoTheNextCell",
     [](test::TNestedCells &, TVDTableInplaceEdit &inner) {
         inner.KeyPressForTesting(ui::VK_TAB, {ui::ssShift});
     }},
    {"InsertRowsBelow",
     [](test::TNestedCells &t, TVDTableInplaceEdit &) { t.Inner().InsertRowsBelow(1); }},
    {"DeleteRows",
     [](test::TNestedCells &t, TVDTableInplaceEdit &) { t.Inner().DeleteRows(0, 1, true); }},
    {"MergeCells",
     [](test::TNestedCells &t, TVDTableInplaceEdit &) { t.Inner().MergeCells(0, 0, 2, 1, true); }},
};

struct TInnerCellChangeWithACaretHandler : ::testing::TestWithParam<int32_t> {};

} // namespace

// Opening the other cell went on in the outer editor's document after the handler had closed
// that editor, the inner table now in the outer cell: "List index out of bounds" reached the
// application; a row deleted there recorded an undo that undid for ever. The grid changes give
// up there too.
TEST_P(TInnerCellChangeWithACaretHandler, GoesOnOnlyWhereTheTableStillIs) {
    const auto &change = InnerCellChanges[GetParam()];
    ForEachNestedCaretHandler([&](test::TNestedCells &t) {
        int32_t row = -1, col = -1;
        change.Run(t, *t.Inner().GetEditedCell(row, col));
    });
}

INSTANTIATE_TEST_SUITE_P(Changes, TInnerCellChangeWithACaretHandler,
                         ::testing::Range(0, int32_t(std::size(InnerCellChanges))),
                         [](const ::testing::TestParamInfo<int32_t> &info) {
                             return std::string(InnerCellChanges[info.param].Name);
                         });
