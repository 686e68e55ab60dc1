// What one drawing (a screen's paint, a page drawn, previewed or printed) may decode of pictures.
#pragma once

#include <cstdint>

namespace gfx {

// The decoding one drawing may do (a screen's paint, a page drawn, previewed or printed): while
// one lives on a thread, the pictures decoded there for drawing read at most its pixels of
// picture data (a picture's width times the rows read of it, what decoding costs however much it
// is reduced); a picture whose decoding would pass that draws the mark of a picture left out (a
// grey cross) instead, and is decoded when a later drawing has room. What a drawing finds
// decoded costs nothing. The outermost on a thread sets the allowance; those inside share it.
// Without one, decoding is bounded only by the decoded-pixel budget.
class TDrawingDecodes {
public:
    TDrawingDecodes();
    ~TDrawingDecodes();
    TDrawingDecodes(const TDrawingDecodes &) = delete;
    TDrawingDecodes &operator=(const TDrawingDecodes &) = delete;
};

// Counts the pictures that did not draw on this thread while it lives, each time one drew its
// mark instead: left out of a drawing that may decode no more (the grey mark), or broken (the red
// one: bytes that do not decode, a metafile its player refuses). A window's paint, the pages of a
// print job, a thumbnail made while drawing: the drawing itself tells nobody, as its caller knows
// whom to tell and when.
class TPicturesNotDrawn {
public:
    TPicturesNotDrawn();
    TPicturesNotDrawn(const TPicturesNotDrawn &) = delete;
    TPicturesNotDrawn &operator=(const TPicturesNotDrawn &) = delete;
    int32_t LeftOut() const;
    int32_t Broken() const;

private:
    int64_t FLeftOut, FBroken;
};

// The pixels one drawing may decode: 2^28 by default (four of the largest pictures, some 0.3 s).
// 0 restores the default.
void SetDrawingDecodesForTesting(int64_t pixels);

} // namespace gfx
