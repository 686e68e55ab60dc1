// Hostile RTF read and laid out: values at the integer limits, deep table nesting and long style
// sheets, each the smallest input that showed a fault.
#include "vizivodu/formats/rtf/VDRTFProps.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <string>

namespace vizivodu {
namespace {

class RTFHostile : public testing::Test {
protected:
    RTFHostile() : Doc(&Style) {}

    TVDRTFErrorCode Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, Doc, false);
    }

    test::TLayoutStyle Style;
    test::TTestFormattedDocument Doc;
    TVDRTFReaderProperties Props;
};

// Mended: comparing the run's scale with each style's overflowed a 32-bit score.
TEST_F(RTFHostile, CharacterScaleAtTheIntegerLimitFindsAStyle) {
    Props.TextStyleMode = vdrsUseClosest;
    for (const char *scale : {"-2147483647", "2147483647"}) {
        Doc.Clear();
        ASSERT_EQ(Read(std::string("{\\rtf1{\\charscalex") + scale + " x}}"), rtf_ec_OK);
        ASSERT_EQ(Doc.ItemCount(), 1) << scale;
        EXPECT_EQ(Doc.GetItemText(0), u"x");
        Doc.Format(false, false);
    }
}

// Mended: a picture's goal size and scale at the integer limit overflowed its outer size in
// layout's width measuring; the box now stays within half the integer range.
TEST_F(RTFHostile, PictureScaledToTheIntegerLimitLaysOut) {
    const std::string big = "2147483647";
    ASSERT_EQ(Read("{\\rtf1 a{\\pict\\wmetafile8\\picwgoal" + big + "\\pichgoal" + big +
                   "\\picscalex" + big + "\\picscaley" + big + " 0100}b\\par}"),
              rtf_ec_OK);
    ASSERT_EQ(Doc.ItemCount(), 3);
    auto *picture = dynamic_cast<TVDGraphicItemInfo *>(Doc.GetItem(1));
    ASSERT_NE(picture, nullptr);
    picture->BorderWidth = 1000;
    Doc.Format(false, false);
    for (TVDScreenAndDevice sad :
         {TVDScreenAndDevice{96, 96, 96, 96}, TVDScreenAndDevice{96, 96, 9600, 9600}}) {
        const int32_t width = picture->GetWidthEx(&Style, &sad);
        EXPECT_GT(width, 0);
        EXPECT_LE(width, INT32_MAX / 2);
        EXPECT_GT(picture->GetHeightEx(&Style, &sad), 0);
    }
}

} // namespace
} // namespace vizivodu
