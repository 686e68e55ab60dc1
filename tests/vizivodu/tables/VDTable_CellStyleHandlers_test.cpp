// Styles and lists applied to selected cells, which a hidden editor takes one by one, while an
// application's handler runs an operation of its own: one that opens the cell it is asked about
// and types there, or undoes the command's group (whose record the command went on filling), or
// presses Delete in a style conversion while a cell's items are out, or changes a cell from the
// change report. The document stays whole, its layout is a full formatting's, undoing everything
// gives the starting bytes back and redoing everything the bytes after.
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

using TFixture = test::TInplaceFixture;

struct TCommand {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &)> Run;
    // A style conversion, whose handler the command asks for every item.
    bool Converts;
};

const std::vector<TCommand> &Commands() {
    static const std::vector<TCommand> commands = {
        {"TextStyle", [](TCustomViziVoduEdit &e) { e.ApplyTextStyle(1); }, false},
        {"ParaStyle", [](TCustomViziVoduEdit &e) { e.ApplyParaStyle(1); }, false},
        {"StyleConversion", [](TCustomViziVoduEdit &e) { e.ApplyStyleConversion(1, true); }, true},
        {"ParaStyleConversion", [](TCustomViziVoduEdit &e) { e.ApplyParaStyleConversion(1, true); },
         true},
        {"ListStyle", [](TCustomViziVoduEdit &e) { e.ApplyListStyle(0, 0, 1, false, false); },
         false},
    };
    return commands;
}

enum class THandler {
    // OnCellEditing opens the cell it is asked about and types in it.
    OpensTheCellAndTypes,
    // OnCellEditing, asked about the second cell, undoes the main editor's last group.
    UndoesTheCommandsGroup,
    // The style conversion's handler presses Delete in the main editor.
    DeletesInAConversion,
    // OnChange sets a cell's best width (a table setter, with a layout of its own).
    SetsACellWidthOnChange,
};

const char *const HandlerNames[] = {"OpensTheCellAndTypes", "UndoesTheCommandsGroup",
                                    "DeletesInAConversion", "SetsACellWidthOnChange"};

struct TCase {
    size_t Command;
    THandler Handler;
    int32_t UndoLimit;
};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    for (size_t c = 0; c < Commands().size(); ++c) {
        for (THandler h : {THandler::OpensTheCellAndTypes, THandler::UndoesTheCommandsGroup,
                           THandler::DeletesInAConversion, THandler::SetsACellWidthOnChange}) {
            if (h == THandler::DeletesInAConversion && !Commands()[c].Converts) {
                continue;
            }
            for (int32_t limit : {-1, 0}) {
                if (limit == 0 && h == THandler::UndoesTheCommandsGroup) {
                    continue;
                }
                cases.push_back({c, h, limit});
            }
        }
    }
    return cases;
}

struct TCellStyleHandlers : ::testing::TestWithParam<TCase> {};

} // namespace

TEST_P(TCellStyleHandlers, UndoAndLayoutHoldTheHandlersOperation) {
    const TCase &c = GetParam();
    TFixture t;
    TCustomViziVoduEdit &main = *t.F.Editor;
    main.SetUndoLimit(c.UndoLimit);
    t.F.Style.GetParaStyles().Add().SetLeftIndent(30);
    TVDListInfo &list = t.F.Style.GetListStyles().Add();
    list.GetLevels().Add().SetListType(vdlstDecimal);
    main.OnStyleConversion = main.OnParaStyleConversion =
        [](TCustomViziVoduEdit *, int32_t, int32_t, bool, int32_t &newStyleNo) { newStyleNo = 1; };
    t.F.Editor->Format();
    t.Table->Select(0, 0, 1, 1);
    t.Settle();
    const std::string start = t.F.Written(false);

    bool ran = false;
    int asked = 0;
    switch (c.Handler) {
    case THandler::OpensTheCellAndTypes:
        t.Table->OnCellEditing = [&](TVDTableItemInfo &table, int32_t row, int32_t col, bool,
                                     bool &) {
            if (!std::exchange(ran, true)) {
                table.EditCell(row, col);
                if (TVDTableInplaceEdit *open = t.Editor()) {
                    open->InsertText(u"x");
                }
            }
        };
        break;
    case THandler::UndoesTheCommandsGroup:
        t.Table->OnCellEditing = [&](TVDTableItemInfo &, int32_t, int32_t, bool, bool &) {
            if (++asked == 2 && !std::exchange(ran, true)) {
                main.Undo();
            }
        };
        break;
    case THandler::DeletesInAConversion:
        main.OnStyleConversion = main.OnParaStyleConversion =
            [&](TCustomViziVoduEdit *, int32_t, int32_t, bool, int32_t &newStyleNo) {
                newStyleNo = 1;
                if (!std::exchange(ran, true)) {
                    main.KeyPressForTesting(ui::VK_DELETE, {});
                }
            };
        break;
    case THandler::SetsACellWidthOnChange:
        main.OnChange = [&](ui::TComponent *) {
            if (!std::exchange(ran, true)) {
                t.Table->SetCellBestWidth(150, 0, 0);
            }
        };
        break;
    }
    Commands()[c.Command].Run(main);
    t.Settle();
    main.OnChange = nullptr;
    t.Table->OnCellEditing = nullptr;

    ASSERT_TRUE(ran) << "the handler never ran";
    EXPECT_EQ(CheckViewerConsistency(main), "");
    EXPECT_EQ(t.Layout(), t.FullLayout());
    if (c.UndoLimit == 0) {
        return;
    }
    const std::string end = t.F.Written(false);
    t.UndoAll();
    EXPECT_EQ(t.F.Written(false), start) << "undoing everything";
    t.RedoAll();
    EXPECT_EQ(t.F.Written(false), end) << "redoing everything";
    EXPECT_EQ(CheckViewerConsistency(main), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, TCellStyleHandlers, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TCase> &info) {
                             const TCase &c = info.param;
                             return std::string(Commands()[c.Command].Name) + "_" +
                                    HandlerNames[int(c.Handler)] +
                                    (c.UndoLimit == 0 ? "_WithoutUndo" : "");
                         });
