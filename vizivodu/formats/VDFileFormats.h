// The one entry point that loads and saves a viewer's document as a file by its format, the
// format chosen by the file name's ending; each writer and reader answers the same way: true when
// done, false with the reason when not, the old file whole.
#pragma once

#include "vizivodu/base/VDOptions.h"
#include "vizivodu/base/VDStyle_Types.h"
#include "vizivodu/base/VDWriterBudget.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/System.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vizivodu {

class TCustomViziVodu;
enum TVDRTFErrorCode : uint8_t;

enum TVDFileFormat : uint8_t {
    vdffUnknown,      // no ending the library knows: a reader lets the content choose
    vdffVDF,          // ".vdf"
    vdffRTF,          // ".rtf"
    vdffText,         // ".txt"
    vdffHTML,         // ".html": HTML with CSS
    vdffHTMLFontTags, // ".htm": HTML with font tags
    vdffDocX          // ".docx"
};

// The format the ending of fileName names, in any case.
TVDFileFormat FileFormatOfName(const rtl::UnicodeString &fileName);
// The library reads the native format, RTF and text; it writes HTML and DOCX only.
bool IsReadableFileFormat(TVDFileFormat format);

// How the formats with choices are written.
struct TVDFileSaveSettings {
    rtl::UnicodeString HTMLTitle;
    TVDSaveOptions HTMLOptions{vdsoUTF8};
    int32_t TextLineWidth = 80;
    TVDCodePage TextCodePage = rtl::CP_UTF8;
    // The most pixels the writer may decode converting pictures its format cannot hold (a DIB
    // to PNG for DOCX, a metafile flattened for HTML): past it the save fails with the reason.
    int64_t PictureDecodePixels = TVDWriterPictureBudget::DefaultPixels;
};

// Why a load failed, for a caller that words the reason for its user.
enum TVDReadProblem : uint8_t {
    vdrpNone,       // done, or only Error says why
    vdrpCannotOpen, // SystemError: the system's error number (EISDIR a folder, ENODEV a device or
                    // a FIFO, ENOENT a missing file)
    vdrpCutShort,   // the file gave only Offset of its Size bytes: it was cut while it was read
    vdrpNotRTF,     // an RTF file that does not start with "{\rtf" (in 8-bit text or UTF-16)
    vdrpRTF,        // the RTF reader stopped with RTFError at byte Offset; what came before stays
    vdrpVDF,        // the native reader refused the record line Line at byte Offset (Offset =
                    // Size: the file ends inside a record)
    vdrpNoDocument  // a file of no known ending that is no VDF, no RTF and no text: a control
                    // character (or, in UTF-16, a broken surrogate pair) at byte Offset
};

// What happened to the last load or save: Done, else the reason. Error is the message of the
// exception that stopped it (the class library's words), or the reason a writer gave for a
// failure of its own; empty when there is none.
struct TVDFileResult {
    bool Done = false;
    rtl::UnicodeString Error;
    TVDReadProblem Problem = vdrpNone;
    // The system's error number: of the open for vdrpCannotOpen, of the write for a failed save
    // (0 when the writer failed without one).
    int SystemError = 0;
    int64_t Offset = -1;
    int64_t Line = 0; // vdrpVDF: the line, counted from 1, that Offset lies in
    int64_t Size = 0; // the file's length as its reading began
    TVDRTFErrorCode RTFError{};
    // A text load keeps every character: a zero byte (or UTF-16 unit) becomes "?", and UTF-16
    // that ends inside a code unit ends with U+FFFD. How many zeros, whether the last unit.
    int64_t ZerosReplaced = 0;
    bool CutCharReplaced = false;
    // A picture of the file could not be read (damaged, or of a format without a decoder): the
    // document shows the style sheet's invalid picture in its place.
    bool InvalidPictures = false;
    // A picture of the file fails a check of its data (a PNG's chunk checksums, a PNG or JPEG
    // cut short, a metafile making more objects than it counts): it is kept with its bytes, so
    // a save writes them back, and draws the broken mark where it does not decode.
    bool DamagedPictures = false;
};

// The whole file into bytes, through the file stream (a folder, a device or a FIFO refused at
// once). False with the reason in result (vdrpCannotOpen, vdrpCutShort) when it cannot.
bool ReadDocumentFile(const rtl::UnicodeString &fileName, std::string &bytes,
                      TVDFileResult &result);

// Reads the file into the viewer's document: RTF and text are appended, VDF and a file of no
// known ending (its content chooses the format) replace the document. VDF and RTF go through
// their readers; an RTF file must start as RTF. Text (".txt") is always read as text: UTF-8
// with multi-byte characters as UTF-8, UTF-16 (with a byte-order mark, or as the probe finds
// it where zero bytes stand only as high bytes) as UTF-16, anything else in the system's 8-bit
// code page; see the text fields of the result. RTF in 8-bit text is read from the file a part
// at a time: cut while it is read (vdrpCutShort), it keeps what was read before the cut.
TVDFileResult LoadDocumentFile(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                               TVDFileFormat format);
// The same for the bytes of a file already read (fileName gives the folder that RTF's linked
// pictures are found against); Size is the bytes' length.
TVDFileResult LoadDocumentBytes(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                                std::string_view bytes, TVDFileFormat format);
// Saves the whole document; vdffUnknown is not written (false, no error text). A failed write
// gives the system's error number.
TVDFileResult SaveDocumentFile(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                               TVDFileFormat format, const TVDFileSaveSettings &settings = {});

} // namespace vizivodu
