// The editor's search going on from the caret (down to the next hit, up to the previous one
// with the caret at the hit's start, the selection's start with smart start), and the caret's
// word and line selected.
#include "vizivodu/editing/control/ViziVoduEdit.h"

#include "tests/vizivodu/editing/control/EditorFixture.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// The selection as "start:offs-end:offs", anchor first, and the caret after it.
std::string Selection(test::TEditorFixture &f) {
    int32_t s = 0, so = 0, e = 0, eo = 0;
    f.Doc().GetSelectionBounds(s, so, e, eo, false);
    return std::to_string(s) + ":" + std::to_string(so) + "-" + std::to_string(e) + ":" +
           std::to_string(eo) + " caret " + f.Caret();
}

} // namespace

TEST(EditorSearch, DownGoesFromTheCaretToEachNextHitAndStopsAtTheEnd) {
    test::TEditorFixture f({u"one two", u"three two"});
    f.SetCaret(0, 3);
    ASSERT_TRUE(f.Editor->SearchText(u"TWO", {vdseoDown}));
    EXPECT_EQ(Selection(f), "0:5-0:8 caret 0:8");
    ASSERT_TRUE(f.Editor->SearchText(u"two", {vdseoDown}));
    EXPECT_EQ(Selection(f), "1:7-1:10 caret 1:10");
    EXPECT_FALSE(f.Editor->SearchText(u"two", {vdseoDown}));
    // A caret after the only hit finds nothing below it.
    f.SetCaret(1, 2);
    EXPECT_FALSE(f.Editor->SearchText(u"one", {vdseoDown}));
}

TEST(EditorSearch, UpGoesFromTheCaretToThePreviousHitWithTheCaretAtItsStart) {
    test::TEditorFixture f({u"one two", u"three two"});
    f.SetCaret(1, 10);
    ASSERT_TRUE(f.Editor->SearchText(u"two", TVDESearchOptions{}));
    EXPECT_EQ(Selection(f), "1:10-1:7 caret 1:7");
    ASSERT_TRUE(f.Editor->SearchText(u"two", TVDESearchOptions{}));
    EXPECT_EQ(Selection(f), "0:8-0:5 caret 0:5");
    EXPECT_FALSE(f.Editor->SearchText(u"two", TVDESearchOptions{}));
}

TEST(EditorSearch, MatchCaseWholeWordAndSmartStartNarrowTheSearch) {
    test::TEditorFixture f({u"Two twofold two"});
    f.SetCaret(0, 1);
    ASSERT_TRUE(f.Editor->SearchText(u"two", {vdseoDown, vdseoMatchCase}));
    EXPECT_EQ(Selection(f), "0:5-0:8 caret 0:8");
    f.SetCaret(0, 2);
    ASSERT_TRUE(f.Editor->SearchText(u"two", {vdseoDown, vdseoWholeWord}));
    EXPECT_EQ(Selection(f), "0:13-0:16 caret 0:16");
    // A selection made backwards has the caret at its start: the search from the caret finds
    // the selected word again, smart start goes on after the selection's start.
    f.Select(0, 4, 0, 1);
    ASSERT_TRUE(f.Editor->SearchText(u"two", {vdseoDown}));
    EXPECT_EQ(Selection(f), "0:1-0:4 caret 0:4");
    f.Select(0, 4, 0, 1);
    ASSERT_TRUE(f.Editor->SearchText(u"two", {vdseoDown, vdseoSmartStart}));
    EXPECT_EQ(Selection(f), "0:5-0:8 caret 0:8");
    // The 8-bit form finds the same.
    f.SetCaret(0, 1);
    ASSERT_TRUE(f.Editor->SearchTextA("fold", {vdseoDown}));
    EXPECT_EQ(Selection(f), "0:8-0:12 caret 0:12");
}

TEST(EditorSearch, TheCaretsWordAndLineAreSelected) {
    test::TEditorFixture f({u"alpha beta,gamma"});
    struct TCase {
        int32_t Offs;
        const char *Word;
    };
    for (const TCase c : {TCase{8, "0:7-0:11"}, TCase{7, "0:7-0:11"}, TCase{11, "0:7-0:11"},
                          TCase{1, "0:1-0:6"}, TCase{17, "0:12-0:17"}}) {
        f.SetCaret(0, c.Offs);
        f.Editor->SelectCurrentWord();
        EXPECT_EQ(Selection(f).substr(0, Selection(f).find(' ')), c.Word) << c.Offs;
    }
    f.SetCaret(0, 4);
    EXPECT_FALSE(f.Editor->IsCaretAtTheBeginningOfLine());
    f.SetCaret(0, 1);
    EXPECT_TRUE(f.Editor->IsCaretAtTheBeginningOfLine());
    f.Editor->SelectCurrentLine();
    EXPECT_EQ(Selection(f).substr(0, Selection(f).find(' ')), "0:1-0:17");
}
