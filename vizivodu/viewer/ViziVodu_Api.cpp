// The viewer control's item, text and checkpoint operations: the root document's, as they are.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/viewer/VDVDData.h"

#include "platform/rtl/ScopeExit.h"

namespace vizivodu {

// ---- Items and text ----

TCustomVDItemInfo *TCustomViziVodu::GetItem(int32_t itemNo) const {
    // FVDData is used without a null check here and in the rest of these forwarding methods,
    // unlike in StopAnimation, so the root document must exist before any of them is called. The
    // number counts the root's own items. Items of nested documents, such as those UpdateAnimators
    // reaches through GetSubVDData, have their own numbering and cannot be addressed this way.
    return FVDData->GetItem(itemNo);
}
int32_t TCustomViziVodu::GetItemNo(const TCustomVDItemInfo *item) const {
    return FVDData->GetItemNo(item);
}
int32_t TCustomViziVodu::GetItemStyle(int32_t itemNo) {
    return FVDData->GetItemStyle(itemNo);
}
int32_t TCustomViziVodu::GetItemPara(int32_t itemNo) {
    return FVDData->GetItemPara(itemNo);
}
bool TCustomViziVodu::IsParaStart(int32_t itemNo) {
    return FVDData->IsParaStart(itemNo);
}
bool TCustomViziVodu::IsFromNewLine(int32_t itemNo) {
    return FVDData->IsFromNewLine(itemNo);
}
TVDRawByteString TCustomViziVodu::GetItemTextR(int32_t itemNo) {
    return FVDData->GetItemTextR(itemNo);
}
void TCustomViziVodu::SetItemTextR(int32_t itemNo, TVDRawByteString s) {
    // The parameter is this method's own copy, so it can be moved on to the document without
    // copying the string a second time.
    FVDData->SetItemTextR(itemNo, std::move(s));
}
TVDUnicodeString TCustomViziVodu::GetItemTextW(int32_t itemNo) {
    return FVDData->GetItemTextW(itemNo);
}
TVDAnsiString TCustomViziVodu::GetItemTextA(int32_t itemNo) {
    return FVDData->GetItemTextA(itemNo);
}
void TCustomViziVodu::SetItemTextW(int32_t itemNo, std::u16string_view s) {
    // A string view owns no characters, so the caller's buffer must stay alive and unchanged until
    // this call returns.
    FVDData->SetItemTextW(itemNo, s);
}
void TCustomViziVodu::SetItemTextA(int32_t itemNo, const TVDAnsiString &s) {
    FVDData->SetItemTextA(itemNo, s);
}
TVDTag TCustomViziVodu::GetItemTag(int32_t itemNo) {
    return FVDData->GetItemTag(itemNo);
}
void TCustomViziVodu::SetItemTag(int32_t itemNo, const TVDTag &tag) {
    FVDData->SetItemTag(itemNo, tag);
}
TVDVAlign TCustomViziVodu::GetItemVAlign(int32_t itemNo) {
    return FVDData->GetItemVAlign(itemNo);
}
void TCustomViziVodu::SetItemVAlign(int32_t itemNo, TVDVAlign vAlign) {
    FVDData->SetItemVAlign(itemNo, vAlign);
}
bool TCustomViziVodu::GetItemExtraIntProperty(int32_t itemNo, TVDExtraItemProperty prop,
                                              int32_t &value) {
    // The answer comes back in two parts: the document fills value through the reference, and its
    // bool result is passed on unchanged. Callers should test the result before relying on value.
    // The string variant below works the same way.
    return FVDData->GetItemExtraIntProperty(itemNo, prop, value);
}
bool TCustomViziVodu::SetItemExtraIntProperty(int32_t itemNo, TVDExtraItemProperty prop,
                                              int32_t value) {
    // The document's result is handed back as it is, and no layout or repaint is requested here,
    // so a caller who needs the change shown has to see to that.
    return FVDData->SetItemExtraIntProperty(itemNo, prop, value);
}
bool TCustomViziVodu::GetItemExtraStrProperty(int32_t itemNo, TVDExtraItemStrProperty prop,
                                              rtl::UnicodeString &value) {
    return FVDData->GetItemExtraStrProperty(itemNo, prop, value);
}
bool TCustomViziVodu::SetItemExtraStrProperty(int32_t itemNo, TVDExtraItemStrProperty prop,
                                              const rtl::UnicodeString &value) {
    return FVDData->SetItemExtraStrProperty(itemNo, prop, value);
}
bool TCustomViziVodu::GetPageBreaksBeforeItems(int32_t index) {
    return FVDData->GetPageBreaksBeforeItems(index);
}
void TCustomViziVodu::SetPageBreaksBeforeItems(int32_t index, bool value) {
    // The document is changed before the repaint is requested, so the painting that follows sees
    // the new break.
    FVDData->SetPageBreaksBeforeItems(index, value);
    // A page break is visible in the control only while vdoShowPageBreaks is set. Without that
    // option the picture on screen stays the same and the repaint is skipped.
    if (FOptions.Contains(vdoShowPageBreaks)) {
        Invalidate();
    }
}
int32_t TCustomViziVodu::GetOffsBeforeItem(int32_t itemNo) {
    return FVDData->GetOffsBeforeItem(itemNo);
}
int32_t TCustomViziVodu::GetOffsAfterItem(int32_t itemNo) {
    return FVDData->GetOffsAfterItem(itemNo);
}
int32_t TCustomViziVodu::FindControlItemNo(ui::TControl *ctrl) const {
    return FVDData->FindControlItemNo(ctrl);
}
// The viewer's deletions change the document outside the undo lists, which no longer describe
// it until the application clears them: an undo or redo that a handler raised meanwhile asks
// for (an item-action handler told of an item's end, the selection handler) does nothing.
void TCustomViziVodu::DeleteSection(const rtl::UnicodeString &cpName) {
    // The flag has to be raised before the deletion, because the handlers run inside that call.
    // The guard must also keep its name: an unnamed temporary would be destroyed at the end of its
    // own statement, and the deletion would then run without the flag.
    const rtl::TFlagScope unrecorded(FVDData->State, vdstChangingUnrecorded);
    FVDData->DeleteSection(cpName);
}
// The second argument is a number of items, not an item number as in DeleteParas: DeleteItems(4,
// 2) asks for two items starting with item 4.
void TCustomViziVodu::DeleteItems(int32_t firstItemNo, int32_t count) {
    const rtl::TFlagScope unrecorded(FVDData->State, vdstChangingUnrecorded);
    FVDData->DeleteItems(firstItemNo, count);
}
// The deletion deselects first: the selection event's handler, which may change the document,
// runs when the items are gone and the rest laid out again, after the items' ends are told.
// DeleteItems and DeleteSection leave the layout to their caller: their selection handler runs
// before them, over a document laid out, and a layout that names their items goes before their
// ends are told.
void TCustomViziVodu::DeleteParas(int32_t firstItemNo, int32_t lastItemNo) {
    const rtl::TFlagScope unrecorded(FVDData->State, vdstChangingUnrecorded);
    // The guard is declared outside this call, so the flag covers the deletion and also the held
    // selection event that follows it. Moving the guard into the lambda would drop the flag before
    // that event's handler runs. Capturing by reference is enough because the lambda is used only
    // during this call.
    RunWithSelectEventHeld(*FVDData, [&] { FVDData->DeleteParas(firstItemNo, lastItemNo); });
}

// ---- Checkpoints and jump points ----

void TCustomViziVodu::SetCheckpointInfo(int32_t itemNo, const TVDTag &tag,
                                        const rtl::UnicodeString &name, bool raiseEvent) {
    FVDData->SetCheckpointInfo(itemNo, tag, name, raiseEvent);
}
bool TCustomViziVodu::RemoveCheckpoint(int32_t itemNo) {
    return FVDData->RemoveCheckpoint(itemNo);
}
TCheckpointData TCustomViziVodu::GetFirstCheckpoint() {
    // A forward walk starts here and goes on by passing each returned checkpoint to
    // GetNextCheckpoint. GetLastCheckpoint and GetPrevCheckpoint form the same pair for walking
    // backwards.
    return FVDData->GetFirstCheckpoint();
}
TCheckpointData TCustomViziVodu::GetNextCheckpoint(TCheckpointData checkpointData) {
    return FVDData->GetNextCheckpoint(checkpointData);
}
TCheckpointData TCustomViziVodu::GetLastCheckpoint() {
    return FVDData->GetLastCheckpoint();
}
TCheckpointData TCustomViziVodu::GetPrevCheckpoint(TCheckpointData checkpointData) {
    return FVDData->GetPrevCheckpoint(checkpointData);
}
TCheckpointData TCustomViziVodu::GetItemCheckpoint(int32_t itemNo) {
    return FVDData->GetItemCheckpoint(itemNo);
}
TCheckpointData TCustomViziVodu::FindCheckpointByName(const rtl::UnicodeString &name) {
    return FVDData->FindCheckpointByName(name);
}
TCheckpointData TCustomViziVodu::FindCheckpointByTag(const TVDTag &tag) {
    return FVDData->FindCheckpointByTag(tag);
}
TCheckpointData TCustomViziVodu::GetCheckpointByNo(int32_t no) {
    return FVDData->GetCheckpointByNo(no);
}
int32_t TCustomViziVodu::GetCheckpointNo(TCheckpointData checkpointData) {
    return FVDData->GetCheckpointNo(checkpointData);
}
int32_t TCustomViziVodu::GetCheckpointItemNo(TCheckpointData checkpointData) {
    return FVDData->GetCheckpointItemNo(checkpointData);
}
void TCustomViziVodu::GetCheckpointInfo(TCheckpointData checkpointData, TVDTag &tag,
                                        rtl::UnicodeString &name, bool &raiseEvent) {
    // The three results are written straight into the caller's variables, with raiseEvent telling
    // the same setting that SetCheckpointInfo takes.
    FVDData->GetCheckpointInfo(checkpointData, tag, name, raiseEvent);
}
void TCustomViziVodu::GetCheckpointXY(TCheckpointData checkpointData, int32_t &x, int32_t &y) {
    FVDData->GetCheckpointXY(checkpointData, x, y);
}
int32_t TCustomViziVodu::GetCheckpointYEx(TCheckpointData checkpointData) {
    return FVDData->GetCheckpointYEx(checkpointData);
}
int32_t TCustomViziVodu::GetCheckpointY(int32_t no) {
    // The number is first turned into a checkpoint and the position is then asked for that
    // checkpoint. Nothing is tested in between, so for a number that matches no checkpoint the
    // result is whatever GetCheckpointYEx gives for the value GetCheckpointByNo returned.
    return GetCheckpointYEx(GetCheckpointByNo(no));
}
int32_t TCustomViziVodu::GetJumpPointY(int32_t id) {
    // Jump points are looked up by their id, which is not an item number. GetJumpPointItemNo makes
    // the step from one to the other.
    return FVDData->GetJumpPointY(id);
}
int32_t TCustomViziVodu::GetJumpPointItemNo(int32_t id) {
    return FVDData->GetJumpPointItemNo(id);
}
void TCustomViziVodu::GetJumpPointLocation(int32_t id, TCustomVDFormattedData *&vdData,
                                           int32_t &itemNo) {
    // Both results belong together: itemNo has to be read as a number within the document returned
    // in vdData, which need not be assumed to be the root.
    FVDData->GetJumpPointLocation(id, vdData, itemNo);
}

} // namespace vizivodu
