// Pagination: random documents with footnotes cut into pages (every page holds a line, nothing
// is lost or repeated, every footnote on the page of its reference), and the rules of breaking:
// kept lines and paragraphs, widows and orphans, page breaks, lines taller than a page.
#include "vizivodu/printing/PtVDData.h"

#include "tests/vizivodu/printing/PrintTestSupport.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/layout/text/VDFontCache.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

// Paragraph styles 2 .. 5 (after the sheet's two): keep lines together, keep with next, widow and
// orphan control, all three.
void AddParaStyles(TVDStyle &style) {
    const TVDParaOptions options[] = {
        {vdpaoKeepLinesTogether},
        {vdpaoKeepWithNext},
        {vdpaoWidowOrphanControl},
        {vdpaoKeepLinesTogether, vdpaoKeepWithNext, vdpaoWidowOrphanControl}};
    for (const TVDParaOptions &o : options) {
        style.GetParaStyles().Add().SetOptions(o);
    }
}

std::u16string Words(std::mt19937 &rng, int count) {
    std::u16string s;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            s += u' ';
        }
        const size_t length = 1 + rng() % 9;
        s += std::u16string(length, char16_t(u'a' + rng() % 26));
    }
    return s;
}

// Pages cover the draw items in order, each page at least one whole line (or an object), each
// page starting at a line start; after the text only pages of footnotes that run on.
void ExpectSoundPages(TCustomMainPtblVDData &data, int32_t pages, const std::string &where) {
    int32_t expected = 0;
    for (int32_t p = 1; p <= pages; ++p) {
        int32_t startNo = 0, endNo = -1, part = -1;
        data.GetDrawItemsRange(p, startNo, endNo, part);
        ASSERT_EQ(startNo, expected) << where << " page " << p;
        if (startNo == data.DrawItems.Count() && p > 1) {
            EXPECT_FALSE(data.Pages->Items(p - 1).FootnoteParts.empty())
                << where << " page " << p << " is empty";
            continue;
        }
        ASSERT_GE(endNo, startNo) << where << " page " << p << " is empty";
        ASSERT_TRUE(startNo == 0 || data.DrawItems[startNo]->FromNewLine)
            << where << " page " << p << " begins inside a line";
        expected = endNo + 1;
    }
    EXPECT_EQ(expected, data.DrawItems.Count()) << where;
}

// Each footnote is referenced on exactly one page, the page of its reference. It is shown once:
// whole, or in pieces that show its own pages in order on the following pages (a page whose
// text leaves no room, a picture taller than the page, shows none); it begins on the page of its
// reference or, with no room there, a later one; below the text everywhere.
void ExpectFootnotesOnTheirPages(test::TPrintFixture &f, const std::string &where) {
    TCustomMainPtblVDData &data = f.Data();
    std::map<const TVDFootnotePtblVDData *, int32_t> pageOf;
    std::map<const TVDFootnotePtblVDData *, std::vector<std::pair<int32_t, int32_t>>> pieces;
    for (int32_t p = 1; p <= data.GetPagesCount(); ++p) {
        const TVDPageInfo &page = data.Pages->Items(p - 1);
        if (!page.FootnoteParts.empty()) {
            EXPECT_GE(page.FootnoteParts.front().Top, data.TextBottomOnPage(p))
                << where << " page " << p;
        }
        for (const TVDFootnotePart &part : page.FootnoteParts) {
            pieces[part.Note].emplace_back(p, part.PageNo);
        }
        if (!page.FootnoteVDDataList) {
            continue;
        }
        EXPECT_FALSE(page.FootnoteVDDataList->empty()) << where << " page " << p;
        for (const TVDFootnotePtblVDData *footnote : *page.FootnoteVDDataList) {
            EXPECT_TRUE(pageOf.emplace(footnote, p).second) << where << " repeated on " << p;
        }
    }
    for (int32_t i = 0; i < data.DrawItems.Count(); ++i) {
        auto *note = dynamic_cast<TVDFootnoteItemInfo *>(data.GetItem(data.DrawItems[i]->ItemNo));
        if (!note) {
            continue;
        }
        const TVDFootnotePtblVDData *printed = f.Print.GetVD().GetFootnoteVDData(note);
        ASSERT_TRUE(printed) << where;
        const auto at = pageOf.find(printed);
        ASSERT_NE(at, pageOf.end()) << where << ": the footnote of draw item " << i << " is lost";
        int32_t startNo = 0, endNo = -1, part = -1;
        data.GetDrawItemsRange(at->second, startNo, endNo, part);
        EXPECT_TRUE(i >= startNo && i <= endNo)
            << where << ": draw item " << i << " has its footnote on page " << at->second;
        const std::vector<std::pair<int32_t, int32_t>> shown = pieces[printed];
        ASSERT_FALSE(shown.empty())
            << where << ": the footnote of draw item " << i << " is not shown";
        EXPECT_GE(shown.front().first, at->second) << where << ": draw item " << i;
        if (shown.front().second == 0) {
            EXPECT_EQ(shown.size(), 1u) << where << ": draw item " << i;
        } else {
            EXPECT_EQ(int32_t(shown.size()), printed->GetPagesCount()) << where << ": " << i;
            for (size_t k = 0; k < shown.size(); ++k) {
                EXPECT_EQ(shown[k].second, int32_t(k) + 1)
                    << where << ": piece " << k << " of the footnote of draw item " << i;
                EXPECT_TRUE(k == 0 || shown[k].first > shown[k - 1].first)
                    << where << ": piece " << k << " of the footnote of draw item " << i;
            }
        }
        pieces.erase(printed);
        pageOf.erase(at);
    }
    EXPECT_TRUE(pageOf.empty()) << where << ": footnotes without references";
    EXPECT_TRUE(pieces.empty()) << where << ": footnotes shown without references";
}

TEST(Pagination, RandomDocumentsArePaginatedWithNothingLostOrRepeated) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        test::TPrintFixture f;
        AddParaStyles(f.Style);
        std::u16string documentText;
        const int paragraphs = 1 + int(rng() % 120);
        for (int k = 0; k < paragraphs; ++k) {
            const int32_t paraNo = int32_t(rng() % 6);
            const int kind = int(rng() % 20);
            if (kind == 0) {
                // A picture up to two and a half pages tall (its pixels are printed as they are).
                f.Source.AddPictureEx("", std::make_unique<gfx::TBitmap>(8, 10 + rng() % 15000),
                                      paraNo, vdvaBaseline);
                documentText += u"[]";
                continue;
            }
            const std::u16string text = Words(rng, 1 + int(rng() % 400));
            f.Source.AddNL(text, int32_t(rng() % 2), paraNo);
            if (kind == 1) {
                f.Source.GetVDData().GetItem(f.Source.ItemCount() - 1)->SetPageBreakBefore(true);
            }
            documentText += text;
            if (kind >= 2 && kind <= 4) {
                // A footnote at the end of the paragraph, of up to a few lines (rarely most of
                // a page).
                TVDNoteData &doc = test::AddNote<TVDFootnoteItemInfo>(f.Source).GetDocument();
                const int words = kind == 4 && rng() % 4 == 0 ? 600 : 1 + int(rng() % 60);
                doc.AddNL(Words(rng, words), 0, 0);
                documentText += u"[]";
            }
        }
        const int32_t pages = f.Paginate();
        ASSERT_GE(pages, 1) << seed;
        TCustomMainPtblVDData &data = f.Data();
        ExpectSoundPages(data, pages, "seed " + std::to_string(seed));
        ExpectFootnotesOnTheirPages(f, "seed " + std::to_string(seed));
        std::u16string joined;
        for (int32_t p = 1; p <= pages; ++p) {
            int32_t startNo = 0, endNo = -1, part = -1;
            data.GetDrawItemsRange(p, startNo, endNo, part);
            for (int32_t i = startNo; i <= endNo; ++i) {
                const TVDDrawLineInfo &d = *data.DrawItems[i];
                if (data.GetItem(d.ItemNo)->IsText()) {
                    const std::u16string item = data.GetItemTextW(d.ItemNo);
                    joined += item.substr(size_t(d.Offs - 1), size_t(d.Length));
                } else {
                    joined += u"[]";
                }
            }
        }
        // A wrapped line's draw item leaves out the space it breaks at: compare without spaces.
        std::erase(joined, u' ');
        std::erase(documentText, u' ');
        size_t at = 0;
        while (at < joined.size() && at < documentText.size() && joined[at] == documentText[at]) {
            ++at;
        }
        EXPECT_TRUE(at == joined.size() && at == documentText.size())
            << "seed " << seed << ": the pages' text differs at " << at << " of "
            << documentText.size() << ": \""
            << rtl::Utf16ToUtf8(joined.substr(at > 20 ? at - 20 : 0, 40)) << "\" for \""
            << rtl::Utf16ToUtf8(documentText.substr(at > 20 ? at - 20 : 0, 40)) << "\"";
    }
}

// 47 one-line paragraphs, then a paragraph of several lines whose first line is the 48th and
// last line that fits page 1. Which draw item begins page 2 under each rule.
TEST(Pagination, BreakingRules) {
    struct Case {
        const char *Name;
        TVDParaOptions Before, Last;
        bool PageBreak;
        int32_t Page2Item; // the item whose first draw item begins page 2 (-1: inside item 47)
    };
    // Paragraph 46 has style 2 (Before), the last paragraph style 3 (Last).
    const Case cases[] = {
        {"none", {}, {}, false, -1},
        {"orphan", {}, {vdpaoWidowOrphanControl}, false, 47},
        {"kept lines", {}, {vdpaoKeepLinesTogether}, false, 47},
        {"kept with next", {vdpaoKeepWithNext}, {vdpaoWidowOrphanControl}, false, 46},
        {"page break", {}, {}, true, 47},
    };
    for (const Case &c : cases) {
        test::TPrintFixture f;
        f.Style.GetParaStyles().Add().SetOptions(c.Before);
        f.Style.GetParaStyles().Add().SetOptions(c.Last);
        for (int i = 0; i < 47; ++i) {
            f.Source.AddNL(u"Line", 0, i == 46 ? 2 : 0);
        }
        std::u16string words;
        for (int i = 0; i < 150; ++i) {
            words += u"word ";
        }
        f.Source.AddNL(words, 0, 3);
        if (c.PageBreak) {
            f.Source.GetVDData().GetItem(47)->SetPageBreakBefore(true);
        }
        ASSERT_EQ(f.Paginate(), 2) << c.Name;
        TCustomMainPtblVDData &data = f.Data();
        ExpectSoundPages(data, 2, c.Name);
        int32_t startNo = 0, endNo = 0, part = 0;
        data.GetDrawItemsRange(2, startNo, endNo, part);
        if (c.Page2Item < 0) {
            EXPECT_EQ(data.DrawItems[startNo]->ItemNo, 47) << c.Name;
            EXPECT_FALSE(data.IsDrawItemParaStart(startNo)) << c.Name;
        } else {
            EXPECT_EQ(data.DrawItems[startNo]->ItemNo, c.Page2Item) << c.Name;
            EXPECT_TRUE(data.IsDrawItemParaStart(startNo)) << c.Name;
        }
    }
}

// A paragraph of several lines (each after the first begun by a line break) after one-line
// paragraphs, the last few of which may keep with the next; page 1 holds 48 lines. Which draw
// item begins page 2 under the widow, orphan and kept-lines rules and a chain of kept
// paragraphs.
TEST(Pagination, WidowsOrphansAndKeptParagraphChains) {
    struct Case {
        const char *Name;
        int Before, KeptWithNext, Lines;
        TVDParaOptions Options;
        int32_t Page2Item;
        bool ParaStart;
    };
    const Case cases[] = {
        {"three lines, room for two: moves whole", 46, 0, 3, {vdpaoWidowOrphanControl}, 46, true},
        {"four lines, room for three: two go", 45, 0, 4, {vdpaoWidowOrphanControl}, 47, false},
        {"room for one: moves whole", 47, 0, 4, {vdpaoWidowOrphanControl}, 47, true},
        {"no rule: the third line goes", 46, 0, 3, {}, 48, false},
        {"kept lines at the page top break", 0, 0, 60, {vdpaoKeepLinesTogether}, 48, false},
        {"kept lines move whole", 40, 0, 20, {vdpaoKeepLinesTogether}, 40, true},
        {"the kept-with-next chain goes along", 43, 3, 20, {vdpaoKeepLinesTogether}, 40, true},
    };
    for (const Case &c : cases) {
        test::TPrintFixture f;
        f.Style.GetParaStyles().Add().SetOptions(c.Options);           // 2
        f.Style.GetParaStyles().Add().SetOptions({vdpaoKeepWithNext}); // 3
        for (int i = 0; i < c.Before; ++i) {
            f.Source.AddNL(u"Line", 0, i >= c.Before - c.KeptWithNext ? 3 : 0);
        }
        for (int l = 0; l < c.Lines; ++l) {
            f.Source.AddNL(u"Para", 0, l == 0 ? 2 : -1);
            if (l > 0) {
                f.Source.GetVDData().GetItem(f.Source.ItemCount() - 1)->SetBR(true);
            }
        }
        ASSERT_EQ(f.Paginate(), 2) << c.Name;
        TCustomMainPtblVDData &data = f.Data();
        ExpectSoundPages(data, 2, c.Name);
        int32_t startNo = 0, endNo = 0, part = 0;
        data.GetDrawItemsRange(2, startNo, endNo, part);
        EXPECT_EQ(data.DrawItems[startNo]->ItemNo, c.Page2Item) << c.Name;
        EXPECT_EQ(data.IsDrawItemParaStart(startNo), c.ParaStart) << c.Name;
    }
}

// A page break before the first item makes no empty page.
TEST(Pagination, APageBreakBeforeTheFirstItemMakesNoEmptyPage) {
    test::TPrintFixture f;
    for (int i = 0; i < 2; ++i) {
        f.Source.AddNL(u"Line", 0, 0);
        f.Source.GetVDData().GetItem(i)->SetPageBreakBefore(true);
    }
    EXPECT_EQ(f.Paginate(), 2);
}

// A line taller than the page (a picture of 8000 pixels, the page holding 6009) stays whole on a
// page of its own; the text before and after it keeps its pages.
TEST(Pagination, ALineTallerThanThePageGetsAPageOfItsOwn) {
    test::TPrintFixture f;
    f.Source.AddNL(u"Before", 0, 0);
    f.Source.AddPictureEx("", std::make_unique<gfx::TBitmap>(20, 8000), 0, vdvaBaseline);
    f.Source.AddNL(u"After", 0, 0);
    ASSERT_EQ(f.Paginate(), 3) << test::DumpDrawItems(f.Data());
    ExpectSoundPages(f.Data(), 3, "tall picture");
    int32_t startNo = 0, endNo = 0, part = 0;
    f.Data().GetDrawItemsRange(2, startNo, endNo, part);
    EXPECT_EQ(startNo, 1);
    EXPECT_EQ(endNo, 1);
}

// A header keeps a font cache of its own, of the variant that the printing control's options
// choose: one canvas per style for fast formatting, else the format canvas alone.
TEST(Pagination, AHeadersFontCacheFollowsTheFastFormattingOption) {
    test::TPrintFixture f;
    TViziVodu header(nullptr);
    header.SetStyle(&f.Style);
    header.AddNL(u"Header", 0, 0);
    f.Print.SetHeader(&header.GetVDData(), vdhftNormal);
    f.Source.AddNL(u"Text", 0, 0);
    ASSERT_EQ(f.Paginate(), 1);
    TVDHeaderFooterVDData *hf =
        static_cast<TPrintableVDData &>(f.Data()).GetHeaderOrFooter(vdhftNormal, true);
    ASSERT_NE(hf, nullptr);
    gfx::TBitmap target(8, 8);
    const TVDOptions options = f.Print.GetVD().GetOptions();
    for (const bool fast : {true, false}) {
        TVDOptions changed = options;
        if (fast) {
            changed.Include(vdoFastFormatting);
        } else {
            changed.Exclude(vdoFastFormatting);
        }
        f.Print.GetVD().SetOptions(changed);
        hf->CreateFontInfoCache(target.GetCanvas(), target.GetCanvas());
        TVDFontInfoCache *cache = hf->GetFontInfoCache(target.GetCanvas(), target.GetCanvas(), hf);
        EXPECT_EQ(dynamic_cast<TVDFontInfoCacheFast *>(cache) != nullptr, fast);
        EXPECT_EQ(dynamic_cast<TVDFontInfoCacheLowResource *>(cache) != nullptr, !fast);
        hf->DestroyFontInfoCache(cache);
    }
    f.Print.GetVD().SetOptions(options);
    f.Print.SetHeader(nullptr, vdhftNormal);
}

// Pictures are sized in screen pixels: on a 600 dpi page an inch stays an inch.
TEST(Pagination, PicturesPrintAtTheirSizeOnTheScreen) {
    test::TPrintFixture f;
    f.Source.AddPictureEx("", std::make_unique<gfx::TBitmap>(96, 48), 0, vdvaBaseline);
    ASSERT_EQ(f.Paginate(), 1);
    // With the picture's spacing of one screen pixel on every side: (96 + 2) x 6.25.
    const TVDDrawLineInfo &d = *f.Data().DrawItems[0];
    EXPECT_EQ(d.Width, 612);
    EXPECT_EQ(d.Height, 312);
}

// "before", a list item "item" and "after" in the source; with list false the same without
// the list.
void AddListDocument(test::TPrintFixture &f, bool list) {
    TVDListInfo &style = f.Style.GetListStyles().Add();
    TVDListLevel &level = style.GetLevels().Add();
    level.SetListType(vdlstDecimal);
    level.SetFormatString(u"%0:s.");
    level.SetLeftIndent(20);
    f.Source.AddNL(u"before", 0, 0);
    f.Source.AddNL(u"item", 0, 0);
    f.Source.AddNL(u"after", 0, 0);
    if (list) {
        f.Source.SetListMarkerInfo(1, 0, 0, 1, 0, false);
    }
}

// A list marker measured or drawn on the printer's canvas leaves the canvas at the printer's
// resolution: it took the list level's font whole, made for the screen, and every text
// measured after it (the whole document: widths are measured first) was sized for the screen,
// so a document with a list printed its text a sixth as tall and fitted any length on a page.
TEST(PrintedListMarker, LeavesThePrinterCanvasAtThePrintersResolution) {
    test::TPrintFixture plain;
    AddListDocument(plain, false);
    ASSERT_GE(plain.Paginate(), 1);
    test::TPrintFixture f;
    AddListDocument(f, true);
    ASSERT_GE(f.Paginate(), 1);
    TCustomMainPtblVDData &data = f.Data();
    // The paragraphs' printed heights are those of the document without the list.
    for (const int32_t itemNo : {0, 3}) {
        const int32_t plainNo = itemNo == 0 ? 0 : 2;
        ASSERT_LT(data.ItemCount(), 5);
        int32_t listed = -1, alone = -1;
        for (int32_t k = 0; k < data.DrawItems.Count(); ++k) {
            if (data.DrawItems[k]->ItemNo == itemNo) {
                listed = data.DrawItems[k]->Height;
            }
        }
        TCustomMainPtblVDData &plainData = plain.Data();
        for (int32_t k = 0; k < plainData.DrawItems.Count(); ++k) {
            if (plainData.DrawItems[k]->ItemNo == plainNo) {
                alone = plainData.DrawItems[k]->Height;
            }
        }
        EXPECT_EQ(listed, alone) << "item " << itemNo;
    }
    // The marker itself, measured and drawn on a canvas at the printer's resolution.
    auto *marker = dynamic_cast<TVDMarkerItemInfo *>(data.GetItem(1));
    ASSERT_NE(marker, nullptr);
    int32_t markerDrawItem = -1;
    for (int32_t k = 0; k < data.DrawItems.Count(); ++k) {
        if (data.DrawItems[k]->ItemNo == 1) {
            markerDrawItem = k;
        }
    }
    ASSERT_GE(markerDrawItem, 0);
    const struct {
        const char *Name;
        std::function<void(gfx::TCanvas &)> Use;
    } uses[] = {
        {"measured", [&](gfx::TCanvas &c) { marker->GetMinWidth(&data.PrnSad, &c, &data); }},
        {"drawn",
         [&](gfx::TCanvas &c) {
             marker->Print(c, 0, 0, 0, false, false, data.PrnSad, 0, vdcmColor, &data,
                           markerDrawItem, 1, false);
         }},
    };
    for (const auto &use : uses) {
        gfx::TBitmap sheet(200, 200);
        gfx::TCanvas &canvas = sheet.GetCanvas();
        canvas.GetFont().SetPixelsPerInch(600);
        use.Use(canvas);
        EXPECT_EQ(canvas.GetFont().GetPixelsPerInch(), 600) << use.Name;
    }
}

// The printed height of the document's last draw item ("after" in these documents).
int32_t LastPrintedHeight(test::TPrintFixture &f) {
    const TCustomMainPtblVDData &data = f.Data();
    return data.DrawItems.Count() > 0 ? data.DrawItems[data.DrawItems.Count() - 1]->Height : -1;
}

// Every item that measures or draws in a font of its own on the printer's canvas (a list
// marker, a label, a page number, a note's mark, the controls, a hot picture, a table) leaves
// the canvas at the printer's resolution: the paragraph paginated after the item is as tall as
// without it, and a canvas at 600 dpi that the item was measured and printed on keeps it.
TEST(PrintedItems, LeaveThePrinterCanvasAtThePrintersResolution) {
    test::TPrintFixture plain;
    AddListDocument(plain, false);
    ASSERT_GE(plain.Paginate(), 1);
    const int32_t afterHeight = LastPrintedHeight(plain);
    ASSERT_GT(afterHeight, 0);
    const auto between = [](test::TPrintFixture &f, const std::function<void(TViziVodu &)> &add) {
        f.Source.AddNL(u"before", 0, 0);
        add(f.Source);
        f.Source.AddNL(u"after", 0, 0);
    };
    const auto button = [](bool edit) -> std::unique_ptr<ui::TControl> {
        std::unique_ptr<ui::TControl> control;
        if (edit) {
            auto box = std::make_unique<ui::TEdit>(nullptr);
            box->SetText(u"edit");
            control = std::move(box);
        } else {
            auto push = std::make_unique<ui::TButton>(nullptr);
            push->SetCaption(u"button");
            control = std::move(push);
        }
        control->SetBounds(0, 0, 60, 20);
        return control;
    };
    const struct {
        const char *Name;
        std::function<void(test::TPrintFixture &)> Make;
    } cases[] = {
        {"list marker", [](test::TPrintFixture &f) { AddListDocument(f, true); }},
        {"label",
         [&](test::TPrintFixture &f) {
             between(f, [](TViziVodu &v) {
                 v.AddItem(u"", std::make_unique<TVDLabelItemInfo>(&v.GetVDData(), 0, u"label"));
             });
         }},
        {"page number",
         [&](test::TPrintFixture &f) {
             between(f, [](TViziVodu &v) {
                 v.AddItem(
                     u"", std::make_unique<TVDPageNumberItemInfo>(&v.GetVDData(), vdpntDefault, 0));
             });
         }},
        {"footnote",
         [&](test::TPrintFixture &f) {
             between(f, [](TViziVodu &v) {
                 v.AddNL(u"noted", 0, 0);
                 TVDNoteData &doc = test::AddNote<TVDFootnoteItemInfo>(v).GetDocument();
                 doc.AddItem(u"", std::make_unique<TVDNoteReferenceItemInfo>(&doc));
                 doc.AddNL(u"note", 0, -1);
             });
         }},
        {"button",
         [&](test::TPrintFixture &f) {
             between(f, [&](TViziVodu &v) { v.AddControlEx("b", button(false), 0, vdvaBaseline); });
         }},
        {"edit",
         [&](test::TPrintFixture &f) {
             between(f, [&](TViziVodu &v) { v.AddControlEx("e", button(true), 0, vdvaBaseline); });
         }},
        {"hot picture",
         [&](test::TPrintFixture &f) {
             between(f, [](TViziVodu &v) {
                 v.AddHotPicture("hot", std::make_unique<gfx::TBitmap>(8, 8), 0, vdvaBaseline);
             });
         }},
        {"table",
         [&](test::TPrintFixture &f) {
             between(f, [](TViziVodu &v) {
                 auto table = std::make_unique<TVDTableItemInfo>(1, 1, &v.GetVDData());
                 table->GetCells(0, 0)->Clear();
                 table->GetCells(0, 0)->AddNL(u"cell", 0, 0);
                 v.AddItem(u"", std::move(table));
             });
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TPrintFixture f;
        c.Make(f);
        ASSERT_GE(f.Paginate(), 1);
        EXPECT_EQ(LastPrintedHeight(f), afterHeight);
        TCustomMainPtblVDData &data = f.Data();
        for (int32_t k = 0; k < data.DrawItems.Count(); ++k) {
            TCustomVDItemInfo *item = data.GetItem(data.DrawItems[k]->ItemNo);
            if (item->IsText()) {
                continue;
            }
            gfx::TBitmap sheet(200, 200);
            gfx::TCanvas &canvas = sheet.GetCanvas();
            canvas.GetFont().SetPixelsPerInch(600);
            item->GetMinWidth(&data.PrnSad, &canvas, &data);
            item->Print(canvas, 0, 0, 0, false, false, data.PrnSad, 0, vdcmColor, &data, k, 1,
                        false);
            EXPECT_EQ(canvas.GetFont().GetPixelsPerInch(), 600) << "draw item " << k;
        }
    }
}

} // namespace
