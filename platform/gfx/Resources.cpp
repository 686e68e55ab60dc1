// Executable resources through Qt's resource system, and the bitmap and cursor loaders on
// them.
#include "platform/gfx/Resources.h"

#include "platform/gfx/DecodedPixels.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/QtBridge_p.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"

#include <QFile>

#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace gfx {

namespace {

// Lock guards both members. A resource is read from its file once and then kept, with nothing ever
// removed.
struct TResourceTable {
    std::mutex Lock;
    std::map<rtl::UnicodeString, HRSRC> ByPath;
    // Appending to a deque leaves its existing elements in place, so spans given out by
    // LoadResource stay valid after the lock is released.
    std::deque<std::vector<uint8_t>> Data; // HRSRC n is Data[n - 1]
};

TResourceTable &Table() {
    static TResourceTable table;
    return table;
}

// Low byte first. The caller must have checked that at + 1 is inside d, since span indexing is not
// checked here.
uint32_t Get16(std::span<const uint8_t> d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8;
}

uint32_t Get32(std::span<const uint8_t> d, size_t at) {
    return Get16(d, at) | Get16(d, at + 2) << 16;
}

} // namespace

// Spellings of one resource must give one string, because the result is both the file path and the
// ByPath key: the id 5 and the text "#5" both give "#5".
rtl::UnicodeString TResName::Key() const {
    if (FId) {
        return u"#" + rtl::IntToStr(rtl::Integer(*FId));
    }
    // "#n" names the number n, however its digits are written.
    rtl::Integer id = 0;
    // A sign or a value beyond 16 bits leaves the text a name: "#+5" and "#70000" are looked up as
    // written.
    if (FName.size() > 1 && FName[0] == u'#' && FName[1] != u'-' && FName[1] != u'+' &&
        rtl::TryStrToInt(FName.substr(1), id) && id >= 0 && id <= 0xFFFF) {
        return u"#" + rtl::IntToStr(id);
    }
    return rtl::UpperCase(FName);
}

rtl::UnicodeString TResName::Display() const {
    return FId ? rtl::IntToStr(rtl::Integer(*FId)) : FName;
}

// The lock is held while the file is read, so two threads asking for the same path cannot both
// append it. A failed open is not remembered and is tried again on the next call.
HRSRC FindResource(HINSTANCE instance, const TResName &name, const TResName &type) {
    if (instance != HInstance) {
        return 0;
    }
    const rtl::UnicodeString path = u":/wbres/" + type.Key() + u"/" + name.Key();
    TResourceTable &table = Table();
    const std::lock_guard<std::mutex> guard(table.Lock);
    if (const auto found = table.ByPath.find(path); found != table.ByPath.end()) {
        return found->second;
    }
    QFile file(qt::ToQString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray bytes = file.readAll();
    table.Data.emplace_back(bytes.begin(), bytes.end());
    // Taken after the append, this is the index plus one: the first resource gets 1, and 0 stays
    // free to mean none.
    const HRSRC handle = table.Data.size();
    table.ByPath.emplace(path, handle);
    return handle;
}

std::span<const uint8_t> LoadResource(HINSTANCE instance, HRSRC resource) {
    TResourceTable &table = Table();
    const std::lock_guard<std::mutex> guard(table.Lock);
    if (instance != HInstance || resource == 0 || resource > table.Data.size()) {
        return {};
    }
    return table.Data[resource - 1];
}

uint32_t SizeofResource(HINSTANCE instance, HRSRC resource) {
    return uint32_t(LoadResource(instance, resource).size());
}

void LoadBitmapResource(TBitmap &bitmap, HINSTANCE instance, const TResName &name) {
    const HRSRC resource = FindResource(instance, name, RT_BITMAP);
    if (resource == 0) {
        throw EResNotFound(rtl::Format(u"Resource %s not found", {name.Display()}));
    }
    const std::span<const uint8_t> data = LoadResource(instance, resource);
    rtl::TMemoryStream stream;
    stream.Write(data.data(), int32_t(data.size()));
    // Writing left the position at the end; the loader reads from the current position.
    stream.SetPosition(0);
    const TProgramPictures own;
    LoadBitmapFromStream(bitmap, stream);
}

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;

// The entry with the most pixels of a CUR directory (a width or height byte of 0 is 256),
// checked against the data; -1 when the directory is damaged.
int32_t LargestCursorEntry(std::span<const uint8_t> d) {
    // The size test comes first, so the header reads stay in bounds. Type 2 marks a cursor
    // directory.
    if (d.size() < kDirectorySize || Get16(d, 0) != 0 || Get16(d, 2) != 2) {
        return -1;
    }
    const uint32_t count = Get16(d, 4);
    // The whole directory must be present before an entry is read: two entries need 6 + 2 * 16 =
    // 38 bytes.
    if (count == 0 || d.size() < kDirectorySize + count * kEntrySize) {
        return -1;
    }
    int32_t best = -1;
    uint32_t bestPixels = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = kDirectorySize + i * kEntrySize;
        const uint32_t w = d[at] ? d[at] : 256, h = d[at + 1] ? d[at + 1] : 256;
        // Summed in 64 bits, as a 32-bit sum could wrap and pass the test: offset 0xFFFFFFF0 plus
        // size 0x20 would become 0x10.
        const uint64_t end = uint64_t(Get32(d, at + 12)) + Get32(d, at + 8);
        if (end > d.size()) {
            return -1;
        }
        // Strictly greater, so the first of equally large entries wins.
        if (w * h > bestPixels) {
            best = int32_t(i);
            bestPixels = w * h;
        }
    }
    return best;
}

// The icon's pixels with its transparency in the alpha bytes.
TBitmap CursorPixels(const TIcon &icon) {
    TBitmap image = icon.GetColorBitmap();
    if (icon.HasAlphaChannel()) {
        return image;
    }
    const TBitmap mask = icon.GetMaskBitmap();
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        uint32_t *row = image.ScanLine(y);
        const uint32_t *maskRow = mask.ScanLine(y);
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const bool transparent = (maskRow[x] & 0xFFFFFF) != 0;
            // With a zero mask pixel 0x00123456 becomes 0xFF123456; otherwise the colour stays and
            // alpha is 0.
            row[x] = (row[x] & 0xFFFFFF) | (transparent ? 0u : 0xFF000000u);
        }
    }
    return image;
}

} // namespace

std::optional<TCursorImage> LoadCursorResource(HINSTANCE instance, const TResName &name) {
    // A missing resource needs no test of its own: handle 0 gives an empty span, which
    // LargestCursorEntry rejects.
    const std::span<const uint8_t> data =
        LoadResource(instance, FindResource(instance, name, RT_GROUP_CURSOR));
    const int32_t entry = LargestCursorEntry(data);
    if (entry < 0) {
        return std::nullopt;
    }
    // A CUR file is an ICO file of type 2 whose planes and bit count hold the hot spot.
    std::vector<uint8_t> asIcon(data.begin(), data.end());
    // Only the copy is changed, since data points into the shared table. The type's high byte is
    // already 0.
    asIcon[2] = 1;
    for (size_t i = 0, count = Get16(data, 4); i < count; ++i) {
        const size_t e = kDirectorySize + i * kEntrySize;
        // Sets planes to 1 and bit count to 0; otherwise a hot spot of (5, 7) would read as 5
        // planes of 7 bits.
        asIcon[e + 4] = 1, asIcon[e + 5] = 0, asIcon[e + 6] = 0, asIcon[e + 7] = 0;
    }
    TIcon icon;
    try {
        const TProgramPictures own;
        icon.LoadFromMemory(asIcon);
    } catch (const rtl::Exception &) {
        return std::nullopt;
    }
    // The hot spot is read from data, because asIcon has lost it.
    const size_t at = kDirectorySize + size_t(entry) * kEntrySize;
    TCursorImage cursor{CursorPixels(icon), int32_t(Get16(data, at + 4)),
                        int32_t(Get16(data, at + 6))};
    return cursor;
}

} // namespace gfx
