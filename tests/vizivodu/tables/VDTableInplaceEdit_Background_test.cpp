// What the in-place cell editor shows for a rotated cell that lets the table and the document
// through: under a transparent editor the document's background and the table's picture, the
// text turned, as the table paints the closed cell.
#include "tests/support/GoldenImage.h"
#include "tests/vizivodu/tables/InplaceFixture.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/Caret.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace vizivodu;

namespace {

// A light yellow document, the table tiled with a blue and green checker; its cell (0, 1) has no
// colour, is turned by 90 degrees and holds "turned"; the characters are boxes.
struct TSeeThroughCell : ::testing::Test, test::TInplaceFixture {
    void SetUp() override {
        F.Style.GI->DrawGlyphBoxes = true;
        F.Editor->SetColor(gfx::TColor(0xC0FFFF));
        Checker.SetSize(8, 8);
        for (int32_t y = 0; y < 8; ++y) {
            for (int32_t x = 0; x < 8; ++x) {
                Checker.GetCanvas().SetPixel(x, y, (x < 4) == (y < 4) ? gfx::clBlue : gfx::clLime);
            }
        }
        Table->SetColor(vdtcColor, gfx::clNone);
        Table->SetCellColor(gfx::clNone, 0, 1);
        Table->SetBackgroundStyle(vdbsTiled);
        Table->SetBackgroundImage(&Checker);
        test::SetCellText(*Table->GetCells(0, 1), u"turned");
        Table->SetCellRotation(vdrot90, 0, 1);
        Table->SetCellBestHeight(F.Style.PixelsToUnits(90), 0, 1);
        F.Editor->Format();
    }
    // The colours of the cell's left half, half way down, away from its text.
    std::string BehindTheText(gfx::TBitmap &shot) {
        const TVDTableCellData &cell = *Table->GetCells(0, 1);
        std::string out;
        for (int32_t x = 4; x < cell.GetBoxWidth() / 2; x += 4) {
            const gfx::TColor c = shot.GetCanvas().GetPixel(
                3 + cell.GetLeft() + x, 3 + cell.GetTop() + cell.GetBoxHeight() / 2);
            out += c == gfx::clBlue ? "b" : c == gfx::clLime ? "g" : "?";
        }
        return out;
    }
    gfx::TBitmap Checker;
};

} // namespace

TEST_F(TSeeThroughCell, AnOpenRotatedCellShowsWhatLiesUnderItAsWhenClosed) {
    gfx::TBitmap closed = TableShot();
    Table->EditCell(0, 1);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Editor()->Transparent) << "nothing opaque lies under the cell";
    ASSERT_EQ(Editor()->GetInplaceData().GetRotation(), vdrot90);
    gfx::TBitmap open = TableShot();
    EXPECT_EQ(BehindTheText(open), BehindTheText(closed));
    EXPECT_NE(BehindTheText(open).find("bg"), std::string::npos) << "the table's checker";
    // Background and the turned text alike.
    EXPECT_EQ(wbtest::DifferingPixels(open, closed), 0);
}

// A cell of its own colour shows it in the editor, the table's picture nowhere.
TEST_F(TSeeThroughCell, ACellOfItsOwnColourShowsIt) {
    Table->SetCellColor(gfx::clRed, 0, 1);
    F.Editor->Format();
    Table->EditCell(0, 1);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_FALSE(Editor()->Transparent);
    gfx::TBitmap shot = TableShot();
    const std::string behind = BehindTheText(shot);
    EXPECT_EQ(behind.find_first_not_of('?'), std::string::npos) << behind;
    const TVDTableCellData &cell = *Table->GetCells(0, 1);
    EXPECT_EQ(shot.GetCanvas().GetPixel(3 + cell.GetLeft() + 4,
                                        3 + cell.GetTop() + cell.GetBoxHeight() / 2),
              gfx::clRed);
}

// Under a background that stays put while the document scrolls, what lies under an open
// see-through cell changes with every scroll: the cell is repainted at once, as the closed
// cell would be.
TEST_F(TSeeThroughCell, AnOpenCellIsRepaintedRightAfterAScrollOverAFixedBackground) {
    for (int32_t i = 0; i < 40; ++i) {
        F.Doc().AddNL(u"line", 0, 0);
    }
    gfx::TBitmap stripes(16, 16);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            stripes.GetCanvas().SetPixel(x, y, y < 8 ? gfx::clYellow : gfx::clWhite);
        }
    }
    F.Editor->SetBackgroundBitmap(&stripes);
    F.Editor->SetBackgroundStyle(bsTiled);
    ASSERT_TRUE(F.Editor->GetFullRedraw());
    F.Editor->Format();
    F.Form.Show();
    const int32_t step = 1; // the stripes move under the table, which stays in sight
    F.Editor->SetVScrollPos(step);
    ASSERT_EQ(F.Editor->GetVScrollPos(), step);
    gfx::TBitmap closed = TableShot();
    F.Editor->SetVScrollPos(0);
    Table->EditCell(0, 1);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_TRUE(Editor()->Transparent);
    ui::Application->ProcessMessages();
    int32_t paints = 0;
    Editor()->OnPaint = [&](ui::TComponent *, gfx::TCanvas &, bool) { ++paints; };
    F.Editor->SetVScrollPos(step);
    EXPECT_GT(paints, 0) << "repainted before the message loop runs";
    // The caret of the open cell aside, it shows what the closed cell shows.
    ASSERT_TRUE(ui::HideCaret(Editor()));
    EXPECT_EQ(wbtest::DifferingPixels(TableShot(), closed), 0);
}

TEST_F(TSeeThroughCell, GoldenAnOpenRotatedSeeThroughCell) {
    Table->EditCell(0, 1);
    ASSERT_NE(Editor(), nullptr);
    wbtest::ExpectMatchesGolden(TableShot(), "vizivodu/tables/cell_editor_rotated_see_through.png");
}

namespace {
// Cell (0, 0) of twenty empty lines in a row 20 pixels high, opened in an editor that scrolls.
void OpenAScrollingEditor(test::TInplaceFixture &t, TVDTableItemInfo &table) {
    table.SetTableOptions(table.GetTableOptions() + TVDTableOptions{vdtoIgnoreContentHeight});
    table.SetCellBestHeight(t.F.Style.PixelsToUnits(20), 0, 0);
    TVDTableCellData &cell = *table.GetCells(0, 0);
    cell.Clear();
    for (int i = 0; i < 20; ++i) {
        cell.AddNL(u"", 0, 0);
    }
    t.F.Editor->Format();
    table.EditCell(0, 0);
    ASSERT_NE(t.Editor(), nullptr);
    ASSERT_TRUE(t.Editor()->NormalScrolling);
}
} // namespace

// An editor that scrolls content taller than its cell leaves the cell hatched: the cell border
// colour over the cell's colour, the window colour for a cell without one.
TEST(TableInplaceHatch, TheCellOfAnEditorThatScrollsIsHatched) {
    test::TInplaceFixture t(2, 2);
    TVDTableItemInfo &table = *t.Table;
    ASSERT_NO_FATAL_FAILURE(OpenAScrollingEditor(t, table));
    TVDTableCellData &cell = *table.GetCells(0, 0);
    const TVDTableItemFormattingInfo &fmt = table.GetFormattingInfo();
    gfx::TBitmap shot(fmt.FWidth, fmt.FHeight);
    table.PaintFullWidth(0, 0, 0, shot.GetCanvas(), {}, t.F.Style,
                         rtl::Rect(0, 0, fmt.FWidth, fmt.FHeight), &t.F.Doc(), 1, 0, 0, nullptr,
                         false);
    int32_t lines = 0, ground = 0;
    for (int32_t y = cell.GetTop() + 1; y < cell.GetTop() + cell.GetBoxHeight() - 1; ++y) {
        for (int32_t x = cell.GetLeft() + 1; x < cell.GetLeft() + cell.GetBoxWidth() - 1; ++x) {
            const uint32_t c = gfx::ColorToRGB(shot.GetCanvas().GetPixel(x, y));
            lines += c == gfx::ColorToRGB(gfx::clWindowText) ? 1 : 0;
            ground += c == gfx::ColorToRGB(gfx::clWindow) ? 1 : 0;
        }
    }
    EXPECT_GT(lines, 0);
    EXPECT_GT(ground, lines);
}

// The hatching of an editor that scrolls stands instead of the cell's background: the table hears
// of the other cells' backgrounds only.
TEST(TableInplaceHatch, AHatchedCellIsNotReportedAsABackgroundDrawn) {
    test::TInplaceFixture t(2, 2);
    t.F.Doc().Clear();
    t.F.Doc().AddNL(u"before", 0, 0);
    auto made = std::make_unique<test::TBackgroundWatchingTable>(2, 2, &t.F.Doc());
    test::TBackgroundWatchingTable &table = *made;
    test::FillWithPositions(table);
    t.F.Doc().AddItem(u"", std::move(made));
    t.F.Doc().AddNL(u"after", 0, 0);
    t.Table = &table;
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 2; ++c) {
            table.SetCellColor(gfx::clYellow, r, c);
        }
    }
    ASSERT_NO_FATAL_FAILURE(OpenAScrollingEditor(t, table));
    const TVDTableItemFormattingInfo &fmt = table.GetFormattingInfo();
    gfx::TBitmap shot(fmt.FWidth, fmt.FHeight);
    table.Calls.clear();
    table.PaintFullWidth(0, 0, 0, shot.GetCanvas(), {}, t.F.Style,
                         rtl::Rect(0, 0, fmt.FWidth, fmt.FHeight), &t.F.Doc(), 1, 0, 0, nullptr,
                         false);
    using TCalls = std::map<std::pair<int32_t, int32_t>, int>;
    EXPECT_EQ(table.Calls, (TCalls{{{0, 1}, 1}, {{1, 0}, 1}, {{1, 1}, 1}}));
}
