// The formatted document's mouse buttons: press and release with selection by the mouse, the
// events of the control, hyperlink jumps, the caret moved to the mouse, double and triple
// clicks.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/document/VDItem.h"
#include "vizivodu/document/VDJumpPoints.h"
#include "vizivodu/layout/formatting/CVDFData_p.h"
#include "vizivodu/layout/formatting/VDCtrlData.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Control.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinControl.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The result is usable without a null test: a root that is not a formatted document is replaced by
// the document itself.
TCustomVDFormattedData *RootOf(TCustomVDFormattedData &data) {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(data.GetRootData());
    return root ? root : &data;
}

// Does nothing when the parent is no windowed control or cannot take the focus now. Focus handlers
// may run inside the call, so item numbers read before it need checking afterwards, as PressItem
// does.
void FocusParent(TCustomVDFormattedData &data) {
    if (auto *control = dynamic_cast<ui::TWinControl *>(data.GetParentControl())) {
        if (control->CanFocus()) {
            control->SetFocus();
        }
    }
}

// A document forwards only to another one: a root that does not raise an event itself ends the
// chain instead of asking itself again.
TCustomVDFormattedData *Other(TCustomVDFormattedData *root, TCustomVDFormattedData *self) {
    return root != self ? root : nullptr;
}

// Guards an index before DrawItems is read with it: it turns away -1 as well as a number left over
// from a layout that had more draw items.
bool ValidDrawItem(TCustomVDFormattedData &data, int32_t dItemNo) {
    return dItemNo >= 0 && dItemNo < data.DrawItems.Count();
}

// The press on the item that draw item LastDIMovedAbove shows, itemNo. False when the events it
// raised changed the document so that the draw item under the mouse no longer shows the item.
bool PressItem(TCustomVDFormattedData &data, ui::TMouseButton button, ui::TShiftState shift,
               int32_t x, int32_t y, int32_t itemNo) {
    const bool dbl = shift.Contains(ui::ssDouble);
    TCustomVDItemInfo *item = data.GetItem(itemNo);
    // A press on the partially selected item or on the chosen item keeps that state, so the item
    // can go on with it. A press on another item ends it before that item gets the press.
    if (item != data.FPartialSelectedItem && item != data.GetChosenItem()) {
        data.DeselectPartiallySelectedItem(nullptr);
        if (!dbl) {
            FocusParent(data);
        }
    }
    if (ui::TWinControl *editor = data.GetInplaceEditor();
        editor && !item->OwnsInplaceEditor(editor)) {
        data.DestroyInplace();
        if (!dbl) {
            FocusParent(data);
        }
    }
    // Handlers of the deselection and of the focus may have edited the document (typing lays it
    // out again).
    const int32_t d = data.LastDIMovedAbove;
    // The order of the tests matters: each index is checked before it is used. The old pointer is
    // compared but not followed, because a handler may have deleted its item; the comparison also
    // catches a different item that took the same number.
    if (!ValidDrawItem(data, d) || data.DrawItems[d]->ItemNo != itemNo ||
        itemNo >= data.ItemCount() || data.GetItem(itemNo) != item) {
        return false;
    }
    // PointInDrawItem rewrites these copies for the draw item, while the caller's x and y stay as
    // they came for the later events.
    int32_t rx = x, ry = y;
    PointInDrawItem(data, d, rx, ry);
    item->MouseDown(button, shift, rx, ry, itemNo, &data);
    return true;
}

} // namespace

// ---- Events that the root or the absolute root raises ----

void TCustomVDFormattedData::DoSelect() {
    if (TCustomVDFormattedData *root = Other(AbsRootOf(*this), this)) {
        root->DoSelect();
    }
}

void TCustomVDFormattedData::DoDrawHyperlink(TCustomVDData *vdData, int32_t itemNo,
                                             const rtl::TRect &r) {
    if (TCustomVDFormattedData *root = Other(AbsRootOf(*this), this)) {
        root->DoDrawHyperlink(vdData, itemNo, r);
    }
}

// The two copy events go through RootOf, unlike the other events of this section, which go to the
// absolute root. When the chain ends here the answer is false, so the event counts as unassigned.
bool TCustomVDFormattedData::IsAssignedCopy() {
    if (TCustomVDFormattedData *root = Other(RootOf(*this), this)) {
        return root->IsAssignedCopy();
    }
    return false;
}

void TCustomVDFormattedData::DoCopy() {
    if (TCustomVDFormattedData *root = Other(RootOf(*this), this)) {
        root->DoCopy();
    }
}

bool TCustomVDFormattedData::IsAssignedVDRightClick() {
    if (TCustomVDFormattedData *root = Other(AbsRootOf(*this), this)) {
        return root->IsAssignedVDRightClick();
    }
    return false;
}

bool TCustomVDFormattedData::IsAssignedVDDblClick() {
    if (TCustomVDFormattedData *root = Other(AbsRootOf(*this), this)) {
        return root->IsAssignedVDDblClick();
    }
    return false;
}

void TCustomVDFormattedData::DoVDRightClick(const TVDRawByteString &clickedWord, int32_t styleNo,
                                            int32_t x, int32_t y) {
    if (TCustomVDFormattedData *root = Other(AbsRootOf(*this), this)) {
        root->DoVDRightClick(clickedWord, styleNo, x, y);
    }
}

void TCustomVDFormattedData::DoVDDblClick(const TVDRawByteString &clickedWord, int32_t styleNo) {
    if (TCustomVDFormattedData *root = Other(AbsRootOf(*this), this)) {
        root->DoVDDblClick(clickedWord, styleNo);
    }
}

void TCustomVDFormattedData::DoGetItemCursor(TCustomVDData *vdData, int32_t itemNo,
                                             ui::TCursor &cursor) {
    if (TCustomVDFormattedData *root = Other(AbsRootOf(*this), this)) {
        root->DoGetItemCursor(vdData, itemNo, cursor);
    }
}

void TCustomVDFormattedData::CreateSelectionHandlesAfterTap() {
    if (TCustomVDFormattedData *root = Other(AbsRootOf(*this), this)) {
        root->CreateSelectionHandlesAfterTap();
    }
}

// ---- Press ----

void TCustomVDFormattedData::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                       int32_t y) {
    CheckCurrentItemSpelling();
    // LastDIMovedAbove has to be brought up to date first: the rest of the press, PressItem
    // included, takes the pressed draw item from it.
    UpdateDrawItemUnderMouse(x, y);
    FClickedDrawItemNo = LastDIMovedAbove;
    const bool dbl = shift.Contains(ui::ssDouble);
    int32_t clickedItemNo = -1;
    // A press that hits no draw item still closes an open inplace editor. The item number stays -1
    // and goes to the mouse event like that.
    if (!ValidDrawItem(*this, LastDIMovedAbove)) {
        DestroyInplace();
        if (!dbl) {
            FocusParent(*this);
        }
    } else {
        clickedItemNo = DrawItems[LastDIMovedAbove]->ItemNo;
        // After a failed press the item number can no longer be trusted, so neither the mouse
        // event nor a selection follows.
        if (!PressItem(*this, button, shift, x, y, clickedItemNo)) {
            FClickedDrawItemNo = -1;
            return;
        }
    }
    // Raised after the item has had the press, so an editor opened by that press already
    // suppresses the event here.
    if (!GetInplaceEditor() && IsAssignedVDMouseDown()) {
        DoVDMouseDown(button, shift, clickedItemNo, x, y);
    }
    // Remembers a pressed hyperlink so that MouseUpEvents can jump if the release comes on the
    // same draw item. The range test stands before GetItem because the item number is -1 when
    // nothing was hit.
    LastJumpDIDowned = AbsRootOf(*this)->GetFlags().Contains(vdflUseJumps) &&
                               ValidDrawItem(*this, LastDIMovedAbove) &&
                               GetItem(clickedItemNo)->GetBoolValueEx(vdbpJump, GetVDStyle())
                           ? LastDIMovedAbove
                           : -1;
    // An item that took the mouse or opened an editor handles the drag itself. The selection here
    // collapses behind the pressed draw item: for draw item 4 both ends become 4 with offset 1,
    // and no mouse selection starts.
    if (FCaptureMouseItem || GetInplaceEditor()) {
        if (ValidDrawItem(*this, LastDIMovedAbove)) {
            FSelStartNo = FSelEndNo = LastDIMovedAbove;
            FSelStartOffs = FSelEndOffs = 1;
            DoOnSelection(true);
        }
        return;
    }
    // A double click selects through DblClickAt instead, and a pending drag, perhaps begun by an
    // inner document, must keep the selection it is about to move.
    if (button != ui::mbLeft || dbl || AbsRootOf(*this)->State.Contains(vdstStartingDragDrop)) {
        return;
    }
    MouseDownLeft(shift, x, y);
}

void TCustomVDFormattedData::MouseDownLeft(ui::TShiftState shift, int32_t x, int32_t y) {
    const TVDOptions options = GetOptions();
    // The event is raised even where selection is not allowed. If double clicks do not select
    // words, DblClickAt returns early under this option, so the same event is not raised again
    // there.
    if (options.Contains(vdoSingleClick) && IsAssignedVDDblClick()) {
        TVDRawByteString word;
        int32_t styleNo = 0, itemNo = -1, offs = 0;
        TCustomVDFormattedData *data = nullptr;
        if (FindWordAtR(word, x, y, styleNo, itemNo, offs, data)) {
            DoVDDblClick(word, styleNo);
        }
    }
    if (!options.Contains(vdoAllowSelection)) {
        return;
    }
    State.Exclude(vdstLineSelection);
    DeselectPartiallySelectedItem(nullptr);
    // The anchor is the selection's start, in an editor the caret when nothing is selected (a
    // caret placed by the keys leaves no selection start): Shift+click selects from it.
    GetSelStart(FSelStartNo, FSelStartOffs);
    // Client coordinates become document coordinates by adding the offsets: x = 30 with a
    // horizontal offset of 200 gives dx = 230.
    const int32_t dx = x + GetHOffs(), dy = y + GetVOffs();
    int32_t no = -1, offs = -1;
    FindDrawItemForSel(dx, dy, no, offs, false, false, false, false);
    const bool shiftHeld = shift.Contains(ui::ssShift);
    const bool inMargin = IsAboveLineSelectMargin(dx, dy);
    // A press at the caret with nothing selected lies inside the empty selection there, yet it
    // selects: a drag of nothing would put the items at the caret in again where it dropped
    // (their checkpoints too). In a cell the press that opened it stands at its caret, and the
    // caret it leaves in place is no move.
    const bool atCaret =
        no >= 0 && !SelectionExists(false, true) && DItem_InsideSelection(no, offs, true);
    const bool atCellCaret = atCaret && GetAbsoluteRootData() != this;
    // The point is looked up twice with different arguments, and a drag is prepared when both
    // results lie in the selection, Shift is up, the point is outside the line margin and
    // CanStartDrag agrees. Otherwise a new selection starts below.
    if (no >= 0 && !atCaret && DItem_InsideSelection(no, offs, true)) {
        int32_t sNo = -1, sOffs = -1;
        FindDrawItemForSel(dx, dy, sNo, sOffs, true, false, false, false);
        if (sNo >= 0 && !shiftHeld && !inMargin && DItem_InsideSelection(sNo, sOffs, true) &&
            CanStartDrag()) {
            // The selection is left untouched for now. If no drag follows, MouseUp still finds
            // this flag and puts the caret at the mouse.
            AbsRootOf(*this)->State.Include(vdstStartingDragDrop);
            int32_t px = dx, py = dy;
            RotateCoordsFromScreenToDoc(px, py, false, false);
            StoreClickPoint(px, py);
            return;
        }
    }
    // The end follows the mouse, while the start stays when Shift is held and an anchor exists.
    // With the anchor at draw item 2, offset 5, a Shift+click at 6, offset 3 selects from 2/5 to
    // 6/3; without Shift both ends become 6/3.
    FSelEndNo = no;
    FSelEndOffs = offs;
    if (!shiftHeld || FSelStartNo < 0) {
        FSelStartNo = no;
        FSelStartOffs = offs;
    }
    StartMouseSelection(shiftHeld, inMargin, dx, dy);
    {
        TCustomVDData &root = *GetAbsoluteRootData();
        // The flag's present value is part of the condition, so a flag that was already set stays
        // set during the call.
        const rtl::TFlagScope quiet(root.State, vdstCreatingInplace,
                                    atCellCaret || root.State.Contains(vdstCreatingInplace));
        // The argument is false once a mouse selection is under way, and EndMouseSelection reports
        // with true at the release. A press that found no draw item starts no selection and passes
        // true at once.
        DoOnSelection(!State.Contains(vdstMakingSelection));
    }
    Invalidate();
}

void TCustomVDFormattedData::StartMouseSelection(bool shiftHeld, bool inMargin, int32_t x,
                                                 int32_t y) {
    // With no draw item at the point the flag must be off, or the release would run
    // EndMouseSelection for a selection that never began.
    if (FSelEndNo < 0) {
        State.Exclude(vdstMakingSelection);
        return;
    }
    State.Include(vdstMakingSelection);
    FSelectingInfo.reset();
    TVDStyle *style = GetVDStyle();
    // Selecting whole lines needs a style with a line cursor other than -1, a direction that is
    // not right to left, a press in the margin and no Shift. With Shift the press extends the
    // existing selection instead.
    if (style && style->GetLineSelectCursor() != -1 && GetBiDiMode() != vdbdRightToLeft &&
        inMargin && !shiftHeld) {
        State.Include(vdstLineSelection);
        ExpandSelectionToLines(true);
        return;
    }
    // A document without a style is treated as selecting by words. Modes other than word and
    // paragraph leave FSelectingInfo empty, as reset above.
    const TVDSelectionMode mode = style ? style->GetSelectionMode() : vdsmWord;
    if (mode != vdsmWord && mode != vdsmParagraph) {
        return;
    }
    InitSelectingInfo(mode == vdsmParagraph);
    // A Shift+press in paragraph mode extends to the mouse at once, without waiting for a move.
    if (mode == vdsmParagraph && shiftHeld) {
        SelectTo(x, y);
    }
}

// ---- Release ----

void TCustomVDFormattedData::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int32_t x,
                                     int32_t y) {
    TCustomVDFormattedData *absRoot = AbsRootOf(*this);
    // The flag is still set, so the press inside the selection did not become a drag. The caret
    // move that MouseDownLeft put off happens now and replaces the selection.
    if (button == ui::mbLeft && absRoot->State.Contains(vdstStartingDragDrop)) {
        absRoot->State.Exclude(vdstStartingDragDrop);
        MoveCaretToMouse(x, y, false);
    }
    // Read before the steps below, which can create or remove a selection. MouseUpEvents needs the
    // earlier state: a release that ended a selection must neither move the focus nor follow a
    // hyperlink.
    const bool selectionExisted = SelectionExists(true, true);
    if (!FCaptureMouseItem) {
        if (State.Contains(vdstMakingSelection) && button == ui::mbLeft) {
            EndMouseSelection(x, y);
        }
        // Passing true keeps the selection when the right button is released inside it, so a
        // command on the selected text still finds it.
        if (GetOptions().Contains(vdoRClickDeselects) && button == ui::mbRight) {
            MoveCaretToMouse(x, y, true);
        }
    }
    UpdateDrawItemUnderMouse(x, y);
    int32_t clickedItemNo = -1;
    if (ValidDrawItem(*this, LastDIMovedAbove)) {
        clickedItemNo = DrawItems[LastDIMovedAbove]->ItemNo;
        int32_t rx = x, ry = y;
        PointInDrawItem(*this, LastDIMovedAbove, rx, ry);
        TCustomVDItemInfo *clicked = GetItem(clickedItemNo);
        clicked->MouseUp(button, shift, rx, ry, clickedItemNo, this);
        // A handler of what the item did (a table's resize reports a change) may have cleared
        // the document: the events below name no item then.
        if (clickedItemNo >= ItemCount() || GetItem(clickedItemNo) != clicked) {
            clickedItemNo = -1;
        }
    }
    // An item that still holds the mouse after its own MouseUp goes on with its work, so the
    // events wait and the pressed hyperlink stays remembered.
    if (FCaptureMouseItem) {
        return;
    }
    MouseUpEvents(button, shift, x, y, clickedItemNo, selectionExisted);
    // Cleared after MouseUpEvents, which still compares the pressed draw item with the one under
    // the mouse.
    LastJumpDIDowned = -1;
    FClickedDrawItemNo = -1;
}

void TCustomVDFormattedData::EndMouseSelection(int32_t x, int32_t y) {
    // A release outside the document counts as one at its edge: with a width of 400, x = 430
    // becomes 400 and x = -12 becomes 0. The offsets are added afterwards.
    if (!GetFlags().Contains(vdflMouseXYAlwaysCorrect)) {
        x = std::clamp(x, 0, GetWidth());
        y = std::clamp(y, 0, GetHeight());
    }
    if (State.Contains(vdstLineSelection)) {
        LineSelectTo(x + GetHOffs(), y + GetVOffs());
    } else {
        SelectTo(x + GetHOffs(), y + GetVOffs());
    }
    // The last extension above ran with the line flag and FSelectingInfo still in place, so these
    // are dropped after it and not before.
    State.Exclude(vdstMakingSelection);
    State.Exclude(vdstLineSelection);
    FSelectingInfo.reset();
    UpdateDrawItemUnderMouse(x, y);
    AdjustMouseUpSelection();
    DoOnSelection(true);
    // An empty result does not make this document the chosen one, but DoSelect is raised either
    // way.
    if (SelectionExists(false, false)) {
        ChooseMe();
    }
    DoSelect();
    Invalidate();
}

void TCustomVDFormattedData::MouseUpEvents(ui::TMouseButton button, ui::TShiftState shift,
                                           int32_t x, int32_t y, int32_t clickedItemNo,
                                           bool selectionExisted) {
    // The item number is tested before GetItem, as it is -1 when the release hit nothing or a
    // handler removed the item. The focus moves when the root is a control's document with tab
    // navigation switched on.
    if (!selectionExisted && button != ui::mbMiddle && clickedItemNo >= 0 &&
        GetItem(clickedItemNo)->GetBoolValueEx(vdbpAllowsFocus, GetVDStyle())) {
        auto *controlData = dynamic_cast<TVDControlData *>(GetRootData());
        if (controlData && controlData->TabNavigation != vdtnNone) {
            AdjustFocus(clickedItemNo, this, clickedItemNo);
            GetItem(clickedItemNo)->Focusing();
        }
    }
    if (IsAssignedVDMouseUp()) {
        DoVDMouseUp(button, shift, clickedItemNo, x, y);
    }
    if (button == ui::mbRight && IsAssignedVDRightClick()) {
        TVDRawByteString word;
        int32_t styleNo = 0, itemNo = -1, offs = 0;
        TCustomVDFormattedData *data = nullptr;
        if (FindWordAtR(word, x, y, styleNo, itemNo, offs, data)) {
            // FindWordAtR works with the client point, while the event gets screen coordinates.
            const gfx::TPoint p = ClientToScreen(gfx::TPoint{x, y});
            DoVDRightClick(word, styleNo, p.X, p.Y);
        }
    }
    TCustomVDFormattedData *root = RootOf(*this);
    // Press and release must meet on the same draw item: 7 and 7 jumps, 7 and 8 does not. The test
    // for >= 0 is needed because with no link pressed and nothing under the mouse both could be -1
    // and would compare equal.
    if (button == ui::mbLeft && LastJumpDIDowned >= 0 && LastJumpDIDowned == LastDIMovedAbove &&
        root->IsAssignedJump() && !selectionExisted) {
        root->DoJump(
            JumpPointId(FFirstJumpNo, GetItem(DrawItems[LastJumpDIDowned]->ItemNo)->JumpID));
    }
}

void TCustomVDFormattedData::MoveCaretToMouse(int32_t x, int32_t y, bool onlyOutsideSelection) {
    int32_t no = -1, offs = -1;
    FindDrawItemForSel(x + GetHOffs(), y + GetVOffs(), no, offs, false, false, false, false);
    // With onlyOutsideSelection a point inside the selection leaves everything as it is, and no
    // selection event is raised.
    if (onlyOutsideSelection && no >= 0 && SelectionExists(false, false) &&
        DItem_InsideSelection(no, offs, true)) {
        return;
    }
    FSelStartNo = FSelEndNo = no;
    // Both ends get the same place, which empties the selection. When no draw item was found the
    // offset is set to 0 beside the negative number.
    FSelStartOffs = FSelEndOffs = no < 0 ? 0 : offs;
    AdjustMouseUpSelection();
    DoOnSelection(true);
    if (SelectionExists(false, false)) {
        ChooseMe();
    }
    DoSelect();
    Invalidate();
}

// ---- Double and triple clicks ----

void TCustomVDFormattedData::DblClick() {
    // The double click arrives without coordinates, so the place is taken from the cursor's
    // present position on the screen.
    DblClickAt(ScreenToClient(ui::Screen->GetCursorPos()));
}

void TCustomVDFormattedData::DblClickAt(gfx::TPoint p) {
    const TVDOptions options = GetOptions();
    const bool handled = IsAssignedVDDblClick();
    const bool selects = options.Contains(vdoDblClickSelectsWord);
    // Goes on if a word is to be selected, or if a handler waits for the event and single clicks
    // do not already raise it. Otherwise the search for the word would be wasted.
    if (!selects && !(handled && !options.Contains(vdoSingleClick))) {
        return;
    }
    TVDRawByteString word;
    int32_t styleNo = 0, itemNo = -1, offs = 0;
    TCustomVDFormattedData *data = nullptr;
    const bool found = FindWordAtR(word, p.X, p.Y, styleNo, itemNo, offs, data);
    if (!selects || !options.Contains(vdoAllowSelection)) {
        if (handled && found) {
            DoVDDblClick(word, styleNo);
        }
        return;
    }
    if (!found) {
        return;
    }
    // FindWordAtR may name another document, such as that of a table cell. Item numbers and
    // offsets belong to that document, so the selection is set there and not in this one.
    TCustomVDItemInfo *item = data->GetItem(itemNo);
    if (!item->IsText()) {
        // An item that is not text has just two caret places, 0 before it and 1 after it, so this
        // selects the whole item.
        data->SetSelectionBounds(itemNo, 0, itemNo, 1);
    } else {
        // The length is counted with the item's options, not as raw bytes. A word of 4 characters
        // that starts at offset 5 is selected from 5 to 9.
        const int32_t length = GetItemTextLength(word, item->ItemOptions);
        data->SetSelectionBounds(itemNo, offs, itemNo, offs + length);
    }
    data->ChooseMe();
    // The press of this double click may have begun a mouse selection in either document. Left on,
    // the flag would make the next release extend the new selection to the mouse.
    data->State.Exclude(vdstMakingSelection);
    State.Exclude(vdstMakingSelection);
    CreateSelectionHandlesAfterTap();
    // Raised after the selection is set, so a handler finds the word already selected.
    DoVDDblClick(word, styleNo);
    Invalidate();
}

void TCustomVDFormattedData::TripleClick() {
    if (TCustomVDData *chosen = GetChosenVDData(); chosen && chosen != this) {
        // A table cell being edited holds its items in its editor's document.
        if (auto *current = dynamic_cast<TCustomVDFormattedData *>(chosen->GetVDData())) {
            // The call passes down through nested documents until it reaches one that has no other
            // chosen document below it, and that one selects the paragraph.
            current->TripleClick();
        }
        return;
    }
    // Works under the same two options as selecting a word by double click, and needs a selection
    // start or caret, since the paragraph is found from it.
    const TVDOptions options = GetOptions();
    if (!options.Contains(vdoDblClickSelectsWord) || !options.Contains(vdoAllowSelection) ||
        FSelStartNo < 0) {
        return;
    }
    int32_t s = 0, so = 0, e = 0, eo = 0;
    GetSelectionBounds(s, so, e, eo, true);
    int32_t first = s, last = e;
    ExpandToVisiblePara(s, e, first, last);
    // The bounds run from before the first item of the widened range to after the last, so a
    // selection that began in the middle of an item covers the item whole.
    SetSelectionBounds(first, GetOffsBeforeItem(first), last, GetOffsAfterItem(last));
    CreateSelectionHandlesAfterTap();
    Invalidate();
}

} // namespace vizivodu
