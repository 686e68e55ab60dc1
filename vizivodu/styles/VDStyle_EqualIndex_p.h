// The index of a style collection's styles by EqualityHash, with which searches for an equal
// style look only at the styles of one hash (internal to the style units).
#pragma once

#include "vizivodu/styles/VDStyle_Records.h"

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace vizivodu {

// Values mixed into one hash, each by a step of FNV-1a over the whole value.
struct THashMix {
    size_t Value = 0xCBF29CE484222325u;
    THashMix() = default;
    explicit THashMix(size_t seed) : Value(seed) {}
    template <class... T> void Mix(const T &...values) { (MixOne(int64_t(values)), ...); }
    void MixOne(int64_t value) { Value = (Value ^ size_t(value)) * 0x100000001B3u; }
};

// Made on the first search. An appended style enters at once; a changed style is put right
// before the next search; a style entering or leaving elsewhere, or any reordering, drops the
// index, which the next search makes again. Slots are the styles' indexes when indexed.
class TVDEqualStyleIndex {
public:
    Integer FindFirst(const TCustomVDInfos &styles, size_t hash,
                      const std::function<bool(Integer)> &equal);
    void Appended(TCustomVDInfo &style, Integer slot);
    void Changed(Integer slot);
    void Drop();

private:
    void Build(const TCustomVDInfos &styles);
    void Refresh(const TCustomVDInfos &styles);

    bool FBuilt = false;
    std::vector<size_t> FHashOf;
    // The slots of each hash, ascending.
    std::unordered_map<size_t, std::vector<Integer>> FSlots;
    std::vector<Integer> FChanged;
};

} // namespace vizivodu
