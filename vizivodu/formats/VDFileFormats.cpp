#include "vizivodu/formats/VDFileFormats.h"

#include "vizivodu/viewer/ViziVodu.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <functional>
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

// Read through the file stream, as every reader of the library reads: a folder, a device or a
// FIFO is refused at once instead of blocking or reading without end.
bool LoadText(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName) {
    rtl::TMemoryStream bytes;
    {
        rtl::TFileStream file(fileName, rtl::fmOpenRead);
        bytes.CopyFrom(file, 0);
    }
    bytes.SetPosition(0);
    const std::string_view view(reinterpret_cast<const char *>(bytes.GetMemory()),
                                static_cast<size_t>(bytes.GetSize()));
    if (IsMultiByteUtf8(view)) {
        return viewer.LoadTextFromStream(bytes, 0, 0, false, rtl::CP_UTF8);
    }
    bool unicode = false;
    TVDLoadFormat format;
    return viewer.LoadFromStreamEx(bytes, vdynaAuto, TVDLoadFormats{vdlfText}, true, unicode,
                                   format);
}

bool LoadByContent(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName) {
    rtl::TFileStream stream(fileName, rtl::fmOpenRead);
    bool unicode = false;
    TVDLoadFormat format;
    return viewer.LoadFromStreamEx(stream, vdynaAuto, TVDLoadFormats::All(), true, unicode, format);
}

// The bracket every reader and writer runs in: an error that stops one becomes the answer's
// reason instead of leaving the caller through an exception.
TVDFileResult Bracket(const std::function<bool()> &action) {
    TVDFileResult result;
    try {
        result.Done = action();
    } catch (const rtl::Exception &e) {
        result.Error = rtl::Utf8ToUtf16(e.what());
    }
    return result;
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

TVDFileResult LoadDocumentFile(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                               TVDFileFormat format) {
    return Bracket([&] {
        switch (format) {
        case vdffVDF:
            return viewer.LoadVDF(fileName);
        case vdffRTF:
            return viewer.LoadRTF(fileName);
        case vdffText:
            return LoadText(viewer, fileName);
        case vdffUnknown:
            return LoadByContent(viewer, fileName);
        case vdffHTML:
        case vdffHTMLFontTags:
        case vdffDocX:
            break;
        }
        return false;
    });
}

TVDFileResult SaveDocumentFile(TCustomViziVodu &viewer, const rtl::UnicodeString &fileName,
                               TVDFileFormat format, const TVDFileSaveSettings &settings) {
    return Bracket([&] {
        switch (format) {
        case vdffVDF:
            return viewer.SaveVDF(fileName, false);
        case vdffRTF:
            return viewer.SaveRTF(fileName, false);
        case vdffText:
            return viewer.SaveText(fileName, settings.TextLineWidth, settings.TextCodePage);
        case vdffHTML:
            return viewer.SaveHTMLEx(fileName, settings.HTMLTitle, u"", u"", u"", u"",
                                     settings.HTMLOptions);
        case vdffHTMLFontTags:
            return viewer.SaveHTML(fileName, settings.HTMLTitle, u"", settings.HTMLOptions);
        case vdffDocX:
            return viewer.SaveDocX(fileName, false);
        case vdffUnknown:
            break;
        }
        return false;
    });
}

} // namespace vizivodu
