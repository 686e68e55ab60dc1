// The error a file stream raises when a file cannot be opened, with the system's error number.
#pragma once

#include "platform/rtl/Exceptions.h"

namespace rtl {

// What TFileStream raises when a file cannot be opened: its message and the system's error
// number, so that a caller can word the reason itself (EISDIR for a folder, ENODEV for a device
// or a FIFO, ENOENT for a missing file).
class EFileOpenError : public EFOpenError {
public:
    EFileOpenError(const UnicodeString &message, int errorCode)
        : EFOpenError(message), FErrorCode(errorCode) {}
    int GetErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

} // namespace rtl
