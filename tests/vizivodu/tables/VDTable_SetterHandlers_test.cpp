// The table's public setters in an editor whose change handler clears the document or types over
// everything (the table freed, or taken into an undo record): a setter that goes on after its
// change report (a second change, the open cell's colour, the next property copied) leaves the
// table alone.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

using namespace vizivodu;

namespace {

struct TSetterCase {
    const char *Name;
    std::function<void(TVDTableItemInfo &)> Set;
};

// Every public setter of the table, its cells and rows that reports a change.
const TSetterCase SetterCases[] = {
    {"CellPadding", [](TVDTableItemInfo &t) { t.SetCellPadding(9); }},
    {"CellHPadding", [](TVDTableItemInfo &t) { t.SetCellHPadding(9); }},
    {"CellVPadding", [](TVDTableItemInfo &t) { t.SetCellVPadding(9); }},
    {"Opacity", [](TVDTableItemInfo &t) { t.SetOpacity(50000); }},
    {"Color", [](TVDTableItemInfo &t) { t.SetColor(vdtcColor, 0xC0C0C0); }},
    {"HeadingRowColor", [](TVDTableItemInfo &t) { t.SetColor(vdtcHeadingRowColor, 0xC0C0C0); }},
    {"BorderColor", [](TVDTableItemInfo &t) { t.SetColor(vdtcBorderColor, 0xC0C0C0); }},
    {"HeadingRowCount", [](TVDTableItemInfo &t) { t.SetHeadingRowCount(1); }},
    {"RowBandSize", [](TVDTableItemInfo &t) { t.SetRowBandSize(1); }},
    {"ColBandSize", [](TVDTableItemInfo &t) { t.SetColBandSize(1); }},
    {"BestWidth", [](TVDTableItemInfo &t) { t.SetBestWidth(300); }},
    {"BorderWidth", [](TVDTableItemInfo &t) { t.SetBorderWidth(3); }},
    {"BorderStyle", [](TVDTableItemInfo &t) { t.SetBorderStyle(vdtbLowered); }},
    {"CellBorderWidth", [](TVDTableItemInfo &t) { t.SetCellBorderWidth(3); }},
    {"CellHSpacing", [](TVDTableItemInfo &t) { t.SetCellHSpacing(3); }},
    {"BackgroundStyle", [](TVDTableItemInfo &t) { t.SetBackgroundStyle(vdbsTiled); }},
    {"TableVisibleBorders",
     [](TVDTableItemInfo &t) { t.SetTableVisibleBorders(false, true, false, true); }},
    {"CellColor", [](TVDTableItemInfo &t) { t.SetCellColor(0xFF00, 0, 0); }},
    {"CellVAlign", [](TVDTableItemInfo &t) { t.SetCellVAlign(vdcBottom, 1, 1); }},
    {"CellRotation", [](TVDTableItemInfo &t) { t.SetCellRotation(vdrot90, 1, 1); }},
    {"CellHint", [](TVDTableItemInfo &t) { t.SetCellHint(u"hint", 0, 0); }},
    {"CellVisibleBorders",
     [](TVDTableItemInfo &t) { t.SetCellVisibleBorders(false, true, false, true, 0, 0); }},
    {"CellBackgroundImage",
     [](TVDTableItemInfo &t) {
         const gfx::TBitmap picture(6, 6);
         t.SetCellBackgroundImage(&picture, 0, 0);
     }},
    {"RowVAlign", [](TVDTableItemInfo &t) { t.SetRowVAlign(vdcBottom, 1); }},
    // Its setters one after another, each reporting: every property differs from the table's.
    {"AssignProperties",
     [](TVDTableItemInfo &t) {
         const auto source = TVDTableItemInfo::CreateEx(2, 2, t.GetRows().GetMainVDData());
         source->SetBestWidth(300);
         source->SetBorderWidth(3);
         source->SetCellPadding(9);
         source->SetOpacity(50000);
         source->SetColor(vdtcColor, 0xC0C0C0);
         t.AssignProperties(*source);
     }},
    // The cell's borders, picture file, hint and tag, then its other attributes, each reporting.
    {"AssignCellAttributes",
     [](TVDTableItemInfo &t) {
         const auto source = TVDTableItemInfo::CreateEx(1, 1, t.GetRows().GetMainVDData());
         TVDTableCellData &cell = *source->GetCells(0, 0);
         source->SetCellVisibleBorders(false, true, false, true, 0, 0);
         source->SetCellHint(u"hint", 0, 0);
         source->SetCellTag(u"tag", 0, 0);
         source->SetCellColor(0xFF00, 0, 0);
         t.AssignCellAttributes(-1, 1, 1, cell, true, 1, 1);
     }},
};

struct TSetterHandler {
    const char *Name;
    int32_t UndoLimit;
    std::function<void(test::TInplaceFixture &)> Run;
};

const TSetterHandler SetterHandlers[] = {
    {"Clears", -1, [](test::TInplaceFixture &t) { t.F.Editor->Clear(); }},
    {"TypesOverEverything", -1,
     [](test::TInplaceFixture &t) {
         t.F.Editor->SelectAll();
         t.F.Editor->TypeTextForTesting(u"d");
     }},
    {"TypesOverEverythingWithoutUndo", 0,
     [](test::TInplaceFixture &t) {
         t.F.Editor->SelectAll();
         t.F.Editor->TypeTextForTesting(u"d");
     }},
};

// With a cell open (its editor takes the table's colours and paddings) or none.
struct TSetterHandlers : ::testing::TestWithParam<std::tuple<int, int, bool>> {};

} // namespace

// The handler freed the table under its setter, which went on with the vertical padding or the
// open cell's colour (UBSan: a member call on freed memory).
TEST_P(TSetterHandlers, RegressionASetterStopsWhereItsChangeHandlerTookTheTableAway) {
    const TSetterCase &setter = SetterCases[std::get<0>(GetParam())];
    const TSetterHandler &handler = SetterHandlers[std::get<1>(GetParam())];
    wbtest::TApplicationErrors errors;
    test::TInplaceFixture t;
    t.F.Editor->SetUndoLimit(handler.UndoLimit);
    if (std::get<2>(GetParam())) {
        t.Table->EditCell(1, 0);
        t.Settle();
    }
    bool ran = false;
    t.F.Editor->OnChange = [&](ui::TComponent *) {
        if (!std::exchange(ran, true)) {
            handler.Run(t);
        }
    };
    EXPECT_NO_THROW(setter.Set(*t.Table));
    t.Settle();
    t.F.Editor->OnChange = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_EQ(errors.Messages, "");
    t.F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(Setters, TSetterHandlers,
                         ::testing::Combine(::testing::Range(0, int(std::size(SetterCases))),
                                            ::testing::Range(0, int(std::size(SetterHandlers))),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, bool>> &info) {
                             return std::string(SetterCases[std::get<0>(info.param)].Name) + "_" +
                                    SetterHandlers[std::get<1>(info.param)].Name +
                                    (std::get<2>(info.param) ? "_CellOpen" : "");
                         });

// The setter called by an item-action handler as a deletion moves items before the table to its
// undo record: its record named the table by the number it had before the deletion took them
// away, inside the deletion's group, so undoing the group wrote the property to another item
// ("Property BorderWidth does not exist" reached the application). An edit asked there is
// refused, as the editor's own are.
TEST(TableSettersMidEdit, RegressionASetterCalledAsAnEditMovesItemsLeavesUndoWhole) {
    for (const TSetterCase &setter : SetterCases) {
        SCOPED_TRACE(setter.Name);
        const wbtest::TApplicationErrors errors;
        test::TEditorFixture f({u"abc"});
        test::AddTableBetweenParagraphs(f.Doc(), 2, 2);
        f.Editor->Format();
        f.Editor->ClearUndo();
        TVDTableItemInfo &table = *test::FirstTableIn(f.Doc());
        const std::string before = f.Written(false);
        int32_t calls = 0;
        f.Editor->OnItemAction = [&](ui::TComponent *, TVDItemAction action, TCustomVDItemInfo &,
                                     TVDRawByteString &, TCustomVDData &) {
            if (action == vdiaMovingToUndoList && calls++ == 0) {
                setter.Set(table);
            }
        };
        f.Select(0, 1, 1, 7); // "abc" and "before"
        EXPECT_NO_THROW(f.Editor->DeleteSelection());
        f.Editor->OnItemAction = nullptr;
        EXPECT_GE(calls, 1);
        EXPECT_NO_THROW(f.Editor->Undo());
        EXPECT_TRUE(f.Written(false) == before) << "the undo left another document";
        f.Editor->Format();
        EXPECT_EQ(CheckViewerConsistency(*f.Editor), "");
        EXPECT_EQ(errors.Messages, "");
    }
}
