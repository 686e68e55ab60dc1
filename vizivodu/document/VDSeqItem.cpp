// Sequence items and the sequence list: number texts, counters, properties and registration.
#include "vizivodu/document/VDSeqItem.h"

#include "vizivodu/base/VDFuncs.h"
#include "vizivodu/base/VDStartup_p.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDNotes.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <map>

namespace vizivodu {

// Gives sequence items their numbers and number texts. TVDSeqList holds the items in document
// order; RecalcCounters walks it from a given index, continues the last Counter of the same name
// and has each item rebuild its text through CalcDisplayString. Inserting and deleting change only
// the list, so the counters behind that place hold again only after RecalcCounters has run. The
// list and its items share FCachedIndexInList, a hint that is checked against the list before it
// is used.
VD_DEFINE_ITEM_CLASS(TVDSeqItemInfo, TVDLabelItemInfo);

namespace {

constexpr int32_t kLabelTextProperty = 200;

} // namespace

rtl::UnicodeString FormatSeqNumber(int32_t numberType, int32_t n) {
    // Higher bits are dropped before the choice, so 0x84 gives the same text as 4.
    switch (numberType & 0x7F) {
    case vdseqDecimal:
        return rtl::IntToStr(n);
    case vdseqLowerAlpha:
        return rtl::AnsiLowerCase(IntToLetters(n));
    case vdseqUpperAlpha:
        return IntToLetters(n);
    case vdseqLowerRoman:
        return rtl::AnsiLowerCase(IntToRoman(n));
    case vdseqUpperRoman:
        return IntToRoman(n);
    default:
        return {};
    }
}

// ---- The item ----

TVDSeqItemInfo::TVDSeqItemInfo(TCustomVDData *vdData) : TVDLabelItemInfo(vdData) {
    StyleNo = StyleNoSequence;
}

TVDSeqItemInfo::TVDSeqItemInfo(TCustomVDData *vdData, const rtl::UnicodeString &seqName,
                               TVDSeqType numberType, int32_t textStyleNo, int32_t startFrom,
                               bool reset)
    : TVDLabelItemInfo(vdData, textStyleNo, u"") {
    StyleNo = StyleNoSequence;
    StartFrom = startFrom;
    Reset = reset;
    // Items made here without a name thus count together. The registry's constructor leaves
    // SeqName empty, and the empty name is a sequence of its own.
    SeqName = seqName.empty() ? rtl::UnicodeString(u"tvizivodu") : seqName;
    FNumberType = numberType;
}

// Works on the counter passed in, not on the Counter field, so a text can be had for another
// number without changing the item. With lower Roman numerals, counter 4 and the format string
// "(%s)" the result is "(iv)".
rtl::UnicodeString TVDSeqItemInfo::GetDisplayString(const TVDSeqList *, int32_t counter) const {
    rtl::UnicodeString text = FormatSeqNumber(GetNumberType(), counter);
    if (FormatString.empty()) {
        return text;
    }
    try {
        return rtl::Format(FormatString, {rtl::TVarRec(text)});
    } catch (const rtl::Exception &) {
        return text;
    }
}

void TVDSeqItemInfo::CalcDisplayString(const TVDSeqList *list) {
    SetText(GetDisplayString(list, Counter));
}

int32_t TVDSeqItemInfo::GetIndexInList(const TVDSeqList *list) {
    if (!list) {
        return -1;
    }
    // The hint is trusted only when the slot it names holds this very item; an insertion or
    // deletion before the item makes the test fail and leads to the search.
    if (FCachedIndexInList >= 0 && FCachedIndexInList < list->Count() &&
        list->Get(FCachedIndexInList) == this) {
        return FCachedIndexInList;
    }
    FCachedIndexInList = list->IndexOf(this);
    return FCachedIndexInList;
}

void TVDSeqItemInfo::Assign(const TCustomVDItemInfo &source) {
    // A source that is not a sequence item hands over only what the label class copies; the
    // sequence fields here stay as they are.
    if (const auto *seq = dynamic_cast<const TVDSeqItemInfo *>(&source)) {
        SetNumberType(seq->GetNumberType());
        StartFrom = seq->StartFrom;
        Reset = seq->Reset;
        SeqName = seq->SeqName;
        FormatString = seq->FormatString;
    }
    TVDLabelItemInfo::Assign(source);
}

void TVDSeqItemInfo::MovingToUndoList(int32_t itemNo, TCustomVDData *vdData,
                                      TVDUndoInfo *container) {
    // The sequence list holds plain pointers, so the item has to leave it before it goes to the
    // undo list. MovingFromUndoList runs the two steps in the opposite order.
    if (vdData) {
        vdData->DoOnDeleteSpecialItem(*this, false);
    }
    TVDLabelItemInfo::MovingToUndoList(itemNo, vdData, container);
}

void TVDSeqItemInfo::MovingFromUndoList(int32_t itemNo, TCustomVDData *vdData) {
    TVDLabelItemInfo::MovingFromUndoList(itemNo, vdData);
    if (vdData) {
        vdData->DoOnAddSpecialItem(itemNo);
    }
}

bool TVDSeqItemInfo::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    switch (prop) {
    case PropStartFrom:
        StartFrom = value;
        return true;
    case PropReset:
        Reset = value != 0;
        return true;
    case PropNumberType:
        // The stored type is already masked here: 130 is kept as 2.
        SetNumberType(static_cast<TVDSeqType>(value & 0x7F));
        return true;
    default:
        return TVDLabelItemInfo::SetExtraIntPropertyEx(prop, value);
    }
}

bool TVDSeqItemInfo::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    switch (prop) {
    case PropStartFrom:
        value = StartFrom;
        return true;
    case PropReset:
        value = Reset;
        return true;
    case PropNumberType:
        value = GetNumberType() & 0x7F;
        return true;
    default:
        return TVDLabelItemInfo::GetExtraIntPropertyEx(prop, value);
    }
}

bool TVDSeqItemInfo::SetExtraStrPropertyEx(int32_t prop, const rtl::UnicodeString &value) {
    switch (prop) {
    case StrPropSeqName:
        SeqName = value;
        return true;
    case StrPropFormatString:
        FormatString = value;
        return true;
    // Stops the value before it reaches the label class; the next CalcDisplayString would
    // overwrite such a text. Reading the property has no case of its own and goes on to the label.
    case kLabelTextProperty:
        return false;
    default:
        return TVDLabelItemInfo::SetExtraStrPropertyEx(prop, value);
    }
}

bool TVDSeqItemInfo::GetExtraStrPropertyEx(int32_t prop, rtl::UnicodeString &value) const {
    switch (prop) {
    case StrPropSeqName:
        value = SeqName;
        return true;
    case StrPropFormatString:
        value = FormatString;
        return true;
    default:
        return TVDLabelItemInfo::GetExtraStrPropertyEx(prop, value);
    }
}

TVDReformatType TVDSeqItemInfo::GetExtraIntPropertyReformat(int32_t prop) const {
    // The setters only store the value; the numbers change when the list is recounted.
    if (prop == PropStartFrom || prop == PropReset) {
        return vdrfFull;
    }
    return TVDLabelItemInfo::GetExtraIntPropertyReformat(prop);
}

TVDReformatType TVDSeqItemInfo::GetExtraStrPropertyReformat(int32_t prop) const {
    if (prop == StrPropSeqName) {
        return vdrfFull;
    }
    if (prop == StrPropFormatString) {
        // A note's format string is its own mark, which takes it out of the numbering or puts
        // it back: the notes after it number anew.
        return dynamic_cast<const TVDFootOrEndnoteItemInfo *>(this) ? vdrfFull : vdrfNormal;
    }
    return TVDLabelItemInfo::GetExtraStrPropertyReformat(prop);
}

// ---- The list ----

int32_t TVDSeqList::IndexOf(const TCustomVDItemInfo *item) const {
    // Membership is tested first because it makes the cast below valid: InsertAfter puts only
    // sequence items into the set. It also spares a search for an item that is not there.
    if (!FMembers.contains(item)) {
        return -1;
    }
    const auto *seq = static_cast<const TVDSeqItemInfo *>(item);
    const int32_t cached = seq->FCachedIndexInList;
    // With an item cached at 5, an insertion at 2 moves it to 6; slot 5 then holds another item,
    // so the search runs and renews the cache.
    if (cached >= 0 && cached < Count() && FItems[size_t(cached)] == seq) {
        return cached;
    }
    const auto it = std::find(FItems.begin(), FItems.end(), item);
    seq->FCachedIndexInList = static_cast<int32_t>(it - FItems.begin());
    return seq->FCachedIndexInList;
}

void TVDSeqList::Delete(int32_t index) {
    // The set entry goes first, since its key is read from the slot that the next line removes.
    // The index must lie within the list; it is not checked.
    FMembers.erase(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
}

int32_t TVDSeqList::InsertAfter(TVDSeqItemInfo *insertMe, TVDSeqItemInfo *afterMe) {
    // An afterMe that is not in the list gives -1 + 1 = 0, so the new item goes to the start, as
    // for nullptr. The item must not be in the list already, because FMembers can hold it only
    // once.
    const int32_t index = afterMe ? IndexOf(afterMe) + 1 : 0;
    FItems.insert(FItems.begin() + index, insertMe);
    FMembers.insert(insertMe);
    insertMe->FCachedIndexInList = index;
    return index;
}

namespace {

// A note marked by a sign of its own takes no number: the notes after it count on from the one
// before it (they were one ahead of what other programs show).
bool TakesNoNumber(const TVDSeqItemInfo &item) {
    const auto *note = dynamic_cast<const TVDFootOrEndnoteItemInfo *>(&item);
    return note && note->HasOwnMark();
}

} // namespace

// The counter of an item continues the last item of its sequence before it. The last counter
// of each name met in this pass is remembered; a name met for the first time is looked up
// backwards from just before startFrom.
void TVDSeqList::RecalcCounters(int32_t startFrom, const TVDStyle *, bool forAllNames) {
    if (startFrom < 0 || startFrom >= Count()) {
        return;
    }
    rtl::UnicodeString refName = rtl::AnsiLowerCase(Get(startFrom)->SeqName);
    std::map<rtl::UnicodeString, int32_t> lastCounters;
    for (int32_t i = startFrom; i < Count(); ++i) {
        TVDSeqItemInfo *item = Get(i);
        const rtl::UnicodeString name = rtl::AnsiLowerCase(item->SeqName);
        if (forAllNames) {
            refName = name;
        } else if (name != refName) {
            continue;
        }
        auto last = lastCounters.find(name);
        if (last == lastCounters.end()) {
            int32_t previous = 0;
            // Starting before startFrom is enough: an earlier item of this name within the pass
            // would have put it in the map. For names a, a, b, a with counters 1, 2, 1 and
            // startFrom 3, the search skips b, finds 2, and the last item becomes 3.
            for (int32_t j = startFrom - 1; j >= 0; --j) {
                if (rtl::AnsiLowerCase(Get(j)->SeqName) == name) {
                    previous = Get(j)->Counter;
                    break;
                }
            }
            last = lastCounters.emplace(name, previous).first;
        }
        // Past the largest number the counter wraps, as 32-bit arithmetic does.
        if (TakesNoNumber(*item)) {
            // The note shows the number before it and leaves the map alone: after 4 it holds 4
            // too, and the next item gets 5. Its Reset is not looked at.
            item->Counter = last->second;
            item->CalcDisplayString(this);
            continue;
        }
        item->Counter = item->Reset ? item->StartFrom : rtl::WrapToInt32(int64_t(last->second) + 1);
        // Later items continue from a reset value: StartFrom 10 gives 10, then 11.
        last->second = item->Counter;
        item->CalcDisplayString(this);
    }
}

void TVDSeqList::RecalcDisplayStrings(const TVDStyle *) {
    // Rebuilds the texts from the counters as they stand, which suffices when only the number type
    // or format has changed.
    for (TVDSeqItemInfo *item : FItems) {
        item->CalcDisplayString(this);
    }
}

void startup::InitializeVDSeqItem() {
    RegisterItemType(StyleNoSequence, &TVDSeqItemInfo::ClassInfo);
}

} // namespace vizivodu
