// TVDSaveProgress: the progress bracket every writer reports through.
//
//     TVDSaveProgress progress(data, vdloRTFWrite);
//     progress.Start(itemCount);           // starting, for more than 1,000 items and a handler
//     ... progress.Step(itemsWritten) ...  // the running percentage, when it changes
//                                          // the ending when the bracket goes, however it goes
#pragma once

#include "vizivodu/document/CVDData.h"

#include "platform/rtl/ScopeExit.h"

#include <cstdint>

namespace vizivodu {

// The ending runs the application's progress handler, which may throw: as a TScopeFinally
// ending, its exception passes on when the writer ends normally and is dropped while the
// writer's own error leaves, so the first error is what the caller sees.
class TVDSaveProgress {
public:
    TVDSaveProgress(TCustomVDData &data, TVDLongOperation operation)
        : FData(data), FOperation(operation), FEnding(TEnding{this}) {}
    TVDSaveProgress(const TVDSaveProgress &) = delete;
    TVDSaveProgress &operator=(const TVDSaveProgress &) = delete;

    // Reports the start when the document has a progress handler and count is over 1,000;
    // a second call does nothing.
    void Start(int32_t count) {
        if (!FStarted) {
            FCount = count;
            FStarted = FData.SaveProgressInit(FPercent, count, FOperation);
        }
    }
    // done of the count items are written.
    void Step(int32_t done) {
        if (FStarted) {
            FData.SaveProgressRun(FPercent, done, FCount, FOperation);
        }
    }
    bool Started() const { return FStarted; }

private:
    struct TEnding {
        TVDSaveProgress *Self;
        void operator()() const {
            if (Self->FStarted) {
                Self->FData.SaveProgressDone(Self->FOperation);
            }
        }
    };

    TCustomVDData &FData;
    const TVDLongOperation FOperation;
    int32_t FCount = 0;
    int32_t FPercent = 0;
    bool FStarted = false;
    // Last, so that it ends while the fields above still live.
    rtl::TScopeFinally<TEnding> FEnding;
};

} // namespace vizivodu
