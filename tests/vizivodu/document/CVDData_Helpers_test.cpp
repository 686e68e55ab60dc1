// Helper objects of the document: hyperlink targets, the thumbnail cache, RTF tables, the
// layout record and text for HTML output.
#include "vizivodu/document/CVDData_Helpers.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace vizivodu;

TEST(HyperlinkTargets, SplitAtTheFirstHashAfterADot) {
    // A hash splits if a dot stands before it or if it opens the text. In "a#b.htm#c" the first
    // hash therefore stays in the target, and "a#b" is not split at all.
    const std::vector<std::tuple<std::u16string, std::u16string, std::u16string>> cases = {
        {u"page.htm#top", u"page.htm", u"top"}, {u"#top", u"", u"top"},
        {u"a#b.htm#c", u"a#b.htm", u"c"},       {u"a#b", u"a#b", u""},
        {u"plain.htm", u"plain.htm", u""},
    };
    for (const auto &[input, target, anchor] : cases) {
        rtl::UnicodeString t = input;
        // Starts with old text, so a target without an anchor must clear it.
        rtl::UnicodeString a = u"old";
        SplitHyperlinkTarget(t, a);
        EXPECT_EQ(t, target) << rtl::Utf16ToUtf8(input);
        EXPECT_EQ(a, anchor) << rtl::Utf16ToUtf8(input);
    }
}

TEST(ThumbnailCache, LeastRecentlyUsedOwnerLosesItsThumbnail) {
    std::vector<void *> freed;
    // The cache holds owners only and tells this callback whose thumbnail to free.
    TVDThumbnailCache cache([&](void *owner) { freed.push_back(owner); });
    int a, b, c, d;
    cache.MaxCount = 2;
    cache.AddThumbnail(&a);
    cache.AddThumbnail(&b);
    cache.AddThumbnail(&c);
    EXPECT_EQ(freed, std::vector<void *>{&a});
    // Adding a known owner frees nothing and makes it the most recent, so c is the one to go when
    // d arrives.
    cache.AddThumbnail(&b); // now c, b
    cache.AddThumbnail(&d);
    EXPECT_EQ(freed, (std::vector<void *>{&a, &c}));
    EXPECT_EQ(cache.Get(0), &b);

    TVDThumbnailCache none([&](void *owner) { freed.push_back(owner); });
    // A limit of zero or less keeps nothing, and an owner that was never kept is not reported as
    // freed: the count stays at 2.
    none.MaxCount = 0;
    none.AddThumbnail(&a);
    EXPECT_EQ(none.Count(), 0);
    none.MaxCount = -1;
    none.AddThumbnail(&a);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(freed.size(), 2u);
}

TEST(RTFTables, FontsColoursAndStyleSheetMap) {
    TVDRTFTables tables;
    TVDStyle style(nullptr);
    const TFontInfo &text = style.GetTextStyles().GetItem(0);
    // The last argument decides whether a missing font is added; without it the answer is -1 and
    // the table stays as it was.
    EXPECT_EQ(tables.AddFontFromStyleEx(text, false, false, false), -1);
    EXPECT_EQ(tables.AddFontFromStyleEx(text, false, false, true), 0);
    // Font names are matched without regard to case, so the later spellings find the entry at 0.
    EXPECT_EQ(tables.GetFontIndex(u"ARIAL", 1), 0);
    EXPECT_EQ(tables.AddFont(u"arial", 1), 0);
    // clNone takes no place in the table, which leaves index 0 for the first real colour.
    tables.AddColor(gfx::clNone);
    tables.AddColor(0xFF);
    tables.AddColor(0xFF);
    EXPECT_EQ(tables.GetColorIndex(0xFF), 0);
    EXPECT_EQ(tables.GetColorIndex(gfx::clNone), -1);
    tables.AddStyleSheetMap(3);
    tables.AddStyleSheetMap(7);
    // Equal entries are kept, here at 1 and 2; the flag chooses between the last match and the
    // first.
    tables.AddStyleSheetMap(7);
    EXPECT_EQ(tables.GetStyleSheetIndex(7, true), 2);
    EXPECT_EQ(tables.GetStyleSheetIndex(7, false), 1);
    EXPECT_EQ(tables.GetStyleSheetIndex(9, false), -1);
}

TEST(LayoutRecord, SizesOfTheBlocks) {
    TVDLayoutInfo layout;
    layout.LeftMargin = 5;
    rtl::TMemoryStream full;
    layout.SaveToStream(full, true, false);
    // A leading size of 4 bytes, which does not count itself, then 33 bytes: two integers of 4 and
    // a block of 25.
    ASSERT_EQ(full.GetSize(), 37);
    const int32_t *head = reinterpret_cast<const int32_t *>(full.GetMemory());
    EXPECT_EQ(head[0], 33);
    EXPECT_EQ(head[1], 0);
    EXPECT_EQ(head[2], 25);
    rtl::TMemoryStream page;
    layout.SaveToStream(page, true, true);
    ASSERT_EQ(page.GetSize(), 12);
    EXPECT_EQ(reinterpret_cast<const int32_t *>(page.GetMemory())[0], 8);

    layout.FirstParaAborted = 1;
    layout.FirstMarkerListNo = 4;
    rtl::TMemoryStream aborted;
    // Saved without the leading size, since the loader is called directly and starts at the block
    // kind.
    layout.SaveToStream(aborted, false, false);
    aborted.SetPosition(0);
    TVDLayoutInfo read;
    read.LoadFromStream(aborted, false);
    EXPECT_TRUE(read.Loaded);
    EXPECT_EQ(read.LeftMargin, 5);
    EXPECT_EQ(read.FirstMarkerListNo, 4);
}

TEST(LayoutRecord, BadSizesFailCleanly) {
    // 24 is one byte short of the 25 the layout block takes; the others are negative or far beyond
    // the 30 bytes that follow.
    for (const auto &[kind, size] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 24}, {0, -1}, {1, -100}, {1, 1000000}}) {
        rtl::TMemoryStream stream;
        const int32_t head[2] = {kind, size};
        stream.WriteBuffer(head, 8);
        stream.WriteBuffer(std::string(30, '\0').data(), 30);
        stream.SetPosition(0);
        TVDLayoutInfo layout;
        try {
            layout.LoadFromStream(stream, false);
            FAIL() << kind << " " << size;
        } catch (const EViziVoduError &e) {
            EXPECT_EQ(e.Message(), u"Invalid VDF format");
        }
        // A failed read must not leave the record marked as loaded.
        EXPECT_FALSE(layout.Loaded);
    }
}

TEST(HtmlEncoding, CyrillicInCodePage1252BecomesQuestionMarks) {
    // The expected text is written in two pieces because two question marks and an exclamation
    // mark in a row form a trigraph.
    EXPECT_EQ(UnicodeToUTF8OrAnsi(u"Да!", false, 1252), "?"
                                                        "?!");
    // With UTF-8 asked for, the code page plays no part and the letters survive.
    EXPECT_EQ(UnicodeToUTF8OrAnsi(u"Да", true, 1252), "Да");
    TVDStyle style(nullptr);
    // Without UTF-8 the style's default code page is used, where the two letters are the bytes C4
    // and E0.
    style.SetDefCodePage(1251);
    EXPECT_EQ(UnicodeToHTMLEncoding(u"Да", false, &style), "\xC4\xE0");
}
