// Picture files written beside an exported document: free names from a prefix and a counter,
// the application's own save, and the default save (the picture's own format when HTML shows
// it, else JPEG for HTML and BMP for the rest).
#include "vizivodu/document/CVDData.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDWriterBudget.h"
#include "vizivodu/formats/html/VDPictureFiles_p.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SafeSave.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace vizivodu {

namespace {

thread_local rtl::TSaveBatch *gPictureBatch = nullptr;

bool PictureFileExists(const rtl::UnicodeString &fileName) {
    return gPictureBatch != nullptr ? gPictureBatch->FileExists(fileName)
                                    : rtl::FileExists(fileName);
}

bool IsReadOnlyFile(const rtl::UnicodeString &fileName) {
    std::error_code error;
    const auto status =
        std::filesystem::status(rtl::Utf16ToUtf8(rtl::ResolveExistingFileName(fileName)), error);
    return !error && (status.permissions() & std::filesystem::perms::owner_write) ==
                         std::filesystem::perms::none;
}

bool IsAbsolutePrefix(const rtl::UnicodeString &prefix) {
    return prefix.find(u':') != rtl::UnicodeString::npos ||
           (!prefix.empty() && (prefix[0] == u'/' || prefix[0] == u'\\'));
}

// The picture drawn on its background colour (white for none), for formats without
// transparency, at its own size or scaled down to the most pixels a picture is flattened to.
gfx::TBitmap FlattenPicture(const gfx::TGraphic &gr, TColor background) {
    const rtl::TSize size = FlattenedPictureSize(gr);
    gfx::TBitmap bitmap(size.cx, size.cy);
    bitmap.SetPixelFormat(gfx::pf32bit);
    gfx::TCanvas &canvas = bitmap.GetCanvas();
    canvas.GetBrush().SetColor(background == gfx::clNone ? gfx::TColor(0xFFFFFF) : background);
    canvas.FillRect(rtl::TRect{0, 0, size.cx, size.cy});
    canvas.StretchDraw(rtl::TRect{0, 0, size.cx, size.cy}, gr);
    return bitmap;
}

// Flattening decodes a raster picture whole, and draws any picture into the flattened size.
void ChargeFlattening(const gfx::TGraphic &gr) {
    const rtl::TSize flat = FlattenedPictureSize(gr);
    TVDWriterPictureBudget::Charge(flat.cx, flat.cy);
    if (GlobalGraphicHandler->GetGraphicType(gr) != vdgtMetafile) {
        TVDWriterPictureBudget::Charge(gr.GetWidth(), gr.GetHeight());
    }
}

} // namespace

rtl::TSize FlattenedPictureSize(const gfx::TGraphic &gr) {
    const int32_t w = std::max(gr.GetWidth(), 0), h = std::max(gr.GetHeight(), 0);
    const int64_t pixels = int64_t(w) * h;
    if (pixels <= MaxFlattenedPixels) {
        return {w, h};
    }
    const double k = std::sqrt(double(MaxFlattenedPixels) / double(pixels));
    return {std::max(1, int32_t(w * k)), std::max(1, int32_t(h * k))};
}

TVDPictureBatchScope::TVDPictureBatchScope(rtl::TSaveBatch &batch) : FOuter(gPictureBatch) {
    gPictureBatch = &batch;
}

TVDPictureBatchScope::~TVDPictureBatchScope() {
    gPictureBatch = FOuter;
}

rtl::TSaveBatch *TVDPictureBatchScope::Current() {
    return gPictureBatch;
}

rtl::UnicodeString TCustomVDData::GetNextFileName(const rtl::UnicodeString &imagesPrefix,
                                                  const rtl::UnicodeString &path,
                                                  const rtl::UnicodeString &ext, int32_t &imgSaveNo,
                                                  bool overrideFiles) {
    const rtl::UnicodeString base =
        IsAbsolutePrefix(imagesPrefix) ? imagesPrefix : path + imagesPrefix;
    // A folder of thousands of numbered pictures is searched in the batch's memory.
    if (gPictureBatch != nullptr && !overrideFiles) {
        imgSaveNo = gPictureBatch->NextFreeNumber(base, ext, imgSaveNo);
        return base + rtl::IntToStr(imgSaveNo) + ext;
    }
    for (;;) {
        ++imgSaveNo;
        rtl::UnicodeString name = base;
        name += rtl::IntToStr(imgSaveNo);
        name += ext;
        if (!PictureFileExists(name) || (overrideFiles && !IsReadOnlyFile(name))) {
            return name;
        }
    }
}

rtl::UnicodeString TCustomVDData::DoSavePicture(TVDSaveFormat documentSaveFormat,
                                                TCustomVDData *vdData, int32_t itemNo,
                                                const rtl::UnicodeString &imgSavePrefix,
                                                const rtl::UnicodeString &path, int32_t &imgSaveNo,
                                                bool overrideFiles, TColor currentFileColor,
                                                const gfx::TGraphic &gr) {
    rtl::UnicodeString location;
    bool doDefault = true;
    SaveImage2(vdData, itemNo, const_cast<gfx::TGraphic *>(&gr), documentSaveFormat, path,
               imgSavePrefix, imgSaveNo, location, doDefault);
    if (!doDefault) {
        return location;
    }
    return SavePicture(documentSaveFormat, imgSavePrefix, path, imgSaveNo, overrideFiles,
                       currentFileColor, gr);
}

rtl::UnicodeString TCustomVDData::SavePicture(TVDSaveFormat documentSaveFormat,
                                              const rtl::UnicodeString &imgSavePrefix,
                                              const rtl::UnicodeString &path, int32_t &imgSaveNo,
                                              bool overrideFiles, TColor currentFileColor,
                                              const gfx::TGraphic &gr) {
    const bool html = documentSaveFormat == vdsfHTML;
    const bool direct = html && GlobalGraphicHandler->IsHTMLGraphic(gr);
    const bool jpeg = html && !direct && GlobalGraphicHandler->IsJpegClassAssigned();
    const rtl::UnicodeString ext =
        direct ? u"." + GlobalGraphicHandler->GetGraphicExt(gr) : (jpeg ? u".jpg" : u".bmp");
    const rtl::UnicodeString fileName =
        GetNextFileName(imgSavePrefix, path, ext, imgSaveNo, overrideFiles);
    TVDRawByteString bytes;
    if (!direct) {
        ChargeFlattening(gr);
    }
    if (direct) {
        bytes = VDFSavePictureToBinaryString(gr);
    } else if (jpeg) {
        // Encoded straight to bytes: a JPEG picture made of them would decode them again.
        const std::vector<uint8_t> encoded = gfx::TJPEGImage::Encode(
            FlattenPicture(gr, currentFileColor), gfx::TJPEGImage().GetCompressionQuality());
        bytes.assign(encoded.begin(), encoded.end());
    } else {
        bytes = VDFSavePictureToBinaryString(FlattenPicture(gr, currentFileColor));
    }
    if (gPictureBatch != nullptr) {
        gPictureBatch->SaveBytes(fileName, bytes.data(), bytes.size());
    } else {
        rtl::SaveBytesSafely(fileName, bytes.data(), bytes.size());
    }
    TCustomVDData *root = SavedPictureFiles ? this : GetAbsoluteRootData();
    if (root->SavedPictureFiles) {
        root->SavedPictureFiles->push_back(fileName);
    }
    rtl::UnicodeString folder = rtl::ExtractFilePath(imgSavePrefix);
    if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') {
        folder += u'/';
    }
    return folder + rtl::ExtractFileName(fileName);
}

} // namespace vizivodu
