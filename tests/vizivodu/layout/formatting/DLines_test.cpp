// Draw items and draw lines: the pending hole of partial reformatting, substrings of the item
// text, the searches for floats beside a line, the narrowing of lines beside floats and the
// stream form, and the lowest bottom of a tail.
#include "vizivodu/layout/formatting/DLines.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDItem.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

using namespace vizivodu;

namespace {

// Checks the draw item list and the floating box list against hand-worked results. The small
// builders make draw items whose item number serves as a label, so comparing the numbers after an
// edit shows which entries survived and in what order. The hole tests all follow one order of
// calls: mark a range, insert at its start, then delete what is left of it. The float tests pass a
// line's position and width by reference and check how they were changed. The last test runs
// random edits on a list and on a plain vector of bottoms side by side, and compares the two after
// each edit.
std::unique_ptr<TVDDrawLineInfo> Plain(int32_t itemNo, int32_t top = 0) {
    return std::make_unique<TVDDrawLineInfo>(0, top, 10, 10, itemNo, false);
}

// Sets the floating box alone. The item number and the line's own top and height are left as
// constructed, so tests that depend on them assign them afterwards.
std::unique_ptr<TVDFloatingDrawLineInfo> Float(int32_t left, int32_t top, int32_t width,
                                               int32_t height, TVDDItemFloatingType type) {
    auto f = std::make_unique<TVDFloatingDrawLineInfo>();
    f->FloatLeft = left;
    f->FloatTop = top;
    f->FloatWidth = width;
    f->FloatHeight = height;
    f->FloatType = type;
    return f;
}

// An empty slot is reported as -1, so an entry left over from a hole shows up as a mismatch in the
// comparison instead of a null dereference.
std::vector<int32_t> ItemNos(const TVDDrawLines &lines) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        out.push_back(lines.Get(i) ? lines.Get(i)->ItemNo : -1);
    }
    return out;
}

// Item number equals index here, so any number missing or shifted after an edit names the original
// entry.
TVDDrawLines Numbered(int32_t count) {
    TVDDrawLines lines;
    for (int32_t i = 0; i < count; ++i) {
        lines.Add(Plain(i));
    }
    return lines;
}

} // namespace

TEST(DrawLines, HoleFilledByInsertionsLeavesNothingToDelete) {
    TVDDrawLines lines = Numbered(10);
    // Both ends are included: 5 to 7 marks three entries. Each insertion at the start of the hole
    // uses up one slot and moves the start on by one, which is why the loop inserts at 5, 6 and 7.
    lines.MarkForDelete(5, 7);
    for (int32_t i = 5; i <= 7; ++i) {
        lines.Insert(i, Plain(100 + i));
    }
    EXPECT_EQ(lines.DeletedCount(), 0);
    lines.DeleteMarked();
    EXPECT_EQ(ItemNos(lines), (std::vector<int32_t>{0, 1, 2, 3, 4, 105, 106, 107, 8, 9}));
}

TEST(DrawLines, HolePartlyFilledLosesTheRest) {
    TVDDrawLines lines = Numbered(10);
    lines.MarkForDelete(5, 7);
    lines.Insert(5, Plain(105));
    lines.Insert(6, Plain(106));
    // Two of the three slots were refilled, so only the old entry 7 is still marked and goes now.
    lines.DeleteMarked();
    EXPECT_EQ(ItemNos(lines), (std::vector<int32_t>{0, 1, 2, 3, 4, 105, 106, 8, 9}));
}

TEST(DrawLines, InsertionsBeyondTheHoleAreOrdinary) {
    TVDDrawLines lines = Numbered(4);
    lines.MarkForDelete(1, 1);
    lines.Insert(1, Plain(101));
    // The hole held one slot, so this insertion pushes the old entries 2 and 3 up instead of
    // replacing one of them.
    lines.Insert(2, Plain(102)); // the hole is used up
    lines.DeleteMarked();
    EXPECT_EQ(ItemNos(lines), (std::vector<int32_t>{0, 101, 102, 2, 3}));
}

TEST(DrawLines, InsertOutsideTheHoleIsAnAssertionAndChangesNothing) {
    TVDDrawLines lines = Numbered(10);
    lines.MarkForDelete(5, 7);
    // The hole starts at 5, and while it is open an insertion has to go exactly there. The start
    // and count checked below show that the refusal came before any change to the hole.
    EXPECT_THROW(lines.Insert(6, Plain(99)), EViziVoduError);
    EXPECT_EQ(lines.StartDeletedIndex(), 5);
    EXPECT_EQ(lines.DeletedCount(), 3);
}

TEST(DrawLines, DeleteJustBeforeTheHoleWidensIt) {
    TVDDrawLines lines = Numbered(10);
    lines.MarkForDelete(5, 7);
    // The entry at 4 touches the hole's start, so it joins the hole: 5 to 7 becomes 4 to 7, and
    // the count goes from 3 to 4.
    lines.Delete(4);
    EXPECT_EQ(lines.StartDeletedIndex(), 4);
    EXPECT_EQ(lines.DeletedCount(), 4);
    lines.DeleteMarked();
    EXPECT_EQ(ItemNos(lines), (std::vector<int32_t>{0, 1, 2, 3, 8, 9}));
}

TEST(DrawLines, EmptyMarkedRangeFreesNothing) {
    TVDDrawLines lines = Numbered(3);
    // A last index one below the first means an empty range, so deleting the marked entries must
    // leave all three in place.
    lines.MarkForDelete(2, 1);
    EXPECT_LE(lines.DeletedCount(), 0);
    lines.DeleteMarked();
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_THROW(lines.Get(3), rtl::EListError);
}

TEST(DrawLines, SubstringsOfUnicodeAndAnsiItems) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    doc.AddNL(u"abcdefg", 0, 0); // Unicode (default styles)
    style.DefaultUnicodeStyles = false;
    TFontInfo &ansi = style.GetTextStyles().Add();
    ansi.SetUnicode(false);
    doc.AddNL(u"ABCDEFG", ansi.GetIndex(), 0);
    TVDDrawLines lines;
    lines.Add(std::make_unique<TVDDrawLineInfo>(0, 0, 0, 0, 0, true));
    // Offsets count from 1: offset 3 with length 2 in "abcdefg" is "cd".
    lines.Get(0)->Offs = 3;
    lines.Get(0)->Length = 2;
    lines.Add(std::make_unique<TVDDrawLineInfo>(0, 0, 0, 0, 1, true));
    lines.Get(1)->Offs = 2;
    lines.Get(1)->Length = 5;
    // Unicode text comes back as raw bytes, two per character with the low byte first. The length
    // 4 must be given, since a string built from the literal alone would end at the first zero
    // byte.
    EXPECT_EQ(lines.GetString(0, doc.GetItems()), std::string("c\0d\0", 4));
    EXPECT_EQ(lines.GetString(1, doc.GetItems()), "BCDEF");
    // The start counts from 1 within the fragment "BCDEF", not within the item: position 4 is E,
    // and only two of the ten characters asked for remain.
    EXPECT_EQ(lines.GetSubString(1, doc.GetItems(), 4, 10), "EF"); // cut at the fragment's end
    EXPECT_EQ(lines.GetRightString(1, doc.GetItems(), 3), "DEF");
}

TEST(DrawLines, FloatsBesideALineStopAtALineNotShapedByFloats) {
    TVDDrawLines lines;
    lines.Add(std::make_unique<TVDDrawLineInfo>(0, 0, 10, 10, 0, true));
    lines.Add(Float(0, 5, 50, 44, vddifLeft)); // bottom 49
    lines.Get(1)->ItemNo = 1;
    lines.Add(std::make_unique<TVDDrawLineInfo>(0, 50, 10, 10, 2, true));
    // This flag lets the search walk on upwards past the line to the float above it.
    lines.Get(2)->FloatingAboveUsed = true;
    TVDIntegerList found;
    lines.AssignFloatingCrossingY(50, 2, found); // bottom 49 = y - 1 still counts
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found[0], 1);
    // This search is stricter by one than the one above: a float with bottom 49 is not found for y
    // 50, but is for y 49.
    EXPECT_EQ(lines.FindFirstFloatingAboveDrawItem(2, 0, 50, true), -1);
    EXPECT_EQ(lines.FindFirstFloatingAboveDrawItem(2, 0, 49, true), 1);
    // A line start without FloatingAboveUsed ends the walk before the float.
    lines.Add(std::make_unique<TVDDrawLineInfo>(0, 60, 10, 10, 3, true));
    TVDIntegerList none;
    // At y 40 the float, which spans 5 to 49, would match by position, so the empty result comes
    // only from the walk stopping at entry 3.
    lines.AssignFloatingCrossingY(40, 4, none);
    EXPECT_EQ(none.GetCount(), 0);
}

namespace {

// The minimum width is the input; the other three are the expected line position and size.
struct TLineCase {
    int32_t MinWidth;
    int32_t Y, Left, Width;
};

} // namespace

TEST(FloatingDrawItems, LineBesideALeftFloatOrBelowIt) {
    // Beside the float 520 - 100 = 420 is free. That is enough for a minimum of 50, but not for
    // 450, so that line drops to 51, one below the float's bottom, and gets the full 500 back.
    for (const TLineCase &c : {TLineCase{50, 0, 100, 420}, TLineCase{450, 51, 20, 500}}) {
        auto f = Float(20, 0, 80, 50, vddifLeft); // right edge 100, bottom 50
        TVDFloatingDrawItems floats;
        // The list takes a plain pointer and the unique_ptr keeps ownership, so the float has to
        // outlive its use in the list.
        floats.Add(f.get());
        int32_t y = 0, left = 20, width = 500;
        floats.AdjustLineSize(20, c.MinWidth, 520, y, left, width, true, false, false, nullptr);
        EXPECT_EQ(y, c.Y) << c.MinWidth;
        EXPECT_EQ(left, c.Left) << c.MinWidth;
        EXPECT_EQ(width, c.Width) << c.MinWidth;
    }
}

TEST(FloatingDrawItems, EmptyListResetsTheLineToTheFullWidth) {
    TVDFloatingDrawItems floats;
    // Left and width start with stale values on purpose: they must be recomputed as 20 and 520 -
    // 20 = 500, while y stays as it was.
    int32_t y = 7, left = 55, width = 100;
    floats.AdjustLineSize(20, 50, 520, y, left, width, true, false, false, nullptr);
    EXPECT_EQ(left, 20);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(y, 7);
}

TEST(FloatingDrawItems, RightFloatLeftOfTheLineAlwaysMovesIt) {
    auto f = Float(0, 0, 10, 30, vddifRight);
    TVDFloatingDrawItems floats;
    floats.Add(f.get());
    int32_t y = 0, left = 20, width = 500;
    // The float's left edge 0 lies before the line's left edge 20, so no room is left beside it
    // even for a minimum width of 0, and the line moves to 30 + 1.
    floats.AdjustLineSize(20, 0, 520, y, left, width, false, false, false, nullptr);
    EXPECT_EQ(y, 31);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(floats.Count(), 1); // flagging mode keeps the list
}

TEST(FloatingDrawItems, ClearingPassesFloatsNotIgnored) {
    auto f = Float(20, 0, 80, 40, vddifLeft);
    auto own = Float(400, 0, 120, 60, vddifRight);
    TVDFloatingDrawItems floats, ignore;
    floats.Add(f.get());
    floats.Add(own.get());
    ignore.Add(own.get());
    int32_t y = 0, left = 20, width = 500;
    // Only the left float is cleared, giving 40 + 1 = 41. The ignored one still narrows the line,
    // from 20 to its left edge 400, hence 380.
    floats.AdjustLineSize(20, 10, 520, y, left, width, true, true, true, &ignore);
    EXPECT_EQ(y, 41); // below the left float; the paragraph's own right float stays beside
    EXPECT_EQ(left, 20);
    EXPECT_EQ(width, 380);
    EXPECT_EQ(floats.GetFloatBottom(), 60);
}

TEST(DrawLines, StreamRoundTripKeepsKindsFieldsAndItemDrawItemNos) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    doc.AddNL(u"one", 0, 0);
    doc.AddNL(u"two", 0, 0);
    doc.AddNL(u"three", 0, 0);
    doc.GetItem(2)->DrawItemNo = 42; // an item without draw items keeps its number
    TVDDrawLines lines;
    auto j = std::make_unique<TVDJustifyDrawLineInfo>(1, 2, 3, 4, 0, true);
    j->SetSpaceCount(-100);
    j->SetTextWidth(77);
    j->SetRightNoExpandIndex(3);
    lines.Add(std::move(j));
    // A second draw item of item 0, so that loading has to choose which of the two the item refers
    // to.
    auto c = std::make_unique<TVDComplexLineHeightDrawLineInfo>(5, 6, 7, 8, 0, false);
    c->SetExtraSpaceAbove(-2);
    c->SetExtraSpaceBelow(9);
    c->Offs = 2;
    c->Length = 1;
    lines.Add(std::move(c));
    auto f = Float(11, 12, 13, 14, vddifRight);
    f->ItemNo = 1;
    f->FromNewPara = f->FloatingAboveUsed = true;
    lines.Add(std::move(f));
    rtl::TMemoryStream stream;
    lines.SaveToStream(stream, doc.GetItems());
    // The count, then for each draw item a 4-byte kind and its data, then a 4-byte end code: 200
    // bytes in all. A change to these sizes means a changed stream form.
    EXPECT_EQ(stream.GetSize(), 4 + (4 + 48) + (4 + 56) + (4 + 76) + 4);
    stream.SetPosition(0);
    TVDDrawLines loaded;
    loaded.LoadFromStream(stream, doc.GetItems());
    ASSERT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.Get(0)->GetKind(), vddlkJustify);
    EXPECT_EQ(loaded.Get(0)->GetSpaceCount(), -100);
    EXPECT_EQ(loaded.Get(0)->GetTextWidth(), 77);
    EXPECT_EQ(loaded.Get(0)->GetRightNoExpandIndex(), 3);
    EXPECT_EQ(loaded.Get(1)->GetKind(), vddlkComplexLineHeight);
    EXPECT_EQ(loaded.Get(1)->GetExtraSpaceAbove(), -2);
    EXPECT_EQ(loaded.Get(1)->GetExtraSpaceBelow(), 9);
    const auto *lf = dynamic_cast<TVDFloatingDrawLineInfo *>(loaded.Get(2));
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(lf->FloatBottom(), 26);
    EXPECT_EQ(lf->FloatType, vddifRight);
    EXPECT_TRUE(lf->FromNewPara && lf->FloatingAboveUsed);
    // Loading points each item at its first draw item: item 0 owns entries 0 and 1 and gets 0,
    // item 1 gets 2.
    EXPECT_EQ(doc.GetItem(0)->DrawItemNo, 0);
    EXPECT_EQ(doc.GetItem(1)->DrawItemNo, 2);
    EXPECT_EQ(doc.GetItem(2)->DrawItemNo, 42);
}

TEST(DrawLines, DamagedStreamsFailCleanly) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    doc.AddNL(u"one", 0, 0);
    // Writes the words as a raw stream, rewinds it and loads it into a new list, so no case
    // inherits state from the one before.
    const auto load = [&](std::vector<int32_t> words) {
        rtl::TMemoryStream stream;
        for (int32_t w : words) {
            stream.WriteBuffer(&w, 4);
        }
        stream.SetPosition(0);
        TVDDrawLines lines;
        lines.LoadFromStream(stream, doc.GetItems());
    };
    EXPECT_THROW(load({1, 7}), EViziVoduError);       // unknown kind
    EXPECT_THROW(load({1, -1}), EViziVoduError);      // item data before any draw item
    EXPECT_THROW(load({-5}), EViziVoduError);         // negative count
    EXPECT_THROW(load({1000000, 0}), EViziVoduError); // more than the stream holds
    // The item number is the fifth word after the kind.
    EXPECT_THROW(load({1, 0, 0, 0, 0, 0, 5, 1, 0, 0}), EViziVoduError); // item 5 does not exist
    // The end code is required even when the count is zero.
    EXPECT_THROW(load({0, 7}), EViziVoduError);                         // no end code
}

// The lowest bottom of a tail, kept in runs across calls, stays what a scan of the draw items
// gives through every kind of change an edit makes: tail moves (left pending), holes refilled
// with more or fewer draw items, replaced, inserted, deleted and appended draw items, floating
// boxes that reach below their lines, and calls from ever other starts.
TEST(DrawLines, TheTailBottomFollowsEveryChange) {
    // The fixed seed gives the same run of edits each time, so the step number in a failure can be
    // reproduced.
    std::mt19937 random(61);
    // Gives 0 to n - 1; n must be above zero.
    const auto below = [&](int32_t n) {
        return static_cast<int32_t>(random() % static_cast<uint32_t>(n));
    };
    std::vector<int32_t> bottoms; // what each draw item's bottom is, kept beside the list
    // Appends the new bottom to the end of the vector at once. A caller that places the draw item
    // anywhere but last must then move that value to the matching index.
    const auto made = [&](int32_t top) -> std::unique_ptr<TVDDrawLineInfo> {
        // About one in twenty is a float whose box is 40 to 439 high on a line of height 10, so
        // its bottom can lie far below those of many later entries.
        if (below(20) == 0) {
            auto f = Float(0, top, 30, 40 + below(400), vddifLeft);
            f->Top = top;
            f->Height = 10;
            bottoms.push_back(std::max(top + 10, f->FloatBottom()));
            return f;
        }
        const int32_t height = 5 + below(30);
        bottoms.push_back(top + height);
        return std::make_unique<TVDDrawLineInfo>(0, top, 10, height, 0, true);
    };
    const auto lowest = [&](int32_t from) {
        return from >= static_cast<int32_t>(bottoms.size())
                   ? INT_MIN
                   : *std::max_element(bottoms.begin() + from, bottoms.end());
    };
    TVDDrawLines lines;
    // Tops are 15 apart and plain heights run from 5 to 34, so neighbours overlap and the last
    // entry need not be the lowest.
    for (int32_t i = 0; i < 3000; ++i) {
        lines.Add(made(i * 15));
    }
    for (int32_t step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const int32_t count = lines.Count();
        const int32_t at = below(count);
        switch (below(6)) {
        case 0: { // the tail moves
            const int32_t delta = below(61) - 30;
            lines.ShiftTail(at, delta, 0);
            for (size_t i = static_cast<size_t>(at); i < bottoms.size(); ++i) {
                bottoms[i] += delta;
            }
            break;
        }
        case 1: { // a run placed again into its hole, with as many draw items or others
            // One to eight entries are removed and none to eleven put back, so the hole may be
            // left partly open, filled exactly or overrun.
            const int32_t last = std::min(count - 1, at + below(8));
            const int32_t added = below(12);
            lines.MarkForDelete(at, last);
            bottoms.erase(bottoms.begin() + at, bottoms.begin() + last + 1);
            // The tail is set aside because new bottoms are appended at the end; with the vector
            // cut at this index they land in the right place, and the tail follows them.
            std::vector<int32_t> kept(bottoms.begin() + at, bottoms.end());
            bottoms.resize(static_cast<size_t>(at));
            for (int32_t i = 0; i < added; ++i) {
                lines.Insert(at + i, made(at * 15 + i * 15));
            }
            bottoms.insert(bottoms.end(), kept.begin(), kept.end());
            lines.DeleteMarked();
            break;
        }
        case 2: { // replaced
            std::unique_ptr<TVDDrawLineInfo> item = made(below(50000));
            // The new bottom is already last. The old one is erased, the last value copied into
            // its place, and the spare copy at the end dropped.
            bottoms.erase(bottoms.begin() + at);
            bottoms.insert(bottoms.begin() + at, bottoms.back());
            bottoms.pop_back();
            lines.Put(at, std::move(item));
            break;
        }
        case 3: { // inserted outside a hole
            std::unique_ptr<TVDDrawLineInfo> item = made(below(50000));
            bottoms.insert(bottoms.begin() + at, bottoms.back());
            bottoms.pop_back();
            lines.Insert(at, std::move(item));
            break;
        }
        case 4: // deleted
            lines.Delete(at);
            bottoms.erase(bottoms.begin() + at);
            break;
        default: // appended
            lines.Add(made(below(50000)));
            break;
        }
        ASSERT_EQ(static_cast<int32_t>(bottoms.size()), lines.Count());
        // When the last entry was just deleted, the edited index equals the count, and both sides
        // must give INT_MIN.
        for (const int32_t from : {below(lines.Count()), below(lines.Count()), at, 0}) {
            ASSERT_EQ(lines.GetTailBottom(from), lowest(from)) << "from " << from;
        }
    }
    EXPECT_EQ(lines.GetTailBottom(lines.Count()), INT_MIN);
}
