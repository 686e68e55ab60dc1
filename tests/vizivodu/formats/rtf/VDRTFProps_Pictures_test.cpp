// RTF pictures into picture items: each decodable kind as hexadecimal or binary data, the
// suggested size and scale, the \shppict/\nonshppict choice, formats without a decoder, and
// bad picture data.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/support/HostilePictures.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/StyleTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/DecodedPixels.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/support/Paths.h"
#include "tests/vizivodu/formats/rtf/RTFDataFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vizivodu {
namespace {

std::string PictureFile(const std::string &name) {
    std::ifstream in(wbtest::TestDataDir() + "/vizivodu/pictures/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The bytes as hexadecimal digits, a line break after every lineBytes bytes (and, with odd,
// one between the two digits of the first byte).
std::string PictDataHex(const std::string &bytes, bool splitFirstByte = false) {
    static const char *digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        out.push_back(digits[b >> 4]);
        if (i == 0 && splitFirstByte) {
            out += "\r\n";
        }
        out.push_back(digits[b & 15]);
        if (i % 32 == 31) {
            out += "\n";
        }
    }
    return out;
}

class RTFPictureReading : public testing::Test {
protected:
    RTFPictureReading() : Style(nullptr), Doc(&Style) {}

    TVDRTFErrorCode Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Props.ReadFromStream(stream, Doc, false);
    }

    std::vector<TVDGraphicItemInfo *> Pictures() {
        std::vector<TVDGraphicItemInfo *> out;
        for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
            if (auto *g = dynamic_cast<TVDGraphicItemInfo *>(Doc.GetItem(i))) {
                out.push_back(g);
            }
        }
        return out;
    }

    TVDStyle Style;
    test::TTestDocument Doc;
    TVDRTFReaderProperties Props;
};

struct TKindCase {
    const char *Name;
    std::string Group; // the \pict group
};

class RTFPictureKinds : public RTFPictureReading, public testing::WithParamInterface<TKindCase> {};

TEST_P(RTFPictureKinds, DecodedWithItsPixelSize) {
    ASSERT_EQ(Read("{\\rtf1 a" + GetParam().Group + "b\\par}"), rtf_ec_OK);
    const std::vector<TVDGraphicItemInfo *> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_NE(pictures[0]->GetImage(), nullptr);
    EXPECT_EQ(pictures[0]->GetImage()->GetWidth(), 4);
    EXPECT_EQ(pictures[0]->GetImage()->GetHeight(), 3);
    EXPECT_EQ(pictures[0]->ImageWidth, 0);
    EXPECT_EQ(Doc.ItemCount(), 3);
}

const std::string Png = PictureFile("small.png");

INSTANTIATE_TEST_SUITE_P(
    Cases, RTFPictureKinds,
    testing::Values(TKindCase{"Png", "{\\pict\\pngblip\\picw4\\pich3 " + PictDataHex(Png) + "}"},
                    TKindCase{"PngSplitByte", "{\\pict\\pngblip " + PictDataHex(Png, true) + "}"},
                    TKindCase{"PngBinary", "{\\pict\\pngblip\\bin" + std::to_string(Png.size()) +
                                               " " + Png + "}"},
                    TKindCase{"Jpeg",
                              "{\\pict\\jpegblip " + PictDataHex(PictureFile("small.jpg")) + "}"},
                    TKindCase{"Dib", "{\\pict\\dibitmap0 " +
                                         PictDataHex(PictureFile("small.bmp").substr(14)) + "}"},
                    TKindCase{"PngInShppict", "{\\*\\shppict{\\pict\\pngblip " + PictDataHex(Png) +
                                                  "}}{\\nonshppict{\\pict\\wmetafile8 0102}}"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(RTFPictureReading, SuggestedSizeAndScale) {
    const std::string rtf = "{\\rtf1{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " +
                            PictDataHex(Png) + "}{\\pict\\pngblip\\picscalex50\\picscaley200 " +
                            PictDataHex(Png) + "}}";
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    const std::vector<TVDGraphicItemInfo *> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->ImageWidth, Style.TwipsToUnits(1440));
    EXPECT_EQ(pictures[0]->ImageHeight, Style.TwipsToUnits(720));
    EXPECT_EQ(pictures[1]->ImageWidth, Style.PixelsToUnits(2));
    EXPECT_EQ(pictures[1]->ImageHeight, Style.PixelsToUnits(6));
}

// In a style sheet of twips a picture's own lengths are twips too: its padding of one pixel was
// left one twip, and its suggested size is in twips as in a sheet of pixels it is in pixels.
TEST_F(RTFPictureReading, ATwipsSheetGetsAPictureInTwips) {
    Style.SetUnits(vdstuTwips);
    ASSERT_EQ(Read("{\\rtf1{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " + PictDataHex(Png) + "}}"),
              rtf_ec_OK);
    const std::vector<TVDGraphicItemInfo *> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->Spacing, 15);
    EXPECT_EQ(pictures[0]->ImageWidth, 1440);
    EXPECT_EQ(pictures[0]->ImageHeight, 720);
}

TEST_F(RTFPictureReading, FormatWithoutDecoderShowsTheInvalidPicture) {
    ASSERT_EQ(Read("{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich2540 0100090000}}"), rtf_ec_OK);
    EXPECT_EQ(Pictures().size(), 1u);
}

TEST_F(RTFPictureReading, ShapePictureWithoutDecoderGivesWayToItsAlternative) {
    const std::string rtf = "{\\rtf1{\\*\\shppict{\\pict\\wmetafile8 0100}}{\\nonshppict{\\pict"
                            "\\pngblip " +
                            PictDataHex(Png) + "}}}";
    ASSERT_EQ(Read(rtf), rtf_ec_OK);
    const std::vector<TVDGraphicItemInfo *> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->GetImage()->GetWidth(), 4);
}

TEST_F(RTFPictureReading, IgnoredPicturesAreSkipped) {
    Props.SetIgnorePictures(true);
    ASSERT_EQ(Read("{\\rtf1 a{\\pict\\pngblip " + PictDataHex(Png) + "}b\\par}"), rtf_ec_OK);
    EXPECT_TRUE(Pictures().empty());
}

// The application makes the items of pictures: it learns whether the picture lies in a
// hyperlink, takes the graphic into its item and names it; a picture it makes no item for is
// dropped and the rest reads. An item in a hyperlink gets the link's target and tooltip.
TEST_F(RTFPictureReading, ApplicationMakesThePictureItems) {
    struct TCall {
        bool Hypertext, HasRecord;
        int32_t Width;
        bool operator==(const TCall &) const = default;
    };
    std::vector<TCall> calls;
    Props.OnCustomImageItem = [&](TCustomVDData &vdData, std::unique_ptr<gfx::TGraphic> &graphic,
                                  bool hypertext, std::unique_ptr<TCustomVDItemInfo> &item,
                                  TVDRTFPicture *picture, const rtl::UnicodeString &fileName,
                                  TVDRawByteString &name) {
        EXPECT_EQ(&vdData, &Doc);
        EXPECT_TRUE(fileName.empty());
        calls.push_back({hypertext, picture != nullptr, graphic ? graphic->GetWidth() : -1});
        if (calls.size() == 2) {
            return;
        }
        item = CreateItemForStyleNo(hypertext ? StyleNoHotPicture : StyleNoPicture, &vdData);
        static_cast<TVDGraphicItemInfo &>(*item).SetImage(std::move(graphic), &vdData);
        name = "pic" + std::to_string(calls.size());
    };
    const std::string pict = "{\\pict\\pngblip " + PictDataHex(Png) + "}";
    ASSERT_EQ(Read("{\\rtf1 a" + pict + "b" + pict +
                   "{\\field{\\*\\fldinst HYPERLINK \"http://x/\" \\\\o \"tip\"}{\\fldrslt " +
                   pict + "}}c\\par}"),
              rtf_ec_OK);
    EXPECT_EQ(calls, (std::vector<TCall>{{false, true, 4}, {false, true, 4}, {true, true, 4}}));
    ASSERT_EQ(Doc.ItemCount(), 5);
    EXPECT_EQ(Doc.GetItemText(2), u"b");
    for (const int32_t i : {1, 3}) {
        SCOPED_TRACE(i);
        const auto *picture = dynamic_cast<TVDGraphicItemInfo *>(Doc.GetItem(i));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->GetImage(), nullptr);
        EXPECT_EQ(picture->GetImage()->GetWidth(), 4);
        EXPECT_EQ(picture->ItemText, "pic" + std::to_string(i));
    }
    EXPECT_EQ(Doc.GetItem(1)->StyleNo, StyleNoPicture);
    EXPECT_TRUE(Doc.GetItem(1)->Tag.empty());
    EXPECT_EQ(Doc.GetItem(3)->StyleNo, StyleNoHotPicture);
    EXPECT_EQ(rtl::Utf16ToUtf8(Doc.GetItem(3)->Tag), "http://x/");
    EXPECT_EQ(rtl::Utf16ToUtf8(Doc.GetItem(3)->Hint), "tip");
}

struct TBadCase {
    const char *Name;
    std::string Rtf;
};

class RTFBadPictures : public RTFPictureReading, public testing::WithParamInterface<TBadCase> {};

TEST_P(RTFBadPictures, RefusedKeepingTheTextBefore) {
    EXPECT_EQ(Read(GetParam().Rtf), rtf_ec_InvalidPicture);
    ASSERT_EQ(Doc.ItemCount(), 1);
    EXPECT_EQ(Doc.GetItemText(0), u"a");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RTFBadPictures,
    testing::Values(TBadCase{"NotHex", "{\\rtf1 a\\par{\\pict\\pngblip 89zz}}"},
                    TBadCase{"PictureInPicture", "{\\rtf1 a\\par{\\pict\\pngblip{\\pict 00}}}"}),
    [](const auto &info) { return std::string(info.param.Name); });

std::string HexOf(const std::vector<uint8_t> &bytes) {
    return PictDataHex(std::string(bytes.begin(), bytes.end()));
}

class RTFUndecodablePictures : public RTFPictureReading,
                               public testing::WithParamInterface<TKindCase> {};

// Mended: one picture that did not decode made the whole document unreadable, where metafile
// data that does not load showed the invalid picture.
TEST_P(RTFUndecodablePictures, ShowTheInvalidPictureAndTheRestReads) {
    ASSERT_EQ(Read("{\\rtf1 a\\par " + GetParam().Group + "b\\par}"), rtf_ec_OK);
    const std::vector<TVDGraphicItemInfo *> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    const gfx::TGraphic *invalid = Style.GetInvalidPicture().GetGraphic();
    ASSERT_NE(invalid, nullptr);
    ASSERT_NE(pictures[0]->GetImage(), nullptr);
    EXPECT_EQ(pictures[0]->GetImage()->GetWidth(), invalid->GetWidth());
    EXPECT_EQ(pictures[0]->GetImage()->GetHeight(), invalid->GetHeight());
    EXPECT_EQ(Doc.ItemCount(), 3); // "a", the picture, "b"
    EXPECT_EQ(Doc.GetItemText(2), u"b");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RTFUndecodablePictures,
    testing::Values(TKindCase{"PngThatDoesNotDecode", "{\\pict\\pngblip 89504e47}"},
                    TKindCase{"JpegThatDoesNotDecode", "{\\pict\\jpegblip ffd8ffe000}"},
                    TKindCase{"DibHeaderLongerThanData", "{\\pict\\dibitmap0 ffffff7f00000000}"},
                    TKindCase{"PngWithAHugeTextChunk",
                              "{\\pict\\pngblip " + HexOf(wbtest::PngClaimingAHugeTextChunk()) +
                                  "}"},
                    TKindCase{"DibOfHugeDimensions",
                              "{\\pict\\dibitmap0 " +
                                  HexOf(wbtest::BmpClaimingHugeDimensions()).substr(28) + "}"}),
    [](const auto &info) { return std::string(info.param.Name); });

// Mended: every picture decoded in full, however many: thirty small files that each announce
// the largest picture allowed took gigabytes; then, past the budget of decoded pixels, a valid
// picture showed the invalid picture. Reading keeps each picture's bytes and decodes none of
// them; drawing them one after another stays within the budget, and every picture shows.
TEST_F(RTFPictureReading, PicturesPastTheDecodedPixelBudgetAreKept) {
    const int64_t before = gfx::DecodedPixelsInUse();
    gfx::SetDecodedPixelBudgetForTesting(before + 3 * 4096);
    const rtl::TScopeExit restore([]() noexcept { gfx::SetDecodedPixelBudgetForTesting(0); });
    std::vector<uint8_t> dib = wbtest::Rle8BmpOfEmptyLines(64, 64, 8);
    dib.erase(dib.begin(), dib.begin() + 14);
    const std::string groups[] = {
        "{\\pict\\pngblip " + HexOf(wbtest::PngOfBlackPixels(64, 64)) + "}",
        "{\\pict\\jpegblip " + HexOf(wbtest::JpegWithATruncatedScan(64, 64, 8)) + "}",
        "{\\pict\\dibitmap0 " + HexOf(dib) + "}"};
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 2; ++i) {
        for (const std::string &group : groups) {
            rtf += group;
        }
    }
    ASSERT_EQ(Read(rtf + "end\\par}"), rtf_ec_OK);
    EXPECT_EQ(gfx::DecodedPixelsInUse(), before);
    const std::vector<TVDGraphicItemInfo *> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 6u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(pictures[i]->GetImage(), nullptr);
        EXPECT_EQ(pictures[i]->GetImage()->GetWidth(), 64);
        gfx::TBitmap target(64, 64);
        target.GetCanvas().Draw(0, 0, *pictures[i]->GetImage());
        EXPECT_NE(target.GetCanvas().GetPixel(0, 0), gfx::clRed); // no broken picture's mark
        if (i % 3 != 1) {                                         // the JPEG's blocks are grey
            EXPECT_EQ(target.GetCanvas().GetPixel(10, 20), gfx::clBlack);
        }
        EXPECT_LE(gfx::DecodedPixelsInUse(), before + 3 * 4096);
    }
    EXPECT_EQ(Doc.GetItemText(Doc.ItemCount() - 1), u"end");
}

// LibreOffice writes each picture twice (PNG or JPEG, and a Windows metafile for readers
// without them) with its goal size and a scale: the picture shown 40 x 30 pixels is 4 x 3
// pixels at 1000 %.
TEST_F(RTFPictureReading, LibreOfficePicturesAsLibreOfficeShowsThem) {
    ASSERT_EQ(Read(test::RtfDataFile("lo_pictures.rtf")), rtf_ec_OK);
    const std::vector<TVDGraphicItemInfo *> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->ImageWidth, Style.PixelsToUnits(40));
    EXPECT_EQ(pictures[0]->ImageHeight, Style.PixelsToUnits(30));
    EXPECT_EQ(pictures[1]->ImageWidth, 0); // its own size
    EXPECT_EQ(pictures[1]->GetImage()->GetWidth(), 4);
    std::string text;
    for (int32_t i = 0; i < Doc.ItemCount(); ++i) {
        if (i > 0 && !Doc.GetItem(i)->GetSameAsPrev()) {
            text += "\n";
        }
        if (Doc.GetItem(i)->IsText()) {
            text += rtl::Utf16ToUtf8(Doc.GetItemText(i));
        }
    }
    std::string expected = test::RtfDataFile("lo_pictures.txt");
    expected.erase(0, 3); // the byte order mark
    while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) {
        expected.pop_back();
    }
    EXPECT_EQ(text, expected);
}

// The parser's suggested sizes, seen by the picture handler.
TEST(RTFPictureParser, WindowsMetafileSizeFromItsMappingMode) {
    TVDRTFReader reader;
    int32_t width = -1;
    reader.OnNewPicture = [&](TVDRTFReader &, TVDRTFPicture *p, std::unique_ptr<gfx::TGraphic> &,
                              TVDRTFPosition, const rtl::UnicodeString &,
                              bool &) { width = p ? p->SuggestedWidthTw : -2; };
    const std::string rtf = "{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270 0100}}";
    rtl::TMemoryStream stream;
    stream.Write(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    ASSERT_EQ(reader.ReadFromStream(stream), rtf_ec_OK);
    EXPECT_EQ(width, 1440);
}

// A metafile in mapping mode 1 measures \picw in pixels: they count at the library's pixels
// per inch when the parser is given none, and at the parser's own when it is.
TEST(RTFPictureParser, PixelSizedMetafileAtTheLibrarysPixelsPerInch) {
    const test::TPixelsPerInchOverride ppi(120);
    struct TCase {
        int32_t ParserPpi;
        int32_t WidthTw;
    };
    for (const TCase c : {TCase{0, 1440}, TCase{72, 2400}}) {
        SCOPED_TRACE(c.ParserPpi);
        TVDRTFReader reader;
        reader.PixelsPerInch = c.ParserPpi;
        int32_t width = -1;
        reader.OnNewPicture =
            [&](TVDRTFReader &, TVDRTFPicture *p, std::unique_ptr<gfx::TGraphic> &, TVDRTFPosition,
                const rtl::UnicodeString &, bool &) { width = p ? p->SuggestedWidthTw : -2; };
        const std::string rtf = "{\\rtf1{\\pict\\wmetafile1\\picw120\\pich60 0100}}";
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        ASSERT_EQ(reader.ReadFromStream(stream), rtf_ec_OK);
        EXPECT_EQ(width, c.WidthTw);
        EXPECT_EQ(reader.PixelsPerInch, c.ParserPpi == 0 ? 120 : c.ParserPpi);
    }
}

// The document's reader gives the parser the library's pixels per inch: a metafile of 120 x 60
// pixels shows 120 x 60 pixels at 120 pixels per inch.
TEST_F(RTFPictureReading, PixelSizedMetafileShowsItsPixelsAtTheLibrarysPixelsPerInch) {
    const test::TPixelsPerInchOverride ppi(120);
    ASSERT_EQ(Read("{\\rtf1{\\pict\\wmetafile1\\picw120\\pich60 0100}}"), rtf_ec_OK);
    const std::vector<TVDGraphicItemInfo *> pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->ImageWidth, Style.PixelsToUnits(120));
    EXPECT_EQ(pictures[0]->ImageHeight, Style.PixelsToUnits(60));
}

} // namespace
} // namespace vizivodu
