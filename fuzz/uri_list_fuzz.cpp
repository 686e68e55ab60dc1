// URI lists of drops and the clipboard: any bytes as a list, each URI as a local file name,
// and a file name made back into a URI names the same file.
#include "fuzz/FuzzTarget.h"

#include "platform/gfx/UriList.h"

#include <cstdlib>
#include <string_view>

void wbfuzz::FuzzOne(TInput input) {
    const std::string_view data(reinterpret_cast<const char *>(input.data()), input.size());
    for (const std::string &uri : gfx::ParseUriList(data)) {
        if (uri.size() > data.size()) {
            std::abort();
        }
        const rtl::UnicodeString name = gfx::FileNameOfUri(uri);
        if (!name.empty() && gfx::FileNameOfUri(gfx::UriOfFileName(name)) != name) {
            std::abort();
        }
    }
}
