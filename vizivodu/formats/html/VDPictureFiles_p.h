// The save batch that the picture files written beside an exported document join.
#pragma once

#include "platform/rtl/SafeSave.h"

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

} // namespace vizivodu
