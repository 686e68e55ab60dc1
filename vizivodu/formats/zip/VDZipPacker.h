// The ZIP packer of the DOCX writer: files appended one after another, each deflated, and the
// central directory and end record written when the archive is closed. No ZIP64, no data
// descriptors, no encryption, no comments, no extra fields, one disk.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vizivodu {

#pragma pack(push, 1)
// Shared by the local header and the central-directory record (26 bytes, little-endian).
struct TVDZipCommonFileHeader {
    uint16_t VersionNeededToExtract;
    uint16_t GeneralPurposeBitFlag;
    uint16_t CompressionMethod;
    uint32_t LastModFileTimeDate; // MS-DOS time in the low 16 bits, date in the high 16 bits
    uint32_t Crc32;
    uint32_t CompressedSize;
    uint32_t UncompressedSize;
    uint16_t FileNameLength;
    uint16_t ExtraFieldLength;
};

// The central-directory record of one file (46 bytes).
struct TVDZipFileHeader {
    uint32_t CentralFileHeaderSignature;
    uint16_t VersionMadeBy;
    TVDZipCommonFileHeader CommonFileHeader;
    uint16_t FileCommentLength;
    uint16_t DiskNumberStart;
    uint16_t InternalFileAttributes;
    uint32_t ExternalFileAttributes;
    uint32_t RelativeOffsetOfLocalHeader;
};
#pragma pack(pop)
static_assert(sizeof(TVDZipCommonFileHeader) == 26);
static_assert(sizeof(TVDZipFileHeader) == 46);

// The ZIP (ISO-HDLC) CRC-32 of size bytes. A run is folded on from the CRC of what came
// before it: VDZipCrc32(b, nb, VDZipCrc32(a, na)) is the CRC of a followed by b.
uint32_t VDZipCrc32(const void *data, size_t size, uint32_t previous = 0);

// One file of the archive written as a stream: the bytes are deflated at zlib's default level
// and their CRC taken. A file of less than ParallelFrom bytes is deflated whole at Finish: its
// data is the raw deflate data of the zlib stream of the whole content. A larger one is cut
// into blocks of ParallelBlock bytes deflated on worker threads as they fill (each primed with
// the 32 KiB before it, ended by a sync flush, the last one finished), their data concatenated
// into one deflate stream and their CRCs combined, so the writer does not wait for deflate and
// at most a few blocks stand in memory. The bytes depend on the content alone, not on the
// threads' timing or the pieces it came in. Write-only: Read transfers nothing and the position
// is the count of bytes written. Reset makes it ready for the next file. A zlib failure raises
// rtl::Exception (at Finish for a block deflated on a worker).
class TVDZipEntryStream : public rtl::TStream {
public:
    TVDZipEntryStream();
    ~TVDZipEntryStream() override;
    TVDZipEntryStream(const TVDZipEntryStream &) = delete;
    TVDZipEntryStream &operator=(const TVDZipEntryStream &) = delete;

    int32_t Read(void *buffer, int32_t count) override;
    int32_t Write(const void *buffer, int32_t count) override;
    int64_t Seek(int64_t offset, rtl::TSeekOrigin origin) override;
    int64_t GetSize() override { return static_cast<int64_t>(FSize); }

    // Ends the deflate data; after it Crc32, UncompressedSize and Deflated describe the file.
    void Finish();
    void Reset();

    uint32_t Crc32() const { return FCrc; }
    uint64_t UncompressedSize() const { return FSize; }
    const std::string &Deflated() const { return FDeflated; }

    // Below ParallelFrom bytes a file waits in memory and is deflated in one piece at Finish.
    static constexpr size_t ParallelBlock = 0x10000;
    static constexpr size_t ParallelFrom = 2 * ParallelBlock;

private:
    struct TBlocks;
    // The data of one zlib stream of the whole content, at Finish.
    void DeflateWhole(const char *data, size_t size);
    // Hands the pending bytes to a worker as the next block (the last one with last).
    void StartBlock(bool last);

    std::unique_ptr<TBlocks> FBlocks; // while the file is deflated in blocks
    std::string FPending;
    std::string FDeflated;
    uint64_t FSize = 0;
    uint32_t FCrc = 0;
    bool FFinished = false;
};

// Calling order: CreateZipFile or CreateZipInStream, any number of Add, then Close once. After
// a failed Add the packer stays failed: nothing more is written, Close answers false and
// removes a file it created. Offsets and sizes are 32-bit: an Add that would take the archive
// to 4 GiB or more, or past 65535 entries, fails instead of writing a corrupt archive.
class TVDZipPacker {
public:
    TVDZipPacker();
    ~TVDZipPacker();
    TVDZipPacker(const TVDZipPacker &) = delete;
    TVDZipPacker &operator=(const TVDZipPacker &) = delete;

    // Creates or truncates the file; false, with no stream, when it cannot be created.
    bool CreateZipFile(const rtl::UnicodeString &fileName);
    // Writes into the caller's stream from its position; the caller keeps it.
    void CreateZipInStream(rtl::TStream &stream);
    // Appends one file; the name is stored byte for byte ("/" between folders).
    bool Add(std::string_view fileName, const char *content, uint32_t size);
    // Appends the file written into entry, finishing it; fails as Add does, and when the
    // entry holds 4 GiB or more.
    bool AddEntry(std::string_view fileName, TVDZipEntryStream &entry);
    // Writes the central directory and the end record; false without a stream or after a
    // failed Add. Write errors propagate, after the packer's own file was closed.
    bool Close();

    bool Failed = false;

private:
    void WriteEntry(std::string_view fileName, TVDZipEntryStream &entry);

    std::unique_ptr<rtl::TStream> FOwnStream;
    rtl::TStream *FZipStream = nullptr;
    std::vector<TVDZipFileHeader> FCentralDirectory;
    std::vector<std::string> FFileNames;
    rtl::UnicodeString FZipFileName;
};

// Lowers the most entries an archive may have (0 restores 65535), so that a test can make a
// package fail for a reason of its own.
void SetMaxZipEntriesForTesting(size_t entries);

} // namespace vizivodu
