// Test support for animated pictures: an animator that keeps what lies under it, as one drawing
// a see-through frame over the document would, and counts the times it is told to forget that.
#pragma once

#include "vizivodu/layout/formatting/VDAnimate.h"
#include "vizivodu/viewer/VDVDData.h"

#include <memory>

namespace vizivodu::test {

struct TBackgroundKeeper : TVDAnimator {
    using TVDAnimator::TVDAnimator;
    int32_t Forgotten = 0;
    int32_t GetFrameCount() override { return 1; }
    void ResetBackground() override { ++Forgotten; }
    void Reset() override {}
    void ChangeFrame() override {}
    void Draw(int32_t, int32_t, gfx::TCanvas &, bool) override {}
    void DrawForExport(gfx::TCanvas &) override {}
};

// A keeper added to the document's animator list (made when it has none). The caller owns it,
// as an item owns its animator, and keeps it while the list may reach it.
inline std::unique_ptr<TBackgroundKeeper> AddBackgroundKeeper(TViziVoduVDData &doc) {
    if (!doc.FAnimatorList) {
        doc.FAnimatorList = std::make_unique<TVDAnimatorList>();
    }
    std::unique_ptr<TVDAnimator> item = std::make_unique<TBackgroundKeeper>(&doc, nullptr);
    doc.FAnimatorList->Add(item);
    return std::unique_ptr<TBackgroundKeeper>(static_cast<TBackgroundKeeper *>(item.release()));
}

} // namespace vizivodu::test
