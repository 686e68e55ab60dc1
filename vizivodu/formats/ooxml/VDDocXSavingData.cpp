// The DOCX saving context: relation catalogs created on first use and pictures stored as media
// parts.
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"

#include "vizivodu/document/VDFHelpers.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/zip/VDZipPacker.h"
#include "vizivodu/styles/VDStyle_Types.h"

#include "platform/gfx/Graphic.h"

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

void AppendUtf8(AnsiString &out, uint32_t c) {
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else {
        if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        }
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

void AppendOOXMLText(AnsiString &out, std::u16string_view s) {
    out.reserve(out.size() + s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c < 0x80) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c < 32 ? '?' : static_cast<char>(c);
            }
            continue;
        }
        if (IsControlOrNonCharacter(static_cast<char16_t>(c))) {
            out += '?';
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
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
