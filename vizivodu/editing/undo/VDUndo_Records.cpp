// The undo records: each reverses its change through the opposite primitive of the editable
// document, which records the change back into the group open at that moment.
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/editing/data/VDEVDData_p.h"

namespace vizivodu {

namespace {

// A kept item that never went back to the document: the document hears of its end.
void FreeUndoItem(std::unique_ptr<TCustomVDItemInfo> item, TCustomVDFormattedData *vdData) {
    // Undo moves its item back into the document and leaves a null pointer here, so only items
    // still held by a record get past this test.
    if (!item) {
        return;
    }
    // The document is told first, while the item still has its Tag and Checkpoint; both are taken
    // from it only afterwards. Without a document the item is released silently.
    if (vdData) {
        TVDRawByteString text;
        vdData->ItemAction(vdiaDestroying, *item, text, *vdData);
        vdData->ControlAction(vdData, vdcaDestroyInUndoList, -1, *item);
    }
    item->Tag.clear();
    // Checkpoint is a raw pointer, so the local owner deletes it here. The item's field is cleared
    // so that nothing reached through the item still points at it.
    if (item->Checkpoint) {
        std::unique_ptr<TVDCPInfo> cp(item->Checkpoint);
        item->Checkpoint = nullptr;
    }
}

} // namespace

// A negative ItemNo means the record names no item, and both outputs stay untouched. Otherwise
// ItemNo 5 gives 5..5 while LastAffectedItemNo is -1, and 5..8 when it is 8.
bool TVDUndoItemNoInfo::SetItemsRange(int32_t &startItem, int32_t &endItem, TVDEditVDData &) {
    if (ItemNo < 0) {
        return false;
    }
    startItem = ItemNo;
    endItem = LastAffectedItemNo >= 0 ? LastAffectedItemNo : ItemNo;
    return true;
}

TVDUndoItemInfo::~TVDUndoItemInfo() {
    FreeUndoItem(std::move(Item), GetUndoListOwnerVDData());
}

// Entries already emptied are skipped inside FreeUndoItem, so a list whose items were partly
// handed over can be destroyed as well.
TVDUndoItemListInfo::~TVDUndoItemListInfo() {
    for (auto &item : List) {
        FreeUndoItem(std::move(item), GetUndoListOwnerVDData());
    }
}

// Without a stored end the range runs one past the kept items, to the item that follows them:
// three items at 4 give 4..7. List must still be filled when this is asked, since an emptied one
// gives just StartItemNo.
bool TVDUndoItemRangeInfo::SetItemsRange(int32_t &startItem, int32_t &endItem, TVDEditVDData &) {
    startItem = StartItemNo;
    endItem = LastAffectedItemNo != -1 ? LastAffectedItemNo
                                       : StartItemNo + static_cast<int32_t>(List.size());
    return true;
}

// Asked before Undo. It stores the width that RequiresFullReformat2 compares with, and an item as
// wide as the document already decides the matter, because it may be what gives the document its
// width.
bool TVDUndoModifyItemProps::RequiresFullReformat1(TVDEditVDData &vdData) {
    if (!(AffectSize && AffectWidth)) {
        return false;
    }
    OldW = vdData.CalculateMinItemWidthPlusEx(ItemNo);
    return OldW >= vdData.DocumentWidth;
}

// Asked after Undo, with OldW from the first question. In a document 500 wide, 480 becoming 520
// needs the full reformat, while 480 becoming 500 does not, as it still fits.
bool TVDUndoModifyItemProps::RequiresFullReformat2(TVDEditVDData &vdData) {
    if (!(AffectSize && AffectWidth)) {
        return false;
    }
    const int32_t w = vdData.CalculateMinItemWidthPlusEx(ItemNo);
    return w != OldW && w > vdData.DocumentWidth;
}

// Changes nothing in the document and only leaves its mirror image. The opposite list is run in
// the reverse order, so the mark that closed a pair has to open it there, and the other way round.
void TVDUndoModifyItemTerminator::Undo(TVDEditVDData &vdData) {
    if (TVDUndoList *list = vdData.GetUndoList()) {
        auto opposite = std::make_unique<TVDUndoModifyItemTerminator>();
        opposite->ItemNo = ItemNo;
        opposite->Opening = !Opening;
        list->AddInfo(std::move(opposite));
    }
}

void TVDUndoModifyItemIntProperty::Undo(TVDEditVDData &vdData) {
    // The document makes the opposite record with the class given here and returns it so that
    // derived fields can be copied across. A null result means there is no record to fill.
    if (TVDUndoModifyItemProps *r = vdData.Do_ModifyItemIntProperty(
            ItemNo, SubObject, PropertyName, Value, AffectSize, AffectWidth, GetOppositeClass())) {
        SetOppositeUndoInfoProps(*r);
    }
}

void TVDUndoModifyItemStrProperty::Undo(TVDEditVDData &vdData) {
    if (TVDUndoModifyItemProps *r = vdData.Do_ModifyItemStrProperty(ItemNo, SubObject, PropertyName,
                                                                    Value, GetOppositeClass())) {
        SetOppositeUndoInfoProps(*r);
    }
}

void TVDUndoModifyItemIntProperties::Undo(TVDEditVDData &vdData) {
    if (TVDUndoModifyItemProps *r = vdData.Do_ModifyItemIntProperties(
            ItemNo, SubObject, PropList, AffectSize, AffectWidth, GetOppositeClass())) {
        SetOppositeUndoInfoProps(*r);
    }
}

TVDCompositeUndo::TVDCompositeUndo() : UndoList(std::make_unique<TVDUndoList>(nullptr)) {}

TVDCompositeUndo::~TVDCompositeUndo() {
    TVDUndoList::Free(std::move(UndoList));
}

// The nested records count items inside the cell, so the outer document is given only the item
// that holds them.
bool TVDCompositeUndo::SetItemsRange(int32_t &startItem, int32_t &endItem, TVDEditVDData &) {
    startItem = endItem = ItemNo;
    return true;
}

void TVDCompositeUndo::Undo(TVDEditVDData &vdData) {
    UndoList->Undo(vdData);
}

// ---- Items and text ----

namespace {

// Sections as wide as the document gave it its width: narrowed, they may narrow it.
bool WidthChangeNeedsFull(int32_t old, int32_t now, int32_t docWidth) {
    // With a document 500 wide: 500 to 480 is true, since the section may have set the width; 480
    // to 500 is false, 480 to 501 true, and an unchanged 520 false.
    return now != old && (old >= docWidth || now > docWidth);
}

int32_t SectionWidth(int32_t itemNo, TVDEditVDData &vdData) {
    TVDUndoSectionWidths *widths = vdData.UndoSectionWidths;
    return widths ? widths->Width(itemNo) : vdData.CalculateMinItemWidthPlusEx(itemNo);
}

} // namespace

// The limit is inclusive: callers pass the document's width to ask "as wide or wider" and the
// width plus one to ask "wider".
bool TVDUndoWidthInfo::SectionReaches(int32_t itemNo, int32_t limit, TVDEditVDData &vdData) {
    TVDUndoSectionWidths *widths = vdData.UndoSectionWidths;
    return widths ? widths->Reaches(itemNo, limit)
                  : vdData.CalculateMinItemWidthPlusEx(itemNo) >= limit;
}

TVDUndoOldWidth TVDUndoWidthInfo::MinWidthOf(int32_t itemNo, TVDEditVDData &vdData) {
    const int32_t w = vdData.DocumentWidth;
    TVDUndoSectionWidths *widths = vdData.UndoSectionWidths;
    // Knowing that the section is narrower saves measuring it. Width is then only a filler 0 and
    // must not be read while Below is 0 or more.
    if (widths && widths->KnownBelow(itemNo, w)) {
        return {.Width = 0, .Below = w};
    }
    return {.Width = SectionWidth(itemNo, vdData), .Below = -1};
}

// A full reformat when the section's width changed and it was or is wider than the document
// (as wide, before). A section known narrower before needs one only when it is wider now.
bool TVDUndoWidthInfo::WidthChangeNeedsFullReformat(int32_t itemNo, const TVDUndoOldWidth &old,
                                                    TVDEditVDData &vdData) {
    const int32_t w = vdData.DocumentWidth;
    if (old.Below >= 0) {
        // If the document's width is no longer the one the section was compared with, the old
        // knowledge proves nothing and a full reformat is asked for. Otherwise only growth past
        // the width counts: at 500, a section now 501 wide needs it and one of 500 does not.
        return old.Below != w || SectionReaches(itemNo, w + 1, vdData);
    }
    return WidthChangeNeedsFull(old.Width, SectionWidth(itemNo, vdData), w);
}

int32_t TVDUndoWidthInfo::SectionsWidthFrom(int32_t itemNo, TVDEditVDData &vdData) {
    return detail::WidthOfSectionsReached(vdData, itemNo, itemNo);
}

bool TVDUndoWidthInfo::MovesAHiddenRun(int32_t first, int32_t last, bool itemHidden,
                                       TVDEditVDData &vdData) {
    // The neighbours on both sides are looked at too: items 3..4 are checked as 2..5. In an empty
    // document the end is -1, so the loop doesn't run and the caller's itemHidden comes back as it
    // was.
    const int32_t end = std::min(last + 1, vdData.ItemCount() - 1);
    for (int32_t i = std::max(first - 1, 0); i <= end && !itemHidden; ++i) {
        itemHidden = vdData.IsItemHiddenInView(i);
    }
    return itemHidden;
}

int32_t TVDUndoWidthInfo::SectionsWidthAt(int32_t first, int32_t last, TVDEditVDData &vdData) {
    // After the last item is removed, its number is past the end. With item 9 of ten gone, last
    // becomes 8 and the start is 8 as well, so the remaining neighbour is still measured; an empty
    // document gives 0.
    last = std::min(last, vdData.ItemCount() - 1);
    return last < 0 ? 0 : detail::WidthOfSectionsReached(vdData, std::max(first - 1, 0), last);
}

void TVDUndoInsertItemInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_DeleteItem(ItemNo);
}

// Has to be asked before Undo, while the item is still there to be measured. The -1 left when no
// hidden text is near tells RequiresFullReformat2 to skip the comparison.
bool TVDUndoInsertItemInfo::RequiresFullReformat1(TVDEditVDData &vdData) {
    if (TVDUndoWidthInfo::SectionReaches(ItemNo, vdData.DocumentWidth, vdData)) {
        return true;
    }
    FRunsWidth = TVDUndoWidthInfo::MovesAHiddenRun(ItemNo, ItemNo, false, vdData)
                     ? TVDUndoWidthInfo::SectionsWidthAt(ItemNo, vdData)
                     : -1;
    return false;
}

bool TVDUndoInsertItemInfo::RequiresFullReformat2(TVDEditVDData &vdData) {
    // The item is gone by now, so ItemNo names the one that followed it, and the same neighbours
    // are measured as before.
    return FRunsWidth >= 0 &&
           WidthChangeNeedsFull(FRunsWidth, TVDUndoWidthInfo::SectionsWidthAt(ItemNo, vdData),
                                vdData.DocumentWidth);
}

void TVDUndoInsertItemsInfo::Undo(TVDEditVDData &vdData) {
    // The end is inclusive: ItemNo 4 with Count 3 deletes 4..6. FR goes along with the call and is
    // read by RequiresFullReformat2 afterwards.
    vdData.Do_DeleteItems(ItemNo, ItemNo + Count - 1, FR);
}

bool TVDUndoInsertItemsInfo::RequiresFullReformat1(TVDEditVDData &vdData) {
    const int32_t last = ItemNo + Count - 1;
    if (vdData.CalculateMinItemsWidthPlusEx(ItemNo, last) >= vdData.DocumentWidth) {
        return true;
    }
    // A paragraph start among them gives the lines after them its paragraph until it goes.
    FRunsWidth = TVDUndoWidthInfo::SectionsWidthAt(ItemNo, last + 1, vdData);
    return false;
}

bool TVDUndoInsertItemsInfo::RequiresFullReformat2(TVDEditVDData &vdData) {
    return FR ||
           (FRunsWidth >= 0 &&
            WidthChangeNeedsFull(FRunsWidth, TVDUndoWidthInfo::SectionsWidthAt(ItemNo, vdData),
                                 vdData.DocumentWidth));
}

void TVDUndoDeleteItemInfo::Undo(TVDEditVDData &vdData) {
    if (Item) {
        // The item passes to the document here, which leaves the destructor nothing to free.
        // ItemsAdded also looks at Item, so it answers 1 only before this call.
        vdData.Do_InsertItem(ItemNo, s, std::move(Item), true, FR);
    }
}

bool TVDUndoDeleteItemInfo::RequiresFullReformat1(TVDEditVDData &vdData) {
    // The item is not in the document yet, so its hidden state is taken from the object itself,
    // and only the surroundings are measured.
    FRunsWidth = Item && TVDUndoWidthInfo::MovesAHiddenRun(
                             ItemNo, ItemNo, vdData.IsItemInfoHiddenInView(*Item), vdData)
                     ? TVDUndoWidthInfo::SectionsWidthAt(ItemNo, vdData)
                     : -1;
    return false;
}

bool TVDUndoDeleteItemInfo::RequiresFullReformat2(TVDEditVDData &vdData) {
    // The section is measured with the item back in place. Its own old width plays no part, so
    // only being wider than the document counts, not being equal to it.
    return FR || TVDUndoWidthInfo::SectionReaches(ItemNo, vdData.DocumentWidth + 1, vdData) ||
           (FRunsWidth >= 0 &&
            WidthChangeNeedsFull(FRunsWidth, TVDUndoWidthInfo::SectionsWidthAt(ItemNo, vdData),
                                 vdData.DocumentWidth));
}

void TVDUndoDeleteItemsInfo::Undo(TVDEditVDData &vdData) {
    // The count is taken before the call and the list is emptied at the end, so EndItemNo is the
    // only trace of the range that RequiresFullReformat2 can use. Three items at 4 end at 6.
    FInserted = static_cast<int32_t>(List.size());
    vdData.Do_InsertItems(StartItemNo, List, true, FR);
    EndItemNo = StartItemNo + FInserted - 1;
    List.clear();
}

bool TVDUndoDeleteItemsInfo::RequiresFullReformat1(TVDEditVDData &vdData) {
    FRunsWidth = TVDUndoWidthInfo::SectionsWidthAt(StartItemNo, vdData);
    return false;
}

bool TVDUndoDeleteItemsInfo::RequiresFullReformat2(TVDEditVDData &vdData) {
    // EndItemNo is set by Undo, so this answer holds only after it. The second measurement reaches
    // one item further, to the one that stood at StartItemNo before the insertion.
    return FR ||
           vdData.CalculateMinItemsWidthPlusEx(StartItemNo, EndItemNo) > vdData.DocumentWidth ||
           (FRunsWidth >= 0 &&
            WidthChangeNeedsFull(
                FRunsWidth, TVDUndoWidthInfo::SectionsWidthAt(StartItemNo, EndItemNo + 1, vdData),
                vdData.DocumentWidth));
}

void TVDUndoInsertSubstringInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_DeleteSubstring(ItemNo, Index, Length);
}

void TVDUndoDeleteSubstringInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_InsertSubstring(ItemNo, Index, s);
}

void TVDUndoChangeTextInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_ChangeTextR(ItemNo, s);
}

// A typing group whose last character a run undid goes once the run ends; a cell editor closed
// during that run carried it on, finished, to the cell's next editor, where it has nothing left.
void TVDUndoTypingInfo::Undo(TVDEditVDData &vdData) {
    if (Length <= 0) {
        return;
    }
    TVDRawByteString text = vdData.GetItemTextR(ItemNo);
    TVDRawByteString c;
    if (Unicode) {
        CheckUnicodeByteLength(text.size());
        // Index counts characters from 1 and each takes two bytes. With Index 3 and Length 2 the
        // last typed character is the fourth, at byte 2 * (3 + 2 - 2) = 6; the branch below uses
        // the same sum in single bytes.
        const size_t at = 2 * static_cast<size_t>(Index + Length - 2);
        c = text.substr(at, 2);
        text.erase(at, 2);
    } else {
        const size_t at = static_cast<size_t>(Index + Length - 2);
        c = text.substr(at, 1);
        text.erase(at, 1);
    }
    --Length;
    vdData.StoreTypedText(ItemNo, std::move(text));
    // Length is already lowered, so this is the position just behind the removed character as it
    // was: with Index 3 and Length now 1, position 5.
    vdData.RedoList->AddUntyping(c, ItemNo, Index + Length + 1);
}

// Index stays fixed while s shrinks from its end, so k, the number of characters still to put
// back, gives the place. With Index 5 and two characters in s, the first goes in at offset 2 and
// is recorded as character 3; the next at offset 3, as character 4.
void TVDRedoTypingInfo::Undo(TVDEditVDData &vdData) {
    if (s.empty()) {
        return;
    }
    TVDRawByteString text = vdData.GetItemTextR(ItemNo);
    int32_t k;
    if (Unicode) {
        CheckUnicodeByteLength(s.size());
        CheckUnicodeByteLength(text.size());
        // k must be counted before s is cut, because both the insertion place and the index given
        // to AddTyping include the character being put back.
        k = static_cast<int32_t>(s.size() / 2);
        text.insert(2 * static_cast<size_t>(Index - k - 1), s.substr(s.size() - 2));
        s.resize(s.size() - 2);
    } else {
        k = static_cast<int32_t>(s.size());
        text.insert(static_cast<size_t>(Index - k - 1), s.substr(s.size() - 1));
        s.resize(s.size() - 1);
    }
    vdData.StoreTypedText(ItemNo, std::move(text));
    vdData.UndoList->AddTyping(ItemNo, Index - k, Unicode);
}

void TVDUndoStyleNoInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_StyleNo(ItemNo, WasStyleNo);
}

// Width can be read directly: this class's RequiresFullReformat1 measures every time and leaves
// Below at -1. The same reach of sections is measured again, so the two numbers are comparable.
bool TVDUndoStyleNoInfo::RequiresFullReformat2(TVDEditVDData &vdData) {
    return WidthChangeNeedsFull(OldWidth.Width, SectionsWidthFrom(ItemNo, vdData),
                                vdData.DocumentWidth);
}

void TVDUndoAssociatedTextStyleNoInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_AssociatedTextStyleNo(ItemNo, WasStyleNo);
}

void TVDUndoExtraIntProperty::Undo(TVDEditVDData &vdData) {
    vdData.Do_ExtraIntProperty(ItemNo, Prop, OldValue);
}

void TVDUndoExtraStrProperty::Undo(TVDEditVDData &vdData) {
    vdData.Do_ExtraStrProperty(ItemNo, Prop, OldValue);
}

void TVDUndoChangeVAlignInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_ChangeVAlign(ItemNo, VAlign);
}

void TVDUndoTagInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_Tag(ItemNo, WasTag, false);
}

// ---- Items replaced and controls resized ----

void TVDUndoModifyItemInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_ModifyItem(ItemNo, s, std::move(Item));
}

// Must be asked before Undo, which moves Item away; without it the answer is false.
bool TVDUndoModifyItemInfo::RequiresFullReformat1(TVDEditVDData &vdData) {
    if (!Item) {
        return false;
    }
    const int32_t w = vdData.DocumentWidth;
    const int32_t now = vdData.CalculateMinItemWidthPlusEx(ItemNo);
    // Swapping the two objects' own minimum widths leaves the rest of the section's width as it
    // is. With now at 300, the present object 200 and the kept one 450, the result is 550, which
    // needs a full reformat in a document 500 wide.
    const int32_t then = now - vdData.GetItem(ItemNo)->GetMinWidth(nullptr, nullptr, &vdData) +
                         Item->GetMinWidth(nullptr, nullptr, &vdData);
    return now != then && (then > w || now >= w);
}

void TVDUndoReplaceItemInfo::Undo(TVDEditVDData &vdData) {
    if (Item) {
        vdData.Do_ReplaceItem(ItemNo, std::move(Item));
    }
}

void TVDUndoResizeInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_Resize(ItemNo, Width, Height, false);
}

// ---- Paragraphs, lines and checkpoints ----

void TVDUndoParaListInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_ParaList(StartItemNo, List);
}

bool TVDUndoParaListInfo::RequiresFullReformat1(TVDEditVDData &vdData) {
    // An empty list has no span to measure, and RequiresFullReformat2 then returns before it uses
    // this 0.
    FOldWidth = List.empty() ? 0
                             : vdData.CalculateMinItemsWidthPlusEx(
                                   StartItemNo, vdData.ParaListEnd(StartItemNo, List));
    return false;
}

bool TVDUndoParaListInfo::RequiresFullReformat2(TVDEditVDData &vdData) {
    if (List.empty()) {
        return false;
    }
    const int32_t w =
        vdData.CalculateMinItemsWidthPlusEx(StartItemNo, vdData.ParaListEnd(StartItemNo, List));
    // The rule of WidthChangeNeedsFull, applied to the whole span of paragraphs instead of one
    // section.
    return w != FOldWidth && (w > vdData.DocumentWidth || FOldWidth >= vdData.DocumentWidth);
}

bool TVDUndoParaListInfo::SetItemsRange(int32_t &startItem, int32_t &endItem, TVDEditVDData &) {
    startItem = StartItemNo;
    endItem = StartItemNo + static_cast<int32_t>(List.size());
    return true;
}

void TVDUndoNewLineInfo::Undo(TVDEditVDData &vdData) {
    // FR is passed with the call, and RequiresFullReformat2 reports it once the line is restored.
    vdData.Do_NewLine(ItemNo, WasSameAsPrev, WasParaNo, FR);
}

void TVDUndoBRInfo::Undo(TVDEditVDData &vdData) {
    bool fullReformat = false;
    vdData.Do_BR(ItemNo, WasBR, fullReformat);
}

void TVDUndoPageBreakInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_ItemPageBreak(ItemNo, WasPageBreak);
}

void TVDUndoClearTextFlowInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_ItemClearTextFlow(ItemNo, WasClearLeft, WasClearRight);
}

void TVDUndoAddCPInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_DeleteCP(ItemNo);
}

TVDUndoDeleteCPInfo::~TVDUndoDeleteCPInfo() {
    // Undo hands the checkpoint to the document and leaves null here, so this concerns only one
    // that was never given back. The member's own destructor deletes it after the tag is cleared.
    if (Checkpoint) {
        Checkpoint->Tag.clear();
    }
}

void TVDUndoDeleteCPInfo::Undo(TVDEditVDData &vdData) {
    vdData.Do_AddCP(ItemNo, std::move(Checkpoint));
}

void TVDUndoReformateRange::Undo(TVDEditVDData &vdData) {
    // Both ends come from the fields that SetItemsRange reports, and SuperReformat is also what
    // RequiresSuperFormat answers.
    vdData.Do_ReformateRange(ItemNo, LastAffectedItemNo, SuperReformat);
}

} // namespace vizivodu
