// The formatted document under the mouse: the draw item under it, mouse moves with hyperlink
// hover, cursors and hints, the extension of a mouse selection, the mouse leaving, the capture
// by an item, and the drag threshold of the selection.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/document/VDItem.h"
#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Mouse.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The index is not checked here, so dItemNo must be a valid draw item; UpdateHoveredJump tests the
// range before it calls.
bool IsJumpItem(TCustomVDFormattedData &data, int32_t dItemNo) {
    return data.GetItem(data.DrawItems[dItemNo]->ItemNo)
        ->GetBoolValueEx(vdbpJump, data.GetVDStyle());
}

} // namespace

// Expects x and y with the scroll offsets already added, as MouseMove passes them. y does not take
// part in the comparison, but the rotation needs both coordinates.
bool TCustomVDFormattedData::IsAboveLineSelectMargin(int32_t x, int32_t y) {
    RotateCoordsFromScreenToDoc(x, y, false, false);
    return x < GetLeftMargin();
}

// Takes client coordinates and adds the scroll offsets itself. During a capture LastDIMovedAbove
// stays as it is, so moves keep going to the captured item even when the mouse is outside it.
void TCustomVDFormattedData::UpdateDrawItemUnderMouse(int32_t x, int32_t y) {
    if (FCaptureMouseItem) {
        return;
    }
    x += GetHOffs();
    y += GetVOffs();
    RotateCoordsFromScreenToDoc(x, y, false, false);
    const int32_t last = LastDIMovedAbove;
    // Most moves stay within one draw item, so the previous one is tested before the full search.
    // The range check is needed because the stored index may be out of date once the draw items
    // have changed. A miss here only costs the search below.
    if (last >= 0 && last < DrawItems.Count()) {
        const TVDDrawLineInfo &d = *DrawItems[last];
        const int32_t top = GetTransformedDItemTop(last) - d.GetExtraSpaceAbove();
        if (x >= d.Left && x < d.Left + d.Width && y >= top && y < top + d.Height) {
            return;
        }
    }
    LastDIMovedAbove = FindDrawItemAt(x, y);
}

// ---- Mouse moves ----

namespace {

// A negative itemNo sets an empty hint. With the option off, the control's hint is left untouched.
void ShowItemHint(TCustomVDFormattedData &data, int32_t itemNo) {
    if (!data.GetOptions().Contains(vdoShowItemHints)) {
        return;
    }
    rtl::UnicodeString hint;
    if (itemNo >= 0) {
        hint = data.GetItemHint(data, itemNo, u"");
    }
    data.SetControlHint(hint);
}

// The item under the mouse reacts; true when a cursor was set.
bool ProcessItemUnderMouse(TCustomVDFormattedData &data, ui::TShiftState shift, int32_t x,
                           int32_t y, bool hover, bool jumpsJustBuilt) {
    // Must be read before UpdateDrawItemUnderMouse overwrites LastDIMovedAbove: UpdateHoveredJump
    // compares the old and new draw items to find what the mouse left.
    const int32_t old = data.LastDIMovedAbove;
    data.UpdateDrawItemUnderMouse(x, y);
    const int32_t dNo = data.LastDIMovedAbove;
    if (dNo < 0 || dNo >= data.DrawItems.Count()) {
        // Passing -1 lets the item just left get its MouseLeave and ends the hyperlink highlight.
        // During a capture hover is false and none of this happens.
        if (hover) {
            data.UpdateHoveredJump(-1, old, jumpsJustBuilt);
        }
        if (!data.State.Contains(vdstMakingSelection)) {
            ShowItemHint(data, -1);
        }
        return false;
    }
    const int32_t itemNo = data.DrawItems[dNo]->ItemNo;
    TCustomVDItemInfo *item = data.GetItem(itemNo);
    // Copies, because PointInDrawItem turns them into coordinates relative to the draw item, while
    // the drag test below still needs the client x and y.
    int32_t rx = x, ry = y;
    PointInDrawItem(data, dNo, rx, ry);
    ShowItemHint(data, itemNo);
    // UpdateHoveredJump has already set the hyperlink cursor when it returns true, so the item
    // still gets its move but its answer is ignored.
    if (hover && data.UpdateHoveredJump(dNo, old, jumpsJustBuilt)) {
        item->MouseMove(shift, rx, ry, itemNo, &data);
        return true;
    }
    if (item->MouseMove(shift, rx, ry, itemNo, &data)) {
        return true;
    }
    // Over the selected part of a document that can be dragged, the arrow takes precedence over
    // the item's own cursor. With Shift held this is skipped and the item's cursor is used.
    if (!shift.Contains(ui::ssShift) && data.CanStartDrag()) {
        int32_t no = -1, offs = -1;
        data.FindDrawItemForSel(x + data.GetHOffs(), y + data.GetVOffs(), no, offs, true, false,
                                false, false);
        if (no >= 0 && data.DItem_InsideSelection(no, offs, true)) {
            data.SetCursor(ui::crArrow);
            return true;
        }
    }
    // -1 means that no cursor was chosen; the caller then sets the normal one.
    ui::TCursor cursor = -1;
    data.DoGetItemCursor(&data, itemNo, cursor);
    if (cursor != -1) {
        data.SetCursor(cursor);
        return true;
    }
    return false;
}

} // namespace

// Handles one move in a fixed order: capture first, then a pending drag, then the selection, and
// last the hover and cursor. The "jumps just built" flag lives in the absolute root and is cleared
// as it is read, so exactly one move sees it, even one that returns early for lack of a style.
void TCustomVDFormattedData::MouseMove(ui::TShiftState shift, int32_t x, int32_t y) {
    TCustomVDFormattedData *absRoot = AbsRootOf(*this);
    const bool jumpsJustBuilt = absRoot->State.Contains(vdstJumpsJustBuilt);
    absRoot->State.Exclude(vdstJumpsJustBuilt);
    TVDStyle *style = GetVDStyle();
    if (!style) {
        return;
    }
    if (State.Contains(vdstMakingSelection) && !shift.Contains(ui::ssLeft)) {
        // The release was lost: the selection ends where it is.
        State.Exclude(vdstMakingSelection);
        FSelectingInfo.reset();
    }
    // The XOR drawing is taken off before anything else can repaint and is drawn again at the new
    // position by XorDrawingEx at the end.
    ClearXorDrawing();
    // A captured item gets the move without hyperlink hover, and neither the drag test nor the
    // selection code runs.
    if (FCaptureMouseItem) {
        if (!ProcessItemUnderMouse(*this, shift, x, y, false, jumpsJustBuilt)) {
            SetCursor(GetNormalCursor());
        }
        XorDrawingEx(x, y);
        return;
    }
    // Until the threshold is passed, the move falls through and is handled like an ordinary one.
    if (absRoot->State.Contains(vdstStartingDragDrop)) {
        int32_t dx = x + GetHOffs(), dy = y + GetVOffs();
        RotateCoordsFromScreenToDoc(dx, dy, false, false);
        if (DragThresholdExceeded(dx, dy)) {
            // The gesture is a drag from here on: the moves and the release that come before its
            // message runs start no second drag (each ran a drop of its own) and click nowhere.
            absRoot->State.Exclude(vdstStartingDragDrop);
            if (ui::TControl *control = absRoot->GetParentControl()) {
                ui::PostMessage(control, ui::WM_USER + 16);
            }
            return;
        }
    }
    ExtendMouseSelection(x, y);
    const bool making = State.Contains(vdstMakingSelection);
    // A line select cursor of -1 turns the margin behaviour off. The offsets are added here
    // because IsAboveLineSelectMargin does not add them.
    if (style->GetLineSelectCursor() != -1 && !making && GetBiDiMode() != vdbdRightToLeft &&
        IsAboveLineSelectMargin(x + GetHOffs(), y + GetVOffs()) &&
        GetOptions().Contains(vdoAllowSelection)) {
        ShowItemHint(*this, -1);
        SetCursor(style->GetLineSelectCursor());
    } else if (!ProcessItemUnderMouse(*this, shift, x, y, true, jumpsJustBuilt)) {
        SetCursor(GetNormalCursor());
    }
    XorDrawingEx(x, y);
}

// Does nothing unless a mouse selection is in progress, so MouseMove can call it on each move.
void TCustomVDFormattedData::ExtendMouseSelection(int32_t x, int32_t y) {
    if (!State.Contains(vdstMakingSelection)) {
        return;
    }
    // Keeps a mouse outside the window within the view: with a width of 400, x = -15 becomes 0 and
    // x = 430 becomes 400. This must come before the scroll offsets are added, since the limits
    // are in client coordinates.
    if (!GetFlags().Contains(vdflMouseXYAlwaysCorrect)) {
        x = std::clamp(x, 0, GetWidth());
        y = std::clamp(y, 0, GetHeight());
    }
    x += GetHOffs();
    y += GetVOffs();
    // The ends before the change, from which InvalidateSelectionChange works out what to repaint.
    const int32_t oldStart = FSelStartNo, oldEnd = FSelEndNo;
    const bool lineSelection = State.Contains(vdstLineSelection);
    bool changed = false;
    if (lineSelection) {
        changed = LineSelectTo(x, y);
        ExpandSelectionToLines(false);
    } else {
        changed = SelectTo(x, y);
    }
    if (!changed) {
        return;
    }
    DoOnSelection(!lineSelection);
    InvalidateSelectionChange(oldStart, oldEnd);
}

void TCustomVDFormattedData::InvalidateSelectionChange(int32_t oldStartNo, int32_t oldEndNo) {
    // Only the draw items between the old and the new ends changed their look, unless the anchor
    // moved (word and paragraph modes move it within a few draw items).
    const int32_t count = DrawItems.Count();
    int32_t first = std::min({oldEndNo, FSelEndNo, oldStartNo, FSelStartNo});
    int32_t last = std::max({oldEndNo, FSelEndNo, oldStartNo, FSelStartNo});
    // With the anchor unchanged, only the stretch the moving end passed over is needed: start 5
    // and end going from 9 to 12 gives 9 to 12. If the start also went from 5 to 3, the range is 3
    // to 12.
    if (oldStartNo == FSelStartNo) {
        first = std::min(oldEndNo, FSelEndNo);
        last = std::max(oldEndNo, FSelEndNo);
    }
    // Clamping also covers an end of -1. With no draw items last becomes -1, so first > last and
    // everything is repainted.
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last || IsRotationUsed() || IsLineOrderReversed()) {
        Invalidate();
        return;
    }
    ResetSubCoords();
    // Draw items out of the view are not repainted: the range is clipped to the visible rows.
    const int32_t vTop = GetVOffs(), vBottom = GetVOffs() + GetHeight();
    // Starting values of an empty band: if no draw item in the range is visible, top stays above
    // bottom and nothing is invalidated.
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (int32_t i = first; i <= last; ++i) {
        const TVDDrawLineInfo &d = *DrawItems[i];
        // Relies on draw items being ordered from top to bottom.
        if (d.Top > vBottom) {
            break;
        }
        // Skips ahead to the first visible rows instead of walking a long selection. The -1 makes
        // up for the loop's ++i: if GetDrawItemNo returns 200, i becomes 199 and the loop goes on
        // at 200. The max keeps i from going backwards, which could loop forever.
        if (d.Top + d.Height < vTop) {
            i = std::max(i, GetDrawItemNo(vTop, 1) - 1);
            continue;
        }
        top = std::min(top, d.Top - d.GetExtraSpaceAbove());
        bottom = std::max(bottom, d.Top + d.Height);
    }
    if (top <= bottom) {
        // Back to client coordinates over the full width: a band from 480 to 520 with a vertical
        // offset of 400 repaints rows 80 to 120.
        InvalidateRect(rtl::Rect(0, top - GetVOffs(), GetWidth(), bottom - GetVOffs()), false);
    }
}

// ---- Hover ----

bool TCustomVDFormattedData::UpdateHoveredJump(int32_t newDrawItemNo, int32_t oldDrawItemNo,
                                               bool jumpsJustBuilt) {
    if (!AbsRootOf(*this)->GetFlags().Contains(vdflUseJumps)) {
        return false;
    }
    const int32_t count = DrawItems.Count();
    const bool newValid = newDrawItemNo >= 0 && newDrawItemNo < count;
    const bool newJump = newValid && IsJumpItem(*this, newDrawItemNo);
    // Done before the "same draw item" return below, because the cursor is chosen anew on each
    // move. Text takes it from its text style, other items supply their own.
    if (newJump) {
        TCustomVDItemInfo *item = GetItem(DrawItems[newDrawItemNo]->ItemNo);
        TVDStyle *style = GetVDStyle();
        SetCursor(item->IsText()
                      ? style->GetTextStyles().GetItem(GetActualStyle(*item)).GetJumpCursor()
                      : item->GetHypertextCursor(style));
    }
    // Freshly built jumps force the full path even if the mouse is still over the same draw item,
    // so that the highlight is set up again.
    if (newDrawItemNo == oldDrawItemNo && !jumpsJustBuilt) {
        return newJump;
    }
    const int32_t newItemNo = newValid ? DrawItems[newDrawItemNo]->ItemNo : -1;
    // One item can span several draw items, such as wrapped text; moving between them is not
    // leaving the item. The old index is checked against the current count before use.
    if (oldDrawItemNo >= 0 && oldDrawItemNo < count &&
        DrawItems[oldDrawItemNo]->ItemNo != newItemNo) {
        const int32_t oldItemNo = DrawItems[oldDrawItemNo]->ItemNo;
        GetItem(oldItemNo)->MouseLeave(this, oldItemNo);
    }
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetRootData());
    if (newJump) {
        (root ? root : this)->DoVDMouseMove(JumpPointId(FFirstJumpNo, GetItem(newItemNo)->JumpID));
    } else if (LastJumpDIMovedAboveFirst >= 0) {
        (root ? root : this)->DoVDMouseMove(-1);
    }
    // Called twice on purpose: first for the old highlight, then, once the range fields have
    // changed, for the new one. Without the first call the old hyperlink would keep its hover
    // look.
    InvalidateHighlightedJump();
    LastJumpDIMovedAboveFirst = newJump ? newDrawItemNo : -1;
    ExtendJumpRangeByTag();
    State.Include(vdstDrawHover);
    InvalidateHighlightedJump();
    return newJump;
}

// A captured item gets no MouseLeave and LastDIMovedAbove is kept, so its capture goes on outside
// the control. The highlight is invalidated before ClearJumps, while the jump state is still the
// old one.
void TCustomVDFormattedData::MouseLeave() {
    if (!AbsRootOf(*this)->GetFlags().Contains(vdflUseJumps)) {
        return;
    }
    const int32_t count = DrawItems.Count();
    if (LastDIMovedAbove >= 0 && LastDIMovedAbove < count && !FCaptureMouseItem) {
        const int32_t itemNo = DrawItems[LastDIMovedAbove]->ItemNo;
        GetItem(itemNo)->MouseLeave(this, itemNo);
        LastDIMovedAbove = -1;
    }
    InvalidateHighlightedJump();
    ClearJumps(true);
}

// ---- Capture and cursors ----

void TCustomVDFormattedData::SetMouseCapture(TCustomVDItemInfo *item, int32_t &left, int32_t &top) {
    const int32_t count = DrawItems.Count();
    // The capturing item need not be the one last found under the mouse, so its draw item is
    // looked up. If it has none, left and top keep the caller's values.
    if (LastDIMovedAbove < 0 || LastDIMovedAbove >= count ||
        GetItem(DrawItems[LastDIMovedAbove]->ItemNo) != item) {
        const int32_t itemNo = GetItemNo(item);
        LastDIMovedAbove = itemNo >= 0 ? FindDrawItemByItem(itemNo) : -1;
    }
    if (LastDIMovedAbove >= 0) {
        left = DrawItems[LastDIMovedAbove]->Left;
        top = GetTransformedDItemTop(LastDIMovedAbove);
    }
    // From here on UpdateDrawItemUnderMouse leaves LastDIMovedAbove alone, so it must already
    // point to the item.
    FCaptureMouseItem = item;
}

// An item can release only its own capture; a call from another one changes nothing.
void TCustomVDFormattedData::ReleaseMouseCapture(TCustomVDItemInfo *item) {
    if (FCaptureMouseItem == item) {
        FCaptureMouseItem = nullptr;
    }
}

// Acts only when an item has the capture and an XOR drawing is active; false tells the caller that
// there was nothing to cancel.
bool TCustomVDFormattedData::CancelResize() {
    if (!FCaptureMouseItem || !FXORDrawing) {
        return false;
    }
    UnAssignXorDrawing(FXORDrawingOwner);
    FCaptureMouseItem = nullptr;
    SetCursor(GetNormalCursor());
    ui::Screen->SetCursor(ui::crDefault);
    return true;
}

// The control's own Cursor stays the normal cursor (GetNormalCursor answers it).
void TCustomVDFormattedData::SetCursor(ui::TCursor cursor) {
    if (ui::TControl *control = GetParentControl()) {
        ui::SetShownCursor(*control, cursor);
    }
}

gfx::TPoint TCustomVDFormattedData::ClientToScreen(gfx::TPoint p) {
    ui::TControl *control = GetParentControl();
    return control ? control->ClientToScreen(p) : p;
}

// Without a parent control the point comes back unchanged, as in ClientToScreen.
gfx::TPoint TCustomVDFormattedData::ScreenToClient(gfx::TPoint p) {
    ui::TControl *control = GetParentControl();
    return control ? control->ScreenToClient(p) : p;
}

// ---- Dragging the selection: the absolute root answers ----

bool TCustomVDFormattedData::CanStartDrag() {
    TCustomVDFormattedData *root = AbsRootOf(*this);
    return root != this && root->CanStartDrag();
}

// The click point is kept only in the absolute root, so that a drag begun in a nested document is
// measured in the same coordinates as the later moves.
void TCustomVDFormattedData::StoreClickPoint(int32_t x, int32_t y) {
    TCustomVDFormattedData *root = AbsRootOf(*this);
    RotateCoordsFromDocToScreen(x, y, vdtrbAbsRoot);
    if (root != this) {
        root->StoreClickPoint(x, y);
        return;
    }
    FClickPoint = {x, y};
}

// Converts to the absolute root's coordinates and compares there, where StoreClickPoint left the
// point. DragThresholdExceededAt expects converted coordinates.
bool TCustomVDFormattedData::DragThresholdExceeded(int32_t x, int32_t y) {
    TCustomVDFormattedData *root = AbsRootOf(*this);
    RotateCoordsFromDocToScreen(x, y, vdtrbAbsRoot);
    if (root != this) {
        return root->DragThresholdExceededAt(x, y);
    }
    return DragThresholdExceededAt(x, y);
}

// Half the system drag size, rounded up, in either direction: a size of 4 gives 2 and a size of 5
// gives 3. Reaching the distance on one axis is enough.
bool TCustomVDFormattedData::DragThresholdExceededAt(int32_t x, int32_t y) const {
    const int32_t dx = (ui::GetSystemMetrics(ui::SM_CXDRAG) + 1) / 2;
    const int32_t dy = (ui::GetSystemMetrics(ui::SM_CYDRAG) + 1) / 2;
    return std::abs(x - FClickPoint.X) >= dx || std::abs(y - FClickPoint.Y) >= dy;
}

bool TCustomVDFormattedData::IsDragging() {
    TCustomVDFormattedData *root = AbsRootOf(*this);
    return root != this && root->IsDragging();
}

// A drop into this very document deletes the moved selection itself and clears
// vdstCanDragDropDeleteSelection, so the source does not delete it again.
void TCustomVDFormattedData::DoDrag() {
    // Cleared in both places because the flag may be set here while MouseMove tests the one in the
    // absolute root.
    State.Exclude(vdstStartingDragDrop);
    AbsRootOf(*this)->State.Exclude(vdstStartingDragDrop);
    // Must be set before the drag loop runs, since a drop into this document clears it during the
    // loop.
    State.Include(vdstCanDragDropDeleteSelection);
    if (!GetDropSource()) {
        State.Exclude(vdstCanDragDropDeleteSelection);
        return;
    }
    const uint32_t effect = RunDragLoop(GetDragOKEffects());
    // The source deletes the selection only if the drop ended as a move and the flag survived the
    // loop; a copy or a cancelled drag passes false.
    ReleaseDropSource(effect == ui::DROPEFFECT_MOVE &&
                      State.Contains(vdstCanDragDropDeleteSelection));
    State.Exclude(vdstCanDragDropDeleteSelection);
}

} // namespace vizivodu
