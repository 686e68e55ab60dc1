// Rows inserted and filled by the application while a handler of the insertion opened a cell of
// the new rows: the fill and the editor's items are one cell, laid out as a full formatting of
// the saved document lays it out.
#include "tests/vizivodu/tables/InplaceFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

using namespace vizivodu;

namespace {

// The editor events rows inserted into the merged cell (0, 0) raise.
enum class TFillEvent { Change, ItemAction, CaretMove };
const char *const FillEventNames[] = {"Change", "ItemAction", "CaretMove"};

// What the handler does once: opens the new cell (2, 1), or opens it and nests a table in it.
enum class TFillHandler { Opens, NestsATable };
const char *const FillHandlerNames[] = {"Opens", "NestsATable"};

// Where the application writes the new rows' text: into the cells, or into each cell's present
// document (the open cell's editor).
enum class TFillTarget { IntoTheCells, IntoTheirDocuments };
const char *const FillTargetNames[] = {"IntoTheCells", "IntoTheirDocuments"};

using TFillCase = std::tuple<TFillEvent, TFillHandler, TFillTarget>;

struct TFillingRows : ::testing::TestWithParam<TFillCase>, test::TInplaceFixture {
    TFillingRows() : test::TInplaceFixture(2, 2) {
        Table->MergeCells(0, 0, 1, 2, false);
        F.Editor->Format();
        F.Doc().UndoList->Clear();
    }
    // The handlers go before the editor, whose closing raises their events.
    ~TFillingRows() override {
        F.Editor->OnChange = nullptr;
        F.Editor->OnItemAction = nullptr;
        F.Editor->OnCaretMove = nullptr;
    }
    void Hook(TFillEvent event, const std::function<void()> &run) {
        const auto notify = [run](ui::TComponent *) { run(); };
        switch (event) {
        case TFillEvent::Change:
            F.Editor->OnChange = notify;
            break;
        case TFillEvent::ItemAction:
            F.Editor->OnItemAction = [run](ui::TComponent *, TVDItemAction, TCustomVDItemInfo &,
                                           TVDRawByteString &, TCustomVDData &) { run(); };
            break;
        case TFillEvent::CaretMove:
            F.Editor->OnCaretMove = notify;
            break;
        }
    }
};

} // namespace

TEST_P(TFillingRows, RegressionACellAHandlerOpenedInTheFilledRowsIsLaidOutWithItsFill) {
    const TFillEvent event = std::get<0>(GetParam());
    const TFillHandler handled = std::get<1>(GetParam());
    const TFillTarget filled = std::get<2>(GetParam());
    bool opened = false;
    Hook(event, [&, handled] {
        if (opened || Table->GetRowCount() != 4) {
            return;
        }
        opened = true;
        Table->EditCell(2, 1);
        Settle();
        TVDTableInplaceEdit *editor = Editor();
        if (editor && handled == TFillHandler::NestsATable) {
            editor->InsertItem(u"", TVDTableItemInfo::CreateEx(2, 2, &editor->GetEditVDData()));
        }
    });
    Table->InsertRows(1, 2, -1, false);
    ASSERT_TRUE(opened);
    ASSERT_NE(Editor(), nullptr);
    for (int32_t r = 1; r <= 2; ++r) {
        for (int32_t c = 0; c < Table->GetColCount(); ++c) {
            if (TVDTableCellData *cell = Table->GetCells(r, c)) {
                TCustomVDData &doc =
                    filled == TFillTarget::IntoTheCells ? *cell : *cell->GetVDData();
                doc.AddNL(u"filled", 0, 0);
            }
        }
    }
    Table->DoAfterFillingRows(1, 2);
    Settle();
    EXPECT_EQ(MainLayout(), SavedDocumentLayout());
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, TFillingRows,
    ::testing::Combine(
        ::testing::Values(TFillEvent::Change, TFillEvent::ItemAction, TFillEvent::CaretMove),
        ::testing::Values(TFillHandler::Opens, TFillHandler::NestsATable),
        ::testing::Values(TFillTarget::IntoTheCells, TFillTarget::IntoTheirDocuments)),
    [](const ::testing::TestParamInfo<TFillCase> &info) {
        return std::string(FillEventNames[int(std::get<0>(info.param))]) + '_' +
               FillHandlerNames[int(std::get<1>(info.param))] + '_' +
               FillTargetNames[int(std::get<2>(info.param))];
    });
