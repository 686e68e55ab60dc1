// The data blocks that the clipboard and drops hand to the editor: text ending at its first zero,
// the native document behind its length, and metafiles as pictures of the document's class.
#pragma once

#include "vizivodu/base/VDStyle_Types.h"
#include "vizivodu/base/VDUnicode.h"

#include "platform/rtl/Classes.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace gfx {
class TGraphic;
class TMetafile;
} // namespace gfx

namespace vizivodu::detail {

// The folder an RTF fragment's linked pictures and relative links start from: that of the page
// or file named by the "SourceURL:" line of the HTML copied with it ("http://host/dir/" for a
// web page, "/dir/" for a local file); empty without such a line.
rtl::UnicodeString HtmlSourceBasePath(const std::vector<uint8_t> &html);

inline TVDAnsiString AnsiBlock(const std::vector<uint8_t> &block) {
    const auto *p = reinterpret_cast<const char *>(block.data());
    return TVDAnsiString(p, strnlen(p, block.size()));
}

inline rtl::UnicodeString UnicodeBlock(const std::vector<uint8_t> &block) {
    rtl::UnicodeString text;
    for (size_t i = 0; i + 1 < block.size(); i += 2) {
        const auto ch = static_cast<char16_t>(block[i] | (block[i + 1] << 8));
        if (ch == 0) {
            break;
        }
        text += ch;
    }
    return text;
}

// A 32-bit little-endian length, then that many bytes of the native format, into stream
// (positioned at its start); false for a block too short to hold the length. A length beyond
// the block is refused: whose names the block in the message ("The clipboard's document").
inline bool NativeBlock(const std::vector<uint8_t> &block, rtl::TMemoryStream &stream,
                        const rtl::UnicodeString &whose) {
    if (block.size() < 4) {
        return false;
    }
    const uint32_t n = block[0] | (block[1] << 8) | (block[2] << 16) | (uint32_t(block[3]) << 24);
    if (n > block.size() - 4) {
        throw EViziVoduError(whose + u" is shorter than its length says");
    }
    stream.Write(block.data() + 4, static_cast<int32_t>(n));
    stream.SetPosition(0);
    return true;
}

// The first file name of a FILEGROUPDESCRIPTORW block: a 32-bit count, then records whose
// cFileName (at most 260 UTF-16 units) lies at byte 76 of the block; empty when the block is
// too short or names no file.
rtl::UnicodeString FirstGroupFileName(const std::vector<uint8_t> &block);

// The name of a link to url: the Internet shortcut's file name that group (a
// FILEGROUPDESCRIPTORW block offered beside the URL, nullptr when none) gives, without its
// extension, when it has 5 or more characters; else url itself.
rtl::UnicodeString UrlLinkName(const rtl::UnicodeString &url, const std::vector<uint8_t> *group);

// A new picture of the graphic handler's metafile class holding metafile (the handler fixes a
// Windows metafile's resolution up); nullptr without a handler or such a class.
std::unique_ptr<gfx::TGraphic> MetafilePicture(const gfx::TMetafile &metafile);

} // namespace vizivodu::detail
