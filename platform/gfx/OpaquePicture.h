// Pictures drawn opaque, with nothing made for them: a picture whose pixels let nothing behind
// them show needs no bitmap of what lies behind it (a printer made one for every occurrence).
#pragma once

#include "platform/gfx/Types.h"

namespace gfx {

class TCanvas;
class TGraphic;

// Draws graphic into dest as a bitmap of the pixels dest covers would be drawn there (opaque,
// filtered when smooth is set), when it is a PNG or JPEG picture still its bytes whose header
// rules out transparency, a PNG picture still its bytes whose copy decoded for dest has no
// pixel that is not opaque (a colour or grey picture with an alpha channel it does not use), or
// a bitmap still the picture of its bytes (a BMP file) that is not transparent, which is drawn
// opaque; false, drawing nothing, for any other. It is decoded at the reduction for those pixels
// itself, never drawn from a larger copy decoded before (for the screen), so a printer writes
// each reduction of a picture once, at the resolution for its printed size.
bool DrawOpaquePicture(TCanvas &canvas, const TRect &dest, const TGraphic &graphic, bool smooth);

} // namespace gfx
