// Text styles: the invalid-index style, sizes, the three comparisons, similarity, modified
// properties and the searches, and every property walked through all of them and the stream.
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "tests/vizivodu/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vizivodu;

namespace {

// Gives each test its own style sheet, so styles that one test adds or changes do not reach the
// next. The tests rely on the six text styles a new sheet starts with: a style added first gets
// index 6, and the searches expect known looks at 0 to 5. Styles() returns the sheet's own
// collection by reference, so edits made through it change FSheet itself.
class VDTextStyles : public ::testing::Test {
protected:
    TFontInfos &Styles() { return FSheet.GetTextStyles(); }
    TVDStyle FSheet{nullptr};
};

} // namespace

TEST_F(VDTextStyles, InvalidIndexGivesOneWhiteOnRedCopyOfStyleZero) {
    // Index -1 and index GetCount() lie just outside the two ends of the valid range. Both must
    // yield the very same object, hence the comparison of addresses and not of values.
    TFontInfo &byMinusOne = Styles().GetItem(-1);
    TFontInfo &byCount = Styles().GetItem(Styles().GetCount());
    EXPECT_EQ(&byMinusOne, &byCount);
    EXPECT_EQ(byMinusOne.GetColor(), gfx::clWhite);
    EXPECT_EQ(byMinusOne.GetBackColor(), gfx::clRed);
    EXPECT_EQ(byMinusOne.GetStyleName(), u"Normal text");
    EXPECT_EQ(byMinusOne.GetFontName(), u"Arial");
    EXPECT_EQ(byMinusOne.GetVDStyle(), &FSheet);
    EXPECT_EQ(byMinusOne.GetCollection(), nullptr);
    EXPECT_EQ(Styles().GetCount(), 6);
}

TEST(VDTextStyleCollection, InvalidIndexNeedsAStyleSheet) {
    // A collection built with a null sheet has nothing to make the fallback style for, so even
    // index 0 of this empty collection must throw.
    TFontInfos free([](TVDCollection *c) { return std::make_unique<TFontInfo>(c); }, nullptr);
    try {
        free.GetItem(0);
        // Reached only when GetItem returns normally. An exception of another type is not caught
        // here and fails the test as well.
        FAIL();
    } catch (const rtl::EInvalidCast &e) {
        EXPECT_STREQ(e.what(), "Invalid class typecast");
    }
}

TEST_F(VDTextStyles, SizeInWholePoints) {
    TFontInfo &s = Styles().GetItem(0);
    // SizeDouble counts half points. 21 is 10.5 points and GetSize drops the half, giving 10; in
    // the other direction 11 points are stored as 22.
    s.SetSizeDouble(21);
    EXPECT_EQ(s.GetSize(), 10);
    s.SetSize(11);
    EXPECT_EQ(s.GetSizeDouble(), 22);
}

TEST_F(VDTextStyles, FontNamesCompareWithoutCaseExceptInTheirOwnSearch) {
    TFontInfo &a = Styles().GetItem(0);
    // The reference to style 0 is used again after Add, so growing the collection must not move
    // the styles already in it.
    TFontInfo &b = Styles().Add();
    b.Assign(a);
    b.SetFontName(u"ARIAL");
    EXPECT_TRUE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsSimpleEqual(b, {}));
    // The search is case-sensitive although IsEqual is not: "ARIAL" matches just the added style
    // at 6, "Arial" matches the starting style 0, and "arial" matches none.
    EXPECT_EQ(Styles().FindStyleWithFontName(0, u"ARIAL"), 6);
    EXPECT_EQ(Styles().FindStyleWithFontName(0, u"Arial"), 0);
    EXPECT_EQ(Styles().FindStyleWithFontName(0, u"arial"), -1);
}

TEST_F(VDTextStyles, BaseStyleNoCountsForIsEqualOnly) {
    TFontInfo &a = Styles().GetItem(0);
    TFontInfo b(nullptr);
    b.Assign(a);
    // IsEqual reports the different base style unless the ignore set names it, while IsSimpleEqual
    // passes with an empty set.
    b.SetBaseStyleNo(3);
    EXPECT_FALSE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsEqual(b, {vdfiBaseStyleNo}));
    EXPECT_TRUE(a.IsSimpleEqual(b, {}));
}

TEST_F(VDTextStyles, EqualityOfTheTextStyleMembers) {
    TFontInfo &a = Styles().GetItem(0);
    TFontInfo b(nullptr);
    b.Assign(a);
    b.SetJump(true);
    EXPECT_FALSE(a.IsEqual(b, {}));
    EXPECT_TRUE(a.IsEqual(b, {vdfiJump}));
    EXPECT_FALSE(a.IsSimpleEqual(b, {}));
    b.SetJump(false);
    // Jump is switched back first, so the next style number is the one remaining difference. It
    // counts as a reference, which vdseIgnoreReferences leaves out of the comparison.
    b.SetNextStyleNo(2);
    EXPECT_FALSE(a.IsSimpleEqual(b, {}));
    EXPECT_TRUE(a.IsSimpleEqual(b, {vdseIgnoreReferences}));
    b.SetNextStyleNo(-1);
    b.SetParaStyleTemplateId(9);
    // No member of the ignore set covers the paragraph style template id: even with every property
    // ignored, 9 against -1 keeps the styles unequal.
    EXPECT_FALSE(a.IsEqual(b, AllTextStyleProperties));
    b.SetParaStyleTemplateId(-1);
    b.SetOptions({vdteoDocXInRunCode});
    EXPECT_FALSE(a.IsEqual(b, {}));
    // vdfiDocXCode also covers the in-run option, so ignoring that one property hides the
    // difference.
    EXPECT_TRUE(a.IsEqual(b, {vdfiDocXCode}));
    // With the options cleared again, the name is all that differs, and IsEqual does not look at
    // it.
    b.SetStyleName(u"Another name");
    b.SetOptions({});
    EXPECT_TRUE(a.IsEqual(b, {}));
}

TEST_F(VDTextStyles, IsSimpleEqualExDropsAReferenceBeyondTheMapping) {
    TFontInfo &target = Styles().GetItem(0);
    TFontInfo source(nullptr);
    source.Assign(target);
    // The mapping translates style numbers of the source into those of the target. It has two
    // entries, so only source numbers 0 and 1 can be translated.
    TVDIntegerList mapping = TVDIntegerList::CreateEx(2, 0);
    source.SetNextStyleNo(5);
    // The call changes its argument: 5 has no entry in the mapping, so the source reference is
    // reset to -1, which then equals the target's own -1.
    EXPECT_TRUE(target.IsSimpleEqualEx(source, mapping));
    EXPECT_EQ(source.GetNextStyleNo(), -1);
    source.SetNextStyleNo(1);
    // Source number 1 now means target number 4. The first comparison fails because the target
    // still holds -1, and the second succeeds once it holds 4. A mapped reference stays 1 in the
    // source, or the second call would look up 4 and find no entry.
    mapping.Put(1, 4);
    EXPECT_FALSE(target.IsSimpleEqualEx(source, mapping));
    target.SetNextStyleNo(4);
    EXPECT_TRUE(target.IsSimpleEqualEx(source, mapping));
}

TEST_F(VDTextStyles, SearchesForStylesThatDifferInAFewProperties) {
    TFontInfo &base = Styles().GetItem(0);
    // This style becomes index 6 and the next one index 7. They differ from style 0 in size alone,
    // so the size searches can tell them apart.
    TFontInfo &odd = Styles().Add();
    odd.Assign(base);
    odd.SetSizeDouble(21);
    TFontInfo &ten = Styles().Add();
    ten.Assign(base);
    ten.SetSizeDouble(24);
    // The starting style may itself be the answer, as here, where it already has the wanted size.
    // For 12 points the match is style 7 with SizeDouble 24.
    EXPECT_EQ(Styles().FindStyleWithFontSize(0, 10), 0);
    EXPECT_EQ(Styles().FindStyleWithFontSize(0, 12), 7);
    EXPECT_EQ(Styles().FindStyleWithFontSize(6, 10), 0); // skips SizeDouble 21
    EXPECT_EQ(Styles().FindStyleWithFontSize(0, 9), -1);

    // The blue heading is bold, so it is not like style 0.
    EXPECT_EQ(Styles().FindStyleWithColor(0, 0xFF0000, gfx::clNone), -1);
    // Styles 1 and 2 differ in nothing but colour as far as this search is concerned, so asking
    // for style 1 in the other colour leads to 2.
    EXPECT_EQ(Styles().FindStyleWithColor(1, 0x800000, gfx::clNone), 2);
    EXPECT_EQ(Styles().FindStyleWithFontStyle(0, {gfx::fsItalic}, {gfx::fsItalic}), -1);
    // The first set holds the wanted bits and the second the bits to change. This asks for style 1
    // without bold; were the mask empty, style 1 would match itself.
    EXPECT_EQ(Styles().FindStyleWithFontStyle(1, {}, {gfx::fsBold}), -1);

    TFontInfo &ansi = Styles().Add();
    ansi.Assign(base);
    ansi.SetUnicode(false);
    ansi.SetCharset(gfx::RUSSIAN_CHARSET);
    // The Unicode flag does not have to agree with the starting style: the search starts at
    // Unicode style 0 and still accepts the non-Unicode style 8.
    EXPECT_EQ(Styles().FindStyleWithCharset(0, gfx::RUSSIAN_CHARSET), 8);
    EXPECT_EQ(Styles().FindStyleWithCharset(8, gfx::RUSSIAN_CHARSET), 8);
    EXPECT_EQ(Styles().FindStyleWithCharset(0, gfx::DEFAULT_CHARSET), -1); // 0 is Unicode

    gfx::TFont font;
    font.SetName(u"Arial");
    font.SetSize(10);
    font.SetColor(0xFF0000);
    font.SetStyle({gfx::fsBold});
    EXPECT_EQ(Styles().FindStyleWithFont(0, font), 1);
    // Style bits and colours are what the font sets; hypertext still tells styles apart.
    EXPECT_EQ(Styles().FindStyleWithFont(3, font), 1);
    EXPECT_EQ(Styles().FindStyleWithFont(4, font), -1);
}

TEST_F(VDTextStyles, FindSuchStyleComparesTheMaskOnly) {
    // The probe only supplies values for the properties in the mask; its other members stay at
    // their defaults and are not compared.
    TFontInfo probe(nullptr);
    probe.SetColor(0x800000);
    probe.SetStyle({gfx::fsBold});
    // Style 2 is accepted although it is bold and the starting style 0 is not, so properties
    // outside the mask are not held against the starting style either.
    EXPECT_EQ(Styles().FindSuchStyle(0, probe, {vdfiColor}), 2);
    EXPECT_EQ(Styles().FindSuchStyle(2, probe, {vdfiColor, vdfiBold}), 2);
    probe.SetColor(gfx::clPurple);
    EXPECT_EQ(Styles().FindSuchStyle(0, probe, {vdfiColor}), -1);
    // Where FindSuchStyle gives -1, the Ex variant adds a style and returns its index, here 6. The
    // new style is marked as not standard.
    EXPECT_EQ(Styles().FindSuchStyleEx(0, probe, {vdfiColor}), 6);
    EXPECT_FALSE(Styles().GetItem(6).GetStandard());
    EXPECT_EQ(Styles().GetItem(6).GetColor(), gfx::clPurple);
}

TEST_F(VDTextStyles, SimilarityOfTwoDefaultStylesIsTheSumOfEveryReward) {
    const TFontInfo a(nullptr), b(nullptr);
    // Size 5000, VShift 1000, CharScale 300, CharSpacing 1000, colour 3000, background
    // 50000 + 3 x 10000, BiDiMode 1000, script type 50000, face 10000, style bits 4 x 50000,
    // overline, all caps and no style 3 x 50000, options 3 x 50000 + 5000, charset 50000.
    EXPECT_EQ(a.SimilarityValue(b), 706300);
    TFontInfo &inSheet = Styles().GetItem(0);
    // Units come from the sheet, so the style in the sheet is the one asked. In twips one reward
    // of 1000 shrinks to 66, and the total becomes 705366.
    FSheet.SetUnits(vdstuTwips);
    EXPECT_EQ(inSheet.SimilarityValue(a), 706300 - 1000 + 66);
}

TEST_F(VDTextStyles, SimilarityRewardsAndPenalties) {
    const TFontInfo base(nullptr);
    TFontInfo other(nullptr);
    other.SetProtection({vdprDeleteProtect});
    // Different protection costs 100000 points, leaving 606300.
    EXPECT_EQ(base.SimilarityValue(other), 706300 - 100000);
    other.SetProtection({});
    other.SetCharset(gfx::RUSSIAN_CHARSET);
    // The reward of 50000 for equal charsets is lost, but 12500 is granted because one side has
    // the default charset: 668800 in all.
    EXPECT_EQ(base.SimilarityValue(other), 706300 - 50000 + 12500);
    other.SetCharset(gfx::DEFAULT_CHARSET);
    other.SetStyle({gfx::fsBold});
    // A differing style bit counts twice: its reward of 50000 is lost and a penalty of 50000 is
    // taken, leaving 606300.
    EXPECT_EQ(base.SimilarityValue(other), 706300 - 50000 - 50000);
    // Hover properties count only between two hypertext styles.
    TFontInfo jumpA(nullptr), jumpB(nullptr);
    jumpA.SetJump(true);
    jumpB.SetJump(true);
    jumpB.SetJumpCursor(5);
    // The halves are whole-number divisions: 12999 / 2 gives 6499 and 80000 / 2 gives 40000, so
    // the total is 762799.
    EXPECT_EQ(jumpA.SimilarityValue(jumpB),
              706300 + 10000 + (3000 + 3 * 3333) / 2 + (50000 + 3 * 10000) / 2);
}

TEST_F(VDTextStyles, AssignmentsAndReset) {
    TFontInfo &s = Styles().GetItem(1);
    TFontInfo copy(nullptr);
    // Set beforehand to show that Assign overwrites the template id: 4 must be gone and -1 in its
    // place.
    copy.SetStyleTemplateId(4);
    copy.Assign(s);
    EXPECT_TRUE(copy.IsEqual(s, {}));
    EXPECT_EQ(copy.GetStyleTemplateId(), -1);

    gfx::TFont font;
    font.SetName(u"Courier New");
    font.SetSize(14);
    font.SetColor(gfx::clGreen);
    font.SetStyle({gfx::fsItalic});
    font.SetCharset(gfx::RUSSIAN_CHARSET);
    // A TFont has no background colour, so assigning one must leave this yellow in place while
    // name, size, colour, style and charset are replaced. The 14 points arrive as SizeDouble 28.
    copy.SetBackColor(gfx::clYellow);
    copy.Assign(font);
    EXPECT_EQ(copy.GetFontName(), u"Courier New");
    EXPECT_EQ(copy.GetSizeDouble(), 28);
    EXPECT_EQ(copy.GetColor(), gfx::clGreen);
    EXPECT_EQ(copy.GetStyle(), gfx::TFontStyles{gfx::fsItalic});
    EXPECT_EQ(copy.GetCharset(), gfx::RUSSIAN_CHARSET);
    EXPECT_EQ(copy.GetBackColor(), gfx::clYellow);

    gfx::TFont back;
    copy.AssignTo(back);
    EXPECT_TRUE(back.SameAs(font));

    copy.SetStyleName(u"Mine");
    copy.SetJump(true);
    copy.SetNextStyleNo(3);
    copy.SetHoverColor(gfx::clRed);
    // Reset returns the jump flag, next style and hover colour to their defaults but keeps the
    // style name. The name needs its own check because IsEqual ignores it.
    copy.Reset();
    EXPECT_TRUE(copy.IsEqual(TFontInfo(nullptr), {}));
    EXPECT_EQ(copy.GetStyleName(), u"Mine");

    TFontInfo selected(nullptr);
    selected.AssignSelectedProperties(s, {vdfiBold, vdfiColor, vdfiJump, vdfiBaseStyleNo});
    EXPECT_EQ(selected.GetStyle(), gfx::TFontStyles{gfx::fsBold});
    EXPECT_EQ(selected.GetColor(), 0xFF0000);
    TFontInfo docx(nullptr);
    // One property, vdfiDocXCode, carries both DocX options. vdteoHidden is a property of its own
    // and is not in the mask, so it must stay behind.
    docx.SetOptions({vdteoDocXCode, vdteoDocXInRunCode, vdteoHidden});
    selected.AssignSelectedProperties(docx, {vdfiDocXCode});
    EXPECT_EQ(selected.GetOptions(), (TVDTextOptions{vdteoDocXCode, vdteoDocXInRunCode}));
}

TEST_F(VDTextStyles, ModifiedProperties) {
    TFontInfo style(nullptr);
    EXPECT_TRUE(style.CalculateModifiedProperties2(AllTextStyleProperties).Empty());
    // Another spelling of the default font name is not a modification, since names are compared
    // without case.
    style.SetFontName(u"ARIAL");
    EXPECT_TRUE(style.CalculateModifiedProperties2(AllTextStyleProperties).Empty());
    style.SetFontName(u"Tahoma");
    style.SetStyle({gfx::fsItalic});
    style.SetJump(true);
    style.SetColor(gfx::clRed);
    EXPECT_EQ(style.CalculateModifiedProperties2(AllTextStyleProperties),
              (TVDFontInfoProperties{vdfiFontName, vdfiItalic, vdfiJump, vdfiColor}));
    // The mask limits the answer: size is asked for but unchanged, while font name, italic and
    // jump are changed but not asked for.
    EXPECT_EQ(style.CalculateModifiedProperties2({vdfiColor, vdfiSize}),
              (TVDFontInfoProperties{vdfiColor}));
    const TFontInfo plain(nullptr);
    EXPECT_EQ(style.CalculateModifiedProperties(plain, {vdfiJump, vdfiItalic, vdfiBold}),
              (TVDFontInfoProperties{vdfiJump, vdfiItalic}));
    // The Include calls add to ModifiedProperties and do not replace it. Italic comes from the
    // comparison with plain, and colour is then added by the comparison with the defaults.
    style.IncludeModifiedProperties(plain, {vdfiItalic});
    style.IncludeModifiedProperties2({vdfiColor});
    EXPECT_EQ(style.ModifiedProperties, (TVDFontInfoProperties{vdfiItalic, vdfiColor}));
}

TEST_F(VDTextStyles, SymbolCharset) {
    TFontInfo style(nullptr);
    EXPECT_FALSE(style.IsSymbolCharset());
    // The name alone is enough, in any case and with the charset still at its default. Below, the
    // charset alone is enough with an ordinary font name.
    style.SetFontName(u"wingdings");
    EXPECT_TRUE(style.IsSymbolCharset());
    style.SetFontName(u"Arial");
    style.SetCharset(gfx::SYMBOL_CHARSET);
    EXPECT_TRUE(style.IsSymbolCharset());
}

TEST_F(VDTextStyles, AddingStylesWithGivenValues) {
    TFontInfo &added = Styles().AddFontEx(u"Tahoma", 8, gfx::clRed, gfx::clYellow, {gfx::fsBold},
                                          gfx::RUSSIAN_CHARSET);
    EXPECT_EQ(added.GetIndex(), 6);
    EXPECT_EQ(added.GetSizeDouble(), 16);
    EXPECT_EQ(added.GetBackColor(), gfx::clYellow);
    EXPECT_EQ(added.GetCharset(), gfx::RUSSIAN_CHARSET);
    // SetItem copies the values of the added style into style 0; the size passed to AddFontEx as 8
    // points was stored as 16 half points.
    Styles().SetItem(0, added);
    EXPECT_EQ(Styles().GetItem(0).GetFontName(), u"Tahoma");
}

// Every property of a text style, changed alone from its default: the comparisons, the modified
// properties, assignment of selected properties, reset and the component stream each treat it
// as the property it is.
TEST(VDTextStyleProperties, EachPropertyIsComparedCopiedResetAndStreamedAsItself) {
    using TSet = std::function<void(TFontInfo &)>;
    // Pairs a property with a setter that moves it, and nothing else, off its default. A setter
    // touching a second property would break the checks that ignore or copy just one.
    const struct {
        TVDFontInfoProperty Prop;
        TSet Set;
    } cases[] = {
        {vdfiFontName, [](TFontInfo &s) { s.SetFontName(u"Tahoma"); }},
        {vdfiSize, [](TFontInfo &s) { s.SetSizeDouble(21); }},
        {vdfiCharset, [](TFontInfo &s) { s.SetCharset(gfx::RUSSIAN_CHARSET); }},
        {vdfiUnicode, [](TFontInfo &s) { s.SetUnicode(!s.GetUnicode()); }},
        {vdfiBold, [](TFontInfo &s) { s.SetStyle({gfx::fsBold}); }},
        {vdfiItalic, [](TFontInfo &s) { s.SetStyle({gfx::fsItalic}); }},
        {vdfiUnderline, [](TFontInfo &s) { s.SetStyle({gfx::fsUnderline}); }},
        {vdfiStrikeout, [](TFontInfo &s) { s.SetStyle({gfx::fsStrikeOut}); }},
        {vdfiOverline, [](TFontInfo &s) { s.SetStyleEx({vdfsOverline}); }},
        {vdfiAllCaps, [](TFontInfo &s) { s.SetStyleEx({vdfsAllCaps}); }},
        {vdfiSubSuperScriptType, [](TFontInfo &s) { s.SetSubSuperScriptType(vdsssSubscript); }},
        {vdfiVShift, [](TFontInfo &s) { s.SetVShift(30); }},
        {vdfiColor, [](TFontInfo &s) { s.SetColor(gfx::clRed); }},
        {vdfiBackColor, [](TFontInfo &s) { s.SetBackColor(gfx::clYellow); }},
        {vdfiJump, [](TFontInfo &s) { s.SetJump(true); }},
        {vdfiHoverBackColor, [](TFontInfo &s) { s.SetHoverBackColor(gfx::clBlue); }},
        {vdfiHoverColor, [](TFontInfo &s) { s.SetHoverColor(gfx::clBlue); }},
        {vdfiHoverUnderline, [](TFontInfo &s) { s.SetHoverEffects({vdheUnderline}); }},
        {vdfiJumpCursor, [](TFontInfo &s) { s.SetJumpCursor(-21); }},
        {vdfiNextStyleNo, [](TFontInfo &s) { s.SetNextStyleNo(2); }},
        {vdfiProtection, [](TFontInfo &s) { s.SetProtection({vdprDeleteProtect}); }},
        {vdfiCharScale, [](TFontInfo &s) { s.SetCharScale(80); }},
        {vdfiBaseStyleNo, [](TFontInfo &s) { s.SetBaseStyleNo(1); }},
        {vdfiBiDiMode, [](TFontInfo &s) { s.SetBiDiMode(vdbdRightToLeft); }},
        {vdfiCharSpacing, [](TFontInfo &s) { s.SetCharSpacing(3); }},
        {vdfiHTMLCode, [](TFontInfo &s) { s.SetOptions({vdteoHTMLCode}); }},
        {vdfiRTFCode, [](TFontInfo &s) { s.SetOptions({vdteoRTFCode}); }},
        {vdfiDocXCode, [](TFontInfo &s) { s.SetOptions({vdteoDocXInRunCode}); }},
        {vdfiHidden, [](TFontInfo &s) { s.SetOptions({vdteoHidden}); }},
        {vdfiUnderlineType, [](TFontInfo &s) { s.SetUnderlineType(vdutDouble); }},
        {vdfiUnderlineColor, [](TFontInfo &s) { s.SetUnderlineColor(gfx::clGreen); }},
        {vdfiHoverUnderlineColor, [](TFontInfo &s) { s.SetHoverUnderlineColor(gfx::clGreen); }},
    };
    // Properties that are not looks: references and the kind of text.
    const TVDFontInfoProperties notLooks{vdfiUnicode, vdfiNextStyleNo, vdfiBaseStyleNo};
    // What a merge of styles may ignore, and what similarity does not weigh.
    const TVDFontInfoProperties notSimilar{
        vdfiUnicode,        vdfiJump,           vdfiHoverBackColor,     vdfiHoverColor,
        vdfiHoverUnderline, vdfiJumpCursor,     vdfiNextStyleNo,        vdfiBaseStyleNo,
        vdfiUnderlineType,  vdfiUnderlineColor, vdfiHoverUnderlineColor};
    // Reset leaves the Unicode flag as it was, so a style with the flag flipped still differs from
    // a default one afterwards.
    const TVDFontInfoProperties resetKeeps{vdfiUnicode};
    for (const auto &c : cases) {
        // Adds the property's name to failure messages, since all cases run through the same
        // lines.
        SCOPED_TRACE(rtl::Utf16ToUtf8(TextPropertiesToString({c.Prop})));
        TVDStyle sheet(nullptr);
        TFontInfos &styles = sheet.GetTextStyles();
        // The cases refer to styles 1 and 2, so three styles keep those numbers inside the
        // collection.
        while (styles.GetCount() < 3) {
            styles.Add();
        }
        const TFontInfo plain(nullptr);
        TFontInfo &changed = styles.GetItem(0);
        c.Set(changed);
        const TVDFontInfoProperties one{c.Prop};

        EXPECT_FALSE(plain.IsEqual(changed, {}));
        // Ignoring exactly this property must restore equality, which shows that the setter's
        // change is filed under the right name.
        EXPECT_TRUE(plain.IsEqual(changed, one));
        EXPECT_EQ(plain.IsSimpleEqual(changed, {}), c.Prop == vdfiBaseStyleNo);
        EXPECT_EQ(plain.IsSimpleEqual(changed, {vdseIgnoreReferences}),
                  c.Prop == vdfiBaseStyleNo || c.Prop == vdfiNextStyleNo);
        // Comparing with a given style reports a changed base style but not Unicode or the next
        // style. The variant below, which compares with the defaults, leaves out the base style
        // too.
        EXPECT_EQ(changed.CalculateModifiedProperties(plain, AllTextStyleProperties),
                  c.Prop == vdfiUnicode || c.Prop == vdfiNextStyleNo ? TVDFontInfoProperties{}
                                                                     : one);
        EXPECT_EQ(changed.CalculateModifiedProperties2(AllTextStyleProperties),
                  notLooks.Contains(c.Prop) ? TVDFontInfoProperties{} : one);
        // An unchanged pair gives the reference score. A weighed property must push the score
        // below it, and the others must not lower it.
        EXPECT_EQ(plain.SimilarityValue(changed) < plain.SimilarityValue(plain),
                  !notSimilar.Contains(c.Prop));

        TFontInfo selected(nullptr);
        selected.AssignSelectedProperties(changed, one);
        // Asking for Unicode, the references or jump copies nothing, so in those cases the
        // selected style stays at its default and differs from the changed one.
        const bool copies = !notLooks.Contains(c.Prop) && c.Prop != vdfiJump;
        EXPECT_EQ(selected.IsEqual(changed, {}), copies);

        TFontInfo copy(nullptr);
        copy.Assign(changed);
        EXPECT_TRUE(copy.IsEqual(changed, {}));
        copy.Reset();
        EXPECT_EQ(copy.IsEqual(plain, {}), !resetKeeps.Contains(c.Prop));

        rtl::TMemoryStream stream;
        sheet.SaveToComponentStream(stream);
        // Saving leaves the position at the end, so the stream has to be rewound before it is
        // read.
        stream.SetPosition(0);
        TVDStyle back(nullptr);
        back.LoadFromComponentStream(stream);
        EXPECT_TRUE(back.GetTextStyles().GetItem(0).IsEqual(changed, {}));
        // The neighbouring style must come back intact too, which would fail if the reader lost
        // its place after the changed one.
        EXPECT_TRUE(back.GetTextStyles().GetItem(1).IsEqual(styles.GetItem(1), {}));
    }
}
