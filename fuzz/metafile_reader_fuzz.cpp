// Metafile reader: any bytes as an EMF or WMF; a metafile that loads is played, and its own
// EMF is read back and played again.
#include "fuzz/FuzzTarget.h"
#include "platform/gfx/ImageCodecs.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Metafile.h"

void wbfuzz::FuzzOne(TInput input) {
    // Small pictures only: tiny inputs that claim the largest picture would fill memory
    // instead of exploring the decoders.
    static const bool limited = (gfx::SetMaxPicturePixelsForTesting(1 << 16), true);
    (void)limited;
    gfx::TMetafile metafile;
    metafile.LoadFromMemory(input.data(), input.size());
    gfx::TBitmap canvas(16, 16);
    metafile.Play(canvas.GetCanvas(), gfx::Rect(0, 0, 16, 16));
    const std::vector<uint8_t> again = metafile.EmfBytes();
    gfx::TMetafile reread;
    reread.LoadFromMemory(again.data(), again.size());
    reread.Play(canvas.GetCanvas(), gfx::Rect(0, 0, 16, 16));
}
