// The formatting driver: widths, the second pass when a scroll bar appears, keeping the layout
// on a resize, formatting the tail, the state after an error, the formatting stream; partial
// reformatting against a full one; structure queries; the word end across items.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/layout/formatting/CVDFData_DrawItemPara.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"
#include "vizivodu/printing/PtVDData.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

using namespace vizivodu;
using vizivodu::test::DumpDrawItems;

namespace {

class Formatting : public ::testing::Test {
protected:
    Formatting() : Doc(&Style) { Doc.Width = 60; }

    void Format() { Doc.Format(false, false); }

    // A copy of text style 0 that hides its text.
    TFontInfo &AddHiddenStyle() {
        TFontInfo &hidden = Style.GetTextStyles().Add();
        hidden.Assign(Style.GetTextStyles().GetItem(0));
        hidden.SetOptions({vdteoHidden});
        return hidden;
    }

    // Clears doc and adds 1 to 14 items of text, hidden in a third of them, each opening a
    // paragraph of one of paras styles in a third, else continuing it, after a line break in a
    // quarter of those; returns their count.
    static int32_t AddRandomItems(TCustomVDFormattedData &doc, std::mt19937 &random,
                                  std::u16string_view text, int32_t hiddenStyle, int32_t paras) {
        doc.Clear();
        const int32_t items = 1 + int32_t(random() % 14);
        for (int32_t i = 0; i < items; ++i) {
            const bool opens = i == 0 || random() % 3 == 0;
            const int32_t style = random() % 3 == 0 ? hiddenStyle : 0;
            doc.AddNL(text, style, opens ? int32_t(random() % paras) : -1);
            if (!opens && random() % 4 == 0) {
                doc.GetItem(i)->ItemOptions.Exclude(vdioSameAsPrev);
                doc.GetItem(i)->ItemOptions.Include(vdioBR);
            }
        }
        return items;
    }

    // The paragraph a shown item shows in, by the plain walk back to the first shown item that
    // opens a paragraph or follows a hidden run that does.
    int32_t WalkedPara(int32_t itemNo) {
        if (Doc.IsItemHiddenInView(itemNo)) {
            return Doc.GetItem(itemNo)->ParaNo;
        }
        for (int32_t j = itemNo; j >= 0; --j) {
            if (Doc.IsItemHiddenInView(j)) {
                continue;
            }
            if (j < itemNo && Doc.IsParaStart(j + 1)) {
                return Doc.GetItem(j + 1)->ParaNo;
            }
            if (Doc.IsParaStart(j)) {
                return Doc.GetItem(j)->ParaNo;
            }
        }
        return Doc.GetItem(itemNo)->ParaNo;
    }

    test::TLayoutStyle Style;
    test::TTestFormattedDocument Doc;
};

// A picture whose sizing fails on demand (an item whose measuring raises).
class TFailingItem : public TVDRectItemInfo {
public:
    using TVDRectItemInfo::TVDRectItemInfo;
    void OnDocWidthChange(int32_t, TVDDrawLineInfo &, bool, gfx::TCanvas &, TCustomVDData *,
                          PVDScreenAndDevice, int32_t &, int32_t &, bool, bool, bool) override {
        if (Fail) {
            throw EViziVoduError("cannot size");
        }
    }
    int32_t GetWidth(const TVDStyle *) override { return 10; }
    int32_t GetHeight(const TVDStyle *) override { return 10; }
    bool Fail = true;
};

// An item that is not text, kept on the line of the item before it when asked to (as a note's
// reference is).
class TStickingItem : public TVDRectItemInfo {
public:
    TStickingItem(TCustomVDData *vdData, bool keepWithPrior, int32_t paraNo)
        : TVDRectItemInfo(vdData), KeepWithPrior(keepWithPrior) {
        StyleNo = StyleNoPicture;
        ParaNo = paraNo;
    }
    bool GetBoolValue(TVDItemBoolProperty prop) const override {
        return prop == vdbpKeepWithPrior ? KeepWithPrior : TVDRectItemInfo::GetBoolValue(prop);
    }
    int32_t GetWidth(const TVDStyle *) override { return 4; }
    int32_t GetHeight(const TVDStyle *) override { return 4; }
    bool KeepWithPrior;
};

// A host whose vertical scroll bar takes 16 pixels of width once the document is taller than
// the area.
class TScrollingDocument : public test::TTestFormattedDocument {
public:
    using TTestFormattedDocument::TTestFormattedDocument;
    bool IsVScrollBarExpected() override { return Expected; }
    int32_t GetWidth() override { return Width - (AreaHeight > Height ? 16 : 0); }
    void SetDocumentAreaSize(int32_t width, int32_t height, bool updateH,
                             bool allowEvents) override {
        ++AreaSets;
        TTestFormattedDocument::SetDocumentAreaSize(width, height, updateH, allowEvents);
    }
    bool Expected = false;
    int32_t AreaSets = 0;
};

} // namespace

TEST_F(Formatting, EmptyDocumentIsAsHighAsItsMargins) {
    Doc.TopMargin = 5;
    Doc.BottomMargin = 7;
    Format();
    EXPECT_EQ(Doc.DrawItems.Count(), 0);
    EXPECT_EQ(Doc.DocumentHeight, 12);
}

TEST_F(Formatting, TextWidthLimitsAndClientWidth) {
    Doc.Width = 800;
    Doc.LeftMargin = Doc.RightMargin = 10;
    Doc.MaxTextWidth = 300;
    Doc.AddNL(u"x", 0, 0);
    Format();
    EXPECT_EQ(Doc.DocumentWidth, 780);
    EXPECT_EQ(Doc.TextWidth, 300);
    EXPECT_EQ(Doc.DrawItems[0]->Left, 10);
    Doc.SetOptions(Doc.GetOptions() + TVDOptions{vdoClientTextWidth});
    Format();
    EXPECT_EQ(Doc.TextWidth, 780);
    EXPECT_EQ(Doc.AreaWidth, 800);
}

TEST_F(Formatting, AppearingScrollBarCausesExactlyOneSecondPass) {
    struct TCase {
        bool Expected;
        int32_t Paragraphs, AreaSets, TextWidth;
    };
    // Not expected: the bar appears after the first pass, which runs once more, narrower.
    // Expected: room is reserved before measuring, so one pass does. Short: no bar at all.
    for (const TCase &c :
         {TCase{false, 5, 2, 184}, TCase{true, 5, 2, 184}, TCase{false, 1, 1, 200}}) {
        TScrollingDocument doc(&Style);
        doc.Width = 200;
        doc.Height = 50;
        doc.Expected = c.Expected;
        for (int i = 0; i < c.Paragraphs; ++i) {
            doc.AddNL(u"aaaa bbbb cccc dddd", 0, 0);
        }
        doc.Format(false, false);
        EXPECT_EQ(doc.AreaSets, c.AreaSets) << c.Expected << c.Paragraphs;
        EXPECT_EQ(doc.TextWidth, c.TextWidth) << c.Expected << c.Paragraphs;
    }
}

TEST_F(Formatting, ResizeWithTheSameTextWidthKeepsTheDrawItems) {
    Doc.AddNL(u"ab cd ef", 0, 0);
    Format();
    const TVDDrawLineInfo *first = Doc.DrawItems[0];
    EXPECT_FALSE(Doc.Format_(true, false, false, 0, nullptr, false, false, false, false, false));
    EXPECT_EQ(Doc.DrawItems[0], first);
    Doc.Width = 90;
    EXPECT_TRUE(Doc.Format_(true, false, false, 0, nullptr, false, false, false, false, false));
    EXPECT_EQ(DumpDrawItems(Doc), "0:1+8@0,0 80x20");
}

TEST_F(Formatting, ResizeKeepsTheSelectionOnItsCharacters) {
    Doc.AddNL(u"ab cd ef", 0, 0);
    Format();
    Doc.FSelStartNo = 1; // the "e" of the second line
    Doc.FSelStartOffs = 1;
    Doc.FSelEndNo = 1;
    Doc.FSelEndOffs = 2;
    Doc.Width = 90;
    Doc.Format_(true, false, false, 0, nullptr, false, false, false, false, false);
    EXPECT_EQ(Doc.FSelStartNo, 0);
    EXPECT_EQ(Doc.FSelStartOffs, 7);
    EXPECT_EQ(Doc.FSelEndOffs, 8);
}

TEST_F(Formatting, TailFormattingAppendsTheNewItems) {
    Doc.AddNL(u"ab", 0, 0);
    Format();
    Doc.AddNL(u"cd", 0, 0);
    EXPECT_TRUE(Doc.Format_(false, true, false, 0, nullptr, true, false, false, false, false));
    EXPECT_EQ(DumpDrawItems(Doc), "0:1+2@0,0 20x20 / 1:1+2@0,20 20x20");
    EXPECT_EQ(Doc.DocumentHeight, 40);
    EXPECT_EQ(Doc.LastItemFormatted, 1);
    // Nothing new: the tail formatting does nothing.
    EXPECT_FALSE(Doc.Format_(false, true, false, 0, nullptr, true, false, false, false, false));
}

TEST_F(Formatting, ErrorLeavesTheLastReallyFormattedItem) {
    Doc.Rotation = vdrot90; // the canvas turns back also after the error
    Doc.AddNL(u"ab", 0, 0);
    auto failing = std::make_unique<TFailingItem>(&Doc);
    failing->StyleNo = StyleNoPicture;
    TFailingItem *item = failing.get();
    Doc.AddItem(u"", std::move(failing));
    Doc.AddNL(u"cd", 0, 0);
    EXPECT_THROW(Format(), EViziVoduError);
    EXPECT_EQ(Doc.LastItemFormatted, 0);
    EXPECT_EQ(DumpDrawItems(Doc), "0:1+2@0,0 20x20");
    EXPECT_FALSE(Doc.State.Contains(vdstFormatting));
    EXPECT_FALSE(Doc.State.Contains(vdstSkipFormatting));
    EXPECT_EQ(Doc.GetCanvas()->GetGraphicsMode(), gfx::GM_COMPATIBLE);
    // The tail formatting picks up where the failed run stopped.
    item->Fail = false;
    EXPECT_TRUE(Doc.Format_(false, true, false, 0, nullptr, true, false, false, false, false));
    EXPECT_EQ(Doc.LastItemFormatted, 2);
    EXPECT_EQ(Doc.DrawItems.Count(), 3);
}

TEST_F(Formatting, FormattingStreamRoundTrip) {
    Doc.AddNL(u"ab cd ef", 0, 0);
    Doc.AddNL(u"gh", 1, 0);
    Format();
    const std::string before = DumpDrawItems(Doc);
    rtl::TMemoryStream stream;
    Doc.SaveFormattingToStream(stream);
    Doc.ClearTemporal();
    stream.SetPosition(0);
    Doc.LoadFormattingFromStream(stream);
    EXPECT_EQ(DumpDrawItems(Doc), before);
    EXPECT_EQ(Doc.DocumentHeight, 80);
    EXPECT_EQ(Doc.DocumentWidth, 60);
    EXPECT_EQ(Doc.LastItemFormatted, 1);
}

TEST_F(Formatting, PartialReformattingGivesTheLayoutOfAFullOne) {
    for (int i = 0; i < 3; ++i) {
        Doc.AddNL(u"ab", 0, 0);
    }
    Format();
    Doc.SetItemTextW(1, u"ab cd ef gh");
    Doc.FormatParas(1, 1, 0);
    const std::string partial = DumpDrawItems(Doc);
    const int32_t height = Doc.DocumentHeight;
    Format();
    EXPECT_EQ(partial, DumpDrawItems(Doc));
    EXPECT_EQ(height, Doc.DocumentHeight);
    EXPECT_EQ(partial, "0:1+2@0,0 20x20 / 1:1+5@0,20 50x20 / 1:7+5@0,40 50x20 / 2:1+2@0,60 20x20");
    EXPECT_EQ(Doc.GetItem(2)->DrawItemNo, 3);
}

TEST_F(Formatting, PartialReformattingAfterInsertingAParagraph) {
    Doc.AddNL(u"ab", 0, 0);
    Doc.AddNL(u"cd", 0, 0);
    Format();
    // A paragraph inserted between the two: the range covers the second paragraph.
    Doc.AddNL(u"ef", 0, 0);
    auto moved = Doc.GetItems().ReleaseObject(2);
    Doc.GetItems().Delete(2);
    const TVDRawByteString text = moved->ItemText;
    Doc.GetItems().InsertObject(1, text, std::move(moved));
    Doc.FormatParas(1, 1, 1);
    EXPECT_EQ(DumpDrawItems(Doc), "0:1+2@0,0 20x20 / 1:1+2@0,20 20x20 / 2:1+2@0,40 20x20");
    EXPECT_EQ(Doc.DocumentHeight, 60);
    EXPECT_EQ(Doc.GetItem(2)->DrawItemNo, 2);
}

TEST_F(Formatting, DeletingParagraphsReformatsInPlace) {
    for (const char16_t *t : {u"ab", u"cd", u"ef"}) {
        Doc.AddNL(t, 0, 0);
    }
    Format();
    Doc.FocusedItemNo = 2;
    Doc.DeleteParas(1, 1);
    EXPECT_EQ(DumpDrawItems(Doc), "0:1+2@0,0 20x20 / 1:1+2@0,20 20x20");
    EXPECT_EQ(Doc.DocumentHeight, 40);
    EXPECT_EQ(Doc.FocusedItemNo, -1); // cleared by the deselection of the deletion
}

TEST_F(Formatting, StructureQueriesOnWrappedLines) {
    Doc.AddNL(u"ab cd ef gh ij", 0, 0); // three lines
    Doc.AddNL(u"x", 0, 0);
    Format();
    ASSERT_EQ(Doc.DrawItems.Count(), 4);
    EXPECT_TRUE(Doc.IsDrawItemParaStart(0));
    EXPECT_TRUE(Doc.IsDrawItemLastOnWrappedLine(0));
    EXPECT_TRUE(Doc.IsDrawItemTextCut(0)); // the space at the line end was dropped
    EXPECT_TRUE(Doc.IsDrawItemStartsTheSecondParaLine(1));
    EXPECT_TRUE(Doc.IsDrawItemStartsTheLastParaLine(2));
    EXPECT_FALSE(Doc.IsDrawItemLastOnWrappedLine(2));
    EXPECT_TRUE(Doc.IsDrawItemParaEnd(2));
    EXPECT_TRUE(Doc.IsDrawItemParaEnd(-1));
    EXPECT_TRUE(Doc.IsDrawItemParaStart(3));
    int32_t first = 0, last = 0;
    Doc.ExpandToVisiblePara(1, 1, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    test::TTestFormattedDocument empty(&Style);
    empty.ExpandToVisiblePara(0, -1, first, last);
    EXPECT_EQ(last, -1);
}

TEST_F(Formatting, ParagraphOpenedByHiddenTextStartsAtItsFirstShownItem) {
    TFontInfo &hidden = AddHiddenStyle();
    TParaInfo &para = Style.GetParaStyles().Add();
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNL(u"h", hidden.GetIndex(), para.GetIndex());
    Doc.AddNL(u"b", 0, -1);
    Format();
    EXPECT_TRUE(Doc.IsVisibleParaStart(2));
    EXPECT_EQ(Doc.GetVisibleItemPara(2), para.GetIndex());
    EXPECT_TRUE(Doc.IsDrawItemParaStart(1));
}

// Whether an item is hidden is known once per layout pass: text whose style stops hiding it,
// or that is shown with the hidden text, is laid out by the next pass.
TEST_F(Formatting, TextNoLongerHiddenIsLaidOutByTheNextPass) {
    TFontInfo &hidden = AddHiddenStyle();
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNL(u"h", hidden.GetIndex(), -1);
    Doc.AddNL(u"b", 0, -1);
    Format();
    EXPECT_EQ(Doc.DrawItems.Count(), 2);
    hidden.SetOptions({});
    Format();
    EXPECT_EQ(Doc.DrawItems.Count(), 3);
    hidden.SetOptions({vdteoHidden});
    Format();
    EXPECT_EQ(Doc.DrawItems.Count(), 2);
    Doc.SetOptions(Doc.GetOptions() + TVDOptions{vdoShowHiddenText});
    Format();
    EXPECT_EQ(Doc.DrawItems.Count(), 3);
}

// Hidden text takes no width where it is hidden; shown with the hidden text, it needs its
// longest word like any other text.
TEST_F(Formatting, HiddenTextShownNeedsItsWidth) {
    TFontInfo &hidden = AddHiddenStyle();
    Doc.AddNL(u"a", 0, 0);
    Doc.AddNL(u"wwwwwwww", hidden.GetIndex(), -1);
    Format();
    TCustomVDItemInfo &item = *Doc.GetItem(1);
    EXPECT_EQ(Doc.CalculateMinWidthAfterInsert(item, 0), 0);
    Doc.SetOptions(Doc.GetOptions() + TVDOptions{vdoShowHiddenText});
    EXPECT_FALSE(Doc.IsItemInfoHiddenInView(item));
    EXPECT_GT(Doc.CalculateMinWidthAfterInsert(item, 0), 0);
}

// A shown item's paragraph as shown is found by walking back over hidden items to the first
// shown item that opens a paragraph, or follows a hidden run that does; a walk that starts from
// the answer for a shown item before it (as each line of a paragraph starts from the line
// before) must find the same. Over documents of shown and hidden runs, paragraph starts and
// line breaks.
TEST_F(Formatting, AShownItemsParagraphIsTheSameFoundFromAnyShownItemBefore) {
    TFontInfo &hidden = AddHiddenStyle();
    const int32_t paras = 5;
    while (Style.GetParaStyles().GetCount() < paras) {
        Style.GetParaStyles().Add();
    }
    const auto walk = [this](int32_t itemNo) { return WalkedPara(itemNo); };
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        const int32_t items = AddRandomItems(Doc, random, u"x", hidden.GetIndex(), paras);
        for (int32_t i = 0; i < items; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", item " << i);
            const int32_t expected = walk(i);
            EXPECT_EQ(Doc.GetVisibleItemPara(i), expected);
            for (int32_t from = 0; from <= i; ++from) {
                if (!Doc.IsItemHiddenInView(from)) {
                    EXPECT_EQ(Doc.GetVisibleItemParaAfter(i, from, walk(from)), expected);
                }
            }
        }
        // Within a pagination pass an answer is kept with those of the shown items its walk
        // passed over, whatever the order of asking (from the end back, or shuffled), and it is
        // the one formatting finds line by line, each walk starting from the shown item before
        // (once the leading items are hidden and the first shown paragraph's items disagree,
        // that is the first shown item's paragraph, where a walk from the item alone gives the
        // item's own); a new pass finds them again after the items changed.
        std::vector<int32_t> order(size_t(items), 0);
        std::iota(order.begin(), order.end(), 0);
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<int32_t> lineByLine;
            for (int32_t i = 0, from = -1, fromPara = -1; i < items; ++i) {
                lineByLine.push_back(Doc.GetVisibleItemParaAfter(i, from, fromPara));
                if (!Doc.IsItemHiddenInView(i)) {
                    from = i;
                    fromPara = lineByLine.back();
                }
            }
            const TVDPaginationPass paginating;
            if (pass == 0) {
                std::reverse(order.begin(), order.end());
            } else {
                std::shuffle(order.begin(), order.end(), random);
            }
            for (int32_t i : order) {
                SCOPED_TRACE(testing::Message() << "round " << round << ", pass item " << i);
                EXPECT_EQ(Doc.GetVisibleItemPara(i), lineByLine[size_t(i)]);
            }
            Doc.GetItem(items - 1)->ParaNo = int32_t(random() % paras);
            Doc.GetItem(0)->StyleNo = random() % 2 == 0 ? hidden.GetIndex() : 0;
        }
    }
}

// Painting, hit tests and the caret ask the paragraphs of draw items one after another, and the
// answers of their walks are kept until a draw item list changes: in any order of asking, with
// two documents asked in turn, each answer is the walk's, also after the items changed and were
// formatted again.
TEST_F(Formatting, ADrawItemsParagraphKeptBetweenCallsIsTheWalks) {
    TFontInfo &hidden = AddHiddenStyle();
    const int32_t paras = 5;
    while (Style.GetParaStyles().GetCount() < paras) {
        Style.GetParaStyles().Add();
    }
    test::TTestFormattedDocument other(&Style);
    other.Width = 60;
    std::mt19937 random(11);
    for (int round = 0; round < 80; ++round) {
        for (test::TTestFormattedDocument *doc : {&Doc, &other}) {
            AddRandomItems(*doc, random, u"ab cd ef", hidden.GetIndex(), paras);
            doc->Format(false, false);
        }
        for (int step = 0; step < 4; ++step) {
            std::vector<std::pair<test::TTestFormattedDocument *, int32_t>> asks;
            for (test::TTestFormattedDocument *doc : {&Doc, &other}) {
                for (int32_t d = 0; d < doc->DrawItems.Count(); ++d) {
                    asks.emplace_back(doc, d);
                }
            }
            if (step == 1) {
                std::reverse(asks.begin(), asks.end());
            } else if (step > 1) {
                std::shuffle(asks.begin(), asks.end(), random);
            }
            for (const auto &[doc, d] : asks) {
                SCOPED_TRACE(testing::Message()
                             << "round " << round << ", step " << step << ", draw item " << d);
                const int32_t itemNo = doc->DrawItems[d]->ItemNo;
                EXPECT_EQ(GetDrawItemPara(*doc, d), doc->GetVisibleItemPara(itemNo));
            }
            // A paragraph of another style laid out again alone, or with the first item hidden
            // or shown the whole document.
            const int32_t first = int32_t(random() % uint32_t(Doc.ItemCount()));
            const int32_t para = int32_t(random() % paras);
            int32_t start = first, end = first;
            while (start > 0 && !Doc.IsParaStart(start)) {
                --start;
            }
            for (end = start; end < Doc.ItemCount() && (end == start || !Doc.IsParaStart(end));
                 ++end) {
                Doc.GetItem(end)->ParaNo = para;
            }
            const int32_t firstD = Doc.GetItem(start)->DrawItemNo;
            const int32_t lastD = Doc.GetItem(end - 1)->DrawItemNo;
            if (step % 2 == 0 && firstD >= 0 && lastD >= firstD) {
                Doc.FormatParas(firstD, lastD, 0);
            } else {
                Doc.GetItem(0)->StyleNo = random() % 2 == 0 ? hidden.GetIndex() : 0;
                Doc.Format(false, false);
            }
        }
    }
}

// Each line takes its paragraph's style from the line before it when both are of one paragraph;
// the next paragraph, and one opened by hidden text, must still get their own.
TEST_F(Formatting, EveryWrappedLineIsAlignedByItsOwnParagraph) {
    TFontInfo &hidden = AddHiddenStyle();
    TParaInfo &centred = Style.GetParaStyles().Add();
    centred.SetAlignment(vdaCenter);
    Doc.AddNL(u"aa bb cc dd", 0, 0);
    Doc.AddNL(u"h", hidden.GetIndex(), centred.GetIndex());
    Doc.AddNL(u"e f g h i", 0, -1);
    Doc.AddNL(u"j", 0, -1);
    Doc.AddNL(u"kk ll mm", 0, 0);
    Format();
    int32_t centredLines = 0;
    for (int32_t i = 0; i < Doc.DrawItems.Count(); ++i) {
        const TVDDrawLineInfo &d = *Doc.DrawItems[i];
        if (!d.FromNewLine) {
            continue;
        }
        const bool inCentred = d.ItemNo >= 1 && d.ItemNo <= 3;
        centredLines += inCentred;
        EXPECT_EQ(d.Left > 0, inCentred) << "line of item " << d.ItemNo << " at " << d.Left;
    }
    EXPECT_GE(centredLines, 2);
}

TEST_F(Formatting, WordEndAcrossItems) {
    struct TCase {
        std::u16string Second;
        int32_t Item, Offs;
    };
    // "ab" + second item: the word goes on into the second item up to its first break.
    for (const TCase &c : {TCase{u"cd ef", 1, 3}, TCase{u" cd", 0, 3}, TCase{u"cd", 1, 3}}) {
        Doc.Clear();
        Doc.AddNL(u"ab", 0, 0);
        Doc.AddNL(c.Second, 0, -1);
        int32_t item = 0, offs = 0;
        Doc.GetWordEndAfterItem(item, offs);
        EXPECT_EQ(item, c.Item) << rtl::Utf16ToUtf8(c.Second);
        EXPECT_EQ(offs, c.Offs) << rtl::Utf16ToUtf8(c.Second);
    }
}

// A formatting run remembers the word ends it found, so that a word of thousands of items is
// not scanned again from each of them: what it remembers must be what a scan without memory
// finds, asked item by item as line wrapping asks and then in reverse order, over random runs of
// Unicode and ANSI text with and without spaces, hidden text, paragraph starts and items that
// are not text, kept with the item before them or not.
TEST_F(Formatting, RememberedWordEndsAreThoseFoundAfresh) {
    TFontInfos &styles = Style.GetTextStyles();
    TFontInfo &ansi = styles.Add();
    ansi.Assign(styles.GetItem(0));
    ansi.SetUnicode(false);
    TFontInfo &hidden = styles.Add();
    hidden.Assign(styles.GetItem(0));
    hidden.SetOptions({vdteoHidden});
    const std::u16string texts[] = {u"x", u"ab", u" ", u"a b", u"b ", u" c", u"-", u"(", u"1,"};
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed);
        Doc.Clear();
        for (int32_t i = 0; i < 80; ++i) {
            const std::u16string &text = texts[random() % std::size(texts)];
            const int32_t paraNo = i == 0 || random() % 12 == 0 ? 0 : -1;
            const uint32_t kind = random() % 8;
            if (kind >= 6) {
                Doc.AddItem(u"", std::make_unique<TStickingItem>(&Doc, kind == 6, paraNo));
            } else if (kind == 0) {
                Doc.AddNLATag(rtl::Utf16ToUtf8(text), ansi.GetIndex(), paraNo, {});
            } else {
                Doc.AddNL(text, kind == 1 ? hidden.GetIndex() : 0, paraNo);
            }
        }
        TVDWordEnds known;
        std::vector<int32_t> order(size_t(Doc.ItemCount()));
        std::iota(order.begin(), order.end(), 0);
        for (int pass = 0; pass < 2; ++pass) {
            for (const int32_t start : order) {
                int32_t item = start, offs = 0;
                Doc.GetWordEndAfterItem(item, offs);
                int32_t rememberedItem = start, rememberedOffs = 0;
                FindWordEndAfterItem(Doc, rememberedItem, rememberedOffs, &known);
                ASSERT_EQ(rememberedItem, item) << "seed " << seed << ", item " << start;
                ASSERT_EQ(rememberedOffs, offs) << "seed " << seed << ", item " << start;
            }
            std::reverse(order.begin(), order.end());
        }
    }
}

// A word followed by thousands of items that stick to it (a paragraph of notes) is scanned
// once, not once from each item: line wrapping asked from every item and laying out a paragraph
// of 25,000 notes took 14 s.
TEST_F(Formatting, ItemsStickingToAWordAreScannedOnce) {
    constexpr int32_t count = 3000;
    Doc.AddNL(u"ab", 0, 0);
    for (int32_t i = 0; i < count; ++i) {
        Doc.AddItem(u"", std::make_unique<TStickingItem>(&Doc, true, -1));
    }
    Doc.AddNL(u"cd", 0, -1);
    TVDWordEnds known;
    for (int32_t start = 0; start <= count; ++start) {
        int32_t item = start, offs = 0;
        FindWordEndAfterItem(Doc, item, offs, &known);
        ASSERT_EQ(item, count) << start;
        ASSERT_EQ(offs, 1) << start;
    }
    EXPECT_LT(known.Steps, 3 * count);
}

// Nothing may go between two items that stick together, before an item stuck to the top or
// after one stuck to the bottom; asking beeps unless told to keep quiet.
TEST_F(Formatting, StickingItemsRefuseInsertionsBetweenThemAndBeep) {
    TFontInfos &styles = Style.GetTextStyles();
    while (styles.GetCount() < 4) {
        styles.Add();
    }
    styles.GetItem(1).SetProtection({vdprSticking});
    styles.GetItem(2).SetProtection({vdprStickToTop});
    styles.GetItem(3).SetProtection({vdprStickToBottom});
    Doc.AddNL(u"top", 2, 0);
    Doc.AddNL(u"a", 0, -1);
    Doc.AddNL(u"b", 1, -1);
    Doc.AddNL(u"c", 1, -1);
    Doc.AddNL(u"bottom", 3, -1);
    int beeps = 0;
    SetSystemBeepHandler([&beeps] { ++beeps; });
    const struct {
        int32_t FirstItemNo;
        bool Sticking;
    } cases[] = {{-1, true}, {0, false}, {1, false}, {2, true}, {3, false}, {4, true}};
    for (const auto &c : cases) {
        beeps = 0;
        EXPECT_EQ(Doc.IsSticking(c.FirstItemNo, false), c.Sticking) << c.FirstItemNo;
        EXPECT_EQ(beeps, c.Sticking ? 1 : 0) << c.FirstItemNo;
        EXPECT_EQ(Doc.IsSticking(c.FirstItemNo, true), c.Sticking);
        EXPECT_EQ(beeps, c.Sticking ? 1 : 0) << c.FirstItemNo;
    }
    Style.SetUseSound(false);
    beeps = 0;
    EXPECT_TRUE(Doc.IsSticking(2, false));
    EXPECT_EQ(beeps, 0);
    SetSystemBeepHandler(nullptr);
}

namespace {

// A picture that notes which part of it each page asks to size for printing.
class TPartsItem : public TVDRectItemInfo {
public:
    TPartsItem(TCustomVDData *vdData, std::vector<int32_t> &parts)
        : TVDRectItemInfo(vdData), Parts(parts) {
        StyleNo = StyleNoPicture;
        ParaNo = 0;
    }
    int32_t GetWidth(const TVDStyle *) override { return 4; }
    int32_t GetHeight(const TVDStyle *) override { return 4; }
    void AdjustSubitemsDIWidth(int32_t, int32_t, int32_t part, TVDDrawLineInfo &) override {
        Parts.push_back(part);
    }
    std::vector<int32_t> &Parts;
};

} // namespace

// A page's first draw item is sized for the part it was given; its last one, when it is cut
// between pages, for its first part (which this page shows); every other one whole (-1).
TEST_F(Formatting, APagesLastDrawItemCutBetweenPagesIsSizedForItsFirstPart) {
    std::vector<int32_t> parts;
    for (int32_t i = 0; i < 3; ++i) {
        Doc.AddItem(u"", std::make_unique<TPartsItem>(&Doc, parts));
    }
    Format();
    ASSERT_EQ(Doc.DrawItems.Count(), 3);
    auto cut = std::make_unique<TVDMultiDrawItemInfo>();
    cut->SetData(Doc.DrawItems[2]->Left, Doc.DrawItems[2]->Top, 2, false);
    cut->GetPartsList().Add(std::make_unique<TVDMultiDrawItemPart>(cut.get()));
    Doc.DrawItems.Put(2, std::move(cut));
    Doc.AdjustItemsPrintingWidth(0, 2, 5, 1, 1);
    EXPECT_EQ(parts, (std::vector<int32_t>{5, -1, 0}));
    // Alone on its page, the cut draw item keeps the part it was given.
    parts.clear();
    Doc.AdjustItemsPrintingWidth(2, 2, 1, 2, 2);
    EXPECT_EQ(parts, (std::vector<int32_t>{1}));
}
