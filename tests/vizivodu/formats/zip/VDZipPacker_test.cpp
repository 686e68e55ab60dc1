// The ZIP packer: headers, central directory and end record byte for byte, the CRC, the failed
// state, the archive limits, and every archive accepted by unzip -t and Python's zipfile.
#include "vizivodu/formats/zip/VDZipPacker.h"

#include "vizivodu/base/VDClasses.h"

#include "tests/support/Commands.h"
#include "tests/support/StreamBytes.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/ZLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>
#include <zlib.h>

using namespace vizivodu;

namespace {

// Builds the value from its highest byte down, since ZIP fields are little-endian: the bytes 50 4B
// 03 04 give 0x04034B50. The cast to uint8_t keeps a byte above 0x7F from being sign-extended into
// the higher bits. The caller must pass an offset with four bytes left in the string.
uint32_t U32(const std::string &s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
    }
    return v;
}

uint16_t U16(const std::string &s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) |
                                 (static_cast<uint8_t>(s[at + 1]) << 8));
}

// Unpacks bare deflate data, as ZIP entries hold it: the window bits of -15 tell zlib to expect
// neither its header nor its checksum. The caller gives the expected size; data that would unpack
// to more does not reach Z_STREAM_END and returns the marker text, while data that unpacks to less
// leaves zero bytes at the end, so both fail a comparison with the content.
std::string Inflate(const std::string &raw, size_t size) {
    std::string out(size, '\0');
    z_stream z{};
    inflateInit2(&z, -15);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : "<inflate failed>";
}

// Takes the folder's name from the running test, so it must be called inside a test body, where
// current_test_info() is not null. The caller removes the folder.
std::string TempDir() {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vdzip_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                      "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace

TEST(ZipPacker, CrcIsTheZipCrc) {
    EXPECT_EQ(VDZipCrc32("abc", 3), 0x352441C2u);
    EXPECT_EQ(VDZipCrc32("", 0), 0u);
    EXPECT_EQ(VDZipCrc32("123456789", 9), 0xCBF43926u); // the CRC's published check value
    std::string bytes;
    // The steps of 73 give 29, 102, 175 and so on, so bytes above 0x7F are covered as well. The
    // loop below cuts the run at each place, both ends included: with n = 0 the head is empty and
    // its CRC, 0, must act as a fresh start.
    for (int i = 0; i < 41; ++i) {
        bytes += static_cast<char>((i * 73 + 29) & 0xFF);
    }
    for (size_t n = 0; n <= bytes.size(); ++n) {
        // Folded on from the head's CRC, the tail gives the CRC of the whole run.
        EXPECT_EQ(VDZipCrc32(bytes.data() + n, bytes.size() - n, VDZipCrc32(bytes.data(), n)),
                  VDZipCrc32(bytes.data(), bytes.size()))
            << n;
    }
}

// A part written piece by piece is deflated as it comes: whatever the pieces, the entry holds
// the raw data of the zlib stream of the whole content at the default level, as one Add has.
TEST(ZipPacker, AnEntryWrittenInPiecesHoldsTheDeflateDataOfTheWholeContent) {
    std::string content;
    // Under the block threshold (each step adds at most 30 bytes).
    for (int i = 0; content.size() < TVDZipEntryStream::ParallelFrom - 30; ++i) {
        content += "<w:p><w:r><w:t>" + std::to_string(i * 7919 % 1000) + "</w:t></w:r></w:p>";
    }
    const std::string zlib = rtl::ZCompressBytes(content.data(), content.size());
    // A zlib stream is a 2-byte header, the deflate data and a 4-byte Adler-32. Dropping 6 bytes
    // in all, from offset 2, leaves what a ZIP entry stores.
    const std::string expected = zlib.substr(2, zlib.size() - 6);
    // One byte at a time, sizes on both sides of 64 KiB, and the whole content in one write. The
    // one entry object serves them all, so Reset must leave nothing of the round before in the
    // data, the CRC or the counts.
    const size_t pieces[] = {1, 7, 4096, 65535, 65536, 65537, 200000, content.size()};
    TVDZipEntryStream entry;
    for (const size_t piece : pieces) {
        entry.Reset();
        for (size_t at = 0; at < content.size(); at += piece) {
            const size_t n = std::min(piece, content.size() - at);
            entry.WriteBuffer(content.data() + at, static_cast<int32_t>(n));
        }
        // The position counts the bytes written in, not the deflated bytes, and is read before
        // Finish.
        EXPECT_EQ(entry.GetPosition(), int64_t(content.size())) << piece;
        entry.Finish();
        EXPECT_EQ(entry.Deflated(), expected) << piece;
        EXPECT_EQ(entry.Crc32(), VDZipCrc32(content.data(), content.size())) << piece;
        EXPECT_EQ(entry.UncompressedSize(), content.size()) << piece;
    }
    // Finish with nothing written must still give a valid stream: the zlib form of no data is 8
    // bytes long, which leaves 2 bytes of deflate data.
    entry.Reset();
    entry.Finish();
    const std::string empty = rtl::ZCompressBytes("", 0);
    EXPECT_EQ(entry.Deflated(), empty.substr(2, empty.size() - 6));
}

// A large part is deflated in blocks on worker threads: still one deflate stream of the whole
// content with its CRC, the same bytes whatever pieces it came in, about as small as one
// stream's data; up to the threshold a part stays the one stream's data.
TEST(ZipPacker, ALargeEntryIsOneDeflateStreamOfBlocks) {
    std::string content;
    // Grows to at least seven and a half blocks, so the largest case takes in many blocks.
    for (int i = 0; content.size() < 5 * TVDZipEntryStream::ParallelBlock / 2 * 3; ++i) {
        content += "<w:p><w:r><w:t>" + std::to_string(i * 7919 % 100000) +
                   " \xd1\x82\xd0\xb5\xd0\xba\xd1\x81\xd1\x82</w:t></w:r></w:p>";
    }
    const size_t block = TVDZipEntryStream::ParallelBlock;
    const size_t from = TVDZipEntryStream::ParallelFrom;
    // The threshold itself still belongs to the single stream; one byte more switches to blocks.
    const struct {
        size_t size;
        bool blocks;
    } sizes[] = {{from, false}, {from + 1, true}, {from + block, true}, {content.size(), true}};
    TVDZipEntryStream entry;
    for (const auto &c : sizes) {
        const std::string part = content.substr(0, c.size);
        const std::string zlib = rtl::ZCompressBytes(part.data(), part.size());
        const std::string whole = zlib.substr(2, zlib.size() - 6);
        std::string first;
        // Pieces of block + 1 bytes end one byte further past a block's end each time, so a block
        // has to be put together from parts of two writes.
        for (const size_t piece : {size_t(1000), block, block + 1, part.size()}) {
            entry.Reset();
            for (size_t at = 0; at < part.size(); at += piece) {
                const size_t n = std::min(piece, part.size() - at);
                entry.WriteBuffer(part.data() + at, static_cast<int32_t>(n));
            }
            entry.Finish();
            const std::string &deflated = entry.Deflated();
            EXPECT_EQ(Inflate(deflated, part.size()), part) << c.size << " " << piece;
            EXPECT_EQ(entry.Crc32(), VDZipCrc32(part.data(), part.size())) << c.size;
            EXPECT_EQ(entry.UncompressedSize(), part.size());
            if (!c.blocks) {
                EXPECT_EQ(deflated, whole) << c.size << " " << piece;
            } else {
                // Data made in blocks need not match the single stream's bytes, so only its size
                // is held: less than one percent over, for example under 101000 bytes where the
                // single stream has 100000.
                EXPECT_LT(deflated.size(), whole.size() + whole.size() / 100) << c.size;
            }
            // The first piece size sets the bytes that the other sizes must repeat.
            if (first.empty()) {
                first = deflated;
            }
            EXPECT_EQ(deflated, first) << c.size << " " << piece;
        }
    }
}

// Entries reuse buffers and deflate states between them: entries written at once on several
// threads, small and large, each hold their own content's data, the same as written alone.
TEST(ZipPacker, EntriesWrittenAtOnceOnSeveralThreadsKeepTheirOwnData) {
    std::vector<std::string> contents;
    for (const size_t size : {size_t(5000), TVDZipEntryStream::ParallelFrom - 1,
                              3 * TVDZipEntryStream::ParallelFrom + 17}) {
        std::string content;
        for (int i = 0; content.size() < size; ++i) {
            // The size goes into the numbers, so the three contents differ from their first bytes
            // and one entry's data cannot pass for another's.
            content += "<w:t>" + std::to_string((i * 7919 + int(size)) % 100000) + "</w:t>";
        }
        content.resize(size);
        contents.push_back(std::move(content));
    }
    const auto deflate = [](const std::string &content) {
        TVDZipEntryStream entry;
        for (size_t at = 0; at < content.size(); at += 3000) {
            entry.WriteBuffer(content.data() + at,
                              static_cast<int32_t>(std::min<size_t>(3000, content.size() - at)));
        }
        entry.Finish();
        // make_pair copies the deflated data before the entry is destroyed, so the result does not
        // refer to its buffer.
        return std::make_pair(entry.Deflated(), entry.Crc32());
    };
    std::vector<std::pair<std::string, uint32_t>> alone;
    for (const std::string &content : contents) {
        alone.push_back(deflate(content));
        EXPECT_EQ(Inflate(alone.back().first, content.size()), content);
    }
    constexpr size_t Threads = 6;
    // Given its full length before a thread starts: each thread appends to its own element only,
    // and the outer vector never moves, so no lock is needed.
    std::vector<std::vector<std::pair<std::string, uint32_t>>> got(Threads);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < Threads; ++t) {
        // t is taken by value, because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 4; ++round) {
                for (size_t i = 0; i < contents.size(); ++i) {
                    // Starting at a different content per thread makes small and large entries
                    // overlap in time.
                    got[t].push_back(deflate(contents[(i + t) % contents.size()]));
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        // The results may be read only after the joins.
        thread.join();
    }
    for (size_t t = 0; t < Threads; ++t) {
        ASSERT_EQ(got[t].size(), 4 * contents.size());
        for (size_t k = 0; k < got[t].size(); ++k) {
            // Undoes the rotation: thread 4's result 5 is the third of its second round, and (5 %
            // 3 + 4) % 3 = 0, the smallest content.
            const size_t i = (k % contents.size() + t) % contents.size();
            EXPECT_EQ(got[t][k], alone[i]) << t << " " << k;
        }
    }
}

TEST(ZipPacker, AnEmptyArchiveIsTheEndRecordAlone) {
    TVDMemoryStream stream;
    stream.WriteBuffer("xyz", 3); // the archive starts at the caller's position
    TVDZipPacker zip;
    zip.CreateZipInStream(stream);
    ASSERT_TRUE(zip.Close());
    const std::string b = wbtest::StreamBytes(stream).substr(3);
    // The directory's offset is 3, counted from the start of the stream and not of the archive.
    // The length is given because the record holds zero bytes.
    EXPECT_EQ(b, std::string("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\x03\0\0\0\0\0", 22));
}

TEST(ZipPacker, HeadersAndDirectoryArePinned) {
    TVDMemoryStream stream;
    TVDZipPacker zip;
    zip.CreateZipInStream(stream);
    const std::string content = "hello hello hello";
    ASSERT_TRUE(zip.Add("word/a.xml", content.data(), static_cast<uint32_t>(content.size())));
    // An empty name and null data of length 0 make a valid entry.
    ASSERT_TRUE(zip.Add("", nullptr, 0));
    ASSERT_TRUE(zip.Close());
    const std::string b = wbtest::StreamBytes(stream);

    // The first local header, name and data.
    EXPECT_EQ(U32(b, 0), 0x04034B50u);
    EXPECT_EQ(U16(b, 4), 20); // version needed
    EXPECT_EQ(U16(b, 6), 0);  // flags
    EXPECT_EQ(U16(b, 8), 8);  // deflate
    EXPECT_EQ(U32(b, 14), VDZipCrc32(content.data(), content.size()));
    const uint32_t packed = U32(b, 18);
    EXPECT_EQ(U32(b, 22), content.size());
    EXPECT_EQ(U16(b, 26), 10); // name length
    EXPECT_EQ(U16(b, 28), 0);  // extra length
    EXPECT_EQ(b.substr(30, 10), "word/a.xml");
    // The data follows the 30-byte header and the 10-byte name, at offset 40.
    EXPECT_EQ(Inflate(b.substr(40, packed), content.size()), content);

    // The empty file: the empty final block, size 0, CRC 0.
    const size_t second = 40 + packed;
    EXPECT_EQ(U32(b, second), 0x04034B50u);
    EXPECT_EQ(U32(b, second + 14), 0u);
    EXPECT_EQ(U32(b, second + 18), 2u);
    EXPECT_EQ(U32(b, second + 22), 0u);

    // The central directory: a record per file in order, copying the local headers.
    const size_t dir = second + 30 + 2;
    EXPECT_EQ(U32(b, dir), 0x02014B50u);
    EXPECT_EQ(U16(b, dir + 4), 20); // made by
    // The directory record has two bytes more before the shared fields, the version that made it,
    // so its bytes 6 to 31 equal bytes 4 to 29 of the local header.
    EXPECT_EQ(b.substr(dir + 6, 26), b.substr(4, 26));
    // Comment length, disk number and both attribute fields are zero.
    EXPECT_EQ(b.substr(dir + 32, 10), std::string(10, '\0'));
    EXPECT_EQ(U32(b, dir + 42), 0u); // local header offset
    EXPECT_EQ(b.substr(dir + 46, 10), "word/a.xml");
    const size_t dir2 = dir + 56;
    EXPECT_EQ(b.substr(dir2 + 6, 26), b.substr(second + 4, 26));
    EXPECT_EQ(U32(b, dir2 + 42), second);

    // The end record.
    const size_t end = dir2 + 46;
    ASSERT_EQ(b.size(), end + 22);
    EXPECT_EQ(U32(b, end), 0x06054B50u);
    EXPECT_EQ(U16(b, end + 8), 2);
    EXPECT_EQ(U16(b, end + 10), 2);
    // The directory's size is 56 + 46 = 102 bytes, the second record having no name.
    EXPECT_EQ(U32(b, end + 12), end - dir);
    EXPECT_EQ(U32(b, end + 16), dir);
}

TEST(ZipPacker, AfterAFailedAddNothingMoreIsWrittenAndTheFileGoes) {
    const std::string dir = TempDir();
    const rtl::UnicodeString name = rtl::Utf8ToUtf16(dir + "/a.zip");
    TVDZipPacker zip;
    ASSERT_TRUE(zip.CreateZipFile(name));
    ASSERT_TRUE(zip.Add("a", "x", 1));
    const auto size = std::filesystem::file_size(dir + "/a.zip");
    // A name longer than the 16-bit length field cannot be stored.
    const std::string tooLong(70000, 'n');
    EXPECT_FALSE(zip.Add(tooLong, "x", 1));
    EXPECT_TRUE(zip.Failed);
    EXPECT_FALSE(zip.Add("b", "y", 1));
    // Neither the refused name nor the Add after it may have written a byte, not even a header.
    EXPECT_EQ(std::filesystem::file_size(dir + "/a.zip"), size);
    EXPECT_FALSE(zip.Close());
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.zip"));
    std::filesystem::remove_all(dir);
}

TEST(ZipPacker, AFileThatCannotBeCreatedLeavesNoStream) {
    TVDZipPacker zip;
    EXPECT_FALSE(zip.CreateZipFile(u"/nonexistent-folder/a.zip"));
    // Close after a failed creation must answer false without a stream to work on.
    EXPECT_FALSE(zip.Close());
}

TEST(ZipPacker, TwoFilesOfOneNameAreBothStored) {
    TVDMemoryStream stream;
    TVDZipPacker zip;
    zip.CreateZipInStream(stream);
    EXPECT_TRUE(zip.Add("same", "1", 1));
    EXPECT_TRUE(zip.Add("same", "2", 1));
    ASSERT_TRUE(zip.Close());
    const std::string b = wbtest::StreamBytes(stream);
    // With no archive comment the end record is the last 22 bytes, and its total count is at
    // offset 10.
    EXPECT_EQ(U16(b, b.size() - 22 + 10), 2);
}

TEST(ZipPacker, ArchivesPassUnzipAndPythonZipfile) {
    // The outside tools check the format independently of the packer, so without them the test is
    // skipped, not failed.
    if (!wbtest::HaveTool("unzip") || !wbtest::HaveTool("python3")) {
        GTEST_SKIP() << "unzip or python3 missing";
    }
    const std::string dir = TempDir();
    const std::string file = dir + "/test.zip";
    TVDZipPacker zip;
    ASSERT_TRUE(zip.CreateZipFile(rtl::Utf8ToUtf16(file)));
    std::string big;
    for (int i = 0; i < 20000; ++i) {
        big += std::to_string(i * 7919 % 1000) + ",";
    }
    ASSERT_TRUE(zip.Add("[Content_Types].xml", "<x/>", 4));
    ASSERT_TRUE(zip.Add("word/document.xml", big.data(), static_cast<uint32_t>(big.size())));
    ASSERT_TRUE(zip.Add("word/empty", nullptr, 0));
    // Large enough to be deflated in blocks.
    std::string large;
    for (int i = 0; large.size() < 3 * TVDZipEntryStream::ParallelFrom; ++i) {
        large += "<w:t>" + std::to_string(i * 7919 % 100000) + "</w:t>";
    }
    ASSERT_TRUE(zip.Add("word/large.xml", large.data(), static_cast<uint32_t>(large.size())));
    ASSERT_TRUE(zip.Close());
    // The error output is joined to the normal output so that a failure message shows what the
    // tool said.
    const std::string unzip = wbtest::RunCommand("unzip -t '" + file + "' 2>&1");
    EXPECT_NE(unzip.find("No errors detected"), std::string::npos) << unzip;
    const std::string py = wbtest::RunCommand(
        "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
        "print(z.testzip(), [(i.filename, i.file_size) for i in z.infolist()])\" '" +
        file + "' 2>&1");
    // testzip gives None when no entry has a bad CRC. The list also pins the names, their order
    // and the unpacked sizes.
    EXPECT_EQ(py, "None [('[Content_Types].xml', 4), ('word/document.xml', " +
                      std::to_string(big.size()) + "), ('word/empty', 0), ('word/large.xml', " +
                      std::to_string(large.size()) + ")]\n");
    std::filesystem::remove_all(dir);
}
