// Style collections: merging another sheet's styles in the three modes, reference rewriting,
// duplicates and the all-or-nothing rule.
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "tests/vizivodu/StyleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vizivodu;

namespace {

// A plain vector lets one expectation compare the whole mapping, its length as well as its values.
std::vector<rtl::Integer> Values(const TVDIntegerList &list) {
    return {list.begin(), list.end()};
}

// A document that counts the styles merged on its behalf.
class TCountingDocument : public TCustomVDDataHooks {
public:
    // The names are kept in call order, so a test can check both which styles were added and in
    // what sequence.
    void AfterAddStyle(TCustomVDInfo &styleInfo) override {
        Added.push_back(styleInfo.GetStyleName());
    }
    std::vector<UnicodeString> Added;
};

// Both sheets start with the same default styles. FMapping receives the result of a merge: entry i
// is the target index for source style i, or -1 where there is none.
class VDMerge : public ::testing::Test {
protected:
    TVDStyle FTarget{nullptr};
    TVDStyle FSource{nullptr};
    TVDIntegerList FMapping;
};

} // namespace

TEST_F(VDMerge, SmartMergeOfAnIdenticalSheetAddsNothing) {
    FTarget.GetTextStyles().MergeWith(FSource.GetTextStyles(), vds_merge_SmartMerge, FMapping,
                                      nullptr, nullptr);
    // Default styles 4 and 5 are equal to each other, yet 5 maps to 5 and not to 4, because the
    // source's own index is tried first.
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(FMapping.IsIdentityMap());
    EXPECT_EQ(FTarget.GetTextStyles().GetCount(), 6);
}

TEST_F(VDMerge, SmartMergeIntoAnEmptyCollectionAppendsEverything) {
    FTarget.GetParaStyles().Clear();
    TCountingDocument document;
    FTarget.GetParaStyles().MergeWith(FSource.GetParaStyles(), vds_merge_SmartMerge, FMapping,
                                      nullptr, &document);
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{0, 1}));
    ASSERT_EQ(FTarget.GetParaStyles().GetCount(), 2);
    // Appended styles lose the standard mark, even when they come from another sheet's standard
    // styles.
    EXPECT_FALSE(FTarget.GetParaStyles().GetItem(0).GetStandard());
    EXPECT_EQ(FTarget.GetParaStyles().GetItem(1).GetAlignment(), vdaCenter);
    EXPECT_EQ(document.Added, (std::vector<UnicodeString>{u"Paragraph Style", u"Centered"}));
}

TEST_F(VDMerge, SmartMergeReusesAnEqualStyleAtAnotherIndex) {
    FSource.GetTextStyles().Clear();
    // Source 0 equals target 3 and not the target style at its own index, so the search has to go
    // past index 0.
    FSource.GetTextStyles().Add().Assign(FTarget.GetTextStyles().GetItem(3));
    TFontInfo &fresh = FSource.GetTextStyles().Add();
    fresh.SetSizeDouble(33);
    fresh.SetBaseStyleNo(0);
    FTarget.GetTextStyles().MergeWith(FSource.GetTextStyles(), vds_merge_SmartMerge, FMapping,
                                      nullptr, nullptr);
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{3, 6}));
    EXPECT_EQ(FTarget.GetTextStyles().GetItem(6).GetSizeDouble(), 33);
    // The appended style's base is renumbered: source 0 is target 3.
    EXPECT_EQ(FTarget.GetTextStyles().GetItem(6).GetBaseStyleNo(), 3);
}

// The merge finds equal styles through an index: the first equal style wins unless the one at
// the source's own index is equal, styles equal in size but not in look stay apart, and a style
// appended by the merge is found by the styles after it.
TEST_F(VDMerge, SmartMergeFindsTheFirstEqualStyleAmongMany) {
    TFontInfos &target = FTarget.GetTextStyles();
    target.Clear();
    constexpr int32_t count = 20000;
    for (int32_t i = 0; i < count; ++i) {
        // Sizes run from 2 to 10001, so the style at 9999 has its twin at 19999 and the lower of
        // the two must win.
        target.Add().SetSizeDouble(2 + i % (count / 2)); // every size twice: i and i + count / 2
    }
    TFontInfos &source = FSource.GetTextStyles();
    source.Clear();
    source.Add().SetSizeDouble(2 + count / 2 - 1); // first of two equal: 9999
    source.Add().SetSizeDouble(2 + 1);             // its own index is equal: 1
    TFontInfo &bold = source.Add();                // same size, another look: appended
    // Size 7 exists in the target at 5 and 10005, neither of them bold, so a match on size alone
    // would give a wrong answer.
    bold.SetSizeDouble(2 + 5);
    bold.SetStyle(gfx::TFontStyles{gfx::fsBold});
    // The bold reference is used after another Add, so it must survive the growth of the
    // collection.
    source.Add().Assign(bold); // equal to the appended style
    target.MergeWith(source, vds_merge_SmartMerge, FMapping, nullptr, nullptr);
    // In numbers: 9999, 1, 20000 and 20000. The last two source styles share the one appended
    // style, hence a count of 20001.
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{count / 2 - 1, 1, count, count}));
    EXPECT_EQ(target.GetCount(), count + 1);
}

TEST_F(VDMerge, AppendedReferencesAreRenumbered) {
    TParaInfos &source = FSource.GetParaStyles();
    TParaInfo &third = source.Add();
    third.SetLeftIndent(11);
    third.SetBaseStyleNo(1);
    third.SetNextParaNo(0);
    third.SetDefStyleNo(1);
    TParaInfos &target = FTarget.GetParaStyles();
    for (int i = 0; i < 5; ++i) {
        // Five more styles after the two defaults bring the target to seven, so the appended style
        // gets index 7 while its source index is 2.
        target.Add().SetRightIndent(100 + i);
    }
    // Two entries, both 9: the default text style 1 of the third source style must become 9. This
    // mapping comes from a merge of the text styles, which therefore has to be done before the
    // paragraph styles are merged.
    const TVDIntegerList textMapping = TVDIntegerList::CreateEx(2, 9);
    target.MergeWith(source, vds_merge_SmartMerge, FMapping, &textMapping, nullptr);
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{0, 1, 7}));
    const TParaInfo &appended = target.GetItem(7);
    // The base and next references go through the mapping being built, where 1 stays 1 and 0 stays
    // 0; the text style reference goes through textMapping.
    EXPECT_EQ(appended.GetBaseStyleNo(), 1);
    EXPECT_EQ(appended.GetNextParaNo(), 0);
    EXPECT_EQ(appended.GetDefStyleNo(), 9);
}

TEST_F(VDMerge, BaseStyleOfAnAppendedStyleFollowsTheMapping) {
    // Source style 1 maps to target 7; source style 3, appended, derives from it.
    TFontInfos &target = FTarget.GetTextStyles();
    // These two styles take indexes 6 and 7, so source 1 below maps to a target index different
    // from its own.
    target.Add().SetSizeDouble(38);
    target.Add().SetSizeDouble(40);
    TFontInfos &source = FSource.GetTextStyles();
    source.Clear();
    source.Add().Assign(target.GetItem(0));
    source.Add().Assign(target.GetItem(7));
    source.Add().Assign(target.GetItem(2));
    TFontInfo &derived = source.Add();
    derived.SetVShift(30);
    derived.SetBaseStyleNo(1);
    target.MergeWith(source, vds_merge_SmartMerge, FMapping, nullptr, nullptr);
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{0, 7, 2, 8}));
    // Copying the base number unchanged would leave 1, a different target style; the mapping turns
    // it into 7.
    EXPECT_EQ(target.GetItem(8).GetBaseStyleNo(), 7);
    EXPECT_EQ(target.GetItem(8).GetVShift(), 30);
}

TEST_F(VDMerge, MapModeFindsTheMostSimilarStyleAndAddsNothing) {
    TFontInfos &source = FSource.GetTextStyles();
    source.GetItem(0).SetSizeDouble(22);       // nearest: normal text
    source.GetItem(1).SetColor(gfx::clPurple); // nearest: another bold style
    FTarget.GetTextStyles().MergeWith(source, vds_merge_Map, FMapping, nullptr, nullptr);
    EXPECT_EQ(FMapping.Get(0), 0);
    EXPECT_EQ(FMapping.Get(4), 4);
    // Map mode goes by the score alone here, so a style equal to both 4 and 5 gets 4, whereas a
    // smart merge gives it 5.
    EXPECT_EQ(FMapping.Get(5), 4); // ties keep the lower index
    EXPECT_EQ(FTarget.GetTextStyles().GetCount(), 6);

    TVDStyle empty(nullptr);
    empty.GetParaStyles().Clear();
    empty.GetParaStyles().MergeWith(FSource.GetParaStyles(), vds_merge_Map, FMapping, nullptr,
                                    nullptr);
    // With no target style to choose from, every entry is -1, so callers have to expect that value
    // in map mode.
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{-1, -1}));
    EXPECT_EQ(empty.GetParaStyles().GetCount(), 0);
}

TEST_F(VDMerge, MapModeKeepsHypertextToHypertext) {
    TFontInfos &target = FTarget.GetTextStyles();
    target.Clear();
    TFontInfo &plainTwin = target.Add(); // the same look, but not hypertext
    plainTwin.SetColor(gfx::clBlue);
    plainTwin.SetStyle({gfx::fsUnderline});
    TFontInfo &jump = target.Add(); // hypertext, less alike
    jump.SetJump(true);
    jump.SetSizeDouble(30);
    TFontInfos &source = FSource.GetTextStyles();
    source.Clear();
    TFontInfo &link = source.Add();
    link.Assign(plainTwin);
    // Apart from this flag the link is a copy of the plain style, which therefore scores highest.
    link.SetJump(true);
    // This check gives the next one its meaning: the plain style wins on score, yet the mapping
    // must choose index 1, so the hypertext flag comes before similarity.
    EXPECT_GT(plainTwin.SimilarityValue(link), jump.SimilarityValue(link));
    target.MergeWith(source, vds_merge_Map, FMapping, nullptr, nullptr);
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{1}));
}

TEST_F(VDMerge, AppendModeCopiesEverySourceStyle) {
    TCountingDocument document;
    FTarget.GetTextStyles().MergeWith(FSource.GetTextStyles(), vds_merge_Append, FMapping, nullptr,
                                      &document);
    // Nothing is compared in this mode: source i becomes target 6 + i although equal styles
    // already exist.
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(FTarget.GetTextStyles().GetCount(), 12);
    EXPECT_EQ(document.Added.size(), 6u);
    EXPECT_FALSE(FTarget.GetTextStyles().GetItem(11).GetStandard());
}

TEST_F(VDMerge, MergeWithABadReferenceLeavesTheTargetUnchanged) {
    TFontInfos &source = FSource.GetTextStyles();
    source.GetItem(5).SetVShift(7);       // will be appended
    source.GetItem(5).SetBaseStyleNo(40); // but refers beyond the source
    TCountingDocument document;
    // A leftover entry shows that the failed merge empties the mapping and does not leave old
    // indexes behind.
    FMapping.Add(123);
    try {
        FTarget.GetTextStyles().MergeWith(source, vds_merge_Append, FMapping, nullptr, &document);
        // Reaching this line means nothing was thrown; FAIL reports that and leaves the test.
        FAIL();
    } catch (const rtl::EListError &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (40)");
    }
    // Five valid styles come before the bad one, so the count of 6 shows that none of them remains
    // in the target.
    EXPECT_EQ(FTarget.GetTextStyles().GetCount(), 6);
    EXPECT_EQ(FMapping.GetCount(), 0);

    TVDIntegerList shortTextMapping;
    FSource.GetParaStyles().GetItem(1).SetDefStyleNo(3);
    // The new indent makes the style differ from the target's, so it has to be appended and its
    // text style reference 3 looked up in the empty mapping.
    FSource.GetParaStyles().GetItem(1).SetLeftIndent(9);
    EXPECT_THROW(FTarget.GetParaStyles().MergeWith(FSource.GetParaStyles(), vds_merge_SmartMerge,
                                                   FMapping, &shortTextMapping, nullptr),
                 rtl::EListError);
    EXPECT_EQ(FTarget.GetParaStyles().GetCount(), 2);
}

TEST_F(VDMerge, MergedListsKeepTheirIdentifiers) {
    SetRandomSeedForTesting(11);
    TVDListInfo &list = FSource.GetListStyles().Add();
    list.GetLevels().Add().SetListType(vdlstDecimal);
    // The identifier is read before the merge, so there is a definite value to carry over. A plain
    // Assign would not copy it unless the target collection allowed that.
    const int32_t id = list.GetListID();
    FTarget.GetListStyles().MergeWith(FSource.GetListStyles(), vds_merge_SmartMerge, FMapping,
                                      nullptr, nullptr);
    ASSERT_EQ(FTarget.GetListStyles().GetCount(), 1);
    EXPECT_EQ(FTarget.GetListStyles().GetItem(0).GetListID(), id);
    // Merged again, the equal list is reused.
    FTarget.GetListStyles().MergeWith(FSource.GetListStyles(), vds_merge_SmartMerge, FMapping,
                                      nullptr, nullptr);
    // One entry and not two: a merge replaces the mapping left by the previous one.
    EXPECT_EQ(Values(FMapping), (std::vector<rtl::Integer>{0}));
    EXPECT_EQ(FTarget.GetListStyles().GetCount(), 1);
}

TEST_F(VDMerge, DuplicatesAndNames) {
    TFontInfos &styles = FTarget.GetTextStyles();
    // FindDuplicate looks in both directions from the given index and skips the style itself, so 4
    // and 5 find each other.
    EXPECT_EQ(styles.FindDuplicate(4), 5);
    EXPECT_EQ(styles.FindDuplicate(5), 4);
    EXPECT_EQ(styles.FindDuplicate(0), -1);
    FTarget.GetParaStyles().Add();
    EXPECT_EQ(FTarget.GetParaStyles().FindDuplicate(2), 0);
    // An index into an empty collection gives -1 here, while GetItem(0) on an empty list
    // collection throws.
    EXPECT_EQ(FTarget.GetListStyles().FindDuplicate(0), -1);
    TVDStyle single(nullptr);
    single.GetTextStyles().Clear();
    single.GetTextStyles().Add();
    EXPECT_EQ(single.GetTextStyles().FindDuplicate(0), -1);

    rtl::TStringList names;
    // The old entry must be gone afterwards: AssignTo replaces the contents of the string list and
    // does not append to them.
    names.Add(u"old");
    FTarget.GetParaStyles().AssignTo(names);
    EXPECT_EQ(names.GetText(), u"Paragraph Style\r\nCentered\r\nParagraph Style\r\n");
}
