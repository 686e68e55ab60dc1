// The touch selection handles: sizes at the screen's resolution, positions kept apart and inside
// the view, drawing as translucent wedges or circles, hit testing and dragging a bound.
#include "vizivodu/viewer/VDSelectionHandles.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Graphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vizivodu {

namespace {

// Converts a length given for 96 pixels per inch to the screen's vertical resolution: 19 becomes
// 28.5 at 144.
double Scaled(double pixelsAt96) {
    return pixelsAt96 * GetScreenPixelsPerInchY() / 96.0;
}

// Rounds halves away from zero, so 11.5 gives 12 and 9.5 gives 10.
int32_t Round(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// Orders item positions: negative when (a, ao) lies before (b, bo).
int32_t ComparePos(int32_t a, int32_t ao, int32_t b, int32_t bo) {
    // The offsets decide only within one item; between different items the item number alone does.
    return a != b ? a - b : ao - bo;
}

} // namespace

double TVDSelectionHandles::ZoomScale() const {
    IVDRazavIrezIzirInterface *ifc = VDData ? VDData->GetRazavIrezIzirInterface() : nullptr;
    const int32_t zoom = ifc ? ifc->GetZoomPercent() : 100;
    // A zoom of 200 gives 0.5, so a handle laid out at half size comes out at its usual size once
    // zoomed. A zoom of zero or less falls back to 1, which also avoids the division by zero.
    return zoom > 0 ? 100.0 / zoom : 1.0;
}

double TVDSelectionHandles::Size() const {
    return ZoomScale() * Scaled(19);
}

int32_t TVDSelectionHandles::Extent() const {
    return Round(ZoomScale() * Scaled(21));
}

int32_t TVDSelectionHandles::HalfWedgeWidth() const {
    return Round(ZoomScale() * Scaled(11.5));
}

TVDSelectionHandleKind TVDSelectionHandles::Kind() const {
    // Without a document or a style the handles are wedges.
    TVDStyle *style = VDData ? VDData->GetVDStyle() : nullptr;
    return style ? style->GetSelectionHandleKind() : vdshkWedge;
}

void TVDSelectionHandles::CalculatePositions() {
    // The offsets start from zero on each call, so repeated calls do not add up. They depend on
    // the caret coordinates and must be worked out again whenever those change.
    Offset1 = Offset2 = {};
    const bool circle = Kind() == vdshkCircle;
    const int32_t b = circle ? Extent() : HalfWedgeWidth();
    // Only circles can overlap here, since each is centred on its caret x, whereas the start wedge
    // extends to the left of its caret and the end wedge to the right. Bottoms within 3 pixels
    // count as the same line.
    if (circle && std::abs(Bottom1 - Bottom2) <= 3) {
        const int32_t d = std::abs(X2 - X1);
        if (d < b + 3) {
            // Each circle takes half of the missing distance. At 96 pixels per inch b is 21, so
            // carets 10 apart give a push of 7 and end up 24 apart, which is b + 3.
            const int32_t push = Round((b - d + 3) / 2.0);
            // The start handle moves away from the end handle's side.
            const int32_t side = X1 <= X2 ? -1 : 1;
            Offset1.cx += side * push;
            Offset2.cx -= side * push;
        }
    }
    // A page-layout component shows the document as pages: the view's limits are its own.
    if (!VDData || VDData->GetRazavIrezIzirInterface()) {
        return;
    }
    const int32_t lower = std::max(VDData->GetFullDocumentHeight(), VDData->GetHeight());
    const int32_t right = std::max(VDData->GetAreaWidth(), VDData->GetWidth());
    const int32_t e = Extent();
    const int32_t half = circle ? b / 2 : b;
    const auto keepInside = [&](int32_t x, int32_t bottom, gfx::TSize &offset, bool upper) {
        // The lower limit is applied before the upper one, so the top wins when the area is too
        // low for a handle.
        if (bottom + offset.cy + e > lower) {
            offset.cy = lower - e - bottom;
        }
        if (bottom + offset.cy < 0) {
            offset.cy = -bottom;
        }
        // A wedge takes room on one side of its caret, a circle on both. A start wedge at x = 4
        // with a half width of 12 has its left edge at -8, so it is shifted right by 8.
        const int32_t left = x + offset.cx - (upper || circle ? half : 0);
        const int32_t rightEdge = x + offset.cx + (!upper || circle ? half : 0);
        if (left < 0) {
            offset.cx -= left;
        } else if (rightEdge > right) {
            offset.cx -= rightEdge - right;
        }
    };
    keepInside(X1, Bottom1, Offset1, true);
    keepInside(X2, Bottom2, Offset2, false);
}

gfx::TPoint TVDSelectionHandles::Centre(bool upper) const {
    const int32_t half = Round(Size() / 2);
    return upper ? gfx::TPoint{X1 + Offset1.cx - 1, Bottom1 + Offset1.cy + half}
                 : gfx::TPoint{X2 + Offset2.cx + 1, Bottom2 + Offset2.cy + half};
}

bool TVDSelectionHandles::GetHandleAt(int32_t x, int32_t y, bool &upperBound) {
    const auto distance = [&](gfx::TPoint c) {
        return Round(std::hypot(double(x - c.X), double(y - c.Y)));
    };
    const int32_t a = distance(Centre(true)), b = distance(Centre(false));
    // The hit radius is the full size, twice the radius of the drawn circle, which gives a finger
    // some margin.
    const int32_t radius = Round(Size());
    if (a > radius && b > radius) {
        return false;
    }
    // At equal distances the end handle is taken. On a miss upperBound is left as the caller had
    // it.
    upperBound = a <= radius && a < b;
    return true;
}

void TVDSelectionHandles::StartDrag(int32_t x, int32_t y, bool upperBound) {
    FDragging = true;
    FStartPoint = {x, y};
    FDraggingUpperBound = upperBound;
}

bool TVDSelectionHandles::MoveTo(int32_t x, int32_t y) {
    if (!VDData) {
        return false;
    }
    const bool upper = FDraggingUpperBound;
    const int32_t handleX = upper ? X1 : X2, handleBottom = upper ? Bottom1 : Bottom2;
    int32_t dItemNo = -1, dOffs = 0;
    // The finger's travel since the start point is added to the caret point, so it does not matter
    // where the handle was gripped: a caret at 100 gripped at 104 with the finger now at 130 looks
    // up 126. The 2 pixels taken off y lift the point from the line's bottom edge into the line.
    VDData->FindDrawItemForSel(x + handleX - FStartPoint.X, y + handleBottom - FStartPoint.Y - 2,
                               dItemNo, dOffs, false, false, false, false);
    if (dItemNo < 0) {
        return false;
    }
    int32_t itemNo = 0, offs = 0;
    VDData->DrawItem2Item(dItemNo, dOffs, itemNo, offs);
    int32_t s = 0, so = 0, e = 0, eo = 0;
    VDData->GetSelectionBounds(s, so, e, eo, true);
    if (upper) {
        if (itemNo == s && offs == so) {
            return false;
        }
        // Worked out before the bounds are put in order, because it compares the new position with
        // the bound that stays. Landing exactly on the other bound keeps the current role, here
        // and in the branch below.
        FDraggingUpperBound = ComparePos(itemNo, offs, e, eo) <= 0;
        s = itemNo, so = offs;
    } else {
        if (itemNo == e && offs == eo) {
            return false;
        }
        FDraggingUpperBound = ComparePos(itemNo, offs, s, so) < 0;
        e = itemNo, eo = offs;
    }
    if (ComparePos(s, so, e, eo) > 0) {
        std::swap(s, e);
        std::swap(so, eo);
    }
    VDData->SetSelectionBounds(s, so, e, eo);
    // Copies are passed, so the kept coordinates and offsets stay unchanged when the call returns
    // false.
    int32_t x1 = X1, top1 = Top1, bottom1 = Bottom1, x2 = X2, top2 = Top2, bottom2 = Bottom2;
    if (VDData->GetSelectionBoundsCoords(x1, top1, bottom1, x2, top2, bottom2)) {
        X1 = x1, Top1 = top1, Bottom1 = bottom1, X2 = x2, Top2 = top2, Bottom2 = bottom2;
        CalculatePositions();
    }
    // The drag stays where the finger holds the handle: its start moves with the bound.
    FStartPoint.X += (FDraggingUpperBound ? X1 : X2) - handleX;
    // handleX and handleBottom still hold the caret before the move. If the finger went from 104
    // to 130 but the caret snapped from 100 to 124, the start becomes 128, and the remaining 2
    // pixels count towards the next move.
    FStartPoint.Y += (FDraggingUpperBound ? Bottom1 : Bottom2) - handleBottom;
    return true;
}

void TVDSelectionHandles::Draw(gfx::TCanvas &canvas, int32_t xOffs, int32_t yOffs,
                               const TVDStyle &style, bool draw1, bool draw2) {
    if (!draw1 && !draw2) {
        return;
    }
    // The handles hang below the lines, outside the paint's clip.
    gfx::TRegion clip;
    const bool hadClip = canvas.GetClipRgn(clip) == 1;
    // The clip is lifted for both handles and put back on the normal path and on an exception
    // alike; a canvas that had none gets none back.
    canvas.SelectClipRgn(nullptr);
    try {
        if (draw1) {
            DrawHandle(canvas, X1 - xOffs, Bottom1 - yOffs, Offset1, true, style);
        }
        if (draw2) {
            DrawHandle(canvas, X2 - xOffs, Bottom2 - yOffs, Offset2, false, style);
        }
    } catch (...) {
        canvas.SelectClipRgn(hadClip ? &clip : nullptr);
        throw;
    }
    canvas.SelectClipRgn(hadClip ? &clip : nullptr);
}

void TVDSelectionHandles::DrawHandle(gfx::TCanvas &canvas, int32_t x, int32_t y, gfx::TSize offset,
                                     bool upper, const TVDStyle &style) {
    const bool circle = style.GetSelectionHandleKind() == vdshkCircle;
    // A displaced wedge is tied to its real caret point by a red line, so this must run before x
    // and y take the offset.
    if ((offset.cx != 0 || offset.cy != 0) && !circle) {
        canvas.GetPen().SetColor(gfx::clRed);
        canvas.GetPen().SetStyle(gfx::psSolid);
        canvas.GetPen().SetWidth(2);
        canvas.MoveTo(x, y);
        canvas.LineTo(x + offset.cx, y + offset.cy);
    }
    x += offset.cx;
    y += offset.cy;
    const int32_t s = Round(Size()), half = Round(Size() / 2);
    const TColor sel = style.GetSelColor() == gfx::clNone ? gfx::clHighlight : style.GetSelColor();
    canvas.GetPen().SetColor(ScaleColorLuminance(sel, 0.65f));
    // The pen follows the zoom scale as the size does, but never gets thinner than 1.
    canvas.GetPen().SetWidth(std::max(Round(2 * ZoomScale()), 1));
    canvas.GetPen().SetStyle(gfx::psInsideFrame);
    // The clear brush lets the outline drawn at the end leave the translucent rows visible.
    canvas.GetBrush().SetStyle(gfx::bsClear);
    const int32_t tip = upper ? x - half : x + half;
    std::vector<gfx::TRect> shape;
    // The shape's rows: a white veil over what lies below it.
    for (int32_t row = 0; row < s; ++row) {
        int32_t from = 0, to = 0;
        if (circle) {
            // Half the chord at the row's middle. With s = 19 the radius is 9.5, and row 9 lies on
            // the centre and spans the full 19 pixels.
            const double r = s / 2.0, dy = row + 0.5 - r;
            const double w = std::sqrt(std::max(0.0, r * r - dy * dy));
            from = Round(x - half + r - w);
            to = Round(x - half + r + w);
        } else {
            // The wedge: a rectangle of half width above its middle, narrowing to its tip.
            const int32_t reach = std::min(row, half);
            // The reach grows by a pixel per row until it equals half, then stays: with s = 19 and
            // half = 10, row 0 is empty, row 4 is 4 wide and rows 10 to 18 are 10 wide.
            from = upper ? x - reach : x;
            to = upper ? x : x + reach;
        }
        if (to > from) {
            canvas.FillRectAlpha(gfx::TRect{from, y + row, to, y + row + 1}, gfx::clWhite, 135);
            // The rows are also collected in device pixels, which do not depend on the canvas's
            // mapping. The corners are sorted because a mapping may flip an axis.
            const gfx::TPoint a = canvas.LPtoDP({from, y + row});
            const gfx::TPoint b = canvas.LPtoDP({to, y + row + 1});
            shape.push_back(gfx::TRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                                       std::max(a.Y, b.Y)});
        }
    }
    if (VDData && VDData->GetRazavIrezIzirInterface()) {
        (upper ? Rgn1 : Rgn2) = gfx::TRegion::FromRects(shape);
        (upper ? RgnValid1 : RgnValid2) = true;
    }
    if (circle) {
        canvas.Ellipse(x - half, y, x - half + s, y + s);
    } else {
        // The straight side stands on the caret's x, and the slanted edge runs from the caret
        // point to half height on the outer side, matching the rows filled above.
        canvas.Polygon({{x, y}, {x, y + s}, {tip, y + s}, {tip, y + half}});
    }
}

void TVDSelectionHandles::ExcludeRegions(gfx::TCanvas &canvas) const {
    // Only a handle that DrawHandle has recorded is cut out, at the place where it was last drawn.
    if (RgnValid1) {
        canvas.ExtSelectClipRgn(&Rgn1, gfx::RGN_DIFF);
    }
    if (RgnValid2) {
        canvas.ExtSelectClipRgn(&Rgn2, gfx::RGN_DIFF);
    }
}

} // namespace vizivodu
