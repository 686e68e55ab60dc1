// The pictures a save may decode.
#include "vizivodu/base/VDWriterBudget.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>

namespace vizivodu {

namespace {
thread_local TVDWriterPictureBudget *gWriterBudget = nullptr;
} // namespace

TVDWriterPictureBudget::TVDWriterPictureBudget(int64_t pixels)
    : FPixels(std::max<int64_t>(pixels, 0)), FLeft(FPixels), FOutermost(gWriterBudget == nullptr) {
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
    const int64_t pixels = std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
    if (pixels > gWriterBudget->FLeft) {
        throw rtl::Exception(u"Рисунки документа слишком велики, чтобы перевести их в формат "
                             u"файла: это больше " +
                             rtl::IntToStr(rtl::Int64(gWriterBudget->FPixels)) + u" точек");
    }
    gWriterBudget->FLeft -= pixels;
}

} // namespace vizivodu
