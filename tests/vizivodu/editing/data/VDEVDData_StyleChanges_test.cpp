// Style changes in the editor: deleting unused styles keeps the current ones and empties undo
// and redo; merging styles that became equal.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/document/VDClasses.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

using namespace vizivodu;

TEST(EditStyleChanges, DeletingUnusedStylesKeepsTheCurrentOnesAndEmptiesUndo) {
    test::TEditFixture f;
    // Three non-standard styles of each kind after the sheet's standard ones; no item uses them.
    const int32_t texts = f.Style.GetTextStyles().GetCount();
    const int32_t paras = f.Style.GetParaStyles().GetCount();
    for (int32_t i = 0; i < 3; ++i) {
        TFontInfo &t = f.Style.GetTextStyles().Add();
        t.SetStandard(false);
        t.SetSize(40 + i);
        TParaInfo &p = f.Style.GetParaStyles().Add();
        p.SetStandard(false);
        p.SetLeftIndent(40 + i);
    }
    f.Doc().AddNL(u"ab", 0, 0);
    f.Format();
    f.SetCaret(0, 3);
    f.Type(u"c");
    f.Doc().FCurTextStyleNo = texts + 2;
    f.Doc().FPrevTextStyleNo = texts + 1;
    f.Doc().FCurParaStyleNo = paras + 1;
    int forced = 0;
    f.Doc().OnCurStylesSetAgain = [&] {
        forced += f.Doc().State.Contains(vdstForceStyleChangeEvent) ? 1 : 100;
    };
    f.Doc().DeleteUnusedStyles(true, true, false);
    ASSERT_EQ(f.Style.GetTextStyles().GetCount(), texts + 1);
    EXPECT_EQ(f.Style.GetTextStyles().GetItem(texts).GetSize(), 42);
    EXPECT_EQ(f.Doc().FCurTextStyleNo, texts);
    // The previous style was deleted.
    EXPECT_EQ(f.Doc().FPrevTextStyleNo, 0);
    ASSERT_EQ(f.Style.GetParaStyles().GetCount(), paras + 1);
    EXPECT_EQ(f.Style.GetParaStyles().GetItem(paras).GetLeftIndent(), 41);
    EXPECT_EQ(f.Doc().FCurParaStyleNo, paras);
    EXPECT_EQ(f.Doc().UndoList->Count(), 0);
    EXPECT_EQ(f.Doc().RedoList->Count(), 0);
    EXPECT_EQ(forced, 1);
    EXPECT_FALSE(f.Doc().State.Contains(vdstForceStyleChangeEvent));
}

TEST(EditStyleChanges, EqualNonStandardStylesMergeIntoTheEarliest) {
    struct TCase {
        // Each style's left indent, and whether it is standard.
        std::vector<std::pair<int32_t, bool>> Styles;
        bool Merged;
        std::vector<int32_t> Map;
        std::vector<int32_t> IndentsAfter;
    };
    const TCase cases[] = {
        {{{0, true}, {20, false}, {20, false}, {0, false}}, true, {0, 1, 1, 0}, {0, 20}},
        {{{0, true}, {20, true}, {20, true}}, false, {0, 1, 2}, {0, 20, 20}},
        {{{5, false}, {20, false}, {5, false}, {20, true}, {20, false}},
         true,
         {0, 1, 0, 2, 1},
         {5, 20, 20}},
    };
    for (const TCase &c : cases) {
        test::TEditFixture f;
        TParaInfos &paras = f.Style.GetParaStyles();
        while (paras.GetCount() < static_cast<int32_t>(c.Styles.size())) {
            paras.Add();
        }
        for (size_t i = 0; i < c.Styles.size(); ++i) {
            // The sheet's second default style is centred.
            paras.GetItem(static_cast<int32_t>(i)).SetAlignment(vdaLeft);
            paras.GetItem(static_cast<int32_t>(i)).SetLeftIndent(c.Styles[i].first);
            paras.GetItem(static_cast<int32_t>(i)).SetStandard(c.Styles[i].second);
        }
        TVDIntegerList map;
        EXPECT_EQ(TVDEditVDData::MergeDuplicateStyles(paras, map), c.Merged);
        std::vector<int32_t> got, indents;
        for (int32_t i = 0; i < map.GetCount(); ++i) {
            got.push_back(map[i]);
        }
        for (int32_t i = 0; i < paras.GetCount(); ++i) {
            indents.push_back(paras.GetItem(i).GetLeftIndent());
        }
        EXPECT_EQ(got, c.Map);
        EXPECT_EQ(indents, c.IndentsAfter);
    }
}
