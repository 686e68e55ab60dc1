// RTF metafile pictures: \emfblip and \wmetafile data become metafiles that draw as the file
// itself does; data that no metafile reader takes leaves the picture its bytes.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/support/GoldenImage.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Classes.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vizivodu {
namespace {

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, on which the
// substr(22) of the WMF case would throw.
std::string MetafileData(const std::string &name) {
    std::ifstream in(wbtest::TestDataDir() + "/gfx/metafile/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes two digits a byte, high half first, with a line break after every 32 bytes. The cast to
// uint8_t matters: where char is signed, a byte such as 0xAB would be negative and index before
// the digit table.
std::string Hex(const std::string &bytes) {
    static const char *digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(digits[uint8_t(bytes[i]) >> 4]);
        out.push_back(digits[uint8_t(bytes[i]) & 15]);
        if (i % 32 == 31) {
            out += "\n";
        }
    }
    return out;
}

// Draws the graphic over the whole of a new bitmap of its own size, so two results can be compared
// only when the sizes agree.
gfx::TBitmap Drawn(const gfx::TGraphic &graphic) {
    gfx::TBitmap b(graphic.GetWidth(), graphic.GetHeight());
    b.GetCanvas().StretchDraw(gfx::Rect(0, 0, b.GetWidth(), b.GetHeight()), graphic);
    return b;
}

class RTFMetafilePictures : public testing::Test {
protected:
    RTFMetafilePictures() : Style(nullptr), Doc(&Style) {}

    // Reads into Doc without clearing it first; a test that expects an exact number of pictures
    // calls Doc.Clear() between reads. The pointers returned still belong to Doc.
    std::vector<TVDGraphicItemInfo *> Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        EXPECT_EQ(Props.ReadFromStream(stream, Doc, false), rtf_ec_OK);
        std::vector<TVDGraphicItemInfo *> out;
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            if (auto *g = dynamic_cast<TVDGraphicItemInfo *>(Doc.GetItem(i))) {
                out.push_back(g);
            }
        }
        return out;
    }

    // Declared before Doc, which is constructed with its address and must be destroyed first.
    TVDStyle Style;
    test::TTestDocument Doc;
    TVDRTFReaderProperties Props;
};

} // namespace

TEST_F(RTFMetafilePictures, BlipDataBecomesAMetafileThatDrawsAsTheFile) {
    // RTF keeps a Windows metafile without its placeable header.
    const struct {
        const char *Name;
        const char *Keyword;
        std::string Data;
    } cases[] = {
        {"EMF", "\\emfblip", MetafileData("shapes.emf")},
        {"WMF", "\\wmetafile8", MetafileData("shapes.wmf").substr(22)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The space ends the control word. Without it the first hex digits would be taken as the
        // word's number, or as more digits of the 8 in \wmetafile8.
        const auto pictures =
            Read("{\\rtf1 a{\\pict" + std::string(c.Keyword) + " " + Hex(c.Data) + "}b\\par}");
        ASSERT_FALSE(pictures.empty());
        // Doc is not cleared between the cases, so the picture just read is the last one.
        const auto *metafile = dynamic_cast<const gfx::TMetafile *>(pictures.back()->GetImage());
        ASSERT_NE(metafile, nullptr);
        gfx::TMetafile direct;
        direct.LoadFromMemory(reinterpret_cast<const uint8_t *>(c.Data.data()), c.Data.size());
        ASSERT_EQ(metafile->GetWidth(), direct.GetWidth());
        ASSERT_EQ(metafile->GetHeight(), direct.GetHeight());
        // Two empty metafiles would also draw alike; the count shows that there is something to
        // compare.
        EXPECT_GT(metafile->GetOperationCount(), 5u);
        EXPECT_EQ(wbtest::DifferingPixels(Drawn(*metafile), Drawn(direct)), 0);
    }
}

// The low bytes of v, lowest first: Le(0x0300, 2) gives 00 03. From the fifth byte on it writes
// zeros, since shifting a 32-bit value by 32 or more is undefined; Le(0, 16) relies on this.
std::string Le(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out.push_back(i < 4 ? char((v >> (8 * i)) & 0xFF) : char(0));
    }
    return out;
}

// The size field counts 16-bit words and includes its own two and the function's one. Four bytes
// of parameters give 3 + 2 = 5 words, and an odd length is padded with a zero byte to keep whole
// words.
std::string WmfRecord(uint16_t function, std::string params) {
    if (params.size() % 2 != 0) {
        params.push_back('\0');
    }
    return Le(uint32_t(3 + params.size() / 2), 4) + Le(function, 2) + params;
}

// A Windows metafile as RTF keeps it (no placeable header), ended by its end record.
std::string Wmf(const std::vector<std::string> &records) {
    std::string body;
    for (const std::string &r : records) {
        body += r;
    }
    body += WmfRecord(0x0000, "");
    // The header is 9 words, 18 bytes, and the file size counts it together with the body. With no
    // records given, the body is the end record's 3 words and the size is 12. The largest-record
    // field gets the length of the whole body, which no single record exceeds.
    return Le(1, 2) + Le(9, 2) + Le(0x0300, 2) + Le(uint32_t(9 + body.size() / 2), 4) + Le(0, 2) +
           Le(uint32_t(body.size() / 2), 4) + Le(0, 2) + body;
}

// A 2 x 2 bitmap of 24 bits (rows from the bottom, each padded to 8 bytes): red and white
// over blue and green.
std::string Dib() {
    std::string d =
        Le(40, 4) + Le(2, 4) + Le(2, 4) + Le(1, 2) + Le(24, 2) + Le(0, 4) + Le(16, 4) + Le(0, 16);
    // Pixels are stored blue, green, red, so FF 00 00 is blue. The explicit length of 8 is needed
    // because a plain literal would end at its first zero byte.
    d += std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00", 8);
    d += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
    return d;
}

constexpr uint32_t SrcCopy = 0x00CC0020;

// The defaults describe a plain copy with direct colours, and the cases vary one of them at a
// time. Sizes come as height, then width, and each Le(0, 4) stands for two zero coordinates.
std::string StretchDib(uint32_t rop = SrcCopy, uint16_t colorUsage = 0) {
    return WmfRecord(0x0F43, Le(rop, 4) + Le(colorUsage, 2) + Le(2, 2) + Le(2, 2) + Le(0, 4) +
                                 Le(2, 2) + Le(2, 2) + Le(0, 4) + Dib());
}

TEST_F(RTFMetafilePictures, WindowsMetafileOfOneBitmapGivesTheBitmap) {
    // A window of an inch: the metafile reader refuses a picture smaller than a pixel.
    const std::string window =
        WmfRecord(0x020B, Le(0, 4)) + WmfRecord(0x020C, Le(1440, 2) + Le(1440, 2));
    const std::string line = WmfRecord(0x0213, Le(2, 2) + Le(2, 2));
    struct TCase {
        const char *Name;
        std::string Wmf;
        bool Extract;
        bool Bitmap;
    };
    // The first four cases hold one plainly copied bitmap, each in a different kind of record. The
    // others either leave the setting off or hold something that the bitmap alone would not
    // reproduce, and those stay metafiles.
    const TCase cases[] = {
        {"stretched DIB", Wmf({window, StretchDib()}), true, true},
        {"DIB to device",
         Wmf({WmfRecord(0x0D33, Le(0, 2) + Le(2, 2) + Le(0, 2) + Le(0, 4) + Le(2, 2) + Le(2, 2) +
                                    Le(0, 4) + Dib())}),
         true, true},
        {"DIB stretch blit",
         Wmf({window, WmfRecord(0x0B41, Le(SrcCopy, 4) + Le(2, 2) + Le(2, 2) + Le(0, 4) + Le(2, 2) +
                                            Le(2, 2) + Le(0, 4) + Dib())}),
         true, true},
        {"DIB blit",
         Wmf({WmfRecord(0x0940,
                        Le(SrcCopy, 4) + Le(0, 4) + Le(2, 2) + Le(2, 2) + Le(0, 4) + Dib())}),
         true, true},
        {"not asked to", Wmf({window, StretchDib()}), false, false},
        {"a line besides", Wmf({window, StretchDib(), line}), true, false},
        {"two bitmaps", Wmf({window, StretchDib(), StretchDib()}), true, false},
        {"palette indexes", Wmf({window, StretchDib(SrcCopy, 1)}), true, false},
        {"not copied", Wmf({window, StretchDib(0x008800C6)}), true, false},
    };
    // The same DIB behind a 14-byte file header: 14 + 40 + 16 = 70 bytes in all, with the pixels
    // at 14 + 40 = 54.
    std::string bmp = std::string("BM") + Le(14 + 40 + 16, 4) + Le(0, 4) + Le(54, 4) + Dib();
    rtl::TMemoryStream stream;
    stream.Write(bmp.data(), int32_t(bmp.size()));
    stream.SetPosition(0);
    gfx::TBitmap expected;
    gfx::LoadBitmapFromStream(expected, stream);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        Props.SetExtractMetafileBitmaps(c.Extract);
        // The picture's size is in hundredths of a millimetre: 2540 is 25.4 mm, one inch, hence
        // the 1440 twips expected below.
        const auto pictures =
            Read("{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich2540 " + Hex(c.Wmf) + "}\\par}");
        ASSERT_EQ(pictures.size(), 1u);
        const gfx::TGraphic *image = pictures[0]->GetImage();
        ASSERT_NE(image, nullptr);
        if (!c.Bitmap) {
            EXPECT_NE(dynamic_cast<const gfx::TMetafile *>(image), nullptr);
            continue;
        }
        ASSERT_NE(dynamic_cast<const gfx::TBitmap *>(image), nullptr);
        EXPECT_EQ(wbtest::DifferingPixels(Drawn(*image), expected), 0);
        // Shown at the size the file gives it, not at its two pixels.
        EXPECT_EQ(pictures[0]->ImageWidth, Style.TwipsToUnits(1440));
    }
}

TEST_F(RTFMetafilePictures, MetafileDataThatDoesNotLoadKeepsThePicture) {
    const auto pictures = Read("{\\rtf1 a{\\pict\\emfblip 0100000008000000}b\\par}");
    ASSERT_EQ(pictures.size(), 1u);
    // The cast gives null both for no image and for an image of another type, so either passes as
    // long as the item itself is there.
    EXPECT_EQ(dynamic_cast<const gfx::TMetafile *>(pictures[0]->GetImage()), nullptr);
}

} // namespace vizivodu
