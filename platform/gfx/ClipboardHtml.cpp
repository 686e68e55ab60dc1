// The Windows "HTML Format" fragment header, read and written.
#include "platform/gfx/ClipboardHtml.h"

#include "platform/rtl/StrUtils.h"
#include "platform/rtl/System.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace gfx {

namespace {

// The header's keys take at most this many bytes before the HTML starts (a longer prefix is
// no header).
constexpr size_t MaxHeaderBytes = 4096;

// The value of "key:" on a header line, when it is a number within limit.
std::optional<size_t> HeaderNumber(std::string_view header, std::string_view key, size_t limit) {
    for (size_t at = header.find(key); at != std::string_view::npos;
         at = header.find(key, at + 1)) {
        if (at != 0 && header[at - 1] != '\n' && header[at - 1] != '\r') {
            continue; // a key only starts a line
        }
        size_t p = at + key.size();
        // The colon must follow at once, so a longer key that merely begins with this one is
        // passed over.
        if (p >= header.size() || header[p] != ':') {
            continue;
        }
        ++p;
        size_t value = 0;
        size_t digits = 0;
        for (; p < header.size() && std::isdigit(static_cast<unsigned char>(header[p])); ++p) {
            // Ten digits is the width TenDigits writes; the cap bounds value before it is compared
            // with limit.
            if (++digits > 10) {
                return std::nullopt;
            }
            value = value * 10 + size_t(header[p] - '0');
        }
        // limit is the size of the whole data, so an offset may point just past the last byte but
        // no further. A value such as -1 has no leading digit and counts as absent, which lets
        // RemoveHtmlClipboardHeader fall back to the fragment range.
        if (digits == 0 || value > limit) {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

std::optional<std::pair<size_t, size_t>> HeaderRange(std::string_view header, std::string_view from,
                                                     std::string_view to, size_t size) {
    const std::optional<size_t> start = HeaderNumber(header, from, size);
    const std::optional<size_t> end = HeaderNumber(header, to, size);
    // Equal offsets pass and stand for an empty range.
    if (!start || !end || *start > *end) {
        return std::nullopt;
    }
    return std::make_pair(*start, *end);
}

std::string TenDigits(size_t n) {
    char buf[16];
    // Zero padding fixes the width: 105 is written as 0000000105.
    std::snprintf(buf, sizeof buf, "%010zu", n);
    return buf;
}

// Byte offsets of the fragment inside html.
std::pair<size_t, size_t> FragmentOf(std::string_view html) {
    constexpr std::string_view startMark = "<!--StartFragment-->";
    constexpr std::string_view endMark = "<!--EndFragment-->";
    const size_t s = html.find(startMark);
    // The end mark is searched from the start mark onwards, so one that stands earlier is not
    // paired with it. A missing start mark carries npos through to the test below.
    const size_t e = s == std::string_view::npos ? s : html.find(endMark, s);
    if (e != std::string_view::npos) {
        return {s + startMark.size(), e};
    }
    // The offsets found in this lowered copy are applied to html itself, so lowering has to keep
    // every byte in its place.
    const std::string lower = rtl::LowerCase(std::string(html));
    size_t body = lower.find("<body");
    // The opening tag may carry attributes, so the content starts after its closing bracket, not
    // right after the name.
    body = body == std::string::npos ? body : lower.find('>', body);
    const size_t bodyEnd = lower.rfind("</body");
    if (body != std::string::npos && bodyEnd != std::string::npos && bodyEnd > body) {
        return {body + 1, bodyEnd};
    }
    return {0, html.size()};
}

std::string Utf8Of(std::string_view html) {
    // FF FE is the little-endian mark. It is skipped, the bytes are paired low one first (41 00
    // gives 0x0041), and an odd last byte is dropped.
    if (html.size() >= 2 && uint8_t(html[0]) == 0xFF && uint8_t(html[1]) == 0xFE) {
        std::u16string units;
        for (size_t i = 2; i + 1 < html.size(); i += 2) {
            units.push_back(char16_t(uint8_t(html[i]) | (uint8_t(html[i + 1]) << 8)));
        }
        return rtl::Utf16ToUtf8(units);
    }
    return std::string(html);
}

// text up to its first line end or zero.
std::string_view OneLine(std::string_view text) {
    // The explicit length 3 keeps the zero in the search set. When nothing is found, npos is cut
    // down to the text's size and the whole text is returned.
    return text.substr(0, std::min(text.find_first_of(std::string_view("\r\n\0", 3)), text.size()));
}

} // namespace

std::string RemoveHtmlClipboardHeader(std::string_view data) {
    if (data.substr(0, 8) != "Version:") {
        return std::string(data);
    }
    // Only the keys must lie in this prefix; the offsets they give are checked against all of
    // data.
    const std::string_view header = data.substr(0, std::min(data.size(), MaxHeaderBytes));
    auto range = HeaderRange(header, "StartHTML", "EndHTML", data.size());
    if (!range) {
        range = HeaderRange(header, "StartFragment", "EndFragment", data.size());
    }
    if (!range) {
        return std::string(data);
    }
    return std::string(data.substr(range->first, range->second - range->first));
}

std::string HtmlClipboardSourceUrl(std::string_view data) {
    if (data.substr(0, 8) != "Version:") {
        return {};
    }
    constexpr std::string_view key = "SourceURL:";
    std::string_view header = data.substr(0, std::min(data.size(), MaxHeaderBytes));
    // The header ends where the HTML starts: the page's own text is not looked at.
    if (const std::optional<size_t> start = HeaderNumber(header, "StartHTML", data.size())) {
        header = header.substr(0, std::min(*start, header.size()));
    }
    for (size_t at = header.find(key); at != std::string_view::npos;
         at = header.find(key, at + 1)) {
        if (at != 0 && (header[at - 1] == '\n' || header[at - 1] == '\r')) {
            // The address is cut from data, not from the shortened header, so one that runs past
            // the header limit stays whole.
            return std::string(OneLine(data.substr(at + key.size())));
        }
    }
    return {};
}

std::string AddHtmlClipboardHeader(std::string_view source, std::string_view sourceUrl) {
    const std::string html = Utf8Of(source);
    const std::string_view url = OneLine(sourceUrl);
    // Taken from the converted text, because the header counts UTF-8 bytes.
    const std::pair<size_t, size_t> fragment = FragmentOf(html);
    const size_t fragStart = fragment.first;
    const size_t fragEnd = fragment.second;
    // Every number has ten digits, so the header's length does not depend on them.
    const auto header = [&](size_t headerSize) {
        return "Version:0.9\r\nStartHTML:" + TenDigits(headerSize) +
               "\r\nEndHTML:" + TenDigits(headerSize + html.size()) +
               "\r\nStartFragment:" + TenDigits(headerSize + fragStart) +
               "\r\nEndFragment:" + TenDigits(headerSize + fragEnd) + "\r\n" +
               (url.empty() ? std::string() : "SourceURL:" + std::string(url) + "\r\n");
    };
    // A first pass with zero offsets only measures the header. Without a URL it is 105 bytes long,
    // so 200 bytes of HTML get StartHTML 0000000105 and EndHTML 0000000305.
    const size_t headerSize = header(0).size();
    return header(headerSize) + html;
}

} // namespace gfx
