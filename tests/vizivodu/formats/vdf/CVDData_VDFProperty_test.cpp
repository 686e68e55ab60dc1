// The native format over random documents: saved, loaded into a new document and saved again,
// a document gives the same bytes, in text and in binary form, with and without style names;
// saved with its style sheet's collections, it is loaded over a fresh sheet, which then equals
// the original. Documents with every kind of item and page settings load back item by item.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "tests/vizivodu/RandomDocument.h"
#include "tests/vizivodu/styles/RandomStyleSheet.h"

#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/document/VDItem_Bullet.h"
#include "vizivodu/layout/formatting/VDBack.h"
#include "vizivodu/styles/VDStyle_Text.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImgList.h"
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace vizivodu {
namespace {

// Each test builds a document from its seed, turns it into bytes, loads those into a second
// document with the same options and saves that one too; the two byte strings must match.
// Comparing bytes covers whatever the format writes without listing properties. The first test
// covers plain saves and style collections, the second adds images, page settings, page colour and
// background through the other overload. A failed save is recorded as a test failure, yet the
// bytes written so far are still returned.
std::string SaveVDF(TCustomVDData &doc) {
    rtl::TMemoryStream stream;
    EXPECT_TRUE(doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true));
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       size_t(stream.GetSize()));
}

// Seed drives the random content and the flags choose the form of the save. StyleRecords is read
// by the first test only.
struct TVDFPropertyCase {
    uint32_t Seed;
    bool Binary;
    bool StyleNames;
    bool StyleRecords;
};

class VDFProperty : public testing::TestWithParam<TVDFPropertyCase> {};

TEST_P(VDFProperty, SaveLoadSaveGivesTheSameBytes) {
    const TVDFPropertyCase &c = GetParam();
    TVDStyle style(nullptr);
    test::AddRandomDocumentStyles(style);
    test::TTestDocument doc(&style);
    // Without vdfoSavePicturesBody a picture's data is left to the application.
    TVDFOptions options{vdfoSavePicturesBody};
    if (c.Binary) {
        options.Include(vdfoSaveBinary);
    }
    if (c.StyleNames) {
        options.Include(vdfoUseStyleNames);
    }
    if (c.StyleRecords) {
        options = options + TVDFOptions{vdfoSaveTextStyles, vdfoSaveParaStyles};
    }
    doc.SetVDFOptions(options);
    test::TRandomDocumentKinds kinds;
    kinds.Fields = true;
    kinds.Boxes = true;
    test::FillRandomDocument(doc, c.Seed, kinds);
    const std::string first = SaveVDF(doc);
    TVDStyle fresh(nullptr);
    // With style records the target starts on a sheet without the random styles, so whatever makes
    // it equal later came from the bytes. Without them the bytes hold no style collections, and
    // both documents must share one sheet.
    test::TTestDocument loaded(c.StyleRecords ? &fresh : &style);
    loaded.SetVDFOptions(options);
    rtl::TMemoryStream stream;
    stream.Write(first.data(), int32_t(first.size()));
    // Writing leaves the position at the end; the load has to start from the first byte.
    stream.SetPosition(0);
    uint32_t color = 0;
    ASSERT_TRUE(loaded.LoadVDFFromStream(stream, color, nullptr, nullptr));
    EXPECT_EQ(SaveVDF(loaded), first);
    if (c.StyleRecords) {
        EXPECT_EQ(test::DumpStyleSheet(fresh), test::DumpStyleSheet(style));
    }
}

std::string SaveVDF(TCustomVDData &doc, uint32_t color, TVDBackground &background) {
    rtl::TMemoryStream stream;
    EXPECT_TRUE(doc.SaveVDFToStream(stream, false, color, &background, nullptr, true));
    return std::string(reinterpret_cast<const char *>(stream.GetMemory()),
                       size_t(stream.GetSize()));
}

// Every item kind, text in 8-bit code pages (1251, 1252) and Unicode, pictures of each format,
// coloured borders, the page settings and the background.
TEST_P(VDFProperty, EveryKindAndThePageSettingsSaveLoadSaveTheSameBytes) {
    const TVDFPropertyCase &c = GetParam();
    TVDStyle style(nullptr);
    test::AddRandomDocumentStyles(style);
    // The sheet needs at least seven text styles here. These changes come before the document is
    // filled, so its text is added under them.
    style.GetTextStyles().GetItem(5).SetUnicode(false);
    style.GetTextStyles().GetItem(6).SetUnicode(false);
    style.GetTextStyles().GetItem(6).SetCharset(0);
    // Declared before both documents, so it outlives them: they and the kinds refer to this list
    // without owning it.
    const std::unique_ptr<gfx::TImageList> images = test::MakeRandomDocumentImages();
    test::TPagedDocument doc(&style, *images);
    // Save and load flags stand together because one set serves both documents, and the second
    // both loads and saves.
    TVDFOptions options{vdfoSavePicturesBody, vdfoSaveDocProperties, vdfoLoadDocProperties,
                        vdfoSaveBack, vdfoLoadBack};
    if (c.Binary) {
        options.Include(vdfoSaveBinary);
    }
    if (c.StyleNames) {
        options.Include(vdfoUseStyleNames);
    }
    doc.SetVDFOptions(options);
    doc.Params.Units = static_cast<TVDUnits>(c.Seed % 6);
    test::SetRandomPageSettings(doc.Params, c.Seed);
    test::TRandomDocumentKinds kinds;
    kinds.Fields = true;
    kinds.Boxes = true;
    kinds.Images = images.get();
    kinds.PictureFormats = true;
    kinds.ColouredBorders = true;
    test::FillRandomDocument(doc, c.Seed, kinds);
    TVDBackground background(false);
    background.Style = static_cast<TBackgroundStyle>(c.Seed % 4);
    auto picture = std::make_unique<gfx::TBitmap>(3, 2);
    // The factor's bytes are 1, 2 and 3, so the channels differ and do not carry into each other:
    // seed 30 gives 0x1E3C5A.
    picture->GetCanvas().GetBrush().SetColor(gfx::TColor(c.Seed * 0x10203));
    picture->GetCanvas().FillRect(rtl::Rect(0, 0, 3, 2));
    background.AssignImage(std::move(picture), &doc, nullptr);
    // Not zero for seeds 1 to 30, so the colour variable, which starts at 0, matches only if the
    // load sets it.
    const uint32_t pageColor = c.Seed * 0x30507;
    const std::string first = SaveVDF(doc, pageColor, background);
    test::TPagedDocument loaded(&style, *images);
    loaded.SetVDFOptions(options);
    rtl::TMemoryStream stream;
    stream.Write(first.data(), int32_t(first.size()));
    stream.SetPosition(0);
    uint32_t color = 0;
    TVDBackground loadedBackground(false);
    ASSERT_TRUE(loaded.LoadVDFFromStream(stream, color, &loadedBackground, nullptr));
    EXPECT_EQ(color, pageColor);
    EXPECT_EQ(loadedBackground.Style, background.Style);
    // Saving with the colour and background that were read makes the byte comparison cover them as
    // well.
    EXPECT_EQ(SaveVDF(loaded, color, loadedBackground), first);
    // Stops here on a mismatch, as the loop indexes both documents by one count.
    ASSERT_EQ(loaded.ItemCount(), doc.ItemCount());
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        EXPECT_EQ(loaded.GetItem(i)->StyleNo, doc.GetItem(i)->StyleNo) << i;
        EXPECT_EQ(loaded.GetItem(i)->ParaNo, doc.GetItem(i)->ParaNo) << i;
        // Compares the pointer, not the pictures: a loaded bullet must refer to the very list its
        // new document was given.
        if (auto *bullet = dynamic_cast<TVDBulletItemInfo *>(loaded.GetItem(i))) {
            EXPECT_EQ(bullet->GetImageList(), images.get()) << i;
        }
    }
    const auto paramLines = [](const TVDDocParameters &p) {
        rtl::TMemoryStream out;
        p.SaveToVDF(out);
        return std::string(reinterpret_cast<const char *>(out.GetMemory()), size_t(out.GetSize()));
    };
    EXPECT_EQ(paramLines(loaded.Params), paramLines(doc.Params));
}

std::vector<TVDFPropertyCase> PropertyCases() {
    std::vector<TVDFPropertyCase> cases;
    // Remainders by 2, 3 and 5 meet in each combination once over 30 seeds, so all eight flag
    // combinations occur. Seed 6 sets all three flags (6 % 5 is 1), seed 7 none (7 % 5 is 2).
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        cases.push_back({seed, seed % 2 == 0, seed % 3 == 0, seed % 5 < 2});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, VDFProperty, testing::ValuesIn(PropertyCases()));

} // namespace
} // namespace vizivodu
