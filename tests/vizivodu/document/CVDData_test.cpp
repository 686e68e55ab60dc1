// The document: paragraph rules of the Add family, text encodings, deleting, checkpoints,
// effective styles, deleting unused styles, merging text items, list markers, enumeration and
// positions.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <random>

using namespace vizivodu;
using vizivodu::test::Dump;
using vizivodu::test::TTestDocument;

namespace {

// Drives a document through its calls and compares the result with a compact dump, item fields,
// style tables or marker counters. Tests share a style sheet and a document pointing to it, both
// new for each test; some add further documents on the same sheet to compare, merge or drain. Most
// build items with the Add calls first, because later calls address items by their number. Small
// helper classes add a nested document and a progress log where the plain document is not enough.
class Document : public ::testing::Test {
protected:
    // The sheet is built first and the document keeps its address, which depends on the order in
    // which the two members are declared.
    Document() : Style(nullptr), Doc(&Style) {}

    // A text style that keeps 8-bit text in the Cyrillic charset (code page 1251).
    int32_t AddCyrillicStyle() {
        // The new style goes to the end of the sheet, and its index is what the tests pass as the
        // style number of an item.
        TFontInfo &style = Style.GetTextStyles().Add();
        style.SetUnicode(false);
        style.SetCharset(204);
        return style.GetIndex();
    }

    // Must stay above the document: it is then constructed before it and destroyed after it.
    TVDStyle Style;
    TTestDocument Doc;
};

} // namespace

// How to read a dump: P starts a paragraph, B starts a line inside one, L continues the line; then
// comes the paragraph number, and after the colon the text, or # and the style number of a
// non-text item. "P1:b" is text b opening a paragraph of style 1, and "#-1" is a break.
TEST_F(Document, AddNLFollowsTheParagraphRules) {
    Doc.AddNL(u"", 0, 0);
    EXPECT_EQ(Dump(Doc), "P0:");
    Doc.AddNL(u"a", 0, -1); // continues the line and takes its paragraph number
    Doc.AddNL(u"b", 0, 1);  // a paragraph number starts a paragraph
    EXPECT_EQ(Dump(Doc), "P0: | L0:a | P1:b");
    Doc.AddBreak();
    Doc.AddNL(u"c", 0, -1); // after a full-width item: a new paragraph, number 0
    EXPECT_EQ(Dump(Doc), "P0: | L0:a | P1:b | P0:#-1 | P0:c");

    // There is no line to continue in an empty document, so the -1 cannot be kept as a paragraph
    // number and becomes 0.
    TTestDocument empty(&Style);
    empty.AddNL(u"x", 0, -1); // the first item starts a paragraph with number 0
    EXPECT_EQ(Dump(empty), "P0:x");
}

TEST_F(Document, WithoutParagraphModeItemsStartLines) {
    // With the mode off, a paragraph number still sets the paragraph style, but the item opens a
    // line (B) of the current paragraph instead of a new paragraph.
    Doc.SetAddParagraphMode(false);
    Doc.AddNL(u"first", 0, 2); // the first item never gets a line break
    Doc.AddNL(u"second", 0, 2);
    EXPECT_EQ(Dump(Doc), "P2:first | B2:second");
    Doc.AddBreak(); // full-width items always start a paragraph
    EXPECT_EQ(Dump(Doc), "P2:first | B2:second | P0:#-1");
}

TEST_F(Document, NegativeStyleNumbersMeanTheParagraphDefault) {
    // Any negative style is stored as the one paragraph-default value, here from -5. The real
    // style is worked out on reading, so a later change of the paragraph's default still reaches
    // the item.
    Doc.AddNL(u"x", -5, 0);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, StyleNoParaDefault);
    EXPECT_EQ(Doc.GetItemStyle(0), 0);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, StyleNoParaDefault); // not corrected in place
}

TEST_F(Document, TabsBecomeSpaces) {
    Doc.AddNL(u"a\tb", 0, 0);
    EXPECT_EQ(Doc.GetItemText(0), u"ab"); // SpacesInTab 0: removed
    Style.SetSpacesInTab(3);
    Doc.AddNL(u"a\tb", 0, 0);
    EXPECT_EQ(Doc.GetItemText(1), u"a   b");
    // The same expansion on 8-bit text: the letter is the byte FF in code page 1251, and three
    // spaces must be inserted between the two bytes.
    const int32_t ansi = AddCyrillicStyle();
    Doc.AddNL(u"я\tя", ansi, 0);
    EXPECT_EQ(Doc.GetItemTextA(2), "\xFF   \xFF");

    // Without a style sheet there is no SpacesInTab to ask, and a tab becomes eight spaces. The
    // last call shows the same for UTF-16 bytes, where each space takes two of them.
    TTestDocument withoutStyle(nullptr);
    withoutStyle.AddNLR("a\tb", 0, 0);
    EXPECT_EQ(withoutStyle.GetItemTextR(0), "a        b");
    EXPECT_EQ(withoutStyle.ReplaceTabs(StringToRawUnicode(u"\t"), 0, true),
              StringToRawUnicode(u"        "));
}

TEST_F(Document, AfterAMarkerAParagraphNumberStartsANewParagraph) {
    // Paragraph number 3 would start a paragraph, leaving the marker without any text. An empty
    // item is therefore put on the marker's line first, so one call adds two items after the
    // marker.
    Doc.SetListMarkerInfo(-1, -1, 0, 1, 3, false);
    Doc.AddNL(u"text", 0, 3);
    EXPECT_EQ(Dump(Doc), "P3:#-11 | L3: | P3:text");
    TTestDocument other(&Style);
    other.SetListMarkerInfo(-1, -1, 0, 1, 0, false);
    // With -1 the text joins the marker's line, so no empty item is needed.
    other.AddNL(u"text", 0, -1);
    EXPECT_EQ(Dump(other), "P0:#-11 | L0:text");
}

TEST_F(Document, CyrillicTextIsStoredInItsStylesCodePage) {
    const int32_t ansi = AddCyrillicStyle();
    // Text enters as UTF-16 and is stored as one byte per character of code page 1251; the euro
    // sign is 88 there. Reading as UTF-16 must restore the original, which works as long as the
    // code page has every character.
    Doc.AddNL(u"Отчет €", ansi, 0);
    EXPECT_FALSE(Doc.GetItem(0)->ItemOptions.Contains(vdioUnicode));
    EXPECT_EQ(Doc.GetItemTextR(0), "\xCE\xF2\xF7\xE5\xF2 \x88");
    EXPECT_EQ(Doc.GetItemCodePage(0), 1251u);
    EXPECT_EQ(Doc.GetItemTextW(0), u"Отчет €");
    // Each character that the code page lacks becomes one question mark, so two characters give
    // two, and the original text cannot be read back.
    Doc.AddNL(u"日本", ansi, 0); // characters 1251 lacks
    EXPECT_EQ(Doc.GetItemTextR(1), "??");
    Doc.AddNL(u"Отчет", 0, 0); // a Unicode style keeps UTF-16
    EXPECT_TRUE(Doc.GetItem(2)->ItemOptions.Contains(vdioUnicode));
    EXPECT_EQ(Doc.GetItemTextA(2), "\xCE\xF2\xF7\xE5\xF2");
    // The two bytes are converted to UTF-16 on entry, since the style is a Unicode one; keeping
    // them raw would make them read as a single unrelated character.
    Doc.AddNLATag("\xC4\xE0", 0, 0, u"tag"); // 8-bit text into a Unicode style
    EXPECT_EQ(Doc.GetItemTextW(3), u"Да");
    EXPECT_EQ(Doc.GetItemTag(3), u"tag");
    EXPECT_EQ(Doc.GetStyleCodePage(0), 0u); // default charset: the sheet's DefCodePage
}

TEST_F(Document, FormattedTextAndTabItems) {
    Doc.AddFmt(u"%d из %s", {5, u"10"}, 0, 0);
    EXPECT_EQ(Doc.GetItemText(0), u"5 из 10");
    EXPECT_THROW(Doc.AddFmt(u"%d", {u"x"}, 0, 0), rtl::EConvertError);
    // The tab's own style number marks its kind (-12), so the text style 2 used to draw it is kept
    // apart as the associated style, and the actual text style is taken from there.
    Doc.AddTab(2, -1);
    EXPECT_EQ(Dump(Doc), "P0:5 из 10 | L0:#-12");
    EXPECT_EQ(Doc.GetItem(1)->GetAssociatedTextStyleNo(), 2);
    EXPECT_EQ(Doc.GetActualTextStyle(*Doc.GetItem(1)), 2);
}

// GetItemTextEx gives every item kind's text as GetItemTextW does, whatever code page is asked:
// the code page must not re-encode a text item nor a non-text item's name.
TEST_F(Document, GetItemTextExAnswersEveryItemKindAsGetItemTextW) {
    // Text in the symbol charset has no code page to convert from. Its bytes are moved to U+F000
    // and up, so 41 becomes U+F041 and B7 becomes U+F0B7.
    TFontInfo &symbol = Style.GetTextStyles().Add();
    symbol.SetUnicode(false);
    symbol.SetCharset(2); // SYMBOL_CHARSET
    const int32_t symbolStyle = symbol.GetIndex();
    const int32_t ansi = AddCyrillicStyle();
    gfx::TImageList images(nullptr);
    // One item kind: how to add it and the text expected from it, whichever code page is asked
    // for. Breaks and tabs have no text and must give an empty string.
    struct Case {
        const char *kind;
        std::function<void()> add;
        std::u16string text;
    };
    const Case cases[] = {
        {"Unicode text", [&] { Doc.AddNL(u"Отчет €", 0, 0); }, u"Отчет €"},
        {"8-bit text", [&] { Doc.AddNLR("\xCE\xF2\xF7\xE5\xF2", ansi, 0); }, u"Отчет"},
        {"symbol text", [&] { Doc.AddNLR("A\xB7", symbolStyle, 0); }, u"\uF041\uF0B7"},
        {"picture",
         [&] {
             Doc.AddPictureEx("\xC4\xE0", std::make_unique<gfx::TBitmap>(2, 2), 0, vdvaBaseline);
         },
         u"Да"},
        {"hot picture",
         [&] { Doc.AddHotPicture("hot", std::make_unique<gfx::TBitmap>(2, 2), 0, vdvaBaseline); },
         u"hot"},
        {"bullet", [&] { Doc.AddBulletEx("\xC4\xE0", 0, &images, 0); }, u"Да"},
        {"hotspot", [&] { Doc.AddHotspotEx("spot", 0, 0, &images, 0); }, u"spot"},
        {"break", [&] { Doc.AddBreak(); }, u""},
        {"tab", [&] { Doc.AddTab(ansi, 0); }, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        c.add();
        // All the cases add to the same document, so the item under test is the last one.
        const int32_t itemNo = Doc.ItemCount() - 1;
        for (const TVDCodePage codePage : {0u, 866u, 1251u, 1252u, 65001u}) {
            EXPECT_EQ(Doc.GetItemTextEx(itemNo, codePage), c.text) << "code page " << codePage;
        }
        EXPECT_EQ(Doc.GetItemTextEx(itemNo, 1252), Doc.GetItemTextW(itemNo));
    }
}

TEST_F(Document, OffsetsAndLengths) {
    // Text offsets start at 1 and end one past the last character: the empty text gives 1 and 1,
    // and "abc" gives 1 and 3 + 1 = 4. A non-text item has just 0 before it and 1 after it.
    Doc.AddNL(u"", 0, 0);
    Doc.AddNL(u"abc", 0, 0);
    Doc.AddBreakEx(300, vdbsLine, gfx::clNone);
    EXPECT_EQ(Doc.GetOffsBeforeItem(0), 1);
    EXPECT_EQ(Doc.GetOffsAfterItem(0), 1);
    EXPECT_EQ(Doc.GetOffsAfterItem(1), 4);
    EXPECT_EQ(Doc.ItemLength(1), 3);
    EXPECT_EQ(Doc.GetOffsBeforeItem(2), 0);
    EXPECT_EQ(Doc.GetOffsAfterItem(2), 1);
    EXPECT_EQ(static_cast<TVDBreakItemInfo *>(Doc.GetItem(2))->LineWidth, 300);
    EXPECT_THROW(Doc.ItemLength(3), rtl::EListError);
}

TEST_F(Document, DeletingCutsTheCountAtTheEnd) {
    for (int i = 0; i < 7; ++i) {
        Doc.AddNL(rtl::IntToStr(i), 0, 0);
    }
    // Starting at the item count deletes nothing and is no error. In the next call only items 5
    // and 6 exist from the start given, so the 100 is cut to 2.
    Doc.DeleteItems(7, 1);
    EXPECT_EQ(Doc.ItemCount(), 7);
    Doc.DeleteItems(5, 100);
    EXPECT_EQ(Doc.ItemCount(), 5);
    EXPECT_EQ(Doc.GetItemText(4), u"4");
    Doc.DeleteSection(u"nowhere");
    EXPECT_EQ(Doc.ItemCount(), 5);
    Doc.Clear();
    EXPECT_EQ(Doc.ItemCount(), 0);
}

TEST_F(Document, SectionsRunToTheNextNamedCheckpoint) {
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNamedCheckpointExTag(u"s", false, {});
    Doc.AddNL(u"b", 0, 0);
    Doc.AddNamedCheckpointExTag(u"", false, {});
    Doc.AddNL(u"c", 0, 0);
    Doc.AddNamedCheckpointExTag(u"t", false, {});
    Doc.AddNL(u"d", 0, 0);
    // The section starts at item b, which carries s, and ends before d, which carries t. The
    // unnamed checkpoint on c does not end it, so b and c go and only the checkpoint t is left.
    Doc.DeleteSection(u"s");
    EXPECT_EQ(Dump(Doc), "P0:a | P0:d");
    EXPECT_EQ(Doc.CPCount, 1);
}

TEST_F(Document, PendingCheckpointsGoToTheNextItem) {
    // A checkpoint added before its item exists waits in NotAddedCP. Only one can wait, so the
    // second call is dropped and returns the number of the first. While it waits, its item number
    // is -1.
    EXPECT_EQ(Doc.AddNamedCheckpointExTag(u"first", true, u"t1"), 0);
    EXPECT_EQ(Doc.AddNamedCheckpointExTag(u"second", false, u"t2"), 0); // dropped
    EXPECT_EQ(Doc.GetCheckpointByNo(0), Doc.NotAddedCP);
    EXPECT_EQ(Doc.GetCheckpointItemNo(Doc.NotAddedCP), -1);
    Doc.AddNL(u"a", 0, 0);
    TCheckpointData cp = Doc.GetItemCheckpoint(0);
    ASSERT_TRUE(cp);
    EXPECT_EQ(cp->Name, u"first");
    EXPECT_EQ(Doc.GetCheckpointNo(cp), 0);
    // A waiting checkpoint already counts: it is the last in number and follows the checkpoint of
    // the last item, though no item has it yet.
    Doc.AddNamedCheckpointExTag(u"pending", false, {});
    EXPECT_EQ(Doc.GetNextCheckpoint(cp), Doc.NotAddedCP);
    EXPECT_EQ(Doc.GetNextCheckpoint(Doc.NotAddedCP), nullptr);
    EXPECT_EQ(Doc.GetPrevCheckpoint(Doc.NotAddedCP), cp);
    EXPECT_EQ(Doc.GetCheckpointByNo(Doc.CPCount - 1), Doc.NotAddedCP);
    // With two checkpoints the valid numbers are 0 and 1, so asking for 2 fails, and the message
    // ends with the refused number.
    try {
        Doc.GetCheckpointByNo(Doc.CPCount);
        FAIL();
    } catch (const EViziVoduError &e) {
        EXPECT_EQ(e.Message(), u"Invalid checkpoint index - 2");
    }
    EXPECT_THROW(Doc.GetNextCheckpoint(nullptr), EViziVoduError);
    EXPECT_EQ(Doc.FindCheckpointByName(u"pending"), Doc.NotAddedCP);
    EXPECT_EQ(Doc.FindCheckpointByTag(u"t1"), cp);
}

TEST_F(Document, CheckpointsStayInItemOrder) {
    for (int i = 0; i < 5; ++i) {
        Doc.AddNL(u"x", 0, 0);
    }
    // Created in the order 3, 1, 4, 2 on purpose: the chain has to be sorted by item, not by time
    // of creation, for walking it to give c1 to c4.
    Doc.CreateItemCheckpoint(3, u"", false, u"c3");
    Doc.CreateItemCheckpoint(1, u"", false, u"c1");
    Doc.CreateItemCheckpoint(4, u"", false, u"c4");
    Doc.CreateItemCheckpoint(2, u"", false, u"c2");
    std::u16string order;
    for (TCheckpointData cp = Doc.GetFirstCheckpoint(); cp; cp = Doc.GetNextCheckpoint(cp)) {
        order += cp->Name;
    }
    EXPECT_EQ(order, u"c1c2c3c4");
    // An item holds at most one checkpoint, so a second one on item 2 is refused instead of
    // replacing the first.
    EXPECT_THROW(Doc.CreateItemCheckpoint(2, u"", false, u"again"), EViziVoduError);
    EXPECT_TRUE(Doc.RemoveCheckpoint(2));
    EXPECT_FALSE(Doc.RemoveCheckpoint(2));
    EXPECT_EQ(Doc.CPCount, 3);
    // Item 4 has a checkpoint itself, but the search looks strictly before it and finds c3 on item
    // 3.
    EXPECT_EQ(Doc.FindCheckpointBeforeItem(4)->Name, u"c3");
    // Item 0 had no checkpoint, so setting the information creates one, and it becomes the first
    // in the chain.
    Doc.SetCheckpointInfo(0, u"tag", u"c0", true);
    EXPECT_EQ(Doc.GetFirstCheckpoint()->Name, u"c0");
    // A checkpoint belongs to one document, and another document must refuse it instead of
    // returning a number that means nothing there.
    TCheckpointData foreign = Doc.GetItemCheckpoint(1);
    TTestDocument other(&Style);
    EXPECT_THROW(other.GetCheckpointNo(foreign), EViziVoduError);
}

TEST_F(Document, PageBreaksAndClearing) {
    Doc.SetListMarkerInfo(-1, -1, 0, 1, 0, false);
    Doc.AddNL(u"item", 0, -1);
    Doc.SetPageBreaksBeforeItems(1, true); // goes to the marker
    EXPECT_TRUE(Doc.GetPageBreaksBeforeItems(0));
    EXPECT_FALSE(Doc.GetPageBreaksBeforeItems(1));
    try {
        // The document has two items, so index 5 is out of range and is reported with the
        // library's own error and message.
        Doc.GetClearLeft(5);
        FAIL();
    } catch (const EViziVoduError &e) {
        EXPECT_EQ(e.Message(), u"Item index is out of bounds");
    }
    Doc.SetClearLeft(1, true); // the item continues a line: nothing
    EXPECT_FALSE(Doc.GetClearLeft(1));
}

TEST_F(Document, TypedPropertiesCheckTheClass) {
    // The size matters below: the setter returns true when the picture's size differs from the old
    // one. 100 by 50 over 100 by 50 gives false, while one more pixel of height gives true.
    auto bitmap = std::make_unique<gfx::TBitmap>(100, 50);
    Doc.AddPictureEx("logo", std::move(bitmap), 1, vdvaRight);
    Doc.AddNL(u"x", 0, 0);
    TVDAnsiString name;
    gfx::TGraphic *gr = nullptr;
    TVDVAlign vAlign = vdvaBaseline;
    TVDTag tag;
    Doc.GetPictureInfo(0, name, gr, vAlign, tag);
    EXPECT_EQ(name, "logo");
    EXPECT_EQ(gr->GetWidth(), 100);
    EXPECT_EQ(vAlign, vdvaRight);
    // Item 1 is text, so the picture getter must throw instead of treating it as a picture.
    try {
        Doc.GetPictureInfo(1, name, gr, vAlign, tag);
        FAIL();
    } catch (const EViziVoduError &e) {
        EXPECT_EQ(e.Message(), u"Can't get or set this kind of information for this item");
    }
    EXPECT_FALSE(
        Doc.SetPictureInfo(0, "logo", std::make_unique<gfx::TBitmap>(100, 50), vdvaRight, {}));
    EXPECT_TRUE(
        Doc.SetPictureInfo(0, "logo", std::make_unique<gfx::TBitmap>(100, 51), vdvaRight, {}));
    EXPECT_EQ(Doc.GetItemVAlign(0), vdvaRight);
    EXPECT_THROW(Doc.GetItemVAlign(1), EViziVoduError);
}

TEST_F(Document, FirstTextStyleSkipsTaggedItems) {
    Doc.AddNL(u"a", 3, 0);
    // Builds a tag of one letter. With the argument true the tagged item is passed over, and as no
    // other text is left the answer falls back to style 0.
    Doc.GetItem(0)->Tag = rtl::UnicodeString(1, u't');
    EXPECT_EQ(Doc.GetFirstTextStyleNo(false), 3);
    EXPECT_EQ(Doc.GetFirstTextStyleNo(true), 0);
    EXPECT_EQ(Doc.GetFirstParaStyleNo(), 0);
}

TEST_F(Document, DeletingUnusedStylesRenumbersItemsAndReferences) {
    // Items use text style 3 only; 3 is based on 1, and its next style points past the end.
    TFontInfos &texts = Style.GetTextStyles();
    // Standard styles are not removed even when unused, so the mark is cleared on every style to
    // let usage alone decide.
    for (int32_t i = 0; i < texts.GetCount(); ++i) {
        texts.GetItem(i).SetStandard(false);
    }
    // A style also counts as used when a used style is based on it: the item uses 3, which keeps
    // 1. A next style is a weaker reference, and one pointing past the end becomes -1.
    texts.GetItem(3).SetBaseStyleNo(1);
    texts.GetItem(3).SetNextStyleNo(42);
    TParaInfos &paras = Style.GetParaStyles();
    paras.GetItem(0).SetStandard(false);
    paras.GetItem(1).SetStandard(false);
    paras.Add().SetStandard(false);
    // Keeps text style 5 although no item uses it, because the paragraph style that names it is in
    // use.
    paras.GetItem(2).SetDefStyleNo(5);
    Doc.AddNL(u"x", 3, 2);
    // The arguments stand for text, paragraph and list styles. Kept styles close up in order: text
    // 1, 3, 5 become 0, 1, 2, and paragraph 2 becomes 0. Item numbers, base styles and default
    // styles must all follow, or they would name other styles.
    Doc.DeleteUnusedStyles(true, true, true);
    // Text styles 1, 3 and 5 (the used paragraph's default) are kept: 0, 1, 2 now.
    EXPECT_EQ(texts.GetCount(), 3);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 1);
    EXPECT_EQ(texts.GetItem(1).GetBaseStyleNo(), 0);
    EXPECT_EQ(texts.GetItem(1).GetNextStyleNo(), -1);
    EXPECT_EQ(paras.GetCount(), 1);
    EXPECT_EQ(Doc.GetItem(0)->ParaNo, 0);
    EXPECT_EQ(paras.GetItem(0).GetDefStyleNo(), 2);
}

TEST_F(Document, MergingTextItems) {
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNL(u"b", 0, -1);
    Doc.AddNL(u"c", 0, -1);
    Doc.AddNL(u"", 0, -1);
    Doc.AddPictureEx("p", std::make_unique<gfx::TBitmap>(2, 2), -1, vdvaBaseline);
    Doc.AddNL(u"d", 0, -1);
    Doc.GetItem(5)->Tag = u"other";
    Doc.AddNL(u"e", 0, 0); // a new paragraph
    // The first three texts and the empty one join into "abc". The picture stops the run, so d
    // stays apart, and e stays apart because it opens a paragraph.
    Doc.MassSimpleConcateAll();
    EXPECT_EQ(Dump(Doc), "P0:abc | L0:#-3 | L0:d | P0:e");
    EXPECT_FALSE(Doc.CanConcateItems(2, Doc.GetItem(2), Doc.GetItem(3), false, false));
    EXPECT_TRUE(Doc.CanConcateItems(2, Doc.GetItem(2), Doc.GetItem(3), true, false) == false);

    TTestDocument marked(&Style);
    marked.AddNL(u"a", 0, 0);
    // The checkpoint waits and is taken by b, the second of the two texts. Joining them would
    // leave its position in the middle of a text, so they stay separate.
    marked.AddNamedCheckpointExTag(u"cp", false, {});
    marked.AddNL(u"b", 0, -1);
    marked.MassSimpleConcateAll();
    EXPECT_EQ(Dump(marked), "P0:a | L0:b"); // an item with a checkpoint is not merged
}

// Texts merge when their tags and their hints are alike, empty or not.
TEST_F(Document, TextsMergeOnlyWithTheSameTagAndHint) {
    // Two neighbouring texts given by their tags and hints, and whether they may be joined. An
    // empty value matches only another empty one, so a tag on one side alone is enough to keep
    // them apart.
    struct TCase {
        const char16_t *Tag1, *Tag2, *Hint1, *Hint2;
        bool Merge;
    };
    const TCase cases[] = {
        {u"", u"", u"", u"", true},    {u"t", u"t", u"", u"", true},
        {u"t", u"u", u"", u"", false}, {u"", u"t", u"", u"", false},
        {u"t", u"", u"", u"", false},  {u"", u"", u"h", u"h", true},
        {u"", u"", u"h", u"", false},  {u"t", u"t", u"h", u"i", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(std::u16string(c.Tag1) + u"/" + c.Tag2 + u" " + c.Hint1 +
                                      u"/" + c.Hint2));
        TTestDocument doc(&Style);
        doc.AddNL(u"a", 0, 0);
        doc.AddNL(u"b", 0, -1);
        doc.GetItem(0)->Tag = c.Tag1;
        doc.GetItem(1)->Tag = c.Tag2;
        doc.GetItem(0)->Hint = c.Hint1;
        doc.GetItem(1)->Hint = c.Hint2;
        EXPECT_EQ(doc.CanConcateTexts(*doc.GetItem(0), *doc.GetItem(1), true), c.Merge);
    }
}

// Merging runs of text items joins each run's text once; the items, texts and checkpoints are
// those of merging one pair at a time from the last item back, over random runs of texts, empty
// texts, checkpoints, other tags and paragraph starts.
TEST_F(Document, MergingRunsGivesWhatMergingPairByPairGives) {
    // A fixed seed makes every run test the same 200 documents, so a failing round can be
    // repeated.
    std::mt19937 random(5);
    // Fills a document from the seed alone, so two calls with one seed give equal documents. It
    // makes 1 to 24 texts, about one in seven with a checkpoint, one in eight with another tag and
    // one in nine opening a paragraph; the first always opens one.
    const auto fill = [](TTestDocument &doc, uint32_t seed) {
        std::mt19937 r(seed);
        const int count = 1 + int(r() % 24);
        for (int i = 0; i < count; ++i) {
            if (r() % 7 == 0) {
                doc.AddNamedCheckpointExTag(u"cp", false, {});
            }
            const char16_t *texts[] = {u"", u"a", u"bc", u"def"};
            doc.AddNL(texts[r() % 4], 0, i == 0 || r() % 9 == 0 ? 0 : -1);
            if (r() % 8 == 0) {
                doc.GetItem(doc.ItemCount() - 1)->Tag = u"other";
            }
        }
    };
    for (int round = 0; round < 200; ++round) {
        const uint32_t seed = uint32_t(random());
        TTestDocument merged(&Style), pairwise(&Style);
        fill(merged, seed);
        fill(pairwise, seed);
        merged.MassSimpleConcateAll();
        // The reference result, going from the last pair to the first. A joined text stays at c -
        // 1, so the next step compares it with the item before it, and whole runs collapse one
        // pair at a time.
        for (int32_t c = pairwise.ItemCount() - 1; c >= 1; --c) {
            if (c < pairwise.ItemCount() &&
                pairwise.CanConcateItems(c - 1, pairwise.GetItem(c - 1), pairwise.GetItem(c), false,
                                         true)) {
                pairwise.ConcateItems(c - 1, pairwise.GetItem(c - 1), pairwise.GetItem(c));
            }
        }
        // The trace names the round, and the fatal checks stop at the first one that differs.
        SCOPED_TRACE(round);
        ASSERT_EQ(Dump(merged), Dump(pairwise));
        ASSERT_EQ(merged.CPCount, pairwise.CPCount);
        for (int32_t i = 0; i < merged.ItemCount(); ++i) {
            ASSERT_EQ(merged.GetItemCheckpoint(i) != nullptr,
                      pairwise.GetItemCheckpoint(i) != nullptr);
        }
    }
}

TEST_F(Document, MergingAnEmptyItemKeepsItsCheckpoint) {
    // The checkpoint waits and lands on the empty item. When that item disappears into "text", the
    // checkpoint has to move to the text, which has none of its own.
    Doc.AddNamedCheckpointExTag(u"mark", false, {});
    Doc.AddNL(u"", 0, 0);
    Doc.AddNL(u"text", 0, -1);
    Doc.MassSimpleConcateAll();
    EXPECT_EQ(Dump(Doc), "P0:text");
    ASSERT_TRUE(Doc.GetItemCheckpoint(0));
    EXPECT_EQ(Doc.GetItemCheckpoint(0)->Name, u"mark");
    EXPECT_EQ(Doc.CPCount, 1);

    TTestDocument both(&Style);
    both.AddNamedCheckpointExTag(u"one", false, {});
    both.AddNL(u"", 0, 0);
    both.AddNamedCheckpointExTag(u"two", false, {});
    both.AddNL(u"text", 0, -1);
    both.MassSimpleConcateAll();
    EXPECT_EQ(both.ItemCount(), 2); // merging would lose one of the two
    EXPECT_EQ(both.CPCount, 2);
}

TEST_F(Document, HiddenMarkersAndLineRanges) {
    TFontInfo &hidden = Style.GetTextStyles().Add();
    hidden.SetOptions(TVDTextOptions{vdteoHidden});
    const int32_t hiddenStyle = hidden.GetIndex();
    Doc.SetListMarkerInfo(-1, -1, 0, 1, 0, false);
    EXPECT_TRUE(Doc.IsHiddenItem(0)); // the last item
    // A marker is shown only if something visible follows it in its paragraph. Hidden text does
    // not count, so the answer changes only when v is added.
    Doc.AddNL(u"h", hiddenStyle, -1);
    EXPECT_TRUE(Doc.IsHiddenItem(0)); // only hidden text follows it
    Doc.AddNL(u"v", 0, -1);
    EXPECT_FALSE(Doc.IsHiddenItem(0));
    Doc.SetAddParagraphMode(false);
    Doc.AddNL(u"second line", 0, 0);
    Doc.AddNL(u"more", 0, -1);
    // Items 0 to 2 form the first line and items 3 and 4 the second line of the same paragraph.
    // From item 4 the line therefore begins at 3 and the paragraph at 0.
    EXPECT_EQ(Doc.GetFirstParaSectionItem(4), 3);
    EXPECT_EQ(Doc.GetFirstParaItem(4), 0);
}

TEST_F(Document, AppendingAndDraining) {
    TTestDocument source(&Style);
    source.AddNL(u"a", 0, 0);
    source.AddNL(u"b", 0, -1);
    source.AddNamedCheckpointExTag(u"pending", false, {});
    Doc.AddNL(u"x", 0, 0);
    // Appending copies: the source still has its two items afterwards. Draining, below, moves them
    // and leaves the source empty.
    Doc.AppendFrom(source);
    EXPECT_EQ(Dump(Doc), "P0:x | P0:a | L0:b");
    EXPECT_EQ(source.ItemCount(), 2);

    Doc.AddNamedCheckpointExTag(u"own", false, {});
    Doc.DrainFrom(&source);
    EXPECT_EQ(source.ItemCount(), 0);
    EXPECT_EQ(source.CPCount, 0);
    EXPECT_EQ(Dump(Doc), "P0:x | P0:a | L0:b | P0:a | L0:b");
    // The target's pending checkpoint went to the first drained item; the victim's became
    // the target's pending one.
    EXPECT_EQ(Doc.GetItemCheckpoint(3)->Name, u"own");
    EXPECT_EQ(Doc.NotAddedCP->Name, u"pending");

    TTestDocument victim(&Style);
    victim.AddNamedCheckpointExTag(u"lost", false, {});
    // Only one checkpoint can wait in a document, so the victim's is discarded. The count of 2 is
    // "own" on item 3 plus "pending".
    Doc.DrainFrom(&victim); // both pending: the target keeps its own
    EXPECT_EQ(Doc.NotAddedCP->Name, u"pending");
    EXPECT_EQ(victim.CPCount, 0);
    EXPECT_EQ(Doc.CPCount, 2);
}

TEST_F(Document, ListsAreNumberedWithLevelResets) {
    TVDListInfo &list = Style.GetListStyles().Add();
    list.GetLevels().Add().SetListType(vdlstDecimal);
    TVDListLevel &second = list.GetLevels().Add();
    second.SetListType(vdlstDecimal);
    // The numbers in the format string are list levels: %0:s is the counter of the outer level and
    // %1:s that of this level, so counters 2 and 3 give "2.3".
    second.SetFormatString(u"%0:s.%1:s");
    second.SetOptions({});
    const int32_t levels[] = {0, 1, 1, 0, 1};
    // Without a level reset each level counts on through the whole list. Levels 0, 1, 1, 0, 1 give
    // 1, 1, 2, 2, 3; with the reset the second outer item restarts the inner level and the last
    // value is 1.
    for (int32_t level : levels) {
        Doc.SetListMarkerInfo(-1, 0, level, 1, 0, false);
        Doc.AddNL(u"item", 0, -1);
    }
    auto counters = [&] {
        std::vector<int32_t> out;
        TVDMarkerList *markers = Doc.GetMarkers(false);
        for (int32_t i = 0; i < markers->Count(); ++i) {
            out.push_back(markers->Get(i)->Counter);
        }
        return out;
    };
    EXPECT_EQ(counters(), (std::vector<int32_t>{1, 1, 2, 2, 3}));
    EXPECT_EQ(Doc.GetMarkers(false)->Get(4)->DisplayString, u"2.3");
    second.SetOptions({vdloLevelReset});
    // The counters and display strings are stored in the markers, so after changing a level's
    // options they must be worked out again, here from the first marker on.
    Doc.GetMarkers(false)->RecalcCounters(0, &Style, true);
    EXPECT_EQ(counters(), (std::vector<int32_t>{1, 1, 2, 2, 1}));
    EXPECT_EQ(Doc.GetMarkers(false)->Get(4)->DisplayString, u"2.1");
}

TEST_F(Document, TheLastMarkerOfGivenListsIsFoundFromTheEnd) {
    TVDIntegerList lists;
    lists.Add(1);
    EXPECT_EQ(Doc.GetLastMarkerIndexOfLists(-1, lists), -1); // no marker list yet
    const int32_t listNos[] = {0, 1, 2, 1, 0};
    for (int32_t listNo : listNos) {
        Doc.SetListMarkerInfo(-1, listNo, 0, 1, 0, false);
        Doc.AddNL(u"item", 0, -1);
    }
    // The start index is an excluded lower limit: the scan runs from the last marker down to the
    // one after it, and -1 covers them all. List 1 is at markers 1 and 3, so starting from 2 finds
    // 3, and starting from 3 finds nothing.
    const struct {
        std::vector<int32_t> ListNos;
        int32_t StartIndex;
        int32_t Expected;
    } cases[] = {
        {{1}, -1, 3}, {{1}, 2, 3},  {{1}, 3, -1},  {{2, 0}, -1, 4},
        {{2}, 1, 2},  {{2}, 2, -1}, {{7}, -1, -1}, {{}, -1, -1},
    };
    for (const auto &c : cases) {
        TVDIntegerList wanted;
        for (int32_t listNo : c.ListNos) {
            wanted.Add(listNo);
        }
        EXPECT_EQ(Doc.GetLastMarkerIndexOfLists(c.StartIndex, wanted), c.Expected)
            << "start " << c.StartIndex << ", first list "
            << (c.ListNos.empty() ? -1 : c.ListNos[0]);
    }
}

// A caller that starts a scan of the marker or sequence list below -1 (an item number beyond
// the document's) gets what -1 gives: the scan stops at the first entry.
TEST_F(Document, ScansForTheLastMarkerOrSequenceFromBelowTheFirstIndexStopAtTheFirst) {
    // List 1 is added first so that the match sits at marker 0, the last one the backward scan
    // reaches. The sequence name "a" is placed first for the same reason.
    for (int32_t listNo : {1, 0}) {
        Doc.SetListMarkerInfo(-1, listNo, 0, 1, 0, false);
        Doc.AddNL(u"item", 0, -1);
    }
    for (const char16_t *name : {u"a", u"b"}) {
        Doc.AddItem(u"", std::make_unique<TVDSeqItemInfo>(&Doc, name, vdseqDecimal, 0, 0, false));
    }
    const struct {
        int32_t Wanted; // a list number; the sequence name "a" with 1, "z" otherwise
        int32_t Expected;
    } kinds[] = {{1, 0}, {7, -1}};
    // The second kind is not in the document at all, so its scan runs to the very end. It must
    // stop at entry 0 and not go on to the negative index that the start asks for.
    for (const auto &k : kinds) {
        TVDIntegerList lists;
        lists.Add(k.Wanted);
        rtl::TStringList names;
        names.SetSorted(true);
        names.Add(k.Wanted == 1 ? u"a" : u"z");
        for (int32_t start : {-1, -2, -1000, INT_MIN}) {
            EXPECT_EQ(Doc.GetLastMarkerIndexOfLists(start, lists), k.Expected)
                << "list " << k.Wanted << ", start " << start;
            EXPECT_EQ(Doc.GetLastSeqIndexOfNames(start, names), k.Expected)
                << "list " << k.Wanted << ", start " << start;
        }
    }
}

// A paragraph style the sheet has not is refused before any item takes it: -1 stored in every
// item read back from the native bytes as another style.
TEST_F(Document, AParagraphStyleForAllThatTheSheetHasNotIsRefusedAndChangesNothing) {
    Style.GetParaStyles().Add();
    Doc.AddNL(u"one", 0, 0);
    Doc.AddNL(u"two", 0, 1);
    // Valid numbers run from 0 to count - 1, so count itself is the smallest one too large.
    const int32_t count = Style.GetParaStyles().GetCount();
    for (const int32_t paraNo : {-1, -2, std::numeric_limits<int32_t>::min(), count}) {
        // Both items are checked after every refusal, since a check made while the items are being
        // changed could leave the first one altered.
        EXPECT_THROW(Doc.SetParagraphStyleToAll(paraNo), EViziVoduError) << paraNo;
        EXPECT_EQ(Doc.GetItemPara(0), 0) << paraNo;
        EXPECT_EQ(Doc.GetItemPara(1), 1) << paraNo;
    }
    Doc.SetParagraphStyleToAll(count - 1);
    EXPECT_EQ(Doc.GetItemPara(0), count - 1);
    EXPECT_EQ(Doc.GetItemPara(1), count - 1);
}

// A position before the text names no unit of it: the next character's position is the one after
// it, and no unit before the text is read.
TEST_F(Document, TheNextCharacterAfterAPositionBeforeTheTextReadsNoUnitBeforeIt) {
    Doc.AddNL(u"ab", 0, 0);
    const TVDRawByteString s = Doc.GetItemTextR(0);
    // The expected answer is simply the next number, so -1 gives 0. Even the smallest value can be
    // increased by one without overflow.
    for (const int32_t pos : {-1, -2, -1000000, std::numeric_limits<int32_t>::min()}) {
        EXPECT_EQ(Doc.GetNextCharPos(s, 0, pos), pos + 1) << pos;
    }
}

// A position at a limit of its type moves no further: the position after INT32_MAX and the one
// before INT32_MIN overflowed. Both stay at the limit, in text of either kind.
TEST_F(Document, CharacterPositionsAtTheLimitsOfTheirTypeMoveNoFurther) {
    // Each pass adds a style at the end of the sheet and a text using it, so item 0 is 8-bit and
    // item 1 is UTF-16. The two kinds step through text differently, and both have to respect the
    // limits.
    for (const bool unicode : {false, true}) {
        Style.GetTextStyles().Add().SetUnicode(unicode);
        Doc.AddNL(u"ab", Style.GetTextStyles().GetCount() - 1, 0);
    }
    ASSERT_FALSE(Doc.GetItem(0)->ItemOptions.Contains(vdioUnicode));
    ASSERT_TRUE(Doc.GetItem(1)->ItemOptions.Contains(vdioUnicode));
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    // A position with its next and previous ones. Only the step that would leave the range is held
    // back: after the maximum comes the maximum again, while the step back from it gives the
    // maximum less one.
    const struct {
        int32_t Pos, Next, Prev;
    } cases[] = {
        {max, max, max - 1}, {max - 1, max, max - 2}, {min, min + 1, min}, {min + 1, min + 2, min}};
    for (const int32_t itemNo : {0, 1}) {
        const TVDRawByteString s = Doc.GetItemTextR(itemNo);
        for (const auto &c : cases) {
            EXPECT_EQ(Doc.GetNextCharPos(s, itemNo, c.Pos), c.Next) << itemNo << ", " << c.Pos;
            EXPECT_EQ(Doc.GetPrevCharPos(s, itemNo, c.Pos), c.Prev) << itemNo << ", " << c.Pos;
        }
    }
}

TEST_F(Document, LegalNumberingShowsParentsInDigits) {
    TVDListInfo &list = Style.GetListStyles().Add();
    list.GetLevels().Add().SetListType(vdlstUpperRoman);
    TVDListLevel &second = list.GetLevels().Add();
    second.SetListType(vdlstLowerAlpha);
    second.SetFormatString(u"%0:s.%1:s)");
    Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    Doc.AddNL(u"a", 0, -1);
    Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
    Doc.AddNL(u"b", 0, -1);
    Doc.SetListMarkerInfo(-1, 0, 1, 1, 0, false);
    Doc.AddNL(u"c", 0, -1);
    TVDMarkerList &markers = *Doc.GetMarkers(false);
    EXPECT_EQ(markers.Get(2)->DisplayString, u"II.a)");
    // Legal numbering writes the outer levels in digits whatever their own type, so II becomes 2.
    // The marker's own level keeps its letter a.
    second.SetOptions({vdloLegalStyleNumbering});
    markers.RecalcCounters(0, &Style, true);
    EXPECT_EQ(markers.Get(2)->DisplayString, u"2.a)");
    // A start value and a reset.
    markers.Get(1)->Reset = true;
    // The start value replaces the running count at this marker: the second outer item would be 2
    // and becomes 5.
    markers.Get(1)->StartFrom = 5;
    markers.RecalcCounters(0, &Style, true);
    EXPECT_EQ(markers.Get(1)->Counter, 5);
}

TEST_F(Document, ApplyingAListKeepsTheParagraphsPageBreak) {
    Doc.AddNL(u"one", 0, 0);
    Doc.AddNL(u"two", 0, 1);
    Doc.SetPageBreaksBeforeItems(1, true);
    // The marker is inserted in front of "two" and opens the paragraph in its place. The page
    // break must move to the marker, as the text no longer starts a paragraph.
    EXPECT_EQ(Doc.SetListMarkerInfo(1, -1, 0, 1, 0, false), 1);
    EXPECT_EQ(Dump(Doc), "P0:one | P1:#-11 | L1:two");
    EXPECT_TRUE(Doc.GetPageBreaksBeforeItems(1));
    EXPECT_EQ(Doc.SetListMarkerInfo(2, 0, 0, 1, 0, false), 1); // updates the marker only
    EXPECT_EQ(Doc.ItemCount(), 3);
    // Item 2 is the text, not the marker: any item of the paragraph may be named. With the marker
    // gone the text opens the paragraph again and takes the page break back.
    Doc.RemoveListMarker(2);
    EXPECT_EQ(Dump(Doc), "P0:one | P1:two");
    EXPECT_TRUE(Doc.GetPageBreaksBeforeItems(1));
    Doc.RemoveListMarker(1); // no marker: nothing
    EXPECT_EQ(Doc.ItemCount(), 2);
}

TEST_F(Document, PositionsAcrossTheTree) {
    for (int i = 0; i < 6; ++i) {
        Doc.AddNL(u"x", 0, 0);
    }
    // The nested document sits in item 4 of the outer one, and that number decides comparisons
    // between the two: all of its items lie after item 4 and before item 5.
    vizivodu::test::TTestSubDocument cell(Doc, 4);
    cell.AddNL(u"c", 0, 0);
    cell.AddNL(u"c", 0, 0);
    cell.AddNL(u"c", 0, 0);
    EXPECT_LT(cell.CompareItemPositions(2, Doc, 5), 0);
    EXPECT_GT(cell.CompareItemPositions(2, Doc, 4), 0); // inside an item lies after it
    EXPECT_EQ(Doc.CompareItemPositions(3, Doc, 3), 0);
    // Two documents without a common root have no order between them, so comparing their positions
    // is an error and not a zero.
    TTestDocument stranger(&Style);
    stranger.AddNL(u"y", 0, 0);
    EXPECT_THROW(stranger.CompareItemPositions(0, Doc, 0), EViziVoduError);

    Doc.Rotation = vdrot180;
    cell.Rotation = vdrot270;
    // Rotations add up along the tree and wrap at a full turn: 180 + 270 = 450, which is 90, and
    // 180 + 180 = 360, which is none.
    EXPECT_EQ(cell.GetRealRotation(true), vdrot90);
    cell.Rotation = vdrot180;
    EXPECT_EQ(cell.GetRealRotation(true), vdrotNone);
    EXPECT_EQ(cell.GetAbsoluteRootData(), &Doc);
    EXPECT_EQ(Doc.GetTopLevelChosenVDData(), &Doc);
}

TEST_F(Document, EnumerationStopsAtTheFlag) {
    for (int i = 0; i < 4; ++i) {
        Doc.AddNL(u"x", 0, 0);
    }
    int32_t visited = 0;
    const bool result = Doc.EnumItems(
        [](TCustomVDData &, int32_t itemNo, int32_t &count, const rtl::UnicodeString &,
           bool &cont) {
            ++count;
            // Item 0 leaves the flag set and item 1 clears it, so two of the four items are
            // visited, and the walk returns the cleared flag as false.
            cont = itemNo < 1;
        },
        visited, u"");
    EXPECT_FALSE(result);
    EXPECT_EQ(visited, 2);
}

TEST_F(Document, DelimitersAndZeroBytes) {
    EXPECT_TRUE(Doc.IsDelimiterW(u'\t'));
    EXPECT_TRUE(Doc.IsDelimiterW(u' '));
    EXPECT_FALSE(Doc.IsDelimiterW(u'a'));
    // The length is given because the text holds a zero byte; without it the string would end
    // after the a.
    TVDAnsiString s("a\0b", 3);
    TCustomVDData::ReplaceZeroChars(s);
    EXPECT_EQ(s, "a?b");
}

TEST_F(Document, ItemsAreToldOfInsertionAndDestruction) {
    Doc.AddNL(u"a", 0, 0);
    Doc.Clear();
    EXPECT_EQ(Doc.Actions,
              (std::vector<TVDItemAction>{vdiaInserting, vdiaInserted, vdiaDestroying}));
}

TEST_F(Document, SettingRawUnicodeTextChecksItsLength) {
    Doc.AddNL(u"ab", 0, 0);
    // Three bytes cannot be UTF-16, whose units take two. The text is refused before the item
    // changes, so the old text is still there.
    EXPECT_THROW(Doc.SetItemTextR(0, "abc"), EViziVoduError);
    EXPECT_EQ(Doc.GetItemText(0), u"ab");
    Doc.SetItemText(0, u"Да");
    EXPECT_EQ(Doc.GetItemText(0), u"Да");
}

TEST_F(Document, DirectionsFromTheText) {
    // The direction at each end comes from the nearest letter with a strong direction: Latin at
    // the start and Hebrew at the end. Digits have none, so the second text gives no answer of its
    // own.
    Doc.AddNL(u"abc \u05E9\u05DC\u05D5\u05DD", 0, 0);
    Doc.AddNL(u"123", 0, 0);
    TVDBiDiMode start = vdbdUnspecified;
    TVDBiDiMode ending = vdbdUnspecified;
    Doc.GetItemBiDiModeEx(0, start, ending);
    EXPECT_EQ(start, vdbdLeftToRight);
    EXPECT_EQ(ending, vdbdRightToLeft);
    Doc.GetItemBiDiModeEx(1, start, ending); // no strong character: the item's mode
    EXPECT_EQ(start, vdbdUnspecified);
    // The item sets no direction itself, so it takes that of its paragraph style.
    Style.GetParaStyles().GetItem(0).SetBiDiMode(vdbdRightToLeft);
    EXPECT_EQ(Doc.GetItemBiDiMode(1), vdbdRightToLeft);
}

TEST_F(Document, ConvertingUnitsConvertsItemLengths) {
    Doc.AddPictureEx("p", std::make_unique<gfx::TBitmap>(2, 2), 0, vdvaBaseline);
    // A twip is 1/1440 inch, so one pixel at 96 per inch is 1440 / 96 = 15 twips. The last
    // argument tells whether item lengths are converted along with the style sheet.
    Doc.ConvertToDifferentUnits(vdstuTwips, &Style, true);
    EXPECT_EQ(static_cast<TVDRectItemInfo *>(Doc.GetItem(0))->Spacing, 15);
    Doc.ConvertToDifferentUnits(vdstuPixels, &Style, false); // items left as they are
    EXPECT_EQ(static_cast<TVDRectItemInfo *>(Doc.GetItem(0))->Spacing, 15);
}

TEST_F(Document, ContinuingTextIsStoredForTheParagraphItJoins) {
    // Paragraph 0 shows 8-bit Cyrillic text by default, paragraph 1 Unicode text.
    const int32_t ansi = AddCyrillicStyle();
    Style.GetParaStyles().GetItem(0).SetDefStyleNo(ansi);
    Style.GetParaStyles().GetItem(1).SetDefStyleNo(0);
    Doc.AddNL(u"Начало", -1, 1);
    // With -1 for both numbers, the paragraph must be settled before the text is encoded, because
    // its default style decides the encoding. Using paragraph 0 here would store 8-bit bytes in a
    // paragraph that shows Unicode.
    Doc.AddNL(u" конец", -1, -1); // joins paragraph 1: Unicode
    EXPECT_TRUE(Doc.GetItem(1)->ItemOptions.Contains(vdioUnicode));
    EXPECT_EQ(Doc.GetItemText(1), u" конец");
    Doc.AddNLATag("\xE4\xE0", -1, -1, {});
    EXPECT_EQ(Doc.GetItemText(2), u"да");
    Doc.AddNL(u"абв", -1, 0);
    Doc.AddNL(u"где", -1, -1); // joins paragraph 0: 8-bit
    EXPECT_FALSE(Doc.GetItem(4)->ItemOptions.Contains(vdioUnicode));
    EXPECT_EQ(Doc.GetItemText(4), u"где");
}

namespace {

// An item holding one sub-document, as a table cell or a note holds its text.
class TBoxItem : public TVDNonTextItemInfo {
public:
    // The inner document gets the parent and the item's number in it, so that its positions can be
    // related to the outer document. The style number is negative because numbers from 0 up are
    // text styles.
    TBoxItem(TCustomVDData &parent, int32_t itemNo)
        : TVDNonTextItemInfo(&parent), Inner(parent, itemNo) {
        StyleNo = -300;
    }
    // Answers the walk through sub-documents: the one inside for the first position and null for
    // any other, which ends the walk. Nothing has to be remembered between calls, so the state is
    // emptied.
    TCustomVDData *GetSubVDData(std::unique_ptr<TVDStoreSubVDData> &state,
                                TVDSubVDDataPos position) override {
        state.reset();
        return position == vddFirst ? &Inner : nullptr;
    }
    vizivodu::test::TTestSubDocument Inner;
};

} // namespace

TEST_F(Document, EnumerationIntoSubDocumentsAndItsFlag) {
    Doc.AddNL(u"before", 0, 0);
    // The number 1 must match the place the box gets in the document, right after "before". The
    // reference is taken before the move and stays valid because the item itself does not move.
    auto box = std::make_unique<TBoxItem>(Doc, 1);
    TBoxItem &boxRef = *box;
    Doc.AddItemR("", std::move(box), true);
    boxRef.Inner.AddNL(u"inner 1", 0, 0);
    boxRef.Inner.AddNL(u"inner 2", 0, 0);
    Doc.AddNL(u"after", 0, 0);
    Doc.AddNL(u"last", 0, 0);
    std::vector<std::string> seen;
    int32_t dummy = 0;
    const bool result = Doc.EnumItems(
        [&](TCustomVDData &data, int32_t itemNo, int32_t &, const rtl::UnicodeString &,
            bool &cont) {
            const std::string name =
                data.GetItem(itemNo)->IsText() ? rtl::Utf16ToUtf8(data.GetItemText(itemNo)) : "box";
            // The note "(stopped)" records that the flag was already cleared when this item was
            // passed, which is how the extra visit after the box can be told apart.
            seen.push_back(name + (cont ? "" : "(stopped)"));
            if (name == "inner 1") {
                cont = false;
            }
        },
        dummy, u"");
    // The item after the box is still passed once, with the flag cleared, and the walk ends.
    EXPECT_EQ(seen, (std::vector<std::string>{"before", "box", "inner 1", "after(stopped)"}));
    EXPECT_FALSE(result);

    // The search goes forward from the given item: from 0 it reaches the box at 1, while from 2
    // the box is already behind.
    EXPECT_EQ(Doc.FindItemContaining(0, boxRef.Inner.GetItem(1)), 1);
    EXPECT_EQ(Doc.FindItemContaining(2, boxRef.Inner.GetItem(1)), -1);
    Doc.SetListMarkerInfo(-1, -1, 0, 1, 0, false);
    boxRef.Inner.SetListMarkerInfo(0, -1, 0, 1, 0, false);
    // The marker inside the box comes before the one at the end of the document.
    EXPECT_EQ(Doc.FindPrevMarkerItem(Doc.ItemCount() - 2), boxRef.Inner.GetItem(0));
    EXPECT_EQ(boxRef.Inner.FindPrevMarkerItem(0), boxRef.Inner.GetItem(0));
    // The marker list belongs to the whole tree: the outer document's list counts the marker
    // inside the box too.
    EXPECT_EQ(Doc.GetMarkers(false)->Count(), 2);
}

TEST_F(Document, UnusedParagraphStylesShiftTheLaterOnes) {
    TParaInfos &paras = Style.GetParaStyles();
    while (paras.GetCount() < 5) {
        paras.Add();
    }
    for (int32_t i = 0; i < 5; ++i) {
        paras.GetItem(i).SetStandard(false);
    }
    for (int32_t paraNo : {0, 1, 3, 4}) {
        Doc.AddNL(u"x", 0, paraNo);
    }
    // Only paragraph styles are asked for; the three flags stand for text, paragraph and list
    // styles.
    TVDDeleteUnusedStylesData data(false, true, false);
    Doc.MarkStylesInUse(data);
    EXPECT_EQ(data.UsedParaStyles().Get(2), 0);
    // The marks turn into shifts: 0 for a style to delete, otherwise one plus the number of
    // deleted styles before it. The new number is old - shift + 1, so with style 2 gone, style 4
    // has shift 2 and becomes 3.
    data.ConvertFlagsToShifts(Style);
    const std::vector<int32_t> shifts = {1, 1, 0, 2, 2};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(data.UsedParaStyles().Get(i), shifts[static_cast<size_t>(i)]) << i;
    }
    Doc.DoUpdateStyles(data);
    EXPECT_EQ(Doc.GetItem(3)->ParaNo, 3);
    EXPECT_EQ(paras.GetCount(), 4);
}

TEST_F(Document, RenumberingSkipsParagraphDefaults) {
    Doc.AddNL(u"a", -1, 0);
    Doc.AddNL(u"b", 2, 0);
    // The new number is found at the position of the old one: style 2 becomes 12. A
    // paragraph-default item has no position in the map, so it is neither changed nor added to the
    // list of old numbers.
    TVDIntegerList map;
    for (int32_t v : {10, 11, 12}) {
        map.Add(v);
    }
    TVDIntegerList old;
    int32_t index = 0;
    Doc.ChangeTextStyles(&map, nullptr, &old, index);
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, StyleNoParaDefault);
    EXPECT_EQ(Doc.GetItem(1)->StyleNo, 12);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(old.GetCount(), 1);
}

namespace {

// Reports that a progress handler is present and keeps each stage and percentage it is given, so a
// test can compare the whole sequence of calls.
class TProgressDocument : public TTestDocument {
public:
    using TTestDocument::TTestDocument;
    bool IsAssignedOnProgress() override { return true; }
    void DoProgress(TVDLongOperation, TVDProgressStage stage, int32_t percent) override {
        Reports.emplace_back(stage, percent);
    }
    std::vector<std::pair<TVDProgressStage, int32_t>> Reports;
};

} // namespace

TEST_F(Document, SavingProgressAndScope) {
    TProgressDocument doc(&Style);
    int32_t progress = -1;
    // Saving 1000 items is too short to report; 1001 is the first count that is. The return value
    // tells whether the starting call was made.
    EXPECT_FALSE(doc.SaveProgressInit(progress, 1000, vdloVDFWrite));
    EXPECT_TRUE(doc.Reports.empty());
    EXPECT_TRUE(doc.SaveProgressInit(progress, 1001, vdloVDFWrite));
    // 500 of 1001 is 49.95 and rounds to 50. The next call gives 50.05, again 50, and an unchanged
    // percentage is not reported twice.
    doc.SaveProgressRun(progress, 500, 1001, vdloVDFWrite);
    doc.SaveProgressRun(progress, 501, 1001, vdloVDFWrite); // still 50 %
    doc.SaveProgressDone(vdloVDFWrite);
    EXPECT_EQ(doc.Reports, (std::vector<std::pair<TVDProgressStage, int32_t>>{
                               {vdpstgStarting, 0}, {vdpstgRunning, 50}, {vdpstgEnding, 0}}));
    EXPECT_EQ(doc.GetVDFSaveScope(true), vdfss_Selection);
    EXPECT_EQ(doc.GetVDFSaveScope(false), vdfss_Full);
    // The scope of a full save depends on the document's state as well as on the argument: while a
    // page is being saved it is the full scope within a page.
    doc.State.Include(vdstSavingPage);
    EXPECT_EQ(doc.GetVDFSaveScope(false), vdfss_FullInPage);
}

TEST_F(Document, DrainedItemsLeaveTheVictimsLists) {
    TTestDocument victim(&Style);
    victim.SetListMarkerInfo(-1, -1, 0, 1, 0, false);
    victim.AddNL(u"listed", 0, -1);
    victim.AddItem(u"", std::make_unique<TVDPageNumberItemInfo>(&victim));
    ASSERT_TRUE(victim.GetMarkers(false));
    // Besides the items, their entries in the marker and print field lists have to leave the
    // victim. Entries left behind would point to items that another document now owns.
    Doc.DrainFrom(&victim);
    EXPECT_EQ(victim.GetMarkers(false), nullptr);
    EXPECT_EQ(victim.GetPrintFieldList(false), nullptr);
    // The victim goes on with lists of its own items only.
    victim.SetListMarkerInfo(-1, -1, 0, 1, 0, false);
    EXPECT_EQ(victim.GetMarkers(false)->Count(), 1);
    EXPECT_EQ(Doc.ItemCount(), 3);
}
