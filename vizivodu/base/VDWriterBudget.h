// What one save may decode of its document's pictures. A writer converts a picture its format
// cannot hold (a DIB to PNG for DOCX, a metafile or a DIB flattened for HTML, a GIF drawn for
// RTF) by decoding it whole: thirty 8,192-pixel DIBs cost a DOCX save 46 s and 558 MB. A picture
// used again (thirty copies of one DIB) is converted once a save: the save keeps what its
// conversions made.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vizivodu {

// While one lives on a thread, the pictures the writers there convert are counted against its
// pixels; scopes nest and the outermost one decides (a save's, around its writer's own).
class TVDWriterPictureBudget {
public:
    // 2^28 pixels: four pictures at the decoding limit, thirty A4 pages scanned at 300 dpi.
    static constexpr int64_t DefaultPixels = int64_t(1) << 28;

    explicit TVDWriterPictureBudget(int64_t pixels = DefaultPixels);
    ~TVDWriterPictureBudget();
    TVDWriterPictureBudget(const TVDWriterPictureBudget &) = delete;
    TVDWriterPictureBudget &operator=(const TVDWriterPictureBudget &) = delete;

    // Counts a conversion that decodes width x height pixels against the outermost budget of
    // this thread (none: nothing is counted). rtl::Exception with the reason past the budget,
    // before anything is decoded.
    static void Charge(int64_t width, int64_t height);

    // The key of a conversion (what it makes and of what settings, in the caller's words) of a
    // picture whose own bytes are given: equal bytes, equal key.
    static std::string ConversionKey(std::string_view conversion, std::string_view pictureBytes);
    // What the outermost budget of this thread kept under key; nullptr when nothing is (or
    // there is no budget).
    static const std::string *Kept(const std::string &key);
    // Keeps what a conversion made for the rest of the outermost budget's life, while what it
    // keeps stays within MostKeptBytes (none: nothing is kept): past them a picture is converted
    // (and charged) again.
    static void Keep(const std::string &key, std::string made);
    static constexpr size_t MostKeptBytes = size_t(64) << 20;

private:
    int64_t FPixels;
    int64_t FLeft;
    bool FOutermost;
    std::map<std::string, std::string> FKept;
    size_t FKeptBytes = 0;
};

} // namespace vizivodu
