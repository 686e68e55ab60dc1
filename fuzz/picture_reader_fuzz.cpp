// Picture reader: any bytes as a PNG or BMP picture; a picture that loads is drawn reduced, at
// its own size, and opaque where it is opaque. A run-length BMP is also decoded reduced by a
// factor and for a part (both taken from its last bytes), which must equal its whole picture
// averaged over each block.
#include "fuzz/FuzzTarget.h"
#include "platform/gfx/ImageCodecs.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/OpaquePicture.h"
#include "platform/gfx/Picture.h"

#include <QImage>

#include <algorithm>

namespace {

// The run-length BMP reduced by a factor, in a part, against its whole decode averaged.
void CheckRunLengthReduced(const std::vector<uint8_t> &bytes) {
    rtl::UnicodeString reason;
    const QImage whole = gfx::codecs::DecodeBmpRleReduced(bytes, 1, nullptr, reason);
    if (whole.isNull() || bytes.size() < 3) {
        return;
    }
    const uint8_t *last = bytes.data() + bytes.size() - 3;
    const int32_t factor = 1 << (last[0] % 5);
    const int32_t w = (whole.width() + factor - 1) / factor;
    const int32_t h = (whole.height() + factor - 1) / factor;
    const int32_t left = last[1] % w, top = last[2] % h;
    const gfx::TRect part = gfx::Rect(left, top, left + 1 + (last[1] >> 4) % (w - left),
                                      top + 1 + (last[2] >> 4) % (h - top));
    const QImage image = gfx::codecs::DecodeBmpRleReduced(bytes, factor, &part, reason);
    if (image.width() != part.Width() || image.height() != part.Height()) {
        __builtin_trap();
    }
    for (int32_t y = part.Top; y < part.Bottom; ++y) {
        for (int32_t x = part.Left; x < part.Right; ++x) {
            uint32_t sums[3] = {}, count = 0;
            for (int32_t wy = y * factor; wy < std::min(whole.height(), (y + 1) * factor); ++wy) {
                for (int32_t wx = x * factor; wx < std::min(whole.width(), (x + 1) * factor);
                     ++wx) {
                    const QRgb p = whole.pixel(wx, wy);
                    sums[0] += uint32_t(qBlue(p));
                    sums[1] += uint32_t(qGreen(p));
                    sums[2] += uint32_t(qRed(p));
                    ++count;
                }
            }
            uint32_t want = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                want |= (sums[c] + count / 2) / count << (8 * c);
            }
            if (image.pixel(x - part.Left, y - part.Top) != want) {
                __builtin_trap();
            }
        }
    }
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
    if (gfx::codecs::IsRunLengthBmp(bytes)) {
        CheckRunLengthReduced(bytes);
    }
}
