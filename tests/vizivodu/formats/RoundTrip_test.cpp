// Documents made of every feature taken through every format we write, over fixed seeds: what
// the round-trip check finds (RoundTripCheck.h) fails the test.
#include "tests/vizivodu/formats/RoundTripCheck.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/RoundTripDescribe.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

class FormatRoundTrip : public testing::TestWithParam<uint32_t> {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }
};

TEST_P(FormatRoundTrip, EveryFormatKeepsTheDocument) {
    const std::vector<uint8_t> choices = test::RoundTripSeedBytes(GetParam(), 800);
    test::TRoundTripParts parts;
    parts.Constructs = test::kTestCommandConstructs;
    for (const std::string &fault : test::CheckRoundTrip(choices, parts)) {
        ADD_FAILURE() << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FormatRoundTrip, testing::Range(1u, 41u));

// Seeds beyond those that found a fault, each the smallest of its kind: a paragraph of a picture
// list under a template with tab stops left of its text (196), one of no template or of Normal
// without the Normal template's stops (70, 123), and a template's border colour under its base's
// line (385), a paragraph template giving the font or charset again that its root gives by
// habit (415, 1540), and a paragraph with a border of no side in a bordered template (1818).
INSTANTIATE_TEST_SUITE_P(SeedsOfMendedFaults, FormatRoundTrip,
                         testing::Values(70u, 123u, 196u, 385u, 415u, 1540u, 1818u));

// The background of a table's paragraph style does not come back from RTF (the cells keep
// theirs). Mended: the check did not describe it, so neither its table of limits nor the
// README's named the loss; the check describes it now, and it is a limit of RTF.
TEST(FormatRoundTripLimits, ATablesParagraphBackgroundIsNamedAndLostThroughRTF) {
    TVDStyle style(nullptr);
    style.GetParaStyles().Add().GetBackground().Color = gfx::clYellow;
    test::TTestDocument doc(&style);
    doc.AddNL(u"before", 0, 0);
    auto table = TVDTableItemInfo::CreateEx(1, 1, &doc);
    table->GetCells(0, 0)->Clear();
    table->GetCells(0, 0)->AddNL(u"cell", 0, 0);
    table->ParaNo = style.GetParaStyles().GetCount() - 1;
    doc.AddItem(u"", std::move(table));
    doc.AddNL(u"after", 0, 0);
    TVDStyle readStyle(nullptr);
    test::TTestDocument read(&readStyle);
    TVDRTFReaderProperties props;
    props.SetTextStyleMode(vdrsAddIfNeeded);
    props.SetParaStyleMode(vdrsAddIfNeeded);
    ASSERT_EQ(test::ReadRTFBytes(test::SaveRTFBytes(doc), read, props), rtf_ec_OK);
    const auto tableLine = [](const std::vector<std::string> &lines) {
        const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
            return l.starts_with("table rows");
        });
        return at == lines.end() ? std::string() : *at;
    };
    const std::string background =
        " table-para-background=" + std::to_string(int64_t(gfx::clYellow));
    EXPECT_NE(tableLine(test::DescribeForRoundTrip(doc, false)).find(background),
              std::string::npos);
    EXPECT_EQ(tableLine(test::DescribeForRoundTrip(read, false)).find(background),
              std::string::npos);
    // Named a limit, the comparison through RTF leaves it out.
    EXPECT_EQ(tableLine(test::DescribeForRoundTrip(doc, true)).find("table-para-background"),
              std::string::npos);
}

} // namespace
} // namespace vizivodu
