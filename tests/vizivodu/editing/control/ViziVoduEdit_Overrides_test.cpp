// What an editor's document does beyond a viewer's: every item hidden leaves one visible empty
// line for the caret, stored formatting loaded puts the caret at the first line's start, and
// hyperlinks are numbered while HTML or DOCX is written and forgotten after.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/layout/formatting/DLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

// Changes the hidden flag in a copy of the style's options and writes the whole set back, so the
// style's other options stay as they were.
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
    // Style 0 was hidden above, so a line added in it would be hidden too; the new item has to
    // take a style that shows, here 1.
    EXPECT_EQ(f.Doc().GetItem(2)->StyleNo, 1);
    EXPECT_EQ(f.Doc().GetItem(2)->ParaNo, 0);
    EXPECT_TRUE(f.Doc().IsParaStart(2));
    EXPECT_TRUE(f.Doc().GetItemTextW(2).empty());
    // Three items but a single draw item: the two hidden texts are not laid out, and the empty
    // line alone gives the caret a place to stand.
    EXPECT_EQ(f.Doc().DrawItems.Count(), 1);
    EXPECT_EQ(f.Caret(), "2:1");

    // Formatting again finds a visible line and adds nothing more.
    f.Editor->Format();
    EXPECT_EQ(f.Doc().ItemCount(), 3);
}

// The two cases where the extra line must not appear: hidden text is displayed anyway, or no text
// style is left in which a line would be visible.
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
    // With no visible style to use, the document is left with nothing laid out at all, and
    // formatting still has to cope with it.
    EXPECT_EQ(all.Doc().DrawItems.Count(), 0);
}

TEST(EditorFormatting, LoadedFormattingPutsTheCaretAtTheStartOfTheFirstLine) {
    test::TEditorFixture f({u"abc", u"def"});
    // The caret starts in the second item, so finding it at 0:1 later proves that the loading
    // moved it.
    f.SetCaret(1, 3);
    rtl::TMemoryStream stream;
    f.Doc().SaveFormattingToStream(stream);
    // Set by hand so that the last check can see the loading clear it.
    f.Doc().State.Include(vdstEditorUnformatted);
    // Saving left the position at the stream's end; without the rewind there would be nothing to
    // read.
    stream.Seek(0, rtl::soBeginning);
    f.Doc().LoadFormattingFromStream(stream);
    EXPECT_EQ(f.Caret(), "0:1");
    EXPECT_FALSE(f.Doc().State.Contains(vdstEditorUnformatted));
}

// An edit leaves the hyperlinks' numbers of the last formatting behind (the partial formatting
// numbers on from the old count); the writer gets them numbered afresh in document order.
TEST(EditorSaving, HyperlinksAreNumberedWhileHTMLDocXOrRTFIsWrittenAndForgottenAfter) {
    using TWrite = std::function<bool(TViziVoduEdit &, rtl::TStream &)>;
    const std::pair<const char *, TWrite> writers[] = {
        {"HTML",
         [](TViziVoduEdit &e, rtl::TStream &s) {
             return e.SaveHTMLToStream(s, u"", u"t", u"", TVDSaveOptions());
         }},
        {"HTML with CSS",
         [](TViziVoduEdit &e, rtl::TStream &s) {
             return e.SaveHTMLToStreamEx(s, u"", u"t", u"", u"", u"", u"", TVDSaveOptions());
         }},
        {"DOCX", [](TViziVoduEdit &e, rtl::TStream &s) { return e.SaveDocXToStream(s, false); }},
        {"RTF", [](TViziVoduEdit &e, rtl::TStream &s) { return e.SaveRTFToStream(s, false); }},
    };
    // Each writer gets a fresh editor, so numbers or flags left by one cannot help the next.
    for (const auto &[name, write] : writers) {
        test::TEditorFixture f({u"a"});
        // Makes every item of style 1 a hyperlink: "gone", "one" and "two"; the items in style 0
        // between them are plain text.
        f.Style.GetTextStyles().GetItem(1).SetJump(true);
        f.Doc().Clear();
        f.Doc().AddNL(u"gone", 1, 0);
        f.Doc().AddNL(u" ", 0, -1);
        f.Doc().AddNL(u"one", 1, -1);
        f.Doc().AddNL(u" plain ", 0, -1);
        f.Doc().AddNL(u"two", 1, -1);
        f.Editor->Format();
        // Offsets count from 1, so 1 to 5 covers the four characters of "gone" and leaves the
        // space after it.
        f.Select(0, 1, 0, 5);
        f.Editor->DeleteSelection();
        std::vector<int32_t> ids;
        f.Editor->OnWriteHyperlink = [&](ui::TComponent *, int32_t id, TCustomVDData *, int32_t,
                                         TVDSaveFormat, rtl::UnicodeString &target,
                                         rtl::UnicodeString &) {
            ids.push_back(id);
            target = u"http://example.org/";
        };
        rtl::TMemoryStream stream;
        ASSERT_TRUE(write(*f.Editor, stream)) << name;
        // Two links remain, "one" and then "two", so the handler must see 0 and 1; numbers kept
        // from when "gone" was first would start higher.
        EXPECT_EQ(ids, (std::vector<int32_t>{0, 1})) << name;
        EXPECT_FALSE(f.Doc().GetFlags().Contains(vdflUseJumps)) << name;
    }
}
