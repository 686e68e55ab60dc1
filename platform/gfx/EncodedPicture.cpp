// Encoded pictures decoded on demand, and the cache of what was decoded for drawing, which the
// decoded-pixel budget takes back from the picture drawn least recently.
#include "platform/gfx/EncodedPicture_p.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageCodecs_p.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gfx {

// The copies decoded for drawing, least recently drawn first.
struct TPictureCache {
    static constexpr size_t CopiesOfAPicture = 9; // one of each reduction

    std::mutex Lock;
    std::list<TDecodedCopy> Order;
    uint64_t Drawings = 0;

    static TPictureCache &Get() {
        static TPictureCache *cache = new TPictureCache; // outlives every picture
        return *cache;
    }

    static bool Covers(const TRect &outer, const TRect &inner) {
        return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
               outer.Bottom >= inner.Bottom;
    }

    // A copy of picture reduced by at most factor (exactly factor when exact is set) holding own
    // (in the picture's own pixels), the most reduced of them, marked as drawn last; nullptr
    // when none. The lock is held.
    const TDecodedCopy *Find(const TEncodedPicture &picture, int32_t factor, const TRect &own,
                             bool exact) {
        std::list<TDecodedCopy>::iterator found = Order.end();
        for (const auto it : picture.FCopies) {
            const TRect &p = it->Part;
            const TRect held = IntersectRect(Rect(p.Left * it->Factor, p.Top * it->Factor,
                                                  p.Right * it->Factor, p.Bottom * it->Factor),
                                             Rect(0, 0, picture.FWidth, picture.FHeight));
            if ((exact ? it->Factor == factor : it->Factor <= factor) && Covers(held, own) &&
                (found == Order.end() || it->Factor > found->Factor)) {
                found = it;
            }
        }
        if (found == Order.end()) {
            return nullptr;
        }
        found->Used = ++Drawings;
        Order.splice(Order.end(), Order, found);
        return &*found;
    }

    // Gives the copy's pixels back. The lock is held.
    void Drop(std::list<TDecodedCopy>::iterator copy) {
        auto &copies = copy->Owner->FCopies;
        copies.erase(std::find(copies.begin(), copies.end(), copy));
        Order.erase(copy);
    }

    // Keeps a new copy; past the copies a picture may keep, its least recently drawn one goes,
    // as does one of the same reduction that the new one holds. The lock is held.
    void Add(TDecodedCopy copy) {
        const TEncodedPicture &picture = *copy.Owner;
        for (size_t i = picture.FCopies.size(); i-- > 0;) {
            const auto it = picture.FCopies[i];
            if (it->Factor == copy.Factor && Covers(copy.Part, it->Part)) {
                Drop(it);
            }
        }
        if (picture.FCopies.size() >= CopiesOfAPicture) {
            Drop(*std::min_element(picture.FCopies.begin(), picture.FCopies.end(),
                                   [](auto a, auto b) { return a->Used < b->Used; }));
        }
        copy.Used = ++Drawings;
        picture.FCopies.push_back(Order.insert(Order.end(), std::move(copy)));
    }

    // A share of pixels: when the budget has no room, the copies drawn least recently give
    // theirs back first. Empty when even that leaves no room.
    TDecodedPixels Room(int64_t pixels) {
        TDecodedPixels share = TDecodedPixels::Take(pixels);
        const std::lock_guard<std::mutex> guard(Lock);
        while (!share.Held() && !Order.empty()) {
            Drop(Order.begin());
            share = TDecodedPixels::Take(pixels);
        }
        return share;
    }
};

// The pictures made, by the hash of their bytes, so that equal bytes make one picture.
struct TPictureRegistry {
    std::mutex Lock;
    std::unordered_multimap<uint64_t, std::weak_ptr<const TEncodedPicture>> Pictures;

    static TPictureRegistry &Get() {
        static TPictureRegistry *registry = new TPictureRegistry; // outlives every picture
        return *registry;
    }

    static uint64_t HashOf(const std::vector<uint8_t> &bytes) {
        uint64_t hash = 0xCBF29CE484222325ull ^ bytes.size();
        size_t at = 0;
        for (; at + 8 <= bytes.size(); at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at, 8);
            hash = (hash ^ word) * 0x100000001B3ull;
            hash ^= hash >> 29;
        }
        for (; at < bytes.size(); ++at) {
            hash = (hash ^ bytes[at]) * 0x100000001B3ull;
        }
        return hash;
    }

    // The picture made of equal bytes for the same format asked, if one lives.
    std::shared_ptr<const TEncodedPicture> Find(uint64_t hash, const std::vector<uint8_t> &bytes,
                                                const std::string &format) {
        const std::lock_guard<std::mutex> guard(Lock);
        const auto [first, last] = Pictures.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            std::shared_ptr<const TEncodedPicture> picture = it->second.lock();
            if (picture && picture->FFormatAsked == format && picture->FBytes == bytes) {
                return picture;
            }
        }
        return nullptr;
    }

    void Add(const std::shared_ptr<const TEncodedPicture> &picture) {
        const std::lock_guard<std::mutex> guard(Lock);
        Pictures.emplace(picture->FHash, picture);
    }

    // Called as the picture goes: its entry, and any other whose picture went, is removed.
    void Remove(uint64_t hash) {
        const std::lock_guard<std::mutex> guard(Lock);
        const auto [first, last] = Pictures.equal_range(hash);
        for (auto it = first; it != last;) {
            it = it->second.expired() ? Pictures.erase(it) : std::next(it);
        }
    }
};

namespace {

bool IsIndexed(QImage::Format format) {
    return format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
           format == QImage::Format_MonoLSB;
}

// Qt scales an indexed image through its painter, which reads a pixel's colour at its index in
// the colour table unchecked: an index past a short table (a palette bitmap's) read past the
// table's memory. The table is made whole as Qt's conversions to 32 bits complete it: the
// colours it lacks transparent, a 1-bit picture's black and white.
void CompleteColourTable(QImage &image) {
    QList<QRgb> table = image.colorTable();
    const qsizetype whole = image.format() == QImage::Format_Indexed8 ? 256 : 2;
    if (table.size() >= whole) {
        return;
    }
    if (whole == 2) {
        if (table.isEmpty()) {
            table.push_back(0xFF000000u);
        }
        table.push_back(0xFFFFFFFFu);
    } else {
        table.resize(whole, 0);
    }
    image.setColorTable(table);
}

QImage ReadWithQt(const std::vector<uint8_t> &bytes, const char *format, QSize scaled,
                  const QRect &clip, std::string *formatName, QSize *size) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()),
                                              qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    reader.setAllocationLimit(512);
    reader.setAutoTransform(false);
    if (size) {
        // Qt gives a bitmap whose rows run top first a negative height.
        *size = reader.size();
        size->setHeight(std::abs(size->height()));
        if (formatName) {
            *formatName = reader.format().toLower().toStdString();
        }
        return {};
    }
    // An indexed image is scaled here once its colour table is whole (Qt's reader reads it at
    // its own size anyway), then clipped.
    const bool scaleHere = scaled.isValid() && IsIndexed(reader.imageFormat());
    if (scaled.isValid() && !scaleHere) {
        reader.setScaledSize(scaled);
    }
    if (clip.isValid() && !scaleHere) {
        reader.setScaledClipRect(clip);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return {};
    }
    if (IsIndexed(image.format())) {
        CompleteColourTable(image);
    }
    if (scaleHere) {
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (clip.isValid()) {
            image = image.copy(clip);
        }
    }
    if (scaled.isValid() && !clip.isValid() && image.size() != scaled) {
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return std::move(image).convertToFormat(QImage::Format_ARGB32);
}

uint32_t HeaderBE32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The size a PNG file's header chunk gives when the chunk is whole and its values are a PNG's
// (its checksum not asked); an invalid size when not.
QSize PngHeaderSize(const std::vector<uint8_t> &bytes) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const uint8_t *p = bytes.data();
    if (bytes.size() < 33 || std::memcmp(p, signature, 8) != 0 || HeaderBE32(p + 8) != 13 ||
        std::memcmp(p + 12, "IHDR", 4) != 0) {
        return {};
    }
    const uint32_t width = HeaderBE32(p + 16), height = HeaderBE32(p + 20);
    const uint8_t depth = p[24], colour = p[25];
    const bool grey =
        colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16);
    const bool palette = colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8);
    const bool other = (colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16);
    if (!(grey || palette || other) || width == 0 || height == 0 || width > INT_MAX ||
        height > INT_MAX || p[26] != 0 || p[27] != 0 || p[28] > 1) {
        return {};
    }
    return QSize(int(width), int(height));
}

// Whether the PNG file ends inside its image data: the first chunk that runs past the end of
// the bytes is an IDAT chunk (a chunk claiming more than any file holds is no cut file).
bool CutInsideItsData(const std::vector<uint8_t> &bytes) {
    for (size_t at = 8; bytes.size() - at >= 8;) {
        const uint32_t length = HeaderBE32(bytes.data() + at);
        if (length > bytes.size() - at - 8 || bytes.size() - at - 8 - length < 4) {
            return std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0;
        }
        at += size_t(length) + 12;
    }
    return false;
}

// Whether the pixels of a PNG file are all opaque: a colour type without alpha (grey, colour or
// a palette) and no transparency chunk.
bool PngPixelsOpaque(const std::vector<uint8_t> &bytes) {
    if (!PngHeaderSize(bytes).isValid() || bytes[25] == 4 || bytes[25] == 6) {
        return false;
    }
    for (size_t at = 8; bytes.size() - at >= 8;) {
        if (std::memcmp(bytes.data() + at + 4, "tRNS", 4) == 0) {
            return false;
        }
        const uint32_t length = HeaderBE32(bytes.data() + at);
        if (length > bytes.size() - at - 8 || bytes.size() - at - 8 - length < 4) {
            break;
        }
        at += size_t(length) + 12;
    }
    return true;
}

bool MayBePng(const std::string &asked) {
    return asked.empty() || QByteArray::fromStdString(asked).toLower() == "png";
}

int64_t Reduced(int64_t side, int32_t factor) {
    return (side + factor - 1) / factor;
}

} // namespace

std::shared_ptr<const TEncodedPicture> TEncodedPicture::Make(std::vector<uint8_t> bytes,
                                                             const char *format) {
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) {
        throw rtl::Exception(bytes.empty() ? u"Файл пуст" : u"Файл слишком велик для рисунка");
    }
    TPictureRegistry &registry = TPictureRegistry::Get();
    const uint64_t hash = TPictureRegistry::HashOf(bytes);
    const std::string asked = format ? format : "";
    if (auto made = registry.Find(hash, bytes, asked)) {
        if (!codecs::PixelsFitData(made->FWidth, made->FHeight, made->FBytes.size())) {
            throw rtl::Exception(codecs::TooLargeReason());
        }
        return made;
    }
    std::vector<uint8_t> clean;
    const rtl::UnicodeString unsafe = codecs::CheckPng(bytes, clean);
    std::shared_ptr<TEncodedPicture> picture(new TEncodedPicture);
    picture->FBytes = std::move(bytes);
    picture->FFormatAsked = asked;
    picture->FHash = hash;
    QSize size;
    if (unsafe.empty()) {
        ReadWithQt(clean.empty() ? picture->FBytes : clean, format, {}, {}, &picture->FFormat,
                   &size);
    }
    if (!size.isValid() || size.isEmpty() || picture->FFormat.empty()) {
        // A PNG whose header gives its size but whose chunks are damaged (a checksum, the file
        // cut short) is kept with its bytes, so a save loses nothing, and draws the broken
        // mark; it is never decoded. Refused, the document lost it.
        const bool damaged = unsafe.empty() || CutInsideItsData(picture->FBytes);
        size = damaged && MayBePng(asked) ? PngHeaderSize(picture->FBytes) : QSize();
        if (!size.isValid()) {
            throw rtl::Exception(unsafe.empty() ? codecs::BrokenReason() : unsafe);
        }
        picture->FFormat = "png";
        picture->FBroken = true;
    }
    if (!codecs::PixelsFitData(size.width(), size.height(), picture->FBytes.size())) {
        throw rtl::Exception(codecs::TooLargeReason());
    }
    picture->FWidth = size.width();
    picture->FHeight = size.height();
    picture->FOpaque = picture->FFormat == "jpeg" ||
                       (picture->FFormat == "png" && PngPixelsOpaque(picture->FBytes));
    registry.Add(picture);
    return picture;
}

TEncodedPicture::~TEncodedPicture() {
    if (FHash != 0) {
        TPictureRegistry::Get().Remove(FHash);
    }
    TPictureCache &cache = TPictureCache::Get();
    const std::lock_guard<std::mutex> guard(cache.Lock);
    while (!FCopies.empty()) {
        cache.Drop(FCopies.back());
    }
}

QImage TEncodedPicture::DecodeReduced(int32_t factor, const TRect *part, rtl::UnicodeString &reason,
                                      bool *opaque) const {
    std::vector<uint8_t> clean;
    codecs::CheckPng(FBytes, clean);
    if (!clean.empty()) {
        return codecs::DecodePngReduced(clean, factor, part, reason, opaque);
    }
    if (codecs::IsRunLengthBmp(FBytes)) {
        if (opaque) {
            *opaque = true;
        }
        return codecs::DecodeBmpRleReduced(FBytes, factor, part, reason);
    }
    if (opaque) {
        *opaque = FOpaque;
    }
    const QSize reduced(int(Reduced(FWidth, factor)), int(Reduced(FHeight, factor)));
    const QRect clip = part ? QRect(part->Left, part->Top, part->Width(), part->Height()) : QRect();
    std::vector<uint8_t> whole;
    if (!codecs::MakeBmpWhole(FBytes, whole)) {
        reason = codecs::BrokenReason();
        return {};
    }
    QImage image = ReadWithQt(whole.empty() ? FBytes : whole, FFormat.c_str(),
                              factor > 1 ? reduced : QSize(), clip, nullptr, nullptr);
    // A header that says another size than the data gives is broken.
    if (image.isNull() || image.size() != (part ? clip.size() : reduced)) {
        reason = codecs::BrokenReason();
        image = QImage();
    }
    return image;
}

namespace {

struct TSizeOfDrawing {
    int64_t Width, Height;
};

// What of a picture of width x height a drawing of drawn (its grid of device pixels) shows
// (shown), in the picture's own pixels.
TRect ShownOfOwn(int64_t width, int64_t height, TSizeOfDrawing drawn, const TRect &shown) {
    const auto at = [](int64_t v, int64_t own, int64_t grid, bool up) {
        const int64_t scaled = up ? (v * own + grid - 1) / grid : v * own / grid;
        return int32_t(std::clamp<int64_t>(scaled, 0, own));
    };
    return Rect(
        at(shown.Left, width, drawn.Width, false), at(shown.Top, height, drawn.Height, false),
        at(shown.Right, width, drawn.Width, true), at(shown.Bottom, height, drawn.Height, true));
}

// The part of the picture reduced by factor to decode for own (the pixels shown, in its own
// pixels): all of it, unless what is shown is a small part of a large picture; then that part
// grown by its size on every side, so that scrolling a little finds it decoded.
TRect PartToDecode(int64_t width, int64_t height, int32_t factor, const TRect &own) {
    const auto reduced = [factor](int64_t v) { return int32_t((v + factor - 1) / factor); };
    const TRect whole = Rect(0, 0, reduced(width), reduced(height));
    const TRect shown =
        Rect(own.Left / factor, own.Top / factor, reduced(own.Right), reduced(own.Bottom));
    const int64_t all = int64_t(whole.Width()) * whole.Height();
    if (all <= (int64_t(1) << 20) || int64_t(shown.Width()) * shown.Height() * 16 > all) {
        return whole;
    }
    return IntersectRect(Rect(shown.Left - shown.Width(), shown.Top - shown.Height(),
                              shown.Right + shown.Width(), shown.Bottom + shown.Height()),
                         whole);
}

// A quarter of the decoded-pixel budget's default.
constexpr int64_t MostPixelsOfABand = int64_t(1) << 24;

// Decoding reads the rows above the part whole anyway: the part's columns from the top to the
// bottom, kept, let a picture scrolled through be decoded once rather than every other screen,
// each time from its top. The part itself when it is whole.
TRect BandToDecode(int64_t height, int32_t factor, const TRect &part) {
    return Rect(part.Left, 0, part.Right, int32_t((height + factor - 1) / factor));
}

TRect ReducedFrame(int64_t width, int64_t height, int32_t factor, const TRect &part) {
    return Rect(-part.Left, -part.Top, int32_t(Reduced(width, factor)) - part.Left,
                int32_t(Reduced(height, factor)) - part.Top);
}

} // namespace

QImage TEncodedPicture::ForDrawing(int64_t width, int64_t height, const TRect &shown, TRect &frame,
                                   bool &leftOut, bool exact, bool *opaque) const {
    width = std::clamp<int64_t>(width, 1, FWidth);
    height = std::clamp<int64_t>(height, 1, FHeight);
    int32_t factor = 1;
    while (factor < 256 && Reduced(FWidth, factor * 2) >= width &&
           Reduced(FHeight, factor * 2) >= height) {
        factor *= 2;
    }
    const TRect own = ShownOfOwn(FWidth, FHeight, {width, height}, shown);
    TPictureCache &cache = TPictureCache::Get();
    {
        const std::lock_guard<std::mutex> guard(cache.Lock);
        if (FBroken) {
            return {};
        }
        if (const TDecodedCopy *copy = cache.Find(*this, factor, own, exact)) {
            frame = ReducedFrame(FWidth, FHeight, copy->Factor, copy->Part);
            if (opaque) {
                *opaque = copy->Opaque;
            }
            return *copy->Image;
        }
    }
    TDecodedPixels share;
    TRect part;
    for (;; factor *= 2) {
        part = PartToDecode(FWidth, FHeight, factor, own);
        // The band only where it leaves most of the default budget to other pictures.
        const TRect band = BandToDecode(FHeight, factor, part);
        const int64_t bandPixels = int64_t(band.Width()) * band.Height();
        if (band != part && bandPixels <= MostPixelsOfABand) {
            share = cache.Room(bandPixels);
            if (share.Held()) {
                part = band;
                break;
            }
        }
        share = cache.Room(int64_t(part.Width()) * part.Height());
        if (share.Held() || factor >= 256) {
            break;
        }
    }
    // Decoding reads the rows down to the part's last, each whole, however reduced.
    const int64_t rows = std::min<int64_t>(FHeight, int64_t(part.Bottom) * factor);
    if (!codecs::TakeDrawingDecodes(int64_t(FWidth) * rows)) {
        leftOut = true;
        return {};
    }
    rtl::UnicodeString reason;
    bool allOpaque = false;
    QImage image = DecodeReduced(factor, &part, reason, &allOpaque);
    const std::lock_guard<std::mutex> guard(cache.Lock);
    if (image.isNull()) {
        FBroken = true;
        return {};
    }
    if (opaque) {
        *opaque = allOpaque;
    }
    if (share.Held()) {
        cache.Add({this, std::make_shared<const QImage>(image), factor, part, std::move(share),
                   allOpaque});
    }
    frame = ReducedFrame(FWidth, FHeight, factor, part);
    return image;
}

QImage TEncodedPicture::DecodeFull(TDecodedPixels &share) const {
    share = TDecodedPixels::Force(int64_t(FWidth) * FHeight);
    rtl::UnicodeString reason;
    QImage image = DecodeReduced(1, nullptr, reason);
    if (image.isNull()) {
        share = TDecodedPixels();
        throw rtl::Exception(reason);
    }
    return image;
}

namespace {

// The mark of a picture that is not drawn: a frame and cross of lines on paper, 32 x 32.
std::vector<uint32_t> MarkOf(uint32_t paper, uint32_t lines) {
    constexpr int32_t n = 32;
    std::vector<uint32_t> mark(size_t(n) * n, paper);
    for (int32_t i = 0; i < n; ++i) {
        for (const size_t at : {size_t(i), size_t(n - 1) * n + size_t(i), size_t(i) * n,
                                size_t(i) * n + size_t(n - 1), size_t(i) * n + size_t(i),
                                size_t(i) * n + size_t(n - 1 - i)}) {
            mark[at] = lines;
        }
    }
    return mark;
}

} // namespace

void DrawBrokenMark(TCanvas &canvas, const TRect &dest) {
    codecs::NoteMarkDrawn(false);
    static const std::vector<uint32_t> mark = MarkOf(0xFFFFFFFFu, 0xFFFF0000u);
    canvas.DrawPixels32(dest, mark.data(), 32, 32, 32 * 4, Rect(0, 0, 32, 32));
}

void DrawLeftOutMark(TCanvas &canvas, const TRect &dest) {
    codecs::NoteMarkDrawn(true);
    static const std::vector<uint32_t> mark = MarkOf(0xFFE0E0E0u, 0xFF808080u);
    canvas.DrawPixels32(dest, mark.data(), 32, 32, 32 * 4, Rect(0, 0, 32, 32));
}

namespace {

// The picture decoded for dest of canvas, frame the whole reduced picture in its pixels; a null
// image when the canvas shows nothing of dest, or when the mark of a picture not drawn was drawn
// in its place.
QImage DecodedFor(TCanvas &canvas, const TRect &dest, const TEncodedPicture &picture, TRect &frame,
                  bool exact, bool *opaque = nullptr) {
    if (dest.IsEmpty()) {
        return {};
    }
    const TAffine &m = canvas.GetLogicalToDevice();
    const double scaleX = std::hypot(m.M11, m.M12), scaleY = std::hypot(m.M21, m.M22);
    const auto device = [](double length) {
        return int64_t(std::clamp(std::ceil(std::abs(length)), 1.0, 1e9));
    };
    const int64_t left = dest.Left, top = dest.Top;
    const int64_t destWidth = int64_t(dest.Right) - left, destHeight = int64_t(dest.Bottom) - top;
    const int64_t width = device(double(destWidth) * scaleX);
    const int64_t height = device(double(destHeight) * scaleY);
    // What the canvas can show of dest, in the grid of the device pixels drawn; a recording
    // keeps all of it.
    TRect shown = Rect(0, 0, int32_t(width), int32_t(height));
    if (!dynamic_cast<const TMetafileCanvas *>(&canvas)) {
        const TRect visible = IntersectRect(dest, canvas.GetClipRect());
        if (visible.IsEmpty()) {
            return {};
        }
        const auto at = [](int64_t v, int64_t grid, int64_t length) {
            return int32_t(v * grid / length);
        };
        shown = Rect(at(visible.Left - left, width, destWidth),
                     at(visible.Top - top, height, destHeight),
                     at(visible.Right - left, width, destWidth) + 1,
                     at(visible.Bottom - top, height, destHeight) + 1);
    }
    bool leftOut = false;
    QImage image = picture.ForDrawing(width, height, shown, frame, leftOut, exact, opaque);
    if (image.isNull()) {
        (leftOut ? DrawLeftOutMark : DrawBrokenMark)(canvas, dest);
    }
    return image;
}

TPixels32 PixelsOfCopy(const QImage &image) {
    return {reinterpret_cast<const uint32_t *>(image.constBits()), image.width(), image.height(),
            int32_t(image.bytesPerLine())};
}

} // namespace

void DrawEncoded(TCanvas &canvas, const TRect &dest, const TEncodedPicture &picture, bool blend) {
    if (!blend) {
        DrawEncodedOpaque(canvas, dest, picture, false, false);
        return;
    }
    TRect frame;
    const QImage image = DecodedFor(canvas, dest, picture, frame, false);
    if (!image.isNull()) {
        TBlendFunction function;
        function.AlphaFormat = AC_SRC_ALPHA;
        canvas.AlphaBlend(dest, PixelsOfCopy(image), frame, function, true);
    }
}

void DrawEncodedOpaque(TCanvas &canvas, const TRect &dest, const TEncodedPicture &picture,
                       bool smooth, bool exact) {
    TRect frame;
    const QImage image = DecodedFor(canvas, dest, picture, frame, exact);
    if (!image.isNull()) {
        canvas.StretchPixels(dest, PixelsOfCopy(image), frame, smooth);
    }
}

bool DrawEncodedIfOpaque(TCanvas &canvas, const TRect &dest, const TEncodedPicture &picture,
                         bool smooth) {
    TRect frame;
    bool opaque = false;
    const QImage image = DecodedFor(canvas, dest, picture, frame, true, &opaque);
    if (image.isNull()) {
        return true;
    }
    if (opaque) {
        canvas.StretchPixels(dest, PixelsOfCopy(image), frame, smooth);
    }
    return opaque;
}

namespace codecs {

TDecodedPixels TakeDecodedPixels(int64_t pixels) {
    return TPictureCache::Get().Room(pixels);
}

QImage DecodedCopyAt(const uint32_t *bits, int32_t width, int32_t height, int32_t strideBytes) {
    TPictureCache &cache = TPictureCache::Get();
    const std::lock_guard<std::mutex> guard(cache.Lock);
    for (const TDecodedCopy &copy : cache.Order) {
        const QImage &image = *copy.Image;
        if (image.constBits() == reinterpret_cast<const uchar *>(bits) && image.width() == width &&
            image.height() == height && image.bytesPerLine() == strideBytes) {
            return image;
        }
    }
    return {};
}

} // namespace codecs

} // namespace gfx
