// Parts of a document taller than a page: each kind either runs on over the following pages
// (every line drawn once, on the sheet) or is cut off and counted in the print result, with the
// text around it printed all the same: in a print job, the preview of each page and a picture of
// each page.
#include "vizivodu/printing/PtVDData.h"

#include "tests/support/TempFolder.h"
#include "tests/vizivodu/printing/PrintTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/ScopeExit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace vizivodu;

namespace {

// A line of the fixed metrics at 600 dpi; the text area holds 48 of them.
constexpr int32_t TallLineHeight = 125;
// Paragraphs of a tall part: some six pages of lines.
constexpr int TallParagraphs = 300;

std::u16string Numbered(const std::u16string &name, int n) {
    return name + u" " + rtl::Utf8ToUtf16(std::to_string(n));
}

template <class TDoc> void AddParagraphs(TDoc &doc, const std::u16string &name) {
    for (int n = 0; n < TallParagraphs; ++n) {
        doc.AddNL(Numbered(name, n), 0, 0);
    }
}

// What every page of the document shows: the texts drawn within the sheet (by a preview at
// 100 %, once for each time) and what the three drawings of all pages left out.
struct TDrawn {
    std::map<std::u16string, int> OnSheet;
    TVDPrintResult Preview, Job, Pictures;
};

void Add(TVDPrintResult &sum, const TVDPrintResult &more) {
    sum.PicturesLeftOut += more.PicturesLeftOut;
    sum.PartsCutOff += more.PartsCutOff;
}

TDrawn DrawEveryPage(test::TRecordingPrintFixture &f) {
    TDrawn drawn;
    const int32_t pages = f.Print.GetPagesCount();
    const int32_t sheet = f.Data().GetPageHeight();
    for (int32_t p = 1; p <= pages; ++p) {
        gfx::TBitmap bmp(f.SheetWidth, f.SheetHeight);
        f.GI->TextOps.clear();
        Add(drawn.Preview,
            f.Print.DrawPreview(p, bmp.GetCanvas(), rtl::Rect(0, 0, f.SheetWidth, f.SheetHeight)));
        for (const auto &op : f.GI->TextOps) {
            if (op.Y >= 0 && op.Y + TallLineHeight <= sheet) {
                ++drawn.OnSheet[op.Text];
            }
        }
        gfx::TMetafile picture;
        picture.SetWidth(f.SheetWidth);
        picture.SetHeight(f.SheetHeight);
        gfx::TMetafileCanvas canvas(picture);
        Add(drawn.Pictures,
            f.Print.DrawPreview(p, canvas, rtl::Rect(0, 0, f.SheetWidth, f.SheetHeight)));
    }
    const wbtest::TTempFolder folder;
    const test::TPrintToFile output{(folder / "tall.pdf").u16string()};
    drawn.Job = f.Print.Print(u"tall", 1, false);
    return drawn;
}

// Counts how many of the paragraphs "<name> n" are drawn on the sheet once each.
int ShownOnce(const TDrawn &drawn, const std::u16string &name, int count) {
    int once = 0;
    for (int n = 0; n < count; ++n) {
        const auto at = drawn.OnSheet.find(Numbered(name, n));
        once += at != drawn.OnSheet.end() && at->second == 1 ? 1 : 0;
    }
    return once;
}

struct TTallCase {
    const char *Name;
    // Puts the tall part after the source's third line; may use the viewer given for headers
    // and footers.
    std::function<void(test::TRecordingPrintFixture &, TViziVodu &)> Make;
    // The name of its paragraphs; empty for a picture.
    std::u16string Paragraphs;
    bool RunsOn;
};

void AddTallPicture(test::TRecordingPrintFixture &f, int32_t minHeightOnPage) {
    f.Source.AddPictureEx("", std::make_unique<gfx::TBitmap>(40, 2500), 0, vdvaBaseline);
    auto &picture =
        dynamic_cast<TVDGraphicItemInfo &>(*f.Source.GetVDData().GetItem(f.Source.ItemCount() - 1));
    picture.FMinHeightOnPage = minHeightOnPage;
}

// A table of one cell that fill fills.
void AddOneCellTable(test::TRecordingPrintFixture &f,
                     const std::function<void(TVDTableCellData &)> &fill) {
    auto table = TVDTableItemInfo::CreateEx(1, 1, &f.Source.GetVDData());
    TVDTableCellData &cell = *table->GetCells(0, 0);
    cell.Clear();
    fill(cell);
    f.Source.AddItem(u"", std::move(table));
}

template <class TNote> void AddTallNote(test::TRecordingPrintFixture &f, const char16_t *name) {
    AddParagraphs(test::AddNote<TNote>(f.Source).GetDocument(), name);
}

// Mended: footnotes and headers taller than a page were cut off without a word (a footnote
// printed its first lines and the rest nowhere, a header pushed the text off every page). Notes
// run on over the following pages as word processors continue them; what cannot run on (a
// header or footer, a box, a picture or line taller than the page) is cut off, each page that
// cuts it counting it, and the text around it is printed whole.
TEST(TallParts, EachKindRunsOnOverPagesOrIsCutOffAndCounted) {
    const TTallCase cases[] = {
        {"a footnote", [](auto &f, auto &) { AddTallNote<TVDFootnoteItemInfo>(f, u"Note"); },
         u"Note", true},
        {"an endnote", [](auto &f, auto &) { AddTallNote<TVDEndnoteItemInfo>(f, u"Note"); },
         u"Note", true},
        {"a sidenote", [](auto &f, auto &) { AddTallNote<TVDSidenoteItemInfo>(f, u"Box"); }, u"Box",
         false},
        {"a text box", [](auto &f, auto &) { AddTallNote<TVDTextBoxItemInfo>(f, u"Box"); }, u"Box",
         false},
        {"a header",
         [](auto &f, TViziVodu &part) {
             AddParagraphs(part, u"Header");
             f.Print.SetHeader(&part.GetVDData(), vdhftNormal);
         },
         u"Header", false},
        {"a footer",
         [](auto &f, TViziVodu &part) {
             AddParagraphs(part, u"Footer");
             f.Print.SetFooter(&part.GetVDData(), vdhftNormal);
         },
         u"Footer", false},
        {"a table row",
         [](auto &f, auto &) {
             AddOneCellTable(f, [](TVDTableCellData &cell) { AddParagraphs(cell, u"Cell"); });
         },
         u"Cell", true},
        {"a picture in a table cell",
         [](auto &f, auto &) {
             AddOneCellTable(f, [](TVDTableCellData &cell) {
                 cell.AddPictureEx("", std::make_unique<gfx::TBitmap>(40, 2500), 0, vdvaBaseline);
             });
         },
         u"", false},
        {"a picture", [](auto &f, auto &) { AddTallPicture(f, 0); }, u"", false},
        {"a picture that may be cut", [](auto &f, auto &) { AddTallPicture(f, 100); }, u"", true},
    };
    for (const TTallCase &c : cases) {
        SCOPED_TRACE(c.Name);
        test::TRecordingPrintFixture f;
        TViziVodu part(nullptr);
        part.SetStyle(&f.Style);
        const rtl::TScopeExit unlink([&]() noexcept {
            f.Print.SetHeader(nullptr, vdhftNormal);
            f.Print.SetFooter(nullptr, vdhftNormal);
        });
        f.Lines(3);
        c.Make(f, part);
        f.Lines(3);
        ASSERT_GE(f.Paginate(), 1);
        const TDrawn drawn = DrawEveryPage(f);
        EXPECT_EQ(ShownOnce(drawn, u"Line", 6), 6) << "the text around it";
        if (c.RunsOn) {
            if (!c.Paragraphs.empty()) {
                EXPECT_EQ(ShownOnce(drawn, c.Paragraphs, TallParagraphs), TallParagraphs);
            }
            EXPECT_EQ(drawn.Preview.PartsCutOff, 0);
        } else {
            EXPECT_GT(drawn.Preview.PartsCutOff, 0);
        }
        EXPECT_EQ(drawn.Job.PartsCutOff, drawn.Preview.PartsCutOff) << "the print job";
        EXPECT_EQ(drawn.Pictures.PartsCutOff, drawn.Preview.PartsCutOff) << "pictures of pages";
    }
}

} // namespace
