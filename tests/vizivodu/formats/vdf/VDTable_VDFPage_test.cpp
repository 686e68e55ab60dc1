// A table cut between printed pages in the native format: a page holds the heading rows and the
// rows of its part, a cell cut inside holds only the lines of its page, and the part's column
// widths travel with it.
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/tables/TablePrintTestSupport.h"

#include "platform/rtl/Classes.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

using test::CellText;

class TableOnAPage : public test::TablePrinting {
protected:
    // Saves page pageNo and loads it into Loaded; answers the loaded table (nullptr: none).
    TVDTableItemInfo *LoadPage(int32_t pageNo, std::string *bytes = nullptr) {
        rtl::TMemoryStream saved;
        EXPECT_TRUE(F.Print.SavePageAsVDF(saved, pageNo));
        if (bytes != nullptr) {
            *bytes = wbtest::StreamBytes(saved);
        }
        saved.SetPosition(0);
        Loaded = std::make_unique<test::TTestDocument>(&F.Style);
        uint32_t color = 0;
        EXPECT_TRUE(Loaded->LoadVDFFromStream(saved, color, nullptr, nullptr));
        for (int32_t i = 0; i < Loaded->ItemCount(); ++i) {
            if (auto *table = dynamic_cast<TVDTableItemInfo *>(Loaded->GetItem(i))) {
                return table;
            }
        }
        return nullptr;
    }

    std::unique_ptr<test::TTestDocument> Loaded;
};

TEST_F(TableOnAPage, EachPageHoldsTheHeadingRowsAndTheRowsOfItsPart) {
    test::AddLabelledTable(F, 120, 3, 2, Rng, 1);
    const int32_t pages = F.Paginate();
    ASSERT_GE(pages, 3);
    TVDTablePrintInfo *info = test::PrintItem(F);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->GetPartsList().Count(), pages);
    for (int32_t p = 1; p <= pages; ++p) {
        const TVDTablePrintPart &part = *info->PartAt(p - 1);
        TVDTableItemInfo *table = LoadPage(p);
        ASSERT_NE(table, nullptr) << "page " << p;
        std::vector<std::string> expected{"H0", "H1"};
        for (int32_t r = part.FirstRow(); r <= part.LastRow(); ++r) {
            expected.push_back("R" + std::to_string(r));
        }
        std::vector<std::string> labels;
        for (int32_t r = 0; r < table->GetRowCount(); ++r) {
            labels.push_back(CellText(*table->GetCells(r, 0)));
        }
        EXPECT_EQ(labels, expected) << "page " << p;
        EXPECT_EQ(table->GetHeadingRowCount(), 2);
    }
}

TEST_F(TableOnAPage, ThePartsColumnWidthsAreSavedAtThePrintersResolution) {
    test::AddLabelledTable(F, 120, 3, 1, Rng, 3);
    ASSERT_GE(F.Paginate(), 2);
    TVDTablePrintInfo *info = test::PrintItem(F);
    ASSERT_NE(info, nullptr);
    std::string expected = "\r\ncolwidths=600 " + std::to_string(info->Fmt.FWidth);
    for (int32_t c = 0; c < info->Fmt.ColWidths.GetCount(); ++c) {
        expected += " " + std::to_string(info->Fmt.ColWidths.Get(c));
    }
    expected += "\r\n";
    std::string bytes;
    ASSERT_NE(LoadPage(2, &bytes), nullptr);
    EXPECT_NE(bytes.find(expected), std::string::npos) << expected;
}

// The first part of a continued table begins with the heading rows as its own rows: they are
// saved once, not repeated above themselves.
TEST_F(TableOnAPage, AContinuedTablesFirstPageHoldsItsHeadingRowsOnce) {
    TVDTableItemInfo &source = test::AddLabelledTable(F, 120, 2, 2, Rng, 1);
    source.SetPrintOptions({vdtoHalftoneBorders, vdtoRowsSplit, vdtoContinue});
    ASSERT_GE(F.Paginate(), 2);
    TVDTablePrintInfo *info = test::PrintItem(F);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->PartAt(0)->FirstRow(), 0);
    TVDTableItemInfo *table = LoadPage(1);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(), info->PartAt(0)->LastRow() + 1);
    EXPECT_EQ(CellText(*table->GetCells(0, 0)), "H0");
    EXPECT_EQ(CellText(*table->GetCells(2, 0)), "R2");
}

// A row of three cells whose middle one holds 150 lines (about three pages).
class TallCellOnAPage : public TableOnAPage {
protected:
    void MakeTable() {
        auto made = TVDTableItemInfo::CreateEx(3, 3, &F.Source.GetVDData());
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                TVDTableCellData &cell = *made->GetCells(r, c);
                cell.Clear();
                const int32_t lines = r == 1 && c == 1 ? 150 : 1;
                for (int32_t i = 0; i < lines; ++i) {
                    cell.AddNL(rtl::Utf8ToUtf16("r" + std::to_string(r) + "c" + std::to_string(c) +
                                                "l" + std::to_string(i)),
                               0, 0);
                }
            }
        }
        F.Source.AddItem(u"", std::move(made));
    }

    // The lines of the tall cell on its page pageNo, joined as CellText joins paragraphs.
    std::string TallCellPage(TVDTablePrintInfo &info, int32_t pageNo) {
        TCellPtblVDData &tall = *info.CellAt(1, 1);
        int32_t first = 0, last = -1, part = -1;
        tall.GetDrawItemsRange(pageNo, first, last, part);
        std::string out;
        for (int32_t i = first; i <= last; ++i) {
            out += (out.empty() ? "" : "+") +
                   rtl::Utf16ToUtf8(tall.GetItemTextW(tall.DrawItems[i]->ItemNo));
        }
        return out;
    }
};

TEST_F(TallCellOnAPage, ACellCutBetweenPagesHoldsOnlyTheLinesOfItsPage) {
    MakeTable();
    const int32_t pages = F.Paginate();
    ASSERT_GE(pages, 3);
    TVDTablePrintInfo *info = test::PrintItem(F);
    ASSERT_NE(info, nullptr);
    ASSERT_GE(info->CellAt(1, 1)->GetPagesCount(), 3);
    // Page 2 shows only the tall row, cut at both edges: its neighbours are done.
    TVDTableItemInfo *table = LoadPage(2);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(), 1);
    EXPECT_EQ(CellText(*table->GetCells(0, 0)), "");
    EXPECT_EQ(CellText(*table->GetCells(0, 1)), TallCellPage(*info, 2));
    EXPECT_EQ(CellText(*table->GetCells(0, 2)), "");
    // Page 1 holds the first row whole and the tall cell's first page.
    table = LoadPage(1);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(CellText(*table->GetCells(0, 1)), "r0c1l0");
    EXPECT_EQ(CellText(*table->GetCells(1, 1)), TallCellPage(*info, 1));
    EXPECT_EQ(CellText(*table->GetCells(1, 0)), "r1c0l0");
}

} // namespace
} // namespace vizivodu
