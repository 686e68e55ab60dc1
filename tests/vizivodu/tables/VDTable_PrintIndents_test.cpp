// Printed table cells without padding keep their paragraphs' indents as the space between their
// text and the cell's rules, at the printer's resolution, in a table at its own width and in one
// narrowed to the page: right-aligned figures end the right indent before the rule, and text
// begins the left indent after the rule and ends at the rule at the latest.
#include "vizivodu/tables/VDTable_Print.h"

#include "tests/vizivodu/tables/TablePrintTestSupport.h"
#include "vizivodu/styles/VDStyle.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// The report's look: collapsed one-pixel cell rules, no padding, the space inside a cell asked
// by its paragraph style (a left indent of 2 for text, a right indent of 2 for figures).
class PrintedCellIndents : public TablePrinting {
protected:
    PrintedCellIndents() {
        TParaInfos &paras = F.Style.GetParaStyles();
        TParaInfo &left = paras.Add();
        left.SetLeftIndent(2);
        LeftPara = left.GetIndex();
        TParaInfo &right = paras.Add();
        right.SetAlignment(vdaRight);
        right.SetRightIndent(2);
        RightPara = right.GetIndex();
    }

    // A heading row of words, a row of figures under them.
    TVDTableItemInfo &AddTable(const std::u16string &word) {
        auto made = TVDTableItemInfo::CreateEx(2, 3, &F.Source.GetVDData());
        TVDTableItemInfo &table = *made;
        table.SetBorderWidth(2);
        table.SetCellBorderWidth(1);
        table.SetCellBorderStyle(vdtbColor);
        table.SetCellPadding(0);
        table.SetCellHSpacing(-1);
        table.SetCellVSpacing(-1);
        table.SetBorderHSpacing(0);
        table.SetBorderVSpacing(0);
        for (int32_t c = 0; c < 3; ++c) {
            table.GetCells(0, c)->SetBestWidth(20);
            SetCellText(*table.GetCells(0, c), word, 0, LeftPara);
            SetCellText(*table.GetCells(1, c), std::u16string(size_t(c + 1), u'9'), 0, RightPara);
        }
        F.Source.AddItem(u"", std::move(made));
        return table;
    }

    // Each printed cell's lines lie inside the cell by its paragraph's indents; figures end the
    // right indent before the rule.
    void ExpectIndentsKept(const TVDTablePrintInfo &info) {
        const int32_t indent = F.Style.GetAsDevicePixelsX(2, &info.sad);
        ASSERT_GT(indent, 2) << "the indent in printer pixels";
        for (int32_t r = 0; r < 2; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                const TCellPtblVDData *cell = info.CellAt(r, c);
                ASSERT_NE(cell, nullptr);
                ASSERT_GT(cell->DrawItems.Count(), 0);
                for (int32_t i = 0; i < cell->DrawItems.Count(); ++i) {
                    const TVDDrawLineInfo &line = *cell->DrawItems[i];
                    SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c) +
                                 " line " + std::to_string(i));
                    if (r == 0) {
                        EXPECT_EQ(line.Left, indent);
                        EXPECT_LE(line.Left + line.Width, cell->Width);
                    } else {
                        EXPECT_EQ(line.Left + line.Width, cell->Width - indent);
                    }
                }
            }
        }
    }

    int32_t LeftPara = 0;
    int32_t RightPara = 0;
};

TEST_F(PrintedCellIndents, ATableAtItsOwnWidth) {
    AddTable(u"Программа");
    ASSERT_GE(F.Paginate(), 1);
    const TVDTablePrintInfo *info = PrintItem(F);
    ASSERT_NE(info, nullptr);
    ExpectIndentsKept(*info);
}

TEST_F(PrintedCellIndents, ATableNarrowedToThePage) {
    AddTable(std::u16string(200, u'Ж'));
    ASSERT_GE(F.Paginate(), 1);
    const TVDTablePrintInfo *info = PrintItem(F);
    ASSERT_NE(info, nullptr);
    ASSERT_LE(info->Left + info->Width, F.Data().GetWidth());
    ASSERT_GE(info->CellAt(0, 0)->DrawItems.Count(), 2) << "the word breaks";
    ExpectIndentsKept(*info);
}

} // namespace
