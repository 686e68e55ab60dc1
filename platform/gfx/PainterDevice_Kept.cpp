// The images a file device keeps, so that equal pixels drawn again are written once.
#include "platform/gfx/PainterDevice_p.h"

#include <QImage>

#include <cstring>
#include <list>

namespace gfx {

namespace {

constexpr qsizetype kKeptBytes = qsizetype(64) << 20;

uint64_t HashOfPixels(const QImage &image) {
    uint64_t hash =
        0xCBF29CE484222325ull ^ (uint64_t(image.width()) << 32 | uint32_t(image.height()));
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

} // namespace

struct TKeptImages::TStore {
    struct TKept {
        uint64_t Hash;
        QImage Image;
    };
    std::list<TKept> Images; // the most recently drawn first
    qsizetype Bytes = 0;
};

TKeptImages::TKeptImages() : FStore(std::make_unique<TStore>()) {}

TKeptImages::~TKeptImages() = default;

QImage TKeptImages::Keep(const QImage &view) {
    if (view.sizeInBytes() > kKeptBytes) {
        return view;
    }
    const uint64_t hash = HashOfPixels(view);
    auto &images = FStore->Images;
    for (auto it = images.begin(); it != images.end(); ++it) {
        if (it->Hash == hash && SamePixels(it->Image, view)) {
            images.splice(images.begin(), images, it);
            return images.front().Image;
        }
    }
    images.push_front({hash, view.copy()});
    FStore->Bytes += images.front().Image.sizeInBytes();
    while (FStore->Bytes > kKeptBytes) {
        FStore->Bytes -= images.back().Image.sizeInBytes();
        images.pop_back();
    }
    return images.front().Image;
}

} // namespace gfx
