// The RTF parser's picture record: the format, sizes and scale a \pict group states, and its
// data as read from hexadecimal digits or \bin bytes; and its record of an embedded object.
#pragma once

#include "platform/rtl/System.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gfx {
class TGraphic;
}

namespace vizivodu {

enum TVDRTFPictureType : uint8_t {
    rtf_pict_EMF,
    rtf_pict_PNG,
    rtf_pict_JPEG,
    rtf_pict_MacPict,
    rtf_pict_PmMetafile,
    rtf_pict_WMF,
    rtf_pict_DIB,
    rtf_pict_DDB
};

// Sizes ending in Tw are twips; PicW and PicH are pixels, or 0.01 mm for metafiles.
struct TVDRTFPicture {
    TVDRTFPictureType FType = rtf_pict_EMF;
    int32_t FMetafileMapMode = 0;
    int32_t FPicW = 0, FPicH = 0;
    int32_t FPicWGoalTw = 0, FPicHGoalTw = 0;
    int32_t FPicScaleX = 100, FPicScaleY = 100;
    int32_t FWBMWidthBytes = 0;
    int32_t FWBMBitsPixel = 1, FWBMPlanes = 1;
    bool FMetafileWithBitmap = false;
    bool FShpPict = false;
    std::string FData;
    int32_t SuggestedWidthTw = 0, SuggestedHeightTw = 0;

    // A bitmap file header for the device-independent bitmap the data holds after its first
    // 14 bytes: "BM", the size, and the offset of the pixels (after the header, the
    // colour masks and the palette that the bitmap header states). False when the data is too
    // short for a bitmap header or states a palette it cannot hold.
    bool WriteBitmapFileHeader();
    // The graphic of the data: PNG, JPEG and device-independent bitmaps are decoded; an
    // enhanced or Windows metafile gives the one bitmap it draws, when it draws nothing else
    // and extractBitmap is set; a device-dependent bitmap (\wbitmap: PicW x PicH pixels, rows of
    // WBMWidthBytes from the top) of 1, 4 (the default sixteen colours), 16, 24 or 32 bits.
    // nullptr for formats without a graphic (Mac and OS/2 pictures, 8-bit device-dependent
    // bitmaps, whose colours were the device's) and for empty data. Data of a decodable format
    // that does not decode (a device-dependent bitmap larger than its data) raises
    // rtl::Exception.
    std::unique_ptr<gfx::TGraphic> MakeGraphic(bool extractBitmap);
    // Why the data is damaged where a cheap check shows it (FindPictureDamage); empty when not.
    rtl::UnicodeString FindDamage() const;
};

enum TVDRTFObjectType : uint8_t {
    rtf_obj_Emb,
    rtf_obj_Link,
    rtf_obj_AutLink,
    rtf_obj_Sub,
    rtf_obj_Pub,
    rtf_obj_ICEmb,
    rtf_obj_HTML,
    rtf_obj_OCX
};

// An embedded object (\object): its kind, its size in twips, and the bytes of its \objdata as
// read from hexadecimal digits or \bin bytes.
struct TVDRTFObject {
    TVDRTFObjectType FType = rtf_obj_Emb;
    int32_t FWidthTw = 0, FHeightTw = 0;
    std::string FData;
};

} // namespace vizivodu
