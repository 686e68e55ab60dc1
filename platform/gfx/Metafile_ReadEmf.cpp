// The enhanced-metafile reader: the header's frame and reference device, then each EMR_
// record played on the recording canvas (the openly documented EMF format). Records it does
// not know are skipped.
#include "platform/gfx/MetafileRecords_p.h"
#include "platform/gfx/Metafile_Read_p.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gfx::detail {

namespace {

// Checks an EMF header, works out the picture's size and resolution from it, then walks the
// records by their sizes. PlayEmf counts each record and passes a view of just its bytes to
// TEmfPlay, whose Record method picks a handler by type. Type and size fill the first 8 bytes, so
// the handlers read their fields from offset 8 on. Objects, saved states and limits live in the
// shared player, the pen position and mapping in the canvas, and only the open path in TEmfPlay.
// ReadEmfHeader has to accept the file first, since PlayEmf relies on its checks.
constexpr uint32_t kEmfSignature = 0x464D4520u; // " EMF"
// Reaches just past the millimetre size at offsets 80 and 84, so the fields up to there can be
// read once the file has this length.
constexpr uint32_t kHeaderMin = 88;

// The figures of a path bracket: points of each, closed or open.
struct TPathFigure {
    std::vector<TPoint> Points;
    bool Closed = false;
};

// One object serves a whole playback, because a path is gathered over many records. It holds
// references only, so the player and its canvas must outlive it.
class TEmfPlay {
public:
    explicit TEmfPlay(TMetaPlayer &player) : FPlayer(player), FCanvas(player.Canvas()) {}
    void Record(uint32_t type, const TMetaBytes &r);

private:
    TPoint Point(const TMetaBytes &r, size_t at) const { return {r.I32(at), r.I32(at + 4)}; }
    TRect Box(const TMetaBytes &r, size_t at) const {
        return {r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12)};
    }
    std::vector<TPoint> Points(const TMetaBytes &r, size_t at, size_t count, bool small);
    void Mapping(uint32_t type, const TMetaBytes &r);
    void Transform(uint32_t type, const TMetaBytes &r);
    void Attribute(uint32_t type, const TMetaBytes &r);
    void Clip(uint32_t type, const TMetaBytes &r);
    void ClipRegion(uint32_t type, const TMetaBytes &r);
    void Object(uint32_t type, const TMetaBytes &r);
    void Pen(const TMetaBytes &r);
    void PatternBrush(const TMetaBytes &r);
    void Font(const TMetaBytes &r);
    void Box(uint32_t type, const TMetaBytes &r);
    void Poly(uint32_t type, const TMetaBytes &r);
    void PolyPoly(uint32_t type, const TMetaBytes &r);
    void Path(uint32_t type);
    void Text(uint32_t type, const TMetaBytes &r);
    void Blit(uint32_t type, const TMetaBytes &r);
    std::optional<TDib> Dib(const TMetaBytes &r, size_t at, bool keepAlpha = false);
    // Lines drawn, or added to the path while a bracket is open.
    void Lines(std::vector<TPoint> points, bool closed, bool fromPen);
    void FillFigures(const std::vector<std::vector<TPoint>> &polygons);

    TMetaPlayer &FPlayer;
    TCanvas &FCanvas;
    // True between the begin and end records of a path; while it is set, Lines collects points and
    // does not draw them.
    bool FInPath = false;
    // Stays filled after the path's end record, since the record that fills, strokes or clips with
    // it comes later.
    std::vector<TPathFigure> FPath;
};

std::vector<TPoint> TEmfPlay::Points(const TMetaBytes &r, size_t at, size_t count, bool small) {
    const size_t size = small ? 4 : 8;
    // Dividing the space left avoids an overflow of count * size, and the min keeps the
    // subtraction from wrapping when the points would start past the end. A 44-byte record with
    // 16-bit points from 28 on has room for (44 - 28) / 4 = 4.
    if (count > (r.Size() - std::min(r.Size(), at)) / size) {
        BadMetafile(u"точек больше, чем данных в записи");
    }
    // Counted before the vector is allocated, so a huge count costs no memory.
    FPlayer.CountPoints(count);
    std::vector<TPoint> points(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t p = at + i * size;
        points[i] = small ? TPoint{r.I16(p), r.I16(p + 2)} : Point(r, p);
    }
    return points;
}

void TEmfPlay::Mapping(uint32_t type, const TMetaBytes &r) {
    if (type == EMR_SETMAPMODE) {
        FCanvas.SetMapMode(r.I32(8));
        return;
    }
    const int32_t x = r.I32(8), y = r.I32(12);
    switch (type) {
    case EMR_SETWINDOWEXTEX:
        FCanvas.SetWindowExtEx(x, y);
        break;
    case EMR_SETWINDOWORGEX:
        FCanvas.SetWindowOrgEx(x, y);
        break;
    case EMR_SETVIEWPORTEXTEX:
        FCanvas.SetViewportExtEx(x, y);
        break;
    case EMR_SETVIEWPORTORGEX:
        FCanvas.SetViewportOrgEx(x, y);
        break;
    default: { // EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX: numerators and denominators
        // The scale records hold four numbers, so the value read into y above is really the
        // horizontal denominator. It is read again here under its own name, and y is not used in
        // this branch.
        const int32_t xd = r.I32(12), yn = r.I32(16), yd = r.I32(20);
        // A zero denominator leaves the extent as it was.
        if (xd == 0 || yd == 0) {
            return;
        }
        const bool viewport = type == EMR_SCALEVIEWPORTEXTEX;
        const TSize ext = viewport ? FCanvas.GetViewportExtEx() : FCanvas.GetWindowExtEx();
        // An extent of 100 scaled by 3/2 becomes 150. The product is formed in double because two
        // int32_t factors could overflow.
        const int32_t cx = Coordinate(double(ext.cx) * x / xd),
                      cy = Coordinate(double(ext.cy) * yn / yd);
        viewport ? (void)FCanvas.SetViewportExtEx(cx, cy) : (void)FCanvas.SetWindowExtEx(cx, cy);
    }
    }
}

void TEmfPlay::Transform(uint32_t type, const TMetaBytes &r) {
    const TXForm xf{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
    // Enhanced metafiles play in the advanced mode, where the world transform applies.
    FCanvas.SetGraphicsMode(GM_ADVANCED);
    if (type == EMR_SETWORLDTRANSFORM) {
        FCanvas.SetWorldTransform(xf);
        return;
    }
    // Only the modify record has a mode; the set record ends with the six matrix numbers and has
    // returned by now.
    const uint32_t mode = r.U32(32);
    if (mode == 4) { // MWT_SET
        FCanvas.SetWorldTransform(xf);
    } else if (mode >= MWT_IDENTITY && mode <= MWT_RIGHTMULTIPLY) {
        FCanvas.ModifyWorldTransform(xf, mode);
    }
}

void TEmfPlay::Attribute(uint32_t type, const TMetaBytes &r) {
    // A record too short for the field gives 0, which RestoreDC, for one, ignores.
    const uint32_t v = r.Size() >= 12 ? r.U32(8) : 0; // EMR_SAVEDC has no field
    switch (type) {
    case EMR_SETBKMODE:
        FCanvas.SetBkMode(int32_t(v));
        break;
    case EMR_SETPOLYFILLMODE:
        FCanvas.SetPolyFillMode(int32_t(v));
        break;
    case EMR_SETROP2:
        FPlayer.SetRop2(int32_t(v));
        break;
    case EMR_SETTEXTALIGN:
        FCanvas.SetTextAlign(v);
        break;
    case EMR_SETTEXTCOLOR:
        FCanvas.SetTextColor(TColor(v & 0xFFFFFF));
        break;
    case EMR_SETBKCOLOR:
        FCanvas.SetBkColor(TColor(v & 0xFFFFFF));
        break;
    case EMR_SETBRUSHORGEX:
        FCanvas.SetBrushOrg(Point(r, 8));
        break;
    case EMR_MOVETOEX:
        FCanvas.MoveTo(r.I32(8), r.I32(12));
        if (FInPath) {
            // A move inside a bracket starts a new figure at the pen. If no line follows, it keeps
            // a single point and Path leaves it out.
            FPath.push_back({{FCanvas.GetPenPos()}, false});
        }
        break;
    case EMR_SAVEDC:
        FPlayer.SaveDC();
        break;
    case EMR_RESTOREDC:
        FPlayer.RestoreDC(int32_t(v));
        break;
    default:
        break;
    }
}

// Wraps ClipRegion so that its early return, too, is followed by a new count of the clip.
void TEmfPlay::Clip(uint32_t type, const TMetaBytes &r) {
    ClipRegion(type, r);
    FPlayer.ClipChanged();
}

void TEmfPlay::ClipRegion(uint32_t type, const TMetaBytes &r) {
    if (type == EMR_INTERSECTCLIPRECT || type == EMR_EXCLUDECLIPRECT) {
        const TRect box = Box(r, 8);
        // Charged before the clip is changed, so an excessive box is refused before the work on
        // it.
        FPlayer.CountClipRows(box);
        if (type == EMR_INTERSECTCLIPRECT) {
            FCanvas.IntersectClipRect(box);
        } else {
            FCanvas.ExcludeClipRect(box);
        }
    } else if (type == EMR_OFFSETCLIPRGN) {
        FCanvas.OffsetClipRgn(r.I32(8), r.I32(12));
    } else { // EMR_EXTSELECTCLIPRGN: rectangles in the reference device's pixels
        const uint32_t size = r.U32(8);
        const auto mode = TRegionOp(r.I32(12));
        // An empty region with RGN_COPY removes the clip; with other modes the record is ignored.
        if (size == 0) {
            if (mode == RGN_COPY) {
                FCanvas.SelectClipRgn(nullptr);
            }
            return;
        }
        const TMetaBytes data = r.Sub(16, size);
        // The region data opens with a 32-byte header that has the count at offset 8; rectangles
        // of 16 bytes follow.
        const uint32_t count = data.U32(8);
        // The count comes from the file, so it is held against the bytes present before anything
        // is allocated.
        if (count > (data.Size() - std::min<size_t>(data.Size(), 32)) / 16) {
            BadMetafile(u"прямоугольников области больше, чем данных в записи");
        }
        FPlayer.CountPoints(count);
        std::vector<TRect> rects(count);
        for (uint32_t i = 0; i < count; ++i) {
            rects[i] = Box(data, 32 + 16 * size_t(i));
        }
        const TRegion region = TRegion::FromRects(rects);
        FCanvas.ExtSelectClipRgn(&region, mode);
    }
}

void TEmfPlay::Pen(const TMetaBytes &r) {
    if (r.Size() < 28) { // EMR_CREATEPEN: LOGPEN
        BadMetafile(u"запись пера короче своих полей");
    }
    if (r.U32(0) == EMR_CREATEPEN) {
        // The width is stored as a point: x at 16 is used, y at 20 is skipped, and the colour
        // follows at 24.
        FPlayer.PutObject(r.U32(8), TMetaPen{PenOf(r.U32(12), r.I32(16), r.U32(24))});
        return;
    }
    // EMR_EXTCREATEPEN: a cosmetic pen is one pixel wide; a hollow brush draws nothing.
    const uint32_t style = r.U32(28);
    // The pen type sits above the style, cap and join bits that PenOf reads.
    const bool geometric = (style & 0xF0000) == 0x10000;
    TPen pen = PenOf(style, geometric ? r.I32(32) : 0, r.U32(40));
    if (r.U32(36) == 1) {
        pen.SetStyle(psClear);
    }
    FPlayer.PutObject(r.U32(8), TMetaPen{pen});
}

void TEmfPlay::PatternBrush(const TMetaBytes &r) {
    // EMR_CREATEDIBPATTERNBRUSHPT and EMR_CREATEMONOBRUSH: the bitmap tiles the fill.
    const std::optional<TDib> dib = Dib(r, 16);
    // If the bitmap is missing or of an unsupported kind, a default brush is still stored, so the
    // number stays taken and can be selected later.
    TMetaBrush brush;
    if (dib) {
        brush.Pattern = std::make_shared<TBitmap>(dib->Width, dib->Height);
        // Copied row by row through ScanLine, so nothing is assumed about how the bitmap lays out
        // its rows.
        for (int32_t y = 0; y < dib->Height; ++y) {
            std::copy_n(&dib->Pixels[size_t(y) * size_t(dib->Width)], dib->Width,
                        brush.Pattern->ScanLine(y));
        }
    }
    FPlayer.PutObject(r.U32(8), std::move(brush));
}

void TEmfPlay::Font(const TMetaBytes &r) {
    // 12 bytes of type, size and handle plus 92 of LOGFONTW make 104, which also covers the whole
    // face name read below.
    if (r.Size() < 104) { // the record, its handle and a LOGFONTW
        BadMetafile(u"запись шрифта короче своих полей");
    }
    TLogFont lf;
    lf.lfHeight = r.I32(12);
    lf.lfWidth = r.I32(16);
    lf.lfEscapement = r.I32(20);
    lf.lfOrientation = r.I32(24);
    lf.lfWeight = r.I32(28);
    lf.lfItalic = r.U8(32);
    lf.lfUnderline = r.U8(33);
    lf.lfStrikeOut = r.U8(34);
    lf.lfCharSet = r.U8(35);
    lf.lfOutPrecision = r.U8(36);
    lf.lfClipPrecision = r.U8(37);
    lf.lfQuality = r.U8(38);
    lf.lfPitchAndFamily = r.U8(39);
    // The name ends at the first zero or after 32 units, so an unterminated name is accepted.
    for (size_t i = 0; i < 32 && r.U16(40 + 2 * i) != 0; ++i) {
        lf.lfFaceName += char16_t(r.U16(40 + 2 * i));
    }
    // Sizes and angles come straight from the file and are brought into range before the font can
    // be selected.
    FPlayer.PutObject(r.U32(8), TMetaFont{SafeLogFont(lf)});
}

void TEmfPlay::Object(uint32_t type, const TMetaBytes &r) {
    // Each record handled here has the object number at offset 8, so it is read once for all of
    // them.
    const uint32_t index = r.U32(8);
    switch (type) {
    // The high bit marks a stock object: 0x80000007 selects stock object 7, the black pen, and the
    // file's own table is not consulted.
    case EMR_SELECTOBJECT:
        (index & 0x80000000u) ? FPlayer.SelectStockObject(index & 0x7FFFFFFFu)
                              : FPlayer.SelectObject(index);
        break;
    case EMR_DELETEOBJECT:
        FPlayer.DeleteObject(index);
        break;
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
        Pen(r);
        break;
    case EMR_CREATEBRUSHINDIRECT:
        FPlayer.PutObject(index, TMetaBrush{BrushOf(r.U32(12), r.U32(16), r.U32(20)), nullptr});
        break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
        PatternBrush(r);
        break;
    case EMR_EXTCREATEFONTINDIRECTW:
        Font(r);
        break;
    default: // EMR_CREATEPALETTE
        // A palette draws nothing but must fill its slot, so that records naming its number still
        // find an object.
        FPlayer.PutObject(index, TMetaOther{});
        break;
    }
}

void TEmfPlay::Box(uint32_t type, const TMetaBytes &r) {
    if (type == EMR_LINETO || type == EMR_SETPIXELV) {
        const TPoint p = Point(r, 8);
        // The line goes through Lines with the pen position as its first point, so an open path
        // can collect it.
        type == EMR_LINETO ? Lines({FCanvas.GetPenPos(), p}, false, true)
                           : FCanvas.SetPixel(p.X, p.Y, TColor(r.U32(16) & 0xFFFFFF));
        return;
    }
    const TRect b = Box(r, 8);
    const bool arc = type == EMR_ARC || type == EMR_CHORD || type == EMR_PIE;
    // The extra points are read only for shapes that have them; an ellipse or rectangle record
    // ends at 24. For the rounded rectangle this is the corner size.
    const TPoint a = type == EMR_ROUNDRECT || arc ? Point(r, 24) : TPoint{};
    const TPoint e = arc ? Point(r, 32) : TPoint{};
    switch (type) {
    case EMR_ELLIPSE:
        FCanvas.Ellipse(b);
        break;
    case EMR_RECTANGLE:
        if (FInPath) {
            // Inside a bracket the rectangle becomes a closed figure of its four corners, and the
            // pen position stays where it was.
            Lines({b.TopLeft(), {b.Right, b.Top}, b.BottomRight(), {b.Left, b.Bottom}}, true,
                  false);
        } else {
            FCanvas.Rectangle(b);
        }
        break;
    case EMR_ROUNDRECT:
        FCanvas.RoundRect(b.Left, b.Top, b.Right, b.Bottom, a.X, a.Y);
        break;
    case EMR_ARC:
        FCanvas.Arc(b.Left, b.Top, b.Right, b.Bottom, a.X, a.Y, e.X, e.Y);
        break;
    case EMR_CHORD:
        FCanvas.Chord(b.Left, b.Top, b.Right, b.Bottom, a.X, a.Y, e.X, e.Y);
        break;
    default: // EMR_PIE
        FCanvas.Pie(b.Left, b.Top, b.Right, b.Bottom, a.X, a.Y, e.X, e.Y);
        break;
    }
}

// Draws the points or adds them to the open path. With fromPen the first point must be the current
// pen position, and the pen then moves to the last one; without it the pen is left alone.
void TEmfPlay::Lines(std::vector<TPoint> points, bool closed, bool fromPen) {
    if (points.empty()) {
        return;
    }
    // Copied now because the vector may be moved into the path below.
    const TPoint last = points.back();
    if (FInPath) {
        if (fromPen && !FPath.empty() && !FPath.back().Closed) {
            // The first point is skipped because the open figure already ends there. A move to
            // (0,0) and lines to (10,0) and (10,5) make one figure of three points.
            FPath.back().Points.insert(FPath.back().Points.end(), points.begin() + 1, points.end());
        } else {
            // Separate shapes, and lines that follow a closed figure, begin a figure of their own.
            FPath.push_back({std::move(points), closed});
        }
    } else if (fromPen && points.size() == 2) {
        FCanvas.LineTo(last.X, last.Y);
    } else if (closed) {
        FCanvas.Polygon(points);
    } else {
        FCanvas.Polyline(points);
    }
    if (fromPen) {
        // Done inside a path as well, since the next record takes its start from the canvas's pen
        // position.
        FCanvas.MoveTo(last.X, last.Y);
    }
}

void TEmfPlay::Poly(uint32_t type, const TMetaBytes &r) {
    const bool small = type >= EMR_POLYBEZIER16;
    // The 16-bit types are numbered in the same order as the 32-bit ones, so a shift by their
    // distance lets one switch serve both: 86 - 85 + 2 = 3 is EMR_POLYGON.
    const uint32_t kind = small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type;
    // The bounds rectangle at 8 to 23 is not used; the count is at 24 and the points start at 28.
    std::vector<TPoint> points = Points(r, 28, r.U32(24), small);
    switch (kind) {
    case EMR_POLYBEZIER:
        if (!points.empty()) {
            const TPoint start = points.front();
            // The first point is the start and the rest are controls, three to a curve.
            Lines(FPlayer.Flattened(start, {points.begin() + 1, points.end()}), false, false);
        }
        break;
    case EMR_POLYGON:
        Lines(std::move(points), true, false);
        break;
    case EMR_POLYLINE:
        Lines(std::move(points), false, false);
        break;
    case EMR_POLYBEZIERTO:
        // Here all the points are controls, because the curve starts at the pen.
        Lines(FPlayer.Flattened(FCanvas.GetPenPos(), points), false, true);
        break;
    default: // EMR_POLYLINETO
        // The record leaves out its starting point, and Lines expects it first.
        points.insert(points.begin(), FCanvas.GetPenPos());
        Lines(std::move(points), false, true);
        break;
    }
}

void TEmfPlay::PolyPoly(uint32_t type, const TMetaBytes &r) {
    const bool small = type == EMR_POLYPOLYGON16 || type == EMR_POLYPOLYLINE16;
    const uint32_t polygons = r.U32(24), total = r.U32(28);
    // One 4-byte vertex count for each polygon comes before the points, so the number of polygons
    // is bounded by the bytes after offset 32.
    if (polygons > (r.Size() - std::min<size_t>(r.Size(), 32)) / 4) {
        BadMetafile(u"многоугольников больше, чем данных в записи");
    }
    const std::vector<TPoint> points = Points(r, 32 + 4 * size_t(polygons), total, small);
    std::vector<std::vector<TPoint>> parts;
    size_t at = 0;
    for (uint32_t i = 0; i < polygons; ++i) {
        const uint32_t count = r.U32(32 + 4 * size_t(i));
        // at never passes points.size(), so the subtraction cannot wrap. Counts of 3 and 4 cut
        // seven points into 0 to 2 and 3 to 6; points left over are ignored.
        if (count > points.size() - at) {
            BadMetafile(u"вершин многоугольников больше, чем точек в записи");
        }
        parts.emplace_back(points.begin() + ptrdiff_t(at), points.begin() + ptrdiff_t(at + count));
        at += count;
    }
    const bool filled = type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16;
    if (filled && !FInPath) {
        // The polygons go out in one call, so the polygon fill mode can work across them and leave
        // holes.
        FCanvas.PolyPolygon(parts);
        return;
    }
    for (std::vector<TPoint> &part : parts) {
        Lines(std::move(part), filled, false);
    }
}

// Fills without an outline by clearing the pen's style for the call; the caller strokes separately
// where that is wanted.
void TEmfPlay::FillFigures(const std::vector<std::vector<TPoint>> &polygons) {
    const TPen pen = FCanvas.GetPen();
    FCanvas.GetPen().SetStyle(psClear);
    FCanvas.PolyPolygon(polygons);
    FCanvas.GetPen() = pen;
}

void TEmfPlay::Path(uint32_t type) {
    if (type == EMR_BEGINPATH) {
        FInPath = true;
        // A new bracket drops a path that was ended but never used.
        FPath.clear();
        return;
    }
    if (type == EMR_ENDPATH) {
        // The figures are kept for the record that will use them.
        FInPath = false;
        return;
    }
    if (type == EMR_CLOSEFIGURE) {
        if (FInPath && !FPath.empty()) {
            FPath.back().Closed = true;
        }
        return;
    }
    std::vector<std::vector<TPoint>> polygons;
    std::vector<bool> closed;
    for (const TPathFigure &f : FPath) {
        // A lone point, as left by a move without a line, has nothing to fill or stroke.
        if (f.Points.size() > 1) {
            polygons.push_back(f.Points);
            closed.push_back(f.Closed);
        }
    }
    // The fill comes before the stroke, so that it does not cover the inner half of the lines.
    if (type == EMR_FILLPATH || type == EMR_STROKEANDFILLPATH) {
        FillFigures(polygons);
    }
    if (type == EMR_STROKEPATH || type == EMR_STROKEANDFILLPATH) {
        for (size_t i = 0; i < polygons.size(); ++i) {
            std::vector<TPoint> line = polygons[i];
            if (closed[i] || type == EMR_STROKEANDFILLPATH) {
                // Polyline does not close a figure by itself, so the first point is repeated at
                // the end. Stroking together with filling closes open figures too.
                line.push_back(line.front());
            }
            FCanvas.Polyline(line);
        }
    }
    // Without this test an empty path would reach the clip with the box still inside out from its
    // starting values.
    if (type == EMR_SELECTCLIPPATH && !polygons.empty()) {
        // The path's box: the clip paths of real files are rectangles.
        TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const auto &polygon : polygons) {
            for (const TPoint &p : polygon) {
                box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X),
                       std::max(box.Bottom, p.Y)};
            }
        }
        FCanvas.IntersectClipRect(box);
    }
    // A path serves once. The abort record matches none of the branches above and only gets this
    // cleanup.
    FPath.clear();
    FInPath = false;
}

void TEmfPlay::Text(uint32_t type, const TMetaBytes &r) {
    // EMRTEXT after the bounds, graphics mode and scales: reference, count, string offset,
    // options, rectangle, advances offset (offsets from the record's start).
    const TPoint at = Point(r, 36);
    const uint32_t count = r.U32(44), stringAt = r.U32(48), options = r.U32(52);
    const TRect rect = Box(r, 56);
    const uint32_t dxAt = r.U32(72);
    const bool wide = type == EMR_EXTTEXTOUTW;
    const size_t unit = wide ? 2 : 1;
    // A rough bound that keeps the resize and the byte count below in proportion to the record.
    if (count > r.Size() / unit) {
        BadMetafile(u"текст длиннее своей записи");
    }
    const TMetaBytes chars = r.Sub(stringAt, count * unit);
    rtl::UnicodeString text;
    if (wide) {
        text.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            text[i] = char16_t(chars.U16(2 * size_t(i)));
        }
    } else {
        // The bytes are read in the charset of the font now selected, so the font must have been
        // selected before the text.
        text = TextInCharSet({reinterpret_cast<const char *>(chars.Data()), count},
                             FCanvas.GetLogFont().lfCharSet);
    }
    std::vector<int32_t> dx;
    const size_t step = (options & 0x2000) ? 8 : 4; // ETO_PDY: advances in pairs
    // Advances are stored one for each unit in the file. If a double-byte charset has merged bytes
    // into fewer characters they no longer match, and the text goes out with an empty list.
    if (dxAt != 0 && count > 0 && text.size() == count) {
        const TMetaBytes advances = r.Sub(dxAt, count * step);
        dx.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            // With pairs the step of 8 reads the horizontal advance and skips the vertical one.
            // The limit of 2^24 keeps a single advance from reaching the int32_t extremes.
            dx[i] = std::clamp(advances.I32(i * step), -(1 << 24), 1 << 24);
        }
    }
    // The rectangle counts only when it is to be filled or clipped to, and bit 0x100 rules it out
    // even then.
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) && !(options & 0x100);
    // Other option bits have been dealt with above or have no use here, and do not reach the
    // canvas.
    const uint32_t kept = options & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX | ETO_RTLREADING);
    // Characters draw on the same allowance as points, which bounds the text of the whole file.
    FPlayer.CountPoints(text.size());
    if (hasRect && (kept & ETO_CLIPPED)) {
        FPlayer.CountClipRows(rect);
    }
    FCanvas.ExtTextOut(at.X, at.Y, kept, hasRect ? &rect : nullptr, text, dx);
}

std::optional<TDib> TEmfPlay::Dib(const TMetaBytes &r, size_t at, bool keepAlpha) {
    // offBmi, cbBmi, offBits, cbBits from at; no header: no bitmap.
    const uint32_t infoAt = r.U32(at), infoSize = r.U32(at + 4);
    const uint32_t bitsAt = r.U32(at + 8), bitsSize = r.U32(at + 12);
    if (infoSize == 0) {
        return std::nullopt;
    }
    // Offsets count from the start of the record. The player's budget goes in by reference, so
    // each decoded bitmap leaves less for the next.
    return DecodeDib(r.Sub(infoAt, infoSize), r.Sub(bitsAt, bitsSize), FPlayer.PixelBudget(),
                     keepAlpha);
}

// Source rectangles of the bitmap records count rows from the top of the decoded picture.
TRect SourceRect(int32_t x, int32_t y, int32_t cx, int32_t cy) {
    // Turns position and size into corners, for targets as well as sources. The sums are made in
    // double because x + cx could overflow an int32_t.
    return {x, y, Coordinate(double(x) + cx), Coordinate(double(y) + cy)};
}

void TEmfPlay::Blit(uint32_t type, const TMetaBytes &r) {
    if (type == EMR_STRETCHDIBITS) {
        const std::optional<TDib> dib = Dib(r, 48);
        if (!dib) {
            return;
        }
        // The source's y counts from the bottom row of the bitmap.
        const int32_t cySrc = r.I32(44);
        // In a picture 100 rows high, y = 10 and a height of 30 give 100 - 10 - 30 = 60, so rows
        // 60 to 89 from the top are used.
        const TRect src = SourceRect(r.I32(32), Coordinate(double(dib->Height) - r.I32(36) - cySrc),
                                     r.I32(40), cySrc);
        // This record puts the target's size at 72 and 76, behind the raster operation, and only
        // its position at 24.
        const TRect dest = SourceRect(r.I32(24), r.I32(28), r.I32(72), r.I32(76));
        FPlayer.BlockTransfer(dest, &*dib, src, r.U32(68));
        return;
    }
    // EMR_BITBLT, EMR_STRETCHBLT, EMR_ALPHABLEND share their first fields.
    const TRect dest = SourceRect(r.I32(24), r.I32(28), r.I32(32), r.I32(36));
    const bool blend = type == EMR_ALPHABLEND;
    // Only the alpha blend keeps the fourth byte of 32-bit pixels; for the other records the
    // bitmap is opaque.
    const std::optional<TDib> dib = Dib(r, 84, blend);
    if (!dib) {
        if (!blend) {
            // A transfer without a bitmap is a plain fill, decided by the raster operation. A
            // blend without one has nothing to draw.
            FPlayer.BlockTransfer(dest, nullptr, {}, r.U32(40));
        }
        return;
    }
    const bool stretched = type != EMR_BITBLT;
    // A plain bit transfer stores no source size, its fields ending at 100, so the target's size
    // is used and nothing is stretched.
    const TRect src = SourceRect(r.I32(44), r.I32(48), stretched ? r.I32(100) : dest.Width(),
                                 stretched ? r.I32(104) : dest.Height());
    if (!blend) {
        FPlayer.BlockTransfer(dest, &*dib, src, r.U32(40));
        return;
    }
    TBlendFunction f;
    // The blend record has its four blend bytes at 40, where the other two keep the raster
    // operation.
    f.SourceConstantAlpha = r.U8(42);
    f.AlphaFormat = r.U8(43) & AC_SRC_ALPHA;
    FCanvas.AlphaBlend(dest, dib->View(), src, f);
}

void TEmfPlay::Record(uint32_t type, const TMetaBytes &r) {
    switch (type) {
    case EMR_SETWINDOWEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_SETMAPMODE:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
        Mapping(type, r);
        // Checked after each mapping or transform record, because harmless-looking steps can
        // multiply into an extreme scale.
        return FPlayer.CheckMapping();
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
        Transform(type, r);
        return FPlayer.CheckMapping();
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_SETBRUSHORGEX:
    case EMR_MOVETOEX:
    case EMR_SAVEDC:
    case EMR_RESTOREDC:
        return Attribute(type, r);
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
    case EMR_OFFSETCLIPRGN:
    case EMR_EXTSELECTCLIPRGN:
        return Clip(type, r);
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_CREATEPALETTE:
        return Object(type, r);
    case EMR_ELLIPSE:
    case EMR_RECTANGLE:
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_SETPIXELV:
    case EMR_LINETO:
        return Box(type, r);
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
        return Poly(type, r);
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
        return PolyPoly(type, r);
    case EMR_BEGINPATH:
    case EMR_ENDPATH:
    case EMR_CLOSEFIGURE:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH:
    case EMR_SELECTCLIPPATH:
    case EMR_ABORTPATH:
        return Path(type);
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
        return Text(type, r);
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
    case EMR_ALPHABLEND:
        return Blit(type, r);
    default:
        return; // records that change nothing drawn here
    }
}

// The picture's frame: the header's frame in 0.01 mm, or its bounds in device pixels when the
// frame is empty.
void FrameOf(const TMetaBytes &h, double dpiX, double dpiY, TMetaFrame &f) {
    TRect mm{h.I32(24), h.I32(28), h.I32(32), h.I32(36)};
    // The differences are taken in 64 bits, since opposite int32_t extremes would overflow.
    if (int64_t(mm.Right) - mm.Left <= 0 || int64_t(mm.Bottom) - mm.Top <= 0) {
        const TRect px{h.I32(8), h.I32(12), h.I32(16), h.I32(20)};
        // Bounds include their last pixel, hence the + 1 on the right and bottom: 0 to 95 at 96
        // dpi is 96 pixels, or 2540 units of 0.01 mm.
        mm = {Coordinate(px.Left * 2540.0 / dpiX), Coordinate(px.Top * 2540.0 / dpiY),
              Coordinate((double(px.Right) + 1) * 2540.0 / dpiX),
              Coordinate((double(px.Bottom) + 1) * 2540.0 / dpiY)};
    }
    const double mmWidth = double(mm.Right) - mm.Left, mmHeight = double(mm.Bottom) - mm.Top;
    // 2540 units make an inch, and the picture is measured at 96 pixels to the inch.
    const double width = mmWidth * 96 / 2540, height = mmHeight * 96 / 2540;
    // Half a pixel is the least that still rounds up to 1. The negated form also refuses NaN.
    if (!(width >= 0.5 && height >= 0.5 && width <= kMaxPicturePixels &&
          height <= kMaxPicturePixels)) {
        BadMetafile(u"недопустимые размеры картинки");
    }
    f.MMWidth = int32_t(mmWidth);
    f.MMHeight = int32_t(mmHeight);
    f.Width = int32_t(std::lround(width));
    f.Height = int32_t(std::lround(height));
    const double sx = 96 / dpiX, sy = 96 / dpiY;
    // Maps reference device pixels to picture pixels with the frame's corner at the origin. At 192
    // dpi and a left edge of 1270 the scale is 0.5 and the offset -48, so device x = 96, half an
    // inch, lands on 0.
    f.FileToPicture = {sx, 0, 0, sy, -mm.Left * dpiX / 2540 * sx, -mm.Top * dpiY / 2540 * sy};
}

} // namespace

TMetaFrame ReadEmfHeader(const TMetaBytes &file) {
    // The length test stands first, so the two reads after it stay inside the file.
    if (file.Size() < kHeaderMin || file.U32(0) != EMR_HEADER || file.U32(40) != kEmfSignature) {
        BadMetafile(u"это не метафайл EMF");
    }
    const uint32_t size = file.U32(4);
    if (size < kHeaderMin || size % 4 != 0 || size > file.Size()) {
        BadMetafile(u"неверный размер заголовка");
    }
    // PlayEmf takes this length as the end of its loop, so a length beyond the data is refused
    // here.
    if (file.U32(48) > file.Size()) {
        BadMetafile(u"файл обрезан");
    }
    TMetaFrame f;
    f.Enhanced = true;
    // The walk starts at the header, which is itself a record; PlayEmf steps over it.
    f.RecordsAt = 0;
    f.Handles = file.U16(56);
    const int32_t devW = file.I32(72), devH = file.I32(76);
    int32_t mmW = file.I32(80), mmH = file.I32(84);
    double dpiX = 96, dpiY = 96;
    // Longer headers also give the device size in micrometres, which is more exact than whole
    // millimetres. It is read only if the header is long enough to hold it.
    const bool micrometers = size >= 108 && file.I32(100) > 0 && file.I32(104) > 0;
    if (devW > 0 && devH > 0 && devW <= 1000000 && devH <= 1000000 && mmW > 0 && mmH > 0) {
        // Pixels over inches: 1920 pixels across 508 mm give 1920 * 25.4 / 508 = 96 dpi.
        dpiX = micrometers ? devW * 25400.0 / file.I32(100) : devW * 25.4 / mmW;
        dpiY = micrometers ? devH * 25400.0 / file.I32(104) : devH * 25.4 / mmH;
    }
    // If either axis comes out absurd, both fall back to 96, so the picture is not distorted by
    // half a correction.
    if (!(dpiX >= 1 && dpiY >= 1 && dpiX <= 100000 && dpiY <= 100000)) {
        dpiX = dpiY = 96;
    }
    FrameOf(file, dpiX, dpiY, f);
    f.Device.LogPixelsX = int32_t(std::lround(dpiX));
    f.Device.LogPixelsY = int32_t(std::lround(dpiY));
    // The resolution in pixels has its own fallback of 1920 by 1080 when the header gives none.
    f.Device.HorzRes = f.Device.PhysicalWidth = devW > 0 ? std::min(devW, 1000000) : 1920;
    f.Device.VertRes = f.Device.PhysicalHeight = devH > 0 ? std::min(devH, 1000000) : 1080;
    return f;
}

void PlayEmf(const TMetaBytes &file, TMetaPlayer &player) {
    // Data after the announced end is not the picture's.
    const uint32_t announced = file.U32(48);
    // A length too small even for the header is taken as not given, and the whole file is walked.
    const size_t end = announced >= kHeaderMin ? announced : file.Size();
    TEmfPlay play(player);
    // Type and size need 8 bytes, so a shorter tail ends the walk quietly. A file without an end
    // record is accepted.
    for (size_t at = 0; at + 8 <= end;) {
        const uint32_t type = file.U32(at), size = file.U32(at + 4);
        // The lower bound also makes sure the loop moves on, since a size of 0 would repeat the
        // same record forever.
        if (size < 8 || size % 4 != 0 || size > end - at) {
            BadMetafile(u"запись больше оставшихся данных");
        }
        player.CountRecord();
        if (type == EMR_EOF) {
            return;
        }
        if (at > 0) {
            // The handler sees only its own record, so offsets read from the file are measured
            // against that record's end, not the file's.
            play.Record(type, file.Sub(at, size));
        }
        at += size;
    }
}

} // namespace gfx::detail
