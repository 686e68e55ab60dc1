// How the try-out programs set the document library up: for the whole of a document that another
// program wrote, given back whole when saved.
#pragma once

#include "vizivodu/formats/VDFileFormats.h"

#include "platform/rtl/System.h"

namespace vizivodu {
class TCustomViziVodu;
}

namespace tryout {

// Call once the viewer (or editor) has its style sheet. The document works with style templates,
// so the paragraph and character styles a file names ("Heading 1", ...) are kept: RTF's style
// sheet becomes the templates, and RTF, DOCX and HTML name them again (headings as headings).
// RTF is then read with a style added
// where no existing one is the same (the closest existing one made bold text the default sheet's
// navy and italic its maroon), in a file as in a paste; the page size, margins and title of a
// file become the document's parameters, and its headers and footers go into documents made here
// over the viewer's style sheet, owned by the viewer; hidden text is read and stays hidden.
// Saving RTF and DOCX writes the page settings, headers and footers back; the native format
// keeps the styles, the page settings, the background and the layout (direction, margins).
void UseWholeDocuments(vizivodu::TCustomViziVodu &viewer);

// What a save in a format leaves out of the viewer's document, or cannot keep as it is.
struct TSaveLosses {
    // Headers and footers: the native format, text and HTML hold none.
    bool HeadersAndFooters = false;
    // Hidden text, written as ordinary text: text and HTML with font tags cannot hide it.
    bool HiddenTextShown = false;
    bool Any() const { return HeadersAndFooters || HiddenTextShown; }
};
TSaveLosses SaveLosses(vizivodu::TCustomViziVodu &viewer, vizivodu::TVDFileFormat format);

// The title of the document as HTML: the one its file gave, else the name of the file written,
// without its folder (a place on the user's disk does not go into the page).
rtl::UnicodeString HTMLTitle(vizivodu::TCustomViziVodu &viewer, const rtl::UnicodeString &path);

} // namespace tryout
