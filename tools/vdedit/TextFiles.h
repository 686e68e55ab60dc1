// Plain-text files as the try-out editor reads and writes them: each file keeps its own encoding
// (UTF-16 with its byte-order mark, UTF-8 with or without one, else the ANSI code page 1251) and
// its own line ends.
#pragma once

#include "platform/rtl/System.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vdedit {

enum class TTextEncoding : uint8_t { teUtf8, teUtf8Bom, teAnsi, teUtf16, teUtf16BE };
enum class TLineBreak : uint8_t { lbLF, lbCRLF, lbCR };

struct TTextFormat {
    TTextEncoding Encoding = TTextEncoding::teUtf8;
    TLineBreak LineBreak = TLineBreak::lbLF;
    bool operator==(const TTextFormat &) const = default;
};

struct TDecodedText {
    // The text with CR LF between lines, as the document's text loader takes it.
    rtl::UnicodeString Text;
    TTextFormat Format;
    // UTF-16 that ended inside a code unit: its last byte was read as U+FFFD.
    bool CutChar = false;
    // What a save cannot give back as it was read, so the user hears of it first: zero
    // characters (a document holds none) read as "?", form feeds (page breaks) and vertical tabs
    // (line breaks inside a paragraph) that are written back as line breaks, and lines that end
    // in more than one way, which are all written back with the first one's break.
    int64_t ZerosReplaced = 0;
    int64_t FormFeeds = 0;
    int64_t VerticalTabs = 0;
    bool MixedLineBreaks = false;
};

// A file's bytes as text: a UTF-16 mark (little- or big-endian) reads UTF-16, a UTF-8 mark or
// bytes that are valid UTF-8 read as UTF-8, anything else in code page 1251 (a byte of no letter
// there keeps its number, as Windows does). The line break is the file's first one (LF when it has
// none).
TDecodedText DecodeTextFile(std::string_view bytes);

// Text with CR LF, LF or CR between lines, written back in format. A character that code page
// 1251 cannot hold would be lost: such a text is written as UTF-8 instead and format says so.
std::string EncodeTextFile(std::u16string_view text, TTextFormat &format);

// True when every character of text has a place in code page 1251.
bool FitsAnsiCodePage(std::u16string_view text);
// The index of the first character of text that code page 1251 cannot hold (a surrogate pair
// counts from its first unit); text.size() when there is none.
size_t FirstOutsideAnsiCodePage(std::u16string_view text);

} // namespace vdedit
