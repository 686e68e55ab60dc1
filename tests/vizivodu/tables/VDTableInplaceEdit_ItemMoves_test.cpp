// An application's item-action handler that edits the document, met while the open cell's items
// move between the cell and its editor (the cell opened or closed, its items lent to a writer,
// the document cleared around it): the items stand in neither place meanwhile.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

// A named step of a case: what a handler does, or the operation it is armed for.
struct TItemMoveStep {
    const char *Name;
    std::function<void(test::TInplaceEditing &)> Run;
};

// Every pair of a handler's step and an operation, named after both.
using TStepPair = std::tuple<int, int>;
template <size_t N, size_t M> auto PairsOf(const TItemMoveStep (&)[N], const TItemMoveStep (&)[M]) {
    return ::testing::Combine(::testing::Range(0, int(N)), ::testing::Range(0, int(M)));
}
template <size_t N, size_t M>
auto PairName(const TItemMoveStep (&handlers)[N], const TItemMoveStep (&operations)[M]) {
    return [&](const ::testing::TestParamInfo<TStepPair> &info) {
        return std::string(handlers[std::get<0>(info.param)].Name) + "_" +
               operations[std::get<1>(info.param)].Name;
    };
}

// What the application's handler does, once, on the first item action it hears.
const TItemMoveStep ItemMoveEdits[] = {
    {"TypesInTheOpenCell",
     [](test::TInplaceEditing &t) {
         if (TVDTableInplaceEdit *e = t.Editor()) {
             e->TypeTextForTesting(u"w");
         }
     }},
    {"InsertsATableInTheOpenCell",
     [](test::TInplaceEditing &t) {
         if (TVDTableInplaceEdit *e = t.Editor()) {
             e->InsertItem(u"", TVDTableItemInfo::CreateEx(1, 1, &e->GetEditVDData()));
         }
     }},
    {"DeletesTheCellsRow", [](test::TInplaceEditing &t) { t.Table->DeleteRows(0, 1, false); }},
    {"FormatsTheEditor", [](test::TInplaceEditing &t) { t.F.Editor->Format(); }},
    {"AppendsToTheDocument",
     [](test::TInplaceEditing &t) {
         t.F.Doc().AddNL(u"added", 0, 0);
         t.F.Editor->Format();
     }},
};

// An operation that moves the open cell's items while the handler is armed.
const TItemMoveStep ItemMoves[] = {
    {"Save",
     [](test::TInplaceEditing &t) {
         rtl::TMemoryStream stream;
         t.F.Editor->SaveVDFToStream(stream, false);
     }},
    {"Close", [](test::TInplaceEditing &t) { t.Table->CloseInplaceEditor(true); }},
    {"OpenAnother", [](test::TInplaceEditing &t) { t.Table->EditCell(1, 1); }},
    {"Clear", [](test::TInplaceEditing &t) { t.F.Editor->Clear(); }},
};

struct TItemMoveHandlers : test::TInplaceEditing, ::testing::WithParamInterface<TStepPair> {};

} // namespace

// The handler ran (under the sanitizers) with the cell editor's document empty or half drained:
// typing found no current item, the drain went on over items the handler's edit had moved. The
// items move unheard; the edits a handler makes on the other item actions leave a consistent
// document.
TEST_P(TItemMoveHandlers, RegressionAnItemActionHandlerFindsTheCellsItemsInPlace) {
    const TItemMoveStep &edit = ItemMoveEdits[std::get<0>(GetParam())];
    const TItemMoveStep &move = ItemMoves[std::get<1>(GetParam())];
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (!std::exchange(ran, true)) {
            edit.Run(*this);
        }
    };
    move.Run(*this);
    Settle();
    F.Editor->OnItemAction = nullptr;
    // A clear took the table away.
    Table =
        F.Doc().ItemCount() > 1 ? dynamic_cast<TVDTableItemInfo *>(F.Doc().GetItem(1)) : nullptr;
    if (Table && Editor()) {
        Table->CloseInplaceEditor(true);
        Settle();
    }
    F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TItemMoveHandlers, PairsOf(ItemMoveEdits, ItemMoves),
                         PairName(ItemMoveEdits, ItemMoves));

namespace {

// What a handler of the first item action that a table operation raises while it fills its undo
// group (cells going into the record) does with the editor's lists.
const TItemMoveStep RecordEdits[] = {
    {"TypesAndUndoes",
     [](test::TInplaceEditing &t) {
         t.F.Editor->TypeTextForTesting(u"w");
         t.F.Editor->Undo();
     }},
    {"Undoes", [](test::TInplaceEditing &t) { t.F.Editor->Undo(); }},
    {"EmptiesTheUndoLists", [](test::TInplaceEditing &t) { t.F.Editor->SetUndoLimit(0); }},
};

// A table operation that puts selected or deleted cells into its undo record.
const TItemMoveStep RecordFillers[] = {
    {"DeletePartiallySelected",
     [](test::TInplaceEditing &t) {
         t.Table->SelectRows(1, 1);
         t.Table->DeletePartiallySelected();
     }},
    {"DeleteRows", [](test::TInplaceEditing &t) { t.Table->DeleteRows(1, 1, false); }},
    {"DeleteCols", [](test::TInplaceEditing &t) { t.Table->DeleteCols(1, 1, false); }},
};

struct TRecordFillingHandlers : test::TInplaceEditing, ::testing::WithParamInterface<TStepPair> {};

} // namespace

// The handler's undo freed the group the operation was filling, which then went on writing
// into the freed record (the sanitizers report it): the undo, and an edit, asked while the
// group fills are refused, and the operation's group undoes whole.
TEST_P(TRecordFillingHandlers, RegressionAHandlerLeavesTheOperationsRecordWhole) {
    const TItemMoveStep &edit = RecordEdits[std::get<0>(GetParam())];
    const TItemMoveStep &filler = RecordFillers[std::get<1>(GetParam())];
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (!std::exchange(ran, true)) {
            edit.Run(*this);
        }
    };
    filler.Run(*this);
    Settle();
    F.Editor->OnItemAction = nullptr;
    EXPECT_TRUE(ran);
    F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
    UndoAll();
    F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TRecordFillingHandlers, PairsOf(RecordEdits, RecordFillers),
                         PairName(RecordEdits, RecordFillers));

namespace {

// What a handler of the first item's end does.
const TItemMoveStep ItemEndEdits[] = {
    {"Clears", [](test::TInplaceEditing &t) { t.F.Editor->Clear(); }},
    {"AppendsAndFormats",
     [](test::TInplaceEditing &t) {
         t.F.Doc().AddNL(u"added", 0, 0);
         t.F.Editor->Format();
     }},
};

// An operation that frees items of the document, telling the application of each one's end.
const TItemMoveStep ItemFreers[] = {
    {"Clear", [](test::TInplaceEditing &t) { t.F.Editor->Clear(); }},
    {"DeleteItems", [](test::TInplaceEditing &t) { t.F.Editor->DeleteItems(0, 2); }},
};

struct TItemEndHandlers : test::TInplaceEditing, ::testing::WithParamInterface<TStepPair> {};

} // namespace

// The items were freed one by one with the freed ones' places left empty in the document: a
// handler that laid the document out read the holes, and one that cleared it made the deletion
// fail with "List index out of bounds" afterwards. The items leave the document first.
TEST_P(TItemEndHandlers, RegressionAHandlerOfAnItemsEndMeetsADocumentWithoutHoles) {
    const TItemMoveStep &edit = ItemEndEdits[std::get<0>(GetParam())];
    const TItemMoveStep &freer = ItemFreers[std::get<1>(GetParam())];
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (action == vdiaDestroying && !std::exchange(ran, true)) {
            edit.Run(*this);
        }
    };
    EXPECT_NO_THROW(freer.Run(*this));
    Settle();
    F.Editor->OnItemAction = nullptr;
    EXPECT_TRUE(ran);
    F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TItemEndHandlers, PairsOf(ItemEndEdits, ItemFreers),
                         PairName(ItemEndEdits, ItemFreers));

namespace {

struct TMergedItemMoves : test::TInplaceEditing {};

} // namespace

// A merge moves the items of the cells it covers into its main cell: a handler that merged the
// selected cells again met the grid half merged and read a covered cell's emptied items (the
// sanitizers report it). The items move unheard, as into a cell's editor.
TEST_F(TMergedItemMoves, RegressionAMergesItemMovesRunNoHandler) {
    Table->SelectRows(0, 1);
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (!std::exchange(ran, true)) {
            Table->MergeSelectedCells(true);
        }
    };
    Table->MergeSelectedCells(true);
    Settle();
    F.Editor->OnItemAction = nullptr;
    EXPECT_FALSE(ran);
    F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}

namespace {

// What a handler of the typed letter's item action does to the open cell's document.
const TItemMoveStep TypingTakers[] = {
    {"DeletesTheCellsRow", [](test::TInplaceEditing &t) { t.Table->DeleteRows(0, 1, false); }},
    {"ClearsTheDocument", [](test::TInplaceEditing &t) { t.F.Editor->Clear(); }},
    {"ClosesTheCell", [](test::TInplaceEditing &t) { t.Table->CloseInplaceEditor(true); }},
};

struct TTypingItemHandlers : test::TInplaceEditing, ::testing::WithParamInterface<int> {};

} // namespace

// A letter typed in the open cell tells of the item's new text; a handler that took the item
// away left the typing writing the text into it and laying out the emptied editor ("List index
// out of bounds" reached the application). The letter is dropped.
TEST_P(TTypingItemHandlers, RegressionTypingWhoseItemActionHandlerTakesTheItemAwayStops) {
    const TItemMoveStep &edit = TypingTakers[GetParam()];
    ClickCell(0, 0);
    ASSERT_EQ(Edited(), "00");
    CaretInCell(1);
    bool ran = false;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &,
                                 TVDRawByteString &, TCustomVDData &) {
        if (action == vdiaTextModifying && !std::exchange(ran, true)) {
            edit.Run(*this);
        }
    };
    EXPECT_NO_THROW(Type(u"w"));
    Settle();
    F.Editor->OnItemAction = nullptr;
    EXPECT_TRUE(ran);
    Table =
        F.Doc().ItemCount() > 1 ? dynamic_cast<TVDTableItemInfo *>(F.Doc().GetItem(1)) : nullptr;
    if (Table && Editor()) {
        Table->CloseInplaceEditor(true);
        Settle();
    }
    F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TTypingItemHandlers,
                         ::testing::Range(0, int(std::size(TypingTakers))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(TypingTakers[info.param].Name);
                         });
