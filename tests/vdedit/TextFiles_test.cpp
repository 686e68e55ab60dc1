// Text files in their own encoding and line ends: what each kind of file is read as, and that
// writing it back gives the same bytes.
#include "tools/vdedit/TextFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace vdedit {
namespace {

using enum TTextEncoding;
using enum TLineBreak;

struct TFileCase {
    const char *Name;
    std::string Bytes;
    TTextFormat Format;
    std::u16string Text; // with CR LF between lines
};

const TFileCase FileCases[] = {
    {"UTF-8, LF", "Привет,\nмир\n", {teUtf8, lbLF}, u"Привет,\r\nмир\r\n"},
    {"UTF-8 with a mark, CR LF", "\xEF\xBB\xBFЁж\r\nb", {teUtf8Bom, lbCRLF}, u"Ёж\r\nb"},
    {"Windows-1251, CR LF", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n", {teAnsi, lbCRLF}, u"Привет\r\n"},
    {"Latin-1 letters read in 1251 keep their bytes", "caf\xE9\n", {teAnsi, lbLF}, u"cafй\r\n"},
    {"CR alone", "a\rb\r", {teUtf8, lbCR}, u"a\r\nb\r\n"},
    {"no line break", "abc", {teUtf8, lbLF}, u"abc"},
    {"a UTF-8 overlong form is no UTF-8", "\xC0\xAF\n", {teAnsi, lbLF}, u"\u0410\u0407\r\n"},
    {"empty", "", {teUtf8, lbLF}, u""},
    // UTF-16 was read as code page 1251: a mark and every other letter a zero.
    {"UTF-16 with its mark",
     std::string("\xFF\xFE\x1F\x04\x40\x04\n\0z\0", 10),
     {teUtf16, lbLF},
     u"Пр\r\nz"},
    {"UTF-16, big-endian", std::string("\xFE\xFF\0a\0\r\0\n", 8), {teUtf16BE, lbCRLF}, u"a\r\n"},
};

// UTF-16 cut inside its last character keeps its text; the cut character is U+FFFD, and the
// result says so.
TEST(TextFiles, UTF16CutInsideACharacterKeepsItsText) {
    const TDecodedText decoded = DecodeTextFile(std::string("\xFF\xFEH\0i\0\x41", 7));
    EXPECT_EQ(decoded.Format.Encoding, teUtf16);
    EXPECT_EQ(decoded.Text, u"Hi\uFFFD");
    EXPECT_TRUE(decoded.CutChar);
    EXPECT_FALSE(DecodeTextFile(std::string("\xFF\xFEH\0", 4)).CutChar);
}

// Mixed line ends are told only when a later line ends otherwise than the first: CR LF is one
// break, not a CR and an LF.
TEST(TextFiles, MixedLineEndsAreFoundAcrossTheWholeFile) {
    const std::pair<std::string, bool> cases[] = {
        {"a\r\nb\r\n", false}, {"a\nb\n", false},   {"a\rb\r", false}, {"a", false},
        {"a\r\nb\n", true},    {"a\nb\r\nc", true}, {"a\rb\n", true},  {"a\r\r\n", true},
    };
    for (const auto &[bytes, mixed] : cases) {
        EXPECT_EQ(DecodeTextFile(bytes).MixedLineBreaks, mixed) << bytes;
    }
}

TEST(TextFiles, EachFileIsReadInItsOwnEncodingAndWrittenBackByteForByte) {
    for (const TFileCase &c : FileCases) {
        SCOPED_TRACE(c.Name);
        const TDecodedText decoded = DecodeTextFile(c.Bytes);
        EXPECT_EQ(decoded.Format, c.Format);
        EXPECT_EQ(decoded.Text, c.Text);
        TTextFormat format = decoded.Format;
        EXPECT_EQ(EncodeTextFile(decoded.Text, format), c.Bytes);
        EXPECT_EQ(format, c.Format);
    }
}

// A character that code page 1251 has no place for is not turned into "?": the file becomes
// UTF-8, and says so.
TEST(TextFiles, ATextThatCodePage1251CannotHoldIsWrittenAsUtf8) {
    TTextFormat format{teAnsi, lbCRLF};
    EXPECT_EQ(EncodeTextFile(u"€ и 中\r\n", format), "€ и 中\r\n");
    EXPECT_EQ(format, (TTextFormat{teUtf8, lbCRLF}));
    format = {teAnsi, lbLF};
    EXPECT_EQ(EncodeTextFile(u"€ и\r\n", format), "\x88 \xE8\n");
    EXPECT_EQ(format.Encoding, teAnsi);
}

} // namespace
} // namespace vdedit
