// The item base class, the text item and the intermediate bases; option setters, checkpoints,
// extra properties, word painters, the item list and the item registry.
#include "vizivodu/document/VDItem.h"

#include "vizivodu/base/VDStartup_p.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Control.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDWordPainter.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <span>

namespace vizivodu {

// Holds what items share: their options, properties, copying and spelling marks, the list that
// owns them, and the registry that makes them. CreateItemForStyleNo picks a class by style number
// and creates the item, and TVDItemList then takes ownership and gives it its text. The list
// postpones renumbering of draw items: FShiftFrom and FShiftDrawItemNo record a shift that later
// entries still owe, and methods that change the list settle it as far as they need. Derived items
// answer property questions first and pass the rest down to the base.
const std::string_view VDFExtraIntPropertyNames[VDExtraItemPropertyLast + 1] = {
    "",           "vshift",      "vshiftabs",       "width",         "height",    "transparent",
    "tmode",      "tcolor",      "minheightonpage", "spacing",       "resizable", "unremovable",
    "nohtmlsize", "ainterval",   "visible",         "hidden",        "shared",    "borderwidth",
    "color",      "bordercolor", "outerhspacing",   "outervspacing", "valign"};

// The position in the array is the property number, as in the integer names, so "hint" is 1 and
// "tag" is 4. Inserting a name in the middle would renumber those after it.
const std::string_view VDFExtraStrPropertyNames[VDExtraItemStrPropertyLast + 1] = {
    "", "hint", "alt", "filename", "tag"};

// ---- Class references ----

bool TVDItemClassInfo::InheritsFrom(const TVDItemClassInfo *other) const {
    // The walk starts at the class itself, so a class inherits from itself. It compares addresses,
    // not names, and a null other gives false.
    for (const TVDItemClassInfo *c = this; c != nullptr; c = c->FParent) {
        if (c == other) {
            return true;
        }
    }
    return false;
}

// The root has no parent, and that null is what ends the walk in InheritsFrom.
const TVDItemClassInfo
    TCustomVDItemInfo::ClassInfo("TCustomVDItemInfo", nullptr, [](TCustomVDData *d) {
        return std::make_unique<TCustomVDItemInfo>(d);
    });
VD_DEFINE_ITEM_CLASS(TVDTextItemInfo, TCustomVDItemInfo);
VD_DEFINE_ITEM_CLASS(TVDNonTextItemInfo, TCustomVDItemInfo);
VD_DEFINE_ITEM_CLASS(TVDFullLineItemInfo, TVDNonTextItemInfo);
VD_DEFINE_ITEM_CLASS(TVDSimpleRectItemInfo, TVDNonTextItemInfo);

// ---- Checkpoints ----

void TVDCPInfo::Assign(const TVDCPInfo &source, bool) {
    Name = source.Name;
    RaiseEvent = source.RaiseEvent;
    Tag = source.Tag;
    Persistent = source.Persistent;
}

std::unique_ptr<TVDCPInfo> TVDCPInfo::CreateCopy(bool tagsArePChars) const {
    auto copy = std::make_unique<TVDCPInfo>();
    copy->Assign(*this, tagsArePChars);
    return copy;
}

// ---- Item list ----

void TVDItemList::RaiseIndexError(int32_t index) {
    throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
}

void TVDItemList::AddObject(TVDRawByteString text, std::unique_ptr<TCustomVDItemInfo> item) {
    // A new entry arrives with its own final DrawItemNo. Any pending shift runs to the end of the
    // list and would take in the new entry, so it is settled for all present entries first.
    if (FShiftFrom != INT32_MAX) {
        SettleDrawItemNosTo(Count() - 1);
    }
    item->ItemText = std::move(text);
    FItems.push_back(std::move(item));
}

void TVDItemList::InsertObject(int32_t index, TVDRawByteString text,
                               std::unique_ptr<TCustomVDItemInfo> item) {
    // An index equal to Count() is allowed and appends. The check comes before any change, so a
    // refused call leaves the list as it was, although the item passed in is destroyed.
    if (index < 0 || index > Count()) {
        throw rtl::EListError(rtl::Format(u"List index out of bounds (%d)", {index}));
    }
    // Brings the start of the pending shift to the insertion point or beyond. With FShiftFrom at 4
    // and an insertion at 6, entries 4 and 5 are settled and FShiftFrom becomes 6.
    if (index > FShiftFrom) {
        SettleDrawItemNosTo(index - 1);
    }
    item->ItemText = std::move(text);
    FItems.insert(static_cast<size_t>(index), std::move(item));
    // The entries that owe the shift have moved up by one, and stepping past the new item keeps it
    // out of the shift. In the example above FShiftFrom ends at 7.
    if (FShiftFrom != INT32_MAX) {
        ++FShiftFrom;
    }
}

// Compares by identity, so an equal copy of the item is not found; the result is then -1.
int32_t TVDItemList::IndexOfObject(const TCustomVDItemInfo *item) const {
    const size_t index = FItems.find_if(
        [item](const std::unique_ptr<TCustomVDItemInfo> &p) { return p.get() == item; });
    return index < FItems.size() ? static_cast<int32_t>(index) : -1;
}

// Settles through index first, so that the item leaves with its true DrawItemNo. The slot stays in
// the list as an empty pointer and Count() does not change; the caller has to fill it with
// SetObject or remove it with Delete.
std::unique_ptr<TCustomVDItemInfo> TVDItemList::ReleaseObject(int32_t index) {
    CheckIndex(index);
    if (index >= FShiftFrom) {
        SettleDrawItemNosTo(index);
    }
    return std::move(FItems[static_cast<size_t>(index)]);
}

std::unique_ptr<TCustomVDItemInfo> TVDItemList::SetObject(int32_t index,
                                                          std::unique_ptr<TCustomVDItemInfo> item) {
    CheckIndex(index);
    // Settling serves both items: the old one is returned with its true number, and the new one
    // ends up ahead of the pending range, so its own number is not shifted.
    if (index >= FShiftFrom) {
        SettleDrawItemNosTo(index);
    }
    std::swap(FItems[static_cast<size_t>(index)], item);
    return item;
}

void TVDItemList::Delete(int32_t index, int32_t count) {
    CheckIndex(index);
    // Trimming the count first also keeps index + count below within the list, so the sum cannot
    // overflow.
    count = std::min(count, Count() - index);
    // A shift that begins inside or before the deleted block is settled to the end of the block,
    // so that it starts behind it. With 10 entries and FShiftFrom at 3, deleting 2 at index 5
    // settles entries 3 to 6, moves FShiftFrom to 7, and the subtraction below brings it to 5.
    if (index + count > FShiftFrom) {
        SettleDrawItemNosTo(index + count - 1);
    }
    FItems.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    if (FShiftFrom != INT32_MAX) {
        FShiftFrom -= count;
        if (FShiftFrom >= Count()) {
            FShiftFrom = INT32_MAX;
            FShiftDrawItemNo = 0;
        }
    }
}

// The pending shift must go with the items; otherwise it would be applied to entries added later.
void TVDItemList::Clear() {
    FItems.clear();
    FShiftFrom = INT32_MAX;
    FShiftDrawItemNo = 0;
}

// Applies the pending shift up to index and leaves it pending for the rest. With FShiftFrom at 2
// and a shift of 3, settling to 4 adds 3 to entries 2, 3 and 4 and moves FShiftFrom to 5. It is
// const because the numbers that the list stands for do not change, only where they are kept.
void TVDItemList::SettleDrawItemNosTo(int32_t index) const {
    const int32_t last = std::min(index, Count() - 1);
    for (int32_t i = FShiftFrom; i <= last; ++i) {
        // Entries whose item was taken out are empty until removed.
        TCustomVDItemInfo *item = FItems[static_cast<size_t>(i)].get();
        // A negative DrawItemNo is not a position among the draw items, so it must not be shifted.
        if (item && item->DrawItemNo >= 0) {
            item->DrawItemNo += FShiftDrawItemNo;
        }
    }
    // The maximum keeps the start from moving back when index lies before it; those entries would
    // otherwise get the shift twice.
    FShiftFrom = std::max(FShiftFrom, last + 1);
    if (FShiftFrom >= Count()) {
        FShiftFrom = INT32_MAX;
        FShiftDrawItemNo = 0;
    }
}

// Adds delta to the draw item numbers from this entry to the end of the list. Without a pending
// shift it only records the request, so the cost of a long list is put off until the numbers are
// needed.
void TVDItemList::ShiftDrawItemNos(int32_t from, int32_t delta) {
    if (from < 0 || from >= Count() || delta == 0) {
        return;
    }
    if (from > FShiftFrom) {
        SettleDrawItemNosTo(from - 1);
    }
    if (FShiftFrom == INT32_MAX) {
        FShiftFrom = from;
        FShiftDrawItemNo = delta;
        return;
    }
    // Here from is at or before FShiftFrom. The entries in between owe nothing yet and get delta
    // at once, and the rest owe it on top of the old shift. With 2 pending from entry 5, a call
    // for entry 3 with 1 adds 1 to entries 3 and 4 and leaves 3 pending from entry 5.
    for (int32_t i = from; i < FShiftFrom; ++i) {
        TCustomVDItemInfo *item = FItems[static_cast<size_t>(i)].get();
        if (item && item->DrawItemNo >= 0) {
            item->DrawItemNo += delta;
        }
    }
    FShiftDrawItemNo += delta;
}

// ---- Item base ----

TCustomVDItemInfo::TCustomVDItemInfo(TCustomVDData *) {}

TCustomVDItemInfo::~TCustomVDItemInfo() = default;

// An item that continues the previous one on its line cannot also start a line or a page, so those
// two options are dropped. Turning the value off does not bring them back.
void TCustomVDItemInfo::SetSameAsPrev(bool value) {
    if (value) {
        ItemOptions.Exclude(vdioPageBreakBefore);
        ItemOptions.Exclude(vdioBR);
        ItemOptions.Include(vdioSameAsPrev);
    } else {
        ItemOptions.Exclude(vdioSameAsPrev);
    }
}

void TCustomVDItemInfo::SetBR(bool value) {
    // A full-width item takes no BR: for it, a true value ends in the other branch and removes the
    // option, leaving vdioSameAsPrev as it was.
    if (value && !GetBoolValue(vdbpFullWidth)) {
        ItemOptions.Exclude(vdioSameAsPrev);
        ItemOptions.Include(vdioBR);
    } else {
        ItemOptions.Exclude(vdioBR);
    }
}

void TCustomVDItemInfo::SetPageBreakBefore(bool value) {
    if (value) {
        ItemOptions.Exclude(vdioSameAsPrev);
        ItemOptions.Exclude(vdioBR);
        ItemOptions.Include(vdioPageBreakBefore);
    } else {
        ItemOptions.Exclude(vdioPageBreakBefore);
    }
}

void TCustomVDItemInfo::SetClearLeft(bool value) {
    if (!value) {
        ItemOptions.Exclude(vdioClearLeft);
    } else if (!GetSameAsPrev()) {
        ItemOptions.Include(vdioClearLeft);
    }
}

void TCustomVDItemInfo::SetClearRight(bool value) {
    if (!value) {
        ItemOptions.Exclude(vdioClearRight);
    } else if (!GetSameAsPrev()) {
        ItemOptions.Include(vdioClearRight);
    }
}

void TCustomVDItemInfo::AssignParaProperties(const TCustomVDItemInfo &source) {
    // This goes first because SetClearLeft and SetClearRight look at it. If the target still
    // continued the previous item when they ran, the clear options of the source would be lost.
    SetSameAsPrev(source.GetSameAsPrev());
    SetBR(source.GetBR());
    SetPageBreakBefore(source.GetPageBreakBefore());
    SetClearLeft(source.GetClearLeft());
    SetClearRight(source.GetClearRight());
}

bool TCustomVDItemInfo::CanBeBorderStart() const {
    return !ItemOptions.Contains(vdioSameAsPrev) && !ItemOptions.Contains(vdioBR);
}

// With countBR, an item that starts a new line inside a paragraph counts as a start too; without
// it, only the start of a real paragraph does.
bool TCustomVDItemInfo::ParaStart(bool countBR) const {
    if (ItemOptions.Contains(vdioSameAsPrev)) {
        return false;
    }
    return countBR || !ItemOptions.Contains(vdioBR);
}

std::unique_ptr<TCustomVDItemInfo> TCustomVDItemInfo::CreateCopy(TCustomVDData *vdData,
                                                                 bool copyCheckpoint) const {
    // GetClass gives the class of the actual item, so the copy has the same type even when called
    // through the base. Assign here does not take the Tag, so it is copied separately below.
    // ItemText is not copied by this base code; the list sets it when the copy is added.
    std::unique_ptr<TCustomVDItemInfo> copy = GetClass()->Create(vdData);
    copy->StyleNo = StyleNo;
    copy->Assign(*this);
    if (copyCheckpoint && Checkpoint) {
        copy->Checkpoint = Checkpoint->CreateCopy(false).release(); // owned by the copy's chain
    }
    copy->Tag = Tag;
    return copy;
}

int32_t TCustomVDItemInfo::GetMinWidth(PVDScreenAndDevice sad, gfx::TCanvas *, TCustomVDData *) {
    // The base width is 5 screen pixels. From 96 to 600 pixels per inch it becomes 5 * 600 / 96 =
    // 31, with the fraction cut off.
    return sad ? static_cast<int32_t>(int64_t{5} * sad->ppixDevice / sad->ppixScreen) : 5;
}

TVDRawByteString TCustomVDItemInfo::AsText(int32_t, TCustomVDData *, const TVDRawByteString &,
                                           const rtl::UnicodeString &, bool, bool, TVDCodePage) {
    return {};
}

// These are the answers for a plain item. An override should pass the properties it does not
// handle down to here, or the item stops being valid, among other things.
bool TCustomVDItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    return prop == vdbpValid || prop == vdbpRequiresVDFLines || prop == vdbpSwitchToAssStyleNo ||
           prop == vdbpDocXInRun;
}

bool TCustomVDItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *) const {
    return prop == vdbpPrintToBMP || prop == vdbpPrintToBMPIfNoMetafiles;
}

int32_t TCustomVDItemInfo::GetImageWidthEx(const TVDStyle *vdStyle, PVDScreenAndDevice sad) {
    const int32_t w = GetImageWidth(vdStyle);
    return sad ? ScreenToDeviceX(w, *sad) : w;
}

int32_t TCustomVDItemInfo::GetImageHeightEx(const TVDStyle *vdStyle, PVDScreenAndDevice sad) {
    const int32_t h = GetImageHeight(vdStyle);
    return sad ? ScreenToDeviceY(h, *sad) : h;
}

uint32_t TCustomVDItemInfo::GetSubDocColor() const {
    return 0x1FFFFFFF; // clNone
}

void TCustomVDItemInfo::Assign(const TCustomVDItemInfo &source) {
    // StyleNo selects the class in CreateItemForStyleNo, so taking it from an item of another
    // class would leave this one with a number that does not match its type.
    if (source.GetClass() == GetClass()) {
        StyleNo = source.StyleNo;
    }
    ParaNo = source.ParaNo;
    ItemOptions = source.ItemOptions;
    Hint = source.Hint;
}

TCustomVDData *TCustomVDItemInfo::GetSubVDData(std::unique_ptr<TVDStoreSubVDData> &storeState,
                                               TVDSubVDDataPos) {
    // The base has no nested document. The stored state is cleared along with the null result, so
    // nothing is left over from an earlier enumeration.
    storeState.reset();
    return nullptr;
}

bool TCustomVDItemInfo::SetExtraIntPropertyEx(int32_t prop, int32_t value) {
    // The range is tested before the cast, so ids above the common set, such as 600, give false
    // here. Classes with such properties handle them in an override and pass the others on.
    return prop >= 0 && prop <= VDExtraItemPropertyLast &&
           SetExtraIntProperty(static_cast<TVDExtraItemProperty>(prop), value);
}

bool TCustomVDItemInfo::GetExtraIntPropertyEx(int32_t prop, int32_t &value) const {
    return prop >= 0 && prop <= VDExtraItemPropertyLast &&
           GetExtraIntProperty(static_cast<TVDExtraItemProperty>(prop), value);
}

bool TCustomVDItemInfo::SetExtraStrProperty(TVDExtraItemStrProperty prop,
                                            const rtl::UnicodeString &value) {
    switch (prop) {
    case vdespHint:
        Hint = value;
        return true;
    case vdespTag:
        Tag = value;
        return true;
    default:
        return false;
    }
}

bool TCustomVDItemInfo::GetExtraStrProperty(TVDExtraItemStrProperty prop,
                                            rtl::UnicodeString &value) const {
    switch (prop) {
    case vdespHint:
        value = Hint;
        return true;
    case vdespTag:
        value = Tag;
        return true;
    default:
        return false;
    }
}

bool TCustomVDItemInfo::SetExtraStrPropertyEx(int32_t prop, const rtl::UnicodeString &value) {
    return prop >= 0 && prop <= VDExtraItemStrPropertyLast &&
           SetExtraStrProperty(static_cast<TVDExtraItemStrProperty>(prop), value);
}

bool TCustomVDItemInfo::GetExtraStrPropertyEx(int32_t prop, rtl::UnicodeString &value) const {
    return prop >= 0 && prop <= VDExtraItemStrPropertyLast &&
           GetExtraStrProperty(static_cast<TVDExtraItemStrProperty>(prop), value);
}

void TCustomVDItemInfo::ConvertToDifferentUnits(int32_t, TVDStyle *, bool) {}

// ---- Word painters ----

namespace {

// Removes the painters that the predicate picks (from the last to the first); frees the list
// when it becomes empty. True when one was removed.
template <class Pick> bool RemovePainters(std::unique_ptr<TVDWordPainterList> &list, Pick pick) {
    if (!list) {
        return false;
    }
    bool removed = false;
    for (int32_t i = list->Count() - 1; i >= 0; --i) {
        if (pick(list->Get(i))) {
            list->Delete(i);
            removed = true;
        }
    }
    if (list->Count() == 0) {
        list.reset();
    }
    return removed;
}

} // namespace

void TCustomVDItemInfo::ClearLiveSpellingResult() {
    // Results are being removed, so the item no longer counts as checked. The cast is needed
    // because the complement is computed in a wider type than the state byte.
    ItemState &= static_cast<uint8_t>(~(1u << vdisSpellChecked));
    RemovePainters(WordPaintList, [](const TVDWordPainter &p) { return p.IsMisspelling(); });
}

void TCustomVDItemInfo::ClearWordPainters(int32_t index) {
    ItemState &= static_cast<uint8_t>(~(1u << vdisSpellChecked));
    // Offsets count from 1, so an index of 1 or less covers the whole text and the list can be
    // dropped without looking at it.
    if (index <= 1) {
        WordPaintList.reset();
        return;
    }
    // Removes painters that reach index or lie after it. For index 6, a word at 3 with length 3
    // covers 3 to 5 and stays, while one with length 4 covers 6 as well and goes.
    RemovePainters(WordPaintList,
                   [index](const TVDWordPainter &p) { return index < p.StartOffs + p.Length; });
}

void TCustomVDItemInfo::AddMisspelling(int32_t startOffs, int32_t length) {
    if (!WordPaintList) {
        WordPaintList = std::make_unique<TVDWordPainterList>();
    }
    WordPaintList->Add(std::make_unique<TVDWordMisspellPainter>(startOffs, length));
}

bool TCustomVDItemInfo::GetMisspelling(int32_t offs, int32_t &misOffs, int32_t &misLength) const {
    if (!WordPaintList) {
        return false;
    }
    for (int32_t i = WordPaintList->Count() - 1; i >= 0; --i) {
        const TVDWordPainter &p = WordPaintList->Get(i);
        // The position right after the word also counts, as for a caret at its end: a word at 3
        // with length 3 answers for offsets 3 to 6. IsMisspelled asks about a character and stops
        // at 5. When two words match, the one added last wins.
        if (p.IsMisspelling() && p.StartOffs <= offs && offs <= p.StartOffs + p.Length) {
            misOffs = p.StartOffs;
            misLength = p.Length;
            return true;
        }
    }
    return false;
}

bool TCustomVDItemInfo::IsMisspelled(int32_t index) const {
    if (!WordPaintList) {
        return false;
    }
    for (int32_t i = 0; i < WordPaintList->Count(); ++i) {
        const TVDWordPainter &p = WordPaintList->Get(i);
        if (p.IsMisspelling() && p.StartOffs <= index && index < p.StartOffs + p.Length) {
            return true;
        }
    }
    return false;
}

// Removes the marks from each occurrence of the word in this item, not just one. In "teh cat teh"
// the marks at 1 and 9 both go. The result tells whether any mark was removed.
bool TCustomVDItemInfo::ValidateMisspelledWord(const rtl::UnicodeString &itemText,
                                               const rtl::UnicodeString &word) {
    return RemovePainters(WordPaintList, [&](const TVDWordPainter &p) {
        // Offsets count from 1 and substr from 0, hence the subtraction below. A start outside the
        // text is skipped first, since substr would throw for a position past the end.
        if (!p.IsMisspelling() || p.StartOffs < 1 ||
            static_cast<size_t>(p.StartOffs) > itemText.size()) {
            return false;
        }
        return itemText.substr(static_cast<size_t>(p.StartOffs - 1),
                               static_cast<size_t>(std::max(0, p.Length))) == word;
    });
}

// Call it with the position and number of the deleted characters. For 3 characters deleted at 10,
// a word at 4 with length 5 stays, one at 5 with length 5 touches the gap and is removed, one at
// 13 is removed, and one at 14 moves to 11. The result reports removals, not moves.
bool TCustomVDItemInfo::AdjustWordPaintersOnDelete(int32_t index, int32_t count) {
    if (!WordPaintList) {
        return false;
    }
    bool removed = false;
    for (int32_t i = WordPaintList->Count() - 1; i >= 0; --i) {
        TVDWordPainter &p = WordPaintList->Get(i);
        // Before the deleted characters with one at least between: a word that ends right before
        // them may grow into what follows them.
        if (int64_t{p.StartOffs} + p.Length < int64_t{index}) {
            continue;
        }
        // Only a painter that starts after the deleted characters moves back with its word; one
        // that touches or overlaps them (starts inside them included) has lost its word.
        if (int64_t{p.StartOffs} > int64_t{index} + count) {
            p.StartOffs -= count;
        } else {
            WordPaintList->Delete(i);
            removed = true;
        }
    }
    if (WordPaintList->Count() == 0) {
        WordPaintList.reset();
    }
    return removed;
}

// ---- Intermediate bases ----

bool TVDTextItemInfo::GetBoolValueEx(TVDItemBoolPropertyEx prop, const TVDStyle *vdStyle) const {
    // JumpAnswer is asked only about the four jump properties; the others are settled by the base
    // and by vdbpActualPrintSize.
    return TCustomVDItemInfo::GetBoolValueEx(prop, vdStyle) || prop == vdbpActualPrintSize ||
           ((prop == vdbpJump || prop == vdbpAllowsFocus || prop == vdbpXORFocus ||
             prop == vdbpHotColdJump) &&
            JumpAnswer(prop, vdStyle));
}

void TVDNonTextItemInfo::Assign(const TCustomVDItemInfo &source) {
    // The two flags exist only in non-text items. When the source is a text item they keep their
    // present values, and just the common part is copied.
    if (const auto *nonText = dynamic_cast<const TVDNonTextItemInfo *>(&source)) {
        DeleteProtect = nonText->DeleteProtect;
        Hidden = nonText->Hidden;
    }
    TCustomVDItemInfo::Assign(source);
}

// Any nonzero value turns a flag on, and the getter then returns 1, so the number set is not
// always the number read back.
bool TVDNonTextItemInfo::SetExtraIntProperty(TVDExtraItemProperty prop, int32_t value) {
    switch (prop) {
    case vdepDeleteProtect:
        DeleteProtect = value != 0;
        return true;
    case vdepHidden:
        Hidden = value != 0;
        return true;
    default:
        return TCustomVDItemInfo::SetExtraIntProperty(prop, value);
    }
}

bool TVDNonTextItemInfo::GetExtraIntProperty(TVDExtraItemProperty prop, int32_t &value) const {
    switch (prop) {
    case vdepDeleteProtect:
        value = DeleteProtect ? 1 : 0;
        return true;
    case vdepHidden:
        value = Hidden ? 1 : 0;
        return true;
    default:
        return TCustomVDItemInfo::GetExtraIntProperty(prop, value);
    }
}

int32_t TVDNonTextItemInfo::GetHeightEx(const TVDStyle *vdStyle, PVDScreenAndDevice sad) {
    const int32_t h = GetHeight(vdStyle);
    // The product is formed in 64 bits, as a tall item times the device resolution can exceed 32
    // bits. A height of 100 goes from 96 to 600 pixels per inch as 625. Without a device the
    // screen value is returned.
    return sad ? static_cast<int32_t>(int64_t{h} * sad->ppiyDevice / sad->ppiyScreen) : h;
}

int32_t TVDNonTextItemInfo::GetWidthEx(const TVDStyle *vdStyle, PVDScreenAndDevice sad) {
    const int32_t w = GetWidth(vdStyle);
    return sad ? static_cast<int32_t>(int64_t{w} * sad->ppixDevice / sad->ppixScreen) : w;
}

bool TVDFullLineItemInfo::GetBoolValue(TVDItemBoolProperty prop) const {
    // SetBR depends on this answer: it refuses a line break for items that take the full width.
    return prop == vdbpFullWidth || TVDNonTextItemInfo::GetBoolValue(prop);
}

// ---- Native-format helpers ----

} // namespace vizivodu

// ---- Registry ----

namespace vizivodu {

// The class made for style numbers of 0 and above. It can be replaced to have text items of
// another class, and InitializeItemRegistry puts this value back.
TVDItemClass ViziVoduTextItemClass = &TVDTextItemInfo::ClassInfo;

namespace {

struct TViziVoduItemTypeInfo {
    int32_t StyleNo;
    TVDItemClass ItemClass;
};

std::vector<TViziVoduItemTypeInfo> &ItemTypes() {
    // The list is created on first use, so a registration made while other static objects are
    // being set up finds it ready.
    static std::vector<TViziVoduItemTypeInfo> types;
    return types;
}

// The built-in kinds, in the order the factory tries them (before the registry).
constexpr TViziVoduItemTypeInfo BuiltInItemTypes[] = {
    {StyleNoTab, &TVDTabItemInfo::ClassInfo},
    {StyleNoListMarker, &TVDMarkerItemInfo::ClassInfo},
    {StyleNoHotPicture, &TVDHotGraphicItemInfo::ClassInfo},
    {StyleNoBullet, &TVDBulletItemInfo::ClassInfo},
    {StyleNoControl, &TVDControlItemInfo::ClassInfo},
    {StyleNoHotspot, &TVDHotspotItemInfo::ClassInfo},
    {StyleNoPicture, &TVDGraphicItemInfo::ClassInfo},
    {StyleNoBreak, &TVDBreakItemInfo::ClassInfo}};

// The class of kind styleNo in types; nullptr when it has none.
TVDItemClass ClassOf(std::span<const TViziVoduItemTypeInfo> types, int32_t styleNo) {
    for (const TViziVoduItemTypeInfo &entry : types) {
        if (entry.StyleNo == styleNo) {
            return entry.ItemClass;
        }
    }
    return nullptr;
}

} // namespace

void RegisterItemType(int32_t styleNo, TVDItemClass itemClass) {
    // Numbers from -9 up are closed to registration, which leaves text styles and the low negative
    // numbers out of reach; a new kind must use -10 or below.
    if (styleNo >= -9) {
        throw EViziVoduError(rtl::UnicodeString(errmsg::ItemTypeRegistered));
    }
    for (const TViziVoduItemTypeInfo &entry : ItemTypes()) {
        if (entry.StyleNo == styleNo) {
            // Registering the same pair again does nothing, so initialization code can run more
            // than once. The same number with another class is an error, as items of that number
            // could no longer be told apart.
            if (entry.ItemClass == itemClass) {
                return;
            }
            throw EViziVoduError(rtl::UnicodeString(errmsg::ItemTypeRegistered));
        }
    }
    ItemTypes().push_back({styleNo, itemClass});
}

// Removes all the numbers registered for this class and does nothing if there are none. Existing
// items are not touched, but new ones can no longer be made from those numbers.
void UnregisterItemType(TVDItemClass itemClass) {
    auto &types = ItemTypes();
    types.erase(std::remove_if(types.begin(), types.end(),
                               [itemClass](const TViziVoduItemTypeInfo &entry) {
                                   return entry.ItemClass == itemClass;
                               }),
                types.end());
}

std::unique_ptr<TCustomVDItemInfo> CreateItemForStyleNo(int32_t styleNo, TCustomVDData *vdData) {
    TVDItemClass itemClass = ViziVoduTextItemClass;
    // Numbers of 0 and above are text styles and keep the text class. For negative ones the
    // built-in table is asked first, then the registered kinds.
    if (styleNo < 0) {
        itemClass = ClassOf(BuiltInItemTypes, styleNo);
        if (!itemClass) {
            itemClass = ClassOf(ItemTypes(), styleNo);
        }
    }
    if (!itemClass) {
        // An unknown negative number gives nullptr, not an exception, so the caller must test the
        // result before using it.
        return nullptr;
    }
    std::unique_ptr<TCustomVDItemInfo> item = itemClass->Create(vdData);
    // Set after creation because a class can be registered under several numbers and its
    // constructor does not receive the one asked for.
    item->StyleNo = styleNo;
    return item;
}

void InitializeItemRegistry() {
    ViziVoduTextItemClass = &TVDTextItemInfo::ClassInfo;
}

void startup::InitializeVDItem() {
    InitializeItemRegistry();
}

void FinalizeItemRegistry() {
    // Drops the registered kinds only. The built-in ones are in a constant table and can still be
    // created.
    ItemTypes().clear();
}

} // namespace vizivodu
