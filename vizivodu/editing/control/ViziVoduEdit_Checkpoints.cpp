// The editor's checkpoint, page-break and text-flow operations: checkpoints set, removed and
// inserted at the caret, page breaks put before and taken from the caret's paragraph, floats
// cleared, and the caret's text item split. Each asks BeforeChange and is one undo step.
#include "vizivodu/editing/control/ViziVoduEdit.h"
#include "vizivodu/editing/control/ViziVoduEdit_ItemChange_p.h"

#include "vizivodu/layout/formatting/DLines.h"

#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

// ---- Checkpoints ----

void TCustomViziVoduEdit::SetCheckpointInfoEd(int32_t itemNo, const TVDTag &tag,
                                              const rtl::UnicodeString &name, bool raiseEvent) {
    if (!detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    const bool replacing = doc.GetItem(itemNo)->Checkpoint != nullptr;
    doc.BeginUndoSequence(replacing ? vdutModifyCheckpoint : vdutAddCheckpoint, true);
    if (replacing) {
        doc.Do_DeleteCP(itemNo);
    }
    auto checkpoint = std::make_unique<TVDCPInfo>();
    checkpoint->Name = name;
    checkpoint->Tag = tag;
    checkpoint->RaiseEvent = raiseEvent;
    doc.Do_AddCP(itemNo, std::move(checkpoint));
    Change();
    Invalidate();
}

void TCustomViziVoduEdit::RemoveCheckpointEd(int32_t itemNo) {
    TVDEditVDData &doc = GetEditVDData();
    if (!doc.GetItem(itemNo)->Checkpoint || !detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    doc.BeginUndoSequence(vdutRemoveCheckpoint, true);
    doc.Do_DeleteCP(itemNo);
    Change();
    Invalidate();
}

TCheckpointData TCustomViziVoduEdit::GetCurrentCheckpoint() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->GetCurrentCheckpoint();
    }
    TVDEditVDData &doc = GetEditVDData();
    const int32_t itemNo = doc.GetCurItemNo();
    return itemNo >= 0 ? doc.GetItem(itemNo)->Checkpoint : nullptr;
}

int32_t TCustomViziVoduEdit::CheckpointItemAtCaret() {
    TVDEditVDData &doc = GetEditVDData();
    const int32_t itemNo = doc.GetCurItemNo();
    if (itemNo < 0) {
        return -1;
    }
    const int32_t offs = doc.GetOffsetInCurItem();
    if (offs <= doc.GetOffsBeforeItem(itemNo)) {
        return itemNo;
    }
    if (offs >= doc.GetOffsAfterItem(itemNo) && itemNo + 1 < doc.ItemCount()) {
        return itemNo + 1;
    }
    return -1;
}

TCheckpointData TCustomViziVoduEdit::GetCheckpointAtCaret() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        return e->GetCheckpointAtCaret();
    }
    const int32_t itemNo = CheckpointItemAtCaret();
    return itemNo >= 0 ? GetEditVDData().GetItem(itemNo)->Checkpoint : nullptr;
}

void TCustomViziVoduEdit::RemoveCurrentCheckpoint() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->RemoveCurrentCheckpoint();
        return;
    }
    const int32_t itemNo = GetEditVDData().GetCurItemNo();
    if (itemNo >= 0) {
        RemoveCheckpointEd(itemNo);
    }
}

void TCustomViziVoduEdit::RemoveCheckpointAtCaret() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->RemoveCheckpointAtCaret();
        return;
    }
    const int32_t itemNo = CheckpointItemAtCaret();
    if (itemNo >= 0) {
        RemoveCheckpointEd(itemNo);
    }
}

void TCustomViziVoduEdit::SetCurrentCheckpointInfo(const TVDTag &tag,
                                                   const rtl::UnicodeString &name,
                                                   bool raiseEvent) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SetCurrentCheckpointInfo(tag, name, raiseEvent);
        return;
    }
    const int32_t itemNo = GetEditVDData().GetCurItemNo();
    if (itemNo >= 0) {
        SetCheckpointInfoEd(itemNo, tag, name, raiseEvent);
    }
}

// A checkpoint belongs before an item: the caret's text item is split at the caret first, and
// a caret at an item's end gives the checkpoint to the next item (past a list marker).
void TCustomViziVoduEdit::InsertCheckpoint(const TVDTag &tag, const rtl::UnicodeString &name,
                                           bool raiseEvent) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->InsertCheckpoint(tag, name, raiseEvent);
        return;
    }
    TEventsHeld held(*this, TEventsHeld::TScope::Always);
    InsertCheckpointHere(tag, name, raiseEvent);
    held.Raise();
}

void TCustomViziVoduEdit::InsertCheckpointHere(const TVDTag &tag, const rtl::UnicodeString &name,
                                               bool raiseEvent) {
    TVDEditVDData &doc = GetEditVDData();
    // As an insertion: a handler of a formatting's events asks before the caret is placed again.
    if (doc.GetCurItemNo() < 0) {
        doc.Beep();
        return;
    }
    doc.BeginUndoSequence(vdutAddCheckpoint, true);
    doc.SetUndoGroupMode(true);
    {
        const rtl::TScopeExit groupOff([&]() noexcept { doc.SetUndoGroupMode(false); });
        // The split and the checkpoint report their change as one, below.
        const TVDChangeReportsHeld held(doc);
        SplitAtCaret();
        int32_t itemNo = doc.GetCurItemNo();
        const int32_t splitItemNo = itemNo;
        int32_t offs = doc.GetOffsetInCurItem();
        if (offs >= doc.GetOffsAfterItem(itemNo)) {
            const auto noNextItem = [&]() {
                if (itemNo + 1 >= doc.ItemCount()) {
                    SystemBeep();
                    throw rtl::EAbort(u"");
                }
            };
            noNextItem();
            ++itemNo;
            if (doc.GetItem(itemNo)->StyleNo == StyleNoListMarker) {
                noNextItem();
                ++itemNo;
            }
            offs = doc.GetOffsBeforeItem(itemNo);
        }
        SetCheckpointInfoEd(itemNo, tag, name, raiseEvent);
        doc.LaterSetBackLiveSpellingTo(splitItemNo, 0, false);
        doc.Deselect(nullptr, true);
        doc.SetCaretToItem(itemNo, offs);
        doc.ChangeCaret(false, true, false, false);
    }
    Change();
    Invalidate();
}

// ---- Page breaks, text flow and splitting ----

void TCustomViziVoduEdit::InsertPageBreak() {
    if (InplaceEdit()) {
        SystemBeep();
        return;
    }
    if (BeforeChange(false)) {
        TEventsHeld held(*this, TEventsHeld::TScope::Always);
        GetEditVDData().InsertPageBreak();
        held.Raise();
    }
}

void TCustomViziVoduEdit::RemoveCurrentPageBreak() {
    if (InplaceEdit()) {
        SystemBeep();
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    const int32_t itemNo = doc.GetCurItemNo();
    if (itemNo < 0 || !detail::BeforeChangeOfItem(*this, itemNo)) {
        return;
    }
    doc.BeginUndoSequence(vdutRemovePageBreak, true);
    doc.Do_PageBreak(doc.GetFirstParaItem(itemNo), false);
    Reformat();
    Change();
    Invalidate();
}

void TCustomViziVoduEdit::ClearTextFlow(bool left, bool right) {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->ClearTextFlow(left, right);
        return;
    }
    TVDEditVDData &doc = GetEditVDData();
    if (doc.GetCurItemNo() < 0 || !BeforeChange(false)) {
        return;
    }
    doc.BeginUndoSequence(vdutTextFlow, true);
    int32_t startNo = 0, endNo = 0, startOffs = 0, endOffs = 0;
    doc.GetSelBounds(startNo, endNo, startOffs, endOffs, true);
    int32_t firstItemNo = 0, lastItemNo = 0;
    doc.ExpandToParaSection(startNo, endNo, firstItemNo, lastItemNo);
    doc.Do_ClearTextFlow(firstItemNo, left, right);
    int32_t dItemNo = -1;
    doc.Item2FirstDrawItem(firstItemNo, dItemNo);
    // Only a paragraph placed below floating items moves when its clearing changes.
    if (dItemNo >= 0 && doc.DrawItems[dItemNo]->FloatingAboveUsed) {
        Reformat();
    }
    Change();
    Invalidate();
}

void TCustomViziVoduEdit::SplitAtCaret() {
    if (TCustomViziVoduEdit *e = InplaceEdit()) {
        e->SplitAtCaret();
        return;
    }
    if (!BeforeChange(false)) {
        return;
    }
    {
        // As a page break's split: the caret and selection events come once the split is in, so
        // a handler that clears or deletes meets no split half done.
        TEventsHeld held(*this, TEventsHeld::TScope::Always);
        GetEditVDData().SplitAtCaret();
        held.Raise();
    }
    Change();
    Invalidate();
}

} // namespace vizivodu
