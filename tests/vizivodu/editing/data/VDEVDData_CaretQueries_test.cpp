// Caret queries of the editable document: where the caret stands among lines and paragraphs,
// the selection bounds without a selection, the caret following the selection's active end,
// animated pictures forgetting the view under them when the selection changes, and the
// drag-and-drop caret record's reference count.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/vizivodu/AnimatorTestSupport.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// "abc", a soft line "d", and the paragraph "ef".
struct TThreeLines : test::TEditFixture {
    TThreeLines() {
        Doc().AddNL(u"abc", 0, 0);
        Doc().AddNL(u"d", 0, 0);
        Doc().GetItem(1)->SetBR(true);
        Doc().AddNL(u"ef", 0, 0);
        Format();
    }
};

} // namespace

TEST(EditCaretQueries, PredicatesAtLineAndParagraphEdges) {
    struct TCase {
        int32_t Item, Offs;
        // line start, line end, para or line start (para, line), para or line end (para, line),
        // last line
        const char *Expected;
    };
    const TCase cases[] = {
        {0, 1, "S- SS -- -"}, {0, 2, "-- -- -- -"}, {0, 4, "-E -- -E -"}, {1, 1, "S- -S -- -"},
        {1, 2, "-E -- EE -"}, {2, 1, "S- SS -- L"}, {2, 3, "-E -- EE L"},
    };
    for (const TCase &c : cases) {
        TThreeLines f;
        f.SetCaret(c.Item, c.Offs);
        TVDEditVDData &d = f.Doc();
        std::string got;
        got += d.IsCaretAtLineStart() ? "S" : "-";
        got += d.IsCaretAtLineEnd() ? "E " : "- ";
        got += d.IsCaretAtParaOrLineStart(true) ? "S" : "-";
        got += d.IsCaretAtParaOrLineStart(false) ? "S " : "- ";
        got += d.IsCaretAtParaOrLineEnd(true) ? "E" : "-";
        got += d.IsCaretAtParaOrLineEnd(false) ? "E " : "- ";
        got += d.IsCaretOnLastLine() ? "L" : "-";
        EXPECT_EQ(got, c.Expected) << c.Item << ":" << c.Offs;
        EXPECT_EQ(d.CharPosToItemOffs(d.CaretOffs), c.Offs);
    }
}

TEST(EditCaretQueries, WithoutASelectionBothBoundsAreTheCaret) {
    TThreeLines f;
    f.SetCaret(2, 2);
    f.Doc().Deselect(nullptr, false);
    int32_t s = 0, so = 0, e = 0, eo = 0;
    f.Doc().GetSelectionBoundsEx(s, so, e, eo, true);
    EXPECT_EQ((std::vector<int32_t>{s, so, e, eo}), (std::vector<int32_t>{2, 2, 2, 2}));
    EXPECT_FALSE(f.Doc().NotFormatted());
    f.Doc().DrawItems.Clear();
    EXPECT_TRUE(f.Doc().NotFormatted());
}

TEST(EditCaretQueries, AnUnformattedDocumentWithItemsHasNoCurrentItem) {
    test::TEditFixture f;
    f.Doc().AddNL(u"ab", 0, 0);
    f.Doc().AddNL(u"cd", 0, 0);
    ASSERT_TRUE(f.Doc().NotFormatted());
    EXPECT_EQ(f.Doc().GetCurItemNo(), -1);
    EXPECT_EQ(f.Doc().GetOffsetInCurItem(), -1);
    EXPECT_EQ(f.Doc().GetCurItem(), nullptr);
}

TEST(EditCaretQueries, AnActiveEndOnAListMarkerEndsAfterIt) {
    test::TEditFixture f;
    f.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    f.Doc().AddNL(u"ab", 0, 0);
    f.Doc().AddNL(u"cd", 0, 0);
    f.Format();
    f.SetCaret(1, 1);
    f.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
    ASSERT_EQ(f.Doc().GetItem(1)->StyleNo, StyleNoListMarker);
    int32_t selectingCalls = 0;
    f.Doc().OnSelecting = [&] { ++selectingCalls; };
    // Setting the selection reports it (DoOnSelection) once.
    f.Doc().SetSelectionBounds(0, 2, 1, 0);
    EXPECT_EQ(selectingCalls, 1);
    EXPECT_EQ(f.Caret(), "2:1");
    int32_t s = 0, so = 0, e = 0, eo = 0;
    f.Doc().GetSelectionBounds(s, so, e, eo, false);
    EXPECT_EQ((std::vector<int32_t>{s, so, e, eo}), (std::vector<int32_t>{0, 2, 2, 1}));
}

TEST(EditCaretQueries, TheDragDropCaretLivesWhileItIsReferenced) {
    TThreeLines f;
    TVDEditVDData &d = f.Doc();
    EXPECT_EQ(d.GetDragDropCaretInfo(), nullptr);
    d.CreateDragDropCaretInfo();
    d.CreateDragDropCaretInfo();
    TVDDragDropCaretInfo *info = d.GetDragDropCaretInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->RefCount, 2);
    d.ReleaseDragDropCaretInfo();
    EXPECT_EQ(d.GetDragDropCaretInfo(), info);
    d.ReleaseDragDropCaretInfo();
    EXPECT_EQ(d.GetDragDropCaretInfo(), nullptr);
}

TEST(EditCaretQueries, ANewSelectionMakesAnimatedPicturesForgetWhatLayUnderThem) {
    test::TEditorFixture f({u"abc", u"def"});
    const auto keeper = test::AddBackgroundKeeper(f.Doc());
    f.Doc().SelectAll();
    EXPECT_GT(keeper->Forgotten, 0);
}
