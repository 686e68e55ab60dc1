// Undo and redo lists of an editable document: the lists, their groups and the record base
// class, and the worker that undoes or redoes one group.
#pragma once

#include "vizivodu/document/CVDData.h"
#include "vizivodu/layout/formatting/CVDFData.h"

#include "platform/rtl/System.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace vizivodu {

class TCustomVDFormattedData;
class TVDEditVDData;
class TVDUndoList;
class TVDUndoModifyItemProps;
class TVDUndoModifyItemTerminator;

// The class of a property-change record, given as its maker (a record's opposite is made
// through it).
using TVDUndoPropsClass = std::unique_ptr<TVDUndoModifyItemProps> (*)();

// The kind of a group; the lists treat only vdutTyping specially.
enum TVDUndoType : uint8_t {
    vdutNone,
    vdutDelete,
    vdutInsert,
    vdutPara,
    vdutMiscTyping,
    vdutInsertPageBreak,
    vdutRemovePageBreak,
    vdutTyping,
    vdutTag,
    vdutStyleNo,
    vdutAddCheckpoint,
    vdutRemoveCheckpoint,
    vdutModifyCheckpoint,
    vdutModifyItem,
    vdutToHypertext,
    vdutFromHypertext,
    vdutTextFlow,
    vdutList,
    vdutProperty,
    vdutLayout,
    vdutBackground,
    vdutStyleTemplate,
    vdutSubDoc,
    vdutResize,
    vdutTableCell,
    vdutTableRow,
    vdutTable,
    vdutTableInsertRows,
    vdutTableInsertCols,
    vdutTableDeleteRows,
    vdutTableDeleteCols,
    vdutTableMerge,
    vdutTableSplit,
    vdutCustom
};

// The kind of a record; the lists test only vduTyping.
enum TVDUndoAction : uint8_t {
    vduMisc,
    vduDeleteItem,
    vduDeleteItems,
    vduDeleteSubstring,
    vduInsertItem,
    vduInsertItems,
    vduInsertSubstring,
    vduNewLine,
    vduBR,
    vduPara,
    vduPageBreak,
    vduTyping,
    vduTag,
    vduStyleNo,
    vduCheckpoint,
    vduModifyItem,
    vduChangeText,
    vduChangeVAlign,
    vduChangeListMarker,
    vduProperty
};

namespace errmsg {
inline constexpr const char16_t *EmptyUndoList = u"Can't modify empty undo list";
inline constexpr const char16_t *IncorrectUndoAdding = u"Incorrect adding into undo list";
inline constexpr const char16_t *UndoBufferEmpty = u"Undo buffer is empty";
} // namespace errmsg

// What undoing a record did to the items, as far as an undo run follows it: one item's text
// changed, an item added or removed at ItemNo; anything else is Unknown.
struct TVDUndoEffect {
    enum TKind : uint8_t { Unknown, TextChanged, ItemAdded, ItemRemoved };
    TKind Kind = Unknown;
    int32_t ItemNo = -1;
};

// The minimum width of paragraph sections while an undo run changes them. Records ask whether
// their item's section is as wide as the document before and after each change, and a run of
// changes in one long paragraph would measure the whole paragraph for every record. So the
// last section measured is followed through the changes the run makes inside it, as an upper
// bound: a removed item leaves it as it is, an added or changed one raises it to its own width.
// A bound below the limit answers without measuring; anything else measures.
class TVDUndoSectionWidths {
public:
    explicit TVDUndoSectionWidths(TVDEditVDData &vdData) : FData(vdData) {}
    // The exact width of itemNo's section.
    int32_t Width(int32_t itemNo);
    // Width(itemNo) < limit, known without measuring.
    bool KnownBelow(int32_t itemNo, int32_t limit) const;
    bool Reaches(int32_t itemNo, int32_t limit) {
        return !KnownBelow(itemNo, limit) && Width(itemNo) >= limit;
    }
    void Follow(const TVDUndoEffect &effect);

private:
    TVDEditVDData &FData;
    TVDSectionMinWidth FSection; // Followable false: nothing followed
};

// What a record's change holds back until the whole group it belongs to has run: an
// application's handler told in between would meet the group's change half done.
class TVDUndoRunHold {
public:
    TVDUndoRunHold() = default;
    TVDUndoRunHold(const TVDUndoRunHold &) = delete;
    TVDUndoRunHold &operator=(const TVDUndoRunHold &) = delete;
    // Freed without LetGo when the run ends by an exception: what is held goes unheard.
    virtual ~TVDUndoRunHold() = default;
    // Tells what was held; false when a handler told took the document's items away, which ends
    // the run.
    virtual bool LetGo() = 0;
};

// One record: reverses one primitive change by calling the primitive that makes the opposite
// change (which records into the group open at that moment). The answers of this base class
// are the defaults every record starts from.
class TVDUndoInfo {
public:
    TVDUndoInfo() = default;
    TVDUndoInfo(const TVDUndoInfo &) = delete;
    TVDUndoInfo &operator=(const TVDUndoInfo &) = delete;
    virtual ~TVDUndoInfo() = default;

    TVDUndoAction Action = vduMisc;
    TVDUndoList *FUndoList = nullptr;

    // Asked before / after the record is undone: the whole document must be reformatted.
    virtual bool RequiresFullReformat1(TVDEditVDData &) { return false; }
    virtual bool RequiresFullReformat2(TVDEditVDData &) { return false; }
    virtual bool RequiresFormat() { return true; }
    virtual bool RequiresSuperFormat() { return false; }
    virtual bool RequiresRepagination(TVDEditVDData &) { return false; }
    virtual bool RequiresFormattedDocBefore() { return false; }
    virtual bool ChangesStyles() { return false; }
    virtual void Undo(TVDEditVDData &) {}
    // False: the record reports no range.
    virtual bool SetItemsRange(int32_t &, int32_t &, TVDEditVDData &) { return false; }
    // Items that undoing the record adds (negative: removes).
    virtual int32_t ItemsAdded() { return 0; }
    virtual TVDUndoEffect Effect() const { return {}; }
    // The record as a bracket of an item's nested changes, else null (asked of every record
    // undone, where a dynamic_cast cost a share of undoing).
    virtual TVDUndoModifyItemTerminator *AsTerminator() { return nullptr; }
    TCustomVDFormattedData *GetUndoListOwnerVDData() const;
};

// One group: the records of one operation a user would name, in the order appended.
class TVDUndoInfos {
public:
    rtl::UnicodeString Caption;
    TVDUndoType UndoType = vdutNone;
    int32_t CaretItemNo = 0;
    int32_t CaretOffs = 0;
    // Tells a group from one made later at the same address (operations that note the group
    // they opened and check after an event that it is still last).
    const uint64_t Serial = NextSerial();

    int32_t Count() const { return static_cast<int32_t>(FRecords.size()); }
    TVDUndoInfo *GetItem(int32_t index) const { return FRecords[static_cast<size_t>(index)].get(); }
    void Add(std::unique_ptr<TVDUndoInfo> info) { FRecords.push_back(std::move(info)); }
    // While an undo or redo run fills the group it takes every record the run adds, also after
    // a first one of the action vduTyping (the opposite of typing recorded in group mode among
    // other records).
    bool Filling = false;
    // A group holding a cell editor's folded groups: group mode adds no later operation to it.
    // The record is undone from the message loop and what it undid comes back as a redo group
    // of its own, so records beside it would redo apart from it.
    bool Closed = false;
    // A typing group: exactly one record, of the action vduTyping, and no run filling it.
    bool IsTypingGroup() const {
        return !Filling && Count() == 1 && FRecords[0]->Action == vduTyping;
    }
    // Undo opens a redo group and runs the records; Redo opens an undo group. False when a
    // handler of the run's events closed the cell editor whose document it is (the editor's
    // lists went into a folded record): the run stops, and the group keeps the records it did
    // not run, so that it is no finished group.
    bool Undo(TVDEditVDData &vdData, bool reformat);
    bool Redo(TVDEditVDData &vdData, bool reformat);
    bool CanDelete() const;
    void ChangeUndoList(TVDUndoList *undoList);

private:
    std::vector<std::unique_ptr<TVDUndoInfo>> FRecords;

    static uint64_t NextSerial() {
        static uint64_t last = 0;
        return ++last;
    }

    // The document's lists as the run began; a cell editor closed under it has others.
    struct TRunLists {
        const TVDUndoList *Undo;
        const TVDUndoList *Redo;
        bool Replaced(const TVDEditVDData &vdData) const;
    };

    bool Perform(TVDEditVDData &vdData, bool reformat);
    void ComputeRange(TVDEditVDData &vdData, int32_t &start, int32_t &end, int32_t &added,
                      bool &needFormat, bool &needStyleEvents, bool &needSuperFormat);
    // formattedCount: the items of the document when a record had it formatted part-way through
    // the run, -1 when none did.
    bool RunRecords(TVDEditVDData &vdData, const TRunLists &lists, bool &needFormat,
                    bool &fullReformat, bool &needRepagination, int32_t &formattedCount);
    void FinishPerform(TVDEditVDData &vdData, bool reformat, int32_t added, bool needFormat,
                       bool fullReformat, bool needSuperFormat, int32_t startDI, int32_t endDI);
};

// The undo list of a document (the redo list is of the same class): groups, oldest first.
class TVDUndoList {
public:
    explicit TVDUndoList(TCustomVDFormattedData *vdData) : FVDData(vdData) {}
    TVDUndoList(const TVDUndoList &) = delete;
    TVDUndoList &operator=(const TVDUndoList &) = delete;
    virtual ~TVDUndoList() = default;

    int32_t FReformatLock = 0;
    TCustomVDFormattedData *FVDData;
    // The most groups kept: -1 unlimited, 0 nothing recorded.
    int32_t Limit = -1;
    int32_t GroupModeCount = 0;
    // Of GroupModeCount, those a table's operation holds: the operation formats the document at
    // its end, and the table's own changes inside it leave that to it.
    int32_t TableGroupModeCount = 0;

    int32_t Count() const { return static_cast<int32_t>(FGroups.size()); }
    TVDUndoInfos *GetItem(int32_t index) const { return FGroups[static_cast<size_t>(index)].get(); }
    TVDUndoInfos *Last() const { return FGroups.empty() ? nullptr : FGroups.back().get(); }
    // The last group's serial, 0 without one.
    uint64_t LastSerial() const { return FGroups.empty() ? 0 : FGroups.back()->Serial; }
    void Clear();
    // Emptied while an undo or redo run works on it: what the run goes on to record has no group
    // to join and is not recorded, as a run with undo switched off records nothing.
    bool EmptiedDuringRun() const { return FEmptiedDuringRun; }
    // An undo or redo run works on the list.
    bool InRun() const { return FRuns > 0; }
    // Keeps hold until the run working on the list (InRun) has run its whole group.
    void HoldUntilGroupRun(std::unique_ptr<TVDUndoRunHold> hold) {
        FRunHolds.push_back(std::move(hold));
    }

    // False only when Limit is 0.
    bool BeginItem(TVDUndoType undoType, const rtl::UnicodeString &caption, int32_t caretItemNo,
                   int32_t caretOffs);
    void EndItem();
    // Takes the record; EViziVoduError on misuse (the record then stays the caller's: it is
    // freed with the argument).
    void AddInfo(std::unique_ptr<TVDUndoInfo> info);
    // Appends when AddInfo would; frees the record otherwise. Returns the record appended.
    TVDUndoInfo *AddInfoIfPossible(std::unique_ptr<TVDUndoInfo> info);
    void AddInfos(std::unique_ptr<TVDUndoInfos> infos);
    // Hands the oldest group over (nullptr when empty).
    std::unique_ptr<TVDUndoInfos> TakeFirst();
    void AddTyping(int32_t caretItemNo, int32_t caretOffs, bool unicode);
    void AddUntyping(const TVDRawByteString &c, int32_t caretItemNo, int32_t caretOffs);
    void Undo(TVDEditVDData &vdData);
    void Redo(TVDEditVDData &vdData);
    TVDUndoType CurrentUndoType() const;
    rtl::UnicodeString CurrentUndoCaption() const;
    void LockRFR() { ++FReformatLock; }
    void UnlockRFR() { --FReformatLock; }
    // Ending a group mode that was never begun changes nothing (else the next one begun would
    // only bring the count back to 0).
    void SetUndoGroupMode(bool groupUndo) {
        GroupModeCount = groupUndo ? GroupModeCount + 1 : std::max(GroupModeCount - 1, 0);
    }
    void PopIfEmpty();
    void DropFinishedGroup(TVDUndoInfos *group);
    void CloseCellEditor(TVDEditVDData &vdData);
    // Frees the list, or leaves that to the end of the run that works on it: a cell editor's
    // list folded into a record, which a handler of the run's events dropped.
    static void Free(std::unique_ptr<TVDUndoList> list);

    // Held while an undo or redo run works on groups of the document's lists (the group undone
    // and the one the run fills): an application's handler of an event the run raises may
    // switch undo off or make the lists drop their oldest group, and the groups taken out
    // meanwhile are freed when the outermost run ends instead of under it.
    class TRun {
    public:
        TRun(TVDUndoList &list, TVDEditVDData &vdData);
        ~TRun();
        TRun(const TRun &) = delete;
        TRun &operator=(const TRun &) = delete;
        // Once the group has run: lets go what its records held, of the lists no run around
        // this one works on; raises EVDDocumentCleared when a handler told took items away.
        void LetGo();

    private:
        std::vector<TVDUndoList *> FLists;
    };

private:
    std::vector<std::unique_ptr<TVDUndoInfos>> FGroups;
    int32_t FRuns = 0;
    std::vector<std::unique_ptr<TVDUndoInfos>> FTakenOutDuringRun;
    std::vector<std::unique_ptr<TVDUndoRunHold>> FRunHolds;
    bool FEmptiedDuringRun = false;
    bool FFreedDuringRun = false;

    // Removes the group at index, keeping it alive while a run may still work on it.
    void RemoveGroup(size_t index);
    void DropEmptyLastUnlessFilling();
    void BeginTypingUnlessFilling(int32_t caretItemNo, int32_t caretOffs);

    bool CanAdd() const;
};

class TVDRedoList : public TVDUndoList {
public:
    using TVDUndoList::TVDUndoList;
};

} // namespace vizivodu
