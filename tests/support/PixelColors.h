// Colours and pixels as plain 0xBBGGRR numbers, so that tests compare them with EXPECT_EQ and a
// failure prints them readably.
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"

#include <cstdint>

namespace wbtest {

// A colour as 0xBBGGRR, system colours resolved.
inline uint32_t Rgb(gfx::TColor c) {
    return gfx::ColorToRGB(c);
}

// The pixel of the image at (x, y) as 0xBBGGRR.
inline uint32_t PixelRgb(gfx::TBitmap &b, int x, int y) {
    return gfx::ColorToRGB(b.GetCanvas().GetPixel(x, y));
}

// A w x h image filled with one colour, so that drawn pixels stand out from untouched ones.
inline gfx::TBitmap FilledBitmap(int w, int h, gfx::TColor color) {
    gfx::TBitmap b(w, h);
    b.GetCanvas().GetBrush().SetColor(color);
    b.GetCanvas().FillRect(gfx::Rect(0, 0, w, h));
    return b;
}

} // namespace wbtest
