// Drawing word painters: the misspelling zigzag.
#include "vizivodu/document/VDWordPainter.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/styles/VDStyle.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Draws the misspelling mark as one polyline whose points are computed from the word's rectangle,
// while the base painter draws nothing. This limit bounds the point buffer for very wide
// rectangles.
constexpr int32_t MaxZigzagPoints = 1024;

} // namespace

void TVDWordPainter::Draw(gfx::TCanvas &, const TVDDrawLineInfo &, TCustomVDData *,
                          const rtl::TRect &, int32_t) {}

void TVDWordMisspellPainter::Draw(gfx::TCanvas &canvas, const TVDDrawLineInfo &,
                                  TCustomVDData *vdData, const rtl::TRect &r, int32_t) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    if (!style || r.Right <= r.Left) {
        return;
    }
    // From Left 10 to Right 21 this gives (11 + 1) / 2 = 6 points, at X 10 to 20. Widths of 1 or 2
    // give one point, too few for a line.
    const int32_t count = std::min(MaxZigzagPoints, (r.Right - r.Left + 1) / 2);
    if (count < 2) {
        return;
    }
    std::vector<rtl::TPoint> points(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        points[static_cast<size_t>(k)] = {r.Left + 2 * k, k % 2 == 0 ? r.Bottom - 2 : r.Bottom};
    }
    // Stretches the last segment to the edge, here from 20 to 21; past the point limit it becomes
    // one long stroke.
    points.back().X = r.Right;
    gfx::TPen &pen = canvas.GetPen();
    const gfx::TColor color = pen.GetColor();
    const int32_t width = pen.GetWidth();
    const gfx::TPenStyle penStyle = pen.GetStyle();
    pen.SetColor(style->GetLiveSpellingColor());
    pen.SetWidth(1);
    pen.SetStyle(gfx::psSolid);
    style->GetGraphicInterface().Polyline(canvas, points);
    pen.SetColor(color);
    pen.SetWidth(width);
    pen.SetStyle(penStyle);
}

} // namespace vizivodu
