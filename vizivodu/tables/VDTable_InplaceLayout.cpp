// The in-place cell editor's place and layout: the editor kept over its cell as the table is
// placed and formatted, and the table laid out again around the editor's content when that
// changes size.
#include "vizivodu/tables/VDTable.h"

#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTableInplaceEdit.h"
#include "vizivodu/tables/VDTable_p.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/WinControl.h"

#include <algorithm>
#include <memory>

namespace vizivodu {

void FormatKeepingSelection(TVDTableInplaceEdit &editor) {
    TVDEditVDData &doc = editor.GetEditVDData();
    int32_t startNo = -1, startOffs = 0, endNo = -1, endOffs = 0;
    doc.GetSelectionBounds(startNo, startOffs, endNo, endOffs, false);
    doc.TextWidth = -1;
    doc.DocumentWidth = -1;
    editor.Format();
    if (startNo >= 0 && endNo >= 0 && startNo < doc.ItemCount() && endNo < doc.ItemCount()) {
        // The bounds it had, given back after the layout: no selection of the user's, and a
        // handler of its event would run inside the layout of the document around (which a key
        // there left stale, a clear freed).
        TViziVoduVDData &root = doc.AbsoluteRootViewerData();
        const rtl::THeldEvent quiet(root.SelectEventsHeld, root.SelectEventDue);
        doc.SetSelectionBounds(startNo, startOffs, endNo, endOffs);
    }
}

rtl::TFlagScope<TVDStates, TVDState> QuietEditorLayout(TVDTableInplaceEdit &editor) {
    return rtl::TFlagScope(editor.GetEditVDData().GetAbsoluteRootData()->State,
                           vdstCreatingInplace);
}

void TVDTableItemInfo::SetInplaceBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    TVDTableInplaceEdit *editor = FInplaceEditor;
    TCustomVDFormattedData *main = Formatted(FRows->GetMainVDData());
    if (!editor || !main) {
        return;
    }
    TVDEditVDData &doc = editor->GetEditVDData();
    const auto quiet = QuietEditorLayout(*editor);
    const bool rotated = doc.GetRotation() != vdrotNone;
    // A window cannot be arbitrarily tall: the editor stops at 10000 pixels.
    if (!rotated) {
        editor->Cut = height > 10000;
        height = std::min(height, 10000);
    }
    rtl::TRect r = rtl::Bounds(left, top, width, height);
    main->RotateRectFromDocToScreen(r, vdtrbRoot);
    editor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    if (FState.Contains(vdtsFormatInplace)) {
        FormatKeepingSelection(*editor);
    }
    if (!rotated && doc.DocumentHeight > height) {
        editor->Cut = true;
    }
    FState.Exclude(vdtsFormatInplace);
}

void TVDTableItemInfo::AdjustInserted(int32_t x, int32_t y, bool, TCustomVDData *vdData) {
    TVDTableInplaceEdit *editor = FInplaceEditor;
    if (editor && editor->Cell() && !editor->IsDestroying()) {
        TVDTableCellData &cell = *editor->Cell();
        const auto quiet = QuietEditorLayout(*editor);
        const int32_t vOffs = cell.GetExtraVOffs();
        const bool reformat =
            FState.Contains(vdtsFormatInplace) || editor->GetWidth() != cell.GetBoxWidth();
        FState.Exclude(vdtsFormatInplace);
        SetInplaceBounds(x + cell.GetLeft(), y + cell.GetTop() + vOffs, cell.GetBoxWidth(),
                         cell.GetBoxHeight() - vOffs);
        if (reformat) {
            FormatKeepingSelection(*editor);
            if (editor->Transparent) {
                editor->Invalidate();
            }
        }
    }
    MyClientLeft = x;
    MyClientTop = y;
    // The cells' offsets follow the table's place: their controls move with it. Without child
    // controls nothing is to move (and nested tables are not walked again at every level).
    auto *control = dynamic_cast<ui::TWinControl *>(vdData ? vdData->GetParentControl() : nullptr);
    if (!control || control->GetControlCount() == 0) {
        return;
    }
    for (int32_t r = 0; r < GetRowCount(); ++r) {
        for (int32_t c = 0; c < GetColCount(); ++c) {
            if (TVDTableCellData *cell = GetCells(r, c)) {
                cell->AdjustChildrenCoords();
            }
        }
    }
}

// The editor's content changed size: the table is laid out again around it.
void TVDTableItemInfo::InplaceEditorChanged(bool clearRedo, bool report) {
    TVDTableInplaceEdit *editor = FInplaceEditor;
    TVDEditVDData *main = GetEditVDData();
    // Unreported, inside the table's own layout: the editor is fitted to the table there, not
    // the table to it.
    if (!report && (!editor || !main || FState.Contains(vdtsInplaceIsReformatting) ||
                    InplaceItemsLent() || GetMyItemNo() < 0)) {
        return;
    }
    // Laying the document out raises events whose handlers may free the table.
    const std::weak_ptr<const char> alive = FRows->LifeToken();
    if (!FState.Contains(vdtsInplaceIsReformatting) && editor && main && editor->resized()) {
        Fmt->FWidth = 0;
        FState.Include(vdtsInplaceIsReformatting);
        const rtl::TScopeExit reformatted([this, &alive]() noexcept {
            if (!alive.expired()) {
                FState.Exclude(vdtsInplaceIsReformatting);
            }
        });
        const rtl::TRect before = editor->GetBoundsRect();
        bool fullFormat = false;
        TVDEditVDData &doc = editor->GetEditVDData();
        if (gfx::TCanvas *canvas = doc.GetFormatCanvas()) {
            const int32_t w = doc.CalculateMinDocWidthPlus(0, nullptr, *canvas);
            if (w != FInplaceMinWidthPlus) {
                FInplaceMinWidthPlus = w;
                fullFormat = MinWidthCrossesDocWidth(
                    FMinWidthPlus, main->CalculateMinItemWidthPlusEx(GetMyItemNo()),
                    main->DocumentWidth);
            }
        }
        main->Reformat(fullFormat, false, true, GetMyItemNo(), false);
        if (alive.expired()) {
            return;
        }
        (void)editor->resized();
        if (editor->GetBoundsRect() != before) {
            main->Refresh();
        }
        if (alive.expired()) {
            return;
        }
    }
    if (report) {
        NotifyChangedEx(clearRedo);
        return;
    }
    // A call that reports no change laid the content out: the document is laid out as the
    // report does (NotifyChangedEx), and the tables around it as the report of the cell editor
    // it is in turn would, none of them reporting.
    if (GetEditVDData() != main || GetMyItemNo() < 0) {
        return;
    }
    main->Reformat(true, true, false, GetMyItemNo(), true);
    if (alive.expired()) {
        return;
    }
    auto *cellDoc = dynamic_cast<TVDTableInplaceVDData *>(main);
    TVDTableInplaceEdit *around = cellDoc ? EditorOf(*cellDoc) : nullptr;
    if (TVDTableItemInfo *table = around && !around->IsClosed() ? around->Table() : nullptr) {
        table->InplaceEditorChanged(false, false);
    }
}

void TVDTableItemInfo::UpdateInplacePaddings() {
    TVDTableInplaceEdit *editor = FInplaceEditor;
    TVDStyle *style = GetStyle();
    if (!editor || !style) {
        return;
    }
    editor->SetCellPaddings(style->GetAsPixels(FCellHPadding), style->GetAsPixels(FCellVPadding));
    FState.Include(vdtsFormatInplace);
}

void TVDTableItemInfo::UpdateInplaceVAlign() {
    if (TVDTableInplaceEdit *editor = FInplaceEditor) {
        editor->UpdateVerticalAlignment();
        FState.Include(vdtsFormatInplace);
    }
}

} // namespace vizivodu
