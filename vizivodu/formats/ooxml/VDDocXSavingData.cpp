// The DOCX saving context: relation catalogs created on first use and pictures stored as media
// parts.
#include "vizivodu/formats/ooxml/VDDocXSavingData.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDStyle_Types.h"
#include "vizivodu/formats/common/VDFuncs_HTML.h"
#include "vizivodu/formats/common/VDFuncs_OOXML.h"
#include "vizivodu/formats/ooxml/VDOOXMLItems_p.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/formats/zip/VDZipPacker.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphic.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImgList.h"

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string_view>

namespace vizivodu {

void TVDDocXStyleCache::Use(const TVDStyle &sheet) {
    // Sheets are told apart by address. A different one replaces the whole cache with an empty
    // one, and Sheet is set after that because the reset clears it too.
    if (Sheet != &sheet) {
        *this = TVDDocXStyleCache();
        Sheet = &sheet;
    }
}

void OOXMLWrite(rtl::TStream &stream, std::string_view s) {
    // An empty view may have a null data pointer, so it is never passed to the stream.
    if (!s.empty()) {
        stream.WriteBuffer(s.data(), static_cast<int32_t>(s.size()));
    }
}

namespace {

// Writes the UTF-8 form of c at p (room for 4 bytes); returns the end.
char *PutUtf8(char *p, uint32_t c) {
    // Expects c of 0x80 or more, as ASCII goes through PutAscii. The lead byte depends on the
    // range and the last six bits are written for all: U+00E9 gives C3 A9, U+20AC gives E2 82 AC.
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

// Escapes for element text only: quotes pass unchanged, so the result isn't meant for attribute
// values. Control characters below 32 become '?', tabs and line breaks included, so callers must
// write those as elements of their own.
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
        // Checked before each character, so one step always fits: with 508 of the 512 bytes used,
        // 5 more might not, and the block is flushed first. A surrogate pair is handled in one
        // step and takes 4 bytes, still within the limit.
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
        // Joins a valid pair and skips its second half. D83D DE00 gives 10000 + (3D << 10) + 200 =
        // 1F600 in hex. The bound on i + 1 keeps a high half at the end of the text from reading
        // past it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A half without its partner has no UTF-8 form, so the replacement character stands in
            // for it.
            c = 0xFFFD;
        }
        p = PutUtf8(p, c);
    }
    out.append(buffer, p);
}

TVDDocXSavingData::TVDDocXSavingData(TVDZipPacker &zip) : FZip(zip) {}

TVDDocXSavingData::~TVDDocXSavingData() = default;

// Creates the catalog on first use, for writers. FindCatalog only looks and may return null, so
// asking about a part doesn't make it seem to have relations.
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

// Stores without looking for duplicates; AddImageListImage calls it only the first time an image
// is used.
void TVDDocXSavingData::AddGraphic(const gfx::TGraphic &graphic, const AnsiString &fileName) {
    const TVDRawByteString bytes = VDFSavePictureToBinaryString(graphic);
    if (!FZip.Add("word/media/" + fileName, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        throw EViziVoduError(u"Error while saving image to DocX");
    }
}

// Describes a picture by extension, size, hash and CRC, so the stored maps needn't keep the
// picture bytes themselves.
TVDDocXSavingData::TStoredGraphicKey TVDDocXSavingData::KeyOf(const TVDRawByteString &bytes,
                                                              const AnsiString &extension) {
    TStoredGraphicKey key;
    key.Extension = extension;
    key.Size = bytes.size();
    key.Hash = std::hash<std::string_view>{}(bytes);
    uLong crc = crc32(0, nullptr, 0);
    for (size_t at = 0; at < bytes.size();) {
        // zlib takes the length as uInt, which can be narrower than size_t, so the bytes go in
        // pieces of at most 1 GiB: 2.5 GiB are fed as 1, 1 and 0.5. Empty input skips the loop.
        const size_t n = std::min<size_t>(bytes.size() - at, 0x40000000);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes.data() + at), static_cast<uInt>(n));
        at += n;
    }
    key.Crc = static_cast<uint32_t>(crc);
    return key;
}

// Looks up the source picture first, so a repeated one skips the conversion. StoreGraphic then
// compares the bytes actually stored, so different sources that convert to the same result share
// one file.
AnsiString TVDDocXSavingData::StorePicture(const gfx::TGraphic &picture) {
    TStoredGraphicKey key = KeyOf(VDFSavePictureToBinaryString(picture),
                                  rtl::Utf16ToUtf8(GlobalGraphicHandler->GetGraphicExt(picture)));
    const auto found = FStoredPictures.find(key);
    if (found != FStoredPictures.end()) {
        return found->second;
    }
    const std::unique_ptr<gfx::TGraphic> copy = OOXMLPackageCopy(picture);
    // A null copy means that the picture is stored in its own format.
    const gfx::TGraphic &g = copy ? *copy : picture;
    AnsiString name = StoreGraphic(g, rtl::Utf16ToUtf8(GlobalGraphicHandler->GetGraphicExt(g)));
    // Remembered only after StoreGraphic has returned; if it throws, no name is kept for a file
    // that wasn't written.
    FStoredPictures.emplace(std::move(key), name);
    return name;
}

AnsiString TVDDocXSavingData::StoreGraphic(const gfx::TGraphic &graphic,
                                           const AnsiString &extension) {
    const TVDRawByteString bytes = VDFSavePictureToBinaryString(graphic);
    TStoredGraphicKey key = KeyOf(bytes, extension);
    const auto found = FStoredGraphics.find(key);
    if (found != FStoredGraphics.end()) {
        return found->second;
    }
    // Raised for each new file only, which keeps the names unique; a duplicate returns above with
    // the earlier name.
    ++ImageIndex;
    AnsiString name = "img" + std::to_string(ImageIndex) + "." + extension;
    if (!FZip.Add("word/media/" + name, bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        throw EViziVoduError(u"Error while saving image to DocX");
    }
    FStoredGraphics.emplace(std::move(key), name);
    return name;
}

// The id is the 1-based position in the current part's catalog, so it is valid in that part only.
// A file already listed keeps its id; the third distinct one gets prId3. Entries must not be
// removed or reordered, or ids already written would point to other pictures.
AnsiString TVDDocXSavingData::PictureRelation(const AnsiString &fileName) {
    std::vector<AnsiString> &images = CurCatalog().Images;
    auto at = std::find(images.begin(), images.end(), fileName);
    if (at == images.end()) {
        images.push_back(fileName);
        // push_back may move the elements, so the iterator is taken anew.
        at = images.end() - 1;
    }
    return "prId" + std::to_string(at - images.begin() + 1);
}

namespace {

const char *PicTypeExtension(TVDDocXImageListPicType type) {
    switch (type) {
    case vddxilptBitmap:
        return "bmp";
    case vddxilptIcon:
        return "ico";
    case vddxilptPng:
        break;
    }
    return "png";
}

// Builds the name both when the picture is stored and when its relation is written, so the two
// always match: entry 0, image 3 as PNG is bullet0_3.png.
AnsiString ImageListFileName(size_t entry, int32_t imageIndex, TVDDocXImageListPicType type) {
    return "bullet" + std::to_string(entry) + "_" + std::to_string(imageIndex) + "." +
           PicTypeExtension(type);
}

} // namespace

void TVDDocXSavingData::AddImageListImage(gfx::TCustomImageList *imageList, int32_t imageIndex,
                                          AnsiString &fileName, AnsiString &relId) {
    // Both results are cleared first, so a null list or an index out of range leaves them empty
    // and stores nothing.
    fileName.clear();
    relId.clear();
    if (!imageList || imageIndex < 0 || imageIndex >= imageList->GetCount()) {
        return;
    }
    // Our image lists hold pixels, not icons: the image is drawn on a white bitmap of the
    // list's size, stored as PNG when the graphic handler makes PNG.
    gfx::TBitmap bitmap(imageList->GetWidth(), imageList->GetHeight());
    gfx::TCanvas &canvas = bitmap.GetCanvas();
    canvas.GetBrush().SetColor(gfx::TColor(0xFFFFFF));
    // The fill must come before Draw, or it would cover the image.
    canvas.FillRect(gfx::TRect{0, 0, bitmap.GetWidth(), bitmap.GetHeight()});
    imageList->Draw(canvas, 0, 0, imageIndex);
    const std::unique_ptr<gfx::TGraphic> png = OOXMLPackageCopy(bitmap);
    const TVDDocXImageListPicType type = png ? vddxilptPng : vddxilptBitmap;
    (png ? HasPng : HasBitmaps) = true;
    // The position in FImageLists becomes part of the file name and the relation id, so entries
    // may only be added at the end.
    auto found = std::find_if(FImageLists.begin(), FImageLists.end(), [&](const auto &item) {
        return item.ImageList == imageList && item.PicsType == type;
    });
    if (found == FImageLists.end()) {
        found = FImageLists.insert(FImageLists.end(), TVDDocXImageListItem{imageList, type, {}});
    }
    // A bit mask of the parts that use this image; a new index starts at 0, which also means not
    // stored yet. Use in parts 0 and 2 gives 1 | 4 = 5. With 16 bits, part values must stay below
    // 16.
    uint16_t &parts = found->SavedIndices[imageIndex];
    const bool isNew = parts == 0;
    parts |= uint16_t(1u << CurPart);
    const size_t entry = size_t(found - FImageLists.begin());
    fileName = ImageListFileName(entry, imageIndex, type);
    if (isNew) {
        AddGraphic(png ? *png : static_cast<const gfx::TGraphic &>(bitmap), fileName);
    }
    // ImageListRelations rebuilds this id from the same two numbers, so both must keep the same
    // form.
    relId = "prId" + std::to_string(entry) + "_" + std::to_string(imageIndex);
}

// Lets WriteRelationships tell whether a part without catalog entries still needs a relationships
// file.
bool TVDDocXSavingData::HasImageListImagesFor(TVDDocXPart part) const {
    for (const TVDDocXImageListItem &item : FImageLists) {
        for (const auto &[index, parts] : item.SavedIndices) {
            if (parts & (1u << part)) {
                return true;
            }
        }
    }
    return false;
}

// Gives one relation for each image whose mask has the bit of this part. An image used in two
// parts is stored once but is listed for both, with the same id and file name.
std::vector<TVDDocXImageListRelation>
TVDDocXSavingData::ImageListRelations(TVDDocXPart part) const {
    std::vector<TVDDocXImageListRelation> relations;
    for (size_t l = 0; l < FImageLists.size(); ++l) {
        const TVDDocXImageListItem &item = FImageLists[l];
        for (const auto &[index, parts] : item.SavedIndices) {
            if (parts & (1u << part)) {
                relations.push_back({"prId" + std::to_string(l) + "_" + std::to_string(index),
                                     ImageListFileName(l, index, item.PicsType)});
            }
        }
    }
    return relations;
}

} // namespace vizivodu
