// Saving a file so that a failed save never costs the old one: a temporary file beside the
// target, written through a buffer, every write and the close checked, flushed to disk, then
// renamed over the target.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rtl {

// A save that failed. The file of that name is as it was before (or still missing) and no
// temporary file is left. Message: "Не удалось сохранить файл \"<full path>\". <reason>",
// the reason in the words of FileErrorMessage ("Недостаточно места на диске", "Отказано в
// доступе", "Папка не найдена", ...). Derived from EFCreateError, so
// callers that handle a file that cannot be created handle it too.
class EFileSaveError : public EFCreateError {
public:
    EFileSaveError(const UnicodeString &fileName, int errorCode);
    // The system's error number that made the save fail.
    int GetErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// A stream that becomes the file fileName only at Commit. The name is resolved as
// ResolveFileNameForWriting does; a symbolic link is followed, so the file it points to is
// replaced. A new file gets the usual permissions, a replaced one keeps its own.
// Writes are gathered in a buffer of BufferSize bytes and go to the system when it is full, at
// a Seek elsewhere than the current position, at SetSize and at Commit: Write, Seek, SetSize or
// Commit raises EFileSaveError when the system refuses a write (the stream then stays failed).
// Read gives nothing. An object destroyed without a successful Commit removes its temporary
// file and leaves the target alone.
class TSaveBatch;

class TSafeSaveStream : public TStream {
public:
    static constexpr int32_t BufferSize = 64 * 1024;
    // Every this many bytes written, the system is asked to start writing them to the disk.
    static constexpr int32_t WritebackStep = 256 * 1024;

    // EFileSaveError when the temporary file cannot be made (no folder, no access) or the
    // target is a folder, a device or a FIFO.
    explicit TSafeSaveStream(const UnicodeString &fileName);
    // The same for a file that names the files of durableWith (a document and its pictures):
    // Commit first makes the batch's files durable (its Commit) and this file's bytes in the same
    // flush when they share a file system, so that they are on disk before the rename shows the
    // new file; one flush fewer than a Commit of its own after the batch's.
    TSafeSaveStream(const UnicodeString &fileName, TSaveBatch &durableWith);
    ~TSafeSaveStream() override;
    TSafeSaveStream(const TSafeSaveStream &) = delete;
    TSafeSaveStream &operator=(const TSafeSaveStream &) = delete;

    int32_t Read(void *buffer, int32_t count) override;
    int32_t Write(const void *buffer, int32_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t newSize) override;

    // Flushes the temporary file to disk, closes it and renames it over the target. Raises
    // EFileSaveError (the first failure met, also one of an earlier Write) and removes the
    // temporary file when any step fails.
    void Commit();
    // The first failure, or nullptr while every step has succeeded.
    const EFileSaveError *GetFailure() const { return FFailure.get(); }
    // The name the user gave, as shown in messages (a full path).
    const UnicodeString &GetFileName() const { return FShownName; }

private:
    friend class TSaveBatch;
    // For a batch: target is already resolved as ResolveFileNameForWriting resolves it.
    TSafeSaveStream(const UnicodeString &fileName, const UnicodeString &target, TSaveBatch &batch);
    void Open();
    [[noreturn]] void Fail(int errorCode);
    void RemoveTemporary();
    void Flush();
    void WriteThrough(const uint8_t *bytes, int32_t count);
    void StartWriteback(int32_t written);
    int SyncData();

    UnicodeString FShownName;
    std::string FTarget, FTemporary;
    int FHandle = -1;
    std::unique_ptr<EFileSaveError> FFailure;
    std::unique_ptr<uint8_t[]> FBuffer;
    int32_t FBuffered = 0;
    // Where the system's file position is: the stream's position less the bytes buffered.
    int64_t FFilePosition = 0;
    // Bytes written to the system since its writing to the disk was last started.
    int32_t FNotWrittenBack = 0;
    TSaveBatch *FBatch = nullptr;
    TSaveBatch *FDurableWith = nullptr;
};

// Saves fileName through a TSafeSaveStream: write puts the whole content into the stream, then
// it is committed. An exception out of write (an EFileSaveError of the stream, or the writer's
// own) leaves the old file untouched and no temporary file behind, and goes on to the caller.
void SaveFileSafely(const UnicodeString &fileName, const std::function<void(TStream &)> &write);

// The same for a file that names the files of durableWith, made durable with them (see the
// TSafeSaveStream constructor): the batch is committed when the file is.
void SaveFileSafely(const UnicodeString &fileName, TSaveBatch &durableWith,
                    const std::function<void(TStream &)> &write);

// The same for the writers that answer whether they wrote: true once the file is committed;
// false when write answers false or any step raises an rtl::Exception, the old file whole.
bool TrySaveFileSafely(const UnicodeString &fileName, const std::function<bool(TStream &)> &write);

// The system's error number of the last save on this thread that failed (ENOSPC, EACCES, EISDIR
// for a folder, ...), kept until ClearLastSaveError: the writers that answer only whether they
// wrote (TrySaveFileSafely) lose the exception, and a caller can still tell the user why.
// 0 when no save failed since.
int LastSaveError();
void ClearLastSaveError();

// Saves size bytes as the whole file fileName, as SaveFileSafely does.
void SaveBytesSafely(const UnicodeString &fileName, const void *data, size_t size);

// Many files saved together, such as the pictures beside an exported document. Each is saved as
// SaveBytesSafely saves it (a temporary file renamed over the target; the old file whole on
// failure), except that a name the folder does not hold is written straight under that name,
// made only while no file has it (a failure removes what was written: there is no old file to
// keep); all are made durable only at Commit, once for them all: one flush of the file system of
// each folder (which also writes whatever else waits to be written there). A
// folder's names are read once, at the first question about it, and the names are then looked
// up as ResolveExistingFileName looks them up (the exact name, else one that differs only in
// case), so a name that is free costs no reading of the folder. Files that others add to a
// folder after it was read are not seen.
class TSaveBatch {
public:
    TSaveBatch();
    // Without a Commit, the files saved are made durable as far as the system allows, silently.
    ~TSaveBatch();
    TSaveBatch(const TSaveBatch &) = delete;
    TSaveBatch &operator=(const TSaveBatch &) = delete;

    // Whether fileName names an existing file that is not a folder, as FileExists answers.
    bool FileExists(const UnicodeString &fileName);
    // The first number n above after for which base + n + ext (n in decimal) names no file, as
    // FileExists answers for each in turn; base may end in a separator, ext holds none. The
    // names are looked up in memory, so the answer costs no more for a folder that already holds
    // thousands of numbered files than for an empty one. Numbers stop at INT32_MAX.
    int32_t NextFreeNumber(const UnicodeString &base, const UnicodeString &ext, int32_t after);
    // Saves size bytes as the whole file fileName; EFileSaveError as SaveBytesSafely raises it.
    void SaveBytes(const UnicodeString &fileName, const void *data, size_t size);
    // Makes every file saved durable; EFileSaveError naming a file of the first folder whose
    // flush failed. The batch is then empty.
    void Commit();

private:
    friend class TSafeSaveStream;
    struct TFolder;
    // Whether Commit flushes the file system of device.
    bool Flushes(uint64_t device) const;
    TFolder &FolderFor(const UnicodeString &fileName, UnicodeString &leaf);
    UnicodeString Resolve(const UnicodeString &fileName, bool &exists, bool &isFile);

    std::map<UnicodeString, std::unique_ptr<TFolder>> FFolders;
    // The files saved (shown name, resolved path) and their folders, for Commit.
    std::vector<std::pair<UnicodeString, std::string>> FSaved;
};

// How many flushes to disk (of a file, a folder or a file system) saves have asked for so far.
int SyncCountForTesting();

// The steps of a save at which a test can make the system fail.
enum class TSaveStepForTesting { Create, Write, Sync, Close, Rename };

// While it lives, every save fails at step with the system error errorCode (ENOSPC, EACCES,
// ...), as the system would: a failing write has written part of its bytes first.
class TSaveFailureForTesting {
public:
    TSaveFailureForTesting(TSaveStepForTesting step, int errorCode);
    ~TSaveFailureForTesting();
    TSaveFailureForTesting(const TSaveFailureForTesting &) = delete;
    TSaveFailureForTesting &operator=(const TSaveFailureForTesting &) = delete;
};

} // namespace rtl
