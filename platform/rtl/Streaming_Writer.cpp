// TWriter: values, properties, collections and components into a component stream.
#include "platform/rtl/Streaming.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace rtl {

namespace {

// Writes a component tree as a binary stream of tagged values. WriteRootComponent puts down the
// signature and calls WriteComponent, which writes class name, component name, properties and then
// the children by calling itself again. Properties pass from WriteProperties through WriteProperty
// to a writer for their kind, which leaves out empty or default values and otherwise writes the
// name before the value. Most values are a type byte from WriteValue followed by their data. Three
// fields are shared along the way: FPropPath prefixes nested property names, FDepth limits
// recursion, and FLookupRoot is the component that references are named against.
bool HasUnpairedSurrogate(const UnicodeString &s) {
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        // A high surrogate followed by a low one is stepped over as a pair, so D83D DE00 passes.
        // DE00 alone, or D83D as the last unit, falls to the next branch and returns true.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

} // namespace

// Counts one level of nesting for as long as it lives. The limit is tested before the increment,
// and a constructor that throws runs no destructor, so FDepth stays balanced on that path too.
class TWriter::TDepthGuard {
public:
    explicit TDepthGuard(TWriter &writer) : FWriter(writer) {
        if (FWriter.FDepth >= kMaxStreamDepth) {
            throw EWriteError(std::string_view("Objects nested too deeply to be written"));
        }
        ++FWriter.FDepth;
    }
    TDepthGuard(const TDepthGuard &) = delete;
    TDepthGuard &operator=(const TDepthGuard &) = delete;
    ~TDepthGuard() { --FWriter.FDepth; }

private:
    TWriter &FWriter;
};

// --- values ----------------------------------------------------------------------------------

void TWriter::WriteBytes(const void *data, int64_t count) {
    // FStream.WriteBuffer takes a 32-bit count, so longer data goes out in pieces of at most
    // INT32_MAX bytes. A count of zero or less writes nothing.
    const auto *p = static_cast<const uint8_t *>(data);
    while (count > 0) {
        const auto n = int32_t(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
        FStream.WriteBuffer(p, n);
        p += n;
        count -= n;
    }
}

// Writes the bare four bytes, lowest first and without a type byte; callers use it for the lengths
// that follow a tag. The shifts make the order independent of the machine.
void TWriter::WriteInt32Raw(int32_t value) {
    const auto u = uint32_t(value);
    const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    WriteBytes(b, 4);
}

void TWriter::WriteValue(TValueType type) {
    const auto b = uint8_t(type);
    WriteBytes(&b, 1);
}

void TWriter::WriteSignature() {
    WriteBytes("TPF0", 4);
}

// Picks the narrowest signed form that holds the value, then writes that many low bytes, lowest
// first. 200 exceeds the Int8 maximum of 127, so it becomes vaInt16 followed by C8 00; -1 becomes
// vaInt8 followed by FF.
void TWriter::WriteInteger(int64_t value) {
    int bytes = 8;
    if (value >= INT8_MIN && value <= INT8_MAX) {
        WriteValue(vaInt8);
        bytes = 1;
    } else if (value >= INT16_MIN && value <= INT16_MAX) {
        WriteValue(vaInt16);
        bytes = 2;
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        WriteValue(vaInt32);
        bytes = 4;
    } else {
        WriteValue(vaInt64);
    }
    uint8_t b[8];
    for (int i = 0; i < bytes; ++i) {
        b[i] = uint8_t(uint64_t(value) >> (8 * i));
    }
    WriteBytes(b, bytes);
}

namespace {

void LittleEndian64(uint64_t raw, uint8_t *b) {
    for (int i = 0; i < 8; ++i) {
        b[i] = uint8_t(raw >> (8 * i));
    }
}

} // namespace

void TWriter::WriteFloat(long double value) {
    WriteValue(vaExtended);
    const std::array<uint8_t, 10> bytes = ExtendedToBytes(value);
    WriteBytes(bytes.data(), 10);
}

void TWriter::WriteSingle(float value) {
    WriteValue(vaSingle);
    const auto raw = std::bit_cast<uint32_t>(value);
    const uint8_t b[4] = {uint8_t(raw), uint8_t(raw >> 8), uint8_t(raw >> 16), uint8_t(raw >> 24)};
    WriteBytes(b, 4);
}

void TWriter::WriteDouble(double value) {
    WriteValue(vaDouble);
    uint8_t b[8];
    LittleEndian64(std::bit_cast<uint64_t>(value), b);
    WriteBytes(b, 8);
}

void TWriter::WriteDate(TDateTime value) {
    WriteValue(vaDate);
    uint8_t b[8];
    LittleEndian64(std::bit_cast<uint64_t>(value), b);
    WriteBytes(b, 8);
}

// The value is already scaled by 10000 and is stored as a plain 64-bit integer, so 1.5 arrives
// here as 15000.
void TWriter::WriteCurrency(int64_t tenThousandths) {
    WriteValue(vaCurrency);
    uint8_t b[8];
    LittleEndian64(uint64_t(tenThousandths), b);
    WriteBytes(b, 8);
}

void TWriter::WriteString(const UnicodeString &value) {
    const std::string utf8 = Utf16ToUtf8(value);
    // UTF-8 is chosen only when it is strictly shorter than two bytes per UTF-16 unit. Six
    // Cyrillic letters take 12 bytes either way and go out as vaWString; "abc" takes 3 against 6
    // and goes out as vaString. The empty string (0 against 0) also takes the wide form. Text with
    // an unpaired surrogate has no valid UTF-8 form, so it keeps its raw units.
    if (utf8.size() < 2 * value.size() && !HasUnpairedSurrogate(value)) {
        const bool ascii =
            std::all_of(utf8.begin(), utf8.end(), [](char c) { return uint8_t(c) < 0x80; });
        if (!ascii) {
            WriteValue(vaUTF8String);
            WriteInt32Raw(int32_t(utf8.size()));
        } else if (utf8.size() <= 255) {
            WriteValue(vaString);
            const auto length = uint8_t(utf8.size());
            WriteBytes(&length, 1);
        } else {
            WriteValue(vaLString);
            WriteInt32Raw(int32_t(utf8.size()));
        }
        WriteBytes(utf8.data(), int64_t(utf8.size()));
        return;
    }
    if (value.size() > size_t(std::numeric_limits<int32_t>::max())) {
        throw EWriteError(std::string_view("Stream write error"));
    }
    WriteValue(vaWString);
    // The length counts UTF-16 units, not bytes, unlike the UTF-8 forms above; twice as many bytes
    // follow.
    WriteInt32Raw(int32_t(value.size()));
    std::string bytes(2 * value.size(), '\0');
    for (size_t i = 0; i < value.size(); ++i) {
        bytes[2 * i] = char(value[i] & 0xFF);
        bytes[2 * i + 1] = char(value[i] >> 8);
    }
    WriteBytes(bytes.data(), int64_t(bytes.size()));
}

// Writes a length byte and the name, with no type byte. The length must fit in that byte, so a
// longer name throws before anything is written. An empty name comes out as a single zero byte,
// which WriteSet uses as its terminator.
void TWriter::WriteStr(std::string_view name) {
    if (name.size() > 255) {
        throw EWriteError("Name too long for a component stream: " + std::string(name));
    }
    const auto length = uint8_t(name.size());
    WriteBytes(&length, 1);
    WriteBytes(name.data(), int64_t(name.size()));
}

// Four identifiers have type bytes of their own and are written as that byte alone; others are
// written as vaIdent and the text.
void TWriter::WriteIdent(std::string_view ident) {
    if (SameName(ident, "False")) {
        WriteValue(vaFalse);
    } else if (SameName(ident, "True")) {
        WriteValue(vaTrue);
    } else if (SameName(ident, "Null")) {
        WriteValue(vaNull);
    } else if (SameName(ident, "nil")) {
        WriteValue(vaNil);
    } else {
        WriteValue(vaIdent);
        WriteStr(ident);
    }
}

void TWriter::WriteBinary(const void *data, int64_t count) {
    // The length field is a signed 32-bit number, so the size is checked before the tag goes out.
    if (count < 0 || count > std::numeric_limits<int32_t>::max()) {
        throw EWriteError(std::string_view("Stream write error"));
    }
    WriteValue(vaBinary);
    WriteInt32Raw(int32_t(count));
    WriteBytes(data, count);
}

void TWriter::WriteSet(uint64_t bits, const std::vector<std::string> &names) {
    WriteValue(vaSet);
    // Bit i stands for names[i]. Bits without a name are dropped, and the limit of 64 keeps the
    // shift within the width of the type. With three names, bits = 5 writes names[0] and names[2],
    // then the empty name that ends the set.
    for (size_t i = 0; i < names.size() && i < 64; ++i) {
        if (bits & (uint64_t(1) << i)) {
            WriteStr(names[i]);
        }
    }
    WriteStr("");
}

// --- properties ------------------------------------------------------------------------------

void TWriter::WritePropName(std::string_view name) {
    // FPropPath is empty or ends in a dot, so inside a property Font the name Size becomes
    // "Font.Size". The 255-byte limit of WriteStr applies to the whole path.
    WriteStr(FPropPath + std::string(name));
}

void TWriter::WriteProperties(TPersistent &instance) {
    for (const TPropInfo *prop : instance.ClassInfo().AllProperties()) {
        // A property without a Stored function is always offered for writing; the writer for its
        // kind may still leave it out.
        if (!prop->Stored || prop->Stored(instance)) {
            WriteProperty(instance, *prop);
        }
    }
    // Properties that the object defines itself follow the declared ones and come back through
    // DefineProperty and DefineBinaryProperty.
    instance.DefineProperties(*this);
}

void TWriter::WriteProperty(TPersistent &instance, const TPropInfo &prop) {
    switch (prop.Kind) {
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkSet:
        WriteOrdinalProp(instance, prop);
        break;
    case tkFloat:
        WriteFloatProp(instance, prop);
        break;
    case tkString: {
        const UnicodeString value = prop.GetStr(instance);
        if (!value.empty()) {
            WritePropName(prop.Name);
            WriteString(value);
        }
        break;
    }
    case tkClass:
        WriteObjectProp(instance, prop);
        break;
    }
}

void TWriter::WriteOrdinalProp(TPersistent &instance, const TPropInfo &prop) {
    const int64_t value = prop.GetOrd(instance);
    // Only a declared default suppresses the value. Without one, even 0 is written.
    if (prop.Default && value == *prop.Default) {
        return;
    }
    std::string ident;
    // The range is checked before the name is written and before the value indexes Names below.
    if (prop.Kind == tkEnumeration && (value < 0 || value >= int64_t(prop.Names.size()))) {
        throw EWriteError("Invalid property value: " + prop.Name);
    }
    WritePropName(prop.Name);
    if (prop.Kind == tkSet) {
        WriteSet(uint64_t(value), prop.Names);
    } else if (prop.Kind == tkEnumeration) {
        // A symbolic name is preferred to a number. IntToIdent is tried for tkInteger only, so a
        // tkInt64 value is always written as a number.
        WriteIdent(prop.Names[size_t(value)]);
    } else if (prop.Kind == tkInteger && IntToIdent(int32_t(value), ident, prop.Idents)) {
        WriteIdent(ident);
    } else {
        WriteInteger(value);
    }
}

void TWriter::WriteFloatProp(TPersistent &instance, const TPropInfo &prop) {
    const long double value = prop.GetFloat(instance);
    // Zero is left out, negative zero included, since it compares equal to 0. NaN compares unequal
    // and is written.
    if (value == 0) {
        return;
    }
    WritePropName(prop.Name);
    switch (prop.FloatType) {
    case ftSingle:
        WriteSingle(static_cast<float>(value));
        break;
    case ftDouble:
        WriteDouble(static_cast<double>(value));
        break;
    case ftExtended:
        WriteFloat(value);
        break;
    case ftCurrency: {
        // Currency is kept in ten-thousandths: 12.5 becomes 125000. TryRound yields no value when
        // it cannot deliver the integer, and the write is then abandoned with an error.
        const std::optional<int64_t> scaled = TryRound(value * 10000);
        if (!scaled) {
            throw EWriteError("Invalid property value: " + prop.Name);
        }
        WriteCurrency(*scaled);
        break;
    }
    case ftDateTime:
        WriteDate(static_cast<double>(value));
        break;
    }
}

void TWriter::WriteObjectProp(TPersistent &instance, const TPropInfo &prop) {
    TPersistent *object = prop.GetObject(instance);
    if (!object) {
        return;
    }
    // A reference is stored as a name and the object itself is not written here. The cast is
    // unchecked, so a property with the role orReference must hold a TComponent. A component that
    // ReferenceName cannot name is left out.
    if (prop.ObjectRole == orReference) {
        const std::string name = ReferenceName(static_cast<const TComponent &>(*object));
        if (!name.empty()) {
            WritePropName(prop.Name);
            WriteIdent(name);
        }
        return;
    }
    // Collections are tested before the general case because they are written as one value holding
    // a list of items, not as dotted properties. Empty ones are left out along with their name.
    if (auto *collection = dynamic_cast<TCollection *>(object)) {
        if (collection->GetCount() > 0) {
            WritePropName(prop.Name);
            WriteCollection(*collection);
        }
        return;
    }
    if (const auto *items = dynamic_cast<const TStreamedItems *>(object)) {
        if (items->GetStreamedCount() > 0) {
            WritePropName(prop.Name);
            WriteCollection(*items);
        }
        return;
    }
    TDepthGuard guard(*this); // an object may hold itself, or one that holds it
    std::string saved = FPropPath;
    // Restores the prefix on every way out, exceptions included, so the next property of the outer
    // object gets the right name. The move allocates nothing, which suits the noexcept function.
    const TScopeExit restore([&]() noexcept { FPropPath = std::move(saved); });
    // The object has no value of its own in the stream; it appears only as its properties under
    // the longer prefix.
    FPropPath += prop.Name + ".";
    WriteProperties(*object);
}

// A component of the root is named as it is, the root itself "Owner", a component of another
// named component "Owner.Name"; an unnamed one cannot be referred to.
std::string TWriter::ReferenceName(const TComponent &component) const {
    if (&component == FLookupRoot) {
        return "Owner";
    }
    std::string name = Utf16ToUtf8(component.GetName());
    const TComponent *owner = component.GetOwner();
    if (name.empty() || owner == FLookupRoot) {
        return name;
    }
    // Only the direct owner is added to the name; owners further up are not consulted.
    if (owner && !owner->GetName().empty()) {
        return Utf16ToUtf8(owner->GetName()) + "." + name;
    }
    return {};
}

void TWriter::DefineProperty(std::string_view name, const TReaderProc &readData,
                             const TWriterProc &writeData) {
    (void)readData;
    if (writeData) {
        // The callback must write the value that belongs to this name, since nothing is added
        // after it.
        WritePropName(name);
        writeData(*this);
    }
}

void TWriter::DefineBinaryProperty(std::string_view name, const TStreamProc &readData,
                                   const TStreamProc &writeData) {
    (void)readData;
    if (!writeData) {
        return;
    }
    // The data is collected in memory first because its length precedes it in the stream. If the
    // callback throws, neither name nor tag has been written.
    TMemoryStream bytes;
    writeData(bytes);
    WritePropName(name);
    WriteBinary(bytes.GetMemory(), bytes.GetSize());
}

// --- collections and components --------------------------------------------------------------

void TWriter::WriteCollection(TCollection &collection) {
    WriteCollection(TCollectionStreamedItems(collection));
}

void TWriter::WriteCollection(const TStreamedItems &collection) {
    TDepthGuard guard(*this);
    std::string saved = FPropPath;
    const TScopeExit restore([&]() noexcept { FPropPath = std::move(saved); });
    // Each item's properties are named from the item itself, so the prefix of the property holding
    // the collection must not carry over.
    FPropPath.clear();
    WriteValue(vaCollection);
    for (int32_t i = 0; i < collection.GetStreamedCount(); ++i) {
        WriteListBegin();
        WriteProperties(collection.GetStreamedItem(i));
        WriteListEnd();
    }
    // Closes the collection as a whole; the call inside the loop closes one item.
    WriteListEnd();
}

void TWriter::WriteRootComponent(TComponent &root) {
    // Both roots are set before the first component is written, because references and child
    // enumeration depend on them.
    FRoot = &root;
    FLookupRoot = &root;
    WriteSignature();
    WriteComponent(root);
}

void TWriter::WriteComponent(TComponent &component) {
    TDepthGuard guard(*this);
    // A component written from inside a property (a defined one) names its own properties
    // from itself.
    component.FComponentState.Include(csWriting);
    const rtl::TValueScope propPath(FPropPath, std::string());
    const rtl::TScopeExit writing(
        [&component]() noexcept { component.FComponentState.Exclude(csWriting); });
    // When WriteComponent is called without WriteRootComponent, the first component becomes the
    // base for references. Components nested in it find the field set and leave it alone.
    if (!FLookupRoot) {
        FLookupRoot = &component;
    }
    // Stored under an ancestor's name, it would be read back as that ancestor.
    const TClassInfo &info = component.ClassInfo();
    // The check comes before any byte of this component. typeid gives the object's actual class,
    // which differs from info.Type when the class table found belongs to an ancestor.
    if (info.Type && *info.Type != typeid(component)) {
        throw EWriteError("A component of a class without a class table of its own cannot be "
                          "written (its nearest is " +
                          info.Name + ")");
    }
    WriteStr(component.ClassName());
    WriteStr(Utf16ToUtf8(component.GetName()));
    WriteProperties(component);
    // Ends the property list; the children follow, and the second call below ends their list. Both
    // are written even when the lists are empty.
    WriteListEnd();
    component.GetChildren([this](TComponent *child) { WriteComponent(*child); },
                          FRoot ? FRoot : &component);
    WriteListEnd();
}

} // namespace rtl
