// RTF tables into table items: grids of rows with their own boundaries, merged and nested
// cells, cell properties, table-wide spacing, and tables that end badly.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/rtf/build/VDRTFTableGrid.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFDataFile.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/rtl/Classes.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vizivodu {
namespace {

// Items of a document: text items by their text, others by their style number; "|" between
// paragraphs.
std::string Items(TCustomVDData &doc) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        if (i > 0 && !item->GetSameAsPrev()) {
            out += "|";
        }
        out += item->IsText() ? rtl::Utf16ToUtf8(doc.GetItemText(i))
                              : "#" + std::to_string(item->StyleNo);
    }
    return out;
}

// "rows x cols", then each cell of its own: [row,col spans] items.
std::string Shape(TVDTableItemInfo &t) {
    std::string out = std::to_string(t.GetRowCount()) + "x" + std::to_string(t.GetColCount());
    for (int32_t r = 0; r < t.GetRowCount(); ++r) {
        for (int32_t c = 0; c < t.GetColCount(); ++c) {
            TVDTableCellData *cell = t.GetCells(r, c);
            if (!cell) {
                continue;
            }
            out += " [" + std::to_string(r) + "," + std::to_string(c);
            if (cell->GetColSpan() > 1 || cell->GetRowSpan() > 1) {
                out += " " + std::to_string(cell->GetColSpan()) + "x" +
                       std::to_string(cell->GetRowSpan());
            }
            out += "]" + Items(*cell);
        }
    }
    return out;
}

class RTFTableReading : public testing::Test {
protected:
    RTFTableReading() : Style(nullptr), Doc(&Style) {}

    TVDRTFErrorCode Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, Doc, false);
    }

    TVDTableItemInfo *Table(int32_t itemNo) {
        return itemNo < Doc.ItemCount() ? dynamic_cast<TVDTableItemInfo *>(Doc.GetItem(itemNo))
                                        : nullptr;
    }

    TVDStyle Style;
    test::TTestDocument Doc;
    TVDRTFReaderProperties Props;
};

struct TTableCase {
    const char *Name;
    std::string Rtf;
    std::string Shape; // of the document's first item, a table
};

class RTFTableShapes : public RTFTableReading, public testing::WithParamInterface<TTableCase> {};

TEST_P(RTFTableShapes, RowsBecomeOneGrid) {
    ASSERT_EQ(Read("{\\rtf1 " + GetParam().Rtf + "}"), rtf_ec_OK);
    TVDTableItemInfo *table = Table(0);
    ASSERT_NE(table, nullptr) << Items(Doc);
    EXPECT_EQ(Shape(*table), GetParam().Shape);
}

const TTableCase TableCases[] = {
    {"SameBoundariesGiveAPlainGrid",
     "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row",
     "2x2 [0,0]a [0,1]b [1,0]c [1,1]d"},
    {"NewBoundaryAddsAColumnTheFirstRowSpans",
     "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx500\\cellx2000\\intbl c\\cell d\\cell\\row",
     "2x3 [0,0 2x1]a [0,2]b [1,0]c [1,1 2x1]d"},
    {"IndentedRowGetsAFillerOnItsLeft",
     "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\trleft500\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row",
     "2x3 [0,0 2x1]a [0,2]b [1,0] [1,1]c [1,2]d"},
    {"VerticallyMergedCellsBecomeOneCell",
     "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell d\\cell\\row",
     "2x2 [0,0 1x2]a [0,1]b [1,1]d"},
    // Rows in which every cell is merged into a cell above are dropped at once; the cells
    // spanning them keep the rows left.
    {"RowsWhollyMergedIntoCellsAboveAreDropped",
     "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\clvmgf\\cellx2000\\intbl\\cell c\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\clvmrg\\cellx2000\\intbl\\cell\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell e\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\clvmgf\\cellx2000\\intbl\\cell f\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\clvmrg\\cellx2000\\intbl\\cell\\cell\\row",
     "4x2 [0,0 1x4]a [0,1]b [1,1]c [2,1]e [3,1]f"},
    // The merged cell is the first row's cell, read once; the text of the cells merged into it
    // follows its own.
    {"VerticallyMergedCellsKeepTheTextOfEachRowInOrder",
     "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl x\\cell d\\cell\\row"
     "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl y\\par z\\cell e\\cell\\row",
     "3x2 [0,0 1x3]a|x|y|z [0,1]b [1,1]d [2,1]e"},
    {"HorizontallyMergedCellsBecomeOneCell",
     "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl a\\cell\\cell c\\cell\\row",
     "1x3 [0,0 2x1]a [0,2]c"},
    {"RowWithoutNewDefinitionKeepsThePrevious",
     "\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\intbl c\\cell d\\cell\\row",
     "2x2 [0,0]a [0,1]b [1,0]c [1,1]d"},
    {"EmptyCellHoldsAnEmptyParagraph", "\\trowd\\cellx1000\\cellx2000\\intbl\\cell b\\cell\\row",
     "1x2 [0,0] [0,1]b"},
    {"ParagraphsOfACellStayParagraphs", "\\trowd\\cellx1000\\intbl a\\par b\\cell\\row",
     "1x1 [0,0]a|b"},
    {"TextBetweenLastCellAndRowIsDropped", "\\trowd\\cellx1000\\intbl a\\cell x\\row",
     "1x1 [0,0]a"},
    {"NestedTableGoesIntoItsCell",
     "\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell"
     "\\pard\\intbl\\itap2 b\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
     "{\\nonesttables\\par}\\pard\\intbl c\\cell\\row",
     "1x2 [0,0]a [0,1]#-60|c"},
    // Mended: text of cells the row does not define is kept in cells of a default width.
    {"CellsBeyondTheirDefinitionsKeepTheirText", "\\trowd\\cellx1000\\intbl a\\cell b\\cell\\row",
     "1x2 [0,0]a [0,1]b"},
    // Mended: boundaries out of order or absurdly far still give each cell a column.
    {"DisorderedBoundariesGiveEachCellAColumn",
     "\\trowd\\cellx3000\\cellx1000\\cellx2147483647\\intbl a\\cell b\\cell c\\cell\\row",
     "1x3 [0,0]a [0,1]b [0,2]c"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RTFTableShapes, testing::ValuesIn(TableCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(RTFTableReading, NestedTableHoldsItsOwnCells) {
    ASSERT_EQ(Read("{\\rtf1\\trowd\\cellx2000\\pard\\intbl\\itap2 b\\nestcell c\\nestcell"
                   "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
                   "{\\nonesttables\\par}\\pard\\intbl\\cell\\row}"),
              rtf_ec_OK);
    TVDTableItemInfo *outer = Table(0);
    ASSERT_NE(outer, nullptr);
    TCustomVDData &cell = *outer->GetCells(0, 0);
    ASSERT_GE(cell.ItemCount(), 1);
    auto *inner = dynamic_cast<TVDTableItemInfo *>(cell.GetItem(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(Shape(*inner), "1x2 [0,0]b [0,1]c");
    // The inner table reaches the cell that holds it (the cell read is the cell kept).
    EXPECT_EQ(inner->GetRows().GetMainVDData(), &cell);
    EXPECT_EQ(inner->GetCells(0, 1)->GetParentData(), &cell);
}

// A table is hidden when no cell and no row of it ends in visible text.
TEST_F(RTFTableReading, TableEndedOnlyInHiddenTextIsHidden) {
    struct TCase {
        const char *Rtf;
        bool Hidden;
    };
    const TCase cases[] = {
        {"\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row", false},
        {"{\\v\\trowd\\cellx1000\\intbl a\\cell\\row}\\pard x", true},
        {"\\trowd\\cellx1000\\cellx2000\\intbl{\\v a\\cell} b\\cell\\row", false},
        {"\\trowd\\cellx1000\\intbl{\\v a\\cell}\\row", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Rtf);
        Doc.Clear();
        ASSERT_EQ(Read(std::string("{\\rtf1 ") + c.Rtf + "}"), rtf_ec_OK);
        TVDTableItemInfo *table = Table(0);
        ASSERT_NE(table, nullptr) << Items(Doc);
        EXPECT_EQ(table->Hidden, c.Hidden);
    }
}

TEST_F(RTFTableReading, TextAroundATableStaysOutsideIt) {
    ASSERT_EQ(Read("{\\rtf1 before\\par\\trowd\\cellx1000\\intbl a\\cell\\row\\pard after\\par}"),
              rtf_ec_OK);
    EXPECT_EQ(Items(Doc), "before|#-60|after");
}

TEST_F(RTFTableReading, CellPropertiesReachTheCells) {
    ASSERT_EQ(Read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                   "\\trowd\\clcbpat1\\clvertalc\\clbrdrl\\brdrs\\brdrw15\\brdrcf1\\cellx1500"
                   "\\cltxbtlr\\clvertalb\\cellx3000\\intbl a\\cell b\\cell\\row}"),
              rtf_ec_OK);
    TVDTableItemInfo *table = Table(0);
    ASSERT_NE(table, nullptr);
    TVDTableCellData &a = *table->GetCells(0, 0);
    TVDTableCellData &b = *table->GetCells(0, 1);
    EXPECT_EQ(a.GetOwnColor(), gfx::TColor(0x0000FF));
    EXPECT_EQ(a.GetVAlign(), vdcMiddle);
    EXPECT_TRUE(a.GetVisibleBorders().Left);
    EXPECT_FALSE(a.GetVisibleBorders().Top);
    EXPECT_EQ(a.GetBorderColor(), gfx::TColor(0x0000FF));
    EXPECT_EQ(b.GetOwnColor(), gfx::clNone);
    EXPECT_EQ(b.GetVAlign(), vdcBottom);
    EXPECT_EQ(b.GetRotation(), vdrot270);
    // 1500 twips are 100 pixels; no padding is taken off.
    EXPECT_EQ(a.GetBestWidth(), 100);
}

TEST_F(RTFTableReading, RowsWithoutSpacingCollapseTheirBorders) {
    const std::string cell = "\\clbrdrl\\brdrs\\brdrw15\\clbrdrt\\brdrs\\brdrw15"
                             "\\clbrdrr\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15";
    ASSERT_EQ(Read("{\\rtf1\\trowd" + cell + "\\cellx1000" + cell +
                   "\\cellx2000\\intbl a\\cell b\\cell\\row\\intbl c\\cell d\\cell\\row}"),
              rtf_ec_OK);
    TVDTableItemInfo *table = Table(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCellBorderWidth(), 1);
    EXPECT_EQ(table->GetCellHSpacing(), -1);
    EXPECT_EQ(table->GetCellVSpacing(), -1);
    EXPECT_EQ(table->GetCellBorderStyle(), vdtbColor);
}

TEST_F(RTFTableReading, PaddingOfEachSideAndPercentWidthReachTheTable) {
    ASSERT_EQ(Read("{\\rtf1\\trowd\\trpaddl150\\trpaddr150\\trpaddfl3\\trpaddfr3"
                   "\\trpaddt300\\trpaddft3"
                   "\\trftsWidth2\\trwWidth2500\\cellx3000\\intbl a\\cell\\row}"),
              rtf_ec_OK);
    TVDTableItemInfo *table = Table(0);
    ASSERT_NE(table, nullptr);
    // Mended: each padding keyword sets its own side (the right one set the top).
    EXPECT_EQ(table->GetCellHPadding(), 10);
    EXPECT_EQ(table->GetCellVPadding(), 10);
    EXPECT_EQ(table->GetBestWidth(), -50);
    // The cell's width is its boundaries' distance without the padding on both sides.
    EXPECT_EQ(table->GetCells(0, 0)->GetBestWidth(), 200 - 20);
}

// Mended: our writer's own width words carry a percentage as it stands (-50 is 50 %), and the
// builder took them for fiftieths of a percent like Word's: a table of 50 % came back at 1 %,
// its cells of 25 % automatic, and the next way made the table automatic too.
TEST_F(RTFTableReading, PercentageWidthsComeBackFromOurOwnRTF) {
    auto table = TVDTableItemInfo::CreateEx(1, 3, &Doc);
    table->SetBestWidth(-50);
    table->GetCells(0, 0)->SetBestWidth(-25);
    table->GetCells(0, 1)->SetBestWidth(120);
    table->GetCells(0, 2)->SetBestWidth(0);
    Doc.AddItem(u"", std::move(table));
    for (int32_t way = 1; way <= 2; ++way) {
        SCOPED_TRACE(way);
        const std::string rtf = test::SaveRTFBytes(Doc);
        Doc.Clear();
        ASSERT_EQ(Read(rtf), rtf_ec_OK);
        TVDTableItemInfo *read = Table(0);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetBestWidth(), -50);
        EXPECT_EQ(read->GetCells(0, 0)->GetBestWidth(), -25);
        EXPECT_EQ(read->GetCells(0, 1)->GetBestWidth(), 120);
        EXPECT_EQ(read->GetCells(0, 2)->GetBestWidth(), 0);
    }
}

// Mended: a nested table's first paragraph that begins with hidden text, in the cell after one
// merged into the cell above, took the plain style of an empty merged cell: hidden text ends
// the run before it (an empty one here), and the reader took that for the merged cell's, by
// the outer row's cell definitions. Only a cell's end is a merged cell's empty run.
TEST_F(RTFTableReading, HiddenTextOpeningANestedTableAfterAMergedCellKeepsItsParagraph) {
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    Props.SetSkipHiddenText(false);
    ASSERT_EQ(Read("{\\rtf1\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                   "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell"
                   "\\pard\\plain\\qj\\li450\\itap2 \\v hidden\\plain visible\\nestcell"
                   "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables\\par}"
                   "\\pard\\intbl\\itap1\\cell\\row}"),
              rtf_ec_OK);
    TVDTableItemInfo *table = Table(0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(), 2);
    TVDTableCellData *cell = table->GetCells(1, 1);
    ASSERT_NE(cell, nullptr);
    auto *nested = dynamic_cast<TVDTableItemInfo *>(cell->GetItem(0));
    ASSERT_NE(nested, nullptr);
    TCustomVDData &inner = *nested->GetCells(0, 0);
    for (int32_t i = 0; i < inner.ItemCount(); ++i) {
        const TParaInfo &para = Style.GetParaStyles().GetItem(inner.GetItem(i)->ParaNo);
        EXPECT_EQ(para.GetAlignment(), vdaJustify) << i;
        EXPECT_EQ(para.GetLeftIndent(), Style.TwipsToUnits(450)) << i;
    }
}

// Mended: an empty paragraph alone in a nested table's cell (a break, a centred empty line) took
// the plain style of an empty merged cell when the outer row's cell at the same column was
// merged into its neighbour: the outer row's definitions, which stand before its cells, were
// taken for the nested row's, whose own come after its cells. The break lost its line.
TEST_F(RTFTableReading, AnEmptyNestedCellIsNotJudgedByTheOuterRowsMergedCells) {
    Props.SetParaStyleMode(vdrsAddIfNeeded);
    // The outer table's rows up to the cell holding the nested table, the nested cells before
    // the empty one and the nested row's definitions; where the nested table and its empty cell
    // stand.
    struct TCase {
        const char *Name;
        const char *OuterRows;
        const char *NestedBefore;
        const char *NestedDefs;
        int32_t OuterCol, NestedCol;
    };
    const TCase cases[] = {
        {"merged into the cell above",
         "\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
         "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell",
         "", "\\cellx500", 1, 0},
        {"merged into the cell on the left",
         "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\pard\\intbl a\\cell\\cell",
         "\\pard\\itap2 x\\nestcell", "\\cellx500\\cellx900", 2, 1},
    };
    const struct {
        const char *Name;
        const char *Para;
        bool Bordered;
    } paragraphs[] = {{"break", "\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf0", true},
                      {"centred", "\\qc", false}};
    for (const TCase &c : cases) {
        for (const auto &p : paragraphs) {
            SCOPED_TRACE(std::string(c.Name) + ", " + p.Name);
            Doc.Clear();
            ASSERT_EQ(Read(std::string("{\\rtf1") + c.OuterRows + c.NestedBefore + "\\pard\\itap2" +
                           p.Para + "\\nestcell{\\*\\nesttableprops\\trowd" + c.NestedDefs +
                           "\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1\\cell\\row}"),
                      rtf_ec_OK);
            TVDTableItemInfo *table = Table(0);
            ASSERT_NE(table, nullptr);
            TVDTableCellData *cell = table->GetCells(table->GetRowCount() - 1, c.OuterCol);
            ASSERT_NE(cell, nullptr) << Shape(*table);
            auto *nested = dynamic_cast<TVDTableItemInfo *>(cell->GetItem(0));
            ASSERT_NE(nested, nullptr) << Shape(*table);
            TVDTableCellData *inner = nested->GetCells(0, c.NestedCol);
            ASSERT_NE(inner, nullptr) << Shape(*nested);
            ASSERT_EQ(inner->ItemCount(), 1) << Shape(*nested);
            const TParaInfo &para = Style.GetParaStyles().GetItem(inner->GetItem(0)->ParaNo);
            EXPECT_EQ(para.GetBorder().Style == vdbSingle && para.GetBorder().VisibleBorders.Bottom,
                      p.Bordered);
            EXPECT_EQ(para.GetAlignment(), p.Bordered ? vdaLeft : vdaCenter);
        }
    }
}

// A page break asked by the first paragraph of a row's first cell starts the row on a new page:
// the reader recorded it and nothing read it, so the break our writer gives a row was lost on the
// way back. A break in a later cell or a later paragraph of the first one is no row's.
TEST_F(RTFTableReading, APageBreakInARowsFirstCellBreaksBeforeTheRow) {
    ASSERT_EQ(Read("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                   "\\pard\\intbl\\pagebb c\\cell d\\cell\\row"
                   "\\pard\\intbl e\\cell\\pard\\intbl\\pagebb f\\cell\\row"
                   "\\pard\\intbl g\\par\\pard\\intbl\\pagebb h\\cell i\\cell\\row}"),
              rtf_ec_OK);
    TVDTableItemInfo *table = Table(0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetRowCount(), 4);
    EXPECT_FALSE(table->GetRows().Get(0)->PageBreakBefore);
    EXPECT_TRUE(table->GetRows().Get(1)->PageBreakBefore);
    EXPECT_FALSE(table->GetRows().Get(2)->PageBreakBefore);
    EXPECT_FALSE(table->GetRows().Get(3)->PageBreakBefore);

    test::TTestDocument again(&Style);
    TVDRTFReaderProperties props;
    ASSERT_EQ(test::ReadRTFBytes(test::SaveRTFBytes(Doc), again, props), rtf_ec_OK);
    auto *back = dynamic_cast<TVDTableItemInfo *>(again.GetItem(0));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetRowCount(), 4);
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(back->GetRows().Get(r)->PageBreakBefore, r == 1) << r;
    }
}

// A cell's own padding (\clpad*, LibreOffice gives the row's \trpadd* as 0) and a row's gap
// alone (\trgaph, files that know no padding) were lost, and right-aligned numbers printed glued
// to the next cell; Word's \clpadl names the top side, \clpadt the left. A double border's two
// lines and the space between them are one rule three times the line's width (2.5 pt read as
// 1.1 pt), a triple one five times.
TEST_F(RTFTableReading, CellPaddingAndBorderWidthsReachTheTable) {
    struct TCase {
        const char *Name, *Row;
        int32_t HPaddingTw, VPaddingTw, CellBorderTw;
    };
    const TCase cases[] = {
        {"cells' own",
         "\\trpaddl0\\trpaddfl3\\trpaddr0\\trpaddfr3\\clpadfl3\\clpadl28\\clpadft3"
         "\\clpadt57\\clpadfb3\\clpadb28\\clpadfr3\\clpadr170\\cellx2000",
         114, 28, 0},
        {"the gap", "\\trgaph108\\cellx2000", 108, 0, 0},
        {"double", "\\clbrdrt\\brdrdb\\brdrw22\\clbrdrb\\brdrdb\\brdrw22\\cellx2000", 0, 0, 66},
        {"triple", "\\clbrdrl\\brdrtriple\\brdrw10\\cellx2000", 0, 0, 50},
        {"single", "\\clbrdrl\\brdrs\\brdrw30\\cellx2000", 0, 0, 30},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        ASSERT_EQ(Read(std::string("{\\rtf1\\trowd") + c.Row + "\\pard\\intbl a\\cell\\row}"),
                  rtf_ec_OK);
        TVDTableItemInfo *table = Table(0);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetCellHPadding(), Style.TwipsToUnits(c.HPaddingTw));
        EXPECT_EQ(table->GetCellVPadding(), Style.TwipsToUnits(c.VPaddingTw));
        if (c.CellBorderTw > 0) {
            EXPECT_EQ(table->GetCellBorderWidth(), Style.TwipsToUnits(c.CellBorderTw));
        }
    }
}

// A table in a cell declared wider than the cell (LibreOffice's 9 cm table in a 8 cm cell) was
// laid out at its own width and pushed the outer table past the page's edge: it is narrowed to
// its cell, its columns keeping their proportions.
TEST_F(RTFTableReading, ANestedTableFitsItsCell) {
    ASSERT_EQ(Read(test::RtfDataFile("lo_padded_tables.rtf")), rtf_ec_OK);
    TVDTableCellData *holder = nullptr;
    TVDTableItemInfo *inner = nullptr;
    for (int32_t i = 0; i < Doc.ItemCount() && !inner; ++i) {
        TVDTableItemInfo *t = Table(i);
        for (int32_t r = 0; t && r < t->GetRowCount() && !inner; ++r) {
            for (int32_t c = 0; c < t->GetColCount() && !inner; ++c) {
                holder = t->GetCells(r, c);
                for (int32_t k = 0; holder && k < holder->ItemCount() && !inner; ++k) {
                    inner = dynamic_cast<TVDTableItemInfo *>(holder->GetItem(k));
                }
            }
        }
    }
    ASSERT_NE(inner, nullptr) << Items(Doc);
    TVDTableCellData &cell = *holder;
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetColCount(), 2);
    int64_t innerWidth = 0;
    for (int32_t c = 0; c < 2; ++c) {
        innerWidth += inner->GetCells(0, c)->GetBestWidth() + 2 * inner->GetCellHPadding();
    }
    const int64_t room = cell.GetBestWidth();
    EXPECT_LE(innerWidth, room);
    EXPECT_GE(innerWidth, room * 9 / 10);
    EXPECT_NEAR(double(inner->GetCells(0, 0)->GetBestWidth()),
                double(inner->GetCells(0, 1)->GetBestWidth()), 2.0);
}

TEST_F(RTFTableReading, AutoHideTableGridLinesHidesThem) {
    Props.SetAutoHideTableGridLines(true);
    ASSERT_EQ(Read("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row}"), rtf_ec_OK);
    ASSERT_NE(Table(0), nullptr);
    EXPECT_TRUE(Table(0)->GetTableOptions().Contains(vdtoHideGridLines));
}

TEST_F(RTFTableReading, IgnoreTablesReadsCellsAsText) {
    Props.SetIgnoreTables(true);
    ASSERT_EQ(Read("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row}"), rtf_ec_OK);
    EXPECT_EQ(Table(0), nullptr);
}

// Mended: a table whose row never ends keeps the text of every cell in the document.
TEST_F(RTFTableReading, RowWithoutEndKeepsTheTextOfEveryCell) {
    ASSERT_EQ(Read("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell}"), rtf_ec_OK);
    EXPECT_EQ(Items(Doc), "a|b");
}

// A file cut after a row keeps the table read so far, closed.
TEST_F(RTFTableReading, FailedReadKeepsTheTableItRead) {
    ASSERT_EQ(Read("{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row"), rtf_ec_UnmatchedBrace);
    ASSERT_EQ(Doc.ItemCount(), 1);
    ASSERT_NE(Table(0), nullptr);
    EXPECT_EQ(Shape(*Table(0)), "1x1 [0,0]a");
}

TEST_F(RTFTableReading, LastRowStartsANewTable) {
    ASSERT_EQ(Read("{\\rtf1\\trowd\\lastrow\\cellx1000\\intbl a\\cell\\row"
                   "\\trowd\\cellx1000\\intbl b\\cell\\row}"),
              rtf_ec_OK);
    ASSERT_NE(Table(0), nullptr);
    ASSERT_NE(Table(1), nullptr);
    EXPECT_EQ(Shape(*Table(0)), "1x1 [0,0]a");
    EXPECT_EQ(Shape(*Table(1)), "1x1 [0,0]b");
}

// ---- Files written by other programs ----

struct TCorpusTableCase {
    const char *File;
    int32_t TableNo; // the n-th table of the document
    std::string Shape;
};

class RTFCorpusTables : public RTFTableReading,
                        public testing::WithParamInterface<TCorpusTableCase> {};

// The shapes LibreOffice shows for the same files (rows, columns and merged cells).
TEST_P(RTFCorpusTables, ShapesAreThoseOfTheWritingProgram) {
    std::ifstream in(wbtest::TestDataDir() + "/vizivodu/formats/rtf/" + GetParam().File,
                     std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    ASSERT_EQ(Read(ss.str()), rtf_ec_OK);
    int32_t n = GetParam().TableNo;
    for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
        if (TVDTableItemInfo *table = Table(i); table && n-- == 0) {
            EXPECT_EQ(Shape(*table), GetParam().Shape);
            return;
        }
    }
    ADD_FAILURE() << "no table " << GetParam().TableNo;
}

const TCorpusTableCase CorpusTableCases[] = {
    {"lo_styles.rtf", 0,
     "4x2 [0,0 2x1]Merged header [1,0]A1 [1,1]B1 [2,0 1x2]Tall [2,1]B2 [3,1]B3"},
    {"lo_tables.rtf", 0,
     "4x3 [0,0]Имя [0,1 2x1]Merged across two [1,0 1x3]Три строки [1,1]B2 [1,2]C2 [2,1]B3 "
     "[2,2]C3 [3,1 2x1]Внизу"},
    // LibreOffice ends the cell holding the nested table twice: no empty third column.
    {"lo_tables.rtf", 1, "2x2 [0,0]Outer one|#-60 [0,1] [1,0]Outer three [1,1]Outer four"},
    {"pandoc_tables.rtf", 0,
     "3x3 [0,0]Имя| [0,1]Value| [0,2]Заметка| [1,0]Один| [1,1]1| [1,2]first| [2,0]Два| "
     "[2,1]22| [2,2]second|"},
    {"abiword_table.rtf", 0,
     "3x3 [0,0]Отведение [0,1]Амплитуда [0,2]Interval [1,0]I [1,1]1,2 мВ [1,2]80 ms "
     "[2,0 2x1]Итого [2,2]ok"},
};

INSTANTIATE_TEST_SUITE_P(Files, RTFCorpusTables, testing::ValuesIn(CorpusTableCases),
                         [](const auto &info) {
                             std::string n = info.param.File;
                             n = n.substr(0, n.find('.'));
                             return info.param.TableNo == 0
                                        ? n
                                        : n + "_" + std::to_string(info.param.TableNo);
                         });

// ---- The grid alone ----

TEST(RTFGrid, TooManyBoundariesPlaceCellsSideBySide) {
    std::vector<TVDRTFGridRow> rows(2);
    for (int32_t i = 1; i <= RTFGridMaxColumns; ++i) {
        rows[0].Cells.push_back({i * 10});
        rows[1].Cells.push_back({i * 10 + 5});
    }
    rows[1].Cells.resize(3);
    const TVDRTFGrid grid = BuildRTFGrid(rows);
    EXPECT_EQ(grid.ColCount, RTFGridMaxColumns);
    ASSERT_EQ(grid.Cells.size(), size_t(RTFGridMaxColumns + 3));
    const TVDRTFGridCell &last = grid.Cells.back();
    EXPECT_EQ(last.Row, 1);
    EXPECT_EQ(last.Col, 2);
    EXPECT_EQ(last.ColSpan, RTFGridMaxColumns - 2);
}

TEST(RTFGrid, BoundariesWithinOneTwipAreOne) {
    std::vector<TVDRTFGridRow> rows(2);
    rows[0].Cells = {{1000}, {2000}};
    rows[1].Cells = {{1001}, {1999}};
    const TVDRTFGrid grid = BuildRTFGrid(rows);
    EXPECT_EQ(grid.ColCount, 2);
    EXPECT_EQ(grid.Boundaries, (std::vector<int32_t>{0, 1000, 1999}));
}

} // namespace
} // namespace vizivodu
