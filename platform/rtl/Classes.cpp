// Streams: buffer transfers and copying on the abstract stream, memory and file streams.
#include "platform/rtl/Classes.h"

#include "platform/rtl/LargeBlocks.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileOpenError.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SafeSave.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// Moves bytes between streams, memory and files. The base class builds exact transfers and copying
// on the virtual Read, Write and Seek, turning a short count into an exception, so the streams
// themselves report trouble by returning fewer bytes. The memory stream keeps a vector and a
// separate position that may lie outside it; growth goes through Resize, which turns allocation
// failures into stream errors. The file stream leaves the position to the system's file handle and
// owns that handle from construction to destruction.
constexpr int32_t kCopyChunk = 0xF000;

// Sizes beyond this are refused before any allocation is tried.
constexpr int64_t kMaxMemoryStreamSize = std::numeric_limits<int64_t>::max() / 4;

[[noreturn]] void ThrowMemoryStreamError() {
    throw EStreamError(UnicodeString(u"Out of memory while expanding memory stream"));
}

// Positions are 64-bit; a seek that would overflow stops at the limit instead.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    // Overflow needs both numbers to have the same sign, so the sign of b alone tells which limit
    // was passed: 10 plus the largest int64_t gives the largest int64_t.
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

UnicodeString Quoted(const UnicodeString &text) {
    return u"\"" + text + u"\"";
}

} // namespace

// ---- TStream ----

int64_t TStream::GetSize() {
    // The position is moved to the end and back, so a stream using this default must be able to
    // seek.
    const int64_t position = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void *buffer, int32_t count) {
    // A count of 0 skips the call, so the buffer may then be null. A negative count throws,
    // because the streams here return 0 for it.
    if (count != 0 && Read(buffer, count) != count) {
        throw EReadError(UnicodeString(u"Stream read error"));
    }
}

void TStream::WriteBuffer(const void *buffer, int32_t count) {
    if (count != 0 && Write(buffer, count) != count) {
        throw EWriteError(UnicodeString(u"Stream write error"));
    }
}

int64_t TStream::CopyFrom(TStream &source, int64_t count) {
    if (count <= 0) {
        // Done before the size is taken; the default GetSize puts the position back, so copying
        // still starts at 0.
        source.SetPosition(0);
        count = source.GetSize();
    }
    const int64_t total = count;
    // No larger than the copy needs, and at least one byte even for an empty source.
    std::vector<uint8_t> buffer(
        static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(count, 1), kCopyChunk)));
    // A count of 150000 goes in parts of 61440, 61440 and 27120. If a part fails, the earlier
    // parts stay written and both positions have moved.
    while (count > 0) {
        const auto part = static_cast<int32_t>(std::min<int64_t>(count, kCopyChunk));
        source.ReadBuffer(buffer.data(), part);
        WriteBuffer(buffer.data(), part);
        count -= part;
    }
    return total;
}

// ---- TMemoryStream ----

namespace {

// At least doubles the capacity, into a fresh block that huge pages back when it is large: the
// copy and the first writes then fault a page every 2 MiB, not every 4 KiB.
void Grow(std::vector<uint8_t> &data, size_t size) {
    std::vector<uint8_t> bigger;
    try {
        // Doubling keeps many small writes from copying the data each time. When that much cannot
        // be had, the exact size is tried, and a second failure goes on to Resize.
        bigger.reserve(std::max(size, 2 * data.capacity()));
    } catch (const std::bad_alloc &) {
        bigger.reserve(size);
    }
    // The advice comes before the assign, while the fresh block's pages are still untouched. The
    // old data is replaced only by the final swap, so a failed allocation leaves the stream as it
    // was.
    AdviseLargeBlock(bigger.data(), bigger.capacity());
    bigger.assign(data.begin(), data.end());
    data.swap(bigger);
}

} // namespace

void TMemoryStream::Resize(int64_t newSize) {
    if (newSize < 0 || newSize > kMaxMemoryStreamSize) {
        ThrowMemoryStreamError();
    }
    try {
        const auto size = static_cast<size_t>(newSize);
        if (size > FData.capacity()) {
            Grow(FData, size);
        }
        // Bytes added here are zeros, which is what a gap left by seeking reads as. Shrinking
        // keeps the capacity, so growing again within it does not move the block.
        FData.resize(size);
    } catch (const std::bad_alloc &) {
        ThrowMemoryStreamError();
    } catch (const std::length_error &) {
        ThrowMemoryStreamError();
    }
}

int32_t TMemoryStream::Read(void *buffer, int32_t count) {
    const int64_t size = GetSize();
    // Seek accepts positions before the start and beyond the end; both read as nothing here,
    // before the subtraction below could go wrong.
    if (count <= 0 || FPosition < 0 || FPosition >= size) {
        return 0;
    }
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, size - FPosition));
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int32_t TMemoryStream::Write(const void *buffer, int32_t count) {
    if (count <= 0 || FPosition < 0) {
        return 0;
    }
    // Keeps the sum below from overflowing: the limit is a quarter of the int64_t range and count
    // is at most 32 bits wide.
    if (FPosition > kMaxMemoryStreamSize) {
        ThrowMemoryStreamError();
    }
    const int64_t end = FPosition + count;
    // Only a write past the end changes the size; one inside the content overwrites in place. With
    // 10 bytes and the position at 8, writing 5 grows the stream to 13.
    if (end > GetSize()) {
        Resize(end);
    }
    std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
    FPosition = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    switch (origin) {
    case soBeginning:
        // Nothing is checked here; a negative position is kept, and Read and Write then return 0.
        FPosition = offset;
        break;
    case soCurrent:
        FPosition = SaturatingAdd(FPosition, offset);
        break;
    case soEnd:
        FPosition = SaturatingAdd(GetSize(), offset);
        break;
    }
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
    Resize(newSize);
    if (FPosition > newSize) {
        FPosition = newSize;
    }
}

void TMemoryStream::Clear() {
    FData.clear();
    // clear alone would keep the memory; this asks for it to be given back.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream &source) {
    source.SetPosition(0);
    const int64_t size = source.GetSize();
    // The old content is given up before the first read, so when the source runs short the stream
    // is left with its new size and partly replaced bytes.
    SetSize(size);
    int64_t done = 0;
    while (done < size) {
        // Read counts are 32-bit, so content is moved in parts of at most 1 GiB.
        const auto part = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 30));
        source.ReadBuffer(FData.data() + done, part);
        done += part;
    }
}

void TMemoryStream::LoadFromFile(const UnicodeString &fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream &target) const {
    const auto size = static_cast<int64_t>(FData.size());
    int64_t done = 0;
    while (done < size) {
        const auto part = static_cast<int32_t>(std::min<int64_t>(size - done, 1 << 30));
        target.WriteBuffer(FData.data() + done, part);
        done += part;
    }
}

void TMemoryStream::SaveToFile(const UnicodeString &fileName) const {
    SaveFileSafely(fileName, [this](TStream &file) { SaveToStream(file); });
}

// ---- TFileStream ----

TFileStream::TFileStream(const UnicodeString &fileName, uint16_t mode) {
    // All the high bits must be set, so fmCreate still matches when joined with fmExclusive, which
    // then makes an existing file an error instead of emptying it.
    const bool create = (mode & fmCreate) == fmCreate;
    FFileName = create ? ResolveFileNameForWriting(fileName) : ResolveExistingFileName(fileName);
    int flags = O_CLOEXEC;
    if (create) {
        flags |= O_RDWR | O_CREAT | O_TRUNC | ((mode & fmExclusive) != 0 ? O_EXCL : 0);
    } else {
        // The two lowest bits hold the access mode; the share bits lie above them and do not
        // affect the flags.
        const int access = mode & 3;
        flags |= access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    }
    const std::string path = Utf16ToUtf8(FFileName);
    // Without blocking: opening a FIFO would wait for its writer, and a device is no file.
    FHandle = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
    // Taken at once, before later calls can change errno. It matters only when the open failed;
    // the check below sets its own reason for a file that is not regular.
    int error = errno;
    struct stat info {};
    if (FHandle >= 0 && (::fstat(FHandle, &info) != 0 || !S_ISREG(info.st_mode))) {
        error = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        ::close(FHandle);
        // Marks the handle as closed so that the code below reports the failure.
        FHandle = -1;
    }
    if (FHandle >= 0) {
        ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK);
    }
    if (FHandle < 0) {
        // The message shows the full path of the name the caller gave, not the one the lookup
        // settled on. Throwing from the constructor skips the destructor, which is why the handle
        // was closed above.
        const UnicodeString shown = Quoted(ExpandFileName(fileName));
        const UnicodeString reason = FileErrorMessage(error, FFileName);
        if (create) {
            throw EFCreateError(u"Cannot create file " + shown + u". " + reason);
        }
        throw EFileOpenError(u"Cannot open file " + shown + u". " + reason, error);
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) {
        ::close(FHandle);
    }
}

int32_t TFileStream::Read(void *buffer, int32_t count) {
    int32_t done = 0;
    auto *bytes = static_cast<uint8_t *>(buffer);
    while (done < count) {
        const ssize_t n = ::read(FHandle, bytes + done, static_cast<size_t>(count - done));
        // A signal arrived before anything was read; the call is simply made again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The end of the file and an error both stop the loop, and the caller sees only a short
        // count.
        if (n <= 0) {
            break;
        }
        done += static_cast<int32_t>(n);
    }
    return done;
}

int32_t TFileStream::Write(const void *buffer, int32_t count) {
    int32_t done = 0;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    while (done < count) {
        // The system may take fewer bytes than asked, so the rest is offered again from where it
        // stopped.
        const ssize_t n = ::write(FHandle, bytes + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<int32_t>(n);
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(FHandle, offset, whence);
}

void TFileStream::SetSize(int64_t newSize) {
    if (newSize < 0 || ::ftruncate(FHandle, newSize) != 0) {
        throw EStreamError(UnicodeString(u"Error setting stream size"));
    }
    // ftruncate leaves the file position alone, so it is moved to the new end here.
    Seek(newSize, soBeginning);
}

} // namespace rtl
