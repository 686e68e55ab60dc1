// Paragraphs that begin with a hidden item, in every kind of document RTF reads into: our RTF of
// such a document, read and written again, is the same RTF.
#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu {
namespace {

class RTFHiddenParagraphStart : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }
};

// A red bitmap of 6 x 6 pixels.
std::string HiddenStartPicture() {
    std::string rows;
    for (int row = 0; row < 6; ++row) {
        for (int pixel = 0; pixel < 6; ++pixel) {
            rows += "0000C0";
        }
        rows += "0000";
    }
    return "{\\pict\\picwgoal90\\pichgoal90\\dibitmap0\\wbmwidthbytes20\\picw6\\pich6 "
           "280000000600000006000000010018000000000078000000C40E0000C40E00000000000000000000" +
           rows + "}";
}

// rtf read by a viewer with style templates (hidden text kept, styles added as needed, a header
// and a footer over the viewer's sheet), and the RTF the viewer writes of it.
std::string ReadAndWriteWithHeaders(const std::string &rtf) {
    TVDStyle style(nullptr);
    TViziVodu viewer(nullptr), header(nullptr), footer(nullptr);
    for (TViziVodu *v : {&viewer, &header, &footer}) {
        v->SetStyle(&style);
        v->UseStyleTemplates = true;
    }
    viewer.RTFOptions.Include(vdrtfSaveHeaderFooter);
    TVDRTFReaderProperties &props = *viewer.GetRTFReadProperties();
    props.SetTextStyleMode(vdrsAddIfNeeded);
    props.SetParaStyleMode(vdrsAddIfNeeded);
    props.SetSkipHiddenText(false);
    props.SetHeader(&header.GetVDData(), vdhftNormal);
    props.SetFooter(&footer.GetVDData(), vdhftNormal);
    rtl::TMemoryStream in;
    in.WriteBuffer(rtf.data(), int32_t(rtf.size()));
    in.SetPosition(0);
    EXPECT_TRUE(viewer.LoadRTFFromStream(in));
    rtl::TMemoryStream out;
    viewer.SaveRTFToStream(out, false);
    const auto *bytes = reinterpret_cast<const char *>(out.GetMemory());
    return bytes ? std::string(bytes, size_t(out.GetSize())) : std::string();
}

struct THiddenStartCase {
    const char *Where;
    std::string Body;
};

// Mended: a paragraph that begins with a hidden item (as our RTF writes one: "{\v" before the
// item, in the formatting of the paragraph's start, the file's default font after \plain)
// reports an empty run for its start, which the item after it takes away when the document's
// items are merged; the run's text style stayed behind unused. Our RTF of the document read
// named that style's font, the file's default, in its font table, and the same RTF read and
// written again named its own default there: another table, other font numbers.
TEST_F(RTFHiddenParagraphStart, TheEmptyRunOfTheStartLeavesNoStyleBehind) {
    const std::string picture = "{\\v" + HiddenStartPicture() + "}";
    const std::string tab = "{\\v\\tab}";
    const THiddenStartCase cases[] = {
        {"body text, a hidden picture", "\\pard\\plain" + picture + "\\f1 shown\\par"},
        {"body text, a hidden tab", "\\pard\\plain" + tab + "\\f1 shown\\par"},
        {"body text, a hidden note",
         "\\pard\\plain{\\v\\chftn{\\footnote{}\\pard\\plain\\f1 note}}\\f1 shown\\par"},
        {"body text, hidden text after \\v", "\\pard\\plain\\v\\f1\\b hidden\\par"},
        {"body text, an empty hidden group", "\\pard\\plain{\\v}\\f1 shown\\par"},
        {"after \\pard alone", "\\f1 a\\par\\pard" + picture + "\\f1 b\\par"},
        {"a paragraph of another template", "\\pard\\s1\\plain" + picture + "\\f1 shown\\par"},
        {"a table cell", "\\trowd\\cellx2000\\pard\\intbl\\plain" + picture +
                             "\\f1 shown\\cell\\row\\pard\\f1 after\\par"},
        {"a footnote",
         "\\pard\\f1 a{\\super\\chftn}{\\footnote\\pard\\plain" + picture + "\\f1 shown}\\par"},
        {"a header", "{\\header\\pard\\plain" + picture + "\\f1 shown\\par}\\pard\\f1 body\\par"},
        {"a footer", "{\\footer\\pard\\plain" + tab + "\\f1 shown\\par}\\pard\\f1 body\\par"},
    };
    for (const THiddenStartCase &c : cases) {
        // The default font (f0) is no style's: Normal names another.
        const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}{\\f1 Courier New;}}"
                                "{\\stylesheet{\\s0\\f1 Normal;}{\\s1\\f1 Other;}}" +
                                c.Body + "}";
        SCOPED_TRACE(std::string(c.Where) + ": " + rtf);
        const std::string first = ReadAndWriteWithHeaders(rtf);
        EXPECT_EQ(ReadAndWriteWithHeaders(first), first);
    }
}

} // namespace
} // namespace vizivodu
