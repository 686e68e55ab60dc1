// What style templates lost through RTF until mended: names holding ";".
#include "vizivodu/VDStartup.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Templates.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"

#include "platform/rtl/System.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

class RoundTripTemplates : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }
};

// A template's name holding ";" (anywhere, or all of it) comes back whole from RTF, for every
// kind. Mended: the reader dropped every ";" of a style sheet entry, not only the one that ends
// its name, so "Template 2;" came back as "Template 2" and its styles lost it.
TEST_F(RoundTripTemplates, ATemplateNameHoldingASemicolonComesBackWhole) {
    constexpr const char16_t *kNames[] = {u"Template 2;", u"a;b", u"x;;", u";", u"Normal"};
    for (const TVDStyleTemplateKind kind : {vdstkText, vdstkPara, vdstkParaText}) {
        for (const char16_t *name : kNames) {
            const std::string what =
                rtl::Utf16ToUtf8(name) + " of kind " + std::to_string(int32_t(kind));
            TVDStyle source(nullptr);
            TVDStyleTemplate &t = source.GetStyleTemplates().Add();
            t.SetName(name);
            t.SetKind(kind);
            test::TTestDocument doc(&source);
            doc.StyleTemplates = true;
            doc.AddNL(u"x", 0, 0);

            TVDStyle style(nullptr);
            test::TTestDocument read(&style);
            read.StyleTemplates = true;
            TVDRTFReaderProperties props;
            props.SetTextStyleMode(vdrsAddIfNeeded);
            props.SetParaStyleMode(vdrsAddIfNeeded);
            ASSERT_EQ(test::ReadRTFBytes(test::SaveRTFBytes(doc), read, props), rtf_ec_OK) << what;
            EXPECT_NE(style.GetStyleTemplates().FindItemByName(name), nullptr) << what;
        }
    }
}

} // namespace
} // namespace vizivodu
