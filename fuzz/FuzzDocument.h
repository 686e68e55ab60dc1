// A bare document over a style sheet, for the targets that read into documents.
#pragma once

#include "vizivodu/VDStartup.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/formats/vdf/VDTable_Stream.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/ImageCodecs.h"

#include <cstdlib>

namespace wbfuzz {

// The library started once, offscreen, for the targets that format what they read.
inline void StartLibraryOnce() {
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        vizivodu::InitializeLibrary();
        return true;
    }();
    (void)started;
}

// Small pictures (65,536 pixels) and table grids (4,096 positions) only: short inputs that
// announce the largest picture or grid would have every input fill one instead of exploring the
// readers.
inline void LimitDecodedSizes() {
    static const bool limited = (gfx::SetMaxPicturePixelsForTesting(1 << 16),
                                 vizivodu::SetStreamTablePositionLimitForTesting(1 << 12), true);
    (void)limited;
}

class TFuzzDocument : public vizivodu::TCustomVDData {
public:
    explicit TFuzzDocument(vizivodu::TVDStyle *style) : FStyle(style) {}
    ~TFuzzDocument() override { Clear(); }
    vizivodu::TVDStyle *GetVDStyle() override { return FStyle; }

private:
    vizivodu::TVDStyle *FStyle;
};

} // namespace wbfuzz
