// Column lines dragged with the mouse: the preferred widths that the release gives the columns.
#include "tests/vizivodu/tables/InplaceEditing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

// The preferred width of each column of a one-row table.
std::vector<int32_t> BestWidths(TVDTableItemInfo &table) {
    std::vector<int32_t> widths;
    for (int32_t c = 0; c < table.GetColCount(); ++c) {
        widths.push_back(table.GetCells(0, c)->GetBestWidth());
    }
    return widths;
}

} // namespace

// A line moved 10 pixels right widens the column on its left by 10 and, without Shift, narrows
// the next one by as much, so the table keeps its width; with Shift, or at the last column's
// right border, only the dragged column changes.
TEST(TableResize, ADraggedColumnLineGivesTheColumnsTheirNewWidths) {
    struct TCase {
        int32_t Index;
        bool Shift;
        std::vector<int32_t> Grown; // change of each column's width, 0: left without a width
    };
    for (const TCase &c : {TCase{1, false, {0, 10, -10, 0}}, TCase{1, true, {0, 10, 0, 0}},
                           TCase{3, false, {0, 0, 0, 10}}}) {
        test::TInplaceFixture t(1, 4);
        const TVDTableItemFormattingInfo &fmt = t.Table->GetFormattingInfo();
        const std::vector<int32_t> widths = {fmt.ColWidths.Get(0), fmt.ColWidths.Get(1),
                                             fmt.ColWidths.Get(2), fmt.ColWidths.Get(3)};
        // The distance from the column's left edge to its right line, as a press there and a
        // release 10 pixels further right report it.
        int32_t minX = 0, zeroChangeX = 0;
        const int32_t right = c.Index == 3 ? fmt.FWidth - 1 : fmt.ColStarts.Get(c.Index + 1) - 2;
        ASSERT_EQ(t.Table->GetVerticalRuleNo(right, minX, zeroChangeX), c.Index + 1);
        t.Table->ResizeCol(c.Index, zeroChangeX - minX + 10, c.Shift);

        std::vector<int32_t> expected;
        for (size_t k = 0; k < widths.size(); ++k) {
            expected.push_back(c.Grown[k] == 0 ? 0
                                               : t.F.Style.PixelsToUnits(widths[k] + c.Grown[k]));
        }
        EXPECT_EQ(BestWidths(*t.Table), expected) << c.Index << " " << c.Shift;
    }
}

// A row line dragged: a cell covering rows 2 and 3 takes a height from the line below row 3 (no
// cell of its own ends there) but not from the line below row 2, which it crosses; a line
// dragged above its row's top gives its cells the height 0, never a negative one.
TEST(TableResize, ADraggedRowLineSetsTheHeightsOfTheCellsEndingAtIt) {
    test::TInplaceFixture t(4, 1);
    t.Table->MergeCells(2, 0, 1, 2, true);
    t.F.Editor->Format();
    TVDTableCellData &merged = *t.Table->GetCells(2, 0);
    t.Table->ResizeRow(2, 40);
    EXPECT_EQ(merged.GetBestHeight(), 0);
    t.Table->ResizeRow(3, 40);
    EXPECT_GT(merged.GetBestHeight(), 0);
    t.Table->ResizeRow(0, -20);
    EXPECT_EQ(t.Table->GetCells(0, 0)->GetBestHeight(), 0);
    t.Table->ResizeRow(0, 60);
    EXPECT_GT(t.Table->GetCells(0, 0)->GetBestHeight(), 0);
}

// A change handler that clears the document as a dragged line's resize reports its change: the
// resize, the end of the drag and the release that ended it leave the freed table alone.
TEST(TableResize, AChangeHandlerThatClearsTheDocumentEndsTheDraggedLinesResize) {
    for (const bool vertical : {true, false}) {
        test::TInplaceFixture t(2, 2);
        int32_t left = 0, top = 0;
        t.F.Doc().GetItemClientCoords(1, left, top);
        const TVDTableItemFormattingInfo &fmt = t.Table->GetFormattingInfo();
        const rtl::TPoint line =
            vertical ? rtl::TPoint{left + fmt.ColStarts.Get(1) - 2, top + fmt.RowStarts.Get(1) / 2}
                     : rtl::TPoint{left + fmt.ColStarts.Get(1) / 2, top + fmt.RowStarts.Get(1) - 2};
        const rtl::TPoint moved =
            vertical ? rtl::TPoint{line.X + 10, line.Y} : rtl::TPoint{line.X, line.Y + 10};
        t.F.Editor->OnChange = [&t](ui::TComponent *) {
            t.F.Editor->OnChange = nullptr;
            t.F.Editor->Clear();
        };
        int64_t time = 1000;
        test::TInplaceEditing::Send(*t.F.Editor, ui::WM_LBUTTONDOWN, line.X, line.Y, time,
                                    ui::MK_LBUTTON);
        test::TInplaceEditing::Send(*t.F.Editor, ui::WM_MOUSEMOVE, moved.X, moved.Y, time,
                                    ui::MK_LBUTTON);
        test::TInplaceEditing::Send(*t.F.Editor, ui::WM_LBUTTONUP, moved.X, moved.Y, time);
        t.Settle();
        ui::SetMessageTimeForTesting(0);
        EXPECT_EQ(t.F.Editor->OnChange, nullptr) << vertical; // the resize reported its change
        EXPECT_EQ(t.F.Doc().ItemCount(), 0) << vertical;
    }
}

// The editor's OnChanging handler, asked as the release ends a dragged line, that clears the
// document (the table freed) or deletes the table's last row and column (the dragged line is
// none of its lines): the resize gives up and the document stays as the handler left it. The
// drag went on with the freed table or its old line number (the sanitizers report it).
TEST(TableResize, RegressionAChangingHandlerThatTakesTheLineAwayEndsTheDrag) {
    struct THandlerCase {
        const char *Name;
        std::function<void(test::TInplaceFixture &)> Run;
        const char *Cells; // the table's rows and columns afterwards, "-" for no table
    };
    const THandlerCase cases[] = {
        {"Clears", [](test::TInplaceFixture &t) { t.F.Editor->Clear(); }, "-"},
        {"DeletesTheLastRowAndColumn",
         [](test::TInplaceFixture &t) {
             t.Table->DeleteRows(1, 1, false);
             t.Table->DeleteCols(1, 1, false);
         },
         "1x1"},
    };
    for (const THandlerCase &c : cases) {
        for (const bool vertical : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (vertical ? " vertical" : " horizontal"));
            test::TInplaceFixture t(2, 2);
            int32_t left = 0, top = 0;
            t.F.Doc().GetItemClientCoords(1, left, top);
            const TVDTableItemFormattingInfo &fmt = t.Table->GetFormattingInfo();
            const rtl::TPoint line =
                vertical
                    ? rtl::TPoint{left + fmt.ColStarts.Get(1) - 2, top + fmt.RowStarts.Get(1) / 2}
                    : rtl::TPoint{left + fmt.ColStarts.Get(1) / 2, top + fmt.RowStarts.Get(1) - 2};
            const rtl::TPoint moved =
                vertical ? rtl::TPoint{line.X + 10, line.Y} : rtl::TPoint{line.X, line.Y + 10};
            bool ran = false;
            int64_t time = 1000;
            test::TInplaceEditing::Send(*t.F.Editor, ui::WM_LBUTTONDOWN, line.X, line.Y, time,
                                        ui::MK_LBUTTON);
            test::TInplaceEditing::Send(*t.F.Editor, ui::WM_MOUSEMOVE, moved.X, moved.Y, time,
                                        ui::MK_LBUTTON);
            t.F.Editor->OnChanging = [&](ui::TComponent *, bool &) {
                if (!std::exchange(ran, true)) {
                    c.Run(t);
                }
            };
            test::TInplaceEditing::Send(*t.F.Editor, ui::WM_LBUTTONUP, moved.X, moved.Y, time);
            t.Settle();
            ui::SetMessageTimeForTesting(0);
            t.F.Editor->OnChanging = nullptr;
            EXPECT_TRUE(ran);
            auto *table = t.F.Doc().ItemCount() > 1
                              ? dynamic_cast<TVDTableItemInfo *>(t.F.Doc().GetItem(1))
                              : nullptr;
            EXPECT_EQ(table ? std::to_string(table->GetRowCount()) + "x" +
                                  std::to_string(table->GetColCount())
                            : "-",
                      c.Cells);
        }
    }
}
