// Encoded pictures decoded on demand, and the cache of what was decoded for drawing, which the
// decoded-pixel budget takes back from the picture drawn least recently.
#include "platform/gfx/EncodedPicture_p.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImageCodecs_p.h"
#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace gfx {

// The pictures holding decoded pixels for drawing, least recently drawn first.
struct TPictureCache {
    std::mutex Lock;
    std::list<const TEncodedPicture *> Order;

    static TPictureCache &Get() {
        static TPictureCache *cache = new TPictureCache; // outlives every picture
        return *cache;
    }

    // Marks picture as the one drawn last; the lock is held.
    void Touch(const TEncodedPicture &picture) {
        if (picture.FListed) {
            Order.splice(Order.end(), Order, picture.FPlace);
        } else {
            picture.FPlace = Order.insert(Order.end(), &picture);
            picture.FListed = true;
        }
    }

    // A share of pixels: when the budget has no room, the pictures drawn least recently (other
    // than keep, which may be null) give theirs back first. Empty when even that leaves no room.
    TDecodedPixels Room(int64_t pixels, const TEncodedPicture *keep) {
        TDecodedPixels share = TDecodedPixels::Take(pixels);
        const std::lock_guard<std::mutex> guard(Lock);
        for (auto it = Order.begin(); !share.Held() && it != Order.end();) {
            const TEncodedPicture *picture = *it++;
            if (picture != keep && picture->FCachedShare.Held()) {
                picture->DropCacheLocked();
                share = TDecodedPixels::Take(pixels);
            }
        }
        return share;
    }
};

namespace {

QImage ReadWithQt(const std::vector<uint8_t> &bytes, const char *format, QSize scaled,
                  std::string *formatName, QSize *size) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()),
                                              qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    reader.setAllocationLimit(512);
    reader.setAutoTransform(false);
    if (size) {
        *size = reader.size();
        if (formatName) {
            *formatName = reader.format().toLower().toStdString();
        }
        return {};
    }
    if (scaled.isValid()) {
        reader.setScaledSize(scaled);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        return {};
    }
    if (scaled.isValid() && image.size() != scaled) {
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return std::move(image).convertToFormat(QImage::Format_ARGB32);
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
    std::vector<uint8_t> clean;
    const rtl::UnicodeString unsafe = codecs::CheckPng(bytes, clean);
    if (!unsafe.empty()) {
        throw rtl::Exception(unsafe);
    }
    std::shared_ptr<TEncodedPicture> picture(new TEncodedPicture);
    picture->FBytes = std::move(bytes);
    QSize size;
    ReadWithQt(clean.empty() ? picture->FBytes : clean, format, {}, &picture->FFormat, &size);
    if (!size.isValid() || size.isEmpty() || picture->FFormat.empty()) {
        throw rtl::Exception(codecs::BrokenReason());
    }
    if (!codecs::PixelsFitData(size.width(), size.height(), picture->FBytes.size())) {
        throw rtl::Exception(codecs::TooLargeReason());
    }
    picture->FWidth = size.width();
    picture->FHeight = size.height();
    return picture;
}

TEncodedPicture::~TEncodedPicture() {
    TPictureCache &cache = TPictureCache::Get();
    const std::lock_guard<std::mutex> guard(cache.Lock);
    if (FListed) {
        cache.Order.erase(FPlace);
    }
}

void TEncodedPicture::DropCacheLocked() const {
    FCached.reset();
    FCachedShare = TDecodedPixels();
}

QImage TEncodedPicture::DecodeReduced(int32_t factor, rtl::UnicodeString &reason) const {
    std::vector<uint8_t> clean;
    codecs::CheckPng(FBytes, clean);
    if (!clean.empty()) {
        return codecs::DecodePngReduced(clean, factor, reason);
    }
    const QSize scaled =
        factor > 1 ? QSize(int(Reduced(FWidth, factor)), int(Reduced(FHeight, factor))) : QSize();
    QImage image = ReadWithQt(FBytes, FFormat.c_str(), scaled, nullptr, nullptr);
    if (image.isNull()) {
        reason = codecs::BrokenReason();
    } else if (factor == 1 && (image.width() != FWidth || image.height() != FHeight)) {
        reason = codecs::BrokenReason(); // a header that says another size than the data
        image = QImage();
    }
    return image;
}

QImage TEncodedPicture::ForDrawing(int64_t width, int64_t height) const {
    width = std::clamp<int64_t>(width, 1, FWidth);
    height = std::clamp<int64_t>(height, 1, FHeight);
    int32_t factor = 1;
    while (factor < 256 && Reduced(FWidth, factor * 2) >= width &&
           Reduced(FHeight, factor * 2) >= height) {
        factor *= 2;
    }
    TPictureCache &cache = TPictureCache::Get();
    {
        const std::lock_guard<std::mutex> guard(cache.Lock);
        if (FBroken) {
            return {};
        }
        if (FCached && FCached->width() >= Reduced(FWidth, factor) &&
            FCached->height() >= Reduced(FHeight, factor)) {
            cache.Touch(*this);
            return *FCached;
        }
    }
    TDecodedPixels share;
    for (;; factor *= 2) {
        share = cache.Room(Reduced(FWidth, factor) * Reduced(FHeight, factor), this);
        if (share.Held() || factor >= 256) {
            break;
        }
    }
    rtl::UnicodeString reason;
    QImage image = DecodeReduced(factor, reason);
    const std::lock_guard<std::mutex> guard(cache.Lock);
    if (image.isNull()) {
        FBroken = true;
        return {};
    }
    if (share.Held() && (!FCached || FCached->width() < image.width())) {
        FCached = std::make_shared<const QImage>(image);
        FCachedShare = std::move(share);
        cache.Touch(*this);
    }
    return image;
}

QImage TEncodedPicture::DecodeFull(TDecodedPixels &share) const {
    share = TDecodedPixels::Force(int64_t(FWidth) * FHeight);
    rtl::UnicodeString reason;
    QImage image = DecodeReduced(1, reason);
    if (image.isNull()) {
        share = TDecodedPixels();
        throw rtl::Exception(reason);
    }
    return image;
}

namespace {

// The mark of a picture that does not decode: a red frame and cross on white, 32 x 32.
std::vector<uint32_t> BrokenMark() {
    constexpr int32_t n = 32;
    std::vector<uint32_t> mark(size_t(n) * n, 0xFFFFFFFFu);
    for (int32_t i = 0; i < n; ++i) {
        for (const size_t at : {size_t(i), size_t(n - 1) * n + size_t(i), size_t(i) * n,
                                size_t(i) * n + size_t(n - 1), size_t(i) * n + size_t(i),
                                size_t(i) * n + size_t(n - 1 - i)}) {
            mark[at] = 0xFFFF0000u;
        }
    }
    return mark;
}

} // namespace

void DrawBrokenMark(TCanvas &canvas, const TRect &dest) {
    static const std::vector<uint32_t> mark = BrokenMark();
    canvas.DrawPixels32(dest, mark.data(), 32, 32, 32 * 4, Rect(0, 0, 32, 32));
}

void DrawEncoded(TCanvas &canvas, const TRect &dest, const TEncodedPicture &picture, bool blend) {
    if (dest.IsEmpty()) {
        return;
    }
    const TAffine &m = canvas.GetLogicalToDevice();
    const double scaleX = std::hypot(m.M11, m.M12), scaleY = std::hypot(m.M21, m.M22);
    const auto device = [](double length) {
        return int64_t(std::clamp(std::ceil(std::abs(length)), 1.0, 1e9));
    };
    const QImage image =
        picture.ForDrawing(device(dest.Width() * scaleX), device(dest.Height() * scaleY));
    if (image.isNull()) {
        DrawBrokenMark(canvas, dest);
        return;
    }
    const TPixels32 pixels{reinterpret_cast<const uint32_t *>(image.constBits()), image.width(),
                           image.height(), int32_t(image.bytesPerLine())};
    const TRect source = Rect(0, 0, image.width(), image.height());
    if (!blend) {
        canvas.DrawPixels32(dest, pixels.Bits, pixels.Width, pixels.Height, pixels.StrideBytes,
                            source);
        return;
    }
    TBlendFunction function;
    function.AlphaFormat = AC_SRC_ALPHA;
    canvas.AlphaBlend(dest, pixels, source, function, true);
}

namespace codecs {

TDecodedPixels TakeDecodedPixels(int64_t pixels) {
    return TPictureCache::Get().Room(pixels, nullptr);
}

} // namespace codecs

} // namespace gfx
