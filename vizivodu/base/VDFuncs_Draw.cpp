// The drawing routines of the shared unit: bitmaps drawn, printed and turned, outline metrics,
// the screen and device resolutions, patterned lines and the connector of two rectangles; and
// the unit's start-up step, which sets its graphic hooks.
#include "vizivodu/base/VDFuncs.h"

#include "vizivodu/base/VDFuncs_Hooks.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/base/VDStartup_p.h"

#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vizivodu {

namespace {

// Draws bitmaps, graphics and lines on a canvas and turns bitmaps. Both bitmap stretch routines
// hand the pixel rows straight to the canvas through one helper and differ only in smoothing; an
// empty bitmap draws nothing. Most other drawing goes through the caller's graphic interface,
// which also supplies the screen canvas, graphics mode and world transform. Dashed lines are first
// worked out as a repeating pattern, then painted piece by piece. The start-up step installs two
// hooks that look up the global graphic handler at each call, so the handler may be set or changed
// afterwards.
void StretchBitmap(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                   const gfx::TBitmap &bitmap, bool smooth) {
    const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    if (w <= 0 || h <= 0) {
        return;
    }
    const gfx::TPixels32 pixels{bitmap.ScanLine(0), w, h, bitmap.StrideBytes()};
    canvas.StretchPixels(rtl::Rect(x, y, x + width, y + height), pixels, rtl::Rect(0, 0, w, h),
                         smooth);
}

} // namespace

void PrintBitmapDIB(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                    const gfx::TBitmap &bitmap) {
    StretchBitmap(canvas, x, y, width, height, bitmap, false);
}

void StretchDrawBitmapHalftone(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t width,
                               int32_t height, const gfx::TBitmap &bitmap) {
    StretchBitmap(canvas, x, y, width, height, bitmap, true);
}

std::unique_ptr<gfx::TOutlineTextMetric> AllocOutlineTextMetrics(gfx::TCanvas &canvas,
                                                                 TVDGraphicInterface &gi) {
    // The first call, without a buffer, only asks for the size needed; 0 means that the font has
    // no outline metrics. The second call fills the structure.
    const uint32_t size = gi.GetOutlineTextMetrics(canvas, 0, nullptr);
    if (size == 0) {
        return nullptr;
    }
    auto otm = std::make_unique<gfx::TOutlineTextMetric>();
    gi.GetOutlineTextMetrics(canvas, size, otm.get());
    if (otm->otmsStrikeoutSize == 0) {
        otm->otmsStrikeoutSize = 1;
    }
    return otm;
}

} // namespace vizivodu

namespace vizivodu {

void FillScreenAndDevice(TVDScreenAndDevice &sad, gfx::TCanvas &canvas, TVDGraphicInterface &gi) {
    sad.ppixDevice = canvas.GetDeviceCaps(gfx::LOGPIXELSX);
    sad.ppiyDevice = canvas.GetDeviceCaps(gfx::LOGPIXELSY);
    std::unique_ptr<gfx::TCanvas> screen = gi.CreateScreenCanvas();
    sad.ppixScreen = screen->GetDeviceCaps(gfx::LOGPIXELSX);
    sad.ppiyScreen = screen->GetDeviceCaps(gfx::LOGPIXELSY);
    // The canvas goes back through the interface that made it instead of being left to the
    // unique_ptr.
    gi.DestroyScreenCanvas(screen);
}

void RotateBitmap(gfx::TBitmap &bitmap, TVDDocRotation rotation, TVDGraphicInterface &gi) {
    if (rotation == vdrotNone) {
        return;
    }
    const bool quarter = rotation != vdrot180;
    // Quarter turns trade places before the matrix is built, so vdrot90 uses the vdrot270
    // transform and the reverse; a half turn is its own opposite.
    const TVDDocRotation turn = rotation == vdrot90    ? vdrot270
                                : rotation == vdrot270 ? vdrot90
                                                       : rotation;
    const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
    // A quarter turn swaps the sides: 10 x 6 becomes 4 x 8. Held at 0, tiny bitmaps skip the
    // drawing below and are replaced by an empty one.
    const int32_t newW = std::max(0, (quarter ? h : w) - 2);
    const int32_t newH = std::max(0, (quarter ? w : h) - 2);
    gfx::TBitmap rotated(newW, newH);
    if (newW > 0 && newH > 0) {
        gfx::TCanvas &canvas = rotated.GetCanvas();
        // The graphics mode goes back also when drawing fails.
        const TVDGraphicsMode mode = gi.SetGraphicsMode(canvas, vdgmAdvanced);
        const rtl::TScopeExit restore([&]() noexcept { gi.SetGraphicsMode(canvas, mode); });
        const TVDVerticalAlign align = turn == vdrot270 ? vdveraTop : vdveraBottom;
        gi.SetWorldTransform(canvas, GetRotationXForm(turn, 0, 0, w, newW, newW, align));
        gi.DrawBitmap(canvas, quarter ? -1 : 1, -1, bitmap);
    }
    // The source is replaced only after drawing has succeeded, so an exception above leaves the
    // caller's bitmap as it was.
    bitmap = rotated;
}

void DrawOrPrintGraphic(gfx::TCanvas &canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                        PVDScreenAndDevice sad, const gfx::TGraphic &graphic,
                        TVDGraphicDrawing drawing, TVDGraphicInterface &gi) {
    // Negative sizes are replaced before the conversion, so the graphic's own size also counts as
    // screen pixels and is scaled with sad.
    if (width < 0) {
        width = graphic.GetWidth();
    }
    if (height < 0) {
        height = graphic.GetHeight();
    }
    if (sad) {
        // Only the size is converted; x and y are used as given and so must already be in device
        // pixels. At 96 to 600 per inch, a width of 100 becomes 625.
        width = ScreenToDeviceX(width, *sad);
        height = ScreenToDeviceY(height, *sad);
    }
    const rtl::TRect r = rtl::Rect(x, y, x + width, y + height);
    if (drawing == vdgdStretch) {
        gi.StretchDrawGraphic(canvas, r, graphic);
    } else if (const auto *bmp = dynamic_cast<const gfx::TBitmap *>(&graphic)) {
        gi.PrintBitmap(canvas, r, *bmp);
    }
}

namespace {

// One repeating piece of a dashed line: a dash, then dots at offsets, every period pixels.
struct TDashPattern {
    int32_t Dash = 0;
    std::vector<std::pair<int32_t, int32_t>> Dots; // offset from the dash's start, length
    int32_t Period = 0;
};

// Lengths follow the dash unit u when it is not 0, otherwise multiples of the thickness w. The gap
// after the last mark has no entry of its own: it is what remains of the period.
TDashPattern PatternOf(int32_t style, int32_t w, int32_t u) {
    auto r = [](long double v) { return int32_t(rtl::Round(v)); };
    switch (style) {
    case 2:
        return u ? TDashPattern{r(u / 2.0L), {}, u} : TDashPattern{w, {}, 2 * w};
    case 3:
        return u ? TDashPattern{r(2.0L * u / 3), {}, u} : TDashPattern{2 * w, {}, 3 * w};
    case 4:
        if (u) {
            // For u 14 the dash is 8 long, the dot starts at 10 and is 2 long, and the period is
            // 10 + 2 + 4 = 16.
            const int32_t dot = r(5.0L * u / 7), len = r(u / 7.0L);
            return {r(4.0L * u / 7), {{dot, len}}, dot + len + r(2.0L * u / 7)};
        }
        return {2 * w, {{3 * w, w}}, 6 * w};
    case 5:
        if (u) {
            // For u 16 the dash is 6 long, the dots of length 2 start at 8 and 14, and the period
            // is 8 + 2 * (2 + 4) = 20.
            const int32_t first = r(u / 2.0L), len = r(u / 8.0L), gap = r(u / 4.0L);
            return {
                r(3.0L * u / 8), {{first, len}, {first + len + gap, len}}, first + 2 * (len + gap)};
        }
        return {2 * w, {{3 * w, w}, {6 * w, w}}, 9 * w};
    // Styles 0 and 1 are drawn by the caller without a pattern, so only 6 arrives here; it follows
    // the thickness even when a dash unit is given.
    default: // 6
        return {w, {}, 3 * w};
    }
}

} // namespace

void DrawPatternHorzLine(gfx::TCanvas &canvas, TColor color, int32_t style, int32_t lineWidth,
                         int32_t left, int32_t right, int32_t y, int32_t dashUnit,
                         TVDGraphicInterface &gi) {
    if (style < 0 || style > 6) {
        return;
    }
    if (left > right) {
        std::swap(left, right);
    }
    const int32_t w = std::max(lineWidth, 1);
    // A thickness of 3 covers y - 1 to y + 1; an even one has its extra row above y.
    const int32_t top = y - lineWidth / 2;
    canvas.GetPen().SetColor(color);
    canvas.GetPen().SetStyle(gfx::psInsideFrame);
    canvas.GetPen().SetWidth(1);
    canvas.GetBrush().SetStyle(gfx::bsClear);
    // Paints one mark, cut at right, and nothing when it would start at or beyond that edge. The
    // end is computed in 64 bits, so a mark near the largest coordinate can't wrap.
    auto piece = [&](int64_t x, int64_t length) {
        const int64_t end = std::min<int64_t>(x + length, right);
        if (end > x) {
            gi.FillColorRect(canvas, rtl::Rect(int32_t(x), top, int32_t(end), top + w), color);
        }
    };
    if (style == 0) {
        // Only a width of exactly 1 uses the pen; a width of 0 or less takes the other branch and
        // becomes a rectangle one pixel high.
        if (lineWidth == 1) {
            gi.Line(canvas, left, y, right, y);
        } else {
            piece(left, int64_t(right) - left);
        }
        return;
    }
    if (style == 1) {
        // x is 64 bits wide so that the last step past right can't overflow and keep the loop
        // running.
        for (int64_t x = left; x < right; x += 2 * w) {
            // A circle can't be cut like a rectangle, so one that would cross right is replaced by
            // a cut square: with w 4 from 0 to 10, a circle stands at 0 and a piece fills 8 to 10.
            if (w > 2 && x + w <= right) {
                canvas.GetBrush().SetColor(color);
                gi.Ellipse(canvas, int32_t(x), top, int32_t(x + w), top + w);
                canvas.GetBrush().SetStyle(gfx::bsClear);
            } else {
                piece(x, w);
            }
        }
        return;
    }
    // The unit is given for 96 pixels per inch and scaled to the canvas font's resolution: 8
    // becomes 16 at 192.
    const int32_t u =
        dashUnit != 0
            ? int32_t(rtl::Round(dashUnit * (long double)canvas.GetFont().GetPixelsPerInch() / 96))
            : 0;
    const TDashPattern p = PatternOf(style, w, u);
    // Rounding can bring the whole period down to 0, as style 5 does with u 1, and the loop below
    // would then never advance.
    if (p.Period <= 0) {
        return;
    }
    for (int64_t x = left; x < right; x += p.Period) {
        piece(x, p.Dash);
        for (const auto &[offset, length] : p.Dots) {
            piece(x + offset, length);
        }
    }
}

void DrawLineBetweenNearestCorners(int32_t left1, int32_t top1, int32_t width1, int32_t height1,
                                   int32_t left2, int32_t top2, int32_t width2, int32_t height2,
                                   gfx::TCanvas &canvas, TVDGraphicInterface &gi) {
    // The pair of edges, one of each rectangle, nearest to each other.
    auto nearest = [](int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
        const std::pair<int32_t, int32_t> pairs[] = {{a1, b1}, {a2, b1}, {a1, b2}, {a2, b2}};
        std::pair<int32_t, int32_t> best = pairs[0];
        for (const auto &p : pairs) {
            // The strict comparison keeps the earlier pair on a tie, and the differences are taken
            // in 64 bits because two int32_t edges can lie further apart than int32_t holds.
            if (std::llabs(int64_t(p.first) - p.second) <
                std::llabs(int64_t(best.first) - best.second)) {
                best = p;
            }
        }
        return best;
    };
    // Horizontal and vertical edges are chosen independently, so the ends are always corners:
    // spans 0 to 10 and 30 to 40 give 10 and 30, whatever the heights.
    const auto [x1, x2] = nearest(left1, left1 + width1, left2, left2 + width2);
    const auto [y1, y2] = nearest(top1, top1 + height1, top2, top2 + height2);
    gi.Line(canvas, x1, y1, x2, y2);
}

// ---- Start-up ----

namespace {

// Gives null while no global handler is set, so users of the hook must be ready for that.
std::unique_ptr<gfx::TGraphic> CreateGraphicThroughHandler(const TVDGraphicClass &graphicClass) {
    return GlobalGraphicHandler ? GlobalGraphicHandler->CreateGraphic(graphicClass) : nullptr;
}

void AfterImportThroughHandler(gfx::TGraphic &graphic) {
    if (GlobalGraphicHandler) {
        GlobalGraphicHandler->AfterImportGraphic(graphic);
    }
}

} // namespace

void startup::InitializeVDFuncs() {
    // Assigning the hooks overwrites whatever they held, so a hook of the program's own has to be
    // set after this step.
    VDCreateGraphicHook = &CreateGraphicThroughHandler;
    VDAfterImportGraphicHook = &AfterImportThroughHandler;
}

} // namespace vizivodu
