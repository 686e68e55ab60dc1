// TReader: values, properties, collections and components from a component stream.
#include "platform/rtl/Streaming.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace rtl {

namespace {

// For damage to the layout itself: a bad signature, an unknown tag, a negative count or nesting
// too deep. A readable value of the wrong type goes to InvalidValue instead.
[[noreturn]] void InvalidFormat() {
    throw EReadError(std::string_view("Invalid stream format"));
}

// A property error that has been offered to OnError and left unhandled: the readers of the
// properties around it pass it on unchanged.
class EPropertyReadError : public EReadError {
public:
    using EReadError::EReadError;
};

bool IsIntegerType(TValueType t) {
    return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64;
}

// A component with an owner goes through Free; one without is destroyed by the local unique_ptr as
// it leaves scope.
void FreeComponent(TComponent *c) {
    if (c->GetOwner()) {
        c->Free();
    } else {
        std::unique_ptr<TComponent> doomed(c);
    }
}

// Walks up the owner chain from c. A component counts as owned by itself, and a null c gives
// false.
bool IsOwnedBy(const TComponent *c, const TComponent *owner) {
    for (; c; c = c->GetOwner()) {
        if (c == owner) {
            return true;
        }
    }
    return false;
}

} // namespace

// Holds one nesting level for as long as it lives. Lists, collections and components draw on the
// same FDepth, so a mix of them is bounded together.
class TReader::TDepthGuard {
public:
    explicit TDepthGuard(TReader &reader) : FReader(reader) {
        // The test comes before the increment because a constructor that throws gets no destructor
        // call, so the level would never be given back. With 128 levels open, the next one fails.
        if (FReader.FDepth >= kMaxStreamDepth) {
            InvalidFormat();
        }
        ++FReader.FDepth;
    }
    TDepthGuard(const TDepthGuard &) = delete;
    TDepthGuard &operator=(const TDepthGuard &) = delete;
    ~TDepthGuard() { --FReader.FDepth; }

private:
    TReader &FReader;
};

TReader::TReader(TStream &stream) : TFiler(stream) {}

TReader::~TReader() = default;

// --- bytes -----------------------------------------------------------------------------------

uint8_t TReader::ReadByte() {
    uint8_t b = 0;
    FStream.ReadBuffer(&b, 1);
    return b;
}

void TReader::ReadBytes(void *buffer, int64_t count) {
    auto *p = static_cast<uint8_t *>(buffer);
    // ReadBuffer is given at most the largest 32-bit count at a time: 5,000,000,000 bytes go as
    // 2,147,483,647 twice and then 705,032,706. A count of zero reads nothing.
    while (count > 0) {
        const auto n = int32_t(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
        FStream.ReadBuffer(p, n);
        p += n;
        count -= n;
    }
}

// The size in bytes of count units, checked against what the stream still holds before
// anything is allocated for them.
int64_t TReader::CheckedCount(int64_t count, int64_t unitSize) {
    // Counts come from ReadInt32Raw as signed numbers, so a stored count with its top bit set
    // arrives here negative.
    if (count < 0) {
        InvalidFormat();
    }
    const int64_t remaining = FStream.GetSize() - FStream.GetPosition();
    // Dividing the remainder avoids the overflow that multiplying count could cause. With 7 bytes
    // left and units of 2, a count of 3 passes (6 bytes) and 4 fails.
    if (count > remaining / unitSize) {
        throw EReadError(std::string_view("Stream read error"));
    }
    return count * unitSize;
}

int32_t TReader::ReadInt32Raw() {
    uint8_t b[4];
    ReadBytes(b, 4);
    // Built by shifts, so the result does not depend on the machine's byte order. Bytes FF FF FF
    // FF give -1.
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                   uint32_t(b[3]) << 24);
}

std::string TReader::ReadName() {
    // One length byte allows 255 bytes at most, so the string is made without CheckedCount. Length
    // 0 gives an empty name, which is what ends a set.
    std::string name(ReadByte(), '\0');
    ReadBytes(name.data(), int64_t(name.size()));
    return name;
}

std::string TReader::ReadUtf8(int64_t count) {
    std::string s(size_t(CheckedCount(count, 1)), '\0');
    ReadBytes(s.data(), int64_t(s.size()));
    return s;
}

void TReader::SkipName() {
    const int64_t n = ReadByte();
    // The length is checked against the bytes left before moving, so a name cut short is reported
    // here.
    FStream.Seek(CheckedCount(n, 1), soCurrent);
}

void TReader::InvalidValue() {
    throw EReadError(std::string_view("Invalid property value"));
}

// --- values ----------------------------------------------------------------------------------

TValueType TReader::CheckType(uint8_t tag) {
    // The tags run without gaps from 0 to vaDouble, so one comparison is enough. A new type added
    // at the end needs this bound moved and a case in SkipValue.
    if (tag > vaDouble) {
        InvalidFormat();
    }
    return TValueType(tag);
}

TValueType TReader::NextValue() {
    const uint8_t tag = ReadByte();
    // Steps back before the tag is checked, so the position is on the tag again even when
    // CheckType throws.
    FStream.Seek(-1, soCurrent);
    return CheckType(tag);
}

TValueType TReader::ReadValue() {
    return CheckType(ReadByte());
}

bool TReader::EndOfList() {
    // Also asked where a name follows, whose length byte may be any value.
    const uint8_t next = ReadByte();
    FStream.Seek(-1, soCurrent);
    // vaNull is 0, the same byte as the length of an empty name. One test therefore ends a list of
    // values, of properties or of components.
    return next == vaNull;
}

void TReader::ReadListBegin() {
    if (ReadValue() != vaList) {
        InvalidValue();
    }
}

// EndOfList only looks at the terminator; this call takes it off the stream, and both are needed
// to leave a list.
void TReader::ReadListEnd() {
    if (ReadValue() != vaNull) {
        InvalidValue();
    }
}

namespace {

int64_t SignExtend(uint64_t raw, int bytes) {
    // Moves the value's sign bit up to bit 63, then shifts back arithmetically to copy it down.
    // One byte FE is shifted by 56 and comes back as -2; for 8 bytes the shift is 0.
    const int shift = 64 - 8 * bytes;
    return int64_t(raw << shift) >> shift;
}

} // namespace

int64_t TReader::ReadInt64() {
    int bytes = 0;
    switch (ReadValue()) {
    case vaInt8:
        bytes = 1;
        break;
    case vaInt16:
        bytes = 2;
        break;
    case vaInt32:
        bytes = 4;
        break;
    case vaInt64:
        bytes = 8;
        break;
    default:
        // InvalidValue does not return, so bytes is 1, 2, 4 or 8 below.
        InvalidValue();
    }
    uint8_t b[8];
    ReadBytes(b, bytes);
    uint64_t raw = 0;
    for (int i = 0; i < bytes; ++i) {
        raw |= uint64_t(b[i]) << (8 * i);
    }
    return SignExtend(raw, bytes);
}

int32_t TReader::ReadInteger() {
    // Refusing vaInt64 by its tag means the cast below cannot lose bits; an eight-byte value is
    // refused even when its number is small. Tags that are no integers fail inside ReadInt64.
    if (NextValue() == vaInt64) {
        InvalidValue();
    }
    return int32_t(ReadInt64());
}

bool TReader::ReadBoolean() {
    switch (ReadValue()) {
    case vaTrue:
        return true;
    case vaFalse:
        return false;
    default:
        InvalidValue();
    }
}

// Expects the tag to have just been read, with the position on the byte after it. The currency and
// integer cases rely on this when they step back one byte for a reader that takes the tag itself.
long double TReader::ReadFloatValue(TValueType type) {
    uint8_t b[10];
    switch (type) {
    case vaExtended: {
        std::array<uint8_t, 10> bytes;
        ReadBytes(bytes.data(), 10);
        return BytesToExtended(bytes);
    }
    case vaDouble:
    case vaDate: {
        ReadBytes(b, 8);
        uint64_t raw = 0;
        for (int i = 0; i < 8; ++i) {
            raw |= uint64_t(b[i]) << (8 * i);
        }
        return std::bit_cast<double>(raw);
    }
    case vaSingle: {
        ReadBytes(b, 4);
        const uint32_t raw =
            uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return std::bit_cast<float>(raw);
    }
    case vaCurrency:
        FStream.Seek(-1, soCurrent);
        // A stored 12345 comes out as 1.2345.
        return static_cast<long double>(ReadCurrency()) / 10000;
    default:
        if (!IsIntegerType(type)) {
            InvalidValue();
        }
        FStream.Seek(-1, soCurrent);
        return static_cast<long double>(ReadInt64());
    }
}

long double TReader::ReadFloat() {
    return ReadFloatValue(ReadValue());
}

float TReader::ReadSingle() {
    return static_cast<float>(ReadFloat());
}

double TReader::ReadDouble() {
    return static_cast<double>(ReadFloat());
}

TDateTime TReader::ReadDate() {
    return static_cast<double>(ReadFloat());
}

int64_t TReader::ReadCurrency() {
    const TValueType type = ReadValue();
    if (type == vaCurrency) {
        uint8_t b[8];
        ReadBytes(b, 8);
        uint64_t raw = 0;
        for (int i = 0; i < 8; ++i) {
            raw |= uint64_t(b[i]) << (8 * i);
        }
        return int64_t(raw);
    }
    // Puts the tag back for ReadInt64 or ReadFloat. ReadFloat calls this method again only for
    // vaCurrency, which has already returned above, so the two cannot keep calling each other.
    FStream.Seek(-1, soCurrent);
    if (IsIntegerType(type)) {
        int64_t scaled = 0;
        // Integers are scaled without going through floating point, so they stay exact: 5 becomes
        // 50000. Anything above 922,337,203,685,477 overflows and is refused.
        if (__builtin_mul_overflow(ReadInt64(), int64_t(10000), &scaled)) {
            InvalidValue();
        }
        return scaled;
    }
    // A float of 1.5 becomes 15000. TryRound gives no value when the result cannot be held, and
    // that turns into a property error.
    const std::optional<int64_t> scaled = TryRound(ReadFloat() * 10000);
    if (!scaled) {
        InvalidValue();
    }
    return *scaled;
}

UnicodeString TReader::ReadString() {
    switch (ReadValue()) {
    case vaString:
        return AnsiToUnicode(ReadName());
    case vaLString:
        return AnsiToUnicode(ReadUtf8(ReadInt32Raw()));
    case vaUTF8String:
        return Utf8ToUtf16(ReadUtf8(ReadInt32Raw()));
    case vaWString: {
        // The stored count is in UTF-16 units and CheckedCount returns bytes: 3 units give 6 bytes
        // to read and a string of 3.
        const int64_t bytes = CheckedCount(ReadInt32Raw(), 2);
        std::string raw(size_t(bytes), '\0');
        ReadBytes(raw.data(), bytes);
        UnicodeString s(size_t(bytes / 2), u'\0');
        for (size_t i = 0; i < s.size(); ++i) {
            // Low byte first. The casts to uint8_t matter where char is signed: a low byte of E9
            // would otherwise extend its sign over the high byte.
            s[i] = char16_t(uint8_t(raw[2 * i]) | uint8_t(raw[2 * i + 1]) << 8);
        }
        return s;
    }
    default:
        InvalidValue();
    }
}

namespace {

// An empty result means the type does not stand for an identifier; ReadIdent turns that into an
// error.
std::string IdentOf(TValueType type) {
    switch (type) {
    case vaFalse:
        return "False";
    case vaTrue:
        return "True";
    case vaNil:
        return "nil";
    case vaNull:
        return "Null";
    default:
        return {};
    }
}

} // namespace

// Since the constant tags also yield names, an enumeration with members such as "False" and "True"
// can be read from vaFalse and vaTrue through ReadOrdinalProp.
UnicodeString TReader::ReadIdent() {
    const TValueType type = ReadValue();
    if (type == vaIdent) {
        return Utf8ToUtf16(ReadName());
    }
    const std::string ident = IdentOf(type);
    if (ident.empty()) {
        InvalidValue();
    }
    return Utf8ToUtf16(ident);
}

UnicodeString TReader::ReadStr() {
    return Utf8ToUtf16(ReadName());
}

TBytes TReader::ReadBinary() {
    if (ReadValue() != vaBinary) {
        InvalidValue();
    }
    TBytes bytes(size_t(CheckedCount(ReadInt32Raw(), 1)));
    ReadBytes(bytes.data(), int64_t(bytes.size()));
    return bytes;
}

uint64_t TReader::ReadSet(const std::vector<std::string> &names) {
    if (ReadValue() != vaSet) {
        InvalidValue();
    }
    uint64_t bits = 0;
    // With names a, b, c, a stored "c", "a" gives 4 | 1 = 5. Order does not matter and a repeated
    // member sets the same bit again.
    for (std::string name = ReadName(); !name.empty(); name = ReadName()) {
        const auto it = std::find_if(names.begin(), names.end(),
                                     [&](const std::string &n) { return SameName(n, name); });
        const auto ordinal = it - names.begin();
        // Members from index 64 on have no bit in the result, and shifting by 64 or more is
        // undefined in C++.
        if (it == names.end() || ordinal >= 64) {
            InvalidValue();
        }
        bits |= uint64_t(1) << ordinal;
    }
    return bits;
}

// Each case has to end exactly one byte past the value, because HandlePropertyError and
// SkipCollection go on reading from there. Nothing is created and no object is touched.
void TReader::SkipValue() {
    switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
        break;
    case vaList: {
        // Lists call back into SkipValue, so the guard is what bounds the recursion on nested
        // input.
        TDepthGuard guard(*this);
        while (!EndOfList()) {
            SkipValue();
        }
        ReadValue();
        break;
    }
    case vaInt8:
        FStream.Seek(CheckedCount(1, 1), soCurrent);
        break;
    case vaInt16:
        FStream.Seek(CheckedCount(2, 1), soCurrent);
        break;
    case vaInt32:
    case vaSingle:
        FStream.Seek(CheckedCount(4, 1), soCurrent);
        break;
    case vaExtended:
        FStream.Seek(CheckedCount(10, 1), soCurrent);
        break;
    case vaInt64:
    case vaDouble:
    case vaDate:
    case vaCurrency:
        FStream.Seek(CheckedCount(8, 1), soCurrent);
        break;
    case vaString:
    case vaIdent:
        SkipName();
        break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
        FStream.Seek(CheckedCount(ReadInt32Raw(), 1), soCurrent);
        break;
    case vaWString:
        FStream.Seek(CheckedCount(ReadInt32Raw(), 2), soCurrent);
        break;
    case vaSet:
        // The byte is either the empty name that ends the set or the length of a member name; in
        // the second case it is put back for SkipName.
        while (ReadByte() != 0) {
            FStream.Seek(-1, soCurrent);
            SkipName();
        }
        break;
    case vaCollection:
        SkipCollection();
        break;
    }
}

void TReader::SkipProperty() {
    SkipName();
    SkipValue();
}

// Follows the same layout as ReadItems without making items, so a change to the stored form of a
// collection has to be made in both.
void TReader::SkipCollection() {
    TDepthGuard guard(*this);
    while (!EndOfList()) {
        // Only the three smaller integer types are taken as an item's order. A vaInt64 here is
        // left in place and fails in ReadListBegin.
        const TValueType next = NextValue();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
            SkipValue();
        }
        ReadListBegin();
        while (!EndOfList()) {
            SkipProperty();
        }
        ReadListEnd();
    }
    ReadListEnd();
}

// --- properties ------------------------------------------------------------------------------

void TReader::ReadSignature() {
    static constexpr uint8_t kSignature[4] = {'T', 'P', 'F', '0'};
    uint8_t b[4] = {};
    // Read reports how many bytes it got, so a stream shorter than four bytes counts as a bad
    // signature and not as a read error.
    if (FStream.Read(b, 4) != 4 || !std::equal(b, b + 4, kSignature)) {
        InvalidFormat();
    }
}

void TReader::ReadPrefix(TFilerFlags &flags, int32_t &childPos) {
    flags = {};
    childPos = 0;
    const uint8_t next = ReadByte();
    // A first byte below F0 is already the length of the class name and is put back. A class name
    // therefore has to be shorter than 240 bytes to be told from a prefix.
    if ((next & 0xF0) != 0xF0) {
        FStream.Seek(-1, soCurrent);
        return;
    }
    flags = TFilerFlags::FromBits(next & 0x0F);
    if (flags.Contains(ffChildPos)) {
        // The position must be taken off the stream even by callers that ignore it, because the
        // class name follows it.
        childPos = ReadInteger();
    }
}

void TReader::ReadProperty(TPersistent &instance) {
    const std::string path = ReadName();
    // Taken after the name, so that a handled error can return to the value's tag however far the
    // failed read got.
    const int64_t valueStart = FStream.GetPosition();
    try {
        ReadPropertyValue(instance, path);
    } catch (const EPropertyReadError &) {
        throw;
    } catch (const Exception &e) {
        // Catches whatever derives from Exception, so an error thrown by a property setter or a
        // readData callback is offered to OnError just like a bad value.
        HandlePropertyError(path, valueStart, e.Message());
    }
}

void TReader::HandlePropertyError(const std::string &path, int64_t valueStart,
                                  const UnicodeString &message) {
    // A search for a defined property may have been cut off by the exception; a name left over
    // could match in a later DefineProperties call.
    FPropName.clear();
    bool handled = false;
    if (OnError) {
        OnError(*this, message, handled);
    }
    if (!handled) {
        const UnicodeString component = FCurrent ? FCurrent->GetName() : UnicodeString();
        // For a component Form1 and the path Font.Size the text is "Error reading Form1.Font.Size:
        // Invalid property value". FCurrent is the component being read, even if the property
        // belongs to a collection item inside it; without a name the dot goes too.
        throw EPropertyReadError(u"Error reading " + component + (component.empty() ? u"" : u".") +
                                 Utf8ToUtf16(path) + u": " + message);
    }
    // The value is skipped from its start, whatever part of it was read.
    FStream.SetPosition(valueStart);
    // An error while skipping leaves ReadProperty directly, without a second call of OnError for
    // this property.
    SkipValue();
}

// A path "A.B.C" walks the objects held by A and B; C is a published property of the last one,
// or one it defines.
void TReader::ReadPropertyValue(TPersistent &instance, const std::string &path) {
    TPersistent *target = &instance;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        // For "Font.Size" the first pass takes "Font" and moves start to 5; the second finds no
        // dot and takes "Size", as a count of npos means the rest of the string.
        const std::string name = path.substr(start, dot == std::string::npos ? dot : dot - start);
        const TPropInfo *prop = target->ClassInfo().FindProperty(name);
        if (dot == std::string::npos) {
            if (prop) {
                ReadPropValue(*target, *prop);
                return;
            }
            // FPropName is the request to the DefineProperty methods, which clear it when they
            // find a match. If it is still set after DefineProperties, the object knows no such
            // property. Published properties are tried first, so they hide a defined one of the
            // same name.
            FPropName = name;
            target->DefineProperties(*this);
            if (!FPropName.empty()) {
                FPropName.clear();
                throw EReadError("Property " + name + " does not exist");
            }
            return;
        }
        if (!prop) {
            throw EReadError("Property " + name + " does not exist");
        }
        // Only an object the target owns may be entered. A reference points to a component that is
        // stored elsewhere, and a reference in this stream is not set until the end of the read.
        target = prop->Kind == tkClass && prop->ObjectRole == orOwned ? prop->GetObject(*target)
                                                                      : nullptr;
        if (!target) {
            throw EReadError(std::string_view("Invalid property path"));
        }
        start = dot + 1;
    }
}

void TReader::ReadPropValue(TPersistent &instance, const TPropInfo &prop) {
    switch (prop.Kind) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkSet:
        ReadOrdinalProp(instance, prop);
        break;
    case tkFloat:
        ReadFloatProp(instance, prop);
        break;
    case tkString:
        prop.SetStr(instance, ReadString());
        break;
    case tkClass:
        ReadObjectProp(instance, prop);
        break;
    }
}

void TReader::ReadOrdinalProp(TPersistent &instance, const TPropInfo &prop) {
    int64_t value = 0;
    if (prop.Kind == tkSet) {
        // ReadSet has already limited the bits to the property's named members.
        value = int64_t(ReadSet(prop.Names));
    } else if (prop.Kind == tkEnumeration) {
        const std::string ident = Utf16ToUtf8(ReadIdent());
        const auto it = std::find_if(prop.Names.begin(), prop.Names.end(),
                                     [&](const std::string &n) { return SameName(n, ident); });
        if (it == prop.Names.end()) {
            InvalidValue();
        }
        // The ordinal is the index in Names, so the order of that list must match the enumeration.
        value = it - prop.Names.begin();
    } else if (!prop.Idents.empty() && NextValue() == vaIdent) {
        // Takes off the tag that was only looked at, because ReadName expects the length byte
        // next. A property with Idents still accepts a plain number in the branch below.
        ReadValue();
        int32_t named = 0;
        if (!IdentToInt(ReadName(), named, prop.Idents)) {
            InvalidValue();
        }
        value = named;
    } else {
        value = prop.Kind == tkInteger ? ReadInteger() : ReadInt64();
    }
    // Checked before the setter sees the value. Sets are left out: with member 63 present their
    // bits are negative as an int64_t, so a range means nothing for them.
    if (prop.Kind != tkSet && (value < prop.MinValue || value > prop.MaxValue)) {
        InvalidValue();
    }
    prop.SetOrd(instance, value);
}

void TReader::ReadFloatProp(TPersistent &instance, const TPropInfo &prop) {
    switch (prop.FloatType) {
    case ftSingle:
        // Each case converts to the property's own precision before the setter is called,
        // whichever numeric type was stored.
        prop.SetFloat(instance, ReadSingle());
        break;
    case ftDouble:
        prop.SetFloat(instance, ReadDouble());
        break;
    case ftExtended:
        prop.SetFloat(instance, ReadFloat());
        break;
    case ftCurrency:
        // Going through ReadCurrency rounds a stored float to four decimals: 1.23456 becomes 12346
        // and is set as 1.2346.
        prop.SetFloat(instance, static_cast<long double>(ReadCurrency()) / 10000);
        break;
    case ftDateTime:
        prop.SetFloat(instance, ReadDate());
        break;
    }
}

void TReader::ReadObjectProp(TPersistent &instance, const TPropInfo &prop) {
    const TValueType next = NextValue();
    if (next == vaNil) {
        ReadValue();
        // A nil clears a reference. For an owned object it is only taken off the stream, and the
        // object stays as it is.
        if (prop.ObjectRole == orReference) {
            prop.SetReference(instance, nullptr);
        }
        return;
    }
    if (prop.ObjectRole == orReference) {
        if (next != vaIdent) {
            InvalidValue();
        }
        ReadValue();
        // The component named may come later in the stream, so the reference is only noted and
        // ResolveFixups sets it. The list of open collections is copied along so that DropFixupsIn
        // can find the entry if one of them is cleared first.
        FFixups.push_back({&instance, &prop, ReadName(), FCollections});
        return;
    }
    // The only owned object stored as a single value is a collection; other tags leave this null
    // and are refused below.
    TPersistent *object = next == vaCollection ? prop.GetObject(instance) : nullptr;
    auto *collection = dynamic_cast<TCollection *>(object);
    auto *items = collection ? nullptr : dynamic_cast<TStreamedItems *>(object);
    // A collection being read cannot be read again from inside one of its items.
    if ((!collection && !items) ||
        std::find(FCollections.begin(), FCollections.end(), dynamic_cast<const void *>(object)) !=
            FCollections.end()) {
        InvalidValue();
    }
    // Takes off the vaCollection tag, which ReadCollection expects to be gone.
    ReadValue();
    if (collection) {
        ReadCollection(*collection);
    } else {
        ReadCollection(*items);
    }
}

void TReader::DefineProperty(std::string_view name, const TReaderProc &readData,
                             const TWriterProc &writeData) {
    (void)writeData;
    if (readData && !FPropName.empty() && SameName(name, FPropName)) {
        // Cleared before the callback, both to report the property as found and because readData
        // may read properties of its own, which use FPropName again.
        FPropName.clear();
        readData(*this);
    }
}

void TReader::DefineBinaryProperty(std::string_view name, const TStreamProc &readData,
                                   const TStreamProc &writeData) {
    (void)writeData;
    if (!readData || FPropName.empty() || !SameName(name, FPropName)) {
        return;
    }
    FPropName.clear();
    if (ReadValue() != vaBinary) {
        InvalidValue();
    }
    // The bytes are copied to a stream of their own, so the reader already stands past the value,
    // however much of it readData uses.
    const int64_t count = CheckedCount(ReadInt32Raw(), 1);
    TMemoryStream bytes;
    bytes.SetSize(count);
    ReadBytes(bytes.GetMemory(), count);
    bytes.SetPosition(0);
    readData(bytes);
}

// --- collections and components --------------------------------------------------------------

void TReader::ReadCollection(TCollection &collection) {
    TCollectionStreamedItems items(collection);
    // The cast gives the address of the complete object, so a collection compares equal whichever
    // of its base classes it was reached through.
    ReadItems(items, dynamic_cast<const void *>(&collection));
}

void TReader::ReadCollection(TStreamedItems &collection) {
    ReadItems(collection, dynamic_cast<const void *>(&collection));
}

// collection is the whole object whose items these are (the one a property holds), by which
// nested reads and references know it.
void TReader::ReadItems(TStreamedItems &items, const void *collection) {
    // Comes before the update begins, so nesting that is too deep leaves no update open.
    TDepthGuard guard(*this);
    items.BeginStreamedUpdate();
    FCollections.push_back(collection);
    const rtl::TScopeFinally scope([&] {
        FCollections.pop_back();
        items.EndStreamedUpdate();
    });
    if (!EndOfList()) {
        DropFixupsIn(collection);
        items.ClearStreamedItems();
    }
    while (!EndOfList()) {
        const TValueType next = NextValue();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
            ReadInteger(); // the item's stored order, which reading does not need
        }
        // The item joins the collection before its properties are read; if one of them fails, it
        // stays there with what was read so far.
        TPersistent &item = items.AddStreamedItem();
        ReadListBegin();
        while (!EndOfList()) {
            ReadProperty(item);
        }
        ReadListEnd();
    }
    ReadListEnd();
}

// References inside the items of a collection about to be cleared would outlive them.
void TReader::DropFixupsIn(const void *collection) {
    // Looks through the whole chain of enclosing collections, so references in collections nested
    // inside the cleared one go as well.
    std::erase_if(FFixups, [&](const TFixup &f) {
        return std::find(f.Collections.begin(), f.Collections.end(), collection) !=
               f.Collections.end();
    });
}

// Runs body as one read. A callback may call ReadComponent during a read; that inner call adds to
// the same lists, and the outermost one alone resolves references and runs Loaded, when every
// component is there.
template <class Body> auto TReader::ReadTopLevel(Body body) {
    const bool outermost = FTopLevel == 0;
    if (outermost) {
        FLoaded.clear();
        FFixups.clear();
    }
    ++FTopLevel;
    const rtl::TScopeExit level([this]() noexcept { --FTopLevel; });
    if (!outermost) {
        return body();
    }
    try {
        auto result = body();
        // References are set before Loaded runs, so a component can use them there.
        ResolveFixups();
        FinishLoading();
        return result;
    } catch (...) {
        FFixups.clear();
        // After a failure the components still listed lose their loading flags without Loaded
        // being called.
        AbandonLoading();
        throw;
    }
}

void TReader::ReadRootComponent(TComponent &root) {
    ReadTopLevel([&] {
        // Set before any property is read: inherited components are looked up in the root, and it
        // owns children whose container names no other owner.
        FRoot = &root;
        ReadSignature();
        TFilerFlags flags;
        int32_t childPos = 0;
        ReadPrefix(flags, childPos);
        ReadName(); // the class is the root's own
        root.SetName(Utf8ToUtf16(ReadName()));
        root.FComponentState.Include(csLoading);
        FLoaded.push_back(&root);
        ReadData(root);
        // ReadTopLevel keeps the body's result in a variable, so the body has to return something.
        return 0;
    });
}

std::unique_ptr<TComponent> TReader::ReadRootComponent() {
    // Lives outside the read so that a failed root is destroyed only after AbandonLoading has
    // reset its flags through FLoaded.
    std::unique_ptr<TComponent> root;
    try {
        ReadTopLevel([&] {
            ReadSignature();
            TFilerFlags flags;
            int32_t childPos = 0;
            ReadPrefix(flags, childPos);
            const std::string className = ReadName();
            const TClassInfo &info = FindClass(className);
            // A registered class may lack a component factory; for a component stream that is the
            // same as not being found.
            if (!info.CreateComponent) {
                throw EClassNotFound("Class " + className + " not found");
            }
            root.reset(info.CreateComponent(nullptr));
            FRoot = root.get();
            root->SetName(Utf8ToUtf16(ReadName()));
            root->FComponentState.Include(csLoading);
            FLoaded.push_back(root.get());
            ReadData(*root);
            return 0;
        });
    } catch (...) {
        // The new root is freed as the exception leaves, so FRoot must not go on pointing to it.
        FRoot = nullptr;
        throw;
    }
    return root;
}

TComponent *TReader::ReadComponent(TComponent *component) {
    std::unique_ptr<TComponent> unowned; // a new component without owner, until all is read
    TComponent *result = ReadTopLevel([&] {
        TComponent *c = ReadComponentBody(component);
        // Reading can succeed and a setter or Loaded still fail afterwards; until then unowned
        // frees a new component that nobody owns. A nested read or a component passed in is not
        // taken over.
        if (!component && !c->GetOwner() && FTopLevel == 1) {
            unowned.reset(c);
        }
        return c;
    });
    (void)unowned.release(); // the caller's now
    return result;
}

TComponent *TReader::ReadComponentBody(TComponent *component) {
    TDepthGuard guard(*this);
    TFilerFlags flags;
    int32_t childPos = 0;
    ReadPrefix(flags, childPos);
    const std::string className = ReadName();
    const UnicodeString name = Utf8ToUtf16(ReadName());
    // Entries in FLoaded from this index on were added while reading this component.
    const size_t loadedMark = FLoaded.size();
    const size_t fixupMark = FFixups.size();
    TComponent *result = component ? component : CreateComponent(className, name, flags);
    // An inherited component existed before this read, and one passed in belongs to the caller, so
    // neither is freed on failure.
    const bool created = !component && !flags.Contains(ffInherited);
    try {
        result->FComponentState.Include(csLoading);
        FLoaded.push_back(result);
        ReadData(*result);
    } catch (...) {
        if (created) {
            // What is freed with it leaves the lists; references read meanwhile are dropped.
            std::erase_if(FLoaded, [&, i = size_t(0)](TComponent *c) mutable {
                return i++ >= loadedMark && IsOwnedBy(c, result);
            });
            FFixups.erase(FFixups.begin() + ptrdiff_t(fixupMark), FFixups.end());
            // Freed last: the filter above follows owner pointers that die with it, and
            // AbandonLoading later writes to every pointer left in FLoaded.
            FreeComponent(result);
        }
        throw;
    }
    return result;
}

TComponent *TReader::CreateComponent(const std::string &className, const UnicodeString &name,
                                     TFilerFlags flags) {
    // An inherited component is looked up by name and updated in place, not created; the stored
    // class name plays no part.
    if (flags.Contains(ffInherited)) {
        TComponent *scope = FOwner ? FOwner : FRoot;
        TComponent *existing = scope ? scope->FindComponent(name) : nullptr;
        if (!existing) {
            throw EReadError(u"Ancestor for '" + name + u"' not found");
        }
        return existing;
    }
    const TClassInfo &info = FindClass(className);
    if (!info.CreateComponent) {
        throw EClassNotFound("Class " + className + " not found");
    }
    TComponent *c = info.CreateComponent(FOwner);
    try {
        c->SetName(name);
        c->SetParentComponent(FParent);
    } catch (...) {
        // The component is not in FLoaded yet, so freeing it is all the cleanup there is.
        FreeComponent(c);
        throw;
    }
    return c;
}

void TReader::ReadData(TComponent &component) {
    // Restores the three fields on return and on exceptions, so the next sibling is read with the
    // same owner and parent as this one.
    const rtl::TScopeExit saved(
        [this, current = FCurrent, owner = FOwner, parent = FParent]() noexcept {
            FCurrent = current;
            FOwner = owner;
            FParent = parent;
        });
    component.FComponentState.Include(csReading);
    FCurrent = &component;
    while (!EndOfList()) {
        ReadProperty(component);
    }
    ReadListEnd();
    TComponent *childOwner = component.GetChildOwner();
    // Falls back from the container's choice to the root, and to the component itself when it is
    // read without a root.
    FOwner = childOwner ? childOwner : FRoot ? FRoot : &component;
    FParent = component.GetChildParent();
    while (!EndOfList()) {
        // The result can be dropped because FOwner is set by now and a new child belongs to it.
        ReadComponentBody(nullptr);
    }
    ReadListEnd();
    // csLoading stays set until the end of the whole read. If an exception skips this line,
    // AbandonLoading removes both flags.
    component.FComponentState.Exclude(csReading);
}

// --- references and the end of loading -------------------------------------------------------

TComponent *TReader::FindReference(const std::string &name) const {
    // Without a root there is nowhere to look, so references read by a lone ReadComponent keep
    // their old values.
    if (!FRoot) {
        return nullptr;
    }
    if (SameName(name, "Owner")) {
        return FRoot;
    }
    const size_t dot = name.find('.');
    if (dot == std::string::npos) {
        return FRoot->FindComponent(Utf8ToUtf16(name));
    }
    const std::string first = name.substr(0, dot);
    // With a root Form1, "Form1.Edit1" finds Edit1 in the root, while "Frame1.Edit1" first finds
    // Frame1 there and then Edit1 inside it. Only the first dot is split; the rest is looked up as
    // one name.
    TComponent *scope = SameName(first, Utf16ToUtf8(FRoot->GetName()))
                            ? FRoot
                            : FRoot->FindComponent(Utf8ToUtf16(first));
    return scope ? scope->FindComponent(Utf8ToUtf16(name.substr(dot + 1))) : nullptr;
}

// Names that do not resolve leave the reference as it was, as a reference to a component of
// another stream would.
void TReader::ResolveFixups() {
    std::vector<TFixup> fixups;
    // The entries are moved out first, so a setter that starts another read cannot change the list
    // being walked.
    fixups.swap(FFixups);
    for (const TFixup &f : fixups) {
        if (TComponent *c = FindReference(f.Name)) {
            f.Prop->SetReference(*f.Instance, c);
        }
    }
}

// Loaded runs for every component read, in reading order; if one fails, the others still
// leave the loading state.
void TReader::FinishLoading() {
    std::vector<TComponent *> loaded;
    loaded.swap(FLoaded);
    for (size_t i = 0; i < loaded.size(); ++i) {
        try {
            loaded[i]->FComponentState.Exclude(csReading);
            loaded[i]->Loaded();
        } catch (...) {
            // The failing component is left out: with three loaded and i = 1, only the third is
            // handed to AbandonLoading. The list is empty afterwards, so the second call from
            // ReadTopLevel finds nothing to do.
            FLoaded.assign(loaded.begin() + ptrdiff_t(i) + 1, loaded.end());
            AbandonLoading();
            throw;
        }
    }
}

void TReader::AbandonLoading() {
    for (TComponent *c : FLoaded) {
        // Only the two loading flags are removed; the rest of the state is kept. The list holds
        // plain pointers, so every entry must still be alive.
        c->FComponentState = c->FComponentState - TComponentState{csReading, csLoading};
    }
    FLoaded.clear();
}

} // namespace rtl
