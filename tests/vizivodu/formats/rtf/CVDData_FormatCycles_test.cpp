// Documents with lists read from RTF and saved again, through the native format and through RTF:
// from the first save on, every further cycle writes the same bytes.
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/support/Paths.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vizivodu {
namespace {

enum class TFormat { RTF, VDF };

std::string DataFile(const std::string &name) {
    std::ifstream in(wbtest::TestDataDir() + "/vizivodu/formats/rtf/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Reads bytes into a new viewer set up as the try-out programs set theirs up (styles added as
// needed, saved with the native format) and saves them: each step a fresh document, as when a
// user opens the saved file again.
std::string Convert(const std::string &bytes, TFormat from, TFormat to) {
    TVDStyle style(nullptr);
    TViziVodu viewer(nullptr);
    viewer.SetStyle(&style);
    TVDRTFReaderProperties &props = *viewer.GetRTFReadProperties();
    props.TextStyleMode = vdrsAddIfNeeded;
    props.ParaStyleMode = vdrsAddIfNeeded;
    viewer.VDFOptions.Include(vdfoSaveTextStyles);
    viewer.VDFOptions.Include(vdfoSaveParaStyles);
    rtl::TMemoryStream in;
    in.Write(bytes.data(), int32_t(bytes.size()));
    in.SetPosition(0);
    const bool read =
        from == TFormat::RTF ? viewer.LoadRTFFromStream(in) : viewer.LoadVDFFromStream(in);
    EXPECT_TRUE(read);
    EXPECT_GT(style.GetListStyles().GetCount(), 0) << "the document has lists";
    rtl::TMemoryStream out;
    const bool saved = to == TFormat::RTF ? viewer.SaveRTFToStream(out, false)
                                          : viewer.SaveVDFToStream(out, false);
    EXPECT_TRUE(saved);
    return std::string(reinterpret_cast<const char *>(out.GetMemory()), size_t(out.GetSize()));
}

class FormatCycles : public testing::TestWithParam<const char *> {
protected:
    // The classes the native format reads tables and pictures into.
    static void SetUpTestSuite() { InitializeLibrary(); }
};

// RTF -> VDF -> VDF -> VDF, and the same RTF read twice: the same bytes each time (list ids
// used to be drawn at random on every read of the RTF).
TEST_P(FormatCycles, NativeFormatCyclesKeepTheirBytes) {
    const std::string rtf = DataFile(GetParam());
    ASSERT_FALSE(rtf.empty());
    const std::string first = Convert(rtf, TFormat::RTF, TFormat::VDF);
    EXPECT_EQ(Convert(rtf, TFormat::RTF, TFormat::VDF), first);
    const std::string second = Convert(first, TFormat::VDF, TFormat::VDF);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Convert(second, TFormat::VDF, TFormat::VDF), first);
}

// RTF -> RTF -> RTF -> RTF: from the first save on, the same bytes.
TEST_P(FormatCycles, RTFCyclesKeepTheirBytes) {
    const std::string rtf = DataFile(GetParam());
    ASSERT_FALSE(rtf.empty());
    const std::string first = Convert(rtf, TFormat::RTF, TFormat::RTF);
    const std::string second = Convert(first, TFormat::RTF, TFormat::RTF);
    EXPECT_EQ(second, first);
    EXPECT_EQ(Convert(second, TFormat::RTF, TFormat::RTF), first);
}

// VDF -> RTF -> VDF, from a native file read from RTF: the list ids survive the way through RTF,
// so a cycle through both formats gives the native bytes it started from. (The first cycle of
// a file from another program still settles paragraph tabs and bullet start numbers.)
TEST_P(FormatCycles, CyclesThroughBothFormatsKeepTheNativeBytes) {
    const std::string rtf = DataFile(GetParam());
    ASSERT_FALSE(rtf.empty());
    const auto cycle = [](const std::string &vdf) {
        return Convert(Convert(vdf, TFormat::VDF, TFormat::RTF), TFormat::RTF, TFormat::VDF);
    };
    const std::string settled = cycle(Convert(rtf, TFormat::RTF, TFormat::VDF));
    const std::string again = cycle(settled);
    EXPECT_EQ(again, settled);
    EXPECT_EQ(cycle(again), settled);
}

INSTANTIATE_TEST_SUITE_P(ListSamples, FormatCycles,
                         testing::Values("lo_lists.rtf", "abiword_text.rtf", "lo_styles.rtf",
                                         "lo_whole.rtf"));

} // namespace
} // namespace vizivodu
