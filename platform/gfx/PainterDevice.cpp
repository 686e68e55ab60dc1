// TPainterDevice: device drawing on a QPainter; glyph runs through QRawFont of the same font
// files the font engine measured, so PDF files carry real text.
#include "platform/gfx/PainterDevice_p.h"

#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/FontEngine.h"
#include "platform/gfx/QtBridge_p.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegion>
#include <hb.h>

#include <cmath>
#include <map>
#include <mutex>

namespace gfx {

namespace {

// Turns the device's fills, strokes, glyph runs and images into QPainter calls. Each drawing
// method first asks Ready for the painter, which brings the clip up to date, then sets the state
// it needs and puts the composition mode back or restores the painter, because the same painter
// may serve the next call. FRaster decides how mixes and antialiasing are treated. Glyphs go
// through cached raw fonts or, for faces past the first of a file, HarfBuzz outlines; images may
// pass through FKeptImages, so that repeated pixels reach the painter as one image.
QColor ColorOf(uint32_t bgr, uint8_t alpha = 255) {
    return QColor(GetRValue(bgr), GetGValue(bgr), GetBValue(bgr), alpha);
}

// The painter's composition for a mix; false when nothing is to be drawn.
bool ApplyMix(QPainter &p, TMixMode mix, bool raster) {
    if (mix == TMixMode::Nop) {
        return false;
    }
    if (!raster) {
        // Printers and PDF files cannot read back: inverting mixes are left out there.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // NotCopy needs no reading back, so it is drawn as a plain copy; BrushOf and StrokePath
        // supply the inverted colour for it.
        return mix == TMixMode::Copy || mix == TMixMode::NotCopy;
    }
    switch (mix) {
    case TMixMode::Not:
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    case TMixMode::NotCopy:
        p.setCompositionMode(QPainter::RasterOp_NotSource);
        break;
    case TMixMode::Xor:
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        break;
    default:
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    }
    return true;
}

QBrush BrushOf(const TDeviceBrush &b, bool raster) {
    if (b.Pattern) {
        const QImage pattern(reinterpret_cast<const uchar *>(b.Pattern), b.PatternWidth,
                             b.PatternHeight, b.PatternStride, QImage::Format_ARGB32);
        // The QImage above only borrows the caller's pattern memory; copy() gives the brush pixels
        // of its own.
        return QBrush(pattern.copy());
    }
    // Vector output inverts the colour here, since ApplyMix sets no raster operation there: red
    // 0x0000FF becomes cyan 0xFFFF00. On raster devices the painter inverts, and doing it here too
    // would cancel that out.
    const uint32_t color =
        (!raster && b.Mix == TMixMode::NotCopy) ? (~b.Color & 0xFFFFFF) : b.Color;
    return QBrush(ColorOf(color, b.Alpha));
}

// All figures share one point array, and End is the index after a figure's last point: ends 3 and
// 7 mean points 0 to 2 and 3 to 6. A figure without points is skipped.
QPainterPath PathOf(const TDevicePath &path) {
    QPainterPath qp;
    uint32_t begin = 0;
    for (const TDevicePath::TFigure &f : path.Figures) {
        if (f.End > begin) {
            qp.moveTo(path.Points[begin].X, path.Points[begin].Y);
            for (uint32_t i = begin + 1; i < f.End; ++i) {
                qp.lineTo(path.Points[i].X, path.Points[i].Y);
            }
            if (f.Closed) {
                qp.closeSubpath();
            }
        }
        begin = f.End;
    }
    return qp;
}

// The face as Qt's own font of the same file, so that a PDF embeds it as a font with its
// characters; loaded from the file directly when Qt's font list lacks it (drawn, but not
// embedded: Qt's PDF writer embeds only fonts it knows by file).
QRawFont BaseRawFont(const TFontFace &face) {
    const QString family = qt::ToQString(face.GetFamilyName());
    const QString style = qt::ToQString(face.GetStyleName());
    QFont font(family);
    font.setStyleName(style);
    font.setPixelSize(100);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    QRawFont raw = QRawFont::fromFont(font);
    // Qt silently substitutes another font for a family or style it lacks, and glyph numbers
    // measured on one font mean other characters in another, so both names must match before the
    // result is used.
    if (raw.isValid() && raw.familyName() == family && raw.styleName() == style) {
        return raw;
    }
    return QRawFont(QString::fromStdString(face.GetFileName()), 100, QFont::PreferNoHinting);
}

// Raw fonts per face and pixel size; making a face's first one reads its file.
QRawFont RawFontOf(const TFontFace &face, double pixelSize) {
    qt::EnsureApplication(); // Qt's font engines need the application
    static std::mutex lock;
    // Kept until the process ends: Qt's font engines must not be released after Qt's globals.
    static auto &bases = *new std::map<const TFontFace *, QRawFont>();
    static auto &cache = *new std::map<std::pair<const TFontFace *, int64_t>, QRawFont>();
    // Sizes are rounded to 64ths of a pixel so that nearly equal ones share an entry: 12.3 * 64 =
    // 787.2 gives key 787, drawn at 12.296875.
    const int64_t key = int64_t(std::llround(pixelSize * 64));
    std::lock_guard<std::mutex> guard(lock);
    auto found = cache.find({&face, key});
    if (found != cache.end()) {
        return found->second;
    }
    // Only the sized fonts are dropped when the cache has grown past 256; bases stays, so
    // refilling it does not open the font files again.
    if (cache.size() > 256) {
        cache.clear();
    }
    auto base = bases.find(&face);
    if (base == bases.end()) {
        base = bases.emplace(&face, BaseRawFont(face)).first;
    }
    // A QRawFont shares its data until changed, so resizing this copy leaves the base at its 100
    // pixels.
    QRawFont raw = base->second;
    raw.setPixelSize(key / 64.0);
    cache.emplace(std::make_pair(&face, key), raw);
    return raw;
}

// Outlines from HarfBuzz, for faces QRawFont cannot open (a face past the first of a
// collection file): font units, y upward.
struct TOutline {
    QPainterPath Path;
};

// The callbacks negate y, because font outlines count upward and the painter counts downward. data
// is the TOutline that GlyphOutline passes in.
void MoveTo(hb_draw_funcs_t *, void *data, hb_draw_state_t *, float x, float y, void *) {
    static_cast<TOutline *>(data)->Path.moveTo(x, -y);
}
void LineTo(hb_draw_funcs_t *, void *data, hb_draw_state_t *, float x, float y, void *) {
    static_cast<TOutline *>(data)->Path.lineTo(x, -y);
}
void QuadTo(hb_draw_funcs_t *, void *data, hb_draw_state_t *, float cx, float cy, float x, float y,
            void *) {
    static_cast<TOutline *>(data)->Path.quadTo(cx, -cy, x, -y);
}
void CubicTo(hb_draw_funcs_t *, void *data, hb_draw_state_t *, float c1x, float c1y, float c2x,
             float c2y, float x, float y, void *) {
    static_cast<TOutline *>(data)->Path.cubicTo(c1x, -c1y, c2x, -c2y, x, -y);
}
void Close(hb_draw_funcs_t *, void *data, hb_draw_state_t *, void *) {
    static_cast<TOutline *>(data)->Path.closeSubpath();
}

QPainterPath GlyphOutline(const TFontFace &face, uint32_t glyph) {
    // The callback table is built once, on first use, and made immutable, so later calls share it;
    // what differs between glyphs travels in outline.
    static hb_draw_funcs_t *funcs = [] {
        hb_draw_funcs_t *f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, MoveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, LineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, QuadTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, CubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, Close, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    TOutline outline;
    hb_font_get_glyph_shape(static_cast<hb_font_t *>(face.HbFont()), glyph, funcs, &outline);
    return outline.Path;
}

} // namespace

TPainterDevice::~TPainterDevice() = default;

// Applies a changed clip only when something is drawn, so several SetClip calls in a row cost one
// update. Callers must call this before their own save and setTransform: the clip would otherwise
// be read in the wrong coordinates, and restore would drop it while FClipApplied still said it was
// set.
QPainter *TPainterDevice::Ready() {
    QPainter *p = ActivePainter();
    if (p && !FClipApplied) {
        if (FHasClip) {
            QRegion region;
            std::vector<QRect> rects;
            rects.reserve(FClip.GetRects().size());
            for (const TRect &r : FClip.GetRects()) {
                rects.emplace_back(r.Left, r.Top, r.Width(), r.Height());
            }
            // setRects takes the rectangles as they come and expects them sorted in bands without
            // overlap, so this relies on TRegion keeping them that way.
            region.setRects(rects.data(), int(rects.size()));
            p->setClipRegion(region);
        } else {
            p->setClipping(false);
        }
        FClipApplied = true;
    }
    return p;
}

// Null means no clipping, which differs from an empty region, where nothing shows. The region is
// copied, so the caller's may change or go afterwards.
void TPainterDevice::SetClip(const TRegion *clip) {
    FHasClip = clip != nullptr;
    FClip = clip ? *clip : TRegion();
    FClipApplied = false;
}

void TPainterDevice::FillRects(const std::vector<TRect> &rects, const TDeviceBrush &brush) {
    QPainter *p = Ready();
    if (!p || !ApplyMix(*p, brush.Mix, FRaster)) {
        return;
    }
    // The origin anchors a pattern's tiles, so neighbouring areas filled in separate calls line up
    // when given the same origin.
    p->setBrushOrigin(brush.Origin.X, brush.Origin.Y);
    const QBrush b = BrushOf(brush, FRaster);
    for (const TRect &r : rects) {
        p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), b);
    }
    // Without this a raster operation such as Xor would stay set on the painter for whatever is
    // drawn next.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TPainterDevice::FillPath(const TDevicePath &path, TFillRule rule, const TDeviceBrush &brush) {
    QPainter *p = Ready();
    if (!p || !ApplyMix(*p, brush.Mix, FRaster)) {
        return;
    }
    QPainterPath qp = PathOf(path);
    qp.setFillRule(rule == TFillRule::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    // Raster devices fill whole pixels with hard edges; printers and PDF files get smooth ones.
    p->setRenderHint(QPainter::Antialiasing, !FRaster);
    p->setBrushOrigin(brush.Origin.X, brush.Origin.Y);
    p->fillPath(qp, BrushOf(brush, FRaster));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TPainterDevice::StrokePath(const TDevicePath &path, const TDevicePen &pen) {
    QPainter *p = Ready();
    if (!p || !ApplyMix(*p, pen.Mix, FRaster)) {
        return;
    }
    const uint32_t color =
        (!FRaster && pen.Mix == TMixMode::NotCopy) ? (~pen.Color & 0xFFFFFF) : pen.Color;
    QPen qpen(ColorOf(color), pen.Width);
    qpen.setCapStyle(pen.Cap == TLineCap::Square ? Qt::SquareCap
                     : pen.Cap == TLineCap::Flat ? Qt::FlatCap
                                                 : Qt::RoundCap);
    qpen.setJoinStyle(pen.Join == TLineJoin::Bevel   ? Qt::BevelJoin
                      : pen.Join == TLineJoin::Miter ? Qt::MiterJoin
                                                     : Qt::RoundJoin);
    if (!pen.Dashes.empty()) {
        QList<qreal> dashes;
        for (double d : pen.Dashes) {
            // Qt measures dashes and their offset in pen widths, the device pen in absolute
            // lengths: a dash of 6 with a pen 2 wide becomes 3.
            dashes.append(d / pen.Width);
        }
        qpen.setDashPattern(dashes);
        qpen.setDashOffset(pen.DashOffset / pen.Width);
    }
    p->setRenderHint(QPainter::Antialiasing, !FRaster);
    p->strokePath(PathOf(path), qpen);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TPainterDevice::DrawGlyphs(const TDeviceGlyphRun &run) {
    QPainter *p = Ready();
    if (!p || !run.Face || run.Glyphs.empty()) {
        return;
    }
    const TAffine &f = run.Frame;
    // Qt renders at the device size: the frame's scale goes into the pixel size.
    const double k = std::sqrt(std::abs(f.Determinant()));
    const double pixelSize = run.EmSize * k;
    // Written as !(k > 0) so that NaN is rejected along with a frame that collapses to a line or
    // point; this also keeps the divisions by k below from dividing by zero.
    if (!(k > 0) || pixelSize < 0.25 || pixelSize > 1e5) {
        return;
    }
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Dividing by k leaves only rotation, mirroring, skew and uneven scaling, as the size is
    // already in the font. The offset stays undivided because it is in device units, and true
    // combines this with the transform already on the painter.
    p->setTransform(QTransform(f.M11 / k, f.M12 / k, f.M21 / k, f.M22 / k, f.Dx, f.Dy), true);
    p->setPen(ColorOf(run.Color));
    // Bold is imitated by drawing the glyphs a second time, shifted right by a 32nd of the size
    // but at least one pixel: 2 at 64 pixels, 1 at 20.
    const double bold = run.SyntheticBold ? std::max(1.0, pixelSize / 32) : 0;
    if (run.Face->GetFaceIndex() == 0) {
        QGlyphRun glyphs;
        glyphs.setRawFont(RawFontOf(*run.Face, pixelSize));
        QList<quint32> ids;
        QList<QPointF> positions;
        for (size_t i = 0; i < run.Glyphs.size(); ++i) {
            ids.append(run.Glyphs[i]);
            positions.append(QPointF(run.Positions[i].X * k, run.Positions[i].Y * k));
        }
        glyphs.setGlyphIndexes(ids);
        glyphs.setPositions(positions);
        p->drawGlyphRun(QPointF(0, 0), glyphs);
        if (bold > 0) {
            p->drawGlyphRun(QPointF(bold, 0), glyphs);
        }
    } else {
        p->setRenderHint(QPainter::Antialiasing, true);
        // Scales font units to pixels: at 20 pixels and 2048 units per em, an outline point at
        // 1024 lands at 10.
        const double unit = pixelSize / run.Face->GetMetrics().UnitsPerEm;
        for (size_t i = 0; i < run.Glyphs.size(); ++i) {
            QTransform at;
            at.translate(run.Positions[i].X * k, run.Positions[i].Y * k);
            at.scale(unit, unit);
            const QPainterPath outline = at.map(GlyphOutline(*run.Face, run.Glyphs[i]));
            p->fillPath(outline, ColorOf(run.Color));
            if (bold > 0) {
                p->fillPath(outline.translated(bold, 0), ColorOf(run.Color));
            }
        }
    }
    p->restore();
}

namespace {

// Pixels to show ignoring alpha: in place when all of the part is opaque, else a copy with
// alpha 255 (Qt would carry the byte into targets that keep alpha).
QImage OpaqueView(const TDeviceImage &image, const QRect &part) {
    const auto row = [&](int y) {
        return reinterpret_cast<const uint32_t *>(reinterpret_cast<const uchar *>(image.Bits) +
                                                  ptrdiff_t(y) * image.StrideBytes);
    };
    // ANDing the pixels keeps the top byte at FF only if every pixel in part has alpha 255. part
    // must already lie within the image, as DrawImage ensures.
    uint32_t all = 0xFF000000u;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const uint32_t *r = row(y);
        for (int x = part.left(); x <= part.right(); ++x) {
            all &= r[x];
        }
    }
    QImage view(reinterpret_cast<const uchar *>(image.Bits), image.Width, image.Height,
                image.StrideBytes, QImage::Format_RGB32);
    if ((all & 0xFF000000u) == 0xFF000000u) {
        return view;
    }
    // The copy has the full size of the image, so source coordinates stay the same; outside part
    // it is plain black.
    QImage copy = qt::NewImage32(image.Width, image.Height, false);
    copy.fill(0xFF000000u);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const uint32_t *r = row(y);
        auto *out = reinterpret_cast<uint32_t *>(copy.scanLine(y));
        for (int x = part.left(); x <= part.right(); ++x) {
            out[x] = r[x] | 0xFF000000u;
        }
    }
    return copy;
}

} // namespace

void TPainterDevice::DrawImage(const TDeviceImage &image, const TRectF &src,
                               const TAffine &srcToDevice) {
    QPainter *p = Ready();
    if (!p || src.IsEmpty()) {
        return;
    }
    // Rounds outward to whole pixels, so partly covered ones count: 0.5 to 10.5 takes in pixels 0
    // to 10. The clipping keeps later reads inside the image.
    const QRect part = QRectF(src.Left, src.Top, src.Width(), src.Height()).toAlignedRect() &
                       QRect(0, 0, image.Width, image.Height);
    if (part.isEmpty()) {
        return;
    }
    const bool straight = image.Alpha == TImageAlpha::Straight;
    const bool whole = part == QRect(0, 0, image.Width, image.Height);
    // A picture's decoded copy kept before is neither read nor compared again.
    const QImage decoded =
        FKeptImages && whole
            ? codecs::DecodedCopyAt(image.Bits, image.Width, image.Height, image.StrideBytes)
            : QImage();
    // decoded can be non-null only when FKeptImages is set, so Find is not reached through a null
    // pointer.
    QImage view = decoded.isNull() ? QImage() : FKeptImages->Find(decoded, straight);
    if (view.isNull()) {
        view = straight ? QImage(reinterpret_cast<const uchar *>(image.Bits), image.Width,
                                 image.Height, image.StrideBytes, QImage::Format_ARGB32)
                        : OpaqueView(image, part);
        // Only whole images are kept, since OpaqueView may have blackened everything outside a
        // part.
        if (FKeptImages && whole) {
            view = FKeptImages->Keep(view, decoded);
        }
    }
    const TAffine &a = srcToDevice;
    p->save();
    p->setTransform(QTransform(a.M11, a.M12, a.M21, a.M22, a.Dx, a.Dy), true);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, image.Smooth);
    p->setOpacity(image.ConstantAlpha / 255.0);
    const QRectF from(src.Left, src.Top, src.Width(), src.Height());
    // Source and target are the same rectangle; the transform set above does the moving and
    // scaling.
    p->drawImage(from, view, from);
    p->restore();
}

} // namespace gfx
