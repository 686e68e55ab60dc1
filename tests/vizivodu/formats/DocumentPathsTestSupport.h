// A document read from outside input and taken down every path a user's document goes: laid out
// in a viewer, painted, paginated on the PDF printer's page, previewed, printed to a PDF file and
// written as RTF, DOCX, HTML, text and the native format, the document checked whole after each
// step. What escapes a step is a fault of that step, not an end of the run.
#pragma once

#include "vizivodu/base/VDUnicode.h"

#include "platform/rtl/System.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vizivodu {
class TCustomViziVodu;
}

namespace vizivodu::test {

// How the input is read: RTF, or text in a code page (8-bit) or as UTF-16 (little-endian).
enum class TDocumentInput : uint8_t { diRTF, diText, diTextUTF16 };

struct TDocumentPaths {
    TDocumentInput Input = TDocumentInput::diRTF;
    // The text's code page (diText).
    TVDCodePage CodePage = 0;
    // Sets the viewer up before the read, as a program does (its style sheet is set already);
    // the header and footer documents it makes follow the viewer's style templates.
    std::function<void(TCustomViziVodu &viewer)> Setup;
    // The viewer works with style templates.
    bool StyleTemplates = false;
    // Where the print goes, on the current printer (the caller chooses the PDF printer); empty:
    // the pages are drawn and previewed but not printed.
    rtl::UnicodeString PdfFile;
    // Given the RTF the document was written as, when not nullptr.
    std::string *WrittenRTF = nullptr;
};

// Each fault as one line: the step and what happened ("layout: Invalid code page", "painted:
// item 3: ..."); none when the document went every way whole. An input that does not read at all
// (nothing placed) goes no further and is no fault.
std::vector<std::string> TakeDocumentEverywhere(std::string_view bytes,
                                                const TDocumentPaths &paths);

} // namespace vizivodu::test
