// The platform back end of TBitmap32: canvas on the pixels, font, text output, and drawing to
// and from canvases.
#include "raster/Raster_Backends_GDI.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace raster;

namespace {

// Exercises TBitmap32 through its platform back end: the handle and canvas that come with a size,
// the font, text output and measuring, and copying to other canvases. Several tests fill a small
// bitmap with a known colour, draw, then count or read pixels; others record the change, area and
// handle events. Later tests cover RenderText, switching the back end of a plain TCustomBitmap32,
// and sizes that cannot be allocated.
constexpr TColor32 kNavyBack = 0xFF003366u;

// Compares whole 32-bit values, alpha included. Right and Bottom are excluded, so {10, 5, 25, 20}
// covers 15 x 15 pixels. The rectangle is not clipped here; callers pass one that lies inside the
// bitmap.
int CountDiffering(const TCustomBitmap32 &b, TColor32 c, const TRect &r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            n += b.GetPixel(x, y) != c;
        }
    }
    return n;
}

} // namespace

TEST(PlatformBackend, BitmapHasTheCanvasBackendAndAHandleOnlyWhenSized) {
    int handles = 0; // outlives the bitmap, which reports its handle going
    TBitmap32 b;
    EXPECT_NE(dynamic_cast<TGDIBackend *>(b.GetBackend()), nullptr);
    EXPECT_EQ(b.GetHandle(), nullptr);
    b.OnHandleChanged = [&handles](TNotifiablePersistent *) { ++handles; };
    b.SetSize(1, 1);
    EXPECT_NE(b.GetHandle(), nullptr);
    b.SetSize(3, 2);
    // The handler was set while the bitmap was still empty, so both sizings are counted: two
    // reports between them.
    EXPECT_EQ(handles, 2);
}

TEST(PlatformBackend, SizedBitmapReportsItsHandleAndSizeGoingWhenDestroyed) {
    // Declared outside the block because the handlers write to them while the bitmap is being
    // destroyed.
    int handles = 0, resizes = 0;
    {
        TBitmap32 b;
        b.SetSize(2, 2);
        // Set after SetSize, so the counts hold only what destruction reports.
        b.OnHandleChanged = [&handles](TNotifiablePersistent *) { ++handles; };
        b.OnResize = [&resizes](TNotifiablePersistent *) { ++resizes; };
    }
    EXPECT_EQ(handles, 1);
    EXPECT_EQ(resizes, 1);
}

TEST(PlatformBackend, AssignCopiesTheFontBetweenPlatformBitmaps) {
    TBitmap32 from, to;
    from.SetSize(2, 2);
    from.GetFont().SetName(u"Courier New");
    from.GetFont().SetSize(17);
    to.Assign(&from);
    EXPECT_EQ(to.GetFont().GetName(), u"Courier New");
    EXPECT_EQ(to.GetFont().GetSize(), 17);
    // The attributes are copied, not the object: with a shared font, a later change to one
    // bitmap's font would alter the other's.
    EXPECT_NE(&to.GetFont(), &from.GetFont());
}

TEST(PlatformBackend, ResizeFreesTheCanvas) {
    TBitmap32 b;
    b.SetSize(4, 4);
    b.GetCanvas();
    EXPECT_TRUE(b.CanvasAllocated());
    // A reference from GetCanvas must not be kept across a resize: the canvas belongs to the old
    // surface and goes with it.
    b.SetSize(5, 5);
    EXPECT_FALSE(b.CanvasAllocated());
}

TEST(PlatformBackend, CanvasDrawsIntoTheBitmapsOwnPixels) {
    TBitmap32 b;
    b.SetSize(6, 6);
    b.Clear(kNavyBack);
    gfx::TCanvas &c = b.GetCanvas();
    c.GetBrush().SetColor(0x0000FF); // red in the class library's order
    c.FillRect({1, 1, 3, 3});
    // The class library keeps red in the low byte and the bitmap keeps it in bits 16 to 23, so
    // 0x0000FF arrives as 0xFFFF0000, with alpha opaque.
    EXPECT_EQ(b.GetPixel(1, 1), 0xFFFF0000u);
    // Right and Bottom are excluded: the fill covers columns and rows 1 and 2, so (3, 3) keeps the
    // background.
    EXPECT_EQ(b.GetPixel(3, 3), kNavyBack);
}

// Text goes through the same canvas, but reports only its own area.
TEST(PlatformBackend, DrawingOnTheCanvasReportsTheWholeBitmapChanged) {
    TBitmap32 b;
    b.SetSize(40, 20);
    int changes = 0;
    std::vector<TRect> areas;
    // Handlers are attached after SetSize so that the sizing itself is not counted.
    b.OnChange = [&changes](TNotifiablePersistent *) { ++changes; };
    b.OnAreaChanged = [&areas](TCustomBitmap32 *, const TRect &r, uint32_t) { areas.push_back(r); };
    b.GetCanvas().GetBrush().SetColor(0x0000FF);
    b.GetCanvas().FillRect({1, 1, 3, 3});
    // One report for the fill; choosing the brush colour before it adds none.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(areas, std::vector<TRect>{b.BoundsRect()});
    // The fill's rectangle has to go, or the size check below would count it along with the
    // text's.
    areas.clear();
    b.Textout(2, 2, u"A");
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].Left, 2);
    EXPECT_EQ(areas[0].Top, 2);
}

TEST(PlatformBackend, SetFontCopiesAttributesIntoTheSameObject) {
    TBitmap32 b;
    // Taken before SetFont, so the address check below shows that references handed out earlier
    // stay valid.
    gfx::TFont &own = b.GetFont();
    gfx::TFont other;
    other.SetName(u"Courier New");
    other.SetSize(17);
    b.SetFont(other);
    EXPECT_EQ(&b.GetFont(), &own);
    EXPECT_EQ(own.GetName(), u"Courier New");
    EXPECT_EQ(own.GetSize(), 17);
}

TEST(PlatformBackend, TextStaysInsideTheClipRectangle) {
    TBitmap32 b;
    b.SetSize(60, 30);
    b.Clear(kNavyBack);
    b.GetFont().SetColor(0xFFFFFF);
    b.GetFont().SetSize(14);
    b.SetClipRect({10, 5, 25, 20});
    // Starts left of and above the clip rectangle and is meant to run through it, so both clipped
    // and visible parts occur.
    b.Textout(2, 2, u"WWWWWW");
    EXPECT_GT(CountDiffering(b, kNavyBack, {10, 5, 25, 20}), 0);
    b.ResetClipRect();
    // Equal counts over the whole bitmap and over the rectangle mean that no pixel outside it
    // changed.
    EXPECT_EQ(CountDiffering(b, kNavyBack, {0, 0, 60, 30}),
              CountDiffering(b, kNavyBack, {10, 5, 25, 20}));
}

TEST(PlatformBackend, TextWidthOfAnEmptyBitmapEqualsThatOfASizedOne) {
    TBitmap32 empty, sized;
    sized.SetSize(50, 20);
    // An empty bitmap has no handle, so measuring must work without a pixel surface.
    EXPECT_GT(empty.TextWidth(u"ECG Lead II"), 0);
    EXPECT_EQ(empty.TextWidth(u"ECG Lead II"), sized.TextWidth(u"ECG Lead II"));
    EXPECT_EQ(empty.TextHeight(u"A"), sized.TextHeight(u"A"));
}

TEST(PlatformBackend, EmptyTextReportsOnePixelWideArea) {
    TBitmap32 b;
    b.SetSize(20, 20);
    std::vector<TRect> areas;
    b.OnAreaChanged = [&areas](TCustomBitmap32 *, const TRect &r, uint32_t) { areas.push_back(r); };
    b.Textout(3, 4, u"");
    ASSERT_EQ(areas.size(), 1u);
    const int32_t h = b.TextHeight(u"");
    // The area is the text size plus one each way: with width 0, Right is 3 + 0 + 1 = 4, so even
    // empty text reports a non-empty rectangle.
    EXPECT_EQ(areas[0], (TRect{3, 4, 4, 4 + h + 1}));
}

TEST(PlatformBackend, MeasuringTextDrawsNothingAndReports) {
    TBitmap32 b;
    b.SetSize(40, 20);
    b.Clear(kNavyBack);
    std::vector<TRect> areas;
    // Until EndMeasuring, text calls pass their area to this handler instead of touching pixels.
    b.BeginMeasuring([&areas](TCustomBitmap32 *, const TRect &r, uint32_t) { areas.push_back(r); });
    b.Textout(1, 1, u"II");
    b.EndMeasuring();
    EXPECT_EQ(CountDiffering(b, kNavyBack, b.BoundsRect()), 0);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].Left, 1);
    // Same extra pixel as in drawn text: start, plus width, plus one.
    EXPECT_EQ(areas[0].Right, 1 + b.TextWidth(u"II") + 1);
}

TEST(PlatformBackend, DrawingToACanvasIgnoresAlpha) {
    TBitmap32 b;
    b.SetSize(2, 1);
    // Alpha 0 and 0x80 are chosen because blending or premultiplying would show: the first colour
    // would vanish and the second would be halved.
    b.SetPixel(0, 0, 0x00336699u);
    b.SetPixel(1, 0, 0x80FF0000u);
    gfx::TBitmap target(4, 2);
    // Placed at (1, 1), so source columns 0 and 1 are read back from columns 1 and 2 of the second
    // row.
    b.DrawTo(target.GetCanvas(), 1, 1);
    // The colour arrives whatever the alpha byte held (a straight, not premultiplied, copy).
    EXPECT_EQ(target.ScanLine(1)[1] & 0x00FFFFFFu, 0x336699u);
    EXPECT_EQ(target.ScanLine(1)[2] & 0x00FFFFFFu, 0xFF0000u);
}

TEST(PlatformBackend, EmptyBitmapDrawsNothingToACanvas) {
    TBitmap32 b;
    gfx::TBitmap target(2, 2);
    target.ScanLine(0)[0] = 0xFF123456u;
    b.DrawTo(target.GetCanvas(), 0, 0);
    EXPECT_EQ(target.ScanLine(0)[0], 0xFF123456u);
}

TEST(PlatformBackend, TilesAbutExactly) {
    TBitmap32 b;
    b.SetSize(2500, 2);
    for (int x = 0; x < 2500; ++x) {
        // Each column carries its own x as its colour, so a tile shifted by a single pixel fails
        // at the exact column.
        b.SetPixel(x, 0, 0xFF000000u | uint32_t(x));
        b.SetPixel(x, 1, 0xFF000000u | uint32_t(x * 7));
    }
    gfx::TBitmap target(2500, 2);
    b.TileTo(target.GetCanvas(), {0, 0, 2500, 2}, {0, 0, 2500, 2});
    for (int x = 0; x < 2500; ++x) {
        ASSERT_EQ(target.ScanLine(0)[x], b.GetPixel(x, 0)) << x;
    }
}

TEST(PlatformBackend, MemoryBackendIsSwitchedForTheCanvasBackendAndBack) {
    TCustomBitmap32 b;
    b.SetSize(3, 3);
    b.SetPixel(1, 1, 0xFFABCDEFu);
    TCustomBackend *released = nullptr;
    // The memory back end offers no canvas or text, so it is replaced; the old one is handed out
    // through released for ReinstateBackend to put back.
    EnsureBackendSupport(b, {biCanvas, biText}, bsmAny, false, released);
    ASSERT_NE(released, nullptr);
    EXPECT_NE(dynamic_cast<TGDIBackend *>(b.GetBackend()), nullptr);
    EXPECT_EQ(b.GetPixel(1, 1), 0xFFABCDEFu);
    // Written after the switch, so finding it at the end shows that ReinstateBackend carries the
    // current pixels over and does not revive the old ones.
    b.SetPixel(0, 0, 0xFF111111u);
    ReinstateBackend(b, released);
    EXPECT_NE(dynamic_cast<TMemoryBackend *>(b.GetBackend()), nullptr);
    EXPECT_EQ(b.GetPixel(0, 0), 0xFF111111u);
    TBitmap32 p;
    // A platform bitmap already has a canvas, so nothing is switched and there is nothing to
    // reinstate.
    EnsureBackendSupport(p, {biCanvas}, bsmAny, false, released);
    EXPECT_EQ(released, nullptr);
}

// Level -1 (and below) is the font engine's antialiasing, 0 whole pixels, above 0 averages of
// 2^level times larger text.
TEST(RenderText, DrawsTextInTheColourAntialiasedOrInWholePixels) {
    for (int32_t level : {-3, 0, 2, 7}) {
        TBitmap32 b;
        b.SetSize(80, 30);
        b.Clear(0xFF000000u);
        b.GetFont().SetSize(12);
        b.RenderText(2, 2, u"V1", level, 0xFFFFFF80u);
        bool partial = false, coloured = false;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 80; ++x) {
                const TColor32 c = b.GetPixel(x, y);
                coloured |= c != 0xFF000000u;
                // A pixel that is neither background nor full text colour is a blended edge, the
                // mark of antialiasing.
                partial |= c != 0xFF000000u && c != 0xFFFFFF80u;
                // Over black, blue can only rise from 0 to the text colour's 0x80; more would mean
                // swapped channels or overshoot.
                EXPECT_LE(BlueComponent(c), 0x80u) << level;
            }
        }
        EXPECT_TRUE(coloured) << level;
        EXPECT_EQ(partial, level != 0) << level;
    }
}

TEST(RenderText, QualityGoesBackToTheDefaultAfterwards) {
    TBitmap32 b;
    b.SetSize(80, 30);
    b.RenderText(2, 2, u"V1", 0, 0xFFFFFF80u);
    // The reference form of dynamic_cast throws if the back end has no font support, so no null
    // check is needed.
    auto &font = dynamic_cast<IFontSupport &>(*b.GetBackend());
    EXPECT_EQ(font.GetFontQuality(), fqDefault);
    font.RecreateFontWithQuality(fqNonAntialiased);
    b.GetFont().SetColor(gfx::clRed); // the colour is no part of the font handle
    EXPECT_EQ(font.GetFontQuality(), fqNonAntialiased);
    // The size does belong to the font handle: changing it discards the handle and, with it, the
    // quality asked for above.
    b.GetFont().SetSize(20);
    EXPECT_EQ(font.GetFontQuality(), fqDefault);
}

TEST(PlatformBackend, BitmapInfoAndHandleFollowTheSize) {
    TBitmap32 b;
    EXPECT_EQ(b.GetBitmapHandle(), nullptr);
    b.SetSize(10, 10);
    const TBitmapInfo info = b.GetBitmapInfo();
    EXPECT_EQ(info.bmiHeader.biSize, 40u);
    EXPECT_EQ(info.bmiHeader.biWidth, 10);
    // A negative height marks a top-down bitmap: the first row in memory is the top one.
    EXPECT_EQ(info.bmiHeader.biHeight, -10);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    // 10 x 10 pixels of 4 bytes each.
    EXPECT_EQ(info.bmiHeader.biSizeImage, 400u);
    EXPECT_NE(b.GetBitmapHandle(), nullptr);
}

TEST(PlatformBackend, SystemColoursResolveThroughThePlatformTable) {
    InitializeRaster();
    const uint32_t face = gfx::GetSysColor(15); // clBtnFace, $00BBGGRR
    // Swaps the outer bytes and sets alpha: a table entry of 0x00112233 becomes 0xFF332211.
    EXPECT_EQ(ColorToColor32(gfx::clBtnFace),
              0xFF000000u | (face & 0xFF) << 16 | (face & 0xFF00) | ((face >> 16) & 0xFF));
}

TEST(RenderText, TransparentColourLeavesTheBitmap) {
    TBitmap32 b;
    b.SetSize(40, 20);
    b.Clear(kNavyBack);
    // White with alpha 0: a renderer that ignored the alpha would leave light marks on the navy.
    b.RenderText(0, 0, u"I", 2, 0x00FFFFFFu);
    EXPECT_EQ(CountDiffering(b, kNavyBack, b.BoundsRect()), 0);
}

// Memory that cannot be had leaves the bitmap empty and consistent; the platform bitmap says
// that its pixel surface could not be made. So does a surface of more pixels than 32-bit
// counts hold (50000 x 50000), which the bitmap's pixel loops and streams could not count.
TEST(PlatformBackend, SurfaceThatCannotBeAllocatedLeavesTheBitmapEmpty) {
    struct Case {
        bool platform;
        // 600000 squared needs about 1.44e12 bytes. 50000 squared is 2.5e9 pixels, or 10e9 bytes,
        // which a machine might well supply, so that case rests on the count limit of 2147483647
        // and not on memory running out.
        int32_t side;
        const char *message;
    } cases[] = {{true, 600000, "Can't allocate the DIB handle"},
                 {false, 600000, "Out of memory"},
                 {true, 50000, "Can't allocate the DIB handle"},
                 {false, 50000, "Out of memory"}};
    for (const Case &c : cases) {
        std::unique_ptr<TCustomBitmap32> b =
            c.platform ? std::make_unique<TBitmap32>() : std::make_unique<TCustomBitmap32>();
        // Sized first, so that the failing resize has a real surface to give up and cannot pass by
        // leaving an empty bitmap as it was.
        b->SetSize(4, 4);
        try {
            b->SetSize(c.side, c.side);
            ADD_FAILURE() << "no error for a surface of " << c.side << " x " << c.side;
        } catch (const rtl::Exception &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(b->Empty());
        EXPECT_EQ(b->GetWidth(), 0);
        EXPECT_EQ(b->GetHeight(), 0);
        EXPECT_EQ(b->GetBits(), nullptr);
    }
}
