// Edits in an open cell whose item actions (a text changed, an item put in or taken out), and
// table operations whose OnChanging, run an application's handler that clears the document,
// closes the cell or deletes its row: the operation stops, what it reckoned on being gone.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

// A named step: what the handler does, or the edit it is armed for.
struct TItemActionStep {
    const char *Name;
    std::function<void(test::TInplaceEditing &)> Run;
};

const TItemActionStep ItemActionTakers[] = {
    {"ClearsTheDocument", [](test::TInplaceEditing &t) { t.F.Editor->Clear(); }},
    {"ClosesTheCell", [](test::TInplaceEditing &t) { t.Table->CloseInplaceEditor(true); }},
    {"DeletesTheCellsRow", [](test::TInplaceEditing &t) { t.Table->DeleteRows(0, 1, false); }},
};

// The document's faults once the table (if it stands) has its cell closed and all is laid out.
std::string WholeOnceClosed(test::TInplaceEditing &t) {
    TCustomVDData &doc = t.F.Doc();
    t.Table = doc.ItemCount() > 1 ? dynamic_cast<TVDTableItemInfo *>(doc.GetItem(1)) : nullptr;
    if (t.Table && t.Editor()) {
        t.Table->CloseInplaceEditor(true);
        t.Settle();
    }
    t.F.Editor->Format();
    return CheckViewerConsistency(*t.F.Editor);
}

// The caret in the cell's "00": at offset 1 (start), 2 (middle) or 3 (end).
void CaretInCellAt(test::TInplaceEditing &t, int32_t offs) {
    t.Editor()->GetEditVDData().SetSelectionBounds(0, offs, 0, offs);
}

// Each reaches a primitive that tells of an item's action: a split or a joined text, an item put
// in, an item taken to the undo list.
const TItemActionStep ItemActionEdits[] = {
    {"EnterInTheText",
     [](test::TInplaceEditing &t) {
         CaretInCellAt(t, 2);
         t.Key(ui::VK_RETURN);
     }},
    {"EnterAtTheEnd",
     [](test::TInplaceEditing &t) {
         CaretInCellAt(t, 3);
         t.Key(ui::VK_RETURN);
     }},
    {"EnterAtTheStart",
     [](test::TInplaceEditing &t) {
         CaretInCellAt(t, 1);
         t.Key(ui::VK_RETURN);
     }},
    {"BackspaceInTheText",
     [](test::TInplaceEditing &t) {
         CaretInCellAt(t, 2);
         t.Key(ui::VK_BACK);
     }},
    {"DeleteInTheText",
     [](test::TInplaceEditing &t) {
         CaretInCellAt(t, 2);
         t.Key(ui::VK_DELETE);
     }},
    {"CtrlBackspace",
     [](test::TInplaceEditing &t) {
         CaretInCellAt(t, 3);
         t.Key(ui::VK_BACK, {ui::ssCtrl});
     }},
    {"InsertTextInTheText",
     [](test::TInplaceEditing &t) {
         CaretInCellAt(t, 2);
         t.Editor()->InsertText(u"xy");
     }},
    {"InsertLinesInTheText",
     [](test::TInplaceEditing &t) {
         CaretInCellAt(t, 2);
         t.Editor()->InsertText(u"x\r\ny");
     }},
    {"InsertLinesThroughTheMainEditor",
     [](test::TInplaceEditing &t) {
         CaretInCellAt(t, 3);
         t.F.Editor->InsertText(u"x\r\ny");
     }},
};

struct TEditItemActionHandlers : test::TInplaceEditing,
                                 ::testing::WithParamInterface<std::tuple<int, int>> {};

} // namespace

// The edit went on writing into the item the handler freed, or putting items into the emptied
// editor (the sanitizers report it), or "List index out of bounds" reached the application.
TEST_P(TEditItemActionHandlers, RegressionAnEditWhoseItemActionHandlerTakesTheItemsAwayStops) {
    const TItemActionStep &handler = ItemActionTakers[std::get<0>(GetParam())];
    const TItemActionStep &edit = ItemActionEdits[std::get<1>(GetParam())];
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (!std::exchange(ran, true)) {
            handler.Run(*this);
        }
    };
    EXPECT_NO_THROW(edit.Run(*this));
    Settle();
    F.Editor->OnItemAction = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_EQ(WholeOnceClosed(*this), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TEditItemActionHandlers,
                         ::testing::Combine(::testing::Range(0, int(std::size(ItemActionTakers))),
                                            ::testing::Range(0, int(std::size(ItemActionEdits)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(ItemActionTakers[std::get<0>(info.param)].Name) +
                                    "_" + ItemActionEdits[std::get<1>(info.param)].Name;
                         });

namespace {

struct TUndoItemActionHandlers : test::TInplaceEditing,
                                 ::testing::WithParamInterface<std::tuple<int, int>> {};

} // namespace

// An undo or redo run raises the item actions of its records (here of Enter in the cell's text); a
// handler there that took the cell's items away ended the run with the document cleared, and the
// run's end reached the application as an exception.
TEST_P(TUndoItemActionHandlers, RegressionAnUndoWhoseItemActionHandlerTakesTheItemsAwayStops) {
    const TItemActionStep &handler = ItemActionTakers[std::get<0>(GetParam())];
    const bool redo = std::get<1>(GetParam()) == 1;
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    CaretInCellAt(*this, 2);
    Key(ui::VK_RETURN);
    if (redo) {
        Editor()->Undo();
    }
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (!std::exchange(ran, true)) {
            handler.Run(*this);
        }
    };
    EXPECT_NO_THROW(redo ? Editor()->Redo() : Editor()->Undo());
    Settle();
    F.Editor->OnItemAction = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_EQ(WholeOnceClosed(*this), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TUndoItemActionHandlers,
                         ::testing::Combine(::testing::Range(0, int(std::size(ItemActionTakers))),
                                            ::testing::Range(0, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
                             return std::string(ItemActionTakers[std::get<0>(info.param)].Name) +
                                    (std::get<1>(info.param) ? "_Redo" : "_Undo");
                         });

namespace {

// A table operation that asks OnChanging once it has found its cells.
const TItemActionStep ChangingTableOperations[] = {
    {"TabInTheLastCell",
     [](test::TInplaceEditing &t) {
         t.ClickCell(1, 1);
         t.Key(ui::VK_TAB);
     }},
    {"StyleOverSelectedCells",
     [](test::TInplaceEditing &t) {
         t.Table->Select(0, 0, 1, 1);
         t.F.Editor->ApplyTextStyle(1);
     }},
    {"DeletePartiallySelected",
     [](test::TInplaceEditing &t) {
         t.Table->Select(0, 0, 1, 1);
         t.Table->DeletePartiallySelected();
     }},
};

struct TTableChangingHandlers : test::TInplaceEditing,
                                ::testing::WithParamInterface<std::tuple<int, int>> {};

} // namespace

// The table asked OnChanging and went on with itself freed or its grid changed under the cells it
// had found (the sanitizers report it).
TEST_P(TTableChangingHandlers, RegressionATableOperationWhoseChangingHandlerFreesTheTableGivesUp) {
    const TItemActionStep &handler = ItemActionTakers[std::get<0>(GetParam())];
    const TItemActionStep &operation = ChangingTableOperations[std::get<1>(GetParam())];
    bool ran = false;
    F.Editor->OnChanging = [&](ui::TComponent *, bool &) {
        if (!std::exchange(ran, true)) {
            handler.Run(*this);
        }
    };
    EXPECT_NO_THROW(operation.Run(*this));
    Settle();
    F.Editor->OnChanging = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_EQ(WholeOnceClosed(*this), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TTableChangingHandlers,
    ::testing::Combine(::testing::Range(0, int(std::size(ItemActionTakers))),
                       ::testing::Range(0, int(std::size(ChangingTableOperations)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
        return std::string(ItemActionTakers[std::get<0>(info.param)].Name) + "_" +
               ChangingTableOperations[std::get<1>(info.param)].Name;
    });

namespace {

// A table operation whose change puts cells into its record, which raises their item actions.
const TItemActionStep CellRecordingOperations[] = {
    {"DeletePartiallySelected",
     [](test::TInplaceEditing &t) {
         t.Table->Select(0, 0, 1, 1);
         t.Table->DeletePartiallySelected();
     }},
    {"DeleteRows", [](test::TInplaceEditing &t) { t.Table->DeleteRows(0, 1, false); }},
    {"DeleteCols", [](test::TInplaceEditing &t) { t.Table->DeleteCols(0, 1, false); }},
};

// What an item-action handler asks of the same table meanwhile.
const TItemActionStep TableRestructurers[] = {
    {"DeletesTheSelectedColumns", [](test::TInplaceEditing &t) { t.Table->DeleteSelectedCols(); }},
    {"DeletesARow", [](test::TInplaceEditing &t) { t.Table->DeleteRows(0, 1, false); }},
    {"InsertsARow", [](test::TInplaceEditing &t) { t.Table->InsertRows(0, 1, -1, false); }},
};

struct TTableRecordHandlers : test::TInplaceEditing,
                              ::testing::WithParamInterface<std::tuple<int, int>> {};

} // namespace

// The operation went on over the grid as it had found it: "List index out of bounds" reached the
// application, or a cell the handler had freed was put into the record. A table operation asked
// while another one fills its group would land in that group, and is refused.
TEST_P(TTableRecordHandlers, RegressionATableOperationAskedWhileAnotherOneRecordsIsRefused) {
    const TItemActionStep &handler = TableRestructurers[std::get<0>(GetParam())];
    const TItemActionStep &operation = CellRecordingOperations[std::get<1>(GetParam())];
    ClickCell(0, 0);
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (!std::exchange(ran, true)) {
            handler.Run(*this);
        }
    };
    EXPECT_NO_THROW(operation.Run(*this));
    Settle();
    F.Editor->OnItemAction = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_EQ(WholeOnceClosed(*this), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TTableRecordHandlers,
    ::testing::Combine(::testing::Range(0, int(std::size(TableRestructurers))),
                       ::testing::Range(0, int(std::size(CellRecordingOperations)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
        return std::string(TableRestructurers[std::get<0>(info.param)].Name) + "_" +
               CellRecordingOperations[std::get<1>(info.param)].Name;
    });

namespace {

// An item put into the open cell, which tells of its going in.
const TItemActionStep CellInsertions[] = {
    {"ATable",
     [](test::TInplaceEditing &t) {
         TVDEditVDData &doc = t.Editor()->GetEditVDData();
         t.Editor()->InsertItem(u"", TVDTableItemInfo::CreateEx(2, 2, &doc));
     }},
    {"APicture",
     [](test::TInplaceEditing &t) {
         t.Editor()->InsertPicture("p", std::make_unique<gfx::TBitmap>(8, 8), vdvaBaseline);
     }},
    {"ATab", [](test::TInplaceEditing &t) { t.Editor()->InsertTab(); }},
};

const TItemActionStep CellClosers[] = {
    {"ClosesTheCell", [](test::TInplaceEditing &t) { t.Table->CloseInplaceEditor(true); }},
    {"SavesTheCellAway", [](test::TInplaceEditing &t) { t.Table->SaveInplace(); }},
};

struct TCellInsertionClosers : test::TInplaceEditing,
                               ::testing::WithParamInterface<std::tuple<int, int, int>> {};

} // namespace

// The insertion recorded its item before the item told of its going in: a handler there that
// closed the cell folded the record of an item never put in into the main editor's list, and
// undoing everything deleted another item instead.
TEST_P(TCellInsertionClosers, RegressionAnInsertionWhoseHandlerClosesTheCellUndoesToTheStart) {
    const TItemActionStep &closer = CellClosers[std::get<0>(GetParam())];
    const TItemActionStep &insertion = CellInsertions[std::get<1>(GetParam())];
    const bool groupMode = std::get<2>(GetParam()) == 1;
    const std::string start = F.VDFBytes();
    if (groupMode) {
        F.Editor->SetUndoGroupMode(true);
    }
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    Type(u"x");
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (!std::exchange(ran, true)) {
            closer.Run(*this);
        }
    };
    EXPECT_NO_THROW(insertion.Run(*this));
    Settle();
    F.Editor->OnItemAction = nullptr;
    if (groupMode) {
        F.Editor->SetUndoGroupMode(false);
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(WholeOnceClosed(*this), "");
    UndoAll();
    EXPECT_EQ(F.VDFBytes(), start);
}

INSTANTIATE_TEST_SUITE_P(Cases, TCellInsertionClosers,
                         ::testing::Combine(::testing::Range(0, int(std::size(CellClosers))),
                                            ::testing::Range(0, int(std::size(CellInsertions))),
                                            ::testing::Range(0, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, int>> &info) {
                             return std::string(CellClosers[std::get<0>(info.param)].Name) + "_" +
                                    CellInsertions[std::get<1>(info.param)].Name +
                                    (std::get<2>(info.param) ? "_InGroupMode" : "");
                         });
