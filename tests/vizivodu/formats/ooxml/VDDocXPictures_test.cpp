// Pictures of BMP files saved as DOCX: each media part, read back as a PNG file, has the pixels the
// picture shows (palette pictures of odd width, plain and run-length, written from their indices;
// a 32-bit one with its alpha), and a picture used twice is one part.
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle.h"

#include "tests/support/PalettePictures.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/ooxml/DocXTestSupport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/rtl/Classes.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vizivodu {
namespace {

// Loads BMP bytes into bitmaps, puts them in a document as picture items, saves it as DOCX and
// compares the PNG parts with bitmaps loaded from the same bytes. This loader supplies both sides:
// one copy goes into an item and a second stays with the test as the reference. The stream has to
// be rewound between writing and loading, as both work from its current position.
std::unique_ptr<gfx::TBitmap> DocXPictureOfBmp(const std::vector<uint8_t> &bmp) {
    auto bitmap = std::make_unique<gfx::TBitmap>();
    rtl::TMemoryStream stream;
    stream.Write(bmp.data(), int32_t(bmp.size()));
    stream.SetPosition(0);
    gfx::LoadBitmapFromStream(*bitmap, stream);
    return bitmap;
}

// A 32-bit BMP file whose alpha fades across the picture.
std::vector<uint8_t> DocXFadingBmp(int32_t width, int32_t height) {
    gfx::TBitmap pixels(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Width 7 is the most this formula can hold: the last column's blue is 6 * 40 = 240,
            // and an eighth would give 280 and spill into green. Alpha falls from 255 to 135
            // across those columns.
            pixels.ScanLine(y)[x] =
                uint32_t(255 - 20 * x) << 24 | uint32_t(30 * y) << 8 | uint32_t(x * 40);
        }
    }
    pixels.SetPixelFormat(gfx::pf32bit);
    rtl::TMemoryStream stream;
    gfx::SaveBitmapToStream(pixels, stream);
    std::vector<uint8_t> bytes(size_t(stream.GetSize()));
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), int32_t(bytes.size()));
    return bytes;
}

TEST(DocXPictures, PicturesOfBmpFilesReadBackWithTheirPixels) {
    const std::vector<uint32_t> colours = {0x405060, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::vector<std::vector<uint8_t>> files = {
        wbtest::PaletteBmp(9, 5, 8, 0, colours,
                           wbtest::PaletteRows(
                               9, 5, 8, [](int32_t x, int32_t y) { return uint8_t((x + y) % 5); })),
        wbtest::PaletteBmp(7, 4, 8, 1, colours,
                           {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 2, 1, 0, 0, 0, 7, 4, 0, 1}),
        wbtest::PaletteBmp(5, 3, 4, 2, colours, {5, 0x12, 0, 0, 0, 3, 0x34, 0x10, 0, 1}),
        DocXFadingBmp(7, 3),
    };
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    // Entries 0 to 3 stand at the same index as their file; the fifth repeats file 0.
    std::vector<std::unique_ptr<gfx::TBitmap>> shown;
    // The first picture twice: one media part.
    for (const size_t file : {0, 1, 2, 3, 0}) {
        shown.push_back(DocXPictureOfBmp(files[file]));
        // The item gets a bitmap of its own, so the repeated picture is a different object with
        // equal content.
        auto item =
            std::make_unique<TVDGraphicItemInfo>(&doc, DocXPictureOfBmp(files[file]), vdvaBaseline);
        item->ParaNo = doc.ItemCount() == 0 ? 0 : -1;
        doc.AddItem(u"", std::move(item));
    }
    bool ok = false;
    const auto entries = test::UnpackEntries(test::SaveDocXBytes(doc, &ok));
    ASSERT_TRUE(ok);
    // Five items hold four different pictures, so a fifth part would mean that the repeat was
    // stored again.
    EXPECT_EQ(test::EntryText(entries, "word/media/img5.png"), "");
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        // Parts are numbered from 1 in order of first use: files[0] is img1.png.
        const std::string png =
            test::EntryText(entries, "word/media/img" + std::to_string(i + 1) + ".png");
        QImage read;
        ASSERT_TRUE(
            read.loadFromData(reinterpret_cast<const uchar *>(png.data()), int(png.size()), "PNG"));
        // In this format pixel() gives 0xAARRGGBB with colours not multiplied by alpha, the layout
        // the fading picture was filled in.
        read = read.convertToFormat(QImage::Format_ARGB32);
        const gfx::TBitmap &bitmap = *shown[i];
        const bool alpha = bitmap.GetPixelFormat() == gfx::pf32bit;
        ASSERT_EQ(read.width(), bitmap.GetWidth());
        ASSERT_EQ(read.height(), bitmap.GetHeight());
        int wrong = 0;
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
            for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
                const uint32_t pixel = bitmap.ScanLine(y)[x];
                // Without alpha the PNG must be opaque, so 0x405060 is compared as 0xFF405060.
                wrong += read.pixel(x, y) != (alpha ? pixel : pixel | 0xFF000000u) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace vizivodu
