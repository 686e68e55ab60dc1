// How the try-out programs set the document library up: for the whole of a document that another
// program wrote, given back whole when saved.
#pragma once

#include "platform/rtl/System.h"

namespace vizivodu {
class TCustomViziVodu;
}

namespace tryout {

// The title of the document as HTML: the one its file gave, else the name of the file written,
// without its folder (a place on the user's disk does not go into the page).
rtl::UnicodeString HTMLTitle(vizivodu::TCustomViziVodu &viewer, const rtl::UnicodeString &path);

} // namespace tryout
