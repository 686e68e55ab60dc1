// Letting go of the cells open in tables nested in a cell (a writer lending the cell's items, the
// cell closing) tells no application handler: it would run inside the writer or with the cell
// half let go.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "tests/vizivodu/tables/LendingWriters.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/ui/Messages.h"
#include "platform/ui/Mouse.h"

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

using TLendingHandler = std::function<void()>;

// An event of the main editor, hung on the cell editors too (they took the main editor's events
// over as they opened).
std::function<void(TLendNest &, TLendingHandler)>
OnEveryEditor(ui::TNotifyEvent TCustomViziVoduEdit::*event) {
    return [event](TLendNest &t, const TLendingHandler &run) {
        for (TCustomViziVoduEdit *e : t.Editors()) {
            e->*event = [run](ui::TComponent *) { run(); };
        }
    };
}

// Where the application hangs the handler: the main editor's events, which the cell editors
// take over as they open, or the nested tables' end of editing.
const struct {
    const char *Name;
    std::function<void(TLendNest &, TLendingHandler)> Arm;
} LendingHandlerEvents[] = {
    {"CaretMove", OnEveryEditor(&TCustomViziVoduEdit::OnCaretMove)},
    {"Select", OnEveryEditor(&TCustomViziVoduEdit::OnSelect)},
    {"Change", OnEveryEditor(&TCustomViziVoduEdit::OnChange)},
    {"CurTextStyleChanged", OnEveryEditor(&TCustomViziVoduEdit::OnCurTextStyleChanged)},
    {"CurParaStyleChanged", OnEveryEditor(&TCustomViziVoduEdit::OnCurParaStyleChanged)},
    {"CellEndEdit",
     [](TLendNest &t, const TLendingHandler &run) {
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

namespace {

// A press, a release, a second press and its release at (x, y) of control: a double click.
void DoubleClickAt(ui::TControl &control, int32_t x, int32_t y) {
    uint32_t time = 0;
    for (const uint32_t message :
         {ui::WM_LBUTTONDOWN, ui::WM_LBUTTONUP, ui::WM_LBUTTONDBLCLK, ui::WM_LBUTTONUP}) {
        ui::SetMessageTimeForTesting(time += 10);
        control.Perform(message, message == ui::WM_LBUTTONUP ? 0u : uint32_t(ui::MK_LBUTTON),
                        ui::MakeLParam(x, y));
    }
    ui::SetMessageTimeForTesting(0);
}

// Ways the cell a table nested in the open cell has open is let go of: the outer cell closed,
// a double click in the main document or in the outer cell's document.
const struct {
    const char *Name;
    std::function<void(TLendNest &)> LetGo;
} NestedLettingGo[] = {
    {"CloseOuterCell", [](TLendNest &t) { t.Table->CloseInplaceEditor(true); }},
    {"DoubleClickBefore", [](TLendNest &t) { DoubleClickAt(*t.F.Editor, 10, 5); }},
    {"DoubleClickInOuterCell", [](TLendNest &t) { DoubleClickAt(*t.Editor(), 3, 3); }},
};

struct TNestedCellsLetGoQuietly : ::testing::TestWithParam<std::tuple<int, int, bool>> {};

} // namespace

// Closing a cell lets go of the cell open in a table nested in it first, reporting the caret
// only for the root: the closings below it still reported theirs through the cell editors
// around them, and the nested tables told of their ends. A handler there that opened the
// nested cells again and then, run again, cleared the document (or undid) freed the table whose
// letting go went on (UBSan: invalid vptr in CleanUpChosen).
TEST_P(TNestedCellsLetGoQuietly, RegressionAHandlerMeetsNoCellHalfLetGo) {
    const auto &letGo = NestedLettingGo[std::get<0>(GetParam())];
    const auto &event = LendingHandlerEvents[std::get<1>(GetParam())];
    const bool undo = std::get<2>(GetParam());
    wbtest::TApplicationErrors errors;
    TLendNest t(2);
    ASSERT_TRUE(t.Innermost && t.Innermost->GetInplaceEditor());
    // Another text style in the cells: the closings change the current style.
    for (TCustomViziVoduEdit *e : t.Editors()) {
        e->SetCurTextStyleNo(1);
    }
    t.Editors().back()->TypeTextForTesting(u"x");
    t.Settle();
    int runs = 0;
    event.Arm(t, [&t, &runs, undo] {
        if (++runs == 1) {
            t.Table->EditCell(0, 0);
            if (runs == 1 && t.Editor()) {
                t.Inner().EditCell(1, 1);
            }
        } else if (runs == 2) {
            if (undo) {
                t.F.Editor->Undo();
            } else {
                t.F.Editor->Clear();
            }
        }
    });
    letGo.LetGo(t);
    t.Settle();
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*t.F.Editor), 0);
    t.F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
}

INSTANTIATE_TEST_SUITE_P(LettingGoEventsEdits, TNestedCellsLetGoQuietly,
                         ::testing::Combine(::testing::Range(0, int(std::size(NestedLettingGo))),
                                            ::testing::Range(0,
                                                             int(std::size(LendingHandlerEvents))),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, bool>> &info) {
                             return std::string(NestedLettingGo[std::get<0>(info.param)].Name) +
                                    "_" + LendingHandlerEvents[std::get<1>(info.param)].Name +
                                    (std::get<2>(info.param) ? "_Undo" : "_Clear");
                         });

namespace {

// The open cell editors of doc's tables and of the tables in their documents, innermost last.
void OpenEditorsIn(TCustomVDData &doc, std::vector<TVDTableInplaceEdit *> &editors) {
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i));
        int32_t row = -1, col = -1;
        if (TVDTableInplaceEdit *editor = table ? table->GetEditedCell(row, col) : nullptr) {
            editors.push_back(editor);
            OpenEditorsIn(editor->GetEditVDData(), editors);
        }
    }
}

// Operations that let go of the open outer cell, and with it of the cells open in the tables
// nested in it: closings that keep the document, and those that free the cell's document.
const struct {
    const char *Name;
    std::function<void(TLendNest &)> Run;
} OuterCellGoing[] = {
    {"CloseOuterCell", [](TLendNest &t) { t.Table->CloseInplaceEditor(true); }},
    {"CloseOuterCellWithoutCommit", [](TLendNest &t) { t.Table->CloseInplaceEditor(false); }},
    {"SelectTheOuterCellsRow", [](TLendNest &t) { t.Table->SelectRows(0, 1); }},
    {"Clear", [](TLendNest &t) { t.F.Editor->Clear(); }},
    {"Load",
     [](TLendNest &t) {
         rtl::TMemoryStream s;
         s.Write("loaded", 6);
         s.SetPosition(0);
         t.F.Editor->LoadFromStream(s, vdynaNo);
     }},
    {"DeleteTheTableItem", [](TLendNest &t) { t.F.Editor->DeleteItems(1, 1); }},
    {"DeleteTheParagraphs", [](TLendNest &t) { t.F.Editor->DeleteParas(0, 2); }},
    {"DeleteTheOuterCellsRow", [](TLendNest &t) { t.Table->DeleteRows(0, 1, true); }},
    {"DeleteTheOuterCellsColumn", [](TLendNest &t) { t.Table->DeleteCols(0, 1, true); }},
};

// What a handler of a table's end of editing does: free the documents of the open cells, or
// reopen the outer cell and the cells nested in it, or type into the innermost open cell.
const struct {
    const char *Name;
    std::function<void(TLendNest &)> Do;
} CellEndActs[] = {
    {"Clear", [](TLendNest &t) { t.F.Editor->Clear(); }},
    {"DeleteTheTableItem",
     [](TLendNest &t) {
         if (test::FirstTableIn(t.F.Doc()) == t.Table) {
             t.F.Editor->DeleteItems(t.Table->GetMyItemNo(), 1);
         }
     }},
    {"DeleteTheOuterCellsRow",
     [](TLendNest &t) {
         if (test::FirstTableIn(t.F.Doc()) == t.Table && t.Table->GetRowCount() > 1) {
             t.Table->DeleteRows(0, 1, true);
         }
     }},
    {"CloseWithoutCommit",
     [](TLendNest &t) {
         if (test::FirstTableIn(t.F.Doc()) == t.Table) {
             t.Table->CloseInplaceEditor(false);
         }
     }},
    {"ReopenTheNestedCells",
     [](TLendNest &t) {
         if (test::FirstTableIn(t.F.Doc()) != t.Table || !t.Table->GetCells(0, 0)) {
             return;
         }
         t.Table->EditCell(0, 0);
         TVDTableItemInfo *inner =
             t.Editor() ? test::FirstTableIn(t.Editor()->GetEditVDData()) : nullptr;
         if (inner && inner->GetCells(1, 1)) {
             inner->EditCell(1, 1);
         }
     }},
    {"TypeInTheInnermostCell",
     [](TLendNest &t) {
         std::vector<TVDTableInplaceEdit *> open;
         OpenEditorsIn(t.F.Doc(), open);
         if (!open.empty()) {
             open.back()->TypeTextForTesting(u"y");
         }
     }},
};

struct TNestedCellsGoingWithAnEndHandler : ::testing::TestWithParam<std::tuple<int, int, int>> {};

} // namespace

// Letting go of the outer cell closed the cells nested in it with the outer editor already
// closing, and their tables told of their ends there: a handler that cleared the document (or
// deleted the table or the cell's row) freed the outer cell under its editor, whose closing went
// on with the freed cell document (UBSan: invalid vptr in GetAbsoluteRootData). Every table's
// handler, run again each time, meets no cell editor half closed.
TEST_P(TNestedCellsGoingWithAnEndHandler, RegressionAHandlerMeetsNoOuterEditorHalfClosed) {
    const auto [goingNo, actNo, depth] = GetParam();
    wbtest::TApplicationErrors errors;
    // Before the fixture, whose end closes the cells again: the handler runs only until then.
    bool live = true;
    TLendNest t(depth);
    ASSERT_NE(t.InnerEditor(), nullptr);
    ASSERT_EQ(depth == 2, t.Innermost && t.Innermost->GetInplaceEditor());
    std::vector<std::string> halfClosed;
    int runs = 0;
    const auto handler = [&, actNo = actNo](TVDTableItemInfo &table, int32_t, int32_t, bool) {
        if (!live) {
            return;
        }
        std::vector<TVDTableInplaceEdit *> open;
        OpenEditorsIn(t.F.Doc(), open);
        for (TVDTableInplaceEdit *e : open) {
            if (e->IsClosed()) {
                halfClosed.push_back(&table == t.Table ? "outer" : "nested");
            }
        }
        // Run again each time, as long as the closings it causes go on.
        if (++runs <= 4) {
            CellEndActs[actNo].Do(t);
        }
    };
    for (TVDTableItemInfo *table : {t.Table, &t.Inner(), t.Innermost}) {
        if (table) {
            table->OnCellEndEdit = handler;
        }
    }
    OuterCellGoing[goingNo].Run(t);
    t.Settle();
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(halfClosed, std::vector<std::string>{});
    EXPECT_EQ(test::TInplaceFixture::ClosedEditorsLeft(*t.F.Editor), 0);
    t.F.Editor->Format();
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    live = false;
}

INSTANTIATE_TEST_SUITE_P(GoingActsDepths, TNestedCellsGoingWithAnEndHandler,
                         ::testing::Combine(::testing::Range(0, int(std::size(OuterCellGoing))),
                                            ::testing::Range(0, int(std::size(CellEndActs))),
                                            ::testing::Values(1, 2)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, int>> &info) {
                             return std::string(OuterCellGoing[std::get<0>(info.param)].Name) +
                                    "_" + CellEndActs[std::get<1>(info.param)].Name + "_Depth" +
                                    std::to_string(std::get<2>(info.param));
                         });
