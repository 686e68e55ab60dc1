// Painting in print mode (the print simulation of table cells): pictures print through a bitmap
// that holds what lies behind them, inside their border and at their content size.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDRazavIrezIzir.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

class PrintPainting : public ::testing::Test {
protected:
    PrintPainting() : Doc(&Style), Canvas(200, 100) {
        Doc.Width = 200;
        Style.SetColor(gfx::clWhite);
    }

    // A red picture of 10 x 10 pixels shown as w x h with a border of 2 pixels.
    void AddPicture(int32_t w, int32_t h) {
        auto bmp = std::make_unique<gfx::TBitmap>(10, 10);
        bmp->GetCanvas().GetBrush().SetColor(gfx::clRed);
        bmp->GetCanvas().FillRect(rtl::Rect(0, 0, 10, 10));
        auto item = std::make_unique<TVDGraphicItemInfo>(&Doc, std::move(bmp), vdvaBaseline);
        item->ImageWidth = w;
        item->ImageHeight = h;
        item->BorderWidth = 2;
        item->BorderColor = gfx::clBlue;
        Doc.AddItem(u"", std::move(item));
        Doc.Format(false, false);
    }
    void Paint(bool printMode) {
        Canvas.GetBrush().SetColor(gfx::clWhite);
        Canvas.FillRect(rtl::Rect(0, 0, 200, 100));
        Doc.PaintTo(Canvas, rtl::Rect(0, 0, 200, 100), false, false, false, printMode, false, 0, 0,
                    0, Doc.DrawItems.Count() - 1, nullptr, nullptr, false);
    }
    // The number of pixels of color in r.
    int32_t Count(const rtl::TRect &r, gfx::TColor color) {
        int32_t n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y) {
            for (int32_t x = r.Left; x < r.Right; ++x) {
                n += Canvas.GetPixel(x, y) == color;
            }
        }
        return n;
    }

    test::TLayoutStyle Style;
    test::TTestFormattedDocument Doc;
    test::TOwnedPixelCanvas Canvas;
};

} // namespace

TEST_F(PrintPainting, APicturePrintsAsItPaintsOnScreen) {
    AddPicture(10, 10);
    Paint(false);
    const int32_t redOnScreen = Count(rtl::Rect(0, 0, 200, 100), gfx::clRed);
    const int32_t blueOnScreen = Count(rtl::Rect(0, 0, 200, 100), gfx::clBlue);
    ASSERT_EQ(redOnScreen, 100);
    Paint(true);
    EXPECT_EQ(Count(rtl::Rect(0, 0, 200, 100), gfx::clRed), redOnScreen);
    EXPECT_EQ(Count(rtl::Rect(0, 0, 200, 100), gfx::clBlue), blueOnScreen);
}

TEST_F(PrintPainting, AScaledPicturePrintedThroughABitmapKeepsItsSize) {
    AddPicture(30, 20);
    Paint(true);
    EXPECT_EQ(Count(rtl::Rect(0, 0, 200, 100), gfx::clRed), 30 * 20);
}

namespace {

// A scaling component that prints pictures itself and notes where controls are painted.
struct TScaling : IVDRazavIrezIzirInterface {
    bool PrintsItem(TCustomVDItemInfo *) override { return PrintsItems; }
    void PlaceControl(int32_t x, int32_t y, int32_t dItemNo, TCustomVDData *,
                      gfx::TCanvas &) override {
        Placed += std::to_string(x) + "," + std::to_string(y) + "#" + std::to_string(dItemNo);
    }
    bool PrintsItems = false;
    std::string Placed;
};

struct TScaledDocument : test::TTestFormattedDocument {
    using TTestFormattedDocument::TTestFormattedDocument;
    IVDRazavIrezIzirInterface *GetRazavIrezIzirInterface() override { return &Scaling; }
    TScaling Scaling;
};

// A picture that notes whether it is painted or printed into a bitmap.
struct TNotingPicture : TVDGraphicItemInfo {
    TNotingPicture(TCustomVDData *vdData, std::string &calls)
        : TVDGraphicItemInfo(vdData, std::make_unique<gfx::TBitmap>(10, 10), vdvaBaseline),
          Calls(calls) {}
    void Paint(int32_t x, int32_t y, gfx::TCanvas &canvas, TVDItemDrawStates state,
               TVDDrawLineInfo &dli, TCustomVDData *vdData, bool forMetafile) override {
        Calls += "paint ";
        TVDGraphicItemInfo::Paint(x, y, canvas, state, dli, vdData, forMetafile);
    }
    bool PrintToBitmap(gfx::TBitmap &bkgnd, bool preview, TCustomVDData *vdData, int32_t dItemNo,
                       int32_t part, TVDColorMode colorMode) override {
        Calls += "bitmap ";
        return TVDGraphicItemInfo::PrintToBitmap(bkgnd, preview, vdData, dItemNo, part, colorMode);
    }
    std::string &Calls;
};

} // namespace

// In print simulation a picture goes through a bitmap unless the scaling component says it
// prints the picture itself.
TEST_F(PrintPainting, AScalingComponentMayPrintAPictureItselfInsteadOfThroughABitmap) {
    TScaledDocument doc(&Style);
    doc.Width = 200;
    std::string calls;
    doc.AddItem(u"", std::make_unique<TNotingPicture>(&doc, calls));
    doc.Format(false, false);
    for (const bool itself : {false, true}) {
        doc.Scaling.PrintsItems = itself;
        calls.clear();
        doc.PaintTo(Canvas, rtl::Rect(0, 0, 200, 100), false, false, false, true, false, 0, 0, 0,
                    doc.DrawItems.Count() - 1, nullptr, nullptr, false);
        EXPECT_EQ(calls, itself ? "paint " : "bitmap ") << itself;
    }
}

// After a control item is painted the scaling component hears where, to place its own copy.
TEST_F(PrintPainting, AScalingComponentHearsWhereAControlIsPainted) {
    TScaledDocument doc(&Style);
    doc.Width = 200;
    doc.AddNL(u"ab", 0, 0);
    doc.AddItem(u"", std::make_unique<TVDControlItemInfo>(
                         &doc, std::make_unique<ui::TButton>(nullptr), vdvaBaseline));
    doc.Format(false, false);
    ASSERT_EQ(doc.DrawItems.Count(), 2);
    doc.PaintTo(Canvas, rtl::Rect(0, 0, 200, 100), false, false, false, false, false, 0, 0, 0,
                doc.DrawItems.Count() - 1, nullptr, nullptr, false);
    EXPECT_EQ(doc.Scaling.Placed, std::to_string(doc.DrawItems[1]->Left) + "," +
                                      std::to_string(doc.DrawItems[1]->Top) + "#1");
}
