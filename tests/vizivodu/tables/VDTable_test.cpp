// The table item and its cells: defaults, the grid lookups, cell colours with bands and heading
// rows, heading-row rules, changes by property name, cell and row setters, insertion, the item
// answers, units, styles and the walk over the cell documents.
#include "vizivodu/tables/VDTable.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

using namespace vizivodu;
using namespace vizivodu::test;

namespace {

// Most tests use a table made with Doc as its parent but not added to it, so its setters write
// straight to the fields. A test that needs the inserted state passes the table to Insert first,
// after which the setters also flag the table as modified.
class Table : public ::testing::Test {
protected:
    Table() : Style(nullptr), Doc(&Style) {}

    // Appends the table to the document (as the report does) and returns it.
    TVDTableItemInfo &Insert(std::unique_ptr<TVDTableItemInfo> table) {
        // The reference is taken before the move, because the unique_ptr is empty afterwards. The
        // document then owns the table, so the reference is good until the item is deleted or the
        // document is cleared.
        TVDTableItemInfo &result = *table;
        Doc.AddItem(u"", std::move(table));
        return result;
    }

    // Style must stand before Doc: members are built in the order of declaration and destroyed in
    // reverse, so the document gets the address of a finished style sheet and is gone before the
    // styles are.
    TVDStyle Style;
    TTestDocument Doc;
};

} // namespace

// Pins the values a new table starts with. Other tests here lean on them, for example on the
// window colour of the table, the padding of 1 and the four visible borders of a new cell.
TEST_F(Table, NewTableHasTheDocumentedDefaults) {
    auto table = TVDTableItemInfo::CreateEx(3, 4, &Doc);
    EXPECT_EQ(table->StyleNo, StyleNoTable);
    EXPECT_EQ(table->GetRowCount(), 3);
    EXPECT_EQ(table->GetColCount(), 4);
    EXPECT_TRUE(GridRuleHolds(*table));
    EXPECT_EQ(table->GetTableBorderWidth(), 0);
    EXPECT_EQ(table->GetCellBorderWidth(), 0);
    EXPECT_EQ(table->GetCellHSpacing(), 2);
    EXPECT_EQ(table->GetCellVSpacing(), 2);
    EXPECT_EQ(table->GetBorderHSpacing(), 2);
    EXPECT_EQ(table->GetBorderVSpacing(), 2);
    EXPECT_EQ(table->GetCellHPadding(), 1);
    EXPECT_EQ(table->GetCellVPadding(), 1);
    EXPECT_EQ(table->GetHRuleWidth(), 0);
    EXPECT_EQ(table->GetVRuleWidth(), 0);
    EXPECT_EQ(table->GetBorderStyle(), vdtbRaised);
    EXPECT_EQ(table->GetCellBorderStyle(), vdtbLowered);
    EXPECT_EQ(table->GetOpacity(), 100000);
    EXPECT_EQ(table->GetBestWidth(), 0);
    EXPECT_FALSE(table->GetHOutermostRule());
    EXPECT_EQ(table->GetRowBandSize(), 1);
    EXPECT_EQ(table->GetColBandSize(), 1);
    EXPECT_EQ(table->GetHeadingRowCount(), 0);
    // The sets are compared whole, so an option added to the defaults fails here just as a missing
    // one does.
    EXPECT_EQ(table->GetTableOptions(), (TVDTableOptions{vdtoEditing, vdtoRowSizing, vdtoColSizing,
                                                         vdtoRowSelect, vdtoColSelect}));
    EXPECT_EQ(table->GetPrintOptions(), (TVDTablePrintOptions{vdtoHalftoneBorders, vdtoRowsSplit}));
    EXPECT_EQ(table->GetTextRowSeparator(), u"\r\n");
    EXPECT_EQ(table->GetTextColSeparator(), u"\r\n");
    EXPECT_TRUE(table->GetVisibleBorders().IsAllEqual(true));
    // These two states are the starting point of the insertion tests: a table made for a document
    // is just created and not yet inserted, although it already has that document as its parent.
    EXPECT_TRUE(table->GetState().Contains(vdtsJustCreated));
    EXPECT_FALSE(table->GetState().Contains(vdtsInserted));

    // The loop casts the index to TVDTableColorProperty, so the colours must stand in the order of
    // that enum. A property put in the middle of the enum needs its colour at the same place here.
    const TColor expected[VDTableColorCount] = {
        gfx::clWindow,       gfx::clWindowText, gfx::clBtnHighlight, gfx::clWindowText,
        gfx::clBtnHighlight, gfx::clNone,       gfx::clNone,         gfx::clNone,
        gfx::clNone,         gfx::clNone,       gfx::clNone,         gfx::clNone,
        gfx::clNone,         gfx::clWindowText, gfx::clWindowText};
    for (int32_t i = 0; i < VDTableColorCount; ++i) {
        EXPECT_EQ(table->GetColor(static_cast<TVDTableColorProperty>(i)), expected[i]) << i;
    }

    for (int32_t r = 0; r < 3; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            TVDTableCellData &cell = *table->GetCells(r, c);
            // A new cell is not without items: it holds one empty text item. The check is an
            // ASSERT because the lines after it read item 0.
            ASSERT_EQ(cell.ItemCount(), 1);
            EXPECT_TRUE(cell.GetItem(0)->IsText());
            EXPECT_EQ(cell.GetItem(0)->StyleNo, 0);
            EXPECT_EQ(cell.GetItem(0)->ParaNo, 0);
            EXPECT_TRUE(cell.GetItem(0)->ItemText.empty());
            EXPECT_EQ(cell.GetColSpan(), 1);
            EXPECT_EQ(cell.GetRowSpan(), 1);
            EXPECT_TRUE(cell.GetVisibleBorders().IsAllEqual(true));
            EXPECT_EQ(cell.GetVAlign(), vdcVDefault);
            EXPECT_EQ(cell.GetOpacity(), 100000);
            EXPECT_EQ(cell.GetOwnColor(), gfx::clNone);
            EXPECT_EQ(cell.GetBorderColor(), gfx::clNone);
            EXPECT_EQ(cell.GetBorderLightColor(), gfx::clNone);
            EXPECT_EQ(cell.GetBestWidth(), 0);
        }
    }
}

// The item factory takes nothing but a style number, so it cannot know a grid size and makes a
// table of one row and one column.
TEST_F(Table, ItemsOfStyleNumberMinus60AreOneByOneTables) {
    std::unique_ptr<TCustomVDItemInfo> item = CreateItemForStyleNo(StyleNoTable, &Doc);
    ASSERT_TRUE(item);
    // static_cast checks nothing at run time, so the class is compared first and a wrong one ends
    // the test before the cast.
    ASSERT_EQ(item->GetClass(), &TVDTableItemInfo::ClassInfo);
    auto &table = static_cast<TVDTableItemInfo &>(*item);
    EXPECT_EQ(table.GetRowCount(), 1);
    EXPECT_EQ(table.GetColCount(), 1);
    EXPECT_TRUE(table.GetBoolValue(vdbpFullWidth));
}

// With either count at zero the grid gets no rows at all. A table of 0 by 3 therefore answers 0
// columns, not 3, and one of 2 by 0 has no rows, not two empty ones. A negative row count raises
// the list error instead.
TEST_F(Table, ZeroRowsOrColumnsMakeAnEmptyGridAndNegativeCountsFail) {
    auto noRows = TVDTableItemInfo::CreateEx(0, 3, &Doc);
    EXPECT_TRUE(noRows->GetRows().Empty());
    EXPECT_EQ(noRows->GetColCount(), 0);
    auto noCols = TVDTableItemInfo::CreateEx(2, 0, &Doc);
    EXPECT_TRUE(noCols->GetRows().Empty());
    EXPECT_THROW(TVDTableItemInfo::CreateEx(-1, 2, &Doc), rtl::EListError);
}

// The table has Doc as its parent but was not added to it. Spacings of -1 are valid values and are
// stored as given, not clamped to zero.
TEST_F(Table, SettersOfATableOutsideADocumentStoreTheirValues) {
    auto table = TVDTableItemInfo::CreateEx(2, 2, &Doc);
    table->SetCellHSpacing(-1);
    table->SetCellVSpacing(-1);
    table->SetBorderWidth(2);
    table->SetColor(vdtcBorderColor, gfx::RGB(128, 128, 128));
    EXPECT_EQ(table->GetCellHSpacing(), -1);
    EXPECT_EQ(table->GetCellVSpacing(), -1);
    EXPECT_EQ(table->GetTableBorderWidth(), 2);
    EXPECT_EQ(table->GetColor(vdtcBorderColor), gfx::RGB(128, 128, 128));
    // The direct road records nothing.
    EXPECT_FALSE(table->GetState().Contains(vdtsModified));
}

// A mean that ends in a half goes to the even neighbour: 2 and 3 give 2.5 and so 2, while 3 and 4
// give 3.5 and so 4. Rounding halves up would give 3 for the pairs 2, 3 and 0, 5.
TEST_F(Table, CellPaddingIsTheMeanOfBothPaddingsRoundedHalfToEven) {
    struct {
        int32_t h, v, mean;
    } cases[] = {{1, 3, 2}, {2, 3, 2}, {3, 4, 4}, {1, 1, 1}, {0, 5, 2}};
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    for (const auto &c : cases) {
        table->SetCellHPadding(c.h);
        table->SetCellVPadding(c.v);
        EXPECT_EQ(table->GetCellPadding(), c.mean) << c.h << " " << c.v;
    }
    // Setting the common padding writes the same value to both directions, so the mean read back
    // is the value set.
    table->SetCellPadding(4);
    EXPECT_EQ(table->GetCellHPadding(), 4);
    EXPECT_EQ(table->GetCellVPadding(), 4);
}

// Once the table is in a document, the same setters also mark it as modified. The inserted state
// is checked again after the changes because a change must not leave the table looking as if it
// stood outside the document.
TEST_F(Table, ChangesByNameOfAnInsertedTableWriteThroughTheSetterAndFlagTheTable) {
    TVDTableItemInfo &table = Insert(TVDTableItemInfo::CreateEx(2, 2, &Doc));
    ASSERT_TRUE(table.GetState().Contains(vdtsInserted));
    table.SetBorderWidth(3);
    EXPECT_EQ(table.GetTableBorderWidth(), 3);
    EXPECT_TRUE(table.GetState().Contains(vdtsModified));
    EXPECT_TRUE(table.GetState().Contains(vdtsInserted));
    table.SetCellPadding(5);
    EXPECT_EQ(table.GetCellHPadding(), 5);
    EXPECT_EQ(table.GetCellVPadding(), 5);
    table.SetColor(vdtcHeadingRowColor, gfx::clRed);
    EXPECT_EQ(table.GetColor(vdtcHeadingRowColor), gfx::clRed);
    table.SetHeadingRowCount(1);
    EXPECT_EQ(table.GetHeadingRowCount(), 1);
    // A property of an enum type is changed by name through its integer value.
    table.ChangeIntProperty(u"CellBorderStyle", vdtbColor, false, false);
    EXPECT_EQ(table.GetCellBorderStyle(), vdtbColor);
    // A name the table does not know raises an error rather than being ignored. The state is read
    // once more after it, as a failed change must also leave the table inserted.
    EXPECT_THROW(table.ChangeIntProperty(u"NoSuchProperty", 1, false, false), EViziVoduError);
    EXPECT_TRUE(table.GetState().Contains(vdtsInserted));
}

// The source differs from the defaults in each property checked, so a property that was not copied
// would show its default in the target.
TEST_F(Table, AssignPropertiesCopiesEverythingButTheVisibleBordersAndTheGrid) {
    auto source = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    source->SetBorderWidth(2);
    source->SetCellHSpacing(-1);
    source->SetCellVPadding(0);
    source->SetCellBorderStyle(vdtbColor);
    // The count is stored as given, even above the number of rows: this source has one row. It is
    // limited to the rows when GetRealHeadingRowCount is asked.
    source->SetHeadingRowCount(2);
    source->SetColor(vdtcCellBorderColor, gfx::clBlack);
    source->SetColor(vdtcEvenRowsColor, gfx::clYellow);
    // The source hides its four borders so that the target, which still shows its own, proves that
    // their visibility is not copied.
    source->SetTableVisibleBorders(false, false, false, false);
    source->SetTextColSeparator(u"\t");
    auto target = TVDTableItemInfo::CreateEx(2, 3, &Doc);
    target->AssignProperties(*source);
    EXPECT_EQ(target->GetTableBorderWidth(), 2);
    EXPECT_EQ(target->GetCellHSpacing(), -1);
    EXPECT_EQ(target->GetCellVPadding(), 0);
    EXPECT_EQ(target->GetCellBorderStyle(), vdtbColor);
    EXPECT_EQ(target->GetHeadingRowCount(), 2);
    EXPECT_EQ(target->GetColor(vdtcCellBorderColor), gfx::clBlack);
    EXPECT_EQ(target->GetColor(vdtcEvenRowsColor), gfx::clYellow);
    EXPECT_EQ(target->GetTextColSeparator(), u"\t");
    EXPECT_TRUE(target->GetVisibleBorders().IsAllEqual(true));
    EXPECT_EQ(target->GetRowCount(), 2);
    EXPECT_EQ(target->GetColCount(), 3);
}

// ---- Cells ----

TEST_F(Table, RealVerticalAlignmentFallsBackToTheRowThenToTheMiddle) {
    // The cell's own alignment wins, then the row's, then the middle. The steps go from the row's
    // fresh value to its default and on to an explicit one, with the cell itself at its default
    // until the last step.
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    TVDTableCellData &cell = *table->GetCells(0, 0);
    EXPECT_EQ(cell.GetRealVAlign(), vdcTop); // a fresh row aligns at the top
    table->SetRowVAlign(vdcVDefault, 0);
    EXPECT_EQ(cell.GetRealVAlign(), vdcMiddle);
    table->SetRowVAlign(vdcBottom, 0);
    EXPECT_EQ(cell.GetRealVAlign(), vdcBottom);
    table->SetCellVAlign(vdcTop, 0, 0);
    EXPECT_EQ(cell.GetRealVAlign(), vdcTop);
}

TEST_F(Table, HasDataTellsContentFromAnEmptyLine) {
    struct {
        const char *name;
        std::u16string text;
        int32_t styleNo, paraNo;
        bool checkStyles, expected;
    } cases[] = {
        {"empty line, style 0 / para 0", u"", 0, 0, true, false},
        {"empty line in paragraph 1", u"", 0, 1, true, true},
        {"empty line in text style 1", u"", 1, 0, true, true},
        {"empty line in paragraph 1, styles not checked", u"", 0, 1, false, false},
        {"text", u"x", 0, 0, false, true},
        {"text, styles checked", u"x", 0, 0, true, true},
    };
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    TVDTableCellData &cell = *table->GetCells(0, 0);
    for (const auto &c : cases) {
        SetCellText(cell, c.text, c.styleNo, c.paraNo);
        EXPECT_EQ(cell.HasData(c.checkStyles), c.expected) << c.name;
    }
    // Clear leaves the cell without items, a state apart from the one empty line of a new cell.
    // Both kinds of query must cope with it.
    cell.Clear();
    EXPECT_FALSE(cell.HasData(false));
    EXPECT_FALSE(cell.HasData(true));
    SetCellText(cell, u"");
    cell.AddNL(u"", 0, 0);
    EXPECT_TRUE(cell.HasData(false)); // two items
    cell.Clear();
    cell.AddBreak();
    EXPECT_TRUE(cell.HasData(false)); // one item that is not text
    cell.Clear();
    cell.AddNamedCheckpointExTag(u"mark", false, {});
    cell.AddNL(u"", 0, 0);
    EXPECT_TRUE(cell.HasData(true)); // an empty line with a checkpoint
}

// Protection has two sources: a text item gets it from its text style, an item that is not text
// from its own flag. The cell is checked with one of each.
TEST_F(Table, CanClearCellRefusesDeleteProtectedItems) {
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    TVDTableCellData &cell = *table->GetCells(0, 0);
    EXPECT_TRUE(cell.CanClearCell());
    TFontInfo &protectedStyle = Style.GetTextStyles().Add();
    protectedStyle.SetProtection({vdprDeleteProtect});
    // The text refers to the style by index, so the style has to be in the collection before the
    // text is set.
    SetCellText(cell, u"kept", protectedStyle.GetIndex());
    EXPECT_FALSE(cell.CanClearCell());
    cell.Clear();
    cell.AddBreak();
    // After Clear the break is the cell's single item, and a break is not text, so item 0 can be
    // cast to the non-text class.
    static_cast<TVDNonTextItemInfo *>(cell.GetItem(0))->DeleteProtect = true;
    EXPECT_FALSE(cell.CanClearCell());
}

// The divisors share out the sizes: a width of -100 over 3 gives -33, and a height of 91 over 2
// gives 45. The target gets an opacity of its own beforehand, so that the 70000 read at the end
// shows it was not overwritten by the source's 40000.
TEST_F(Table, AssignAttributesFromDividesSizesAndLeavesOpacityAndSpans) {
    auto table = TVDTableItemInfo::CreateEx(1, 2, &Doc);
    TVDTableCellData &source = *table->GetCells(0, 0);
    TVDTableCellData &target = *table->GetCells(0, 1);
    table->SetCellBestWidth(-100, 0, 0);
    table->SetCellBestHeight(91, 0, 0);
    table->SetCellColor(gfx::clRed, 0, 0);
    table->SetCellOpacity(40000, 0, 0);
    table->SetCellHint(u"hint", 0, 0);
    table->SetCellVisibleBorders(true, false, true, false, 0, 0);
    table->SetCellOpacity(70000, 0, 1);
    target.AssignAttributesFrom(source, true, 3, 2);
    EXPECT_EQ(target.GetBestWidth(), -33); // truncated toward zero
    EXPECT_EQ(target.GetBestHeight(), 45);
    EXPECT_EQ(target.GetOwnColor(), gfx::clRed);
    EXPECT_EQ(target.GetHint(), u"hint");
    EXPECT_TRUE(target.GetVisibleBorders().IsEqual2(true, false, true, false));
    EXPECT_EQ(target.GetOpacity(), 70000);

    // The source still has a width of -100 and the divisors are 1, so copying the sizes here would
    // give -100. The flag is off and the -33 stays.
    table->AssignCellAttributes(-1, 0, 1, source, false, 1, 1);
    EXPECT_EQ(target.GetBestWidth(), -33); // sizes are copied only when asked
    table->SetCellBestWidth(301, 0, 0);
    table->SetCellBestHeight(40, 0, 0);
    // With the flag on, 301 over 2 is cut to 150, and the height of 40 over 1 stays 40.
    table->AssignCellAttributes(-1, 0, 1, source, true, 2, 1);
    EXPECT_EQ(target.GetBestWidth(), 150);
    EXPECT_EQ(target.GetBestHeight(), 40);
}

TEST_F(Table, ResetPropertiesRestoresTheDefaultsButKeepsSpansAndContent) {
    auto table = TVDTableItemInfo::CreateEx(1, 2, &Doc);
    // MergeCells takes the row, the column, the column span and then the row span. Here cell 0,0
    // comes to cover both columns, which gives the reset a span other than 1 to keep.
    table->MergeCells(0, 0, 2, 1, true);
    TVDTableCellData &cell = *table->GetCells(0, 0);
    SetCellText(cell, u"text");
    table->SetCellColor(gfx::clRed, 0, 0);
    table->SetCellRotation(vdrot90, 0, 0);
    table->SetCellOptions({vdtcoReverseLineOrder}, 0, 0);
    table->SetCellTag(u"t", 0, 0);
    cell.ResetProperties();
    EXPECT_EQ(cell.GetOwnColor(), gfx::clNone);
    EXPECT_EQ(cell.GetRotation(), vdrotNone);
    EXPECT_TRUE(cell.GetCellOptions().Empty());
    EXPECT_TRUE(cell.GetTag().empty());
    EXPECT_EQ(cell.GetColSpan(), 2);
    EXPECT_EQ(CellText(cell), "text");
}

// Cell 0,0 covers columns 0 to 2 of row 0, and cell 1,1 covers rows 1 and 2 in columns 1 and 2.
// Position 2,2 has the cell 2,0 to its left in the same row, but that one spans a single column,
// so the answer is 1,1. A position that has its own cell answers with itself.
TEST_F(Table, MainCellLookupWalksLeftThenUp) {
    auto table = TVDTableItemInfo::CreateEx(4, 4, &Doc);
    table->MergeCells(0, 0, 3, 1, true);
    table->MergeCells(1, 1, 2, 2, true);
    ASSERT_TRUE(GridRuleHolds(*table));
    struct {
        int32_t row, col, mainRow, mainCol;
    } cases[] = {{0, 1, 0, 0}, {0, 2, 0, 0}, {0, 3, 0, 3}, {1, 2, 1, 1},
                 {2, 1, 1, 1}, {2, 2, 1, 1}, {2, 3, 2, 3}, {2, 0, 2, 0}};
    for (const auto &c : cases) {
        // The results start at -1, which is no position, so a lookup that left them unset would
        // fail the comparison.
        int32_t mRow = -1;
        int32_t mCol = -1;
        TVDTableCellData *cell = table->GetRows().GetMainCell(c.row, c.col, mRow, mCol);
        EXPECT_EQ(mRow, c.mainRow) << c.row << "," << c.col;
        EXPECT_EQ(mCol, c.mainCol) << c.row << "," << c.col;
        EXPECT_EQ(cell, table->GetCells(c.mainRow, c.mainCol));
    }
    int32_t mRow = 0;
    int32_t mCol = 0;
    // The rows are 0 to 3, so row 4 raises the list error. The lookup does not report a missing
    // cell by returning null here.
    EXPECT_THROW(table->GetRows().GetMainCell(4, 0, mRow, mCol), rtl::EListError);
}

TEST_F(Table, RowQueries) {
    auto table = TVDTableItemInfo::CreateEx(3, 3, &Doc);
    table->SetCellBestHeight(30, 0, 0);
    table->SetCellBestHeight(50, 0, 1);
    table->SetCellBestHeight(90, 0, 2);
    // The arguments 1, 2 are a column span of 1 and a row span of 2. The cell with height 90 now
    // reaches into row 1, which leaves 30 and 50 for row 0, and the larger one counts. Row 1 has
    // no height set and answers 0.
    table->MergeCells(0, 2, 1, 2, true); // its height spans two rows and does not count
    const TVDTableRow &row0 = *table->GetRows().Get(0);
    EXPECT_EQ(row0.GetBestHeight(), 50);
    EXPECT_EQ(table->GetRows().Get(1)->GetBestHeight(), 0);
    // Row 0 holds a cell that ends inside rows 0..1; row 1 only cells ending in it.
    EXPECT_TRUE(row0.HasCellEndingWithin(0, 0, 2));
    EXPECT_FALSE(row0.HasCellEndingWithin(0, 1, 2)); // the row lies above the range
    EXPECT_TRUE(table->GetRows().Get(1)->HasCellEndingWithin(1, 0, 2));
    // The range 0, 2 takes in rows 0 and 1, so row 2 lies just past it: the last number is not
    // part of the range.
    EXPECT_FALSE(table->GetRows().Get(2)->HasCellEndingWithin(2, 0, 2));
}

// A positive best width is a length and a negative one a percentage. A column's best width is the
// largest length, but it is 0 as soon as one of its single-column cells has a percentage.
TEST_F(Table, ColumnWidthQueriesLookAtSingleColumnCells) {
    auto table = TVDTableItemInfo::CreateEx(3, 3, &Doc);
    TVDTableRows &rows = table->GetRows();
    table->SetCellBestWidth(100, 0, 0);
    table->SetCellBestWidth(120, 1, 0);
    EXPECT_EQ(rows.GetColBestWidth(0), 120);
    table->SetCellBestWidth(-20, 2, 0);
    EXPECT_EQ(rows.GetColBestWidth(0), 0); // a percentage in the column cancels absolutes
    // The second argument is the width the percentage is taken of: 20 percent of 500 is 100.
    EXPECT_EQ(rows.GetColPercentWidth(0, 500), 100);
    table->SetCellBestWidth(-30, 0, 0);
    // The column now holds 30 and 20 percent. The larger one counts, 150 of 500; the two are not
    // added up to 250.
    EXPECT_EQ(rows.GetColPercentWidth(0, 500), 150);
    EXPECT_TRUE(rows.ColHasPercentWidth(0));
    EXPECT_FALSE(rows.ColHasPercentWidth(1));

    // A merged cell with a percentage counts for the column where its span ends.
    table->MergeCells(1, 1, 2, 1, true);
    table->SetCellBestWidth(-40, 1, 1);
    EXPECT_FALSE(rows.ColHasPercentWidth(1)); // its own column: ColSpan 2 does not count
    EXPECT_TRUE(rows.ColHasPercentWidth(2));
    EXPECT_EQ(rows.GetColPercentWidth(1, 500), 0);
}

// A cell is a document of its own that takes its parent, root and styles from the document the
// table lies in. It can also tell where it is: the table's item number there, with the row and
// column in a location object.
TEST_F(Table, CellsLeanOnTheTablesDocument) {
    TVDTableItemInfo &table = Insert(TVDTableItemInfo::CreateEx(2, 2, &Doc));
    TVDTableCellData &cell = *table.GetCells(1, 0);
    EXPECT_EQ(cell.GetParentData(), &Doc);
    EXPECT_EQ(cell.GetAbsoluteRootData(), &Doc);
    EXPECT_EQ(cell.GetVDStyle(), &Style);
    EXPECT_EQ(cell.GetTable(), &table);
    EXPECT_FALSE(cell.AllowsPageBreaks());
    // Starts at a value that is no item number, so that the 0 expected below must come from the
    // call.
    int32_t itemNo = -5;
    std::unique_ptr<TVDStoreSubVDData> location;
    cell.GetParentInfo(itemNo, location);
    EXPECT_EQ(itemNo, 0);
    ASSERT_TRUE(location);
    const auto &position = static_cast<const TVDTableStoreSubVDData &>(*location);
    EXPECT_EQ(position.Row, 1);
    EXPECT_EQ(position.Col, 0);
    // The row is compared first and the column decides within a row. Against 1,3 the rows are
    // equal and the columns give 0 - 3 = -3; against 0,0 the rows give 1.
    EXPECT_EQ(position.Compare(TVDTableStoreSubVDData(1, 3)), -3);
    EXPECT_EQ(position.Compare(TVDTableStoreSubVDData(0, 0)), 1);

    // A cell takes over the option to select but not the one for the client text width, so it does
    // not simply hand on the document's set.
    Doc.SetOptions({vdoAllowSelection, vdoClientTextWidth});
    EXPECT_EQ(cell.GetOptions(), TVDOptions{vdoAllowSelection});
}

// The document has no hint for the item here, so the answer falls back to the hint of the cell.
TEST_F(Table, ItemHintsComeFromTheDocumentElseFromTheCell) {
    TVDTableItemInfo &table = Insert(TVDTableItemInfo::CreateEx(1, 1, &Doc));
    table.SetCellHint(u"cell hint", 0, 0);
    TVDTableCellData &cell = *table.GetCells(0, 0);
    EXPECT_EQ(cell.GetItemHint(cell, 0, u""), u"cell hint");
}

// ---- Colours ----

TEST_F(Table, CellColoursFollowBandsHeadingsAndFirstAndLastRowsAndColumns) {
    // Three distinct colours let a wrong choice show which rule was applied. The table has three
    // columns and the checks read the first two, so neither of them is the last column.
    const TColor odd = gfx::clYellow;
    const TColor even = gfx::clAqua;
    const TColor heading = gfx::clRed;
    struct {
        const char *name;
        int32_t headingRowCount;
        TColor headingColor, firstColumnColor;
        bool columnBands;
        std::vector<TColor> column0, column1; // rows 0 to 4
    } cases[] = {
        {"row bands from row 0",
         0,
         gfx::clNone,
         gfx::clNone,
         false,
         {odd, even, odd, even, odd},
         {odd, even, odd, even, odd}},
        {"a heading colour without a count takes row 0",
         0,
         heading,
         gfx::clNone,
         false,
         {heading, odd, even, odd, even},
         {heading, odd, even, odd, even}},
        {"two heading rows without a colour are odd rows",
         2,
         gfx::clNone,
         gfx::clNone,
         false,
         {odd, odd, odd, even, odd},
         {odd, odd, odd, even, odd}},
        {"two heading rows with a colour",
         2,
         heading,
         gfx::clNone,
         false,
         {heading, heading, odd, even, odd},
         {heading, heading, odd, even, odd}},
        {"column bands start after a first-column colour",
         0,
         gfx::clNone,
         gfx::clBlue,
         true,
         {gfx::clBlue, gfx::clBlue, gfx::clBlue, gfx::clBlue, gfx::clBlue},
         {odd, odd, odd, odd, odd}},
    };
    for (const auto &c : cases) {
        // A new table for each case, since colours left from an earlier case would mix in. Bands
        // are counted from the first row after the heading: with a heading colour and a count of
        // 0, row 0 is the heading and row 1 the first odd row; with a count of 2, the bands begin
        // at row 2.
        auto table = TVDTableItemInfo::CreateEx(5, 3, &Doc);
        table->SetHeadingRowCount(c.headingRowCount);
        table->SetColor(vdtcHeadingRowColor, c.headingColor);
        table->SetColor(vdtcFirstColumnColor, c.firstColumnColor);
        // A case sets either the column bands or the row bands, so that the two do not compete.
        // With a first-column colour the bands start at column 1, which is then an odd column.
        if (c.columnBands) {
            table->SetColor(vdtcOddColumnsColor, odd);
            table->SetColor(vdtcEvenColumnsColor, even);
        } else {
            table->SetColor(vdtcOddRowsColor, odd);
            table->SetColor(vdtcEvenRowsColor, even);
        }
        for (int32_t r = 0; r < 5; ++r) {
            EXPECT_EQ(table->GetCellColor(r, 0, true, false), c.column0[r]) << c.name << " " << r;
            EXPECT_EQ(table->GetCellColor(r, 1, true, false), c.column1[r]) << c.name << " " << r;
        }
    }
}

// Cell 2,2 is in the last row and the last column, and the row's colour wins. Cell 1,2 shows the
// last column's colour until it gets its own, which beats the rest.
TEST_F(Table, CellColourPrecedence) {
    auto table = TVDTableItemInfo::CreateEx(3, 3, &Doc);
    table->SetColor(vdtcOddRowsColor, gfx::clYellow);
    table->SetColor(vdtcLastRowColor, gfx::clGreen);
    table->SetColor(vdtcLastColumnColor, gfx::clTeal);
    EXPECT_EQ(table->GetCellColor(2, 2, true, false), gfx::clGreen); // the last row first
    EXPECT_EQ(table->GetCellColor(1, 2, true, false), gfx::clTeal);
    EXPECT_EQ(table->GetCellColor(0, 1, true, false), gfx::clYellow);
    EXPECT_EQ(table->GetCellColor(1, 1, true, false), gfx::clWindow); // an even row: no colour
    table->SetCellColor(gfx::clRed, 1, 2);
    EXPECT_EQ(table->GetCellColor(1, 2, true, false), gfx::clRed);
    EXPECT_EQ(table->GetCells(1, 2)->GetCellColor(), gfx::clRed);
}

TEST_F(Table, PlainCellsShowTheTableOrTheDocument) {
    TVDTableItemInfo &table = Insert(TVDTableItemInfo::CreateEx(2, 2, &Doc));
    // The third argument lets the table's colour stand in for a cell that has none, and the fourth
    // lets the document's do so. With both off, a plain cell answers clNone.
    EXPECT_EQ(table.GetCellColor(0, 0, true, false), gfx::clWindow);
    EXPECT_EQ(table.GetCellColor(0, 0, false, false), gfx::clNone);
    EXPECT_EQ(table.GetCellColor(0, 0, false, true), gfx::clNone); // the document has none
    // The document's colour is the background of its paragraph style 0. It is looked up when asked
    // for: changing the style is enough, and the table is not told.
    Style.GetParaStyles().GetItem(0).GetBackground().Color = gfx::clSilver;
    EXPECT_EQ(table.GetCellColor(0, 0, false, true), gfx::clSilver);
    EXPECT_EQ(static_cast<TColor>(table.GetCells(0, 0)->GetColor()), gfx::clWindow);
}

// A cell is transparent when it has no colour of its own or is not fully opaque; 100000 is full
// opacity, so 50000 lets the layer below through. The steps then take the layers below away one by
// one, so their order matters.
TEST_F(Table, TransparencyOfCellsAndWhatLiesUnderThem) {
    TVDTableItemInfo &table = Insert(TVDTableItemInfo::CreateEx(1, 2, &Doc));
    EXPECT_TRUE(table.IsCellTransparent(0, 0));
    table.SetCellColor(gfx::clRed, 0, 0);
    EXPECT_FALSE(table.IsCellTransparent(0, 0));
    table.SetCellOpacity(50000, 0, 0);
    EXPECT_TRUE(table.IsCellTransparent(0, 0)); // its own colour, but not opaque
    // The table's opaque colour lies under every cell.
    EXPECT_FALSE(table.IsCellUnderlayTransparent(0, 1));
    // Without the table's colour just the document's background is left below the cell. It counts
    // as transparent until paragraph style 0 gets a colour.
    table.SetColor(vdtcColor, gfx::clNone);
    EXPECT_TRUE(table.IsCellUnderlayTransparent(0, 1));
    Style.GetParaStyles().GetItem(0).GetBackground().Color = gfx::clSilver;
    EXPECT_FALSE(table.IsCellUnderlayTransparent(0, 1));
}

// ---- Heading rows and page breaks ----

TEST_F(Table, HeadingRowsApplyOnlyWhenNoCellCrossesTheirBoundary) {
    // A heading count that cannot be used is not reduced to one that can: when a cell crosses the
    // boundary below the last heading row, the table has no heading rows in effect, even if a
    // smaller number would fit.
    auto table = TVDTableItemInfo::CreateEx(4, 3, &Doc);
    EXPECT_EQ(table->GetRealHeadingRowCount(), 0);
    table->SetHeadingRowCount(2);
    EXPECT_EQ(table->GetRealHeadingRowCount(), 2);
    table->SetHeadingRowCount(9);
    EXPECT_EQ(table->GetRealHeadingRowCount(), 4); // never more than the rows
    table->SetHeadingRowCount(2);
    // Cell 1,1 now covers rows 1 and 2, so it crosses the boundary below row 1, where a heading of
    // two rows ends.
    table->MergeCells(1, 1, 1, 2, true); // a heading cell reaches into the first body row
    EXPECT_EQ(table->GetRealHeadingRowCount(), 0);
    EXPECT_TRUE(table->IsRowBoundaryClear(0));
    EXPECT_FALSE(table->IsRowBoundaryClear(1));
    // Row 4 is past the last row, 3. No cell can cross a boundary there, so it counts as clear.
    EXPECT_TRUE(table->IsRowBoundaryClear(4));
}

// Called with -1, -1, the query covers the table from the second body row on: from row 1 without a
// heading and from row 2 with one heading row. The break before row 1 is therefore found at first
// and no longer once the heading is set.
TEST_F(Table, PageBreaksBeforeRowsAfterTheHeading) {
    auto table = TVDTableItemInfo::CreateEx(5, 1, &Doc);
    table->SetRowPageBreakBefore(true, 0); // before the first body row: not a break in it
    EXPECT_FALSE(table->HasPageBreakBefore(-1, -1));
    table->SetRowPageBreakBefore(true, 1);
    EXPECT_TRUE(table->HasPageBreakBefore(-1, -1));
    table->SetHeadingRowCount(1); // now the search starts at row 2
    EXPECT_FALSE(table->HasPageBreakBefore(-1, -1));
    table->SetRowPageBreakBefore(true, 4);
    EXPECT_TRUE(table->HasPageBreakBefore(-1, -1));
    // An explicit range is taken as given, with both ends included and no regard for the heading.
    // Rows 2 to 3 miss the break before row 4, and 0 to 0 finds the break before row 0 that the
    // query over the whole table leaves out.
    EXPECT_FALSE(table->HasPageBreakBefore(2, 3));
    EXPECT_TRUE(table->HasPageBreakBefore(0, 0));
}

// Rows named past either end of the table hold no break: the query looks at the rows that exist
// (it raised a list index error for a row past the end). The other queries by row answer for
// any row: a soft page break's place, a row boundary no cell crosses.
TEST_F(Table, RowQueriesAnswerForRowsPastEitherEnd) {
    auto table = TVDTableItemInfo::CreateEx(3, 1, &Doc);
    // The table has rows 0 to 2, so these are two rows before the start and two after the end.
    for (int32_t row : {-2, -1, 3, 4}) {
        EXPECT_NO_THROW((void)table->GetSoftPageBreakDY(row)) << row;
        // Starts as false so that a call that throws also fails the check for a clear boundary.
        bool clear = false;
        EXPECT_NO_THROW(clear = table->IsRowBoundaryClear(row)) << row;
        EXPECT_TRUE(clear) << row;
    }
}

TEST_F(Table, PageBreakQueriesLookOnlyAtRowsThatExist) {
    auto table = TVDTableItemInfo::CreateEx(3, 1, &Doc);
    table->SetRowPageBreakBefore(true, 2);
    // Row 2 holds the single break. The ranges 2 to 9 and -5 to 2 reach it after being cut to the
    // table, 3 to 5 and 9 to -1 begin past the last row, and 4 to 2 is empty because it ends
    // before it starts.
    const struct {
        int32_t First, Last;
        bool Break;
    } cases[] = {
        {0, 3, true},   {2, 9, true},  {3, 5, false}, {9, -1, false}, {-1, 3, true},
        {-5, 1, false}, {-5, 2, true}, {0, 1, false}, {-1, -1, true}, {4, 2, false},
    };
    for (const auto &c : cases) {
        bool found = false;
        EXPECT_NO_THROW(found = table->HasPageBreakBefore(c.First, c.Last))
            << c.First << ".." << c.Last;
        EXPECT_EQ(found, c.Break) << c.First << ".." << c.Last;
    }
}

// ---- Setters ----

TEST_F(Table, CellSettersFlagTheTableAndVisibleBordersOnlyWhenTheyChange) {
    TVDTableItemInfo &table = Insert(TVDTableItemInfo::CreateEx(2, 3, &Doc));
    table.SetCellColor(gfx::clRed, 1, 2);
    EXPECT_EQ(table.GetCells(1, 2)->GetOwnColor(), gfx::clRed);
    EXPECT_EQ(table.GetCellColor(1, 2, true, true), gfx::clRed);
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 3; ++c) {
            // The other five cells are checked too, since a setter that mixed up row and column or
            // wrote to the whole row would pass the check of cell 1,2 alone.
            if (r != 1 || c != 2) {
                EXPECT_EQ(table.GetCells(r, c)->GetOwnColor(), gfx::clNone);
            }
        }
    }
    EXPECT_TRUE(table.GetState().Contains(vdtsModified));

    // A second table is needed because the first is already flagged as modified, which would hide
    // whether this call flags it.
    TVDTableItemInfo &other = Insert(TVDTableItemInfo::CreateEx(1, 1, &Doc));
    // A new cell already shows its four borders, so this call changes nothing and leaves the table
    // unflagged. The colour setter below makes no such comparison and flags the table for the
    // colour it already had.
    other.SetCellVisibleBorders(true, true, true, true, 0, 0);
    EXPECT_FALSE(other.GetState().Contains(vdtsModified));
    other.SetCellColor(gfx::clNone, 0, 0); // the same colour still flags the table
    EXPECT_TRUE(other.GetState().Contains(vdtsModified));

    TVDTableItemInfo &third = Insert(TVDTableItemInfo::CreateEx(1, 1, &Doc));
    // Two borders change, so this time the table is flagged. The mixed pattern also shows that the
    // sides are not swapped on the way.
    third.SetCellVisibleBorders(false, true, true, false, 0, 0);
    EXPECT_TRUE(third.GetCells(0, 0)->GetVisibleBorders().IsEqual2(false, true, true, false));
    EXPECT_TRUE(third.GetState().Contains(vdtsModified));
    third.SetRowPageBreakBefore(true, 0);
    EXPECT_TRUE(third.GetRows().Get(0)->PageBreakBefore);
}

// The setters are all called before the first value is read. With distinct values, a setter that
// wrote to another's property would be caught here.
TEST_F(Table, EveryCellSetterReachesItsProperty) {
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    TVDTableCellData &cell = *table->GetCells(0, 0);
    table->SetCellBestWidth(-50, 0, 0);
    table->SetCellBestHeight(25, 0, 0);
    table->SetCellRotation(vdrot270, 0, 0);
    table->SetCellOptions({vdtcoUseVerticalFonts}, 0, 0);
    table->SetCellColor(gfx::clLime, 0, 0);
    table->SetCellOpacity(1234, 0, 0);
    table->SetCellBorderColor(gfx::clBlue, 0, 0);
    table->SetCellBorderLightColor(gfx::clNavy, 0, 0);
    table->SetCellVAlign(vdcBottom, 0, 0);
    table->SetCellTag(u"tag", 0, 0);
    table->SetCellHint(u"hint", 0, 0);
    table->SetCellBackgroundImageFileName(u"a.png", 0, 0);
    EXPECT_EQ(cell.GetBestWidth(), -50);
    EXPECT_EQ(cell.GetBestHeight(), 25);
    EXPECT_EQ(cell.GetRotation(), vdrot270);
    EXPECT_EQ(cell.GetCellOptions(), TVDTableCellOptions{vdtcoUseVerticalFonts});
    EXPECT_EQ(cell.GetOwnColor(), gfx::clLime);
    EXPECT_EQ(cell.GetOpacity(), 1234);
    EXPECT_EQ(cell.GetBorderColor(), gfx::clBlue);
    EXPECT_EQ(cell.GetBorderLightColor(), gfx::clNavy);
    EXPECT_EQ(cell.GetVAlign(), vdcBottom);
    EXPECT_EQ(cell.GetTag(), u"tag");
    EXPECT_EQ(cell.GetHint(), u"hint");
    EXPECT_EQ(cell.GetBackgroundImageFileName(), u"a.png");
    EXPECT_TRUE(cell.UseVerticalFonts());
    // An unknown name of a cell property raises the library's error, as it does for a property of
    // the table.
    EXPECT_THROW(table->ChangeCellIntProperty(-1, u"Width", 1, 0, 0, false, false), EViziVoduError);
}

// ---- Insertion ----

TEST_F(Table, InsertingBindsTheTableAndItsCellsToTheDocument) {
    // Made without a document, the table has cells without a style sheet. Insertion has to bind
    // them afterwards.
    auto created = TVDTableItemInfo::CreateEx(1, 2, nullptr);
    TVDTableItemInfo &table = *created;
    // The cell is emptied to show that insertion repairs it: a cell in a document needs at least
    // one item.
    table.GetCells(0, 1)->Clear();
    EXPECT_EQ(table.GetCells(0, 0)->GetVDStyle(), nullptr);
    Doc.AddItem(u"", std::move(created));
    EXPECT_EQ(table.GetRows().GetMainVDData(), &Doc);
    EXPECT_TRUE(table.GetState().Contains(vdtsInserted));
    EXPECT_FALSE(table.GetState().Contains(vdtsEditMode));
    EXPECT_FALSE(table.GetState().Contains(vdtsJustCreated)); // the document is a root
    EXPECT_EQ(CellText(*table.GetCells(0, 1)), "");           // an emptied cell gets one empty line
    EXPECT_EQ(table.GetCells(0, 1)->ItemCount(), 1);
    EXPECT_EQ(table.GetCells(0, 0)->GetVDStyle(), &Style);

    TVDRawByteString text;
    // Inserting with no document is how a table learns that it leaves one. The inserted state
    // goes, and edit mode stays off.
    table.Inserting(nullptr, text, true);
    EXPECT_FALSE(table.GetState().Contains(vdtsInserted));
    EXPECT_FALSE(table.GetState().Contains(vdtsEditMode));
}

// Items such as page numbers join lists kept by the root document. A table in a cell can reach
// that document when the table around it is inserted, not before, so it stays just created until
// then.
TEST_F(Table, ATableInsideACellOfATableOutsideADocumentWaitsToRegisterItsItems) {
    auto outer = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    TVDTableCellData &host = *outer->GetCells(0, 0);
    auto inner = TVDTableItemInfo::CreateEx(1, 1, &host);
    TVDTableCellData &innerCell = *inner->GetCells(0, 0);
    // The empty line is removed so that the page number becomes item 0, which the last check
    // compares with the list's entry.
    innerCell.Clear();
    innerCell.AddItem(u"", CreateItemForStyleNo(StyleNoPageNumber, &innerCell));
    TVDTableItemInfo &innerRef = *inner;
    host.AddItem(u"", std::move(inner));
    // The host cell lies in no item of a document yet: nothing is registered.
    EXPECT_TRUE(innerRef.GetState().Contains(vdtsJustCreated));
    // Asked with false, the document answers null while it has no such list, so this is the check
    // that nothing was registered.
    EXPECT_EQ(Doc.GetPrintFieldList(false), nullptr);

    // Inserting the outer table passes through its cells to the inner one: both lose the
    // just-created state, and the page number is registered exactly once.
    TVDTableItemInfo &outerRef = Insert(std::move(outer));
    EXPECT_FALSE(outerRef.GetState().Contains(vdtsJustCreated));
    EXPECT_FALSE(innerRef.GetState().Contains(vdtsJustCreated));
    ASSERT_TRUE(Doc.GetPrintFieldList(false));
    ASSERT_EQ(Doc.GetPrintFieldList(false)->size(), 1u);
    EXPECT_EQ(Doc.GetPrintFieldList(false)->front(), innerCell.GetItem(0));
}

// Freeing a table (by clearing or by deleting it) takes the sequence items and print fields of
// its cells, nested tables' too, out of the document's lists: left there, the next item to join
// a list was counted against freed ones (a crash).
TEST_F(Table, ATableThatIsFreedTakesItsCellsItemsOutOfTheDocumentsLists) {
    // Builds a table with a sequence item in cell 0,0 and a nested table in cell 0,1 that holds a
    // page number and a second sequence item. One insertion thus adds two sequence items and one
    // print field to the document's lists.
    const auto addTable = [this] {
        auto outer = TVDTableItemInfo::CreateEx(1, 2, &Doc);
        TVDTableCellData &host = *outer->GetCells(0, 1);
        auto inner = TVDTableItemInfo::CreateEx(1, 1, &host);
        TVDTableCellData &innerCell = *inner->GetCells(0, 0);
        innerCell.AddItem(u"", CreateItemForStyleNo(StyleNoPageNumber, &innerCell));
        innerCell.AddItem(
            u"", std::make_unique<TVDSeqItemInfo>(&innerCell, u"Table", vdseqDecimal, 0, 0, false));
        host.AddItem(u"", std::move(inner));
        TVDTableCellData &cell = *outer->GetCells(0, 0);
        cell.AddItem(u"",
                     std::make_unique<TVDSeqItemInfo>(&cell, u"Table", vdseqDecimal, 0, 0, false));
        Insert(std::move(outer));
    };
    addTable();
    ASSERT_TRUE(Doc.GetSeqList(false));
    ASSERT_EQ(Doc.GetSeqList(false)->Count(), 2);
    ASSERT_EQ(Doc.GetPrintFieldList(false)->size(), 1u);
    // Once their last entries are gone the lists themselves are dropped, so the document answers
    // null rather than an empty list.
    Doc.Clear();
    EXPECT_EQ(Doc.GetSeqList(false), nullptr);
    EXPECT_EQ(Doc.GetPrintFieldList(false), nullptr);

    Doc.AddNL(u"before", 0, 0);
    addTable();
    // The table is item 1, after the line of text. Deleting that one item must empty the lists
    // just as clearing the document does.
    Doc.DeleteItems(1, 1);
    EXPECT_EQ(Doc.GetSeqList(false), nullptr);
    EXPECT_EQ(Doc.GetPrintFieldList(false), nullptr);
    addTable();
    // The third table starts the list afresh: the count is 2, where entries left by the earlier
    // tables would have raised it.
    EXPECT_EQ(Doc.GetSeqList(false)->Count(), 2);
}

TEST_F(Table, TheTableFindsItsItemNumber) {
    Doc.AddNL(u"before", 0, 0);
    TVDTableItemInfo &table = Insert(TVDTableItemInfo::CreateEx(1, 1, &Doc));
    EXPECT_EQ(table.GetMyItemNo(), 1);
    EXPECT_EQ(table.GetTopLevelItemNo(), 1);
    // The call above found the table at 1. Deleting the line before it moves it to 0 without
    // telling it, so a stored number that was trusted as it is would still say 1.
    Doc.DeleteItems(0, 1);
    EXPECT_EQ(table.GetMyItemNo(), 0); // the cached number is checked before use
    auto loose = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    // The loose table has Doc as its parent but is not among its items, so the search ends with
    // -1.
    EXPECT_EQ(loose->GetMyItemNo(), -1);
}

TEST_F(Table, ItemAnswers) {
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    for (TVDItemBoolProperty p : {vdbpDrawingChangesFont, vdbpCanSaveUnicode, vdbpAlwaysInText,
                                  vdbpHasSubVDData, vdbpNoHTML_P, vdbpFullWidth}) {
        EXPECT_TRUE(table->GetBoolValue(p)) << p;
    }
    EXPECT_FALSE(table->GetBoolValue(vdbpDocXInRun));
    EXPECT_FALSE(table->GetBoolValueEx(vdbpPrintToBMP, &Style));
}

// An item that holds a control, as a control item does.
class TControlHolder : public TVDBreakItemInfo {
public:
    // The control is kept as a bare pointer and not owned. It is just compared in OwnsControl, so
    // it need not point at a real control.
    TControlHolder(TCustomVDData *vdData, ui::TControl *control)
        : TVDBreakItemInfo(vdData), FControl(control) {}
    bool OwnsControl(ui::TControl *control) override { return control == FControl; }
    bool GetBoolValue(TVDItemBoolProperty prop) const override {
        // Answers yes for the property that marks an item as the direct owner of a control and
        // leaves the others to the break item.
        return prop == vdbpImmediateControlOwner || TVDBreakItemInfo::GetBoolValue(prop);
    }

private:
    ui::TControl *FControl;
};

TEST_F(Table, TheCellWhichOwnsAControlIsFoundAndTakesTheFocus) {
    auto table = TVDTableItemInfo::CreateEx(2, 3, &Doc);
    // No control is created: the address of another object serves as an identity to compare. Doc
    // and Style give two different addresses, one held by an item and one held by none.
    ui::TControl *control = reinterpret_cast<ui::TControl *>(&Doc);
    TVDTableCellData &cell = *table->GetCells(1, 2);
    cell.AddNL(u"text", 0, 0);
    cell.AddItem(u"", std::make_unique<TControlHolder>(&cell, control));
    int32_t row = -7, col = -7, itemNo = -7;
    ASSERT_TRUE(table->GetCellWhichOwnsControl(control, row, col, itemNo));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 2);
    // Item 0 is the empty line of the new cell and item 1 the added text, so the holder is item 2.
    EXPECT_EQ(itemNo, 2);
    EXPECT_TRUE(table->OwnsControl(control));
    ui::TControl *other = reinterpret_cast<ui::TControl *>(&Style);
    // The failed search must leave the results alone, so they are set to a marker again and the
    // row is checked for it.
    row = col = itemNo = -7;
    EXPECT_FALSE(table->GetCellWhichOwnsControl(other, row, col, itemNo));
    EXPECT_EQ(row, -7);
    EXPECT_FALSE(table->OwnsControl(other));
    // The focus follows the control into its cell.
    TCustomVDData *topData = nullptr;
    int32_t topItem = -1;
    EXPECT_FALSE(table->AdjustFocusToControl(other, topData, topItem));
    // The focus is recorded on two levels: the table notes the row and column, the cell notes the
    // item. The caller gets back the innermost document and the item number in it.
    ASSERT_TRUE(table->AdjustFocusToControl(control, topData, topItem));
    EXPECT_EQ(table->FocusedCellRow, 1);
    EXPECT_EQ(table->FocusedCellCol, 2);
    EXPECT_EQ(cell.FocusedItemNo, 2);
    EXPECT_EQ(topData, &cell);
    EXPECT_EQ(topItem, 2);
}

// ---- Units, styles, extra properties ----

TEST_F(Table, ConvertingToTwipsConvertsLengthsButNotPercentages) {
    // A pixel becomes 15 twips, as 1440 twips to the inch over 96 pixels is 15. A width of 100
    // gives 1500 and a height of 20 gives 300. The sign means different things: a spacing of -1 is
    // a length and becomes -15, while best widths of -50 and -25 are percentages and stay.
    auto table = TVDTableItemInfo::CreateEx(1, 2, &Doc);
    table->SetCellHSpacing(-1);
    table->SetBorderWidth(2);
    table->SetBestWidth(-50);
    table->SetCellBestWidth(100, 0, 0);
    table->SetCellBestWidth(-25, 0, 1);
    table->SetCellBestHeight(20, 0, 0);
    table->ConvertToDifferentUnits(vdstuTwips, &Style, true);
    EXPECT_EQ(table->GetCellHSpacing(), -15);
    EXPECT_EQ(table->GetTableBorderWidth(), 30);
    EXPECT_EQ(table->GetCellVPadding(), 15);
    EXPECT_EQ(table->GetBestWidth(), -50);
    EXPECT_EQ(table->GetCells(0, 0)->GetBestWidth(), 1500);
    EXPECT_EQ(table->GetCells(0, 1)->GetBestWidth(), -25);
    EXPECT_EQ(table->GetCells(0, 0)->GetBestHeight(), 300);
}

TEST_F(Table, StylesUsedInCellsAreKeptAndRenumbered) {
    TFontInfo &unused = Style.GetTextStyles().Add();
    unused.SetStandard(false);
    TFontInfo &used = Style.GetTextStyles().Add();
    used.SetStandard(false);
    // The index is kept as a number, since deleting the unused style before it moves the used one
    // down by one.
    const int32_t usedIndex = used.GetIndex();
    TVDTableItemInfo &table = Insert(TVDTableItemInfo::CreateEx(1, 2, &Doc));
    // The text stands in a cell, not in the document itself. Both the search for used styles and
    // the renumbering must therefore go into the table's cells.
    SetCellText(*table.GetCells(0, 1), u"styled", usedIndex, 1);
    Doc.DeleteUnusedStyles(true, true, false);
    EXPECT_EQ(table.GetCells(0, 1)->GetItem(0)->StyleNo, usedIndex - 1);
    EXPECT_EQ(table.GetCells(0, 1)->GetItem(0)->ParaNo, 1);
}

TEST_F(Table, TheBackgroundFileNameIsAnExtraProperty) {
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    // The number of properties is taken before the change, so the test asks for one more without
    // fixing how many a plain table has.
    const int32_t plain = table->GetVDFExtraPropertyCount();
    EXPECT_TRUE(table->SetExtraStrProperty(vdespImageFileName, u"back.png"));
    EXPECT_EQ(table->GetBackgroundImageFileName(), u"back.png");
    rtl::UnicodeString value;
    EXPECT_TRUE(table->GetExtraStrProperty(vdespImageFileName, value));
    EXPECT_EQ(value, u"back.png");
    EXPECT_EQ(table->GetVDFExtraPropertyCount(), plain + 1);
    rtl::TMemoryStream stream;
    table->SaveVDFExtraProperties(stream);
    // The size is passed along because the stream's memory does not end in a null character.
    const std::string written(reinterpret_cast<const char *>(stream.GetMemory()),
                              static_cast<size_t>(stream.GetSize()));
    // The comparison is with the whole stream, so it also shows that properties left at their
    // defaults write no line here.
    EXPECT_EQ(written, "filename=back.png\r\n");
}

// ---- Walking the cells ----

TEST_F(Table, TheCellDocumentsAreWalkedInReadingOrder) {
    auto table = TVDTableItemInfo::CreateEx(2, 3, &Doc);
    FillWithPositions(*table);
    // The merged cell covers rows 0 and 1 in columns 1 and 2 and takes in the texts of the other
    // three. The walk meets it once, in row 0, and passes over the positions it covers.
    table->MergeCells(0, 1, 2, 2, true);
    std::unique_ptr<TVDStoreSubVDData> state;
    std::string order;
    // The state object holds the position between the calls: vddFirst fills it and vddNext moves
    // on from it. A null cell ends the walk.
    for (TCustomVDData *cell = table->GetSubVDData(state, vddFirst); cell;
         cell = table->GetSubVDData(state, vddNext)) {
        order += CellText(*cell) + " ";
    }
    EXPECT_EQ(order, "00 01+02+11+12 10 ");
    // The last position is covered: the walk backwards starts at the cell before it.
    order.clear();
    for (TCustomVDData *cell = table->GetSubVDData(state, vddLast); cell;
         cell = table->GetSubVDData(state, vddPrev)) {
        order += CellText(*cell) + " ";
    }
    EXPECT_EQ(order, "10 01+02+11+12 00 ");
    state.reset();
    // Without a state there is no position to go on from, so vddNext ends the walk rather than
    // starting at the first cell.
    EXPECT_EQ(table->GetSubVDData(state, vddNext), nullptr);
    auto empty = TVDTableItemInfo::CreateEx(0, 0, &Doc);
    EXPECT_EQ(empty->GetSubVDData(state, vddFirst), nullptr);
}

TEST_F(Table, NeighbouringCells) {
    auto table = TVDTableItemInfo::CreateEx(2, 2, &Doc);
    // Cell 0,0 covers the whole of row 0. Moving up from 1,1 arrives at the covered position 0,1
    // and so ends at 0,0, and moving right from 0,0 finds no column left and goes on to 1,0.
    table->MergeCells(0, 0, 2, 1, true);
    TBeepCounter beeps;
    struct {
        int32_t row, col;
        TVDCellDirection dir;
        bool quiet, found;
        int32_t newRow, newCol;
    } cases[] = {
        {0, 0, vdcdRight, false, true, 1, 0}, // at the right edge: the next cell
        {1, 1, vdcdUp, false, true, 0, 0},    // the main cell above
        {0, 0, vdcdLeft, false, false, -1, -1},
        {1, 0, vdcdLeft, false, true, 0, 0}, // at the left edge: the previous cell
        {0, 0, vdcdDown, false, true, 1, 0},
        {1, 1, vdcdDown, false, false, -1, -1},
        {1, 1, vdcdRight, false, false, -1, -1},
        {1, 1, vdcdNext, true, false, -1, -1},
        {1, 0, vdcdNext, false, true, 1, 1},
        {1, 0, vdcdPrev, false, true, 0, 0},
        {0, 0, vdcdDocTop, false, false, -1, -1},
    };
    for (const auto &c : cases) {
        int32_t row = -1;
        int32_t col = -1;
        // The results are compared further down just for the moves that succeed, so the -1 in the
        // other cases is not checked.
        EXPECT_EQ(table->GetCellTo(c.row, c.col, c.dir, row, col, c.quiet, false), c.found)
            << c.row << "," << c.col << " dir " << c.dir;
        if (c.found) {
            EXPECT_EQ(row, c.newRow) << c.row << "," << c.col << " dir " << c.dir;
            EXPECT_EQ(col, c.newCol) << c.row << "," << c.col << " dir " << c.dir;
        }
    }
    // The loop contains failed moves to the left, right, down and to the document's top that are
    // not quiet, and they make no sound. The failed move to the next cell is silent because it
    // asks to be.
    EXPECT_EQ(beeps.Count, 0);
    int32_t row = 0;
    int32_t col = 0;
    // Moving to the next cell from the last one and to the previous cell from the first do beep
    // when not quiet: once each, which makes two.
    EXPECT_FALSE(table->GetCellTo(1, 1, vdcdNext, row, col, false, false));
    EXPECT_FALSE(table->GetCellTo(0, 0, vdcdPrev, row, col, false, false));
    EXPECT_EQ(beeps.Count, 2);
}

TEST_F(Table, CellPositionsAreFoundAndCached) {
    auto table = TVDTableItemInfo::CreateEx(3, 3, &Doc);
    TVDTableCellData *cell = table->GetCells(2, 1);
    int32_t row = -1;
    int32_t col = -1;
    table->GetCellPosition(cell, row, col);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 1);
    // Removes one row from row 0 on. The cell itself survives, so its pointer stays good while its
    // row goes from 2 to 1.
    table->DeleteRows(0, 1, false); // the cached position is stale now
    table->GetCellPosition(cell, row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    auto other = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    // A cell of another table is not found, and the results are set to -1, not left at the last
    // position.
    table->GetCellPosition(other->GetCells(0, 0), row, col);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(col, -1);
}
