// Why the last writer of a thread failed for a reason of its own, for writers that answer only
// true or false (the DOCX package, its ZIP archive) and the callers that tell the user.
#pragma once

#include "platform/rtl/System.h"

namespace vizivodu {

// Keeps reason as the thread's last write failure (the message of the exception a writer caught
// and answered false for).
void NoteWriteFailure(const rtl::UnicodeString &reason);
// The reason noted since the last ClearWriteFailure; empty when none.
rtl::UnicodeString LastWriteFailure();
void ClearWriteFailure();

} // namespace vizivodu
