// Every public change of a table reports itself to the editor once, after it, wherever the table
// lies (in the main document, in an open cell or in a closed cell), and leaves the layout a full
// formatting gives.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/TableChangeCases.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

// Each change also after an undo of the main editor (the open cell's place aside: the undo
// closes the cell): the destination of records the undo left behind kept a change in a closed
// cell unreported.
TEST(TableChangeReports, RegressionEveryTableChangeIsReportedOnceAfterItWhereverTheTableLies) {
    for (const int32_t undoLimit : {-1, 0}) {
        for (const test::TTablePlaceName &place : test::TablePlaces()) {
            for (const test::TTableChangeCase &c : test::TableChangeCases()) {
                for (const bool afterUndo : {false, true}) {
                    if ((place.Place == test::TTablePlace::ClosedCell && !c.InClosedCell) ||
                        (afterUndo && place.Place == test::TTablePlace::OpenCell)) {
                        continue;
                    }
                    const std::string where = std::string(c.Name) + ", the table " + place.Name +
                                              ", undo limit " + std::to_string(undoLimit) +
                                              (afterUndo ? ", after an undo" : "");
                    test::TPlacedTable t(place.Place);
                    t.F.Editor->SetUndoLimit(undoLimit);
                    if (afterUndo) {
                        t.Table->SetBorderWidth(t.Table->GetBorderWidth() + 1);
                        t.Settle();
                        if (t.F.Editor->UndoAction() != vdutNone) {
                            t.F.Editor->Undo();
                        }
                    }
                    c.Prepare(*t.Placed);
                    t.Settle();
                    const std::string before = t.F.VDFBytes();
                    int32_t reports = 0;
                    std::string reported;
                    t.F.Editor->OnChange = [&](ui::TComponent *) {
                        ++reports;
                        reported = t.F.VDFBytes();
                    };
                    c.Change(*t.Placed);
                    t.Settle();
                    t.F.Editor->OnChange = nullptr;
                    const std::string after = t.F.VDFBytes();
                    EXPECT_NE(after, before) << where << ": the case changes the document";
                    if (c.Reports == 0) {
                        EXPECT_GE(reports, 1) << where;
                    } else {
                        EXPECT_EQ(reports, c.Reports) << where;
                    }
                    EXPECT_EQ(reported, after) << where << ": reported before its end";
                    // The tables around a closed cell follow its change too.
                    const std::string layout = t.Layout();
                    EXPECT_EQ(layout, t.FullLayout()) << where;
                }
            }
        }
    }
}

} // namespace
