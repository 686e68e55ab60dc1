// The print preview control: zoom modes, the sheet's rectangle, the click that switches the
// zoom, page navigation; and the page drawn into a bitmap.
#include "vizivodu/printing/VDPP.h"

#include "tests/vizivodu/printing/PrintTestSupport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DrawingDecodes.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/Resources.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Forms.h"

#include "tests/support/GoldenImage.h"
#include "tests/support/HostilePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vizivodu;

namespace {

class Preview : public ::testing::Test {
protected:
    Preview() : View(nullptr) {
        for (int i = 0; i < 60; ++i) {
            F.Source.AddNL(u"Preview line", 0, 0);
        }
        EXPECT_EQ(F.Paginate(), 2);
        View.SetBounds(0, 0, 437, 617);
        View.SetVDPrint(&F.Print);
    }

    test::TPrintFixture F;
    TVDPrintPreview View;
};

// A4 at 600 dpi is 4960 x 7015 printer pixels: 794 x 1122 screen pixels at 100 %.
TEST_F(Preview, ZoomModesAndTheSheetRectangle) {
    EXPECT_EQ(F.Print.GetPreview100PercentWidth(), 794);
    EXPECT_EQ(F.Print.GetPreview100PercentHeight(), 1122);
    // Whole page: min((437 - bar - 40) * 100 / 794, (617 - bar - 40) * 100 / 1122), rounded.
    EXPECT_EQ(View.GetZoomPercent(), 48);
    EXPECT_EQ(View.GetPhysPageWidth(), 381);
    EXPECT_EQ(View.GetPhysPageHeight(), 539);
    const int32_t left = (View.GetClientWidth() - 381) / 2;
    const int32_t top = (View.GetClientHeight() - 539) / 2;
    EXPECT_EQ(View.GetPageRect(), rtl::Rect(left, top, left + 381, top + 539));
    View.SetZoomMode(vdzmPageWidth);
    EXPECT_EQ(View.GetZoomPercent(), gfx::MulDiv(View.GetClientWidth() - 40, 100, 794));
    View.SetZoom(200);
    EXPECT_EQ(View.GetZoomMode(), vdzmCustom);
    EXPECT_EQ(View.GetPhysPageWidth(), 1588);
}

// The whole page leaves room for the platform's scroll bars and the background margins on both
// axes: the smaller of the two zooms that fit, for controls limited by either side.
TEST_F(Preview, TheWholePageLeavesRoomForThePlatformsScrollBars) {
    const int32_t bar = ui::TWinControl::ScrollBarSize();
    ASSERT_GT(bar, 0);
    const std::pair<int32_t, int32_t> sizes[] = {{437, 617}, {250, 900}, {260, 900}, {270, 900},
                                                 {900, 300}, {900, 310}, {900, 320}, {600, 600}};
    for (const auto &[width, height] : sizes) {
        View.SetBounds(0, 0, width, height);
        const int32_t expected = std::min(gfx::MulDiv(width - bar - 40, 100, 794),
                                          gfx::MulDiv(height - bar - 40, 100, 1122));
        EXPECT_EQ(View.GetZoomPercent(), expected) << width << " x " << height;
    }
}

TEST_F(Preview, AClickSwitchesBetweenHundredPercentAndTheZoomBefore) {
    View.SetZoom(50);
    int changes = 0;
    View.OnZoomChanged = [&](ui::TComponent *) { ++changes; };
    View.ZoomAt(100, 100, 100);
    EXPECT_EQ(View.GetZoomPercent(), 100);
    EXPECT_EQ(View.SavedZoomPercent, 50);
    EXPECT_EQ(View.GetZoomCursor(), View.GetZoomOutCursor());
    View.ZoomAt(100, 100, View.SavedZoomPercent);
    EXPECT_EQ(View.GetZoomPercent(), 50);
    EXPECT_EQ(View.GetZoomCursor(), View.GetZoomInCursor());
    EXPECT_EQ(changes, 2);
}

// The zoom switches when the left button is released inside the control, at the place of the
// release; the second press of a double click is no click, so a double click switches once.
TEST_F(Preview, TheZoomSwitchesOnTheReleaseOfAClick) {
    ui::TForm form(nullptr); // scroll positions need the control's window
    form.SetBounds(0, 0, 600, 800);
    View.SetParent(&form);
    View.SetZoom(50);
    const auto send = [this](uint32_t msg, int32_t x, int32_t y) {
        View.Perform(msg, msg == ui::WM_LBUTTONUP ? 0u : uint32_t(ui::MK_LBUTTON),
                     ui::MakeLParam(x, y));
    };
    send(ui::WM_LBUTTONDOWN, 200, 300);
    EXPECT_EQ(View.GetZoomPercent(), 50) << "pressed";
    const rtl::TRect before = View.GetPageRect();
    send(ui::WM_LBUTTONUP, 210, 320);
    EXPECT_EQ(View.GetZoomPercent(), 100) << "released";
    // The sheet point under the release stays under it (vertical positions go in steps of 10).
    const rtl::TRect after = View.GetPageRect();
    EXPECT_NEAR((210 - after.Left) / 2.0, 210 - before.Left, 1.0);
    EXPECT_NEAR((320 - after.Top) / 2.0, 320 - before.Top, 5.0);
    send(ui::WM_LBUTTONDOWN, 200, 300);
    send(ui::WM_LBUTTONUP, 200, 300);
    send(ui::WM_LBUTTONDBLCLK, 200, 300);
    send(ui::WM_LBUTTONUP, 200, 300);
    EXPECT_EQ(View.GetZoomPercent(), 50) << "double click";
    View.SetParent(nullptr);
}

TEST_F(Preview, NavigationStaysWithinThePages) {
    View.Prev();
    EXPECT_EQ(View.GetPageNo(), 1);
    View.Next();
    EXPECT_EQ(View.GetPageNo(), 2);
    View.Next();
    EXPECT_EQ(View.GetPageNo(), 2);
    View.First();
    EXPECT_EQ(View.GetPageNo(), 1);
    View.Last();
    EXPECT_EQ(View.GetPageNo(), 2);
}

// With CachePageImage the page is drawn once into a metafile, which is played back while the
// page, the size it is shown at and the pagination stay; a change of any of them draws the page
// again. Drawing the page is seen as the text the graphic interface is asked to write.
TEST_F(Preview, TheCachedPageIsDrawnAgainOnlyWhenItChanged) {
    F.GI->CanvasText = false;
    F.Style.GI->RecordTextOps = true;
    const auto drawsThePage = [this] {
        F.Style.GI->TextOps.clear();
        gfx::TBitmap bmp(View.GetClientWidth(), View.GetClientHeight());
        View.PaintTo(bmp.GetCanvas());
        return !F.Style.GI->TextOps.empty();
    };
    EXPECT_TRUE(drawsThePage()) << "without the cache";
    EXPECT_TRUE(drawsThePage()) << "without the cache, again";
    View.CachePageImage = true;
    EXPECT_TRUE(drawsThePage()) << "the first time";
    EXPECT_FALSE(drawsThePage()) << "nothing changed";
    ASSERT_EQ(F.Paginate(), 2);
    EXPECT_TRUE(drawsThePage()) << "paginated again";
    EXPECT_FALSE(drawsThePage()) << "nothing changed since";
    View.SetPageNo(2);
    EXPECT_TRUE(drawsThePage()) << "another page";
    EXPECT_FALSE(drawsThePage()) << "the same page again";
    const int32_t zoom = View.GetZoomPercent();
    View.SetBounds(0, 0, 300, 420); // the whole page, smaller
    ASSERT_LT(View.GetZoomPercent(), zoom);
    EXPECT_TRUE(drawsThePage()) << "another size";
    EXPECT_FALSE(drawsThePage()) << "the same size again";
}

// Every page of the document is reached from page 1 by the wheel, the scroll bar and the keys,
// in the whole-page zoom the preview opens with; each step shows the page it reached.
TEST(PreviewPages, TheWheelTheScrollBarAndTheKeysReachEveryPage) {
    test::TPrintFixture f;
    for (int i = 0; i < 150; ++i) {
        f.Source.AddNL(u"Preview line", 0, 0);
    }
    const int32_t pages = f.Paginate();
    ASSERT_GE(pages, 3);
    ui::TForm form(nullptr);
    form.SetBounds(0, 0, 500, 700);
    auto *view = new TVDPrintPreview(&form); // owned by the form
    view->SetParent(&form);
    view->SetBounds(0, 0, 437, 617);
    view->SetVDPrint(&f.Print);
    ASSERT_EQ(view->GetZoomMode(), vdzmFullPage);
    const int32_t slot = view->GetClientHeight();
    // The scroll bar covers every page: its end is the last page.
    EXPECT_EQ(view->GetVScrollMax(), (pages - 1) * slot);
    view->TrackThumb(true, view->GetVScrollMax(), true);
    EXPECT_EQ(view->GetPageNo(), pages);
    view->KeyPressForTesting(ui::VK_HOME, {ui::ssCtrl});
    EXPECT_EQ(view->GetPageNo(), 1);
    EXPECT_EQ(view->GetPageRect().Top, (slot - view->GetPhysPageHeight()) / 2);
    view->KeyPressForTesting(ui::VK_NEXT);
    EXPECT_EQ(view->GetPageNo(), 2);
    EXPECT_EQ(view->PageRectOf(2).Top, (slot - view->GetPhysPageHeight()) / 2);
    view->KeyPressForTesting(ui::VK_END, {ui::ssCtrl});
    EXPECT_EQ(view->GetPageNo(), pages);
    view->KeyPressForTesting(ui::VK_PRIOR);
    EXPECT_EQ(view->GetPageNo(), pages - 1);
    view->First();
    int notches = 0;
    while (view->GetPageNo() < pages && notches < 1000) {
        view->Perform(ui::WM_MOUSEWHEEL, ui::WPARAM(uint16_t(-ui::WHEEL_DELTA)) << 16);
        ++notches;
    }
    EXPECT_EQ(view->GetPageNo(), pages);
    view->Last();
    view->Prev();
    EXPECT_EQ(view->GetPageNo(), pages - 1);
    EXPECT_EQ(view->GetPageRect().Top, (slot - view->GetPhysPageHeight()) / 2);
}

// A page source of many sheets of 200 x 300 screen pixels at 100 % that records the pages it
// is asked to draw.
class TManyPagesPreview : public TCustomVDPrintPreview {
public:
    using TCustomVDPrintPreview::TCustomVDPrintPreview;
    static constexpr int32_t Pages = 20000;
    std::vector<int32_t> Drawn;

protected:
    void DrawPageImage(gfx::TCanvas &, const rtl::TRect &) override {
        Drawn.push_back(GetPageNo());
    }
    int32_t GetPage100PercentWidth() override { return 200; }
    int32_t GetPage100PercentHeight() override { return 300; }
    int32_t GetPageCount() override { return Pages; }
};

// A paint draws the sheets that reach into the view (with their shadows) and no others, at the
// start, in the middle and at the end of 20,000 pages, in each zoom mode.
TEST(PreviewPages, APaintDrawsTheSheetsInViewAndNoOthers) {
    TManyPagesPreview view(nullptr);
    view.SetBounds(0, 0, 400, 500);
    gfx::TBitmap bmp(view.GetClientWidth(), view.GetClientHeight());
    const std::function<void()> zooms[] = {
        [&] { view.SetZoomMode(vdzmFullPage); },
        [&] { view.SetZoomMode(vdzmPageWidth); },
        [&] { view.SetZoom(100); },
        [&] { view.SetZoom(25); },
    };
    for (size_t zoom = 0; zoom < std::size(zooms); ++zoom) {
        zooms[zoom]();
        for (int32_t page :
             {1, 2, 777, 10001, TManyPagesPreview::Pages - 1, TManyPagesPreview::Pages}) {
            view.SetPageNo(page);
            std::vector<int32_t> inView;
            for (int32_t p = 1; p <= TManyPagesPreview::Pages; ++p) {
                const rtl::TRect sheet = view.PageRectOf(p);
                if (sheet.Bottom + view.ShadowWidth > 0 && sheet.Top < view.GetClientHeight()) {
                    inView.push_back(p);
                }
            }
            view.Drawn.clear();
            view.PaintTo(bmp.GetCanvas());
            EXPECT_FALSE(inView.empty());
            EXPECT_EQ(view.Drawn, inView) << "zoom " << zoom << ", page " << page;
        }
    }
}

// Scrolled between two pages, the preview draws the end of one and the start of the next.
TEST(PreviewPages, TheViewBetweenTwoPagesShowsBoth) {
    test::TPrintFixture f;
    for (int i = 0; i < 60; ++i) {
        f.Source.AddNL(u"Preview line", 0, 0);
    }
    ASSERT_EQ(f.Paginate(), 2);
    ui::TForm form(nullptr);
    form.SetBounds(0, 0, 500, 700);
    auto *view = new TVDPrintPreview(&form); // owned by the form
    view->SetParent(&form);
    view->SetBounds(0, 0, 437, 617);
    view->SetVDPrint(&f.Print);
    view->ShadowWidth = 0;
    view->TrackThumb(true, view->GetClientHeight() / 2, true);
    const rtl::TRect first = view->PageRectOf(1), second = view->PageRectOf(2);
    ASSERT_LT(first.Bottom, second.Top);
    ASSERT_GT(first.Bottom, 0);
    ASSERT_LT(second.Top, view->GetClientHeight());
    gfx::TBitmap bmp;
    bmp.SetSize(view->GetClientWidth(), view->GetClientHeight());
    view->PaintTo(bmp.GetCanvas());
    const int32_t x = (first.Left + first.Right) / 2;
    EXPECT_EQ(bmp.GetCanvas().GetPixel(x, first.Bottom - 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(bmp.GetCanvas().GetPixel(x, second.Top + 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(bmp.GetCanvas().GetPixel(x, (first.Bottom + second.Top) / 2) & 0xFFFFFF, 0xFFFFFFu);
}

// The text boxes of the fixed metrics land inside the text area of the scaled page; the margins
// stay white.
TEST_F(Preview, DrawsThePageScaledIntoTheRectangle) {
    F.Style.GI->DrawGlyphBoxes = true;
    gfx::TBitmap bmp;
    F.Print.MakePreview(1, bmp);
    ASSERT_EQ(bmp.GetWidth(), 794);
    ASSERT_EQ(bmp.GetHeight(), 1122);
    int inMargin = 0, inText = 0;
    for (int y = 0; y < bmp.GetHeight(); y += 2) {
        for (int x = 0; x < bmp.GetWidth(); x += 2) {
            if (bmp.GetCanvas().GetPixel(x, y) != gfx::clWhite) {
                // 20 mm margins are 75 screen pixels.
                const bool text = x >= 75 && x < 794 - 75 && y >= 75 && y < 1122 - 75;
                (text ? inText : inMargin) += 1;
            }
        }
    }
    EXPECT_GT(inText, 1000);
    EXPECT_EQ(inMargin, 0);
}

// The preview's picture of both pages of a two-page document with a header, text in two sizes
// and a page colour, compared with their golden pictures. Characters are boxes of the fixed
// metrics, so no font on the machine changes the picture.
TEST(PreviewPicture, TwoPagesMatchTheirGoldenPictures) {
    test::TPrintFixture f;
    f.GI->CanvasText = false;
    f.Style.GI->RecordTextOps = true;
    f.Style.GI->DrawGlyphBoxes = true;
    for (int i = 0; i < 55; ++i) {
        f.Source.AddNL(i % 5 == 0 ? u"A heading line" : u"Body text of the page, line by line",
                       i % 5 == 0 ? 1 : 0, 0);
    }
    TViziVodu header(nullptr);
    header.SetStyle(&f.Style);
    header.AddNL(u"Header", 0, 0);
    f.Print.SetHeader(&header.GetVDData(), vdhftNormal);
    ASSERT_EQ(f.Paginate(), 2);
    TVDPrintPreview view(nullptr);
    view.SetBounds(0, 0, 320, 420);
    view.SetVDPrint(&f.Print);
    view.GetMarginsPen().SetStyle(gfx::psDot);
    for (int page = 1; page <= 2; ++page) {
        view.SetPageNo(page);
        gfx::TBitmap bmp(view.GetClientWidth(), view.GetClientHeight());
        view.PaintTo(bmp.GetCanvas());
        wbtest::ExpectMatchesGolden(bmp, "vizivodu/printing/preview_page" + std::to_string(page) +
                                             ".png");
    }
}

} // namespace

namespace {

// A picture of page 1 as the report window saves it: an A4 metafile at the screen's 96 dpi, the
// page drawn into the rectangle inside 10 mm margins; played back, the text lies inside it.
TEST(PreviewPicture, APageDrawnIntoAMetafileKeepsInsideItsRectangle) {
    test::TPrintFixture f;
    f.GI->CanvasText = false;
    f.Style.GI->RecordTextOps = true;
    f.Style.GI->DrawGlyphBoxes = true;
    for (int i = 0; i < 80; ++i) {
        f.Source.AddNL(u"Report line", 0, 0);
    }
    f.Print.SetLeftMarginMM(10);
    f.Print.SetRightMarginMM(10);
    f.Print.SetTopMarginMM(10);
    f.Print.SetBottomMarginMM(10);
    f.Print.SetFacingPages(true);
    f.Print.MetafileCompatibility = true;
    ASSERT_EQ(f.Paginate(), 2);
    gfx::TMetafile mf;
    mf.SetWidth(794);
    mf.SetHeight(1123);
    const rtl::TRect doc = rtl::Rect(38, 38, 794 - 38, 1123 - 38);
    {
        gfx::TMetafileCanvas canvas(mf);
        f.Print.DrawPreview(1, canvas, doc);
    }
    gfx::TBitmap bmp(794, 1123);
    bmp.GetCanvas().GetBrush().SetColor(gfx::clWhite);
    bmp.GetCanvas().FillRect(rtl::Rect(0, 0, 794, 1123));
    bmp.GetCanvas().Draw(0, 0, mf);
    int inside = 0, outside = 0;
    for (int y = 0; y < 1123; y += 2) {
        for (int x = 0; x < 794; x += 2) {
            if ((bmp.ScanLine(y)[x] & 0xFFFFFF) != 0xFFFFFF) {
                (x >= doc.Left && x < doc.Right && y >= doc.Top && y < doc.Bottom ? inside
                                                                                  : outside) += 1;
            }
        }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);
}

} // namespace

namespace {

ui::TGestureEventInfo Pinch(int32_t x, int32_t y, int32_t distance,
                            ui::TInteractiveGestureFlags flags) {
    return {.GestureID = ui::igZoom, .Location = {x, y}, .Flags = flags, .Distance = distance};
}

bool Send(TVDPrintPreview &view, const ui::TGestureEventInfo &info) {
    return view.Perform(ui::CM_GESTURE, 0, ui::LPARAM(&info)) != 0;
}

} // namespace

// A pinch zooms in proportion to the fingers' distance from the state where it began, keeping
// the point where it began in place; without click zooming it is left to the scroller.
TEST_F(Preview, APinchZoomsAroundWhereItBeganInProportionToTheFingersDistance) {
    ui::TForm form(nullptr); // scroll positions need the control's window
    form.SetBounds(0, 0, 600, 800);
    View.SetParent(&form);
    View.SetZoom(50);
    const rtl::TRect before = View.GetPageRect();
    ASSERT_TRUE(Send(View, Pinch(200, 300, 100, {ui::gfBegin})));
    for (const auto &[distance, zoom] : {std::pair{200, 100}, {150, 75}, {300, 150}}) {
        EXPECT_TRUE(Send(View, Pinch(0, 0, distance, {})));
        EXPECT_EQ(View.GetZoomPercent(), zoom);
        const rtl::TRect after = View.GetPageRect();
        // The sheet point under (200, 300) at 50 % is still there (vertical positions go in
        // steps of 10 pixels).
        EXPECT_NEAR((200 - after.Left) * 50.0 / zoom, 200 - before.Left, 1.0) << zoom;
        EXPECT_NEAR((300 - after.Top) * 50.0 / zoom, 300 - before.Top, 10 * 50.0 / zoom) << zoom;
    }
    EXPECT_TRUE(Send(View, Pinch(0, 0, 100, {ui::gfEnd})));
    EXPECT_EQ(View.GetZoomPercent(), 50);
    View.SetClickMode(vdcmNone);
    EXPECT_FALSE(Send(View, Pinch(200, 300, 100, {ui::gfBegin})));
    EXPECT_FALSE(Send(View, Pinch(200, 300, 400, {})));
    EXPECT_EQ(View.GetZoomPercent(), 50);
    View.SetParent(nullptr);
}

// The control shows the magnifier a click would use, pictures the screen has for both numbers.
TEST_F(Preview, TheCursorIsTheMagnifierOfWhatAClickWouldDo) {
    EXPECT_TRUE(ui::Screen->HasCursorImage(View.GetZoomInCursor()));
    EXPECT_TRUE(ui::Screen->HasCursorImage(View.GetZoomOutCursor()));
    View.SetZoom(50);
    EXPECT_EQ(View.GetCursor(), View.GetZoomInCursor());
    View.SetZoom(100);
    EXPECT_EQ(View.GetCursor(), View.GetZoomOutCursor());
    View.SetClickMode(vdcmNone);
    EXPECT_EQ(View.GetCursor(), ui::crDefault);
    View.SetClickMode(vdcmSwitchZoom);
    EXPECT_EQ(View.GetCursor(), View.GetZoomOutCursor());
    // Another number for the magnifier in use shows at once.
    View.SetZoomOutCursor(ui::crHandPoint);
    EXPECT_EQ(View.GetCursor(), ui::crHandPoint);
    View.SetZoom(50);
    View.SetZoomInCursor(ui::crCross);
    EXPECT_EQ(View.GetCursor(), ui::crCross);
}

// The magnifiers are the program's cursor resources, put at the default numbers as they are.
TEST_F(Preview, TheMagnifiersAreTheProgramsCursorResources) {
    for (const auto &[cursor, name] : {std::pair{ui::TCursor{102}, u"VD_ZOOMIN_CURSOR"},
                                       std::pair{ui::TCursor{103}, u"VD_ZOOMOUT_CURSOR"}}) {
        const std::optional<gfx::TCursorImage> resource =
            gfx::LoadCursorResource(gfx::HInstance, name);
        ASSERT_TRUE(resource.has_value()) << cursor;
        gfx::TBitmap shown;
        int32_t hotX = -1, hotY = -1;
        ASSERT_TRUE(ui::Screen->GetCursorImage(cursor, shown, hotX, hotY)) << cursor;
        EXPECT_EQ(hotX, resource->HotX) << cursor;
        EXPECT_EQ(hotY, resource->HotY) << cursor;
        ASSERT_EQ(shown.GetWidth(), resource->Image.GetWidth()) << cursor;
        ASSERT_EQ(shown.GetHeight(), resource->Image.GetHeight()) << cursor;
        for (int32_t y = 0; y < shown.GetHeight(); ++y) {
            const uint32_t *a = shown.ScanLine(y), *b = resource->Image.ScanLine(y);
            ASSERT_TRUE(std::equal(a, a + shown.GetWidth(), b)) << cursor << " row " << y;
        }
        EXPECT_EQ(shown.ScanLine(hotY)[hotX] >> 24, 0xFFu) << cursor << ": the hot spot is opaque";
    }
}

// Without click zooming the control does not take pinches from the platform; the other
// gestures stay.
TEST_F(Preview, PinchesAreTakenOnlyWhileAClickSwitchesTheZoom) {
    const ui::TInteractiveGestures all{ui::igZoom, ui::igPan, ui::igPressAndTap};
    EXPECT_EQ(View.GetInteractiveGestures(), all);
    View.SetClickMode(vdcmNone);
    EXPECT_EQ(View.GetInteractiveGestures(),
              ui::TInteractiveGestures({ui::igPan, ui::igPressAndTap}));
    View.SetClickMode(vdcmSwitchZoom);
    EXPECT_EQ(View.GetInteractiveGestures(), all);
}

// Mended: the preview drew pages that left pictures out or cut parts off, and its application
// could not learn it. After a paint whose pages left something out, OnLeftOut tells what (the
// event is posted: a message box must not run inside the paint), with pages drawn directly or
// kept as pictures; pages that leave nothing out never tell.
TEST(PreviewLeftOut, APaintLeavingSomethingOutTellsItsApplicationAfterThePaint) {
    gfx::SetDrawingDecodesForTesting(1);
    const rtl::TScopeExit restore([]() noexcept { gfx::SetDrawingDecodesForTesting(0); });
    struct TCase {
        const char *Name;
        std::function<std::unique_ptr<gfx::TGraphic>()> Picture;
        bool PicturesLeftOut, PartsCutOff;
    };
    const TCase cases[] = {
        {"a picture no page may decode",
         [] {
             const std::vector<uint8_t> bytes = wbtest::PngOfBlackPixels(64, 64);
             auto png = std::make_unique<gfx::TPngImage>();
             png->LoadFromMemory(bytes.data(), bytes.size());
             return std::unique_ptr<gfx::TGraphic>(std::move(png));
         },
         true, false},
        {"a picture taller than the page",
         [] { return std::unique_ptr<gfx::TGraphic>(std::make_unique<gfx::TBitmap>(8, 15000)); },
         false, true},
        {"nothing left out",
         [] { return std::unique_ptr<gfx::TGraphic>(std::make_unique<gfx::TBitmap>(8, 8)); }, false,
         false},
    };
    for (const TCase &c : cases) {
        for (const bool cached : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (cached ? ", kept as a picture" : ""));
            test::TPrintFixture f;
            f.Source.AddPictureEx("", c.Picture(), 0, vdvaBaseline);
            f.Source.AddNL(u"After the picture", 0, 0);
            ASSERT_GE(f.Paginate(), 1);
            TVDPrintPreview view(nullptr);
            view.SetBounds(0, 0, 437, 617);
            view.CachePageImage = cached;
            view.SetVDPrint(&f.Print);
            int told = 0;
            TVDPrintResult leftOut;
            view.OnLeftOut = [&](TVDPrintPreview *sender, const TVDPrintResult &result) {
                EXPECT_EQ(sender, &view);
                ++told;
                leftOut = result;
            };
            gfx::TBitmap screen(437, 617);
            view.PaintTo(screen.GetCanvas());
            EXPECT_EQ(told, 0) << "inside the paint";
            ui::ProcessPostedMessagesForTesting();
            EXPECT_EQ(told, c.PicturesLeftOut || c.PartsCutOff ? 1 : 0);
            EXPECT_EQ(leftOut.PicturesLeftOut > 0, c.PicturesLeftOut);
            EXPECT_EQ(leftOut.PartsCutOff > 0, c.PartsCutOff);
        }
    }
}
