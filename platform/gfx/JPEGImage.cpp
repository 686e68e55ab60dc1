// TJPEGImage: JPEG bytes decoded and encoded by the JPEG codec (libjpeg behind Qt's reader).
#include "platform/gfx/JPEGImage.h"

#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/ImageCodecs_p.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <climits>

namespace gfx {

void TJPEGImage::DrawOn(TCanvas &canvas, const TRect &dest) const {
    FBitmap.DrawOn(canvas, dest);
}

// Returns false with nothing drawn while FPicture is null, as in a new image or one assigned from
// an empty picture.
bool TJPEGImage::DrawOpaque(TCanvas &canvas, const TRect &dest, bool smooth) const {
    if (!FPicture) {
        return false;
    }
    DrawEncodedOpaque(canvas, dest, *FPicture, smooth, true);
    return true;
}

void TJPEGImage::LoadFromStream(rtl::TStream &stream) {
    LoadFromMemory(codecs::ReadRest(stream));
}

// The header is read now; the pixels when the picture is drawn or its bitmap read.
void TJPEGImage::LoadFromMemory(const std::vector<uint8_t> &data) {
    TBitmap decoded;
    std::shared_ptr<const TEncodedPicture> picture;
    // The members are set only after Make has succeeded, so a throw here leaves the old bytes and
    // pixels in place.
    try {
        picture = TEncodedPicture::Make(data, "JPEG");
    } catch (const rtl::Exception &) {
        throw rtl::Exception(std::string_view("JPEG error"));
    }
    decoded.SetEncoded(picture);
    decoded.SetPixelFormat(pf24bit);
    FBitmap = decoded;
    FData = data;
    FPicture = std::move(picture);
    Changed();
}

void TJPEGImage::SaveToStream(rtl::TStream &stream) const {
    // WriteBuffer gets its count as int32_t; a size above 2147483647 would not survive the cast.
    if (FData.size() > size_t(INT32_MAX)) {
        throw rtl::EWriteError(std::string_view("Stream write error"));
    }
    if (!FData.empty()) {
        stream.WriteBuffer(FData.data(), int32_t(FData.size()));
    }
}

// Another TJPEGImage is copied with its bytes, so it is not compressed a second time. Any other
// graphic is turned into a bitmap, encoded at this image's own FQuality and loaded back, so the
// pixels shown are those of the compressed result.
void TJPEGImage::Assign(const TGraphic &source) {
    if (const auto *jpeg = dynamic_cast<const TJPEGImage *>(&source)) {
        FData = jpeg->FData;
        FBitmap = jpeg->FBitmap;
        FPicture = jpeg->FPicture;
        FPixelFormat = jpeg->FPixelFormat;
        FQuality = jpeg->FQuality;
        Changed();
        return;
    }
    TBitmap pixels;
    pixels.Assign(source);
    const std::vector<uint8_t> data = Encode(pixels, FQuality);
    // No bytes come back for a bitmap without width or height. The image then becomes empty here
    // instead of handing empty data to the decoder.
    if (data.empty()) {
        FData.clear();
        FBitmap = TBitmap();
        FPicture.reset();
        Changed();
        return;
    }
    LoadFromMemory(data);
}

std::vector<uint8_t> TJPEGImage::Encode(const TBitmap &bitmap, int quality) {
    if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) {
        return {};
    }
    return codecs::EncodeBitmap(bitmap, "JPEG", quality);
}

} // namespace gfx
