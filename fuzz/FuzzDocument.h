// A bare document over a style sheet, for the targets that read into documents.
#pragma once

#include "vizivodu/document/CVDData.h"
#include "vizivodu/formats/vdf/VDTable_Stream.h"
#include "vizivodu/styles/VDStyle.h"

namespace wbfuzz {

// Small table grids only (64 x 64 positions): a short stream that announces the largest grid
// would have every input fill four million positions instead of exploring the reader.
inline void LimitTableGrids() {
    static const bool limited = (vizivodu::SetStreamTablePositionLimitForTesting(1 << 12), true);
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
