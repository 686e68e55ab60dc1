// The Windows-metafile reader: the placeable header (bounds, units per inch) or a
// plain file's window, then each META_ record played on the recording canvas (the openly
// documented WMF format). Records it does not know are skipped.
#include "platform/gfx/MetafileRecords_p.h"
#include "platform/gfx/Metafile_Read_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gfx::detail {

namespace {

// A file whose first four bytes hold this little-endian value begins with the placeable header;
// without it, the standard header is expected at offset 0.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7u;
// Bytes the placeable header takes up before the standard one: the bounds lie at offsets 6 to 13
// and the units per inch at 14.
constexpr size_t kPlaceableSize = 22;

// Turns one record at a time into calls on the canvas or the player. Record picks a handler by
// function code, and the handler reads its parameters at fixed offsets. WMF stores a call's
// arguments last one first, which is why y comes before x in nearly every handler.
class TWmfPlay {
public:
    // Both references are borrowed, and FCanvas is the player's own canvas, so direct drawing
    // calls and those made through the player land on the same recording.
    explicit TWmfPlay(TMetaPlayer &player) : FPlayer(player), FCanvas(player.Canvas()) {}
    void Record(uint16_t function, const TMetaBytes &r);

private:
    // The n-th 16-bit parameter (after the size and function words).
    int16_t P(const TMetaBytes &r, size_t n) const { return r.I16(6 + 2 * n); }
    // A rectangle stored as bottom, right, top, left from parameter n.
    TRect Box(const TMetaBytes &r, size_t n) const {
        return {P(r, n + 3), P(r, n + 2), P(r, n + 1), P(r, n)};
    }
    std::vector<TPoint> Points(const TMetaBytes &r, size_t at, size_t count);
    void State(uint16_t function, const TMetaBytes &r);
    void Mapping(uint16_t function, const TMetaBytes &r);
    void Object(uint16_t function, const TMetaBytes &r);
    void Font(const TMetaBytes &r);
    void Region(const TMetaBytes &r);
    void PatternBrush(const TMetaBytes &r);
    void Shape(uint16_t function, const TMetaBytes &r);
    void Text(uint16_t function, const TMetaBytes &r);
    void Blit(uint16_t function, const TMetaBytes &r);

    TMetaPlayer &FPlayer;
    TCanvas &FCanvas;
};

// Reads count points that start at byte offset at, each stored as x then y, unlike the reversed
// record parameters.
std::vector<TPoint> TWmfPlay::Points(const TMetaBytes &r, size_t at, size_t count) {
    // The count comes from the file, so it is held against the bytes left before the vector is
    // allocated. A 28-byte record with points at 8 has room for (28 - 8) / 4 = 5. The min keeps
    // the unsigned subtraction from wrapping when at lies past the end.
    if (count > (r.Size() - std::min(r.Size(), at)) / 4) {
        BadMetafile(u"точек больше, чем данных в записи");
    }
    FPlayer.CountPoints(count);
    std::vector<TPoint> points(count);
    for (size_t i = 0; i < count; ++i) {
        points[i] = {r.I16(at + 4 * i), r.I16(at + 4 * i + 2)};
    }
    return points;
}

// The default branch takes whatever is not listed as META_OFFSETCLIPRGN, so a function newly
// routed here from Record needs its own case.
void TWmfPlay::State(uint16_t function, const TMetaBytes &r) {
    switch (function) {
    case META_SAVEDC:
        FPlayer.SaveDC();
        break;
    case META_RESTOREDC:
        FPlayer.RestoreDC(P(r, 0));
        break;
    case META_SETBKMODE:
        FCanvas.SetBkMode(P(r, 0));
        break;
    case META_SETROP2:
        FPlayer.SetRop2(P(r, 0));
        break;
    case META_SETPOLYFILLMODE:
        FCanvas.SetPolyFillMode(P(r, 0));
        break;
    case META_SETTEXTCHAREXTRA:
        FCanvas.SetTextCharacterExtra(P(r, 0));
        break;
    case META_SETTEXTALIGN:
        FCanvas.SetTextAlign(r.U16(6));
        break;
    case META_SETBKCOLOR:
        // The colour is a 32-bit field whose low three bytes are the components; the mask drops
        // the top byte so that it can't reach TColor.
        FCanvas.SetBkColor(TColor(r.U32(6) & 0xFFFFFF));
        break;
    case META_SETTEXTCOLOR:
        FCanvas.SetTextColor(TColor(r.U32(6) & 0xFFFFFF));
        break;
    case META_MOVETO:
        FCanvas.MoveTo(P(r, 1), P(r, 0));
        break;
    case META_INTERSECTCLIPRECT:
        FCanvas.IntersectClipRect(Box(r, 0));
        // The clip was changed on the canvas directly, so the player has to be told separately.
        FPlayer.ClipChanged();
        break;
    case META_EXCLUDECLIPRECT:
        FCanvas.ExcludeClipRect(Box(r, 0));
        FPlayer.ClipChanged();
        break;
    default: // META_OFFSETCLIPRGN
        FCanvas.OffsetClipRgn(P(r, 1), P(r, 0));
        break;
    }
}

void TWmfPlay::Mapping(uint16_t function, const TMetaBytes &r) {
    // The viewport is the picture's: only the window moves and scales. A fixed map mode
    // would put the drawing in the reference's pixels, so only the scaling modes are taken.
    switch (function) {
    case META_SETMAPMODE:
        if (P(r, 0) == MM_ISOTROPIC || P(r, 0) == MM_ANISOTROPIC) {
            FCanvas.SetMapMode(P(r, 0));
        }
        break;
    case META_SETWINDOWORG:
        FCanvas.SetWindowOrgEx(P(r, 1), P(r, 0));
        break;
    case META_SETWINDOWEXT:
        FCanvas.SetWindowExtEx(P(r, 1), P(r, 0));
        break;
    case META_OFFSETWINDOWORG: {
        const TPoint org = FCanvas.GetWindowOrgEx();
        // The offset is added to the current origin: from (100, 50), stored words 10 and 20 mean y
        // + 10 and x + 20, giving (120, 60).
        FCanvas.SetWindowOrgEx(org.X + P(r, 1), org.Y + P(r, 0));
        break;
    }
    default: { // META_SCALEWINDOWEXT: y denominator, y numerator, x denominator, x numerator
        const int16_t yd = P(r, 0), yn = P(r, 1), xd = P(r, 2), xn = P(r, 3);
        const TSize ext = FCanvas.GetWindowExtEx();
        // A zero denominator on either axis leaves both extents as they were. Otherwise the
        // product is formed in 64 bits before the division, since a 32-bit extent times a 16-bit
        // factor can overflow: an extent of 1000 scaled by 3 / 2 becomes 1500.
        if (xd != 0 && yd != 0) {
            FCanvas.SetWindowExtEx(int32_t(int64_t(ext.cx) * xn / xd),
                                   int32_t(int64_t(ext.cy) * yn / yd));
        }
    }
    }
}

// Five 16-bit words fill offsets 6 to 15, eight single bytes follow at 16 to 23, and the face name
// runs from 24.
void TWmfPlay::Font(const TMetaBytes &r) {
    TLogFont lf;
    lf.lfHeight = P(r, 0);
    lf.lfWidth = P(r, 1);
    lf.lfEscapement = P(r, 2);
    lf.lfOrientation = P(r, 3);
    lf.lfWeight = P(r, 4);
    lf.lfItalic = r.U8(16);
    lf.lfUnderline = r.U8(17);
    lf.lfStrikeOut = r.U8(18);
    lf.lfCharSet = r.U8(19);
    lf.lfOutPrecision = r.U8(20);
    lf.lfClipPrecision = r.U8(21);
    lf.lfQuality = r.U8(22);
    lf.lfPitchAndFamily = r.U8(23);
    std::string face;
    // The name ends at a zero byte, at the record's end or after 31 bytes, whichever comes first,
    // so a name without a terminator is accepted. 31 is the longest that fits a Windows LOGFONT
    // beside its terminator.
    for (size_t at = 24; at < r.Size() && face.size() < 31 && r.U8(at) != 0; ++at) {
        face += char(r.U8(at));
    }
    // Character set 2 is the symbol set, which describes the glyphs and not the name's encoding,
    // so the name is decoded with set 0. The font itself keeps lfCharSet at 2.
    lf.lfFaceName = TextInCharSet(face, lf.lfCharSet == 2 ? 0 : lf.lfCharSet);
    FPlayer.AddObject(TMetaFont{SafeLogFont(lf)});
}

void TWmfPlay::Region(const TMetaBytes &r) {
    // The region's header, bounds, then scans: count, top, bottom, count / 2 pairs of left
    // and right, count again.
    const uint16_t scans = r.U16(16);
    std::vector<TRect> rects;
    size_t at = 28;
    for (uint16_t s = 0; s < scans; ++s) {
        const uint16_t count = r.U16(at);
        const int16_t top = r.I16(at + 2), bottom = r.I16(at + 4);
        // Covers the edge words plus the closing count, so the pair loop below stays inside the
        // record.
        r.Need(at + 6, size_t(count) * 2 + 2);
        // The extra one makes a scan without pairs count too, so a long run of empty scans still
        // uses up the player's allowance.
        FPlayer.CountPoints(count / 2 + 1u);
        // Each pair becomes one rectangle between the scan's top and bottom. The i + 1 test leaves
        // out an unpaired last edge when the count is odd.
        for (uint16_t i = 0; i + 1 < count; i += 2) {
            rects.push_back({r.I16(at + 6 + 2 * i), top, r.I16(at + 8 + 2 * i), bottom});
        }
        // Four words, namely both counts, top and bottom, plus the edges: a scan with count 4
        // takes 8 + 8 = 16 bytes.
        at += 8 + size_t(count) * 2;
    }
    // With no scans the region is its bounding rectangle, stored here as left, top, right, bottom,
    // not in the reversed order Box reads.
    if (scans == 0) {
        rects.push_back({r.I16(20), r.I16(22), r.I16(24), r.I16(26)});
    }
    FPlayer.AddObject(TMetaRegion{TRegion::FromRects(rects)});
}

// An object is added on every path that returns normally, even when the bitmap can't be decoded
// and Pattern stays null, because later records refer to objects by slot.
void TWmfPlay::PatternBrush(const TMetaBytes &r) {
    TMetaBrush brush;
    if (P(r, 0) != 3) { // BS_PATTERN holds an old device bitmap: kept as a black brush
        // The bitmap starts at 10, after the style and colour usage words. The min makes the
        // length zero for a shorter record instead of letting it wrap.
        const TMetaBytes info = r.Sub(10, r.Size() - std::min<size_t>(r.Size(), 10));
        // Capping the header size at the data present keeps the subtraction for the pixel part
        // from going below zero.
        const size_t header = std::min(DibHeaderSize(info), info.Size());
        const std::optional<TDib> dib =
            DecodeDib(info, info.Sub(header, info.Size() - header), FPlayer.PixelBudget());
        if (dib) {
            brush.Pattern = std::make_shared<TBitmap>(dib->Width, dib->Height);
            for (int32_t y = 0; y < dib->Height; ++y) {
                std::copy_n(&dib->Pixels[size_t(y) * size_t(dib->Width)], dib->Width,
                            brush.Pattern->ScanLine(y));
            }
        }
    } else {
        brush.Brush = BrushOf(0, 0, 0);
    }
    FPlayer.AddObject(std::move(brush));
}

// Every create record must end in one AddObject, even for a kind that is not drawn. Select and
// delete records name objects by number, and a missing entry would shift the numbers of those
// created after it.
void TWmfPlay::Object(uint16_t function, const TMetaBytes &r) {
    switch (function) {
    case META_SELECTOBJECT:
    case META_SELECTCLIPREGION:
        FPlayer.SelectObject(r.U16(6));
        break;
    case META_DELETEOBJECT:
        FPlayer.DeleteObject(r.U16(6));
        break;
    case META_CREATEPENINDIRECT:
        // The pen's width is stored as a point: x at offset 8 is used, y at 10 is passed over, and
        // the colour follows at 12.
        FPlayer.AddObject(TMetaPen{PenOf(r.U16(6), P(r, 1), r.U32(12))});
        break;
    case META_CREATEBRUSHINDIRECT:
        FPlayer.AddObject(TMetaBrush{BrushOf(r.U16(6), r.U32(8), r.U16(12)), nullptr});
        break;
    case META_CREATEFONTINDIRECT:
        Font(r);
        break;
    case META_CREATEREGION:
        Region(r);
        break;
    case META_DIBCREATEPATTERNBRUSH:
        PatternBrush(r);
        break;
    default: // palettes and old pattern brushes take a slot
        FPlayer.AddObject(TMetaOther{});
        break;
    }
}

void TWmfPlay::Shape(uint16_t function, const TMetaBytes &r) {
    switch (function) {
    case META_LINETO:
        FCanvas.LineTo(P(r, 1), P(r, 0));
        break;
    case META_RECTANGLE:
        FCanvas.Rectangle(Box(r, 0));
        break;
    case META_ELLIPSE:
        FCanvas.Ellipse(Box(r, 0));
        break;
    case META_ROUNDRECT: {
        // The corner ellipse's height and width come first, as parameters 0 and 1, so the box
        // starts at 2.
        const TRect b = Box(r, 2);
        FCanvas.RoundRect(b.Left, b.Top, b.Right, b.Bottom, P(r, 1), P(r, 0));
        break;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        const TRect b = Box(r, 4);
        // The end point is stored before the start point, y before x in both, and the box follows
        // from parameter 4. The canvas calls take the start first.
        const int32_t xe = P(r, 1), ye = P(r, 0), xs = P(r, 3), ys = P(r, 2);
        function == META_ARC   ? FCanvas.Arc(b.Left, b.Top, b.Right, b.Bottom, xs, ys, xe, ye)
        : function == META_PIE ? FCanvas.Pie(b.Left, b.Top, b.Right, b.Bottom, xs, ys, xe, ye)
                               : FCanvas.Chord(b.Left, b.Top, b.Right, b.Bottom, xs, ys, xe, ye);
        break;
    }
    case META_SETPIXEL:
        FCanvas.SetPixel(P(r, 3), P(r, 2), TColor(r.U32(6) & 0xFFFFFF));
        break;
    case META_POLYGON:
        FCanvas.Polygon(Points(r, 8, r.U16(6)));
        break;
    case META_POLYLINE:
        FCanvas.Polyline(Points(r, 8, r.U16(6)));
        break;
    default: { // META_POLYPOLYGON
        const uint16_t polygons = r.U16(6);
        r.Need(8, 2 * size_t(polygons));
        std::vector<std::vector<TPoint>> parts;
        // All the counts come first, then all the points in one run. Two polygons of 3 and 4
        // points have counts at 8 and 10 and points from 12 and 24, ending at 40.
        size_t at = 8 + 2 * size_t(polygons);
        for (uint16_t i = 0; i < polygons; ++i) {
            const uint16_t count = r.U16(8 + 2 * size_t(i));
            parts.push_back(Points(r, at, count));
            at += 4 * size_t(count);
        }
        FCanvas.PolyPolygon(parts);
    }
    }
}

void TWmfPlay::Text(uint16_t function, const TMetaBytes &r) {
    // Text is stored as bytes in the character set of the font selected at this moment, so
    // decoding depends on the select records played before.
    const uint8_t charSet = FCanvas.GetLogFont().lfCharSet;
    if (function == META_TEXTOUT) {
        const uint16_t count = r.U16(6);
        const TMetaBytes bytes = r.Sub(8, count);
        // The string is padded to an even length, and y and x come after it: with 5 bytes the text
        // fills 8 to 12, y is at 14 and x at 16.
        const size_t after = 8 + ((size_t(count) + 1) & ~size_t(1));
        const rtl::UnicodeString text =
            TextInCharSet({reinterpret_cast<const char *>(bytes.Data()), count}, charSet);
        FCanvas.ExtTextOut(r.I16(after + 2), r.I16(after), 0, nullptr, text);
        return;
    }
    // META_EXTTEXTOUT: y, x, count, options, the rectangle when the options use one, the
    // bytes, then one advance a byte when the record holds them.
    const int16_t y = P(r, 0), x = P(r, 1);
    const uint16_t count = r.U16(10), options = r.U16(12);
    const bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
    // This rectangle is stored as left, top, right, bottom, so Box would read it the wrong way
    // round.
    const TRect rect = hasRect ? TRect{P(r, 4), P(r, 5), P(r, 6), P(r, 7)} : TRect{};
    const size_t at = hasRect ? 22 : 14;
    const TMetaBytes bytes = r.Sub(at, count);
    const rtl::UnicodeString text =
        TextInCharSet({reinterpret_cast<const char *>(bytes.Data()), count}, charSet);
    std::vector<int32_t> dx;
    const size_t dxAt = at + ((size_t(count) + 1) & ~size_t(1));
    // Advances are stored one per byte, so they are used only when decoding gave one character per
    // byte. With a multibyte set the counts can differ, and dx is then left empty, as it is when
    // the record ends too early to hold them.
    if (text.size() == count && r.Has(dxAt, 2 * size_t(count))) {
        for (uint16_t i = 0; i < count; ++i) {
            dx.push_back(r.I16(dxAt + 2 * size_t(i)));
        }
    }
    FCanvas.ExtTextOut(x, y, options & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &rect : nullptr, text,
                       dx);
}

void TWmfPlay::Blit(uint16_t function, const TMetaBytes &r) {
    const uint32_t rop = r.U32(6);
    if (function == META_PATBLT) {
        // Parameters 0 and 1 are the raster operation, then come height, width, y and x. The far
        // corner is the origin plus the size, and no source is passed.
        FPlayer.BlockTransfer({P(r, 5), P(r, 4), P(r, 5) + P(r, 3), P(r, 4) + P(r, 2)}, nullptr, {},
                              rop);
        return;
    }
    // Without a bitmap the records keep one more word; with one, the bitmap follows.
    const size_t plainWords = size_t(function >> 8) + 3;
    const bool withBitmap = r.Size() > plainWords * 2;
    const bool stretchDib = function == META_STRETCHDIB;
    const size_t first = stretchDib ? 3 : 2; // STRETCHDIB keeps its colour usage first
    int32_t v[8] = {};
    const size_t count = function == META_DIBBITBLT ? 6 : 8;
    for (size_t i = 0, n = first; i < count; ++i, ++n) {
        // Steps over the spare word that sits just before the destination fields. Since n keeps
        // the step, the later fields shift as well: for META_DIBBITBLT v[2] is then read from
        // parameter 5 instead of 4.
        n += (!withBitmap && !stretchDib && i == (count == 6 ? 2 : 4)) ? 1 : 0;
        v[i] = P(r, n);
    }
    // The fields in the order stored: [srcH, srcW,] ySrc, xSrc, [destH, destW,] yDest, xDest.
    const bool stretched = count == 8;
    // META_DIBBITBLT stores a single height and width, which serve both source and destination, as
    // it does not scale.
    const int32_t srcH = stretched ? v[0] : v[2], srcW = stretched ? v[1] : v[3];
    const int32_t ySrc = stretched ? v[2] : v[0], xSrc = stretched ? v[3] : v[1];
    const int32_t destH = stretched ? v[4] : v[2], destW = stretched ? v[5] : v[3];
    const int32_t yDest = stretched ? v[6] : v[4], xDest = stretched ? v[7] : v[5];
    const TRect dest{xDest, yDest, xDest + destW, yDest + destH};
    if (!withBitmap) {
        FPlayer.BlockTransfer(dest, nullptr, {}, rop);
        return;
    }
    // The bitmap follows the last field directly: offset 22 for META_DIBBITBLT, 26 for
    // META_DIBSTRETCHBLT and 28 for META_STRETCHDIB.
    const size_t at = 6 + 2 * (first + count);
    const TMetaBytes info = r.Sub(at, r.Size() - std::min(r.Size(), at));
    const size_t header = std::min(DibHeaderSize(info), info.Size());
    const std::optional<TDib> dib =
        DecodeDib(info, info.Sub(header, info.Size() - header), FPlayer.PixelBudget());
    // When decoding gives no bitmap the record draws nothing and playback goes on.
    if (dib) {
        // StretchDIBits counts the source's rows from the bottom.
        const int32_t top = stretchDib ? dib->Height - ySrc - srcH : ySrc;
        FPlayer.BlockTransfer(dest, &*dib, {xSrc, top, xSrc + srcW, top + srcH}, rop);
    }
}

// The case lists here and in the handlers must stay in step: the handlers' default branches stand
// for particular records, so a code sent to the wrong group would be played as one of those.
void TWmfPlay::Record(uint16_t function, const TMetaBytes &r) {
    switch (function) {
    case META_SAVEDC:
    case META_RESTOREDC:
    case META_SETBKMODE:
    case META_SETROP2:
    case META_SETPOLYFILLMODE:
    case META_SETTEXTCHAREXTRA:
    case META_SETTEXTALIGN:
    case META_SETBKCOLOR:
    case META_SETTEXTCOLOR:
    case META_MOVETO:
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT:
    case META_OFFSETCLIPRGN:
        return State(function, r);
    case META_SETMAPMODE:
    case META_SETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_OFFSETWINDOWORG:
    case META_SCALEWINDOWEXT:
        Mapping(function, r);
        // Runs after each mapping record, so a changed window is checked before the next record
        // draws with it.
        return FPlayer.CheckMapping();
    case META_SELECTOBJECT:
    case META_SELECTCLIPREGION:
    case META_DELETEOBJECT:
    case META_CREATEPENINDIRECT:
    case META_CREATEBRUSHINDIRECT:
    case META_CREATEFONTINDIRECT:
    case META_CREATEREGION:
    case META_DIBCREATEPATTERNBRUSH:
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
        return Object(function, r);
    case META_LINETO:
    case META_RECTANGLE:
    case META_ELLIPSE:
    case META_ROUNDRECT:
    case META_ARC:
    case META_PIE:
    case META_CHORD:
    case META_SETPIXEL:
    case META_POLYGON:
    case META_POLYLINE:
    case META_POLYPOLYGON:
        return Shape(function, r);
    case META_TEXTOUT:
    case META_EXTTEXTOUT:
        return Text(function, r);
    case META_PATBLT:
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB:
        return Blit(function, r);
    default:
        return; // records that change nothing drawn here
    }
}

// Walks the records from at: calls visit(function, record) for each up to META_EOF.
template <class F>
void EachRecord(const TMetaBytes &file, size_t at, TMetaPlayer *player, F visit) {
    // A file without META_EOF is accepted: the walk ends once fewer than 6 bytes, the smallest
    // record, are left.
    while (at + 6 <= file.Size()) {
        // Sizes are in 16-bit words, and doubling in 64 bits keeps a huge value from wrapping to a
        // small one.
        const uint64_t bytes = uint64_t(file.U32(at)) * 2;
        const uint16_t function = file.U16(at + 4);
        // A size under 6 bytes could not hold the record's own head, and zero would keep the loop
        // at the same place forever.
        if (bytes < 6 || bytes > file.Size() - at) {
            BadMetafile(u"запись больше оставшихся данных");
        }
        // Only playback counts records; the search for the window passes null, so it takes nothing
        // from the player's allowance.
        if (player) {
            player->CountRecord();
        }
        if (function == META_EOF) {
            return;
        }
        visit(function, file.Sub(at, size_t(bytes)));
        at += size_t(bytes);
    }
}

// A plain file's picture: the window its records set first, at 1440 units an inch.
TRect WindowOfRecords(const TMetaBytes &file, size_t at) {
    TPoint org;
    TSize ext;
    bool haveOrg = false, haveExt = false;
    EachRecord(file, at, nullptr, [&](uint16_t function, const TMetaBytes &r) {
        // Origin and extent are each taken from their first record, in whichever order they come;
        // later windows don't alter the picture's bounds.
        if (function == META_SETWINDOWORG && !haveOrg) {
            org = {r.I16(8), r.I16(6)};
            haveOrg = true;
        } else if (function == META_SETWINDOWEXT && !haveExt) {
            ext = {r.I16(8), r.I16(6)};
            haveExt = true;
        }
    });
    // The extent is required, since the picture's size is worked out from it. Negative extents
    // pass and describe a mirrored axis.
    if (!haveExt || ext.cx == 0 || ext.cy == 0) {
        BadMetafile(u"у метафайла нет размеров");
    }
    return {org.X, org.Y, org.X + ext.cx, org.Y + ext.cy};
}

} // namespace

// Checks the headers and works out the picture's bounds and size. PlayWmf then needs the resulting
// Window, Width, Height and RecordsAt.
TMetaFrame ReadWmfHeader(const TMetaBytes &file) {
    TMetaFrame f;
    f.Enhanced = false;
    const bool placeable = file.Size() >= 4 && file.U32(0) == kPlaceableKey;
    int32_t inch = 1440;
    if (placeable) {
        // The header's checksum is not checked: programs that write a wrong one are common and
        // other readers open their files; every field read is checked on its own.
        file.Need(0, kPlaceableSize);
        f.Window = {file.I16(6), file.I16(8), file.I16(10), file.I16(12)};
        // Zero units per inch would divide by zero below, so 1440 stands in for it.
        inch = file.U16(14) != 0 ? file.U16(14) : 1440;
    }
    const size_t header = placeable ? kPlaceableSize : 0;
    const uint16_t type = file.U16(header), words = file.U16(header + 2);
    // The standard header has type 1 or 2 and gives its own size as 9 words, which are the 18
    // bytes skipped to reach the first record.
    if ((type != 1 && type != 2) || words != 9 || !file.Has(header, 18)) {
        BadMetafile(u"это не метафайл WMF");
    }
    f.Handles = file.U16(header + 10);
    f.RecordsAt = header + 18;
    if (!placeable) {
        f.Window = WindowOfRecords(file, f.RecordsAt);
    }
    // Sizes are taken at 96 pixels an inch: a window 2880 units wide at 1440 an inch gives 2880 *
    // 96 / 1440 = 192 pixels. The absolute value allows for mirrored bounds, while Window keeps
    // their direction.
    const double width = std::abs(double(f.Window.Right) - f.Window.Left) * 96 / inch;
    const double height = std::abs(double(f.Window.Bottom) - f.Window.Top) * 96 / inch;
    // From 0.5 up, lround gives at least 1, so an accepted picture has no zero side; the upper
    // limit is tested before the conversion to int32_t.
    if (!(width >= 0.5 && height >= 0.5 && width <= kMaxPicturePixels &&
          height <= kMaxPicturePixels)) {
        BadMetafile(u"недопустимые размеры картинки");
    }
    f.Width = int32_t(std::lround(width));
    f.Height = int32_t(std::lround(height));
    // Hundredths of a millimetre, 2540 to the inch, taken from the unrounded width: 192 pixels
    // give 5080, or 50.8 mm.
    f.MMWidth = int32_t(std::lround(width * 2540 / 96));
    f.MMHeight = int32_t(std::lround(height * 2540 / 96));
    f.Device.HorzRes = f.Device.PhysicalWidth = f.Width;
    f.Device.VertRes = f.Device.PhysicalHeight = f.Height;
    return f;
}

void PlayWmf(const TMetaBytes &file, const TMetaFrame &frame, TMetaPlayer &player) {
    // The window shows the picture's bounds until the file sets its own.
    TCanvas &c = player.Canvas();
    // The map mode comes first because in GDI the window and viewport extents take effect only in
    // a scaling mode.
    c.SetMapMode(MM_ANISOTROPIC);
    c.SetWindowOrgEx(frame.Window.Left, frame.Window.Top);
    c.SetWindowExtEx(frame.Window.Right - frame.Window.Left,
                     frame.Window.Bottom - frame.Window.Top);
    // Window units are scaled to the picture's pixels: with a window 2880 wide from 0 and a
    // picture 192 wide, x = 1440 lands at 96. The records can change the window but not this
    // viewport.
    c.SetViewportExtEx(frame.Width, frame.Height);
    TWmfPlay play(player);
    EachRecord(file, frame.RecordsAt, &player,
               [&](uint16_t function, const TMetaBytes &r) { play.Record(function, r); });
}

} // namespace gfx::detail
