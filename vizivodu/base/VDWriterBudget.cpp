// The pictures a save may decode, and what its conversions made.
#include "vizivodu/base/VDWriterBudget.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
#include <functional>

namespace vizivodu {

namespace {
// Meters picture decoding and caches the results for each thread. The outermost scope registers
// itself in this non-owning pointer, through which Charge, Kept and Keep find it. With no scope
// alive it is null and those three do nothing.
thread_local TVDWriterPictureBudget *gWriterBudget = nullptr;

// FNV-1a: a second hash beside the standard library's, so that two pictures of one size must
// collide in both to be taken for each other.
uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // The cast stops a signed char from sign-extending into the high bits; the product wraps
        // modulo 2^64.
        hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    }
    return hash;
}
} // namespace

TVDWriterPictureBudget::TVDWriterPictureBudget(int64_t pixels)
    : FPixels(std::max<int64_t>(pixels, 0)), FLeft(FPixels), FOutermost(gWriterBudget == nullptr) {
    // A nested scope leaves the pointer alone, so its own pixels limit nothing.
    if (FOutermost) {
        gWriterBudget = this;
    }
}

TVDWriterPictureBudget::~TVDWriterPictureBudget() {
    if (FOutermost) {
        gWriterBudget = nullptr;
    }
}

void TVDWriterPictureBudget::Charge(int64_t width, int64_t height) {
    if (!gWriterBudget) {
        return;
    }
    // Clamping each side keeps a negative size from adding to FLeft.
    const int64_t pixels = std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
    // With 40 left, 40 passes but 50 throws and leaves the 40 for a smaller picture.
    if (pixels > gWriterBudget->FLeft) {
        throw rtl::Exception(u"Рисунки документа слишком велики, чтобы перевести их в формат "
                             u"файла: это больше " +
                             rtl::IntToStr(rtl::Int64(gWriterBudget->FPixels)) + u" точек");
    }
    gWriterBudget->FLeft -= pixels;
}

std::string TVDWriterPictureBudget::ConversionKey(std::string_view conversion,
                                                  std::string_view pictureBytes) {
    return std::string(conversion) + '\0' + std::to_string(pictureBytes.size()) + ':' +
           std::to_string(std::hash<std::string_view>{}(pictureBytes)) + ':' +
           std::to_string(Fnv1a(pictureBytes));
}

const std::string *TVDWriterPictureBudget::Kept(const std::string &key) {
    if (!gWriterBudget) {
        return nullptr;
    }
    const auto found = gWriterBudget->FKept.find(key);
    // Map nodes stay put, so the pointer survives Keep calls for other keys but not the outermost
    // scope's end.
    return found == gWriterBudget->FKept.end() ? nullptr : &found->second;
}

void TVDWriterPictureBudget::Keep(const std::string &key, std::string made) {
    // FKeptBytes never exceeds MostKeptBytes, so the unsigned subtraction cannot wrap.
    if (!gWriterBudget || made.size() > MostKeptBytes - gWriterBudget->FKeptBytes) {
        return;
    }
    gWriterBudget->FKeptBytes += made.size();
    gWriterBudget->FKept.insert_or_assign(key, std::move(made));
}

} // namespace vizivodu
