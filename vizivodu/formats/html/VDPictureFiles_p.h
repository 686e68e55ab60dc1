// The save batch that the picture files written beside an exported document join.
#pragma once

#include "platform/rtl/SafeSave.h"

#include <optional>

namespace vizivodu {

// While it lives, the pictures that this thread writes beside a document are looked up and saved
// through batch (their folder read once, the files made durable at the batch's Commit); the
// scope it replaced comes back at its end.
class TVDPictureBatchScope {
public:
    explicit TVDPictureBatchScope(rtl::TSaveBatch &batch);
    ~TVDPictureBatchScope();
    TVDPictureBatchScope(const TVDPictureBatchScope &) = delete;
    TVDPictureBatchScope &operator=(const TVDPictureBatchScope &) = delete;

    // The batch of the innermost scope on this thread, or nullptr.
    static rtl::TSaveBatch *Current();

private:
    rtl::TSaveBatch *FOuter;
};

// While it lives, the pictures written beside a document join the current batch, or one of its
// own when there is none (an export into a stream): their folder read once, the pictures made
// durable together at Commit, or silently at its end.
class TVDOwnPictureBatch {
public:
    TVDOwnPictureBatch() {
        if (TVDPictureBatchScope::Current() == nullptr) {
            FBatch.emplace();
            FScope.emplace(*FBatch);
        }
    }
    // EFileSaveError as TSaveBatch::Commit raises it; nothing when the batch is another's.
    void Commit() {
        if (FBatch) {
            FBatch->Commit();
        }
    }

private:
    std::optional<rtl::TSaveBatch> FBatch;
    std::optional<TVDPictureBatchScope> FScope;
};

} // namespace vizivodu
