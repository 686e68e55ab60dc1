// The viewer control's API where it adds to the root document's operations: properties by
// identifier, client and document coordinates, hit tests at client points, searching with
// option sets, checkpoint positions by number.
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/CodePages.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace vizivodu;

namespace {

// A 200 by 100 pixel viewer stands in a larger form, small enough that a few dozen lines need
// scrolling. The viewer is created with the form as its owner, so no test deletes it.
class ViewerApi : public ::testing::Test {
protected:
    ViewerApi() : Form(nullptr) {
        Form.SetClientWidth(300);
        Form.SetClientHeight(200);
        View = new TViziVodu(&Form);
        View->SetStyle(&Style);
        View->SetBounds(0, 0, 200, 100);
        View->SetParent(&Form);
    }

    // Members are destroyed in reverse order, so the form goes before the style sheet that its
    // viewer was given. Keep Style declared ahead of Form.
    test::TLayoutStyle Style;
    ui::TForm Form;
    TViziVodu *View;
};

} // namespace

TEST_F(ViewerApi, LengthPropertiesHaveDefaultsWithoutMakingDocumentParameters) {
    const struct {
        TVDFloatProperty prop;
        TVDLength def;
    } cases[] = {{vdfpDPLeftMargin, 1.25L}, {vdfpDPRightMargin, 1.25L}, {vdfpDPTopMargin, 1},
                 {vdfpDPBottomMargin, 1},   {vdfpDPHeaderY, 0.5L},      {vdfpDPFooterY, 0.5L}};
    for (const auto &c : cases) {
        // Exact comparison works here because 1.25, 1, 0.5 and 0.75 all have exact binary values.
        EXPECT_EQ(View->GetFloatProperty(c.prop), c.def) << int(c.prop);
    }
    // Six reads have not made the parameters object; the write below is what makes it.
    EXPECT_FALSE(View->DocParametersAssigned());
    View->SetFloatProperty(vdfpDPHeaderY, 0.75L);
    ASSERT_TRUE(View->DocParametersAssigned());
    EXPECT_EQ(View->GetDocParameters()->HeaderY, 0.75L);
    EXPECT_EQ(View->GetFloatProperty(vdfpDPHeaderY), 0.75L);
    // Making the object for one property leaves the others at the defaults that were reported
    // without it.
    EXPECT_EQ(View->GetFloatProperty(vdfpDPLeftMargin), 1.25L);
}

TEST_F(ViewerApi, IntegerPropertiesReachTheirSettings) {
    const struct {
        TVDIntProperty prop;
        int32_t value;
    } cases[] = {
        {vdipLeftMargin, 20},
        {vdipRightMargin, 7},
        {vdipTopMargin, 3},
        {vdipBottomMargin, 9},
        {vdipMaxTextWidth, 500},
        {vdipMinTextWidth, 40},
        {vdipBackgroundStyle, int32_t(bsTiled)},
        {vdipColor, int32_t(gfx::clYellow)},
        {vdipDPUnits, int32_t(vduMillimeters)},
        {vdipDPOrientation, int32_t(poLandscape)},
        {vdipDPTitlePage, 1},
        {vdipDPFacingPages, 1},
        {vdipDPMirrorMargins, 1},
    };
    for (const auto &c : cases) {
        View->SetIntProperty(c.prop, c.value);
        EXPECT_EQ(View->GetIntProperty(c.prop), c.value) << int(c.prop);
    }
    // The loop shows only that setter and getter agree on an identifier. Reading some settings
    // directly also catches a pair that agrees on the wrong one.
    EXPECT_EQ(View->LeftMargin, 20);
    EXPECT_EQ(View->GetBackgroundStyle(), bsTiled);
    EXPECT_EQ(View->GetDocParameters()->Units, vduMillimeters);
    EXPECT_TRUE(View->GetDocParameters()->MirrorMargins);
}

TEST_F(ViewerApi, DocumentParameterValuesAreZeroWithoutParameters) {
    // Unlike the lengths above, these report plain zero while there is no parameters object.
    for (TVDIntProperty p : {vdipDPUnits, vdipDPOrientation, vdipDPTitlePage, vdipDPFacingPages,
                             vdipDPMirrorMargins}) {
        EXPECT_EQ(View->GetIntProperty(p), 0) << int(p);
    }
    EXPECT_EQ(View->GetStrProperty(vdspDPAuthor), u"");
    EXPECT_FALSE(View->DocParametersAssigned());
    View->SetStrProperty(vdspDPAuthor, u"Иванов");
    View->SetStrProperty(vdspDPTitle, u"Отчёт");
    EXPECT_EQ(View->GetStrProperty(vdspDPAuthor), u"Иванов");
    EXPECT_EQ(View->GetDocParameters()->Title, u"Отчёт");
}

// The viewer is fresh, so a refused value shows as the initial setting still being in place. The
// numbers tried lie on both sides of the valid range: 7 and 200 above it, -1 below.
TEST_F(ViewerApi, AValueOutsideAnEnumerationChangesNothing) {
    View->SetIntProperty(vdipBiDiMode, 7);
    EXPECT_EQ(View->GetBiDiMode(), vdbdUnspecified);
    View->SetIntProperty(vdipBackgroundStyle, -1);
    EXPECT_EQ(View->GetBackgroundStyle(), bsNoBitmap);
    View->SetIntProperty(vdipDPUnits, 200);
    EXPECT_EQ(View->GetDocParameters()->Units, vduInches);
}

TEST_F(ViewerApi, TheBiDiModeChangesWithoutFormattingAndLeavesTheStateAsItWas) {
    View->AddNL(u"abc", 0, 0);
    View->Format();
    View->AddNL(u"added later", 0, 0); // not formatted yet
    View->SetIntProperty(vdipBiDiMode, vdbdRightToLeft);
    EXPECT_EQ(View->GetBiDiMode(), vdbdRightToLeft);
    // Item 1 was added after Format, so a draw item number other than -1 would mean that the mode
    // change had formatted the document.
    EXPECT_EQ(View->GetItem(1)->DrawItemNo, -1); // nothing was formatted
    EXPECT_FALSE(View->GetVDData().State.Contains(vdstSkipFormatting));
    // Now the flag is set beforehand. A setter that simply cleared it at its end would pass the
    // check above but fail here; it has to put back the state it found.
    View->GetVDData().State.Include(vdstSkipFormatting);
    View->SetIntProperty(vdipBiDiMode, vdbdLeftToRight);
    EXPECT_TRUE(View->GetVDData().State.Contains(vdstSkipFormatting));
    // The setter leaves the flag set, so the test removes it itself before formatting gives item 1
    // its draw item.
    View->GetVDData().State.Exclude(vdstSkipFormatting);
    View->Format();
    EXPECT_GE(View->GetItem(1)->DrawItemNo, 0);
}

TEST_F(ViewerApi, ClientPointsAndDocumentPointsDifferByTheScrollPosition) {
    for (int i = 0; i < 40; ++i) {
        View->AddNL(u"line", 0, 0);
    }
    View->Format();
    View->SetVPos(10, true);
    const int32_t vOffs = View->GetVDData().GetVOffs();
    // With a zero offset both conversions would be the identity and the checks below would prove
    // nothing.
    ASSERT_GT(vOffs, 0);
    EXPECT_EQ(View->ClientToDocument({3, 4}), (rtl::TPoint{3, 4 + vOffs}));
    EXPECT_EQ(View->DocumentToClient(View->ClientToDocument({3, 4})), (rtl::TPoint{3, 4}));
    // The item under a client point is the one scrolled there.
    TCustomVDFormattedData *data = nullptr;
    int32_t itemNo = -1, offs = -1;
    ASSERT_TRUE(View->GetItemAt(10, 10, data, itemNo, offs, false));
    EXPECT_EQ(data, &View->GetVDData());
    int32_t left = 0, top = 0;
    View->GetItemCoords(itemNo, left, top);
    const rtl::TPoint itemTop = View->DocumentToClient({left, top});
    EXPECT_LE(itemTop.Y, 10);
    // The item's top may lie at most 14 pixels above the client point: -4 passes since -4 + 15 =
    // 11, while -5 gives 10 and fails.
    EXPECT_GT(itemTop.Y + 15, 10);
}

TEST_F(ViewerApi, SearchTakesItsOptionsFromTheSet) {
    View->AddNL(u"один два Два", 0, 0);
    View->Format();
    EXPECT_TRUE(View->SearchText(u"два", {vdsroFromStart, vdsroDown}));
    int32_t sn, en, so, eo;
    View->GetVDData().StoreSelBounds(sn, en, so, eo, false);
    // Offsets count from 1 and the end is exclusive: "один " takes 1 to 5, so "два" runs from 6 to
    // 9.
    EXPECT_EQ(so, 6);
    EXPECT_EQ(eo, 9);
    // Without vdsroDown the search from the start begins at the document's end and goes up,
    // reaching the capitalised word at 10 to 13.
    EXPECT_TRUE(
        View->SearchTextA(rtl::UnicodeToAnsi(u"Два", 1251), {vdsroFromStart, vdsroMatchCase}));
    View->GetVDData().StoreSelBounds(sn, en, so, eo, false);
    EXPECT_EQ(so, 13); // upwards: the caret at the start of the hit
    EXPECT_EQ(eo, 10);
    // Ignoring case, these two letters occur in both later words, but only as part of them, so the
    // whole-word option refuses them.
    EXPECT_FALSE(View->SearchText(u"ДВ", {vdsroFromStart, vdsroDown, vdsroWholeWord}));
}

TEST_F(ViewerApi, ACheckpointsPositionIsFoundByItsNumber) {
    View->AddNL(u"a", 0, 0);
    View->AddNL(u"b", 0, 0);
    View->AddNamedCheckpoint(u"second");
    View->AddNL(u"c", 0, -1);
    View->Format();
    const TCheckpointData cp = View->FindCheckpointByName(u"second");
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(View->GetCheckpointY(View->GetCheckpointNo(cp)), View->GetCheckpointYEx(cp));
    // The only checkpoint has number 0. It was added after the first line, so its position must be
    // below the document's top.
    EXPECT_GT(View->GetCheckpointY(0), 0);
}

// Words come back in the form asked for whatever form their item stores them in: UTF-16 items
// and 8-bit items of the document's code page (1251).
TEST_F(ViewerApi, WordsUnderThePointComeInTheFormAskedFor) {
    View->AddNL(u"мир peace", 0, 0);
    // The bytes are the first item's Cyrillic word in code page 1251, so both items must give the
    // same answers.
    View->AddNLATag(TVDAnsiString("\xEC\xE8\xF0 war"), 0, 0, TVDTag{});
    View->Format();
    TViziVoduVDData &data = View->GetVDData();
    // Turns an item offset into a client point: 2 pixels right and 4 down lead from the
    // character's corner into its body, and subtracting the scroll offsets leaves document
    // coordinates.
    auto at = [&](int32_t itemNo, int32_t offs) {
        int32_t x = 0, top = 0, bottom = 0;
        data.GetCoordsOf(itemNo, offs, x, top, bottom);
        return gfx::TPoint{x + 2 - data.GetHOffs(), top + 4 - data.GetVOffs()};
    };
    for (int32_t itemNo : {0, 1}) {
        const gfx::TPoint p = at(itemNo, 2);
        EXPECT_EQ(View->GetWordAtW(p.X, p.Y), u"мир") << itemNo;
        EXPECT_EQ(View->GetWordAtA(p.X, p.Y), "\xEC\xE8\xF0") << itemNo;
    }
    // This point lies below both lines of text, so there is no word to return.
    EXPECT_EQ(View->GetWordAtW(150, 90), u"");
    // The selection forwarders speak for the root document.
    View->SetSelectionBounds(0, 1, 0, 4);
    EXPECT_TRUE(View->SelectionExists());
    EXPECT_EQ(View->GetSelText(), u"мир");
    EXPECT_EQ(View->GetSelTextA(), "\xEC\xE8\xF0");
    int32_t selects = 0;
    View->OnSelect = [&](ui::TComponent *) { ++selects; };
    View->Deselect();
    EXPECT_FALSE(View->SelectionExists());
    // The handler was set after the selection was made, so the count covers Deselect alone.
    EXPECT_EQ(selects, 1);
}

// Offsets and parts at the limits of their type name nothing, and finding them overflows
// nothing: an application may pass what it read or computed without checking.
TEST_F(ViewerApi, OffsetsAndPartsAtTheLimitsOfTheirTypeNameNothing) {
    View->AddNL(u"one two", 0, 0);
    View->AddNL(u"three", 0, 0);
    View->Format();
    // A text item has just part 0. The values -1 and 1 are its nearest neighbours, and the two
    // limits are where careless arithmetic would wrap.
    for (const int32_t part : {INT32_MIN, -1, 1, INT32_MAX}) {
        rtl::TRect r;
        EXPECT_FALSE(View->GetItemCoordsEx(&View->GetVDData(), 1, part, false, r)) << part;
    }
    rtl::TRect first;
    // Part 0 of the same item succeeds, so the refusals above come from the part number and not
    // from the item.
    EXPECT_TRUE(View->GetItemCoordsEx(&View->GetVDData(), 1, 0, false, first));
    for (const int32_t offs : {INT32_MIN, INT32_MAX}) {
        View->SetSelectionBounds(0, offs, 1, offs);
        // Starting at -1 makes an output that was never written fail the check below.
        int32_t startNo = -1, startOffs = -1, endNo = -1, endOffs = -1;
        View->GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
        EXPECT_TRUE(startNo >= 0 && startNo <= endNo && endNo <= 1) << offs;
    }
}

// A jump point's number is the viewer's first number plus the item's own: a number at the
// limits of its type names no point, and finding that out overflowed the subtraction.
TEST_F(ViewerApi, JumpPointsAtTheLimitsOfTheirTypeNameNothing) {
    TFontInfo &link = Style.GetTextStyles().Add();
    link.SetJump(true);
    const int32_t linkStyle = Style.GetTextStyles().GetCount() - 1;
    View->AddNL(u"text ", 0, 0);
    View->AddNL(u"link", linkStyle, -1);
    View->Format();
    for (const int32_t first : {32767, INT32_MIN, INT32_MAX - 1}) {
        // No Format follows: a new first number must take effect on the document as already
        // formatted.
        View->SetFirstJumpNo(first);
        EXPECT_GE(View->GetJumpPointY(first), 0) << first;
        // The document has one link, so only the first number itself names a point. INT32_MAX less
        // a first number of INT32_MIN is 4294967295, too large for 32 bits, while INT32_MAX less
        // INT32_MAX - 1 is 1, just past the only link.
        for (const int32_t id : {INT32_MIN, -1, 0, 32766, 32768, INT32_MAX}) {
            // INT32_MIN is in both lists, and there it is the valid number.
            if (id != first) {
                EXPECT_EQ(View->GetJumpPointY(id), -1) << first << ", " << id;
            }
        }
    }
}
