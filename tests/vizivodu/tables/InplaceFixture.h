// Test support for the in-place cell editor: an editor control holding "before", a table and
// "after", with the posted messages drained and the open cell's editor at hand.
#pragma once

#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

    // The main document's draw items and height.
    std::string MainLayout() {
        return DumpDrawItems(F.Doc()) + "height " + std::to_string(F.Doc().DocumentHeight);
    }
    // The main layout a full formatting of the saved document gives in another editor: what the
    // editor's own layout after an edit must equal.
    std::string SavedDocumentLayout() {
        rtl::TMemoryStream bytes;
        EXPECT_TRUE(F.Editor->SaveVDFToStream(bytes, false));
        bytes.SetPosition(0);
        TInplaceFixture full;
        full.F.Editor->Clear();
        EXPECT_TRUE(full.F.Editor->LoadVDFFromStream(bytes));
        full.F.Editor->Format();
        return full.MainLayout();
    }
    // The main layout and the table's rows and columns: what a reformatting of the part an edit
    // changed must leave as a full formatting does.
    std::string Layout() {
        const TVDTableItemFormattingInfo &fmt = Table->GetFormattingInfo();
        std::string rows, cols;
        for (int32_t r = 0; r < Table->GetRowCount(); ++r) {
            rows += ' ' + std::to_string(fmt.RowHeights.Get(r));
        }
        for (int32_t c = 0; c < fmt.ColWidths.GetCount(); ++c) {
            cols += ' ' + std::to_string(fmt.ColWidths.Get(c));
        }
        return MainLayout() + ", rows" + rows + ", columns" + cols;
    }
    std::string FullLayout() {
        F.Editor->Format();
        return Layout();
    }

    TEditorFixture F;
    TVDTableItemInfo *Table = nullptr;
};

// Insertions at the caret of an open cell that make the cell taller.
struct TGrowingInsertion {
    const char *Name;
    std::function<void(TCustomViziVoduEdit &)> Insert;
};
inline const std::vector<TGrowingInsertion> &GrowingInsertions() {
    static const std::vector<TGrowingInsertion> insertions = {
        {"PageBreak", [](TCustomViziVoduEdit &e) { e.InsertPageBreak(); }},
        {"Break", [](TCustomViziVoduEdit &e) { e.InsertBreak(4, vdbsLine, gfx::clNone); }},
        {"Picture",
         [](TCustomViziVoduEdit &e) {
             e.InsertPicture("p", std::make_unique<gfx::TBitmap>(20, 60), vdvaBaseline);
         }},
        {"Table",
         [](TCustomViziVoduEdit &e) {
             e.InsertItem(u"", TVDTableItemInfo::CreateEx(2, 2, &e.GetEditVDData()));
         }},
        {"Text", [](TCustomViziVoduEdit &e) { e.InsertText(u"one\r\ntwo\r\nthree"); }},
    };
    return insertions;
}

// "before", a 2 x 2 outer table whose cell (0, 0) holds "00" and an inner table (2 x 2 unless
// asked otherwise), "after".
struct TNestedCells : TInplaceFixture {
    // The inner table goes into the cell before the outer one goes into the document, which
    // tells them both that they are inserted.
    explicit TNestedCells(int32_t innerRows = 2, int32_t innerCols = 2) {
        F.Doc().Clear();
        F.Doc().AddNL(u"before", 0, 0);
        auto outer = TVDTableItemInfo::CreateEx(2, 2, &F.Doc());
        FillWithPositions(*outer);
        TVDTableCellData &cell = *outer->GetCells(0, 0);
        auto inner = TVDTableItemInfo::CreateEx(innerRows, innerCols, &cell);
        FillWithPositions(*inner);
        cell.AddItem(u"", std::move(inner));
        Table = outer.get();
        F.Doc().AddItem(u"", std::move(outer));
        F.Doc().AddNL(u"after", 0, 0);
        F.Editor->Format();
        F.Doc().UndoList->Clear();
    }
    // The outer cell (0, 0) opened and then the inner cell (row, col): its editor, nullptr when
    // it did not open.
    TVDTableInplaceEdit *OpenInner(int32_t row, int32_t col) {
        Table->EditCell(0, 0);
        Settle();
        Inner().EditCell(row, col);
        Settle();
        int32_t r = -1, c = -1;
        return Inner().GetEditedCell(r, c);
    }
    // The inner table, in the outer cell's items wherever they are now.
    TVDTableItemInfo &Inner() {
        TVDTableItemInfo *inner = FirstTableIn(*Table->GetCells(0, 0)->GetVDData());
        if (!inner) {
            throw std::logic_error("no inner table");
        }
        return *inner;
    }
};

} // namespace vizivodu::test
