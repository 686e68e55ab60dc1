// Basic lists, the memory stream, 8-bit number conversions and similarity scores.
#include "vizivodu/base/VDClasses.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <cstring>

namespace vizivodu {

using rtl::Integer;

namespace {

// The 8-bit text widened code unit by code unit, for messages and parsing of ASCII numbers.
rtl::UnicodeString Widen(const TVDAnsiString &s) {
    // Going through unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes U+00E9, where a
    // signed char would widen to U+FFE9.
    rtl::UnicodeString w;
    w.reserve(s.size());
    for (unsigned char c : s) {
        w.push_back(char16_t(c));
    }
    return w;
}

// Keeps the low 8 bits of each code unit, so only units up to 0xFF survive. That is enough for the
// hexadecimal digits IntToHexA passes in.
TVDAnsiString Narrow(const rtl::UnicodeString &s) {
    TVDAnsiString n;
    n.reserve(s.size());
    for (char16_t c : s) {
        n.push_back(char(c));
    }
    return n;
}

void WriteInt32(rtl::TStream &stream, int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    // Shifting the unsigned value fixes the byte order whatever the host's own: -2 is written as
    // FE FF FF FF.
    const uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    stream.WriteBuffer(bytes, 4);
}

int32_t ReadInt32(rtl::TStream &stream) {
    uint8_t bytes[4];
    // ReadBuffer raises when fewer than 4 bytes are left, so the bytes combined below have always
    // been filled.
    stream.ReadBuffer(bytes, 4);
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

} // namespace

// ---- TVDIntegerList -----------------------------------------------------------------------

TVDIntegerList TVDIntegerList::CreateEx(Integer count, Integer value) {
    TVDIntegerList list;
    list.InitWith(value, count);
    return list;
}

TVDIntegerList TVDIntegerList::CreateCopy(const TVDIntegerList &source) {
    TVDIntegerList list;
    list.Assign(source);
    return list;
}

Integer TVDIntegerList::AddUnique(Integer value) {
    const Integer index = IndexOf(value);
    return index >= 0 ? index : Add(value);
}

void TVDIntegerList::Assign(const TVDIntegerList &source) {
    // Without this check Clear would empty the source before it is copied.
    if (&source == this) {
        return;
    }
    Clear();
    SetCapacity(source.GetCount());
    for (Integer value : source) {
        Add(value);
    }
}

bool TVDIntegerList::IsIdentityMap() const {
    for (Integer i = 0; i < GetCount(); ++i) {
        if (FItems[static_cast<size_t>(i)] != i) {
            return false;
        }
    }
    return true;
}

void TVDIntegerList::FillReverseMap(TVDIntegerList &map) const {
    // The map must already have its full count, since Put replaces entries and does not append.
    // The list {2, 0, 1} gives the map {1, 2, 0}. Map entries that no value here points to keep
    // what they held, and for a repeated value the last index wins.
    for (Integer i = 0; i < GetCount(); ++i) {
        map.Put(FItems[static_cast<size_t>(i)], i);
    }
}

void TVDIntegerList::InitWith(Integer value, Integer count) {
    Clear();
    // A negative count reserves nothing and the loop does not run, which leaves the list empty.
    SetCapacity(count > 0 ? count : 0);
    for (Integer i = 0; i < count; ++i) {
        Add(value);
    }
}

void TVDIntegerList::Fill(Integer value) {
    for (Integer &item : FItems) {
        item = value;
    }
}

// An empty list gives true for whatever value is asked.
bool TVDIntegerList::AreAllEqualTo(Integer value) const {
    for (Integer item : FItems) {
        if (item != value) {
            return false;
        }
    }
    return true;
}

void TVDIntegerList::LoadFromStream(rtl::TStream &stream) {
    // Read before Clear, so a stream that ends inside the count leaves the old entries in place.
    const int32_t count = ReadInt32(stream);
    Clear();
    // The count comes from the stream: allocate only what the stream can still hold.
    const int64_t left = stream.GetSize() - stream.GetPosition();
    // The product is taken in 64 bits because a large count times 4 would overflow 32. A count
    // that the stream cannot hold skips only the reservation; the loop then adds values until
    // ReadInt32 raises. A negative count gives an empty list.
    if (count > 0 && int64_t(count) * 4 <= left) {
        SetCapacity(count);
    }
    for (int32_t i = 0; i < count; ++i) {
        Add(ReadInt32(stream));
    }
}

void TVDIntegerList::SaveToStream(rtl::TStream &stream) const {
    WriteInt32(stream, GetCount());
    for (Integer value : FItems) {
        WriteInt32(stream, value);
    }
}

// Hides the inherited method, not overrides it, so clNone is filtered out only in calls made
// through TVDColorList itself.
void TVDColorList::AddUnique(gfx::TColor value) {
    if (value != gfx::clNone) {
        TVDIntegerList::AddUnique(value);
    }
}

// ---- TVDMemoryStream ----------------------------------------------------------------------

namespace {

// The largest capacity that doubling aims at: it still rounds up to MemoryDelta within 32 bits.
constexpr int64_t MaxGrowth = INT32_MAX - TVDMemoryStream::MemoryDelta + 1;

} // namespace

// Runs while FCapacity still holds the old capacity, and SetCapacity stores the new one only after
// this returns. Each throw below comes before FMemory is touched, so a failed growth leaves block,
// capacity, size and position as they were.
void TVDMemoryStream::ReallocBlock(int32_t &newCapacity) {
    if (newCapacity > 0 && newCapacity != FSize) {
        // The mask works because MemoryDelta is a power of two: 300000 + 262143 = 562143, masked
        // down to 524288. The sum is 64-bit so that a capacity near INT32_MAX reaches the check
        // below without overflowing.
        const int64_t rounded =
            (int64_t(newCapacity) + (MemoryDelta - 1)) & ~int64_t(MemoryDelta - 1);
        if (rounded > INT32_MAX) {
            throw rtl::EStreamError("Out of memory while expanding memory stream");
        }
        newCapacity = static_cast<int32_t>(rounded);
    }
    if (newCapacity == FCapacity) {
        return;
    }
    if (newCapacity == 0) {
        FMemory.reset();
        return;
    }
    const auto capacity = static_cast<size_t>(newCapacity);
    if (newCapacity > FCapacity && capacity >= rtl::LargeBlockSize) {
        // A fresh block, given huge pages before the bytes are copied into it.
        void *block = std::malloc(capacity);
        if (!block) {
            throw rtl::EStreamError("Out of memory while expanding memory stream");
        }
        rtl::AdviseLargeBlock(block, capacity);
        // The old block is still owned by FMemory here; the reset below frees it only after its
        // bytes have been copied.
        if (FSize > 0) {
            std::memcpy(block, FMemory.get(), static_cast<size_t>(std::min(FSize, newCapacity)));
        }
        FMemory.reset(static_cast<uint8_t *>(block));
        return;
    }
    // When realloc fails, the old block stays valid and FMemory still owns it. When it succeeds,
    // the old pointer is already dealt with, so FMemory has to release it before taking the new
    // one, or it would be freed twice.
    void *block = std::realloc(FMemory.get(), capacity);
    if (!block) {
        throw rtl::EStreamError("Out of memory while expanding memory stream");
    }
    (void)FMemory.release();
    FMemory.reset(static_cast<uint8_t *>(block));
}

void TVDMemoryStream::SetCapacity(int32_t newCapacity) {
    ReallocBlock(newCapacity);
    FCapacity = newCapacity;
}

void TVDMemoryStream::Clear() {
    SetCapacity(0);
    FSize = 0;
    FPosition = 0;
}

void TVDMemoryStream::SetSize(int64_t newSize) {
    const int32_t size = rtl::WrapToInt32(newSize);
    const int32_t oldPosition = FPosition;
    // Comes before size and position change, so that an allocation failure leaves both alone.
    // Bytes gained by growing are not zeroed; the caller fills them, as LoadFromStream does.
    SetCapacity(size);
    FSize = size;
    if (oldPosition > size) {
        FPosition = size;
    }
}

int32_t TVDMemoryStream::Read(void *buffer, int32_t count) {
    if (FPosition < 0 || count < 0) {
        return 0;
    }
    const int64_t available = int64_t(FSize) - FPosition;
    if (available <= 0) {
        return 0;
    }
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, available));
    if (n > 0) {
        std::memcpy(buffer, FMemory.get() + FPosition, static_cast<size_t>(n));
        FPosition += n;
    }
    return n;
}

int32_t TVDMemoryStream::Read(rtl::TBytes &bytes, int32_t offset, int32_t count) {
    // An offset equal to the size of bytes passes and simply leaves no room, so nothing is read.
    if (offset < 0 || count < 0 || size_t(offset) > bytes.size()) {
        return 0;
    }
    const int32_t room =
        static_cast<int32_t>(std::min<size_t>(bytes.size() - size_t(offset), size_t(INT32_MAX)));
    return Read(bytes.data() + offset, std::min(count, room));
}

int32_t TVDMemoryStream::Write(const void *buffer, int32_t count) {
    if (FPosition < 0 || count < 0) {
        return 0;
    }
    // In 64 bits, since position plus count can exceed INT32_MAX. A write of zero bytes beyond the
    // end still extends the stream to the position.
    const int64_t newPos = int64_t(FPosition) + count;
    if (newPos <= 0) {
        return 0;
    }
    if (newPos > INT32_MAX) {
        throw rtl::EStreamError("Out of memory while expanding memory stream");
    }
    if (newPos > FSize) {
        if (newPos > FCapacity) {
            // Growing by a fixed step copied the block once a step: quadratic in the size.
            const int64_t doubled = std::min<int64_t>(2 * int64_t(FCapacity), MaxGrowth);
            // The first 5 bytes written ask for a capacity of 5, which ReallocBlock rounds to
            // 262144; one byte past that asks for 524288. Near the 32-bit limit doubling stops at
            // MaxGrowth, and a newPos above it rounds beyond INT32_MAX and raises.
            SetCapacity(static_cast<int32_t>(std::max(newPos, doubled)));
        }
        // A gap left by seeking past the end reads as zeros.
        if (FPosition > FSize) {
            // Memory past FSize may hold leftovers, either from the allocator or from longer
            // content that SetSize cut without changing the capacity.
            std::memset(FMemory.get() + FSize, 0, static_cast<size_t>(FPosition - FSize));
        }
        FSize = static_cast<int32_t>(newPos);
    }
    std::memcpy(FMemory.get() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = static_cast<int32_t>(newPos);
    return count;
}

int64_t TVDMemoryStream::Seek(int64_t offset, rtl::TSeekOrigin origin) {
    // With 10 bytes stored, soEnd and -4 give position 6. A negative result is stored as it is,
    // and Read and Write check for it.
    const int32_t low = rtl::WrapToInt32(offset);
    switch (origin) {
    case rtl::soBeginning:
        FPosition = low;
        break;
    case rtl::soCurrent:
        FPosition = rtl::WrapToInt32(int64_t(FPosition) + low);
        break;
    case rtl::soEnd:
        FPosition = rtl::WrapToInt32(int64_t(FSize) + low);
        break;
    }
    return FPosition;
}

void TVDMemoryStream::LoadFromStream(rtl::TStream &stream) {
    stream.SetPosition(0);
    const int64_t size = stream.GetSize();
    // Checked here because SetSize keeps only the low 32 bits: a size of 4294967301 would become
    // 5.
    if (size > INT32_MAX) {
        throw rtl::EStreamError("Out of memory while expanding memory stream");
    }
    SetSize(size);
    if (size > 0) {
        stream.ReadBuffer(FMemory.get(), static_cast<int32_t>(size));
    }
}

void TVDMemoryStream::LoadFromFile(const rtl::UnicodeString &fileName) {
    // Opened before this stream is changed, so a file that cannot be opened leaves the present
    // content standing.
    rtl::TFileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    LoadFromStream(file);
}

void TVDMemoryStream::SaveToStream(rtl::TStream &stream) const {
    if (FSize > 0) {
        stream.WriteBuffer(FMemory.get(), FSize);
    }
}

// ---- 8-bit conversions --------------------------------------------------------------------

TVDAnsiString IntToStrA(Integer value) {
    return std::to_string(value);
}

TVDAnsiString IntToHexA(Integer value, Integer digits) {
    return Narrow(rtl::IntToHex(value, digits));
}

Integer StrToIntA(const TVDAnsiString &s) {
    return rtl::StrToInt(Widen(s));
}

rtl::Extended StrToFloatA(const TVDAnsiString &s) {
    return rtl::StrToFloat(Widen(s));
}

Integer PosA(const TVDAnsiString &substr, const TVDAnsiString &s) {
    // Cutting at the first zero byte means that a match behind it is not found, nor is a substr
    // that itself contains one.
    const size_t end = s.find('\0');
    const TVDAnsiString text = end == TVDAnsiString::npos ? s : s.substr(0, end);
    if (substr.empty() || text.empty()) {
        return 0;
    }
    const size_t found = substr.size() == 1 ? text.find(substr[0]) : text.find(substr);
    return found == TVDAnsiString::npos ? 0 : static_cast<Integer>(found) + 1;
}

// ---- Similarity scores --------------------------------------------------------------------

Integer GetIntSimilarity(Integer value1, Integer value2, Integer weight) {
    const int64_t sum = int64_t(value1) + value2;
    // Keeps the division below from a zero divisor: 0 and 0 score the full weight, 5 and -5 score
    // 0.
    if (sum == 0) {
        return value1 == value2 ? weight : 0;
    }
    // In extended precision, as the score has always been computed, so that ties fall alike.
    const long double difference = static_cast<long double>(std::llabs(int64_t(value1) - value2));
    // For 10 and 30 the ratio is 2 * 20 / 40 = 1 and the score 0; for 100 and 80 with weight 100
    // it is 40 / 180 and the score 78. Dividing by the absolute sum makes two negative values
    // score like their positive counterparts.
    const long double ratio = 2.0L * difference / static_cast<long double>(std::llabs(sum));
    // Values of opposite signs far apart give ratios far beyond 2: the score saturates.
    return rtl::RoundSaturated<Integer>((1.0L - ratio) * weight);
}

Integer GetColorSimilarity(gfx::TColor color1, gfx::TColor color2, Integer weight, Integer bonus) {
    if (color1 == gfx::clNone || color2 == gfx::clNone) {
        return color1 == color2 ? bonus + 3 * weight : 0;
    }
    const uint32_t rgb1 = gfx::ColorToRGB(color1);
    const uint32_t rgb2 = gfx::ColorToRGB(color2);
    const int channels1[3] = {gfx::GetRValue(rgb1), gfx::GetGValue(rgb1), gfx::GetBValue(rgb1)};
    const int channels2[3] = {gfx::GetRValue(rgb2), gfx::GetGValue(rgb2), gfx::GetBValue(rgb2)};
    Integer score = 0;
    bool bright1 = false;
    bool bright2 = false;
    for (int i = 0; i < 3; ++i) {
        // One channel above 64 makes the whole colour bright: (65, 0, 0) counts as bright, (64,
        // 64, 64) does not.
        bright1 = bright1 || channels1[i] > 64;
        bright2 = bright2 || channels2[i] > 64;
        // Multiplying first keeps the fraction until the division, which then truncates: a
        // difference of 50 with weight 100 costs 5000 / 255 = 19, and one of 10 with weight 20
        // costs nothing. Black against white loses the full weight in each channel and gets no
        // bonus.
        score -= std::abs(channels1[i] - channels2[i]) * weight / 255;
    }
    if (bright1 == bright2) {
        score += bonus;
    }
    return score;
}

} // namespace vizivodu
