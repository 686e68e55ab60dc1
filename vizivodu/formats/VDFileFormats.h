// The one entry point that loads and saves a viewer's document as a file by its format, the
// format chosen by the file name's ending; each writer and reader answers the same way: true when
// done, false with the reason when not, the old file whole.
#pragma once

#include "vizivodu/base/VDOptions.h"
#include "vizivodu/base/VDStyle_Types.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/System.h"

#include <cstdint>

namespace vizivodu {

class TCustomViziVodu;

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
};

// What happened to the last load or save: empty when it succeeded or the reader or writer gave
// no reason, else the message of the error that stopped it.
struct TVDFileResult {
    bool Done = false;
    rtl::UnicodeString Error;
};

// Appends the file to the viewer's document. Text that is UTF-8 with multi-byte characters is
// read as UTF-8, other text is probed for UTF-16, else read in the system's 8-bit code page.
TVDFileResult LoadDocumentFile(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                               TVDFileFormat format);
// Saves the whole document; vdffUnknown is not written (false, no error text).
TVDFileResult SaveDocumentFile(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                               TVDFileFormat format, const TVDFileSaveSettings &settings = {});

} // namespace vizivodu
