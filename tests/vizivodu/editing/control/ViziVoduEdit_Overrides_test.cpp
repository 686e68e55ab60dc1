// What an editor's document does beyond a viewer's: every item hidden leaves one visible empty
// line for the caret, stored formatting loaded puts the caret at the first line's start, and
// hyperlinks are numbered while HTML is written and forgotten after.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/layout/formatting/DLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vizivodu;

namespace {

void SetHidden(TFontInfo &style, bool hidden) {
    TVDTextOptions options = style.GetOptions();
    if (hidden) {
        options.Include(vdteoHidden);
    } else {
        options.Exclude(vdteoHidden);
    }
    style.SetOptions(options);
}

} // namespace

TEST(EditorFormatting, AnEditorWhoseItemsAreAllHiddenGetsOneVisibleEmptyLine) {
    test::TEditorFixture f({u"a"});
    SetHidden(f.Style.GetTextStyles().GetItem(0), true);
    f.Doc().Clear();
    f.Doc().AddNL(u"hidden", 0, 0);
    f.Doc().AddNL(u"too", 0, 0);
    f.Editor->Format();
    ASSERT_EQ(f.Doc().ItemCount(), 3);
    EXPECT_EQ(f.Doc().GetItem(2)->StyleNo, 1);
    EXPECT_EQ(f.Doc().GetItem(2)->ParaNo, 0);
    EXPECT_TRUE(f.Doc().IsParaStart(2));
    EXPECT_TRUE(f.Doc().GetItemTextW(2).empty());
    EXPECT_EQ(f.Doc().DrawItems.Count(), 1);
    EXPECT_EQ(f.Caret(), "2:1");

    // Formatting again finds a visible line and adds nothing more.
    f.Editor->Format();
    EXPECT_EQ(f.Doc().ItemCount(), 3);
}

TEST(EditorFormatting, HiddenItemsShownOrEveryStyleHiddenAddNoLine) {
    test::TEditorFixture shown({u"a"});
    SetHidden(shown.Style.GetTextStyles().GetItem(0), true);
    TVDOptions options = shown.Editor->GetOptions();
    options.Include(vdoShowHiddenText);
    shown.Editor->SetOptions(options);
    shown.Doc().Clear();
    shown.Doc().AddNL(u"hidden", 0, 0);
    shown.Editor->Format();
    EXPECT_EQ(shown.Doc().ItemCount(), 1);

    test::TEditorFixture all({u"a"});
    for (int32_t i = 0; i < all.Style.GetTextStyles().GetCount(); ++i) {
        SetHidden(all.Style.GetTextStyles().GetItem(i), true);
    }
    all.Doc().Clear();
    all.Doc().AddNL(u"hidden", 0, 0);
    all.Editor->Format();
    EXPECT_EQ(all.Doc().ItemCount(), 1);
    EXPECT_EQ(all.Doc().DrawItems.Count(), 0);
}

TEST(EditorFormatting, LoadedFormattingPutsTheCaretAtTheStartOfTheFirstLine) {
    test::TEditorFixture f({u"abc", u"def"});
    f.SetCaret(1, 3);
    rtl::TMemoryStream stream;
    f.Doc().SaveFormattingToStream(stream);
    f.Doc().State.Include(vdstEditorUnformatted);
    stream.Seek(0, rtl::soBeginning);
    f.Doc().LoadFormattingFromStream(stream);
    EXPECT_EQ(f.Caret(), "0:1");
    EXPECT_FALSE(f.Doc().State.Contains(vdstEditorUnformatted));
}

namespace {

// Two hyperlinks around plain text, with the numbers an earlier layout gave them before edits
// moved them: a writer that trusted those would name other links.
void AddLinksWithOldNumbers(test::TEditorFixture &f) {
    f.Style.GetTextStyles().GetItem(1).SetJump(true);
    f.Doc().Clear();
    f.Doc().AddNL(u"one", 1, 0);
    f.Doc().AddNL(u" plain ", 0, -1);
    f.Doc().AddNL(u"two", 1, -1);
    f.Editor->Format();
    f.Doc().GetItem(0)->JumpID = 4;
    f.Doc().GetItem(2)->JumpID = 9;
}

} // namespace

TEST(EditorSaving, HyperlinksAreNumberedWhileHTMLIsWrittenAndForgottenAfter) {
    test::TEditorFixture f({u"a"});
    AddLinksWithOldNumbers(f);
    std::vector<int32_t> ids;
    f.Editor->OnWriteHyperlink = [&](ui::TComponent *, int32_t id, TCustomVDData *, int32_t,
                                     TVDSaveFormat, rtl::UnicodeString &target,
                                     rtl::UnicodeString &) {
        ids.push_back(id);
        target = u"http://example.org/";
    };
    for (bool css : {false, true}) {
        ids.clear();
        rtl::TMemoryStream stream;
        const bool saved =
            css ? f.Editor->SaveHTMLToStreamEx(stream, u"", u"t", u"", u"", u"", u"",
                                               TVDSaveOptions())
                : f.Editor->SaveHTMLToStream(stream, u"", u"t", u"", TVDSaveOptions());
        ASSERT_TRUE(saved) << css;
        EXPECT_EQ(ids, (std::vector<int32_t>{0, 1})) << css;
        EXPECT_FALSE(f.Doc().GetFlags().Contains(vdflUseJumps)) << css;
    }
}

TEST(EditorSaving, HyperlinksAreNumberedWhileRTFIsWrittenAndForgottenAfter) {
    test::TEditorFixture f({u"a"});
    AddLinksWithOldNumbers(f);
    std::vector<int32_t> ids;
    f.Editor->OnWriteHyperlink = [&](ui::TComponent *, int32_t id, TCustomVDData *, int32_t,
                                     TVDSaveFormat, rtl::UnicodeString &target,
                                     rtl::UnicodeString &) {
        ids.push_back(id);
        target = u"http://example.org/";
    };
    rtl::TMemoryStream stream;
    ASSERT_TRUE(f.Editor->SaveRTFToStream(stream, false));
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(f.Doc().GetFlags().Contains(vdflUseJumps));
}
