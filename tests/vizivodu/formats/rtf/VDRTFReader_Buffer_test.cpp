// The parser's reading of its input buffer: control words, hex pairs and runs of text taken
// from the buffer at once must be read as byte by byte reading reads them, wherever the
// buffer's end falls. A stream that hands over one byte per read leaves the buffer a byte
// long, so that every byte takes the slow way: both reads must report the same.
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vizivodu {
namespace {

class TTrickleStream : public rtl::TMemoryStream {
public:
    int32_t Read(void *buffer, int32_t count) override {
        return TMemoryStream::Read(buffer, std::min(count, 1));
    }
};

struct TBufferCase {
    const char *Name;
    std::string Body; // after "{\rtf1", with the closing brace
    bool SkipHidden;
};

// The events, the code and where the parser stopped.
std::string ReadLog(const std::string &rtf, bool trickle, bool skipHidden) {
    std::string log;
    TVDRTFReader reader;
    reader.SkipHiddenText = skipHidden;
    reader.OnNewText = [&](TVDRTFReader &, const TVDAnsiString &t, TVDRTFPosition p) {
        log += "T" + std::to_string(p) + ":" + t + "|";
    };
    reader.OnNewUnicodeText = [&](TVDRTFReader &, const TVDUnicodeString &t, TVDRTFPosition p) {
        log += "U" + std::to_string(p) + ":";
        for (char16_t c : t) {
            log += std::to_string(int(c)) + ",";
        }
        log += "|";
    };
    reader.OnTable = [&](TVDRTFReader &, TVDRTFTableEventKind k, bool &) {
        log += "tbl" + std::to_string(k) + "|";
    };
    rtl::TMemoryStream plain;
    TTrickleStream trickling;
    rtl::TMemoryStream &stream = trickle ? trickling : plain;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    const TVDRTFErrorCode code = reader.ReadFromStream(stream);
    return log + "code " + std::to_string(code) + " at " + std::to_string(reader.GetStopOffset());
}

class RTFReaderBuffer : public testing::TestWithParam<TBufferCase> {};

TEST_P(RTFReaderBuffer, ReadsAsByteByByte) {
    const TBufferCase &c = GetParam();
    constexpr size_t BufferSize = 4096;
    const std::string head = "{\\rtf1{\\*\\pad ";
    // Every byte of the body lies once at the buffer's end.
    for (size_t end = head.size() + 2; end < head.size() + c.Body.size() + 4; ++end) {
        const size_t pad = BufferSize - std::min(end, BufferSize);
        const std::string rtf = head + std::string(pad, 'x') + "}" + c.Body;
        ASSERT_EQ(ReadLog(rtf, false, c.SkipHidden), ReadLog(rtf, true, c.SkipHidden))
            << "body byte " << end - head.size() - 2 << " at the buffer's end";
    }
}

const TBufferCase BufferCases[] = {
    {"Words", "\\ansi\\deff0\\f0\\fs24 plain text \\b bold\\b0  \\i italic\\i0\\par next}", false},
    {"Parameters",
     "\\li-360\\fi360 a\\fs2147483648 b\\sa99999999999 c\\li-x d\\sb-0 e\\u-4064 ?f\\par}", false},
    {"LongWord", "\\" + std::string(70, 'q') + "12 a\\" + std::string(64, 'b') + " c}", false},
    {"Hex", "\\ansicpg1251 \\'e0\\'E1\\'c2 x\\'4a\\'ffy\\par}", false},
    {"HexAfterUnicode", "\\uc2 \\u1071\\'e0\\'e1x\\u1072 ?\\'e2y\\uc1\\u1073\\'e3z}", false},
    {"SplitHex", "a\\'4\r\n1b\\'{\\'41}c\\'\\'42d}", false},
    {"InvalidHex", "ab\\'4z}", false},
    // Escaped bytes that are line ends, tabs or group and control characters among plain ones.
    {"HexControlBytes", "a\\'0d\\'0ab\\'09\\'0e\\'7b\\'5c\\'7dc\\'00d\\par}", false},
    {"HexInSkippedGroup", "{\\*\\foo \\'e0abc\\'e}x\\'e1}", false},
    {"UnicodeRuns", "ab\\u1071?cd\\u1072?\\u1073?ef\\uc0\\u1074 gh}", false},
    // Skipped bytes that are escapes, cross a group or a line end; characters without their
    // parameter, 0, out of range, with a parameter that overflows or with no bytes to skip.
    {"UnicodeSkips",
     "\\uc2\\u1071ab\\u1072\\'e0\\'e1c\\u1073 {x}\\u1074\r\nde\\u0?f\\u70000?g\\u-x h"
     "\\uc0\\u1075\\u1076 i\\u-3913 ?\\u1078\\u21474836470\\u1079\\u000000065 k"
     "\\uc3\\u1077\\tab j}",
     false},
    // The bytes for a character written as escapes, as LibreOffice writes them, some not hex.
    {"UnicodeEscapedSkips",
     "\\u1054\\'3f\\u1090\\'3f \\u1105\\'3fest\\uc2\\u1071\\'e0x\\'e1\\u1072\\'e0\\'4g"
     "\\u1073\\'z1\\u1074\\'e0{\\'e1}h\\u1075\\'0d\\'0ai}",
     false},
    {"UnicodeHidden", "a{\\v \\u1071?\\u1072?b}\\u1073?c{\\v\\u1074?\\u1075?}d}", true},
    {"HiddenShown", "a{\\v hidden\\'e0}b \\v c\\v0 d}", false},
    {"HiddenSkipped", "a{\\v hidden\\'e0}b \\v c\\v0 d}", true},
    {"Table",
     "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\pard\\intbl\\itap2 in"
     "\\nestcell\\pard after\\par}",
     false},
    {"Binary", "x\\bin5 ab\\'c}d\\bin0 e}", false},
    {"TabsAndLineEnds", "a\tb\\tab c\r\nd\ne\\line f\\par}", false},
    {"Destinations", "{\\fonttbl{\\f0\\fcharset204 Ari\\'e0l;}}\\f0 y{\\*\\bkmkstart m\\'e0}z}",
     false},
    {"Unclosed", "abc{\\b def\\'e0", false},
    {"BackslashLast", "abc\\", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RTFReaderBuffer, testing::ValuesIn(BufferCases),
                         [](const testing::TestParamInfo<TBufferCase> &i) {
                             return std::string(i.param.Name);
                         });

} // namespace
} // namespace vizivodu
