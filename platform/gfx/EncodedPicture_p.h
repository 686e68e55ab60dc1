// Internal: a picture's encoded bytes (PNG, JPEG, BMP, GIF ...) with the size their header
// gives, decoded only when pixels are needed, at the size they are needed.
#pragma once

#include "platform/gfx/DecodedPixels.h"
#include "platform/gfx/Types.h"
#include "platform/rtl/System.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class QImage;

namespace gfx {

class TEncodedPicture;

// A copy of a picture decoded for drawing: reduced by Factor, Part of the reduced picture.
struct TDecodedCopy {
    const TEncodedPicture *Owner = nullptr;
    std::shared_ptr<const QImage> Image;
    int32_t Factor = 0;
    TRect Part;
    TDecodedPixels Share;
    bool Opaque = false; // every pixel of the copy is opaque
    uint64_t Used = 0;   // when it was last drawn, in the cache's count of drawings
};

// Immutable bytes and size; what is decoded of them for drawing is a cache that the
// decoded-pixel budget takes back, least recently drawn first, when another picture needs the
// room: it is decoded again from the bytes when drawn again. So a budget bounds the pixels held
// at once and never costs a picture. Shared by the copies of a picture, and by every picture
// made of equal bytes (a picture used again, or at many sizes, is decoded once for each size it
// needs); a few decoded copies of other sizes or parts are kept. Safe across threads.
class TEncodedPicture {
public:
    // The header of bytes read and checked: the format named (nullptr: any the decoders read),
    // a size within the picture limits and, past a million pixels, within what the data can
    // hold. rtl::Exception with the reason in the user's words when refused.
    static std::shared_ptr<const TEncodedPicture> Make(std::vector<uint8_t> bytes,
                                                       const char *format);
    TEncodedPicture(const TEncodedPicture &) = delete;
    TEncodedPicture &operator=(const TEncodedPicture &) = delete;
    ~TEncodedPicture();

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    const std::vector<uint8_t> &Bytes() const { return FBytes; }
    // "png", "jpeg", "bmp", "gif" ... as the decoder names it.
    const std::string &Format() const { return FFormat; }
    // Whether every pixel the picture decodes to is opaque, as its header tells (a JPEG; a PNG
    // without an alpha channel or a transparent colour): drawn, it hides what lies behind.
    bool Opaque() const { return FOpaque; }

    // The picture for drawing width x height device pixels: decoded at its own size reduced by
    // the largest power of two that still gives at least that many (never larger than its own
    // size), in 32-bit ARGB with straight alpha; kept while the budget lets it. A budget with no
    // room even after the other pictures gave theirs back gets a picture reduced further, as a
    // thumbnail. A null image when the data does not decode.
    // shown (in the width x height grid) is what the drawing shows: when that is a small part of
    // a large picture, only the part and what lies around it is decoded (two pictures shown at
    // their own size, each as large as the budget, drove each other out of it at every paint).
    // frame: the whole reduced picture in the image's pixels, the source rectangle to draw.
    // leftOut: set when the picture is not decoded because the drawing under way may decode no
    // more (TDrawingDecodes); the image is null then.
    // exact: a copy of that reduction itself, never a larger one decoded before.
    // opaque: set to whether every pixel of the copy is opaque (nullptr: not asked).
    QImage ForDrawing(int64_t width, int64_t height, const TRect &shown, TRect &frame,
                      bool &leftOut, bool exact, bool *opaque = nullptr) const;
    // The whole picture, with share counting its pixels (taken whatever the budget holds: the
    // caller keeps them). rtl::Exception with the reason when the data does not decode.
    QImage DecodeFull(TDecodedPixels &share) const;

private:
    TEncodedPicture() = default;
    // The picture reduced by factor (a power of two) on each side; a null image and the reason
    // when the data does not decode.
    // part: the pixels wanted of the reduced picture (nullptr: all); opaque: set to whether
    // every pixel decoded is opaque, as far as the decoder tells (nullptr: not asked).
    QImage DecodeReduced(int32_t factor, const TRect *part, rtl::UnicodeString &reason,
                         bool *opaque = nullptr) const;

    std::vector<uint8_t> FBytes;
    std::string FFormat;
    std::string FFormatAsked; // the format Make was given ("" for any)
    uint64_t FHash = 0;       // of the bytes, to find equal ones
    int32_t FWidth = 0, FHeight = 0;
    bool FOpaque = false;

    // The drawing cache, guarded by the cache lock of EncodedPicture.cpp: this picture's copies
    // in the cache's list.
    mutable std::vector<std::list<TDecodedCopy>::iterator> FCopies;
    mutable bool FBroken = false;
    friend struct TPictureCache;
    friend struct TPictureRegistry;
};

class TCanvas;

// Draws the picture into dest of canvas, decoded for the device pixels dest covers: blended by
// its alpha with blend, else opaque (as bitmaps are shown). A picture whose data does not
// decode draws a red cross on white.
void DrawEncoded(TCanvas &canvas, const TRect &dest, const TEncodedPicture &picture, bool blend);
// The same opaque, filtered when smooth is set; decoded at the reduction for dest itself when
// exact is set (a printer writes each reduction once), else drawn from a larger copy decoded
// before where there is one.
void DrawEncodedOpaque(TCanvas &canvas, const TRect &dest, const TEncodedPicture &picture,
                       bool smooth, bool exact);
// The same for a picture whose header allows transparency, when the copy decoded for dest at its
// reduction (the one a printer's bitmap would show) turns out opaque in every pixel; false,
// drawing nothing, when it does not (the copy stays kept for the bitmap drawn instead). A mark
// of a picture not drawn counts as drawn.
bool DrawEncodedIfOpaque(TCanvas &canvas, const TRect &dest, const TEncodedPicture &picture,
                         bool smooth);
// The mark of a picture that cannot be drawn (a red frame and cross on white) over dest, so that
// a broken picture never draws as nothing.
void DrawBrokenMark(TCanvas &canvas, const TRect &dest);
// The mark of a picture left out of a drawing that may decode no more (a grey frame and cross on
// light grey).
void DrawLeftOutMark(TCanvas &canvas, const TRect &dest);

namespace codecs {

// A share of the decoded-pixel budget, the pictures drawn least recently giving back what they
// hold for drawing first when there is no room; empty when even that leaves none (the pixels
// that pictures hold in full, which nothing takes back, fill the budget).
TDecodedPixels TakeDecodedPixels(int64_t pixels);
// Whether the drawing under way on this thread (TDrawingDecodes) may decode pixels of picture
// data, which it then may not decode again; true outside a drawing.
bool TakeDrawingDecodes(int64_t pixels);
// Counts a mark drawn for a picture not drawn, left out or broken (TPicturesNotDrawn).
void NoteMarkDrawn(bool leftOut);

// A PNG file decoded by libpng to 8 bits a channel (16-bit files too, without a 16-bit copy),
// reduced on the fly by factor (a power of two, each output pixel the average of its block,
// colours weighted by alpha), into 32-bit ARGB with straight alpha. A null image and the
// reason when refused. The data must have passed CheckPng.
// part: the output pixels wanted (nullptr: all); rows below it are not read.
// opaque: set to whether every pixel decoded is opaque (nullptr: not asked).
QImage DecodePngReduced(const std::vector<uint8_t> &png, int32_t factor, const TRect *part,
                        rtl::UnicodeString &reason, bool *opaque = nullptr);
// Whether data is a BMP file whose pixels are compressed with RLE8 or RLE4: such a file is
// decoded by DecodeBmpRleReduced alone, never by Qt's reader.
bool IsRunLengthBmp(const std::vector<uint8_t> &data);
// A BMP file compressed with RLE8 or RLE4 decoded from its runs straight into the picture
// reduced by factor (each output pixel the average of its block, as DecodePngReduced gives),
// opaque 32-bit ARGB; a pixel no run gives (a move, a line ended early, the stream's end) is of
// colour 0. Memory is the output's, time the stream's. A null image and the reason when refused.
// part: the output pixels wanted (nullptr: all); the stream is read only as far as its rows.
QImage DecodeBmpRleReduced(const std::vector<uint8_t> &bmp, int32_t factor, const TRect *part,
                           rtl::UnicodeString &reason);
// Output pixel (bx, by) of whole reduced by factor: its block's rounded average, opaque, as the
// reduced decoders give it (the decoders' checks compare with it).
uint32_t BlockAverage(const QImage &whole, int32_t bx, int32_t by, int32_t factor);
// The fuzz target's check of DecodeBmpRleReduced: whether bmp reduced by factor, for part
// clipped to the reduced picture, has the part's size and each pixel its block of the whole
// decode averaged. True for a file whose whole decode is refused.
bool RunLengthReducedAgreesWithWhole(const std::vector<uint8_t> &bmp, int32_t factor,
                                     const TRect &part);
// The copy decoded for drawing whose pixels are bits (its own memory: width x height, rows
// strideBytes apart), while the cache keeps it; a null image for other pixels. A copy never
// changes, so its cache key names its pixels for as long as anything holds it.
QImage DecodedCopyAt(const uint32_t *bits, int32_t width, int32_t height, int32_t strideBytes);

} // namespace codecs

} // namespace gfx
