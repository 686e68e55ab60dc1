// Undo grouping of the editable document and the primitives that insert and delete items and
// text: each records its opposite change into the current group before it changes anything.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/data/VDEVDData_p.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vizivodu {

namespace {

size_t CharBytes(const TCustomVDItemInfo &item) {
    return item.ItemOptions.Contains(vdioUnicode) ? 2 : 1;
}

// A partly selected item among items first .. last is deselected before they leave: a record
// keeps them from now on (and may free them), and the document must not name one any more.
void DeselectLeaving(TVDEditVDData &doc, int32_t first, int32_t last) {
    TCustomVDItemInfo *partial = doc.FPartialSelectedItem;
    if (!partial) {
        return;
    }
    const int32_t no = doc.GetItemNo(partial);
    if (no >= first && no <= last) {
        doc.FPartialSelectedItem = nullptr;
        partial->DeselectPartial();
    }
}

// With nothing recorded, items first .. last are freed. All are told of while they still stand,
// as items moving to their record are: a handler meets the document its layout names, not a hole
// or items moved up. A handler that took items away ends the edit with the items where they
// stood.
void FreeUnrecorded(TVDEditVDData &doc, int32_t first, int32_t last) {
    for (int32_t i = last; i >= first; --i) {
        TCustomVDItemInfo &item = *doc.GetItem(i);
        TVDRawByteString text = item.ItemText;
        detail::NotifyMidEdit(doc, [&] { doc.ItemAction(vdiaDestroying, item, text, doc); });
        detail::NotifyMidEdit(doc, [&] { doc.ControlAction(&doc, vdcaDestroy, i, item); });
    }
    // An item freed frees what it holds, and the ends of a table's cell items are told then: the
    // edit is still under way, its layout naming the items freed so far.
    for (int32_t i = last; i >= first; --i) {
        detail::NotifyMidEdit(doc, [&] { doc.FreeItem(i, false); });
    }
    doc.ItemsMovedSinceLayout = true;
}

} // namespace

// ---- Groups ----

void TVDEditVDData::BeginUndoSequence(TVDUndoType undoType, bool allowFinalize) {
    BeginNamedUndoSequence(undoType, {}, allowFinalize);
}

void TVDEditVDData::BeginNamedUndoSequence(TVDUndoType undoType, const rtl::UnicodeString &caption,
                                           bool allowFinalize) {
    if (allowFinalize) {
        FinalizeUndoGroup();
    }
    UndoDest = udUndo;
    if (!UndoList->BeginItem(undoType, caption, GetCurItemNo(), GetOffsetInCurItem())) {
        UndoDest = udNone;
    }
}

void TVDEditVDData::BeginRedoSequence(TVDUndoType undoType, const rtl::UnicodeString &caption) {
    UndoDest = udRedo;
    if (!RedoList->BeginItem(undoType, caption, GetCurItemNo(), GetOffsetInCurItem())) {
        UndoDest = udNone;
    }
}

void TVDEditVDData::EndUndoSequence() {
    UndoList->EndItem();
}

void TVDEditVDData::FinalizeUndoGroup() {
    if (State.Contains(vdstFinalizingUndo)) {
        return;
    }
    const rtl::TFlagScope finalizing(State, vdstFinalizingUndo);
    // A cell open in the open cell holds groups of its own, which would fold into the open cell's
    // lists only as it closes: if that is in the middle of the operation about to begin (the
    // table deleted with its cells open), their record came after that operation's group and
    // named the table where it no longer stood. They fold first, from the innermost out.
    if (auto *cell = dynamic_cast<TVDEditVDData *>(GetInplaceEditorVDData())) {
        cell->FinalizeUndoGroup();
    }
    if (TCustomVDItemInfo *item = FPartialSelectedItem ? FPartialSelectedItem : GetChosenItem()) {
        item->FinalizeUndoGroup();
    }
}

// A list without a group was emptied while the operation recorded (an application's handler of
// its events cleared it after the notice that told it ended): the operation's group went with
// it, and what it goes on to record has none to join.
TVDUndoList *TVDEditVDData::GetUndoList() {
    switch (UndoDest) {
    case udUndo:
        return UndoList->Limit == 0 || UndoList->EmptiedDuringRun() || UndoList->Count() == 0
                   ? nullptr
                   : UndoList.get();
    case udRedo:
        return RedoList->EmptiedDuringRun() || RedoList->Count() == 0 ? nullptr : RedoList.get();
    case udNone:
        break;
    }
    return nullptr;
}

TCustomVDData *TVDEditVDData::GetUndoListOwnerVDData() {
    TVDUndoList *list = GetUndoList();
    return list ? list->FVDData : nullptr;
}

int32_t TVDEditVDData::GetParaEndItemNo(int32_t itemNo) {
    while (itemNo + 1 < ItemCount() && !IsVisibleParaStart(itemNo + 1)) {
        ++itemNo;
    }
    return itemNo;
}

// ---- Items ----

void TVDEditVDData::Do_InsertItem(int32_t itemNo, TVDRawByteString &s,
                                  std::unique_ptr<TCustomVDItemInfo> item, bool fromUndo,
                                  bool &fullReformat) {
    fullReformat = false;
    int32_t lastAffected = -1;
    if (item->CanBeBorderStart() && itemNo < ItemCount() && !GetItem(itemNo)->CanBeBorderStart()) {
        lastAffected = GetParaEndItemNo(itemNo);
    }
    std::unique_ptr<TVDCPInfo> checkpoint(item->Checkpoint);
    item->Checkpoint = nullptr;
    if (checkpoint) {
        checkpoint->ItemInfo = nullptr;
    }
    TCustomVDItemInfo &added = *item;
    // Recorded once its notice let it go in: a handler there that closed the cell holding the
    // list, or cleared the document, ends the edit with the item never put in.
    detail::NotifyMidEdit(
        *this, [&] { added.Inserting(this, s, true); },
        [&] {
            if (TVDUndoList *list = GetUndoList()) {
                auto info = std::make_unique<TVDUndoInsertItemInfo>();
                info->Action = vduInsertItem;
                info->ItemNo = itemNo;
                info->LastAffectedItemNo = lastAffected;
                list->AddInfo(std::move(info));
            }
        });
    GetItems().InsertObject(itemNo, s, std::move(item));
    ItemsMovedSinceLayout = true;
    detail::NotifyMidEdit(*this, [&] { added.Inserted(this, itemNo); });
    DoOnAddSpecialItem(itemNo);
    if (fromUndo) {
        added.MovingFromUndoList(itemNo, this);
    }
    if (lastAffected >= 0) {
        bool fr = false;
        Do_Para(itemNo + 1, lastAffected + 1, added.ParaNo, fr);
    }
    if (checkpoint) {
        Do_AddCP(itemNo, std::move(checkpoint));
    }
}

void TVDEditVDData::Do_InsertItems(int32_t itemNo,
                                   std::vector<std::unique_ptr<TCustomVDItemInfo>> &items,
                                   bool fromUndo, bool &fullReformat) {
    fullReformat = false;
    if (items.empty()) {
        return;
    }
    const int32_t count = static_cast<int32_t>(items.size());
    // The record, told of its last affected item after the items' notices, lives until then.
    const TVDUndoList::TRun recordHeld(*UndoList, *this);
    TVDUndoInsertItemsInfo *ui = Do_InsertItems_1(itemNo, count);
    for (auto &entry : items) {
        TCustomVDItemInfo &added = *entry;
        TVDRawByteString s = added.ItemText;
        detail::NotifyMidEdit(*this, [&] { added.Inserting(this, s, true); });
        GetItems().InsertObject(itemNo, s, std::move(entry));
        ItemsMovedSinceLayout = true;
        detail::NotifyMidEdit(*this, [&] { added.Inserted(this, itemNo); });
        DoOnAddSpecialItem(itemNo);
        if (fromUndo) {
            added.MovingFromUndoList(itemNo, this);
        }
    }
    items.clear();
    Do_InsertItems_2(itemNo, count, ui, fullReformat);
}

TVDUndoInsertItemsInfo *TVDEditVDData::Do_InsertItems_1(int32_t itemNo, int32_t count) {
    TVDUndoList *list = GetUndoList();
    if (count == 0 || !list) {
        return nullptr;
    }
    auto info = std::make_unique<TVDUndoInsertItemsInfo>();
    info->Action = vduInsertItems;
    info->ItemNo = itemNo;
    info->Count = count;
    TVDUndoInsertItemsInfo *result = info.get();
    list->AddInfo(std::move(info));
    return result;
}

void TVDEditVDData::Do_InsertItems_2(int32_t itemNo, int32_t count, TVDUndoInsertItemsInfo *ui,
                                     bool &fullReformat) {
    fullReformat = false;
    if (count == 0) {
        return;
    }
    const int32_t last = itemNo + count - 1;
    int32_t lastAffected = -1;
    // Shown text after a run whose last paragraph starts hidden opens a paragraph on screen, yet
    // goes on in that paragraph.
    if (itemNo + count < ItemCount() && !IsParaStart(itemNo + count)) {
        int32_t paraStart = 0;
        ExpandToPara(itemNo + count, itemNo + count, paraStart, lastAffected);
    }
    if (ui) {
        ui->LastAffectedItemNo = lastAffected;
    }
    // The items after the run that go on in its last paragraph take its style: the widest of
    // them may have widened or narrowed the document.
    if (lastAffected != -1) {
        Do_Para(last, lastAffected, GetItem(last)->ParaNo, fullReformat);
    }
    for (int32_t i = itemNo; i <= last; ++i) {
        if (TVDCPInfo *cp = GetItem(i)->Checkpoint) {
            GetItem(i)->Checkpoint = nullptr;
            // A reader that placed the items (native format, RTF) linked their checkpoints
            // already: each leaves the chain, to be linked and counted once, as recorded.
            if (cp->Prev || cp->Next || FirstCP == cp) {
                UnlinkCheckpoint(*cp, true);
            }
            cp->ItemInfo = nullptr;
            Do_AddCP(i, std::unique_ptr<TVDCPInfo>(cp));
        }
    }
}

void TVDEditVDData::Do_DeleteItem(int32_t itemNo, bool &fullReformat) {
    fullReformat = CalculateMinItemWidthPlusEx(itemNo) == DocumentWidth;
    Do_DeleteItem(itemNo);
}

void TVDEditVDData::Do_DeleteItem(int32_t itemNo) {
    DeselectLeaving(*this, itemNo, itemNo);
    if (GetItem(itemNo)->Checkpoint) {
        Do_DeleteCP(itemNo);
    }
    TVDUndoList *list = GetUndoList();
    TVDUndoDeleteItemInfo *info = nullptr;
    if (list) {
        auto record = std::make_unique<TVDUndoDeleteItemInfo>();
        record->Action = vduDeleteItem;
        record->ItemNo = itemNo;
        record->s = GetItemTextR(itemNo);
        info = record.get();
        list->AddInfo(std::move(record));
    }
    if (!info) {
        FreeUnrecorded(*this, itemNo, itemNo);
        return;
    }
    // Markers, sequence items and print fields leave their lists themselves as they move to
    // the undo list; unregistering them again here failed on the missing entry. A handler of the
    // notice that empties the list frees the record only once the item is in it.
    const TVDUndoList::TRun recordHeld(*list, *this);
    detail::ItemsTowardUndoList(*this, itemNo, itemNo, info);
    info->Item = GetItems().ReleaseObject(itemNo);
    GetItems().Delete(itemNo);
    ItemsMovedSinceLayout = true;
}

void TVDEditVDData::Do_DeleteItems(int32_t startItemNo, int32_t endItemNo, bool &fullReformat) {
    fullReformat = false;
    if (endItemNo < startItemNo) {
        return;
    }
    fullReformat = CalculateMinItemsWidthPlusEx(startItemNo, endItemNo) == DocumentWidth;
    DeselectLeaving(*this, startItemNo, endItemNo);
    for (int32_t i = endItemNo; i >= startItemNo; --i) {
        if (GetItem(i)->Checkpoint) {
            Do_DeleteCP(i);
        }
    }
    TVDUndoList *list = GetUndoList();
    TVDUndoDeleteItemsInfo *info = nullptr;
    if (list) {
        auto record = std::make_unique<TVDUndoDeleteItemsInfo>();
        record->Action = vduDeleteItems;
        record->StartItemNo = startItemNo;
        info = record.get();
        list->AddInfo(std::move(record));
    }
    if (!info) {
        // Freed here as Do_DeleteItem frees one, not through DeleteItems: its deselection
        // announces a selection, and the caret's draw items still name the items deleted so far
        // (the caller formats only after the whole deletion).
        FreeUnrecorded(*this, startItemNo, endItemNo);
        return;
    }
    // As for one item: the record lives until every item is in it. Every notice comes while
    // the items still stand: a handler met the places of those told before empty.
    const TVDUndoList::TRun recordHeld(*list, *this);
    detail::ItemsTowardUndoList(*this, startItemNo, endItemNo, info);
    for (int32_t i = endItemNo; i >= startItemNo; --i) {
        info->List.push_back(GetItems().ReleaseObject(i));
    }
    GetItems().Delete(startItemNo, endItemNo - startItemNo + 1);
    ItemsMovedSinceLayout = true;
}

void detail::ItemsTowardUndoList(TVDEditVDData &doc, int32_t first, int32_t last,
                                 TVDUndoInfo *info) {
    std::vector<TCustomVDItemInfo *> begun;
    try {
        for (int32_t i = last; i >= first; --i) {
            TCustomVDItemInfo *item = doc.GetItem(i);
            begun.push_back(item);
            NotifyMidEdit(doc, [&] { item->MovingToUndoList(i, &doc, info); });
        }
    } catch (const EVDDocumentCleared &) {
        BackToListsIfStanding(doc, begun);
        throw;
    }
}

// A handler that cleared the document or deleted the items freed them: only items found in the
// document are touched.
void detail::BackToListsIfStanding(TVDEditVDData &doc,
                                   const std::vector<TCustomVDItemInfo *> &items) {
    const std::unordered_set<const TCustomVDItemInfo *> begun(items.begin(), items.end());
    std::vector<std::pair<int32_t, TCustomVDItemInfo *>> standing;
    for (int32_t j = 0; j < doc.ItemCount(); ++j) {
        if (begun.count(doc.GetItem(j)) != 0) {
            standing.emplace_back(j, doc.GetItem(j));
        }
    }
    // A control's way back tells its handler, which may change the document again.
    for (const auto &[itemNo, item] : standing) {
        if (itemNo < doc.ItemCount() && doc.GetItem(itemNo) == item) {
            item->MovingFromUndoList(itemNo, &doc);
        }
    }
}

// ---- Text ----

void detail::NotifyMidEdit(TVDEditVDData &doc, const std::function<void()> &notify,
                           const std::function<void()> &record) {
    const uint32_t taken = doc.ItemsTakenCount();
    // Items went in or out earlier in the edit: the draw items name them by their old numbers,
    // and a handler that selected everything, dragged, painted or acted at the caret there read
    // the wrong items or none ("List index out of bounds"). The layout goes, as the viewer's
    // deletions drop it, and the edit's own formatting at its end lays the whole document out.
    if (doc.ItemsMovedSinceLayout && doc.DrawItems.Count() > 0 && doc.IsAssignedItemAction()) {
        doc.ClearTemporal();
    }
    {
        const TVDUndoList::TRun run(*doc.UndoList, doc);
        notify();
        if (record && doc.ItemsTakenCount() == taken) {
            record();
        }
    }
    StopIfItemsTakenSince(doc, taken);
}

void detail::StopIfItemsTakenSince(const TVDEditVDData &doc, uint32_t taken) {
    if (doc.ItemsTakenCount() != taken) {
        throw EVDDocumentCleared();
    }
}

detail::TLayoutBeforeEdit::TLayoutBeforeEdit(const TVDEditVDData &doc, int32_t lastItemNo)
    : FDrawItems(doc.DrawItems.Count()), FLastItemNo(lastItemNo) {}

detail::TLayoutBeforeEdit::TLayoutBeforeEdit(const TVDEditVDData &doc)
    : TLayoutBeforeEdit(
          doc, doc.DrawItems.Count() > 0 ? doc.DrawItems[doc.DrawItems.Count() - 1]->ItemNo : -1) {}

bool detail::TLayoutBeforeEdit::LaidOutSince(const TVDEditVDData &doc) const {
    const int32_t count = doc.DrawItems.Count();
    return count != FDrawItems || (count > 0 && doc.DrawItems[count - 1]->ItemNo != FLastItemNo);
}

bool detail::ReformatAfterEdit(TVDEditVDData &doc, const TLayoutBeforeEdit &before, bool fullFormat,
                               int32_t startDrawItem, int32_t endDrawItem, int32_t itemsAdded) {
    if (before.LaidOutSince(doc)) {
        doc.Format(false, false);
        doc.Invalidate();
        return true;
    }
    return doc.Reformat_(fullFormat, startDrawItem, endDrawItem, itemsAdded);
}

void detail::TextModifyingMidEdit(TVDEditVDData &doc, TCustomVDItemInfo &item,
                                  TVDRawByteString &text, const std::function<void()> &record) {
    NotifyMidEdit(
        doc, [&] { doc.ItemAction(vdiaTextModifying, item, text, doc); }, record);
}

void TVDEditVDData::StoreTypedText(int32_t itemNo, TVDRawByteString s) {
    GetItems().SetItem(itemNo, std::move(s));
}

void TVDEditVDData::Do_InsertSubstring(int32_t itemNo, int32_t index, const TVDRawByteString &s) {
    if (itemNo < 0 || itemNo >= ItemCount() || !GetItem(itemNo)->IsText()) {
        throw rtl::Exception(errmsg::UndoError);
    }
    if (s.empty()) {
        return;
    }
    TCustomVDItemInfo &item = *GetItem(itemNo);
    const size_t bytes = CharBytes(item);
    TVDRawByteString text = item.ItemText;
    const size_t at = std::min(text.size(), static_cast<size_t>(index - 1) * bytes);
    text.insert(at, s);
    detail::TextModifyingMidEdit(*this, item, text, [&] {
        if (TVDUndoList *list = GetUndoList()) {
            auto info = std::make_unique<TVDUndoInsertSubstringInfo>();
            info->Action = vduInsertSubstring;
            info->ItemNo = itemNo;
            info->Index = index;
            info->Length = static_cast<int32_t>(s.size() / bytes);
            list->AddInfo(std::move(info));
        }
    });
    item.ItemText = std::move(text);
}

void TVDEditVDData::Do_DeleteSubstring(int32_t itemNo, int32_t index, int32_t aLength) {
    if (aLength == 0) {
        return;
    }
    TCustomVDItemInfo &item = *GetItem(itemNo);
    const size_t bytes = CharBytes(item);
    TVDRawByteString text = item.ItemText;
    const size_t at = std::min(text.size(), static_cast<size_t>(index - 1) * bytes);
    const size_t n = aLength < 0 ? text.size() - at
                                 : std::min(text.size() - at, static_cast<size_t>(aLength) * bytes);
    TVDRawByteString deleted = text.substr(at, n);
    text.erase(at, n);
    detail::TextModifyingMidEdit(*this, item, text, [&] {
        if (TVDUndoList *list = GetUndoList()) {
            auto info = std::make_unique<TVDUndoDeleteSubstringInfo>();
            info->Action = vduDeleteSubstring;
            info->ItemNo = itemNo;
            info->Index = index;
            info->s = std::move(deleted);
            list->AddInfo(std::move(info));
        }
    });
    item.ItemText = std::move(text);
}

void TVDEditVDData::Do_ChangeTextR(int32_t itemNo, const TVDRawByteString &s) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    if (item.ItemText == s) {
        return;
    }
    TVDRawByteString text = s;
    detail::TextModifyingMidEdit(*this, item, text, [&] {
        if (TVDUndoList *list = GetUndoList()) {
            auto info = std::make_unique<TVDUndoChangeTextInfo>();
            info->Action = vduChangeText;
            info->ItemNo = itemNo;
            info->s = item.ItemText;
            list->AddInfo(std::move(info));
        }
    });
    item.ItemText = std::move(text);
}

void TVDEditVDData::Do_Concate(int32_t firstItemNo) {
    TCustomVDItemInfo *first = GetItem(firstItemNo);
    TCustomVDItemInfo *second = GetItem(firstItemNo + 1);
    if (second->IsText() && second->ItemText.empty()) {
        // Its checkpoint goes to the item joined, as the empty first item's does.
        if (second->Checkpoint && !first->Checkpoint) {
            Do_MoveCP(firstItemNo + 1, firstItemNo);
        }
        Do_DeleteItem(firstItemNo + 1);
        return;
    }
    if (first->IsText() && first->ItemText.empty()) {
        if (!first->GetSameAsPrev()) {
            bool fr = false;
            Do_NewLine(firstItemNo + 1, false, first->ParaNo, fr);
            Do_BR(firstItemNo + 1, first->GetBR(), fr);
            Do_ClearTextFlow(firstItemNo + 1, first->GetClearLeft(), first->GetClearRight());
        }
        if (first->Checkpoint && !second->Checkpoint) {
            Do_AddCP(firstItemNo + 1,
                     first->Checkpoint->CreateCopy(GetOptions().Contains(vdoTagsArePChars)));
        }
        Do_DeleteItem(firstItemNo);
        return;
    }
    if (!first->IsText() || !second->IsText() ||
        first->ItemOptions.Contains(vdioUnicode) != second->ItemOptions.Contains(vdioUnicode)) {
        return;
    }
    Do_InsertSubstring(firstItemNo, ItemLength(firstItemNo) + 1, second->ItemText);
    if (second->Checkpoint && !first->Checkpoint) {
        Do_MoveCP(firstItemNo + 1, firstItemNo);
    }
    Do_DeleteItem(firstItemNo + 1);
}

} // namespace vizivodu
