// Deleting the selection: whether it may be deleted, removing the selected items and text
// last part first, joining what remains and keeping each paragraph that must survive.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/editing/data/VDEVDData_p.h"

#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vizivodu {

namespace {

// Of the items, only a table deletes a part of itself (the cells selected in it).
TVDTableItemInfo *PartlySelectedTable(TCustomVDItemInfo *item) {
    return ItemCast<TVDTableItemInfo>(item);
}

// The caret's item joined with the next one where they can be (one item more removed), the caret
// kept in the joined text.
void JoinAtCaret(TVDEditVDData &doc, int32_t &caretItemNo, int32_t &caretOffs, int32_t &removed) {
    caretItemNo = std::clamp(caretItemNo, 0, doc.ItemCount() - 1);
    if (caretItemNo + 1 < doc.ItemCount() &&
        doc.CanConcateItems(caretItemNo, doc.GetItem(caretItemNo), doc.GetItem(caretItemNo + 1),
                            false, false)) {
        const int32_t len =
            doc.GetItem(caretItemNo)->IsText() && !doc.GetItem(caretItemNo)->ItemText.empty()
                ? doc.ItemLength(caretItemNo)
                : 0;
        const bool firstEmpty = len == 0 && doc.GetItem(caretItemNo)->IsText();
        doc.Do_Concate(caretItemNo);
        ++removed;
        if (firstEmpty) {
            caretOffs = doc.GetOffsBeforeItem(caretItemNo);
        } else {
            caretOffs = std::min(caretOffs, len + 1);
        }
    }
    caretItemNo = std::clamp(caretItemNo, 0, doc.ItemCount() - 1);
}

// The selection's bounds as the deletion takes them: a start at the very beginning of an item
// that continues a line becomes the end of the item before; a bound on a list marker moves to
// the following item.
void AdjustDeletionBounds(TVDEditVDData &doc, int32_t &s, int32_t &a, int32_t &e, int32_t &b) {
    if (s > 0 && a <= doc.GetOffsBeforeItem(s) && doc.GetItem(s)->GetSameAsPrev() &&
        doc.GetItem(s - 1)->StyleNo != StyleNoListMarker) {
        --s;
        a = doc.GetOffsAfterItem(s);
    }
    if (doc.GetItem(s)->StyleNo == StyleNoListMarker && s + 1 < doc.ItemCount()) {
        ++s;
        a = doc.GetOffsBeforeItem(s);
    }
    if (doc.GetItem(e)->StyleNo == StyleNoListMarker && e + 1 < doc.ItemCount()) {
        ++e;
        b = doc.GetOffsBeforeItem(e);
    }
}

} // namespace

bool TVDEditVDData::CanDelete() {
    if (!SelectionExists(false, false)) {
        if (!FPartialSelectedItem) {
            return true;
        }
        TVDTableItemInfo *table = PartlySelectedTable(FPartialSelectedItem);
        return table && table->CanDeletePartiallySelected();
    }
    if (TCustomVDData *chosen = GetChosenVDData()) {
        auto *editable = dynamic_cast<TVDEditVDData *>(chosen);
        return editable && editable->CanDelete();
    }
    int32_t s = 0, a = 0, e = 0, b = 0;
    GetSelectionBounds(s, a, e, b, true);
    if (s < 0 || e < 0) {
        return DoDeleting();
    }
    for (int32_t i = s + 1; i < e; ++i) {
        if (IsProtected(i, vdprDeleteProtect)) {
            return false;
        }
    }
    auto partOk = [&](int32_t itemNo, int32_t from, int32_t to) {
        const int32_t before = GetOffsBeforeItem(itemNo), after = GetOffsAfterItem(itemNo);
        from = std::max(from, before);
        to = std::min(to, after);
        if (to <= from) {
            return true;
        }
        const bool whole = from == before && to == after;
        if (!GetItem(itemNo)->IsText()) {
            return !IsProtected(itemNo, vdprDeleteProtect);
        }
        return !(whole ? IsProtected(itemNo, vdprDeleteProtect)
                       : IsProtected(itemNo, vdprModifyProtect));
    };
    if (s == e ? !partOk(s, a, b)
               : !partOk(s, a, GetOffsAfterItem(s)) || !partOk(e, GetOffsBeforeItem(e), b)) {
        return false;
    }
    if (IsParaReadOnly(s) && !(IsParaStart(s) && a <= GetOffsBeforeItem(s))) {
        return false;
    }
    if (IsParaReadOnly(e) &&
        !(b >= GetOffsAfterItem(e) && (e + 1 >= ItemCount() || IsParaStart(e + 1)))) {
        return false;
    }
    if (FCurParaStyleNo >= 0 && FCurParaStyleNo < GetVDStyle()->GetParaStyles().GetCount() &&
        IsParaProtected(FCurParaStyleNo, vdpaoReadOnly)) {
        return false;
    }
    // Paragraphs that the deletion merges into the first must hold no persistent checkpoint.
    int32_t firstParaStart = s + 1;
    while (firstParaStart <= e && !IsParaStart(firstParaStart)) {
        ++firstParaStart;
    }
    if (firstParaStart <= e) {
        for (int32_t i = firstParaStart; i <= GetParaEndItemNo(e); ++i) {
            if (HasPersistentCheckpoint(i)) {
                return false;
            }
        }
    }
    // Each persistent checkpoint of the first paragraph's deleted part needs an item to go to.
    AdjustDeletionBounds(*this, s, a, e, b);
    std::vector<std::pair<int32_t, int32_t>> moves;
    if (!FirstParaCheckpointMoves(s, a, e, b, moves)) {
        return false;
    }
    return DoDeleting();
}

bool TVDEditVDData::FirstParaCheckpointMoves(int32_t s, int32_t a, int32_t e, int32_t b,
                                             std::vector<std::pair<int32_t, int32_t>> &moves) {
    moves.clear();
    const bool startGoes = a <= GetOffsBeforeItem(s) && (s < e || b >= GetOffsAfterItem(s));
    std::vector<int32_t> froms;
    if (startGoes && HasPersistentCheckpoint(s)) {
        froms.push_back(s);
    }
    int32_t i = s + 1;
    for (; i < e && !IsParaStart(i); ++i) {
        if (HasPersistentCheckpoint(i)) {
            froms.push_back(i);
        }
    }
    if (i == e && e > s && !IsParaStart(e) && b >= GetOffsAfterItem(e) &&
        HasPersistentCheckpoint(e)) {
        froms.push_back(e);
    }
    if (froms.empty()) {
        return true;
    }
    // The first item after the deleted range; it stays in the first paragraph when it is what
    // is left of the end item or continues the line of the last deleted item.
    const bool tailStays = s < e && b < GetOffsAfterItem(e);
    const int32_t next = tailStays ? e : e + 1;
    const bool nextJoins = next < ItemCount() && (tailStays || GetItem(next)->GetSameAsPrev());
    // The item that stays before the range: the start item (or the empty line in its place),
    // else the one before it; none when the item after the range takes over the start's line.
    int32_t before = s;
    if (startGoes && s > 0 && !IsParaStart(s)) {
        before = s - 1;
    } else if (startGoes && nextJoins) {
        before = -1;
    }
    const int32_t after = nextJoins ? next : -1;
    auto free = [&](int32_t itemNo, int32_t from) {
        return itemNo >= 0 && (itemNo == from || !HasPersistentCheckpoint(itemNo));
    };
    if (froms.size() == 1) {
        const int32_t to = free(before, froms[0]) ? before : (free(after, froms[0]) ? after : -1);
        if (to >= 0) {
            moves.emplace_back(froms[0], to);
        }
        return to >= 0;
    }
    // Two keep their order on both sides of the range; a third would have no item left.
    if (froms.size() == 2 && free(before, froms[0]) && free(after, froms[1])) {
        moves.emplace_back(froms[0], before);
        moves.emplace_back(froms[1], after);
        return true;
    }
    return false;
}

void TVDEditVDData::KeepFirstParaCheckpoints(int32_t s, int32_t a, int32_t e, int32_t b) {
    std::vector<std::pair<int32_t, int32_t>> moves;
    FirstParaCheckpointMoves(s, a, e, b, moves);
    for (const auto &[from, to] : moves) {
        if (to != from) {
            Do_MoveCP(from, to);
        }
    }
}

bool TVDEditVDData::DeletePartiallySelected() {
    TVDTableItemInfo *table = PartlySelectedTable(FPartialSelectedItem);
    if (!table || !table->CanDeletePartiallySelected()) {
        Beep();
        return false;
    }
    table->DeletePartiallySelected();
    return true;
}

// Deletes the whole item at itemNo; keepLine puts an empty text item in its place when the
// item carried a line (so that the paragraph survives).
void TVDEditVDData::DeleteWholeItem(int32_t itemNo, int32_t &caretItemNo, int32_t &caretOffs,
                                    bool &fullReformat, int32_t &removed, bool keepLine,
                                    const TVDTag *lineTag) {
    TCustomVDItemInfo &item = *GetItem(itemNo);
    bool fr = false;
    if (keepLine) {
        std::unique_ptr<TCustomVDItemInfo> empty =
            CreateEmptyTextItem(FCurTextStyleNo, item.ParaNo);
        empty->SetSameAsPrev(item.GetSameAsPrev());
        empty->SetBR(item.GetBR());
        if (lineTag) {
            empty->Tag = *lineTag;
        } else if (item.IsText() && item.StyleNo == FCurTextStyleNo) {
            empty->Tag = item.Tag;
        }
        if (item.Checkpoint && item.Checkpoint->Persistent) {
            empty->Checkpoint =
                item.Checkpoint->CreateCopy(GetOptions().Contains(vdoTagsArePChars)).release();
        }
        TVDRawByteString none;
        Do_InsertItem(itemNo, none, std::move(empty), false, fr);
        Do_DeleteItem(itemNo + 1, fr);
        fullReformat = fullReformat || fr;
        caretItemNo = itemNo;
        caretOffs = 1;
        return;
    }
    // The next item takes over the item's line start while the item is still there: undone in
    // turn, the next item goes on in the line of the item brought back, not of the one before.
    const bool takesLine = itemNo + 1 < ItemCount() && (itemNo == 0 || !item.GetSameAsPrev());
    if (takesLine) {
        const bool br = item.GetBR();
        // A paragraph the next item goes on in keeps its page break and clearing (a list marker's
        // among them) on the item that starts it now.
        const bool takesPara = item.ParaStart(false) && !GetItem(itemNo + 1)->ParaStart(false);
        bool frLine = false;
        Do_NewLine(itemNo + 1, false, item.ParaNo, frLine);
        fullReformat = fullReformat || frLine;
        Do_BR(itemNo + 1, br, frLine);
        fullReformat = fullReformat || frLine;
        if (takesPara) {
            Do_TakeParaStartOptions(itemNo + 1, item);
        }
    }
    Do_DeleteItem(itemNo, fr);
    fullReformat = fullReformat || fr;
    ++removed;
    if (takesLine) {
        caretItemNo = itemNo;
        caretOffs = GetOffsBeforeItem(itemNo);
    } else if (itemNo > 0) {
        caretItemNo = itemNo - 1;
        caretOffs = GetOffsAfterItem(itemNo - 1);
    }
}

void TVDEditVDData::DeleteRange(int32_t s, int32_t a, int32_t e, int32_t b, bool &fullReformat,
                                int32_t &caretItemNo, int32_t &caretOffs, int32_t &removed,
                                const TVDTag *lineTag) {
    bool fr = false;
    caretItemNo = s;
    caretOffs = a;
    // The item's marks no longer fit: the thread checks it again (it starts at the caret's item,
    // at or before every item cut here).
    auto textPart = [&](int32_t itemNo, int32_t from, int32_t to) {
        Do_DeleteSubstring(itemNo, from, to - from);
        GetItem(itemNo)->ClearLiveSpellingResult();
    };
    auto lineKept = [&](int32_t itemNo, int32_t nextNo) {
        const TCustomVDItemInfo &item = *GetItem(itemNo);
        const bool startsLine = !item.GetSameAsPrev() ||
                                (itemNo > 0 && GetItem(itemNo - 1)->StyleNo == StyleNoListMarker);
        return startsLine && (nextNo >= ItemCount() || !GetItem(nextNo)->GetSameAsPrev());
    };
    if (s == e) {
        if (a <= GetOffsBeforeItem(s) && b >= GetOffsAfterItem(s)) {
            DeleteWholeItem(s, caretItemNo, caretOffs, fullReformat, removed, lineKept(s, s + 1),
                            lineTag);
        } else if (GetItem(s)->IsText()) {
            textPart(s, a, b);
        }
        return;
    }
    // The end item: its head goes, or all of it.
    bool tailStays = true;
    if (b >= GetOffsAfterItem(e)) {
        tailStays = false;
        Do_DeleteItem(e, fr);
        ++removed;
    } else if (b > GetOffsBeforeItem(e) && GetItem(e)->IsText()) {
        textPart(e, 1, b);
    }
    fullReformat = fullReformat || fr;
    if (e - 1 >= s + 1) {
        Do_DeleteItems(s + 1, e - 1, fr);
        removed += e - 1 - s;
        fullReformat = fullReformat || fr;
    }
    const int32_t tail = tailStays ? s + 1 : -1;
    if (a <= GetOffsBeforeItem(s)) {
        // A full-width tail cannot go on after a list marker: the marker keeps a line to stand in.
        const bool tailJoins =
            tailStays && !(s > 0 && GetItem(s - 1)->StyleNo == StyleNoListMarker &&
                           GetItem(tail)->GetBoolValue(vdbpFullWidth));
        const bool keep = !tailJoins && lineKept(s, s + 1);
        DeleteWholeItem(s, caretItemNo, caretOffs, fullReformat, removed, keep, lineTag);
        if (tailStays && caretItemNo == s - 1) {
            Do_NewLine(s, true, -1, fr);
        }
    } else {
        if (GetItem(s)->IsText()) {
            textPart(s, a, GetOffsAfterItem(s));
        }
        if (tail >= 0) {
            if (GetItem(s)->GetBoolValue(vdbpFullWidth)) {
                Do_NewLine(tail, false, -1, fr);
            } else {
                Do_NewLine(tail, true, -1, fr);
            }
        } else if (GetItem(s)->GetBoolValue(vdbpFullWidth) && s + 1 < ItemCount()) {
            // The item after the range may have continued a line that went with it: it cannot
            // continue a full-width item (a table), and would start a line when read back.
            Do_NewLine(s + 1, false, -1, fr);
        }
    }
    fullReformat = fullReformat || fr;
}

bool TVDEditVDData::DeleteSelection_() {
    if (!SelectionExists(false, false)) {
        return !FPartialSelectedItem || DeletePartiallySelected();
    }
    if (!CanDelete() || GetChosenVDData()) {
        Beep();
        return false;
    }
    TVDDragDropCaretInfo *drop = DropCaretHere();
    if (drop && Item_InsideSelection(drop->ItemNo, drop->ItemOffs, false)) {
        Beep();
        return false;
    }
    // A drop position after the selection keeps its distance from the document's end: the
    // items after it do not change, the item it stands in loses nothing after it.
    int32_t dropItemsFromEnd = -1, dropOffsFromEnd = 0;
    if (drop) {
        int32_t s = 0, a = 0, e = 0, b = 0;
        GetSelectionBounds(s, a, e, b, true);
        if (drop->ItemNo > e || (drop->ItemNo == e && drop->ItemOffs >= b)) {
            dropItemsFromEnd = ItemCount() - drop->ItemNo;
            dropOffsFromEnd = GetOffsAfterItem(drop->ItemNo) - drop->ItemOffs;
        }
    }
    const int32_t savedTextStyle = FCurTextStyleNo;
    BeginUndoSequence(vdutDelete, true);
    int32_t s = 0, a = 0, e = 0, b = 0;
    GetSelectionBounds(s, a, e, b, true);
    int32_t startDI = 0, endDI = 0;
    GetParaDrawRange(s, e, startDI, endDI);
    // Text cut out of the widest word narrows the document; the hidden runs on both sides join,
    // and the lines the second gave their paragraph change.
    const int32_t widthBefore = detail::WidthOfSectionsReached(*this, s, e);
    // An empty line left in place of the paragraph keeps the tag of the text that ended it.
    TVDTag lineTag;
    if (GetItem(e)->IsText() && GetItem(e)->StyleNo == FCurTextStyleNo) {
        lineTag = GetItem(e)->Tag;
    }
    // Until the range is formatted again the draw items (the caret's among them) name items
    // that are gone: no resizer is made from them meanwhile, and the old one goes with the
    // selection it stood for.
    DestroyResizer();
    {
        const rtl::TFlagScope invalidSelection(State, vdstInvalidSelection);
        Deselect(nullptr, false);
        AdjustDeletionBounds(*this, s, a, e, b);
        const TVDPendingRenumbering renumber = PrepareRenumberingForDeletion(s, e);
        KeepFirstParaCheckpoints(s, a, e, b);
        bool fullReformat = false;
        int32_t caretItemNo = s, caretOffs = a, removed = 0;
        if (s < e || a < b) {
            DeleteRange(s, a, e, b, fullReformat, caretItemNo, caretOffs, removed, &lineTag);
        }
        JoinAtCaret(*this, caretItemNo, caretOffs, removed);
        int32_t first = 0, last = 0;
        ExpandToPara(caretItemNo, caretItemNo, first, last);
        bool fr = false;
        Do_Para(first, last, GetItem(caretItemNo)->ParaNo, fr);
        LaterSetBackLiveSpellingTo(caretItemNo, 0, true);
        // What is left may all be hidden text; an item added at the end lies outside the
        // paragraphs formatted again.
        const bool visibleAdded = detail::KeepAVisibleItem(*this);
        const int32_t widthAfter = detail::WidthOfSectionsReached(*this, first, last);
        Reformat_(fullReformat || fr || visibleAdded ||
                      detail::WidthChangeNeedsFullFormat(*this, widthBefore, widthAfter),
                  startDI, endDI, (visibleAdded ? 1 : 0) - removed);
        caretOffs =
            std::clamp(caretOffs, GetOffsBeforeItem(caretItemNo), GetOffsAfterItem(caretItemNo));
        if (dropItemsFromEnd > 0 && dropItemsFromEnd <= ItemCount()) {
            drop->ItemNo = ItemCount() - dropItemsFromEnd;
            drop->ItemOffs = GetOffsAfterItem(drop->ItemNo) - dropOffsFromEnd;
        }
        RenumberAfterDeletionAndShowCaret(renumber, first, caretItemNo, caretOffs);
    }
    SetCurTextStyleNo(savedTextStyle);
    Change();
    return true;
}

TVDDragDropCaretInfo *TVDEditVDData::DropCaretHere() {
    auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData());
    TVDDragDropCaretInfo *drop = root ? root->GetDragDropCaretInfo() : GetDragDropCaretInfo();
    return drop && drop->VDData == this && drop->ItemNo >= 0 && drop->ItemNo < ItemCount()
               ? drop
               : nullptr;
}

} // namespace vizivodu
