// Pictures in the native format when something goes wrong: a picture that cannot be written is
// saved as the style sheet's invalid picture (the save succeeds and the file reloads, in text
// and binary mode), undecodable picture data reads as the invalid picture with a warning
// instead of losing the item, and a picture class nobody knows fails the read unless it is to
// be ignored. Also a bitmap's see-through settings in the format, other pictures reading back
// see-through, and plain metafiles read without their units per inch getting 1440.
#include "vizivodu/document/CVDData.h"

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/base/VDGrHandler.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageCodecs.h"
#include "platform/gfx/Picture.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vizivodu;

namespace {

// A bitmap whose class writes a few bytes and then fails, as a full disk or a broken encoder
// does.
class TFailingBitmap : public gfx::TBitmap {
public:
    using TBitmap::TBitmap;
};

class TFailingBitmapClass : public TVDGraphicClass {
public:
    TFailingBitmapClass() : TVDGraphicClass("TFailingBitmap", "bmp") {}
    std::unique_ptr<gfx::TGraphic> Create() const override {
        return std::make_unique<TFailingBitmap>();
    }
    bool IsInstance(const gfx::TGraphic &g) const override {
        return dynamic_cast<const TFailingBitmap *>(&g) != nullptr;
    }
    bool IsExactly(const gfx::TGraphic &g) const override { return IsInstance(g); }
    void LoadFromStream(gfx::TGraphic &, rtl::TStream &) const override {
        throw rtl::EReadError(u"cannot read");
    }
    void SaveToStream(const gfx::TGraphic &, rtl::TStream &stream) const override {
        stream.WriteBuffer("BM12", 4);
        throw rtl::EWriteError(u"cannot write");
    }
    void Assign(gfx::TGraphic &, const gfx::TGraphic &) const override {}
};

// A metafile picture as the class library's metafile class keeps it: whether it is enhanced, and
// its units per inch (0 until known). Its stream form is one byte, "E" for an enhanced one;
// reading it leaves the units unknown.
class TInchMetafile : public gfx::TGraphic {
public:
    int32_t GetWidth() const override { return 8; }
    int32_t GetHeight() const override { return 8; }
    void DrawOn(gfx::TCanvas &, const gfx::TRect &) const override {}
    bool Enhanced = false;
    int32_t Inch = 0;
};

class TInchMetafileClass : public TVDGraphicClass {
public:
    TInchMetafileClass() : TVDGraphicClass("TInchMetafile", "wmf") {}
    std::unique_ptr<gfx::TGraphic> Create() const override {
        return std::make_unique<TInchMetafile>();
    }
    bool IsInstance(const gfx::TGraphic &g) const override {
        return dynamic_cast<const TInchMetafile *>(&g) != nullptr;
    }
    bool IsExactly(const gfx::TGraphic &g) const override { return IsInstance(g); }
    void LoadFromStream(gfx::TGraphic &g, rtl::TStream &stream) const override {
        char kind = 0;
        stream.ReadBuffer(&kind, 1);
        auto &m = static_cast<TInchMetafile &>(g);
        m.Enhanced = kind == 'E';
        m.Inch = 0;
    }
    void SaveToStream(const gfx::TGraphic &g, rtl::TStream &stream) const override {
        stream.WriteBuffer(static_cast<const TInchMetafile &>(g).Enhanced ? "E" : "W", 1);
    }
    void Assign(gfx::TGraphic &target, const gfx::TGraphic &source) const override {
        static_cast<TInchMetafile &>(target) = static_cast<const TInchMetafile &>(source);
    }
    bool IsMetafileClass() const override { return true; }
    bool IsEnhanced(const gfx::TGraphic &g) const override {
        return static_cast<const TInchMetafile &>(g).Enhanced;
    }
    int32_t GetInch(const gfx::TGraphic &g) const override {
        return static_cast<const TInchMetafile &>(g).Inch;
    }
    void SetInch(gfx::TGraphic &g, int32_t inch) const override {
        static_cast<TInchMetafile &>(g).Inch = inch;
    }
};

// The class registered and made the graphic handler's metafile class for the scope's life.
class TMetafileClassScope {
public:
    explicit TMetafileClassScope(const TVDGraphicClass &c)
        : FClass(c), FBefore(GlobalGraphicHandler->GetGraphicClassByType(vdgtMetafile)) {
        RegisterGraphicClass(&c);
        GlobalGraphicHandler->SetDefaultGraphicClass(vdgtMetafile, &c);
    }
    ~TMetafileClassScope() {
        GlobalGraphicHandler->SetDefaultGraphicClass(vdgtMetafile, FBefore);
        UnregisterGraphicClass(&FClass);
    }
    TMetafileClassScope(const TMetafileClassScope &) = delete;
    TMetafileClassScope &operator=(const TMetafileClassScope &) = delete;

private:
    const TVDGraphicClass &FClass;
    const TVDGraphicClass *FBefore;
};

class VDFPictures : public ::testing::Test {
protected:
    VDFPictures() : Style(nullptr), Doc(&Style) {}

    void AddPicture(TCustomVDData &doc, std::unique_ptr<gfx::TGraphic> picture) {
        doc.AddNL(u"before", 0, 0);
        auto item = std::make_unique<TVDGraphicItemInfo>(&doc, std::move(picture), vdvaBaseline);
        item->ParaNo = -1;
        item->Alt = u"подпись";
        doc.AddItem(u"", std::move(item));
        doc.AddNL(u"after", 0, -1);
    }
    std::string Save(TCustomVDData &doc, TVDFOptions options) {
        doc.SetVDFOptions(options);
        rtl::TMemoryStream stream;
        EXPECT_TRUE(doc.SaveVDFToStream(stream, false, 0, nullptr, nullptr, true));
        return wbtest::StreamBytes(stream);
    }
    bool Load(TCustomVDData &doc, const std::string &bytes, TVDFOptions options) {
        doc.SetVDFOptions(options);
        rtl::TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.SetPosition(0);
        uint32_t color = 0;
        return doc.LoadVDFFromStream(stream, color, nullptr, nullptr);
    }
    // The picture of item 1 is a copy of the sheet's invalid picture.
    void ExpectInvalidPicture(TCustomVDData &doc) {
        ASSERT_EQ(doc.ItemCount(), 3);
        auto *item = dynamic_cast<TVDGraphicItemInfo *>(doc.GetItem(1));
        ASSERT_NE(item, nullptr);
        const gfx::TGraphic *invalid = Style.GetInvalidPicture().GetGraphic();
        auto *image = dynamic_cast<gfx::TBitmap *>(item->GetImage());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), invalid->GetWidth());
        EXPECT_EQ(image->GetHeight(), invalid->GetHeight());
        EXPECT_EQ(item->Alt, u"подпись");
        EXPECT_EQ(doc.GetItemText(2), u"after");
    }

    TVDStyle Style;
    test::TTestDocument Doc;
};

} // namespace

TEST_F(VDFPictures, APictureThatCannotBeWrittenIsSavedAsTheInvalidPicture) {
    TFailingBitmapClass failing;
    ASSERT_TRUE(RegisterGraphicClass(&failing));
    AddPicture(Doc, std::make_unique<TFailingBitmap>(4, 3));
    for (TVDFOptions options :
         {TVDFOptions{vdfoSavePicturesBody}, TVDFOptions{vdfoSavePicturesBody, vdfoSaveBinary}}) {
        SCOPED_TRACE(options.Contains(vdfoSaveBinary) ? "binary" : "text");
        const std::string saved = Save(Doc, options);
        EXPECT_EQ(saved.find("TFailingBitmap"), std::string::npos) << saved;
        EXPECT_EQ(saved.find("BM12"), std::string::npos) << saved;
        test::TTestDocument copy(&Style);
        ASSERT_TRUE(Load(copy, saved, options)) << saved;
        EXPECT_EQ(copy.GetVDFWarnings(), TVDFWarnings{});
        ExpectInvalidPicture(copy);
    }
    UnregisterGraphicClass(&failing);
}

TEST_F(VDFPictures, APictureOfAClassNobodyKnowsIsSavedAsTheInvalidPicture) {
    AddPicture(Doc, std::make_unique<TFailingBitmap>(4, 3));
    const TVDFOptions options{vdfoSavePicturesBody};
    test::TTestDocument copy(&Style);
    ASSERT_TRUE(Load(copy, Save(Doc, options), options));
    ExpectInvalidPicture(copy);
}

TEST_F(VDFPictures, UndecodablePictureDataReadsAsTheInvalidPicture) {
    gfx::TBitmap pixels(5, 4);
    AddPicture(Doc, gfx::PngFromPixels(pixels, false));
    const TVDFOptions options{vdfoSavePicturesBody};
    std::string saved = Save(Doc, options);
    // The PNG's signature, 89 50 4E 47, made into nonsense.
    const size_t data = saved.find("89504E47");
    ASSERT_NE(data, std::string::npos) << saved;
    saved.replace(data, 8, "00112233");
    test::TTestDocument copy(&Style);
    ASSERT_TRUE(Load(copy, saved, options));
    EXPECT_EQ(copy.GetVDFWarnings(), TVDFWarnings{vdfwInvalidPicture});
    ExpectInvalidPicture(copy);
}

TEST_F(VDFPictures, AnUnknownPictureClassFailsTheReadUnlessIgnored) {
    gfx::TBitmap pixels(5, 4);
    AddPicture(Doc, std::make_unique<gfx::TBitmap>(pixels));
    const TVDFOptions options{vdfoSavePicturesBody};
    std::string saved = Save(Doc, options);
    const size_t name = saved.find("\nTBitmap");
    ASSERT_NE(name, std::string::npos) << saved;
    saved.replace(name + 1, 7, "TOther7");
    test::TTestDocument refused(&Style);
    EXPECT_FALSE(Load(refused, saved, options));
    EXPECT_TRUE(refused.GetVDFWarnings().Contains(vdfwUnknownPicFmt));
    test::TTestDocument ignored(&Style);
    EXPECT_TRUE(Load(ignored, saved, options + TVDFOptions{vdfoIgnoreUnknownPicFmt}));
    EXPECT_TRUE(ignored.GetVDFWarnings().Contains(vdfwUnknownPicFmt));
    EXPECT_EQ(ignored.GetItemText(ignored.ItemCount() - 1), u"after");
}

// A plain (not enhanced) metafile read from the native format without its units per inch gets
// 1440, in the text and the binary form; an enhanced one keeps what it read.
TEST_F(VDFPictures, APlainMetafileReadWithoutUnitsGets1440PerInch) {
    const TInchMetafileClass metafiles;
    const TMetafileClassScope scope(metafiles);
    for (const bool enhanced : {false, true}) {
        for (TVDFOptions options : {TVDFOptions{vdfoSavePicturesBody},
                                    TVDFOptions{vdfoSavePicturesBody, vdfoSaveBinary}}) {
            SCOPED_TRACE(std::string(enhanced ? "enhanced" : "plain") +
                         (options.Contains(vdfoSaveBinary) ? " binary" : " text"));
            test::TTestDocument doc(&Style);
            auto picture = std::make_unique<TInchMetafile>();
            picture->Enhanced = enhanced;
            AddPicture(doc, std::move(picture));
            test::TTestDocument copy(&Style);
            ASSERT_TRUE(Load(copy, Save(doc, options), options));
            auto *item = dynamic_cast<TVDGraphicItemInfo *>(copy.GetItem(1));
            ASSERT_NE(item, nullptr);
            auto *read = dynamic_cast<TInchMetafile *>(item->GetImage());
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->Enhanced, enhanced);
            EXPECT_EQ(read->Inch, enhanced ? 0 : 1440);
        }
    }
}

// A bitmap's see-through settings travel as "transparent", "tmode" and, for a fixed colour only,
// "tcolor" lines, and come back from both the text and the binary form.
TEST_F(VDFPictures, TransparentModeAndColourRoundTrip) {
    struct Case {
        const char *name;
        std::vector<std::pair<TVDExtraItemProperty, int32_t>> set;
        bool transparent;
        gfx::TTransparentMode mode;
        gfx::TColor color; // read back when the mode is fixed
        const char *lines;
    };
    const Case cases[] = {
        {"opaque", {}, false, gfx::tmAuto, 0, ""},
        {"automatic colour",
         {{vdepTransparent, 1}},
         true,
         gfx::tmAuto,
         0,
         "transparent=1\r\ntmode=0\r\n"},
        {"colour set",
         {{vdepTransparent, 1}, {vdepTransparentColor, 0x00FF00}},
         true,
         gfx::tmFixed,
         0x00FF00,
         "transparent=1\r\ntmode=1\r\ntcolor=65280\r\n"},
        // Fixing the mode keeps the automatic colour: a new bitmap's white bottom-left pixel.
        {"mode fixed",
         {{vdepTransparent, 1}, {vdepTransparentMode, gfx::tmFixed}},
         true,
         gfx::tmFixed,
         0xFFFFFF,
         "transparent=1\r\ntmode=1\r\ntcolor=16777215\r\n"},
    };
    for (const Case &c : cases) {
        for (TVDFOptions options : {TVDFOptions{vdfoSavePicturesBody},
                                    TVDFOptions{vdfoSavePicturesBody, vdfoSaveBinary}}) {
            SCOPED_TRACE(std::string(c.name) + (options.Contains(vdfoSaveBinary) ? " binary" : ""));
            test::TTestDocument doc(&Style);
            AddPicture(doc, std::make_unique<gfx::TBitmap>(4, 3));
            TCustomVDItemInfo *item = doc.GetItem(1);
            for (const auto &[prop, value] : c.set) {
                ASSERT_TRUE(item->SetExtraIntProperty(prop, value)) << prop;
            }
            const std::string saved = Save(doc, options);
            EXPECT_NE(saved.find(std::string("\r\n") + c.lines + "alt="), std::string::npos)
                << saved;
            if (!c.transparent) {
                EXPECT_EQ(saved.find("tmode"), std::string::npos) << saved;
            }

            test::TTestDocument copy(&Style);
            ASSERT_TRUE(Load(copy, saved, options)) << saved;
            const TCustomVDItemInfo *read = copy.GetItem(1);
            int32_t value = -1;
            ASSERT_TRUE(read->GetExtraIntProperty(vdepTransparent, value));
            EXPECT_EQ(value, int32_t(c.transparent));
            ASSERT_TRUE(read->GetExtraIntProperty(vdepTransparentMode, value));
            EXPECT_EQ(value, c.mode);
            if (c.mode == gfx::tmFixed) {
                ASSERT_TRUE(read->GetExtraIntProperty(vdepTransparentColor, value));
                EXPECT_EQ(value, c.color);
            }
        }
    }
}

// Only a bitmap has see-through settings; a PNG picture refuses them both ways.
TEST_F(VDFPictures, TransparentModeAndColourBelongToBitmapsOnly) {
    gfx::TBitmap pixels(5, 4);
    AddPicture(Doc, gfx::PngFromPixels(pixels, false));
    TCustomVDItemInfo *item = Doc.GetItem(1);
    int32_t value = 0;
    for (TVDExtraItemProperty prop : {vdepTransparentMode, vdepTransparentColor}) {
        EXPECT_FALSE(item->SetExtraIntProperty(prop, 1)) << prop;
        EXPECT_FALSE(item->GetExtraIntProperty(prop, value)) << prop;
    }
}

// A picture read back is see-through unless it is a bitmap (whose own lines say so): a PNG's
// unpainted pixels then show what lies behind it when printed through a bitmap.
TEST_F(VDFPictures, PicturesOtherThanBitmapsReadBackSeeThrough) {
    gfx::TBitmap pixels(5, 4);
    struct TCase {
        const char *Name;
        std::unique_ptr<gfx::TGraphic> Picture;
        bool SeeThrough;
    };
    TCase cases[] = {{"png", gfx::PngFromPixels(pixels, false), true},
                     {"bitmap", std::make_unique<gfx::TBitmap>(pixels), false}};
    for (TCase &c : cases) {
        test::TTestDocument doc(&Style);
        AddPicture(doc, std::move(c.Picture));
        const TVDFOptions options{vdfoSavePicturesBody};
        test::TTestDocument copy(&Style);
        ASSERT_TRUE(Load(copy, Save(doc, options), options)) << c.Name;
        auto *item = dynamic_cast<TVDGraphicItemInfo *>(copy.GetItem(1));
        ASSERT_NE(item, nullptr) << c.Name;
        ASSERT_NE(item->GetImage(), nullptr) << c.Name;
        EXPECT_EQ(item->GetImage()->GetTransparent(), c.SeeThrough) << c.Name;
    }
}
