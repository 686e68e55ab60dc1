// A writer lends the open cell's items to the cell only after letting go of the cells open in
// tables nested in it: the closings there tell no application handler, which would run inside
// the writer.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/LendingWriters.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

// The outer cell (0, 0) open with a cell of its inner table open, and with depth 2 a cell of a
// table inserted into that cell open too.
struct TLendNest : test::TNestedCells {
    explicit TLendNest(int depth) {
        OpenInner(1, 1);
        if (depth == 2 && Editor()) {
            TVDTableInplaceEdit *inner = InnerEditor();
            inner->InsertItem(u"", TVDTableItemInfo::CreateEx(2, 2, &inner->GetEditVDData()));
            Settle();
            Innermost = test::FirstTableIn(inner->GetEditVDData());
            if (Innermost) {
                Innermost->EditCell(0, 0);
                Settle();
            }
        }
    }
    TVDTableInplaceEdit *InnerEditor() {
        int32_t row = -1, col = -1;
        return Inner().GetEditedCell(row, col);
    }
    // The main editor and the open cell editors, each with the application's events as it
    // took them over.
    std::vector<TCustomViziVoduEdit *> Editors() {
        std::vector<TCustomViziVoduEdit *> all{F.Editor, Editor(), InnerEditor()};
        if (Innermost) {
            int32_t row = -1, col = -1;
            all.push_back(Innermost->GetEditedCell(row, col));
        }
        std::erase(all, nullptr);
        return all;
    }
    TVDTableItemInfo *Innermost = nullptr;
};

using TRun = std::function<void()>;

// An event of the main editor, hung on the cell editors too (they took the main editor's events
// over as they opened).
std::function<void(TLendNest &, TRun)> OnEveryEditor(ui::TNotifyEvent TCustomViziVoduEdit::*event) {
    return [event](TLendNest &t, const TRun &run) {
        for (TCustomViziVoduEdit *e : t.Editors()) {
            e->*event = [run](ui::TComponent *) { run(); };
        }
    };
}

// Where the application hangs the handler: the main editor's events, which the cell editors
// take over as they open, or the nested tables' end of editing.
const struct {
    const char *Name;
    std::function<void(TLendNest &, TRun)> Arm;
} LendingHandlerEvents[] = {
    {"CaretMove", OnEveryEditor(&TCustomViziVoduEdit::OnCaretMove)},
    {"Select", OnEveryEditor(&TCustomViziVoduEdit::OnSelect)},
    {"Change", OnEveryEditor(&TCustomViziVoduEdit::OnChange)},
    {"CurTextStyleChanged", OnEveryEditor(&TCustomViziVoduEdit::OnCurTextStyleChanged)},
    {"CurParaStyleChanged", OnEveryEditor(&TCustomViziVoduEdit::OnCurParaStyleChanged)},
    {"CellEndEdit",
     [](TLendNest &t, const TRun &run) {
         for (TVDTableItemInfo *table : {&t.Inner(), t.Innermost}) {
             if (table) {
                 table->OnCellEndEdit = [run](TVDTableItemInfo &, int32_t, int32_t, bool) {
                     run();
                 };
             }
         }
     }},
};

// What the handler does: clear the document, close the cell the writer lends, or close the
// inner table's cell (for depth 2 the one around the innermost cell).
const struct {
    const char *Name;
    std::function<void(TLendNest &)> Do;
} LendingHandlerEdits[] = {
    {"Clear", [](TLendNest &t) { t.F.Editor->Clear(); }},
    {"CloseLentCell", [](TLendNest &t) { t.Table->CloseInplaceEditor(true); }},
    {"CloseInnerCell",
     [](TLendNest &t) {
         if (TVDTableItemInfo *inner = test::FirstTableIn(*t.Table->GetCells(0, 0)->GetVDData())) {
             inner->CloseInplaceEditor(true);
         } else if (TVDTableInplaceEdit *outer = t.Editor()) {
             if (TVDTableItemInfo *lent = test::FirstTableIn(outer->GetEditVDData())) {
                 lent->CloseInplaceEditor(true);
             }
         }
     }},
};

struct TLendingNestedCell : ::testing::TestWithParam<std::tuple<int, int, int, int>> {};

} // namespace

// Letting go of a nested open cell before the lend closed its editor, which told the application
// of its caret move (through the outer cell's editor) and of the cell's end of editing: the
// handler ran inside the writer, and one that cleared the document freed the table the writer
// went on lending and writing.
TEST_P(TLendingNestedCell, RegressionLettingGoOfNestedCellsRunsNoHandlerInTheWriter) {
    const auto [writerNo, depth, eventNo, editNo] = GetParam();
    wbtest::TApplicationErrors errors;
    TLendNest t(depth);
    ASSERT_NE(t.InnerEditor(), nullptr);
    ASSERT_EQ(depth == 2, t.Innermost && t.Innermost->GetInplaceEditor());
    bool ran = false;
    LendingHandlerEvents[eventNo].Arm(t, [&t, &ran, editNo = editNo] {
        if (!std::exchange(ran, true)) {
            LendingHandlerEdits[editNo].Do(t);
        }
    });
    EXPECT_TRUE(test::LendingWriters[writerNo].Save(*t.F.Editor));
    EXPECT_FALSE(ran);
    t.Settle();
    EXPECT_EQ(errors.Messages, "");
    if (!ran) {
        EXPECT_NE(t.Editor(), nullptr);
    }
    EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*t.F.Editor), 0);
    t.F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(
    WritersDepthsEventsEdits, TLendingNestedCell,
    ::testing::Combine(::testing::Range(0, int(std::size(test::LendingWriters))),
                       ::testing::Values(1, 2),
                       ::testing::Range(0, int(std::size(LendingHandlerEvents))),
                       ::testing::Range(0, int(std::size(LendingHandlerEdits)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int, int, int>> &info) {
        return std::string(test::LendingWriters[std::get<0>(info.param)].Name) + "_Depth" +
               std::to_string(std::get<1>(info.param)) + "_" +
               LendingHandlerEvents[std::get<2>(info.param)].Name + "_" +
               LendingHandlerEdits[std::get<3>(info.param)].Name;
    });
