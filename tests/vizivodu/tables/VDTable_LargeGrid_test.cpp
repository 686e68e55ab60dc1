// A large grid covered by one merged cell, as a short table stream can announce it: read and
// laid out in time linear in the grid, where looking up the covering cell of each position cost
// its square.
#include "vizivodu/tables/VDTable.h"

#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/formats/ooxml/VDDocXPackage.h"

#include "platform/gfx/Colors.h"
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// An Integer of the component stream: the 16-bit form.
std::string SmallInt(int32_t value) {
    return std::string("\x03", 1) + char(value & 0xFF) + char((value >> 8) & 0xFF);
}

// A table stream of rows x cols positions and one cell spanning them all.
std::string OneCellGrid(int32_t rows, int32_t cols) {
    return std::string("TPF0\x0ATVDTableSW", 15) + '\0' + "\x03T.C" + SmallInt(rows) +
           SmallInt(cols) + "\x01" + SmallInt(cols) + SmallInt(rows) + "\x02TD" +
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
    const std::string bytes = OneCellGrid(size, size);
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

size_t Count(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Mended: the table writers looked up the main cell of every position by a walk left and up: a
// one-cell table of 512 x 512 positions took half a minute to write as RTF, a row of 65,536
// positions longer. Each writer now writes the one cell, once per row.
TEST(TableLargeGrid, OneCellOverALargeGridIsWrittenInEveryFormat) {
    struct TCase {
        int32_t Rows, Cols;
    };
    for (const TCase &c : {TCase{512, 512}, TCase{1, 32767}}) {
        TLayoutStyle style;
        TTestFormattedDocument doc(&style);
        doc.SetFlags(TVDFlags{vdflRoot});
        doc.Width = doc.AreaWidth = 400;
        auto table = TVDTableItemInfo::CreateEx(1, 1, &doc);
        TVDMemoryStream stream;
        const std::string bytes = OneCellGrid(c.Rows, c.Cols);
        stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
        stream.SetPosition(0);
        table->LoadFromStream(stream);
        ASSERT_EQ(table->GetColCount(), c.Cols);
        doc.AddItem(u"", std::move(table));
        doc.Format(false, false);

        rtl::TMemoryStream rtf;
        TVDRTFSavingData saving;
        ASSERT_TRUE(doc.SaveRTFToStream(rtf, false, 0, gfx::clWindow, nullptr, saving, vdrtfdtMain,
                                        true, false, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr));
        const std::string rtfText = wbtest::StreamBytes(rtf);
        EXPECT_EQ(Count(rtfText, "\\cellx"), size_t(2 * c.Rows)) << c.Cols;
        EXPECT_EQ(Count(rtfText, "\\clvmrg"), size_t(2 * (c.Rows - 1))) << c.Cols;

        rtl::TMemoryStream docx;
        TVDDocXPackageSource source;
        source.Data = &doc;
        ASSERT_TRUE(SaveDocXPackage(docx, source));

        TVDMemoryStream vdf;
        ASSERT_TRUE(doc.SaveVDFToStream(vdf, false, 0, nullptr, nullptr, true));
        vdf.SetPosition(0);
        TTestFormattedDocument back(&style);
        back.SetFlags(TVDFlags{vdflRoot});
        uint32_t color = 0;
        ASSERT_TRUE(back.LoadVDFFromStream(vdf, color, nullptr, nullptr));
        auto *read = dynamic_cast<TVDTableItemInfo *>(back.GetItem(0));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetCells(0, 0)->GetColSpan(), c.Cols);
        EXPECT_EQ(read->GetCells(0, 0)->GetRowSpan(), c.Rows);
    }
}

// Cells taken out of a row one by one (as the RTF reader moves its cells into the grid) leave
// their positions empty and every other cell where it was.
TEST(TableLargeGrid, CellsTakenOutOfARowLeaveTheOthersInPlace) {
    TLayoutStyle style;
    TTestFormattedDocument doc(&style);
    auto table = TVDTableItemInfo::CreateEx(1, 6, &doc);
    TVDTableRow &row = *table->GetRows().Get(0);
    std::vector<TVDTableCellData *> cells;
    for (int32_t c = 0; c < 6; ++c) {
        cells.push_back(row.Get(c));
    }
    for (const int32_t c : {5, 1, 0, 3}) {
        EXPECT_EQ(row.ReleaseCell(c).get(), cells[size_t(c)]) << c;
        cells[size_t(c)] = nullptr;
        ASSERT_EQ(row.GetCount(), 6);
        for (int32_t k = 0; k < 6; ++k) {
            EXPECT_EQ(row.Get(k), cells[size_t(k)]) << "after " << c << ", at " << k;
        }
    }
}

} // namespace
