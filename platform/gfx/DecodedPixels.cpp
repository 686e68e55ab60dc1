// The budget of decoded picture pixels, shared by every thread that decodes.
#include "platform/gfx/DecodedPixels.h"

#include "platform/gfx/DrawingDecodes.h"
#include "platform/gfx/EncodedPicture_p.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace gfx {

namespace {

// Keeps two separate counts of decoded pixels: those held across the process, and those one
// drawing may still decode on its thread. Take and Force add to the shared atomic total and return
// an owner that subtracts the same amount when it goes; a program-picture scope on the thread
// turns Take into Force. Drawing scopes nest, and TakeDrawingDecodes spends their allowance
// without giving any back. The marks of undrawn pictures only count up, so a reader subtracts the
// values it saw at its start.
constexpr int64_t kDefaultBudget = int64_t{1} << 26;

std::atomic<int64_t> gBudget{kDefaultBudget};
std::atomic<int64_t> gInUse{0};
thread_local int32_t gProgramPictures = 0;

} // namespace

void SetDecodedPixelBudgetForTesting(int64_t pixels) {
    gBudget = pixels > 0 ? pixels : kDefaultBudget;
}

int64_t DecodedPixelsInUse() {
    return gInUse;
}

TProgramPictures::TProgramPictures() {
    ++gProgramPictures;
}

TProgramPictures::~TProgramPictures() {
    --gProgramPictures;
}

TDecodedPixels TDecodedPixels::Take(int64_t pixels) {
    if (pixels <= 0) {
        return {};
    }
    if (gProgramPictures > 0) {
        return Force(pixels);
    }
    int64_t inUse = gInUse;
    do {
        // With a budget of 100 and 70 in use, 30 fits and 31 does not. Force may push the total
        // past the budget; the difference is then negative and Take refuses until enough is
        // released. A failed exchange reloads inUse, so the room is tested again.
        if (pixels > gBudget - inUse) {
            return {};
        }
    } while (!gInUse.compare_exchange_weak(inUse, inUse + pixels));
    return TDecodedPixels(pixels);
}

TDecodedPixels TDecodedPixels::Force(int64_t pixels) {
    if (pixels <= 0) {
        return {};
    }
    gInUse += pixels;
    return TDecodedPixels(pixels);
}

TDecodedPixels::TDecodedPixels(TDecodedPixels &&other) noexcept : FPixels(other.FPixels) {
    other.FPixels = 0;
}

TDecodedPixels &TDecodedPixels::operator=(TDecodedPixels &&other) noexcept {
    if (this != &other) {
        // The old share goes back first; overwriting FPixels without this would leave it counted
        // for good.
        Release();
        FPixels = other.FPixels;
        other.FPixels = 0;
    }
    return *this;
}

TDecodedPixels::~TDecodedPixels() {
    Release();
}

void TDecodedPixels::Release() {
    if (FPixels > 0) {
        gInUse -= FPixels;
        FPixels = 0;
    }
}

namespace {

constexpr int64_t DefaultDrawingDecodes = int64_t(1) << 28;
std::atomic<int64_t> gDrawingDecodes{DefaultDrawingDecodes};

// The drawing under way on this thread: how deep its scopes are, what it may still decode.
struct TDrawingOnThread {
    int32_t Depth = 0;
    int64_t Left = 0;
    // The marks of pictures not drawn on the thread, ever (TPicturesNotDrawn).
    int64_t LeftOut = 0, Broken = 0;
};

thread_local TDrawingOnThread gDrawing;

} // namespace

TDrawingDecodes::TDrawingDecodes() {
    // Only the outermost scope fills the allowance; nested ones draw on what is left of it.
    if (gDrawing.Depth++ == 0) {
        gDrawing.Left = gDrawingDecodes.load();
    }
}

TDrawingDecodes::~TDrawingDecodes() {
    --gDrawing.Depth;
}

TPicturesNotDrawn::TPicturesNotDrawn() : FLeftOut(gDrawing.LeftOut), FBroken(gDrawing.Broken) {}

int32_t TPicturesNotDrawn::LeftOut() const {
    return int32_t(std::min<int64_t>(gDrawing.LeftOut - FLeftOut, INT32_MAX));
}

int32_t TPicturesNotDrawn::Broken() const {
    return int32_t(std::min<int64_t>(gDrawing.Broken - FBroken, INT32_MAX));
}

void SetDrawingDecodesForTesting(int64_t pixels) {
    gDrawingDecodes = pixels > 0 ? pixels : DefaultDrawingDecodes;
}

namespace codecs {

void NoteMarkDrawn(bool leftOut) {
    ++(leftOut ? gDrawing.LeftOut : gDrawing.Broken);
}

bool TakeDrawingDecodes(int64_t pixels) {
    if (gDrawing.Depth == 0) {
        return true;
    }
    if (pixels > gDrawing.Left) {
        return false;
    }
    gDrawing.Left -= pixels;
    return true;
}

} // namespace codecs

} // namespace gfx
