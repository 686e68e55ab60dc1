// Safe saving: the temporary file beside the target, checked writes, flush, close and rename.
#include "platform/rtl/SafeSave.h"

#include "platform/rtl/Files.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace rtl {

namespace {

struct TInjectedFailure {
    TSaveStepForTesting Step = TSaveStepForTesting::Create;
    int Error = 0;
};

TInjectedFailure gInjected;
std::atomic<int> gSyncCount{0};

int InjectedError(TSaveStepForTesting step) {
    return gInjected.Error != 0 && gInjected.Step == step ? gInjected.Error : 0;
}

std::string FolderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name no other save picks: the process, a counter and the clock.
std::string TemporarySuffix() {
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::string suffix(1, '.');
    suffix.append(std::to_string(::getpid())).append(1, '-');
    suffix.append(std::to_string(counter++)).append(1, '-');
    suffix.append(std::to_string(static_cast<unsigned long long>(ticks) % 1000000007ULL));
    return suffix.append(".tmp");
}

// Makes the target's folder durable after the rename; a folder that refuses is no failure of
// the save (the data is on disk and renamed).
void SyncFolder(const std::string &folder) {
    const int handle =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ++gSyncCount;
        ::fsync(handle);
        ::close(handle);
    }
}

// Makes everything written to the file system that holds folder durable: its files' data, their
// metadata and the folder entries. Returns the system's error, or 0.
int SyncFileSystemOf(const std::string &folder) {
    if (const int injected = InjectedError(TSaveStepForTesting::Sync)) {
        return injected;
    }
    const int handle =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    gSyncCount += handle >= 0 ? 1 : 0;
    int error = handle < 0 || ::syncfs(handle) != 0 ? errno : 0;
    if (handle >= 0) {
        ::close(handle);
    }
    return error;
}

thread_local int gLastSaveError = 0;

} // namespace

EFileSaveError::EFileSaveError(const UnicodeString &fileName, int errorCode)
    : EFCreateError(u"Не удалось сохранить файл \"" + fileName + u"\". " +
                    FileErrorMessage(errorCode, fileName)),
      FErrorCode(errorCode) {
    gLastSaveError = errorCode;
}

int LastSaveError() {
    return gLastSaveError;
}

void ClearLastSaveError() {
    gLastSaveError = 0;
}

TSafeSaveStream::TSafeSaveStream(const UnicodeString &fileName)
    : FShownName(ExpandFileName(fileName)),
      FTarget(Utf16ToUtf8(ResolveFileNameForWriting(fileName))) {
    Open();
}

TSafeSaveStream::TSafeSaveStream(const UnicodeString &fileName, const UnicodeString &target,
                                 TSaveBatch &batch)
    : FShownName(ExpandFileName(fileName)), FTarget(Utf16ToUtf8(target)), FBatch(&batch) {
    Open();
}

TSafeSaveStream::TSafeSaveStream(const UnicodeString &fileName, TSaveBatch &durableWith)
    : TSafeSaveStream(fileName) {
    FDurableWith = &durableWith;
}

void TSafeSaveStream::Open() {
    struct stat info {};
    const bool exists = ::stat(FTarget.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        Fail(EISDIR);
    }
    if (exists && !S_ISREG(info.st_mode)) {
        Fail(ENODEV);
    }
    if (char *real = exists ? ::realpath(FTarget.c_str(), nullptr) : nullptr) {
        FTarget = real;
        std::free(real);
    }
    if (const int injected = InjectedError(TSaveStepForTesting::Create)) {
        Fail(injected);
    }
    const std::string stem = FolderOf(FTarget) + "." + NameOf(FTarget);
    for (int attempt = 0; FHandle < 0; ++attempt) {
        FTemporary = stem + TemporarySuffix();
        FHandle = ::open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FHandle < 0 && (errno != EEXIST || attempt >= 100)) {
            const int error = errno;
            FTemporary.clear();
            Fail(error);
        }
    }
    if (exists) {
        ::fchmod(FHandle, info.st_mode & 07777);
    }
}

TSafeSaveStream::~TSafeSaveStream() {
    RemoveTemporary();
}

void TSafeSaveStream::RemoveTemporary() {
    if (FHandle >= 0) {
        ::close(FHandle);
        FHandle = -1;
    }
    if (!FTemporary.empty()) {
        ::unlink(FTemporary.c_str());
        FTemporary.clear();
    }
}

void TSafeSaveStream::Fail(int errorCode) {
    RemoveTemporary();
    if (!FFailure) {
        FFailure = std::make_unique<EFileSaveError>(FShownName, errorCode);
    }
    throw EFileSaveError(*FFailure);
}

int32_t TSafeSaveStream::Read(void *, int32_t) {
    return 0;
}

int32_t TSafeSaveStream::Write(const void *buffer, int32_t count) {
    if (FFailure) {
        throw EFileSaveError(*FFailure);
    }
    if (count <= 0 || FHandle < 0) {
        return 0;
    }
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    if (count > BufferSize - FBuffered) {
        Flush();
    }
    if (count >= BufferSize) {
        WriteThrough(bytes, count);
        return count;
    }
    if (!FBuffer) {
        FBuffer = std::make_unique<uint8_t[]>(BufferSize);
    }
    std::memcpy(FBuffer.get() + FBuffered, bytes, static_cast<size_t>(count));
    FBuffered += count;
    return count;
}

void TSafeSaveStream::Flush() {
    if (FBuffered > 0) {
        const int32_t count = FBuffered;
        FBuffered = 0;
        WriteThrough(FBuffer.get(), count);
    }
}

void TSafeSaveStream::WriteThrough(const uint8_t *bytes, int32_t count) {
    const int injected = InjectedError(TSaveStepForTesting::Write);
    const int32_t allowed = injected != 0 ? count / 2 : count;
    int32_t done = 0;
    while (done < allowed) {
        const ssize_t n = ::write(FHandle, bytes + done, static_cast<size_t>(allowed - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Fail(n < 0 ? errno : ENOSPC);
        }
        done += static_cast<int32_t>(n);
    }
    if (injected != 0) {
        Fail(injected);
    }
    FFilePosition += done;
    StartWriteback(done);
}

// The disk starts writing what the system holds of the file while the writer makes the rest, so
// that the flush at Commit waits only for the last part and the system's own records. Only a
// head start: whether the data reached the disk is the flush's to say, so a refusal is ignored.
void TSafeSaveStream::StartWriteback(int32_t written) {
    FNotWrittenBack += written;
    if (FNotWrittenBack >= WritebackStep) {
        FNotWrittenBack = 0;
        ::sync_file_range(FHandle, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
}

int64_t TSafeSaveStream::Seek(int64_t offset, TSeekOrigin origin) {
    if (FHandle < 0) {
        return 0;
    }
    // Asking where the stream is must not cost the buffer: writers ask before every part.
    if (origin == soCurrent && offset == 0) {
        return FFilePosition + FBuffered;
    }
    Flush();
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    const int64_t position = ::lseek(FHandle, offset, whence);
    if (position >= 0) {
        FFilePosition = position;
    }
    return position;
}

void TSafeSaveStream::SetSize(int64_t newSize) {
    if (FHandle >= 0) {
        Flush();
    }
    if (FHandle < 0 || newSize < 0 || ::ftruncate(FHandle, newSize) != 0) {
        Fail(FHandle < 0 || newSize < 0 ? EINVAL : errno);
    }
    Seek(newSize, soBeginning);
}

void TSafeSaveStream::Commit() {
    if (FFailure || FHandle < 0) {
        throw EFileSaveError(FFailure ? *FFailure : EFileSaveError(FShownName, EBADF));
    }
    Flush();
    // A batch's file goes to disk with all the others at the batch's Commit.
    if (FBatch == nullptr) {
        if (const int error = SyncData()) {
            Fail(error);
        }
    }
    int error = InjectedError(TSaveStepForTesting::Close);
    const int closed = ::close(FHandle);
    FHandle = -1;
    if (error == 0 && closed != 0) {
        error = errno;
    }
    if (error != 0) {
        Fail(error);
    }
    error = InjectedError(TSaveStepForTesting::Rename);
    if (error == 0 && ::rename(FTemporary.c_str(), FTarget.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        Fail(error);
    }
    FTemporary.clear();
    if (FBatch != nullptr) {
        FBatch->FSaved.emplace_back(FShownName, FTarget);
    } else {
        SyncFolder(FolderOf(FTarget));
    }
}

// One flush of the file system makes the batch's files and this file's bytes durable together;
// a batch flushing elsewhere leaves this file to a flush of its own.
int TSafeSaveStream::SyncData() {
    if (FDurableWith != nullptr) {
        struct stat info {};
        const bool shared = ::fstat(FHandle, &info) == 0 && FDurableWith->Flushes(info.st_dev);
        try {
            FDurableWith->Commit();
        } catch (const EFileSaveError &e) {
            RemoveTemporary();
            FFailure = std::make_unique<EFileSaveError>(e);
            throw;
        }
        if (shared) {
            return 0;
        }
    }
    if (const int injected = InjectedError(TSaveStepForTesting::Sync)) {
        return injected;
    }
    ++gSyncCount;
    return ::fsync(FHandle) != 0 ? errno : 0;
}

void SaveFileSafely(const UnicodeString &fileName, const std::function<void(TStream &)> &write) {
    TSafeSaveStream stream(fileName);
    write(stream);
    stream.Commit();
}

void SaveFileSafely(const UnicodeString &fileName, TSaveBatch &durableWith,
                    const std::function<void(TStream &)> &write) {
    TSafeSaveStream stream(fileName, durableWith);
    write(stream);
    stream.Commit();
}

bool TrySaveFileSafely(const UnicodeString &fileName, const std::function<bool(TStream &)> &write) {
    try {
        TSafeSaveStream stream(fileName);
        if (!write(stream)) {
            return false;
        }
        stream.Commit();
        return true;
    } catch (const Exception &) {
        return false;
    }
}

namespace {

void WriteAll(TStream &stream, const void *data, size_t size) {
    const auto *bytes = static_cast<const uint8_t *>(data);
    for (size_t done = 0; done < size;) {
        const auto part = static_cast<int32_t>(std::min<size_t>(size - done, 1 << 30));
        stream.WriteBuffer(bytes + done, part);
        done += size_t(part);
    }
}

UnicodeString FoldCase(const UnicodeString &name) {
    UnicodeString folded(name.size() * 3 + 1, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), name.data(),
                      static_cast<int32_t>(name.size()), U_FOLD_CASE_DEFAULT, &error);
    if (U_FAILURE(error)) {
        return name;
    }
    folded.resize(static_cast<size_t>(length));
    return folded;
}

// A UTF-8 name case-folded, as UTF-8. Folding maps each character on its own, so the fold of
// joined names is the join of their folds; ASCII names, nearly all of them, skip ICU.
std::string FoldName(std::string_view name) {
    if (std::all_of(name.begin(), name.end(), [](char ch) { return (ch & 0x80) == 0; })) {
        std::string folded(name);
        for (char &ch : folded) {
            ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        }
        return folded;
    }
    return Utf16ToUtf8(FoldCase(Utf8ToUtf16(name)));
}

} // namespace

void SaveBytesSafely(const UnicodeString &fileName, const void *data, size_t size) {
    SaveFileSafely(fileName, [&](TStream &file) { WriteAll(file, data, size); });
}

// ---- TSaveBatch ----

namespace {

// Writes size bytes as the new file target: false (nothing done) when a file of that name
// appeared since the folder was read; EFileSaveError on any other failure, the file removed.
// A temporary file and its rename would protect an old file, and there is none.
bool SaveNewFile(const UnicodeString &fileName, const std::string &target, const void *data,
                 size_t size) {
    int error = InjectedError(TSaveStepForTesting::Create);
    const int handle =
        error != 0 ? -1 : ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle < 0) {
        error = error != 0 ? error : errno;
        if (error == EEXIST) {
            return false;
        }
        throw EFileSaveError(ExpandFileName(fileName), error);
    }
    const auto *bytes = static_cast<const uint8_t *>(data);
    const int injected = InjectedError(TSaveStepForTesting::Write);
    const size_t allowed = injected != 0 ? size / 2 : size;
    size_t done = 0;
    while (error == 0 && done < allowed) {
        const ssize_t n = ::write(handle, bytes + done, allowed - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        error = n > 0 ? 0 : (n < 0 ? errno : ENOSPC);
        done += n > 0 ? size_t(n) : 0;
    }
    error = error != 0 ? error : injected;
    if (::close(handle) != 0 && error == 0) {
        error = errno;
    }
    error = error != 0 ? error : InjectedError(TSaveStepForTesting::Close);
    if (error != 0) {
        ::unlink(target.c_str());
        throw EFileSaveError(ExpandFileName(fileName), error);
    }
    return true;
}

} // namespace

struct TSaveBatch::TFolder {
    // The folder as resolved for opening files, with its separator; empty for the current one.
    std::string Path;
    // Every name, and whether it is a file (not a folder, following links).
    std::unordered_map<std::string, bool> Exact;
    // Case-folded name -> the smallest name (in byte order) that folds to it, kept only for names
    // that differ from their fold: a name that is its own fold is found in Exact under the fold.
    std::unordered_map<std::string, std::string> Folded;

    void Add(const std::string &name, bool isFile) {
        Exact[name] = isFile;
        std::string folded = FoldName(name);
        if (folded == name) {
            return;
        }
        auto [it, added] = Folded.emplace(std::move(folded), name);
        if (!added && name < it->second) {
            it->second = name;
        }
    }

    // The name looked up as ResolveExistingFileName looks it up (the exact name, else the
    // smallest that differs only in case), or nullptr; folded is the name's fold.
    const std::pair<const std::string, bool> *Find(const std::string &name,
                                                   const std::string &folded) const {
        auto exact = Exact.find(name);
        if (exact != Exact.end()) {
            return &*exact;
        }
        exact = Exact.find(folded);
        const auto other = Folded.find(folded);
        if (other != Folded.end() && (exact == Exact.end() || other->second < exact->first)) {
            exact = Exact.find(other->second);
        }
        return exact != Exact.end() ? &*exact : nullptr;
    }

    void Read() {
        DIR *dir = ::opendir(Path.empty() ? "." : Path.c_str());
        if (dir == nullptr) {
            return;
        }
        while (const dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            bool isFile = entry->d_type == DT_REG;
            if (entry->d_type != DT_REG && entry->d_type != DT_DIR) {
                struct stat info {};
                isFile = ::stat((Path + name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
            }
            Add(name, isFile);
        }
        ::closedir(dir);
    }
};

TSaveBatch::TSaveBatch() = default;

TSaveBatch::~TSaveBatch() {
    try {
        Commit();
    } catch (const Exception &) {
    }
}

TSaveBatch::TFolder &TSaveBatch::FolderFor(const UnicodeString &fileName, UnicodeString &leaf) {
    const UnicodeString name = ToPlatformPath(fileName);
    const UnicodeString folder = ExtractFilePath(name);
    leaf = ExtractFileName(name);
    std::unique_ptr<TFolder> &entry = FFolders[folder];
    if (!entry) {
        entry = std::make_unique<TFolder>();
        entry->Path = folder.empty() ? std::string() : Utf16ToUtf8(ResolveExistingFileName(folder));
        entry->Read();
    }
    return *entry;
}

UnicodeString TSaveBatch::Resolve(const UnicodeString &fileName, bool &exists, bool &isFile) {
    UnicodeString leaf;
    const TFolder &folder = FolderFor(fileName, leaf);
    const std::string name = Utf16ToUtf8(leaf);
    const auto *found = folder.Find(name, FoldName(name));
    exists = found != nullptr;
    isFile = exists && found->second;
    return Utf8ToUtf16(folder.Path + (exists ? found->first : name));
}

bool TSaveBatch::FileExists(const UnicodeString &fileName) {
    bool exists = false;
    bool isFile = false;
    Resolve(fileName, exists, isFile);
    return isFile;
}

int32_t TSaveBatch::NextFreeNumber(const UnicodeString &base, const UnicodeString &ext,
                                   int32_t after) {
    UnicodeString leaf;
    const TFolder &folder = FolderFor(base, leaf);
    const std::string stem = Utf16ToUtf8(leaf);
    const std::string tail = Utf16ToUtf8(ext);
    const std::string foldedStem = FoldName(stem);
    const std::string foldedTail = FoldName(tail);
    std::string name, folded;
    int32_t number = after;
    while (number < INT32_MAX) {
        ++number;
        const std::string digits = std::to_string(number);
        name.assign(stem).append(digits).append(tail);
        folded.assign(foldedStem).append(digits).append(foldedTail);
        const auto *found = folder.Find(name, folded);
        if (found == nullptr || !found->second) {
            break;
        }
    }
    return number;
}

void TSaveBatch::SaveBytes(const UnicodeString &fileName, const void *data, size_t size) {
    bool exists = false;
    bool isFile = false;
    const UnicodeString target = Resolve(fileName, exists, isFile);
    if (!exists && SaveNewFile(fileName, Utf16ToUtf8(target), data, size)) {
        FSaved.emplace_back(ExpandFileName(fileName), Utf16ToUtf8(target));
    } else {
        TSafeSaveStream stream(fileName, target, *this);
        WriteAll(stream, data, size);
        stream.Commit();
    }
    UnicodeString leaf;
    FolderFor(fileName, leaf).Add(Utf16ToUtf8(ExtractFileName(target)), true);
}

bool TSaveBatch::Flushes(uint64_t device) const {
    return std::any_of(FSaved.begin(), FSaved.end(), [&](const auto &saved) {
        const std::string folder = FolderOf(saved.second);
        struct stat info {};
        return ::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 && info.st_dev == device;
    });
}

// One flush of each folder's file system writes every file of the batch and the renames in
// one go; a flush of each file would wait for the disk once a file.
void TSaveBatch::Commit() {
    std::vector<std::pair<UnicodeString, std::string>> saved;
    saved.swap(FSaved);
    std::vector<std::string> folders;
    for (const auto &[shown, target] : saved) {
        const std::string folder = FolderOf(target);
        if (std::find(folders.begin(), folders.end(), folder) != folders.end()) {
            continue;
        }
        folders.push_back(folder);
        if (const int error = SyncFileSystemOf(folder)) {
            throw EFileSaveError(shown, error);
        }
    }
}

int SyncCountForTesting() {
    return gSyncCount;
}

TSaveFailureForTesting::TSaveFailureForTesting(TSaveStepForTesting step, int errorCode) {
    gInjected = {step, errorCode};
}

TSaveFailureForTesting::~TSaveFailureForTesting() {
    gInjected = {};
}

} // namespace rtl
