// RTF metafile pictures: \emfblip and \wmetafile data become metafiles that draw as the file
// itself does; data that no metafile reader takes leaves the picture its bytes.
#include "vizivodu/formats/rtf/build/VDRTFProps.h"

#include "tests/support/GoldenImage.h"
#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Metafile.h"
#include "platform/rtl/Classes.h"
#include "tests/support/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vizivodu {
namespace {

std::string MetafileData(const std::string &name) {
    std::ifstream in(wbtest::TestDataDir() + "/gfx/metafile/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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

gfx::TBitmap Drawn(const gfx::TGraphic &graphic) {
    gfx::TBitmap b(graphic.GetWidth(), graphic.GetHeight());
    b.GetCanvas().StretchDraw(gfx::Rect(0, 0, b.GetWidth(), b.GetHeight()), graphic);
    return b;
}

class RTFMetafilePictures : public testing::Test {
protected:
    RTFMetafilePictures() : Style(nullptr), Doc(&Style) {}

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
        const auto pictures =
            Read("{\\rtf1 a{\\pict" + std::string(c.Keyword) + " " + Hex(c.Data) + "}b\\par}");
        ASSERT_FALSE(pictures.empty());
        const auto *metafile = dynamic_cast<const gfx::TMetafile *>(pictures.back()->GetImage());
        ASSERT_NE(metafile, nullptr);
        gfx::TMetafile direct;
        direct.LoadFromMemory(reinterpret_cast<const uint8_t *>(c.Data.data()), c.Data.size());
        ASSERT_EQ(metafile->GetWidth(), direct.GetWidth());
        ASSERT_EQ(metafile->GetHeight(), direct.GetHeight());
        EXPECT_GT(metafile->GetOperationCount(), 5u);
        EXPECT_EQ(wbtest::DifferingPixels(Drawn(*metafile), Drawn(direct)), 0);
    }
}

TEST_F(RTFMetafilePictures, MetafileDataThatDoesNotLoadKeepsThePicture) {
    const auto pictures = Read("{\\rtf1 a{\\pict\\emfblip 0100000008000000}b\\par}");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(dynamic_cast<const gfx::TMetafile *>(pictures[0]->GetImage()), nullptr);
}

} // namespace vizivodu
