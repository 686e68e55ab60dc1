// List commands in the editable document: applying, changing, re-levelling and removing the
// markers of the selected paragraphs in one undo group, undone and redone to the exact bytes;
// markers deleted with their paragraphs, also one that joined no list.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vizivodu;

namespace {

// List style 0 is numbered with two levels.
struct TListDoc : test::TEditFixture {
    explicit TListDoc(std::initializer_list<const char16_t *> paragraphs) {
        TVDListInfo &list = Style.GetListStyles().Add();
        list.GetLevels().Add().SetListType(vdlstDecimal);
        list.GetLevels().Add().SetListType(vdlstDecimal);
        for (const char16_t *p : paragraphs) {
            Doc().AddNL(p, 0, 0);
        }
        Format();
        SetCaret(0, 1);
        Start = VDFBytes();
    }
    void Select(int32_t startItem, int32_t startOffs, int32_t endItem, int32_t endOffs) {
        SetCaret(endItem, endOffs);
        Doc().SetSelectionBounds(startItem, startOffs, endItem, endOffs);
    }
    // The paragraphs as "level:text", "-:text" without a marker; "!" after a restart.
    std::string Paragraphs() {
        std::string out;
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            TCustomVDItemInfo &item = *Doc().GetItem(i);
            if (item.StyleNo == StyleNoListMarker) {
                auto &m = static_cast<TVDMarkerItemInfo &>(item);
                out +=
                    (out.empty() ? "" : " ") + std::to_string(m.Level) + (m.Reset ? "!" : "") + ":";
            } else if (item.ParaStart(false)) {
                out += (out.empty() ? "" : " ") + std::string("-:");
            }
            if (item.IsText()) {
                out += rtl::Utf16ToUtf8(Doc().GetItemTextW(i));
            }
        }
        return out;
    }
    void ExpectUndoRestores(int undoType = vdutList) {
        const std::string end = VDFBytes();
        EXPECT_EQ(UndoTypes(), (std::vector<int>{undoType}));
        UndoAll();
        EXPECT_EQ(VDFBytes(), Start) << Dump();
        RedoAll();
        EXPECT_EQ(VDFBytes(), end) << Dump();
    }
    std::string Start;
};

} // namespace

TEST(EditLists, ApplyingAListGivesEverySelectedParagraphAMarker) {
    TListDoc d({u"abc", u"def", u"ghi"});
    d.Select(0, 2, 1, 2);
    d.Doc().ApplyListStyle(0, 0, 3, true, false, vdplopChange);
    EXPECT_EQ(d.Paragraphs(), "0!:abc 0:def -:ghi");
    EXPECT_EQ(d.Caret(), "3:2");
    d.ExpectUndoRestores();
}

TEST(EditLists, RemovingTheMarkerKeepsTheTextAsAParagraph) {
    TListDoc d({u"abc", u"def"});
    d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
    ASSERT_EQ(d.Paragraphs(), "0:abc -:def");
    d.Start = d.VDFBytes();
    d.Doc().UndoList->Clear();
    d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopRemove);
    EXPECT_EQ(d.Paragraphs(), "-:abc -:def");
    EXPECT_EQ(d.Dump(), "abc¶def");
    d.ExpectUndoRestores();
}

// A paragraph that starts a page keeps its page break when a list is applied to it, its level
// changes or its list is removed: the break moves to the paragraph's new first item, and undo
// brings back the bytes before. Making an item continue a line dropped its break unrecorded.
TEST(EditLists, AParagraphKeepsItsPageBreakThroughEveryListCommand) {
    static const struct {
        const char *Name;
        bool InList;
        int32_t Level;
        TVDParaListOperation Operation;
        const char *After;
    } cases[] = {
        {"Apply", false, 0, vdplopChange, "-:abc 0:def"},
        {"Change", true, 1, vdplopChange, "-:abc 1:def"},
        {"Level", true, 1, vdplopLevel, "-:abc 1:def"},
        {"Remove", true, 0, vdplopRemove, "-:abc -:def"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TListDoc d({u"abc", u"def"});
        d.SetCaret(1, 1);
        if (c.InList) {
            d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        }
        d.Doc().GetItem(1)->SetPageBreakBefore(true);
        d.Start = d.VDFBytes();
        d.Doc().UndoList->Clear();
        d.SetCaret(c.InList ? 2 : 1, 1);
        d.Doc().ApplyListStyle(0, c.Level, 1, false, false, c.Operation);
        EXPECT_EQ(d.Paragraphs(), c.After);
        EXPECT_TRUE(d.Doc().GetItem(1)->GetPageBreakBefore());
        d.ExpectUndoRestores();
    }
}

struct TLevelCase {
    const char *Name;
    int32_t Shift;
    const char *Before, *After;
};

class EditListLevels : public ::testing::TestWithParam<TLevelCase> {};

TEST_P(EditListLevels, ShiftingStaysWithinTheListsLevels) {
    const TLevelCase &c = GetParam();
    TListDoc d({u"abc", u"def", u"ghi"});
    d.Select(0, 1, 1, 1);
    d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
    d.SetCaret(3, 1);
    d.Doc().ApplyListStyle(0, 1, 1, false, false, vdplopChange);
    ASSERT_EQ(d.Paragraphs(), c.Before);
    d.Start = d.VDFBytes();
    d.Doc().UndoList->Clear();
    d.Select(0, 1, 4, 1);
    d.Doc().ApplyListStyle(0, c.Shift, 1, false, false, vdplopLevel);
    EXPECT_EQ(d.Paragraphs(), c.After);
    d.ExpectUndoRestores();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditListLevels,
    ::testing::Values(TLevelCase{"Raise", 1, "0:abc 1:def -:ghi", "1:abc 1:def -:ghi"},
                      TLevelCase{"Lower", -1, "0:abc 1:def -:ghi", "0:abc 0:def -:ghi"}),
    [](const auto &info) { return info.param.Name; });

TEST(EditLists, ChangingWithoutALevelKeepsTheExistingLevels) {
    TListDoc d({u"abc", u"def"});
    d.Doc().ApplyListStyle(0, 1, 1, false, false, vdplopChange);
    ASSERT_EQ(d.Paragraphs(), "1:abc -:def");
    d.Start = d.VDFBytes();
    d.Doc().UndoList->Clear();
    d.Select(1, 1, 2, 2);
    d.Doc().ApplyListStyle(0, -1, 1, false, false, vdplopChange);
    EXPECT_EQ(d.Paragraphs(), "1:abc 0:def");
    d.ExpectUndoRestores();
}

struct TEnterCase {
    const char *Name;
    int32_t CaretOffs;
    const char *After;
};

class EditListEnter : public ::testing::TestWithParam<TEnterCase> {};

TEST_P(EditListEnter, TheNewParagraphIsTheListsNextItem) {
    const TEnterCase &c = GetParam();
    TListDoc d({u"abcd"});
    d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
    d.Start = d.VDFBytes();
    d.Doc().UndoList->Clear();
    d.SetCaret(1, c.CaretOffs);
    ASSERT_TRUE(d.Doc().OnEnterPress_(false, false));
    EXPECT_EQ(d.Paragraphs(), c.After);
    EXPECT_EQ(d.Caret(), "3:1");
    TVDMarkerList &markers = *d.Doc().GetMarkers(false);
    ASSERT_EQ(markers.Count(), 2);
    EXPECT_EQ(markers.Get(1)->Counter, 2);
    d.ExpectUndoRestores(vdutMiscTyping);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditListEnter,
                         ::testing::Values(TEnterCase{"Middle", 3, "0:ab 0:cd"},
                                           TEnterCase{"End", 5, "0:abcd 0:"}),
                         [](const auto &info) { return info.param.Name; });

TEST(EditLists, BackspaceAtTheStartOfAListItemRemovesItsMarker) {
    TListDoc d({u"abc", u"def"});
    d.SetCaret(1, 1);
    d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
    d.Start = d.VDFBytes();
    d.Doc().UndoList->Clear();
    d.SetCaret(2, 1);
    d.Doc().OnBackSpacePress_(false, false, false, 0);
    EXPECT_EQ(d.Paragraphs(), "-:abc -:def");
    EXPECT_EQ(d.Doc().GetMarkers(false), nullptr);
    d.ExpectUndoRestores(vdutDelete);
}

// A marker appended raw (AddItemR) joined no list. Deleted into the undo list beside a listed
// one, it raised the list's index error after its record had gone into the group, leaving the
// deletion half done; it now leaves no list, and undo brings it back into the list.
TEST(EditLists, AMarkerAddedRawIsDeletedIntoTheUndoListAndBack) {
    TListDoc d({u"one"});
    auto raw = std::make_unique<TVDMarkerItemInfo>(&d.Doc(), 0, 0, 1, false);
    raw->ParaNo = 0;
    d.Doc().AddItemR({}, std::move(raw), true);
    d.Doc().AddNL(u"raw", 0, -1);
    d.Doc().SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    d.Doc().AddNL(u"listed", 0, -1);
    d.Format();
    ASSERT_EQ(d.Doc().GetMarkers(false)->Count(), 1);
    d.Select(0, 4, 2, 4);
    EXPECT_NO_THROW(EXPECT_TRUE(d.Doc().DeleteSelection_()));
    EXPECT_EQ(d.Paragraphs(), "-:one 0:listed");
    ASSERT_NE(d.Doc().GetMarkers(false), nullptr);
    EXPECT_EQ(d.Doc().GetMarkers(false)->Count(), 1);
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutDelete}));
    d.UndoAll();
    EXPECT_EQ(d.Paragraphs(), "-:one 0:raw 0:listed");
    EXPECT_EQ(d.Doc().GetMarkers(false)->Count(), 2);
    d.RedoAll();
    EXPECT_EQ(d.Paragraphs(), "-:one 0:listed");
    EXPECT_EQ(d.Doc().GetMarkers(false)->Count(), 1);
}

TEST(EditLists, EnterInAnEmptyListItemRemovesItsMarkerInsteadOfAddingAnItem) {
    TListDoc d({u"abc", u""});
    d.Select(0, 1, 1, 1);
    d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
    ASSERT_EQ(d.Paragraphs(), "0:abc 0:");
    d.Start = d.VDFBytes();
    d.Doc().UndoList->Clear();
    d.SetCaret(3, 1);
    ASSERT_TRUE(d.Doc().OnEnterPress_(false, false));
    // The paragraph left its list; none was added, and the caret stays in it.
    EXPECT_EQ(d.Paragraphs(), "0:abc -:");
    ASSERT_NE(d.Doc().GetMarkers(false), nullptr);
    EXPECT_EQ(d.Doc().GetMarkers(false)->Count(), 1);
    EXPECT_EQ(d.Caret(), "2:1");
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutDelete}));
    const std::string end = d.VDFBytes();
    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), d.Start);
    d.RedoAll();
    EXPECT_EQ(d.VDFBytes(), end);
}

TEST(EditLists, ADeletedListItemRenumbersTheRest) {
    struct TCase {
        const char *Name;
        std::function<void(TListDoc &)> Delete;
    };
    // Eleven list items "0" .. "10"; the first paragraph's item goes.
    const TCase cases[] = {
        {"selection",
         [](TListDoc &d) {
             d.Select(1, 1, 3, 1);
             ASSERT_TRUE(d.Doc().DeleteSelection_());
         }},
        {"backspace",
         [](TListDoc &d) {
             d.SetCaret(1, 1);
             d.Doc().OnBackSpacePress_(false, false, false, 0);
         }},
        {"delete joining",
         [](TListDoc &d) {
             d.SetCaret(1, 2);
             d.Doc().OnDeletePress_(false, false);
         }},
    };
    for (const TCase &c : cases) {
        TListDoc d({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"});
        d.Style.GetListStyles().GetItem(0).GetLevels().GetItem(0).SetFormatString(u"%0:s.");
        d.Select(0, 1, 10, 1);
        d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        d.Doc().UndoList->Clear();
        ASSERT_EQ(d.Doc().GetMarkers(false)->Get(10)->DisplayString, u"11.");
        c.Delete(d);
        TVDMarkerList &markers = *d.Doc().GetMarkers(false);
        ASSERT_EQ(markers.Count(), 10) << c.Name;
        EXPECT_EQ(markers.Get(9)->DisplayString, u"10.") << c.Name;
        // The last item's narrower number is laid out as a whole formatting lays it out.
        const std::string partial = test::DumpDrawItems(d.Doc());
        d.Format();
        EXPECT_EQ(test::DumpDrawItems(d.Doc()), partial) << c.Name;
    }
}

// Delete in an empty list item removes the item with its marker, as a word processor removes an
// empty paragraph: the next paragraph keeps its own start and list, and no empty text is left
// in a joined line. The numbers are laid out as a whole formatting lays them out.
TEST(EditLists, DeleteInAnEmptyListItemRemovesItWithItsMarker) {
    struct TCase {
        const char *Name;
        int32_t LastListed; // the last paragraph the list covers
        const char *After;
        const char *Items; // the items, a marker shown as "[pic]"
        int32_t Markers;
    };
    // "abc", an empty list item, "def" (listed too in the second case).
    for (const TCase &c : {TCase{"PlainNext", 1, "-:abc -:def", "abc¶def", 0},
                           TCase{"ListedNext", 2, "-:abc 0:def", "abc¶[pic]|def", 1}}) {
        SCOPED_TRACE(c.Name);
        TListDoc d({u"abc", u"", u"def"});
        d.Select(1, 1, c.LastListed, c.LastListed == 1 ? 1 : 2);
        d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        d.Start = d.VDFBytes();
        d.Doc().UndoList->Clear();
        d.SetCaret(2, 1);
        d.Doc().OnDeletePress_(false, false);
        EXPECT_EQ(d.Paragraphs(), c.After);
        EXPECT_EQ(d.Dump(), c.Items);
        TVDMarkerList *markers = d.Doc().GetMarkers(false);
        EXPECT_EQ(markers ? markers->Count() : 0, c.Markers);
        const std::string partial = test::DumpDrawItems(d.Doc());
        d.Format();
        EXPECT_EQ(test::DumpDrawItems(d.Doc()), partial);
        d.ExpectUndoRestores(vdutDelete);
    }
}

// A delete-protected list marker stays: Delete at the end of the paragraph before its item and
// Delete in its own empty item are refused with a beep, as Backspace after it is.
TEST(EditLists, DeleteKeepsADeleteProtectedMarker) {
    struct TCase {
        const char *Name;
        const char16_t *Listed;  // the listed paragraph's text
        int32_t CaretItem, Offs; // the caret, after the marker was put in as item 1
        bool Backspace;
    };
    const TCase cases[] = {
        {"DeleteAtTheEndOfTheParagraphBefore", u"def", 0, 4, false},
        {"BackspaceAfterTheMarker", u"def", 2, 1, true},
        {"DeleteInTheEmptyItem", u"", 2, 1, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TListDoc d({u"abc", c.Listed, u"ghi"});
        d.SetCaret(1, 1);
        d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        ASSERT_EQ(d.Paragraphs(), std::string("-:abc 0:") + (c.Listed[0] ? "def" : "") + " -:ghi");
        static_cast<TVDMarkerItemInfo *>(d.Doc().GetItem(1))->DeleteProtect = true;
        const std::string start = d.VDFBytes();
        int beeps = 0;
        SetSystemBeepHandler([&beeps] { ++beeps; });
        d.SetCaret(c.CaretItem, c.Offs);
        if (c.Backspace) {
            d.Doc().OnBackSpacePress_(false, false, false, 0);
        } else {
            d.Doc().OnDeletePress_(false, false);
        }
        SetSystemBeepHandler(nullptr);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(d.VDFBytes(), start);
    }
}

// Enter between two text items of a list item (the caret at the second's start or at the first's
// end) makes the second the list's next item, as Enter inside a text item does.
TEST(EditLists, EnterBetweenTwoTextItemsOfAListItemStartsTheNextItem) {
    for (const int32_t caretItem : {1, 2}) {
        SCOPED_TRACE(caretItem);
        TListDoc d({u"ab"});
        d.Doc().AddNL(u"cd", 1, -1);
        d.Format();
        d.SetCaret(0, 1);
        d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        ASSERT_EQ(d.Paragraphs(), "0:abcd");
        d.Start = d.VDFBytes();
        d.Doc().UndoList->Clear();
        d.SetCaret(caretItem, caretItem == 1 ? 3 : 1);
        ASSERT_TRUE(d.Doc().OnEnterPress_(false, false));
        EXPECT_EQ(d.Paragraphs(), "0:ab 0:cd");
        EXPECT_EQ(d.Caret(), "3:1");
        TVDMarkerList &markers = *d.Doc().GetMarkers(false);
        ASSERT_EQ(markers.Count(), 2);
        EXPECT_EQ(markers.Get(1)->Counter, 2);
        d.ExpectUndoRestores(vdutMiscTyping);
    }
}

// Paragraphs "0" .. "4" in a numbered list ("1." ..); text of several lines inserted into the
// second list item adds paragraphs to the list: each new paragraph has its own copy of the
// marker, and the numbers after the insertion move on as a whole formatting numbers them.
TEST(EditLists, LinesInsertedIntoAListItemAreNumberedWithTheRest) {
    struct TCase {
        const char16_t *Text;
        const char *Paragraphs;
        const char16_t *LastNumber;
    };
    const TCase cases[] = {
        {u"x\r\ny", "0:0 0:1x 0:y 0:2 0:3 0:4", u"6."},
        {u"x\r\ny\r\nz", "0:0 0:1x 0:y 0:z 0:2 0:3 0:4", u"7."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Paragraphs);
        TListDoc d({u"0", u"1", u"2", u"3", u"4"});
        d.Style.GetListStyles().GetItem(0).GetLevels().GetItem(0).SetFormatString(u"%0:s.");
        d.Select(0, 1, 4, 1);
        d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        d.Doc().UndoList->Clear();
        d.Start = d.VDFBytes();
        d.SetCaret(3, 2);
        d.Doc().BeginUndoSequence(vdutInsert, true);
        d.Doc().InsertTextW_(StringToRawUnicode(c.Text), false, false);
        EXPECT_EQ(d.Paragraphs(), c.Paragraphs) << d.Dump();
        const TVDMarkerList &markers = *d.Doc().GetMarkers(false);
        EXPECT_EQ(markers.Get(markers.Count() - 1)->DisplayString, c.LastNumber);
        const std::string partial = test::DumpDrawItems(d.Doc());
        d.Format();
        EXPECT_EQ(test::DumpDrawItems(d.Doc()), partial);
        d.ExpectUndoRestores(vdutInsert);
    }
}

// The first two list items of "0" .. "4", copied in the native format, go into an empty
// paragraph after "1", in the list or outside it: the copies stand in their own paragraphs
// where the caret was, and the numbers after them move on.
TEST(EditLists, ListParagraphsPastedIntoAnEmptyParagraphAreNumberedWithTheRest) {
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "an empty list item" : "an empty paragraph");
        TListDoc d({u"0", u"1", u"2", u"3", u"4"});
        d.Style.GetListStyles().GetItem(0).GetLevels().GetItem(0).SetFormatString(u"%0:s.");
        d.Select(0, 1, 4, 1);
        d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        d.SetCaret(3, 2);
        d.Doc().OnEnterPress_(false, false);
        if (!listed) {
            d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopRemove);
        }
        d.Select(1, 1, 3, 2);
        TVDMemoryStream copy;
        d.Doc().SaveVDFToStream(copy, true, gfx::clNone, nullptr, nullptr, true);
        copy.Seek(0, rtl::soBeginning);
        d.SetCaret(listed ? 5 : 4, 1);
        d.Doc().UndoList->Clear();
        d.Start = d.VDFBytes();
        ASSERT_TRUE(d.Doc().InsertVDFFromStreamEd_(copy));
        EXPECT_EQ(d.Paragraphs(), "0:0 0:1 0:0 0:1 0:2 0:3 0:4") << d.Dump();
        const TVDMarkerList &markers = *d.Doc().GetMarkers(false);
        EXPECT_EQ(markers.Get(markers.Count() - 1)->DisplayString, u"7.");
        const std::string partial = test::DumpDrawItems(d.Doc());
        d.Format();
        EXPECT_EQ(test::DumpDrawItems(d.Doc()), partial);
        d.ExpectUndoRestores(vdutInsert);
    }
}

// A list item "abc" before a horizontal line (a full-width item, as a table is), then "def".
// Every way of taking the item's text away together with its paragraph's end keeps the marker
// in an empty item: the line cannot go on after the marker. The deletion left the marker alone
// in its paragraph, and in a cell a later formatting added the empty item outside the undo list
// ("Undo error" when undoing past it).
TEST(EditLists, TextTakenFromAListItemBeforeAFullWidthItemLeavesItsMarkerALine) {
    struct TCase {
        const char *Name;
        std::function<void(TListDoc &)> Delete;
    };
    const TCase cases[] = {
        {"selection up to the line",
         [](TListDoc &d) {
             d.Select(1, 1, 2, 0);
             ASSERT_TRUE(d.Doc().DeleteSelection_());
         }},
        {"selection from the marker up to the line",
         [](TListDoc &d) {
             d.Select(0, 0, 2, 0);
             ASSERT_TRUE(d.Doc().DeleteSelection_());
         }},
        {"selection of the text",
         [](TListDoc &d) {
             d.Select(1, 1, 1, 4);
             ASSERT_TRUE(d.Doc().DeleteSelection_());
         }},
        {"Ctrl+Backspace",
         [](TListDoc &d) {
             d.SetCaret(1, 4);
             d.Doc().OnBackSpacePress_(true, false, false, 0);
         }},
        {"Ctrl+Delete",
         [](TListDoc &d) {
             d.SetCaret(1, 1);
             d.Doc().OnDeletePress_(true, false);
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TListDoc d({u"abc"});
        d.Doc().AddBreak();
        d.Doc().AddNL(u"def", 0, 0);
        d.Format();
        d.SetCaret(0, 1);
        d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        ASSERT_EQ(d.Paragraphs(), "0:abc -: -:def");
        d.Start = d.VDFBytes();
        d.Doc().UndoList->Clear();
        c.Delete(d);
        EXPECT_EQ(d.Paragraphs(), "0: -: -:def");
        EXPECT_EQ(d.Dump(), "[pic]|¶[br]¶def");
        const std::string partial = test::DumpDrawItems(d.Doc());
        d.Format();
        EXPECT_EQ(test::DumpDrawItems(d.Doc()), partial);
        d.ExpectUndoRestores(vdutDelete);
    }
}
