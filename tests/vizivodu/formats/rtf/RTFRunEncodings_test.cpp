// The encoding of the runs the RTF reader reads into a document: every Unicode mode, text style
// mode and kind of specified style.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu {
namespace {

class RTFRunEncodings : public testing::Test {
protected:
    RTFRunEncodings() : Style(nullptr), Doc(&Style) {}

    // The document's text, its items' texts one after another.
    std::string RunsText() {
        std::string out;
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            out += rtl::Utf16ToUtf8(Doc.GetItemText(i));
        }
        return out;
    }

    TVDStyle Style;
    test::TTestDocument Doc;
    TVDRTFReaderProperties Props;
};

// A run goes into the specified or the closest style whatever its own encoding: its text is
// stored in that style's (as the native reader stores it), and reads as it was written.
TEST_F(RTFRunEncodings, RunsAreStoredInTheirStylesEncoding) {
    TFontInfo &cyrillic = Style.GetTextStyles().Add(); // an 8-bit style beside the Unicode ones
    cyrillic.SetUnicode(false);
    cyrillic.SetCharset(204);
    const struct {
        const char *Rtf;
        const char *Text, *WithoutUnicode; // as read, and in vdruNoUnicode
    } inputs[] = {{"{\\rtf1\\ansi\\ansicpg1251 \\'cf a}", "\xD0\x9F a", "\xD0\x9F a"},
                  {"{\\rtf1\\uc1 \\u1071?b}",
                   "\xD0\xAF"
                   "b",
                   "?b"}};
    for (const TVDReaderUnicode unicode : {vdruNoUnicode, vdruMixed, vdruOnlyUnicode}) {
        for (const TVDReaderStyleMode mode : {vdrsUseSpecified, vdrsUseClosest, vdrsAddIfNeeded}) {
            for (const int32_t specified : {0, cyrillic.GetIndex()}) {
                for (const auto &input : inputs) {
                    SCOPED_TRACE(testing::Message()
                                 << input.Rtf << ", unicode mode " << int(unicode)
                                 << ", style mode " << int(mode) << ", style " << specified);
                    Doc.Clear();
                    Props.SetUnicodeMode(unicode);
                    Props.SetTextStyleMode(mode);
                    Props.SetTextStyleNo(specified);
                    ASSERT_EQ(test::ReadRTFBytes(input.Rtf, Doc, Props), rtf_ec_OK);
                    for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
                        const TCustomVDItemInfo &item = *Doc.GetItem(i);
                        EXPECT_EQ(item.ItemOptions.Contains(vdioUnicode),
                                  Style.GetTextStyles().GetItem(item.StyleNo).GetUnicode())
                            << "item " << i;
                    }
                    EXPECT_EQ(RunsText(),
                              unicode == vdruNoUnicode ? input.WithoutUnicode : input.Text);
                }
            }
        }
    }
}

} // namespace
} // namespace vizivodu
