// The caret of the editable document: the stops of a line over text, pictures and seams of
// draw items, and movement by Left, Right, Home, End, Up and Down with and without Ctrl and
// Shift.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// Flattens CharEnds into the bare offsets, in the order of the stops. Offsets count within one
// draw item, so a value that falls back, as in 1, 2, 3, 2, 3, shows where the next draw item takes
// over.
std::vector<int32_t> StopOffsets(TVDEditVDData &doc) {
    std::vector<int32_t> offsets;
    for (const TVDCharPos &stop : doc.CharEnds) {
        offsets.push_back(stop.Offset);
    }
    return offsets;
}

} // namespace

// No item is added here, so the single item must come from formatting. Its one stop has offset 1
// because text offsets count from 1: offset 1 stands before the first character, and in an empty
// text that is also the end.
TEST(EditCaret, AnEmptyDocumentGetsOneEmptyItemAndOneStop) {
    test::TEditFixture f;
    f.Format();
    TVDEditVDData &doc = f.Doc();
    ASSERT_EQ(doc.ItemCount(), 1);
    EXPECT_TRUE(doc.GetItem(0)->IsText());
    EXPECT_EQ(doc.GetItem(0)->StyleNo, doc.FCurTextStyleNo);
    ASSERT_EQ(doc.CharEnds.size(), 1u);
    EXPECT_EQ(doc.CharEnds[0].Offset, 1);
    EXPECT_EQ(f.Caret(), "0:1");
}

// A paragraph number of -1 makes "cd" go on in the line of "ab", and the different text style
// keeps the two items apart. "ab" gives the stops 1, 2, 3; "cd" adds just 2 and 3, because its own
// offset 1 is the place already covered by the 3 of "ab".
TEST(EditCaret, TwoTextDrawItemsShareTheStopAtTheirSeam) {
    test::TEditFixture f;
    f.Doc().AddNL(u"ab", 0, 0);
    f.Doc().AddNL(u"cd", 1, -1);
    f.Format();
    f.SetCaret(1, 1);
    TVDEditVDData &doc = f.Doc();
    ASSERT_EQ(doc.CharEnds.size(), 5u);
    EXPECT_EQ(StopOffsets(doc), (std::vector<int32_t>{1, 2, 3, 2, 3}));
    // CaretOffs is an index into CharEnds counted from 0, not an offset in an item. The caret
    // asked for at 1:1 lands on index 2, the last stop of draw item 0.
    EXPECT_EQ(doc.CaretOffs, 2);
    EXPECT_EQ(doc.CharEnds[2].DrawItemNo, 0);
    // The distances tell the two styles apart: a character is 10 wide in style 0 and 20 wide in
    // style 1, so each pair of stops must have been measured with the style of its own draw item.
    EXPECT_EQ(doc.CharEnds[1].X - doc.CharEnds[0].X, 10);
    EXPECT_EQ(doc.CharEnds[4].X - doc.CharEnds[3].X, 20);
    // The seam stop stands for the end of "ab", the position where "cd" starts.
    EXPECT_EQ(f.Caret(), "0:3");
}

// Items that are not text count their offsets from 0: 0 is the left edge and 1 the right edge. The
// two stops therefore lie exactly one draw item width apart.
TEST(EditCaret, APictureAloneOnItsLineHasAStopAtEachEdge) {
    test::TEditFixture f;
    f.Doc().AddNL(u"ab", 0, 0);
    f.Editor->AddPictureEx("", std::make_unique<gfx::TBitmap>(30, 12), 0, vdvaBaseline);
    f.Format();
    f.SetCaret(1, 0);
    TVDEditVDData &doc = f.Doc();
    ASSERT_EQ(StopOffsets(doc), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(doc.CharEnds[1].X - doc.CharEnds[0].X, doc.DrawItems[1]->Width);
    EXPECT_EQ(doc.CaretOffs, 0);
}

// The key methods return true when the caret has nowhere to go in that direction, and the caret
// then stays put. They return false when the key was handled by a move inside the document,
// including a move from one paragraph into the next.
TEST(EditCaret, LeftAtTheStartRightAtTheEndAndUpOnTheFirstLineReportTheEdge) {
    test::TEditFixture f;
    f.Doc().AddNL(u"ab", 0, 0);
    f.Doc().AddNL(u"cd", 0, 0);
    f.Format();
    f.SetCaret(0, 1);
    EXPECT_TRUE(f.Doc().OnLeftPress(false, false));
    EXPECT_EQ(f.Caret(), "0:1");
    EXPECT_TRUE(f.Doc().OnUpPress(false, false));
    EXPECT_FALSE(f.Doc().OnRightPress(false, false));
    EXPECT_EQ(f.Caret(), "0:2");
    f.SetCaret(1, 3);
    EXPECT_TRUE(f.Doc().OnRightPress(false, false));
    EXPECT_TRUE(f.Doc().OnDownPress(false, false));
    EXPECT_EQ(f.Caret(), "1:3");
    // Right at the end of a paragraph goes to the start of the next one.
    f.SetCaret(0, 3);
    EXPECT_FALSE(f.Doc().OnRightPress(false, false));
    EXPECT_EQ(f.Caret(), "1:1");
    EXPECT_FALSE(f.Doc().OnLeftPress(false, false));
    EXPECT_EQ(f.Caret(), "0:3");
}

// Each case presses the same key once for every entry of Stops and checks the caret after each
// press, so a wrong stop shows up at the step where it happens.
TEST(EditCaret, CtrlLeftAndCtrlRightStopAtWordStarts) {
    struct TCase {
        const char16_t *Text;
        int32_t From;
        bool Right;
        std::vector<std::string> Stops;
    };
    // Offset 8 is the end of the seven characters. In "abc,def" the comma makes a stop of its own:
    // 5 is before "def", 4 before the comma, 1 before "abc". Going right from 1 in "abc def", the
    // space is passed to reach 5, and with no further word the next stop is the end, 8.
    const TCase cases[] = {
        {u"abc def", 8, false, {"0:5", "0:1"}},
        {u"abc,def", 8, false, {"0:5", "0:4", "0:1"}},
        {u"abc def", 1, true, {"0:5", "0:8"}},
    };
    for (const TCase &c : cases) {
        test::TEditFixture f;
        f.Doc().AddNL(c.Text, 0, 0);
        f.Format();
        f.SetCaret(0, c.From);
        for (const std::string &expected : c.Stops) {
            if (c.Right) {
                f.Doc().OnRightPress(false, true);
            } else {
                f.Doc().OnLeftPress(false, true);
            }
            EXPECT_EQ(f.Caret(), expected) << rtl::Utf16ToUtf8(c.Text);
        }
    }
}

// The middle line is too short for the starting column: from offset 7 the caret can get no further
// than 3, the end of "ab". The second Down must still reach 7, so landing on the short line may
// not replace the column aimed at. The way back up checks the same.
TEST(EditCaret, UpAndDownKeepAimingAtTheColumnTheyStartedFrom) {
    test::TEditFixture f;
    f.Doc().AddNL(u"abcdefgh", 0, 0);
    f.Doc().AddNL(u"ab", 0, 0);
    f.Doc().AddNL(u"abcdefgh", 0, 0);
    f.Format();
    f.SetCaret(0, 7);
    f.Doc().OnDownPress(false, false);
    EXPECT_EQ(f.Caret(), "1:3");
    f.Doc().OnDownPress(false, false);
    EXPECT_EQ(f.Caret(), "2:7");
    f.Doc().OnUpPress(false, false);
    f.Doc().OnUpPress(false, false);
    EXPECT_EQ(f.Caret(), "0:7");
}

// The arguments of the key methods are Shift, then Ctrl. Shift+Home from 0:5 leaves the anchor
// there and selects "abcd"; Ctrl+End without Shift goes to the end of the document and drops that
// selection.
TEST(EditCaret, HomeEndAndShiftExtendTheSelection) {
    test::TEditFixture f;
    f.Doc().AddNL(u"abcd", 0, 0);
    f.Doc().AddNL(u"ef", 0, 0);
    f.Format();
    f.SetCaret(0, 3);
    EXPECT_FALSE(f.Doc().OnEndPress(false, false));
    EXPECT_EQ(f.Caret(), "0:5");
    EXPECT_FALSE(f.Doc().OnHomePress(true, false));
    EXPECT_EQ(f.Caret(), "0:1");
    EXPECT_EQ(f.Doc().GetSelTextR(false), "abcd");
    EXPECT_TRUE(f.Doc().OnEndPress(false, true));
    EXPECT_EQ(f.Caret(), "1:3");
    EXPECT_FALSE(f.Doc().SelectionExists(false, false));
    f.Doc().OnLeftPress(true, false);
    f.Doc().OnLeftPress(true, false);
    EXPECT_EQ(f.Doc().GetSelTextR(false), "ef");
}

// The anchor stays at 0:2 in all four cases while the caret leaves 1:2 for a paragraph edge. Going
// back it stops at 0:1, before the anchor, so the selection turns round and holds "a"; going
// forward it stops at 2:3, the end of "gh".
TEST(EditCaret, ShiftKeysInParagraphSelectionModeMoveByWholeParagraphs) {
    // From the selection "bc¶d" (caret at its end, 1:2): the key, then the caret and the selection.
    struct TCase {
        // A pointer to member lets one loop run the four keys, which works because they share the
        // signature taking Shift and Ctrl.
        bool (TVDEditVDData::*Key)(bool, bool);
        const char *Caret, *Selected;
    };
    const TCase cases[] = {
        {&TVDEditVDData::OnLeftPress, "0:1", "a"},
        {&TVDEditVDData::OnUpPress, "0:1", "a"},
        {&TVDEditVDData::OnRightPress, "2:3", "bc\r\ndef\r\ngh"},
        {&TVDEditVDData::OnDownPress, "2:3", "bc\r\ndef\r\ngh"},
    };
    for (const TCase &c : cases) {
        test::TEditFixture f;
        f.Style.SetSelectionMode(vdsmParagraph);
        f.Doc().AddNL(u"abc", 0, 0);
        f.Doc().AddNL(u"def", 0, 0);
        f.Doc().AddNL(u"gh", 0, 0);
        f.Format();
        // The bounds are set directly to places inside paragraphs. The assertion below makes sure
        // that they were not widened to whole paragraphs, as the expected texts depend on the
        // anchor at 0:2.
        f.Doc().DoSetSelectionBounds(0, 2, 1, 2, false);
        ASSERT_EQ(f.Caret(), "1:2");
        EXPECT_FALSE((f.Doc().*c.Key)(true, false));
        EXPECT_EQ(f.Caret(), c.Caret);
        EXPECT_EQ(f.Doc().GetSelTextR(false), c.Selected);
    }
}

// With no selection yet, the anchor and the caret are both in the first paragraph, and Shift+Right
// then takes one character, from 2 to 3, in spite of the paragraph mode.
TEST(EditCaret, ShiftKeysInParagraphSelectionModeWithinOneParagraphMoveByCharacters) {
    test::TEditFixture f;
    f.Style.SetSelectionMode(vdsmParagraph);
    f.Doc().AddNL(u"abc", 0, 0);
    f.Doc().AddNL(u"def", 0, 0);
    f.Format();
    f.SetCaret(0, 2);
    f.Doc().OnRightPress(true, false);
    EXPECT_EQ(f.Caret(), "0:3");
}

namespace {

// A picture that may take the caret, and records how it was asked.
class TTakingItem : public TVDGraphicItemInfo {
public:
    TTakingItem(TCustomVDData *doc, bool take, std::string &calls)
        : TVDGraphicItemInfo(doc, std::make_unique<gfx::TBitmap>(30, 12), vdvaBaseline), Take(take),
          Calls(calls) {
        StyleNo = StyleNoPicture;
    }
    bool EnterItem(TVDEnterDirection from, int32_t coord) override {
        // Indexed by the direction value, so the order of the names has to match the order of the
        // TVDEnterDirection enumerators.
        static const char *const Sides[] = {"left", "right", "top", "bottom"};
        Calls += std::string(Sides[from]) + " " + std::to_string(coord) + ";";
        return Take;
    }
    bool Take;
    // Held by reference because the item is moved into the document, while the test goes on
    // reading the record from its own string.
    std::string &Calls;
};

} // namespace

// Left and Right pass coordinate 0, while Up and Down pass the caret's x measured from the item's
// left edge: 45 - 25 = 20. Down from 0:2 starts at x 15, which is over "ab", so the item is not
// asked. Shift+Right does not ask it either, since it extends a selection.
TEST(EditCaret, KeysOfferTheCaretToAnItemThatMayTakeIt) {
    enum TKey { kLeft, kRight, kShiftRight, kUp, kDown };
    struct TCase {
        TKey Key;
        int32_t Item, Offs;
        const char *Calls;
    };
    // "0123456" / "ab" [item] "cd" / "0123456": the item's left edge is at x 25 (5 + "ab"); the
    // caret after "0123" is at x 45.
    const TCase cases[] = {
        {kRight, 1, 3, "left 0;"}, {kLeft, 2, 1, "right 0;"}, {kShiftRight, 1, 3, ""},
        {kDown, 0, 5, "top 20;"},  {kUp, 4, 5, "bottom 20;"}, {kDown, 0, 2, ""},
    };
    // The calls must be the same whether the item accepts or refuses; the answer decides just
    // whether the caret then makes its ordinary move.
    for (const bool take : {true, false}) {
        for (const TCase &c : cases) {
            test::TEditFixture f;
            std::string calls;
            f.Doc().AddNL(u"0123456", 0, 0);
            f.Doc().AddNL(u"ab", 0, 0);
            auto item = std::make_unique<TTakingItem>(&f.Doc(), take, calls);
            f.Doc().AddItem(u"", std::move(item));
            // Puts the item on the line of "ab", as the -1 below does for "cd". Without it the
            // item would stand on a line of its own and the x positions of the cases would not
            // hold.
            f.Doc().GetItem(2)->SetSameAsPrev(true);
            f.Doc().AddNL(u"cd", 0, -1);
            f.Doc().AddNL(u"0123456", 0, 0);
            f.Format();
            f.SetCaret(c.Item, c.Offs);
            // Read back instead of built from the case, because a place at a seam can be reported
            // through the neighbouring item, as 1:1 is reported as 0:3 in the seam test above.
            const std::string before = f.Caret();
            switch (c.Key) {
            case kLeft:
                f.Doc().OnLeftPress(false, false);
                break;
            case kRight:
                f.Doc().OnRightPress(false, false);
                break;
            case kShiftRight:
                f.Doc().OnRightPress(true, false);
                break;
            case kUp:
                f.Doc().OnUpPress(false, false);
                break;
            case kDown:
                f.Doc().OnDownPress(false, false);
                break;
            }
            EXPECT_EQ(calls, c.Calls) << before;
            // An item that takes the caret keeps it from moving here.
            EXPECT_EQ(f.Caret() == before, take && calls.size() > 0) << before << " " << take;
        }
    }
}
