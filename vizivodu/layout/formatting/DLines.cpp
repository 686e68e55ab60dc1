// Draw items, the draw-item list with its pending hole and stream form, and the floats list.
#include "vizivodu/layout/formatting/DLines.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDItem.h"
#include "vizivodu/layout/formatting/DLines_Changes.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace vizivodu {

namespace {

// The stream form writes true Booleans as 0xFF; any non-zero byte reads as true.
constexpr uint8_t StreamTrue = 0xFF;
// Negative codes cannot be mistaken for a draw item's kind, which opens its record as a small
// non-negative number.
constexpr int32_t EndCode = -2;
constexpr int32_t ItemDataCode = -1;

// Writes the low byte first whatever the byte order of the machine, so -2 becomes FE FF FF FF. The
// shifts work on an unsigned copy, which keeps the sign bit out of them.
void PutInt32(std::string &out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

void PutBool(std::string &out, bool value) {
    out.push_back(static_cast<char>(value ? StreamTrue : 0));
}

// Reverses PutInt32 and moves p past the four bytes, so consecutive calls walk through a block.
// The caller must have at least four bytes left at p.
int32_t GetInt32(const uint8_t *&p) {
    const uint32_t v =
        uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    p += 4;
    return static_cast<int32_t>(v);
}

bool GetBool(const uint8_t *&p) {
    return *p++ != 0;
}

int32_t ReadInt32(rtl::TStream &stream) {
    uint8_t bytes[4];
    stream.ReadBuffer(bytes, 4);
    const uint8_t *p = bytes;
    return GetInt32(p);
}

void WriteInt32(rtl::TStream &stream, int32_t value) {
    std::string bytes;
    PutInt32(bytes, value);
    stream.WriteBuffer(bytes.data(), 4);
}

// The size of each kind's field block in the stream.
constexpr int32_t FieldBlockSize[] = {32, 48, 52, 56, 76};

// The number in the message is a constant chosen by the caller to tell one failed check from
// another.
[[noreturn]] void RaiseAssertion(int line) {
    throw EViziVoduError("Assertion failure (DLines, line " + std::to_string(line) + ")");
}

[[noreturn]] void RaiseInvalidData() {
    throw EViziVoduError("Invalid formatting data");
}

// The walk back over draw items that floats may stand beside: it ends after a line start that
// no float shaped.
bool EndsFloatWalk(const TVDDrawLineInfo &item) {
    return item.FromNewLine && !item.FloatingAboveUsed;
}

} // namespace

// ---- TVDDrawLineInfo and descendants ----

TVDDrawLineInfo::TVDDrawLineInfo(int32_t left, int32_t top, int32_t width, int32_t height,
                                 int32_t itemNo, bool fromNewLine) {
    // The calls name this class's own versions; an override in a descendant could not run yet, as
    // that part of the object does not exist during this constructor.
    TVDDrawLineInfo::SetData(left, top, itemNo, fromNewLine);
    TVDDrawLineInfo::SetSize(width, height);
}

void TVDDrawLineInfo::SetData(int32_t left, int32_t top, int32_t itemNo, bool fromNewLine) {
    Left = left;
    Top = top;
    ItemNo = itemNo;
    FromNewLine = fromNewLine;
}

void TVDDrawLineInfo::SetSize(int32_t width, int32_t height) {
    Width = width;
    Height = height;
}

// The three split methods of the base refuse: a draw item whose class does not override them stays
// in one piece, and the reference arguments of SplitAt are left as they came.
bool TVDDrawLineInfo::InitSplit(const TVDScreenAndDevice &, bool) {
    return false;
}

bool TVDDrawLineInfo::CanSplitFirst(int32_t, const TVDScreenAndDevice &, bool, bool, bool, bool) {
    return false;
}

bool TVDDrawLineInfo::SplitAt(int32_t, const TVDScreenAndDevice &, bool,
                              std::unique_ptr<TVDFootnoteRefList> &, int32_t &, bool, bool) {
    return false;
}

// Seven integers, three flags and a filler byte give 7 * 4 + 3 + 1 = 32 bytes, the first entry of
// FieldBlockSize. A field added here must also be added to ReadFields at the same place and to the
// sizes of the kinds built on this one.
void TVDDrawLineInfo::WriteFields(std::string &out) const {
    for (int32_t v : {Left, Top, Width, Height, ItemNo, Offs, Length}) {
        PutInt32(out, v);
    }
    PutBool(out, FromNewLine);
    PutBool(out, FromNewPara);
    PutBool(out, FloatingAboveUsed);
    out.push_back(0);
}

void TVDDrawLineInfo::ReadFields(const uint8_t *&p) {
    for (int32_t *v : {&Left, &Top, &Width, &Height, &ItemNo, &Offs, &Length}) {
        *v = GetInt32(p);
    }
    FromNewLine = GetBool(p);
    FromNewPara = GetBool(p);
    FloatingAboveUsed = GetBool(p);
    // Steps over the filler byte, so that a descendant's fields start at offset 32.
    ++p;
}

// The inherited fields go first, so a descendant's block starts with its parent's block. Four
// integers more make 32 + 16 = 48 bytes.
void TVDJustifyDrawLineInfo::WriteFields(std::string &out) const {
    TVDDrawLineInfo::WriteFields(out);
    for (int32_t v : {FTextWidth, FSpaceCount, FLeftNoExpandIndex, FRightNoExpandIndex}) {
        PutInt32(out, v);
    }
}

void TVDJustifyDrawLineInfo::ReadFields(const uint8_t *&p) {
    TVDDrawLineInfo::ReadFields(p);
    for (int32_t *v : {&FTextWidth, &FSpaceCount, &FLeftNoExpandIndex, &FRightNoExpandIndex}) {
        *v = GetInt32(p);
    }
}

void TVDSimpleLineHeightDrawLineInfo::WriteFields(std::string &out) const {
    TVDJustifyDrawLineInfo::WriteFields(out);
    PutInt32(out, FExtraSpaceBelow);
}

void TVDSimpleLineHeightDrawLineInfo::ReadFields(const uint8_t *&p) {
    TVDJustifyDrawLineInfo::ReadFields(p);
    FExtraSpaceBelow = GetInt32(p);
}

void TVDComplexLineHeightDrawLineInfo::WriteFields(std::string &out) const {
    TVDSimpleLineHeightDrawLineInfo::WriteFields(out);
    PutInt32(out, FExtraSpaceAbove);
}

void TVDComplexLineHeightDrawLineInfo::ReadFields(const uint8_t *&p) {
    TVDSimpleLineHeightDrawLineInfo::ReadFields(p);
    FExtraSpaceAbove = GetInt32(p);
}

// Four integers, the side in one byte and three filler bytes bring the 56 inherited bytes to 76,
// the largest block.
void TVDFloatingDrawLineInfo::WriteFields(std::string &out) const {
    TVDComplexLineHeightDrawLineInfo::WriteFields(out);
    for (int32_t v : {FloatLeft, FloatTop, FloatWidth, FloatHeight}) {
        PutInt32(out, v);
    }
    out.push_back(static_cast<char>(FloatType));
    out.append(3, '\0');
}

void TVDFloatingDrawLineInfo::ReadFields(const uint8_t *&p) {
    TVDComplexLineHeightDrawLineInfo::ReadFields(p);
    for (int32_t *v : {&FloatLeft, &FloatTop, &FloatWidth, &FloatHeight}) {
        *v = GetInt32(p);
    }
    // A byte other than vddifRight reads as a left float, so an unknown value cannot end up in
    // FloatType.
    FloatType = *p == vddifRight ? vddifRight : vddifLeft;
    p += 4;
}

std::unique_ptr<TVDDrawLineInfo> CreateDrawLineInfo(TVDDrawLineKind kind) {
    switch (kind) {
    case vddlkJustify:
        return std::make_unique<TVDJustifyDrawLineInfo>();
    case vddlkSimpleLineHeight:
        return std::make_unique<TVDSimpleLineHeightDrawLineInfo>();
    case vddlkComplexLineHeight:
        return std::make_unique<TVDComplexLineHeightDrawLineInfo>();
    case vddlkFloating:
        return std::make_unique<TVDFloatingDrawLineInfo>();
    case vddlkPlain:
        break;
    }
    // Reached for vddlkPlain and for a value outside the enumeration, so the result is not null.
    return std::make_unique<TVDDrawLineInfo>();
}

// ---- TVDDrawLines ----

namespace {

// One counter for the draw-item lists of the whole process: a new value tells that some list
// changed, but not which one. Relaxed order is enough because the number stands alone and
// publishes no other data.
std::atomic<uint64_t> DrawLinesChangeCount{0};

} // namespace

void CountDrawLinesChange() {
    DrawLinesChangeCount.fetch_add(1, std::memory_order_relaxed);
}

uint64_t DrawLinesChanges() {
    return DrawLinesChangeCount.load(std::memory_order_relaxed);
}

void TVDDrawLines::RaiseIndexError(int32_t index) {
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TVDDrawLines::Put(int32_t index, std::unique_ptr<TVDDrawLineInfo> value) {
    // Counted before the index is looked at, so a call that then throws has moved the counter too.
    CountDrawLinesChange();
    Get(index);
    // What was recorded about tail runs over this slot described the item now being replaced.
    ForgetTailRuns(index, index);
    FItems[static_cast<size_t>(index)] = std::move(value);
}

void TVDDrawLines::Add(std::unique_ptr<TVDDrawLineInfo> item) {
    CountDrawLinesChange();
    // INT32_MAX in FShiftFrom means that no shift of Top and ItemNo is pending. Otherwise the
    // shift is settled through the last slot first, or the new item, which comes with its own
    // values, would join the tail still to be shifted.
    if (FShiftFrom != INT32_MAX) {
        SettleTailTo(Count() - 1);
    }
    FItems.push_back(std::move(item));
}

// Without a hole this is an ordinary insertion at 0 to Count(). With one, the item goes into the
// first emptied slot and nothing moves: after MarkForDelete(3, 5), inserting at 3, 4 and 5 fills
// the hole, and an insertion at 6 is ordinary again.
void TVDDrawLines::Insert(int32_t index, std::unique_ptr<TVDDrawLineInfo> item) {
    CountDrawLinesChange();
    if (FDeletedCount <= 0) {
        if (index < 0 || index > Count()) {
            RaiseIndexError(index);
        }
        // At index equal to FShiftFrom nothing needs settling, since the new slot goes in front of
        // the tail. Further in, the slots before it must be settled first.
        if (index > FShiftFrom) {
            SettleTailTo(index - 1);
        }
        FItems.insert(static_cast<size_t>(index), std::move(item));
        OnSlotsMoved(index, 1);
        return;
    }
    // The hole is filled strictly from its front, as one start and one count are all that describe
    // it.
    if (index != FStartDeletedIndex) {
        RaiseAssertion(733);
    }
    // Unlike the insertion above, this reuses a slot, so a slot exactly at FShiftFrom already
    // belongs to the tail and has to leave it as well.
    if (index >= FShiftFrom) {
        SettleTailTo(index);
    }
    ForgetTailRuns(index, index);
    FItems[static_cast<size_t>(index)] = std::move(item);
    ++FStartDeletedIndex;
    --FDeletedCount;
}

// With a hole open, the slot is emptied instead of erased and joins the hole at its front, so
// index has to be FStartDeletedIndex - 1. A hole of two slots starting at 4 becomes, after
// Delete(3), one of three starting at 3.
void TVDDrawLines::Delete(int32_t index) {
    CountDrawLinesChange();
    Get(index);
    if (FDeletedCount <= 0) {
        FItems.erase(static_cast<size_t>(index));
        OnSlotsMoved(index, -1);
        return;
    }
    ForgetTailRuns(index, index);
    FItems[static_cast<size_t>(index)].reset();
    --FStartDeletedIndex;
    ++FDeletedCount;
}

// Empties the slots index1 to index2, both included, but keeps them for Insert to refill, which
// spares moving the items behind them. They hold null until refilled or removed by DeleteMarked.
// There is room to record one hole, so an earlier one must be closed before.
void TVDDrawLines::MarkForDelete(int32_t index1, int32_t index2) {
    CountDrawLinesChange();
    for (int32_t i = index1; i <= index2; ++i) {
        Get(i);
        FItems[static_cast<size_t>(i)].reset();
    }
    ForgetTailRuns(index1, index2);
    FStartDeletedIndex = index1;
    FDeletedCount = index2 - index1 + 1;
}

// Ends the replacement begun by MarkForDelete by erasing the slots that Insert did not refill. If
// five slots from 3 were marked and two refilled, the three from 5 on go. With more insertions
// than marked slots, nothing is left to erase.
void TVDDrawLines::DeleteMarked() {
    CountDrawLinesChange();
    if (FDeletedCount > 0) {
        // A pending shift that starts before the end of the hole is settled through the last
        // erased slot, so that the tail left over begins behind it.
        if (FStartDeletedIndex + FDeletedCount > FShiftFrom) {
            SettleTailTo(FStartDeletedIndex + FDeletedCount - 1);
        }
        FItems.erase(static_cast<size_t>(FStartDeletedIndex), static_cast<size_t>(FDeletedCount));
        OnSlotsMoved(FStartDeletedIndex, -FDeletedCount);
    }
    FDeletedCount = 0;
}

void TVDDrawLines::Clear() {
    CountDrawLinesChange();
    FItems.clear();
    FStartDeletedIndex = -1;
    FDeletedCount = 0;
    // The pending shift goes with the items it applied to; left standing, it would apply to items
    // added later.
    FShiftFrom = INT32_MAX;
    FShiftTop = FShiftItemNo = 0;
    FTailRuns.clear();
}

// Both startIndex and the draw item's Offs count characters from 1, hence the 2 taken off for a
// position counted from 0. With Offs 5 and startIndex 1, the text starts at character 4, which is
// byte 8 in a Unicode item.
TVDRawByteString TVDDrawLines::GetSubString(int32_t index, const TVDItemList &items,
                                            int32_t startIndex, int32_t length) const {
    const TVDDrawLineInfo &d = *Get(index);
    // Cuts the request to what the draw item holds from startIndex on: with Length 10 and
    // startIndex 8, at most 3 characters.
    length = std::min(length, d.Length - startIndex + 1);
    if (length <= 0) {
        return {};
    }
    const TCustomVDItemInfo *item = items.GetObject(d.ItemNo);
    const int32_t unit = item->ItemOptions.Contains(vdioUnicode) ? 2 : 1;
    const size_t from = static_cast<size_t>(d.Offs + startIndex - 2) * unit;
    // A start at or past the end of the stored text gives an empty string; substr would throw for
    // a start past the end. An excess in length is cut by substr itself.
    if (from >= item->ItemText.size()) {
        return {};
    }
    return item->ItemText.substr(from, static_cast<size_t>(length) * unit);
}

TVDRawByteString TVDDrawLines::GetString(int32_t index, const TVDItemList &items) const {
    return GetSubString(index, items, 1, Get(index)->Length);
}

TVDRawByteString TVDDrawLines::GetRightString(int32_t index, const TVDItemList &items,
                                              int32_t startIndex) const {
    // Asks for the full Length and leaves it to GetSubString to cut that to the part from
    // startIndex on.
    return GetSubString(index, items, startIndex, Get(index)->Length);
}

// Returns the lowest index from minIndex up to index - 1 whose float reaches down to the given
// bottom, or to the draw item's Top when useBottom is false; -1 when there is none. The walk goes
// on after a match, because an earlier float may reach as far.
int32_t TVDDrawLines::FindFirstFloatingAboveDrawItem(int32_t index, int32_t minIndex,
                                                     int32_t bottom, bool useBottom) const {
    const int32_t b = useBottom ? bottom : Get(index)->Top;
    int32_t result = -1;
    for (int32_t i = index - 1; i >= minIndex; --i) {
        const TVDDrawLineInfo &d = *Get(i);
        if (const auto *f = dynamic_cast<const TVDFloatingDrawLineInfo *>(&d);
            f && f->FloatBottom() >= b) {
            result = i;
        }
        // Tested after the item itself has been looked at, so a float that starts such a line is
        // still found.
        if (EndsFloatWalk(d)) {
            break;
        }
    }
    return result;
}

// Adds to the front while walking back, so the indexes end up in ascending order, ahead of what
// resultList already held.
void TVDDrawLines::AssignFloatingCrossingY(int32_t y, int32_t dItemNo,
                                           TVDIntegerList &resultList) const {
    for (int32_t i = dItemNo - 1; i >= 0; --i) {
        const TVDDrawLineInfo &d = *Get(i);
        // A float that ends one pixel above y still counts: for y = 100, a bottom of 99 is taken
        // and 98 is not.
        if (const auto *f = dynamic_cast<const TVDFloatingDrawLineInfo *>(&d);
            f && f->FloatBottom() >= y - 1) {
            resultList.Insert(0, i);
        }
        if (EndsFloatWalk(d)) {
            break;
        }
    }
}

void TVDDrawLines::AssignFloatingAboveDrawItem(int32_t dItemNo, TVDIntegerList &resultList) const {
    AssignFloatingCrossingY(Get(dItemNo)->Top, dItemNo, resultList);
}

// The list must have no open hole, as the loop reads through each slot. The count comes first,
// then one record per draw item, then EndCode.
void TVDDrawLines::SaveToStream(rtl::TStream &stream, const TVDItemList &items) const {
    WriteInt32(stream, Count());
    std::string block;
    for (int32_t i = 0; i < Count(); ++i) {
        const TVDDrawLineInfo &d = *Get(i);
        block.clear();
        PutInt32(block, d.GetKind());
        d.WriteFields(block);
        stream.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
        // An item's own data follows the first of its draw items: for item numbers 0, 0, 1 it is
        // written after the first and the third record. LoadFromStream relies on this place to
        // know whose data it meets.
        if (i == 0 || Get(i - 1)->ItemNo != d.ItemNo) {
            items.GetObject(d.ItemNo)->SaveFormattingToStream(stream);
        }
    }
    WriteInt32(stream, EndCode);
}

void TVDDrawLines::LoadFromStream(rtl::TStream &stream, TVDItemList &items) {
    Clear();
    const int32_t n = ReadInt32(stream);
    const int64_t left = stream.GetSize() - stream.GetPosition();
    // A record takes at least 36 bytes, 4 for its kind and 32 for the smallest block, so a count
    // the rest of the stream cannot hold is refused before memory is reserved for it. With 72
    // bytes left, at most 2 pass. The 64-bit product cannot overflow.
    if (n < 0 || int64_t{n} * 36 > left) {
        RaiseInvalidData();
    }
    FItems.reserve(static_cast<size_t>(n));
    TCustomVDItemInfo *lastItem = nullptr;
    uint8_t buffer[76];
    // Runs on the number of draw items read, as records of item data come in between and are not
    // part of n.
    while (Count() < n) {
        const int32_t code = ReadInt32(stream);
        if (code == ItemDataCode) {
            // Item data ahead of the first draw item has no owner.
            if (!lastItem) {
                RaiseInvalidData();
            }
            lastItem->LoadFormattingFromStream(stream);
            continue;
        }
        // The mask leaves 0 to 255, so one upper bound is enough to keep the index inside
        // FieldBlockSize. An EndCode that comes too early turns into 254 and is refused here.
        const int32_t kind = code & 0xFF;
        if (kind > vddlkFloating) {
            RaiseInvalidData();
        }
        std::unique_ptr<TVDDrawLineInfo> d = CreateDrawLineInfo(static_cast<TVDDrawLineKind>(kind));
        stream.ReadBuffer(buffer, FieldBlockSize[kind]);
        const uint8_t *p = buffer;
        d->ReadFields(p);
        // The number is used as an index into items just below, so it is checked first.
        if (d->ItemNo < 0 || d->ItemNo >= items.Count()) {
            RaiseInvalidData();
        }
        // Mirrors the test in SaveToStream: a change of ItemNo starts a new item, which becomes
        // the owner of the data that may follow. Count() is the index this draw item is about to
        // take.
        if (FItems.empty() || FItems.back()->ItemNo != d->ItemNo) {
            lastItem = items.GetObject(d->ItemNo);
            lastItem->DrawItemNo = Count();
        }
        FItems.push_back(std::move(d));
    }
    int32_t code = ReadInt32(stream);
    // The loop ends as soon as the last draw item is in, so data that follows it is still unread
    // and is taken here before the end code.
    if (code == ItemDataCode && lastItem) {
        lastItem->LoadFormattingFromStream(stream);
        code = ReadInt32(stream);
    }
    // Clear has counted once already; counting again after the filling lets a reader who took the
    // number in between notice the new items.
    CountDrawLinesChange();
    if (code != EndCode) {
        RaiseAssertion(841);
    }
}

// ---- TVDFloatingDrawItems ----

bool TVDFloatingDrawItems::Contains(const TVDFloatingDrawLineInfo *item) const {
    // Compares addresses: another draw item with equal fields is not a match.
    return std::find(FItems.begin(), FItems.end(), item) != FItems.end();
}

// The same walk as TVDDrawLines::AssignFloatingCrossingY, but it collects pointers instead of
// indexes. The draw items still belong to source, so the pointers must not be used after source
// drops them.
void TVDFloatingDrawItems::FillFloatingCrossingY(int32_t y, int32_t dItemNo,
                                                 const TVDDrawLines &source) {
    for (int32_t i = dItemNo - 1; i >= 0; --i) {
        TVDDrawLineInfo *d = source.Get(i);
        if (auto *f = dynamic_cast<TVDFloatingDrawLineInfo *>(d); f && f->FloatBottom() >= y - 1) {
            FItems.insert(FItems.begin(), f);
        }
        if (EndsFloatWalk(*d)) {
            break;
        }
    }
}

void TVDFloatingDrawItems::FillFloatingAboveDrawItem(int32_t dItemNo, const TVDDrawLines &source) {
    FillFloatingCrossingY(source.Get(dItemNo)->Top, dItemNo, source);
}

// A float whose bottom equals y stays. The limit is one pixel tighter than in
// FillFloatingCrossingY: with y = 100, a float ending at 99 is collected there and dropped here.
void TVDFloatingDrawItems::RemoveNonOverlapping(int32_t y) {
    std::erase_if(FItems, [y](const TVDFloatingDrawLineInfo *f) { return f->FloatBottom() < y; });
}

// Marks are cleared here and not set again, so a float passed at one y stays passed as y grows.
void TVDFloatingDrawItems::MarkNonOverlapping(int32_t y, std::vector<int32_t> &marks) const {
    for (size_t i = 0; i < FItems.size() && i < marks.size(); ++i) {
        if (FItems[i]->FloatBottom() < y) {
            marks[i] = 0;
        }
    }
}

// The result does not go below 0, which is also the answer for an empty list.
int32_t TVDFloatingDrawItems::GetFloatBottom() const {
    int32_t bottom = 0;
    for (const TVDFloatingDrawLineInfo *f : FItems) {
        bottom = std::max(bottom, f->FloatBottom());
    }
    return bottom;
}

namespace {

// The floats of one AdjustLineSize run with their activity: in drop mode the list itself
// shrinks, in flagging mode a parallel list of marks does.
class TActiveFloats {
public:
    TActiveFloats(TVDFloatingDrawItems &list, std::vector<TVDFloatingDrawLineInfo *> &items,
                  bool allowDelete)
        : FList(list), FItems(items), FAllowDelete(allowDelete), FMarks(items.size(), 1) {}

    void DropAbove(int32_t y) {
        if (FAllowDelete) {
            FList.RemoveNonOverlapping(y);
            // Removal renumbers the floats that are left, so the marks are made anew to match;
            // what is still listed is active.
            FMarks.assign(FItems.size(), 1);
        } else {
            FList.MarkNonOverlapping(y, FMarks);
        }
    }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    bool Active(int32_t i) const { return FMarks[static_cast<size_t>(i)] != 0; }
    TVDFloatingDrawLineInfo *Get(int32_t i) const { return FItems[static_cast<size_t>(i)]; }
    // The last active float of the type, -1 when none.
    int32_t Last(TVDDItemFloatingType type) const {
        for (int32_t i = Count() - 1; i >= 0; --i) {
            if (Active(i) && Get(i)->FloatType == type) {
                return i;
            }
        }
        return -1;
    }
    bool AnyActive() const { return std::find(FMarks.begin(), FMarks.end(), 1) != FMarks.end(); }

private:
    TVDFloatingDrawItems &FList;
    // Refers to the vector inside FList, so Count and Get follow its shrinking at once.
    std::vector<TVDFloatingDrawLineInfo *> &FItems;
    bool FAllowDelete;
    std::vector<int32_t> FMarks;
};

} // namespace

// Floats beside a line: each round starts from the line as the paragraph alone gives it,
// narrows it past the most recently placed active left float, then the right one, and moves
// it below a float when it must clear it, would become narrower than minWidth, or an earlier
// float reaches further into the line; rounds repeat while the line moves down.
void TVDFloatingDrawItems::AdjustLineSize(int32_t minLeftIndent, int32_t minWidth,
                                          int32_t maxRightSide, int32_t &y, int32_t &leftIndent,
                                          int32_t &lineWidth, bool allowDelete, bool clearLeft,
                                          bool clearRight,
                                          const TVDFloatingDrawItems *clearIgnore) {
    TActiveFloats floats(*this, FItems, allowDelete);
    // Floats that end above the line are out before the first round and cannot narrow it.
    floats.DropAbove(y);
    const auto ignored = [clearIgnore](const TVDFloatingDrawLineInfo *f) {
        return clearIgnore && clearIgnore->Contains(f);
    };
    int32_t l = leftIndent;
    int32_t w = lineWidth;
    for (bool moved = true; moved;) {
        moved = false;
        const auto moveBelow = [&](const TVDFloatingDrawLineInfo *f) {
            // One pixel past the bottom is the first y at which DropAbove lets go of this float.
            // An active float ends at y or lower, so each move increases y and retires a float,
            // which ends the rounds.
            y = f->FloatBottom() + 1;
            floats.DropAbove(y);
            moved = true;
        };
        l = leftIndent;
        w = lineWidth;
        const int32_t lastLeft = floats.Last(vddifLeft);
        const int32_t lastRight = floats.Last(vddifRight);
        // The leftIndent passed in counts while a left float is active; without one the line goes
        // back to minLeftIndent. In the same way, the width without a right float is whatever
        // reaches maxRightSide.
        if (lastLeft < 0) {
            l = minLeftIndent;
        }
        if (lastRight < 0) {
            w = maxRightSide - l;
        }
        if (!floats.AnyActive()) {
            break;
        }
        if (lastLeft >= 0) {
            const TVDFloatingDrawLineInfo *f = floats.Get(lastLeft);
            // The right edge stays put while the left one moves. With l = 0, w = 500 and a float
            // reaching to 120, l becomes 120 and w 380; a right float at 400 then leaves 280, and
            // if minWidth is 300 the line goes below that float.
            if (f->FloatRight() > l) {
                w -= f->FloatRight() - l;
                l = f->FloatRight();
            }
            if ((clearLeft && !ignored(f)) || w < minWidth) {
                moveBelow(f);
            } else {
                // The indent was taken from the latest left float alone. An earlier one that is
                // still active and reaches further right, say to 200 against 120, would be
                // overlapped by the line, so the line goes below it.
                for (int32_t i = lastLeft - 1; i >= 0; --i) {
                    const TVDFloatingDrawLineInfo *e = floats.Get(i);
                    if (floats.Active(i) && e->FloatType == vddifLeft &&
                        e->FloatRight() > f->FloatRight()) {
                        moveBelow(e);
                        break;
                    }
                }
            }
        }
        // After a move the list may have shrunk and lastRight may no longer fit it, so the right
        // side waits for the next round.
        if (!moved && lastRight >= 0) {
            const TVDFloatingDrawLineInfo *f = floats.Get(lastRight);
            if (f->FloatLeft < l + w) {
                // A right float that starts before the line's left edge leaves no room; -1 is
                // below a minWidth of 0 or more and so forces the move even when no width is
                // demanded.
                w = f->FloatLeft < l ? -1 : f->FloatLeft - l;
            }
            if ((clearRight && !ignored(f)) || w < minWidth) {
                moveBelow(f);
            } else {
                // The mirror of the left side: an earlier right float that begins further left
                // would cut into the line.
                for (int32_t i = lastRight - 1; i >= 0; --i) {
                    const TVDFloatingDrawLineInfo *e = floats.Get(i);
                    if (floats.Active(i) && e->FloatType == vddifRight &&
                        e->FloatLeft < f->FloatLeft) {
                        moveBelow(e);
                        break;
                    }
                }
            }
        }
    }
    // Handed back after the last round, so both values belong to the final y.
    leftIndent = l;
    lineWidth = w;
}

} // namespace vizivodu
