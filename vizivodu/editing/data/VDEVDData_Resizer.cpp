// The editable document's item resizer: made for the one selected resizable item, drawn while
// painting, fed with the mouse, and the undoable resize it ends with.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDEditorHooks.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/WinControl.h"

#include <algorithm>

namespace vizivodu {

void TVDEditVDData::CreateResizer() {
    // Without layout the selection's draw items may name items that are gone.
    if (State.Contains(vdstInvalidSelection) || State.Contains(vdstSkipFormatting)) {
        return;
    }
    DestroyResizer();
    if (!AllowChanging() || EditorOptions.Contains(vdoNoImageResize)) {
        return;
    }
    const int32_t itemNo = GetSingleSelectedItemNo();
    if (itemNo < 0) {
        return;
    }
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (item->IsText() || !item->GetBoolValue(vdbpResizable) || IsItemParaProtected(itemNo)) {
        return;
    }
    int32_t dNo = -1;
    Item2FirstDrawItem(itemNo, dNo);
    if (dNo < 0 || dNo >= DrawItems.Count()) {
        return;
    }
    FResizer = std::make_unique<TVDItemResizer>(DrawItems[dNo], item, dNo, item->GetBorderWidth(),
                                                item->GetBorderHeight(), IsVerticalText(), *this);
    if (item->GetBoolValue(vdbpResizeHandlesOutside)) {
        FResizer->SetPosition(vdhpOutside);
    }
}

void TVDEditVDData::DestroyResizer() {
    if (FResizer) {
        UnAssignXorDrawing(FResizer.get());
    }
    FResizer.reset();
}

void TVDEditVDData::UpdateResizer() {
    if (!FResizer) {
        return;
    }
    const int32_t dNo = FResizer->GetDrawItemNo();
    if (dNo < 0 || dNo >= DrawItems.Count() || DrawItems[dNo] != FResizer->GetDrawItem()) {
        CreateResizer();
    }
}

int32_t TVDEditVDData::GetSingleSelectedItemNo() {
    int32_t sNo = -1, sOffs = 0, eNo = -1, eOffs = 0;
    GetSelectionBounds(sNo, sOffs, eNo, eOffs, true);
    if (sNo < 0 || eNo < 0 || sNo >= ItemCount() || eNo >= ItemCount() ||
        (sNo == eNo && sOffs == eOffs)) {
        return -1;
    }
    if (sOffs >= GetOffsAfterItem(sNo) && sNo + 1 < ItemCount()) {
        ++sNo;
        sOffs = GetOffsBeforeItem(sNo);
    }
    if (eOffs <= GetOffsBeforeItem(eNo) && eNo > 0) {
        --eNo;
        eOffs = GetOffsAfterItem(eNo);
    }
    if (sNo != eNo) {
        return -1;
    }
    return sOffs <= GetOffsBeforeItem(sNo) && eOffs >= GetOffsAfterItem(sNo) ? sNo : -1;
}

bool TVDEditVDData::GetResizeHandleAtPoint(int32_t x, int32_t y, TVDResizeHandleIndex &index) {
    if (!FResizer) {
        return false;
    }
    x += GetHOffs();
    y += GetVOffs();
    RotateCoordsFromScreenToDoc(x, y, false, false);
    return FResizer->GetResizeHandleAt(x, y, index);
}

// The handles of a picture selected now stand for the caret, as while the caret is shown.
void TVDEditVDData::DoSelect() {
    TViziVoduVDData::DoSelect();
    CreateResizer();
    if (FResizer) {
        HideCaretRect();
    }
}

void TVDEditVDData::DrawResizer(gfx::TCanvas &canvas, int32_t xShift, int32_t yShift, int32_t first,
                                int32_t last, bool printMode, bool, bool) {
    // A formatting since the last look may have replaced the draw item the resizer holds.
    UpdateResizer();
    if (!FResizer || printMode || FResizer->GetDrawItemNo() < first ||
        FResizer->GetDrawItemNo() > last) {
        return;
    }
    ui::TControl *control = GetParentControl();
    auto *focusable = dynamic_cast<ui::TWinControl *>(control);
    TVDStyle *style = GetVDStyle();
    if ((focusable && focusable->Focused()) ||
        (style && style->GetInactiveSelColor() != gfx::clNone)) {
        FResizer->Draw(canvas, xShift, yShift);
    }
}

// ---- The mouse ----

void TVDEditVDData::MouseMove(ui::TShiftState shift, int32_t x, int32_t y) {
    UpdateResizer();
    if (FResizer && FResizer->GetDragging()) {
        int32_t dx = x + GetHOffs(), dy = y + GetVOffs();
        RotateCoordsFromScreenToDoc(dx, dy, false, false);
        ClearXorDrawing();
        FResizer->DragTo(shift, dx, dy);
        XorDrawing();
        return;
    }
    TVDResizeHandleIndex index{};
    if (GetResizeHandleAtPoint(x, y, index)) {
        SetCursor(FResizer->GetResizeHandleCursor(index));
        return;
    }
    TViziVoduVDData::MouseMove(shift, x, y);
}

void TVDEditVDData::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                              int32_t y) {
    // A click places the caret anew: vertical moves aim from there, not at an older column.
    if (button == ui::mbLeft || button == ui::mbRight) {
        ResetUpDownMovingX();
    }
    UpdateResizer();
    if (FResizer && button == ui::mbLeft) {
        int32_t dx = x + GetHOffs(), dy = y + GetVOffs();
        RotateCoordsFromScreenToDoc(dx, dy, false, false);
        if (FResizer->MouseDown(dx, dy)) {
            AssignXorDrawing(FResizer.get(), [this](TCustomVDData &, int32_t, int32_t) {
                if (gfx::TCanvas *canvas = GetCanvas(); canvas && FResizer) {
                    FResizer->XorDrawing(*canvas, GetHOffs(), GetVOffs());
                }
            });
            XorDrawing();
            SetCursor(ui::crCross);
            return;
        }
    }
    TViziVoduVDData::MouseDown(button, shift, x, y);
}

void TVDEditVDData::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) {
    if (!FResizer || (!FResizer->GetDragging() && !FResizer->GetDragCancelled())) {
        TViziVoduVDData::MouseUp(button, shift, x, y);
        CreateResizer();
        return;
    }
    UnAssignXorDrawing(FResizer.get());
    const bool dragged = FResizer->GetDragging();
    FResizer->MouseUp(x, y);
    if (dragged) {
        SetCursor(GetNormalCursor());
        // Resizing re-makes the resizer: its values are taken first.
        const int32_t itemNo = FResizer->GetItemNo();
        ResizeItem(itemNo, FResizer->GetWidth(), FResizer->GetHeight());
    }
}

// A click on a resizable, floating or click-selected item selects the whole item.
void TVDEditVDData::AdjustMouseUpSelection() {
    const int32_t d = FClickedDrawItemNo;
    if (d < 0 || d >= DrawItems.Count() || d != LastDIMovedAbove || SelectionExists(false, false)) {
        return;
    }
    const TCustomVDItemInfo &item = *GetItem(DrawItems[d]->ItemNo);
    if (item.IsText()) {
        return;
    }
    const bool resizable =
        item.GetBoolValue(vdbpResizable) && !EditorOptions.Contains(vdoNoImageResize);
    if (resizable || item.GetBoolValue(vdbpFloating) || item.GetBoolValue(vdbpClickSelect)) {
        FSelStartNo = FSelEndNo = d;
        FSelStartOffs = 0;
        FSelEndOffs = 1;
    }
}

bool TVDEditVDData::CancelResize() {
    if (TViziVoduVDData::CancelResize()) {
        return true;
    }
    if (!FResizer || !FResizer->GetDragging()) {
        return false;
    }
    UnAssignXorDrawing(FResizer.get());
    FResizer->CancelDrag();
    SetCursor(GetNormalCursor());
    return true;
}

// ---- The resize ----

void TVDEditVDData::ResizeItem(int32_t itemNo, int32_t width, int32_t height) {
    if (itemNo < 0 || itemNo >= ItemCount()) {
        return;
    }
    TCustomVDItemInfo *item = GetItem(itemNo);
    if (dynamic_cast<TVDRectItemInfo *>(item)) {
        width -= 2 * item->GetBorderWidth();
        height -= 2 * item->GetBorderHeight();
    }
    TVDEditorHooks *editor = GetEditorHooks();
    TVDStyle *style = GetVDStyle();
    // OnChanging's handler may clear the document or replace its items: the item is looked at
    // again after it.
    if (!editor || !style || !EditorAllowsChange(false) || GetItem(itemNo) != item) {
        return;
    }
    BeginUndoSequence(vdutResize, true);
    const bool control = dynamic_cast<TVDControlItemInfo *>(item) != nullptr;
    {
        SetUndoGroupMode(true);
        const rtl::TScopeExit groupEnd([this]() noexcept { SetUndoGroupMode(false); });
        if (control) {
            // A control has its size in pixels; formatting follows it.
            Do_Resize(itemNo, std::max(1, width), std::max(1, height), true);
        } else {
            // Only the item's paragraphs are laid out again, unless the document's width
            // changes; the picture stays selected.
            int32_t modifyData = 0;
            BeginItemModify(itemNo, modifyData);
            Do_ExtraIntProperty(itemNo, vdepImageHeight,
                                std::max<int32_t>(1, style->PixelsToUnits(std::max(1, height))));
            Do_ExtraIntProperty(itemNo, vdepImageWidth,
                                std::max<int32_t>(1, style->PixelsToUnits(std::max(1, width))));
            EndItemModifyBeforeReport(itemNo, modifyData);
        }
    }
    Change();
    Invalidate();
    editor->ItemResized(*this, itemNo, -1, -1);
}

} // namespace vizivodu
