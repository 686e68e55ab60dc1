// The viewer control's item information, item options, list markers, style housekeeping, unit
// conversion and soft page breaks, through the control's own operations.
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/printing/PrintTestSupport.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// Fixture for a viewer holding four items of three kinds: text at 0 and 3, a break at 1 and a
// picture at 2. The tests address them by these numbers, so adding or moving an item here changes
// what they check.
class ViewerItemApi : public ::testing::Test {
protected:
    ViewerItemApi() : Form(nullptr) {
        View = new TViziVodu(&Form);
        View->SetStyle(&Style);
        View->SetBounds(0, 0, 200, 100);
        View->SetParent(&Form);
        View->AddNL(u"text", 0, 0);                                        // 0
        View->AddBreakEx(2, vdbsDotted, gfx::clRed);                       // 1
        View->AddPictureEx("pic", std::make_unique<gfx::TBitmap>(8, 8), 0, // 2
                           vdvaBaseline);
        View->AddNL(u"more", 0, 0); // 3
    }

    test::TLayoutStyle Style;
    ui::TForm Form;
    TViziVodu *View;
};

// Each getter is pointed at an item of another kind and must throw WrongItemClass. The variables
// inside the lambdas only satisfy the signatures; their values are not looked at.
TEST_F(ViewerItemApi, InformationOfAnotherKindOfItemIsRefused) {
    const struct {
        const char *name;
        int32_t itemNo;
        // Gives getters with different parameter lists one shape, so that a single loop can run
        // them.
        std::function<void(TViziVodu &, int32_t)> call;
    } cases[] = {
        {"picture of text", 0,
         [](TViziVodu &v, int32_t i) {
             TVDAnsiString name;
             gfx::TGraphic *gr = nullptr;
             TVDVAlign va;
             TVDTag tag;
             v.GetPictureInfo(i, name, gr, va, tag);
         }},
        {"break of a picture", 2,
         [](TViziVodu &v, int32_t i) {
             TVDStyleLength w;
             TVDBreakStyle s;
             TColor c;
             TVDTag tag;
             v.GetBreakInfo(i, w, s, c, tag);
         }},
        {"control of a break", 1,
         [](TViziVodu &v, int32_t i) {
             TVDAnsiString name;
             ui::TControl *ctrl = nullptr;
             TVDVAlign va;
             TVDTag tag;
             v.GetControlInfo(i, name, ctrl, va, tag);
         }},
        {"bullet of text", 3,
         [](TViziVodu &v, int32_t i) {
             TVDAnsiString name;
             int32_t index;
             gfx::TCustomImageList *il = nullptr;
             TVDTag tag;
             v.GetBulletInfo(i, name, index, il, tag);
         }},
        {"hotspot of a picture", 2,
         [](TViziVodu &v, int32_t i) {
             TVDAnsiString name;
             int32_t index, hot;
             gfx::TCustomImageList *il = nullptr;
             TVDTag tag;
             v.GetHotspotInfo(i, name, index, hot, il, tag);
         }},
    };
    for (const auto &c : cases) {
        try {
            c.call(*View, c.itemNo);
            // Reached only if the getter returned normally. It records the failure and lets the
            // loop go on to the remaining cases.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.Message(), errmsg::WrongItemClass) << c.name;
        }
    }
}

// Every value written differs from the fixture's, such as width 3 for 2 and a picture 20 wide for
// 8, so a setter that did nothing would be noticed.
TEST_F(ViewerItemApi, InformationRoundTripsThroughTheControl) {
    View->SetBreakInfo(1, 3, vdbsDashed, gfx::clBlue, TVDTag(u"b"));
    TVDStyleLength width = 0;
    TVDBreakStyle style = vdbsLine;
    TColor color = gfx::clNone;
    TVDTag tag;
    View->GetBreakInfo(1, width, style, color, tag);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(style, vdbsDashed);
    EXPECT_EQ(color, gfx::clBlue);
    EXPECT_EQ(tag, TVDTag(u"b"));

    EXPECT_TRUE(View->SetPictureInfo(2, "wide", std::make_unique<gfx::TBitmap>(20, 8), vdvaMiddle,
                                     TVDTag(u"p")));
    TVDAnsiString name;
    // Receives a plain pointer to the picture the control holds. The control took ownership
    // through the unique_ptr passed to SetPictureInfo, so the test must not delete it.
    gfx::TGraphic *gr = nullptr;
    TVDVAlign vAlign = vdvaBaseline;
    View->GetPictureInfo(2, name, gr, vAlign, tag);
    EXPECT_EQ(name, "wide");
    ASSERT_NE(gr, nullptr);
    EXPECT_EQ(gr->GetWidth(), 20);
    EXPECT_EQ(vAlign, vdvaMiddle);

    TVDUnicodeString text;
    View->GetTextInfo(3, text, tag);
    EXPECT_EQ(text, u"more");
}

// The return value tells whether the item's kind has the property: the picture has spacing and
// image width, while the text has no spacing and the break no image width. Setting and getting
// must agree, and neither throws for an unsupported one.
TEST_F(ViewerItemApi, ExtraPropertiesByNumberAnswerWhetherTheItemHasThem) {
    const struct {
        int32_t itemNo;
        TVDExtraItemProperty prop;
        bool supported;
    } cases[] = {{2, vdepSpacing, true},
                 {2, vdepImageWidth, true},
                 {0, vdepSpacing, false},
                 {1, vdepImageWidth, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(View->SetItemExtraIntPropertyEx(c.itemNo, int32_t(c.prop), 6), c.supported)
            << c.itemNo << " " << int(c.prop);
        // Differs from the 6 that was written, so a getter that returned true without filling it
        // in would fail.
        int32_t value = -1;
        EXPECT_EQ(View->GetItemExtraIntPropertyEx(c.itemNo, int32_t(c.prop), value), c.supported);
        if (c.supported) {
            EXPECT_EQ(value, 6);
        }
    }
    EXPECT_TRUE(View->SetItemExtraStrPropertyEx(2, int32_t(vdespAlt), u"a picture"));
    rtl::UnicodeString alt;
    EXPECT_TRUE(View->GetItemExtraStrPropertyEx(2, int32_t(vdespAlt), alt));
    EXPECT_EQ(alt, u"a picture");
}

// The cases run on the same item without a reset, so the last one also shows that both sides can
// be switched off again.
TEST_F(ViewerItemApi, ClearingSidesIsSetPerItem) {
    const struct {
        bool left, right;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto &c : cases) {
        View->SetClearLeft(3, c.left);
        View->SetClearRight(3, c.right);
        EXPECT_EQ(View->GetClearLeft(3), c.left);
        EXPECT_EQ(View->GetClearRight(3), c.right);
        // Item 0 is never set and must stay false while item 3 changes.
        EXPECT_FALSE(View->GetClearLeft(0));
    }
}

// Numbers two paragraphs, changes the number format, then removes the second marker. Markers are
// items of their own, so item numbers shift when one is added or removed.
TEST_F(ViewerItemApi, ListMarkersAreSetReadRemovedAndRefreshed) {
    TVDListInfo &list = Style.GetListStyles().Add();
    TVDListLevel &level = list.GetLevels().Add();
    level.SetListType(vdlstDecimal);
    level.SetFormatString(u"%0:s.");
    const int32_t listIndex = Style.GetListStyles().GetCount() - 1;
    View->Clear();
    for (int i = 0; i < 2; ++i) {
        // Item number -1 adds the marker at the end, and the text after it continues its line
        // through paragraph -1. Two rounds give marker 0, text 1, marker 2, text 3.
        View->SetListMarkerInfo(-1, listIndex, 0, 1, 0, false);
        View->AddNL(u"item", 0, -1);
    }
    int32_t listNo = -1, listLevel = -1, startFrom = 0;
    // Set opposite to the expected answer, so that false must have come from the call.
    bool useStartFrom = true;
    EXPECT_EQ(View->GetListMarkerInfo(2, listNo, listLevel, startFrom, useStartFrom), 2);
    EXPECT_EQ(listNo, listIndex);
    EXPECT_FALSE(useStartFrom);
    // False asks for the marker list without making one. It can be dereferenced because the loop
    // above has created markers; in a document without any the answer is null.
    TVDMarkerList &markers = *View->GetVDData().GetMarkers(false);
    EXPECT_EQ(markers.Get(1)->DisplayString, u"2.");

    level.SetFormatString(u"(%0:s)");
    // Display strings are stored with the markers, so after a change of format they need this
    // call: the second marker goes from "2." to "(2)".
    View->RefreshListMarkers();
    EXPECT_EQ(markers.Get(1)->DisplayString, u"(2)");

    // Named by its text, item 3, the paragraph loses its marker, item 2. Three items remain and
    // the text moves to 2, where the answer is now -1; text 1 still finds its marker at 0.
    View->RemoveListMarker(3);
    ASSERT_EQ(View->ItemCount(), 3);
    EXPECT_EQ(View->GetListMarkerInfo(2, listNo, listLevel, startFrom, useStartFrom), -1);
    EXPECT_EQ(View->GetListMarkerInfo(1, listNo, listLevel, startFrom, useStartFrom), 0);
}

// Both refreshes must cope with a document without markers, and must not create a marker list on
// the way.
TEST_F(ViewerItemApi, RefreshingWithoutListsChangesNothing) {
    View->RefreshListMarkers();
    View->RefreshSequences();
    EXPECT_EQ(View->GetVDData().GetMarkers(false), nullptr);
}

TEST_F(ViewerItemApi, UnusedStylesAreDeleted) {
    TFontInfos &texts = Style.GetTextStyles();
    const int32_t before = texts.GetCount();
    texts.Add().SetStandard(false);
    View->DeleteUnusedStyles(true, false, false);
    // One style was added, so a count below before + 1 means at least one went. The bound leaves
    // room for other unused styles to go as well.
    EXPECT_LT(texts.GetCount(), before + 1);
    // Items refer to styles by index, so the text must still point at its own style after the
    // deletion.
    EXPECT_EQ(View->GetItemStyle(0), 0);
}

// The style sheet's units decide whether there is anything to convert. An inch has 1440 twips, so
// at 96 dpi a pixel is 15: width 2 becomes 30, stays 30 on the second call, and returns to 2.
TEST_F(ViewerItemApi, ConvertingUnitsConvertsItemsAndTheStyleSheetOnce) {
    ASSERT_EQ(Style.GetUnits(), vdstuPixels);
    View->ConvertDocToTwips();
    EXPECT_EQ(Style.GetUnits(), vdstuTwips);
    TVDStyleLength width = 0;
    TVDBreakStyle style;
    TColor color;
    TVDTag tag;
    View->GetBreakInfo(1, width, style, color, tag);
    EXPECT_EQ(width, 30); // two pixels at 96 dpi
    View->ConvertDocToTwips();
    View->GetBreakInfo(1, width, style, color, tag);
    EXPECT_EQ(width, 30);
    View->ConvertDocToPixels();
    View->GetBreakInfo(1, width, style, color, tag);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(Style.GetUnits(), vdstuPixels);
}

// With no style sheet there are no units to convert from, so the width stays 2 and does not become
// 30.
TEST_F(ViewerItemApi, WithoutAStyleSheetUnitsStayAsTheyAre) {
    TViziVodu bare(nullptr);
    bare.AddBreakEx(2, vdbsLine, gfx::clRed);
    bare.ConvertDocToTwips();
    TVDStyleLength width = 0;
    TVDBreakStyle style;
    TColor color;
    TVDTag tag;
    bare.GetBreakInfo(0, width, style, color, tag);
    EXPECT_EQ(width, 2);
}

// One item per line and about 48 lines to a page spread 200 lines over five pages, which makes
// four breaks, the first at item 48. Paginate must run before the breaks are assigned, as they are
// taken from its result.
TEST(ViewerSoftPageBreaks, ComeFromThePrintingComponentAndGoAgain) {
    test::TPrintFixture f;
    for (int i = 0; i < 200; ++i) {
        f.Source.AddNL(u"Line of text number " + rtl::Utf8ToUtf16(std::to_string(i)), 0, 0);
    }
    ASSERT_EQ(f.Paginate(), 5);
    f.Source.AssignSoftPageBreaks(&f.Print);
    ASSERT_NE(f.Source.GetVDData().GetSoftPageBreaks(), nullptr);
    EXPECT_EQ(f.Source.GetVDData().GetSoftPageBreaks()->size(), 4u);
    EXPECT_EQ(f.Source.GetVDData().GetSoftPageBreaks()->front().ItemNo, 48);
    f.Source.ClearSoftPageBreaks();
    // Clearing leaves null, not an empty list, so callers have to check the pointer before using
    // it.
    EXPECT_EQ(f.Source.GetVDData().GetSoftPageBreaks(), nullptr);
}

// AssignSoftPageBreaks accepts a general component and checks its type at run time, so passing a
// form compiles but throws EInvalidCast.
TEST(ViewerSoftPageBreaks, AnotherComponentIsAnInvalidCast) {
    TViziVodu view(nullptr);
    ui::TForm other(nullptr);
    try {
        view.AssignSoftPageBreaks(&other);
        ADD_FAILURE() << "no error";
    } catch (const rtl::EInvalidCast &e) {
        EXPECT_EQ(e.Message(), u"Invalid class typecast");
    }
}

} // namespace
