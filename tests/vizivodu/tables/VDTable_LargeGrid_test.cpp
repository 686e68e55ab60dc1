// A large grid covered by one merged cell, as a short table stream can announce it: read and
// laid out in time linear in the grid, where looking up the covering cell of each position cost
// its square.
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/base/VDClasses.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// An Integer of the component stream: the 16-bit form.
std::string SmallInt(int32_t value) {
    return std::string("\x03", 1) + char(value & 0xFF) + char((value >> 8) & 0xFF);
}

// A table stream of size x size positions and one cell spanning them all.
std::string OneCellGrid(int32_t size) {
    return std::string("TPF0\x0ATVDTableSW", 15) + '\0' + "\x03T.C" + SmallInt(size) +
           SmallInt(size) + "\x01" + SmallInt(size) + SmallInt(size) + "\x02TD" +
           std::string(1, '\0') +
           "\x0A"
           "c.Rotation\x07\x09vdrotNone"
           "\x09"
           "c.Options\x0B" +
           std::string(3, '\0') + std::string(3, '\0');
}

// Mended: laying out 512 x 512 positions took a minute, 2048 x 2048 never finished.
TEST(TableLargeGrid, OneCellOverTheLargestGridLaysOut) {
    TLayoutStyle style;
    TTestFormattedDocument doc(&style);
    doc.Width = doc.AreaWidth = 400;
    constexpr int32_t size = 2048;
    auto table = TVDTableItemInfo::CreateEx(1, 1, &doc);
    TVDMemoryStream stream;
    const std::string bytes = OneCellGrid(size);
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    table->LoadFromStream(stream);
    ASSERT_EQ(table->GetRowCount(), size);
    ASSERT_EQ(table->GetColCount(), size);
    ASSERT_EQ(table->GetCells(0, 0)->GetColSpan(), size);
    TVDTableItemInfo &placed = *table;
    doc.AddItem(u"", std::move(table));
    doc.Format(false, false);
    EXPECT_GT(placed.GetFormattingInfo().FWidth, 0);
    int32_t mRow = 0, mCol = 0;
    EXPECT_EQ(placed.GetRows().GetMainCell(size - 1, size - 1, mRow, mCol), placed.GetCells(0, 0));
}

} // namespace
