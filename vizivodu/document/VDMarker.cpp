// List markers and the marker list: counters, display texts, properties and numbering state.
#include "vizivodu/document/VDMarker.h"

#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/ImgList.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <limits>

namespace vizivodu {

// Numbers the markers of lists and turns the numbers into the text shown. A marker names a list
// and a level; the marker list keeps markers in document order, derives a marker's Counter from
// the entries before it, and then the marker builds its DisplayString from its own counter and
// those of its parents. Both steps look backwards, so a recount has to run forward from the first
// changed entry. Plain-text export reads the finished DisplayString. The numbering state can also
// go through a stream: markers loaded that way belong to the list, while those added or inserted
// are merely referenced.
VD_DEFINE_ITEM_CLASS(TVDMarkerItemInfo, TVDSimpleRectItemInfo);

namespace {

// At most so many levels take part in one display text.
constexpr int32_t kMaxFormatArguments = 256;
// One stored marker takes 4 + 4 + 1 + 4 + 4 bytes: ListNo, Level, the Reset byte, StartFrom and
// Counter. It must change together with SaveToStream and LoadFromStream.
constexpr int32_t kStateEntrySize = 17;

// vdlstImageListCounter is left out although it counts too: its counter picks an image, so such a
// marker gets no display string.
bool IsNumbered(TVDListType type) {
    return type == vdlstDecimal || type == vdlstLowerAlpha || type == vdlstUpperAlpha ||
           type == vdlstLowerRoman || type == vdlstUpperRoman;
}

void WriteInt32(rtl::TStream &stream, int32_t v) {
    stream.WriteBuffer(&v, 4);
}

int32_t ReadInt32(rtl::TStream &stream) {
    int32_t v = 0;
    stream.ReadBuffer(&v, 4);
    return v;
}

} // namespace

// ---- Formatting ----

int32_t MarkerImageIndex(const TVDListLevel &level, int32_t counter) {
    const gfx::TCustomImageList *images = level.GetImageList();
    // A counter read from a file may be at either integer limit.
    const int64_t index = int64_t(level.GetImageIndex()) +
                          (level.GetListType() == vdlstImageListCounter ? int64_t(counter) - 1 : 0);
    // A level image of 2 and a counter of 3 give 2 + 3 - 1 = 4, which needs a list of at least
    // five images; counter 1 shows the level's own image. The range check also makes the narrowing
    // to 32 bits lossless.
    return images && index >= 0 && index < images->GetCount() ? int32_t(index) : -1;
}

// Lower-case forms are made by lowering the upper-case ones. Types without a number give an empty
// string, so a bullet level above a numbered one adds nothing to a multi-level text.
rtl::UnicodeString FormatMarkerNumber(int32_t listType, int32_t n) {
    switch (listType) {
    case vdlstDecimal:
    case vdlstImageListCounter:
        return rtl::IntToStr(n);
    case vdlstUpperAlpha:
        return IntToLetters(n);
    case vdlstLowerAlpha:
        return rtl::AnsiLowerCase(IntToLetters(n));
    case vdlstUpperRoman:
        return IntToRoman(n);
    case vdlstLowerRoman:
        return rtl::AnsiLowerCase(IntToRoman(n));
    default:
        return {};
    }
}

// On false, out holds whatever was built before the failure, so the caller has to replace it, as
// MakeDisplayString does. Since out is cleared first, it must not be the same string as format or
// an element of args.
bool FormatMarkerText(const rtl::UnicodeString &format, const std::vector<rtl::UnicodeString> &args,
                      rtl::UnicodeString &out) {
    out.clear();
    size_t next = 0; // the argument a conversion without index takes
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        if (++i >= format.size()) {
            return false;
        }
        if (format[i] == u'%') {
            out += u'%';
            continue;
        }
        // Reads digits at i and moves past them. The value stops growing at 1000000, so a long run
        // of digits cannot overflow or ask for huge padding, yet the remaining digits are still
        // consumed. Without digits the value becomes 0 and the result is false.
        auto number = [&](int64_t &value) {
            bool any = false;
            value = 0;
            while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
                value = std::min<int64_t>(value * 10 + (format[i++] - u'0'), 1000000);
                any = true;
            }
            return any;
        };
        auto at = [&](char16_t c) { return i < format.size() && format[i] == c; };
        // Leading digits may be an index or a width, and the colon after them decides. With
        // "%1:-5.2s" and args[1] = "abc", first is 1 and becomes next, the minus sets left, width
        // is 5 and precision 2, so the output is "ab" followed by three blanks.
        int64_t first = 0;
        bool hasFirst = number(first);
        if (hasFirst && at(u':')) {
            next = static_cast<size_t>(first);
            ++i;
            hasFirst = false;
        }
        const bool left = !hasFirst && at(u'-');
        if (left) {
            ++i;
        }
        // After an index, first still holds that index; the call to number overwrites it, with 0
        // if no width follows, so the index is not taken for a width.
        int64_t width = first;
        if (!hasFirst) {
            number(width);
        }
        // -1 means no limit. A dot without digits sets 0 and so cuts the argument to nothing.
        int64_t precision = -1;
        if (at(u'.')) {
            ++i;
            number(precision);
        }
        // i stays on the "s" here, and the loop's own increment steps past it. An index beyond the
        // arguments fails at this point, before args is accessed.
        if (i >= format.size() || (format[i] != u's' && format[i] != u'S') || next >= args.size()) {
            return false;
        }
        // An index also moves the running position: "%1:s%s" takes args[1] and then args[2].
        rtl::UnicodeString text = args[next++];
        if (precision >= 0 && text.size() > static_cast<size_t>(precision)) {
            text.resize(static_cast<size_t>(precision));
        }
        const rtl::UnicodeString pad(
            static_cast<size_t>(std::max<int64_t>(0, width - int64_t(text.size()))), u' ');
        out += left ? text + pad : pad + text;
    }
    return true;
}

// ---- Marker item ----

TVDMarkerItemInfo::TVDMarkerItemInfo(TCustomVDData *vdData) : TVDSimpleRectItemInfo(vdData) {
    StyleNo = StyleNoListMarker;
}

TVDMarkerItemInfo::TVDMarkerItemInfo(TCustomVDData *vdData, int32_t listNo, int32_t level,
                                     int32_t startFrom, bool reset)
    : TVDMarkerItemInfo(vdData) {
    ListNo = listNo;
    Level = level;
    StartFrom = startFrom;
    Reset = reset;
    SetSameAsPrev(false);
}

// A source of another type changes none of the list fields here; the base class still copies its
// share. DisplayString and the cached index are not copied here because they depend on the
// marker's place in a list, so the copy needs a recount once it is inserted.
void TVDMarkerItemInfo::Assign(const TCustomVDItemInfo &source) {
    if (const auto *marker = dynamic_cast<const TVDMarkerItemInfo *>(&source)) {
        ListNo = marker->ListNo;
        Level = marker->Level;
        StartFrom = marker->StartFrom;
        Reset = marker->Reset;
        NoHTMLImageSize = marker->NoHTMLImageSize;
    }
    TVDSimpleRectItemInfo::Assign(source);
}

const TVDListLevel *GetListLevelInfo(const TVDStyle *vdStyle, int32_t listNo, int32_t levelNo) {
    if (!vdStyle || listNo < 0 || levelNo < 0 || listNo >= vdStyle->GetListStyles().GetCount()) {
        return nullptr;
    }
    const TVDListLevelCollection &levels = vdStyle->GetListStyles().GetItem(listNo).GetLevels();
    if (levels.GetCount() == 0) {
        return nullptr;
    }
    // In a list of nine levels, level 12 gets the information of the level at index 8.
    return &levels.GetItem(std::min(levelNo, levels.GetCount() - 1));
}

const TVDListLevel *TVDMarkerItemInfo::GetLevelInfo(const TVDStyle *vdStyle) const {
    return GetListLevelInfo(vdStyle, ListNo, Level);
}

int32_t TVDMarkerItemInfo::GetIndexInList(const TVDMarkerList *list) {
    if (!list) {
        return -1;
    }
    // The cached index may belong to another list or to an earlier state of this one, so it counts
    // only if that entry is this very marker. Otherwise a search replaces it, with -1 if the
    // marker is not found.
    if (FCachedIndexInList >= 0 && FCachedIndexInList < list->Count() &&
        list->Get(FCachedIndexInList) == this) {
        return FCachedIndexInList;
    }
    FCachedIndexInList = list->IndexOf(this);
    return FCachedIndexInList;
}

// Needs the Counter of this marker and of its parents to be current, as it formats them without
// recounting. Without level information, or for a type that is neither a bullet nor a number, the
// text stays empty.
void TVDMarkerItemInfo::MakeDisplayString(const TVDStyle *vdStyle, const TVDMarkerList &list,
                                          int32_t index) {
    DisplayString.clear();
    const TVDListLevel *levelInfo = GetLevelInfo(vdStyle);
    if (!levelInfo) {
        return;
    }
    const TVDListType type = levelInfo->GetListType();
    if (type == vdlstBullet) {
        // Empty arguments let a bullet format that contains conversions pass and leave just its
        // literal characters. A format that still fails is shown as it stands.
        const std::vector<rtl::UnicodeString> empty(20);
        if (!FormatMarkerText(levelInfo->GetFormatString(), empty, DisplayString)) {
            DisplayString = levelInfo->GetFormatString();
        }
        return;
    }
    if (!IsNumbered(type)) {
        return;
    }
    // One argument for each level from 0 to this one: Level 2 gives three. Level is not negative
    // here, since GetLevelInfo would have returned nullptr, so the array has at least one element.
    const int32_t argCount = std::min(Level, kMaxFormatArguments - 1) + 1;
    std::vector<rtl::UnicodeString> args(static_cast<size_t>(argCount));
    const bool legal = levelInfo->GetOptions().Contains(vdloLegalStyleNumbering);
    // Legal numbering turns the numbered levels above this one into decimals, while this level
    // keeps its own form. A parent in upper Roman at 4 with a decimal child at 2 reads "4.2"
    // instead of "IV.2". Bullet levels above stay empty either way.
    auto numberText = [&](int32_t level, int32_t value) {
        const TVDListLevel *info = GetListLevelInfo(vdStyle, ListNo, level);
        const int32_t t = info ? info->GetListType() : vdlstDecimal;
        return FormatMarkerNumber(
            legal && level < Level && IsNumbered(TVDListType(t)) ? vdlstDecimal : t, value);
    };
    auto setArg = [&](int32_t level, const rtl::UnicodeString &text) {
        if (level >= 0 && level < argCount) {
            args[static_cast<size_t>(level)] = text;
        }
    };
    setArg(Level, numberText(Level, Counter));
    const TVDMarkerList *searchList = &list;
    int32_t searchIndex = index;
    const TVDMarkerItemInfo *child = this;
    // Climbs from parent to parent. Each one found has a strictly lower level than its child, so
    // the loop ends. If no parent exists, the arguments above stay empty: "%0:s.%1:s" for a lone
    // level 1 marker at 1 gives ".1".
    while (child->Level > 0) {
        const TVDMarkerList *parentList = nullptr;
        int32_t parentIndex = -1;
        if (!searchList->FindParentMarker(searchIndex, child, parentList, parentIndex)) {
            break;
        }
        const TVDMarkerItemInfo *parent = parentList->Get(parentIndex);
        // Only the levels the format shows: a level read from a file may be billions away.
        const int32_t firstBetween = std::max(parent->Level + 1, 0);
        // Levels skipped between parent and child show their start value. A level 0 marker at 2
        // followed directly by a level 2 marker at 1 reads "2.1.1" if level 1 starts from 1 and
        // all three are decimal.
        for (int32_t between = firstBetween; between < std::min(child->Level, argCount);
             ++between) {
            const TVDListLevel *info = GetListLevelInfo(vdStyle, ListNo, between);
            setArg(between, numberText(between, info ? info->GetStartFrom() : 1));
        }
        setArg(parent->Level, numberText(parent->Level, parent->Counter));
        child = parent;
        searchList = parentList;
        searchIndex = parentIndex;
    }
    if (!FormatMarkerText(levelInfo->GetFormatString(), args, DisplayString)) {
        // A format the formatter does not take (it may come from a file): the number alone.
        DisplayString = args[static_cast<size_t>(argCount - 1)];
    }
}

bool TVDMarkerItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    return prop == vdbpDrawingChangesFont || prop == vdbpCanSaveUnicode ||
           TVDSimpleRectItemInfo::GetBoolValue(prop);
}

bool TVDMarkerItemInfo::SetExtraIntProperty(TVDExtraItemProperty prop, int32_t value) {
    if (prop == vdepNoHTMLImageSize) {
        NoHTMLImageSize = value != 0;
        return true;
    }
    return TVDSimpleRectItemInfo::SetExtraIntProperty(prop, value);
}

bool TVDMarkerItemInfo::GetExtraIntProperty(TVDExtraItemProperty prop, int32_t &value) const {
    if (prop == vdepNoHTMLImageSize) {
        value = NoHTMLImageSize;
        return true;
    }
    return TVDSimpleRectItemInfo::GetExtraIntProperty(prop, value);
}

void TVDMarkerItemInfo::MarkStylesInUse(TVDDeleteUnusedStylesData &data) {
    TVDSimpleRectItemInfo::MarkStylesInUse(data);
    TVDDeleteUnusedStylesData::MarkUsed(data.UsedListStyles(), ListNo);
}

void TVDMarkerItemInfo::UpdateStyles(TVDDeleteUnusedStylesData &data) {
    TVDSimpleRectItemInfo::UpdateStyles(data);
    TVDDeleteUnusedStylesData::Renumber(data.UsedListStyles(), ListNo);
}

namespace {

// The signs of the "Symbol" font that bullets use, as plain text; other codes as they stand. The
// font's codes may stand in the private-use area from U+F000 on, as Word writes them.
rtl::UnicodeString SymbolBulletToText(char16_t ch) {
    // The private-use form is folded for the lookup: 0xF0B7 becomes 0x00B7 and gives "*". A code
    // without a case is returned as ch, not as the folded code.
    const char16_t code = ch >= 0xF000 && ch <= 0xF0FF ? char16_t(ch - 0xF000) : ch;
    switch (code) {
    case 0x00A7:
    case 0x00A8:
    case 0x00A9:
    case 0x00AA:
    case 0x00B7:
    case 0x00D7:
    case 0x00E0:
        return u"*";
    case 0x00DB:
        return u"<=>";
    case 0x00DC:
        return u"<=";
    case 0x00DE:
        return u"=>";
    case 0x00AB:
        return u"<->";
    case 0x00AC:
        return u"<-";
    case 0x00AE:
        return u"->";
    default:
        return rtl::UnicodeString(1, ch);
    }
}

// LibreOffice's "OpenSymbol" keeps its bullet in the private-use area (U+E008).
rtl::UnicodeString OpenSymbolBulletToText(char16_t ch) {
    return ch == 0xE008 ? rtl::UnicodeString(u"*") : rtl::UnicodeString(1, ch);
}

using TBulletToText = rtl::UnicodeString (*)(char16_t);

// How the bullets of the level's font read as plain text; nullptr for a font whose characters
// are what they show.
TBulletToText BulletToTextOf(const TVDListLevel &level) {
    // A level that has its font already: asking for it does not change the level.
    if (!level.HasFont()) {
        return nullptr;
    }
    const rtl::UnicodeString name =
        rtl::AnsiUpperCase(const_cast<TVDListLevel &>(level).GetFont().GetName());
    if (name == u"SYMBOL") {
        return SymbolBulletToText;
    }
    return name == u"OPENSYMBOL" ? OpenSymbolBulletToText : nullptr;
}

} // namespace

// Relies on DisplayString being up to date for bullets and numbers; it does not rebuild it.
TVDRawByteString TVDMarkerItemInfo::AsText(int32_t, TCustomVDData *vdData, const TVDRawByteString &,
                                           const rtl::UnicodeString &, bool, bool unicode,
                                           TVDCodePage codePage) {
    const TVDListLevel *levelInfo = GetLevelInfo(vdData ? vdData->GetVDStyle() : nullptr);
    if (!levelInfo) {
        return {};
    }
    rtl::UnicodeString text;
    const TVDListType type = levelInfo->GetListType();
    if (type == vdlstPicture || type == vdlstImageList || type == vdlstImageListCounter) {
        text = u"* ";
    } else {
        // MakeDisplayString leaves the text of a Unicode bullet empty, so the bullet is taken from
        // the level's wide format string instead.
        text = type == vdlstUnicodeBullet ? levelInfo->GetFormatStringW() : DisplayString;
        // Bullets of the symbol fonts are their own code points, not the characters they show.
        if (const TBulletToText toText = BulletToTextOf(*levelInfo)) {
            // One sign can become several characters, such as "<=>", so the result is built in a
            // new string rather than replaced in place.
            rtl::UnicodeString shown;
            for (const char16_t ch : text) {
                shown += toText(ch);
            }
            text = std::move(shown);
        }
        text += u" ";
    }
    TVDRawByteString raw = StringToRawUnicode(text);
    if (unicode) {
        return raw;
    }
    TVDAnsiString ansi = RawUnicodeToAnsi(codePage, raw);
    // A "?" that stands for a character the code page lacks becomes "*".
    for (size_t i = 0; i < ansi.size() && i < text.size(); ++i) {
        // The comparison with the source text keeps a question mark that really belongs to the
        // marker.
        if (ansi[i] == '?' && text[i] != u'?') {
            ansi[i] = '*';
        }
    }
    return ansi;
}

void TVDMarkerItemInfo::MovingToUndoList(int32_t itemNo, TCustomVDData *vdData,
                                         TVDUndoInfo *container) {
    // The document is told while the item has not yet been handed to the base class and the undo
    // container.
    if (vdData) {
        vdData->DoOnDeleteSpecialItem(*this, false);
    }
    TVDSimpleRectItemInfo::MovingToUndoList(itemNo, vdData, container);
}

void TVDMarkerItemInfo::MovingFromUndoList(int32_t itemNo, TCustomVDData *vdData) {
    // The reverse order of MovingToUndoList: the base class finishes first, then the document is
    // asked to take the marker at itemNo into its list again.
    TVDSimpleRectItemInfo::MovingFromUndoList(itemNo, vdData);
    if (vdData) {
        vdData->AddMarkerInList(itemNo);
    }
}

// ---- Marker list ----

int32_t TVDMarkerList::IndexOf(const TVDMarkerItemInfo *marker) const {
    // The index cached at insertion holds while nothing is inserted before the marker, as when
    // a document is read or typed from start to end.
    const int32_t cached = marker ? marker->FCachedIndexInList : -1;
    // The cache is just a hint. InsertAfter and Delete shift later entries without updating their
    // markers, and Add sets no index, so the entry is compared before the index is trusted;
    // otherwise a linear search decides.
    if (cached >= 0 && cached < Count() && FItems[size_t(cached)] == marker) {
        return cached;
    }
    const auto it = std::find(FItems.begin(), FItems.end(), marker);
    return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

// Markers made by LoadFromStream are destroyed here, so pointers to them must not be kept. Other
// markers are merely dropped from the list.
void TVDMarkerList::Clear() {
    FItems.clear();
    FStateMarkers.clear();
}

int32_t TVDMarkerList::InsertAfter(TVDMarkerItemInfo *insertMe, TVDMarkerItemInfo *afterMe) {
    // If afterMe is not in the list, IndexOf gives -1 and the new marker goes to the start, just
    // as for nullptr. Counters are not touched; the returned index is the place from which
    // RecalcCounters has to run.
    const int32_t index = afterMe ? IndexOf(afterMe) + 1 : 0;
    FItems.insert(FItems.begin() + index, insertMe);
    insertMe->FCachedIndexInList = index;
    return index;
}

// When marker is given, index is still needed as its position in this list, because it bounds the
// search. The parent is the nearest entry of a lower level, not necessarily the level directly
// above: a level 2 marker may find level 0.
bool TVDMarkerList::FindParentMarker(int32_t index, const TVDMarkerItemInfo *marker,
                                     const TVDMarkerList *&parentList, int32_t &parentIndex) const {
    if (!marker) {
        marker = Get(index);
    }
    for (const TVDMarkerList *list = this; list; list = list->PrevMarkerList) {
        // In this list the search starts just before index; a previous list is searched from its
        // last entry, as its markers precede all of these.
        const int32_t from = list == this ? index - 1 : list->Count() - 1;
        for (int32_t i = from; i >= 0; --i) {
            const TVDMarkerItemInfo *candidate = list->Get(i);
            if (candidate->ListNo == marker->ListNo && candidate->Level < marker->Level) {
                parentList = list;
                parentIndex = i;
                return true;
            }
        }
    }
    parentList = nullptr;
    parentIndex = -1;
    return false;
}

namespace {

// The counter after value: a start read from a file may stand at the largest integer already.
int32_t NextCounter(int32_t value) {
    return value == std::numeric_limits<int32_t>::max() ? value : value + 1;
}

} // namespace

// Reads the counters of earlier entries, so those must already be right. It looks only within this
// list, not into PrevMarkerList. A marker with Reset takes its StartFrom whatever stands before
// it, and one without level information gets 0.
int32_t TVDMarkerList::CounterOf(int32_t index, const TVDMarkerItemInfo &marker,
                                 const TVDListLevel *level) const {
    if (marker.Reset) {
        return marker.StartFrom;
    }
    if (!level) {
        return 0;
    }
    int32_t counter = level->GetStartFrom();
    for (int32_t i = index - 1; i >= 0; --i) {
        const TVDMarkerItemInfo &before = *Get(i);
        if (before.ListNo != marker.ListNo) {
            continue;
        }
        if (before.Level == marker.Level) {
            return NextCounter(before.Counter);
        }
        // Take the levels 0, 1, 1, 0, 1 with start 1. With vdloLevelReset the second level 0
        // marker ends the search and the last marker gets 1. Without the option the search goes on
        // to the marker counted 2 and gives 3.
        if (before.Level < marker.Level) {
            if (level->GetOptions().Contains(vdloLevelReset)) {
                return level->GetStartFrom();
            }
        } else {
            // A deeper marker met first counts as if this level had already used its start value:
            // in a list that opens with level 1, the level 0 marker after it gets 2 for a start of
            // 1. The search continues, so an entry further back can still override this.
            counter = NextCounter(level->GetStartFrom());
        }
    }
    return counter;
}

void TVDMarkerList::RecalcCounters(int32_t startFrom, const TVDStyle *vdStyle, bool forAllLists) {
    // A marker of no list (-1) is recounted too: one just taken out of its list shows nothing
    // now, and those after it count it no more.
    if (startFrom < 0 || startFrom >= Count()) {
        return;
    }
    const int32_t listNo = Get(startFrom)->ListNo;
    // The order matters: CounterOf and MakeDisplayString use the counters of earlier entries,
    // which must be settled first.
    for (int32_t i = startFrom; i < Count(); ++i) {
        TVDMarkerItemInfo &marker = *Get(i);
        if (!forAllLists && marker.ListNo != listNo) {
            continue;
        }
        // The counter comes before the text, because MakeDisplayString formats the new value.
        marker.Counter = CounterOf(i, marker, marker.GetLevelInfo(vdStyle));
        marker.MakeDisplayString(vdStyle, *this, i);
    }
}

// Leaves the counters alone, so it suits a change of format or number type. A change of start
// value or level needs RecalcCounters.
void TVDMarkerList::RecalcDisplayStrings(const TVDStyle *vdStyle) {
    for (int32_t i = 0; i < Count(); ++i) {
        Get(i)->MakeDisplayString(vdStyle, *this, i);
    }
}

void TVDMarkerList::SaveToStream(rtl::TStream &stream, int32_t count, bool includeSize) const {
    count = std::clamp(count, 0, Count());
    if (includeSize) {
        // The size covers the two integers that follow and the entries, but not itself: three
        // markers give 17 x 3 + 8 = 59.
        WriteInt32(stream, kStateEntrySize * count + 8);
    }
    WriteInt32(stream, 0);
    WriteInt32(stream, count);
    for (int32_t i = 0; i < count; ++i) {
        const TVDMarkerItemInfo &m = *Get(i);
        WriteInt32(stream, m.ListNo);
        WriteInt32(stream, m.Level);
        const uint8_t reset = m.Reset ? 1 : 0;
        stream.WriteBuffer(&reset, 1);
        WriteInt32(stream, m.StartFrom);
        WriteInt32(stream, m.Counter);
    }
}

// includeSize must match the value used when saving, or the fields are read four bytes out of
// step. The size and the integer before the count are read and ignored.
void TVDMarkerList::LoadFromStream(rtl::TStream &stream, TCustomVDData *vdData, bool includeSize) {
    if (includeSize) {
        ReadInt32(stream);
    }
    ReadInt32(stream);
    const int32_t count = ReadInt32(stream);
    const int64_t rest = stream.GetSize() - stream.GetPosition();
    // The product is taken in 64 bits because 17 times a large count does not fit in 32. Checking
    // before the reserve keeps a damaged count from claiming memory for entries the stream cannot
    // hold. Bytes left over after the entries are allowed.
    if (count < 0 || int64_t{count} * kStateEntrySize > rest) {
        throw rtl::EReadError(std::string_view("Stream read error"));
    }
    // The markers are gathered in a local vector first, so an exception while reading leaves the
    // present list as it was.
    std::vector<std::unique_ptr<TVDMarkerItemInfo>> markers;
    markers.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t listNo = ReadInt32(stream);
        const int32_t level = ReadInt32(stream);
        uint8_t reset = 0;
        stream.ReadBuffer(&reset, 1);
        const int32_t startFrom = ReadInt32(stream);
        auto marker =
            std::make_unique<TVDMarkerItemInfo>(vdData, listNo, level, startFrom, reset != 0);
        // The stored counter is taken as it is, not recounted. DisplayString stays empty until the
        // display strings are rebuilt.
        marker->Counter = ReadInt32(stream);
        markers.push_back(std::move(marker));
    }
    Clear();
    for (auto &m : markers) {
        FItems.push_back(m.get());
    }
    // Moving the vector hands over ownership without moving the markers themselves, so the
    // pointers just put into FItems stay valid. Clear has to run before this, as it empties both
    // vectors.
    FStateMarkers = std::move(markers);
}

} // namespace vizivodu
