// The process's budget of decoded picture pixels: a share of it for each picture decoded from
// outside data, held as long as the picture keeps those pixels.
#pragma once

#include <cstdint>

namespace gfx {

// The pixels that decoded pictures may hold together: 2^26 by default, as many as the largest
// single picture may have. Each picture is also limited on its own
// (SetMaxPicturePixelsForTesting), and all pictures share this budget: many small files
// announcing the largest picture would otherwise fill gigabytes. Pictures read from bytes keep
// them and decode when drawn; what they decode for drawing is a cache that the budget takes back
// from the picture drawn least recently, so it never costs a picture. Pixels decoded in full (a
// bitmap whose pixels are read or changed, an icon) hold their share until they go; a decoder
// that finds no room even past the caches refuses its picture as too large. 0 restores the
// default.
void SetDecodedPixelBudgetForTesting(int64_t pixels);
// The pixels that decoded pictures hold now.
int64_t DecodedPixelsInUse();

// While one lives on a thread, the pictures decoded there are the program's own (its resources):
// they count, but are never refused, so that a document that used up the budget cannot take the
// program's cursors or its picture for pictures that cannot be shown.
class TProgramPictures {
public:
    TProgramPictures();
    ~TProgramPictures();
    TProgramPictures(const TProgramPictures &) = delete;
    TProgramPictures &operator=(const TProgramPictures &) = delete;
};

// A share of the budget, given back when the share is destroyed or replaced. Moves only.
class TDecodedPixels {
public:
    TDecodedPixels() = default;
    // A share of pixels, or an empty one (Held false) when the budget has no room for it (and
    // no TProgramPictures lives on the thread).
    static TDecodedPixels Take(int64_t pixels);
    // A share taken whatever the budget holds: for a copy of pixels that a share counts.
    static TDecodedPixels Force(int64_t pixels);
    TDecodedPixels(TDecodedPixels &&other) noexcept;
    TDecodedPixels &operator=(TDecodedPixels &&other) noexcept;
    TDecodedPixels(const TDecodedPixels &) = delete;
    TDecodedPixels &operator=(const TDecodedPixels &) = delete;
    ~TDecodedPixels();

    bool Held() const { return FPixels > 0; }
    int64_t Pixels() const { return FPixels; }

private:
    explicit TDecodedPixels(int64_t pixels) : FPixels(pixels) {}
    void Release();

    int64_t FPixels = 0;
};

} // namespace gfx
