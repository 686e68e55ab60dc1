// A cell open as the document is cleared or loaded over: the handlers that closing the cell
// raises (the cell's end, the caret moved, the selection, the change) delete a row of the table,
// which records an edit of items about to go, and opens the cell again; raised again, they
// undo. Nothing of that may be left to undo or redo over the new document, and no handler is
// run from the table's destructor, which nothing it raised could leave.
#include "tests/vizivodu/ApplicationErrors.h"
#include "tests/vizivodu/tables/InplaceFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/tables/VDTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>

using namespace vizivodu;

namespace {

using TClearingFixture = test::TInplaceFixture;

enum class TClearingEvent { CellEndEdit, CaretMove, Select, Change };

const char *const ClearingEventNames[] = {"CellEndEdit", "CaretMove", "Select", "Change"};

// The document's own bytes in the format the operation reads, taken before the cell opens.
struct TClearingCase {
    const char *Name;
    std::function<void(TViziVoduEdit &, TVDMemoryStream &)> Save;
    std::function<bool(TViziVoduEdit &, TVDMemoryStream &)> Run;
};

void WriteBytes(TVDMemoryStream &stream, const std::string &text) {
    stream.WriteBuffer(text.data(), int32_t(text.size()));
}

const TClearingCase ClearingCases[] = {
    {"Clear", nullptr,
     [](TViziVoduEdit &e, TVDMemoryStream &) {
         e.Clear();
         return true;
     }},
    {"LoadVDF", [](TViziVoduEdit &e, TVDMemoryStream &s) { e.SaveVDFToStream(s, false); },
     [](TViziVoduEdit &e, TVDMemoryStream &s) { return e.LoadVDFFromStream(s); }},
    {"LoadRTF", [](TViziVoduEdit &e, TVDMemoryStream &s) { e.SaveRTFToStream(s, false); },
     [](TViziVoduEdit &e, TVDMemoryStream &s) { return e.LoadRTFFromStream(s); }},
    {"LoadStreamRTF", [](TViziVoduEdit &e, TVDMemoryStream &s) { e.SaveRTFToStream(s, false); },
     [](TViziVoduEdit &e, TVDMemoryStream &s) {
         bool unicode = false;
         TVDLoadFormat loaded = vdlfVDF;
         return e.LoadFromStreamEx(s, vdynaAuto, {vdlfText, vdlfRTF, vdlfVDF}, true, unicode,
                                   loaded);
     }},
    {"LoadStreamVDF", [](TViziVoduEdit &e, TVDMemoryStream &s) { e.SaveVDFToStream(s, false); },
     [](TViziVoduEdit &e, TVDMemoryStream &s) {
         bool unicode = false;
         TVDLoadFormat loaded = vdlfRTF;
         return e.LoadFromStreamEx(s, vdynaAuto, {vdlfVDF}, false, unicode, loaded);
     }},
    {"LoadText", [](TViziVoduEdit &, TVDMemoryStream &s) { WriteBytes(s, "loaded\r\ntext"); },
     [](TViziVoduEdit &e, TVDMemoryStream &s) { return e.LoadTextFromStream(s, 0, 0, false, 0); }},
    {"LoadTextW",
     [](TViziVoduEdit &, TVDMemoryStream &s) { WriteBytes(s, std::string("\xFF\xFEl\0o\0", 6)); },
     [](TViziVoduEdit &e, TVDMemoryStream &s) { return e.LoadTextFromStreamW(s, 0, 0, false); }},
};

struct TClearedWithAHandler : ::testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

} // namespace

TEST_P(TClearedWithAHandler, LeavesNothingToUndoOfTheItemsGone) {
    const TClearingCase &op = ClearingCases[std::get<0>(GetParam())];
    const auto event = TClearingEvent(std::get<1>(GetParam()));
    wbtest::TApplicationErrors errors;
    TClearingFixture t(3, 3);
    TViziVoduEdit &e = *t.F.Editor;
    TVDMemoryStream stream;
    if (op.Save) {
        op.Save(e, stream);
        stream.SetPosition(0);
    }
    TVDTableItemInfo *table = t.Table;
    table->MergeCells(0, 0, 2, 2, true);
    table->EditCell(0, 0);
    t.Settle();
    ASSERT_NE(t.Editor(), nullptr);
    e.GetEditVDData().UndoList->Clear();

    int32_t runs = 0;
    const auto handler = [&] {
        if (++runs == 1) {
            // Still the document's table: the handler is raised before the items go.
            if (e.GetVDData().ItemCount() > 1 && e.GetVDData().GetItem(1) == table) {
                table->DeleteRows(0, 1, false);
            }
        } else if (runs < 4) {
            e.Undo();
        }
    };
    switch (event) {
    case TClearingEvent::CellEndEdit:
        table->OnCellEndEdit = [&](TVDTableItemInfo &, int32_t, int32_t, bool) { handler(); };
        break;
    case TClearingEvent::CaretMove:
        e.OnCaretMove = [&](ui::TComponent *) { handler(); };
        break;
    case TClearingEvent::Select:
        e.OnSelect = [&](ui::TComponent *) { handler(); };
        break;
    case TClearingEvent::Change:
        e.OnChange = [&](ui::TComponent *) { handler(); };
        break;
    }
    EXPECT_NO_THROW(EXPECT_TRUE(op.Run(e, stream)));
    t.Settle();
    e.OnCaretMove = e.OnSelect = e.OnChange = nullptr;
    const std::string loaded = t.F.Text();

    EXPECT_EQ(e.UndoAction(), vdutNone);
    EXPECT_EQ(e.RedoAction(), vdutNone);
    EXPECT_NO_THROW(t.UndoAll());
    EXPECT_NO_THROW(t.RedoAll());
    EXPECT_EQ(t.F.Text(), loaded);
    EXPECT_EQ(errors.Messages, "");
    EXPECT_EQ(CheckViewerConsistency(e), "");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, TClearedWithAHandler,
    ::testing::Combine(::testing::Range(0, int32_t(std::size(ClearingCases))),
                       ::testing::Range(0, int32_t(std::size(ClearingEventNames)))),
    [](const ::testing::TestParamInfo<std::tuple<int32_t, int32_t>> &info) {
        return std::string(ClearingCases[std::get<0>(info.param)].Name) + "_" +
               ClearingEventNames[std::get<1>(info.param)];
    });

// The editor freed with a cell open: its destructor clears the document, which closes the cell.
// A cell-end handler run there would meet a control half gone, and its error could not leave
// the destructor.
TEST(TClearedWithAHandler, AnEditorFreedWithACellOpenRaisesNoCellEnd) {
    TClearingFixture t;
    t.Table->EditCell(1, 1);
    t.Settle();
    ASSERT_NE(t.Editor(), nullptr);
    int32_t ends = 0;
    t.Table->OnCellEndEdit = [&](TVDTableItemInfo &, int32_t, int32_t, bool) {
        ++ends;
        throw std::runtime_error("cell end");
    };
    t.F.Editor->Free();
    t.F.Editor = nullptr;
    t.Settle();
    EXPECT_EQ(ends, 0);
}
