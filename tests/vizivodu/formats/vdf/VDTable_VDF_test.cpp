// Tables in the native format: the component stream byte for byte, nested tables with merged
// cells, colours, borders and row settings read back in text and binary mode, rectangles, and
// streams with bad counts, spans or nesting refused with the document kept.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/formats/vdf/VDTable_Stream.h"
#include "vizivodu/styles/VDStyle.h"

#include "tests/vizivodu/DocumentTestSupport.h"

#include "platform/gfx/Colors.h"
#include "platform/rtl/Exceptions.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

using namespace vizivodu;
using vizivodu::test::TTestDocument;

namespace {

// Writing leaves the position at the end, so the stream is rewound; otherwise a reader would find
// nothing.
std::unique_ptr<TVDMemoryStream> StreamOf(const std::string &bytes) {
    auto stream = std::make_unique<TVDMemoryStream>();
    stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

// Items are joined with a bar, so two items "a" and "b" give "a|b" and differ from the single item
// "ab". A cell without items gives an empty string.
std::string CellText(TVDTableCellData &cell) {
    std::string out;
    for (int32_t i = 0; i < cell.ItemCount(); ++i) {
        out += (i > 0 ? "|" : "") + rtl::Utf16ToUtf8(cell.GetItemText(i));
    }
    return out;
}

// Clearing first makes the text the cell's only item, which the comparisons with CellText rely on.
void SetText(TVDTableCellData &cell, const char16_t *text) {
    cell.Clear();
    cell.AddNL(text, 0, 0);
}

// Takes ints so that values above 127, such as 0xCA, can be listed without a cast. Bytes are
// appended one by one, so zeros are kept, where a string literal converted to std::string would
// end at the first of them.
std::string Raw(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) {
        out += static_cast<char>(b);
    }
    return out;
}

// The stream's bytes for a cell entry: spans, then a TD with the two properties every cell
// writes.
std::string DefaultCellEntry(char colSpan, char rowSpan) {
    // Each name follows its length: 0x0A for the ten letters of c.Rotation, 0x09 for the nine of
    // c.Options. These literals are split after the length because a following "c" would be read
    // as another hexadecimal digit of the escape. The three closing zeros end the empty set, the
    // property list and the list of children.
    return std::string("\x02") + colSpan + "\x02" + rowSpan + "\x02TD" + std::string(1, '\0') +
           "\x0A"
           "c.Rotation\x07\x09vdrotNone"
           "\x09"
           "c.Options\x0B" +
           std::string(3, '\0');
}

// Style is declared before Doc because Doc is built with its address: members are made in order of
// declaration and destroyed in reverse, so the style outlives the document.
class TableVDF : public ::testing::Test {
protected:
    TableVDF() : Style(nullptr), Doc(&Style) {}

    // The options stay set on the document after the save, so a later save through another path
    // has to set its own.
    std::string Save(TCustomVDData &doc, TVDFOptions options) {
        doc.SetVDFOptions(options);
        TVDMemoryStream stream;
        EXPECT_TRUE(doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true));
        return wbtest::StreamBytes(stream);
    }
    // The temporary stream lives until the end of the full expression, which covers the whole
    // load. The colour is only there to receive an output and is not checked.
    bool Load(TCustomVDData &doc, const std::string &bytes) {
        uint32_t color = 0;
        return doc.LoadVDFFromStream(*StreamOf(bytes), color, nullptr, nullptr);
    }
    // The reference remains good after the move, since the document takes over the same object.
    TVDTableItemInfo &AddTable(TCustomVDData &doc, int32_t rows, int32_t cols) {
        auto table = TVDTableItemInfo::CreateEx(rows, cols, &doc);
        TVDTableItemInfo &result = *table;
        doc.AddItem(u"", std::move(table));
        return result;
    }

    TVDStyle Style;
    TTestDocument Doc;
};

TEST_F(TableVDF, DefaultTableWritesOnlyItsCellsList) {
    auto table = TVDTableItemInfo::CreateEx(1, 2, &Doc);
    TVDMemoryStream stream;
    table->SaveToStream(stream);
    // The length 15 is the four letters TPF0, one length byte and the ten letters of the class
    // name; the zero after it is an empty component name. After T.C come 1 row and 2 columns, each
    // as a marker 2 and a byte, then 1 to open the list. The last three zeros close the list, the
    // properties and the children.
    const std::string expected = std::string("TPF0\x0ATVDTableSW", 15) + '\0' + "\x03T.C" +
                                 "\x02\x01\x02\x02\x01" + DefaultCellEntry(1, 1) +
                                 DefaultCellEntry(1, 1) + std::string(3, '\0');
    EXPECT_EQ(wbtest::StreamBytes(stream), expected);
}

TEST_F(TableVDF, PropertiesColoursAndRowListsAreWrittenByName) {
    auto table = TVDTableItemInfo::CreateEx(2, 1, &Doc);
    table->SetColor(vdtcColor, gfx::clRed);
    table->SetColor(vdtcHeadingRowColor, 0x123456);
    table->SetCellPadding(4);
    table->SetTableVisibleBorders(true, false, true, true);
    table->SetRowVAlign(vdcBottom, 1);
    TVDMemoryStream stream;
    table->SaveToStream(stream);
    const std::string bytes = wbtest::StreamBytes(stream);
    // Only the start of the stream is compared, up to the name of the cells list. A colour with a
    // name is written as that name, while 0x123456 is written as four bytes, lowest first: 56 34
    // 12 00. Borders follow as 9 for true and 8 for false, so only Top is 8.
    const std::string expectedStart =
        std::string("TPF0\x0ATVDTableSW", 15) + '\0' +
        "\x07T.Color\x07\x05"
        "clRed" +
        "\x11T.HeadingRowColor\x04\x56\x34\x12" + std::string(1, '\0') +
        "\x15T.VisibleBorders.Left\x09\x14T.VisibleBorders.Top\x08" +
        "\x16T.VisibleBorders.Right\x09\x17T.VisibleBorders.Bottom\x09" +
        "\x0DT.CellPadding\x02\x04" + "\x03T.C";
    EXPECT_EQ(bytes.substr(0, expectedStart.size()), expectedStart);
    // The list has one value per row: row 0 keeps the default 0, row 1 has 2 for vdcBottom, and a
    // zero ends the list.
    const std::string rowList =
        "\x0BT.RowVAlign\x01\x02" + std::string(1, '\0') + "\x02\x02" + std::string(1, '\0');
    EXPECT_NE(bytes.find(rowList), std::string::npos);
    // No row was given a page break, so that list must not appear in the stream at all.
    EXPECT_EQ(bytes.find("RowPageBreakBefore"), std::string::npos);

    // The copy starts as 1 x 1, so the two rows found at the end show that loading replaces the
    // grid rather than filling the old one.
    auto copy = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    stream.SetPosition(0);
    copy->LoadFromStream(stream);
    EXPECT_EQ(copy->GetColor(vdtcColor), gfx::clRed);
    EXPECT_EQ(copy->GetColor(vdtcHeadingRowColor), 0x123456);
    // The stream holds a single CellPadding, and reading it has to set both the horizontal and the
    // vertical padding.
    EXPECT_EQ(copy->GetCellHPadding(), 4);
    EXPECT_EQ(copy->GetCellVPadding(), 4);
    EXPECT_FALSE(copy->GetVisibleBorders().Top);
    EXPECT_TRUE(copy->GetVisibleBorders().Left);
    EXPECT_EQ(copy->GetRows().Get(1)->VAlign, vdcBottom);
    EXPECT_EQ(copy->GetRowCount(), 2);
}

// A 3 x 3 table: (0,0) merged over 2 x 2 with text, a coloured cell with hidden borders, and a
// nested table with its own merged cell in the bottom-right cell.
void FillTable(TVDTableItemInfo &table, TCustomVDData &doc) {
    // The arguments are row, column, column span and row span. The order does not show here, where
    // both spans are 2, but it does for the nested table below, whose 1, 2 means one column and
    // two rows.
    table.MergeCells(0, 0, 2, 2, true);
    SetText(*table.GetCells(0, 0), u"merged Привет");
    TVDTableCellData &coloured = *table.GetCells(0, 2);
    coloured.SetColor(0x00FF80);
    coloured.SetBorderColor(gfx::clBlue);
    // The other three sides keep their default, which is visible; ExpectFilled checks Top as well
    // as Left for this reason.
    TVDBooleanRect borders;
    borders.Left = false;
    coloured.SetVisibleBorders(borders);
    coloured.SetHint(u"hint");
    coloured.SetVAlign(vdcBottom);
    table.SetColor(vdtcCellBorderColor, gfx::clGreen);
    table.SetRowKeepTogether(true, 2);
    TVDTableCellData &outer = *table.GetCells(2, 2);
    outer.Clear();
    // The nested table belongs to the cell that will hold it, and it is finished before the move
    // because the local pointer is null afterwards.
    auto nested = TVDTableItemInfo::CreateEx(2, 2, &outer);
    nested->MergeCells(0, 0, 1, 2, true);
    SetText(*nested->GetCells(0, 0), u"inner");
    nested->SetColor(vdtcBorderColor, gfx::clMaroon);
    outer.AddItem(u"", std::move(nested));
    (void)doc;
}

// Returns void because the ASSERT macros need it. A failed one leaves only this function, and the
// calling test goes on.
void ExpectFilled(TVDTableItemInfo &table) {
    ASSERT_EQ(table.GetRowCount(), 3);
    ASSERT_EQ(table.GetColCount(), 3);
    TVDTableCellData *merged = table.GetCells(0, 0);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetColSpan(), 2);
    EXPECT_EQ(merged->GetRowSpan(), 2);
    // A position covered by a merged cell holds no cell of its own: only the top-left position (0,
    // 0) does.
    EXPECT_EQ(table.GetCells(1, 1), nullptr);
    EXPECT_EQ(CellText(*merged), "merged Привет");
    TVDTableCellData &coloured = *table.GetCells(0, 2);
    EXPECT_EQ(coloured.GetOwnColor(), 0x00FF80);
    EXPECT_EQ(coloured.GetBorderColor(), gfx::clBlue);
    EXPECT_FALSE(coloured.GetVisibleBorders().Left);
    EXPECT_TRUE(coloured.GetVisibleBorders().Top);
    EXPECT_EQ(coloured.GetHint(), u"hint");
    EXPECT_EQ(coloured.GetVAlign(), vdcBottom);
    EXPECT_EQ(table.GetColor(vdtcCellBorderColor), gfx::clGreen);
    EXPECT_TRUE(table.GetRows().Get(2)->KeepTogether);
    TVDTableCellData &outer = *table.GetCells(2, 2);
    ASSERT_EQ(outer.ItemCount(), 1);
    auto *nested = dynamic_cast<TVDTableItemInfo *>(outer.GetItem(0));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetCells(0, 0)->GetRowSpan(), 2);
    EXPECT_EQ(CellText(*nested->GetCells(0, 0)), "inner");
    EXPECT_EQ(nested->GetColor(vdtcBorderColor), gfx::clMaroon);
}

TEST_F(TableVDF, NestedTablesWithMergedCellsComeBackInEveryMode) {
    Doc.AddNL(u"before", 0, 0);
    FillTable(AddTable(Doc, 3, 3), Doc);
    Doc.AddNL(u"after", 0, 0);
    // The copy gets the same options before loading, and then has to save to the very same bytes.
    // That second comparison also catches differences which ExpectFilled does not look at.
    for (TVDFOptions options : {TVDFOptions{}, TVDFOptions{vdfoSaveBinary},
                                TVDFOptions{vdfoUseStyleNames, vdfoSavePicturesBody},
                                TVDFOptions{vdfoSaveBinary, vdfoUseStyleNames}}) {
        const std::string saved = Save(Doc, options);
        TTestDocument copy(&Style);
        copy.SetVDFOptions(options);
        ASSERT_TRUE(Load(copy, saved)) << saved;
        ASSERT_EQ(copy.ItemCount(), 3);
        // The table is item 1, between the lines "before" and "after".
        auto *table = dynamic_cast<TVDTableItemInfo *>(copy.GetItem(1));
        ASSERT_NE(table, nullptr);
        ExpectFilled(*table);
        EXPECT_EQ(Save(copy, options), saved);
    }
}

TEST_F(TableVDF, RectangleClipsAMergedCellCrossingItsLeftEdge) {
    auto table = TVDTableItemInfo::CreateEx(3, 3, &Doc);
    table->MergeCells(1, 0, 2, 1, true);
    SetText(*table->GetCells(1, 0), u"wide");
    SetText(*table->GetCells(1, 2), u"right");
    TVDMemoryStream stream;
    // The corners are given as top, left, bottom, right and are inclusive, so this takes rows 1-2
    // and columns 1-2. The wide cell occupies columns 0-1, of which only column 1 is inside: its
    // span falls from 2 to 1, and its text is kept although its own position lies outside.
    table->SaveRectangleToStream(stream, 1, 1, 2, 2, false, false);
    auto copy = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    stream.SetPosition(0);
    copy->LoadFromStream(stream);
    ASSERT_EQ(copy->GetRowCount(), 2);
    ASSERT_EQ(copy->GetColCount(), 2);
    EXPECT_EQ(CellText(*copy->GetCells(0, 0)), "wide");
    EXPECT_EQ(copy->GetCells(0, 0)->GetColSpan(), 1);
    EXPECT_EQ(CellText(*copy->GetCells(0, 1)), "right");
}

TEST_F(TableVDF, MergedCellCoveringTheRectanglesCornerIsWrittenOnce) {
    // The cell starts above and to the left of the rectangle and covers its whole left column.
    auto table = TVDTableItemInfo::CreateEx(4, 3, &Doc);
    // Two columns by four rows: the cell fills rows 0-3 of columns 0-1. The rectangle of rows 1-3
    // and columns 1-2 shares rows 1-3 of column 1 with it, hence the row span of 3 and column span
    // of 1 expected below.
    table->MergeCells(0, 0, 2, 4, true);
    SetText(*table->GetCells(0, 0), u"big");
    TVDMemoryStream stream;
    table->SaveRectangleToStream(stream, 1, 1, 3, 2, false, false);
    auto copy = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    stream.SetPosition(0);
    copy->LoadFromStream(stream);
    ASSERT_EQ(copy->GetRowCount(), 3);
    TVDTableCellData *big = copy->GetCells(0, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->GetRowSpan(), 3);
    EXPECT_EQ(big->GetColSpan(), 1);
    EXPECT_EQ(CellText(*big), "big");
}

TEST_F(TableVDF, LoadingInPlaceFillsCellsAndRefusesALargerFragment) {
    auto source = TVDTableItemInfo::CreateEx(1, 2, &Doc);
    SetText(*source->GetCells(0, 0), u"a");
    SetText(*source->GetCells(0, 1), u"b");
    TVDMemoryStream stream;
    source->SaveToStream(stream);
    auto target = TVDTableItemInfo::CreateEx(2, 3, &Doc);
    stream.SetPosition(0);
    // The fragment of 1 x 2 is put at row 1, column 1 and takes columns 1 and 2, the last ones of
    // the table. The grid keeps its size, unlike with LoadFromStream.
    target->LoadFromStreamEx(stream, 1, 1, false);
    EXPECT_EQ(target->GetRowCount(), 2);
    EXPECT_EQ(CellText(*target->GetCells(1, 1)), "a");
    EXPECT_EQ(CellText(*target->GetCells(1, 2)), "b");
    stream.SetPosition(0);
    try {
        // Starting at column 2, the second cell would need column 3, which a table of three
        // columns does not have.
        target->LoadFromStreamEx(stream, 1, 2, false);
        FAIL() << "a fragment past the table's last column was read";
    } catch (const rtl::EReadError &e) {
        EXPECT_NE(rtl::Utf16ToUtf8(e.Message()).find("Wrong end of cells list"), std::string::npos);
    }
}

// Component streams of a table with bad counts, spans and lists: each fails the document's load
// and leaves it as it was.
TEST_F(TableVDF, BadCellListsFailTheLoadAndKeepTheDocument) {
    const std::string root = std::string("TPF0\x0ATVDTableSW", 15) + '\0' + "\x03T.C";
    const std::string end = std::string(3, '\0');
    const std::string cell = DefaultCellEntry(1, 1);
    // The count 00 CA 9A 3B is 1,000,000,000, lowest byte first. In the second case both counts
    // are 65536, whose product is 2^32 and would become 0 in 32 bits. The byte FF is read as -1.
    // The zero span replaces the first two bytes of a good entry, and the cut stream stops right
    // after the length of the first property's name.
    const struct {
        const char *name;
        std::string stream;
    } cases[] = {
        {"a billion cells",
         root + Raw({4, 0x00, 0xCA, 0x9A, 0x3B, 4, 0x00, 0xCA, 0x9A, 0x3B, 1}) + end},
        {"rows times columns past the limit", root + Raw({4, 0, 0, 1, 0, 4, 0, 0, 1, 0, 1}) + end},
        {"negative rows", root + "\x02\xFF\x02\x01\x01" + end},
        {"negative columns", root + "\x02\x01\x02\xFF\x01" + end},
        {"a missing entry", root + "\x02\x01\x02\x02\x01" + cell + end},
        {"an entry left over", root + "\x02\x01\x02\x01\x01" + cell + cell + end},
        {"a zero span", root + "\x02\x01\x02\x01\x01" + Raw({2, 0}) + cell.substr(2) + end},
        {"a cut stream", root + "\x02\x01\x02\x01\x01" + cell.substr(0, 9)},
        {"a list that is not one", root + "\x02\x01\x02\x01\x02" + end},
    };
    for (const auto &c : cases) {
        std::string hex;
        // The byte is taken as unsigned so that the shift gives an index from 0 to 15: 0xCA
        // becomes "CA", while a negative char would index outside the digits.
        for (unsigned char b : c.stream) {
            static const char digits[] = "0123456789ABCDEF";
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        TTestDocument doc(&Style);
        // The line that is already there must be the only item after the failed load, with its
        // text unchanged.
        doc.AddNL(u"kept", 0, 0);
        const std::string record = "-60 3 0 0 0 0 \r\n\r\n2\r\n" + hex + "\r\n";
        EXPECT_FALSE(Load(doc, record)) << c.name;
        ASSERT_EQ(doc.ItemCount(), 1) << c.name;
        EXPECT_EQ(rtl::Utf16ToUtf8(doc.GetItemText(0)), "kept") << c.name;
    }
}

TEST_F(TableVDF, ATableThatFailsPartWayIsStillAWholeGrid) {
    // The first entry spans both columns of row 0, so the second one belongs to (1, 0). Its
    // unknown property c.Bad makes the read throw before anything is read for (1, 1), yet that
    // position must have a cell too.
    const std::string stream = std::string("TPF0\x0ATVDTableSW", 15) + '\0' + "\x03T.C" +
                               "\x02\x02\x02\x02\x01" + DefaultCellEntry(2, 1) +
                               "\x02\x01\x02\x01\x02TD" + '\0' +
                               "\x05"
                               "c.Bad\x02\x01";
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    EXPECT_THROW(table->LoadFromStream(*StreamOf(stream)), rtl::Exception);
    ASSERT_EQ(table->GetRowCount(), 2);
    ASSERT_EQ(table->GetColCount(), 2);
    EXPECT_EQ(table->GetCells(0, 0)->GetColSpan(), 2);
    EXPECT_EQ(table->GetCells(0, 1), nullptr);
    EXPECT_NE(table->GetCells(1, 0), nullptr);
    EXPECT_NE(table->GetCells(1, 1), nullptr);
}

// A short stream that announces a large grid and fails after two entries: the grid is whole
// with four cells, not a document per announced position (four million of them).
TEST_F(TableVDF, AFailedReadOfALargeGridCostsACellPerRunNotPerPosition) {
    // The marker 3 is followed by two bytes, lowest first: D0 07 is 0x07D0, or 2000.
    const std::string size2000("\x03\xD0\x07", 3);
    // The first entry spans 3 columns and 2 rows, the second sits at (0, 3) and fails. The grid is
    // then completed from there.
    const std::string stream = std::string("TPF0\x0ATVDTableSW", 15) + '\0' + "\x03T.C" + size2000 +
                               size2000 + "\x01" + DefaultCellEntry(3, 2) +
                               "\x02\x01\x02\x01\x02TD" + '\0' +
                               "\x05"
                               "c.Bad\x02\x01";
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    EXPECT_THROW(table->LoadFromStream(*StreamOf(stream)), rtl::Exception);
    ASSERT_EQ(table->GetRowCount(), 2000);
    ASSERT_EQ(table->GetColCount(), 2000);
    int cells = 0;
    for (int32_t r = 0; r < 2000; ++r) {
        for (int32_t c = 0; c < 2000; ++c) {
            cells += table->GetCells(r, c) != nullptr;
        }
    }
    EXPECT_EQ(cells, 4);
    const auto expectFourCells = [](TVDTableItemInfo &grid) {
        const struct {
            int32_t Row, Col, ColSpan, RowSpan;
        } expected[] = {{0, 0, 3, 1}, {0, 3, 1, 1}, {0, 4, 1996, 1}, {1, 0, 2000, 1999}};
        // Row 0 is made up of 3 + 1 + 1996 = 2000 columns, and one cell covers the remaining 1999
        // rows. The first cell's row span is cut from 2 to 1, so that the cell below can take
        // whole rows without overlapping it.
        for (const auto &e : expected) {
            const TVDTableCellData *cell = grid.GetCells(e.Row, e.Col);
            ASSERT_NE(cell, nullptr) << e.Row << "," << e.Col;
            EXPECT_EQ(cell->GetColSpan(), e.ColSpan) << e.Row << "," << e.Col;
            EXPECT_EQ(cell->GetRowSpan(), e.RowSpan) << e.Row << "," << e.Col;
        }
    };
    expectFourCells(*table);
    int32_t mRow = 0, mCol = 0;
    // The last position is covered by the cell that starts at (1, 0), so looking up its main cell
    // must lead back there.
    EXPECT_EQ(table->GetRows().GetMainCell(1999, 1999, mRow, mCol), table->GetCells(1, 0));
    // Saved and read again it is the same grid (saving it once searched for the covering cell
    // at each of the four million positions, walking up the rows: hours under the sanitizers).
    TVDMemoryStream saved;
    table->SaveToStream(saved);
    saved.SetPosition(0);
    auto again = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    again->LoadFromStream(saved);
    ASSERT_EQ(again->GetRowCount(), 2000);
    ASSERT_EQ(again->GetColCount(), 2000);
    expectFourCells(*again);
}

// Mended: a short stream announcing a column of four million rows (within the limit of
// positions) had every row allocated, 443 MB, before it was found to end early; too many rows
// are now refused when the count is read.
TEST_F(TableVDF, TooManyRowsAreRefusedBeforeAnyIsMade) {
    const int32_t rows = MaxStreamTableRows + 1;
    std::string rowCount("\x04", 1);
    // Writes the count as four bytes, lowest first: 1048577 is 0x00100001 and gives 01 00 10 00
    // after the marker 4.
    for (int i = 0; i < 4; ++i) {
        rowCount += char((uint32_t(rows) >> (8 * i)) & 0xFF);
    }
    // With a single column the product of the counts is just 1048577, so it is the limit on rows
    // that must stop this stream, as the message checked below shows.
    const std::string stream = std::string("TPF0\x0ATVDTableSW", 15) + '\0' + "\x03T.C" + rowCount +
                               "\x02\x01\x01" + DefaultCellEntry(1, 1) + std::string(3, '\0');
    auto table = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    try {
        table->LoadFromStream(*StreamOf(stream));
        ADD_FAILURE() << "read";
    } catch (const rtl::Exception &e) {
        EXPECT_NE(rtl::Utf16ToUtf8(e.Message()).find("Table of 1048577 x 1 cells is too large"),
                  std::string::npos)
            << rtl::Utf16ToUtf8(e.Message());
    }
    // The refusal comes before the old grid is touched, so the table still has its one row.
    EXPECT_EQ(table->GetRowCount(), 1);
}

// The text form of content n tables deep is 2^n times its size: a save whose lines would pass
// what one stream write can hold is refused from the innermost table, before the gigabytes of the
// outer levels are made, and binary mode, which spells nothing out, still writes it.
TEST_F(TableVDF, TheTextFormOfNestedTablesIsRefusedWhenItsLinesCannotFit) {
    TCustomVDData *at = &Doc;
    for (int level = 0; level < 6; ++level) {
        auto table = TVDTableItemInfo::CreateEx(1, 1, at);
        TVDTableCellData *cell = table->GetCells(0, 0);
        SetText(*cell, u"deep");
        at->AddItem(u"", std::move(table));
        // Moves one level inwards, so the next table goes into the cell just filled. The cell's
        // address survives the move of its table into the document.
        at = cell;
    }
    const std::string text = Save(Doc, {});
    // A quarter of the full text size is passed somewhere inside the nesting and not only by the
    // outermost line. The limit is held outside the document and applies to every text save until
    // it is reset.
    SetTextTableLineLimitForTesting(int64_t(text.size() / 4));
    TVDMemoryStream stream;
    Doc.SetVDFOptions({});
    EXPECT_FALSE(Doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true));
    // What was written before the refusal must stay below the limit, which shows that the large
    // outer lines were not sent to the stream first.
    EXPECT_LT(stream.GetSize(), int64_t(text.size() / 4));
    const std::string binary = Save(Doc, {vdfoSaveBinary});
    // Zero lifts the test limit. This comes before the ASSERT, which could leave the test early,
    // and before the last text save, which needs its full length.
    SetTextTableLineLimitForTesting(0);
    TTestDocument copy(&Style);
    copy.SetVDFOptions({vdfoSaveBinary});
    ASSERT_TRUE(Load(copy, binary));
    // The binary copy is written as text again and must match the first save, so nothing was lost
    // in the mode that got through.
    EXPECT_EQ(Save(copy, {}), text);
}

TEST_F(TableVDF, TablesNestedTooDeepFailCleanly) {
    auto innermost = TVDTableItemInfo::CreateEx(1, 1, &Doc);
    // The nest is built from the inside out: each round puts the current table into a new one and
    // goes on with that. With the innermost table this makes MaxVDFNestingDepth + 3 levels, which
    // is past the limit for reading.
    std::unique_ptr<TVDTableItemInfo> current = std::move(innermost);
    for (int level = 0; level < TCustomVDData::MaxVDFNestingDepth + 2; ++level) {
        auto outer = TVDTableItemInfo::CreateEx(1, 1, &Doc);
        TVDTableCellData &cell = *outer->GetCells(0, 0);
        cell.Clear();
        cell.AddItem(u"", std::move(current));
        current = std::move(outer);
    }
    Doc.AddItem(u"", std::move(current));
    // Binary mode: in text mode every level's stream is a hexadecimal line inside the next,
    // doubling the size with each level.
    const std::string saved = Save(Doc, {vdfoSaveBinary});
    TTestDocument copy(&Style);
    copy.SetVDFOptions({vdfoSaveBinary});
    // Saving such a nest succeeds; it is the load that must refuse it, and the copy has to remain
    // empty rather than keep the outer levels already read.
    EXPECT_FALSE(Load(copy, saved));
    EXPECT_EQ(copy.ItemCount(), 0);
}

} // namespace
