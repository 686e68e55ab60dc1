// The native-format halves of the items: the common header, text items, pictures, breaks,
// tabs, bullets, hotspots and list markers.
#include "vizivodu/document/VDItem.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDError.h"
#include "vizivodu/document/VDFHelpers.h"
#include "vizivodu/document/VDGrHandler.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Exceptions.h"

namespace vizivodu {

std::string VDFItemHeader(const TCustomVDItemInfo &item, TCustomVDData &vdData, int32_t dataCount,
                          int32_t paraNo, bool forceSameAsPrev, int32_t readType) {
    const TVDItemOptions options = GetVDFItemOptions(item.ItemOptions, forceSameAsPrev);
    return std::to_string(item.StyleNo) + " " + std::to_string(dataCount) + " " +
           VDFFormatItemParaRef(paraNo, vdData, forceSameAsPrev) + " " +
           std::to_string(options.Bits() & 0x3F) + " " + std::to_string(readType) + " " +
           VDFFormatOptionalString(false, item.Tag) + " " + item.GetVDFHeaderTail(&vdData);
}

// ---- Every item ----

bool TCustomVDItemInfo::ReadVDFHeaderTail(const char *&, TCustomVDData *, bool, bool &) {
    return true;
}

bool TCustomVDItemInfo::ReadVDFLine(std::string_view s, TCustomVDData *, int32_t &, int32_t,
                                    int32_t, TVDRawByteString &, TVDFReadMode &, TVDFReadState &,
                                    bool utf8, bool &) {
    ReadVDFExtraProperty(s, utf8);
    return true;
}

void TCustomVDItemInfo::SaveVDF(rtl::TStream &, TCustomVDData *, int32_t, int32_t,
                                const TVDRawByteString &, TVDMultiDrawItemPart *, bool,
                                PVDScreenAndDevice) {}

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
    return copy ? std::move(copy) : std::make_unique<gfx::TBitmap>();
}

void AddVDFWarning(TCustomVDData *vdData, TVDFWarning warning) {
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
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, body ? extra + 3 : extra + 1, paraNo,
                                       forceSameAsPrev, body ? (binary ? 2 : 0) : 1));
    VDFWriteLine(stream, name);
    if (!body) {
        SaveVDFExtraProperties(stream);
        return;
    }
    const int64_t start = stream.GetPosition();
    try {
        SaveVDFPictureBody(stream, *this, *FImage, binary);
    } catch (const std::exception &) {
        // The picture's part is written again for the invalid picture, over what was written.
        if (stream.GetPosition() == stream.GetSize()) {
            stream.SetSize(start);
        }
        stream.SetPosition(start);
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
        const TVDGraphicClass *graphicClass =
            GlobalGraphicHandler->GetGraphicClass(rtl::UnicodeString(s.begin(), s.end()));
        if (graphicClass == nullptr) {
            AddVDFWarning(vdData, vdfwUnknownPicFmt);
            return vdData->GetVDFOptions().Contains(vdfoIgnoreUnknownPicFmt);
        }
        SetImage(TVDGraphicHandler::CreateGraphic(*graphicClass), vdData);
    } else if (lineNo == lineCount - 1) {
        return LoadVDFPicture(s, vdData, readType == 2, readState);
    } else {
        return TCustomVDItemInfo::ReadVDFLine(s, vdData, readType, lineNo, lineCount, name,
                                              readMode, readState, utf8, assNamed);
    }
    return true;
}

bool TVDGraphicItemInfo::LoadVDFPicture(std::string_view s, TCustomVDData *vdData, bool binary,
                                        TVDFReadState &readState) {
    readState = rstSkip;
    if (!FImage) {
        return true;
    }
    if (!binary && (s.size() % 2 != 0 || VDFHexToString(s).size() * 2 != s.size())) {
        return false;
    }
    try {
        VDFLoadPictureFromBinaryString(binary ? std::string(s) : VDFHexToString(s), *FImage);
        if (GlobalGraphicHandler->GetGraphicType(*FImage) == vdgtMetafile) {
            GlobalGraphicHandler->AfterLoadMetafile(*FImage);
        }
        SetImage(std::move(FImage), vdData);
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
    VDFWriteLine(stream,
                 VDFItemHeader(*this, *vdData, GetVDFExtraPropertyCount(), paraNo, false, 0));
    SaveVDFExtraProperties(stream);
}

TVDRawByteString TVDTabItemInfo::GetVDFHeaderTail(TCustomVDData *vdData) const {
    return VDFFormatTextStyleRef(*vdData->GetVDStyle(),
                                 vdData->GetVDFOptions().Contains(vdfoUseStyleNames), FTextStyleNo);
}

bool TVDTabItemInfo::ReadVDFHeaderTail(const char *&p, TCustomVDData *vdData, bool utf8,
                                       bool &assNamed) {
    if (*p == '\0') {
        return true;
    }
    return VDFReadTextStyleRef(*vdData->GetVDStyle(), p, FTextStyleNo, assNamed, utf8);
}

void TVDTabItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t, int32_t paraNo,
                             const TVDRawByteString &, TVDMultiDrawItemPart *, bool,
                             PVDScreenAndDevice) {
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, 0, paraNo, false, 0));
}

// ---- Bullets and hotspots ----

bool TVDBulletItemInfo::ReadVDFHeaderTail(const char *&p, TCustomVDData *vdData, bool, bool &) {
    int32_t tag = 0;
    if (!VDFReadInteger(p, tag) || !VDFReadInteger(p, ImageIndex)) {
        return false;
    }
    SetImageList(vdData->VDFImageListNeeded(tag));
    return CheckVDFImageIndex(ImageIndex, vdData);
}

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
    if (!TVDBulletItemInfo::ReadVDFHeaderTail(p, vdData, utf8, assNamed)) {
        return false;
    }
    if (*p == '\0') {
        HotImageIndex = ImageIndex;
        return true;
    }
    return VDFReadInteger(p, HotImageIndex) && CheckVDFImageIndex(HotImageIndex, vdData);
}

void TVDHotspotItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                 int32_t paraNo, const TVDRawByteString &name,
                                 TVDMultiDrawItemPart *, bool forceSameAsPrev, PVDScreenAndDevice) {
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, GetVDFExtraPropertyCount() + 1, paraNo,
                                       forceSameAsPrev, 0));
    VDFWriteLine(stream, name);
    SaveVDFExtraProperties(stream);
}

// ---- List markers ----

void TVDMarkerItemInfo::SaveVDF(rtl::TStream &stream, TCustomVDData *vdData, int32_t,
                                int32_t paraNo, const TVDRawByteString &, TVDMultiDrawItemPart *,
                                bool, PVDScreenAndDevice) {
    VDFWriteLine(stream, VDFItemHeader(*this, *vdData, GetVDFExtraPropertyCount(),
                                       paraNo < 0 ? ParaNo : paraNo, false, 0));
    SaveVDFExtraProperties(stream);
}

} // namespace vizivodu
