// The native format's value helpers: the worked examples byte for byte, hex codecs, blocks,
// the tokenizer and style references.
#include "vizivodu/formats/vdf/VDFHelpers.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/DocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// Checks value helpers by exact output: writers run on a memory stream and the bytes are compared
// whole, while parsers take a text cursor by reference and are judged by both the value and where
// the cursor stops. Written supports the writer tests by handing a callback an empty stream and
// returning what it wrote. The layout and numbering tests at the end save one record both as a
// binary block and as a line of hex, require the two to agree, then load each form back and feed
// damaged text to the loader.
std::string Written(const std::function<void(rtl::TStream &)> &write) {
    TVDMemoryStream stream;
    write(stream);
    return wbtest::StreamBytes(stream);
}

} // namespace

TEST(VDFHelpers, UnicodeTextLineWithNulInBinaryAndTextMode) {
    // The explicit length keeps the embedded NULs. The six bytes are three UTF-16 units, low byte
    // first: A, zero, B.
    const std::string text("\x41\x00\x00\x00\x42\x00", 6);
    // The zero unit becomes 3F 00, a question mark. Binary mode ends the line with 29 20, which is
    // U+2029 low byte first, instead of CR LF.
    EXPECT_EQ(Written([&](rtl::TStream &s) { VDFWriteTextLine(s, text, true, false); }),
              std::string("\x41\x00\x3F\x00\x42\x00\x29\x20", 8));
    // Text mode writes the same substituted units as hex, but the line end stays a plain CR LF
    // outside the hex.
    EXPECT_EQ(Written([&](rtl::TStream &s) { VDFWriteTextLine(s, text, true, true); }),
              "41003F004200\r\n");
    EXPECT_EQ(Written([&](rtl::TStream &s) {
                  VDFWriteTextLine(s, std::string("a\0b", 3), false, false);
              }),
              "a?b\r\n");
}

TEST(VDFHelpers, HexToStream) {
    struct Case {
        std::string hex;
        bool ok;
        std::string bytes;
    };
    const Case cases[] = {
        {"0a1B", true, "\x0A\x1B"},
        {"0a1", false, ""},      // odd: untouched
        {"0a1g", false, "\x0A"}, // the pair before the bad one stays
        {"", true, ""},
    };
    for (const Case &c : cases) {
        TVDMemoryStream stream;
        EXPECT_EQ(VDFHexToStream(c.hex, stream), c.ok) << c.hex;
        // Only the expected prefix is compared, so the odd-length case, which expects no bytes,
        // needs the size check below to show that nothing was written.
        EXPECT_EQ(wbtest::StreamBytes(stream).substr(0, c.bytes.size()), c.bytes) << c.hex;
        if (c.hex.size() % 2 != 0) {
            EXPECT_EQ(stream.GetSize(), 0);
        }
    }
}

TEST(VDFHelpers, UnicodeHexIsMostSignificantFirst) {
    EXPECT_EQ(VDFUnicodeToHex(u"\u00E9"), "00E9");
    // Four digits make one character and lower case is accepted: 00e9 gives U+00E9, 0041 gives A.
    EXPECT_EQ(VDFHexToUnicode("00e90041"), u"\u00E9A");
    // A group short of four digits yields no character; a bad group, as in the next case, leaves
    // the A decoded before it.
    EXPECT_EQ(VDFHexToUnicode("00E"), u"");
    EXPECT_EQ(VDFHexToUnicode("0041zz41"), u"A");
    // The item-text hex of the same character is low byte first.
    EXPECT_EQ(VDFStringToHex(StringToRawUnicode(u"\u00E9")), "E900");
}

TEST(VDFHelpers, ReadIntegerCases) {
    struct Case {
        std::string text;
        bool ok;
        int32_t value;
        std::string rest;
    };
    // A number must end at a space or the end of the text, and that space is consumed: "-12 x"
    // leaves "x", while "12x" is refused with the cursor unmoved. A lone minus counts as 0. One
    // past the int32_t maximum is refused, yet the minimum itself is read.
    const Case cases[] = {
        {"-12 x", true, -12, "x"},
        {"12x", false, 0, "12x"},
        {"x", false, 0, "x"},
        {"- 5", true, 0, "5"},
        {"2147483647", true, 2147483647, ""},
        {"-2147483648 1", true, INT32_MIN, "1"},
        {"2147483648", false, 0, "2147483648"},
    };
    for (const Case &c : cases) {
        const char *p = c.text.c_str();
        int32_t value = 0;
        EXPECT_EQ(VDFReadInteger(p, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        // The cursor is checked after failures too, because a caller may try another reading from
        // the same place.
        EXPECT_EQ(std::string(p), c.rest) << c.text;
    }
    const char16_t *w = u"-7 9";
    int32_t value = 0;
    ASSERT_TRUE(VDFReadIntegerW(w, value));
    EXPECT_EQ(value, -7);
    EXPECT_EQ(std::u16string(w), u"9");
}

TEST(VDFHelpers, OptionalStrings) {
    struct Case {
        std::string text;
        std::u16string value;
    };
    // A bare 0 stands for the empty string, so the text "0" has to come quoted. Inside quotes a
    // doubled quote is one quote, and the space after the value is skipped.
    const Case cases[] = {{"\"a\"\"b\" x", u"a\"b"}, {"0 x", u""}, {"\"0\" x", u"0"}};
    for (const Case &c : cases) {
        const char *p = c.text.c_str();
        TVDUnicodeString s;
        ASSERT_TRUE(VDFReadOptionalString(p, false, true, true, s)) << c.text;
        EXPECT_EQ(s, c.value) << c.text;
        EXPECT_EQ(std::string(p), "x");
    }
    EXPECT_EQ(VDFFormatOptionalString(false, u""), "0");
    EXPECT_EQ(VDFFormatOptionalString(false, u"0"), "\"0\"");
}

TEST(VDFHelpers, StyleNamesWithLineBreaksAndQuotesSurvive) {
    TVDStyle style(nullptr);
    style.GetTextStyles().GetItem(1).SetStyleName(u"a\"b\r\nc");
    const std::string ref = VDFFormatTextStyleRef(style, true, 1);
    EXPECT_EQ(ref.find_first_of("\r\n"), std::string::npos);
    // CR becomes 01, LF becomes 02 and the quote is doubled, which keeps the reference on one
    // line. The literal is split because \x02 followed directly by c would be read as one longer
    // hex escape.
    EXPECT_EQ(ref, "\"a\"\"b\x01\x02"
                   "c\"");
    const char *p = ref.c_str();
    int32_t no = -1;
    bool named = false;
    // Finding index 1 again shows that the reader undoes both the quote doubling and the
    // line-break codes before it compares names.
    ASSERT_TRUE(VDFReadTextStyleRef(style, p, no, named, true));
    EXPECT_EQ(no, 1);
    EXPECT_TRUE(named);
    // An index with no style behind it is written as a number even though names are asked for.
    EXPECT_EQ(VDFFormatTextStyleRef(style, true, 2147483647), "2147483647");
    EXPECT_EQ(VDFFormatTextStyleRef(style, false, 1), "1");
    const char *unknown = "\"nope\"";
    // An unknown name is not a read error: the call succeeds and falls back to style 0.
    ASSERT_TRUE(VDFReadTextStyleRef(style, unknown, no, named, true));
    EXPECT_EQ(no, 0);
}

TEST(VDFHelpers, BlocksArePatchedAndChecked) {
    TVDMemoryStream stream;
    // The leading x moves the block off position 0, so the length must be patched where the block
    // began, at offset 1. The result is x, the length 3 in four bytes low byte first, then abc: 8
    // bytes.
    VDFWrite(stream, "x");
    VDFWriteBlock(stream, [&] { VDFWrite(stream, "abc"); });
    EXPECT_EQ(wbtest::StreamBytes(stream), std::string("x\x03\x00\x00\x00"
                                                       "abc",
                                                       8));
    stream.SetPosition(1);
    EXPECT_EQ(VDFReadBlock(stream), "abc");
    // A block that claims more than the stream holds fails before allocating.
    TVDMemoryStream bad;
    const int32_t huge = 0x7FFFFFF0;
    bad.WriteBuffer(&huge, 4);
    bad.SetPosition(0);
    EXPECT_THROW(VDFReadBlock(bad), rtl::Exception);
    TVDMemoryStream negative;
    const int32_t minus = -1;
    negative.WriteBuffer(&minus, 4);
    negative.SetPosition(0);
    EXPECT_THROW(VDFReadBlock(negative), rtl::Exception);
}

TEST(VDFHelpers, TheLayoutRecordAsOneLine) {
    TVDLayoutInfo layout;
    layout.LeftMargin = 5;
    layout.LastParaAborted = 1;
    const std::string line = Written([&](rtl::TStream &s) { layout.SaveTextToStream(s, false); });
    TVDMemoryStream block;
    layout.SaveToStream(block, false, false);
    EXPECT_EQ(line, VDFStreamToHex(block) + "\r\n");
    // Hex digits are written in upper case.
    EXPECT_EQ(line.find_first_of("abcdef"), std::string::npos);

    TVDLayoutInfo fromText;
    // The loader takes the line without its CR LF, hence the two characters cut off.
    fromText.LoadText(line.substr(0, line.size() - 2));
    EXPECT_TRUE(fromText.Loaded);
    EXPECT_EQ(fromText.LeftMargin, 5);
    EXPECT_EQ(fromText.LastParaAborted, 1);
    TVDLayoutInfo fromBytes;
    fromBytes.LoadBinary(wbtest::StreamBytes(block));
    EXPECT_EQ(fromBytes.LeftMargin, 5);
    // Cutting three characters removes the CR LF and one hex digit, leaving an odd count; the
    // other input swaps the first pair for one that is not hex.
    for (const std::string &bad : {line.substr(0, line.size() - 3), "0G" + line.substr(2)}) {
        TVDLayoutInfo refused;
        try {
            refused.LoadText(bad);
            FAIL() << bad;
        } catch (const EViziVoduError &e) {
            EXPECT_EQ(e.Message(), u"Invalid VDF format");
        }
        EXPECT_FALSE(refused.Loaded);
    }
}

TEST(VDFHelpers, TheNumberingStateAsOneLine) {
    TVDStyle style(nullptr);
    TVDListInfo &list = style.GetListStyles().Add();
    list.GetLevels().Add().SetListType(vdlstDecimal);
    list.GetLevels().Add().SetListType(vdlstDecimal);
    vizivodu::test::TTestDocument doc(&style);
    for (int32_t level : {0, 1}) {
        // Both markers start from 7, but only the one at level 1 has its reset flag set, so a
        // mix-up between the two would show after loading.
        doc.SetListMarkerInfo(-1, 0, level, 7, 0, level == 1);
        doc.AddNL(u"item", 0, -1);
    }
    TVDMarkerList &markers = *doc.GetMarkers(false);
    const std::string line = Written([&](rtl::TStream &s) { markers.SaveTextToStream(s, 2); });
    TVDMemoryStream block;
    markers.SaveToStream(block, 2, false);
    // The block has 8 bytes of its own and 17 for each marker: 8 + 34 = 42 here, so the text line
    // holds 84 hex digits before its CR LF.
    ASSERT_EQ(block.GetSize(), 8 + 2 * 17);
    EXPECT_EQ(line, VDFStreamToHex(block) + "\r\n");

    TVDMarkerList fromText;
    fromText.LoadText(line.substr(0, line.size() - 2), &doc);
    ASSERT_EQ(fromText.Count(), 2);
    EXPECT_EQ(fromText.Get(1)->Level, 1);
    EXPECT_TRUE(fromText.Get(1)->Reset);
    EXPECT_EQ(fromText.Get(1)->StartFrom, 7);
    EXPECT_EQ(fromText.Get(1)->Counter, markers.Get(1)->Counter);
    TVDMarkerList fromBytes;
    fromBytes.LoadBinary(wbtest::StreamBytes(block), &doc);
    EXPECT_EQ(fromBytes.Count(), 2);
    EXPECT_THROW(fromBytes.LoadText("zz" + line.substr(2), &doc), EViziVoduError);
    // A refused line leaves the list as it was, with the two markers from the earlier binary load.
    EXPECT_EQ(fromBytes.Count(), 2);
}
