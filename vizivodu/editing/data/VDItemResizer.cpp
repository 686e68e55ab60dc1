// The item resizer's geometry, hit testing, cursors, drawing and dragging rules.
#include "vizivodu/editing/data/VDItemResizer.h"

#include "vizivodu/layout/formatting/CVDFData.h"

#include "platform/gfx/Region.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>

namespace vizivodu {

// Keeps a rectangle of the item's size with its origin at the object's top-left corner, and turns
// mouse points into new edges for it. UpdateItem takes the geometry from the draw item; hit
// testing and drawing share one handle calculation, so a handle is caught where it is shown. A
// drag runs from MouseDown through DragTo calls to MouseUp, which takes the last rectangle's size
// as the new width and height. The item and draw item are not resized here.
bool ResizeCornersProportionally = true;

namespace {

// Half the size of a handle's square, and how far handles sit inside or outside the frame.
constexpr int32_t HandleHalf = 3;
// Below this size the handles would cover the item: they go outside whatever Position says.
constexpr int32_t MinInsideSize = 12;

// Relies on the enum listing the four corners before the four side handles.
bool IsCorner(TVDResizeHandleIndex index) {
    return index <= vdrhLeftBottom;
}

} // namespace

TVDItemResizer::TVDItemResizer(TVDDrawLineInfo *drawItem, TCustomVDItemInfo *item,
                               int32_t drawItemNo, int32_t borderWidth, int32_t borderHeight,
                               bool rotated, TCustomVDFormattedData &vdData) {
    UpdateItem(drawItem, item, drawItemNo, borderWidth, borderHeight, rotated, vdData);
}

// Must run again when the draw item is replaced or laid out anew: size, item number and top are
// copies, while ObjectLeft reads the stored pointer at each call. The handle position and the drag
// state are left as they were.
void TVDItemResizer::UpdateItem(TVDDrawLineInfo *drawItem, TCustomVDItemInfo *item,
                                int32_t drawItemNo, int32_t borderWidth, int32_t borderHeight,
                                bool rotated, TCustomVDFormattedData &vdData) {
    FDrawItem = drawItem;
    FItem = item;
    FDrawItemNo = drawItemNo;
    FBorderWidth = borderWidth;
    FBorderHeight = borderHeight;
    FRotated = rotated;
    FWidth = drawItem->Width;
    FHeight = drawItem->Height;
    FItemNo = drawItem->ItemNo;
    FObjectTop = vdData.GetTransformedDItemObjectTop(drawItemNo);
}

int32_t TVDItemResizer::ObjectLeft() const {
    return FDrawItem->Left;
}

bool TVDItemResizer::Outside() const {
    return FPosition == vdhpOutside || FWidth < MinInsideSize || FHeight < MinInsideSize;
}

// Both tables are indexed by the handle's enum value, so their order must match it. For a 100 by
// 40 item vdrhRight gives (100, 20) unshifted; shifted it is (97, 20) inside the frame and (103,
// 20) outside.
void TVDItemResizer::GetResizeHandleCoords(TVDResizeHandleIndex index, bool shifted, int32_t &x,
                                           int32_t &y) const {
    static constexpr int8_t xs[] = {0, 2, 2, 0, 1, 2, 1, 0}; // 0 left, 1 middle, 2 right
    static constexpr int8_t ys[] = {0, 0, 2, 2, 0, 1, 2, 1};
    const auto place = [](int8_t where, int32_t size) {
        return where == 0 ? 0 : where == 1 ? size / 2 : size;
    };
    x = place(xs[index], FWidth);
    y = place(ys[index], FHeight);
    if (!shifted) {
        return;
    }
    // A positive d moves handles toward the centre, a negative one away from it; middle
    // coordinates stay put.
    const int32_t d = Outside() ? -HandleHalf : HandleHalf;
    x += xs[index] == 0 ? d : xs[index] == 2 ? -d : 0;
    y += ys[index] == 0 ? d : ys[index] == 2 ? -d : 0;
}

// Handles are tested in enum order, so where a corner and a side handle overlap on a small item
// the corner wins. On false, index is left untouched.
bool TVDItemResizer::GetResizeHandleAt(int32_t x, int32_t y, TVDResizeHandleIndex &index) const {
    for (int i = vdrhLeftTop; i <= vdrhLeft; ++i) {
        int32_t hx = 0, hy = 0;
        GetResizeHandleCoords(TVDResizeHandleIndex(i), true, hx, hy);
        if (std::abs(x - (hx + ObjectLeft())) <= HandleHalf &&
            std::abs(y - (hy + FObjectTop)) <= HandleHalf) {
            index = TVDResizeHandleIndex(i);
            return true;
        }
    }
    return false;
}

// For a rotated item the two diagonals change places, and so do the vertical and horizontal
// arrows.
ui::TCursor TVDItemResizer::GetResizeHandleCursor(TVDResizeHandleIndex index) const {
    static constexpr ui::TCursor upright[] = {ui::crSizeNWSE, ui::crSizeNESW, ui::crSizeNWSE,
                                              ui::crSizeNESW, ui::crSizeNS,   ui::crSizeWE,
                                              ui::crSizeNS,   ui::crSizeWE};
    static constexpr ui::TCursor turned[] = {ui::crSizeNESW, ui::crSizeNWSE, ui::crSizeNESW,
                                             ui::crSizeNWSE, ui::crSizeWE,   ui::crSizeNS,
                                             ui::crSizeWE,   ui::crSizeNS};
    return FRotated ? turned[index] : upright[index];
}

void TVDItemResizer::Draw(gfx::TCanvas &canvas, int32_t hOffs, int32_t vOffs) {
    gfx::TCanvasStateGuard state(canvas);
    // Handles placed outside the frame may reach past the current clip region, so clipping is
    // lifted while they are drawn.
    canvas.SelectClipRgn(nullptr);
    gfx::TPen &pen = canvas.GetPen();
    pen.SetWidth(1);
    pen.SetColor(gfx::clBlack);
    pen.SetStyle(gfx::psSolid);
    canvas.GetBrush().SetStyle(gfx::bsClear);
    for (int i = vdrhLeftTop; i <= vdrhLeft; ++i) {
        int32_t a = 0, b = 0;
        GetResizeHandleCoords(TVDResizeHandleIndex(i), true, a, b);
        a += ObjectLeft() - hOffs;
        b += FObjectTop - vOffs;
        pen.SetMode(gfx::pmCopy);
        canvas.Rectangle(a - 3, b - 3, a + 3, b + 3);
        // Inverting the pixels inside the black outline keeps the handle visible over dark and
        // light content alike.
        pen.SetMode(gfx::pmNot);
        canvas.Rectangle(a - 2, b - 2, a + 2, b + 2);
        canvas.Rectangle(a - 1, b - 1, a + 1, b + 1);
    }
    pen.SetMode(gfx::pmCopy);
}

bool TVDItemResizer::MouseDown(int32_t x, int32_t y) {
    TVDResizeHandleIndex index{};
    if (!GetResizeHandleAt(x, y, index)) {
        return false;
    }
    int32_t hx = 0, hy = 0;
    // The unshifted point is the true edge, so FDx and FDy hold the distance from that edge to the
    // mouse. With a width of 100, a right handle drawn at 97 and pressed at 96 gives FDx = -4;
    // DragTo at the same point yields 100 again, and the frame does not jump.
    GetResizeHandleCoords(index, false, hx, hy);
    FDragging = true;
    FDraggedResizeHandle = index;
    FDx = x - ObjectLeft() - hx;
    FDy = y - FObjectTop - hy;
    FDragRect = rtl::TRect{0, 0, FWidth, FHeight};
    FDragCancelled = false;
    return true;
}

void TVDItemResizer::DragTo(ui::TShiftState shift, int32_t x, int32_t y) {
    // Each move starts from the full size again, so the result depends on the current mouse point
    // and keys alone, not on earlier moves.
    FDragRect = rtl::TRect{0, 0, FWidth, FHeight};
    x -= FDx + ObjectLeft();
    y -= FDy + FObjectTop;
    const TVDResizeHandleIndex h = FDraggedResizeHandle;
    const bool movedLeft = h == vdrhLeftTop || h == vdrhLeftBottom || h == vdrhLeft;
    const bool movedRight = h == vdrhRightTop || h == vdrhRightBottom || h == vdrhRight;
    const bool movedTop = h == vdrhLeftTop || h == vdrhRightTop || h == vdrhTop;
    const bool movedBottom = h == vdrhRightBottom || h == vdrhLeftBottom || h == vdrhBottom;
    rtl::TRect &r = FDragRect;
    if (movedLeft) {
        r.Left = x;
    } else if (movedRight) {
        r.Right = x;
    }
    if (movedTop) {
        r.Top = y;
    } else if (movedBottom) {
        r.Bottom = y;
    }
    // An edge dragged up to or past the opposite one is set 2 pixels from it: with a width of 100,
    // a left edge dragged to 150 becomes 98.
    if (r.Left >= r.Right - 1) {
        if (movedLeft) {
            r.Left = r.Right - 2;
        } else if (movedRight) {
            r.Right = r.Left + 2;
        }
    }
    if (r.Top >= r.Bottom - 1) {
        if (movedTop) {
            r.Top = r.Bottom - 2;
        } else if (movedBottom) {
            r.Bottom = r.Top + 2;
        }
    }
    const bool ctrl = shift.Contains(ui::ssCtrl);
    // Ctrl mirrors the moved edge about the centre: with a width of 100, a left edge at 10 puts
    // the right one at 90.
    if (ctrl) {
        if (movedLeft) {
            r.Right = FWidth - r.Left;
        } else if (movedRight) {
            r.Left = FWidth - r.Right;
        }
        if (movedTop) {
            r.Bottom = FHeight - r.Top;
        } else if (movedBottom) {
            r.Top = FHeight - r.Bottom;
        }
    }
    if (shift.Contains(ui::ssShift) || (IsCorner(h) && ResizeCornersProportionally)) {
        KeepProportions(ctrl, movedLeft, movedTop);
    }
}

// The larger of the two scale factors wins; the other side grows by the rounded difference.
void TVDItemResizer::KeepProportions(bool ctrl, bool movedLeft, bool movedTop) {
    // Proportions are those of the content without its borders; with no content size there is no
    // ratio to keep, and dividing by it would fail.
    const int32_t w0 = FWidth - 2 * FBorderWidth, h0 = FHeight - 2 * FBorderHeight;
    if (w0 < 1 || h0 < 1) {
        return;
    }
    rtl::TRect &r = FDragRect;
    const int32_t w = std::max(1, r.Width() - 2 * FBorderWidth);
    const int32_t h = std::max(1, r.Height() - 2 * FBorderHeight);
    if (double(w) / w0 > double(h) / h0) {
        // From 100 by 50 without borders, dragging to 150 by 60 gives factors 1.5 and 1.2; the
        // height should be 75, so m is 15 and the bottom edge moves down by 15. With Ctrl each
        // side gets 15 / 2 = 7.
        const auto m = static_cast<int32_t>(rtl::Round(double(w) / w0 * h0)) - h;
        if (ctrl) {
            r.Top -= m / 2;
            r.Bottom += m / 2;
        } else if (movedTop) {
            r.Top -= m;
        } else {
            r.Bottom += m;
        }
    } else {
        const auto m = static_cast<int32_t>(rtl::Round(double(h) / h0 * w0)) - w;
        if (ctrl) {
            r.Left -= m / 2;
            r.Right += m / 2;
        } else if (movedLeft) {
            r.Left -= m;
        } else {
            r.Right += m;
        }
    }
}

// Erasing needs the same rectangle and offsets as drawing, so the old frame must be drawn again
// before DragTo changes FDragRect.
void TVDItemResizer::XorDrawing(gfx::TCanvas &canvas, int32_t hOffs, int32_t vOffs) {
    gfx::TPen &pen = canvas.GetPen();
    pen.SetMode(gfx::pmNot);
    pen.SetWidth(1);
    pen.SetStyle(gfx::psDot);
    canvas.GetBrush().SetStyle(gfx::bsClear);
    rtl::TRect r = FDragRect;
    r.Offset(ObjectLeft() - hOffs, FObjectTop - vOffs);
    canvas.Rectangle(r);
    pen.SetMode(gfx::pmCopy);
    pen.SetStyle(gfx::psSolid);
}

// The mouse point is ignored: the size comes from the last DragTo. A press without a move keeps
// the size, since MouseDown set the rectangle to it.
void TVDItemResizer::MouseUp(int32_t, int32_t) {
    if (!FDragCancelled) {
        FWidth = FDragRect.Width();
        FHeight = FDragRect.Height();
    }
    FDragging = false;
    FDragCancelled = false;
}

// The flag outlives the drag so that the MouseUp still to come leaves the size alone; that call,
// or the next successful MouseDown, clears it.
void TVDItemResizer::CancelDrag() {
    FDragging = false;
    FDragCancelled = true;
}

} // namespace vizivodu
