#include "vizivodu/formats/VDFileFormats.h"

#include "vizivodu/base/VDPictureChecks.h"
#include "vizivodu/base/VDUnicode.h"
#include "vizivodu/base/VDWriteFailure.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/formats/vdf/VDFReader_p.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileOpenError.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SafeSave.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

namespace vizivodu {

namespace {

rtl::UnicodeString LowerEnding(const rtl::UnicodeString &fileName) {
    const size_t dot = fileName.find_last_of(u'.');
    const size_t slash = fileName.find_last_of(u'/');
    if (dot == rtl::UnicodeString::npos || (slash != rtl::UnicodeString::npos && dot < slash)) {
        return {};
    }
    rtl::UnicodeString ending = fileName.substr(dot + 1);
    for (char16_t &c : ending) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return ending;
}

// True for UTF-8 with at least one multi-byte sequence: the text loaders would take it for the
// 8-bit code page.
bool IsMultiByteUtf8(std::string_view bytes) {
    bool multiByte = false;
    int pending = 0; // continuation bytes still expected
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (pending > 0) {
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            --pending;
        } else if (c >= 0x80) {
            pending = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
            if (pending < 0 || c == 0xC0 || c == 0xC1) {
                return false;
            }
            multiByte = true;
        }
    }
    return pending == 0 && multiByte;
}

// A viewer's stream of bytes held elsewhere, read where they lie: a copy would hold the file
// twice while the document grows beside it.
std::unique_ptr<rtl::TStream> StreamOf(std::string_view bytes) {
    return std::make_unique<TVDFByteView>(bytes);
}

bool StartsAsRTF(std::string_view bytes) {
    static constexpr std::string_view rtf16{"{\0\\\0r\0t\0f\0", 10};
    return bytes.starts_with("{\\rtf") || bytes.starts_with(rtf16);
}

// UTF-16 of a text file: with a byte-order mark, or as the probe finds it (a zero byte among
// the first ones) where the zero bytes stand only where UTF-16 of Latin text has them, in the
// high bytes, more than once: one stray zero in 8-bit text does not make it UTF-16.
bool LooksLikeUTF16(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return true;
    }
    const std::string_view even = bytes.substr(0, bytes.size() / 2 * 2);
    if (TestStringForUnicode(even) != 1) {
        return false;
    }
    const std::string_view probed = even.substr(0, 500);
    int32_t zeros = 0;
    for (size_t i = 0; i < probed.size(); ++i) {
        if (probed[i] == 0) {
            if (i % 2 == 0) {
                return false;
            }
            ++zeros;
        }
    }
    return zeros > 1;
}

// UTF-16 text loaded whole: a zero unit becomes "?", a last odd byte U+FFFD.
bool LoadUTF16Text(TCustomViziVodu &viewer, std::string units, TVDFileResult &result) {
    if (units.size() % 2 != 0) {
        units.back() = '\xFD';
        units.push_back('\xFF');
        result.CutCharReplaced = true;
    }
    for (size_t i = 0; i < units.size(); i += 2) {
        if (units[i] == 0 && units[i + 1] == 0) {
            units[i] = '?';
            ++result.ZerosReplaced;
        }
    }
    return viewer.LoadTextFromStreamW(*StreamOf(units), 0, 0, false);
}

// A text file is read as text whatever it holds: a control character is one of its
// characters (a zero byte, which the document cannot hold, becomes "?").
bool LoadText(TCustomViziVodu &viewer, std::string_view bytes, TVDFileResult &result) {
    if (LooksLikeUTF16(bytes)) {
        return LoadUTF16Text(viewer, std::string(bytes), result);
    }
    result.ZerosReplaced = std::count(bytes.begin(), bytes.end(), '\0');
    const TVDCodePage codePage = IsMultiByteUtf8(bytes) ? rtl::CP_UTF8 : 0;
    return viewer.LoadTextFromStream(*StreamOf(bytes), 0, 0, false, codePage);
}

void NoteRTFFailure(TCustomViziVodu &viewer, TVDFileResult &result, int64_t scale) {
    const TVDRTFReaderProperties &props = *viewer.GetRTFReadProperties();
    result.Problem = vdrpRTF;
    result.RTFError = props.ErrorCode;
    result.Offset = props.ErrorOffset < 0 ? -1 : props.ErrorOffset * scale;
}

// An RTF stream into the viewer (utf16: RTF in UTF-16, which the format test reads); the
// reader's failure in result.
bool ReadRTFStream(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                   rtl::TStream &stream, bool utf16, TVDFileResult &result) {
    TVDRTFReaderProperties &props = *viewer.GetRTFReadProperties();
    const rtl::TValueScope<rtl::UnicodeString> basePath(props.BasePath,
                                                        rtl::ExtractFilePath(fileName));
    bool read = false;
    if (!utf16) {
        read = viewer.LoadRTFFromStream(stream);
    } else {
        bool unicode = false;
        TVDLoadFormat format;
        read = viewer.LoadFromStreamEx(stream, vdynaAuto, TVDLoadFormats{vdlfRTF}, false, unicode,
                                       format);
    }
    if (!read) {
        NoteRTFFailure(viewer, result, utf16 ? 2 : 1);
    }
    return read;
}

bool LoadRTF(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName, std::string_view bytes,
             TVDFileResult &result) {
    // The RTF writer saves an empty document as an empty file: it reads back as one.
    if (bytes.empty()) {
        return viewer.LoadTextFromStream(*StreamOf(bytes), 0, 0, false, 0);
    }
    if (!StartsAsRTF(bytes)) {
        result.Problem = vdrpNotRTF;
        return false;
    }
    return ReadRTFStream(viewer, fileName, *StreamOf(bytes), !bytes.starts_with("{\\rtf"), result);
}

bool LoadVDF(TCustomViziVodu &viewer, std::string_view bytes, TVDFileResult &result) {
    if (viewer.LoadVDFFromStream(*StreamOf(bytes))) {
        return true;
    }
    result.Problem = vdrpVDF;
    result.Offset = VDFFailureOffset();
    const size_t before =
        std::min<size_t>(static_cast<size_t>(std::max<int64_t>(result.Offset, 0)), bytes.size());
    result.Line =
        1 + std::count(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(before), '\n');
    return false;
}

// The first byte at which bytes cannot be text as the format test reads them: a control
// character below 9, or in UTF-16 a surrogate without its pair; -1 when there is none.
int64_t FirstNonText(std::string_view bytes, bool utf16) {
    if (!utf16) {
        const auto at = std::find_if(bytes.begin(), bytes.end(),
                                     [](char c) { return static_cast<uint8_t>(c) < 9; });
        return at == bytes.end() ? -1 : at - bytes.begin();
    }
    const auto unit = [&](size_t i) {
        return static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                     static_cast<uint8_t>(bytes[i + 1]) << 8);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool low = u >= 0xDC00 && u <= 0xDFFF;
        const bool paired = i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF;
        if (u < 9 || low || (high && !paired)) {
            return static_cast<int64_t>(i);
        }
        i += high ? 2 : 0;
    }
    return -1;
}

// Whatever the content is: the format test of the viewer, refusing what it would take for
// text that is no text (binary data read as UTF-16 by the probe).
bool LoadByContent(TCustomViziVodu &viewer, std::string_view bytes, TVDFileResult &result) {
    bool unicode = false;
    TVDLoadFormat format = vdlfText;
    const bool loaded = viewer.LoadFromStreamEx(*StreamOf(bytes), vdynaAuto, TVDLoadFormats::All(),
                                                true, unicode, format);
    if (loaded && format != vdlfText) {
        return true;
    }
    const bool utf16 = loaded ? unicode : TestStringForUnicode(bytes) == 1;
    const int64_t at = FirstNonText(bytes, utf16);
    if (at < 0 && loaded) {
        return true;
    }
    viewer.Clear();
    if (StartsAsRTF(bytes)) {
        NoteRTFFailure(viewer, result, 1);
        return false;
    }
    result.Problem = vdrpNoDocument;
    result.Offset = std::max<int64_t>(at, 0);
    return false;
}

// The bracket every reader and writer runs in: an error that stops one becomes the answer's
// reason instead of leaving the caller through an exception.
void Bracket(TVDFileResult &result, const std::function<bool()> &action) {
    try {
        result.Done = action();
    } catch (const rtl::Exception &e) {
        result.Done = false;
        result.Error = e.Message();
    } catch (const std::bad_alloc &) {
        // A document can hold more than the memory a writer or a reader needs for it: the file
        // is not done and says why, as any other failure.
        result.Done = false;
        result.Error = u"Out of memory";
    } catch (const std::length_error &) {
        result.Done = false;
        result.Error = u"Out of memory";
    }
}

// A load into the viewer: the reader's warnings start empty, and whether a picture could not be
// read, or was read damaged, is told.
void LoadBracket(TCustomViziVodu &viewer, TVDFileResult &result,
                 const std::function<bool()> &action) {
    viewer.VDFWarnings = {};
    ClearDamagedPictures();
    Bracket(result, action);
    result.InvalidPictures = viewer.VDFWarnings.Contains(vdfwInvalidPicture);
    result.DamagedPictures = DamagedPictureNoted();
}

// The file opened for reading, its size in result; nullptr with the reason in result when it
// cannot be (a folder, a device or a FIFO is refused at once).
std::unique_ptr<rtl::TFileStream> OpenDocumentFile(const rtl::UnicodeString &fileName,
                                                   TVDFileResult &result) {
    try {
        auto file =
            std::make_unique<rtl::TFileStream>(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        result.Size = file->GetSize();
        return file;
    } catch (const rtl::EFileOpenError &e) {
        result.Problem = vdrpCannotOpen;
        result.SystemError = e.GetErrorCode();
        result.Error = e.Message();
    } catch (const rtl::Exception &e) {
        result.Error = e.Message();
    }
    return nullptr;
}

// An opened file whole into bytes; false (vdrpCutShort) when it gives fewer than its size.
bool ReadOpenedFile(rtl::TFileStream &file, std::string &bytes, TVDFileResult &result) {
    bytes.assign(static_cast<size_t>(result.Size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const auto part = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, 1 << 30));
        const int32_t got = file.Read(bytes.data() + done, part);
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    if (done < bytes.size()) {
        result.Problem = vdrpCutShort;
        result.Offset = static_cast<int64_t>(done);
        return false;
    }
    return true;
}

// An opened file as a reader takes it, a part at a time, up to the size the file had when it
// was opened; the first read that gives less than that notes where the file was cut.
class TOpenedFileStream : public rtl::TStream {
public:
    TOpenedFileStream(rtl::TFileStream &file, int64_t size) : FFile(file), FSize(size) {}

    int32_t Read(void *buffer, int32_t count) override {
        const auto wanted =
            static_cast<int32_t>(std::clamp<int64_t>(FSize - FPosition, 0, std::max(count, 0)));
        const int32_t got = std::max(FFile.Read(buffer, wanted), 0);
        if (got < wanted && FCutAt < 0) {
            FCutAt = FPosition + got;
        }
        FPosition += got;
        return got;
    }
    int32_t Write(const void *, int32_t) override { return 0; }
    int64_t Seek(int64_t offset, rtl::TSeekOrigin origin) override {
        if (origin == rtl::soCurrent && offset == 0) {
            return FPosition;
        }
        const int64_t base =
            origin == rtl::soBeginning ? 0 : (origin == rtl::soCurrent ? FPosition : FSize);
        const int64_t at = FFile.Seek(base + offset, rtl::soBeginning);
        if (at >= 0) {
            FPosition = at;
        }
        return at;
    }
    int64_t GetSize() override { return FSize; }
    // Where the file was found cut, -1 while it was not.
    int64_t CutAt() const { return FCutAt; }

private:
    rtl::TFileStream &FFile;
    int64_t FSize;
    int64_t FPosition = 0;
    int64_t FCutAt = -1;
};

bool StartsAsRTF8(rtl::TFileStream &file) {
    char head[5] = {};
    const bool rtf = file.Read(head, 5) == 5 && std::string_view(head, 5) == "{\\rtf";
    file.Seek(0, rtl::soBeginning);
    return rtf;
}

// RTF in 8-bit text read from its file a part at a time: held whole, the file would stand
// beside the document all through the read. A file cut while it is read is reported as cut;
// the document keeps what was read before the cut, as it keeps what came before an RTF error.
TVDFileResult LoadRTFFile(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                          rtl::TFileStream &file, int64_t size) {
    TVDFileResult result;
    result.Size = size;
    TOpenedFileStream stream(file, size);
    LoadBracket(viewer, result,
                [&] { return ReadRTFStream(viewer, fileName, stream, false, result); });
    if (stream.CutAt() >= 0) {
        result = TVDFileResult();
        result.Size = size;
        result.Problem = vdrpCutShort;
        result.Offset = stream.CutAt();
    }
    return result;
}

// The pictures of an HTML file are named after it ("report.html": "report_1.png", ...), each
// character a picture's address could not hold as it stands made "_"; a save writes over those
// the file's last save wrote (the file save's own rule) and over no other file: names free at
// the first save, and the same names at each save after it.
rtl::UnicodeString HTMLPicturePrefix(const rtl::UnicodeString &fileName) {
    rtl::UnicodeString prefix = rtl::ChangeFileExt(rtl::ExtractFileName(fileName), u"");
    for (char16_t &c : prefix) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c > 0x7F;
        if (!plain) {
            c = u'_';
        }
    }
    return prefix + u"_";
}

} // namespace

TVDFileFormat FileFormatOfName(const rtl::UnicodeString &fileName) {
    const rtl::UnicodeString ending = LowerEnding(fileName);
    static const struct {
        std::u16string_view Ending;
        TVDFileFormat Format;
    } kEndings[] = {{u"vdf", vdffVDF},   {u"rtf", vdffRTF},          {u"txt", vdffText},
                    {u"html", vdffHTML}, {u"htm", vdffHTMLFontTags}, {u"docx", vdffDocX}};
    for (const auto &known : kEndings) {
        if (ending == known.Ending) {
            return known.Format;
        }
    }
    return vdffUnknown;
}

bool IsReadableFileFormat(TVDFileFormat format) {
    return format != vdffHTML && format != vdffHTMLFontTags && format != vdffDocX;
}

bool ReadDocumentFile(const rtl::UnicodeString &fileName, std::string &bytes,
                      TVDFileResult &result) {
    const std::unique_ptr<rtl::TFileStream> file = OpenDocumentFile(fileName, result);
    return file && ReadOpenedFile(*file, bytes, result);
}

TVDFileResult LoadDocumentFile(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                               TVDFileFormat format) {
    TVDFileResult result;
    if (!IsReadableFileFormat(format)) {
        return result;
    }
    const std::unique_ptr<rtl::TFileStream> file = OpenDocumentFile(fileName, result);
    if (!file) {
        return result;
    }
    if (format == vdffRTF && StartsAsRTF8(*file)) {
        return LoadRTFFile(viewer, fileName, *file, result.Size);
    }
    std::string bytes;
    if (!ReadOpenedFile(*file, bytes, result)) {
        return result;
    }
    return LoadDocumentBytes(viewer, fileName, bytes, format);
}

TVDFileResult LoadDocumentBytes(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                                std::string_view bytes, TVDFileFormat format) {
    TVDFileResult result;
    result.Size = static_cast<int64_t>(bytes.size());
    if (!IsReadableFileFormat(format)) {
        return result;
    }
    LoadBracket(viewer, result, [&] {
        switch (format) {
        case vdffVDF:
            return LoadVDF(viewer, bytes, result);
        case vdffRTF:
            return LoadRTF(viewer, fileName, bytes, result);
        case vdffText:
            return LoadText(viewer, bytes, result);
        default:
            return LoadByContent(viewer, bytes, result);
        }
    });
    return result;
}

TVDFileResult SaveDocumentFile(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                               TVDFileFormat format, const TVDFileSaveSettings &settings) {
    TVDFileResult result;
    rtl::ClearLastSaveError();
    ClearWriteFailure();
    const TVDWriterPictureBudget budget(settings.PictureDecodePixels);
    Bracket(result, [&] {
        switch (format) {
        case vdffVDF:
            return viewer.SaveVDF(fileName, false);
        case vdffRTF:
            return viewer.SaveRTF(fileName, false);
        case vdffText:
            return viewer.SaveText(fileName, settings.TextLineWidth, settings.TextCodePage);
        case vdffHTML:
            return viewer.SaveHTMLEx(fileName, settings.HTMLTitle, HTMLPicturePrefix(fileName), u"",
                                     u"", u"", settings.HTMLOptions);
        case vdffHTMLFontTags:
            return viewer.SaveHTML(fileName, settings.HTMLTitle, HTMLPicturePrefix(fileName),
                                   settings.HTMLOptions);
        case vdffDocX:
            return viewer.SaveDocX(fileName, false);
        case vdffUnknown:
            break;
        }
        return false;
    });
    if (!result.Done && format != vdffUnknown) {
        result.SystemError = rtl::LastSaveError();
        if (result.Error.empty()) {
            result.Error = LastWriteFailure();
        }
    }
    return result;
}

} // namespace vizivodu
