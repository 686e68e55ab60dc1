// The RTF parser's picture record: the bitmap file header of device-independent bitmaps and the
// decoding of picture data into graphics.
#include "vizivodu/formats/rtf/build/VDRTFPictures.h"

#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/base/VDPictureChecks.h"

#include "platform/gfx/Graphic.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <string_view>

namespace vizivodu {

namespace {

uint32_t ReadLE(std::string_view data, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | uint8_t(data[at + size_t(i)]);
    }
    return v;
}

void WriteLE(std::string &data, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        data[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    }
}

void AppendLE(std::string &data, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        data.push_back(char((v >> (8 * i)) & 0xFF));
    }
}

// Windows metafile data in RTF has no placeable header: \picw and \pich give its size, in
// pixels for the text map mode (1) and in 0.01 mm for the scalable ones (7, 8), whose records
// set their own window. The header of that size to put in front of the data; empty for other
// map modes, for data that has a header already, or for sizes a header cannot hold.
std::string PlaceableHeader(const std::string &data, int32_t mapMode, int32_t picW, int32_t picH) {
    constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
    const bool scalable = mapMode == 7 || mapMode == 8;
    if ((mapMode != 1 && !scalable) || picW <= 0 || picH <= 0 || picW > 0x7FFF || picH > 0x7FFF ||
        (data.size() >= 4 && ReadLE(data, 0, 4) == kPlaceableKey)) {
        return {};
    }
    const uint16_t words[10] = {uint16_t(kPlaceableKey & 0xFFFF),
                                uint16_t(kPlaceableKey >> 16),
                                0,
                                0,
                                0,
                                uint16_t(picW),
                                uint16_t(picH),
                                uint16_t(scalable ? 2540 : 96),
                                0,
                                0};
    std::string header;
    uint16_t checksum = 0;
    for (const uint16_t word : words) {
        AppendLE(header, word, 2);
        checksum ^= word;
    }
    AppendLE(header, checksum, 2);
    return header;
}

// The colours of a device-dependent bitmap's indexes: monochrome black and white, and the
// sixteen colours of the default palette for four bits (as red, green, blue).
constexpr uint32_t kDefaultPalette16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The most pixels a device-dependent bitmap may have: hostile sizes cannot claim memory.
constexpr uint64_t kMaxDDBPixels = uint64_t(1) << 26;

// A bitmap file of a device-dependent bitmap: rows of widthBytes bytes from the top, planes
// 1; the pixels keep their depth (32 bits lose their unused byte). Empty for a depth without
// a known colour table (8 bits, whose palette was the device's); rtl::Exception when the sizes
// do not fit the data.
std::string DDBToBitmapFile(const std::string &data, int32_t width, int32_t height,
                            int32_t widthBytes, int32_t bits, int32_t planes) {
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 16 && bits != 24 && bits != 32)) {
        return {};
    }
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxDDBPixels) {
        throw rtl::Exception(u"Invalid bitmap");
    }
    const uint64_t rowBits = uint64_t(width) * uint64_t(bits);
    const uint64_t minRow = (rowBits + 7) / 8;
    const uint64_t srcRow = widthBytes > 0 ? uint64_t(widthBytes) : (rowBits + 15) / 16 * 2;
    if (srcRow < minRow || srcRow * uint64_t(height) > data.size()) {
        throw rtl::Exception(u"Invalid bitmap");
    }
    const int32_t outBits = bits == 32 ? 24 : bits;
    const uint64_t outRow = (uint64_t(width) * uint64_t(outBits) + 31) / 32 * 4;
    const uint32_t colours = bits == 1 ? 2 : (bits == 4 ? 16 : 0);
    const uint32_t offset = 14 + 40 + colours * 4;
    std::string bmp = "BM";
    AppendLE(bmp, uint32_t(offset + outRow * uint64_t(height)), 4);
    AppendLE(bmp, 0, 4);
    AppendLE(bmp, offset, 4);
    for (uint32_t v : {40u, uint32_t(width), uint32_t(height)}) {
        AppendLE(bmp, v, 4);
    }
    AppendLE(bmp, 1, 2);
    AppendLE(bmp, uint32_t(outBits), 2);
    for (int i = 0; i < 6; ++i) {
        AppendLE(bmp, i == 4 ? colours : 0, 4);
    }
    // 0x00RRGGBB in little-endian order is the entry's blue, green, red, 0.
    for (uint32_t i = 0; i < colours; ++i) {
        AppendLE(bmp, bits == 1 ? (i == 0 ? 0u : 0xFFFFFFu) : kDefaultPalette16[i], 4);
    }
    for (int32_t y = height - 1; y >= 0; --y) {
        const char *row = data.data() + uint64_t(y) * srcRow;
        std::string out;
        if (bits == 32) {
            for (int32_t x = 0; x < width; ++x) {
                out.append(row + size_t(x) * 4, 3);
            }
        } else {
            out.assign(row, size_t(minRow));
        }
        out.resize(size_t(outRow), '\0');
        bmp += out;
    }
    return bmp;
}

std::unique_ptr<gfx::TGraphic> LoadGraphic(const std::string &bytes) {
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    std::unique_ptr<gfx::TGraphic> graphic = GlobalGraphicHandler->LoadFromStream(stream);
    if (!graphic) {
        throw rtl::Exception(GlobalGraphicHandler->GetLastLoadError());
    }
    return graphic;
}

// Fills the first 14 bytes of data, room left before a device-independent bitmap, with the
// bitmap file header; see TVDRTFPicture::WriteBitmapFileHeader.
bool FillBitmapFileHeader(std::string &data) {
    constexpr size_t fileHeader = 14;
    if (data.size() < fileHeader + 16) {
        return false;
    }
    const uint32_t infoSize = ReadLE(data, fileHeader, 4);
    if (infoSize < 12 || infoSize > data.size() - fileHeader) {
        return false;
    }
    uint64_t palette = 0;
    if (infoSize == 12) { // the OS/2 core header: three-byte palette entries
        const uint32_t bits = ReadLE(data, fileHeader + 10, 2);
        palette = bits <= 8 ? (uint64_t(1) << bits) * 3 : 0;
    } else if (infoSize >= 36) {
        const uint32_t bits = ReadLE(data, fileHeader + 14, 2);
        const uint32_t compression = ReadLE(data, fileHeader + 16, 4);
        const uint32_t used = ReadLE(data, fileHeader + 32, 4);
        palette = uint64_t(used != 0 ? used : (bits <= 8 ? 1u << bits : 0)) * 4;
        if (infoSize == 40 && (compression == 3 || compression == 6)) {
            palette += compression == 3 ? 12 : 16; // the colour masks follow the header
        }
    }
    const uint64_t offset = fileHeader + infoSize + palette;
    if (offset > data.size()) {
        return false;
    }
    data[0] = 'B';
    data[1] = 'M';
    WriteLE(data, 2, uint32_t(data.size()));
    WriteLE(data, 6, 0);
    WriteLE(data, 10, uint32_t(offset));
    return true;
}

// The raster operation that copies the source as it is.
constexpr uint32_t kSrcCopy = 0x00CC0020;

// Records that leave nothing visible, which a metafile of one bitmap may hold beside it: the
// Windows counterparts of those the graphic handler passes over in an enhanced metafile.
bool IsWmfStateRecord(uint32_t function) {
    switch (function) {
    case 0x0000: // META_EOF
    case 0x001E: // META_SAVEDC
    case 0x0103: // META_SETMAPMODE
    case 0x0107: // META_SETSTRETCHBLTMODE
    case 0x0127: // META_RESTOREDC
    case 0x012C: // META_SELECTCLIPREGION
    case 0x012D: // META_SELECTOBJECT
    case 0x0201: // META_SETBKCOLOR
    case 0x0209: // META_SETTEXTCOLOR
    case 0x020B: // META_SETWINDOWORG
    case 0x020C: // META_SETWINDOWEXT
    case 0x020E: // META_SETVIEWPORTEXT
    case 0x0234: // META_SELECTPALETTE
    case 0x0626: // META_ESCAPE (comments)
        return true;
    default:
        return false;
    }
}

// Where the bitmap of a bitmap record begins (after the record's 6 bytes of size and function)
// when the record copies it to the page in its own colours; 0 for any other record.
size_t WmfBitmapOffset(std::string_view record, uint32_t function) {
    struct TKind {
        uint32_t Function;
        size_t Params;      // bytes before the bitmap
        bool HasRasterOp;   // the parameters begin with it
        bool HasColorUsage; // after the raster operation, if any
    };
    static constexpr TKind kinds[] = {
        {0x0D33, 18, false, true}, // META_SETDIBTODEV
        {0x0F43, 22, true, true},  // META_STRETCHDIB
        {0x0B41, 20, true, false}, // META_DIBSTRETCHBLT
        {0x0940, 16, true, false}, // META_DIBBITBLT
    };
    for (const TKind &k : kinds) {
        if (k.Function != function) {
            continue;
        }
        const size_t at = 6;
        // The blit records without a bitmap are only as long as their parameters.
        if (record.size() < at + k.Params + 40) {
            return 0;
        }
        if (k.HasRasterOp && ReadLE(record, at, 4) != kSrcCopy) {
            return 0;
        }
        if (k.HasColorUsage && ReadLE(record, at + (k.HasRasterOp ? 4 : 0), 2) != 0) {
            return 0;
        }
        return at + k.Params;
    }
    return 0;
}

// The bitmap a Windows metafile (as RTF keeps it: no placeable header) draws when it draws
// exactly that and nothing else; nullptr otherwise. Every record size is checked against the
// data.
std::unique_ptr<gfx::TGraphic> ExtractBitmapFromWinMetafile(std::string_view wmf) {
    constexpr size_t headerSize = 18;
    if (wmf.size() < headerSize || ReadLE(wmf, 2, 2) != 9) {
        return nullptr;
    }
    std::string bitmap;
    for (size_t at = headerSize; at < wmf.size();) {
        if (wmf.size() - at < 6) {
            return nullptr;
        }
        const uint64_t size = uint64_t(ReadLE(wmf, at, 4)) * 2;
        const uint32_t function = ReadLE(wmf, at + 4, 2);
        if (size < 6 || size > wmf.size() - at) {
            return nullptr;
        }
        const std::string_view record = wmf.substr(at, size_t(size));
        if (function == 0) {
            break; // META_EOF
        }
        if (const size_t offset = WmfBitmapOffset(record, function)) {
            if (!bitmap.empty()) {
                return nullptr; // a second bitmap
            }
            bitmap.assign(14, '\0');
            bitmap.append(record.substr(offset));
        } else if (!IsWmfStateRecord(function)) {
            return nullptr;
        }
        at += size_t(size);
    }
    if (bitmap.empty() || !FillBitmapFileHeader(bitmap)) {
        return nullptr;
    }
    try {
        return LoadGraphic(bitmap);
    } catch (const rtl::Exception &) {
        return nullptr;
    }
}

} // namespace

bool TVDRTFPicture::WriteBitmapFileHeader() {
    return FillBitmapFileHeader(FData);
}

rtl::UnicodeString TVDRTFPicture::FindDamage() const {
    return FindPictureDamage(reinterpret_cast<const uint8_t *>(FData.data()), FData.size());
}

std::unique_ptr<gfx::TGraphic> TVDRTFPicture::MakeGraphic(bool extractBitmap) {
    if (FData.empty() || !GlobalGraphicHandler) {
        return nullptr;
    }
    switch (FType) {
    case rtf_pict_EMF:
    case rtf_pict_WMF: {
        if (extractBitmap) {
            std::unique_ptr<gfx::TGraphic> bitmap =
                FType == rtf_pict_EMF
                    ? GlobalGraphicHandler->ExtractBitmapFromEnhMetafileData(FData)
                    : ExtractBitmapFromWinMetafile(FData);
            if (bitmap) {
                return bitmap;
            }
        }
        // Metafile data that does not load gives no graphic: the picture keeps its bytes.
        auto metafile = std::make_unique<gfx::TMetafile>();
        // The data is copied only when a header goes in front of it.
        const std::string header = FType == rtf_pict_WMF
                                       ? PlaceableHeader(FData, FMetafileMapMode, FPicW, FPicH)
                                       : std::string();
        const std::string headed = header.empty() ? std::string() : header + FData;
        const std::string &bytes = header.empty() ? FData : headed;
        try {
            metafile->LoadFromMemory(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        } catch (const rtl::Exception &) {
            return nullptr;
        }
        return metafile;
    }
    case rtf_pict_DIB:
        if (!WriteBitmapFileHeader()) {
            throw rtl::Exception(u"Invalid bitmap");
        }
        break;
    case rtf_pict_DDB: {
        const std::string bmp =
            DDBToBitmapFile(FData, FPicW, FPicH, FWBMWidthBytes, FWBMBitsPixel, FWBMPlanes);
        return bmp.empty() ? nullptr : LoadGraphic(bmp);
    }
    case rtf_pict_PNG:
    case rtf_pict_JPEG:
        break;
    default:
        return nullptr;
    }
    return LoadGraphic(FData);
}

} // namespace vizivodu
