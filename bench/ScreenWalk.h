// The screens of a viewer's window painted one by one as a reader scrolls through the document.
#pragma once

#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <cstdint>

namespace wbbench {

// The most screens a screens step paints: a document may be millions of pixels wide or tall
// (a picture at the integer limits, one word of 1 MB on one line).
constexpr int64_t MostScreens = 1000;

// The screens painted and the screens the document has in the window.
struct TScreens {
    int64_t Painted = 0, OfTheDocument = 0;
};

// Paints the window's screens a strip of the window's width at a time, each strip from the top
// down, the first most of them: a word or a picture wider than the window widens the document,
// which then scrolls across as well as down (down first, as one scrolls through a picture, whose
// decoded strip serves every screen below). Positions step by whole screens, at least by one
// scroll unit: the vertical unit grows past the window's height in a tall enough document.
inline TScreens PaintScreens(vizivodu::TViziVodu &viewer, gfx::TBitmap &screen, int64_t most) {
    const int32_t lastRow = std::max(viewer.GetVScrollMax(), 0);
    const int32_t lastColumn = std::max(viewer.GetHScrollMax(), 0);
    const int32_t down = std::max(viewer.GetClientHeight() / viewer.GetVSmallStep(), 1);
    const int32_t across = std::max(viewer.GetClientWidth(), 1);
    const auto count = [](int64_t last, int64_t by) { return 1 + (last + by - 1) / by; };
    TScreens screens;
    screens.OfTheDocument = count(lastRow, down) * count(lastColumn, across);
    for (int64_t column = 0; column < lastColumn + across && screens.Painted < most;
         column += across) {
        viewer.SetHScrollPos(int32_t(std::min<int64_t>(column, lastColumn)));
        for (int64_t row = 0; row < lastRow + down && screens.Painted < most; row += down) {
            viewer.SetVPos(int32_t(std::min<int64_t>(row, lastRow)), true);
            viewer.PaintTo_(screen.GetCanvas(), 0, 0);
            ++screens.Painted;
        }
    }
    return screens;
}

} // namespace wbbench
