// The metafile readers' shared player: the handle table, stock objects, saved states, raster
// operations and the limits that keep a hostile file from taking the machine.
#include "platform/gfx/Metafile_Read_p.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx::detail {

// Carries out on the canvas what the metafile readers ask for, and keeps the state their records
// share: the object table, the save depth, the pen mode and the running totals. Objects enter
// through PutObject or AddObject, and SelectObject puts them on the canvas. The Count methods add
// to totals kept for the whole playback, and CountRecord charges the clip size that ClipChanged
// last stored. A broken limit or a bad index ends the playback with an exception from here, so
// what was drawn before it stays on the canvas.
void BadMetafile(std::u16string_view reason) {
    throw rtl::Exception(u"Метафайл повреждён: " + rtl::UnicodeString(reason));
}

// Code that reads through a raw pointer relies on one call of this for its whole span, as
// DecodeDib does for the bitmap rows.
void TMetaBytes::Need(size_t at, size_t count) const {
    if (!Has(at, count)) {
        BadMetafile(u"запись выходит за конец данных");
    }
}

float TMetaBytes::F32(size_t at) const {
    const uint32_t bits = U32(at);
    float f;
    std::memcpy(&f, &bits, 4);
    // NaN and infinity become 0, so that a transform built from these values starts out finite.
    return std::isfinite(f) ? f : 0.0f;
}

namespace {

TColor ColorOfRef(uint32_t colorRef) {
    // Drops the top byte, where a COLORREF may carry palette flags, and keeps the three colour
    // bytes.
    return TColor(colorRef & 0x00FFFFFFu);
}

TPenStyle PenStyleOf(uint32_t style) {
    // Only the low four bits are the line style; PenOf reads cap and join from the higher bits of
    // the same word.
    switch (style & 0xF) {
    case 1:
        return psDash;
    case 2:
        return psDot;
    case 3:
        return psDashDot;
    case 4:
        return psDashDotDot;
    case 5:
        return psClear;
    case 6:
        return psInsideFrame;
    case 8:
        return psAlternate;
    default:
        return psSolid; // user styles draw solid
    }
}

} // namespace

// Unpacks a pen style word. For 0x11201 the low digit 1 gives a dash, 0x200 a flat cap and 0x1000
// a bevel join; the 0x10000 bit is left to the caller. A negative width becomes 0, and unknown
// caps and joins fall back to round.
TPen PenOf(uint32_t style, int32_t width, uint32_t colorRef) {
    TPen pen;
    pen.SetStyle(PenStyleOf(style));
    pen.SetWidth(std::clamp(width, 0, 1 << 20));
    pen.SetColor(ColorOfRef(colorRef));
    const uint32_t cap = style & 0xF00, join = style & 0xF000;
    pen.SetEndCap(cap == 0x100 ? pecSquare : cap == 0x200 ? pecFlat : pecRound);
    pen.SetJoinStyle(join == 0x1000 ? pjsBevel : join == 0x2000 ? pjsMiter : pjsRound);
    return pen;
}

// A style that is neither null nor hatched, or a hatch number above 5, keeps the brush's default
// style with the given colour.
TBrush BrushOf(uint32_t style, uint32_t colorRef, uint32_t hatch) {
    TBrush brush;
    brush.SetColor(ColorOfRef(colorRef));
    if (style == 1) { // BS_NULL
        brush.SetStyle(bsClear);
    } else if (style == 2 && hatch <= 5) { // BS_HATCHED, HS_ in the order of the styles
        brush.SetStyle(TBrushStyle(bsHorizontal + hatch));
    }
    return brush;
}

TLogFont SafeLogFont(TLogFont font) {
    constexpr int32_t kMaxHeight = 1 << 24, kMaxStretch = 16, kDefaultHeight = 16;
    // The height is limited first: the width limit is derived from it, and std::abs of INT32_MIN
    // would overflow. The largest product, 2^24 * 16 = 2^28, still fits an int32_t.
    font.lfHeight = std::clamp(font.lfHeight, -kMaxHeight, kMaxHeight);
    // Height 0 asks for a default size, so 16 stands in for it and the width may then reach 256
    // either way.
    const int32_t height = font.lfHeight == 0 ? kDefaultHeight : std::abs(font.lfHeight);
    font.lfWidth = std::clamp(font.lfWidth, -height * kMaxStretch, height * kMaxStretch);
    // Angles are tenths of a degree, so whole turns drop out: 4500 becomes 900. The sign is kept.
    font.lfEscapement %= 3600;
    font.lfOrientation %= 3600;
    font.lfWeight = std::clamp(font.lfWeight, 0, 1000);
    return font;
}

rtl::UnicodeString TextInCharSet(std::string_view bytes, uint8_t charSet) {
    if (charSet == 2) { // SYMBOL_CHARSET: the font's own codes, as Windows maps them
        rtl::UnicodeString text;
        for (const char b : bytes) {
            // The cast matters where char is signed: byte 0xE1 must give 0xF0E1, while a
            // sign-extended one would give 0xEFE1.
            text += char16_t(0xF000 + uint8_t(b));
        }
        return text;
    }
    // In a double-byte code page the text can have fewer characters than there are bytes, so
    // callers must compare lengths before pairing characters with per-byte data.
    return rtl::AnsiToUnicode(bytes, CodePageOfCharset(charSet));
}

// The budget is 2^26 = 67,108,864 pixels for the playback as a whole, not for one bitmap;
// DecodeDib lowers it with each picture.
TMetaPlayer::TMetaPlayer(TCanvas &canvas, size_t handles)
    : FCanvas(canvas), FHandles(handles), FPixelBudget(int64_t(1) << 26) {}

void TMetaPlayer::CountRecord() {
    if (++FRecords > kMaxMetaRecords) {
        BadMetafile(u"слишком много записей");
    }
    // Charged again for each record, so that a complex clip set once goes on costing: 1000
    // rectangles over 1000 records add a million units.
    CountClipWork(FClipRects);
}

void TMetaPlayer::CountClipWork(int64_t work) {
    FClipWork += work;
    if (FClipWork > kMaxClipWork) {
        BadMetafile(u"слишком сложные области отсечения");
    }
}

// Measures the clip now in force and charges it once at the change itself. Callers run this after
// changing the clip, since CountRecord works from the stored number.
void TMetaPlayer::ClipChanged() {
    TRegion clip;
    FClipRects = FCanvas.GetClipRgn(clip) == 1 ? int64_t(clip.GetRects().size()) : 0;
    CountClipWork(FClipRects);
}

void TMetaPlayer::CountClipRows(const TRect &logical) {
    const TAffine &m = FCanvas.GetLogicalToDevice();
    if (m.IsAxisAligned()) {
        return;
    }
    double top = 0, bottom = 0;
    bool first = true;
    for (const TPoint corner : {TPoint{logical.Left, logical.Top},
                                {logical.Right, logical.Top},
                                {logical.Right, logical.Bottom},
                                {logical.Left, logical.Bottom}}) {
        const double y = m.Map(double(corner.X), double(corner.Y)).Y;
        top = first ? y : std::min(top, y);
        bottom = first ? y : std::max(bottom, y);
        first = false;
    }
    // The cap comes before the cast, because converting a double beyond the range of int64_t is
    // undefined.
    CountClipWork(int64_t(std::min(bottom - top, double(kMaxPicturePixels))) + 1);
}

void TMetaPlayer::CheckMapping() const {
    constexpr double kMaxScale = 1e5;
    const TAffine &m = FCanvas.GetLogicalToDevice();
    for (const double v : {m.M11, m.M12, m.M21, m.M22}) {
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused too.
        if (!(std::abs(v) <= kMaxScale)) {
            BadMetafile(u"недопустимый масштаб координат");
        }
    }
}

// Call this before allocating for the points. Testing the new count alone first keeps the sum in
// the second test from wrapping round.
void TMetaPlayer::CountPoints(size_t points) {
    if (points > kMaxMetaPoints || FPoints + points > kMaxMetaPoints) {
        BadMetafile(u"слишком много точек");
    }
    FPoints += points;
}

// Stores an object under the number the file gives it, replacing what was there. Slot 0 is refused
// because in EMF it stands for the metafile itself. The vector grows only as far as the numbers
// really used, not to the announced table size.
void TMetaPlayer::PutObject(uint32_t index, TMetaObject object) {
    if (index == 0 || index >= FHandles) {
        BadMetafile(u"номер объекта вне таблицы объектов");
    }
    // SelectObject hands the canvas a bare pointer to the pattern, so this second owner keeps the
    // bitmap alive after its slot is deleted or overwritten.
    if (auto *brush = std::get_if<TMetaBrush>(&object); brush && brush->Pattern) {
        FPatterns.push_back(brush->Pattern);
    }
    if (index >= FObjects.size()) {
        FObjects.resize(size_t(index) + 1);
    }
    FObjects[index] = std::move(object);
}

// Gives the object the lowest free slot, for files that do not number their objects. With slots 0,
// 1 and 2 taken and 1 deleted, the next object goes to 1, and later records count on that.
void TMetaPlayer::AddObject(TMetaObject object) {
    auto free = std::find_if(FObjects.begin(), FObjects.end(),
                             [](const std::optional<TMetaObject> &o) { return !o; });
    if (free == FObjects.end()) {
        if (FObjects.size() >= FHandles) {
            BadMetafile(u"объектов больше, чем в таблице объектов");
        }
        // Growing the vector may invalidate iterators, so the new slot's iterator is taken from
        // emplace.
        free = FObjects.emplace(FObjects.end());
    }
    if (auto *brush = std::get_if<TMetaBrush>(&object); brush && brush->Pattern) {
        FPatterns.push_back(brush->Pattern);
    }
    *free = std::move(object);
}

// A number outside the table throws, while an empty slot inside it gives null. The pointer holds
// only until the table is next changed.
const TMetaObject *TMetaPlayer::ObjectAt(uint32_t index) const {
    if (index >= FHandles) {
        BadMetafile(u"номер объекта вне таблицы объектов");
    }
    return index < FObjects.size() && FObjects[index] ? &*FObjects[index] : nullptr;
}

void TMetaPlayer::ApplyPen(const TPen &pen) {
    FCanvas.GetPen() = pen;
    // The assignment replaces the whole pen, mode included, so the current raster mode has to be
    // set again afterwards.
    FCanvas.GetPen().SetMode(FPenMode);
}

void TMetaPlayer::SelectObject(uint32_t index) {
    const TMetaObject *object = ObjectAt(index);
    if (!object) {
        return; // GDI refuses a deleted object; the selection stays
    }
    if (const auto *pen = std::get_if<TMetaPen>(object)) {
        ApplyPen(pen->Pen);
    } else if (const auto *brush = std::get_if<TMetaBrush>(object)) {
        FCanvas.GetBrush() = brush->Brush;
        FCanvas.GetBrush().SetBitmap(brush->Pattern.get());
    } else if (const auto *font = std::get_if<TMetaFont>(object)) {
        FCanvas.SelectLogFont(font->Font);
    } else if (const auto *region = std::get_if<TMetaRegion>(object)) {
        // Selecting a region clips to it (WMF): its logical box through the mapping.
        const std::vector<TRect> &rects = region->Region.GetRects();
        // The old clip goes first; otherwise the first rectangle would be cut down by it. The
        // first box then intersects with an unlimited clip and the others are added to it.
        FCanvas.SelectClipRgn(nullptr);
        if (!rects.empty()) {
            FCanvas.IntersectClipRect(rects[0]);
            for (size_t i = 1; i < rects.size(); ++i) {
                FCanvas.UnionClipRect(rects[i]);
            }
        }
        ClipChanged();
    }
}

void TMetaPlayer::SelectStockObject(uint32_t number) {
    static constexpr uint32_t grays[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    if (number <= 4) {
        FCanvas.GetBrush() = BrushOf(0, grays[number], 0);
    } else if (number == 5) {
        FCanvas.GetBrush() = BrushOf(1, 0, 0);
    } else if (number == 6 || number == 7) {
        // Stock pens go through ApplyPen as well, so the mode from SetRop2 holds for them.
        ApplyPen(PenOf(0, 0, number == 6 ? 0xFFFFFF : 0));
    } else if (number == 8) {
        ApplyPen(PenOf(5, 0, 0));
    } else if (number >= 10 && number <= 17 && number != 15) {
        TLogFont font;
        font.lfFaceName = number == 10 || number == 11 || number == 16 ? u"Courier New" : u"Arial";
        // A negative height means the character height without internal leading, as in GDI.
        font.lfHeight = -13;
        FCanvas.SelectLogFont(font);
    } // DEFAULT_PALETTE and the DC pen and brush: nothing to draw with
}

void TMetaPlayer::DeleteObject(uint32_t index) {
    if (index < FObjects.size()) {
        // The slot is emptied, not erased, so the other objects keep their numbers.
        FObjects[index].reset(); // the canvas keeps its copy of a selected object
    }
}

// Six of the codes have a pen mode here; the others draw as a plain copy. The mode is remembered
// for pens selected later and also set on the current one.
void TMetaPlayer::SetRop2(int32_t rop2) {
    switch (rop2) {
    case 1:
        FPenMode = pmBlack;
        break;
    case 4:
        FPenMode = pmNotCopy;
        break;
    case 6:
        FPenMode = pmNot;
        break;
    case 7:
        FPenMode = pmXor;
        break;
    case 11:
        FPenMode = pmNop;
        break;
    case 16:
        FPenMode = pmWhite;
        break;
    default:
        FPenMode = pmCopy;
        break;
    }
    FCanvas.GetPen().SetMode(FPenMode);
}

void TMetaPlayer::SaveDC() {
    if (FDepth >= kMaxSaveDepth) {
        // Checked before the canvas saves, so that FDepth and the canvas stay in step when this
        // throws.
        BadMetafile(u"слишком глубокая вложенность сохранённых состояний");
    }
    FCanvas.SaveDC();
    ++FDepth;
}

void TMetaPlayer::RestoreDC(int32_t level) {
    // Negative: relative to the last save; positive: the depth itself. A state the file
    // never saved is refused, as GDI does, so the reader's own states stay untouched.
    const int32_t back = level < 0 ? (level < -FDepth ? 0 : -level) : FDepth - level + 1;
    if (level == 0 || back <= 0 || back > FDepth) {
        return;
    }
    FCanvas.RestoreDC(-back);
    FDepth -= back;
    // The restored state brings its own clip back, so the stored rectangle count is out of date.
    ClipChanged();
}

namespace {

enum : uint32_t {
    kSrcCopy = 0x00CC0020u,
    kSrcAnd = 0x008800C6u,
    kSrcPaint = 0x00EE0086u,
    kSrcInvert = 0x00660046u,
    kNotSrcCopy = 0x00330008u,
    kPatCopy = 0x00F00021u,
    kBlackness = 0x00000042u,
    kWhiteness = 0x00FF0062u,
};

// The pixels that leave the target as it is under rop, made transparent: the masks of the
// masked-picture idiom (AND with white, OR and XOR with black) then draw as masks.
std::vector<uint32_t> Masked(const TDib &dib, uint32_t rop) {
    std::vector<uint32_t> out = dib.Pixels;
    // White leaves the target alone under AND, black under OR and XOR.
    const uint32_t keep = rop == kSrcAnd ? 0xFFFFFFu : 0;
    for (uint32_t &px : out) {
        const uint32_t rgb = px & 0xFFFFFFu;
        // Under SRCAND a white pixel becomes 0, fully transparent, and a black one 0xFF000000.
        // NOTSRCCOPY inverts each pixel and keeps it opaque: 0x102030 becomes 0xFFEFDFCF.
        px = rop == kNotSrcCopy ? (0xFF000000u | (~rgb & 0xFFFFFFu))
             : rgb == keep      ? 0
                                : (0xFF000000u | rgb);
    }
    return out;
}

} // namespace

void TMetaPlayer::BlockTransfer(const TRect &dest, const TDib *dib, const TRect &src,
                                uint32_t rop) {
    // Without a bitmap only the pattern, black and white fills draw; other codes need a source and
    // do nothing.
    if (!dib) {
        if (rop == kPatCopy) {
            FCanvas.FillRect(dest);
        } else if (rop == kBlackness || rop == kWhiteness) {
            // The selected brush is put back after the fill, since later records still draw with
            // it.
            TBrush saved = FCanvas.GetBrush();
            FCanvas.GetBrush() = BrushOf(0, rop == kBlackness ? 0 : 0xFFFFFF, 0);
            FCanvas.FillRect(dest);
            FCanvas.GetBrush() = saved;
        }
        return;
    }
    if (rop == kSrcAnd || rop == kSrcPaint || rop == kSrcInvert || rop == kNotSrcCopy) {
        const std::vector<uint32_t> pixels = Masked(*dib, rop);
        TBlendFunction blend;
        // Pixels from Masked are either opaque or wholly 0, so they read the same as premultiplied
        // or straight alpha.
        blend.AlphaFormat = AC_SRC_ALPHA;
        FCanvas.AlphaBlend(dest, {pixels.data(), dib->Width, dib->Height, dib->Width * 4}, src,
                           blend);
        return;
    }
    FCanvas.StretchPixels(dest, dib->View(), src); // SRCCOPY and the rest of the copies
}

// Turns chained cubic Bezier curves into a polyline, 16 segments to a curve. Controls are taken in
// threes and a remainder is dropped: 7 controls give 2 curves and 1 + 32 = 33 points. With no full
// curve the result is the start point alone.
std::vector<TPoint> TMetaPlayer::Flattened(TPoint start, const std::vector<TPoint> &controls) {
    constexpr int kSteps = 16;
    const size_t curves = controls.size() / 3;
    CountPoints(curves * kSteps);
    std::vector<TPoint> out{start};
    out.reserve(1 + curves * kSteps);
    TPoint p0 = start;
    for (size_t c = 0; c < curves; ++c) {
        const TPoint &p1 = controls[3 * c], &p2 = controls[3 * c + 1], &p3 = controls[3 * c + 2];
        for (int i = 1; i <= kSteps; ++i) {
            const double t = double(i) / kSteps, u = 1 - t;
            // The four weights add up to 1; halfway they are 1/8, 3/8, 3/8 and 1/8. At the last
            // step t is exactly 1, so each curve ends on its own end point.
            const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
            out.push_back({Coordinate(a * p0.X + b * p1.X + d * p2.X + e * p3.X),
                           Coordinate(a * p0.Y + b * p1.Y + d * p2.Y + e * p3.Y)});
        }
        p0 = p3;
    }
    return out;
}

} // namespace gfx::detail
