// The checks of a picture file's bytes at load.
#include "vizivodu/base/VDPictureChecks.h"

#include <cstring>

#include <zlib.h>

namespace vizivodu {

namespace {

uint32_t PictureBE32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t PictureLE32(const uint8_t *p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Each chunk against its checksum, up to the end chunk.
rtl::UnicodeString PngDamage(const uint8_t *data, size_t size) {
    for (size_t at = 8;;) {
        if (size - at < 12) {
            return u"Рисунок PNG обрывается раньше своего конца";
        }
        const uint32_t length = PictureBE32(data + at);
        if (length > size - at - 12) {
            return u"Рисунок PNG обрывается раньше своего конца";
        }
        if (crc32(0, data + at + 4, uInt(length) + 4) != PictureBE32(data + at + 8 + length)) {
            return u"Рисунок PNG повреждён: контрольная сумма блока не сходится";
        }
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) {
            return {};
        }
        at += size_t(length) + 12;
    }
}

bool IsStandaloneJpegMarker(uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The segments up to the end marker; a scan's data runs to the next marker.
rtl::UnicodeString JpegDamage(const uint8_t *data, size_t size) {
    size_t at = 2;
    while (size - at >= 2) {
        if (data[at] != 0xFF) {
            return u"Рисунок JPEG повреждён: нет метки на месте сегмента";
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at; // fill before a marker
            continue;
        }
        if (marker == 0xD9) {
            return {};
        }
        if (IsStandaloneJpegMarker(marker)) {
            at += 2;
            continue;
        }
        if (size - at < 4 || size_t(data[at + 2] << 8 | data[at + 3]) > size - at - 2) {
            break;
        }
        at += 2 + size_t(data[at + 2] << 8 | data[at + 3]);
        if (marker == 0xDA) {
            while (size - at >= 2 && !(data[at] == 0xFF && data[at + 1] != 0 &&
                                       !IsStandaloneJpegMarker(data[at + 1]))) {
                ++at;
            }
        }
    }
    return u"Рисунок JPEG обрывается раньше своего конца";
}

// Enhanced metafile records that make an object in the handle-table slot at their offset 8.
bool MakesEmfObject(uint32_t type) {
    switch (type) {
    case 38: // EMR_CREATEPEN
    case 39: // EMR_CREATEBRUSHINDIRECT
    case 49: // EMR_CREATEPALETTE
    case 82: // EMR_EXTCREATEFONTINDIRECTW
    case 93: // EMR_CREATEMONOBRUSH
    case 94: // EMR_CREATEDIBPATTERNBRUSHPT
    case 95: // EMR_EXTCREATEPEN
        return true;
    default:
        return false;
    }
}

// The records up to the end record: each within the file, each object made in a slot of the
// table the header counts (the player refuses a file that makes one outside it).
rtl::UnicodeString EmfDamage(const uint8_t *data, size_t size) {
    const uint32_t handles = uint32_t(data[56]) | uint32_t(data[57]) << 8;
    for (size_t at = 0;;) {
        if (size - at < 8) {
            return u"Метафайл обрывается раньше своего конца";
        }
        const uint32_t type = PictureLE32(data + at), length = PictureLE32(data + at + 4);
        if (length < 8 || length > size - at) {
            return u"Метафайл обрывается раньше своего конца";
        }
        if (type == 14) { // EMR_EOF
            return {};
        }
        if (MakesEmfObject(type) && length >= 12) {
            const uint32_t slot = PictureLE32(data + at + 8);
            if (slot == 0 || slot >= handles) {
                return u"Метафайл повреждён: объектов в нём больше, чем в его таблице объектов";
            }
        }
        at += length;
    }
}

thread_local bool gDamagedPictureNoted = false;

} // namespace

void NoteDamagedPicture() {
    gDamagedPictureNoted = true;
}

bool DamagedPictureNoted() {
    return gDamagedPictureNoted;
}

void ClearDamagedPictures() {
    gDamagedPictureNoted = false;
}

rtl::UnicodeString FindPictureDamage(const uint8_t *data, size_t size) {
    static constexpr uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, png, 8) == 0) {
        return PngDamage(data, size);
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return JpegDamage(data, size);
    }
    if (size >= 88 && PictureLE32(data) == 1 && PictureLE32(data + 40) == 0x464D4520u) {
        return EmfDamage(data, size);
    }
    return {};
}

} // namespace vizivodu
