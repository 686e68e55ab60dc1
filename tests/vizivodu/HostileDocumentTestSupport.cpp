// Hostile documents made to size.
#include "tests/vizivodu/HostileDocumentTestSupport.h"

#include "tests/support/HostilePictures.h"
#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Exceptions.h"

namespace vizivodu::test {

namespace {

// Builds oversized or extreme documents in memory as byte strings. The RTF ones are pasted
// together from repeated pieces, with pictures in hexadecimal digits; the native ones are saved by
// the library itself, and VDFWithTableStream then swaps a table's stream for a made-up one from
// TableStream. SmokeHostileFiles calls the builders at fixed sizes and pairs each result with the
// outcome expected of the readers. A failure to build a native document throws and is not reported
// as a test failure, so the builders do not depend on a running test.
std::string Repeat(const std::string &piece, int32_t count) {
    std::string out;
    out.reserve(piece.size() * size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        out += piece;
    }
    return out;
}

// An integer of the component stream in its shortest form.
std::string StreamInteger(int32_t value) {
    std::string out;
    int bytes = 4;
    if (value >= -128 && value <= 127) {
        out = "\x02";
        bytes = 1;
    } else if (value >= -32768 && value <= 32767) {
        out = "\x03";
        bytes = 2;
    } else {
        out = "\x04";
    }
    // The type byte comes first, then the value with its low byte first: 512 gives 03 00 02, and
    // 65536 gives 04 00 00 01 00. The unsigned cast lets negative values keep their two's
    // complement bytes, so -1 gives 02 FF.
    for (int i = 0; i < bytes; ++i) {
        out += char((uint32_t(value) >> (8 * i)) & 0xFF);
    }
    return out;
}

std::string SaveVDF(TCustomVDData &doc) {
    TVDMemoryStream stream;
    if (!doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true)) {
        throw rtl::Exception(u"the hostile document could not be written");
    }
    const auto *bytes = reinterpret_cast<const char *>(stream.GetMemory());
    return std::string(bytes, size_t(stream.GetSize()));
}

} // namespace

std::string RTFHex(const std::vector<uint8_t> &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : bytes) {
        // The high half of the byte goes first: 0x4A becomes "4a".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string RTFCharScaleAtTheLimit() {
    // Each scale sits in a group of its own, so the first ends at its closing brace and does not
    // carry over to y.
    return "{\\rtf1{\\charscalex-2147483647 x}{\\charscalex2147483647 y}\\par}";
}

std::string RTFLineSpacingAtTheLimit() {
    // The three paragraphs take the three readings of \sl: a multiple of the line, an exact height
    // (negative) and a least height (positive). \pard resets the spacing between them, and \line
    // gives the first paragraph a second line.
    return "{\\rtf1\\pard\\sl2147483647\\slmult1 a\\line b\\par\\pard\\sl-2147483647\\slmult0 c"
           "\\par\\pard\\sl2147483647\\slmult0 d\\par}";
}

std::string RTFTabsInOneParagraph(int32_t count) {
    // The space after \tab ends the control word; without it the last one would run into the b and
    // read as \tabb.
    return "{\\rtf1 a" + Repeat("\\tab ", count) + "b\\par}";
}

std::string RTFNotesInOneParagraph(int32_t count) {
    return "{\\rtf1 a" + Repeat("{\\super\\chftn}{\\footnote\\pard\\plain\\chftn n}", count) +
           "b\\par}";
}

std::string RTFLinksInOneParagraph(int32_t count) {
    return "{\\rtf1 a" + Repeat("{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt l}}", count) +
           "b\\par}";
}

std::string RTFTable(int32_t rows, int32_t cols) {
    std::string rtf = "{\\rtf1\\trowd";
    // Right cell edges must grow from left to right: three columns end at 100, 200 and 300 twips.
    // The rows below carry no \trowd, so they go on using this definition.
    for (int32_t c = 1; c <= cols; ++c) {
        rtf += "\\cellx" + std::to_string(100 * c);
    }
    const std::string row = "\\pard\\intbl" + Repeat(" a\\cell", cols) + "\\row";
    return rtf + Repeat(row, rows) + "\\pard end\\par}";
}

std::string RTFVerticallyMergedRows(int32_t rows) {
    // The first row opens the merge with \clvmgf and the other rows - 1 continue it with \clvmrg.
    // rows must be at least 1: a count of -1 would ask Repeat to reserve an enormous size, which
    // throws.
    return "{\\rtf1\\trowd\\clvmgf\\cellx1000\\pard\\intbl a\\cell\\row" +
           Repeat("\\trowd\\clvmrg\\cellx1000\\pard\\intbl\\cell\\row", rows - 1) +
           "\\pard end\\par}";
}

// As Word writes nested tables: a paragraph opening each level, then from the deepest level
// out a cell end and the nested row's definition, here with a boundary of its own.
std::string RTFNestedTablesWithDistinctBoundaries(int32_t depth) {
    std::string rtf = "{\\rtf1 ";
    for (int32_t level = 1; level <= depth; ++level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) + " a\\par";
    }
    // Stops at level 2, because the outermost table ends with the plain \cell and \row below.
    // Edges differ by 3 twips a level: 2006 at level 2, 2300 at level 100, and 2000 for the
    // outermost. A depth of 1 skips this loop.
    for (int32_t level = depth; level > 1; --level) {
        rtf += "\\pard\\intbl\\itap" + std::to_string(level) +
               " z\\nestcell{\\*\\nesttableprops\\trowd\\cellx" + std::to_string(2000 + 3 * level) +
               "\\nestrow}{\\nonesttables\\par}";
    }
    return rtf + "\\pard\\intbl z\\cell\\trowd\\cellx2000\\row\\pard end\\par}";
}

// The table wrapper with the table's cells list ("T.C"): rows, columns, the list, one entry (its
// spans and a cell of default properties), the list's end and the components' ends.
std::string TableStream(int32_t rows, int32_t cols, int32_t colSpan, int32_t rowSpan) {
    // Only one entry is written, whatever rows and cols announce. Names follow a byte with their
    // length, as \x0A for the ten letters of "c.Rotation". That literal is split after \x0A
    // because c is a hexadecimal digit and would be taken into the escape. Zero bytes are added
    // apart, since a plain literal would end at the first one.
    return std::string("TPF0\x0ATVDTableSW", 15) + '\0' + "\x03T.C" + StreamInteger(rows) +
           StreamInteger(cols) + "\x01" + StreamInteger(colSpan) + StreamInteger(rowSpan) +
           "\x02TD" + std::string(1, '\0') +
           "\x0A"
           "c.Rotation\x07\x09vdrotNone"
           "\x09"
           "c.Options\x0B" +
           std::string(6, '\0');
}

// A document of a table of one cell written by the library, its stream replaced by the one
// given.
std::string VDFWithTableStream(const std::string &stream) {
    TVDStyle style(nullptr);
    TTestDocument doc(&style);
    std::unique_ptr<TVDTableItemInfo> table = TVDTableItemInfo::CreateEx(1, 1, &doc);
    TVDMemoryStream own;
    // The table is saved on its own before the document takes it over, to learn which bytes to
    // look for in the saved document.
    table->SaveToStream(own);
    doc.AddItem(u"", std::move(table));
    const std::string vdf = SaveVDF(doc);
    const std::string ownHex = VDFStringToHex(wbtest::StreamBytes(own));
    const size_t at = vdf.find(ownHex);
    // The search works only while the document writes the table's stream as the same hexadecimal
    // digits. Throwing here keeps a change of that form from passing off the ordinary one-cell
    // document as the hostile one.
    if (at == std::string::npos) {
        throw rtl::Exception(u"the table's stream is not where it was expected");
    }
    return vdf.substr(0, at) + VDFStringToHex(stream) + vdf.substr(at + ownHex.size());
}

std::string VDFNestedTables(int32_t depth) {
    TVDStyle style(nullptr);
    TTestDocument doc(&style);
    // Binary form avoids the two digits per byte that a table stream takes in text form.
    doc.SetVDFOptions(doc.GetVDFOptions() + TVDFOptions{vdfoSaveBinary});
    TCustomVDData *at = &doc;
    for (int32_t level = 0; level < depth; ++level) {
        std::unique_ptr<TVDTableItemInfo> table = TVDTableItemInfo::CreateEx(1, 1, at);
        // The cell is fetched before the move leaves table null; the next level is then built
        // inside it.
        TCustomVDData *cell = table->GetCells(0, 0);
        at->AddItem(u"", std::move(table));
        at = cell;
    }
    return SaveVDF(doc);
}

std::string RTFTurnedClipMetafiles(int32_t count) {
    const std::string picture =
        "{\\pict\\emfblip\\picw26458\\pich26458 " + RTFHex(wbtest::EmfOfTurnedClips(11)) + "}";
    return "{\\rtf1\\ansi " + Repeat("text\\par " + picture + "\\par ", count) + "}";
}

std::string RTFPictureOfEnormousSize(const std::string &kind) {
    std::vector<uint8_t> bytes;
    std::string group;
    if (kind == "png") {
        group = "pngblip";
        bytes = wbtest::PngOfBlackPixels(2, 2);
    } else if (kind == "emf") {
        group = "emfblip";
        bytes = wbtest::EmfOfTurnedClips(1);
    } else {
        group = "dibitmap0";
        bytes = wbtest::Rle8BmpOfEmptyLines(4, 4, 4);
        // Drops the 14-byte bitmap file header: a \dibitmap group starts at the info header. A
        // kind other than "png" or "emf" also ends up in this branch.
        bytes.erase(bytes.begin(), bytes.begin() + 14);
    }
    return "{\\rtf1 a{\\pict\\" + group + "\\picwgoal2147483647\\pichgoal2147483647 " +
           RTFHex(bytes) + "}b\\par}";
}

std::string RTFMetafileOfAFrame(uint32_t pixels) {
    // The group names no width, height or goal, so the size has to come from the metafile's own
    // frame.
    return "{\\rtf1 a{\\pict\\emfblip " + RTFHex(wbtest::EmfDeclaringAFrame(pixels)) + "}b\\par}";
}

std::string RTFCopiesOfADib(int32_t count, uint32_t side) {
    std::vector<uint8_t> dib = wbtest::Rle8BmpOfEmptyLines(side, side, side / 4);
    dib.erase(dib.begin(), dib.begin() + 14);
    return "{\\rtf1\\ansi " + Repeat("{\\pict\\dibitmap0 " + RTFHex(dib) + "}\\par ", count) + "}";
}

std::vector<uint8_t> EmfHoldingADib(uint32_t side) {
    const std::vector<uint8_t> bmp = wbtest::Rle8BmpOfEmptyLines(side, side, side / 4);
    const uint32_t bmi = 40 + 8; // the header and two colours
    const uint32_t bits = uint32_t(bmp.size()) - 14 - bmi;
    // The record has 80 fixed bytes, then the 48 of header and colours, then the pixel data,
    // rounded up to a multiple of 4. With 938 bytes of pixel data, 1066 becomes 1068.
    const uint32_t stretch = (80 + bmi + bits + 3) & ~3u;
    const uint32_t total = 88 + stretch + 20;
    // Pixels at 96 to the inch in hundredths of a millimetre: 1024 gives 27093. A side above
    // 1,690,932 would overflow the 32-bit product.
    const uint32_t hundredths = side * 2540 / 96;
    std::vector<uint8_t> emf;
    wbtest::Put(emf, 1, 4); // EMR_HEADER
    wbtest::Put(emf, 88, 4);
    // Bounds include their last pixel, hence side - 1, so side must not be 0.
    for (const uint32_t v : {0u, 0u, side - 1, side - 1, 0u, 0u, hundredths, hundredths}) {
        wbtest::Put(emf, v, 4); // bounds and frame
    }
    // The 3 counts the records: header, picture and end. The device of 1920 x 1080 pixels on 508 x
    // 286 mm comes to 96 pixels an inch, matching the frame above.
    for (const uint32_t v :
         {0x464D4520u, 0x10000u, total, 3u, 0u, 0u, 0u, 0u, 1920u, 1080u, 508u, 286u}) {
        wbtest::Put(emf, v, 4);
    }
    wbtest::Put(emf, 81, 4); // EMR_STRETCHDIBITS
    wbtest::Put(emf, stretch, 4);
    for (const uint32_t v : {0u, 0u, side - 1, side - 1, 0u, 0u, 0u, 0u, side, side}) {
        wbtest::Put(emf, v, 4); // bounds, destination and source
    }
    // Offsets count from the start of the record: the info header at 80, the pixel data at 128.
    // These eight values fill the fixed part up to exactly 80 bytes.
    for (const uint32_t v : {80u, bmi, 80 + bmi, bits, 0u, 0x00CC0020u, side, side}) {
        wbtest::Put(emf, v, 4);
    }
    // Header, colours and pixel data already lie in this order in the bitmap, so one copy past the
    // file header serves both offsets.
    emf.insert(emf.end(), bmp.begin() + 14, bmp.end());
    // Zeros fill the rounding, so that the end record starts where the stretch size says.
    emf.resize(88 + stretch, 0);
    for (const uint32_t v : {14u, 20u, 0u, 0u, 20u}) { // EMR_EOF
        wbtest::Put(emf, v, 4);
    }
    return emf;
}

std::string RTFCopiesOfAnEmfHoldingADib(int32_t count, uint32_t side) {
    return "{\\rtf1\\ansi " +
           Repeat("{\\pict\\emfblip " + RTFHex(EmfHoldingADib(side)) + "}\\par ", count) + "}";
}

std::string RTFPictureAtAGoalSize(const char *blip, const std::vector<uint8_t> &bytes,
                                  int32_t widthTwips, int32_t heightTwips) {
    // The space after the height is needed: the picture's first hexadecimal digits would otherwise
    // be read as more digits of the number. A goal of 1440 twips is one inch.
    return std::string("{\\pict\\") + blip + "\\picwgoal" + std::to_string(widthTwips) +
           "\\pichgoal" + std::to_string(heightTwips) + " " + RTFHex(bytes) + "}";
}

std::string RTFPicturesAtAGoalSize(const char *blip, const std::vector<uint8_t> &bytes,
                                   int32_t count, int32_t widthTwips, int32_t heightTwips) {
    // No \par stands between the copies, which is what keeps them in one paragraph.
    return "{\\rtf1\\ansi " +
           Repeat(RTFPictureAtAGoalSize(blip, bytes, widthTwips, heightTwips), count) + "\\par}";
}

std::vector<THostileFile> SmokeHostileFiles() {
    // The flag is true where the readers are expected to refuse the file, so a changed reader
    // limit may call for a new flag or size here. The onecell512 table covers 512 x 512 = 262,144
    // positions with a single entry, while rows4m announces 4,194,304 rows and supplies one.
    return {
        {"charscale.rtf", false, RTFCharScaleAtTheLimit()},
        {"linespacing.rtf", false, RTFLineSpacingAtTheLimit()},
        {"tabs.rtf", false, RTFTabsInOneParagraph(2000)},
        {"notes.rtf", false, RTFNotesInOneParagraph(200)},
        {"links.rtf", false, RTFLinksInOneParagraph(1000)},
        {"table.rtf", false, RTFTable(40, 40)},
        {"vmerged.rtf", false, RTFVerticallyMergedRows(1000)},
        {"nested.rtf", false, RTFNestedTablesWithDistinctBoundaries(100)},
        {"metafiles.rtf", false, RTFTurnedClipMetafiles(2)},
        {"enormouspng.rtf", false, RTFPictureOfEnormousSize("png")},
        {"enormousemf.rtf", false, RTFPictureOfEnormousSize("emf")},
        {"enormousdib.rtf", false, RTFPictureOfEnormousSize("dib")},
        {"emfframe.rtf", false, RTFMetafileOfAFrame(8192)},
        {"dibcopies.rtf", false, RTFCopiesOfADib(3, 1024)},
        {"onecell512.vdf", false, VDFWithTableStream(TableStream(512, 512, 512, 512))},
        {"onecellrow.vdf", false, VDFWithTableStream(TableStream(1, 65536, 65536, 1))},
        {"nested100.vdf", true, VDFNestedTables(100)},
        {"rows4m.vdf", true, VDFWithTableStream(TableStream(4194304, 1, 1, 1))},
    };
}

} // namespace vizivodu::test
