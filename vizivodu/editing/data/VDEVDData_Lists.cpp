// Lists in the editable document: applying, changing, re-levelling and removing the list markers
// of the selected paragraphs as one undo group, and reformatting the paragraphs whose numbers
// change after an edit.
#include "vizivodu/editing/data/VDEVDData.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vizivodu {

namespace {

void AddUnique(std::vector<int32_t> &list, int32_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

// What a deleted marker hands to the marker that replaces it.
struct TOldMarker {
    // While false, the paragraph had no marker, and the -1 values below stand for no list and no
    // level.
    bool Present = false;
    int32_t ListNo = -1, Level = -1, StartFrom = 1;
    bool Reset = false, DeleteProtect = false;
    TVDTag Tag;
    // Owned here until released into the new marker; if no new marker is made, it is freed with
    // this record.
    std::unique_ptr<TVDCPInfo> Checkpoint;
};

// Calls f with item and, for a table, with every item of its cells, nested ones too.
template <class F> void VisitWithCellItems(TCustomVDItemInfo *item, const F &f) {
    f(item);
    auto *table = dynamic_cast<TVDTableItemInfo *>(item);
    if (!table) {
        return;
    }
    // Carries the position of the walk from one GetSubVDData call to the next, so it has to
    // outlive the loop's steps.
    std::unique_ptr<TVDStoreSubVDData> state;
    for (TCustomVDData *cell = table->GetSubVDData(state, vddFirst); cell;
         cell = table->GetSubVDData(state, vddNext)) {
        TCustomVDData &items = *cell->GetVDData();
        for (int32_t i = 0; i < items.ItemCount(); ++i) {
            VisitWithCellItems(items.GetItem(i), f);
        }
    }
}

// Keeps a position on its item when items are added or removed before it. A position at item 7
// becomes 6 after a deletion at 4, called with itemNo 5 and by -1; an insertion at 4 makes it 8.
void ShiftBound(TVDItemPos &p, int32_t itemNo, int32_t by) {
    if (p.ItemNo >= itemNo) {
        p.ItemNo += by;
    }
}

} // namespace

// A marker may name no list or one that no longer exists; both give false here instead of an
// access out of range.
bool TVDEditVDData::IsVariableWidthList(int32_t listNo) {
    const TVDListInfos &lists = GetVDStyle()->GetListStyles();
    return listNo >= 0 && listNo < lists.GetCount() && lists.GetItem(listNo).HasVariableWidth();
}

// The anchor may come after the active end, so callers that need a range sort the two. Without a
// selection both are the caret.
void TVDEditVDData::GetCaretOrSelection(TVDItemPos &anchor, TVDItemPos &active) {
    if (SelectionExists(false, false)) {
        GetSelectionBounds(anchor.ItemNo, anchor.Offs, active.ItemNo, active.Offs, false);
        return;
    }
    anchor = active = TVDItemPos{GetCurItemNo(), GetOffsetInCurItem()};
}

void TVDEditVDData::ApplyListStyle(int32_t listNo, int32_t listLevel, int32_t startFrom,
                                   bool useStartFrom, bool, TVDParaListOperation operation) {
    ApplyListStyle(TVDListRequest{listNo, listLevel, startFrom, useStartFrom, operation});
}

void TVDEditVDData::ApplyListStyle(const TVDListRequest &request) {
    if (FPartialSelectedItem) {
        // The selected cells take the command, in the table's group.
        FPartialSelectedItem->ApplyListStyleToSelectedSubVDDatas(request);
        return;
    }
    // A handler of the events of a formatting asks before the caret is placed again: there are
    // no paragraphs to number.
    if (GetCurItemNo() < 0) {
        Beep();
        return;
    }
    // Shared by the steps of one command: the selection's ends, kept up to date as items come and
    // go, and the lists whose later numbers have to be refreshed.
    TVDListWork work;
    BeginUndoSequence(vdutList, true);
    SetUndoGroupMode(true);
    // Declared outside the try, as the failure path passes it on too; it is still 0 if the failure
    // came before the range was known.
    int32_t endNo = 0;
    try {
        ApplyListStyleToSelection(request, work, endNo);
    } catch (const EVDDocumentCleared &) {
        // A handler cleared the document under the command: nothing of it is left to finish.
        SetUndoGroupMode(false);
        throw;
    } catch (...) {
        // The markers changed so far stay: the command is still closed and reported.
        FinishListCommand(request, work, endNo);
        throw;
    }
    FinishListCommand(request, work, endNo);
}

void TVDEditVDData::ApplyListStyleToSelection(const TVDListRequest &request, TVDListWork &work,
                                              int32_t &endNo) {
    GetCaretOrSelection(work.Anchor, work.Active);
    // The selection may run backwards, so its ends are sorted first and then widened to whole
    // paragraphs.
    int32_t startNo = std::min(work.Anchor.ItemNo, work.Active.ItemNo);
    endNo = std::max(work.Anchor.ItemNo, work.Active.ItemNo);
    ExpandToPara(startNo, endNo, startNo, endNo);
    int32_t startDI = 0, endDI = 0;
    Item2FirstDrawItem(startNo, startDI);
    Item2FirstDrawItem(endNo, endDI);
    // The draw item range is taken before the markers change, and Reformat_ is told of the change
    // through itemsAdded. An item without a draw item gives a negative number, raised to 0 here.
    GetParaBoundsEx(std::max(startDI, 0), std::max(endDI, 0), startDI, endDI, true);
    const int32_t w0 = CalculateParaSectionsMinWidthDef(startNo, endNo);
    int32_t itemsAdded = 0;
    ApplyListStyle_(request, itemsAdded, startNo, endNo, work);
    const int32_t w1 = CalculateParaSectionsMinWidthDef(startNo, endNo);
    {
        const rtl::TFlagScope invalidSelection(State, vdstInvalidSelection);
        // A full formatting is asked for when the minimum width changed, unless it was below the
        // document's width and still fits. With a width of 800, 300 to 500 formats just the
        // paragraphs, while 300 to 900 or 800 to 700 formats everything.
        Reformat_(!(w0 == w1 || (w1 <= DocumentWidth && w0 < DocumentWidth)), startDI, endDI,
                  itemsAdded);
    }
    // Anchor and Active have followed the inserted and deleted markers, so they still name the
    // same text. The selection is set again if the two differ; otherwise placing the caret is
    // enough.
    SetCaretToItem(work.Active.ItemNo, work.Active.Offs);
    if (work.Anchor.ItemNo != work.Active.ItemNo || work.Anchor.Offs != work.Active.Offs) {
        DoSetSelectionBounds(work.Anchor.ItemNo, work.Anchor.Offs, work.Active.ItemNo,
                             work.Active.Offs, false);
    }
    ChangeCaret(false, true, false, false);
}

// Closes the command after success and after a failure alike. The undo group mode is left first,
// then the numbers after the changed range are refreshed, and the change is reported last.
void TVDEditVDData::FinishListCommand(const TVDListRequest &request, TVDListWork &work,
                                      int32_t endNo) {
    SetUndoGroupMode(false);
    if (request.RefreshNumbering) {
        // After a failure endNo may lie beyond the last item, hence the limit. No sequences are
        // passed, as the command touches just markers.
        UpdateAfterMarkersOrSeq(std::min(endNo, ItemCount() - 1), work.LastVWMarkerIndex, -1,
                                &work.ListNos, nullptr);
    }
    DoAfterFormatAndCaretPositioning(true);
    Change();
    Invalidate();
}

void TVDEditVDData::ApplyListStyle_(const TVDListRequest &request, int32_t &itemsAdded,
                                    int32_t &startNo, int32_t &endNo, TVDListWork &work) {
    ExpandToPara(startNo, endNo, startNo, endNo);
    itemsAdded = 0;
    // Paragraphs are taken from last to first, because a marker added or removed at i shifts the
    // items after it and not those still to come. With items 2 to 6 and a marker added at 5, endNo
    // becomes 7 while 2 to 4 keep their numbers.
    for (int32_t i = endNo; i >= startNo; --i) {
        const int32_t delta = ApplyListToPara(request, i, i == startNo, work);
        itemsAdded += delta;
        endNo += delta;
    }
    LaterSetBackLiveSpellingTo(startNo, 0, false);
}

// Changes one paragraph and returns how many items the document gained: 1 for a new marker, 0 for
// a replaced or untouched one, -1 for one taken away. Items that do not start a paragraph return
// 0, so the caller can pass each item of the range.
int32_t TVDEditVDData::ApplyListToPara(const TVDListRequest &r, int32_t i, bool firstPara,
                                       TVDListWork &work) {
    TCustomVDItemInfo &item = *GetItem(i);
    if (!item.ParaStart(false) || item.GetBoolValue(vdbpFullWidth) || IsParaReadOnly(i)) {
        return 0;
    }
    // The paragraph's page break moves to its new start; making an item continue a line drops
    // its break unrecorded, so undo could not bring it back. Its float clearing moves too.
    const bool pageBreak = item.GetPageBreakBefore();
    const bool clearLeft = item.GetClearLeft(), clearRight = item.GetClearRight();
    TOldMarker old;
    int32_t delta = 0;
    if (item.StyleNo == StyleNoListMarker) {
        auto &marker = static_cast<TVDMarkerItemInfo &>(item);
        // Tested before anything is changed: a protected marker survives removal, and a marker
        // without a list or level has nothing to shift.
        if ((r.Operation == vdplopRemove && marker.DeleteProtect) ||
            (r.Operation == vdplopLevel && (marker.ListNo < 0 || marker.Level < 0))) {
            return 0;
        }
        // The old list is noted too, since its later items renumber when this one leaves it. As
        // paragraphs come from last to first, the index left at the end is that of the topmost
        // such marker.
        if (IsVariableWidthList(marker.ListNo)) {
            AddUnique(work.ListNos, marker.ListNo);
            if (TVDMarkerList *markers = GetMarkers(false)) {
                work.LastVWMarkerIndex = markers->IndexOf(&marker);
            }
        }
        // The marker's values are read before Do_DeleteItem, after which marker and item must not
        // be used. The checkpoint is copied, so the deleted marker keeps its own.
        old = TOldMarker{true,         marker.ListNo,        marker.Level, marker.StartFrom,
                         marker.Reset, marker.DeleteProtect, marker.Tag,   nullptr};
        if (marker.Checkpoint) {
            old.Checkpoint = marker.Checkpoint->CreateCopy(GetOptions().Contains(vdoTagsArePChars));
        }
        bool fr = false;
        if (pageBreak) {
            Do_PageBreak(i, false);
        }
        // The text after the marker continues the marker's line. On removal it has to start a
        // paragraph itself before the marker goes, or it would join the paragraph above.
        if (r.Operation == vdplopRemove && i + 1 < ItemCount()) {
            Do_NewLine(i + 1, false, -1, fr);
        }
        Do_DeleteItem(i, fr);
        --delta;
        // A position on the marker itself stays at i, which is now the item that followed, and is
        // set to that item's beginning. Positions further on move back by one.
        for (TVDItemPos *p : {&work.Anchor, &work.Active}) {
            if (p->ItemNo == i && i < ItemCount()) {
                p->Offs = GetOffsBeforeItem(i);
            }
            ShiftBound(*p, i + 1, -1);
        }
        if (r.Operation == vdplopRemove && pageBreak && i < ItemCount()) {
            Do_PageBreak(i, true);
        }
        // The text item now starts the paragraph, so it takes over the float clearing the marker
        // carried.
        if (r.Operation == vdplopRemove && i < ItemCount()) {
            Do_ItemClearTextFlow(i, clearLeft, clearRight);
        }
    }
    // Nothing is inserted after a removal, for a level change on a paragraph without a marker, or
    // when the deleted marker was the last item. The result is then 0 or -1.
    if (r.Operation == vdplopRemove || (r.Operation == vdplopLevel && !old.Present) ||
        (!old.Present && i > 0 && IsSticking(i - 1, true)) || i >= ItemCount()) {
        return delta;
    }
    std::unique_ptr<TVDMarkerItemInfo> marker;
    if (r.Operation == vdplopLevel) {
        const TVDListInfos &lists = GetVDStyle()->GetListStyles();
        // ListLevel is a step here, kept within the list's levels: in a list of 3 levels, level 2
        // plus 1 stays 2, and level 1 minus 3 gives 0. A list number beyond the styles counts as
        // having one level.
        const int32_t levels =
            old.ListNo < lists.GetCount() ? lists.GetItem(old.ListNo).GetLevels().GetCount() : 1;
        marker = std::make_unique<TVDMarkerItemInfo>(
            this, old.ListNo, std::clamp(old.Level + r.ListLevel, 0, std::max(levels - 1, 0)),
            old.StartFrom, old.Reset);
    } else {
        // A negative ListLevel means keep the level: the old marker's, or 0 when there was none,
        // as old.Level is then -1.
        const int32_t level = r.ListLevel >= 0 ? r.ListLevel : std::max(old.Level, 0);
        marker = std::make_unique<TVDMarkerItemInfo>(this, r.ListNo, level, r.StartFrom,
                                                     r.UseStartFrom && firstPara);
    }
    // Ownership of the checkpoint passes to the new marker.
    marker->Checkpoint = old.Checkpoint.release();
    marker->Tag = old.Tag;
    marker->DeleteProtect = old.DeleteProtect;
    marker->ParaNo = GetItem(i)->ParaNo;
    marker->SetClearLeft(clearLeft);
    marker->SetClearRight(clearRight);
    // Saved now, as the marker is moved into Do_InsertItem before the value is used.
    const int32_t paraNo = marker->ParaNo;
    // A new item renumbers the list's later items as a replaced one does.
    if (IsVariableWidthList(marker->ListNo)) {
        AddUnique(work.ListNos, marker->ListNo);
    }
    // Done before the insertion, so that positions stay on the text. For a replaced marker this
    // cancels the step back made at its deletion.
    ShiftBound(work.Anchor, i, 1);
    ShiftBound(work.Active, i, 1);
    // A paragraph new to the list still carries the break and the float clearing on its first
    // item, which is about to become a continuation of the marker's line. For a replaced marker
    // they went with the old one.
    if (!old.Present) {
        if (pageBreak) {
            Do_PageBreak(i, false);
        }
        Do_ItemClearTextFlow(i, false, false);
    }
    TVDRawByteString text;
    bool fr = false;
    Do_InsertItem(i, text, std::move(marker), false, fr);
    // Joins the text to the marker's line; the inserted marker now starts the paragraph, with the
    // paragraph style the text had.
    Do_NewLine(i + 1, true, paraNo, fr);
    if (pageBreak) {
        Do_PageBreak(i + 1, true);
    }
    return delta + 1;
}

// The caller owns the copy. The result is nullptr for a number out of range, a paragraph without a
// marker, or a hidden marker when skipHidden is set; itemNo may be any item of the paragraph.
std::unique_ptr<TCustomVDItemInfo> TVDEditVDData::CopyParaMarker(int32_t itemNo, bool skipHidden) {
    if (itemNo < 0 || itemNo >= ItemCount()) {
        return nullptr;
    }
    int32_t first = itemNo, last = itemNo;
    ExpandToPara(itemNo, itemNo, first, last);
    TCustomVDItemInfo &marker = *GetItem(first);
    if (marker.StyleNo != StyleNoListMarker || (skipHidden && IsItemHiddenInView(first))) {
        return nullptr;
    }
    std::unique_ptr<TCustomVDItemInfo> copy = marker.CreateCopy(this, false);
    auto &m = static_cast<TVDMarkerItemInfo &>(*copy);
    // The copy starts as an ordinary visible marker. With Reset kept, the new paragraph would
    // restart the numbering instead of taking the next number.
    m.DeleteProtect = false;
    m.Hidden = false;
    m.Reset = false;
    copy->ItemText = marker.ItemText;
    return copy;
}

// Returns false, with nothing inserted, when there is no marker to copy. Do_NewLine is not called
// here as ApplyListToPara does, so joining the following item to the marker is left to the caller.
bool TVDEditVDData::InsertParaMarkerCopy(int32_t itemNo, int32_t destItemNo, bool skipHidden,
                                         bool &fullReformat) {
    fullReformat = false;
    std::unique_ptr<TCustomVDItemInfo> copy = CopyParaMarker(itemNo, skipHidden);
    if (!copy) {
        return false;
    }
    TVDRawByteString text = copy->ItemText;
    Do_InsertItem(destItemNo, text, std::move(copy), false, fullReformat);
    return true;
}

// ---- Numbering after an edit ----

void TVDEditVDData::PrepareForUpdateRangeAfterMarkersOrSeq(int32_t startNo, int32_t endNo,
                                                           bool forDeletion, int32_t &firstItemNo,
                                                           int32_t &lastMarkerIndex,
                                                           int32_t &lastSeqIndex,
                                                           std::vector<int32_t> &listNos,
                                                           rtl::TStringList &seqNames) {
    // Set before any return, because a firstItemNo of -1 is how RenumberAfterDeletion knows that
    // there is nothing to do. listNos and seqNames are added to, not emptied.
    lastMarkerIndex = lastSeqIndex = -1;
    firstItemNo = -1;
    TVDMarkerList *markers = GetMarkers(false);
    TVDSeqList *seqs = GetSeqList(false);
    if (startNo < 0 || ItemCount() == 0 || (!markers && !seqs)) {
        return;
    }
    startNo = std::clamp(startNo, 0, ItemCount() - 1);
    endNo = std::clamp(endNo, startNo, ItemCount() - 1);
    ExpandToVisiblePara(startNo, endNo, startNo, endNo);
    bool markerFound = false, seqFound = false;
    // The markers in the cells of a table of the range count too: a table pasted with list
    // items only in its cells renumbers the items after it.
    const auto note = [&](TCustomVDItemInfo *item) {
        if (auto *marker = dynamic_cast<TVDMarkerItemInfo *>(item);
            marker && markers && IsVariableWidthList(marker->ListNo)) {
            AddUnique(listNos, marker->ListNo);
            // The index is the last marker whose number holds. After an edit that is the last one
            // in the range; before a deletion it is the one ahead of the first to go. With markers
            // 4, 5 and 6 in the range, the results are 6 and 3.
            if (!forDeletion || !markerFound) {
                lastMarkerIndex = markers->IndexOf(marker) - (forDeletion ? 1 : 0);
                markerFound = true;
            }
        } else if (auto *seq = dynamic_cast<TVDSeqItemInfo *>(item); seq && seqs) {
            // Lower case makes names that differ just in case count as one sequence.
            seqNames.Add(rtl::AnsiLowerCase(seq->SeqName));
            if (!forDeletion || !seqFound) {
                lastSeqIndex = seqs->IndexOf(seq) - (forDeletion ? 1 : 0);
                seqFound = true;
            }
        }
    };
    for (int32_t i = startNo; i <= endNo; ++i) {
        VisitWithCellItems(GetItem(i), note);
    }
    firstItemNo = endNo;
}

// Finds the last later item of the given lists and sequences, and refreshes everything from the
// item after firstItemNo up to it. The items in between may include unrelated ones.
void TVDEditVDData::UpdateAfterMarkersOrSeq(int32_t firstItemNo, int32_t lastMarkerIndex,
                                            int32_t lastSeqIndex,
                                            const std::vector<int32_t> *listNos,
                                            const rtl::TStringList *seqNames) {
    TVDMarkerList *markers = GetMarkers(false);
    TVDSeqList *seqs = GetSeqList(false);
    const bool anyList = listNos && !listNos->empty();
    const bool anySeq = seqNames && seqNames->GetCount() > 0;
    if ((!markers && !seqs) || (!anyList && !anySeq)) {
        return;
    }
    const int32_t first = firstItemNo + 1;
    int32_t limit = -1;
    bool full = false;
    // A negative number means the item found is not in this document from first on, as when a cell
    // is being edited and the list goes on outside it. Then the whole root document has to be
    // formatted.
    auto limitBy = [&](const TCustomVDItemInfo *found) {
        const int32_t itemNo = FindItemContaining(first, found);
        full = itemNo < 0;
        limit = std::max(limit, itemNo);
    };
    if (anyList && markers) {
        TVDIntegerList wanted;
        for (const int32_t listNo : *listNos) {
            wanted.Add(listNo);
        }
        if (const int32_t index = GetLastMarkerIndexOfLists(lastMarkerIndex, wanted); index >= 0) {
            limitBy(markers->Get(index));
        }
    }
    // Skipped once full is set: the range no longer matters, and a second limitBy would overwrite
    // the flag.
    if (!full && anySeq && seqs) {
        if (const int32_t index = GetLastSeqIndexOfNames(lastSeqIndex, *seqNames); index >= 0) {
            limitBy(seqs->Get(index));
        }
    }
    RefreshNumberedRange(first, limit, full);
}

void TVDEditVDData::RelayTables(TCustomVDData &doc, int32_t first, int32_t last) {
    for (int32_t i = std::max(first, 0); i <= last && i < doc.ItemCount(); ++i) {
        auto *table = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i));
        if (!table) {
            continue;
        }
        table->Changed();
        // An open cell's items are its editor's.
        std::unique_ptr<TVDStoreSubVDData> state;
        for (TCustomVDData *cell = table->GetSubVDData(state, vddFirst); cell;
             cell = table->GetSubVDData(state, vddNext)) {
            TCustomVDData &items = *cell->GetVDData();
            RelayTables(items, 0, items.ItemCount() - 1);
        }
    }
}

// With full set the range is ignored. Otherwise a negative last means no later item was found, and
// nothing is formatted.
void TVDEditVDData::RefreshNumberedRange(int32_t first, int32_t last, bool full) {
    if (full) {
        if (auto *root = dynamic_cast<TCustomVDFormattedData *>(GetAbsoluteRootData())) {
            // Recorded first: the formatting shows the caret, and the application's caret
            // handler may empty the undo lists.
            Do_ReformateRange(-1, -1, true);
            // Formatted whole as a reformatting does, keeping the caret and the selection: the
            // edit may run in a cell's editor, and a plain formatting puts the root's caret at
            // the start, which deselects the table and closes the editor under the edit. As a
            // reformatting, it lays the open cells' editors out again too.
            root->Format_(true, true, false, 0, root->GetFormatCanvas(), false, true, true, false,
                          false);
            root->Invalidate();
        }
        return;
    }
    if (last < 0 || first > last || first >= ItemCount()) {
        return;
    }
    ExpandToVisiblePara(first, last, first, last);
    Do_ReformateRange(first, last, false);
    int32_t startDI = -1, endDI = -1;
    Item2FirstDrawItem(first, startDI);
    Item2LastDrawItem(last, endDI);
    // Items without draw items leave the numbers at -1, and there is nothing to lay out for them.
    if (startDI >= 0 && endDI >= startDI) {
        FormatParasExact(startDI, endDI, 0, false);
        Invalidate();
    }
}

void TVDEditVDData::UpdateRangeAfterMarkersOrSeq(int32_t startNo, int32_t endNo) {
    int32_t firstItemNo = -1, lastMarkerIndex = -1, lastSeqIndex = -1;
    std::vector<int32_t> listNos;
    rtl::TStringList seqNames;
    // The list ignores duplicates only when it is sorted, so both settings are needed.
    seqNames.SetSorted(true);
    seqNames.SetDuplicates(rtl::dupIgnore);
    PrepareForUpdateRangeAfterMarkersOrSeq(startNo, endNo, false, firstItemNo, lastMarkerIndex,
                                           lastSeqIndex, listNos, seqNames);
    UpdateAfterMarkersOrSeq(firstItemNo, lastMarkerIndex, lastSeqIndex, &listNos, &seqNames);
}

// To be called while the items to be deleted are still there, as their lists and indexes are read
// from them. The result is then given to RenumberAfterDeletion once they are gone.
TVDPendingRenumbering TVDEditVDData::PrepareRenumberingForDeletion(int32_t startNo, int32_t endNo) {
    TVDPendingRenumbering r;
    r.SeqNames = std::make_shared<rtl::TStringList>();
    r.SeqNames->SetSorted(true);
    r.SeqNames->SetDuplicates(rtl::dupIgnore);
    PrepareForUpdateRangeAfterMarkersOrSeq(startNo, endNo, true, r.FirstItemNo, r.LastMarkerIndex,
                                           r.LastSeqIndex, r.ListNos, *r.SeqNames);
    return r;
}

void TVDEditVDData::RenumberAfterDeletion(const TVDPendingRenumbering &r, int32_t itemNo) {
    if (r.FirstItemNo < 0 || ItemCount() == 0) {
        return;
    }
    // itemNo counts items after the deletion, and refreshing starts with the one following it.
    // With 10 items left, 12 is taken as 9, so a deletion at the end stays in range.
    UpdateAfterMarkersOrSeq(std::clamp(itemNo, 0, ItemCount() - 1), r.LastMarkerIndex,
                            r.LastSeqIndex, &r.ListNos, r.SeqNames.get());
}

// The caret gets a valid place in the shortened document before the refresh may format it, and is
// shown afterwards, when the lines have their final positions.
void TVDEditVDData::RenumberAfterDeletionAndShowCaret(const TVDPendingRenumbering &r,
                                                      int32_t itemNo, int32_t caretItemNo,
                                                      int32_t caretOffs) {
    SetCaretToItem(caretItemNo, caretOffs);
    RenumberAfterDeletion(r, itemNo);
    ShowCaretAt(caretItemNo, caretOffs);
}

} // namespace vizivodu
