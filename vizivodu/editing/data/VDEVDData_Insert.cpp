// Inserting one item at the caret (splitting a text item around it) and deleting the
// selection, both through the undoable primitives, with the reformatting they need.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/data/VDEVDData_p.h"

#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/layout/formatting/DLines.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

namespace {

bool HasCheckpointPersistent(const TCustomVDItemInfo &item) {
    return item.Checkpoint && item.Checkpoint->Persistent;
}

// A persistent checkpoint inside a paragraph (not at a paragraph start, which belongs to the
// next paragraph) stays at the place the new item now takes: it moves onto the new item. The new
// item's own checkpoint is never replaced; the next item then keeps its checkpoint by starting a
// paragraph of its own.
void MoveNextPersistentCheckpoint(TVDEditVDData &data, int32_t newItemNo) {
    const int32_t nextNo = newItemNo + 1;
    if (nextNo >= data.ItemCount() || !data.HasPersistentCheckpoint(nextNo) ||
        data.IsParaStart(nextNo) || data.GetItem(newItemNo)->Checkpoint) {
        return;
    }
    data.Do_MoveCP(nextNo, newItemNo);
}

// A full-width item (or one with a persistent checkpoint after a marker that has one too) does
// not follow a list marker directly: the marker keeps a line of text of its own.
bool NeedsTextAfterMarker(TVDEditVDData &data, const TCustomVDItemInfo &info, int32_t markerNo) {
    if (markerNo < 0 || data.GetItem(markerNo)->StyleNo != StyleNoListMarker) {
        return false;
    }
    return info.GetBoolValue(vdbpFullWidth) ||
           (HasCheckpointPersistent(info) && data.HasPersistentCheckpoint(markerNo));
}

// New text of the style of the item it goes beside takes that item's tag.
void TakeNeighbourTag(TCustomVDItemInfo &info, const TCustomVDItemInfo &neighbour, bool autoTag) {
    if (autoTag && info.IsText() && info.StyleNo == neighbour.StyleNo) {
        info.Tag = neighbour.Tag;
    }
}

// A numbered marker put into an empty line continues the numbering of the previous paragraph's
// list when the two lists are alike (equal but for their identifiers).
void ContinuePreviousList(TVDEditVDData &data, TCustomVDItemInfo &info, int32_t itemNo) {
    auto *marker = dynamic_cast<TVDMarkerItemInfo *>(&info);
    const TVDListInfos &lists = data.GetVDStyle()->GetListStyles();
    if (!marker || marker->ListNo < 0 || marker->ListNo >= lists.GetCount() ||
        !lists.GetItem(marker->ListNo).HasNumbering()) {
        return;
    }
    int32_t first = 0, last = 0;
    data.ExpandToPara(itemNo, itemNo, first, last);
    if (first == 0) {
        return;
    }
    int32_t prevFirst = 0, prevLast = 0;
    data.ExpandToPara(first - 1, first - 1, prevFirst, prevLast);
    const auto *prev = dynamic_cast<const TVDMarkerItemInfo *>(data.GetItem(prevFirst));
    if (prev && prev->ListNo != marker->ListNo && prev->ListNo >= 0 &&
        prev->ListNo < lists.GetCount() &&
        lists.GetItem(prev->ListNo).IsSimpleEqual(lists.GetItem(marker->ListNo), {vdseIgnoreID})) {
        marker->ListNo = prev->ListNo;
    }
}

void MakeParaStartForPersistentCheckpoint(TVDEditVDData &data, int32_t newItemNo,
                                          bool &fullReformat) {
    const int32_t nextNo = newItemNo + 1;
    if (nextNo >= data.ItemCount() || !data.HasPersistentCheckpoint(nextNo) ||
        data.IsParaStart(nextNo)) {
        return;
    }
    bool fr = false;
    data.Do_NewLine(nextNo, false, -1, fr);
    fullReformat = fullReformat || fr;
    data.Do_BR(nextNo, false, fr);
    fullReformat = fullReformat || fr;
}

} // namespace

bool TVDEditVDData::Reformat_(bool fullFormat, int32_t startDrawItem, int32_t endDrawItem,
                              int32_t itemsAdded) {
    if (DrawItems.Count() == 0 || (fullFormat && GetMinDocWidth() != DocumentWidth)) {
        Format(false, false);
        Invalidate();
        return true;
    }
    FormatParas(startDrawItem, endDrawItem, itemsAdded);
    return false;
}

void TVDEditVDData::GetParaDrawRange(int32_t firstItem, int32_t lastItem, int32_t &startDI,
                                     int32_t &endDI) {
    // Whole paragraphs, also their lines after soft line ends: a primitive that starts or joins
    // a paragraph gives every item of it the paragraph's style.
    ExpandToPara(firstItem, lastItem, firstItem, lastItem);
    int32_t offs = 0;
    Item2DrawItem(firstItem, GetOffsBeforeItem(firstItem), startDI, offs, vddpBetterAbove);
    Item2DrawItem(lastItem, GetOffsAfterItem(lastItem), endDI, offs, vddpBetterBelow);
    startDI = std::max(startDI, 0);
    if (endDI < 0) {
        endDI = DrawItems.Count() - 1;
    }
    GetParaBoundsEx(startDI, endDI, startDI, endDI, false);
}

void TVDEditVDData::ShowCaretAt(int32_t caretItemNo, int32_t caretOffs) {
    SetCaretToItem(caretItemNo, caretOffs);
    ChangeCaret(false, true, false, false);
    DoAfterFormatAndCaretPositioning(true);
}

bool TVDEditVDData::PlaceBeforeItem(TCustomVDItemInfo &info, int32_t itemNo, int32_t &insertAt,
                                    int32_t &paraToApply) {
    insertAt = itemNo;
    if (itemNo > 0 && IsSticking(itemNo - 1, false)) {
        return false;
    }
    TCustomVDItemInfo &i = *GetItem(itemNo);
    if ((info.GetBoolValue(vdbpFullWidth) && i.IsText()) || i.GetSameAsPrev()) {
        paraToApply = -1;
        return true;
    }
    info.SetSameAsPrev(false);
    info.SetBR(i.GetBR());
    if (i.GetPageBreakBefore()) {
        info.SetPageBreakBefore(true);
    }
    info.SetClearLeft(i.GetClearLeft());
    info.SetClearRight(i.GetClearRight());
    if (info.GetBR()) {
        paraToApply = -1;
    }
    bool fr = false;
    Do_NewLine(itemNo, true, -1, fr);
    return true;
}

void TVDEditVDData::InsertTextAfterMarker(int32_t itemNo) {
    std::unique_ptr<TCustomVDItemInfo> empty =
        CreateEmptyTextItem(FCurTextStyleNo, GetItem(itemNo - 1)->ParaNo);
    empty->SetSameAsPrev(true);
    TVDRawByteString none;
    bool fr = false;
    Do_InsertItem(itemNo, none, std::move(empty), false, fr);
}

bool TVDEditVDData::PlaceAtNonTextItem(TCustomVDItemInfo &info, int32_t itemNo, int32_t offs,
                                       int32_t &insertAt, int32_t &paraToApply,
                                       int32_t &itemsInserted) {
    if (info.StyleNo == StyleNoListMarker) {
        return false;
    }
    if (offs < 1) {
        if (!GetItem(itemNo)->GetSameAsPrev() || !NeedsTextAfterMarker(*this, info, itemNo - 1)) {
            return PlaceBeforeItem(info, itemNo, insertAt, paraToApply);
        }
        if (IsSticking(itemNo - 1, false)) {
            return false;
        }
        InsertTextAfterMarker(itemNo);
        ++itemsInserted;
        insertAt = itemNo + 1;
        paraToApply = -1;
        return true;
    }
    insertAt = itemNo + 1;
    paraToApply = -1;
    if (IsSticking(itemNo, false)) {
        return false;
    }
    if (GetItem(itemNo)->GetBoolValue(vdbpFullWidth)) {
        info.SetSameAsPrev(false);
    }
    return true;
}

bool TVDEditVDData::SplitTextForInsert(int32_t itemNo, int32_t offs, bool callTEEvent,
                                       TVDRawByteString &splitText) {
    TCustomVDItemInfo &i = *GetItem(itemNo);
    if (IsProtected(itemNo, vdprModifyProtect)) {
        return false;
    }
    splitText = i.ItemText;
    TVDRawByteString tail = GetItemTextR(itemNo).substr(
        static_cast<size_t>(offs - 1) * (i.ItemOptions.Contains(vdioUnicode) ? 2 : 1));
    Do_DeleteSubstring(itemNo, offs, -1);
    LaterSetBackLiveSpellingTo(itemNo, offs, true);
    std::unique_ptr<TCustomVDItemInfo> tailItem = CreateTextItemLike(i);
    tailItem->SetSameAsPrev(true);
    bool fr = false;
    Do_InsertItem(itemNo + 1, tail, std::move(tailItem), false, fr);
    if (callTEEvent) {
        DoItemTextEdit(splitText, itemNo);
        DoItemTextEdit(splitText, itemNo + 1);
    }
    return true;
}

bool TVDEditVDData::PlaceAtTextItem(TCustomVDItemInfo &info, int32_t itemNo, int32_t offs,
                                    bool autoTag, bool callTEEvent, TVDRawByteString &splitText,
                                    int32_t &insertAt, int32_t &paraToApply,
                                    int32_t &itemsInserted) {
    const int32_t length = ItemLength(itemNo);
    if (info.StyleNo == StyleNoListMarker) {
        return false;
    }
    TakeNeighbourTag(info, *GetItem(itemNo), autoTag);
    // At the start right after a marker, a full-width item splits the text as inside it: the
    // marker keeps an empty line of text before the new item.
    if (offs > 1 || NeedsTextAfterMarker(*this, info, itemNo - 1)) {
        insertAt = itemNo + 1;
        paraToApply = -1;
        if (offs >= length + 1) {
            return !IsSticking(itemNo, false);
        }
        itemsInserted = 1;
        return SplitTextForInsert(itemNo, offs, callTEEvent, splitText);
    }
    return PlaceBeforeItem(info, itemNo, insertAt, paraToApply);
}

bool TVDEditVDData::ReplaceEmptyItem(TCustomVDItemInfo &info, int32_t itemNo, int32_t &insertAt,
                                     int32_t &paraToApply, int32_t &itemsInserted) {
    TCustomVDItemInfo &i = *GetItem(itemNo);
    if (IsSticking(itemNo, true) || (itemNo > 0 && IsSticking(itemNo - 1, true))) {
        Beep();
        return false;
    }
    if (itemNo > 0 && GetItem(itemNo - 1)->StyleNo == StyleNoListMarker &&
        (info.GetBoolValue(vdbpFullWidth) ||
         (HasCheckpointPersistent(info) && ParaHasPersistentCheckpoint(itemNo)))) {
        insertAt = itemNo + 1;
        return true;
    }
    if (!i.GetSameAsPrev()) {
        info.SetSameAsPrev(false);
        if (info.StyleNo != StyleNoListMarker) {
            info.SetBR(i.GetBR());
        }
    }
    info.SetPageBreakBefore(i.GetPageBreakBefore());
    info.SetClearLeft(i.GetClearLeft());
    info.SetClearRight(i.GetClearRight());
    info.ParaNo = FCurParaStyleNo;
    if (info.GetBR()) {
        paraToApply = -1;
    }
    ContinuePreviousList(*this, info, itemNo);
    Do_DeleteItem(itemNo);
    itemsInserted = -1;
    insertAt = itemNo;
    // A marker put into an empty list item replaces the item's own marker too: a paragraph
    // never holds two.
    if (info.StyleNo == StyleNoListMarker && itemNo > 0 &&
        GetItem(itemNo - 1)->StyleNo == StyleNoListMarker) {
        const TCustomVDItemInfo &old = *GetItem(itemNo - 1);
        info.SetPageBreakBefore(old.GetPageBreakBefore());
        info.SetClearLeft(old.GetClearLeft());
        info.SetClearRight(old.GetClearRight());
        Do_DeleteItem(itemNo - 1);
        itemsInserted = -2;
        insertAt = itemNo - 1;
    }
    return true;
}

bool TVDEditVDData::PlaceNewItem(TCustomVDItemInfo &info, int32_t &insertAt, int32_t &paraToApply,
                                 bool autoTag, bool callTEEvent, TVDRawByteString &splitText,
                                 int32_t &itemsInserted) {
    const int32_t itemNo = GetCurItemNo();
    const int32_t offs = GetOffsetInCurItem();
    if (!GetItem(itemNo)->IsText()) {
        return PlaceAtNonTextItem(info, itemNo, offs, insertAt, paraToApply, itemsInserted);
    }
    if (ItemLength(itemNo) > 0) {
        return PlaceAtTextItem(info, itemNo, offs, autoTag, callTEEvent, splitText, insertAt,
                               paraToApply, itemsInserted);
    }
    return ReplaceEmptyItem(info, itemNo, insertAt, paraToApply, itemsInserted);
}

bool TVDEditVDData::InsertSomething(std::unique_ptr<TCustomVDItemInfo> info, TVDRawByteString &s,
                                    TVDRawByteString &splitText, bool autoTag, bool caretBefore,
                                    bool callTEEvent, int32_t *placedAt) {
    splitText.clear();
    if (placedAt) {
        *placedAt = -1;
    }
    if (info->StyleNo != StyleNoBreak && !HasCheckpointPersistent(*info)) {
        info->ParaNo = FCurParaStyleNo;
    }
    // A handler of the events of a formatting inserts before the caret is placed again: there is
    // no place to insert at.
    const int32_t curItemNo = FPartialSelectedItem ? -1 : GetCurItemNo();
    if (curItemNo < 0 || curItemNo >= ItemCount()) {
        Beep();
        return false;
    }
    const TParaInfos &paras = GetVDStyle()->GetParaStyles();
    int32_t paraToApply =
        !info->GetSameAsPrev() && info->ParaNo >= 0 && info->ParaNo < paras.GetCount()
            ? info->ParaNo
            : -1;
    if (DrawItems.Count() == 0 || info->GetBoolValue(vdbpFullWidth) ||
        HasCheckpointPersistent(*info) || info->StyleNo == StyleNoListMarker) {
        info->SetSameAsPrev(false);
        info->ParaNo = FCurParaStyleNo;
    } else {
        info->SetSameAsPrev(true);
        info->ParaNo = GetItem(curItemNo)->ParaNo;
    }
    const int32_t readOnlyPara = info->ParaNo;
    if (readOnlyPara >= 0 && readOnlyPara < paras.GetCount() &&
        paras.GetItem(readOnlyPara).GetOptions().Contains(vdpaoReadOnly)) {
        Beep();
        return false;
    }
    if (autoTag && info->Tag.empty() && info->IsText() &&
        CanKeepTagForStyle(FCurTagStyleNo, info->StyleNo)) {
        info->Tag = FCurTag;
    }
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(curItemNo, curItemNo, startDI, endDI);
    const detail::TLayoutBeforeEdit layout(*this);
    // An item put inside a word splits it (a line may break at the item), which may narrow
    // the document.
    const int32_t widthBefore = detail::WidthOfSectionsReached(*this, curItemNo, curItemNo);
    int32_t insertAt = 0, itemsInserted = 0;
    if (!PlaceNewItem(*info, insertAt, paraToApply, autoTag, callTEEvent, splitText,
                      itemsInserted)) {
        if (info->StyleNo == StyleNoListMarker) {
            return true;
        }
        Beep();
        return false;
    }
    if (insertAt > 0 && GetItem(insertAt - 1)->StyleNo == StyleNoListMarker) {
        info->SetSameAsPrev(true);
    }
    const bool fullWidth = info->GetBoolValue(vdbpFullWidth);
    if (info->StyleNo == StyleNoBreak) {
        info->ParaNo = 0;
    }
    TCustomVDItemInfo &added = *info;
    bool fullReformat = false;
    {
        const rtl::TFlagScope noAdjustment(GetAbsoluteRootData()->State,
                                           vdstNoStyleTemplateAdustment);
        Do_InsertItem(insertAt, s, std::move(info), false, fullReformat);
    }
    ++itemsInserted;
    if (placedAt) {
        *placedAt = insertAt;
    }
    bool fr = false;
    if (fullWidth && insertAt + 1 < ItemCount()) {
        Do_NewLine(insertAt + 1, false, -1, fr);
        Do_BR(insertAt + 1, false, fr);
    }
    MoveNextPersistentCheckpoint(*this, insertAt);
    if (paraToApply >= 0 && paraToApply != added.ParaNo && added.StyleNo != StyleNoBreak) {
        int32_t first = 0, last = 0;
        ExpandToPara(insertAt, insertAt, first, last);
        Do_Para(first, last, paraToApply, fr);
    }
    MakeParaStartForPersistentCheckpoint(*this, insertAt, fr);
    LaterSetBackLiveSpellingTo(insertAt, 0, false);
    // An item wider than the document widens it: every line is laid out again.
    const int32_t widthAfter = detail::WidthOfSectionsReached(
        *this, std::max(insertAt - 1, 0), std::min(insertAt + 1, ItemCount() - 1));
    const bool wide = CalculateMinItemWidthPlusEx(insertAt) > DocumentWidth ||
                      detail::WidthChangeNeedsFullFormat(*this, widthBefore, widthAfter);
    // A hidden item put in place of the only visible one (an empty line) leaves all hidden.
    const bool visibleAdded = detail::KeepAVisibleItem(*this);
    if (!detail::ReformatAfterEdit(*this, layout, fullReformat || fr || wide || visibleAdded,
                                   startDI, endDI, itemsInserted + (visibleAdded ? 1 : 0)) &&
        ItemCast<TVDSeqItemInfo>(&added)) {
        // The later numbers of the sequence moved on, and "10" is wider than "9".
        UpdateRangeAfterMarkersOrSeq(insertAt, insertAt);
    }
    const int32_t caretOffs =
        caretBefore ? GetOffsBeforeItem(insertAt) : GetOffsAfterItem(insertAt);
    if (placedAt) {
        // The run goes on and shows the caret at its end: a caret handler run here would find
        // the run half in place and its undo group half recorded.
        SetCaretToItem(insertAt, caretOffs);
    } else {
        ShowCaretAt(insertAt, caretOffs);
    }
    return true;
}

} // namespace vizivodu
