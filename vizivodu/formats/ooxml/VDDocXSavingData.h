// The saving context of one DOCX package: the part being written, each part's relationships
// (hyperlinks and pictures), the counters the item writers share, the list numbering ids and
// the bodies of the notes.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/base/VDStyle_Types.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace gfx {
class TGraphic;
class TCustomImageList;
} // namespace gfx

namespace vizivodu {

class TVDSaveProgress;
class TVDStyle;
class TVDZipPacker;

// The part being written; also a bit index.
enum TVDDocXPart : uint8_t {
    vddocxpMain,
    vddocxpNumbering,
    vddocxpFootnotes,
    vddocxpEndnotes,
    vddocxpHeader,
    vddocxpFooter,
    vddocxpHeader1,
    vddocxpFooter1,
    vddocxpHeaderEven,
    vddocxpFooterEven
};
constexpr int32_t VDDocXPartCount = 10;

// The relationships of one part. A relationship's id is its 1-based position: "hrId" + n for
// hyperlinks, "prId" + n for pictures, so a target is added when its r:id is written.
class TVDDocXRelationCatalog {
public:
    std::vector<rtl::UnicodeString> Hyperlinks;
    std::vector<AnsiString> Images;
    bool IsEmpty() const { return Hyperlinks.empty() && Images.empty(); }
};

// The styles' properties as the body writes them, made once per package for one style sheet:
// the sheet does not change while a package is written, and a large document, its cells and
// its notes repeat few styles.
struct TVDDocXStyleCache {
    const TVDStyle *Sheet = nullptr;
    std::vector<std::optional<AnsiString>> RunProps[2]; // [symbol run]
    std::vector<std::optional<AnsiString>> ParaProps;
    std::vector<int8_t> SymbolStyles; // -1 not yet known

    // Empties the cache when it was made for another sheet.
    void Use(const TVDStyle &sheet);
};

// The form an image-list picture is stored in; one entry per list and form.
enum TVDDocXImageListPicType : uint8_t { vddxilptBitmap, vddxilptIcon, vddxilptPng };

struct TVDDocXImageListItem {
    gfx::TCustomImageList *ImageList = nullptr;
    TVDDocXImageListPicType PicsType = vddxilptPng;
    // Per image index stored: the parts (bits by TVDDocXPart) that use it.
    std::map<int32_t, uint16_t> SavedIndices;
};

struct TVDDocXImageListRelation {
    AnsiString RelId;
    AnsiString FileName;
};

class TVDDocXSavingData {
public:
    explicit TVDDocXSavingData(TVDZipPacker &zip);
    ~TVDDocXSavingData();
    TVDDocXSavingData(const TVDDocXSavingData &) = delete;
    TVDDocXSavingData &operator=(const TVDDocXSavingData &) = delete;

    TVDDocXRelationCatalog &GetCatalogs(TVDDocXPart part);
    // nullptr when the part never received a relationship.
    const TVDDocXRelationCatalog *FindCatalog(TVDDocXPart part) const;
    TVDDocXRelationCatalog &CurCatalog() { return GetCatalogs(CurPart); }
    // Stores the picture's own file format as "word/media/" + fileName; EViziVoduError "Error
    // while saving image to DocX" when the packer refuses it.
    void AddGraphic(const gfx::TGraphic &graphic, const AnsiString &fileName);
    // A picture's media part, stored once per package: a picture whose bytes (in its own file
    // format) were stored before answers that file's name; a new one is stored as "img" + the
    // next ImageIndex + "." + extension. Raises as AddGraphic.
    AnsiString StoreGraphic(const gfx::TGraphic &graphic, const AnsiString &extension);
    // A picture of the document stored as its package copy (OOXMLPackageCopy: a bitmap as PNG)
    // once per package: a picture whose own bytes were stored before answers that media's name
    // without being decoded and encoded again. Raises as AddGraphic.
    AnsiString StorePicture(const gfx::TGraphic &picture);
    // The relationship id of the current part to the media file, added to the part's catalog
    // when the part has none to it yet ("prId" + its position).
    AnsiString PictureRelation(const AnsiString &fileName);
    TVDZipPacker &Zip() { return FZip; }

    // ---- Image-list pictures ----
    // Stores image imageIndex of the list once per list and index as "word/media/bullet" + entry
    // + "_" + index + extension (PNG when the graphic handler makes PNG, else a bitmap: the
    // list has no icons of its own), records that the current part uses it and answers its
    // file name and relationship id ("prId" + entry + "_" + index). Both stay empty for no
    // list or an index outside it.
    void AddImageListImage(gfx::TCustomImageList *imageList, int32_t imageIndex,
                           AnsiString &fileName, AnsiString &relId);
    bool HasImageListImagesFor(TVDDocXPart part) const;
    // The image-list pictures the part uses, in entry and index order.
    std::vector<TVDDocXImageListRelation> ImageListRelations(TVDDocXPart part) const;
    bool HasBitmaps = false;
    bool HasIcons = false;
    bool HasPng = false;

    TVDDocXPart CurPart = vddocxpMain;
    bool HasNumPics = false;
    bool CurInTextBox = false;
    bool SavePageBreakBeforePara = false;
    int32_t BookmarkIndex = 0;
    int32_t ImageIndex = 0;
    int32_t DrawingIndex = 0;
    int32_t BreakIndex = 0;
    int32_t NoteBookmarkIndex = 0;
    // Per list style: the number of numbering instances, then the next instance id to use.
    TVDIntegerList ListOverrideOffsetsList1;
    // Per list style: the id of its plain numbering instance.
    TVDIntegerList ListOverrideOffsetsList2;
    int32_t FootnoteIndex = 0;
    int32_t EndnoteIndex = 0;
    std::unique_ptr<rtl::TMemoryStream> FootnotesStream;
    std::unique_ptr<rtl::TMemoryStream> EndnotesStream;
    // Header and footer references for the section properties; whether a first-page header or
    // footer is among them (the section then has a title page).
    AnsiString SectProps;
    bool FirstPageHeaderFooter = false;
    // The package's progress, which the main part's body starts and steps.
    TVDSaveProgress *Progress = nullptr;
    TVDDocXStyleCache StyleCache;

private:
    // A stored picture is known by its extension, size and two hashes of its bytes (64 and 32
    // bits), so that the bytes need not be kept.
    struct TStoredGraphicKey {
        AnsiString Extension;
        size_t Size = 0;
        size_t Hash = 0;
        uint32_t Crc = 0;
        auto operator<=>(const TStoredGraphicKey &) const = default;
    };
    static TStoredGraphicKey KeyOf(const rtl::RawByteString &bytes, const AnsiString &extension);
    std::map<TStoredGraphicKey, AnsiString> FStoredGraphics;
    // The media of each picture stored by StorePicture, by the picture's own bytes.
    std::map<TStoredGraphicKey, AnsiString> FStoredPictures;
    TVDZipPacker &FZip;
    std::array<std::unique_ptr<TVDDocXRelationCatalog>, VDDocXPartCount> FCatalogs;
    std::vector<TVDDocXImageListItem> FImageLists;
};

// Sets CurPart for a scope and restores it, also when an exception passes.
class TVDDocXPartScope {
public:
    TVDDocXPartScope(TVDDocXSavingData &data, TVDDocXPart part)
        : FData(data), FSaved(data.CurPart) {
        data.CurPart = part;
    }
    ~TVDDocXPartScope() { FData.CurPart = FSaved; }
    TVDDocXPartScope(const TVDDocXPartScope &) = delete;
    TVDDocXPartScope &operator=(const TVDDocXPartScope &) = delete;

private:
    TVDDocXSavingData &FData;
    TVDDocXPart FSaved;
};

// Bytes as they stand (UTF-8 markup).
void OOXMLWrite(rtl::TStream &stream, std::string_view s);
// Appends the text as MakeOOXMLStrW gives it (controls and non-characters as "?", "&", "<" and
// ">" as entities, UTF-8 with a lone surrogate as U+FFFD) in one pass, without temporaries.
void AppendOOXMLText(AnsiString &out, std::u16string_view s);
// The declaration line every XML part starts with, CR LF included.
inline constexpr std::string_view OOXMLDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

} // namespace vizivodu
