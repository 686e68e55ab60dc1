// Applying paragraph styles and converting text styles in the editable document: which items
// split and change, the current styles, the cells of a table in the selection or with selected
// cells, and undo and redo bringing back the exact bytes.
#include "vizivodu/editing/data/VDEVDData.h"

#include "tests/vizivodu/editing/EditTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

using namespace vizivodu;

namespace {

// Text style 2 is a second Unicode style, 3 a Cyrillic 8-bit one; paragraph style 1 a plain
// one, 2 a protected one. The conversion applies the user data as the new style.
struct TStyleDoc : test::TEditFixture {
    // Every paragraph starts with text style 0 and paragraph style 0, and the caret stands before
    // the first character. Styles are only added up to the needed count, since the sheet already
    // brings some of its own.
    explicit TStyleDoc(std::initializer_list<const char16_t *> paragraphs) {
        while (Style.GetTextStyles().GetCount() < 4) {
            Style.GetTextStyles().Add();
        }
        Style.GetTextStyles().GetItem(2).SetUnicode(true);
        TFontInfo &ansi = Style.GetTextStyles().GetItem(3);
        ansi.SetUnicode(false);
        ansi.SetCharset(204);
        while (Style.GetParaStyles().GetCount() < 3) {
            Style.GetParaStyles().Add();
        }
        Style.GetParaStyles().GetItem(2).SetOptions({vdpaoStyleProtect});
        for (const char16_t *p : paragraphs) {
            Doc().AddNL(p, 0, 0);
        }
        Format();
        SetCaret(0, 1);
        // Ignores the item's present style and returns the number passed to the command, so that
        // ApplyStyleConversion_(2, ...) means "make it style 2".
        Doc().FCurStyleConversion = [](TVDEditVDData &, int32_t, int32_t, int32_t userData, bool,
                                       int32_t &newStyleNo) { newStyleNo = userData; };
        // Taken last, as the state that undoing everything has to reach. A test that changes items
        // directly afterwards must take it again, because undo knows nothing of such changes.
        Start = VDFBytes();
    }
    // Text offsets count the gaps between characters from 1, so offsets 2 to 5 in "abcdef" cover
    // "bcd", and 7 is the end of the text.
    void Select(int32_t startItem, int32_t startOffs, int32_t endItem, int32_t endOffs) {
        SetCaret(endItem, endOffs);
        Doc().SetSelectionBounds(startItem, startOffs, endItem, endOffs);
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but runs on.
        ASSERT_TRUE(Doc().SelectionExists(false, false));
    }
    // The items' text styles, "0 2 0".
    std::string TextStyles() {
        std::string out;
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            out += (i > 0 ? " " : "") + std::to_string(Doc().GetItem(i)->StyleNo);
        }
        return out;
    }
    std::string ParaStyles() {
        std::string out;
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            out += (i > 0 ? " " : "") + std::to_string(Doc().GetItem(i)->ParaNo);
        }
        return out;
    }
    // Call it once all edits are done: it keeps the final bytes, undoes every group back to Start
    // and then redoes them all. The document is left in its edited state.
    void ExpectUndoRestores() {
        const std::string end = VDFBytes();
        UndoAll();
        EXPECT_EQ(VDFBytes(), Start) << Dump();
        RedoAll();
        EXPECT_EQ(VDFBytes(), end) << Dump();
    }
    // Open to the tests, which retake it after changing tags, hints or paragraph numbers by hand.
    std::string Start;
};

// Dump shows the item borders as "|", Styles the text style of each resulting item, and Selected
// the text that must still be selected afterwards.
struct TConversionCase {
    const char *Name;
    int32_t StartOffs, EndOffs;
    const char *Dump, *Styles, *Selected;
};

} // namespace

class EditTextStyleSelection : public ::testing::TestWithParam<TConversionCase> {};

TEST_P(EditTextStyleSelection, ExactlyTheSelectedCharactersChange) {
    const TConversionCase &c = GetParam();
    TStyleDoc d({u"abcdef"});
    d.Select(0, c.StartOffs, 0, c.EndOffs);
    d.Doc().ApplyStyleConversion_(2, vdscTextStyle, false);
    EXPECT_EQ(d.Dump(), c.Dump);
    EXPECT_EQ(d.TextStyles(), c.Styles);
    // Splitting moves the selected text into another item, so the selection has to be carried over
    // to the same characters: in the "Middle" case from item 0 to the new item 1.
    EXPECT_EQ(rtl::Utf16ToUtf8(RawUnicodeToString(d.Doc().GetSelTextR(true))), c.Selected);
    // Up to two splits and the restyling still make a single undo group.
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutStyleNo}));
    // The current style follows the selection, so it is the converted style even where unconverted
    // text comes after it.
    EXPECT_EQ(d.Doc().FCurTextStyleNo, 2);
    d.ExpectUndoRestores();
}

// A border inside the text costs one split: "Middle" has two and gives three items, "Head" and
// "Tail" have one and give two, and "Whole" has none and keeps its one item.
INSTANTIATE_TEST_SUITE_P(Cases, EditTextStyleSelection,
                         ::testing::Values(TConversionCase{"Middle", 2, 5, "a|bcd|ef", "0 2 0",
                                                           "bcd"},
                                           TConversionCase{"Head", 1, 3, "ab|cdef", "2 0", "ab"},
                                           TConversionCase{"Tail", 4, 7, "abc|def", "0 2", "def"},
                                           TConversionCase{"Whole", 1, 7, "abcdef", "2", "abcdef"}),
                         [](const auto &info) { return info.param.Name; });

TEST(EditTextStyles, ASelectionAcrossItemsConvertsThemAndJoinsEqualNeighbours) {
    TStyleDoc d({u"abc"});
    d.Select(0, 2, 0, 4);
    // Leaves "a" in style 0 and "bc" in style 2.
    d.Doc().ApplyStyleConversion_(2, vdscTextStyle, false);
    ASSERT_EQ(d.Dump(), "a|bc");
    // Covers "a" and "b", from the start of item 0 to behind the first character of item 1. Only
    // "a" still has to change; once it does, it has the same style as its neighbour and the two
    // join.
    d.Select(0, 1, 1, 2);
    d.Doc().ApplyStyleConversion_(2, vdscTextStyle, false);
    EXPECT_EQ(d.Dump(), "abc");
    EXPECT_EQ(d.TextStyles(), "2");
    // Two conversions were made, so this undoes the joining as well as the first split.
    d.ExpectUndoRestores();
}

// An empty item has no text that could be left in the old style, so it is converted itself and
// needs an undo group. With text in the item, only the style for further typing changes and
// nothing is recorded.
TEST(EditTextStyles, WithoutSelectionOnlyTheCurrentStyleChangesUnlessTheItemIsEmpty) {
    TStyleDoc d({u"abc"});
    d.Doc().ApplyStyleConversion_(2, vdscTextStyle, false);
    EXPECT_EQ(d.TextStyles(), "0");
    EXPECT_EQ(d.Doc().FCurTextStyleNo, 2);
    EXPECT_TRUE(d.UndoTypes().empty());

    TStyleDoc e({u""});
    e.Doc().ApplyStyleConversion_(2, vdscTextStyle, false);
    EXPECT_EQ(e.TextStyles(), "2");
    EXPECT_EQ(e.UndoTypes(), (std::vector<int>{vdutStyleNo}));
    e.ExpectUndoRestores();
}

// The Cyrillic letter and "x" exist in the style's code page, the Chinese character does not and
// becomes "?". Undo must therefore bring back the original text, as it cannot be worked out from
// the converted one.
TEST(EditTextStyles, ToAnEightBitStyleTheTextTakesItsCodePage) {
    TStyleDoc d({u"Жx\u4e2d"});
    d.Select(0, 1, 0, 4);
    d.Doc().ApplyStyleConversion_(3, vdscTextStyle, false);
    EXPECT_EQ(d.Dump(), "Жx?");
    // Text in an 8-bit style is no longer stored as Unicode, so the option must change together
    // with the style.
    EXPECT_FALSE(d.Doc().GetItem(0)->ItemOptions.Contains(vdioUnicode));
    d.ExpectUndoRestores();
}

TEST(EditTextStyles, ClearTagOnStyleAppClearsTheConvertedItemsTag) {
    TStyleDoc d({u"abcdef"});
    d.Doc().GetItem(0)->Tag = u"link";
    // The tag was set without an undo record, so Start is taken again to include it.
    d.Start = d.VDFBytes();
    d.Doc().EditorOptions.Include(vdoClearTagOnStyleApp);
    d.Select(0, 2, 0, 5);
    d.Doc().ApplyStyleConversion_(2, vdscTextStyle, false);
    ASSERT_EQ(d.Dump(), "a|bcd|ef");
    // The head and the tail come from the same item but were not converted, so they keep the tag;
    // only the middle loses it.
    EXPECT_EQ(d.Doc().GetItem(0)->Tag, u"link");
    EXPECT_TRUE(d.Doc().GetItem(1)->Tag.empty());
    EXPECT_EQ(d.Doc().GetItem(2)->Tag, u"link");
    d.ExpectUndoRestores();
}

// The text before and after a converted middle is still the item's own text: it keeps the
// item's hint, so that converting the middle back joins the three again.
TEST(EditTextStyles, TheUnconvertedHeadAndTailKeepTheItemsHint) {
    TStyleDoc d({u"abcdef"});
    d.Doc().GetItem(0)->Hint = u"tip";
    d.Start = d.VDFBytes();
    d.Select(0, 2, 0, 5);
    d.Doc().ApplyStyleConversion_(2, vdscTextStyle, false);
    ASSERT_EQ(d.Dump(), "a|bcd|ef");
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d.Doc().GetItem(i)->Hint.Str(), u"tip") << i;
    }
    // Selects the whole of the middle item, "bcd", whose offsets start at 1 again.
    d.Select(1, 1, 1, 4);
    // Back in style 0, the middle can join its neighbours only if the other properties agree too;
    // a hint lost by the head or the tail would leave three items.
    d.Doc().ApplyStyleConversion_(0, vdscTextStyle, false);
    EXPECT_EQ(d.Dump(), "abcdef");
    EXPECT_EQ(d.Doc().GetItem(0)->Hint.Str(), u"tip");
    d.ExpectUndoRestores();
}

TEST(EditTextStyles, ASplitProtectedStyleConvertsTheWholeItem) {
    TStyleDoc d({u"abcdef"});
    // The protection belongs to the style the item has now, not to the one being applied. Since
    // the item may not be cut, the selection of "bcd" is widened to all six characters.
    d.Style.GetTextStyles().GetItem(0).SetProtection({vdprStyleSplitProtect});
    d.Select(0, 2, 0, 5);
    d.Doc().ApplyStyleConversion_(2, vdscTextStyle, false);
    EXPECT_EQ(d.Dump(), "abcdef");
    EXPECT_EQ(d.TextStyles(), "2");
    d.ExpectUndoRestores();
}

TEST(EditParaStyles, TheCaretsWholeParagraphTakesTheStyleAndAProtectedOneStays) {
    TStyleDoc d({u"abc", u"def", u"ghi", u"jkl"});
    // Style 2 carries the style protection. It is assigned directly, so the document is formatted
    // and Start taken again.
    d.Doc().GetItem(2)->ParaNo = 2;
    d.Format();
    d.Start = d.VDFBytes();
    d.SetCaret(1, 2);
    // The group is opened here by the caller, whereas the text style tests call
    // ApplyStyleConversion_ without one.
    d.Doc().BeginUndoSequence(vdutPara, true);
    d.Doc().ApplyParaStyle(1, vdscParaStyle, false, true);
    // Without a selection, only the paragraph that holds the caret changes.
    EXPECT_EQ(d.ParaStyles(), "0 1 2 0");
    // The selection starts and ends inside a paragraph, yet the first and the last one change as a
    // whole. The protected third paragraph keeps style 2 in the middle of it.
    d.Select(0, 1, 3, 2);
    d.Doc().BeginUndoSequence(vdutPara, true);
    d.Doc().ApplyParaStyle(1, vdscParaStyle, false, true);
    EXPECT_EQ(d.ParaStyles(), "1 1 2 1");
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutPara, vdutPara}));
    d.ExpectUndoRestores();
}

TEST(EditParaStyles, AConversionComputesTheStylePerParagraph) {
    TStyleDoc d({u"abc", u"def"});
    // Unlike the fixture's conversion, this one works from the paragraph's own style, so styles 0
    // and 1 become 1 and 2. A result computed once and used for both paragraphs would show up as
    // two equal numbers.
    d.Doc().FCurStyleConversion = [](TVDEditVDData &, int32_t styleNo, int32_t, int32_t, bool,
                                     int32_t &newStyleNo) { newStyleNo = styleNo + 1; };
    d.Doc().GetItem(1)->ParaNo = 1;
    d.Start = d.VDFBytes();
    d.Select(0, 2, 1, 2);
    d.Doc().BeginUndoSequence(vdutPara, true);
    d.Doc().ApplyParaStyle(0, vdscParaStyleConversion, false, true);
    EXPECT_EQ(d.ParaStyles(), "1 2");
    d.ExpectUndoRestores();
}

namespace {

// The table fixture; the conversion applies the user data.
struct TTableStyleDoc : test::TTableStylesFixture {
    TTableStyleDoc() {
        Doc().FCurStyleConversion = [](TVDEditVDData &, int32_t, int32_t, int32_t userData, bool,
                                       int32_t &newStyleNo) { newStyleNo = userData; };
    }
    // Cells selected as by the keyboard: the table is the document's partially selected item.
    void SelectCells(int32_t row, int32_t col, int32_t rowOffs, int32_t colOffs) {
        // The last two arguments of Select extend the selection from the first cell by rows and
        // columns: 0, 1, 1, 0 selects the cells of column 1 in rows 0 and 1.
        ASSERT_TRUE(Table().StartSelecting(row, col, true));
        Table().Select(row, col, rowOffs, colOffs);
        // Checks that the document knows of the cell selection; otherwise the tests would run
        // their commands without the selected cells they are about.
        ASSERT_EQ(Doc().FPartialSelectedItem, &Table());
    }
    void Select(int32_t startItem, int32_t startOffs, int32_t endItem, int32_t endOffs) {
        SetCaret(endItem, endOffs);
        Doc().SetSelectionBounds(startItem, startOffs, endItem, endOffs);
    }
    // "text style/paragraph style" of the outer items and of the cells row by row, T and P
    // for the fixture's own: "0/0 | 0/0 T/0 , 0/0 0/P | 0/0".
    std::string Styles() {
        // Compares with the fixture's own style numbers and prints a letter for them, so the
        // expected strings do not depend on where those styles stand in the sheet.
        auto of = [this](TCustomVDItemInfo &item) {
            return (item.StyleNo == TextStyle ? "T" : std::to_string(item.StyleNo)) + "/" +
                   (item.ParaNo == ParaStyle ? "P" : std::to_string(item.ParaNo));
        };
        // Relies on the layout of text, table, text as items 0, 1 and 2, and on two rows of two
        // columns. Only the first item of a cell is read, so a cell split into several would not
        // show here.
        std::string out = of(*Doc().GetItem(0)) + " |";
        for (int32_t r = 0; r < 2; ++r) {
            for (int32_t c = 0; c < 2; ++c) {
                out += " " + of(*Table().GetCells(r, c)->GetItem(0));
            }
            out += r == 0 ? " ," : " |";
        }
        return out + " " + of(*Doc().GetItem(2));
    }
    // The editing's own reformatting gave the draw items of a full formatting.
    void ExpectFormattedAsWhole() {
        // The draw items and the height must be read before Format, which replaces them with the
        // result of a full formatting.
        const std::string partial = test::DumpDrawItems(Doc());
        const int32_t height = Doc().DocumentHeight;
        Format();
        EXPECT_EQ(test::DumpDrawItems(Doc()), partial);
        EXPECT_EQ(Doc().DocumentHeight, height);
    }
    void ExpectUndoRestores() {
        const std::string end = VDFBytes();
        // The second round undoes what the first redo has put back, so records that only work once
        // are found too.
        for (int round = 0; round < 2; ++round) {
            UndoAll();
            EXPECT_EQ(VDFBytes(), Start) << Dump();
            RedoAll();
            EXPECT_EQ(VDFBytes(), end) << Dump();
        }
    }
};

struct TCellCommandCase {
    const char *Name;
    bool Para;
    const char *Styles;
};

} // namespace

class EditStylesOfSelectedCells : public ::testing::TestWithParam<TCellCommandCase> {};

// A column of cells selected: the command reaches those cells only, as one undo group.
TEST_P(EditStylesOfSelectedCells, ReachOnlyTheSelectedCellsAsOneGroup) {
    const TCellCommandCase &c = GetParam();
    TTableStyleDoc d;
    // Selects the right column, the cells "01" and "11".
    d.SelectCells(0, 1, 1, 0);
    if (c.Para) {
        // A paragraph command needs its group opened first; the text style command is called
        // without one.
        d.Doc().BeginUndoSequence(vdutPara, true);
        d.Doc().ApplyParaStyle(d.ParaStyle, vdscParaStyle, true, true);
    } else {
        d.Doc().ApplyStyleConversion_(d.TextStyle, vdscTextStyle, true);
    }
    EXPECT_EQ(d.Styles(), c.Styles);
    // The cells must keep their texts and their places, as only styles were to change.
    EXPECT_EQ(test::DumpGrid(d.Table()), "00|01 / 10|11");
    // Two cells were changed, but they share one group of the command's own type.
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{c.Para ? vdutPara : vdutStyleNo}));
    d.ExpectFormattedAsWhole();
    d.ExpectUndoRestores();
}

// Only the second cell of each row changes: its text style for one command, its paragraph style
// for the other. The outer items keep 0/0.
INSTANTIATE_TEST_SUITE_P(
    Commands, EditStylesOfSelectedCells,
    ::testing::Values(TCellCommandCase{"TextStyle", false, "0/0 | 0/0 T/0 , 0/0 T/0 | 0/0"},
                      TCellCommandCase{"ParaStyle", true, "0/0 | 0/0 0/P , 0/0 0/P | 0/0"}),
    [](const ::testing::TestParamInfo<TCellCommandCase> &info) { return info.param.Name; });

struct TTableInSelectionCase {
    const char *Name;
    bool Para;
    // Where the selection starts; its end is the same in all cases.
    int32_t StartItem, StartOffs;
    bool Recursive;
    const char *Styles;
};

class EditStylesOverATable : public ::testing::TestWithParam<TTableInSelectionCase> {};

// A selection that holds the table reaches every cell with Recursive; one that only touches
// the table's end, or a command without Recursive, leaves the cells alone.
TEST_P(EditStylesOverATable, ReachEveryCellOnlyRecursivelyAndInsideTheSelection) {
    const TTableInSelectionCase &c = GetParam();
    TTableStyleDoc d;
    // Ends behind the last letter of "after". The text cases start at an item's edge as well, so
    // no item is split and Styles still finds the table between items 0 and 2.
    d.Select(c.StartItem, c.StartOffs, 2, 6);
    if (c.Para) {
        d.Doc().BeginUndoSequence(vdutPara, true);
        d.Doc().ApplyParaStyle(d.ParaStyle, vdscParaStyle, c.Recursive, true);
    } else {
        d.Doc().ApplyStyleConversion_(d.TextStyle, vdscTextStyle, c.Recursive);
    }
    EXPECT_EQ(d.Styles(), c.Styles);
    // One group even when the command goes through all four cells as well as the outer text.
    EXPECT_EQ(d.UndoTypes().size(), 1u);
    d.ExpectFormattedAsWhole();
    d.ExpectUndoRestores();
}

// Offset 1 of item 1 is behind the table, so the cases that start there hold none of it: the cells
// stay as they are even with Recursive set, and only "after" changes. The paragraph cases may
// start inside "before", at offset 2, since a paragraph is restyled as a whole.
INSTANTIATE_TEST_SUITE_P(
    Selections, EditStylesOverATable,
    ::testing::Values(
        TTableInSelectionCase{"TextRecursive", false, 0, 1, true, "T/0 | T/0 T/0 , T/0 T/0 | T/0"},
        TTableInSelectionCase{"TextNotRecursive", false, 0, 1, false,
                              "T/0 | 0/0 0/0 , 0/0 0/0 | T/0"},
        TTableInSelectionCase{"TextFromTheTablesEnd", false, 1, 1, true,
                              "0/0 | 0/0 0/0 , 0/0 0/0 | T/0"},
        TTableInSelectionCase{"ParaRecursive", true, 0, 2, true, "0/P | 0/P 0/P , 0/P 0/P | 0/P"},
        TTableInSelectionCase{"ParaNotRecursive", true, 0, 2, false,
                              "0/P | 0/0 0/0 , 0/0 0/0 | 0/P"},
        TTableInSelectionCase{"ParaFromTheTablesEnd", true, 1, 1, true,
                              "0/0 | 0/0 0/0 , 0/0 0/0 | 0/P"}),
    [](const ::testing::TestParamInfo<TTableInSelectionCase> &info) { return info.param.Name; });

namespace {

// "before" and "after" in a numbered list (style 0, two decimal levels) around the table; the
// undo lists are empty and Start holds the bytes.
struct TListsAroundATable : TTableStyleDoc {
    TListsAroundATable() {
        TVDListInfo &list = Style.GetListStyles().Add();
        // Two levels are needed by the "Level" case, which moves markers from level 0 to level 1.
        list.GetLevels().Add().SetListType(vdlstDecimal);
        list.GetLevels().Add().SetListType(vdlstDecimal);
        Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        // The first marker was inserted in front of "before" and moved everything on by one, so
        // "after" is now item 3.
        SetCaret(3, 1);
        Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        Doc().UndoList->Clear();
        Start = VDFBytes();
    }
    // The marker before "before" puts the table at index 2. The cast is unchecked, so it depends
    // on that position.
    TVDTableItemInfo &TheTable() { return static_cast<TVDTableItemInfo &>(*Doc().GetItem(2)); }
    // Selects the column's cells in both rows. As in the other helpers, a failed ASSERT ends only
    // this function.
    void SelectColumn(int32_t col) {
        ASSERT_TRUE(TheTable().StartSelecting(0, col, true));
        TheTable().Select(0, col, 1, 0);
        ASSERT_EQ(Doc().FPartialSelectedItem, &TheTable());
    }
    // The markers as "level:number" in the order of the document's marker list, which must be
    // the order in which they stand in the document, cells row by row.
    std::string Numbers() {
        // Collected by walking the document itself, independently of the marker list, so that the
        // two orders can be compared.
        std::vector<TVDMarkerItemInfo *> inDocument;
        // Takes the markers that stand directly in one cell; it does not go into tables inside
        // that cell.
        auto collect = [&](TCustomVDData &data) {
            for (int32_t i = 0; i < data.ItemCount(); ++i) {
                if (auto *m = dynamic_cast<TVDMarkerItemInfo *>(data.GetItem(i))) {
                    inDocument.push_back(m);
                }
            }
        };
        for (int32_t i = 0; i < Doc().ItemCount(); ++i) {
            if (auto *t = dynamic_cast<TVDTableItemInfo *>(Doc().GetItem(i))) {
                for (int32_t r = 0; r < t->GetRowCount(); ++r) {
                    for (int32_t c = 0; c < t->GetColCount(); ++c) {
                        collect(*t->GetCells(r, c)->GetVDData());
                    }
                }
            } else if (auto *m = dynamic_cast<TVDMarkerItemInfo *>(Doc().GetItem(i))) {
                inDocument.push_back(m);
            }
        }
        std::string out;
        TVDMarkerList *list = Doc().GetMarkers(false);
        // A document without markers may have no list at all, which counts as zero.
        const int32_t count = list ? list->Count() : 0;
        EXPECT_EQ(static_cast<size_t>(count), inDocument.size());
        for (int32_t i = 0; i < count; ++i) {
            const TVDMarkerItemInfo &m = *list->Get(i);
            // Compares the objects themselves, as two markers can have the same level and number.
            EXPECT_EQ(&m, inDocument[static_cast<size_t>(i)]) << "marker " << i << " out of order";
            out += (i > 0 ? " " : "") + std::to_string(m.Level) + ":" + std::to_string(m.Counter);
        }
        return out;
    }
};

// Numbers is the text expected from TListsAroundATable::Numbers after the command.
struct TCellListCase {
    const char *Name;
    bool CellsInListFirst; // the column's cells are put in the list before the command
    TVDListRequest Request;
    const char *Numbers;
};

} // namespace

class EditListsOfSelectedCells : public ::testing::TestWithParam<TCellListCase> {};

// A list command with a column of cells selected reaches those cells as one vdutList group;
// their markers are numbered where the cells stand, between "before" and "after".
TEST_P(EditListsOfSelectedCells, NumberTheCellsInDocumentOrderAsOneGroup) {
    const TCellListCase &c = GetParam();
    TListsAroundATable d;
    ASSERT_EQ(d.Numbers(), "0:1 0:2");
    if (c.CellsInListFirst) {
        d.SelectColumn(0);
        // The cells come between "before" and "after", so they take the numbers 2 and 3 and
        // "after" moves on from 2 to 4.
        d.Doc().ApplyListStyle(0, 0, 1, false, false, vdplopChange);
        ASSERT_EQ(d.Numbers(), "0:1 0:2 0:3 0:4");
        // Putting the cells in the list is only preparation: its undo group is dropped and Start
        // taken again, so that undoing stops at the numbered cells.
        d.Doc().UndoList->Clear();
        d.Start = d.VDFBytes();
    }
    d.SelectColumn(0);
    d.Doc().ApplyListStyle(c.Request);
    EXPECT_EQ(d.Numbers(), c.Numbers);
    // The cells of the unselected column must keep their plain text.
    EXPECT_EQ(test::CellText(*d.TheTable().GetCells(0, 1)), "01");
    EXPECT_EQ(test::CellText(*d.TheTable().GetCells(1, 1)), "11");
    EXPECT_EQ(d.UndoTypes(), (std::vector<int>{vdutList}));
    d.ExpectFormattedAsWhole();
    const std::string end = d.VDFBytes();
    for (int round = 0; round < 2; ++round) {
        d.UndoAll();
        EXPECT_EQ(d.VDFBytes(), d.Start) << d.Dump();
        // The numbers are checked besides the bytes, which also shows that the marker list is in
        // document order again after undo.
        EXPECT_EQ(d.Numbers(), c.CellsInListFirst ? "0:1 0:2 0:3 0:4" : "0:1 0:2");
        // Undo and redo reformat the document too, so their result is held against a full
        // formatting each time.
        d.ExpectFormattedAsWhole();
        d.RedoAll();
        EXPECT_EQ(d.VDFBytes(), end) << d.Dump();
        EXPECT_EQ(d.Numbers(), c.Numbers);
        d.ExpectFormattedAsWhole();
    }
}

// With "ApplyRestarting" the first cell gets 5, the second continues with 6 and "after" with 7;
// restarting at both cells would give 5 twice. In the "Level" case the cells count 1 and 2 on
// level 1, and "after" continues level 0 with 2, because markers of a deeper level do not advance
// it. "Remove" takes the cells out, and "after" goes from 4 back to 2.
INSTANTIATE_TEST_SUITE_P(
    Commands, EditListsOfSelectedCells,
    ::testing::Values(
        TCellListCase{"Apply", false, {0, 0, 1, false, vdplopChange}, "0:1 0:2 0:3 0:4"},
        // Numbering restarts at the first selected paragraph only.
        TCellListCase{"ApplyRestarting", false, {0, 0, 5, true, vdplopChange}, "0:1 0:5 0:6 0:7"},
        TCellListCase{"Remove", true, {-1, -1, -1, false, vdplopRemove}, "0:1 0:2"},
        TCellListCase{"Level", true, {-1, 1, -1, false, vdplopLevel}, "0:1 1:1 1:2 0:2"}),
    [](const ::testing::TestParamInfo<TCellListCase> &info) { return info.param.Name; });
