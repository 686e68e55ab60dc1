// The styles of a collection indexed by their equality hash.
#include "vizivodu/styles/VDStyle_EqualIndex_p.h"

#include <algorithm>
#include <unordered_set>

namespace vizivodu {

// Finds the first style equal to a given one by looking only at styles with the same hash.
// FindFirst builds the index when there is none and otherwise brings changed slots up to date,
// then tests the candidates. FHashOf remembers the hash under which each slot is filed, which lets
// Refresh find the list a changed style must leave. Slots are positions in the collection, so any
// reordering has to go through Drop.
void TVDEqualStyleIndex::Build(const TCustomVDInfos &styles) {
    Drop();
    const Integer count = styles.GetCount();
    FHashOf.resize(size_t(count));
    for (Integer i = 0; i < count; ++i) {
        TCustomVDInfo &style = *styles.GetInfo(i);
        style.FIndexSlot = i;
        style.FIndexStale = false;
        FHashOf[size_t(i)] = style.EqualityHash();
        FSlots[FHashOf[size_t(i)]].push_back(i);
    }
    FBuilt = true;
}

void TVDEqualStyleIndex::Drop() {
    FBuilt = false;
    FHashOf.clear();
    FSlots.clear();
    FChanged.clear();
}

void TVDEqualStyleIndex::Appended(TCustomVDInfo &style, Integer slot) {
    // Only a style placed right after the last indexed one can be added; any other slot would put
    // FHashOf out of step with the collection.
    if (!FBuilt || slot != Integer(FHashOf.size())) {
        Drop();
        return;
    }
    style.FIndexSlot = slot;
    style.FIndexStale = false;
    FHashOf.push_back(style.EqualityHash());
    FSlots[FHashOf.back()].push_back(slot);
}

void TVDEqualStyleIndex::Changed(Integer slot) {
    // Without an index there is nothing to correct, since Build reads every style afresh.
    if (FBuilt) {
        FChanged.push_back(slot);
    }
}

// The slots whose hash changed leave their old lists and enter their new ones; each list
// touched is filtered and sorted once, however many of its slots changed.
void TVDEqualStyleIndex::Refresh(const TCustomVDInfos &styles) {
    std::unordered_set<size_t> touched;
    std::unordered_map<size_t, std::vector<Integer>> entering;
    for (Integer slot : FChanged) {
        TCustomVDInfo &style = *styles.GetInfo(slot);
        style.FIndexStale = false;
        const size_t hash = style.EqualityHash();
        size_t &indexed = FHashOf[size_t(slot)];
        // A slot noted twice passes here once, because its filed hash is updated the first time.
        if (hash != indexed) {
            touched.insert(indexed);
            entering[hash].push_back(slot);
            indexed = hash;
        }
    }
    FChanged.clear();
    for (auto &[hash, slots] : entering) {
        touched.insert(hash);
    }
    for (size_t hash : touched) {
        std::vector<Integer> &slots = FSlots[hash];
        // FHashOf already holds the new hashes, so slots that moved away are recognised by the
        // mismatch.
        std::erase_if(slots, [&](Integer slot) { return FHashOf[size_t(slot)] != hash; });
        const auto in = entering.find(hash);
        if (in != entering.end()) {
            slots.insert(slots.end(), in->second.begin(), in->second.end());
            // Order matters because FindFirst returns the first match. Slot 4 entering a list of 2
            // and 7 gives 2, 4, 7.
            std::sort(slots.begin(), slots.end());
            slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
        }
        if (slots.empty()) {
            FSlots.erase(hash);
        }
    }
}

Integer TVDEqualStyleIndex::FindFirst(const TCustomVDInfos &styles, size_t hash,
                                      const std::function<bool(Integer)> &equal) {
    if (!FBuilt) {
        Build(styles);
    } else if (!FChanged.empty()) {
        Refresh(styles);
    }
    const auto found = FSlots.find(hash);
    if (found == FSlots.end()) {
        return -1;
    }
    for (Integer slot : found->second) {
        // Different styles can share a hash, so the caller's comparison has the last word.
        if (equal(slot)) {
            return slot;
        }
    }
    return -1;
}

} // namespace vizivodu
