// Picture reader: any bytes as a PNG or BMP picture; a picture that loads is drawn reduced, at
// its own size, and opaque where it is opaque.
#include "fuzz/FuzzTarget.h"
#include "platform/gfx/ImageCodecs.h"

#include "platform/gfx/Bitmap.h"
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
}
