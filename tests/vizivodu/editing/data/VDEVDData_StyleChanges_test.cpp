// Style changes in the editor: deleting unused styles keeps the current ones and empties undo
// and redo; merging styles that became equal; replacing the style templates undoably.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

using namespace vizivodu;

// The current style numbers are the only references to the added styles, so deletion has to spare
// the styles they name and then renumber them to the new positions.
TEST(EditStyleChanges, DeletingUnusedStylesKeepsTheCurrentOnesAndEmptiesUndo) {
    test::TEditFixture f;
    // Three non-standard styles of each kind after the sheet's standard ones; no item uses them.
    const int32_t texts = f.Style.GetTextStyles().GetCount();
    // Both counts are taken before the loop, so they are also the indexes of the first added style
    // of each kind.
    const int32_t paras = f.Style.GetParaStyles().GetCount();
    for (int32_t i = 0; i < 3; ++i) {
        TFontInfo &t = f.Style.GetTextStyles().Add();
        t.SetStandard(false);
        // Sizes 40, 41 and 42, like the indents below, identify a style after its index has
        // shifted.
        t.SetSize(40 + i);
        TParaInfo &p = f.Style.GetParaStyles().Add();
        p.SetStandard(false);
        p.SetLeftIndent(40 + i);
    }
    f.Doc().AddNL(u"ab", 0, 0);
    f.Format();
    f.SetCaret(0, 3);
    // Typing is an edit that could be undone, which gives the zero undo count at the end something
    // to prove.
    f.Type(u"c");
    // Set directly, after the typing: the current text style is the one of size 42, the previous
    // one that of size 41, and the current paragraph style the one with indent 41.
    f.Doc().FCurTextStyleNo = texts + 2;
    f.Doc().FPrevTextStyleNo = texts + 1;
    f.Doc().FCurParaStyleNo = paras + 1;
    f.Doc().DeleteUnusedStyles(true, true, false);
    // Sizes 40 and 41 are gone even though the previous style pointed at 41: being the previous
    // style does not keep a style alive.
    ASSERT_EQ(f.Style.GetTextStyles().GetCount(), texts + 1);
    EXPECT_EQ(f.Style.GetTextStyles().GetItem(texts).GetSize(), 42);
    // Two styles below it were deleted, so texts + 2 becomes texts.
    EXPECT_EQ(f.Doc().FCurTextStyleNo, texts);
    // The previous style was deleted.
    EXPECT_EQ(f.Doc().FPrevTextStyleNo, 0);
    ASSERT_EQ(f.Style.GetParaStyles().GetCount(), paras + 1);
    EXPECT_EQ(f.Style.GetParaStyles().GetItem(paras).GetLeftIndent(), 41);
    // Only the style with indent 40 stood below the current one, so its number drops by one;
    // deleting the later one does not shift it.
    EXPECT_EQ(f.Doc().FCurParaStyleNo, paras);
    EXPECT_EQ(f.Doc().UndoList->Count(), 0);
    EXPECT_EQ(f.Doc().RedoList->Count(), 0);
    EXPECT_FALSE(f.Doc().State.Contains(vdstForceStyleChangeEvent));
}

// A standard style is never merged away, but a non-standard one may merge into an equal standard
// style that stands before it.
TEST(EditStyleChanges, EqualNonStandardStylesMergeIntoTheEarliest) {
    struct TCase {
        // Each style's left indent, and whether it is standard.
        std::vector<std::pair<int32_t, bool>> Styles;
        // The expected return value: whether at least one style was removed.
        bool Merged;
        // For each old style number, the number it has after merging, counted in the shortened
        // collection.
        std::vector<int32_t> Map;
        std::vector<int32_t> IndentsAfter;
    };
    // In the third case style 2 (indent 5) merges into 0 and style 4 (indent 20) into 1. Style 3
    // equals style 1 but is standard, so it stays and moves from 3 to 2. The map is therefore 0,
    // 1, 0, 2, 1, and three styles remain. In the second case nothing may merge, so the map leaves
    // each number as it is.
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
        // Tops up the default styles that the sheet already has; every style is then set by the
        // loop below, so that only the indent and the standard flag differ between them.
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
        // The map still has one entry for each original style, while the paragraph styles read
        // next are already the merged ones.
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

namespace {

// Templates "Normal", "Wide" (left indent 20) and "Narrow" (left indent 40); paragraph styles
// 1 and 2 follow "Wide" and "Narrow"; the paragraphs "a" (style 0), "b" (1) and "c" (2).
struct TTemplatedDocument : test::TEditFixture {
    TTemplatedDocument() {
        // Needed for a template change to have an effect; the test of a document without templates
        // turns it off again.
        Editor->UseStyleTemplates = true;
        TVDStyleTemplateCollection &templates = Style.GetStyleTemplates();
        templates.Add().SetName(u"Normal");
        const TVDStyleTemplateId wide = AddIndentTemplate(templates, u"Wide", 20);
        const TVDStyleTemplateId narrow = AddIndentTemplate(templates, u"Narrow", 40);
        TParaInfos &paras = Style.GetParaStyles();
        while (paras.GetCount() < 3) {
            paras.Add();
        }
        for (int32_t i = 0; i < 3; ++i) {
            paras.GetItem(i).SetAlignment(vdaLeft);
            // Only style 0 is standard, so styles 1 and 2 are open to merging when a template
            // change makes them equal.
            paras.GetItem(i).SetStandard(i == 0);
        }
        paras.GetItem(1).SetStyleTemplateId(wide);
        paras.GetItem(2).SetStyleTemplateId(narrow);
        // Setting the id only records which template a style follows; this step gives the styles
        // the indents 20 and 40.
        TVDStyleTemplate::ApplyToParaStyle(templates.FindItemById(wide), paras.GetItem(1));
        TVDStyleTemplate::ApplyToParaStyle(templates.FindItemById(narrow), paras.GetItem(2));
        Doc().AddNL(u"a", 0, 0);
        Doc().AddNL(u"b", 0, 1);
        Doc().AddNL(u"c", 0, 2);
        Format();
        SetCaret(2, 1);
        // Building the document must leave no undo groups, so that UndoTypes lists just the test's
        // own edits and UndoAll stops at this state.
        Doc().UndoList->Clear();
    }
    static TVDStyleTemplateId AddIndentTemplate(TVDStyleTemplateCollection &templates,
                                                const char16_t *name, int32_t indent) {
        TVDStyleTemplate &t = templates.Add();
        t.SetName(name);
        t.SetKind(vdstkPara);
        t.GetParaStyle().SetLeftIndent(indent);
        // Limits the template to the one property it is meant to set.
        t.ValidParaProperties = {vdpiLeftIndent};
        return t.GetId();
    }
    // One digit for each item without a separator, which is readable as long as the style numbers
    // stay below 10.
    std::string Paras() {
        std::string out;
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            out += std::to_string(Doc().GetItem(i)->ParaNo);
        }
        return out;
    }
    // The group is opened first so that everything the change does, including any restyling, is
    // undone in one step. Formatting follows because indents may have changed.
    void Change(const TVDStyleTemplateCollection &templates) {
        Doc().BeginUndoSequence(vdutStyleTemplate, true);
        Doc().ChangeStyleTemplates(templates);
        Format();
    }
};

} // namespace

TEST(EditStyleTemplates, ChangedTemplatesRestyleTheParagraphsUndoably) {
    TTemplatedDocument f;
    const std::string start = f.VDFBytes();
    TVDStyleTemplateCollection changed(nullptr);
    changed.AssignStyleTemplates(f.Style.GetStyleTemplates(), true);
    // "Narrow" now has the same indent as "Wide", which would let their paragraph styles merge if
    // the templates were not compared too.
    changed.FindItemByName(u"Narrow")->GetParaStyle().SetLeftIndent(20);
    f.Change(changed);
    // Styles 1 and 2 now look alike but follow different templates: both stay.
    EXPECT_EQ(f.Style.GetParaStyles().GetCount(), 3);
    EXPECT_EQ(f.Paras(), "012");
    // The paragraph style itself was recomputed from 40 to 20, not just the template it follows.
    EXPECT_EQ(f.Style.GetParaStyles().GetItem(2).GetLeftIndent(), 20);
    EXPECT_EQ(f.Style.GetStyleTemplates().FindItemByName(u"Narrow")->GetParaStyle().GetLeftIndent(),
              20);
    EXPECT_EQ(f.UndoTypes(), std::vector<int>{vdutStyleTemplate});
    const std::string end = f.VDFBytes();
    f.UndoAll();
    // The bytes are compared as a whole, and the two checks below confirm that both the style and
    // its template are back at 40.
    EXPECT_EQ(f.VDFBytes(), start);
    EXPECT_EQ(f.Style.GetParaStyles().GetItem(2).GetLeftIndent(), 40);
    EXPECT_EQ(f.Style.GetStyleTemplates().FindItemByName(u"Narrow")->GetParaStyle().GetLeftIndent(),
              40);
    f.RedoAll();
    EXPECT_EQ(f.VDFBytes(), end);
}

TEST(EditStyleTemplates, TemplatesOfTheWrongKindOrRemovedAreDropped) {
    TTemplatedDocument f;
    TFontInfos &fonts = f.Style.GetTextStyles();
    TFontInfo &linked = fonts.Add();
    const TVDStyleTemplateId wide = f.Style.GetStyleTemplates().FindItemByName(u"Wide")->GetId();
    const TVDStyleTemplateId narrow =
        f.Style.GetStyleTemplates().FindItemByName(u"Narrow")->GetId();
    // This text style refers to both templates, as a text template and as a paragraph template, so
    // one change tests both links.
    linked.SetStyleTemplateId(wide);
    linked.SetParaStyleTemplateId(narrow);
    const std::string start = f.VDFBytes();
    TVDStyleTemplateCollection changed(nullptr);
    changed.AssignStyleTemplates(f.Style.GetStyleTemplates(), true);
    // "Narrow" goes; "Wide" becomes a character template.
    changed.Delete(changed.FindById(narrow));
    // The copy is searched by ids taken from the sheet, so it has to keep them.
    changed.FindItemById(wide)->SetKind(vdstkText);
    f.Change(changed);
    const TParaInfos &paras = f.Style.GetParaStyles();
    // Paragraph style 1 ("Wide", now characters) and style 2 ("Narrow", gone) both fall back to
    // "Normal" and merge.
    const TVDStyleTemplateId normal = f.Style.GetStyleTemplates().GetNormalStyleTemplate()->GetId();
    ASSERT_EQ(paras.GetCount(), 2);
    EXPECT_EQ(paras.GetItem(1).GetStyleTemplateId(), normal);
    // Falling back to "Normal" also takes away the indent of 20 or 40 that the old template had
    // given.
    EXPECT_EQ(paras.GetItem(1).GetLeftIndent(), 0);
    // The paragraph "c" is renumbered from 2 to 1 because its style merged into style 1.
    EXPECT_EQ(f.Paras(), "011");
    const TFontInfo &text = fonts.GetItem(fonts.GetCount() - 1);
    // "Wide" is a character template now, so this link has become a fitting one and stays, while
    // the link to the deleted "Narrow" turns to "Normal".
    EXPECT_EQ(text.GetStyleTemplateId(), wide);
    EXPECT_EQ(text.GetParaStyleTemplateId(), normal);
    const std::string end = f.VDFBytes();
    f.UndoAll();
    EXPECT_EQ(f.VDFBytes(), start);
    EXPECT_EQ(f.Paras(), "012");
    f.RedoAll();
    EXPECT_EQ(f.VDFBytes(), end);
}

TEST(EditStyleTemplates, ADocumentWithoutTemplatesBeepsAndKeepsItsStyles) {
    TTemplatedDocument f;
    f.Editor->UseStyleTemplates = false;
    const std::string start = f.VDFBytes();
    TVDStyleTemplateCollection empty(nullptr);
    // Were the empty collection taken over, styles 1 and 2 would lose their templates; with
    // templates off the document must come out unchanged.
    f.Change(empty);
    EXPECT_EQ(f.VDFBytes(), start);
    EXPECT_EQ(f.Style.GetParaStyles().GetCount(), 3);
}

// Enter at the end of a paragraph whose template names a next template starts the new
// paragraph in a style of that template; a template without a next one keeps the style.
TEST(EditStyleTemplates, EnterAfterAParagraphStartsTheNextOneInItsTemplatesNextTemplate) {
    TTemplatedDocument f;
    TVDStyleTemplateCollection &templates = f.Style.GetStyleTemplates();
    const TVDStyleTemplateId narrow = templates.FindItemByName(u"Narrow")->GetId();
    // "Narrow" is left without a next template, which sets up the second half of the test.
    templates.FindItemByName(u"Wide")->SetNextId(narrow);
    const std::string start = f.VDFBytes();
    // The caret goes to the very end of "b", the paragraph that follows "Wide".
    f.SetCaret(1, f.Doc().GetOffsAfterItem(1));
    ASSERT_TRUE(f.Doc().OnEnterPress_(false, false));
    ASSERT_EQ(f.Doc().ItemCount(), 4);
    // The new paragraph is item 2, between "b" and "c", which has moved to 3. Its style is looked
    // up by its template rather than by a fixed number.
    const TParaInfo &added = f.Style.GetParaStyles().GetItem(f.Doc().GetItem(2)->ParaNo);
    EXPECT_EQ(added.GetStyleTemplateId(), narrow);
    EXPECT_EQ(added.GetLeftIndent(), 40);
    EXPECT_EQ(f.Doc().GetItem(1)->ParaNo, 1);
    f.SetCaret(3, f.Doc().GetOffsAfterItem(3));
    ASSERT_TRUE(f.Doc().OnEnterPress_(false, false));
    // "c" follows "Narrow", which names no next template, so the paragraph after it keeps style 2.
    EXPECT_EQ(f.Doc().GetItem(4)->ParaNo, 2);
    const std::string end = f.VDFBytes();
    // Takes back both Enter presses, down to the three paragraphs of the start.
    f.UndoAll();
    EXPECT_EQ(f.VDFBytes(), start);
    f.RedoAll();
    EXPECT_EQ(f.VDFBytes(), end);
}
