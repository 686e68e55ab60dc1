// TWICImage: any picture Qt's image readers decode (TIFF through the image-formats plugins).
#include "platform/gfx/WICImage.h"

#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/ImageCodecs_p.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <climits>
#include <string>

namespace gfx {

namespace {

TWICImageFormat FormatOfName(const std::string &name) {
    if (name == "bmp") {
        return wifBmp;
    }
    if (name == "png") {
        return wifPng;
    }
    if (name == "jpeg" || name == "jpg") {
        return wifJpeg;
    }
    if (name == "gif") {
        return wifGif;
    }
    if (name == "tiff" || name == "tif") {
        return wifTiff;
    }
    return wifOther;
}

} // namespace

int32_t TWICImage::GetWidth() const {
    return FPicture ? FPicture->Width() : 0;
}

int32_t TWICImage::GetHeight() const {
    return FPicture ? FPicture->Height() : 0;
}

void TWICImage::DrawOn(TCanvas &canvas, const TRect &dest) const {
    if (FPicture) {
        DrawEncoded(canvas, dest, *FPicture, true);
    }
}

void TWICImage::LoadFromStream(rtl::TStream &stream) {
    LoadFromMemory(codecs::ReadRest(stream));
}

// Decoding the whole picture here would hold its pixels (or, past the budget of decoded pixels,
// refuse a valid picture) for a picture that may never be drawn at its full size.
void TWICImage::LoadFromMemory(const std::vector<uint8_t> &data) {
    std::shared_ptr<const TEncodedPicture> picture;
    try {
        picture = TEncodedPicture::Make(data, nullptr);
    } catch (const rtl::Exception &) {
        throw rtl::Exception(std::string_view("Invalid image"));
    }
    FPicture = std::move(picture);
    FFormat = FormatOfName(FPicture->Format());
    Changed();
}

void TWICImage::SaveToStream(rtl::TStream &stream) const {
    if (!FPicture) {
        return;
    }
    const std::vector<uint8_t> &bytes = FPicture->Bytes();
    if (bytes.size() > size_t(INT32_MAX)) {
        throw rtl::EWriteError(std::string_view("Stream write error"));
    }
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

void TWICImage::Assign(const TWICImage &source) {
    FPicture = source.FPicture;
    FFormat = source.FFormat;
    Changed();
}

} // namespace gfx
