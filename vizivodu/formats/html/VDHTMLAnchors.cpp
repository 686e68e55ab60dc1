// The anchor names of the checkpoints of one HTML file.
#include "vizivodu/formats/html/VDHTMLAnchors_p.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDNotes.h"

#include "platform/rtl/StrUtils.h"

#include <memory>

namespace vizivodu {

namespace {

// Documents inside items nest no deeper than this in a file our readers make (tables are cut at
// 16 levels); deeper ones keep the per-call numbers.
constexpr int32_t kMaxDepth = 64;

} // namespace

// Gives the checkpoints their names in two passes that share FCount, so the order of the passes
// decides the numbers: the document's own come first, then those of the documents inside its
// items. FByCheckpoint keys on the checkpoint's address, so the lookups hold only while the same
// checkpoint objects exist. Both lookups return pointers into the maps, valid for the life of this
// object.
TVDHTMLAnchors::TVDHTMLAnchors(TCustomVDData &data, const rtl::UnicodeString &prefix, bool useNames)
    : FPrefix(prefix), FUseNames(useNames) {
    NumberOwn(data);
    NumberInside(data, 0);
}

const rtl::UnicodeString *TVDHTMLAnchors::AnchorOf(const TVDCPInfo *checkpoint) const {
    const auto found = FByCheckpoint.find(checkpoint);
    return found == FByCheckpoint.end() ? nullptr : &found->second;
}

const rtl::UnicodeString *TVDHTMLAnchors::AnchorOfName(const rtl::UnicodeString &name) const {
    const auto found = FByName.find(name);
    return found == FByName.end() ? nullptr : &found->second;
}

void TVDHTMLAnchors::NumberOwn(TCustomVDData &data) {
    for (int32_t i = 0; i < data.ItemCount(); ++i) {
        if (const TVDCPInfo *cp = data.GetItem(i)->Checkpoint) {
            Add(*cp);
        }
    }
    // This checkpoint belongs to no item, so the loop cannot meet it; it takes the number after
    // the items' own.
    if (data.NotAddedCP) {
        Add(*data.NotAddedCP);
    }
}

void TVDHTMLAnchors::NumberInside(TCustomVDData &data, int32_t depth) {
    // Depth 0 is the main document, so the last call that still works, at depth 63, numbers the
    // 64th level of nesting. AnchorOf gives nullptr for checkpoints below that.
    if (depth >= kMaxDepth) {
        return;
    }
    for (int32_t i = 0; i < data.ItemCount(); ++i) {
        TCustomVDItemInfo &item = *data.GetItem(i);
        if (auto *note = ItemCast<TCustomVDNoteItemInfo>(&item)) {
            NumberOwn(note->GetDocument());
            NumberInside(note->GetDocument(), depth + 1);
            continue;
        }
        if (!item.GetBoolValue(vdbpHasSubVDData)) {
            continue;
        }
        // Carries the position of the enumeration from one GetSubVDData call to the next, so each
        // item starts with a fresh one.
        std::unique_ptr<TVDStoreSubVDData> state;
        for (TCustomVDData *sub = item.GetSubVDData(state, vddFirst); sub;
             sub = item.GetSubVDData(state, vddNext)) {
            NumberOwn(*sub);
            NumberInside(*sub, depth + 1);
        }
    }
}

void TVDHTMLAnchors::Add(const TVDCPInfo &checkpoint) {
    rtl::UnicodeString name =
        FUseNames && !checkpoint.Name.empty() ? checkpoint.Name : FPrefix + rtl::IntToStr(FCount);
    // Counts named checkpoints too: after two that keep their names, an unnamed third gets the
    // prefix and 2.
    ++FCount;
    if (!checkpoint.Name.empty()) {
        // emplace leaves an existing entry alone, which is why the first checkpoint of a name
        // wins. It copies the name here because the next statement moves it away.
        FByName.emplace(checkpoint.Name, name);
    }
    FByCheckpoint.emplace(&checkpoint, std::move(name));
}

} // namespace vizivodu
