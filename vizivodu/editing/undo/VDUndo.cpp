// Undo and redo lists: opening groups, appending records, typing groups, and undoing or
// redoing one group with the reformatting it asks for.
#include "vizivodu/editing/undo/VDUndo.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDRazavIrezIzir.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/editing/data/VDEVDData_p.h"
#include "vizivodu/editing/undo/VDUndo_Records.h"

#include "platform/rtl/ScopeExit.h"

#include <algorithm>

namespace vizivodu {

TCustomVDFormattedData *TVDUndoInfo::GetUndoListOwnerVDData() const {
    return FUndoList ? FUndoList->FVDData : nullptr;
}

// ---- TVDUndoSectionWidths ----

int32_t TVDUndoSectionWidths::Width(int32_t itemNo) {
    FSection = FData.MeasureParaSection(itemNo);
    return FSection.Width;
}

bool TVDUndoSectionWidths::KnownBelow(int32_t itemNo, int32_t limit) const {
    return FSection.Followable && itemNo >= FSection.First && itemNo <= FSection.Last &&
           FSection.Indents + FSection.Widest < limit;
}

void TVDUndoSectionWidths::Follow(const TVDUndoEffect &effect) {
    TVDSectionMinWidth &s = FSection;
    if (!s.Followable) {
        return;
    }
    const int32_t p = effect.ItemNo;
    // The item before the section's first holds its paragraph and indents: a change there, or
    // to the first item, is not followed.
    bool followed = p > s.First && p < FData.ItemCount();
    switch (effect.Kind) {
    case TVDUndoEffect::TextChanged:
        if (followed && p <= s.Last) {
            s.Widest = std::max(s.Widest, FData.ItemMinWidthInSection(p));
        }
        break;
    case TVDUndoEffect::ItemAdded:
        // A text item continuing a line of the section joins it; one starting a line after the
        // section leaves it as it is.
        if (followed && p <= s.Last + 1) {
            if (FData.GetItem(p)->IsText() && !FData.IsVisibleFromNewLine(p)) {
                ++s.Last;
                s.Widest = std::max(s.Widest, FData.ItemMinWidthInSection(p));
            } else {
                followed = p == s.Last + 1;
            }
        }
        break;
    case TVDUndoEffect::ItemRemoved:
        followed = p > s.First;
        if (followed && p <= s.Last) {
            --s.Last;
        }
        break;
    case TVDUndoEffect::Unknown:
        followed = false;
        break;
    }
    // Whatever the change, the followed items must still make one whole section.
    int32_t first = 0, last = 0;
    if (followed && s.Last < FData.ItemCount()) {
        FData.ExpandToVisibleLine(s.First, s.Last, first, last);
        followed = first == s.First && last == s.Last;
    }
    s.Followable = followed;
}

// ---- TVDUndoList ----

namespace {

// The page-layout component of the document, nullptr when none (or no document).
IVDRazavIrezIzirInterface *PageLayoutOf(TCustomVDData *vdData) {
    return vdData ? vdData->GetRazavIrezIzirInterface() : nullptr;
}

// A group whose first typing record a character typed (or untyped) next to it joins: a typing
// group, or the group a run fills. The first record of a finished group of other records too
// (typing in group mode) is undone with them, in their order: a character added to it would come
// back on redo only after them.
bool GrowsTyping(const TVDUndoInfos &group) {
    return group.Count() > 0 && (group.IsTypingGroup() || group.Filling);
}

// The editor whose document the list belongs to.
ui::TControl *EditorOf(const TVDUndoList &list) {
    return list.FVDData ? list.FVDData->GetParentControl() : nullptr;
}

} // namespace

bool TVDUndoList::BeginItem(TVDUndoType undoType, const rtl::UnicodeString &caption,
                            int32_t caretItemNo, int32_t caretOffs) {
    if (Limit == 0 || FEmptiedDuringRun) {
        return false;
    }
    if (GroupModeCount > 0 && !FGroups.empty() && !Last()->IsTypingGroup() && !Last()->Closed) {
        return true;
    }
    if (Limit > 0 && Count() == Limit) {
        auto *doc = dynamic_cast<TVDEditVDData *>(FVDData);
        if (FRuns > 0 || !doc) {
            RemoveGroup(0);
        } else {
            // The oldest group's records free the items they hold, whose handlers are told: an
            // edit they ask there would come before the group this operation begins, its
            // records into the operation's. It is refused, as in a run.
            std::unique_ptr<TVDUndoInfos> oldest = std::move(FGroups.front());
            FGroups.erase(FGroups.begin());
            const TRun run(*this, *doc);
            oldest.reset();
        }
    }
    rtl::UnicodeString groupCaption = caption;
    if (!FGroups.empty() && Last()->Count() == 0) {
        // An operation that recorded nothing hands its caret position and caption on.
        caretItemNo = Last()->CaretItemNo;
        caretOffs = Last()->CaretOffs;
        groupCaption = Last()->Caption;
        FGroups.pop_back();
    }
    auto group = std::make_unique<TVDUndoInfos>();
    group->UndoType = undoType;
    group->Caption = groupCaption;
    group->CaretItemNo = caretItemNo;
    group->CaretOffs = caretOffs;
    FGroups.push_back(std::move(group));
    if (IVDRazavIrezIzirInterface *ifc = PageLayoutOf(FVDData)) {
        ifc->UndoGroupBegun(EditorOf(*this));
    }
    return true;
}

// In group mode the group is shared with the operation around this one, which may record into
// it after this one ends: it stays, empty or not (dropped, that operation's records would go
// to the group before, perhaps a typing group, which takes none).
void TVDUndoList::EndItem() {
    if (!FGroups.empty() && Last()->Count() == 0 && GroupModeCount <= 0) {
        FGroups.pop_back();
        if (IVDRazavIrezIzirInterface *ifc = PageLayoutOf(FVDData)) {
            ifc->EmptyUndoGroupDropped(EditorOf(*this));
        }
    }
}

bool TVDUndoList::CanAdd() const {
    return !FGroups.empty() && !Last()->IsTypingGroup();
}

void TVDUndoList::AddInfo(std::unique_ptr<TVDUndoInfo> info) {
    if (FGroups.empty()) {
        throw EViziVoduError(errmsg::EmptyUndoList);
    }
    if (Last()->IsTypingGroup()) {
        throw EViziVoduError(errmsg::IncorrectUndoAdding);
    }
    info->FUndoList = this;
    Last()->Add(std::move(info));
}

TVDUndoInfo *TVDUndoList::AddInfoIfPossible(std::unique_ptr<TVDUndoInfo> info) {
    if (!CanAdd()) {
        return nullptr;
    }
    TVDUndoInfo *added = info.get();
    AddInfo(std::move(info));
    return added;
}

void TVDUndoList::AddInfos(std::unique_ptr<TVDUndoInfos> infos) {
    infos->ChangeUndoList(this);
    FGroups.push_back(std::move(infos));
}

std::unique_ptr<TVDUndoInfos> TVDUndoList::TakeFirst() {
    if (FGroups.empty()) {
        return nullptr;
    }
    std::unique_ptr<TVDUndoInfos> first = std::move(FGroups.front());
    FGroups.erase(FGroups.begin());
    return first;
}

// A group an undo or redo run fills takes the typing records of the run too: it is neither
// dropped while still empty nor left for a typing group of their own.
void TVDUndoList::DropEmptyLastUnlessFilling() {
    if (!FGroups.empty() && Last()->Count() == 0 && !Last()->Filling) {
        FGroups.pop_back();
    }
}

void TVDUndoList::BeginTypingUnlessFilling(int32_t caretItemNo, int32_t caretOffs) {
    if (FGroups.empty() || !Last()->Filling) {
        BeginItem(vdutTyping, {}, caretItemNo, caretOffs);
    }
}

void TVDUndoList::AddTyping(int32_t caretItemNo, int32_t caretOffs, bool unicode) {
    if (Limit == 0 || FEmptiedDuringRun) {
        return;
    }
    DropEmptyLastUnlessFilling();
    if (TVDUndoInfos *last = Last(); last && GrowsTyping(*last)) {
        // Only the group's last record grows: a character joined to an earlier one would be
        // put back before the records that followed it.
        auto *typing = dynamic_cast<TVDUndoTypingInfo *>(last->GetItem(last->Count() - 1));
        if (typing && typing->ItemNo == caretItemNo &&
            typing->Index + typing->Length == caretOffs) {
            ++typing->Length;
            ++last->CaretOffs;
            return;
        }
    }
    BeginTypingUnlessFilling(caretItemNo, caretOffs);
    auto info = std::make_unique<TVDUndoTypingInfo>();
    info->Action = vduTyping;
    info->ItemNo = caretItemNo;
    info->Index = caretOffs;
    info->Length = 1;
    info->Unicode = unicode;
    AddInfo(std::move(info));
}

void TVDUndoList::AddUntyping(const TVDRawByteString &c, int32_t caretItemNo, int32_t caretOffs) {
    if (FEmptiedDuringRun) {
        return;
    }
    const bool unicode = c.size() > 1;
    DropEmptyLastUnlessFilling();
    if (TVDUndoInfos *last = Last(); last && GrowsTyping(*last)) {
        auto *redo = dynamic_cast<TVDRedoTypingInfo *>(last->GetItem(last->Count() - 1));
        if (redo && redo->ItemNo == caretItemNo) {
            size_t chars = redo->s.size();
            if (unicode) {
                CheckUnicodeByteLength(chars);
                chars /= 2;
            }
            if (redo->Index - static_cast<int32_t>(chars) == caretOffs) {
                redo->s += c;
                --last->CaretOffs;
                return;
            }
        }
    }
    BeginTypingUnlessFilling(caretItemNo, caretOffs);
    auto info = std::make_unique<TVDRedoTypingInfo>();
    info->Action = vduTyping;
    info->ItemNo = caretItemNo;
    info->Index = caretOffs;
    info->s = c;
    info->Unicode = unicode;
    AddInfo(std::move(info));
}

// An open cell editor goes first, as the control's undo and redo do it: what it holds joins the
// document's lists before their last group is taken, and its closing cannot drop the group that
// the undo or redo has just begun.
void TVDUndoList::CloseCellEditor(TVDEditVDData &vdData) {
    if (this == vdData.UndoList.get() || this == vdData.RedoList.get()) {
        vdData.DestroyInplace();
    }
}

void TVDUndoList::Clear() {
    FEmptiedDuringRun = FEmptiedDuringRun || FRuns > 0;
    while (!FGroups.empty()) {
        RemoveGroup(FGroups.size() - 1);
    }
}

void TVDUndoList::RemoveGroup(size_t index) {
    if (FRuns > 0) {
        FTakenOutDuringRun.push_back(std::move(FGroups[index]));
    }
    FGroups.erase(FGroups.begin() + static_cast<std::ptrdiff_t>(index));
}

TVDUndoList::TRun::TRun(TVDUndoList &list, TVDEditVDData &vdData) {
    for (TVDUndoList *l : {&list, vdData.UndoList.get(), vdData.RedoList.get()}) {
        if (l && std::find(FLists.begin(), FLists.end(), l) == FLists.end()) {
            FLists.push_back(l);
            ++l->FRuns;
        }
    }
}

TVDUndoList::TRun::~TRun() {
    for (TVDUndoList *l : FLists) {
        if (--l->FRuns == 0) {
            l->FRunHolds.clear();
            l->FTakenOutDuringRun.clear();
            l->FEmptiedDuringRun = false;
            if (l->FFreedDuringRun) {
                const std::unique_ptr<TVDUndoList> owned(l);
            }
        }
    }
}

void TVDUndoList::TRun::LetGo() {
    bool standing = true;
    for (TVDUndoList *l : FLists) {
        // A run inside this one (a cell editor's folded groups) leaves it to this one.
        while (l->FRuns == 1 && !l->FRunHolds.empty()) {
            // Taken out before it tells: its handlers may end the run.
            const std::unique_ptr<TVDUndoRunHold> hold = std::move(l->FRunHolds.front());
            l->FRunHolds.erase(l->FRunHolds.begin());
            standing = hold->LetGo() && standing;
        }
    }
    if (!standing) {
        throw EVDDocumentCleared();
    }
}

void TVDUndoList::Free(std::unique_ptr<TVDUndoList> list) {
    if (list && list->FRuns > 0) {
        list->FFreedDuringRun = true;
        static_cast<void>(list.release()); // the run's end frees it
    }
}

void TVDUndoList::Undo(TVDEditVDData &vdData) {
    if (FRuns > 0) {
        return; // asked by a handler of the run in progress: its group is the one it would take
    }
    CloseCellEditor(vdData);
    if (FGroups.empty()) {
        throw EViziVoduError(errmsg::UndoBufferEmpty);
    }
    TRun run(*this, vdData);
    TVDUndoInfos *group = Last();
    const bool finished = group->Undo(vdData, FReformatLock <= 0);
    run.LetGo();
    if (finished) {
        DropFinishedGroup(group);
    }
}

void TVDUndoList::Redo(TVDEditVDData &vdData) {
    if (FRuns > 0) {
        return; // asked by a handler of the run in progress: its group is the one it would take
    }
    CloseCellEditor(vdData);
    if (FGroups.empty()) {
        throw EViziVoduError(errmsg::UndoBufferEmpty);
    }
    TRun run(*this, vdData);
    TVDUndoInfos *group = Last();
    const bool finished = group->Redo(vdData, FReformatLock <= 0);
    run.LetGo();
    if (finished) {
        DropFinishedGroup(group);
    }
}

// The group the run took, which a cell editor closed during the run may no longer leave last:
// it folded its own groups in after it.
void TVDUndoList::DropFinishedGroup(TVDUndoInfos *group) {
    const auto it = std::find_if(FGroups.begin(), FGroups.end(),
                                 [group](const auto &g) { return g.get() == group; });
    if (it == FGroups.end()) {
        return;
    }
    if (group->CanDelete()) {
        FGroups.erase(it);
    } else if (dynamic_cast<TVDUndoTypingInfo *>(group->GetItem(0))) {
        --group->CaretOffs;
    } else {
        ++group->CaretOffs;
    }
}

TVDUndoType TVDUndoList::CurrentUndoType() const {
    return FGroups.empty() ? vdutNone : Last()->UndoType;
}

rtl::UnicodeString TVDUndoList::CurrentUndoCaption() const {
    return FGroups.empty() ? rtl::UnicodeString() : Last()->Caption;
}

// While a run or an edit's notice works on the list (InRun), an empty last group is the one the
// operation in progress records into next: a cell editor closed by a handler of the notice, with
// nothing to fold, dropped it, and the operation's record found no group.
void TVDUndoList::PopIfEmpty() {
    if (!FGroups.empty() && Last()->Count() == 0 && GroupModeCount <= 0 && FRuns == 0) {
        FGroups.pop_back();
    }
}

// ---- TVDUndoInfos ----

bool TVDUndoInfos::CanDelete() const {
    if (FRecords.empty()) {
        return true;
    }
    TVDUndoInfo *first = FRecords[0].get();
    if (auto *typing = dynamic_cast<TVDUndoTypingInfo *>(first)) {
        return typing->Length == 0;
    }
    if (auto *redo = dynamic_cast<TVDRedoTypingInfo *>(first)) {
        return redo->s.empty();
    }
    if (auto *composite = dynamic_cast<TVDCompositeUndo *>(first)) {
        return composite->UndoList->Count() == 0;
    }
    return true;
}

void TVDUndoInfos::ChangeUndoList(TVDUndoList *undoList) {
    for (auto &record : FRecords) {
        record->FUndoList = undoList;
    }
}

namespace {

// Marks the group a run fills (TVDUndoInfos::Filling) while the run lasts; a group the run
// dropped is left alone.
class TFillingGroup {
public:
    explicit TFillingGroup(TVDUndoList *list) : FList(list), FGroup(list ? list->Last() : nullptr) {
        if (FGroup) {
            FGroup->Filling = true;
        }
    }
    TFillingGroup(const TFillingGroup &) = delete;
    TFillingGroup &operator=(const TFillingGroup &) = delete;
    ~TFillingGroup() {
        for (int32_t i = FGroup ? FList->Count() - 1 : -1; i >= 0; --i) {
            if (FList->GetItem(i) == FGroup) {
                FGroup->Filling = false;
                return;
            }
        }
    }

private:
    TVDUndoList *FList;
    TVDUndoInfos *FGroup;
};

// Characters a typing record still holds: undone one at a time while the record is a typing
// group of its own, all at once in a group of other records too (group mode), whose other
// records are undone in the same run and must not be undone again by the next one.
bool HoldsTypedCharacters(const TVDUndoInfo &record) {
    if (const auto *typing = dynamic_cast<const TVDUndoTypingInfo *>(&record)) {
        return typing->Length > 0;
    }
    const auto *redo = dynamic_cast<const TVDRedoTypingInfo *>(&record);
    return redo && !redo->s.empty();
}

// The items after those a record changes, which keep their place at the end of the document:
// counted in the document before the record runs (items long) for a record that removes items,
// after it for one that adds them, with the item next to the change counted as changed.
int32_t UnchangedTail(int32_t s, int32_t e, int32_t added, int32_t items) {
    if (added > 0) {
        return items + added - 1 - std::max(e, s + added);
    }
    return items - 1 - std::max(e, s - added);
}

} // namespace

// A typing group's run goes on growing the opposite typing group of the runs before it.
bool TVDUndoInfos::Undo(TVDEditVDData &vdData, bool reformat) {
    const bool typing = IsTypingGroup();
    vdData.BeginRedoSequence(UndoType, Caption);
    const TFillingGroup filling(!typing && vdData.UndoDest == udRedo ? vdData.RedoList.get()
                                                                     : nullptr);
    return Perform(vdData, reformat);
}

bool TVDUndoInfos::Redo(TVDEditVDData &vdData, bool reformat) {
    const bool typing = IsTypingGroup();
    vdData.BeginNamedUndoSequence(UndoType, Caption, true);
    const TFillingGroup filling(!typing && vdData.UndoDest == udUndo ? vdData.UndoList.get()
                                                                     : nullptr);
    return Perform(vdData, reformat);
}

bool TVDUndoInfos::TRunLists::Replaced(const TVDEditVDData &vdData) const {
    return vdData.UndoList.get() != Undo || vdData.RedoList.get() != Redo;
}

void TVDUndoInfos::ComputeRange(TVDEditVDData &vdData, int32_t &start, int32_t &end, int32_t &added,
                                bool &needFormat, bool &needStyleEvents, bool &needSuperFormat) {
    start = vdData.ItemCount() - 1;
    end = 0;
    added = 0;
    // Each record's range is in the document as the records before it left it: the items that
    // no record reached at the end of the document are what the run keeps of its tail.
    int32_t tail = vdData.ItemCount();
    for (int32_t i = Count() - 1; i >= 0; --i) {
        TVDUndoInfo &record = *GetItem(i);
        needFormat = needFormat || record.RequiresFormat();
        needStyleEvents = needStyleEvents || record.ChangesStyles();
        needSuperFormat = needSuperFormat || record.RequiresSuperFormat();
        int32_t s = 0, e = 0;
        const bool hasRange = record.SetItemsRange(s, e, vdData);
        const int32_t a = record.ItemsAdded();
        if (hasRange) {
            tail = std::min(tail, UnchangedTail(s, e, a, vdData.ItemCount() + added));
            start = std::min(start, s);
            end = std::max(end, e + std::max(added, 0) + std::max(a, 0));
        }
        added += a;
    }
    end = std::max(end, vdData.ItemCount() - 1 - std::max(tail, 0));
    if (end < start) {
        std::swap(start, end);
    }
    start = std::max(start, 0);
    end = std::max(end, start);
    if (end + added < start) {
        end = start - added;
    }
    end = std::min(end, vdData.ItemCount() - 1);
}

bool TVDUndoInfos::RunRecords(TVDEditVDData &vdData, const TRunLists &lists, bool &needFormat,
                              bool &fullReformat, bool &needRepagination, int32_t &formattedCount) {
    TVDUndoSectionWidths widths(vdData);
    TVDUndoSectionWidths *const outer = vdData.UndoSectionWidths;
    vdData.UndoSectionWidths = &widths;
    const rtl::TScopeExit restore(
        [&vdData, outer]() noexcept { vdData.UndoSectionWidths = outer; });
    int32_t depth = 0;
    int32_t savedWidth = 0;
    formattedCount = -1;
    for (int32_t i = Count() - 1; i >= 0; --i) {
        TVDUndoInfo &record = *GetItem(i);
        auto askFull = [&](bool after) {
            if (depth != 0) {
                return;
            }
            if (!needFormat) {
                fullReformat = false;
            } else if (!fullReformat) {
                fullReformat = after ? record.RequiresFullReformat2(vdData)
                                     : record.RequiresFullReformat1(vdData);
            }
        };
        askFull(false);
        needRepagination = needRepagination || record.RequiresRepagination(vdData);
        if (TVDUndoModifyItemTerminator *terminator = record.AsTerminator()) {
            if (!terminator->Opening) {
                if (depth == 0) {
                    savedWidth = terminator->OldW;
                }
                ++depth;
            } else if (--depth == 0) {
                terminator->OldW = savedWidth;
            }
        }
        if (record.RequiresFormattedDocBefore()) {
            vdData.Format(false, false);
            needFormat = false;
            formattedCount = vdData.ItemCount();
        }
        record.Undo(vdData);
        while (Count() > 1 && HoldsTypedCharacters(record)) {
            record.Undo(vdData);
        }
        if (formattedCount >= 0 && record.RequiresFormat()) {
            needFormat = true;
        }
        // Once decided (or with nothing to format), nothing is asked again in this run.
        if (needFormat && !fullReformat) {
            widths.Follow(record.Effect());
        }
        askFull(true);
        if (lists.Replaced(vdData)) {
            // The records run went over to the other list; those left are the group's.
            FRecords.erase(FRecords.begin() + i, FRecords.end());
            return FRecords.empty();
        }
    }
    return true;
}

bool TVDUndoInfos::Perform(TVDEditVDData &vdData, bool reformat) {
    TCustomVDData &root = *vdData.GetAbsoluteRootData();
    const rtl::TFlagScope noAdjustment(root.State, vdstNoStyleTemplateAdustment);
    if (FRecords.empty()) {
        return true;
    }
    const TRunLists lists{vdData.UndoList.get(), vdData.RedoList.get()};
    vdData.Deselect(nullptr, true);
    // A handler of the deselection emptied the lists (undo switched off, the document cleared)
    // or closed the cell editor: the records may no longer describe the document, and nothing
    // is undone.
    if (lists.Replaced(vdData)) {
        return false;
    }
    if (vdData.UndoList->EmptiedDuringRun() || vdData.RedoList->EmptiedDuringRun()) {
        return true;
    }
    bool needFormat = false, needStyleEvents = false, needSuperFormat = false;
    int32_t start = 0, end = 0, added = 0;
    ComputeRange(vdData, start, end, added, needFormat, needStyleEvents, needSuperFormat);
    int32_t startDI = -1, endDI = -1, dOffs = 0;
    if (vdData.ItemCount() > 0) {
        vdData.Item2DrawItem(start, 1, startDI, dOffs, vddpBetterBelow);
        vdData.Item2DrawItem(end, 1, endDI, dOffs, vddpBetterBelow);
    }
    startDI = std::max(startDI, 0);
    if (endDI < 0) {
        endDI = vdData.DrawItems.Count() - 1;
    }
    if (vdData.DrawItems.Count() > 0) {
        vdData.GetParaBoundsEx(startDI, endDI, startDI, endDI, true);
    }
    bool fullReformat = false, needRepagination = false;
    int32_t formattedCount = -1;
    const detail::TLayoutBeforeEdit layoutBefore(vdData);
    if (!RunRecords(vdData, lists, needFormat, fullReformat, needRepagination, formattedCount)) {
        return false;
    }
    if (lists.Replaced(vdData)) {
        return true; // the editor's items went back to the cell: nothing here to lay out
    }
    if (formattedCount < 0 && layoutBefore.LaidOutSince(vdData)) {
        // A handler of a record's notice laid the document out between the records: the range
        // found before the run names other draw items, and only a whole layout is sound, as
        // after an edit.
        vdData.Format(false, false);
        needFormat = false;
    }
    if (formattedCount >= 0 && needFormat) {
        // Records changed the document after it was formatted part-way through the run: the
        // range found before the run no longer names its draw items, and all of them are laid
        // out again (partially, which leaves an open cell editor open).
        startDI = 0;
        endDI = vdData.DrawItems.Count() - 1;
        added = vdData.ItemCount() - formattedCount;
    }
    vdData.AdjustInItemsRange(start);
    vdData.AdjustInItemsRange(end);
    if (vdData.ItemCount() > 0) {
        vdData.ExpandToParaSection(start, end, start, end);
        for (int32_t i = start; i <= end; ++i) {
            vdData.GetItem(i)->ClearLiveSpellingResult();
        }
        vdData.LaterSetBackLiveSpellingTo(start, 0, false);
    }
    FinishPerform(vdData, reformat, added, needFormat, fullReformat, needSuperFormat, startDI,
                  endDI);
    if (needSuperFormat) {
        // As a reformatting, as after the edit: the open cells' editors are laid out again.
        if (auto *root = dynamic_cast<TCustomVDFormattedData *>(vdData.GetAbsoluteRootData())) {
            root->Format_(true, true, true, 0, nullptr, false, true, true, false, false);
        }
    }
    if (IVDRazavIrezIzirInterface *ifc = needRepagination ? PageLayoutOf(&vdData) : nullptr) {
        ifc->Repaginate();
    }
    if (lists.Replaced(vdData)) {
        return true;
    }
    vdData.DoAfterFormatAndCaretPositioning(true);
    if (needStyleEvents && !lists.Replaced(vdData)) {
        vdData.CallStyleChangeEvents();
    }
    return true;
}

// Reformatting, the caret and invalidation; Perform goes on with the whole-document steps.
void TVDUndoInfos::FinishPerform(TVDEditVDData &vdData, bool reformat, int32_t added,
                                 bool needFormat, bool fullReformat, bool needSuperFormat,
                                 int32_t startDI, int32_t endDI) {
    vdData.GetAbsoluteRootData()->State.Exclude(vdstNoStyleTemplateAdustment);
    if (reformat && needFormat) {
        if (fullReformat && vdData.GetMinDocWidth() != vdData.DocumentWidth) {
            vdData.Format(false, false);
        } else if (vdData.DrawItems.Count() == 0) {
            vdData.Format(false, false);
        } else {
            vdData.FormatParas(startDI, endDI, added);
        }
    }
    if (vdData.State.Contains(vdstSkipFormatting)) {
        // Not laid out again: the draw items still name the items as they were before the run.
        vdData.FSelStartNo = vdData.FSelEndNo = -1;
    } else if (!vdData.GetInplaceEditor() && vdData.ItemCount() > 0) {
        int32_t itemNo = std::clamp(CaretItemNo, 0, vdData.ItemCount() - 1);
        int32_t offs = std::clamp(CaretOffs, vdData.GetOffsBeforeItem(itemNo),
                                  vdData.GetOffsAfterItem(itemNo));
        if (needSuperFormat) {
            // The root's formatting below shows the caret there and reports the move once.
            vdData.FSelStartNo = vdData.FSelEndNo = -1;
            vdData.SetCaretToItem(itemNo, offs);
        } else {
            // Shown as any caret is: the selection goes, the current styles follow, the
            // control hears of the move.
            vdData.DoSetSelectionBounds(itemNo, offs, itemNo, offs, false);
        }
    }
    vdData.Invalidate();
}

} // namespace vizivodu
