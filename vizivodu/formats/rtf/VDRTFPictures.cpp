// The RTF parser's picture record: the bitmap file header of device-independent bitmaps and the
// decoding of picture data into graphics.
#include "vizivodu/formats/rtf/VDRTFPictures.h"

#include "vizivodu/document/VDGrHandler.h"

#include "platform/gfx/Graphic.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace vizivodu {

namespace {

// The lowest byte comes first, so the loop runs from the last byte down. The caller must make sure
// that at + bytes lies within the data.
uint32_t ReadLE(const std::string &data, size_t at, int bytes) {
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

} // namespace

// The 14 bytes at the start are room for this header and are overwritten. All checks come before
// the first write, so a false result leaves the data unchanged.
bool TVDRTFPicture::WriteBitmapFileHeader() {
    constexpr size_t fileHeader = 14;
    if (FData.size() < fileHeader + 16) {
        return false;
    }
    const uint32_t infoSize = ReadLE(FData, fileHeader, 4);
    // This also guards the reads below: each stays inside the stated header size, which is known
    // here to fit in the data.
    if (infoSize < 12 || infoSize > FData.size() - fileHeader) {
        return false;
    }
    uint64_t palette = 0;
    if (infoSize == 12) { // the OS/2 core header: three-byte palette entries
        const uint32_t bits = ReadLE(FData, fileHeader + 10, 2);
        // With 4 bits per pixel the palette takes 16 * 3 = 48 bytes; above 8 bits there is none.
        palette = bits <= 8 ? (uint64_t(1) << bits) * 3 : 0;
    } else if (infoSize >= 36) {
        const uint32_t bits = ReadLE(FData, fileHeader + 14, 2);
        const uint32_t compression = ReadLE(FData, fileHeader + 16, 4);
        const uint32_t used = ReadLE(FData, fileHeader + 32, 4);
        // A stated count of colours wins over the bit depth. For a 40-byte header with 8 bits and
        // no count, 256 * 4 = 1024 bytes put the pixels at 14 + 40 + 1024 = 1078. The sum is
        // 64-bit so that a huge count fails the size check instead of wrapping.
        palette = uint64_t(used != 0 ? used : (bits <= 8 ? 1u << bits : 0)) * 4;
        // Longer headers hold the masks themselves.
        if (infoSize == 40 && (compression == 3 || compression == 6)) {
            palette += compression == 3 ? 12 : 16; // the colour masks follow the header
        }
    }
    const uint64_t offset = fileHeader + infoSize + palette;
    if (offset > FData.size()) {
        return false;
    }
    FData[0] = 'B';
    FData[1] = 'M';
    WriteLE(FData, 2, uint32_t(FData.size()));
    WriteLE(FData, 6, 0);
    WriteLE(FData, 10, uint32_t(offset));
    return true;
}

std::unique_ptr<gfx::TGraphic> TVDRTFPicture::MakeGraphic(bool extractBitmap) {
    if (FData.empty() || !GlobalGraphicHandler) {
        return nullptr;
    }
    switch (FType) {
    case rtf_pict_EMF:
    case rtf_pict_WMF: {
        // When no bitmap can be extracted, the data goes on to be loaded as a metafile.
        if (extractBitmap && FType == rtf_pict_EMF) {
            if (auto bitmap = GlobalGraphicHandler->ExtractBitmapFromEnhMetafileData(FData)) {
                return bitmap;
            }
        }
        // Metafile data that does not load gives no graphic: the picture keeps its bytes.
        auto metafile = std::make_unique<gfx::TMetafile>();
        try {
            metafile->LoadFromMemory(reinterpret_cast<const uint8_t *>(FData.data()), FData.size());
        } catch (const rtl::Exception &) {
            return nullptr;
        }
        return metafile;
    }
    case rtf_pict_DIB:
        // This changes FData itself, as the decoder needs a complete bitmap file.
        if (!WriteBitmapFileHeader()) {
            throw rtl::Exception(u"Invalid bitmap");
        }
        break;
    case rtf_pict_PNG:
    case rtf_pict_JPEG:
        break;
    default:
        return nullptr;
    }
    rtl::TMemoryStream stream;
    stream.Write(FData.data(), int32_t(FData.size()));
    // Writing left the position at the end, and the decoder has to read from the start.
    stream.SetPosition(0);
    std::unique_ptr<gfx::TGraphic> graphic = GlobalGraphicHandler->LoadFromStream(stream);
    if (!graphic) {
        throw rtl::Exception(GlobalGraphicHandler->GetLastLoadError());
    }
    return graphic;
}

} // namespace vizivodu
