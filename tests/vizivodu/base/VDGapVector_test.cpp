// The gap vector against std::vector: edits that wander up and down, jump far, empty the list
// and fill it again must leave the same values in the same order, and values removed must be
// freed at once (items and draw items own what they point to).
#include "vizivodu/base/VDGapVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

using vizivodu::TVDGapVector;

namespace {

void ExpectSame(const TVDGapVector<std::unique_ptr<int>> &gap, const std::vector<int> &model) {
    ASSERT_EQ(gap.size(), model.size());
    for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_TRUE(gap[i]) << "index " << i;
        ASSERT_EQ(*gap[i], model[i]) << "index " << i;
    }
}

struct TEditPattern {
    const char *Name;
    // How far the next edit lies from the previous one (0: at the same place).
    int32_t MaxJump;
    // Per mille of edits that remove (the rest insert).
    int32_t RemovePerMille;
    int32_t MaxRemoveCount;
};

void PrintTo(const TEditPattern &p, std::ostream *os) {
    *os << p.Name;
}

class GapVectorEdits : public testing::TestWithParam<TEditPattern> {};

TEST_P(GapVectorEdits, KeepOrderAndValuesAsAVector) {
    const TEditPattern &p = GetParam();
    std::mt19937 random(1234);
    TVDGapVector<std::unique_ptr<int>> gap;
    std::vector<int> model;
    for (int32_t i = 0; i < 300; ++i) {
        gap.push_back(std::make_unique<int>(i));
        model.push_back(i);
    }
    size_t at = model.size() / 2;
    int32_t next = 1000;
    for (int32_t step = 0; step < 5000; ++step) {
        const int32_t jump =
            p.MaxJump == 0 ? 0 : int32_t(random() % uint32_t(2 * p.MaxJump + 1)) - p.MaxJump;
        at = size_t(std::clamp<int64_t>(int64_t(at) + jump, 0, int64_t(model.size())));
        if (int32_t(random() % 1000) < p.RemovePerMille && !model.empty()) {
            at = std::min(at, model.size() - 1);
            const size_t count =
                std::min<size_t>(1 + random() % uint32_t(p.MaxRemoveCount), model.size() - at);
            gap.erase(at, count);
            model.erase(model.begin() + ptrdiff_t(at), model.begin() + ptrdiff_t(at + count));
        } else if (random() % 8 == 0) {
            gap.push_back(std::make_unique<int>(next));
            model.push_back(next++);
        } else {
            gap.insert(at, std::make_unique<int>(next));
            model.insert(model.begin() + ptrdiff_t(at), next++);
        }
        if (step % 97 == 0) {
            ExpectSame(gap, model);
        }
    }
    ExpectSame(gap, model);
    // Empty it from the front, as clearing a document's items may, then fill it again.
    while (!model.empty()) {
        const size_t count = std::min<size_t>(7, model.size());
        gap.erase(0, count);
        model.erase(model.begin(), model.begin() + ptrdiff_t(count));
    }
    ExpectSame(gap, model);
    for (int32_t i = 0; i < 100; ++i) {
        gap.insert(size_t(i / 2), std::make_unique<int>(i));
        model.insert(model.begin() + i / 2, i);
    }
    ExpectSame(gap, model);
}

INSTANTIATE_TEST_SUITE_P(Patterns, GapVectorEdits,
                         testing::Values(TEditPattern{"TypingInPlace", 0, 300, 1},
                                         TEditPattern{"WanderingCaret", 3, 400, 2},
                                         TEditPattern{"FarJumps", 500, 450, 5},
                                         TEditPattern{"MostlyRemoving", 20, 700, 30}),
                         [](const testing::TestParamInfo<TEditPattern> &info) {
                             return info.param.Name;
                         });

// A shared pointer counts its owners: what the list removes or clears must be released then,
// not kept alive in a slot of the gap.
TEST(GapVector, ReleasesRemovedValuesAtOnce) {
    auto value = std::make_shared<int>(5);
    TVDGapVector<std::shared_ptr<int>> gap;
    for (int32_t i = 0; i < 10; ++i) {
        gap.push_back(value);
    }
    gap.insert(3, value);
    EXPECT_EQ(value.use_count(), 12);
    gap.erase(2, 4);
    EXPECT_EQ(value.use_count(), 8);
    gap.erase(6);
    EXPECT_EQ(value.use_count(), 7);
    gap.clear();
    EXPECT_EQ(value.use_count(), 1);
}

// Removing most of a long list gives the free slots back; what stays keeps its order.
TEST(GapVector, RemovingMostOfALongListKeepsTheRest) {
    TVDGapVector<std::unique_ptr<int>> gap;
    std::vector<int> model;
    for (int32_t i = 0; i < 140000; ++i) {
        gap.push_back(std::make_unique<int>(i));
        model.push_back(i);
    }
    gap.insert(70000, std::make_unique<int>(-1));
    model.insert(model.begin() + 70000, -1);
    gap.erase(10, 139000);
    model.erase(model.begin() + 10, model.begin() + 139010);
    ExpectSame(gap, model);
    gap.insert(5, std::make_unique<int>(-2));
    model.insert(model.begin() + 5, -2);
    ExpectSame(gap, model);
}

TEST(GapVector, FindsAcrossTheGap) {
    TVDGapVector<int> gap;
    for (int32_t i = 0; i < 10; ++i) {
        gap.push_back(i);
    }
    gap.insert(4, 40); // the gap now stands after index 4
    EXPECT_EQ(gap.find_if([](int v) { return v == 3; }), 3u);
    EXPECT_EQ(gap.find_if([](int v) { return v == 40; }), 4u);
    EXPECT_EQ(gap.find_if([](int v) { return v == 4; }), 5u);
    EXPECT_EQ(gap.find_if([](int v) { return v == 9; }), 10u);
    EXPECT_EQ(gap.find_if([](int v) { return v == 77; }), gap.size());
}

} // namespace

// A list of a few values inserted one by one (a table cell's draw items) holds memory for
// about as many slots as values, not a gap of 64 slots each; a long list still opens gaps of
// a share of its length.
TEST(GapVector, AShortListHoldsFewFreeSlots) {
    for (const size_t count : {size_t(1), size_t(2), size_t(5), size_t(40)}) {
        TVDGapVector<std::unique_ptr<int>> gap;
        for (size_t i = 0; i < count; ++i) {
            gap.insert(i, std::make_unique<int>(int(i)));
        }
        EXPECT_LE(gap.capacity(), 2 * count) << count << " values";
    }
}
