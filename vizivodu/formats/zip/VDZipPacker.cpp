// The ZIP packer: local headers and deflated data as files come, the central directory and the
// end record at the close.
#include "vizivodu/formats/zip/VDZipPacker.h"

#include "vizivodu/base/VDStyle_Types.h"
#include "vizivodu/base/VDWriteFailure.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vizivodu {

namespace {

constexpr uint32_t LocalHeaderSignature = 0x04034B50;
constexpr uint32_t CentralHeaderSignature = 0x02014B50;
constexpr uint32_t EndSignature = 0x06054B50;
constexpr uint64_t ZipLimit = 0xFFFFFFFFull; // sizes and offsets are 32-bit
constexpr size_t MaxEntries = 0xFFFF;
std::atomic<size_t> gMaxEntries{MaxEntries};

uint32_t DosDateTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const uint32_t time =
        static_cast<uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    const uint32_t date = static_cast<uint32_t>(((local.tm_year - 80) << 9) |
                                                ((local.tm_mon + 1) << 5) | local.tm_mday);
    return (date << 16) | time;
}

// Little-endian bytes of the packed records on any host.
template <class T> void PutLE(std::string &out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i) {
        out += static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    }
}

void PutCommon(std::string &out, const TVDZipCommonFileHeader &h) {
    PutLE(out, h.VersionNeededToExtract);
    PutLE(out, h.GeneralPurposeBitFlag);
    PutLE(out, h.CompressionMethod);
    PutLE(out, h.LastModFileTimeDate);
    PutLE(out, h.Crc32);
    PutLE(out, h.CompressedSize);
    PutLE(out, h.UncompressedSize);
    PutLE(out, h.FileNameLength);
    PutLE(out, h.ExtraFieldLength);
}

void WriteBytes(rtl::TStream &stream, const std::string &bytes) {
    if (!bytes.empty()) {
        stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
}

} // namespace

// zlib's CRC-32 is the ZIP one (polynomial 0xEDB88320) and folds several words at a time,
// about twice as fast as table slicing here.
uint32_t VDZipCrc32(const void *data, size_t size, uint32_t previous) {
    uLong crc = previous;
    const auto *p = static_cast<const Bytef *>(data);
    while (size > 0) {
        const auto n = static_cast<uInt>(std::min<size_t>(size, 0x40000000));
        crc = crc32(crc, p, n);
        p += n;
        size -= n;
    }
    return static_cast<uint32_t>(crc);
}

// ---- TVDZipEntryStream ----

namespace {

// The window deflate looks back into: a block primed with it compresses as the whole stream
// would at that point, nearly.
constexpr size_t DictionarySize = 0x8000;

void DeflateInit(z_stream &z) {
    // Raw deflate with compress2's parameters gives the data of its zlib stream, bit for bit.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw rtl::Exception(u"Compression error");
    }
}

// Large buffers and deflate states kept for the next entry or block instead of freed. A freed
// buffer of this size goes back to the system and comes back as new pages, each faulted in on
// its first write: that cost a package of a thousand paragraphs more than its deflate.
class TBufferPool {
public:
    static TBufferPool &Instance() {
        static TBufferPool pool;
        return pool;
    }
    // An empty buffer, with the room of one given back earlier when there is one.
    std::string Take() {
        const std::lock_guard<std::mutex> lock(FMutex);
        if (FFree.empty()) {
            return {};
        }
        std::string buffer = std::move(FFree.back());
        FFree.pop_back();
        return buffer;
    }
    // Keeps the buffer's room unless it is small (cheap to make) or huge (rare, and held long).
    void Give(std::string &&buffer) {
        if (buffer.capacity() < MinKept || buffer.capacity() > MaxKept) {
            return;
        }
        buffer.clear();
        const std::lock_guard<std::mutex> lock(FMutex);
        if (FFree.size() < MaxBuffers) {
            FFree.push_back(std::move(buffer));
        }
    }

private:
    static constexpr size_t MinKept = 0x4000;
    static constexpr size_t MaxKept = 0x100000;
    static constexpr size_t MaxBuffers = 24;
    std::mutex FMutex;
    std::vector<std::string> FFree;
};

// A raw deflate state at the default parameters, made once per thread and reset between uses
// (a state holds about 256 KiB of tables).
class TThreadDeflater {
public:
    static z_stream &Ready() {
        thread_local TThreadDeflater deflater;
        if (deflateReset(&deflater.FZ) != Z_OK) {
            throw rtl::Exception(u"Compression error");
        }
        return deflater.FZ;
    }
    TThreadDeflater(const TThreadDeflater &) = delete;
    TThreadDeflater &operator=(const TThreadDeflater &) = delete;

private:
    TThreadDeflater() { DeflateInit(FZ); }
    ~TThreadDeflater() { deflateEnd(&FZ); }
    z_stream FZ{};
};

struct TBlockResult {
    std::string Deflated;
    uint32_t Crc = 0;
    size_t Size = 0;
};

// One block of a large file, on a worker: deflated after the dictionary, ended on a byte
// boundary by a sync flush (an empty stored block) so the next block's data can follow it, or
// finished when it is the last.
TBlockResult DeflateBlock(const std::string &input, const std::string &dictionary, bool last) {
    z_stream &z = TThreadDeflater::Ready();
    if (!dictionary.empty() &&
        deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(dictionary.data()),
                             static_cast<uInt>(dictionary.size())) != Z_OK) {
        throw rtl::Exception(u"Compression error");
    }
    TBlockResult result;
    result.Deflated = TBufferPool::Instance().Take();
    result.Size = input.size();
    result.Crc = VDZipCrc32(input.data(), input.size());
    result.Deflated.resize(deflateBound(&z, static_cast<uLong>(input.size())) + 64);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    z.avail_in = static_cast<uInt>(input.size());
    size_t used = 0;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(result.Deflated.data() + used);
        z.avail_out = static_cast<uInt>(result.Deflated.size() - used);
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        used = result.Deflated.size() - z.avail_out;
        if (rc == Z_STREAM_ERROR) {
            throw rtl::Exception(u"Compression error");
        }
        if (last ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) {
            break;
        }
        if (z.avail_out > 0) { // no progress with room left
            throw rtl::Exception(u"Compression error");
        }
        result.Deflated.resize(result.Deflated.size() * 2);
    }
    result.Deflated.resize(used);
    return result;
}

static_assert(TVDZipEntryStream::ParallelFrom >= TVDZipEntryStream::ParallelBlock);

} // namespace

namespace {

// The threads that deflate the blocks of large files, shared by every entry, started when
// first needed and ended with the program. Blocks are handed over through a queue and their
// results come back through futures, so collecting a block never waits for a thread to end.
class TDeflateWorkers {
public:
    static TDeflateWorkers &Instance() {
        static TDeflateWorkers workers;
        return workers;
    }
    size_t Count() const { return FThreads.size(); }
    std::future<TBlockResult> Post(std::packaged_task<TBlockResult()> task) {
        std::future<TBlockResult> result = task.get_future();
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FQueue.push_back(std::move(task));
        }
        FWake.notify_one();
        return result;
    }
    // Blocks posted that no worker has taken yet.
    size_t Queued() {
        const std::lock_guard<std::mutex> lock(FMutex);
        return FQueue.size();
    }
    // Runs the oldest block still queued on the calling thread; false when none is queued.
    bool RunQueued() {
        std::packaged_task<TBlockResult()> task;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            if (FQueue.empty()) {
                return false;
            }
            task = std::move(FQueue.front());
            FQueue.pop_front();
        }
        task();
        return true;
    }
    ~TDeflateWorkers() {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread &thread : FThreads) {
            thread.join();
        }
    }
    TDeflateWorkers(const TDeflateWorkers &) = delete;
    TDeflateWorkers &operator=(const TDeflateWorkers &) = delete;

private:
    TDeflateWorkers() {
        const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        try {
            while (FThreads.size() < count) {
                FThreads.emplace_back([this] { Work(); });
            }
        } catch (const std::system_error &) {
            // Fewer workers, or none: the writing thread deflates what they cannot take.
        }
    }
    void Work() {
        for (;;) {
            std::packaged_task<TBlockResult()> task;
            {
                std::unique_lock<std::mutex> lock(FMutex);
                FWake.wait(lock, [this] { return FStop || !FQueue.empty(); });
                if (FQueue.empty()) {
                    return;
                }
                task = std::move(FQueue.front());
                FQueue.pop_front();
            }
            task();
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::packaged_task<TBlockResult()>> FQueue;
    bool FStop = false;
    std::vector<std::thread> FThreads;
};

} // namespace

// The blocks being deflated or waiting to be appended, oldest first. While the workers are
// busy (a shared machine may run them late) the writing thread deflates the next block itself
// instead of waiting; a few blocks at most wait, so memory stays small.
struct TVDZipEntryStream::TBlocks {
    std::deque<std::future<TBlockResult>> Running;
    std::string Dictionary; // the last bytes before the next block

    static bool Ready(const std::future<TBlockResult> &block) {
        return block.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    size_t Busy() const {
        return static_cast<size_t>(std::count_if(Running.begin(), Running.end(),
                                                 [](const auto &block) { return !Ready(block); }));
    }
};

TVDZipEntryStream::TVDZipEntryStream()
    : FPending(TBufferPool::Instance().Take()), FDeflated(TBufferPool::Instance().Take()) {}

TVDZipEntryStream::~TVDZipEntryStream() {
    FBlocks.reset();
    TBufferPool::Instance().Give(std::move(FPending));
    TBufferPool::Instance().Give(std::move(FDeflated));
}

int32_t TVDZipEntryStream::Read(void *, int32_t) {
    return 0;
}

int32_t TVDZipEntryStream::Write(const void *buffer, int32_t count) {
    if (count <= 0 || FFinished) {
        return 0;
    }
    const auto *bytes = static_cast<const char *>(buffer);
    auto n = static_cast<size_t>(count);
    FSize += n;
    if (!FBlocks) {
        if (FPending.size() + n <= ParallelFrom) {
            FPending.append(bytes, n);
            return count;
        }
        // Large enough to gain: what waits is cut into blocks, as what follows is.
        FBlocks = std::make_unique<TBlocks>();
        std::string head = std::move(FPending);
        FPending = TBufferPool::Instance().Take();
        FPending.reserve(ParallelBlock);
        for (size_t at = 0; at < head.size();) {
            const size_t take = std::min(ParallelBlock - FPending.size(), head.size() - at);
            FPending.append(head, at, take);
            at += take;
            if (FPending.size() == ParallelBlock) {
                StartBlock(false);
            }
        }
        TBufferPool::Instance().Give(std::move(head));
    }
    while (n > 0) {
        const size_t take = std::min(ParallelBlock - FPending.size(), n);
        FPending.append(bytes, take);
        bytes += take;
        n -= take;
        if (FPending.size() == ParallelBlock) {
            StartBlock(false);
        }
    }
    return count;
}

void TVDZipEntryStream::StartBlock(bool last) {
    TBlocks &blocks = *FBlocks;
    std::string dictionary = blocks.Dictionary;
    if (FPending.size() >= DictionarySize) {
        blocks.Dictionary.assign(FPending, FPending.size() - DictionarySize, DictionarySize);
    } else {
        blocks.Dictionary += FPending;
        if (blocks.Dictionary.size() > DictionarySize) {
            blocks.Dictionary.erase(0, blocks.Dictionary.size() - DictionarySize);
        }
    }
    auto block = std::make_shared<std::pair<std::string, std::string>>(std::move(FPending),
                                                                       std::move(dictionary));
    auto task = [block, last] {
        TBlockResult result = DeflateBlock(block->first, block->second, last);
        TBufferPool::Instance().Give(std::move(block->first));
        return result;
    };
    FPending = TBufferPool::Instance().Take();
    FPending.reserve(ParallelBlock);
    TDeflateWorkers &workers = TDeflateWorkers::Instance();
    // A block still queued means no worker is free: this thread deflates the next one itself.
    if (!last && blocks.Busy() < workers.Count() && workers.Queued() == 0) {
        blocks.Running.push_back(workers.Post(std::packaged_task<TBlockResult()>(task)));
    } else {
        blocks.Running.push_back(std::async(std::launch::deferred, task));
        blocks.Running.back().wait();
    }
    const size_t maxWaiting = 4 * std::max<size_t>(workers.Count(), 1);
    while (!blocks.Running.empty() &&
           (last || blocks.Running.size() > maxWaiting || TBlocks::Ready(blocks.Running.front()))) {
        // On a busy machine the workers may not run yet: rather than wait, this thread deflates
        // the blocks still queued (anyone's: each result goes to its own entry).
        while (!TBlocks::Ready(blocks.Running.front()) && workers.RunQueued()) {
        }
        TBlockResult done = blocks.Running.front().get();
        blocks.Running.pop_front();
        FDeflated += done.Deflated;
        TBufferPool::Instance().Give(std::move(done.Deflated));
        FCrc =
            static_cast<uint32_t>(crc32_combine(FCrc, done.Crc, static_cast<z_off_t>(done.Size)));
    }
}

int64_t TVDZipEntryStream::Seek(int64_t, rtl::TSeekOrigin) {
    return static_cast<int64_t>(FSize);
}

void TVDZipEntryStream::DeflateWhole(const char *data, size_t size) {
    FCrc = VDZipCrc32(data, size, FCrc);
    z_stream &z = TThreadDeflater::Ready();
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = static_cast<uInt>(size);
    // Through a fixed chunk appended to the output: growing the output for deflate to write
    // into would clear the room it is given first.
    char chunk[0x4000];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        const int rc = deflate(&z, Z_FINISH);
        if (rc == Z_STREAM_ERROR) {
            throw rtl::Exception(u"Compression error");
        }
        FDeflated.append(chunk, sizeof chunk - z.avail_out);
        if (rc == Z_STREAM_END) {
            return;
        }
        if (rc == Z_BUF_ERROR && z.avail_out == sizeof chunk) {
            throw rtl::Exception(u"Compression error");
        }
    }
}

void TVDZipEntryStream::Finish() {
    if (FFinished) {
        return;
    }
    if (FBlocks) {
        StartBlock(true);
        FBlocks.reset();
    } else {
        DeflateWhole(FPending.data(), FPending.size());
    }
    FPending.clear();
    FFinished = true;
}

void TVDZipEntryStream::Reset() {
    FBlocks.reset();
    FPending.clear();
    FDeflated.clear();
    FSize = 0;
    FCrc = 0;
    FFinished = false;
}

TVDZipPacker::TVDZipPacker() = default;
TVDZipPacker::~TVDZipPacker() = default;

bool TVDZipPacker::CreateZipFile(const rtl::UnicodeString &fileName) {
    try {
        FOwnStream = std::make_unique<rtl::TFileStream>(fileName, rtl::fmCreate);
    } catch (const rtl::Exception &) {
        FOwnStream.reset();
        FZipStream = nullptr;
        return false;
    }
    FZipStream = FOwnStream.get();
    FZipFileName = fileName;
    return true;
}

void TVDZipPacker::CreateZipInStream(rtl::TStream &stream) {
    FOwnStream.reset();
    FZipFileName.clear();
    FZipStream = &stream;
}

void TVDZipPacker::WriteEntry(std::string_view fileName, TVDZipEntryStream &entry) {
    if (!FZipStream || FCentralDirectory.size() >= gMaxEntries || fileName.size() > 0xFFFF) {
        throw EViziVoduError(u"ZIP limits exceeded");
    }
    const int64_t offset = FZipStream->GetPosition();
    entry.Finish();
    const std::string &data = entry.Deflated();
    const uint64_t end = static_cast<uint64_t>(offset) + 30 + fileName.size() + data.size();
    if (offset < 0 || end > ZipLimit || entry.UncompressedSize() > ZipLimit) {
        throw EViziVoduError(u"ZIP limits exceeded");
    }
    TVDZipCommonFileHeader common{};
    common.VersionNeededToExtract = 20;
    common.CompressionMethod = 8;
    common.LastModFileTimeDate = DosDateTimeNow();
    common.UncompressedSize = static_cast<uint32_t>(entry.UncompressedSize());
    common.FileNameLength = static_cast<uint16_t>(fileName.size());
    common.CompressedSize = static_cast<uint32_t>(data.size());
    common.Crc32 = entry.Crc32();
    std::string header;
    PutLE(header, LocalHeaderSignature);
    PutCommon(header, common);
    header += fileName;
    WriteBytes(*FZipStream, header);
    WriteBytes(*FZipStream, data);
    TVDZipFileHeader central{};
    central.CentralFileHeaderSignature = CentralHeaderSignature;
    central.VersionMadeBy = 20;
    central.CommonFileHeader = common;
    central.RelativeOffsetOfLocalHeader = static_cast<uint32_t>(offset);
    FCentralDirectory.push_back(central);
    FFileNames.emplace_back(fileName);
}

bool TVDZipPacker::Add(std::string_view fileName, const char *content, uint32_t size) {
    if (Failed) {
        return false;
    }
    try {
        TVDZipEntryStream entry;
        for (uint32_t done = 0; done < size;) {
            const uint32_t n = std::min<uint32_t>(size - done, 1u << 30);
            entry.WriteBuffer(content + done, static_cast<int32_t>(n));
            done += n;
        }
        WriteEntry(fileName, entry);
        return true;
    } catch (const rtl::Exception &e) {
        NoteWriteFailure(e.Message());
        Failed = true;
        return false;
    }
}

bool TVDZipPacker::AddEntry(std::string_view fileName, TVDZipEntryStream &entry) {
    if (Failed) {
        return false;
    }
    try {
        WriteEntry(fileName, entry);
        return true;
    } catch (const rtl::Exception &e) {
        NoteWriteFailure(e.Message());
        Failed = true;
        return false;
    }
}

bool TVDZipPacker::Close() {
    if (!FZipStream) {
        return false;
    }
    rtl::TStream &stream = *FZipStream;
    FZipStream = nullptr;
    // The packer's own file is closed on every way out, a failed write included.
    const std::unique_ptr<rtl::TStream> own = std::move(FOwnStream);
    const int64_t start = stream.GetPosition();
    std::string bytes;
    for (size_t i = 0; i < FCentralDirectory.size(); ++i) {
        const TVDZipFileHeader &h = FCentralDirectory[i];
        PutLE(bytes, h.CentralFileHeaderSignature);
        PutLE(bytes, h.VersionMadeBy);
        PutCommon(bytes, h.CommonFileHeader);
        PutLE(bytes, h.FileCommentLength);
        PutLE(bytes, h.DiskNumberStart);
        PutLE(bytes, h.InternalFileAttributes);
        PutLE(bytes, h.ExternalFileAttributes);
        PutLE(bytes, h.RelativeOffsetOfLocalHeader);
        bytes += FFileNames[i];
    }
    if (Failed || start < 0 || static_cast<uint64_t>(start) + bytes.size() + 22 > ZipLimit) {
        if (own) {
            rtl::DeleteFile(FZipFileName);
        }
        return false;
    }
    const auto directorySize = static_cast<uint32_t>(bytes.size());
    const auto count = static_cast<uint16_t>(FCentralDirectory.size());
    PutLE(bytes, EndSignature);
    PutLE(bytes, uint16_t(0));
    PutLE(bytes, uint16_t(0));
    PutLE(bytes, count);
    PutLE(bytes, count);
    PutLE(bytes, directorySize);
    PutLE(bytes, static_cast<uint32_t>(start));
    PutLE(bytes, uint16_t(0));
    WriteBytes(stream, bytes);
    return true;
}

void SetMaxZipEntriesForTesting(size_t entries) {
    gMaxEntries = entries > 0 ? entries : MaxEntries;
}

} // namespace vizivodu
