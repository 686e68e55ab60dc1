// Basic lists, the memory stream, 8-bit conversions, the similarity scores and the compact string
// of rarely set properties.
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDCompactString.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vizivodu;

namespace {

// Checks the base classes by small worked examples, with objects built afresh in each test. Values
// and ListOf turn integer lists into vectors and back, so a whole list is compared at once, and
// TCounted reports its own destruction, which makes the order of an owning list's frees visible.
// The stream tests write, move the position and then look at size, capacity and raw memory.
std::vector<rtl::Integer> Values(const TVDIntegerList &list) {
    return {list.begin(), list.end()};
}

// Uses Add and not AddUnique, so duplicates such as the two 4s of {4, 7, 4} stay in the list.
TVDIntegerList ListOf(std::initializer_list<rtl::Integer> values) {
    TVDIntegerList list;
    for (rtl::Integer v : values) {
        list.Add(v);
    }
    return list;
}

// Writes its id to the caller's vector when destroyed. The vector is held by reference, so it must
// outlive the entries.
struct TCounted {
    explicit TCounted(std::vector<int> &freed, int id) : Freed(freed), Id(id) {}
    ~TCounted() { Freed.push_back(Id); }
    std::vector<int> &Freed;
    int Id;
};

} // namespace

TEST(VDIntegerList, BuildsFillsAndMaps) {
    EXPECT_EQ(TVDIntegerList::CreateEx(0, 5).GetCount(), 0);
    EXPECT_EQ(Values(TVDIntegerList::CreateEx(3, -1)), (std::vector<rtl::Integer>{-1, -1, -1}));

    TVDIntegerList list = ListOf({4, 7, 4});
    // The index of the first equal entry comes back, 0 and not 2; a value not yet there is
    // appended and gives its new index, 3.
    EXPECT_EQ(list.AddUnique(4), 0);
    EXPECT_EQ(list.AddUnique(9), 3);
    EXPECT_EQ(Values(list), (std::vector<rtl::Integer>{4, 7, 4, 9}));

    // An empty list passes both checks, as it has no entry that could contradict them.
    EXPECT_TRUE(TVDIntegerList().IsIdentityMap());
    EXPECT_TRUE(TVDIntegerList().AreAllEqualTo(3));
    EXPECT_TRUE(ListOf({0, 1, 2}).IsIdentityMap());
    EXPECT_FALSE(ListOf({0, 2, 1}).IsIdentityMap());

    TVDIntegerList reverse = TVDIntegerList::CreateEx(3, 0);
    // Entry i holding v sets reverse[v] = i: 2 at 0 gives reverse[2] = 0, 0 at 1 gives reverse[0]
    // = 1, and 1 at 2 gives reverse[1] = 2. The target must have its full size beforehand.
    ListOf({2, 0, 1}).FillReverseMap(reverse);
    EXPECT_EQ(Values(reverse), (std::vector<rtl::Integer>{1, 2, 0}));

    list.Fill(8);
    EXPECT_TRUE(list.AreAllEqualTo(8));
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(Values(TVDIntegerList::CreateCopy(list)), Values(list));
}

TEST(VDIntegerList, IndexErrorsComeFromTheList) {
    TVDIntegerList small = TVDIntegerList::CreateEx(2, 0);
    // The value 5 is used as an index into a target of two entries, so it is the target that
    // raises the error.
    EXPECT_THROW(ListOf({5}).FillReverseMap(small), rtl::EListError);
    try {
        small.Get(2);
        FAIL();
    } catch (const rtl::EListError &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (2)");
    }
}

TEST(VDIntegerList, StreamFormIsCountThenLittleEndianValues) {
    rtl::TMemoryStream stream;
    ListOf({7, -3}).SaveToStream(stream);
    // The count 2 takes four bytes and each value four more, 12 in all; -3 is FFFFFFFD in two's
    // complement, low byte first.
    const uint8_t expected[] = {2, 0, 0, 0, 7, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(stream.GetSize(), 12);
    EXPECT_EQ(std::memcmp(stream.GetMemory(), expected, 12), 0);

    stream.SetPosition(0);
    // The list starts with an entry of its own, to show that loading replaces the contents and
    // does not append.
    TVDIntegerList read = ListOf({1});
    read.LoadFromStream(stream);
    EXPECT_EQ(Values(read), (std::vector<rtl::Integer>{7, -3}));
}

TEST(VDIntegerList, ShortStreamRaisesTheReadErrorAndKeepsWhatWasRead) {
    rtl::TMemoryStream stream;
    // A count of a billion with one value behind it: nothing may be allocated for the count.
    const uint8_t bytes[] = {0x00, 0xCA, 0x9A, 0x3B, 5, 0, 0, 0};
    stream.WriteBuffer(bytes, sizeof bytes);
    stream.SetPosition(0);
    TVDIntegerList list;
    // The value 5 is read and added, then the second read finds no bytes and raises the error; the
    // list is not rolled back.
    EXPECT_THROW(list.LoadFromStream(stream), rtl::EReadError);
    EXPECT_EQ(Values(list), (std::vector<rtl::Integer>{5}));
}

TEST(VDColorList, NeverStoresClNone) {
    TVDColorList colors;
    colors.AddUnique(gfx::clNone);
    colors.AddUnique(gfx::clRed);
    colors.AddUnique(gfx::clRed);
    EXPECT_EQ(Values(colors), (std::vector<rtl::Integer>{gfx::clRed}));
}

TEST(VDList, OwnsAndFreesFromTheFirst) {
    std::vector<int> freed;
    {
        TVDList<TCounted> list;
        for (int i = 0; i < 3; ++i) {
            list.Add(std::make_unique<TCounted>(freed, i));
        }
        // The entry passes to the caller without being freed, and the later ones move down, so the
        // list now holds 0 and 2.
        std::unique_ptr<TCounted> kept = list.DeleteAsPointer(1);
        EXPECT_TRUE(freed.empty());
        list.Delete(0);
        EXPECT_EQ(freed, (std::vector<int>{0}));
        list.Add(std::make_unique<TCounted>(freed, 3));
        list.Clear();
        EXPECT_EQ(freed, (std::vector<int>{0, 2, 3}));
    }
    // Entry 1 was no longer in the list when it was cleared, so it is freed last, when kept goes
    // out of scope.
    EXPECT_EQ(freed, (std::vector<int>{0, 2, 3, 1}));
}

TEST(VDList, FindsInASortedListAndSortsByAddress) {
    // Declared before the list, because the entries still in it write here when the list is
    // destroyed at the end of the test.
    std::vector<int> freed;
    TVDList<TCounted> list;
    for (int id : {10, 20, 30, 40}) {
        list.Add(std::make_unique<TCounted>(freed, id));
    }
    // The sign tells Find on which side of the key an entry lies, so the list must be in ascending
    // order of id. The key 25 falls between 20 and 30 and gives -1.
    auto byId = [](const TCounted *entry, int id) { return entry->Id - id; };
    EXPECT_EQ(list.Find(30, byId), 2);
    EXPECT_EQ(list.Find(25, byId), -1);
    // Addresses need not follow the ids, so a search by id can no longer be relied on after this.
    list.SortPointers();
    for (rtl::Integer i = 1; i < list.GetCount(); ++i) {
        EXPECT_LT(list.Get(i - 1), list.Get(i));
    }
}

TEST(VDMemoryStream, GrowsInSteps) {
    TVDMemoryStream stream;
    const uint8_t byte = 0xAB;
    stream.Write(&byte, 1);
    // Capacity comes in steps of 262144 bytes: one byte takes a whole step, and one byte more than
    // a step takes two, 524288.
    EXPECT_EQ(stream.GetCapacity(), 262144);
    std::vector<uint8_t> rest(262144, 0x11);
    stream.Write(rest.data(), static_cast<int32_t>(rest.size()));
    EXPECT_EQ(stream.GetSize(), 262145);
    EXPECT_EQ(stream.GetCapacity(), 524288);
    // The first byte is checked again after the growth, as its content has to survive the change
    // of block.
    EXPECT_EQ(stream.GetMemory()[0], 0xAB);
    EXPECT_EQ(stream.GetMemory()[262144], 0x11);
}

// Written piece by piece, the block at least doubles whenever it grows, so its copying stays
// linear in the size; SetSize then fits it to what is kept.
TEST(VDMemoryStream, GrowsGeometricallyAndSetSizeFitsTheBlock) {
    TVDMemoryStream stream;
    // 262144 is not a multiple of 100, so the first step fills up in the middle of a piece and
    // growth has to cope with a write that straddles the old end.
    const std::vector<uint8_t> piece(100, 0x5A);
    std::vector<int32_t> capacities;
    while (stream.GetSize() < 8 * 1024 * 1024) {
        stream.Write(piece.data(), static_cast<int32_t>(piece.size()));
        // Only changes are noted, so the vector holds one capacity for each growth.
        if (capacities.empty() || capacities.back() != stream.GetCapacity()) {
            capacities.push_back(stream.GetCapacity());
        }
    }
    EXPECT_EQ(capacities.front(), 262144);
    for (size_t i = 1; i < capacities.size(); ++i) {
        EXPECT_GE(capacities[i], 2 * capacities[i - 1]) << i;
    }
    EXPECT_EQ(stream.GetMemory()[8 * 1024 * 1024 - 1], 0x5A);
    // 300000 bytes need two steps of 262144, so the block shrinks from over 8 MB to 524288, and
    // the bytes kept must still be there.
    stream.SetSize(300000);
    EXPECT_EQ(stream.GetCapacity(), 524288);
    EXPECT_EQ(stream.GetMemory()[299999], 0x5A);
}

TEST(VDMemoryStream, SetSizeRoundsCapacityAndPullsThePositionIn) {
    TVDMemoryStream stream;
    std::vector<uint8_t> bytes(100, 7);
    stream.Write(bytes.data(), 100);
    stream.SetPosition(50);
    // The position 50 lies past the new end and is pulled back to 10, while the capacity still
    // rounds up to one full step.
    stream.SetSize(10);
    EXPECT_EQ(stream.GetSize(), 10);
    EXPECT_EQ(stream.GetCapacity(), 262144);
    EXPECT_EQ(stream.GetPosition(), 10);
    stream.Clear();
    EXPECT_EQ(stream.GetCapacity(), 0);
    EXPECT_EQ(stream.GetMemory(), nullptr);
    EXPECT_EQ(stream.GetPosition(), 0);
}

TEST(VDMemoryStream, NegativePositionOrCountTransfersNothing) {
    TVDMemoryStream stream;
    const uint8_t data[] = {1, 2, 3};
    stream.Write(data, 3);
    // Seek accepts the negative position and returns it; it is Read and Write that then transfer
    // nothing and leave the size at 3.
    EXPECT_EQ(stream.Seek(-5, rtl::soBeginning), -5);
    uint8_t buffer[3] = {};
    EXPECT_EQ(stream.Read(buffer, 3), 0);
    EXPECT_EQ(stream.Write(data, 3), 0);
    EXPECT_EQ(stream.GetSize(), 3);
    stream.SetPosition(0);
    EXPECT_EQ(stream.Read(buffer, -1), 0);
    EXPECT_EQ(stream.Write(data, -1), 0);
    // Only the low 32 bits of an offset count.
    EXPECT_EQ(stream.Seek(int64_t(1) << 32 | 2, rtl::soBeginning), 2);
}

TEST(VDMemoryStream, WritingPastTheEndLeavesAZeroGap) {
    TVDMemoryStream stream;
    const uint8_t data[] = {9, 9};
    // The stream is still empty, so the write starts four bytes past its end: the size becomes 4 +
    // 2 = 6, and the bytes skipped must read as zero.
    stream.Seek(4, rtl::soBeginning);
    stream.Write(data, 2);
    ASSERT_EQ(stream.GetSize(), 6);
    const uint8_t expected[] = {0, 0, 0, 0, 9, 9};
    EXPECT_EQ(std::memcmp(stream.GetMemory(), expected, 6), 0);

    rtl::TBytes into(4, 0xEE);
    stream.SetPosition(3);
    // Three bytes remain from position 3, so a request for 10 returns 3. They land from index 1
    // on, and into[0] keeps its 0xEE.
    EXPECT_EQ(stream.Read(into, 1, 10), 3);
    EXPECT_EQ(into, (rtl::TBytes{0xEE, 0, 9, 9}));
}

TEST(VDMemoryStream, LoadsAndSavesWholeStreams) {
    rtl::TMemoryStream source;
    const uint8_t data[] = {1, 2, 3, 4};
    source.WriteBuffer(data, 4);
    TVDMemoryStream stream;
    // The source stands at its end after the write, so loading has to start from its beginning and
    // not from its position.
    stream.LoadFromStream(source);
    EXPECT_EQ(stream.GetSize(), 4);
    EXPECT_EQ(stream.GetPosition(), 0);
    rtl::TMemoryStream target;
    // Saving ignores the position as well: all four bytes are written although it stands at 2.
    stream.Seek(2, rtl::soBeginning);
    stream.SaveToStream(target);
    ASSERT_EQ(target.GetSize(), 4);
    EXPECT_EQ(std::memcmp(target.GetMemory(), data, 4), 0);
}

TEST(VDAnsiConversions, NumbersAndSearch) {
    EXPECT_EQ(IntToStrA(-12), "-12");
    EXPECT_EQ(IntToHexA(255, 4), "00FF");
    EXPECT_EQ(StrToIntA("42"), 42);
    try {
        StrToIntA("4x");
        FAIL();
    } catch (const rtl::EConvertError &e) {
        EXPECT_STREQ(e.what(), "'4x' is not a valid integer value");
    }
    EXPECT_THROW(StrToFloatA("1.2.3"), rtl::EConvertError);

    struct TCase {
        TVDAnsiString Pattern;
        TVDAnsiString Text;
        rtl::Integer Expected;
    };
    // Positions count from 1, and 0 means not found, also for an empty pattern or text. The search
    // ends at a zero byte, so the z behind it is not found; the explicit lengths are needed to get
    // that byte into the string at all.
    const TCase cases[] = {
        {"b", "abc", 2},
        {"bc", "abc", 2},
        {"", "abc", 0},
        {"a", "", 0},
        {"z", TVDAnsiString("ab\0z", 4), 0},
        {"bz", TVDAnsiString("ab\0bz", 5), 0},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(PosA(c.Pattern, c.Text), c.Expected) << c.Pattern << " in " << c.Text;
    }
}

TEST(VDSimilarity, IntegerScores) {
    struct TCase {
        rtl::Integer A, B, Weight, Expected;
    };
    // The scores fit W - 2W|A - B| / (A + B): 10 and 20 at 100 give 100 - 2000 / 30 = 33. Halves
    // round to even, so 2.5 and 1.5 both give 2. Equal values give W, which covers 0 and 0, and a
    // zero sum as for -4 and 4 gives 0.
    const TCase cases[] = {
        {10, 10, 5000, 5000}, {0, 0, 7, 7}, {-4, 4, 7, 0},      {10, 30, 1000, 0},
        {10, 20, 100, 33},    {1, 3, 2, 0}, {0, 10, 100, -100}, {20, 21, 5000, 4756},
        {3, 5, 5, 2},         {3, 5, 3, 2},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(GetIntSimilarity(c.A, c.B, c.Weight), c.Expected)
            << c.A << ", " << c.B << ", " << c.Weight;
    }
}

TEST(VDSimilarity, ColourScores) {
    EXPECT_EQ(GetColorSimilarity(gfx::clRed, gfx::clRed, 3333, 3000), 3000);
    // The value fits three channels of 0 against 255, each scoring -255 at weight 255.
    EXPECT_EQ(GetColorSimilarity(gfx::clBlack, gfx::clWhite, 255, 3000), -765);
    // Two absent colours fit 3 x 10 + 5 = 35, while two equal real colours above give just the
    // last argument.
    EXPECT_EQ(GetColorSimilarity(gfx::clNone, gfx::clNone, 10, 5), 35);
    EXPECT_EQ(GetColorSimilarity(gfx::clNone, gfx::clBlack, 10, 5), 0);
    // System colours are resolved: window text is black.
    EXPECT_EQ(GetColorSimilarity(gfx::clWindowText, gfx::clBlack, 3333, 3000), 3000);
}

// An item's tag or hint emptied again must read as never set: code asks empty() (a tag given
// to typed text only when the item has none) and compares it with an unset one.
TEST(VDCompactString, EmptiedAgainReadsAsNeverSet) {
    TVDCompactString tag;
    tag = rtl::UnicodeString(u"note");
    TVDCompactString copy(tag);
    EXPECT_EQ(copy, u"note");
    tag = rtl::UnicodeString();
    EXPECT_TRUE(tag.empty());
    EXPECT_EQ(tag, TVDCompactString());
    EXPECT_EQ(tag.Str(), u"");
    // The copy still holds its old text here, so assigning an emptied string has to drop it.
    copy = tag;
    EXPECT_TRUE(copy.empty());
}
