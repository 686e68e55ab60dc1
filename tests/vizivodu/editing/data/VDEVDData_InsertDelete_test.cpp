// Inserting an item at the caret and deleting the selection, the rules around them: persistent
// checkpoints that deleting must keep, list markers before full-width items, tags taken from
// the neighbouring text, numbering that goes on after an inserted item, and the inserted
// native format and RTF renumbering what follows them.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/support/StreamBytes.h"
#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace vizivodu;

namespace {

// "ab" and "cd" (text style 1) in one paragraph, "ef" in the next, and a persistent checkpoint
// "P" on one item.
struct TCheckpointDoc : test::TEditFixture {
    explicit TCheckpointDoc(int32_t cpItem) {
        for (int32_t i = 0; i < 3; ++i) {
            if (i == cpItem) {
                Doc().AddNamedCheckpointExTag(u"P", false, {});
            }
            const char16_t *texts[] = {u"ab", u"cd", u"ef"};
            Doc().AddNL(texts[i], i == 1 ? 1 : 0, i == 1 ? -1 : 0);
        }
        Doc().GetItem(cpItem)->Checkpoint->Persistent = true;
        Format();
    }
    // The item carrying "P", -1 when none does.
    int32_t CheckpointItem() {
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            if (const TVDCPInfo *cp = Doc().GetItem(i)->Checkpoint; cp && cp->Name == u"P") {
                return i;
            }
        }
        return -1;
    }
};

struct TDeleteCase {
    const char *Name;
    int32_t CPItem;
    int32_t S, SO, E, EO;
    bool CanDelete;
    const char *After; // the document and the checkpoint's item after the deletion
};

const TDeleteCase DeleteCases[] = {
    {"InsideAParagraphWhoseLaterItemHoldsOne", 1, 0, 2, 0, 3, true, "a|cd¶ef P1"},
    {"FromTheFirstParagraphItKeepsIntoTheNext", 1, 0, 2, 2, 2, true, "af P0"},
    {"IntoAParagraphWhoseStartHoldsOne", 2, 1, 2, 2, 2, false, ""},
    {"AWholeItemThatCarriesOne", 1, 1, 1, 1, 3, true, "ab¶ef P0"},
    {"AWholeParagraphStartWhoseLineGoesOn", 0, 0, 1, 0, 3, true, "cd¶ef P0"},
    {"AParagraphStartIntoTheTextAfterIt", 0, 0, 1, 1, 2, true, "d¶ef P0"},
};

} // namespace

// A deletion may not merge a paragraph holding a persistent checkpoint into another one; within
// the first paragraph the checkpoint of a deleted item moves to the item that survives there.
TEST(EditDeleting, PersistentCheckpointsDecideAndSurviveTheDeletion) {
    for (const TDeleteCase &c : DeleteCases) {
        TCheckpointDoc d(c.CPItem);
        const std::string start = d.VDFBytes();
        d.Doc().SetSelectionBounds(c.S, c.SO, c.E, c.EO);
        EXPECT_EQ(d.Doc().CanDelete(), c.CanDelete) << c.Name;
        if (!c.CanDelete) {
            continue;
        }
        ASSERT_TRUE(d.Doc().DeleteSelection_()) << c.Name;
        EXPECT_EQ(d.Dump() + " P" + std::to_string(d.CheckpointItem()), c.After) << c.Name;
        d.UndoAll();
        EXPECT_EQ(d.VDFBytes(), start) << c.Name;
    }
}

// The checkpoint of a paragraph's deleted first item goes to the text that takes over its line;
// when that text holds a persistent checkpoint of its own, the deletion would lose one of them
// and is refused.
TEST(EditDeleting, ACheckpointWithNoItemLeftToTakeItRefusesTheDeletion) {
    test::TEditFixture d;
    const char16_t *names[] = {u"P", u"Q"};
    const char16_t *texts[] = {u"ab", u"cd"};
    for (int32_t i = 0; i < 2; ++i) {
        d.Doc().AddNamedCheckpointExTag(names[i], false, {});
        d.Doc().AddNL(texts[i], 0, i == 0 ? 0 : -1);
        d.Doc().GetItem(i)->Checkpoint->Persistent = true;
    }
    d.Doc().AddNL(u"ef", 0, 0);
    d.Format();
    const std::string start = d.VDFBytes();
    d.Doc().SetSelectionBounds(0, 1, 0, 3);
    EXPECT_FALSE(d.Doc().CanDelete());
    EXPECT_FALSE(d.Doc().DeleteSelection_());
    EXPECT_EQ(d.VDFBytes(), start);
}

namespace {

// One paragraph of the texts given, "P", "Q" and "R" persistent checkpoints on the items
// named, then "gh" in the next paragraph.
struct TCheckpointsDoc : test::TEditFixture {
    TCheckpointsDoc(std::initializer_list<const char16_t *> texts, const char *names) {
        int32_t i = 0;
        for (const char16_t *text : texts) {
            const char name = names[i];
            if (name != '-') {
                Doc().AddNamedCheckpointExTag(std::u16string(1, char16_t(name)), false, {});
            }
            Doc().AddNL(text, 0, i == 0 ? 0 : -1);
            if (name != '-') {
                Doc().GetItem(i)->Checkpoint->Persistent = true;
            }
            ++i;
        }
        Doc().AddNL(u"gh", 0, 0);
        Format();
    }
    // The checkpoints in the chain's order, each as its name and its item.
    std::string Checkpoints() {
        std::string out;
        for (TCheckpointData cp = Doc().GetFirstCheckpoint(); cp;
             cp = Doc().GetNextCheckpoint(cp)) {
            out += rtl::Utf16ToUtf8(cp->Name) + std::to_string(Doc().GetItemNo(cp->ItemInfo));
        }
        return out;
    }
};

} // namespace

// Two persistent checkpoints in the deleted part of a paragraph's first line: only the first
// was kept, the other deleted with its item. Each goes to an item that stays, in their order,
// and a deletion that leaves one of them no item is refused.
TEST(EditDeleting, RegressionEveryPersistentCheckpointOfTheFirstParagraphsDeletedPartIsKept) {
    struct TCase {
        const char *Name;
        std::initializer_list<const char16_t *> Texts;
        const char *Names;
        int32_t S, SO, E, EO;
        const char *After; // the document and its checkpoints; "" when refused
    };
    const TCase cases[] = {
        {"AfterAnItemThatStays", {u"xy", u"ab", u"cd", u"ef"}, "-PQ-", 1, 1, 2, 3, "xy|ef¶gh P0Q1"},
        {"FromInsideTheItemBefore",
         {u"xy", u"ab", u"cd", u"ef"},
         "-PQ-",
         0,
         2,
         2,
         3,
         "x|ef¶gh P0Q1"},
        {"AtTheParagraphsStart", {u"ab", u"cd", u"ef"}, "PQ-", 0, 1, 1, 3, ""},
        {"ThreeOfThem", {u"xy", u"ab", u"cd", u"ef", u"ij"}, "-PQR-", 1, 1, 3, 3, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TCheckpointsDoc d(c.Texts, c.Names);
        const std::string start = d.VDFBytes();
        d.Doc().SetSelectionBounds(c.S, c.SO, c.E, c.EO);
        const bool deletes = *c.After != '\0';
        EXPECT_EQ(d.Doc().CanDelete(), deletes);
        EXPECT_EQ(d.Doc().DeleteSelection_(), deletes);
        if (!deletes) {
            EXPECT_EQ(d.VDFBytes(), start);
            continue;
        }
        EXPECT_EQ(d.Dump() + " " + d.Checkpoints(), c.After);
        const std::string end = d.VDFBytes();
        d.UndoAll();
        EXPECT_EQ(d.VDFBytes(), start);
        d.RedoAll();
        EXPECT_EQ(d.VDFBytes(), end);
    }
}

namespace {

// A list marker of list 0 at the start of a paragraph followed by "text" or a picture.
struct TMarkerLineDoc : test::TEditFixture {
    explicit TMarkerLineDoc(bool picture) {
        Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
        Doc().AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&Doc(), 0, 0, 1, false));
        if (picture) {
            Doc().AddPictureEx("", std::make_unique<gfx::TBitmap>(8, 8), -1, vdvaBaseline);
        } else {
            Doc().AddNL(u"text", 0, -1);
        }
        Format();
        SetCaret(1, picture ? 0 : 1);
    }
};

} // namespace

// A full-width item put right after a list marker gets an empty text line of the marker's
// paragraph before it, so the marker does not number the break.
TEST(EditInserting, AFullWidthItemAfterAListMarkerGetsAnEmptyTextItemFirst) {
    for (bool picture : {false, true}) {
        TMarkerLineDoc d(picture);
        const std::string start = d.VDFBytes();
        d.Doc().BeginUndoSequence(vdutInsert, true);
        TVDRawByteString s, split;
        ASSERT_TRUE(d.Doc().InsertSomething(CreateItemForStyleNo(StyleNoBreak, &d.Doc()), s, split,
                                            false, false, false));
        EXPECT_EQ(d.Dump(), picture ? "[pic]|¶[br]¶[pic]" : "[pic]|¶[br]¶text") << picture;
        EXPECT_TRUE(d.Doc().GetItem(1)->IsText()) << picture;
        const std::string end = d.VDFBytes();
        d.UndoAll();
        EXPECT_EQ(d.VDFBytes(), start) << picture;
        d.RedoAll();
        EXPECT_EQ(d.VDFBytes(), end) << picture;
    }
}

// Text inserted with AutoTag beside text of its style takes that text's tag, whatever the
// current tag is.
TEST(EditInserting, AutoTaggedTextTakesTheTagOfTheTextItGoesInto) {
    struct TCase {
        const char *Name;
        int32_t Offs, NewItem;
    } cases[] = {{"at the end", 4, 1}, {"inside", 2, 1}, {"at the start", 1, 0}};
    for (const TCase &c : cases) {
        test::TEditFixture f;
        f.Doc().AddNL(u"abc", 0, 0);
        f.Doc().GetItem(0)->Tag = u"T";
        f.Format();
        f.SetCaret(0, c.Offs);
        f.Doc().FCurTag = u"other";
        f.Doc().FCurTagStyleNo = 0;
        f.Doc().BeginUndoSequence(vdutInsert, true);
        std::unique_ptr<TCustomVDItemInfo> item = f.Doc().CreateEmptyTextItem(0, 0);
        TVDRawByteString s = StringToRawUnicode(u"x"), split;
        ASSERT_TRUE(f.Doc().InsertSomething(std::move(item), s, split, true, false, false));
        EXPECT_EQ(f.Doc().GetItem(c.NewItem)->Tag, u"T") << c.Name << ": " << f.Dump();
    }
}

// A numbered marker put into an empty line after a paragraph of an alike list continues that
// list's numbering.
TEST(EditInserting, ANewMarkerContinuesAnAlikeListOfThePreviousParagraph) {
    test::TEditFixture f;
    for (int32_t i = 0; i < 2; ++i) {
        f.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    }
    f.Doc().AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&f.Doc(), 0, 0, 1, false));
    f.Doc().AddNL(u"one", 0, -1);
    f.Doc().AddNL(u"", 0, 0);
    f.Format();
    f.SetCaret(2, 1);
    f.Doc().BeginUndoSequence(vdutInsert, true);
    TVDRawByteString s, split;
    ASSERT_TRUE(
        f.Doc().InsertSomething(std::make_unique<TVDMarkerItemInfo>(&f.Doc(), 1, 0, 1, false), s,
                                split, false, false, false));
    auto *marker = dynamic_cast<TVDMarkerItemInfo *>(f.Doc().GetItem(2));
    ASSERT_NE(marker, nullptr) << f.Dump();
    EXPECT_EQ(marker->ListNo, 0);
    EXPECT_EQ(marker->Counter, 2);
}

namespace {

// Paragraphs "s" each followed by an item of the sequence "fig": 1 to 9, so the next number
// makes the last one wider.
void AddNineSequenceParagraphs(test::TEditFixture &f) {
    for (int32_t i = 0; i < 9; ++i) {
        f.Doc().AddNL(u"s", 0, 0);
        f.Doc().AddItem(
            u"", std::make_unique<TVDSeqItemInfo>(&f.Doc(), u"fig", vdseqDecimal, 0, 0, false));
    }
    f.Format();
}

// The partial formatting after an edit lays out as a full formatting would.
::testing::AssertionResult FormattedAsWhole(test::TEditFixture &f) {
    const std::string partial = test::DumpDrawItems(f.Doc());
    f.Format();
    const std::string whole = test::DumpDrawItems(f.Doc());
    if (partial == whole) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "partial:\n" << partial << "whole:\n" << whole;
}

} // namespace

TEST(EditInserting, ASequenceItemRenumbersTheItemsAfterIt) {
    test::TEditFixture f;
    AddNineSequenceParagraphs(f);
    f.SetCaret(0, 1);
    f.Doc().BeginUndoSequence(vdutInsert, true);
    TVDRawByteString s, split;
    ASSERT_TRUE(f.Doc().InsertSomething(
        std::make_unique<TVDSeqItemInfo>(&f.Doc(), u"fig", vdseqDecimal, 0, 0, false), s, split,
        false, false, false));
    EXPECT_TRUE(FormattedAsWhole(f));
}

// An item wider than the document widens it: every line is laid out for the new width.
TEST(EditInserting, AnItemWiderThanTheDocumentFormatsItWhole) {
    test::TEditFixture f(300, 300);
    f.Doc().AddNL(u"abc", 0, 0);
    f.Doc().AddNL(u"def", 0, 0);
    f.Format();
    f.SetCaret(1, 2);
    f.Doc().BeginUndoSequence(vdutInsert, true);
    TVDRawByteString s, split;
    auto picture = std::make_unique<TVDGraphicItemInfo>(
        &f.Doc(), std::make_unique<gfx::TBitmap>(900, 8), vdvaBaseline);
    picture->StyleNo = StyleNoPicture;
    ASSERT_TRUE(f.Doc().InsertSomething(std::move(picture), s, split, false, false, false));
    EXPECT_TRUE(FormattedAsWhole(f));
}

namespace {

struct TRenumberCase {
    const char *Name;
    std::function<bool(TVDEditVDData &)> Insert;
};

const TRenumberCase RenumberCases[] = {
    {"NativeFormat",
     [](TVDEditVDData &doc) {
         test::TEditFixture source;
         source.Doc().AddNL(u"new ", 0, 0);
         source.Doc().AddItem(u"", std::make_unique<TVDSeqItemInfo>(&source.Doc(), u"fig",
                                                                    vdseqDecimal, 0, 0, false));
         source.Format();
         rtl::TMemoryStream stream;
         source.Doc().SaveVDFToStream(stream, false, 0x1FFFFFFF, nullptr, nullptr, false);
         stream.Seek(0, rtl::soBeginning);
         return doc.InsertVDFFromStreamEd_(stream);
     }},
    {"RTF",
     [](TVDEditVDData &doc) {
         const std::string rtf = "{\\rtf1 new {\\field{\\*\\fldinst SEQ fig}{\\fldrslt 1}}}";
         rtl::TMemoryStream stream;
         wbtest::FillStream(stream, rtf);
         return doc.InsertRTFFromStreamEd_(stream);
     }},
};

} // namespace

// A sequence number read in before the others moves them on, and "10" is wider than "9".
TEST(EditInserting, InsertedDocumentsRenumberTheSequencesAfterThem) {
    for (const TRenumberCase &c : RenumberCases) {
        test::TEditFixture f;
        AddNineSequenceParagraphs(f);
        f.SetCaret(0, 1);
        ASSERT_TRUE(c.Insert(f.Doc())) << c.Name;
        EXPECT_TRUE(FormattedAsWhole(f)) << c.Name;
    }
}

// An empty line left in place of a deleted paragraph takes the tag of the text that ended the
// selection.
TEST(EditDeleting, TheEmptyLineLeftForAParagraphTakesTheTagOfItsLastText) {
    test::TEditFixture f;
    f.Doc().AddNL(u"a", 0, 0);
    f.Doc().AddNL(u"b", 0, -1);
    f.Doc().AddNL(u"z", 0, 0);
    f.Doc().GetItem(0)->Tag = u"A";
    f.Doc().GetItem(1)->Tag = u"B";
    f.Format();
    f.SetCaret(0, 1);
    f.Doc().SetSelectionBounds(0, 1, 1, 2);
    ASSERT_TRUE(f.Doc().DeleteSelection_());
    ASSERT_EQ(f.Dump(), "¶z");
    EXPECT_EQ(f.Doc().GetItem(0)->Tag, u"B");
}

// While something is dragged over the document, a drop position inside the selection keeps the
// selection from being deleted; one after it follows the text it stood in.
TEST(EditDeleting, TheDropPositionOfADragIsRespectedAndFollowed) {
    struct TCase {
        const char *Name;
        int32_t DropItem, DropOffs;
        bool Deleted;
        int32_t ItemAfter, OffsAfter;
    } cases[] = {
        {"inside the selection", 0, 3, false, 0, 3},
        {"after it, in the next paragraph", 1, 3, true, 0, 3},
    };
    for (const TCase &c : cases) {
        test::TEditFixture f;
        f.Doc().AddNL(u"abc", 0, 0);
        f.Doc().AddNL(u"def", 0, 0);
        f.Format();
        f.Doc().CreateDragDropCaretInfo();
        TVDDragDropCaretInfo &drop = *f.Doc().GetDragDropCaretInfo();
        drop.VDData = &f.Doc();
        drop.ItemNo = c.DropItem;
        drop.ItemOffs = c.DropOffs;
        f.Doc().SetSelectionBounds(0, 2, 1, 2);
        SetSystemBeepHandler([] {});
        EXPECT_EQ(f.Doc().DeleteSelection_(), c.Deleted) << c.Name;
        SetSystemBeepHandler(nullptr);
        EXPECT_EQ(f.Dump(), c.Deleted ? "aef" : "abc¶def") << c.Name;
        EXPECT_EQ(drop.ItemNo, c.ItemAfter) << c.Name;
        EXPECT_EQ(drop.ItemOffs, c.OffsAfter) << c.Name;
        f.Doc().ReleaseDragDropCaretInfo();
    }
}

// The item-text-edit handler sees each typed character in the item. One that changes nothing
// leaves the typing in one typing group; one that tags the item makes that character a typing
// group of its own, which undo takes back with the tag.
TEST(EditTyping, TheItemTextEditHandlerKeepsTheTypingGroupUnlessItChangesTheItem) {
    for (bool tagging : {false, true}) {
        test::TEditFixture f;
        f.Doc().AddNL(u"ab", 0, 0);
        f.Format();
        f.SetCaret(0, 3);
        const std::string start = f.VDFBytes();
        std::vector<std::string> seen;
        f.Doc().OnItemTextEdit = [&](const TVDRawByteString &, TCustomVDData &data, int32_t itemNo,
                                     TVDTag &newTag, int32_t &) {
            seen.push_back(rtl::Utf16ToUtf8(data.GetItemTextW(itemNo)));
            if (tagging && seen.size() == 1) {
                newTag = u"X";
            }
        };
        f.Type(u"cd");
        EXPECT_EQ(seen, (std::vector<std::string>{"abc", "abcd"})) << tagging;
        EXPECT_EQ(f.Dump(), "abcd") << tagging;
        EXPECT_EQ(f.Doc().GetItem(0)->Tag, tagging ? u"X" : u"") << tagging;
        EXPECT_EQ(f.UndoTypes(), tagging ? (std::vector<int>{vdutTyping, vdutTyping})
                                         : (std::vector<int>{vdutTyping}))
            << tagging;
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), start) << tagging;
    }
}

namespace {

// A native-format stream of a document: "x", then a 1 x 1 table whose cell holds "a" and "b"
// as two items of one style (as an application may add them).
void WriteTextAndTable(rtl::TMemoryStream &stream) {
    test::TEditFixture source;
    source.Doc().AddNL(u"x", 0, 0);
    auto table = TVDTableItemInfo::CreateEx(1, 1, &source.Doc());
    TVDTableCellData &cell = *table->GetCells(0, 0);
    cell.Clear();
    cell.AddNL(u"a", 0, 0);
    cell.AddNL(u"b", 0, -1);
    source.Doc().AddItem(u"", std::move(table));
    source.Format();
    source.Doc().SaveVDFToStream(stream, false, 0x1FFFFFFF, nullptr, nullptr, false);
    stream.Seek(0, rtl::soBeginning);
}

} // namespace

// The text after an inserted table starts a paragraph of its own, and the items of the
// inserted table's cells are joined where they can be.
TEST(EditInserting, AnInsertedTableEndsTheLineAndItsCellsAreJoined) {
    test::TEditFixture f;
    f.Doc().AddNL(u"abcd", 0, 0);
    f.Format();
    f.SetCaret(0, 3);
    rtl::TMemoryStream stream;
    WriteTextAndTable(stream);
    ASSERT_TRUE(f.Doc().InsertVDFFromStreamEd_(stream));
    EXPECT_EQ(f.Dump(), "abx¶[pic]¶cd");
    auto *table = dynamic_cast<TVDTableItemInfo *>(f.Doc().GetItem(1));
    ASSERT_NE(table, nullptr) << f.Dump();
    EXPECT_EQ(table->GetCells(0, 0)->ItemCount(), 1);
    EXPECT_TRUE(FormattedAsWhole(f));
}

namespace {

// A source of two paragraphs, each with a checkpoint, as native bytes and as RTF bookmarks.
const TRenumberCase CheckpointSources[] = {
    {"NativeFormat",
     [](TVDEditVDData &doc) {
         test::TEditFixture source;
         source.Doc().AddNL(u"one", 0, 0);
         source.Doc().AddNL(u"two", 0, 0);
         source.Doc().SetCheckpointInfo(0, u"", u"first", false);
         source.Doc().SetCheckpointInfo(1, u"", u"second", false);
         source.Format();
         rtl::TMemoryStream stream;
         source.Doc().SaveVDFToStream(stream, false, 0x1FFFFFFF, nullptr, nullptr, false);
         stream.Seek(0, rtl::soBeginning);
         return doc.InsertVDFFromStreamEd_(stream);
     }},
    {"RTF",
     [](TVDEditVDData &doc) {
         const std::string rtf = "{\\rtf1 {\\*\\bkmkstart first}{\\*\\bkmkend first}one\\par "
                                 "{\\*\\bkmkstart second}{\\*\\bkmkend second}two\\par}";
         rtl::TMemoryStream stream;
         wbtest::FillStream(stream, rtf);
         return doc.InsertRTFFromStreamEd_(stream);
     }},
};

} // namespace

// The reader links the checkpoints of the items it places into the chain; the insertion's
// record of those items linked each a second time (one checkpoint became its own predecessor
// and those after it fell out of the chain). Each is in the chain once, and undo and redo
// give both documents back.
TEST(EditInserting, RegressionInsertedCheckpointsAreLinkedOnce) {
    for (const TRenumberCase &c : CheckpointSources) {
        test::TEditFixture f;
        f.Doc().AddNL(u"ab", 0, 0);
        f.Doc().AddNL(u"cd", 0, 0);
        f.Doc().SetCheckpointInfo(0, u"", u"A", false);
        f.Doc().SetCheckpointInfo(1, u"", u"C", false);
        f.Format();
        f.SetCaret(0, 2);
        const std::string start = f.VDFBytes();
        ASSERT_TRUE(c.Insert(f.Doc())) << c.Name;
        EXPECT_EQ(CheckDocumentConsistency(f.Doc()), "") << c.Name;
        EXPECT_EQ(f.Doc().CPCount, 4) << c.Name;
        const std::string end = f.VDFBytes();
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), start) << c.Name;
        EXPECT_EQ(CheckDocumentConsistency(f.Doc()), "") << c.Name;
        f.RedoAll();
        EXPECT_EQ(f.VDFBytes(), end) << c.Name;
        EXPECT_EQ(CheckDocumentConsistency(f.Doc()), "") << c.Name;
    }
}

// Text whose style is protected from insertions of the native format stays out of an editor;
// what stands around it comes in.
TEST(EditInserting, TextOfAStyleProtectedFromInsertionIsLeftOut) {
    test::TEditFixture f;
    f.Style.GetTextStyles().GetItem(1).SetProtection({vdprVDFInsertProtect});
    f.Doc().AddNL(u"ab", 0, 0);
    f.Format();
    f.SetCaret(0, 3);
    test::TEditFixture source;
    source.Doc().AddNL(u"keep ", 0, 0);
    source.Doc().AddNL(u"secret", 1, -1);
    source.Doc().AddNL(u"tail", 0, 0);
    source.Format();
    rtl::TMemoryStream stream;
    source.Doc().SaveVDFToStream(stream, false, 0x1FFFFFFF, nullptr, nullptr, false);
    stream.Seek(0, rtl::soBeginning);
    ASSERT_TRUE(f.Doc().InsertVDFFromStreamEd_(stream));
    EXPECT_EQ(f.Dump(), "abkeep ¶tail");
    EXPECT_TRUE(FormattedAsWhole(f));
}
