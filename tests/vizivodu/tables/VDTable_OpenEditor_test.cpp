// The table's public operations called by an application while a cell editor is open: merging
// closes the editor first, unmerging puts it away and brings it back, and the cells keep their
// text in order, with and without undo.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "tests/vizivodu/tables/TableModel.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vizivodu;
using test::TInplaceEditing;

namespace {

struct TMergeCase {
    const char *Name;
    int32_t EditedCol; // the editor is open on (0, EditedCol) of "00|01 / 10|11"
    int32_t UndoLimit;
};

class MergeWithTheEditorOpen : public TInplaceEditing,
                               public ::testing::WithParamInterface<TMergeCase> {};

const TMergeCase MergeCases[] = {
    {"TextLostWhenTheEditedCellIsAbsorbed", 1, -1},
    {"FreedCellReadWhenTheEditedCellIsAbsorbedWithoutUndo", 1, 0},
    {"WrongOrderWhenTheEditedCellIsTheMainCell", 0, -1},
    {"WrongOrderWhenTheEditedCellIsTheMainCellWithoutUndo", 0, 0},
};

} // namespace

// The merged cell holds both texts in reading order, no editor is left on a cell that went, and
// undo gives back the two cells with their own texts.
TEST_P(MergeWithTheEditorOpen, ClosesTheEditorFirst) {
    const TMergeCase &c = GetParam();
    F.Editor->SetUndoLimit(c.UndoLimit);
    Table->EditCell(0, c.EditedCol);
    ASSERT_EQ(Edited(), "0" + std::to_string(c.EditedCol));

    Table->MergeCells(0, 0, 2, 1, true);
    Settle();
    F.Editor->Format();
    EXPECT_EQ(Edited(), "-");
    EXPECT_EQ(test::DumpGrid(*Table), "00+01:2x1|- / 10|11");
    EXPECT_TRUE(test::GridRuleHolds(*Table));
    if (c.UndoLimit != 0) {
        F.Editor->Undo();
        Settle();
        EXPECT_EQ(test::DumpGrid(*Table), "00|01 / 10|11");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeWithTheEditorOpen, ::testing::ValuesIn(MergeCases),
                         [](const auto &info) { return std::string(info.param.Name); });

namespace {

// Every cell's text wherever its items are (an open cell's in its editor), as DumpGrid shows it.
std::string Texts(TVDTableItemInfo &table) {
    return test::TTableModel::Of(table).Dump();
}

std::vector<TVDUndoType> UndoTypes(TVDEditVDData &doc) {
    std::vector<TVDUndoType> out;
    for (int32_t i = 0; i < doc.UndoList->Count(); ++i) {
        out.push_back(doc.UndoList->GetItem(i)->UndoType);
    }
    return out;
}

} // namespace

// The typed text is folded into its own undo step before the unmerge's, and the editor is open on
// the same cell again with the caret where it was.
TEST_F(TInplaceEditing, UnmergeCellsPutsTheEditorAwayAndBringsItBack) {
    Table->MergeCells(0, 0, 2, 1, true);
    F.Editor->Format();
    F.Doc().UndoList->Clear();
    Table->EditCell(0, 0);
    TVDEditVDData &doc = Editor()->GetEditVDData();
    const int32_t last = doc.ItemCount() - 1;
    doc.SetSelectionBounds(last, doc.GetOffsAfterItem(last), last, doc.GetOffsAfterItem(last));
    Type(u"x");
    const int32_t caretItemNo = doc.GetCurItemNo();
    const int32_t caretOffs = doc.GetOffsetInCurItem();

    Table->UnmergeCells(0, 0, 2, 1, false, true);
    Settle();
    F.Editor->Reformat();
    EXPECT_EQ(Texts(*Table), "00+01x| / 10|11");
    ASSERT_EQ(Edited(), "00");
    TVDEditVDData &reopened = Editor()->GetEditVDData();
    EXPECT_EQ(reopened.GetCurItemNo(), caretItemNo);
    EXPECT_EQ(reopened.GetOffsetInCurItem(), caretOffs);
    EXPECT_EQ(UndoTypes(F.Doc()), (std::vector<TVDUndoType>{vdutModifyItem, vdutTableSplit}));

    F.Editor->Undo();
    Settle();
    EXPECT_EQ(Texts(*Table), "00+01x:2x1|- / 10|11");
    F.Editor->Undo();
    Settle();
    EXPECT_EQ(Texts(*Table), "00+01:2x1|- / 10|11");
}

// Unmerging the edited cell through the selection's operation keeps the editor as well.
TEST_F(TInplaceEditing, UnmergeSelectedCellsKeepsTheEditorOnTheEditedCell) {
    Table->MergeCells(0, 0, 1, 2, true);
    F.Editor->Format();
    Table->EditCell(0, 0);
    Table->UnmergeSelectedCells(true, true);
    Settle();
    EXPECT_EQ(Edited(), "00");
    EXPECT_EQ(Texts(*Table), "00+10|01 / |11");
    EXPECT_TRUE(test::GridRuleHolds(*Table));
}

namespace {

class ClearSelectedCellsWithTheEditorOpen : public TInplaceEditing,
                                            public ::testing::WithParamInterface<int32_t> {};

} // namespace

// A selection of cells started at the edited cell leaves its editor open; clearing the selected
// cells must not leave that editor on a cell that went into the undo record (freed once the
// record is pushed out of an undo list of one group).
TEST_P(ClearSelectedCellsWithTheEditorOpen, LeavesNoEditorOnTheClearedCell) {
    F.Editor->SetUndoLimit(GetParam());
    Table->EditCell(0, 0);
    ASSERT_TRUE(Table->StartSelecting(0, 0, true));
    ASSERT_EQ(Edited(), "00");
    Table->DeletePartiallySelected();
    Settle();
    F.Editor->Reformat();
    EXPECT_EQ(Texts(*Table), "|01 / 10|11");
    int32_t row = -1, col = -1;
    if (TVDTableInplaceEdit *editor = Table->GetEditedCell(row, col)) {
        EXPECT_EQ(editor->Cell(), Table->GetCells(row, col));
    }
    Table->SetCellColor(0xFF, 1, 1); // a new group pushes the record out of a list of one
    Table->CloseInplaceEditor(true);
    F.Editor->Format();
    EXPECT_EQ(Texts(*Table), "|01 / 10|11");
}

INSTANTIATE_TEST_SUITE_P(UndoLimits, ClearSelectedCellsWithTheEditorOpen,
                         ::testing::Values(-1, 1, 0));

namespace {

struct TChosenCase {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> Change;
};

class AChosenCellInAViewer : public ::testing::TestWithParam<TChosenCase> {};

const TChosenCase ChosenCases[] = {
    {"AbsorbedByAMerge", [](TVDTableItemInfo &t) { t.MergeCells(0, 0, 2, 1, true); }},
    {"InADeletedRow", [](TVDTableItemInfo &t) { t.DeleteRows(0, 1, false); }},
    {"InADeletedColumn", [](TVDTableItemInfo &t) { t.DeleteCols(1, 1, false); }},
};

} // namespace

// A viewer chooses the cell an application edits (there is no editor to open): a cell that the
// change frees must not stay the viewer's chosen document.
TEST_P(AChosenCellInAViewer, IsReleasedBeforeTheCellGoes) {
    test::TLayoutStyle style;
    ui::TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    TViziVodu viewer(&form);
    viewer.SetParent(&form);
    viewer.SetBounds(0, 0, 400, 300);
    viewer.SetStyle(&style);
    test::AddTableBetweenParagraphs(viewer.GetVDData(), 2, 2);
    viewer.Format();
    auto &table = static_cast<TVDTableItemInfo &>(*viewer.GetVDData().GetItem(1));
    table.EditCell(0, 1);
    ASSERT_EQ(viewer.GetVDData().GetChosenVDData(), table.GetCells(0, 1));
    GetParam().Change(table);
    TCustomVDData *chosen = viewer.GetVDData().GetChosenVDData();
    bool standing = chosen == nullptr;
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            standing = standing || chosen == table.GetCells(r, c);
        }
    }
    EXPECT_TRUE(standing);
    viewer.Format();
}

INSTANTIATE_TEST_SUITE_P(Cases, AChosenCellInAViewer, ::testing::ValuesIn(ChosenCases),
                         [](const auto &info) { return std::string(info.param.Name); });
