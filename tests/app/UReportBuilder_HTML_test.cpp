// The report written as HTML by its viewer, with font tags and with CSS: tidy finds no error,
// and headless Chromium loads it and shows the report's title, the statistics table's headings
// and rows, the legend and the commission (the rendering was checked by eye once on a
// screenshot). Skipped where the tools are missing.
#include "app/UReportBuilder.h"

#include "app/UResources.h"
#include "app/UVDReportForm.h"
#include "tests/app/ReportTestSupport.h"
#include "tests/app_core/WorkbenchFixture.h"
#include "tests/support/Commands.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDOptions.h"
#include "vizivodu/viewer/VDVDData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace workbench::testing {
namespace {

// Saves one built report in three HTML variants and lets outside programs judge the pages. Each
// entry of kForms gives a file name, the choice between the two save calls and the options passed
// to it. The fixture builds the report before a test starts; the tests then loop over the entries,
// calling Save for each and running tidy or Chromium on the file it returns.
struct THTMLForm {
    // Names the page and its pictures as well as the failure messages, so it has to differ between
    // entries: "css" gives css.html and css_img1.png in the same folder.
    const char *Name;
    bool CSS;
    vizivodu::TVDSaveOptions Options;
};

const THTMLForm kForms[] = {
    {"fonts", false, {vizivodu::vdsoUTF8}},
    {"css", true, {vizivodu::vdsoUTF8}},
    {"xhtml", true, {vizivodu::vdsoUTF8, vizivodu::vdsoXHTML, vizivodu::vdsoInlineCSS}},
};

class ReportHTMLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vizivodu::InitializeLibrary(); }

    void SetUp() override {
        Data.Logo.LoadFromMemory(LogoPng, LogoPngSize);
        UseFixedMetrics(Form);
        Data.DiaStat[1] = {60, 58, 57, 1, 3, 39};
        Data.DiaStat[2] = {10, 9, 8, 1, 2, 89};
        BuildReport(Form, Data.Input());
    }

    std::string Save(const THTMLForm &form) {
        const std::string file = (Folder.Path() / (std::string(form.Name) + ".html")).string();
        vizivodu::TViziVodu &report = *Form.ZemVDReport;
        const rtl::UnicodeString name = rtl::Utf8ToUtf16(file);
        const rtl::UnicodeString prefix = rtl::Utf8ToUtf16(form.Name) + u"_img";
        // Only SaveHTMLEx takes the three extra strings, which stay empty here; the font variant
        // goes through SaveHTML.
        EXPECT_TRUE(form.CSS
                        ? report.SaveHTMLEx(name, u"Отчет", prefix, u"", u"", u"", form.Options)
                        : report.SaveHTML(name, u"Отчет", prefix, form.Options))
            << form.Name;
        return file;
    }

    TDecimalSeparatorScope Settings{u','};
    TReportInputData Data;
    TVDReportForm Form{nullptr};
    TTempFolder Folder;
};

TEST_F(ReportHTMLTest, TidyFindsNoErrorInEitherForm) {
    if (!wbtest::HaveTool("tidy")) {
        GTEST_SKIP() << "tidy is missing";
    }
    for (const THTMLForm &form : kForms) {
        const std::string file = Save(form);
        // tidy reports on stderr, hence the redirection. Only lines with the word "error" survive
        // grep, so warnings alone leave the output empty and the test passes.
        EXPECT_EQ(wbtest::RunCommand("tidy -errors -q '" + file + "' 2>&1 | grep -i error"), "")
            << form.Name;
    }
}

TEST_F(ReportHTMLTest, ChromiumShowsTheReportsTablesInEitherForm) {
    if (!wbtest::HaveTool("chromium")) {
        GTEST_SKIP() << "chromium is missing";
    }
    const std::string dir = Folder.Path().string();
    for (const THTMLForm &form : kForms) {
        const std::string file = Save(form);
        // The viewer appends a running number to the prefix, and the logo is the first picture.
        EXPECT_TRUE(std::filesystem::exists(Folder.Path() / (std::string(form.Name) + "_img1.png")))
            << form.Name << ": the logo beside the page";
        // The dump is the document as Chromium holds it after parsing, not the source text. The
        // browser's profile lies in the test's folder and is shared by the three runs.
        const std::string dom =
            wbtest::RunCommand("chromium --headless --no-sandbox --disable-gpu --user-data-dir='" +
                               dir + "/chromium' --dump-dom 'file://" + file + "' 2>/dev/null");
        // Stops the whole test at the first page without output, where each search below would
        // fail too.
        ASSERT_FALSE(dom.empty()) << form.Name;
        for (const char *expected :
             {"Отчет испытания", "программы Кардиотест 2.1", "Заключение", "Синусовый ритм",
              "Тахикардия", "Экстрасистолия", "Итого по базе", "Всего в базе 100 файлов.",
              "Специфичность", "Утверждаю:", "Члены комиссии:", "Петров П.П.", "<table"}) {
            EXPECT_NE(dom.find(expected), std::string::npos) << form.Name << ": " << expected;
        }
    }
}

} // namespace
} // namespace workbench::testing
