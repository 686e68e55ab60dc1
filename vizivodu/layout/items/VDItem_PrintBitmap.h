// The bitmaps items print through, sized for the output that shows them: a picture goes at the
// printer's (or the preview's) resolution for its printed size, never at its own whole size.
#pragma once

#include "platform/rtl/Types.h"

#include <cstdint>

namespace gfx {
class TBitmap;
class TCanvas;
} // namespace gfx

namespace vizivodu {

class TCustomVDItemInfo;

// The pixels of canvas's device that width x height logical units cover (at least one each way).
rtl::TSize DevicePixelsOf(const gfx::TCanvas &canvas, int64_t width, int64_t height);
// bmp at size, what it showed stretched over it.
void StretchBitmapTo(gfx::TBitmap &bmp, rtl::TSize size);
// The size of the bitmap the whole item prints through (PrintToBitmap) when its image of screen
// pixels covers output pixels of the device: for a raster picture its own size reduced by the
// largest power of two (up to 256) that still gives the output's pixels, so that a picture shown
// at many sizes prints through a few bitmaps, which a PDF file holds once each; the screen size
// for other items.
rtl::TSize PrintBitmapSize(const TCustomVDItemInfo &item, rtl::TSize screen, rtl::TSize output);
// bmp, which holds what lies behind the whole item drawn on canvas at bmp's size in logical units,
// at the size the item prints through there (nothing for a turned document).
void FitPrintBitmap(gfx::TBitmap &bmp, const TCustomVDItemInfo &item, const gfx::TCanvas &canvas,
                    bool turned);
// The whole item printed into r of canvas (device units) with no bitmap, as a bitmap filled by
// PrintToBitmap would print there (PrintBitmapSize's pixels, smoothed under
// PrintBitmapHalftone), when it is a picture whose pixels hide what lies behind it
// (gfx::DrawOpaquePicture): the bitmap would only repeat them, for every occurrence, and a
// picture printed again draws its decoded copy again. False, printing nothing, when the item
// prints through a bitmap.
bool PrintWithoutBitmap(const TCustomVDItemInfo &item, gfx::TCanvas &canvas, const rtl::TRect &r,
                        bool preview);

} // namespace vizivodu
