// A cell as a document of its own: the cursor it shows, what a cell kept by an undo record asks
// of the editor that owns the record (options, the ends of its items and controls), the
// sub-document chosen inside a cell of a viewer, and a cell's record undone in one group with an
// insertion.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vizivodu;
using test::TInplaceEditing;

// Over a cell's text the editor's own cursor shows, as over the text around the table; over
// text that a rotated cell stands on its side, the laying I-beam.
TEST_F(TInplaceEditing, ACellShowsTheRootsCursorAndTheLayingIBeamOverVerticalText) {
    TVDTableCellData &cell = *Table->GetCells(0, 0);
    EXPECT_EQ(cell.GetNormalCursor(), ui::crIBeam);
    const rtl::TPoint p = CellPoint(0, 0);
    Send(*F.Editor, ui::WM_MOUSEMOVE, p.X, p.Y, Time);
    EXPECT_EQ(ui::GetShownCursor(*F.Editor), ui::crIBeam);

    Table->SetCellRotation(vdrot90, 0, 0);
    F.Editor->Format();
    EXPECT_EQ(cell.GetNormalCursor(), 107);
    EXPECT_EQ(Table->GetCells(0, 1)->GetNormalCursor(), ui::crIBeam);
}

namespace {

// A button that an item of a cell owns.
std::unique_ptr<ui::TControl> Button() {
    auto button = std::make_unique<ui::TButton>(nullptr);
    button->SetBounds(0, 0, 30, 16);
    return button;
}

struct TDetachCase {
    const char *Name;
    // Removes row 1 (or its cells, or the whole table) into one undo group.
    std::function<void(test::TInplaceFixture &)> Remove;
};

class CellsKeptByAnUndoRecord : public ::testing::TestWithParam<TDetachCase>,
                                public test::TInplaceFixture {};

const TDetachCase DetachCases[] = {
    {"RowDeleted", [](test::TInplaceFixture &f) { f.Table->DeleteRows(1, 1, false); }},
    {"CellsCleared",
     [](test::TInplaceFixture &f) {
         f.Table->SelectRows(1, 1);
         f.Table->DeletePartiallySelected();
     }},
    {"TableDeleted",
     [](test::TInplaceFixture &f) {
         f.F.Doc().SetSelectionBounds(1, 0, 1, 1);
         f.F.Doc().DeleteSelection_();
     }},
};

} // namespace

// A detached cell answers with the editor's options, and when its record is trimmed from the
// undo list the editor hears of the end of every item and control in it.
TEST_P(CellsKeptByAnUndoRecord, AnswerWithTheEditorsOptionsAndReportTheirItemsEnd) {
    TVDTableCellData &cell = *Table->GetCells(1, 0);
    cell.Clear();
    cell.AddNL(u"x", 0, 0);
    cell.AddPictureEx("pic", std::make_unique<gfx::TBitmap>(6, 4), -1, vdvaBaseline);
    TCustomVDItemInfo *pictureItem = cell.GetItem(1);
    cell.AddControlEx("button", Button(), -1, vdvaBaseline);
    F.Editor->SetOptions(F.Editor->GetOptions() + TVDOptions{vdoShowItemHints});
    F.Editor->Format();
    F.Doc().UndoList->Clear();
    F.Editor->SetUndoLimit(1);

    std::vector<TCustomVDItemInfo *> destroyed;
    F.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &item,
                                 TVDRawByteString &, TCustomVDData &) {
        if (action == vdiaDestroying) {
            destroyed.push_back(&item);
        }
    };
    std::vector<std::pair<TVDControlAction, int32_t>> controlActions;
    F.Editor->OnControlAction = [&](ui::TComponent *, TVDControlAction action, int32_t itemNo,
                                    ui::TControl *&) {
        controlActions.emplace_back(action, itemNo);
    };

    GetParam().Remove(*this);
    ASSERT_EQ(F.Doc().UndoList->Count(), 1);
    ASSERT_NE(cell.ContainerUndoItem, nullptr) << "kept by the record";
    TVDOptions expected = F.Doc().GetOptions();
    expected.Exclude(vdoClientTextWidth);
    EXPECT_EQ(cell.GetOptions(), expected);
    EXPECT_TRUE(cell.GetOptions().Contains(vdoShowItemHints));

    // A second group pushes the first one, and the cell with it, out of the list.
    F.Doc().SetSelectionBounds(0, 1, 0, 1);
    F.Editor->InsertText(u"z");
    ASSERT_EQ(F.Doc().UndoList->Count(), 1);
    EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), pictureItem), destroyed.end());
    EXPECT_NE(std::find(controlActions.begin(), controlActions.end(),
                        std::make_pair(vdcaDestroyInUndoList, -1)),
              controlActions.end());
    // The fixture's clearing outlives the lists above.
    F.Editor->OnItemAction = nullptr;
    F.Editor->OnControlAction = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Removals, CellsKeptByAnUndoRecord, ::testing::ValuesIn(DetachCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// A click in a cell of a table nested in a cell of a viewer chooses the inner cell through the
// outer one, so that the chain of chosen documents leads from the root to where the user works;
// a click outside the tables lets the chain go.
TEST(CellChosenDocuments, AClickInANestedTableChoosesItsCellThroughTheOuterCell) {
    test::TLayoutStyle style;
    ui::TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    TViziVodu viewer(&form);
    viewer.SetParent(&form);
    viewer.SetBounds(0, 0, 400, 300);
    viewer.SetStyle(&style);
    test::AddTableBetweenParagraphs(viewer.GetVDData(), 1, 2);
    auto &outer = static_cast<TVDTableItemInfo &>(*viewer.GetVDData().GetItem(1));
    TVDTableCellData &host = *outer.GetCells(0, 0);
    test::SetCellText(host, u"x");
    auto nested = TVDTableItemInfo::CreateEx(1, 2, &host);
    test::FillWithPositions(*nested);
    TVDTableItemInfo &inner = *nested;
    host.AddItem(u"", std::move(nested));
    viewer.Format();

    TVDTableCellData &target = *inner.GetCells(0, 1);
    const rtl::TPoint origin = target.GetOrigin();
    const int32_t x = origin.X + 3, y = origin.Y + 5;
    viewer.Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MakeLParam(x, y));
    viewer.Perform(ui::WM_LBUTTONUP, 0, ui::MakeLParam(x, y));
    EXPECT_EQ(viewer.GetVDData().GetChosenVDData(), &host);
    EXPECT_EQ(host.GetChosenVDData(), &target);
    EXPECT_EQ(host.GetChosenItem(), &inner);
    EXPECT_EQ(viewer.GetVDData().GetTopLevelChosenVDData(), &target);

    // Deselected for good, the outer cell lets its chosen cell go.
    host.Deselect(nullptr, true);
    EXPECT_EQ(host.GetChosenVDData(), nullptr);
    EXPECT_EQ(viewer.GetVDData().GetChosenVDData(), nullptr);
}

// The main document places the table (after scrolling, after a change above it): the controls
// of the cells' items follow it, as those of the items around the table do.
TEST_F(TInplaceEditing, ControlsInCellsFollowTheTableWhenItIsPlaced) {
    TVDTableCellData &cell = *Table->GetCells(1, 1);
    cell.Clear();
    cell.AddControlEx("button", Button(), -1, vdvaBaseline);
    F.Editor->Format();
    auto &item = dynamic_cast<TVDControlItemInfo &>(*cell.GetItem(0));
    ui::TControl &control = *item.GetControl();
    const int32_t left = control.GetLeft();
    const int32_t tag = static_cast<int32_t>(control.GetTag());
    Table->AdjustInserted(Table->MyClientLeft + 7, Table->MyClientTop + 5, true, &F.Doc());
    EXPECT_EQ(control.GetLeft(), left + 7);
    EXPECT_EQ(control.GetTag(), tag + 5);
}

namespace {

// Links "first", "second" and "third" in cells (0, 0), (1, 0) and (1, 1), in a Unicode style of
// their own.
void LinkThreeCellsOfTheTable(TVDStyle &style, TVDTableItemInfo &table) {
    const int32_t link = style.GetTextStyles().GetCount();
    style.GetTextStyles().Add().SetJump(true);
    style.GetTextStyles().GetItem(link).SetUnicode(true);
    test::SetCellText(*table.GetCells(0, 0), u"first", link);
    test::SetCellText(*table.GetCells(1, 0), u"second", link);
    test::SetCellText(*table.GetCells(1, 1), u"third", link);
}

} // namespace

// In a read-only editor links work without Ctrl: once a cell's editor closes, the links that
// come back into the cell keep their own numbers, not those they had in the editor.
TEST_F(TInplaceEditing, AClosedCellsLinksKeepTheirNumbersInAReadOnlyEditor) {
    LinkThreeCellsOfTheTable(F.Style, *Table);
    F.Editor->SetReadOnly(true);
    F.Editor->Format();
    Table->EditCell(1, 1);
    ASSERT_EQ(Edited(), "11");
    Table->CloseInplaceEditor(true);
    ASSERT_EQ(Edited(), "-");
    auto number = [](TCustomVDData &doc) { return doc.FFirstJumpNo + doc.GetItem(0)->JumpID; };
    EXPECT_EQ(number(*Table->GetCells(0, 0)), 0);
    EXPECT_EQ(number(*Table->GetCells(1, 0)), 1);
    EXPECT_EQ(number(*Table->GetCells(1, 1)), 2) << "the closed cell's link";
}

// The links of an open cell take their numbers in the main document's list also where the
// viewer's first number lies at a limit of the type: the editor's first number, the main first
// plus the links before the cell, overflowed there. The ids a click reports go on across the
// limit as the searches take them.
TEST_F(TInplaceEditing, AnOpenCellsLinksAreNumberedAcrossTheLimitsOfTheirType) {
    LinkThreeCellsOfTheTable(F.Style, *Table);
    auto id = [](TCustomVDData &doc) {
        return JumpPointId(doc.FFirstJumpNo, doc.GetItem(0)->JumpID);
    };
    for (const int32_t first : {INT32_MAX, INT32_MAX - 1, INT32_MIN}) {
        F.Editor->SetFirstJumpNo(first);
        F.Editor->Format();
        Table->EditCell(1, 0);
        ASSERT_EQ(Edited(), "10");
        F.Doc().BuildJumpsInfo(true);
        EXPECT_EQ(id(*Table->GetCells(0, 0)), first);
        EXPECT_EQ(id(Editor()->GetEditVDData()), JumpPointId(first, 1)) << first;
        EXPECT_EQ(id(*Table->GetCells(1, 1)), JumpPointId(first, 2)) << first;
        Table->CloseInplaceEditor(true);
    }
}

// A cell's record that group mode put into the group of an insertion before it: undoing the
// group laid the document out for the cell's record and then undid the insertion without laying
// it out again, so the lines named paragraphs that were gone and placing the caret raised an
// index error. The cell's record now opens a group of its own, and both undo cleanly.
TEST_F(TInplaceEditing, ACellsRecordUndoneWithAnInsertionInItsGroupLeavesTheLinesWhole) {
    F.SetCaret(2, 5);
    F.Editor->InsertText(u"x\r\ny\r\nz");
    ClickCell(0, 0);
    CaretInCell(1);
    Type(u"q");
    F.Editor->SetUndoGroupMode(true);
    Table->CloseInplaceEditor(true);
    F.Editor->SetUndoGroupMode(false);
    Settle();
    ASSERT_EQ(F.Doc().UndoList->Count(), 2) << "the cell's record opens a group of its own";
    // The cell editor undoes from the message loop, where an error would show in a box and wait.
    std::string errors;
    ui::Application->OnException = [&errors](ui::TComponent *, const std::exception &e) {
        errors += e.what();
    };
    const rtl::TScopeExit restore([]() noexcept { ui::Application->OnException = nullptr; });

    EXPECT_NO_THROW(UndoAll());
    EXPECT_EQ(errors, "");
    EXPECT_EQ(CheckViewerConsistency(*F.Editor), "");
    EXPECT_EQ(F.Doc().ItemCount(), 3) << "the inserted paragraphs are gone";
}
