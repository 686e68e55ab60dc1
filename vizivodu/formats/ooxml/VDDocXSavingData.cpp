// The DOCX saving context: relation catalogs created on first use and pictures stored as media
// parts.
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"

#include "vizivodu/document/VDFHelpers.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/zip/VDZipPacker.h"
#include "vizivodu/styles/VDStyle_Types.h"

#include "platform/gfx/Graphic.h"

#include <algorithm>

namespace vizivodu {

void TVDDocXStyleCache::Use(const TVDStyle &sheet) {
    if (Sheet != &sheet) {
        *this = TVDDocXStyleCache();
        Sheet = &sheet;
    }
}

void OOXMLWrite(rtl::TStream &stream, std::string_view s) {
    if (!s.empty()) {
        stream.WriteBuffer(s.data(), static_cast<int32_t>(s.size()));
    }
}

namespace {

// Writes the UTF-8 form of c at p (room for 4 bytes); returns the end.
char *PutUtf8(char *p, uint32_t c) {
    if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
    } else {
        if (c < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
        } else {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        }
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
    return p;
}

char *PutAscii(char *p, uint32_t c) {
    switch (c) {
    case '&':
        return std::copy_n("&amp;", 5, p);
    case '<':
        return std::copy_n("&lt;", 4, p);
    case '>':
        return std::copy_n("&gt;", 4, p);
    default:
        *p++ = c < 32 ? '?' : static_cast<char>(c);
        return p;
    }
}

} // namespace

void AppendOOXMLText(AnsiString &out, std::u16string_view s) {
    // Through a small buffer appended in blocks: appending byte by byte to the string costs
    // a capacity check per byte, and this is the body's innermost loop.
    char buffer[512];
    constexpr size_t MostPerUnit = 5; // "&amp;"; a UTF-16 unit never takes more than 3 bytes
    char *p = buffer;
    for (size_t i = 0; i < s.size(); ++i) {
        if (p + MostPerUnit > buffer + sizeof buffer) {
            out.append(buffer, p);
            p = buffer;
        }
        uint32_t c = s[i];
        if (c < 0x80) {
            p = PutAscii(p, c);
            continue;
        }
        if ((c >= 0xFDD0 && c <= 0xFDEF) || c >= 0xFFFE) { // non-characters
            *p++ = '?';
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        p = PutUtf8(p, c);
    }
    out.append(buffer, p);
}

TVDDocXSavingData::TVDDocXSavingData(TVDZipPacker &zip) : FZip(zip) {}

TVDDocXSavingData::~TVDDocXSavingData() = default;

TVDDocXRelationCatalog &TVDDocXSavingData::GetCatalogs(TVDDocXPart part) {
    std::unique_ptr<TVDDocXRelationCatalog> &catalog = FCatalogs[part];
    if (!catalog) {
        catalog = std::make_unique<TVDDocXRelationCatalog>();
    }
    return *catalog;
}

const TVDDocXRelationCatalog *TVDDocXSavingData::FindCatalog(TVDDocXPart part) const {
    return FCatalogs[part].get();
}

void TVDDocXSavingData::AddGraphic(const gfx::TGraphic &graphic, const AnsiString &fileName) {
    const TVDRawByteString bytes = VDFSavePictureToBinaryString(graphic);
    if (!FZip.Add("word/media/" + fileName, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        throw EViziVoduError(u"Error while saving image to DocX");
    }
}

} // namespace vizivodu
