// What a new table sets up besides its grid (the row and column selection cursors, the class of
// its formatting records) and the busy count it holds while its cells are written.
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Resources.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Cursors.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// The cursors a click on a table's left or top edge would show: each must be loaded, and its hot
// spot must lie on the drawn arrow, or the click lands beside the place the arrow points at.
TEST(TableInit, ATableSetsTheRowAndColumnSelectionCursors) {
    TVDStyle style(nullptr);
    TTestDocument doc(&style);
    TVDTableItemInfo table(1, 1, &doc);
    for (const auto &[cursor, name] : {std::pair{ui::TCursor{104}, u"VD_SELECTROW_CURSOR"},
                                       std::pair{ui::TCursor{105}, u"VD_SELECTCOL_CURSOR"}}) {
        EXPECT_TRUE(ui::Screen->HasCursorImage(cursor)) << cursor;
        const std::optional<gfx::TCursorImage> image =
            gfx::LoadCursorResource(gfx::HInstance, name);
        ASSERT_TRUE(image.has_value()) << cursor;
        const uint32_t pixel = image->Image.ScanLine(image->HotY)[image->HotX];
        EXPECT_EQ(pixel >> 24, 0xFFu) << cursor << ": the hot spot is opaque";
    }
}

class TMarkedFormattingInfo : public TVDTableItemFormattingInfo {};

class TMarkedTable : public TVDTableItemInfo {
public:
    explicit TMarkedTable(TCustomVDData *doc) : TVDTableItemInfo(1, 1, doc) {
        InitFormattingInfo();
    }
    std::unique_ptr<TVDTableItemFormattingInfo> GetFormattingInfoClass() const override {
        return std::make_unique<TMarkedFormattingInfo>();
    }
};

TEST(TableInit, ADescendantMakesFormattingRecordsOfItsOwnClass) {
    TVDStyle style(nullptr);
    TTestDocument doc(&style);
    TVDTableItemInfo plain(1, 1, &doc);
    EXPECT_EQ(dynamic_cast<TMarkedFormattingInfo *>(&plain.GetFormattingInfo()), nullptr);
    TMarkedTable marked(&doc);
    EXPECT_NE(dynamic_cast<TMarkedFormattingInfo *>(&marked.GetFormattingInfo()), nullptr);
}

// A line in a cell that notes the busy count of its table as it is saved, and can fail.
class TProbeItem : public TVDBreakItemInfo {
public:
    TProbeItem(TCustomVDData *cell, const TVDTableItemInfo &table, bool fail)
        : TVDBreakItemInfo(cell), FTable(table), FFail(fail) {}
    void SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t itemNo, int32_t paraNo,
                 const TVDRawByteString &name, TVDMultiDrawItemPart *part, bool forceSameAsPrev,
                 PVDScreenAndDevice sad) override {
        Seen = FTable.BusyCount;
        if (FFail) {
            throw rtl::Exception(std::string_view("write failed"));
        }
        TVDBreakItemInfo::SaveVDF(stream, vdData, itemNo, paraNo, name, part, forceSameAsPrev, sad);
    }
    int32_t Seen = -1;

private:
    const TVDTableItemInfo &FTable;
    bool FFail;
};

// While the cells are written the table is busy (the mouse is ignored); afterwards, also after a
// failure, it is not.
TEST(TableInit, WritingTheCellsKeepsTheTableBusy) {
    for (const bool fail : {false, true}) {
        TVDStyle style(nullptr);
        TTestDocument doc(&style);
        auto owned = std::make_unique<TVDTableItemInfo>(1, 2, &doc);
        TVDTableItemInfo &table = *owned;
        doc.AddItem(u"", std::move(owned));
        TVDTableCellData &cell = *table.GetCells(0, 1);
        cell.Clear();
        auto probe = std::make_unique<TProbeItem>(&cell, table, fail);
        TProbeItem &seen = *probe;
        probe->ParaNo = 0;
        cell.AddItem(u"", std::move(probe));
        rtl::TMemoryStream stream;
        if (fail) {
            EXPECT_THROW(table.SaveToStream(stream), rtl::Exception);
        } else {
            table.SaveToStream(stream);
        }
        EXPECT_EQ(seen.Seen, 1) << fail;
        EXPECT_EQ(table.BusyCount, 0) << fail;
    }
}

} // namespace
