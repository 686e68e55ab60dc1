// Table and editor operations that hold a table, a cell or a cell editor while they raise an
// event of the table (OnCellEditing, OnCellEndEdit) or of the editor (the style conversions,
// the current styles, OnChanging): an application's handler that clears the document, or
// closes the open cell and runs the message loop as a message box does, leaves the operation
// with nothing freed under it; it stops where the table is gone and leaves a whole document.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Application.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

using TFixture = test::TNestedCells;

// The events an application may hook that these operations raise.
enum class TEvent {
    CellEditing,
    CellEndEdit,
    StyleConversion,
    ParaStyleConversion,
    CurTextStyleChanged,
    CurParaStyleChanged,
    Changing,
};

const char *const EventNames[] = {
    "OnCellEditing",         "OnCellEndEdit",         "OnStyleConversion", "OnParaStyleConversion",
    "OnCurTextStyleChanged", "OnCurParaStyleChanged", "OnChanging"};

// The outer table (0, 0) holds "00" and the inner table; the fixture's names.
TVDTableItemInfo &Outer(TFixture &t) {
    return *t.Table;
}

// Selects the cells of the outer table, or of the inner one inside the open outer cell.
void SelectOuterCells(TFixture &t) {
    Outer(t).Select(0, 0, 1, 1);
}
void SelectInnerCells(TFixture &t) {
    Outer(t).EditCell(0, 0);
    t.Settle();
    t.Inner().Select(0, 0, 1, 1);
}
// The outer cell (1, 1) open with its text selected.
void OpenOuterCell(TFixture &t) {
    Outer(t).EditCell(1, 1);
    t.Settle();
    t.Editor()->SelectAll();
}
// The inner cell (1, 1) open inside the open outer cell, its text selected.
void OpenInnerCell(TFixture &t) {
    TVDTableInplaceEdit *inner = t.OpenInner(1, 1);
    if (inner) {
        inner->SelectAll();
    }
}

struct TOperation {
    const char *Name;
    std::function<void(TFixture &)> Prepare;
    std::function<void(TFixture &)> Run;
    std::vector<TEvent> Events;
};

const std::vector<TOperation> &Operations() {
    static const std::vector<TOperation> operations = {
        {"EditCell",
         [](TFixture &) {},
         [](TFixture &t) { Outer(t).EditCell(1, 1); },
         {TEvent::CellEditing, TEvent::CurTextStyleChanged, TEvent::CurParaStyleChanged}},
        {"EditCellClosingAnother",
         [](TFixture &t) { Outer(t).EditCell(0, 1); },
         [](TFixture &t) { Outer(t).EditCell(1, 1); },
         {TEvent::CellEditing, TEvent::CellEndEdit}},
        // The outer cell opens first: its handlers may free both tables.
        {"EditCellOfATableInAClosedCell",
         [](TFixture &) {},
         [](TFixture &t) { t.Inner().EditCell(1, 1); },
         {TEvent::CellEditing, TEvent::CurTextStyleChanged, TEvent::CurParaStyleChanged}},
        {"CloseInplaceEditor",
         OpenOuterCell,
         [](TFixture &t) { Outer(t).CloseInplaceEditor(true); },
         {TEvent::CellEndEdit}},
        {"ClearWithACellOpen",
         OpenOuterCell,
         [](TFixture &t) { t.F.Editor->Clear(); },
         {TEvent::CellEndEdit}},
        {"TabToTheNextCell",
         OpenOuterCell,
         [](TFixture &t) {
             t.Editor()->KeyPressForTesting(ui::VK_TAB, {});
             t.Settle();
         },
         {TEvent::CellEditing, TEvent::CellEndEdit}},
        {"TextStyleOnSelectedCells",
         SelectOuterCells,
         [](TFixture &t) { t.F.Editor->ApplyTextStyle(1); },
         {TEvent::CellEditing, TEvent::Changing}},
        {"ParaStyleOnSelectedCells",
         SelectOuterCells,
         [](TFixture &t) { t.F.Editor->ApplyParaStyle(0); },
         {TEvent::CellEditing, TEvent::Changing}},
        {"StyleConversionOnSelectedCells",
         SelectOuterCells,
         [](TFixture &t) { t.F.Editor->ApplyStyleConversion(1, true); },
         {TEvent::CellEditing, TEvent::StyleConversion, TEvent::Changing}},
        {"ParaStyleConversionOnSelectedCells",
         SelectOuterCells,
         [](TFixture &t) { t.F.Editor->ApplyParaStyleConversion(1, true); },
         {TEvent::CellEditing, TEvent::ParaStyleConversion, TEvent::Changing}},
        {"ListOnSelectedCells",
         [](TFixture &t) {
             TVDListInfo &list = t.F.Style.GetListStyles().Add();
             list.GetLevels().Add().SetListType(vdlstDecimal);
             SelectOuterCells(t);
         },
         [](TFixture &t) { t.F.Editor->ApplyListStyle(0, 0, 1, false, false); },
         {TEvent::CellEditing, TEvent::Changing}},
        {"DeletePartiallySelected",
         SelectOuterCells,
         [](TFixture &t) { Outer(t).DeletePartiallySelected(); },
         {TEvent::CellEditing}},
        {"StyleConversionOnSelectedInnerCells",
         SelectInnerCells,
         [](TFixture &t) { t.F.Editor->ApplyStyleConversion(1, true); },
         {TEvent::CellEditing, TEvent::StyleConversion}},
        {"DeletePartiallySelectedInnerCells",
         SelectInnerCells,
         [](TFixture &t) { t.Inner().DeletePartiallySelected(); },
         {TEvent::CellEditing}},
        {"StyleConversionOverTheWholeTable",
         [](TFixture &t) { t.F.Editor->SelectAll(); },
         [](TFixture &t) { t.F.Editor->ApplyStyleConversion(1, true); },
         {TEvent::CellEditing, TEvent::StyleConversion}},
        {"StyleConversionInTheOpenCell",
         OpenOuterCell,
         [](TFixture &t) { t.F.Editor->ApplyStyleConversion(1, true); },
         {TEvent::StyleConversion}},
        {"ParaStyleConversionInTheOpenCell",
         OpenOuterCell,
         [](TFixture &t) { t.F.Editor->ApplyParaStyleConversion(1, true); },
         {TEvent::ParaStyleConversion}},
        {"StyleConversionInTheOpenInnerCell",
         OpenInnerCell,
         [](TFixture &t) { t.F.Editor->ApplyStyleConversion(1, true); },
         {TEvent::StyleConversion}},
        {"ParaStyleConversionInTheOpenInnerCell",
         OpenInnerCell,
         [](TFixture &t) { t.F.Editor->ApplyParaStyleConversion(1, true); },
         {TEvent::ParaStyleConversion}},
    };
    return operations;
}

struct THandler {
    const char *Name;
    std::function<void(TFixture &)> Run;
};

const THandler Handlers[] = {
    {"Clears", [](TFixture &t) { t.F.Editor->Clear(); }},
    // As an application's click elsewhere followed by a message box.
    {"ClosesTheCellAndRunsTheMessageLoop",
     [](TFixture &t) {
         if (TVDTableItemInfo *table = test::FirstTableIn(t.F.Doc())) {
             table->CloseInplaceEditor(true);
         }
         ui::Application->ProcessMessages();
     }},
};

// The handler of event on the table or on editor e, running once.
void HookOn(TFixture &t, TCustomViziVoduEdit &e, TEvent event, const std::function<void()> &once) {
    switch (event) {
    case TEvent::CellEditing: {
        const auto handler = [once](TVDTableItemInfo &, int32_t, int32_t, bool, bool &) { once(); };
        Outer(t).OnCellEditing = handler;
        t.Inner().OnCellEditing = handler;
        break;
    }
    case TEvent::CellEndEdit: {
        const auto handler = [once](TVDTableItemInfo &, int32_t, int32_t, bool) { once(); };
        Outer(t).OnCellEndEdit = handler;
        t.Inner().OnCellEndEdit = handler;
        break;
    }
    case TEvent::StyleConversion:
    case TEvent::ParaStyleConversion: {
        TVDStyleConversionEvent handler = [once](TCustomViziVoduEdit *, int32_t, int32_t, bool,
                                                 int32_t &newStyleNo) {
            newStyleNo = 1;
            once();
        };
        (event == TEvent::StyleConversion ? e.OnStyleConversion : e.OnParaStyleConversion) =
            std::move(handler);
        break;
    }
    case TEvent::CurTextStyleChanged:
        e.OnCurTextStyleChanged = [once](ui::TComponent *) { once(); };
        break;
    case TEvent::CurParaStyleChanged:
        e.OnCurParaStyleChanged = [once](ui::TComponent *) { once(); };
        break;
    case TEvent::Changing:
        e.OnChanging = [once](TCustomViziVoduEdit *, bool &) { once(); };
        break;
    }
}

// Sets the application's handler of event, which runs once; an editor event also on the open
// cell editors, which took the main editor's handlers when they opened.
void Hook(TFixture &t, TEvent event, const std::function<void()> &once) {
    std::vector<TCustomViziVoduEdit *> editors{t.F.Editor};
    for (TVDTableInplaceEdit *open = t.Editor(); open;) {
        editors.push_back(open);
        TVDTableItemInfo *inner = test::FirstTableIn(open->GetEditVDData());
        int32_t row = -1, col = -1;
        open = inner ? inner->GetEditedCell(row, col) : nullptr;
    }
    for (TCustomViziVoduEdit *e : editors) {
        HookOn(t, *e, event, once);
    }
}

struct TCase {
    size_t Operation;
    TEvent Event;
    size_t Handler;
    int32_t UndoLimit;
};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    for (size_t op = 0; op < Operations().size(); ++op) {
        for (TEvent event : Operations()[op].Events) {
            for (size_t h = 0; h < std::size(Handlers); ++h) {
                for (int32_t limit : {-1, 0}) {
                    cases.push_back({op, event, h, limit});
                }
            }
        }
    }
    return cases;
}

struct TOperationEvents : ::testing::TestWithParam<TCase> {};

} // namespace

TEST_P(TOperationEvents, AHandlerThatFreesTheTableOrClosesTheCellLeavesAWholeDocument) {
    const TCase &c = GetParam();
    const TOperation &op = Operations()[c.Operation];
    wbtest::TApplicationErrors errors;
    // Before the fixture: the fixture's end raises the events again.
    bool ran = false;
    TFixture t;
    t.F.Editor->SetUndoLimit(c.UndoLimit);
    // A conversion without a handler changes nothing.
    t.F.Editor->OnStyleConversion = t.F.Editor->OnParaStyleConversion =
        [](TCustomViziVoduEdit *, int32_t, int32_t, bool, int32_t &newStyleNo) { newStyleNo = 1; };
    op.Prepare(t);
    t.Settle();
    Hook(t, c.Event, [&ran, &t, &c] {
        if (!std::exchange(ran, true)) {
            Handlers[c.Handler].Run(t);
        }
    });
    EXPECT_NO_THROW(op.Run(t));
    t.Settle();

    EXPECT_TRUE(ran) << "the operation raised no " << EventNames[int(c.Event)];
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(CheckViewerConsistency(*t.F.Editor), "");
    EXPECT_EQ(t.ClosedEditorsLeft(*t.F.Editor), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TOperationEvents, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase> &info) {
                             const TCase &c = info.param;
                             return std::string(Operations()[c.Operation].Name) + "_" +
                                    EventNames[int(c.Event)] + "_" + Handlers[c.Handler].Name +
                                    (c.UndoLimit == 0 ? "_WithoutUndo" : "");
                         });
