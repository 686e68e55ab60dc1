// Hostile documents, shared by the benchmark that times them and the sanitizer build's smoke run
// that converts them to every format: values at the integer limits, long paragraphs of tabs,
// notes and links, large and merged tables in RTF and the native format, and nesting beyond the
// readers' limits. Each is made at a size given by its caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vizivodu::test {

// ---- RTF ----
// The bytes in hexadecimal digits, as an RTF picture holds them.
std::string RTFHex(const std::vector<uint8_t> &bytes);
// A character scale and a line spacing in percent at the integer limits.
std::string RTFCharScaleAtTheLimit();
std::string RTFLineSpacingAtTheLimit();
// One paragraph of count tabs, footnotes or hyperlinks.
std::string RTFTabsInOneParagraph(int32_t count);
std::string RTFNotesInOneParagraph(int32_t count);
std::string RTFLinksInOneParagraph(int32_t count);
// A table of rows x cols cells of one letter each, the cell definitions given once.
std::string RTFTable(int32_t rows, int32_t cols);
// A table of one column whose first cell is merged down over rows rows.
std::string RTFVerticallyMergedRows(int32_t rows);
// Tables nested depth levels deep, each level's cell ending at a boundary of its own.
std::string RTFNestedTablesWithDistinctBoundaries(int32_t depth);
// count copies of a 1.1 KB enhanced metafile whose clips, turned by a world transform, claim a
// million device rows (tests/support/HostilePictures.h), each in a paragraph of its own.
std::string RTFTurnedClipMetafiles(int32_t count);
// A picture of a few bytes whose goal size is the largest integer, between two letters: kind
// "png" (a 1-bit PNG of 2 x 2), "emf" (the turned clips) or "dib" (an RLE8 DIB of 4 x 4).
std::string RTFPictureOfEnormousSize(const std::string &kind);
// An enhanced metafile of 108 bytes whose frame declares pixels x pixels, between two letters.
std::string RTFMetafileOfAFrame(uint32_t pixels);
// count copies of one RLE8 DIB of side x side pixels (some 10 KB at 8,192), each in a paragraph.
std::string RTFCopiesOfADib(int32_t count, uint32_t side);
// An enhanced metafile of side x side pixels that draws an RLE8 DIB of that size (some 10 KB at
// 8,192) and nothing else: the RTF reader takes the DIB out of it.
std::vector<uint8_t> EmfHoldingADib(uint32_t side);
// count copies of one such metafile, each in a paragraph.
std::string RTFCopiesOfAnEmfHoldingADib(int32_t count, uint32_t side);
// A picture group (blip: "pngblip", "jpegblip" ...) shown at a goal size in twips.
std::string RTFPictureAtAGoalSize(const char *blip, const std::vector<uint8_t> &bytes,
                                  int32_t widthTwips, int32_t heightTwips);
// count copies of one such picture one after another in one paragraph.
std::string RTFPicturesAtAGoalSize(const char *blip, const std::vector<uint8_t> &bytes,
                                   int32_t count, int32_t widthTwips, int32_t heightTwips);

// ---- The native format ----
// A table stream (the component stream of a table) announcing rows x cols positions, the first
// entry spanning colSpan x rowSpan of them and covering the rest when they are equal.
std::string TableStream(int32_t rows, int32_t cols, int32_t colSpan, int32_t rowSpan);
// A document of one table whose stream is the one given (binary data in a text file).
std::string VDFWithTableStream(const std::string &stream);
// Tables nested depth levels deep, each in the only cell of the one around it (binary).
std::string VDFNestedTables(int32_t depth);

// A hostile input as a file: its name (the ending says its format) and whether the readers
// read it or refuse it.
struct THostileFile {
    std::string Name;
    bool Refused = false;
    std::string Bytes;
};

// One of each kind at a size that a sanitizer build converts to every format in seconds:
// the smallest sizes of the benchmark's cases, each beyond the limit it tests.
std::vector<THostileFile> SmokeHostileFiles();

} // namespace vizivodu::test
