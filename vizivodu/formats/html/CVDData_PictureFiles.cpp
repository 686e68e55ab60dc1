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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vizivodu {

namespace {

thread_local rtl::TSaveBatch *gPictureBatch = nullptr;
thread_local const std::set<rtl::UnicodeString> *gReplacedPictures = nullptr;

// The least number above after and below limit whose base + number + ext names a picture the
// save may write over; limit when there is none.
int32_t ReplacedPictureNumber(const rtl::UnicodeString &base, const rtl::UnicodeString &ext,
                              int32_t after, int32_t limit) {
    if (gReplacedPictures == nullptr) {
        return limit;
    }
    int32_t best = limit;
    for (auto it = gReplacedPictures->lower_bound(base);
         it != gReplacedPictures->end() && it->starts_with(base); ++it) {
        const rtl::UnicodeString &name = *it;
        if (!name.ends_with(ext) || name.size() <= base.size() + ext.size()) {
            continue;
        }
        const std::u16string_view digits(name.data() + base.size(),
                                         name.size() - base.size() - ext.size());
        if (digits.size() > 9 || digits[0] == u'0' ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
            continue;
        }
        int32_t number = 0;
        for (char16_t c : digits) {
            number = number * 10 + (c - u'0');
        }
        if (number > after && number < best) {
            best = number;
        }
    }
    return best;
}

// An img source as written (entities of "&", quotes and characters, the rest UTF-8) back to the
// name it stands for.
rtl::UnicodeString DecodeSource(std::string_view source) {
    std::string bytes;
    for (size_t i = 0; i < source.size(); ++i) {
        const size_t end = source[i] == '&' ? source.find(';', i) : std::string_view::npos;
        if (end == std::string_view::npos) {
            bytes += source[i];
            continue;
        }
        const std::string_view entity = source.substr(i + 1, end - i - 1);
        uint32_t code = 0;
        if (entity == "amp") {
            code = '&';
        } else if (entity == "quot") {
            code = '"';
        } else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string digits(entity.substr(hex ? 2 : 1));
            code = uint32_t(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
        }
        if (code == 0 || code > 0x10FFFF) {
            bytes += source[i];
            continue;
        }
        bytes +=
            rtl::Utf16ToUtf8(code <= 0xFFFF ? std::u16string(1, char16_t(code))
                                            : std::u16string{char16_t(0xD7C0 + (code >> 10)),
                                                             char16_t(0xDC00 | (code & 0x3FF))});
        i = end;
    }
    return rtl::Utf8ToUtf16(bytes);
}

// A source that names a file in the page's folder or below it.
bool IsBesideThePage(const rtl::UnicodeString &name) {
    return !name.empty() && name[0] != u'/' && name[0] != u'\\' &&
           name.find(u':') == rtl::UnicodeString::npos &&
           name.find(u"..") == rtl::UnicodeString::npos &&
           name.find_first_of(u"?#") == rtl::UnicodeString::npos;
}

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

std::set<rtl::UnicodeString> PicturesShownBy(const rtl::UnicodeString &fileName) {
    // Far more than the markup of any document of ours whose pictures lie beside it.
    constexpr uintmax_t kMaxPageBytes = uintmax_t(256) << 20;
    std::set<rtl::UnicodeString> names;
    const std::filesystem::path path(rtl::Utf16ToUtf8(fileName));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > kMaxPageBytes || error) {
        return names;
    }
    std::ifstream file(path, std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const rtl::UnicodeString folder = rtl::ExtractFilePath(fileName);
    for (size_t at = page.find("src=\""); at != std::string::npos;
         at = page.find("src=\"", at + 5)) {
        const size_t end = page.find('"', at + 5);
        if (end == std::string::npos) {
            break;
        }
        const rtl::UnicodeString name =
            DecodeSource(std::string_view(page).substr(at + 5, end - at - 5));
        if (IsBesideThePage(name)) {
            names.insert(folder + name);
        }
    }
    return names;
}

TVDReplacedPicturesScope::TVDReplacedPicturesScope(const std::set<rtl::UnicodeString> &names)
    : FOuter(gReplacedPictures) {
    gReplacedPictures = &names;
}

TVDReplacedPicturesScope::~TVDReplacedPicturesScope() {
    gReplacedPictures = FOuter;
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
    // The pictures of the file being replaced are written over, under the same names.
    if (gPictureBatch != nullptr && !overrideFiles) {
        imgSaveNo = ReplacedPictureNumber(base, ext, imgSaveNo,
                                          gPictureBatch->NextFreeNumber(base, ext, imgSaveNo));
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
    TVDRawByteString bytes = VDFSavePictureToBinaryString(gr);
    if (!direct) {
        // A picture flattened before in this save on the same background is written from the
        // bytes made then: thirty copies of a DIB are decoded and flattened once.
        const std::string flattening = TVDWriterPictureBudget::ConversionKey(
            rtl::Utf16ToUtf8(u"html" + ext + u"|" + rtl::IntToStr(int32_t(currentFileColor))),
            bytes);
        if (const std::string *kept = TVDWriterPictureBudget::Kept(flattening)) {
            bytes = *kept;
        } else {
            ChargeFlattening(gr);
            if (jpeg) {
                // Encoded straight to bytes: a JPEG picture made of them would decode them again.
                const std::vector<uint8_t> encoded =
                    gfx::TJPEGImage::Encode(FlattenPicture(gr, currentFileColor),
                                            gfx::TJPEGImage().GetCompressionQuality());
                bytes.assign(encoded.begin(), encoded.end());
            } else {
                bytes = VDFSavePictureToBinaryString(FlattenPicture(gr, currentFileColor));
            }
            TVDWriterPictureBudget::Keep(flattening, bytes);
        }
    }
    const rtl::UnicodeString fileName =
        GetNextFileName(imgSavePrefix, path, ext, imgSaveNo, overrideFiles);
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
