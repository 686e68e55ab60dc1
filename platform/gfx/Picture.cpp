// TPngImage and TPicture: decoded pictures held for drawing.
#include "platform/gfx/Picture.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/ImageCodecs_p.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/OpaquePicture.h"
#include "platform/gfx/QtBridge_p.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeSave.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstring>
#include <utility>
#include <vector>

namespace gfx {

// Keeps a PNG image as its file's bytes until its pixels are needed, and lets TPicture hold one
// graphic of the kind its data calls for. TPngImage draws from the encoded source while no full
// image exists; ImageOf() decodes one on request, and from then on drawing blends those pixels.
// The source stays beside them, supplying the size and the bytes to save, until SetImage(), an
// assignment or a load replaces it. TPicture picks the class by signature or metafile extension,
// swaps its graphic as a whole and then calls OnChange.
struct TPngImage::Impl {
    // The PNG file the image was loaded from: drawn by decoding it for the size drawn, and
    // written back by a save instead of encoding the image again; none once the image was
    // set otherwise.
    std::shared_ptr<const TEncodedPicture> source;
    // The pixels when set from pixels, or when something asked for all of them.
    QImage image;
    // The image's share of the decoded-pixel budget when it was decoded (or copied from one).
    TDecodedPixels share;

    // A null image beside a source means not decoded yet. When decoding fails, a white picture of
    // the size in the header takes its place; being an image like any other, it also keeps later
    // calls from decoding again. With neither source nor pixels the result is a null image.
    const QImage &Pixels() {
        if (source && image.isNull()) {
            try {
                image = source->DecodeFull(share);
            } catch (const rtl::Exception &) {
                image = QImage(source->Width(), source->Height(), QImage::Format_ARGB32);
                image.fill(Qt::white);
            }
        }
        return image;
    }
};

namespace {

bool IsPng(const uint8_t *data, size_t size) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

// Enhanced metafiles by their header record's signature, Windows metafiles by the placeable
// key or the plain header (type, nine header words, version 1 or 3).
bool IsMetafile(const uint8_t *data, size_t size) {
    // Reads 16 bits, low byte first: D7 CD gives 0xCDD7. It checks no bounds, so each test below
    // compares the size before it reads.
    const auto word = [data](size_t at) { return uint32_t(data[at] | (data[at + 1] << 8)); };
    if (size >= 44 && word(0) == 1 && word(2) == 0 && std::memcmp(data + 40, " EMF", 4) == 0) {
        return true;
    }
    if (size >= 4 && word(0) == 0xCDD7 && word(2) == 0x9AC6) {
        return true;
    }
    return size >= 6 && (word(0) == 1 || word(0) == 2) && word(2) == 9 &&
           (word(4) == 0x0100 || word(4) == 0x0300);
}

bool HasMetafileExtension(const rtl::UnicodeString &fileName) {
    const size_t dot = fileName.find_last_of(u'.');
    // Counts the dot and three letters: "a.emf" has 5 characters and its dot at 1, and 5 - 1 = 4.
    if (dot == rtl::UnicodeString::npos || fileName.size() - dot != 4) {
        return false;
    }
    rtl::UnicodeString ext = fileName.substr(dot + 1);
    for (char16_t &c : ext) {
        c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return ext == u"emf" || ext == u"wmf";
}

} // namespace

struct TPngAccess {
    // Takes a const image yet may decode and store its pixels, since the constness of a unique_ptr
    // does not extend to what it points to.
    static const QImage &Image(const TPngImage &png) { return png.FImpl->Pixels(); }
    // A picture still its bytes, when they rule out transparency.
    static const TEncodedPicture *Opaque(const TPngImage &png) {
        const TPngImage::Impl &impl = *png.FImpl;
        return impl.source && impl.image.isNull() && impl.source->Opaque() ? impl.source.get()
                                                                           : nullptr;
    }
    // A picture still its bytes.
    static const TEncodedPicture *Encoded(const TPngImage &png) {
        const TPngImage::Impl &impl = *png.FImpl;
        return impl.source && impl.image.isNull() ? impl.source.get() : nullptr;
    }
    static void SetImage(TPngImage &png, QImage image) {
        png.FImpl->image = std::move(image);
        // Size and saving prefer the source, so if it stayed they would still answer for the old
        // file.
        png.FImpl->source.reset();
        png.FImpl->share = TDecodedPixels();
    }
};

namespace qt {

const QImage &ImageOf(const TPngImage &png) {
    return TPngAccess::Image(png);
}

void SetImage(TPngImage &png, const QImage &image) {
    // DrawOn() passes the image's memory on as 32-bit words with alpha, so every format is brought
    // to that one here.
    TPngAccess::SetImage(png, image.convertToFormat(QImage::Format_ARGB32));
}

QImage ImageOfGraphic(const TGraphic &graphic) {
    if (graphic.Empty()) {
        return {};
    }
    if (const auto *png = dynamic_cast<const TPngImage *>(&graphic)) {
        return ImageOf(*png);
    }
    TBitmap bitmap;
    bitmap.Assign(graphic);
    const QImage image = ImageOf(bitmap);
    if (bitmap.GetPixelFormat() != pf32bit) {
        // The copy has memory of its own and does not depend on the local bitmap, which ends with
        // this call.
        return image.copy();
    }
    // The same words read with their alpha (a conversion would make them opaque).
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                  QImage::Format_ARGB32)
        .copy();
}

} // namespace qt

TPngImage::TPngImage() : FImpl(std::make_unique<Impl>()) {}
// Delegates to the default constructor because the assignment writes through FImpl, which must
// exist by then.
TPngImage::TPngImage(const TPngImage &other) : TPngImage() {
    *this = other;
}
// A copy counts its pixels as the source does: it may outlive the source.
TPngImage &TPngImage::operator=(const TPngImage &other) {
    if (this != &other) {
        // Neither line duplicates data: QImage shares its pixels until one side writes, and the
        // source is constant behind a shared pointer.
        FImpl->image = other.FImpl->image;
        FImpl->source = other.FImpl->source;
        FImpl->share = TDecodedPixels::Force(other.FImpl->share.Pixels());
    }
    Changed();
    return *this;
}
TPngImage::~TPngImage() = default;

int32_t TPngImage::GetWidth() const {
    // Asking for the size decodes nothing, as the source knows it from the header.
    return FImpl->source ? FImpl->source->Width() : FImpl->image.width();
}

int32_t TPngImage::GetHeight() const {
    return FImpl->source ? FImpl->source->Height() : FImpl->image.height();
}

void TPngImage::DrawOn(TCanvas &canvas, const TRect &dest) const {
    if (FImpl->source && FImpl->image.isNull()) {
        DrawEncoded(canvas, dest, *FImpl->source, true);
        return;
    }
    // Reached without a source or with decoded pixels; an image that was never set draws nothing.
    if (FImpl->image.isNull() || dest.IsEmpty()) {
        return;
    }
    const QImage &img = FImpl->image;
    TBlendFunction blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    canvas.AlphaBlend(dest,
                      {reinterpret_cast<const uint32_t *>(img.constBits()), img.width(),
                       img.height(), int32_t(img.bytesPerLine())},
                      Rect(0, 0, img.width(), img.height()), blend, true);
}

// Returns whether the graphic was drawn by one of the opaque routes. A PNG whose pixels are
// already decoded gives false, as both TPngAccess lookups want it still encoded, and so does a
// graphic of a class not tested here.
bool DrawOpaquePicture(TCanvas &canvas, const TRect &dest, const TGraphic &graphic, bool smooth) {
    if (const auto *jpeg = dynamic_cast<const TJPEGImage *>(&graphic)) {
        return jpeg->DrawOpaque(canvas, dest, smooth);
    }
    if (const auto *bitmap = dynamic_cast<const TBitmap *>(&graphic)) {
        return bitmap->DrawOpaque(canvas, dest, smooth);
    }
    const auto *png = dynamic_cast<const TPngImage *>(&graphic);
    if (const TEncodedPicture *picture = png ? TPngAccess::Opaque(*png) : nullptr) {
        DrawEncodedOpaque(canvas, dest, *picture, smooth, true);
        return true;
    }
    // The bytes alone did not rule out transparency, so the decision passes to
    // DrawEncodedIfOpaque() and its answer is returned.
    const TEncodedPicture *encoded = png ? TPngAccess::Encoded(*png) : nullptr;
    return encoded && DrawEncodedIfOpaque(canvas, dest, *encoded, smooth);
}

void TPngImage::LoadFromFile(const rtl::UnicodeString &fileName) {
    codecs::LoadPictureFile(fileName, [this](const std::vector<uint8_t> &bytes) {
        LoadFromMemory(bytes.data(), bytes.size());
    });
}

// The header is read now; the pixels when the image is drawn.
void TPngImage::LoadFromMemory(const uint8_t *data, size_t size) {
    // Null data becomes an empty vector. If Make() throws, the assignment does not happen and the
    // old source, pixels and share all stay.
    FImpl->source =
        TEncodedPicture::Make(std::vector<uint8_t>(data, data + (data ? size : 0)), "PNG");
    // Pixels left from before would win over the new source in DrawOn() and Pixels().
    FImpl->image = QImage();
    FImpl->share = TDecodedPixels();
    Changed();
}

void TPngImage::LoadFromStream(rtl::TStream &stream) {
    const std::vector<uint8_t> bytes = codecs::ReadRest(stream);
    LoadFromMemory(bytes.data(), bytes.size());
}

void TPngImage::SaveToStream(rtl::TStream &stream) const {
    // The bytes go out as they were loaded, so 16-bit samples and extra chunks, which the decoded
    // pixels lack, survive a save.
    if (FImpl->source && FImpl->source->Bytes().size() <= size_t(INT32_MAX)) {
        const std::vector<uint8_t> &bytes = FImpl->source->Bytes();
        stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // QImage refuses to save a null image, so saving an image that was never set ends in this
    // exception too.
    if (!FImpl->image.save(&buffer, "PNG") || bytes.size() > INT32_MAX) {
        throw rtl::EWriteError(std::string_view("Cannot write the PNG image"));
    }
    stream.WriteBuffer(bytes.constData(), int32_t(bytes.size()));
}

void TPngImage::SaveToFile(const rtl::UnicodeString &fileName) const {
    if (FImpl->source) {
        const std::vector<uint8_t> &bytes = FImpl->source->Bytes();
        rtl::SaveBytesSafely(fileName, bytes.data(), bytes.size());
        return;
    }
    codecs::SavePictureFile(FImpl->image, fileName, "PNG");
}

void TPngImage::AssignTo(TBitmap &bitmap) const {
    // Going through an empty size leaves none of the bitmap's old pixels for the blend below to
    // mix with.
    bitmap.SetSize(0, 0);
    bitmap.SetSize(GetWidth(), GetHeight());
    DrawOn(bitmap.GetCanvas(), Rect(0, 0, GetWidth(), GetHeight()));
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() {
    if (OnChange) {
        OnChange();
    }
}

// The copy keeps the class of a PNG, bitmap or metafile; other graphics are turned into a bitmap.
// It is complete before the old graphic is released, so passing the picture's own graphic works,
// and an exception while copying leaves the picture as it was.
void TPicture::SetGraphic(const TGraphic *graphic) {
    if (!graphic) {
        FGraphic.reset();
    } else if (auto *png = dynamic_cast<const TPngImage *>(graphic)) {
        FGraphic = std::make_unique<TPngImage>(*png);
    } else if (auto *bmp = dynamic_cast<const TBitmap *>(graphic)) {
        FGraphic = std::make_unique<TBitmap>(*bmp);
    } else if (auto *metafile = dynamic_cast<const TMetafile *>(graphic)) {
        FGraphic = std::make_unique<TMetafile>(*metafile);
    } else {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(*graphic);
        FGraphic = std::move(copy);
    }
    // Runs whatever was passed, even when an empty picture is emptied again.
    Changed();
}

void TPicture::LoadFromMemory(const uint8_t *data, size_t size) {
    if (data && IsMetafile(data, size)) {
        // Each branch loads into a local object and moves it in afterwards, so a load that throws
        // keeps the old graphic and does not call OnChange.
        auto metafile = std::make_unique<TMetafile>();
        metafile->LoadFromMemory(data, size);
        FGraphic = std::move(metafile);
    } else if (data && IsPng(data, size)) {
        auto png = std::make_unique<TPngImage>();
        png->LoadFromMemory(data, size);
        FGraphic = std::move(png);
    } else {
        // Data with neither signature, null or empty data included, ends here as a bitmap that is
        // given the encoded bytes, with no format name where the PNG class passes "PNG".
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetEncoded(
            TEncodedPicture::Make(std::vector<uint8_t>(data, data + (data ? size : 0)), nullptr));
        FGraphic = std::move(bmp);
    }
    Changed();
}

void TPicture::LoadFromStream(rtl::TStream &stream) {
    const std::vector<uint8_t> bytes = codecs::ReadRest(stream);
    LoadFromMemory(bytes.data(), bytes.size());
}

void TPicture::LoadFromFile(const rtl::UnicodeString &fileName) {
    if (HasMetafileExtension(fileName)) {
        auto metafile = std::make_unique<TMetafile>();
        metafile->LoadFromFile(fileName);
        FGraphic = std::move(metafile);
        // Needed here because this path bypasses LoadFromMemory(), which reports the change for
        // other files.
        Changed();
        return;
    }
    codecs::LoadPictureFile(fileName, [this](const std::vector<uint8_t> &bytes) {
        LoadFromMemory(bytes.data(), bytes.size());
    });
}

// Each picture ends up owning its own copy; OnChange is not carried over, and this picture's own
// handler is called.
void TPicture::Assign(const TPicture &other) {
    SetGraphic(other.GetGraphic());
}

void TPicture::Clear() {
    SetGraphic(nullptr);
}

} // namespace gfx
