// The native-format halves of the items: the common header, text items, pictures, breaks,
// tabs, bullets, hotspots and list markers.
#include "vizivodu/document/VDItem.h"

#include "vizivodu/base/VDError.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDPictureChecks.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSidenotes.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Exceptions.h"

namespace vizivodu {

// Writes and reads the item records of the native format. A record is a header line, built here
// from common fields and a tail that each item class supplies, followed by the number of data
// lines the header announces. SaveVDF writes them; ReadVDFHeaderTail and ReadVDFLine take them
// back, telling lines apart by their index. Optional properties are "name=value" lines, left out
// at their default value. Each class adds its own to those of its base, so its
// GetVDFExtraPropertyCount and SaveVDFExtraProperties must test the same conditions, or the
// announced count is wrong.
std::string VDFItemHeader(const TCustomVDItemInfo &item, TCustomVDData &vdData, int32_t dataCount,
                          int32_t paraNo, bool forceSameAsPrev, int32_t readType) {
    // A negative paragraph number also marks the item as a continuation, so it keeps its
    // same-as-previous option.
    const TVDItemOptions options =
        VDFRecordOptions(item, vdData, GetVDFItemOptions(item.ItemOptions, forceSameAsPrev),
                         forceSameAsPrev || paraNo < 0);
    // Only the low six option bits go into the file: bits 0x45 are written as 5. The tail comes
    // last because its length depends on the item class.
    return std::to_string(item.StyleNo) + " " + std::to_string(dataCount) + " " +
           VDFFormatItemParaRef(paraNo, vdData, forceSameAsPrev) + " " +
           std::to_string(options.Bits() & 0x3F) + " " + std::to_string(readType) + " " +
           VDFFormatOptionalString(false, item.Tag) + " " + item.GetVDFHeaderTail(&vdData);
}

// ---- Every item ----

bool TCustomVDItemInfo::ReadVDFHeaderTail(const char *&, TCustomVDData *, bool, bool &) {
    // Items without fields of their own accept whatever follows the common header and consume
    // nothing.
    return true;
}

// Takes any line as an extra property and reports success, so a line it can't use does not fail
// the record. Classes with name, class or data lines handle those first and pass the rest on to
// this.
bool TCustomVDItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *, int32_t &, int32_t,
                                    int32_t, TVDRawByteString &, TVDFReadMode &, TVDFReadState &,
                                    bool utf8, bool &) {
    ReadVDFExtraProperty(s, utf8);
    return true;
}

void TCustomVDItemInfo::SaveVDF(rtl::TStream &, TCustomVDData *, int32_t, int32_t,
                                const TVDRawByteString &, TVDMultiDrawItemPart *, bool,
                                PVDScreenAndDevice) {}

// The hint is optional: a header that ends here leaves Hint as it was.
bool TVDTextItemInfo::ReadVDFHeaderTail(const char *&p, TCustomVDData *, bool utf8, bool &) {
    if (*p != '\0') {
        std::string hint;
        VDFReadQuotedString(p, hint);
        Hint = VDFDecodeString(hint, utf8);
    }
    return true;
}

// ---- Pictures ----

namespace {

// A new copy of the style sheet's invalid picture (a blank bitmap when the sheet has none).
std::unique_ptr<gfx::TGraphic> InvalidPictureCopy(TCustomVDData *vdData) {
    TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    std::unique_ptr<gfx::TGraphic> copy =
        style ? GlobalGraphicHandler->Clone(style->GetInvalidPicture().GetGraphic()) : nullptr;
    // The blank bitmap also serves when the clone comes back null, so callers can dereference the
    // result.
    return copy ? std::move(copy) : std::make_unique<gfx::TBitmap>();
}

void AddVDFWarning(TCustomVDData *vdData, TVDFWarning warning) {
    // The set is fetched, extended and stored back, so warnings raised earlier in the read stay in
    // it.
    TVDFWarnings warnings = vdData->GetVDFWarnings();
    warnings.Include(warning);
    vdData->SetVDFWarnings(warnings);
}

// The picture's class name, the item's extra properties and the picture's data.
void SaveVDFPictureBody(rtl::TStream &stream, const TVDGraphicItemInfo &item,
                        const gfx::TGraphic &graphic, bool binary) {
    const TVDGraphicClass *graphicClass = GraphicClassOf(graphic);
    if (!graphicClass) {
        // A picture that nothing could read back is not written.
        throw EViziVoduError("Unknown picture class");
    }
    VDFWriteLine(stream, graphicClass->GetName());
    item.SaveVDFExtraProperties(stream);
    if (binary) {
        VDFSavePictureBinary(stream, graphic);
    } else {
        VDFWriteLine(stream, VDFSavePictureToHex(graphic));
    }
}

} // namespace

void TVDGraphicItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                 int32_t paraNo, const TVDRawByteString &name,
                                 TVDMultiDrawItemPart *, bool forceSameAsPrev, PVDScreenAndDevice) {
    const TVDFOptions options = vdData->GetVDFOptions();
    const bool body = options.Contains(vdfoSavePicturesBody) && FImage != nullptr;
    const bool binary = options.Contains(vdfoSaveBinary);
    const int32_t extra = GetVDFExtraPropertyCount();
    // A body adds the class line and the data line to the name and the properties. With 2
    // properties that makes 5 lines, against 3 without a body. The last argument is the read type:
    // 0 for hex data, 1 for no data, 2 for binary.
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, body ? extra + 3 : extra + 1, paraNo,
                                       forceSameAsPrev, body ? (binary ? 2 : 0) : 1));
    VDFWriteLine(stream, name);
    if (!body) {
        SaveVDFExtraProperties(stream);
        return;
    }
    // The retry starts from here, after the header and the name, which stay as they are.
    const int64_t start = stream.GetPosition();
    try {
        SaveVDFPictureBody(stream, *this, *FImage, binary);
    } catch (const std::exception &) {
        // The picture's part is written again for the invalid picture, over what was written.
        if (stream.GetPosition() == stream.GetSize()) {
            // At the end of the stream the failed attempt is cut off, so that no bytes of it
            // remain behind a shorter replacement.
            stream.SetSize(start);
        }
        stream.SetPosition(start);
        // The header's line count still holds: the properties are again those of this item and its
        // own FImage, and the replacement needs one class line and one data block as well. If this
        // write throws too, the exception goes to the caller.
        SaveVDFPictureBody(stream, *this, *InvalidPictureCopy(vdData), binary);
    }
}

bool TVDGraphicItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *vdData, int32_t &readType,
                                     int32_t lineNo, int32_t lineCount, TVDRawByteString &name,
                                     TVDFReadMode &readMode, TVDFReadState &readState, bool utf8,
                                     bool &assNamed) {
    if (lineNo == 0) {
        name = TVDRawByteString(s);
    } else if (readType == 1) {
        ReadVDFExtraProperty(s, utf8);
        if (lineNo == lineCount - 1) {
            SetImage(vdData->VDFPictureNeeded(rtl::UnicodeString(name.begin(), name.end()), this,
                                              -1, -1),
                     vdData);
        }
    } else if (lineNo == 1) {
        // The class line. The name is looked up among the graphic classes the handler knows.
        const TVDGraphicClass *graphicClass =
            GlobalGraphicHandler->GetGraphicClass(rtl::UnicodeString(s.begin(), s.end()));
        if (graphicClass == nullptr) {
            // The warning is added whether or not the option lets the read go on. If it does, no
            // picture is created here, and LoadVDFPicture passes over the data when the item has
            // none.
            AddVDFWarning(vdData, vdfwUnknownPicFmt);
            return vdData->GetVDFOptions().Contains(vdfoIgnoreUnknownPicFmt);
        }
        std::unique_ptr<gfx::TGraphic> image = TVDGraphicHandler::CreateGraphic(*graphicClass);
        // Pictures other than bitmaps may leave pixels unpainted: printing through a bitmap
        // keeps what lies behind them. A bitmap's own lines say whether it is see-through.
        if (image && !dynamic_cast<gfx::TBitmap *>(image.get())) {
            image->SetTransparent(true);
        }
        // The picture is still empty here; the last line loads the data into this same object.
        SetImage(std::move(image), vdData);
    } else if (lineNo == lineCount - 1) {
        return LoadVDFPicture(s, vdData, readType == 2, readState);
    } else {
        return TCustomVDItemInfo::ReadVDFLine(s, vdData, readType, lineNo, lineCount, name,
                                              readMode, readState, utf8, assNamed);
    }
    return true;
}

// Reads the last line into the picture made at the class line. Only malformed hex fails the
// record; data that is sound hex but no readable picture leaves the item in place with a
// substitute picture.
bool TVDGraphicItemInfo::LoadVDFPicture(std::string_view s, TCustomVDData *vdData, bool binary,
                                        TVDFReadState &readState) {
    // Set before any return, because this was the record's last data line whatever comes of it.
    readState = rstSkip;
    // The class was unknown and the options let that pass, so the data is dropped without an
    // error.
    if (!FImage) {
        return true;
    }
    // An odd number of digits can't form whole bytes, and a decoded size under half the text means
    // that some digits were bad.
    if (!binary && (s.size() % 2 != 0 || VDFHexToString(s).size() * 2 != s.size())) {
        return false;
    }
    try {
        const std::string bytes = binary ? std::string(s) : VDFHexToString(s);
        VDFLoadPictureFromBinaryString(bytes, *FImage);
        if (GlobalGraphicHandler->GetGraphicType(*FImage) == vdgtMetafile) {
            GlobalGraphicHandler->AfterLoadMetafile(*FImage);
        }
        // The item is given its own picture again now that it has content, since the first
        // SetImage saw it empty.
        SetImage(std::move(FImage), vdData);
        // The raw bytes are examined, not the loaded picture: a picture may load without an
        // exception and still have damaged data.
        if (!FindPictureDamage(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size())
                 .empty()) {
            NoteDamagedPicture(); // kept as read, with its bytes
        }
    } catch (const std::exception &) {
        // The item stays, showing that its picture could not be read.
        SetImage(InvalidPictureCopy(vdData), vdData);
        AddVDFWarning(vdData, vdfwInvalidPicture);
    }
    return true;
}

// ---- Breaks and tabs ----

void TVDBreakItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t paraNo,
                               const TVDRawByteString &, TVDMultiDrawItemPart *, bool,
                               PVDScreenAndDevice) {
    // A break has no name line, so the header announces the extra properties alone. It is written
    // with forceSameAsPrev false whatever the caller passed.
    VDFWriteLine(stream,
                 VDFItemHeader(*this, *vdData, GetVDFExtraPropertyCount(), paraNo, false, 0));
    SaveVDFExtraProperties(stream);
}

// The tail refers to the tab's text style, by name or by index as vdfoUseStyleNames says.
TVDRawByteString TVDTabItemInfo::GetVDFHeaderTail(TCustomVDData *vdData) const {
    return VDFFormatTextStyleRef(*vdData->GetVDStyle(),
                                 vdData->GetVDFOptions().Contains(vdfoUseStyleNames), FTextStyleNo);
}

bool TVDTabItemInfo::ReadVDFHeaderTail(const char *&p, TCustomVDData *vdData, bool utf8,
                                       bool &assNamed) {
    // With no tail the tab keeps the text style it already has.
    if (*p == '\0') {
        return true;
    }
    return VDFReadTextStyleRef(*vdData->GetVDStyle(), p, FTextStyleNo, assNamed, utf8);
}

void TVDTabItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t paraNo,
                             const TVDRawByteString &, TVDMultiDrawItemPart *, bool,
                             PVDScreenAndDevice) {
    // Like a break, a tab has no name line and ignores the caller's request to continue the
    // previous item.
    VDFWriteLine(stream,
                 VDFItemHeader(*this, *vdData, GetVDFExtraPropertyCount(), paraNo, false, 0));
    SaveVDFExtraProperties(stream);
}

// ---- Bullets and hotspots ----

bool TVDBulletItemInfo::ReadVDFHeaderTail(const char *&p, TCustomVDData *vdData, bool, bool &) {
    // The first number is the tag of an image list, not an index. The application turns it into a
    // list, and the image index is checked against that list.
    int32_t tag = 0;
    if (!VDFReadInteger(p, tag) || !VDFReadInteger(p, ImageIndex)) {
        return false;
    }
    // The list must be in place before the check, which reads its count.
    SetImageList(vdData->VDFImageListNeeded(tag));
    return CheckVDFImageIndex(ImageIndex, vdData);
}

// Without an image list there is nothing to check against, so the index passes unchanged. With a
// list of 4 images, index 3 passes; index 7 adds a warning and then either becomes 0 or fails the
// header, depending on vdfoConvLargeImageIdxToZero.
bool TVDBulletItemInfo::CheckVDFImageIndex(int32_t &index, TCustomVDData *vdData) {
    if (GetImageList() == nullptr || (index >= 0 && index < GetImageList()->GetCount())) {
        return true;
    }
    TVDFWarnings warnings = vdData->GetVDFWarnings();
    warnings.Include(vdfwConvLargeImageIdx);
    vdData->SetVDFWarnings(warnings);
    if (vdData->GetVDFOptions().Contains(vdfoConvLargeImageIdxToZero)) {
        index = 0;
        return true;
    }
    return false;
}

bool TVDBulletItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *vdData, int32_t &readType,
                                    int32_t lineNo, int32_t lineCount, TVDRawByteString &name,
                                    TVDFReadMode &readMode, TVDFReadState &readState, bool utf8,
                                    bool &assNamed) {
    if (lineNo == 0) {
        name = TVDRawByteString(s);
        return true;
    }
    return TCustomVDItemInfo::ReadVDFLine(s, vdData, readType, lineNo, lineCount, name, readMode,
                                          readState, utf8, assNamed);
}

void TVDBulletItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                int32_t paraNo, const TVDRawByteString &name,
                                TVDMultiDrawItemPart *, bool forceSameAsPrev, PVDScreenAndDevice) {
    // The alignment is not part of a bullet's header tail, so it travels as a property.
    // GetVDFExtraPropertyCount does not include it, which is why it is added here: 2 other
    // properties, the name and an alignment make 4 lines.
    const bool valign = VAlign != vdvaBaseline;
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, GetVDFExtraPropertyCount() + 1 + valign,
                                       paraNo, forceSameAsPrev, 0));
    VDFWriteLine(stream, name);
    if (valign) {
        WriteVDFExtraIntProperty(stream, vdepVAlign, VAlign);
    }
    SaveVDFExtraProperties(stream);
}

bool TVDHotspotItemInfo::ReadVDFHeaderTail(const char *&p, TCustomVDData *vdData, bool utf8,
                                           bool &assNamed) {
    // The base reads the list tag and the normal index first, so the image list is already set
    // when the hot index is checked below.
    if (!TVDBulletItemInfo::ReadVDFHeaderTail(p, vdData, utf8, assNamed)) {
        return false;
    }
    // A tail that ends after the normal index gives no separate hot image, so the normal one is
    // used for both.
    if (*p == '\0') {
        HotImageIndex = ImageIndex;
        return true;
    }
    // The hot index is checked on its own, and may be turned into 0 while the normal index stays
    // as read.
    return VDFReadInteger(p, HotImageIndex) && CheckVDFImageIndex(HotImageIndex, vdData);
}

void TVDHotspotItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                 int32_t paraNo, const TVDRawByteString &name,
                                 TVDMultiDrawItemPart *, bool forceSameAsPrev, PVDScreenAndDevice) {
    // The one line beyond the extra properties is the name.
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, GetVDFExtraPropertyCount() + 1, paraNo,
                                       forceSameAsPrev, 0));
    VDFWriteLine(stream, name);
    SaveVDFExtraProperties(stream);
}

// ---- List markers ----

void TVDMarkerItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                int32_t paraNo, const TVDRawByteString &, TVDMultiDrawItemPart *,
                                bool, PVDScreenAndDevice) {
    // A negative paragraph number would mark the marker as continuing the previous item, so its
    // own ParaNo is used in that case. There is no name line.
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, GetVDFExtraPropertyCount(),
                                       paraNo < 0 ? ParaNo : paraNo, false, 0));
    SaveVDFExtraProperties(stream);
}

// The start of the chain of counts: each derived class adds its own conditions to this.
int32_t TCustomVDItemInfo::GetVDFExtraPropertyCount() const {
    return Hint.empty() ? 0 : 1;
}

void TCustomVDItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    if (!Hint.empty()) {
        WriteVDFExtraStrProperty(stream, vdespHint, Hint);
    }
}

// Splits the line at its first '=', so "x=a=b" has the value "a=b". The name is looked for among
// the integer properties, then the string ones; a name found in neither is handed over as a custom
// property. A line without '=' is ignored.
void TCustomVDItemInfo::ReadVDFExtraProperty(std::string_view s, bool utf8Strings) {
    const size_t eq = s.find('=');
    if (eq == std::string_view::npos) {
        return;
    }
    const std::string_view name = s.substr(0, eq);
    const std::string value(s.substr(eq + 1));
    for (int32_t i = 1; i <= VDExtraItemPropertyLast; ++i) {
        if (name == VDFExtraIntPropertyNames[i]) {
            const char *p = value.c_str();
            int32_t number = 0;
            // The whole value must be one number: "12x" counts as 0, not as 12.
            if (!VDFReadInteger(p, number) || *p != '\0') {
                number = 0;
            }
            SetExtraIntProperty(static_cast<TVDExtraItemProperty>(i), number);
            return;
        }
    }
    for (int32_t i = 1; i <= VDExtraItemStrPropertyLast; ++i) {
        if (name == VDFExtraStrPropertyNames[i]) {
            SetExtraStrProperty(static_cast<TVDExtraItemStrProperty>(i),
                                VDFDecodeString(value, utf8Strings));
            return;
        }
    }
    // The name goes on as it stands in the file; only the value is decoded.
    SetExtraCustomProperty(name, VDFDecodeString(value, utf8Strings));
}

int32_t TVDNonTextItemInfo::GetVDFExtraPropertyCount() const {
    return TCustomVDItemInfo::GetVDFExtraPropertyCount() + (Hidden ? 1 : 0) +
           (DeleteProtect ? 1 : 0);
}

// The base lines come first, but since each line carries its name, reading does not depend on the
// order.
void TVDNonTextItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TCustomVDItemInfo::SaveVDFExtraProperties(stream);
    if (DeleteProtect) {
        WriteVDFExtraIntProperty(stream, vdepDeleteProtect, 1);
    }
    if (Hidden) {
        WriteVDFExtraIntProperty(stream, vdepHidden, 1);
    }
}

// Works on its own copy of the options, so the item is not changed by saving it. An item forced to
// continue the previous one can't also start a line or a page or clear its sides, so those options
// are removed.
TVDItemOptions GetVDFItemOptions(TVDItemOptions options, bool forceSameAsPrev) {
    if (forceSameAsPrev) {
        options.Include(vdioSameAsPrev);
        for (TVDItemOption o : {vdioBR, vdioPageBreakBefore, vdioClearLeft, vdioClearRight}) {
            options.Exclude(o);
        }
    }
    return options;
}

// Adapts the options to the place the record has in the file. An item written with paragraph
// number 0 or above starts a paragraph there and loses vdioSameAsPrev, while one written with -1
// keeps it.
TVDItemOptions VDFRecordOptions(const TCustomVDItemInfo &item, TCustomVDData &vdData,
                                TVDItemOptions options, bool continues) {
    if (!continues) {
        options.Exclude(vdioSameAsPrev);
    }
    // The first item is recognised by its address, not by its content. The count is tested first,
    // so an empty document is not asked for item 0.
    if (item.GetBoolValue(vdbpFullWidth) ||
        (vdData.ItemCount() > 0 && vdData.GetItem(0) == &item)) {
        options.Exclude(vdioBR);
    }
    return options;
}

// The name comes from the same table that ReadVDFExtraProperty searches, so position and
// enumeration value must stay in step for a property to be read back as itself.
void WriteVDFExtraIntProperty(rtl::TStream &stream, TVDExtraItemProperty prop, int32_t value) {
    WriteVDFExtraIntPropertyByName(stream, VDFExtraIntPropertyNames[prop], value);
}

void WriteVDFExtraStrProperty(rtl::TStream &stream, TVDExtraItemStrProperty prop,
                              const rtl::UnicodeString &value) {
    WriteVDFExtraStrPropertyByName(stream, VDFExtraStrPropertyNames[prop], value);
}

// The value is encoded to fit on one line, and ReadVDFExtraProperty decodes it after splitting at
// '='. The name is written as given, so it must not contain '=' itself.
void WriteVDFExtraStrPropertyByName(rtl::TStream &stream, std::string_view name,
                                    const rtl::UnicodeString &value) {
    VDFWriteLine(stream, std::string(name) + "=" + VDFEncodeString(value));
}

void WriteVDFExtraIntPropertyByName(rtl::TStream &stream, std::string_view name, int32_t value) {
    VDFWriteLine(stream, std::string(name) + "=" + std::to_string(value));
}

// Does not count the vertical alignment, which SaveVDF of a bullet counts and writes itself.
int32_t TVDBulletItemInfo::GetVDFExtraPropertyCount() const {
    return TVDRectItemInfo::GetVDFExtraPropertyCount() + (NoHTMLImageSize ? 1 : 0) +
           (Alt.empty() ? 0 : 1);
}

void TVDBulletItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TVDRectItemInfo::SaveVDFExtraProperties(stream);
    if (NoHTMLImageSize) {
        WriteVDFExtraIntProperty(stream, vdepNoHTMLImageSize, 1);
    }
    if (!Alt.empty()) {
        WriteVDFExtraStrProperty(stream, vdespAlt, Alt);
    }
}

// A bullet without an image list writes tag 0. A list with tag 2 and image 5 gives "2 5".
TVDRawByteString TVDBulletItemInfo::GetVDFHeaderTail(TCustomVDData *) const {
    const intptr_t tag = GetImageList() ? GetImageList()->GetTag() : 0;
    return std::to_string(static_cast<int32_t>(tag)) + " " + std::to_string(ImageIndex);
}

// Appends the hot index to the bullet's tail, so "2 5" becomes "2 5 6" for hot image 6.
TVDRawByteString TVDHotspotItemInfo::GetVDFHeaderTail(TCustomVDData *vdData) const {
    return TVDBulletItemInfo::GetVDFHeaderTail(vdData) + " " + std::to_string(HotImageIndex);
}

// Three numbers in the order ReadVDFHeaderTail expects: colour, style and width.
TVDRawByteString TVDBreakItemInfo::GetVDFHeaderTail(TCustomVDData *) const {
    return std::to_string(static_cast<int32_t>(Color)) + " " + std::to_string(int(Style)) + " " +
           std::to_string(LineWidth);
}

bool TVDBreakItemInfo::ReadVDFHeaderTail(const char *&p, TCustomVDData *vdData, bool, bool &) {
    // A header without a tail gives a plain line with no colour of its own. Its width is one pixel
    // converted to the style sheet's units, or 1 when there is no sheet.
    if (*p == '\0' || *p == '\n' || *p == '\r') {
        Color = gfx::clNone;
        Style = vdbsLine;
        const TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
        LineWidth = style ? style->PixelsToUnits(1) : 1;
        return true;
    }
    int32_t color = 0;
    int32_t style = 0;
    int32_t width = 0;
    // All three numbers go into locals first, and the style is checked before it is cast, so a
    // refused header leaves the fields as they were.
    if (!VDFReadInteger(p, color) || !VDFReadInteger(p, style) || !VDFReadInteger(p, width) ||
        style < vdbsLine || style > vdbsDashed) {
        return false;
    }
    Color = static_cast<TColor>(color);
    Style = static_cast<TVDBreakStyle>(style);
    LineWidth = width;
    return true;
}

TVDRawByteString TVDRectItemInfo::GetVDFHeaderTail(TCustomVDData *) const {
    return std::to_string(static_cast<int>(VAlign));
}

// A missing tail means baseline alignment. A number outside the range from vdvaBaseline to
// vdvaRight, both included, fails the header before the cast to the enumeration.
bool TVDRectItemInfo::ReadVDFHeaderTail(const char *&p, TCustomVDData *, bool, bool &) {
    if (*p == '\0' || *p == '\n' || *p == '\r') {
        VAlign = vdvaBaseline;
        return true;
    }
    int32_t value = 0;
    if (!VDFReadInteger(p, value) || value < vdvaBaseline || value > vdvaRight) {
        return false;
    }
    VAlign = static_cast<TVDVAlign>(value);
    return true;
}

// Each comparison adds 0 or 1. The defaults are not all 0: Spacing is left out at 1 and the
// background at clNone, so Spacing 0 with BorderWidth 2 adds 2 lines.
int32_t TVDRectItemInfo::GetVDFExtraPropertyCount() const {
    return TVDSimpleRectItemInfo::GetVDFExtraPropertyCount() + (VShift != 0) + VShiftAbs +
           (Spacing != 1) + (BorderWidth != 0) + (BorderColor != 0) +
           (BackgroundColor != gfx::clNone) + (OuterHSpacing != 0) + (OuterVSpacing != 0);
}

// Each condition here has its counterpart in the count above; a property added to one must be
// added to the other.
void TVDRectItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TVDSimpleRectItemInfo::SaveVDFExtraProperties(stream);
    if (VShift != 0) {
        WriteVDFExtraIntProperty(stream, vdepVShift, VShift);
    }
    if (VShiftAbs) {
        WriteVDFExtraIntProperty(stream, vdepVShiftAbs, 1);
    }
    if (Spacing != 1) {
        WriteVDFExtraIntProperty(stream, vdepSpacing, Spacing);
    }
    if (BorderWidth != 0) {
        WriteVDFExtraIntProperty(stream, vdepBorderWidth, BorderWidth);
    }
    if (BorderColor != 0) {
        WriteVDFExtraIntProperty(stream, vdepBorderColor, static_cast<int32_t>(BorderColor));
    }
    if (BackgroundColor != gfx::clNone) {
        WriteVDFExtraIntProperty(stream, vdepColor, static_cast<int32_t>(BackgroundColor));
    }
    if (OuterHSpacing != 0) {
        WriteVDFExtraIntProperty(stream, vdepOuterHSpacing, OuterHSpacing);
    }
    if (OuterVSpacing != 0) {
        WriteVDFExtraIntProperty(stream, vdepOuterVSpacing, OuterVSpacing);
    }
}

int32_t TVDGraphicItemInfo::GetVDFExtraPropertyCount() const {
    // Null for an item without a picture as well as for a picture that is no bitmap; neither gets
    // transparency lines.
    const auto *bitmap = dynamic_cast<const gfx::TBitmap *>(FImage.get());
    const bool transparentBitmap = bitmap && bitmap->GetTransparent();
    return TVDRectItemInfo::GetVDFExtraPropertyCount() + !FResizable + (ImageWidth > 0) +
           (ImageHeight > 0) + (FMinHeightOnPage > 0) + NoHTMLImageSize + (Interval > 0) + FShared +
           (transparentBitmap ? 2 + (bitmap->GetTransparentMode() == gfx::tmFixed) : 0) +
           !ImageFileName.empty() + !Alt.empty();
}

void TVDGraphicItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TVDRectItemInfo::SaveVDFExtraProperties(stream);
    // Pictures are resizable by default, so the line is written for the exception, with the value
    // 0. Control items do the opposite and write 1.
    if (!FResizable) {
        WriteVDFExtraIntProperty(stream, vdepResizable, 0);
    }
    if (ImageWidth > 0) {
        WriteVDFExtraIntProperty(stream, vdepImageWidth, ImageWidth);
    }
    if (ImageHeight > 0) {
        WriteVDFExtraIntProperty(stream, vdepImageHeight, ImageHeight);
    }
    if (FMinHeightOnPage > 0) {
        WriteVDFExtraIntProperty(stream, vdepMinHeightOnPage, FMinHeightOnPage);
    }
    if (NoHTMLImageSize) {
        WriteVDFExtraIntProperty(stream, vdepNoHTMLImageSize, 1);
    }
    if (Interval > 0) {
        WriteVDFExtraIntProperty(stream, vdepAnimationInterval, Interval);
    }
    if (FShared) {
        WriteVDFExtraIntProperty(stream, vdepShared, 1);
    }
    const auto *bitmap = dynamic_cast<const gfx::TBitmap *>(FImage.get());
    if (bitmap && bitmap->GetTransparent()) {
        WriteVDFExtraIntProperty(stream, vdepTransparent, 1);
        WriteVDFExtraIntProperty(stream, vdepTransparentMode, bitmap->GetTransparentMode());
        // The colour is stored for the fixed mode only, matching the extra line in the count.
        if (bitmap->GetTransparentMode() == gfx::tmFixed) {
            WriteVDFExtraIntProperty(stream, vdepTransparentColor, bitmap->GetTransparentColor());
        }
    }
    if (!ImageFileName.empty()) {
        WriteVDFExtraStrProperty(stream, vdespImageFileName, ImageFileName);
    }
    if (!Alt.empty()) {
        WriteVDFExtraStrProperty(stream, vdespAlt, Alt);
    }
}

// Markers build on the simple rectangle item, so none of the spacing and border lines of
// TVDRectItemInfo are counted or written for them.
int32_t TVDMarkerItemInfo::GetVDFExtraPropertyCount() const {
    return TVDSimpleRectItemInfo::GetVDFExtraPropertyCount() + NoHTMLImageSize;
}

void TVDMarkerItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TVDSimpleRectItemInfo::SaveVDFExtraProperties(stream);
    if (NoHTMLImageSize) {
        WriteVDFExtraIntProperty(stream, vdepNoHTMLImageSize, 1);
    }
}

// Without a style sheet no name can be looked up, so the list goes out as a plain number. "2 0 1
// 0" means list 2, level 0, StartFrom 1 and no reset.
TVDRawByteString TVDMarkerItemInfo::GetVDFHeaderTail(TCustomVDData *vdData) const {
    const TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr;
    const std::string list =
        style ? VDFFormatListStyleRef(*style, vdData->GetVDFOptions().Contains(vdfoUseStyleNames),
                                      ListNo)
              : std::to_string(ListNo);
    return list + " " + std::to_string(Level) + " " + std::to_string(StartFrom) + " " +
           (Reset ? "1" : "0");
}

bool TVDMarkerItemInfo::ReadVDFHeaderTail(const char *&p, TCustomVDData *vdData, bool utf8,
                                          bool &nameUsed) {
    int32_t listNo = 0;
    // A list named is already this sheet's: the reader's list map must not renumber it.
    nameUsed = *p == '"';
    if (*p == '"') {
        std::string name;
        VDFReadQuotedString(p, name);
        const TVDUnicodeString decoded = VDFDecodeString(name, utf8);
        // A name that this style sheet lacks, or a document without a sheet, leaves the marker on
        // list 0. When several styles share the name, the first one is taken.
        listNo = 0;
        if (const TVDStyle *style = vdData ? vdData->GetVDStyle() : nullptr) {
            for (int32_t i = 0; i < style->GetListStyles().GetCount(); ++i) {
                if (style->GetListStyles().GetItem(i).GetStyleName() == decoded) {
                    listNo = i;
                    break;
                }
            }
        }
    } else if (!VDFReadInteger(p, listNo)) {
        return false;
    }
    int32_t level = 0;
    int32_t startFrom = 0;
    int32_t reset = 0;
    // The fields are assigned only after every number has been read and the level is known not to
    // be negative, so a refused header changes nothing in the marker.
    if (!VDFReadInteger(p, level) || !VDFReadInteger(p, startFrom) || !VDFReadInteger(p, reset) ||
        level < 0) {
        return false;
    }
    ListNo = listNo;
    Level = level;
    StartFrom = startFrom;
    Reset = reset != 0;
    return true;
}

// The format string adds a line only when it is set, as in the saving function below.
int32_t TCustomVDNoteItemInfo::GetVDFExtraPropertyCount() const {
    return TVDSeqItemInfo::GetVDFExtraPropertyCount() + (FormatString.empty() ? 0 : 1);
}

void TCustomVDNoteItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TVDSeqItemInfo::SaveVDFExtraProperties(stream);
    if (!FormatString.empty()) {
        // Written under a literal name instead of through the enumerated name tables.
        WriteVDFExtraStrPropertyByName(stream, "format", FormatString);
    }
}

// The two box objects count their own changed properties and write them below, so each must keep
// its count and its lines in agreement.
int32_t TVDSidenoteItemInfo::GetVDFExtraPropertyCount() const {
    return TCustomVDNoteItemInfo::GetVDFExtraPropertyCount() +
           FBoxProperties.GetChangedPropertyCount() + FBoxPosition.GetChangedPropertyCount();
}

void TVDSidenoteItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TCustomVDNoteItemInfo::SaveVDFExtraProperties(stream);
    FBoxProperties.SaveVDFExtraProperties(stream);
    FBoxPosition.SaveVDFExtraProperties(stream);
}

// The comparison adds one line for a number type other than the default, under the same condition
// as the write below.
int32_t TCustomVDPageNumberItemInfo::GetVDFExtraPropertyCount() const {
    return TCustomVDFieldItemInfo::GetVDFExtraPropertyCount() + (NumberType != vdpntDefault);
}

void TCustomVDPageNumberItemInfo::SaveVDFExtraProperties(rtl::TStream &stream) const {
    TCustomVDFieldItemInfo::SaveVDFExtraProperties(stream);
    if (NumberType != vdpntDefault) {
        WriteVDFExtraIntPropertyByName(stream, "pagenumbertype", NumberType);
    }
}

} // namespace vizivodu
