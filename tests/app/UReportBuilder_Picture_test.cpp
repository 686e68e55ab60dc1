// The report's statistics table as the report window shows and prints it: its golden picture,
// and light red figure cells coloured over their whole box, also in rows that a wrapped
// description makes taller than a line.
#include "app/UReportBuilder.h"

#include "app/UResources.h"
#include "app/UVDReportForm.h"
#include "app/core/UDiagCodes.h"
#include "tests/app/ReportTestSupport.h"
#include "tests/app_core/WorkbenchFixture.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Printers.h"
#include "vizivodu/printing/PtblVD.h"

#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace workbench::testing {
namespace {

// The report of a database whose every code was missed once and falsely found twice, so that
// every figure cell is light red; text drawn as glyph boxes of the fixed metrics, the PDF printer
// the only printer. Narrowed to the page, the printed table wraps long descriptions.
class ReportPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        gfx::Printer().SetSystemPrintersForTesting({});
        gfx::Printer().SetPrinterIndex(-1);
        auto gi = std::make_unique<vizivodu::test::TFixedGraphicInterface>();
        gi->DrawGlyphBoxes = true;
        gi->DevicePPI = 600; // the PDF printer's
        Form.VDStyle1->SetGraphicInterfaceForTesting(std::move(gi));
        Data.Logo.LoadFromMemory(LogoPng, LogoPngSize);
        for (int32_t c = 1; c <= 30; ++c) {
            Data.DiaStat[c] = {10, 9, 8, 1, 2, 89};
        }
        BuildReport(Form, Data.Input());
    }

    // The top of page 1, height pixels of it, drawn as the report window's preview draws it
    // into a sheet of width pixels (A4's proportions).
    gfx::TBitmap TopOfPageOne(int32_t width, int32_t height) {
        gfx::TBitmap page(width, height);
        page.GetCanvas().GetBrush().SetColor(gfx::clWhite);
        page.GetCanvas().FillRect(rtl::Rect(0, 0, width, height));
        Form.VDPrint1->DrawPreview(1, page.GetCanvas(),
                                   rtl::Rect(0, 0, width, gfx::MulDiv(width, 297, 210)));
        return page;
    }

    TDecimalSeparatorScope Settings{u','};
    TReportInputData Data;
    TVDReportForm Form{nullptr};
};

// The sheet at 96 dpi, and the part of it that the statistics table's head and first groups take.
constexpr int32_t SheetWidth = 794, TableTop = 250, TableBottom = 560;

TEST_F(ReportPictureTest, ThePrintedStatisticsTableLooksAsItsGolden) {
    gfx::TBitmap page = TopOfPageOne(SheetWidth, TableBottom);
    gfx::TBitmap table(SheetWidth, TableBottom - TableTop);
    table.GetCanvas().CopyRect(rtl::Rect(0, 0, SheetWidth, TableBottom - TableTop),
                               page.GetCanvas(), rtl::Rect(0, TableTop, SheetWidth, TableBottom));
    wbtest::ExpectMatchesGolden(table, "app/report_statistics_table_printed.png");
}

// The parts of a picture that its black lines (cell borders, glyph boxes) enclose: for each,
// whether it holds pure white and whether it holds colour.
int32_t PartsHoldingBoth(const gfx::TBitmap &picture, uint32_t colour) {
    const int32_t w = picture.GetWidth(), h = picture.GetHeight();
    std::vector<uint8_t> seen(size_t(w) * size_t(h));
    const auto rgb = [&](int32_t x, int32_t y) { return picture.ScanLine(y)[x] & 0xFFFFFFu; };
    int32_t both = 0;
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (int32_t y0 = 0; y0 < h; ++y0) {
        for (int32_t x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0) * w + x0] || rgb(x0, y0) != colour) {
                continue;
            }
            bool white = false;
            stack.assign(1, {x0, y0});
            seen[size_t(y0) * w + x0] = 1;
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                white = white || rgb(x, y) == 0xFFFFFFu;
                const std::pair<int32_t, int32_t> next[] = {
                    {x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                for (const auto &[nx, ny] : next) {
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && !seen[size_t(ny) * w + nx] &&
                        rgb(nx, ny) != 0) {
                        seen[size_t(ny) * w + nx] = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
            both += white ? 1 : 0;
        }
    }
    return both;
}

// The figure cells of code rows were light red only through their paragraph's background, which
// covers the paragraph's lines: in a row made taller by a wrapped description, a band of colour
// over white.
TEST_F(ReportPictureTest, LightRedFigureCellsArePrintedColouredOverTheirWholeBox) {
    // At the printer's own resolution (A4 at 600 dpi), where no scaling rounds a fill's edge
    // away from its border.
    const gfx::TBitmap page = TopOfPageOne(4960, 2600);
    EXPECT_EQ(PartsHoldingBoth(page, 0xFFE0E0u), 0);
}

} // namespace
} // namespace workbench::testing
