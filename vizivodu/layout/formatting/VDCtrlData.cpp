// The control document: Tab navigation among focusable items and out of the control, the focus
// rectangle, buffered painting.
#include "vizivodu/layout/formatting/VDCtrlData.h"

#include "vizivodu/base/VDGrIn.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WinControl.h"

namespace vizivodu {

TVDControlData::TVDControlData() = default;

ui::TWinControl *TVDControlData::ParentWinControl() {
    return dynamic_cast<ui::TWinControl *>(GetParentControl());
}

// Only forgets the pair; the item is not told, and FocusedItemNo keeps its value. Callers that
// want the item to lose its focus call ClearFocus first.
void TVDControlData::ResetTopLevelFocus() {
    TopLevelFocusedItemNo = -1;
    TopLevelFocusedVDData = nullptr;
}

void TVDControlData::AdjustFocus(int32_t newFocusedItemNo, TCustomVDFormattedData *topLevelVDData,
                                 int32_t topLevelItemNo) {
    // The old item is told before the fields are overwritten. The range check is needed because
    // the stored number may outlive the item it pointed to.
    if (TopLevelFocusedVDData && TopLevelFocusedItemNo >= 0 &&
        TopLevelFocusedItemNo < TopLevelFocusedVDData->ItemCount()) {
        TopLevelFocusedVDData->GetItem(TopLevelFocusedItemNo)->ClearFocus();
    }
    TCustomVDFormattedData::AdjustFocus(newFocusedItemNo, topLevelVDData, topLevelItemNo);
    TopLevelFocusedItemNo = topLevelItemNo;
    TopLevelFocusedVDData = topLevelVDData;
}

// The pair is kept when there are no draw items; the count is taken before the base method runs.
void TVDControlData::ClearTemporal() {
    if (DrawItems.Count() > 0) {
        ResetTopLevelFocus();
    }
    TCustomVDFormattedData::ClearTemporal();
}

void TVDControlData::DeleteParas(int32_t firstItemNo, int32_t lastItemNo) {
    TCustomVDFormattedData::DeleteParas(firstItemNo, lastItemNo);
    // Item numbers shift on deletion: after item 2 goes, the former item 3 answers to 2, so a kept
    // number could name the wrong item.
    ResetTopLevelFocus();
}

void TVDControlData::Deselect(TCustomVDItemInfo *newPartiallySelected, bool makeEvent) {
    // Clearing the focus can lead back here; the flag stops the nested call. It covers only the
    // focus half, and the inherited deselection runs after the inner block has ended.
    if (State.Contains(vdstDeselecting)) {
        return;
    }
    {
        const rtl::TFlagScope deselecting(State, vdstDeselecting);
        ClearFocus();
        if (TopLevelFocusedItemNo != -1) {
            // Repaints so that the focus rectangle disappears; it has to be asked for before the
            // reset forgets that there was one.
            Invalidate();
        }
        ResetTopLevelFocus();
    }
    TCustomVDFormattedData::Deselect(newPartiallySelected, makeEvent);
}

// Called in pairs around a focus change, first with the old item and then with the new one.
// Outside a paint this invalidates both places.
void TVDControlData::DrawFocusedRect(gfx::TCanvas &canvas) {
    TCustomVDFormattedData *data = TopLevelFocusedVDData;
    if (TopLevelFocusedItemNo < 0 || !data || TopLevelFocusedItemNo >= data->ItemCount() ||
        !data->GetItem(TopLevelFocusedItemNo)->GetBoolValueEx(vdbpXORFocus, GetVDStyle())) {
        return;
    }
    const rtl::TPoint p1 = data->GetOriginEx();
    const rtl::TPoint p2 = GetOriginEx();
    canvas.GetFont().SetColor(gfx::clBlack);
    canvas.GetBrush().SetStyle(gfx::bsSolid);
    TVDGraphicInterface &gi = GetVDStyle()->GetGraphicInterface();
    // Outside a paint the window shows nothing drawn on its canvas: the rectangle's area is
    // repainted instead, and the paint draws the rectangle where the focus is then.
    ui::TControl *control = GetParentControl();
    const bool direct = !control || control->IsPainting();
    // An item can span several consecutive draw items, for example text wrapped over lines, and
    // each gets its own rectangle. An item without draw items has a negative DrawItemNo and the
    // loop does not start.
    for (int32_t d = data->GetItem(TopLevelFocusedItemNo)->DrawItemNo;
         d >= 0 && d < data->DrawItems.Count() &&
         data->DrawItems[d]->ItemNo == TopLevelFocusedItemNo;
         ++d) {
        const TVDDrawLineInfo &di = *data->DrawItems[d];
        // Goes from the item's document to this one, then subtracts the scroll. With origins 100
        // and 0, Left = 40 and a horizontal offset of 30, the rectangle starts at 109; a width of
        // 50 becomes 52, one pixel more on each side.
        const rtl::TRect r =
            rtl::Bounds(p1.X + di.Left - GetHOffs() - p2.X - 1,
                        p1.Y + di.Top - GetVOffs() - p2.Y - 1, di.Width + 2, di.Height + 2);
        if (direct) {
            gi.DrawFocusRect(canvas, r);
        } else {
            gi.InvalidateRect(*control, &r);
        }
    }
}

// The inherited handling may move the focus, so the rectangle is handled both before and after it.
void TVDControlData::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x, int32_t y) {
    gfx::TCanvas *canvas = GetCanvas();
    if (canvas) {
        DrawFocusedRect(*canvas);
    }
    TCustomVDFormattedData::MouseUp(button, shift, x, y);
    if (canvas) {
        DrawFocusedRect(*canvas);
    }
}

void TVDControlData::ExecuteFocused() {
    if (FocusedItemNo >= 0 && FocusedItemNo < ItemCount()) {
        GetItem(FocusedItemNo)->Execute(this);
    }
}

namespace {

// The form of the control; nullptr for none.
ui::TForm *FormOf(ui::TControl *control) {
    return control ? control->GetParentForm() : nullptr;
}

// Starts at the parent, so a control does not count as inside itself. A null container matches
// nothing.
bool IsInside(const ui::TControl *control, const ui::TControl *container) {
    for (const ui::TControl *c = control ? control->GetParent() : nullptr; c; c = c->GetParent()) {
        if (c == container) {
            return true;
        }
    }
    return false;
}

} // namespace

ui::TWinControl *GetNextTabStopControl(ui::TWinControl &container, ui::TWinControl *current,
                                       bool goForward) {
    // Controls inserted in current are skipped; otherwise leaving a document would step straight
    // back into one of its own controls.
    return container.FindNextControlWhere(current, goForward, [current](ui::TWinControl &c) {
        return !IsInside(&c, current) && c.CanFocus() && c.GetTabStop();
    });
}

// The focus arrives from an inserted control: navigation goes on from the control's item.
void TVDControlData::TakeFocusFromControl(ui::TWinControl *prevCtrl, gfx::TCanvas *canvas) {
    // The focused item is asked first and the whole document is searched only when it does not own
    // the control. If no item does, the focus state stays as it was.
    const bool focusedOwns = FocusedItemNo >= 0 && FocusedItemNo < ItemCount() &&
                             GetItem(FocusedItemNo)->OwnsControl(prevCtrl);
    const int32_t itemNo = focusedOwns ? FocusedItemNo : FindControlItemNo(prevCtrl);
    if (itemNo < 0) {
        return;
    }
    if (canvas) {
        DrawFocusedRect(*canvas);
    }
    if (TopLevelFocusedVDData) {
        TopLevelFocusedVDData->ClearFocus();
    }
    FocusedItemNo = itemNo;
    TCustomVDItemInfo *item = GetItem(itemNo);
    // The item works with the base document type, so a local carries the pointer and is converted
    // back only when the item reports success.
    TCustomVDData *top = TopLevelFocusedVDData;
    if (item->AdjustFocusToControl(prevCtrl, top, TopLevelFocusedItemNo)) {
        TopLevelFocusedVDData = dynamic_cast<TCustomVDFormattedData *>(top);
    }
    // When the item holds the control directly rather than in a nested document, this document and
    // this item are the top level.
    if (item->GetBoolValue(vdbpImmediateControlOwner)) {
        TopLevelFocusedVDData = this;
        TopLevelFocusedItemNo = itemNo;
    }
    if (canvas) {
        DrawFocusedRect(*canvas);
    }
}

void TVDControlData::DoTabNavigation(bool shift, ui::TWinControl *prevCtrl) {
    // The flag suppresses a single navigation and is used up by it.
    if (State.Contains(vdstDoNotTab)) {
        State.Exclude(vdstDoNotTab);
        return;
    }
    ui::TWinControl *parent = ParentWinControl();
    if (prevCtrl && FormOf(prevCtrl) != FormOf(parent)) {
        return;
    }
    const int32_t oldFocused = FocusedItemNo;
    // An item already has the focus and no control handed it over, so there is nothing to
    // navigate.
    if (oldFocused != -1 && !prevCtrl) {
        return;
    }
    gfx::TCanvas *canvas = GetCanvas();
    if (prevCtrl) {
        TakeFocusFromControl(prevCtrl, canvas);
    }
    if (canvas) {
        DrawFocusedRect(*canvas);
    }
    if (TopLevelFocusedVDData) {
        TopLevelFocusedVDData->ClearFocus();
    }
    // Searches on from the current item and takes the top-level pair along, which is used below to
    // focus the item found; the old rectangle and focus must be dealt with before this call.
    const int32_t next =
        GetNextFocusedItem(FocusedItemNo, !shift, TopLevelFocusedVDData, TopLevelFocusedItemNo);
    if (next == -1) {
        ResetTopLevelFocus();
    }
    // Nothing was focused and nothing can be, so the control itself takes the focus. When it had
    // the focus already, navigation goes on to the next control instead.
    if (prevCtrl != parent && next == -1 && FocusedItemNo == -1) {
        if (parent && parent->CanFocus()) {
            parent->SetFocus();
        }
        return;
    }
    FocusedItemNo = next;
    if (TopLevelFocusedItemNo != -1 && TopLevelFocusedVDData) {
        TopLevelFocusedVDData->GetItem(TopLevelFocusedItemNo)->Focusing();
    }
    if (canvas) {
        DrawFocusedRect(*canvas);
    }
    if (FocusedItemNo != -1) {
        ShowFocusedItem();
        return;
    }
    // Passes the item focused on entry, since FocusedItemNo is -1 by now; that value decides
    // whether wrapping is allowed.
    LeaveToNextControl(shift, oldFocused);
}

void TVDControlData::ShowFocusedItem() {
    TCustomVDFormattedData *top = TopLevelFocusedVDData;
    if (!top || TopLevelFocusedItemNo < 0 || TopLevelFocusedItemNo >= top->ItemCount()) {
        return;
    }
    const int32_t d = top->GetItem(TopLevelFocusedItemNo)->DrawItemNo;
    // Scrolls to the item's first draw item only; an item that has none is left alone.
    if (d >= 0 && d < top->DrawItems.Count()) {
        const TVDDrawLineInfo &di = *top->DrawItems[d];
        top->ShowRectangle(di.Left, di.Top, di.Width, di.Height);
    }
}

// No item is left in the direction: the next tab stop of the form takes the focus; with none,
// navigation wraps around to the first (last) item when an item had the focus.
void TVDControlData::LeaveToNextControl(bool shift, int32_t oldFocused) {
    ui::TWinControl *parent = ParentWinControl();
    if (!parent) {
        return;
    }
    ui::TWinControl *container = FormOf(parent);
    if (!container) {
        container = parent->GetParent();
    }
    ui::TWinControl *target =
        container ? GetNextTabStopControl(*container, parent, !shift) : nullptr;
    if (target) {
        target->SetFocus();
    } else if (oldFocused != -1) {
        // Happens at most once: FocusedItemNo is already -1, so the nested call starts from the
        // end of the document with oldFocused = -1 and cannot wrap again.
        DoTabNavigation(shift, parent);
    }
}

void TVDControlData::PaintBuffered() {
    // While formatting is suspended or under way the draw items may not match the content, so
    // nothing is painted.
    if (State.Contains(vdstSkipFormatting) ||
        GetAbsoluteRootData()->State.Contains(vdstFormattingPart)) {
        return;
    }
    gfx::TCanvas *canvas = GetCanvas();
    TVDStyle *style = GetVDStyle();
    if (!canvas) {
        return;
    }
    const rtl::TRect r = canvas->GetClipRect();
    if (r.IsEmpty()) {
        return;
    }
    // The focus rectangle and the drag caret are drawn on the canvas itself, not in the buffer, so
    // both are dealt with before the buffer is copied and drawn again after it.
    DrawFocusedRect(*canvas);
    RemoveDragDropCaret();
    rtl::UnicodeString error;
    gfx::TBitmap buffer(r.Width(), r.Height());
    try {
        if (style) {
            DrawBackground(buffer.GetCanvas(), r, style->GetGraphicInterface(), true, false);
            PaintTo(buffer.GetCanvas(), r, false, false, false, false, true, 0, 0, 0,
                    DrawItems.Count() - 1, nullptr, nullptr, false);
        }
    } catch (const rtl::Exception &e) {
        // A failed paint must not leave this method: whatever reached the buffer is still shown,
        // with the message written over it.
        error = e.Message();
    }
    canvas->Draw(r.Left, r.Top, buffer);
    if (!error.empty()) {
        canvas->GetFont().SetName(u"Arial");
        canvas->GetFont().SetSize(10);
        canvas->GetFont().SetColor(gfx::clRed);
        canvas->GetFont().SetStyle({});
        canvas->GetBrush().SetColor(gfx::clWhite);
        canvas->GetBrush().SetStyle(gfx::bsSolid);
        canvas->TextOut(0, 0, u"Error:" + error);
    }
    DrawDragDropCaret(*canvas, false);
    DrawFocusedRect(*canvas);
}

} // namespace vizivodu
