// The undo and redo lists: opening groups under a limit and in group mode, typing groups that
// grow and shrink a character at a time, the list errors, and undoing and redoing typing.
#include "vizivodu/editing/undo/VDUndo.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <random>

using namespace vizivodu;

namespace {

std::unique_ptr<TVDUndoInfo> Record() {
    return std::make_unique<TVDUndoTagInfo>();
}

std::string ErrorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const rtl::Exception &e) {
        return rtl::Utf16ToUtf8(e.Message());
    }
    return "";
}

} // namespace

TEST(UndoList, ALimitOfZeroRecordsNothing) {
    TVDUndoList list(nullptr);
    list.Limit = 0;
    EXPECT_FALSE(list.BeginItem(vdutInsert, u"", 0, 1));
    list.AddTyping(0, 1, false);
    EXPECT_EQ(list.Count(), 0);
}

TEST(UndoList, TheLimitDropsTheOldestGroupButALoweredLimitTrimsNothing) {
    TVDUndoList list(nullptr);
    list.Limit = 3;
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(list.BeginItem(vdutInsert, u"", i, 1));
        list.AddInfo(Record());
        EXPECT_LE(list.Count(), 3);
    }
    EXPECT_EQ(list.GetItem(0)->CaretItemNo, 2);
    list.Limit = 2;
    list.BeginItem(vdutDelete, u"", 9, 1);
    list.AddInfo(Record());
    EXPECT_EQ(list.Count(), 4);
}

TEST(UndoList, AnEmptyLastGroupHandsItsCaretAndCaptionToTheNext) {
    TVDUndoList list(nullptr);
    list.BeginItem(vdutCustom, u"Mine", 4, 7);
    list.BeginItem(vdutDelete, u"Other", 1, 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.CurrentUndoType(), vdutDelete);
    EXPECT_EQ(list.CurrentUndoCaption(), u"Mine");
    EXPECT_EQ(list.Last()->CaretItemNo, 4);
    EXPECT_EQ(list.Last()->CaretOffs, 7);
}

TEST(UndoList, GroupModeContinuesTheLastGroupUnlessItIsTyping) {
    TVDUndoList list(nullptr);
    list.AddTyping(0, 1, false);
    list.SetUndoGroupMode(true);
    EXPECT_TRUE(list.BeginItem(vdutDelete, u"", 0, 2));
    EXPECT_EQ(list.Count(), 2);
    list.AddInfo(Record());
    EXPECT_TRUE(list.BeginItem(vdutInsert, u"", 0, 1));
    list.AddInfo(Record());
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Last()->Count(), 2);
    EXPECT_EQ(list.CurrentUndoType(), vdutDelete);
    list.SetUndoGroupMode(false);
    EXPECT_EQ(list.GroupModeCount, 0);
}

// An application that ends group mode once more than it began it: the next group mode begun
// joins its changes into one group.
TEST(UndoList, RegressionGroupModeEndedNeverBegunLeavesTheNextWhole) {
    TVDUndoList list(nullptr);
    list.SetUndoGroupMode(false);
    EXPECT_EQ(list.GroupModeCount, 0);
    list.SetUndoGroupMode(true);
    EXPECT_TRUE(list.BeginItem(vdutDelete, u"", 0, 2));
    list.AddInfo(Record());
    EXPECT_TRUE(list.BeginItem(vdutInsert, u"", 0, 1));
    list.AddInfo(Record());
    EXPECT_EQ(list.Count(), 1);
}

// A page break after typing: its group, begun before group mode, was still empty when the new
// paragraph made in group mode recorded nothing and ended, which dropped it; the break's own
// record then went to the typing group ("Incorrect adding into undo list").
TEST(UndoList, RegressionAnOperationEndedInGroupModeLeavesTheSharedEmptyGroup) {
    TVDUndoList list(nullptr);
    list.AddTyping(0, 1, false);
    ASSERT_TRUE(list.BeginItem(vdutInsertPageBreak, u"", 0, 2));
    list.SetUndoGroupMode(true);
    ASSERT_TRUE(list.BeginItem(vdutMiscTyping, u"", 0, 2));
    list.EndItem();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(ErrorOf([&list]() { list.AddInfo(Record()); }), "");
    list.SetUndoGroupMode(false);
    EXPECT_EQ(list.CurrentUndoType(), vdutInsertPageBreak);
    EXPECT_EQ(list.Last()->Count(), 1);
}

// In group mode a new paragraph and the text typed into it are one group, the typing last.
// Undoing it fills a redo group whose first record is the typing's opposite; the records
// after it belong there too, though a group of one typing record alone takes no others.
TEST(UndoList, RegressionAGroupOfAParagraphAndTypingUndoesAndRedoesWhole) {
    test::TEditFixture f;
    f.Doc().AddNL(u"ab", 0, 0);
    f.Format();
    f.SetCaret(0, 3);
    const std::string start = f.VDFBytes();
    TVDEditVDData &doc = f.Doc();
    doc.SetUndoGroupMode(true);
    doc.OnEnterPress_(false, false);
    f.Type(u"x");
    doc.SetUndoGroupMode(false);
    ASSERT_EQ(f.Dump(), "ab¶x");
    const std::string end = f.VDFBytes();
    ASSERT_EQ(doc.UndoList->Count(), 1);
    doc.UndoList->Undo(doc);
    EXPECT_EQ(f.VDFBytes(), start);
    ASSERT_EQ(doc.RedoList->Count(), 1);
    doc.RedoList->Redo(doc);
    EXPECT_EQ(f.VDFBytes(), end);
}

// A character typed before a selection, then the selection typed over in group mode: one group
// holds the deletion and the typing. Undoing the character after that group keeps its redo in a
// group of its own: added to the first redo record of the other group, it came back only after
// the deletion was redone, in the wrong place.
TEST(UndoList, RegressionTypingUndoneAfterAGroupOfOtherRecordsKeepsAGroupOfItsOwn) {
    test::TEditorFixture f({u"abc def"});
    const std::string start = f.VDFBytes();
    f.Editor->TypeTextForTesting(u"x");
    f.Select(0, 2, 0, 5);
    f.Editor->SetUndoGroupMode(true);
    f.Editor->TypeTextForTesting(u"z");
    f.Editor->SetUndoGroupMode(false);
    ASSERT_EQ(f.Text(), "xz def");
    const std::string end = f.VDFBytes();
    ASSERT_EQ(f.Doc().UndoList->Count(), 2);
    f.Editor->Undo();
    f.Editor->Undo();
    EXPECT_EQ(f.VDFBytes(), start);
    EXPECT_EQ(f.Doc().RedoList->Count(), 2);
    f.Editor->Redo();
    f.Editor->Redo();
    EXPECT_EQ(f.VDFBytes(), end);
}

// In group mode a character typed after a note, then a selection after it typed over: the
// deletion and the second character share a group. A character typed or untyped grows only the
// typing record that its group ends with: joined to one with the deletion recorded after it, it was
// put back before the deletion, which then took away the wrong character.
TEST(UndoList, RegressionACharacterGrowsOnlyTheTypingRecordItsGroupEndsWith) {
    test::TEditorFixture f({u"one two"});
    const std::string start = f.VDFBytes();
    auto note = std::make_unique<TVDFootnoteItemInfo>(&f.Doc());
    note->GetDocument().AddNL(u"n", 0, 0);
    f.Editor->InsertItemR("", std::move(note));
    f.Editor->SetUndoGroupMode(true);
    f.Editor->TypeTextForTesting(u"a");
    f.Select(1, 2, 1, 3);
    f.Editor->TypeTextForTesting(u"a");
    f.Editor->SetUndoGroupMode(false);
    ASSERT_EQ(f.Text(), "[pic]|aane two");
    const std::string end = f.VDFBytes();
    while (f.Editor->UndoAction() != vdutNone) {
        f.Editor->Undo();
    }
    EXPECT_EQ(f.VDFBytes(), start);
    while (f.Editor->RedoAction() != vdutNone) {
        f.Editor->Redo();
    }
    EXPECT_EQ(f.VDFBytes(), end);
}

TEST(UndoList, TypingFollowingTheRunExtendsOneGroup) {
    TVDUndoList list(nullptr);
    list.AddTyping(3, 5, false);
    list.AddTyping(3, 6, false);
    list.AddTyping(3, 7, false);
    ASSERT_EQ(list.Count(), 1);
    auto *typing = dynamic_cast<TVDUndoTypingInfo *>(list.Last()->GetItem(0));
    ASSERT_NE(typing, nullptr);
    EXPECT_EQ(typing->Index, 5);
    EXPECT_EQ(typing->Length, 3);
    EXPECT_EQ(list.Last()->CaretOffs, 7);
    EXPECT_EQ(list.CurrentUndoType(), vdutTyping);
    list.AddTyping(3, 9, false);
    EXPECT_EQ(list.Count(), 2);
}

TEST(UndoList, MisuseRaisesTheListErrors) {
    TVDUndoList list(nullptr);
    EXPECT_EQ(ErrorOf([&] { list.AddInfo(Record()); }), "Can't modify empty undo list");
    list.AddTyping(0, 1, true);
    EXPECT_EQ(ErrorOf([&] { list.AddInfo(Record()); }), "Incorrect adding into undo list");
    EXPECT_EQ(list.AddInfoIfPossible(Record()), nullptr);
    test::TEditFixture f;
    TVDUndoList empty(nullptr);
    EXPECT_EQ(ErrorOf([&] { empty.Undo(f.Doc()); }), "Undo buffer is empty");
    EXPECT_EQ(ErrorOf([&] { empty.Redo(f.Doc()); }), "Undo buffer is empty");
}

TEST(UndoList, UndoingTypingTakesOneCharacterACallAndRedoPutsThemBack) {
    test::TEditFixture f;
    f.Format();
    f.Type(u"abc");
    ASSERT_EQ(f.Dump(), "abc");
    TVDEditVDData &doc = f.Doc();
    ASSERT_EQ(doc.UndoList->Count(), 1);
    doc.UndoList->Undo(doc);
    EXPECT_EQ(f.Dump(), "ab");
    ASSERT_EQ(doc.UndoList->Count(), 1);
    EXPECT_EQ(doc.UndoList->Last()->CaretOffs, 2);
    ASSERT_EQ(doc.RedoList->Count(), 1);
    auto *redo = dynamic_cast<TVDRedoTypingInfo *>(doc.RedoList->Last()->GetItem(0));
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(redo->s, std::string("c\0", 2));
    doc.UndoList->Undo(doc);
    doc.UndoList->Undo(doc);
    EXPECT_EQ(f.Dump(), "");
    EXPECT_EQ(doc.UndoList->Count(), 0);
    EXPECT_EQ(redo->s, std::string("c\0b\0a\0", 6));
    EXPECT_EQ(redo->Index, 4);
    doc.RedoList->Redo(doc);
    EXPECT_EQ(f.Dump(), "a");
    doc.RedoList->Redo(doc);
    doc.RedoList->Redo(doc);
    EXPECT_EQ(f.Dump(), "abc");
    EXPECT_EQ(doc.RedoList->Count(), 0);
    EXPECT_EQ(f.Caret(), "0:4");
}

// An undo run follows the width of the paragraph section it last measured through the changes
// its records report, and answers "narrower than" from that alone. Through any mix of text
// changes, items removed and items added (some a word wider than the editor, some starting a
// paragraph), what it answers must hold for the section measured anew.
TEST(UndoSectionWidths, WhatTheyKnowAsNarrowerMeasuresNarrower) {
    test::TEditFixture f(400, 300);
    TVDEditVDData &doc = f.Doc();
    for (int32_t i = 0; i < 30; ++i) {
        doc.AddNL(i % 3 ? u"ab " : u"cdef ", 0, i == 0 || i == 20 ? 0 : -1);
    }
    f.Format();
    doc.UndoDest = udNone;
    const TVDRawByteString wide = StringToRawUnicode(std::u16string(50, u'W'));
    const TVDRawByteString shortText = StringToRawUnicode(u"xy");
    TVDUndoSectionWidths widths(doc);
    widths.Width(5);
    std::mt19937 rng(7);
    int32_t known = 0;
    for (int32_t step = 0; step < 400; ++step) {
        const int32_t n = doc.ItemCount();
        const int32_t p = static_cast<int32_t>(rng() % static_cast<uint32_t>(n));
        const TVDRawByteString &text = rng() % 6 == 0 ? wide : shortText;
        TVDUndoEffect effect;
        switch (rng() % 4) {
        case 0:
            doc.Do_InsertSubstring(p, 1, text);
            effect = {TVDUndoEffect::TextChanged, p};
            break;
        case 1:
            doc.Do_DeleteSubstring(p, 1, 40);
            effect = {TVDUndoEffect::TextChanged, p};
            break;
        case 2:
            if (n < 3) {
                continue;
            }
            doc.Do_DeleteItem(p);
            effect = {TVDUndoEffect::ItemRemoved, p};
            break;
        default: {
            TVDRawByteString s = text;
            bool fullReformat = false;
            doc.Do_InsertItem(p, s, doc.CreateTextItemLike(*doc.GetItem(p)), false, fullReformat);
            effect = {TVDUndoEffect::ItemAdded, p};
            break;
        }
        }
        widths.Follow(effect);
        for (int32_t i = 0; i < doc.ItemCount(); ++i) {
            const int32_t exact = doc.CalculateMinItemWidthPlusEx(i);
            ASSERT_FALSE(widths.KnownBelow(i, exact)) << "step " << step << ", item " << i;
            known += widths.KnownBelow(i, exact + 1);
        }
        if (rng() % 8 == 0) {
            widths.Width(static_cast<int32_t>(rng() % static_cast<uint32_t>(doc.ItemCount())));
        }
    }
    EXPECT_GT(known, 1000);
}

// Group mode turned on after a change joins the typing that follows to that change's group,
// the typing records after the others. Undoing everything and redoing everything gives each
// document back.
TEST(UndoList, RegressionTypingJoinedToAnEarlierGroupUndoesAndRedoesWhole) {
    test::TEditFixture f;
    f.Doc().AddNL(u"ab", 0, 0);
    f.Format();
    f.SetCaret(0, 3);
    const std::string start = f.VDFBytes();
    TVDEditVDData &doc = f.Doc();
    doc.OnEnterPress_(false, false);
    doc.SetUndoGroupMode(true);
    f.Type(u"xy");
    doc.SetUndoGroupMode(false);
    ASSERT_EQ(f.Dump(), "ab¶xy");
    const std::string end = f.VDFBytes();
    while (doc.UndoList->Count() > 0) {
        doc.UndoList->Undo(doc);
    }
    EXPECT_EQ(f.VDFBytes(), start);
    while (doc.RedoList->Count() > 0) {
        doc.RedoList->Redo(doc);
    }
    EXPECT_EQ(f.VDFBytes(), end);
}
