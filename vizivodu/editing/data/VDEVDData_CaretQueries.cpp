// Caret queries and selection hooks of the editable document: the caret's predicates, the
// selection bounds without a selection, the caret following the selection's active end, shift
// moving, the kept x of vertical moves and the drag-and-drop caret record.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/styles/VDStyle.h"

namespace vizivodu {

bool TVDEditVDData::NotFormatted() {
    return DrawItems.Count() == 0;
}

int32_t TVDEditVDData::CharPosToItemOffs(int32_t index) {
    const TVDCharPos &stop = CharEnds[static_cast<size_t>(index)];
    const TVDDrawLineInfo &d = *DrawItems[stop.DrawItemNo];
    return GetItem(d.ItemNo)->IsText() ? d.Offs + stop.Offset - 1 : stop.Offset;
}

bool TVDEditVDData::HasCaretStop() const {
    return CaretOffs >= 0 && CaretOffs < static_cast<int32_t>(CharEnds.size());
}

bool TVDEditVDData::IsCaretAtLineStart() {
    return CaretOffs == 0;
}

bool TVDEditVDData::IsCaretAtLineEnd() {
    return HasCaretStop() && CaretOffs == static_cast<int32_t>(CharEnds.size()) - 1;
}

bool TVDEditVDData::IsCaretOnLastLine() {
    return !CharEnds.empty() && CharEnds.back().DrawItemNo == DrawItems.Count() - 1;
}

bool TVDEditVDData::IsCaretAtParaOrLineStart(bool paraStart) {
    if (CaretOffs != 0 || !HasCaretStop()) {
        return false;
    }
    const int32_t d = CharEnds[0].DrawItemNo;
    int32_t itemNo = DrawItems[d]->ItemNo;
    if (CharPosToItemOffs(0) > GetOffsBeforeItem(itemNo)) {
        return false;
    }
    // After a list marker the marker's item carries the paragraph's start.
    if (d > 0 && GetItem(itemNo)->GetSameAsPrev() &&
        GetItem(DrawItems[d - 1]->ItemNo)->StyleNo == StyleNoListMarker) {
        itemNo = DrawItems[d - 1]->ItemNo;
    }
    return paraStart ? IsVisibleParaStart(itemNo) : IsVisibleFromNewLine(itemNo);
}

bool TVDEditVDData::IsCaretAtParaOrLineEnd(bool paraEnd) {
    if (!HasCaretStop()) {
        return false;
    }
    CaretDrawItemNo = CharEnds[static_cast<size_t>(CaretOffs)].DrawItemNo;
    const int32_t itemNo = DrawItems[CaretDrawItemNo]->ItemNo;
    if (!IsCaretAtLineEnd() || CharPosToItemOffs(CaretOffs) < GetOffsAfterItem(itemNo)) {
        return false;
    }
    if (CaretDrawItemNo == DrawItems.Count() - 1) {
        return true;
    }
    const int32_t next = DrawItems[CaretDrawItemNo + 1]->ItemNo;
    return paraEnd ? IsVisibleParaStart(next) : IsVisibleFromNewLine(next);
}

// ---- Selection hooks ----

void TVDEditVDData::GetSelBounds(int32_t &startNo, int32_t &endNo, int32_t &startOffs,
                                 int32_t &endOffs, bool normalize) {
    if (FSelStartNo >= 0 && FSelEndNo >= 0) {
        TViziVoduVDData::GetSelBounds(startNo, endNo, startOffs, endOffs, normalize);
        return;
    }
    if (!HasCaretStop()) {
        startNo = endNo = CaretDrawItemNo;
        startOffs = endOffs = -1;
        return;
    }
    const TVDCharPos &stop = CharEnds[static_cast<size_t>(CaretOffs)];
    startNo = endNo = stop.DrawItemNo;
    startOffs = endOffs = stop.Offset;
}

void TVDEditVDData::GetSelectionBoundsEx(int32_t &startItemNo, int32_t &startItemOffs,
                                         int32_t &endItemNo, int32_t &endItemOffs, bool normalize) {
    if (FSelStartNo >= 0 && FSelEndNo >= 0) {
        TViziVoduVDData::GetSelectionBoundsEx(startItemNo, startItemOffs, endItemNo, endItemOffs,
                                              normalize);
        return;
    }
    startItemNo = endItemNo = GetCurItemNo();
    startItemOffs = endItemOffs = GetOffsetInCurItem();
}

void TVDEditVDData::DoOnSelection(bool allowScrolling) {
    if (OnSelecting) {
        OnSelecting();
    }
    if (FSelEndNo >= 0 && FSelEndNo < DrawItems.Count()) {
        // An active end on a list marker goes on to the start of the next draw item.
        if (GetItem(DrawItems[FSelEndNo]->ItemNo)->StyleNo == StyleNoListMarker &&
            FSelEndNo + 1 < DrawItems.Count()) {
            ++FSelEndNo;
            FSelEndOffs = GetOffsBeforeDrawItem(FSelEndNo);
        }
        CaretDrawItemNo = FSelEndNo;
        OnChangeCaretLine(FSelEndOffs - 2);
    }
    ChangeCaret(false, allowScrolling, false, false);
    // What animated pictures keep of the view below them no longer shows the selection.
    ResetAniBackground();
}

void TVDEditVDData::StartShiftMoving() {
    if (SelectionExists(false, false) || !HasCaretStop()) {
        return;
    }
    const TVDCharPos &stop = CharEnds[static_cast<size_t>(CaretOffs)];
    FSelStartNo = FSelEndNo = stop.DrawItemNo;
    FSelStartOffs = FSelEndOffs = stop.Offset;
}

// Selected table cells keep their own selection: the document's is not made beside it.
void TVDEditVDData::EndShiftMoving() {
    if (HasCaretStop() && !FPartialSelectedItem) {
        if (FSelStartNo < 0) {
            GetSelStart(FSelStartNo, FSelStartOffs);
        }
        UpdateSelectionEnd();
    }
    if (GetVDStyle() && GetVDStyle()->GetSelectionMode() == vdsmParagraph) {
        ExpandSelectionToParagraph(false);
    }
    DoOnSelection(true);
    DoSelect();
}

// ---- The kept x of vertical moves and the drag-and-drop caret ----

// The kept x lives in the absolute root, in its coordinates, so that a vertical move keeps its
// column from a cell into the main document and back.
TVDEditVDData &TVDEditVDData::UpDownRoot() {
    auto *root = dynamic_cast<TVDEditVDData *>(GetAbsoluteRootData());
    return root ? *root : *this;
}

int32_t TVDEditVDData::GetUpDownMovingX() {
    TVDEditVDData &root = UpDownRoot();
    const int32_t x = root.FUpDownMovingX;
    return x == INT_MAX || &root == this ? x : x - GetOriginEx().X;
}

void TVDEditVDData::SetUpDownMovingX(int32_t x) {
    TVDEditVDData &root = UpDownRoot();
    if (x != INT_MAX && &root != this) {
        // A rotated sub-document's x runs along another axis than the root's.
        x = GetRotation() == vdrotNone ? x + GetOriginEx().X : INT_MAX;
    }
    root.FUpDownMovingX = x;
}

void TVDEditVDData::ResetUpDownMovingX() {
    UpDownRoot().FUpDownMovingX = INT_MAX;
}

TVDDragDropCaretInfo *TVDEditVDData::GetDragDropCaretInfo() {
    return FDragDropCaretInfo.get();
}

void TVDEditVDData::CreateDragDropCaretInfo() {
    if (!FDragDropCaretInfo) {
        FDragDropCaretInfo = std::make_unique<TVDDragDropCaretInfo>();
    }
    ++FDragDropCaretInfo->RefCount;
}

void TVDEditVDData::ReleaseDragDropCaretInfo() {
    if (FDragDropCaretInfo && --FDragDropCaretInfo->RefCount <= 0) {
        FDragDropCaretInfo.reset();
    }
}

} // namespace vizivodu
