// The HTML clipboard header: any bytes as another program's HTML (the header put on, with the
// first bytes as the source page's address) and as a block with a header (taken off, its source
// page read); what is taken off always lies inside the data.
#include "fuzz/FuzzTarget.h"

#include "platform/gfx/ClipboardHtml.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

void wbfuzz::FuzzOne(TInput input) {
    const std::string_view data(reinterpret_cast<const char *>(input.data()), input.size());
    const std::string html = gfx::RemoveHtmlClipboardHeader(data);
    if (html.size() > data.size()) {
        std::abort();
    }
    if (gfx::HtmlClipboardSourceUrl(data).size() > data.size()) {
        std::abort();
    }
    const std::string_view url = data.substr(0, std::min<size_t>(data.size(), 64));
    const std::string withHeader = gfx::AddHtmlClipboardHeader(data, url);
    if (data.substr(0, 2) != "\xFF\xFE" && gfx::RemoveHtmlClipboardHeader(withHeader) != data) {
        std::abort(); // the header put on is the header taken off
    }
    const std::string_view line = url.substr(0, url.find_first_of(std::string_view("\r\n\0", 3)));
    if (gfx::HtmlClipboardSourceUrl(withHeader) != line) {
        std::abort(); // the source page put on is the one read
    }
}
