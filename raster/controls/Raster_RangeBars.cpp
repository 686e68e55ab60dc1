// Self-drawn scroll bars: geometry, painting, press repeat, hover watch, gauge range and wheel.
#include "raster/controls/Raster_RangeBars.h"

#include "raster/controls/Raster_XPThemes.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>

namespace raster {

namespace {

using gfx::TColor;
using gfx::TRect;

// A rectangle narrower or lower than 2 * d comes out inverted: one pixel of width shrunk by 1
// gives Right = Left - 1. Empty() counts such results as empty, so callers can test for them.
TRect Shrunk(TRect r, int32_t d) {
    return gfx::Rect(r.Left + d, r.Top + d, r.Right - d, r.Bottom - d);
}

TRect Moved(TRect r, int32_t dx, int32_t dy) {
    return gfx::Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy);
}

bool Empty(const TRect &r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Gives the side opposite the direction, the one facing the handle. The flat painters mask it out
// of their edge bits, so a button or track half stays open towards its neighbour and the shared
// border is not drawn twice.
uint32_t EdgeOf(TRBDirection d) {
    switch (d) {
    case dirLeft:
        return edgeRight;
    case dirUp:
        return edgeBottom;
    case dirRight:
        return edgeLeft;
    default:
        return edgeTop;
    }
}

void Line(gfx::TCanvas &c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

void FillSolid(gfx::TCanvas &c, const TRect &r, TColor color) {
    c.GetBrush().SetColor(color);
    c.GetBrush().SetStyle(gfx::bsSolid);
    c.FillRect(r);
}

// The class library's raised edge (EDGE_RAISED with the middle filled).
// A part of the scroll-bar theme through the visual-styles library; false (nothing drawn) when
// themed drawing is off.
bool DrawThemed(gfx::TCanvas &c, int32_t part, int32_t state, const TRect &r) {
    TThemeLibrary *api = ThemeApi();
    // A false result sends the callers on to their own non-themed drawing, so all three conditions
    // must be tested before anything is painted.
    if (!ThemesInUse() || api == nullptr || !api->HasEntryPoint("DrawThemeBackground")) {
        return false;
    }
    api->DrawThemeBackground(ScrollBarTheme(), c, part, state, r, nullptr);
    return true;
}

// Each bevel call shrinks r by one pixel, so the second ring nests inside the first and the fill
// covers only what is left. r is a copy: the caller's rectangle keeps its size for the arrow drawn
// afterwards.
void DrawRaisedEdge(gfx::TCanvas &c, TRect r) {
    DrawBevel(c, r, gfx::cl3DLight, gfx::cl3DDkShadow, true);
    DrawBevel(c, r, gfx::clBtnHighlight, gfx::clBtnShadow, true);
    FillSolid(c, r, gfx::clBtnFace);
}

} // namespace

// ---- Drawing routines ---------------------------------------------------------------------

TColor ShadeColor(TColor color, int32_t delta) {
    // System colours must be resolved before the channels can be split. Each channel is then
    // clamped on its own, so 240 + 24 stops at 255 instead of wrapping to 8.
    const uint32_t rgb = gfx::ColorToRGB(color);
    auto ch = [delta](uint32_t v) { return uint8_t(std::clamp(int32_t(v) + delta, 0, 255)); };
    return gfx::RGB(ch(gfx::GetRValue(rgb)), ch(gfx::GetGValue(rgb)), ch(gfx::GetBValue(rgb)));
}

TColor MixColor(TColor c1, TColor c2, int32_t w) {
    if (w < 0 || w >= 256) {
        throw rtl::Exception("Assertion failure");
    }
    const uint32_t a = gfx::ColorToRGB(c1), b = gfx::ColorToRGB(c2);
    // w is the share of c1 and 255 - w that of c2. With w = 96, a channel of 0 in c1 and 200 in c2
    // gives 200 * 159 >> 8 = 124.
    const uint32_t uw = uint32_t(w), iw = 255 - uint32_t(w);
    // Red and blue are blended in one multiplication. They lie 16 bits apart and the weighted sum
    // of a channel is at most 255 * 255 = 65025, so blue cannot carry into red. The mask drops the
    // fraction bits left over by the shift.
    const uint32_t rb = (((a & 0xFF00FFu) * uw + (b & 0xFF00FFu) * iw) >> 8) & 0xFF00FFu;
    const uint32_t g = (((a & 0xFF00u) * uw + (b & 0xFF00u) * iw) >> 8) & 0xFF00u;
    return TColor(rb | g);
}

void FillDithered(gfx::TCanvas &canvas, const TRect &r, TColor c1, TColor c2) {
    if (Empty(r)) {
        return;
    }
    if (c1 == c2) {
        FillSolid(canvas, r, c1);
        return;
    }
    gfx::TBitmap pattern(8, 8);
    gfx::TCanvas &pc = pattern.GetCanvas();
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            pc.SetPixel(x, y, (x % 2) == (y % 2) ? c2 : c1);
        }
    }
    canvas.GetBrush().SetBitmap(&pattern);
    canvas.FillRect(r);
    // The brush was given the address of a local bitmap, so it is detached before the pattern is
    // destroyed at the end of the function.
    canvas.GetBrush().SetBitmap(nullptr);
}

void DrawEdgeLines(gfx::TCanvas &canvas, TRect &r, uint32_t edges, TColor color) {
    if (edges == 0) {
        return;
    }
    canvas.GetPen().SetColor(color);
    canvas.GetPen().SetWidth(1);
    // r is an in-out parameter: each edge drawn is cut off it, which leaves the caller with the
    // interior to fill. Top and bottom go first, so the side lines span only the height that
    // remains.
    if (edges & edgeTop) {
        Line(canvas, r.Left, r.Top, r.Right, r.Top);
        ++r.Top;
    }
    if (edges & edgeBottom) {
        // Bottom is exclusive, so it is lowered first and then names the last pixel row. The right
        // edge works the same way.
        --r.Bottom;
        Line(canvas, r.Left, r.Bottom, r.Right, r.Bottom);
    }
    if (edges & edgeLeft) {
        Line(canvas, r.Left, r.Top, r.Left, r.Bottom);
        ++r.Left;
    }
    if (edges & edgeRight) {
        --r.Right;
        Line(canvas, r.Right, r.Top, r.Right, r.Bottom);
    }
}

void DrawBevel(gfx::TCanvas &canvas, TRect &r, TColor topLeft, TColor bottomRight, bool shrink) {
    const TRect original = r;
    // Right and Bottom are exclusive, while the polylines need the coordinates of the last column
    // and row.
    const int32_t right = r.Right - 1, bottom = r.Bottom - 1;
    canvas.GetPen().SetWidth(1);
    canvas.GetPen().SetColor(topLeft);
    canvas.Polyline({{r.Left, bottom}, {r.Left, r.Top}, {right, r.Top}});
    canvas.GetPen().SetColor(bottomRight);
    canvas.Polyline({{right, r.Top}, {right, bottom}, {r.Left, bottom}});
    // With shrink set, the caller gets the inside of the bevel back and can nest another bevel or
    // a fill in it. Otherwise r is returned as it came.
    r = shrink ? Shrunk(original, 1) : original;
}

void DrawTriangle(gfx::TCanvas &canvas, const TRect &r, TRBDirection direction, TColor color) {
    int32_t cx = (r.Left + r.Right - 1) / 2;
    int32_t cy = (r.Top + r.Bottom - 1) / 2;
    const int32_t m = std::min(cx - r.Left, cy - r.Top);
    // The arrow takes about three quarters of the half extent. A 12 by 12 rectangle at the origin
    // has its centre at 5 and m = 5, so s = 15 / 4 - 1 = 2. For m = 2 the formula gives 0, which
    // is raised to 1 so that the triangle does not collapse into a point.
    int32_t s = (3 * m) / 4 - 1;
    if (s == 0) {
        s = 1;
    }
    // The base is moved back by about a third of s so that the arrow looks centred. Continuing
    // with s = 2 and dirLeft, o is 1, cx becomes 6 and the corners are (6,7), (4,5) and (6,3).
    const int32_t o = (direction == dirLeft || direction == dirUp) ? (s + 1) / 3 : s / 3;
    std::vector<gfx::TPoint> pts;
    switch (direction) {
    case dirUp:
        cy += o;
        pts = {{cx + s, cy}, {cx, cy - s}, {cx - s, cy}};
        break;
    case dirDown:
        cy -= o;
        pts = {{cx + s, cy}, {cx, cy + s}, {cx - s, cy}};
        break;
    case dirLeft:
        cx += o;
        pts = {{cx, cy + s}, {cx - s, cy}, {cx, cy - s}};
        break;
    default:
        cx -= o;
        pts = {{cx, cy + s}, {cx + s, cy}, {cx, cy - s}};
        break;
    }
    canvas.GetPen().SetColor(color);
    canvas.GetBrush().SetStyle(gfx::bsSolid);
    canvas.GetBrush().SetColor(color);
    canvas.Polygon(pts);
}

// ---- TArrowBar ----------------------------------------------------------------------------

TArrowBar::TArrowBar(ui::TComponent *owner)
    : ui::TCustomControl(owner), FHandleColor(gfx::clBtnShadow), FButtonColor(gfx::clBtnFace),
      FHighLightColor(gfx::clBtnHighlight), FShadowColor(gfx::clBtnShadow),
      FBorderColor(gfx::clWindowFrame) {
    InitializeThemes();
    SetBounds(GetLeft(), GetTop(), 100, 16);
    SetParentColor(false);
    SetColor(gfx::clScrollBar);
}

void TArrowBar::SetColorField(TColor &field, TColor value) {
    if (field != value) {
        field = value;
        Invalidate();
    }
}

void TArrowBar::SetBackgnd(TRBBackgnd value) {
    if (value != FBackgnd) {
        FBackgnd = value;
        Invalidate();
    }
}

void TArrowBar::SetBorderStyle(TBarBorderStyle value) {
    if (value != FBorderStyle) {
        FBorderStyle = value;
        Invalidate();
    }
}

void TArrowBar::SetButtonSize(int32_t value) {
    if (value != FButtonSize) {
        FButtonSize = value;
        Invalidate();
    }
}

void TArrowBar::SetHandleColor(TColor value) {
    SetColorField(FHandleColor, value);
}
void TArrowBar::SetButtonColor(TColor value) {
    SetColorField(FButtonColor, value);
}
void TArrowBar::SetHighLightColor(TColor value) {
    SetColorField(FHighLightColor, value);
}
void TArrowBar::SetShadowColor(TColor value) {
    SetColorField(FShadowColor, value);
}
void TArrowBar::SetBorderColor(TColor value) {
    SetColorField(FBorderColor, value);
}

// Only the axis changes here. Width and height are not swapped, so a caller turning the bar has to
// set its bounds as well.
void TArrowBar::SetKind(TScrollBarKind value) {
    if (value != FKind) {
        FKind = value;
        Invalidate();
    }
}

void TArrowBar::SetShowArrows(bool value) {
    if (value != FShowArrows) {
        FShowArrows = value;
        Invalidate();
    }
}

void TArrowBar::SetShowHandleGrip(bool value) {
    if (value != FShowHandleGrip) {
        FShowHandleGrip = value;
        Invalidate();
    }
}

void TArrowBar::SetStyle(TRBStyle value) {
    FStyle = value;
    Invalidate();
}

// The rectangle starts at 0,0 even with a frame, so mouse positions have BorderWidth() subtracted
// and painting adds it through ToCanvas(). A framed bar of 100 by 16 yields 98 by 14. Controls
// smaller than their frame yield zero, not negative sizes.
TRect TArrowBar::GetClientRect() const {
    const int32_t b = BorderWidth();
    return gfx::Rect(0, 0, std::max(GetWidth() - 2 * b, 0), std::max(GetHeight() - 2 * b, 0));
}

int32_t TArrowBar::Thickness() const {
    const TRect r = GetClientRect();
    return FKind == sbHorizontal ? r.Height() : r.Width();
}

int32_t TArrowBar::Length() const {
    const TRect r = GetClientRect();
    return FKind == sbHorizontal ? r.Width() : r.Height();
}

int32_t TArrowBar::ArrowButtonSize() const {
    if (!FShowArrows) {
        return 0;
    }
    // A button size of 0 means automatic: as long as the bar is thick, up to 32. A client area of
    // 98 by 14 gives 14.
    int32_t b = FButtonSize != 0 ? FButtonSize : std::min(Thickness(), 32);
    // Both buttons together may not exceed the bar. With a length of 20 and a wanted size of 14
    // each gets 10, so TrackBounds() can become empty but not inverted.
    if (2 * b >= Length()) {
        b = Length() / 2;
    }
    if (FStyle == rbsMac) {
        --b;
    }
    // Sizes below 2 count as no button at all, and the track then takes over the whole length.
    return b < 2 ? 0 : b;
}

TRect TArrowBar::TrackBounds() const {
    TRect r = GetClientRect();
    const int32_t b = ArrowButtonSize();
    if (FKind == sbHorizontal) {
        r.Left += b;
        r.Right -= b;
    } else {
        r.Top += b;
        r.Bottom -= b;
    }
    return r;
}

// Expects client coordinates. Buttons are tested before the handle and the track halves last, so
// each point gets one zone. With a length of 98 and buttons of 14, positions 0 to 13 are zBtnPrev
// and 84 to 97 are zBtnNext.
TRBZone TArrowBar::ZoneAt(int32_t x, int32_t y) const {
    const TRect c = GetClientRect();
    if (!c.Contains({x, y})) {
        return zNone;
    }
    const int32_t b = ArrowButtonSize();
    const int32_t p = FKind == sbHorizontal ? x : y;
    const int32_t len = Length();
    if (p < b) {
        return zBtnPrev;
    }
    if (p >= len - b && b > 0) {
        return zBtnNext;
    }
    const TRect h = GetHandleBounds();
    if (!Empty(h) && h.Contains({x, y})) {
        return zHandle;
    }
    // An empty handle still divides the track at its position. The base class returns an empty
    // rectangle at 0, so its whole track belongs to zTrackNext. Without buttons the outermost
    // pixel at either end is not part of a track half.
    const int32_t hs = FKind == sbHorizontal ? h.Left : h.Top;
    const int32_t he = FKind == sbHorizontal ? h.Right : h.Bottom;
    if (p > 0 && p < hs) {
        return zTrackPrev;
    }
    if (p >= he && p < len - 1) {
        return zTrackNext;
    }
    return zNone;
}

TRect TArrowBar::ZoneBounds(TRBZone zone) const {
    const TRect c = GetClientRect();
    const int32_t b = ArrowButtonSize();
    const bool horz = FKind == sbHorizontal;
    switch (zone) {
    case zNone:
        return {};
    case zBtnPrev:
        return horz ? gfx::Rect(c.Left, c.Top, c.Left + b, c.Bottom)
                    : gfx::Rect(c.Left, c.Top, c.Right, c.Top + b);
    case zBtnNext:
        return horz ? gfx::Rect(c.Right - b, c.Top, c.Right, c.Bottom)
                    : gfx::Rect(c.Left, c.Bottom - b, c.Right, c.Bottom);
    default:
        break;
    }
    const TRect t = TrackBounds();
    TRect h = PaintsEnabled() ? GetHandleBounds() : TRect{};
    if (Empty(h)) {
        // A disabled or missing handle is replaced by a line of no width in the middle, so the two
        // track halves still cover the whole track. A track from 14 to 84 splits at 49 into 14..49
        // and 49..84.
        const int32_t mx = (t.Left + t.Right) / 2, my = (t.Top + t.Bottom) / 2;
        h = horz ? gfx::Rect(mx, t.Top, mx, t.Bottom) : gfx::Rect(t.Left, my, t.Right, my);
    }
    if (zone == zHandle) {
        return h;
    }
    // Starts from the full track and moves only the side that faces the handle. The conditional
    // expression on the left selects which field is assigned.
    TRect r = t;
    if (zone == zTrackPrev) {
        (horz ? r.Right : r.Bottom) = horz ? h.Left : h.Top;
    } else {
        (horz ? r.Left : r.Top) = horz ? h.Right : h.Bottom;
    }
    return r;
}

TRect TArrowBar::ToCanvas(TRect r) const {
    return Moved(r, BorderWidth(), BorderWidth());
}

// The zones painted here have to cover the client area between them, because Dispatch() suppresses
// the background erase. ZoneBounds() uses the same handle rule as this method, so the track halves
// close the gap when the handle is not shown.
void TArrowBar::Paint() {
    gfx::TCanvas &c = GetCanvas();
    if (FBorderStyle == bsSingle) {
        TRect outer = gfx::Rect(0, 0, GetWidth(), GetHeight());
        // The frame lies outside the client area and is therefore drawn in whole-control
        // coordinates, without ToCanvas().
        DrawBevel(c, outer, gfx::clBtnShadow, gfx::clBtnHighlight, false);
    }
    const bool horz = FKind == sbHorizontal;
    const bool e = PaintsEnabled();
    const TRBDirection first = horz ? dirLeft : dirUp;
    const TRBDirection second = horz ? dirRight : dirDown;
    if (FShowArrows) {
        PaintButton(ZoneBounds(zBtnPrev), first, DragZone == zBtnPrev, e, HotZone == zBtnPrev);
        PaintButton(ZoneBounds(zBtnNext), second, DragZone == zBtnNext, e, HotZone == zBtnNext);
    }
    const TRect handle = e ? GetHandleBounds() : TRect{};
    PaintTrack(ZoneBounds(zTrackPrev), first, DragZone == zTrackPrev, e, HotZone == zTrackPrev);
    PaintTrack(ZoneBounds(zTrackNext), second, DragZone == zTrackNext, e, HotZone == zTrackNext);
    if (!Empty(handle)) {
        PaintHandle(handle, horz, DragZone == zHandle, HotZone == zHandle);
    }
}

void TArrowBar::PaintButton(TRect r, TRBDirection direction, bool pushed, bool enabled, bool hot) {
    if (Empty(r)) {
        return;
    }
    r = ToCanvas(r);
    if (FStyle == rbsMac) {
        PaintMacButton(r, direction, pushed, enabled);
        return;
    }
    gfx::TCanvas &c = GetCanvas();
    // The arrow button's normal states by direction: left, up, right, down.
    static const int32_t kArrowStates[] = {9, 1, 13, 5};
    // The table is indexed by the numeric value of TRBDirection, so it must follow the order of
    // that enum. Disabled wins over pushed and pushed over hot: a hot down arrow is 5 + 1 = 6, a
    // disabled one 5 + 3 = 8.
    const int32_t state = kArrowStates[direction] + (!enabled ? 3 : pushed ? 2 : hot ? 1 : 0);
    if (DrawThemed(c, 1, state, r)) {
        return;
    }
    if (pushed) {
        TRect inner = r;
        DrawBevel(c, inner, gfx::clBtnShadow, gfx::clBtnShadow, true);
        FillSolid(c, inner, gfx::clBtnFace);
        // Moves only the rectangle used for the arrow, which makes the arrow sink by one pixel
        // with the button.
        r = Moved(r, 1, 1);
    } else {
        DrawRaisedEdge(c, r);
    }
    DrawTriangle(c, Shrunk(r, 2), direction, PaintsEnabled() ? gfx::clBtnText : gfx::clGrayText);
}

void TArrowBar::PaintMacButton(TRect r, TRBDirection direction, bool pushed, bool enabled) {
    gfx::TCanvas &c = GetCanvas();
    const uint32_t edges = 15u & ~EdgeOf(direction);
    if (!enabled) {
        DrawEdgeLines(c, r, edges, FShadowColor);
        FillSolid(c, r, FButtonColor);
        // Gives the engraved look of a disabled arrow: a light triangle one pixel down and right,
        // then the dark one over it at the normal place. The order matters because the two
        // overlap.
        r = Moved(Shrunk(r, 1), 1, 1);
        DrawTriangle(c, r, direction, FHighLightColor);
        DrawTriangle(c, Moved(r, -1, -1), direction, FShadowColor);
        return;
    }
    DrawEdgeLines(c, r, edges, FBorderColor);
    if (pushed) {
        FillSolid(c, r, FButtonColor);
        // The released branch loses one pixel on each side to its bevel. Shrinking by the same
        // amount here keeps the arrow's size equal in both states, so a press only shifts it.
        r = Shrunk(Moved(r, 1, 1), 1);
    } else {
        DrawBevel(c, r, FHighLightColor, FShadowColor, true);
        FillSolid(c, r, FButtonColor);
    }
    DrawTriangle(c, r, direction, FBorderColor);
}

void TArrowBar::PaintHandle(TRect r, bool horz, bool pushed, bool hot) {
    if (Empty(r)) {
        return;
    }
    r = ToCanvas(r);
    if (FStyle == rbsMac) {
        DrawMacThumb(r, horz, pushed);
        return;
    }
    gfx::TCanvas &c = GetCanvas();
    // The same precedence as for the buttons: disabled, pushed, hot, normal.
    const int32_t state = !GetEnabled() ? 4 : pushed ? 3 : hot ? 2 : 1;
    if (DrawThemed(c, horz ? 2 : 3, state, r)) {
        if (FShowHandleGrip) {
            DrawThemed(c, horz ? 8 : 9, 0, r);
        }
        return;
    }
    DrawRaisedEdge(c, r);
}

void TArrowBar::DrawMacThumb(TRect r, bool horz, bool pushed) {
    gfx::TCanvas &c = GetCanvas();
    const TColor hi = ShadeColor(FHandleColor, 24);
    const TColor lo = ShadeColor(FHandleColor, -24);
    c.GetBrush().SetStyle(gfx::bsSolid);
    c.GetBrush().SetColor(FBorderColor);
    c.FrameRect(r);
    r = Shrunk(r, 1);
    if (pushed) {
        DrawBevel(c, r, lo, FHandleColor, true);
    } else {
        DrawBevel(c, r, hi, MixColor(FBorderColor, FHandleColor, 96), true);
    }
    FillSolid(c, r, FHandleColor);
    if (!FShowHandleGrip) {
        return;
    }
    // The grip moves with the press while the thumb's outline stays where it is.
    if (pushed) {
        r = Moved(r, 1, 1);
    }
    const int32_t start = horz ? r.Left : r.Top;
    const int32_t end = horz ? r.Right : r.Bottom;
    const int32_t m = (start + end) / 2;
    // The four ridges are 2 pixels wide and 3 apart, reaching from m - 5 to m + 6, which is 11
    // pixels. At a length of 11 starting at 0, m is 5 and they fill 0 to 11 exactly. Shorter
    // thumbs keep only the inner two.
    const bool long10 = end - start > 10;
    for (int32_t off : {-5, -2, 1, 4}) {
        if ((off == -5 || off == 4) && !long10) {
            continue;
        }
        TRect strip = horz ? gfx::Rect(m + off, r.Top + 1, m + off + 2, r.Bottom - 1)
                           : gfx::Rect(r.Left + 1, m + off, r.Right - 1, m + off + 2);
        DrawBevel(c, strip, hi, lo, false);
    }
}

void TArrowBar::PaintTrack(TRect r, TRBDirection direction, bool pushed, bool enabled, bool) {
    if (Empty(r)) {
        return;
    }
    r = ToCanvas(r);
    // The track parts by direction: left, up, right, down.
    static const int32_t kTrackParts[] = {4, 6, 5, 7};
    // The hover argument has no name because the track has no hover look in any of these styles.
    // The Mac style is tested first, so it is drawn the same whether or not themes are on.
    if (FStyle == rbsMac) {
        PaintMacTrack(r, direction, pushed, enabled);
    } else if (DrawThemed(GetCanvas(), kTrackParts[direction], pushed ? 3 : 1, r)) {
        return;
    } else if (pushed) {
        FillSolid(GetCanvas(), r, gfx::clWindowFrame);
    } else {
        FillDithered(GetCanvas(), r, gfx::clBtnHighlight, GetColor());
    }
}

void TArrowBar::PaintMacTrack(TRect r, TRBDirection direction, bool pushed, bool enabled) {
    gfx::TCanvas &c = GetCanvas();
    // This shrinks r to the inside of the border, and all fills below rely on that.
    DrawEdgeLines(c, r, 15u & ~EdgeOf(direction), PaintsEnabled() ? FBorderColor : FShadowColor);
    if (pushed) {
        FillSolid(c, r, FBorderColor);
        return;
    }
    // The border lines may have used up the whole area: a horizontal half one pixel long loses its
    // only column to the side edge.
    if (Empty(r)) {
        return;
    }
    if (!enabled) {
        FillSolid(c, r, FButtonColor);
        return;
    }
    // A soft shadow along the inside of the border. The half before the handle gets it on its top
    // and left sides, the half after it only on the long side, because its start touches the
    // handle. Each shaded row or column is cut off r so that the fill does not paint over it.
    c.GetPen().SetColor(MixColor(FBorderColor, MixColor(FHighLightColor, GetColor(), 127), 32));
    switch (direction) {
    case dirLeft:
    case dirUp:
        c.Polyline({{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right, r.Top}});
        ++r.Top;
        ++r.Left;
        break;
    case dirRight:
        Line(c, r.Left, r.Top, r.Right, r.Top);
        ++r.Top;
        break;
    default:
        Line(c, r.Left, r.Top, r.Left, r.Bottom);
        ++r.Left;
        break;
    }
    if (FBackgnd == bgPattern) {
        FillDithered(c, r, FHighLightColor, GetColor());
    } else {
        FillSolid(c, r, GetColor());
    }
}

// ---- Press repeat and hover ---------------------------------------------------------------

// Like the class library's timer: a new interval restarts a running timer and is kept for
// the next start of a stopped one.
void TArrowBar::SetTimerInterval(uint32_t ms) {
    FTimerInterval = ms;
    if (FTimerOn) {
        SetTimer(TimerId, ms);
    }
}

// Does nothing while the timer runs. A press that arrives during the hover watch still gets its
// 600 ms wait, because SetTimerInterval() has already restarted the timer.
void TArrowBar::StartTimer() {
    if (!FTimerOn) {
        SetTimer(TimerId, FTimerInterval);
        FTimerOn = true;
    }
}

void TArrowBar::StopTimer() {
    if (FTimerOn) {
        KillTimer(TimerId);
        FTimerOn = false;
    }
}

// The interval is set before the first step: a step that stops the repeat at once leaves the
// 150 ms watch interval for the pending tick.
void TArrowBar::StartRepeat() {
    SetTimerInterval(600);
    // In mode 2 the base TimerTick() changes neither mode nor interval, so the immediate call only
    // performs the step. Mode 1 is set afterwards to mark that the first repeat is still to come.
    TimerMode = 2;
    TimerTick();
    TimerMode = 1;
    StartTimer();
}

// Also serves as StopRepeat(): the timer is not stopped but turned into the watch, so the hot zone
// is still cleared if the button was released outside the bar.
void TArrowBar::StartHoverWatch() {
    SetTimerInterval(150);
    TimerMode = 3;
    StartTimer();
}

void TArrowBar::StopHoverWatch() {
    StopTimer();
    TimerMode = 0;
    HotZone = zNone;
    Invalidate();
}

// Advances the timer's state only; stepping is left to overrides. The first repeat turns mode 1
// into 2 and shortens the interval from 600 to 100 ms. In mode 3 the tick ends the watch once the
// last known mouse position is outside the client area.
void TArrowBar::TimerTick() {
    if (TimerMode == 1) {
        TimerMode = 2;
        SetTimerInterval(100);
    } else if (TimerMode == 3 && !GetClientRect().Contains({FMouseX, FMouseY})) {
        StopHoverWatch();
        Invalidate();
    }
}

void TArrowBar::NotifyChange() {
    if (OnChange) {
        OnChange(this);
    }
    // GenChange is raised by the gauge bar around changes made by the repeat timer or by dragging.
    // OnChange runs first for both kinds of change.
    if (GenChange && OnUserChange) {
        OnUserChange(this);
    }
}

void TArrowBar::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) {
    ui::TCustomControl::MouseDown(button, shift, x, y);
    if (button != ui::mbLeft) {
        return;
    }
    x -= BorderWidth();
    y -= BorderWidth();
    FMouseX = x;
    FMouseY = y;
    DragZone = ZoneAt(x, y);
    Invalidate();
    StoredX = x;
    StoredY = y;
    // Must come last: StartRepeat() calls TimerTick() at once, and that step already reads
    // DragZone and the mouse position stored above.
    StartRepeat();
}

void TArrowBar::MouseMove(ui::TShiftState shift, int32_t x, int32_t y) {
    ui::TCustomControl::MouseMove(shift, x, y);
    // The position is stored before the early return, because paging and handle dragging need it
    // while a button is held.
    FMouseX = x - BorderWidth();
    FMouseY = y - BorderWidth();
    if (DragZone != zNone || !GetEnabled()) {
        return;
    }
    const TRBZone z = ZoneAt(FMouseX, FMouseY);
    if (z != HotZone) {
        HotZone = z;
        // Moving to zNone starts no watch of its own. One that is already running carries on and
        // ends when the mouse is outside.
        if (z != zNone) {
            StartHoverWatch();
        }
        Invalidate();
    }
}

void TArrowBar::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) {
    ui::TCustomControl::MouseUp(button, shift, x, y);
    // With DragZone cleared, later ticks of the same timer find no zone to step and serve only the
    // hover watch.
    DragZone = zNone;
    Invalidate();
    StopRepeat();
}

void TArrowBar::EnabledChanged() {
    ui::TCustomControl::EnabledChanged();
    Invalidate();
}

void TArrowBar::Dispatch(ui::TMessage &message) {
    switch (message.Msg) {
    case ui::WM_ERASEBKGND:
        // A nonzero result tells Windows that the background has been dealt with, which avoids
        // flicker.
        message.Result = -1; // the bar paints every pixel
        return;
    case ui::WM_TIMER:
        // Timer messages with any other id end here too and do not reach the base class, so a
        // subclass with a second timer must handle it before calling this method.
        if (message.WParam == TimerId) {
            TimerTick();
        }
        return;
    case ui::CM_MOUSELEAVE:
        // The point -1,-1 lies outside the client area, so the hover test cannot mistake the old
        // position for a present mouse.
        FMouseX = FMouseY = -1;
        StopHoverWatch();
        ui::TCustomControl::Dispatch(message);
        return;
    default:
        ui::TCustomControl::Dispatch(message);
    }
}

// ---- TCustomGaugeBar ----------------------------------------------------------------------

TCustomGaugeBar::TCustomGaugeBar(ui::TComponent *owner) : TArrowBar(owner) {}

void TCustomGaugeBar::SetHandleSize(int32_t value) {
    value = std::max(value, 0);
    if (value != FHandleSize) {
        FHandleSize = value;
        Invalidate();
    }
}

void TCustomGaugeBar::SetMax(int32_t value) {
    // FMin is below FMax, so FMin + 1 cannot overflow. To move a range upwards, set Max first:
    // going from 0..100 to 200..300, SetMin(200) first would be cut to 99.
    if (value <= FMin) {
        value = FMin + 1;
    }
    if (value != FMax) {
        FMax = value;
        ClampPosition();
        Invalidate();
    }
}

void TCustomGaugeBar::SetMin(int32_t value) {
    if (value >= FMax) {
        value = FMax - 1;
    }
    if (value != FMin) {
        FMin = value;
        ClampPosition();
        Invalidate();
    }
}

// Goes through SetPosition(), so changing a bound can fire OnChange when the position has to move.
void TCustomGaugeBar::ClampPosition() {
    if (FPosition < FMin) {
        SetPosition(FMin);
    } else if (FPosition > FMax) {
        SetPosition(FMax);
    }
}

void TCustomGaugeBar::SetPosition(int32_t value) {
    value = std::clamp(value, FMin, FMax);
    // Returning on an equal value keeps handlers from being called without a change, and ends the
    // recursion when a handler sets the same position again.
    if (value == FPosition) {
        return;
    }
    // Stored before the notifications, so handlers already read the new position.
    FPosition = value;
    Invalidate();
    AccessibleStateChanged();
    NotifyChange();
}

ui::TAccessibleInfo TCustomGaugeBar::GetAccessibleInfo() const {
    ui::TAccessibleInfo info;
    info.Role = ui::arSlider;
    info.HasValue = true;
    info.Value = FPosition;
    info.MinValue = FMin;
    info.MaxValue = FMax;
    return info;
}

int32_t TCustomGaugeBar::EffectiveHandleSize() const {
    int32_t h = FHandleSize != 0 ? FHandleSize : Thickness();
    const TRect t = TrackBounds();
    const int32_t l = GetKind() == sbHorizontal ? t.Width() : t.Height();
    // At least one pixel of travel is kept: a wanted size of 100 in a track of 70 becomes 69. A
    // track of 0 or 1 pixel yields 0, which hides the handle.
    if (h > l - 1) {
        h = l - 1;
    }
    return std::max(h, 0);
}

TRect TCustomGaugeBar::GetHandleBounds() const {
    TRect r = TrackBounds();
    const int32_t h = EffectiveHandleSize();
    const bool horz = GetKind() == sbHorizontal;
    const int32_t l = horz ? r.Width() : r.Height();
    // Maps Min..Max onto the free travel l - h. With the track at 14..84, a handle of 14 and
    // position 50 in 0..100, the start is 14 + 56 * 50 / 100 = 42. At Max it is 70, so the handle
    // ends exactly at 84. Converting to double before subtracting avoids overflow with wide
    // ranges.
    const int32_t start =
        (horz ? r.Left : r.Top) +
        int32_t(rtl::Round(double(l - h) * (double(FPosition) - FMin) / (double(FMax) - FMin)));
    if (horz) {
        r.Left = start;
        r.Right = start + h;
    } else {
        r.Top = start;
        r.Bottom = start + h;
    }
    return r;
}

// Steps are worked out in 64 bits and clamped, so a range as wide as 32 bits neither overflows
// nor wraps.
void TCustomGaugeBar::MovePosition(int64_t delta) {
    SetPosition(int32_t(std::clamp<int64_t>(int64_t(FPosition) + delta, FMin, FMax)));
}

void TCustomGaugeBar::StepBy(int32_t delta, bool stopWhenUnchanged) {
    const int32_t before = FPosition;
    MovePosition(delta);
    // No change means the position has reached its limit, so the fast repeat gives way to the
    // hover watch.
    if (stopWhenUnchanged && FPosition == before) {
        StopRepeat();
    }
}

void TCustomGaugeBar::TimerTick() {
    // The base runs first so that a StopRepeat() from the step below is not overwritten by the
    // switch to the 100 ms interval.
    TArrowBar::TimerTick();
    GenChange = true;
    const TRect c = GetClientRect();
    // The mouse position is pulled back to the nearest client pixel, so holding a track half keeps
    // paging when the pointer slips off the side of the bar.
    const TRBZone under = ZoneAt(std::clamp(FMouseX, c.Left, std::max(c.Right - 1, c.Left)),
                                 std::clamp(FMouseY, c.Top, std::max(c.Bottom - 1, c.Top)));
    switch (DragZone) {
    case zBtnPrev:
        StepBy(-FSmallChange, true);
        break;
    case zTrackPrev:
        // Paging pauses once the handle has reached the pointer. The timer keeps running, so it
        // resumes if the pointer moves further the same way.
        if (under == zBtnPrev || under == zTrackPrev) {
            MovePosition(-int64_t(FLargeChange));
        }
        break;
    case zTrackNext:
        if (under == zTrackNext || under == zBtnNext) {
            MovePosition(FLargeChange);
        }
        break;
    case zBtnNext:
        StepBy(FSmallChange, true);
        break;
    default:
        break;
    }
    GenChange = false;
}

void TCustomGaugeBar::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                int32_t y) {
    TArrowBar::MouseDown(button, shift, x, y);
    if (DragZone == zHandle) {
        // The base class has already started the repeat, whose immediate step does nothing for
        // zHandle. It is ended here because the handle follows mouse moves, not the timer.
        StopRepeat();
        PosBeforeDrag = float(FPosition);
    }
}

void TCustomGaugeBar::MouseMove(ui::TShiftState shift, int32_t x, int32_t y) {
    TArrowBar::MouseMove(shift, x, y);
    if (DragZone != zHandle) {
        return;
    }
    const bool horz = GetKind() == sbHorizontal;
    const TRect t = TrackBounds();
    const int32_t span = (horz ? t.Width() : t.Height()) - EffectiveHandleSize();
    // Measured from the press point, not from the previous move, so rounding does not add up and
    // returning to that point restores the old position.
    float d = float(horz ? FMouseX - StoredX : FMouseY - StoredY);
    // Pixels are scaled to range units: with a travel of 56 and a range of 100, 28 pixels are 50
    // units. The difference is taken in 64 bits because Max - Min may exceed 32, and a travel of 0
    // leaves the position alone.
    d = span != 0 ? float(int64_t(FMax) - FMin) * d / float(span) : 0.0f;
    GenChange = true;
    SetPosition(rtl::RoundSaturated<int32_t>(double(PosBeforeDrag + d)));
    GenChange = false;
}

bool TCustomGaugeBar::DoMouseWheel(ui::TShiftState shift, int32_t wheelDelta,
                                   gfx::TPoint mousePos) {
    if (!TArrowBar::DoMouseWheel(shift, wheelDelta, mousePos)) {
        // 120 is one wheel notch. Multiplying before dividing keeps partial notches where
        // possible: a delta of 60 with a small change of 3 gives 180 / 120 = 1, while a small
        // change of 1 gives 0.
        MovePosition(int64_t(FSmallChange) * wheelDelta / 120);
    }
    return true;
}

} // namespace raster
