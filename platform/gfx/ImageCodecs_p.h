// Decoding of encoded pictures for the picture classes of gfx (implementation files only).
#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DecodedPixels.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/System.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QImage;

namespace rtl {
class TStream;
}

namespace gfx::codecs {

// The bytes from the stream's position to its end; EReadError when the stream fails, and an
// rtl::Exception when more bytes are announced than any picture file may have.
std::vector<uint8_t> ReadRest(rtl::TStream &stream);
// A whole picture file, opened through rtl::TFileStream (a FIFO or device is refused at once).
// Failures raise rtl::Exception "Не удалось открыть рисунок "<path>". <reason>".
std::vector<uint8_t> ReadPictureFile(const rtl::UnicodeString &fileName);
// Runs load on the file's bytes; a refusal of the decoder comes out as PictureFileError.
void LoadPictureFile(const rtl::UnicodeString &fileName,
                     const std::function<void(const std::vector<uint8_t> &)> &load);
// Encodes image in format ("PNG", "BMP", ...) and saves it through rtl::SaveBytesSafely.
void SavePictureFile(const QImage &image, const rtl::UnicodeString &fileName, const char *format);
// The format by the file name's extension (".bmp" "BMP", ".jpg" "JPEG", ...), PNG otherwise.
const char *FormatOfFileName(const rtl::UnicodeString &fileName);

// Before the decoder: a PNG file's chunks are walked, each declared length checked against
// the bytes that follow; the text and colour-profile chunks (compressed text may inflate a
// thousandfold) are left out of the copy put in clean. Returns the reason of a refusal, empty
// when the data may go on (clean stays empty for data that is no PNG file).
rtl::UnicodeString CheckPng(const std::vector<uint8_t> &data, std::vector<uint8_t> &clean);
// Before the decoder, which leaves the pixels it reads nothing for as they were in memory: a BMP
// file compressed with RLE8 or RLE4 is expanded into whole (the same headers and colours,
// uncompressed), and one whose uncompressed pixel data is cut short is filled up with zero
// bytes; a pixel no run reaches, or the file lacks, is of colour 0, as Windows leaves it in a
// new bitmap. whole stays empty for data that needs neither (no BMP file among them). False for
// a BMP file whose pixel data is said to begin outside it (inside its headers or past its end):
// it is damaged, and no decoder may read it.
bool MakeBmpWhole(const std::vector<uint8_t> &data, std::vector<uint8_t> &whole);
// A palette picture's rows of colour indices, top first, packed as PNG and BMP files both pack
// them: Bits a pixel (1, 2, 4 or 8), the first pixel in a byte's high bits.
struct TIndexedRows {
    int32_t Width = 0, Height = 0;
    int Bits = 8;
    std::array<uint32_t, 256> Colours{}; // $xxRRGGBB, the first 2^Bits written
    // Row y, at least (Width * Bits + 7) / 8 bytes, valid until the next call.
    std::function<const uint8_t *(int32_t y)> Row;
};
// rows as an indexed PNG file in png (opaque, unfiltered); false, png empty, when libpng fails.
bool EncodeIndexedPng(const TIndexedRows &rows, std::vector<uint8_t> &png);
// A BMP file of 1, 4 or 8 bits a pixel (uncompressed, RLE8 or RLE4) as an indexed PNG file of the
// pixels the decoders give it (a pixel no run reaches, or the file lacks, of colour 0, a colour
// the table lacks black): the indices are written, never a 32-bit copy. False, png empty, for any
// other BMP file or data, and for one the header check refuses; a plain file whose colours Qt's
// reader would give otherwise goes to it (a short 1-bit table, a table running into the pixels).
// keepAlpha: the pixels' alpha is asked for too; Qt's reader of plain files gives a colour the
// table lacks none, so such a file with a short table is refused then.
bool IndexedPngOfBmp(const std::vector<uint8_t> &bmp, bool keepAlpha, std::vector<uint8_t> &png);
// Whether a picture of width x height pixels may be decoded from dataSize bytes: within the
// pixel limit and, past a million pixels, no more than 16384 pixels a byte (what the best
// compression of a real picture gives, a blank 1-bit PNG being some 8000).
bool PixelsFitData(int64_t width, int64_t height, size_t dataSize);
// The reasons the decoders give, in the user's words.
rtl::UnicodeString TooLargeReason();
rtl::UnicodeString BrokenReason();
// The decoded image in 32-bit ARGB, with share counting its pixels; rtl::Exception with the
// reason when refused (also when the decoded-pixel budget has no room for it).
QImage DecodeOrThrow(const std::vector<uint8_t> &data, const char *format, TDecodedPixels &share);

// Decodes data in the given format ("JPEG", "ICO", nullptr for any) into 32-bit pixels with
// alpha. Returns false for data the decoder refuses, for pictures of more than 2^26 pixels
// (the decoder's allocation limit keeps bombs out) and past the decoded-pixel budget; the
// bitmap holds the pixels' share of the budget.
// imageIndex picks an image of a file that holds several (an icon's sizes).
bool DecodeToBitmap(const std::vector<uint8_t> &data, const char *format, TBitmap &bitmap,
                    std::string *formatName = nullptr, int imageIndex = 0);
// Encodes the bitmap's pixels (opaque) in a format with a quality 0..100.
std::vector<uint8_t> EncodeBitmap(const TBitmap &bitmap, const char *format, int quality);

} // namespace gfx::codecs
