// A sequence kept in one array with a gap of free slots at the place of the last insertion or
// removal. Editing inserts and removes items and draw items at the caret, key after key: with
// the gap there, each change moves only the slots between the previous edit and this one, not
// everything below it, so a key costs the same in a short document and a long one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace vizivodu {

template <class T> class TVDGapVector {
public:
    size_t size() const { return FSlots.size() - FGapLength; }
    bool empty() const { return size() == 0; }

    T &operator[](size_t index) { return FSlots[Slot(index)]; }
    const T &operator[](size_t index) const { return FSlots[Slot(index)]; }
    T &back() { return (*this)[size() - 1]; }
    const T &back() const { return (*this)[size() - 1]; }

    void push_back(T value) {
        if (FGapLength == 0) {
            FSlots.push_back(std::move(value));
            FGapStart = FSlots.size();
        } else {
            insert(size(), std::move(value));
        }
    }
    // index <= size().
    void insert(size_t index, T value) {
        if (FGapLength == 0) {
            Grow(index);
        } else {
            MoveGapTo(index);
        }
        FSlots[FGapStart++] = std::move(value);
        --FGapLength;
    }
    // Removes count values from index on; index + count <= size().
    void erase(size_t index, size_t count = 1) {
        if (count == 0) {
            return;
        }
        MoveGapTo(index + count);
        // Freed slots hold empty values, so that what they held is destroyed now.
        for (size_t i = index; i < FGapStart; ++i) {
            FSlots[i] = T();
        }
        FGapStart = index;
        FGapLength += count;
        // A gap much larger than what is kept (after removing most of a long list) is given
        // back.
        if (FGapLength > kMaxIdleGap && FGapLength > size()) {
            MoveGapTo(size());
            FSlots.resize(size());
            FGapLength = 0;
        }
    }
    void clear() {
        FSlots.clear();
        FGapStart = FGapLength = 0;
    }
    void reserve(size_t capacity) { FSlots.reserve(capacity + FGapLength); }
    // The values and free slots the list holds memory for.
    size_t capacity() const { return FSlots.capacity(); }

    // The index of the first value that satisfies pred; size() when none.
    template <class Pred> size_t find_if(Pred pred) const {
        for (size_t i = 0; i < FGapStart; ++i) {
            if (pred(FSlots[i])) {
                return i;
            }
        }
        for (size_t i = FGapStart + FGapLength; i < FSlots.size(); ++i) {
            if (pred(FSlots[i])) {
                return i - FGapLength;
            }
        }
        return size();
    }

private:
    // Slots a grown gap opens: a share of the length, so that opening them (which moves the
    // values below) is paid for by the insertions that fill them. A short list opens as many
    // as it holds, up to kShortGap: a table cell's draw items, one line each, are lists of one
    // in every cell, and a gap of 64 there was most of a cell's memory.
    static constexpr size_t kShortGap = 64;
    static constexpr size_t kMaxIdleGap = 1 << 16;

    size_t Slot(size_t index) const { return index < FGapStart ? index : index + FGapLength; }

    void MoveGapTo(size_t index) {
        if (FGapLength == 0) {
            // An empty gap stands anywhere.
        } else if (index < FGapStart) {
            std::move_backward(FSlots.begin() + static_cast<ptrdiff_t>(index),
                               FSlots.begin() + static_cast<ptrdiff_t>(FGapStart),
                               FSlots.begin() + static_cast<ptrdiff_t>(FGapStart + FGapLength));
        } else if (index > FGapStart) {
            std::move(FSlots.begin() + static_cast<ptrdiff_t>(FGapStart + FGapLength),
                      FSlots.begin() + static_cast<ptrdiff_t>(index + FGapLength),
                      FSlots.begin() + static_cast<ptrdiff_t>(FGapStart));
        }
        FGapStart = index;
    }
    // Opens a new gap at index (the gap is empty, so it stands anywhere).
    void Grow(size_t index) {
        const size_t length =
            std::max(std::min(kShortGap, std::max<size_t>(size(), 1)), size() / 16);
        const size_t oldSize = FSlots.size();
        FSlots.resize(oldSize + length);
        std::move_backward(FSlots.begin() + static_cast<ptrdiff_t>(index),
                           FSlots.begin() + static_cast<ptrdiff_t>(oldSize), FSlots.end());
        FGapStart = index;
        FGapLength = length;
    }

    std::vector<T> FSlots;
    size_t FGapStart = 0;
    size_t FGapLength = 0;
};

} // namespace vizivodu
