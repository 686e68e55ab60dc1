// Pictures: PNG round trip through a file and memory, rejection of bad data, the decoders'
// limits, and the picture writers' safe saves.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DecodedPixels.h"
#include "platform/gfx/Icon.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/WICImage.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/TempFolder.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace gfx;

TEST(Picture, PngRoundTripsThroughFileAndMemory) {
    TBitmap bmp(7, 5);
    bmp.GetCanvas().SetPixel(2, 3, clRed);
    const wbtest::TTempFolder folder;
    bmp.SaveToFile(folder.File("picture.png"));

    TPicture pic;
    pic.LoadFromFile(folder.File("picture.png"));
    ASSERT_NE(dynamic_cast<TPngImage *>(pic.GetGraphic()), nullptr);
    EXPECT_EQ(pic.GetWidth(), 7);
    EXPECT_EQ(pic.GetHeight(), 5);

    const std::string bytes = wbtest::ReadFileBytes(folder / "picture.png");
    TPngImage png;
    png.LoadFromMemory(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    TBitmap back(10, 10);
    back.GetCanvas().Draw(1, 1, png);
    EXPECT_EQ(back.GetCanvas().GetPixel(3, 4), clRed);
    EXPECT_EQ(back.GetCanvas().GetPixel(2, 4), clWhite);
}

TEST(Picture, BadDataIsRejected) {
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
    TPngImage png;
    EXPECT_THROW(png.LoadFromMemory(junk, sizeof junk), rtl::Exception);
    EXPECT_THROW(png.LoadFromMemory(nullptr, 0), rtl::Exception);
    TPicture pic;
    EXPECT_THROW(pic.LoadFromMemory(junk, sizeof junk), rtl::Exception);
    EXPECT_THROW(pic.LoadFromFile(u"/nonexistent/file.png"), rtl::EFOpenError);
    EXPECT_TRUE(pic.Empty());
}

TEST(Picture, PngRoundTripsThroughStreamsFromTheirPosition) {
    TBitmap bmp(4, 3);
    bmp.GetCanvas().SetPixel(1, 2, clLime);
    const wbtest::TTempFolder folder;
    bmp.SaveToFile(folder.File("picture.png"));
    TPngImage png;
    png.LoadFromFile(folder.File("picture.png"));

    rtl::TMemoryStream stream;
    stream.WriteBuffer("abc", 3);
    png.SaveToStream(stream);
    stream.SetPosition(3);
    TPicture pic;
    pic.LoadFromStream(stream);
    ASSERT_EQ(pic.GetWidth(), 4);
    TBitmap back(4, 3);
    back.GetCanvas().Draw(0, 0, *pic.GetGraphic());
    EXPECT_EQ(back.GetCanvas().GetPixel(1, 2), clLime);
}

// A PNG picture is saved as the bytes it was loaded from: a picture copied into a document
// package is not encoded again, and nothing of the file (here a text chunk that an encoder
// would not write) is lost.
TEST(Picture, PngSavesTheBytesItWasLoadedFrom) {
    TBitmap bmp(4, 3);
    bmp.GetCanvas().SetPixel(1, 2, clLime);
    const wbtest::TTempFolder folder;
    bmp.SaveToFile(folder.File("picture.png"));
    std::string bytes = wbtest::ReadFileBytes(folder / "picture.png");
    ASSERT_GT(bytes.size(), 33u);
    const auto crc32 = [](const std::string &data) {
        uint32_t crc = 0xFFFFFFFFu;
        for (const char c : data) {
            crc ^= uint8_t(c);
            for (int k = 0; k < 8; ++k) {
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
        }
        return ~crc;
    };
    const std::string body = std::string("tEXt") + "Comment" + '\0' + "ours";
    const auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    bytes.insert(33, be32(uint32_t(body.size() - 4)) + body + be32(crc32(body)));
    TPngImage png;
    png.LoadFromMemory(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    ASSERT_EQ(png.GetWidth(), 4);
    rtl::TMemoryStream stream;
    png.SaveToStream(stream);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char *>(stream.GetMemory()), size_t(stream.GetSize())),
        bytes);
}

// Mended: a bitmap read from a BMP stream was written back from its decoded pixels, so a 317 KB
// RLE8 picture became a 403 MB document. It writes the file it was read from; once its pixels
// change, it writes them.
TEST(Picture, ABitmapSavesTheBmpFileItWasReadFrom) {
    const std::vector<uint8_t> rle8 = wbtest::Rle8BmpOfEmptyLines(64, 64, 8);
    const auto saved = [](const TBitmap &bitmap) {
        rtl::TMemoryStream stream;
        SaveBitmapToStream(bitmap, stream);
        return std::vector<uint8_t>(stream.GetMemory(), stream.GetMemory() + stream.GetSize());
    };
    TBitmap bitmap;
    rtl::TMemoryStream stream;
    stream.WriteBuffer(rle8.data(), int32_t(rle8.size()));
    stream.SetPosition(0);
    LoadBitmapFromStream(bitmap, stream);
    EXPECT_EQ(saved(bitmap), rle8);
    EXPECT_EQ(saved(TBitmap(bitmap)), rle8);
    bitmap.GetCanvas().SetPixel(3, 4, clLime);
    const std::vector<uint8_t> changed = saved(bitmap);
    EXPECT_NE(changed, rle8);
    TBitmap back;
    stream.SetSize(0);
    stream.WriteBuffer(changed.data(), int32_t(changed.size()));
    stream.SetPosition(0);
    LoadBitmapFromStream(back, stream);
    EXPECT_EQ(back.GetCanvas().GetPixel(3, 4), clLime);
    EXPECT_EQ(back.GetCanvas().GetPixel(5, 5), clBlack);
}

using wbtest::BmpClaimingHugeDimensions;
using wbtest::GifClaimingHugeDimensions;
using wbtest::PngClaimingAHugeTextChunk;

// Small inputs that claim huge pictures are refused before anything is allocated for them.
TEST(Picture, SmallInputsClaimingHugePicturesAreRefusedWithAReason) {
    const struct {
        const char *Name;
        std::vector<uint8_t> Data;
        const char16_t *Reason;
    } cases[] = {
        {"PNG text chunk of 1.5 GB", PngClaimingAHugeTextChunk(),
         u"Рисунок PNG повреждён: блок данных длиннее файла"},
        {"BMP of 4 x 16580353", BmpClaimingHugeDimensions(),
         u"Размеры рисунка больше, чем допускают его данные или память"},
        {"GIF of 8000 x 8000", GifClaimingHugeDimensions(),
         u"Размеры рисунка больше, чем допускают его данные или память"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TPicture picture;
        try {
            picture.LoadFromMemory(c.Data.data(), c.Data.size());
            ADD_FAILURE() << "loaded";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.Message(), c.Reason);
        }
    }
}

// Pictures that each stay within the per-picture limits decoded in full however many there
// were (thirty of a few kilobytes took gigabytes), so they share one budget of decoded pixels.
// Mended: past the budget a picture was refused, and documents lost their later pictures.
// Loading now reads the header only; drawing decodes, and the budget bounds what stays
// decoded, the picture drawn least recently giving its pixels back to the one drawn now.
TEST(Picture, PicturesPastTheDecodedPixelBudgetAreKeptAndDrawn) {
    const int64_t before = DecodedPixelsInUse();
    SetDecodedPixelBudgetForTesting(before + 3 * 4096);
    const rtl::TScopeExit restore([]() noexcept { SetDecodedPixelBudgetForTesting(0); });
    const struct {
        const char *Name;
        std::vector<uint8_t> Data;
        std::function<std::unique_ptr<TGraphic>(const std::vector<uint8_t> &)> Load;
    } cases[] = {
        {"PNG", wbtest::PngOfBlackPixels(64, 64),
         [](const std::vector<uint8_t> &d) {
             auto png = std::make_unique<TPngImage>();
             png->LoadFromMemory(d.data(), d.size());
             return std::unique_ptr<TGraphic>(std::move(png));
         }},
        {"RLE8 BMP", wbtest::Rle8BmpOfEmptyLines(64, 64, 8),
         [](const std::vector<uint8_t> &d) {
             auto bitmap = std::make_unique<TBitmap>();
             rtl::TMemoryStream stream;
             stream.WriteBuffer(d.data(), int32_t(d.size()));
             stream.SetPosition(0);
             LoadBitmapFromStream(*bitmap, stream);
             return std::unique_ptr<TGraphic>(std::move(bitmap));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::unique_ptr<TGraphic>> held;
        for (int i = 0; i < 5; ++i) {
            held.push_back(c.Load(c.Data));
            EXPECT_EQ(held.back()->GetWidth(), 64);
        }
        EXPECT_EQ(DecodedPixelsInUse(), before);
        for (int round = 0; round < 2; ++round) {
            for (const std::unique_ptr<TGraphic> &graphic : held) {
                TBitmap target(64, 64);
                target.GetCanvas().Draw(0, 0, *graphic);
                EXPECT_EQ(target.GetCanvas().GetPixel(10, 20), clBlack);
                EXPECT_LE(DecodedPixelsInUse(), before + 3 * 4096);
            }
        }
        held.clear();
        EXPECT_EQ(DecodedPixelsInUse(), before);
    }
    // A copy shares the bytes; it counts pixels of its own only once something reads them.
    TPicture picture;
    const std::vector<uint8_t> bmp = wbtest::Rle8BmpOfEmptyLines(64, 64, 8);
    picture.LoadFromMemory(bmp.data(), bmp.size());
    auto *decoded = dynamic_cast<TBitmap *>(picture.GetGraphic());
    ASSERT_NE(decoded, nullptr);
    const TBitmap copy(*decoded);
    EXPECT_EQ(DecodedPixelsInUse(), before);
    EXPECT_EQ(copy.ScanLine(5)[5] & 0xFFFFFFu, 0u); // colour 0 of the file, black
    EXPECT_EQ(DecodedPixelsInUse(), before + 4096);
    decoded->SetSize(1, 1);
    EXPECT_EQ(DecodedPixelsInUse(), before + 4096);
}

// Mended: with the budget held by pictures decoded for drawing, a TIFF or GIF read next (decoded
// whole at once) and an icon were refused as invalid, and a document lost them. A TIFF now reads
// its header only, as the other pictures do, and an icon's decoder takes the room the pictures
// drawn before give back.
TEST(Picture, APictureReadWhileDrawnPicturesHoldTheBudgetIsKept) {
    const int64_t before = DecodedPixelsInUse();
    SetDecodedPixelBudgetForTesting(before + 4096);
    const rtl::TScopeExit restore([]() noexcept { SetDecodedPixelBudgetForTesting(0); });
    const auto encoded = [](const char *format) {
        QImage black(64, 64, QImage::Format_RGB32);
        black.fill(Qt::black);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(black.save(&buffer, format));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    const struct {
        const char *Name;
        std::function<std::unique_ptr<TGraphic>()> Load;
    } cases[] = {
        {"TIFF",
         [&] {
             auto image = std::make_unique<TWICImage>();
             image->LoadFromMemory(encoded("TIFF"));
             return std::unique_ptr<TGraphic>(std::move(image));
         }},
        {"icon",
         [&] {
             auto icon = std::make_unique<TIcon>();
             icon->LoadFromMemory(encoded("ICO"));
             return std::unique_ptr<TGraphic>(std::move(icon));
         }},
    };
    const std::vector<uint8_t> png = wbtest::PngOfBlackPixels(64, 64);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TPngImage drawn;
        drawn.LoadFromMemory(png.data(), png.size());
        TBitmap target(64, 64);
        target.GetCanvas().Draw(0, 0, drawn);
        ASSERT_EQ(DecodedPixelsInUse(), before + 4096);
        std::unique_ptr<TGraphic> read;
        ASSERT_NO_THROW(read = c.Load());
        EXPECT_EQ(read->GetWidth(), 64);
        TBitmap shown(64, 64);
        shown.GetCanvas().Draw(0, 0, *read);
        EXPECT_EQ(shown.GetCanvas().GetPixel(10, 20), clBlack);
        EXPECT_LE(DecodedPixelsInUse(), before + 4096);
    }
}

// A picture drawn small is decoded small: drawn into 16 x 16 pixels, a PNG of 1024 x 1024 holds
// 16 x 16 decoded pixels, each the average of its block.
TEST(Picture, APictureDrawnSmallIsDecodedSmall) {
    QImage stripes(1024, 1024, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y) {
        auto *row = reinterpret_cast<uint32_t *>(stripes.scanLine(y));
        for (int x = 0; x < stripes.width(); ++x) {
            row[x] = x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(stripes.save(&buffer, "PNG"));
    const int64_t before = DecodedPixelsInUse();
    TPngImage png;
    png.LoadFromMemory(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    TBitmap target(16, 16);
    target.GetCanvas().StretchDraw(Rect(0, 0, 16, 16), png);
    EXPECT_EQ(DecodedPixelsInUse() - before, 16 * 16);
    const TColor grey = target.GetCanvas().GetPixel(8, 8);
    EXPECT_NEAR(GetRValue(grey), 128, 1);
    EXPECT_EQ(GetRValue(grey), GetBValue(grey));
}

// Mended: a 16-bit PNG was decoded to 16 bits a channel, then copied to 8 (the largest one took
// 800 MB and seconds); it is read to 8 bits as its rows arrive, each value rounded.
TEST(Picture, SixteenBitPngsAreReadToEightBits) {
    QImage deep(3, 1, QImage::Format_RGBA64);
    deep.setPixelColor(0, 0, QColor::fromRgba64(0x1234, 0x8080, 0xFFFF, 0xFFFF));
    deep.setPixelColor(1, 0, QColor::fromRgba64(0, 0, 0, 0xFFFF));
    deep.setPixelColor(2, 0, QColor::fromRgba64(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(deep.save(&buffer, "PNG"));
    ASSERT_EQ(uint8_t(bytes[24]), 16); // the header's bit depth
    TPngImage png;
    png.LoadFromMemory(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    TBitmap target(3, 1);
    target.GetCanvas().Draw(0, 0, png);
    EXPECT_EQ(target.GetCanvas().GetPixel(0, 0), RGB(0x12, 0x80, 0xFF));
    EXPECT_EQ(target.GetCanvas().GetPixel(1, 0), clBlack);
    EXPECT_EQ(target.GetCanvas().GetPixel(2, 0), clWhite);
}

// A picture whose header reads but whose data does not decode loads, keeps its bytes, and
// draws the mark of a broken picture (a red cross on white) instead of nothing.
TEST(Picture, APictureWhoseDataDoesNotDecodeDrawsAMark) {
    std::vector<uint8_t> garbled = wbtest::PngOfBlackPixels(32, 32);
    garbled[45] ^= 0xFF; // inside the compressed data
    TPngImage png;
    png.LoadFromMemory(garbled.data(), garbled.size());
    TBitmap target(32, 32);
    target.GetCanvas().Draw(0, 0, png);
    EXPECT_EQ(target.GetCanvas().GetPixel(0, 0), clRed);
    EXPECT_EQ(target.GetCanvas().GetPixel(16, 2), clWhite);
    rtl::TMemoryStream saved;
    png.SaveToStream(saved);
    EXPECT_EQ(std::vector<uint8_t>(saved.GetMemory(), saved.GetMemory() + saved.GetSize()),
              garbled);
}

// Mended: a bitmap whose header reads and whose pixels do not decode read white, so what reads
// its pixels (a thumbnail of it, a transparent copy) showed nothing where drawing it shows the
// broken mark; its pixels are the mark now.
TEST(Picture, ABitmapWhosePixelsDoNotDecodeReadsAsTheBrokenMark) {
    const std::vector<uint8_t> jpeg = wbtest::JpegOfAnUndefinedQuantTable();
    TPicture picture;
    picture.LoadFromMemory(jpeg.data(), jpeg.size());
    const auto *bitmap = dynamic_cast<const TBitmap *>(picture.GetGraphic());
    ASSERT_NE(bitmap, nullptr);
    TBitmap pixels = *bitmap;
    ASSERT_EQ(pixels.GetWidth(), 64);
    EXPECT_EQ(pixels.GetCanvas().GetPixel(0, 0), clRed);
    EXPECT_EQ(pixels.GetCanvas().GetPixel(16, 32), clWhite);
}

TEST(Picture, FileLoadersRefuseFifosDevicesAndNameTheFileOfBrokenData) {
    const wbtest::TTempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    wbtest::WriteFileBytes(folder / "broken.bmp", "BM not really a bitmap");
    const rtl::UnicodeString broken = u"Не удалось открыть рисунок \"" + folder.File("broken.bmp") +
                                      u"\". Данные повреждены или это не рисунок BMP, GIF, "
                                      u"JPEG или PNG";
    const std::function<void(const rtl::UnicodeString &)> loaders[] = {
        [](const rtl::UnicodeString &name) { TPicture().LoadFromFile(name); },
        [](const rtl::UnicodeString &name) { TPngImage().LoadFromFile(name); },
        [](const rtl::UnicodeString &name) { TBitmap().LoadFromFile(name); },
    };
    for (const auto &load : loaders) {
        for (const rtl::UnicodeString &device :
             {folder.File("fifo.png"), rtl::UnicodeString(u"/dev/zero")}) {
            try {
                load(device);
                ADD_FAILURE() << "a device was read";
            } catch (const rtl::EFOpenError &e) {
                EXPECT_NE(e.Message().find(u"Это не файл, а устройство или канал"),
                          rtl::UnicodeString::npos);
            }
        }
        try {
            load(folder.File("broken.bmp"));
            ADD_FAILURE() << "broken data was loaded";
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.Message(), broken);
        }
    }
}

// Every picture writer of the platform keeps the old file when the save fails.
TEST(Picture, EveryPictureWriterKeepsTheOldFileWhenTheSaveFails) {
    TBitmap bitmap(3, 2);
    bitmap.GetCanvas().SetPixel(1, 1, clRed);
    const std::unique_ptr<TPngImage> png = PngFromPixels(bitmap, false);
    TMetafile metafile;
    metafile.SetWidth(10);
    metafile.SetHeight(10);
    {
        TMetafileCanvas canvas(metafile);
        canvas.Rectangle(1, 1, 8, 8);
    }
    const struct {
        const char *Name;
        std::function<void(const rtl::UnicodeString &)> Save;
    } writers[] = {
        {"bitmap.png", [&](const rtl::UnicodeString &n) { bitmap.SaveToFile(n); }},
        {"bitmap.bmp", [&](const rtl::UnicodeString &n) { bitmap.SaveToFile(n); }},
        {"image.png", [&](const rtl::UnicodeString &n) { png->SaveToFile(n); }},
        {"picture.emf", [&](const rtl::UnicodeString &n) { metafile.SaveToFile(n); }},
    };
    for (const auto &writer : writers) {
        SCOPED_TRACE(writer.Name);
        wbtest::ExpectSaveFailuresKeepTheOldFile(writer.Name, "old picture", writer.Save);
    }
}
