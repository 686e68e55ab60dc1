// Lists of URIs: parsing text/uri-list blocks and converting file: URIs to file names and back.
#include "platform/gfx/UriList.h"

#include "platform/rtl/CodePages.h"

namespace gfx {

namespace {

// Splits a block of lines into URI strings and joins such strings again, and converts between
// file: URIs and absolute file names. The public functions keep no state and don't call one
// another; a caller passes the strings from ParseUriList on to FileNameOfUri itself. The two file
// name conversions report failure as an empty result. Escapes work on bytes, so UTF-8 is decoded
// after unescaping and encoded before escaping, as one character may span several escapes.
std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The bytes of a percent-escaped path; false for a malformed escape or a zero byte, plain or
// escaped, which no file name can hold.
bool Unescape(std::string_view path, std::string &out) {
    // Appends to out, which may hold a partial path when the result is false. Decoding is done
    // once: "%2541" becomes "%41", not "A".
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\0') {
            return false;
        }
        if (path[i] != '%') {
            out.push_back(path[i]);
            continue;
        }
        // Two digits must follow: "%4" at the end fails, while "%41" gives "A".
        if (i + 2 >= path.size()) {
            return false;
        }
        const int hi = HexValue(path[i + 1]), lo = HexValue(path[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
            return false;
        }
        out.push_back(char(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// Only s is lowered, and only its ASCII letters, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? char(s[i] - 'A' + 'a') : s[i];
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<std::string> ParseUriList(std::string_view block) {
    std::vector<std::string> uris;
    while (!block.empty()) {
        const size_t end = block.find('\n');
        const std::string_view line =
            Trimmed(block.substr(0, end == std::string_view::npos ? block.size() : end));
        // The line feed goes with its line, so every pass shortens the block; a last line without
        // one takes the rest.
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
        if (!line.empty() && line.front() != '#') {
            uris.emplace_back(line);
        }
    }
    return uris;
}

rtl::UnicodeString FileNameOfUri(std::string_view uri) {
    if (!StartsWithNoCase(uri, "file:")) {
        return {};
    }
    uri.remove_prefix(5);
    if (uri.substr(0, 2) == "//") {
        uri.remove_prefix(2);
        const size_t slash = uri.find('/');
        if (slash == std::string_view::npos) {
            return {};
        }
        const std::string_view host = uri.substr(0, slash);
        // The length test turns the prefix match into equality, so a longer host that merely
        // begins with "localhost" is refused.
        if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) {
            return {};
        }
        uri.remove_prefix(slash);
    }
    if (uri.empty() || uri.front() != '/') {
        return {};
    }
    // Cut before unescaping, so that an escaped "%3F" or "%23" remains part of the name.
    uri = uri.substr(0, uri.find_first_of("?#"));
    std::string bytes;
    if (!Unescape(uri, bytes)) {
        return {};
    }
    return rtl::AnsiToUnicode(bytes, rtl::CP_UTF8);
}

std::string UriOfFileName(const rtl::UnicodeString &fileName) {
    if (fileName.empty() || fileName.front() != u'/') {
        return {};
    }
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : rtl::UnicodeToAnsi(fileName, rtl::CP_UTF8)) {
        // Unsigned, because a negative char would give a bad index into Hex; "é" is the bytes C3
        // A9 and becomes "%C3%A9".
        const auto b = uint8_t(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                           (b >= '0' && b <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            uri.push_back(c);
        } else {
            uri += {'%', Hex[b >> 4], Hex[b & 15]};
        }
    }
    return uri;
}

std::string MakeUriList(const std::vector<std::string> &uris) {
    std::string block;
    for (const std::string &uri : uris) {
        block += uri;
        block += "\r\n";
    }
    return block;
}

} // namespace gfx
