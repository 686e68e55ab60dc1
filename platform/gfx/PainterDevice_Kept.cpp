// The images a file device keeps, so that equal pixels drawn again are written once.
#include "platform/gfx/PainterDevice_p.h"

#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/QtBridge_p.h"

#include <QImage>

#include <cstring>
#include <list>

namespace gfx {

namespace {

// Keeps recently drawn images within a byte budget, so that equal pixels come back as the same
// QImage. Find is the quick way, by the cache key of a decoded picture; when it fails, Keep hashes
// the pixels, compares them with what is stored and adds a copy if none match. Both move a hit to
// the front of the list, and Keep drops images from the back.
constexpr qsizetype kKeptBytes = qsizetype(64) << 20;

uint64_t HashOfPixels(const QImage &image) {
    uint64_t hash =
        0xCBF29CE484222325ull ^ (uint64_t(image.width()) << 32 | uint32_t(image.height()));
    // Covers pixels only, not row padding, and assumes 4 bytes each. A row of 3 pixels is 12
    // bytes: one 8-byte word, then 4 single bytes.
    const size_t rowBytes = size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        size_t x = 0;
        for (; x + 8 <= rowBytes; x += 8) {
            uint64_t word = 0;
            std::memcpy(&word, row + x, 8);
            hash = (hash ^ word) * 0x100000001B3ull;
            hash ^= hash >> 29;
        }
        for (; x < rowBytes; ++x) {
            hash = (hash ^ row[x]) * 0x100000001B3ull;
        }
    }
    return hash;
}

bool SamePixels(const QImage &a, const QImage &b) {
    // The hash leaves out the format, so equal bits with and without alpha are told apart here.
    if (a.size() != b.size() || a.format() != b.format()) {
        return false;
    }
    const size_t rowBytes = size_t(a.width()) * 4;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

// view kept: over the pixels of decoded when view shows them in place (holding the copy, which
// never changes), else a deep copy.
QImage KeptCopyOf(const QImage &view, const QImage &decoded) {
    if (decoded.isNull() || decoded.constBits() != view.constBits()) {
        QImage copy = qt::NewImage32(view.width(), view.height(), view.hasAlphaChannel());
        for (int y = 0; y < view.height() && !copy.isNull(); ++y) {
            std::memcpy(copy.scanLine(y), view.constScanLine(y), size_t(view.width()) * 4);
        }
        return copy;
    }
    // A QImage over foreign memory does not own it, so a heap copy of decoded keeps the shared
    // pixels alive until the cleanup function deletes it.
    auto *held = new QImage(decoded);
    return QImage(
        held->constBits(), held->width(), held->height(), held->bytesPerLine(), view.format(),
        [](void *image) { delete static_cast<QImage *>(image); }, held);
}

} // namespace

struct TKeptImages::TStore {
    struct TKept {
        uint64_t Hash;
        uint64_t Key; // of the decoded copy drawn last as this image (0: none)
        QImage Image;
    };
    std::list<TKept> Images; // the most recently drawn first
    qsizetype Bytes = 0;
};

TKeptImages::TKeptImages() : FStore(std::make_unique<TStore>()) {}

TKeptImages::~TKeptImages() = default;

QImage TKeptImages::Find(const QImage &decoded, bool straight) {
    const auto key = uint64_t(decoded.cacheKey());
    const QImage::Format format = straight ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    auto &images = FStore->Images;
    for (auto it = images.begin(); it != images.end(); ++it) {
        // One decoded copy can be stored twice, with alpha and opaque, so the key alone is not
        // enough.
        if (it->Key == key && it->Image.format() == format) {
            images.splice(images.begin(), images, it);
            return images.front().Image;
        }
    }
    return {};
}

QImage TKeptImages::Keep(const QImage &view, const QImage &decoded) {
    if (view.sizeInBytes() > kKeptBytes) {
        return view;
    }
    const uint64_t key = decoded.isNull() ? 0 : uint64_t(decoded.cacheKey());
    const uint64_t hash = HashOfPixels(view);
    auto &images = FStore->Images;
    for (auto it = images.begin(); it != images.end(); ++it) {
        if (it->Hash == hash && SamePixels(it->Image, view)) {
            // The newest key replaces the old, so the next Find succeeds without hashing; a view
            // without a decoded copy leaves it alone.
            it->Key = key != 0 ? key : it->Key;
            images.splice(images.begin(), images, it);
            return images.front().Image;
        }
    }
    images.push_front({hash, key, KeptCopyOf(view, decoded)});
    FStore->Bytes += images.front().Image.sizeInBytes();
    // With 50 MB stored, adding 20 MB drops the oldest until 64 or less remain. Larger views
    // returned early, so the new image itself stays.
    while (FStore->Bytes > kKeptBytes) {
        FStore->Bytes -= images.back().Image.sizeInBytes();
        images.pop_back();
    }
    return images.front().Image;
}

} // namespace gfx
