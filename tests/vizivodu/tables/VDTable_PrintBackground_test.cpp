// The backgrounds of printed cells: the table's after-cell-background call on printed pages, and
// what lies under an item of a printed cell that prints through a bitmap.
#include "vizivodu/tables/VDTable_Print.h"

#include "tests/vizivodu/tables/TablePrintTestSupport.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// A picture that, printed through a bitmap, keeps a copy of what it was given to print over
// and adds nothing, so the page shows what lies under it.
class TBackgroundKeepingPicture : public TVDGraphicItemInfo {
public:
    TBackgroundKeepingPicture(TCustomVDData *vdData, gfx::TBitmap &kept)
        : TVDGraphicItemInfo(vdData, std::make_unique<gfx::TBitmap>(24, 24), vdvaBaseline),
          Kept(kept) {}
    bool PrintToBitmap(gfx::TBitmap &bkgnd, bool, TCustomVDData *, int32_t, int32_t,
                       TVDColorMode) override {
        Kept.Assign(bkgnd);
        return true;
    }
    gfx::TBitmap &Kept;
};

// 2 x 2 pixels: red, lime over blue, yellow.
std::unique_ptr<gfx::TBitmap> Quadrants() {
    auto bmp = std::make_unique<gfx::TBitmap>(2, 2);
    bmp->GetCanvas().SetPixel(0, 0, gfx::clRed);
    bmp->GetCanvas().SetPixel(1, 0, gfx::clLime);
    bmp->GetCanvas().SetPixel(0, 1, gfx::clBlue);
    bmp->GetCanvas().SetPixel(1, 1, gfx::clYellow);
    return bmp;
}

uint32_t Rgb(gfx::TBitmap &bmp, int32_t x, int32_t y) {
    return gfx::ColorToRGB(bmp.GetCanvas().GetPixel(x, y));
}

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

// An item of a cell in the second column prints over the piece of the cell's stretched picture
// that lies under it: the top-left quarter, red.
TEST_F(TablePrinting, AnItemPrintedThroughABitmapShowsItsCellsPictureUnderIt) {
    auto made = TVDTableItemInfo::CreateEx(1, 2, &F.Source.GetVDData());
    TVDTableItemInfo &table = *made;
    FillLines(*table.GetCells(0, 0), 1);
    TVDTableCellData &cell = *table.GetCells(0, 1);
    cell.Clear();
    gfx::TBitmap kept;
    cell.AddItem(u"", std::make_unique<TBackgroundKeepingPicture>(&cell, kept));
    for (int i = 0; i < 6; ++i) {
        cell.AddNL(u"", 0, 0);
    }
    table.SetColor(vdtcColor, gfx::clAqua);
    const auto picture = Quadrants();
    table.SetCellBackgroundImage(picture.get(), 0, 1);
    table.SetCellBackgroundStyle(vdbsStretched, 0, 1);
    F.Source.AddItem(u"", std::move(made));
    ASSERT_EQ(F.Paginate(), 1);
    gfx::TBitmap page(2000, 2000);
    F.Print.GetVD().DrawPage(1, page.GetCanvas(), false, false);
    ASSERT_EQ(kept.GetWidth(), 24);
    EXPECT_EQ(Rgb(kept, 12, 12), gfx::ColorToRGB(gfx::clRed));
}

// An item of a turned cell prints through a bitmap in the frame of the cell's content: the
// cell's picture under it is turned back as the content is, so that on the page it stands as
// the cell shows it. The cell's box is 40 x 20 with a stretched picture of four quarters; the
// corners of the bitmap show the quarters the content's corners lie on.
TEST_F(TablePrinting, TheBackgroundUnderAnItemOfATurnedCellIsTurnedWithIt) {
    TVDTableItemInfo &table = AddLabelledTable(F, 1, 1, 0, Rng, 1);
    table.SetCellPadding(0);
    const auto picture = Quadrants();
    table.SetCellBackgroundImage(picture.get(), 0, 0);
    table.SetCellBackgroundStyle(vdbsStretched, 0, 0);
    TVDGraphicInterface &gi = F.Style.GetGraphicInterface();
    const uint32_t red = gfx::ColorToRGB(gfx::clRed), lime = gfx::ColorToRGB(gfx::clLime),
                   blue = gfx::ColorToRGB(gfx::clBlue), yellow = gfx::ColorToRGB(gfx::clYellow);
    struct TCase {
        TVDDocRotation Rotation;
        // At the bitmap's top-left, top-right, bottom-left and bottom-right.
        uint32_t Corners[4];
    };
    const TCase cases[] = {{vdrotNone, {red, lime, blue, yellow}},
                           {vdrot90, {lime, yellow, red, blue}},
                           {vdrot180, {yellow, blue, lime, red}},
                           {vdrot270, {blue, red, yellow, lime}}};
    for (const TCase &c : cases) {
        table.SetCellRotation(c.Rotation, 0, 0);
        const bool quarter = c.Rotation == vdrot90 || c.Rotation == vdrot270;
        const int32_t w = quarter ? 20 : 40, h = quarter ? 40 : 20;
        gfx::TBitmap bmp(w, h);
        table.FPrintCellRow = table.FPrintCellCol = 0;
        table.FPrintCellRect = rtl::Rect(0, 0, 40, 20);
        table.DrawBackgroundForPrinting(bmp.GetCanvas(), rtl::Rect(0, 0, 40, 20),
                                        rtl::Rect(0, 0, 40, 20), vdcmColor, -1, gi, true);
        table.FPrintCellRow = table.FPrintCellCol = -1;
        EXPECT_EQ(Rgb(bmp, 2, 2), c.Corners[0]) << c.Rotation;
        EXPECT_EQ(Rgb(bmp, w - 3, 2), c.Corners[1]) << c.Rotation;
        EXPECT_EQ(Rgb(bmp, 2, h - 3), c.Corners[2]) << c.Rotation;
        EXPECT_EQ(Rgb(bmp, w - 3, h - 3), c.Corners[3]) << c.Rotation;
    }
    // The table's colour covers the whole turned content.
    table.SetColor(vdtcColor, gfx::clAqua);
    table.SetCellRotation(vdrot90, 0, 0);
    gfx::TBitmap bmp(20, 40);
    table.FPrintCellRow = table.FPrintCellCol = 0;
    table.DrawBackgroundForPrinting(bmp.GetCanvas(), rtl::Rect(0, 0, 40, 20),
                                    rtl::Rect(0, 0, 40, 20), vdcmColor, 1, gi, true);
    table.FPrintCellRow = table.FPrintCellCol = -1;
    for (const auto &[x, y] : {std::pair{1, 1}, {18, 1}, {1, 38}, {18, 38}}) {
        EXPECT_EQ(Rgb(bmp, x, y), gfx::ColorToRGB(gfx::clAqua)) << x << "," << y;
    }
}

namespace {

// A cell whose own background paints the left half of its box red and the right half blue.
class THalvesCell : public TVDTableCellData {
public:
    using TVDTableCellData::TVDTableCellData;
    bool HasExtraBackground() const override { return true; }
    void DrawExtraBackground(gfx::TCanvas &canvas, const rtl::TRect &r, bool, bool,
                             PVDScreenAndDevice, TVDTableItemFormattingInfo *, bool) override {
        const int32_t middle = (r.Left + r.Right) / 2;
        canvas.GetBrush().SetColor(gfx::clRed);
        canvas.FillRect(rtl::Rect(r.Left, r.Top, middle, r.Bottom));
        canvas.GetBrush().SetColor(gfx::clBlue);
        canvas.FillRect(rtl::Rect(middle, r.Top, r.Right, r.Bottom));
    }
};

class THalvesTable : public TVDTableItemInfo {
public:
    using TVDTableItemInfo::TVDTableItemInfo;
    std::unique_ptr<TVDTableCellData> CreateCell(TVDTableRow *row) override {
        return std::make_unique<THalvesCell>(row);
    }
};

} // namespace

// The content of a cell turned by 90 degrees runs down the cell from its right edge, moved
// towards the left edge by the bottom alignment. An item at the content's start prints over what
// the cell's own background has there: the right half at the top alignment, the left half at the
// bottom one.
TEST_F(TablePrinting, AnItemOfATurnedCellPrintsOverTheCellsBackgroundWhereItStands) {
    for (const auto &[align, expected] :
         {std::pair{vdcTop, gfx::clBlue}, {vdcBottom, gfx::clRed}}) {
        TRecordingPrintFixture f;
        auto made = std::make_unique<THalvesTable>(1, 1, &f.Source.GetVDData());
        THalvesTable &table = *made;
        table.InsertRows(0, 1, -1, false);
        table.DeleteRows(1, 1, false);
        ASSERT_NE(dynamic_cast<THalvesCell *>(table.GetCells(0, 0)), nullptr);
        TVDTableCellData &cell = *table.GetCells(0, 0);
        cell.Clear();
        gfx::TBitmap kept;
        cell.AddItem(u"", std::make_unique<TBackgroundKeepingPicture>(&cell, kept));
        table.SetCellRotation(vdrot90, 0, 0);
        table.SetCellVAlign(align, 0, 0);
        table.SetCellBestWidth(-300, 0, 0);
        table.SetCellBestHeight(f.Style.PixelsToUnits(60), 0, 0);
        f.Source.AddItem(u"", std::move(made));
        ASSERT_EQ(f.Paginate(), 1);
        gfx::TBitmap page(2000, 2000);
        f.Print.GetVD().DrawPage(1, page.GetCanvas(), false, false);
        ASSERT_EQ(kept.GetWidth(), 24) << align;
        EXPECT_EQ(Rgb(kept, 12, 12), gfx::ColorToRGB(expected)) << align;
    }
}
