// The formatted document's selection: its queries, its setters, the partially selected item, the
// chosen sub-document, the range a selection saves, and the selection's geometry.
#include "vizivodu/layout/formatting/CVDFData.h"

#include "vizivodu/document/VDItem.h"

#include "platform/rtl/Classes.h"
#include "platform/ui/Control.h"

#include <algorithm>

namespace vizivodu {

namespace {

// The chosen sub-document when it is a formatted one other than data itself.
TCustomVDFormattedData *ChosenOf(TCustomVDFormattedData &data) {
    // The cast gives null both when nothing is chosen and when the chosen sub-document is not a
    // formatted one; callers then go on with their own document.
    auto *chosen = dynamic_cast<TCustomVDFormattedData *>(data.GetChosenVDData());
    // Returning data itself would make every method that delegates to the result call itself
    // without end.
    return chosen == &data ? nullptr : chosen;
}

} // namespace

// ---- Queries ----

bool TCustomVDFormattedData::SelectionExists(bool allowReset, bool usePartialSelected) {
    // The question passes down from cell to cell, so the innermost chosen document answers with
    // its own bounds.
    if (TCustomVDFormattedData *chosen = ChosenOf(*this)) {
        return chosen->SelectionExists(allowReset, usePartialSelected);
    }
    // A selection inside an item, such as cells of a table, is kept by the item and not in the
    // bounds read below, so it has to be asked for separately.
    if (usePartialSelected && FPartialSelectedItem && FPartialSelectedItem->PartiallySelected()) {
        return true;
    }
    // Mind the argument order: GetSelBounds takes both numbers and then both offsets, in draw
    // items, while GetSelectionBounds takes number and offset in pairs, in items.
    int32_t startNo = 0, endNo = 0, startOffs = 0, endOffs = 0;
    GetSelBounds(startNo, endNo, startOffs, endOffs, true);
    if (startNo < 0 || endNo < 0) {
        return false;
    }
    // A selection from the end of one draw item to the start of the next one on the same line
    // selects nothing; onto the next line it selects the line break.
    const bool empty = (startNo == endNo && startOffs == endOffs) ||
                       (endNo == startNo + 1 && startOffs == GetOffsAfterDrawItem(startNo) &&
                        endOffs == GetOffsBeforeDrawItem(endNo) && !IsDrawItemFromNewLine(endNo));
    if (empty) {
        // With allowReset the query also changes the document by dropping an empty selection.
        // While a selection is being made its two ends may meet for a moment, and a reset then
        // would lose the starting end.
        if (allowReset && !State.Contains(vdstMakingSelection)) {
            Deselect(FPartialSelectedItem, false);
        }
        return false;
    }
    return true;
}

void TCustomVDFormattedData::GetSelStart(int32_t &dINo, int32_t &dIOffs) {
    // Called for its side effect: an empty selection is reset before the fields are read. The
    // start returned is not normalized, so in a backward selection it lies after the end.
    SelectionExists(true, false);
    dINo = FSelStartNo;
    dIOffs = FSelStartOffs;
}

void TCustomVDFormattedData::GetSelectionBounds(int32_t &startItemNo, int32_t &startItemOffs,
                                                int32_t &endItemNo, int32_t &endItemOffs,
                                                bool normalize) {
    // StoreSelBounds groups numbers and offsets, so the arguments are reordered here and not
    // passed straight through.
    StoreSelBounds(startItemNo, endItemNo, startItemOffs, endItemOffs, normalize);
}

void TCustomVDFormattedData::GetSelectionBoundsEx(int32_t &startItemNo, int32_t &startItemOffs,
                                                  int32_t &endItemNo, int32_t &endItemOffs,
                                                  bool normalize) {
    GetSelectionBounds(startItemNo, startItemOffs, endItemNo, endItemOffs, normalize);
}

bool TCustomVDFormattedData::GetSingleSelectedItem(TCustomVDFormattedData *&vdData,
                                                   int32_t &itemNo) {
    // On success vdData is the document that owns the item, possibly a nested one, and itemNo
    // counts in that document.
    if (TCustomVDFormattedData *chosen = ChosenOf(*this)) {
        return chosen->GetSingleSelectedItem(vdData, itemNo);
    }
    vdData = nullptr;
    itemNo = -1;
    int32_t s = 0, so = 0, e = 0, eo = 0;
    GetSelectionBounds(s, so, e, eo, true);
    if (s < 0 || e < 0) {
        return false;
    }
    // A start at an item's end takes nothing of that item, and neither does an end at an item's
    // start, so the item can be left out below.
    const auto atEnd = [&](int32_t no, int32_t offs) { return offs >= GetOffsAfterItem(no); };
    const auto atStart = [&](int32_t no, int32_t offs) { return offs <= GetOffsBeforeItem(no); };
    int32_t found = -1;
    if (s == e) {
        // Within one item only a non-text item qualifies, as when item 4 is selected from offset 0
        // to 1; a text item selected from its own start to its own end is not reported.
        if (so <= 0 && eo > 0 && !GetItem(s)->IsText()) {
            found = s;
        }
    } else if (e == s + 1) {
        // From the end of item 3 to the end of item 4 only item 4 is covered.
        if (atEnd(s, so) && atEnd(e, eo)) {
            found = e;
        } else if (atStart(s, so) && atStart(e, eo)) {
            // From the start of item 3 to the start of item 4 only item 3 is covered.
            found = s;
        }
    } else if (e == s + 2 && atEnd(s, so) && atStart(e, eo)) {
        // From the end of item 3 to the start of item 5 only item 4, between the bounds, is
        // covered.
        found = s + 1;
    }
    if (found < 0) {
        return false;
    }
    vdData = this;
    itemNo = found;
    return true;
}

gfx::TGraphic *TCustomVDFormattedData::GetSelectedImage() {
    TCustomVDFormattedData *vdData = nullptr;
    int32_t itemNo = -1;
    if (!GetSingleSelectedItem(vdData, itemNo)) {
        return nullptr;
    }
    // The number is valid only in vdData, so the item must be fetched from there and not from this
    // document.
    return vdData->GetItem(itemNo)->AsImage();
}

TVDRawByteString TCustomVDFormattedData::GetSelTextR(bool unicode) {
    if (TCustomVDFormattedData *chosen = ChosenOf(*this)) {
        return chosen->GetSelTextR(unicode);
    }
    if (!SelectionExists(false, true)) {
        return {};
    }
    rtl::TMemoryStream stream;
    // A failed save gives the same empty string as no selection, so a caller cannot tell the two
    // apart.
    if (!SaveTextToStream(u"", stream, 80, true, true, unicode, false, 0, true)) {
        return {};
    }
    // The stream may have no buffer when nothing was written. The size is passed explicitly
    // because UTF-16 text contains zero bytes, which would otherwise end the string early.
    const uint8_t *bytes = stream.GetMemory();
    return bytes ? TVDRawByteString(reinterpret_cast<const char *>(bytes),
                                    static_cast<size_t>(stream.GetSize()))
                 : TVDRawByteString();
}

bool TCustomVDFormattedData::Item_InsideSelection(int32_t itemNo, int32_t itemOffs,
                                                  bool includeBorders) {
    int32_t parentItemNo = -1;
    std::unique_ptr<TVDStoreSubVDData> location;
    GetParentInfo(parentItemNo, location);
    // A nested document is inside a selection when the item holding it is, at whatever level. The
    // parent is asked at offset 0 with borders, so a parent selection from (5, 0) to (5, 1)
    // includes everything within item 5.
    if (parentItemNo >= 0) {
        auto *parent = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteParentData());
        if (parent && parent->Item_InsideSelection(parentItemNo, 0, true)) {
            return true;
        }
    }
    if (!SelectionExists(false, false)) {
        return false;
    }
    int32_t s = 0, so = 0, e = 0, eo = 0;
    GetSelectionBounds(s, so, e, eo, true);
    // Positions compare by item number first; offsets matter only within the same item.
    const auto before = [](int32_t n1, int32_t o1, int32_t n2, int32_t o2) {
        return n1 < n2 || (n1 == n2 && o1 < o2);
    };
    if (includeBorders) {
        // With borders the range is closed: for a selection from (2, 3) to (2, 7), offset 3 is
        // inside here but outside by the strict test below.
        return !before(itemNo, itemOffs, s, so) && !before(e, eo, itemNo, itemOffs);
    }
    return before(s, so, itemNo, itemOffs) && before(itemNo, itemOffs, e, eo);
}

bool TCustomVDFormattedData::DItem_InsideSelection(int32_t dItemNo, int32_t dItemOffs,
                                                   bool includeBorders) {
    // Unlike Item_InsideSelection this works in draw items and asks no parent. Nor does it rule
    // out an empty selection, which with borders contains its own position.
    int32_t s = 0, e = 0, so = 0, eo = 0;
    GetSelBounds(s, e, so, eo, true);
    if (s < 0 || e < 0) {
        return false;
    }
    const auto before = [](int32_t n1, int32_t o1, int32_t n2, int32_t o2) {
        return n1 < n2 || (n1 == n2 && o1 < o2);
    };
    if (includeBorders) {
        return !before(dItemNo, dItemOffs, s, so) && !before(e, eo, dItemNo, dItemOffs);
    }
    return before(s, so, dItemNo, dItemOffs) && before(dItemNo, dItemOffs, e, eo);
}

bool TCustomVDFormattedData::IsForwardSelection() {
    // Equal ends count as forward.
    return FSelStartNo < FSelEndNo || (FSelStartNo == FSelEndNo && FSelEndOffs >= FSelStartOffs);
}

bool TCustomVDFormattedData::IsMultiParagraphSelection() {
    int32_t s = 0, e = 0, so = 0, eo = 0;
    GetSelBounds(s, e, so, eo, true);
    if (s < 0 || e < 0) {
        return false;
    }
    // Counting begins after the first draw item, since a paragraph starting there is not a
    // crossing. The last one counts even if the selection ends at its very start, because the
    // paragraph break is then selected.
    for (int32_t i = s + 1; i <= e && i < DrawItems.Count(); ++i) {
        if (IsDrawItemParaStart(i)) {
            return true;
        }
    }
    return false;
}

bool TCustomVDFormattedData::IsWholeParagraphSelection() {
    int32_t s = 0, so = 0, e = 0, eo = 0;
    GetSelectionBounds(s, so, e, eo, true);
    // Both outer items must be covered completely. Several whole paragraphs pass as well as one.
    if (s < 0 || e < 0 || so > GetOffsBeforeItem(s) || eo < GetOffsAfterItem(e)) {
        return false;
    }
    // Text after a list marker does not start its paragraph itself, and DoSetSelectionBounds moves
    // bounds from the marker to that text, so a marker just before the selection is accepted too.
    const int32_t prev = GetPrevVisibleItemNo(s);
    const bool firstStarts =
        IsVisibleParaStart(s) || (prev >= 0 && GetItem(prev)->StyleNo == StyleNoListMarker);
    const int32_t next = GetNextVisibleItemNo(e);
    return firstStarts && (next < 0 || IsVisibleParaStart(next));
}

void TCustomVDFormattedData::GetRangeForSaving(TVDFSaveScope saveScope, int32_t &startItemNo,
                                               int32_t &startOffs, int32_t &endItemNo,
                                               int32_t &endOffs) {
    if (saveScope != vdfss_Selection) {
        TCustomVDData::GetRangeForSaving(saveScope, startItemNo, startOffs, endItemNo, endOffs);
        return;
    }
    // Normalized, so that a selection made backwards is still saved in document order.
    StoreSelBounds(startItemNo, endItemNo, startOffs, endOffs, true);
}

TCustomVDItemInfo *TCustomVDFormattedData::GetItemSavingRange(TVDFSaveScope saveScope) {
    return saveScope == vdfss_Selection ? FPartialSelectedItem : nullptr;
}

// ---- Setters ----

void TCustomVDFormattedData::DoSetSelectionBounds(int32_t startItemNo, int32_t startItemOffs,
                                                  int32_t endItemNo, int32_t endItemOffs,
                                                  bool preferLineBeginning) {
    // Null spares no item: the partial selection, the chosen sub-document and the inplace editor
    // all go before the new bounds are set.
    DeselectPartiallySelectedItem(nullptr);
    DestroyInplace();
    if (startItemNo >= 0 && endItemNo >= 0) {
        // A bound on a list marker goes to the start of the paragraph's text.
        const auto offMarker = [&](int32_t &no, int32_t &offs) {
            // A marker that is the last item has no text to move to and keeps its bound.
            if (no < ItemCount() && GetItem(no)->StyleNo == StyleNoListMarker &&
                no + 1 < ItemCount()) {
                ++no;
                offs = GetOffsBeforeItem(no);
            }
        };
        offMarker(startItemNo, startItemOffs);
        offMarker(endItemNo, endItemOffs);
    }
    RestoreSelBounds(startItemNo, endItemNo, startItemOffs, endItemOffs, preferLineBeginning);
    // Has to follow RestoreSelBounds, whose resulting draw item bounds it clamps, and precede the
    // notifications, so that handlers see the final offsets.
    AdjustSelectionOffsets();
    DoOnSelection(true);
    DoSelect();
}

void TCustomVDFormattedData::SetSelectionBounds(int32_t startItemNo, int32_t startItemOffs,
                                                int32_t endItemNo, int32_t endItemOffs) {
    // Done first, while the item being left is still the current one.
    CheckCurrentItemSpelling();
    DoSetSelectionBounds(startItemNo, startItemOffs, endItemNo, endItemOffs, false);
}

void TCustomVDFormattedData::SetSelectionBoundsDown(int32_t startItemNo, int32_t startItemOffs,
                                                    int32_t endItemNo, int32_t endItemOffs) {
    CheckCurrentItemSpelling();
    // Differs from SetSelectionBounds only in the preferLineBeginning flag, which is handed on to
    // RestoreSelBounds.
    DoSetSelectionBounds(startItemNo, startItemOffs, endItemNo, endItemOffs, true);
}

void TCustomVDFormattedData::AdjustSelectionOffsets() {
    const int32_t count = DrawItems.Count();
    // If either end is missing or out of range, neither is touched, as the offset limits below
    // need valid draw item numbers. Otherwise an offset of 9 in a draw item spanning 1 to 6
    // becomes 6.
    if (FSelStartNo < 0 || FSelEndNo < 0 || FSelStartNo >= count || FSelEndNo >= count) {
        return;
    }
    FSelStartOffs = std::clamp(FSelStartOffs, GetOffsBeforeDrawItem(FSelStartNo),
                               GetOffsAfterDrawItem(FSelStartNo));
    FSelEndOffs =
        std::clamp(FSelEndOffs, GetOffsBeforeDrawItem(FSelEndNo), GetOffsAfterDrawItem(FSelEndNo));
}

void TCustomVDFormattedData::SetPartialSelectedItem(TCustomVDItemInfo *item) {
    // Setting the same item again must not deselect it or raise another selection event.
    if (FPartialSelectedItem == item) {
        return;
    }
    Deselect(item, true);
    // An application's handler of the deselection may have cleared the document, item with it.
    if (item && GetItemNo(item) < 0) {
        return;
    }
    FPartialSelectedItem = item;
    DoSelect();
}

void TCustomVDFormattedData::DeselectPartiallySelectedItem(
    TCustomVDItemInfo *newPartiallySelected) {
    if (FPartialSelectedItem && FPartialSelectedItem != newPartiallySelected) {
        TCustomVDItemInfo *old = FPartialSelectedItem;
        // The field is cleared before the item is told, so that code called back from
        // DeselectPartial no longer finds it as the partially selected item.
        FPartialSelectedItem = nullptr;
        old->DeselectPartial();
    }
    TCustomVDItemInfo *chosenItem = GetChosenItem();
    // The chosen item is tracked apart from the partially selected one and is released by itself,
    // unless it is the item about to be selected.
    if (chosenItem && chosenItem != newPartiallySelected) {
        ui::TControl *control = GetParentControl();
        if (!control || !control->IsDestroying()) {
            UnassignChosenVDData(GetChosenVDData());
        }
    }
}

void TCustomVDFormattedData::ChooseMe() {
    if (GetAbsoluteRootData()->GetFlags().Contains(vdflRootEditor)) {
        return;
    }
    TCustomVDData *parent = GetAbsoluteParentData();
    // A document without a parent has nothing to be chosen in, and one already chosen is left as
    // it is.
    if (!parent || parent->GetChosenVDData() == this) {
        return;
    }
    int32_t itemNo = -1;
    std::unique_ptr<TVDStoreSubVDData> location;
    GetParentInfo(itemNo, location);
    if (itemNo < 0 || itemNo >= parent->ItemCount() || !location) {
        return;
    }
    // The location tells the parent's item which of its sub-documents this one is.
    parent->GetItem(itemNo)->ChooseSubVDData(*location);
}

// ---- Geometry ----

void TCustomVDFormattedData::GetSelectionClientRect(rtl::TRect &r) {
    if (TCustomVDFormattedData *chosen = ChosenOf(*this)) {
        chosen->GetSelectionClientRect(r);
        return;
    }
    // Without a selection the result is the rectangle of the whole document, not an empty one.
    if (!SelectionExists(false, false)) {
        const rtl::TPoint origin = GetOriginEx();
        r = rtl::Rect(origin.X, origin.Y, origin.X + GetWidth(), origin.Y + GetHeight());
        return;
    }
    ResetSubCoords();
    int32_t s = 0, e = 0, so = 0, eo = 0;
    GetSelBounds(s, e, so, eo, true);
    r = rtl::Rect(0, 0, 0, 0);
    bool any = false;
    // Whole draw items are united and the offsets are ignored, so one selected character gives the
    // box of its entire draw item.
    for (int32_t i = s; i <= e && i < DrawItems.Count(); ++i) {
        const TVDDrawLineInfo &d = *DrawItems[i];
        const int32_t left = d.Left - GetHOffs();
        const int32_t top = GetTransformedDItemTop(i) - GetVOffs();
        const rtl::TRect one = rtl::Rect(left, top, left + d.Width, top + d.Height);
        // The first box replaces the zero rectangle; uniting with that would stretch the result to
        // the corner at 0, 0.
        r = any ? rtl::Rect(std::min(r.Left, one.Left), std::min(r.Top, one.Top),
                            std::max(r.Right, one.Right), std::max(r.Bottom, one.Bottom))
                : one;
        any = true;
    }
    // Clipping comes before the shift by the origin, because width and height are in the
    // document's own coordinates: a left of -20 becomes 0 and then, with an origin of 50, 50.
    r = rtl::Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, GetWidth()),
                  std::min(r.Bottom, GetHeight()));
    const rtl::TPoint origin = GetOrigin();
    r = rtl::Rect(r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y);
}

rtl::TRect TCustomVDFormattedData::GetSelectionRect() {
    // The editor's document measures the selection from the editor's own window.
    if (TCustomVDFormattedData *editorData = GetInplaceEditorVDData()) {
        return editorData->GetSelectionRect();
    }
    rtl::TRect r;
    GetSelectionClientRect(r);
    // The screen position of the control's corner serves as the shift. Without a control the
    // rectangle stays in client coordinates.
    if (ui::TControl *control = GetParentControl()) {
        const gfx::TPoint p = control->ClientToScreen(gfx::TPoint{0, 0});
        r = rtl::Rect(r.Left + p.X, r.Top + p.Y, r.Right + p.X, r.Bottom + p.Y);
    }
    return r;
}

bool TCustomVDFormattedData::GetSelectionBoundsCoords(int32_t &x1, int32_t &top1, int32_t &bottom1,
                                                      int32_t &x2, int32_t &top2,
                                                      int32_t &bottom2) {
    ResetSubCoords();
    int32_t s = 0, e = 0, so = 0, eo = 0;
    GetSelBounds(s, e, so, eo, true);
    // On false the output arguments are left unset. A chosen sub-document is not consulted here,
    // unlike in GetSelectionClientRect.
    if (s < 0 || e < 0 || s >= DrawItems.Count() || e >= DrawItems.Count()) {
        return false;
    }
    // Here the offsets do count: each end gets its own x and vertical extent, the first being the
    // earlier one in the document.
    GetCoordsOfDrawItem(s, so, x1, top1, bottom1);
    GetCoordsOfDrawItem(e, eo, x2, top2, bottom2);
    return true;
}

} // namespace vizivodu
