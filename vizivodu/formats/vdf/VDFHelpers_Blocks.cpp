// Native-format values that need more than a line: item text lines, length-prefixed blocks,
// hexadecimal codecs, pictures and style references.
#include "vizivodu/formats/vdf/VDFHelpers.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDDocParams_p.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Graphic.h"

#include <algorithm>
#include <cstring>

namespace vizivodu {

namespace {

// The picture functions here find the class that reads or writes through this lookup. Raising here
// means that they never work with a null class.
const TVDGraphicClass &ClassOfGraphic(const gfx::TGraphic &graphic) {
    const TVDGraphicClass *graphicClass = GraphicClassOf(graphic);
    if (graphicClass == nullptr) {
        throw EViziVoduError(u"The picture's class cannot be stored");
    }
    return *graphicClass;
}

// Quotes a name as VDFFormatOptionalString does, but an empty name becomes an empty pair of
// quotes, not 0, since ReadStyleRef would take a bare 0 as a style index.
std::string QuotedName(const rtl::UnicodeString &name) {
    std::u16string quoted = u"\"";
    for (char16_t c : name) {
        quoted += c;
        if (c == u'"') {
            quoted += c;
        }
    }
    quoted += u'"';
    return VDFEncodeString(quoted);
}

// Compares names exactly and takes the lowest index among equal ones. The result 0 can mean a
// match at index 0 or no match, so callers cannot tell these apart.
template <class Infos> int32_t FindByName(const Infos &infos, std::u16string_view name) {
    for (int32_t i = 0; i < infos.GetCount(); ++i) {
        if (infos.GetItem(i).GetStyleName() == name) {
            return i;
        }
    }
    return 0;
}

// Shared by the text and paragraph readers; find turns a decoded name into an index. A number is
// returned as read, without a check against the count of styles, so the caller must check its
// range.
template <class Find>
bool ReadStyleRef(const char *&p, int32_t &no, bool &nameUsed, bool utf8, Find find) {
    if (VDFReadInteger(p, no)) {
        nameUsed = false;
        return true;
    }
    // VDFReadInteger has left p in place, so this looks at the start of the same value. A style
    // named 12 is written in quotes and so reaches the lookup instead of being read as index 12.
    if (*p != '"') {
        return false;
    }
    std::string raw;
    VDFReadQuotedString(p, raw);
    no = find(VDFDecodeString(raw, utf8));
    nameUsed = true;
    return true;
}

} // namespace

void VDFWriteTextLine(rtl::TStream &stream, std::string_view text, bool unicode, bool hex) {
    std::string copy(text);
    if (unicode) {
        // Goes by whole code units, as a single zero byte is normal in UTF-16LE: the letter A is
        // 41 00 and must stay. Only 00 00 is changed, to 3F 00, which is the question mark. An odd
        // last byte is left as it is.
        for (size_t i = 0; i + 1 < copy.size(); i += 2) {
            if (copy[i] == '\0' && copy[i + 1] == '\0') {
                copy[i] = '?';
            }
        }
    } else {
        for (char &c : copy) {
            c = c == '\0' ? '?' : c;
        }
    }
    if (unicode && hex) {
        VDFWriteLine(stream, VDFStringToHex(copy));
    } else if (unicode) {
        VDFWrite(stream, copy);
        // These are the bytes of U+2029 in little-endian order. CR LF bytes would not mark the end
        // clearly here, because 0D 0A can also be one character of the text, U+0A0D.
        VDFWrite(stream, std::string_view("\x29\x20", 2));
    } else {
        VDFWriteLine(stream, copy);
    }
}

// Copies from the start of the source's memory, so the source's current position does not matter
// and is not moved. An empty source gives just the four length bytes.
void VDFWriteStreamBinary(TVDMemoryStream &source, rtl::TStream &stream) {
    const auto size = static_cast<int32_t>(source.GetSize());
    stream.WriteBuffer(&size, 4);
    if (size > 0) {
        stream.WriteBuffer(source.GetMemory(), size);
    }
}

TVDRawByteString VDFReadBlock(rtl::TStream &stream) {
    int32_t length = 0;
    stream.ReadBuffer(&length, 4);
    // With 10 as the length and 6 bytes left, this raises. The length is signed, so negative
    // values are refused before the cast to size_t could make them huge.
    if (length < 0 || length > stream.GetSize() - stream.GetPosition()) {
        docparams::RaiseInvalidVDF();
    }
    TVDRawByteString bytes(static_cast<size_t>(length), '\0');
    if (length > 0) {
        stream.ReadBuffer(bytes.data(), length);
    }
    return bytes;
}

namespace {

// The bytes a stream holds in memory, whole; empty data when it holds none.
bool HeldBytes(rtl::TStream &stream, std::string_view &bytes) {
    if (auto *memory = dynamic_cast<rtl::TMemoryStream *>(&stream)) {
        const auto *data = reinterpret_cast<const char *>(memory->GetMemory());
        bytes = data ? std::string_view(data, size_t(memory->GetSize())) : std::string_view();
        return true;
    }
    if (auto *view = dynamic_cast<TVDFByteView *>(&stream)) {
        bytes = view->Bytes();
        return true;
    }
    return false;
}

} // namespace

std::string_view VDFViewBlock(rtl::TStream &stream, TVDRawByteString &held) {
    std::string_view bytes;
    if (!HeldBytes(stream, bytes)) {
        // Only on this path is held filled, and the returned view points into it. The caller must
        // then keep held alive and unchanged for as long as it uses the view.
        held = VDFReadBlock(stream);
        return held;
    }
    int32_t length = 0;
    stream.ReadBuffer(&length, 4);
    // Taken after the length has been read, so it is the offset of the block's first byte. With
    // the length 20 stored at position 100, at is 104, the view covers bytes 104 to 123 and the
    // stream ends up at 124.
    const int64_t at = stream.GetPosition();
    if (length < 0 || length > stream.GetSize() - at) {
        docparams::RaiseInvalidVDF();
    }
    // No bytes were read, so the stream has to be moved past the block by hand; the next read then
    // starts where it would after VDFReadBlock.
    stream.Seek(length, rtl::soCurrent);
    return bytes.substr(size_t(at), size_t(length));
}

int32_t TVDFByteView::Read(void *buffer, int32_t count) {
    const auto size = int64_t(FBytes.size());
    // Seek accepts positions before the start and beyond the end, so the check is made here, and
    // such a position reads as the end of the data.
    if (count <= 0 || FPosition < 0 || FPosition >= size) {
        return 0;
    }
    // Near the end fewer bytes are returned than asked for: with 3 left and a count of 10, n is 3.
    const auto n = int32_t(std::min<int64_t>(count, size - FPosition));
    std::memcpy(buffer, FBytes.data() + FPosition, size_t(n));
    FPosition += n;
    return n;
}

int64_t TVDFByteView::Seek(int64_t offset, rtl::TSeekOrigin origin) {
    const int64_t base = origin == rtl::soBeginning ? 0
                         : origin == rtl::soCurrent ? FPosition
                                                    : int64_t(FBytes.size());
    // Far beyond any block, and a sum of two cannot overflow.
    constexpr int64_t limit = int64_t(1) << 61;
    // The new position is not limited to the size of the view. An offset of -4 from the end of 10
    // bytes gives 6, while -12 gives -2, from which Read returns 0.
    FPosition = std::clamp(base, -limit, limit) + std::clamp(offset, -limit, limit);
    return FPosition;
}

std::string VDFStreamToHex(TVDMemoryStream &stream) {
    const auto *bytes = reinterpret_cast<const char *>(stream.GetMemory());
    // A stream without a memory block gives an empty view, so the result is an empty string.
    return VDFStringToHex(
        std::string_view(bytes, bytes ? static_cast<size_t>(stream.GetSize()) : 0));
}

bool VDFHexToStream(std::string_view hex, TVDMemoryStream &stream) {
    if (hex.size() % 2 != 0) {
        return false;
    }
    stream.SetSize(static_cast<int64_t>(hex.size() / 2));
    // Fetched after SetSize, since resizing can move the memory block. The stream's position is
    // not rewound here, so a caller that goes on to read must do that itself, as
    // VDFLoadPictureFromHex does.
    uint8_t *out = stream.GetMemory();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = VDFHexDigitValue(hex[i]);
        const int lo = VDFHexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        out[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

std::string VDFUnicodeToHex(std::u16string_view s) {
    std::string hex;
    hex.reserve(s.size() * 4);
    for (char16_t c : s) {
        // Takes the four bits at shifts 12, 8, 4 and 0, so U+20AC gives 20AC. The hex lines of
        // VDFWriteTextLine go byte by byte and would hold AC20 for it, so the two forms cannot be
        // exchanged.
        for (int shift = 12; shift >= 0; shift -= 4) {
            hex += VDFHexDigits[(c >> shift) & 15];
        }
    }
    return hex;
}

TVDUnicodeString VDFHexToUnicode(std::string_view hex) {
    if (hex.size() % 4 != 0) {
        return {};
    }
    TVDUnicodeString out;
    out.reserve(hex.size() / 4);
    for (size_t i = 0; i < hex.size(); i += 4) {
        int value = 0;
        for (size_t k = 0; k < 4; ++k) {
            const int digit = VDFHexDigitValue(hex[i + k]);
            if (digit < 0) {
                // A broken group is dropped whole and the characters before it are kept: 0041004G
                // gives just A.
                return out;
            }
            value = value * 16 + digit;
        }
        out += static_cast<char16_t>(value);
    }
    return out;
}

// The stream holds a copy, so s may go away afterwards. Writing leaves the position at the end,
// hence the rewind before it is handed out.
std::unique_ptr<rtl::TMemoryStream> VDFStringToStream(std::string_view s) {
    auto stream = std::make_unique<rtl::TMemoryStream>();
    VDFWrite(*stream, s);
    stream->SetPosition(0);
    return stream;
}

TVDRawByteString VDFSavePictureToBinaryString(const gfx::TGraphic &graphic) {
    TVDMemoryStream stream;
    ClassOfGraphic(graphic).SaveToStream(graphic, stream);
    const auto *bytes = reinterpret_cast<const char *>(stream.GetMemory());
    // Copies the bytes out, because the local stream and its memory end with this function.
    return bytes ? TVDRawByteString(bytes, static_cast<size_t>(stream.GetSize()))
                 : TVDRawByteString();
}

std::string VDFSavePictureToHex(const gfx::TGraphic &graphic) {
    return VDFStringToHex(VDFSavePictureToBinaryString(graphic));
}

// The class comes from the graphic passed in, not from the data, so the caller must already have
// made a graphic of the right class.
void VDFLoadPictureFromBinaryString(std::string_view s, gfx::TGraphic &graphic) {
    auto stream = VDFStringToStream(s);
    ClassOfGraphic(graphic).LoadFromStream(graphic, *stream);
}

bool VDFLoadPictureFromHex(std::string_view hex, gfx::TGraphic &graphic) {
    TVDMemoryStream stream;
    // A picture is never made from half-decoded bytes.
    if (!VDFHexToStream(hex, stream)) {
        return false;
    }
    stream.SetPosition(0);
    ClassOfGraphic(graphic).LoadFromStream(graphic, stream);
    return true;
}

void VDFSavePictureBinary(rtl::TStream &stream, const gfx::TGraphic &graphic) {
    // The picture is written straight into the target, and its length is filled in afterwards by
    // going back, so the stream must allow its position to be set.
    VDFWriteBlock(stream, [&] { ClassOfGraphic(graphic).SaveToStream(graphic, stream); });
}

void VDFLoadPictureBinary(rtl::TStream &stream, gfx::TGraphic &graphic) {
    // The whole block is taken from the stream before the picture is loaded, so the stream stands
    // after the block however many bytes the picture's class reads.
    VDFLoadPictureFromBinaryString(VDFReadBlock(stream), graphic);
}

std::string VDFFormatTextStyleRef(const TVDStyle &vdStyle, bool useNames, int32_t index) {
    // StyleNoParaDefault is kept as a number even when names are in use. The range tests also
    // protect GetItem; an index outside the list is written as it is.
    if (useNames && index >= 0 && index != StyleNoParaDefault &&
        index < vdStyle.GetTextStyles().GetCount()) {
        return QuotedName(vdStyle.GetTextStyles().GetItem(index).GetStyleName());
    }
    return std::to_string(index);
}

std::string VDFFormatParaStyleRef(const TVDStyle &vdStyle, bool useNames, int32_t index) {
    if (useNames && index >= 0 && index < vdStyle.GetParaStyles().GetCount()) {
        return QuotedName(vdStyle.GetParaStyles().GetItem(index).GetStyleName());
    }
    return std::to_string(index);
}

std::string VDFFormatListStyleRef(const TVDStyle &vdStyle, bool useNames, int32_t index) {
    if (useNames && index >= 0 && index < vdStyle.GetListStyles().GetCount()) {
        return QuotedName(vdStyle.GetListStyles().GetItem(index).GetStyleName());
    }
    return std::to_string(index);
}

std::string VDFFormatItemParaRef(int32_t paraNo, TCustomVDData &vdData, bool sameAsPrev) {
    // A continued item passes -1, which is never looked up as a name, so it is written as -1 even
    // when style names are in use.
    return VDFFormatParaStyleRef(*vdData.GetVDStyle(),
                                 vdData.GetVDFOptions().Contains(vdfoUseStyleNames),
                                 sameAsPrev ? -1 : paraNo);
}

int32_t VDFFindTextStyleByName(const TVDStyle &vdStyle, std::u16string_view name) {
    return FindByName(vdStyle.GetTextStyles(), name);
}

int32_t VDFFindParaStyleByName(const TVDStyle &vdStyle, std::u16string_view name) {
    return FindByName(vdStyle.GetParaStyles(), name);
}

bool VDFReadTextStyleRef(const TVDStyle &vdStyle, const char *&p, int32_t &styleNo, bool &nameUsed,
                         bool utf8) {
    // The lookup needs vdStyle only while this call runs, so capturing it by reference is enough.
    return ReadStyleRef(p, styleNo, nameUsed, utf8, [&](std::u16string_view name) {
        return VDFFindTextStyleByName(vdStyle, name);
    });
}

bool VDFReadParaStyleRef(const TVDStyle &vdStyle, const char *&p, int32_t &paraNo, bool &nameUsed,
                         bool utf8) {
    return ReadStyleRef(p, paraNo, nameUsed, utf8, [&](std::u16string_view name) {
        return VDFFindParaStyleByName(vdStyle, name);
    });
}

// ---- The layout record and the numbering state as one line ----------------------------------

namespace {

// Unlike VDFHexToString, this raises on bad hex instead of keeping the bytes before it, so no
// record is loaded from half a line. The decoded bytes are copied into the returned stream, which
// starts at position 0.
std::unique_ptr<rtl::TMemoryStream> HexLineToStream(std::string_view s) {
    TVDMemoryStream bytes;
    if (!VDFHexToStream(s, bytes)) {
        throw EViziVoduError(rtl::UnicodeString(errmsg::InvalidVDF));
    }
    return VDFStringToStream(
        std::string_view(reinterpret_cast<const char *>(bytes.GetMemory()), bytes.GetSize()));
}

} // namespace

// The binary record is built in memory first and then turned into hex, so it fits on one line and
// contains no line breaks of its own.
void TVDLayoutInfo::SaveTextToStream(rtl::TStream &stream, bool onlyPageInfo) const {
    TVDMemoryStream block;
    SaveToStream(block, false, onlyPageInfo);
    VDFWriteLine(stream, VDFStreamToHex(block));
}

void TVDLayoutInfo::LoadText(std::string_view s) {
    // The temporary stream lives until the end of this statement, so it is valid for the whole
    // load. Bad hex raises before LoadFromStream is called.
    LoadFromStream(*HexLineToStream(s), false);
}

// Takes the record as raw bytes, without the hex step; both forms end in the same LoadFromStream.
void TVDLayoutInfo::LoadBinary(std::string_view s) {
    LoadFromStream(*VDFStringToStream(s), false);
}

// Writes the marker record as one hex line in the same way as the layout; count is passed on
// unchanged to the binary writer.
void TVDMarkerList::SaveTextToStream(rtl::TStream &stream, int32_t count) const {
    TVDMemoryStream block;
    SaveToStream(block, count, false);
    VDFWriteLine(stream, VDFStreamToHex(block));
}

// Bad hex raises while the line is being decoded, so the list has not been touched by then.
void TVDMarkerList::LoadText(std::string_view s, TCustomVDData *vdData) {
    LoadFromStream(*HexLineToStream(s), vdData, false);
}

void TVDMarkerList::LoadBinary(std::string_view s, TCustomVDData *vdData) {
    LoadFromStream(*VDFStringToStream(s), vdData, false);
}

} // namespace vizivodu
