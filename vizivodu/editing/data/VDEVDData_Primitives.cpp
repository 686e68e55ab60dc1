// The undoable primitives of paragraphs, lines, styles, tags, item properties and
// checkpoints: each has a no-change test and records its opposite change first.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/data/VDEVDData_p.h"

#include "vizivodu/editing/undo/VDUndo_Records.h"
#include "vizivodu/styles/VDStyle.h"

#include <algorithm>

namespace vizivodu {

namespace {

// Adds an undo record of type T and returns it for the caller to fill in, or null when there is no
// undo list. The list owns the record. Callers take the old values before they change the item, so
// the record has to be filled before the assignment that follows.
template <class T> T *Record(TVDEditVDData &doc, TVDUndoAction action, int32_t itemNo) {
    TVDUndoList *list = doc.GetUndoList();
    if (!list) {
        return nullptr;
    }
    auto info = std::make_unique<T>();
    info->Action = action;
    info->ItemNo = itemNo;
    T *result = info.get();
    list->AddInfo(std::move(info));
    return result;
}

} // namespace

bool TVDEditVDData::Do_Para(int32_t firstItemNo, int32_t endItemNo, int32_t paraNo,
                            bool &fullReformat) {
    fullReformat = false;
    if (endItemNo < firstItemNo) {
        return false;
    }
    // The end may lie past the last item: with 8 items, a range of 5 to 20 becomes 5 to 7.
    endItemNo = std::min(endItemNo, ItemCount() - 1);
    if (TVDUndoList *list = GetUndoList()) {
        auto info = std::make_unique<TVDUndoParaListInfo>();
        info->Action = vduPara;
        info->StartItemNo = firstItemNo;
        for (int32_t i = firstItemNo; i <= endItemNo; ++i) {
            info->List.push_back(GetItem(i)->ParaNo);
        }
        list->AddInfo(std::move(info));
    }
    const TParaInfos &paras = GetVDStyle()->GetParaStyles();
    auto takes = [&](int32_t i) {
        const TCustomVDItemInfo &item = *GetItem(i);
        if (item.ParaNo == paraNo) {
            return false;
        }
        const bool protectedPara =
            item.ParaNo >= 0 && item.ParaNo < paras.GetCount() &&
            paras.GetItem(item.ParaNo).GetOptions().Contains(vdpaoStyleProtect);
        // A protected paragraph style is kept, except by an item that cannot start a paragraph and
        // follows one already in the new style. The items are visited in ascending order, so if
        // item 4 has just taken style 3, its continuation item 5 takes 3 as well and the paragraph
        // does not end up with two styles.
        return !protectedPara ||
               (i > 0 && !item.CanBeBorderStart() && GetItem(i - 1)->ParaNo == paraNo);
    };
    // Measured only when something changes: a pass over the paragraph sections each.
    int32_t before = -1;
    for (int32_t i = firstItemNo; i <= endItemNo; ++i) {
        if (!takes(i)) {
            continue;
        }
        if (before < 0) {
            // Has to be measured before the first assignment, while every item in the range still
            // has its old style. It also marks that something changed: -1 after the loop means
            // nothing did.
            before = CalculateMinItemsWidthPlusEx(firstItemNo, endItemNo);
        }
        GetItem(i)->ParaNo = paraNo;
    }
    if (before < 0) {
        return false;
    }
    // A paragraph that was the widest may have narrowed the document.
    const int32_t after = CalculateMinItemsWidthPlusEx(firstItemNo, endItemNo);
    // With a document width of 500, going from 300 to 400 needs no full formatting, going to 600
    // does, and so does shrinking from 500, since that paragraph may have set the width.
    fullReformat = after > DocumentWidth || before >= DocumentWidth;
    return true;
}

int32_t TVDEditVDData::ParaListEnd(int32_t startItemNo, const std::vector<int32_t> &paraList) {
    // The last item the list reaches, inclusive. For start 5, ten entries and 8 items it is 5 +
    // min(10, 3) - 1 = 7, so surplus entries are ignored.
    return startItemNo +
           std::min(static_cast<int32_t>(paraList.size()), ItemCount() - startItemNo) - 1;
}

bool TVDEditVDData::Do_ParaList(int32_t startItemNo, const std::vector<int32_t> &paraList,
                                bool &fullReformat) {
    fullReformat = false;
    if (paraList.empty()) {
        return false;
    }
    const int32_t last = ParaListEnd(startItemNo, paraList);
    // The other overload does the change and the undo record; this one only measures the same
    // range on both sides of it to decide on a full formatting.
    const int32_t before = CalculateMinItemsWidthPlusEx(startItemNo, last);
    const bool changed = Do_ParaList(startItemNo, paraList);
    const int32_t after = CalculateMinItemsWidthPlusEx(startItemNo, last);
    fullReformat = before != after && (after > DocumentWidth || before >= DocumentWidth);
    return changed;
}

// Gives each item exactly the paragraph style listed for it. Unlike Do_Para it does not look at
// style protection, so a list of earlier numbers puts them all back.
bool TVDEditVDData::Do_ParaList(int32_t startItemNo, const std::vector<int32_t> &paraList) {
    if (paraList.empty()) {
        return false;
    }
    const int32_t count = ParaListEnd(startItemNo, paraList) - startItemNo + 1;
    if (TVDUndoList *list = GetUndoList()) {
        auto info = std::make_unique<TVDUndoParaListInfo>();
        info->Action = vduPara;
        info->StartItemNo = startItemNo;
        for (int32_t i = 0; i < count; ++i) {
            info->List.push_back(GetItem(startItemNo + i)->ParaNo);
        }
        list->AddInfo(std::move(info));
    }
    bool changed = false;
    for (int32_t i = 0; i < count; ++i) {
        TCustomVDItemInfo &item = *GetItem(startItemNo + i);
        changed = changed || item.ParaNo != paraList[static_cast<size_t>(i)];
        item.ParaNo = paraList[static_cast<size_t>(i)];
    }
    return changed;
}

void TVDEditVDData::Do_StyleNo(int32_t itemNo, int32_t styleNo) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    if (item.StyleNo < 0 || item.StyleNo == styleNo) {
        return;
    }
    if (auto *info = Record<TVDUndoStyleNoInfo>(*this, vduStyleNo, itemNo)) {
        info->WasStyleNo = item.StyleNo;
    }
    // Both styles are resolved before StyleNo is overwritten. The item's Unicode option is touched
    // only when the two differ in it.
    const bool wasUnicode = IsUnicodeStyle(GetActualStyleEx(item.StyleNo, item.ParaNo));
    const bool isUnicode = IsUnicodeStyle(GetActualStyleEx(styleNo, item.ParaNo));
    item.StyleNo = styleNo;
    if (isUnicode && !wasUnicode) {
        item.ItemOptions.Include(vdioUnicode);
    } else if (!isUnicode && wasUnicode) {
        item.ItemOptions.Exclude(vdioUnicode);
    }
}

void TVDEditVDData::Do_AssociatedTextStyleNo(int32_t itemNo, int32_t textStyleNo) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    if (item.GetAssociatedTextStyleNo() == textStyleNo) {
        return;
    }
    if (auto *info = Record<TVDUndoAssociatedTextStyleNoInfo>(*this, vduStyleNo, itemNo)) {
        info->WasStyleNo = item.GetAssociatedTextStyleNo();
    }
    item.SetAssociatedTextStyleNo(textStyleNo);
}

void TVDEditVDData::Do_NewLine(int32_t itemNo, bool sameAsPrev, int32_t paraNo,
                               bool &fullReformat) {
    fullReformat = false;
    TCustomVDItemInfo &item = *GetItem(itemNo);
    // Splitting where a line already starts is no change. Joining an item that is already joined
    // still goes on, because its paragraph style may have to follow the item before it.
    if (item.GetBoolValue(vdbpFullWidth) || (!sameAsPrev && !item.GetSameAsPrev())) {
        return;
    }
    bool fr = false;
    if (sameAsPrev) {
        // Has to come before SetSameAsPrev below: Do_BR does nothing for an item that continues a
        // line, so the break would stay set.
        Do_BR(itemNo, false, fr);
        // The item's own break: after a list marker the marker's is the paragraph's, and stays.
        Do_ItemPageBreak(itemNo, false);
    }
    // Last of the items that follow this one in its paragraph, or -1 if there are none. If items 3
    // to 5 are one paragraph and itemNo is 3, it is 5; if item 4 starts its own paragraph, it is
    // -1. The undo record keeps the -1, while the work below uses itemNo in its place.
    int32_t lastAffected = -1;
    if (itemNo + 1 < ItemCount() && !GetItem(itemNo + 1)->CanBeBorderStart()) {
        lastAffected = GetParaEndItemNo(itemNo + 1);
    }
    if (auto *info = Record<TVDUndoNewLineInfo>(*this, vduNewLine, itemNo)) {
        info->WasSameAsPrev = item.GetSameAsPrev();
        info->WasParaNo = item.ParaNo;
        info->LastAffectedItemNo = lastAffected;
    }
    if (lastAffected == -1) {
        lastAffected = itemNo;
    }
    // Joined or split, the paragraph's sections and those after it whose paragraph it gives
    // change, not only their paragraph styles.
    const int32_t before =
        detail::WidthOfSectionsReached(*this, std::max(itemNo - 1, 0), lastAffected);
    // An undo gives the item back the paragraph it had (paraNo): until the undo brings back what
    // stood between them (a hidden paragraph start that a deletion took), the item before it may
    // be of the paragraph the deletion joined it to.
    if (sameAsPrev && itemNo > 0) {
        // When joining, a paraNo of -1 means the style of the item before. When splitting, -1
        // leaves the styles as they are. Item 0 has nothing to join, so its style stays too.
        Do_Para(itemNo, lastAffected, paraNo != -1 ? paraNo : GetItem(itemNo - 1)->ParaNo, fr);
    } else if (!sameAsPrev && paraNo != -1) {
        Do_Para(itemNo, lastAffected, paraNo, fr);
    }
    item.SetSameAsPrev(sameAsPrev);
    fullReformat =
        fr || detail::WidthChangeNeedsFullFormat(
                  *this, before,
                  detail::WidthOfSectionsReached(*this, std::max(itemNo - 1, 0), lastAffected));
}

void TVDEditVDData::Do_BR(int32_t itemNo, bool br, bool &fullReformat) {
    fullReformat = false;
    TCustomVDItemInfo &item = *GetItem(itemNo);
    // Only an item that starts a line can carry this break, and a full-width item is left alone.
    if (item.GetSameAsPrev() || item.GetBR() == br || item.GetBoolValue(vdbpFullWidth)) {
        return;
    }
    const int32_t before = CalculateMinItemWidthPlusEx(itemNo);
    if (auto *info = Record<TVDUndoBRInfo>(*this, vduBR, itemNo)) {
        info->WasBR = item.GetBR();
    }
    item.SetBR(br);
    const int32_t after = CalculateMinItemWidthPlusEx(itemNo);
    fullReformat = before != after && (after > DocumentWidth || before >= DocumentWidth);
}

void TVDEditVDData::Do_PageBreak(int32_t itemNo, bool pageBreak) {
    // After a list marker the break belongs to the marker, which starts the paragraph: for text at
    // item 7 with its marker at 6, item 6 is changed.
    if (itemNo > 0 && GetItem(itemNo - 1)->StyleNo == StyleNoListMarker) {
        --itemNo;
    }
    Do_ItemPageBreak(itemNo, pageBreak);
}

void TVDEditVDData::Do_ItemPageBreak(int32_t itemNo, bool pageBreak) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    // An item that continues a line counts as having the break already, so asking to set one there
    // does nothing, while asking to clear it goes through.
    const bool current = item.GetSameAsPrev() || item.GetPageBreakBefore();
    if (current == pageBreak) {
        return;
    }
    if (auto *info = Record<TVDUndoPageBreakInfo>(*this, vduPageBreak, itemNo)) {
        info->WasPageBreak = item.GetPageBreakBefore();
    }
    item.SetPageBreakBefore(pageBreak);
}

void TVDEditVDData::Do_ClearTextFlow(int32_t itemNo, bool left, bool right) {
    if (itemNo > 0 && GetItem(itemNo - 1)->StyleNo == StyleNoListMarker) {
        --itemNo;
    }
    Do_ItemClearTextFlow(itemNo, left, right);
}

void TVDEditVDData::Do_ItemClearTextFlow(int32_t itemNo, bool left, bool right) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    // Only the start of a line takes these two settings; they are compared, recorded and set as a
    // pair.
    if (item.GetSameAsPrev() || (item.GetClearLeft() == left && item.GetClearRight() == right)) {
        return;
    }
    if (auto *info = Record<TVDUndoClearTextFlowInfo>(*this, vduPageBreak, itemNo)) {
        info->WasClearLeft = item.GetClearLeft();
        info->WasClearRight = item.GetClearRight();
    }
    item.SetClearLeft(left);
    item.SetClearRight(right);
}

void TVDEditVDData::Do_TakeParaStartOptions(int32_t itemNo, const TCustomVDItemInfo &source) {
    // Uses the item forms, which do not move to a list marker before the item: the options land on
    // exactly this item.
    Do_ItemPageBreak(itemNo, source.GetPageBreakBefore());
    Do_ItemClearTextFlow(itemNo, source.GetClearLeft(), source.GetClearRight());
}

void TVDEditVDData::Do_Tag(int32_t itemNo, const TVDTag &tag, bool) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    if (item.Tag == tag) {
        return;
    }
    if (auto *info = Record<TVDUndoTagInfo>(*this, vduTag, itemNo)) {
        info->WasTag = item.Tag;
        info->TagsArePChars = GetOptions().Contains(vdoTagsArePChars);
    }
    item.Tag = tag;
}

void TVDEditVDData::Do_ExtraIntProperty(int32_t itemNo, int32_t prop, int32_t value) {
    int32_t old = 0;
    // An item that does not offer this property is left unchanged and unrecorded. ResizeItem sets
    // a picture's height and width through here, so a side that keeps its size adds no record.
    if (!GetItemExtraIntPropertyEx(itemNo, prop, old) || old == value) {
        return;
    }
    if (auto *info = Record<TVDUndoExtraIntProperty>(*this, vduModifyItem, itemNo)) {
        info->Prop = prop;
        info->OldValue = old;
    }
    SetItemExtraIntPropertyEx(itemNo, prop, value);
}

void TVDEditVDData::Do_ExtraStrProperty(int32_t itemNo, int32_t prop,
                                        const rtl::UnicodeString &value) {
    rtl::UnicodeString old;
    if (!GetItemExtraStrPropertyEx(itemNo, prop, old) || old == value) {
        return;
    }
    if (auto *info = Record<TVDUndoExtraStrProperty>(*this, vduModifyItem, itemNo)) {
        info->Prop = prop;
        info->OldValue = old;
        // Stored with the old value, so the record itself says whether this property calls for
        // formatting.
        info->Reformat = GetItem(itemNo)->GetExtraStrPropertyReformat(prop);
    }
    SetItemExtraStrPropertyEx(itemNo, prop, value);
}

void TVDEditVDData::Do_ChangeVAlign(int32_t itemNo, TVDVAlign vAlign) {
    if (GetItemVAlign(itemNo) == vAlign) {
        return;
    }
    if (auto *info = Record<TVDUndoChangeVAlignInfo>(*this, vduChangeText, itemNo)) {
        info->VAlign = GetItemVAlign(itemNo);
    }
    SetItemVAlign(itemNo, vAlign);
}

// ---- Checkpoints ----

void TVDEditVDData::Do_AddCP(int32_t itemNo, std::unique_ptr<TVDCPInfo> checkpoint) {
    if (!checkpoint) {
        return;
    }
    TCustomVDItemInfo *item = itemNo >= 0 ? GetItem(itemNo) : nullptr;
    // A negative itemNo means the document's single NotAddedCP slot. Either slot holds one
    // checkpoint; adding to an occupied one throws before anything is recorded or counted, and the
    // unique_ptr then frees the new checkpoint.
    if (item ? item->Checkpoint != nullptr : NotAddedCP != nullptr) {
        throw EViziVoduError(errmsg::CheckpointError);
    }
    // Needs no fields filled in, since the item number is enough to find the checkpoint again. It
    // is recorded before release, while the unique_ptr still owns the checkpoint.
    Record<TVDUndoAddCPInfo>(*this, vduCheckpoint, itemNo);
    TVDCPInfo *cp = checkpoint.release();
    ++CPCount;
    if (!item) {
        NotAddedCP = cp;
        return;
    }
    item->Checkpoint = cp;
    cp->ItemInfo = item;
    cp->ItemNo = itemNo;
    UpdateCPPos(*cp, itemNo);
}

void TVDEditVDData::Do_DeleteCP(int32_t itemNo) {
    TCustomVDItemInfo *item = itemNo >= 0 ? GetItem(itemNo) : nullptr;
    // A reference to the pointer itself, so that clearing slot below empties the item's field or
    // NotAddedCP.
    TVDCPInfo *&slot = item ? item->Checkpoint : NotAddedCP;
    if (!slot) {
        throw EViziVoduError(errmsg::CheckpointError);
    }
    if (auto *info = Record<TVDUndoDeleteCPInfo>(*this, vduCheckpoint, itemNo)) {
        info->TagsArePChars = GetOptions().Contains(vdoTagsArePChars);
        if (item) {
            UnlinkCheckpoint(*slot, true);
        } else {
            // This checkpoint was counted when added but never tied to an item, so only the count
            // goes down.
            --CPCount;
        }
        // Ownership passes to the undo record; the slot is emptied at once so that the checkpoint
        // does not have two owners.
        info->Checkpoint.reset(slot);
        slot = nullptr;
        return;
    }
    FreeCheckpoint(slot, item != nullptr, true);
}

void TVDEditVDData::Do_MoveCP(int32_t srcItemNo, int32_t destItemNo) {
    TCustomVDItemInfo *src = GetItem(srcItemNo);
    if (!src->Checkpoint) {
        return;
    }
    // Do_AddCP throws on an occupied item, so the destination is emptied first.
    if (GetItem(destItemNo)->Checkpoint) {
        Do_DeleteCP(destItemNo);
    }
    // A copy goes to the destination because deleting the source hands the original to the undo
    // record when there is a list, and frees it otherwise.
    std::unique_ptr<TVDCPInfo> copy =
        src->Checkpoint->CreateCopy(GetOptions().Contains(vdoTagsArePChars));
    Do_AddCP(destItemNo, std::move(copy));
    Do_DeleteCP(srcItemNo);
}

void TVDEditVDData::Do_ReformateRange(int32_t startNo, int32_t endNo, bool superReformat) {
    if (auto *info = Record<TVDUndoReformateRange>(*this, vduMisc, startNo)) {
        info->LastAffectedItemNo = endNo;
        info->SuperReformat = superReformat;
    }
    // Here too when the record is undone or redone: the undo's formatting keeps a table's
    // layout as the edit's does.
    if (TCustomVDData *root = GetAbsoluteRootData(); superReformat && root) {
        RelayTables(*root, 0, root->ItemCount() - 1);
    } else {
        RelayTables(*this, startNo, endNo);
    }
}

} // namespace vizivodu
