// The backgrounds of printed cells: the table's after-cell-background call on printed pages, and
// what lies under an item of a printed cell that prints through a bitmap.
#include "vizivodu/tables/VDTable_Print.h"

#include "tests/vizivodu/tables/TablePrintTestSupport.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// A table that counts, per cell, the after-cell-background calls it gets.
class TBackgroundWatchingTable : public TVDTableItemInfo {
public:
    using TVDTableItemInfo::TVDTableItemInfo;
    void AfterCellBackground(gfx::TCanvas &, int32_t row, int32_t col,
                             const rtl::TRect &) override {
        ++Calls[{row, col}];
    }
    std::map<std::pair<int32_t, int32_t>, int> Calls;
};

void FillLines(TVDTableCellData &cell, int32_t lines) {
    cell.Clear();
    for (int32_t i = 0; i < lines; ++i) {
        cell.AddNL(rtl::Utf8ToUtf16("line " + std::to_string(i)), 0, 0);
    }
}

} // namespace

// A row cut between pages shows only pieces of its cells, so the table hears of no background
// drawn there; the heading row repeated on every page and the whole rows are heard of each time.
TEST_F(TablePrinting, RowsCutBetweenPagesGetNoAfterCellBackgroundCall) {
    auto made = std::make_unique<TBackgroundWatchingTable>(4, 2, &F.Source.GetVDData());
    TBackgroundWatchingTable &table = *made;
    table.SetHeadingRowCount(1);
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 2; ++c) {
            FillLines(*table.GetCells(r, c), r == 2 && c == 0 ? 150 : 1);
            table.SetCellColor(gfx::clYellow, r, c);
        }
    }
    F.Source.AddItem(u"", std::move(made));
    const int32_t pages = F.Paginate();
    ASSERT_GE(pages, 3);
    table.Calls.clear();
    for (int32_t p = 1; p <= pages; ++p) {
        F.PageTexts(p);
    }
    for (int32_t c = 0; c < 2; ++c) {
        auto calls = [&](int32_t r) { return table.Calls[std::make_pair(r, c)]; };
        EXPECT_EQ(calls(0), pages) << "heading cell " << c;
        EXPECT_EQ(calls(1), 1) << "row 1 cell " << c;
        EXPECT_EQ(calls(2), 0) << "cut row cell " << c;
        EXPECT_EQ(calls(3), 1) << "row 3 cell " << c;
    }
}
