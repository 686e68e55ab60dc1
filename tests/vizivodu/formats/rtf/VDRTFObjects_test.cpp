// Embedded objects (\object) as the parser reports them: kind, size and data (hexadecimal or
// \bin), the result skipped only when a handler took the object, bad data refused; a document
// reader, which imports no objects, shows the result picture. Device-dependent bitmaps
// (\wbitmap) decode to their pixels.
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/formats/rtf/PictureHex.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

// An object as LibreOffice writes an embedded formula: class, data, and a picture as result.
std::string ObjectGroup(const std::string &data) {
    return "{\\object\\objemb\\objw1440\\objh720{\\*\\objclass Equation.3}{\\*\\objdata " + data +
           "}{\\result {\\pict\\pngblip " + test::PictureHex("small.png") + "}}}";
}

// Runs the parser and logs text, pictures and objects.
struct TObjectRecorder {
    TVDRTFReader Reader;
    std::string Log;
    bool Take = false;

    explicit TObjectRecorder(bool objects) {
        InitializeLibrary(); // the picture classes the reader decodes into
        Reader.OnNewText = [this](TVDRTFReader &, const TVDAnsiString &t, TVDRTFPosition) {
            Log += "T:" + t + "|";
        };
        Reader.OnNewPicture = [this](TVDRTFReader &, TVDRTFPicture *,
                                     std::unique_ptr<gfx::TGraphic> &g, TVDRTFPosition,
                                     const rtl::UnicodeString &,
                                     bool &) { Log += g ? "pict|" : "nopict|"; };
        if (objects) {
            Reader.OnNewObject = [this](TVDRTFReader &, TVDRTFObject &o, TVDRTFPosition,
                                        bool &inserted) {
                Log += "obj " + std::to_string(o.FType) + " " + std::to_string(o.FWidthTw) + "x" +
                       std::to_string(o.FHeightTw) + " " + std::to_string(o.FData.size()) + ":" +
                       (o.FData.empty() ? "" : std::to_string(uint8_t(o.FData[0]))) + "|";
                inserted = Take;
            };
        }
    }

    TVDRTFErrorCode Read(const std::string &rtf) {
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        return Reader.ReadFromStream(stream);
    }
};

TEST(RTFObjects, ReportedWithKindSizeAndDataAndTheResultStandsInWhenNotTaken) {
    struct TCase {
        const char *Name;
        bool Handler;
        bool Take;
        std::string Data;
        TVDRTFErrorCode Code;
        const char *Log;
    };
    const TCase cases[] = {
        {"taken", true, true, "4142\r\n43", rtf_ec_OK, "T:a|obj 0 1440x720 3:65|T:b|"},
        {"not taken", true, false, "4142\r\n43", rtf_ec_OK, "T:a|obj 0 1440x720 3:65|pict|T:b|"},
        {"binary", true, true, "\\bin3 }BC", rtf_ec_OK, "T:a|obj 0 1440x720 3:125|T:b|"},
        {"no handler", false, false, "zz", rtf_ec_OK, "T:a|pict|T:b|"},
        {"not hexadecimal", true, true, "41 42", rtf_ec_InvalidPicture, nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TObjectRecorder rec(c.Handler);
        rec.Take = c.Take;
        EXPECT_EQ(rec.Read("{\\rtf1 a" + ObjectGroup(c.Data) + "b}"), c.Code);
        if (c.Log) {
            EXPECT_EQ(rec.Log, c.Log);
        }
    }
}

// The kinds \objemb to \objocx; an object without data leaves its result standing, also after
// an object that was taken.
TEST(RTFObjects, KindsAndObjectsWithoutData) {
    TObjectRecorder rec(true);
    rec.Take = true;
    ASSERT_EQ(rec.Read("{\\rtf1 {\\object\\objocx{\\*\\objdata 00}{\\result x}}"
                       "{\\object\\objlink{\\result y}}{\\object\\objhtml{\\*\\objdata 01}}}"),
              rtf_ec_OK);
    EXPECT_EQ(rec.Log, "obj 7 0x0 1:0|T:y|obj 6 0x0 1:1|");
}

// The document reader imports no objects: the result's picture is placed.
TEST(RTFObjects, DocumentShowsTheResultPicture) {
    TVDStyle style(nullptr);
    test::TTestDocument doc(&style);
    TVDRTFReaderProperties props;
    rtl::TMemoryStream stream;
    const std::string rtf = "{\\rtf1 a" + ObjectGroup("4142") + "b\\par}";
    stream.Write(rtf.data(), int32_t(rtf.size()));
    stream.SetPosition(0);
    ASSERT_EQ(props.ReadFromStream(stream, doc, false), rtf_ec_OK);
    ASSERT_EQ(doc.ItemCount(), 3);
    EXPECT_EQ(doc.GetItem(1)->StyleNo, StyleNoPicture);
}

// A device-dependent bitmap of 2 x 2 pixels at each depth with known colours: rows from the
// top, widthbytes padding skipped.
TEST(RTFWBitmap, DecodesToItsPixels) {
    struct TCase {
        const char *Name;
        int32_t Bits;
        int32_t WidthBytes;
        const char *Hex;       // the rows, top first
        gfx::TColor Pixels[4]; // (0,0), (1,0), (0,1), (1,1) as 0xBBGGRR
    };
    const TCase cases[] = {
        {"monochrome", 1, 2, "40008000", {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000}},
        {"sixteen colours", 4, 2, "9c00f000", {0x0000FF, 0xFF0000, 0xFFFFFF, 0x000000}},
        {"24 bits", 24, 6, "0000ff00ff00ff000000ffff", {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF}},
        {"32 bits",
         32,
         8,
         "0000ff0000ff0000ff000000ffffff00",
         {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        InitializeLibrary(); // the picture classes the reader decodes into
        TVDRTFReader reader;
        std::unique_ptr<gfx::TGraphic> got;
        reader.OnNewPicture = [&](TVDRTFReader &, TVDRTFPicture *,
                                  std::unique_ptr<gfx::TGraphic> &g, TVDRTFPosition,
                                  const rtl::UnicodeString &, bool &inserted) {
            got = std::move(g);
            inserted = true;
        };
        const std::string rtf = "{\\rtf1 {\\pict\\wbitmap0\\picw2\\pich2\\wbmbitspixel" +
                                std::to_string(c.Bits) + "\\wbmplanes1\\wbmwidthbytes" +
                                std::to_string(c.WidthBytes) + " " + c.Hex + "}}";
        rtl::TMemoryStream stream;
        stream.Write(rtf.data(), int32_t(rtf.size()));
        stream.SetPosition(0);
        ASSERT_EQ(reader.ReadFromStream(stream), rtf_ec_OK);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->GetWidth(), 2);
        ASSERT_EQ(got->GetHeight(), 2);
        gfx::TBitmap bitmap(2, 2);
        bitmap.GetCanvas().Draw(0, 0, *got);
        for (int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(bitmap.GetCanvas().GetPixel(i % 2, i / 2) & 0xFFFFFF, c.Pixels[i]) << i;
        }
    }
}

// Data shorter than the stated rows and 8 bits (the device's colours) give no graphic: the
// invalid picture stands in and the document reads on.
TEST(RTFWBitmap, ShortDataAndEightBitsGiveNoGraphic) {
    TObjectRecorder rec(false);
    EXPECT_EQ(rec.Read("{\\rtf1 {\\pict\\wbitmap0\\picw4\\pich4\\wbmbitspixel24 00ff00}}"),
              rtf_ec_OK);
    EXPECT_EQ(rec.Log, "nopict|");
    TObjectRecorder eight(false);
    EXPECT_EQ(eight.Read("{\\rtf1 {\\pict\\wbitmap0\\picw1\\pich1\\wbmbitspixel8 0000}}"),
              rtf_ec_OK);
    EXPECT_EQ(eight.Log, "nopict|");
}

} // namespace
} // namespace vizivodu
