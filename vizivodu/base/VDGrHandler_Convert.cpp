// Conversions of the graphic handler: icons and bitmaps to PNG with alpha, transparent
// bitmaps, and the one bitmap a metafile may consist of.
#include "vizivodu/base/VDGrHandler.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <cstring>

namespace vizivodu {

namespace {

// Converts icons and bitmaps to PNG, clears the alpha of bitmaps, and recovers the single bitmap
// drawn by an enhanced metafile. Pixels are handled as 32-bit values with alpha in the top byte.
// An icon takes its alpha from its colour bitmap if any is set there, otherwise from its mask. A
// metafile is saved to memory and walked record by record; its one DIB record is rewrapped as a
// BMP file and decoded by the ordinary bitmap loader. Failures that raise rtl::Exception in these
// conversions come back as nullptr.
constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrSetDIBitsToDevice = 80;
constexpr uint32_t kEmrStretchDIBits = 81;
constexpr uint32_t kDibRgbColors = 0;
// Record layout shared by EMR_SETDIBITSTODEVICE and EMR_STRETCHDIBITS.
constexpr size_t kOffBmiSrc = 48;
// Both offsets count from the start of the record, and the matching byte length is in the four
// bytes after each one.
constexpr size_t kOffBitsSrc = 56;
constexpr size_t kIUsageSrc = 64;
// The fixed part of EMR_SETDIBITSTODEVICE, the shorter of the two records. The last field read
// here ends at byte 68, so a record of this size holds them all.
constexpr size_t kMinDIBitsRecord = 76;
constexpr uint32_t kBitmapInfoHeaderSize = 40;

// Reads a little-endian value byte by byte, so alignment does not matter. There is no bounds
// check: the caller must make sure that at + 4 lies within the data.
uint32_t DWordAt(std::string_view d, size_t at) {
    const auto *p = reinterpret_cast<const uint8_t *>(d.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// State records that leave nothing visible; a metafile may hold them beside its bitmap.
bool IsIgnoredRecord(uint32_t type) {
    switch (type) {
    case 1:  // EMR_HEADER
    case 9:  // EMR_SETWINDOWEXTEX
    case 10: // EMR_SETWINDOWORGEX
    case 11: // EMR_SETVIEWPORTEXTEX
    case 14: // EMR_EOF
    case 17: // EMR_SETMAPMODE
    case 21: // EMR_SETSTRETCHBLTMODE
    case 24: // EMR_SETTEXTCOLOR
    case 25: // EMR_SETBKCOLOR
    case 33: // EMR_SAVEDC
    case 34: // EMR_RESTOREDC
    case 37: // EMR_SELECTOBJECT
    case 48: // EMR_SELECTPALETTE
    case 70: // EMR_GDICOMMENT
    case 75: // EMR_EXTSELECTCLIPRGN
    case 76: // EMR_BITBLT
    case 98: // EMR_SETICMMODE
        return true;
    // An unlisted type makes the caller give up, so an unknown record counts as drawing and the
    // metafile is not reduced to its bitmap.
    default:
        return false;
    }
}

// The bitmap of one DIB record: its info header and bits as a BMP file, decoded. nullptr when
// an offset or size lies outside the record.
std::unique_ptr<gfx::TGraphic> BitmapOfDIBRecord(std::string_view record) {
    // The size is tested first because the usage field is read from inside the record. Only colour
    // tables holding RGB values are accepted, as palette indices would mean nothing in a BMP file.
    if (record.size() < kMinDIBitsRecord || DWordAt(record, kIUsageSrc) != kDibRgbColors) {
        return nullptr;
    }
    // Held in 64 bits so that the sums below cannot wrap: 0xFFFFFFF0 + 0x20 would become 0x10 in
    // 32 bits and pass the range check.
    const uint64_t offBmi = DWordAt(record, kOffBmiSrc);
    const uint64_t cbBmi = DWordAt(record, kOffBmiSrc + 4);
    const uint64_t offBits = DWordAt(record, kOffBitsSrc);
    const uint64_t cbBits = DWordAt(record, kOffBitsSrc + 4);
    if (cbBmi < kBitmapInfoHeaderSize || offBmi + cbBmi > record.size() ||
        offBits + cbBits > record.size()) {
        return nullptr;
    }
    std::string file = "BM";
    auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file += static_cast<char>(v >> (8 * i));
        }
    };
    // The 14-byte file header holds the signature, total size, a reserved zero and the offset of
    // the bits. With cbBmi 40 and cbBits 16 the size is 70 and the offset 54, since the bits are
    // put directly behind the info block wherever they lay in the record.
    put32(static_cast<uint32_t>(14 + cbBmi + cbBits));
    put32(0);
    put32(static_cast<uint32_t>(14 + cbBmi));
    file.append(record.substr(offBmi, cbBmi));
    file.append(record.substr(offBits, cbBits));
    auto bitmap = std::make_unique<gfx::TBitmap>();
    rtl::TMemoryStream stream;
    stream.WriteBuffer(file.data(), static_cast<int32_t>(file.size()));
    // Writing leaves the position at the end, and the loader reads from the current position.
    stream.SetPosition(0);
    try {
        gfx::LoadBitmapFromStream(*bitmap, stream);
    } catch (const rtl::Exception &) {
        return nullptr;
    }
    return bitmap;
}

// PNG alpha from the fourth bytes of a 32-bit bitmap. With the test, nothing is made (false)
// when every fourth byte is 0.
std::unique_ptr<gfx::TGraphic> PngWithPixelAlpha(const gfx::TBitmap &bitmap, bool test) {
    if (bitmap.GetWidth() == 0 || bitmap.GetHeight() == 0) {
        return nullptr;
    }
    // An icon without alpha has 0 in all its fourth bytes; used as alpha, they would make the
    // whole picture invisible. One non-zero byte, as in 0x80FF0000, ends the search.
    if (test) {
        bool any = false;
        for (int32_t y = 0; y < bitmap.GetHeight() && !any; ++y) {
            const uint32_t *row = bitmap.ScanLine(y);
            for (int32_t x = 0; x < bitmap.GetWidth() && !any; ++x) {
                any = (row[x] >> 24) != 0;
            }
        }
        if (!any) {
            return nullptr;
        }
    }
    return gfx::PngFromPixels(bitmap, true);
}

// PNG alpha from a 24-bit mask: the complement of the mask pixel's first byte.
std::unique_ptr<gfx::TGraphic> PngWithMaskAlpha(const gfx::TBitmap &color,
                                                const gfx::TBitmap &mask) {
    // Works on a copy, so the caller's colour bitmap keeps its format and pixels.
    gfx::TBitmap pixels(color);
    pixels.SetPixelFormat(gfx::pf32bit);
    for (int32_t y = 0; y < pixels.GetHeight(); ++y) {
        uint32_t *row = pixels.ScanLine(y);
        const uint32_t *maskRow = mask.ScanLine(y);
        for (int32_t x = 0; x < pixels.GetWidth(); ++x) {
            // A white mask pixel (0xFF) gives alpha 0 and a black one (0x00) gives 255; a missing
            // mask row makes the row opaque. The mask is indexed by the colour bitmap's size, so
            // it must be at least as wide.
            const uint32_t alpha = maskRow ? (~maskRow[x] & 0xFFu) : 0xFFu;
            row[x] = (row[x] & 0x00FFFFFFu) | (alpha << 24);
        }
    }
    return gfx::PngFromPixels(pixels, true);
}

} // namespace

std::unique_ptr<gfx::TGraphic> TVDGraphicHandler::IconToPng(const gfx::TGraphic &graphic) {
    const gfx::TIcon *icon = GetIconHandle(graphic);
    if (!icon) {
        return nullptr;
    }
    try {
        gfx::TBitmap color = icon->GetColorBitmap();
        color.SetTransparent(false);
        std::unique_ptr<gfx::TGraphic> png = PngWithPixelAlpha(color, true);
        if (!png) {
            // Reached when the colour bitmap has no alpha of its own, so the mask decides what
            // shows.
            png = PngWithMaskAlpha(color, icon->GetMaskBitmap());
        }
        return png;
    } catch (const rtl::Exception &) {
        return nullptr;
    }
}

std::unique_ptr<gfx::TGraphic> TVDGraphicHandler::BitmapToPng(gfx::TBitmap &bitmap) {
    try {
        // Must come before the conversion, which takes the fourth byte of each pixel as alpha.
        bitmap.SetPixelFormat(gfx::pf32bit);
        bitmap.SetTransparent(false);
        std::unique_ptr<gfx::TGraphic> png = PngWithPixelAlpha(bitmap, false);
        // PngWithPixelAlpha turns away a bitmap of zero width or height before encoding; the
        // second call passes such a bitmap to the encoder after all.
        return png ? std::move(png) : gfx::PngFromPixels(bitmap, true);
    } catch (const rtl::Exception &) {
        return nullptr;
    }
}

void TVDGraphicHandler::MakeBitmapTransparent(gfx::TBitmap &bitmap) {
    if (bitmap.GetWidth() == 0 || bitmap.GetHeight() == 0) {
        return;
    }
    bitmap.SetPixelFormat(gfx::pf32bit);
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        uint32_t *row = bitmap.ScanLine(y);
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            // Clears only the alpha and keeps the colour: 0xFF336699 becomes 0x00336699.
            row[x] &= 0x00FFFFFFu;
        }
    }
}

std::unique_ptr<gfx::TGraphic>
TVDGraphicHandler::ExtractBitmapFromMetafile(const gfx::TGraphic &graphic) {
    const TVDGraphicClass *c = GetGraphicClassByType(vdgtMetafile);
    // IsInstance has to come before IsEnhanced, which casts the graphic without a check.
    if (!c || !c->IsInstance(graphic) || !c->IsEnhanced(graphic)) {
        return nullptr;
    }
    rtl::TMemoryStream stream;
    try {
        c->SaveToStream(graphic, stream);
    } catch (const rtl::Exception &) {
        return nullptr;
    }
    const auto *bytes = reinterpret_cast<const char *>(stream.GetMemory());
    // The view points into the stream's memory, so the stream has to live until the parse returns.
    return ExtractBitmapFromEnhMetafileData(
        std::string_view(bytes ? bytes : "", static_cast<size_t>(stream.GetSize())));
}

std::unique_ptr<gfx::TGraphic>
TVDGraphicHandler::ExtractBitmapFromEnhMetafileData(std::string_view emf) {
    std::unique_ptr<gfx::TGraphic> result;
    size_t at = 0;
    bool first = true;
    while (at < emf.size()) {
        if (emf.size() - at < 8) {
            return nullptr;
        }
        const uint32_t type = DWordAt(emf, at);
        const uint32_t size = DWordAt(emf, at + 4);
        // A size below 8 would not get past the record's own header, and 0 would loop forever.
        // Comparing with the bytes left, instead of adding size to at, avoids overflow.
        if (size < 8 || size % 4 != 0 || size > emf.size() - at || (first && type != kEmrHeader)) {
            return nullptr;
        }
        first = false;
        const std::string_view record = emf.substr(at, size);
        if (type == kEmrSetDIBitsToDevice || type == kEmrStretchDIBits) {
            if (result) {
                return nullptr; // a second bitmap
            }
            result = BitmapOfDIBRecord(record);
            if (!result) {
                return nullptr;
            }
        } else if (!IsIgnoredRecord(type)) {
            return nullptr;
        }
        // Records of 108, 200 and 20 bytes move at through 0, 108, 308 and 328. The walk ends with
        // the data and not at the EOF record, so whatever follows that record is checked too.
        at += size;
    }
    // Still nullptr when the data was empty or held no DIB record.
    return result;
}

} // namespace vizivodu
