// The undoable primitives' cases that change nothing and record nothing, and their results.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/editing/undo/VDUndo.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

// Paragraphs of style 0 (Unicode) and, with "|" before the text, items of style 1 (8-bit) that
// continue the line; a group opened for the primitives.
struct TPrimitives : test::TEditFixture {
    explicit TPrimitives(std::initializer_list<const char16_t *> items) {
        for (std::u16string_view t : items) {
            if (!t.empty() && t.front() == u'|') {
                Doc().AddNL(t.substr(1), 1, -1);
            } else {
                Doc().AddNL(t, 0, 0);
            }
        }
        Format();
        Doc().BeginUndoSequence(vdutInsert, true);
    }
    int32_t Records() {
        TVDUndoInfos *group = Doc().UndoList->Last();
        return group ? group->Count() : 0;
    }
};

} // namespace

TEST(UndoPrimitives, ADeletionOfLengthMinusOneTakesTheRestOfTheText) {
    TPrimitives p({u"abcdefghij"});
    p.Doc().Do_DeleteSubstring(0, 4, -1);
    EXPECT_EQ(p.Dump(), "abc");
    EXPECT_EQ(p.Records(), 1);
}

TEST(UndoPrimitives, UnchangedValuesRecordNothing) {
    TPrimitives p({u"ab", u"|cd"});
    p.Doc().Do_PageBreak(1, true); // an item continuing a line never takes a page break
    EXPECT_FALSE(p.Doc().GetItem(1)->GetPageBreakBefore());
    p.Doc().Do_Tag(0, p.Doc().GetItem(0)->Tag, false);
    EXPECT_EQ(p.Records(), 0);
    p.Doc().Do_PageBreak(0, true);
    EXPECT_TRUE(p.Doc().GetItem(0)->GetPageBreakBefore());
    EXPECT_EQ(p.Records(), 1);
}

TEST(UndoPrimitives, JoiningUnicodeAndEightBitTextChangesNothing) {
    TPrimitives p({u"ab", u"|cd"});
    p.Doc().Do_Concate(0);
    EXPECT_EQ(p.Dump(), "ab|cd");
    EXPECT_EQ(p.Records(), 0);
}

TEST(UndoPrimitives, AnEmptyParagraphStartHandsItsLineStartToTheItemJoined) {
    test::TEditFixture f;
    f.Doc().AddNL(u"x", 0, 0);
    f.Doc().AddNL(u"", 0, 1);
    f.Doc().GetItem(1)->SetBR(true);
    f.Doc().AddNL(u"ab", 0, -1);
    f.Format();
    f.Doc().BeginUndoSequence(vdutInsert, true);
    f.Doc().Do_Concate(1);
    ASSERT_EQ(f.Doc().ItemCount(), 2);
    EXPECT_FALSE(f.Doc().GetItem(1)->GetSameAsPrev());
    EXPECT_TRUE(f.Doc().GetItem(1)->GetBR());
    EXPECT_EQ(f.Doc().GetItem(1)->ParaNo, 1);
}

// Joining two items of one line, one of them empty or both text, with a checkpoint on one: the
// checkpoint stays in the document on the item that is left, and undo and redo give each side
// back. The empty second item's checkpoint went with the item (the empty first one's was handed
// on).
TEST(UndoPrimitives, RegressionAJoinKeepsTheCheckpointOfAnEmptySecondItem) {
    const struct {
        const char *Name;
        const char16_t *First, *Second;
        int32_t CheckpointItem;
        const char *Joined;
    } cases[] = {
        {"empty second item", u"ab", u"", 1, "ab"},
        {"empty first item", u"", u"cd", 0, "cd"},
        {"both text, the second's", u"ab", u"cd", 1, "abcd"},
        {"both text, the first's", u"ab", u"cd", 0, "abcd"},
        {"empty second item, the first's", u"ab", u"", 0, "ab"},
    };
    // The joined item holds the checkpoint, the only one of the document.
    const auto joinedHoldsIt = [](test::TEditFixture &f) {
        const TVDCPInfo *cp = f.Doc().GetItem(0)->Checkpoint;
        return f.Doc().ItemCount() == 1 && f.Doc().CPCount == 1 && cp &&
               cp->Name == rtl::UnicodeString(u"cp");
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TEditFixture f;
        f.Doc().AddNL(c.First, 0, 0);
        f.Doc().AddNL(c.Second, 0, -1);
        f.Doc().SetCheckpointInfo(c.CheckpointItem, u"", u"cp", false);
        f.Format();
        const std::string start = f.VDFBytes();
        f.Doc().BeginUndoSequence(vdutDelete, true);
        f.Doc().Do_Concate(0);
        f.Doc().EndUndoSequence();
        f.Format();
        EXPECT_EQ(f.Dump(), c.Joined);
        EXPECT_TRUE(joinedHoldsIt(f));
        const std::string joined = f.VDFBytes();
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), start);
        ASSERT_EQ(f.Doc().ItemCount(), 2);
        EXPECT_EQ(f.Doc().CPCount, 1);
        EXPECT_NE(f.Doc().GetItem(c.CheckpointItem)->Checkpoint, nullptr);
        f.RedoAll();
        EXPECT_EQ(f.VDFBytes(), joined);
        EXPECT_TRUE(joinedHoldsIt(f));
    }
}

TEST(UndoPrimitives, WithUndoOffNothingIsRecorded) {
    test::TEditFixture f;
    f.Doc().AddNL(u"abc", 0, 0);
    f.Doc().AddNL(u"def", 0, 0);
    f.Format();
    f.Doc().UndoList->Limit = 0;
    f.Doc().BeginUndoSequence(vdutDelete, true);
    EXPECT_EQ(f.Doc().UndoDest, udNone);
    bool fullReformat = false;
    f.Doc().Do_DeleteItems(1, 1, fullReformat);
    f.Doc().Do_DeleteSubstring(0, 1, 1);
    EXPECT_EQ(f.Dump(), "bc");
    EXPECT_EQ(f.Doc().UndoList->Count(), 0);
}
