// The touch selection handles: their sizes at 96 pixels per inch, circles on one line pushed
// apart, a handle at the document's bottom lifted into the view (not under a zooming page
// layout, whose zoom they follow), the nearer handle hit, a tap showing them, dragging either
// handle through the editor's pan gestures (crossing handles swapping roles), their drawing,
// and an edit moving or removing them.
#include "vizivodu/viewer/VDSelectionHandles.h"

#include "tests/vizivodu/StyleTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// "alpha beta gamma" in an editor at 96 pixels per inch (characters 10 pixels wide).
struct THandlesFixture : test::TEditorFixture {
    THandlesFixture() : test::TEditorFixture({u"alpha beta gamma", u"second line"}) {}
    TVDSelectionHandles *Handles() { return Doc().GetSelectionHandles(); }
    std::string Selection() {
        int32_t s = 0, so = 0, e = 0, eo = 0;
        Doc().GetSelectionBounds(s, so, e, eo, true);
        return std::to_string(s) + ":" + std::to_string(so) + "-" + std::to_string(e) + ":" +
               std::to_string(eo);
    }
    // A pan step at a document point (the editor does not scroll here).
    void Pan(gfx::TPoint p, ui::TInteractiveGestureFlags flags) {
        ui::TGestureEventInfo info;
        info.GestureID = ui::igPan;
        info.Location = p;
        info.Flags = flags;
        Editor->Perform(ui::CM_GESTURE, 0, ui::LPARAM(&info));
    }
    // The centre of a handle as hit testing sees it.
    gfx::TPoint HandleCentre(bool upper) {
        const TVDSelectionHandles &h = *Handles();
        const int32_t half = int32_t(std::lround(h.Size() / 2));
        return upper ? gfx::TPoint{h.X1 + h.Offset1.cx - 1, h.Bottom1 + h.Offset1.cy + half}
                     : gfx::TPoint{h.X2 + h.Offset2.cx + 1, h.Bottom2 + h.Offset2.cy + half};
    }
    // Drags a handle from its centre by (dx, dy) in two steps.
    void DragHandle(bool upper, int32_t dx, int32_t dy) {
        const gfx::TPoint c = HandleCentre(upper);
        Pan(c, {ui::gfBegin});
        Pan({c.X + dx / 2, c.Y + dy / 2}, {});
        Pan({c.X + dx, c.Y + dy}, {});
        Pan({c.X + dx, c.Y + dy}, {ui::gfEnd});
    }
    test::TPixelsPerInchOverride Ppi{96};
};

} // namespace

TEST(SelectionHandles, SizesAt96PixelsPerInch) {
    test::TPixelsPerInchOverride ppi(96);
    TVDSelectionHandles h;
    EXPECT_EQ(std::lround(h.Size()), 19);
    EXPECT_EQ(h.Extent(), 21);
    EXPECT_EQ(h.HalfWedgeWidth(), 12);
    h.X1 = 100, h.Bottom1 = 40, h.X2 = 300, h.Bottom2 = 40;
    bool upper = false;
    EXPECT_TRUE(h.GetHandleAt(99, 40 + 10 + 19, upper)); // the hit radius is 19
    EXPECT_TRUE(upper);
    EXPECT_FALSE(h.GetHandleAt(99, 40 + 10 + 20, upper));
    EXPECT_TRUE(h.GetHandleAt(301, 50, upper));
    EXPECT_FALSE(upper);
    // Both in reach at the same distance: the end handle.
    h.X2 = 110;
    EXPECT_TRUE(h.GetHandleAt(105, 50, upper));
    EXPECT_FALSE(upper);
}

TEST(SelectionHandles, CirclesOnOneLineArePushedApartAndAHandleAtTheBottomIsLifted) {
    THandlesFixture f;
    f.Style.SetSelectionHandleKind(vdshkCircle);
    TVDSelectionHandles h;
    h.VDData = &f.Doc();
    h.X1 = 100, h.Bottom1 = 20, h.X2 = 104, h.Bottom2 = 20;
    h.CalculatePositions();
    EXPECT_EQ(h.Offset1.cx, -10); // round((21 - 4 + 3) / 2)
    EXPECT_EQ(h.Offset2.cx, 10);
    EXPECT_EQ(h.Offset1.cy, 0);
    // A handle that would hang below the view (the control, longer than the document) is
    // lifted to end at its bottom.
    const int32_t view = std::max(f.Doc().GetFullDocumentHeight(), f.Doc().GetHeight());
    h.X1 = 100, h.X2 = 200, h.Bottom1 = 20, h.Bottom2 = view - 10;
    h.CalculatePositions();
    EXPECT_EQ(h.Offset2.cy, -11);
    EXPECT_EQ(h.Offset1.cy, 0);
    // Wedges at the left edge are moved inside.
    f.Style.SetSelectionHandleKind(vdshkWedge);
    h.X1 = 3, h.Bottom1 = 20;
    h.CalculatePositions();
    EXPECT_EQ(h.Offset1.cx, 12 - 3);
}

// A page-layout component that shows the document at twice its size.
class TZoomingPageLayout : public IVDRazavIrezIzirInterface {
public:
    int32_t GetZoomPercent() override { return 200; }
};

TEST(SelectionHandles, UnderAZoomingPageLayoutTheyKeepTheirScreenSizeAndItsLimits) {
    TZoomingPageLayout layout; // outlives the editor
    THandlesFixture f;
    f.Editor->OnGetRazavIrezIzirInterface =
        [&layout](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) { ifc = &layout; };
    TVDSelectionHandles h;
    h.VDData = &f.Doc();
    EXPECT_EQ(std::lround(h.Size()), 10); // 9.5 document pixels
    EXPECT_EQ(h.Extent(), 11);            // 10.5
    EXPECT_EQ(h.HalfWedgeWidth(), 6);     // 5.75
    // Neither lifted from the bottom nor moved in from the left: the pages are the view.
    const int32_t view = std::max(f.Doc().GetFullDocumentHeight(), f.Doc().GetHeight());
    h.X1 = 3, h.Bottom1 = 20, h.X2 = 200, h.Bottom2 = view - 5;
    h.CalculatePositions();
    EXPECT_EQ(h.Offset1.cx, 0);
    EXPECT_EQ(h.Offset2.cy, 0);
}

TEST(SelectionHandles, ATouchDoubleTapShowsThemAtTheSelectedWord) {
    THandlesFixture f;
    int32_t x = 0, top = 0, bottom = 0;
    f.Doc().GetCoordsOf(0, 8, x, top, bottom);
    const ui::LPARAM at = ui::MakeLParam(x + 3, top + 5);
    f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON | ui::MK_TOUCH, at);
    f.Editor->Perform(ui::WM_LBUTTONUP, ui::MK_TOUCH, at);
    EXPECT_EQ(f.Handles(), nullptr); // a tap alone selects nothing
    f.Editor->Perform(ui::WM_LBUTTONDBLCLK, ui::MK_LBUTTON | ui::MK_TOUCH, at);
    f.Editor->Perform(ui::WM_LBUTTONUP, ui::MK_TOUCH, at);
    EXPECT_EQ(f.Selection(), "0:7-0:11");
    ASSERT_NE(f.Handles(), nullptr);
    int32_t x1 = 0, x2 = 0;
    f.Doc().GetCoordsOf(0, 7, x1, top, bottom);
    f.Doc().GetCoordsOf(0, 11, x2, top, bottom);
    EXPECT_EQ(f.Handles()->X1, x1);
    EXPECT_EQ(f.Handles()->X2, x2);
    EXPECT_EQ(f.Handles()->Bottom1, bottom);
    // The mouse's double click shows none.
    f.Editor->SetSelectionHandlesVisible(false);
    f.Editor->Perform(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, at);
    f.Editor->Perform(ui::WM_LBUTTONUP, 0, at);
    f.Editor->Perform(ui::WM_LBUTTONDBLCLK, ui::MK_LBUTTON, at);
    f.Editor->Perform(ui::WM_LBUTTONUP, 0, at);
    EXPECT_EQ(f.Handles(), nullptr);
}

TEST(SelectionHandles, DraggingAHandleMovesItsBoundAndCrossingHandlesSwap) {
    THandlesFixture f;
    f.Select(0, 7, 0, 11); // "beta"
    f.Editor->SetSelectionHandlesVisible(true);
    ASSERT_TRUE(f.Editor->GetSelectionHandlesVisible());
    // The end handle to the end of "gamma".
    f.DragHandle(false, 60, 0);
    EXPECT_EQ(f.Selection(), "0:7-0:17");
    EXPECT_FALSE(f.Handles()->IsDragging());
    // The start handle back to the start of "alpha".
    f.DragHandle(true, -60, 0);
    EXPECT_EQ(f.Selection(), "0:1-0:17");
    // The start handle past the end, onto the next line: it becomes the end.
    const gfx::TPoint c = f.HandleCentre(true);
    f.Pan(c, {ui::gfBegin});
    f.Pan({c.X + 40, c.Y + 20}, {});
    EXPECT_EQ(f.Selection(), "0:17-1:5");
    EXPECT_FALSE(f.Handles()->IsDraggingUpperBound());
    f.Pan({c.X + 40, c.Y + 20}, {ui::gfEnd});
    // A pan away from the handles is no drag.
    const std::string before = f.Selection();
    f.Pan({390, 250}, {ui::gfBegin});
    f.Pan({380, 240}, {ui::gfEnd});
    EXPECT_EQ(f.Selection(), before);
}

// Under a page-layout component the handles' pixels, in device coordinates, are kept, so that
// the component's painting leaves them out; without one nothing is kept or left out.
TEST(SelectionHandles, UnderAPageLayoutTheDrawnHandlesAreLeftOutOfLaterPainting) {
    struct TCase {
        const char *Name;
        TVDSelectionHandleKind Kind;
        bool WithLayout;
        gfx::TPoint ViewportOrigin;
    };
    const TCase cases[] = {
        {"wedges", vdshkWedge, true, {0, 0}},
        {"circles moved on the device", vdshkCircle, true, {7, 5}},
        {"wedges moved on the device", vdshkWedge, true, {-20, 3}},
        {"no page layout", vdshkCircle, false, {0, 0}},
    };
    for (const TCase &c : cases) {
        IVDRazavIrezIzirInterface layout; // outlives the editor
        THandlesFixture f;
        if (c.WithLayout) {
            f.Editor->OnGetRazavIrezIzirInterface =
                [&layout](ui::TComponent *, IVDRazavIrezIzirInterface *&ifc) { ifc = &layout; };
        }
        f.Style.SetSelectionHandleKind(c.Kind);
        TVDSelectionHandles h;
        h.VDData = &f.Doc();
        h.X1 = 100, h.Bottom1 = 20, h.X2 = 200, h.Bottom2 = 40;
        h.CalculatePositions();
        gfx::TBitmap drawn(300, 120);
        drawn.GetCanvas().GetBrush().SetColor(gfx::clGray);
        drawn.GetCanvas().FillRect(gfx::TRect{0, 0, 300, 120});
        drawn.GetCanvas().SetViewportOrgEx(c.ViewportOrigin.X, c.ViewportOrigin.Y);
        h.Draw(drawn.GetCanvas(), 10, 0, f.Style, true, true);
        EXPECT_EQ(h.RgnValid1 && h.RgnValid2, c.WithLayout) << c.Name;
        // Painting after the handles, cut by the kept regions.
        gfx::TBitmap painted(300, 120);
        painted.GetCanvas().GetBrush().SetColor(gfx::clWhite);
        painted.GetCanvas().FillRect(gfx::TRect{0, 0, 300, 120});
        h.ExcludeRegions(painted.GetCanvas());
        painted.GetCanvas().GetBrush().SetColor(gfx::clBlack);
        painted.GetCanvas().FillRect(gfx::TRect{0, 0, 300, 120});
        int32_t kept = 0, keptUndrawn = 0;
        for (int32_t y = 0; y < 120; ++y) {
            for (int32_t x = 0; x < 300; ++x) {
                const bool isDrawn = (drawn.ScanLine(y)[x] & 0xFFFFFFu) != 0x808080u;
                const bool isKept = (painted.ScanLine(y)[x] & 0xFFFFFFu) != 0;
                kept += isKept ? 1 : 0;
                keptUndrawn += isKept && !isDrawn ? 1 : 0;
            }
        }
        EXPECT_EQ(kept > 200, c.WithLayout) << c.Name << " " << kept;
        EXPECT_EQ(keptUndrawn, 0) << c.Name;
        // The handles' middles are kept exactly when a page layout shows the document.
        for (const gfx::TPoint p : {gfx::TPoint{100 - 10 + h.Offset1.cx - 1, 20 + 10},
                                    gfx::TPoint{200 - 10 + h.Offset2.cx + 1, 40 + 10}}) {
            const gfx::TPoint d{p.X + c.ViewportOrigin.X, p.Y + c.ViewportOrigin.Y};
            EXPECT_EQ((painted.ScanLine(d.Y)[d.X] & 0xFFFFFFu) != 0, c.WithLayout)
                << c.Name << " " << d.X << "," << d.Y;
        }
    }
}

TEST(SelectionHandles, AreDrawnBelowTheSelectionsBounds) {
    THandlesFixture f;
    f.Form.Show();
    f.Select(0, 7, 0, 11);
    const gfx::TBitmap without = f.Editor->GrabForTesting();
    f.Editor->SetSelectionHandlesVisible(true);
    const gfx::TBitmap with = f.Editor->GrabForTesting();
    // Below the start of "beta", on the second line, the handle veils the text's background.
    int32_t changed = 0;
    for (int32_t y = 22; y < 38; ++y) {
        for (int32_t x = 50; x < 70; ++x) {
            changed += without.ScanLine(y)[x] != with.ScanLine(y)[x] ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 10);
}

TEST(SelectionHandles, AnEditMovesThemAndRemovingTheSelectionHidesThem) {
    THandlesFixture f;
    f.Select(0, 7, 0, 11);
    f.Editor->SetSelectionHandlesVisible(true);
    f.Editor->SetItemTextEd(0, u"a much longer first line");
    ASSERT_NE(f.Handles(), nullptr);
    int32_t s = 0, so = 0, e = 0, eo = 0, x = 0, top = 0, bottom = 0;
    f.Doc().GetSelectionBounds(s, so, e, eo, true);
    f.Doc().GetCoordsOf(e, eo, x, top, bottom);
    EXPECT_EQ(f.Handles()->X2, x);
    f.Editor->InsertText(u"B");
    EXPECT_EQ(f.Handles(), nullptr);
}

// The handles belong to the word painters' pass: a document painted without word painters (a
// cell painted for printing or a picture of the page) shows none.
TEST(SelectionHandles, AreDrawnOnlyWithTheWordPainters) {
    THandlesFixture f;
    f.Select(0, 7, 0, 11);
    const auto paint = [&f](bool wordPainters) {
        gfx::TBitmap bitmap(200, 60);
        bitmap.GetCanvas().GetBrush().SetColor(gfx::clWhite);
        bitmap.GetCanvas().FillRect(rtl::Rect(0, 0, 200, 60));
        f.Doc().PaintTo(bitmap.GetCanvas(), rtl::Rect(0, 0, 200, 60), false, false, false, false,
                        wordPainters, 0, 0, 0, f.Doc().DrawItems.Count() - 1, nullptr, nullptr,
                        false);
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 60; ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                pixels.push_back(bitmap.ScanLine(y)[x]);
            }
        }
        return pixels;
    };
    const std::vector<uint32_t> without = paint(false);
    f.Editor->SetSelectionHandlesVisible(true);
    ASSERT_NE(f.Handles(), nullptr);
    EXPECT_TRUE(paint(false) == without);
    EXPECT_FALSE(paint(true) == without);
}
