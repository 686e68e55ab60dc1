// The workbench's report table (collapsed spacing, no padding, a raised outer border of 2 pixels
// and single black cell borders of 1 pixel) as the RTF and DOCX writers write it: each keyword or
// element that the table's lengths and styles give, with its value in twips or eighths of a point.
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/StyleTestSupport.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include <gtest/gtest.h>

#include <string>

using namespace vizivodu;

namespace {

// Both tests share one fixture: a 3 by 3 table, one letter per cell, built in a document whose
// lengths are read at 96 pixels per inch. Each test saves that document afresh, cuts out the
// stretch of output it cares about with Between and searches it for literal strings. The expected
// numbers all follow from the pixel lengths set in the constructor, so a change there shifts the
// strings in both tests.
class ReportTableExport : public ::testing::Test {
protected:
    ReportTableExport() : Style(nullptr), Doc(&Style) {
        Doc.SetRTFOptions({});
        auto table = TVDTableItemInfo::CreateEx(3, 3, &Doc);
        table->SetBorderWidth(2);
        table->SetBorderStyle(vdtbRaised);
        table->SetCellBorderWidth(1);
        table->SetCellBorderStyle(vdtbColor);
        table->SetColor(vdtcCellBorderColor, gfx::clBlack);
        table->SetCellPadding(0);
        table->SetCellHSpacing(-1);
        table->SetCellVSpacing(-1);
        table->SetBorderHSpacing(0);
        table->SetBorderVSpacing(0);
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                // Emptied first, so that the cell holds just the one paragraph added next.
                table->GetCells(r, c)->Clear();
                // The letters run row by row from a to i: row 1, column 2 gives 'a' + 3 + 2, an f.
                table->GetCells(r, c)->AddNL(std::u16string(1, char16_t(u'a' + 3 * r + c)), 0, 0);
            }
        }
        // The document takes the table over here, so its set-up has to be finished before this
        // line.
        Doc.AddItem(u"", std::move(table));
    }

    // Declared first, so the resolution is fixed before Style and Doc are built and until both are
    // gone. Doc keeps the address of Style and therefore comes after it.
    const test::TPixelsPerInchOverride Ppi{96};
    TVDStyle Style;
    test::TTestDocument Doc;
};

// The result includes from but stops before to; it is empty when either is missing.
std::string Between(const std::string &s, const std::string &from, const std::string &to) {
    const size_t start = s.find(from);
    const size_t end = start == std::string::npos ? start : s.find(to, start);
    return end == std::string::npos ? std::string() : s.substr(start, end - start);
}

TEST_F(ReportTableExport, RTFRowPropertiesCarryTheHalvedSpacingAndBothBorderKinds) {
    // At 96 pixels per inch a pixel is 1440 / 96 = 15 twips, hence 30 for the outer border and 15
    // for a cell's.
    ASSERT_EQ(Style.GetUnits(), vdstuPixels);
    const std::string rtf = test::SaveRTFBytes(Doc);
    // Ends at the first cell's right edge, so it holds the row's properties and that cell's
    // borders alone.
    const std::string firstRow = Between(rtf, "\\trowd", "\\cellx");
    for (const char *part : {
             // Round(max(0, 2 * (0 + 1) - 1) / 2) = Round(1 / 2) = 0.
             "\\trowd\\trgaph0\\trleft0",
             "\\trpaddl0\\trpaddt0\\trpaddr0\\trpaddb0\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3",
             // Round(-15 / 2) = -8 beside and below; the table's top edge has no spacing.
             "\\trspdl-8\\trspdfl0\\trspdr-8\\trspdfr0\\trspdt0\\trspdft0\\trspdb-8\\trspdfb0",
             "\\trbrdrl\\brdroutset\\brdrw30\\trbrdrt\\brdroutset\\brdrw30"
             "\\trbrdrr\\brdroutset\\brdrw30\\trbrdrb\\brdroutset\\brdrw30",
             "\\clbrdrl\\brdrs\\brdrw15\\brdrcf",
         }) {
        EXPECT_NE(firstRow.find(part), std::string::npos) << part << "\n" << firstRow;
    }
    const size_t lastRow = rtf.find("\\lastrow");
    ASSERT_NE(lastRow, std::string::npos);
    EXPECT_NE(rtf.rfind("\\trspdt-8\\trspdft0\\trspdb0\\trspdfb0", lastRow), std::string::npos)
        << "the table's bottom edge has no spacing";
}

TEST_F(ReportTableExport, DocXBordersAreOutsetOutsideSingleInsideAndOnlyEdgeCellsHaveTheirOwn) {
    const std::string body =
        test::EntryText(test::UnpackEntries(test::SaveDocXBytes(Doc)), "word/document.xml");
    // Two pixels are 1.5 points, or 12 eighths; one pixel is 6.
    EXPECT_NE(body.find("<w:tblBorders><w:top w:val=\"outset\" w:sz=\"12\"/>"
                        "<w:left w:val=\"outset\" w:sz=\"12\"/>"
                        "<w:bottom w:val=\"outset\" w:sz=\"12\"/>"
                        "<w:right w:val=\"outset\" w:sz=\"12\"/>"
                        "<w:insideH w:val=\"single\" w:sz=\"6\" w:color=\"000000\"/>"
                        "<w:insideV w:val=\"single\" w:sz=\"6\" w:color=\"000000\"/>"
                        "</w:tblBorders>"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find("<w:tblCellSpacing"), std::string::npos) << "the sum is negative";
    // Cells in the middle row: the edge ones write their four sides, the middle one none.
    const size_t middleRow = body.find("<w:tr>", body.find("<w:tr>") + 1);
    const std::string row = Between(body.substr(middleRow), "<w:tr>", "</w:tr>");
    // The top side alone serves as the sign that a cell has borders of its own.
    const std::string single = "<w:top w:val=\"single\" w:sz=\"6\" w:color=\"000000\"/>";
    size_t cells = 0;
    std::string owners;
    // With its closing bracket the tag cannot match a longer name such as "<w:tcPr>".
    for (size_t at = row.find("<w:tc>"); at != std::string::npos; at = row.find("<w:tc>", at + 1)) {
        const std::string cell = Between(row.substr(at), "<w:tc>", "</w:tc>");
        owners += cell.find(single) != std::string::npos ? "B" : "-";
        ++cells;
    }
    EXPECT_EQ(cells, 3u);
    EXPECT_EQ(owners, "B-B");
}

} // namespace
