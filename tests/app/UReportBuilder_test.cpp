// The report's content: the style sheet, the four tables with their sizes, merged rows, texts,
// number formats, paragraph styles and cell colours, the legend and the signatories, the
// values standing in for a failed division, and the report before any result file is read.
#include "app/UReportBuilder.h"

#include "app/UResources.h"
#include "app/UVDReportForm.h"
#include "tests/app/ReportTestSupport.h"
#include "tests/app_core/WorkbenchFixture.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/viewer/VDVDData.h"

#include <gtest/gtest.h>

namespace workbench::testing {
namespace {

using vizivodu::TVDTableItemInfo;

// Builds the report from counters, names and a logo, then compares the document in memory with
// expected dumps, sizes and colours. Most tests change Data first and call Build afterwards, since
// Build hands the current Data to the builder; the tables are then looked up by name in the form's
// document. Dumps carry style numbers, so the tests of content rest on the order of styles that
// the style sheet test fixes. The sheet test works alone, without a form.
const gfx::TColor Grey = gfx::RGB(128, 128, 128);
// Expected in two places: as the background of paragraph style 3, and as the own colour of the
// cells that hold such paragraphs.
const gfx::TColor LightRed = gfx::RGB(255, 224, 224);

// SetUp leaves the report unbuilt, so that a test can still alter counters, names or the logo. The
// fixed metrics are set before any Build, because building also lays the document out.
class ReportBuilderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vizivodu::InitializeLibrary(); }

    void SetUp() override {
        Data.Logo.LoadFromMemory(LogoPng, LogoPngSize);
        UseFixedMetrics(Form);
    }

    vizivodu::TCustomVDData &Document() { return Form.ZemVDReport->GetVDData(); }
    void Build() { BuildReport(Form, Data.Input()); }
    // Searches the current document, so call it after Build, and again after a further Build
    // rather than keep the old reference.
    TVDTableItemInfo &Table(std::u16string_view name) { return *FindTable(Document(), name); }
    std::vector<std::string> Rows(std::u16string_view name) {
        const TVDTableItemInfo &table = Table(name);
        std::vector<std::string> rows;
        for (int32_t r = 0; r < table.GetRowCount(); ++r) {
            rows.push_back(RowDump(table, r));
        }
        return rows;
    }
    std::string Row(std::u16string_view name, int32_t row) { return RowDump(Table(name), row); }

    TDecimalSeparatorScope Settings{u','};
    TReportInputData Data;
    TVDReportForm Form{nullptr};
};

// Counters of a scored database of 100 ECGs; every other code is all zeros.
void SetScoredCounters(TDiaStat &stat) {
    // The fields are doctors' count, program's count, true positives, false positives, missed and
    // true negatives. Here 57 + 1 = 58 found by the program, 57 + 3 = 60 by the doctors, and 57 +
    // 1 + 3 + 39 = 100 ECGs.
    stat[1] = {60, 58, 57, 1, 3, 39};
    stat[2] = {10, 9, 8, 1, 2, 89};
    stat[4] = {5, 5, 5, 0, 0, 95};
    // Code 22 was missed all four times and code 23 only found falsely, so that each has one
    // measure whose denominator is zero.
    stat[22] = {4, 0, 0, 0, 4, 96};
    stat[23] = {0, 2, 0, 2, 0, 98};
}

TEST(ReportStyles, TheStyleSheetHasTheReportsTextAndParagraphStyles) {
    vizivodu::TVDStyle sheet(nullptr);
    SetReportStyles(sheet);
    struct TextCase {
        const char16_t *name;
        int32_t size;
        gfx::TFontStyles style;
        gfx::TColor color;
        bool jump;
    };
    // The Ast styles are expected to share whatever colour style 0 has, so no fixed value is
    // written down for it.
    const gfx::TColor def = sheet.GetTextStyles().GetItem(0).GetColor();
    // The position in this list is the style's number in the document and in the dumps: 0 is plain
    // text, 1 a heading, 3 the date, 6 and 7 the legend, 8 its small print, 9 the title. Inserting
    // a style in the middle would shift every later number.
    const TextCase texts[] = {
        {u"Normal text", 10, {}, def, false},
        {u"Heading", 12, {gfx::fsBold}, gfx::RGB(0, 0, 255), false},
        {u"Bold", 10, {gfx::fsBold}, gfx::clBlack, false},
        {u"Keywords", 10, {gfx::fsItalic}, gfx::RGB(128, 0, 0), false},
        {u"Jump 1", 10, {gfx::fsUnderline}, gfx::RGB(0, 128, 0), true},
        {u"Jump 2", 10, {gfx::fsUnderline}, gfx::RGB(0, 128, 0), true},
        {u"AstNormal", 10, {}, def, false},
        {u"AstBold", 10, {gfx::fsBold}, def, false},
        {u"AstSmall", 9, {}, def, false},
        {u"heading Large", 16, {gfx::fsBold}, gfx::RGB(0, 0, 255), false},
    };
    ASSERT_EQ(sheet.GetTextStyles().GetCount(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        const vizivodu::TFontInfo &style = sheet.GetTextStyles().GetItem(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(style.GetStyleName(), texts[i].name);
        EXPECT_EQ(style.GetFontName(), u"Arial");
        EXPECT_EQ(style.GetSize(), texts[i].size);
        EXPECT_EQ(style.GetStyle(), texts[i].style);
        EXPECT_EQ(style.GetColor(), texts[i].color);
        EXPECT_EQ(style.GetJump(), texts[i].jump);
        EXPECT_TRUE(style.GetUnicode());
        // Only the large heading is derived from another style; -1 means no base.
        EXPECT_EQ(style.GetBaseStyleNo(), i == rtsHeadingLarge ? rtsHeading : -1);
    }
    struct ParaCase {
        const char16_t *name;
        vizivodu::TVDAlignment alignment;
        int32_t left, right;
        gfx::TColor background;
    };
    // Again the position is the number used in dumps: 0 left, 1 centred, 2 right, 3 right on light
    // red. The indent of 2 lies on the side to which the text is aligned, keeping it off the
    // cell's border.
    const ParaCase paras[] = {
        {u"left align", vizivodu::vdaLeft, 2, 0, gfx::clNone},
        {u"Centered", vizivodu::vdaCenter, 0, 0, gfx::clNone},
        {u"right align", vizivodu::vdaRight, 0, 2, gfx::clNone},
        {u"red-right", vizivodu::vdaRight, 0, 2, LightRed},
        {u"green-right", vizivodu::vdaRight, 0, 2, gfx::RGB(208, 255, 208)},
    };
    ASSERT_EQ(sheet.GetParaStyles().GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        const vizivodu::TParaInfo &style = sheet.GetParaStyles().GetItem(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(style.GetStyleName(), paras[i].name);
        EXPECT_EQ(style.GetAlignment(), paras[i].alignment);
        EXPECT_EQ(style.GetLeftIndent(), paras[i].left);
        EXPECT_EQ(style.GetRightIndent(), paras[i].right);
        EXPECT_EQ(style.GetBackground().Color, paras[i].background);
    }
    EXPECT_EQ(sheet.GetListStyles().GetCount(), 0);
}

TEST_F(ReportBuilderTest, DocumentHoldsTheFourTablesTheLegendAndTheCommissionHeading) {
    Build();
    // An item reads as paragraph style, slash, text style, then the text in quotes. A plus sign
    // continues the paragraph of the item before it with another text style, and a semicolon
    // starts a new paragraph. Tables show as style -60 without their content.
    EXPECT_EQ(DocumentDump(Document()),
              "0/-60'<item>' ; 0/-60'<item>' ; 0/6'Всего в базе 100 файлов.' ; "
              "0/6'* - '+7'Чувствительность '+6'= ИП / (ИП+ЛО) * 100%' ; "
              "0/6'  - '+7'Специфичность '+6'= ИН / (ИН+ЛП) * 100%' ; "
              "0/6'  - '+7'ППЦ '+6'(Позитивная Прогностическая Ценность) = ИП / (ИП+ЛП) * 100%' ; "
              "0/8'где: ИП - истинно положительные (правильно поставленное нарушение)' ; "
              "0/8'       ЛП - ложно положительные (ошибочно поставленное нарушение)' ; "
              "0/8'       ЛО - ложно отрицательные (пропущенное нарушение)' ; "
              "0/8'       ИН - истинно норма (правильно непоставленное нарушение)' ; "
              "0/0'** - Синусовый ритм в подсчет не входит, во избежание двойного подсчета "
              "ошибки.' ; "
              "0/0'*** - В категорию Cito отнесены нарушения, помеченные в графе Cito.' ; 0/0'' ; "
              "0/0'Утверждаю:' ; 0/-60'<item>' ; 0/0'' ; 0/0'Члены комиссии:' ; 0/-60'<item>'");
    const std::u16string_view names[] = {HeaderTableName, MainTableName, ConfirmerTableName,
                                         JuryTableName};
    // Item numbers count text runs, not paragraphs. The two tables are 0 and 1, the database line
    // is 2, the three measure lines take three runs each (3 to 11), four explanations and two
    // notes follow (12 to 17), then an empty line and the approval heading, which puts the
    // confirmer's table at 20. An empty line and the commission's heading put the last one at 23.
    // A table's item text is its name.
    const int32_t tableItems[] = {0, 1, 20, 23};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Document().GetItemText(tableItems[i]), names[i]);
    }
    // Built, formatted and laid out: the document has a height.
    EXPECT_GT(Form.ZemVDReport->DocumentHeight(), 0);
}

TEST_F(ReportBuilderTest, TitleTableHoldsTheTitleTheDateAndTheLogo) {
    Data.ProgramName = u"Программа-интерпретатор ЭКГ №30"; // 32 characters, printed whole
    Build();
    TVDTableItemInfo &table = Table(HeaderTableName);
    ASSERT_EQ(table.GetRowCount(), 1);
    ASSERT_EQ(table.GetColCount(), 2);
    EXPECT_EQ(table.GetTableBorderWidth(), 2);
    EXPECT_EQ(table.GetColor(vizivodu::vdtcBorderColor), Grey);
    EXPECT_EQ(table.ParaNo, rpsLeft);
    EXPECT_TRUE(table.GetVisibleBorders().IsAllEqual(true));
    // Row dumps put a bar between cells. The title is in style 9, the program and database lines
    // are centred headings, and the logo appears as an item of style -3.
    EXPECT_EQ(Row(HeaderTableName, 0),
              "1/9'Отчет испытания' ; 1/1'программы Программа-интерпретатор ЭКГ №30' ; "
              "1/1'на тестовой базе ЗЕМБРАК стандартных 12-канальных ЭКГ' ; 0/1'' ; "
              "0/3'Отчет сформирован 05.03.2024' | 1/-3'<item>'");
    vizivodu::TVDTableCellData &logoCell = *table.GetCells(0, 1);
    // The cell asks for exactly the picture's width, so the expectation follows the logo instead
    // of a number.
    EXPECT_EQ(logoCell.GetBestWidth(), Data.Logo.GetWidth());
    auto *picture = dynamic_cast<vizivodu::TVDGraphicItemInfo *>(logoCell.GetItem(0));
    // Fatal, because the pointer is used in the next line.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->VAlign, vizivodu::vdvaRight);
    EXPECT_EQ(logoCell.GetItemText(0), u"");
    ASSERT_NE(dynamic_cast<gfx::TPngImage *>(picture->GetImage()), nullptr);
    EXPECT_EQ(picture->GetImage()->GetWidth(), Data.Logo.GetWidth());
}

TEST_F(ReportBuilderTest, StatisticsTableHasItsSizeLookHeaderAndMergedGroupRows) {
    Build();
    TVDTableItemInfo &table = Table(MainTableName);
    // One header row, seven merged rows and two total rows leave 26 rows for the codes.
    ASSERT_EQ(table.GetRowCount(), 36);
    ASSERT_EQ(table.GetColCount(), 10);
    EXPECT_EQ(ReportMainTableRowCount(), 36);
    EXPECT_EQ(table.GetTableBorderWidth(), 2);
    EXPECT_EQ(table.GetCellBorderWidth(), 1);
    EXPECT_EQ(table.GetCellBorderStyle(), vizivodu::vdtbColor);
    EXPECT_EQ(table.GetColor(vizivodu::vdtcCellBorderColor), gfx::clBlack);
    EXPECT_EQ(table.GetColor(vizivodu::vdtcBorderColor), Grey);
    EXPECT_EQ(table.GetCellVPadding(), 0);
    EXPECT_EQ(table.GetCellHPadding(), 0);
    // With borders one pixel wide, a spacing of -1 makes neighbouring cells overlap by that pixel,
    // so that two borders fall together into one line. A spacing of 0 would draw them side by
    // side.
    EXPECT_EQ(table.GetCellVSpacing(), -1);
    EXPECT_EQ(table.GetCellHSpacing(), -1);
    EXPECT_EQ(table.GetBorderVSpacing(), 0);
    EXPECT_EQ(table.GetBorderHSpacing(), 0);
    EXPECT_EQ(table.GetVRuleWidth(), 0);
    EXPECT_EQ(table.GetHRuleWidth(), 0);
    EXPECT_EQ(table.ParaNo, rpsLeft);
    EXPECT_TRUE(table.GetVisibleBorders().IsAllEqual(true));

    EXPECT_EQ(Row(MainTableName, 0),
              "0/0'Код' | 0/0'Заключение' | 0/0'Cito' | 0/0'Врачи' | 0/0'Программа' | "
              "0/0'Пропущено' | 0/0'Ложно поставлено' | 0/0'Чувствительность,%' | "
              "0/0'Специфичность,%' | 0/0'ППЦ,%'");
    for (int32_t col = 0; col < 10; ++col) {
        // The description column has no preferred width, whatever ReportColumnWidths holds for it,
        // and is left to take the space that the fixed columns do not use.
        EXPECT_EQ(table.GetCells(0, col)->GetBestWidth(), col == 1 ? 0 : ReportColumnWidths[col]);
    }
    // Row numbers in the table, where each group's name stands directly above its codes: "Ритм" in
    // row 1, its first code in row 2.
    const std::pair<int32_t, const char *> merged[] = {{1, "Ритм"},
                                                       {10, "Экстрасистолия"},
                                                       {13, "Паузы, АВ-проведение"},
                                                       {21, "Желудочковое проведение"},
                                                       {26, "QT"},
                                                       {29, "ИБС, ГЛЖ"},
                                                       {33, "Итого по базе"}};
    for (auto [row, name] : merged) {
        SCOPED_TRACE(row);
        // A tilde marks a cell that was merged away; the nine of them and the first cell make up
        // the ten columns.
        EXPECT_EQ(Row(MainTableName, row),
                  "1/1'" + std::string(name) + "' | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~ | ~");
        EXPECT_EQ(table.GetCells(row, 0)->GetColSpan(), 10);
        EXPECT_EQ(table.GetCells(row, 0)->GetRowSpan(), 1);
    }
}

TEST_F(ReportBuilderTest, CodeRowsShowCountsAndMeasuresInTheirFormatsAndStyles) {
    SetScoredCounters(Data.DiaStat);
    Build();
    // Table rows, not codes: code 1 is in row 2 and code 22 in row 23. For code 1 sensitivity is
    // 57 / (57 + 3) = 95,00, specificity 39 / (39 + 1) = 97,50 and the predictive value 57 / (57 +
    // 1) = 98,28. Code 3 has only zeros, so its first two measures become 100 and the third 0.
    // Code 23 divides 0 by 0 for sensitivity, giving 100, but 0 by 2 for the predictive value,
    // giving a real 0. Values below 10 are padded with a space.
    const std::pair<int32_t, const char *> rows[] = {
        // Below 100: the measure and its count cell are light red.
        {2, "0/0'1' | 0/0'Синусовый ритм' | 0/0'' | 2/0'60' | 2/0'58' | 3/0'3' | 3/0'1' | "
            "3/0'95,00' | 3/0'97,50' | 3/0'98,28'"},
        // Exactly 100 shows without decimals; a predictive value without denominator is 0.
        {4, "0/0'3' | 0/0'Брадикардия' | 0/0'' | 2/0'0' | 2/0'0' | 2/0'0' | 2/0'0' | "
            "2/0'100' | 2/0'100' | 3/0' 0,00'"},
        {5, "0/0'4' | 0/0'Фибриляция, трепетание предсердий' | 1/0'+' | 2/0'5' | 2/0'5' | "
            "2/0'0' | 2/0'0' | 2/0'100' | 2/0'100' | 2/0'100'"},
        {23, "0/0'22' | 0/0'Полная БПН, в т.ч. преходящая' | 0/0'' | 2/0'4' | 2/0'0' | 3/0'4' | "
             "2/0'0' | 3/0' 0,00' | 2/0'100' | 3/0' 0,00'"},
        {24, "0/0'23' | 0/0'Полная БЛН, в т.ч. преходящая' | 1/0'+' | 2/0'0' | 2/0'2' | 2/0'0' | "
             "3/0'2' | 2/0'100' | 3/0'98,00' | 3/0' 0,00'"},
        {32, "0/0'30' | 0/0'ГЛЖ' | 0/0'' | 2/0'0' | 2/0'0' | 2/0'0' | 2/0'0' | 2/0'100' | "
             "2/0'100' | 3/0' 0,00'"},
    };
    for (auto [row, expected] : rows) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Row(MainTableName, row), expected);
    }
    // A light red figure cell is light red over its whole box, not only its paragraph's lines;
    // the others keep the table's colour.
    EXPECT_EQ(Table(MainTableName).GetCells(2, 7)->GetOwnColor(), LightRed);
    // Sensitivity of code 3 is the substitute 100, which is not below 100 and so leaves the cell
    // without a colour of its own.
    EXPECT_EQ(Table(MainTableName).GetCells(4, 7)->GetOwnColor(), gfx::clNone);
    // The substitute 0 for the predictive value is coloured like a computed one. No count cell
    // goes with this measure, so nothing else in the row turns red.
    EXPECT_EQ(Table(MainTableName).GetCells(4, 9)->GetOwnColor(), LightRed);
    // The doctors' count is the reference and stays plain even in a row whose measures are all
    // below 100.
    EXPECT_EQ(Table(MainTableName).GetCells(2, 3)->GetOwnColor(), gfx::clNone);
}

TEST_F(ReportBuilderTest, TotalRowsSumEveryCodeButSinusRhythmAndColourTheirCells) {
    SetScoredCounters(Data.DiaStat);
    Build();
    // Codes 2, 4, 22 and 23 add up to 10 + 5 + 4 + 0 = 19 for the doctors and 9 + 5 + 0 + 2 = 16
    // for the program, with 13 true positives, 3 false, 6 missed and 378 true negatives. The
    // measures come from these sums and are no average of the rows: 13 / 19 = 68,42, 378 / 381 =
    // 99,21 and 13 / 16 = 81,25.
    EXPECT_EQ(Row(MainTableName, 34),
              "0/0'' | 0/0'По всем нарушениям (кроме син.ритма)(**)' | 0/0'' | 2/0'19' | "
              "2/0'16' | 3/0'6' | 3/0'3' | 3/0'68,42' | 3/0'99,21' | 3/0'81,25'");
    // Of the codes with counters, only 4 and 23 are marked Cito: 5 true positives, 2 false, none
    // missed and 95 + 98 = 193 true negatives. That gives 5 / 5 = 100, 193 / 195 = 98,97 and 5 / 7
    // = 71,43.
    EXPECT_EQ(Row(MainTableName, 35),
              "0/2'' | 0/2'По нарушениям Cito (***)' | 0/0'' | 2/2'5' | 2/2'7' | 2/2'0' | "
              "3/2'2' | 2/2'100' | 3/2'98,97' | 3/2'71,43'");
    TVDTableItemInfo &table = Table(MainTableName);
    const gfx::TColor all[] = {LightRed, LightRed, LightRed, LightRed, LightRed};
    // Columns 5 to 9: missed, falsely found, sensitivity, specificity, predictive value. Nothing
    // was missed among the Cito codes, so the missed count and sensitivity stay plain together.
    const gfx::TColor cito[] = {gfx::clNone, LightRed, gfx::clNone, LightRed, LightRed};
    for (int32_t col = 5; col < 10; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(table.GetCells(34, col)->GetOwnColor(), all[col - 5]);
        EXPECT_EQ(table.GetCells(35, col)->GetOwnColor(), cito[col - 5]);
    }
    for (int32_t col = 0; col < 5; ++col) {
        EXPECT_EQ(table.GetCells(34, col)->GetOwnColor(), gfx::clNone);
    }
}

TEST_F(ReportBuilderTest, BeforeAnyResultFileTheMeasuresTakeTheirSubstitutes) {
    // Only the doctors' counts are known. Sensitivity still comes out as 100, because its
    // denominator is true positives plus missed, both zero, and not the doctors' count.
    Data.DiaStat[1] = {3, 0, 0, 0, 0, 0};
    Data.DiaStat[4] = {1, 0, 0, 0, 0, 0};
    Build();
    EXPECT_EQ(Row(MainTableName, 2),
              "0/0'1' | 0/0'Синусовый ритм' | 0/0'' | 2/0'3' | 2/0'0' | 2/0'0' | 2/0'0' | "
              "2/0'100' | 2/0'100' | 3/0' 0,00'");
    // Code 4 is marked Cito and is not sinus rhythm, so its single case reaches both totals below,
    // while the three of code 1 reach neither.
    EXPECT_EQ(Row(MainTableName, 5),
              "0/0'4' | 0/0'Фибриляция, трепетание предсердий' | 1/0'+' | 2/0'1' | 2/0'0' | "
              "2/0'0' | 2/0'0' | 2/0'100' | 2/0'100' | 3/0' 0,00'");
    // The totals' predictive value is 0 here, where the main window's totals list shows 100.
    EXPECT_EQ(Row(MainTableName, 34),
              "0/0'' | 0/0'По всем нарушениям (кроме син.ритма)(**)' | 0/0'' | 2/0'1' | "
              "2/0'0' | 2/0'0' | 2/0'0' | 2/0'100' | 2/0'100' | 3/0' 0,00'");
    EXPECT_EQ(Row(MainTableName, 35),
              "0/2'' | 0/2'По нарушениям Cito (***)' | 0/0'' | 2/2'1' | 2/2'0' | 2/2'0' | "
              "2/2'0' | 2/2'100' | 2/2'100' | 3/2' 0,00'");
    EXPECT_EQ(Table(MainTableName).GetCells(35, 9)->GetOwnColor(), LightRed);
    EXPECT_EQ(Table(MainTableName).GetCells(35, 7)->GetOwnColor(), gfx::clNone);
}

// The legend names the database's count in one fixed form, whatever the count.
TEST_F(ReportBuilderTest, LegendCountsTheDatabasesEcgsInItsFixedWords) {
    // In Russian the noun would change its form after 1, 4 and 21; these counts show that the line
    // keeps the same word for all of them.
    for (const auto &[count, text] : {std::pair<int32_t, const char16_t *>{0, u"0"},
                                      {1, u"1"},
                                      {4, u"4"},
                                      {21, u"21"},
                                      {1234, u"1234"}}) {
        SCOPED_TRACE(count);
        Data.DBCount = count;
        Build();
        // Item 2 is the first one after the title and statistics tables. Each Build replaces the
        // document, so the number holds in every round.
        EXPECT_EQ(Document().GetItemText(2), u"Всего в базе " + UnicodeString(text) + u" файлов.");
    }
}

TEST_F(ReportBuilderTest, SignatoriesStandInTheirTablesWithTheSignatureLines) {
    Build();
    TVDTableItemInfo &approval = Table(ConfirmerTableName);
    TVDTableItemInfo &jury = Table(JuryTableName);
    // Both tables serve only to place text in two columns: no border width, no visible borders,
    // and white as the border colour.
    for (TVDTableItemInfo *table : {&approval, &jury}) {
        EXPECT_EQ(table->GetColCount(), 2);
        EXPECT_EQ(table->GetTableBorderWidth(), 0);
        EXPECT_EQ(table->GetColor(vizivodu::vdtcBorderColor), gfx::clWhite);
        EXPECT_EQ(table->ParaNo, rpsLeft);
        EXPECT_TRUE(table->GetVisibleBorders().IsAllEqual(false));
    }
    EXPECT_EQ(Rows(ConfirmerTableName),
              (std::vector<std::string>{"0/0'Профессор, д.м.н., Президент ЗЕМБРАК' | "
                                        "0/0'________________________   Иванов И.И.'"}));
    // Unlike the confirmer's, each position here is followed by an empty paragraph, which sets the
    // signature lines of the members apart.
    EXPECT_EQ(Rows(JuryTableName),
              (std::vector<std::string>{
                  "0/0'Профессор, д.м.н., член президиума ЗЕМБРАК' ; 0/0'' | "
                  "0/0'________________________   Петров П.П.'",
                  "0/0'Доцент' ; 0/0'' | 0/0'________________________   Сидоров С.С.'"}));
}

TEST_F(ReportBuilderTest, EmptySignatoryTablesPrintEmptyLinesAndAnEmptyCommissionNoRows) {
    Data.Confirmer1.clear();
    Data.Confirmer2.clear();
    Data.JuryPeople1.clear();
    Data.JuryPeople2.clear();
    Build();
    // The approval row is kept without any data, and the signature line is printed with its three
    // spaces and no name.
    EXPECT_EQ(Rows(ConfirmerTableName),
              (std::vector<std::string>{"0/0'' | 0/0'________________________   '"}));
    // The commission's table has a row for each member and so none here; the check after it shows
    // that the document can be laid out with an empty table in it.
    EXPECT_EQ(Table(JuryTableName).GetRowCount(), 0);
    EXPECT_GT(Form.ZemVDReport->DocumentHeight(), 0);
}

TEST_F(ReportBuilderTest, ACommissionWithAMissingNumberPrintsAnEmptyLineThere) {
    Data.JuryPeople1 = {{1, u"Профессор"}, {3, u"Доцент"}};
    Data.JuryPeople2 = {{2, u"Петров П.П."}};
    Build();
    // Positions and names are matched by number, not by their place in the list. The two entries
    // of JuryPeople1 give two rows: number 1 has a position but no name, number 2 a name but no
    // position.
    EXPECT_EQ(
        Rows(JuryTableName),
        (std::vector<std::string>{"0/0'Профессор' ; 0/0'' | 0/0'________________________   '",
                                  "0/0'' ; 0/0'' | 0/0'________________________   Петров П.П.'"}));
}

TEST_F(ReportBuilderTest, ABuildReplacesTheDocumentOfTheLastOne) {
    Build();
    const int32_t items = Document().ItemCount();
    Data.ProgramName = u"Вторая";
    Build();
    // Without clearing, the second Build would append its items and double the count. The changed
    // program name shows that the content is the new one.
    EXPECT_EQ(Document().ItemCount(), items);
    EXPECT_NE(Row(HeaderTableName, 0).find("программы Вторая"), std::string::npos);
}

TEST_F(ReportBuilderTest, WithoutALogoTheLogoCellStaysEmpty) {
    // An image without a picture in it. The cell then holds an empty text of style 0 in place of
    // the graphic item.
    Data.Logo = gfx::TPngImage();
    Build();
    const std::string row = Row(HeaderTableName, 0);
    // The last bar of the row begins the logo's cell, so the title and date before it do not
    // matter.
    EXPECT_EQ(row.substr(row.rfind('|')), "| 0/0''");
}

} // namespace
} // namespace workbench::testing
