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

#include <algorithm>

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
