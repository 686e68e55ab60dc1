// The thread's last write failure.
#include "vizivodu/base/VDWriteFailure.h"

namespace vizivodu {

namespace {
thread_local rtl::UnicodeString gLastWriteFailure;
}

void NoteWriteFailure(const rtl::UnicodeString &reason) {
    if (gLastWriteFailure.empty()) {
        gLastWriteFailure = reason; // the first failure is the cause of the others
    }
}

rtl::UnicodeString LastWriteFailure() {
    return gLastWriteFailure;
}

void ClearWriteFailure() {
    gLastWriteFailure.clear();
}

} // namespace vizivodu
