// The viewer's native-format and plain-text files: its colour, background and layout record
// around the root document's readers and writers, and loading a stream of unknown format.
#include "vizivodu/viewer/ViziVodu.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/VDWordEnumThread.h"

#include <algorithm>
#include <cstring>

namespace vizivodu {

bool TCustomViziVodu::LoadVDFFromStream(rtl::TStream &stream) {
    // Declared first, so it is destroyed last, after the layout and colour have been set.
    const TVDLiveSpellingLoad spelling(*this, 0);
    TVDLayoutInfo layout;
    // The current colour goes in and whatever the reader leaves there is set afterwards, also when
    // loading fails. A reader that does not touch it thus leaves the viewer's colour as it was.
    uint32_t color = static_cast<uint32_t>(GetColor());
    const bool result = FVDData->LoadVDFFromStream(stream, color, FBackground.get(), &layout);
    // Layout settings are applied only if the stream really held some; otherwise the viewer keeps
    // its own.
    if (layout.Loaded) {
        ApplyLayoutInfo(layout);
    }
    SetColor(static_cast<gfx::TColor>(color));
    return result;
}

bool TCustomViziVodu::LoadVDF(const rtl::UnicodeString &fileName) {
    const TVDLiveSpellingLoad spelling(*this, 0);
    TVDLayoutInfo layout;
    uint32_t color = static_cast<uint32_t>(GetColor());
    const bool result = FVDData->LoadVDF(fileName, color, FBackground.get(), &layout);
    if (layout.Loaded) {
        ApplyLayoutInfo(layout);
    }
    SetColor(static_cast<gfx::TColor>(color));
    return result;
}

// No layout is passed, so inserting a fragment cannot change the viewer's layout settings, though
// its colour may still come back changed.
bool TCustomViziVodu::InsertVDFFromStream(rtl::TStream &stream, int32_t index) {
    const TVDLiveSpellingLoad spelling(*this, index);
    uint32_t color = static_cast<uint32_t>(GetColor());
    const bool result =
        FVDData->InsertVDFFromStream(stream, index, color, FBackground.get(), nullptr, false);
    SetColor(static_cast<gfx::TColor>(color));
    return result;
}

bool TCustomViziVodu::AppendVDFFromStream(rtl::TStream &stream, int32_t paraNo) {
    // The item count is taken before anything is appended: with 5 items the spelling load starts
    // from index 4, and with an empty document from -1.
    const TVDLiveSpellingLoad spelling(*this, FVDData->ItemCount() - 1);
    uint32_t color = static_cast<uint32_t>(GetColor());
    const bool result = FVDData->AppendVDFFromStream(stream, paraNo, color, FBackground.get());
    SetColor(static_cast<gfx::TColor>(color));
    return result;
}

bool TCustomViziVodu::SaveVDFToStream(rtl::TStream &stream, bool selectionOnly) {
    // The layout record is built afresh for each save and is owned here until the writer returns.
    const std::unique_ptr<TVDLayoutInfo> layout = CreateLayoutInfo();
    return FVDData->SaveVDFToStream(stream, selectionOnly, static_cast<uint32_t>(GetColor()),
                                    FBackground.get(), layout.get(), true);
}

bool TCustomViziVodu::SaveVDF(const rtl::UnicodeString &fileName, bool selectionOnly) {
    const std::unique_ptr<TVDLayoutInfo> layout = CreateLayoutInfo();
    return FVDData->SaveVDF(fileName, selectionOnly, static_cast<uint32_t>(GetColor()),
                            FBackground.get(), layout.get(), true);
}

namespace {

// "{\rtf" at the stream's position, in 8-bit text or in UTF-16; either test leaves the stream at
// position 0.
bool StartsAsRTF(rtl::TStream &stream, bool utf16) {
    const int64_t size = stream.GetSize();
    bool result = false;
    // The file must be longer than the signature itself: at least 6 bytes in 8-bit text, or 12 in
    // UTF-16, where the size must also be even.
    if (utf16 ? size > 10 && size % 2 == 0 : size > 5) {
        char bytes[10] = {};
        const int32_t count = utf16 ? 10 : 5;
        // A short read counts as no match, so the comparison never looks at bytes that were not
        // read.
        if (stream.Read(bytes, count) == count) {
            static const char rtf8[] = "{\\rtf";
            static const char rtf16[] = {'{', 0, '\\', 0, 'r', 0, 't', 0, 'f', 0};
            result = std::memcmp(bytes, utf16 ? rtf16 : rtf8, static_cast<size_t>(count)) == 0;
        }
    }
    // Done on every way out, because LoadFromStreamEx may run the second test right after the
    // first.
    stream.SetPosition(0);
    return result;
}

// RTF in UTF-16 that holds only ASCII characters, read as 8-bit RTF.
bool LoadUTF16RTF(TCustomViziVodu &viziVodu, rtl::TStream &stream) {
    stream.SetPosition(0);
    // An odd last byte is dropped: 7 bytes give 3 whole units, or 6 bytes.
    std::string units(static_cast<size_t>(stream.GetSize() / 2 * 2), '\0');
    if (stream.Read(units.data(), static_cast<int32_t>(units.size())) !=
        static_cast<int32_t>(units.size())) {
        return false;
    }
    std::string text;
    for (size_t i = 0; i < units.size(); i += 2) {
        // The low byte comes first, so 7B 00 is 0x7B, an opening brace. The casts to unsigned keep
        // a byte above 127 from being widened as a negative number.
        const unsigned unit = uint8_t(units[i]) | unsigned(uint8_t(units[i + 1])) << 8;
        // One unit beyond ASCII refuses the whole stream, since it has no single-byte form that
        // would be right in every code page.
        if (unit > 127) {
            return false;
        }
        text += static_cast<char>(unit);
    }
    TVDMemoryStream ascii;
    ascii.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
    ascii.SetPosition(0);
    return viziVodu.LoadRTFFromStream(ascii);
}

} // namespace

// Tries RTF by its signature, then the native format, then text. The two output values are to be
// used only when the result is true, as they may already be set when text is refused.
bool TCustomViziVodu::LoadFromStreamEx(rtl::TStream &stream, TVDYesNoAuto isTextUnicode,
                                       TVDLoadFormats allowedFormats, bool allowLoadText,
                                       bool &unicode, TVDLoadFormat &loadedFormat) {
    // The document stays as it was until a format takes the stream: a native load that fails
    // puts it back, and text is only read once it is known to be text. RTF reading appends, so
    // the document is cleared before it.
    const int64_t start = stream.GetPosition();
    const bool rtf = allowedFormats.Contains(vdlfRTF);
    const bool rtf8 = rtf && StartsAsRTF(stream, false);
    const bool rtf16 = rtf && !rtf8 && StartsAsRTF(stream, true);
    unicode = false;
    // A stream with an RTF signature is not offered to the native reader, so a document that is
    // RTF beyond doubt is not parsed twice.
    if (!rtf8 && !rtf16 && allowedFormats.Contains(vdlfVDF) && LoadVDFFromStream(stream)) {
        loadedFormat = vdlfVDF;
        return true;
    }
    // The native reader may have consumed part of the stream before it failed.
    stream.SetPosition(start);
    if (rtf8 || rtf16) {
        Clear();
        if ((rtf8 && LoadRTFFromStream(stream)) || (rtf16 && LoadUTF16RTF(*this, stream))) {
            unicode = rtf16;
            loadedFormat = vdlfRTF;
            return true;
        }
        // Removes what a failed RTF load had already appended. The stream can still be taken as
        // plain text below, if that is allowed.
        Clear();
    }
    if (!allowedFormats.Contains(vdlfText)) {
        return false;
    }
    loadedFormat = vdlfText;
    // A stream positioned past its start gives the text from that position on.
    stream.SetPosition(start);
    // A position beyond the end would give a negative length, which is taken as 0.
    TVDRawByteString buffer(static_cast<size_t>(std::max<int64_t>(stream.GetSize() - start, 0)),
                            '\0');
    // The buffer shrinks to the bytes really read, and a negative result counts as none, so the
    // tests below do not see the zero filling.
    buffer.resize(static_cast<size_t>(
        std::max(stream.Read(buffer.data(), static_cast<int32_t>(buffer.size())), 0)));
    // This also holds for an empty buffer. Both cases load successfully as an empty document,
    // before the test for control bytes could refuse the zeros.
    if (std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == 0; })) {
        Clear();
        return true;
    }
    if (isTextUnicode == vdynaAuto) {
        // Only the answer 1 selects Unicode; any other result means 8-bit text.
        isTextUnicode = TestStringForUnicode(buffer) == 1 ? vdynaYes : vdynaNo;
    }
    if (isTextUnicode == vdynaNo) {
        // A byte below 9 tells data that is no text: it is refused, not answered as an empty
        // document.
        if (std::any_of(buffer.begin(), buffer.end(), [](char c) { return uint8_t(c) < 9; })) {
            return false;
        }
        // Cleared only after the bytes have passed the test, so refused data leaves the document
        // alone. Without allowLoadText the document ends up empty and the call still succeeds.
        Clear();
        if (allowLoadText) {
            FVDData->AddTextNLA(buffer, 0, 0, 0, {});
        }
        return true;
    }
    unicode = true;
    // A last odd byte belongs to no code unit: the text was cut inside its last character,
    // which becomes the replacement character, the rest kept.
    if (buffer.size() % 2 != 0) {
        // FD FF is U+FFFD with its low byte first. A buffer of 5 bytes becomes 6, and the even
        // size lets the loop below read bytes in pairs.
        buffer.back() = '\xFD';
        buffer.push_back('\xFF');
    }
    for (size_t i = 0; i < buffer.size(); i += 2) {
        // Both bytes count here: 08 00 is a control character and is refused, while 08 01 is the
        // letter U+0108 and passes.
        if (buffer[i + 1] == 0 && uint8_t(buffer[i]) < 9) {
            return false;
        }
    }
    Clear();
    if (allowLoadText) {
        FVDData->AddTextNLWRaw(buffer, 0, 0, 0, false);
    }
    return true;
}

bool TCustomViziVodu::LoadFromStream(rtl::TStream &stream, TVDYesNoAuto isTextUnicode) {
    bool unicode = false;
    TVDLoadFormat loadedFormat = vdlfText;
    // All three formats are allowed and the detected format and encoding are dropped; a caller who
    // needs them uses LoadFromStreamEx.
    return LoadFromStreamEx(stream, isTextUnicode, {vdlfText, vdlfRTF, vdlfVDF}, true, unicode,
                            loadedFormat);
}

bool TCustomViziVodu::LoadText(const rtl::UnicodeString &fileName, int32_t styleNo, int32_t paraNo,
                               bool asSingleParagraph, TVDCodePage codePage) {
    // Nothing is cleared here or in the three text loaders below; each starts its spelling load
    // from the last item present before the text is read.
    const TVDLiveSpellingLoad spelling(*this, FVDData->ItemCount() - 1);
    return FVDData->LoadText(fileName, styleNo, paraNo, asSingleParagraph, codePage);
}

bool TCustomViziVodu::LoadTextFromStream(rtl::TStream &stream, int32_t styleNo, int32_t paraNo,
                                         bool asSingleParagraph, TVDCodePage codePage) {
    const TVDLiveSpellingLoad spelling(*this, FVDData->ItemCount() - 1);
    return FVDData->LoadTextFromStream(stream, styleNo, paraNo, asSingleParagraph, codePage);
}

bool TCustomViziVodu::LoadTextW(const rtl::UnicodeString &fileName, int32_t styleNo, int32_t paraNo,
                                bool defAsSingleParagraph) {
    const TVDLiveSpellingLoad spelling(*this, FVDData->ItemCount() - 1);
    return FVDData->LoadTextW(fileName, styleNo, paraNo, defAsSingleParagraph);
}

bool TCustomViziVodu::LoadTextFromStreamW(rtl::TStream &stream, int32_t styleNo, int32_t paraNo,
                                          bool defAsSingleParagraph) {
    const TVDLiveSpellingLoad spelling(*this, FVDData->ItemCount() - 1);
    return FVDData->LoadTextFromStreamW(stream, styleNo, paraNo, defAsSingleParagraph);
}

bool TCustomViziVodu::SaveText(const rtl::UnicodeString &fileName, int32_t lineWidth,
                               TVDCodePage codePage) {
    return FVDData->SaveText(fileName, lineWidth, false, codePage);
}

bool TCustomViziVodu::SaveTextW(const rtl::UnicodeString &fileName, int32_t lineWidth) {
    // Shares the document's writer with SaveText: the flag chooses Unicode output, and 0 fills the
    // place of the code page.
    return FVDData->SaveText(fileName, lineWidth, true, 0);
}

namespace {

// The document a selection is saved from: the chosen sub-document, followed down.
TCustomVDData &SelectionDocument(TCustomVDData &root) {
    TCustomVDData *data = &root;
    while (TCustomVDData *chosen = data->GetChosenVDData()) {
        // A document that names itself as the chosen one ends the walk, which would otherwise
        // never stop.
        if (chosen == data) {
            break;
        }
        data = chosen;
    }
    return *data;
}

} // namespace

bool TCustomViziVodu::SaveTextToStream(const rtl::UnicodeString &path, rtl::TStream &stream,
                                       int32_t lineWidth, bool selectionOnly, bool textOnly,
                                       TVDCodePage codePage) {
    // A selection inside a nested document belongs to that document and not to the root, so it is
    // saved from there; the full text is always taken from the root.
    TCustomVDData &data = selectionOnly ? SelectionDocument(*FVDData) : *FVDData;
    return data.SaveTextToStream(path, stream, lineWidth, selectionOnly, textOnly, false, false,
                                 codePage, true);
}

bool TCustomViziVodu::SaveTextToStreamW(const rtl::UnicodeString &path, rtl::TStream &stream,
                                        int32_t lineWidth, bool selectionOnly, bool textOnly) {
    TCustomVDData &data = selectionOnly ? SelectionDocument(*FVDData) : *FVDData;
    return data.SaveTextToStream(path, stream, lineWidth, selectionOnly, textOnly, true, false, 0,
                                 true);
}

} // namespace vizivodu
