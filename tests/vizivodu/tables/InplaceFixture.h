// Test support for the in-place cell editor: an editor control holding "before", a table and
// "after", with the posted messages drained and the open cell's editor at hand.
#pragma once

#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Application.h"

namespace vizivodu::test {

// "before", a rows x cols table filled with positions, and "after" in an editor control.
struct TInplaceFixture {
    explicit TInplaceFixture(int32_t rows = 2, int32_t cols = 2) { Reset(rows, cols); }
    // The document made anew, with nothing to undo.
    void Reset(int32_t rows = 2, int32_t cols = 2) {
        F.Doc().Clear();
        AddTableBetweenParagraphs(F.Doc(), rows, cols);
        Table = static_cast<TVDTableItemInfo *>(F.Doc().GetItem(1));
        F.Editor->Format();
        F.Doc().UndoList->Clear();
    }
    // The editor open on a cell of the table, nullptr when none.
    TVDTableInplaceEdit *Editor() {
        int32_t row = -1, col = -1;
        return Table->GetEditedCell(row, col);
    }
    static void Settle() {
        while (ui::ProcessPostedMessagesForTesting() > 0) {
        }
    }
    void UndoAll() {
        while (F.Editor->UndoAction() != vdutNone) {
            F.Editor->Undo();
            Settle();
        }
    }
    void RedoAll() {
        while (F.Editor->RedoAction() != vdutNone) {
            F.Editor->Redo();
            Settle();
        }
    }
    // The table with 3 pixels around it, as the main control shows it with its children.
    gfx::TBitmap TableShot() {
        gfx::TBitmap all(F.Editor->GetWidth(), F.Editor->GetHeight());
        F.Editor->PaintTo_(all.GetCanvas(), 0, 0);
        int32_t left = 0, top = 0;
        F.Doc().GetItemClientCoords(1, left, top);
        const TVDTableItemFormattingInfo &fmt = Table->GetFormattingInfo();
        const rtl::TRect area = rtl::Bounds(left - 3, top - 3, fmt.FWidth + 6, fmt.FHeight + 6);
        gfx::TBitmap part(area.Width(), area.Height());
        part.GetCanvas().CopyRect(rtl::Rect(0, 0, area.Width(), area.Height()), all.GetCanvas(),
                                  area);
        return part;
    }

    // The closed cell editors left in control and in the editors inside it: each is freed once
    // the message loop ran.
    static int32_t ClosedEditorsLeft(ui::TWinControl &control) {
        int32_t count = 0;
        for (int32_t i = 0; i < control.GetControlCount(); ++i) {
            if (auto *e = dynamic_cast<TVDTableInplaceEdit *>(control.GetControl(i))) {
                count += (e->IsClosed() ? 1 : 0) + ClosedEditorsLeft(*e);
            }
        }
        return count;
    }

    TEditorFixture F;
    TVDTableItemInfo *Table = nullptr;
};

} // namespace vizivodu::test
