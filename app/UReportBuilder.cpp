// The report builder: the report's paragraphs and tables, in document order.
#include "app/UReportBuilder.h"

#include "app/UVDReportForm.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/StrUtils.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include <memory>

namespace workbench {

using vizivodu::TCustomVDData;
using vizivodu::TVDTableItemInfo;

namespace {

// The builder addresses columns 0 to 9 by number, so the title list must keep at least ten
// entries, and ReportColumnWidths must cover each column for which WriteHeaderRow reads a width.
constexpr int32_t MainTableColCount = int32_t(ReportColumnTitles.size());
// The line to sign on before a signatory's name: 24 underscores and three blanks.
constexpr std::u16string_view SignatureLine = u"________________________   ";
const gfx::TColor BorderGrey = gfx::RGB(128, 128, 128);

// A null table and a missing key both give an empty text, so AddSignatures can pass the input's
// pointers on unchecked. The lookup uses find, which leaves the borrowed table unchanged.
UnicodeString EntryOf(const TSignatoryTable *table, int32_t key) {
    if (!table) {
        return {};
    }
    const auto it = table->find(key);
    return it == table->end() ? UnicodeString() : it->second;
}

// Empties a cell and gives it one paragraph.
void SetCellText(TVDTableItemInfo &table, int32_t row, int32_t col, std::u16string_view text,
                 int32_t styleNo, int32_t paraNo) {
    TCustomVDData *cell = table.GetCells(row, col);
    cell->Clear();
    cell->AddNL(text, styleNo, paraNo);
}

// The table is created against the report's own document data but still belongs to the caller, who
// fills it and then gives it away with AddItem. The title and signature tables start here;
// AddMainTable makes its own.
std::unique_ptr<TVDTableItemInfo> NewTable(vizivodu::TCustomViziVodu &report, int32_t rows,
                                           int32_t cols, bool bordersVisible) {
    auto table = TVDTableItemInfo::CreateEx(rows, cols, &report.GetVDData());
    table->ParaNo = rpsLeft;
    table->SetVisibleBorders(vizivodu::TVDBooleanRect(bordersVisible));
    return table;
}

// ---- Title table ----------------------------------------------------------------------------

void AddTitleTable(vizivodu::TCustomViziVodu &report, const TReportInput &input) {
    auto table = NewTable(report, 1, 2, true);
    table->SetBorderWidth(2);
    table->SetColor(vizivodu::vdtcBorderColor, BorderGrey);

    TCustomVDData *title = table->GetCells(0, 0);
    title->Clear();
    title->AddNL(u"Отчет испытания", rtsHeadingLarge, rpsCentered);
    title->AddNL(u"программы " + input.ProgramName, rtsHeading, rpsCentered);
    title->AddNL(u"на тестовой базе ЗЕМБРАК стандартных 12-канальных ЭКГ", rtsHeading, rpsCentered);
    title->AddNL(u"", rtsHeading, rpsLeft);
    title->AddNL(u"Отчет сформирован " + rtl::DateToStr(input.Date), rtsKeywords, rpsLeft);

    // Without a logo the right cell stays as created; the table keeps its two columns either way.
    if (input.Logo) {
        vizivodu::TVDTableCellData *logoCell = table->GetCells(0, 1);
        logoCell->Clear();
        // The input's logo is only borrowed for the build, so the document gets a picture object
        // of its own, made from it here.
        logoCell->AddPictureEx({}, std::make_unique<gfx::TPngImage>(*input.Logo), rpsCentered,
                               vizivodu::vdvaRight);
        logoCell->SetBestWidth(input.Logo->GetWidth());
    }
    // The move hands the table to the document, so every cell must be filled before this line.
    report.AddItem(UnicodeString(HeaderTableName), std::move(table));
}

// ---- Statistics table -----------------------------------------------------------------------

// A measure's cell, and the count cell that belongs to it, is right-aligned, on light red when
// the measure is below 100.
int32_t MeasureParaStyle(const TMeasure &measure) {
    // Exactly 100 counts as good and takes the plain right-aligned style; anything lower takes the
    // red one.
    return measure.IsAtLeast100() ? rpsRight : rpsRedRight;
}

// The three measures of one row, computed together from one set of sums, so that a cell's text and
// its colour come from the same value.
struct TRowMeasures {
    TMeasure Sensitivity, Specificity, PredictiveValue;

    // The members have the same names as the functions that compute them. Inside the struct the
    // bare name would find the member, hence the workbench:: before each call.
    explicit TRowMeasures(const TCounterSums &sums)
        : Sensitivity(workbench::Sensitivity(sums, ReportSubstitutes.Sensitivity)),
          Specificity(workbench::Specificity(sums, ReportSubstitutes.Specificity)),
          PredictiveValue(workbench::PredictiveValue(sums, ReportSubstitutes.PredictiveValue)) {}
};

// The cell text, its paragraph style, and where it goes, of columns 5 to 9 of a row.
struct TMeasureCell {
    int32_t Col;
    UnicodeString Text;
    // Serves twice in WriteMeasureCells: as the paragraph's style and as the index of the style
    // whose background colours the cell.
    int32_t ParaNo;
};

// Each count shares the style of the measure it lowers: missed findings go with sensitivity, false
// positives with specificity. By the legend's formula, 8 found and 2 missed give 8 / (8 + 2) * 100
// = 80, so columns 5 and 7 both turn light red. The predictive value in column 9 is coloured by
// itself alone.
std::array<TMeasureCell, 5> MeasureCells(const TCounterSums &sums) {
    const TRowMeasures m(sums);
    const int32_t sensitivityPara = MeasureParaStyle(m.Sensitivity);
    const int32_t specificityPara = MeasureParaStyle(m.Specificity);
    return {{{5, rtl::IntToStr(sums[ciMissed]), sensitivityPara},
             {6, rtl::IntToStr(sums[ciFalsePositive]), specificityPara},
             {7, m.Sensitivity.Text(), sensitivityPara},
             {8, m.Specificity.Text(), specificityPara},
             {9, m.PredictiveValue.Text(), MeasureParaStyle(m.PredictiveValue)}}};
}

void WriteHeaderRow(TVDTableItemInfo &table) {
    for (int32_t col = 0; col < MainTableColCount; ++col) {
        // Column 1 holds the long descriptions and gets no preferred width, which leaves its width
        // to the table's layout.
        if (col != 1) {
            table.GetCells(0, col)->SetBestWidth(ReportColumnWidths[col]);
        }
        SetCellText(table, 0, col, ReportColumnTitles[col], rtsNormal, rpsLeft);
    }
}

void SetMainTableLook(TVDTableItemInfo &table) {
    table.SetBorderWidth(2);
    table.SetCellBorderWidth(1);
    table.SetCellBorderStyle(vizivodu::vdtbColor);
    table.SetColor(vizivodu::vdtcCellBorderColor, gfx::clBlack);
    table.SetCellVPadding(0);
    table.SetCellHPadding(0);
    // The cell borders are one pixel wide, so a spacing of -1 lets neighbouring cells overlap by
    // that pixel and their two borders fall on one line.
    table.SetCellVSpacing(-1);
    table.SetCellHSpacing(-1);
    table.SetBorderVSpacing(0);
    table.SetBorderHSpacing(0);
    table.SetVRuleWidth(0);
    table.SetHRuleWidth(0);
    table.SetColor(vizivodu::vdtcBorderColor, BorderGrey);
}

void WriteMergedRow(TVDTableItemInfo &table, int32_t row, std::u16string_view text) {
    // The merge comes first, so that the text goes into the cell that spans all the columns;
    // column 0 is the address of that cell afterwards.
    table.MergeCells(row, 0, MainTableColCount, 1, true);
    SetCellText(table, row, 0, text, rtsHeading, rpsCentered);
}

// The count and measure cells of a row, their texts in styleNo. Each also takes its paragraph
// style's background as the cell's colour: the paragraph's own background covers only its lines,
// and a row made taller by a wrapped description would show a band of colour across the cell.
void WriteMeasureCells(TVDTableItemInfo &table, const vizivodu::TVDStyle &sheet, int32_t row,
                       const TCounterSums &sums, int32_t styleNo) {
    for (const TMeasureCell &cell : MeasureCells(sums)) {
        SetCellText(table, row, cell.Col, cell.Text, styleNo, cell.ParaNo);
        // The sheet must hold the report's paragraph styles in the order of TReportParaStyle,
        // because ParaNo is used as a plain index. For rpsRight the colour found is clNone, for
        // rpsRedRight the light red.
        table.SetCellColor(sheet.GetParaStyles().GetItem(cell.ParaNo).GetBackground().Color, row,
                           cell.Col);
    }
}

void WriteCodeRow(TVDTableItemInfo &table, const vizivodu::TVDStyle &sheet, int32_t row,
                  int32_t code, const TCodeCounters &counters) {
    // The counters of one code are turned into the type the totals use, so that WriteMeasureCells
    // serves code rows and total rows alike.
    const TCounterSums sums = ToSums(counters);
    SetCellText(table, row, 0, rtl::IntToStr(code), rtsNormal, rpsLeft);
    SetCellText(table, row, 1, FindDiagCodeDescription(code), rtsNormal, rpsLeft);
    if (IsCitoCode(code)) {
        SetCellText(table, row, 2, u"+", rtsNormal, rpsCentered);
    }
    SetCellText(table, row, 3, rtl::IntToStr(counters[ciReference]), rtsNormal, rpsRight);
    SetCellText(table, row, 4, rtl::IntToStr(counters[ciComputed]), rtsNormal, rpsRight);
    WriteMeasureCells(table, sheet, row, sums, rtsNormal);
}

// A total row: its texts in styleNo. Column 2 stays as made.
void WriteTotalRow(TVDTableItemInfo &table, const vizivodu::TVDStyle &sheet, int32_t row,
                   const TCounterSums &sums, std::u16string_view text, int32_t styleNo) {
    SetCellText(table, row, 0, u"", styleNo, rpsLeft);
    SetCellText(table, row, 1, text, styleNo, rpsLeft);
    SetCellText(table, row, 3, rtl::IntToStr(sums[ciReference]), styleNo, rpsRight);
    SetCellText(table, row, 4, rtl::IntToStr(sums[ciComputed]), styleNo, rpsRight);
    WriteMeasureCells(table, sheet, row, sums, styleNo);
}

// The table is created at its full size, and row then moves on by one for each row written. The
// rows written here and the number from ReportMainTableRowCount must therefore change together: a
// row added in one place alone would run past the table or leave an empty row.
void AddMainTable(vizivodu::TCustomViziVodu &report, const TDiaStat &diaStat) {
    auto table = TVDTableItemInfo::CreateEx(ReportMainTableRowCount(), MainTableColCount,
                                            &report.GetVDData());
    WriteHeaderRow(*table);
    SetMainTableLook(*table);
    table->ParaNo = rpsLeft;
    table->SetVisibleBorders(vizivodu::TVDBooleanRect(true));

    // The report must already have its style sheet; it is dereferenced without a check.
    const vizivodu::TVDStyle &sheet = *report.GetStyle();
    // Both sums must start at zero, because AddCounters adds to what is there.
    TCounterSums allSums{}, citoSums{};
    int32_t row = 1;
    for (int g = 0; g < DiagGroupCount; ++g) {
        WriteMergedRow(*table, row++, DiagGroupNames[g]);
        for (const int32_t code : DiagGroupCodes[g]) {
            const TCodeCounters &counters = diaStat[code];
            WriteCodeRow(*table, sheet, row++, code, counters);
            // Sinus rhythm gets its row but enters neither total. The Cito test stands inside this
            // one, so whatever is added to the Cito sums has also been added to the overall sums.
            if (code != SinusRhythmCode) {
                AddCounters(allSums, counters);
                if (IsCitoCode(code)) {
                    AddCounters(citoSums, counters);
                }
            }
        }
    }
    WriteMergedRow(*table, row++, u"Итого по базе");
    // The measures of a total row come from the summed counts and are not averages of the rows
    // above. With 8 of 10 found for one code and 90 of 90 for another, sensitivity is 98 / 100 *
    // 100 = 98, while the average of 80 and 100 would be 90.
    WriteTotalRow(*table, sheet, row++, allSums, u"По всем нарушениям (кроме син.ритма)(**)",
                  rtsNormal);
    WriteTotalRow(*table, sheet, row++, citoSums, u"По нарушениям Cito (***)", rtsBold);
    report.AddItem(UnicodeString(MainTableName), std::move(table));
}

// ---- Legend and signatures ------------------------------------------------------------------

void AddLegend(vizivodu::TCustomViziVodu &report, int32_t dbCount) {
    report.AddNL(u"Всего в базе " + rtl::IntToStr(dbCount) + u" файлов.", rtsAstNormal, rpsLeft);
    // One line per measure: the lead-in, the name to be set in bold, and the formula.
    const std::u16string_view measures[3][3] = {
        {u"* - ", u"Чувствительность ", u"= ИП / (ИП+ЛО) * 100%"},
        {u"  - ", u"Специфичность ", u"= ИН / (ИН+ЛП) * 100%"},
        {u"  - ", u"ППЦ ", u"(Позитивная Прогностическая Ценность) = ИП / (ИП+ЛП) * 100%"}};
    for (const auto &line : measures) {
        // AddNL opens a new paragraph and the two Add calls continue it, which is how one line
        // gets both normal and bold text.
        report.AddNL(line[0], rtsAstNormal, rpsLeft);
        report.Add(line[1], rtsAstBold);
        report.Add(line[2], rtsAstNormal);
    }
    for (const std::u16string_view text :
         {u"где: ИП - истинно положительные (правильно поставленное нарушение)",
          u"       ЛП - ложно положительные (ошибочно поставленное нарушение)",
          u"       ЛО - ложно отрицательные (пропущенное нарушение)",
          u"       ИН - истинно норма (правильно непоставленное нарушение)"}) {
        report.AddNL(text, rtsAstSmall, rpsLeft);
    }
    // The empty entry leaves a blank line, and the last entry is the heading of the approval
    // table, so AddSignatures has to follow directly.
    for (const std::u16string_view text :
         {u"** - Синусовый ритм в подсчет не входит, во избежание двойного подсчета ошибки.",
          u"*** - В категорию Cito отнесены нарушения, помеченные в графе Cito.", u"",
          u"Утверждаю:"}) {
        report.AddNL(text, rtsNormal, rpsLeft);
    }
}

std::unique_ptr<TVDTableItemInfo> NewSignatureTable(vizivodu::TCustomViziVodu &report,
                                                    int32_t rows) {
    auto table = NewTable(report, rows, 2, false);
    table->SetBorderWidth(0);
    table->SetColor(vizivodu::vdtcBorderColor, gfx::clWhite);
    return table;
}

void AddSignatures(vizivodu::TCustomViziVodu &report, const TReportInput &input) {
    auto approval = NewSignatureTable(report, 1);
    SetCellText(*approval, 0, 0, EntryOf(input.Confirmer1, 1), rtsNormal, rpsLeft);
    // The line is made into a string first because a string view cannot be joined with +.
    SetCellText(*approval, 0, 1, UnicodeString(SignatureLine) + EntryOf(input.Confirmer2, 1),
                rtsNormal, rpsLeft);
    report.AddItem(UnicodeString(ConfirmerTableName), std::move(approval));

    report.AddNL(u"", rtsNormal, rpsLeft);
    report.AddNL(u"Члены комиссии:", rtsNormal, rpsLeft);

    // The first commission table alone decides the number of rows; a null one gives zero. Its keys
    // are expected to run from 1 to its size without gaps, since the loop asks for exactly those.
    const int32_t members = input.JuryPeople1 ? int32_t(input.JuryPeople1->size()) : 0;
    auto jury = NewSignatureTable(report, members);
    // Rows count from 0 and signatories from 1, so row 0 shows entry 1.
    for (int32_t r = 0; r < members; ++r) {
        SetCellText(*jury, r, 0, EntryOf(input.JuryPeople1, r + 1), rtsNormal, rpsLeft);
        // The blank paragraph keeps room for a signature between two members. It must come after
        // SetCellText, which empties the cell.
        jury->GetCells(r, 0)->AddNL(u"", rtsNormal, rpsLeft);
        SetCellText(*jury, r, 1, UnicodeString(SignatureLine) + EntryOf(input.JuryPeople2, r + 1),
                    rtsNormal, rpsLeft);
    }
    report.AddItem(UnicodeString(JuryTableName), std::move(jury));
}

} // namespace

// Two groups of 3 and 5 codes, for example, give 4 + 2 + 8 = 14 rows. AddMainTable creates its
// table with this number.
int32_t ReportMainTableRowCount() {
    int32_t codes = 0;
    for (const auto group : DiagGroupCodes) {
        codes += int32_t(group.size());
    }
    return 4 + DiagGroupCount + codes;
}

// Each step appends at the end of the document, so the order of the calls is the order on paper.
// DiaStat must be set, as it is dereferenced here; the signatory tables and the logo may be null.
void FillReportDocument(vizivodu::TCustomViziVodu &report, const TReportInput &input) {
    AddTitleTable(report, input);
    AddMainTable(report, *input.DiaStat);
    AddLegend(report, input.DBCount);
    AddSignatures(report, input);
}

// The build has to precede the showing of the window, because FormShow draws page 1 from the pages
// made here. Hiding the window empties the document, so a later showing needs a new build.
void BuildReport(TVDReportForm &form, const TReportInput &input) {
    vizivodu::TCustomViziVodu &report = *form.ZemVDReport;
    report.ClearAll();
    report.Format();
    FillReportDocument(report, input);
    // Pagination works on the formatted document, so this must stay between the filling and
    // PaginateReport.
    report.Format();
    form.PaginateReport();
}

} // namespace workbench
