// Editing the editable document: typing, Enter, Delete and Backspace, inserting items, text,
// the native format and RTF at the caret, deleting the selection; the undo groups each
// operation makes, and undo bringing back the document's exact bytes.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// Gives a UTF-16 literal the raw byte form that InsertTextW_ takes and in which InsertSomething
// hands back the split text.
TVDRawByteString Raw(const std::u16string &s) {
    return StringToRawUnicode(s);
}

// A fixture of paragraphs, formatted, with the caret placed.
struct TDoc : test::TEditFixture {
    // Start is taken last, after formatting and placing the caret, so whatever those two do to the
    // document belongs to the state that undo has to bring back.
    TDoc(std::initializer_list<const char16_t *> paragraphs, int32_t caretItem, int32_t caretOffs) {
        for (const char16_t *p : paragraphs) {
            Doc().AddNL(p, 0, 0);
        }
        Format();
        SetCaret(caretItem, caretOffs);
        Start = VDFBytes();
    }
    // Undoes everything and checks the bytes of the start come back.
    void ExpectUndoRestores() {
        // The end state has to be saved before undoing, since it is what the redo is compared
        // with. The document is left in its redone state, so checks that follow a call still see
        // the result of the edit.
        const std::string end = VDFBytes();
        UndoAll();
        EXPECT_EQ(VDFBytes(), Start) << Dump();
        RedoAll();
        EXPECT_EQ(VDFBytes(), end) << Dump();
    }
    std::string Start;
};

// "abc", hidden text and "ghi" (or "def"), each starting a paragraph (paraNo 0) or going on in
// the line before (-1); the dump shows the hidden text in braces.
struct THiddenBetween : test::TEditFixture {
    // Item 0 is "abc", item 1 the hidden text and item 2 the last text, and the cases place the
    // caret by these numbers. The hidden style is a copy of style 0 with the hidden option, added
    // to the sheet so that the item can refer to it by index.
    THiddenBetween(const char16_t *hiddenText, int32_t hiddenPara, const char16_t *last,
                   int32_t lastPara)
        : HiddenText(rtl::Utf16ToUtf8(hiddenText)) {
        TFontInfo &hidden = Style.GetTextStyles().Add();
        hidden.Assign(Style.GetTextStyles().GetItem(0));
        hidden.SetOptions({vdteoHidden});
        Doc().AddNL(u"abc", 0, 0);
        Doc().AddNL(hiddenText, hidden.GetIndex(), hiddenPara);
        Doc().AddNL(last, 0, lastPara);
        Format();
        Start = VDFBytes();
    }
    std::string HiddenDump() {
        std::string dump = Dump();
        const size_t at = dump.find(HiddenText);
        if (at != std::string::npos) {
            // The closing brace goes in first, because inserting the opening one would shift the
            // place after the text by one. In "abc| xyz|ghi" the text starts at 4 and is 4 long:
            // "}" goes in at 8, then "{" at 4, giving "abc|{ xyz}|ghi". A dump without the text is
            // returned as it is.
            dump.insert(at + HiddenText.size(), "}").insert(at, "{");
        }
        return dump;
    }
    std::string HiddenText;
    std::string Start;
};

} // namespace

// The typed characters have the style of the item at the caret, so they join it instead of making
// items: the caret goes from 4 to 7, and the three keystrokes share one undo group.
TEST(EditTyping, TypingExtendsTheItemAndOneTypingGroup) {
    TDoc d({u"abc"}, 0, 4);
    d.Type(u"xyЖ");
    EXPECT_EQ(d.Dump(), "abcxyЖ");
    EXPECT_EQ(d.Caret(), "0:7");
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutTyping}));
    d.ExpectUndoRestores();
}

TEST(EditTyping, ACharacterOutsideAnEightBitStyleBecomesAQuestionMark) {
    test::TEditFixture f;
    f.Style.GetTextStyles().GetItem(1).SetCharset(204); // Cyrillic: code page 1251
    f.Doc().AddNL(u"ab", 1, 0);
    f.Format();
    f.SetCaret(0, 3);
    // The typing style has to match the item's style 1. It selects the Cyrillic charset for the
    // typed character, which code page 1251 cannot represent, and lets the result join "ab"
    // instead of starting another item.
    f.Doc().FCurTextStyleNo = 1;
    f.Type(u"\u4e2d");
    EXPECT_EQ(f.Dump(), "ab?");
}

// Offset 2 lies between "a" and "b", so the item is split around the new one. The group is
// vdutMiscTyping here, not the vdutTyping of plain typing, as this step changes the list of items
// and not just one text.
TEST(EditTyping, TypingInAnotherStyleMakesANewItemInItsOwnGroup) {
    TDoc d({u"abc"}, 0, 2);
    d.Doc().FCurTextStyleNo = 1;
    d.Type(u"x");
    EXPECT_EQ(d.Dump(), "a|x|bc");
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutMiscTyping}));
    d.ExpectUndoRestores();
}

TEST(EditTyping, TypingIntoASelectionReplacesIt) {
    TDoc d({u"abc", u"def"}, 0, 2);
    // Shift+Down takes the selection from 0:2 to 1:2, that is "bc", the paragraph end and "d".
    // What is left, "a" and "ef", becomes one item, into which the X is typed. The deletion is
    // called separately, hence the two groups.
    d.Doc().OnDownPress(true, false);
    ASSERT_TRUE(d.Doc().DeleteSelection_());
    d.Type(u"X");
    EXPECT_EQ(d.Dump(), "aXef");
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutDelete, vdutTyping}));
    d.ExpectUndoRestores();
}

TEST(EditKeys, EnterSplitsOrAddsAParagraph) {
    struct TCase {
        int32_t Offs;
        bool Shift;
        const char *Dump;
        const char *Caret;
    };
    // In a dump ¶ starts a paragraph, ↵ a soft line, and | an item going on in the same line. At
    // either edge Enter leaves an empty item on one side: before "abcd" for offset 1, after it for
    // offset 5. The caret ends at the start of the second item in every case.
    const TCase cases[] = {
        {1, false, "¶abcd", "1:1"},
        {3, false, "ab¶cd", "1:1"},
        {5, false, "abcd¶", "1:1"},
        {3, true, "ab↵cd", "1:1"},
    };
    for (const TCase &c : cases) {
        TDoc d({u"abcd"}, 0, c.Offs);
        EXPECT_TRUE(d.Doc().OnEnterPress_(c.Shift, false));
        EXPECT_EQ(d.Dump(), c.Dump);
        EXPECT_EQ(d.Caret(), c.Caret) << c.Dump;
        EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutMiscTyping}));
        d.ExpectUndoRestores();
    }
}

// At a paragraph's end Enter starts the next paragraph in the style its style names, with the
// text style's next style; inside the paragraph both stay.
TEST(EditKeys, EnterAtAParagraphsEndTakesTheNextStylesTheStylesName) {
    // "abcd" ends at offset 5, where both next styles apply; offset 3 is inside the text, where
    // the new item keeps style 0 for paragraph and text.
    const struct {
        int32_t Offs;
        int32_t ParaNo, StyleNo;
    } cases[] = {{5, 1, 1}, {3, 0, 0}};
    for (const auto &c : cases) {
        TDoc d({u"abcd"}, 0, c.Offs);
        // The added paragraph style gets index 1 and has to exist before style 0 can name it as
        // its next style. The indent makes it differ from style 0.
        d.Style.GetParaStyles().Add().SetLeftIndent(20);
        d.Style.GetParaStyles().GetItem(0).SetNextParaNo(1);
        d.Style.GetTextStyles().GetItem(0).SetNextStyleNo(1);
        ASSERT_TRUE(d.Doc().OnEnterPress_(false, false));
        ASSERT_EQ(d.Doc().ItemCount(), 2) << c.Offs;
        EXPECT_EQ(d.Doc().GetItem(1)->ParaNo, c.ParaNo) << c.Offs;
        EXPECT_EQ(d.Doc().GetItem(1)->StyleNo, c.StyleNo) << c.Offs;
    }
}

// The refusal is seen in three places: the method returns false, the text stays whole, and the
// undo list holds no empty group that a later undo would step through without effect.
TEST(EditKeys, EnterInAParagraphThatWantsNoReturnsBeepsAndLeavesNoGroup) {
    TDoc d({u"abcd"}, 0, 3);
    d.Style.GetParaStyles().GetItem(0).SetOptions({vdpaoDoNotWantReturns});
    EXPECT_FALSE(d.Doc().OnEnterPress_(false, false));
    EXPECT_EQ(d.Dump(), "abcd");
    EXPECT_TRUE(d.UndoTypes().empty());
}

// Offset 3 is the end of "ab" and 1:1 the start of "cd": the same paragraph edge seen from its two
// sides, so Delete and Backspace must give the same text and the same caret. The joined texts have
// one style and merge into a single item, which is why the dump shows no bar. The other two cases
// remove one character inside a paragraph.
TEST(EditKeys, DeleteAndBackspaceJoinParagraphs) {
    struct TCase {
        int32_t Item, Offs;
        bool Delete;
        const char *Dump;
        const char *Caret;
    };
    const TCase cases[] = {
        {0, 3, true, "abcd", "0:3"},
        {1, 1, false, "abcd", "0:3"},
        {0, 2, true, "a¶cd", "0:2"},
        {1, 2, false, "ab¶d", "1:1"},
    };
    for (const TCase &c : cases) {
        TDoc d({u"ab", u"cd"}, c.Item, c.Offs);
        if (c.Delete) {
            d.Doc().OnDeletePress_(false, false);
        } else {
            d.Doc().OnBackSpacePress_(false, false, false, 0);
        }
        EXPECT_EQ(d.Dump(), c.Dump);
        EXPECT_EQ(d.Caret(), c.Caret) << c.Dump;
        EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutDelete}));
        d.ExpectUndoRestores();
    }
}

// Delete at a paragraph's end and Backspace at a paragraph's start look past hidden text to the
// shown item beyond it: "abc" and "ghi" become one paragraph, the hidden text between them goes
// with it, no shown character goes, and the caret stays where the two meet. Hidden text ends the
// first paragraph or starts the second; Ctrl changes nothing at a paragraph's edge.
TEST(EditKeys, DeleteAndBackspaceAtAParagraphsEdgePassOverHiddenText) {
    struct TCase {
        bool HiddenEndsFirst;
        bool Delete, Ctrl;
        const char *Dump;
    };
    const TCase cases[] = {
        {true, true, false, "abc|{ xyz}|ghi"},   {true, true, true, "abc|{ xyz}|ghi"},
        {true, false, false, "abc|{ xyz}|ghi"},  {true, false, true, "abc|{ xyz}|ghi"},
        {false, true, false, "abc|{xyz }|ghi"},  {false, true, true, "abc|{xyz }|ghi"},
        {false, false, false, "abc|{xyz }|ghi"}, {false, false, true, "abc|{xyz }|ghi"},
    };
    for (const TCase &c : cases) {
        const std::string name = std::string(c.Ctrl ? "Ctrl+" : "") +
                                 (c.Delete ? "Delete" : "Backspace") +
                                 (c.HiddenEndsFirst ? ", hidden text ending the first paragraph"
                                                    : ", hidden text starting the second");
        // The paragraph numbers decide which side the hidden text belongs to. With -1 then 0 it
        // goes on after "abc" and "ghi" starts the second paragraph; with 0 then -1 it starts the
        // second paragraph and "ghi" follows it there.
        THiddenBetween f(c.HiddenEndsFirst ? u" xyz" : u"xyz ", c.HiddenEndsFirst ? -1 : 0, u"ghi",
                         c.HiddenEndsFirst ? 0 : -1);
        if (c.Delete) {
            // Delete starts after the "c" and Backspace before the "g", so in both cases item 1,
            // the hidden text, lies between the caret and the character the user sees next.
            f.SetCaret(0, 4);
            f.Doc().OnDeletePress_(c.Ctrl, false);
        } else {
            f.SetCaret(2, 1);
            f.Doc().OnBackSpacePress_(c.Ctrl, false, false, 0);
        }
        // No text is lost, hidden or shown; what goes is the paragraph boundary, and all three
        // items end up in one line. The caret is at 0:4 even for Backspace, which began in item 2.
        EXPECT_EQ(f.HiddenDump(), c.Dump) << name;
        EXPECT_EQ(f.Caret(), "0:4") << name;
        EXPECT_EQ(f.UndoTypes(), (std::vector<int>{vdutDelete})) << name;
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), f.Start) << name;
    }
}

// Inside a line "abc", hidden " xyz" and "def": the keys at the edges of the hidden text act on
// the shown characters and items beside it; Enter after "c" starts the new paragraph (or line)
// with "def", and the hidden text stays behind.
TEST(EditKeys, KeysInsideALinePassOverHiddenText) {
    enum TKey { Enter, ShiftEnter, Delete, Backspace };
    struct TCase {
        TKey Key;
        int32_t Item, Offs;
        const char *Dump;
        const char *Caret;
    };
    // Enter at 0:4 puts the break after the hidden item, so "def" stays item 2 and the caret moves
    // to its start, 2:1. Delete at the same place takes the "d" beyond the hidden text, and
    // Backspace at 2:1 takes the "c" before it, which brings the caret to 0:3.
    const TCase cases[] = {
        {Enter, 0, 4, "abc|{ xyz}¶def", "2:1"},
        {ShiftEnter, 0, 4, "abc|{ xyz}↵def", "2:1"},
        {Delete, 0, 4, "abc|{ xyz}|ef", "0:4"},
        {Backspace, 2, 1, "ab|{ xyz}|def", "0:3"},
    };
    for (const TCase &c : cases) {
        THiddenBetween f(u" xyz", -1, u"def", -1);
        f.SetCaret(c.Item, c.Offs);
        switch (c.Key) {
        case Enter:
        case ShiftEnter:
            f.Doc().OnEnterPress_(c.Key == ShiftEnter, false);
            break;
        case Delete:
            f.Doc().OnDeletePress_(false, false);
            break;
        case Backspace:
            f.Doc().OnBackSpacePress_(false, false, false, 0);
            break;
        }
        EXPECT_EQ(f.HiddenDump(), c.Dump) << c.Key;
        EXPECT_EQ(f.Caret(), c.Caret) << c.Dump;
        f.UndoAll();
        EXPECT_EQ(f.VDFBytes(), f.Start) << c.Dump;
    }
}

// Offset 3 is after "ab" and no item follows, so there is nothing to join. As with a refused
// Enter, the undo list must stay empty.
TEST(EditKeys, DeleteAtTheVeryEndChangesNothing) {
    TDoc d({u"ab"}, 0, 3);
    d.Doc().OnDeletePress_(false, false);
    EXPECT_EQ(d.Dump(), "ab");
    EXPECT_TRUE(d.UndoTypes().empty());
}

// The word start before offset 8 is 5, so "def" goes and the space before it stays.
TEST(EditKeys, CtrlBackspaceRemovesTheWordBeforeTheCaret) {
    TDoc d({u"abc def"}, 0, 8);
    d.Doc().OnBackSpacePress_(true, false, false, 0);
    EXPECT_EQ(d.Dump(), "abc ");
    d.ExpectUndoRestores();
}

// Ctrl+Delete takes the word and the space after it; Delete takes a whole combining sequence
// where Backspace takes one character; Delete at the very end removes an empty last line.
TEST(EditKeys, DeleteAndBackspaceByWordsSequencesAndAtTheEnd) {
    struct TCase {
        std::initializer_list<const char16_t *> Paragraphs;
        int32_t Item, Offs;
        bool Delete, Ctrl;
        const char *Dump;
    };
    // In the second text "e" is at 2, its combining accent at 3 and "b" at 4. Delete at 2 removes
    // both "e" and the accent, while Backspace at 4 removes the accent alone and leaves "aeb". In
    // the last case the caret is in the empty second paragraph with nothing after it, so that
    // paragraph itself is removed.
    const TCase cases[] = {
        {{u"abc def"}, 0, 1, true, true, "def"},
        {{u"ae\u0301b"}, 0, 2, true, false, "ab"},
        {{u"ae\u0301b"}, 0, 4, false, false, "aeb"},
        {{u"ab", u""}, 1, 1, true, false, "ab"},
    };
    for (const TCase &c : cases) {
        TDoc d(c.Paragraphs, c.Item, c.Offs);
        if (c.Delete) {
            d.Doc().OnDeletePress_(c.Ctrl, false);
        } else {
            d.Doc().OnBackSpacePress_(c.Ctrl, false, false, 0);
        }
        EXPECT_EQ(d.Dump(), c.Dump);
        d.ExpectUndoRestores();
    }
}

// At the very start of the document Backspace only takes away a page break there.
TEST(EditKeys, BackspaceAtTheStartRemovesOnlyAPageBreak) {
    // There is no paragraph before item 0 to join with, so the page break flag is the one thing
    // Backspace can change here, and the text has to come through untouched.
    test::TEditFixture f;
    f.Doc().AddNL(u"ab", 0, 0);
    f.Doc().GetItem(0)->SetPageBreakBefore(true);
    f.Format();
    f.SetCaret(0, 1);
    f.Doc().OnBackSpacePress_(false, false, false, 0);
    EXPECT_FALSE(f.Doc().GetItem(0)->GetPageBreakBefore());
    EXPECT_EQ(f.Dump(), "ab");
}

TEST(EditKeys, BackspaceAfterAPictureAloneOnItsLineLeavesAnEmptyLine) {
    test::TEditFixture f;
    f.Doc().AddNL(u"ab", 0, 0);
    f.Editor->AddPictureEx("", std::make_unique<gfx::TBitmap>(30, 12), 0, vdvaBaseline);
    f.Doc().AddNL(u"cd", 0, 0);
    f.Format();
    // Offset 1 of a picture is its right edge, so Backspace removes the picture itself. An empty
    // text item takes its place; without it the line would vanish and the caret would have no item
    // to stand in between "ab" and "cd".
    f.SetCaret(1, 1);
    const std::string start = f.VDFBytes();
    f.Doc().OnBackSpacePress_(false, false, false, 0);
    EXPECT_EQ(f.Dump(), "ab¶¶cd");
    EXPECT_EQ(f.Caret(), "1:1");
    f.UndoAll();
    EXPECT_EQ(f.VDFBytes(), start);
}

// Paragraphs given as (text, paragraph style, soft line end before it), on a sheet whose
// paragraph style 1 is indented.
struct TLinesDoc : test::TEditFixture {
    struct TLine {
        const char16_t *Text;
        int32_t ParaNo;
        bool BR;
    };
    // AddNL starts a paragraph for every line, and the soft ends are then set on the item just
    // added, the last one. This has to come before Format, which lays out the lines by these
    // flags.
    explicit TLinesDoc(std::initializer_list<TLine> lines) {
        Style.GetParaStyles().Add().SetLeftIndent(20);
        for (const TLine &l : lines) {
            Doc().AddNL(l.Text, 0, l.ParaNo);
            Doc().GetItem(Doc().ItemCount() - 1)->SetBR(l.BR);
        }
        Format();
        Start = VDFBytes();
    }
    // One digit for each item in order, so "10" means that item 0 has paragraph style 1 and item 1
    // has style 0. This can be read clearly while style numbers stay below 10.
    std::string Paras() {
        std::string r;
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            r += std::to_string(Doc().GetItem(i)->ParaNo);
        }
        return r;
    }
    // The draw items the editing's reformatting left equal those of a full formatting.
    void ExpectFormattedAsWhole() {
        // The dump has to be taken before Format, which replaces the draw items it describes. A
        // difference means that the editing reformatted too few lines or placed them wrongly.
        // Afterwards the document is fully formatted.
        const std::string partial = test::DumpDrawItems(Doc());
        Format();
        EXPECT_EQ(test::DumpDrawItems(Doc()), partial);
    }
    std::string Start;
};

// The empty line belongs to the first paragraph, so Backspace takes away the line and puts the
// caret at the end of "abc". "def" must not be drawn into that paragraph: it keeps its own start
// and its style 0, as "10" shows.
TEST(EditKeys, BackspaceInAnEmptySoftLineLeavesTheNextParagraphApart) {
    TLinesDoc d({{u"abc", 1, false}, {u"", 1, true}, {u"def", 0, false}});
    d.SetCaret(1, 1);
    d.Doc().OnBackSpacePress_(false, false, false, 0);
    EXPECT_EQ(d.Dump(), "abc¶def");
    EXPECT_EQ(d.Paras(), "10");
    EXPECT_EQ(d.Caret(), "0:4");
    d.ExpectFormattedAsWhole();
    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), d.Start);
}

TEST(EditInsert, ABreakSplittingAParagraphWithSoftLinesReformatsAllItsLines) {
    // Offset 2 falls between the two letters of the first line. The break gets a paragraph of its
    // own, and the rest, "з", starts a new paragraph to which the soft line "ж" now belongs, so
    // that line needs formatting too although its text did not change.
    TLinesDoc d({{u"жз", 1, false}, {u"ж", 1, true}});
    d.SetCaret(0, 2);
    // Opens the undo group that the insertion records into; InsertSomething is called inside it
    // and does not choose the group's type itself.
    d.Doc().BeginUndoSequence(vdutInsert, true);
    TVDRawByteString s, split;
    ASSERT_TRUE(d.Doc().InsertSomething(CreateItemForStyleNo(StyleNoBreak, &d.Doc()), s, split,
                                        false, false, false));
    EXPECT_EQ(d.Dump(), "ж¶[br]¶з↵ж");
    d.ExpectFormattedAsWhole();
    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), d.Start);
}

// The note is numbered as it comes in, so the reformatting measures its number.
TEST(EditInsert, AFootnoteAtTheCaretIsFormattedAsAFullFormattingWould) {
    TLinesDoc d({{u"abcdef", 0, false}, {u"ghi", 0, false}});
    d.SetCaret(0, 4);
    d.Doc().BeginUndoSequence(vdutInsert, true);
    TVDRawByteString s, split;
    auto note = std::make_unique<TVDFootnoteItemInfo>(&d.Doc());
    note->GetDocument().AddNL(u"сноска", 0, 0);
    ASSERT_TRUE(d.Doc().InsertSomething(std::move(note), s, split, false, false, false));
    // The note splits "abcdef" at offset 4, so the items are "abc", the note, "def" and "ghi".
    ASSERT_EQ(d.Doc().ItemCount(), 4);
    EXPECT_EQ(static_cast<TVDFootnoteItemInfo &>(*d.Doc().GetItem(1)).GetText(), u"1");
    d.ExpectFormattedAsWhole();
    const std::string end = d.VDFBytes();
    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), d.Start);
    // Redo brings the note back by another path than the insertion, so its number has to be in
    // place again before its width is measured; the second layout check covers that.
    d.RedoAll();
    EXPECT_EQ(d.VDFBytes(), end);
    d.ExpectFormattedAsWhole();
}

TEST(EditInsert, APictureInsideAWordSplitsIt) {
    TDoc d({u"abcdef"}, 0, 4);
    d.Doc().BeginUndoSequence(vdutInsert, true);
    TVDRawByteString s, split;
    auto pic = std::make_unique<TVDGraphicItemInfo>(&d.Doc(), std::make_unique<gfx::TBitmap>(8, 8),
                                                    vdvaBaseline);
    pic->StyleNo = StyleNoPicture;
    ASSERT_TRUE(d.Doc().InsertSomething(std::move(pic), s, split, false, false, false));
    EXPECT_EQ(d.Dump(), "abc|[pic]|def");
    // The split text comes back whole, as it was before the picture divided it, and not as one of
    // its halves.
    EXPECT_EQ(split, Raw(u"abcdef"));
    // The caret ends at the picture's right edge, offset 1, and not at the start of "def".
    EXPECT_EQ(d.Caret(), "1:1");
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutInsert}));
    d.ExpectUndoRestores();
}

// At offset 1 there is no text before the caret to split off, so the break goes in as a paragraph
// between the two, and no empty item is left beside it.
TEST(EditInsert, ABreakAtTheStartOfAParagraphGoesBeforeIt) {
    TDoc d({u"ab", u"cd"}, 1, 1);
    d.Doc().BeginUndoSequence(vdutInsert, true);
    TVDRawByteString s, split;
    ASSERT_TRUE(d.Doc().InsertSomething(CreateItemForStyleNo(StyleNoBreak, &d.Doc()), s, split,
                                        false, false, false));
    EXPECT_EQ(d.Dump(), "ab¶[br]¶cd");
    d.ExpectUndoRestores();
}

TEST(EditInsert, TextWithLineStructure) {
    struct TCase {
        const char16_t *Text;
        int32_t SpacesInTab;
        const char *Dump;
    };
    // A carriage return with a line feed counts as one paragraph end, while two line feeds make
    // two, with an empty paragraph between them. U+2028 makes a soft line. A tab becomes a tab
    // item when SpacesInTab is 0, and otherwise that many spaces, which stay inside the text item.
    const TCase cases[] = {
        {u"1\r\n2", 8, "ab1¶2cd"},     {u"1\u20282", 8, "ab1↵2cd"}, {u"1\n\n2", 8, "ab1¶¶2cd"},
        {u"1\t2", 0, "ab1|[tab]|2cd"}, {u"1\t2", 4, "ab1    2cd"},
    };
    for (const TCase &c : cases) {
        TDoc d({u"abcd"}, 0, 3);
        // Has to be set before the insertion, which reads it while turning the tabs into items or
        // spaces.
        d.Style.SetSpacesInTab(c.SpacesInTab);
        d.Doc().BeginUndoSequence(vdutInsert, true);
        d.Doc().InsertTextW_(Raw(c.Text), false, false);
        EXPECT_EQ(d.Dump(), c.Dump);
        d.ExpectUndoRestores();
    }
}

TEST(EditInsert, NativeFormatMergesWithTheTextAroundTheCaret) {
    test::TEditFixture source;
    source.Doc().AddNL(u"XY", 0, 0);
    source.Format();
    rtl::TMemoryStream stream;
    source.Doc().SaveVDFToStream(stream, false, 0x1FFFFFFF, nullptr, nullptr, false);
    TDoc d({u"abcd"}, 0, 3);
    // Saving leaves the stream at its end, so it has to be rewound before the insertion can read
    // from it.
    stream.Seek(0, rtl::soBeginning);
    ASSERT_TRUE(d.Doc().InsertVDFFromStreamEd_(stream));
    // "XY" has the style of the text on both sides, so the three parts become one item instead of
    // "ab|XY|cd". The caret moves over the two inserted characters, from 3 to 5.
    EXPECT_EQ(d.Dump(), "abXYcd");
    EXPECT_EQ(d.Caret(), "0:5");
    d.ExpectUndoRestores();
}

TEST(EditInsert, AnUnreadableNativeStreamBeepsAndFails) {
    TDoc d({u"abcd"}, 0, 3);
    int beeps = 0;
    // The handler is global and this one refers to a local variable, so it has to be removed again
    // before the test ends.
    SetSystemBeepHandler([&] { ++beeps; });
    d.Style.SetUseSound(true);
    rtl::TMemoryStream stream;
    // The item's first field is "x", where the readable items of the next test have a number. The
    // fault comes before any item is complete, so the document stays as it was.
    const std::string junk = "-8 1 3 1\r\nx 1 0 0 0 0\r\nA\r\n";
    stream.Write(junk.data(), static_cast<int32_t>(junk.size()));
    stream.Seek(0, rtl::soBeginning);
    EXPECT_FALSE(d.Doc().InsertVDFFromStreamEd_(stream));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(d.Dump(), "abcd");
    SetSystemBeepHandler(nullptr);
}

TEST(EditInsert, ItemsReadBeforeAFaultInTheNativeStreamAreUndoneWithTheInsertion) {
    TDoc d({u"abcd"}, 0, 3);
    SetSystemBeepHandler([] {});
    rtl::TMemoryStream stream;
    // Two complete items come before the faulty third one. The insertion returns false but does
    // not take back what it has read, so the document does differ from "abcd", and it is undo that
    // has to restore the exact bytes.
    const std::string part = "-8 1 3 1\r\n0 1 0 0 0 0\r\nA\r\n0 1 0 0 0 0\r\nB\r\n"
                             "x 1 0 0 0 0\r\nC\r\n";
    stream.Write(part.data(), static_cast<int32_t>(part.size()));
    stream.Seek(0, rtl::soBeginning);
    EXPECT_FALSE(d.Doc().InsertVDFFromStreamEd_(stream));
    EXPECT_NE(d.Dump(), "abcd");
    d.UndoAll();
    EXPECT_EQ(d.VDFBytes(), d.Start);
    SetSystemBeepHandler(nullptr);
}

TEST(EditInsert, RTFAtTheCaret) {
    TDoc d({u"abcd"}, 0, 3);
    rtl::TMemoryStream stream;
    const std::string rtf = "{\\rtf1\\ansi Hello}";
    stream.Write(rtf.data(), static_cast<int32_t>(rtf.size()));
    stream.Seek(0, rtl::soBeginning);
    ASSERT_TRUE(d.Doc().InsertRTFFromStreamEd_(stream));
    EXPECT_NE(d.Dump().find("Hello"), std::string::npos) << d.Dump();
    d.ExpectUndoRestores();
}

// Inserts RTF at the caret, counting the beeps.
struct TRTFInsert {
    bool Ok = true;
    int Beeps = 0;
};

// The handler counts into the local result by reference, so it is taken away before the function
// returns. The stream is rewound after writing because reading starts at its current position.
TRTFInsert InsertRTF(TDoc &d, const std::string &rtf) {
    TRTFInsert r;
    SetSystemBeepHandler([&r] { ++r.Beeps; });
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), static_cast<int32_t>(rtf.size()));
    stream.Seek(0, rtl::soBeginning);
    r.Ok = d.Doc().InsertRTFFromStreamEd_(stream);
    SetSystemBeepHandler(nullptr);
    return r;
}

// A damaged RTF pasted into an editor gives what could be read, as one undo step, and the
// paste still reports the failure.
TEST(EditInsert, ADamagedRTFInsertsWhatWasReadAsOneUndoStep) {
    const struct {
        const char *Name;
        const char *RTF;
        const char *Dump;
        const char *Caret;
    } cases[] = {
        {"cut in its second paragraph", "{\\rtf1\\ansi First\\par Second pa", "abFirst¶Second pacd",
         "1:10"},
        {"cut in the second row of a table",
         "{\\rtf1\\ansi First\\par\\trowd\\cellx2000\\cellx4000\\intbl A1\\cell B1\\cell\\row"
         "\\trowd\\cellx2000\\cellx4000\\intbl A2\\cell B",
         "abFirst¶[pic]¶A2¶Bcd", "3:2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc d({u"abcd"}, 0, 3);
        const TRTFInsert r = InsertRTF(d, c.RTF);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Beeps, 1);
        EXPECT_EQ(d.Dump(), c.Dump);
        EXPECT_EQ(d.Caret(), c.Caret);
        EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutInsert}));
        d.ExpectUndoRestores();
    }
}

// Both faults come before the first character of text. Unlike the damaged texts above, this must
// leave neither a changed byte nor an undo group, though the failure is still reported by the
// result and one beep.
TEST(EditInsert, ARTFThatFailsBeforeAnyTextInsertsNothing) {
    const struct {
        const char *Name;
        const char *RTF;
    } cases[] = {
        {"cut in the font table", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}"},
        {"bad hex before the text", "{\\rtf1\\ansi \\'zz text}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TDoc d({u"abcd"}, 0, 3);
        const TRTFInsert r = InsertRTF(d, c.RTF);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Beeps, 1);
        EXPECT_EQ(d.VDFBytes(), d.Start) << d.Dump();
        EXPECT_TRUE(d.UndoTypes().empty());
    }
}

TEST(EditSelection, DeletingAcrossParagraphsMergesThem) {
    TDoc d({u"abc", u"def"}, 0, 2);
    // Selects from 0:2 to 1:2, so the paragraph end goes with the "bc" and "d" around it, and "ef"
    // moves up into the first paragraph.
    d.Doc().OnDownPress(true, false);
    ASSERT_TRUE(d.Doc().DeleteSelection_());
    EXPECT_EQ(d.Dump(), "aef");
    EXPECT_EQ(d.Caret(), "0:2");
    d.ExpectUndoRestores();
}

// Shift+End stops before the paragraph end, so the selection is just "abc". The paragraph
// therefore survives as an empty item, with the caret at its only offset, 1.
TEST(EditSelection, DeletingAWholeParagraphLeavesAnEmptyLine) {
    TDoc d({u"abc", u"def"}, 0, 1);
    d.Doc().OnEndPress(true, false);
    ASSERT_TRUE(d.Doc().DeleteSelection_());
    EXPECT_EQ(d.Dump(), "¶def");
    EXPECT_EQ(d.Caret(), "0:1");
    d.ExpectUndoRestores();
}

TEST(EditUndo, TheLimitBoundsTheGroupsKept) {
    TDoc d({u"abcd"}, 0, 3);
    // Three Enters make three groups, of which the list may keep two. Setting the limit to 0
    // afterwards does not empty the list: the fourth Enter is simply not recorded, so the count
    // stays 2, and UndoDest is back at udNone.
    d.Doc().UndoList->Limit = 2;
    for (int i = 0; i < 3; ++i) {
        d.Doc().OnEnterPress_(false, false);
    }
    EXPECT_EQ(d.Doc().UndoList->Count(), 2);
    d.Doc().UndoList->Limit = 0;
    d.Doc().OnEnterPress_(false, false);
    EXPECT_EQ(d.Doc().UndoList->Count(), 2);
    EXPECT_EQ(d.Doc().UndoDest, udNone);
}

// The undo run decides from the minimum widths before and after its records whether the whole
// document must be formatted again: a word wider than the editor widens the document, and undo
// and redo must narrow and widen it with it.
TEST(EditUndo, AWordWiderThanTheEditorWidensTheDocumentAndUndoAndRedoFollowIt) {
    // The 120 letters have no space among them, so the line cannot be broken at a word end and the
    // document has to become wider than the editor.
    const std::u16string wide(120, u'W');
    {
        SCOPED_TRACE("typed into a paragraph");
        TDoc d({u"ab", u"cd"}, 0, 3);
        // The widths are read from the document and compared with each other, not with fixed
        // numbers; the assertion on them makes sure that the edit really changed the width, as the
        // checks after undo and redo would otherwise pass without proving anything.
        const int32_t narrow = d.Doc().DocumentWidth;
        d.Doc().BeginUndoSequence(vdutInsert, true);
        d.Doc().InsertTextW_(Raw(wide), false, false);
        const int32_t widened = d.Doc().DocumentWidth;
        ASSERT_GT(widened, narrow);
        d.UndoAll();
        EXPECT_EQ(d.Doc().DocumentWidth, narrow);
        d.RedoAll();
        EXPECT_EQ(d.Doc().DocumentWidth, widened);
    }
    {
        SCOPED_TRACE("a paragraph of its own deleted");
        // The opposite direction: the document starts wide and the deletion narrows it, so here
        // undo has to widen it and redo to narrow it. Shift+End from 1:1 selects the whole word.
        TDoc d({u"ab", wide.c_str(), u"cd"}, 1, 1);
        const int32_t widened = d.Doc().DocumentWidth;
        d.Doc().OnEndPress(true, false);
        ASSERT_TRUE(d.Doc().DeleteSelection_());
        const int32_t narrow = d.Doc().DocumentWidth;
        ASSERT_LT(narrow, widened);
        d.UndoAll();
        EXPECT_EQ(d.Doc().DocumentWidth, widened);
        d.RedoAll();
        EXPECT_EQ(d.Doc().DocumentWidth, narrow);
    }
}
