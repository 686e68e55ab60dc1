// The report written as RTF by its viewer and read by LibreOffice: its plain text is the report's
// own text, paragraph by paragraph (table cells one after another, row by row). Skipped where
// LibreOffice is missing.
#include "app/UReportBuilder.h"

#include "app/UResources.h"
#include "app/UVDReportForm.h"
#include "tests/app/ReportTestSupport.h"
#include "tests/app_core/WorkbenchFixture.h"
#include "tests/support/Commands.h"
#include "tests/support/TempFolder.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/viewer/VDVDData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace workbench::testing {
namespace {

// The document's paragraphs as lines: text and labels as written, tabs as tabs, line breaks
// starting a new line, pictures showing nothing; a table gives the paragraphs of its cells, row
// by row, a merged cell once, where it starts.
void AddLines(vizivodu::TCustomVDData &doc, std::vector<std::string> &lines) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        vizivodu::TCustomVDItemInfo &item = *doc.GetItem(i);
        if (item.StyleNo == vizivodu::StyleNoTable) {
            auto &table = static_cast<vizivodu::TVDTableItemInfo &>(item);
            for (int32_t r = 0; r < table.GetRowCount(); ++r) {
                for (int32_t c = 0; c < table.GetColCount(); ++c) {
                    if (vizivodu::TVDTableCellData *cell = table.GetCells(r, c)) {
                        AddLines(*cell, lines);
                    }
                }
            }
            continue;
        }
        if (!item.GetSameAsPrev() || lines.empty()) {
            lines.emplace_back();
        }
        if (item.IsText()) {
            lines.back() += rtl::Utf16ToUtf8(doc.GetItemText(i));
        } else if (item.StyleNo == vizivodu::StyleNoLabel) {
            lines.back() +=
                rtl::Utf16ToUtf8(static_cast<vizivodu::TVDLabelItemInfo &>(item).GetText());
        } else if (item.StyleNo == vizivodu::StyleNoTab) {
            lines.back() += "\t";
        }
    }
}

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        from = end + 1;
    }
    return lines;
}

// LibreOffice's plain text writes every blank of a run of blanks as a six-per-em space and a
// blank; a single blank stays as it is.
std::string WithPlainBlanks(const std::string &line) {
    const std::string sixPerEm = "\xE2\x80\x86";
    std::string out;
    for (size_t i = 0; i < line.size();) {
        if (line.compare(i, sixPerEm.size() + 1, sixPerEm + " ") == 0) {
            out += ' ';
            i += sixPerEm.size() + 1;
        } else {
            out += line[i++];
        }
    }
    return out;
}

class ReportRTFTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vizivodu::InitializeLibrary(); }

    void SetUp() override {
        Data.Logo.LoadFromMemory(LogoPng, LogoPngSize);
        UseFixedMetrics(Form);
        Data.DiaStat[1] = {60, 58, 57, 1, 3, 39};
        Data.DiaStat[2] = {10, 9, 8, 1, 2, 89};
        Data.DiaStat[4] = {5, 5, 5, 0, 0, 95};
        Data.DiaStat[22] = {4, 0, 0, 0, 4, 96};
        BuildReport(Form, Data.Input());
    }

    TDecimalSeparatorScope Settings{u','};
    TReportInputData Data;
    TVDReportForm Form{nullptr};
    TTempFolder Folder;
};

TEST_F(ReportRTFTest, LibreOfficeTextIsTheReportsTextParagraphByParagraph) {
    if (!wbtest::HaveTool("soffice")) {
        GTEST_SKIP() << "soffice is missing";
    }
    const std::string dir = Folder.Path().string();
    ASSERT_TRUE(Form.ZemVDReport->SaveRTF(rtl::Utf8ToUtf16(dir + "/report.rtf"), false));
    wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                       "/profile --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '" +
                       dir + "/out' report.rtf >/dev/null 2>&1");
    std::string text = wbtest::ReadFileBytes(Folder.Path() / "out/report.txt");
    ASSERT_FALSE(text.empty());
    const std::string bom = "\xEF\xBB\xBF";
    if (text.rfind(bom, 0) == 0) {
        text.erase(0, bom.size());
    }
    std::vector<std::string> theirs;
    for (const std::string &line : SplitLines(text)) {
        theirs.push_back(WithPlainBlanks(line));
    }
    std::vector<std::string> ours;
    vizivodu::TCustomVDData &report = Form.ZemVDReport->GetVDData();
    AddLines(report, ours);
    // RTF ends every document with a paragraph: after the signatures' table it is an empty one.
    ASSERT_GT(report.ItemCount(), 0);
    ASSERT_EQ(report.GetItem(report.ItemCount() - 1)->StyleNo, vizivodu::StyleNoTable);
    ours.emplace_back();
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) {
        ++i;
    }
    auto at = [i](const std::vector<std::string> &lines) {
        return i < lines.size() ? "\"" + lines[i] + "\"" : std::string("(none)");
    };
    EXPECT_TRUE(ours == theirs) << "paragraph " << i << " of " << ours.size()
                                << "\nours:   " << at(ours) << "\ntheirs: " << at(theirs);
}

} // namespace
} // namespace workbench::testing
