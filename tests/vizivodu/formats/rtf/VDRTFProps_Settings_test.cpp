// The RTF reading settings: a descendant is told of every changed setting, by its setter and by
// Assign, and of no setting set to the value it holds.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace vizivodu {
namespace {

class TCountingProperties : public TVDRTFReaderProperties {
public:
    void PropertiesChanged() override { ++Changes; }
    int32_t Changes = 0;
};

struct TSettingCase {
    const char *Name;
    // Sets a value other than the one the settings start with.
    void (*SetNew)(TVDRTFReaderProperties &);
    int64_t (*Get)(const TVDRTFReaderProperties &);
};

void PrintTo(const TSettingCase &c, std::ostream *os) {
    *os << c.Name;
}

// The case of setting X, set to value.
// clang-format off
#define WB_SETTING(X, value)                                                     \
    TSettingCase{#X, [](TVDRTFReaderProperties &p) { p.Set##X(value); },        \
                 [](const TVDRTFReaderProperties &p) { return int64_t(p.Get##X()); }}
// clang-format on

class RTFReaderSettingsChanges : public testing::TestWithParam<TSettingCase> {};

TEST_P(RTFReaderSettingsChanges, SetterTellsOfANewValueOnly) {
    const TSettingCase &c = GetParam();
    TCountingProperties props;
    const int64_t before = c.Get(props);
    c.SetNew(props);
    EXPECT_NE(c.Get(props), before);
    EXPECT_EQ(props.Changes, 1);
    c.SetNew(props);
    EXPECT_EQ(props.Changes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Published, RTFReaderSettingsChanges,
    testing::Values(WB_SETTING(UnicodeMode, vdruMixed), WB_SETTING(TextStyleMode, vdrsAddIfNeeded),
                    WB_SETTING(ParaStyleMode, vdrsUseSpecified), WB_SETTING(IgnorePictures, true),
                    WB_SETTING(IgnoreNotes, true), WB_SETTING(IgnoreFields, true),
                    WB_SETTING(IgnoreSequences, true), WB_SETTING(IgnoreTables, true),
                    WB_SETTING(IgnoreBookmarks, true), WB_SETTING(UseHypertextStyles, true),
                    WB_SETTING(TextStyleNo, 3), WB_SETTING(ParaStyleNo, 2),
                    WB_SETTING(SkipHiddenText, false), WB_SETTING(AutoHideTableGridLines, true),
                    WB_SETTING(LineBreaksAsParagraphs, true), WB_SETTING(ReadDocParameters, true),
                    WB_SETTING(UseSingleCellPadding, true),
                    WB_SETTING(ExtractMetafileBitmaps, false),
                    WB_SETTING(ConvertHighlight, rtfhlFixedColors),
                    WB_SETTING(StoreImagesFileNames, true), WB_SETTING(BasePathLinks, false),
                    WB_SETTING(UseCharsetForUnicode, true), WB_SETTING(CharsetForUnicode, 204)),
    [](const auto &info) { return std::string(info.param.Name); });

#undef WB_SETTING

// Assign copies through the setters: each setting it changes is told once, an Assign that
// changes nothing tells nothing, and a refused value leaves no change told.
TEST(RTFReaderSettingsAssign, TellsOfEachCopiedChange) {
    TVDRTFReaderProperties source;
    source.SetTextStyleMode(vdrsUseSpecified);
    source.SetTextStyleNo(4);
    source.SetIgnoreNotes(true);
    source.SetStoreImagesFileNames(true); // not copied
    TCountingProperties props;
    props.Assign(source);
    EXPECT_EQ(props.Changes, 3);
    EXPECT_EQ(props.GetTextStyleMode(), vdrsUseSpecified);
    EXPECT_EQ(props.GetTextStyleNo(), 4);
    EXPECT_TRUE(props.GetIgnoreNotes());
    EXPECT_FALSE(props.GetStoreImagesFileNames());
    props.Assign(source);
    EXPECT_EQ(props.Changes, 3);
    EXPECT_THROW(props.SetParaStyleNo(-1), rtl::Exception);
    EXPECT_EQ(props.Changes, 3);
}

} // namespace
} // namespace vizivodu
