// URI lists: parsing, file: URIs to file names and back.
#include "platform/gfx/UriList.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace gfx;

// Pins the URI-list contract in both directions: list text is split into URI strings, file: URIs
// are decoded to UTF-16 names, and names are encoded back. A URI that cannot name a local file
// decodes to an empty name. The round trip feeds the encoder's output straight to the decoder.
TEST(UriList, LinesCommentsAndBlanks) {
    const std::vector<std::string> expected{"file:///tmp/a.txt", "http://example.org/x y"};
    // Spaces around a line are trimmed while the one inside "x y" stays, and both CRLF and a bare
    // LF end a line.
    EXPECT_EQ(ParseUriList("# comment\r\nfile:///tmp/a.txt\r\n\r\n  http://example.org/x y \n"),
              expected);
    EXPECT_EQ(ParseUriList("file:///tmp/a.txt\nhttp://example.org/x y"), expected);
    EXPECT_TRUE(ParseUriList("").empty());
    EXPECT_TRUE(ParseUriList("#only\r\n\r\n").empty());
}

TEST(UriList, FileNamesOfUris) {
    struct Case {
        // A view with a length, since the case holding a plain zero would end at that zero if
        // built from the literal alone.
        std::string_view Uri;
        std::u16string Name;
    } cases[] = {
        {"file:///tmp/a.txt", u"/tmp/a.txt"},
        {"FILE:///tmp/a.txt", u"/tmp/a.txt"},
        {"file://localhost/tmp/a%20b.rtf", u"/tmp/a b.rtf"},
        {"file:/tmp/x", u"/tmp/x"},
        {"file:///tmp/%D0%A4%D0%B0%D0%B9%D0%BB.txt", u"/tmp/Файл.txt"},
        {"file:///tmp/a.txt#frag", u"/tmp/a.txt"},
        {"file://otherhost/tmp/a.txt", u""}, // not a local file
        {"file://localhostx/tmp/a.txt", u""},
        {"http://example.org/a.txt", u""},
        {"file:///tmp/bad%2", u""},                        // escape cut off
        {"file:///tmp/bad%zz", u""},                       // not hexadecimal
        {"file:///tmp/nul%00", u""},                       // no name holds a zero
        {std::string_view("file:///tmp/nul\0x", 17), u""}, // nor a plain zero
        {"file://", u""},
        {"file:relative/path", u""},
        {"", u""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FileNameOfUri(c.Uri), c.Name) << c.Uri;
    }
}

TEST(UriList, FileNamesRoundTripThroughUris) {
    EXPECT_EQ(UriOfFileName(u"/tmp/a b/Файл #1.txt"),
              "file:///tmp/a%20b/%D0%A4%D0%B0%D0%B9%D0%BB%20%231.txt");
    // The bare % must itself be escaped: read as it stands, "%.t" would be a malformed escape and
    // give an empty name.
    EXPECT_EQ(FileNameOfUri(UriOfFileName(u"/tmp/a b/Файл #1%.txt")), u"/tmp/a b/Файл #1%.txt");
    EXPECT_EQ(UriOfFileName(u"relative.txt"), "");
    EXPECT_EQ(MakeUriList({"file:///a", "http://b/"}), "file:///a\r\nhttp://b/\r\n");
}
