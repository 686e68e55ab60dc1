// RTF picture output: each kind of graphic under each picture option writes its own \pict
// group, and our reader gives back a picture of the same colours; images of image lists
// (bullets, hotspots, list markers) are metafiles unless bitmaps are asked for; animated
// pictures write the frame their animator draws for export.
#include "vizivodu/document/CVDData.h"

#include "tests/support/Commands.h"
#include "tests/support/TempFolder.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/formats/rtf/RTFTestSupport.h"
#include "vizivodu/VDStartup.h"
#include "vizivodu/document/CVDData_Helpers.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"
#include "vizivodu/formats/vdf/VDFHelpers.h"
#include "vizivodu/layout/formatting/VDAnimate.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/viewer/VDVDData.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/ImgList.h"
#include "platform/gfx/JPEGImage.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace vizivodu {
namespace {

constexpr uint32_t Red = 0xFF0000;
constexpr uint32_t Blue = 0x0000FF;

// w x h pixels, the left half red and the right half blue (or the colours given).
std::unique_ptr<gfx::TBitmap> Halves(int32_t w, int32_t h, gfx::TColor left = gfx::clRed,
                                     gfx::TColor right = gfx::clBlue) {
    auto bitmap = std::make_unique<gfx::TBitmap>(w, h);
    bitmap->SetPixelFormat(gfx::pf24bit);
    gfx::TCanvas &c = bitmap->GetCanvas();
    c.GetBrush().SetColor(left);
    c.FillRect(rtl::Rect(0, 0, w / 2, h));
    c.GetBrush().SetColor(right);
    c.FillRect(rtl::Rect(w / 2, 0, w, h));
    return bitmap;
}

enum class TKind { Bitmap, PNG, JPEG, WMF, EMF };

// A picture of kind whose pixels are Halves(w, h); metafiles hold those pixels as a picture.
std::unique_ptr<gfx::TGraphic> MakeGraphic(TKind kind, int32_t w, int32_t h) {
    std::unique_ptr<gfx::TBitmap> bitmap = Halves(w, h);
    switch (kind) {
    case TKind::PNG:
        return gfx::PngFromPixels(*bitmap, false);
    case TKind::JPEG: {
        auto jpeg = std::make_unique<gfx::TJPEGImage>();
        jpeg->SetCompressionQuality(100);
        jpeg->Assign(*bitmap);
        return jpeg;
    }
    case TKind::WMF:
    case TKind::EMF: {
        auto metafile = std::make_unique<gfx::TMetafile>();
        metafile->SetWidth(w);
        metafile->SetHeight(h);
        {
            gfx::TMetafileCanvas canvas(*metafile);
            canvas.Draw(0, 0, *bitmap);
        }
        metafile->SetEnhanced(kind == TKind::EMF);
        return metafile;
    }
    case TKind::Bitmap:
        break;
    }
    return bitmap;
}

// Channels within tolerance of the expected $RRGGBB (JPEG changes colours a little).
testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            return testing::AssertionFailure()
                   << std::hex << "colour " << (actual & 0xFFFFFF) << " instead of " << expected;
        }
    }
    return testing::AssertionSuccess();
}

// The "\wmetafile1" data of the first \pict in rtf played at w x h: its records after the
// placeable header a reader puts before them (the frame of w x h units at 96 units per inch,
// as the map mode has pixels for units).
gfx::TBitmap PlayWindowsMetafile(const std::string &rtf, int32_t w, int32_t h) {
    const std::string head =
        "\\wmetafile1\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) + " ";
    const size_t start = rtf.find(head);
    const size_t end = rtf.find('}', start);
    EXPECT_NE(start, std::string::npos) << rtf;
    std::string bytes;
    const auto put16 = [&bytes](uint32_t v) {
        bytes += char(v & 0xFF);
        bytes += char((v >> 8) & 0xFF);
    };
    const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, uint16_t(w), uint16_t(h), 96, 0, 0};
    uint16_t checksum = 0;
    for (uint16_t word : words) {
        put16(word);
        checksum ^= word;
    }
    put16(checksum);
    if (start != std::string::npos) {
        bytes += VDFHexToString(rtf.substr(start + head.size(), end - start - head.size()));
    }
    gfx::TMetafile metafile;
    metafile.LoadFromMemory(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    gfx::TBitmap shown(w, h);
    shown.GetCanvas().GetBrush().SetColor(gfx::clWhite);
    shown.GetCanvas().FillRect(rtl::Rect(0, 0, w, h));
    metafile.Play(shown.GetCanvas(), rtl::Rect(0, 0, w, h));
    return shown;
}

// "WxH" of the images "pdfimages -list" lists, in its order, joined by blanks: soft masks are
// left out, and so are repeats of the image before (LibreOffice prints a picture that an
// enhanced metafile blends as several images of its size).
std::string ImageSizes(const std::string &list) {
    std::istringstream lines(list);
    std::string sizes;
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string page, num, type, width, height;
        if (fields >> page >> num >> type >> width >> height && type == "image" &&
            std::isdigit(static_cast<unsigned char>(page[0]))) {
            const std::string size = width + "x" + height;
            if (size != last) {
                sizes += (sizes.empty() ? "" : " ") + size;
            }
            last = size;
        }
    }
    return sizes;
}

class RTFPictureOutput : public testing::Test {
protected:
    static void SetUpTestSuite() { InitializeLibrary(); }
    RTFPictureOutput() : Style(nullptr), Doc(&Style) {}

    void Add(std::unique_ptr<TCustomVDItemInfo> item) {
        item->ParaNo = 0;
        Doc.AddItem(u"", std::move(item));
    }

    // The RTF read back by our reader: its first picture, which has w x h pixels of its own,
    // drawn at that size.
    gfx::TBitmap ReadBack(const std::string &rtf, int32_t w, int32_t h) {
        TVDStyle readStyle(nullptr);
        test::TTestDocument read(&readStyle);
        TVDRTFReaderProperties props;
        EXPECT_EQ(test::ReadRTFBytes(rtf, read, props), rtf_ec_OK);
        gfx::TBitmap shown(w, h);
        shown.GetCanvas().GetBrush().SetColor(gfx::clWhite);
        shown.GetCanvas().FillRect(rtl::Rect(0, 0, w, h));
        auto *picture =
            read.ItemCount() > 0 ? dynamic_cast<TVDGraphicItemInfo *>(read.GetItem(0)) : nullptr;
        EXPECT_NE(picture, nullptr) << rtf;
        if (picture && picture->GetImage()) {
            EXPECT_EQ(picture->GetImage()->GetWidth(), w) << rtf;
            EXPECT_EQ(picture->GetImage()->GetHeight(), h) << rtf;
            picture->GetImage()->DrawOn(shown.GetCanvas(), rtl::Rect(0, 0, w, h));
        }
        return shown;
    }

    void ExpectHalves(const gfx::TBitmap &shown, int tolerance) {
        const int32_t w = shown.GetWidth();
        const int32_t y = shown.GetHeight() / 2;
        EXPECT_TRUE(Near(shown.ScanLine(y)[1], Red, tolerance));
        EXPECT_TRUE(Near(shown.ScanLine(y)[w - 2], Blue, tolerance));
    }

    TVDStyle Style;
    test::TTestDocument Doc;
};

struct TPictureCase {
    const char *Name;
    TKind Kind;
    TVDRTFOptions Options;
    // What follows "{\pict" up to the data.
    const char *Head;
};

class RTFPictureOutputKinds : public RTFPictureOutput,
                              public testing::WithParamInterface<TPictureCase> {};

TEST_P(RTFPictureOutputKinds, EachKindWritesItsGroupAndReadsBackAlike) {
    Doc.SetRTFOptions(GetParam().Options);
    Add(std::make_unique<TVDGraphicItemInfo>(&Doc, MakeGraphic(GetParam().Kind, 16, 8),
                                             vdvaBaseline));
    const std::string rtf = test::SaveRTFBytes(Doc);
    const std::string head = std::string("{\\pict") + GetParam().Head;
    ASSERT_NE(rtf.find(head), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("{\\bin") != std::string::npos,
              GetParam().Options.Contains(vdrtfSavePicturesBinary));
    ExpectHalves(ReadBack(rtf, 16, 8), GetParam().Kind == TKind::JPEG ? 48 : 0);
}

// 16 x 8 pixels are 240 x 120 twips and, at 96 pixels per inch, 423 x 212 hundredths of a
// millimetre. A metafile's size is its hundredths of a millimetre in twips: rounded to whole
// millimetres (4 x 2, 227 x 113 twips) a small picture came back larger or smaller. A JPEG or PNG
// has no format of its own in RTF
// unless the options name it, so it is drawn into a metafile of its size in pixels, unless
// bitmaps are asked for; a bitmap is always a bitmap.
const TPictureCase PictureCases[] = {
    {"BitmapAsDIB", TKind::Bitmap, {}, "\\picwgoal240\\pichgoal120\\dibitmap0"},
    {"BitmapNeverAMetafile",
     TKind::Bitmap,
     {vdrtfSaveEMFDefault},
     "\\picwgoal240\\pichgoal120\\dibitmap0"},
    {"BitmapAsPNG",
     TKind::Bitmap,
     {vdrtfPNGInsteadOfBitmap},
     "\\picwgoal240\\pichgoal120\\pngblip"},
    {"JpegAsMetafile", TKind::JPEG, {}, "\\picwgoal240\\pichgoal120\\wmetafile1\\picw16\\pich8 "},
    {"JpegAsBinaryMetafile",
     TKind::JPEG,
     {vdrtfSavePicturesBinary},
     "\\picwgoal240\\pichgoal120\\wmetafile1\\picw16\\pich8 {\\bin"},
    {"PngAsBinaryEnhancedMetafile",
     TKind::PNG,
     {vdrtfSaveEMFDefault, vdrtfSavePicturesBinary},
     "\\picwgoal240\\pichgoal120\\emfblip\\picw423\\pich212 {\\bin"},
    {"BitmapAsBinaryDIB",
     TKind::Bitmap,
     {vdrtfSavePicturesBinary},
     "\\picwgoal240\\pichgoal120\\dibitmap0"},
    {"JpegAsEnhancedMetafile",
     TKind::JPEG,
     {vdrtfSaveEMFDefault},
     "\\picwgoal240\\pichgoal120\\emfblip\\picw423\\pich212 "},
    {"JpegAsJpeg",
     TKind::JPEG,
     {vdrtfSaveJpegAsJpeg},
     "\\picwgoal240\\pichgoal120\\jpegblip\\picw16\\pich8 "},
    {"JpegAsBitmap",
     TKind::JPEG,
     {vdrtfSaveBitmapDefault},
     "\\picwgoal240\\pichgoal120\\dibitmap0\\wbmwidthbytes64\\picw16\\pich8 "},
    {"PngAsMetafile", TKind::PNG, {}, "\\picwgoal240\\pichgoal120\\wmetafile1\\picw16\\pich8 "},
    {"PngAsPng", TKind::PNG, {vdrtfSavePngAsPng}, "\\picwgoal240\\pichgoal120\\pngblip\\picw16"},
    {"PngAsBitmap",
     TKind::PNG,
     {vdrtfSaveBitmapDefault},
     "\\picwgoal240\\pichgoal120\\dibitmap0\\wbmwidthbytes64\\picw16\\pich8 "},
    {"WmfAsWmf", TKind::WMF, {}, "\\picwgoal240\\pichgoal120\\wmetafile8\\picw423\\pich212 "},
    {"EmfAsEmf", TKind::EMF, {}, "\\picwgoal240\\pichgoal120\\emfblip\\picw423\\pich212 "},
    {"EmfAsWmf",
     TKind::EMF,
     {vdrtfSaveEMFAsWMF},
     "\\picwgoal240\\pichgoal120\\wmetafile8\\picw423\\pich212 "},
};

INSTANTIATE_TEST_SUITE_P(Cases, RTFPictureOutputKinds, testing::ValuesIn(PictureCases),
                         [](const testing::TestParamInfo<TPictureCase> &info) {
                             return info.param.Name;
                         });

// Two 8 x 4 images: the halves red and blue, then blue and red.
class RTFImageListOutput : public RTFPictureOutput {
protected:
    RTFImageListOutput() : Images(nullptr, 8, 4) {
        Images.Add(*Halves(8, 4), nullptr);
        Images.Add(*Halves(8, 4, gfx::clBlue, gfx::clRed), nullptr);
    }

    void AddMarker(TVDListType type) {
        TVDListLevel &level = Style.GetListStyles().Add().GetLevels().Add();
        level.SetListType(type);
        level.SetImageList(&Images);
        auto marker = std::make_unique<TVDMarkerItemInfo>(&Doc, 0, 0, 1, false);
        marker->ParaNo = 0;
        Doc.AddItem(u"", std::move(marker));
        Doc.AddNL(u"x", 0, -1);
    }

    void AddImage(const std::string &kind) {
        if (kind == "Bullet") {
            Add(std::make_unique<TVDBulletItemInfo>(&Doc, 0, &Images, vdvaBaseline));
        } else if (kind == "Hotspot") {
            Add(std::make_unique<TVDHotspotItemInfo>(&Doc, 0, 1, &Images, vdvaBaseline));
        } else {
            AddMarker(kind == "Marker" ? vdlstImageList : vdlstImageListCounter);
        }
    }

    gfx::TImageList Images;
};

// The image is a metafile of the list's size in pixels ("\wmetafile1" has pixels as units)
// and no goal size, unless bitmaps are asked for: then a DIB whose goal is twips at 96
// pixels per inch. Either is hexadecimal whatever the binary option says, and never an
// enhanced metafile.
TEST_F(RTFImageListOutput, ImagesAreMetafilesUnlessBitmapsAreAsked) {
    struct TOptionsCase {
        TVDRTFOptions Options;
        const char *Head;
        const char *Size;
    };
    const TOptionsCase optionsCases[] = {
        {{}, "{\\pict\\wmetafile1\\picw8\\pich4 ", ""},
        {{vdrtfSavePicturesBinary, vdrtfSaveEMFDefault}, "{\\pict\\wmetafile1\\picw8\\pich4 ", ""},
        {{vdrtfSaveBitmapDefault, vdrtfSavePicturesBinary},
         "{\\pict\\dibitmap0\\wbmwidthbytes",
         "\\picw8\\pich4\\picwgoal120\\pichgoal60 "},
    };
    for (const char *kind : {"Bullet", "Hotspot", "Marker", "CounterMarker"}) {
        for (const TOptionsCase &c : optionsCases) {
            SCOPED_TRACE(kind);
            SCOPED_TRACE(c.Head);
            Doc.Clear();
            Doc.SetRTFOptions(c.Options);
            AddImage(kind);
            const std::string rtf = test::SaveRTFBytes(Doc);
            const size_t head = rtf.find(c.Head);
            ASSERT_NE(head, std::string::npos) << rtf;
            EXPECT_NE(rtf.find(c.Size, head), std::string::npos) << rtf;
            EXPECT_EQ(rtf.find("{\\bin"), std::string::npos) << rtf;
            EXPECT_EQ(rtf.find("\\picwgoal") != std::string::npos, *c.Size != 0) << rtf;
            ExpectHalves(*c.Size ? ReadBack(rtf, 8, 4) : PlayWindowsMetafile(rtf, 8, 4), 0);
        }
    }
}

// Our reader takes the size of metafile data without a placeable header from \picw and
// \pich: a bullet or hotspot saved with the default options comes back as its own picture.
TEST_F(RTFImageListOutput, OurReaderReadsTheImagesBackAtTheirSize) {
    for (const char *kind : {"Bullet", "Hotspot"}) {
        SCOPED_TRACE(kind);
        Doc.Clear();
        AddImage(kind);
        ExpectHalves(ReadBack(test::SaveRTFBytes(Doc), 8, 4), 0);
    }
}

TEST_F(RTFImageListOutput, AnImageOutsideTheListWritesNothing) {
    Add(std::make_unique<TVDBulletItemInfo>(&Doc, 2, &Images, vdvaBaseline));
    Add(std::make_unique<TVDBulletItemInfo>(&Doc, -1, &Images, vdvaBaseline));
    Add(std::make_unique<TVDBulletItemInfo>(&Doc, 0, nullptr, vdvaBaseline));
    EXPECT_EQ(test::SaveRTFBytes(Doc).find("\\pict"), std::string::npos);
}

// Animated pictures in a viewer. Frames are cells of 10 x 10 pixels: red, lime, blue, yellow.
class RTFAnimatedPictureOutput : public RTFPictureOutput {
protected:
    static constexpr int32_t Cell = 10;

    RTFAnimatedPictureOutput() : Form(nullptr) {
        Form.SetClientWidth(200);
        Form.SetClientHeight(200);
        View = new TViziVodu(&Form);
        View->SetStyle(&LayoutStyle);
        View->SetBounds(0, 0, 120, 100);
        View->SetParent(&Form);
    }

    TVDGraphicItemInfo *AddPicture(std::unique_ptr<gfx::TGraphic> image, int32_t width) {
        auto item = std::make_unique<TVDGraphicItemInfo>(&View->GetVDData(), std::move(image),
                                                         vdvaBaseline);
        item->ImageWidth = width;
        item->ImageHeight = Cell;
        item->Interval = 10;
        TVDGraphicItemInfo *raw = item.get();
        View->AddItem(u"", std::move(item));
        return raw;
    }

    std::string SaveView(TVDRTFOptions options) {
        View->RTFOptions = options;
        rtl::TMemoryStream stream;
        EXPECT_TRUE(View->SaveRTFToStream(stream, false));
        return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                           size_t(stream.GetSize()));
    }

    static std::unique_ptr<gfx::TBitmap> Frames() {
        auto bmp = std::make_unique<gfx::TBitmap>(2 * Cell, 2 * Cell);
        bmp->SetPixelFormat(gfx::pf24bit);
        const gfx::TColor colours[] = {gfx::clRed, gfx::clLime, gfx::clBlue, gfx::clYellow};
        for (int32_t i = 0; i < 4; ++i) {
            bmp->GetCanvas().GetBrush().SetColor(colours[i]);
            bmp->GetCanvas().FillRect(rtl::Bounds((i % 2) * Cell, (i / 2) * Cell, Cell, Cell));
        }
        return bmp;
    }

    test::TLayoutStyle LayoutStyle;
    ui::TForm Form;
    TViziVodu *View;
};

// The frames' bitmap shown at the size of one cell writes the first frame at that size, with
// no scale on it, whatever frame is showing; the other frames are not written.
TEST_F(RTFAnimatedPictureOutput, ABitmapAnimationWritesItsFirstFrameUnscaled) {
    TVDGraphicItemInfo *picture = AddPicture(Frames(), Cell);
    ASSERT_NE(picture->GetAnimator(), nullptr);
    picture->GetAnimator()->FrameIndex = 2;
    for (TVDRTFOptions options : {TVDRTFOptions{}, TVDRTFOptions{vdrtfSaveEMFDefault}}) {
        const std::string rtf = SaveView(options);
        EXPECT_NE(rtf.find("{\\pict\\picwgoal150\\pichgoal150\\dibitmap0\\wbmwidthbytes"),
                  std::string::npos)
            << rtf;
        EXPECT_NE(rtf.find("\\picw10\\pich10 "), std::string::npos) << rtf;
        const gfx::TBitmap shown = ReadBack(rtf, Cell, Cell);
        for (int32_t y : {1, Cell - 2}) {
            for (int32_t x : {1, Cell - 2}) {
                EXPECT_TRUE(Near(shown.ScanLine(y)[x], Red, 0)) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(picture->GetAnimator()->FrameIndex, 2);
}

// An animator that exports a lime picture of 6 x 4 pixels and lets the picture's scale apply.
struct TLimeAnimator : TVDAnimator {
    using TVDAnimator::TVDAnimator;
    int32_t GetFrameCount() override { return 2; }
    void Reset() override {}
    void ChangeFrame() override {}
    void Draw(int32_t, int32_t, gfx::TCanvas &, bool) override {}
    void GetExportImageSize(int32_t &width, int32_t &height) override {
        width = 6;
        height = 4;
    }
    void DrawForExport(gfx::TCanvas &canvas) override {
        canvas.GetBrush().SetColor(gfx::clLime);
        canvas.FillRect(rtl::Rect(0, 0, 6, 4));
    }
};

void MakeLimeAnimator(TCustomVDItemInfo *item, TCustomVDFormattedData *vdData,
                      std::unique_ptr<TVDAnimator> &animator) {
    if (!animator) {
        animator = std::make_unique<TLimeAnimator>(vdData, item);
    }
}

// A PNG with such an animator is scaled as the PNG (16 x 8 pixels shown 20 wide), but what is
// written is the animator's picture: drawn into a metafile of its export size, or a bitmap of
// that size when bitmaps are asked for; the PNG's own option does not apply.
TEST_F(RTFAnimatedPictureOutput, AnAnimatorDrawsWhatIsWrittenAtItsExportSize) {
    const rtl::TValueScope hook(MakeAnimatorProc, &MakeLimeAnimator);
    TVDGraphicItemInfo *picture = AddPicture(MakeGraphic(TKind::PNG, 16, 8), 20);
    ASSERT_NE(dynamic_cast<TLimeAnimator *>(picture->GetAnimator()), nullptr);
    struct TCase {
        TVDRTFOptions Options;
        const char *Data;
    };
    const TCase cases[] = {
        {{vdrtfSavePngAsPng}, "\\wmetafile1\\picw6\\pich4 "},
        {{vdrtfSaveEMFDefault}, "\\emfblip\\picw159\\pich106 "},
        {{vdrtfSaveBitmapDefault}, "\\dibitmap0\\wbmwidthbytes"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Data);
        const std::string rtf = SaveView(c.Options);
        const size_t head = rtf.find("{\\pict\\picscalex125\\picscaley125\\picwgoal240"
                                     "\\pichgoal120");
        ASSERT_NE(head, std::string::npos) << rtf;
        EXPECT_EQ(rtf.find(c.Data, head), head + 56) << rtf;
        const gfx::TBitmap shown = c.Options.Contains(vdrtfSavePngAsPng)
                                       ? PlayWindowsMetafile(rtf, 6, 4)
                                       : ReadBack(rtf, 6, 4);
        EXPECT_TRUE(Near(shown.ScanLine(2)[3], 0x00FF00, 0));
    }
}

// A document with a picture of every kind, each of its own size in pixels so that it can be
// told apart in another program's output: PNG, JPEG, bitmap, metafiles holding a picture
// (WMF, EMF), a bullet, a hotspot, a picture list marker and an image-list marker.
class RTFEveryPictureKind : public RTFPictureOutput {
protected:
    RTFEveryPictureKind()
        : BulletImages(nullptr, 8, 8), HotspotImages(nullptr, 9, 9), MarkerImages(nullptr, 7, 7) {
        BulletImages.Add(*Halves(8, 8), nullptr);
        HotspotImages.Add(*Halves(9, 9), nullptr);
        HotspotImages.Add(*Halves(9, 9, gfx::clBlue, gfx::clRed), nullptr);
        MarkerImages.Add(*Halves(7, 7), nullptr);
        MarkerPicture.SetGraphic(Halves(6, 6).get());
        const struct {
            TKind Kind;
            int32_t W, H;
        } pictures[] = {{TKind::PNG, 12, 6},
                        {TKind::JPEG, 16, 8},
                        {TKind::Bitmap, 10, 6},
                        {TKind::WMF, 18, 10},
                        {TKind::EMF, 20, 12}};
        for (const auto &p : pictures) {
            Add(std::make_unique<TVDGraphicItemInfo>(&Doc, MakeGraphic(p.Kind, p.W, p.H),
                                                     vdvaBaseline));
            Doc.AddNL(u" text", 0, -1);
        }
        Add(std::make_unique<TVDBulletItemInfo>(&Doc, 0, &BulletImages, vdvaBaseline));
        Add(std::make_unique<TVDHotspotItemInfo>(&Doc, 1, 0, &HotspotImages, vdvaBaseline));
        AddMarkerParagraph(vdlstPicture);
        AddMarkerParagraph(vdlstImageList);
    }

    void AddMarkerParagraph(TVDListType type) {
        TVDListInfo &list = Style.GetListStyles().Add();
        TVDListLevel &level = list.GetLevels().Add();
        level.SetListType(type);
        if (type == vdlstPicture) {
            level.SetPicture(&MarkerPicture);
        } else {
            level.SetImageList(&MarkerImages);
        }
        auto marker = std::make_unique<TVDMarkerItemInfo>(
            &Doc, Style.GetListStyles().GetCount() - 1, 0, 1, false);
        marker->ParaNo = 0;
        Doc.AddItem(u"", std::move(marker));
        Doc.AddNL(u"item", 0, -1);
    }

    gfx::TImageList BulletImages;
    gfx::TImageList HotspotImages;
    gfx::TImageList MarkerImages;
    gfx::TPicture MarkerPicture;
};

// LibreOffice prints every picture in its place, under every picture option: the images in
// the PDF it makes are the pictures' pixels in the document's order. Binary data is left to
// our reader's tests: LibreOffice 7.4 refuses a file with a bitmap in binary, and shows every
// picture after a binary one as that one.
TEST_F(RTFEveryPictureKind, LibreOfficePrintsEveryPictureInItsPlace) {
    if (!wbtest::HaveTool("soffice") || !wbtest::HaveTool("pdfimages")) {
        GTEST_SKIP() << "soffice or pdfimages is missing";
    }
    const TVDRTFOptions optionSets[] = {{},
                                        {vdrtfSaveBitmapDefault},
                                        {vdrtfSaveEMFDefault},
                                        {vdrtfSaveJpegAsJpeg, vdrtfSavePngAsPng},
                                        {vdrtfPNGInsteadOfBitmap, vdrtfSaveEMFAsWMF}};
    wbtest::TTempFolder folder;
    const std::string dir = folder.Path().string();
    std::string names;
    for (size_t i = 0; i < std::size(optionSets); ++i) {
        Doc.SetRTFOptions(optionSets[i]);
        const std::string name = "pictures" + std::to_string(i);
        wbtest::WriteFileBytes(folder / (name + ".rtf"), test::SaveRTFBytes(Doc));
        names += " " + name + ".rtf";
    }
    wbtest::RunCommand("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                       "/profile --headless --convert-to pdf --outdir '" + dir + "/pdf'" + names +
                       " >/dev/null 2>&1");
    const std::string expected = "12x6 16x8 10x6 18x10 20x12 8x8 9x9 6x6 7x7";
    for (size_t i = 0; i < std::size(optionSets); ++i) {
        SCOPED_TRACE(i);
        const std::string list = wbtest::RunCommand("pdfimages -list '" + dir + "/pdf/pictures" +
                                                    std::to_string(i) + ".pdf' 2>&1");
        EXPECT_EQ(ImageSizes(list), expected) << list;
    }
}

} // namespace
} // namespace vizivodu
