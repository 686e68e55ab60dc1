// Picture reader: any bytes as a PNG or BMP picture; a picture that loads is drawn reduced, at
// its own size, and opaque where it is opaque. A run-length BMP is also decoded reduced by a
// factor and for a part (both taken from its last bytes), which must equal its whole picture
// averaged over each block. A BMP picture made PNG (a palette one from its indices, its last byte
// telling whether the alpha is kept) reads back with the pixels its bitmap shows.
#include "fuzz/FuzzTarget.h"
#include "platform/gfx/ImageCodecs.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/OpaquePicture.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Whether the PNG image of the bitmap has the pixels the bitmap shows.
bool PngAgreesWithBitmap(const gfx::TBitmap &bitmap, bool keepAlpha) {
    std::unique_ptr<gfx::TPngImage> png;
    try {
        png = gfx::PngFromPixels(bitmap, keepAlpha);
    } catch (const rtl::Exception &) {
        return true; // refused, not wrong
    }
    // Read back by our own PNG decoder, as a bitmap of the file reads it.
    rtl::TMemoryStream stream;
    png->SaveToStream(stream);
    const uint8_t *memory = stream.GetMemory();
    gfx::TBitmap read;
    read.SetEncoded(
        gfx::TEncodedPicture::Make(std::vector<uint8_t>(memory, memory + stream.GetSize()), "PNG"));
    read.SetPixelFormat(gfx::pf32bit);
    if (read.GetWidth() != bitmap.GetWidth() || read.GetHeight() != bitmap.GetHeight()) {
        return false;
    }
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        const uint32_t *row = bitmap.ScanLine(y);
        const uint32_t *got = std::as_const(read).ScanLine(y);
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            if (got[x] != (keepAlpha ? row[x] : row[x] | 0xFF000000u)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void wbfuzz::FuzzOne(TInput input) {
    // Small pictures only: tiny inputs that claim the largest picture would fill memory
    // instead of exploring the decoders.
    static const bool limited = (gfx::SetMaxPicturePixelsForTesting(1 << 16), true);
    (void)limited;
    gfx::TPicture picture;
    picture.LoadFromMemory(input.data(), input.size());
    gfx::TBitmap canvas(16, 16);
    if (const gfx::TGraphic *graphic = picture.GetGraphic()) {
        graphic->DrawOn(canvas.GetCanvas(), gfx::Rect(0, 0, 16, 16));
        const gfx::TRect own = gfx::Rect(0, 0, std::min(graphic->GetWidth(), 256),
                                         std::min(graphic->GetHeight(), 256));
        gfx::TBitmap whole(own.Right, own.Bottom);
        graphic->DrawOn(whole.GetCanvas(), own);
        gfx::DrawOpaquePicture(whole.GetCanvas(), own, *graphic, true);
    }
    const std::vector<uint8_t> bytes(input.data(), input.data() + input.size());
    const auto *bitmap = dynamic_cast<const gfx::TBitmap *>(picture.GetGraphic());
    if (bitmap && bitmap->GetEncodedBytes() && !bitmap->Empty() &&
        !PngAgreesWithBitmap(*bitmap, (bytes.back() & 1) != 0)) {
        __builtin_trap();
    }
    // A run-length BMP reduced by a factor and for a part chosen by its last bytes.
    if (gfx::codecs::IsRunLengthBmp(bytes) && bytes.size() >= 3 && picture.GetWidth() > 0 &&
        picture.GetHeight() > 0) {
        const uint8_t *last = bytes.data() + bytes.size() - 3;
        const int32_t factor = 1 << (last[0] % 5);
        const int32_t w = (picture.GetWidth() + factor - 1) / factor;
        const int32_t h = (picture.GetHeight() + factor - 1) / factor;
        const int32_t left = last[1] % w, top = last[2] % h;
        const gfx::TRect part = gfx::Rect(left, top, left + 1 + (last[1] >> 4) % (w - left),
                                          top + 1 + (last[2] >> 4) % (h - top));
        if (!gfx::codecs::RunLengthReducedAgreesWithWhole(bytes, factor, part)) {
            __builtin_trap();
        }
    }
}
