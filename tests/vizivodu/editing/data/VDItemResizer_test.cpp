// The item resizer on a picture of an editor's document: handle places inside and outside,
// hit testing, cursors, and the dragged frame's rules (minimum, proportions, Ctrl about the
// centre, cancelling).
#include "vizivodu/editing/data/VDItemResizer.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// A document of one paragraph "ab" and a picture after it whose frame (with the picture's
// 1-pixel spacing) is w x h pixels.
struct TResizerFixture {
    test::TEditorFixture F{std::initializer_list<const char16_t *>{u"ab"}};
    int32_t DrawItemNo = -1;
    // The bitmap is made 2 pixels smaller each way because the spacing adds 1 pixel on each side:
    // a 100 x 50 frame needs a 98 x 48 bitmap.
    TResizerFixture(int32_t w, int32_t h) {
        F.Editor->AddPictureEx("", std::make_unique<gfx::TBitmap>(w - 2, h - 2), -1, vdvaBaseline);
        F.Editor->Format();
        // Draw items come from the layout, so Format has to run first. Item 0 is the text "ab" and
        // item 1 the picture; the call fills DrawItemNo through its reference argument.
        F.Doc().Item2FirstDrawItem(1, DrawItemNo);
    }
    std::unique_ptr<TVDItemResizer> Make(bool rotated = false) {
        return std::make_unique<TVDItemResizer>(F.Doc().DrawItems[DrawItemNo], F.Doc().GetItem(1),
                                                DrawItemNo, 0, 0, rotated, F.Doc());
    }
    // Left and Top place the frame in the document. Handle coordinates are relative to the frame,
    // so the tests add these two before they pass a point to hit testing or to the mouse methods.
    int32_t Left() { return F.Doc().DrawItems[DrawItemNo]->Left; }
    int32_t Top() { return F.Doc().GetTransformedDItemObjectTop(DrawItemNo); }
};

std::string Str(const rtl::TRect &r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
}

} // namespace

TEST(ItemResizer, HandlesSitThreePixelsInsideOrOutsideTheFrame) {
    TResizerFixture f(100, 50);
    auto r = f.Make();
    const int32_t w = r->GetWidth(), h = r->GetHeight();
    int32_t x = 0, y = 0;
    r->GetResizeHandleCoords(vdrhRightBottom, false, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(w, h));
    // The third-from-last argument chooses between the frame's own point and the handle's shifted
    // one: false gave the corner (100, 50), true gives (97, 47).
    r->GetResizeHandleCoords(vdrhRightBottom, true, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(w - 3, h - 3));
    r->GetResizeHandleCoords(vdrhTop, true, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(w / 2, 3));
    r->SetPosition(vdhpOutside);
    r->GetResizeHandleCoords(vdrhLeft, true, x, y);
    // Outside, the 3 pixels are subtracted from the left edge instead of added, giving (-3, 25);
    // only the axis across the side moves.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-3, h / 2));
}

TEST(ItemResizer, ANarrowPictureGetsOutsideHandlesWhateverThePosition) {
    TResizerFixture f(8, 40);
    auto r = f.Make();
    // Guards the premise of the test: the frame must really be narrow, or the outside coordinates
    // below would prove nothing. No position is set here, so the handles go outside by width
    // alone.
    ASSERT_LT(r->GetWidth(), 12);
    int32_t x = 0, y = 0;
    r->GetResizeHandleCoords(vdrhLeftTop, true, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-3, -3));
}

TEST(ItemResizer, EachHandleIsHitAtItsPointAndHasItsCursor) {
    TResizerFixture f(100, 50);
    auto r = f.Make();
    auto turned = f.Make(true);
    // Indexed by handle value, corners first and then sides, so the order must match the
    // enumeration. For vertical text i ^ 1 swaps neighbours: 0 with 1 exchanges the two diagonals,
    // 4 with 5 exchanges NS and WE.
    const ui::TCursor cursors[] = {ui::crSizeNWSE, ui::crSizeNESW, ui::crSizeNWSE, ui::crSizeNESW,
                                   ui::crSizeNS,   ui::crSizeWE,   ui::crSizeNS,   ui::crSizeWE};
    for (int i = vdrhLeftTop; i <= vdrhLeft; ++i) {
        int32_t x = 0, y = 0;
        r->GetResizeHandleCoords(TVDResizeHandleIndex(i), true, x, y);
        TVDResizeHandleIndex hit{};
        // The hit square reaches 3 pixels from the handle's point, edge included, so an offset of
        // (3, -3) still hits while 4 pixels to the right misses.
        ASSERT_TRUE(r->GetResizeHandleAt(x + f.Left() + 3, y + f.Top() - 3, hit)) << i;
        EXPECT_EQ(hit, i);
        EXPECT_FALSE(r->GetResizeHandleAt(x + f.Left() + 4, y + f.Top(), hit)) << i;
        EXPECT_EQ(r->GetResizeHandleCursor(TVDResizeHandleIndex(i)), cursors[i]) << i;
        // Vertical text turns the cursors by 90 degrees.
        EXPECT_EQ(turned->GetResizeHandleCursor(TVDResizeHandleIndex(i)), cursors[i ^ 1]) << i;
    }
}

// Dx and Dy are the mouse's movement from the pressed handle. Rect is relative to the object's
// original left-top corner, in the order that Str writes.
struct TDragCase {
    const char *Name;
    TVDResizeHandleIndex Handle;
    ui::TShiftState Shift;
    int32_t Dx, Dy;
    const char *Rect; // on a 100 x 50 object
};

// The smallest side is 2 pixels, measured from the edge that stays put: the top dragged 80 down
// stops at 48. Proportions are 2:1, so a width of 120 gives a height of 60. With Ctrl both sides
// move: 10 to the right with Shift gives -10 to 110, and the height of 60 is spread about the
// centre as -5 to 55.
const TDragCase DragCases[] = {
    {"right side", vdrhRight, {}, 20, 7, "0,0,120,50"},
    {"right side past the left edge", vdrhRight, {}, -150, 0, "0,0,2,50"},
    {"top side past the bottom", vdrhTop, {}, 0, 80, "0,48,100,50"},
    {"right side with Shift", vdrhRight, {ui::ssShift}, 20, 0, "0,0,120,60"},
    {"bottom side with Shift", vdrhBottom, {ui::ssShift}, 0, 10, "0,0,120,60"},
    {"corner keeps proportions", vdrhRightBottom, {}, 20, 0, "0,0,120,60"},
    {"left-top corner", vdrhLeftTop, {}, -20, 0, "-20,-10,100,50"},
    {"left side with Ctrl", vdrhLeft, {ui::ssCtrl}, 10, 0, "10,0,90,50"},
    {"right side with Ctrl and Shift",
     vdrhRight,
     {ui::ssCtrl, ui::ssShift},
     10,
     0,
     "-10,-5,110,55"},
};

TEST(ItemResizer, DraggingAHandleFollowsTheFramesRules) {
    for (const TDragCase &c : DragCases) {
        // Each case needs its own document, since releasing the mouse changes the picture's size
        // and every expected rectangle starts from 100 x 50.
        TResizerFixture f(100, 50);
        auto r = f.Make();
        ASSERT_EQ(r->GetWidth(), 100);
        ASSERT_EQ(r->GetHeight(), 50);
        int32_t x = 0, y = 0;
        r->GetResizeHandleCoords(c.Handle, true, x, y);
        x += f.Left();
        y += f.Top();
        ASSERT_TRUE(r->MouseDown(x, y)) << c.Name;
        r->DragTo(c.Shift, x + c.Dx, y + c.Dy);
        EXPECT_EQ(Str(r->DragRectForTesting()), c.Rect) << c.Name;
        // The release is given no shift state, so the new width has to agree with the rectangle
        // that DragTo worked out with the keys held.
        r->MouseUp(x + c.Dx, y + c.Dy);
        EXPECT_EQ(r->GetWidth(), r->DragRectForTesting().Width()) << c.Name;
        EXPECT_FALSE(r->GetDragging());
    }
}

TEST(ItemResizer, ReleasingAfterCancellingKeepsTheSize) {
    TResizerFixture f(100, 50);
    auto r = f.Make();
    int32_t x = 0, y = 0;
    r->GetResizeHandleCoords(vdrhRight, true, x, y);
    ASSERT_TRUE(r->MouseDown(x + f.Left(), y + f.Top()));
    r->DragTo({}, x + f.Left() + 30, y + f.Top());
    // Cancelling comes while the button is still down, so a release follows it. That release must
    // not apply the dragged width of 130.
    r->CancelDrag();
    EXPECT_TRUE(r->GetDragCancelled());
    r->MouseUp(x + f.Left() + 30, y + f.Top());
    EXPECT_EQ(r->GetWidth(), 100);
    EXPECT_FALSE(r->MouseDown(f.Left() + 50, f.Top() + 25)); // the middle is no handle
}
