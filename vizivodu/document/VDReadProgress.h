// Progress of reading a large buffer into a document, for the application's progress handler.
#pragma once

#include "vizivodu/document/CVDData.h"

#include <cstddef>
#include <cstdint>

namespace vizivodu {

// Reports the start when made, the percentage of the buffer read each time it changes (At), and
// the end (End: call it from an rtl::TScopeFinally, so that it is reported also when the read
// fails). Nothing is reported for a buffer of at most kThreshold bytes, when no one listens, or
// when the caller says the read is not reported (a sub-document's).
class TVDReadProgress {
public:
    static constexpr size_t kThreshold = 1000000;

    TVDReadProgress(TCustomVDData &doc, TVDLongOperation operation, size_t size, int32_t endPercent,
                    bool reported = true)
        : FDoc(doc), FOperation(operation), FSize(size), FEndPercent(endPercent),
          FOn(reported && size > kThreshold && doc.IsAssignedOnProgress()) {
        if (FOn) {
            FDoc.DoProgress(FOperation, vdpstgStarting, 0);
        }
    }
    TVDReadProgress(const TVDReadProgress &) = delete;
    TVDReadProgress &operator=(const TVDReadProgress &) = delete;

    void At(size_t position) {
        if (!FOn) {
            return;
        }
        const auto percent = static_cast<int32_t>(uint64_t{100} * position / FSize);
        if (percent != FPercent) {
            FPercent = percent;
            FDoc.DoProgress(FOperation, vdpstgRunning, percent);
        }
    }

    void End() {
        if (FOn) {
            FDoc.DoProgress(FOperation, vdpstgEnding, FEndPercent);
        }
    }

private:
    TCustomVDData &FDoc;
    TVDLongOperation FOperation;
    size_t FSize;
    int32_t FEndPercent;
    bool FOn;
    int32_t FPercent = 0;
};

} // namespace vizivodu
