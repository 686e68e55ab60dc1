// Lists of URIs (text/uri-list, RFC 2483): how the desktop exchanges dropped or copied files
// and links, and the local file names that file: URIs stand for.
#pragma once

#include "platform/rtl/System.h"

#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// The URIs of a text/uri-list block in their order: one per line (CRLF or LF), comment lines
// (starting with "#") and blank lines skipped, blanks around each URI removed. Any bytes are
// accepted; nothing is decoded here.
std::vector<std::string> ParseUriList(std::string_view block);

// The local file name a file: URI stands for ("file:///path" or "file://localhost/path"),
// percent escapes decoded and the bytes read as UTF-8; empty when the URI is no local file
// (another scheme, another host, a relative path, a malformed escape or an escaped zero).
rtl::UnicodeString FileNameOfUri(std::string_view uri);

// The file: URI of an absolute local file name: the UTF-8 bytes of the name, every byte but
// letters, digits, "-._~/" percent-escaped. Empty for a name that does not start with "/".
std::string UriOfFileName(const rtl::UnicodeString &fileName);

// A text/uri-list block of the URIs, each line ended by CRLF as the format asks.
std::string MakeUriList(const std::vector<std::string> &uris);

} // namespace gfx
