// Paragraph styles: the invalid-index style, setters, the three comparisons, similarity,
// modified properties and the searches.
#include "vizivodu/styles/VDStyle.h"

#include "tests/vizivodu/StyleTestSupport.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// FPpi is declared before FSheet, so the fixed resolution is in force while the sheet is built and
// until after it is destroyed. A new sheet starts with two paragraph styles, the second one
// centred.
class VDParaStyles : public ::testing::Test {
protected:
    TParaInfos &Styles() { return FSheet.GetParaStyles(); }
    test::TPixelsPerInchOverride FPpi{96};
    TVDStyle FSheet{nullptr};
};

} // namespace

TEST_F(VDParaStyles, InvalidIndexGivesOneFramedCopyOfStyleZero) {
    Styles().GetItem(0).SetAlignment(vdaRight);
    TParaInfo &invalid = Styles().GetItem(-1);
    // An index below the range and one just past it give the same object, so a change made through
    // one such reference shows through the other.
    EXPECT_EQ(&invalid, &Styles().GetItem(Styles().GetCount()));
    EXPECT_EQ(invalid.GetAlignment(), vdaRight);
    EXPECT_EQ(invalid.GetSpaceBefore(), 3);
    EXPECT_EQ(invalid.GetSpaceAfter(), 3);
    EXPECT_EQ(invalid.GetLeftIndent(), 3);
    EXPECT_EQ(invalid.GetRightIndent(), 3);
    EXPECT_EQ(invalid.GetBorder().Color, gfx::clRed);
    EXPECT_EQ(invalid.GetBorder().Style, vdbSingle);
    EXPECT_EQ(invalid.GetBorder().Width, 2);
    EXPECT_TRUE(invalid.GetBorder().GetBorderOffsets().IsAllEqual(1));
    EXPECT_EQ(invalid.GetVDStyle(), &FSheet);
}

TEST(VDParaStyleCollection, InvalidIndexInATwipsSheet) {
    test::TPixelsPerInchOverride ppi(96);
    TVDStyle sheet(nullptr);
    // The sheet is converted before an invalid index is first used. At 15 twips a pixel the
    // frame's 3, 2 and 1 pixels must come out as 45, 30 and 15.
    sheet.ConvertToTwips();
    const TParaInfo &invalid = sheet.GetParaStyles().GetItem(5);
    EXPECT_EQ(invalid.GetSpaceBefore(), 45);
    EXPECT_EQ(invalid.GetBorder().Width, 30);
    EXPECT_TRUE(invalid.GetBorder().GetBorderOffsets().IsAllEqual(15));
}

TEST_F(VDParaStyles, SpacesAreNeverNegativeButIndentsMayBe) {
    TParaInfo style(nullptr);
    // The space setters raise negative input to 0, while the first-line indent keeps -20, as a
    // hanging indent needs.
    style.SetSpaceBefore(-5);
    style.SetSpaceAfter(-1);
    style.SetFirstIndent(-20);
    EXPECT_EQ(style.GetSpaceBefore(), 0);
    EXPECT_EQ(style.GetSpaceAfter(), 0);
    EXPECT_EQ(style.GetFirstIndent(), -20);
    EXPECT_EQ(style.GetStyleName(), u"Paragraph Style");
    // Level 0 is not a heading, and a style with outline level 2 answers to 2 alone of the two
    // levels tried, not to 1 as well.
    EXPECT_TRUE(style.IsHeading(0) == false);
    style.SetOutlineLevel(2);
    EXPECT_TRUE(style.IsHeading(2));
    EXPECT_FALSE(style.IsHeading(1));
}

// Mended: line spacing and a character scale at the integer limits, from any reader (the
// native format's styles go through the setters too), overflowed in layout and in the writers'
// conversions (x 240 for RTF and DOCX).
TEST_F(VDParaStyles, LineSpacingAndCharScaleStayWithinTheirLimits) {
    TParaInfo &para = Styles().GetItem(0);
    TFontInfo &text = FSheet.GetTextStyles().GetItem(0);
    struct TCase {
        int32_t Value, LineSpacing, CharScale;
    };
    // Line spacing is clamped to the same bound on both sides of zero, and 0 is kept. The
    // character scale has a lower bound instead, so both INT32_MIN and 0 become MinCharScale.
    for (const TCase &c : {TCase{INT32_MAX, MaxLineSpacing, MaxCharScale},
                           TCase{INT32_MIN, -MaxLineSpacing, MinCharScale}, TCase{150, 150, 150},
                           TCase{0, 0, MinCharScale}}) {
        para.SetLineSpacing(c.Value);
        text.SetCharScale(c.Value);
        EXPECT_EQ(para.GetLineSpacing(), c.LineSpacing) << c.Value;
        EXPECT_EQ(text.GetCharScale(), c.CharScale) << c.Value;
    }
}

TEST_F(VDParaStyles, EqualityWithIgnoreMasks) {
    TParaInfo a(nullptr), b(nullptr);
    // The name takes no part in either comparison.
    b.SetStyleName(u"Other");
    EXPECT_TRUE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsSimpleEqual(b, {}));

    b.GetTabs().Add().SetPosition(40);
    EXPECT_FALSE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsEqual(b, {vdpiTabs}));
    // Each difference is undone before the next one is made, so a failing check points at a single
    // property.
    b.GetTabs().Clear();

    // The four border sides have a property each: hiding the left side in the mask does not hide a
    // change of the top side.
    b.GetBorder().VisibleBorders.Left = false;
    EXPECT_TRUE(a.IsEqual(b, {vdpiBorder_Vis_Left}));
    b.GetBorder().VisibleBorders.Top = false;
    EXPECT_FALSE(a.IsEqual(b, {vdpiBorder_Vis_Left}));
    b.GetBorder().VisibleBorders.SetAll(true);

    b.SetOptions({vdpaoKeepWithNext});
    EXPECT_FALSE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsEqual(b, {vdpiKeepWithNext}));
    b.SetOptions({});

    // The template identifier has no bit in the mask, so even ignoring AllParaStyleProperties does
    // not make the styles equal.
    b.SetStyleTemplateId(4);
    EXPECT_FALSE(a.IsEqual(b, AllParaStyleProperties));
    b.SetStyleTemplateId(-1);
    // A reference to another style can be ignored in two ways: by its property bit in IsEqual and
    // by vdseIgnoreReferences in IsSimpleEqual.
    b.SetNextParaNo(1);
    EXPECT_FALSE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsEqual(b, {vdpiNextParaNo}));
    EXPECT_FALSE(a.IsSimpleEqual(b, {}));
    EXPECT_TRUE(a.IsSimpleEqual(b, {vdseIgnoreReferences}));
    // The set of modified properties is part of IsSimpleEqual and is not covered by the flag that
    // ignores references.
    b.ModifiedProperties = {vdpiAlignment};
    EXPECT_FALSE(a.IsSimpleEqual(b, {vdseIgnoreReferences}));
}

TEST_F(VDParaStyles, IsSimpleEqualExDropsAReferenceBeyondTheMapping) {
    TParaInfo target(nullptr), source(nullptr);
    // The mapping has one entry, 0 to 0, so source index 3 lies beyond it and index 0 does not.
    const TVDIntegerList mapping = TVDIntegerList::CreateEx(1, 0);
    source.SetNextParaNo(3);
    EXPECT_TRUE(target.IsSimpleEqualEx(source, mapping));
    // The comparison writes to its argument: the reference that cannot be mapped is reset to -1 in
    // the source itself.
    EXPECT_EQ(source.GetNextParaNo(), -1);
    source.SetNextParaNo(0);
    // Source 0 maps to 0, but the target still refers to -1; they agree once the target is set to
    // 0.
    EXPECT_FALSE(target.IsSimpleEqualEx(source, mapping));
    target.SetNextParaNo(0);
    EXPECT_TRUE(target.IsSimpleEqualEx(source, mapping));
}

TEST_F(VDParaStyles, ModifiedPropertiesOfLineSpacing) {
    TParaInfo fresh(nullptr);
    // Asking about the spacing type reports both properties even for an untouched style, whereas
    // asking about the spacing value reports nothing until it leaves its default.
    EXPECT_EQ(fresh.CalculateModifiedProperties2({vdpiLineSpacingType}),
              (TVDParaInfoProperties{vdpiLineSpacing, vdpiLineSpacingType}));
    EXPECT_TRUE(fresh.CalculateModifiedProperties2({vdpiLineSpacing}).Empty());
    fresh.SetLineSpacing(150);
    EXPECT_EQ(fresh.CalculateModifiedProperties2({vdpiLineSpacing}),
              (TVDParaInfoProperties{vdpiLineSpacing, vdpiLineSpacingType}));
}

TEST_F(VDParaStyles, ModifiedPropertiesAgainstAStyleAndTheDefaults) {
    TParaInfo style(nullptr);
    style.SetLeftIndent(5);
    style.SetAlignment(vdaCenter);
    style.GetBorder().Style = vdbSingle;
    style.GetBorder().VisibleBorders.Bottom = false;
    style.GetBackground().Opacity = 5;
    style.SetOptions({vdpaoNoWrap});
    style.GetTabs().Add().SetPosition(10);
    // The spacing type is left out because asking for it would add both line spacing properties to
    // the result, as the previous test shows.
    const TVDParaInfoProperties all =
        AllParaStyleProperties - TVDParaInfoProperties{vdpiLineSpacingType};
    EXPECT_EQ(style.CalculateModifiedProperties2(all),
              (TVDParaInfoProperties{vdpiLeftIndent, vdpiAlignment, vdpiBorder_Style,
                                     vdpiBorder_Vis_Bottom, vdpiBackground_Opacity, vdpiNoWrap,
                                     vdpiTabs}));
    TParaInfo other(nullptr);
    other.Assign(style);
    // Only the type changes and the value stays equal, yet value and type are reported as a pair,
    // since a value has no meaning without its type.
    other.SetLineSpacingType(vdlsLineHeightExact);
    // The next-style reference differs too but must not appear in the result, although the mask
    // includes it.
    other.SetNextParaNo(4);
    EXPECT_EQ(style.CalculateModifiedProperties(other, AllParaStyleProperties),
              (TVDParaInfoProperties{vdpiLineSpacing, vdpiLineSpacingType}));
    style.IncludeModifiedProperties(other, {vdpiLineSpacing});
    EXPECT_EQ(style.ModifiedProperties,
              (TVDParaInfoProperties{vdpiLineSpacing, vdpiLineSpacingType}));
}

TEST_F(VDParaStyles, SimilarityOfTwoDefaultStyles) {
    const TParaInfo a(nullptr), b(nullptr);
    // Indents and spaces 5 x 1000, background 80000 + 1000 + 400, tabs 0, border 4 x 20000,
    // alignment with last line 66666, BiDi 10000, outline 50000, options 113500, spacing 5000.
    EXPECT_EQ(a.SimilarityValue(b), 411566);
    TParaInfo c(nullptr);
    c.SetLineSpacingType(vdlsLineHeightExact);
    c.SetLineSpacing(20);
    // Different kinds: no spacing score, and a penalty when only one has a line spacing.
    EXPECT_EQ(a.SimilarityValue(c), 411566 - 5000 - 20000);
    // An exact height of 0 counts as no line spacing, so the 20000 penalty goes; the 5000 stays
    // lost because the kinds still differ.
    c.SetLineSpacing(0);
    EXPECT_EQ(a.SimilarityValue(c), 411566 - 5000);
    // 100 percent is the default again, which restores the 5000 before the next two differences
    // are scored.
    c.SetLineSpacingType(vdlsPercent);
    c.SetLineSpacing(100);
    c.SetOptions({vdpaoReadOnly});
    c.SetLastLineAlignment(vdllaCenter);
    // The read-only option costs 100000 and the last-line alignment 16666 of its 66666, leaving
    // 294900.
    EXPECT_EQ(a.SimilarityValue(c), 411566 - 100000 - 16666);
}

TEST_F(VDParaStyles, UnitConversionKeepsAPercentage) {
    TParaInfo &style = Styles().GetItem(0);
    // The style keeps its default percent type, so 150 is a ratio and must not be scaled, while
    // the space of 4 pixels becomes 60 twips.
    style.SetLineSpacing(150);
    style.SetSpaceAfter(4);
    FSheet.ConvertToTwips();
    EXPECT_EQ(style.GetLineSpacing(), 150);
    EXPECT_EQ(style.GetSpaceAfter(), 60);
}

TEST_F(VDParaStyles, Searches) {
    EXPECT_EQ(Styles().FindStyleWithAlignment(0, vdaCenter), 1);
    EXPECT_EQ(Styles().FindStyleWithAlignment(1, vdaCenter), 1);
    EXPECT_EQ(Styles().FindStyleWithAlignment(0, vdaRight), -1);

    TParaInfo probe(nullptr);
    probe.SetStyleTemplateId(7);
    // A mask that selects nothing still tells styles apart by their template.
    EXPECT_EQ(Styles().FindSuchStyle(0, probe, {}), -1);
    Styles().GetItem(1).SetStyleTemplateId(7);
    // Style 1 is centred and the probe is not, but the empty mask ignores that; the matching
    // template is enough.
    EXPECT_EQ(Styles().FindSuchStyle(0, probe, {}), 1);
    Styles().GetItem(0).SetStyleTemplateId(7);
    EXPECT_EQ(Styles().FindSuchStyle(0, probe, {}), 0);
    EXPECT_EQ(Styles().FindSuchStyle(0, probe, {vdpiAlignment}), 0);
    probe.SetAlignment(vdaJustify);
    EXPECT_EQ(Styles().FindSuchStyle(0, probe, {vdpiAlignment}), -1);
    // The Ex search appends a style when none fits, so the justified one lands at index 2, after
    // the two initial styles.
    EXPECT_EQ(Styles().FindSuchStyleEx(0, probe, {vdpiAlignment}), 2);
    EXPECT_FALSE(Styles().GetItem(2).GetStandard());
    EXPECT_EQ(Styles().GetItem(2).GetAlignment(), vdaJustify);
}

TEST_F(VDParaStyles, AssignmentByPropertySet) {
    TParaInfo source(nullptr), target(nullptr);
    source.SetLineSpacing(200);
    source.SetLineSpacingType(vdlsSpaceBetween);
    source.SetOptions({vdpaoReadOnly, vdpaoNoWrap});
    source.GetBackground().Color = gfx::clAqua;
    source.GetTabs().Add().SetPosition(30);
    source.SetNextParaNo(2);
    // The type brings the value 200 along with it, and of the two options just the selected one is
    // copied. The next-style reference stays -1 even though it is selected.
    target.AssignSelectedProperties(
        source, {vdpiLineSpacingType, vdpiReadOnly, vdpiBackground_Color, vdpiNextParaNo});
    EXPECT_EQ(target.GetLineSpacing(), 200);
    EXPECT_EQ(target.GetLineSpacingType(), vdlsSpaceBetween);
    EXPECT_EQ(target.GetOptions(), TVDParaOptions{vdpaoReadOnly});
    EXPECT_EQ(target.GetBackground().Color, gfx::clAqua);
    EXPECT_EQ(target.GetTabs().GetCount(), 0);
    EXPECT_EQ(target.GetNextParaNo(), -1);

    TParaInfo copy(nullptr);
    copy.Assign(source);
    EXPECT_TRUE(copy.IsEqual(source, {}));
    // Reset has to undo every property the comparison looks at, including the tabs and the
    // next-style reference copied from the source.
    copy.Reset();
    EXPECT_TRUE(copy.IsEqual(TParaInfo(nullptr), {}));
    EXPECT_FALSE(copy.HasLineSpacing());
}
