// Saving while a cell editor is open, with an application's handler of the selection or caret
// events that clears the document: the writer lends the cell its items and takes them back
// without raising either event, so no handler changes the document in the middle of the save.
#include "tests/vizivodu/tables/InplaceEditing.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vizivodu;
using test::TInplaceEditing;

namespace {

using THandler = std::function<void(rtl::TComponent *)>;

// Where an application hangs its handler: the main editor's selection event, which the cell
// editor's selection reaches, or the cell editor's own caret event.
const struct {
    const char *Name;
    std::function<void(TInplaceEditing &, THandler)> Arm;
} Handlers[] = {
    {"MainOnSelect", [](TInplaceEditing &t, THandler h) { t.F.Editor->OnSelect = std::move(h); }},
    {"CellOnCaretMove",
     [](TInplaceEditing &t, THandler h) { t.Editor()->OnCaretMove = std::move(h); }},
};

} // namespace

TEST_F(TInplaceEditing, SaveFailedWhenAHandlerClearedTheDocumentWhileTheCellWasSaved) {
    for (const auto &c : Handlers) {
        SCOPED_TRACE(c.Name);
        SetUp();
        ClickCell(0, 1);
        ASSERT_EQ(Edited(), "01");
        Editor()->GetEditVDData().SetSelectionBounds(0, 2, 0, 3);
        int ran = 0;
        c.Arm(*this, [&](rtl::TComponent *) {
            ++ran;
            F.Editor->Clear();
            F.Editor->AddNL(u"", 0, 0);
            F.Editor->Format();
        });

        rtl::TMemoryStream stream;
        EXPECT_TRUE(F.Editor->SaveVDFToStream(stream, false));
        F.Editor->OnSelect = nullptr;
        if (ran != 0) {
            // The handler's clearing took the table with it.
            ADD_FAILURE() << "a handler ran during the save";
            continue;
        }
        ASSERT_EQ(Edited(), "01");
        Editor()->OnCaretMove = nullptr;
        int32_t startNo = -1, startOffs = -1, endNo = -1, endOffs = -1;
        Editor()->GetEditVDData().GetSelectionBounds(startNo, startOffs, endNo, endOffs, false);
        EXPECT_EQ(startNo, 0);
        EXPECT_EQ(startOffs, 2);
        EXPECT_EQ(endNo, 0);
        EXPECT_EQ(endOffs, 3);
        Table->CloseInplaceEditor(true);
        Settle();
    }
}
